#include "screens/shared/edit_countdown.h"

#include "common/count_down.h"
#include "journal/localization/localization_data_asset.h"
#include "screens/shared/feedback.h"
#include "screens/shared/local_time_text.h"

namespace Game::UI {

using Game::Model::Metadata::LocalizationKey;
using Game::Model::Metadata::Translations;

std::string LocalizedDurationText(std::string_view _timeInText, Translations _language) {
  if (_language != Translations::Chinese) return std::string(_timeInText);
  // Read back the counter's English parts ("1d 5h ", "23h 51m 42s") and write them in Chinese.
  double seconds = 0;
  long value = 0;
  bool digits = false;
  for (const char c : _timeInText) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      digits = true;
      continue;
    }
    const double unit = c == 'd' ? 86400 : c == 'h' ? 3600 : c == 'm' ? 60 : c == 's' ? 1 : 0;
    // Not a counter's text: leave it as it is rather than show a wrong duration.
    if (c != ' ' && (unit == 0 || !digits)) return std::string(_timeInText);
    seconds += static_cast<double>(value) * unit;
    value = 0;
    digits = false;
  }
  if (digits) return std::string(_timeInText);
  return Lumo::Common::Utilities::DurationText(seconds,
                                               Lumo::Common::Utilities::DurationLanguage::Chinese);
}

std::string CaptionWithValue(std::string_view _caption, std::string_view _value) {
  std::string text(_caption);
  if (!text.empty() && text.back() == ':' && !_value.empty()) text += ' ';
  text += _value;
  return text;
}

std::string EditLockedText(std::uint64_t _editTimeMilliseconds, std::uint64_t _savedAtMilliseconds,
                           Translations _language) {
  constexpr std::uint64_t MINUTE = 60 * 1000, HOUR = 60 * MINUTE;
  const bool chinese = _language == Translations::Chinese;
  const bool inHours = _editTimeMilliseconds >= HOUR && _editTimeMilliseconds % HOUR == 0;
  // Rounded up: a window of 90 s is "2 minutes", never "1".
  const std::uint64_t count =
      inHours ? _editTimeMilliseconds / HOUR : (_editTimeMilliseconds + MINUTE - 1) / MINUTE;
  const std::string number = std::to_string(count);
  // A record from a file without its save time (0) gets no date of 1970.
  const bool known = _savedAtMilliseconds > 0;
  const std::string savedAt = known ? LocalTimeText(_savedAtMilliseconds, chinese) : std::string();
  if (chinese)
    return "记录保存后" + number + (inHours ? "小时" : "分钟") + "内可以修改" +
           (known ? "（保存于" + savedAt + "）" : std::string());
  const std::string unit = std::string(inHours ? " hour" : " minute") + (count == 1 ? "" : "s");
  return "Entries can be changed for " + number + unit + " after saving" +
         (known ? " (saved on " + savedAt + ")" : std::string());
}

std::string EditButtonText(
    const std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset>& _texts,
    std::string_view _timeInText, bool _today) {
  std::string time = LocalizedDurationText(
      _timeInText, _texts ? _texts->CurrentLanguage() : Translations::English);
  // A duration without seconds ends in a space ("2h 5m ").
  while (!time.empty() && time.back() == ' ') time.pop_back();
  if (!_texts) return time;
  return FillIn(_texts->GetLocalizedText(_today ? LocalizationKey::Calender_EditTodayTimeLeft
                                                : LocalizationKey::EmotionView_EditTimeLeft),
                {time});
}

}  // namespace Game::UI
