/*
 * Checks which hooks the engine calls on a component, and in what order, as objects are created,
 * switched on and off, destroyed or shut down. Recorder components append "tag.hook" entries to a
 * journal owned by the fixture; a test changes some state, steps frames, and takes the entries
 * gathered since the last take. A counting component checks per-frame updates in the same way. The
 * closing tests cover paths and lookups in the object tree and the arithmetic of layout
 * rectangles.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "support/engine_fixture.h"

namespace {

using engine::GameObject;

// Lets recorders reach the running test's list without being handed it. It is null outside a
// LifecycleTest, and hooks then record nothing.
std::vector<std::string>* journal = nullptr;

class Recorder : public engine::Component {
 public:
  explicit Recorder(std::string _tag = "r") : tag_(std::move(_tag)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationQuit() override { Note("Quit"); }
  void OnApplicationPause(bool _paused) override { Note(_paused ? "Pause" : "Resume"); }
  using Component::SetWantsUpdate;

 private:
  // Builds entries such as "c.Awake"; the tag tells recorders apart when a test uses several.
  void Note(const char* _hook) {
    if (journal) journal->push_back(tag_ + "." + _hook);
  }
  std::string tag_;
};

class LifecycleTest : public testsupport::EngineTest {
 protected:
  LifecycleTest() { journal = &calls_; }
  // Runs before the base fixture is torn down, so a hook called that late finds null instead of a
  // destroyed list.
  ~LifecycleTest() override { journal = nullptr; }
  // Empties the list while returning it, so an expectation sees just the calls made since the
  // previous take.
  std::vector<std::string> TakeCalls() { return std::exchange(calls_, {}); }
  std::vector<std::string> calls_;
};

using Calls = std::vector<std::string>;

TEST_F(LifecycleTest, HooksRunInOrderOverALife) {
  GameObject* go = GameObject::Create("A");
  auto* r = go->AddComponent<Recorder>();
  EXPECT_EQ(TakeCalls(), (Calls{"r.Awake", "r.OnEnable"}));

  // Awake and OnEnable ran inside AddComponent, but Start waits for a frame.
  Step();
  EXPECT_EQ(TakeCalls(), (Calls{"r.Start"})) << "no Update before asking for updates";

  r->SetWantsUpdate(true);
  Step();
  Step();
  EXPECT_EQ(TakeCalls(), (Calls{"r.Update", "r.Update"}));

  r->SetWantsUpdate(false);
  Step();
  EXPECT_TRUE(TakeCalls().empty());

  // The Ref turns false once the component is destroyed, so it can be tested after the last Step,
  // when the raw pointer r must no longer be used.
  engine::Ref<Recorder> ref(r);
  GameObject::Destroy(go);
  EXPECT_TRUE(ref) << "destruction waits for the end of the frame";
  Step();
  EXPECT_EQ(TakeCalls(), (Calls{"r.OnDisable", "r.OnDestroy"}));
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, InactiveObjectsWakeOnlyWhenActivated) {
  GameObject* parent = GameObject::Create("Parent");
  // The parent is switched off before the child exists, so the child's Awake is held back as well
  // as its OnEnable.
  parent->SetActive(false);
  GameObject* child = GameObject::Create("Child", parent);
  child->AddComponent<Recorder>("c");
  Step();
  EXPECT_TRUE(TakeCalls().empty()) << "a child of an inactive parent stays asleep";
  // activeSelf is the object's own switch; activeInHierarchy also needs its ancestors to be on.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());

  // Waking happens inside SetActive, with no frame needed; Start still waits for the next Step.
  parent->SetActive(true);
  EXPECT_EQ(TakeCalls(), (Calls{"c.Awake", "c.OnEnable"}));
  Step();
  EXPECT_EQ(TakeCalls(), (Calls{"c.Start"}));

  parent->SetActive(false);
  parent->SetActive(true);
  EXPECT_EQ(TakeCalls(), (Calls{"c.OnDisable", "c.OnEnable"})) << "Awake and Start run once";
}

TEST_F(LifecycleTest, DisabledComponentStartsWhenEnabled) {
  GameObject* go = GameObject::Create("A");
  auto* r = go->AddComponent<Recorder>();
  // Disabled before its first frame, the component has its Start postponed, not lost: it runs in
  // the first frame after enabling.
  r->SetEnabled(false);
  Step();
  EXPECT_EQ(TakeCalls(), (Calls{"r.Awake", "r.OnEnable", "r.OnDisable"}));
  r->SetEnabled(true);
  Step();
  EXPECT_EQ(TakeCalls(), (Calls{"r.OnEnable", "r.Start"}));
}

// Counts its per-frame updates.
class Ticker : public engine::Component {
 public:
  int updates = 0;
  void Update() override { ++updates; }
  using Component::SetWantsUpdate;
};

TEST_F(LifecycleTest, UpdatesStopWhileSwitchedOffAndResumeWhenSwitchedOn) {
  // The three ways of switching off must have the same effect, so they share one body and differ
  // just in switchTo.
  struct Case {
    const char* what;
    void (*switchTo)(GameObject* _parent, Ticker* _ticker, bool _on);
  } cases[] = {
      {"the component disabled", [](GameObject*, Ticker* _t, bool _on) { _t->SetEnabled(_on); }},
      {"its object inactive",
       [](GameObject*, Ticker* _t, bool _on) { _t->gameObject()->SetActive(_on); }},
      {"a parent inactive", [](GameObject* _p, Ticker*, bool _on) { _p->SetActive(_on); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* parent = GameObject::Create("Parent");
    auto* ticker = GameObject::Create("Ticker", parent)->AddComponent<Ticker>();
    // Asked for once and not repeated after switching back on, so the request has to survive the
    // time spent off.
    ticker->SetWantsUpdate(true);
    Step();
    Step();
    EXPECT_EQ(ticker->updates, 2);

    c.switchTo(parent, ticker, false);
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_EQ(ticker->updates, 2) << "no update while switched off";

    c.switchTo(parent, ticker, true);
    // Two frames take the count from 2 to 4, which also shows that the three frames missed are not
    // made up for.
    Step();
    Step();
    EXPECT_EQ(ticker->updates, 4) << "updates resume once switched on again";
    // Clears this case's objects before the next one creates its own.
    GameObject::Destroy(parent);
    Step();
  }
}

TEST_F(LifecycleTest, DestroyingAParentTakesItsChildrenAndIsSafeToRepeat) {
  GameObject* parent = GameObject::Create("Parent");
  GameObject* child = GameObject::Create("Child", parent);
  child->AddComponent<Recorder>("c");
  parent->AddComponent<Recorder>("p");
  // Drops the Awake and OnEnable entries.
  TakeCalls();
  // The child is destroyed both directly and through its parent, and the parent twice, all within
  // one frame. OnDestroy must still run once for either of them.
  GameObject::Destroy(child);
  GameObject::Destroy(parent);
  GameObject::Destroy(parent);
  Step();
  const Calls calls = TakeCalls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "c.OnDestroy"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "p.OnDestroy"), 1);
  EXPECT_TRUE(engine_.activeScene().GetRootGameObjects().empty());
}

TEST_F(LifecycleTest, QuitNotifiesThenTearsDown) {
  GameObject::Create("A")->AddComponent<Recorder>();
  Step();
  engine_.SendApplicationPause(true);
  engine_.SendApplicationPause(false);
  // Discards what came before, pause and resume included, so the comparison covers Shutdown alone.
  TakeCalls();
  engine_.Shutdown();
  EXPECT_EQ(TakeCalls(), (Calls{"r.Quit", "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(LifecycleTest, HierarchyPathsAndLookups) {
  GameObject* canvas = GameObject::Create("Canvas");
  GameObject* menu = GameObject::Create("Menu", canvas);
  GameObject* button = GameObject::Create("Button", menu);
  button->AddComponent<Recorder>();
  EXPECT_EQ(button->Path(), "Canvas/Menu/Button");
  // FindChild takes a path below the object, without its own name; FindGameObject takes the full
  // path from the root.
  EXPECT_EQ(canvas->FindChild("Menu/Button"), button);
  EXPECT_EQ(canvas->FindChild("Menu/Nothing"), nullptr);
  EXPECT_EQ(engine::FindGameObject("Canvas/Menu/Button"), button);
  EXPECT_NE(canvas->GetComponentInChildren<Recorder>(), nullptr);
  // Button's own switch stays on, but it drops out of the lookups because its parent is off.
  // Passing true below brings inactive objects back in.
  menu->SetActive(false);
  EXPECT_EQ(engine::FindGameObject("Canvas/Menu/Button"), nullptr)
      << "inactive objects are not found";
  EXPECT_EQ(canvas->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_NE(canvas->GetComponentInChildren<Recorder>(true), nullptr);

  GameObject* other = GameObject::Create("Other", canvas);
  other->SetAsFirstSibling();
  EXPECT_EQ(canvas->GetChild(0), other);
  // Moving the button from the inactive Menu to the active Other makes it active in the hierarchy
  // without a SetActive call.
  button->SetParent(other);
  EXPECT_EQ(button->Path(), "Canvas/Other/Button");
  EXPECT_TRUE(button->activeInHierarchy());
}

TEST(RectTransformTest, AnchorsPivotAndWorldRect) {
  // This test has no fixture, so it makes its own engine, which lives as long as the objects below
  // are in use.
  engine::Engine e(std::make_unique<engine::ManualClock>());
  GameObject* root = GameObject::Create("Root");
  root->rect().Place({0, 0}, {0, 0}, {0, 0}, {1080, 1920});
  EXPECT_EQ(root->rect().WorldRect(), (engine::Rect{0, 0, 1080, 1920}));

  GameObject* bar = GameObject::Create("Bar", root);
  // The anchor is a fraction of the parent, the pivot a fraction of the bar, and y grows
  // downwards. So x = 0.5 * 1080 - 0.5 * 600 = 240, and y = 1920 - 48 - 120 = 1752.
  bar->rect().Place({0.5f, 1}, {0.5f, 1}, {0, -48}, {600, 120});  // bottom centre, 48 up
  EXPECT_EQ(bar->rect().WorldRect(), (engine::Rect{240, 1752, 600, 120}));

  GameObject* fill = GameObject::Create("Fill", bar);
  // The insets are left, top, right and bottom: x = 240 + 10, y = 1752 + 20, width = 600 - 10 - 30
  // = 560, height = 120 - 20 - 40 = 60.
  fill->rect().Stretch(10, 20, 30, 40);
  EXPECT_EQ(fill->rect().WorldRect(), (engine::Rect{250, 1772, 560, 60}));

  // A parent's scale reaches the child's world rectangle: 560 by 60 becomes 280 by 30.
  bar->rect().SetLocalScale({0.5f, 0.5f, 1});
  const engine::Rect scaled = fill->rect().WorldRect();
  EXPECT_FLOAT_EQ(scaled.width, 280);
  EXPECT_FLOAT_EQ(scaled.height, 30);
}

}  // namespace
