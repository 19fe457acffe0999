/*
 * Checks how texts and records reach the disk and come back: the scrambled form, path rules,
 * saves, reads, copies from the asset folder and asynchronous loads. The tests work in the
 * fixture's data_ and assets_ folders and compare raw file content with PRE, Base64 and POST put
 * together by hand. Asynchronous tests start their requests, check that nothing has arrived yet,
 * and call Settle before they look at the results. The last tests cover hash codes in the
 * preferences, the resource cache and the JSON dictionary helpers.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>

#include "common/json/utility_json.h"
#include "journal/records/gamestate.h"
#include "platform/core/scene.h"
#include "storage/files/resource_helper.h"
#include "storage_fixture.h"

namespace {

using Game::Model::Metadata::Gamestate;
using Game::Model::Metadata::MoodData;
using Lumo::Common::Utilities::ResourceHelper;
using Lumo::Common::Utilities::ScrambleError;
using Lumo::Common::Utilities::UtilityJson;
namespace fs = std::filesystem;

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class ResourceHelperTest : public storagetest::StorageTest {};

// The markers around every stored file, as journals written before have them.
const std::string PRE = "kemubcrdlsbqgbcnnchcrnbsd";
// PRE has 25 characters and POST has 28, so no scrambled text is shorter than 53.
const std::string POST = "huusbssmbhbrejnerdsjrvfdssug";

TEST_F(ResourceHelperTest, ScrambleConstantsAndTexts) {
  EXPECT_EQ(ResourceHelper::PRE_STRING, PRE);
  EXPECT_EQ(ResourceHelper::POST_STRING, POST);
  // Blanks around the text are dropped before coding: the three bytes left, "abc", become the four
  // characters "YWJj" with no padding.
  EXPECT_EQ(ResourceHelper::EncryptText("  abc "), PRE + "YWJj" + POST);
  EXPECT_EQ(ResourceHelper::DecryptText(PRE + "YWJj" + POST), "abc");
  // The markers are cut off by length, not compared: 53 characters of any kind leave an empty
  // body, which decodes to an empty text. Anything shorter, as in the next check, throws.
  EXPECT_EQ(ResourceHelper::DecryptText(std::string(53, 'z')), "");
  EXPECT_THROW(ResourceHelper::DecryptText("short"), ScrambleError);
}

// Text in front of the record is skipped up to the first '{', and a clean record is read directly.
TEST_F(ResourceHelperTest, DecodeObjectFallsBackToTheFirstBracket) {
  const std::string record = R"({"MoodID":[1],"MoodScore":2.5,"MoodText":"t"})";
  EXPECT_EQ(ResourceHelper::DecodeObject<MoodData>("xx" + record)->MoodScore(), 2.5f);
  EXPECT_EQ(ResourceHelper::DecodeObject<MoodData>(record)->MoodText(), "t");
  EXPECT_EQ(ResourceHelper::DecodeObject<MoodData>(""), nullptr);
  // Empty text is the one input here that gives null. No bracket at all, an array in place of a
  // record, and a value of the wrong type must all throw, so a caller can tell "nothing" from
  // "damaged".
  for (const char* bad : {"xx", "[{\"MoodScore\":1}]", "{\"MoodScore\":true}", "xx[1]"})
    EXPECT_ANY_THROW(ResourceHelper::DecodeObject<MoodData>(bad)) << bad;
}

TEST_F(ResourceHelperTest, DecodeObjectGivesTheFirstReasonNotTheFallbacksComplaint) {
  struct Case {
    const char* text;
    const char* message;
  };
  // The columns show where counting starts. The text that ends after "MoodScore": has 26
  // characters, so the end is met at column 27. In the last case 15 characters follow the "xx",
  // which gives column 16; counted from the start of the input it would be 18.
  for (const Case& c :
       {Case{R"({"MoodID":[1],"MoodScore":"high"})", "MoodScore: a number was expected"},
        Case{R"(xx{"MoodID":[1,"2"]})", "MoodID[1]: a whole number was expected"},
        // The first reason, not what a fallback read from a later bracket complains of.
        Case{R"({"MoodID":[1],"MoodID":[2]})", "MoodID: the key is written twice"},
        Case{R"(xx{"MoodText":"a","MoodText":"b"})", "MoodText: the key is written twice"},
        Case{R"({"MoodID":[1],"MoodScore":)",
             "[json.exception.parse_error.101] parse error at line 1, column 27: syntax error "
             "while parsing value - unexpected end of input"},
        // Counted from the first '{', where the record begins.
        Case{R"(xx{"MoodScore":1,)",
             "[json.exception.parse_error.101] parse error at line 1, column 16: syntax error "
             "while parsing object key - unexpected end of input"}}) {
    try {
      ResourceHelper::DecodeObject<MoodData>(c.text);
      ADD_FAILURE() << c.text;
    } catch (const std::exception& e) {
      // rfind with position 0 can match only at the very start, so this is a prefix test. The JSON
      // library may add more detail after the part compared here.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}

TEST_F(ResourceHelperTest, PathsAndTheExtensionRule) {
  // A name with and without its extension must lead to the same file, or a save and a later read
  // could miss each other.
  EXPECT_EQ(ResourceHelper::GetPersistentDataPath("EmotionsData", ".txt"),
            ResourceHelper::GetPersistentDataPath("EmotionsData.txt", ".txt"));
  EXPECT_EQ(ResourceHelper::GetPersistentDataPath("EmotionsData.txt"),
            (data_ / "EmotionsData.txt").string());
  EXPECT_TRUE(Logged(engine::LogType::Log,
                     "<color=red>ResourceHelper-GetPersistentDataPath-</color>Name: EmotionsData"
                     "\nPath: " +
                         (data_ / "EmotionsData.txt").string()));
  // Only the end of the name counts: "a.txt.bak" ends in ".bak" and gets a second ".txt", while
  // ".txt" alone already ends as wanted and stays.
  const std::pair<const char*, const char*> names[] = {
      {"a", "a.txt"}, {"a.txt", "a.txt"}, {"a.txt.bak", "a.txt.bak.txt"}, {".txt", ".txt"}};
  for (const auto& [name, full] : names)
    EXPECT_EQ(ResourceHelper::WithExtension(name, ".txt"), full);
  EXPECT_EQ(ResourceHelper::GetStreamingAssetsPath("seed", ".txt"),
            (assets_ / "seed.txt").string());
  EXPECT_EQ(ResourceHelper::LocalToURLPath("jar:file://x!/assets/y"), "jar:file://x!/assets/y");
  EXPECT_EQ(ResourceHelper::LocalToURLPath("/data/y"), "file:///data/y");
}

TEST_F(ResourceHelperTest, SaveCreatesMissingFoldersAndReportsToItsCallback) {
  const std::string path = (data_ / "a" / "b" / "c.txt").string();
  // The checks inside the callback would pass unnoticed if it never ran, so its calls are counted.
  int calls = 0;
  ResourceHelper::Save(path, std::string_view("  hello "), true,
                       [&](bool _ok, bool _exists, const std::string& _message) {
                         ++calls;
                         EXPECT_TRUE(_ok);
                         EXPECT_TRUE(_exists);
                         EXPECT_EQ(_message, "");
                       });
  EXPECT_EQ(calls, 1);
  // The text is trimmed here as well: the five bytes of "hello" give eight Base64 characters, the
  // last one padding.
  EXPECT_EQ(ReadFile(path), PRE + "aGVsbG8=" + POST);
  EXPECT_EQ(ResourceHelper::Read(path, true), "hello");
  EXPECT_TRUE(fs::is_directory(data_ / "a" / "b"));
  // The empty last part adds a trailing slash, a path that exists only for a directory. It shows
  // that c.txt is a file and that folder creation stopped at its parent.
  EXPECT_FALSE(fs::exists(data_ / "a" / "b" / "c.txt" / ""));

  // The argument is the path of a file: its parents are created, but the last part is not.
  ResourceHelper::CreateDirectoryIfNotExist((data_ / "x" / "y" / "file").string());
  EXPECT_TRUE(fs::is_directory(data_ / "x" / "y"));
  EXPECT_FALSE(fs::exists(data_ / "x" / "y" / "file"));
}

TEST_F(ResourceHelperTest, AFailedSaveLeavesThePreviousFileWholeAndCallsNoCallback) {
  const fs::path path = data_ / "EmotionsData.txt";
  ResourceHelper::Save(path.string(), std::string_view("{\"ID\":\"old\"}"), true);
  const std::string before = ReadFile(path);

  // A file-size limit makes the write fail the way a full disk does.
  std::signal(SIGXFSZ, SIG_IGN);
  // With SIGXFSZ ignored, a write past the limit returns an error instead of ending the process.
  // The old limits are kept so that they can be put back.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Only the soft limit is lowered, because a process may raise that again up to the hard one. The
  // 4096 characters saved below become 5464 in Base64 and 5517 with the markers, far more than 64.
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool called = false;
  EXPECT_ANY_THROW(ResourceHelper::Save(path.string(), std::string_view(std::string(4096, 'x')),
                                        true,
                                        [&](bool, bool, const std::string&) { called = true; }));
  // Limit and signal handling belong to the whole process, so both are restored before the checks;
  // otherwise later tests could not write their files.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, SIG_DFL);

  EXPECT_FALSE(called);
  EXPECT_EQ(ReadFile(path), before);
  int files = 0;
  // Each regular file adds one, so the sum is 1 only if the journal is alone in the folder.
  for (const auto& entry : fs::directory_iterator(data_)) files += entry.is_regular_file();
  EXPECT_EQ(files, 1) << "no temporary file is left behind";
}

// The three bytes of the mark are not part of the text. Reading a missing file throws, while
// deleting one does nothing, so callers need not check before they delete.
TEST_F(ResourceHelperTest, ReadHonoursAByteOrderMarkAndDeleteIgnoresMissingFiles) {
  WriteFile(data_ / "bom.txt", "\xEF\xBB\xBFplain");
  EXPECT_EQ(ResourceHelper::ReadFromPersistentData("bom.txt", false), "plain");
  EXPECT_THROW(ResourceHelper::ReadFromPersistentData("missing.txt", false), std::exception);
  EXPECT_NO_THROW(ResourceHelper::DeleteFromPersistentData("missing.txt"));
  ResourceHelper::DeleteFromPersistentData("bom.txt");
  EXPECT_FALSE(ResourceHelper::ExistsInPersistentData("bom.txt"));
}

TEST_F(ResourceHelperTest, AJournalLargerThanAReadPieceReadsAsItsWholeText) {
  // Far more than one piece of the reader, so that every rule of the scrambled form meets a piece
  // boundary: a byte order mark, an editor's line breaks, Base64 in lines, a stray character.
  const std::string name(300000, 'n');
  // The record has 300041 bytes, which makes 400056 characters of Base64.
  const std::string json = R"({"ID":null,"Email":null,"DisplayName":")" + name + R"("})";
  const std::string scrambled = ResourceHelper::EncryptText(json);
  std::string wrapped = scrambled.substr(0, PRE.size());
  const std::string body =
      scrambled.substr(PRE.size(), scrambled.size() - PRE.size() - POST.size());
  // Every line of 76 characters ends in a line break, the last one included, so breaks also fall
  // inside groups of four read from different pieces.
  for (std::size_t at = 0; at < body.size(); at += 76) wrapped += body.substr(at, 76) + "\n";
  wrapped += POST;
  // Three forms of one journal must read alike: as written, with a mark in front and line breaks
  // after the end marker, and with its Base64 in lines.
  for (const std::string& file : {scrambled, "\xEF\xBB\xBF" + scrambled + "\r\n\n", wrapped}) {
    WriteFile(data_ / "big.txt", file);
    const auto journal =
        ResourceHelper::Read<Gamestate>((data_ / "big.txt").string(), true, nullptr);
    ASSERT_TRUE(journal);
    EXPECT_EQ(journal->DisplayName(), name);
  }
  std::string stray = scrambled;
  // About halfway through the Base64, so much of the text has been read before the error is met.
  // The read must still throw and not return a partial journal.
  stray[200000] = '*';
  WriteFile(data_ / "big.txt", stray);
  try {
    ResourceHelper::Read<Gamestate>((data_ / "big.txt").string(), true, nullptr);
    ADD_FAILURE() << "a stray character was read";
  } catch (const ScrambleError& e) {
    EXPECT_STREQ(e.what(), "The input is not a valid Base-64 string");
  }
}

TEST_F(ResourceHelperTest, CopyFromTheAssetAreaNeverOverwritesAndScramblesTheSeed) {
  WriteFile(assets_ / "seed.txt", "{\"ID\":null}");
  WriteFile(data_ / "kept.txt", "mine");
  WriteFile(assets_ / "kept.txt", "seed");

  int keptCalls = 0;
  // The target exists, so there is nothing to wait for: the callback runs before the call returns,
  // with both flags true and no message.
  ResourceHelper::CopyFileFromStreamingToPersistentPath(
      "T", "kept.txt", true, [&](bool _ok, bool _exists, const std::string& _message) {
        keptCalls += _ok && _exists && _message.empty();
      });
  EXPECT_EQ(keptCalls, 1) << "reported at once";

  int copied = 0;
  ResourceHelper::CopyFileFromStreamingToPersistentPath(
      "T", "seed", ".txt", true, [&](bool _ok, bool, const std::string&) { copied += _ok; });
  // The log line is written when the copy is requested; the check after it shows that the callback
  // has not run yet.
  EXPECT_TRUE(Logged(engine::LogType::Log,
                     "T: Copied seed.txt from streamingAssets to persistent data path"));
  EXPECT_EQ(copied, 0) << "the copy is asynchronous";
  ResourceHelper::CopyFileFromStreamingToPersistentPath("T", "absent.txt", true);
  Settle();

  EXPECT_EQ(copied, 1);
  EXPECT_EQ(ReadFile(data_ / "kept.txt"), "mine");
  // The seed is plain text in the asset folder and is scrambled on its way, so it must be read
  // back as scrambled.
  EXPECT_EQ(ResourceHelper::ReadFromPersistentData("seed.txt", true), "{\"ID\":null}");
  EXPECT_EQ(ReadFile(data_ / "absent.txt"), PRE + POST) << "a missing asset copies as empty";
}

// The save lands between the request and its completion. A check for an existing file made only at
// the start would let the seed "{}" replace the newer journal, so the file must still be spared
// when the copy finishes.
TEST_F(ResourceHelperTest, ACopyDoesNotReplaceAFileWrittenWhileItWasUnderWay) {
  WriteFile(assets_ / "EmotionsData.txt", "{}");
  ResourceHelper::CopyFileFromStreamingToPersistentPath("T", "EmotionsData.txt", true);
  ResourceHelper::SaveToPersistentData("EmotionsData.txt", std::string_view("{\"ID\":\"new\"}"),
                                       true);
  Settle();
  EXPECT_EQ(ResourceHelper::ReadFromPersistentData("EmotionsData.txt", true), "{\"ID\":\"new\"}");
}

// The callbacks write into locals of this test by reference, so Settle has to run before these go
// out of scope.
TEST_F(ResourceHelperTest, AsynchronousLoadsDeliverOnTheMainThreadAfterFrames) {
  WriteFile(data_ / "j.txt", ResourceHelper::EncryptText(R"({"ID":"abc"})"));
  WriteFile(data_ / "empty.txt", "");
  std::string text;
  std::shared_ptr<Gamestate> journal;
  std::vector<std::pair<std::string, bool>> exists;
  ResourceHelper::ReadFromPersistentDataAsync(
      "j.txt", [&](const std::string& _t) { text = _t; }, true);
  ResourceHelper::ReadFromPersistentDataAsync<Gamestate>(
      "j.txt", [&](std::shared_ptr<Gamestate> _g) { journal = std::move(_g); }, true);
  // The name is captured by value because the loop variable is gone by the time the callback runs.
  for (const char* f : {"j.txt", "empty.txt", "none.txt"})
    ResourceHelper::ExistsInPersistentDataAsync(
        f, [&exists, f](bool _e) { exists.emplace_back(f, _e); });
  EXPECT_TRUE(text.empty()) << "nothing is delivered before a frame runs";
  Settle();
  EXPECT_EQ(text, R"({"ID":"abc"})");
  ASSERT_TRUE(journal);
  EXPECT_EQ(journal->ID(), "abc");
  // Sorted first, so the test does not depend on the order in which the answers arrive. The empty
  // file is reported as not existing, just like the missing one.
  std::sort(exists.begin(), exists.end());
  EXPECT_EQ(exists, (std::vector<std::pair<std::string, bool>>{
                        {"empty.txt", false}, {"j.txt", true}, {"none.txt", false}}));

  ResourceHelper::DownloadRequest failed;
  ResourceHelper::LoadFromPersistentDataAsync(
      "none.txt", ResourceHelper::RequestCallback(
                      [&](const ResourceHelper::DownloadRequest& _r) { failed = _r; }));
  Settle();
  // isDone means finished, not successful: a failed request is done too, and only its error tells
  // the difference.
  EXPECT_TRUE(failed.isDone);
  EXPECT_FALSE(failed.error.empty());
  EXPECT_TRUE(failed.text.empty());
}

TEST_F(ResourceHelperTest, Sha1CodesAreKeptInThePreferences) {
  EXPECT_EQ(ResourceHelper::CalculateSHA1Hash("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  // With no code stored the check passes and stores the code of this text, which later calls are
  // compared with.
  EXPECT_TRUE(ResourceHelper::IsValidSHA1Code("k", "one")) << "nothing stored yet";
  EXPECT_EQ(engine::PlayerPrefs::GetString("k"), ResourceHelper::CalculateSHA1Hash("one"));
  EXPECT_TRUE(ResourceHelper::IsValidSHA1Code("k", "one"));
  // A mismatch gives false but also stores the new code, so the same text passes when asked again
  // below. The order of these calls matters.
  EXPECT_FALSE(ResourceHelper::IsValidSHA1Code("k", "two"));
  EXPECT_TRUE(Logged(engine::LogType::Error, "IsValidMD5Code-Saved is NOT EQUAL to Current: " +
                                                 ResourceHelper::CalculateSHA1Hash("two")));
  EXPECT_TRUE(ResourceHelper::IsValidSHA1Code("k", "two"));
  // A stored value as short as "ab" is not compared with the text: the check passes and leaves it
  // unchanged.
  engine::PlayerPrefs::SetString("k2", "ab");
  EXPECT_TRUE(ResourceHelper::IsValidSHA1Code("k2", "anything"));
  EXPECT_EQ(engine::PlayerPrefs::GetString("k2"), "ab");
}

// A failed lookup is cached as null under its name. A prefab registered afterwards is not seen, so
// it must be registered before the first LoadCached call for it.
TEST_F(ResourceHelperTest, LoadCachedRemembersWhatItDidNotFind) {
  EXPECT_EQ(ResourceHelper::LoadCached("ui/missing-template"), nullptr);
  engine::Resources::Register("ui/missing-template", engine::Prefab{"late", nullptr});
  EXPECT_EQ(ResourceHelper::LoadCached("ui/missing-template"), nullptr) << "served from the cache";
  EXPECT_EQ(ResourceHelper::CachedResources().count("ui/missing-template"), 1u);
}

// The record is wrapped in an object under the given key and picked out again by that key. An
// unknown key gives null instead of throwing, and a plain number can be picked as well as a
// record.
TEST_F(ResourceHelperTest, DictionaryHelpers) {
  const auto mood = std::make_shared<MoodData>(nullptr, 2.0f, "x");
  const std::string text = UtilityJson::ToJSONDictionary(mood, "u1");
  EXPECT_EQ(text, R"({"u1":{"MoodID":null,"MoodScore":2.0,"MoodText":"x"}})");
  EXPECT_EQ(UtilityJson::PickSpecificObjectFromDictionary<MoodData>(text, "u1")->MoodText(), "x");
  EXPECT_EQ(UtilityJson::PickSpecificObjectFromDictionary<MoodData>(text, "u2"), nullptr);
  EXPECT_EQ(UtilityJson::PickSpecificObjectFromDictionary<int>(R"({"n":5})", "n"), 5);
}

}  // namespace
