#include "screens/shared/layout_kit.h"

#include "platform/ui/canvas.h"
#include "screens/shared/catalog_picture.h"
#include "screens/shared/line_icon.h"
#include "screens/shared/theme.h"

namespace Game::UI::Kit {

namespace T = Game::UI::Theme;

engine::GameObject* Box(engine::GameObject* parent, const std::string& name,
                        engine::Vector2 position, engine::Vector2 size) {
  auto* object = engine::GameObject::Create(name, parent);
  object->rect().Place({0, 0}, {0, 0}, position, size);
  return object;
}

engine::GameObject* Fill(engine::GameObject* parent, const std::string& name, float left, float top,
                         float right, float bottom) {
  auto* object = engine::GameObject::Create(name, parent);
  object->rect().Stretch(left, top, right, bottom);
  return object;
}

engine::GameObject* Centred(engine::GameObject* parent, const std::string& name, float y,
                            engine::Vector2 size) {
  auto* object = engine::GameObject::Create(name, parent);
  object->rect().Place({0.5f, 0}, {0.5f, 0}, {0, y}, size);
  return object;
}

engine::ui::Image* Panel(engine::GameObject* object, engine::Color color, float radius) {
  auto* image = object->AddComponent<engine::ui::Image>();
  image->SetColor(color);
  image->SetCornerRadius(radius);
  return image;
}

engine::ui::Image* Card(engine::GameObject* object) {
  // The border is a slightly larger rounded rectangle behind the card's own fill.
  auto* border = engine::GameObject::Create("Border", object);
  border->rect().Stretch(-2, -2, -2, -2);
  auto* line = Panel(border, T::CARD_BORDER, T::CARD_RADIUS + 2);
  line->SetRaycastTarget(false);
  border->SetAsFirstSibling();
  auto* fill = engine::GameObject::Create("Fill", object);
  fill->rect().Stretch();
  fill->SetSiblingIndex(1);
  auto* card = Panel(fill, T::CARD, T::CARD_RADIUS);
  card->SetRaycastTarget(false);
  return card;
}

LabelStyle Title() {
  return {T::TEXT_TITLE, T::TEXT, engine::TextAnchor::MiddleLeft, engine::FontStyle::Bold, false};
}
LabelStyle Section() {
  return {T::TEXT_SECTION, T::TEXT, engine::TextAnchor::MiddleLeft, engine::FontStyle::Bold, false};
}
LabelStyle Body() {
  return {T::TEXT_BODY, T::TEXT, engine::TextAnchor::MiddleLeft, engine::FontStyle::Normal, true};
}
LabelStyle Caption() {
  return {T::TEXT_CAPTION, T::TEXT_SECONDARY, engine::TextAnchor::MiddleLeft,
          engine::FontStyle::Normal, true};
}

engine::ui::Text* Label(engine::GameObject* object, const std::string& text, LabelStyle style) {
  auto* label = object->AddComponent<engine::ui::Text>();
  label->SetFontSize(style.size);
  label->SetColor(style.color);
  label->SetAlignment(style.alignment);
  label->SetFontStyle(style.fontStyle);
  label->SetHorizontalOverflow(style.wrap ? engine::HorizontalWrapMode::Wrap
                                          : engine::HorizontalWrapMode::Overflow);
  label->SetLineSpacing(style.wrap ? T::LINE_HEIGHT / 1.17f : 1.0f);
  label->SetRaycastTarget(false);
  label->SetText(text);
  return label;
}

engine::ui::Button* Button(engine::GameObject* object, ButtonKind kind, const std::string& text,
                           float radius) {
  engine::Color fill = T::ACCENT, ink = T::ON_ACCENT;
  if (kind == ButtonKind::Secondary) {
    fill = T::SECONDARY_BUTTON;
    ink = T::TEXT;
  } else if (kind == ButtonKind::Quiet) {
    fill = engine::Color{1, 1, 1, 0};
    ink = T::ACCENT;
  }
  auto* background = Panel(object, fill, radius < 0 ? T::BUTTON_RADIUS : radius);
  auto* button = object->AddComponent<engine::ui::Button>();
  button->SetTargetGraphic(background);
  engine::ui::Selectable::ColorBlock colors;
  colors.highlighted = {0.96f, 0.96f, 0.96f, 1};
  colors.pressed = {0.85f, 0.85f, 0.85f, 1};
  colors.disabled = {1, 1, 1, T::DISABLED_ALPHA};
  button->SetColors(colors);
  auto* labelObject = engine::GameObject::Create("Label", object);
  labelObject->rect().Stretch(T::SPACE_M, 0, T::SPACE_M, 0);
  LabelStyle style{T::TEXT_BODY, ink, engine::TextAnchor::MiddleCenter, engine::FontStyle::Bold,
                   false};
  Label(labelObject, text, style);
  return button;
}

void SetInteractable(engine::ui::Button* button, bool interactable) {
  if (!button) return;
  button->SetInteractable(interactable);
  auto* group = button->GetComponent<engine::ui::CanvasGroup>();
  if (!group) group = button->gameObject()->AddComponent<engine::ui::CanvasGroup>();
  group->SetAlpha(interactable ? 1.0f : T::DISABLED_ALPHA);
  // The group dims everything; the background's own disabled tint would dim it twice.
  auto colors = button->colors();
  colors.disabled = {1, 1, 1, 1};
  button->SetColors(colors);
}

engine::ui::Text* ButtonLabel(engine::ui::Button* button) {
  if (!button) return nullptr;
  auto* object = button->gameObject()->FindChild("Label");
  return object ? object->GetComponent<engine::ui::Text>() : nullptr;
}

engine::ui::Image* Picture(engine::GameObject* object, const std::string& path, bool tappable) {
  auto* image = object->AddComponent<engine::ui::Image>();
  image->SetPreserveAspect(true);
  image->SetRaycastTarget(tappable);
  SetPicture(image, path);
  return image;
}

void SetPicture(engine::ui::Image* image, const std::string& path) {
  if (!image) return;
  engine::render::Sprite sprite = CatalogPicture(path);
  // Named by its path, also when there is no renderer to load it (logic-only runs).
  sprite.name = path;
  image->SetSprite(std::move(sprite));
}

Game::Model::Metadata::LocalizeComponent* Localize(
    engine::ui::Text* label, Game::Model::Metadata::LocalizationKey key,
    const std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset>& texts) {
  auto* localize = label->gameObject()->AddComponent<Game::Model::Metadata::LocalizeComponent>();
  localize->localizationAsset = texts;
  localize->localizationKey = key;
  localize->textComponent = label;
  return localize;
}

engine::ui::Button* BackButton(engine::GameObject* parent, const std::string& name,
                               engine::Vector2 position, float iconSize) {
  auto* object = Box(parent, name, position, {T::TOUCH_TARGET, T::TOUCH_TARGET});
  auto* button = Button(object, ButtonKind::Quiet, "", T::TOUCH_TARGET / 2);
  auto* iconObject =
      Centred(object, "Icon", (T::TOUCH_TARGET - iconSize) / 2, {iconSize, iconSize});
  auto* icon = iconObject->AddComponent<LineIcon>();
  icon->SetShape(LineIcon::Shape::Back);
  icon->SetColor(T::TEXT);
  icon->SetRaycastTarget(false);
  return button;
}

}  // namespace Game::UI::Kit
