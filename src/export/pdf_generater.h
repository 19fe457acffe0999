#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/core/component.h"
#include "platform/services/pdf_document.h"

namespace Game::Common {

// A page format in points (1/72 inch).
struct PageSize {
  const char* name = "";
  float width = 0;
  float height = 0;
};

// Writes a PNG picture as a one-page PDF, on the first page of the usual formats it fits.
class PDFGenerater : public engine::Component {
 public:
  // The last document, its picture and the file it went to.
  std::shared_ptr<engine::PdfDocument> pdfdoc;
  engine::PdfImage pdfImg;
  std::string pdfwriter;

  // A page holding the picture unscaled, a box of `width` × `height` centred on it. The file is
  // written whole under the path or, when a file has that name, the next free one ("-2", …), and
  // never replaces a file. Returns the path written; "" with `error` set when it failed.
  std::string CreateFromPNG(const std::string& _filePathWithNameAndExtension,
                            std::span<const std::uint8_t> _imageData, float _width, float _height,
                            std::string* _error = nullptr);

  // The first page of the list, in its order (not by area), at least `width` wide and `height`
  // high; B0 when none is.
  static PageSize GetPageSize(float _width, float _height);
};

}  // namespace Game::Common
