/*
 * Runs the popup and toast templates on a whole frame, from showing a screen with its properties
 * to pressing its buttons or letting its time run out. The cases show a screen, step a manual
 * clock past its animation, then read back texts, listener counts, parents and the current window.
 * The fixture lists a plain main window first, so the popup has a window to cover and to return
 * to. The last case leaves the fixture out and lets CreateUIRoot build the hierarchy.
 */
#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "screen_fixture.h"
#include "uiframe/frame/frame_layout.h"
#include "uiframe/messages/message_templates.h"
#include "uiframe/messages/popup_message.h"
#include "uiframe/messages/toast_message_controller.h"

namespace uiframetest {
namespace {

using S = ScreenId;

// The shipped popup and toast templates on a frame whose first window is a plain one.
class MessagesTest : public FrameTest {
 protected:
  // The templates are registered before Build, because Build creates the listed screens at once. A
  // member stays null when its screen is missing or has another controller type, which the first
  // popup and toast cases assert.
  MessagesTest() {
    RegisterMessageTemplates();
    Build(List({{"MainMenuUI", WindowTemplate("Main", {})},
                {"PopupMesage", POPUP_TEMPLATE},
                {"Toast", TOAST_TEMPLATE}}));
    popup_ = dynamic_cast<PopupMessage*>(windows_->Find(S::PopupMesage));
    toast_ = dynamic_cast<ToastMessageController*>(panels_->Find(S::Toast));
  }
  // Each call makes new properties, so a second call while the popup is open brings new actions
  // instead of changing the old object. A null function stands for a button without an action.
  void OpenPopup(std::function<void()> _onOk, std::function<void()> _onCancel = nullptr) {
    frame_->OpenWindow(S::PopupMesage, std::make_shared<PopupMessageProperties>(
                                           "Delete?", "This cannot be undone.", "Delete", "Keep",
                                           std::move(_onOk), std::move(_onCancel)));
  }
  void ShowToast(const std::string& _text) {
    frame_->ShowPanel(S::Toast, std::make_shared<ToastMessageProperties>(_text));
  }

  PopupMessage* popup_ = nullptr;
  ToastMessageController* toast_ = nullptr;
};

TEST_F(MessagesTest, PopupShowsItsTextsOverTheDarkenedCurrentWindow) {
  ASSERT_NE(popup_, nullptr);
  OpenPopup(nullptr);
  // One second outlasts the popup's opening animation.
  StepFor(1);
  EXPECT_EQ(popup_->Header->text(), "Delete?");
  EXPECT_EQ(popup_->Content->text(), "This cannot be undone.");
  EXPECT_EQ(popup_->OkText->text(), "Delete");
  EXPECT_EQ(popup_->CancelText->text(), "Keep");
  EXPECT_TRUE(popup_->IsPopup()) << "the template makes it a popup";
  EXPECT_EQ(popup_->gameObject()->parent(), popups_->gameObject());
  EXPECT_TRUE(Darkened());
  // The main window's template hides it when it loses the foreground, yet a popup leaves it
  // active.
  EXPECT_TRUE(Window(S::MainMenuUI)->gameObject()->activeSelf());
  EXPECT_EQ(frame_->CurrentWindow(), S::PopupMesage);
}

TEST_F(MessagesTest, PopupButtonsRunTheActionsOnceAndCloseIt) {
  int ok = 0, cancel = 0;
  OpenPopup([&] { ++ok; }, [&] { ++cancel; });
  StepFor(1);
  popup_->OkButton->Press();
  EXPECT_EQ(ok, 1);
  StepFor(1);
  EXPECT_EQ(frame_->CurrentWindow(), S::MainMenuUI) << "the template binds Close to the buttons";
  EXPECT_FALSE(Darkened());

  // Shown again after a close: still one handler per button.
  OpenPopup([&] { ++ok; }, [&] { ++cancel; });
  StepFor(1);
  // Both rounds count into the same variables, so cancel would read 2 here if the first round's
  // handler had survived the close.
  popup_->CancelButton->Press();
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(cancel, 1);
}

TEST_F(MessagesTest, PopupShownAgainWhileOpenDoesNotRunActionsTwice) {
  int first = 0, second = 0;
  OpenPopup([&] { ++first; });
  StepFor(1);
  // The popup is not closed in between, so this show replaces the properties of a visible window.
  OpenPopup([&] { ++second; });
  StepFor(1);
  popup_->OkButton->Press();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1) << "one tap, one action, the newest one";
}

TEST_F(MessagesTest, PopupWithoutActionsAddsNoHandlers) {
  // Read before the first show, so it counts just what the template bound. The one number is
  // compared with both buttons, so the template must bind equally many listeners to each.
  const size_t bound = popup_->OkButton->onClick.listenerCount();
  OpenPopup(nullptr);
  StepFor(1);
  EXPECT_EQ(popup_->OkButton->onClick.listenerCount(), bound);
  EXPECT_EQ(popup_->CancelButton->onClick.listenerCount(), bound);
}

TEST_F(MessagesTest, ToastHidesTwoSecondsAfterItAppeared) {
  ASSERT_NE(toast_, nullptr);
  ShowToast("Saved");
  EXPECT_EQ(toast_->messageText->text(), "Saved");
  StepFor(0.3);  // its fade-in
  ASSERT_TRUE(frame_->IsPanelOpen(S::Toast));
  // Read once the fade-in is over, so the measured time is the wait plus the fade-out. The loop
  // gives up after 5 s, so a toast that stays open fails the upper bound instead of hanging the
  // test.
  const double appeared = engine::Time::time();
  while (frame_->IsPanelOpen(S::Toast) && engine::Time::time() - appeared < 5) Step();
  // Two seconds after it appeared the hide starts; it is gone once its fade-out ends.
  const double gone = engine::Time::time() - appeared;
  EXPECT_GT(gone, 2.0);
  EXPECT_LT(gone, 2.0 + 0.3 + 0.1);
  EXPECT_EQ(toast_->gameObject()->parent(), panels_->gameObject()->FindChild("Prioritary"));
}

TEST_F(MessagesTest, ToastStartsOneHideRoutinePerAppearance) {
  ShowToast("one");
  StepFor(0.3);
  const size_t listeners = toast_->InTransitionFinished().listenerCount();
  for (int i = 0; i < 4; ++i) {
    ShowToast("again");  // visible already: appears again at once
    Step();
  }
  // One routine from the first show and four from the repeats, 1 + 4 = 5, all still waiting
  // because only a few frames have passed.
  EXPECT_EQ(engine::Engine::Current().RoutineCount(), 5u);
  EXPECT_EQ(toast_->InTransitionFinished().listenerCount(), listeners)
      << "one handler, however often shown";
  // Even counted from the last repeat, 2 s of waiting and 0.3 s of fade-out end within 2.5 s.
  StepFor(2.5);
  EXPECT_FALSE(frame_->IsPanelOpen(S::Toast));
  EXPECT_EQ(engine::Engine::Current().RoutineCount(), 0u) << "they end with the hidden toast";
}

TEST(UIRootTest, BuildsAWorkingFrameWithTheMessageScreens) {
  engine::Engine player(std::make_unique<engine::ManualClock>());
  engine::ui::CanvasSystem ui;
  engine::Debug::SetConsoleEcho(false);
  UISettings settings;
  settings.screens = {{"PopupMesage", POPUP_TEMPLATE}, {"Toast", TOAST_TEMPLATE}};
  UIFrame* frame = CreateUIRoot(settings);
  ASSERT_NE(frame->windowLayer(), nullptr);
  ASSERT_NE(frame->panelLayer(), nullptr);
  EXPECT_EQ(frame->CurrentWindow(), S::PopupMesage) << "the first listed screen opens";
  EXPECT_FALSE(frame->graphicRaycaster()->enabled()) << "while the popup animates in";
  player.StepFor(1, 1.0 / 60);
  EXPECT_TRUE(frame->graphicRaycaster()->enabled());
  EXPECT_TRUE(engine::FindGameObject("Canvas/PopupLayer/DarkenBG"));
  // The popup is still open; the toast belongs to the panel layer and needs no window closed
  // first.
  frame->ShowPanel(S::Toast, std::make_shared<ToastMessageProperties>("Hello"));
  player.StepFor(0.5, 1.0 / 60);
  EXPECT_TRUE(frame->IsPanelOpen(S::Toast));
}

}  // namespace
}  // namespace uiframetest
