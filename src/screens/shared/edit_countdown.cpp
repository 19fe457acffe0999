#include "screens/shared/edit_countdown.h"

#include "journal/localization/localization_data_asset.h"
#include "screens/shared/feedback.h"
#include "screens/shared/local_time_text.h"

namespace Game::UI {

using Game::Model::Metadata::LocalizationKey;
using Game::Model::Metadata::Translations;

namespace {
void ReplaceAll(std::string& _text, std::string_view _from, std::string_view _to) {
  for (std::size_t at = _text.find(_from); at != std::string::npos;
       at = _text.find(_from, at + _to.size()))
    _text.replace(at, _from.size(), _to);
}
}  // namespace

std::string LocalizedDurationText(std::string_view _timeInText, Translations _language) {
  std::string text(_timeInText);
  if (_language != Translations::Chinese) return text;
  ReplaceAll(text, "m ", "分 ");
  ReplaceAll(text, "s", "秒");
  return text;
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
    std::string_view _timeInText) {
  std::string time = LocalizedDurationText(
      _timeInText, _texts ? _texts->CurrentLanguage() : Translations::English);
  // A duration without seconds ends in a space ("2h 5m ").
  while (!time.empty() && time.back() == ' ') time.pop_back();
  if (!_texts) return time;
  return FillIn(_texts->GetLocalizedText(LocalizationKey::EmotionView_EditTimeLeft), {time});
}

}  // namespace Game::UI
