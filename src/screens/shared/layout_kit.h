#pragma once

#include <memory>
#include <string>

#include "journal/localization/localize_component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/render/text/text_style.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

// Small builders the screen layouts share, so every screen draws its cards, labels and buttons
// the same way from the theme.
namespace Game::UI::Kit {

// A child object placed at `position` (from the parent's top-left corner, y down) with `size`.
engine::GameObject* Box(engine::GameObject* _parent, const std::string& _name,
                        engine::Vector2 _position, engine::Vector2 _size);
// A child stretched over its parent with margins.
engine::GameObject* Fill(engine::GameObject* _parent, const std::string& _name, float _left = 0,
                         float _top = 0, float _right = 0, float _bottom = 0);
// A centred child: horizontally centred at y from the parent's top.
engine::GameObject* Centred(engine::GameObject* _parent, const std::string& _name, float _y,
                            engine::Vector2 _size);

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
Game::Model::Metadata::LocalizeComponent* Localize(
    engine::ui::Text* _label, Game::Model::Metadata::LocalizationKey _key,
    const std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset>& _texts);
// The label a Button made, or null.
engine::ui::Text* ButtonLabel(engine::ui::Button* _button);
// The way back in a window's header: a quiet touch-sized button named `name` with the back arrow
// drawn in the text colour, its top-left corner at `position`. Every window uses this one.
engine::ui::Button* BackButton(engine::GameObject* _parent, const std::string& _name,
                               engine::Vector2 _position, float _iconSize = 64);

// A picture filling the object, aspect kept (decoration unless `tappable`).
engine::ui::Image* Picture(engine::GameObject* _object, const std::string& _path,
                           bool _tappable = false);
// Shows the catalog picture at `path` on `image` (nothing when it cannot be loaded).
void SetPicture(engine::ui::Image* _image, const std::string& _path);

}  // namespace Game::UI::Kit
