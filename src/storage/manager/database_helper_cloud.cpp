#include "storage/manager/database_helper.h"

#include "common/game_logger.h"

// The cloud half of the data manager. Until the cloud session exists nobody is signed in, so the
// local save is the whole commit.

namespace Game::DAL {

bool DatabaseHelper::FirebaseUserLoggedIn() const {
  return false;
}

std::string DatabaseHelper::FirebaseEmail() const {
  return "";
}

void DatabaseHelper::LogInViaFirebase() {
  Lumo::Common::GameLogger::LogWarning(this, "LogInViaFirebase: no cloud account in this build");
}

void DatabaseHelper::LogOutViaFirebase() {
  Lumo::Common::GameLogger::LogWarning(this, "LogOutViaFirebase: no cloud account in this build");
}

void DatabaseHelper::UploadGameState(std::function<void()> /*_onSuccess*/) {}

}  // namespace Game::DAL
