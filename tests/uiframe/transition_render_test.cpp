#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/scene.h"
#include "platform/render/png.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "support/ui_harness.h"
#include "uiframe/controllers/window_controller.h"
#include "uiframe/frame/frame_layout.h"
#include "uiframe/frame/ui_frame.h"
#include "uiframe/messages/message_templates.h"
#include "uiframe/messages/popup_message.h"
#include "uiframe/messages/toast_message_controller.h"
#include "uiframe/transitions/scale_screen_transition.h"
#include "uiframe/transitions/simple_fade_transition.h"
#include "uiframe/transitions/slide_screen_transition.h"

namespace {

using namespace Lumo::UI;
using engine::Color;
using engine::render::Image;

class PlainWindow : public AWindowController<> {};

constexpr Color BASE{0.2f, 0.3f, 0.8f, 1};  // the window behind
constexpr Color TOP{1.0f, 0.6f, 0.1f, 1};   // the window that opens

enum class Kind { Fade, Scale, Slide };

int windowTaps = 0;  // taps that reached a button covering an opening window

// A full-screen window in one colour that shows with the given transition; it keeps the base
// window visible behind it, so every captured pixel is one colour, the other, or a blend. An
// opening window carries a button over its whole area.
void BuildWindow(engine::GameObject& _root, Color _color, std::optional<Kind> _kind) {
  _root.rect().Stretch();
  auto* image = _root.AddComponent<engine::ui::Image>();
  image->SetColor(_color);
  auto* window = _root.AddComponent<PlainWindow>();
  auto props = std::make_shared<WindowProperties>();
  props->hideOnForegroundLost = false;
  window->SetStartingProperties(props);
  if (!_kind) return;
  auto* button = _root.AddComponent<engine::ui::Button>();
  button->SetTargetGraphic(image);
  button->onClick.AddListener(window, [] { ++windowTaps; });
  switch (*_kind) {
    case Kind::Fade:
      window->SetAnimIn(_root.AddComponent<SimpleFadeTransition>());
      break;
    case Kind::Scale:
      window->SetAnimIn(_root.AddComponent<ScaleScreenTransition>());
      break;
    case Kind::Slide:
      window->SetAnimIn(_root.AddComponent<SlideScreenTransition>());
      break;
  }
}

std::string WindowTemplate(const std::string& _name, Color _color, std::optional<Kind> _kind) {
  const std::string path = "render/" + _name;
  engine::Resources::Register(path, engine::Prefab{_name, [=](engine::GameObject& _root) {
                                                     BuildWindow(_root, _color, _kind);
                                                   }});
  return path;
}

class FrameRender : public ::testing::Test {
 protected:
  FrameRender(int _width, int _height)
      : w_(_width), h_(_height), ui_(testsupport::UiHarness::Options{true, {_width, _height}}) {
    RegisterMessageTemplates();
    engine::GameObject* canvas = ui_.canvas();
    canvas->SetActive(false);
    BuildFrameLayers(canvas);
    frame_ = canvas->AddComponent<UIFrame>();
    UISettings settings;
    settings.screens = {{"MainMenuUI", WindowTemplate("Base", BASE, std::nullopt)},
                        {"CalenderUI", WindowTemplate("Fade", TOP, Kind::Fade)},
                        {"SettingsUI", WindowTemplate("Scale", TOP, Kind::Scale)},
                        {"ProfileUI", WindowTemplate("Slide", TOP, Kind::Slide)},
                        {"PopupMesage", POPUP_TEMPLATE},
                        {"Toast", TOAST_TEMPLATE}};
    frame_->settings = settings;
    canvas->SetActive(true);
    ui_.StepFor(0.1);
  }

  // Writes the frame next to the test's working folder, to look at when a case fails.
  static void Keep(const Image& _image, const std::string& _name) {
    engine::render::WritePngFile(std::filesystem::current_path() / (_name + ".png"), _image);
  }
  static bool Near(const Image& _image, int _x, int _y, Color _c, int _tolerance = 6) {
    const int want[3] = {static_cast<int>(_c.r * 255 + 0.5f), static_cast<int>(_c.g * 255 + 0.5f),
                         static_cast<int>(_c.b * 255 + 0.5f)};
    for (int ch = 0; ch < 3; ++ch)
      if (std::abs(_image.At(_x, _y, ch) - want[ch]) > _tolerance) return false;
    return true;
  }

  const int w_, h_;
  testsupport::UiHarness ui_;
  UIFrame* frame_ = nullptr;
};

class TransitionRenderTest : public FrameRender {
 protected:
  TransitionRenderTest() : FrameRender(270, 480) {}
};

class MessageRenderTest : public FrameRender {
 protected:
  MessageRenderTest() : FrameRender(1080, 1920) {}
};

TEST_F(TransitionRenderTest, FadeBlendsTheWindowIn) {
  Image before = ui_.Capture();
  ASSERT_TRUE(Near(before, w_ / 2, h_ / 2, BASE));
  frame_->OpenWindow(ScreenId::CalenderUI);
  ui_.StepFor(0.25);
  Image mid = ui_.Capture();
  Keep(mid, "fade-mid");
  // Halfway through the 0.5 s fade the red channel sits between the two colours.
  const int red = mid.At(w_ / 2, h_ / 2, 0);
  EXPECT_GT(red, 51 + 40);
  EXPECT_LT(red, 255 - 40);
  ui_.StepFor(0.4);
  Image end = ui_.Capture();
  Keep(end, "fade-end");
  EXPECT_TRUE(Near(end, w_ / 2, h_ / 2, TOP));
  EXPECT_TRUE(Near(end, 2, 2, TOP));
}

TEST_F(TransitionRenderTest, ScaleOpensFromAThinLine) {
  frame_->OpenWindow(ScreenId::SettingsUI);
  ui_.StepFor(0.06);
  Image sideways = ui_.Capture();
  Keep(sideways, "scale-sideways");
  // Widening a line 2% of the screen tall: the centre is covered, a little above it is not,
  // and neither are the far edges yet.
  EXPECT_TRUE(Near(sideways, w_ / 2, h_ / 2, TOP));
  EXPECT_TRUE(Near(sideways, w_ / 2, h_ / 2 - 20, BASE));
  EXPECT_TRUE(Near(sideways, 3, h_ / 2, BASE));

  ui_.StepFor(0.2);
  Image upwards = ui_.Capture();
  Keep(upwards, "scale-upwards");
  EXPECT_TRUE(Near(upwards, 3, h_ / 2, TOP)) << "full width once the first step is done";
  EXPECT_TRUE(Near(upwards, w_ / 2, 3, BASE)) << "not yet full height";

  ui_.StepFor(0.4);
  Image end = ui_.Capture();
  Keep(end, "scale-end");
  EXPECT_TRUE(Near(end, w_ / 2, 3, TOP));
  EXPECT_TRUE(Near(end, w_ - 3, h_ - 3, TOP));
}

TEST_F(TransitionRenderTest, SlideComesInFromTheLeft) {
  frame_->OpenWindow(ScreenId::ProfileUI);
  ui_.StepFor(0.25);
  Image mid = ui_.Capture();
  Keep(mid, "slide-mid");
  EXPECT_TRUE(Near(mid, w_ / 4, h_ / 2, TOP)) << "the left half is covered";
  EXPECT_TRUE(Near(mid, 3 * w_ / 4, h_ / 2, BASE)) << "the right half is not yet";
  ui_.StepFor(0.4);
  Image end = ui_.Capture();
  Keep(end, "slide-end");
  EXPECT_TRUE(Near(end, 3 * w_ / 4, h_ / 2, TOP));
  EXPECT_TRUE(Near(end, 2, 2, TOP));
}

TEST_F(TransitionRenderTest, TapsReachNothingWhileTheWindowAnimates) {
  windowTaps = 0;
  frame_->OpenWindow(ScreenId::ProfileUI);
  ui_.StepFor(0.25);
  ui_.Tap(engine::Vector2{w_ / 4.0f, h_ / 2.0f});  // on the part of the window already in
  EXPECT_EQ(windowTaps, 0);
  ui_.StepFor(0.4);
  ui_.Tap(engine::Vector2{w_ / 4.0f, h_ / 2.0f});
  EXPECT_EQ(windowTaps, 1);
}

TEST_F(MessageRenderTest, PopupAndToastDrawOverTheWindow) {
  frame_->OpenWindow(ScreenId::PopupMesage,
                     std::make_shared<PopupMessageProperties>(
                         "Delete this day?", "Its moods and stories will be gone for good.",
                         "Delete", "Keep", nullptr, nullptr));
  frame_->ShowPanel(ScreenId::Toast, std::make_shared<ToastMessageProperties>("Saved"));
  ui_.StepFor(0.6);
  Image shot = ui_.Capture();
  Keep(shot, "popup-and-toast");
  // The window behind is darkened, the card in the middle is white.
  EXPECT_FALSE(Near(shot, 4, 4, BASE));
  EXPECT_LT(shot.At(4, 4, 2), 204 - 40);
  EXPECT_TRUE(Near(shot, w_ / 2 + 300, h_ / 2 - 20, Color{1, 1, 1, 1}, 4));
  // The toast near the bottom is dark with light text, and not darkened itself.
  EXPECT_TRUE(Near(shot, w_ / 2 - 380, h_ - 200 - 70,
                   Color{0x24 / 255.f, 0x26 / 255.f, 0x2B / 255.f, 1}, 10));
}

}  // namespace
