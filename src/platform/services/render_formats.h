#pragma once

#include <string_view>
#include <vector>

namespace engine {

// Pixel layouts a render target (an off-screen texture to draw into) can have, named after the
// SDL pixel formats they map to.
enum class RenderTextureFormat {
  ARGB8888 = 0,
  ABGR8888,
  RGBA8888,
  BGRA8888,
  RGB888,
  BGR888,
  RGB565,
  BGR565,
  RGB555,
  ARGB4444,
  RGBA4444,
  ARGB1555,
  RGBA5551,
  ARGB2101010,
  RGB332,
};

// Every member, in declaration order.
const std::vector<RenderTextureFormat>& AllRenderTextureFormats();
std::string_view ToString(RenderTextureFormat _format);

// Whether the software renderer can create a render target of this format. Probed once, on a
// surface, so no display is needed.
bool SupportsRenderTextureFormat(RenderTextureFormat _format);

}  // namespace engine
