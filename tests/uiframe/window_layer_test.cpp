/*
 * Drives the window layer through the frame and checks which window is current, what history and
 * queue hold, which objects are active and when input is blocked. Every case begins with BuildApp,
 * which leaves the main menu current because it is listed first. One table runs short flows of
 * open, close and hide-all steps; another sets a caller's properties against the template's. The
 * remaining cases cover log messages, darkening, animation timing, refused properties and
 * destruction. Without fades the state can be read right after a call, while cases with fades step
 * the clock past the start-up transition first.
 */
#include <gtest/gtest.h>

#include "screen_fixture.h"
#include "uiframe/transitions/simple_fade_transition.h"

namespace uiframetest {
namespace {

using S = ScreenId;

// Main (A), Calendar (B) and Settings (C, stays visible behind others) are ordinary windows;
// EmotionView and StatisticsUI wait in the queue; PopupMesage and ProfileUI are popups.
class WindowLayerTest : public FrameTest {
 protected:
  // The calendar takes _calendarFade only when it is above zero, otherwise the common value.
  // BuildApp(0.25, 0.5) gives the calendar 0.5 s and the other windows 0.25 s; BuildApp(0.25)
  // gives them all 0.25 s.
  void BuildApp(double _fade = 0, double _calendarFade = 0) {
    Build(List({
        {"MainMenuUI", WindowTemplate("Main", {.fade = _fade})},
        {"CalenderUI",
         WindowTemplate("Calendar", {.fade = _calendarFade > 0 ? _calendarFade : _fade})},
        {"SettingsUI", WindowTemplate("Settings", {.hideOnForegroundLost = false, .fade = _fade})},
        {"EmotionView",
         WindowTemplate("Queued", {.priority = WindowPriority::Enqueue, .fade = _fade})},
        {"StatisticsUI",
         WindowTemplate("Queued2", {.priority = WindowPriority::Enqueue, .fade = _fade})},
        {"PopupMesage",
         WindowTemplate("Popup", {.popup = true, .hideOnForegroundLost = false, .fade = _fade})},
        {"ProfileUI",
         WindowTemplate("Popup2", {.popup = true, .hideOnForegroundLost = false, .fade = _fade})},
    }));
  }
  // Active is not the same as current: a window behind a popup, or one that keeps its place, is
  // active as well. The id must be one that BuildApp lists, because the pointer is not checked.
  bool Active(S _id) const { return Window(_id)->gameObject()->activeSelf(); }
};

// One step of a flow: open, close, or hide all windows.
struct FlowStep {
  enum Op { Open, Close, HideAll } op;
  // Has a default because HideAll does not read it.
  S id = S::MainMenuUI;
};
FlowStep Open(S _id) {
  return {FlowStep::Open, _id};
}
FlowStep Close(S _id) {
  return {FlowStep::Close, _id};
}
FlowStep HideAllWindows() {
  return {FlowStep::HideAll};
}

// A flow and the state it must end in. The name becomes part of the test's name, so it has to be
// unique in the table and use only characters gtest accepts there. An expected current window of
// NO_SCREEN means that none is open.
struct FlowCase {
  const char* name;
  std::vector<FlowStep> steps;
  S current;
  std::vector<S> history;  // newest first
  std::vector<S> queue;
  // Compared element by element with a list gathered in a fixed id order, so entries must follow
  // that order and not the order of opening. Settings opened before the calendar is still written
  // {CalenderUI, SettingsUI}.
  std::vector<S> shown;  // the windows whose objects are active at the end
};

class WindowFlowTest : public WindowLayerTest, public ::testing::WithParamInterface<FlowCase> {};

// Steps run one per frame from the state after start-up, and only the end state is compared. A
// step the layer refuses, such as closing the window behind a popup, does not stop the flow; it
// just has to leave the state as it was.
TEST_P(WindowFlowTest, EndsInTheExpectedState) {
  const FlowCase& c = GetParam();
  BuildApp();
  for (const FlowStep& step : c.steps) {
    switch (step.op) {
      case FlowStep::Open:
        frame_->OpenWindow(step.id);
        break;
      case FlowStep::Close:
        frame_->CloseWindow(step.id);
        break;
      case FlowStep::HideAll:
        // Empties the history and leaves no window current, but keeps the queue, as the HideAll
        // flows in the table expect.
        frame_->CloseAllWindows(false);
        break;
    }
    Step();
  }
  EXPECT_EQ(frame_->CurrentWindow(), c.current);
  EXPECT_EQ(History(), c.history);
  EXPECT_EQ(Queue(), c.queue);
  std::vector<S> shown;
  for (S id : {S::MainMenuUI, S::CalenderUI, S::SettingsUI, S::EmotionView, S::StatisticsUI,
               S::PopupMesage, S::ProfileUI})
    if (Active(id)) shown.push_back(id);
  EXPECT_EQ(shown, c.shown);
}

// In QueueComesBeforeHistory, EmotionView is queued because the main menu is current, and the
// calendar then opens over the main menu. Closing the calendar looks in the queue first, so
// EmotionView is shown on top of the main menu and the queue is empty. In
// QueuedWindowsAppearOnlyAfterAClose, hiding all windows does not start the queue, so StatisticsUI
// lines up behind EmotionView although nothing is current. Closing the calendar then takes out one
// entry, EmotionView, and leaves StatisticsUI waiting.
INSTANTIATE_TEST_SUITE_P(
    Flows, WindowFlowTest,
    ::testing::Values(FlowCase{"StartShowsTheFirstListedWindow",
                               {},
                               S::MainMenuUI,
                               {S::MainMenuUI},
                               {},
                               {S::MainMenuUI}},
                      FlowCase{"OpeningHidesTheCurrentAndClosingBringsItBack",
                               {Open(S::CalenderUI), Close(S::CalenderUI)},
                               S::MainMenuUI,
                               {S::MainMenuUI},
                               {},
                               {S::MainMenuUI}},
                      FlowCase{"OpenedWindowIsOnTopOfTheHistory",
                               {Open(S::CalenderUI)},
                               S::CalenderUI,
                               {S::CalenderUI, S::MainMenuUI},
                               {},
                               {S::CalenderUI}},
                      FlowCase{"WindowThatKeepsItsPlaceStaysVisibleBehind",
                               {Open(S::SettingsUI), Open(S::CalenderUI)},
                               S::CalenderUI,
                               {S::CalenderUI, S::SettingsUI, S::MainMenuUI},
                               {},
                               {S::CalenderUI, S::SettingsUI}},
                      FlowCase{"EnqueuedWindowWaitsWhileAnotherIsCurrent",
                               {Open(S::EmotionView)},
                               S::MainMenuUI,
                               {S::MainMenuUI},
                               {S::EmotionView},
                               {S::MainMenuUI}},
                      FlowCase{"QueueComesBeforeHistory",
                               {Open(S::EmotionView), Open(S::CalenderUI), Close(S::CalenderUI)},
                               S::EmotionView,
                               {S::EmotionView, S::MainMenuUI},
                               {},
                               {S::EmotionView}},
                      FlowCase{"EnqueuedWindowShowsAtOnceWhenNothingIsCurrent",
                               {HideAllWindows(), Open(S::EmotionView)},
                               S::EmotionView,
                               {S::EmotionView},
                               {},
                               {S::EmotionView}},
                      FlowCase{"HideAllKeepsTheQueueAndLaterEnqueuesWaitBehindIt",
                               {Open(S::EmotionView), HideAllWindows(), Open(S::StatisticsUI)},
                               NO_SCREEN,
                               {},
                               {S::EmotionView, S::StatisticsUI},
                               {}},
                      FlowCase{"QueuedWindowsAppearOnlyAfterAClose",
                               {Open(S::EmotionView), HideAllWindows(), Open(S::StatisticsUI),
                                Open(S::CalenderUI), Close(S::CalenderUI)},
                               S::EmotionView,
                               {S::EmotionView},
                               {S::StatisticsUI},
                               {S::EmotionView}},
                      FlowCase{"PopupLeavesAHidingWindowVisible",
                               {Open(S::PopupMesage)},
                               S::PopupMesage,
                               {S::PopupMesage, S::MainMenuUI},
                               {},
                               {S::MainMenuUI, S::PopupMesage}},
                      FlowCase{"WindowBehindAPopupCannotBeClosedFirst",
                               {Open(S::PopupMesage), Close(S::MainMenuUI)},
                               S::PopupMesage,
                               {S::PopupMesage, S::MainMenuUI},
                               {},
                               {S::MainMenuUI, S::PopupMesage}},
                      FlowCase{"OpeningTheCurrentWindowAgainAddsASecondEntry",
                               {Open(S::MainMenuUI)},
                               S::MainMenuUI,
                               {S::MainMenuUI, S::MainMenuUI},
                               {},
                               {S::MainMenuUI}},
                      FlowCase{"ClosingTheLastWindowLeavesNoneCurrent",
                               {Close(S::MainMenuUI)},
                               NO_SCREEN,
                               {},
                               {},
                               {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowLayerTest, ReportsDuplicateOpenAndRefusedClose) {
  BuildApp();
  // The main menu is current already, so this is a duplicate: it is carried out, with a warning.
  // The refused closes further down are errors and change nothing.
  frame_->OpenWindow(S::MainMenuUI);
  EXPECT_TRUE(Logged(
      engine::LogType::Warning,
      "[WindowUILayer] The requested WindowId (MainMenuUI) is already open! This will add a "
      "duplicate to the history and might cause inconsistent behaviour. It is recommended that if "
      "you need to open the samescreen multiple times (eg: when implementing a warning message "
      "pop-up), it closes itself upon the player inputthat triggers the continuation of the "
      "flow."));
  // One from the start-up show and one from the repeat, 1 + 1 = 2: a window that is already
  // visible still gets its properties set.
  EXPECT_EQ(Window(S::MainMenuUI)->propertiesSet, 2) << "shown again while active";

  frame_->CloseWindow(S::CalenderUI);
  EXPECT_TRUE(Logged(engine::LogType::Error,
                     "[WindowUILayer] Hide requested on WindowId CalenderUI but that's not the "
                     "currently open one (MainMenuUI)! Ignoring request."));
  // With no current window left, the next refused close has to name null instead of a window id.
  frame_->CloseAllWindows(false);
  frame_->CloseWindow(S::MainMenuUI);
  EXPECT_TRUE(Logged(engine::LogType::Error,
                     "[WindowUILayer] Hide requested on WindowId MainMenuUI but that's not the "
                     "currently open one (current is null)! Ignoring request."));
  // BuildApp does not list GameplayUI. Opening with and without properties gives two different
  // messages, so both forms are tried.
  frame_->OpenWindow(S::GameplayUI);
  EXPECT_TRUE(Logged(engine::LogType::Error,
                     "[AUILayerController] Screen ID GameplayUI not registered to this layer!"));
  frame_->OpenWindow(S::GameplayUI, std::make_shared<WindowProperties>());
  EXPECT_TRUE(
      Logged(engine::LogType::Error, "[AUILayerController] Screen ID GameplayUI not registered!"));
  frame_->CloseWindow(S::GameplayUI);
  EXPECT_TRUE(Logged(engine::LogType::Error,
                     "[AUILayerController] Could not hide Screen ID GameplayUI as it is not "
                     "registered to this layer!"));
}

TEST_F(WindowLayerTest, WindowClosesItselfThroughItsCloseRequest) {
  BuildApp();
  frame_->OpenWindow(S::CalenderUI);
  Window(S::CalenderUI)->UI_Close();
  EXPECT_EQ(frame_->CurrentWindow(), S::MainMenuUI);
  Window(S::CalenderUI)->UI_Close();  // no longer current: refused
  EXPECT_EQ(frame_->CurrentWindow(), S::MainMenuUI);
  // The one error belongs to the second request; the first close logs none. A window's own request
  // is thus checked like a call to CloseWindow.
  EXPECT_EQ(CountLogs(engine::LogType::Error), 1);
}

TEST_F(WindowLayerTest, DarkeningFollowsTheOpenPopups) {
  BuildApp();
  EXPECT_FALSE(Darkened());
  frame_->OpenWindow(S::PopupMesage);
  frame_->OpenWindow(S::ProfileUI);
  EXPECT_TRUE(Darkened());
  // The darkening sits just behind the newest popup.
  EXPECT_EQ(popups_->gameObject()->children().back(), Window(S::ProfileUI)->gameObject());
  // The layer holds three objects here: the older popup at 0, the darkening at 1 and the newest
  // popup at 2. The older popup is therefore darkened along with the windows.
  EXPECT_EQ(darken_->GetSiblingIndex() + 1, Window(S::ProfileUI)->gameObject()->GetSiblingIndex());

  frame_->CloseWindow(S::ProfileUI);
  EXPECT_TRUE(Darkened()) << "the older popup is still open";
  frame_->CloseWindow(S::PopupMesage);
  EXPECT_FALSE(Darkened());
  EXPECT_EQ(frame_->CurrentWindow(), S::MainMenuUI);

  frame_->OpenWindow(S::PopupMesage);
  // The popup is not closed on its own here, so hiding all windows has to clear the darkening too.
  frame_->CloseAllWindows(false);
  EXPECT_FALSE(Darkened()) << "hiding everything clears the darkening";
}

TEST_F(WindowLayerTest, PopupsAreParentedToThePopupLayer) {
  BuildApp();
  // Neither window has been opened yet: the parent is settled when the screens are created, from
  // the template's isPopup.
  EXPECT_EQ(Window(S::PopupMesage)->gameObject()->parent(), popups_->gameObject());
  EXPECT_EQ(Window(S::CalenderUI)->gameObject()->parent(), windows_->gameObject());
}

TEST_F(WindowLayerTest, InputIsBlockedExactlyWhileAnyWindowTransitionRuns) {
  // The calendar fades slower than the main menu, so their transitions end in different frames.
  BuildApp(0.25, 0.5);
  // Asks the fade components themselves, so the raycaster's state is compared with something that
  // does not depend on it.
  auto anyFading = [&] {
    for (auto* fade : canvas_->GetComponentsInChildren<SimpleFadeTransition>(true))
      if (fade->isFading()) return true;
    return false;
  };
  // Steps first and compares afterwards, so both sides are read after the same frame. It returns
  // the number of blocked frames, which lets the callers check that the block really lasted and
  // not just that the two sides agreed.
  auto watch = [&](double _seconds) {
    int blockedFrames = 0;
    for (double t = 0; t < _seconds; t += 1.0 / 60) {
      Step();
      EXPECT_EQ(InputOn(), !anyFading()) << "at " << t << " s";
      if (!InputOn()) ++blockedFrames;
    }
    return blockedFrames;
  };
  // The main menu fades in for 0.25 s, so half a second is enough for input to come back.
  watch(0.5);  // the start-up window
  ASSERT_TRUE(InputOn());

  frame_->OpenWindow(S::CalenderUI);
  EXPECT_FALSE(InputOn()) << "blocked as soon as the show starts";
  // At 60 frames a second the calendar's 0.5 s fade-in takes about 30 frames and the main menu's
  // 0.25 s fade-out about 15. More than 25 blocked frames means input waited for the slower one
  // and did not return when the first ended.
  EXPECT_GT(watch(0.75), 25);
  EXPECT_TRUE(InputOn());

  // Closing runs the hide, then the previous window's show: blocked through both.
  frame_->CloseWindow(S::CalenderUI);
  EXPECT_FALSE(InputOn());
  // The calendar's fade-out takes about 30 frames and the main menu's fade-in about 15, together
  // about 45. Run side by side they would block only about 30, so more than 40 shows that one
  // follows the other.
  EXPECT_GT(watch(1.0), 40);
  EXPECT_TRUE(InputOn());
  EXPECT_EQ(frame_->CurrentWindow(), S::MainMenuUI);
  EXPECT_TRUE(Window(S::MainMenuUI)->IsVisible());
  EXPECT_FALSE(Window(S::CalenderUI)->IsVisible());
}

TEST_F(WindowLayerTest, WrongPropertiesTypeIsRefusedWithoutSideEffects) {
  BuildApp(0.25);
  // Waits out the start-up fade, so that the input check below speaks for the refused show alone.
  StepFor(0.5);
  // WindowProperties is the base class of NoteProperties: right for a window in general, but not
  // for one that takes NoteProperties.
  frame_->OpenWindow(S::CalenderUI, std::make_shared<WindowProperties>());
  EXPECT_TRUE(Logged(engine::LogType::Error,
                     "Properties passed have wrong type! (Lumo.UI.WindowProperties instead of "
                     "uiframetest.NoteProperties)"));
  // Current window, history and active objects are all as before, so the type has to be checked
  // before the layer changes anything.
  EXPECT_EQ(frame_->CurrentWindow(), S::MainMenuUI);
  EXPECT_EQ(History(), std::vector<S>{S::MainMenuUI});
  EXPECT_TRUE(Active(S::MainMenuUI));
  EXPECT_FALSE(Active(S::CalenderUI));
  EXPECT_TRUE(InputOn()) << "a refused show must not leave input blocked";

  // Properties of another kind than a window's are ignored: the window shows with its own.
  frame_->windowLayer()->ShowScreenById(S::CalenderUI, std::make_shared<PanelProperties>());
  EXPECT_EQ(frame_->CurrentWindow(), S::CalenderUI);
  // The note that WindowTemplate writes, so the window kept its starting properties.
  EXPECT_EQ(Window(S::CalenderUI)->LastNote(), "template");
}

// One open with a caller's properties. The window's template matters as much as the flag:
// CalenderUI is set to come to the foreground and EmotionView to be queued, so each can agree or
// disagree with callerPriority.
struct SuppressCase {
  const char* name;
  bool suppress;
  WindowPriority callerPriority;
  S open;
  bool queued;
};

class SuppressTest : public WindowLayerTest, public ::testing::WithParamInterface<SuppressCase> {};

TEST_P(SuppressTest, TemplateSettingsWinUnlessSuppressed) {
  const SuppressCase& c = GetParam();
  BuildApp();
  auto props = std::make_shared<NoteProperties>();
  props->note = "caller";
  // These two settings are the opposite of what both templates hold, so each check below can tell
  // whose value won.
  props->isPopup = true;
  props->hideOnForegroundLost = false;
  props->windowQueuePriority = c.callerPriority;
  props->suppressPrefabProperties = c.suppress;
  frame_->OpenWindow(c.open, props);
  EXPECT_EQ(!Queue().empty(), c.queued);
  // A queued window has not been shown yet, so there are no applied properties to look at.
  if (c.queued) return;
  TestWindow* window = Window(c.open);
  EXPECT_EQ(window->LastNote(), "caller") << "the caller's own data always stays";
  // The caller says popup and the template does not, so the result equals the suppress flag. For
  // hideOnForegroundLost the template says true and the caller false, so the next check is
  // inverted.
  EXPECT_EQ(window->IsPopup(), c.suppress);
  EXPECT_EQ(window->HideOnForegroundLost(), !c.suppress);
  // Without suppression only CalenderUI gets this far, and its template holds ForceForeground.
  EXPECT_EQ(window->GetWindowPriority(),
            c.suppress ? c.callerPriority : WindowPriority::ForceForeground);
  // Whether the current window gives way is asked of the properties held before this show.
  EXPECT_FALSE(Active(S::MainMenuUI));
}

// SuppressedForegroundSkipsTheQueue and TemplateEnqueueWaits open the same window with the same
// caller priority. With suppression the caller's ForceForeground replaces the template's Enqueue
// and EmotionView opens at once; without it the template's Enqueue stands and the window waits.
INSTANTIATE_TEST_SUITE_P(
    Cases, SuppressTest,
    ::testing::Values(
        SuppressCase{"CallerSettingsIgnored", false, WindowPriority::Enqueue, S::CalenderUI, false},
        SuppressCase{"CallerSettingsApplied", true, WindowPriority::ForceForeground, S::CalenderUI,
                     false},
        SuppressCase{"SuppressedEnqueueWaits", true, WindowPriority::Enqueue, S::CalenderUI, true},
        SuppressCase{"SuppressedForegroundSkipsTheQueue", true, WindowPriority::ForceForeground,
                     S::EmotionView, false},
        SuppressCase{"TemplateEnqueueWaits", false, WindowPriority::ForceForeground, S::EmotionView,
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowLayerTest, DestroyedWindowLeavesHistoryAndReleasesInput) {
  BuildApp(0.25);
  StepFor(0.5);
  frame_->OpenWindow(S::CalenderUI);
  ASSERT_FALSE(InputOn());
  // Destroyed in the middle of its fade-in, while input is blocked for that transition. The block
  // must still be lifted although the fade cannot run to its end.
  engine::GameObject::Destroy(Window(S::CalenderUI)->gameObject());
  Step();
  EXPECT_FALSE(frame_->IsScreenRegistered(S::CalenderUI));
  EXPECT_EQ(History(), std::vector<S>{S::MainMenuUI});
  // The main menu stays in the history but is not made current again: losing a window this way
  // does not work like closing it.
  EXPECT_EQ(frame_->CurrentWindow(), NO_SCREEN);
  EXPECT_TRUE(InputOn());
}

}  // namespace
}  // namespace uiframetest
