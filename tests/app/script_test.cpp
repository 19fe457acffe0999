/*
 * Checks the scripts that drive the app, first as text and then in action. The parse tests call
 * ParseScript directly and compare its steps or its error message. The run tests write a script to
 * a file, let the real program play it headless and then look at the exit code, the output and the
 * files left behind. Runs within one test share the data and config folders, so a later run
 * continues where an earlier one stopped.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/script_player.h"
#include "platform/render/png.h"
#include "storage/files/scrambler.h"
#include "support/test_folders.h"

namespace {

namespace fs = std::filesystem;
using app::ParseScript;
using app::ScriptStep;

TEST(ScriptParseTest, StepsCommentsAndBlankLines) {
  std::string error;
  const auto steps = ParseScript(
      "# a demo\n"
      "\n"
      "  tap Canvas/Windows/MainMenu(Clone)/LanguageButton  \n"
      "type 今天 很好\n"
      "key Escape\n"
      "scroll -2.5 Canvas/Windows/EmotionModify(Clone)/Form\n"
      "wait 1.5\n"
      "screenshot out/menu.png\n"
      "quit\n",
      &error);
  ASSERT_TRUE(steps) << error;
  // Nine lines go in and seven steps come out, since the comment and the blank line make no step.
  ASSERT_EQ(steps->size(), 7u);
  EXPECT_EQ((*steps)[0].kind, ScriptStep::Kind::Tap);
  // The spaces around the path in the script are trimmed away.
  EXPECT_EQ((*steps)[0].argument, "Canvas/Windows/MainMenu(Clone)/LanguageButton");
  EXPECT_EQ((*steps)[0].line, 3);
  EXPECT_EQ((*steps)[1].argument, "今天 很好") << "inner spaces are typed";
  EXPECT_EQ((*steps)[2].argument, "Escape");
  EXPECT_EQ((*steps)[3].kind, ScriptStep::Kind::Scroll);
  // A scroll keeps its number of lines in `seconds`, the field that holds the time for a wait, and
  // its sign is kept.
  EXPECT_DOUBLE_EQ((*steps)[3].seconds, -2.5);
  EXPECT_EQ((*steps)[3].argument, "Canvas/Windows/EmotionModify(Clone)/Form");
  EXPECT_DOUBLE_EQ((*steps)[4].seconds, 1.5);
  EXPECT_EQ((*steps)[5].argument, "out/menu.png");
  EXPECT_EQ((*steps)[6].kind, ScriptStep::Kind::Quit);
}

TEST(ScriptParseTest, BadLinesAreNamedByNumber) {
  struct Case {
    const char* text;
    const char* error;
  };
  // A number must fill its whole word, so `1x` is refused as `soon` is. A scroll lacking its
  // number and one lacking its path get the same message. The lone byte C3 begins a two-byte UTF-8
  // character that never ends and is therefore escaped, while the complete character in the last
  // row is shown as it is.
  const Case cases[] = {
      {"wait 1\njump Canvas\n", "line 2: unknown step 'jump'"},
      {"wait soon\n", "line 1: wait needs a number of seconds, not 'soon'"},
      {"wait -1\n", "line 1: wait needs a number of seconds, not '-1'"},
      {"wait 1x\n", "line 1: wait needs a number of seconds, not '1x'"},
      {"key Hyper\n", "line 1: unknown key 'Hyper'"},
      {"tap\n", "line 1: tap needs an object path"},
      {"scroll Canvas/Form\n", "line 1: scroll needs a number of lines and an object path"},
      {"scroll 3\n", "line 1: scroll needs a number of lines and an object path"},
      {"screenshot\n", "line 1: screenshot needs a file name"},
      {"type\n", "line 1: type needs a text"},
      {"quit now\n", "line 1: quit takes nothing after it"},
      // Raw bytes are shown escaped, so a binary file cannot garble the terminal; UTF-8 stays.
      {"jump\xff\x01\x1b[2J\n", "line 1: unknown step 'jump\\xff\\x01\\x1b[2J'"},
      {"key \xc3\n", "line 1: unknown key '\\xc3'"},
      {"跳 Canvas\n", "line 1: unknown step '跳'"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseScript(c.text, &error)) << c.text;
    // The whole message is compared, not a part of it, so its wording and line number are both
    // fixed here.
    EXPECT_EQ(error, c.error);
  }
}

// The real program playing scripts headless against its real scene.
class ScriptRunTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(std::getenv("MJ_APP_BINARY"), nullptr); }

  // Plays one script to its end, puts everything the program printed into `_output` and returns
  // the exit code, or -1 when the shell did not end normally. Script and output files are
  // overwritten by each call, but the data and config folders stay.
  int Run(const std::string& _script, std::string& _output) {
    const fs::path file = dir_ / "steps.txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the program opens it.
    std::ofstream(file) << _script;
    const fs::path out = dir_ / "out.txt";
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(std::getenv("MJ_APP_BINARY")) +
        " --headless --data-dir " + (dir_ / "data").string() + " --config-dir " +
        (dir_ / "config").string() + " --script " + file.string() + " >" + out.string() + " 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    _output = text.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  static std::string ReadAll(const fs::path& _path) {
    std::ifstream in(_path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  const testsupport::TempFolder folder_{"mj-script"};
  // Reads `folder_` while it is being initialised, so it has to be declared after it.
  const fs::path dir_ = folder_.path();
};

TEST_F(ScriptRunTest, NewUserSwitchesLanguageVisitsProfilesAndComesBackWithEscape) {
  const std::string menu = "Canvas/Windows/MainMenu(Clone)";
  std::string output;
  // The screenshot is taken between the first language tap and the visit to the profiles. The
  // waits give each change of window time to finish before the next tap needs its target.
  const int code =
      Run("wait 1.6\n"
          "tap " +
              menu +
              "/LanguageButton\n"
              "screenshot " +
              (dir_ / "menu.png").string() +
              "\n"
              "tap " +
              menu +
              "/ProfileCard/ProfileButton\n"
              "wait 0.5\n"
              "key Escape\n"
              "wait 0.5\n"
              // Only possible when the menu is shown again.
              "tap " +
              menu +
              "/LanguageButton\n"
              "quit\n",
          output);
  ASSERT_EQ(code, 0) << output;
  const auto shot = engine::render::ReadPngFile(dir_ / "menu.png");
  // Checked before the size is read, since a file that is missing or no PNG gives no picture.
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width, 1080);
  EXPECT_EQ(shot->height, 1920);
  EXPECT_TRUE(fs::exists(dir_ / "data" / "EmotionsData.txt")) << "closing commits the journal";
  // Toggled twice: back to English, and remembered.
  bool remembered = false;
  // Searches every file in the config folder, so the check does not depend on the name of the one
  // that holds the choice.
  for (const auto& entry : fs::directory_iterator(dir_ / "config"))
    remembered |= ReadAll(entry.path()).find("English") != std::string::npos;
  EXPECT_TRUE(remembered);
}

// The whole first visit: a profile, today's record from the calendar, and the journal on disk.
TEST_F(ScriptRunTest, FirstRecordOfANewUserReachesTheJournalFile) {
  const std::string menu = "Canvas/Windows/MainMenu(Clone)";
  const std::string profiles = "Canvas/Windows/ProfileUI(Clone)";
  const std::string editor = "Canvas/Windows/EmotionModify(Clone)";
  const std::string form = editor + "/Form/Content";
  std::string output;
  // Fills both halves of the form. The positive half gets four emotions, two taps on Plus and a
  // story; the negative half gets one emotion, one tap and a story. The scroll in between brings
  // the negative half into view, because a tap needs its target to be reachable on screen.
  const int code =
      Run("wait 1.6\n"
          "tap " +
              menu +
              "/ProfileCard/ProfileButton\n"
              "wait 0.6\n"
              "tap " +
              profiles +
              "/Form/Card/Name\n"
              "type 小雨\n"
              // The first Enter ends the editing of the name; the second confirms the form.
              "key Enter\n"
              "key Enter\n"
              "wait 0.6\n"
              "key Escape\n"
              "wait 0.6\n"
              "tap " +
              menu +
              "/CalenderButton\n"
              "wait 0.8\n"
              "tap Canvas/Windows/CalenderUI(Clone)/Summary/PositiveCard/Add/AddButton\n"
              "wait 3\n"
              // Four emotions tapped, three kept.
              "tap " +
              form +
              "/Positive/Emotions/Grid/EmotionEntry(Clone)\n"
              "tap " +
              form +
              "/Positive/Emotions/Grid/EmotionEntry(Clone)[1]\n"
              "tap " +
              form +
              "/Positive/Emotions/Grid/EmotionEntry(Clone)[2]\n"
              "tap " +
              form +
              "/Positive/Emotions/Grid/EmotionEntry(Clone)[3]\n"
              "tap " +
              form +
              "/Positive/Strength/Plus\n"
              "tap " +
              form +
              "/Positive/Strength/Plus\n"
              "tap " +
              form +
              "/Positive/Story\n"
              "type 今天很好 and a walk\n"
              "scroll 40 " +
              editor +
              "/Form\n"
              "wait 0.3\n"
              "tap " +
              form +
              "/Negative/Emotions/Grid/EmotionEntry(Clone)\n"
              "tap " +
              form +
              "/Negative/Strength/Plus\n"
              "tap " +
              form +
              "/Negative/Story\n"
              "type   tired\n"
              "tap " +
              editor +
              "/Footer/Submit\n"
              "wait 3.5\n"
              "quit\n",
          output);
  ASSERT_EQ(code, 0) << output;

  // Read straight from disk and decoded by hand, so the test fixes the stored form of the journal
  // as well as its content.
  const std::string scrambled = ReadAll(dir_ / "data" / "EmotionsData.txt");
  ASSERT_TRUE(scrambled.starts_with("kemubcrdlsbqgbcnnchcrnbsd")) << scrambled;
  ASSERT_TRUE(scrambled.ends_with("huusbssmbhbrejnerdsjrvfdssug")) << scrambled;
  // 25 and 28 are the lengths of the start and end texts asserted just above. The scrambled JSON
  // lies between them, which is why both are checked before decoding.
  const std::string json = Lumo::Common::Utilities::Unscramble(scrambled, 25, 28);
  // Only a name was entered, so the profile carries picture 0, and it is the active one.
  EXPECT_NE(json.find("\"ProfileName\":\"小雨\",\"ProfileImageID\":0,\"IsActive\":true"),
            std::string::npos)
      << json;
  // The fourth emotion, index 3, is left out of the list. Two taps on Plus make a score of 0.2, a
  // tenth for each tap.
  EXPECT_NE(json.find("{\"MoodID\":[0,1,2],\"MoodScore\":0.2,\"MoodText\":\"今天很好 and a "
                      "walk\"}"),
            std::string::npos)
      << json;
  // One tap on Plus gives 0.1. The script has extra spaces before `tired`, and the journal holds
  // the word without them.
  EXPECT_NE(json.find("\"MoodScore\":0.1,\"MoodText\":\"tired\"}"), std::string::npos) << json;
  EXPECT_EQ(json.find("\"DailyExpressions\":[]"), std::string::npos) << json;
}

// Unsaved work in the mood editor through the real keyboard and the real close: Escape asks before
// a changed form goes, Enter and Escape on the question keep editing, and the quit keeps the form
// as a private draft that the same day offers at the next start; Enter takes it back and Save
// stores it and ends the draft.
TEST_F(ScriptRunTest, AFormTheAppClosesOnComesBackAsADraftOfItsDay) {
  const std::string menu = "Canvas/Windows/MainMenu(Clone)";
  const std::string editor = "Canvas/Windows/EmotionModify(Clone)";
  const std::string form = editor + "/Form/Content";
  // Both runs open the day with these same steps, because a draft is offered only for the day it
  // belongs to.
  const std::string openToday =
      "tap " + menu +
      "/CalenderButton\n"
      "wait 0.8\n"
      "tap Canvas/Windows/CalenderUI(Clone)/Summary/PositiveCard/Add/AddButton\n"
      "wait 1\n";
  std::string output;
  // The first run creates the profile and leaves the form changed but not submitted. The second
  // run needs no profile steps, since it starts on the same data folder.
  int code =
      Run("wait 1.6\n"
          "tap " +
              menu +
              "/ProfileCard/ProfileButton\n"
              "wait 0.6\n"
              "tap Canvas/Windows/ProfileUI(Clone)/Form/Card/Name\n"
              "type Sam\n"
              "key Enter\n"
              "key Enter\n"
              "wait 0.6\n"
              "key Escape\n"
              "wait 0.6\n" +
              openToday + "tap " + form + "/Positive/Emotions/Grid/EmotionEntry(Clone)\n" + "tap " +
              form + "/Positive/Strength/Plus\n" + "tap " + form +
              "/Positive/Story\n"
              "type by the sea\n"
              // The first Escape ends the typing, the second asks; Enter keeps editing.
              "key Escape\n"
              "key Escape\n"
              "wait 0.6\n"
              "key Enter\n"
              "wait 0.6\n"
              // Asked again, and Escape on the question keeps editing too.
              "key Escape\n"
              "wait 0.6\n"
              "key Escape\n"
              "wait 0.6\n"
              "quit\n",
          output);
  ASSERT_EQ(code, 0) << output;
  const fs::path draft = dir_ / "data" / "EditorDrafts.txt";
  ASSERT_TRUE(fs::exists(draft)) << output;
  // Masked with all permission bits and compared as a whole, so one extra bit for group or others
  // fails the check.
  EXPECT_EQ(fs::status(draft).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  const std::string scrambled = ReadAll(draft);
  ASSERT_TRUE(scrambled.starts_with("kemubcrdlsbqgbcnnchcrnbsd")) << scrambled;
  const std::string json = Lumo::Common::Utilities::Unscramble(scrambled, 25, 28);
  // One emotion and one tap on Plus, so index 0 and 0.1. The story proves that the form survived
  // both ways of staying in it.
  EXPECT_NE(json.find("\"PositiveMood\":{\"MoodID\":[0],\"MoodScore\":0.1,"
                      "\"MoodText\":\"by the sea\"}"),
            std::string::npos)
      << json;
  // The journal was written by the same quit, so it has to be looked at separately: the unfinished
  // form may appear in the draft only.
  EXPECT_EQ(Lumo::Common::Utilities::Unscramble(ReadAll(dir_ / "data" / "EmotionsData.txt"), 25, 28)
                .find("by the sea"),
            std::string::npos)
      << "nothing of it was saved";

  // This run touches only the negative half before it submits. Whatever the journal then holds in
  // the positive half can have come from the draft alone.
  code = Run("wait 1.6\n" + openToday +
                 // The offer: Enter restores the draft.
                 "key Enter\n"
                 "wait 0.6\n"
                 "scroll 40 " +
                 editor +
                 "/Form\n"
                 "wait 0.3\n"
                 "tap " +
                 form +
                 "/Negative/Emotions/Grid/EmotionEntry(Clone)\n"
                 "tap " +
                 editor +
                 "/Footer/Submit\n"
                 "wait 3.5\n"
                 "quit\n",
             output);
  ASSERT_EQ(code, 0) << output;
  const std::string journal =
      Lumo::Common::Utilities::Unscramble(ReadAll(dir_ / "data" / "EmotionsData.txt"), 25, 28);
  // The same emotion, score and story as in the draft, now found in the journal.
  EXPECT_NE(journal.find("{\"MoodID\":[0],\"MoodScore\":0.1,\"MoodText\":\"by the sea\"}"),
            std::string::npos)
      << journal;
  EXPECT_FALSE(fs::exists(draft)) << "the saved day has no draft left";
}

// A step that fails while the script plays ends the app with 3, and a script that cannot be parsed
// ends it with 1. `output` is replaced by every run, so each message check belongs to the call
// just above it.
TEST_F(ScriptRunTest, StepsThatCannotRunEndTheAppWithAnError) {
  std::string output;
  EXPECT_EQ(Run("wait 0.2\ntap Canvas/Windows/Nowhere\nquit\n", output), 3);
  EXPECT_NE(output.find("Script line 2: no object at Canvas/Windows/Nowhere"), std::string::npos)
      << output;

  // The statistics window exists but is not shown at start.
  EXPECT_EQ(Run("tap Canvas/Windows/StatisticsUI(Clone)/Header/Back\n", output), 3);
  EXPECT_NE(output.find("is not shown"), std::string::npos) << output;

  // A tap that something else takes is no error, but the log says where it went.
  EXPECT_EQ(Run("tap Canvas/Windows/MainMenu(Clone)/CalenderButton\nquit\n", output), 0);
  EXPECT_NE(output.find("lands on Canvas/Windows/MainMenu(Clone)/Loading"), std::string::npos)
      << output;

  // The wrong step is on the second line, after a valid one, and the script as a whole is still
  // refused.
  EXPECT_EQ(Run("wait 1\nfly away\n", output), 1);
  EXPECT_NE(output.find("line 2: unknown step 'fly'"), std::string::npos) << output;
}

}  // namespace
