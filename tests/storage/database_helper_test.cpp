#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>

#include "common/json/utility_json.h"
#include "common/report_email.h"
#include "journal/localization/localization_data_asset.h"
#include "journal/records/gamestate.h"
#include "platform/core/engine.h"
#include "platform/core/prefs.h"
#include "storage/files/resource_helper.h"
#include "storage/manager/database_helper.h"
#include "storage/manager/game_manager.h"
#include "storage_fixture.h"

namespace {

using Game::Common::Managers::GameManager;
using Game::DAL::DatabaseHelper;
using Game::Model::Metadata::Gamestate;
using Game::Model::Metadata::MoodData;
using Lumo::Common::Utilities::ResourceHelper;
namespace fs = std::filesystem;

const std::string JOURNAL =
    R"({"ID":null,"Email":null,"DisplayName":null,"DailyExpressions":[],)"
    R"("ProfileData":[{"ProfileID":1614590100000,"ProfileName":"Me","ProfileImageID":3,"IsActive":true}],)"
    R"("NotifierData":[]})";

class DatabaseHelperTest : public storagetest::StorageTest {
 protected:
  // The composition root and the data manager on one scene object, as the scene has them.
  void StartScene() {
    engine::GameObject* object = engine::GameObject::Create("GameManager");
    manager_ = object->AddComponent<GameManager>();
    database_ = object->AddComponent<DatabaseHelper>();
    manager_->databaseHelper = database_;
  }
  // Steps until the start sequence has had its 1.2 s.
  void StartAndLoad() {
    StartScene();
    Settle();
    StepFor(1.3);
    ASSERT_TRUE(database_->HasGameState());
  }
  fs::path JournalPath() const { return data_ / "EmotionsData.txt"; }
  std::string StoredJson() const { return ResourceHelper::Read(JournalPath().string(), true); }

  GameManager* manager_ = nullptr;
  DatabaseHelper* database_ = nullptr;
};

TEST_F(DatabaseHelperTest, FirstStartCopiesTheSeedScrambledAndLoadsItAfterTheWait) {
  WriteFile(assets_ / "EmotionsData.txt", JOURNAL);
  WriteFile(assets_ / "bin.bin", "bin");
  StartScene();
  Settle();
  EXPECT_EQ(ResourceHelper::DecryptText(ReadFile(JournalPath())), JOURNAL);
  EXPECT_EQ(ResourceHelper::DecryptText(ReadFile(data_ / "bin.bin")), "bin");

  StepFor(1.1, 0.05);
  EXPECT_FALSE(database_->HasGameState()) << "the journal is read only after 1.2 seconds";
  StepFor(0.2, 0.05);
  ASSERT_TRUE(database_->HasGameState());
  EXPECT_EQ(database_->gameState->ActiveProfile()->ProfileName(), "Me");
  EXPECT_TRUE(
      Logged(engine::LogType::Log,
             R"(LoadDataLocally: {"DailyExpressions":0,"ProfileData":1,"NotifierData":0})"));
}

TEST_F(DatabaseHelperTest, AnEmptySeedGivesANewEmptyJournal) {
  WriteFile(assets_ / "EmotionsData.txt", "");
  StartAndLoad();
  EXPECT_FALSE(database_->gameState->ProfileData());
  EXPECT_TRUE(Logged(engine::LogType::Log, "LoadDataLocally: null"));
}

TEST_F(DatabaseHelperTest, ASecondStartKeepsThePrivateFile) {
  WriteFile(assets_ / "EmotionsData.txt", "{}");
  WriteFile(JournalPath(), ResourceHelper::EncryptText(JOURNAL));
  StartAndLoad();
  EXPECT_EQ(StoredJson(), JOURNAL);
  EXPECT_EQ(database_->gameState->ProfileData()->size(), 1u);
}

TEST_F(DatabaseHelperTest, ACommitWritesTheJournalWithoutIdentity) {
  WriteFile(JournalPath(), ResourceHelper::EncryptText(JOURNAL));
  StartAndLoad();
  Gamestate& journal = *database_->gameState;
  journal.SetEmail("me@example.org", false);
  journal.SetID("uid-1", false);
  journal.UpdateExpression(std::make_shared<MoodData>(nullptr, 6.0f, "ok"),
                           std::make_shared<MoodData>(nullptr, 2.0f, std::nullopt), 2021, 3, 5,
                           true);
  EXPECT_FALSE(journal.isDataUpdated);
  const auto stored = ResourceHelper::DecodeObject<Gamestate>(StoredJson());
  EXPECT_FALSE(stored->ID());
  EXPECT_FALSE(stored->Email());
  EXPECT_EQ(stored->DailyExpressions()->size(), 1u);
  EXPECT_TRUE(
      Logged(engine::LogType::Log,
             R"(UpdateGameStateOfUser...!{"DailyExpressions":1,"ProfileData":1,"NotifierData":0})"
             "   FirebaseUserLoggedIn: False"));
  EXPECT_TRUE(
      Logged(engine::LogType::Log,
             R"(SaveDataLocally: {"DailyExpressions":1,"ProfileData":1,"NotifierData":0})"));
  // The log reaches files and the report e-mail: it tells how much the journal holds, never what.
  for (const auto& l : log_.lines()) {
    EXPECT_EQ(l.text.find("me@example.org"), std::string::npos) << l.text;
    EXPECT_EQ(l.text.find("uid-1"), std::string::npos) << l.text;
    EXPECT_EQ(l.text.find("\"ok\""), std::string::npos) << l.text;
    EXPECT_EQ(l.text.find("\"Me\""), std::string::npos) << l.text;
  }
  EXPECT_TRUE(log_.Contains("   FirebaseUserLoggedIn: False"));
}

TEST_F(DatabaseHelperTest, CommitRules) {
  WriteFile(JournalPath(), ResourceHelper::EncryptText(JOURNAL));
  StartAndLoad();
  Gamestate& journal = *database_->gameState;
  const int saves = CountLogged("SaveDataLocally: ");

  journal.SetEmail("a@b.c", true);
  EXPECT_EQ(CountLogged("SaveDataLocally: "), saves + 1);
  journal.SetEmail("a@b.c", true);
  EXPECT_EQ(CountLogged("SaveDataLocally: "), saves + 1) << "the same e-mail does not commit";
  journal.RemoveNotifierData("Day3", true);
  EXPECT_EQ(CountLogged("SaveDataLocally: "), saves + 1) << "nothing marked, nothing written";

  fs::remove(JournalPath());
  engine_.SendApplicationPause(true);
  EXPECT_FALSE(fs::exists(JournalPath())) << "a pause without a pending change writes nothing";
  EXPECT_TRUE(Logged(engine::LogType::Log,
                     "DatabaseHelper-OnApplicationPause Pause: True   Keyboard: False"));

  journal.UpdateProfileData("Second", 1, 0, false);
  engine_.SendApplicationPause(false);
  EXPECT_FALSE(fs::exists(JournalPath())) << "a resume does not commit";
  engine_.SendApplicationPause(true);
  ASSERT_TRUE(fs::exists(JournalPath()));
  EXPECT_EQ(ResourceHelper::DecodeObject<Gamestate>(StoredJson())->ProfileData()->size(), 2u);
}

TEST_F(DatabaseHelperTest, ACommitOnAJournalWithAbsentListsCreatesAndWritesThem) {
  StartAndLoad();  // no seed, no file: a new empty journal
  fs::remove(JournalPath());
  database_->gameState->GameStateUpdated();
  EXPECT_EQ(
      StoredJson(),
      R"({"ID":null,"Email":null,"DisplayName":null,"DailyExpressions":[],"ProfileData":[],"NotifierData":[]})");
}

TEST_F(DatabaseHelperTest, APendingChangeIsWrittenAtQuit) {
  WriteFile(JournalPath(), ResourceHelper::EncryptText(JOURNAL));
  StartAndLoad();
  database_->gameState->UpdateProfileData("Late", 2, 0, false);
  engine_.Shutdown();
  const auto stored = ResourceHelper::DecodeObject<Gamestate>(StoredJson());
  ASSERT_EQ(stored->ProfileData()->size(), 2u);
  EXPECT_EQ(stored->ProfileData()->at(1)->ProfileName(), "Late");
}

TEST_F(DatabaseHelperTest, AnUnreadableJournalIsSetAsideBeforeAnythingOverwritesIt) {
  const std::string broken = "not a scrambled journal at all, but somebody's notes";
  WriteFile(JournalPath(), broken);
  StartAndLoad();
  EXPECT_FALSE(database_->gameState->ProfileData()) << "the app starts with an empty journal";
  EXPECT_FALSE(fs::exists(JournalPath()));
  fs::path aside;
  for (const auto& e : fs::directory_iterator(data_))
    if (e.path().filename().string().rfind("EmotionsData.txt.unreadable-", 0) == 0)
      aside = e.path();
  ASSERT_FALSE(aside.empty());
  EXPECT_EQ(aside.filename().string().size(),
            std::string("EmotionsData.txt.unreadable-").size() + 14);
  EXPECT_EQ(ReadFile(aside), broken);
  EXPECT_TRUE(LoggedStartingWith(engine::LogType::Error,
                                 "LoadDataLocally: the journal file could not be read"));

  database_->gameState->UpdateProfileData("New", 0, 0, true);
  EXPECT_EQ(ReadFile(aside), broken);
  EXPECT_EQ(ResourceHelper::DecodeObject<Gamestate>(StoredJson())->ProfileData()->size(), 1u);
}

TEST_F(DatabaseHelperTest, ScrambledButUndecodableJournalIsAlsoSetAside) {
  WriteFile(JournalPath(), ResourceHelper::EncryptText("{\"ProfileData\":[{\"IsActive\":7}]}"));
  StartAndLoad();
  EXPECT_FALSE(fs::exists(JournalPath()));
  EXPECT_FALSE(database_->gameState->ProfileData());
}

TEST_F(DatabaseHelperTest, NullEntriesOfAHandEditedFileAreDropped) {
  WriteFile(
      JournalPath(),
      ResourceHelper::EncryptText(
          R"({"DailyExpressions":[null],"ProfileData":[null,{"ProfileName":"A"}],"NotifierData":[null]})"));
  StartAndLoad();
  EXPECT_TRUE(database_->gameState->DailyExpressions()->empty());
  ASSERT_EQ(database_->gameState->ProfileData()->size(), 1u);
  EXPECT_EQ(database_->gameState->ProfileData()->at(0)->ProfileName(), "A");
  EXPECT_TRUE(database_->gameState->NotifierData()->empty());
}

TEST_F(DatabaseHelperTest, AChangeThatCouldNotBeWrittenStaysPendingForTheNextCommit) {
  WriteFile(JournalPath(), ResourceHelper::EncryptText(JOURNAL));
  StartAndLoad();
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 16;  // the disk is full
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  database_->gameState->UpdateProfileData("Unsaved", 1, 0, true);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, SIG_DFL);

  EXPECT_TRUE(LoggedStartingWith(engine::LogType::Error,
                                 "SaveDataLocally: the journal could not be written"));
  EXPECT_EQ(StoredJson(), JOURNAL) << "the previous file is whole";
  EXPECT_TRUE(database_->gameState->isDataUpdated);
  engine_.SendApplicationPause(true);
  EXPECT_EQ(ResourceHelper::DecodeObject<Gamestate>(StoredJson())->ProfileData()->size(), 2u);
}

TEST_F(DatabaseHelperTest, DatabaseFallsBackToTheComponentOnTheSameObject) {
  engine::GameObject* object = engine::GameObject::Create("Root");
  auto* root = object->AddComponent<GameManager>();
  auto* data = object->AddComponent<DatabaseHelper>();
  EXPECT_EQ(root->Database(), data);
  EXPECT_EQ(root->Database(), data);
  EXPECT_EQ(root->databaseHelper, data) << "remembered";
  EXPECT_EQ(GameManager::Instance(), root);
}

TEST_F(DatabaseHelperTest, TheStartLogsTheDeviceInformation) {
  engine::GameObject* object = engine::GameObject::Create("Root");
  auto* report = object->AddComponent<Lumo::Common::Utilities::ReportEmail>();
  object->AddComponent<GameManager>()->reportEmail = report;
  Step();
  EXPECT_TRUE(Logged(engine::LogType::Log, report->GetSystemInformation()));
}

}  // namespace

namespace {

using Game::Model::Metadata::LocalizationDataAsset;
using Game::Model::Metadata::Translations;

class GameManagerLanguageTest : public storagetest::StorageTest {};

TEST_F(GameManagerLanguageTest, TheStartLoadsTheLanguageBeforeTheFirstScreenAsks) {
  struct Case {
    const char* stored;  // nullptr: no preference yet
    Translations expected;
  };
  for (const Case& c :
       {Case{nullptr, Translations::Chinese}, Case{"English", Translations::English}}) {
    engine::PlayerPrefs::DeleteAll();
    if (c.stored) engine::PlayerPrefs::SetString("Language", c.stored);
    auto table = std::make_shared<LocalizationDataAsset>();
    table->defaultLanguage = Translations::Chinese;
    engine::GameObject* object = engine::GameObject::Create("Root");
    auto* root = object->AddComponent<GameManager>();
    root->localizationAsset = table;
    EXPECT_EQ(table->CurrentLanguage(), Translations::None);
    Step();
    EXPECT_EQ(table->CurrentLanguage(), c.expected) << (c.stored ? c.stored : "no preference");
    EXPECT_EQ(root->Localization(), table.get());
    engine::GameObject::DestroyImmediate(object);
  }
}

}  // namespace
