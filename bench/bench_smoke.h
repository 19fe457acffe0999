// Every benchmark runs two ways: by hand for its figures, and from the test command as a smoke run
// (MJ_BENCH_SMOKE=1) that shows only that it still starts, finds what it drives and finishes. A
// smoke run takes the smallest sizes and one round, and its figures mean nothing.
#pragma once

#include <cstdlib>
#include <cstring>

namespace Bench {

inline bool Smoke() {
  const char* value = std::getenv("MJ_BENCH_SMOKE");
  return value && std::strcmp(value, "1") == 0;
}

// `measured` for a run by hand, `smoke` for the smoke run.
template <class T>
T Pick(T _measured, T _smoke) {
  return Smoke() ? _smoke : _measured;
}

}  // namespace Bench
