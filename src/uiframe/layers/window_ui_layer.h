#pragma once

#include <deque>
#include <list>
#include <memory>
#include <vector>

#include "platform/core/connection.h"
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
  void SetPriorityParaLayer(WindowParaLayer* _layer);

  IWindowController* CurrentWindow() const;
  bool IsScreenTransitionInProgress() const { return !screensTransitioning_.empty(); }
  // Newest first.
  std::vector<WindowHistoryEntry> WindowHistory() const;
  // First to be shown first.
  std::vector<WindowHistoryEntry> WindowQueue() const;

  engine::ui::Event<> RequestScreenBlock;
  engine::ui::Event<> RequestScreenUnblock;

  void Initialize() override;
  void ShowScreen(IWindowController* _screen) override;
  void ShowScreen(IWindowController* _screen,
                  std::shared_ptr<IScreenProperties> _properties) override;
  void HideScreen(IWindowController* _screen) override;
  void HideAll(bool _shouldAnimateWhenHiding) override;
  void ReparentScreen(IUIScreenController* _controller,
                      engine::GameObject* _screenTransform) override;

  void EnqueueWindow(IWindowController* _screen, std::shared_ptr<IScreenProperties> _properties);
  bool ShouldEnqueue(IWindowController* _controller,
                     const std::shared_ptr<IWindowProperties>& _windowProperties) const;
  void ShowPreviousInHistory();
  void ShowNextInQueue();

 protected:
  void ProcessScreenRegister(ScreenId _id, IWindowController* _controller) override;
  void ProcessScreenUnregister(ScreenId _id, IWindowController* _controller) override;

 private:
  struct Subscription {
    ScreenId id;
    engine::Connection in, out, close;
  };

  void DoShow(const WindowHistoryEntry& _entry);
  void DoShow(IWindowController* _screen, std::shared_ptr<IWindowProperties> _properties);
  void OnInAnimationFinished(IUIScreenController* _screen);
  void OnOutAnimationFinished(IUIScreenController* _screen);
  void OnCloseRequestedByWindow(IUIScreenController* _screen);
  void AddTransition(IUIScreenController* _screen);
  void RemoveTransition(IUIScreenController* _screen);
  void SetCurrent(IWindowController* _screen);

  engine::Ref<WindowParaLayer> priorityParaLayer_;
  engine::Ref<IWindowController> currentWindow_;
  std::deque<WindowHistoryEntry> windowQueue_;
  std::vector<WindowHistoryEntry> windowHistory_;  // top at the back
  // Only compared, never followed: a screen leaves the list before it is gone.
  std::vector<IUIScreenController*> screensTransitioning_;
  std::vector<Subscription> subscriptions_;
  // One for each hide whose out-transition has not finished; each handler erases its own.
  std::list<engine::Connection> hideListeners_;
};

}  // namespace Lumo::UI
