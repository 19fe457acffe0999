#include "screens/calendar/calendar_layout.h"

#include "common/count_down.h"
#include "journal/catalog/day_mood_asset.h"
#include "journal/localization/localization_data_asset.h"
#include "journal/localization/localize_component.h"
#include "platform/ui/date_picker.h"
#include "screens/calendar/calender_controller.h"
#include "screens/calendar/day_cell_mood.h"
#include "screens/calendar/emotion_data.h"
#include "screens/shared/layout_kit.h"
#include "screens/shared/theme.h"

namespace Game::UI {

namespace T = Game::UI::Theme;
using Game::Model::Metadata::DayMoodAsset;
using Game::Model::Metadata::LocalizationDataAsset;
using Game::Model::Metadata::LocalizationKey;

namespace {

constexpr float HEADER_Y = 24;
constexpr float PICKER_Y = T::HEADER_HEIGHT + T::SPACE_XS;
constexpr float PICKER_HEIGHT = 1000;
constexpr float CARDS_Y = PICKER_Y + PICKER_HEIGHT + T::SPACE_S;
constexpr float CARD_HEIGHT = 440;
constexpr float CARD_WIDTH = (T::CONTENT_WIDTH - T::SPACE_S) / 2;
constexpr float MODIFY_Y = CARDS_Y + CARD_HEIGHT + T::SPACE_M;

// A fixed caption in the current language, translated each time it is shown.
using Kit::Localize;

// The marker on a day cell: a dot under the day's number, hidden until the day has a record.
void DecorateCell(engine::GameObject& _cell, const std::shared_ptr<const DayMoodAsset>& _catalog) {
  auto* mood = _cell.AddComponent<DayCellMood>();
  mood->dayMoodAsset = _catalog;
  mood->isSmallCalender = false;
  auto* dot = engine::GameObject::Create("Marker", &_cell);
  dot->rect().Place({0.5f, 1}, {0.5f, 1}, {0, -10}, {22, 22});
  auto* image = dot->AddComponent<engine::ui::Image>();
  image->SetPreserveAspect(true);
  image->SetRaycastTarget(false);
  mood->image = image;
  dot->SetActive(false);
}

EmotionData* BuildCard(engine::GameObject* _parent, const std::string& _name, float _x,
                       bool _isPositive, const std::shared_ptr<const DayMoodAsset>& _catalog,
                       const std::shared_ptr<LocalizationDataAsset>& _texts,
                       engine::ui::DatePicker* _picker) {
  auto* card = Kit::Box(_parent, _name, {_x, CARDS_Y}, {CARD_WIDTH, CARD_HEIGHT});
  auto* bg = Kit::Panel(card, T::CARD, T::CARD_RADIUS);
  bg->SetRaycastTarget(false);
  auto* data = card->AddComponent<EmotionData>();
  data->localizationDataAsset = _texts;
  data->dayMoodAsset = _catalog;
  data->datePicker = _picker;
  data->isPositive = _isPositive;
  data->emotionBgImage = bg;

  const float inner = CARD_WIDTH - 2 * T::CARD_PADDING;
  auto titleStyle = Kit::Section();
  titleStyle.size = T::TEXT_BODY;
  data->title = Kit::Label(Kit::Box(card, "Title", {T::CARD_PADDING, T::SPACE_S}, {inner, 64}), "",
                           titleStyle);

  // The day's area: an add button while the day has no record, its first emotion once it has.
  constexpr float AREA_Y = 96, AREA_H = 168;
  auto* add = Kit::Box(card, "Add", {T::CARD_PADDING, AREA_Y}, {inner, AREA_H});
  auto* addButton = Kit::Button(Kit::Centred(add, "AddButton", 12, {144, 144}),
                                Kit::ButtonKind::Secondary, "+", 72);
  if (auto* plus = Kit::ButtonLabel(addButton)) plus->SetFontSize(T::TEXT_TITLE);
  addButton->onClick.AddListener(data, [data] { data->AddMoodClicked(); });
  data->addGO = add;
  auto* moodArea = Kit::Box(card, "Mood", {T::CARD_PADDING, AREA_Y}, {inner, AREA_H});
  auto* halo = Kit::Centred(moodArea, "Halo", 4, {160, 160});
  Kit::Panel(halo, engine::Color{1, 1, 1, 0.55f}, 80)->SetRaycastTarget(false);
  auto* picture = Kit::Centred(moodArea, "Emotion", 12, {144, 144});
  data->emotionImage = Kit::Picture(picture, "");
  data->moodGO = moodArea;
  moodArea->SetActive(false);

  auto textStyle = Kit::Caption();
  textStyle.color = T::TEXT;
  textStyle.wrap = false;
  data->todaysMood = Kit::Label(
      Kit::Box(card, "DayScore", {T::CARD_PADDING, AREA_Y + AREA_H + T::SPACE_XS}, {inner, 56}), "",
      textStyle);
  data->monthlyAverageMood =
      Kit::Label(Kit::Box(card, "MonthAverage",
                          {T::CARD_PADDING, AREA_Y + AREA_H + T::SPACE_XS + 64}, {inner, 56}),
                 "", textStyle);
  return data;
}

void Build(engine::GameObject& _root, const std::shared_ptr<const DayMoodAsset>& _catalog,
           const std::shared_ptr<LocalizationDataAsset>& _texts) {
  _root.rect().Stretch();
  Kit::Panel(&_root, T::BACKGROUND);
  auto* controller = _root.AddComponent<CalenderController>();
  controller->localizationDataAsset = _texts;
  controller->dayMoodAsset = _catalog;

  // Header: back, title, report.
  auto* back = Kit::BackButton(&_root, "Back", {T::SCREEN_MARGIN - T::SPACE_XS, HEADER_Y});
  back->onClick.AddListener(controller, [controller] { controller->Close(); });
  auto* title = Kit::Label(
      Kit::Box(&_root, "Title", {T::SCREEN_MARGIN + T::TOUCH_TARGET, HEADER_Y}, {520, 120}), "",
      Kit::Title());
  Localize(title, LocalizationKey::MainMenu_Calender, _texts);
  auto* report =
      Kit::Button(Kit::Box(&_root, "Report",
                           {T::CANVAS_WIDTH - T::SCREEN_MARGIN - 330, HEADER_Y + 10}, {330, 100}),
                  Kit::ButtonKind::Secondary, "");
  Localize(Kit::ButtonLabel(report), LocalizationKey::Calender_Report, _texts);
  report->onClick.AddListener(controller, [controller] { controller->MoodsReportClicked(); });

  // The month grid on a card.
  auto* gridCard = Kit::Box(&_root, "MonthCard", {T::SCREEN_MARGIN, PICKER_Y},
                            {T::CONTENT_WIDTH, PICKER_HEIGHT});
  Kit::Card(gridCard);
  auto* pickerObject =
      Kit::Fill(gridCard, "DatePicker", T::SPACE_XS, T::SPACE_XS, T::SPACE_XS, T::SPACE_XS);
  auto* picker = pickerObject->AddComponent<engine::ui::DatePicker>();
  picker->SetCellDecorator(
      [_catalog](engine::GameObject& _cell) { DecorateCell(_cell, _catalog); });
  controller->datePicker = picker;

  // The summary cards.
  auto* positive =
      BuildCard(&_root, "PositiveCard", T::SCREEN_MARGIN, true, _catalog, _texts, picker);
  auto* negative = BuildCard(&_root, "NegativeCard", T::SCREEN_MARGIN + CARD_WIDTH + T::SPACE_S,
                             false, _catalog, _texts, picker);
  controller->positiveEmotion = positive;
  controller->negativeEmotion = negative;
  for (EmotionData* card : {positive, negative}) {
    card->parentFunctionCall.AddListener(controller,
                                         [controller] { controller->AddMoodClicked(); });
    controller->onMonthlyEmotionUpdate.AddListener(card,
                                                   [card] { card->UpdateMonthlyEmotionData(); });
  }

  // Today's modify button: its label is the countdown.
  auto* modify = Kit::Button(Kit::Box(&_root, "ModifyToday", {T::SCREEN_MARGIN, MODIFY_Y},
                                      {T::CONTENT_WIDTH, T::BUTTON_HEIGHT}),
                             Kit::ButtonKind::Primary, "");
  modify->onClick.AddListener(controller, [controller] { controller->ModifyTodaysMood(); });
  controller->modifyTodaysMood = modify->gameObject();
  controller->remainingTimeInModification = Kit::ButtonLabel(modify);
  modify->gameObject()->SetActive(false);
  controller->countDownUpdate = _root.AddComponent<Lumo::Common::Utilities::CountDownUpdate>();
}

}  // namespace

engine::Prefab CalenderTemplate(std::shared_ptr<const DayMoodAsset> _catalog,
                                const std::shared_ptr<LocalizationDataAsset>& _texts) {
  return engine::Prefab{"CalenderUI", [_catalog, _texts](engine::GameObject& _root) {
                          Build(_root, _catalog, _texts);
                        }};
}

void RegisterCalenderTemplate(std::shared_ptr<const DayMoodAsset> _catalog,
                              const std::shared_ptr<LocalizationDataAsset>& _texts) {
  engine::Resources::Register(CALENDER_TEMPLATE, CalenderTemplate(std::move(_catalog), _texts));
}

}  // namespace Game::UI
