#pragma once

#include "platform/render/types.h"

// The app's look in one place: canvas, spacing, type sizes, colours and control shapes. Screens
// take every measure from here so they stay aligned with each other. Side colours (positive and
// negative moods) come from the mood catalog, not from here.
namespace Game::UI::Theme {

using engine::Color;
using engine::render::Rgb;

// Logical canvas (portrait phone), scaled uniformly to the window.
inline constexpr float CANVAS_WIDTH = 1080.0f;
inline constexpr float CANVAS_HEIGHT = 1920.0f;

// Spacing on the 8-unit grid.
inline constexpr float SPACE_XS = 16.0f;
inline constexpr float SPACE_S = 24.0f;
inline constexpr float SPACE_M = 32.0f;
inline constexpr float SPACE_L = 48.0f;
inline constexpr float SPACE_XL = 64.0f;

inline constexpr float SCREEN_MARGIN = 48.0f;
inline constexpr float CARD_PADDING = 32.0f;
inline constexpr float CARD_RADIUS = 32.0f;
// Width of content between the screen margins.
inline constexpr float CONTENT_WIDTH = CANVAS_WIDTH - 2 * SCREEN_MARGIN;

// Type sizes (canvas units); nothing smaller than TEXT_MIN.
inline constexpr float TEXT_TITLE = 64.0f;
inline constexpr float TEXT_SECTION = 48.0f;
inline constexpr float TEXT_BODY = 40.0f;
inline constexpr float TEXT_CAPTION = 32.0f;
inline constexpr float TEXT_MIN = 28.0f;
inline constexpr float LINE_HEIGHT = 1.3f;

// Controls: touch targets at least 120 square.
inline constexpr float BUTTON_HEIGHT = 120.0f;
inline constexpr float BUTTON_RADIUS = 28.0f;
inline constexpr float TOUCH_TARGET = 120.0f;
inline constexpr float ICON_SIZE = 120.0f;
// The main menu's large area buttons.
inline constexpr float MENU_BUTTON_HEIGHT = 176.0f;
inline constexpr float DISABLED_ALPHA = 0.4f;

// Transitions, eased.
inline constexpr float TRANSITION_SECONDS = 0.3f;

// Colours.
inline constexpr Color BACKGROUND = Rgb(0xF7F5F2);
inline constexpr Color CARD = Rgb(0xFFFFFF);
inline constexpr Color CARD_BORDER = Rgb(0xE4E0DA);
inline constexpr Color SHADOW = Rgb(0x24262B, 0.08f);
inline constexpr Color TEXT = Rgb(0x24262B);
inline constexpr Color TEXT_SECONDARY = Rgb(0x6B7078);
inline constexpr Color ACCENT = Rgb(0x3F6FD8);
inline constexpr Color ACCENT_PRESSED = Rgb(0x2F58B4);
inline constexpr Color ON_ACCENT = Rgb(0xFFFFFF);
inline constexpr Color SECONDARY_BUTTON = Rgb(0xECE8E2);
inline constexpr Color DANGER = Rgb(0xC2413B);
inline constexpr Color HIGHLIGHT = Rgb(0xE8A33D);
inline constexpr Color DIM_OVERLAY = Rgb(0x24262B, 0.45f);
// A control that cannot be used: no fill, a frame, and its label in grey. The label keeps a
// contrast of 4.6:1 on the background and 4.9:1 on a card (3:1 is the least for disabled text;
// 40 % of the text colour reaches only about 2.4:1), and the missing fill tells it from every
// enabled button at a glance.
inline constexpr Color DISABLED_FRAME = Rgb(0xCFCAC2);
inline constexpr Color DISABLED_INK = Rgb(0x6B7078);
inline constexpr float DISABLED_FRAME_WIDTH = 3.0f;
// The keyboard's place: an accent outline around the focused control, a little outside it so it
// shows on an accent button too (6 units are about 3 pixels in a window of the usual size).
inline constexpr float FOCUS_RING_WIDTH = 6.0f;
inline constexpr float FOCUS_RING_GAP = 4.0f;

// A colour at the disabled opacity.
constexpr Color Disabled(Color _c) {
  _c.a *= DISABLED_ALPHA;
  return _c;
}

}  // namespace Game::UI::Theme
