#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "journal/localization/localization_data_asset.h"
#include "platform/core/scene.h"
#include "screens/shared/base_window.h"

namespace Game::UI {

// A plain window for an area whose screen is not in the app yet: its title and a way back.
class PlaceholderWindow : public BaseWindow<> {
 public:
  // Back to the window before this one.
  void Back() { Close(); }

 protected:
  engine::Routine CloseCoroutine() override { return CloseAtEndOfFrame(GetScreenId()); }
};

// What a placeholder offers besides the way back: one button with a localised label.
struct PlaceholderAction {
  Game::Model::Metadata::LocalizationKey label;
  std::function<void(PlaceholderWindow&)> run;
};

// The window: its title, a card listing what the area will hold (`_topics`, one line each) and,
// when given, the one action button under it.
engine::Prefab PlaceholderTemplate(
    const std::string& _name, Game::Model::Metadata::LocalizationKey _title,
    std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> _localization,
    std::vector<Game::Model::Metadata::LocalizationKey> _topics = {},
    std::optional<PlaceholderAction> _action = std::nullopt);

}  // namespace Game::UI
