#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "journal/localization/localization_data.h"
#include "platform/core/connection.h"

namespace Game::Model::Metadata {

// The text table of the interface and the current language. The table is read-only; the language
// is read from the preferences on first use and changed only by ToggleTranslation.
class LocalizationDataAsset {
 public:
  static constexpr const char* LANGUAGE = "Language";
  static constexpr const char* ASSET_FILE = "localization/LocalizationDataAsset.json";

  Translations defaultLanguage = Translations::English;
  std::vector<LocalizationData> localizationData;

  Translations CurrentLanguage() const { return currentLanguage_; }

  // Reads the preference once per run (None means "not read yet").
  void LoadLanguageSelection();
  // The current language's text of the last usable row for the key, or "".
  std::string GetLocalizedText(LocalizationKey _localizationKey);
  // The current language's picture of the last row with both pictures for the key, or "".
  PicturePath GetLocalizedSprite(LocalizationKey _localizationKey);
  // English <-> Chinese, remembered in the preferences.
  void ToggleTranslation();
  // Runs after every change of the language (the window's title follows it).
  [[nodiscard]] engine::Connection AddLanguageListener(std::function<void(Translations)> _handler) {
    return languageChanged_.event.AddListener(std::move(_handler));
  }

  static std::optional<LocalizationDataAsset> LoadFromFile(const std::string& _path,
                                                           std::string* _error = nullptr);
  // The shipped table; a broken file is logged and gives an empty table (labels stay blank).
  static std::shared_ptr<LocalizationDataAsset> LoadShipped();

 private:
  const LocalizationData* FindLast(LocalizationKey _key,
                                   bool (LocalizationData::*_usable)() const) const;

  // A copy of the table starts without listeners: they subscribed to the original.
  struct LanguageEvent {
    engine::Event<Translations> event;
    LanguageEvent() = default;
    LanguageEvent(const LanguageEvent&) {}
    LanguageEvent& operator=(const LanguageEvent&) { return *this; }
  };

  Translations currentLanguage_ = Translations::None;
  LanguageEvent languageChanged_;
};

}  // namespace Game::Model::Metadata
