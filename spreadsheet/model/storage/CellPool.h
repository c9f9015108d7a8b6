#pragma once
// The allocators behind the cells and the rows of every sheet.
//
// A sheet holds millions of objects of one small size; the general heap adds
// a header to each and rounds it up, which costs as much as a cell itself.
// A slot pool carves fixed slots out of aligned slabs instead: a slot costs
// its size and nothing more, a freed slot is reused first, and a slab whose
// slots are all free again goes back to the heap (one empty slab is kept, so
// that an object freed and made again does not churn the heap).
//
// Two pools exist, one per kind of object:
// - the cell pool hands out a slot right after a given one when it is still
//   untouched (AllocateAfter), so the cells of a row filled left to right
//   sit side by side and the row can keep them as one run (RowsColumns.h);
// - the row pool numbers its slots: a 32-bit id names a row for as long as
//   it lives, which is how a cell knows its row in four bytes.
//
// Thread-safe: workbooks may live on other threads than the user interface's
// (loading, tests), so a pool takes a lock per call; turning an id into its
// slot takes none (the slabs of live objects never move).

#include <QtGlobal>
#include <atomic>
#include <cstddef>

class TgmSpreadSheetSlotPool
{
public:
    explicit TgmSpreadSheetSlotPool(std::size_t ASlotSize);
    // Gives every slab back; the slots must be free by then.
    ~TgmSpreadSheetSlotPool();
    TgmSpreadSheetSlotPool(const TgmSpreadSheetSlotPool&) = delete;
    TgmSpreadSheetSlotPool& operator=(const TgmSpreadSheetSlotPool&) = delete;

    std::size_t SlotSize() const { return FSlotSize; }
    void* Allocate();
    // The slot that follows APrevious when it was never handed out yet,
    // else any slot.
    void* AllocateAfter(const void* APrevious);
    // A slot followed by slots never handed out (where a run of slots may
    // start), even when freed slots are waiting elsewhere.
    void* AllocateUntouched();
    // ACount slots into ASlots under one lock, as many AllocateAfter calls
    // would give them, each after the one before it (the first after
    // APrevious; AllocateUntouched's when APrevious is nullptr). All or
    // nothing: raises std::bad_alloc with no slot taken.
    void AllocateRun(const void* APrevious, std::size_t ACount, void** ASlots);
    void Free(void* ASlot);
    // ACount slots under one lock, as many Free calls would give them back
    // in that order.
    void FreeEach(void* const* ASlots, std::size_t ACount);
    // Maps ACount slabs and makes their pages, outside the lock, for the
    // slabs the pool takes next: a thread with time to spare runs it ahead
    // of one that fills a large number of slots. It keeps a few batches
    // ahead, waiting for the pool to take them; AStop set (then
    // WakeSlabsAhead) ends it.
    void MakeSlabsAhead(std::size_t ACount, const std::atomic<bool>* AStop);
    void WakeSlabsAhead();
    // One batch of MakeSlabsAhead's, for a thread that makes pages between
    // other work: it never waits nor raises, and answers false, making
    // nothing, when as many slabs as MakeSlabsAhead keeps are made or being
    // made (or no memory could be mapped).
    bool MakeSlabBatchAhead();
    // Gives back the slabs made ahead that the pool did not take (a batch
    // still being made is not among them: stop its thread first).
    void ReleaseSlabsAhead();
    // The slots a slab holds.
    std::size_t SlotsPerSlab() const { return FSlotsPerSlab; }

    // The number of a live slot, and the slot of a number.
    quint32 IdOf(const void* ASlot) const;
    void* SlotOf(quint32 AId) const;

    // What the pool holds now (for tests and statistics).
    std::size_t SlabCount() const;
    std::size_t UsedSlotCount() const;
    std::size_t SlabsMadeAhead() const;

private:
    struct TSlab;
    struct TState;
    class TTakingLock;
    TSlab* NewSlab();
    // Maps a batch, makes its pages and hands it to the pool as made ahead;
    // the caller counted it in MakingAhead.
    void AddBatchAhead();
    void* TakeFrom(TSlab* ASlab, void* ASlot);
    char* End(TSlab* ASlab) const;
    void LinkWithRoom(TSlab* ASlab);
    // The calls above, the lock held.
    void* AllocateLocked();
    void* AllocateAfterLocked(const void* APrevious);
    void* AllocateUntouchedLocked();
    void FreeLocked(void* ASlot);
    void UnlinkWithRoom(TSlab* ASlab);

    std::size_t FSlotSize;
    std::size_t FFirstSlotOffset;
    std::size_t FSlotsPerSlab;
    TState* FState;
};

namespace gmSpreadSheetCellPool {

// The size of a slot.
constexpr std::size_t SlotSize = 24;

TgmSpreadSheetSlotPool& Pool();
inline void* Allocate() { return Pool().Allocate(); }
inline void* AllocateAfter(const void* APrevious) { return Pool().AllocateAfter(APrevious); }
inline void* AllocateUntouched() { return Pool().AllocateUntouched(); }
inline void AllocateRun(const void* APrevious, std::size_t ACount, void** ASlots)
{
    Pool().AllocateRun(APrevious, ACount, ASlots);
}
inline void Free(void* ASlot) { Pool().Free(ASlot); }
inline void FreeEach(void* const* ASlots, std::size_t ACount) { Pool().FreeEach(ASlots, ACount); }

// What the pool holds now (for tests and statistics).
inline std::size_t SlabCount() { return Pool().SlabCount(); }
inline std::size_t UsedSlotCount() { return Pool().UsedSlotCount(); }

} // namespace gmSpreadSheetCellPool

namespace gmSpreadSheetRowPool {

// The size of a slot: the size of a row (checked where the row is made).
constexpr std::size_t SlotSize = 56;

TgmSpreadSheetSlotPool& Pool();

} // namespace gmSpreadSheetRowPool
