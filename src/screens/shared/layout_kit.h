#pragma once

#include <memory>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/render/text/text_style.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/text.h"
#include "screens/shared/localize_component.h"

// Small builders the screen layouts share, so every screen draws its cards, labels and buttons
// the same way from the theme.
namespace Game::UI::Kit {

// ---- Stacks ----
// A screen is a column of rows and cards spaced by the theme: each builder adds its parts top to
// bottom and the layout groups place them. Only overlays, decorations and what a widget positions
// itself (a slider's handle, a scroll list's content) are placed by hand.

// A size that takes what the parent's column or row leaves: along the line a share of the leftover
// length, across it the whole inner breadth.
inline constexpr float FILL = -1;

// Makes `object` a column: its shown children top to bottom, `spacing` apart, inside `padding`,
// placed across by `alignment` (UpperCenter centres children narrower than the column).
engine::ui::VerticalLayoutGroup* Column(
    engine::GameObject* _object, float _spacing = 0, engine::ui::Padding _padding = {},
    engine::TextAnchor _alignment = engine::TextAnchor::UpperLeft);
// Makes `object` a row: its shown children left to right, centred vertically by default.
engine::ui::HorizontalLayoutGroup* Row(
    engine::GameObject* _object, float _spacing = 0, engine::ui::Padding _padding = {},
    engine::TextAnchor _alignment = engine::TextAnchor::MiddleLeft);
// A part of the parent's column or row, `size` big; FILL in either axis takes what is left.
engine::GameObject* Item(engine::GameObject* _parent, const std::string& _name,
                         engine::Vector2 _size);
// Empty space of `length` along the parent's column or row.
engine::GameObject* Gap(engine::GameObject* _parent, float _length);
// Takes `object` out of its parent's column or row (a band along an edge, an overlay).
engine::GameObject* OutOfLayout(engine::GameObject* _object);

// An object at a fixed place of its parent, for what a design places by hand: `position` from the
// parent's top-left corner (y down), or a widget part its widget moves.
engine::GameObject* Box(engine::GameObject* _parent, const std::string& _name,
                        engine::Vector2 _position, engine::Vector2 _size);
// An overlay stretched over its parent with margins; never placed by the parent's layout.
engine::GameObject* Fill(engine::GameObject* _parent, const std::string& _name, float _left = 0,
                         float _top = 0, float _right = 0, float _bottom = 0);
// A child of `size` in the middle of its parent.
engine::GameObject* Middle(engine::GameObject* _parent, const std::string& _name,
                           engine::Vector2 _size);

// A part of the parent's column that scrolls: the viewport `name`, `size` big (FILL takes what is
// left), clips a "Content" column at `contentX`, `contentWidth` wide, whose height follows its
// children, `spacing` apart inside `padding`. The wheel and drags hit the whole viewport, and a
// widget that gets the keyboard focus is scrolled into view.
struct Scrolling {
  engine::GameObject* viewport = nullptr;
  engine::GameObject* content = nullptr;
  engine::ui::VerticalLayoutGroup* column = nullptr;
};
Scrolling ScrollingColumn(engine::GameObject* _parent, const std::string& _name,
                          engine::Vector2 _size, float _contentX, float _contentWidth,
                          float _spacing, engine::ui::Padding _padding);

// A rounded rectangle in a colour on the object (its background).
engine::ui::Image* Panel(engine::GameObject* _object, engine::Color _color, float _radius = 0);
// A white card with the theme's radius and a faint border drawn behind it.
engine::ui::Image* Card(engine::GameObject* _object);

struct LabelStyle {
  float size = 40;
  engine::Color color{0.141f, 0.149f, 0.169f, 1};
  engine::TextAnchor alignment = engine::TextAnchor::MiddleLeft;
  engine::FontStyle fontStyle = engine::FontStyle::Normal;
  bool wrap = false;
};
LabelStyle Title();
LabelStyle Section();
LabelStyle Body();
LabelStyle Caption();

// A label filling the object (decoration: it does not take taps).
engine::ui::Text* Label(engine::GameObject* _object, const std::string& _text, LabelStyle _style);
// Wraps `label` at its box's width and keeps the lines that fit its height, ending a longer text
// in "…"; in a box one line tall, one line. For what the user typed (a profile's name), which
// must never run into its neighbours.
void OneLine(engine::ui::TextBase* _label);

enum class ButtonKind { Primary, Secondary, Quiet };
// A button filling the object, with a background in the kind's colours and a label child "Label"
// (empty text: no label). Disabled, it shows the theme's disabled look: a frame without fill and a
// grey label or icon that stays legible.
engine::ui::Button* Button(engine::GameObject* _object, ButtonKind _kind, const std::string& _text,
                           float _radius = -1);
// Switches a button on or off; off, the whole button (label and icons included) takes the
// disabled look.
void SetInteractable(engine::ui::Button* _button, bool _interactable);
// Makes `label` follow the language: its text is looked up under `key` whenever it is shown.
Game::UI::LocalizeComponent* Localize(
    engine::ui::Text* _label, Game::Model::Metadata::LocalizationKey _key,
    const std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset>& _texts);
// The label a Button made, or null.
engine::ui::Text* ButtonLabel(engine::ui::Button* _button);
// The way back: a quiet touch-sized button named `name` in the parent's row, with the back arrow
// drawn in the text colour.
engine::ui::Button* BackButton(engine::GameObject* _parent, const std::string& _name,
                               float _iconSize = 64);

// A window's header row, the canvas wide and a touch target tall: the way back (named `backName`),
// the title taking the rest of the row, and room at its end for an action a window adds to `row`.
// Every window with a way back uses this one, so the arrow and the title line up from window to
// window.
struct Header {
  engine::GameObject* row = nullptr;
  engine::ui::Button* back = nullptr;
  engine::ui::Text* title = nullptr;
};
Header WindowHeader(engine::GameObject* _parent, const std::string& _backName);

// A picture filling the object, aspect kept (decoration unless `tappable`).
engine::ui::Image* Picture(engine::GameObject* _object, const std::string& _path,
                           bool _tappable = false);
// Shows the catalog picture at `path` on `image` (nothing when it cannot be loaded).
void SetPicture(engine::ui::Image* _image, const std::string& _path);

}  // namespace Game::UI::Kit
