/*
 * Reaches the journal through the game manager's database, testing each link on every call, so
 * both functions work before start-up has finished.
 */
#include "screens/shared/loaded_journal.h"

#include <utility>

#include "storage/manager/game_manager.h"

namespace Game::UI {

Game::Model::Metadata::Gamestate* LoadedJournal() {
  using Game::Common::Managers::GameManager;
  if (!GameManager::HasInstance()) return nullptr;
  auto* database = GameManager::Instance()->Database();
  if (!database || !database->HasGameState()) return nullptr;
  // The database keeps ownership; callers only borrow the pointer.
  return database->gameState.get();
}

void WhenJournalSaved(std::function<void()> _then) {
  using Game::Common::Managers::GameManager;
  if (!GameManager::HasInstance()) return;
  if (auto* database = GameManager::Instance()->Database()) database->WhenSaved(std::move(_then));
}

}  // namespace Game::UI
