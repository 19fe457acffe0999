#include "storage/manager/database_helper.h"

// The cloud half of the data manager. Until the cloud session exists nobody is signed in, so the
// local save is the whole commit.

namespace Game::DAL {

bool DatabaseHelper::FirebaseUserLoggedIn() const {
  return false;
}

void DatabaseHelper::UploadGameState(std::function<void()> /*_onSuccess*/) {}

}  // namespace Game::DAL
