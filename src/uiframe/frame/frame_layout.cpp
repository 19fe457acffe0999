/*
 * Builds the object tree a UI frame works on, and the root canvas that carries it. Each layer gets
 * a stretched child object, and the popup layer is handed to the window layer so that windows can
 * use it. CreateUIRoot puts everything together on an inactive canvas and activates it last,
 * because activation is what starts the frame. The frame then searches its descendants for the
 * layers, so CreateUIRoot has no need of the FrameLayers it gets back.
 */
#include "uiframe/frame/frame_layout.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "uiframe/frame/ui_frame.h"
#include "uiframe/layers/panel_ui_layer.h"
#include "uiframe/layers/window_para_layer.h"
#include "uiframe/layers/window_ui_layer.h"
#include "uiframe/messages/message_templates.h"

namespace Lumo::UI {

namespace {
constexpr engine::Color DARKEN_COLOR{0.08f, 0.08f, 0.1f, 0.55f};

engine::GameObject* StretchedChild(const char* _name, engine::GameObject* _parent) {
  engine::GameObject* object = engine::GameObject::Create(_name, _parent);
  object->rect().Stretch();
  return object;
}
}  // namespace

FrameLayers BuildFrameLayers(engine::GameObject* _canvas) {
  FrameLayers layers;
  layers.windows = StretchedChild("WindowLayer", _canvas)->AddComponent<WindowUILayer>();

  engine::GameObject* popupObject = StretchedChild("PopupLayer", _canvas);
  layers.popups = popupObject->AddComponent<WindowParaLayer>();
  // The veil catches taps too, so nothing behind a popup can be pressed.
  engine::GameObject* darken = StretchedChild("DarkenBG", popupObject);
  darken->AddComponent<engine::ui::Image>()->SetColor(DARKEN_COLOR);
  // The veil starts hidden, otherwise it would darken the windows and catch their taps with no
  // popup open.
  darken->SetActive(false);
  layers.popups->SetDarkenBgObject(darken);
  layers.windows->SetPriorityParaLayer(layers.popups);

  engine::GameObject* panelObject = StretchedChild("PanelLayer", _canvas);
  layers.panels = panelObject->AddComponent<PanelUILayer>();
  std::vector<PanelPriorityLayerListEntry> parents;
  // The parents are created in drawing order, so a Blocker panel covers a Tutorial one.
  // PanelUILayer puts a panel whose priority has no entry directly under the panel layer object.
  for (auto [priority, name] : {std::pair{PanelPriority::None, "Default"},
                                {PanelPriority::Prioritary, "Prioritary"},
                                {PanelPriority::Tutorial, "Tutorial"},
                                {PanelPriority::Blocker, "Blocker"}})
    parents.emplace_back(priority, StretchedChild(name, panelObject));
  layers.panels->priorityLayers = PanelPriorityLayerList(std::move(parents));
  return layers;
}

UIFrame* CreateUIRoot(std::optional<UISettings> _settings, const char* _name) {
  RegisterMessageTemplates();
  engine::GameObject* canvas = engine::GameObject::Create(_name);
  // The canvas stays inactive until settings is assigned: if the frame woke with no settings,
  // LoadSettings would return at once and create no screen.
  canvas->SetActive(false);
  canvas->AddComponent<engine::ui::Canvas>();
  canvas->AddComponent<engine::ui::GraphicRaycaster>();
  BuildFrameLayers(canvas);
  auto* frame = canvas->AddComponent<UIFrame>();
  frame->settings = std::move(_settings);
  canvas->SetActive(true);
  return frame;
}

}  // namespace Lumo::UI
