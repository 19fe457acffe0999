#include "journal/localization/set_localization.h"

#include <memory>

#include "platform/core/scene.h"
#include "platform/format/culture.h"

namespace Game::Model::Metadata {

void SetLocalization::InitLocalization() {
  engine::Culture culture =
      engine::Culture::Find("en-us").value_or(engine::Culture::EnglishUnitedStates());
  culture.firstDayOfWeek = engine::DayOfWeek::Monday;
  engine::SetCurrentCulture(culture);
}

void SetLocalization::RunAfterFirstSceneLoad() {
  auto done = std::make_shared<bool>(false);
  engine::SceneManager::AddSceneLoadedListener([done](engine::Scene&) {
    if (*done) return;
    *done = true;
    InitLocalization();
  });
}

}  // namespace Game::Model::Metadata
