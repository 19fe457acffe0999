#include "platform/render/sdl_canvas.h"

#include "platform/render/mesh_smoothing.h"

#include <SDL.h>

#include <cmath>

namespace engine::render {
namespace {

SDL_Color ToSdl(const Color& c) {
  return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

}  // namespace

std::unique_ptr<SdlCanvas> SdlCanvas::Create(SizeI canvas, std::string* error) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, canvas.w, canvas.h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    if (error) *error = std::string("cannot create the canvas surface: ") + SDL_GetError();
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    if (error) *error = std::string("cannot create the canvas renderer: ") + SDL_GetError();
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return std::unique_ptr<SdlCanvas>(new SdlCanvas(canvas, surface, renderer));
}

SdlCanvas::SdlCanvas(SizeI size, SDL_Surface* surface, SDL_Renderer* renderer)
    : size_(size), surface_(surface), renderer_(renderer), alive_(std::make_shared<int>(0)) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  textures_ = std::make_unique<TextureCache>(*this, std::filesystem::path());
  text_ = std::make_unique<TextService>(*this);
}

SdlCanvas::~SdlCanvas() {
  text_.reset();
  textures_.reset();
  corners_.clear();
  alive_.reset();  // textures still held elsewhere stop touching SDL from here on
  SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(surface_);
}

void SdlCanvas::BeginFrame(Color background) {
  clips_.clear();
  alpha_.clear();
  clipEmpty_ = false;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_Color c = ToSdl(background.WithAlpha(1.0f));
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
  SDL_RenderClear(renderer_);
}

void SdlCanvas::EndFrame() {
  SDL_RenderFlush(renderer_);
  ClearDirty();
  if (presenter_) presenter_();
}

void SdlCanvas::FillRect(const Rect& rect, Color color) {
  color.a *= currentAlpha();
  if (Clipped() || IsEmpty(rect) || color.a <= 0) return;
  SDL_Color c = ToSdl(color);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  // Opaque fills skip blending: the software rasteriser then fills rows at memory speed.
  SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_FRect r{rect.x, rect.y, rect.width, rect.height};
  SDL_RenderFillRectF(renderer_, &r);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

const Texture* SdlCanvas::CornerTexture(int radius, int thickness) {
  auto key = std::make_pair(radius, thickness);
  auto found = corners_.find(key);
  if (found != corners_.end()) return found->second.get();
  int side = 2 * radius + 1;
  Image image(side, side, 4);
  float centre = radius + 0.5f;
  float outer = float(radius);
  float inner = thickness > 0 ? float(radius - thickness) : -1.0f;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // Clamp to the centre row/column so the one-pixel middle slice is an exact straight edge.
      float dx = std::max(0.0f, std::abs(x + 0.5f - centre) - 0.5f);
      float dy = std::max(0.0f, std::abs(y + 0.5f - centre) - 0.5f);
      float d = std::sqrt(dx * dx + dy * dy);
      float coverage = std::clamp(outer - d + 0.5f, 0.0f, 1.0f);
      if (inner >= 0) coverage *= std::clamp(d - inner + 0.5f, 0.0f, 1.0f);
      std::uint8_t* px = image.Row(y) + x * 4;
      px[0] = px[1] = px[2] = 255;
      px[3] = ToByte(coverage);
    }
  }
  TexturePtr texture = CreateTexture(image, "corner");
  const Texture* raw = texture.get();
  corners_[key] = std::move(texture);
  return raw;
}

void SdlCanvas::DrawCorners(const Texture& corner, const Rect& rect, int r, Color color) {
  // Only the four corners need the antialiased picture; copied unscaled, they stay cheap.
  DrawTextureOptions options;
  options.tint = color;
  options.linear = false;
  const float rf = float(r);
  const int far = r + 1;  // the corner picture is 2r+1 wide: its middle pixel is the straight edge
  options.source = RectI{0, 0, r, r};
  DrawTexture(corner, {rect.x, rect.y, rf, rf}, options);
  options.source = RectI{far, 0, r, r};
  DrawTexture(corner, {rect.xMax() - rf, rect.y, rf, rf}, options);
  options.source = RectI{0, far, r, r};
  DrawTexture(corner, {rect.x, rect.yMax() - rf, rf, rf}, options);
  options.source = RectI{far, far, r, r};
  DrawTexture(corner, {rect.xMax() - rf, rect.yMax() - rf, rf, rf}, options);
}

void SdlCanvas::FillRoundedRect(const Rect& rect, float radius, Color color) {
  int r = int(std::lround(std::min({radius, rect.width / 2, rect.height / 2})));
  if (r <= 0) return FillRect(rect, color);
  const Texture* corner = CornerTexture(r, 0);
  if (!corner) return FillRect(rect, color);
  const float rf = float(r);
  // The straight parts are solid: plain rectangles, which the rasteriser fills fastest.
  FillRect({rect.x + rf, rect.y, rect.width - 2 * rf, rect.height}, color);
  FillRect({rect.x, rect.y + rf, rf, rect.height - 2 * rf}, color);
  FillRect({rect.xMax() - rf, rect.y + rf, rf, rect.height - 2 * rf}, color);
  DrawCorners(*corner, rect, r, color);
}

void SdlCanvas::StrokeRoundedRect(const Rect& rect, float radius, float thickness, Color color) {
  int t = std::max(1, int(std::lround(thickness)));
  int r = int(std::lround(std::min({radius, rect.width / 2, rect.height / 2})));
  const float th = float(t);
  if (r < t) {
    // Square (or nearly) corners: four bars.
    FillRect({rect.x, rect.y, rect.width, th}, color);
    FillRect({rect.x, rect.yMax() - th, rect.width, th}, color);
    FillRect({rect.x, rect.y + th, th, rect.height - 2 * th}, color);
    FillRect({rect.xMax() - th, rect.y + th, th, rect.height - 2 * th}, color);
    return;
  }
  const Texture* ring = CornerTexture(r, t);
  if (!ring) return;
  const float rf = float(r);
  FillRect({rect.x + rf, rect.y, rect.width - 2 * rf, th}, color);
  FillRect({rect.x + rf, rect.yMax() - th, rect.width - 2 * rf, th}, color);
  FillRect({rect.x, rect.y + rf, th, rect.height - 2 * rf}, color);
  FillRect({rect.xMax() - th, rect.y + rf, th, rect.height - 2 * rf}, color);
  DrawCorners(*ring, rect, r, color);
}

void SdlCanvas::DrawNineSlice(const Texture& texture, const RectI& src, const Rect& dst,
                              Border border, float scale) {
  SDL_Texture* native = texture.native();
  // Destination border widths, shrunk together when the rectangle is smaller than the borders.
  float l = border.left * scale, r = border.right * scale;
  float t = border.top * scale, b = border.bottom * scale;
  if (l + r > dst.width && l + r > 0) {
    float k = dst.width / (l + r);
    l *= k;
    r *= k;
  }
  if (t + b > dst.height && t + b > 0) {
    float k = dst.height / (t + b);
    t *= k;
    b *= k;
  }
  int sx[4] = {src.x, src.x + border.left, src.x + src.w - border.right, src.x + src.w};
  int sy[4] = {src.y, src.y + border.top, src.y + src.h - border.bottom, src.y + src.h};
  float dx[4] = {dst.x, dst.x + l, dst.xMax() - r, dst.xMax()};
  float dy[4] = {dst.y, dst.y + t, dst.yMax() - b, dst.yMax()};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      SDL_Rect s{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
      SDL_FRect d{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
      if (s.w <= 0 || s.h <= 0 || d.w <= 0 || d.h <= 0) continue;
      SDL_RenderCopyF(renderer_, native, &s, &d);
    }
  }
}

void SdlCanvas::DrawTexture(const Texture& texture, const Rect& dst,
                            const DrawTextureOptions& options) {
  SDL_Texture* native = texture.native();
  Color tint = options.tint;
  tint.a *= currentAlpha();
  if (!native || Clipped() || IsEmpty(dst) || tint.a <= 0) return;
  SDL_Color c = ToSdl(tint);
  SDL_SetTextureColorMod(native, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(native, c.a);
  SDL_SetTextureBlendMode(native, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(native, options.linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  RectI src = options.source.value_or(RectI{0, 0, texture.width(), texture.height()});
  if (src.Empty()) return;
  if (!options.slices.IsZero()) {
    DrawNineSlice(texture, src, dst, options.slices, options.sliceScale);
    return;
  }
  SDL_Rect s{src.x, src.y, src.w, src.h};
  SDL_FRect d{dst.x, dst.y, dst.width, dst.height};
  SDL_RenderCopyF(renderer_, native, &s, &d);
}

void SdlCanvas::DrawGeometry(std::span<const Vertex> vertices, std::span<const int> indices,
                             const Texture* texture) {
  if (Clipped() || vertices.empty()) return;
  SDL_Texture* native = texture ? texture->native() : nullptr;
  if (texture && !native) return;
  float alpha = currentAlpha();
  std::vector<SDL_Vertex> converted(vertices.size());
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const Vertex& v = vertices[i];
    converted[i].position = {v.position.x, v.position.y};
    converted[i].color = ToSdl(v.color.WithAlpha(v.color.a * alpha));
    converted[i].tex_coord = {v.uv.x, v.uv.y};
  }
  if (native) {
    SDL_SetTextureColorMod(native, 255, 255, 255);
    SDL_SetTextureAlphaMod(native, 255);
    SDL_SetTextureBlendMode(native, SDL_BLENDMODE_BLEND);
  }
  if (indices.empty()) {
    int count = int(converted.size() / 3 * 3);
    if (count == 0) return;
    SDL_RenderGeometry(renderer_, native, converted.data(), count, nullptr, 0);
    return;
  }
  // Drop triangles that point outside the vertex list rather than reading past it.
  std::vector<int> safe;
  safe.reserve(indices.size());
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    bool valid = true;
    for (int k = 0; k < 3; ++k) {
      int index = indices[i + k];
      if (index < 0 || std::size_t(index) >= converted.size()) valid = false;
    }
    if (valid) safe.insert(safe.end(), indices.begin() + i, indices.begin() + i + 3);
  }
  if (safe.empty()) return;
  SDL_RenderGeometry(renderer_, native, converted.data(), int(converted.size()), safe.data(),
                     int(safe.size()));
}

void SdlCanvas::ApplyClip() {
  if (clips_.empty()) {
    clipEmpty_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const Rect& c = clips_.back();
  int x0 = int(std::floor(c.x)), y0 = int(std::floor(c.y));
  int x1 = int(std::ceil(c.xMax())), y1 = int(std::ceil(c.yMax()));
  // SDL treats an empty clip rectangle as "no clipping", so an empty clip is tracked here.
  clipEmpty_ = x1 <= x0 || y1 <= y0;
  if (clipEmpty_) return;
  SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
  SDL_RenderSetClipRect(renderer_, &r);
}

void SdlCanvas::PushClip(const Rect& rect) {
  Rect next = clips_.empty() ? Intersect(rect, Rect{0, 0, float(size_.w), float(size_.h)})
                             : Intersect(rect, clips_.back());
  clips_.push_back(next);
  ApplyClip();
}

void SdlCanvas::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
  ApplyClip();
}

void SdlCanvas::PushAlpha(float alpha) {
  alpha_.push_back(currentAlpha() * std::clamp(alpha, 0.0f, 1.0f));
}

void SdlCanvas::PopAlpha() {
  if (!alpha_.empty()) alpha_.pop_back();
}

Image SdlCanvas::ReadPixels(const RectI& area) {
  int x0 = std::clamp(area.x, 0, size_.w), y0 = std::clamp(area.y, 0, size_.h);
  int x1 = std::clamp(area.x + area.w, 0, size_.w), y1 = std::clamp(area.y + area.h, 0, size_.h);
  if (x1 <= x0 || y1 <= y0) return {};
  Image image(x1 - x0, y1 - y0, 3);
  SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
  // Reading also flushes the queued draws, so it sees everything drawn so far.
  if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGB24, image.pixels.data(),
                           image.Stride()) != 0) {
    return {};
  }
  return image;
}

TexturePtr SdlCanvas::CreateTexture(const Image& image, std::string name) {
  if (image.Empty() || (image.channels != 3 && image.channels != 4)) return nullptr;
  Uint32 format = image.channels == 4 ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_RGB24;
  SDL_Texture* texture =
      SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
  if (!texture) return nullptr;
  SDL_UpdateTexture(texture, nullptr, image.pixels.data(), image.Stride());
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return std::make_shared<Texture>(texture, image.width, image.height, alive_, std::move(name));
}

TexturePtr SdlCanvas::CreateTextureFromSurface(SDL_Surface* surface, std::string name) {
  if (!surface) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return std::make_shared<Texture>(texture, surface->w, surface->h, alive_, std::move(name));
}

void Renderer::DrawSmoothGeometry(std::span<const Vertex> vertices, std::span<const int> indices) {
  std::vector<Vertex> smooth = AddEdgeFringes(vertices, indices);
  DrawGeometry(smooth);
}

void Renderer::DrawSprite(const Sprite& sprite, const Rect& dst, Color tint, float sliceScale) {
  if (!sprite.texture) return;
  DrawTextureOptions options;
  options.source = sprite.SourceRect();
  options.tint = tint;
  options.slices = sprite.border;
  options.sliceScale = sliceScale;
  DrawTexture(*sprite.texture, dst, options);
}

}  // namespace engine::render
