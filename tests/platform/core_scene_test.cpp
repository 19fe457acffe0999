/*
 * Checks scene changes and prefab builds by looking at the state both before and after Step(),
 * which runs one frame. Two scenes are registered for each test, and each builds one root carrying
 * a Marker, so the static counter in Marker tells how many of those objects a change destroyed.
 * That counter outlives a single test, so the fixture's constructor sets it back to zero.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "support/engine_fixture.h"

namespace {

using engine::GameObject;

class Marker : public engine::Component {
 public:
  void OnDestroy() override { ++destroyed; }
  static inline int destroyed = 0;
};

class SceneTest : public testsupport::EngineTest {
 protected:
  SceneTest() {
    Marker::destroyed = 0;
    engine::SceneManager::RegisterScene(
        "First", [](engine::Scene&) { GameObject::Create("FirstRoot")->AddComponent<Marker>(); });
    engine::SceneManager::RegisterScene(
        "Second", [](engine::Scene&) { GameObject::Create("SecondRoot")->AddComponent<Marker>(); });
  }
};

TEST_F(SceneTest, AsyncLoadReplacesTheSceneInALaterFrameAndKeepsSurvivors) {
  ASSERT_TRUE(engine::SceneManager::LoadScene("First"));
  GameObject* keeper = GameObject::Create("Keeper");
  keeper->AddComponent<Marker>();
  GameObject::DontDestroyOnLoad(keeper);

  auto op = engine::SceneManager::LoadSceneAsync("Second");
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "First");
  Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Second");
  // Three markers exist in all: FirstRoot, Keeper and SecondRoot. One destroyed leaves the two
  // counted in the next check.
  EXPECT_EQ(Marker::destroyed, 1) << "only the old scene's object is gone";
  EXPECT_EQ(engine::FindObjectsOfType<Marker>().size(), 2u);
  EXPECT_NE(engine::FindGameObject("Keeper"), nullptr);
}

TEST_F(SceneTest, UnknownSceneIsReportedAndNeverCompletes) {
  auto op = engine::SceneManager::LoadSceneAsync("Nowhere");
  Step();
  EXPECT_FALSE(op->isDone());
  EXPECT_TRUE(Logged(engine::LogType::Error,
                     "Scene 'Nowhere' couldn't be loaded: no scene of that name is registered."));
}

TEST_F(SceneTest, TemplatesAreBuiltAsClonesWithHooksAfterTheBuild) {
  // -1 tells a hook that never ran from one that ran and saw 0 children.
  int childrenSeenInAwake = -1;
  struct Probe : engine::Component {
    int* seen = nullptr;
    void Awake() override { *seen = static_cast<int>(gameObject()->childCount()); }
  };
  engine::Prefab row{"Row", [&](GameObject& _go) {
                       // The pointer is set only after AddComponent returns, and the child is made
                       // after that. An Awake run inside AddComponent would therefore write
                       // through null, so the hook has to wait for the whole build.
                       _go.AddComponent<Probe>()->seen = &childrenSeenInAwake;
                       GameObject::Create("Label", &_go);
                     }};
  GameObject* copy = engine::Instantiate(row);
  EXPECT_EQ(copy->name(), "Row(Clone)");
  EXPECT_EQ(childrenSeenInAwake, 1);

  // A prefab may have no build function; the false here makes its clone start inactive.
  engine::Prefab hidden{"Hidden", nullptr, false};
  EXPECT_FALSE(engine::Instantiate(hidden)->activeSelf());

  auto unload = engine::Resources::UnloadUnusedAssets();
  EXPECT_FALSE(unload->isDone());
  Step();
  EXPECT_TRUE(unload->isDone());
}

}  // namespace
