#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "journal/localization/translations.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/text.h"

namespace Game::Model::Metadata {
class LocalizationDataAsset;
}

namespace Game::UI {

// The fixed captions of a screen, translated each time the screen is shown, so a language switch
// reaches them when the screen is next opened.
class ScreenTexts : public engine::Component {
 public:
  std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> localizationAsset;

  void Add(engine::ui::Text* _label, Game::Model::Metadata::LocalizationKey _key) {
    labels_.emplace_back(_label, _key);
  }
  void Translate();

 protected:
  void OnEnable() override { Translate(); }

 private:
  std::vector<std::pair<engine::Ref<engine::ui::Text>, Game::Model::Metadata::LocalizationKey>>
      labels_;
};

}  // namespace Game::UI
