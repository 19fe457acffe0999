// kill -9 at random moments of repeated saves: afterwards the journal is the last saved one or the
// one being saved, whole, and the next start leaves no temporary file behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "journal/records/gamestate.h"
#include "storage/files/resource_helper.h"
#include "storage/manager/database_helper.h"
#include "storage/manager/game_manager.h"
#include "storage_fixture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Game::Model::Metadata::Gamestate;
using Lumo::Common::Utilities::ResourceHelper;

constexpr int TRIALS = 40;

// A journal big enough that a save takes a while: one profile and a thousand days.
std::string StartingJournal() {
  std::string days;
  for (int i = 0; i < 1000; ++i) {
    if (i) days += ',';
    days += R"({"PositiveMood":{"MoodID":[1,2],"MoodScore":7.5,"MoodText":"a walk by the river )"
            R"(with friends and a long talk about nothing much"},"NegativeMood":{"MoodID":[12],)"
            R"("MoodScore":2.0,"MoodText":null},"ProfileID":1614590100000,"AddedAt":1614976867123,)"
            R"("ExpressionDate":"2021-03-05T00:00:00","ExpressionDateYear":2021,)"
            R"("ExpressionDateMonth":3,"ExpressionDateDay":5})";
  }
  return R"({"ID":null,"Email":null,"DisplayName":null,"DailyExpressions":[)" + days +
         R"(],"ProfileData":[{"ProfileID":1614590100000,"ProfileName":"gen-0","ProfileImageID":3,)"
         R"("IsActive":true}],"NotifierData":[]})";
}

// The generation a journal text holds: its profile's name "gen-N".
long GenerationOf(const std::shared_ptr<Gamestate>& _journal) {
  if (!_journal || !_journal->ProfileData() || _journal->ProfileData()->empty()) return -1;
  const auto& name = _journal->ProfileData()->front()->ProfileName();
  return name && name->rfind("gen-", 0) == 0 ? std::atol(name->c_str() + 4) : -1;
}

class CrashConsistencyTest : public storagetest::StorageTest {
 protected:
  fs::path JournalPath() const { return data_ / Game::DAL::DatabaseHelper::FILE_NAME; }
};

TEST_F(CrashConsistencyTest, AKillDuringSavesLeavesTheOldOrTheNewJournalWhole) {
  const char* loop = std::getenv("MJ_SAVE_LOOP_BINARY");
  ASSERT_NE(loop, nullptr);
  const std::string start = ResourceHelper::EncryptText(StartingJournal());
  std::mt19937 random(20240611);
  int newSeen = 0, temporaryLeft = 0;
  for (int trial = 0; trial < TRIALS; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    fs::remove_all(data_);
    WriteFile(JournalPath(), start);

    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string program = loop, folder = data_.string();
    char* argv[] = {program.data(), folder.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, loop, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);

    // Let it finish a few saves, then kill it somewhere inside the next one.
    FILE* lines = ::fdopen(out[0], "r");
    const int saves = std::uniform_int_distribution<int>(1, 6)(random);
    long last = 0;
    char line[32];
    const auto begun = std::chrono::steady_clock::now();
    for (int i = 0; i < saves && std::fgets(line, sizeof line, lines); ++i) last = std::atol(line);
    const auto perSave = (std::chrono::steady_clock::now() - begun) / std::max(saves, 1);
    // The moment of the kill is what varies between trials; nothing is timed or awaited.
    std::this_thread::sleep_for(perSave * std::uniform_real_distribution<double>(0, 1.2)(random));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The saves it reported while the test waited.
    while (std::fgets(line, sizeof line, lines)) last = std::atol(line);
    std::fclose(lines);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the loop ended by itself";
    ASSERT_GE(last, saves);

    // Old or new, and whole: the strict reader takes every record.
    const auto onDisk = ResourceHelper::Read<Gamestate>(JournalPath().string(), true);
    ASSERT_TRUE(onDisk);
    const long generation = GenerationOf(onDisk);
    EXPECT_TRUE(generation == last || generation == last + 1) << generation << " after " << last;
    EXPECT_EQ(onDisk->DailyExpressions()->size(), 1000u);
    newSeen += generation == last + 1;
    for (const auto& e : fs::directory_iterator(data_))
      temporaryLeft += e.path().filename().string().rfind(".EmotionsData.txt.tmp-", 0) == 0;

    // The next start reads it and clears what the killed save left.
    engine::GameObject* object = engine::GameObject::Create("GameManager");
    auto* manager = object->AddComponent<Game::Common::Managers::GameManager>();
    auto* database = object->AddComponent<Game::DAL::DatabaseHelper>();
    manager->databaseHelper = database;
    Settle();
    StepFor(1.3, 0.05);
    ASSERT_TRUE(database->HasGameState());
    EXPECT_EQ(GenerationOf(database->gameState), generation);
    for (const auto& e : fs::directory_iterator(data_))
      EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
    engine::GameObject::DestroyImmediate(object);
  }
  // How often a kill landed after the rename, and how often inside the write.
  std::printf("crash consistency: %d trials, the new journal in %d, a temporary file left in %d\n",
              TRIALS, newSeen, temporaryLeft);
}

}  // namespace
