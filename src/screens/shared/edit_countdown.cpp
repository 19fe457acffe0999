/*
 * Turns a countdown's duration text into button and caption text. EditButtonText localises the
 * units first, then trims, then puts the result into the localised pattern with FillIn.
 */
#include "screens/shared/edit_countdown.h"

#include "journal/localization/localization_data_asset.h"
#include "screens/shared/feedback.h"

namespace Game::UI {

using Game::Model::Metadata::LocalizationKey;
using Game::Model::Metadata::Translations;

namespace {
// The search goes on after the inserted text, so a replacement that contains `_from` is not
// replaced again. `_from` must not be empty: it would match everywhere and the loop would not end.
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

std::string EditButtonText(
    const std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset>& _texts,
    std::string_view _timeInText) {
  // Trimming has to wait until the units are translated, because "m " is matched with its space:
  // "2h 5m " becomes "2h 5分 " and then "2h 5分".
  std::string time = LocalizedDurationText(
      _timeInText, _texts ? _texts->CurrentLanguage() : Translations::English);
  // A duration without seconds ends in a space ("2h 5m ").
  while (!time.empty() && time.back() == ' ') time.pop_back();
  if (!_texts) return time;
  return FillIn(_texts->GetLocalizedText(LocalizationKey::EmotionView_EditTimeLeft), {time});
}

}  // namespace Game::UI
