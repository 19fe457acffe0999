/*
 * Checks the mood catalog in two ways. The shipped file and its pictures are read from the asset
 * folder and held to the rules the screens depend on, while lookups, the edit window, date writing
 * and loading faults run on small catalogs built in the tests. The shipped catalog is loaded once
 * and shared read-only, and pictures are decoded again for each check. A picture that cannot be
 * read is recorded as a failure and skipped, so one bad file does not hide the others.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "journal/catalog/day_mood_asset.h"
#include "platform/core/application.h"
#include "platform/render/png.h"
#include "support/test_folders.h"

namespace fs = std::filesystem;
using namespace Game::Model::Metadata;

namespace {

const DayMoodAsset& Shipped() {
  // A function-local static, so the file is parsed on first use and later calls share the result.
  static const DayMoodAsset ASSET = [] {
    std::string error;
    auto loaded = DayMoodAsset::LoadFromFile(
        testsupport::AssetsPath(DayMoodAsset::ASSET_FILE).string(), &error);
    // Records the failure in whichever test asks first. The others then see a default catalog and
    // fail on its contents.
    if (!loaded) ADD_FAILURE() << error;
    return loaded.value_or(DayMoodAsset{});
  }();
  return ASSET;
}

// Records its own failure with the path, so callers just skip an empty result. The pixel checks
// read channel 3 of the result as alpha.
std::optional<engine::render::Image> ReadPicture(const std::string& _relativePath) {
  std::string error;
  auto image = engine::render::ReadPngFile(testsupport::AssetsPath(_relativePath), 4, &error);
  if (!image) ADD_FAILURE() << _relativePath << ": " << error;
  return image;
}

// Opaque, clearly coloured pixels: what an emoji glyph gives and a missing glyph or a blank
// render does not.
int ColourfulPixels(const engine::render::Image& _image, int _yEnd) {
  int count = 0;
  for (int y = 0; y < std::min(_yEnd, _image.height); ++y) {
    for (int x = 0; x < _image.width; ++x) {
      const int r = _image.At(x, y, 0), g = _image.At(x, y, 1), b = _image.At(x, y, 2);
      // The gap between the strongest and weakest channel measures colour: (200, 150, 100) has 100
      // and counts, while grey has 0 at any brightness and does not.
      if (_image.At(x, y, 3) > 128 && std::max({r, g, b}) - std::min({r, g, b}) > 60) ++count;
    }
  }
  return count;
}

// In milliseconds, the unit of editTime and of the stored timestamps.
constexpr uint64_t HOUR = 3'600'000;
constexpr uint64_t DAY = 24 * HOUR;

}  // namespace

TEST(CatalogShipped, HoldsTheDesignedSettingsAndEnoughEmotionsPerSide) {
  const auto& asset = Shipped();
  EXPECT_EQ(asset.editTime, DAY);
  EXPECT_EQ(asset.totalSelectionCount, 3);
  EXPECT_EQ(asset.dateSeparator, "/");
  EXPECT_EQ(asset.dateDigits, "00");

  int positive = 0, negative = 0;
  std::set<int> ids;
  for (const auto& mood : asset.dayMoodData) {
    (mood.isPositive ? positive : negative)++;
    // insert() reports false for an id already present. A repeated id would make the later emotion
    // unreachable, since lookups return the first match.
    EXPECT_TRUE(ids.insert(mood.imageID).second) << "emotion id used twice: " << mood.imageID;
    EXPECT_FALSE(mood.moodInEnglish.empty());
    EXPECT_FALSE(mood.moodInChinese.empty());
    EXPECT_NE(mood.image, mood.imageEnglish)
        << mood.moodInEnglish << " needs both language pictures";
    EXPECT_FALSE(mood.imageEnglish.empty()) << mood.moodInEnglish;
  }
  EXPECT_GE(positive, 10);
  EXPECT_GE(negative, 10);
}

TEST(CatalogShipped, ProfilePicturesAreNumberedInListOrder) {
  // The profile form stores the chosen option's position as the picture id.
  const auto& images = Shipped().imageData;
  ASSERT_GE(images.size(), 8u);
  for (size_t i = 0; i < images.size(); ++i) EXPECT_EQ(images[i].imageID, static_cast<int>(i));
}

TEST(CatalogShipped, PositiveSideIsWarmAndNegativeSideCool) {
  const auto& asset = Shipped();
  for (const auto* colours : {&asset.moodColors, &asset.moodColorsLight}) {
    // Stops the test on a wrong size, because the lines below and the light/dark comparison index
    // both entries.
    ASSERT_EQ(colours->size(), 2u);
    EXPECT_GT((*colours)[1].r, (*colours)[1].b) << "index 1 is the positive side";
    EXPECT_GT((*colours)[0].b, (*colours)[0].r) << "index 0 is the negative side";
  }
  // The light variants really are lighter.
  for (int side = 0; side < 2; ++side) {
    const auto& dark = asset.moodColors[side];
    const auto& light = asset.moodColorsLight[side];
    EXPECT_GT(light.r + light.g + light.b, dark.r + dark.g + dark.b);
  }
}

TEST(CatalogShipped, EveryPictureIsDrawnByTheBuildAsASquareTransparentPng) {
  const auto& asset = Shipped();
  // Gathers the shared pictures first, then both language versions of each emotion, then the
  // profile pictures, so all go through the same checks.
  std::vector<std::string> pictures{asset.notSelectedImage, asset.forBigCalender.moodSetSprite,
                                    asset.forSmallCalender.moodSetSprite};
  for (const auto& mood : asset.dayMoodData) {
    pictures.push_back(mood.image);
    pictures.push_back(mood.imageEnglish);
  }
  for (const auto& image : asset.imageData) pictures.push_back(image.image);

  for (const auto& picture : pictures) {
    auto image = ReadPicture(picture);
    if (!image) continue;
    EXPECT_EQ(image->width, image->height) << picture;
    EXPECT_GE(image->width, 128) << picture;
    // The corner pixel stands for the background: alpha 0 there means nothing was painted behind
    // the drawing.
    EXPECT_EQ(image->At(0, 0, 3), 0) << picture << " needs a transparent background";
  }
}

TEST(CatalogShipped, EmotionAndProfilePicturesShowTheirEmojiAndTheirOwnNames) {
  const auto& asset = Shipped();
  for (const auto& mood : asset.dayMoodData) {
    auto chinese = ReadPicture(mood.image);
    auto english = ReadPicture(mood.imageEnglish);
    if (!chinese || !english) continue;
    // The face or symbol sits above the name label.
    EXPECT_GT(ColourfulPixels(*chinese, chinese->height * 2 / 3), 1000) << mood.image;
    // Counts the upper two thirds only, so a coloured name label cannot stand in for a missing
    // symbol. For a height of 128 that is rows 0 to 84.
    EXPECT_GT(ColourfulPixels(*english, english->height * 2 / 3), 1000) << mood.imageEnglish;
    // Identical pixels would mean both files carry the same name label.
    EXPECT_NE(chinese->pixels, english->pixels) << mood.moodInEnglish << ": the names differ";
  }
  for (const auto& profile : asset.imageData) {
    auto image = ReadPicture(profile.image);
    if (!image) continue;
    // The animal stands out from its round backdrop (sampled near the top edge).
    const int top = image->width / 2, y0 = 12;
    int face = 0;
    for (int y = 0; y < image->height; ++y) {
      for (int x = 0; x < image->width; ++x) {
        int difference = 0;
        for (int ch = 0; ch < 3; ++ch)
          difference += std::abs(image->At(x, y, ch) - image->At(top, y0, ch));
        // The three channel differences are summed: 80 + 20 + 30 = 130 counts as part of the
        // animal. The alpha test leaves out the clear area around the round backdrop.
        if (image->At(x, y, 3) > 200 && difference > 120) ++face;
      }
    }
    EXPECT_GT(face, 4000) << profile.image;
  }
}

TEST(CatalogLookups, FirstEntryWithTheIdWinsAndUnknownIdsGiveNone) {
  DayMoodAsset asset;
  // Id 4 appears twice on purpose, with different names, to show which entry a lookup returns.
  asset.dayMoodData = {{{4, "a.png", ""}, true, "First", "一"},
                       {{7, "b.png", ""}, false, "Other", "二"},
                       {{4, "c.png", ""}, false, "Second", "三"}};
  // Id 1 is left out, so a lookup that used the id as a list position would wrongly find an entry.
  asset.imageData = {{0, "p0.png", ""}, {2, "p2.png", ""}, {2, "p2b.png", ""}};

  ASSERT_NE(asset.GetMood(4), nullptr);
  EXPECT_EQ(asset.GetMood(4)->moodInEnglish, "First");
  EXPECT_TRUE(asset.MoodExists(7));
  EXPECT_FALSE(asset.MoodExists(5));
  EXPECT_EQ(asset.GetMood(5), nullptr);
  EXPECT_EQ(asset.GetMood(-1), nullptr);

  ASSERT_NE(asset.GetImage(2), nullptr);
  EXPECT_EQ(asset.GetImage(2)->image, "p2.png");
  EXPECT_TRUE(asset.ImageExists(0));
  EXPECT_FALSE(asset.ImageExists(1));
  EXPECT_EQ(asset.GetImage(1), nullptr);
}

TEST(CatalogLookups, PictureForALanguage) {
  const ImageData both{1, "zh.png", "en.png"};
  const ImageData chineseOnly{2, "zh.png", ""};
  struct Case {
    const ImageData& entry;
    Translations language;
    const char* expected;
  } cases[] = {
      {both, Translations::English, "en.png"},
      {both, Translations::Chinese, "zh.png"},
      {both, Translations::None, "zh.png"},
      {chineseOnly, Translations::English, "zh.png"},
      {chineseOnly, Translations::Chinese, "zh.png"},
  };
  // Chinese is the default picture: it serves when no language is set and when an entry has no
  // English one.
  for (const auto& c : cases) {
    EXPECT_EQ(c.entry.GetImage(c.language), c.expected)
        << c.entry.imageID << " in " << ToString(c.language);
  }
}

TEST(CatalogEditWindow, ClosesExactlyOneEditTimeAfterTheRecordWasFirstStored) {
  DayMoodAsset asset;
  asset.editTime = DAY;
  const uint64_t addedAt = 1'700'000'000'000 + 20 * HOUR;  // stamped at creation, kept by edits

  // The window includes its start and excludes its end: one millisecond before the end editing is
  // still allowed, and at the end it is not. Past the end the remaining time stays at 0 instead of
  // turning negative.
  struct Case {
    uint64_t now;
    bool canEdit;
    int64_t remainingMs;
    int64_t remainingS;
  } cases[] = {
      {addedAt, true, static_cast<int64_t>(DAY), 86'400},
      {addedAt + HOUR, true, static_cast<int64_t>(DAY - HOUR), 82'800},  // after a change at 21:00
      {addedAt + DAY - 1'500, true, 1'500, 1},                           // fraction dropped
      {addedAt + DAY - 1, true, 1, 0},
      {addedAt + DAY, false, 0, 0},  // 20:00 next day: closed
      {addedAt + 40 * DAY, false, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(asset.CanEdit(addedAt, c.now), c.canEdit) << c.now - addedAt;
    EXPECT_EQ(asset.RemainingEditMilliseconds(addedAt, c.now), c.remainingMs) << c.now - addedAt;
    // Whole seconds reach 0 while the last millisecond is still editable, so the seconds value
    // cannot decide whether editing is open.
    EXPECT_EQ(asset.RemainingEditSeconds(addedAt, c.now), c.remainingS) << c.now - addedAt;
  }
}

TEST(CatalogWrittenDate, UsesTheSeparatorAndTheDigitFormat) {
  struct Case {
    const char* separator;
    const char* digits;
    int year, month, day;
    const char* expected;
  } cases[] = {
      {"-", "00", 2021, 3, 5, "2021-03-05"},
      {"/", "00", 2024, 3, 1, "2024/03/01"},
      {"/", "0", 2021, 12, 3, "2021/12/3"},
      {".", "0", 1999, 1, 31, "1999.1.31"},
  };
  // The digit format applies to month and day: with "0", 3 stays "3" and 12 stays "12"; with "00",
  // 3 becomes "03". The year is written in full.
  for (const auto& c : cases) {
    DayMoodAsset asset;
    asset.dateSeparator = c.separator;
    asset.dateDigits = c.digits;
    EXPECT_EQ(asset.WriteDate(c.year, c.month, c.day), c.expected);
  }
}

TEST(CatalogLoading, RefusesBrokenFilesWithAMessageNamingTheProblem) {
  // A valid catalog, then single faults a designer could make.
  const std::string valid = R"({
    "editTime": 1000, "totalSelectionCount": 2, "dateSeparator": "/", "dateDigits": "00",
    "notSelectedImage": "n.png",
    "forBigCalender": {"moodSetSprite": "d.png", "moodSetSpriteColor": "#FF0000"},
    "forSmallCalender": {"moodSetSprite": "d.png", "moodSetSpriteColor": "#00FF0080"},
    "moodColors": ["#0000FF", "#FFAA00"], "moodColorsLight": ["#CCCCFF", "#FFEECC"],
    "dayMoodData": [{"imageID": 3, "isPositive": true, "moodInEnglish": "Happy",
                     "moodInChinese": "开心", "image": "h.png", "imageEnglish": null}],
    "imageData": [{"imageID": 0, "image": "p.png"}]})";
  // Each row swaps one fragment of the valid text, and the message must contain the path of the
  // broken field, including its list index.
  struct Case {
    std::string from, to, message;
  } faults[] = {
      {R"("imageID": 3)", R"("imageID": 101)", "dayMoodData[0].imageID"},
      {R"("imageID": 3)", R"("imageID": "3")", "dayMoodData[0].imageID"},
      {R"(["#0000FF", "#FFAA00"])", R"(["#0000FF"])", "moodColors"},
      {R"("#00FF0080")", R"("green")", "forSmallCalender.moodSetSpriteColor"},
      {R"("editTime": 1000,)", R"("editTime": -1,)", "editTime"},
      {R"("image": "p.png")", R"("image": null)", "imageData[0].image"},
      {R"("dateDigits": "00")", R"("dateDigits": "Q")", "dateDigits"},
      {R"("isPositive": true,)", "", "dayMoodData[0].isPositive"},
      {R"("p.png"}]})", R"("p.png"}])", "not valid JSON"},
  };

  const testsupport::TempFolder folder("mj-catalog");
  const fs::path file = folder / "catalog.json";
  auto load = [&](const std::string& _text, std::string& _error) {
    // Overwrites the file and closes it at the end of the statement, so the loader reads the
    // complete new text.
    std::ofstream(file) << _text;
    return DayMoodAsset::LoadFromFile(file.string(), &_error);
  };

  std::string error;
  auto good = load(valid, error);
  ASSERT_TRUE(good) << error;
  // The entry's English picture is null in the file, so the lookup returns the main one.
  EXPECT_EQ(good->GetMood(3)->GetImage(Translations::English), "h.png");
  // The fourth hex pair is the alpha: 80 is 128, giving 128 / 255.
  EXPECT_FLOAT_EQ(good->forSmallCalender.moodSetSpriteColor.a, 128 / 255.0f);

  for (const auto& fault : faults) {
    // A fresh copy each time, so faults never add up and the message can come from this one alone.
    std::string text = valid;
    const auto at = text.find(fault.from);
    // Guards the table itself: a fragment that no longer matches the valid text would test
    // nothing.
    ASSERT_NE(at, std::string::npos) << fault.from;
    text.replace(at, fault.from.size(), fault.to);
    // Without this, a message left by the previous fault could satisfy the check.
    error.clear();
    EXPECT_FALSE(load(text, error)) << fault.to;
    EXPECT_NE(error.find(fault.message), std::string::npos) << error;
  }

  EXPECT_FALSE(DayMoodAsset::LoadFromFile((file.string() + ".missing"), &error));
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

TEST(CatalogLoading, ShippedLoaderReadsTheAssetAreaAndSurvivesItsLoss) {
  // The path is shared by the whole process, so it is saved here and put back at the end.
  const std::string before = engine::Application::streamingAssetsPath();
  engine::Application::SetStreamingAssetsPath(testsupport::AssetsPath().string());
  auto shipped = DayMoodAsset::LoadShipped();
  EXPECT_EQ(shipped->dayMoodData.size(), Shipped().dayMoodData.size());

  const testsupport::TempFolder nowhere("mj-no-assets");
  // Points to a subfolder that was never created, so the catalog file cannot be found.
  engine::Application::SetStreamingAssetsPath((nowhere / "assets").string());
  auto empty = DayMoodAsset::LoadShipped();
  EXPECT_TRUE(empty->dayMoodData.empty());
  // A failed load still yields a usable object with no emotions but two default colours per list.
  EXPECT_EQ(empty->moodColors.size(), 2u) << "screens index the side colours without checking";
  EXPECT_EQ(empty->GetMood(0), nullptr);
  engine::Application::SetStreamingAssetsPath(before);
}
