#include "screens/mood_editor/emotion_modify_layout.h"

#include <string>

#include "journal/localization/localize_component.h"
#include "platform/ui/arrow_navigation.h"
#include "platform/ui/canvas.h"
#include "platform/ui/default_button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "screens/mood_editor/emotion_modify_controller.h"
#include "screens/mood_editor/emotion_modify_data.h"
#include "screens/shared/character_counter.h"
#include "screens/shared/emotion_entry.h"
#include "screens/shared/highligt_on_no_data.h"
#include "screens/shared/layout_kit.h"
#include "screens/shared/line_icon.h"
#include "screens/shared/scroll_to_focus.h"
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
constexpr float CELL_GAP_X = (T::CONTENT_WIDTH - 2 * T::SPACE_S - COLUMNS * CELL) / (COLUMNS - 1);
constexpr float CELL_GAP_Y = T::SPACE_XS;
constexpr float TITLE_HEIGHT = 92;
constexpr float DATE_HEIGHT = 56;
constexpr float HEADER_BOTTOM = T::SCREEN_MARGIN + TITLE_HEIGHT + DATE_HEIGHT + T::SPACE_XS;
constexpr float FOOTER_HEIGHT = T::BUTTON_HEIGHT + 2 * T::SCREEN_MARGIN;
constexpr float BAND_HEIGHT = 112;
constexpr float CAPTION_HEIGHT = 56;
constexpr float STORY_HEIGHT = 220;
constexpr int STORY_LIMIT = 500;
constexpr float MARKER_WIDTH = 5;

using Kit::Localize;

// A blink marker: an outline around `object` that HighligtOnNoData switches on and fades.
HighligtOnNoData* Marker(engine::GameObject* _object, float _outset, float _radius) {
  auto* marker = Kit::Fill(_object, "Marker", -_outset, -_outset, -_outset, -_outset);
  auto* image = Kit::Panel(marker, T::HIGHLIGHT, _radius + _outset);
  image->SetOutlineThickness(MARKER_WIDTH);
  image->SetRaycastTarget(false);
  image->SetEnabled(false);
  auto* highlight = marker->AddComponent<HighligtOnNoData>();
  highlight->image = image;
  return highlight;
}

void BuildEntry(engine::GameObject& _root, const std::shared_ptr<const DayMoodAsset>& _catalog,
                const std::shared_ptr<LocalizationDataAsset>& _table) {
  _root.rect().Place({0, 0}, {0, 0}, {0, 0}, {CELL, CELL});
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
  toggle->onValueChanged.AddListener(entry,
                                     [entry, toggle](bool) { entry->OnToggleValueChange(toggle); });
}

engine::ui::Text* Caption(engine::GameObject* _parent, const std::string& _name, float _y,
                          LocalizationKey _key,
                          const std::shared_ptr<LocalizationDataAsset>& _table) {
  auto* object = Kit::Box(_parent, _name, {T::CARD_PADDING, _y},
                          {T::CONTENT_WIDTH - 2 * T::CARD_PADDING, CAPTION_HEIGHT});
  auto style = Kit::Body();
  style.color = T::TEXT_SECONDARY;
  style.wrap = false;
  auto* label = Kit::Label(object, "", style);
  label->SetEllipsis(true);
  Localize(label, _key, _table);
  return label;
}

engine::ui::Button* StepButton(engine::GameObject* _parent, const std::string& _name, float _x,
                               LineIcon::Shape _shape) {
  auto* object = Kit::Box(_parent, _name, {_x, 0}, {T::TOUCH_TARGET, T::TOUCH_TARGET});
  auto* button = Kit::Button(object, Kit::ButtonKind::Secondary, "", T::TOUCH_TARGET / 2);
  auto* icon = engine::GameObject::Create("Icon", object);
  icon->rect().Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {44, 44});
  auto* graphic = icon->AddComponent<LineIcon>();
  graphic->SetShape(_shape);
  graphic->SetColor(T::TEXT);
  graphic->SetRaycastTarget(false);
  return button;
}

// Strength: minus, the slider with its range under it, plus, and the value.
void BuildStrength(engine::GameObject* _row, EmotionModifyData* _half, bool _positive,
                   const std::shared_ptr<const DayMoodAsset>& _catalog) {
  constexpr float VALUE_WIDTH = 120;
  const float width = T::CONTENT_WIDTH - 2 * T::CARD_PADDING;
  const float trackLeft = T::TOUCH_TARGET + T::SPACE_S;
  const float trackWidth = width - 2 * T::TOUCH_TARGET - VALUE_WIDTH - 3 * T::SPACE_S - T::SPACE_XS;
  const engine::Color side = _catalog ? _catalog->SideColor(_positive) : T::ACCENT;

  auto* minus = StepButton(_row, "Minus", 0, LineIcon::Shape::Minus);

  auto* sliderObject = Kit::Box(_row, "Slider", {trackLeft, 0}, {trackWidth, T::TOUCH_TARGET});
  Kit::Panel(sliderObject, engine::Color{1, 1, 1, 0});  // the whole row height takes the pointer
  auto* track = Kit::Box(sliderObject, "Track", {0, T::TOUCH_TARGET / 2 - 8}, {trackWidth, 16});
  Kit::Panel(track, T::CARD_BORDER, 8)->SetRaycastTarget(false);
  auto* fill = Kit::Box(track, "Fill", {0, 0}, {0, 16});
  Kit::Panel(fill, side, 8)->SetRaycastTarget(false);
  auto* handle = Kit::Box(sliderObject, "Handle", {0, T::TOUCH_TARGET / 2 - 32}, {64, 64});
  Kit::Panel(handle, T::CARD, 32)->SetRaycastTarget(false);
  auto* handleRing = Kit::Fill(handle, "Ring");
  auto* ring = Kit::Panel(handleRing, side, 32);
  ring->SetOutlineThickness(6);
  ring->SetRaycastTarget(false);
  auto* slider = sliderObject->AddComponent<engine::ui::Slider>();
  slider->SetMinValue(0);
  slider->SetMaxValue(10);
  slider->SetWholeNumbers(false);
  slider->SetFillRect(fill);
  slider->SetHandleRect(handle);

  auto* plus = StepButton(_row, "Plus", trackLeft + trackWidth + T::SPACE_S, LineIcon::Shape::Plus);

  auto valueStyle = Kit::Section();
  valueStyle.alignment = engine::TextAnchor::MiddleRight;
  auto* valueObject = Kit::Box(_row, "Value", {width - VALUE_WIDTH - T::SPACE_XS, 0},
                               {VALUE_WIDTH, T::TOUCH_TARGET});
  auto* value = Kit::Label(valueObject, "0.0", valueStyle);

  auto rangeStyle = Kit::Caption();
  rangeStyle.wrap = false;
  auto* minObject = Kit::Box(_row, "Min", {trackLeft, T::TOUCH_TARGET}, {trackWidth / 2, 44});
  auto* minLabel = Kit::Label(minObject, "0", rangeStyle);
  rangeStyle.alignment = engine::TextAnchor::MiddleRight;
  auto* maxObject =
      Kit::Box(_row, "Max", {trackLeft + trackWidth / 2, T::TOUCH_TARGET}, {trackWidth / 2, 44});
  auto* maxLabel = Kit::Label(maxObject, "10", rangeStyle);

  auto* strength = _row->AddComponent<SliderWithPlusMinus>();
  strength->sliderValue = value;
  strength->sliderMinValue = minLabel;
  strength->sliderMaxValue = maxLabel;
  strength->Bind(slider, plus->GetComponent<engine::ui::Button>(),
                 minus->GetComponent<engine::ui::Button>());
  _half->sliderWithPlusMinus = strength;
}

engine::ui::InputField* StoryField(engine::GameObject* _object,
                                   const std::shared_ptr<LocalizationDataAsset>& _table) {
  auto* background = Kit::Panel(_object, T::BACKGROUND, T::BUTTON_RADIUS);
  auto* frame = Kit::Fill(_object, "Frame");
  auto* outline = Kit::Panel(frame, T::CARD_BORDER, T::BUTTON_RADIUS);
  outline->SetOutlineThickness(3);
  outline->SetRaycastTarget(false);
  auto* textObject = Kit::Fill(_object, "Text", T::SPACE_M, T::SPACE_S, T::SPACE_M, T::SPACE_S);
  auto style = Kit::Body();
  style.alignment = engine::TextAnchor::UpperLeft;
  auto* text = Kit::Label(textObject, "", style);
  auto* placeholder =
      Kit::Fill(_object, "Placeholder", T::SPACE_M, T::SPACE_S, T::SPACE_M, T::SPACE_S);
  style.color = T::TEXT_SECONDARY;
  Localize(Kit::Label(placeholder, "", style), LocalizationKey::EmotionModify_WriteYourFeelings,
           _table);
  auto* field = _object->AddComponent<engine::ui::InputField>();
  field->SetLineType(engine::ui::InputField::LineType::MultiLine);
  field->SetTextComponent(text);
  field->SetPlaceholder(placeholder);
  field->SetCharacterLimit(STORY_LIMIT);
  field->SetTargetGraphic(background);
  return field;
}

// One half: the coloured band with its title, the emotions, the strength and the story.
EmotionModifyData* BuildHalf(engine::GameObject* _column, const std::string& _name, bool _positive,
                             EmotionModifyController* _controller,
                             const std::shared_ptr<const DayMoodAsset>& _catalog,
                             const std::shared_ptr<LocalizationDataAsset>& _table) {
  const int count = [&] {
    int n = 0;
    if (_catalog)
      for (const auto& mood : _catalog->dayMoodData) n += mood.isPositive == _positive ? 1 : 0;
    return n;
  }();
  const int rows = (count + COLUMNS - 1) / COLUMNS;
  const float gridHeight = rows > 0 ? rows * CELL + (rows - 1) * CELL_GAP_Y : CELL;
  const float gridTop = BAND_HEIGHT + T::SPACE_S;
  const float strengthTop = gridTop + gridHeight + T::SPACE_M;
  const float storyTop = strengthTop + CAPTION_HEIGHT + T::TOUCH_TARGET + 44 + T::SPACE_M;
  const float height = storyTop + CAPTION_HEIGHT + STORY_HEIGHT + T::CARD_PADDING;

  auto* card = Kit::Box(_column, _name, {0, 0}, {T::CONTENT_WIDTH, height});
  Kit::Card(card);
  auto* half = card->AddComponent<EmotionModifyData>();
  half->dayMoodAsset = _catalog;
  half->isPositive = _positive;
  half->prefab = EmotionEntryTemplate(_catalog, _table);
  half->onMoodDataChange.AddListener(_controller,
                                     [_controller] { _controller->OnMoodDataChange(); });

  // The band carries the side's colour (bg) and the half's title.
  auto* band = Kit::Box(card, "Band", {T::SPACE_XS, T::SPACE_XS},
                        {T::CONTENT_WIDTH - 2 * T::SPACE_XS, BAND_HEIGHT - T::SPACE_XS});
  half->bg = Kit::Panel(band, _catalog ? _catalog->SideColor(_positive) : T::ACCENT,
                        T::CARD_RADIUS - T::SPACE_XS / 2);
  auto* titleObject =
      Kit::Box(band, "Title", {T::CARD_PADDING - T::SPACE_XS, 0},
               {T::CONTENT_WIDTH - 2 * T::CARD_PADDING - 64, BAND_HEIGHT - T::SPACE_XS});
  auto* title = Kit::Label(titleObject, "", Kit::Section());
  title->SetEllipsis(true);
  Localize(title,
           _positive ? LocalizationKey::EmotionModify_PositiveEmotion
                     : LocalizationKey::EmotionModify_NegativeEmotion,
           _table);
  // The half's marker for the confirm rule: a dot at the band's end.
  auto* dot = Kit::Box(
      band, "Missing",
      {T::CONTENT_WIDTH - T::CARD_PADDING - 56, (BAND_HEIGHT - T::SPACE_XS) / 2 - 20}, {40, 40});
  // A red dot, the usual sign that something still needs doing; it reads on either band.
  auto* dotImage = Kit::Panel(dot, T::DANGER, 20);
  dotImage->SetRaycastTarget(false);
  dotImage->SetEnabled(false);
  auto* dotBlink = dot->AddComponent<HighligtOnNoData>();
  dotBlink->image = dotImage;
  if (_positive)
    _controller->positiveMoodCheck = dotBlink;
  else
    _controller->negativeMoodCheck = dotBlink;

  auto* grid = Kit::Box(card, "Emotions", {T::SPACE_S, gridTop},
                        {T::CONTENT_WIDTH - 2 * T::SPACE_S, gridHeight});
  auto* layout = grid->AddComponent<engine::ui::GridLayoutGroup>();
  layout->cellSize = {CELL, CELL};
  layout->cellSpacing = {CELL_GAP_X, CELL_GAP_Y};
  layout->constraintCount = COLUMNS;
  half->content = grid;
  grid->AddComponent<engine::ui::ArrowNavigation>();
  half->toggleGroup = grid->AddComponent<engine::ui::ToggleGroup>();
  half->toggleGroup->SetAllowSwitchOff(true);
  // The marker stands beside the grid, not in it: the pool hides every child of the grid.
  auto* gridFrame = Kit::Box(card, "EmotionsFrame", {T::SPACE_S, gridTop},
                             {T::CONTENT_WIDTH - 2 * T::SPACE_S, gridHeight});
  half->toggleCheck = Marker(gridFrame, 8, T::BUTTON_RADIUS);

  Caption(card, "StrengthCaption", strengthTop, LocalizationKey::EmotionModify_EmotionsStrength,
          _table);
  auto* strength = Kit::Box(card, "Strength", {T::CARD_PADDING, strengthTop + CAPTION_HEIGHT},
                            {T::CONTENT_WIDTH - 2 * T::CARD_PADDING, T::TOUCH_TARGET + 44});
  BuildStrength(strength, half, _positive, _catalog);
  auto* strengthRow =
      Kit::Box(strength, "Row", {0, 0}, {T::CONTENT_WIDTH - 2 * T::CARD_PADDING, T::TOUCH_TARGET});
  auto* strengthCheck = Marker(strengthRow, 8, T::TOUCH_TARGET / 2);
  strengthCheck->slider = half->sliderWithPlusMinus->slider;

  Caption(card, "StoryCaption", storyTop, LocalizationKey::EmotionModify_EmotionStory, _table);
  auto* storyObject = Kit::Box(card, "Story", {T::CARD_PADDING, storyTop + CAPTION_HEIGHT},
                               {T::CONTENT_WIDTH - 2 * T::CARD_PADDING, STORY_HEIGHT});
  half->moodStory = StoryField(storyObject, _table);
  CharacterCounter::Create(Kit::Box(card, "StoryCount", {T::CARD_PADDING, storyTop},
                                    {T::CONTENT_WIDTH - 2 * T::CARD_PADDING, CAPTION_HEIGHT}),
                           half->moodStory.get(), _table);
  auto* storyCheck = Marker(storyObject, 6, T::BUTTON_RADIUS);
  storyCheck->inputField = half->moodStory;
  half->checkData = {strengthCheck, storyCheck};
  return half;
}

engine::GameObject* BuildLoading(engine::GameObject& _root) {
  auto* cover = Kit::Fill(&_root, "Loading");
  Kit::Panel(cover, T::DIM_OVERLAY);  // takes every tap while the day loads
  auto* box = Kit::Centred(cover, "Box", T::CANVAS_HEIGHT / 2 - 120, {240, 240});
  Kit::Panel(box, T::CARD, T::CARD_RADIUS)->SetRaycastTarget(false);
  for (int i = 0; i < 3; ++i) {
    auto* dot = Kit::Box(box, "Dot" + std::to_string(i), {48 + i * 56.0f, 100}, {32, 32});
    Kit::Panel(dot, T::ACCENT.WithAlpha(0.4f + 0.3f * i), 16)->SetRaycastTarget(false);
  }
  cover->SetActive(false);
  return cover;
}

void BuildScreen(engine::GameObject& _root, const std::shared_ptr<const DayMoodAsset>& _catalog,
                 const std::shared_ptr<LocalizationDataAsset>& _table) {
  _root.rect().Stretch();
  Kit::Panel(&_root, T::BACKGROUND);
  _root.AddComponent<engine::ui::CanvasGroup>();
  auto* controller = _root.AddComponent<EmotionModifyController>();
  controller->dayMoodAsset = _catalog;

  // Header: what to do, and under it the day it is for.
  auto* title = Kit::Box(&_root, "Title", {T::SCREEN_MARGIN, T::SCREEN_MARGIN},
                         {T::CONTENT_WIDTH, TITLE_HEIGHT});
  auto* titleLabel = Kit::Label(title, "", Kit::Title());
  titleLabel->SetEllipsis(true);
  Localize(titleLabel, LocalizationKey::EmotionModify_Emotion, _table);
  auto* date = Kit::Box(&_root, "Date", {T::SCREEN_MARGIN, T::SCREEN_MARGIN + TITLE_HEIGHT},
                        {T::CONTENT_WIDTH, DATE_HEIGHT});
  auto dateStyle = Kit::Body();
  dateStyle.wrap = false;
  dateStyle.color = T::TEXT_SECONDARY;
  controller->dateLabel = Kit::Label(date, "", dateStyle);

  // The two halves scroll between the header and the buttons.
  const float viewportHeight = T::CANVAS_HEIGHT - HEADER_BOTTOM - FOOTER_HEIGHT;
  auto* viewport = Kit::Box(&_root, "Form", {0, HEADER_BOTTOM}, {T::CANVAS_WIDTH, viewportHeight});
  viewport->AddComponent<engine::ui::RectMask>();
  Kit::Panel(viewport, engine::Color{1, 1, 1, 0});
  auto* scroll = viewport->AddComponent<engine::ui::ScrollRect>();
  auto* column = Kit::Box(viewport, "Content", {T::SCREEN_MARGIN, 0}, {T::CONTENT_WIDTH, 0});
  auto* stack = column->AddComponent<engine::ui::VerticalLayoutGroup>();
  stack->spacing = T::SPACE_L;
  stack->padding = {0, T::SPACE_XS, 0, T::SPACE_L};
  stack->controlChildWidth = true;
  stack->fitHeight = true;
  scroll->SetContent(column);
  scroll->SetViewport(viewport);
  viewport->AddComponent<ScrollToFocus>();
  controller->positiveMood = BuildHalf(column, "Positive", true, controller, _catalog, _table);
  controller->negativeMood = BuildHalf(column, "Negative", false, controller, _catalog, _table);

  // Cancel and Save.
  const float buttonsTop = T::CANVAS_HEIGHT - T::SCREEN_MARGIN - T::BUTTON_HEIGHT;
  const float wide = (T::CONTENT_WIDTH - T::SPACE_S) / 2;
  auto* cancelObject =
      Kit::Box(&_root, "Cancel", {T::SCREEN_MARGIN, buttonsTop}, {wide, T::BUTTON_HEIGHT});
  auto* cancel = Kit::Button(cancelObject, Kit::ButtonKind::Secondary, "");
  Localize(Kit::ButtonLabel(cancel), LocalizationKey::EmotionModify_Cancel, _table);
  auto* submitObject =
      Kit::Box(&_root, "Submit", {T::SCREEN_MARGIN + wide + T::SPACE_S, buttonsTop},
               {wide, T::BUTTON_HEIGHT});
  auto* submit = Kit::Button(submitObject, Kit::ButtonKind::Primary, "");
  Localize(Kit::ButtonLabel(submit), LocalizationKey::EmotionModify_Submit, _table);
  submit->SetInteractable(false);
  submitObject->AddComponent<engine::ui::DefaultButton>();
  controller->submitButton = submit;
  cancel->onClick.AddListener(controller, [controller] { controller->CancelClicked(); });
  submit->onClick.AddListener(controller, [controller] { controller->ConfirmClicked(); });

  controller->loading = BuildLoading(_root);
}

}  // namespace

engine::Prefab EmotionEntryTemplate(std::shared_ptr<const DayMoodAsset> _dayMoodAsset,
                                    std::shared_ptr<LocalizationDataAsset> _localization) {
  return {"EmotionEntry",
          [catalog = std::move(_dayMoodAsset), table = std::move(_localization)](
              engine::GameObject& _root) { BuildEntry(_root, catalog, table); },
          true};
}

engine::Prefab EmotionModifyTemplate(std::shared_ptr<const DayMoodAsset> _dayMoodAsset,
                                     std::shared_ptr<LocalizationDataAsset> _localization) {
  return {"EmotionModify",
          [catalog = std::move(_dayMoodAsset), table = std::move(_localization)](
              engine::GameObject& _root) { BuildScreen(_root, catalog, table); },
          true};
}

void RegisterEmotionModifyTemplate(std::shared_ptr<const DayMoodAsset> _dayMoodAsset,
                                   std::shared_ptr<LocalizationDataAsset> _localization) {
  engine::Resources::Register(
      EMOTION_MODIFY_TEMPLATE,
      EmotionModifyTemplate(std::move(_dayMoodAsset), std::move(_localization)));
}

}  // namespace Game::UI
