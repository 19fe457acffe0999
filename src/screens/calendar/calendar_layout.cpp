/*
 * Builds the calendar window's object tree and connects its parts; the texts of the day, the
 * scores and the pictures are filled in later by the components it adds. The registered template
 * runs Build on a root object, which lays out the header, the month grid, the two cards and the
 * modify button from top to bottom. One date picker serves the controller and both cards, so it
 * has to exist before the cards are built. Events run both ways: a card's add button reaches the
 * controller, and the controller's month change reaches both cards. What depends on a record
 * starts hidden.
 */
#include "screens/calendar/calendar_layout.h"

#include "common/count_down.h"
#include "journal/catalog/day_mood_asset.h"
#include "journal/localization/localization_data_asset.h"
#include "platform/ui/date_picker.h"
#include "screens/calendar/calender_controller.h"
#include "screens/calendar/day_cell_mood.h"
#include "screens/calendar/emotion_data.h"
#include "screens/shared/layout_kit.h"
#include "screens/shared/localize_component.h"
#include "screens/shared/theme.h"

namespace Game::UI {

namespace T = Game::UI::Theme;
using Game::Model::Metadata::DayMoodAsset;
using Game::Model::Metadata::LocalizationDataAsset;
using Game::Model::Metadata::LocalizationKey;

namespace {

constexpr float HEADER_TOP = 24;
constexpr float PICKER_HEIGHT = 1000;
// Has to hold every row of BuildCard. The fixed rows take 64 + 44 + 8 + 168 + 56 + 8 + 56 = 404,
// which leaves 84 for the theme's top padding and the gap above the scores. A taller row needs a
// taller card.
constexpr float CARD_HEIGHT = 488;
constexpr float CARD_TITLE_HEIGHT = 64;
constexpr float CARD_LINE_HEIGHT = 56;
constexpr float DAY_LINE_HEIGHT = 44;
// Between the lines of one block (title and picture, the two scores).
constexpr float LINE_GAP = 8;
// The day's area: an add button while the day has no record, its first emotion once it has.
constexpr float AREA_HEIGHT = 168;

// A fixed caption in the current language, translated each time it is shown.
using Kit::Localize;

// The marker on a day cell: a dot under the day's number, hidden until the day has a record.
void DecorateCell(engine::GameObject& _cell, const std::shared_ptr<const DayMoodAsset>& _catalog) {
  // CalenderController::MarkDay looks this component up on each redrawn cell and passes it whether
  // the day has a record; a cell without it gets no marker.
  auto* mood = _cell.AddComponent<DayCellMood>();
  mood->dayMoodAsset = _catalog;
  mood->isSmallCalender = false;
  auto* dot = engine::GameObject::Create("Marker", &_cell);
  dot->rect().Place({0.5f, 1}, {0.5f, 1}, {0, -10}, {22, 22});
  auto* image = dot->AddComponent<engine::ui::Image>();
  image->SetPreserveAspect(true);
  // The dot lies over the cell, so it must not take the tap meant for the day.
  image->SetRaycastTarget(false);
  mood->image = image;
  dot->SetActive(false);
}

// Builds one side's card and returns its component, which the caller still has to connect to the
// controller. The picker is stored rather than read here: EmotionData asks it for the day and the
// month whenever it refreshes.
EmotionData* BuildCard(engine::GameObject* _parent, const std::string& _name, bool _isPositive,
                       const std::shared_ptr<const DayMoodAsset>& _catalog,
                       const std::shared_ptr<LocalizationDataAsset>& _texts,
                       engine::ui::DatePicker* _picker) {
  auto* card = Kit::Item(_parent, _name, {Kit::FILL, Kit::FILL});
  auto* bg = Kit::Panel(card, T::CARD, T::CARD_RADIUS);
  bg->SetRaycastTarget(false);
  auto* data = card->AddComponent<EmotionData>();
  data->localizationDataAsset = _texts;
  data->dayMoodAsset = _catalog;
  data->datePicker = _picker;
  data->isPositive = _isPositive;
  data->emotionBgImage = bg;

  // Top to bottom: the title and the day it describes, the day's area, the day's score and the
  // month's average.
  Kit::Column(card, 0, {T::CARD_PADDING, T::SPACE_S, T::CARD_PADDING, 0});
  auto titleStyle = Kit::Section();
  titleStyle.size = T::TEXT_BODY;
  data->title =
      Kit::Label(Kit::Item(card, "Title", {Kit::FILL, CARD_TITLE_HEIGHT}), "", titleStyle);
  auto dayStyle = Kit::Caption();
  dayStyle.color = T::TEXT;
  dayStyle.wrap = false;
  data->dayText = Kit::Label(Kit::Item(card, "Day", {Kit::FILL, DAY_LINE_HEIGHT}), "", dayStyle);
  Kit::Gap(card, LINE_GAP);

  // Add and Mood take the same place: one of them is shown.
  auto* add = Kit::Item(card, "Add", {Kit::FILL, AREA_HEIGHT});
  // The button is built with "+" as its label, and the label's font size is then replaced by the
  // theme's title size.
  auto* addButton =
      Kit::Button(Kit::Middle(add, "AddButton", {144, 144}), Kit::ButtonKind::Secondary, "+", 72);
  if (auto* plus = Kit::ButtonLabel(addButton)) plus->SetFontSize(T::TEXT_TITLE);
  // First step of a longer path: the card raises parentFunctionCall, Build has connected that to
  // the controller, and the controller opens the editor for the day the cards show.
  addButton->onClick.AddListener(data, [data] { data->AddMoodClicked(); });
  data->addGO = add;
  auto* moodArea = Kit::Item(card, "Mood", {Kit::FILL, AREA_HEIGHT});
  auto* halo = Kit::Middle(moodArea, "Halo", {160, 160});
  // A corner radius of 80 is half of the 160 side, which makes the panel a circle, 8 wider than
  // the 144 picture all round.
  Kit::Panel(halo, engine::Color{1, 1, 1, 0.55f}, 80)->SetRaycastTarget(false);
  auto* picture = Kit::Middle(moodArea, "Emotion", {144, 144});
  data->emotionImage = Kit::Picture(picture, "");
  data->moodGO = moodArea;
  // Matches a day without a record, so the add button shows until EmotionData::OnEnable finds one.
  // CARD_HEIGHT counts the 168 of this area once, not twice.
  moodArea->SetActive(false);
  Kit::Gap(card, T::SPACE_XS);

  auto textStyle = Kit::Caption();
  textStyle.color = T::TEXT;
  // Each score has a single line of fixed height, so a long translation must not wrap into the row
  // below.
  textStyle.wrap = false;
  data->todaysMood =
      Kit::Label(Kit::Item(card, "DayScore", {Kit::FILL, CARD_LINE_HEIGHT}), "", textStyle);
  Kit::Gap(card, LINE_GAP);
  data->monthlyAverageMood =
      Kit::Label(Kit::Item(card, "MonthAverage", {Kit::FILL, CARD_LINE_HEIGHT}), "", textStyle);
  return data;
}

// The controller is added first because the click handlers below capture it, and each reference it
// uses is filled in as the matching part is created.
void Build(engine::GameObject& _root, const std::shared_ptr<const DayMoodAsset>& _catalog,
           const std::shared_ptr<LocalizationDataAsset>& _texts) {
  _root.rect().Stretch();
  Kit::Panel(&_root, T::BACKGROUND);
  auto* controller = _root.AddComponent<CalenderController>();
  controller->localizationDataAsset = _texts;
  controller->dayMoodAsset = _catalog;

  // Top to bottom: the header, the month, the selected day's two sides, and today's modify button.
  Kit::Column(&_root, 0, {0, HEADER_TOP, 0, 0}, engine::TextAnchor::UpperCenter);

  // Header: back, title, report.
  const Kit::Header header = Kit::WindowHeader(&_root, "Back");
  header.back->onClick.AddListener(controller, [controller] { controller->Close(); });
  Localize(header.title, LocalizationKey::MainMenu_Calender, _texts);
  auto* report =
      Kit::Button(Kit::Item(header.row, "Report", {330, 100}), Kit::ButtonKind::Secondary, "");
  Localize(Kit::ButtonLabel(report), LocalizationKey::Calender_Report, _texts);
  report->onClick.AddListener(controller, [controller] { controller->MoodsReportClicked(); });
  Kit::Gap(&_root, T::SPACE_M);

  // The month grid on a card.
  auto* gridCard = Kit::Item(&_root, "MonthCard", {T::CONTENT_WIDTH, PICKER_HEIGHT});
  Kit::Card(gridCard);
  auto* pickerObject =
      Kit::Fill(gridCard, "DatePicker", T::SPACE_XS, T::SPACE_XS, T::SPACE_XS, T::SPACE_XS);
  auto* picker = pickerObject->AddComponent<engine::ui::DatePicker>();
  // The lambda holds its own copy of the catalog pointer, so the catalog stays alive for as long
  // as the picker can decorate cells.
  picker->SetCellDecorator(
      [_catalog](engine::GameObject& _cell) { DecorateCell(_cell, _catalog); });
  // CalenderController::Awake subscribes to the picker's events and gives up when this reference
  // is null, so it must be set before Awake runs.
  controller->datePicker = picker;
  Kit::Gap(&_root, T::SPACE_S);

  // The summary cards, side by side.
  auto* summary = Kit::Item(&_root, "Summary", {T::CONTENT_WIDTH, CARD_HEIGHT});
  Kit::Row(summary, T::SPACE_S);
  // Both cards get the same picker and therefore describe the same day and month; only the side
  // differs.
  auto* positive = BuildCard(summary, "PositiveCard", true, _catalog, _texts, picker);
  auto* negative = BuildCard(summary, "NegativeCard", false, _catalog, _texts, picker);
  controller->positiveEmotion = positive;
  controller->negativeEmotion = negative;
  for (EmotionData* card : {positive, negative}) {
    card->parentFunctionCall.AddListener(controller,
                                         [controller] { controller->AddMoodClicked(); });
    // A month change refreshes only the averages. The day line and the day's score are read again
    // when a card is enabled.
    controller->onMonthlyEmotionUpdate.AddListener(card,
                                                   [card] { card->UpdateMonthlyEmotionData(); });
  }
  Kit::Gap(&_root, T::SPACE_M);

  // Today's modify button: its label is the countdown.
  auto* modify = Kit::Button(Kit::Item(&_root, "ModifyToday", {T::CONTENT_WIDTH, T::BUTTON_HEIGHT}),
                             Kit::ButtonKind::Primary, "");
  // Edits today's record whatever day is picked, unlike the cards' add buttons, which follow the
  // picker.
  modify->onClick.AddListener(controller, [controller] { controller->ModifyTodaysMood(); });
  controller->modifyTodaysMood = modify->gameObject();
  controller->remainingTimeInModification = Kit::ButtonLabel(modify);
  // ShowRemainingTime shows the button only while today's record can still be edited and the
  // countdown runs.
  modify->gameObject()->SetActive(false);
  // ShowRemainingTime needs this timer to count as running; without it the modify button would
  // stay hidden.
  controller->countDownUpdate = _root.AddComponent<Lumo::Common::Utilities::CountDownUpdate>();
}

}  // namespace

engine::Prefab CalenderTemplate(std::shared_ptr<const DayMoodAsset> _catalog,
                                const std::shared_ptr<LocalizationDataAsset>& _texts) {
  // Both pointers are captured by value, so the template shares ownership of the catalog and the
  // texts after the caller has dropped its own.
  return engine::Prefab{"CalenderUI", [_catalog, _texts](engine::GameObject& _root) {
                          Build(_root, _catalog, _texts);
                        }};
}

void RegisterCalenderTemplate(std::shared_ptr<const DayMoodAsset> _catalog,
                              const std::shared_ptr<LocalizationDataAsset>& _texts) {
  engine::Resources::Register(CALENDER_TEMPLATE, CalenderTemplate(std::move(_catalog), _texts));
}

}  // namespace Game::UI
