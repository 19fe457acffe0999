#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/canvas_system.h"
#include "support/engine_fixture.h"
#include "uiframe/controllers/window_controller.h"
#include "uiframe/frame/ui_frame.h"
#include "uiframe/layers/panel_ui_layer.h"
#include "uiframe/layers/window_para_layer.h"
#include "uiframe/layers/window_ui_layer.h"

namespace uiframetest {

using namespace Lumo::UI;

// Properties of a window that takes its own kind only.
class NoteProperties : public WindowProperties {
 public:
  std::string note;
};

// A window that records what the frame did to it.
class TestWindow : public AWindowController<NoteProperties> {
 public:
  int propertiesSet = 0;
  int whileHiding = 0;
  std::vector<std::string>* journal = nullptr;
  std::string LastNote() const { return Properties() ? Properties()->note : ""; }

 protected:
  void OnPropertiesSet() override {
    ++propertiesSet;
    if (journal) journal->push_back(name() + ".OnPropertiesSet");
  }
  void WhileHiding() override {
    ++whileHiding;
    if (journal) journal->push_back(name() + ".WhileHiding");
  }

 private:
  std::string name() const { return gameObject()->name(); }
};

class TestPanel : public APanelController<> {
 public:
  void DropProperties() { SetStartingProperties(nullptr); }
};

// How a test template is made.
struct WindowSpec {
  bool popup = false;
  bool hideOnForegroundLost = true;
  WindowPriority priority = WindowPriority::ForceForeground;
  double fade = 0;  // > 0: fade in and out over this many seconds
};

// A frame on a canvas with its two layers, a popup layer with its darkening object and two panel
// parents, on a manual clock. Screens come from templates registered under "test/<name>".
class FrameTest : public testsupport::EngineTest {
 protected:
  FrameTest();
  ~FrameTest() override;

  // Registers a template; windows get a TestWindow, panels a TestPanel.
  static std::string WindowTemplate(const std::string& _name, WindowSpec _spec);
  static std::string PanelTemplate(const std::string& _name, PanelPriority _priority);

  // Builds the canvas, the layers and the frame with this screen list (created at once).
  void Build(UISettings _settings, bool _withLayers = true);
  // The screen list of (ScreenId, template) pairs.
  static UISettings List(std::vector<UIData> _entries, bool _deactivate = true);

  TestWindow* Window(ScreenId _id) const;
  TestPanel* Panel(ScreenId _id) const;
  // History ids, newest first, and queue ids, first first.
  std::vector<ScreenId> History() const;
  std::vector<ScreenId> Queue() const;
  bool InputOn() const;
  bool Darkened() const;
  int CountLogs(engine::LogType _type) const;

  engine::ui::CanvasSystem ui_;
  engine::GameObject* canvas_ = nullptr;
  UIFrame* frame_ = nullptr;
  WindowUILayer* windows_ = nullptr;
  WindowParaLayer* popups_ = nullptr;
  PanelUILayer* panels_ = nullptr;
  engine::GameObject* darken_ = nullptr;
  engine::GameObject* prioritaryParent_ = nullptr;
  engine::GameObject* blockerParent_ = nullptr;
};

}  // namespace uiframetest
