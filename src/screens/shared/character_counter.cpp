#include "screens/shared/character_counter.h"

#include <string>

#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "screens/shared/layout_kit.h"
#include "screens/shared/theme.h"

namespace Game::UI {

namespace T = Game::UI::Theme;
using Game::Model::Metadata::LocalizationKey;

CharacterCounter* CharacterCounter::Create(
    engine::GameObject* _object, engine::ui::InputField* _field,
    std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> _texts) {
  auto style = Kit::Caption();
  style.alignment = engine::TextAnchor::MiddleRight;
  style.wrap = false;
  auto* label = Kit::Label(_object, "", style);
  auto* counter = _object->AddComponent<CharacterCounter>();
  counter->Bind(_field, label, std::move(_texts));
  return counter;
}

void CharacterCounter::Bind(engine::ui::InputField* _field, engine::ui::Text* _label,
                            std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> _texts) {
  field_ = _field;
  label_ = _label;
  texts_ = std::move(_texts);
  changed_ = {};
  leftOut_ = {};
  dropped_ = 0;
  if (_field) {
    changed_ = _field->onValueChanged.AddListener([this](const std::string&) {
      dropped_ = 0;
      Show();
    });
    // The field reports each piece of input on its own: a held key past the limit is one
    // character a time, and the window system hands a long commit over in short pieces. The note
    // adds them up until the text changes again.
    leftOut_ = _field->onCharactersLeftOut.AddListener([this](int _n) {
      dropped_ += _n;
      Show();
    });
  }
  Show();
}

void CharacterCounter::OnEnable() {
  dropped_ = 0;
  Show();
}

void CharacterCounter::Show() {
  const int leftOut = dropped_;
  engine::ui::Text* label = label_.get();
  engine::ui::InputField* field = field_.get();
  if (!label) return;
  const int limit = field ? field->characterLimit() : 0;
  const int count = field ? field->characterCount() : 0;
  if (limit <= 0 || (count < limit * SHOW_FROM && leftOut <= 0)) {
    label->SetText("");
    return;
  }
  std::string text = std::to_string(count) + "/" + std::to_string(limit);
  if (leftOut > 0 && texts_) {
    std::string note = texts_->GetLocalizedText(LocalizationKey::Form_CharactersLeftOut);
    if (const auto at = note.find("{0}"); at != std::string::npos)
      note.replace(at, 3, std::to_string(leftOut));
    text += " · " + note;
  }
  label->SetColor(count >= limit ? T::DANGER : T::TEXT_SECONDARY);
  label->SetText(text);
}

}  // namespace Game::UI
