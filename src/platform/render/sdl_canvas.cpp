/*
 * Turns drawing requests into DrawCall records and plays them through SDL's software renderer onto
 * an in-memory surface. Rounded shapes, nine-slices and sprites are broken down into fills and
 * texture copies; these and triangle lists go through Emit, and Run hands them to SDL. Alpha and
 * clip are written into a call when it is made, so a kept call replays the same after the stacks
 * have changed. In a retained frame calls gather in kept_, DrawChanges compares them with last_ to
 * find what to repaint, and EndFrame passes kept_ on to last_. The renderer's clip is mirrored in
 * sdlClip_, so clip changes must go through SetSdlClip or keep that copy in step.
 */
#include "platform/render/sdl_canvas.h"

#include "platform/render/mesh_smoothing.h"

#include <SDL.h>

#include <cmath>
#include <utility>

namespace engine::render {
namespace {

SDL_Color ToSdl(const Color& _c) {
  return {ToByte(_c.r), ToByte(_c.g), ToByte(_c.b), ToByte(_c.a)};
}

}  // namespace

// The canvas takes over the surface and the renderer only once both exist. A software renderer
// does not own the surface it draws on, so the surface has to be freed here when the second step
// fails.
std::unique_ptr<SdlCanvas> SdlCanvas::Create(SizeI _canvas, std::string* _error) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, _canvas.w, _canvas.h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    if (_error) *_error = std::string("cannot create the canvas surface: ") + SDL_GetError();
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    if (_error) *_error = std::string("cannot create the canvas renderer: ") + SDL_GetError();
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return std::unique_ptr<SdlCanvas>(new SdlCanvas(_canvas, surface, renderer));
}

// Blending is the resting state of the renderer: Run may switch it off for one fill but puts it
// back. alive_ is a token handed to each texture made here, and its only owning reference is this
// one, so resetting it tells them the renderer is gone.
SdlCanvas::SdlCanvas(SizeI _size, SDL_Surface* _surface, SDL_Renderer* _renderer)
    : size_(_size), surface_(_surface), renderer_(_renderer), alive_(std::make_shared<int>(0)) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  textures_ = std::make_unique<TextureCache>(*this, std::filesystem::path());
  text_ = std::make_unique<TextService>(*this);
}

// The order matters. Kept calls, text, cached textures and corner pictures can hold SDL textures,
// so they are let go while the renderer still exists. The surface goes last because the renderer
// draws on it.
SdlCanvas::~SdlCanvas() {
  kept_.clear();
  last_.clear();
  text_.reset();
  textures_.reset();
  corners_.clear();
  alive_.reset();  // textures still held elsewhere stop touching SDL from here on
  SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(surface_);
}

// Drops both call lists and marks the whole canvas as changed, so EndFrame presents all of it.
void SdlCanvas::BeginFrame(Color _background) {
  clips_.clear();
  alpha_.clear();
  ApplyClip();
  mode_ = Mode::Immediate;
  kept_.clear();
  last_.clear();
  lastValid_ = false;  // drawn straight: the next retained frame has nothing to compare with
  changed_.assign(1, RectI{0, 0, size_.w, size_.h});
  SetSdlClip(nullptr);
  SDL_Color c = ToSdl(_background.WithAlpha(1.0f));
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
  SDL_RenderClear(renderer_);
}

// Paints no background yet: the canvas must still show the last frame when DrawChanges compares
// the two. Clearing is left to DrawChanges, which knows the areas.
void SdlCanvas::BeginRetainedFrame(Color _background) {
  if (mode_ != Mode::Immediate) {
    // A retained frame that was never ended still stands as drawn.
    if (mode_ == Mode::Keeping) DrawChanges();
    // The canvas shows these calls now, so they become the frame to compare with, just as EndFrame
    // would have done.
    last_ = std::move(kept_);
  }
  clips_.clear();
  alpha_.clear();
  ApplyClip();
  kept_.clear();
  changed_.clear();
  background_ = _background.WithAlpha(1.0f);
  mode_ = Mode::Keeping;
}

namespace {

// Whether `call` writes every pixel of `area` whatever was there: an opaque fill of whole pixels
// (such as a window's background) over all of it. Clearing under it first changes nothing.
bool Hides(const DrawCall& _call, const RectI& _area) {
  if (_call.kind != DrawCall::Kind::Fill || _call.blend) return false;
  const SDL_FRect& t = _call.target;
  if (t.x != std::floor(t.x) || t.y != std::floor(t.y) || t.w != std::floor(t.w) ||
      t.h != std::floor(t.h))
    return false;
  RectI covered{int(t.x), int(t.y), int(t.w), int(t.h)};
  // A clip shrinks what the fill covers: a fill of the whole canvas clipped to {0, 0, 100, 100}
  // hides only areas inside those 100 by 100 pixels.
  if (_call.hasClip)
    covered = IntersectI(covered, {_call.clip.x, _call.clip.y, _call.clip.w, _call.clip.h});
  return ContainsI(covered, _area);
}

}  // namespace

// The full redraw, used when there is nothing to compare with, when everything changed, or when
// ReadPixels needs the pixels early.
void SdlCanvas::DrawAllKept() {
  const RectI whole{0, 0, size_.w, size_.h};
  // A first call that overwrites the whole canvas makes the clear wasted work, so it is skipped.
  if (kept_.empty() || !Hides(kept_.front(), whole)) {
    SetSdlClip(nullptr);
    SDL_Color c = ToSdl(background_);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_RenderClear(renderer_);
  }
  for (const DrawCall& call : kept_) Run(call, nullptr);
  changed_.assign(1, RectI{0, 0, size_.w, size_.h});
}

// Does nothing outside the Keeping mode, so a second call in the same frame, or the one EndFrame
// would make, does not draw twice.
void SdlCanvas::DrawChanges() {
  if (mode_ != Mode::Keeping) return;
  // From here on Emit runs new draws at once and also adds them to kept_, so the next frame is
  // compared with the complete list.
  mode_ = Mode::KeepingDrawn;
  // Must be worked out before the two assignments below, which already describe this frame as the
  // one on the canvas.
  const bool comparable = lastValid_ && lastBackground_ == background_;
  lastBackground_ = background_;
  lastValid_ = true;
  if (!comparable) {
    DrawAllKept();
    return;
  }
  changed_ = ChangedAreas(last_, kept_, size_);
  // With the whole canvas changed, clipping each call to an area gains nothing, so the plain
  // redraw is used.
  if (changed_.size() == 1 && changed_.front() == RectI{0, 0, size_.w, size_.h}) {
    DrawAllKept();
    return;
  }
  // Blending is off so that the background replaces the old pixels instead of mixing with them.
  DrawCall clear;
  clear.blend = false;
  clear.color = ToSdl(background_);
  for (const RectI& area : changed_) {
    bool cleared = false;
    // Replays, in their original order, the calls that reach this area. The background is painted
    // just before the first of them, unless that call hides the area by itself.
    for (const DrawCall& call : kept_) {
      if (IntersectI(call.bounds, area).Empty()) continue;
      if (!cleared && !Hides(call, area)) {
        clear.target = {float(area.x), float(area.y), float(area.w), float(area.h)};
        Run(clear, &area);
      }
      // Set even when the clear was skipped: it means the background has been dealt with, and
      // clearing later would wipe out calls already drawn.
      cleared = true;
      Run(call, &area);
    }
    // No call reaches this area any more, for instance because something drawn last frame is gone,
    // so only the background is left to paint.
    if (!cleared) {
      clear.target = {float(area.x), float(area.y), float(area.w), float(area.h)};
      Run(clear, &area);
    }
  }
}

// Draws what is still pending, then makes this frame's calls the ones to compare the next retained
// frame with. After an immediate frame there is nothing to hand over.
void SdlCanvas::EndFrame() {
  if (mode_ == Mode::Keeping) DrawChanges();
  if (mode_ == Mode::KeepingDrawn) {
    last_ = std::move(kept_);
    kept_.clear();
    mode_ = Mode::Immediate;
  }
  // SDL queues draws, so they are flushed to the surface before the presenter reads it.
  SDL_RenderFlush(renderer_);
  ClearDirty();
  if (presenter_) presenter_(changed_);
}

// Skips the SDL call when the clip is already set, which is common as neighbouring draws often
// share one. Null means no clip.
void SdlCanvas::SetSdlClip(const SDL_Rect* _clip) {
  if (!_clip) {
    if (!sdlHasClip_) return;
    sdlHasClip_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  if (sdlHasClip_ && sdlClip_.x == _clip->x && sdlClip_.y == _clip->y && sdlClip_.w == _clip->w &&
      sdlClip_.h == _clip->h)
    return;
  sdlHasClip_ = true;
  sdlClip_ = *_clip;
  SDL_RenderSetClipRect(renderer_, _clip);
}

void SdlCanvas::Emit(DrawCall&& _call) {
  _call.hasClip = hasClip_;
  _call.clip = clip_;
  // Bounds are trimmed to the canvas and the clip, so the areas built from them hold only pixels
  // the call can touch.
  RectI reach = IntersectI(_call.bounds, RectI{0, 0, size_.w, size_.h});
  if (hasClip_) reach = IntersectI(reach, RectI{clip_.x, clip_.y, clip_.w, clip_.h});
  if (reach.Empty()) return;  // nothing it could paint is on the canvas
  _call.bounds = reach;
  switch (mode_) {
    case Mode::Immediate:
      lastValid_ = false;  // the canvas no longer shows a kept frame
      Run(_call, nullptr);
      return;
    case Mode::Keeping:
      kept_.push_back(std::move(_call));
      return;
    // The changes were already worked out, so a late draw adds its own area to changed_ for the
    // presenter. The call is moved into kept_ last, after Run and the bounds have been used.
    case Mode::KeepingDrawn:
      Run(_call, nullptr);
      changed_.push_back(_call.bounds);
      kept_.push_back(std::move(_call));
      return;
  }
}

// With an area, the call is limited to where its own clip and the area meet: clip {120, 0, 200,
// 200} and area {100, 100, 50, 50} leave {120, 100, 30, 50}. Without one, only the call's own clip
// counts.
void SdlCanvas::Run(const DrawCall& _call, const RectI* _area) {
  SDL_Rect clip = _call.clip;
  if (_area) {
    const RectI own = _call.hasClip ? RectI{clip.x, clip.y, clip.w, clip.h} : *_area;
    const RectI r = IntersectI(own, *_area);
    if (r.Empty()) return;
    clip = {r.x, r.y, r.w, r.h};
  }
  SetSdlClip(_area || _call.hasClip ? &clip : nullptr);
  const SDL_Color& c = _call.color;
  switch (_call.kind) {
    case DrawCall::Kind::Fill:
      SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
      // Opaque fills skip blending: the software rasteriser then fills rows at memory speed.
      SDL_SetRenderDrawBlendMode(renderer_, _call.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
      SDL_RenderFillRectF(renderer_, &_call.target);
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
      return;
    case DrawCall::Kind::Copy: {
      SDL_Texture* native = _call.texture ? _call.texture->native() : nullptr;
      if (!native) return;
      // Tint, alpha, blending and scaling are stored on the SDL texture, not passed with the copy,
      // so each copy sets them all again in case another call left different values.
      SDL_SetTextureColorMod(native, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(native, c.a);
      SDL_SetTextureBlendMode(native, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(native, _call.linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
      SDL_RenderCopyF(renderer_, native, &_call.source, &_call.target);
      return;
    }
    case DrawCall::Kind::Geometry: {
      SDL_Texture* native = _call.texture ? _call.texture->native() : nullptr;
      if (_call.texture && !native) return;
      if (native) {
        // Undoes the tint an earlier copy may have left on the texture; here the colour and alpha
        // come from the vertices.
        SDL_SetTextureColorMod(native, 255, 255, 255);
        SDL_SetTextureAlphaMod(native, 255);
        SDL_SetTextureBlendMode(native, SDL_BLENDMODE_BLEND);
      }
      SDL_RenderGeometry(renderer_, native, _call.vertices.data(), int(_call.vertices.size()),
                         _call.indices.empty() ? nullptr : _call.indices.data(),
                         int(_call.indices.size()));
      return;
    }
  }
}

void SdlCanvas::FillRect(const Rect& _rect, Color _color) {
  _color.a *= currentAlpha();
  if (Clipped() || IsEmpty(_rect) || _color.a <= 0) return;
  DrawCall call;
  call.kind = DrawCall::Kind::Fill;
  call.color = ToSdl(_color);
  // Decided on the converted byte, so blending is skipped exactly when SDL would be given full
  // alpha.
  call.blend = call.color.a != 255;
  call.target = {_rect.x, _rect.y, _rect.width, _rect.height};
  call.bounds = CoverI(_rect);
  Emit(std::move(call));
}

// Pictures are made once for each radius and thickness and owned by corners_, so the returned
// pointer stays good until the canvas is destroyed. It is null when the texture could not be made.
const Texture* SdlCanvas::CornerTexture(int _radius, int _thickness) {
  auto key = std::make_pair(_radius, _thickness);
  auto found = corners_.find(key);
  if (found != corners_.end()) return found->second.get();
  // The odd width leaves one middle pixel: radius 8 gives 17 pixels, with pixel 8 in the centre.
  // In that row the outermost pixel has d = 7.5 and coverage 8 - 7.5 + 0.5 = 1, so the straight
  // edge is fully solid.
  int side = 2 * _radius + 1;
  Image image(side, side, 4);
  float centre = _radius + 0.5f;
  float outer = float(_radius);
  // -1 marks a filled disc, which has no inner edge. For radius 8 and thickness 2 it is 6: in the
  // middle row pixels 0 and 1 (d = 7.5 and 6.5) are solid and pixel 2 (d = 5.5) is empty, giving
  // exactly two pixels.
  float inner = _thickness > 0 ? float(_radius - _thickness) : -1.0f;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // Clamp to the centre row/column so the one-pixel middle slice is an exact straight edge.
      float dx = std::max(0.0f, std::abs(x + 0.5f - centre) - 0.5f);
      float dy = std::max(0.0f, std::abs(y + 0.5f - centre) - 0.5f);
      float d = std::sqrt(dx * dx + dy * dy);
      float coverage = std::clamp(outer - d + 0.5f, 0.0f, 1.0f);
      if (inner >= 0) coverage *= std::clamp(d - inner + 0.5f, 0.0f, 1.0f);
      std::uint8_t* px = image.Row(y) + x * 4;
      // White, with the shape held in alpha, so the tint at draw time gives the colour and one
      // picture serves all colours.
      px[0] = px[1] = px[2] = 255;
      px[3] = ToByte(coverage);
    }
  }
  TexturePtr texture = CreateTexture(image, "corner");
  const Texture* raw = texture.get();
  corners_[key] = std::move(texture);
  return raw;
}

// The rectangle must already be on whole pixels. The colour is passed without the current alpha,
// since DrawTexture multiplies that in.
void SdlCanvas::DrawCorners(const Texture& _corner, const Rect& _rect, int _r, Color _color) {
  // Only the four corners need the antialiased picture; copied unscaled, they stay cheap.
  DrawTextureOptions options;
  options.tint = _color;
  options.linear = false;
  const float rf = float(_r);
  // For r = 8 the picture is 17 wide: the left corner uses pixels 0 to 7, and the right one starts
  // at 9, past the middle pixel 8.
  const int far = _r + 1;  // the corner picture is 2r+1 wide: its middle pixel is the straight edge
  options.source = RectI{0, 0, _r, _r};
  DrawTexture(_corner, {_rect.x, _rect.y, rf, rf}, options);
  options.source = RectI{far, 0, _r, _r};
  DrawTexture(_corner, {_rect.xMax() - rf, _rect.y, rf, rf}, options);
  options.source = RectI{0, far, _r, _r};
  DrawTexture(_corner, {_rect.x, _rect.yMax() - rf, rf, rf}, options);
  options.source = RectI{far, far, _r, _r};
  DrawTexture(_corner, {_rect.xMax() - rf, _rect.yMax() - rf, rf, rf}, options);
}

namespace {
// On whole pixels, so the straight parts and the corner pictures meet without a seam.
Rect Snapped(const Rect& _r) {
  // Rounds the edges, not the size, so rectangles that share an edge still share it afterwards.
  // From x = 10.4 with width 20.4 the edges become 10 and 31, so the width is 21, not 20.
  const float x0 = std::round(_r.x), y0 = std::round(_r.y);
  return {x0, y0, std::round(_r.xMax()) - x0, std::round(_r.yMax()) - y0};
}
}  // namespace

void SdlCanvas::FillRoundedRect(const Rect& _area, float _radius, Color _color) {
  const Rect rect = Snapped(_area);
  // A 40 by 20 rectangle with radius 50 gets r = 10, so the corners just meet along the short
  // sides.
  int r = int(std::lround(std::min({_radius, rect.width / 2, rect.height / 2})));
  if (r <= 0) return FillRect(rect, _color);
  const Texture* corner = CornerTexture(r, 0);
  if (!corner) return FillRect(rect, _color);
  const float rf = float(r);
  // The straight parts are solid: plain rectangles, which the rasteriser fills fastest.
  FillRect({rect.x + rf, rect.y, rect.width - 2 * rf, rect.height}, _color);
  // The side bands run only between the corners. When 2r fits in both sides no two pieces overlap,
  // which matters for translucent colours: they would look darker where blended twice.
  FillRect({rect.x, rect.y + rf, rf, rect.height - 2 * rf}, _color);
  FillRect({rect.xMax() - rf, rect.y + rf, rf, rect.height - 2 * rf}, _color);
  DrawCorners(*corner, rect, r, _color);
}

void SdlCanvas::StrokeRoundedRect(const Rect& _area, float _radius, float _thickness,
                                  Color _color) {
  const Rect rect = Snapped(_area);
  // At least one pixel, so a thin outline does not round away to nothing.
  int t = std::max(1, int(std::lround(_thickness)));
  int r = int(std::lround(std::min({_radius, rect.width / 2, rect.height / 2})));
  const float th = float(t);
  // A ring needs an inner radius of zero or more, so r must be at least t. Radius 0 also lands
  // here, because t is at least 1.
  if (r < t) {
    // Square (or nearly) corners: four bars.
    FillRect({rect.x, rect.y, rect.width, th}, _color);
    FillRect({rect.x, rect.yMax() - th, rect.width, th}, _color);
    // The side bars leave out the height of the top and bottom bars, so the corners are not
    // painted twice.
    FillRect({rect.x, rect.y + th, th, rect.height - 2 * th}, _color);
    FillRect({rect.xMax() - th, rect.y + th, th, rect.height - 2 * th}, _color);
    return;
  }
  const Texture* ring = CornerTexture(r, t);
  if (!ring) return;
  const float rf = float(r);
  FillRect({rect.x + rf, rect.y, rect.width - 2 * rf, th}, _color);
  FillRect({rect.x + rf, rect.yMax() - th, rect.width - 2 * rf, th}, _color);
  FillRect({rect.x, rect.y + rf, th, rect.height - 2 * rf}, _color);
  FillRect({rect.xMax() - th, rect.y + rf, th, rect.height - 2 * rf}, _color);
  DrawCorners(*ring, rect, r, _color);
}

void SdlCanvas::DrawNineSlice(const DrawCall& _call, const RectI& _src, const Rect& _dst,
                              Border _border, float _scale) {
  // Destination border widths, shrunk together when the rectangle is smaller than the borders.
  float l = _border.left * _scale, r = _border.right * _scale;
  float t = _border.top * _scale, b = _border.bottom * _scale;
  // Both borders shrink by the same factor, keeping their proportion: 30 and 30 in a width of 40
  // give k = 40 / 60, so 20 each and no middle.
  if (l + r > _dst.width && l + r > 0) {
    float k = _dst.width / (l + r);
    l *= k;
    r *= k;
  }
  if (t + b > _dst.height && t + b > 0) {
    float k = _dst.height / (t + b);
    t *= k;
    b *= k;
  }
  // Four cut positions on each axis bound three columns and three rows. The source cuts use the
  // unscaled borders; the destination cuts use the scaled and possibly shrunk ones.
  int sx[4] = {_src.x, _src.x + _border.left, _src.x + _src.w - _border.right, _src.x + _src.w};
  int sy[4] = {_src.y, _src.y + _border.top, _src.y + _src.h - _border.bottom, _src.y + _src.h};
  float dx[4] = {_dst.x, _dst.x + l, _dst.xMax() - r, _dst.xMax()};
  float dy[4] = {_dst.y, _dst.y + t, _dst.yMax() - b, _dst.yMax()};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      SDL_Rect src{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
      SDL_FRect d{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
      // A zero border or a squeezed-out middle gives pieces without size, which are left out.
      if (src.w <= 0 || src.h <= 0 || d.w <= 0 || d.h <= 0) continue;
      DrawCall piece = _call;
      piece.source = src;
      piece.target = d;
      piece.bounds = CoverI({d.x, d.y, d.w, d.h});
      // True for pieces that are stretched or shrunk. Corners keep their source size only at scale
      // 1 with no shrinking; a border of 12 at scale 1.5 becomes 18.
      piece.wholeOnly = d.w != float(src.w) || d.h != float(src.h);
      Emit(std::move(piece));
    }
  }
}

void SdlCanvas::DrawTexture(const Texture& _texture, const Rect& _dst,
                            const DrawTextureOptions& _options) {
  Color tint = _options.tint;
  tint.a *= currentAlpha();
  if (!_texture.native() || Clipped() || IsEmpty(_dst) || tint.a <= 0) return;
  RectI src = _options.source.value_or(RectI{0, 0, _texture.width(), _texture.height()});
  if (src.Empty()) return;
  DrawCall call;
  call.kind = DrawCall::Kind::Copy;
  call.color = ToSdl(tint);
  call.linear = _options.linear;
  // The call shares ownership of the texture because it can outlive the caller's reference: it may
  // wait in kept_ and then in last_ for the following frame.
  call.texture = std::const_pointer_cast<Texture>(_texture.weak_from_this().lock());
  if (!call.texture) return;  // not made by a renderer
  if (!_options.slices.IsZero()) {
    DrawNineSlice(call, src, _dst, _options.slices, _options.sliceScale);
    return;
  }
  call.source = {src.x, src.y, src.w, src.h};
  call.target = {_dst.x, _dst.y, _dst.width, _dst.height};
  call.bounds = CoverI(_dst);
  call.wholeOnly = _dst.width != float(src.w) || _dst.height != float(src.h);
  Emit(std::move(call));
}

void SdlCanvas::DrawGeometry(std::span<const Vertex> _vertices, std::span<const int> _indices,
                             const Texture* _texture) {
  if (Clipped() || _vertices.empty()) return;
  DrawCall call;
  call.kind = DrawCall::Kind::Geometry;
  call.wholeOnly = true;
  if (_texture) {
    if (!_texture->native()) return;
    call.texture = std::const_pointer_cast<Texture>(_texture->weak_from_this().lock());
    if (!call.texture) return;
  }
  float alpha = currentAlpha();
  call.vertices.resize(_vertices.size());
  for (std::size_t i = 0; i < _vertices.size(); ++i) {
    const Vertex& v = _vertices[i];
    call.vertices[i].position = {v.position.x, v.position.y};
    // Alpha is multiplied in now, because the alpha stack may differ by the time a kept call runs.
    call.vertices[i].color = ToSdl(v.color.WithAlpha(v.color.a * alpha));
    call.vertices[i].tex_coord = {v.uv.x, v.uv.y};
  }
  if (_indices.empty()) {
    // Leftover vertices that do not fill a triangle are dropped: 8 become 6.
    call.vertices.resize(call.vertices.size() / 3 * 3);
    if (call.vertices.empty()) return;
  } else {
    // Drop triangles that point outside the vertex list rather than reading past it.
    call.indices.reserve(_indices.size());
    for (std::size_t i = 0; i + 2 < _indices.size(); i += 3) {
      bool valid = true;
      for (int k = 0; k < 3; ++k) {
        int index = _indices[i + k];
        if (index < 0 || std::size_t(index) >= call.vertices.size()) valid = false;
      }
      if (valid)
        call.indices.insert(call.indices.end(), _indices.begin() + i, _indices.begin() + i + 3);
    }
    if (call.indices.empty()) return;
  }
  // The triangles' box, with room for the rasteriser's rounding.
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  auto reach = [&](const SDL_Vertex& _v) {
    x0 = std::min(x0, _v.position.x);
    y0 = std::min(y0, _v.position.y);
    x1 = std::max(x1, _v.position.x);
    y1 = std::max(y1, _v.position.y);
  };
  if (call.indices.empty()) {
    for (const SDL_Vertex& v : call.vertices) reach(v);
  } else {
    // Only vertices used by a remaining triangle count, so unused ones do not widen the area to
    // redraw.
    for (int index : call.indices) reach(call.vertices[std::size_t(index)]);
  }
  // A flat shape would have an empty box and be thrown away by Emit, so each side is at least 1.
  const RectI box = CoverI({x0, y0, std::max(x1 - x0, 1.0f), std::max(y1 - y0, 1.0f)});
  call.bounds = {box.x - 1, box.y - 1, box.w + 2, box.h + 2};
  Emit(std::move(call));
}

// Recomputes the pixel clip from the top of the stack and must follow each change to clips_. An
// empty clip sets clipEmpty_, which makes the draw methods return early.
void SdlCanvas::ApplyClip() {
  if (clips_.empty()) {
    clipEmpty_ = false;
    hasClip_ = false;
    return;
  }
  const Rect& c = clips_.back();
  // Rounded outwards so partly covered pixels stay drawable: 10.4 to 20.2 becomes 10 to 21.
  int x0 = int(std::floor(c.x)), y0 = int(std::floor(c.y));
  int x1 = int(std::ceil(c.xMax())), y1 = int(std::ceil(c.yMax()));
  // SDL treats an empty clip rectangle as "no clipping", so an empty clip is tracked here.
  clipEmpty_ = x1 <= x0 || y1 <= y0;
  hasClip_ = !clipEmpty_;
  if (hasClip_) clip_ = {x0, y0, x1 - x0, y1 - y0};
}

// The stack keeps fractional rectangles and only ApplyClip rounds, so nesting does not add up
// rounding. Empty intersections are pushed too, keeping pushes and pops paired.
void SdlCanvas::PushClip(const Rect& _rect) {
  Rect next = clips_.empty() ? Intersect(_rect, Rect{0, 0, float(size_.w), float(size_.h)})
                             : Intersect(_rect, clips_.back());
  clips_.push_back(next);
  ApplyClip();
}

Rect SdlCanvas::visibleArea() const {
  if (clipEmpty_) return {};
  return clips_.empty() ? Rect{0, 0, float(size_.w), float(size_.h)} : clips_.back();
}

void SdlCanvas::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
  ApplyClip();
}

void SdlCanvas::PushAlpha(float _alpha) {
  // Stores the product, so popping restores the earlier value without dividing: 0.5 inside 0.5 is
  // 0.25, then 0.5 again.
  alpha_.push_back(currentAlpha() * std::clamp(_alpha, 0.0f, 1.0f));
}

void SdlCanvas::PopAlpha() {
  if (!alpha_.empty()) alpha_.pop_back();
}

Image SdlCanvas::ReadPixels(const RectI& _area) {
  // What was drawn so far in a retained frame, whole: it may not be complete enough to compare.
  if (mode_ == Mode::Keeping) {
    // Same bookkeeping as in DrawChanges: leaving the Keeping mode stops a later DrawChanges or
    // EndFrame from drawing these calls again.
    mode_ = Mode::KeepingDrawn;
    lastBackground_ = background_;
    lastValid_ = true;
    DrawAllKept();
  }
  // Both edges are clamped, not the size: x = -10 with width 50 gives 0 to 40, so the image is 40
  // wide.
  int x0 = std::clamp(_area.x, 0, size_.w), y0 = std::clamp(_area.y, 0, size_.h);
  int x1 = std::clamp(_area.x + _area.w, 0, size_.w),
      y1 = std::clamp(_area.y + _area.h, 0, size_.h);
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

// The callback may draw, clip and set alpha freely, but it must not start or end a frame: the call
// lists and changed_ are not saved here.
Image SdlCanvas::RenderOffscreen(SizeI _size, Color _background,
                                 const std::function<void()>& _draw) {
  if (_size.w <= 0 || _size.h <= 0) return {};
  // On the same renderer, so every texture the UI holds draws there too.
  SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_TARGET, _size.w, _size.h);
  if (!target) return {};
  if (SDL_SetRenderTarget(renderer_, target) != 0) {
    SDL_DestroyTexture(target);
    return {};
  }
  // The canvas's state, put back afterwards: draws go straight to the picture meanwhile, and
  // the kept frame neither sees them nor counts as overdrawn.
  const SizeI size = size_;
  const Mode mode = mode_;
  // Saved because each immediate draw in Emit clears lastValid_, though these draws leave the
  // canvas untouched.
  const bool lastValid = lastValid_;
  const bool sdlHasClip = sdlHasClip_;
  const SDL_Rect sdlClip = sdlClip_;
  std::vector<Rect> clips = std::move(clips_);
  std::vector<float> alpha = std::move(alpha_);
  clips_.clear();
  alpha_.clear();
  // Emit and PushClip trim to size_, so it must be the picture's size or draws beyond the canvas
  // would be lost.
  size_ = _size;
  mode_ = Mode::Immediate;
  ApplyClip();
  // A new target starts without a clip.
  sdlHasClip_ = false;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_Color c = ToSdl(_background.WithAlpha(1.0f));
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
  SDL_RenderClear(renderer_);
  _draw();
  Image image(_size.w, _size.h, 3);
  SDL_Rect all{0, 0, _size.w, _size.h};
  // Reads from the current target, so this has to come before the switch back to the canvas.
  const bool read = SDL_RenderReadPixels(renderer_, &all, SDL_PIXELFORMAT_RGB24,
                                         image.pixels.data(), image.Stride()) == 0;
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_DestroyTexture(target);
  // SDL gives the canvas back its own clip; ours follows.
  size_ = size;
  mode_ = mode;
  lastValid_ = lastValid;
  clips_ = std::move(clips);
  alpha_ = std::move(alpha);
  ApplyClip();
  sdlHasClip_ = sdlHasClip;
  sdlClip_ = sdlClip;
  SDL_RenderSetClipRect(renderer_, sdlHasClip_ ? &sdlClip_ : nullptr);
  // A failed read is reported only after the canvas state is back in place.
  if (!read) return {};
  return image;
}

TexturePtr SdlCanvas::CreateTexture(const Image& _image, std::string _name) {
  if (_image.Empty() || (_image.channels != 3 && _image.channels != 4)) return nullptr;
  // ABGR8888 names a packed 32-bit value; on little-endian machines its bytes lie in memory as R,
  // G, B, A, the order of the image's pixels.
  Uint32 format = _image.channels == 4 ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_RGB24;
  SDL_Texture* texture =
      SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, _image.width, _image.height);
  if (!texture) return nullptr;
  // SDL copies the pixels, so the image need not outlive this call.
  SDL_UpdateTexture(texture, nullptr, _image.pixels.data(), _image.Stride());
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return std::make_shared<Texture>(texture, _image.width, _image.height, alive_, std::move(_name));
}

TexturePtr SdlCanvas::CreateTextureFromSurface(SDL_Surface* _surface, std::string _name) {
  if (!_surface) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, _surface);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return std::make_shared<Texture>(texture, _surface->w, _surface->h, alive_, std::move(_name));
}

void Renderer::DrawSmoothGeometry(std::span<const Vertex> _vertices,
                                  std::span<const int> _indices) {
  std::vector<Vertex> smooth = AddEdgeFringes(_vertices, _indices);
  // Passed on without indices, so the fringed mesh is drawn as a plain list, three vertices to a
  // triangle.
  DrawGeometry(smooth);
}

void Renderer::DrawSprite(const Sprite& _sprite, const Rect& _dst, Color _tint, float _sliceScale) {
  // A sprite without a texture draws nothing.
  if (!_sprite.texture) return;
  DrawTextureOptions options;
  options.source = _sprite.SourceRect();
  options.tint = _tint;
  options.slices = _sprite.border;
  options.sliceScale = _sliceScale;
  DrawTexture(*_sprite.texture, _dst, options);
}

}  // namespace engine::render
