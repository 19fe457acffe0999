#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "platform/ui/event.h"
#include "uiframe/layers/ui_layer.h"
#include "uiframe/layers/window_history_entry.h"

namespace Lumo::UI {

class WindowParaLayer;

// Shows one current window at a time. Shown windows form a history, so closing the current one
// brings back the one below; windows that ask to wait form a queue, which comes before the
// history. Popups live on the para layer over a darkened background. While any window's
// transition runs, the layer asks for input to be blocked.
class WindowUILayer : public AUILayer<IWindowController> {
 public:
  WindowParaLayer* priorityParaLayer() const;
  void SetPriorityParaLayer(WindowParaLayer* layer);

  IWindowController* CurrentWindow() const;
  bool IsScreenTransitionInProgress() const { return !screensTransitioning.empty(); }
  // Newest first.
  std::vector<WindowHistoryEntry> WindowHistory() const;
  // First to be shown first.
  std::vector<WindowHistoryEntry> WindowQueue() const;

  engine::ui::Event<> RequestScreenBlock;
  engine::ui::Event<> RequestScreenUnblock;

  void Initialize() override;
  void ShowScreen(IWindowController* screen) override;
  void ShowScreen(IWindowController* screen,
                  std::shared_ptr<IScreenProperties> properties) override;
  void HideScreen(IWindowController* screen) override;
  void HideAll(bool shouldAnimateWhenHiding) override;
  void ReparentScreen(IUIScreenController* controller,
                      engine::GameObject* screenTransform) override;

  void EnqueueWindow(IWindowController* screen, std::shared_ptr<IScreenProperties> properties);
  bool ShouldEnqueue(IWindowController* controller,
                     const std::shared_ptr<IWindowProperties>& windowProperties) const;
  void ShowPreviousInHistory();
  void ShowNextInQueue();

 protected:
  void ProcessScreenRegister(ScreenId id, IWindowController* controller) override;
  void ProcessScreenUnregister(ScreenId id, IWindowController* controller) override;

 private:
  struct Subscription {
    IWindowController* screen;
    int in, out, close;
  };

  void DoShow(const WindowHistoryEntry& entry);
  void DoShow(IWindowController* screen, std::shared_ptr<IWindowProperties> properties);
  void OnInAnimationFinished(IUIScreenController* screen);
  void OnOutAnimationFinished(IUIScreenController* screen);
  void OnCloseRequestedByWindow(IUIScreenController* screen);
  void AddTransition(IUIScreenController* screen);
  void RemoveTransition(IUIScreenController* screen);
  void SetCurrent(IWindowController* screen);

  engine::Ref<WindowParaLayer> priorityParaLayer_;
  IWindowController* currentWindow = nullptr;
  engine::Ref<engine::Component> currentAlive;
  std::deque<WindowHistoryEntry> windowQueue;
  std::vector<WindowHistoryEntry> windowHistory;  // top at the back
  std::vector<IUIScreenController*> screensTransitioning;
  std::vector<Subscription> subscriptions;
};

}  // namespace Lumo::UI
