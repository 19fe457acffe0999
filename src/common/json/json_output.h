#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace Lumo::Common::Json {

// Where the JSON writer puts its bytes. The journal text runs to megabytes and is made of many
// short pieces, so writers ask for room once and write through a plain pointer instead of paying a
// capacity check per character. The bytes collect in a small buffer that stays in the processor's
// cache and are handed on in pieces to the sink: a text, or the Base64 coder of the scrambled file.
class Output {
 public:
  // The most one Room call may ask for; longer texts go through Append.
  static constexpr std::size_t MAX_ROOM = 64;

  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // At least _n (at most kMaxRoom) writable bytes at the returned pointer. Write them, then pass
  // the end of what was written to Advance.
  char* Room(std::size_t _n) {
    if (static_cast<std::size_t>(end_ - cursor_) < _n) Drain();
    return cursor_;
  }
  void Advance(char* _end) { cursor_ = _end; }

  void Put(char _c) {
    *Room(1) = _c;
    ++cursor_;
  }
  void Append(std::string_view _bytes) {
    if (_bytes.size() <= static_cast<std::size_t>(end_ - cursor_)) {
      std::memcpy(cursor_, _bytes.data(), _bytes.size());
      cursor_ += _bytes.size();
    } else {
      AppendLong(_bytes);
    }
  }

 protected:
  Output() = default;
  ~Output() = default;

  // Takes bytes from the front of what was written and returns how many it took; the rest waits
  // for the next call (the Base64 sink takes whole groups of three).
  virtual std::size_t Take(std::string_view _bytes) = 0;

  // Hands on everything buffered; what the sink leaves stays at the front.
  void Drain();
  std::string_view Buffered() const {
    return std::string_view(buffer_, static_cast<std::size_t>(cursor_ - buffer_));
  }

 private:
  void AppendLong(std::string_view _bytes);

  static constexpr std::size_t BUFFER_SIZE = 16 * 1024;
  char buffer_[BUFFER_SIZE];
  char* cursor_ = buffer_;
  char* const end_ = buffer_ + BUFFER_SIZE;
};

// Appends what is written to a text. Call Finish before reading the text.
class StringOutput final : public Output {
 public:
  explicit StringOutput(std::string& _target) : target_(_target) {}
  void Finish() { Drain(); }

 private:
  std::size_t Take(std::string_view _bytes) override {
    target_.append(_bytes);
    return _bytes.size();
  }
  std::string& target_;
};

}  // namespace Lumo::Common::Json
