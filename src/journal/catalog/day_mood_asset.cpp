/*
 * Turns a JSON mood catalog into a DayMoodAsset and answers lookups, side colours, edit-window and
 * date questions from it. LoadShipped calls LoadFromFile, which passes the parsed JSON to Parse; a
 * helper that meets a bad member throws, and LoadFromFile turns the exception into nullopt and a
 * message, so a half-filled asset never gets out. The query methods are const and work only on the
 * fields filled during the load.
 */
#include "journal/catalog/day_mood_asset.h"

#include <algorithm>

#include "journal/catalog/asset_reader.h"
#include "platform/core/log.h"
#include "platform/format/number_format.h"

namespace Game::Model::Metadata {

namespace {

// Scans in file order, so of two entries with the same id the earlier one wins. The pointer refers
// into the vector and holds only while the vector is unchanged; nullptr means no entry has the id.
template <class Entry>
const Entry* FindFirst(const std::vector<Entry>& _entries, int _id) {
  auto it = std::find_if(_entries.begin(), _entries.end(),
                         [_id](const Entry& _e) { return _e.imageID == _id; });
  return it == _entries.end() ? nullptr : &*it;
}

// Takes the base type by reference, so the same code fills a plain ImageData and the picture part
// of a DayMoodData.
void ReadImage(const nlohmann::json& _json, const std::string& _where, ImageData& _out) {
  using namespace AssetReader;
  _out.imageID = static_cast<int>(Integer(_json, "imageID", _where, 0, 100));
  _out.image = Picture(_json, "image", _where);
  _out.imageEnglish = OptionalPicture(_json, "imageEnglish", _where);
}

DayMoodIndicator ReadIndicator(const nlohmann::json& _json, const std::string& _where) {
  using namespace AssetReader;
  DayMoodIndicator indicator;
  indicator.moodSetSprite = Picture(_json, "moodSetSprite", _where);
  // Colour takes the value itself rather than object and key, so Member fetches it first and the
  // full name for messages is joined here, as in "forBigCalender.moodSetSpriteColor".
  indicator.moodSetSpriteColor =
      Colour(Member(_json, "moodSetSpriteColor", _where), _where + ".moodSetSpriteColor");
  return indicator;
}

std::vector<engine::Color> ReadSideColours(const nlohmann::json& _root, const char* _key) {
  using namespace AssetReader;
  const auto& list = Array(_root, _key, "");
  // SideColor and SideColorLight index 0 and 1 without a check, so any other length has to be
  // refused here.
  if (list.size() != 2) {
    throw Error(std::string(_key) + " needs exactly two colours: negative side, positive side");
  }
  return {Colour(list[0], std::string(_key) + "[0]"), Colour(list[1], std::string(_key) + "[1]")};
}

// Chinese labels that nothing reads; an old file without them still loads.
std::string OptionalText(const nlohmann::json& _root, const char* _key) {
  // A member of another kind, such as a number, also gives "" here instead of an error.
  auto it = _root.find(_key);
  return it != _root.end() && it->is_string() ? it->get<std::string>() : std::string();
}

DayMoodAsset Parse(const nlohmann::json& _root) {
  using namespace AssetReader;
  DayMoodAsset asset;
  asset.editTime = Unsigned(_root, "editTime", "");
  asset.positiveMoodChinese = OptionalText(_root, "positiveMoodChinese");
  asset.negativeMoodChinese = OptionalText(_root, "negativeMoodChinese");
  asset.totalSelectionCount =
      static_cast<int>(Integer(_root, "totalSelectionCount", "", 0, 1'000'000));
  asset.todaysExpressionChinese = OptionalText(_root, "todaysExpressionChinese");
  asset.scoreChinese = OptionalText(_root, "scoreChinese");
  asset.monthlyAverageScoreChinese = OptionalText(_root, "monthlyAverageScoreChinese");
  asset.notSelectedChinese = OptionalText(_root, "notSelectedChinese");
  asset.dateSeparator = String(_root, "dateSeparator", "");
  asset.dateDigits = String(_root, "dateDigits", "");
  // Formats a trial number, so a pattern that FormatNumber rejects by throwing fails the load here
  // and not later in WriteDate. The rethrow adds the member's name to the message.
  try {
    engine::FormatNumber(int64_t{1}, asset.dateDigits);
  } catch (const std::exception& e) {
    throw Error("dateDigits is not a number format: " + std::string(e.what()));
  }
  asset.notSelectedImage = Picture(_root, "notSelectedImage", "");
  asset.forBigCalender = ReadIndicator(Member(_root, "forBigCalender", ""), "forBigCalender");
  asset.forSmallCalender = ReadIndicator(Member(_root, "forSmallCalender", ""), "forSmallCalender");
  asset.moodColors = ReadSideColours(_root, "moodColors");
  asset.moodColorsLight = ReadSideColours(_root, "moodColorsLight");

  const auto& moods = Array(_root, "dayMoodData", "");
  for (size_t i = 0; i < moods.size(); ++i) {
    const std::string where = "dayMoodData[" + std::to_string(i) + "]";
    DayMoodData mood;
    // Fills the inherited id and pictures; the members particular to a mood follow, and the
    // finished entry is moved into the list, which keeps file order for FindFirst.
    ReadImage(moods[i], where, mood);
    mood.isPositive = Bool(moods[i], "isPositive", where);
    mood.moodInEnglish = String(moods[i], "moodInEnglish", where);
    mood.moodInChinese = String(moods[i], "moodInChinese", where);
    asset.dayMoodData.push_back(std::move(mood));
  }
  const auto& images = Array(_root, "imageData", "");
  for (size_t i = 0; i < images.size(); ++i) {
    ImageData image;
    ReadImage(images[i], "imageData[" + std::to_string(i) + "]", image);
    asset.imageData.push_back(std::move(image));
  }
  return asset;
}

}  // namespace

bool DayMoodAsset::MoodExists(int _moodID) const {
  return GetMood(_moodID) != nullptr;
}

const DayMoodData* DayMoodAsset::GetMood(int _moodId) const {
  return FindFirst(dayMoodData, _moodId);
}

bool DayMoodAsset::ImageExists(int _imageID) const {
  return GetImage(_imageID) != nullptr;
}

const ImageData* DayMoodAsset::GetImage(int _imageId) const {
  return FindFirst(imageData, _imageId);
}

// True picks index 1 and false index 0, the order in which ReadSideColours stores the pair. The
// reference lives as long as the asset's vector is unchanged.
const engine::Color& DayMoodAsset::SideColor(bool _isPositive) const {
  return moodColors[_isPositive ? 1 : 0];
}

const engine::Color& DayMoodAsset::SideColorLight(bool _isPositive) const {
  return moodColorsLight[_isPositive ? 1 : 0];
}

// Adds the window to the stamp and subtracts the present time. With a stamp of 1,000, an editTime
// of 5,000 and a present time of 4,000, the end is 6,000 and 2,000 is left; at 6,000 exactly the
// result is 0.
int64_t DayMoodAsset::RemainingEditMilliseconds(uint64_t _addedAt, uint64_t _now) const {
  // Journal stamps and the window both fit comfortably in 63 bits; clamp anyway so a damaged
  // stamp cannot overflow.
  constexpr uint64_t MAX_TERM = static_cast<uint64_t>(INT64_MAX) / 2;
  // Each term is at most half of INT64_MAX, so the sum still fits the signed type.
  const auto end =
      static_cast<int64_t>(std::min(_addedAt, MAX_TERM) + std::min(editTime, MAX_TERM));
  // The cap equals the largest possible end, so a huge present time gives a closed window and not
  // a negative value.
  const auto current = static_cast<int64_t>(std::min(_now, MAX_TERM * 2));
  return end > current ? end - current : 0;
}

// 1,999 milliseconds give 1. During the last 999 milliseconds this returns 0 while CanEdit is
// still true, so a zero here does not mean the window has closed.
int64_t DayMoodAsset::RemainingEditSeconds(uint64_t _addedAt, uint64_t _now) const {
  return RemainingEditMilliseconds(_addedAt, _now) / 1000;
}

// With "/" as separator and "00" as digits, the values 2024, 3 and 8 give "2024/03/08".
std::string DayMoodAsset::WriteDate(int _year, int _month, int _day) const {
  return std::to_string(_year) + dateSeparator + engine::FormatNumber(int64_t{_month}, dateDigits) +
         dateSeparator + engine::FormatNumber(int64_t{_day}, dateDigits);
}

std::optional<DayMoodAsset> DayMoodAsset::LoadFromFile(const std::string& _path,
                                                       std::string* _error) {
  try {
    return Parse(AssetReader::ReadFile(_path));
  } catch (const std::exception& e) {
    // The message is written only on failure and only if the caller passed a string; on success
    // the string is left as it was.
    if (_error) *_error = std::string(e.what());
    return std::nullopt;
  }
}

std::shared_ptr<const DayMoodAsset> DayMoodAsset::LoadShipped() {
  std::string error;
  auto asset = LoadFromFile(AssetReader::AssetPath(ASSET_FILE), &error);
  if (!asset) {
    engine::Debug::LogError("[DayMoodAsset] The mood catalog could not be loaded: " + error);
    // Callers get an object and not null even after a failure. The default asset still has two
    // entries per colour list, so the side colours can be read, while mood and image lookups find
    // nothing.
    return std::make_shared<const DayMoodAsset>();
  }
  return std::make_shared<const DayMoodAsset>(std::move(*asset));
}

}  // namespace Game::Model::Metadata
