// The two JSON readers against each other on any text (fuzzcheck::CompareReaders).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "journal_check.h"
#include "platform/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _data, std::size_t _size) {
  // A static's initialiser runs once per process, so the console echo goes off before the first
  // text is compared and is not touched again for later ones.
  static const bool quiet = (engine::Debug::SetConsoleEcho(false), true);
  (void)quiet;
  const std::string difference =
      fuzzcheck::CompareReaders(std::string(reinterpret_cast<const char*>(_data), _size));
  if (!difference.empty()) {
    std::fprintf(stderr, "the readers differ: %s\n", difference.c_str());
    // The abort is what makes the fuzzer record this input as a failure.
    std::abort();
  }
  return 0;
}
