#include "journal/catalog/day_mood_asset.h"

#include <algorithm>

#include "journal/catalog/asset_reader.h"
#include "platform/core/log.h"
#include "platform/format/number_format.h"

namespace Game::Model::Metadata {

namespace {

template <class Entry>
const Entry* FindFirst(const std::vector<Entry>& entries, int id) {
  auto it = std::find_if(entries.begin(), entries.end(),
                         [id](const Entry& e) { return e.imageID == id; });
  return it == entries.end() ? nullptr : &*it;
}

void ReadImage(const nlohmann::json& json, const std::string& where, ImageData& out) {
  using namespace AssetReader;
  out.imageID = static_cast<int>(Integer(json, "imageID", where, 0, 100));
  out.image = Picture(json, "image", where);
  out.imageEnglish = OptionalPicture(json, "imageEnglish", where);
}

DayMoodIndicator ReadIndicator(const nlohmann::json& json, const std::string& where) {
  using namespace AssetReader;
  DayMoodIndicator indicator;
  indicator.moodSetSprite = Picture(json, "moodSetSprite", where);
  indicator.moodSetSpriteColor =
      Colour(Member(json, "moodSetSpriteColor", where), where + ".moodSetSpriteColor");
  return indicator;
}

std::vector<engine::Color> ReadSideColours(const nlohmann::json& root, const char* key) {
  using namespace AssetReader;
  const auto& list = Array(root, key, "");
  if (list.size() != 2) {
    throw Error(std::string(key) + " needs exactly two colours: negative side, positive side");
  }
  return {Colour(list[0], std::string(key) + "[0]"), Colour(list[1], std::string(key) + "[1]")};
}

// Chinese labels that nothing reads; an old file without them still loads.
std::string OptionalText(const nlohmann::json& root, const char* key) {
  auto it = root.find(key);
  return it != root.end() && it->is_string() ? it->get<std::string>() : std::string();
}

DayMoodAsset Parse(const nlohmann::json& root) {
  using namespace AssetReader;
  DayMoodAsset asset;
  asset.editTime = Unsigned(root, "editTime", "");
  asset.positiveMoodChinese = OptionalText(root, "positiveMoodChinese");
  asset.negativeMoodChinese = OptionalText(root, "negativeMoodChinese");
  asset.totalSelectionCount =
      static_cast<int>(Integer(root, "totalSelectionCount", "", 0, 1'000'000));
  asset.todaysExpressionChinese = OptionalText(root, "todaysExpressionChinese");
  asset.scoreChinese = OptionalText(root, "scoreChinese");
  asset.monthlyAverageScoreChinese = OptionalText(root, "monthlyAverageScoreChinese");
  asset.notSelectedChinese = OptionalText(root, "notSelectedChinese");
  asset.dateSeparator = String(root, "dateSeparator", "");
  asset.dateDigits = String(root, "dateDigits", "");
  try {
    engine::FormatNumber(int64_t{1}, asset.dateDigits);
  } catch (const std::exception& e) {
    throw Error("dateDigits is not a number format: " + std::string(e.what()));
  }
  asset.notSelectedImage = Picture(root, "notSelectedImage", "");
  asset.forBigCalender = ReadIndicator(Member(root, "forBigCalender", ""), "forBigCalender");
  asset.forSmallCalender = ReadIndicator(Member(root, "forSmallCalender", ""), "forSmallCalender");
  asset.moodColors = ReadSideColours(root, "moodColors");
  asset.moodColorsLight = ReadSideColours(root, "moodColorsLight");

  const auto& moods = Array(root, "dayMoodData", "");
  for (size_t i = 0; i < moods.size(); ++i) {
    const std::string where = "dayMoodData[" + std::to_string(i) + "]";
    DayMoodData mood;
    ReadImage(moods[i], where, mood);
    mood.isPositive = Bool(moods[i], "isPositive", where);
    mood.moodInEnglish = String(moods[i], "moodInEnglish", where);
    mood.moodInChinese = String(moods[i], "moodInChinese", where);
    asset.dayMoodData.push_back(std::move(mood));
  }
  const auto& images = Array(root, "imageData", "");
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

const engine::Color& DayMoodAsset::SideColor(bool isPositive) const {
  return moodColors[isPositive ? 1 : 0];
}

const engine::Color& DayMoodAsset::SideColorLight(bool isPositive) const {
  return moodColorsLight[isPositive ? 1 : 0];
}

int64_t DayMoodAsset::RemainingEditMilliseconds(uint64_t addedAt, uint64_t now) const {
  // Journal stamps and the window both fit comfortably in 63 bits; clamp anyway so a damaged
  // stamp cannot overflow.
  constexpr uint64_t kMax = static_cast<uint64_t>(INT64_MAX) / 2;
  const auto end = static_cast<int64_t>(std::min(addedAt, kMax) + std::min(editTime, kMax));
  const auto current = static_cast<int64_t>(std::min(now, kMax * 2));
  return end > current ? end - current : 0;
}

int64_t DayMoodAsset::RemainingEditSeconds(uint64_t addedAt, uint64_t now) const {
  return RemainingEditMilliseconds(addedAt, now) / 1000;
}

std::string DayMoodAsset::WriteDate(int year, int month, int day) const {
  return std::to_string(year) + dateSeparator + engine::FormatNumber(int64_t{month}, dateDigits) +
         dateSeparator + engine::FormatNumber(int64_t{day}, dateDigits);
}

std::optional<DayMoodAsset> DayMoodAsset::LoadFromFile(const std::string& path,
                                                       std::string* error) {
  try {
    return Parse(AssetReader::ReadFile(path));
  } catch (const std::exception& e) {
    if (error) *error = std::string(e.what());
    return std::nullopt;
  }
}

std::shared_ptr<const DayMoodAsset> DayMoodAsset::LoadShipped() {
  std::string error;
  auto asset = LoadFromFile(AssetReader::AssetPath(ASSET_FILE), &error);
  if (!asset) {
    engine::Debug::LogError("[DayMoodAsset] The mood catalog could not be loaded: " + error);
    return std::make_shared<const DayMoodAsset>();
  }
  return std::make_shared<const DayMoodAsset>(std::move(*asset));
}

}  // namespace Game::Model::Metadata
