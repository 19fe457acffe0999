#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/connection.h"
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
  void SetPanelLayer(PanelUILayer* _layer);
  WindowUILayer* windowLayer() const;
  void SetWindowLayer(WindowUILayer* _layer);

  // The current window's id, NO_SCREEN (-1) when there is none.
  ScreenId CurrentWindow() const;
  // Newest first; empty without a window layer.
  std::vector<WindowHistoryEntry> WindowHistory() const;
  // First to be shown first; empty without a window layer.
  std::vector<WindowHistoryEntry> WindowQueue() const;
  engine::ui::Canvas* MainCanvas();
  engine::ui::GraphicRaycaster* graphicRaycaster() const;

  virtual void Initialize();

  void OpenWindow(ScreenId _id);
  void OpenWindow(ScreenId _id, std::shared_ptr<IWindowProperties> _properties);
  void CloseWindow(ScreenId _id);
  void CloseCurrentWindow();
  void ShowPanel(ScreenId _id);
  void ShowPanel(ScreenId _id, std::shared_ptr<IPanelProperties> _properties);
  void HidePanel(ScreenId _id);
  void ShowScreen(ScreenId _id);

  void RegisterScreen(ScreenId _id, IUIScreenController* _controller,
                      engine::GameObject* _screenTransform);
  void RegisterWindow(ScreenId _id, IWindowController* _controller);
  void UnregisterWindow(ScreenId _id, IWindowController* _controller);
  void RegisterPanel(ScreenId _id, IPanelController* _controller);
  void UnregisterPanel(ScreenId _id, IPanelController* _controller);

  bool IsPanelOpen(ScreenId _id) const;
  bool IsScreenRegistered(ScreenId _id) const;
  bool IsScreenRegistered(ScreenId _id, ScreenKind& _kind) const;

  void HideAll(bool _animate = true);
  void CloseAllWindows(bool _animate = true);
  void HideAllPanels(bool _animate = true);

 protected:
  void Awake() override;

 private:
  void LoadSettings();
  void OnRequestScreenBlock();
  void OnRequestScreenUnblock();

  engine::Ref<PanelUILayer> panelLayer_;
  engine::Ref<WindowUILayer> windowLayer_;
  engine::Ref<engine::ui::Canvas> mainCanvas_;
  engine::Ref<engine::ui::GraphicRaycaster> graphicRaycaster_;
  engine::Connection blockListener_;
  engine::Connection unblockListener_;
};

}  // namespace Lumo::UI
