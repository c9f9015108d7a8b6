#include "spreadsheet/model/storage/CellPool.h"

#include "platform/HugePageAllocator.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <sys/mman.h>
#include <vector>

namespace {

// Slabs are aligned to their size, so the slab of a slot is its address with
// the low bits cleared.
constexpr std::size_t SlabSize = std::size_t(1) << 16;

// Slab numbers: a directory of pages of slab pointers, so that a page never
// moves once a reader may look into it.
constexpr std::size_t SlabPageBits = 12;
constexpr std::size_t SlabPageSize = std::size_t(1) << SlabPageBits;
constexpr std::size_t SlabPageCount = 1024;

struct TFreeSlot
{
    TFreeSlot* Next;
};

// Slabs are mapped from the system directly, a batch at a time, cut out of a
// mapping one slab larger so that they are aligned: the heap's aligned
// allocations leave gaps beside each slab that cost a tenth of the cells'
// memory. A slab's pages cost nothing until they are touched, and each slab
// goes back to the system on its own.
constexpr std::size_t SlabBatch = 16;

using TSlabBatch = std::array<void*, SlabBatch>;

// Handed out from the lowest address on, which is listed last.
TSlabBatch MapBatch()
{
    const auto aligned = reinterpret_cast<std::uintptr_t>(gmMapAligned(SlabBatch * SlabSize, SlabSize));
    TSlabBatch batch;
    for (std::size_t i = 0; i < SlabBatch; ++i)
        batch[i] = reinterpret_cast<void*>(aligned + (SlabBatch - 1 - i) * SlabSize);
    return batch;
}

void MapSlabs(std::vector<void*>& AFresh)
{
    const TSlabBatch batch = MapBatch();
    AFresh.insert(AFresh.end(), batch.begin(), batch.end());
}

void UnmapSlab(void* ASlab)
{
    munmap(ASlab, SlabSize);
}

// No more slabs than this wait made ahead: the memory held grows as the
// filling's own would.
constexpr std::size_t MadeAheadLimit = 4 * SlabBatch;

} // namespace

struct TgmSpreadSheetSlotPool::TSlab
{
    TFreeSlot* FreeSlots = nullptr;
    // Slots past this one have never been handed out.
    char* Untouched = nullptr;
    std::size_t Used = 0;
    // The slabs with a free slot form a list.
    TSlab* PrevWithRoom = nullptr;
    TSlab* NextWithRoom = nullptr;
    quint32 Number = 0;
    bool HasRoom = false;
};

struct TgmSpreadSheetSlotPool::TState
{
    std::mutex Lock;
    TSlab* WithRoom = nullptr;
    TSlab* Spare = nullptr; // an empty slab kept back
    // The slab AllocateUntouched hands out from.
    TSlab* Filling = nullptr;
    std::size_t Slabs = 0;
    std::size_t UsedSlots = 0;
    // Slab numbers: the directory, and the numbers of freed slabs.
    std::unique_ptr<TSlab*[]> Pages[SlabPageCount];
    quint32 NextNumber = 0;
    std::vector<quint32> FreeNumbers;
    // Mapped slabs not in use yet; the last MadeAhead of them have their
    // pages made (MakeSlabsAhead).
    std::vector<void*> Fresh;
    std::size_t MadeAhead = 0;
    // Batches being made ahead outside the lock.
    std::size_t MakingAhead = 0;
    // Wakes a thread making slabs ahead when the pool took some of them.
    std::condition_variable AheadTaken;
    int AheadWaiting = 0;
    // Set under the lock when the thread making slabs ahead is to be woken:
    // the taking call wakes it once the lock is free, so that the woken
    // thread does not wait on the lock again and the taking thread need
    // not wake it twice.
    bool WakeAhead = false;
};

// The lock of a call that may take slabs made ahead; wakes the thread
// making them, once unlocked, when it took a batch's worth.
class TgmSpreadSheetSlotPool::TTakingLock
{
public:
    explicit TTakingLock(TState& AState) : FState(AState) { FState.Lock.lock(); }
    ~TTakingLock()
    {
        const bool wake = std::exchange(FState.WakeAhead, false);
        FState.Lock.unlock();
        if (wake)
            FState.AheadTaken.notify_all();
    }
    TTakingLock(const TTakingLock&) = delete;
    TTakingLock& operator=(const TTakingLock&) = delete;

private:
    TState& FState;
};

TgmSpreadSheetSlotPool::TgmSpreadSheetSlotPool(std::size_t ASlotSize)
    : FSlotSize(ASlotSize),
      FFirstSlotOffset((sizeof(TSlab) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
                       alignof(std::max_align_t)),
      FSlotsPerSlab((SlabSize - FFirstSlotOffset) / ASlotSize),
      FState(new TState)
{
}

TgmSpreadSheetSlotPool::~TgmSpreadSheetSlotPool()
{
    for (const std::unique_ptr<TSlab*[]>& page : FState->Pages)
        if (page)
            for (std::size_t i = 0; i < SlabPageSize; ++i)
                if (page[i])
                    UnmapSlab(page[i]);
    for (void* slab : FState->Fresh)
        UnmapSlab(slab);
    delete FState;
}

char* TgmSpreadSheetSlotPool::End(TSlab* ASlab) const
{
    return reinterpret_cast<char*>(ASlab) + FFirstSlotOffset + FSlotsPerSlab * FSlotSize;
}

void TgmSpreadSheetSlotPool::LinkWithRoom(TSlab* ASlab)
{
    ASlab->HasRoom = true;
    ASlab->PrevWithRoom = nullptr;
    ASlab->NextWithRoom = FState->WithRoom;
    if (FState->WithRoom)
        FState->WithRoom->PrevWithRoom = ASlab;
    FState->WithRoom = ASlab;
}

void TgmSpreadSheetSlotPool::UnlinkWithRoom(TSlab* ASlab)
{
    ASlab->HasRoom = false;
    (ASlab->PrevWithRoom ? ASlab->PrevWithRoom->NextWithRoom : FState->WithRoom) = ASlab->NextWithRoom;
    if (ASlab->NextWithRoom)
        ASlab->NextWithRoom->PrevWithRoom = ASlab->PrevWithRoom;
    ASlab->PrevWithRoom = nullptr;
    ASlab->NextWithRoom = nullptr;
}

TgmSpreadSheetSlotPool::TSlab* TgmSpreadSheetSlotPool::NewSlab()
{
    TState& state = *FState;
    if (TSlab* spare = state.Spare) {
        state.Spare = nullptr;
        return spare;
    }
    quint32 number;
    if (!state.FreeNumbers.empty()) {
        number = state.FreeNumbers.back();
    } else {
        if (state.NextNumber >= SlabPageCount * SlabPageSize)
            throw std::bad_alloc();
        number = state.NextNumber;
    }
    std::unique_ptr<TSlab*[]>& page = state.Pages[number >> SlabPageBits];
    if (!page)
        page.reset(new TSlab*[SlabPageSize]());
    if (state.Fresh.empty())
        MapSlabs(state.Fresh);
    void* memory = state.Fresh.back();
    state.Fresh.pop_back();
    if (state.MadeAhead > 0) {
        --state.MadeAhead;
        // Once a batch's worth is taken, the next one may be made.
        if (state.AheadWaiting > 0 && state.MadeAhead % SlabBatch == 0)
            state.WakeAhead = true;
    } else {
        // A fresh slab is about to be filled: its pages are made in one
        // call rather than one fault each, which is what a large load
        // spends most on.
        gmMakePages(memory, SlabSize);
    }
    if (!state.FreeNumbers.empty())
        state.FreeNumbers.pop_back();
    else
        ++state.NextNumber;
    ++state.Slabs;
    auto* slab = new (memory) TSlab;
    slab->Untouched = reinterpret_cast<char*>(memory) + FFirstSlotOffset;
    slab->Number = number;
    page[number & (SlabPageSize - 1)] = slab;
    return slab;
}

void TgmSpreadSheetSlotPool::MakeSlabsAhead(std::size_t ACount, const std::atomic<bool>* AStop)
{
    for (std::size_t made = 0; made < ACount; made += SlabBatch) {
        {
            std::unique_lock<std::mutex> lock(FState->Lock);
            ++FState->AheadWaiting;
            FState->AheadTaken.wait(lock, [&] {
                return (AStop && AStop->load()) ||
                       FState->MadeAhead + FState->MakingAhead * SlabBatch < MadeAheadLimit;
            });
            --FState->AheadWaiting;
            if (AStop && AStop->load())
                return;
            ++FState->MakingAhead;
        }
        AddBatchAhead();
    }
}

bool TgmSpreadSheetSlotPool::MakeSlabBatchAhead()
{
    {
        std::lock_guard<std::mutex> guard(FState->Lock);
        if (FState->MadeAhead + FState->MakingAhead * SlabBatch >= MadeAheadLimit)
            return false;
        ++FState->MakingAhead;
    }
    try {
        AddBatchAhead();
    } catch (const std::bad_alloc&) {
        // Pages made ahead are a help, not a need: the pool makes its own.
        return false;
    }
    return true;
}

void TgmSpreadSheetSlotPool::AddBatchAhead()
{
    TSlabBatch batch;
    try {
        batch = MapBatch();
    } catch (...) {
        std::lock_guard<std::mutex> guard(FState->Lock);
        --FState->MakingAhead;
        throw;
    }
    // A slab at a time, the one taken first first: the hold on the address
    // space each call takes stays short for threads that map or unmap
    // meanwhile.
    for (std::size_t i = SlabBatch; i-- > 0;)
        gmMakePages(batch[i], SlabSize);
    std::lock_guard<std::mutex> guard(FState->Lock);
    --FState->MakingAhead;
    try {
        FState->Fresh.insert(FState->Fresh.end(), batch.begin(), batch.end());
    } catch (...) {
        for (void* slab : batch)
            UnmapSlab(slab);
        throw;
    }
    FState->MadeAhead += SlabBatch;
}

void TgmSpreadSheetSlotPool::WakeSlabsAhead()
{
    std::lock_guard<std::mutex> guard(FState->Lock);
    FState->AheadTaken.notify_all();
}

void TgmSpreadSheetSlotPool::ReleaseSlabsAhead()
{
    std::lock_guard<std::mutex> guard(FState->Lock);
    for (; FState->MadeAhead > 0; --FState->MadeAhead) {
        UnmapSlab(FState->Fresh.back());
        FState->Fresh.pop_back();
    }
}

void* TgmSpreadSheetSlotPool::TakeFrom(TSlab* ASlab, void* ASlot)
{
    ++ASlab->Used;
    ++FState->UsedSlots;
    if (!ASlab->FreeSlots && ASlab->Untouched == End(ASlab))
        UnlinkWithRoom(ASlab);
    return ASlot;
}

void* TgmSpreadSheetSlotPool::Allocate()
{
    TTakingLock guard(*FState);
    return AllocateLocked();
}

void* TgmSpreadSheetSlotPool::AllocateLocked()
{
    TSlab* slab = FState->WithRoom;
    if (!slab) {
        slab = NewSlab();
        LinkWithRoom(slab);
    }
    void* result;
    if (TFreeSlot* slot = slab->FreeSlots) {
        slab->FreeSlots = slot->Next;
        result = slot;
    } else {
        result = slab->Untouched;
        slab->Untouched += FSlotSize;
    }
    return TakeFrom(slab, result);
}

void* TgmSpreadSheetSlotPool::AllocateAfter(const void* APrevious)
{
    TTakingLock guard(*FState);
    return AllocateAfterLocked(APrevious);
}

void* TgmSpreadSheetSlotPool::AllocateAfterLocked(const void* APrevious)
{
    if (APrevious) {
        auto* slab = reinterpret_cast<TSlab*>(reinterpret_cast<std::uintptr_t>(APrevious) & ~(SlabSize - 1));
        char* next = const_cast<char*>(static_cast<const char*>(APrevious)) + FSlotSize;
        if (slab->Untouched == next && next != End(slab)) {
            slab->Untouched += FSlotSize;
            return TakeFrom(slab, next);
        }
    }
    return AllocateLocked();
}

void* TgmSpreadSheetSlotPool::AllocateUntouched()
{
    TTakingLock guard(*FState);
    return AllocateUntouchedLocked();
}

void* TgmSpreadSheetSlotPool::AllocateUntouchedLocked()
{
    TSlab* slab = FState->Filling;
    if (!slab || slab->Untouched == End(slab)) {
        // Another slab with untouched slots first, else a new one.
        slab = FState->WithRoom;
        while (slab && slab->Untouched == End(slab))
            slab = slab->NextWithRoom;
        if (!slab) {
            slab = NewSlab();
            LinkWithRoom(slab);
        }
        FState->Filling = slab;
    }
    void* result = slab->Untouched;
    slab->Untouched += FSlotSize;
    return TakeFrom(slab, result);
}

void TgmSpreadSheetSlotPool::AllocateRun(const void* APrevious, std::size_t ACount, void** ASlots)
{
    if (ACount == 0)
        return;
    TTakingLock guard(*FState);
    std::size_t made = 0;
    try {
        while (made < ACount) {
            const void* previous = made > 0 ? ASlots[made - 1] : APrevious;
            if (!previous) {
                ASlots[made++] = AllocateUntouchedLocked();
                continue;
            }
            // The untouched slots that follow the previous one, taken at once.
            auto* slab = reinterpret_cast<TSlab*>(reinterpret_cast<std::uintptr_t>(previous) & ~(SlabSize - 1));
            char* next = const_cast<char*>(static_cast<const char*>(previous)) + FSlotSize;
            if (slab->Untouched != next || next == End(slab)) {
                ASlots[made++] = AllocateLocked();
                continue;
            }
            const std::size_t run = std::min(ACount - made, std::size_t(End(slab) - next) / FSlotSize);
            for (std::size_t i = 0; i < run; ++i)
                ASlots[made + i] = next + i * FSlotSize;
            slab->Untouched += run * FSlotSize;
            slab->Used += run;
            FState->UsedSlots += run;
            if (!slab->FreeSlots && slab->Untouched == End(slab))
                UnlinkWithRoom(slab);
            made += run;
        }
    } catch (...) {
        // All or nothing: the slots handed out so far go back.
        while (made > 0)
            FreeLocked(ASlots[--made]);
        throw;
    }
}

void TgmSpreadSheetSlotPool::Free(void* ASlot)
{
    if (!ASlot)
        return;
    std::lock_guard<std::mutex> guard(FState->Lock);
    FreeLocked(ASlot);
}

void TgmSpreadSheetSlotPool::FreeEach(void* const* ASlots, std::size_t ACount)
{
    if (ACount == 0)
        return;
    std::lock_guard<std::mutex> guard(FState->Lock);
    for (std::size_t i = 0; i < ACount; ++i)
        if (ASlots[i])
            FreeLocked(ASlots[i]);
}

void TgmSpreadSheetSlotPool::FreeLocked(void* ASlot)
{
    TState& state = *FState;
    auto* slab = reinterpret_cast<TSlab*>(reinterpret_cast<std::uintptr_t>(ASlot) & ~(SlabSize - 1));
    auto* slot = static_cast<TFreeSlot*>(ASlot);
    --slab->Used;
    --state.UsedSlots;
    // The last slot handed out goes back to the untouched ones, so that a
    // row filled, emptied and filled again keeps its cells side by side.
    if (static_cast<char*>(ASlot) + FSlotSize == slab->Untouched) {
        slab->Untouched -= FSlotSize;
    } else {
        slot->Next = slab->FreeSlots;
        slab->FreeSlots = slot;
    }
    if (!slab->HasRoom)
        LinkWithRoom(slab);
    if (slab->Used > 0)
        return;
    UnlinkWithRoom(slab);
    if (state.Filling == slab)
        state.Filling = nullptr;
    // An empty slab starts afresh: its slots are handed out in address
    // order again.
    slab->FreeSlots = nullptr;
    slab->Untouched = reinterpret_cast<char*>(slab) + FFirstSlotOffset;
    if (!state.Spare) {
        state.Spare = slab;
        return;
    }
    state.Pages[slab->Number >> SlabPageBits][slab->Number & (SlabPageSize - 1)] = nullptr;
    state.FreeNumbers.push_back(slab->Number);
    slab->~TSlab();
    UnmapSlab(slab);
    --state.Slabs;
}

quint32 TgmSpreadSheetSlotPool::IdOf(const void* ASlot) const
{
    const auto address = reinterpret_cast<std::uintptr_t>(ASlot);
    const auto* slab = reinterpret_cast<const TSlab*>(address & ~(SlabSize - 1));
    const std::size_t slot = ((address & (SlabSize - 1)) - FFirstSlotOffset) / FSlotSize;
    return quint32(slab->Number * FSlotsPerSlab + slot);
}

void* TgmSpreadSheetSlotPool::SlotOf(quint32 AId) const
{
    const std::size_t number = AId / FSlotsPerSlab;
    const std::size_t slot = AId % FSlotsPerSlab;
    TSlab* slab = FState->Pages[number >> SlabPageBits][number & (SlabPageSize - 1)];
    return reinterpret_cast<char*>(slab) + FFirstSlotOffset + slot * FSlotSize;
}

std::size_t TgmSpreadSheetSlotPool::SlabCount() const
{
    std::lock_guard<std::mutex> guard(FState->Lock);
    return FState->Slabs;
}

std::size_t TgmSpreadSheetSlotPool::UsedSlotCount() const
{
    std::lock_guard<std::mutex> guard(FState->Lock);
    return FState->UsedSlots;
}

std::size_t TgmSpreadSheetSlotPool::SlabsMadeAhead() const
{
    std::lock_guard<std::mutex> guard(FState->Lock);
    return FState->MadeAhead;
}

namespace gmSpreadSheetCellPool {

TgmSpreadSheetSlotPool& Pool()
{
    // Never destroyed: cells of static workbooks may go after it otherwise.
    static auto* pool = new TgmSpreadSheetSlotPool(SlotSize);
    return *pool;
}

} // namespace gmSpreadSheetCellPool

namespace gmSpreadSheetRowPool {

TgmSpreadSheetSlotPool& Pool()
{
    static auto* pool = new TgmSpreadSheetSlotPool(SlotSize);
    return *pool;
}

} // namespace gmSpreadSheetRowPool
