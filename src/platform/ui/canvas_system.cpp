#include "platform/ui/canvas_system.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace engine::ui {

namespace {
CanvasSystem* current = nullptr;
constexpr float DRAG_THRESHOLD = 10;  // canvas units a press moves before it becomes a drag

bool Enabled(const Component* _c) {
  return _c && _c->enabled();
}

// The first enabled handler on `object` or up its parents that wants the kind of event.
Component* FindHandler(GameObject* _object, bool (PointerHandler::*_wants)() const) {
  for (GameObject* o = _object; o; o = o->parent()) {
    for (const auto& c : o->components()) {
      auto* handler = dynamic_cast<PointerHandler*>(c.get());
      if (handler && c->enabled() && (handler->*_wants)()) return c.get();
    }
  }
  return nullptr;
}

PointerHandler* AsHandler(Component* _c) {
  return dynamic_cast<PointerHandler*>(_c);
}

bool RaycasterOn(const Canvas* _canvas) {
  if (!_canvas) return false;
  auto* raycaster = _canvas->GetComponent<GraphicRaycaster>();
  return raycaster && raycaster->enabled();
}

Canvas* CanvasOf(const GameObject* _object) {
  for (const GameObject* o = _object; o; o = o->parent())
    if (auto* canvas = o->GetComponent<Canvas>()) return canvas;
  return nullptr;
}

// Hit test of one subtree: the last (topmost) object whose graphic contains the point.
void Raycast(GameObject* _object, Vector2 _point, GameObject*& _hit) {
  if (!_object->activeInHierarchy()) return;
  for (auto* group : _object->GetComponents<CanvasGroup>())
    if (group->enabled() && !group->blocksRaycasts()) return;
  const Rect area = _object->rect().WorldRect();
  for (auto* graphic : _object->GetComponents<Graphic>()) {
    if (graphic->enabled() && graphic->raycastTarget() && area.Contains(_point)) {
      _hit = _object;
      break;
    }
  }
  for (auto* mask : _object->GetComponents<RectMask>())
    if (mask->enabled() && !area.Contains(_point)) return;
  for (size_t i = 0; i < _object->childCount(); ++i) Raycast(_object->GetChild(i), _point, _hit);
}

// The ring around the focused widget, drawn right after its own subtree (inside the same clips,
// so a widget scrolled out of a list takes its ring with it).
void DrawRing(const Component* _widget, const CanvasSystem::FocusRing& _look,
              render::Renderer& _r) {
  const Rect area = _widget->gameObject()->rect().WorldRect();
  const float out = _look.gap + _look.thickness;
  float radius = 8;
  if (auto* selectable = dynamic_cast<const Selectable*>(_widget))
    if (auto* image = dynamic_cast<const Image*>(selectable->targetGraphic()))
      radius = image->cornerRadius();
  _r.StrokeRoundedRect({area.x - out, area.y - out, area.width + 2 * out, area.height + 2 * out},
                       radius > 0 ? radius + out : 0, _look.thickness, _look.color);
}

}  // namespace

const CanvasSystem::Parts& CanvasSystem::PartsOf(const GameObject* _object) {
  if (partsAt_ != GameObject::ComponentsVersion()) {
    parts_.clear();
    partsAt_ = GameObject::ComponentsVersion();
  }
  auto [it, fresh] = parts_.try_emplace(_object);
  if (fresh) {
    Parts& parts = it->second;
    parts.groups = _object->GetComponents<CanvasGroup>();
    parts.graphics = _object->GetComponents<Graphic>();
    parts.masks = _object->GetComponents<RectMask>();
    for (const auto& c : _object->components())
      if (auto* l = dynamic_cast<LayoutController*>(c.get()))
        parts.layouts.emplace_back(c.get(), l);
  }
  return it->second;
}

void CanvasSystem::Draw(GameObject* _object, bool _withOwnGroups) {
  // Children are reached only through active parents: their own flag is enough.
  if (!_object->activeSelf()) return;
  render::Renderer& r = *renderer_;
  const Parts& parts = PartsOf(_object);
  int alphas = 0, clips = 0;
  for (CanvasGroup* group : parts.groups) {
    if (!group->enabled() || !_withOwnGroups) continue;
    r.PushAlpha(group->alpha());
    ++alphas;
  }
  if (r.currentAlpha() > 0) {
    const Rect area = _object->rect().WorldRect();
    for (Graphic* graphic : parts.graphics)
      if (graphic->enabled()) graphic->Draw(r, area);
    for (RectMask* mask : parts.masks) {
      if (!mask->enabled()) continue;
      r.PushClip(area);
      ++clips;
    }
    for (size_t i = 0; i < _object->childCount(); ++i) Draw(_object->GetChild(i));
    if (ringFor_ && ringFor_->gameObject() == _object) DrawRing(ringFor_, focusRing_, r);
  }
  while (clips-- > 0) r.PopClip();
  while (alphas-- > 0) r.PopAlpha();
}

CanvasSystem::CanvasSystem(render::Renderer* _renderer) : renderer_(_renderer) {
  current = this;
  if (Engine::HasCurrent()) Engine::Current().AddSystem(this);
}

CanvasSystem::~CanvasSystem() {
  if (Engine::HasCurrent()) Engine::Current().RemoveSystem(this);
  if (current == this) current = nullptr;
}

CanvasSystem* CanvasSystem::Current() {
  return current;
}

void CanvasSystem::SetBackground(Color _color) {
  background_ = _color;
  forceDraw_ = true;
}

std::vector<Canvas*> CanvasSystem::Canvases() const {
  std::vector<Canvas*> out;
  for (Scene* scene : SceneManager::LoadedScenes())
    for (GameObject* root : scene->GetRootGameObjects())
      if (root->activeInHierarchy())
        if (auto* canvas = root->GetComponent<Canvas>(); Enabled(canvas)) out.push_back(canvas);
  std::stable_sort(out.begin(), out.end(), [](const Canvas* _a, const Canvas* _b) {
    return _a->sortingOrder() < _b->sortingOrder();
  });
  return out;
}

GameObject* CanvasSystem::RaycastTop(Vector2 _point) const {
  const auto canvases = Canvases();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    if (!RaycasterOn(*it)) continue;
    GameObject* hit = nullptr;
    Raycast((*it)->gameObject(), _point, hit);
    if (hit) return hit;
  }
  return nullptr;
}

bool CanvasSystem::InputAllowedFor(const Component* _widget) const {
  return _widget && _widget->isActiveAndEnabled() && RaycasterOn(CanvasOf(_widget->gameObject()));
}

void CanvasSystem::SetFocus(Component* _widget) {
  Component* old = focused_.get();
  if (old == _widget) return;
  focused_ = _widget;
  if (auto* h = AsHandler(old)) h->OnBlur();
  if (auto* h = AsHandler(_widget)) h->OnFocus();
  Graphic::SetDirty();
}

void CanvasSystem::OnEvent(const PlatformEvent& _e) {
  using T = PlatformEvent::Type;
  switch (_e.type) {
    case T::PointerDown:
      HandlePointerDown(_e);
      break;
    case T::PointerMove:
      HandlePointerMove(_e);
      break;
    case T::PointerUp:
      HandlePointerUp(_e);
      break;
    case T::Wheel:
      HandleWheel(_e);
      break;
    case T::KeyDown:
      HandleKey(_e);
      break;
    case T::TextInput:
      if (InputAllowedFor(focused_.get())) AsHandler(focused_.get())->OnTextInput(_e.text);
      break;
    case T::TextEditing:
      if (InputAllowedFor(focused_.get()))
        AsHandler(focused_.get())->OnTextEditing(_e.text, _e.editStart, _e.editLength);
      break;
    case T::Resize:
    case T::Expose:
    case T::Focus:
      forceDraw_ = true;
      break;
    default:
      break;
  }
}

void CanvasSystem::HandlePointerDown(const PlatformEvent& _e) {
  Pointer& p = pointers_[_e.pointerId];
  p = Pointer{};
  p.data.pointerId = _e.pointerId;
  p.data.button = _e.button;
  p.data.position = p.data.pressPosition = {_e.x, _e.y};
  p.data.hit = RaycastTop({_e.x, _e.y});
  p.down = true;
  Component* press = p.data.hit ? FindHandler(p.data.hit, &PointerHandler::WantsPress) : nullptr;
  Component* focus = p.data.hit ? FindHandler(p.data.hit, &PointerHandler::FocusOnPress) : nullptr;
  // A tap elsewhere takes the focus away from a text field; a tap on a blocked canvas does not.
  bool blocked = false;
  for (Canvas* canvas : Canvases()) blocked |= !RaycasterOn(canvas);
  if (focus || !blocked) SetFocus(focus);
  p.press = press;
  p.drag = p.data.hit ? FindHandler(p.data.hit, &PointerHandler::WantsDrag) : nullptr;
  if (press) AsHandler(press)->OnPointerDown(p.data);
}

void CanvasSystem::HandlePointerMove(const PlatformEvent& _e) {
  auto it = pointers_.find(_e.pointerId);
  if (it == pointers_.end() || !it->second.down) return;
  Pointer& p = it->second;
  const Vector2 pos{_e.x, _e.y};
  p.data.delta = pos - p.data.position;
  p.data.position = pos;
  if (!p.data.dragging) {
    Component* drag = p.drag.get();
    const Vector2 moved = pos - p.data.pressPosition;
    if (!drag || std::hypot(moved.x, moved.y) < DRAG_THRESHOLD) return;
    if (!InputAllowedFor(drag)) return;
    p.data.dragging = true;
    // The drag takes over: a button under the finger is not clicked when it lifts.
    if (Component* press = p.press.get(); press && press != drag) {
      AsHandler(press)->OnPointerUp(p.data);
      p.press = nullptr;
    }
    AsHandler(drag)->OnBeginDrag(p.data);
  }
  if (Component* drag = p.drag.get(); drag && InputAllowedFor(drag))
    AsHandler(drag)->OnDrag(p.data);
}

void CanvasSystem::HandlePointerUp(const PlatformEvent& _e) {
  auto it = pointers_.find(_e.pointerId);
  if (it == pointers_.end()) return;
  Pointer p = it->second;
  pointers_.erase(it);
  p.data.position = {_e.x, _e.y};
  if (p.data.dragging) {
    if (Component* drag = p.drag.get(); drag && drag->isActiveAndEnabled())
      AsHandler(drag)->OnEndDrag(p.data);
  }
  Component* press = p.press.get();
  if (!press) return;
  AsHandler(press)->OnPointerUp(p.data);
  if (p.data.dragging || !InputAllowedFor(press)) return;
  // A click needs the release over the pressed widget.
  GameObject* hit = RaycastTop(p.data.position);
  if (hit && FindHandler(hit, &PointerHandler::WantsPress) == press)
    AsHandler(press)->OnPointerClick(p.data);
}

void CanvasSystem::HandleWheel(const PlatformEvent& _e) {
  GameObject* hit = RaycastTop({_e.x, _e.y});
  if (!hit) return;
  Component* target = FindHandler(hit, &PointerHandler::WantsScroll);
  if (!target) return;
  PointerEventData data;
  data.position = {_e.x, _e.y};
  data.scrollDelta = {_e.dx, _e.dy};
  data.hit = hit;
  AsHandler(target)->OnScroll(data);
}

void CanvasSystem::HandleKey(const PlatformEvent& _e) {
  const auto canvases = Canvases();
  // While the main canvas is blocked (a window animating) the keyboard does nothing either.
  if (canvases.empty() || !RaycasterOn(canvases.front())) return;
  KeyEventData key{_e.key, _e.mods, _e.repeat};
  if (Component* f = focused_.get(); f && !f->isActiveAndEnabled()) SetFocus(nullptr);
  if (Component* f = focused_.get(); f && InputAllowedFor(f)) {
    if (AsHandler(f)->OnKey(key)) return;
    // Then the parents: a grid around the focused cell moves the focus with the arrows.
    for (GameObject* o = f->gameObject(); o; o = o->parent())
      for (const auto& c : o->components())
        if (auto* h = AsHandler(c.get());
            h && c.get() != f && c->enabled() && h->OnChildKey(f, key))
          return;
  }
  if (_e.key == Key::Tab) {
    MoveFocus(key.HasShift());
    return;
  }
  if (_e.key == Key::Escape) escapePressed.Invoke();
  if (_e.key == Key::Enter) enterPressed.Invoke();
}

void CanvasSystem::MoveFocus(bool _backwards) {
  std::vector<Component*> order;
  std::function<void(GameObject*)> collect = [&](GameObject* _o) {
    if (!_o->activeInHierarchy()) return;
    for (const auto& c : _o->components())
      if (auto* h = dynamic_cast<PointerHandler*>(c.get());
          h && c->enabled() && h->WantsFocus() && CanvasGroup::GroupsAllowInteraction(_o))
        order.push_back(c.get());
    for (size_t i = 0; i < _o->childCount(); ++i) collect(_o->GetChild(i));
  };
  for (Canvas* canvas : Canvases())
    if (RaycasterOn(canvas)) collect(canvas->gameObject());
  if (order.empty()) return;
  auto it = std::find(order.begin(), order.end(), focused_.get());
  size_t index;
  if (it == order.end())
    index = _backwards ? order.size() - 1 : 0;
  else {
    const size_t at = static_cast<size_t>(it - order.begin());
    index = _backwards ? (at + order.size() - 1) % order.size() : (at + 1) % order.size();
  }
  SetFocus(order[index]);
}

void CanvasSystem::PreUpdate() {
  // A widget hidden while pressed forgets the press: its release is no click.
  for (auto& [id, p] : pointers_) {
    if (Component* press = p.press.get(); press && !press->isActiveAndEnabled()) p.press = nullptr;
    if (Component* drag = p.drag.get(); drag && !drag->isActiveAndEnabled()) p.drag = nullptr;
  }
  // A focused widget that was hidden or destroyed lets the focus go.
  if (focused_.get() == nullptr && focused_ != nullptr) focused_ = nullptr;
  if (Component* f = focused_.get(); f && !f->isActiveAndEnabled()) SetFocus(nullptr);
}

void CanvasSystem::RunLayout() {
  // Parents first: a group sizes its children (asking a child group that fits its content for its
  // preferred size) before each child places its own, so nested stacks settle in one pass. The
  // second pass catches a preferred size that depended on a size set in the first.
  for (int pass = 0; pass < 2; ++pass)
    for (Canvas* canvas : Canvases()) LayOut(canvas->gameObject());
}

void CanvasSystem::LayOut(GameObject* _root) {
  std::function<void(GameObject*)> visit = [&](GameObject* _o) {
    if (!_o->activeInHierarchy()) return;
    // A copy: the kept parts may be found again while a layout runs.
    const auto layouts = PartsOf(_o).layouts;
    for (const auto& [component, layout] : layouts)
      if (component->enabled()) layout->ApplyLayout();
    for (size_t i = 0; i < _o->childCount(); ++i) visit(_o->GetChild(i));
  };
  visit(_root);
}

render::Image CanvasSystem::RenderOffscreen(GameObject* _root, Color _background) {
  if (!renderer_ || !_root || !_root->activeInHierarchy()) return {};
  // Laid out now, as the next frame would: the root may have been shown or filled this frame.
  for (int pass = 0; pass < 2; ++pass) LayOut(_root);
  RectTransform& rect = _root->rect();
  const Rect area = rect.WorldRect();
  const render::SizeI size{static_cast<int>(std::ceil(area.width)),
                           static_cast<int>(std::ceil(area.height))};
  if (size.w <= 0 || size.h <= 0) return {};
  // The picture starts at the canvas's origin: the root moves there for the draw and back after.
  const Vector2 kept = rect.anchoredPosition();
  const GameObject* parent = _root->parent();
  const Vector2 scale = parent ? parent->rect().WorldScale() : Vector2{1, 1};
  rect.SetAnchoredPosition({kept.x - area.x / (scale.x != 0 ? scale.x : 1),
                            kept.y - area.y / (scale.y != 0 ? scale.y : 1)});
  const Component* ring = ringFor_;
  ringFor_ = nullptr;
  render::Image image = renderer_->RenderOffscreen(size, _background, [&] { Draw(_root, false); });
  ringFor_ = ring;
  rect.SetAnchoredPosition(kept);
  return image;
}

void CanvasSystem::LateUpdate() {
  tweens_.Update();
  if (GameObject::HierarchyVersion() != laidOutHierarchy_ ||
      Graphic::VisualVersion() != laidOutVisual_) {
    RunLayout();
    laidOutHierarchy_ = GameObject::HierarchyVersion();
    laidOutVisual_ = Graphic::VisualVersion();
  }
}

void CanvasSystem::DrawAll() {
  // Only where this frame paints differently from the last; a forced redraw draws everything.
  if (forceDraw_) renderer_->ForgetRetainedFrame();
  renderer_->BeginRetainedFrame(background_);
  ringFor_ = nullptr;
  if (Component* f = focused_.get(); f && f->isActiveAndEnabled() && focusRing_.thickness > 0)
    ringFor_ = f;
  for (Canvas* canvas : Canvases()) Draw(canvas->gameObject());
  ringFor_ = nullptr;
  renderer_->DrawChanges();
}

void CanvasSystem::SetFocusRing(FocusRing _ring) {
  focusRing_ = _ring;
  forceDraw_ = true;
}

void CanvasSystem::Render() {
  drewThisFrame_ = false;
  if (!renderer_) return;
  const bool changed =
      GameObject::HierarchyVersion() != drawnHierarchy_ || Graphic::VisualVersion() != drawnVisual_;
  if (!changed && !forceDraw_) {
    PrepareHidden();
    return;
  }
  DrawAll();
  drawnHierarchy_ = GameObject::HierarchyVersion();
  drawnVisual_ = Graphic::VisualVersion();
  forceDraw_ = false;
  drewThisFrame_ = true;
  ++framesDrawn_;
}

void CanvasSystem::Present() {
  if (drewThisFrame_ && renderer_) renderer_->EndFrame();
}

bool CanvasSystem::HiddenWorkLeft() const {
  return renderer_ && (!unprepared_.empty() || hiddenFoundAt_ != GameObject::ComponentsVersion());
}

void CanvasSystem::PrepareHidden() {
  // A share a frame: an idle frame may take this long, and the app keeps reacting.
  constexpr auto SHARE = std::chrono::milliseconds(4);
  if (!renderer_) return;
  if (hiddenFoundAt_ != GameObject::ComponentsVersion()) {
    hiddenFoundAt_ = GameObject::ComponentsVersion();
    unprepared_.clear();
    for (Canvas* canvas : Canvases())
      for (TextBase* label : canvas->gameObject()->GetComponentsInChildren<TextBase>(true))
        if (label->enabled() && !label->gameObject()->activeInHierarchy())
          unprepared_.emplace_back(label);
    // Taken from the back: the first found (windows listed first) go first.
    std::reverse(unprepared_.begin(), unprepared_.end());
  }
  const auto start = std::chrono::steady_clock::now();
  while (!unprepared_.empty() && std::chrono::steady_clock::now() - start < SHARE) {
    TextBase* label = unprepared_.back().get();
    unprepared_.pop_back();
    // Gone, or shown meanwhile (then drawing lays it out).
    if (label && !label->gameObject()->activeInHierarchy()) label->Prepare(*renderer_);
  }
}

bool CanvasSystem::WantsFrames() const {
  if (!tweens_.empty() || HiddenWorkLeft()) return true;
  // Without a renderer nothing is drawn, so a forced redraw never comes due.
  if (forceDraw_) return renderer_ != nullptr;
  if (GameObject::HierarchyVersion() != drawnHierarchy_ || Graphic::VisualVersion() != drawnVisual_)
    return renderer_ != nullptr;
  return false;
}

}  // namespace engine::ui
