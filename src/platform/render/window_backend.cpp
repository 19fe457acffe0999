#include "platform/render/window_backend.h"

#include <algorithm>
#include <cmath>

#include "platform/core/application.h"
#include "platform/render/headless_backend.h"

namespace engine::render {

void ShowMessageBox(const std::string& _title, const std::string& _message) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, _title.c_str(), _message.c_str(), nullptr);
}
namespace {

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

std::uint16_t ToMods(Uint16 _mod) {
  std::uint16_t out = ModNone;
  if (_mod & KMOD_SHIFT) out |= ModShift;
  if (_mod & KMOD_CTRL) out |= ModCtrl;
  if (_mod & KMOD_ALT) out |= ModAlt;
  if (_mod & KMOD_GUI) out |= ModGui;
  return out;
}

}  // namespace

Rect LetterboxRect(SizeI _canvas, SizeF _outer) {
  if (_canvas.w <= 0 || _canvas.h <= 0 || _outer.w <= 0 || _outer.h <= 0) return {};
  float scale = std::min(_outer.w / float(_canvas.w), _outer.h / float(_canvas.h));
  float w = _canvas.w * scale, h = _canvas.h * scale;
  return {(_outer.w - w) / 2, (_outer.h - h) / 2, w, h};
}

SizeI FitWindowSize(SizeI _wanted, SizeI _usable, float _dpiScale) {
  if (_wanted.w <= 0 || _wanted.h <= 0) return _wanted;
  // Screens near 96 dpi (most desktops report 96-110) keep the asked size.
  double scale = _dpiScale >= 1.25f ? double(_dpiScale) : 1.0;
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
  std::unique_ptr<WindowBackend> self(new WindowBackend());
  self->options_ = _options;
  std::string title = _options.title.empty() ? Application::productName() : _options.title;
  // A dense screen gets a bigger window, a small one a window that fits on it.
  SDL_Rect usable{0, 0, 0, 0};
  SDL_GetDisplayUsableBounds(0, &usable);
  float dpi = 0;
  float dpiScale = SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) == 0 && dpi > 0 ? dpi / 96.0f : 1;
  SizeI size = FitWindowSize(_options.window, {usable.w, usable.h}, dpiScale);
  self->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   size.w, size.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!self->window_) return fail("cannot open a window");
  SDL_SetWindowMinimumSize(self->window_, 270, 480);
  self->screen_ = SDL_CreateRenderer(self->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!self->screen_) return fail("cannot draw into the window");
  self->frame_ =
      SDL_CreateTexture(self->screen_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                        _options.canvas.w, _options.canvas.h);
  if (!self->frame_) return fail("cannot create the frame texture");
  SDL_SetTextureScaleMode(self->frame_, SDL_ScaleModeLinear);
  self->canvas_ = SdlCanvas::Create(_options.canvas, _error);
  if (!self->canvas_) return nullptr;
  WindowBackend* raw = self.get();
  self->canvas_->SetPresenter([raw] { raw->Present(); });
  self->wakeEvent_ = SDL_RegisterEvents(1);
  SDL_StartTextInput();  // keyboard text and IME composition
  return self;
}

WindowBackend::~WindowBackend() {
  canvas_.reset();
  if (frame_) SDL_DestroyTexture(frame_);
  if (screen_) SDL_DestroyRenderer(screen_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_StopTextInput();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  // Last SDL user gone: let SDL release its D-Bus connection and the rest.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void WindowBackend::Present() {
  SDL_Surface* surface = canvas_->surface();
  SDL_UpdateTexture(frame_, nullptr, surface->pixels, surface->pitch);
  hasFrame_ = true;
  Represent();
}

void WindowBackend::Compose() {
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(screen_, &ow, &oh);
  SDL_Color c{ToByte(options_.letterbox.r), ToByte(options_.letterbox.g),
              ToByte(options_.letterbox.b), 255};
  SDL_SetRenderDrawColor(screen_, c.r, c.g, c.b, 255);
  SDL_RenderClear(screen_);
  if (hasFrame_) {
    Rect r = LetterboxRect(options_.canvas, {float(ow), float(oh)});
    SDL_Rect dst{int(std::lround(r.x)), int(std::lround(r.y)), int(std::lround(r.width)),
                 int(std::lround(r.height))};
    SDL_RenderCopy(screen_, frame_, nullptr, &dst);
  }
}

void WindowBackend::Represent() {
  Compose();
  SDL_RenderPresent(screen_);
}

Image WindowBackend::CaptureWindow() {
  Compose();
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(screen_, &ow, &oh);
  Image image(ow, oh, 3);
  // Read before presenting: the back buffer is undefined afterwards.
  if (ow <= 0 || oh <= 0 ||
      SDL_RenderReadPixels(screen_, nullptr, SDL_PIXELFORMAT_RGB24, image.pixels.data(),
                           image.Stride()) != 0) {
    image = {};
  }
  SDL_RenderPresent(screen_);
  return image;
}

Rect WindowBackend::CanvasInWindowPoints() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return LetterboxRect(options_.canvas, {float(w), float(h)});
}

Vector2 WindowBackend::WindowToCanvas(Vector2 _p) const {
  Rect r = CanvasInWindowPoints();
  if (r.width <= 0 || r.height <= 0) return {};
  return {(_p.x - r.x) * options_.canvas.w / r.width, (_p.y - r.y) * options_.canvas.h / r.height};
}

Vector2 WindowBackend::CanvasToWindow(Vector2 _p) const {
  Rect r = CanvasInWindowPoints();
  return {r.x + _p.x * r.width / options_.canvas.w, r.y + _p.y * r.height / options_.canvas.h};
}

void WindowBackend::WaitEvents(double _timeoutSeconds) {
  {
    std::lock_guard lock(pushedMutex_);
    if (!pushed_.empty()) return;
  }
  if (_timeoutSeconds < 0) {
    SDL_WaitEvent(nullptr);
  } else {
    int ms = int(std::ceil(std::min(_timeoutSeconds, 3600.0) * 1000.0));
    SDL_WaitEventTimeout(nullptr, ms);
  }
}

void WindowBackend::Wake() {
  SDL_Event e{};
  e.type = wakeEvent_;
  SDL_PushEvent(&e);
}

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

void WindowBackend::SetClipboardText(const std::string& _text) {
  SDL_SetClipboardText(_text.c_str());
}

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
          Represent();
          _out.type = T::Resize;
          SDL_GetRendererOutputSize(screen_, &_out.width, &_out.height);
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
      _out.button = (_e.motion.state & SDL_BUTTON_LMASK) ? 1 : 0;
      return true;
    }
    case SDL_MOUSEWHEEL: {
      if (_e.wheel.which == SDL_TOUCH_MOUSEID) return false;
      _out.type = T::Wheel;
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

void WindowBackend::PollEvents(std::vector<PlatformEvent>& _out) {
  {
    std::lock_guard lock(pushedMutex_);
    for (auto& event : pushed_) _out.push_back(std::move(event));
    pushed_.clear();
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == wakeEvent_) continue;
    PlatformEvent event;
    if (Translate(e, event)) _out.push_back(std::move(event));
  }
}

}  // namespace engine::render
