/*
 * Checks how a UI frame behaves when it is built from a list of screen ids and templates. Most
 * tests call Build once, which leaves the frame in the state a running app would start from, then
 * drive it through frame_ and compare the current window, the queue, the scene objects and the
 * captured log. Build has to come first, because the window and panel lookups by id rely on the
 * screens it registered. The last tests work without a frame: they validate a settings list, parse
 * one from JSON and turn screen ids into text and back.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/core/application.h"
#include "screen_fixture.h"
#include "support/test_folders.h"

namespace uiframetest {
namespace {

using S = ScreenId;

// Adds nothing to the shared fixture beyond a suite name of its own. GoogleTest makes a new
// fixture object for each test, so each one builds the frame it needs.
class UIFrameTest : public FrameTest {};

TEST_F(UIFrameTest, CreatesRegistersHidesAndOpensTheFirstScreen) {
  Build(List({{"MainMenuUI", WindowTemplate("Main", {})},
              {"CalenderUI", WindowTemplate("Calendar", {})},
              {"Toast", PanelTemplate("Toast", PanelPriority::Prioritary)}}));
  // Deliberately left without a value: the lookup fills it in, and the SettingsUI case shows that
  // it is reset to None even when the answer is false, so the Panel from the call before does not
  // linger.
  ScreenKind kind;
  EXPECT_TRUE(frame_->IsScreenRegistered(S::CalenderUI, kind));
  EXPECT_EQ(kind, ScreenKind::Window);
  EXPECT_TRUE(frame_->IsScreenRegistered(S::Toast, kind));
  EXPECT_EQ(kind, ScreenKind::Panel);
  EXPECT_FALSE(frame_->IsScreenRegistered(S::SettingsUI, kind));
  EXPECT_EQ(kind, ScreenKind::None);

  // The first entry of the list is the one opened at start; the others are registered but stay
  // inactive.
  EXPECT_EQ(frame_->CurrentWindow(), S::MainMenuUI);
  EXPECT_TRUE(Window(S::MainMenuUI)->gameObject()->activeSelf());
  EXPECT_FALSE(Window(S::CalenderUI)->gameObject()->activeSelf());
  EXPECT_FALSE(Panel(S::Toast)->gameObject()->activeSelf());
  EXPECT_EQ(Window(S::CalenderUI)->Frame(), frame_);
  // The instance is named after its template, not its screen id, hence "Calendar" here beside the
  // id CalenderUI.
  EXPECT_EQ(Window(S::CalenderUI)->gameObject()->name(), "Calendar(Clone)");
  EXPECT_EQ(Panel(S::Toast)->gameObject()->parent(), prioritaryParent_);
  EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
}

TEST_F(UIFrameTest, EmptyListOpensNothing) {
  Build(List({}));
  EXPECT_EQ(frame_->CurrentWindow(), NO_SCREEN);
  EXPECT_TRUE(frame_->WindowHistory().empty());
}

TEST_F(UIFrameTest, KeepsTemplatesActiveWhenAskedNotToDeactivate) {
  // The false after the entries asks for the screens not to be deactivated at start, so Calendar
  // is visible although nothing has opened it.
  Build(List(
      {{"MainMenuUI", WindowTemplate("Main", {})}, {"CalenderUI", WindowTemplate("Calendar", {})}},
      false));
  EXPECT_TRUE(Window(S::CalenderUI)->gameObject()->activeSelf());
  // A full open and close is what finally hides it; from then on it is inactive like any closed
  // window.
  frame_->OpenWindow(S::CalenderUI);
  frame_->CloseWindow(S::CalenderUI);
  EXPECT_FALSE(Window(S::CalenderUI)->gameObject()->activeSelf()) << "visible until hidden";
}

TEST_F(UIFrameTest, BadListEntriesAreReported) {
  engine::Resources::Register("test/Plain", engine::Prefab{"Plain", [](engine::GameObject&) {}});
  // The order of the entries matters. The two bad templates, one without a controller and one
  // unknown, are skipped and loading goes on, so CalenderUI after them is registered. CalendarUI
  // is not a known id and ends the loading, so StatisticsUI is never reached.
  Build(List({{"MainMenuUI", WindowTemplate("Main", {})},
              {"SettingsUI", "test/Plain"},
              {"ProfileUI", "test/NoSuchTemplate"},
              {"CalenderUI", WindowTemplate("Calendar", {})},
              {"CalendarUI", WindowTemplate("Misspelt", {})},
              {"StatisticsUI", WindowTemplate("Statistics", {})}}));
  EXPECT_TRUE(Logged(engine::LogType::Error,
                     "[UIConfig] Screen doesn't contain a ScreenController! Skipping SettingsUI"));
  EXPECT_TRUE(Logged(engine::LogType::Error,
                     "[UIConfig] Screen template test/NoSuchTemplate is not registered! Skipping "
                     "ProfileUI"));
  EXPECT_TRUE(frame_->IsScreenRegistered(S::CalenderUI));
  EXPECT_FALSE(frame_->IsScreenRegistered(S::StatisticsUI)) << "nothing after a misspelt id";
  // The clone exists because the template is instantiated before its controller is looked for.
  EXPECT_EQ(engine::FindGameObject("Plain(Clone)") != nullptr, true) << "left as it is";
  EXPECT_EQ(frame_->CurrentWindow(), S::MainMenuUI);
}

TEST_F(UIFrameTest, MissingLayersAreReportedAndOperationsDoNothing) {
  // The false given to Build itself leaves both layers out, unlike the false given to List above.
  Build(List({{"MainMenuUI", WindowTemplate("Main", {})}}), false);
  EXPECT_TRUE(Logged(engine::LogType::Error, "[UI Frame] UI Frame lacks Panel Layer!"));
  EXPECT_TRUE(Logged(engine::LogType::Error, "[UI Frame] UI Frame lacks Window Layer!"));
  EXPECT_EQ(frame_->CurrentWindow(), NO_SCREEN);
  EXPECT_TRUE(frame_->WindowQueue().empty());
  EXPECT_FALSE(frame_->IsPanelOpen(S::Toast));
  // These two calls have no expectation of their own: the test passes if they return without
  // crashing when there is no layer to act on.
  frame_->CloseCurrentWindow();
  frame_->HideAll(true);
}

TEST_F(UIFrameTest, SecondTemplateForAnIdKeepsTheFirstRegistration) {
  Build(List({{"MainMenuUI", WindowTemplate("Main", {})},
              {"CalenderUI", WindowTemplate("Calendar", {})},
              {"CalenderUI", WindowTemplate("Calendar2", {})}}));
  EXPECT_TRUE(Logged(engine::LogType::Error,
                     "[AUILayerController] Screen controller already registered for id: "
                     "CalenderUI"));
  // The lookup by id still gives the first instance, while the rejected one stays in the scene
  // with its frame set.
  EXPECT_EQ(Window(S::CalenderUI)->gameObject()->name(), "Calendar(Clone)");
  engine::GameObject* second = windows_->gameObject()->FindChild("Calendar2(Clone)");
  ASSERT_NE(second, nullptr) << "re-parented under the layer all the same";
  EXPECT_EQ(second->GetComponent<TestWindow>()->Frame(), frame_);
}

TEST_F(UIFrameTest, ShowScreenOpensWindowsAndShowsPanels) {
  Build(List({{"MainMenuUI", WindowTemplate("Main", {})},
              {"CalenderUI", WindowTemplate("Calendar", {})},
              {"Toast", PanelTemplate("Toast", PanelPriority::None)}}));
  frame_->ShowScreen(S::CalenderUI);
  EXPECT_EQ(frame_->CurrentWindow(), S::CalenderUI);
  frame_->ShowScreen(S::Toast);
  EXPECT_TRUE(frame_->IsPanelOpen(S::Toast));
  EXPECT_EQ(frame_->CurrentWindow(), S::CalenderUI) << "panels leave the windows alone";
  // GameplayUI is a valid id that this list leaves out, so it is neither window nor panel.
  frame_->ShowScreen(S::GameplayUI);
  EXPECT_TRUE(Logged(engine::LogType::Error,
                     "Tried to open Screen id GameplayUI but it's not registered as Window or "
                     "Panel!"));
  EXPECT_FALSE(frame_->IsPanelOpen(S::GameplayUI));

  frame_->HidePanel(S::Toast);
  EXPECT_FALSE(frame_->IsPanelOpen(S::Toast));
  // Two closes are needed: CalenderUI was opened over MainMenuUI, so the first close only goes
  // back to the main menu.
  frame_->CloseCurrentWindow();
  frame_->CloseCurrentWindow();
  // Compared with a count taken here, not with zero, because the GameplayUI attempt has already
  // logged an error.
  const auto errorsBefore = CountLogs(engine::LogType::Error);
  frame_->CloseCurrentWindow();  // nothing current: nothing happens, nothing is said
  EXPECT_EQ(CountLogs(engine::LogType::Error), errorsBefore);
  EXPECT_EQ(frame_->CurrentWindow(), NO_SCREEN);
}

TEST_F(UIFrameTest, HideAllHidesWindowsBeforePanelsAndKeepsTheQueue) {
  Build(List({{"MainMenuUI", WindowTemplate("Main", {})},
              {"EmotionView", WindowTemplate("Queued", {.priority = WindowPriority::Enqueue})},
              {"Toast", PanelTemplate("Toast", PanelPriority::None)}}));
  std::vector<std::string> order;
  // The connections are kept in locals because a listener lasts only as long as its connection.
  // Declared after the vector, they end before it does.
  const engine::Connection windowOut =
      Window(S::MainMenuUI)->OutTransitionFinished().AddListener([&](IUIScreenController*) {
        order.push_back("window");
      });
  const engine::Connection panelOut = Panel(S::Toast)->OutTransitionFinished().AddListener(
      [&](IUIScreenController*) { order.push_back("panel"); });
  // An Enqueue window opened while the main menu is current waits in the queue instead of
  // replacing it.
  frame_->OpenWindow(S::EmotionView);
  frame_->ShowPanel(S::Toast);
  frame_->HideAll(false);
  EXPECT_EQ(order, (std::vector<std::string>{"window", "panel"}));
  EXPECT_EQ(Queue(), std::vector<S>{S::EmotionView});
  // Hiding the current window does not bring up the queued one.
  EXPECT_EQ(frame_->CurrentWindow(), NO_SCREEN);
  EXPECT_FALSE(frame_->IsPanelOpen(S::Toast));
}

TEST_F(UIFrameTest, PanelsArePlacedByTheirTemplatePriority) {
  Build(List({{"MainMenuUI", WindowTemplate("Main", {})},
              {"Toast", PanelTemplate("Toast", PanelPriority::Blocker)},
              {"GameplayUI", PanelTemplate("Tutorial", PanelPriority::Tutorial)}}));
  EXPECT_EQ(Panel(S::Toast)->gameObject()->parent(), blockerParent_);
  EXPECT_EQ(Panel(S::GameplayUI)->gameObject()->parent(), panels_->gameObject())
      << "a priority without a parent of its own goes under the layer";

  // Properties passed on showing replace the priority, here Blocker by Prioritary, but do not move
  // the object to another parent.
  frame_->ShowPanel(S::Toast, std::make_shared<PanelProperties>(PanelPriority::Prioritary));
  EXPECT_EQ(Panel(S::Toast)->Priority(), PanelPriority::Prioritary);
  EXPECT_EQ(Panel(S::Toast)->gameObject()->parent(), blockerParent_) << "placed once, at start";
}

TEST_F(UIFrameTest, InputFollowsTheWindowLayersRequests) {
  Build(List({{"MainMenuUI", WindowTemplate("Main", {})}}));
  // The layer's signals are raised by hand, so only the frame's reaction to them is tested,
  // without any transition.
  windows_->RequestScreenBlock.Invoke();
  EXPECT_FALSE(InputOn());
  windows_->RequestScreenUnblock.Invoke();
  EXPECT_TRUE(InputOn());
}

TEST_F(UIFrameTest, ValidationDropsTemplatesWithoutController) {
  engine::Resources::Register("test/Plain", engine::Prefab{"Plain", [](engine::GameObject&) {}});
  UISettings settings = List({{"MainMenuUI", WindowTemplate("Main", {})},
                              {"SettingsUI", "test/Plain"},
                              {"ProfileUI", "test/Plain"}});
  // The list's name is set because the removal message quotes it.
  settings.name = "AppUISettings";
  settings.OnValidate();
  // Two of the three entries share the template without a controller and both are dropped, leaving
  // one. The assert stops the test before the index below could run past the end.
  ASSERT_EQ(settings.screens.size(), 1u);
  EXPECT_EQ(settings.screens[0].ScreenId, "MainMenuUI");
  EXPECT_TRUE(Logged(engine::LogType::Error,
                     "[UISettings] Some GameObjects that were added to the Screen Prefab List "
                     "didn't have ScreenControllers attached to them! Removing."));
  EXPECT_TRUE(Logged(engine::LogType::Error,
                     "[UISettings] Removed ProfileUI from AppUISettings as it has no Screen "
                     "Controller attached!"));
  // No frame is built in this test, so a window found here could only be left over from the
  // validation.
  EXPECT_TRUE(engine::FindObjectsOfType<TestWindow>(true).empty()) << "the probes are gone";
}

TEST(UISettingsTest, ReadsTheListAndRefusesMalformedOnes) {
  std::string error;
  auto settings = UISettings::FromJson(
      R"({"deactivateScreenGOs": false, "screens": [{"ScreenId": "MainMenuUI", "Prefab": "a"}]})",
      "s", &error);
  ASSERT_TRUE(settings) << error;
  EXPECT_FALSE(settings->deactivateScreenGOs);
  ASSERT_EQ(settings->screens.size(), 1u);
  EXPECT_EQ(settings->screens[0].Prefab, "a");

  // In turn: an array at the top, no screens key, a number as id, an entry without Prefab, and
  // JSON cut short.
  for (const char* bad : {"[]", "{}", R"({"screens": [{"ScreenId": 3, "Prefab": "a"}]})",
                          R"({"screens": [{"ScreenId": "A"}]})", "{"}) {
    EXPECT_FALSE(UISettings::FromJson(bad, "s", &error)) << bad;
    EXPECT_FALSE(error.empty());
  }
}

TEST(UISettingsTest, ShippedListStartsWithTheMainMenuAndNamesKnownScreens) {
  // Load takes no path, so the asset folder is pointed at the shipped data beforehand.
  engine::Application::SetStreamingAssetsPath(testsupport::AssetsPath().string());
  auto settings = UISettings::Load();
  ASSERT_TRUE(settings) << settings.error();
  ASSERT_FALSE(settings->screens.empty());
  EXPECT_EQ(settings->screens.front().ScreenId, "MainMenuUI");
  // One unknown name would cost more than its own screen, since registration stops at it and drops
  // the entries that follow.
  for (const auto& entry : settings->screens)
    EXPECT_TRUE(ParseScreenId(entry.ScreenId)) << entry.ScreenId;
}

TEST(ScreenIdTest, NamesRoundTripAndOthersAreNumbers) {
  // The ids 0 to 9 have names that parse back to the same value; NO_SCREEN has none and is written
  // as its number, -1.
  for (int v = 0; v <= 9; ++v) {
    const auto id = static_cast<ScreenId>(v);
    EXPECT_EQ(ParseScreenId(ToString(id)), id);
  }
  EXPECT_EQ(ToString(NO_SCREEN), "-1");
  EXPECT_FALSE(ParseScreenId("popupmesage")) << "case matters";
}

}  // namespace
}  // namespace uiframetest
