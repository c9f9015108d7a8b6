#include "spreadsheet/formats/xml/XmlArena.h"

#include "platform/HugePageAllocator.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define GM_XML_LSAN_ROOTS 1
#endif

namespace {

constexpr std::size_t kHugePage = 2 * 1024 * 1024;

// Memory of at least the given size, aligned to align (at most kHugePage).
// Blocks of a huge page or more are mapped on their own, aligned to huge
// pages, which a system giving them to all memory then uses where it has
// them free (not advised: see gmAllocateZeroedBlock); smaller ones come
// from the heap.
char* AllocateLarge(std::size_t align, std::size_t& size)
{
    if (size < kHugePage) {
        size = (size + align - 1) & ~(align - 1);
        char* memory = static_cast<char*>(std::aligned_alloc(align, size));
        if (!memory)
            throw std::bad_alloc();
        return memory;
    }
    size = (size + kHugePage - 1) & ~(kHugePage - 1);
    char* memory = static_cast<char*>(gmMapAligned(size, kHugePage));
#ifdef GM_XML_LSAN_ROOTS
    // Objects here hold the only pointers to some heap blocks.
    __lsan_register_root_region(memory, size);
#endif
    return memory;
}

void FreeLarge(char* memory, std::size_t size) noexcept
{
    if (!memory)
        return;
    GM_XML_UNPOISON(memory, size);
    if (size < kHugePage) {
        std::free(memory);
        return;
    }
#ifdef GM_XML_LSAN_ROOTS
    __lsan_unregister_root_region(memory, size);
#endif
    munmap(memory, size);
}

} // namespace

char* TgmXMLTextBuffer::Allocate(qsizetype size)
{
    Clear();
    if (size <= 0)
        return nullptr;
    std::size_t bytes = std::size_t(size);
    FData = AllocateLarge(64, bytes);
    FCapacity = qsizetype(bytes);
    return FData;
}

char* TgmXMLTextBuffer::Grow(qsizetype size, qsizetype capacity)
{
    std::size_t bytes = std::size_t(capacity);
    char* memory = AllocateLarge(64, bytes);
    if (size > 0)
        std::memcpy(memory, FData, std::size_t(size));
    FreeLarge(FData, std::size_t(FCapacity));
    FData = memory;
    FSize = size;
    FCapacity = qsizetype(bytes);
    return FData;
}

TgmXMLTextBuffer& TgmXMLTextBuffer::operator=(TgmXMLTextBuffer&& other) noexcept
{
    if (this != &other) {
        Clear();
        std::swap(FData, other.FData);
        std::swap(FSize, other.FSize);
        std::swap(FCapacity, other.FCapacity);
    }
    return *this;
}

void TgmXMLTextBuffer::Clear() noexcept
{
    FreeLarge(FData, std::size_t(FCapacity));
    FData = nullptr;
    FSize = FCapacity = 0;
}

TgmXMLArena::~TgmXMLArena()
{
    for (const TChunk& c : FChunks)
        FreeLarge(c.Memory, c.Size);
}

TgmXMLArena* TgmXMLArena::CreatePrivate()
{
    auto* arena = new TgmXMLArena;
    arena->FPrivate = true;
    return arena;
}

void TgmXMLArena::NewChunk()
{
    std::size_t size = FChunks.empty() ? kFirstChunk : std::min(FChunks.back().Size * 2, kMaxChunk);
    char* memory = AllocateLarge(kSegmentSize, size);
    GM_XML_POISON(memory, size);
    FChunks.push_back(TChunk{memory, size});
    FChunkEnd = memory + size;
    // The first segment starts here; the others as the current one fills.
    FSegmentEnd = memory;
    FCurrent = memory;
}

void* TgmXMLArena::AllocateSlow(std::size_t size)
{
    if (size > kMaxObject)
        throw std::bad_alloc();
    if (size <= kMaxPooled && FFree[size / kGranule]) {
        TFreeBlock* b = FFree[size / kGranule];
        GM_XML_UNPOISON(b, size);
        FFree[size / kGranule] = b->Next;
        ++FLive;
        return b;
    }
    if (std::size_t(FSegmentEnd - FCurrent) < size) {
        // The rest of the segment is too small: start the next one.
        if (FSegments.size() == kMaxSegments)
            throw std::bad_alloc();
        if (FSegmentEnd == FChunkEnd)
            NewChunk();
        auto* header = reinterpret_cast<TSegmentHeader*>(FSegmentEnd);
        GM_XML_UNPOISON(header, sizeof(TSegmentHeader));
        header->Arena = this;
        header->Index = quint32(FSegments.size());
        FSegments.push_back(FSegmentEnd);
        FCurrent = FSegmentEnd + sizeof(TSegmentHeader);
        FSegmentEnd += kSegmentSize;
    }
    void* result = FCurrent;
    GM_XML_UNPOISON(result, size);
    FCurrent += size;
    ++FLive;
    return result;
}

void TgmXMLArena::Release(void* block, std::size_t size) noexcept
{
    size = (size + kGranule - 1) & ~(kGranule - 1);
    if (!FTearingDown && size != 0 && size <= kMaxPooled) {
        auto* b = static_cast<TFreeBlock*>(block);
        b->Next = FFree[size / kGranule];
        FFree[size / kGranule] = b;
    }
    GM_XML_POISON(block, size);
    // Larger blocks, and blocks of unknown size (a constructor that failed
    // after placement), stay with the arena until it goes.
    if (--FLive == 0 && FPrivate)
        delete this;
}

TgmXMLChildCursor& TgmXMLArena::Cursor(const TgmXMLNode* parent) noexcept
{
    FCursorsInUse = true;
    TgmXMLChildCursor* oldest = &FCursors[0];
    for (TgmXMLChildCursor& c : FCursors) {
        if (c.Parent == parent) {
            c.Stamp = ++FCursorClock;
            return c;
        }
        if (c.Stamp < oldest->Stamp)
            oldest = &c;
    }
    *oldest = TgmXMLChildCursor{parent, nullptr, 0, ++FCursorClock};
    return *oldest;
}

void TgmXMLArena::DropCursor(const TgmXMLNode* parent) noexcept
{
    for (TgmXMLChildCursor& c : FCursors)
        if (c.Parent == parent)
            c = TgmXMLChildCursor{};
}

void* gmXMLAllocatePrivate(std::size_t size)
{
    TgmXMLArena* own = TgmXMLArena::CreatePrivate();
    try {
        return own->Allocate(size);
    } catch (...) {
        delete own;
        throw;
    }
}

void gmXMLDeallocate(void* object, std::size_t size) noexcept
{
    if (object)
        TgmXMLArena::Of(object)->Release(object, size);
}
