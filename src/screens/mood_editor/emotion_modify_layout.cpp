/*
 * Builds the mood editor's object tree in code and wires its controls to EmotionModifyController
 * and to one EmotionModifyData per half. The public functions wrap the builders in prefabs whose
 * lambdas hold the catalog, the texts and, given a draft folder, the draft store; the objects come
 * into being when a prefab's lambda runs. BuildScreen creates the controller first, because
 * BuildHalf connects the half's events to it and hands it the band's dot. A half in turn keeps
 * references to its own controls. Child order matters: the root column stacks header, form and
 * footer as they are added, and the loading cover comes last.
 */
#include "screens/mood_editor/emotion_modify_layout.h"

#include <string>

#include "platform/ui/arrow_navigation.h"
#include "platform/ui/canvas.h"
#include "platform/ui/default_button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "screens/mood_editor/emotion_modify_controller.h"
#include "screens/mood_editor/emotion_modify_data.h"
#include "screens/mood_editor/mood_draft_store.h"
#include "screens/shared/character_counter.h"
#include "screens/shared/emotion_entry.h"
#include "screens/shared/highligt_on_no_data.h"
#include "screens/shared/layout_kit.h"
#include "screens/shared/line_icon.h"
#include "screens/shared/localize_component.h"
#include "screens/shared/selection_mark.h"
#include "screens/shared/slider_with_plus_minus.h"
#include "screens/shared/theme.h"

namespace Game::UI {

namespace T = Game::UI::Theme;
using Game::Common::HighligtOnNoData;
using Game::Common::SliderWithPlusMinus;
using Game::Model::Metadata::DayMoodAsset;
using Game::Model::Metadata::LocalizationDataAsset;
using Game::Model::Metadata::LocalizationKey;

namespace {

constexpr float CELL = 176;  // emotion pictures: their captions stay readable at this size
constexpr int COLUMNS = 5;
// The grid is a little wider than the card's content, so five cells fit with gaps between them.
constexpr float GRID_WIDTH = T::CONTENT_WIDTH - 2 * T::SPACE_S;
// What five cells leave of the grid's width, shared out over the four gaps between them. A grid
// 920 wide, for example, would leave 920 - 5 * 176 = 40, so 10 a gap. Raising CELL or COLUMNS eats
// into this; once the cells need more than GRID_WIDTH the gap turns negative and they overlap.
constexpr float CELL_GAP_X = (GRID_WIDTH - COLUMNS * CELL) / (COLUMNS - 1);
constexpr float CELL_GAP_Y = T::SPACE_XS;
constexpr float TITLE_HEIGHT = 92;
constexpr float DATE_HEIGHT = 56;
// The band sits inside the card's edge by the smallest spacing.
constexpr float BAND_WIDTH = T::CONTENT_WIDTH - 2 * T::SPACE_XS;
constexpr float BAND_HEIGHT = 96;
constexpr float MISSING_DOT = 40;
constexpr float CAPTION_HEIGHT = 56;
// The range labels under the slider.
constexpr float RANGE_HEIGHT = 44;
constexpr float VALUE_WIDTH = 120;
constexpr float TRACK_HEIGHT = 16;
constexpr float HANDLE_SIZE = 64;
constexpr float STORY_HEIGHT = 220;
constexpr int STORY_LIMIT = 500;
constexpr float MARKER_WIDTH = 5;

using Kit::Localize;

// A blink marker: an outline around `object` that HighligtOnNoData switches on and fades.
HighligtOnNoData* Marker(engine::GameObject* _object, float _outset, float _radius) {
  // Negative insets push the marker's edges outside the object: an outset of 8 makes it 16 wider
  // and 16 higher. The corner radius below grows by the same outset, so the outline keeps an even
  // distance round the corners.
  auto* marker = Kit::Fill(_object, "Marker", -_outset, -_outset, -_outset, -_outset);
  auto* image = Kit::Panel(marker, T::HIGHLIGHT, _radius + _outset);
  image->SetOutlineThickness(MARKER_WIDTH);
  // The marker covers the whole control it surrounds, so it must not take the presses meant for
  // that control.
  image->SetRaycastTarget(false);
  image->SetEnabled(false);
  auto* highlight = marker->AddComponent<HighligtOnNoData>();
  highlight->image = image;
  return highlight;
}

// Fills the root of one emotion toggle. It sets up the picture, mark and toggle but no emotion:
// the picture starts with an empty name, and the entry gets the catalog and the texts to work with
// later.
void BuildEntry(engine::GameObject& _root, const std::shared_ptr<const DayMoodAsset>& _catalog,
                const std::shared_ptr<LocalizationDataAsset>& _table) {
  _root.rect().Place({0, 0}, {0, 0}, {0, 0}, {CELL, CELL});
  // Fully transparent, yet needed: it is the toggle's target graphic and gives the cell a surface
  // for the pointer, since the mark above it lets presses through.
  auto* background = Kit::Panel(&_root, engine::Color{1, 1, 1, 0}, T::BUTTON_RADIUS);
  auto* markObject = Kit::Fill(&_root, "Selected");
  auto* mark = markObject->AddComponent<SelectionMark>();
  mark->SetRaycastTarget(false);
  auto* pictureObject = Kit::Fill(&_root, "Picture", 10, 10, 10, 10);
  auto* picture = Kit::Picture(pictureObject, "");

  auto* toggle = _root.AddComponent<engine::ui::Toggle>();
  toggle->SetTargetGraphic(background);
  toggle->SetGraphic(mark);
  auto* entry = _root.AddComponent<EmotionEntry>();
  entry->dayMoodAsset = _catalog;
  entry->localizationDataAsset = _table;
  entry->image = picture;
  entry->toggle = toggle;
  // The listener captures raw pointers, which holds because the entry and the toggle are
  // components of the same object. The new value is ignored here; the entry is given the toggle
  // itself.
  toggle->onValueChanged.AddListener(entry,
                                     [entry, toggle](bool) { entry->OnToggleValueChange(toggle); });
}

engine::ui::Text* Caption(engine::GameObject* _parent, const std::string& _name,
                          LocalizationKey _key,
                          const std::shared_ptr<LocalizationDataAsset>& _table) {
  // Captions stay on one line of fixed height, so a long translation ends in an ellipsis instead
  // of pushing the controls below it down. The label is returned because the story's caption also
  // hosts the character counter.
  auto* object = Kit::Item(_parent, _name, {Kit::FILL, CAPTION_HEIGHT});
  auto style = Kit::Body();
  style.color = T::TEXT_SECONDARY;
  style.wrap = false;
  auto* label = Kit::Label(object, "", style);
  label->SetEllipsis(true);
  Localize(label, _key, _table);
  return label;
}

engine::ui::Button* StepButton(engine::GameObject* _parent, const std::string& _name,
                               LineIcon::Shape _shape) {
  auto* object = Kit::Item(_parent, _name, {T::TOUCH_TARGET, T::TOUCH_TARGET});
  // Half the button's side as the radius makes the square button a circle. The icon on top lets
  // presses through to it.
  auto* button = Kit::Button(object, Kit::ButtonKind::Secondary, "", T::TOUCH_TARGET / 2);
  auto* graphic = Kit::Middle(object, "Icon", {44, 44})->AddComponent<LineIcon>();
  graphic->SetShape(_shape);
  graphic->SetColor(T::TEXT);
  graphic->SetRaycastTarget(false);
  return button;
}

// A label under the slider along its `from` to `to` part (0 = its left end, 1 = its right end).
engine::ui::Text* RangeLabel(engine::GameObject* _slider, const std::string& _name,
                             const std::string& _text, float _from, float _to,
                             engine::TextAnchor _alignment) {
  auto* object = engine::GameObject::Create(_name, _slider);
  // Both vertical anchors lie on the slider's bottom edge and the pivot is the label's top left
  // corner, so the label hangs below the slider, outside its rectangle. With no extra width it
  // spans exactly its part: 0 to 0.5 is the left half. The row around the slider has to reserve
  // RANGE_HEIGHT for this.
  object->rect().SetAnchors({_from, 1}, {_to, 1});
  object->rect().SetPivot({0, 0});
  object->rect().SetSizeDelta({0, RANGE_HEIGHT});
  auto style = Kit::Caption();
  style.wrap = false;
  style.alignment = _alignment;
  return Kit::Label(object, _text, style);
}

// Strength: minus, the slider with its range under it, plus, and the value.
void BuildStrength(engine::GameObject* _row, EmotionModifyData* _half, bool _positive,
                   const std::shared_ptr<const DayMoodAsset>& _catalog) {
  // Without a catalog there is no side colour to ask for, so the fill and the handle's ring fall
  // back to the accent colour. BuildHalf does the same for the band, which keeps the two matching.
  const engine::Color side = _catalog ? _catalog->SideColor(_positive) : T::ACCENT;
  // The row is RANGE_HEIGHT taller than its controls. Aligning them to the top leaves that strip
  // free at the bottom, where the range labels hang.
  Kit::Row(_row, T::SPACE_S, {0, 0, T::SPACE_XS, 0}, engine::TextAnchor::UpperLeft);

  auto* minus = StepButton(_row, "Minus", LineIcon::Shape::Minus);

  auto* sliderObject = Kit::Item(_row, "Slider", {Kit::FILL, T::TOUCH_TARGET});
  Kit::Panel(sliderObject, engine::Color{1, 1, 1, 0});  // the whole row height takes the pointer
  // The track across the slider's middle; the slider moves the fill along it and the handle.
  auto* track = engine::GameObject::Create("Track", sliderObject);
  // Anchored to the middle line with TRACK_HEIGHT as its whole height, the track stays thin while
  // the slider around it is a full touch target high. Track, fill, handle and ring let the pointer
  // through, so a press anywhere in that height lands on the slider's own panel.
  track->rect().SetAnchors({0, 0.5f}, {1, 0.5f});
  track->rect().SetSizeDelta({0, TRACK_HEIGHT});
  Kit::Panel(track, T::CARD_BORDER, TRACK_HEIGHT / 2)->SetRaycastTarget(false);
  // The slider stretches the fill over the track's height and up to the value.
  auto* fill = Kit::Box(track, "Fill", {0, 0}, {0, 0});
  Kit::Panel(fill, side, TRACK_HEIGHT / 2)->SetRaycastTarget(false);
  auto* handle = Kit::Box(sliderObject, "Handle", {0, 0}, {HANDLE_SIZE, HANDLE_SIZE});
  Kit::Panel(handle, T::CARD, HANDLE_SIZE / 2)->SetRaycastTarget(false);
  auto* handleRing = Kit::Fill(handle, "Ring");
  auto* ring = Kit::Panel(handleRing, side, HANDLE_SIZE / 2);
  ring->SetOutlineThickness(6);
  ring->SetRaycastTarget(false);
  auto* slider = sliderObject->AddComponent<engine::ui::Slider>();
  slider->SetMinValue(0);
  slider->SetMaxValue(10);
  // Strength is a fraction between 0 and 10, not a whole number; the value label starts as "0.0"
  // to match. The texts of the two range labels below repeat these limits and must change with
  // them.
  slider->SetWholeNumbers(false);
  slider->SetFillRect(fill);
  slider->SetHandleRect(handle);
  auto* minLabel = RangeLabel(sliderObject, "Min", "0", 0, 0.5f, engine::TextAnchor::MiddleLeft);
  auto* maxLabel = RangeLabel(sliderObject, "Max", "10", 0.5f, 1, engine::TextAnchor::MiddleRight);

  auto* plus = StepButton(_row, "Plus", LineIcon::Shape::Plus);

  auto valueStyle = Kit::Section();
  valueStyle.alignment = engine::TextAnchor::MiddleRight;
  auto* value =
      Kit::Label(Kit::Item(_row, "Value", {VALUE_WIDTH, T::TOUCH_TARGET}), "0.0", valueStyle);

  // The component sits on the row, not on the slider, as it joins the slider, both step buttons
  // and three labels. The half reaches its strength through this reference.
  auto* strength = _row->AddComponent<SliderWithPlusMinus>();
  strength->sliderValue = value;
  strength->sliderMinValue = minLabel;
  strength->sliderMaxValue = maxLabel;
  strength->Bind(slider, plus, minus);
  _half->sliderWithPlusMinus = strength;
}

engine::ui::InputField* StoryField(engine::GameObject* _object,
                                   const std::shared_ptr<LocalizationDataAsset>& _table) {
  auto* background = Kit::Panel(_object, T::BACKGROUND, T::BUTTON_RADIUS);
  // The border is a separate object because the background panel is already the field's target
  // graphic. It lets presses through to the field beneath.
  auto* frame = Kit::Fill(_object, "Frame");
  auto* outline = Kit::Panel(frame, T::CARD_BORDER, T::BUTTON_RADIUS);
  outline->SetOutlineThickness(3);
  outline->SetRaycastTarget(false);
  auto* textObject = Kit::Fill(_object, "Text", T::SPACE_M, T::SPACE_S, T::SPACE_M, T::SPACE_S);
  auto style = Kit::Body();
  style.alignment = engine::TextAnchor::UpperLeft;
  auto* text = Kit::Label(textObject, "", style);
  // Same insets and alignment as the typed text, so the hint stands exactly where the first letter
  // will appear; just the colour differs.
  auto* placeholder =
      Kit::Fill(_object, "Placeholder", T::SPACE_M, T::SPACE_S, T::SPACE_M, T::SPACE_S);
  style.color = T::TEXT_SECONDARY;
  Localize(Kit::Label(placeholder, "", style), LocalizationKey::EmotionModify_WriteYourFeelings,
           _table);
  auto* field = _object->AddComponent<engine::ui::InputField>();
  field->SetLineType(engine::ui::InputField::LineType::MultiLine);
  field->SetTextComponent(text);
  field->SetPlaceholder(placeholder);
  // The field itself enforces the limit, so a story typed here stays within STORY_LIMIT
  // characters. BuildHalf gives the same field to the character counter.
  field->SetCharacterLimit(STORY_LIMIT);
  field->SetTargetGraphic(background);
  return field;
}

// One half: the coloured band with its title, the emotions, the strength and the story.
EmotionModifyData* BuildHalf(engine::GameObject* _column, const std::string& _name, bool _positive,
                             EmotionModifyController* _controller,
                             const std::shared_ptr<const DayMoodAsset>& _catalog,
                             const std::shared_ptr<LocalizationDataAsset>& _table) {
  // The height of 0 is a starting value: fitHeight on the column below lets the card grow to its
  // content. The emotions box and the grid inside it do the same, so a new row of emotions makes
  // grid, box and card taller in turn.
  auto* card = Kit::Item(_column, _name, {Kit::FILL, 0});
  Kit::Card(card);
  // Top to bottom, growing with the emotions; the band and the grid reach wider than the rest.
  Kit::Column(card, 0, {T::CARD_PADDING, T::SPACE_XS, T::CARD_PADDING, T::CARD_PADDING},
              engine::TextAnchor::UpperCenter)
      ->fitHeight = true;
  auto* half = card->AddComponent<EmotionModifyData>();
  half->dayMoodAsset = _catalog;
  half->isPositive = _positive;
  // The half receives the recipe for an entry, not finished entries, so the grid built below
  // starts without any toggles.
  half->prefab = EmotionEntryTemplate(_catalog, _table);
  // These listeners are connected before BuildScreen has stored the returned half in the
  // controller. While this function runs, the controller's pointer to this half is still unset, so
  // nothing here should raise the half's events.
  half->onMoodDataChange.AddListener(_controller,
                                     [_controller] { _controller->OnMoodDataChange(); });
  half->onSelectionRefused.AddListener(_controller,
                                       [_controller] { _controller->SelectionRefused(); });

  // The band carries the side's colour (bg), the half's title and its marker for the confirm rule.
  auto* band = Kit::Item(card, "Band", {BAND_WIDTH, BAND_HEIGHT});
  Kit::Row(band, T::SPACE_S, {T::SPACE_XS, 0, T::SPACE_XS, 0});
  half->bg = Kit::Panel(band, _catalog ? _catalog->SideColor(_positive) : T::ACCENT,
                        T::CARD_RADIUS - T::SPACE_XS / 2);
  auto* title = Kit::Label(Kit::Item(band, "Title", {Kit::FILL, Kit::FILL}), "", Kit::Section());
  title->SetEllipsis(true);
  Localize(title,
           _positive ? LocalizationKey::EmotionModify_PositiveEmotion
                     : LocalizationKey::EmotionModify_NegativeEmotion,
           _table);
  // A red dot, the usual sign that something still needs doing; it reads on either band.
  auto* dot = Kit::Item(band, "Missing", {MISSING_DOT, MISSING_DOT});
  auto* dotImage = Kit::Panel(dot, T::DANGER, MISSING_DOT / 2);
  dotImage->SetRaycastTarget(false);
  dotImage->SetEnabled(false);
  auto* dotBlink = dot->AddComponent<HighligtOnNoData>();
  dotBlink->image = dotImage;
  if (_positive)
    _controller->positiveMoodCheck = dotBlink;
  else
    _controller->negativeMoodCheck = dotBlink;
  Kit::Gap(card, T::SPACE_S);

  // The emotions' grid and, beside it rather than in it (the pool hides every child of the
  // grid), the marker around it.
  auto* emotions = Kit::Item(card, "Emotions", {GRID_WIDTH, 0});
  Kit::Column(emotions)->fitHeight = true;
  auto* grid = Kit::Item(emotions, "Grid", {GRID_WIDTH, 0});
  auto* layout = grid->AddComponent<engine::ui::GridLayoutGroup>();
  // Has to equal the size BuildEntry gives its root. Five entries fill a row, so seven emotions
  // take two rows and a height of 2 * 176 plus one CELL_GAP_Y.
  layout->cellSize = {CELL, CELL};
  layout->cellSpacing = {CELL_GAP_X, CELL_GAP_Y};
  layout->constraintCount = COLUMNS;
  layout->fitHeight = true;
  half->content = grid;
  grid->AddComponent<engine::ui::ArrowNavigation>();
  half->toggleGroup = grid->AddComponent<engine::ui::ToggleGroup>();
  // A half with no emotion on is a valid state, for which EmotionIDs returns null. The group must
  // therefore let the last toggle be switched off too.
  half->toggleGroup->SetAllowSwitchOff(true);
  half->toggleCheck = Marker(emotions, 8, T::BUTTON_RADIUS);
  Kit::Gap(card, T::SPACE_M);

  Caption(card, "StrengthCaption", LocalizationKey::EmotionModify_EmotionsStrength, _table);
  // The controls need TOUCH_TARGET; the rest of the height is for the range labels, which hang out
  // of the slider and would otherwise run into the gap and the story caption.
  auto* strength = Kit::Item(card, "Strength", {Kit::FILL, T::TOUCH_TARGET + RANGE_HEIGHT});
  BuildStrength(strength, half, _positive, _catalog);
  // The marker goes round the controls, not the range labels under them.
  auto* strengthRow = Kit::Fill(strength, "Row", 0, 0, 0, RANGE_HEIGHT);
  auto* strengthCheck = Marker(strengthRow, 8, T::TOUCH_TARGET / 2);
  // BuildStrength must have run before this line, because it sets the sliderWithPlusMinus that is
  // dereferenced here.
  strengthCheck->slider = half->sliderWithPlusMinus->slider;
  Kit::Gap(card, T::SPACE_M);

  auto* storyCaption =
      Caption(card, "StoryCaption", LocalizationKey::EmotionModify_EmotionStory, _table);
  auto* storyObject = Kit::Item(card, "Story", {Kit::FILL, STORY_HEIGHT});
  half->moodStory = StoryField(storyObject, _table);
  // The count shares the caption's line, at its right end.
  CharacterCounter::Create(Kit::Fill(storyCaption->gameObject(), "StoryCount"),
                           half->moodStory.get(), _table);
  auto* storyCheck = Marker(storyObject, 6, T::BUTTON_RADIUS);
  storyCheck->inputField = half->moodStory;
  // These two markers each watch a control of their own, the slider and the story field. The one
  // round the emotions was given no such control and stays apart in toggleCheck.
  half->checkData = {strengthCheck, storyCheck};
  return half;
}

engine::GameObject* BuildLoading(engine::GameObject& _root) {
  auto* cover = Kit::Fill(&_root, "Loading");
  // The cover's panel is the one that keeps taking the pointer; the box and the dots on it let
  // taps through, so a tap on them ends at the cover as well.
  Kit::Panel(cover, T::DIM_OVERLAY);  // takes every tap while the day loads
  auto* box = Kit::Middle(cover, "Box", {240, 240});
  Kit::Panel(box, T::CARD, T::CARD_RADIUS)->SetRaycastTarget(false);
  Kit::Row(box, T::SPACE_S, {}, engine::TextAnchor::MiddleCenter);
  for (int i = 0; i < 3; ++i) {
    auto* dot = Kit::Item(box, "Dot" + std::to_string(i), {32, 32});
    // The three dots grow stronger from left to right, with an alpha of 0.4, 0.7 and 1.0. A fourth
    // would pass 1.
    Kit::Panel(dot, T::ACCENT.WithAlpha(0.4f + 0.3f * i), 16)->SetRaycastTarget(false);
  }
  // Built hidden. The controller receives the cover as its loading object and has to switch it on
  // and off.
  cover->SetActive(false);
  return cover;
}

void BuildScreen(engine::GameObject& _root, const std::shared_ptr<const DayMoodAsset>& _catalog,
                 const std::shared_ptr<LocalizationDataAsset>& _table,
                 const std::shared_ptr<const MoodDraftStore>& _drafts) {
  _root.rect().Stretch();
  Kit::Panel(&_root, T::BACKGROUND);
  _root.AddComponent<engine::ui::CanvasGroup>();
  // Created before the form, since both halves connect their events to it as they are built. The
  // drafts pointer is null when no draft folder was given.
  auto* controller = _root.AddComponent<EmotionModifyController>();
  controller->dayMoodAsset = _catalog;
  controller->localizationDataAsset = _table;
  controller->drafts = _drafts;

  // Top to bottom: what to do and the day it is for, the form, and the buttons.
  Kit::Column(&_root, 0, {0, T::SCREEN_MARGIN, 0, T::SCREEN_MARGIN},
              engine::TextAnchor::UpperCenter);
  auto* title = Kit::Item(&_root, "Title", {T::CONTENT_WIDTH, TITLE_HEIGHT});
  auto* titleLabel = Kit::Label(title, "", Kit::Title());
  titleLabel->SetEllipsis(true);
  Localize(titleLabel, LocalizationKey::EmotionModify_Emotion, _table);
  auto* date = Kit::Item(&_root, "Date", {T::CONTENT_WIDTH, DATE_HEIGHT});
  auto dateStyle = Kit::Body();
  dateStyle.wrap = false;
  dateStyle.color = T::TEXT_SECONDARY;
  controller->dateLabel = Kit::Label(date, "", dateStyle);
  Kit::Gap(&_root, T::SPACE_XS);

  // The two halves scroll between the header and the buttons.
  auto* column = Kit::ScrollingColumn(&_root, "Form", {Kit::FILL, Kit::FILL}, T::SCREEN_MARGIN,
                                      T::CONTENT_WIDTH, T::SPACE_L, {0, T::SPACE_XS, 0, T::SPACE_L})
                     .content;
  controller->positiveMood = BuildHalf(column, "Positive", true, controller, _catalog, _table);
  controller->negativeMood = BuildHalf(column, "Negative", false, controller, _catalog, _table);
  Kit::Gap(&_root, T::SCREEN_MARGIN);

  // Cancel and Save.
  auto* footer = Kit::Item(&_root, "Footer", {T::CONTENT_WIDTH, T::BUTTON_HEIGHT});
  Kit::Row(footer, T::SPACE_S);
  auto* cancelObject = Kit::Item(footer, "Cancel", {Kit::FILL, Kit::FILL});
  auto* cancel = Kit::Button(cancelObject, Kit::ButtonKind::Secondary, "");
  Localize(Kit::ButtonLabel(cancel), LocalizationKey::EmotionModify_Cancel, _table);
  auto* submitObject = Kit::Item(footer, "Submit", {Kit::FILL, Kit::FILL});
  auto* submit = Kit::Button(submitObject, Kit::ButtonKind::Primary, "");
  Localize(Kit::ButtonLabel(submit), LocalizationKey::EmotionModify_Submit, _table);
  // Save starts switched off, so the controller must enable it through submitButton. A press the
  // button refuses arrives at ConfirmRefused through an event of its own, separate from
  // ConfirmClicked.
  submit->SetInteractable(false);
  submitObject->AddComponent<engine::ui::DefaultButton>();
  controller->submitButton = submit;
  cancel->onClick.AddListener(controller, [controller] { controller->CancelClicked(); });
  submit->onClick.AddListener(controller, [controller] { controller->ConfirmClicked(); });
  submit->onClickRefused.AddListener(controller, [controller] { controller->ConfirmRefused(); });

  // The last child of the root, so that it lies over the form and the footer.
  controller->loading = BuildLoading(_root);
}

}  // namespace

engine::Prefab EmotionEntryTemplate(std::shared_ptr<const DayMoodAsset> _dayMoodAsset,
                                    std::shared_ptr<LocalizationDataAsset> _localization) {
  // The lambda owns its shared pointers, so the catalog and the texts live as long as the prefab
  // does, whatever the caller lets go of. Entries built from one prefab share them.
  return {"EmotionEntry",
          [catalog = std::move(_dayMoodAsset), table = std::move(_localization)](
              engine::GameObject& _root) { BuildEntry(_root, catalog, table); },
          true};
}

engine::Prefab EmotionModifyTemplate(std::shared_ptr<const DayMoodAsset> _dayMoodAsset,
                                     std::shared_ptr<LocalizationDataAsset> _localization,
                                     const std::string& _draftFolder) {
  std::shared_ptr<const MoodDraftStore> drafts;
  // One store is made per template, not per screen: screens built from this template share it. An
  // empty folder leaves the pointer null, which turns keeping drafts off.
  if (!_draftFolder.empty()) drafts = std::make_shared<const MoodDraftStore>(_draftFolder);
  return {"EmotionModify",
          [catalog = std::move(_dayMoodAsset), table = std::move(_localization),
           drafts = std::move(drafts)](engine::GameObject& _root) {
            BuildScreen(_root, catalog, table, drafts);
          },
          true};
}

void RegisterEmotionModifyTemplate(std::shared_ptr<const DayMoodAsset> _dayMoodAsset,
                                   std::shared_ptr<LocalizationDataAsset> _localization,
                                   const std::string& _draftFolder) {
  // Registers the prefab alone; no screen object is built by this call.
  engine::Resources::Register(
      EMOTION_MODIFY_TEMPLATE,
      EmotionModifyTemplate(std::move(_dayMoodAsset), std::move(_localization), _draftFolder));
}

}  // namespace Game::UI
