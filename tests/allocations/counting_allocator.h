// The global allocation functions of this test binary count what they
// hand out, in every thread.
#pragma once

#include <cstddef>

namespace kv::test {

// Allocations made so far.
long AllocationCount();
// Bytes asked for so far.
size_t AllocatedBytes();

}  // namespace kv::test
