#pragma once

#include <functional>
#include <string>

#include "journal/localization/translations.h"

namespace app {

// The language a desktop session asks for, by the variables that name the language of messages:
// the first of LC_ALL, LC_MESSAGES and LANG that is set decides; "zh", "zh_CN.UTF-8" and any other
// zh_* give Chinese, everything else English. `_variable` reads one (null or "" when unset).
Game::Model::Metadata::Translations DesktopLanguage(
    const std::function<const char*(const char*)>& _variable);
// The same, read from this process's environment.
Game::Model::Metadata::Translations DesktopLanguage();

// The language the app shows: the saved preference when it names a language, else the desktop's.
Game::Model::Metadata::Translations ShownLanguage(const std::string& _savedPreference,
                                                  Game::Model::Metadata::Translations _desktop);

// The window's title in a language: "Mood Journal", "心情日记".
std::string WindowTitle(Game::Model::Metadata::Translations _language);

}  // namespace app
