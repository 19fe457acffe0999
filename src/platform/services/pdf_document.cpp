/*
 * Builds a PDF in memory through libharu and hands its bytes back as a string. The calls run in
 * order: SetPageSize, NewPage, LoadPngImage, DrawImage, then Save, and Close once the writer is no
 * longer needed. A picture has to be drawn before the next one is loaded, because a single image
 * handle is kept. Errors arrive through the callback into error_, and from then on ok() is false
 * and the building steps refuse to run.
 */
#include "platform/services/pdf_document.h"

#include <hpdf.h>

#include <cstdio>

namespace engine {

// libharu reports errors through a callback and then returns an error status.
struct PdfErrorSink {
  // The user pointer is the PdfDocument given to HPDF_New. The text is cut to fit the buffer if it
  // is too long.
  static void Handle(HPDF_STATUS _error, HPDF_STATUS _detail, void* _user) {
    char text[64];
    std::snprintf(text, sizeof text, "PDF writer error 0x%04X (detail %u)",
                  static_cast<unsigned>(_error), static_cast<unsigned>(_detail));
    static_cast<PdfDocument*>(_user)->Fail(text);
  }
};

namespace {
HPDF_Doc Doc(void* _doc) {
  return static_cast<HPDF_Doc>(_doc);
}
}  // namespace

PdfDocument::PdfDocument() {
  // The writer keeps this object's address for its callback, so the document must stay where it
  // was made.
  doc_ = HPDF_New(&PdfErrorSink::Handle, this);
  if (!doc_) {
    error_ = "the PDF writer could not be started";
    return;
  }
  // Page contents and pictures compressed; the RGB pictures stay small.
  HPDF_SetCompressionMode(Doc(doc_), HPDF_COMP_ALL);
}

PdfDocument::~PdfDocument() {
  Close();
}

void PdfDocument::Fail(const std::string& _what) {
  // The first error is kept, since later ones are often just its consequences.
  if (error_.empty()) error_ = _what;
}

void PdfDocument::SetPageSize(float _width, float _height) {
  pageWidth_ = _width;
  pageHeight_ = _height;
}

bool PdfDocument::NewPage() {
  if (!ok()) return false;
  page_ = HPDF_AddPage(Doc(doc_));
  if (!page_) return false;
  HPDF_Page_SetWidth(static_cast<HPDF_Page>(page_), pageWidth_);
  HPDF_Page_SetHeight(static_cast<HPDF_Page>(page_), pageHeight_);
  // The size calls' results are not looked at; an error in them has reached error_ through the
  // callback.
  return ok();
}

PdfImage PdfDocument::LoadPngImage(std::span<const std::uint8_t> _png) {
  PdfImage image;
  if (!ok() || _png.empty()) {
    Fail("no picture to place");
    return image;
  }
  HPDF_Image loaded =
      HPDF_LoadPngImageFromMem(Doc(doc_), _png.data(), static_cast<HPDF_UINT>(_png.size()));
  if (!loaded || !ok()) return image;
  lastImage_ = loaded;
  image.width = static_cast<float>(HPDF_Image_GetWidth(loaded));
  image.height = static_cast<float>(HPDF_Image_GetHeight(loaded));
  image.loaded = true;
  return image;
}

bool PdfDocument::DrawImage(PdfImage& _image, float _x, float _y) {
  if (!ok() || !page_ || !_image.loaded || !lastImage_) return false;
  _image.x = _x;
  _image.y = _y;
  HPDF_Page_DrawImage(static_cast<HPDF_Page>(page_), static_cast<HPDF_Image>(lastImage_), _x, _y,
                      _image.width, _image.height);
  return ok();
}

bool PdfDocument::Save(std::string& _bytes) {
  if (!ok()) return false;
  if (HPDF_SaveToStream(Doc(doc_)) != HPDF_OK || !ok()) return false;
  const HPDF_UINT32 size = HPDF_GetStreamSize(Doc(doc_));
  _bytes.resize(size);
  // Goes in as the room in the buffer and comes back as the number of bytes copied.
  HPDF_UINT32 read = size;
  const std::string before = error_;
  HPDF_ReadFromStream(Doc(doc_), reinterpret_cast<HPDF_BYTE*>(_bytes.data()), &read);
  // Reading up to the end reports the end of the stream; only a short read is a failure.
  error_ = before;
  if (read != size) {
    Fail("the PDF could not be read back from the writer");
    return false;
  }
  _bytes.resize(read);
  return true;
}

void PdfDocument::Close() {
  // Freeing the document frees its pages and images too, so their handles are cleared with it. The
  // null doc_ makes ok() false and a second Close, such as the destructor's, do nothing.
  if (doc_) HPDF_Free(Doc(doc_));
  doc_ = nullptr;
  page_ = nullptr;
  lastImage_ = nullptr;
}

}  // namespace engine
