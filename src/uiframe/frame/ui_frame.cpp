/*
 * Turns the settings list into live screens and passes every later request on to the window layer
 * or the panel layer. On waking, the frame first finds its layers and raycaster, then builds,
 * registers and places each listed screen, and finally opens the first one. The order matters,
 * because registering does nothing while the layer concerned is missing. Requests made without the
 * needed layer are likewise ignored. The window layer can also call back, to have pointer input
 * switched off and on.
 */
#include "uiframe/frame/ui_frame.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "uiframe/layers/panel_ui_layer.h"
#include "uiframe/layers/window_ui_layer.h"
#include "uiframe/messages/message_templates.h"

namespace Lumo::UI {

PanelUILayer* UIFrame::panelLayer() const {
  return panelLayer_.get();
}
// A layer set before Initialize is kept and the search for it is skipped. Its own Initialize is
// then not called by the frame, so that is left to the caller.
void UIFrame::SetPanelLayer(PanelUILayer* _layer) {
  panelLayer_ = _layer;
}
WindowUILayer* UIFrame::windowLayer() const {
  return windowLayer_.get();
}
void UIFrame::SetWindowLayer(WindowUILayer* _layer) {
  windowLayer_ = _layer;
}
engine::ui::GraphicRaycaster* UIFrame::graphicRaycaster() const {
  return graphicRaycaster_.get();
}

ScreenId UIFrame::CurrentWindow() const {
  if (!windowLayer_) return NO_SCREEN;
  IWindowController* current = windowLayer_->CurrentWindow();
  return current ? current->GetScreenId() : NO_SCREEN;
}

std::vector<WindowHistoryEntry> UIFrame::WindowHistory() const {
  return windowLayer_ ? windowLayer_->WindowHistory() : std::vector<WindowHistoryEntry>{};
}

std::vector<WindowHistoryEntry> UIFrame::WindowQueue() const {
  return windowLayer_ ? windowLayer_->WindowQueue() : std::vector<WindowHistoryEntry>{};
}

// Looked up on first use and then remembered; while no canvas is found, each call searches again.
engine::ui::Canvas* UIFrame::MainCanvas() {
  if (!mainCanvas_) mainCanvas_ = GetComponent<engine::ui::Canvas>();
  return mainCanvas_.get();
}

// With initializeOnAwake off, nothing happens here: Initialize can be called later, but the
// screens of the settings list are created only through this method.
void UIFrame::Awake() {
  if (!initializeOnAwake) return;
  Initialize();
  LoadSettings();
}

// Can be called again: a layer that is already held is skipped, so it is neither initialised twice
// nor given a second pair of listeners. A missing layer is reported and the rest of the frame
// still works.
void UIFrame::Initialize() {
  if (!panelLayer_) {
    panelLayer_ = gameObject()->GetComponentInChildren<PanelUILayer>(true);
    if (!panelLayer_)
      engine::Debug::LogError("[UI Frame] UI Frame lacks Panel Layer!");
    else
      panelLayer_->Initialize();
  }
  if (!windowLayer_) {
    windowLayer_ = gameObject()->GetComponentInChildren<WindowUILayer>(true);
    if (!windowLayer_) {
      engine::Debug::LogError("[UI Frame] UI Frame lacks Window Layer!");
    } else {
      windowLayer_->Initialize();
      // The handlers read graphicRaycaster_ when they are called, so they can be connected before
      // it is looked up below.
      blockListener_ =
          windowLayer_->RequestScreenBlock.AddListener([this] { OnRequestScreenBlock(); });
      unblockListener_ =
          windowLayer_->RequestScreenUnblock.AddListener([this] { OnRequestScreenUnblock(); });
    }
  }
  if (engine::ui::Canvas* canvas = MainCanvas())
    graphicRaycaster_ = canvas->GetComponent<engine::ui::GraphicRaycaster>();
}

void UIFrame::LoadSettings() {
  if (!settings) return;
  // The popup and the toast come with the frame, so any list can name them.
  if (!engine::Resources::Load(POPUP_TEMPLATE) || !engine::Resources::Load(TOAST_TEMPLATE))
    RegisterMessageTemplates();
  // A missing template or controller costs only its own entry, while an unknown id ends the loop.
  // Since the list order is the creation order, the screens before that entry are already
  // registered.
  for (const UIData& entry : settings->screens) {
    const engine::Prefab* prefab = engine::Resources::Load(entry.Prefab);
    if (!prefab) {
      engine::Debug::LogError("[UIConfig] Screen template " + entry.Prefab +
                              " is not registered! Skipping " + entry.ScreenId);
      continue;
    }
    engine::GameObject* instance = engine::Instantiate(*prefab);
    auto* controller = instance->GetComponent<IUIScreenController>();
    if (!controller) {
      engine::Debug::LogError("[UIConfig] Screen doesn't contain a ScreenController! Skipping " +
                              entry.ScreenId);
      continue;
    }
    const std::optional<ScreenId> id = ParseScreenId(entry.ScreenId);
    if (!id) {
      // A misspelt list is a configuration error: nothing after it is created, but what was
      // created still opens, so the app does not start blank.
      engine::Debug::LogError("[UIConfig] " + entry.ScreenId +
                              " is not a ScreenId! The screens after it are not created.");
      // The template was built before its id was checked, so this instance must be removed or it
      // would stay in the scene with no id to reach it by.
      engine::GameObject::Destroy(instance);
      break;
    }
    RegisterScreen(*id, controller, instance);
    // Comes after registering and placing but before the first window is opened below, so it
    // cannot switch off a screen that was just shown.
    if (settings->deactivateScreenGOs && instance->activeSelf()) instance->SetActive(false);
  }
  // The empty check guards front(). The first entry goes straight to the window layer, not through
  // ShowScreen, so a start-up screen has to be a window.
  if (!settings->screens.empty()) {
    if (auto id = ParseScreenId(settings->screens.front().ScreenId)) OpenWindow(*id);
  }
}

void UIFrame::OpenWindow(ScreenId _id) {
  if (windowLayer_) windowLayer_->ShowScreenById(_id);
}

void UIFrame::OpenWindow(ScreenId _id, std::shared_ptr<IWindowProperties> _properties) {
  if (windowLayer_) windowLayer_->ShowScreenById(_id, std::move(_properties));
}

void UIFrame::CloseWindow(ScreenId _id) {
  if (windowLayer_) windowLayer_->HideScreenById(_id);
}

// Closes by id, so it takes the same path as CloseWindow. With no current window it does nothing.
void UIFrame::CloseCurrentWindow() {
  if (windowLayer_ && windowLayer_->CurrentWindow())
    CloseWindow(windowLayer_->CurrentWindow()->GetScreenId());
}

void UIFrame::ShowPanel(ScreenId _id) {
  if (panelLayer_) panelLayer_->ShowScreenById(_id);
}

void UIFrame::ShowPanel(ScreenId _id, std::shared_ptr<IPanelProperties> _properties) {
  if (panelLayer_) panelLayer_->ShowScreenById(_id, std::move(_properties));
}

void UIFrame::HidePanel(ScreenId _id) {
  if (panelLayer_) panelLayer_->HideScreenById(_id);
}

// For callers that do not know whether an id is a window or a panel. Unlike OpenWindow and
// ShowPanel, it reports an id that neither layer knows.
void UIFrame::ShowScreen(ScreenId _id) {
  ScreenKind kind = ScreenKind::None;
  if (IsScreenRegistered(_id, kind)) {
    if (kind == ScreenKind::Window)
      OpenWindow(_id);
    else
      ShowPanel(_id);
    return;
  }
  engine::Debug::LogError("Tried to open Screen id " + Lumo::UI::ToString(_id) +
                          " but it's not registered as Window or Panel!");
}

void UIFrame::RegisterScreen(ScreenId _id, IUIScreenController* _controller,
                             engine::GameObject* _screenTransform) {
  if (!_controller) return;
  // The frame is set before registration, so the screen can already reach it when a layer first
  // shows it.
  _controller->SetFrame(this);
  // The window test comes first, so a controller that is both kinds counts as a window. One that
  // is neither keeps the frame but is not registered.
  if (auto* window = dynamic_cast<IWindowController*>(_controller)) {
    RegisterWindow(_id, window);
    if (_screenTransform && windowLayer_)
      windowLayer_->ReparentScreen(_controller, _screenTransform);
  } else if (auto* panel = dynamic_cast<IPanelController*>(_controller)) {
    RegisterPanel(_id, panel);
    if (_screenTransform && panelLayer_) panelLayer_->ReparentScreen(_controller, _screenTransform);
  }
}

void UIFrame::RegisterWindow(ScreenId _id, IWindowController* _controller) {
  if (windowLayer_) windowLayer_->RegisterScreen(_id, _controller);
}

void UIFrame::UnregisterWindow(ScreenId _id, IWindowController* _controller) {
  if (windowLayer_) windowLayer_->UnregisterScreen(_id, _controller);
}

void UIFrame::RegisterPanel(ScreenId _id, IPanelController* _controller) {
  if (panelLayer_) panelLayer_->RegisterScreen(_id, _controller);
}

void UIFrame::UnregisterPanel(ScreenId _id, IPanelController* _controller) {
  if (panelLayer_) panelLayer_->UnregisterScreen(_id, _controller);
}

bool UIFrame::IsPanelOpen(ScreenId _id) const {
  return panelLayer_ && panelLayer_->IsPanelVisible(_id);
}

bool UIFrame::IsScreenRegistered(ScreenId _id) const {
  ScreenKind kind;
  return IsScreenRegistered(_id, kind);
}

// The kind is reset first, so it is None whenever the answer is false. Windows are asked before
// panels: an id registered in both layers is reported as a window.
bool UIFrame::IsScreenRegistered(ScreenId _id, ScreenKind& _kind) const {
  _kind = ScreenKind::None;
  if (windowLayer_ && windowLayer_->IsScreenRegistered(_id)) {
    _kind = ScreenKind::Window;
    return true;
  }
  if (panelLayer_ && panelLayer_->IsScreenRegistered(_id)) {
    _kind = ScreenKind::Panel;
    return true;
  }
  return false;
}

void UIFrame::HideAll(bool _animate) {
  CloseAllWindows(_animate);
  HideAllPanels(_animate);
}

void UIFrame::CloseAllWindows(bool _animate) {
  if (windowLayer_) windowLayer_->HideAll(_animate);
}

void UIFrame::HideAllPanels(bool _animate) {
  if (panelLayer_) panelLayer_->HideAll(_animate);
}

// Blocking sets one flag and keeps no count: after two blocks, a single unblock turns input back
// on. Balancing overlapping requests is up to the window layer.
void UIFrame::OnRequestScreenBlock() {
  if (graphicRaycaster_) graphicRaycaster_->SetEnabled(false);
}

void UIFrame::OnRequestScreenUnblock() {
  if (graphicRaycaster_) graphicRaycaster_->SetEnabled(true);
}

}  // namespace Lumo::UI
