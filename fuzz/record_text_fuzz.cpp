// A record text as it arrives from the cloud node or a hand-edited file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "journal_check.h"
#include "platform/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _data, std::size_t _size) {
  static const bool quiet = (engine::Debug::SetConsoleEcho(false), true);
  (void)quiet;
  fuzzcheck::ReadRecordText(std::string(reinterpret_cast<const char*>(_data), _size));
  return 0;
}
