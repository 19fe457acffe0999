/*
 * Checks PNG encoding and decoding in memory and through files, using small images computed from a
 * formula so that shifted rows or swapped channels change the bytes. Round trips use the project's
 * own decoder, and one test reads the result with SDL_image, which would expose a mistake that
 * encoder and decoder share. The remaining tests cover channel conversion, damaged input and
 * failed writes.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/render/png.h"
#include "support/test_folders.h"

namespace engine::render {
namespace {

// Needs at least three channels, since p[0] to p[2] are written unconditionally. Values wrap at
// 256: y = 22 gives 286, stored as 30.
Image Gradient(int _w, int _h, int _channels) {
  Image image(_w, _h, _channels);
  for (int y = 0; y < _h; ++y) {
    for (int x = 0; x < _w; ++x) {
      std::uint8_t* p = image.Row(y) + x * _channels;
      p[0] = std::uint8_t(x * 7);
      p[1] = std::uint8_t(y * 13);
      p[2] = std::uint8_t((x ^ y) * 3);
      if (_channels == 4) p[3] = std::uint8_t(255 - x);
    }
  }
  return image;
}

TEST(Png, RoundTripKeepsEveryByteAtAnyLevel) {
  for (int channels : {3, 4}) {
    // In zlib's numbering -1 is the default level, 0 stores without compressing and 9 compresses
    // hardest.
    for (int level : {-1, 0, 1, 9}) {
      Image original = Gradient(37, 23, channels);  // odd width: rows are not word aligned
      std::vector<std::uint8_t> bytes = EncodePng(original, level);
      ASSERT_FALSE(bytes.empty());
      std::string error;
      std::optional<Image> decoded = DecodePng(bytes, channels, &error);
      ASSERT_TRUE(decoded) << error;
      EXPECT_EQ(*decoded, original) << "channels " << channels << " level " << level;
    }
  }
}

TEST(Png, AnotherDecoderReadsTheSamePixels) {
  Image original = Gradient(64, 10, 3);
  std::vector<std::uint8_t> bytes = EncodePng(original);
  // SDL reads straight from this memory without copying it, so bytes has to outlive rw.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  SDL_Surface* loaded = IMG_LoadPNG_RW(rw);
  SDL_RWclose(rw);
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // The loader picks its own surface format; RGB24 puts the bytes in the order R, G, B, as in the
  // original.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgb, nullptr);
  ASSERT_EQ(rgb->w, 64);
  ASSERT_EQ(rgb->h, 10);
  for (int y = 0; y < rgb->h; ++y) {
    // SDL may pad its rows, so each row is found through pitch and compared on its own.
    const auto* row = static_cast<const std::uint8_t*>(rgb->pixels) + y * rgb->pitch;
    ASSERT_EQ(0, std::memcmp(row, original.Row(y), original.Stride())) << "row " << y;
  }
  SDL_FreeSurface(rgb);
}

TEST(Png, DecodingDropsOrAddsAlpha) {
  Image rgba = Gradient(5, 4, 4);
  std::optional<Image> rgb = DecodePng(EncodePng(rgba), 3);
  ASSERT_TRUE(rgb);
  EXPECT_EQ(rgb->channels, 3);
  EXPECT_EQ(rgb->At(2, 3, 1), rgba.At(2, 3, 1));
  std::optional<Image> back = DecodePng(EncodePng(*rgb), 4);
  ASSERT_TRUE(back);
  // The source alpha here was 255 - 4 = 251, so 255 shows that the value was filled in, not
  // carried over.
  EXPECT_EQ(back->At(4, 0, 3), 255);  // opaque filler
}

TEST(Png, BrokenInputIsAnErrorNotACrash) {
  std::vector<std::uint8_t> good = EncodePng(Gradient(16, 16, 3));
  std::vector<std::vector<std::uint8_t>> broken = {
      {},
      {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'},
      std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2),  // cut short
  };
  std::vector<std::uint8_t> corrupt = good;
  corrupt[40] ^= 0xFF;  // inside the image data: CRC and zlib both fail
  broken.push_back(corrupt);
  for (std::size_t i = 0; i < broken.size(); ++i) {
    // A new string for each case, so a message left by the previous one cannot satisfy the check.
    std::string error;
    EXPECT_FALSE(DecodePng(broken[i], 3, &error)) << "case " << i;
    EXPECT_FALSE(error.empty()) << "case " << i;
  }
  EXPECT_TRUE(EncodePng(Image{}).empty());
}

TEST(Png, FileIsWrittenWholeOrNotAtAll) {
  const testsupport::TempFolder dir("mj-png");
  auto path = dir / "out.png";
  Image image = Gradient(20, 20, 3);
  std::string error;
  ASSERT_TRUE(WritePngFile(path, image, &error)) << error;
  // Only the picture is left in the folder: no temporary file beside it.
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename(), "out.png");
    ++files;
  }
  EXPECT_EQ(files, 1u);
  std::optional<Image> read = ReadPngFile(path, 3, &error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(*read, image);
  // An unwritable place fails with a message and leaves the old file alone.
  EXPECT_FALSE(WritePngFile(dir / "missing" / "x.png", image, &error));
  EXPECT_FALSE(error.empty());
  // An image without pixels cannot be encoded; the failed write must leave the good file, whose
  // width is read back next.
  EXPECT_FALSE(WritePngFile(path, Image{}, &error));
  EXPECT_EQ(ReadPngFile(path, 3)->width, 20);
}

}  // namespace
}  // namespace engine::render
