// A plain window for screen tests: a title and a way back, standing in for an area whose real
// screen a test does not build.
#pragma once

#include <memory>
#include <string>

#include "journal/localization/localization_data_asset.h"
#include "platform/core/scene.h"
#include "screens/shared/base_window.h"

namespace screentest {

class PlainWindow : public Game::UI::BaseWindow<> {
 public:
  void Back() { Close(); }

 protected:
  engine::Routine CloseCoroutine() override { return CloseAtEndOfFrame(GetScreenId()); }
};

// The window named `_name`, its header titled with `_title` and its back button "BackButton".
engine::Prefab PlainWindowTemplate(
    const std::string& _name, Game::Model::Metadata::LocalizationKey _title,
    std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> _texts);

}  // namespace screentest
