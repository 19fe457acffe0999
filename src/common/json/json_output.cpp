/*
 * Moves buffered bytes on to the sink and cuts long texts to fit the buffer.
 */
#include "common/json/json_output.h"

namespace Lumo::Common::Json {

void Output::Drain() {
  const std::size_t held = static_cast<std::size_t>(cursor_ - buffer_);
  const std::size_t taken = Take(Buffered());
  const std::size_t left = held - taken;
  // A sink may leave a tail: of 16384 bytes, one taking groups of three takes 16383, and the last
  // byte moves to the front.
  if (left && taken) std::memmove(buffer_, buffer_ + taken, left);
  cursor_ = buffer_ + left;
}

void Output::AppendLong(std::string_view _bytes) {
  while (!_bytes.empty()) {
    std::size_t room = static_cast<std::size_t>(end_ - cursor_);
    if (room == 0) {
      Drain();
      room = static_cast<std::size_t>(end_ - cursor_);
    }
    const std::size_t n = _bytes.size() < room ? _bytes.size() : room;
    std::memcpy(cursor_, _bytes.data(), n);
    cursor_ += n;
    _bytes.remove_prefix(n);
  }
}

}  // namespace Lumo::Common::Json
