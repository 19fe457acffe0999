#pragma once

#include <memory>

#include "journal/localization/localization_data_asset.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/render/renderer.h"
#include "platform/render/texture_cache.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace Game::UI {

// Fills a label or a picture of a screen with its key's text or picture in the current language:
// each time it is shown (with autoOnEnable) and whenever Translate() is called. It serves one
// target, preferring the rich text label, then the plain label, then the picture.
class LocalizeComponent : public engine::Component {
 public:
  std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> localizationAsset;
  bool autoOnEnable = true;
  Game::Model::Metadata::LocalizationKey localizationKey{};
  engine::Ref<engine::ui::RichText> tmpTextComponent;
  engine::Ref<engine::ui::Text> textComponent;
  engine::Ref<engine::ui::Image> imageComponent;

  void Translate() {
    if (!localizationAsset) return;
    if (auto* rich = tmpTextComponent.get()) {
      rich->SetText(localizationAsset->GetLocalizedText(localizationKey));
    } else if (auto* text = textComponent.get()) {
      text->SetText(localizationAsset->GetLocalizedText(localizationKey));
    } else if (auto* image = imageComponent.get()) {
      image->SetSprite(LoadSprite(localizationAsset->GetLocalizedSprite(localizationKey)));
    }
  }
  void SetTranslation() { Translate(); }

 protected:
  void Awake() override {
    if (!tmpTextComponent) tmpTextComponent = GetComponent<engine::ui::RichText>();
    if (!textComponent) textComponent = GetComponent<engine::ui::Text>();
    if (!imageComponent) imageComponent = GetComponent<engine::ui::Image>();
  }
  void OnEnable() override {
    if (autoOnEnable) Translate();
  }

 private:
  static engine::render::Sprite LoadSprite(const Game::Model::Metadata::PicturePath& _path) {
    auto* system = engine::ui::CanvasSystem::Current();
    if (_path.empty() || !system || !system->renderer()) return {};
    return system->renderer()->textures().LoadSprite(_path);
  }
};

}  // namespace Game::UI
