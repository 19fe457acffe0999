/*
 * Puts translated texts on labels: Translate finds the current language, looks the text up and
 * sets it, through SetWrappedText when the height must follow.
 */
#include "screens/report/report_label.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/text.h"

namespace Game::UI {

using Game::Model::Metadata::Translations;

Translations CurrentLanguage(
    const std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset>& _texts) {
  if (!_texts) return Translations::English;
  // Loaded again on each call, so a language changed in the meantime is picked up.
  _texts->LoadLanguageSelection();
  return _texts->CurrentLanguage();
}

void SetWrappedText(engine::GameObject* _object, const std::string& _text, float _minimum) {
  if (!_object) return;
  auto* label = _object->GetComponent<engine::ui::Text>();
  if (!label) return;
  label->SetText(_text);
  // Measured after SetText, because the preferred size depends on the new text.
  if (auto* element = _object->GetComponent<engine::ui::LayoutElement>())
    element->preferredHeight = std::max(_minimum, label->PreferredSize().y);
}

void ReportLabel::Translate() {
  const std::string value = ReportTextFor(text, CurrentLanguage(localizationDataAsset));
  if (fitHeight) {
    SetWrappedText(gameObject(), value);
  } else if (auto* label = GetComponent<engine::ui::Text>()) {
    label->SetText(value);
  }
}

}  // namespace Game::UI
