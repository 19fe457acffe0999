/*
 * Looks the journal up through the game manager on each call and returns a borrowed pointer, which
 * the database's gameState still owns.
 */
#include "screens/shared/loaded_journal.h"

#include "storage/manager/game_manager.h"

namespace Game::UI {

Game::Model::Metadata::Gamestate* LoadedJournal() {
  using Game::Common::Managers::GameManager;
  if (!GameManager::HasInstance()) return nullptr;
  auto* database = GameManager::Instance()->Database();
  if (!database || !database->HasGameState()) return nullptr;
  return database->gameState.get();
}

}  // namespace Game::UI
