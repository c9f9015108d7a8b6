/*
 * Hands out and takes back slots through one shared TPool, under its lock. Allocate uses the first
 * slab on the list of slabs with room, and gets a new one when the list is empty. A slab leaves
 * the list when its last slot goes and returns when one is freed. Once empty, it becomes the spare
 * or goes back to the heap.
 */
#include "spreadsheet/model/CellPool.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace gmSpreadSheetCellPool {

namespace {

// Slabs are aligned to their size, so the slab of a slot is its address with
// the low bits cleared.
constexpr std::size_t SlabSize = std::size_t(1) << 16;

// The link lies in the freed slot itself, so Free overwrites the start of the old contents.
struct TFreeSlot
{
    TFreeSlot* Next;
};

struct TSlab
{
    TFreeSlot* FreeSlots = nullptr;
    // Slots past this one have never been handed out.
    char* Untouched = nullptr;
    std::size_t Used = 0;
    // The slabs with a free slot form a list.
    TSlab* PrevWithRoom = nullptr;
    TSlab* NextWithRoom = nullptr;
    bool HasRoom = false;
};

// The slab header rounded up to whole slots. With 8-byte pointers its 48 bytes take 64, leaving
// 2046 slots.
constexpr std::size_t FirstSlotOffset = (sizeof(TSlab) + SlotSize - 1) / SlotSize * SlotSize;
constexpr std::size_t SlotsPerSlab = (SlabSize - FirstSlotOffset) / SlotSize;

struct TPool
{
    std::mutex Lock;
    TSlab* WithRoom = nullptr;
    TSlab* Spare = nullptr; // an empty slab kept back
    // Includes the spare slab.
    std::size_t Slabs = 0;
    std::size_t UsedSlots = 0;

    char* End(TSlab* ASlab) { return reinterpret_cast<char*>(ASlab) + FirstSlotOffset + SlotsPerSlab * SlotSize; }

    void LinkWithRoom(TSlab* ASlab)
    {
        ASlab->HasRoom = true;
        ASlab->PrevWithRoom = nullptr;
        ASlab->NextWithRoom = WithRoom;
        if (WithRoom)
            WithRoom->PrevWithRoom = ASlab;
        WithRoom = ASlab;
    }

    void UnlinkWithRoom(TSlab* ASlab)
    {
        ASlab->HasRoom = false;
        (ASlab->PrevWithRoom ? ASlab->PrevWithRoom->NextWithRoom : WithRoom) = ASlab->NextWithRoom;
        if (ASlab->NextWithRoom)
            ASlab->NextWithRoom->PrevWithRoom = ASlab->PrevWithRoom;
        ASlab->PrevWithRoom = nullptr;
        ASlab->NextWithRoom = nullptr;
    }

    TSlab* NewSlab()
    {
        // The spare was reset by Free when it emptied, so it is ready for use; the caller links
        // it.
        if (TSlab* spare = Spare) {
            Spare = nullptr;
            return spare;
        }
        void* memory = std::aligned_alloc(SlabSize, SlabSize);
        if (!memory)
            throw std::bad_alloc();
        ++Slabs;
        auto* slab = new (memory) TSlab;
        slab->Untouched = reinterpret_cast<char*>(memory) + FirstSlotOffset;
        return slab;
    }

    void* Allocate()
    {
        std::lock_guard<std::mutex> guard(Lock);
        TSlab* slab = WithRoom;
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
            slab->Untouched += SlotSize;
        }
        ++slab->Used;
        ++UsedSlots;
        // Unlinking a full slab at once keeps the rule that the head of the list can always serve
        // a slot.
        if (!slab->FreeSlots && slab->Untouched == End(slab))
            UnlinkWithRoom(slab);
        return result;
    }

    void Free(void* ASlot)
    {
        std::lock_guard<std::mutex> guard(Lock);
        // Works only for addresses that came from Allocate, as it relies on the slab alignment.
        auto* slab = reinterpret_cast<TSlab*>(reinterpret_cast<std::uintptr_t>(ASlot) & ~(SlabSize - 1));
        auto* slot = static_cast<TFreeSlot*>(ASlot);
        slot->Next = slab->FreeSlots;
        slab->FreeSlots = slot;
        --slab->Used;
        --UsedSlots;
        // Only a slab that was full is off the list here.
        if (!slab->HasRoom)
            LinkWithRoom(slab);
        if (slab->Used > 0)
            return;
        // Neither a spare nor a released slab may stay on the list.
        UnlinkWithRoom(slab);
        // An empty slab starts afresh: its slots are handed out in address
        // order again.
        slab->FreeSlots = nullptr;
        slab->Untouched = reinterpret_cast<char*>(slab) + FirstSlotOffset;
        if (!Spare) {
            Spare = slab;
            return;
        }
        slab->~TSlab();
        std::free(slab);
        --Slabs;
    }
};

TPool& Pool()
{
    // Never destroyed: cells of static workbooks may go after it otherwise.
    static TPool* pool = new TPool;
    return *pool;
}

} // namespace

// Throws std::bad_alloc when a new slab is needed and the heap has none.
void* Allocate()
{
    return Pool().Allocate();
}

void Free(void* ASlot)
{
    if (ASlot)
        Pool().Free(ASlot);
}

std::size_t SlabCount()
{
    TPool& pool = Pool();
    std::lock_guard<std::mutex> guard(pool.Lock);
    return pool.Slabs;
}

std::size_t UsedSlotCount()
{
    TPool& pool = Pool();
    std::lock_guard<std::mutex> guard(pool.Lock);
    return pool.UsedSlots;
}

} // namespace gmSpreadSheetCellPool
