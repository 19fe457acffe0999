// The "Report a problem" form on the headless canvas: texts, Send, and a failure kept in the form.
#include <gtest/gtest.h>

#include "platform/ui/input_field.h"
#include "report_fixture.h"

namespace {

using Lumo::UI::ScreenId;
using reportscreen::ReportScreen;

TEST(ReportForm, SendNeedsAQuestion) {
  ReportScreen s;
  s.Open();
  EXPECT_EQ(s.Current(), ScreenId::ReportUI);
  EXPECT_EQ(s.TextOf("Header/Title"), "Report a problem");
  EXPECT_FALSE(s.SendEnabled());
  // Typing only spaces tells a check for real text apart from a plain check for length, which
  // would enable Send here.
  s.TypeQuestion("   ");
  EXPECT_FALSE(s.SendEnabled()) << "blanks are no question";
  s.TypeQuestion("The calendar skips a day");
  EXPECT_TRUE(s.SendEnabled());
  EXPECT_FALSE(s.Shown("Body/Sending"));
  EXPECT_FALSE(s.Shown("Body/Error"));
}

TEST(ReportForm, WithoutMailSettingsTheFormSaysWhereToPutThemAndKeepsTheQuestion) {
  // Each language gets a new ReportScreen, so neither the kept question nor an open error carries
  // over from the first round to the second.
  for (const char* language : {"English", "Chinese"}) {
    ReportScreen s(language);
    s.Open();
    s.TypeQuestion("It crashed");
    s.Tap("Body/Send");
    s.StepFor(0.3);
    EXPECT_EQ(s.Current(), ScreenId::ReportUI) << language;
    ASSERT_TRUE(s.Shown("Body/Error")) << language;
    const bool chinese = std::string(language) == "Chinese";
    EXPECT_EQ(s.TextOf("Body/Error/Message"),
              chinese ? "这台电脑还没有设置发送报告：缺少邮件设置。"
                      : "Sending reports is not set up on this computer: the mail settings are "
                        "missing.");
    // The path is built from the fixture's own config folder, so the detail has to name the folder
    // in use and not a fixed one.
    EXPECT_NE(s.TextOf("Body/Error/Detail").find((s.folders.config() / "config.json").string()),
              std::string::npos)
        << s.TextOf("Body/Error/Detail");
    EXPECT_EQ(s.Find("Body/Card/Question")->GetComponent<engine::ui::InputField>()->text(),
              "It crashed");
    EXPECT_TRUE(s.SendEnabled()) << "ready to try again";
    EXPECT_EQ(s.ToastText(), "") << "a failure is shown in the form, not as a toast";
    // Back and in again: the form starts clean but the question is still there.
    s.Tap("Header/BackButton");
    s.StepFor(0.5);
    EXPECT_EQ(s.Current(), ScreenId::MainMenuUI);
    s.Open();
    EXPECT_FALSE(s.Shown("Body/Error"));
    EXPECT_EQ(s.Find("Body/Card/Question")->GetComponent<engine::ui::InputField>()->text(),
              "It crashed");
  }
}

TEST(ReportForm, TheLayoutKeepsTheColumnInOrderWithoutOverlaps) {
  ReportScreen s;
  s.Open();
  s.TypeQuestion("x");
  // No mail settings are given, so Send fails and brings up the error box. That puts all three
  // parts in the column at once, its fullest state.
  s.Tap("Body/Send");
  s.StepFor(0.3);
  float bottom = 0;
  for (const char* part : {"Body/Card", "Body/Error", "Body/Send"}) {
    const engine::Rect area = s.Find(part)->rect().WorldRect();
    EXPECT_GT(area.height, 0) << part;
    EXPECT_GE(area.y, bottom) << part << " starts below what comes before it";
    // World y grows downwards here, so y plus height is the lower edge, and the next part must
    // start at or below it. With made-up numbers, a card at y 200 and 600 high sets bottom to 800,
    // and an error box at 790 would fail.
    bottom = area.y + area.height;
    // The lowest edge allowed is 1872, which keeps 48 units free at the foot of a canvas 1920
    // high.
    EXPECT_LE(bottom, 1920 - 48) << part << " ends on the canvas";
  }
}

}  // namespace
