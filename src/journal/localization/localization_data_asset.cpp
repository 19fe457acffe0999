/*
 * Loads the text table from JSON, answers lookups in the current language and switches that
 * language. Lookups and the toggle call LoadLanguageSelection first, so callers need no set-up
 * step. Loading is all or nothing: one bad row rejects the file, and LoadShipped then supplies an
 * empty table.
 */
#include "journal/localization/localization_data_asset.h"

#include "journal/catalog/asset_reader.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"

namespace Game::Model::Metadata {

void LocalizationDataAsset::LoadLanguageSelection() {
  // Anything but None means the language was already settled, so the preference is not read again
  // and cannot undo a toggle.
  if (currentLanguage_ != Translations::None) return;
  const std::string stored =
      engine::PlayerPrefs::GetString(LANGUAGE, std::string(ToString(defaultLanguage)));
  if (auto language = ParseTranslations(stored)) {
    currentLanguage_ = *language;
    return;
  }
  // Only ToggleTranslation writes the preference, but the file is the user's: an edited or
  // damaged value falls back to the designers' default instead of leaving the app without one.
  engine::Debug::LogWarning("[Localization] Unknown language \"" + stored +
                            "\" in the preferences; using " +
                            std::string(ToString(defaultLanguage)));
  currentLanguage_ = defaultLanguage;
}

// Searches from the end so a later row overrides an earlier one, skipping rows that _usable
// rejects. If rows 2 and 7 share a key and row 7 is unusable, row 2 is returned. The pointer
// refers into localizationData and is valid only until that vector changes.
const LocalizationData* LocalizationDataAsset::FindLast(LocalizationKey _key,
                                                        bool (LocalizationData::*_usable)()
                                                            const) const {
  for (auto it = localizationData.rbegin(); it != localizationData.rend(); ++it) {
    if (it->localizationKey == _key && ((*it).*_usable)()) return &*it;
  }
  return nullptr;
}

std::string LocalizationDataAsset::GetLocalizedText(LocalizationKey _localizationKey) {
  LoadLanguageSelection();
  // HasText accepts a row with either text, so the chosen row may still be blank in the current
  // language.
  const LocalizationData* entry = FindLast(_localizationKey, &LocalizationData::HasText);
  if (!entry) return {};
  return entry->GetLocalizedText(currentLanguage_ == Translations::English);
}

PicturePath LocalizationDataAsset::GetLocalizedSprite(LocalizationKey _localizationKey) {
  LoadLanguageSelection();
  // HasImage wants both pictures, so a later row with one picture gives way to an earlier complete
  // one.
  const LocalizationData* entry = FindLast(_localizationKey, &LocalizationData::HasImage);
  if (!entry) return {};
  return entry->GetLocalizedSprite(currentLanguage_ == Translations::English);
}

void LocalizationDataAsset::ToggleTranslation() {
  // Without this, a first toggle would start from None and land on English even when English was
  // the stored language.
  LoadLanguageSelection();
  currentLanguage_ =
      currentLanguage_ == Translations::English ? Translations::Chinese : Translations::English;
  engine::PlayerPrefs::SetString(LANGUAGE, std::string(ToString(currentLanguage_)));
  // Comes last, so a listener that asks for a text already gets the new language.
  languageChanged_.event.Invoke(currentLanguage_);
}

std::optional<LocalizationDataAsset> LocalizationDataAsset::LoadFromFile(const std::string& _path,
                                                                         std::string* _error) {
  using namespace AssetReader;
  try {
    const auto root = ReadFile(_path);
    LocalizationDataAsset asset;
    const std::string language = String(root, "defaultLanguage", "");
    auto parsed = ParseTranslations(language);
    // "None" parses successfully but is refused: it marks a language not read yet, so as a default
    // it would never settle the selection.
    if (!parsed || *parsed == Translations::None) {
      throw Error("defaultLanguage must be \"English\" or \"Chinese\", not \"" + language + "\"");
    }
    asset.defaultLanguage = *parsed;
    const auto& rows = Array(root, "localizationData", "");
    for (size_t i = 0; i < rows.size(); ++i) {
      const std::string where = "localizationData[" + std::to_string(i) + "]";
      LocalizationData row;
      const std::string keyName = String(rows[i], "localizationKey", where);
      auto key = ParseLocalizationKey(keyName);
      // An unknown key fails the whole file instead of dropping the row, so a misspelt name is
      // noticed.
      if (!key) throw Error(where + ".localizationKey: unknown key \"" + keyName + "\"");
      row.localizationKey = *key;
      row.english = String(rows[i], "english", where);
      row.chinese = String(rows[i], "chinese", where);
      row.englishImage = OptionalPicture(rows[i], "englishImage", where);
      row.chineseImage = OptionalPicture(rows[i], "chineseImage", where);
      asset.localizationData.push_back(std::move(row));
    }
    return asset;
  } catch (const std::exception& e) {
    // The partly filled asset is discarded with the try block, so a caller gets a complete table
    // or none. _error may be null.
    if (_error) *_error = e.what();
    return std::nullopt;
  }
}

std::shared_ptr<LocalizationDataAsset> LocalizationDataAsset::LoadShipped() {
  std::string error;
  auto asset = LoadFromFile(AssetReader::AssetPath(ASSET_FILE), &error);
  if (!asset) {
    engine::Debug::LogError("[Localization] The text table could not be loaded: " + error);
    return std::make_shared<LocalizationDataAsset>();
  }
  // Moves the rows instead of copying them; the listener list starts empty, as LanguageEvent's
  // copy constructor carries nothing over.
  return std::make_shared<LocalizationDataAsset>(std::move(*asset));
}

}  // namespace Game::Model::Metadata
