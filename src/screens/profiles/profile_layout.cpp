/*
 * Builds the profile window in code: it creates the object tree, connects widget events to the
 * components and hands those components the references they work with. A registered prefab runs
 * BuildScreen on a root object, which adds the controller first and then the header, the list and
 * the form, since the list and form builders write into the controller's fields. Rows are not
 * built here but come from a second prefab, stored in the controller, that runs BuildEntry. The
 * catalog and the text table are shared pointers held by the prefabs' closures, so they live at
 * least as long as the templates.
 */
#include "screens/profiles/profile_layout.h"

#include <string>

// dropdown.h holds references to labels and images, so they come complete first.
#include "platform/ui/image.h"
#include "platform/ui/text.h"

#include "platform/ui/canvas.h"
#include "platform/ui/default_button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout_group.h"
#include "screens/profiles/profile_add_panel.h"
#include "screens/profiles/profile_controller.h"
#include "screens/profiles/profile_entry.h"
#include "screens/shared/character_counter.h"
#include "screens/shared/layout_kit.h"
#include "screens/shared/line_icon.h"
#include "screens/shared/localize_component.h"
#include "screens/shared/theme.h"

namespace Game::UI {

namespace T = Game::UI::Theme;
using Game::Model::Metadata::DayMoodAsset;
using Game::Model::Metadata::LocalizationDataAsset;
using Game::Model::Metadata::LocalizationKey;

namespace {

constexpr float NAME_COUNT_HEIGHT = 48;

// Leaves 48 units of height beyond the 136 of the picture, 24 above and 24 below when centred,
// which is room for the ring's 12 on each side.
constexpr float ROW_HEIGHT = 184;
constexpr float ROW_PICTURE = 136;
constexpr float NAME_HEIGHT = 72;  // one line of the section size
constexpr float RING_WIDTH = 8;
constexpr float RING_GAP = 4;  // between the picture and its ring
constexpr float EDIT_BADGE = 96;
constexpr float FORM_PICTURE = 400;
constexpr float CHOOSER_WIDTH = 152;
constexpr float CHOOSER_HEIGHT = 96;
constexpr int NAME_LIMIT = 24;

using Kit::Localize;

// Adds a line icon centred in its parent, as decoration on top of something that may be pressed.
LineIcon* Icon(engine::GameObject* _parent, const std::string& _name, LineIcon::Shape _shape,
               engine::Vector2 _size, engine::Color _color) {
  auto* icon = Kit::Middle(_parent, _name, _size)->AddComponent<LineIcon>();
  icon->SetShape(_shape);
  icon->SetColor(_color);
  // An icon that took raycasts would catch the press meant for the button under it.
  icon->SetRaycastTarget(false);
  return icon;
}

// A button that shows an icon instead of a word.
engine::ui::Button* IconButton(engine::GameObject* _object, Kit::ButtonKind _kind,
                               LineIcon::Shape _shape, engine::Color _ink, float _iconSize = 56) {
  // The button gets an empty word, so the icon drawn over it is its only content.
  auto* button = Kit::Button(_object, _kind, "");
  Icon(_object, "Icon", _shape, {_iconSize, _iconSize}, _ink);
  return button;
}

// Builds an empty row; the picture, name and profile arrive later through ProfileEntry::SetData,
// using the references stored here.
void BuildEntry(engine::GameObject& _root, const std::shared_ptr<const DayMoodAsset>& _catalog) {
  _root.rect().Place({0, 0}, {0, 0}, {0, 0}, {T::CONTENT_WIDTH, ROW_HEIGHT});
  Kit::Panel(&_root, engine::Color{1, 1, 1, 0});  // the row's hit area
  auto* card = Kit::Card(&_root);
  auto* entry = _root.AddComponent<ProfileEntry>();
  entry->dayMoodAsset = _catalog;
  auto* button = _root.AddComponent<engine::ui::Button>();
  // The press feedback belongs on the visible card, not on the fully transparent hit area.
  button->SetTargetGraphic(card);
  button->onClick.AddListener(entry, [entry] { entry->ProfileClicked(); });

  // Left to right: the picture (ringed while its profile is active), the name, and at the end the
  // room the edit badge takes.
  Kit::Row(&_root, T::SPACE_L, {T::CARD_PADDING, 0, T::CARD_PADDING + T::TOUCH_TARGET, 0});
  auto* picture = Kit::Item(&_root, "Picture", {ROW_PICTURE, ROW_PICTURE});
  entry->profileImage = Kit::Picture(picture, "");
  // The outset is 8 + 4 = 12, and passing it as a negative inset makes the ring larger than the
  // picture: 136 + 2 * 12 = 160 across. The corner radius below is 136 / 2 + 12 = 80, half of
  // that, so the shape is a circle.
  const float ringOutset = RING_WIDTH + RING_GAP;
  auto* ringObject =
      Kit::Fill(picture, "ActiveRing", -ringOutset, -ringOutset, -ringOutset, -ringOutset);
  auto* ring = Kit::Panel(ringObject, T::ACCENT, ROW_PICTURE / 2 + ringOutset);
  // Only the outer 8 units are drawn, which leaves the picture visible inside and the gap of 4
  // between them.
  ring->SetOutlineThickness(RING_WIDTH);
  ring->SetRaycastTarget(false);
  // Starts hidden, since a new row has no profile yet; ShowProfileCircle is the switch for it.
  ringObject->SetActive(false);
  entry->profileImageCircle = ringObject;

  auto* name = Kit::Item(&_root, "Name", {Kit::FILL, NAME_HEIGHT});
  auto* label = Kit::Label(name, "", Kit::Section());
  Kit::OneLine(label);
  entry->profileName = label;

  // The edit overlay: a light wash over the row and a pencil at its end.
  auto* overlay = Kit::Fill(&_root, "EditPanel");
  // The wash covers the whole row, so it has to let presses through to the row's button.
  Kit::Panel(overlay, T::ACCENT.WithAlpha(0.06f), T::CARD_RADIUS)->SetRaycastTarget(false);
  Kit::Row(overlay, 0, {0, 0, T::CARD_PADDING, 0}, engine::TextAnchor::MiddleRight);
  auto* badge = Kit::Item(overlay, "Badge", {EDIT_BADGE, EDIT_BADGE});
  // A radius of 96 / 2 = 48 turns the square badge into a circle. Like the wash, it must not take
  // the press.
  Kit::Panel(badge, T::ACCENT, EDIT_BADGE / 2)->SetRaycastTarget(false);
  Icon(badge, "Icon", LineIcon::Shape::Pencil, {48, 48}, T::ON_ACCENT);
  overlay->SetActive(false);
  entry->editPanel = overlay;
}

// Turns an object into the single-line name input. The background, text and placeholder are made
// first because the field is given pointers to them at the end.
engine::ui::InputField* NameField(engine::GameObject* _object,
                                  const std::shared_ptr<LocalizationDataAsset>& _table) {
  auto* background = Kit::Panel(_object, T::BACKGROUND, T::BUTTON_RADIUS);
  auto* frame = Kit::Fill(_object, "Frame");
  auto* outline = Kit::Panel(frame, T::CARD_BORDER, T::BUTTON_RADIUS);
  outline->SetOutlineThickness(3);
  // The frame lies over the background, so it gives up raycasts to let a tap reach the field.
  outline->SetRaycastTarget(false);

  auto* textObject = Kit::Fill(_object, "Text", T::SPACE_M, 0, T::SPACE_M, 0);
  auto* text = Kit::Label(textObject, "", Kit::Body());
  // A long name runs on in one line instead of wrapping into a second one that the field has no
  // height for.
  text->SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
  auto* placeholder = Kit::Fill(_object, "Placeholder", T::SPACE_M, 0, T::SPACE_M, 0);
  auto placeholderStyle = Kit::Body();
  placeholderStyle.color = T::TEXT_SECONDARY;
  Localize(Kit::Label(placeholder, "", placeholderStyle), LocalizationKey::Profile_EnterProfileName,
           _table);

  auto* field = _object->AddComponent<engine::ui::InputField>();
  field->SetTextComponent(text);
  field->SetPlaceholder(placeholder);
  // The limit sits on the field, so typing stops at 24 characters before SaveClicked ever reads
  // the text.
  field->SetCharacterLimit(NAME_LIMIT);
  field->SetTargetGraphic(background);
  return field;
}

void BuildForm(engine::GameObject* _form, ProfileController* _controller,
               const std::shared_ptr<const DayMoodAsset>& _catalog,
               const std::shared_ptr<LocalizationDataAsset>& _table) {
  auto* panel = _form->AddComponent<ProfileAddPanel>();
  panel->dayMoodAsset = _catalog;
  panel->localizationDataAsset = _table;
  // Panel and controller refer to each other: the panel calls Populate, ShowAddPanel and Frame,
  // and the controller reaches the form through profileAddPanel.
  panel->profileController = _controller;
  _controller->profileAddPanel = panel;

  // Top to bottom: the card with the picture, its chooser and the name, then the buttons.
  Kit::Column(_form, 0, {}, engine::TextAnchor::UpperCenter);
  // The height of 0 is only a start; fitHeight on the card's column lets it grow to its content.
  auto* card = Kit::Item(_form, "Card", {T::CONTENT_WIDTH, 0});
  Kit::Card(card);
  const float inset = T::CARD_PADDING + T::SPACE_XS;
  Kit::Column(card, 0, {inset, T::SPACE_XL, inset, T::SPACE_XL}, engine::TextAnchor::UpperCenter)
      ->fitHeight = true;

  // The chosen picture; a tap on it opens the picture list like the chooser below it does.
  auto* pictureObject = Kit::Item(card, "Picture", {FORM_PICTURE, FORM_PICTURE});
  // The radius is 400 / 2 = 200, so the picture's backing is a circle; the insets of the two
  // images on it leave a rim visible.
  Kit::Panel(pictureObject, T::SECONDARY_BUTTON, FORM_PICTURE / 2);
  auto* pictureButton = pictureObject->AddComponent<engine::ui::Button>();
  auto* shownObject =
      Kit::Fill(pictureObject, "Shown", T::SPACE_S, T::SPACE_S, T::SPACE_S, T::SPACE_S);
  auto* shown = Kit::Picture(shownObject, "");
  // Created after the shown picture and with the same insets, so it covers that picture until
  // OnDropDownChange hides it.
  auto* notSelected =
      Kit::Fill(pictureObject, "NotSelected", T::SPACE_S, T::SPACE_S, T::SPACE_S, T::SPACE_S);
  Kit::Picture(notSelected, _catalog ? _catalog->notSelectedImage : "");
  panel->notSelectedImage = notSelected;
  Kit::Gap(card, T::SPACE_M);

  // The picture list: a narrow column of the catalog's profile pictures.
  auto* chooser = Kit::Item(card, "Chooser", {CHOOSER_WIDTH, CHOOSER_HEIGHT});
  auto* chooserBackground = Kit::Panel(chooser, T::SECONDARY_BUTTON, CHOOSER_HEIGHT / 2);
  Icon(chooser, "Icon", LineIcon::Shape::Pencil, {44, 44}, T::TEXT);
  // The dropdown sits on the small chooser, but its effect is seen in the large picture above.
  auto* dropdown = chooser->AddComponent<engine::ui::Dropdown>();
  dropdown->SetTargetGraphic(chooserBackground);
  // The image of the selected option goes to the large round picture, so choosing needs no further
  // code to update it.
  dropdown->SetCaptionImage(shown);
  dropdown->SetRowHeight(T::TOUCH_TARGET + 8);
  dropdown->SetListColors(T::SECONDARY_BUTTON, T::TEXT);
  panel->dropdown = dropdown;
  // A choice from the list ends the not-selected state through this listener.
  dropdown->onValueChanged.AddListener(panel, [panel](int) { panel->OnDropDownChange(); });
  pictureButton->onClick.AddListener(panel, [panel, dropdown] {
    panel->ImageClicked();
    dropdown->Show();
  });
  Kit::Gap(card, T::SPACE_L);

  auto* nameObject = Kit::Item(card, "Name", {Kit::FILL, T::BUTTON_HEIGHT});
  auto* name = NameField(nameObject, _table);
  panel->profileName = name;
  // Under the field: empty until the name nears its limit.
  CharacterCounter::Create(Kit::Item(card, "NameCount", {Kit::FILL, NAME_COUNT_HEIGHT}), name,
                           _table);
  name->onValueChanged.AddListener(panel,
                                   [panel](const std::string&) { panel->OnProfileNameChange(); });
  Kit::Gap(_form, T::SPACE_L);

  // Delete (an icon, in the warning colour), Cancel and Save.
  auto* buttons = Kit::Item(_form, "Buttons", {T::CONTENT_WIDTH, T::BUTTON_HEIGHT});
  Kit::Row(buttons, T::SPACE_S);
  // Delete has a fixed width, while Cancel and Save both fill, so those two share what is left of
  // the row.
  auto* deleteObject = Kit::Item(buttons, "Delete", {T::TOUCH_TARGET, Kit::FILL});
  auto* deleteButton =
      IconButton(deleteObject, Kit::ButtonKind::Secondary, LineIcon::Shape::Trash, T::DANGER);
  auto* cancelObject = Kit::Item(buttons, "Cancel", {Kit::FILL, Kit::FILL});
  auto* cancelButton = Kit::Button(cancelObject, Kit::ButtonKind::Secondary, "");
  Localize(Kit::ButtonLabel(cancelButton), LocalizationKey::EmotionModify_Cancel, _table);
  auto* saveObject = Kit::Item(buttons, "Save", {Kit::FILL, Kit::FILL});
  auto* saveButton = Kit::Button(saveObject, Kit::ButtonKind::Primary, "");
  Localize(Kit::ButtonLabel(saveButton), LocalizationKey::EmotionModify_Submit, _table);
  saveObject->AddComponent<engine::ui::DefaultButton>();

  // The panel keeps Delete and Cancel so that SetButtons can switch them by the number of
  // profiles. Save is not handed over and stays usable in both modes.
  panel->deleteButton = deleteButton;
  panel->cancelButton = cancelButton;
  deleteButton->onClick.AddListener(panel, [panel] { panel->DeleteClicked(); });
  cancelButton->onClick.AddListener(panel, [panel] { panel->CancelClicked(); });
  saveButton->onClick.AddListener(panel, [panel] { panel->SaveClicked(); });
}

// Builds the list page and gives the controller the scrolling content object that its rows go
// into. The viewport fills the height left over by the gap and the button row below.
void BuildList(engine::GameObject* _list, ProfileController* _controller) {
  // Top to bottom: the scrolling list, then its buttons.
  Kit::Column(_list, 0, {0, 0, 0, T::SCREEN_MARGIN}, engine::TextAnchor::UpperCenter);
  // A little wider than the content, so the rows' borders are not cut off at the sides.
  _controller->content =
      Kit::ScrollingColumn(_list, "Viewport", {T::CONTENT_WIDTH + 2 * T::SPACE_XS, Kit::FILL},
                           T::SPACE_XS, T::CONTENT_WIDTH, T::SPACE_S,
                           {0, T::SPACE_XS, 0, T::SPACE_XS})
          .content;
  Kit::Gap(_list, T::SPACE_M);

  auto* buttons = Kit::Item(_list, "Buttons", {T::CONTENT_WIDTH, T::BUTTON_HEIGHT});
  Kit::Row(buttons, T::SPACE_S);
  // Edit and Add both fill, so they split the width evenly around one gap.
  auto* editObject = Kit::Item(buttons, "Edit", {Kit::FILL, Kit::FILL});
  auto* edit = IconButton(editObject, Kit::ButtonKind::Secondary, LineIcon::Shape::Pencil, T::TEXT);
  auto* addObject = Kit::Item(buttons, "Add", {Kit::FILL, Kit::FILL});
  auto* add = IconButton(addObject, Kit::ButtonKind::Primary, LineIcon::Shape::Plus, T::ON_ACCENT);
  edit->onClick.AddListener(_controller, [_controller] { _controller->EditClicked(); });
  add->onClick.AddListener(_controller, [_controller] { _controller->AddClicked(); });
}

void BuildScreen(engine::GameObject& _root, const std::shared_ptr<const DayMoodAsset>& _catalog,
                 const std::shared_ptr<LocalizationDataAsset>& _table) {
  _root.rect().Stretch();
  Kit::Panel(&_root, T::BACKGROUND);
  _root.AddComponent<engine::ui::CanvasGroup>();
  // Has to exist before BuildList and BuildForm run, because both store references in it and bind
  // listeners to it.
  auto* controller = _root.AddComponent<ProfileController>();
  controller->dayMoodAsset = _catalog;
  // The row template shares this window's catalog, so rows and form take their pictures from the
  // same data.
  controller->prefab = ProfileEntryTemplate(_catalog);

  // Top to bottom: the header, then the list or the form (one of them is shown) below it.
  Kit::Column(&_root, 0, {0, T::SCREEN_MARGIN, 0, 0});
  const Kit::Header header = Kit::WindowHeader(&_root, "Back");
  header.back->onClick.AddListener(controller, [controller] { controller->Close(); });
  Localize(header.title, LocalizationKey::EmotionView_Profile, _table);
  Kit::Gap(&_root, T::SPACE_M);

  auto* list = Kit::Item(&_root, "List", {Kit::FILL, Kit::FILL});
  BuildList(list, controller);
  // In the controller, editPanel is the whole list page with its buttons; in a ProfileEntry the
  // same name means the overlay of one row.
  controller->editPanel = list;

  auto* form = Kit::Item(&_root, "Form", {Kit::FILL, Kit::FILL});
  BuildForm(form, controller, _catalog, _table);
  // Hidden only after it is fully wired, so that a later showing runs ProfileAddPanel::OnEnable
  // with the dropdown and catalog in place. List and form both fill the height, so they are meant
  // to be shown in turn.
  form->SetActive(false);
  controller->addPanel = form;
}

}  // namespace

// The closure keeps its own shared pointer to the catalog and passes it to every row it builds.
engine::Prefab ProfileEntryTemplate(std::shared_ptr<const DayMoodAsset> _dayMoodAsset) {
  return {"ProfileEntry",
          [catalog = std::move(_dayMoodAsset)](engine::GameObject& _root) {
            BuildEntry(_root, catalog);
          },
          true};
}

// Nothing is built here: the closure holds catalog and texts until a root object is handed to it,
// and can build more than one window from them.
engine::Prefab ProfileScreenTemplate(std::shared_ptr<const DayMoodAsset> _dayMoodAsset,
                                     std::shared_ptr<LocalizationDataAsset> _localization) {
  return {"ProfileUI",
          [catalog = std::move(_dayMoodAsset), table = std::move(_localization)](
              engine::GameObject& _root) { BuildScreen(_root, catalog, table); },
          true};
}

void RegisterProfileTemplate(std::shared_ptr<const DayMoodAsset> _dayMoodAsset,
                             std::shared_ptr<LocalizationDataAsset> _localization) {
  // Both pointers are moved through to the template's closure, so the registered entry keeps the
  // data alive without help from the caller.
  engine::Resources::Register(
      PROFILE_TEMPLATE, ProfileScreenTemplate(std::move(_dayMoodAsset), std::move(_localization)));
}

}  // namespace Game::UI
