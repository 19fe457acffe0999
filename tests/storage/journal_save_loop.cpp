// Saves the journal of a data folder again and again through the data manager, as the app does
// on every change, and prints each generation once its save has finished ("1", "2", …). The
// crash-consistency test kills it at random moments. Usage: journal_save_loop <data folder>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/core/application.h"
#include "platform/core/async_loader.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "storage/manager/database_helper.h"
#include "storage/manager/game_manager.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: journal_save_loop <data folder>\n");
    return 2;
  }
  const std::string data = argv[1];
  engine::Application::SetPersistentDataPath(data);
  engine::Application::SetConfigPath(data + "/config");
  engine::Application::SetStreamingAssetsPath(data + "/no-assets");
  engine::Debug::SetConsoleEcho(false);

  engine::Engine player(std::make_unique<engine::ManualClock>());
  engine::GameObject* object = engine::GameObject::Create("GameManager");
  auto* manager = object->AddComponent<Game::Common::Managers::GameManager>();
  auto* database = object->AddComponent<Game::DAL::DatabaseHelper>();
  manager->databaseHelper = database;
  for (int i = 0; i < 100 && !database->HasGameState(); ++i) {
    engine::AsyncLoader::WaitIdle();
    player.Step(0.05);
  }
  auto& journal = *database->gameState;
  if (!journal.ProfileData() || journal.ProfileData()->empty()) {
    std::fprintf(stderr, "journal_save_loop: the journal has no profile\n");
    return 1;
  }
  const auto profile = journal.ProfileData()->front();
  for (long generation = 1;; ++generation) {
    // The name carries the generation, so a reader can tell which save it sees.
    journal.UpdateProfileData("gen-" + std::to_string(generation), profile->ProfileImageID(),
                              profile->ProfileID(), true);
    // The save runs on the writer thread; a generation counts once it is on the disk.
    if (!database->WaitForSaves() || database->HasUnsavedChanges()) return 1;
    std::printf("%ld\n", generation);
    std::fflush(stdout);
  }
}
