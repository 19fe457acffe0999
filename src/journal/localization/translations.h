#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace Game::Model::Metadata {

// The languages of the interface. The preference "Language" holds the member's name.
enum class Translations { None = 0, English = 1, Chinese = 2 };

// What a localised text or picture labels. The values are stored in designer data and some screens
// pick a side by arithmetic on them (positive key + 1 = negative key), so the order is fixed.
// Keys are named <area>_<text>, as the localisation table spells them.
// NOLINTBEGIN(readability-identifier-naming)
enum class LocalizationKey {
  MainMenu_Calender = 0,
  MainMenu_Statistics = 1,
  MainMenu_Settings = 2,
  MainMenu_About = 3,
  Profile_EnterProfileName = 4,
  Settings_SetNotifications = 5,
  Settings_Day1 = 6,
  Settings_Day2 = 7,
  Settings_Day3 = 8,
  Settings_Day4 = 9,
  Settings_Day5 = 10,
  Settings_Day6 = 11,
  Settings_Day7 = 12,
  Settings_Backup = 13,
  Settings_BackupYourProgress = 14,
  Settings_YourApDataWillBeSavedToLinkedEmail = 15,
  Settings_ProcessingKindlyWaitBeforeSigningInAgain = 16,
  Settings_SignOut = 17,
  Statistics_ShowDataOnGraph = 18,
  Statistics_DrawGraph = 19,
  Statistics_SaveInPNG = 20,
  Statistics_Positive = 21,
  Statistics_Negative = 22,
  EmotionView_RemainingTimeToEdit = 23,
  EmotionView_Profile = 24,
  EmotionView_Date = 25,
  EmotionView_Emotions = 26,
  EmotionView_Strength = 27,
  EmotionView_Story = 28,
  EmotionModify_PositiveEmotion = 29,
  EmotionModify_NegativeEmotion = 30,
  EmotionModify_Emotion = 31,
  EmotionModify_EmotionsStrength = 32,
  EmotionModify_EmotionStory = 33,
  EmotionModify_WriteYourFeelings = 34,
  EmotionModify_Cancel = 35,
  EmotionModify_Submit = 36,
  Calender_MoodScore = 37,
  Calender_MonthlyAverage = 38,
  Calender_Report = 39,
  Calender_NotSelected = 40,
  Calender_PositiveEmotion = 41,
  Calender_NegativeEmotion = 42,
  MainMenu_AddProfileToBegin = 43,
  MainMenu_AddProfileFirst = 44,
  Profile_Delete = 45,
  Profile_DeleteTitle = 46,
  Profile_DeleteDays = 47,
  Profile_DeleteOneDay = 48,
  Profile_DeleteNoDays = 49,
  Profile_ThisProfile = 50,
  Profile_CannotDeleteOnly = 51,
  EmotionModify_Saved = 52,
  EmotionModify_SelectionLimit = 53,
  EmotionModify_ChooseOnEachSide = 54,
  Calender_FutureDay = 55,
  Calender_Today = 56,
  Calender_Yesterday = 57,
  EmotionView_EditTimeLeft = 58,
  // The backup area's line when no cloud project is configured.
  Settings_NoCloudConfigured = 59,
  // Beside a text field's count when typing or a paste passed its limit ("{0}": how many).
  Form_CharactersLeftOut = 60,
  // The settings window's last section: the account window and the problem report.
  Settings_More = 61,
  // The settings button and the title of the window it opens.
  Settings_AccountAndConnection = 62,
  Settings_ReportAProblem = 63,
  // The account window's help line.
  Account_Help = 64,
  Account_GoogleAccount = 65,
  Account_SignIn = 66,
  Account_SignInSilently = 67,
  Account_GamesSignIn = 68,
  Account_SignOut = 69,
  Account_Disconnect = 70,
  Account_Status = 71,
  Account_NoMessages = 72,
  Account_Connection = 73,
  Account_CheckConnection = 74,
  // "{0}": the address pinged.
  Account_PingNote = 75,
  Account_Checking = 76,
  // "{0}": the ping's address and round trip.
  Account_Connected = 77,
  // "{0}": the address pinged.
  Account_NotConnected = 78,
  // The question when going back from a changed form, its buttons, and the offer of a draft the
  // app closed on.
  EmotionModify_DiscardTitle = 79,
  EmotionModify_DiscardText = 80,
  EmotionModify_Discard = 81,
  EmotionModify_KeepEditing = 82,
  EmotionModify_DraftTitle = 83,
  EmotionModify_DraftText = 84,
  EmotionModify_DraftRestore = 85,
  // The calendar's edit button while its cards show another day than today.
  Calender_EditTodayTimeLeft = 86,
};
// NOLINTEND(readability-identifier-naming)

inline constexpr int LOCALIZATION_KEY_COUNT = 87;

// The member's name ("English"), or "" for a value outside the enumeration.
std::string_view ToString(Translations _language);
// The member's name ("MainMenu_Calender"); the number as text for a value outside the enumeration.
std::string ToString(LocalizationKey _key);

// Name to value. Language names ignore letter case, as the stored preference is read that way.
std::optional<Translations> ParseTranslations(std::string_view _name);
std::optional<LocalizationKey> ParseLocalizationKey(std::string_view _name);

// Every key in value order.
const std::array<LocalizationKey, LOCALIZATION_KEY_COUNT>& AllLocalizationKeys();

}  // namespace Game::Model::Metadata
