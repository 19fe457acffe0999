#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/connection.h"
#include "platform/core/log.h"

namespace testsupport {

// Collects what the platform logs while it lives, and keeps it off the console. The one place the
// tests listen to the log.
class LogCapture {
 public:
  struct Line {
    engine::LogType type;
    std::string text;
  };

  LogCapture() {
    engine::Debug::SetConsoleEcho(false);
    listener_ = engine::Debug::AddListener(
        [this](const std::string& _text, const std::string&, engine::LogType _type) {
          const std::lock_guard<std::mutex> lock(mutex_);
          lines_.push_back({_type, _text});
        });
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> lines() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const Line& l : lines()) out.push_back(l.text);
    return out;
  }
  void Clear() {
    const std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
  }

  // A line of this level with exactly this text.
  bool Logged(engine::LogType _type, std::string_view _text) const {
    for (const Line& l : lines())
      if (l.type == _type && l.text == _text) return true;
    return false;
  }
  bool LoggedStartingWith(engine::LogType _type, std::string_view _prefix) const {
    for (const Line& l : lines())
      if (l.type == _type && l.text.starts_with(_prefix)) return true;
    return false;
  }
  // A line of any level with this text in it.
  bool Contains(std::string_view _part) const {
    for (const Line& l : lines())
      if (l.text.find(_part) != std::string::npos) return true;
    return false;
  }
  int CountStartingWith(std::string_view _prefix) const {
    int n = 0;
    for (const Line& l : lines()) n += l.text.starts_with(_prefix);
    return n;
  }
  int Count(engine::LogType _type) const {
    int n = 0;
    for (const Line& l : lines()) n += l.type == _type;
    return n;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
  engine::Connection listener_;  // last, so it ends before what it fills
};

}  // namespace testsupport
