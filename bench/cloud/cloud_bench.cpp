// The journal of 10 years x 5 profiles (about 10 MB of JSON) mirrored through the local peers
// (run it under scripts/with-peers, from a release build):
//   - upload and download through the app's database client against curl moving the same bytes
//     to and from the same peer, median of alternating rounds;
//   - the main thread's share: the longest frame while a commit's upload runs (the sync's share
//     of a commit), and while a start's sync reads and merges, with nothing new or with another
//     device's hundred changes taken in;
//   - ten commits in one second and the uploads they lead to.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench_smoke.h"
#include "cloud/firebase_game.h"
#include "common/json/json_record.h"
#include "common/json/json_snapshot.h"
#include "journal/records/gamestate.h"
#include "platform/cloud/background.h"
#include "platform/cloud/firebase_app.h"
#include "platform/cloud/http.h"
#include "platform/core/application.h"
#include "platform/core/dispatcher.h"
#include "platform/core/engine.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"
#include "storage/cloud/journal_copy.h"
#include "storage/manager/database_helper.h"
#include "storage/manager/game_manager.h"

namespace {

using namespace Game::Model::Metadata;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Both ports are used on two paths: ConfigurationJson hands them to the app, and Peer builds
// curl's address from the database one. A port changed here therefore moves both sides of the
// comparison together.
constexpr int AUTH_PORT = 19099;
// The fault peer stores values of many megabytes; the plain database peer drops them.
constexpr int DATABASE_PORT = 19400;
// Not constexpr, because Pick reads the environment when the program starts. Nine is odd, so
// Median finds a true middle value.
const int ROUNDS = Bench::Pick(9, 1);
// The journal mirrored: 10 years of 5 profiles, one year in a smoke run.
const int YEARS = Bench::Pick(10, 1);
// One frame at 60 per second, about 16.7 ms; the frames of a start's sync are held against it at
// the end.
constexpr double FRAME_MS = 1000.0 / 60;

std::string Peer(int _port, const std::string& _path) {
  return "http://127.0.0.1:" + std::to_string(_port) + "/" + _path;
}

// The mix gives the JSON writer plain text, multi-byte characters, a line break to escape and an
// empty story. MakeJournal picks with random() % 5, so that number has to follow the length of
// this list.
const char* const STORIES[] = {
    "Long walk by the river with the dog, then coffee with Anna.",
    "今天和朋友一起吃了午饭，聊得很开心。",
    "Tired after work; the meeting ran late and the train was full.",
    "Slept well.\nWoke up early and read for an hour before breakfast.",
    "",
};

// Builds _profiles x 365 x _years day records. The fixed seed gives every call in one build the
// same journal, so the benchmarks and main work on equal data. Leap days are not counted: ten
// years are 3,650 days and end on 28 December 2024.
std::shared_ptr<Gamestate> MakeJournal(int _profiles, int _years) {
  std::mt19937 random(7);
  auto journal = std::make_shared<Gamestate>();
  journal->InitializeData();
  for (int p = 0; p < _profiles; ++p) {
    journal->UpdateProfileData(std::string("Person ") + std::to_string(p), p, 0, false);
    const auto profile = journal->ProfileData()->back();
    // UpdateExpression below is given no profile, so the profile just added is made the current
    // one before its days are written.
    journal->SetCurrentProfile(profile->ProfileID(), false);
    engine::DateTime day(2015, 1, 1);
    for (int d = 0; d < 365 * _years; ++d, day = day.AddDays(1)) {
      auto ids = [&] {
        auto list = std::make_shared<std::vector<std::int32_t>>();
        // One to three ids for each mood, from 0 to 23; the ratings below run from 0.0 to 10.0 in
        // tenths.
        for (unsigned n = random() % 3 + 1; n > 0; --n)
          list->push_back(static_cast<int>(random() % 24));
        return list;
      };
      journal->UpdateExpression(
          std::make_shared<MoodData>(ids(), static_cast<float>(random() % 101) / 10.0f,
                                     std::string(STORIES[random() % 5])),
          std::make_shared<MoodData>(ids(), static_cast<float>(random() % 101) / 10.0f,
                                     std::string(STORIES[random() % 5])),
          day, false);
    }
  }
  // Building the journal counts as changing it; the flag is cleared so the journal starts out as
  // unchanged. Main raises it by hand when it wants a commit.
  journal->isDataUpdated = false;
  return journal;
}

double Ms(Clock::duration _d) {
  return std::chrono::duration<double, std::milli>(_d).count();
}

// Sorts its own copy, so the caller's rounds keep their order. Nine values give index 4, the
// middle; one value gives index 0; an even count gives the upper of the two middle ones. The list
// must not be empty.
double Median(std::vector<double> _values) {
  std::sort(_values.begin(), _values.end());
  return _values[_values.size() / 2];
}

// curl ends a transfer with an error unless the callback reports every byte as taken, and without
// a callback it would print the body to standard output.
size_t Discard(char*, size_t _size, size_t _count, void*) {
  return _size * _count;
}

// curl alone: the same bytes to and from the same node.
double CurlMs(const std::string& _method, const std::string& _url, const std::string& _body) {
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, _url.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // Setting POSTFIELDS makes the request a POST, and CUSTOMREQUEST changes the verb to PUT. curl
  // keeps only the pointer to the body, so _body must live until the transfer ends; the size is
  // given so that curl need not measure the text.
  if (_method == "PUT") {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, _body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(_body.size()));
  }
  // Only the transfer is timed, not the setup of the handle. Each call uses a new handle, so
  // making the connection is part of the figure.
  const auto start = Clock::now();
  curl_easy_perform(curl);
  const double ms = Ms(Clock::now() - start);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return ms;
}

// Runs frames on the engine until done, timing each frame's work on the main thread.
double FramesUntil(engine::Engine& _engine, const std::function<bool()>& _done, double* _worst) {
  const auto start = Clock::now();
  while (!_done()) {
    // Sleeps only when no callback is queued, and outside the timed part, so waiting for the
    // network neither counts as frame work nor keeps a core busy.
    if (!engine::MainThread::HasPending())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto frame = Clock::now();
    // Each step advances the engine by a sixtieth of a second, however long the real frame took.
    // *_worst is only ever raised, so the caller has to set it to 0 first.
    _engine.Step(1.0 / 60);
    *_worst = std::max(*_worst, Ms(Clock::now() - frame));
    // Gives up after two minutes, so a peer that never answers can't hang the run. The return
    // value doesn't tell this from success; a caller that needs to know must test its condition
    // again, as main does after the sign-in.
    if (Ms(Clock::now() - start) > 120000) break;
  }
  return Ms(Clock::now() - start);
}

// The scenario becomes the database namespace. Main puts the same name into curl's address as
// "ns", which is what makes both sides reach the same node.
std::string ConfigurationJson(const std::string& _scenario) {
  nlohmann::json values{{"firebaseProjectID", "demo-test"},
                        {"firebaseApiKey", "bench-key"},
                        {"firebaseWebClientID", "mj-bench-client"},
                        {"firebaseDatabaseURL", Peer(DATABASE_PORT, "")},
                        {"firebaseDatabaseNamespace", _scenario},
                        {"firebaseAuthURL", Peer(AUTH_PORT, "identitytoolkit.googleapis.com/v1/")},
                        {"firebaseTokenURL", Peer(AUTH_PORT, "securetoken.googleapis.com/v1/")},
                        {"requestTimeoutSeconds", 120}};
  return values.dump();
}

void BM_UploadSnapshot(benchmark::State& _state) {
  const auto journal = MakeJournal(5, YEARS);
  // In the buffer of the one before, as the data manager keeps them.
  std::string buffer;
  for (auto _ : _state) {
    Lumo::Common::Json::Snapshot<Game::Model::Metadata::Gamestate> snapshot(journal,
                                                                            std::move(buffer));
    benchmark::DoNotOptimize(snapshot);
    // The snapshot gives its buffer up here, so this must stay the last use of it. The next
    // iteration moves the buffer in again; only the first one starts from an empty string.
    buffer = std::move(snapshot).TakeBuffer();
  }
  _state.SetLabel("10 years x 5 profiles, the copy an upload takes on the main thread");
}
BENCHMARK(BM_UploadSnapshot)->Unit(benchmark::kMillisecond);

void BM_DeepCopy(benchmark::State& _state) {
  const auto journal = MakeJournal(5, YEARS);
  for (auto _ : _state) benchmark::DoNotOptimize(Game::DAL::DeepCopy(journal));
  _state.SetLabel(
      "10 years x 5 profiles, the copy a cloud journal's adoption keeps of unsaved changes");
}
BENCHMARK(BM_DeepCopy)->Unit(benchmark::kMillisecond);

void BM_Serialise(benchmark::State& _state) {
  const auto journal = MakeJournal(5, YEARS);
  for (auto _ : _state) benchmark::DoNotOptimize(Lumo::Common::Json::Write(journal));
  _state.SetLabel("the JSON an upload writes on a background thread");
}
BENCHMARK(BM_Serialise)->Unit(benchmark::kMillisecond);

}  // namespace

// The benchmarks of copying and serialising run first and need no peers. Then comes one scripted
// session against the peers, whose steps build on each other: sign-in, first backup, transfers,
// commit, quiet start, merging start and the burst of commits.
int main(int argc, char** argv) {
  engine::Debug::SetConsoleEcho(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();

  // A folder of the run's own, not the one the benchmark was started in.
  std::string pattern = (fs::temp_directory_path() / "mj-bench-cloud-XXXXXX").string();
  // mkdtemp writes the final name over the X's in the pattern, so the path is taken from it only
  // afterwards.
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path folder = pattern;
  // Covers the early return when the sign-in fails. The error_code form keeps the destructor from
  // throwing, and finding the folder already gone at a normal end is no error.
  struct RemoveAtEnd {
    fs::path path;
    ~RemoveAtEnd() {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  } removeAtEnd{folder};
  fs::create_directories(folder / "config");
  engine::Application::SetPersistentDataPath((folder / "data").string());
  engine::Application::SetConfigPath((folder / "config").string());
  engine::Application::SetStreamingAssetsPath((folder / "assets").string());
  const std::string scenario =
      "bench-" + std::to_string(Clock::now().time_since_epoch().count() % 1000000000);
  engine::WriteFileAtomically(
      (folder / "config" / Game::Common::ProjectConfiguration::FILE_NAME).string(),
      ConfigurationJson(scenario));

  const auto journal = MakeJournal(5, YEARS);
  const std::string json = Lumo::Common::Json::Write(journal);
  std::printf("\njournal: %zu records, %.1f MB of JSON\n", journal->DailyExpressions()->size(),
              static_cast<double>(json.size()) / 1e6);

  engine::Engine player(std::make_unique<engine::ManualClock>());
  auto* root = engine::GameObject::Create("GameManager");
  // The object stays inactive while its components are added and given their references, and is
  // switched on only after that, so none of them starts half wired.
  root->SetActive(false);
  auto* database = root->AddComponent<Game::DAL::DatabaseHelper>();
  auto* manager = root->AddComponent<Game::Common::Managers::GameManager>();
  auto* cloud = root->AddComponent<Game::Firebase::FirebaseGame>();
  manager->databaseHelper = database;
  auto configuration = Game::Common::ProjectConfiguration::LoadShipped();
  configuration->enableLogging = false;
  cloud->projectConfiguration = configuration;
  cloud->gameStateOwner = database;
  // The account's node is empty at first: the question whether to back up there is answered yes.
  database->SetNoticeHandler([](const Game::DAL::JournalNotice& _notice) {
    // A notice may come without a question; calling an empty answer would throw.
    if (_notice.answer) _notice.answer(true);
  });
  root->SetActive(true);
  player.StepFor(1.3, 0.1);
  const std::string email =
      "bench-" + std::to_string(Clock::now().time_since_epoch().count()) + "@example.test";
  cloud->LoginUser(email, "bench-password");
  double ignored = 0;
  FramesUntil(
      player, [&] { return cloud->FirebaseUser() != nullptr; }, &ignored);
  if (!cloud->FirebaseUser()) {
    std::printf("no sign-in: are the peers up (scripts/with-peers)?\n");
    return 1;
  }
  // The scene binds the login event to this; here it is called once the user is in.
  database->LoginEventResponse();
  // The first backup has to be finished before the transfers, or the app's own sync would share
  // the peer with them and write to the same node.
  FramesUntil(
      player, [&] { return database->CloudInStep(); }, &ignored);
  const std::string uid = cloud->FirebaseUserID();
  auto app = cloud->firebaseApp;
  const auto token = app->Auth()->GetIdTokenBlocking(false, engine::cloud::CancelFlag());
  // curl can't sign in by itself, so the token goes into its address, escaped because it is part
  // of a query. The node is the one that reference below points to.
  const std::string node = Peer(
      DATABASE_PORT, "Users/" + uid + ".json?auth=" + engine::cloud::Http::Escape(token.token) +
                         "&ns=" + scenario);
  const auto reference = app->Database()->RootReference().Child("Users").Child(uid);

  // Transfers: the client (with its token, serialising on its thread) against curl.
  std::vector<double> upload, curlUp, download, decodedAt, curlDown;
  for (int round = 0; round < ROUNDS; ++round) {
    // curl goes first every other round, so what one run leaves behind falls on both sides.
    const bool curlFirst = round % 2 == 1;
    if (curlFirst) curlUp.push_back(CurlMs("PUT", node, json));
    bool done = false;
    // The clock starts before the snapshot, so the app's figure holds the copy, the JSON and the
    // PUT, while curl sends text that was written beforehand.
    auto start = Clock::now();
    // As the data manager uploads: a flat snapshot here, its JSON on the client's thread.
    auto snapshot = std::make_shared<const Lumo::Common::Json::Snapshot<Gamestate>>(journal);
    reference.SetRawJsonValueAsync(engine::cloud::JsonBody(std::function<std::string()>([snapshot] {
                                     return Lumo::Common::Json::Write(*snapshot);
                                   })),
                                   [&](engine::cloud::DatabaseResult _result) {
                                     // A failed upload also sets done, so the round goes on at
                                     // once instead of waiting out the two minutes.
                                     if (_result.status != engine::cloud::TaskStatus::Completed)
                                       std::printf("upload failed: %s\n", _result.fullText.c_str());
                                     done = true;
                                   });
    FramesUntil(
        player, [&] { return done; }, &ignored);
    upload.push_back(Ms(Clock::now() - start));
    if (!curlFirst) curlUp.push_back(CurlMs("PUT", node, json));
    if (curlFirst) curlDown.push_back(CurlMs("GET", node, ""));
    done = false;
    start = Clock::now();
    std::shared_ptr<Gamestate> decoded;
    reference.GetValueAsync([&](engine::cloud::DatabaseResult _result) {
      // Taken before the decoding starts, so this is the transfer alone. decodedAt counts from the
      // same start and therefore includes it.
      download.push_back(Ms(Clock::now() - start));
      engine::cloud::Background::RunThen<std::shared_ptr<Gamestate>>(
          [text = std::move(_result.snapshot.rawJson)]() -> std::shared_ptr<Gamestate> {
            // Unreadable text becomes null here, so the step that follows still runs, reports the
            // mismatch and sets done.
            try {
              return Lumo::Common::Json::Read<Gamestate>(text);
            } catch (const std::exception&) {
              return nullptr;
            }
          },
          [&](std::shared_ptr<Gamestate> _journal) {
            decoded = std::move(_journal);
            if (!decoded ||
                decoded->DailyExpressions()->size() != journal->DailyExpressions()->size())
              std::printf("the download did not bring the journal back\n");
            done = true;
          });
    });
    FramesUntil(
        player, [&] { return done; }, &ignored);
    decodedAt.push_back(Ms(Clock::now() - start));
    if (!curlFirst) curlDown.push_back(CurlMs("GET", node, ""));
  }
  const double up = Median(upload), cup = Median(curlUp), down = Median(download),
               decoded = Median(decodedAt), cdown = Median(curlDown);
  std::printf("\n%-38s %9s %9s %7s\n", "transfer (median of 9)", "app ms", "curl ms", "ratio");
  std::printf("%-38s %9.1f %9.1f %7.2f\n", "upload (copy, JSON, PUT)", up, cup, up / cup);
  std::printf("%-38s %9.1f %9.1f %7.2f\n", "download (GET)", down, cdown, down / cdown);
  std::printf("%-38s %9.1f %9.1f %7.2f\n", "download and decode into a journal", decoded, cdown,
              decoded / cdown);

  // The data manager's own sync, frame by frame: a commit's upload, a start that finds nothing
  // new, and a start that takes in another device's hundred changes.
  FramesUntil(
      player, [&] { return database->CloudInStep(); }, &ignored);
  // A deep copy, because the steps below change the names in the database's journal, while the
  // original stays as the reference.
  database->gameState = Game::DAL::DeepCopy(journal);
  // The journal carries the user's identity, as after a sign-in, so taking it back commits nothing.
  database->gameState->SetID(uid, false);
  database->gameState->SetEmail(email, false);
  database->gameState->SetDisplayName(cloud->FirebaseUser()->displayName, false);
  player.StepFor(1.1, 0.1);
  auto commitStart = Clock::now();
  database->gameState->isDataUpdated = true;
  database->gameState->GameStateUpdated();
  const double commitMs = Ms(Clock::now() - commitStart);
  double worstUpload = 0;
  // Counted after the commit has returned, so the one upload expected has to begin in the frames
  // that follow.
  const int uploadsBefore = database->UploadsStarted();
  FramesUntil(
      player, [&] { return database->CloudInStep(); }, &worstUpload);
  if (database->UploadsStarted() != uploadsBefore + 1)
    std::printf("the commit led to %d uploads, not one\n",
                database->UploadsStarted() - uploadsBefore);
  double worstQuietStart = 0;
  database->LoggedInViaFirebase();
  FramesUntil(
      player, [&] { return database->CloudInStep(); }, &worstQuietStart);
  // Another device changed a hundred days of the node meanwhile.
  {
    auto theirs =
        Lumo::Common::Json::Read<Gamestate>(Lumo::Common::Json::Write(database->gameState));
    auto days = std::make_shared<DayMoodList::element_type>(theirs->DailyExpressions()->begin(),
                                                            theirs->DailyExpressions()->end());
    // Spreads the changes over the whole list: 18,250 records give a step of 182 and a last index
    // of 99 x 182 = 18,018. With fewer than 100 records the step would be 0 and each change would
    // hit the first day.
    const std::size_t step = days->size() / 100;
    for (int i = 0; i < 100; ++i) {
      auto changed = std::make_shared<DayMood>(*(*days)[static_cast<std::size_t>(i) * step]);
      // Only the positive side changes; the other side, the profile and the time it was added are
      // carried over, so it remains the same day's record with an edit.
      changed->SetMoodData(std::make_shared<MoodData>(nullptr, 9.5f, std::string("elsewhere")),
                           changed->NegativeMood(), changed->ProfileID(), changed->AddedAt());
      (*days)[static_cast<std::size_t>(i) * step] = changed;
    }
    theirs->CopyData(days,
                     std::make_shared<ProfileDataList::element_type>(theirs->ProfileData()->begin(),
                                                                     theirs->ProfileData()->end()),
                     std::make_shared<NotifierDataList::element_type>(
                         theirs->NotifierData()->begin(), theirs->NotifierData()->end()));
    // curl serves as the other device here: it writes to the node without the app's client
    // knowing, and its time is dropped.
    CurlMs("PUT", node, Lumo::Common::Json::Write(theirs));
  }
  // Being in step is not enough to end the wait below; the merge must also have put a new journal
  // in place. Holding the old one keeps its address from being reused, so comparing the pointers
  // is reliable.
  const auto before100 = database->gameState;
  double worstMergeStart = 0;
  const auto mergeStart = Clock::now();
  database->LoggedInViaFirebase();
  FramesUntil(
      player, [&] { return database->CloudInStep() && database->gameState != before100; },
      &worstMergeStart);
  const double mergeStartMs = Ms(Clock::now() - mergeStart);
  std::printf("\n%-58s %8.1f\n", "commit frame: the local save's snapshot, ms", commitMs);
  std::printf("%-58s %8.1f\n", "longest frame while its upload ran (the sync's share), ms",
              worstUpload);
  std::printf("%-58s %8.1f\n", "longest frame of a start that finds nothing new, ms",
              worstQuietStart);
  std::printf("%-58s %8.1f\n", "longest frame of a start that merges 100 changes in, ms",
              worstMergeStart);
  std::printf("%-58s %8.1f\n", "that start from read to adopted and confirmed, ms", mergeStartMs);

  // Ten commits within one second.
  player.StepFor(1.1, 0.1);
  const int before = database->UploadsStarted();
  for (int i = 0; i < 10; ++i) {
    // Passing true makes each change a commit, unlike the false used above. Ten rounds of 0.1 s
    // make up the second.
    database->gameState->SetDisplayName(std::string("Commit ") + std::to_string(i), true);
    player.StepFor(0.1, 0.05);
  }
  FramesUntil(
      player, [&] { return database->CloudInStep(); }, &ignored);
  const int uploads = database->UploadsStarted() - before;
  std::printf("%-58s %8d\n", "uploads after ten commits in one second", uploads);

  // Every limit must hold. An upload of 130 ms against curl's 100 ms gives 1.3 and still passes.
  // The verdict is only printed: the exit code is 0 either way.
  const bool met = up / cup <= 1.3 && down / cdown <= 1.3 && worstUpload <= 3.0 &&
                   worstQuietStart < FRAME_MS && worstMergeStart < FRAME_MS && uploads <= 2;
  std::printf(
      "goal: ratios at most 1.3, the sync's share of a commit at most 3 ms, no frame over %.1f "
      "ms during a start's sync, at most two uploads -> %s\n",
      FRAME_MS, met ? "met" : "NOT met");
  // The order matters: the step carries out the destruction, WaitIdle lets background jobs finish,
  // and Drain runs the callbacks they queued. Only then is the folder removed, when no job can
  // still be using it.
  engine::GameObject::Destroy(root);
  player.Step(0);
  engine::cloud::Background::WaitIdle();
  engine::MainThread::Drain();
  fs::remove_all(folder);
  benchmark::Shutdown();
  return 0;
}
