/*
 * Types, composes and presses keys into a single-line field and checks its value, caret, selection
 * and the events it sends. The fixture builds the field and taps it, so each test starts with an
 * empty, focused field; input goes to whichever field has the focus. Listeners collect the
 * reported values in vectors that the tests compare. Limits and caret positions count code points,
 * while caret steps and deletions take whole visible characters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "support/ui_harness.h"

namespace engine::ui {
namespace {

using testsupport::UiHarness;

// Builds the field as an object with a Text child for the value and a second child as placeholder,
// without rendering. The tests never hand the Text to the field, yet read it back through
// textComponent().
class TextInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* o = GameObject::Create("Name", ui_.canvas());
    o->rect().Place({0, 0}, {0, 0}, {100, 100}, {800, 120});
    o->AddComponent<Image>();
    GameObject* text = GameObject::Create("Text", o);
    text->rect().Stretch(24, 0, 24, 0);
    text->AddComponent<Text>();
    placeholder_ = GameObject::Create("Placeholder", o);
    placeholder_->AddComponent<Text>()->SetText("Enter a name");
    field_ = o->AddComponent<InputField>();
    field_->SetPlaceholder(placeholder_);
    changing_ = field_->onValueChanged.AddListener(
        [this](const std::string& _s) { changes_.push_back(_s); });
    ending_ = field_->onEndEdit.AddListener([this](const std::string& _s) { ends_.push_back(_s); });
    // The tap gives the focus that typing needs. The assertion stops a test at once if that fails,
    // as its later checks would say little.
    ui_.Tap("Canvas/Name");
    ASSERT_TRUE(field_->isFocused());
  }

  // Declared before the UI: editing ends (and reports) when the UI is torn down.
  std::vector<std::string> changes_, ends_;
  Connection changing_, ending_;
  UiHarness ui_{{.render = false}};
  InputField* field_ = nullptr;
  GameObject* placeholder_ = nullptr;
};

TEST_F(TextInputTest, TheLimitCountsCharactersNotBytes) {
  field_->SetCharacterLimit(5);
  ui_.Type("小明");  // 2 characters, 6 bytes
  ui_.Type("Li");
  // Four of five places are taken, so the first character goes in and the second is dropped; the
  // input is not refused as a whole.
  ui_.Type("王小");  // only one more fits
  EXPECT_EQ(field_->text(), "小明Li王");
  ui_.Type("x");
  EXPECT_EQ(field_->text(), "小明Li王");
  EXPECT_EQ(changes_.back(), "小明Li王");
  EXPECT_EQ(field_->textComponent()->text(), "小明Li王");

  // Backspace takes a whole character, never half of one.
  ui_.Key(Key::Backspace);
  EXPECT_EQ(field_->text(), "小明Li");
  ui_.Key(Key::Home);
  // Home puts the caret at 0 and Delete takes the character after it, here one of three bytes.
  ui_.Key(Key::Delete);
  EXPECT_EQ(field_->text(), "明Li");

  // A text set from code (a stored name) is kept whole, also under a smaller limit; typing past
  // the limit is held back.
  field_->SetText("一二三四五六七");
  EXPECT_EQ(field_->text(), "一二三四五六七");
  field_->SetCharacterLimit(2);
  EXPECT_EQ(field_->text(), "一二三四五六七");
  // Seven characters under a limit of 2: the new one is refused and the seven are not cut.
  // Deleting still works, although six are over the limit too.
  ui_.Type("八");
  EXPECT_EQ(field_->text(), "一二三四五六七");
  ui_.Key(Key::End);
  ui_.Key(Key::Backspace);
  EXPECT_EQ(field_->text(), "一二三四五六");
}

TEST_F(TextInputTest, APastePastTheLimitSaysHowMuchWasLeftOut) {
  std::vector<int> leftOut;
  const Connection counting =
      field_->onCharactersLeftOut.AddListener([&](int _n) { leftOut.push_back(_n); });
  field_->SetCharacterLimit(6);
  // Without the break there are eight letters for six places, so the report says 2; it would be 3
  // if the break counted.
  ui_.Type("ab\ncdefgh");  // line breaks never enter a single line and do not count
  EXPECT_EQ(field_->text(), "abcdef");
  EXPECT_EQ(leftOut, std::vector<int>{2});
  ui_.Type("x");
  EXPECT_EQ(leftOut, (std::vector<int>{2, 1}));
  // A flag is two characters: one that does not fit whole is left out whole.
  field_->SetText("abcde");
  field_->SetCaretPosition(5);
  // One place of six is free and the flag needs two. Taking half of it would leave a broken
  // character, so both are reported as left out.
  ui_.Type("🇨🇳");
  EXPECT_EQ(field_->text(), "abcde");
  EXPECT_EQ(leftOut.back(), 2);
  field_->SetText("");
  ui_.Type("abc");
  // The three reports are 2, 1 and 2; typing "abc" into the emptied field added none.
  EXPECT_EQ(leftOut.size(), 3u) << "what fits says nothing";
}

TEST_F(TextInputTest, FlagsAndFamiliesAreEditedWhole) {
  const std::string flag = "🇨🇳", family = "👨‍👩‍👧";
  // In code points: a ends at 1, the flag at 3, the family at 8 and b at 9. The Left keys
  // therefore go from 9 to 8, to 3 and to 1.
  ui_.Type("a" + flag + family + "b");
  ui_.Key(Key::Left);
  ui_.Key(Key::Left);
  EXPECT_EQ(field_->caretPosition(), 3) << "one step over the family's five code points";
  ui_.Key(Key::Left);
  EXPECT_EQ(field_->caretPosition(), 1);
  ui_.Key(Key::Right, ModShift);
  EXPECT_EQ(field_->SelectedText(), flag);
  ui_.Key(Key::End);
  // End drops the selection and goes behind the b, so the first Backspace takes the b and the
  // second the whole family.
  ui_.Key(Key::Backspace);
  ui_.Key(Key::Backspace);
  EXPECT_EQ(field_->text(), "a" + flag);
  ui_.Key(Key::Home);
  ui_.Key(Key::Right);
  ui_.Key(Key::Delete);
  EXPECT_EQ(field_->text(), "a");
}

TEST_F(TextInputTest, SelectionClipboardAndCaretMoveByCharacters) {
  ui_.Type("héllo wörld");
  ui_.Key(Key::Home);
  // Five steps cover five letters although é takes more than one byte.
  for (int i = 0; i < 5; ++i) ui_.Key(Key::Right, ModShift);
  EXPECT_EQ(field_->SelectedText(), "héllo");
  ui_.Key(Key::X, ModCtrl);
  EXPECT_EQ(field_->text(), " wörld");
  ui_.Key(Key::End);
  // The cut text comes back from the clipboard at the caret, which End has moved behind the rest.
  ui_.Key(Key::V, ModCtrl);
  EXPECT_EQ(field_->text(), " wörldhéllo");
  ui_.Key(Key::A, ModCtrl);
  ui_.Type("ok");
  EXPECT_EQ(field_->text(), "ok") << "typing replaces the selection";
}

TEST_F(TextInputTest, CompositionShowsUntilCommittedAndEditingEndsOnEnter) {
  field_->SetCharacterLimit(3);
  ui_.Type("a");
  ui_.Compose("ni");
  EXPECT_EQ(field_->text(), "a") << "text being composed is not part of the value";
  // The label shows the value with the composed text at the caret, "a" and "ni", and this alone
  // hides the placeholder.
  EXPECT_EQ(field_->textComponent()->text(), "ani");
  EXPECT_FALSE(placeholder_->activeSelf());
  // Typing stands for the input method's commit: it replaces the composed "ni" instead of
  // following it.
  ui_.Type("你");
  EXPECT_EQ(field_->text(), "a你");
  EXPECT_EQ(field_->compositionText(), "");

  ui_.Key(Key::Enter);
  EXPECT_FALSE(field_->isFocused());
  // One report with the final value; ending by Enter does not repeat it.
  EXPECT_EQ(ends_, std::vector<std::string>{"a你"});
  ui_.Type("z");
  EXPECT_EQ(field_->text(), "a你") << "nothing is typed into a field without focus";

  field_->SetText("");
  EXPECT_TRUE(placeholder_->activeSelf());
}

TEST_F(TextInputTest, EscapeEndsEditingAndGoesOnOnlyFromAnUntouchedField) {
  int escapes = 0;
  const Connection escaping = ui_.ui().escapePressed.AddListener([&] { ++escapes; });
  ui_.Key(Key::Escape);
  EXPECT_FALSE(field_->isFocused());
  EXPECT_EQ(escapes, 1) << "nothing typed: the window may go back at once";
  ui_.Tap("Canvas/Name");
  // Typing is what makes the difference: this Escape is used up by the field and does not reach
  // escapePressed. The typed text stays and is not taken back.
  ui_.Type("half a thought");
  ui_.Key(Key::Escape);
  EXPECT_FALSE(field_->isFocused());
  EXPECT_EQ(escapes, 1) << "after typing, one Escape only ends the typing";
  EXPECT_EQ(field_->text(), "half a thought");
}

TEST_F(TextInputTest, ANonInteractableFieldTakesNoText) {
  // A tap outside the field takes away the focus that SetUp gave, so the next tap on it is a fresh
  // attempt to focus.
  ui_.Tap({1000, 1800});
  field_->SetInteractable(false);
  ui_.Tap("Canvas/Name");
  ui_.Type("abc");
  EXPECT_EQ(field_->text(), "");
  EXPECT_FALSE(field_->isFocused());
}

}  // namespace
}  // namespace engine::ui
