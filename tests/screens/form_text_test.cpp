// The text fields of the forms on the headless canvas: a stored text longer than what can be typed
// survives an unchanged save, the count near the limit and the note on what was left out, and the
// story field that scrolls to keep its caret's line in view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mood_editor_fixture.h"
#include "platform/render/text/text_service.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"

namespace journalscreens {
namespace {

// `count` characters: Chinese, Latin and a flag (two characters), so nothing is counted in bytes.
std::string LongText(int _count) {
  const std::string pieces[] = {"心", "情", "o", "k", " ", "🇨🇳"};
  std::string out;
  int characters = 0;
  for (int i = 0; characters < _count; ++i) {
    const std::string& piece = pieces[i % 6];
    const int size = piece == "🇨🇳" ? 2 : 1;
    if (characters + size > _count) continue;
    out += piece;
    characters += size;
  }
  return "a" + out + "z";
}

std::string LabelOf(const JournalScreens& _s, const std::string& _screen,
                    const std::string& _path) {
  auto* label = _s.Get<engine::ui::Text>(_screen, _path);
  return label ? label->text() : "(no label)";
}

TEST(FormTextTest, AStoredTextLongerThanItsFieldsLimitSurvivesAnUnchangedSave) {
  const engine::DateTime today{2026, 3, 18};
  struct Case {
    const char* field;
    int limit;
  } cases[] = {{"profile name", 24}, {"positive story", 500}, {"negative story", 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const std::string stored = LongText(c.limit + 40);
    const std::string count = std::to_string(c.limit + 42) + "/" + std::to_string(c.limit);
    JournalScreens s({.render = true});
    const std::string field = c.field;
    if (field == "profile name") {
      s.AddProfile(stored, 2);
      s.AddProfile("Sam", 1);
      s.Build();
      s.OpenProfiles();
      s.Tap("ProfileUI", "List/Buttons/Edit");
      engine::GameObject* content = s.Find("ProfileUI", "List/Viewport/Content");
      s.ui.Tap(s.ui.CentreOf(content->GetChild(1)));  // the older profile stands second
      auto* name = s.Get<engine::ui::InputField>("ProfileUI", "Form/Card/Name");
      ASSERT_EQ(name->text(), stored);
      EXPECT_EQ(LabelOf(s, "ProfileUI", "Form/Card/NameCount"), count);
      s.Tap("ProfileUI", "Form/Buttons/Save");
      auto written = s.WrittenJournal();
      ASSERT_TRUE(written && written->ProfileData() && written->ProfileData()->size() == 2);
      EXPECT_EQ(written->ProfileData()->front()->ProfileName(), stored);
      continue;
    }
    const bool positive = field == "positive story";
    s.AddProfile("Sam", 1);
    s.AddRecord(today, {1}, 6, positive ? stored : "short", {22}, 3, positive ? "short" : stored);
    s.Build();
    s.OpenEditor(today);
    s.StepFor(2.6);
    const std::string half = positive ? "Form/Content/Positive/" : "Form/Content/Negative/";
    auto* story = s.Get<engine::ui::InputField>("EmotionModify", half + "Story");
    ASSERT_EQ(story->text(), stored);
    EXPECT_EQ(LabelOf(s, "EmotionModify", half + "StoryCaption/StoryCount"), count);
    s.Tap("EmotionModify", "Footer/Submit");
    auto written = s.WrittenJournal();
    ASSERT_TRUE(written && written->DailyExpressions() && written->DailyExpressions()->size() == 1);
    const auto& day = *written->DailyExpressions()->front();
    EXPECT_EQ((positive ? day.PositiveMood() : day.NegativeMood())->MoodText(), stored);
    EXPECT_EQ((positive ? day.NegativeMood() : day.PositiveMood())->MoodText(), "short");
  }
}

TEST(FormTextTest, TheCountShowsNearTheLimitAndACutPasteSaysWhatWasLeftOut) {
  for (const char* language : {"English", "Chinese"}) {
    SCOPED_TRACE(language);
    JournalScreens s({.render = true, .language = language});
    s.AddProfile("Sam", 1);
    s.Build();
    s.OpenEditor({2026, 3, 18});
    s.StepFor(0.2);
    const std::string count = "Form/Content/Positive/StoryCaption/StoryCount";
    s.Tap("EmotionModify", "Form/Content/Positive/Story");
    s.ui.Type(std::string(399, 'x'));
    EXPECT_EQ(LabelOf(s, "EmotionModify", count), "") << "well within the limit: no count";
    s.ui.Type("心");
    EXPECT_EQ(LabelOf(s, "EmotionModify", count), "400/500");
    engine::ui::Clipboard::SetText(std::string(120, 'y'));
    s.ui.Key(engine::Key::V, engine::ModCtrl);
    EXPECT_EQ(LabelOf(s, "EmotionModify", count), std::string(language) == "English"
                                                      ? "500/500 · 20 left out"
                                                      : "500/500 · 20个字未加入");
    s.ui.Key(engine::Key::Backspace);
    EXPECT_EQ(LabelOf(s, "EmotionModify", count), "499/500");
  }
}

// Input reaches the field in pieces: a held key past the limit is one character a time, and the
// window system hands a long commit over in pieces of at most 31 bytes. The note counts them all.
TEST(FormTextTest, TheLeftOutNoteCountsEveryCharacterDroppedSinceTheTextLastChanged) {
  struct Case {
    const char* name;
    std::vector<int> pieces;  // characters per piece: 68 in all, 10 of which fit
  } cases[] = {{"a held key", std::vector<int>(68, 1)}, {"a commit in pieces", {31, 31, 6}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JournalScreens s({.render = true});
    s.AddProfile("Sam", 1);
    s.Build();
    s.OpenEditor({2026, 3, 18});
    s.StepFor(0.2);
    const std::string count = "Form/Content/Positive/StoryCaption/StoryCount";
    s.Tap("EmotionModify", "Form/Content/Positive/Story");
    s.ui.Type(std::string(490, 'x'));
    for (int piece : c.pieces) s.ui.Type(std::string(static_cast<size_t>(piece), 'y'));
    EXPECT_EQ(LabelOf(s, "EmotionModify", count), "500/500 · 58 left out");
    // A change starts the count again.
    s.ui.Key(engine::Key::Backspace);
    EXPECT_EQ(LabelOf(s, "EmotionModify", count), "499/500");
    s.ui.Type("ab");
    EXPECT_EQ(LabelOf(s, "EmotionModify", count), "500/500 · 1 left out");
  }
}

TEST(FormTextTest, TheStoryFieldKeepsTheCaretOnItsLineAfterFiveLines) {
  JournalScreens s({.render = true});
  s.AddProfile("Sam", 1);
  s.Build();
  s.OpenEditor({2026, 3, 18});
  s.StepFor(0.2);
  s.Tap("EmotionModify", "Form/Content/Positive/Story");
  auto* story = s.Get<engine::ui::InputField>("EmotionModify", "Form/Content/Positive/Story");
  ASSERT_TRUE(story->isFocused());
  s.ui.Type("one\ntwo\nthree\nfour\nfive and the last line of the day");
  s.Step();

  const engine::Rect area = story->TextArea();
  auto layout = story->textComponent()->CurrentLayout();
  ASSERT_TRUE(layout);
  ASSERT_EQ(layout->lines.size(), 5u);
  ASSERT_GT(layout->size.h, area.height) << "five lines are taller than the field";
  // The caret stands on the fifth line, and that line is what the field shows at its bottom.
  auto onScreen = [&](const engine::Rect& _r) {
    return _r.y >= area.y - 0.5f && _r.yMax() <= area.yMax() + 0.5f;
  };
  engine::Rect caret = story->CaretRect();
  EXPECT_TRUE(onScreen(caret)) << caret.y << " outside " << area.y << "–" << area.yMax();
  EXPECT_FLOAT_EQ(caret.y, area.y + layout->lines[4].top - story->scrollOffset().y);
  // The fifth line's ink is drawn beside the caret.
  const engine::render::Image shot =
      s.ui.Capture({int(area.x), int(caret.y), int(area.width), int(caret.height)});
  int ink = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) ink += shot.At(x, y, 0) < 100;
  EXPECT_GT(ink, 100);

  // Up goes to the fourth line, near the same x, and on to the first, which scrolls back.
  s.ui.Key(engine::Key::Up);
  EXPECT_EQ(story->caretPosition(), 18) << "the end of \"four\"";
  for (int i = 0; i < 3; ++i) s.ui.Key(engine::Key::Up);
  caret = story->CaretRect();
  EXPECT_TRUE(onScreen(caret));
  EXPECT_FLOAT_EQ(story->scrollOffset().y, 0);
  EXPECT_EQ(story->caretPosition(), 3);
  s.ui.Key(engine::Key::Down);
  EXPECT_EQ(story->caretPosition(), 7) << "the end of \"two\"";

  // The wheel over the field scrolls its text; the next key brings the caret back into view.
  s.ui.Wheel(s.ui.CentreOf(story->gameObject()), -3);
  EXPECT_GT(story->scrollOffset().y, 0);
  EXPECT_FALSE(onScreen(story->CaretRect()));
  s.ui.Key(engine::Key::Right);
  EXPECT_TRUE(onScreen(story->CaretRect()));
}

}  // namespace
}  // namespace journalscreens
