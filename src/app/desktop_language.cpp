/*
 * Chooses Chinese or English from the locale variables or a saved preference, and gives the window
 * title to match. The first DesktopLanguage takes the lookup as a parameter, so its choice can be
 * made without the real environment; the second hands it std::getenv. Callers pass that result to
 * ShownLanguage as the fallback.
 */
#include "app/desktop_language.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "platform/core/application.h"

namespace app {

using Game::Model::Metadata::Translations;

Translations DesktopLanguage(const std::function<const char*(const char*)>& _variable) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = _variable(name);
    if (!value || !*value) continue;
    const std::string_view locale(value);
    // The language code must end after "zh": "zh", "zh_TW" and "zh.UTF-8" match, while "zhx" gives
    // English. The size is tested first, so locale[2] always exists when it is read.
    const bool chinese =
        locale.starts_with("zh") && (locale.size() == 2 || locale[2] == '_' || locale[2] == '.' ||
                                     locale[2] == '@' || locale[2] == '-');
    return chinese ? Translations::Chinese : Translations::English;
  }
  return Translations::English;
}

Translations DesktopLanguage() {
  return DesktopLanguage([](const char* _name) { return std::getenv(_name); });
}

Translations ShownLanguage(const std::string& _savedPreference, Translations _desktop) {
  // Letter case aside, as the text table reads the preference (written here rather than taken
  // from it, so the small reminder agent need not carry the table's code).
  auto is = [&_savedPreference](std::string_view _name) {
    // Equal sizes come first because std::equal reads as many characters from the preference as
    // _name has.
    return _savedPreference.size() == _name.size() &&
           std::equal(_name.begin(), _name.end(), _savedPreference.begin(), [](char _a, char _b) {
             // std::tolower is undefined for negative values, which a plain char can hold for
             // non-ASCII bytes, hence the casts.
             return std::tolower(static_cast<unsigned char>(_a)) ==
                    std::tolower(static_cast<unsigned char>(_b));
           });
  };
  if (is("English")) return Translations::English;
  if (is("Chinese")) return Translations::Chinese;
  return _desktop;
}

std::string WindowTitle(Translations _language) {
  return _language == Translations::Chinese ? "心情日记" : engine::Application::productName();
}

}  // namespace app
