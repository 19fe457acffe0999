#pragma once

namespace Game::UI {

// A window with something to settle before it goes (a form with unsaved changes) takes the way
// back itself: Escape and its own back buttons call GoBack instead of closing it.
class IBackGuard {
 public:
  virtual ~IBackGuard() = default;
  virtual void GoBack() = 0;
};

}  // namespace Game::UI
