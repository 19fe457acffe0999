/*
 * Replaces the program's global operator new and delete with versions over malloc and free that
 * refuse a single request larger than a process-wide limit. The new forms go through two helpers,
 * one plain and one for aligned memory, which compare the size with the limit and throw
 * std::bad_alloc; the nothrow forms turn that exception into nullptr. AllocationLimit sets the
 * limit when built and lifts it when destroyed, for all threads at once.
 */
#include "cloud/allocation_limit.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

// The largest size_t means no cap: no request can exceed it, so the check needs no separate flag.
constexpr std::size_t NO_LIMIT = std::numeric_limits<std::size_t>::max();
// Constant-initialised, so allocations made by other files' static constructors already find
// NO_LIMIT here.
std::atomic<std::size_t> limit{NO_LIMIT};

void* Allocate(std::size_t _size) {
  // The limit is per request, not a running total: with 1000 set, 1000 bytes pass and 1001 throw.
  if (_size > limit.load(std::memory_order_relaxed)) throw std::bad_alloc();
  // malloc(0) may return null, which would look like a failure here.
  if (void* memory = std::malloc(_size ? _size : 1)) return memory;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t _size, std::align_val_t _alignment) {
  const auto alignment = static_cast<std::size_t>(_alignment);
  if (_size > limit.load(std::memory_order_relaxed)) throw std::bad_alloc();
  // The size becomes a multiple of the alignment: 100 bytes at 64 give 163 / 64 * 64 = 128. Zero
  // stays zero, so one alignment unit is requested instead.
  const std::size_t rounded = (_size + alignment - 1) / alignment * alignment;
  if (void* memory = std::aligned_alloc(alignment, rounded ? rounded : alignment)) return memory;
  throw std::bad_alloc();
}

}  // namespace

namespace cloudtest {

AllocationLimit::AllocationLimit(std::size_t _bytes) {
  limit = _bytes;
}

AllocationLimit::~AllocationLimit() {
  // Lifts the cap rather than bringing back an earlier one, so these objects are not for nesting.
  limit = NO_LIMIT;
}

}  // namespace cloudtest

// Every form of operator new and delete, so that all of them pair malloc with free.
void* operator new(std::size_t _size) {
  return Allocate(_size);
}
void* operator new[](std::size_t _size) {
  return Allocate(_size);
}
void* operator new(std::size_t _size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(_size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t _size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(_size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t _size, std::align_val_t _alignment) {
  return AllocateAligned(_size, _alignment);
}
void* operator new[](std::size_t _size, std::align_val_t _alignment) {
  return AllocateAligned(_size, _alignment);
}
void* operator new(std::size_t _size, std::align_val_t _alignment, const std::nothrow_t&) noexcept {
  try {
    return AllocateAligned(_size, _alignment);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t _size, std::align_val_t _alignment,
                     const std::nothrow_t&) noexcept {
  try {
    return AllocateAligned(_size, _alignment);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* _memory) noexcept {
  std::free(_memory);
}
void operator delete[](void* _memory) noexcept {
  std::free(_memory);
}
void operator delete(void* _memory, std::size_t) noexcept {
  std::free(_memory);
}
void operator delete[](void* _memory, std::size_t) noexcept {
  std::free(_memory);
}
void operator delete(void* _memory, const std::nothrow_t&) noexcept {
  std::free(_memory);
}
void operator delete[](void* _memory, const std::nothrow_t&) noexcept {
  std::free(_memory);
}
void operator delete(void* _memory, std::align_val_t) noexcept {
  std::free(_memory);
}
void operator delete[](void* _memory, std::align_val_t) noexcept {
  std::free(_memory);
}
void operator delete(void* _memory, std::size_t, std::align_val_t) noexcept {
  std::free(_memory);
}
void operator delete[](void* _memory, std::size_t, std::align_val_t) noexcept {
  std::free(_memory);
}
void operator delete(void* _memory, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(_memory);
}
void operator delete[](void* _memory, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(_memory);
}
