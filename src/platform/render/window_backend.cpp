/*
 * Shows the canvas in an SDL window by scaling it on the CPU into the window's surface, and turns
 * SDL events into platform events in canvas coordinates. A finished frame arrives through the
 * canvas's presenter and lands in Present, which redraws just the changed areas, or the whole
 * window after a size change. Surface() must run before any composing, because it rebuilds the
 * sampling tables and the placement that the other steps index into. Events take two routes, SDL's
 * own queue and a mutex-guarded list filled by Push, and PollEvents joins them.
 */
#include "platform/render/window_backend.h"

#include <algorithm>
#include <cmath>

#include "platform/core/application.h"
#include "platform/render/draw_list.h"
#include "platform/render/headless_backend.h"

namespace engine::render {

// The null parent means no window has to exist, so start-up failures can be shown too.
void ShowMessageBox(const std::string& _title, const std::string& _message) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, _title.c_str(), _message.c_str(), nullptr);
}
namespace {

// Goes by keycode, so letters follow the keyboard layout rather than the physical position. Keys
// without a case become Unknown; the characters they type still arrive as text input events.
Key ToKey(SDL_Keycode _key) {
  switch (_key) {
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_DELETE:
      return Key::Delete;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_HOME:
      return Key::Home;
    case SDLK_END:
      return Key::End;
    case SDLK_PAGEUP:
      return Key::PageUp;
    case SDLK_PAGEDOWN:
      return Key::PageDown;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_a:
      return Key::A;
    case SDLK_c:
      return Key::C;
    case SDLK_v:
      return Key::V;
    case SDLK_x:
      return Key::X;
    case SDLK_z:
      return Key::Z;
    case SDLK_y:
      return Key::Y;
    case SDLK_F1:
      return Key::F1;
    default:
      return Key::Unknown;
  }
}

// Each KMOD mask covers the left and the right key, so the two sides are not told apart. Lock keys
// such as Caps Lock are dropped.
std::uint16_t ToMods(Uint16 _mod) {
  std::uint16_t out = ModNone;
  if (_mod & KMOD_SHIFT) out |= ModShift;
  if (_mod & KMOD_CTRL) out |= ModCtrl;
  if (_mod & KMOD_ALT) out |= ModAlt;
  if (_mod & KMOD_GUI) out |= ModGui;
  return out;
}

}  // namespace

// The smaller of the two ratios keeps the whole canvas visible, and the spare space is split
// evenly. A 1080x1920 canvas in 1000x960 gets scale 0.5, so it is 540x960 at x 230, y 0. A size of
// zero or less gives an empty rectangle, which callers must expect.
Rect LetterboxRect(SizeI _canvas, SizeF _outer) {
  if (_canvas.w <= 0 || _canvas.h <= 0 || _outer.w <= 0 || _outer.h <= 0) return {};
  float scale = std::min(_outer.w / float(_canvas.w), _outer.h / float(_canvas.h));
  float w = _canvas.w * scale, h = _canvas.h * scale;
  return {(_outer.w - w) / 2, (_outer.h - h) / 2, w, h};
}

// One factor serves both sides, so the proportions survive. With 540x960 wanted, a dpi scale of 2
// and 1920x1040 usable, the height limit 0.95 * 1040 / 960 = 1.029 wins and the window becomes
// 556x988.
SizeI FitWindowSize(SizeI _wanted, SizeI _usable, float _dpiScale) {
  if (_wanted.w <= 0 || _wanted.h <= 0) return _wanted;
  // Screens near 96 dpi (most desktops report 96-110) keep the asked size.
  double scale = _dpiScale >= 1.25f ? double(_dpiScale) : 1.0;
  // An empty usable area means the screen size is unknown, so only the dpi scale counts.
  if (_usable.w > 0 && _usable.h > 0) {
    scale = std::min({scale, 0.95 * _usable.w / _wanted.w, 0.95 * _usable.h / _wanted.h});
  }
  return {std::max(1, int(std::lround(_wanted.w * scale))),
          std::max(1, int(std::lround(_wanted.h * scale)))};
}

std::unique_ptr<RenderBackend> RenderBackend::Create(const RenderBackendOptions& _options,
                                                     std::string* _error) {
  if (_options.headless) {
    auto canvas = SdlCanvas::Create(_options.canvas, _error);
    if (!canvas) return nullptr;
    return std::make_unique<HeadlessBackend>(std::move(canvas));
  }
  return WindowBackend::Create(_options, _error);
}

std::unique_ptr<WindowBackend> WindowBackend::Create(const RenderBackendOptions& _options,
                                                     std::string* _error) {
  // Copies SDL's error text at once, before the return destroys a half-built backend whose
  // clean-up calls could replace it.
  auto fail = [&](const char* _what) -> std::unique_ptr<WindowBackend> {
    if (_error) *_error = std::string(_what) + ": " + SDL_GetError();
    return nullptr;
  };
  // The software window renderer would otherwise start a thread pool and spin while idle.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Touch is read as touch; synthetic mouse events would press every button twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // A journal is read, not watched: the screen may blank as usual.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("cannot start video");
  // Created only after video has started, because the destructor shuts the subsystem down again.
  // From here on, every early return cleans up through it.
  std::unique_ptr<WindowBackend> self(new WindowBackend());
  self->options_ = _options;
  std::string title = _options.title.empty() ? Application::productName() : _options.title;
  // A dense screen gets a bigger window, a small one a window that fits on it.
  SDL_Rect usable{0, 0, 0, 0};
  SDL_GetDisplayUsableBounds(0, &usable);
  float dpi = 0;
  float dpiScale = SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) == 0 && dpi > 0 ? dpi / 96.0f : 1;
  SizeI size = FitWindowSize(_options.window, {usable.w, usable.h}, dpiScale);
  // With high dpi allowed, the surface can have more pixels than the window has points. Drawing
  // therefore goes by the surface size and input by SDL_GetWindowSize.
  self->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   size.w, size.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!self->window_) return fail("cannot open a window");
  SDL_SetWindowMinimumSize(self->window_, 270, 480);
  // Asks for the surface now, so that a window that cannot be drawn into fails here and not at the
  // first frame.
  if (!SDL_GetWindowSurface(self->window_)) return fail("cannot draw into the window");
  self->canvas_ = SdlCanvas::Create(_options.canvas, _error);
  if (!self->canvas_) return nullptr;
  // The presenter needs a plain pointer, since `self` is moved out on return. The object itself
  // stays put, and the canvas holding the callback is owned by it.
  WindowBackend* raw = self.get();
  self->canvas_->SetPresenter(
      [raw](const std::vector<RectI>& _changed) { raw->Present(_changed); });
  // An event type of our own, which Wake posts to end a wait and PollEvents swallows.
  self->wakeEvent_ = SDL_RegisterEvents(1);
  SDL_StartTextInput();  // keyboard text and IME composition
  return self;
}

// The canvas goes first, because its presenter points back at this object. The window surface is
// not freed here, as it belongs to the window; the scratch surface is ours.
WindowBackend::~WindowBackend() {
  canvas_.reset();
  if (scratch_) SDL_FreeSurface(scratch_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_StopTextInput();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  // Last SDL user gone: let SDL release its D-Bus connection and the rest.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

namespace {

// a + (b - a) * w / 256 for the four bytes of two pixels at once, two channels per multiply.
inline std::uint32_t Mix(std::uint32_t _a, std::uint32_t _b, std::uint32_t _w) {
  // The weight runs from 0 to 256. Both factors add up to 256, so a channel's sum is at most 255 *
  // 256, which fits its 16 bits and never spills into the neighbour. Mixing 100 and 200 with
  // weight 64 gives (100 * 192 + 200 * 64) >> 8 = 125.
  const std::uint32_t keep = 256 - _w;
  const std::uint32_t rb = (((_a & 0xFF00FFu) * keep + (_b & 0xFF00FFu) * _w) >> 8) & 0xFF00FFu;
  // These two channels were shifted down before multiplying, so their results already sit in the
  // right bytes and need only the mask.
  const std::uint32_t ag =
      (((_a >> 8) & 0xFF00FFu) * keep + ((_b >> 8) & 0xFF00FFu) * _w) & 0xFF00FF00u;
  return rb | ag;
}

}  // namespace

// Fetches the surface anew on each call, because SDL invalidates the old pointer when the window
// is resized. A new size also rebuilds the tables, the scale kind and the scratch surface, and
// clears `composed_` so the next frame paints everything. Returns null when there is nothing to
// draw into.
SDL_Surface* WindowBackend::Surface() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface || surface->w <= 0 || surface->h <= 0) return nullptr;
  const SizeI size{surface->w, surface->h};
  if (size == composedFor_) return surface;
  composedFor_ = size;
  composed_ = false;
  const Rect r = LetterboxRect(options_.canvas, {float(size.w), float(size.h)});
  picture_ = {int(std::lround(r.x)), int(std::lround(r.y)), int(std::lround(r.width)),
              int(std::lround(r.height))};
  // Each window pixel samples the canvas at its centre, between the two nearest canvas pixels.
  auto taps = [](int _from, int _to) {
    std::vector<Tap> out(std::size_t(std::max(_to, 0)));
    for (int i = 0; i < _to; ++i) {
      // Three canvas pixels shown on two: window pixel 0 samples at 0.25, giving index 0 with
      // weight 64, and pixel 1 at 1.75, giving index 1 with weight 192.
      double at = (i + 0.5) * _from / _to - 0.5;
      // When enlarging, the outermost samples fall outside the canvas (2 pixels on 4 start at
      // -0.25), so they are held at the edge pixel.
      at = std::clamp(at, 0.0, double(_from - 1));
      Tap& t = out[std::size_t(i)];
      t.index = int(at);
      t.next = std::min(t.index + 1, _from - 1);
      t.weight = std::uint32_t(std::lround((at - t.index) * 256));
      // A fraction just below 1 can round up to 256. Moving on to the next pixel with weight 0
      // keeps stored weights at 255 or less and lets the checks for weight 0 recognise it.
      if (t.weight == 256) {
        t.index = t.next;
        t.weight = 0;
      }
    }
    return out;
  };
  columns_ = taps(options_.canvas.w, picture_.w);
  rows_ = taps(options_.canvas.h, picture_.h);
  const SizeI c = options_.canvas;
  scale_ = picture_.w == c.w && picture_.h == c.h           ? Scale::Same
           : 2 * picture_.w == c.w && 2 * picture_.h == c.h ? Scale::Half
                                                            : Scale::Any;
  if (scratch_) SDL_FreeSurface(scratch_);
  scratch_ = nullptr;
  // ComposeArea writes 32-bit pixels with red, green and blue at fixed places, which these two
  // formats share. For other formats it writes into the scratch surface and SDL converts.
  if (surface->format->format != SDL_PIXELFORMAT_ARGB8888 &&
      surface->format->format != SDL_PIXELFORMAT_RGB888)
    scratch_ = SDL_CreateRGBSurfaceWithFormat(0, size.w, size.h, 32, SDL_PIXELFORMAT_ARGB8888);
  return surface;
}

// Takes window pixels and needs the tables of the current surface size. Clipping to the picture
// keeps the table lookups in range and leaves the letterbox bars alone.
void WindowBackend::ComposeArea(SDL_Surface* _surface, const RectI& _area) {
  const RectI area = IntersectI(_area, picture_);
  if (area.Empty()) return;
  SDL_Surface* into = scratch_ ? scratch_ : _surface;
  const SDL_Surface* canvas = canvas_->surface();
  const auto* source = static_cast<const std::uint8_t*>(canvas->pixels);
  auto* target = static_cast<std::uint8_t*>(into->pixels);
  // Locals, so that writing the pixels cannot be taken to change them.
  const Tap* columns = columns_.data() + (area.x - picture_.x);
  // Both tables are advanced to the area's corner, so x and y in the loops count from 0.
  const Tap* rows = rows_.data() + (area.y - picture_.y);
  const int pitch = canvas->pitch, width = area.w;
  if (scale_ != Scale::Any) {
    // A window of the canvas's size or half of it (the usual first window): every window pixel is
    // one canvas pixel, or the rounded mean of a square of four, without weights.
    const int from = (area.x - picture_.x) * (scale_ == Scale::Half ? 2 : 1);
    for (int y = 0; y < area.h; ++y) {
      const Tap row = rows[y];
      // At half size the tables hold the pairs 2i and 2i + 1 with weight 128, so `index` and
      // `next` are the two canvas rows of each square. At equal size only the upper row is used.
      const auto* upper = reinterpret_cast<const std::uint32_t*>(source + row.index * pitch) + from;
      const auto* lower = reinterpret_cast<const std::uint32_t*>(source + row.next * pitch) + from;
      auto* out = reinterpret_cast<std::uint32_t*>(target + (area.y + y) * into->pitch) + area.x;
      if (scale_ == Scale::Same) {
        for (int x = 0; x < width; ++x) out[x] = upper[x] | 0xFF000000u;
        continue;
      }
      for (int x = 0; x < width; ++x) {
        const std::uint32_t a = upper[2 * x], b = upper[2 * x + 1];
        const std::uint32_t c = lower[2 * x], d = lower[2 * x + 1];
        // Four bytes plus 2 for rounding reach at most 1022, which fits the 16 bits each channel
        // has here. The values 10, 11, 12 and 13 give (46 + 2) >> 2 = 12.
        const std::uint32_t rb =
            (a & 0xFF00FFu) + (b & 0xFF00FFu) + (c & 0xFF00FFu) + (d & 0xFF00FFu) + 0x20002u;
        const std::uint32_t ag = ((a >> 8) & 0xFF00FFu) + ((b >> 8) & 0xFF00FFu) +
                                 ((c >> 8) & 0xFF00FFu) + ((d >> 8) & 0xFF00FFu) + 0x20002u;
        out[x] = ((rb >> 2) & 0xFF00FFu) | (((ag >> 2) & 0xFF00FFu) << 8) | 0xFF000000u;
      }
    }
  } else {
    for (int y = 0; y < area.h; ++y) {
      const Tap row = rows[y];
      const auto* upper = reinterpret_cast<const std::uint32_t*>(source + row.index * pitch);
      const auto* lower = reinterpret_cast<const std::uint32_t*>(source + row.next * pitch);
      auto* out = reinterpret_cast<std::uint32_t*>(target + (area.y + y) * into->pitch) + area.x;
      // The row falls exactly on one canvas row, so the lower one need not be read or mixed.
      if (row.weight == 0) {
        for (int x = 0; x < width; ++x) {
          const Tap column = columns[x];
          out[x] = Mix(upper[column.index], upper[column.next], column.weight) | 0xFF000000u;
        }
        continue;
      }
      for (int x = 0; x < width; ++x) {
        const Tap column = columns[x];
        // Mixes along x in both canvas rows first, then between the two results along y.
        const std::uint32_t top = Mix(upper[column.index], upper[column.next], column.weight);
        const std::uint32_t bottom = Mix(lower[column.index], lower[column.next], column.weight);
        out[x] = Mix(top, bottom, row.weight) | 0xFF000000u;
      }
    }
  }
  // The scratch surface has an alpha channel and SDL blends such surfaces by default. The alpha of
  // 255 set on every pixel above makes the blit a plain conversion.
  if (scratch_) {
    SDL_Rect r{area.x, area.y, area.w, area.h};
    SDL_BlitSurface(scratch_, &r, _surface, &r);
  }
}

// Fills the bars and, once a frame exists, the picture. Before that `composed_` stays false, so
// the first Present still paints the whole window. Sending the surface to the screen is left to
// the caller.
void WindowBackend::ComposeAll(SDL_Surface* _surface) {
  SDL_Color c{ToByte(options_.letterbox.r), ToByte(options_.letterbox.g),
              ToByte(options_.letterbox.b), 255};
  SDL_FillRect(_surface, nullptr, SDL_MapRGB(_surface->format, c.r, c.g, c.b));
  if (hasFrame_) ComposeArea(_surface, picture_);
  composed_ = hasFrame_;
}

// The reverse of the tables: which window pixels must be redrawn when a canvas area changes. With
// three canvas pixels on two window pixels, a change in canvas column 1 touches both, as each
// mixes it in.
RectI WindowBackend::WindowAreaOf(const RectI& _canvasArea) const {
  // The columns (rows) whose taps reach into the area; taps only move forward.
  auto span = [](const std::vector<Tap>& _taps, int _from, int _to, int& _first, int& _last) {
    _first = -1;
    _last = -2;
    for (int i = 0; i < int(_taps.size()); ++i) {
      const Tap& t = _taps[std::size_t(i)];
      // A neighbour with weight 0 adds nothing to the pixel. Counting it would widen every area by
      // a column and a row at equal size.
      const bool reaches =
          (t.index >= _from && t.index < _to) || (t.weight != 0 && t.next >= _from && t.next < _to);
      if (!reaches) continue;
      if (_first < 0) _first = i;
      _last = i;
    }
  };
  int x0, x1, y0, y1;
  span(columns_, _canvasArea.x, _canvasArea.x + _canvasArea.w, x0, x1);
  span(rows_, _canvasArea.y, _canvasArea.y + _canvasArea.h, y0, y1);
  // When shrinking strongly, some canvas pixels are not sampled at all. Ten shown on two use only
  // pixels 2 and 7, so a change elsewhere needs no redraw.
  if (x0 < 0 || y0 < 0) return {};
  return {picture_.x + x0, picture_.y + y0, x1 - x0 + 1, y1 - y0 + 1};
}

// `hasFrame_` is set before the surface is fetched, so a frame that arrives while there is none
// can still be shown by a later Represent.
void WindowBackend::Present(const std::vector<RectI>& _changed) {
  hasFrame_ = true;
  SDL_Surface* surface = Surface();
  if (!surface) return;
  // After a size change the whole surface is stale, bars included, so the list of changed areas is
  // not enough.
  if (!composed_) {
    ComposeAll(surface);
    SDL_UpdateWindowSurface(window_);
    return;
  }
  std::vector<SDL_Rect> sent;
  for (const RectI& area : _changed) {
    const RectI shown = WindowAreaOf(area);
    if (shown.Empty()) continue;
    ComposeArea(surface, shown);
    sent.push_back({shown.x, shown.y, shown.w, shown.h});
  }
  if (!sent.empty()) SDL_UpdateWindowSurfaceRects(window_, sent.data(), int(sent.size()));
}

// Repaints from the pixels the canvas still holds, so a resize or an uncovered window needs no new
// frame from the app.
void WindowBackend::Represent() {
  SDL_Surface* surface = Surface();
  if (!surface) return;
  ComposeAll(surface);
  SDL_UpdateWindowSurface(window_);
}

// Reads the composed surface in memory, not the screen, so other windows never show up in it.
// Before the first frame it holds just the letterbox colour. An empty image means failure.
Image WindowBackend::CaptureWindow() {
  SDL_Surface* surface = Surface();
  if (!surface) return {};
  if (!composed_) ComposeAll(surface);
  Image image(surface->w, surface->h, 3);
  if (SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                        surface->pitch, SDL_PIXELFORMAT_RGB24, image.pixels.data(),
                        image.Stride()) != 0)
    image = {};
  return image;
}

// Uses window points, the unit of SDL's mouse positions, and not the surface pixels that
// `picture_` is measured in.
Rect WindowBackend::CanvasInWindowPoints() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return LetterboxRect(options_.canvas, {float(w), float(h)});
}

// Positions over the bars are not clamped and come out below 0 or beyond the canvas size. With a
// 1080-wide canvas drawn 540 wide at x 230, window x 500 becomes (500 - 230) * 1080 / 540 = 540.
Vector2 WindowBackend::WindowToCanvas(Vector2 _p) const {
  Rect r = CanvasInWindowPoints();
  if (r.width <= 0 || r.height <= 0) return {};
  return {(_p.x - r.x) * options_.canvas.w / r.width, (_p.y - r.y) * options_.canvas.h / r.height};
}

Vector2 WindowBackend::CanvasToWindow(Vector2 _p) const {
  Rect r = CanvasInWindowPoints();
  return {r.x + _p.x * r.width / options_.canvas.w, r.y + _p.y * r.height / options_.canvas.h};
}

// Passing null leaves the event in SDL's queue for PollEvents to read. A negative timeout waits
// without limit.
void WindowBackend::WaitEvents(double _timeoutSeconds) {
  {
    std::lock_guard lock(pushedMutex_);
    // PollEvents may already have swallowed the wake event of something pushed while it ran, so
    // the list itself must be checked before sleeping. The lock ends before the wait, or Push
    // would block.
    if (!pushed_.empty()) return;
  }
  if (_timeoutSeconds < 0) {
    SDL_WaitEvent(nullptr);
  } else {
    // Rounding up keeps a short wait from becoming 0 ms, which would make the caller spin. The cap
    // of an hour keeps the milliseconds within an int.
    int ms = int(std::ceil(std::min(_timeoutSeconds, 3600.0) * 1000.0));
    SDL_WaitEventTimeout(nullptr, ms);
  }
}

// SDL_PushEvent may be called from other threads, so this can interrupt a wait on the main one.
void WindowBackend::Wake() {
  SDL_Event e{};
  e.type = wakeEvent_;
  SDL_PushEvent(&e);
}

// The event is stored before the wake-up is sent, so whoever wakes finds it in the list.
void WindowBackend::Push(PlatformEvent _event) {
  {
    std::lock_guard lock(pushedMutex_);
    pushed_.push_back(std::move(_event));
  }
  Wake();
}

std::string WindowBackend::GetClipboardText() {
  char* text = SDL_GetClipboardText();  // "" (never null) when empty or on failure
  std::string out = text ? text : "";
  SDL_free(text);
  return out;
}

void WindowBackend::SetTitle(const std::string& _title) {
  SDL_SetWindowTitle(window_, _title.c_str());
}

void WindowBackend::SetClipboardText(const std::string& _text) {
  SDL_SetClipboardText(_text.c_str());
}

// The input method places its candidate window by this rectangle, which SDL expects in window
// coordinates.
void WindowBackend::SetTextInputArea(const Rect& _canvasRect) {
  Vector2 a = CanvasToWindow({_canvasRect.x, _canvasRect.y});
  Vector2 b = CanvasToWindow({_canvasRect.xMax(), _canvasRect.yMax()});
  SDL_Rect r{int(std::floor(a.x)), int(std::floor(a.y)), int(std::ceil(b.x - a.x)),
             int(std::ceil(b.y - a.y))};
  SDL_SetTextInputRect(&r);
}

void WindowBackend::SetTextInputActive(bool _active) {
  if (_active) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

// Ids start at 1 because the mouse reports 0. If fingers 1 and 2 are down and 1 lifts, the next
// finger gets 1 again. A release still returns the finger's id, though its entry is erased.
int WindowBackend::FingerId(SDL_FingerID _finger, bool _release) {
  auto it = fingers_.find(_finger);
  int id;
  if (it != fingers_.end()) {
    id = it->second;
  } else {
    // The smallest free id from 1 up: fingers keep small, stable numbers while they touch.
    id = 1;
    for (bool taken = true; taken;) {
      taken = false;
      // After each clash the scan starts over, since an entry already passed may hold the new
      // candidate.
      for (const auto& [f, used] : fingers_) {
        if (used == id) {
          taken = true;
          ++id;
          break;
        }
      }
    }
    fingers_[_finger] = id;
  }
  if (_release) fingers_.erase(_finger);
  return id;
}

// Returns false for events the app should not see. Some cases also act on the backend itself: they
// repaint, track minimising or assign finger ids.
bool WindowBackend::Translate(const SDL_Event& _e, PlatformEvent& _out) {
  using T = PlatformEvent::Type;
  switch (_e.type) {
    case SDL_QUIT:
      _out.type = T::Quit;
      return true;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      _out.type = T::Pause;
      _out.flag = _e.type == SDL_APP_WILLENTERBACKGROUND;
      return true;
    case SDL_WINDOWEVENT:
      switch (_e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_RESTORED: {
          // "Restored" also follows an un-maximise; only coming back from a minimise resumes.
          bool minimise = _e.window.event == SDL_WINDOWEVENT_MINIMIZED;
          if (minimise == minimized_) return false;
          minimized_ = minimise;
          _out.type = T::Pause;
          _out.flag = minimise;
          return true;
        }
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
          _out.type = T::Focus;
          _out.flag = _e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
          return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          // Must come before the size is read, because Surface() updates `composedFor_` on the
          // way. The reported size is therefore in surface pixels.
          Represent();
          _out.type = T::Resize;
          _out.width = composedFor_.w;
          _out.height = composedFor_.h;
          return true;
        }
        case SDL_WINDOWEVENT_EXPOSED:
          Represent();
          _out.type = T::Expose;
          return true;
        default:
          return false;
      }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touches are delivered by the finger cases below, so a mouse event made from one would be a
      // duplicate.
      if (_e.button.which == SDL_TOUCH_MOUSEID) return false;
      _out.type = _e.type == SDL_MOUSEBUTTONDOWN ? T::PointerDown : T::PointerUp;
      Vector2 p = WindowToCanvas({float(_e.button.x), float(_e.button.y)});
      _out.x = p.x;
      _out.y = p.y;
      _out.button = _e.button.button == SDL_BUTTON_LEFT     ? 1
                    : _e.button.button == SDL_BUTTON_MIDDLE ? 2
                    : _e.button.button == SDL_BUTTON_RIGHT  ? 3
                                                            : int(_e.button.button);
      _out.pointerId = 0;
      return true;
    }
    case SDL_MOUSEMOTION: {
      if (_e.motion.which == SDL_TOUCH_MOUSEID) return false;
      _out.type = T::PointerMove;
      Vector2 p = WindowToCanvas({float(_e.motion.x), float(_e.motion.y)});
      _out.x = p.x;
      _out.y = p.y;
      // For a move, this tells whether the left button is held.
      _out.button = (_e.motion.state & SDL_BUTTON_LMASK) ? 1 : 0;
      return true;
    }
    case SDL_MOUSEWHEEL: {
      if (_e.wheel.which == SDL_TOUCH_MOUSEID) return false;
      _out.type = T::Wheel;
      // SDL negates the amounts when the system's scrolling is flipped; this restores the usual
      // sign.
      float flip = _e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      _out.dx = _e.wheel.preciseX * flip;
      _out.dy = _e.wheel.preciseY * flip;
      Vector2 p = WindowToCanvas({float(_e.wheel.mouseX), float(_e.wheel.mouseY)});
      _out.x = p.x;
      _out.y = p.y;
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      _out.type = _e.type == SDL_FINGERDOWN ? T::PointerDown
                  : _e.type == SDL_FINGERUP ? T::PointerUp
                                            : T::PointerMove;
      int w = 0, h = 0;
      SDL_GetWindowSize(window_, &w, &h);
      // SDL gives finger positions as fractions of the window, so 0.5 of a 1000-wide window is
      // point 500. Scaling them first lets touch share the mouse's mapping.
      Vector2 p = WindowToCanvas({_e.tfinger.x * w, _e.tfinger.y * h});
      _out.x = p.x;
      _out.y = p.y;
      _out.button = 1;
      _out.pointerId = FingerId(_e.tfinger.fingerId, _e.type == SDL_FINGERUP);
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      _out.type = _e.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp;
      _out.key = ToKey(_e.key.keysym.sym);
      _out.mods = ToMods(_e.key.keysym.mod);
      _out.repeat = _e.key.repeat != 0;
      return true;
    // Text input carries finished text, while text editing carries the input method's unfinished
    // composition and the cursor or selection within it.
    case SDL_TEXTINPUT:
      _out.type = T::TextInput;
      _out.text = _e.text.text;
      return true;
    case SDL_TEXTEDITING:
      _out.type = T::TextEditing;
      _out.text = _e.edit.text;
      _out.editStart = _e.edit.start;
      _out.editLength = _e.edit.length;
      return true;
    default:
      return false;
  }
}

// Appends to the list without clearing it and never waits. Pushed events come before SDL's,
// whatever order they occurred in.
void WindowBackend::PollEvents(std::vector<PlatformEvent>& _out) {
  {
    std::lock_guard lock(pushedMutex_);
    for (auto& event : pushed_) _out.push_back(std::move(event));
    pushed_.clear();
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // The wake event has no content of its own; what was pushed travels in `pushed_`.
    if (e.type == wakeEvent_) continue;
    PlatformEvent event;
    if (Translate(e, event)) _out.push_back(std::move(event));
  }
}

}  // namespace engine::render
