/*
 * Checks which widget receives pointer, wheel and key input, and when a press turns into a click.
 * Tests place buttons at known canvas rectangles, send input through the harness, and read click
 * counters, focus and raycast results. Hiding objects, switching off interactability and disabling
 * the raycaster are the ways input gets blocked here. Many checks depend on the steps before them,
 * because focus, scroll position and click counts carry over within a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "support/ui_harness.h"

namespace engine::ui {
namespace {

using testsupport::UiHarness;

// A button at a fixed place on the canvas that counts its clicks.
struct CountingButton {
  GameObject* object;
  Button* button;
  int clicks = 0;
  // Kept beside the counter it feeds, so the listener's connection and its target share one
  // lifetime.
  Connection counting;
};

// Returns a heap object because the click listener holds its address; a struct returned by value
// could move and leave that address stale. The caller keeps the result for as long as clicks may
// arrive. The rectangle is measured from the parent's top left corner.
std::unique_ptr<CountingButton> MakeButton(GameObject* _parent, const std::string& _name,
                                           Rect _at) {
  auto b = std::make_unique<CountingButton>();
  b->object = GameObject::Create(_name, _parent);
  b->object->rect().Place({0, 0}, {0, 0}, {_at.x, _at.y}, {_at.width, _at.height});
  b->object->AddComponent<Image>();
  b->button = b->object->AddComponent<Button>();
  // The listener captures the plain pointer, since b itself is moved out to the caller.
  auto* raw = b.get();
  b->counting = b->button->onClick.AddListener([raw] { ++raw->clicks; });
  return b;
}

class InputRoutingTest : public ::testing::Test {
 protected:
  UiHarness ui_{{.render = false}};
};

// Records the hooks a component gets, in order.
class HookRecorder : public Component {
 public:
  // Borrowed from the test and null until it is set; hooks that run while it is null leave no
  // trace.
  std::vector<std::string>* log = nullptr;

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Note(const char* _hook) {
    if (log) log->push_back(_hook);
  }
};

TEST_F(InputRoutingTest, WidgetHooksRunInOrderAndHidingMidPressCancelsTheClick) {
  GameObject* panel = GameObject::Create("Panel", ui_.canvas());
  panel->rect().Stretch();
  // Hidden before the children are added, so that Awake waits until after the log is attached and
  // is not lost.
  panel->SetActive(false);
  auto b = MakeButton(panel, "Ok", {100, 100, 300, 120});
  std::vector<std::string> log;
  auto* rec = b->object->AddComponent<HookRecorder>();
  rec->log = &log;
  EXPECT_TRUE(log.empty()) << "nothing runs while the parent is hidden";

  panel->SetActive(true);
  ui_.Step();
  panel->SetActive(false);
  panel->SetActive(true);
  ui_.Step();
  // The second hide and show adds just OnDisable and OnEnable: Awake and Start run once in a
  // component's life.
  EXPECT_EQ(log, (std::vector<std::string>{"Awake", "OnEnable", "Start", "OnDisable", "OnEnable"}));

  // A press, then the screen hides and comes back before the release: no click.
  ui_.PointerDown({200, 160});
  panel->SetActive(false);
  ui_.Step();
  panel->SetActive(true);
  ui_.PointerUp({200, 160});
  EXPECT_EQ(b->clicks, 0);
  EXPECT_FALSE(b->button->isPressed());
  // A complete new tap still works, so the cancelled press left nothing behind in the button.
  ui_.Tap({200, 160});
  EXPECT_EQ(b->clicks, 1);
  // The log is a local that dies with this body, while the harness belongs to the fixture and
  // lives longer. Without this reset, OnDestroy would write into a vector that is gone.
  rec->log = nullptr;
}

TEST_F(InputRoutingTest, TheTopmostShownObjectTakesTheTapAndHiddenOnesAreNotHit) {
  // Both buttons cover the same rectangle, so sibling order alone decides: the one created later
  // is on top.
  auto below = MakeButton(ui_.canvas(), "Below", {100, 100, 400, 200});
  auto cover = MakeButton(ui_.canvas(), "Cover", {100, 100, 400, 200});
  // A label over both passes its taps on to whatever button is its parent (none here), and is
  // not a target itself.
  GameObject* label = GameObject::Create("Label", ui_.canvas());
  label->rect().Place({0, 0}, {0, 0}, {100, 100}, {400, 200});
  label->AddComponent<Text>()->SetText("over everything");

  ui_.Tap({300, 200});
  EXPECT_EQ(cover->clicks, 1);
  EXPECT_EQ(below->clicks, 0);

  cover->object->SetActive(false);
  ui_.Tap({300, 200});
  EXPECT_EQ(below->clicks, 1);
  EXPECT_EQ(cover->clicks, 1);

  below->object->SetActive(false);
  ui_.Tap({300, 200});
  EXPECT_EQ(below->clicks, 1);
  // The label is still shown at this point, so a null result proves that text is no raycast
  // target.
  EXPECT_EQ(ui_.ui().RaycastTop({300, 200}), nullptr);
}

TEST_F(InputRoutingTest, ATapNeedsPressAndReleaseOverTheSameInteractableButton) {
  auto a = MakeButton(ui_.canvas(), "A", {0, 0, 200, 200});
  auto b = MakeButton(ui_.canvas(), "B", {300, 0, 200, 200});
  // Pressed inside A, released inside B, which spans x 300 to 500. The summed counts show that
  // neither end of the gesture clicked.
  ui_.PointerDown({100, 100});
  ui_.PointerUp({400, 100});
  EXPECT_EQ(a->clicks + b->clicks, 0);

  a->button->SetInteractable(false);
  ui_.Tap({100, 100});
  EXPECT_EQ(a->clicks, 0);

  // An alpha group that is not interactable switches off the buttons below it.
  a->button->SetInteractable(true);
  // The button's own flag is back on, so the group on the canvas is the one thing left that can
  // stop this tap.
  ui_.canvas()->AddComponent<CanvasGroup>()->SetInteractable(false);
  ui_.Tap({100, 100});
  EXPECT_EQ(a->clicks, 0);
  ui_.canvas()->GetComponent<CanvasGroup>()->SetInteractable(true);
  ui_.Tap({100, 100});
  EXPECT_EQ(a->clicks, 1);
}

TEST_F(InputRoutingTest, RaycasterOffBlocksPointerKeysAndText) {
  auto b = MakeButton(ui_.canvas(), "Ok", {0, 0, 400, 200});
  GameObject* field = GameObject::Create("Name", ui_.canvas());
  field->rect().Place({0, 0}, {0, 0}, {0, 400}, {600, 120});
  field->AddComponent<Image>();
  GameObject* textObject = GameObject::Create("Text", field);
  textObject->AddComponent<Text>();
  auto* input = field->AddComponent<InputField>();
  int escapes = 0;
  const Connection escaping = ui_.ui().escapePressed.AddListener([&] { ++escapes; });

  // The field must hold the focus first; otherwise the typed text would have nowhere to go and its
  // absence below would prove nothing.
  ui_.Tap(UiHarness::CentreOf(field));
  ASSERT_TRUE(input->isFocused());
  ui_.raycaster()->SetEnabled(false);

  ui_.Tap({200, 100});
  ui_.Type("abc");
  ui_.Key(Key::Escape);
  ui_.Key(Key::Tab);
  EXPECT_EQ(b->clicks, 0);
  EXPECT_EQ(input->text(), "");
  EXPECT_EQ(escapes, 0);

  ui_.raycaster()->SetEnabled(true);
  // No new tap is needed: the blocked tap and the blocked Tab did not take the focus from the
  // field either.
  ui_.Type("abc");
  EXPECT_EQ(input->text(), "abc");
  ui_.Tap({200, 100});
  EXPECT_EQ(b->clicks, 1);
  EXPECT_FALSE(input->isFocused()) << "a tap elsewhere ends the editing";
  ui_.Key(Key::Escape);
  EXPECT_EQ(escapes, 1);
}

TEST_F(InputRoutingTest, TabMovesFocusThroughShownWidgetsAndEnterPressesTheFocusedButton) {
  auto first = MakeButton(ui_.canvas(), "First", {0, 0, 200, 200});
  auto hidden = MakeButton(ui_.canvas(), "Hidden", {0, 300, 200, 200});
  auto last = MakeButton(ui_.canvas(), "Last", {0, 600, 200, 200});
  // Sits between the other two in creation order, so the Tab steps below must skip it.
  hidden->object->SetActive(false);
  int enters = 0;
  const Connection entering = ui_.ui().enterPressed.AddListener([&] { ++enters; });

  ui_.Key(Key::Enter);
  EXPECT_EQ(enters, 1) << "without focus, Enter goes to the screen";
  ui_.Key(Key::Tab);
  EXPECT_EQ(ui_.ui().focused(), first->button);
  ui_.Key(Key::Tab);
  EXPECT_EQ(ui_.ui().focused(), last->button);
  ui_.Key(Key::Tab);
  EXPECT_EQ(ui_.ui().focused(), first->button) << "wraps around";
  // Shift reverses the order, and going back from the first widget wraps to the last.
  ui_.Key(Key::Tab, ModShift);
  EXPECT_EQ(ui_.ui().focused(), last->button);
  ui_.Key(Key::Enter);
  EXPECT_EQ(last->clicks, 1);
  EXPECT_EQ(enters, 1) << "the focused button used the key";

  // A tapped button does not keep the focus (nor its focus tint).
  ui_.Tap({100, 100});
  EXPECT_EQ(first->clicks, 1);
  // The focus was on the last button before this tap, so the tap cleared it as well as not moving
  // it to the tapped button.
  EXPECT_EQ(ui_.ui().focused(), nullptr);
  EXPECT_FALSE(first->button->isFocused());
}

TEST_F(InputRoutingTest, ADragInAScrollListMovesItAndDoesNotClickTheRowUnderTheFinger) {
  GameObject* view = GameObject::Create("List", ui_.canvas());
  view->rect().Place({0, 0}, {0, 0}, {0, 0}, {500, 400});
  view->AddComponent<Image>();
  view->AddComponent<RectMask>();
  auto* scroll = view->AddComponent<ScrollRect>();
  GameObject* content = GameObject::Create("Content", view);
  // Content of 1000 in a view of 400 leaves 600 to scroll, so its top moves between 0 and -600.
  content->rect().Place({0, 0}, {0, 0}, {0, 0}, {500, 1000});
  scroll->SetContent(content);
  auto row = MakeButton(content, "Row", {0, 100, 500, 120});

  // The finger moves up by 100 and the content follows by exactly 100. The drag starts on the row,
  // which spans y 100 to 220, so a click would be possible if the drag did not cancel it.
  ui_.Drag({250, 160}, {250, 60});
  EXPECT_EQ(row->clicks, 0);
  EXPECT_FLOAT_EQ(content->rect().WorldRect().y, -100);

  // Dragging far past the end stops at the end of the content.
  ui_.Drag({250, 390}, {250, -2000});
  EXPECT_FLOAT_EQ(content->rect().WorldRect().y, -600);
  // The normalized position runs from 0 at the top to 1 at the end.
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);

  // The wheel scrolls back up; a row outside the viewport cannot be tapped through the mask.
  ui_.Wheel({250, 200}, 100);
  EXPECT_FLOAT_EQ(content->rect().WorldRect().y, 0);
  // With the content back at 0 the row lies under this point again, and a plain tap without
  // movement clicks it.
  ui_.Tap({250, 160});
  EXPECT_EQ(row->clicks, 1);
  // Puts the content at -600 again: -600 + 100 gives the row's top, and its height of 120 the
  // bottom.
  scroll->SetVerticalNormalizedPosition(1);
  // The row is now at y -500..-380, above the viewport; nothing there to tap.
  EXPECT_EQ(ui_.ui().RaycastTop({250, -450}), nullptr);
}

}  // namespace
}  // namespace engine::ui
