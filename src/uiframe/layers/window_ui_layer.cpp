#include "uiframe/layers/window_ui_layer.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "uiframe/layers/window_para_layer.h"

namespace Lumo::UI {

WindowParaLayer* WindowUILayer::priorityParaLayer() const {
  return priorityParaLayer_.get();
}
void WindowUILayer::SetPriorityParaLayer(WindowParaLayer* layer) {
  priorityParaLayer_ = layer;
}

IWindowController* WindowUILayer::CurrentWindow() const {
  return currentAlive ? currentWindow : nullptr;
}

void WindowUILayer::SetCurrent(IWindowController* screen) {
  currentWindow = screen;
  currentAlive = screen ? &screen->ScreenComponent() : nullptr;
}

std::vector<WindowHistoryEntry> WindowUILayer::WindowHistory() const {
  return {windowHistory.rbegin(), windowHistory.rend()};
}

std::vector<WindowHistoryEntry> WindowUILayer::WindowQueue() const {
  return {windowQueue.begin(), windowQueue.end()};
}

void WindowUILayer::Initialize() {
  AUILayer::Initialize();
  windowQueue.clear();
  windowHistory.clear();
  screensTransitioning.clear();
  SetCurrent(nullptr);
}

void WindowUILayer::ProcessScreenRegister(ScreenId id, IWindowController* controller) {
  AUILayer::ProcessScreenRegister(id, controller);
  auto guard = [self = engine::Ref<engine::Component>(this), this](auto method) {
    return [self, this, method](IUIScreenController* screen) {
      if (self) (this->*method)(screen);
    };
  };
  Subscription s{controller, 0, 0, 0};
  s.in =
      controller->InTransitionFinished().AddListener(guard(&WindowUILayer::OnInAnimationFinished));
  s.out = controller->OutTransitionFinished().AddListener(
      guard(&WindowUILayer::OnOutAnimationFinished));
  s.close = controller->CloseRequest().AddListener(guard(&WindowUILayer::OnCloseRequestedByWindow));
  subscriptions.push_back(s);
}

void WindowUILayer::ProcessScreenUnregister(ScreenId id, IWindowController* controller) {
  AUILayer::ProcessScreenUnregister(id, controller);
  auto it = std::find_if(subscriptions.begin(), subscriptions.end(),
                         [controller](const Subscription& s) { return s.screen == controller; });
  if (it != subscriptions.end()) {
    controller->InTransitionFinished().RemoveListener(it->in);
    controller->OutTransitionFinished().RemoveListener(it->out);
    controller->CloseRequest().RemoveListener(it->close);
    subscriptions.erase(it);
  }
  // A window that goes away must not be shown again from the history or the queue, nor hold
  // the input block it can no longer end.
  auto refersTo = [controller](const WindowHistoryEntry& e) {
    return e.Screen() == controller || !e.Screen();
  };
  std::erase_if(windowHistory, refersTo);
  std::erase_if(windowQueue, refersTo);
  if (currentWindow == controller) SetCurrent(nullptr);
  if (std::find(screensTransitioning.begin(), screensTransitioning.end(), controller) !=
      screensTransitioning.end())
    RemoveTransition(controller);
}

void WindowUILayer::ShowScreen(IWindowController* screen) {
  ShowScreen(screen, nullptr);
}

void WindowUILayer::ShowScreen(IWindowController* screen,
                               std::shared_ptr<IScreenProperties> properties) {
  if (!screen) return;
  auto windowProperties = std::dynamic_pointer_cast<IWindowProperties>(properties);
  if (windowProperties && !screen->AcceptsProperties(windowProperties.get())) {
    // The window reports the wrong type itself; nothing is hidden, queued or blocked for it.
    screen->Show(windowProperties);
    return;
  }
  if (ShouldEnqueue(screen, windowProperties)) {
    EnqueueWindow(screen, windowProperties);
    return;
  }
  DoShow(screen, windowProperties);
}

bool WindowUILayer::ShouldEnqueue(
    IWindowController* controller,
    const std::shared_ptr<IWindowProperties>& windowProperties) const {
  if (!CurrentWindow() && windowQueue.empty()) return false;
  if (windowProperties && windowProperties->SuppressPrefabProperties())
    return windowProperties->WindowQueuePriority() == WindowPriority::Enqueue;
  return controller->GetWindowPriority() == WindowPriority::Enqueue;
}

void WindowUILayer::EnqueueWindow(IWindowController* screen,
                                  std::shared_ptr<IScreenProperties> properties) {
  windowQueue.emplace_back(screen, std::dynamic_pointer_cast<IWindowProperties>(properties));
}

void WindowUILayer::ShowPreviousInHistory() {
  if (windowHistory.empty()) return;
  WindowHistoryEntry entry = windowHistory.back();
  windowHistory.pop_back();
  DoShow(entry);
}

void WindowUILayer::ShowNextInQueue() {
  if (windowQueue.empty()) return;
  WindowHistoryEntry entry = windowQueue.front();
  windowQueue.pop_front();
  DoShow(entry);
}

void WindowUILayer::DoShow(const WindowHistoryEntry& entry) {
  if (IWindowController* screen = entry.Screen()) DoShow(screen, entry.Properties());
}

void WindowUILayer::DoShow(IWindowController* screen,
                           std::shared_ptr<IWindowProperties> properties) {
  IWindowController* current = CurrentWindow();
  if (current == screen) {
    engine::Debug::LogWarning(
        "[WindowUILayer] The requested WindowId (" + Lumo::UI::ToString(screen->GetScreenId()) +
        ") is already open! This will add a duplicate to the history and might cause "
        "inconsistent behaviour. It is recommended that if you need to open the samescreen "
        "multiple times (eg: when implementing a warning message pop-up), it closes itself upon "
        "the player inputthat triggers the continuation of the flow.");
  } else if (current && current->HideOnForegroundLost() && !screen->IsPopup()) {
    current->Hide(true);  // it stays in the history
  }
  windowHistory.emplace_back(screen, std::move(properties));
  AddTransition(screen);
  if (screen->IsPopup() && priorityParaLayer_) priorityParaLayer_->DarkenBG();
  const WindowHistoryEntry shown = windowHistory.back();
  shown.Show();
  SetCurrent(screen);
}

void WindowUILayer::HideScreen(IWindowController* screen) {
  if (!screen) return;
  IWindowController* current = CurrentWindow();
  if (screen != current) {
    engine::Debug::LogError(
        "[WindowUILayer] Hide requested on WindowId " + Lumo::UI::ToString(screen->GetScreenId()) +
        " but that's not the currently open one (" +
        (current ? Lumo::UI::ToString(current->GetScreenId()) : "current is null") +
        ")! Ignoring request.");
    return;
  }
  if (!windowHistory.empty()) windowHistory.pop_back();

  // Once the window is gone, the first waiting window comes, else the one below in the history.
  auto listener = std::make_shared<int>(0);
  *listener = screen->OutTransitionFinished().AddListener(
      [self = engine::Ref<engine::Component>(this), this, listener](IUIScreenController* hidden) {
        hidden->OutTransitionFinished().RemoveListener(*listener);
        if (!self) return;
        SetCurrent(nullptr);
        if (!windowQueue.empty())
          ShowNextInQueue();
        else if (!windowHistory.empty())
          ShowPreviousInHistory();
      });
  AddTransition(screen);
  screen->Hide(true);
}

void WindowUILayer::HideAll(bool shouldAnimateWhenHiding) {
  AUILayer::HideAll(shouldAnimateWhenHiding);
  SetCurrent(nullptr);
  if (priorityParaLayer_) priorityParaLayer_->RefreshDarken();
  windowHistory.clear();
}

void WindowUILayer::ReparentScreen(IUIScreenController* controller,
                                   engine::GameObject* screenTransform) {
  if (auto* window = dynamic_cast<IWindowController*>(controller)) {
    if (window->IsPopup()) {
      if (priorityParaLayer_) priorityParaLayer_->AddScreen(screenTransform);
      return;
    }
    AUILayer::ReparentScreen(controller, screenTransform);
    return;
  }
  engine::Debug::LogError("[WindowUILayer] Screen " +
                          (screenTransform ? screenTransform->name() : std::string("null")) +
                          " is not a Window!");
  AUILayer::ReparentScreen(controller, screenTransform);
}

void WindowUILayer::OnInAnimationFinished(IUIScreenController* screen) {
  RemoveTransition(screen);
}

void WindowUILayer::OnOutAnimationFinished(IUIScreenController* screen) {
  RemoveTransition(screen);
  auto* window = dynamic_cast<IWindowController*>(screen);
  if (window && window->IsPopup() && priorityParaLayer_) priorityParaLayer_->RefreshDarken();
}

void WindowUILayer::OnCloseRequestedByWindow(IUIScreenController* screen) {
  HideScreen(dynamic_cast<IWindowController*>(screen));
}

void WindowUILayer::AddTransition(IUIScreenController* screen) {
  if (std::find(screensTransitioning.begin(), screensTransitioning.end(), screen) ==
      screensTransitioning.end())
    screensTransitioning.push_back(screen);
  RequestScreenBlock.Invoke();
}

void WindowUILayer::RemoveTransition(IUIScreenController* screen) {
  std::erase(screensTransitioning, screen);
  if (screensTransitioning.empty()) RequestScreenUnblock.Invoke();
}

}  // namespace Lumo::UI
