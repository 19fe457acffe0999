#pragma once

#include <cstdint>
#include <string>

namespace engine {

// Keys the UI cares about, independent of the windowing library.
enum class Key : std::uint16_t {
  Unknown,
  Escape,
  Enter,
  Tab,
  Backspace,
  Delete,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  PageUp,
  PageDown,
  Space,
  A,
  C,
  V,
  X,
  Z,
  Y,
  F1,
};

enum KeyMod : std::uint16_t { ModNone = 0, ModShift = 1, ModCtrl = 2, ModAlt = 4, ModGui = 8 };

// One event from the window system, in canvas coordinates (logical units, y down).
struct PlatformEvent {
  enum class Type {
    Quit,   // the user closed the window
    Pause,  // the app went to the background (minimised); paused = true / false
    Focus,  // keyboard focus gained or lost
    PointerDown,
    PointerUp,
    PointerMove,
    Wheel,  // dx, dy in lines
    KeyDown,
    KeyUp,
    TextInput,    // committed text, UTF-8
    TextEditing,  // IME composition in progress, UTF-8
    Resize,       // the window's size changed; the canvas keeps its logical size
    Expose,       // the window needs drawing again
  };
  Type type = Type::Expose;
  float x = 0, y = 0;    // pointer position
  float dx = 0, dy = 0;  // wheel
  int pointerId = 0;     // 0 = mouse, others touch fingers
  int button = 0;        // 1 left, 2 middle, 3 right
  Key key = Key::Unknown;
  std::uint16_t mods = ModNone;
  bool repeat = false;
  bool flag = false;  // Pause: paused; Focus: focused
  std::string text;   // TextInput / TextEditing
  int editStart = 0, editLength = 0;
  int width = 0, height = 0;  // Resize: window size in pixels
};

}  // namespace engine
