/*
 * Drives a component singleton and the scene controller built on it through a test engine, reading
 * results from live objects and from the captured log. The singleton tests follow registration
 * from lookup through duplicates to destruction and shutdown. The controller tests place one
 * controller, request switches and advance frames with Step or StepFor, since work such as
 * removals and scene changes finishes in later frames. The scene builders are registered once per
 * suite, before the first test loads them by name.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/scene_controller.h"
#include "common/singleton.h"
#include "platform/core/scene.h"
#include "support/engine_fixture.h"

namespace singletontest {

class Manager : public Lumo::Common::Utilities::Singleton<Manager> {
 public:
  // Tells instances apart: 1 comes from SingletonFirst, 2 from SingletonSecond, and 0 means the
  // instance was created on demand.
  int setting = 0;
};

class Unruly : public Lumo::Common::Utilities::Singleton<Unruly> {
 protected:
  // The empty override keeps the base creation step from running, so adding this component does
  // not register it as the instance.
  void Awake() override {}
};

}  // namespace singletontest

namespace {

using engine::LogType;
using singletontest::Manager;

class SingletonTest : public testsupport::EngineTest {
 protected:
  static void SetUpTestSuite() {
    engine::SceneManager::RegisterScene("SingletonFirst", [](engine::Scene&) {
      engine::GameObject::Create("ManagerA")->AddComponent<Manager>()->setting = 1;
    });
    // When SingletonFirst's manager already exists, this one is a duplicate. Its removal waits for
    // the end of the frame, so the pointer can still take the 2.
    engine::SceneManager::RegisterScene("SingletonSecond", [](engine::Scene&) {
      engine::GameObject::Create("ManagerB")->AddComponent<Manager>()->setting = 2;
    });
  }
  size_t CountLines(LogType _type) const { return static_cast<size_t>(log_.Count(_type)); }
};

TEST_F(SingletonTest, CreatedOnDemandOnceWithAWarning) {
  // Must come before Instance(), which would create the object; HasInstance() asks without
  // creating.
  EXPECT_FALSE(Manager::HasInstance());
  Manager* first = Manager::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject()->name(), "(Singleton) singletontest.Manager");
  EXPECT_TRUE(Logged(LogType::Warning,
                     "[Singleton] An instance of singletontest.Manager is needed in the scene, so "
                     "'(Singleton) singletontest.Manager' was created."));
  // Counts lines of every type, so creation may log the warning and nothing else.
  EXPECT_EQ(log_.lines().size(), 1u);
  EXPECT_EQ(Manager::Instance(), first);
  EXPECT_EQ(log_.lines().size(), 1u);  // the second call logs nothing
  EXPECT_TRUE(Manager::HasInstance());
  EXPECT_EQ(first->InstanceID, std::to_string(first->GetInstanceID()));
  // It lives in the kept scene.
  EXPECT_EQ(first->gameObject()->scene(), &engine_.keptScene());
}

TEST_F(SingletonTest, TheFirstSceneInstanceStaysAndLaterOnesRemoveThemselves) {
  ASSERT_TRUE(engine::SceneManager::LoadScene("SingletonFirst"));
  Manager* first = Manager::Instance();
  ASSERT_NE(first, nullptr);
  // A value of 1 proves the lookup found the scene's own component; one created on demand would
  // still hold 0.
  EXPECT_EQ(first->setting, 1);
  // A copy, so the later comparison shows that the surviving instance kept its id across the scene
  // load.
  const std::string id = first->InstanceID;
  EXPECT_FALSE(id.empty());

  ASSERT_TRUE(engine::SceneManager::LoadScene("SingletonSecond"));
  Step();  // removals happen at the end of the frame
  EXPECT_EQ(Manager::Instance(), first);
  EXPECT_EQ(first->InstanceID, id);
  EXPECT_EQ(engine::FindObjectsOfType<Manager>().size(), 1u);
  EXPECT_EQ(engine::FindGameObject("ManagerB"), nullptr);
  // Removing a duplicate that went through the base creation step is normal and logs no error,
  // unlike the lookup that finds two.
  EXPECT_EQ(CountLines(LogType::Error), 0u);
}

TEST_F(SingletonTest, LookupThatSeesTwoKeepsTheFirstAndComplains) {
  // Only a subclass that skips the base creation step can leave two unregistered instances.
  engine::GameObject::Create("First")->AddComponent<singletontest::Unruly>();
  engine::GameObject::Create("Second")->AddComponent<singletontest::Unruly>();
  // Two components exist, yet the answer is false: it reports registration, not presence in the
  // scene.
  EXPECT_FALSE(singletontest::Unruly::HasInstance());
  singletontest::Unruly* found = singletontest::Unruly::Instance();
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->gameObject()->name(), "First");
  EXPECT_TRUE(Logged(LogType::Error,
                     "[Singleton] Something went really wrong singletontest.Unruly - there should "
                     "never be more than 1 singleton! Reopenning the scene might fix it."));
  // The first lookup registered its find, so this one does not search again and the error count
  // stays at one.
  EXPECT_EQ(singletontest::Unruly::Instance(), found);
  EXPECT_EQ(CountLines(LogType::Error), 1u);
}

TEST_F(SingletonTest, QuitAndDestroyClearTheRegistration) {
  Manager* first = Manager::Instance();
  engine::GameObject::Destroy(first->gameObject());
  // Destroy takes effect at the end of the frame, so the registration is checked after a step.
  Step();
  EXPECT_FALSE(Manager::HasInstance());
  Manager* second = Manager::Instance();
  // Compared with null and not with the first pointer, because a new object may reuse the
  // destroyed one's address.
  EXPECT_NE(second, nullptr);
  EXPECT_TRUE(Manager::HasInstance());
  engine_.Shutdown();  // the quit notification
  EXPECT_FALSE(Manager::HasInstance());
}

// ---- the scene controller on top of it ----

using Lumo::Common::Managers::GameScene;
using Lumo::Common::Managers::SceneController;

class SceneControllerTest : public testsupport::EngineTest {
 protected:
  static void SetUpTestSuite() {
    engine::SceneManager::RegisterScene("Main", [](engine::Scene&) {});
    engine::SceneManager::RegisterScene("Game", [](engine::Scene&) {});
  }
  // The base fixture is constructed before this body runs, so the engine is ready and each test
  // starts in Main.
  SceneControllerTest() { engine::SceneManager::LoadScene("Main"); }

  // Adds the component while its object is inactive, so firstScene is set before activation starts
  // the controller.
  SceneController* Place(GameScene _first) {
    auto* object = engine::GameObject::Create("SceneController");
    object->SetActive(false);
    auto* controller = object->AddComponent<SceneController>();
    controller->firstScene = _first;
    object->SetActive(true);
    return controller;
  }
  // The step labels logged so far, repeats folded.
  std::vector<std::string> Steps() const {
    std::vector<std::string> out;
    for (const auto& l : log_.lines()) {
      if (l.text.rfind("SceneController-", 0) != 0) continue;
      // Cuts "SceneController-UpdateSceneReset-Current: Main" down to
      // "SceneController-UpdateSceneReset".
      const std::string step = l.text.substr(0, l.text.find("-Current: "));
      // Folds neighbouring repeats only; a step that came back later would be listed again and
      // fail the order check.
      if (out.empty() || out.back() != step) out.push_back(step);
    }
    return out;
  }
  size_t Count(const std::string& _step) const {
    return static_cast<size_t>(log_.CountStartingWith(_step + "-Current: "));
  }
};

TEST_F(SceneControllerTest, FirstSceneLoadsThroughEveryStateInOrder) {
  SceneController* controller = Place(GameScene::Game);
  int ready = 0;
  // Stops at the callback, or after 20 frames so that a stuck switch fails the assertion below
  // instead of hanging.
  for (int i = 0; i < 20 && ready == 0; ++i) {
    if (i == 0) SceneController::SwitchScene(GameScene::Game, [&] { ++ready; });
    Step();
  }
  ASSERT_EQ(ready, 1);
  EXPECT_EQ(Steps(),
            (std::vector<std::string>{
                "SceneController-UpdateSceneReset", "SceneController-UpdateScenePreload",
                "SceneController-UpdateSceneLoad", "SceneController-UpdateSceneUnload",
                "SceneController-UpdateScenePostload", "SceneController-UpdateSceneReady"}));
  // Steps() hides repeats, so the raw count is needed to show that unloading is polled over more
  // than one frame.
  EXPECT_GE(Count("SceneController-UpdateSceneUnload"), 2u);
  EXPECT_TRUE(Logged(LogType::Log, "SceneController-UpdateSceneReset-Current: Main"));
  EXPECT_TRUE(Logged(LogType::Log, "SceneController-UpdateSceneReady-Current: Game"));
  EXPECT_EQ(controller->CurrentSceneName(), "Game");
  EXPECT_EQ(controller->currentSceneName, static_cast<int>(GameScene::Game));
  EXPECT_EQ(controller->sceneState, SceneController::SceneState::Run);
  // Resting: no further steps, and the stored callback is not called again.
  const size_t lines = log_.lines().size();
  StepFor(0.5);
  EXPECT_EQ(log_.lines().size(), lines);
  EXPECT_EQ(ready, 1);
}

TEST_F(SceneControllerTest, MainFirstIdlesAndSwitchingToTheCurrentSceneDoesNothing) {
  SceneController* controller = Place(GameScene::Main);
  int ready = 0;
  SceneController::SwitchScene(GameScene::Main, [&] { ++ready; });
  StepFor(0.5);
  EXPECT_TRUE(Steps().empty());
  EXPECT_EQ(ready, 0);
  EXPECT_EQ(controller->sceneState, SceneController::SceneState::Run);
  // The callback is stored although nothing was loaded, so it waits for a later switch unless it
  // is replaced.
  EXPECT_TRUE(static_cast<bool>(controller->onSceneReady));

  // By number: 1 is Game.
  SceneController::SwitchScene(1, [&] { ready += 10; });
  StepFor(0.5);
  // Exactly 10 shows the new callback replaced the stored one; running both would give 11.
  EXPECT_EQ(ready, 10);
  EXPECT_EQ(controller->CurrentSceneName(), "Game");
}

TEST_F(SceneControllerTest, WithoutAnInstanceASwitchIsIgnored) {
  int ready = 0;
  SceneController::SwitchScene(GameScene::Game, [&] { ++ready; });
  StepFor(0.5);
  // A switch request does not create a controller on demand, unlike Instance().
  EXPECT_FALSE(SceneController::HasInstance());
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Main");
}

}  // namespace
