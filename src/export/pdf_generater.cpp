/*
 * Picks a paper size for a picture and writes the picture onto a one-page PDF. CreateFromPNG asks
 * GetPageSize for a page, builds the document in memory and only then writes the file, so a step
 * that fails returns an empty path and skips the ones after it. The document, image and written
 * path stay in members that later calls overwrite.
 */
#include "export/pdf_generater.h"

#include <array>

#include "platform/core/file_system.h"
#include "platform/core/log.h"
#include "platform/core/path_text.h"

namespace Game::Common {

namespace {

// Upright except the three ID cards and the ledger. The order decides, not the area.
constexpr std::array<PageSize, 50> PAGES{{
    {"A10", 73, 105},
    {"B10", 87, 124},
    {"A9", 105, 148},
    {"ID-1 card", 242.65f, 153},
    {"B9", 124, 175},
    {"A8", 148, 210},
    {"ID-2 card", 297, 210},
    {"B8", 175, 249},
    {"ID-3 card", 354, 249},
    {"A7", 210, 297},
    {"B7", 249, 354},
    {"postcard", 283, 416},
    {"A6", 297, 420},
    {"B6", 354, 498},
    {"small paperback", 314, 504},
    {"publisher's small paperback", 314, 513},
    {"crown octavo", 348, 527},
    {"large crown octavo", 365, 561},
    {"publisher's large paperback", 365, 561},
    {"A5", 420, 595},
    {"half letter", 396, 612},
    {"demy octavo", 391, 612},
    {"royal octavo", 442, 663},
    {"crown quarto", 535, 697},
    {"B5", 498, 708},
    {"note", 540, 720},
    {"large crown quarto", 569, 731},
    {"executive", 522, 756},
    {"demy quarto", 620, 782},
    {"letter", 612, 792},
    {"ledger", 1224, 792},
    {"A4", 595, 842},
    {"ARCH A", 648, 864},
    {"royal quarto", 671, 884},
    {"FLSA", 612, 936},
    {"FLSE", 648, 936},
    {"B4", 708, 1000},
    {"A3", 842, 1191},
    {"tabloid", 792, 1224},
    {"11x17", 792, 1224},
    {"ARCH B", 864, 1296},
    {"B3", 1000, 1417},
    {"A2", 1191, 1684},
    {"ARCH C", 1296, 1728},
    {"B2", 1417, 2004},
    {"A1", 1684, 2384},
    {"ARCH D", 1728, 2592},
    {"B1", 2004, 2834},
    {"A0", 2384, 3370},
    {"ARCH E", 2592, 3456},
}};
constexpr PageSize B0{"B0", 2834, 4008};

}  // namespace

// The scan stops at the first entry that fits both ways, so moving a row changes results. 600 ×
// 700 gives demy quarto (620 × 782), although letter (612 × 792) comes later and is slightly
// smaller in area; 1920 × 1080 gives B1, since no earlier row is 1920 wide.
PageSize PDFGenerater::GetPageSize(float _width, float _height) {
  for (const PageSize& page : PAGES)
    if (page.width >= _width && page.height >= _height) return page;
  // A picture too large for the table still gets a page: at 3000 wide its left edge lands at 2834
  // / 2 - 3000 / 2 = -83, so it hangs over both sides by 83 points.
  return B0;
}

std::string PDFGenerater::CreateFromPNG(const std::string& _filePathWithNameAndExtension,
                                        std::span<const std::uint8_t> _imageData, float _width,
                                        float _height, std::string* _error) {
  auto fail = [&](const std::string& _what) {
    if (_error) *_error = _what;
    return std::string();
  };
  pdfdoc = std::make_shared<engine::PdfDocument>();
  const PageSize page = GetPageSize(_width, _height);
  pdfdoc->SetPageSize(page.width, page.height);
  engine::Debug::Log("CreateFromPNG called");
  if (!pdfdoc->NewPage()) return fail(pdfdoc->error());
  pdfImg = pdfdoc->LoadPngImage(_imageData);
  if (!pdfImg.loaded) return fail(pdfdoc->error());
  // Pixels are placed one to one as points: large captures stand off the page's edges.
  pdfdoc->DrawImage(pdfImg, page.width * 0.5f - _width * 0.5f, page.height * 0.5f - _height * 0.5f);
  // Saving into memory first means that a document that cannot be produced leaves no file behind.
  std::string bytes;
  if (!pdfdoc->Save(bytes)) return fail(pdfdoc->error());
  pdfdoc->Close();

  const std::string& path = _filePathWithNameAndExtension;
  std::string error;
  pdfwriter = engine::WriteNewFile(engine::ParentFolder(path), engine::FileStem(path),
                                   engine::FileExtension(path), bytes, &error);
  // An empty path is the failure signal here; the caller gets the same signal, with the message in
  // _error.
  if (pdfwriter.empty()) return fail(error);
  return pdfwriter;
}

}  // namespace Game::Common
