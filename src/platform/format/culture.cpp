#include "platform/format/culture.h"

#include <memory>

namespace engine {

namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Each thread owns its culture, so a thread's choice never leaks into another's texts.
thread_local std::unique_ptr<Culture> tCurrent;

}  // namespace

const Culture& Culture::EnglishUnitedStates() {
  static const Culture culture;
  return culture;
}

std::optional<Culture> Culture::Find(std::string_view name) {
  if (EqualsIgnoreCase(name, "en-US") || EqualsIgnoreCase(name, "en_US")) {
    return EnglishUnitedStates();
  }
  return std::nullopt;
}

const Culture& CurrentCulture() {
  return tCurrent ? *tCurrent : Culture::EnglishUnitedStates();
}

void SetCurrentCulture(const Culture& culture) {
  tCurrent = std::make_unique<Culture>(culture);
}

}  // namespace engine
