/*
 * Builds the parts a screen is made of: most functions create a child object or add components to
 * the object they are given, then return the part a caller is likely to change further. Column and
 * Row put a layout group on an object, and Item and Gap make children sized for such a group. Box,
 * Fill and Middle set a rectangle directly instead. The bigger builders (ScrollingColumn, Card,
 * Button, BackButton, WindowHeader) are put together from the smaller ones. Nothing is remembered
 * between calls, so what matters is the order in which children and components are added.
 */
#include "screens/shared/layout_kit.h"

#include "platform/ui/canvas.h"
#include "platform/ui/scroll_rect.h"
#include "screens/shared/catalog_picture.h"
#include "screens/shared/line_icon.h"
#include "screens/shared/scroll_to_focus.h"
#include "screens/shared/theme.h"

namespace Game::UI::Kit {

namespace T = Game::UI::Theme;

// Returns the group so a caller can set what the parameters leave out, as ScrollingColumn does
// with controlChildWidth and fitHeight.
engine::ui::VerticalLayoutGroup* Column(engine::GameObject* _object, float _spacing,
                                        engine::ui::Padding _padding,
                                        engine::TextAnchor _alignment) {
  auto* column = _object->AddComponent<engine::ui::VerticalLayoutGroup>();
  column->spacing = _spacing;
  column->padding = _padding;
  column->childAlignment = _alignment;
  return column;
}

engine::ui::HorizontalLayoutGroup* Row(engine::GameObject* _object, float _spacing,
                                       engine::ui::Padding _padding,
                                       engine::TextAnchor _alignment) {
  auto* row = _object->AddComponent<engine::ui::HorizontalLayoutGroup>();
  row->spacing = _spacing;
  row->padding = _padding;
  row->childAlignment = _alignment;
  return row;
}

// FILL is matched exactly, axis by axis; another negative number would be used as a real size. For
// example, {FILL, 80} gives a rectangle 0 by 80 with flexibleWidth 1 and flexibleHeight 0.
engine::GameObject* Item(engine::GameObject* _parent, const std::string& _name,
                         engine::Vector2 _size) {
  auto* object = engine::GameObject::Create(_name, _parent);
  const bool fillWidth = _size.x == FILL, fillHeight = _size.y == FILL;
  object->rect().Place({0, 0}, {0, 0}, {0, 0}, {fillWidth ? 0 : _size.x, fillHeight ? 0 : _size.y});
  // A part with two fixed sizes gets no LayoutElement, so code that needs one must look for it
  // first, as OutOfLayout does.
  if (fillWidth || fillHeight) {
    auto* element = object->AddComponent<engine::ui::LayoutElement>();
    element->flexibleWidth = fillWidth ? 1 : 0;
    element->flexibleHeight = fillHeight ? 1 : 0;
  }
  return object;
}

// The direction is read from the parent at the time of the call, so its Row must already be there;
// without one the gap is vertical. The gap is a child like the others, so the group's spacing is
// added on both sides: a gap of 20 in a row spaced by 8 keeps its neighbours 36 apart.
engine::GameObject* Gap(engine::GameObject* _parent, float _length) {
  const bool across = _parent->GetComponent<engine::ui::HorizontalLayoutGroup>() != nullptr;
  return Item(_parent, "Gap", across ? engine::Vector2{_length, 0} : engine::Vector2{0, _length});
}

// Reuses the element Item may have added, so the flag and the flexible sizes stay on one
// component.
engine::GameObject* OutOfLayout(engine::GameObject* _object) {
  auto* element = _object->GetComponent<engine::ui::LayoutElement>();
  if (!element) element = _object->AddComponent<engine::ui::LayoutElement>();
  element->ignoreLayout = true;
  return _object;
}

// Does not set ignoreLayout, so it suits a parent without a layout group, such as the viewport in
// ScrollingColumn.
engine::GameObject* Box(engine::GameObject* _parent, const std::string& _name,
                        engine::Vector2 _position, engine::Vector2 _size) {
  auto* object = engine::GameObject::Create(_name, _parent);
  object->rect().Place({0, 0}, {0, 0}, _position, _size);
  return object;
}

Scrolling ScrollingColumn(engine::GameObject* _parent, const std::string& _name,
                          engine::Vector2 _size, float _contentX, float _contentWidth,
                          float _spacing, engine::ui::Padding _padding) {
  Scrolling made;
  made.viewport = Item(_parent, _name, _size);
  made.viewport->AddComponent<engine::ui::RectMask>();
  Panel(made.viewport, engine::Color{1, 1, 1, 0});  // an invisible fill that takes the wheel
  auto* scroll = made.viewport->AddComponent<engine::ui::ScrollRect>();
  // The height starts at 0 and comes from fitHeight below; without that, the content would have no
  // length to scroll.
  made.content = Box(made.viewport, "Content", {_contentX, 0}, {_contentWidth, 0});
  made.column = Column(made.content, _spacing, _padding);
  made.column->controlChildWidth = true;
  made.column->fitHeight = true;
  scroll->SetContent(made.content);
  scroll->SetViewport(made.viewport);
  made.viewport->AddComponent<ScrollToFocus>();
  return made;
}

// Negative margins reach past the parent's edges, which is how Card draws its border.
engine::GameObject* Fill(engine::GameObject* _parent, const std::string& _name, float _left,
                         float _top, float _right, float _bottom) {
  auto* object = engine::GameObject::Create(_name, _parent);
  object->rect().Stretch(_left, _top, _right, _bottom);
  return OutOfLayout(object);
}

engine::GameObject* Middle(engine::GameObject* _parent, const std::string& _name,
                           engine::Vector2 _size) {
  auto* object = engine::GameObject::Create(_name, _parent);
  object->rect().Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, _size);
  return object;
}

engine::ui::Image* Panel(engine::GameObject* _object, engine::Color _color, float _radius) {
  auto* image = _object->AddComponent<engine::ui::Image>();
  image->SetColor(_color);
  image->SetCornerRadius(_radius);
  return image;
}

// Both layers ignore the layout, so the same object can also be a Column or Row. The returned
// image is the fill; changing its colour leaves the border as it is.
engine::ui::Image* Card(engine::GameObject* _object) {
  // The border is a slightly larger rounded rectangle behind the card's own fill.
  auto* border = Fill(_object, "Border", -2, -2, -2, -2);
  // With margins of -2, a card of 100 by 50 gets a border of 104 by 54. The radius grows by the
  // same 2, so the rim stays equally wide around the corners.
  auto* line = Panel(border, T::CARD_BORDER, T::CARD_RADIUS + 2);
  line->SetRaycastTarget(false);
  border->SetAsFirstSibling();
  auto* fill = Fill(_object, "Fill");
  // Border first and fill second keeps both behind children the object already had, so Card may be
  // called after the content is added.
  fill->SetSiblingIndex(1);
  auto* card = Panel(fill, T::CARD, T::CARD_RADIUS);
  card->SetRaycastTarget(false);
  return card;
}

// These styles fill LabelStyle by position, so they must follow the order of its fields. Title and
// Section stay on one line and may overflow their box; Body and Caption wrap.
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
  // Set once from the style: OneLine turns wrapping on later without touching the line spacing.
  label->SetLineSpacing(_style.wrap ? T::LINE_HEIGHT / 1.17f : 1.0f);
  label->SetRaycastTarget(false);
  label->SetText(_text);
  return label;
}

void OneLine(engine::ui::TextBase* _label) {
  if (!_label) return;
  // Wrapped at the box's width and cut to the lines that fit: the layout ends the last kept one
  // in the ellipsis.
  _label->SetHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
  _label->SetVerticalOverflow(engine::VerticalWrapMode::Truncate);
  _label->SetEllipsis(true);
}

engine::ui::Button* Button(engine::GameObject* _object, ButtonKind _kind, const std::string& _text,
                           float _radius) {
  // Primary's colours are the starting point, so a new kind looks like Primary until it gets a
  // branch below.
  engine::Color fill = T::ACCENT, ink = T::ON_ACCENT;
  if (_kind == ButtonKind::Secondary) {
    fill = T::SECONDARY_BUTTON;
    ink = T::TEXT;
  } else if (_kind == ButtonKind::Quiet) {
    fill = engine::Color{1, 1, 1, 0};
    ink = T::ACCENT;
  }
  // A negative radius stands for the theme's; 0 is a real value and gives square corners.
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
  // ButtonLabel finds this child by its name. It is made even for an empty text, as BackButton
  // passes, so a text can be set later. It does not ignore the layout, so a Row put on the button
  // would place it too.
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

// Null when the button is null, has no child named "Label", or that child carries no Text.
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
  // Set even when nothing was loaded, so the previous picture does not stay on screen under a new
  // path.
  _image->SetSprite(std::move(sprite));
}

// The label must not be null. No text is written here; the label keeps its own until the component
// sets it.
Game::UI::LocalizeComponent* Localize(
    engine::ui::Text* _label, Game::Model::Metadata::LocalizationKey _key,
    const std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset>& _texts) {
  auto* localize = _label->gameObject()->AddComponent<Game::UI::LocalizeComponent>();
  localize->localizationAsset = _texts;
  localize->localizationKey = _key;
  localize->textComponent = _label;
  return localize;
}

engine::ui::Button* BackButton(engine::GameObject* _parent, const std::string& _name,
                               float _iconSize) {
  auto* object = Item(_parent, _name, {T::TOUCH_TARGET, T::TOUCH_TARGET});
  // Half the side as radius makes the background a circle.
  auto* button = Button(object, ButtonKind::Quiet, "", T::TOUCH_TARGET / 2);
  // The icon has to sit below the button: LineIcon looks for a Selectable among its parents to
  // decide whether to dim.
  auto* icon = Middle(object, "Icon", {_iconSize, _iconSize})->AddComponent<LineIcon>();
  icon->SetShape(LineIcon::Shape::Back);
  icon->SetColor(T::TEXT);
  icon->SetRaycastTarget(false);
  return button;
}

Header WindowHeader(engine::GameObject* _parent, const std::string& _backName) {
  Header header;
  header.row = Item(_parent, "Header", {FILL, T::TOUCH_TARGET});
  // The arrow's button reaches into the margin, so the arrow itself lines up with the content.
  Row(header.row, T::SPACE_XS, {T::SCREEN_MARGIN - T::SPACE_XS, 0, T::SCREEN_MARGIN, 0});
  header.back = BackButton(header.row, _backName);
  // The title starts empty for the window to fill in. Taking the leftover width, it pushes
  // anything added to the row later to the right end.
  header.title = Label(Item(header.row, "Title", {FILL, FILL}), "", Title());
  return header;
}

}  // namespace Game::UI::Kit
