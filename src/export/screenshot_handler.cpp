/*
 * Captures the screen area under a UI rectangle and exports it as a PNG in the gallery or as a
 * one-page PDF. A tap handler checks that it can write, then Begin sets exporting_ and hides the
 * listed items, and a routine waits for the frame, captures, encodes, saves and reports through
 * onExportFinished. Failures before Begin has changed anything go through Fail, while later ones
 * are collected in the routine's own ExportResult. The routine shows the items again and clears
 * exporting_ in timed steps; if the component is disabled first, Restore does both at once.
 */
#include "export/screenshot_handler.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <exception>
#include <utility>

#include "common/game_logger.h"
#include "common/ui/ui_extensions.h"
#include "platform/core/application.h"
#include "platform/core/file_system.h"
#include "platform/core/game_object.h"
#include "platform/core/path_text.h"
#include "platform/format/date_time.h"
#include "platform/render/png.h"
#include "platform/render/renderer.h"
#include "platform/services/gallery.h"
#include "platform/services/url_opener.h"
#include "platform/ui/canvas_system.h"

namespace Game::Common {

using Lumo::Common::GameLogger;

namespace {

// The flash is started and not awaited, so it fades while the picture is encoded and saved. After
// the result is reported, the items return after 1 second and new exports are accepted 2 seconds
// later, 3 in all.
constexpr double FLASH_SECONDS = 1;
constexpr double SHOWN_AGAIN_AFTER = 1;
constexpr double REST_SECONDS = 2;
// zlib levels: the gallery's picture at a level that is fast and still small (flat chart colours
// compress well); the PDF's picture is only read back by the PDF writer, which compresses itself.
constexpr int PNG_LEVEL = 3;
constexpr int PDF_PNG_LEVEL = 1;

// The permission check, the request, the save and PngFolder must all use the same album, so they
// take its name from here.
std::string Album() {
  return engine::Application::productName();
}

std::string Number(float _value) {
  return engine::ToText(_value);
}

// The name is only as fine as one second; exporting_ keeps a single handler's exports further
// apart than that.
std::string CaptureName() {
  return engine::DateTime::Now().ToString("yyyyMMddHHmmss");
}

std::string FolderOf(const std::string& _path) {
  return engine::ParentFolder(_path);
}

}  // namespace

// Folds errno values into the few causes a user can act on; a used-up quota counts as a full disk.
// The value must be read before another call can change errno.
ExportResult::Cause ExportResult::WriteCause(int _errno) {
  switch (_errno) {
    case ENOSPC:
    case EDQUOT:
      return Cause::DiskFull;
    case EACCES:
    case EPERM:
      return Cause::NoPermission;
    case EROFS:
      return Cause::ReadOnly;
    case ENOENT:
    case ENOTDIR:
      return Cause::NoFolder;
    // Also reached with 0, when a write failed without leaving an errno.
    default:
      return Cause::Write;
  }
}

// Start allows this folder to be opened and failed PNG exports report it, so a change here moves
// both along with it.
std::string ScreenshotHandler::PngFolder() {
  return engine::Gallery::AlbumFolder(Album());
}

std::string ScreenshotHandler::PdfFolder() {
  return engine::Application::persistentDataPath();
}

void ScreenshotHandler::Start() {
  // Only looked at here: the album is made by the first export, not by opening a screen.
  const engine::GalleryPermission permission = engine::Gallery::CheckPermission(Album());
  GameLogger::Log(
      this, std::string("ScreenshotHandler gallery permission: ") + engine::ToString(permission));
  // Kept for later captures; Capture falls back to the main camera when this was not set.
  camera = engine::ui::Camera::main();
  // The notice after an export may open these folders, and only these.
  engine::UrlOpener::AllowFileFolder(PngFolder());
  engine::UrlOpener::AllowFileFolder(PdfFolder());
}

void ScreenshotHandler::OnDisable() {
  // A window closed during an export stops its routine: nothing may stay hidden or flashing.
  if (exporting_) Restore();
}

// Empty references are skipped. The state before hiding is not recorded, so the showing call
// activates each listed object, whatever it was before.
void ScreenshotHandler::ScreenshotHideItems(bool _hide) {
  for (auto it = screenshotHideItems.rbegin(); it != screenshotHideItems.rend(); ++it)
    if (engine::GameObject* item = it->get()) item->SetActive(_hide);
}

engine::Rect ScreenshotHandler::GetScreenPositionFromRect(const engine::GameObject* _rt,
                                                          const engine::ui::Camera& _camera) {
  // Capture calls this before it checks screenshotRect, so a null object has to give an empty
  // rectangle here.
  if (!_rt) return {};
  // World corners run top-left, top-right, bottom-right, bottom-left on the y-down canvas.
  const auto corners = _rt->rect().GetWorldCorners();
  // Two opposite corners are enough for the area: (100, 50) and (500, 350) on the screen give x
  // 100, y 50, width 400, height 300.
  const engine::Vector3 bottomLeft = _camera.WorldToScreenPoint({corners[3].x, corners[3].y, 0});
  const engine::Vector3 topRight = _camera.WorldToScreenPoint({corners[1].x, corners[1].y, 0});
  return {bottomLeft.x, bottomLeft.y, topRight.x - bottomLeft.x, topRight.y - bottomLeft.y};
}

void ScreenshotHandler::TakeScreenShotClicked() {
  if (exporting_) {
    GameLogger::Log(this, "ScreenshotHandler: an export is running; the tap is ignored");
    return;
  }
  // On the desktop the gallery's permission is an album folder that can be made and written:
  // asking makes it, so the export goes on at once when that works.
  if (engine::Gallery::CheckPermission(Album()) != engine::GalleryPermission::Granted &&
      engine::Gallery::RequestPermission(Album()) != engine::GalleryPermission::Granted) {
    Fail(ExportResult::Kind::Png, ExportResult::Cause::NoPermission,
         "cannot write in " + PngFolder());
    return;
  }
  // Begin comes after the permission check because it hides items: a refusal above has nothing to
  // undo.
  if (!Begin(ExportResult::Kind::Png)) return;
  GameLogger::Log(this, "ScreenshotHandler-TakeScreenShotClicked called");
  StartCoroutine(TakeScreenshotAndSave(), "TakeScreenshotAndSave");
}

void ScreenshotHandler::TakePDFScreenShotClicked() {
  if (exporting_) {
    GameLogger::Log(this, "ScreenshotHandler: an export is running; the tap is ignored");
    return;
  }
  // The PDF goes to the private folder: that is the one it needs to write.
  if (!engine::EnsureDirectory(PdfFolder())) {
    Fail(ExportResult::Kind::Pdf, ExportResult::WriteCause(errno),
         "cannot write in " + PdfFolder());
    return;
  }
  if (!Begin(ExportResult::Kind::Pdf)) return;
  StartCoroutine(TakePDFScreenshotAndSave(), "TakePDFScreenshotAndSave");
}

// Reports and returns false on an inactive component, before the flag or the items are touched.
// Once it returns true the caller must start a routine, since that is what shows the items again
// and clears the flag.
bool ScreenshotHandler::Begin(ExportResult::Kind _kind) {
  if (!isActiveAndEnabled()) {
    Fail(_kind, ExportResult::Cause::NoScreen, "the screen is not shown");
    return false;
  }
  exporting_ = true;
  // Hidden now, before the routine waits for the end of the frame, so that the frame it reads is
  // drawn without them.
  ScreenshotHideItems(false);
  return true;
}

// For exports that never reached their routine. It leaves exporting_ and the hidden items alone,
// and the result keeps its defaults of no success and an empty path.
void ScreenshotHandler::Fail(ExportResult::Kind _kind, ExportResult::Cause _cause,
                             const std::string& _error) {
  GameLogger::LogError(this, "ScreenshotHandler: export failed: " + _error);
  ExportResult result;
  result.kind = _kind;
  result.cause = _cause;
  result.folder = _kind == ExportResult::Kind::Png ? PngFolder() : PdfFolder();
  result.error = _error;
  onExportFinished.Invoke(result);
}

// The immediate clean-up for an interrupted export. The flash object is switched off because its
// fade may have been stopped halfway; a routine that runs to its end does not come through here.
void ScreenshotHandler::Restore() {
  ScreenshotHideItems(true);
  if (auto* flash = imageFlash.get()) flash->gameObject()->SetActive(false);
  fileName.clear();
  exporting_ = false;
}

// Call it only after the frame is drawn, since it reads what the renderer holds. An empty return
// comes with a message in _error, and the caller chooses the cause.
std::optional<engine::render::Image> ScreenshotHandler::Capture(const std::string& _logPrefix,
                                                                std::string& _error) {
  const engine::ui::Camera view = camera.value_or(engine::ui::Camera::main());
  // Stored in a member because the PDF routine needs the uncut size again when it places the
  // picture.
  screenshotBoundary = GetScreenPositionFromRect(screenshotRect.get(), view);
  auto* system = engine::ui::CanvasSystem::Current();
  engine::render::Renderer* renderer = system ? system->renderer() : nullptr;
  if (!renderer || !screenshotRect) {
    _error = "there is no screen to capture";
    return std::nullopt;
  }
  // Branches off before the clipping below, which would cut away the parts outside the canvas that
  // this mode is meant to include.
  if (drawWhole) return CaptureWhole(*system, _logPrefix, _error);
  // The area cut to the canvas: a rectangle partly off the screen gives what is on it.
  engine::render::RectI area =
      view.ScreenRectToCanvasPixels(screenshotBoundary.x, screenshotBoundary.y,
                                    screenshotBoundary.width, screenshotBoundary.height);
  const engine::render::SizeI canvas = renderer->canvasSize();
  // Both edges are clamped, then the size is taken from them. With x = -50 and w = 400 on a 1920
  // wide canvas, x runs from 0 to 350. With x = -500 the right edge is -100, and the outer max
  // turns the negative width into 0, which the next check rejects.
  const int x0 = std::max(area.x, 0), y0 = std::max(area.y, 0);
  const int x1 = std::min(area.x + area.w, canvas.w), y1 = std::min(area.y + area.h, canvas.h);
  area = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  if (area.Empty()) {
    _error = "the area to capture is not on the screen";
    return std::nullopt;
  }
  engine::render::Image image = renderer->ReadPixels(area);
  if (image.Empty()) {
    _error = "the screen could not be read";
    return std::nullopt;
  }
  return Captured(std::move(image), _logPrefix);
}

std::optional<engine::render::Image> ScreenshotHandler::CaptureWhole(
    engine::ui::CanvasSystem& _system, const std::string& _logPrefix, std::string& _error) {
  // Capture has already made sure that screenshotRect is set; Captured relies on that check too
  // when it measures the rectangle.
  engine::render::Image image = _system.RenderOffscreen(screenshotRect.get(), wholeBackground);
  if (image.Empty()) {
    _error = "the area to capture could not be drawn";
    return std::nullopt;
  }
  return Captured(std::move(image), _logPrefix);
}

engine::render::Image ScreenshotHandler::Captured(engine::render::Image _image,
                                                  const std::string& _logPrefix) {
  const engine::Rect own = screenshotRect->rect().rect();
  GameLogger::Log(this, _logPrefix + std::to_string(_image.width) +
                            "   Height: " + std::to_string(_image.height) +
                            "\nWidth: " + Number(own.width) + "   Height: " + Number(own.height));
  // After the capture, so the flash is never in the picture.
  if (auto* flash = imageFlash.get())
    Lumo::Common::Extensions::CrossFadeAlphaWithCallBack(this, flash, 0,
                                                         static_cast<float>(FLASH_SECONDS));
  return _image;
}

engine::Routine ScreenshotHandler::TakeScreenshotAndSave() {
  // The items were hidden during this frame; reading earlier could still pick up a picture that
  // shows them.
  co_await engine::WaitForEndOfFrame{};
  GameLogger::Log(this, "ScreenshotHandler-TakeScreenshotAndSave called");
  ExportResult result;
  result.kind = ExportResult::Kind::Png;
  result.folder = PngFolder();
  std::optional<engine::render::Image> texture;
  // An exception must not leave the routine, or the steps after the catch that report the result,
  // show the items and clear exporting_ would be skipped.
  try {
    texture = Capture("ScreenshotHandler-TakeScreenshotAndSave Resolution-Width: ", result.error);
    if (!texture) result.cause = ExportResult::Cause::NoScreen;
    if (texture) {
      fileName = CaptureName() + ".png";
      const std::vector<std::uint8_t> png = engine::render::EncodePng(*texture, PNG_LEVEL);
      if (png.empty()) {
        result.error = "the picture could not be encoded";
        result.cause = ExportResult::Cause::Encoding;
      } else {
        // The callback fills result by reference, and the code below reads result.path as soon as
        // the call returns.
        const engine::GalleryPermission permission = engine::Gallery::SaveImageToGallery(
            png, Album(), fileName, [&](const std::string& _response, const std::string& _path) {
              // Called straight after the write: errno is still the write's.
              if (_path.empty()) result.cause = ExportResult::WriteCause(errno);
              GameLogger::Log(this, "Response: " + _response);
              result.error = _response;
              result.path = _path;
            });
        // Tested after the callback, so a missing permission replaces the cause derived from
        // errno.
        if (permission != engine::GalleryPermission::Granted)
          result.cause = ExportResult::Cause::NoPermission;
        GameLogger::Log(this, std::string("TakeScreenshotAndSave-Permission result: ") +
                                  engine::ToString(permission));
        // Takes the name from the path that was reported, which need not be the name asked for.
        if (!result.path.empty()) fileName = engine::FileName(result.path);
      }
    }
  } catch (const std::exception& failure) {
    result.error = failure.what();
    result.cause = ExportResult::Cause::Write;
  }
  // The gallery's response is stored as the error, so a path together with a non-empty response
  // still counts as a failure. The same test covers an exception thrown after the path was set.
  result.success = !result.path.empty() && result.error.empty();
  if (result.success) result.cause = ExportResult::Cause::None;
  if (result.success) result.folder = FolderOf(result.path);
  if (!result.success)
    GameLogger::LogError(this, "ScreenshotHandler: PNG not saved: " + result.error);
  // Listeners run while the items are still hidden and exporting_ is still true, so an export
  // started from a listener is ignored.
  onExportFinished.Invoke(result);
  co_await engine::WaitForSeconds{SHOWN_AGAIN_AFTER};
  ScreenshotHideItems(true);
  // Frees the pixels before the rest period instead of holding them through it.
  texture.reset();
  fileName.clear();
  GameLogger::Log(this, "ScreenshotHandler-TakeScreenshotAndSave complete");
  co_await engine::WaitForSeconds{REST_SECONDS};
  exporting_ = false;
}

// Follows the PNG routine step by step, but hands the encoded picture to the PDF writer and leaves
// fileName alone.
engine::Routine ScreenshotHandler::TakePDFScreenshotAndSave() {
  co_await engine::WaitForEndOfFrame{};
  GameLogger::Log(this, "ScreenshotHandler-TakePDFScreenshotAndSave called");
  ExportResult result;
  result.kind = ExportResult::Kind::Pdf;
  result.folder = PdfFolder();
  std::optional<engine::render::Image> texture;
  try {
    texture =
        Capture("ScreenshotHandler-TakePDFScreenshotAndSave Resolution-Width: ", result.error);
    if (!texture) result.cause = ExportResult::Cause::NoScreen;
    if (texture) {
      const std::string path = engine::JoinPath(PdfFolder(), CaptureName() + ".pdf");
      const std::vector<std::uint8_t> png = engine::render::EncodePng(*texture, PDF_PNG_LEVEL);
      // The reference may be empty, and that is reported as a failed export rather than
      // dereferenced.
      PDFGenerater* writer = pDFGenerater.get();
      if (png.empty()) {
        result.error = "the picture could not be encoded";
        result.cause = ExportResult::Cause::Encoding;
      } else if (!writer) {
        result.error = "there is no PDF writer";
        result.cause = ExportResult::Cause::Encoding;
      } else {
        // A capture cut at the canvas's edge is centred as the part that was read.
        const float width = texture->width < static_cast<int>(screenshotBoundary.width)
                                ? static_cast<float>(texture->width)
                                : screenshotBoundary.width;
        // The cast drops the fraction before comparing. With a boundary of 600.7, 600 rows read
        // are not fewer than 600, so 600.7 is kept; 450 rows read are fewer, so 450 is used.
        const float height = texture->height < static_cast<int>(screenshotBoundary.height)
                                 ? static_cast<float>(texture->height)
                                 : screenshotBoundary.height;
        // Successful calls do not reset errno, so an old value would otherwise pass for a write
        // error below.
        errno = 0;
        result.path = writer->CreateFromPNG(path, png, width, height, &result.error);
        // The writer's own failures leave errno alone; a failed file write sets it.
        if (result.path.empty())
          result.cause = errno ? ExportResult::WriteCause(errno) : ExportResult::Cause::Encoding;
      }
    }
  } catch (const std::exception& failure) {
    result.error = failure.what();
    result.cause = ExportResult::Cause::Write;
  }
  // Here the path alone decides, because the writer returns an empty one whenever it fails.
  result.success = !result.path.empty();
  if (result.success) result.cause = ExportResult::Cause::None;
  // Taken from the file really written, so the folder shown to the user matches it.
  if (result.success) result.folder = FolderOf(result.path);
  if (!result.success)
    GameLogger::LogError(this, "ScreenshotHandler: PDF not saved: " + result.error);
  onExportFinished.Invoke(result);
  co_await engine::WaitForSeconds{SHOWN_AGAIN_AFTER};
  ScreenshotHideItems(true);
  texture.reset();
  GameLogger::Log(this, "ScreenshotHandler-TakePDFScreenshotAndSave complete");
  co_await engine::WaitForSeconds{REST_SECONDS};
  // Cleared last, so taps are ignored through the rest period as well.
  exporting_ = false;
}

}  // namespace Game::Common
