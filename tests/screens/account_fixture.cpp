/*
 * Assembles the account screen for a test and lets the test decide how each ping ends. The
 * constructor sets up configuration, language and network overrides first, then registers the
 * templates, builds the layers and the frame, and looks up the window and its panel last. A ping
 * made by the factory shares an Echo with the fixture: Answer fills it in and ScriptedPing reports
 * it.
 */
#include "account_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/application.h"
#include "platform/core/prefs.h"
#include "platform/services/network.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "screens/account/account_layout.h"
#include "screens/shared/base_window.h"
#include "uiframe/layers/panel_ui_layer.h"
#include "uiframe/layers/window_ui_layer.h"

namespace accountscreen {

using Game::Model::Metadata::LocalizationDataAsset;
using Lumo::UI::ScreenId;

namespace {

// Holds no result of its own. The Echo is shared, so it outlives the ping if the window drops that
// first, and the time stays -1 until the echo is marked done.
class ScriptedPing : public engine::Ping {
 public:
  ScriptedPing(std::string _address, std::shared_ptr<Echo> _echo)
      : address_(std::move(_address)), echo_(std::move(_echo)) {}
  bool isDone() const override { return echo_->done; }
  int time() const override { return echo_->done ? echo_->time : -1; }
  const std::string& ip() const override { return address_; }

 private:
  std::string address_;
  std::shared_ptr<Echo> echo_;
};

}  // namespace

AccountScreen::AccountScreen(
    const std::string& _language,
    std::shared_ptr<const Game::Common::ProjectConfiguration> _configuration)
    : ui(testsupport::UiHarness::Options{true, {1080, 1920}}) {
  // The folder has to exist before the address is written, because an ofstream does not create
  // directories.
  std::filesystem::create_directories(folders.config());
  WritePingAddress("127.0.0.1");
  engine::PlayerPrefs::SetString(LocalizationDataAsset::LANGUAGE, _language);
  texts = LocalizationDataAsset::LoadShipped();

  engine::SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  // The factory captures this fixture, so the destructor must clear it.
  engine::SetPingFactory([this](const std::string& _address) {
    pinged.push_back(_address);
    echoes.push_back(std::make_shared<Echo>());
    return std::make_unique<ScriptedPing>(_address, echoes.back());
  });

  screentest::RegisterMenuStandIn();
  if (!_configuration) _configuration = std::make_shared<Game::Common::ProjectConfiguration>();
  Game::UI::RegisterAccountTemplate(_configuration, texts);

  engine::GameObject* canvas = ui.canvas();
  // The canvas stays inactive until the frame has its layers and settings, so activation finds
  // them complete.
  canvas->SetActive(false);
  auto* windows = engine::GameObject::Create("Windows", canvas);
  windows->rect().Stretch();
  windows->AddComponent<Lumo::UI::WindowUILayer>();
  auto* panels = engine::GameObject::Create("Panels", canvas);
  panels->rect().Stretch();
  panels->AddComponent<Lumo::UI::PanelUILayer>();
  frame = canvas->AddComponent<Lumo::UI::UIFrame>();
  Lumo::UI::UISettings settings;
  settings.screens = {{"MainMenuUI", "test/MainMenu"}, {"AccountUI", Game::UI::ACCOUNT_TEMPLATE}};
  frame->settings = settings;
  canvas->SetActive(true);
  Step();
  engine::GameObject* object = canvas->FindChild("Windows/AccountUI(Clone)");
  window = object->GetComponent<Game::UI::AccountWindow>();
  panel = object->GetComponent<Game::Google::SignIn::GameGoogleSignIn>();
}

AccountScreen::~AccountScreen() {
  engine::SetPingFactory(nullptr);
  engine::SetReachabilityOverride(std::nullopt);
}

void AccountScreen::Open() {
  frame->OpenWindow(ScreenId::AccountUI);
  StepFor(0.5);
}

void AccountScreen::WritePingAddress(const std::string& _address) {
  // Replaces the whole file. The temporary stream closes at the end of the statement, so the text
  // is written out before the method returns.
  std::ofstream(folders.config() / "config.json")
      << nlohmann::json{{"connection", {{"pingAddress", _address}}}}.dump();
}

void AccountScreen::Answer(int _milliseconds) {
  // With no ping made yet, this fails the test and leaves Answer only; the caller runs on.
  ASSERT_FALSE(echoes.empty());
  echoes.back()->done = true;
  echoes.back()->time = _milliseconds;
}

}  // namespace accountscreen
