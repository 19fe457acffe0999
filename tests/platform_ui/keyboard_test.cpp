// The keyboard beyond Tab: arrow keys inside a grid, the calendar and an open list, and the ring
// that shows where the focus is.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ui/arrow_navigation.h"
#include "platform/ui/button.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "support/ui_harness.h"

namespace engine::ui {
namespace {

using testsupport::UiHarness;

// The background image doubles as the button's target graphic. The rectangle is relative to the
// parent's top left corner, and creation order matters because Tab follows it.
Button* MakeButton(GameObject* _parent, const std::string& _name, Rect _r) {
  GameObject* o = GameObject::Create(_name, _parent);
  o->rect().Place({0, 0}, {0, 0}, {_r.x, _r.y}, {_r.width, _r.height});
  auto* background = o->AddComponent<Image>();
  background->SetColor({0.9f, 0.9f, 0.9f, 1});
  auto* button = o->AddComponent<Button>();
  button->SetTargetGraphic(background);
  return button;
}

TEST(KeyboardTest, ArrowsMoveTheFocusInsideAGridAndStopAtItsEdges) {
  UiHarness ui{{.render = false}};
  GameObject* grid = GameObject::Create("Grid", ui.canvas());
  grid->rect().Place({0, 0}, {0, 0}, {0, 0}, {700, 700});
  grid->AddComponent<ArrowNavigation>();
  // Three columns; the last row holds one cell. A button beside the grid is not part of it.
  std::vector<Button*> cells;
  // Integer division gives the row and the remainder the column: cell 5 lands at (400, 200), and
  // cell 6 alone at (0, 400).
  for (int i = 0; i < 7; ++i)
    cells.push_back(MakeButton(grid, "Cell " + std::to_string(i),
                               {float(i % 3) * 200, float(i / 3) * 200, 180, 180}));
  // Level with the first row and directly to its right, so a search by position alone would find
  // it from cell 2.
  Button* outside = MakeButton(ui.canvas(), "Outside", {800, 0, 180, 180});
  auto focused = [&] { return ui.ui().focused(); };

  ui.Key(Key::Tab);
  ASSERT_EQ(focused(), cells[0]);
  ui.Key(Key::Right);
  ui.Key(Key::Right);
  EXPECT_EQ(focused(), cells[2]);
  ui.Key(Key::Right);
  EXPECT_EQ(focused(), cells[2]) << "the row's end stays put; the button beside is outside";
  ui.Key(Key::Down);
  EXPECT_EQ(focused(), cells[5]);
  // Nothing lies straight below cell 5 at x 400, so the focus goes to the one cell of the last
  // row, at x 0.
  ui.Key(Key::Down);
  EXPECT_EQ(focused(), cells[6]) << "a short last row: the nearest cell below";
  // Up starts from where the focus is now, so it reaches the cell above at x 0 and not cell 5,
  // where it came from.
  ui.Key(Key::Up);
  EXPECT_EQ(focused(), cells[3]);
  // The row's start holds as its end does: Left does not wrap to the row above.
  ui.Key(Key::Left);
  EXPECT_EQ(focused(), cells[3]);
  ui.Key(Key::Tab);
  EXPECT_EQ(focused(), cells[4]) << "Tab still walks every widget in order";
  ui.ui().SetFocus(outside);
  ui.Key(Key::Left);
  EXPECT_EQ(focused(), outside) << "outside the grid the arrows move nothing";
}

TEST(KeyboardTest, ArrowsWalkTheCalendarIntoTheNextAndPreviousMonth) {
  UiHarness ui{{.render = false}};
  ScopedNowOverride now{[] { return DateTime(2026, 12, 22, 21, 0, 0, DateTimeKind::Utc); }};
  GameObject* o = GameObject::Create("Month", ui.canvas());
  o->rect().Place({0, 0}, {0, 0}, {0, 0}, {1050, 900});
  auto* picker = o->AddComponent<DatePicker>();
  std::vector<DateTime> selected;
  const Connection selecting =
      picker->onDaySelected.AddListener([&](DateTime _d) { selected.push_back(_d); });
  ui.Step();
  // Finds the day by comparing the focused widget with the cells' buttons on each call, since the
  // cells take other dates when the month turns. A default date means that no day has the focus.
  auto focusedDay = [&]() -> DateTime {
    for (DayCell* cell : picker->cells())
      if (ui.ui().focused() == cell->button()) return cell->date;
    return {};
  };

  ui.ui().SetFocus(picker->CellFor(DateTime(2026, 12, 30))->button());
  ui.Key(Key::Right);
  EXPECT_EQ(focusedDay(), DateTime(2026, 12, 31));
  // 1 January already has a cell in December's last rows, yet stepping onto it turns the month.
  ui.Key(Key::Right);
  EXPECT_EQ(focusedDay(), DateTime(2027, 1, 1));
  EXPECT_EQ(picker->VisibleDate().Month(), 1) << "the next month is shown";
  // One row up is seven days back: from 1 January to 25 December, which turns the month back.
  ui.Key(Key::Up);
  EXPECT_EQ(focusedDay(), DateTime(2026, 12, 25));
  EXPECT_EQ(picker->VisibleDate().Month(), 12);
  // Down returns to 1 January and Left steps back over the month's end, so the month turns twice
  // more before Enter.
  ui.Key(Key::Down);
  ui.Key(Key::Left);
  EXPECT_EQ(focusedDay(), DateTime(2026, 12, 31));
  ui.Key(Key::Enter);
  // A single entry: moving by arrows selected nothing, and Enter reported the focused day once.
  EXPECT_EQ(selected, std::vector<DateTime>{DateTime(2026, 12, 31)});
}

TEST(KeyboardTest, TheOpenListMovesItsOutlineAndEnterPicksThatRow) {
  UiHarness ui{{.render = false}};
  GameObject* o = GameObject::Create("Picture", ui.canvas());
  o->rect().Place({0, 0}, {0, 0}, {100, 100}, {600, 120});
  o->AddComponent<Image>();
  auto* dropdown = o->AddComponent<Dropdown>();
  std::vector<std::string> names;
  for (int i = 0; i < 30; ++i) names.push_back("Option " + std::to_string(i));
  dropdown->AddOptions(names);
  dropdown->SetValue(3);
  // Collects every row whose outline is active, so comparing with a one-element list also proves
  // that no second row is outlined. It reads the list object without a null check and is called
  // here just while the list is open.
  auto outlined = [&] {
    std::vector<int> rows;
    GameObject* content = dropdown->listObject()->FindChild("Content");
    for (size_t i = 0; i < content->childCount(); ++i)
      if (content->GetChild(i)->FindChild("Focus")->activeSelf()) rows.push_back(int(i));
    return rows;
  };

  ui.Key(Key::Tab);
  ASSERT_EQ(ui.ui().focused(), dropdown);
  ui.Key(Key::Enter);
  ASSERT_TRUE(dropdown->isExpanded());
  EXPECT_EQ(outlined(), std::vector<int>{3});
  // The outline starts on the current value, so twenty steps lead from 3 to 23.
  for (int i = 0; i < 20; ++i) ui.Key(Key::Down);
  EXPECT_EQ(outlined(), std::vector<int>{23});
  EXPECT_EQ(dropdown->value(), 3) << "moving the outline picks nothing yet";
  // The outlined row was scrolled into the list's view.
  const Rect view = dropdown->listObject()->rect().WorldRect();
  const Rect row = dropdown->listObject()->FindChild("Content/Item 23")->rect().WorldRect();
  // Half a unit of slack at both edges absorbs rounding in the scroll position.
  EXPECT_GE(row.y, view.y - 0.5f);
  EXPECT_LE(row.yMax(), view.yMax() + 0.5f);
  ui.Key(Key::Enter);
  EXPECT_FALSE(dropdown->isExpanded());
  EXPECT_EQ(dropdown->value(), 23);

  ui.Key(Key::Space);
  ui.Key(Key::Up);
  ui.Key(Key::Escape);
  EXPECT_FALSE(dropdown->isExpanded());
  // Had Up changed the value straight away, it would now be 22.
  EXPECT_EQ(dropdown->value(), 23) << "Escape closes without picking";
}

TEST(KeyboardTest, TheFocusedWidgetWearsAnAccentRing) {
  // Rendering stays on here, unlike in the other tests, because the ring is checked by reading
  // pixels.
  UiHarness ui;
  const Color accent{0.25f, 0.44f, 0.85f, 1};
  ui.ui().SetFocusRing({accent, 6, 4});
  Button* button = MakeButton(ui.canvas(), "Button", {200, 200, 300, 120});
  MakeButton(ui.canvas(), "Other", {200, 600, 300, 120});
  // Just outside the button, where the ring goes.
  auto ringPixel = [&] {
    // Captures a single pixel at x 193, seven units left of the button's edge and within its
    // height.
    const render::Image shot = ui.Capture({200 - 7, 250, 1, 1});
    return std::array<int, 3>{shot.At(0, 0, 0), shot.At(0, 0, 1), shot.At(0, 0, 2)};
  };
  // The accent in 0 to 255 steps: 0.25 * 255 is about 64, 0.44 * 255 about 112 and 0.85 * 255
  // about 217.
  const std::array<int, 3> ring{64, 112, 217};
  // Allows each channel to be off by 8, so blending or rounding at the ring does not fail the
  // test.
  auto near = [](std::array<int, 3> _a, std::array<int, 3> _b) {
    for (int i = 0; i < 3; ++i)
      if (std::abs(_a[i] - _b[i]) > 8) return false;
    return true;
  };
  // Read before any key is pressed, to show that the colour is not there anyway and that the later
  // match comes from the focus.
  EXPECT_FALSE(near(ringPixel(), ring)) << "nothing focused: no ring";
  ui.Key(Key::Tab);
  ASSERT_EQ(ui.ui().focused(), button);
  EXPECT_TRUE(near(ringPixel(), ring));
  // The focus moves to the other button, far below, so the sampled pixel must lose the ring's
  // colour.
  ui.Key(Key::Tab);
  EXPECT_FALSE(near(ringPixel(), ring)) << "the ring follows the focus";
}

}  // namespace
}  // namespace engine::ui
