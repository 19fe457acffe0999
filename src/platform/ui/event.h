#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

// A list of listeners a widget raises (click, value changed). Listeners added or removed while the
// event is being raised take effect from the next raise.
template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns an id for RemoveListener.
  int AddListener(Listener _listener) {
    listeners_.push_back({++nextId_, std::move(_listener)});
    return nextId_;
  }
  void RemoveListener(int _id) {
    std::erase_if(listeners_, [_id](const Entry& _e) { return _e.id == _id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  void Invoke(Args... _args) const {
    const auto snapshot = listeners_;
    for (const auto& entry : snapshot) entry.fn(_args...);
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 0;
};

}  // namespace engine::ui
