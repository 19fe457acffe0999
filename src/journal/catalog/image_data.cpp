#include "journal/catalog/image_data.h"

namespace Game::Model::Metadata {

const PicturePath& ImageData::GetImage(Translations translations) const {
  if (translations == Translations::English && !imageEnglish.empty()) return imageEnglish;
  return image;
}

}  // namespace Game::Model::Metadata
