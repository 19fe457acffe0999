#include "storage/files/scrambler.h"

#include <algorithm>
#include <cstring>

#include "common/json/json_text.h"
#include "platform/services/base64.h"

namespace Lumo::Common::Utilities {
namespace {

// Length of the white-space character ending at _end (UTF-8), 0 when there is none.
std::size_t SpaceBefore(std::string_view _text, std::size_t _end);

// Length of the white-space character starting at _pos (UTF-8), 0 when there is none.
std::size_t SpaceAt(std::string_view _text, std::size_t _pos) {
  const auto at = [&](std::size_t _i) -> unsigned char {
    return _i < _text.size() ? static_cast<unsigned char>(_text[_i]) : 0;
  };
  const unsigned char c = at(_pos);
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
  if (c == 0xC2 && (at(_pos + 1) == 0x85 || at(_pos + 1) == 0xA0)) return 2;  // U+0085, U+00A0
  if (c == 0xE1 && at(_pos + 1) == 0x9A && at(_pos + 2) == 0x80) return 3;    // U+1680
  if (c == 0xE2 && at(_pos + 1) == 0x80) {
    const unsigned char d = at(_pos + 2);
    if ((d >= 0x80 && d <= 0x8A) || d == 0xA8 || d == 0xA9 || d == 0xAF) return 3;
  }
  if (c == 0xE2 && at(_pos + 1) == 0x81 && at(_pos + 2) == 0x9F) return 3;  // U+205F
  if (c == 0xE3 && at(_pos + 1) == 0x80 && at(_pos + 2) == 0x80) return 3;  // U+3000
  return 0;
}

std::size_t SpaceBefore(std::string_view _text, std::size_t _end) {
  for (std::size_t len = 1; len <= 3 && len <= _end; ++len)
    if (SpaceAt(_text, _end - len) == len) return len;
  return 0;
}

}  // namespace

std::string_view TrimWhiteSpace(std::string_view _text) {
  std::size_t begin = 0;
  while (begin < _text.size()) {
    const std::size_t n = SpaceAt(_text, begin);
    if (!n) break;
    begin += n;
  }
  std::size_t end = _text.size();
  while (end > begin) {
    const std::size_t n = SpaceBefore(_text, end);
    if (!n) break;
    end -= n;
  }
  return _text.substr(begin, end - begin);
}

void ScrambleInto(std::string& _out, std::string_view _plain, std::string_view _prefix,
                  std::string_view _suffix) {
  const std::string_view body = TrimWhiteSpace(_plain);
  _out.clear();
  _out.reserve(_prefix.size() + engine::Base64::EncodedLength(body.size()) + _suffix.size());
  _out.append(_prefix);
  engine::Base64::EncodeAppend(body, _out);
  _out.append(_suffix);
}

std::string Scramble(std::string_view _plain, std::string_view _prefix, std::string_view _suffix) {
  std::string out;
  ScrambleInto(out, _plain, _prefix, _suffix);
  return out;
}

Base64Output::Base64Output(std::string& _buffer, std::string_view _prefix) : buffer_(_buffer) {
  std::memcpy(Extend(_prefix.size()), _prefix.data(), _prefix.size());
}

char* Base64Output::Extend(std::size_t _n) {
  if (used_ + _n > buffer_.size())
    buffer_.resize(std::max(used_ + _n, buffer_.size() + buffer_.size() / 2));
  char* at = buffer_.data() + used_;
  used_ += _n;
  return at;
}

std::size_t Base64Output::Take(std::string_view _bytes) {
  // Whole groups only: the padding of a group cut short would end up inside the text.
  const std::size_t whole = _bytes.size() / 3 * 3;
  engine::Base64::EncodeTo(_bytes.substr(0, whole), Extend(whole / 3 * 4));
  return whole;
}

std::string_view Base64Output::Finish(std::string_view _suffix) {
  Drain();
  const std::string_view tail = Buffered();
  engine::Base64::EncodeTo(tail, Extend(engine::Base64::EncodedLength(tail.size())));
  std::memcpy(Extend(_suffix.size()), _suffix.data(), _suffix.size());
  return std::string_view(buffer_.data(), used_);
}

std::string Unscramble(std::string_view _scrambled, std::size_t _prefixLength,
                       std::size_t _suffixLength) {
  std::string plain;
  UnscrambleInto(plain, _scrambled, _prefixLength, _suffixLength);
  return plain;
}

namespace {

bool IsTrailingSpace(char _c) {
  return _c == ' ' || _c == '\t' || _c == '\n' || _c == '\r';
}

// An editor adds a line break at the end of a file it saves; neither the suffix nor Base64 ever
// ends in white space, so it is dropped before the suffix is cut off by its length.
std::string_view DropTrailingSpace(std::string_view _text) {
  while (!_text.empty() && IsTrailingSpace(_text.back())) _text.remove_suffix(1);
  return _text;
}

// What follows the decoding: repaired UTF-8, trimmed, with room behind it for the JSON reader.
void FinishPlainText(std::string& _out) {
  Json::SanitizeUtf8(_out);
  const std::string_view trimmed = TrimWhiteSpace(_out);
  if (trimmed.size() != _out.size()) {
    const std::size_t begin = static_cast<std::size_t>(trimmed.data() - _out.data());
    _out.erase(begin + trimmed.size());
    _out.erase(0, begin);
  }
  _out.reserve(_out.size() + Json::READ_PADDING);  // a repaired text is a new one
}

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

}  // namespace

void UnscrambleInto(std::string& _out, std::string_view _scrambled, std::size_t _prefixLength,
                    std::size_t _suffixLength) {
  _scrambled = DropTrailingSpace(_scrambled);
  if (_scrambled.size() < _prefixLength + _suffixLength)
    throw ScrambleError("The scrambled text is shorter than its prefix and suffix");
  const std::string_view middle =
      _scrambled.substr(_prefixLength, _scrambled.size() - _prefixLength - _suffixLength);
  _out.clear();
  // Room behind the text lets the JSON reader take it in place.
  _out.reserve(middle.size() / 4 * 3 + Json::READ_PADDING);
  if (!engine::Base64::DecodeAppend(middle, _out)) {
    _out.clear();
    throw ScrambleError("The input is not a valid Base-64 string");
  }
  FinishPlainText(_out);
}

PieceUnscrambler::PieceUnscrambler(std::string& _out, std::size_t _prefixLength,
                                   std::size_t _suffixLength, std::size_t _expectedSize)
    : out_(_out), prefixLength_(_prefixLength), suffixLength_(_suffixLength) {
  out_.clear();
  out_.reserve(_expectedSize / 4 * 3 + Json::READ_PADDING);
}

std::size_t PieceUnscrambler::Feed(std::string_view _unread) {
  std::size_t taken = 0;
  if (!begun_) {
    if (_unread.size() < BYTE_ORDER_MARK.size() + prefixLength_) return 0;
    taken = (_unread.starts_with(BYTE_ORDER_MARK) ? BYTE_ORDER_MARK.size() : 0) + prefixLength_;
    head_.assign(_unread.substr(0, taken));
    begun_ = true;
  }
  // Only what lies before the suffix for certain: the suffix ends at the last byte that is no
  // white space, or further on.
  const std::string_view rest = _unread.substr(taken);
  const std::size_t end = DropTrailingSpace(rest).size();
  if (end <= suffixLength_) return taken;
  const std::size_t groups = (end - suffixLength_) / 4 * 4;
  if (groups == 0) return taken;
  if (!engine::Base64::DecodeGroupsAppend(rest.substr(0, groups), out_)) return WHOLE;
  decoded_ = true;
  return taken + groups;
}

void PieceUnscrambler::Finish(std::string_view _rest) {
  if (!decoded_) {
    // Nothing decoded yet (a text shorter than a few groups, or one of white space): the bytes
    // are few or no Base64, and read as a whole text.
    std::string whole = head_;
    whole.append(_rest);
    std::string_view bytes = whole;
    if (bytes.starts_with(BYTE_ORDER_MARK)) bytes.remove_prefix(BYTE_ORDER_MARK.size());
    UnscrambleInto(out_, bytes, prefixLength_, suffixLength_);
    return;
  }
  // Everything taken so far lies before the suffix, so what is left holds all of it.
  const std::string_view rest = DropTrailingSpace(_rest);
  if (rest.size() < suffixLength_ ||
      !engine::Base64::DecodeAppend(rest.substr(0, rest.size() - suffixLength_), out_)) {
    out_.clear();
    throw ScrambleError("The input is not a valid Base-64 string");
  }
  FinishPlainText(out_);
}

}  // namespace Lumo::Common::Utilities
