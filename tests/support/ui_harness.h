#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/render/image.h"
#include "platform/render/render_backend.h"
#include "platform/ui/canvas_system.h"
#include "support/test_folders.h"  // SourcePath for the references

namespace testsupport {

// A UI on the headless renderer and a manual clock: build widgets under canvas(), then tap, drag,
// type and step frames as a user and the player would, and read widget state or rendered pixels.
// Objects are addressed by path from the scene root ("Canvas/Form/Name").
class UiHarness {
 public:
  struct Options {
    bool render = true;  // false: no renderer (logic only; nothing is drawn or measured)
    engine::render::SizeI canvas{1080, 1920};
  };
  UiHarness();
  explicit UiHarness(Options _options);
  ~UiHarness();

  engine::Engine& engine() { return *engine_; }
  engine::ui::CanvasSystem& ui() { return *ui_; }
  engine::render::Renderer* renderer() const;
  engine::GameObject* canvas() const { return canvas_; }
  // The canvas's raycaster (switch it off to block input).
  engine::Component* raycaster() const;

  // The object at `path` (inactive ones included); fails the test when missing.
  engine::GameObject* Find(std::string_view _path) const;
  template <class T>
  T* Get(std::string_view _path) const {
    engine::GameObject* o = Find(_path);
    T* c = o ? o->GetComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << "no such component on " << _path;
    return c;
  }

  // Whether the object at `path` is shown (it and all its parents active).
  bool Shown(std::string_view _path) const;
  // The text of the label at `path` ("" without one).
  std::string TextOf(std::string_view _path) const;
  // Whether the button at `path` takes taps.
  bool Interactable(std::string_view _path) const;

  void Step(double _dt = 1.0 / 60);
  void StepFor(double _seconds, double _dt = 1.0 / 60);

  // Pointer input in canvas units; each call runs one frame.
  void PointerDown(engine::Vector2 _p, int _pointerId = 0);
  void PointerMove(engine::Vector2 _p, int _pointerId = 0);
  void PointerUp(engine::Vector2 _p, int _pointerId = 0);
  void Tap(engine::Vector2 _p);
  // Taps the centre of the object at `path`.
  void Tap(std::string_view _path);
  void Drag(engine::Vector2 _from, engine::Vector2 _to, int _steps = 8);
  void Wheel(engine::Vector2 _at, float _lines);
  // Keyboard: a key press (down), committed text, and IME composition.
  void Key(engine::Key _key, std::uint16_t _mods = engine::ModNone);
  void Type(const std::string& _text);
  void Compose(const std::string& _text);

  static engine::Vector2 CentreOf(const engine::GameObject* _object);

  // Draws the frame now (whatever changed) and reads the whole canvas, or an area of it.
  engine::render::Image Capture();
  engine::render::Image Capture(const engine::render::RectI& _area);

 private:
  void Push(engine::PlatformEvent _e);

  Options options_;
  std::unique_ptr<engine::Engine> engine_;
  engine::render::RenderBackend* backend_ = nullptr;
  std::unique_ptr<engine::ui::CanvasSystem> ui_;
  engine::GameObject* canvas_ = nullptr;
};

// Compares a picture with a reference PNG: no channel may differ by more than `tolerance` on more
// than `maxShare` of the values. With MJ_UPDATE_REFERENCES=1 it writes the reference instead. On a
// mismatch the picture is written next to the test's working folder as <name>.actual.png.
::testing::AssertionResult MatchesReference(const engine::render::Image& _image,
                                            const std::filesystem::path& _reference,
                                            int _tolerance = 8, double _maxShare = 0.002);

}  // namespace testsupport
