#include "support/ui_harness.h"

#include <cstdlib>

#include "platform/core/log.h"
#include "platform/render/png.h"
#include "platform/ui/canvas.h"

namespace testsupport {

using engine::PlatformEvent;
using engine::Vector2;

UiHarness::UiHarness() : UiHarness(Options{}) {}

UiHarness::UiHarness(Options options) : options_(options) {
  engine::Debug::SetConsoleEcho(false);
  std::unique_ptr<engine::Backend> backend;
  if (options_.render) {
    engine::render::RenderBackendOptions ro;
    ro.headless = true;
    ro.canvas = options_.canvas;
    std::string error;
    auto rb = engine::render::RenderBackend::Create(ro, &error);
    EXPECT_TRUE(rb) << "headless renderer: " << error;
    backend_ = rb.get();
    backend = std::move(rb);
  }
  engine_ =
      std::make_unique<engine::Engine>(std::make_unique<engine::ManualClock>(), std::move(backend));
  ui_ = std::make_unique<engine::ui::CanvasSystem>(renderer());
  canvas_ = engine::GameObject::Create("Canvas");
  auto* c = canvas_->AddComponent<engine::ui::Canvas>();
  c->SetReferenceSize(
      {static_cast<float>(options_.canvas.w), static_cast<float>(options_.canvas.h)});
  canvas_->AddComponent<engine::ui::GraphicRaycaster>();
}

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

engine::GameObject* UiHarness::Find(std::string_view path) const {
  std::string_view rest = path;
  const size_t slash = rest.find('/');
  const std::string_view rootName = rest.substr(0, slash);
  engine::GameObject* found = nullptr;
  for (engine::Scene* scene : engine::SceneManager::LoadedScenes())
    for (engine::GameObject* root : scene->GetRootGameObjects())
      if (!found && root->name() == rootName)
        found = slash == std::string_view::npos ? root : root->FindChild(rest.substr(slash + 1));
  EXPECT_NE(found, nullptr) << "no object at " << path;
  return found;
}

void UiHarness::Step(double dt) {
  engine_->Step(dt);
}
void UiHarness::StepFor(double seconds, double dt) {
  engine_->StepFor(seconds, dt);
}

void UiHarness::Push(PlatformEvent e) {
  if (backend_)
    backend_->Push(std::move(e));
  else if (auto* null = dynamic_cast<engine::NullBackend*>(&engine_->backend()))
    null->Push(std::move(e));
  Step();
}

namespace {
PlatformEvent PointerEvent(PlatformEvent::Type type, Vector2 p, int id) {
  PlatformEvent e;
  e.type = type;
  e.x = p.x;
  e.y = p.y;
  e.pointerId = id;
  e.button = 1;
  return e;
}
}  // namespace

void UiHarness::PointerDown(Vector2 p, int id) {
  Push(PointerEvent(PlatformEvent::Type::PointerDown, p, id));
}
void UiHarness::PointerMove(Vector2 p, int id) {
  Push(PointerEvent(PlatformEvent::Type::PointerMove, p, id));
}
void UiHarness::PointerUp(Vector2 p, int id) {
  Push(PointerEvent(PlatformEvent::Type::PointerUp, p, id));
}

void UiHarness::Tap(Vector2 p) {
  PointerDown(p);
  PointerUp(p);
}

void UiHarness::Tap(std::string_view path) {
  engine::GameObject* o = Find(path);
  if (o) Tap(CentreOf(o));
}

void UiHarness::Drag(Vector2 from, Vector2 to, int steps) {
  PointerDown(from);
  for (int i = 1; i <= steps; ++i) PointerMove(Vector2::Lerp(from, to, float(i) / steps));
  PointerUp(to);
}

void UiHarness::Wheel(Vector2 at, float lines) {
  PlatformEvent e = PointerEvent(PlatformEvent::Type::Wheel, at, 0);
  e.dy = lines;
  Push(e);
}

void UiHarness::Key(engine::Key key, std::uint16_t mods) {
  PlatformEvent e;
  e.type = PlatformEvent::Type::KeyDown;
  e.key = key;
  e.mods = mods;
  Push(e);
}

void UiHarness::Type(const std::string& text) {
  PlatformEvent e;
  e.type = PlatformEvent::Type::TextInput;
  e.text = text;
  Push(e);
}

void UiHarness::Compose(const std::string& text) {
  PlatformEvent e;
  e.type = PlatformEvent::Type::TextEditing;
  e.text = text;
  Push(e);
}

Vector2 UiHarness::CentreOf(const engine::GameObject* object) {
  return object->rect().WorldRect().center();
}

engine::render::Image UiHarness::Capture() {
  return Capture({0, 0, options_.canvas.w, options_.canvas.h});
}

engine::render::Image UiHarness::Capture(const engine::render::RectI& area) {
  EXPECT_NE(renderer(), nullptr) << "capture needs the renderer";
  if (!renderer()) return {};
  ui_->MarkDirty();
  Step();
  return renderer()->ReadPixels(area);
}

std::filesystem::path SourcePath(std::string_view relative) {
  const char* root = std::getenv("MJ_SOURCE_DIR");
  return std::filesystem::path(root ? root : ".") / relative;
}

::testing::AssertionResult MatchesReference(const engine::render::Image& image,
                                            const std::filesystem::path& reference, int tolerance,
                                            double maxShare) {
  namespace r = engine::render;
  const char* update = std::getenv("MJ_UPDATE_REFERENCES");
  if (update && std::string(update) == "1") {
    std::string error;
    if (!r::WritePngFile(reference, image, &error))
      return ::testing::AssertionFailure() << "cannot write " << reference << ": " << error;
    return ::testing::AssertionSuccess() << "reference written";
  }
  std::string error;
  auto expected = r::ReadPngFile(reference, image.channels, &error);
  if (!expected)
    return ::testing::AssertionFailure() << "no reference " << reference << " (" << error
                                         << "); run with MJ_UPDATE_REFERENCES=1 to create it";
  const double share = r::ShareOfDifferingValues(image, *expected, tolerance);
  if (share <= maxShare) return ::testing::AssertionSuccess();
  const auto actual = std::filesystem::path(reference.stem().string() + ".actual.png");
  r::WritePngFile(actual, image);
  return ::testing::AssertionFailure()
         << share * 100 << "% of the values differ by more than " << tolerance << " from "
         << reference << " (largest difference " << r::MaxChannelDifference(image, *expected)
         << "); the picture is in " << std::filesystem::absolute(actual);
}

}  // namespace testsupport
