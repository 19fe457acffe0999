#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace engine {

// A PNG picture placed on a PDF page: its size in pixels (drawn one point per pixel) and the
// position of its lower-left corner in points.
struct PdfImage {
  float width = 0;
  float height = 0;
  float x = 0;
  float y = 0;
  bool loaded = false;
};

// A PDF document on libharu: pages of a chosen size holding PNG pictures. Build it on one thread;
// Close frees the writer's memory and keeps the page size for whoever asks afterwards.
class PdfDocument {
 public:
  PdfDocument();
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // False when the writer could not be made or an operation failed; error() says what.
  bool ok() const { return doc_ != nullptr && error_.empty(); }
  const std::string& error() const { return error_; }

  // Size in points of the pages started from now on.
  void SetPageSize(float _width, float _height);
  float pageWidth() const { return pageWidth_; }
  float pageHeight() const { return pageHeight_; }

  bool NewPage();
  // Reads a PNG from memory; nothing is placed yet.
  PdfImage LoadPngImage(std::span<const std::uint8_t> _png);
  // Places the picture unscaled with its lower-left corner at (x, y) points on the current page.
  bool DrawImage(PdfImage& _image, float _x, float _y);
  // The finished file's bytes.
  bool Save(std::string& _bytes);
  void Close();

 private:
  friend struct PdfErrorSink;
  void Fail(const std::string& _what);

  void* doc_ = nullptr;
  void* page_ = nullptr;
  void* lastImage_ = nullptr;
  float pageWidth_ = 595;
  float pageHeight_ = 842;
  std::string error_;
};

}  // namespace engine
