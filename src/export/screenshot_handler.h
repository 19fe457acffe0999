#pragma once

#include <optional>
#include <string>
#include <vector>

#include "export/pdf_generater.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/render/image.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/event.h"
#include "platform/ui/image.h"

namespace Game::Common {

// How an export ended, for the screen to tell the user.
struct ExportResult {
  enum class Kind { Png, Pdf };
  // What went wrong, for the user; `error` keeps the technical words for the log.
  enum class Cause { None, NoScreen, Encoding, NoFolder, NoPermission, DiskFull, ReadOnly, Write };
  Kind kind = Kind::Png;
  bool success = false;
  std::string path;    // the file written
  std::string folder;  // where exports of this kind go
  std::string error;   // what went wrong
  Cause cause = Cause::None;

  // The cause of a failed write from its errno.
  static Cause WriteCause(int _errno);
};

// Exports the screen area under a UI rectangle: hides the listed objects, reads the pixels once
// the frame is drawn, plays a white flash, and saves a PNG into the gallery's album of the app or
// a one-page PDF into the private data folder, named by the capture's local time
// ("yyyyMMddHHmmss"). An export runs about three seconds; a tap while one runs is ignored. The
// hidden objects come back whatever happens, and every export ends in onExportFinished.
class ScreenshotHandler : public engine::Component {
 public:
  std::string fileName;
  std::optional<engine::ui::Camera> camera;
  engine::Ref<engine::GameObject> screenshotRect;
  engine::Ref<engine::ui::Image> imageFlash;
  std::vector<engine::Ref<engine::GameObject>> screenshotHideItems;
  engine::Ref<PDFGenerater> pDFGenerater;
  // The last capture area in screen pixels: x, y of its lower-left corner (y up), width, height.
  engine::Rect screenshotBoundary;
  // Draws screenshotRect whole onto a picture of its own, on this background, instead of reading
  // the screen under it: the picture holds all of it, also what is scrolled away or lies past the
  // window's edge (a layout made for the picture, kept invisible on the screen).
  bool drawWhole = false;
  engine::Color wholeBackground{1, 1, 1, 1};

  // Raised once per export, when the file is written or the export failed.
  engine::ui::Event<const ExportResult&> onExportFinished;

  void TakeScreenShotClicked();
  void TakePDFScreenShotClicked();
  bool IsExporting() const { return exporting_; }

  // Sets every listed object's active state to the argument, from the last to the first: false
  // hides them, true shows them again.
  void ScreenshotHideItems(bool _hide);
  // The screen area under a rectangle: its lower-left corner and size in screen pixels.
  static engine::Rect GetScreenPositionFromRect(const engine::GameObject* _rt,
                                                const engine::ui::Camera& _camera);
  // Where the two kinds of export go.
  static std::string PngFolder();
  static std::string PdfFolder();

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  engine::Routine TakeScreenshotAndSave();
  engine::Routine TakePDFScreenshotAndSave();
  // Reads the area after the frame was drawn and starts the flash; empty with `error` set when
  // there is nothing to read.
  std::optional<engine::render::Image> Capture(const std::string& _logPrefix, std::string& _error);
  // What both captures do with their picture: log its size beside the area's, and flash.
  engine::render::Image Captured(engine::render::Image _image, const std::string& _logPrefix);
  std::optional<engine::render::Image> CaptureWhole(engine::ui::CanvasSystem& _system,
                                                    const std::string& _logPrefix,
                                                    std::string& _error);
  bool Begin(ExportResult::Kind _kind);
  void Fail(ExportResult::Kind _kind, ExportResult::Cause _cause, const std::string& _error);
  void Restore();

  bool exporting_ = false;
};

}  // namespace Game::Common
