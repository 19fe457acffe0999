/*
 * Assembles a working UI frame in code and reads its state back for the tests. The template
 * methods register functions that fill in a screen's root object and return the path under which
 * List names it. Build puts canvas, layers and frame together while the canvas is inactive and
 * activates it last, which starts the frame with its settings in place. The query methods reduce
 * the frame's entries and objects to ids and flags; those that read a layer need a Build with
 * layers.
 */
#include "screen_fixture.h"

#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "uiframe/transitions/simple_fade_transition.h"

namespace uiframetest {

FrameTest::FrameTest() = default;
FrameTest::~FrameTest() = default;

std::string FrameTest::WindowTemplate(const std::string& _name, WindowSpec _spec) {
  const std::string path = "test/" + _name;
  // The path comes from the name alone, so templates in one test need different names. _spec is
  // captured by value because the function runs when the frame creates the screen, after this call
  // has returned.
  engine::Resources::Register(
      path, engine::Prefab{_name, [_spec](engine::GameObject& _root) {
                             auto* window = _root.AddComponent<TestWindow>();
                             // Made inside the function, so each window built from the template
                             // gets its own properties object.
                             auto props = std::make_shared<NoteProperties>();
                             props->isPopup = _spec.popup;
                             props->hideOnForegroundLost = _spec.hideOnForegroundLost;
                             props->windowQueuePriority = _spec.priority;
                             // A fixed mark: LastNote returns it when a window shows with the
                             // template's properties and not a caller's.
                             props->note = "template";
                             window->SetStartingProperties(props);
                             // Each component fades in one direction, so a window needs two. With
                             // a fade of 0 neither is added, and tests can read the new state
                             // right after a call.
                             if (_spec.fade > 0) {
                               auto* in = _root.AddComponent<SimpleFadeTransition>();
                               in->fadeDuration = static_cast<float>(_spec.fade);
                               auto* out = _root.AddComponent<SimpleFadeTransition>();
                               out->fadeDuration = static_cast<float>(_spec.fade);
                               out->fadeOut = true;
                               window->SetAnimIn(in);
                               window->SetAnimOut(out);
                             }
                           }});
  return path;
}

std::string FrameTest::PanelTemplate(const std::string& _name, PanelPriority _priority) {
  const std::string path = "test/" + _name;
  engine::Resources::Register(
      path, engine::Prefab{_name, [_priority](engine::GameObject& _root) {
                             // The priority selects the parent object, through the list that Build
                             // gives the panel layer.
                             _root.AddComponent<TestPanel>()->SetStartingProperties(
                                 std::make_shared<PanelProperties>(_priority));
                           }});
  return path;
}

UISettings FrameTest::List(std::vector<UIData> _entries, bool _deactivate) {
  UISettings settings;
  settings.screens = std::move(_entries);
  settings.deactivateScreenGOs = _deactivate;
  return settings;
}

void FrameTest::Build(UISettings _settings, bool _withLayers) {
  canvas_ = engine::GameObject::Create("Canvas");
  // Inactive until the last line of this method, so the frame does not start before its layers and
  // settings are there.
  canvas_->SetActive(false);
  canvas_->AddComponent<engine::ui::Canvas>();
  canvas_->AddComponent<engine::ui::GraphicRaycaster>();
  // Without layers the layer and darkening pointers stay null, so Window, Panel and Darkened must
  // not be called.
  if (_withLayers) {
    auto* windowObject = engine::GameObject::Create("Windows", canvas_);
    windows_ = windowObject->AddComponent<WindowUILayer>();
    auto* popupObject = engine::GameObject::Create("Popups", canvas_);
    popups_ = popupObject->AddComponent<WindowParaLayer>();
    // A child of the popup layer, so it can be placed between popups; it starts hidden because
    // none is open.
    darken_ = engine::GameObject::Create("Darken", popupObject);
    darken_->SetActive(false);
    popups_->SetDarkenBgObject(darken_);
    windows_->SetPriorityParaLayer(popups_);
    auto* panelObject = engine::GameObject::Create("Panels", canvas_);
    panels_ = panelObject->AddComponent<PanelUILayer>();
    prioritaryParent_ = engine::GameObject::Create("Prioritary", panelObject);
    blockerParent_ = engine::GameObject::Create("Blocker", panelObject);
    panels_->priorityLayers = PanelPriorityLayerList(
        {{PanelPriority::Prioritary, prioritaryParent_}, {PanelPriority::Blocker, blockerParent_}});
  }
  frame_ = canvas_->AddComponent<UIFrame>();
  frame_->settings = std::move(_settings);
  canvas_->SetActive(true);
}

// Finds popups too: they are registered with the window layer although their objects sit under the
// popup layer. Null when the id is not found or the screen is not a TestWindow.
TestWindow* FrameTest::Window(ScreenId _id) const {
  return dynamic_cast<TestWindow*>(windows_->Find(_id));
}

TestPanel* FrameTest::Panel(ScreenId _id) const {
  return dynamic_cast<TestPanel*>(panels_->Find(_id));
}

// Keeps the frame's order and its duplicates, so a window opened twice is listed twice.
std::vector<ScreenId> FrameTest::History() const {
  std::vector<ScreenId> out;
  for (const auto& entry : frame_->WindowHistory()) out.push_back(entry.Screen()->GetScreenId());
  return out;
}

std::vector<ScreenId> FrameTest::Queue() const {
  std::vector<ScreenId> out;
  for (const auto& entry : frame_->WindowQueue()) out.push_back(entry.Screen()->GetScreenId());
  return out;
}

bool FrameTest::InputOn() const {
  // The frame blocks input by disabling the raycaster, so this flag is the whole answer.
  return frame_->graphicRaycaster()->enabled();
}

bool FrameTest::Darkened() const {
  return darken_->activeSelf();
}

int FrameTest::CountLogs(engine::LogType _type) const {
  return log_.Count(_type);
}

}  // namespace uiframetest
