/*
 * Fills one summary card of the calendar, for the positive or the negative side as isPositive
 * says. Enabling the card refreshes all of it: the day comes from the picker, the record from the
 * loaded journal, the names and pictures from the catalog and the text table. The monthly average
 * has its own method, because the controller also calls it when the grid turns to another month.
 * Nothing is cached here, so a card shows the journal as it was at its last refresh. The add
 * button only raises an event; opening the editor is the controller's part.
 */
#include "screens/calendar/emotion_data.h"

#include <algorithm>

#include "common/game_logger.h"
#include "common/misc_extension.h"
#include "journal/catalog/day_mood_asset.h"
#include "journal/localization/localization_data_asset.h"
#include "journal/records/gamestate.h"
#include "journal/records/mood_score.h"
#include "platform/format/date_time.h"
#include "platform/ui/date_picker.h"
#include "screens/shared/catalog_picture.h"
#include "screens/shared/edit_countdown.h"
#include "screens/shared/loaded_journal.h"

namespace Game::UI {

using Game::Model::Metadata::LocalizationKey;
using Lumo::Common::GameLogger;
using Lumo::Common::Extensions::MiscExtension;

namespace {

// An unset reference is skipped, so a card that lacks one label still fills the others.
void SetLabel(const engine::Ref<engine::ui::Text>& _label, std::string _text) {
  if (auto* label = _label.get()) label->SetText(std::move(_text));
}

void SetShown(const engine::Ref<engine::GameObject>& _object, bool _shown) {
  if (auto* object = _object.get()) object->SetActive(_shown);
}

// Whether the active profile has a record in that month: an average of none would read as 0.0.
bool MonthHasEntries(const Game::Model::Metadata::Gamestate& _state, int _year, int _month) {
  // The side is not looked at: a record of the month counts for both cards, so they switch between
  // the average and the "no entries" text together.
  const auto active = _state.ActiveProfile();
  const auto records = _state.DailyExpressions();
  if (!active || !records) return false;
  return std::any_of(records->begin(), records->end(), [&](const auto& _record) {
    return _record && _record->ProfileID() == active->ProfileID() &&
           _record->ExpressionDateYear() == _year && _record->ExpressionDateMonth() == _month;
  });
}

}  // namespace

// The one rule for which day the cards describe. The controller uses it too, so the editor opens
// for the day the cards show. Without a picker or a picked day it is today.
engine::DateTime ShownDay(const engine::ui::DatePicker* _picker) {
  const auto picked = _picker ? _picker->SelectedDate() : std::nullopt;
  return picked ? picked->Date() : engine::DateTime::Today();
}

// Seen from 8 December 2026, the 5th reads "Sat · 5 Dec" or "周六 · 12月5日". Today and yesterday get
// their localized names in place of the weekday; without a text table they keep the weekday, in
// English.
std::string DayLineText(Game::Model::Metadata::LocalizationDataAsset* _texts,
                        const engine::DateTime& _day, const engine::DateTime& _today) {
  static constexpr const char* WEEKDAYS_EN[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* WEEKDAYS_ZH[] = {"周日", "周一", "周二", "周三",
                                                "周四", "周五", "周六"};
  static constexpr const char* MONTHS_EN[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const bool chinese =
      _texts && _texts->CurrentLanguage() == Game::Model::Metadata::Translations::Chinese;
  const engine::DateTime day = _day.Date();
  const engine::DateTime today = _today.Date();
  std::string name;
  if (day == today && _texts) {
    name = _texts->GetLocalizedText(LocalizationKey::Calender_Today);
  } else if (day == today.AddDays(-1) && _texts) {
    name = _texts->GetLocalizedText(LocalizationKey::Calender_Yesterday);
  } else {
    // Used as an index into tables that start with Sunday, so Sunday has to be 0 and Saturday 6.
    const auto weekday = static_cast<std::size_t>(day.GetDayOfWeek());
    name = chinese ? WEEKDAYS_ZH[weekday] : WEEKDAYS_EN[weekday];
  }
  // The year is compared by itself, so on 1 January 2027 the line for yesterday still ends in "31
  // Dec 2026".
  const bool otherYear = day.Year() != today.Year();
  std::string date;
  if (chinese) {
    if (otherYear) date = std::to_string(day.Year()) + "年";
    date += std::to_string(day.Month()) + "月" + std::to_string(day.Day()) + "日";
  } else {
    date = std::to_string(day.Day()) + " " + MONTHS_EN[day.Month() - 1];
    if (otherYear) date += " " + std::to_string(day.Year());
  }
  return name + " · " + date;
}

void EmotionData::OnEnable() {
  auto* texts = localizationDataAsset.get();
  if (dayMoodAsset) {
    if (texts) {
      // Relies on the negative caption directly following the positive one in LocalizationKey: the
      // offset is 0 for positive and 1 for negative. A key inserted between them would give the
      // negative card a wrong title.
      const auto key = static_cast<LocalizationKey>(
          static_cast<int>(LocalizationKey::Calender_PositiveEmotion) + (isPositive ? 0 : 1));
      SetLabel(title, texts->GetLocalizedText(key));
    }
    if (auto* bg = emotionBgImage.get()) bg->SetColor(dayMoodAsset->SideColor(isPositive));
  }
  auto* state = LoadedJournal();
  auto* picker = datePicker.get();
  // The title and the colour are already set, so they appear without a journal too. The day, the
  // scores and the two areas stay as they were.
  if (!dayMoodAsset || !state || !picker) return;

  const engine::DateTime day = ShownDay(picker);
  SetLabel(dayText, DayLineText(texts, day, engine::DateTime::Today()));
  const auto record = state->ExpressionOfDay(day, 0);
  const std::string scoreCaption =
      texts ? texts->GetLocalizedText(LocalizationKey::Calender_MoodScore) : std::string();
  if (record) {
    const auto& side = isPositive ? record->PositiveMood() : record->NegativeMood();
    if (auto* picture = emotionImage.get()) {
      // Only the first mood of the side is pictured, however many the record lists. A missing
      // side, a missing list or an empty one gives no mood.
      const auto* mood = side && side->MoodID() && !side->MoodID()->empty()
                             ? dayMoodAsset->GetMood(side->MoodID()->front())
                             : nullptr;
      const auto language =
          texts ? texts->CurrentLanguage() : Game::Model::Metadata::Translations::English;
      picture->SetSprite(mood ? CatalogPicture(mood->GetImage(language))
                              : engine::render::Sprite{});
      // Hidden together with clearing the sprite, so no picture from the previously shown day is
      // left behind.
      picture->gameObject()->SetActive(mood != nullptr);
    }
    // A record without this side is shown with a score of 0.
    const float score = side ? Game::Model::Metadata::ShownScore(side->MoodScore()) : 0.0f;
    SetLabel(todaysMood,
             CaptionWithValue(scoreCaption, MiscExtension::RoundDecimalDigitsInWords(score)));
  } else {
    const std::string notSelected =
        texts ? texts->GetLocalizedText(LocalizationKey::Calender_NotSelected) : std::string();
    SetLabel(todaysMood, CaptionWithValue(scoreCaption, notSelected));
  }
  UpdateMonthlyEmotionData();
  // Opposite conditions on the same record, so exactly one of the two areas takes the shared
  // place.
  SetShown(addGO, record == nullptr);
  SetShown(moodGO, record != nullptr);
}

void EmotionData::UpdateMonthlyEmotionData() {
  auto* state = LoadedJournal();
  auto* picker = datePicker.get();
  if (!dayMoodAsset || !state || !picker) {
    GameLogger::LogError(this,
                         "UpdateMonthlyEmotionData-Asset file is NULL or GameState is NULL. " +
                             (gameObject() ? gameObject()->name() : std::string()));
    return;
  }
  // The month on the grid, not that of the picked day: after paging to November the average is
  // November's, even if the day line still names a day in December.
  const engine::DateTime month = picker->VisibleDate();
  auto* texts = localizationDataAsset.get();
  const std::string caption =
      texts ? texts->GetLocalizedText(LocalizationKey::Calender_MonthlyAverage) : std::string();
  if (!MonthHasEntries(*state, month.Year(), month.Month())) {
    // In place of the caption too: "Monthly average: No entries" does not fit a card's line.
    const bool chinese =
        texts && texts->CurrentLanguage() == Game::Model::Metadata::Translations::Chinese;
    SetLabel(monthlyAverageMood, chinese ? "本月暂无记录" : "No entries this month");
    return;
  }
  const float average = state->GetAverageOfMonth(month.Year(), month.Month(), isPositive);
  SetLabel(monthlyAverageMood,
           CaptionWithValue(caption, MiscExtension::RoundDecimalDigitsInWords(average)));
}

void EmotionData::AddMoodClicked() {
  // Carries no day or side, so both cards lead to the same editor, and the controller works out
  // the day from the picker.
  parentFunctionCall.Invoke();
}

}  // namespace Game::UI
