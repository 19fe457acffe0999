#pragma once

#include <cstddef>

namespace cloudtest {

// A memory cap for the binary that links allocation_limit.cpp: while one is set, every operator
// new asking for more than _bytes at once throws std::bad_alloc, as it does when the memory runs
// out. The sanitizers' allocators abort instead of throwing, so the cap replaces operator new.
class AllocationLimit {
 public:
  explicit AllocationLimit(std::size_t _bytes);
  ~AllocationLimit();
  AllocationLimit(const AllocationLimit&) = delete;
  AllocationLimit& operator=(const AllocationLimit&) = delete;
};

}  // namespace cloudtest
