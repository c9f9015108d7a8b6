/*
 * Serves small objects from one slot pool per size class and larger ones from the heap. Allocate
 * prefers a run of the current thread that fits the class and otherwise asks the pool; Release
 * works out the class again from the size it is given. Runs form a chain per thread, innermost
 * first. The static functions work on the shared pool, or bypass it when the address sanitizer is
 * on.
 */
#include "spreadsheet/formulas/FormulaMemory.h"

#include "spreadsheet/model/storage/CellPool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define GM_FORMULA_MEMORY_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GM_FORMULA_MEMORY_HEAP 1
#endif
#endif

namespace {

// Rounds up to a multiple of Granularity: 17 to 24 bytes give class 3, and 512 gives 64, the last
// index of FPools.
std::size_t ClassOf(std::size_t ASize)
{
    return (ASize == 0 ? 1 : ASize + TgmSpreadSheetFormulaMemoryPool::Granularity - 1) /
           TgmSpreadSheetFormulaMemoryPool::Granularity;
}

// The innermost run of this thread.
thread_local TgmSpreadSheetFormulaMemoryPool::TRun* CurrentRun = nullptr;

} // namespace

TgmSpreadSheetFormulaMemoryPool::TRun::TRun(TgmSpreadSheetFormulaMemoryPool& APool, std::size_t ASize)
    : FPool(APool), FClass(ASize <= MaxObjectSize ? ClassOf(ASize) : 0), FOuter(CurrentRun)
{
    CurrentRun = this;
}

TgmSpreadSheetFormulaMemoryPool::TRun::~TRun()
{
    // Runs must end in reverse order on the thread that began them, or CurrentRun would be left
    // pointing at a dead one.
    CurrentRun = FOuter;
    // The last slot first: a slab's slots never handed out stay one run.
    if (FNext < FCount) {
        TgmSpreadSheetSlotPool& pool = FPool.PoolOf(FClass);
        // With 10 of 256 slots taken, indexes 255 down to 10 go back.
        while (FCount > FNext)
            pool.Free(FSlots[--FCount]);
    }
}

void* TgmSpreadSheetFormulaMemoryPool::TRun::Take()
{
    if (FNext == FCount) {
        // Slots never handed out, which follow the run before in its slab
        // (that run's last slot may be gone by now: it is not asked about).
        FNext = FCount = 0;
        FPool.PoolOf(FClass).AllocateRun(nullptr, Length, FSlots);
        // Set only once the slots are there: if AllocateRun raises, the run stays empty and its
        // destructor frees nothing.
        FCount = Length;
    }
    return FSlots[FNext++];
}

TgmSpreadSheetFormulaMemoryPool::~TgmSpreadSheetFormulaMemoryPool()
{
    for (std::atomic<TgmSpreadSheetSlotPool*>& pool : FPools)
        delete pool.load();
}

TgmSpreadSheetSlotPool& TgmSpreadSheetFormulaMemoryPool::PoolOf(std::size_t AClass)
{
    // The acquire pairs with the release store below, so a thread that sees the pointer also sees
    // the finished pool, without the lock.
    if (TgmSpreadSheetSlotPool* pool = FPools[AClass].load(std::memory_order_acquire))
        return *pool;
    std::lock_guard lock(FCreating);
    // Looked up again under the lock, since another thread may have made the pool meanwhile; the
    // mutex already gives the ordering.
    TgmSpreadSheetSlotPool* pool = FPools[AClass].load(std::memory_order_relaxed);
    if (!pool) {
        pool = new TgmSpreadSheetSlotPool(AClass * Granularity);
        FPools[AClass].store(pool, std::memory_order_release);
    }
    return *pool;
}

void* TgmSpreadSheetFormulaMemoryPool::Allocate(std::size_t ASize)
{
    if (ASize > MaxObjectSize)
        return ::operator new(ASize);
    const std::size_t sizeClass = ClassOf(ASize);
    // Outer runs are searched too, so a nested run of another size doesn't hide them.
    for (TRun* run = CurrentRun; run; run = run->FOuter)
        if (run->FClass == sizeClass && &run->FPool == this)
            return run->Take();
    return PoolOf(sizeClass).Allocate();
}

void TgmSpreadSheetFormulaMemoryPool::Release(void* AObject, std::size_t ASize) noexcept
{
    if (!AObject)
        return;
    // The pool needs no null check: allocating an object of this class has already made it.
    if (ASize > MaxObjectSize)
        ::operator delete(AObject);
    else
        FPools[ClassOf(ASize)].load(std::memory_order_acquire)->Free(AObject);
}

std::size_t TgmSpreadSheetFormulaMemoryPool::SlabCount() const
{
    std::size_t count = 0;
    for (const std::atomic<TgmSpreadSheetSlotPool*>& pool : FPools)
        if (const TgmSpreadSheetSlotPool* slots = pool.load(std::memory_order_acquire))
            count += slots->SlabCount();
    return count;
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

void TgmSpreadSheetFormulaMemoryPool::MakeAhead(std::size_t ASize, std::size_t ACount,
                                                const std::atomic<bool>* AStop)
{
#if defined(GM_FORMULA_MEMORY_HEAP)
    (void)ASize;
    (void)ACount;
    (void)AStop;
#else
    if (ASize > MaxObjectSize)
        return;
    TgmSpreadSheetSlotPool& pool = Shared().PoolOf(ClassOf(ASize));
    // Rounds up to whole slabs: 250 objects at 100 slots per slab ask for 3.
    pool.MakeSlabsAhead((ACount + pool.SlotsPerSlab() - 1) / pool.SlotsPerSlab(), AStop);
#endif
}

void TgmSpreadSheetFormulaMemoryPool::ReleaseAhead(std::size_t ASize)
{
#if defined(GM_FORMULA_MEMORY_HEAP)
    (void)ASize;
#else
    if (ASize <= MaxObjectSize)
        Shared().PoolOf(ClassOf(ASize)).ReleaseSlabsAhead();
#endif
}

void TgmSpreadSheetFormulaMemoryPool::WakeAhead(std::size_t ASize)
{
#if defined(GM_FORMULA_MEMORY_HEAP)
    (void)ASize;
#else
    if (ASize <= MaxObjectSize)
        Shared().PoolOf(ClassOf(ASize)).WakeSlabsAhead();
#endif
}

void TgmSpreadSheetFormulaMemoryPool::Delete(void* AObject, std::size_t ASize) noexcept
{
#if defined(GM_FORMULA_MEMORY_HEAP)
    (void)ASize;
    ::operator delete(AObject);
#else
    // Null is accepted here as on the heap, since Release returns at once.
    Shared().Release(AObject, ASize);
#endif
}
