/*
 * Converts between Image buffers and PNG data through libpng, in memory or on disk. The file
 * functions are wrappers: writing encodes everything first and then replaces the target through a
 * temporary file, while reading loads the whole file and hands it to the decoder. libpng reaches
 * the byte buffers through small callbacks, and its errors jump back to the setjmp point of the
 * running encode or decode, which frees the libpng structs and returns an empty result.
 */
#include "platform/render/png.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/file_system.h"

namespace engine::render {
namespace {

void SetError(std::string* _error, std::string _message) {
  if (_error) *_error = std::move(_message);
}

struct WriteState {
  std::vector<std::uint8_t>* out;
};

void WriteToVector(png_structp _png, png_bytep _data, png_size_t _length) {
  auto* state = static_cast<WriteState*>(png_get_io_ptr(_png));
  state->out->insert(state->out->end(), _data, _data + _length);
}

// Appending to a vector leaves nothing to flush, but a callback is still needed: given null,
// libpng would fall back to its own flush, which treats the io pointer as a FILE.
void FlushNothing(png_structp) {}

struct ReadState {
  std::span<const std::uint8_t> bytes;
  std::size_t offset = 0;
};

void ReadFromSpan(png_structp _png, png_bytep _data, png_size_t _length) {
  auto* state = static_cast<ReadState*>(png_get_io_ptr(_png));
  // png_error does not return, so the copy below runs only when enough bytes remain. With 10 bytes
  // in total and offset 8, a request for 4 gives 12 > 10 and ends the decode.
  if (state->offset + _length > state->bytes.size()) {
    png_error(_png, "unexpected end of PNG data");
  }
  std::memcpy(_data, state->bytes.data() + state->offset, _length);
  state->offset += _length;
}

// libpng reports errors by longjmp; keep the message for the caller.
void OnPngError(png_structp _png, png_const_charp _message) {
  // The error pointer is the local `message` string that the encoder or decoder passed when
  // creating its png struct.
  auto* text = static_cast<std::string*>(png_get_error_ptr(_png));
  if (text) *text = _message ? _message : "PNG error";
  // libpng requires that an error handler never returns, so control leaves through the jump
  // buffer.
  png_longjmp(_png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Image& _image, int _compressionLevel) {
  std::vector<std::uint8_t> out;
  // The size check keeps the row pointers inside the buffer: a 4x2 RGBA image needs at least 4 * 4
  // * 2 = 32 bytes.
  if (_image.Empty() || (_image.channels != 3 && _image.channels != 4) ||
      _image.pixels.size() < std::size_t(_image.Stride()) * _image.height) {
    return out;
  }
  std::string message;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, OnPngError, OnPngWarning);
  if (!png) return out;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return out;
  }
  WriteState state{&out};
  std::vector<png_bytep> rows(_image.height);
  // An error in any libpng call below lands here. Bytes already written are cleared, so callers
  // see either a complete file or an empty vector, never a truncated one.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    out.clear();
    return out;
  }
  png_set_write_fn(png, &state, WriteToVector, FlushNothing);
  // A negative level leaves libpng's default in place, and a level above 9 is lowered to 9.
  if (_compressionLevel >= 0) png_set_compression_level(png, std::min(_compressionLevel, 9));
  png_set_IHDR(png, info, _image.width, _image.height, 8,
               _image.channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // libpng's row type is not const, but writing only reads the rows.
  for (int y = 0; y < _image.height; ++y) rows[y] = const_cast<png_bytep>(_image.Row(y));
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::optional<Image> DecodePng(std::span<const std::uint8_t> _bytes, int _channels,
                               std::string* _error) {
  if (_channels != 3 && _channels != 4) {
    SetError(_error, "channels must be 3 or 4");
    return std::nullopt;
  }
  // The length is tested first because png_sig_cmp reads eight bytes. They are not consumed:
  // reading starts at offset 0, so libpng sees the signature again.
  if (_bytes.size() < 8 || png_sig_cmp(_bytes.data(), 0, 8) != 0) {
    SetError(_error, "not a PNG file");
    return std::nullopt;
  }
  std::string message;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, OnPngError, OnPngWarning);
  if (!png) {
    SetError(_error, "out of memory");
    return std::nullopt;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    SetError(_error, "out of memory");
    return std::nullopt;
  }
  ReadState state{_bytes, 0};
  // Declared before setjmp so a longjmp does not skip their lifetimes.
  Image image;
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    SetError(_error, message.empty() ? "broken PNG file" : message);
    return std::nullopt;
  }
  png_set_read_fn(png, &state, ReadFromSpan);
  png_read_info(png, info);
  png_uint_32 width = png_get_image_width(png, info);
  png_uint_32 height = png_get_image_height(png, info);
  int colorType = png_get_color_type(png, info);
  int bitDepth = png_get_bit_depth(png, info);
  // Guard against absurd headers before allocating.
  if (width == 0 || height == 0 || width > 32768 || height > 32768) {
    png_destroy_read_struct(&png, &info, nullptr);
    SetError(_error, "unsupported PNG size");
    return std::nullopt;
  }
  // These transforms bring every colour type to 8-bit RGB, with or without alpha. Transparency
  // stored in a tRNS chunk becomes a real alpha channel first, so the channel step below treats it
  // like any other alpha.
  if (bitDepth == 16) png_set_strip_16(png);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  if (_channels == 4) {
    // The filler adds an opaque alpha byte only to pixels that have no alpha; existing alpha is
    // kept.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  } else {
    png_set_strip_alpha(png);
  }
  // Applies the transforms to the info struct, so the row size read next describes the output and
  // not the file.
  png_read_update_info(png, info);
  // Each row must fill exactly one image row, or png_read_image would write past it. A 10-pixel
  // 1-bit grey file decoded to four channels must report 40 bytes here.
  if (png_get_rowbytes(png, info) != std::size_t(width) * _channels) {
    png_destroy_read_struct(&png, &info, nullptr);
    SetError(_error, "unsupported PNG layout");
    return std::nullopt;
  }
  image = Image(int(width), int(height), _channels);
  rows.resize(height);
  // The rows point into the image's own pixels, so the image must not be resized or reassigned
  // until reading ends.
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = image.Row(int(y));
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return image;
}

bool WritePngFile(const std::filesystem::path& _path, const Image& _image, std::string* _error,
                  int _compressionLevel) {
  std::vector<std::uint8_t> bytes = EncodePng(_image, _compressionLevel);
  // An empty result is the encoder's only sign of failure, and it leaves any existing target file
  // untouched.
  if (bytes.empty()) {
    SetError(_error, "could not encode the picture");
    return false;
  }
  std::filesystem::path temp = _path;
  // Staying in the target's folder keeps the rename within one file system, and the process id
  // keeps two processes from sharing a temporary file.
  temp += "." + std::to_string(::getpid()) + ".tmp";
  // 0644 less the umask, never the 0666 of fopen, and whatever a default ACL of the folder says.
  const mode_t mode = WithUmask(0644);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  std::FILE* file = fd >= 0 && ::fchmod(fd, mode) == 0 ? ::fdopen(fd, "wb") : nullptr;
  if (!file) {
    if (fd >= 0) {
      // Closing and removing may change errno, which the message below still needs.
      const int saved = errno;
      ::close(fd);
      std::remove(temp.c_str());
      errno = saved;
    }
    SetError(_error, "cannot create " + temp.string() + ": " + std::strerror(errno));
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The call stands before `&& ok` in each of these steps, so it runs even after an earlier
  // failure and the file is always closed. Flushing comes before fsync because fsync cannot see
  // bytes still held in the stdio buffer.
  ok = std::fflush(file) == 0 && ok;
  ok = ::fsync(fileno(file)) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  if (!ok) {
    SetError(_error, "cannot write " + temp.string() + ": " + std::strerror(errno));
    std::remove(temp.c_str());
    return false;
  }
  std::error_code ec;
  // Renaming only after the data is synced means the target name refers to either the old file or
  // the complete new one.
  std::filesystem::rename(temp, _path, ec);
  if (ec) {
    SetError(_error, "cannot rename onto " + _path.string() + ": " + ec.message());
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

std::optional<Image> ReadPngFile(const std::filesystem::path& _path, int _channels,
                                 std::string* _error) {
  std::ifstream in(_path, std::ios::binary);
  if (!in) {
    SetError(_error, "cannot open " + _path.string());
    return std::nullopt;
  }
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  return DecodePng(bytes, _channels, _error);
}

}  // namespace engine::render
