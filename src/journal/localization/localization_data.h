#pragma once

#include <string>

#include "journal/catalog/image_data.h"
#include "journal/localization/translations.h"

namespace Game::Model::Metadata {

// One row of the text table: a key with its English and Chinese text and, for some keys, pictures.
struct LocalizationData {
  LocalizationKey localizationKey = LocalizationKey::MainMenu_Calender;
  std::string english;
  std::string chinese;
  PicturePath englishImage;  // may be empty
  PicturePath chineseImage;  // may be empty

  // Either text has something besides white space.
  bool HasText() const;
  // Both pictures are there; a row with only one of them serves neither language.
  bool HasImage() const;

  // The English (true) or Chinese text, trimmed; "" and a console line when the row has no text.
  std::string GetLocalizedText(bool _englishText) const;
  // The English (true) or Chinese picture; "" and a console line when the row lacks a picture.
  PicturePath GetLocalizedSprite(bool _englishSprite) const;
};

// White space removed from both ends: ASCII white space and the Unicode space characters.
std::string TrimWhiteSpace(const std::string& _text);

}  // namespace Game::Model::Metadata
