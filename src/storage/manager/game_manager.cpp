#include "storage/manager/game_manager.h"

#include "common/game_logger.h"
#include "common/report_email.h"
#include "journal/localization/localization_data_asset.h"
#include "journal/records/commit_handler.h"

namespace Game::Common::Managers {

Game::DAL::DatabaseHelper* GameManager::Database() {
  if (!databaseHelper) databaseHelper = GetComponent<Game::DAL::DatabaseHelper>();
  return databaseHelper.get();
}

void GameManager::Awake() {
  Singleton<GameManager>::Awake();
  if (!IsRegisteredInstance()) return;  // a duplicate that removes itself
  // Every journal commit goes to this composition root's data manager while it exists.
  Game::Model::Metadata::SetCommitHandler([self = engine::Ref<GameManager>(this)] {
    GameManager* manager = self.get();
    Game::DAL::DatabaseHelper* database = manager ? manager->Database() : nullptr;
    if (!database) return false;
    database->UpdateGameStateOfUser(nullptr);
    return true;
  });
}

void GameManager::OnDestroy() {
  if (IsRegisteredInstance()) Game::Model::Metadata::SetCommitHandler(nullptr);
  Singleton<GameManager>::OnDestroy();
}

void GameManager::Start() {
  Singleton<GameManager>::Start();
  if (reportEmail) Lumo::Common::GameLogger::Log(this, reportEmail->GetSystemInformation());
  // The language is known before the first screen asks for a text.
  if (localizationAsset) localizationAsset->LoadLanguageSelection();
}

}  // namespace Game::Common::Managers
