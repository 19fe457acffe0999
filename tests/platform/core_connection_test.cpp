/*
 * Pins down when a handler attached to an engine event stops being called. Most of the work is in
 * a table of cases: a case gets a fresh World, attaches handlers that write to its call list, ends
 * a connection, an owner or the event itself, and raises the event. The list must then match the
 * expected calls in content and order. The last test applies the same rule to listeners for log
 * lines and loaded scenes.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/connection.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "support/engine_fixture.h"

namespace {

using engine::Connection;
using engine::GameObject;
using Calls = std::vector<std::string>;

// An empty component that can own a handler; destroying its game object is how a case ends the
// owner.
class Subscriber : public engine::Component {};

// One event and what its handlers did. A case subscribes, acts and raises as it needs.
struct World {
  // Held by pointer so that a case can destroy the event early, even from inside one of its own
  // handlers.
  std::unique_ptr<engine::Event<>> event = std::make_unique<engine::Event<>>();
  std::array<Connection, 3> kept;  // connections the case keeps; a fixed place handlers can reach
  Calls calls;

  // The returned handler copies the name but captures this World by pointer, so the World must
  // stay in place while the handler can still run.
  std::function<void()> Note(std::string _name) {
    return [this, _name] { calls.push_back(_name); };
  }
  // Does nothing once the event has been reset, so a case may raise without checking first.
  void Raise() {
    if (event) event->Invoke();
  }
  void NoteState(const Connection& _connection) {
    calls.push_back(_connection.connected() ? "connected" : "ended");
  }
  static Subscriber* Owner() { return GameObject::Create("Owner")->AddComponent<Subscriber>(); }
};

// The expected calls are compared as a whole list, so an extra, lost or reordered call fails the
// case.
struct Case {
  const char* name;
  std::function<void(World&)> run;
  Calls expected;
};

class ConnectionTest : public testsupport::EngineTest {};

TEST_F(ConnectionTest, HandlersEndWithTheirConnectionOrOwnerAndNeverRunAfter) {
  const std::vector<Case> cases = {
      {"a kept connection runs on every raise",
       [](World& _w) {
         _w.kept[0] = _w.event->AddListener(_w.Note("a"));
         _w.Raise();
         _w.Raise();
       },
       {"a", "a"}},
      {"a connection that is dropped ends at once",
       [](World& _w) {
         { const Connection dropped = _w.event->AddListener(_w.Note("a")); }
         // The connection died at the closing brace above. The count is recorded as well because a
         // silent raise alone would not show that the entry is gone.
         _w.Raise();
         _w.calls.push_back("listeners " + std::to_string(_w.event->listenerCount()));
       },
       {"listeners 0"}},
      {"an owner's handler runs while the owner lives",
       [](World& _w) {
         // The returned connection is ignored here: with an owner given, the handler's life
         // follows the owner.
         _w.event->AddListener(World::Owner(), _w.Note("owned"));
         _w.Raise();
       },
       {"owned"}},
      {"owner destroyed before a raise",
       [](World& _w) {
         Subscriber* owner = World::Owner();
         _w.event->AddListener(owner, _w.Note("owned"));
         // Takes effect at once, so no frame has to pass before the raise.
         GameObject::DestroyImmediate(owner->gameObject());
         _w.Raise();
         _w.calls.push_back("listeners " + std::to_string(_w.event->listenerCount()));
       },
       {"listeners 0"}},
      {"owner destroyed during a raise, before its turn",
       [](World& _w) {
         Subscriber* owner = World::Owner();
         // Handlers run in the order they were added, so this one destroys the owner while the
         // owned handler is still waiting for its turn in the same raise.
         _w.kept[0] = _w.event->AddListener([&_w, owner] {
           _w.calls.push_back("destroys");
           GameObject::DestroyImmediate(owner->gameObject());
         });
         _w.event->AddListener(owner, _w.Note("owned"));
         _w.Raise();
       },
       {"destroys"}},
      {"no owner, no handler",
       [](World& _w) {
         // A null owner counts as one that is already gone: the call is accepted, but the handler
         // does not run.
         _w.event->AddListener(nullptr, _w.Note("orphan"));
         _w.Raise();
       },
       {}},
      {"disconnected during a raise by an earlier handler",
       [](World& _w) {
         // kept[1] is filled after this handler is added, which works because the handler looks it
         // up when it runs. On the second raise it disconnects a connection that has already
         // ended, which must do no harm.
         _w.kept[0] = _w.event->AddListener([&_w] {
           _w.calls.push_back("first");
           _w.kept[1].Disconnect();
         });
         _w.kept[1] = _w.event->AddListener(_w.Note("second"));
         _w.Raise();
         _w.Raise();
       },
       {"first", "first"}},
      {"a handler that ends its own connection runs once",
       [](World& _w) {
         // The handler still uses its captured reference after disconnecting, so its closure has
         // to outlive the call in progress.
         _w.kept[0] = _w.event->AddListener([&_w] {
           _w.kept[0].Disconnect();
           _w.calls.push_back("once");
         });
         _w.Raise();
         _w.Raise();
       },
       {"once"}},
      {"a handler added during a raise runs from the next one",
       [](World& _w) {
         // The first raise records "first" and attaches "late" without running it. The second
         // finds kept[1] connected, so it adds no duplicate, and then reaches "late".
         _w.kept[0] = _w.event->AddListener([&_w] {
           _w.calls.push_back("first");
           if (!_w.kept[1].connected()) _w.kept[1] = _w.event->AddListener(_w.Note("late"));
         });
         _w.Raise();
         _w.Raise();
       },
       {"first", "first", "late"}},
      {"event destroyed first",
       [](World& _w) {
         _w.kept[0] = _w.event->AddListener(_w.Note("a"));
         _w.event.reset();
         _w.NoteState(_w.kept[0]);
         _w.kept[0].Disconnect();  // nothing left to end, and nothing touched
       },
       {"ended"}},
      {"event destroyed by one of its handlers",
       [](World& _w) {
         // The event disappears while Invoke is still running, so the raise must stop there:
         // "second" is skipped and its connection reports that it has ended.
         _w.kept[0] = _w.event->AddListener([&_w] {
           _w.calls.push_back("destroys");
           _w.event.reset();
         });
         _w.kept[1] = _w.event->AddListener(_w.Note("second"));
         _w.Raise();
         _w.NoteState(_w.kept[1]);
       },
       {"destroys", "ended"}},
      {"a moved connection keeps the handler; the moved-from one ends nothing",
       [](World& _w) {
         // This variable lives to the end of the case, past the move, so both its Disconnect and
         // its destructor must leave the moved handler alone.
         Connection from = _w.event->AddListener(_w.Note("a"));
         _w.kept[0] = std::move(from);
         from.Disconnect();  // a moved-from connection is empty
         _w.Raise();
         _w.NoteState(_w.kept[0]);
       },
       {"a", "connected"}},
      {"assigning over a connection ends the handler it held",
       [](World& _w) {
         _w.kept[0] = _w.event->AddListener(_w.Note("old"));
         // The new handler is attached before the assignment ends the old one, so both exist for a
         // moment; no raise falls in between.
         _w.kept[0] = _w.event->AddListener(_w.Note("new"));
         _w.Raise();
       },
       {"new"}},
      {"removing all listeners ends every connection",
       [](World& _w) {
         _w.kept[0] = _w.event->AddListener(_w.Note("a"));
         _w.event->RemoveAllListeners();
         _w.Raise();
         _w.NoteState(_w.kept[0]);
       },
       {"ended"}},
  };
  // A new World per case keeps events, connections and calls apart, while the engine is shared by
  // the whole loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world;
    c.run(world);
    EXPECT_EQ(world.calls, c.expected);
  }
}

TEST_F(ConnectionTest, LogAndSceneListenersEndWithTheirConnection) {
  Calls lines;
  // Declared after the list it writes to, so the connection is destroyed first and the handler
  // cannot outlast its target.
  Connection listening =
      engine::Debug::AddListener([&](const std::string& _text, const std::string&,
                                     engine::LogType) { lines.push_back(_text); });
  engine::Debug::Log("heard");
  listening.Disconnect();
  engine::Debug::Log("not heard");
  EXPECT_EQ(lines, Calls{"heard"});

  engine::SceneManager::RegisterScene("Plain", [](engine::Scene&) {});
  Calls loads;
  Connection loaded = engine::SceneManager::AddSceneLoadedListener(
      [&](engine::Scene& _scene) { loads.push_back(_scene.name()); });
  ASSERT_TRUE(engine::SceneManager::LoadScene("Plain"));
  // Assigning an empty connection ends the held one, so the second load adds no further "Plain".
  loaded = Connection();
  ASSERT_TRUE(engine::SceneManager::LoadScene("Plain"));
  EXPECT_EQ(loads, Calls{"Plain"});
}

}  // namespace
