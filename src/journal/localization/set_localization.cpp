#include "journal/localization/set_localization.h"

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
  // Once: the handler ends its own connection the first time it runs.
  static engine::Connection firstLoad;
  firstLoad = engine::SceneManager::AddSceneLoadedListener([](engine::Scene&) {
    firstLoad.Disconnect();
    InitLocalization();
  });
}

}  // namespace Game::Model::Metadata
