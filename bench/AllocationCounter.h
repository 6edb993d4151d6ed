#pragma once
// Counts heap allocations made by the benchmark program, so a benchmark can report how many a
// step makes (the global operator new of this program counts before it allocates).

#include <cstdint>

namespace bench {

/// Heap allocations (operator new calls of any form) made by this process so far.
std::uint64_t AllocationCount();

}  // namespace bench
