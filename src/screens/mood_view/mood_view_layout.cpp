#include "screens/mood_view/mood_view_layout.h"

#include "common/count_down.h"
#include "export/screenshot_handler.h"
#include "journal/catalog/day_mood_asset.h"
#include "journal/localization/localization_data_asset.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "screens/mood_view/emotion_view_controller.h"
#include "screens/mood_view/emotion_view_data.h"
#include "screens/shared/emotion_entry.h"
#include "screens/shared/export_notice.h"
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
constexpr float ENTRY_SIZE = 136;
constexpr float BAND_WIDTH = 16;
constexpr float TITLE_HEIGHT = 72;
constexpr float CAPTION_HEIGHT = 56;
constexpr float VALUE_HEIGHT = 72;
constexpr float BAR_HEIGHT = 28;
constexpr float STRENGTH_VALUE_WIDTH = 180;
// The story's place while it is short or empty; a longer story grows the half.
constexpr float STORY_MIN_HEIGHT = 100;
constexpr float EXPORT_WIDTH = 340;

// A read-only emotion: the picture over a round backdrop that takes the half's light colour.
engine::Prefab EntryTemplate(const std::shared_ptr<const DayMoodAsset>& _catalog,
                             const std::shared_ptr<LocalizationDataAsset>& _texts) {
  return engine::Prefab{"ViewEmotionEntry", [_catalog, _texts](engine::GameObject& _root) {
                          _root.rect().SetSizeDelta({ENTRY_SIZE, ENTRY_SIZE});
                          auto* backdrop = Kit::Panel(&_root, T::SECONDARY_BUTTON, ENTRY_SIZE / 2);
                          auto* toggle = _root.AddComponent<engine::ui::Toggle>();
                          toggle->SetGraphic(backdrop);
                          // Read-only pictures keep their full colour.
                          engine::ui::Selectable::ColorBlock colors;
                          colors.disabled = {1, 1, 1, 1};
                          toggle->SetColors(colors);
                          auto* pictureObject = Kit::Fill(&_root, "Picture", 14, 14, 14, 14);
                          auto* entry = _root.AddComponent<EmotionEntry>();
                          entry->localizationDataAsset = _texts;
                          entry->dayMoodAsset = _catalog;
                          entry->image = Kit::Picture(pictureObject, "");
                          entry->toggle = toggle;
                        }};
}

// A fixed caption in the current language, translated each time it is shown.
using Kit::Localize;

engine::ui::Text* Caption(engine::GameObject* _parent, const std::string& _name,
                          const std::shared_ptr<LocalizationDataAsset>& _texts,
                          LocalizationKey _key) {
  auto* label =
      Kit::Label(Kit::Item(_parent, _name, {Kit::FILL, CAPTION_HEIGHT}), "", Kit::Caption());
  Localize(label, _key, _texts);
  return label;
}

// A caption over a value, one of the two columns of the info card.
engine::GameObject* InfoColumn(engine::GameObject* _parent, const std::string& _name,
                               float _rightPadding) {
  auto* column = Kit::Item(_parent, _name, {Kit::FILL, 0});
  Kit::Column(column, 0, {0, 0, _rightPadding, 0})->fitHeight = true;
  return column;
}

EmotionViewData* BuildHalf(engine::GameObject* _parent, const std::string& _name, bool _isPositive,
                           const std::shared_ptr<const DayMoodAsset>& _catalog,
                           const std::shared_ptr<LocalizationDataAsset>& _texts) {
  auto* card = Kit::Item(_parent, _name, {Kit::FILL, 0});
  auto* bg = Kit::Panel(card, T::CARD, T::CARD_RADIUS);
  bg->SetRaycastTarget(false);
  // A band of the half's colour down the left edge tells the halves apart at a glance.
  auto* band = Kit::OutOfLayout(engine::GameObject::Create("Band", card));
  band->rect().SetAnchors({0, 0}, {0, 1});
  band->rect().SetPivot({0, 0});
  band->rect().SetSizeDelta({BAND_WIDTH, 0});
  Kit::Panel(band, _catalog ? _catalog->SideColor(_isPositive) : T::ACCENT, 8)
      ->SetRaycastTarget(false);

  auto* half = card->AddComponent<EmotionViewData>();
  half->localizationDataAsset = _texts;
  half->dayMoodAsset = _catalog;
  half->isPositive = _isPositive;
  half->prefab = EntryTemplate(_catalog, _texts);

  // Top to bottom: the title, then the emotions, the strength and the story, each under its
  // caption; the half grows with its story.
  Kit::Column(card, 0, {T::CARD_PADDING + BAND_WIDTH, T::SPACE_S, T::CARD_PADDING, T::SPACE_S})
      ->fitHeight = true;
  half->emotionTitle =
      Kit::Label(Kit::Item(card, "Title", {Kit::FILL, TITLE_HEIGHT}), "", Kit::Section());

  Caption(card, "EmotionsCaption", _texts, LocalizationKey::EmotionView_Emotions);
  auto* content = Kit::Item(card, "Content", {Kit::FILL, ENTRY_SIZE});
  Kit::Row(content, T::SPACE_S);
  half->content = content;
  Kit::Gap(card, T::SPACE_XS);

  Caption(card, "StrengthCaption", _texts, LocalizationKey::EmotionView_Strength);
  auto* strengthRow = Kit::Item(card, "StrengthRow", {Kit::FILL, VALUE_HEIGHT});
  Kit::Row(strengthRow, T::SPACE_S);
  auto* barObject = Kit::Item(strengthRow, "Strength", {Kit::FILL, BAR_HEIGHT});
  Kit::Panel(barObject, T::SECONDARY_BUTTON, BAR_HEIGHT / 2)->SetRaycastTarget(false);
  // The slider stretches the fill over the bar's height and up to the value.
  auto* fill = Kit::Box(barObject, "Fill", {0, 0}, {0, 0});
  Kit::Panel(fill, _catalog ? _catalog->SideColor(_isPositive) : T::ACCENT, BAR_HEIGHT / 2)
      ->SetRaycastTarget(false);
  auto* bar = barObject->AddComponent<engine::ui::Slider>();
  bar->SetMinValue(0);
  bar->SetMaxValue(10);
  bar->SetFillRect(fill);
  bar->SetInteractable(false);
  engine::ui::Selectable::ColorBlock colors;
  colors.disabled = {1, 1, 1, 1};
  bar->SetColors(colors);
  half->strength = bar;
  auto valueStyle = Kit::Section();
  valueStyle.alignment = engine::TextAnchor::MiddleRight;
  half->strengthInText = Kit::Label(
      Kit::Item(strengthRow, "StrengthValue", {STRENGTH_VALUE_WIDTH, Kit::FILL}), "", valueStyle);
  Kit::Gap(card, T::SPACE_XS);

  Caption(card, "StoryCaption", _texts, LocalizationKey::EmotionView_Story);
  auto storyStyle = Kit::Body();
  storyStyle.alignment = engine::TextAnchor::UpperLeft;
  auto* storyObject = Kit::Item(card, "Story", {Kit::FILL, STORY_MIN_HEIGHT});
  storyObject->GetComponent<engine::ui::LayoutElement>()->minHeight = STORY_MIN_HEIGHT;
  half->emotionStory = Kit::Label(storyObject, "", storyStyle);
  storyObject->AddComponent<engine::ui::TextHeightFitter>();
  return half;
}

// The column the record's cards stand in, the content width wide and as tall as they are.
void RecordColumn(engine::GameObject* _column) {
  auto* stack = Kit::Column(_column, T::SPACE_S, {0, 0, 0, T::SPACE_S});
  stack->controlChildWidth = true;
  stack->fitHeight = true;
}

// One copy of the day record in `column`: who and when, then both halves.
DayRecordParts BuildRecord(engine::GameObject* _column,
                           const std::shared_ptr<const DayMoodAsset>& _catalog,
                           const std::shared_ptr<LocalizationDataAsset>& _texts) {
  DayRecordParts parts;
  auto* info = Kit::Item(_column, "Info", {Kit::FILL, 0});
  Kit::Card(info);
  Kit::Row(info, 0, {T::CARD_PADDING, T::SPACE_S, T::CARD_PADDING, T::SPACE_S},
           engine::TextAnchor::UpperLeft)
      ->fitHeight = true;
  auto* profile = InfoColumn(info, "Profile", T::SPACE_M);
  Caption(profile, "ProfileCaption", _texts, LocalizationKey::EmotionView_Profile);
  auto valueStyle = Kit::Section();
  auto* name =
      Kit::Label(Kit::Item(profile, "ProfileName", {Kit::FILL, VALUE_HEIGHT}), "", valueStyle);
  // A long name ends in "…" inside its column instead of running over the date.
  Kit::OneLine(name);
  parts.profileName = name;
  auto* day = InfoColumn(info, "Day", 0);
  Caption(day, "DateCaption", _texts, LocalizationKey::EmotionView_Date);
  parts.date = Kit::Label(Kit::Item(day, "Date", {Kit::FILL, VALUE_HEIGHT}), "", valueStyle);

  parts.positiveMoods = BuildHalf(_column, "PositiveHalf", true, _catalog, _texts);
  parts.negativeMoods = BuildHalf(_column, "NegativeHalf", false, _catalog, _texts);
  return parts;
}

// The record once more, for "Save as picture": the canvas wide, as tall as the whole record, on
// the window's background with a margin around it. It never shows on the screen (alpha 0, no
// taps) and is active only while an export draws it.
engine::GameObject* BuildPictureLayout(engine::GameObject* _root,
                                       EmotionViewController* _controller,
                                       const std::shared_ptr<const DayMoodAsset>& _catalog,
                                       const std::shared_ptr<LocalizationDataAsset>& _texts) {
  auto* layout = Kit::OutOfLayout(engine::GameObject::Create("PictureLayout", _root));
  layout->rect().Place({0, 0}, {0, 0}, {0, 0}, {T::CANVAS_WIDTH, 0});
  auto* hidden = layout->AddComponent<engine::ui::CanvasGroup>();
  hidden->SetAlpha(0);
  hidden->SetBlocksRaycasts(false);
  hidden->SetInteractable(false);
  // The record's column ends in a gap of its own; the margin below makes up the rest.
  auto* frame = Kit::Column(
      layout, 0,
      {T::SCREEN_MARGIN, T::SCREEN_MARGIN, T::SCREEN_MARGIN, T::SCREEN_MARGIN - T::SPACE_S});
  frame->controlChildWidth = true;
  frame->fitHeight = true;
  auto* column = Kit::Item(layout, "Record", {Kit::FILL, 0});
  RecordColumn(column);
  _controller->pictureRecord = BuildRecord(column, _catalog, _texts);
  _controller->pictureLayout = layout;
  layout->SetActive(false);
  return layout;
}

void Build(engine::GameObject& _root, const std::shared_ptr<const DayMoodAsset>& _catalog,
           const std::shared_ptr<LocalizationDataAsset>& _texts) {
  _root.rect().Stretch();
  Kit::Panel(&_root, T::BACKGROUND);
  auto* controller = _root.AddComponent<EmotionViewController>();
  controller->localizationDataAsset = _texts;
  controller->dayMoodAsset = _catalog;

  // Top to bottom: the header, the day's record (scrolling when the stories are long), and the
  // buttons.
  Kit::Column(&_root, 0, {0, HEADER_TOP, 0, T::SCREEN_MARGIN}, engine::TextAnchor::UpperCenter);
  const Kit::Header header = Kit::WindowHeader(&_root, "Back");
  header.back->onClick.AddListener(controller, [controller] { controller->Close(); });
  Localize(header.title, LocalizationKey::EmotionView_Emotions, _texts);
  Kit::Gap(&_root, T::SPACE_XS);

  // Who and when, then both halves, in a column that scrolls.
  auto* body = Kit::Item(&_root, "Body", {Kit::FILL, Kit::FILL});
  body->AddComponent<engine::ui::RectMask>();
  Kit::Panel(body, engine::Color{1, 1, 1, 0});
  auto* scroll = body->AddComponent<engine::ui::ScrollRect>();
  auto* column = Kit::Box(body, "Content", {T::SCREEN_MARGIN, 0}, {T::CONTENT_WIDTH, 0});
  RecordColumn(column);
  scroll->SetContent(column);
  scroll->SetViewport(body);
  const DayRecordParts shown = BuildRecord(column, _catalog, _texts);
  controller->profileName = shown.profileName;
  controller->date = shown.date;
  controller->positiveMoods = shown.positiveMoods;
  controller->negativeMoods = shown.negativeMoods;
  controller->bodyScroll = scroll;
  Kit::Gap(&_root, T::SPACE_M);

  // Over the buttons once the record is locked, where the modify button is gone: why, and when
  // it was saved. The whole width: the reason takes two lines there.
  auto* locked = Kit::Item(&_root, "EditLocked", {T::CONTENT_WIDTH, 0});
  Kit::Column(locked, 0, {0, 0, 0, T::SPACE_XS})->fitHeight = true;
  auto* lockedText = Kit::Item(locked, "Label", {Kit::FILL, CAPTION_HEIGHT});
  lockedText->GetComponent<engine::ui::LayoutElement>()->minHeight = CAPTION_HEIGHT;
  controller->editLocked = Kit::Label(lockedText, "", Kit::Caption());
  lockedText->AddComponent<engine::ui::TextHeightFitter>();
  locked->SetActive(false);
  controller->editLockedLine = locked;
  // The modify button (its label is the countdown, shown while the day can be changed) and the
  // picture export, which keeps its place at the end.
  auto* footer = Kit::Item(&_root, "Footer", {T::CONTENT_WIDTH, T::BUTTON_HEIGHT});
  Kit::Row(footer, T::SPACE_S, {}, engine::TextAnchor::MiddleRight);
  auto* modify = Kit::Button(Kit::Item(footer, "Modify", {Kit::FILL, Kit::FILL}),
                             Kit::ButtonKind::Primary, "");
  modify->onClick.AddListener(controller, [controller] { controller->ModifyShownMood(); });
  controller->modifyShownMood = modify->gameObject();
  controller->remainingTimeInModification = Kit::ButtonLabel(modify);
  modify->gameObject()->SetActive(false);
  auto* png = Kit::Button(Kit::Item(footer, "ExportPNG", {EXPORT_WIDTH, Kit::FILL}),
                          Kit::ButtonKind::Secondary, "");
  Localize(Kit::ButtonLabel(png), LocalizationKey::Statistics_SaveInPNG, _texts);
  png->onClick.AddListener(controller, [controller] { controller->ExportAsPNG(); });
  controller->countDownUpdate = _root.AddComponent<Lumo::Common::Utilities::CountDownUpdate>();

  // "Save as picture" draws the whole day record from its own copy, whatever the view shows of
  // it; the flash covers the view after.
  auto* handler = _root.AddComponent<Game::Common::ScreenshotHandler>();
  handler->screenshotRect = BuildPictureLayout(&_root, controller, _catalog, _texts);
  handler->drawWhole = true;
  handler->wholeBackground = T::BACKGROUND;
  auto* flashObject = Kit::Fill(body, "Flash");
  auto* flash = Kit::Panel(flashObject, T::CARD);
  flash->SetRaycastTarget(false);
  flashObject->SetActive(false);
  handler->imageFlash = flash;
  controller->screenshotHandler = handler;
  // The note sits just above the footer, which ends a screen margin above the bottom.
  controller->exportNotice = BuildExportNotice(
      &_root, T::CONTENT_WIDTH, T::SCREEN_MARGIN + T::BUTTON_HEIGHT + T::SPACE_XS, _texts);
}

}  // namespace

engine::Prefab EmotionViewTemplate(std::shared_ptr<const DayMoodAsset> _catalog,
                                   const std::shared_ptr<LocalizationDataAsset>& _texts) {
  return engine::Prefab{"EmotionView", [_catalog, _texts](engine::GameObject& _root) {
                          Build(_root, _catalog, _texts);
                        }};
}

void RegisterEmotionViewTemplate(std::shared_ptr<const DayMoodAsset> _catalog,
                                 const std::shared_ptr<LocalizationDataAsset>& _texts) {
  engine::Resources::Register(EMOTION_VIEW_TEMPLATE,
                              EmotionViewTemplate(std::move(_catalog), _texts));
}

}  // namespace Game::UI
