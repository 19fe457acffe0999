#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace Game::Common {

class GameEventListener;

// An event asset: listeners register while they are enabled; raising it runs their responses,
// the last registered first.
class GameEvent {
 public:
  void Raise();
  void RegisterListener(GameEventListener* _listener);
  void UnregisterListener(GameEventListener* _listener);
  std::size_t ListenerCount() const { return listeners_.size(); }

 private:
  std::vector<engine::Ref<GameEventListener>> listeners_;
};

// Binds an event to a response set up with the scene.
class GameEventListener : public engine::Component {
 public:
  std::shared_ptr<GameEvent> gameEvent;
  std::function<void()> response;

  void OnEventRaised();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Game::Common
