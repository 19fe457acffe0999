#include "screens/shared/edit_countdown.h"

#include "common/count_down.h"
#include "journal/localization/localization_data_asset.h"
#include "screens/shared/feedback.h"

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
