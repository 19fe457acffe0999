#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/object.h"

namespace engine {

namespace detail {

// One handler as its event holds it. The event owns the slot and a connection only watches it, so
// either may end first. A slot given an owner also ends once that owner is destroyed.
class ListenerSlot {
 public:
  ListenerSlot() = default;
  explicit ListenerSlot(const Object& _owner) : owner_(_owner.AliveToken()), owned_(true) {}
  ListenerSlot(const ListenerSlot&) = delete;
  ListenerSlot& operator=(const ListenerSlot&) = delete;
  virtual ~ListenerSlot() = default;

  // Whether the handler may still run: not disconnected, and its owner, if any, not destroyed.
  bool Live() const {
    if (!connected_.load(std::memory_order_acquire)) return false;
    if (!owned_) return true;
    const auto token = owner_.lock();
    return token && *token;
  }
  // Atomic, so a listener of the log may be disconnected while another thread logs.
  void Disconnect() { connected_.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> connected_{true};
  std::weak_ptr<const bool> owner_;
  bool owned_ = false;
};

template <class... Args>
class Listener final : public ListenerSlot {
 public:
  explicit Listener(std::function<void(Args...)> _handler) : handler_(std::move(_handler)) {}
  Listener(const Object& _owner, std::function<void(Args...)> _handler)
      : ListenerSlot(_owner), handler_(std::move(_handler)) {}

  // Runs the handler unless the slot has ended. The raise that calls this holds the slot, so a
  // handler that ends its own connection finishes safely.
  void operator()(Args... _args) const {
    if (Live()) handler_(_args...);
  }

 private:
  std::function<void(Args...)> handler_;
};

}  // namespace detail

// A subscription to an event, kept by the subscriber. Destroying it, or Disconnect, ends the
// handler at once: a raise in progress skips it from then on. It may outlive its event.
class [[nodiscard]] Connection {
 public:
  Connection() = default;
  explicit Connection(std::weak_ptr<detail::ListenerSlot> _slot) : slot_(std::move(_slot)) {}
  Connection(Connection&& _other) noexcept : slot_(std::move(_other.slot_)) {}
  Connection& operator=(Connection&& _other) noexcept {
    if (this != &_other) {
      Disconnect();
      slot_ = std::move(_other.slot_);
    }
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Disconnect(); }

  void Disconnect() {
    if (const auto slot = slot_.lock()) slot->Disconnect();
    slot_.reset();
  }
  // False once disconnected, or once the event has gone or dropped its handlers.
  bool connected() const {
    const auto slot = slot_.lock();
    return slot && slot->Live();
  }

 private:
  std::weak_ptr<detail::ListenerSlot> slot_;
};

// A list of handlers raised together (a click, a changed value, a loaded scene). A handler added
// while the event is being raised first runs on the next raise; one whose connection ends while
// the event is being raised does not run from then on. Not for use from several threads.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event() { RemoveAllListeners(); }

  // The handler runs until the returned connection is disconnected or destroyed.
  Connection AddListener(Handler _handler) {
    auto slot = std::make_shared<Slot>(std::move(_handler));
    Connection connection{std::weak_ptr<detail::ListenerSlot>(slot)};
    Add(std::move(slot));
    return connection;
  }
  // The handler runs while _owner lives and is dropped once it is destroyed: for a component that
  // subscribes to another object's event and has nowhere to keep a connection. No owner, no
  // handler.
  void AddListener(const Object* _owner, Handler _handler) {
    if (_owner) Add(std::make_shared<Slot>(*_owner, std::move(_handler)));
  }

  // Ends every handler, whoever holds its connection.
  void RemoveAllListeners() {
    for (const auto& slot : slots_) slot->Disconnect();
    slots_.clear();
  }
  size_t listenerCount() const {
    return static_cast<size_t>(std::count_if(slots_.begin(), slots_.end(),
                                             [](const auto& _slot) { return _slot->Live(); }));
  }

  void Invoke(Args... _args) const {
    DropEnded();
    // The copy keeps every slot alive through the raise, even when a handler destroys the event.
    const auto raised = slots_;
    for (const auto& slot : raised) (*slot)(_args...);
  }

 private:
  using Slot = detail::Listener<Args...>;

  void Add(std::shared_ptr<Slot> _slot) {
    DropEnded();
    slots_.push_back(std::move(_slot));
  }
  void DropEnded() const {
    std::erase_if(slots_, [](const auto& _slot) { return !_slot->Live(); });
  }

  mutable std::vector<std::shared_ptr<Slot>> slots_;
};

}  // namespace engine
