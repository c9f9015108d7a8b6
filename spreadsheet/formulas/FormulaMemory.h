#pragma once
// Memory of formulas and their tokens.
//
// A loaded sheet holds a formula object and a few tokens per formula cell:
// millions of small objects of a dozen sizes, made in one go and mostly
// freed together with their sheet. Each size has its own slot pool (the
// cells' allocator): an object costs its size without a heap header, a
// sheet's objects sit together in slabs, and a slab whose objects are all
// freed goes back to the system.
//
// Objects larger than MaxObjectSize come from the ordinary heap. The
// sanitizer build uses the ordinary heap for every object, so that it sees
// each one.

#include <atomic>
#include <cstddef>
#include <mutex>

class TgmSpreadSheetSlotPool;

class TgmSpreadSheetFormulaMemoryPool
{
public:
    static constexpr std::size_t Granularity = 8;
    static constexpr std::size_t MaxObjectSize = 512;

    TgmSpreadSheetFormulaMemoryPool() = default;
    // Gives every slab back, whether its objects were freed or not.
    ~TgmSpreadSheetFormulaMemoryPool();
    TgmSpreadSheetFormulaMemoryPool(const TgmSpreadSheetFormulaMemoryPool&) = delete;
    TgmSpreadSheetFormulaMemoryPool& operator=(const TgmSpreadSheetFormulaMemoryPool&) = delete;

    // ASize bytes aligned to Granularity; raises std::bad_alloc.
    void* Allocate(std::size_t ASize);
    // AObject must come from Allocate with the same ASize.
    void Release(void* AObject, std::size_t ASize) noexcept;

    // Slabs held now (for tests and diagnostics).
    std::size_t SlabCount() const;

    // The pool of the workbooks' formulas and tokens (never destroyed:
    // static objects may free tokens late at exit).
    static TgmSpreadSheetFormulaMemoryPool& Shared();
    // Allocate/Release of the shared pool, or the ordinary heap in the
    // sanitizer build: what the formula and token classes call.
    static void* New(std::size_t ASize);
    static void Delete(void* AObject, std::size_t ASize) noexcept;
    // Makes the memory of ACount objects of ASize bytes ahead of the thread
    // that is to create them (TgmSpreadSheetSlotPool::MakeSlabsAhead), on
    // a thread with time to spare; and gives back what was made ahead and
    // not taken. Nothing on the ordinary heap. AStop set, WakeAhead ends
    // MakeAhead.
    static void MakeAhead(std::size_t ASize, std::size_t ACount, const std::atomic<bool>* AStop);
    static void WakeAhead(std::size_t ASize);
    static void ReleaseAhead(std::size_t ASize);

    // While it lives, the objects of its size that its thread takes from
    // the pool come out of runs of slots taken under one lock each, for a
    // thread that makes a large number of them in a row (a load's
    // formulas): a lock per object costs it more than the object, and
    // another thread making memory ahead waits on the same lock. The slots
    // of the last run not taken go back when it ends. Runs nest. In the
    // sanitizer build New takes no slot of a pool, so a run of the shared
    // pool changes nothing there.
    class TRun
    {
    public:
        TRun(TgmSpreadSheetFormulaMemoryPool& APool, std::size_t ASize);
        ~TRun();
        TRun(const TRun&) = delete;
        TRun& operator=(const TRun&) = delete;

    private:
        friend class TgmSpreadSheetFormulaMemoryPool;
        static constexpr std::size_t Length = 256;
        void* Take();

        TgmSpreadSheetFormulaMemoryPool& FPool;
        std::size_t FClass;
        TRun* FOuter;
        std::size_t FNext = 0;
        std::size_t FCount = 0;
        void* FSlots[Length];
    };

private:
    static constexpr std::size_t ClassCount = MaxObjectSize / Granularity + 1;

    // The pool of a size class, made on first use.
    TgmSpreadSheetSlotPool& PoolOf(std::size_t AClass);

    std::mutex FCreating;
    std::atomic<TgmSpreadSheetSlotPool*> FPools[ClassCount] = {};
};
