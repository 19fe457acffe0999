/*
 * Runs the open, wait and close cycle of windows. A show request either goes into the queue or
 * reaches DoShow, which pushes the window on the history and makes it current. A hide pops the
 * history at once, but the following window comes only when the out-transition has finished. The
 * transition listeners set up at registration keep the list of moving screens, and with it the
 * block and unblock events, up to date.
 */
#include "uiframe/layers/window_ui_layer.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "uiframe/layers/window_para_layer.h"

namespace Lumo::UI {

WindowParaLayer* WindowUILayer::priorityParaLayer() const {
  return priorityParaLayer_.get();
}
void WindowUILayer::SetPriorityParaLayer(WindowParaLayer* _layer) {
  priorityParaLayer_ = _layer;
}

IWindowController* WindowUILayer::CurrentWindow() const {
  return currentWindow_.get();
}

void WindowUILayer::SetCurrent(IWindowController* _screen) {
  currentWindow_ = _screen;
}

std::vector<WindowHistoryEntry> WindowUILayer::WindowHistory() const {
  // Reverse iterators turn the stack around in the copy: a stack of A, B, C with C on top comes
  // out as C, B, A.
  return {windowHistory_.rbegin(), windowHistory_.rend()};
}

std::vector<WindowHistoryEntry> WindowUILayer::WindowQueue() const {
  return {windowQueue_.begin(), windowQueue_.end()};
}

void WindowUILayer::Initialize() {
  AUILayer::Initialize();
  windowQueue_.clear();
  windowHistory_.clear();
  screensTransitioning_.clear();
  SetCurrent(nullptr);
}

void WindowUILayer::ProcessScreenRegister(ScreenId _id, IWindowController* _controller) {
  // The base sets the screen id and starts watching for the screen's destruction; the
  // subscriptions here are stored under the same id, so unregistering can drop them by it.
  AUILayer::ProcessScreenRegister(_id, _controller);
  Subscription s{_id, {}, {}, {}};
  s.in = _controller->InTransitionFinished().AddListener(
      [this](IUIScreenController* _screen) { OnInAnimationFinished(_screen); });
  s.out = _controller->OutTransitionFinished().AddListener(
      [this](IUIScreenController* _screen) { OnOutAnimationFinished(_screen); });
  s.close = _controller->CloseRequest().AddListener(
      [this](IUIScreenController* _screen) { OnCloseRequestedByWindow(_screen); });
  subscriptions_.push_back(std::move(s));
}

void WindowUILayer::ProcessScreenUnregister(ScreenId _id, IWindowController* _controller) {
  AUILayer::ProcessScreenUnregister(_id, _controller);
  std::erase_if(subscriptions_, [_id](const Subscription& _s) { return _s.id == _id; });
  // A window that goes away must not be shown again from the history or the queue, nor hold
  // the input block it can no longer end.
  auto refersTo = [_controller](const WindowHistoryEntry& _e) {
    // Entries that already read null go as well, since the references to a destroyed window may be
    // empty by the time this runs.
    return _e.Screen() == _controller || !_e.Screen();
  };
  std::erase_if(windowHistory_, refersTo);
  std::erase_if(windowQueue_, refersTo);
  if (currentWindow_ == _controller) SetCurrent(nullptr);
  // RemoveTransition raises the unblock event whenever the list is empty, even for a screen that
  // was not in it, so it is called only for a window that really was moving.
  if (std::find(screensTransitioning_.begin(), screensTransitioning_.end(), _controller) !=
      screensTransitioning_.end())
    RemoveTransition(_controller);
}

void WindowUILayer::ShowScreen(IWindowController* _screen) {
  ShowScreen(_screen, nullptr);
}

void WindowUILayer::ShowScreen(IWindowController* _screen,
                               std::shared_ptr<IScreenProperties> _properties) {
  if (!_screen) return;
  // Properties that are null or of another kind become null here, and the window is then shown
  // without any.
  auto windowProperties = std::dynamic_pointer_cast<IWindowProperties>(_properties);
  if (windowProperties && !_screen->AcceptsProperties(windowProperties.get())) {
    // The window reports the wrong type itself; nothing is hidden, queued or blocked for it.
    _screen->Show(windowProperties);
    return;
  }
  if (ShouldEnqueue(_screen, windowProperties)) {
    EnqueueWindow(_screen, windowProperties);
    return;
  }
  DoShow(_screen, windowProperties);
}

bool WindowUILayer::ShouldEnqueue(
    IWindowController* _controller,
    const std::shared_ptr<IWindowProperties>& _windowProperties) const {
  // With nothing open and nothing waiting there is nothing to wait for, so even a window with
  // Enqueue priority shows at once.
  if (!CurrentWindow() && windowQueue_.empty()) return false;
  // The priority in the properties counts only if they suppress the window's own settings. With A
  // open, a window B whose own priority is Enqueue waits, unless such properties give another
  // priority; then B opens over A.
  if (_windowProperties && _windowProperties->SuppressPrefabProperties())
    return _windowProperties->WindowQueuePriority() == WindowPriority::Enqueue;
  return _controller->GetWindowPriority() == WindowPriority::Enqueue;
}

void WindowUILayer::EnqueueWindow(IWindowController* _screen,
                                  std::shared_ptr<IScreenProperties> _properties) {
  windowQueue_.emplace_back(_screen, std::dynamic_pointer_cast<IWindowProperties>(_properties));
}

void WindowUILayer::ShowPreviousInHistory() {
  if (windowHistory_.empty()) return;
  // Copied and popped first, because DoShow pushes the window again. With A below B, closing B
  // leaves A alone in the history; this takes A out and DoShow puts it back, so A is there once,
  // not twice.
  WindowHistoryEntry entry = windowHistory_.back();
  windowHistory_.pop_back();
  DoShow(entry);
}

void WindowUILayer::ShowNextInQueue() {
  if (windowQueue_.empty()) return;
  WindowHistoryEntry entry = windowQueue_.front();
  windowQueue_.pop_front();
  DoShow(entry);
}

void WindowUILayer::DoShow(const WindowHistoryEntry& _entry) {
  if (IWindowController* screen = _entry.Screen()) DoShow(screen, _entry.Properties());
}

void WindowUILayer::DoShow(IWindowController* _screen,
                           std::shared_ptr<IWindowProperties> _properties) {
  IWindowController* current = CurrentWindow();
  // A window shown again while current is not hidden first; it only gets a second history entry
  // and the new properties. Otherwise the current window is hidden only if it asks for that and
  // the new one is no popup, so a popup leaves the window behind it visible.
  if (current == _screen) {
    engine::Debug::LogWarning(
        "[WindowUILayer] The requested WindowId (" + Lumo::UI::ToString(_screen->GetScreenId()) +
        ") is already open! This will add a duplicate to the history and might cause "
        "inconsistent behaviour. It is recommended that if you need to open the samescreen "
        "multiple times (eg: when implementing a warning message pop-up), it closes itself upon "
        "the player inputthat triggers the continuation of the flow.");
  } else if (current && current->HideOnForegroundLost() && !_screen->IsPopup()) {
    current->Hide(true);  // it stays in the history
  }
  windowHistory_.emplace_back(_screen, std::move(_properties));
  // Listed before Show, so that a transition ending within Show still finds its entry to remove.
  // Added afterwards, the entry would stay and input would remain blocked.
  AddTransition(_screen);
  if (_screen->IsPopup() && priorityParaLayer_) priorityParaLayer_->DarkenBG();
  // A copy, because code run by Show may change the history and so invalidate a reference into the
  // vector.
  const WindowHistoryEntry shown = windowHistory_.back();
  shown.Show();
  SetCurrent(_screen);
}

void WindowUILayer::HideScreen(IWindowController* _screen) {
  if (!_screen) return;
  IWindowController* current = CurrentWindow();
  if (_screen != current) {
    engine::Debug::LogError(
        "[WindowUILayer] Hide requested on WindowId " + Lumo::UI::ToString(_screen->GetScreenId()) +
        " but that's not the currently open one (" +
        (current ? Lumo::UI::ToString(current->GetScreenId()) : "current is null") +
        ")! Ignoring request.");
    return;
  }
  // The current window is the one DoShow pushed last, so its entry is on top.
  if (!windowHistory_.empty()) windowHistory_.pop_back();

  // Once the window is gone, the first waiting window comes, else the one below in the history.
  std::erase_if(hideListeners_, [](const engine::Connection& _c) { return !_c.connected(); });
  // The list node is made before the listener so that the handler can capture its own position.
  // List iterators stay valid while other hides add or erase their nodes, which a vector could not
  // promise.
  const auto once = hideListeners_.emplace(hideListeners_.end());
  *once = _screen->OutTransitionFinished().AddListener([this, once](IUIScreenController*) {
    hideListeners_.erase(once);
    // Cleared before the next DoShow, which would otherwise take the closed window for the one
    // still open and warn if the same window is due again.
    SetCurrent(nullptr);
    // With A in the history and C waiting, closing B shows C and leaves A below it; closing C then
    // brings A back.
    if (!windowQueue_.empty())
      ShowNextInQueue();
    else if (!windowHistory_.empty())
      ShowPreviousInHistory();
  });
  AddTransition(_screen);
  _screen->Hide(true);
}

void WindowUILayer::HideAll(bool _shouldAnimateWhenHiding) {
  // The base calls Hide on the screens directly and not HideScreen, so no listener is added that
  // would bring up a following window.
  AUILayer::HideAll(_shouldAnimateWhenHiding);
  SetCurrent(nullptr);
  // Popups still fading out may be active at this point; OnOutAnimationFinished checks the
  // darkening again as each one ends.
  if (priorityParaLayer_) priorityParaLayer_->RefreshDarken();
  windowHistory_.clear();
}

void WindowUILayer::ReparentScreen(IUIScreenController* _controller,
                                   engine::GameObject* _screenTransform) {
  if (auto* window = dynamic_cast<IWindowController*>(_controller)) {
    if (window->IsPopup()) {
      if (priorityParaLayer_) priorityParaLayer_->AddScreen(_screenTransform);
      return;
    }
    AUILayer::ReparentScreen(_controller, _screenTransform);
    return;
  }
  engine::Debug::LogError("[WindowUILayer] Screen " +
                          (_screenTransform ? _screenTransform->name() : std::string("null")) +
                          " is not a Window!");
  AUILayer::ReparentScreen(_controller, _screenTransform);
}

void WindowUILayer::OnInAnimationFinished(IUIScreenController* _screen) {
  RemoveTransition(_screen);
}

void WindowUILayer::OnOutAnimationFinished(IUIScreenController* _screen) {
  RemoveTransition(_screen);
  auto* window = dynamic_cast<IWindowController*>(_screen);
  if (window && window->IsPopup() && priorityParaLayer_) priorityParaLayer_->RefreshDarken();
}

void WindowUILayer::OnCloseRequestedByWindow(IUIScreenController* _screen) {
  // A sender that is not a window becomes null and is ignored; a window that is not the current
  // one is logged and stays open.
  HideScreen(dynamic_cast<IWindowController*>(_screen));
}

void WindowUILayer::AddTransition(IUIScreenController* _screen) {
  if (std::find(screensTransitioning_.begin(), screensTransitioning_.end(), _screen) ==
      screensTransitioning_.end())
    screensTransitioning_.push_back(_screen);
  // Raised on each call, even for a screen already listed, while the unblock comes once the list
  // is empty. Two overlapping transitions give two blocks and one unblock, so a listener must not
  // count them against each other.
  RequestScreenBlock.Invoke();
}

void WindowUILayer::RemoveTransition(IUIScreenController* _screen) {
  std::erase(screensTransitioning_, _screen);
  if (screensTransitioning_.empty()) RequestScreenUnblock.Invoke();
}

}  // namespace Lumo::UI
