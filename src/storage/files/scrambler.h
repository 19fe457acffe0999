#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "common/json/json_record.h"

namespace Lumo::Common::Utilities {

// Raised when a text is too short for the scrambled form or its middle is no Base64.
class ScrambleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text with Unicode white space removed from both ends.
std::string_view TrimWhiteSpace(std::string_view _text);

// PRE_STRING + Base64(trimmed UTF-8 text) + POST_STRING.
std::string Scramble(std::string_view _plain, std::string_view _prefix, std::string_view _suffix);
// The same into _out (cleared first), so a caller can keep one buffer across saves.
void ScrambleInto(std::string& _out, std::string_view _plain, std::string_view _prefix,
                  std::string_view _suffix);

// Base64-codes what a JSON writer writes, group by group as it arrives, into a buffer that starts
// with a prefix. The multi-megabyte JSON text of the journal so never exists whole.
class Base64Output final : public Json::Output {
 public:
  // Writes over _buffer from its start. The buffer only ever grows: a later save writes over
  // bytes that are already there instead of having new ones zero-filled first.
  Base64Output(std::string& _buffer, std::string_view _prefix);
  // Codes the last bytes, with padding, and appends _suffix; the text is the front of the buffer.
  std::string_view Finish(std::string_view _suffix);

 private:
  std::size_t Take(std::string_view _bytes) override;
  // _n bytes at the end of the text, the buffer grown when they do not fit.
  char* Extend(std::size_t _n);
  std::string& buffer_;
  std::size_t used_ = 0;
};

// The scrambled form of the JSON text of _value, made without the text itself, at the front of
// _buffer (whose size stays at its largest, see Base64Output). That text never begins or ends with
// white space, so there is nothing to trim: this equals Scramble(Json::Write(_value), ...).
template <class T>
std::string_view ScrambleJsonOver(std::string& _buffer, const T& _value, std::string_view _prefix,
                                  std::string_view _suffix) {
  Base64Output out(_buffer, _prefix);
  Json::WriteValue(out, _value);
  return out.Finish(_suffix);
}

// The same as a text of its own in _out.
template <class T>
void ScrambleJsonInto(std::string& _out, const T& _value, std::string_view _prefix,
                      std::string_view _suffix) {
  _out.resize(ScrambleJsonOver(_out, _value, _prefix, _suffix).size());
}

// Drops white space after the text, then prefix and suffix by their lengths, decodes the Base64 and
// trims the result. Byte sequences that are not UTF-8 come back as U+FFFD. Throws ScrambleError.
std::string Unscramble(std::string_view _scrambled, std::size_t _prefixLength,
                       std::size_t _suffixLength);
// The same into _out, replacing its text but keeping its room; Json::READ_PADDING bytes of room
// stay behind the text, for the JSON reader.
void UnscrambleInto(std::string& _out, std::string_view _scrambled, std::size_t _prefixLength,
                    std::size_t _suffixLength);

// UnscrambleInto for a file read in pieces, each decoded while it is still in the cache: the
// same text and the same errors as UnscrambleInto of the whole file, a byte order mark in front
// dropped first. Feed takes what it can of the bytes not yet taken; Finish the rest at the end.
class PieceUnscrambler {
 public:
  // Feed's answer when the text cannot be decoded piece by piece (white space or a stray
  // character inside the Base64): read it whole with UnscrambleInto, which settles it.
  static constexpr std::size_t WHOLE = static_cast<std::size_t>(-1);

  // _expectedSize: the file's size as far as known, for the room of the text.
  PieceUnscrambler(std::string& _out, std::size_t _prefixLength, std::size_t _suffixLength,
                   std::size_t _expectedSize);
  // How many bytes from the front of _unread it took (the others come again with the next
  // ones), or WHOLE.
  std::size_t Feed(std::string_view _unread);
  // The bytes left at the end of the file. Throws ScrambleError.
  void Finish(std::string_view _rest);

 private:
  std::string& out_;
  std::size_t prefixLength_;
  std::size_t suffixLength_;
  std::string head_;  // the byte order mark and prefix taken while nothing is decoded
  bool begun_ = false;
  bool decoded_ = false;
};

}  // namespace Lumo::Common::Utilities
