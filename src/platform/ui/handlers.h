#pragma once

#include <string>

#include "platform/core/events.h"
#include "platform/core/math.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace engine::ui {

// What the canvas tells a widget about one pointer (mouse = id 0, touch fingers > 0).
struct PointerEventData {
  int pointerId = 0;
  int button = 1;
  Vector2 position;           // canvas units now
  Vector2 pressPosition;      // where the press began
  Vector2 delta;              // movement since the last event
  Vector2 scrollDelta;        // wheel lines (x right, y up = away from the user)
  GameObject* hit = nullptr;  // the object whose graphic is under the pointer
  bool dragging = false;
};

struct KeyEventData {
  Key key = Key::Unknown;
  std::uint16_t mods = ModNone;
  bool repeat = false;
  bool HasCtrl() const { return (mods & (ModCtrl | ModGui)) != 0; }
  bool HasShift() const { return (mods & ModShift) != 0; }
};

// Input callbacks of a widget component. The canvas routes each pointer event to the first
// component up the hit object's parent chain that wants that kind of event, so a label inside a
// button passes its taps to the button and a button inside a scroll list passes drags to the list.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;

  virtual bool WantsPress() const { return false; }
  virtual bool WantsDrag() const { return false; }
  virtual bool WantsScroll() const { return false; }
  // Can be reached with Tab (and then takes the keys).
  virtual bool WantsFocus() const { return false; }
  // Takes the focus when tapped too (a text field); a tapped button does not keep it.
  virtual bool FocusOnPress() const { return false; }

  virtual void OnPointerDown(PointerEventData&) {}
  virtual void OnPointerUp(PointerEventData&) {}
  // Press and release over the same widget, without a drag in between.
  virtual void OnPointerClick(PointerEventData&) {}
  virtual void OnBeginDrag(PointerEventData&) {}
  virtual void OnDrag(PointerEventData&) {}
  virtual void OnEndDrag(PointerEventData&) {}
  virtual void OnScroll(PointerEventData&) {}

  virtual void OnFocus() {}
  virtual void OnBlur() {}
  // Returns true when the key was used (Escape and Enter then do not reach the screens).
  virtual bool OnKey(const KeyEventData&) { return false; }
  // A key the focused widget at or below this object did not use, passed up its parents until one
  // uses it (a grid moving the focus with the arrow keys). True when used.
  virtual bool OnChildKey(Component* /*focused*/, const KeyEventData&) { return false; }
  virtual void OnTextInput(const std::string&) {}
  virtual void OnTextEditing(const std::string&, int /*start*/, int /*length*/) {}
};

}  // namespace engine::ui
