#include "platform/render/window_backend.h"

#include <algorithm>
#include <cmath>

#include "platform/core/application.h"
#include "platform/render/headless_backend.h"

namespace engine::render {
namespace {

Key ToKey(SDL_Keycode key) {
  switch (key) {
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

std::uint16_t ToMods(Uint16 mod) {
  std::uint16_t out = ModNone;
  if (mod & KMOD_SHIFT) out |= ModShift;
  if (mod & KMOD_CTRL) out |= ModCtrl;
  if (mod & KMOD_ALT) out |= ModAlt;
  if (mod & KMOD_GUI) out |= ModGui;
  return out;
}

}  // namespace

Rect LetterboxRect(SizeI canvas, SizeF outer) {
  if (canvas.w <= 0 || canvas.h <= 0 || outer.w <= 0 || outer.h <= 0) return {};
  float scale = std::min(outer.w / float(canvas.w), outer.h / float(canvas.h));
  float w = canvas.w * scale, h = canvas.h * scale;
  return {(outer.w - w) / 2, (outer.h - h) / 2, w, h};
}

SizeI FitWindowSize(SizeI wanted, SizeI usable, float dpiScale) {
  if (wanted.w <= 0 || wanted.h <= 0) return wanted;
  // Screens near 96 dpi (most desktops report 96-110) keep the asked size.
  double scale = dpiScale >= 1.25f ? double(dpiScale) : 1.0;
  if (usable.w > 0 && usable.h > 0) {
    scale = std::min({scale, 0.95 * usable.w / wanted.w, 0.95 * usable.h / wanted.h});
  }
  return {std::max(1, int(std::lround(wanted.w * scale))),
          std::max(1, int(std::lround(wanted.h * scale)))};
}

std::unique_ptr<RenderBackend> RenderBackend::Create(const RenderBackendOptions& options,
                                                     std::string* error) {
  if (options.headless) {
    auto canvas = SdlCanvas::Create(options.canvas, error);
    if (!canvas) return nullptr;
    return std::make_unique<HeadlessBackend>(std::move(canvas));
  }
  return WindowBackend::Create(options, error);
}

std::unique_ptr<WindowBackend> WindowBackend::Create(const RenderBackendOptions& options,
                                                     std::string* error) {
  auto fail = [&](const char* what) -> std::unique_ptr<WindowBackend> {
    if (error) *error = std::string(what) + ": " + SDL_GetError();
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
  self->options_ = options;
  std::string title = options.title.empty() ? Application::productName() : options.title;
  // A dense screen gets a bigger window, a small one a window that fits on it.
  SDL_Rect usable{0, 0, 0, 0};
  SDL_GetDisplayUsableBounds(0, &usable);
  float dpi = 0;
  float dpiScale = SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) == 0 && dpi > 0 ? dpi / 96.0f : 1;
  SizeI size = FitWindowSize(options.window, {usable.w, usable.h}, dpiScale);
  self->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   size.w, size.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!self->window_) return fail("cannot open a window");
  SDL_SetWindowMinimumSize(self->window_, 270, 480);
  self->screen_ = SDL_CreateRenderer(self->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!self->screen_) return fail("cannot draw into the window");
  self->frame_ = SDL_CreateTexture(self->screen_, SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_STREAMING, options.canvas.w, options.canvas.h);
  if (!self->frame_) return fail("cannot create the frame texture");
  SDL_SetTextureScaleMode(self->frame_, SDL_ScaleModeLinear);
  self->canvas_ = SdlCanvas::Create(options.canvas, error);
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

Vector2 WindowBackend::WindowToCanvas(Vector2 p) const {
  Rect r = CanvasInWindowPoints();
  if (r.width <= 0 || r.height <= 0) return {};
  return {(p.x - r.x) * options_.canvas.w / r.width, (p.y - r.y) * options_.canvas.h / r.height};
}

Vector2 WindowBackend::CanvasToWindow(Vector2 p) const {
  Rect r = CanvasInWindowPoints();
  return {r.x + p.x * r.width / options_.canvas.w, r.y + p.y * r.height / options_.canvas.h};
}

void WindowBackend::WaitEvents(double timeoutSeconds) {
  {
    std::lock_guard lock(pushedMutex_);
    if (!pushed_.empty()) return;
  }
  if (timeoutSeconds < 0) {
    SDL_WaitEvent(nullptr);
  } else {
    int ms = int(std::ceil(std::min(timeoutSeconds, 3600.0) * 1000.0));
    SDL_WaitEventTimeout(nullptr, ms);
  }
}

void WindowBackend::Wake() {
  SDL_Event e{};
  e.type = wakeEvent_;
  SDL_PushEvent(&e);
}

void WindowBackend::Push(PlatformEvent event) {
  {
    std::lock_guard lock(pushedMutex_);
    pushed_.push_back(std::move(event));
  }
  Wake();
}

std::string WindowBackend::GetClipboardText() {
  char* text = SDL_GetClipboardText();  // "" (never null) when empty or on failure
  std::string out = text ? text : "";
  SDL_free(text);
  return out;
}

void WindowBackend::SetClipboardText(const std::string& text) {
  SDL_SetClipboardText(text.c_str());
}

void WindowBackend::SetTextInputArea(const Rect& canvasRect) {
  Vector2 a = CanvasToWindow({canvasRect.x, canvasRect.y});
  Vector2 b = CanvasToWindow({canvasRect.xMax(), canvasRect.yMax()});
  SDL_Rect r{int(std::floor(a.x)), int(std::floor(a.y)), int(std::ceil(b.x - a.x)),
             int(std::ceil(b.y - a.y))};
  SDL_SetTextInputRect(&r);
}

void WindowBackend::SetTextInputActive(bool active) {
  if (active) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

int WindowBackend::FingerId(SDL_FingerID finger, bool release) {
  auto it = fingers_.find(finger);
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
    fingers_[finger] = id;
  }
  if (release) fingers_.erase(finger);
  return id;
}

bool WindowBackend::Translate(const SDL_Event& e, PlatformEvent& out) {
  using T = PlatformEvent::Type;
  switch (e.type) {
    case SDL_QUIT:
      out.type = T::Quit;
      return true;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      out.type = T::Pause;
      out.flag = e.type == SDL_APP_WILLENTERBACKGROUND;
      return true;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_RESTORED: {
          // "Restored" also follows an un-maximise; only coming back from a minimise resumes.
          bool minimise = e.window.event == SDL_WINDOWEVENT_MINIMIZED;
          if (minimise == minimized_) return false;
          minimized_ = minimise;
          out.type = T::Pause;
          out.flag = minimise;
          return true;
        }
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
          out.type = T::Focus;
          out.flag = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
          return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          Represent();
          out.type = T::Resize;
          SDL_GetRendererOutputSize(screen_, &out.width, &out.height);
          return true;
        }
        case SDL_WINDOWEVENT_EXPOSED:
          Represent();
          out.type = T::Expose;
          return true;
        default:
          return false;
      }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return false;
      out.type = e.type == SDL_MOUSEBUTTONDOWN ? T::PointerDown : T::PointerUp;
      Vector2 p = WindowToCanvas({float(e.button.x), float(e.button.y)});
      out.x = p.x;
      out.y = p.y;
      out.button = e.button.button == SDL_BUTTON_LEFT     ? 1
                   : e.button.button == SDL_BUTTON_MIDDLE ? 2
                   : e.button.button == SDL_BUTTON_RIGHT  ? 3
                                                          : int(e.button.button);
      out.pointerId = 0;
      return true;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      out.type = T::PointerMove;
      Vector2 p = WindowToCanvas({float(e.motion.x), float(e.motion.y)});
      out.x = p.x;
      out.y = p.y;
      out.button = (e.motion.state & SDL_BUTTON_LMASK) ? 1 : 0;
      return true;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
      out.type = T::Wheel;
      float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      out.dx = e.wheel.preciseX * flip;
      out.dy = e.wheel.preciseY * flip;
      Vector2 p = WindowToCanvas({float(e.wheel.mouseX), float(e.wheel.mouseY)});
      out.x = p.x;
      out.y = p.y;
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      out.type = e.type == SDL_FINGERDOWN ? T::PointerDown
                 : e.type == SDL_FINGERUP ? T::PointerUp
                                          : T::PointerMove;
      int w = 0, h = 0;
      SDL_GetWindowSize(window_, &w, &h);
      Vector2 p = WindowToCanvas({e.tfinger.x * w, e.tfinger.y * h});
      out.x = p.x;
      out.y = p.y;
      out.button = 1;
      out.pointerId = FingerId(e.tfinger.fingerId, e.type == SDL_FINGERUP);
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      out.type = e.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp;
      out.key = ToKey(e.key.keysym.sym);
      out.mods = ToMods(e.key.keysym.mod);
      out.repeat = e.key.repeat != 0;
      return true;
    case SDL_TEXTINPUT:
      out.type = T::TextInput;
      out.text = e.text.text;
      return true;
    case SDL_TEXTEDITING:
      out.type = T::TextEditing;
      out.text = e.edit.text;
      out.editStart = e.edit.start;
      out.editLength = e.edit.length;
      return true;
    default:
      return false;
  }
}

void WindowBackend::PollEvents(std::vector<PlatformEvent>& out) {
  {
    std::lock_guard lock(pushedMutex_);
    for (auto& event : pushed_) out.push_back(std::move(event));
    pushed_.clear();
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == wakeEvent_) continue;
    PlatformEvent event;
    if (Translate(e, event)) out.push_back(std::move(event));
  }
}

}  // namespace engine::render
