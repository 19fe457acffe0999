/*
 * Checks the scene and path helpers of Utility against real engine objects and a temporary folder.
 * Each scene test starts with a parent holding three active text children, which the helpers
 * disable, remove, or hand out again by activating them. The pool test follows one list as copies
 * are created, released by deactivation and reused. The path test redirects the application's
 * folders before it asks for any path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/utility.h"
#include "platform/core/application.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"
#include "support/test_folders.h"

namespace {

using Lumo::Common::Utilities::Utility;

class UtilitySceneTest : public testsupport::EngineTest {
 protected:
  // Default member initialisers run before this body, so parent_ already exists when the children
  // are attached to it.
  UtilitySceneTest() {
    for (const char* name : {"a", "b", "c"}) {
      labels_.push_back(
          engine::GameObject::Create(name, parent_)->AddComponent<engine::ui::Text>());
    }
  }
  engine::GameObject* parent_ = engine::GameObject::Create("List");
  // Kept in creation order a, b, c, which the "first inactive" checks rely on.
  std::vector<engine::ui::Text*> labels_;
};

TEST_F(UtilitySceneTest, ChildrenAreDisabledOrRemoved) {
  Utility::DisableChildren(parent_);
  for (auto* label : labels_) EXPECT_FALSE(label->gameObject()->activeSelf());
  // Disabling leaves the children attached; removing them detaches them, and the count is read
  // after a step.
  EXPECT_EQ(parent_->childCount(), 3u);
  Utility::RemoveChildren(parent_);
  Step();
  EXPECT_EQ(parent_->childCount(), 0u);
  // A null parent is accepted by both helpers and does nothing.
  Utility::RemoveChildren(nullptr);
  Utility::DisableChildren(nullptr);
}

TEST_F(UtilitySceneTest, ListHelpersActivateTheFirstInactiveEntry) {
  EXPECT_EQ(Utility::GetActiveObject(labels_), nullptr);  // all active
  Utility::DisableGameObjectsInList(labels_);
  for (auto* label : labels_) EXPECT_FALSE(label->gameObject()->activeSelf());
  // The lookup also activates what it returns, so the same call two lines down moves on to
  // labels_[1].
  EXPECT_EQ(Utility::GetActiveObject(labels_), labels_[0]);
  EXPECT_TRUE(labels_[0]->gameObject()->activeSelf());
  EXPECT_EQ(Utility::GetActiveObject(labels_), labels_[1]);
  EXPECT_EQ(Utility::GetActiveObject(std::vector<engine::ui::Text*>{}), nullptr);
  Utility::DisableGameObjectsInList<engine::ui::Text>(nullptr);  // absent list: nothing
}

TEST_F(UtilitySceneTest, PoolReusesInactiveCopiesOfTheTemplate) {
  const engine::Prefab row{"Row",
                           [](engine::GameObject& _o) { _o.AddComponent<engine::ui::Text>(); }};
  std::vector<engine::ui::Text*> pool;
  // The pool is empty, so a copy of the template is made, placed under the parent and appended to
  // the list.
  auto* first = Utility::GetActiveObjectCreateIfNone(pool, parent_, &row, "", true);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject()->name(), "Row(Clone)");
  EXPECT_EQ(first->gameObject()->parent(), parent_);
  EXPECT_EQ(pool.size(), 1u);

  // Deactivating is how a copy is given back; the next request returns and reactivates it instead
  // of growing the pool.
  first->gameObject()->SetActive(false);
  EXPECT_EQ(Utility::GetActiveObjectCreateIfNone(pool, parent_, &row, "", true), first);
  EXPECT_TRUE(first->gameObject()->activeSelf());
  auto* second = Utility::GetActiveObjectCreateIfNone(pool, parent_, &row, "", true);
  EXPECT_NE(second, first);  // the only copy is in use
  EXPECT_EQ(pool.size(), 2u);

  // An inactive element that is no copy of this template is left alone.
  pool.push_back(labels_[0]);
  // Inactive and already in the pool, so a check of the active flag alone would hand it out.
  labels_[0]->gameObject()->SetActive(false);
  auto* third = Utility::GetActiveObjectCreateIfNone(pool, nullptr, &row, "", false);
  EXPECT_NE(third, labels_[0]);
  EXPECT_EQ(third->gameObject()->parent(), nullptr);
  EXPECT_FALSE(labels_[0]->gameObject()->activeSelf());

  engine::Resources::Register("rows/row", row);
  // With no template passed, the one registered under the resource path is used.
  auto* loaded = Utility::GetActiveObjectCreateIfNone<engine::ui::Text>(pool, parent_, nullptr,
                                                                        "rows/row", true);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->gameObject()->name(), "Row(Clone)");

  // No template, or one without the component: nothing is handed out.
  const engine::Prefab bare{"Bare", [](engine::GameObject&) {}};
  // Taken before the failing requests to show that they append nothing, not even a null entry.
  const size_t size = pool.size();
  EXPECT_EQ(
      Utility::GetActiveObjectCreateIfNone<engine::ui::Text>(pool, parent_, nullptr, "", true),
      nullptr);
  EXPECT_EQ(Utility::GetActiveObjectCreateIfNone(pool, parent_, &bare, "", true), nullptr);
  EXPECT_EQ(pool.size(), size);
  Step();
  // The copy of the unsuitable template is gone after a frame, so a failed request leaves no stray
  // object under the parent.
  EXPECT_EQ(engine::FindGameObject("List/Bare(Clone)"), nullptr);
}

TEST_F(UtilitySceneTest, PathsLogTheirPlaceAndJoinTheFile) {
  const testsupport::TempFolder folder("mj-utility");
  const std::filesystem::path dir = folder.path();
  std::filesystem::create_directories(dir / "assets");
  engine::Application::SetPersistentDataPath(dir.string());
  engine::Application::SetStreamingAssetsPath((dir / "assets").string());
  // Built from the running platform's name, so the expected log text holds on whichever system
  // runs the test.
  const std::string label = "Engine-" + engine::Application::platform() + ": ";

  const std::string journal = Utility::GetPersistentDataPath("EmotionsData.txt");
  EXPECT_EQ(journal, (dir / "EmotionsData.txt").string());
  EXPECT_TRUE(Logged(engine::LogType::Log, label + journal));
  EXPECT_FALSE(Utility::FileExistsAtPersistentDataPath("EmotionsData.txt"));
  // The temporary stream closes at the end of this statement, so the file is on disk before the
  // next check.
  std::ofstream(journal) << "x";
  EXPECT_TRUE(Utility::FileExistsAtPersistentDataPath("EmotionsData.txt"));
  EXPECT_FALSE(Utility::FileExistsAtPersistentDataPath("assets"));  // a folder is no file

  // The file was never created: the path is joined without looking for it. The log line names the
  // folder alone here, while the persistent variant logs the joined path.
  EXPECT_EQ(Utility::GetStreamingAssetsPath("bin.bin"), (dir / "assets" / "bin.bin").string());
  EXPECT_TRUE(Logged(engine::LogType::Log, label + (dir / "assets").string()));
}

}  // namespace
