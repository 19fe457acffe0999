// The mood editor on the headless canvas and the stepped clock: the confirm rule, the selection
// limit, the stored record (trimmed stories, exact file), a loaded day with its 2.5 s cover,
// pictures that follow the language, the question before unsaved changes go and the draft a
// closed app left.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "mood_editor_fixture.h"
#include "platform/core/scene.h"
#include "platform/render/types.h"
#include "platform/ui/button.h"
#include "platform/ui/default_button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "screens/mood_editor/emotion_modify_controller.h"
#include "screens/mood_editor/emotion_modify_data.h"
#include "screens/mood_editor/mood_draft_store.h"
#include "screens/shared/emotion_entry.h"
#include "screens/shared/highligt_on_no_data.h"
#include "screens/shared/slider_with_plus_minus.h"
#include "storage/files/resource_helper.h"
#include "support/recording_file_system.h"
#include "uiframe/messages/popup_message.h"

namespace journalscreens {
namespace {

using Game::Model::Metadata::MoodData;
using Game::UI::EmotionEntry;
using Game::UI::EmotionModifyData;
using Game::UI::MoodDraft;
using Game::UI::MoodDraftStore;
using Lumo::Common::Utilities::ResourceHelper;

// Drives the mood editor through JournalScreens with synthetic taps, wheel turns, keys and typing,
// then checks the live screen objects, the journal as written to disk and the draft file. Records
// and drafts go in before Build, since the screens start on what is already there; OpenEditor then
// loads a day. MoodEditorTest holds one shared set-up with helpers for the two halves of the form,
// while the draft tests make their own JournalScreens for each case, so every case starts with an
// empty folder. Time moves only by stepping, so waits are written as simulated seconds around the
// 2.5 s cover.
constexpr const char* SCREEN = "EmotionModify";
const engine::DateTime TODAY{2026, 3, 18};

// The helpers look objects up on every call and most dereference the result directly, so they need
// Build to have run and the editor's screen to exist.
class MoodEditorTest : public ::testing::Test {
 protected:
  MoodEditorTest() { s_.AddProfile("Sam", 1); }

  EmotionModifyData* Half(bool _positive) const {
    return s_.Get<EmotionModifyData>(SCREEN,
                                     _positive ? "Form/Content/Positive" : "Form/Content/Negative");
  }
  std::string HalfPath(bool _positive) const {
    return _positive ? "Form/Content/Positive" : "Form/Content/Negative";
  }
  // Wheels the form until the object is inside it, as a user scrolls to reach it.
  void Reveal(engine::GameObject* _object) {
    engine::GameObject* form = s_.Find(SCREEN, "Form");
    // The count bounds the search: an object that scrolling can't bring in ends in a reported
    // failure instead of an endless loop.
    for (int i = 0; i < 60; ++i) {
      // Both rectangles are read again on each pass because every wheel turn moves the content.
      const engine::Rect view = form->rect().WorldRect();
      const engine::Rect target = _object->rect().WorldRect();
      // The object has to fit completely, top and bottom. With a view from 100 to 500, a target
      // from 480 to 520 still scrolls on, since its centre could lie right at the edge where a tap
      // would miss.
      if (target.y >= view.y && target.yMax() <= view.yMax()) return;
      s_.ui.Wheel(s_.ui.CentreOf(form), target.y < view.y ? 1.0f : -1.0f);
    }
    // This failure isn't fatal: the caller goes on and taps wherever the object stands, so later
    // failures in the same test may only follow from this one.
    ADD_FAILURE() << "could not scroll to " << _object->Path();
  }
  // The index is a position in the half's pool, not an emotion id; EntryId translates between
  // them. An index past the pool throws from at().
  void TapEntry(bool _positive, int _index) {
    EmotionEntry* entry = Half(_positive)->emotionEntriesPooled.at(_index);
    Reveal(entry->gameObject());
    s_.ui.Tap(s_.ui.CentreOf(entry->gameObject()));
  }
  // Gives the ids in pool order, not in the order of the taps. Inactive entries are skipped
  // because a pooled entry can stay behind hidden.
  std::vector<int> On(bool _positive) const {
    std::vector<int> ids;
    for (EmotionEntry* entry : Half(_positive)->emotionEntriesPooled)
      if (entry->gameObject()->activeSelf() && entry->toggle->isOn())
        ids.push_back(entry->EmotionID());
    return ids;
  }
  float Strength(bool _positive) const { return Half(_positive)->MoodStrength(); }
  std::string Story(bool _positive) const { return Half(_positive)->moodStory->text(); }
  // Typed text goes to whatever has the keyboard focus, so the field must be tapped first, and it
  // must be in view for the tap to land on it.
  void TypeStory(bool _positive, const std::string& _text) {
    engine::GameObject* field = s_.Find(SCREEN, HalfPath(_positive) + "/Story");
    Reveal(field);
    s_.ui.Tap(s_.ui.CentreOf(field));
    s_.ui.Type(_text);
  }
  // Scrolls once and then taps the given number of times; each tap moves the strength by one step
  // of 0.1.
  void Press(bool _positive, const std::string& _button, int _times) {
    engine::GameObject* button = s_.Find(SCREEN, HalfPath(_positive) + "/Strength/" + _button);
    Reveal(button);
    for (int i = 0; i < _times; ++i) s_.ui.Tap(s_.ui.CentreOf(button));
  }
  bool CanConfirm() const {
    return s_.Get<engine::ui::Button>(SCREEN, "Footer/Submit")->interactable();
  }
  bool Loading() const { return s_.Shown(SCREEN, "Loading"); }
  std::string Toast() const { return screentest::ShownToast(s_.ui.canvas()); }
  int EntryId(bool _positive, int _index) const {
    return Half(_positive)->emotionEntriesPooled.at(_index)->EmotionID();
  }
  // Null while no popup is under the canvas, so callers check that the popup is the current window
  // before they use it.
  Lumo::UI::PopupMessage* Popup() const {
    return s_.ui.canvas()->GetComponentInChildren<Lumo::UI::PopupMessage>();
  }
  // Taps a button of the question shown over the editor, and lets it go.
  void Answer(const std::string& _button) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the test's next
    // check of the current window still runs.
    ASSERT_EQ(s_.Current(), ScreenId::PopupMesage);
    s_.ui.Tap(Popup()->gameObject()->FindChild("Card/Buttons/" + _button)->Path());
    // Gives the popup time to close, so that callers can check the current window right after the
    // call.
    s_.StepFor(0.5);
  }
  Game::UI::EmotionModifyController* Editor() const {
    return s_.Screen(SCREEN)->GetComponent<Game::UI::EmotionModifyController>();
  }
  MoodDraftStore Drafts() const { return MoodDraftStore(s_.folders.data().string()); }
  // The "choose one" and "needs a strength / a story" markers that are lit.
  std::vector<std::string> LitMarkers() const {
    std::vector<std::string> lit;
    // A marker that is missing or has no image counts as not lit.
    auto check = [&lit](const Game::Common::HighligtOnNoData* _marker, const std::string& _name) {
      const engine::ui::Image* image = _marker ? _marker->image.get() : nullptr;
      if (image && image->isActiveAndEnabled()) lit.push_back(_name);
    };
    check(Editor()->positiveMoodCheck.get(), "positive side");
    check(Editor()->negativeMoodCheck.get(), "negative side");
    for (bool positive : {true, false}) {
      const std::string side = positive ? "positive " : "negative ";
      check(Half(positive)->toggleCheck.get(), side + "emotions");
      // The field markers of one half share a single name, so a test tells them apart only by
      // count: strength and story both lit give "positive field" twice.
      for (const auto& marker : Half(positive)->checkData) check(marker.get(), side + "field");
    }
    return lit;
  }
  std::uint64_t Sam() const { return s_.state->ActiveProfile()->ProfileID(); }

  const engine::DateTime today_{2026, 3, 18};
  // Only rendering is set; the language keeps its default of English, which the expected toasts,
  // titles and picture names rely on.
  JournalScreens s_{{.render = true}};
};

TEST_F(MoodEditorTest, ConfirmNeedsAnEmotionOnEachSideButNoStrengthOrStory) {
  s_.Build();
  s_.OpenEditor(today_);
  ASSERT_EQ(s_.Current(), ScreenId::EmotionModify);
  EXPECT_FALSE(Loading());
  EXPECT_EQ(Half(true)->emotionEntriesPooled.size(), 12u);
  EXPECT_EQ(Half(false)->emotionEntriesPooled.size(), 13u);
  EXPECT_TRUE(On(true).empty());
  EXPECT_TRUE(On(false).empty());
  EXPECT_EQ(Strength(true), 0.0f);
  EXPECT_EQ(Story(false), "");
  EXPECT_FALSE(CanConfirm());

  TapEntry(true, 2);
  // One side alone isn't enough: the button waits for the negative half too.
  EXPECT_FALSE(CanConfirm());
  // A tap on the switched-off Save says what is missing and saves nothing.
  s_.Tap(SCREEN, "Footer/Submit");
  EXPECT_EQ(s_.Current(), ScreenId::EmotionModify);
  EXPECT_EQ(Toast(), "Choose an emotion on each side to save");
  EXPECT_EQ(s_.WrittenJournal(), nullptr);
  TapEntry(false, 0);
  EXPECT_TRUE(CanConfirm());
  TapEntry(false, 0);  // off again
  EXPECT_FALSE(CanConfirm());
}

TEST_F(MoodEditorTest, AFourthEmotionOfASideIsRefused) {
  // The taps below and the toast's "Up to 3" are written for this limit, so a changed catalog
  // stops the test here with a clear cause.
  ASSERT_EQ(s_.catalog->totalSelectionCount, 3);
  s_.Build();
  s_.OpenEditor(today_);
  for (int i : {0, 3, 5}) TapEntry(true, i);
  // No toast after three choices proves that the one checked below comes from the fourth tap.
  EXPECT_EQ(Toast(), "");
  TapEntry(true, 7);
  // The refused entry stays off and the earlier three stay on; none is dropped to make room.
  EXPECT_EQ(On(true), (std::vector<int>{EntryId(true, 0), EntryId(true, 3), EntryId(true, 5)}));
  EXPECT_EQ(Toast(), "Up to 3 emotions on each side");
  // The other side has its own three.
  for (int i : {1, 2, 4}) TapEntry(false, i);
  EXPECT_EQ(On(false).size(), 3u);
}

TEST_F(MoodEditorTest, ConfirmStoresTheDayWithTrimmedStoriesAndCloses) {
  s_.Build();
  // Opened with a time of day on purpose: the stored date is compared with midnight of the same
  // day, so 21:30 must not reach the record.
  s_.OpenEditor(engine::DateTime(2026, 3, 18, 21, 30, 0));
  // Tapped as 4, then 1, while the record is expected to hold 1 before 4: ids are stored in the
  // form's order, not the order of choosing.
  TapEntry(true, 4);
  TapEntry(true, 1);
  Press(true, "Plus", 3);
  Press(true, "Minus", 1);
  TypeStory(true, "  walked by the sea 海边  ");
  TapEntry(false, 12);
  Press(false, "Plus", 1);
  // A story of white space alone is trimmed to an empty one, as the written record shows below.
  TypeStory(false, "\n ");
  // Three steps up and one down are two steps of 0.1. The label is checked apart from the number,
  // as it has its own formatting.
  EXPECT_FLOAT_EQ(Strength(true), 0.2f);
  EXPECT_EQ(s_.ui.Find(s_.Find(SCREEN, HalfPath(true) + "/Strength/Value")->Path())
                ->GetComponent<engine::ui::Text>()
                ->text(),
            "0.2");

  s_.Tap(SCREEN, "Footer/Submit");
  // The save runs on the writer thread and its outcome shows only from the next frame on, so the
  // wait comes first and the steps after it; the other way round the toast could be missed.
  s_.WaitForSaves();
  s_.StepFor(0.1);
  EXPECT_EQ(s_.Current(), ScreenId::MainMenuUI);
  EXPECT_EQ(Toast(), "Saved");

  auto written = s_.WrittenJournal();
  // Checked before any dereference: a journal that wasn't written comes back as null.
  ASSERT_TRUE(written && written->DailyExpressions());
  ASSERT_EQ(written->DailyExpressions()->size(), 1u);
  const auto& day = *written->DailyExpressions()->front();
  EXPECT_EQ(day.ProfileID(), s_.state->ActiveProfile()->ProfileID());
  EXPECT_EQ(day.ExpressionDate(), today_);
  EXPECT_EQ(*day.PositiveMood()->MoodID(), (std::vector<int>{EntryId(true, 1), EntryId(true, 4)}));
  EXPECT_FLOAT_EQ(day.PositiveMood()->MoodScore(), 0.2f);
  EXPECT_EQ(day.PositiveMood()->MoodText(), "walked by the sea 海边");
  EXPECT_EQ(*day.NegativeMood()->MoodID(), std::vector<int>{EntryId(false, 12)});
  EXPECT_FLOAT_EQ(day.NegativeMood()->MoodScore(), 0.1f);
  EXPECT_EQ(day.NegativeMood()->MoodText(), "");
  // The file holds the record in the journal's own field order.
  const std::string text = s_.WrittenText();
  // Looks at the raw text, not the parsed journal, so it also pins the key names and that Chinese
  // characters are written as they are, not as escapes.
  EXPECT_NE(text.find("\"MoodText\":\"walked by the sea 海边\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"ExpressionDateYear\":2026,\"ExpressionDateMonth\":3,"
                      "\"ExpressionDateDay\":18"),
            std::string::npos)
      << text;
}

// A day whose save fails is not shown as saved and gone: the editor closes as after any confirm,
// then the popup says so (and no "Saved" under it), and its Retry writes the day once the disk has
// room again.
TEST_F(MoodEditorTest, ADayThatCannotBeSavedIsToldAndKeptForTheRetry) {
  s_.Build();
  s_.OpenEditor(engine::DateTime(2026, 3, 18, 21, 30, 0));
  TapEntry(true, 1);
  TapEntry(false, 12);
  // Put in place only after the editor is open, so that the set-up itself runs without failures.
  testsupport::RecordingFileSystem files;
  bool full = true;
  // Opening a file fails with "no space left" while full is true, and 0 lets the call go through.
  // The flag is captured by reference, so clearing it later gives the disk room again without a
  // new handler.
  files.failWith = [&](const std::string& _call, const std::string&) {
    return full && _call == "open" ? ENOSPC : 0;
  };
  s_.Tap(SCREEN, "Footer/Submit");
  s_.WaitForSaves();
  s_.StepFor(0.6);
  EXPECT_FALSE(s_.WrittenJournal());
  EXPECT_EQ(Toast(), "");
  ASSERT_EQ(s_.Current(), ScreenId::PopupMesage);
  EXPECT_FALSE(s_.Screen(SCREEN)->activeSelf()) << "the editor closed itself, not the popup";
  const auto history = s_.frame->WindowHistory();
  // Two entries with the menu as the second leave no place for the editor: it has left the history
  // and won't come back when the popup closes.
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[1].Screen()->GetScreenId(), ScreenId::MainMenuUI);
  EXPECT_EQ(s_.state->DailyExpressions()->size(), 1u) << "the day stays in the app";

  full = false;
  auto* popup = engine::FindObjectOfType<Lumo::UI::PopupMessage>();
  ASSERT_NE(popup, nullptr);
  popup->OkButton->Press();  // Retry
  // Retry hands the save to the writer thread again, so it needs the same wait as the first
  // attempt.
  s_.WaitForSaves();
  s_.StepFor(0.6);
  EXPECT_EQ(s_.Current(), ScreenId::MainMenuUI);
  const auto written = s_.WrittenJournal();
  ASSERT_TRUE(written && written->DailyExpressions());
  EXPECT_EQ(written->DailyExpressions()->size(), 1u);
}

TEST_F(MoodEditorTest, AStoredDayLoadsUnderTheCoverForTwoAndAHalfSecondsAndChangesInPlace) {
  s_.AddRecord(today_, {1, 5}, 6.5f, "sunny", {22}, 3.0f, "late bus");
  // Kept to prove below that confirming changes the existing record: the creation time must
  // survive and the day count must stay at one.
  const auto addedAt = s_.state->DailyExpressions()->front()->AddedAt();
  s_.Build();
  s_.OpenEditor(today_);
  EXPECT_TRUE(Loading());
  EXPECT_EQ(On(true), (std::vector<int>{1, 5}));
  EXPECT_EQ(On(false), std::vector<int>{22});
  EXPECT_FLOAT_EQ(Strength(true), 6.5f);
  EXPECT_FLOAT_EQ(Strength(false), 3.0f);
  EXPECT_EQ(Story(true), "sunny");
  EXPECT_EQ(Story(false), "late bus");
  // Looks at 2.3 s and again at 2.6 s, on both sides of the 2.5 s cover, with enough margin that
  // the frame length doesn't matter.
  s_.StepFor(2.3);
  EXPECT_TRUE(Loading());
  s_.StepFor(0.3);
  EXPECT_FALSE(Loading());
  EXPECT_TRUE(CanConfirm());

  TapEntry(true, 1);  // Joyful off
  TapEntry(true, 0);  // Happy on
  s_.Tap(SCREEN, "Footer/Submit");
  auto written = s_.WrittenJournal();
  ASSERT_TRUE(written);
  ASSERT_EQ(written->DailyExpressions()->size(), 1u);
  const auto& day = *written->DailyExpressions()->front();
  EXPECT_EQ(day.AddedAt(), addedAt);
  EXPECT_EQ(*day.PositiveMood()->MoodID(), (std::vector<int>{0, 5}));
  EXPECT_EQ(day.NegativeMood()->MoodText(), "late bus");
}

TEST_F(MoodEditorTest, AStoredDayWithTooManyEmotionsLoadsOnlyAsManyAsAllowed) {
  // Five positive ids against a limit of three, as a file from elsewhere might hold. Only the
  // number that loads is checked, not which ones.
  s_.AddRecord(today_, {0, 1, 2, 3, 4}, 5, "", {20}, 1, "");
  s_.Build();
  s_.OpenEditor(today_);
  EXPECT_EQ(On(true).size(), 3u);
  EXPECT_EQ(Toast(), "") << "loading a stored day is no tap to answer";
}

TEST_F(MoodEditorTest, ADayWithoutRecordShowsNothingOfTheDayEditedBefore) {
  const engine::DateTime yesterday{2026, 3, 17};
  s_.AddRecord(yesterday, {2}, 8, "yesterday", {25}, 4, "tired");
  s_.Build();
  s_.OpenEditor(yesterday);
  s_.StepFor(2.6);
  ASSERT_EQ(On(true), std::vector<int>{2});
  // A whole record loads without asking for anything.
  EXPECT_EQ(LitMarkers(), std::vector<std::string>{});
  auto* scroll = s_.Get<engine::ui::ScrollRect>(SCREEN, "Form");
  // Scrolls down to the last field so that the later check for position 0 proves a reset and not a
  // form that never moved. Position 0 is the top.
  Reveal(s_.Find(SCREEN, HalfPath(false) + "/Story"));
  ASSERT_GT(scroll->verticalNormalizedPosition(), 0.5f);
  s_.Tap(SCREEN, "Footer/Cancel");
  s_.StepFor(0.1);
  ASSERT_EQ(s_.Current(), ScreenId::MainMenuUI);
  EXPECT_EQ(s_.WrittenJournal(), nullptr);  // Cancel writes nothing

  s_.OpenEditor(today_);
  s_.StepFor(0.2);
  // Clearing yesterday's choices is the form's own doing: nothing asks the user for a choice yet.
  EXPECT_EQ(LitMarkers(), std::vector<std::string>{});
  EXPECT_TRUE(On(true).empty());
  EXPECT_TRUE(On(false).empty());
  EXPECT_EQ(Strength(true), 0.0f);
  EXPECT_EQ(Strength(false), 0.0f);
  EXPECT_EQ(Story(true), "");
  EXPECT_EQ(Story(false), "");
  EXPECT_FALSE(CanConfirm());
  EXPECT_FALSE(Loading());
  EXPECT_EQ(scroll->verticalNormalizedPosition(), 0.0f);  // shown again from the top

  // The user's first choice is what lights them: the other side's emotion, this side's strength
  // and story.
  TapEntry(true, 0);
  // The positive emotions marker isn't among them because that choice has just been made. The two
  // equal names are the strength and the story of the positive half.
  EXPECT_EQ(LitMarkers(),
            (std::vector<std::string>{"negative side", "positive field", "positive field"}));
}

TEST_F(MoodEditorTest, PicturesAndLabelsFollowTheLanguageWhenNextShown) {
  s_.Build();
  s_.OpenEditor(today_);
  // The lambdas read the form at each call, so the same ones serve before and after the language
  // changes.
  auto picture = [&] { return Half(true)->emotionEntriesPooled.at(0)->image->sprite().name; };
  auto title = [&] {
    return s_.Get<engine::ui::Text>(SCREEN, "Form/Content/Positive/Band/Title")->text();
  };
  EXPECT_EQ(picture(), "pictures/emotions/happy_en.png");
  EXPECT_EQ(title(), "Positive emotions");
  s_.Tap(SCREEN, "Footer/Cancel");
  s_.StepFor(0.1);

  // Switched while the editor is closed: the new pictures and labels must come with the next
  // opening.
  s_.texts->ToggleTranslation();
  s_.OpenEditor(today_);
  EXPECT_EQ(picture(), "pictures/emotions/happy_zh.png");
  EXPECT_EQ(title(), "积极情绪");
}

TEST_F(MoodEditorTest, TheFormStartsInTheFirstStoryAndArrowsWalkTheEmotions) {
  s_.AddRecord(today_, {1}, 4, "stored", {22}, 3, "");
  s_.Build();
  // This day has no record, so no cover is shown and the story has the focus at once. The stored
  // day is used further down.
  s_.OpenEditor({2026, 3, 17});
  EXPECT_EQ(s_.ui.ui().focused(), Half(true)->moodStory.get());
  s_.ui.Type("typed");
  EXPECT_EQ(Story(true), "typed");
  s_.Tap(SCREEN, "Footer/Cancel");
  s_.StepFor(0.5);
  Answer("OkButton");  // Discard
  // A stored day: the story is focused once it has loaded, not under the cover.
  s_.OpenEditor(today_);
  s_.Step();
  EXPECT_NE(s_.ui.ui().focused(), Half(true)->moodStory.get());
  s_.StepFor(2.6);
  EXPECT_EQ(s_.ui.ui().focused(), Half(true)->moodStory.get());

  auto toggle = [&](int _index) {
    return Half(true)->emotionEntriesPooled.at(_index)->toggle.get();
  };
  s_.ui.ui().SetFocus(toggle(0));
  s_.ui.Key(engine::Key::Right);
  EXPECT_EQ(s_.ui.ui().focused(), toggle(1));
  s_.ui.Key(engine::Key::Down);
  // From position 1, Down goes one row on: 1 + 5 = 6.
  EXPECT_EQ(s_.ui.ui().focused(), toggle(6)) << "five pictures a row";
  s_.ui.Key(engine::Key::Space);
  EXPECT_TRUE(toggle(6)->isOn());
}

TEST_F(MoodEditorTest, TabReachesEveryFieldAndTheFormScrollsToShowIt) {
  s_.Build();
  s_.OpenEditor(today_);
  auto* story = Half(false)->moodStory.get();
  engine::GameObject* form = s_.Find(SCREEN, "Form");
  // The bound ends the walk if the focus circles without reaching the story; the check after it
  // then fails.
  for (int i = 0; i < 80 && s_.ui.ui().focused() != story; ++i) s_.ui.Key(engine::Key::Tab);
  ASSERT_EQ(s_.ui.ui().focused(), story);
  // One frame lets the form scroll to the newly focused field before the rectangles are read.
  s_.Step();
  const engine::Rect view = form->rect().WorldRect();
  const engine::Rect field = story->gameObject()->rect().WorldRect();
  EXPECT_GE(field.y, view.y);
  EXPECT_LE(field.yMax(), view.yMax());
  s_.ui.Type("写下来 written");
  EXPECT_EQ(Story(false), "写下来 written");

  // Space switches a focused emotion on, as a tap does.
  auto* last = Half(false)->emotionEntriesPooled.back()->toggle.get();
  for (int i = 0; i < 80 && s_.ui.ui().focused() != last; ++i)
    s_.ui.Key(engine::Key::Tab, engine::ModShift);
  ASSERT_EQ(s_.ui.ui().focused(), last);
  s_.ui.Key(engine::Key::Space);
  EXPECT_TRUE(last->isOn());
}

// Every way of changing the form makes going back ask; changing it back does not.
TEST_F(MoodEditorTest, GoingBackFromAChangedFormAsksAndKeepingEditingIsTheDefault) {
  struct Case {
    const char* change;
    bool stored;  // a day with a record, loaded first
  } cases[] = {{"strength", false},
               {"story", false},
               {"emotion", false},
               {"strength", true},
               {"story", true}};
  // The record belongs to the 17th, which leaves today as the day without one.
  s_.AddRecord({2026, 3, 17}, {1}, 4, "stored", {22}, 3, "");
  // Built once for all cases, so each case also relies on the one before having been discarded
  // completely.
  s_.Build();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.change) + (c.stored ? " of a stored day" : " of a new day"));
    const std::string change = c.change;
    s_.OpenEditor(c.stored ? engine::DateTime(2026, 3, 17) : today_);
    // Long enough for a stored day's cover to go; a new day has none and merely waits.
    s_.StepFor(2.6);
    auto* editor = Editor();
    if (change == "strength") {
      // Two steps up and two down return to the start, for example from 4.0 through 4.2 back to
      // 4.0. Changes are judged against what was loaded, not by whether a button was touched.
      Press(true, "Plus", 2);
      Press(true, "Minus", 2);
      EXPECT_FALSE(editor->HasChanges()) << "back where it was";
      Press(true, "Plus", 1);
    } else if (change == "story") {
      // The blank goes in before any real text, because only then does the trimmed story still
      // equal the loaded one.
      TypeStory(false, " ");
      EXPECT_FALSE(editor->HasChanges()) << "white space alone saves nothing new";
      TypeStory(false, "rain");
    } else {
      TapEntry(true, 6);
    }
    // Taken before the question opens, to show that neither the question nor the key typed into it
    // alters the form.
    const std::string story = Story(false);
    const float strength = Strength(true);
    const std::vector<int> on = On(true);

    s_.Tap(SCREEN, "Footer/Cancel");
    s_.StepFor(0.5);
    ASSERT_EQ(s_.Current(), ScreenId::PopupMesage);
    EXPECT_EQ(Popup()->Header->text(), "Discard your changes?");
    EXPECT_EQ(Popup()->Content->text(), "What you changed for this day is not saved yet.");
    EXPECT_EQ(Popup()->OkText->text(), "Discard");
    EXPECT_EQ(Popup()->CancelText->text(), "Keep editing");
    // Discarding loses work: the warning colour.
    EXPECT_EQ(Popup()->OkButton->targetGraphic()->color(), engine::render::Rgb(0xC2413B));
    // Enter presses the default button: Keep editing.
    EXPECT_NE(Popup()->CancelButton->GetComponent<engine::ui::DefaultButton>(), nullptr);
    EXPECT_EQ(Popup()->OkButton->GetComponent<engine::ui::DefaultButton>(), nullptr);
    s_.ui.Type("x");  // the keys are the question's now

    Answer("CancelButton");
    ASSERT_EQ(s_.Current(), ScreenId::EmotionModify);
    EXPECT_EQ(s_.ui.ui().focused(), Half(true)->moodStory.get()) << "the keyboard is back";
    EXPECT_EQ(Story(false), story);
    EXPECT_FLOAT_EQ(Strength(true), strength);
    EXPECT_EQ(On(true), on);
    // The question closed without an answer (Escape) keeps editing too.
    editor->GoBack();
    s_.StepFor(0.5);
    ASSERT_EQ(s_.Current(), ScreenId::PopupMesage);
    s_.frame->CloseCurrentWindow();
    s_.StepFor(0.5);
    ASSERT_EQ(s_.Current(), ScreenId::EmotionModify);
    EXPECT_EQ(Story(false), story);
    EXPECT_EQ(On(true), on);

    // Keeping editing twice must not have marked the form as unchanged, so going back asks a third
    // time.
    editor->GoBack();
    s_.StepFor(0.5);
    Answer("OkButton");
    EXPECT_EQ(s_.Current(), ScreenId::MainMenuUI);
    EXPECT_EQ(s_.WrittenJournal(), nullptr) << "discarded: nothing written";
  }
  EXPECT_FALSE(std::filesystem::exists(Drafts().path())) << "going back keeps no draft";
}

TEST_F(MoodEditorTest, AnUnchangedFormLeavesAtOnceAlsoUnderTheLoadingCover) {
  s_.AddRecord(today_, {1}, 4, "stored", {22}, 3, "");
  s_.Build();
  s_.OpenEditor(today_);
  // Makes sure that the cover is really up, as leaving from under it is what this test is about.
  // Loading the stored values must not count as a change.
  ASSERT_TRUE(Loading());
  Editor()->GoBack();
  s_.StepFor(0.5);
  EXPECT_EQ(s_.Current(), ScreenId::MainMenuUI);
}

// The app closed on a changed form (the engine's quit, as the window's close and SIGTERM end it):
// the draft waits for that profile's day and is offered there only, once the day has loaded.
TEST(MoodEditorDraftTest, ADraftIsOfferedForItsDayAndTakenDroppedOrLeftForLater) {
  struct Case {
    const char* answer;  // OkButton takes it, CancelButton drops it, "" closes the question
    bool stored;
  } cases[] = {{"OkButton", false}, {"OkButton", true}, {"CancelButton", false}, {"", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.answer) + (c.stored ? " over a stored day" : " on a new day"));
    // A new set-up per case brings its own private folder, so no draft carries over from the case
    // before.
    JournalScreens s{{.render = true}};
    const auto sam = s.AddProfile("Sam", 1);
    if (c.stored) s.AddRecord(TODAY, {1}, 4, "stored", {22}, 3, "");
    // Points at the app's own data folder, so drafts kept here are the ones the editor finds.
    const MoodDraftStore drafts(s.folders.data().string());
    MoodDraft draft;
    draft.profileID = sam;
    draft.year = 2026, draft.month = 3, draft.day = 18;
    draft.positiveMood = std::make_shared<MoodData>(
        std::make_shared<std::vector<int>>(std::vector<int>{0, 5}), 7.5f, "  by the sea ");
    // The untouched half has no id list at all, which a restore has to accept.
    draft.negativeMood = std::make_shared<MoodData>(nullptr, 0.0f, "");
    ASSERT_TRUE(drafts.Keep(draft));
    // Two further drafts differ from the first in just one thing each, the day or the profile.
    // They catch a lookup, removal or replacement that goes by only one of the two.
    MoodDraft otherDay = draft;
    otherDay.day = 17;
    ASSERT_TRUE(drafts.Keep(otherDay));
    MoodDraft otherProfile = draft;
    otherProfile.profileID = sam + 1;
    ASSERT_TRUE(drafts.Keep(otherProfile));
    s.Build();

    s.OpenEditor({2026, 3, 16});
    s.StepFor(0.5);
    EXPECT_EQ(s.Current(), ScreenId::EmotionModify) << "no draft for that day";
    s.frame->CloseCurrentWindow();
    s.StepFor(0.5);

    s.OpenEditor(TODAY);
    s.StepFor(0.5);
    if (c.stored) {
      EXPECT_EQ(s.Current(), ScreenId::EmotionModify) << "the cover first";
      // With the 0.5 s above this makes 3 s, past the 2.5 s cover and with time left for the
      // question to appear.
      s.StepFor(2.5);
    }
    ASSERT_EQ(s.Current(), ScreenId::PopupMesage);
    auto* popup = s.ui.canvas()->GetComponentInChildren<Lumo::UI::PopupMessage>();
    EXPECT_EQ(popup->Header->text(), "Pick up where you left off?");
    EXPECT_EQ(popup->OkText->text(), "Restore");
    EXPECT_EQ(popup->CancelText->text(), "Discard");
    s.ui.Type("x");  // the keys are the question's now, not the story's under it
    const std::string answer = c.answer;
    if (answer.empty())
      s.frame->CloseCurrentWindow();
    else
      s.ui.Tap(popup->gameObject()->FindChild("Card/Buttons/" + answer)->Path());
    s.StepFor(0.5);
    ASSERT_EQ(s.Current(), ScreenId::EmotionModify);
    auto* positive = s.Get<EmotionModifyData>(SCREEN, "Form/Content/Positive");
    EXPECT_EQ(s.ui.ui().focused(), positive->moodStory.get()) << "back to the keyboard's field";
    if (answer == "OkButton") {
      EXPECT_EQ(*positive->EmotionIDs(), (std::vector<int>{0, 5}));
      EXPECT_FLOAT_EQ(positive->MoodStrength(), 7.5f);
      // The spaces around the story come back as they were typed: trimming belongs to saving, not
      // to drafts.
      EXPECT_EQ(positive->moodStory->text(), "  by the sea ");
      EXPECT_TRUE(
          s.Screen(SCREEN)->GetComponent<Game::UI::EmotionModifyController>()->HasChanges());
    } else {
      EXPECT_EQ(positive->moodStory->text(), c.stored ? "stored" : "");
    }
    // Restoring and discarding both use the draft up; only closing the question without an answer
    // keeps it.
    EXPECT_EQ(drafts.Find(sam, TODAY).has_value(), answer.empty()) << "left for later";
    EXPECT_TRUE(drafts.Find(sam, {2026, 3, 17})) << "another day's draft stays";
    EXPECT_TRUE(drafts.Find(sam + 1, TODAY)) << "another profile's draft stays";

    // A saved day has no draft left.
    if (!c.stored) {
      // Save needs an emotion on each side, which a stored day already has. After a restore this
      // entry is on already, and setting it again changes nothing.
      positive->emotionEntriesPooled.at(0)->toggle->SetIsOn(true);
      s.Get<EmotionModifyData>(SCREEN, "Form/Content/Negative")
          ->emotionEntriesPooled.at(0)
          ->toggle->SetIsOn(true);
    }
    s.Tap(SCREEN, "Footer/Submit");
    s.WaitForSaves();
    // Also covers the draft that was left for later: saving the day removes it, though the
    // question was never answered.
    EXPECT_FALSE(drafts.Find(sam, TODAY));
  }
}

TEST(MoodEditorDraftTest, TheQuitKeepsAChangedFormAsADraftAndAnUnchangedOneNone) {
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "changed" : "unchanged");
    JournalScreens s{{.render = true}};
    const auto sam = s.AddProfile("Sam", 1);
    s.AddRecord(TODAY, {1}, 4, "stored", {22}, 3, "");
    s.Build();
    s.OpenEditor(TODAY);
    s.StepFor(2.6);
    // Typed without a tap: once the cover is gone the first story has the focus, and the text is
    // added after "stored".
    if (changed) s.ui.Type(" and the sea ");
    s.ui.engine().Shutdown();
    // Made after the shutdown, so that the draft is read back from the disk.
    const MoodDraftStore drafts(s.folders.data().string());
    const auto draft = drafts.Find(sam, TODAY);
    ASSERT_EQ(draft.has_value(), changed);
    if (!changed) continue;
    EXPECT_EQ(draft->positiveMood->MoodText(), "stored and the sea ") << "as typed";
    EXPECT_EQ(*draft->positiveMood->MoodID(), std::vector<int>{1});
    EXPECT_FLOAT_EQ(draft->negativeMood->MoodScore(), 3.0f);
    // Masked to the permission bits and compared exactly: reading and writing for the owner,
    // nothing for group or others.
    EXPECT_EQ(std::filesystem::status(drafts.path()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
}

// A draft file that cannot be read costs the user nothing but the offer: a log line says why and
// the editor works as without it.
TEST(MoodEditorDraftTest, ABrokenDraftIsIgnoredWithALogLine) {
  struct Case {
    const char* name;
    std::string bytes;  // empty: a folder in the file's place
  } cases[] = {
      {"not scrambled", "{\"Drafts\":[]}"},
      {"cut short", ResourceHelper::EncryptText(R"({"Drafts":[{"ProfileID":1,"Ye)")},
      {"wrong types", ResourceHelper::EncryptText(R"({"Drafts":"soon"})")},
      {"a draft without its halves", ""},
      {"far too large", std::string(5 * 1024 * 1024, 'k')},
      {"a folder", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JournalScreens s{{.render = true}};
    const auto sam = s.AddProfile("Sam", 1);
    // The path comes from the store itself, so the broken file lies exactly where the editor looks
    // for its drafts.
    const std::string path = MoodDraftStore(s.folders.data().string()).path();
    const std::string name = c.name;
    if (name == "a folder") {
      std::filesystem::create_directory(path);
    } else {
      // This case is put together here because it needs the profile's id, known only at run time.
      // With the right profile and day the draft does match, and only its missing halves are
      // wrong.
      const std::string bytes =
          name == "a draft without its halves"
              ? ResourceHelper::EncryptText(R"({"Drafts":[{"ProfileID":)" + std::to_string(sam) +
                                            R"(,"Year":2026,"Month":3,"Day":18}]})")
              : c.bytes;
      // The temporary stream closes at the end of the statement, so the bytes are on disk before
      // Build.
      std::ofstream(path, std::ios::binary) << bytes;
    }
    s.Build();
    s.OpenEditor(TODAY);
    s.StepFor(0.5);
    // No question may open: the editor stays in front with the focus in its first story.
    EXPECT_EQ(s.Current(), ScreenId::EmotionModify);
    EXPECT_EQ(s.ui.ui().focused(),
              s.Get<EmotionModifyData>(SCREEN, "Form/Content/Positive")->moodStory.get());
    bool logged = false;
    for (const std::string& line : s.log.texts())
      logged |= line.find("MoodDraftStore") != std::string::npos;
    EXPECT_TRUE(logged);
    // Goes into the focused story, which shows that the form still takes input and notices the
    // change.
    s.ui.Type("still works");
    EXPECT_TRUE(s.Screen(SCREEN)->GetComponent<Game::UI::EmotionModifyController>()->HasChanges());
  }
}

}  // namespace
}  // namespace journalscreens
