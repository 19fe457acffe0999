#pragma once

#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/image.h"
#include "platform/render/types.h"
#include "platform/tween/tween.h"
#include "platform/ui/event.h"
#include "platform/ui/handlers.h"

namespace engine::render {
class Renderer;
}

namespace engine::ui {

class Canvas;
class CanvasGroup;
class Graphic;
class LayoutController;
class RectMask;
class TextBase;

// The UI's part of the frame loop: routes input to the topmost widget under the pointer, runs the
// tweens and the layout groups, and draws every canvas when something changed. With no renderer
// (logic tests) it routes and lays out but draws nothing. One exists per running player.
class CanvasSystem final : public FrameSystem {
 public:
  explicit CanvasSystem(render::Renderer* _renderer = nullptr);
  ~CanvasSystem() override;
  CanvasSystem(const CanvasSystem&) = delete;
  CanvasSystem& operator=(const CanvasSystem&) = delete;

  // The system of the running player, or null.
  static CanvasSystem* Current();

  render::Renderer* renderer() const { return renderer_; }
  tween::TweenManager& tweens() { return tweens_; }
  Color background() const { return background_; }
  void SetBackground(Color _color);

  // Raised when Escape or Enter is pressed and no focused widget used the key.
  Event<> escapePressed;
  Event<> enterPressed;

  // The widget with keyboard focus (null: none). Focus moves with taps and Tab / Shift+Tab.
  Component* focused() const { return focused_.get(); }
  void SetFocus(Component* _widget);

  // The outline drawn around the focused widget, `gap` units outside it, so the keyboard's place
  // is always visible (thickness 0: none). 6 units are about 3 pixels in a window of the usual
  // size.
  struct FocusRing {
    Color color = render::Rgb(0x3F6FD8);
    float thickness = 6;
    float gap = 4;
  };
  const FocusRing& focusRing() const { return focusRing_; }
  void SetFocusRing(FocusRing _ring);

  // The object whose graphic is topmost at `point` among canvases whose raycaster is on, or null.
  GameObject* RaycastTop(Vector2 _point) const;
  // The canvases in drawing order (sorting order, then creation).
  std::vector<Canvas*> Canvases() const;

  // Lays out `root` and draws it whole onto a picture of its own, its rectangle's size, on
  // `background`: nothing of it is cut by the canvas's edge, a scrolling parent or a mask above
  // it, and the canvas stays as it was. The root's own alpha groups are left out, so a layout
  // kept invisible on the canvas (alpha 0) can be drawn this way. Empty without a renderer, for
  // an inactive root or one of no size.
  render::Image RenderOffscreen(GameObject* _root, Color _background);

  void MarkDirty() { forceDraw_ = true; }
  // Frames drawn so far (an idle UI draws none).
  int framesDrawn() const { return framesDrawn_; }

  void OnEvent(const PlatformEvent& _event) override;
  void PreUpdate() override;
  void LateUpdate() override;
  void Render() override;
  void Present() override;
  bool WantsFrames() const override;

 private:
  struct Pointer {
    Ref<Component> press;  // the widget pressed
    Ref<Component> drag;   // the widget that takes a drag, when one starts
    PointerEventData data;
    bool down = false;
  };

  void HandlePointerDown(const PlatformEvent& _e);
  void HandlePointerMove(const PlatformEvent& _e);
  void HandlePointerUp(const PlatformEvent& _e);
  void HandleWheel(const PlatformEvent& _e);
  void HandleKey(const PlatformEvent& _e);
  void MoveFocus(bool _backwards);
  bool InputAllowedFor(const Component* _widget) const;
  // The components of an object that drawing and layout use. Found once and kept until
  // GameObject::ComponentsVersion moves: every frame walks every object, and looking through
  // each one's components by type costs more than drawing what changed.
  struct Parts {
    std::vector<CanvasGroup*> groups;
    std::vector<Graphic*> graphics;
    std::vector<RectMask*> masks;
    std::vector<std::pair<Component*, LayoutController*>> layouts;
  };
  const Parts& PartsOf(const GameObject* _object);
  void Draw(GameObject* _object, bool _withOwnGroups = true);
  void LayOut(GameObject* _root);
  void RunLayout();
  void DrawAll();
  // While nothing changed on the canvas: lays out and renders a share of the labels of hidden
  // objects (windows not shown yet), so the first showing draws as fast as later ones.
  void PrepareHidden();
  bool HiddenWorkLeft() const;

  render::Renderer* renderer_;
  tween::TweenManager tweens_;
  Color background_ = render::Rgb(0xF7F5F2);
  std::map<int, Pointer> pointers_;
  Ref<Component> focused_;
  FocusRing focusRing_;
  Vector2 lastMouse_{-1, -1};
  unsigned drawnHierarchy_ = ~0u, drawnVisual_ = ~0u;
  unsigned laidOutHierarchy_ = ~0u, laidOutVisual_ = ~0u;
  std::unordered_map<const GameObject*, Parts> parts_;
  unsigned partsAt_ = ~0u;
  const Component* ringFor_ = nullptr;  // while drawing: the widget that gets the focus ring
  std::vector<Ref<TextBase>> unprepared_;
  unsigned hiddenFoundAt_ = ~0u;  // the components version the hidden labels were found at
  bool forceDraw_ = true;
  bool drewThisFrame_ = false;
  int framesDrawn_ = 0;
};

}  // namespace engine::ui
