#pragma once

#include <string>

#include "journal/localization/translations.h"
#include "platform/core/math.h"

namespace Game::Model::Metadata {

// Pictures are kept as paths relative to the asset area ("pictures/emotions/happy_zh.png"); the UI
// loads them into textures through its texture cache. An empty path means "no picture".
using PicturePath = std::string;

// One picture of the catalog.
struct ImageData {
  int imageID = 0;           // 0 to 100; lookups take the first entry with the id
  PicturePath image;         // Chinese, and whenever there is no English variant
  PicturePath imageEnglish;  // may be empty

  // English gets the English variant when there is one; every other language gets `image`.
  const PicturePath& GetImage(Translations _translations) const;
};

// One emotion a side of a day can hold; `imageID` is the id stored in the journal's MoodData.
struct DayMoodData : ImageData {
  bool isPositive = false;
  std::string moodInEnglish;
  std::string moodInChinese;
};

// The marker a calendar puts on a day that has a record.
struct DayMoodIndicator {
  PicturePath moodSetSprite;
  engine::Color moodSetSpriteColor;
};

}  // namespace Game::Model::Metadata
