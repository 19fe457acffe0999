#include "uiframe/messages/message_templates.h"

#include <memory>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/default_button.h"
#include "platform/ui/image.h"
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
constexpr engine::Color TEXT{0x24 / 255.f, 0x26 / 255.f, 0x2B / 255.f, 1};
constexpr engine::Color SECONDARY{0x6B / 255.f, 0x70 / 255.f, 0x78 / 255.f, 1};
constexpr engine::Color ACCENT{0.30f, 0.45f, 0.78f, 1};
constexpr engine::Color QUIET_BUTTON{0.93f, 0.92f, 0.90f, 1};
constexpr engine::Color TOAST{0x24 / 255.f, 0x26 / 255.f, 0x2B / 255.f, 0.94f};
constexpr engine::Color ON_DARK{1, 1, 1, 1};
constexpr float CARD_WIDTH = 920, CARD_HEIGHT = 600, CARD_PADDING = 48, CARD_RADIUS = 32;
constexpr float BUTTON_HEIGHT = 120, BUTTON_RADIUS = 28, BUTTON_GAP = 32;
constexpr float TITLE_SIZE = 48, BODY_SIZE = 40, TOAST_SIZE = 36;
constexpr float TOAST_WIDTH = 880, TOAST_HEIGHT = 140, TOAST_BOTTOM = 200;
}  // namespace look

engine::ui::RichText* Label(engine::GameObject* _parent, const char* _name, float _size,
                            engine::Color _color, engine::TextAnchor _anchor) {
  engine::GameObject* object = engine::GameObject::Create(_name, _parent);
  auto* label = object->AddComponent<engine::ui::RichText>();
  label->SetFontSize(_size);
  label->SetColor(_color);
  label->SetAlignment(_anchor);
  label->SetRaycastTarget(false);
  return label;
}

engine::ui::Button* MessageButton(engine::GameObject* _parent, const char* _name, float _left,
                                  float _width, engine::Color _fill, engine::Color _textColor,
                                  engine::ui::RichText*& _text) {
  engine::GameObject* object = engine::GameObject::Create(_name, _parent);
  // On the card's bottom edge.
  object->rect().Place({0, 1}, {0, 1}, {_left, -look::CARD_PADDING}, {_width, look::BUTTON_HEIGHT});
  auto* image = object->AddComponent<engine::ui::Image>();
  image->SetColor(_fill);
  image->SetCornerRadius(look::BUTTON_RADIUS);
  auto* button = object->AddComponent<engine::ui::Button>();
  button->SetTargetGraphic(image);
  _text = Label(object, "Text", look::BODY_SIZE, _textColor, engine::TextAnchor::MiddleCenter);
  _text->gameObject()->rect().Stretch(16, 0, 16, 0);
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
  props->isPopup = true;
  props->hideOnForegroundLost = false;
  popup->SetStartingProperties(props);

  engine::GameObject* card = engine::GameObject::Create("Card", &_root);
  card->rect().Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {look::CARD_WIDTH, look::CARD_HEIGHT});
  auto* cardImage = card->AddComponent<engine::ui::Image>();
  cardImage->SetColor(look::CARD);
  cardImage->SetCornerRadius(look::CARD_RADIUS);

  const float inner = look::CARD_WIDTH - 2 * look::CARD_PADDING;
  popup->Header =
      Label(card, "Header", look::TITLE_SIZE, look::TEXT, engine::TextAnchor::UpperLeft);
  popup->Header->SetFontStyle(engine::FontStyle::Bold);
  popup->Header->gameObject()->rect().Place({0, 0}, {0, 0},
                                            {look::CARD_PADDING, look::CARD_PADDING}, {inner, 72});
  popup->Content =
      Label(card, "Content", look::BODY_SIZE, look::SECONDARY, engine::TextAnchor::UpperLeft);
  popup->Content->gameObject()->rect().Stretch(look::CARD_PADDING, look::CARD_PADDING + 72 + 24,
                                               look::CARD_PADDING,
                                               look::CARD_PADDING + look::BUTTON_HEIGHT + 32);
  // Room for about five lines; a longer text ends in an ellipsis rather than under the buttons.
  popup->Content->SetHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
  popup->Content->SetVerticalOverflow(engine::VerticalWrapMode::Truncate);
  popup->Content->SetEllipsis(true);

  const float buttonWidth = (inner - look::BUTTON_GAP) / 2;
  engine::ui::RichText* cancelText = nullptr;
  engine::ui::RichText* okText = nullptr;
  popup->CancelButton = MessageButton(card, "CancelButton", look::CARD_PADDING, buttonWidth,
                                      look::QUIET_BUTTON, look::TEXT, cancelText);
  popup->OkButton =
      MessageButton(card, "OkButton", look::CARD_PADDING + buttonWidth + look::BUTTON_GAP,
                    buttonWidth, look::ACCENT, look::ON_DARK, okText);
  popup->OkButton->gameObject()->AddComponent<engine::ui::DefaultButton>();
  popup->CancelText = cancelText;
  popup->OkText = okText;
  // The template's own bindings: either button closes the popup after its action.
  for (engine::ui::Button* button : {popup->OkButton.get(), popup->CancelButton.get()})
    button->onClick.AddListener(popup, [popup] { popup->Close(); });
}

void BuildToast(engine::GameObject& _root) {
  _root.rect().Place({0.5f, 1}, {0.5f, 1}, {0, -look::TOAST_BOTTOM},
                     {look::TOAST_WIDTH, look::TOAST_HEIGHT});
  auto* toast = _root.AddComponent<ToastMessageController>();
  toast->SetStartingProperties(std::make_shared<ToastMessageProperties>(""));
  auto* in = _root.AddComponent<SimpleFadeTransition>();
  in->fadeDuration = 0.25f;
  auto* out = _root.AddComponent<SimpleFadeTransition>();
  out->fadeDuration = 0.25f;
  out->fadeOut = true;
  toast->SetAnimIn(in);
  toast->SetAnimOut(out);
  auto* background = _root.AddComponent<engine::ui::Image>();
  background->SetColor(look::TOAST);
  background->SetCornerRadius(look::TOAST_HEIGHT / 2);
  background->SetRaycastTarget(false);  // a toast never swallows a tap
  toast->messageText =
      Label(&_root, "Message", look::TOAST_SIZE, look::ON_DARK, engine::TextAnchor::MiddleCenter);
  toast->messageText->gameObject()->rect().Stretch(40, 0, 40, 0);
}

}  // namespace

void RegisterMessageTemplates() {
  engine::Resources::Register(POPUP_TEMPLATE, engine::Prefab{"PopupMessage", BuildPopup});
  engine::Resources::Register(TOAST_TEMPLATE, engine::Prefab{"Toast", BuildToast});
}

}  // namespace Lumo::UI
