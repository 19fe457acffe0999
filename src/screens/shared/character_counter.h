#pragma once

#include <memory>

#include "journal/localization/localization_data_asset.h"
#include "platform/core/component.h"
#include "platform/core/connection.h"
#include "platform/core/object.h"

namespace engine::ui {
class InputField;
class Text;
}  // namespace engine::ui

namespace Game::UI {

// The count of a text field's characters ("480/500"), shown on a label beside it once the text
// nears the field's limit, in the warning colour at the limit or past it (a stored text may be
// longer than what can be typed). When typing or a paste passed the limit it also says how many
// characters were left out since the text last changed, until the next change.
class CharacterCounter : public engine::Component {
 public:
  // The count shows from this share of the limit on.
  static constexpr float SHOW_FROM = 0.8f;

  // A caption on `object`, right-aligned, counting `field`.
  static CharacterCounter* Create(
      engine::GameObject* _object, engine::ui::InputField* _field,
      std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> _texts);

  void Bind(engine::ui::InputField* _field, engine::ui::Text* _label,
            std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> _texts);
  engine::ui::Text* label() const { return label_.get(); }

 protected:
  void OnEnable() override;

 private:
  void Show();

  engine::Ref<engine::ui::InputField> field_;
  engine::Ref<engine::ui::Text> label_;
  std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> texts_;
  engine::Connection changed_, leftOut_;
  // Characters left out since the text last changed.
  int dropped_ = 0;
};

}  // namespace Game::UI
