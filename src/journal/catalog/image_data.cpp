/*
 * Picks a picture path by language, using the common picture when English has none.
 */
#include "journal/catalog/image_data.h"

namespace Game::Model::Metadata {

const PicturePath& ImageData::GetImage(Translations _translations) const {
  if (_translations == Translations::English && !imageEnglish.empty()) return imageEnglish;
  return image;
}

}  // namespace Game::Model::Metadata
