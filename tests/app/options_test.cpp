/*
 * Checks two pure parts of the start, table by table: how the command line becomes options or an
 * error, and which language the app shows. No program is started and the process environment is
 * not read, because the tests pass arguments and language variables in directly.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/desktop_language.h"
#include "app/options.h"

namespace {

struct Case {
  std::vector<std::string> args;
  bool ok;
  // A piece of the expected message, compared only when `ok` is false.
  std::string errorPart;
};

TEST(OptionsTest, ParsesFlagsAndRejectsWhatItDoesNotKnow) {
  // Values may follow as a separate argument or after an equals sign, and the third row mixes
  // both. For --quit-after a negative number is refused like a word, and so is 1e999, which is too
  // large for a double.
  const Case cases[] = {
      {{}, true, ""},
      {{"--headless", "--quit-after", "1.5"}, true, ""},
      {{"--data-dir=/tmp/d", "--config-dir", "/tmp/c", "--log-file", "/tmp/l"}, true, ""},
      {{"--bogus"}, false, "unknown option '--bogus'"},
      {{"-x"}, false, "unknown option '-x'"},
      {{"--data-dir"}, false, "--data-dir needs a folder"},
      {{"--quit-after", "soon"}, false, "--quit-after needs a number"},
      {{"--quit-after", "-1"}, false, "--quit-after needs a number"},
      {{"--quit-after", "1e999"}, false, "--quit-after needs a number"},
      {{"--headless=yes"}, false, "takes no value"},
  };
  for (const Case& c : cases) {
    const auto result = app::ParseOptions(c.args);
    EXPECT_EQ(result.options.has_value(), c.ok) << ::testing::PrintToString(c.args);
    if (!c.ok) {
      EXPECT_NE(result.error.find(c.errorPart), std::string::npos) << result.error;
    }
  }
  const auto full = app::ParseOptions({"--headless", "--quit-after", "1.5", "--data-dir=/tmp/d"});
  // The checks below reach into the optional, so the test must stop here if it is empty.
  ASSERT_TRUE(full.options);
  EXPECT_TRUE(full.options->headless);
  EXPECT_DOUBLE_EQ(full.options->quitAfter, 1.5);
  EXPECT_EQ(full.options->dataDir, "/tmp/d");
}

// The first start speaks the desktop's language: the first of LC_ALL, LC_MESSAGES and LANG that
// is set decides, zh_* is Chinese and anything else English; a saved choice always wins.
TEST(DesktopLanguageTest, TheFirstSetVariableDecidesAndASavedChoiceWins) {
  using Game::Model::Metadata::Translations;
  struct Case {
    const char* name;
    // A variable missing from the map is unset, which is different from one present with an empty
    // value.
    std::map<std::string, std::string> variables;
    Translations desktop;
  };
  // `zha_CN` shows that two matching letters are not enough: the language code has to end after
  // `zh`, at the end of the text or at a separator as in `zh_TW`.
  const Case cases[] = {
      {"nothing set", {}, Translations::English},
      {"LANG Chinese", {{"LANG", "zh_CN.UTF-8"}}, Translations::Chinese},
      {"LANG traditional Chinese", {{"LANG", "zh_TW"}}, Translations::Chinese},
      {"LANG bare zh", {{"LANG", "zh"}}, Translations::Chinese},
      {"LANG English", {{"LANG", "en_GB.UTF-8"}}, Translations::English},
      {"LANG German", {{"LANG", "de_DE.UTF-8"}}, Translations::English},
      {"the C locale", {{"LANG", "C.UTF-8"}}, Translations::English},
      {"zh only as a prefix", {{"LANG", "zha_CN"}}, Translations::English},
      {"LC_MESSAGES before LANG",
       {{"LANG", "zh_CN.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}},
       Translations::English},
      {"LC_ALL before the others",
       {{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}, {"LC_ALL", "zh_CN.UTF-8"}},
       Translations::Chinese},
      {"an empty LC_ALL counts as unset",
       {{"LC_ALL", ""}, {"LANG", "zh_CN.UTF-8"}},
       Translations::Chinese},
  };
  for (const Case& c : cases) {
    // Stands in for getenv: null for an unset variable, otherwise a pointer into the case's map,
    // which outlives the call.
    const auto desktop = app::DesktopLanguage([&c](const char* _name) -> const char* {
      const auto it = c.variables.find(_name);
      return it == c.variables.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(desktop, c.desktop) << c.name;
  }

  // `chinese` in lower case still counts as a saved choice and beats an English desktop. A name
  // that is no language, such as `Klingon`, falls back to the desktop's.
  const struct {
    const char* saved;
    Translations desktop;
    Translations shown;
  } choices[] = {
      {"", Translations::Chinese, Translations::Chinese},
      {"English", Translations::Chinese, Translations::English},
      {"chinese", Translations::English, Translations::Chinese},
      {"Klingon", Translations::Chinese, Translations::Chinese},
      {"None", Translations::English, Translations::English},
  };
  for (const auto& c : choices)
    EXPECT_EQ(app::ShownLanguage(c.saved, c.desktop), c.shown) << "saved \"" << c.saved << "\"";
  EXPECT_EQ(app::WindowTitle(Translations::English), "Mood Journal");
  EXPECT_EQ(app::WindowTitle(Translations::Chinese), "心情日记");
}

}  // namespace
