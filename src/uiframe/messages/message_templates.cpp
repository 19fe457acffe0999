/*
 * Builds the popup and the toast in code and registers the two builders as prefabs. Each builder
 * receives an empty root object, adds the screen controller, its two transitions and its starting
 * properties, then creates the visible children and hands the controller the parts it fills with
 * text later. Part, Label and MessageButton do the repeated work, and the look constants hold the
 * colours and sizes. The popup's column and button row are sized by layout groups, the toast by
 * fixed placement.
 */
#include "uiframe/messages/message_templates.h"

#include <algorithm>
#include <memory>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/default_button.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/text.h"
#include "uiframe/messages/popup_message.h"
#include "uiframe/messages/toast_message_controller.h"
#include "uiframe/transitions/scale_screen_transition.h"
#include "uiframe/transitions/simple_fade_transition.h"

namespace Lumo::UI {

namespace {

// The look of the two messages, after the app's visual language.
namespace look {
constexpr engine::Color CARD{1, 1, 1, 1};
// Channels run from 0 to 1, so a byte value is divided by 255: 0x24 is 36, which gives about 0.14.
// The f suffix matters, since an integer division would give 0.
constexpr engine::Color TEXT{0x24 / 255.f, 0x26 / 255.f, 0x2B / 255.f, 1};
constexpr engine::Color SECONDARY{0x6B / 255.f, 0x70 / 255.f, 0x78 / 255.f, 1};
constexpr engine::Color ACCENT{0.30f, 0.45f, 0.78f, 1};
constexpr engine::Color QUIET_BUTTON{0.93f, 0.92f, 0.90f, 1};
constexpr engine::Color TOAST{0x24 / 255.f, 0x26 / 255.f, 0x2B / 255.f, 0.94f};
constexpr engine::Color ON_DARK{1, 1, 1, 1};
// The card's sizes depend on one another. Its height of 600 less two paddings of 48 leaves 504;
// the header, both gaps and the buttons take 72 + 24 + 32 + 120 = 248, so the message gets 256.
// Raising any of these takes room from the message.
constexpr float CARD_WIDTH = 920, CARD_HEIGHT = 600, CARD_PADDING = 48, CARD_RADIUS = 32;
constexpr float HEADER_HEIGHT = 72, HEADER_GAP = 24;
constexpr float BUTTON_HEIGHT = 120, BUTTON_RADIUS = 28, BUTTON_GAP = 32;
constexpr float TITLE_SIZE = 48, BODY_SIZE = 40, TOAST_SIZE = 36;
constexpr float TOAST_WIDTH = 880, TOAST_HEIGHT = 140, TOAST_BOTTOM = 200;
}  // namespace look

// A part of the card's column or of the button row: fixed where a size is given, sharing what is
// left where it is not (a size < 0).
engine::GameObject* Part(engine::GameObject* _parent, const char* _name, float _width,
                         float _height) {
  engine::GameObject* object = engine::GameObject::Create(_name, _parent);
  // A negative size is only the mark for a flexible part, so it is placed as zero and the layout
  // group gives it its share.
  object->rect().Place({0, 0}, {0, 0}, {0, 0}, {std::max(0.0f, _width), std::max(0.0f, _height)});
  auto* element = object->AddComponent<engine::ui::LayoutElement>();
  // The two axes are chosen apart: the header passes -1 and 72, so it takes the full width at a
  // fixed height.
  element->flexibleWidth = _width < 0 ? 1 : 0;
  element->flexibleHeight = _height < 0 ? 1 : 0;
  return object;
}

engine::ui::RichText* Label(engine::GameObject* _object, float _size, engine::Color _color,
                            engine::TextAnchor _anchor) {
  auto* label = _object->AddComponent<engine::ui::RichText>();
  label->SetFontSize(_size);
  label->SetColor(_color);
  label->SetAlignment(_anchor);
  // Labels let taps through to what lies behind; the toast relies on this as much as on the same
  // setting of its background.
  label->SetRaycastTarget(false);
  return label;
}

engine::ui::Button* MessageButton(engine::GameObject* _row, const char* _name, engine::Color _fill,
                                  engine::Color _textColor, engine::ui::RichText*& _text) {
  // Both sizes are flexible, so the buttons in a row divide its width equally and take its full
  // height.
  engine::GameObject* object = Part(_row, _name, -1, -1);
  auto* image = object->AddComponent<engine::ui::Image>();
  image->SetColor(_fill);
  image->SetCornerRadius(look::BUTTON_RADIUS);
  auto* button = object->AddComponent<engine::ui::Button>();
  // The image is both the button's visible face and the graphic it works on, so it has to exist
  // before the button is set up.
  button->SetTargetGraphic(image);
  engine::GameObject* text = engine::GameObject::Create("Text", object);
  text->rect().Stretch(16, 0, 16, 0);
  // The label goes back through the reference parameter, as the return value is already used for
  // the button.
  _text = Label(text, look::BODY_SIZE, _textColor, engine::TextAnchor::MiddleCenter);
  return button;
}

void BuildPopup(engine::GameObject& _root) {
  _root.rect().Stretch();
  auto* popup = _root.AddComponent<PopupMessage>();
  auto* in = _root.AddComponent<ScaleScreenTransition>();
  in->duration = 0.35f;
  in->xYSplit = 0.12f;
  in->ease = engine::tween::Ease::OutCubic;
  auto* out = _root.AddComponent<SimpleFadeTransition>();
  out->fadeOut = true;
  out->fadeDuration = 0.25f;
  popup->SetAnimIn(in);
  popup->SetAnimOut(out);
  auto props = std::make_shared<PopupMessageProperties>();
  // As a popup it is parented to the para layer by WindowUILayer and gets the darkened background,
  // and the window behind it is not hidden. With hideOnForegroundLost off, it also stays visible
  // when another window opens over it.
  props->isPopup = true;
  props->hideOnForegroundLost = false;
  popup->SetStartingProperties(props);

  engine::GameObject* card = engine::GameObject::Create("Card", &_root);
  card->rect().Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {look::CARD_WIDTH, look::CARD_HEIGHT});
  auto* cardImage = card->AddComponent<engine::ui::Image>();
  cardImage->SetColor(look::CARD);
  cardImage->SetCornerRadius(look::CARD_RADIUS);

  // Top to bottom: the header, the message taking the room left, and the two buttons.
  auto* column = card->AddComponent<engine::ui::VerticalLayoutGroup>();
  column->padding = {look::CARD_PADDING, look::CARD_PADDING, look::CARD_PADDING,
                     look::CARD_PADDING};
  column->controlChildWidth = true;
  popup->Header = Label(Part(card, "Header", -1, look::HEADER_HEIGHT), look::TITLE_SIZE, look::TEXT,
                        engine::TextAnchor::UpperLeft);
  popup->Header->SetFontStyle(engine::FontStyle::Bold);
  // One line: a header that names something the user typed ends in "…" rather than being cut.
  popup->Header->SetEllipsis(true);
  // An empty part serves as a spacer: no width, a fixed height and no flexible share. The column
  // sets no spacing of its own, so the distances can differ.
  Part(card, "Gap", 0, look::HEADER_GAP);
  popup->Content = Label(Part(card, "Content", -1, -1), look::BODY_SIZE, look::SECONDARY,
                         engine::TextAnchor::UpperLeft);
  // Room for about five lines; a longer text ends in an ellipsis rather than under the buttons.
  popup->Content->SetHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
  popup->Content->SetVerticalOverflow(engine::VerticalWrapMode::Truncate);
  popup->Content->SetEllipsis(true);
  Part(card, "Gap", 0, look::BUTTON_GAP);

  engine::GameObject* buttons = Part(card, "Buttons", -1, look::BUTTON_HEIGHT);
  // The row is 920 - 2 * 48 = 824 wide; less the gap of 32, each of the two buttons gets 396.
  buttons->AddComponent<engine::ui::HorizontalLayoutGroup>()->spacing = look::BUTTON_GAP;
  // MessageButton fills plain pointers while the popup's fields are Refs, so these locals carry
  // the labels across.
  engine::ui::RichText* cancelText = nullptr;
  engine::ui::RichText* okText = nullptr;
  popup->CancelButton =
      MessageButton(buttons, "CancelButton", look::QUIET_BUTTON, look::TEXT, cancelText);
  popup->OkButton = MessageButton(buttons, "OkButton", look::ACCENT, look::ON_DARK, okText);
  popup->OkButton->gameObject()->AddComponent<engine::ui::DefaultButton>();
  popup->CancelText = cancelText;
  popup->OkText = okText;
  // The template's own bindings: either button closes the popup after its action.
  for (engine::ui::Button* button : {popup->OkButton.get(), popup->CancelButton.get()})
    button->onClick.AddListener(popup, [popup] { popup->Close(); });
}

void BuildToast(engine::GameObject& _root) {
  // Anchored at the bottom centre and moved up by 200, the toast covers the strip from 200 to 340
  // above the lower edge.
  _root.rect().Place({0.5f, 1}, {0.5f, 1}, {0, -look::TOAST_BOTTOM},
                     {look::TOAST_WIDTH, look::TOAST_HEIGHT});
  auto* toast = _root.AddComponent<ToastMessageController>();
  toast->SetStartingProperties(std::make_shared<ToastMessageProperties>(""));
  auto* in = _root.AddComponent<SimpleFadeTransition>();
  in->fadeDuration = 0.25f;
  // The same transition class serves both directions; fadeOut is what sets this one apart from the
  // first.
  auto* out = _root.AddComponent<SimpleFadeTransition>();
  out->fadeDuration = 0.25f;
  out->fadeOut = true;
  toast->SetAnimIn(in);
  toast->SetAnimOut(out);
  auto* background = _root.AddComponent<engine::ui::Image>();
  background->SetColor(look::TOAST);
  // Half the height, 70, rounds each end into a semicircle; the radius follows if the height
  // changes.
  background->SetCornerRadius(look::TOAST_HEIGHT / 2);
  background->SetRaycastTarget(false);  // a toast never swallows a tap
  engine::GameObject* message = engine::GameObject::Create("Message", &_root);
  // An inset of 40 on the left and right leaves 800 of the 880 for the text.
  message->rect().Stretch(40, 0, 40, 0);
  toast->messageText =
      Label(message, look::TOAST_SIZE, look::ON_DARK, engine::TextAnchor::MiddleCenter);
}

}  // namespace

void RegisterMessageTemplates() {
  // The builder is passed as a function and not called here, so registering creates no objects.
  engine::Resources::Register(POPUP_TEMPLATE, engine::Prefab{"PopupMessage", BuildPopup});
  engine::Resources::Register(TOAST_TEMPLATE, engine::Prefab{"Toast", BuildToast});
}

}  // namespace Lumo::UI
