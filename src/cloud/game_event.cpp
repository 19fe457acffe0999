/*
 * Passes a raised event on to listeners that register when enabled and unregister when disabled.
 * The list holds Refs, so a listener that is gone reads as null; such entries are dropped at the
 * next unregistration. A listener's gameEvent must be set before OnEnable, or it is not
 * registered.
 */
#include "cloud/game_event.h"

#include <algorithm>

namespace Game::Common {

void GameEvent::Raise() {
  // A response may (un)register listeners: run over a copy, skipping the ones gone meanwhile.
  const auto listeners = listeners_;
  for (auto it = listeners.rbegin(); it != listeners.rend(); ++it)
    if (GameEventListener* listener = it->get()) listener->OnEventRaised();
}

void GameEvent::RegisterListener(GameEventListener* _listener) {
  if (!_listener) return;
  // Registering twice keeps one entry, so a raise runs the response once.
  if (std::none_of(listeners_.begin(), listeners_.end(),
                   [_listener](const auto& _entry) { return _entry.get() == _listener; }))
    listeners_.emplace_back(_listener);
}

void GameEvent::UnregisterListener(GameEventListener* _listener) {
  std::erase_if(listeners_, [_listener](const auto& _entry) {
    return !_entry.get() || _entry.get() == _listener;
  });
}

void GameEventListener::OnEventRaised() {
  if (response) response();
}

void GameEventListener::OnEnable() {
  if (gameEvent) gameEvent->RegisterListener(this);
}

void GameEventListener::OnDisable() {
  if (gameEvent) gameEvent->UnregisterListener(this);
}

}  // namespace Game::Common
