/*
 * Logs a message, prints it to stderr and hands it to the installed presenter, if there is one.
 */
#include "platform/core/user_alert.h"

#include <cstdio>
#include <mutex>

#include "platform/core/log.h"

namespace engine {

namespace {
std::mutex presenterMutex;
UserAlert::Presenter presenter;
}  // namespace

void UserAlert::Show(const std::string& _title, const std::string& _message) {
  Debug::LogError(_title + ": " + _message);
  std::fprintf(stderr, "moodjournal: %s\n", _message.c_str());
  Presenter shown;
  {
    std::lock_guard lock(presenterMutex);
    // The presenter runs on a copy outside the lock, so it may block or call SetPresenter without
    // deadlock.
    shown = presenter;
  }
  if (shown) shown(_title, _message);
}

void UserAlert::SetPresenter(Presenter _presenter) {
  std::lock_guard lock(presenterMutex);
  presenter = std::move(_presenter);
}

}  // namespace engine
