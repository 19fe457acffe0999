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

class TextInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* o = GameObject::Create("Name", ui.canvas());
    o->rect().Place({0, 0}, {0, 0}, {100, 100}, {800, 120});
    o->AddComponent<Image>();
    GameObject* text = GameObject::Create("Text", o);
    text->rect().Stretch(24, 0, 24, 0);
    text->AddComponent<Text>();
    placeholder = GameObject::Create("Placeholder", o);
    placeholder->AddComponent<Text>()->SetText("Enter a name");
    field = o->AddComponent<InputField>();
    field->SetPlaceholder(placeholder);
    field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
    field->onEndEdit.AddListener([this](const std::string& s) { ends.push_back(s); });
    ui.Tap("Canvas/Name");
    ASSERT_TRUE(field->isFocused());
  }

  // Declared before the UI: editing ends (and reports) when the UI is torn down.
  std::vector<std::string> changes, ends;
  UiHarness ui{{.render = false}};
  InputField* field = nullptr;
  GameObject* placeholder = nullptr;
};

TEST_F(TextInputTest, TheLimitCountsCharactersNotBytes) {
  field->SetCharacterLimit(5);
  ui.Type("小明");  // 2 characters, 6 bytes
  ui.Type("Li");
  ui.Type("王小");  // only one more fits
  EXPECT_EQ(field->text(), "小明Li王");
  ui.Type("x");
  EXPECT_EQ(field->text(), "小明Li王");
  EXPECT_EQ(changes.back(), "小明Li王");
  EXPECT_EQ(field->textComponent()->text(), "小明Li王");

  // Backspace takes a whole character, never half of one.
  ui.Key(Key::Backspace);
  EXPECT_EQ(field->text(), "小明Li");
  ui.Key(Key::Home);
  ui.Key(Key::Delete);
  EXPECT_EQ(field->text(), "明Li");

  // Setting the text from code is cut to the limit as well.
  field->SetText("一二三四五六七");
  EXPECT_EQ(field->text(), "一二三四五");
  field->SetCharacterLimit(2);
  EXPECT_EQ(field->text(), "一二");
}

TEST_F(TextInputTest, SelectionClipboardAndCaretMoveByCharacters) {
  ui.Type("héllo wörld");
  ui.Key(Key::Home);
  for (int i = 0; i < 5; ++i) ui.Key(Key::Right, ModShift);
  EXPECT_EQ(field->SelectedText(), "héllo");
  ui.Key(Key::X, ModCtrl);
  EXPECT_EQ(field->text(), " wörld");
  ui.Key(Key::End);
  ui.Key(Key::V, ModCtrl);
  EXPECT_EQ(field->text(), " wörldhéllo");
  ui.Key(Key::A, ModCtrl);
  ui.Type("ok");
  EXPECT_EQ(field->text(), "ok") << "typing replaces the selection";

  // A paste that does not fit is cut at the limit; line breaks never enter a single line.
  field->SetCharacterLimit(6);
  field->SetText("");
  ui.Type("ab\ncdefgh");
  EXPECT_EQ(field->text(), "abcdef");
}

TEST_F(TextInputTest, CompositionShowsUntilCommittedAndEditingEndsOnEnter) {
  field->SetCharacterLimit(3);
  ui.Type("a");
  ui.Compose("ni");
  EXPECT_EQ(field->text(), "a") << "text being composed is not part of the value";
  EXPECT_EQ(field->textComponent()->text(), "ani");
  EXPECT_FALSE(placeholder->activeSelf());
  ui.Type("你");
  EXPECT_EQ(field->text(), "a你");
  EXPECT_EQ(field->compositionText(), "");

  ui.Key(Key::Enter);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, std::vector<std::string>{"a你"});
  ui.Type("z");
  EXPECT_EQ(field->text(), "a你") << "nothing is typed into a field without focus";

  field->SetText("");
  EXPECT_TRUE(placeholder->activeSelf());
}

TEST_F(TextInputTest, ANonInteractableFieldTakesNoText) {
  ui.Tap({1000, 1800});
  field->SetInteractable(false);
  ui.Tap("Canvas/Name");
  ui.Type("abc");
  EXPECT_EQ(field->text(), "");
  EXPECT_FALSE(field->isFocused());
}

}  // namespace
}  // namespace engine::ui
