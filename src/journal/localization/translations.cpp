/*
 * Converts languages and text keys to their names and back. Key names live in one table that is
 * indexed by value to write a name and scanned to read one, so both directions agree as long as
 * the table follows the enumeration's order. Language names are spelled only in ToString, which
 * ParseTranslations reuses.
 */
#include "journal/localization/translations.h"

#include <cctype>

namespace Game::Model::Metadata {

namespace {

// The position is the enumeration value: index 6 holds "Settings_Day1", whose value is 6. A name
// inserted or moved out of step shifts the ones after it onto wrong keys. Too many names do not
// compile, but too few do and leave empty names at the end, so a new key needs its enumerator, the
// count and its name here together.
constexpr std::array<std::string_view, LOCALIZATION_KEY_COUNT> KEY_NAMES{
    "MainMenu_Calender",
    "MainMenu_Statistics",
    "MainMenu_Settings",
    "MainMenu_About",
    "Profile_EnterProfileName",
    "Settings_SetNotifications",
    "Settings_Day1",
    "Settings_Day2",
    "Settings_Day3",
    "Settings_Day4",
    "Settings_Day5",
    "Settings_Day6",
    "Settings_Day7",
    "Settings_Backup",
    "Settings_BackupYourProgress",
    "Settings_YourApDataWillBeSavedToLinkedEmail",
    "Settings_ProcessingKindlyWaitBeforeSigningInAgain",
    "Settings_SignOut",
    "Statistics_ShowDataOnGraph",
    "Statistics_DrawGraph",
    "Statistics_SaveInPNG",
    "Statistics_Positive",
    "Statistics_Negative",
    "EmotionView_RemainingTimeToEdit",
    "EmotionView_Profile",
    "EmotionView_Date",
    "EmotionView_Emotions",
    "EmotionView_Strength",
    "EmotionView_Story",
    "EmotionModify_PositiveEmotion",
    "EmotionModify_NegativeEmotion",
    "EmotionModify_Emotion",
    "EmotionModify_EmotionsStrength",
    "EmotionModify_EmotionStory",
    "EmotionModify_WriteYourFeelings",
    "EmotionModify_Cancel",
    "EmotionModify_Submit",
    "Calender_MoodScore",
    "Calender_MonthlyAverage",
    "Calender_Report",
    "Calender_NotSelected",
    "Calender_PositiveEmotion",
    "Calender_NegativeEmotion",
    "MainMenu_AddProfileToBegin",
    "MainMenu_AddProfileFirst",
    "Profile_Delete",
    "Profile_DeleteTitle",
    "Profile_DeleteDays",
    "Profile_DeleteOneDay",
    "Profile_DeleteNoDays",
    "Profile_ThisProfile",
    "Profile_CannotDeleteOnly",
    "EmotionModify_Saved",
    "EmotionModify_SelectionLimit",
    "EmotionModify_ChooseOnEachSide",
    "Calender_FutureDay",
    "Calender_Today",
    "Calender_Yesterday",
    "EmotionView_EditTimeLeft",
    "Settings_NoCloudConfigured",
    "Form_CharactersLeftOut",
    "Settings_More",
    "Settings_AccountAndConnection",
    "Settings_ReportAProblem",
    "Account_Help",
    "Account_GoogleAccount",
    "Account_SignIn",
    "Account_SignInSilently",
    "Account_GamesSignIn",
    "Account_SignOut",
    "Account_Disconnect",
    "Account_Status",
    "Account_NoMessages",
    "Account_Connection",
    "Account_CheckConnection",
    "Account_PingNote",
    "Account_Checking",
    "Account_Connected",
    "Account_NotConnected",
    "EmotionModify_DiscardTitle",
    "EmotionModify_DiscardText",
    "EmotionModify_Discard",
    "EmotionModify_KeepEditing",
    "EmotionModify_DraftTitle",
    "EmotionModify_DraftText",
    "EmotionModify_DraftRestore",
    "Calender_EditTodayTimeLeft",
};

bool EqualsIgnoreCase(std::string_view _a, std::string_view _b) {
  // Equal lengths let one index serve both views in the loop below.
  if (_a.size() != _b.size()) return false;
  for (size_t i = 0; i < _a.size(); ++i) {
    // std::tolower is undefined for negative values other than EOF, and a plain char above 127 may
    // be negative, as in a damaged preference; hence the casts.
    if (std::tolower(static_cast<unsigned char>(_a[i])) !=
        std::tolower(static_cast<unsigned char>(_b[i])))
      return false;
  }
  return true;
}

}  // namespace

std::string_view ToString(Translations _language) {
  switch (_language) {
    case Translations::None:
      return "None";
    case Translations::English:
      return "English";
    case Translations::Chinese:
      return "Chinese";
  }
  // Reached only by a number cast to the type that matches no enumerator. The views returned here
  // point at string literals, so they never dangle.
  return "";
}

std::string ToString(LocalizationKey _key) {
  const int value = static_cast<int>(_key);
  // Guards the array index. A value of 87 comes back as "87", which ParseLocalizationKey does not
  // turn into a key again.
  if (value < 0 || value >= LOCALIZATION_KEY_COUNT) return std::to_string(value);
  return std::string(KEY_NAMES[static_cast<size_t>(value)]);
}

std::optional<Translations> ParseTranslations(std::string_view _name) {
  // None is a valid result, so a caller that needs a real language must rule it out itself, as the
  // table loader does.
  for (Translations t : {Translations::None, Translations::English, Translations::Chinese}) {
    if (EqualsIgnoreCase(_name, ToString(t))) return t;
  }
  return std::nullopt;
}

std::optional<LocalizationKey> ParseLocalizationKey(std::string_view _name) {
  for (size_t i = 0; i < KEY_NAMES.size(); ++i) {
    // The match is exact, letter case included: "MainMenu_About" gives index 3 and so the key with
    // value 3, while "mainmenu_about" gives nothing.
    if (KEY_NAMES[i] == _name) return static_cast<LocalizationKey>(i);
  }
  return std::nullopt;
}

const std::array<LocalizationKey, LOCALIZATION_KEY_COUNT>& AllLocalizationKeys() {
  // The lambda runs once, on the first call, and the array then lives until the program ends, so
  // the returned reference can be kept.
  static const auto KEYS = [] {
    std::array<LocalizationKey, LOCALIZATION_KEY_COUNT> all{};
    // Relies on the values running from 0 to 86 without a gap; a skipped number would put a key
    // here that has no enumerator.
    for (int i = 0; i < LOCALIZATION_KEY_COUNT; ++i)
      all[static_cast<size_t>(i)] = static_cast<LocalizationKey>(i);
    return all;
  }();
  return KEYS;
}

}  // namespace Game::Model::Metadata
