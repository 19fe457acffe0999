/*
 * Builds the main menu's object tree in code and wires it to its controller. The template holds
 * the catalog and the translation table and hands them to the builder together with the root to
 * fill. The builder adds the controller first, then creates the column from top to bottom, storing
 * in the controller the pieces that it changes later and connecting the buttons to its methods.
 * The loading cover is created last so that it lies over the rest.
 */
#include "screens/main_menu/main_menu_layout.h"

#include "screens/main_menu/main_menu_controller.h"
#include "screens/shared/arrow_graphic.h"
#include "screens/shared/layout_kit.h"
#include "screens/shared/localize_component.h"
#include "screens/shared/theme.h"

namespace Game::UI {

namespace T = Game::UI::Theme;
using Game::Model::Metadata::LocalizationKey;

namespace {

constexpr float LANGUAGE_WIDTH = 300;
constexpr float LANGUAGE_TOP = 72;
// Fixed, so the area buttons below keep their place when the name and the hint change over: the
// name row is 72 high, the hint 88 + 8 + 64 = 160.
constexpr float CARD_HEIGHT = 752;
constexpr float PICTURE_SIZE = 440;
constexpr float NAME_HEIGHT = 72;
constexpr float ARROW_WIDTH = 80;
constexpr float ARROW_HEIGHT = 88;
constexpr float HINT_HEIGHT = 64;
constexpr float LINE_GAP = 8;

using Kit::Localize;

void Build(engine::GameObject& _root,
           const std::shared_ptr<const Game::Model::Metadata::DayMoodAsset>& _catalog,
           const std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset>& _table) {
  _root.rect().Stretch();
  auto* menu = _root.AddComponent<MainMenuController>();
  menu->dayMoodAsset = _catalog;
  menu->localizationDataAsset = _table;
  Kit::Panel(&_root, T::BACKGROUND);

  // Top to bottom: the language switch at the right, the profile card, the areas of the app.
  Kit::Column(&_root, 0, {T::SCREEN_MARGIN, LANGUAGE_TOP, T::SCREEN_MARGIN, 0},
              engine::TextAnchor::UpperRight);

  // Its label names both languages, so it needs no translation.
  auto* language = Kit::Item(&_root, "LanguageButton", {LANGUAGE_WIDTH, T::BUTTON_HEIGHT});
  auto* languageButton =
      Kit::Button(language, Kit::ButtonKind::Secondary, "English · 中文", T::BUTTON_HEIGHT / 2);
  Kit::ButtonLabel(languageButton)->SetFontSize(T::TEXT_CAPTION);
  Kit::Gap(&_root, T::SPACE_L);

  // The profile card: the picture is the profile button, the name under it.
  auto* card = Kit::Item(&_root, "ProfileCard", {Kit::FILL, CARD_HEIGHT});
  Kit::Card(card);
  Kit::Column(card, 0, {T::CARD_PADDING, T::SPACE_XL, T::CARD_PADDING, 0},
              engine::TextAnchor::UpperCenter);
  auto* profile = Kit::Item(card, "ProfileButton", {PICTURE_SIZE, PICTURE_SIZE});
  // A radius of half the side, 220 of 440, turns the square panel into a disc; the inset of the
  // picture leaves a rim of it visible.
  auto* ring = Kit::Panel(profile, Game::UI::Theme::SECONDARY_BUTTON, PICTURE_SIZE / 2);
  auto* profileButton = profile->AddComponent<engine::ui::Button>();
  profileButton->SetTargetGraphic(ring);
  auto* pictureObject =
      Kit::Fill(profile, "Picture", T::SPACE_M, T::SPACE_M, T::SPACE_M, T::SPACE_M);
  menu->profileImage = Kit::Picture(pictureObject, _catalog ? _catalog->notSelectedImage : "");
  Kit::Gap(card, T::SPACE_M);

  // Under the picture: the active profile's name, or while there is none, the arrow pointing up
  // at the picture with what to do first. One of the two is shown.
  auto* nameObject = Kit::Item(card, "ProfileName", {Kit::FILL, NAME_HEIGHT});
  auto nameStyle = Kit::Section();
  nameStyle.alignment = engine::TextAnchor::MiddleCenter;
  menu->profileName = Kit::Label(nameObject, "", nameStyle);
  Kit::OneLine(menu->profileName.get());

  auto* hint = Kit::Item(card, "Hint", {Kit::FILL, 0});
  Kit::Column(hint, LINE_GAP, {}, engine::TextAnchor::UpperCenter)->fitHeight = true;
  auto* arrow = Kit::Item(hint, "Arrow", {ARROW_WIDTH, ARROW_HEIGHT});
  auto* arrowShape = arrow->AddComponent<ArrowGraphic>();
  arrowShape->SetColor(T::HIGHLIGHT);
  arrowShape->SetRaycastTarget(false);
  auto hintStyle = Kit::Body();
  hintStyle.alignment = engine::TextAnchor::MiddleCenter;
  auto* hintText = Kit::Label(Kit::Item(hint, "Text", {Kit::FILL, HINT_HEIGHT}), "", hintStyle);
  Kit::OneLine(hintText);
  // ToggleLanguage walks this list, so a translated label left out of it would keep the old
  // language after a switch.
  menu->localizeComponents.push_back(
      Localize(hintText, LocalizationKey::MainMenu_AddProfileToBegin, _table));
  hint->SetActive(false);
  // The controller's arrowImage is the whole hint, arrow and text, so one SetActive switches both.
  // It starts hidden, and CheckForActiveProfiles decides once the controller is enabled.
  menu->arrowImage = hint;
  Kit::Gap(&_root, T::SPACE_XL);

  // The areas of the app.
  struct Area {
    const char* name;
    LocalizationKey key;
    Kit::ButtonKind kind;
    void (MainMenuController::*open)();
  };
  const Area areas[] = {
      {"CalenderButton", LocalizationKey::MainMenu_Calender, Kit::ButtonKind::Primary,
       &MainMenuController::ShowCalenderUI},
      {"StatisticsButton", LocalizationKey::MainMenu_Statistics, Kit::ButtonKind::Secondary,
       &MainMenuController::ShowStatisticsUI},
      {"SettingsButton", LocalizationKey::MainMenu_Settings, Kit::ButtonKind::Secondary,
       &MainMenuController::ShowSettingsUI},
  };
  for (const Area& area : areas) {
    // The space before the first button was already added above the loop; this adds one only
    // between neighbours.
    if (&area != areas) Kit::Gap(&_root, T::SPACE_M);
    auto* object = Kit::Item(&_root, area.name, {Kit::FILL, T::MENU_BUTTON_HEIGHT});
    auto* button = Kit::Button(object, area.kind, "");
    Kit::ButtonLabel(button)->SetFontSize(T::TEXT_SECTION);
    menu->localizeComponents.push_back(Localize(Kit::ButtonLabel(button), area.key, _table));
    // All three areas need a profile, so each button goes into the list that
    // CheckForActiveProfiles enables or disables.
    menu->buttonsToDisable.push_back(button);
    // The member pointer is copied into the lambda because the areas array is gone once Build
    // returns, while the click comes later.
    button->onClick.AddListener(menu, [menu, open = area.open] { (menu->*open)(); });
    button->onClickRefused.AddListener(menu, [menu] { menu->NeedsProfileClicked(); });
  }

  profileButton->onClick.AddListener(menu, [menu] { menu->ShowProfileUI(); });
  languageButton->onClick.AddListener(menu, [menu] { menu->ToggleLanguage(); });

  // Covers the menu until the journal is loaded; it takes the taps meant for the buttons below.
  auto* loading = Kit::Fill(&_root, "Loading");
  Kit::Panel(loading, T::BACKGROUND.WithAlpha(0.94f));
  auto* spinner = Kit::Middle(loading, "Ring", {120, 120});
  // A radius of 60, half of 120, with an outline of 10 draws a ring instead of a filled disc. It
  // ignores taps, which the panel under it takes.
  auto* ringShape = Kit::Panel(spinner, T::ACCENT, 60);
  ringShape->SetOutlineThickness(10);
  ringShape->SetRaycastTarget(false);
  loading->SetActive(false);
  menu->loading = loading;
}

}  // namespace

engine::Prefab MainMenuTemplate(
    std::shared_ptr<const Game::Model::Metadata::DayMoodAsset> _dayMoodAsset,
    std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> _localization) {
  // The lambda owns both shared pointers, so the catalog and the table live at least as long as
  // the prefab keeps it.
  return engine::Prefab{"MainMenu",
                        [catalog = std::move(_dayMoodAsset), table = std::move(_localization)](
                            engine::GameObject& _root) { Build(_root, catalog, table); }};
}

}  // namespace Game::UI
