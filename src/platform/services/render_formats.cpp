/*
 * Answers which pixel formats SDL's software renderer can draw into. FORMATS ties each enum member
 * to its name and its SDL constant, and the other functions read from that table. The first call
 * of SupportsRenderTextureFormat runs Probe, which tries the formats on a throw-away renderer;
 * later calls look up the stored result.
 */
#include "platform/services/render_formats.h"

#include <SDL.h>

#include <array>
#include <mutex>

namespace engine {

namespace {

struct FormatInfo {
  RenderTextureFormat format;
  std::string_view name;
  Uint32 sdl;
};

// Rows must follow the order of the enum, because its value is used as the index: RGB565 is 6 and
// finds the seventh row. A new member needs its row at the same place and a larger array size.
constexpr std::array<FormatInfo, 15> FORMATS = {{
    {RenderTextureFormat::ARGB8888, "ARGB8888", SDL_PIXELFORMAT_ARGB8888},
    {RenderTextureFormat::ABGR8888, "ABGR8888", SDL_PIXELFORMAT_ABGR8888},
    {RenderTextureFormat::RGBA8888, "RGBA8888", SDL_PIXELFORMAT_RGBA8888},
    {RenderTextureFormat::BGRA8888, "BGRA8888", SDL_PIXELFORMAT_BGRA8888},
    {RenderTextureFormat::RGB888, "RGB888", SDL_PIXELFORMAT_RGB888},
    {RenderTextureFormat::BGR888, "BGR888", SDL_PIXELFORMAT_BGR888},
    {RenderTextureFormat::RGB565, "RGB565", SDL_PIXELFORMAT_RGB565},
    {RenderTextureFormat::BGR565, "BGR565", SDL_PIXELFORMAT_BGR565},
    {RenderTextureFormat::RGB555, "RGB555", SDL_PIXELFORMAT_RGB555},
    {RenderTextureFormat::ARGB4444, "ARGB4444", SDL_PIXELFORMAT_ARGB4444},
    {RenderTextureFormat::RGBA4444, "RGBA4444", SDL_PIXELFORMAT_RGBA4444},
    {RenderTextureFormat::ARGB1555, "ARGB1555", SDL_PIXELFORMAT_ARGB1555},
    {RenderTextureFormat::RGBA5551, "RGBA5551", SDL_PIXELFORMAT_RGBA5551},
    {RenderTextureFormat::ARGB2101010, "ARGB2101010", SDL_PIXELFORMAT_ARGB2101010},
    {RenderTextureFormat::RGB332, "RGB332", SDL_PIXELFORMAT_RGB332},
}};

// A format counts when the renderer lists it natively and a 1x1 render target of it can be made.
std::array<bool, FORMATS.size()> Probe() {
  // Starts all false, so a step that fails below leaves the formats reported as unsupported.
  std::array<bool, FORMATS.size()> supported{};
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return supported;
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (renderer) {
    SDL_RendererInfo info{};
    // Without this flag the renderer cannot draw into textures at all, and no format is tried.
    if (SDL_GetRendererInfo(renderer, &info) == 0 &&
        (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0) {
      for (size_t i = 0; i < FORMATS.size(); ++i) {
        bool listed = false;
        for (Uint32 k = 0; k < info.num_texture_formats; ++k) {
          if (info.texture_formats[k] == FORMATS[i].sdl) listed = true;
        }
        // SDL can create a texture in an unlisted format by converting to another one, so a
        // successful creation alone would not prove native support.
        if (!listed) continue;
        SDL_Texture* texture =
            SDL_CreateTexture(renderer, FORMATS[i].sdl, SDL_TEXTUREACCESS_TARGET, 1, 1);
        if (texture) {
          supported[i] = true;
          SDL_DestroyTexture(texture);
        }
      }
    }
    // The renderer draws into the surface, so it goes before the surface does.
    SDL_DestroyRenderer(renderer);
  }
  SDL_FreeSurface(surface);
  return supported;
}

}  // namespace

const std::vector<RenderTextureFormat>& AllRenderTextureFormats() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid.
  static const std::vector<RenderTextureFormat> ALL = [] {
    std::vector<RenderTextureFormat> out;
    for (const auto& f : FORMATS) out.push_back(f.format);
    return out;
  }();
  return ALL;
}

std::string_view ToString(RenderTextureFormat _format) {
  const auto index = static_cast<size_t>(_format);
  // A value outside the enum gets an empty name; a negative one turns into a huge index and is
  // caught by the same test.
  return index < FORMATS.size() ? FORMATS[index].name : std::string_view();
}

bool SupportsRenderTextureFormat(RenderTextureFormat _format) {
  static std::once_flag once;
  static std::array<bool, FORMATS.size()> supported{};
  // Threads that arrive during the probe wait for it to end, and afterwards the array is just
  // read.
  std::call_once(once, [] { supported = Probe(); });
  const auto index = static_cast<size_t>(_format);
  return index < supported.size() && supported[index];
}

}  // namespace engine
