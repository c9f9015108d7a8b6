#pragma once
// TgmXMLArena: the memory of a tree of nodes and attributes. Objects are
// carved one after another from large chunks instead of one heap block each;
// a freed object's memory goes to a free list of its size, so that a tree
// that drops and rebuilds subtrees (packing, reloading) reuses it, and
// dropping the arena frees all chunks at once.
//
// Chunks are made of 64 KiB segments aligned to their size, each starting
// with a header that names its arena and the segment's number, so that the
// arena of any object is found from its address alone: objects carry no
// header of their own. Objects refer to each other by 32-bit references
// (segment number and offset in 8-byte units) instead of pointers, which
// halves the links of a tree. Chunks grow from 64 KiB to 8 MiB as a tree
// grows; the large ones are aligned to huge pages, which spares a big
// document most of its page faults where the system backs them so. An
// arena holds at most 16 GiB.
//
// A document owns its arena. A node made with a plain new expression gets a
// private arena of its own that its children share and that frees itself
// with its last object. Nodes therefore always live in an arena; they are
// never made on the stack or inside other objects.
//
// The arena also holds what the tree shares: the interning table of element
// names, and the cursors that keep walking children by index linear.
//
// Classes opt in through GM_XML_ARENA_OPERATORS.

#include "spreadsheet/formats/xml/XmlSharedStrings.h"

#include "spreadsheet/formats/xml/XmlString.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

class TgmXMLNode;

// The last child reached by index in one parent.
struct TgmXMLChildCursor
{
    const TgmXMLNode* Parent = nullptr;
    TgmXMLNode* Node = nullptr;
    int Index = 0;
    quint32 Stamp = 0;
};

class TgmXMLArena
{
public:
    TgmXMLArena() = default;
    TgmXMLArena(const TgmXMLArena&) = delete;
    TgmXMLArena& operator=(const TgmXMLArena&) = delete;
    ~TgmXMLArena();

    static constexpr std::size_t kSegmentSize = 64 * 1024;
    // The largest object an arena holds.
    static constexpr std::size_t kMaxObject = 4096;

    // The arena holding an object carved from an arena.
    static TgmXMLArena* Of(const void* object) noexcept { return Header(object)->Arena; }
    // The reference of an object carved from an arena (0 for nullptr); it
    // fits in 31 bits.
    static quint32 Ref(const void* object) noexcept
    {
        if (!object)
            return 0;
        const auto offset = reinterpret_cast<std::uintptr_t>(object) & (kSegmentSize - 1);
        return Header(object)->Index << kOffsetBits | quint32(offset / kGranule);
    }
    // The object of a reference made by this arena.
    template<class T>
    T* At(quint32 ref) const noexcept
    {
        if (!ref)
            return nullptr;
        return reinterpret_cast<T*>(FSegments[ref >> kOffsetBits] + (ref & (kSegmentSize / kGranule - 1)) * kGranule);
    }
    // A new arena that deletes itself when its last object is released.
    static TgmXMLArena* CreatePrivate();

    // Memory for an object of at most kMaxObject bytes (std::bad_alloc else).
    void* Allocate(std::size_t size);
    void Release(void* block, std::size_t size) noexcept;
    // The arena goes soon with everything in it: releases need not keep the
    // memory for reuse any more.
    void BeginTeardown() noexcept { FTearingDown = true; }

    TgmXMLSharedStrings& Names() noexcept { return FNames; }
    const TgmXMLSharedStrings& Names() const noexcept { return FNames; }

    // The cursor of the parent, or a fresh one (Node null) that replaces the
    // least recently used; a few are kept, so nested loops by index each
    // keep theirs.
    TgmXMLChildCursor& Cursor(const TgmXMLNode* parent) noexcept;
    // Drops the parent's cursor after its children changed or it was freed.
    void ForgetCursor(const TgmXMLNode* parent) noexcept
    {
        if (FCursorsInUse)
            DropCursor(parent);
    }

    // The text after a node's end tag. Few nodes have one (mixed content is
    // rare in the documents read here), so it is kept aside by the node's
    // reference instead of in every node.
    const TgmXMLString& FollowingText(const void* node) const noexcept
    {
        static const TgmXMLString empty;
        if (FFollowingTexts.empty())
            return empty;
        const auto it = FFollowingTexts.find(Ref(node));
        return it == FFollowingTexts.end() ? empty : it->second;
    }
    void SetFollowingText(const void* node, TgmXMLString text)
    {
        if (text.IsEmpty())
            ForgetFollowingText(node);
        else
            FFollowingTexts.insert_or_assign(Ref(node), std::move(text));
    }
    void ForgetFollowingText(const void* node) noexcept
    {
        if (!FFollowingTexts.empty())
            FFollowingTexts.erase(Ref(node));
    }

private:
    struct TSegmentHeader
    {
        TgmXMLArena* Arena;
        quint32 Index;
    };
    static const TSegmentHeader* Header(const void* object) noexcept
    {
        const auto segment = reinterpret_cast<std::uintptr_t>(object) & ~std::uintptr_t(kSegmentSize - 1);
        return reinterpret_cast<const TSegmentHeader*>(segment);
    }
    struct TFreeBlock
    {
        TFreeBlock* Next;
    };
    struct TChunk
    {
        char* Memory;
        std::size_t Size;
    };
    static constexpr std::size_t kGranule = 8;
    static constexpr int kOffsetBits = 13; // 64 KiB in 8-byte units
    static constexpr std::size_t kMaxSegments = std::size_t(1) << (31 - kOffsetBits);
    static constexpr std::size_t kMaxPooled = 1024;
    static constexpr std::size_t kFirstChunk = kSegmentSize;
    static constexpr std::size_t kMaxChunk = 8 * 1024 * 1024;
    static constexpr int kCursors = 4;

    void* AllocateSlow(std::size_t size);
    void NewChunk();
    void DropCursor(const TgmXMLNode* parent) noexcept;

    std::vector<TChunk> FChunks;
    // Segment 0 is never handed out, so that no object has reference 0.
    std::vector<char*> FSegments{nullptr};
    char* FCurrent = nullptr;    // next free byte of the current segment
    char* FSegmentEnd = nullptr; // end of the current segment
    char* FChunkEnd = nullptr;   // end of the current chunk
    TFreeBlock* FFree[kMaxPooled / kGranule + 1] = {};
    std::size_t FLive = 0; // objects allocated and not released
    bool FPrivate = false;
    bool FTearingDown = false;
    bool FCursorsInUse = false;
    quint32 FCursorClock = 0;
    TgmXMLChildCursor FCursors[kCursors];
    TgmXMLSharedStrings FNames;
    std::unordered_map<quint32, TgmXMLString> FFollowingTexts;
};

// Under AddressSanitizer free and unused arena memory is poisoned, so that a
// node used after it was freed is reported as with heap memory.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define GM_XML_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define GM_XML_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define GM_XML_POISON(p, n) ((void)(p), (void)(n))
#define GM_XML_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

inline void* TgmXMLArena::Allocate(std::size_t size)
{
    size = (size + kGranule - 1) & ~(kGranule - 1);
    if (size <= kMaxPooled) {
        if (TFreeBlock* b = FFree[size / kGranule]) {
            GM_XML_UNPOISON(b, size);
            FFree[size / kGranule] = b->Next;
            ++FLive;
            return b;
        }
        if (std::size_t(FSegmentEnd - FCurrent) >= size) {
            void* result = FCurrent;
            GM_XML_UNPOISON(result, size);
            FCurrent += size;
            ++FLive;
            return result;
        }
    }
    return AllocateSlow(size);
}

// A document's text: one block that large texts take from huge pages where
// the system has them, since first touching fresh memory in small pages
// costs more than reading the text.
class TgmXMLTextBuffer
{
public:
    TgmXMLTextBuffer() = default;
    TgmXMLTextBuffer(TgmXMLTextBuffer&& other) noexcept { *this = std::move(other); }
    TgmXMLTextBuffer& operator=(TgmXMLTextBuffer&& other) noexcept;
    ~TgmXMLTextBuffer() { Clear(); }

    // Room for size bytes (the old content is dropped); std::bad_alloc when
    // there is not that much memory.
    char* Allocate(qsizetype size);
    // Keeps the first size bytes and makes room for more.
    char* Grow(qsizetype size, qsizetype capacity);
    void SetSize(qsizetype size) noexcept { FSize = size; }
    void Clear() noexcept;
    char* Data() const noexcept { return FData; }
    qsizetype Size() const noexcept { return FSize; }
    qsizetype Capacity() const noexcept { return FCapacity; }

private:
    char* FData = nullptr;
    qsizetype FSize = 0;
    qsizetype FCapacity = 0;
};

// Allocation entry points of the arena-aware classes: memory from the given
// arena, or from a new private arena when none is given.
void* gmXMLAllocatePrivate(std::size_t size);
inline void* gmXMLAllocate(TgmXMLArena* arena, std::size_t size)
{
    return arena ? arena->Allocate(size) : gmXMLAllocatePrivate(size);
}
void gmXMLDeallocate(void* object, std::size_t size) noexcept;
// The arena an object was allocated in.
inline TgmXMLArena* gmXMLArenaOf(const void* object) noexcept
{
    return TgmXMLArena::Of(object);
}

// Class-specific operators: "new T(...)" makes a private arena, "new (arena)
// T(...)" uses the given one; delete works for both. The destructor must be
// virtual in a class with descendants, so that the right size comes back.
#define GM_XML_ARENA_OPERATORS                                                              \
    static void* operator new(std::size_t size) { return gmXMLAllocate(nullptr, size); }    \
    static void* operator new(std::size_t size, TgmXMLArena* arena) { return gmXMLAllocate(arena, size); } \
    static void operator delete(void* p, std::size_t size) noexcept { gmXMLDeallocate(p, size); } \
    static void operator delete(void* p, TgmXMLArena*) noexcept { gmXMLDeallocate(p, 0); }
