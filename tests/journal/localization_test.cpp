/*
 * Checks how texts and pictures are chosen per key and language, how the chosen language is
 * stored, how the table is loaded from JSON, and how a thread's culture is set. A table reads the
 * stored language at its first lookup or toggle and falls back to its own default; toggling writes
 * the new choice to the preferences, where the next table finds it. Most lookups run on a small
 * table built in code, while one test reads the shipped file. Tests that touch the preferences use
 * a fixture that redirects them to a temporary folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include <unistd.h>

#include "journal/localization/localization_data_asset.h"
#include "journal/localization/set_localization.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/format/culture.h"
#include "platform/format/date_time.h"

namespace fs = std::filesystem;
using namespace Game::Model::Metadata;
using Key = LocalizationKey;

namespace {

LocalizationDataAsset Shipped() {
  // Without the variable the path is relative to the working directory, so the test must then run
  // from the folder that contains assets.
  const char* dir = std::getenv("MJ_ASSETS_DIR");
  const fs::path path = fs::path(dir ? dir : "assets") / LocalizationDataAsset::ASSET_FILE;
  std::string error;
  auto asset = LocalizationDataAsset::LoadFromFile(path.string(), &error);
  // An ASSERT cannot be used in a function that returns a value, so the failure is recorded and an
  // empty table is returned; the caller's checks then fail as well instead of crashing.
  if (!asset) ADD_FAILURE() << error;
  return asset.value_or(LocalizationDataAsset{});
}

bool HasChineseCharacter(const std::string& _text) {
  // CJK Unified Ideographs are encoded as E4 B8 80 .. E9 BF BF in UTF-8.
  for (unsigned char c : _text) {
    // Looking at lead bytes is enough, because continuation bytes lie in 80..BF and cannot match.
    // Chinese punctuation such as the full-width colon starts with EF and does not count. The loop
    // variable must be unsigned, or bytes above 7F could compare as negative.
    if (c >= 0xE4 && c <= 0xE9) return true;
  }
  return false;
}

// Each test gets its own preferences folder, as a fresh installation would.
class LocalizationPrefs : public testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep test processes that run side by side out of each
    // other's folders.
    dir_ =
        fs::temp_directory_path() / ("localization_test_" + std::to_string(getpid()) + "_" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    previous_ = engine::Application::configPath();
    engine::Application::SetConfigPath(dir_.string());
    // The preferences are held in memory, so changing the path is not enough: without a reload,
    // values from the previous folder would leak into the test.
    engine::PlayerPrefs::Reload();
  }
  void TearDown() override {
    // The path goes back before the reload, so the next reader gets the earlier folder's values
    // and not those of the folder deleted below.
    engine::Application::SetConfigPath(previous_);
    engine::PlayerPrefs::Reload();
    fs::remove_all(dir_);
  }

  // Forgets the in-memory preferences, as a restart of the app does.
  static void Restart() { engine::PlayerPrefs::Reload(); }

  // Keys repeat on purpose: a lookup takes the last row that is usable for what is asked, text or
  // picture, and passes over later rows that lack it.
  static LocalizationDataAsset Table(Translations _defaultLanguage) {
    LocalizationDataAsset asset;
    asset.defaultLanguage = _defaultLanguage;
    asset.localizationData = {
        {Key::MainMenu_Calender, "Calendar", "日历", "", ""},
        {Key::MainMenu_Settings, "Old settings", "旧设置", "", ""},
        {Key::MainMenu_Settings, "  Settings \n", "\u3000设置 ", "",
         ""},  // later row wins, trimmed
        {Key::MainMenu_About, "About", "关于", "", ""},
        {Key::MainMenu_About, " \t", "", "", ""},  // no text: skipped, the earlier row serves
        {Key::Calender_Report, "Report only in English", "", "", ""},
        {Key::Statistics_SaveInPNG, "", "", "png_en.png", "png_zh.png"},
        {Key::Statistics_SaveInPNG, "", "", "newer_en.png", ""},  // one picture: not usable
    };
    return asset;
  }

  fs::path dir_;
  std::string previous_;
};

}  // namespace

TEST(LocalizationShipped, EveryKeyHasAnEnglishAndAChineseText) {
  LocalizationDataAsset asset = Shipped();
  EXPECT_NE(asset.defaultLanguage, Translations::None);
  std::set<Key> seen;
  for (const auto& row : asset.localizationData) seen.insert(row.localizationKey);
  // Goes over the key list and not the rows, since a key without a row would otherwise go
  // unnoticed.
  for (Key key : AllLocalizationKeys()) {
    EXPECT_TRUE(seen.count(key)) << ToString(key) << " has no row";
  }
  for (const auto& row : asset.localizationData) {
    EXPECT_FALSE(TrimWhiteSpace(row.english).empty()) << ToString(row.localizationKey);
    EXPECT_TRUE(HasChineseCharacter(row.chinese))
        << ToString(row.localizationKey) << ": \"" << row.chinese << "\"";
    // Catches rows whose two columns were swapped or where Chinese was pasted into the English
    // one.
    EXPECT_FALSE(HasChineseCharacter(row.english)) << ToString(row.localizationKey);
  }
}

TEST(LocalizationKeys, NamesRoundTripAndSidesAreOneApart) {
  for (Key key : AllLocalizationKeys()) {
    EXPECT_EQ(ParseLocalizationKey(ToString(key)), key);
  }
  // The negative key must directly follow its positive partner, so inserting a key between them or
  // reordering the enum fails here.
  EXPECT_EQ(static_cast<int>(Key::Calender_PositiveEmotion) + 1,
            static_cast<int>(Key::Calender_NegativeEmotion));
  EXPECT_EQ(static_cast<int>(Key::Statistics_Positive) + 1,
            static_cast<int>(Key::Statistics_Negative));
  // A number without a name is printed as its digits.
  EXPECT_EQ(ToString(static_cast<Key>(99)), "99");
  EXPECT_EQ(ParseLocalizationKey("MainMenu_Calendar"), std::nullopt)
      << "the key is spelled Calender";
}

TEST_F(LocalizationPrefs, DefaultLanguageUntilToggledThenRememberedAcrossRestarts) {
  {
    // The table's scope ends before the restart, so the second block can learn the language from
    // the stored preferences alone.
    LocalizationDataAsset asset = Table(Translations::Chinese);
    EXPECT_EQ(asset.CurrentLanguage(), Translations::None) << "nothing read before first use";
    EXPECT_EQ(asset.GetLocalizedText(Key::MainMenu_Calender), "日历");
    EXPECT_EQ(asset.CurrentLanguage(), Translations::Chinese);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(LocalizationDataAsset::LANGUAGE))
        << "reading the default does not store it";

    asset.ToggleTranslation();
    EXPECT_EQ(asset.CurrentLanguage(), Translations::English);
    EXPECT_EQ(asset.GetLocalizedText(Key::MainMenu_Calender), "Calendar");
    EXPECT_EQ(engine::PlayerPrefs::GetString(LocalizationDataAsset::LANGUAGE), "English");
  }
  Restart();
  {
    LocalizationDataAsset asset = Table(Translations::Chinese);
    // The stored English wins over this table's Chinese default.
    EXPECT_EQ(asset.GetLocalizedText(Key::MainMenu_Calender), "Calendar");
    asset.ToggleTranslation();
    EXPECT_EQ(asset.GetLocalizedText(Key::MainMenu_Calender), "日历");
  }
  Restart();
  EXPECT_EQ(engine::PlayerPrefs::GetString(LocalizationDataAsset::LANGUAGE), "Chinese");
}

TEST_F(LocalizationPrefs, TogglingFirstReadsTheStoredLanguage) {
  engine::PlayerPrefs::SetString(LocalizationDataAsset::LANGUAGE, "Chinese");
  // The default is the opposite of the stored language on purpose: starting from the default, the
  // first toggle would give Chinese.
  LocalizationDataAsset asset = Table(Translations::English);
  asset.ToggleTranslation();  // Chinese -> English, not None -> English
  EXPECT_EQ(asset.CurrentLanguage(), Translations::English);
  asset.ToggleTranslation();
  EXPECT_EQ(asset.CurrentLanguage(), Translations::Chinese);
}

TEST_F(LocalizationPrefs, StoredLanguageNames) {
  struct Case {
    const char* stored;
    Translations expected;
    const char* calendar;
  } cases[] = {
      {"English", Translations::English, "Calendar"},
      {"cHINESE", Translations::Chinese, "日历"},  // letter case ignored
      {"None", Translations::None, "日历"},        // a language other than English reads Chinese
      {"Klingon", Translations::English, "Calendar"},  // unknown: the designers' default
  };
  for (const auto& c : cases) {
    engine::PlayerPrefs::SetString(LocalizationDataAsset::LANGUAGE, c.stored);
    // A fresh table per case is needed, because a table that already knows its language would not
    // look at the newly stored name.
    LocalizationDataAsset asset = Table(Translations::English);
    // The lookup has to come first: until a table is used, CurrentLanguage() answers None.
    EXPECT_EQ(asset.GetLocalizedText(Key::MainMenu_Calender), c.calendar) << c.stored;
    EXPECT_EQ(asset.CurrentLanguage(), c.expected) << c.stored;
  }
}

TEST_F(LocalizationPrefs, TextsComeFromTheLastUsableRowTrimmed) {
  LocalizationDataAsset asset = Table(Translations::English);
  struct Case {
    Key key;
    const char* english;
    const char* chinese;
  } cases[] = {
      {Key::MainMenu_Settings, "Settings", "设置"},          // later row, white space trimmed
      {Key::MainMenu_About, "About", "关于"},                // blank later row skipped
      {Key::Calender_Report, "Report only in English", ""},  // no fallback to the other language
      {Key::MainMenu_Statistics, "", ""},                    // no row at all
      {Key::Statistics_SaveInPNG, "", ""},                   // pictures only
  };
  for (const auto& c : cases) {
    EXPECT_EQ(asset.GetLocalizedText(c.key), c.english) << ToString(c.key);
  }
  // The same table is switched over, so the cases run again in Chinese and a missing Chinese text
  // shows up as empty, not as the English one.
  asset.ToggleTranslation();
  for (const auto& c : cases) {
    EXPECT_EQ(asset.GetLocalizedText(c.key), c.chinese) << ToString(c.key);
  }
}

TEST_F(LocalizationPrefs, PicturesNeedBothLanguages) {
  LocalizationDataAsset asset = Table(Translations::English);
  // The later row has only an English picture, so the earlier complete row serves both languages.
  EXPECT_EQ(asset.GetLocalizedSprite(Key::Statistics_SaveInPNG), "png_en.png");
  // A key that has texts but no pictures answers with an empty name.
  EXPECT_EQ(asset.GetLocalizedSprite(Key::MainMenu_Calender), "");
  asset.ToggleTranslation();
  EXPECT_EQ(asset.GetLocalizedSprite(Key::Statistics_SaveInPNG), "png_zh.png");
}

TEST(LocalizationData, RowsWithoutContentSayWhichKeyLacksIt) {
  std::vector<std::string> lines;
  // Collects the log lines while connected. The function refers to the local list, so the
  // connection must not outlast it.
  engine::Connection listener =
      engine::Debug::AddListener([&](const std::string& _line, const std::string&,
                                     engine::LogType) { lines.push_back(_line); });

  // A normal space and a no-break space both trim to nothing, so neither language has text. One
  // picture out of two does not count as an image.
  const LocalizationData blank{Key::Settings_Day3, " ", "\u00A0", "", "zh.png"};
  EXPECT_FALSE(blank.HasText());
  EXPECT_FALSE(blank.HasImage());
  EXPECT_EQ(blank.GetLocalizedText(true), "");
  EXPECT_EQ(blank.GetLocalizedSprite(false), "");
  listener.Disconnect();

  // Exactly two lines: asking HasText() or HasImage() logs nothing, while a failed getter logs one
  // line naming the key.
  EXPECT_EQ(lines, (std::vector<std::string>{"Text is missing against key: Settings_Day3",
                                             "Sprite is missing against key: Settings_Day3"}));
}

// Some spaces take two or three bytes in UTF-8, so they must be matched as whole sequences: the
// no-break space is C2 A0 and the ideographic space E3 80 80. E2 80 is the start of the thin space
// E2 80 89 without its last byte. Spaces inside a text stay.
TEST(LocalizationData, TrimsAsciiAndUnicodeSpaceButNothingElse) {
  struct Case {
    const char* text;
    const char* trimmed;
  } cases[] = {
      {"  Mood score: ", "Mood score:"},
      {"\t\r\nText\n", "Text"},
      {"\u3000心情分数：\u3000", "心情分数："},
      {"\u00A0\u2009x\u202F", "x"},
      {"a b", "a b"},
      {"   ", ""},
      {"\xE2\x80", "\xE2\x80"},  // a cut-off sequence is kept, not read past its end
  };
  for (const auto& c : cases) EXPECT_EQ(TrimWhiteSpace(c.text), c.trimmed) << c.text;
}

TEST(LocalizationLoading, RefusesUnknownKeysAndLanguages) {
  const fs::path file =
      fs::temp_directory_path() / ("localization_load_" + std::to_string(getpid()) + ".json");
  // "None" can be read back as a stored language, yet a file may not use it as its default. A null
  // picture is accepted, but a number in place of a text is not.
  struct Case {
    const char* json;
    const char* message;  // "" when it loads
  } cases[] = {
      {R"({"defaultLanguage": "Chinese", "localizationData": [
           {"localizationKey": "MainMenu_About", "english": "About", "chinese": "关于",
            "englishImage": "a.png", "chineseImage": null}]})",
       ""},
      {R"({"defaultLanguage": "Chinese", "localizationData": [
           {"localizationKey": "MainMenu_Abuot", "english": "About", "chinese": "关于"}]})",
       "MainMenu_Abuot"},
      {R"({"defaultLanguage": "French", "localizationData": []})", "defaultLanguage"},
      {R"({"defaultLanguage": "None", "localizationData": []})", "defaultLanguage"},
      {R"({"defaultLanguage": "English", "localizationData": [
           {"localizationKey": "MainMenu_About", "english": 3, "chinese": "关于"}]})",
       "localizationData[0].english"},
  };
  for (const auto& c : cases) {
    // The unnamed stream closes at the end of this statement, so the content is on disk before
    // loading. Opening it truncates the file, which removes the previous case.
    std::ofstream(file) << c.json;
    std::string error;
    auto asset = LocalizationDataAsset::LoadFromFile(file.string(), &error);
    if (*c.message == '\0') {
      ASSERT_TRUE(asset) << error;
      EXPECT_EQ(asset->defaultLanguage, Translations::Chinese);
      ASSERT_EQ(asset->localizationData.size(), 1u);
      EXPECT_EQ(asset->localizationData[0].englishImage, "a.png");
      // The null picture leaves the pair incomplete, although the row itself loads.
      EXPECT_FALSE(asset->localizationData[0].HasImage());
    } else {
      EXPECT_FALSE(asset) << c.json;
      // The message must lead to the faulty spot, down to the row index and field, as in
      // localizationData[0].english.
      EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
  }
  fs::remove(file);
}

TEST(SetLocalization, PinsUnitedStatesEnglishWithMondayFirstOnTheCallingThreadOnly) {
  SetLocalization::InitLocalization();
  const engine::Culture& culture = engine::CurrentCulture();
  EXPECT_EQ(culture.name, engine::Culture::EnglishUnitedStates().name);
  // United States conventions start the week on Sunday, so Monday shows that the first day was set
  // separately.
  EXPECT_EQ(culture.firstDayOfWeek, engine::DayOfWeek::Monday);
  EXPECT_EQ(culture.decimalSeparator, ".");

  // Starts with the wrong answer on purpose, so the check fails if the other thread does not write
  // its own value. The join makes that value ready to read.
  engine::DayOfWeek otherThread = engine::DayOfWeek::Monday;
  std::thread([&] { otherThread = engine::CurrentCulture().firstDayOfWeek; }).join();
  EXPECT_EQ(otherThread, engine::DayOfWeek::Sunday) << "other threads keep the default conventions";
}
