#include "screens/shared/edit_countdown.h"

#include "journal/localization/localization_data_asset.h"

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

std::string RemainingTimeToEditText(
    const std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset>& _texts,
    std::string_view _timeInText) {
  if (!_texts) return std::string(_timeInText);
  const std::string prefix =
      _texts->GetLocalizedText(LocalizationKey::EmotionView_RemainingTimeToEdit);
  return CaptionWithValue(prefix, LocalizedDurationText(_timeInText, _texts->CurrentLanguage()));
}

}  // namespace Game::UI
