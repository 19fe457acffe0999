#include "screens/shared/layout_kit.h"

#include "screens/shared/catalog_picture.h"
#include "screens/shared/line_icon.h"
#include "screens/shared/theme.h"

namespace Game::UI::Kit {

namespace T = Game::UI::Theme;

engine::GameObject* Box(engine::GameObject* _parent, const std::string& _name,
                        engine::Vector2 _position, engine::Vector2 _size) {
  auto* object = engine::GameObject::Create(_name, _parent);
  object->rect().Place({0, 0}, {0, 0}, _position, _size);
  return object;
}

engine::GameObject* Fill(engine::GameObject* _parent, const std::string& _name, float _left,
                         float _top, float _right, float _bottom) {
  auto* object = engine::GameObject::Create(_name, _parent);
  object->rect().Stretch(_left, _top, _right, _bottom);
  return object;
}

engine::GameObject* Centred(engine::GameObject* _parent, const std::string& _name, float _y,
                            engine::Vector2 _size) {
  auto* object = engine::GameObject::Create(_name, _parent);
  object->rect().Place({0.5f, 0}, {0.5f, 0}, {0, _y}, _size);
  return object;
}

engine::ui::Image* Panel(engine::GameObject* _object, engine::Color _color, float _radius) {
  auto* image = _object->AddComponent<engine::ui::Image>();
  image->SetColor(_color);
  image->SetCornerRadius(_radius);
  return image;
}

engine::ui::Image* Card(engine::GameObject* _object) {
  // The border is a slightly larger rounded rectangle behind the card's own fill.
  auto* border = engine::GameObject::Create("Border", _object);
  border->rect().Stretch(-2, -2, -2, -2);
  auto* line = Panel(border, T::CARD_BORDER, T::CARD_RADIUS + 2);
  line->SetRaycastTarget(false);
  border->SetAsFirstSibling();
  auto* fill = engine::GameObject::Create("Fill", _object);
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

engine::ui::Text* Label(engine::GameObject* _object, const std::string& _text, LabelStyle _style) {
  auto* label = _object->AddComponent<engine::ui::Text>();
  label->SetFontSize(_style.size);
  label->SetColor(_style.color);
  label->SetAlignment(_style.alignment);
  label->SetFontStyle(_style.fontStyle);
  label->SetHorizontalOverflow(_style.wrap ? engine::HorizontalWrapMode::Wrap
                                           : engine::HorizontalWrapMode::Overflow);
  label->SetLineSpacing(_style.wrap ? T::LINE_HEIGHT / 1.17f : 1.0f);
  label->SetRaycastTarget(false);
  label->SetText(_text);
  return label;
}

engine::ui::Button* Button(engine::GameObject* _object, ButtonKind _kind, const std::string& _text,
                           float _radius) {
  engine::Color fill = T::ACCENT, ink = T::ON_ACCENT;
  if (_kind == ButtonKind::Secondary) {
    fill = T::SECONDARY_BUTTON;
    ink = T::TEXT;
  } else if (_kind == ButtonKind::Quiet) {
    fill = engine::Color{1, 1, 1, 0};
    ink = T::ACCENT;
  }
  auto* background = Panel(_object, fill, _radius < 0 ? T::BUTTON_RADIUS : _radius);
  auto* button = _object->AddComponent<engine::ui::Button>();
  button->SetTargetGraphic(background);
  engine::ui::Selectable::ColorBlock colors;
  colors.highlighted = {0.96f, 0.96f, 0.96f, 1};
  colors.pressed = {0.85f, 0.85f, 0.85f, 1};
  colors.disabled = {1, 1, 1, T::DISABLED_ALPHA};
  button->SetColors(colors);
  button->SetDisabledLook(engine::ui::Selectable::DisabledLook{
      T::DISABLED_FRAME, T::DISABLED_FRAME_WIDTH, T::DISABLED_INK});
  auto* labelObject = engine::GameObject::Create("Label", _object);
  labelObject->rect().Stretch(T::SPACE_M, 0, T::SPACE_M, 0);
  LabelStyle style{T::TEXT_BODY, ink, engine::TextAnchor::MiddleCenter, engine::FontStyle::Bold,
                   false};
  Label(labelObject, _text, style);
  return button;
}

void SetInteractable(engine::ui::Button* _button, bool _interactable) {
  // The button's disabled look (a frame and a grey label, set by Button) does the rest.
  if (_button) _button->SetInteractable(_interactable);
}

engine::ui::Text* ButtonLabel(engine::ui::Button* _button) {
  if (!_button) return nullptr;
  auto* object = _button->gameObject()->FindChild("Label");
  return object ? object->GetComponent<engine::ui::Text>() : nullptr;
}

engine::ui::Image* Picture(engine::GameObject* _object, const std::string& _path, bool _tappable) {
  auto* image = _object->AddComponent<engine::ui::Image>();
  image->SetPreserveAspect(true);
  image->SetRaycastTarget(_tappable);
  SetPicture(image, _path);
  return image;
}

void SetPicture(engine::ui::Image* _image, const std::string& _path) {
  if (!_image) return;
  engine::render::Sprite sprite = CatalogPicture(_path);
  // Named by its path, also when there is no renderer to load it (logic-only runs).
  sprite.name = _path;
  _image->SetSprite(std::move(sprite));
}

Game::Model::Metadata::LocalizeComponent* Localize(
    engine::ui::Text* _label, Game::Model::Metadata::LocalizationKey _key,
    const std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset>& _texts) {
  auto* localize = _label->gameObject()->AddComponent<Game::Model::Metadata::LocalizeComponent>();
  localize->localizationAsset = _texts;
  localize->localizationKey = _key;
  localize->textComponent = _label;
  return localize;
}

engine::ui::Button* BackButton(engine::GameObject* _parent, const std::string& _name,
                               engine::Vector2 _position, float _iconSize) {
  auto* object = Box(_parent, _name, _position, {T::TOUCH_TARGET, T::TOUCH_TARGET});
  auto* button = Button(object, ButtonKind::Quiet, "", T::TOUCH_TARGET / 2);
  auto* iconObject =
      Centred(object, "Icon", (T::TOUCH_TARGET - _iconSize) / 2, {_iconSize, _iconSize});
  auto* icon = iconObject->AddComponent<LineIcon>();
  icon->SetShape(LineIcon::Shape::Back);
  icon->SetColor(T::TEXT);
  icon->SetRaycastTarget(false);
  return button;
}

}  // namespace Game::UI::Kit
