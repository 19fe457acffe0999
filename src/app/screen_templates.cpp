/*
 * Loads the data the app's screens are built from and registers a template for each screen with
 * it. Loading runs in a fixed order (emotion catalog, texts, pictures, window list, cloud
 * configuration) and stops at the first required item that fails, so a caller gets either a filled
 * AppAssets or none. Registration takes that result, which means loading has to succeed first. The
 * catalog and the text table are held by shared pointers, so the templates are handed the same
 * objects instead of loading their own.
 */
#include "app/screen_templates.h"

#include "journal/catalog/asset_reader.h"
#include "platform/core/application.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "screens/account/account_layout.h"
#include "screens/calendar/calendar_layout.h"
#include "screens/main_menu/main_menu_layout.h"
#include "screens/mood_editor/emotion_modify_layout.h"
#include "screens/mood_view/mood_view_layout.h"
#include "screens/profiles/profile_layout.h"
#include "screens/report/report_layout.h"
#include "screens/settings/settings_layout.h"
#include "screens/statistics/statistics_layout.h"
#include "uiframe/frame/screen_id.h"

namespace app {

using Game::Model::Metadata::LocalizationKey;
using Lumo::UI::ScreenId;

namespace {

// The key follows the text ToString gives for the id, so a change to that text also changes the
// path the template is registered under.
std::string PathFor(ScreenId _id) {
  return "screens/" + Lumo::UI::ToString(_id);
}

}  // namespace

std::optional<AppAssets> LoadAppAssets(std::string* _error) {
  using Game::Model::Metadata::DayMoodAsset;
  using Game::Model::Metadata::LocalizationDataAsset;
  namespace Reader = Game::Model::Metadata::AssetReader;
  // Returns the empty result itself, so a check can report and leave in one statement. A null
  // _error drops the message but still fails the load.
  auto fail = [&](const std::string& _why) -> std::optional<AppAssets> {
    if (_error) *_error = _why;
    return std::nullopt;
  };
  std::string error;
  auto catalog = DayMoodAsset::LoadFromFile(Reader::AssetPath(DayMoodAsset::ASSET_FILE), &error);
  if (!catalog) return fail(error);
  // A file that loads but has no entries is refused too, and the message is made here because the
  // loader reported no error.
  if (catalog->dayMoodData.empty())
    return fail(std::string(DayMoodAsset::ASSET_FILE) + " lists no emotions");
  auto texts = LocalizationDataAsset::LoadFromFile(
      Reader::AssetPath(LocalizationDataAsset::ASSET_FILE), &error);
  if (!texts) return fail(error);
  if (texts->localizationData.empty())
    return fail(std::string(LocalizationDataAsset::ASSET_FILE) + " holds no texts");

  // An emotion without its picture cannot be chosen: the pictures are part of the data.
  std::vector<std::string> pictures{catalog->notSelectedImage,
                                    catalog->forBigCalender.moodSetSprite,
                                    catalog->forSmallCalender.moodSetSprite};
  for (const auto& mood : catalog->dayMoodData)
    pictures.insert(pictures.end(), {mood.image, mood.imageEnglish});
  for (const auto& image : catalog->imageData)
    pictures.insert(pictures.end(), {image.image, image.imageEnglish});
  for (const std::string& picture : pictures) {
    // An empty name means no picture was given and passes. The first named file that is missing
    // ends the load, so later ones go unreported.
    if (!picture.empty() && !engine::IsRegularFile(Reader::AssetPath(picture)))
      return fail("the picture " + Reader::AssetPath(picture) + " is missing");
  }
  // One list of windows, the shipped one: a build that lost it is as broken as one without its
  // texts.
  auto screens = Lumo::UI::UISettings::Load();
  if (!screens) return fail(screens.error());
  if (screens->screens.empty())
    return fail(std::string(Lumo::UI::UISettings::FILE_NAME) + " lists no windows");
  AppAssets assets;
  assets.screens = std::move(screens).value();
  // The move empties the local catalog, so checks that read it, like the picture check, must stay
  // above this line.
  assets.catalog = std::make_shared<const DayMoodAsset>(std::move(*catalog));
  assets.localization = std::make_shared<LocalizationDataAsset>(std::move(*texts));
  std::string notes;
  assets.configuration = Game::Common::ProjectConfiguration::LoadShipped(&notes);
  // Unlike the checks above, notes about the configuration don't stop the load; they are only
  // logged.
  if (!notes.empty()) engine::Debug::LogWarning("Project configuration: " + notes);
  assets.loginEvent = std::make_shared<Game::Common::GameEvent>();
  return assets;
}

void RegisterScreenTemplates(const AppAssets& _assets) {
  engine::Resources::Register(PathFor(ScreenId::MainMenuUI),
                              Game::UI::MainMenuTemplate(_assets.catalog, _assets.localization));
  Game::UI::RegisterCalenderTemplate(_assets.catalog, _assets.localization);
  Game::UI::RegisterEmotionViewTemplate(_assets.catalog, _assets.localization);
  Game::UI::RegisterProfileTemplate(_assets.catalog, _assets.localization);
  // The editor's drafts are as private as the journal: they live beside it.
  Game::UI::RegisterEmotionModifyTemplate(_assets.catalog, _assets.localization,
                                          engine::Application::persistentDataPath());
  Game::UI::RegisterReportTemplate(_assets.localization);
  Game::UI::RegisterAccountTemplate(_assets.configuration, _assets.localization);
  Game::UI::RegisterStatisticsTemplate(_assets.catalog, _assets.localization);
  Game::UI::RegisterSettingsTemplate(_assets.localization);
}

}  // namespace app
