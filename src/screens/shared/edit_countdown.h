#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "journal/localization/translations.h"

namespace Game::Model::Metadata {
class LocalizationDataAsset;
}

namespace Game::UI {

// The countdown's duration text in the interface's language: in Chinese every part takes its
// Chinese unit ("23h 51m 42s" becomes "23小时51分42秒", "1d 5h " becomes "1天5小时").
std::string LocalizedDurationText(std::string_view _timeInText,
                                  Game::Model::Metadata::Translations _language);

// A localised caption followed by its value. A caption that ends in a Latin colon gets a space
// before the value ("Mood score: 7.5"); a Chinese full-width colon needs none ("心情分数：7.5").
std::string CaptionWithValue(std::string_view _caption, std::string_view _value);

// The label of the edit buttons of the calendar and the mood view, which is their countdown:
// "Edit · 9m 5s left" ("修改 · 还剩9分5秒"); with `_today`, for a button that edits today's record
// beside another day's, "Edit today · 9m 5s left".
std::string EditButtonText(
    const std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset>& _texts,
    std::string_view _timeInText, bool _today = false);

// What stands where the edit button was once a record's edit window has closed, with the time
// the record was first saved as the device's clock reads it: "Entries can be changed for 24 hours
// after saving (saved on Wed, Mar 18, 2026 08:00 PM)"
// ("记录保存后24小时内可以修改（保存于2026年3月18日 周三 20:00）"). The length is the catalog's
// edit time, in hours when it is whole hours; without a save time (0) the part in brackets is left
// out.
std::string EditLockedText(std::uint64_t _editTimeMilliseconds, std::uint64_t _savedAtMilliseconds,
                           Game::Model::Metadata::Translations _language);

}  // namespace Game::UI
