#pragma once

#include <functional>
#include <memory>

namespace Game::Model::Metadata {
class Gamestate;
}

namespace Game::Firebase {

// What the cloud session needs of the journal's owner (the data manager, set in the scene): the
// journal, and the save and upload that ends a sign-out.
class GameStateOwner {
 public:
  virtual ~GameStateOwner() = default;
  virtual bool HasGameState() const = 0;
  virtual std::shared_ptr<Game::Model::Metadata::Gamestate> GameState() const = 0;
  // Saves the journal and, while signed in, uploads it; _onSuccess only after the upload.
  virtual void UpdateGameStateOfUser(std::function<void()> _onSuccess) = 0;
  // The user signed out: nothing more goes up for them. What the cloud has not confirmed stays on
  // this device for the account's next sign-in (and the user hears of it).
  virtual void CloudSignedOut() = 0;
};

}  // namespace Game::Firebase
