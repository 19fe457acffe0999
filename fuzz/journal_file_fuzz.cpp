// The whole journal file: unscramble, then decode.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "journal_check.h"
#include "platform/core/log.h"

namespace {

using Lumo::Common::Utilities::PieceUnscrambler;
using Lumo::Common::Utilities::ResourceHelper;
using Lumo::Common::Utilities::ScrambleError;

// The text, or the error message with false.
using Result = std::pair<bool, std::string>;

Result Whole(std::string_view _file) {
  try {
    return {true, ResourceHelper::DecryptText(_file)};
  } catch (const ScrambleError& e) {
    return {false, e.what()};
  }
}

std::string_view WithoutByteOrderMark(std::string_view _file) {
  return _file.starts_with("\xEF\xBB\xBF") ? _file.substr(3) : _file;
}

// The same as the file reader makes it, the file arriving _piece bytes at a time (a file it
// hands back is read whole, as the reader does): it must be what the whole text gives.
Result InPieces(std::string_view _file, std::size_t _piece) {
  try {
    std::string out;
    PieceUnscrambler unscrambler(out, ResourceHelper::PRE_STRING.size(),
                                 ResourceHelper::POST_STRING.size(), _file.size());
    std::string held;
    for (std::size_t at = 0; at < _file.size(); at += _piece) {
      held.append(_file.substr(at, _piece));
      const std::size_t taken = unscrambler.Feed(held);
      if (taken == PieceUnscrambler::WHOLE) return Whole(WithoutByteOrderMark(_file));
      held.erase(0, taken);
    }
    unscrambler.Finish(held);
    return {true, out};
  } catch (const ScrambleError& e) {
    return {false, e.what()};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _data, std::size_t _size) {
  static const bool quiet = (engine::Debug::SetConsoleEcho(false), true);
  (void)quiet;
  const std::string file(reinterpret_cast<const char*>(_data), _size);
  // A byte order mark is the piece reader's to drop; the whole text is given without it.
  const Result plain = Whole(WithoutByteOrderMark(file));
  if (InPieces(file, _size ? 1 + _data[_size - 1] % 61 : 1) != plain) std::abort();
  if (!plain.first) return 0;
  fuzzcheck::ReadRecordText(plain.second);
  return 0;
}
