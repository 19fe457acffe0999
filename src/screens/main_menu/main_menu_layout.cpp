#include "screens/main_menu/main_menu_layout.h"

#include "journal/localization/localize_component.h"
#include "screens/main_menu/main_menu_controller.h"
#include "screens/shared/arrow_graphic.h"
#include "screens/shared/layout_kit.h"
#include "screens/shared/theme.h"

namespace Game::UI {

namespace T = Game::UI::Theme;
using Game::Model::Metadata::LocalizationKey;

namespace {

constexpr float LANGUAGE_WIDTH = 300;
constexpr float CARD_TOP = 240;
constexpr float CARD_HEIGHT = 720;
constexpr float PICTURE_SIZE = 440;
constexpr float BUTTONS_TOP = CARD_TOP + CARD_HEIGHT + T::SPACE_XL;

using Kit::Localize;

void Build(engine::GameObject& _root,
           const std::shared_ptr<const Game::Model::Metadata::DayMoodAsset>& _catalog,
           const std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset>& _table) {
  _root.rect().Stretch();
  auto* menu = _root.AddComponent<MainMenuController>();
  menu->dayMoodAsset = _catalog;
  Kit::Panel(&_root, T::BACKGROUND);

  // Language switch, top right. Its label names both languages, so it needs no translation.
  auto* language =
      Kit::Box(&_root, "LanguageButton", {T::CANVAS_WIDTH - T::SCREEN_MARGIN - LANGUAGE_WIDTH, 72},
               {LANGUAGE_WIDTH, T::BUTTON_HEIGHT});
  auto* languageButton =
      Kit::Button(language, Kit::ButtonKind::Secondary, "English · 中文", T::BUTTON_HEIGHT / 2);
  Kit::ButtonLabel(languageButton)->SetFontSize(T::TEXT_CAPTION);

  // The profile card: the picture is the profile button.
  auto* card = Kit::Box(&_root, "ProfileCard", {T::SCREEN_MARGIN, CARD_TOP},
                        {T::CONTENT_WIDTH, CARD_HEIGHT});
  Kit::Card(card);
  auto* profile = Kit::Centred(card, "ProfileButton", T::SPACE_XL, {PICTURE_SIZE, PICTURE_SIZE});
  auto* ring = Kit::Panel(profile, Game::UI::Theme::SECONDARY_BUTTON, PICTURE_SIZE / 2);
  auto* profileButton = profile->AddComponent<engine::ui::Button>();
  profileButton->SetTargetGraphic(ring);
  auto* pictureObject =
      Kit::Fill(profile, "Picture", T::SPACE_M, T::SPACE_M, T::SPACE_M, T::SPACE_M);
  menu->profileImage = Kit::Picture(pictureObject, _catalog ? _catalog->notSelectedImage : "");

  auto* nameObject = Kit::Centred(card, "ProfileName", T::SPACE_XL + PICTURE_SIZE + T::SPACE_L,
                                  {T::CONTENT_WIDTH - 2 * T::CARD_PADDING, 72});
  auto nameStyle = Kit::Section();
  nameStyle.alignment = engine::TextAnchor::MiddleCenter;
  menu->profileName = Kit::Label(nameObject, "", nameStyle);
  menu->profileName->SetEllipsis(true);
  menu->profileName->SetHorizontalOverflow(engine::HorizontalWrapMode::Wrap);

  // Points up at the picture while no profile is active.
  auto* arrow = Kit::Centred(card, "Arrow", T::SPACE_XL + PICTURE_SIZE + T::SPACE_M, {96, 120});
  auto* arrowShape = arrow->AddComponent<ArrowGraphic>();
  arrowShape->SetColor(T::HIGHLIGHT);
  arrowShape->SetRaycastTarget(false);
  arrow->SetActive(false);
  menu->arrowImage = arrow;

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
  float y = BUTTONS_TOP;
  for (const Area& area : areas) {
    auto* object = Kit::Box(&_root, area.name, {T::SCREEN_MARGIN, y},
                            {T::CONTENT_WIDTH, T::MENU_BUTTON_HEIGHT});
    auto* button = Kit::Button(object, area.kind, "");
    Kit::ButtonLabel(button)->SetFontSize(T::TEXT_SECTION);
    menu->localizeComponents.push_back(Localize(Kit::ButtonLabel(button), area.key, _table));
    menu->buttonsToDisable.push_back(button);
    button->onClick.AddListener(menu, [menu, open = area.open] { (menu->*open)(); });
    y += T::MENU_BUTTON_HEIGHT + T::SPACE_M;
  }

  profileButton->onClick.AddListener(menu, [menu] { menu->ShowProfileUI(); });
  languageButton->onClick.AddListener(menu, [menu] { menu->ToggleLanguage(); });

  // Covers the menu until the journal is loaded; it takes the taps meant for the buttons below.
  auto* loading = Kit::Fill(&_root, "Loading");
  Kit::Panel(loading, T::BACKGROUND.WithAlpha(0.94f));
  auto* spinner = Kit::Centred(loading, "Ring", (T::CANVAS_HEIGHT - 120) / 2, {120, 120});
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
  return engine::Prefab{"MainMenu",
                        [catalog = std::move(_dayMoodAsset), table = std::move(_localization)](
                            engine::GameObject& _root) { Build(_root, catalog, table); }};
}

}  // namespace Game::UI
