#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/render/image.h"

namespace engine::render {

// PNG on libpng. Encoding keeps the image's channels (RGB8 -> colour type RGB, RGBA8 -> RGBA).
// `compressionLevel` is zlib's 0..9; -1 = libpng's default.
std::vector<std::uint8_t> EncodePng(const Image& _image, int _compressionLevel = -1);

// Decodes any PNG into RGB8 (`channels` = 3, alpha dropped) or RGBA8 (`channels` = 4, opaque
// files get alpha 255).
// Palette, grey and 16-bit files are expanded. Returns nullopt and fills `error` on a broken file.
std::optional<Image> DecodePng(std::span<const std::uint8_t> _bytes, int _channels = 4,
                               std::string* _error = nullptr);

// Writes atomically: a temporary file next to `path`, flushed, then renamed over it.
bool WritePngFile(const std::filesystem::path& _path, const Image& _image,
                  std::string* _error = nullptr, int _compressionLevel = -1);
std::optional<Image> ReadPngFile(const std::filesystem::path& _path, int _channels = 4,
                                 std::string* _error = nullptr);

}  // namespace engine::render
