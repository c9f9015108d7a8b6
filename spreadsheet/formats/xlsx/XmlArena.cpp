/*
 * Gives XML objects their memory from pages and takes it back through free lists. gmXMLAllocate
 * puts a header in front of the object that records where the block came from, and gmXMLDeallocate
 * reads it to choose between std::free and Release. A free block holds the list link in its own
 * first bytes, so pooling needs no side table.
 */
#include "spreadsheet/formats/xlsx/XmlArena.h"

#include <cstdlib>
#include <new>

namespace {

struct THeader
{
    TgmXMLArena* Arena;
};

constexpr std::size_t kHeaderSize = sizeof(THeader);

std::size_t RoundUp(std::size_t n, std::size_t g)
{
    // With g = 8, 13 becomes 20 / 8 * 8 = 16, and 16 stays 16.
    return (n + g - 1) / g * g;
}

} // namespace

TgmXMLArena::~TgmXMLArena()
{
    for (char* page : FPages)
        std::free(page);
}

void* TgmXMLArena::Allocate(std::size_t size)
{
    size = RoundUp(size, kGranule);
    // The bound also keeps the index below inside FFree: 512 / 8 = 64 is its last slot.
    if (size > kMaxPooled)
        return nullptr;
    TFreeBlock*& head = FFree[size / kGranule];
    if (head) {
        TFreeBlock* b = head;
        head = b->Next;
        return b;
    }
    if (std::size_t(FEnd - FCurrent) < size) {
        char* page = static_cast<char*>(std::malloc(kPageSize));
        if (!page)
            throw std::bad_alloc();
        FPages.push_back(page);
        FCurrent = page;
        FEnd = page + kPageSize;
    }
    void* result = FCurrent;
    FCurrent += size;
    return result;
}

void TgmXMLArena::Release(void* block, std::size_t size) noexcept
{
    // Must round as Allocate did, so that the block returns to the slot it is taken from: 20 bytes
    // become 24, slot 3.
    size = RoundUp(size, kGranule);
    TFreeBlock* b = static_cast<TFreeBlock*>(block);
    b->Next = FFree[size / kGranule];
    FFree[size / kGranule] = b;
}

void* gmXMLAllocate(TgmXMLArena* arena, std::size_t size)
{
    const std::size_t full = size + kHeaderSize;
    void* block = arena ? arena->Allocate(full) : nullptr;
    if (!block) {
        // Heap memory: no arena, or an object too large to pool.
        arena = nullptr;
        block = std::malloc(full);
        if (!block)
            throw std::bad_alloc();
    }
    static_cast<THeader*>(block)->Arena = arena;
    return static_cast<char*>(block) + kHeaderSize;
}

void gmXMLDeallocate(void* object, std::size_t size) noexcept
{
    if (!object)
        return;
    THeader* h = reinterpret_cast<THeader*>(static_cast<char*>(object) - kHeaderSize);
    if (!h->Arena)
        std::free(h);
    else if (size != 0)
        h->Arena->Release(h, size + kHeaderSize);
    // Without a size (a constructor that failed after arena placement) the
    // block simply stays with the arena until the arena goes.
}

TgmXMLArena* gmXMLArenaOf(const void* object) noexcept
{
    return reinterpret_cast<const THeader*>(static_cast<const char*>(object) - kHeaderSize)->Arena;
}
