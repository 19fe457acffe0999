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
engine::GameObject* Box(engine::GameObject* parent, const std::string& name,
                        engine::Vector2 position, engine::Vector2 size);
// A child stretched over its parent with margins.
engine::GameObject* Fill(engine::GameObject* parent, const std::string& name, float left = 0,
                         float top = 0, float right = 0, float bottom = 0);
// A centred child: horizontally centred at y from the parent's top.
engine::GameObject* Centred(engine::GameObject* parent, const std::string& name, float y,
                            engine::Vector2 size);

// A rounded rectangle in a colour on the object (its background).
engine::ui::Image* Panel(engine::GameObject* object, engine::Color color, float radius = 0);
// A white card with the theme's radius and a faint border drawn behind it.
engine::ui::Image* Card(engine::GameObject* object);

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
engine::ui::Text* Label(engine::GameObject* object, const std::string& text, LabelStyle style);

enum class ButtonKind { Primary, Secondary, Quiet };
// A button filling the object, with a background in the kind's colours and a label child "Label"
// (empty text: no label). Disabled buttons show at the theme's disabled opacity.
engine::ui::Button* Button(engine::GameObject* object, ButtonKind kind, const std::string& text,
                           float radius = -1);
// Switches a button on or off; off, the whole button (label included) shows at the theme's
// disabled opacity, not only its background.
void SetInteractable(engine::ui::Button* button, bool interactable);
// Makes `label` follow the language: its text is looked up under `key` whenever it is shown.
Game::Model::Metadata::LocalizeComponent* Localize(
    engine::ui::Text* label, Game::Model::Metadata::LocalizationKey key,
    const std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset>& texts);
// The label a Button made, or null.
engine::ui::Text* ButtonLabel(engine::ui::Button* button);
// The way back in a window's header: a quiet touch-sized button named `name` with the back arrow
// drawn in the text colour, its top-left corner at `position`. Every window uses this one.
engine::ui::Button* BackButton(engine::GameObject* parent, const std::string& name,
                               engine::Vector2 position, float iconSize = 64);

// A picture filling the object, aspect kept (decoration unless `tappable`).
engine::ui::Image* Picture(engine::GameObject* object, const std::string& path,
                           bool tappable = false);
// Shows the catalog picture at `path` on `image` (nothing when it cannot be loaded).
void SetPicture(engine::ui::Image* image, const std::string& path);

}  // namespace Game::UI::Kit
