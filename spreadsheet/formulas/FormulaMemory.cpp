#include "spreadsheet/formulas/FormulaMemory.h"

#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#else
#include <cstdlib>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define GM_FORMULA_MEMORY_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GM_FORMULA_MEMORY_HEAP 1
#endif
#endif

// Sits at the start of its slab (slabs are aligned to their size, so an
// object finds its slab by rounding its address down).
struct TgmSpreadSheetFormulaMemoryPool::TSlab
{
    // The size class's list of slabs with room.
    TSlab* Prev = nullptr;
    TSlab* Next = nullptr;
    bool Listed = false;
    // The pool's list of all slabs.
    TSlab* AllPrev = nullptr;
    TSlab* AllNext = nullptr;
    // Freed objects, each holding the next one in its first word.
    void* Free = nullptr;
    // Never used space: [Bump, End).
    char* Bump = nullptr;
    char* End = nullptr;
    std::size_t Class = 0;
    std::size_t Live = 0;

    std::size_t ObjectSize() const { return Class * Granularity; }
    bool HasRoom() const { return Free || std::size_t(End - Bump) >= ObjectSize(); }
};

namespace {

constexpr std::size_t HeaderSize = 128;

std::size_t ClassOf(std::size_t ASize)
{
    return (ASize == 0 ? 1 : ASize + TgmSpreadSheetFormulaMemoryPool::Granularity - 1) /
           TgmSpreadSheetFormulaMemoryPool::Granularity;
}

// SlabSize bytes aligned to SlabSize; nil when the system has no memory.
void* MapSlab(bool AHugePages)
{
    constexpr std::size_t size = TgmSpreadSheetFormulaMemoryPool::SlabSize;
#if defined(__linux__)
    // Twice the size, then the parts before and after the aligned slab go
    // back.
    void* mapped = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + size - 1) & ~std::uintptr_t(size - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const std::uintptr_t tail = start + 2 * size - (aligned + size); tail > 0)
        munmap(reinterpret_cast<void*>(aligned + size), tail);
#if defined(MADV_HUGEPAGE)
    // One fault per slab instead of one per page; only for sizes that
    // already filled a slab, so that a small workbook stays small.
    if (AHugePages)
        madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(aligned);
#else
    (void)AHugePages;
    return std::aligned_alloc(size, size);
#endif
}

void UnmapSlab(void* ASlab)
{
#if defined(__linux__)
    munmap(ASlab, TgmSpreadSheetFormulaMemoryPool::SlabSize);
#else
    std::free(ASlab);
#endif
}

} // namespace

static_assert(sizeof(void*) <= TgmSpreadSheetFormulaMemoryPool::Granularity);

TgmSpreadSheetFormulaMemoryPool::~TgmSpreadSheetFormulaMemoryPool()
{
    while (FAll)
        FreeSlab(FAll);
}

void* TgmSpreadSheetFormulaMemoryPool::Allocate(std::size_t ASize)
{
    if (ASize > MaxObjectSize)
        return ::operator new(ASize);
    const std::size_t objectClass = ClassOf(ASize);
    std::lock_guard lock(FLock);
    TSlab* slab = FRoom[objectClass];
    if (!slab)
        slab = NewSlab(objectClass);
    void* object;
    if (slab->Free) {
        object = slab->Free;
        slab->Free = *static_cast<void**>(object);
    } else {
        object = slab->Bump;
        slab->Bump += slab->ObjectSize();
    }
    ++slab->Live;
    if (!slab->HasRoom())
        Unlink(slab);
    return object;
}

void TgmSpreadSheetFormulaMemoryPool::Release(void* AObject, std::size_t ASize) noexcept
{
    if (!AObject)
        return;
    if (ASize > MaxObjectSize) {
        ::operator delete(AObject);
        return;
    }
    auto* slab = reinterpret_cast<TSlab*>(reinterpret_cast<std::uintptr_t>(AObject) & ~std::uintptr_t(SlabSize - 1));
    std::lock_guard lock(FLock);
    *static_cast<void**>(AObject) = slab->Free;
    slab->Free = AObject;
    --slab->Live;
    if (slab->Live == 0 && FSlabs[slab->Class] > 1) {
        FreeSlab(slab);
        return;
    }
    if (!slab->Listed)
        Link(slab);
}

std::size_t TgmSpreadSheetFormulaMemoryPool::SlabCount() const
{
    std::lock_guard lock(FLock);
    std::size_t count = 0;
    for (std::size_t slabs : FSlabs)
        count += slabs;
    return count;
}

TgmSpreadSheetFormulaMemoryPool::TSlab* TgmSpreadSheetFormulaMemoryPool::NewSlab(std::size_t AClass)
{
    static_assert(sizeof(TSlab) <= HeaderSize);
    void* memory = MapSlab(FSlabs[AClass] > 0);
    if (!memory)
        throw std::bad_alloc();
    auto* slab = new (memory) TSlab;
    slab->Class = AClass;
    slab->Bump = static_cast<char*>(memory) + HeaderSize;
    slab->End = static_cast<char*>(memory) + SlabSize;
    slab->AllNext = FAll;
    if (FAll)
        FAll->AllPrev = slab;
    FAll = slab;
    ++FSlabs[AClass];
    Link(slab);
    return slab;
}

void TgmSpreadSheetFormulaMemoryPool::Link(TSlab* ASlab)
{
    TSlab*& head = FRoom[ASlab->Class];
    ASlab->Prev = nullptr;
    ASlab->Next = head;
    if (head)
        head->Prev = ASlab;
    head = ASlab;
    ASlab->Listed = true;
}

void TgmSpreadSheetFormulaMemoryPool::Unlink(TSlab* ASlab)
{
    if (!ASlab->Listed)
        return;
    if (ASlab->Prev)
        ASlab->Prev->Next = ASlab->Next;
    else
        FRoom[ASlab->Class] = ASlab->Next;
    if (ASlab->Next)
        ASlab->Next->Prev = ASlab->Prev;
    ASlab->Prev = ASlab->Next = nullptr;
    ASlab->Listed = false;
}

void TgmSpreadSheetFormulaMemoryPool::FreeSlab(TSlab* ASlab) noexcept
{
    Unlink(ASlab);
    if (ASlab->AllPrev)
        ASlab->AllPrev->AllNext = ASlab->AllNext;
    else
        FAll = ASlab->AllNext;
    if (ASlab->AllNext)
        ASlab->AllNext->AllPrev = ASlab->AllPrev;
    --FSlabs[ASlab->Class];
    ASlab->~TSlab();
    UnmapSlab(ASlab);
}

TgmSpreadSheetFormulaMemoryPool& TgmSpreadSheetFormulaMemoryPool::Shared()
{
    static auto* pool = new TgmSpreadSheetFormulaMemoryPool;
    return *pool;
}

void* TgmSpreadSheetFormulaMemoryPool::New(std::size_t ASize)
{
#if defined(GM_FORMULA_MEMORY_HEAP)
    return ::operator new(ASize);
#else
    return Shared().Allocate(ASize);
#endif
}

void TgmSpreadSheetFormulaMemoryPool::Delete(void* AObject, std::size_t ASize) noexcept
{
#if defined(GM_FORMULA_MEMORY_HEAP)
    (void)ASize;
    ::operator delete(AObject);
#else
    Shared().Release(AObject, ASize);
#endif
}
