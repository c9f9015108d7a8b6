#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
bool gCountAllocations = false;
int gAllocations = 0;
} // namespace

void* operator new(std::size_t ASize)
{
    if (gCountAllocations)
        ++gAllocations;
    if (void* p = std::malloc(ASize ? ASize : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* APtr) noexcept { std::free(APtr); }
void operator delete(void* APtr, std::size_t) noexcept { std::free(APtr); }

namespace gmTestAllocations {

void Start()
{
    gAllocations = 0;
    gCountAllocations = true;
}

int Stop()
{
    gCountAllocations = false;
    return gAllocations;
}

} // namespace gmTestAllocations
