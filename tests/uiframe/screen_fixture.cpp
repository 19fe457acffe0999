#include "screen_fixture.h"

#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "uiframe/transitions/simple_fade_transition.h"

namespace uiframetest {

FrameTest::FrameTest() = default;
FrameTest::~FrameTest() = default;

std::string FrameTest::WindowTemplate(const std::string& name, WindowSpec spec) {
  const std::string path = "test/" + name;
  engine::Resources::Register(
      path, engine::Prefab{name, [spec](engine::GameObject& root) {
                             auto* window = root.AddComponent<TestWindow>();
                             auto props = std::make_shared<NoteProperties>();
                             props->isPopup = spec.popup;
                             props->hideOnForegroundLost = spec.hideOnForegroundLost;
                             props->windowQueuePriority = spec.priority;
                             props->note = "template";
                             window->SetStartingProperties(props);
                             if (spec.fade > 0) {
                               auto* in = root.AddComponent<SimpleFadeTransition>();
                               in->fadeDuration = static_cast<float>(spec.fade);
                               auto* out = root.AddComponent<SimpleFadeTransition>();
                               out->fadeDuration = static_cast<float>(spec.fade);
                               out->fadeOut = true;
                               window->SetAnimIn(in);
                               window->SetAnimOut(out);
                             }
                           }});
  return path;
}

std::string FrameTest::PanelTemplate(const std::string& name, PanelPriority priority) {
  const std::string path = "test/" + name;
  engine::Resources::Register(
      path, engine::Prefab{name, [priority](engine::GameObject& root) {
                             root.AddComponent<TestPanel>()->SetStartingProperties(
                                 std::make_shared<PanelProperties>(priority));
                           }});
  return path;
}

UISettings FrameTest::List(std::vector<UIData> entries, bool deactivate) {
  UISettings settings;
  settings.screens = std::move(entries);
  settings.deactivateScreenGOs = deactivate;
  return settings;
}

void FrameTest::Build(UISettings settings, bool withLayers) {
  canvas = engine::GameObject::Create("Canvas");
  canvas->SetActive(false);
  canvas->AddComponent<engine::ui::Canvas>();
  canvas->AddComponent<engine::ui::GraphicRaycaster>();
  if (withLayers) {
    auto* windowObject = engine::GameObject::Create("Windows", canvas);
    windows = windowObject->AddComponent<WindowUILayer>();
    auto* popupObject = engine::GameObject::Create("Popups", canvas);
    popups = popupObject->AddComponent<WindowParaLayer>();
    darken = engine::GameObject::Create("Darken", popupObject);
    darken->SetActive(false);
    popups->SetDarkenBgObject(darken);
    windows->SetPriorityParaLayer(popups);
    auto* panelObject = engine::GameObject::Create("Panels", canvas);
    panels = panelObject->AddComponent<PanelUILayer>();
    prioritaryParent = engine::GameObject::Create("Prioritary", panelObject);
    blockerParent = engine::GameObject::Create("Blocker", panelObject);
    panels->priorityLayers = PanelPriorityLayerList(
        {{PanelPriority::Prioritary, prioritaryParent}, {PanelPriority::Blocker, blockerParent}});
  }
  frame = canvas->AddComponent<UIFrame>();
  frame->settings = std::move(settings);
  canvas->SetActive(true);
}

TestWindow* FrameTest::Window(ScreenId id) const {
  return dynamic_cast<TestWindow*>(windows->Find(id));
}

TestPanel* FrameTest::Panel(ScreenId id) const {
  return dynamic_cast<TestPanel*>(panels->Find(id));
}

std::vector<ScreenId> FrameTest::History() const {
  std::vector<ScreenId> out;
  for (const auto& entry : frame->WindowHistory()) out.push_back(entry.Screen()->GetScreenId());
  return out;
}

std::vector<ScreenId> FrameTest::Queue() const {
  std::vector<ScreenId> out;
  for (const auto& entry : frame->WindowQueue()) out.push_back(entry.Screen()->GetScreenId());
  return out;
}

bool FrameTest::InputOn() const {
  return frame->graphicRaycaster()->enabled();
}

bool FrameTest::Darkened() const {
  return darken->activeSelf();
}

int FrameTest::CountLogs(engine::LogType type) const {
  int n = 0;
  for (const auto& line : logs_)
    if (line.type == type) ++n;
  return n;
}

}  // namespace uiframetest
