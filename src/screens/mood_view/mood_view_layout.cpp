#include "screens/mood_view/mood_view_layout.h"

#include "common/count_down.h"
#include "export/screenshot_handler.h"
#include "journal/catalog/day_mood_asset.h"
#include "journal/localization/localization_data_asset.h"
#include "journal/localization/localize_component.h"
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
#include "screens/shared/theme.h"

namespace Game::UI {

namespace T = Game::UI::Theme;
using Game::Model::Metadata::DayMoodAsset;
using Game::Model::Metadata::LocalizationDataAsset;
using Game::Model::Metadata::LocalizationKey;

namespace {

constexpr float HEADER_Y = 24;
constexpr float INFO_Y = T::HEADER_HEIGHT;
constexpr float INFO_HEIGHT = 176;
// A half without a story; its story grows it from kStoryTop down.
constexpr float HALF_HEIGHT = 620;
constexpr float STORY_TOP = 496;
constexpr float BUTTONS_Y = T::CANVAS_HEIGHT - T::SCREEN_MARGIN - T::BUTTON_HEIGHT;
constexpr float ENTRY_SIZE = 136;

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
                          engine::Vector2 _position, float _width,
                          const std::shared_ptr<LocalizationDataAsset>& _texts,
                          LocalizationKey _key) {
  auto* label = Kit::Label(Kit::Box(_parent, _name, _position, {_width, 56}), "", Kit::Caption());
  Localize(label, _key, _texts);
  return label;
}

EmotionViewData* BuildHalf(engine::GameObject* _parent, const std::string& _name, bool _isPositive,
                           const std::shared_ptr<const DayMoodAsset>& _catalog,
                           const std::shared_ptr<LocalizationDataAsset>& _texts) {
  auto* card = Kit::Box(_parent, _name, {0, 0}, {T::CONTENT_WIDTH, HALF_HEIGHT});
  auto* bg = Kit::Panel(card, T::CARD, T::CARD_RADIUS);
  bg->SetRaycastTarget(false);
  // A band of the half's colour down the left edge tells the halves apart at a glance.
  auto* band = engine::GameObject::Create("Band", card);
  band->rect().SetAnchors({0, 0}, {0, 1});
  band->rect().SetPivot({0, 0});
  band->rect().SetSizeDelta({16, 0});
  Kit::Panel(band, _catalog ? _catalog->SideColor(_isPositive) : T::ACCENT, 8)
      ->SetRaycastTarget(false);

  auto* half = card->AddComponent<EmotionViewData>();
  half->localizationDataAsset = _texts;
  half->dayMoodAsset = _catalog;
  half->isPositive = _isPositive;
  half->prefab = EntryTemplate(_catalog, _texts);

  const float x = T::CARD_PADDING + 16, inner = T::CONTENT_WIDTH - x - T::CARD_PADDING;
  half->emotionTitle =
      Kit::Label(Kit::Box(card, "Title", {x, T::SPACE_S - 4}, {inner, 76}), "", Kit::Section());

  Caption(card, "EmotionsCaption", {x, 96}, inner, _texts, LocalizationKey::EmotionView_Emotions);
  auto* content = Kit::Box(card, "Content", {x, 152}, {inner, ENTRY_SIZE});
  auto* row = content->AddComponent<engine::ui::HorizontalLayoutGroup>();
  row->spacing = T::SPACE_S;
  row->childAlignment = engine::TextAnchor::MiddleLeft;
  half->content = content;

  Caption(card, "StrengthCaption", {x, 306}, inner, _texts, LocalizationKey::EmotionView_Strength);
  auto* barObject = Kit::Box(card, "Strength", {x, 372}, {inner - 200, 28});
  Kit::Panel(barObject, T::SECONDARY_BUTTON, 14)->SetRaycastTarget(false);
  auto* fill = Kit::Box(barObject, "Fill", {0, 0}, {0, 28});
  Kit::Panel(fill, _catalog ? _catalog->SideColor(_isPositive) : T::ACCENT, 14)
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
      Kit::Box(card, "StrengthValue", {x + inner - 180, 346}, {180, 80}), "", valueStyle);

  Caption(card, "StoryCaption", {x, 434}, inner, _texts, LocalizationKey::EmotionView_Story);
  auto storyStyle = Kit::Body();
  storyStyle.alignment = engine::TextAnchor::UpperLeft;
  auto* story = Kit::Label(
      Kit::Box(card, "Story", {x, STORY_TOP}, {inner, HALF_HEIGHT - STORY_TOP - T::SPACE_S}), "",
      storyStyle);
  half->emotionStory = story;
  return half;
}

void Build(engine::GameObject& _root, const std::shared_ptr<const DayMoodAsset>& _catalog,
           const std::shared_ptr<LocalizationDataAsset>& _texts) {
  _root.rect().Stretch();
  Kit::Panel(&_root, T::BACKGROUND);
  auto* controller = _root.AddComponent<EmotionViewController>();
  controller->localizationDataAsset = _texts;
  controller->dayMoodAsset = _catalog;

  auto* back = Kit::BackButton(&_root, "Back", {T::SCREEN_MARGIN - T::SPACE_XS, HEADER_Y});
  back->onClick.AddListener([controller] { controller->Close(); });
  auto* title = Kit::Label(
      Kit::Box(&_root, "Title", {T::SCREEN_MARGIN + T::TOUCH_TARGET, HEADER_Y}, {700, 120}), "",
      Kit::Title());
  Localize(title, LocalizationKey::EmotionView_Emotions, _texts);

  // Who and when, then both halves, in a column that scrolls when the stories are long.
  const float bodyHeight = BUTTONS_Y - T::SPACE_M - INFO_Y;
  auto* body = Kit::Box(&_root, "Body", {0, INFO_Y}, {T::CANVAS_WIDTH, bodyHeight});
  body->AddComponent<engine::ui::RectMask>();
  Kit::Panel(body, engine::Color{1, 1, 1, 0});
  auto* scroll = body->AddComponent<engine::ui::ScrollRect>();
  auto* column = Kit::Box(body, "Content", {T::SCREEN_MARGIN, 0}, {T::CONTENT_WIDTH, 0});
  auto* stack = column->AddComponent<engine::ui::VerticalLayoutGroup>();
  stack->spacing = T::SPACE_S;
  stack->padding = {0, 0, 0, T::SPACE_S};
  stack->controlChildWidth = true;
  stack->fitHeight = true;
  scroll->SetContent(column);
  scroll->SetViewport(body);

  auto* info = Kit::Box(column, "Info", {0, 0}, {T::CONTENT_WIDTH, INFO_HEIGHT});
  Kit::Card(info);
  const float columnWidth = (T::CONTENT_WIDTH - 2 * T::CARD_PADDING) / 2;
  Caption(info, "ProfileCaption", {T::CARD_PADDING, 22}, columnWidth, _texts,
          LocalizationKey::EmotionView_Profile);
  auto valueStyle = Kit::Section();
  auto* name = Kit::Label(
      Kit::Box(info, "ProfileName", {T::CARD_PADDING, 80}, {columnWidth - 16, 72}), "", valueStyle);
  name->SetEllipsis(true);
  controller->profileName = name;
  Caption(info, "DateCaption", {T::CARD_PADDING + columnWidth, 22}, columnWidth, _texts,
          LocalizationKey::EmotionView_Date);
  controller->date =
      Kit::Label(Kit::Box(info, "Date", {T::CARD_PADDING + columnWidth, 80}, {columnWidth, 72}), "",
                 valueStyle);

  controller->positiveMoods = BuildHalf(column, "PositiveHalf", true, _catalog, _texts);
  controller->negativeMoods = BuildHalf(column, "NegativeHalf", false, _catalog, _texts);
  controller->bodyScroll = scroll;

  // The modify button (its label is the countdown) and the picture export.
  const float exportWidth = 340;
  auto* modify =
      Kit::Button(Kit::Box(&_root, "Modify", {T::SCREEN_MARGIN, BUTTONS_Y},
                           {T::CONTENT_WIDTH - exportWidth - T::SPACE_S, T::BUTTON_HEIGHT}),
                  Kit::ButtonKind::Primary, "");
  modify->onClick.AddListener([controller] { controller->ModifyShownMood(); });
  controller->modifyShownMood = modify->gameObject();
  controller->remainingTimeInModification = Kit::ButtonLabel(modify);
  modify->gameObject()->SetActive(false);
  auto* png = Kit::Button(
      Kit::Box(&_root, "ExportPNG", {T::CANVAS_WIDTH - T::SCREEN_MARGIN - exportWidth, BUTTONS_Y},
               {exportWidth, T::BUTTON_HEIGHT}),
      Kit::ButtonKind::Secondary, "");
  Localize(Kit::ButtonLabel(png), LocalizationKey::Statistics_SaveInPNG, _texts);
  png->onClick.AddListener([controller] { controller->ExportAsPNG(); });
  controller->countDownUpdate = _root.AddComponent<Lumo::Common::Utilities::CountDownUpdate>();

  // "Save as picture" exports the day record as far as it is shown; the flash covers it after.
  auto* handler = _root.AddComponent<Game::Common::ScreenshotHandler>();
  handler->screenshotRect = body;
  auto* flashObject = Kit::Fill(body, "Flash");
  auto* flash = Kit::Panel(flashObject, T::CARD);
  flash->SetRaycastTarget(false);
  flashObject->SetActive(false);
  handler->imageFlash = flash;
  controller->screenshotHandler = handler;
  controller->exportNotice = BuildExportNotice(&_root, T::CONTENT_WIDTH,
                                               T::CANVAS_HEIGHT - BUTTONS_Y + T::SPACE_XS, _texts);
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
