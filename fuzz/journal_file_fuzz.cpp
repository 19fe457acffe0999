// The whole journal file: unscramble, then decode.
#include <cstddef>
#include <cstdint>
#include <string>

#include "journal_check.h"
#include "platform/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _data, std::size_t _size) {
  static const bool quiet = (engine::Debug::SetConsoleEcho(false), true);
  (void)quiet;
  const std::string file(reinterpret_cast<const char*>(_data), _size);
  std::string plain;
  try {
    plain = Lumo::Common::Utilities::ResourceHelper::DecryptText(file);
  } catch (const Lumo::Common::Utilities::ScrambleError&) {
    return 0;
  }
  fuzzcheck::ReadRecordText(plain);
  return 0;
}
