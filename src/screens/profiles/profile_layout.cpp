#include "screens/profiles/profile_layout.h"

#include <string>

// dropdown.h holds references to labels and images, so they come complete first.
#include "platform/ui/image.h"
#include "platform/ui/text.h"

#include "journal/localization/localize_component.h"
#include "platform/ui/canvas.h"
#include "platform/ui/default_button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/scroll_rect.h"
#include "screens/profiles/profile_add_panel.h"
#include "screens/profiles/profile_controller.h"
#include "screens/profiles/profile_entry.h"
#include "screens/shared/character_counter.h"
#include "screens/shared/layout_kit.h"
#include "screens/shared/line_icon.h"
#include "screens/shared/scroll_to_focus.h"
#include "screens/shared/theme.h"

namespace Game::UI {

namespace T = Game::UI::Theme;
using Game::Model::Metadata::DayMoodAsset;
using Game::Model::Metadata::LocalizationDataAsset;
using Game::Model::Metadata::LocalizationKey;

namespace {

constexpr float ROW_HEIGHT = 184;
constexpr float ROW_PICTURE = 136;
constexpr float RING_WIDTH = 8;
constexpr float BODY_TOP = T::SCREEN_MARGIN + T::BUTTON_HEIGHT + T::SPACE_M;  // below the header
constexpr float BODY_HEIGHT = T::CANVAS_HEIGHT - BODY_TOP;
constexpr float BUTTONS_TOP = BODY_HEIGHT - T::SCREEN_MARGIN - T::BUTTON_HEIGHT;
constexpr float FORM_PICTURE = 400;
constexpr float CHOOSER_WIDTH = 152;
constexpr int NAME_LIMIT = 24;

using Kit::Localize;

LineIcon* Icon(engine::GameObject* _parent, const std::string& _name, LineIcon::Shape _shape,
               engine::Vector2 _size, engine::Color _color) {
  auto* object = engine::GameObject::Create(_name, _parent);
  object->rect().Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, _size);
  auto* icon = object->AddComponent<LineIcon>();
  icon->SetShape(_shape);
  icon->SetColor(_color);
  icon->SetRaycastTarget(false);
  return icon;
}

// A button that shows an icon instead of a word.
engine::ui::Button* IconButton(engine::GameObject* _object, Kit::ButtonKind _kind,
                               LineIcon::Shape _shape, engine::Color _ink, float _iconSize = 56) {
  auto* button = Kit::Button(_object, _kind, "");
  Icon(_object, "Icon", _shape, {_iconSize, _iconSize}, _ink);
  return button;
}

void BuildEntry(engine::GameObject& _root, const std::shared_ptr<const DayMoodAsset>& _catalog) {
  _root.rect().Place({0, 0}, {0, 0}, {0, 0}, {T::CONTENT_WIDTH, ROW_HEIGHT});
  Kit::Panel(&_root, engine::Color{1, 1, 1, 0});  // the row's hit area
  auto* card = Kit::Card(&_root);
  auto* entry = _root.AddComponent<ProfileEntry>();
  entry->dayMoodAsset = _catalog;
  auto* button = _root.AddComponent<engine::ui::Button>();
  button->SetTargetGraphic(card);
  button->onClick.AddListener(entry, [entry] { entry->ProfileClicked(); });

  const float pictureTop = (ROW_HEIGHT - ROW_PICTURE) / 2;
  auto* ringObject = Kit::Box(
      &_root, "ActiveRing", {T::CARD_PADDING - RING_WIDTH - 4, pictureTop - RING_WIDTH - 4},
      {ROW_PICTURE + 2 * (RING_WIDTH + 4), ROW_PICTURE + 2 * (RING_WIDTH + 4)});
  auto* ring = Kit::Panel(ringObject, T::ACCENT, ROW_PICTURE / 2 + RING_WIDTH + 4);
  ring->SetOutlineThickness(RING_WIDTH);
  ring->SetRaycastTarget(false);
  ringObject->SetActive(false);
  entry->profileImageCircle = ringObject;

  auto* picture =
      Kit::Box(&_root, "Picture", {T::CARD_PADDING, pictureTop}, {ROW_PICTURE, ROW_PICTURE});
  entry->profileImage = Kit::Picture(picture, "");

  const float nameLeft = T::CARD_PADDING + ROW_PICTURE + T::SPACE_L;
  auto* name =
      Kit::Box(&_root, "Name", {nameLeft, 0},
               {T::CONTENT_WIDTH - nameLeft - T::CARD_PADDING - T::TOUCH_TARGET, ROW_HEIGHT});
  auto* label = Kit::Label(name, "", Kit::Section());
  label->SetEllipsis(true);
  entry->profileName = label;

  // The edit overlay: a light wash over the row and a pencil at its end.
  auto* overlay = Kit::Fill(&_root, "EditPanel");
  Kit::Panel(overlay, T::ACCENT.WithAlpha(0.06f), T::CARD_RADIUS)->SetRaycastTarget(false);
  auto* badge = Kit::Box(
      overlay, "Badge", {T::CONTENT_WIDTH - T::CARD_PADDING - 96, (ROW_HEIGHT - 96) / 2}, {96, 96});
  Kit::Panel(badge, T::ACCENT, 48)->SetRaycastTarget(false);
  Icon(badge, "Icon", LineIcon::Shape::Pencil, {48, 48}, T::ON_ACCENT);
  overlay->SetActive(false);
  entry->editPanel = overlay;
}

engine::ui::InputField* NameField(engine::GameObject* _object,
                                  const std::shared_ptr<LocalizationDataAsset>& _table) {
  auto* background = Kit::Panel(_object, T::BACKGROUND, T::BUTTON_RADIUS);
  auto* frame = Kit::Fill(_object, "Frame");
  auto* outline = Kit::Panel(frame, T::CARD_BORDER, T::BUTTON_RADIUS);
  outline->SetOutlineThickness(3);
  outline->SetRaycastTarget(false);

  auto* textObject = Kit::Fill(_object, "Text", T::SPACE_M, 0, T::SPACE_M, 0);
  auto* text = Kit::Label(textObject, "", Kit::Body());
  text->SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
  auto* placeholder = Kit::Fill(_object, "Placeholder", T::SPACE_M, 0, T::SPACE_M, 0);
  auto placeholderStyle = Kit::Body();
  placeholderStyle.color = T::TEXT_SECONDARY;
  Localize(Kit::Label(placeholder, "", placeholderStyle), LocalizationKey::Profile_EnterProfileName,
           _table);

  auto* field = _object->AddComponent<engine::ui::InputField>();
  field->SetTextComponent(text);
  field->SetPlaceholder(placeholder);
  field->SetCharacterLimit(NAME_LIMIT);
  field->SetTargetGraphic(background);
  return field;
}

void BuildForm(engine::GameObject* _form, ProfileController* _controller,
               const std::shared_ptr<const DayMoodAsset>& _catalog,
               const std::shared_ptr<LocalizationDataAsset>& _table) {
  auto* panel = _form->AddComponent<ProfileAddPanel>();
  panel->dayMoodAsset = _catalog;
  panel->profileController = _controller;
  _controller->profileAddPanel = panel;

  constexpr float CARD_HEIGHT =
      T::SPACE_XL + FORM_PICTURE + T::SPACE_M + 96 + T::SPACE_L + T::BUTTON_HEIGHT + T::SPACE_XL;
  auto* card = Kit::Box(_form, "Card", {T::SCREEN_MARGIN, 0}, {T::CONTENT_WIDTH, CARD_HEIGHT});
  Kit::Card(card);

  // The chosen picture; a tap on it opens the picture list like the chooser below it does.
  auto* pictureObject = Kit::Centred(card, "Picture", T::SPACE_XL, {FORM_PICTURE, FORM_PICTURE});
  Kit::Panel(pictureObject, T::SECONDARY_BUTTON, FORM_PICTURE / 2);
  auto* pictureButton = pictureObject->AddComponent<engine::ui::Button>();
  auto* shownObject =
      Kit::Fill(pictureObject, "Shown", T::SPACE_S, T::SPACE_S, T::SPACE_S, T::SPACE_S);
  auto* shown = Kit::Picture(shownObject, "");
  auto* notSelected =
      Kit::Fill(pictureObject, "NotSelected", T::SPACE_S, T::SPACE_S, T::SPACE_S, T::SPACE_S);
  Kit::Picture(notSelected, _catalog ? _catalog->notSelectedImage : "");
  panel->notSelectedImage = notSelected;

  // The picture list: a narrow column of the catalog's profile pictures.
  auto* chooser =
      Kit::Centred(card, "Chooser", T::SPACE_XL + FORM_PICTURE + T::SPACE_M, {CHOOSER_WIDTH, 96});
  auto* chooserBackground = Kit::Panel(chooser, T::SECONDARY_BUTTON, 48);
  Icon(chooser, "Icon", LineIcon::Shape::Pencil, {44, 44}, T::TEXT);
  auto* dropdown = chooser->AddComponent<engine::ui::Dropdown>();
  dropdown->SetTargetGraphic(chooserBackground);
  dropdown->SetCaptionImage(shown);
  dropdown->SetRowHeight(T::TOUCH_TARGET + 8);
  dropdown->SetListColors(T::SECONDARY_BUTTON, T::TEXT);
  panel->dropdown = dropdown;
  dropdown->onValueChanged.AddListener(panel, [panel](int) { panel->OnDropDownChange(); });
  pictureButton->onClick.AddListener(panel, [panel, dropdown] {
    panel->ImageClicked();
    dropdown->Show();
  });

  auto* nameObject = Kit::Box(
      card, "Name", {T::CARD_PADDING + T::SPACE_XS, CARD_HEIGHT - T::SPACE_XL - T::BUTTON_HEIGHT},
      {T::CONTENT_WIDTH - 2 * (T::CARD_PADDING + T::SPACE_XS), T::BUTTON_HEIGHT});
  auto* name = NameField(nameObject, _table);
  panel->profileName = name;
  CharacterCounter::Create(
      Kit::Box(card, "NameCount", {T::CARD_PADDING, CARD_HEIGHT - T::SPACE_XL + 8},
               {T::CONTENT_WIDTH - 2 * (T::CARD_PADDING + T::SPACE_XS), 48}),
      name, _table);
  name->onValueChanged.AddListener(panel,
                                   [panel](const std::string&) { panel->OnProfileNameChange(); });

  // Delete (an icon, in the warning colour), Cancel and Save.
  const float buttonsTop = CARD_HEIGHT + T::SPACE_L;
  const float wide = (T::CONTENT_WIDTH - T::TOUCH_TARGET - 2 * T::SPACE_S) / 2;
  auto* deleteObject = Kit::Box(_form, "Delete", {T::SCREEN_MARGIN, buttonsTop},
                                {T::TOUCH_TARGET, T::BUTTON_HEIGHT});
  auto* deleteButton =
      IconButton(deleteObject, Kit::ButtonKind::Secondary, LineIcon::Shape::Trash, T::DANGER);
  auto* cancelObject =
      Kit::Box(_form, "Cancel", {T::SCREEN_MARGIN + T::TOUCH_TARGET + T::SPACE_S, buttonsTop},
               {wide, T::BUTTON_HEIGHT});
  auto* cancelButton = Kit::Button(cancelObject, Kit::ButtonKind::Secondary, "");
  Localize(Kit::ButtonLabel(cancelButton), LocalizationKey::EmotionModify_Cancel, _table);
  auto* saveObject = Kit::Box(
      _form, "Save", {T::SCREEN_MARGIN + T::TOUCH_TARGET + 2 * T::SPACE_S + wide, buttonsTop},
      {wide, T::BUTTON_HEIGHT});
  auto* saveButton = Kit::Button(saveObject, Kit::ButtonKind::Primary, "");
  Localize(Kit::ButtonLabel(saveButton), LocalizationKey::EmotionModify_Submit, _table);
  saveObject->AddComponent<engine::ui::DefaultButton>();

  panel->deleteButton = deleteButton;
  panel->cancelButton = cancelButton;
  deleteButton->onClick.AddListener(panel, [panel] { panel->DeleteClicked(); });
  cancelButton->onClick.AddListener(panel, [panel] { panel->CancelClicked(); });
  saveButton->onClick.AddListener(panel, [panel] { panel->SaveClicked(); });
}

void BuildList(engine::GameObject* _list, ProfileController* _controller) {
  auto* viewport = Kit::Box(_list, "Viewport", {T::SCREEN_MARGIN - T::SPACE_XS, 0},
                            {T::CONTENT_WIDTH + 2 * T::SPACE_XS, BUTTONS_TOP - T::SPACE_M});
  viewport->AddComponent<engine::ui::RectMask>();
  Kit::Panel(viewport, engine::Color{1, 1, 1, 0});  // the wheel and drags hit the whole list
  auto* scroll = viewport->AddComponent<engine::ui::ScrollRect>();
  auto* content = Kit::Box(viewport, "Content", {T::SPACE_XS, 0}, {T::CONTENT_WIDTH, 0});
  auto* column = content->AddComponent<engine::ui::VerticalLayoutGroup>();
  column->spacing = T::SPACE_S;
  column->padding = {0, T::SPACE_XS, 0, T::SPACE_XS};
  column->controlChildWidth = true;
  column->fitHeight = true;
  scroll->SetContent(content);
  scroll->SetViewport(viewport);
  viewport->AddComponent<ScrollToFocus>();
  _controller->content = content;

  const float wide = (T::CONTENT_WIDTH - T::SPACE_S) / 2;
  auto* editObject =
      Kit::Box(_list, "Edit", {T::SCREEN_MARGIN, BUTTONS_TOP}, {wide, T::BUTTON_HEIGHT});
  auto* edit = IconButton(editObject, Kit::ButtonKind::Secondary, LineIcon::Shape::Pencil, T::TEXT);
  auto* addObject = Kit::Box(_list, "Add", {T::SCREEN_MARGIN + wide + T::SPACE_S, BUTTONS_TOP},
                             {wide, T::BUTTON_HEIGHT});
  auto* add = IconButton(addObject, Kit::ButtonKind::Primary, LineIcon::Shape::Plus, T::ON_ACCENT);
  edit->onClick.AddListener(_controller, [_controller] { _controller->EditClicked(); });
  add->onClick.AddListener(_controller, [_controller] { _controller->AddClicked(); });
}

void BuildScreen(engine::GameObject& _root, const std::shared_ptr<const DayMoodAsset>& _catalog,
                 const std::shared_ptr<LocalizationDataAsset>& _table) {
  _root.rect().Stretch();
  Kit::Panel(&_root, T::BACKGROUND);
  _root.AddComponent<engine::ui::CanvasGroup>();
  auto* controller = _root.AddComponent<ProfileController>();
  controller->dayMoodAsset = _catalog;
  controller->prefab = ProfileEntryTemplate(_catalog);

  // Header: back, and the title.
  auto* backButton =
      Kit::BackButton(&_root, "Back", {T::SCREEN_MARGIN - T::SPACE_XS, T::SCREEN_MARGIN});
  backButton->onClick.AddListener(controller, [controller] { controller->Close(); });
  auto* title = Kit::Box(&_root, "Title", {T::SCREEN_MARGIN + T::TOUCH_TARGET, T::SCREEN_MARGIN},
                         {T::CONTENT_WIDTH - T::TOUCH_TARGET, T::TOUCH_TARGET});
  Localize(Kit::Label(title, "", Kit::Title()), LocalizationKey::EmotionView_Profile, _table);

  auto* list = Kit::Box(&_root, "List", {0, BODY_TOP}, {T::CANVAS_WIDTH, BODY_HEIGHT});
  BuildList(list, controller);
  controller->editPanel = list;

  auto* form = Kit::Box(&_root, "Form", {0, BODY_TOP}, {T::CANVAS_WIDTH, BODY_HEIGHT});
  BuildForm(form, controller, _catalog, _table);
  form->SetActive(false);
  controller->addPanel = form;
}

}  // namespace

engine::Prefab ProfileEntryTemplate(std::shared_ptr<const DayMoodAsset> _dayMoodAsset) {
  return {"ProfileEntry",
          [catalog = std::move(_dayMoodAsset)](engine::GameObject& _root) {
            BuildEntry(_root, catalog);
          },
          true};
}

engine::Prefab ProfileScreenTemplate(std::shared_ptr<const DayMoodAsset> _dayMoodAsset,
                                     std::shared_ptr<LocalizationDataAsset> _localization) {
  return {"ProfileUI",
          [catalog = std::move(_dayMoodAsset), table = std::move(_localization)](
              engine::GameObject& _root) { BuildScreen(_root, catalog, table); },
          true};
}

void RegisterProfileTemplate(std::shared_ptr<const DayMoodAsset> _dayMoodAsset,
                             std::shared_ptr<LocalizationDataAsset> _localization) {
  engine::Resources::Register(
      PROFILE_TEMPLATE, ProfileScreenTemplate(std::move(_dayMoodAsset), std::move(_localization)));
}

}  // namespace Game::UI
