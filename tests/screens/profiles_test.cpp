// The profile window on the headless canvas: the first profile, the list order, edit mode, the
// refused delete of the last profile, and what reaches EmotionsData.txt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mood_editor_fixture.h"
#include "platform/render/types.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "screens/profiles/profile_controller.h"
#include "screens/profiles/profile_entry.h"
#include "uiframe/messages/popup_message.h"

namespace journalscreens {
namespace {

using Game::UI::ProfileController;
using Game::UI::ProfileEntry;

constexpr const char* SCREEN = "ProfileUI";

// A test fills s_ with profiles, calls Build and OpenProfiles, then drives the window by taps and
// keys. Results are read in three places: the widgets on the canvas, the journal in memory
// (s_.state) and the journal that was written. The helpers look their widgets up again on each
// call, so they follow the list and the popup as these change.
class ProfilesTest : public ::testing::Test {
 protected:
  ProfileController* Controller() const {
    return s_.Screen(SCREEN)->GetComponent<ProfileController>();
  }
  // The rows the list shows, top to bottom.
  std::vector<ProfileEntry*> Rows() const {
    std::vector<ProfileEntry*> rows;
    engine::GameObject* content = s_.Find(SCREEN, "List/Viewport/Content");
    // Children that are switched off are skipped, so this can be fewer than the content's
    // childCount().
    for (engine::GameObject* child : content->children())
      if (child->activeSelf()) rows.push_back(child->GetComponent<ProfileEntry>());
    return rows;
  }
  std::vector<std::string> RowNames() const {
    std::vector<std::string> names;
    for (ProfileEntry* row : Rows()) names.push_back(row->profileName->text());
    return names;
  }
  // Finds a row by the text it shows and takes the topmost if two match. The name must be on show:
  // a missing one is recorded as a failure and gives null, which the callers use without a check.
  ProfileEntry* Row(const std::string& _name) const {
    for (ProfileEntry* row : Rows())
      if (row->profileName->text() == _name) return row;
    ADD_FAILURE() << "no row " << _name;
    return nullptr;
  }
  void TapRow(const std::string& _name) { s_.ui.Tap(s_.ui.CentreOf(Row(_name)->gameObject())); }
  // The ring marks the active profile.
  bool RingShown(const std::string& _name) const {
    return Row(_name)->profileImageCircle->activeSelf();
  }
  bool Interactable(const std::string& _path) const {
    return s_.Get<engine::ui::Button>(SCREEN, _path)->interactable();
  }
  engine::ui::InputField* NameField() const {
    return s_.Get<engine::ui::InputField>(SCREEN, "Form/Card/Name");
  }
  engine::ui::Dropdown* Pictures() const {
    return s_.Get<engine::ui::Dropdown>(SCREEN, "Form/Card/Chooser");
  }
  // Types a name as a user does: focus the field, clear it, type.
  void TypeName(const std::string& _name) {
    s_.Tap(SCREEN, "Form/Card/Name");
    // Ctrl+A selects the old text so that one Backspace removes all of it; without this the new
    // name would be typed into the old one.
    s_.ui.Key(engine::Key::A, engine::ModCtrl);
    s_.ui.Key(engine::Key::Backspace);
    s_.ui.Type(_name);
  }
  // The list has to be open before its items can be found, and choosing one must close it again.
  // The index is also the picture's stored ID: choosing 3 is saved as ProfileImageID 3. A failed
  // ASSERT here leaves only this helper, and the test goes on.
  void ChoosePicture(int _index) {
    s_.Tap(SCREEN, "Form/Card/Chooser");
    ASSERT_TRUE(Pictures()->isExpanded());
    engine::GameObject* item =
        Pictures()->listObject()->FindChild("Content/Item " + std::to_string(_index));
    ASSERT_NE(item, nullptr);
    s_.ui.Tap(s_.ui.CentreOf(item));
    ASSERT_FALSE(Pictures()->isExpanded());
  }
  // Gives a default colour when no popup is up, so that nothing null is used.
  engine::Color OkFill() const {
    return Popup() ? Popup()->OkButton->targetGraphic()->color() : engine::Color{};
  }
  // Searches the whole canvas, since the popup is a window of its own and not part of the profile
  // window; null when there is none.
  Lumo::UI::PopupMessage* Popup() const {
    return s_.ui.canvas()->GetComponentInChildren<Lumo::UI::PopupMessage>();
  }
  // Taps a button of the delete question once it has come up, and lets it go.
  void Answer(const std::string& _button) {
    s_.StepFor(0.5);
    ASSERT_NE(Popup(), nullptr);
    s_.ui.Tap(Popup()->gameObject()->FindChild("Card/Buttons/" + _button)->Path());
    s_.StepFor(0.5);
  }
  std::string Toast() const { return screentest::ShownToast(s_.ui.canvas()); }
  // Names in stored order, oldest first, which is the reverse of the list on screen. A profile
  // stored without a name reads "?", one with an empty name reads "", and a journal that was not
  // written gives an empty list.
  std::vector<std::string> WrittenNames() const {
    std::vector<std::string> names;
    auto written = s_.WrittenJournal();
    if (written && written->ProfileData())
      for (const auto& p : *written->ProfileData()) names.push_back(p->ProfileName().value_or("?"));
    return names;
  }

  // Drawn for real: the pictures are checked by the file each row shows.
  JournalScreens s_{{.render = true}};
};

TEST_F(ProfilesTest, EmptyJournalOpensTheFormAndTheSavedProfileIsActiveAndWritten) {
  s_.Build();
  s_.OpenProfiles();
  ASSERT_EQ(s_.Current(), ScreenId::ProfileUI);
  EXPECT_TRUE(s_.Shown(SCREEN, "Form"));
  EXPECT_FALSE(s_.Shown(SCREEN, "List"));
  // With no profile yet there is nothing to delete and no list to go back to, so both buttons are
  // off.
  EXPECT_FALSE(Interactable("Form/Buttons/Delete"));
  EXPECT_FALSE(Interactable("Form/Buttons/Cancel"));
  EXPECT_TRUE(s_.Shown(SCREEN, "Form/Card/Picture/NotSelected"));
  EXPECT_EQ(s_.ui.ui().focused(), NameField());

  ChoosePicture(3);
  EXPECT_FALSE(s_.Shown(SCREEN, "Form/Card/Picture/NotSelected"));
  // The spaces at the ends are dropped on saving and the one inside is kept, so the row and the
  // journal both hold "Mia 小美".
  TypeName("  Mia 小美 ");
  s_.Tap(SCREEN, "Form/Buttons/Save");
  s_.WaitForSaves();
  EXPECT_EQ(Toast(), "Saved");

  EXPECT_TRUE(s_.Shown(SCREEN, "List"));
  EXPECT_FALSE(s_.Shown(SCREEN, "Form"));
  ASSERT_EQ(RowNames(), std::vector<std::string>{"Mia 小美"});
  EXPECT_TRUE(RingShown("Mia 小美"));
  // The picture is followed both ways: index 3 shows as panda.png in the row and is stored as 3
  // below.
  EXPECT_EQ(Row("Mia 小美")->profileImage->sprite().name, "pictures/profiles/panda.png");

  auto written = s_.WrittenJournal();
  ASSERT_TRUE(written && written->ProfileData());
  ASSERT_EQ(written->ProfileData()->size(), 1u);
  const auto& saved = *written->ProfileData()->front();
  EXPECT_EQ(saved.ProfileName(), "Mia 小美");
  EXPECT_EQ(saved.ProfileImageID(), 3);
  EXPECT_TRUE(saved.IsActive());
}

TEST_F(ProfilesTest, NewestProfileStandsFirstAndRowsAreReused) {
  s_.AddProfile("A", 0);
  s_.AddProfile("B", 1);
  s_.AddProfile("C", 2);
  s_.Build();
  s_.OpenProfiles();
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_TRUE(RingShown("A"));  // the first profile made is the active one
  EXPECT_FALSE(RingShown("C"));

  s_.Tap(SCREEN, "List/Buttons/Add");
  TypeName("D");
  s_.Tap(SCREEN, "Form/Buttons/Save");
  // D is stored last and so stands first in the list, while the written order below stays A to D.
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"D", "C", "B", "A"}));
  EXPECT_EQ(WrittenNames(), (std::vector<std::string>{"A", "B", "C", "D"}));

  // Shown again later, the window makes no new rows for the same profiles.
  s_.Tap(SCREEN, "Header/Back");
  s_.StepFor(0.1);
  ASSERT_EQ(s_.Current(), ScreenId::MainMenuUI);
  s_.OpenProfiles();
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"D", "C", "B", "A"}));
  // childCount() takes in hidden children too, so a second set of rows would show up here as 8
  // even if the old ones were switched off.
  EXPECT_EQ(s_.Find(SCREEN, "List/Viewport/Content")->childCount(), 4u);
  EXPECT_EQ(Controller()->profileEntriesPooled.size(), 4u);
}

TEST_F(ProfilesTest, AddShowsAnEmptyFormThatCancelLeavesUnwritten) {
  s_.AddProfile("A", 5);
  s_.Build();
  s_.OpenProfiles();
  s_.Tap(SCREEN, "List/Buttons/Add");
  EXPECT_TRUE(s_.Shown(SCREEN, "Form"));
  EXPECT_EQ(NameField()->text(), "");
  EXPECT_EQ(s_.ui.ui().focused(), NameField()) << "the keyboard starts in the name";
  EXPECT_EQ(Pictures()->value(), 0);
  EXPECT_TRUE(s_.Shown(SCREEN, "Form/Card/Picture/NotSelected"));
  EXPECT_FALSE(Interactable("Form/Buttons/Delete"));
  EXPECT_TRUE(Interactable("Form/Buttons/Cancel"));

  ChoosePicture(2);
  EXPECT_FALSE(s_.Shown(SCREEN, "Form/Card/Picture/NotSelected"));
  TypeName("Never saved");
  s_.Tap(SCREEN, "Form/Buttons/Cancel");
  EXPECT_TRUE(s_.Shown(SCREEN, "List"));
  EXPECT_EQ(RowNames(), std::vector<std::string>{"A"});
  // The seeded profile A is only in memory, so null means that nothing at all was saved, neither A
  // nor the cancelled draft.
  EXPECT_EQ(s_.WrittenJournal(), nullptr);
  EXPECT_EQ(s_.state->ProfileData()->size(), 1u);
}

TEST_F(ProfilesTest, EditModeOpensTheRowAndTheLastProfileCannotBeDeleted) {
  const auto id = s_.AddProfile("Solo", 4);
  s_.Build();
  s_.OpenProfiles();
  EXPECT_FALSE(Row("Solo")->editPanel->activeSelf());
  s_.Tap(SCREEN, "List/Buttons/Edit");
  // The badge appears on the row only in edit mode, where a tap opens the form instead of choosing
  // the profile.
  EXPECT_TRUE(Row("Solo")->editPanel->activeSelf());

  TapRow("Solo");
  EXPECT_TRUE(s_.Shown(SCREEN, "Form"));
  EXPECT_EQ(NameField()->text(), "Solo");
  EXPECT_EQ(Pictures()->value(), 4);
  EXPECT_FALSE(s_.Shown(SCREEN, "Form/Card/Picture/NotSelected"));
  EXPECT_TRUE(Interactable("Form/Buttons/Delete"));
  EXPECT_TRUE(Interactable("Form/Buttons/Cancel"));

  s_.Tap(SCREEN, "Form/Buttons/Delete");
  EXPECT_EQ(s_.Current(), ScreenId::ProfileUI) << "nothing to confirm: it is refused";
  EXPECT_EQ(Toast(), "The only profile can't be deleted");
  // The refusal also leaves the form and returns to the list.
  EXPECT_TRUE(s_.Shown(SCREEN, "List"));
  EXPECT_EQ(RowNames(), std::vector<std::string>{"Solo"});
  ASSERT_EQ(s_.state->ProfileData()->size(), 1u);
  // The ID shows that this is the same profile, not a new one made in its place.
  EXPECT_EQ(s_.state->ProfileData()->front()->ProfileID(), id);
}

TEST_F(ProfilesTest, EditingRenamesInPlaceAndANameOfSpacesIsStoredEmpty) {
  const auto id = s_.AddProfile("Old", 1);
  s_.Build();
  s_.OpenProfiles();
  s_.Tap(SCREEN, "List/Buttons/Edit");
  TapRow("Old");
  // Three spaces are trimmed down to nothing, and the empty name is accepted and stored as "".
  TypeName("   ");
  ChoosePicture(7);
  s_.Tap(SCREEN, "Form/Buttons/Save");

  auto written = s_.WrittenJournal();
  ASSERT_TRUE(written && written->ProfileData());
  ASSERT_EQ(written->ProfileData()->size(), 1u);
  // The same ID and a size of 1 show that saving changed the existing profile and did not add
  // another.
  EXPECT_EQ(written->ProfileData()->front()->ProfileID(), id);
  EXPECT_EQ(written->ProfileData()->front()->ProfileName(), "");
  EXPECT_EQ(written->ProfileData()->front()->ProfileImageID(), 7);
  // The row is looked up by "" because that is the name it now shows.
  EXPECT_FALSE(Row("")->editPanel->activeSelf());  // back in the list, out of edit mode
}

TEST_F(ProfilesTest, EditPressedTwiceLeavesEditModeAndARowSelectsItsProfile) {
  s_.AddProfile("A", 0);
  const auto b = s_.AddProfile("B", 1);
  s_.Build();
  s_.OpenProfiles();
  s_.Tap(SCREEN, "List/Buttons/Edit");
  // The second press switches edit mode off again, so the tap on B below selects it and does not
  // open the form.
  s_.Tap(SCREEN, "List/Buttons/Edit");
  EXPECT_FALSE(Row("A")->editPanel->activeSelf());
  EXPECT_FALSE(Row("B")->editPanel->activeSelf());

  TapRow("B");
  EXPECT_TRUE(s_.Shown(SCREEN, "List"));
  EXPECT_TRUE(RingShown("B"));
  EXPECT_FALSE(RingShown("A"));
  auto written = s_.WrittenJournal();
  ASSERT_TRUE(written && written->ActiveProfile());
  EXPECT_EQ(written->ActiveProfile()->ProfileID(), b);
  int active = 0;
  // ActiveProfile() alone would not reveal a second active flag, so the flags are counted: A's
  // must have been cleared when B's was set.
  for (const auto& p : *written->ProfileData()) active += p->IsActive() ? 1 : 0;
  EXPECT_EQ(active, 1);
}

TEST_F(ProfilesTest, DeletingAsksFirstCancelKeepsEverythingOkDeletesAsBefore) {
  const auto a = s_.AddProfile("A", 0);
  s_.AddProfile("B", 1);
  const auto c = s_.AddProfile("C", 2);
  // Both days belong to A, the active profile, which is where the question below gets its 2.
  s_.AddRecord(engine::DateTime(2026, 3, 17), {0}, 5, "A's day", {20}, 2, "");
  s_.AddRecord(engine::DateTime(2026, 3, 18), {0}, 5, "A's today", {20}, 2, "");
  s_.Build();
  s_.OpenProfiles();
  ASSERT_TRUE(RingShown("A"));
  s_.Tap(SCREEN, "List/Buttons/Edit");
  TapRow("A");
  TypeName("Ann");  // typed, not saved
  s_.Tap(SCREEN, "Form/Buttons/Delete");

  // The question names the profile and what goes with it; nothing is gone yet.
  ASSERT_EQ(s_.Current(), ScreenId::PopupMesage);
  // The question uses the saved name, not the "Ann" still standing in the form.
  EXPECT_EQ(Popup()->Header->text(), "Delete A?");
  EXPECT_EQ(Popup()->Content->text(),
            "The 2 days written for A are deleted too. This cannot be undone.");
  EXPECT_EQ(Popup()->OkText->text(), "Delete");
  EXPECT_EQ(Popup()->CancelText->text(), "Cancel");
  EXPECT_EQ(s_.state->ProfileData()->size(), 3u);
  // Its yes destroys: the warning colour, not the accent of the usual way on.
  EXPECT_EQ(OkFill(), engine::render::Rgb(0xC2413B));

  Answer("CancelButton");
  EXPECT_EQ(s_.Current(), ScreenId::ProfileUI);
  EXPECT_TRUE(s_.Shown(SCREEN, "Form")) << "back on the form, as it was";
  // Cancelling keeps even the unsaved typing, so the form was not filled again from the profile.
  EXPECT_EQ(NameField()->text(), "Ann");
  EXPECT_EQ(Pictures()->value(), 0);
  EXPECT_TRUE(Interactable("Form/Buttons/Delete"));
  EXPECT_EQ(s_.state->ProfileData()->size(), 3u);
  EXPECT_EQ(s_.state->DailyExpressions()->size(), 2u);
  EXPECT_EQ(s_.WrittenJournal(), nullptr) << "nothing was written";

  s_.Tap(SCREEN, "Form/Buttons/Delete");
  Answer("OkButton");
  EXPECT_EQ(s_.Current(), ScreenId::ProfileUI);
  // The same popup asking something harmless afterwards wears the accent again.
  s_.frame->OpenWindow(ScreenId::PopupMesage,
                       std::make_shared<Lumo::UI::PopupMessageProperties>(
                           "Note", "Saved.", "OK", "Cancel", nullptr, nullptr));
  s_.StepFor(0.5);
  EXPECT_NE(OkFill(), engine::render::Rgb(0xC2413B));
  Answer("OkButton");
  EXPECT_TRUE(s_.Shown(SCREEN, "List"));
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"C", "B"}));
  // A was the active profile, so its deletion has to pass the ring on; it goes to C, the newest
  // one left, and not to B.
  EXPECT_TRUE(RingShown("C"));
  EXPECT_FALSE(RingShown("B"));
  auto written = s_.WrittenJournal();
  ASSERT_TRUE(written);
  EXPECT_EQ(WrittenNames(), (std::vector<std::string>{"B", "C"}));
  EXPECT_EQ(written->ActiveProfile()->ProfileID(), c);
  ASSERT_TRUE(written->DailyExpressions());
  // Both seeded days were A's, so the list may well be empty here; the ASSERT above asks only that
  // it exists.
  for (const auto& day : *written->DailyExpressions()) EXPECT_NE(day->ProfileID(), a);
}

// With three profiles the refusal for the last one stays out of the way, so each round reaches the
// question. Every round is cancelled, which is why all three are still there at the end.
TEST_F(ProfilesTest, TheDeleteQuestionCountsTheDaysAndKeepsALongNameToOneLine) {
  const std::string longName = "Maximiliane Alexandra von Hohenberg-Steinfeld";
  s_.AddProfile("Keep", 0);
  s_.AddProfile(longName, 1);
  s_.AddProfile("", 2);
  s_.Build();
  s_.OpenProfiles();
  EXPECT_TRUE(screentest::CutToOneLine(Row(longName)->profileName.get()))
      << "the row's name stops before the edit badge";

  // A null header means that the exact wording is not compared, only that the header is cut to one
  // line.
  struct Case {
    std::string row;
    const char* header;
    const char* content;
  };
  // The profile with the empty name gets a header without a name, and having no days it gets a
  // sentence of its own instead of a count of 0.
  const Case cases[] = {
      {longName, nullptr, nullptr},
      {"", "Delete this profile?", "Nothing has been written for this profile yet."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    s_.Tap(SCREEN, "List/Buttons/Edit");
    TapRow(c.row);
    s_.Tap(SCREEN, "Form/Buttons/Delete");
    s_.StepFor(0.5);
    ASSERT_EQ(s_.Current(), ScreenId::PopupMesage);
    if (c.header) {
      EXPECT_EQ(Popup()->Header->text(), c.header);
      EXPECT_EQ(Popup()->Content->text(), c.content);
    } else {
      EXPECT_TRUE(screentest::CutToOneLine(Popup()->Header.get())) << Popup()->Header->text();
    }
    // Cancelling the question leads back to the form, and cancelling the form leads to the list
    // outside edit mode. The next round needs both, because its tap on Edit would otherwise switch
    // the mode off.
    Answer("CancelButton");
    s_.Tap(SCREEN, "Form/Buttons/Cancel");
  }
  EXPECT_EQ(s_.state->ProfileData()->size(), 3u);
}

}  // namespace
}  // namespace journalscreens
