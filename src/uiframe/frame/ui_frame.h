#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "uiframe/controllers/screen_controller.h"
#include "uiframe/frame/ui_settings.h"
#include "uiframe/layers/window_history_entry.h"

namespace engine::ui {
class Canvas;
class GraphicRaycaster;
}  // namespace engine::ui

namespace Lumo::UI {

class PanelUILayer;
class WindowUILayer;

enum class ScreenKind { None, Window, Panel };

// The one way screens are created, registered, shown and hidden. It sits on the root canvas
// object; its two layers are found among its descendants. Set the fields before the object
// becomes active: with initializeOnAwake the frame initialises and creates the screens then.
class UIFrame : public engine::Component {
 public:
  std::optional<UISettings> settings;
  bool initializeOnAwake = true;

  PanelUILayer* panelLayer() const;
  void SetPanelLayer(PanelUILayer* layer);
  WindowUILayer* windowLayer() const;
  void SetWindowLayer(WindowUILayer* layer);

  // The current window's id, NO_SCREEN (-1) when there is none.
  ScreenId CurrentWindow() const;
  // Newest first; empty without a window layer.
  std::vector<WindowHistoryEntry> WindowHistory() const;
  // First to be shown first; empty without a window layer.
  std::vector<WindowHistoryEntry> WindowQueue() const;
  engine::ui::Canvas* MainCanvas();
  engine::ui::GraphicRaycaster* graphicRaycaster() const;

  virtual void Initialize();

  void OpenWindow(ScreenId id);
  void OpenWindow(ScreenId id, std::shared_ptr<IWindowProperties> properties);
  void CloseWindow(ScreenId id);
  void CloseCurrentWindow();
  void ShowPanel(ScreenId id);
  void ShowPanel(ScreenId id, std::shared_ptr<IPanelProperties> properties);
  void HidePanel(ScreenId id);
  void ShowScreen(ScreenId id);

  void RegisterScreen(ScreenId id, IUIScreenController* controller,
                      engine::GameObject* screenTransform);
  void RegisterWindow(ScreenId id, IWindowController* controller);
  void UnregisterWindow(ScreenId id, IWindowController* controller);
  void RegisterPanel(ScreenId id, IPanelController* controller);
  void UnregisterPanel(ScreenId id, IPanelController* controller);

  bool IsPanelOpen(ScreenId id) const;
  bool IsScreenRegistered(ScreenId id) const;
  bool IsScreenRegistered(ScreenId id, ScreenKind& kind) const;

  void HideAll(bool animate = true);
  void CloseAllWindows(bool animate = true);
  void HideAllPanels(bool animate = true);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void LoadSettings();
  void OnRequestScreenBlock();
  void OnRequestScreenUnblock();

  engine::Ref<PanelUILayer> panelLayer_;
  engine::Ref<WindowUILayer> windowLayer_;
  engine::Ref<engine::ui::Canvas> mainCanvas_;
  engine::Ref<engine::ui::GraphicRaycaster> graphicRaycaster_;
  int blockListener_ = 0;
  int unblockListener_ = 0;
};

}  // namespace Lumo::UI
