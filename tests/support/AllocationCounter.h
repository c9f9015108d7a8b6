#pragma once
// Counts heap allocations between Start and Stop, to show that a hot path
// (interning a value that is already there) allocates nothing. The global
// operator new of this test program is replaced in AllocationCounter.cpp.

namespace gmTestAllocations {
void Start();
// The number of allocations since Start.
int Stop();
} // namespace gmTestAllocations
