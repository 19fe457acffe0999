/*
 * Supplies the one built-in culture, finds it by name, and keeps a separate current culture for
 * each thread.
 */
#include "platform/format/culture.h"

#include <memory>

namespace engine {

namespace {

// Folds ASCII letters only, so the result does not depend on the process locale.
bool EqualsIgnoreCase(std::string_view _a, std::string_view _b) {
  if (_a.size() != _b.size()) return false;
  for (size_t i = 0; i < _a.size(); ++i) {
    auto lower = [](char _c) {
      return _c >= 'A' && _c <= 'Z' ? static_cast<char>(_c - 'A' + 'a') : _c;
    };
    if (lower(_a[i]) != lower(_b[i])) return false;
  }
  return true;
}

// Each thread owns its culture, so a thread's choice never leaks into another's texts.
thread_local std::unique_ptr<Culture> tCurrent;

}  // namespace

const Culture& Culture::EnglishUnitedStates() {
  static const Culture CULTURE;
  return CULTURE;
}

std::optional<Culture> Culture::Find(std::string_view _name) {
  if (EqualsIgnoreCase(_name, "en-US") || EqualsIgnoreCase(_name, "en_US")) {
    return EnglishUnitedStates();
  }
  return std::nullopt;
}

const Culture& CurrentCulture() {
  return tCurrent ? *tCurrent : Culture::EnglishUnitedStates();
}

void SetCurrentCulture(const Culture& _culture) {
  // The copy is made before the old culture is freed, so CurrentCulture() may be passed in;
  // references taken from it earlier on this thread dangle afterwards.
  tCurrent = std::make_unique<Culture>(_culture);
}

}  // namespace engine
