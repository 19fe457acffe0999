/*
 * Builds the settings window out of nested layout groups: a header, and below it a scrolling
 * column with the reminder card, the backup card and the buttons to other windows. Build adds the
 * controller to the root first, because the later steps store their widgets in its fields and
 * point their listeners at it. Item makes a sized child, while Column and CardColumn stack such
 * children and take their height from them. The template holds the times and texts, which the
 * windows built from it share.
 */
#include "screens/settings/settings_layout.h"

#include "journal/localization/localization_data_asset.h"
#include "journal/timetable/time_data.h"
#include "notifications/notification_helper.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/toggle.h"
#include "screens/settings/settings_controller.h"
#include "screens/settings/time_entry.h"
#include "screens/shared/layout_kit.h"
#include "screens/shared/localize_component.h"
#include "screens/shared/theme.h"

namespace Game::UI {

namespace T = Game::UI::Theme;
using Game::Common::Managers::NotificationChannel;
using Game::Common::Managers::NotificationHelper;
using Game::Model::Metadata::LocalizationDataAsset;
using Game::Model::Metadata::LocalizationKey;
using Game::Model::Metadata::TimeData;
using Kit::Localize;

namespace {

constexpr float HEADER_Y = 24;
// The room inside a card, with the padding taken off both sides. Rows, captions and buttons use it
// as their width so that they line up.
constexpr float INNER_WIDTH = T::CONTENT_WIDTH - 2 * T::CARD_PADDING;
constexpr float ROW_HEIGHT = T::TOUCH_TARGET;
constexpr float TIME_WIDTH = 300;
constexpr float TIME_HEIGHT = 96;
constexpr engine::Vector2 SWITCH_SIZE{148, 84};
// What the time and the switch leave over: 300 and 148 are taken off, and the two gaps between
// three items. Widening either one narrows the label, and the row still fills the card.
constexpr float LABEL_WIDTH = INNER_WIDTH - TIME_WIDTH - SWITCH_SIZE.x - 2 * T::SPACE_S;
constexpr float NEXT_HEIGHT = 52;
// A caption of one line (as the slots' next reminder), and of two (as the text above the button).
constexpr float CAPTION_LINE = NEXT_HEIGHT;
constexpr float CAPTION_TWO_LINES = 100;
// Must stay smaller than the switch's height, because the knob's inset is half the difference: (84
// - 68) / 2 = 8.
constexpr float KNOB = 68;
// The evening, when a journal is written, is the first time a new slot offers.
constexpr int DEFAULT_HOURS = 20;

// A child of a layout group: the group places it, the size is its own.
engine::GameObject* Item(engine::GameObject* _parent, const std::string& _name,
                         engine::Vector2 _size) {
  return Kit::Box(_parent, _name, {0, 0}, _size);
}

// Children get their width from the group and the object's height follows its children, so a
// height given to the object beforehand does not last.
engine::ui::VerticalLayoutGroup* Column(engine::GameObject* _object, float _spacing,
                                        engine::ui::Padding _padding = {}) {
  auto* column = _object->AddComponent<engine::ui::VerticalLayoutGroup>();
  column->spacing = _spacing;
  column->padding = _padding;
  column->controlChildWidth = true;
  column->fitHeight = true;
  return column;
}

// A card whose height follows what it holds.
engine::GameObject* CardColumn(engine::GameObject* _parent, const std::string& _name,
                               float _spacing, engine::ui::Padding _padding) {
  // The height can start at 0 because the column added below sets it from the content.
  auto* card = Item(_parent, _name, {T::CONTENT_WIDTH, 0});
  // Has to come before the loop, which looks up the Border and Fill children by name and expects
  // them to exist by then.
  Kit::Card(card);
  // The card's fill and border are drawn behind it and keep out of the column.
  for (const char* part : {"Border", "Fill"})
    card->FindChild(part)->AddComponent<engine::ui::LayoutElement>()->ignoreLayout = true;
  Column(card, _spacing, _padding);
  return card;
}

// The label is made empty and Localize supplies the words for the key. Lower alignment puts the
// title at the bottom of its 72 high box, close to the card it heads.
void SectionTitle(engine::GameObject* _parent, const std::string& _name, LocalizationKey _key,
                  const std::shared_ptr<LocalizationDataAsset>& _texts) {
  auto* object = Item(_parent, _name, {T::CONTENT_WIDTH, 72});
  auto style = Kit::Section();
  style.alignment = engine::TextAnchor::LowerLeft;
  Localize(Kit::Label(object, "", style), _key, _texts);
}

// An on/off switch: a grey track, the accent track shown while on, and a knob that moves over.
engine::ui::Toggle* Switch(engine::GameObject* _object) {
  // A radius of half the height, 84 / 2 = 42, gives the track round ends. The accent track uses
  // the same radius so that it covers this one exactly.
  auto* track = Kit::Panel(_object, T::SECONDARY_BUTTON, SWITCH_SIZE.y / 2);
  auto* toggle = _object->AddComponent<engine::ui::Toggle>();
  toggle->SetTargetGraphic(track);
  auto* onTrack = Kit::Panel(Kit::Fill(_object, "On"), T::ACCENT, SWITCH_SIZE.y / 2);
  // The accent track and the knob lie over the toggle's target graphic, so they are kept from
  // catching presses meant for it.
  onTrack->SetRaycastTarget(false);
  toggle->SetGraphic(onTrack);
  // The knob rests 8 from the left while off and moves to 148 - 68 - 8 = 72 while on, which leaves
  // the same 8 on the right.
  const float inset = (SWITCH_SIZE.y - KNOB) / 2;
  auto* knob = Kit::Box(_object, "Knob", {inset, inset}, {KNOB, KNOB});
  Kit::Panel(knob, T::CARD, KNOB / 2)->SetRaycastTarget(false);
  // The listener holds a Ref rather than the bare pointer, so it does nothing once the knob is
  // gone.
  engine::Ref<engine::GameObject> knobRef(knob);
  toggle->onValueChanged.AddListener(toggle, [knobRef, inset](bool _on) {
    if (auto* k = knobRef.get())
      k->rect().SetAnchoredPosition({_on ? SWITCH_SIZE.x - KNOB - inset : inset, inset});
  });
  // Sets the off state without calling the listeners, which is enough here because the knob was
  // already placed at its off position.
  toggle->SetIsOnWithoutNotify(false);
  return toggle;
}

// Returns the entry with its widgets filled in, for the caller to store. The slot is a column: the
// row of label, time and switch on top, the next reminder below.
TimeEntry* BuildSlot(engine::GameObject* _card, NotificationChannel _channel,
                     const std::shared_ptr<const TimeData>& _times,
                     const std::shared_ptr<LocalizationDataAsset>& _texts,
                     NotificationHelper* _helper) {
  // The channel's number doubles as the day, 1 to 7, and picks the caption's key further down.
  const int day = static_cast<int>(_channel);
  const std::string name = Game::Common::Managers::ToString(_channel);
  auto* slot = Item(_card, name, {INNER_WIDTH, ROW_HEIGHT});
  Column(slot, 0, {0, 0, 0, T::SPACE_XS});
  auto* entry = slot->AddComponent<TimeEntry>();
  entry->timeData = _times;
  entry->texts = _texts;
  entry->notificationHelper = _helper;
  entry->dayNotifier = _channel;

  auto* row = Item(slot, "Row", {INNER_WIDTH, ROW_HEIGHT});
  auto* line = row->AddComponent<engine::ui::HorizontalLayoutGroup>();
  line->spacing = T::SPACE_S;
  line->childAlignment = engine::TextAnchor::MiddleLeft;

  auto* caption = Item(row, "Label", {LABEL_WIDTH, ROW_HEIGHT});
  auto captionStyle = Kit::Body();
  // Row height is fixed, so the caption stays on one line and a translation too wide for
  // LABEL_WIDTH ends in an ellipsis.
  captionStyle.wrap = false;
  auto* label = Kit::Label(caption, "", captionStyle);
  label->SetEllipsis(true);
  // The day keys must follow one another in the enum: day 1 gives Settings_Day1 + 0 and day 7
  // gives Settings_Day1 + 6.
  Localize(label,
           static_cast<LocalizationKey>(static_cast<int>(LocalizationKey::Settings_Day1) + day - 1),
           _texts);
  entry->label = label;

  // The time keeps its place while the slot is off, so the switch never moves.
  auto* timeSlot = Item(row, "TimeSlot", {TIME_WIDTH, TIME_HEIGHT});
  auto* pill = Kit::Fill(timeSlot, "Time");
  auto* pillBackground = Kit::Panel(pill, T::SECONDARY_BUTTON, TIME_HEIGHT / 2);
  auto* dropdown = pill->AddComponent<engine::ui::Dropdown>();
  dropdown->SetTargetGraphic(pillBackground);
  auto timeStyle = Kit::Body();
  timeStyle.wrap = false;
  timeStyle.alignment = engine::TextAnchor::MiddleCenter;
  timeStyle.fontStyle = engine::FontStyle::Bold;
  dropdown->SetCaptionText(
      Kit::Label(Kit::Fill(pill, "Caption", T::SPACE_XS, 0, T::SPACE_XS, 0), "", timeStyle));
  dropdown->SetRowHeight(T::TOUCH_TARGET);
  dropdown->SetMaxVisibleRows(7);
  dropdown->SetListColors(T::SECONDARY_BUTTON, T::TEXT);
  // Without a time table the list stays empty and nothing is preselected.
  if (_times) {
    dropdown->AddOptions(_times->TimeInWords());
    // The options come from the same table, so the index of 20:00 there also serves as the
    // option's index. A negative result means there is no such entry, and the first option is
    // taken instead.
    const int evening = _times->GetTimeEntryIndex(DEFAULT_HOURS, 0);
    dropdown->SetValueWithoutNotify(evening < 0 ? 0 : evening);
  }
  entry->dropdown = dropdown;
  entry->dropdownGO = pill;
  // Added after the first value is set, so that building the window does not count as the user
  // choosing a time.
  dropdown->onValueChanged.AddListener(entry, [entry](int) { entry->TimeChanged(); });

  auto* toggle = Switch(Item(row, "Switch", SWITCH_SIZE));
  entry->enableNotification = toggle;
  // The toggle now has two listeners: the one added in Switch moves the knob, and this one tells
  // the entry.
  toggle->onValueChanged.AddListener(entry,
                                     [entry, toggle](bool) { entry->SwitchChanged(toggle); });

  // The next reminder, under the caption while the slot is on.
  auto* next = Item(slot, "Next", {INNER_WIDTH, NEXT_HEIGHT});
  auto nextStyle = Kit::Caption();
  nextStyle.wrap = false;
  entry->timeText = Kit::Label(next, "", nextStyle);
  entry->timeTextGO = next;
  // The slot starts in the same state as its switch, off, with the time and the next reminder
  // hidden.
  pill->SetActive(false);
  next->SetActive(false);
  return entry;
}

// The title and the About text are bound here through Localize. The button's text and the three
// lines below it change at run time, so the controller gets references to them and writes them
// itself.
void BuildBackup(engine::GameObject* _column, SettingsController* _controller,
                 const std::shared_ptr<LocalizationDataAsset>& _texts) {
  SectionTitle(_column, "BackupTitle", LocalizationKey::Settings_Backup, _texts);
  auto* card = CardColumn(_column, "Backup", T::SPACE_S,
                          {T::CARD_PADDING, T::CARD_PADDING, T::CARD_PADDING, T::CARD_PADDING});
  auto aboutStyle = Kit::Caption();
  aboutStyle.alignment = engine::TextAnchor::UpperLeft;
  Localize(Kit::Label(Item(card, "About", {INNER_WIDTH, CAPTION_TWO_LINES}), "", aboutStyle),
           LocalizationKey::Settings_YourApDataWillBeSavedToLinkedEmail, _texts);
  // Left without words because they depend on the account: SettingsController writes either the
  // backup prompt or the sign-out text with the address.
  auto* button = Kit::Button(Item(card, "BackupButton", {INNER_WIDTH, T::BUTTON_HEIGHT}),
                             Kit::ButtonKind::Primary, "");
  auto* buttonLabel = Kit::ButtonLabel(button);
  buttonLabel->SetEllipsis(true);
  _controller->backupEmail = button;
  _controller->backupEmailText = buttonLabel;
  button->onClick.AddListener(_controller, [_controller] { _controller->BackupEmailClicked(); });
  // While signed in: the last backup the cloud confirmed, and the changes it still lacks.
  auto stateStyle = Kit::Caption();
  stateStyle.alignment = engine::TextAnchor::UpperLeft;
  auto* last = Item(card, "LastBackup", {INNER_WIDTH, CAPTION_LINE});
  _controller->lastBackup = Kit::Label(last, "", stateStyle);
  auto* behind = Item(card, "Behind", {INNER_WIDTH, CAPTION_TWO_LINES});
  _controller->behind = Kit::Label(behind, "", stateStyle);
  // Both lines stay hidden until ShowBackupState finds an account; the second one also needs
  // changes that are not backed up yet.
  last->SetActive(false);
  behind->SetActive(false);
  auto infoStyle = Kit::Caption();
  infoStyle.alignment = engine::TextAnchor::UpperLeft;
  _controller->info = Kit::Label(Item(card, "Info", {INNER_WIDTH, 84}), "", infoStyle);
}

// The windows reached from here: the account and connection, and the problem report.
void BuildMore(engine::GameObject* _column, SettingsController* _controller,
               const std::shared_ptr<LocalizationDataAsset>& _texts) {
  SectionTitle(_column, "MoreTitle", LocalizationKey::Settings_More, _texts);
  auto* more = CardColumn(_column, "More", T::SPACE_S,
                          {T::CARD_PADDING, T::CARD_PADDING, T::CARD_PADDING, T::CARD_PADDING});
  // The lambda may capture by reference because it is called only within this function. The click
  // listener lives on after it, so that one copies the controller pointer and the window's id.
  auto add = [&](const std::string& _name, LocalizationKey _key, Lumo::UI::ScreenId _window) {
    auto* button = Kit::Button(Item(more, _name, {INNER_WIDTH, T::BUTTON_HEIGHT}),
                               Kit::ButtonKind::Secondary, "");
    auto* label = Kit::ButtonLabel(button);
    label->SetEllipsis(true);
    Localize(label, _key, _texts);
    button->onClick.AddListener(_controller,
                                [_controller, _window] { _controller->OpenFromHere(_window); });
  };
  add("AccountButton", LocalizationKey::Settings_AccountAndConnection,
      Lumo::UI::ScreenId::AccountUI);
  add("ReportButton", LocalizationKey::Settings_ReportAProblem, Lumo::UI::ScreenId::ReportUI);
}

void Build(engine::GameObject& _root, const std::shared_ptr<const TimeData>& _times,
           const std::shared_ptr<LocalizationDataAsset>& _texts) {
  _root.rect().Stretch();
  Kit::Panel(&_root, T::BACKGROUND);
  auto* controller = _root.AddComponent<SettingsController>();
  controller->localizationDataAsset = _texts;

  // Top to bottom: the header, then everything else in one column that scrolls.
  Kit::Column(&_root, 0, {0, HEADER_Y, 0, 0}, engine::TextAnchor::UpperCenter);
  const Kit::Header header = Kit::WindowHeader(&_root, "Back");
  header.back->onClick.AddListener(controller, [controller] { controller->Close(); });
  Localize(header.title, LocalizationKey::MainMenu_Settings, _texts);
  Kit::Gap(&_root, T::SPACE_XS);
  // The body asks for Kit::FILL as its height, next to a header and a gap of their own size. The
  // sections go into its content and not into the root, so they scroll while the header stays.
  auto* column =
      Kit::ScrollingColumn(&_root, "Body", {T::CANVAS_WIDTH, Kit::FILL}, T::SCREEN_MARGIN,
                           T::CONTENT_WIDTH, T::SPACE_S, {0, 0, 0, T::SPACE_XL})
          .content;

  SectionTitle(column, "RemindersTitle", LocalizationKey::Settings_SetNotifications, _texts);
  auto* card = CardColumn(column, "Reminders", 0,
                          {T::CARD_PADDING, T::SPACE_XS, T::CARD_PADDING, T::SPACE_XS});
  // Looked up once while the window is built, and the same result is handed to all seven slots.
  auto* helper = engine::FindObjectOfType<NotificationHelper>();
  // The order ties a slot to its day: slots[day - 1] receives the entry for channel day, so index
  // 2 fills day3 with channel 3.
  engine::Ref<TimeEntry>* slots[] = {&controller->day1, &controller->day2, &controller->day3,
                                     &controller->day4, &controller->day5, &controller->day6,
                                     &controller->day7};
  for (int day = 1; day <= 7; ++day) {
    // A rule goes above each slot but the first, which makes six lines for seven slots; "Rule1"
    // stands between days 1 and 2. It is drawn only and takes no presses.
    if (day > 1) {
      auto* rule = Item(card, "Rule" + std::to_string(day - 1), {INNER_WIDTH, 2});
      Kit::Panel(rule, T::CARD_BORDER)->SetRaycastTarget(false);
    }
    *slots[day - 1] =
        BuildSlot(card, static_cast<NotificationChannel>(day), _times, _texts, helper);
  }

  BuildBackup(column, controller, _texts);

  BuildMore(column, controller, _texts);
}

}  // namespace

engine::Prefab SettingsTemplate(std::shared_ptr<const TimeData> _times,
                                const std::shared_ptr<LocalizationDataAsset>& _texts) {
  // The lambda copies both shared pointers, so times and texts stay alive as long as the prefab
  // can build a window. Capturing _texts by reference would leave it dangling once this function
  // returns.
  return engine::Prefab{
      "SettingsUI", [_times, _texts](engine::GameObject& _root) { Build(_root, _times, _texts); }};
}

void RegisterSettingsTemplate(const std::shared_ptr<LocalizationDataAsset>& _texts) {
  // The shipped times are loaded once, at registration, and windows built from the template share
  // that table.
  engine::Resources::Register(SETTINGS_TEMPLATE, SettingsTemplate(TimeData::LoadShipped(), _texts));
}

}  // namespace Game::UI
