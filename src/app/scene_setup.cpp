/*
 * Puts the running app together: the render backend, the shipped assets, the long-lived manager
 * objects, and the canvas with its layers. AppScene::Load fills Impl with the script and the
 * assets, settles the language, then registers Impl::Build as the builder of the scene "Main" and
 * loads that scene. Build relies on what Load stored, so Load has to finish those steps first.
 * Impl also owns the canvas and the listener connections, whose callbacks reach back into it.
 */
#include "app/scene_setup.h"

#include "app/desktop_language.h"
#include "app/screen_templates.h"
#include "app/script_player.h"
#include "cloud/firebase_game.h"
#include "common/report_email.h"
#include "journal/catalog/day_mood_asset.h"
#include "journal/localization/localization_data_asset.h"
#include "journal/localization/set_localization.h"
#include "notifications/notification_helper.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/render_backend.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/default_button.h"
#include "platform/ui/image.h"
#include "screens/shared/back_guard.h"
#include "screens/shared/journal_notices.h"
#include "screens/shared/theme.h"
#include "storage/manager/database_helper.h"
#include "storage/manager/game_manager.h"
#include "uiframe/frame/ui_frame.h"
#include "uiframe/layers/panel_ui_layer.h"
#include "uiframe/layers/window_para_layer.h"
#include "uiframe/layers/window_ui_layer.h"

namespace app {

using Game::Common::Managers::GameManager;
using Lumo::UI::ScreenId;

std::unique_ptr<engine::render::RenderBackend> CreateBackend(const Options& _options,
                                                             std::string& _error) {
  engine::render::RenderBackendOptions backendOptions;
  backendOptions.headless = _options.headless;
  // The same colour as the canvas background set in Impl, so bars around the canvas blend into it.
  backendOptions.letterbox = Game::UI::Theme::BACKGROUND;
  return engine::render::RenderBackend::Create(backendOptions, &_error);
}

// The engine and the backend are borrowed and must outlive this object; AppMain ensures it by
// ending the scene in an inner block.
struct AppScene::Impl {
  engine::Engine& player;
  engine::render::RenderBackend& backend;
  engine::ui::CanvasSystem canvas;
  AppAssets assets;
  std::vector<ScriptStep> script;
  // Kept apart from the step list, so a script that yields no steps still gets its ScriptPlayer.
  bool hasScript = false;
  // Build fills this and windowLayer only after the constructor has connected the canvas
  // listeners, which is why those test for null.
  engine::Ref<Lumo::UI::UIFrame> frame;
  engine::Ref<Lumo::UI::WindowUILayer> windowLayer;
  // The connections are declared last and so destroyed first, before the canvas, the assets and
  // the references that their callbacks use.
  engine::Connection escapeListener;
  engine::Connection enterListener;
  engine::Connection languageListener;

  Impl(engine::Engine& _p, engine::render::RenderBackend& _b)
      : player(_p), backend(_b), canvas(&_b.renderer()) {
    player.AddSystem(&canvas);
    canvas.SetBackground(Game::UI::Theme::BACKGROUND);
    canvas.SetFocusRing({Game::UI::Theme::ACCENT, Game::UI::Theme::FOCUS_RING_WIDTH,
                         Game::UI::Theme::FOCUS_RING_GAP});
    // Escape goes back one window; the main menu, the first window, stays. A window with work
    // to settle first (unsaved changes) goes back its own way.
    escapeListener = canvas.escapePressed.AddListener([this] {
      Lumo::UI::UIFrame* ui = frame.get();
      if (!ui) return;
      const ScreenId current = ui->CurrentWindow();
      if (current == Lumo::UI::NO_SCREEN || current == ScreenId::MainMenuUI) return;
      Lumo::UI::WindowUILayer* layer = windowLayer.get();
      // A dynamic_cast of null gives null, so a missing layer and a window without a guard both
      // end in the plain close below.
      if (auto* guard =
              dynamic_cast<Game::UI::IBackGuard*>(layer ? layer->CurrentWindow() : nullptr))
        guard->GoBack();
      else
        ui->CloseCurrentWindow();
    });
    // Enter confirms the front window through its one default button (Save, OK), if it has one
    // that can be used now.
    enterListener = canvas.enterPressed.AddListener([this] {
      Lumo::UI::WindowUILayer* layer = windowLayer.get();
      // The cast to Component gives access to the game object that is searched for the default
      // button. With no layer, no window or a failed cast, Enter does nothing.
      auto* current = layer ? dynamic_cast<engine::Component*>(layer->CurrentWindow()) : nullptr;
      if (current) engine::ui::DefaultButton::PressIn(current->gameObject());
    });
  }
  // The engine was given the address of a member, so it has to let go of it here, in the
  // destructor's body, which runs before the members are destroyed.
  ~Impl() { player.RemoveSystem(&canvas); }

  void Build();
  void ShowTitle(Game::Model::Metadata::Translations _language) {
    const std::string title = WindowTitle(_language);
    backend.SetTitle(title);
    engine::Debug::Log("Window title: " + title);
  }
};

namespace {

// The composition root: the data manager, the report e-mail, the composition root itself and the
// cloud session on one object that survives scene changes. The login event's response is the data
// manager's reaction to a sign-in.
void BuildCompositionRoot(const AppAssets& _assets) {
  auto* root = engine::GameObject::Create("GameManager");
  // Kept inactive until the fields below are filled; switching it on earlier would let the
  // components start with unset references.
  root->SetActive(false);
  auto* database = root->AddComponent<Game::DAL::DatabaseHelper>();
  auto* report = root->AddComponent<Lumo::Common::Utilities::ReportEmail>();
  auto* manager = root->AddComponent<GameManager>();
  auto* cloud = root->AddComponent<Game::Firebase::FirebaseGame>();
  auto* login = root->AddComponent<Game::Common::GameEventListener>();
  manager->databaseHelper = database;
  manager->reportEmail = report;
  manager->localizationAsset = _assets.localization;
  manager->projectConfiguration = _assets.configuration;
  database->projectConfiguration = _assets.configuration;
  cloud->projectConfiguration = _assets.configuration;
  cloud->firebaseLoginEvents = _assets.loginEvent;
  cloud->gameStateOwner = database;
  // The same event asset the cloud component received above. It is the only link between the two,
  // so both must be given the same one.
  login->gameEvent = _assets.loginEvent;
  // Holds a checked reference instead of the bare pointer, so an event that arrives after the
  // database component is gone does nothing.
  login->response = [self = engine::Ref<Game::DAL::DatabaseHelper>(database)] {
    if (Game::DAL::DatabaseHelper* helper = self.get()) helper->LoginEventResponse();
  };
  root->SetActive(true);
}

// The reminder scheduler the settings window's slots use; it starts with the scene, so a click
// on a reminder that opened the app is reported at once.
void BuildNotificationHelper() {
  auto* object = engine::GameObject::Create("NotificationHelper");
  auto* helper = object->AddComponent<Game::Common::Managers::NotificationHelper>();
  helper->androidSpecific = Game::Common::Managers::NotificationPlatformSpecific::LoadShipped();
  helper->iOSSpecific = helper->androidSpecific;
}

// A child stretched over its parent. Since the canvas layers and the objects inside them are made
// this way, each one is laid out against the full canvas area.
engine::GameObject* Layer(engine::GameObject* _parent, const std::string& _name) {
  auto* object = engine::GameObject::Create(_name, _parent);
  object->rect().Stretch();
  return object;
}

}  // namespace

void AppScene::Impl::Build() {
  BuildCompositionRoot(assets);
  BuildNotificationHelper();

  auto* canvasObject = engine::GameObject::Create("Canvas");
  // Off until the layers and the frame's settings are in place, because activation below creates
  // the screens from them.
  canvasObject->SetActive(false);
  canvasObject->AddComponent<engine::ui::Canvas>();
  canvasObject->AddComponent<engine::ui::GraphicRaycaster>();

  auto* windowObject = Layer(canvasObject, "Windows");
  auto* windows = windowObject->AddComponent<Lumo::UI::WindowUILayer>();
  windowLayer = windows;
  auto* popupObject = Layer(canvasObject, "Popups");
  auto* popups = popupObject->AddComponent<Lumo::UI::WindowParaLayer>();
  auto* darken = Layer(popupObject, "Darken");
  darken->AddComponent<engine::ui::Image>()->SetColor(Game::UI::Theme::DIM_OVERLAY);
  // Starts hidden, so nothing is dimmed before a popup is open; the popup layer receives the
  // object on the next line.
  darken->SetActive(false);
  popups->SetDarkenBgObject(darken);
  windows->SetPriorityParaLayer(popups);

  auto* panelObject = Layer(canvasObject, "Panels");
  auto* panels = panelObject->AddComponent<Lumo::UI::PanelUILayer>();
  std::vector<Lumo::UI::PanelPriorityLayerListEntry> parents;
  // Each priority gets its own full-size object under Panels, and the list pairs the two. A
  // further priority needs a row here to have a parent object.
  for (auto [priority, name] : {std::pair{Lumo::UI::PanelPriority::Prioritary, "Prioritary"},
                                std::pair{Lumo::UI::PanelPriority::Tutorial, "Tutorial"},
                                std::pair{Lumo::UI::PanelPriority::Blocker, "Blocker"}})
    parents.emplace_back(priority, Layer(panelObject, name));
  panels->priorityLayers = Lumo::UI::PanelPriorityLayerList(std::move(parents));

  auto* ui = canvasObject->AddComponent<Lumo::UI::UIFrame>();
  // Has to be set before the canvas is activated below, as the list of screens to create comes
  // from it.
  ui->settings = assets.screens;
  frame = ui;
  // Activating the canvas creates every screen of the list and opens the main menu.
  canvasObject->SetActive(true);

  // What the data manager says about the journal's file reaches the user in popups and toasts.
  auto* notices = canvasObject->AddComponent<Game::UI::JournalNotices>();
  notices->frame = ui;
  notices->localization = assets.localization;

  if (hasScript) {
    auto* scriptObject = engine::GameObject::Create("Script");
    // Within this block the name hides Impl's engine reference, also called player.
    auto* player = scriptObject->AddComponent<ScriptPlayer>();
    // Copied, not moved, so the steps are still there if the scene is built again.
    player->steps = script;
    player->backend = &backend;
  }
}

AppScene::AppScene(engine::Engine& _player, engine::render::RenderBackend& _backend)
    : impl_(std::make_unique<Impl>(_player, _backend)) {}

// Defaulted here because the unique_ptr can delete Impl only where Impl is a complete type.
AppScene::~AppScene() = default;

// Fills _error only when the shipped data cannot be loaded. Script problems go to the log and
// leave _error as it was, which AppMain takes into account. The script is read first, so a bad one
// stops the start before the assets are loaded.
bool AppScene::Load(const Options& _options, std::string* _error) {
  if (!_options.scriptFile.empty()) {
    std::string text;
    if (!engine::ReadSmallFile(_options.scriptFile, text)) {
      engine::Debug::LogError("Cannot read the script " + _options.scriptFile);
      return false;
    }
    std::string error;
    auto steps = ParseScript(text, &error);
    if (!steps) {
      engine::Debug::LogError("Script " + _options.scriptFile + ", " + error);
      return false;
    }
    impl_->script = std::move(*steps);
    impl_->hasScript = true;
  }

  std::string error;
  auto assets = LoadAppAssets(&error);
  if (!assets) {
    if (_error) *_error = "the shipped data is missing or broken: " + error;
    return false;
  }
  // Stored before the steps below, which read the assets through impl_, as Build does when the
  // scene is loaded.
  impl_->assets = std::move(*assets);
  // Until the user picks a language the app speaks the desktop's; the window's title follows the
  // language shown.
  Game::Model::Metadata::LocalizationDataAsset& texts = *impl_->assets.localization;
  // Set before the saved selection is loaded, so a user who has not chosen yet gets the desktop's
  // language: with LANG=zh_CN.UTF-8 and no LC_ALL or LC_MESSAGES, that is Chinese.
  texts.defaultLanguage = DesktopLanguage();
  texts.LoadLanguageSelection();
  engine::Debug::Log(std::string("Language: ") +
                     std::string(Game::Model::Metadata::ToString(texts.CurrentLanguage())));
  // The selection was loaded before the listener below exists, so the first title needs this
  // direct call.
  impl_->ShowTitle(texts.CurrentLanguage());
  impl_->languageListener = texts.AddLanguageListener(
      [impl = impl_.get()](Game::Model::Metadata::Translations _language) {
        impl->ShowTitle(_language);
      });
  // Comes before LoadScene, because Build activates the canvas and the screens are created at that
  // moment.
  RegisterScreenTemplates(impl_->assets);
  Game::Model::Metadata::SetLocalization::RunAfterFirstSceneLoad();
  // The registered builder keeps a bare pointer to Impl, so "Main" may be loaded only while this
  // AppScene is alive.
  engine::SceneManager::RegisterScene("Main",
                                      [impl = impl_.get()](engine::Scene&) { impl->Build(); });
  return engine::SceneManager::LoadScene("Main");
}

}  // namespace app
