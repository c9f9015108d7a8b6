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
// Every form that the replaced delete may free is replaced too: the library's
// own nothrow and array forms would otherwise allocate with the sanitizer's
// allocator and be freed here with free.
void* operator new(std::size_t ASize, const std::nothrow_t&) noexcept
{
    if (gCountAllocations)
        ++gAllocations;
    return std::malloc(ASize ? ASize : 1);
}
void* operator new[](std::size_t ASize) { return operator new(ASize); }
void* operator new[](std::size_t ASize, const std::nothrow_t& ATag) noexcept { return operator new(ASize, ATag); }
void operator delete(void* APtr, const std::nothrow_t&) noexcept { std::free(APtr); }
void operator delete[](void* APtr) noexcept { std::free(APtr); }
void operator delete[](void* APtr, std::size_t) noexcept { std::free(APtr); }
void operator delete[](void* APtr, const std::nothrow_t&) noexcept { std::free(APtr); }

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
