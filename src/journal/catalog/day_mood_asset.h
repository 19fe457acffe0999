#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "journal/catalog/image_data.h"

namespace Game::Model::Metadata {

// The mood catalog: emotions, profile pictures, side colours, calendar markers and a few screen
// settings. Made by the designers, read from the asset area at start and never changed afterwards.
class DayMoodAsset {
 public:
  // Where the shipped catalog lives, relative to the asset area.
  static constexpr const char* ASSET_FILE = "catalog/DayMoodAsset.json";

  uint64_t editTime = 0;  // milliseconds a day record stays editable after it was first stored
  std::string positiveMoodChinese;
  std::string negativeMoodChinese;
  int totalSelectionCount = 0;  // most emotions one side of a day may hold
  std::string todaysExpressionChinese;
  std::string scoreChinese;
  std::string monthlyAverageScoreChinese;
  std::string notSelectedChinese;
  std::string dateSeparator;
  std::string dateDigits;  // number format of month and day: "00" writes 8 as 08, "0" as 8
  PicturePath notSelectedImage;
  DayMoodIndicator forBigCalender;
  DayMoodIndicator forSmallCalender;
  // Index 0 is the negative side, index 1 the positive side. Always two entries.
  std::vector<engine::Color> moodColors{engine::Color{}, engine::Color{}};
  std::vector<engine::Color> moodColorsLight{engine::Color{}, engine::Color{}};
  std::vector<DayMoodData> dayMoodData;
  std::vector<ImageData> imageData;

  bool MoodExists(int _moodID) const;
  const DayMoodData* GetMood(int _moodId) const;
  bool ImageExists(int _imageID) const;
  const ImageData* GetImage(int _imageId) const;

  // The side colour, dark or light, of the positive (true) or negative side.
  const engine::Color& SideColor(bool _isPositive) const;
  const engine::Color& SideColorLight(bool _isPositive) const;

  // Milliseconds left in the edit window of a record stored at `addedAt`, seen at `now` (both
  // milliseconds since the epoch); 0 once the window has closed. Computed in signed arithmetic so
  // a closed window never wraps around to a huge remainder.
  int64_t RemainingEditMilliseconds(uint64_t _addedAt, uint64_t _now) const;
  // The same in whole seconds, the fraction dropped.
  int64_t RemainingEditSeconds(uint64_t _addedAt, uint64_t _now) const;
  bool CanEdit(uint64_t _addedAt, uint64_t _now) const {
    return RemainingEditMilliseconds(_addedAt, _now) > 0;
  }

  // Year in plain digits, then month and day in `dateDigits`, joined by `dateSeparator`.
  std::string WriteDate(int _year, int _month, int _day) const;

  // Reads a catalog file; none (and `error` says why) when the file is missing or malformed.
  static std::optional<DayMoodAsset> LoadFromFile(const std::string& _path,
                                                  std::string* _error = nullptr);
  // The shipped catalog from the asset area. A broken file is logged and gives an empty catalog,
  // so the screens show nothing instead of failing.
  static std::shared_ptr<const DayMoodAsset> LoadShipped();
};

}  // namespace Game::Model::Metadata
