/*
 * Checks preferences, atomic writes, path queries, folder locks, the log file, the serial worker,
 * main-thread posting and the XDG places, the file tests against real files and not mocks. The
 * fixture gives a test its own folder, and small helpers list names, read bytes and read modes
 * there. A local RecordingFileSystem logs the engine's file calls, or makes chosen ones fail, for
 * as long as it lives, so its scope decides which calls are affected. Work from other threads
 * shows its result only after Step() has run a frame. Tests that change the umask or the
 * environment alter the whole process and put it back themselves.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/async_loader.h"
#include "platform/core/dispatcher.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/core/serial_worker.h"
#include "support/engine_fixture.h"
#include "support/recording_file_system.h"
#include "support/test_folders.h"

namespace {

namespace fs = std::filesystem;

// Fixture whose dir_ is the config folder in which PlayerPrefs keeps preferences.json, so a test
// can plant a file there and then see exactly what the engine left beside it.
class ServicesTest : public testsupport::EngineTest {
 protected:
  ServicesTest() : dir_(folders_.config()) { fs::create_directories(dir_); }
  // The names in the folder, sorted.
  std::vector<std::string> Names(const fs::path& _folder) const {
    std::vector<std::string> names;
    // Takes files, folders and links alike by their last name only, hidden ones too, so a
    // forgotten temporary file starting with a dot shows up in the comparison. It does not descend
    // into subfolders.
    for (const auto& entry : fs::directory_iterator(_folder))
      names.push_back(entry.path().filename().string());
    // A directory iterator gives no fixed order. Tests index the result: "preferences.json" is a
    // prefix of "preferences.json.unreadable-…", so it sorts to names[0] and the kept file to
    // names[1].
    std::sort(names.begin(), names.end());
    return names;
  }
  // A file that cannot be opened reads as "", the same as an empty one, so a comparison with
  // non-empty text also proves that the file exists.
  static std::string Read(const fs::path& _path) {
    std::ifstream in(_path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static unsigned Mode(const fs::path& _path) {
    // Zeroed first, so a failed stat leaves mode 0, which equals none of the modes the tests
    // expect.
    struct stat st {};
    ::stat(_path.c_str(), &st);
    // The mask drops the file type and the set-id and sticky bits, leaving only owner, group and
    // others.
    return st.st_mode & 0777;
  }

  // Must stay declared before dir_: members are initialised in declaration order, and dir_ takes
  // its value from folders_.config().
  testsupport::AppFolders folders_{"mj-services"};
  const fs::path dir_;
};

// Follows one preferences file through three states: written by the engine, replaced by numbers
// out of range, and replaced by text that does not parse.
TEST_F(ServicesTest, PreferencesSurviveAReloadAndBadFilesFallBackToDefaults) {
  engine::PlayerPrefs::SetString("Language", "Chinese");
  engine::PlayerPrefs::SetInt("Count", 7);
  // Reads the file again, so the next two lines hold only if SetString and SetInt have already
  // reached the disk without a separate save call.
  engine::PlayerPrefs::Reload();
  EXPECT_EQ(engine::PlayerPrefs::GetString("Language"), "Chinese");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Count"), 7);
  EXPECT_EQ(engine::PlayerPrefs::GetString("Count", "none"), "none") << "types are kept apart";
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("Missing"));

  // Numbers their type cannot hold read as absent, never wrapped or cut.
  std::ofstream(engine::PlayerPrefs::FilePath())
      << R"({"Big":2147483648,"Small":-2147483649,"Huge":18446744073709551615,"Far":1e300})";
  // The stream above is a temporary that closes at its semicolon, so the whole text is on disk
  // before this read. The same holds for the other one-line writes.
  engine::PlayerPrefs::Reload();
  // A 32-bit int spans -2147483648 to 2147483647, so Big lies one above and Small one below. Huge
  // is 2^64-1, and 1e300 is far beyond a float's maximum of about 3.4e38. Each lookup therefore
  // returns the caller's default of 5.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Big", 5), 5);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Small", 5), 5);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Huge", 5), 5);
  EXPECT_EQ(engine::PlayerPrefs::GetFloat("Far", 5.0f), 5.0f);

  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename(), "preferences.json") << "no temporary file is left behind";

  std::ofstream(engine::PlayerPrefs::FilePath()) << "{ not json";
  engine::PlayerPrefs::Reload();
  EXPECT_EQ(engine::PlayerPrefs::GetString("Language", "English"), "English");
  // The broken file is kept aside before the next change writes new preferences.
  engine::PlayerPrefs::SetString("Language", "English");
  const auto names = Names(dir_);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], "preferences.json");
  // rfind with start position 0 can match only at the beginning, so a result of 0 means "starts
  // with". What follows the prefix is left open.
  EXPECT_EQ(names[1].rfind("preferences.json.unreadable-", 0), 0u) << names[1];
  EXPECT_EQ(Read(dir_ / names[1]), "{ not json");
}

// Each case puts one unusable thing at the preferences path and expects the same outcome: defaults
// are served, the log names the reason, the odd file is moved aside and the next write works.
TEST_F(ServicesTest, OddPreferenceFilesAreKeptAsideWithTheirReasonAndNeverHangOrCrash) {
  // A million nested arrays, far past the limit of 64 levels. A parser that recursed once per
  // level without a limit could exhaust the stack here.
  const std::string deep = std::string(1'000'000, '[') + std::string(1'000'000, ']');
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;
  };
  // A FIFO blocks a plain open for reading until a writer appears, and none does here, so the kind
  // of file has to be found out without waiting. The ASSERT inside that lambda leaves only the
  // lambda, not the test.
  const std::vector<Case> cases = {
      {"fifo", [](const fs::path& _p) { ASSERT_EQ(::mkfifo(_p.c_str(), 0600), 0); },
       "it is not a regular file"},
      {"millionLevels", [&](const fs::path& _p) { std::ofstream(_p) << "{\"a\":" << deep << "}"; },
       "nested deeper than 64 levels"},
      {"keyTwice",
       [](const fs::path& _p) { std::ofstream(_p) << "{\"Language\":\"Chinese\",\"Language\":1}"; },
       "the key \"Language\" is written twice"},
      {"notAnObject", [](const fs::path& _p) { std::ofstream(_p) << "[1]"; }, "not a JSON object"},
  };
  const fs::path path = engine::PlayerPrefs::FilePath();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case kept aside; otherwise the count of two names below would grow
    // from case to case.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.make(path);
    log_.Clear();

    // A hang here is the fault (the read runs in the test's thread, under the test's timeout).
    engine::PlayerPrefs::Reload();
    // In the keyTwice case the file does hold "Chinese", yet the default comes back: a doubled key
    // makes the whole file unusable, and neither of its values is picked.
    EXPECT_EQ(engine::PlayerPrefs::GetString("Language", "English"), "English");
    EXPECT_TRUE(log_.Contains(c.reason)) << ::testing::PrintToString(log_.texts());
    EXPECT_TRUE(log_.Contains("it was kept as")) << ::testing::PrintToString(log_.texts());
    // The next write neither crashes nor writes over what was kept.
    engine::PlayerPrefs::SetString("Language", "Chinese");
    const auto names = Names(dir_);
    ASSERT_EQ(names.size(), 2u);
    // Compares the exact text, so the two-space indent and the final newline are part of the
    // expected format. It also shows that nothing from the odd file was merged in.
    EXPECT_EQ(Read(path), "{\n  \"Language\": \"Chinese\"\n}\n");
    EXPECT_EQ(names[1].rfind("preferences.json.unreadable-", 0), 0u) << names[1];
  }
}

// Pins the order that makes the write durable. If the rename came before the file's sync, a crash
// could leave the real name on incomplete data; without the folder's sync the rename itself could
// be lost.
TEST_F(ServicesTest, AtomicWriteFlushesTheFileBeforeTheRenameAndTheFolderAfterIt) {
  const std::string path = (dir_ / "journal.txt").string();
  testsupport::RecordingFileSystem files;
  ASSERT_TRUE(engine::WriteFileAtomically(path, "new text"));
  std::vector<std::string> calls = files.Calls();
  // The temporary file's name ends in a suffix of its own.
  for (std::string& call : calls)
    call = std::regex_replace(call, std::regex(R"([^ ]*/\.journal\.txt\.tmp-[^ ]*)"), "TMP");
  // The list is compared whole, so an additional, missing or reordered call fails the test. TMP
  // stands for the same pattern throughout, since the real suffix is not known beforehand.
  const std::vector<std::string> expected = {
      "open TMP",
      "write TMP",
      "sync TMP",
      "close TMP",
      "rename TMP " + path,
      "open " + dir_.string(),
      "sync " + dir_.string(),
      "close " + dir_.string(),
  };
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(Read(path), "new text");
}

// Fails each step of the atomic write in turn, from open to rename, and expects the same
// aftermath: old text intact, no leftover, errno and message set.
TEST_F(ServicesTest, AFailedWriteKeepsTheOldFileLeavesNoTemporaryFileAndTellsWhy) {
  const std::string path = (dir_ / "journal.txt").string();
  struct Case {
    const char* call;
    int code;
    const char* says;
  };
  for (const Case& c :
       {Case{"open", EACCES, "cannot create"}, Case{"write", ENOSPC, "cannot write"},
        Case{"sync", EIO, "cannot flush"}, Case{"close", EDQUOT, "cannot close"},
        Case{"rename", EISDIR, "cannot replace"}}) {
    // Written before the recorder exists, so this preparation cannot fail by injection. The
    // recorder ends with each round of the loop, which leaves the next round's "old" unaffected
    // too.
    ASSERT_TRUE(engine::WriteFileAtomically(path, "old"));
    testsupport::RecordingFileSystem files;
    // Only calls on the temporary file fail; 0 lets a call go through. The cleanup afterwards is
    // therefore real, and its result is visible in the folder.
    files.failWith = [&](const std::string& _call, const std::string& _path) {
      return _call == c.call && _path.find(".tmp-") != std::string::npos ? c.code : 0;
    };
    std::string error;
    // Reset so that a code left by an earlier call cannot pass for the right one. The check after
    // the write also demands that cleaning up does not overwrite the code of the step that failed.
    errno = 0;
    EXPECT_FALSE(engine::WriteFileAtomically(path, "new", &error)) << c.call;
    EXPECT_EQ(errno, c.code) << c.call;
    EXPECT_EQ(error.rfind(c.says, 0), 0u) << error;
    EXPECT_EQ(Read(path), "old") << c.call;
    EXPECT_EQ(Names(dir_), (std::vector<std::string>{"journal.txt"})) << c.call;
  }
}

// A rename onto the link's own path would turn the link into a regular file and leave the target
// old, so the write has to resolve the link first and work beside the target.
TEST_F(ServicesTest, AWriteThroughASymbolicLinkReplacesItsTargetAndKeepsTheLink) {
  fs::create_directories(dir_ / "synced");
  const fs::path target = dir_ / "synced" / "journal.txt";
  std::ofstream(target) << "old";
  const fs::path link = dir_ / "journal.txt";
  fs::create_symlink("synced/journal.txt", link);  // relative, from the link's folder
  EXPECT_EQ(engine::ResolveLinks(link.string()), (dir_ / "synced/journal.txt").string());

  ASSERT_TRUE(engine::WriteFileAtomically(link.string(), "new"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Read(target), "new");
  // No temporary name remains in the target's folder, nor, by the next line, in the link's.
  EXPECT_EQ(Names(dir_ / "synced"), (std::vector<std::string>{"journal.txt"}));
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"journal.txt", "synced"}));

  // A link whose target is gone yet gets it back, still through the link.
  fs::remove(target);
  ASSERT_TRUE(engine::WriteFileAtomically(link.string(), "again"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Read(target), "again");
}

// Two names fit: a leading dot, this journal's own name, then ".tmp-". Another file's temporary, a
// name without the dot and unrelated notes stay, and so does a folder, although its name matches
// the pattern.
TEST_F(ServicesTest, OnlyTheSavesOwnTemporaryFilesAreRemoved) {
  const fs::path journal = dir_ / "journal.txt";
  for (const char* name : {"journal.txt", ".journal.txt.tmp-123-0-4567", ".journal.txt.tmp-9",
                           ".other.txt.tmp-1-0-1", "journal.txt.tmp-1", "notes.txt"})
    std::ofstream(dir_ / name) << "x";
  fs::create_directory(dir_ / ".journal.txt.tmp-folder");
  EXPECT_EQ(engine::RemoveTemporaryFiles(journal.string()), 2);
  EXPECT_EQ(Names(dir_),
            (std::vector<std::string>{".journal.txt.tmp-folder", ".other.txt.tmp-1-0-1",
                                      "journal.txt", "journal.txt.tmp-1", "notes.txt"}));
}

// What the rest of the app asks of a path, as std::filesystem answers it.
TEST_F(ServicesTest, ThePathLooksTellWhatIsThereWithAndWithoutFollowingLinks) {
  using engine::FileKind;
  std::ofstream(dir_ / "file") << "12345";
  fs::create_directory(dir_ / "folder");
  fs::create_symlink(dir_ / "file", dir_ / "link");
  fs::create_symlink(dir_ / "nowhere", dir_ / "dangling");
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  struct Case {
    const char* name;
    FileKind followed, itself;
    std::optional<std::uint64_t> size;
  };
  // Each row gives the kind with links followed, the kind of the name itself, and the size. "link"
  // reports the 5 bytes of its target. "file/under" uses a regular file as a folder, which counts
  // as missing and not as unknown. Only regular files have a size.
  for (const Case& c : {Case{"file", FileKind::Regular, FileKind::Regular, 5},
                        Case{"folder", FileKind::Folder, FileKind::Folder, std::nullopt},
                        Case{"link", FileKind::Regular, FileKind::Link, 5},
                        Case{"dangling", FileKind::Missing, FileKind::Link, std::nullopt},
                        Case{"missing", FileKind::Missing, FileKind::Missing, std::nullopt},
                        Case{"file/under", FileKind::Missing, FileKind::Missing, std::nullopt},
                        Case{"fifo", FileKind::Other, FileKind::Other, std::nullopt}}) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir_ / c.name).string();
    EXPECT_EQ(engine::KindOf(path), c.followed);
    EXPECT_EQ(engine::LinkKindOf(path), c.itself);
    // Compared with std::filesystem on the same path, so the dangling link must give false here
    // and true in the variant that does not follow links.
    EXPECT_EQ(engine::Exists(path), fs::exists(path));
    EXPECT_EQ(engine::ExistsNoFollow(path), fs::exists(fs::symlink_status(path)));
    EXPECT_EQ(engine::FileSize(path), c.size);
  }

  // A look that fails for another reason than a missing name is no answer either way.
  testsupport::RecordingFileSystem refusing;
  // Both calls are refused, since the following and the non-following look use different ones. The
  // kind then says Unknown, while Exists, having only two answers, says false for a file that is
  // there.
  refusing.failWith = [](const std::string& _call, const std::string&) {
    return _call == "stat" || _call == "lstat" ? EACCES : 0;
  };
  const std::string file = (dir_ / "file").string();
  EXPECT_EQ(engine::KindOf(file), FileKind::Unknown);
  EXPECT_EQ(engine::LinkKindOf(file), FileKind::Unknown);
  EXPECT_FALSE(engine::Exists(file));
  EXPECT_FALSE(engine::FileSize(file));
}

TEST_F(ServicesTest, RemovingTakesFilesAndEmptyFoldersAndSaysWhyItCouldNot) {
  std::ofstream(dir_ / "file") << "x";
  fs::create_directory(dir_ / "empty");
  fs::create_directories(dir_ / "full" / "inside");
  {
    // The inner block ends the injected unlink failure, so the removals after it act on the real
    // file system.
    testsupport::RecordingFileSystem recording;
    recording.failWith = [](const std::string& _call, const std::string&) {
      return _call == "unlink" ? EIO : 0;
    };
    EXPECT_FALSE(engine::RemoveFile((dir_ / "file").string()));
    EXPECT_EQ(errno, EIO);
  }
  EXPECT_TRUE(fs::exists(dir_ / "file")) << "a failed unlink leaves the file";
  EXPECT_TRUE(engine::RemoveFile((dir_ / "file").string()));
  EXPECT_TRUE(engine::RemoveFile((dir_ / "empty").string()));
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"full"});
  // Removal is not recursive: "full" still contains "inside", so it stays and errno says why.
  EXPECT_FALSE(engine::RemoveFile((dir_ / "full").string()));
  EXPECT_EQ(errno, ENOTEMPTY);
  EXPECT_FALSE(engine::RemoveFile((dir_ / "missing").string()));
  EXPECT_EQ(errno, ENOENT);
}

// A script handed over as `<(…)` is a pipe: read to its end, unlike the journal's own reads.
TEST_F(ServicesTest, ASmallFileIsReadWholeFromAPipeToo) {
  const fs::path fifo = dir_ / "script";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for writing waits for a reader, so the writer needs a thread of its own.
  // Closing the stream gives the reader its end of file, and the join follows the read because
  // before it the writer could still be waiting.
  std::thread writer([&] { std::ofstream(fifo) << "tap 1 2\nwait 3\n"; });
  std::string text;
  EXPECT_TRUE(engine::ReadSmallFile(fifo.string(), text));
  writer.join();
  EXPECT_EQ(text, "tap 1 2\nwait 3\n");
  // text still holds the script from the read above, so the next check shows that a failed read
  // empties it.
  EXPECT_FALSE(engine::ReadSmallFile((dir_ / "missing").string(), text));
  EXPECT_TRUE(text.empty());
}

TEST_F(ServicesTest, FoldersAndTheLogFileAreCreatedForTheirOwnerAlone) {
  // With umask 0 the system takes no bits away, so the 0700 and 0600 checked below must come from
  // the modes the engine asks for, also for the folder "a" made on the way to "b".
  const mode_t saved = ::umask(0);  // the loosest umask there is
  EXPECT_TRUE(engine::EnsureDirectory((dir_ / "a" / "b").string()));
  EXPECT_TRUE(engine::EnsureDirectory((dir_ / "a" / "b").string())) << "an existing folder is fine";
  const fs::path log = dir_ / "a" / "app.log";
  ASSERT_TRUE(engine::Debug::SetLogFile(log.string()));
  engine::Debug::Log("a line");
  engine::Debug::SetLogFile("");
  ::umask(saved);
  EXPECT_EQ(Mode(dir_ / "a"), 0700u);
  EXPECT_EQ(Mode(dir_ / "a" / "b"), 0700u);
  EXPECT_EQ(Mode(log), 0600u);
  EXPECT_NE(Read(log).find("[Log] a line"), std::string::npos);

  std::string text, error;
  EXPECT_FALSE(engine::ReadWholeFile((dir_ / "a").string(), text, &error));
  EXPECT_NE(error.find("it is a folder"), std::string::npos) << error;
}

// The second attempt comes from the same process and is refused as well, so the lock belongs to
// the object returned and not to the process. Destroying that object releases it.
TEST_F(ServicesTest, AFolderLockHasOneHolderAtATime) {
  std::string error;
  auto first = engine::DirectoryLock::Acquire(dir_.string(), &error);
  ASSERT_TRUE(first) << error;
  bool elsewhere = false;
  EXPECT_FALSE(engine::DirectoryLock::Acquire(dir_.string(), &error, &elsewhere));
  // Separates "someone holds it" from other failures. It is still true when the missing folder is
  // tried below, so Acquire has to set it back to false there.
  EXPECT_TRUE(elsewhere);
  EXPECT_NE(error.find("process " + std::to_string(::getpid())), std::string::npos) << error;
  first.reset();
  EXPECT_TRUE(engine::DirectoryLock::Acquire(dir_.string(), &error)) << "released with its holder";

  EXPECT_FALSE(engine::DirectoryLock::Acquire((dir_ / "missing").string(), &error, &elsewhere));
  EXPECT_FALSE(elsewhere);
}

TEST_F(ServicesTest, AtomicWriteReplacesWholeFilesAndReportsFailures) {
  const std::string path = (dir_ / "journal.txt").string();
  ASSERT_TRUE(engine::WriteFileAtomically(path, "first"));
  ASSERT_TRUE(engine::WriteFileAtomically(path, "second"));
  std::string text;
  ASSERT_TRUE(engine::ReadWholeFile(path, text));
  EXPECT_EQ(text, "second");

  std::string error;
  // The missing parent folder is not created on the way; the write fails at its first step,
  // creating the temporary file.
  EXPECT_FALSE(engine::WriteFileAtomically((dir_ / "missing" / "x.txt").string(), "x", &error));
  EXPECT_NE(error.find("cannot create"), std::string::npos);
}

// Jobs run one after the other in the order given; a lane's job that still waits is replaced by
// a newer one; a job that throws leaves the thread running; the end runs what still waits.
TEST(SerialWorker, RunsJobsInOrderAndOnlyTheNewestWaitingJobOfALane) {
  std::vector<std::string> ran;  // written by the worker only, read once it is idle
  // Holds the worker's thread inside the first job, so the jobs submitted next are certain to wait
  // in the queue. The 30-second limit keeps a failed test from blocking forever.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  {
    engine::SerialWorker worker;
    EXPECT_TRUE(worker.IsIdle());
    worker.Submit("hold", [&] {
      released.wait_for(std::chrono::seconds(30));
      ran.push_back("held");
    });
    worker.Submit("save", [&] { ran.push_back("save 1"); });
    worker.Submit("other", [&] { throw std::runtime_error("a job that fails"); });
    worker.Submit("save", [&] { ran.push_back("save 2"); });
    worker.Submit("upload", [&] { ran.push_back("upload"); });
    worker.Submit("save", [&] { ran.push_back("save 3"); });
    // A deadline of now returns at once with false, because the held job has not finished.
    EXPECT_FALSE(worker.WaitIdle(std::chrono::steady_clock::now())) << "held: not idle";
    release.set_value();
    ASSERT_TRUE(worker.WaitIdle(std::chrono::steady_clock::now() + std::chrono::seconds(30)));
    // "save 3" runs before "upload" although it was submitted later: a replacement takes the queue
    // place of the job it replaces. The throwing job adds nothing and does not stop "upload"
    // behind it.
    EXPECT_EQ(ran, (std::vector<std::string>{"held", "save 3", "upload"}));

    // What is still waiting when the worker ends is run first.
    ran.clear();
    // The closing brace destroys the worker while this job may still be waiting. ran is declared
    // outside the block and so outlives the thread that writes to it.
    worker.Submit("last", [&] { ran.push_back("last"); });
  }
  EXPECT_EQ(ran, (std::vector<std::string>{"last"}));
}

TEST_F(ServicesTest, WorkFromOtherThreadsRunsOnTheMainThreadInTheNextFrame) {
  bool ranOnMain = false;
  // The join ensures the job has been posted before the next check, so false there means "not run
  // yet" and not "not posted yet".
  std::thread([&] {
    engine::MainThread::Post([&] { ranOnMain = engine::MainThread::IsMainThread(); });
  }).join();
  EXPECT_FALSE(ranOnMain);
  Step();
  EXPECT_TRUE(ranOnMain);

  const std::string path = (dir_ / "data.bin").string();
  std::ofstream(path) << "bytes";
  std::string got;
  bool ok = false;
  engine::AsyncLoader::ReadFile("file://" + path,
                                [&](bool _success, std::string _bytes, std::string) {
                                  ok = _success;
                                  got = std::move(_bytes);
                                });
  // Waits for the read, not for the callback. It must come before Step(): the other way round, the
  // frame could pass before there was a result to deliver.
  engine::AsyncLoader::WaitIdle();
  EXPECT_TRUE(got.empty()) << "the callback waits for the main thread";
  Step();
  EXPECT_TRUE(ok);
  EXPECT_EQ(got, "bytes");

  // Starts as true, the opposite of the expected result, so a callback that never runs fails the
  // test as well.
  bool missingOk = true;
  std::string missingError;
  engine::AsyncLoader::ReadFile((dir_ / "none").string(),
                                [&](bool _success, std::string, std::string _e) {
                                  missingOk = _success;
                                  missingError = std::move(_e);
                                });
  engine::AsyncLoader::WaitIdle();
  Step();
  EXPECT_FALSE(missingOk);
  EXPECT_FALSE(missingError.empty());
}

TEST(PlacesTest, XdgDefaultsAndOverrides) {
  engine::Application::SetPersistentDataPath("/tmp/custom-data");
  EXPECT_EQ(engine::Application::persistentDataPath(), "/tmp/custom-data");

  // Without HOME and the XDG variables there is no private place: never a shared folder.
  struct SavedVariable {
    const char* name;
    std::optional<std::string> value;
  };
  // Values are copied into strings because later setenv and unsetenv calls may invalidate getenv's
  // pointers. nullopt records "was not set", which differs from set but empty.
  std::vector<SavedVariable> saved;
  for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
    const char* value = std::getenv(name);
    saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    ::unsetenv(name);
  }
  engine::Application::SetPersistentDataPath("");
  engine::Application::SetConfigPath("");
  EXPECT_EQ(engine::Application::persistentDataPath(), "");
  EXPECT_EQ(engine::Application::MissingPlacesVariable(),
            "XDG_DATA_HOME or HOME, XDG_CONFIG_HOME or HOME");
  ::setenv("HOME", "/home/someone", 1);
  // No setter is called after HOME changes, so both paths are worked out from the environment when
  // asked for and not remembered from the empty answer above.
  EXPECT_EQ(engine::Application::persistentDataPath(), "/home/someone/.local/share/moodjournal");
  EXPECT_EQ(engine::Application::configPath(), "/home/someone/.config/moodjournal");
  EXPECT_EQ(engine::Application::MissingPlacesVariable(), "");
  // Reached in every run, because the checks above are EXPECTs, which do not leave the test early.
  for (const SavedVariable& v : saved) {
    if (v.value)
      ::setenv(v.name, v.value->c_str(), 1);
    else
      ::unsetenv(v.name);
  }
  engine::Application::SetPersistentDataPath("/tmp/custom-data");
  // Exactly one slash joins the parts, and a leading slash in the second does not make it replace
  // the first, as it would with std::filesystem's operator/.
  EXPECT_EQ(engine::JoinPath("/a/", "/b"), "/a/b");
  EXPECT_EQ(engine::JoinPath("/a", "b"), "/a/b");
}

}  // namespace
