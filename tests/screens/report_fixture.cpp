/*
 * Builds a small interface with a menu, the report window and the toast, and gives tests the steps
 * to open the window, type a question, wait for sending to end and read what is shown. The
 * constructor does all the wiring, so Open and the other helpers can rely on frame, report and
 * window being set. Time moves only through the stepping calls, while the sending itself is
 * limited by the real clock.
 */
#include "report_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/application.h"
#include "platform/core/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "screens/report/report_layout.h"
#include "screens/shared/base_window.h"
#include "uiframe/layers/panel_ui_layer.h"
#include "uiframe/layers/window_ui_layer.h"
#include "uiframe/messages/message_templates.h"
#include "uiframe/messages/toast_message_controller.h"

namespace reportscreen {

using Game::Model::Metadata::LocalizationDataAsset;
using Lumo::UI::ScreenId;

ReportScreen::ReportScreen(const std::string& _language)
    : ui(testsupport::UiHarness::Options{true, {1080, 1920}}) {
  // The language has to be stored before the texts are loaded, and the texts are needed for the
  // report template below.
  engine::PlayerPrefs::SetString(LocalizationDataAsset::LANGUAGE, _language);
  texts = LocalizationDataAsset::LoadShipped();

  auto* reportObject = engine::GameObject::Create("GameManager");
  report = reportObject->AddComponent<Lumo::Common::Utilities::ReportEmail>();
  report->useSecretService = false;

  screentest::RegisterMenuStandIn();
  Lumo::UI::RegisterMessageTemplates();
  Game::UI::RegisterReportTemplate(texts);

  engine::GameObject* canvas = ui.canvas();
  // The canvas stays off while the layers, the frame and its settings are put in place, so that
  // they start together once it is switched on. The step after that lets the screens be made; only
  // then can the report window be found.
  canvas->SetActive(false);
  auto* windows = engine::GameObject::Create("Windows", canvas);
  windows->rect().Stretch();
  windows->AddComponent<Lumo::UI::WindowUILayer>();
  auto* panels = engine::GameObject::Create("Panels", canvas);
  panels->rect().Stretch();
  panels->AddComponent<Lumo::UI::PanelUILayer>();
  frame = canvas->AddComponent<Lumo::UI::UIFrame>();
  Lumo::UI::UISettings settings;
  settings.screens = {{"MainMenuUI", "test/MainMenu"},
                      {"ReportUI", Game::UI::REPORT_TEMPLATE},
                      {"Toast", "ui/Toast"}};
  frame->settings = settings;
  canvas->SetActive(true);
  Step();
  window = canvas->FindChild("Windows/ReportUI(Clone)")->GetComponent<Game::UI::ReportWindow>();
  window->reportEmail = report;
}

ReportScreen::~ReportScreen() = default;

void ReportScreen::Open() {
  frame->OpenWindow(ScreenId::ReportUI);
  StepFor(0.5);
}

void ReportScreen::AwaitSent() {
  // Waits for at most 60 real seconds, so a report that never ends fails the test instead of
  // hanging it. Each round steps the interface by 0.05 seconds and yields to let other threads
  // run.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (report->IsSending() && std::chrono::steady_clock::now() < limit) {
    Step(0.05);
    std::this_thread::yield();
  }
  EXPECT_FALSE(report->IsSending()) << "the report never came back";
  Step();
}

void ReportScreen::TypeQuestion(const std::string& _text) {
  // The tap gives the field the keyboard focus; without it the typed text would not reach the
  // question.
  Tap("Body/Card/Question");
  ui.Type(_text);
}

bool ReportScreen::SendEnabled() const {
  auto* button = Find("Body/Send")->GetComponent<engine::ui::Button>();
  return button && button->IsInteractable();
}

std::string ReportScreen::ToastText() const {
  // Shown from the moment it fades in; the layer calls it open once the fade has ended.
  engine::GameObject* toast = ui.canvas()->FindChild("Panels/Toast(Clone)");
  // A missing or hidden toast gives an empty text, so an old message left in the label is not
  // taken for a new one.
  if (!toast || !toast->activeInHierarchy()) return "";
  auto* controller = toast ? toast->GetComponent<Lumo::UI::ToastMessageController>() : nullptr;
  auto* text = controller ? controller->messageText.get() : nullptr;
  return text ? text->text() : "";
}

}  // namespace reportscreen
