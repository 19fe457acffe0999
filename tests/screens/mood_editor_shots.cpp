// Draws the profile window and the mood editor in English and Chinese with a small journal and
// writes the pictures for docs/screenshots/: mood_editor_shots <folder>.
#include <cstdio>
#include <filesystem>
#include <string>

#include "mood_editor_fixture.h"
#include "platform/render/png.h"
#include "platform/ui/input_field.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/toggle.h"
#include "screens/mood_editor/emotion_modify_data.h"
#include "screens/shared/emotion_entry.h"
#include "screens/shared/slider_with_plus_minus.h"

namespace {

using journalscreens::JournalScreens;

// Lets half a second pass before capturing, so a window or form that has just been opened is not
// drawn in its first frame. A failed write is reported and returned, and the caller carries on
// with the next picture.
bool Save(JournalScreens& _s, const std::filesystem::path& _folder, const std::string& _name) {
  _s.StepFor(0.5);
  const auto path = _folder / (_name + ".png");
  if (!engine::render::WritePngFile(path, _s.ui.Capture())) {
    std::fprintf(stderr, "could not write %s\n", path.c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

// Switches the toggle directly instead of tapping it, so the entry need not be scrolled into view.
// The index is a position in the half's list, not an emotion id, and at() throws if it is out of
// range.
void Choose(JournalScreens& _s, const std::string& _half, int _index) {
  auto* data = _s.Get<Game::UI::EmotionModifyData>("EmotionModify", "Form/Content/" + _half);
  data->emotionEntriesPooled.at(_index)->toggle->SetIsOn(true);
}

// Each block below has a JournalScreens of its own, destroyed at its closing brace before the next
// is made, so no journal, open window or clock carries over.
bool Shots(const std::filesystem::path& _folder, const std::string& _language,
           const std::string& _suffix) {
  // Combined with &= rather than &&, so every picture is still attempted after one has failed.
  bool ok = true;
  {
    JournalScreens s({.render = true, .language = _language});
    const auto mum = s.AddProfile(_language == "Chinese" ? "妈妈" : "Mum", 3);
    s.AddProfile(_language == "Chinese" ? "小明" : "Sam", 1);
    const auto lily = s.AddProfile(_language == "Chinese" ? "奶奶 Lily" : "Grandma Lily", 9);
    // Twelve days of Lily's, which the delete question counts.
    s.state->SetCurrentProfile(lily, false);
    // i runs from 0 to 11 and gives the days 1 to 12, one record each. They become Lily's because
    // she was made current just before.
    for (int i = 0; i < 12; ++i)
      s.AddRecord(engine::DateTime(2026, 3, 1 + i), {0}, 5, "", {20}, 2, "");
    s.state->SetCurrentProfile(mum, false);
    s.Build();
    s.OpenProfiles();
    ok &= Save(s, _folder, "profiles-list-" + _suffix);
    s.Tap("ProfileUI", "List/Buttons/Edit");
    ok &= Save(s, _folder, "profiles-list-edit-" + _suffix);
    // The row is picked by position. It has to be Lily's for the delete question to have twelve
    // days to count.
    s.ui.Tap(s.ui.CentreOf(s.Find("ProfileUI", "List/Viewport/Content")->GetChild(0)));
    ok &= Save(s, _folder, "profiles-form-edit-" + _suffix);
    s.Tap("ProfileUI", "Form/Buttons/Delete");
    ok &= Save(s, _folder, "profiles-delete-" + _suffix);
    // Cancelling keeps the profile and clears the popup away, so the taps that follow reach the
    // profile window again.
    s.ui.Tap("Canvas/Popups/PopupMessage(Clone)/Card/Buttons/CancelButton");
    s.StepFor(0.5);
    s.Tap("ProfileUI", "Form/Buttons/Cancel");
    s.Tap("ProfileUI", "List/Buttons/Add");
    ok &= Save(s, _folder, "profiles-form-" + _suffix);
  }
  {
    JournalScreens s({.render = true, .language = _language});
    s.AddProfile("Sam", 1);
    s.Build();
    s.OpenEditor(engine::DateTime(2026, 3, 18));
    s.StepFor(0.2);
    // Two positive emotions and one negative stay within the limit of three and give each side at
    // least one, which the tap on Submit further down depends on.
    Choose(s, "Positive", 0);
    Choose(s, "Positive", 5);
    Choose(s, "Negative", 4);
    s.Get<Game::Common::SliderWithPlusMinus>("EmotionModify", "Form/Content/Positive/Strength")
        ->SetValue(7.5f);
    s.Get<engine::ui::InputField>("EmotionModify", "Form/Content/Positive/Story")
        ->SetText(_language == "Chinese" ? "和朋友去海边散步，天气很好。"
                                         : "Walked by the sea with a friend; the sun was out.");
    // The markers that pointed at the empty form have faded by now.
    s.StepFor(6);
    ok &= Save(s, _folder, "mood-editor-" + _suffix);
    // Position 0 is the top of this form and 1 its end.
    s.Get<engine::ui::ScrollRect>("EmotionModify", "Form")->SetVerticalNormalizedPosition(1);
    ok &= Save(s, _folder, "mood-editor-end-" + _suffix);
    // Saved and opened again: the day loads under its cover.
    s.Tap("EmotionModify", "Footer/Submit");
    s.StepFor(2.6);  // past the toast that says it was saved
    s.OpenEditor(engine::DateTime(2026, 3, 18));
    s.Step();
    const auto path = _folder / ("mood-editor-loading-" + _suffix + ".png");
    // Written directly because Save() would first let another half second go by; a single step
    // after opening is enough to have the cover on screen.
    ok &= engine::render::WritePngFile(path, s.ui.Capture());
  }
  {
    // A story of six lines typed into the positive half, the caret at its end.
    JournalScreens s({.render = true, .language = _language});
    s.AddProfile("Sam", 1);
    s.Build();
    s.OpenEditor(engine::DateTime(2026, 3, 18));
    s.StepFor(0.2);
    Choose(s, "Positive", 0);
    s.StepFor(6);
    // Typed text goes to the focused field, so the story is tapped first.
    s.Tap("EmotionModify", "Form/Content/Positive/Story");
    s.ui.Type(_language == "Chinese"
                  ? "早上去公园跑步。\n中午和同事吃饭，聊得很开心。\n下午开会有点累。\n"
                    "晚上给妈妈打电话。\n看了一会儿书。\n明天想早点睡。"
                  : "Ran in the park before work.\nLunch with the team, lots of laughs.\n"
                    "A long meeting in the afternoon.\nCalled Mum in the evening.\n"
                    "Read a few pages.\nEarly night tomorrow.");
    ok &= Save(s, _folder, "story-field-" + _suffix);
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument is accepted. The exit code is 2 for wrong usage, 1 when a picture could
  // not be written and 0 otherwise.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  // The Chinese set is skipped when any English picture failed.
  const bool ok = Shots(folder, "English", "en") && Shots(folder, "Chinese", "zh");
  return ok ? 0 : 1;
}
