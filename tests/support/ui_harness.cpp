/*
 * Drives an engine on a manual clock: an input event goes to the backend, one engine frame
 * follows, and the test then reads widget state or pixels. The engine owns the backend; backend_
 * is a plain pointer to it that stays null when nothing renders, and renderer(), Push and Capture
 * branch on it. The pointer, key and text calls all end in Push, so time moves on with the input.
 * MatchesReference stands apart from the class and judges a picture against a PNG file.
 */
#include "support/ui_harness.h"

#include <cstdlib>

#include "platform/core/log.h"
#include "platform/render/png.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"

namespace testsupport {

using engine::PlatformEvent;
using engine::Vector2;

UiHarness::UiHarness() : UiHarness(Options{}) {}

UiHarness::UiHarness(Options _options) : options_(_options) {
  engine::Debug::SetConsoleEcho(false);
  std::unique_ptr<engine::Backend> backend;
  if (options_.render) {
    engine::render::RenderBackendOptions ro;
    ro.headless = true;
    ro.canvas = options_.canvas;
    std::string error;
    auto rb = engine::render::RenderBackend::Create(ro, &error);
    // The expectation does not stop the constructor. If creation failed, both backend_ and the
    // engine's backend are null from here on, the same path as with render = false.
    EXPECT_TRUE(rb) << "headless renderer: " << error;
    backend_ = rb.get();
    backend = std::move(rb);
  }
  engine_ =
      std::make_unique<engine::Engine>(std::make_unique<engine::ManualClock>(), std::move(backend));
  // Built after backend_ is set, since renderer() reads it; without a renderer the canvas system
  // gets null.
  ui_ = std::make_unique<engine::ui::CanvasSystem>(renderer());
  canvas_ = engine::GameObject::Create("Canvas");
  auto* c = canvas_->AddComponent<engine::ui::Canvas>();
  // The reference size repeats the backend's canvas size, so layout units and captured pixels
  // share one scale: a 1080 by 1920 canvas is 1080 units wide.
  c->SetReferenceSize(
      {static_cast<float>(options_.canvas.w), static_cast<float>(options_.canvas.h)});
  canvas_->AddComponent<engine::ui::GraphicRaycaster>();
}

// Shutdown runs while the canvas system still exists. The canvas system then goes before the
// engine, because it was given a renderer that lives in the engine's backend.
UiHarness::~UiHarness() {
  engine_->Shutdown();
  ui_.reset();
  engine_.reset();
}

engine::render::Renderer* UiHarness::renderer() const {
  return backend_ ? &backend_->renderer() : nullptr;
}

engine::Component* UiHarness::raycaster() const {
  return canvas_->GetComponent<engine::ui::GraphicRaycaster>();
}

// The first slash splits the path: "Canvas/Form/Name" looks for a root called "Canvas" and asks it
// for "Form/Name"; without a slash the root itself is the result. Scenes are tried in order, and a
// root that has the name but not the child leaves the search open for a later root of the same
// name.
engine::GameObject* UiHarness::Find(std::string_view _path) const {
  std::string_view rest = _path;
  const size_t slash = rest.find('/');
  const std::string_view rootName = rest.substr(0, slash);
  engine::GameObject* found = nullptr;
  for (engine::Scene* scene : engine::SceneManager::LoadedScenes())
    for (engine::GameObject* root : scene->GetRootGameObjects())
      if (!found && root->name() == rootName)
        found = slash == std::string_view::npos ? root : root->FindChild(rest.substr(slash + 1));
  EXPECT_NE(found, nullptr) << "no object at " << _path;
  return found;
}

void UiHarness::Step(double _dt) {
  engine_->Step(_dt);
}
void UiHarness::StepFor(double _seconds, double _dt) {
  engine_->StepFor(_seconds, _dt);
}

// The frame runs after the event is queued, so its effects can be read as soon as the call
// returns. A tap therefore costs two frames, one for the press and one for the release.
void UiHarness::Push(PlatformEvent _e) {
  if (backend_)
    backend_->Push(std::move(_e));
  else if (auto* null = dynamic_cast<engine::NullBackend*>(&engine_->backend()))
    null->Push(std::move(_e));
  Step();
}

namespace {
PlatformEvent PointerEvent(PlatformEvent::Type _type, Vector2 _p, int _id) {
  PlatformEvent e;
  e.type = _type;
  e.x = _p.x;
  e.y = _p.y;
  e.pointerId = _id;
  e.button = 1;
  return e;
}
}  // namespace

void UiHarness::PointerDown(Vector2 _p, int _id) {
  Push(PointerEvent(PlatformEvent::Type::PointerDown, _p, _id));
}
void UiHarness::PointerMove(Vector2 _p, int _id) {
  Push(PointerEvent(PlatformEvent::Type::PointerMove, _p, _id));
}
void UiHarness::PointerUp(Vector2 _p, int _id) {
  Push(PointerEvent(PlatformEvent::Type::PointerUp, _p, _id));
}

void UiHarness::Tap(Vector2 _p) {
  PointerDown(_p);
  PointerUp(_p);
}

bool UiHarness::Shown(std::string_view _path) const {
  engine::GameObject* object = Find(_path);
  return object && object->activeInHierarchy();
}

// A missing object fails the test inside Find, but an object without a label gives "" quietly, the
// same answer as an empty label.
std::string UiHarness::TextOf(std::string_view _path) const {
  engine::GameObject* object = Find(_path);
  auto* label = object ? object->GetComponent<engine::ui::Text>() : nullptr;
  return label ? label->text() : std::string();
}

bool UiHarness::Interactable(std::string_view _path) const {
  engine::GameObject* object = Find(_path);
  auto* button = object ? object->GetComponent<engine::ui::Button>() : nullptr;
  return button && button->IsInteractable();
}

void UiHarness::Tap(std::string_view _path) {
  engine::GameObject* o = Find(_path);
  if (o) Tap(CentreOf(o));
}

// With 8 steps the moves land at 1/8, 2/8 and so on up to 8/8, which is _to itself, so the release
// happens where the last move ended. That makes ten frames in all.
void UiHarness::Drag(Vector2 _from, Vector2 _to, int _steps) {
  PointerDown(_from);
  for (int i = 1; i <= _steps; ++i) PointerMove(Vector2::Lerp(_from, _to, float(i) / _steps));
  PointerUp(_to);
}

void UiHarness::Wheel(Vector2 _at, float _lines) {
  PlatformEvent e = PointerEvent(PlatformEvent::Type::Wheel, _at, 0);
  e.dy = _lines;
  Push(e);
}

// Sends the press alone; no key release follows.
void UiHarness::Key(engine::Key _key, std::uint16_t _mods) {
  PlatformEvent e;
  e.type = PlatformEvent::Type::KeyDown;
  e.key = _key;
  e.mods = _mods;
  Push(e);
}

void UiHarness::Type(const std::string& _text) {
  PlatformEvent e;
  e.type = PlatformEvent::Type::TextInput;
  e.text = _text;
  Push(e);
}

void UiHarness::Compose(const std::string& _text) {
  PlatformEvent e;
  e.type = PlatformEvent::Type::TextEditing;
  e.text = _text;
  Push(e);
}

Vector2 UiHarness::CentreOf(const engine::GameObject* _object) {
  return _object->rect().WorldRect().center();
}

engine::render::Image UiHarness::Capture() {
  return Capture({0, 0, options_.canvas.w, options_.canvas.h});
}

engine::render::Image UiHarness::Capture(const engine::render::RectI& _area) {
  EXPECT_NE(renderer(), nullptr) << "capture needs the renderer";
  if (!renderer()) return {};
  // Marking the canvas dirty makes the step draw even when no widget changed. The step also
  // advances the clock by 1/60 s, so a running animation is captured one frame further on.
  ui_->MarkDirty();
  Step();
  return renderer()->ReadPixels(_area);
}

::testing::AssertionResult MatchesReference(const engine::render::Image& _image,
                                            const std::filesystem::path& _reference, int _tolerance,
                                            double _maxShare) {
  namespace r = engine::render;
  const char* update = std::getenv("MJ_UPDATE_REFERENCES");
  // In this mode nothing is compared: the check succeeds once the file is written. Values other
  // than "1" leave the comparison on.
  if (update && std::string(update) == "1") {
    std::string error;
    if (!r::WritePngFile(_reference, _image, &error))
      return ::testing::AssertionFailure() << "cannot write " << _reference << ": " << error;
    return ::testing::AssertionSuccess() << "reference written";
  }
  std::string error;
  auto expected = r::ReadPngFile(_reference, _image.channels, &error);
  if (!expected)
    return ::testing::AssertionFailure() << "no reference " << _reference << " (" << error
                                         << "); run with MJ_UPDATE_REFERENCES=1 to create it";
  // At the default limits, 10,000 values may include 20 that differ by more than 8; the limit
  // itself still passes.
  const double share = r::ShareOfDifferingValues(_image, *expected, _tolerance);
  if (share <= _maxShare) return ::testing::AssertionSuccess();
  // Only the stem of the reference is kept, so "menu.png" gives "menu.actual.png" in the working
  // folder and the reference stays untouched.
  const auto actual = std::filesystem::path(_reference.stem().string() + ".actual.png");
  r::WritePngFile(actual, _image);
  return ::testing::AssertionFailure()
         << share * 100 << "% of the values differ by more than " << _tolerance << " from "
         << _reference << " (largest difference " << r::MaxChannelDifference(_image, *expected)
         << "); the picture is in " << std::filesystem::absolute(actual);
}

}  // namespace testsupport
