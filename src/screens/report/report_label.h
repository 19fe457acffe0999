#pragma once

#include <memory>

#include "journal/localization/localization_data_asset.h"
#include "platform/core/component.h"
#include "screens/report/report_texts.h"

namespace Game::UI {

// Puts one of the form's texts on the label of its object in the current language each time it
// is shown. With `fitHeight` its layout element takes the height the wrapped text needs.
class ReportLabel : public engine::Component {
 public:
  std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> localizationDataAsset;
  ReportText text = ReportText::Title;
  bool fitHeight = false;

  void Translate();

 protected:
  void OnEnable() override { Translate(); }
};

// The language the form speaks now.
Game::Model::Metadata::Translations CurrentLanguage(
    const std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset>& _texts);

// Sets a label's text and, when its object has a layout element, that element's height to what
// the wrapped text needs (at least `_minimum`).
void SetWrappedText(engine::GameObject* _object, const std::string& _text, float _minimum = 0);

}  // namespace Game::UI
