#pragma once
// TgmXMLArena: the memory of a document's nodes and attributes. Objects are
// carved from 64 KiB pages instead of one heap block each, and a freed
// object's memory goes to a free list of its size, so that a document that
// drops and rebuilds subtrees (packing, reloading) reuses it. Dropping the
// arena frees all pages at once; every object in it must be destroyed first.
//
// Every object carries an 8-byte header naming its arena (or none, for objects
// taken from the heap), so that a plain delete expression finds its way back;
// the size comes from the sized delete of the object's class.
// Classes opt in through GM_XML_ARENA_OPERATORS.

#include <cstddef>
#include <vector>

class TgmXMLArena
{
public:
    TgmXMLArena() = default;
    TgmXMLArena(const TgmXMLArena&) = delete;
    TgmXMLArena& operator=(const TgmXMLArena&) = delete;
    ~TgmXMLArena();

    // Memory for an object of the given size (header included by the caller).
    void* Allocate(std::size_t size);
    void Release(void* block, std::size_t size) noexcept;

private:
    static constexpr std::size_t kPageSize = 64 * 1024;
    static constexpr std::size_t kGranule = 8;
    static constexpr std::size_t kMaxPooled = 512;

    struct TFreeBlock
    {
        TFreeBlock* Next;
    };

    std::vector<char*> FPages;
    char* FCurrent = nullptr;
    char* FEnd = nullptr;
    TFreeBlock* FFree[kMaxPooled / kGranule + 1] = {};
};

// Allocation entry points of the arena-aware classes: memory from the arena
// when one is given, else from the heap; both are freed by gmXMLDeallocate
// with the size the object was allocated with.
void* gmXMLAllocate(TgmXMLArena* arena, std::size_t size);
void gmXMLDeallocate(void* object, std::size_t size) noexcept;
// The arena an object was allocated in (nullptr for the heap).
TgmXMLArena* gmXMLArenaOf(const void* object) noexcept;

// Class-specific operators: "new T(...)" takes heap memory, "new (arena) T(...)"
// arena memory; delete works for both. The destructor must be virtual in a
// class with descendants, so that the right size comes back.
#define GM_XML_ARENA_OPERATORS                                                              \
    static void* operator new(std::size_t size) { return gmXMLAllocate(nullptr, size); }    \
    static void* operator new(std::size_t size, TgmXMLArena* arena) { return gmXMLAllocate(arena, size); } \
    static void operator delete(void* p, std::size_t size) noexcept { gmXMLDeallocate(p, size); } \
    static void operator delete(void* p, TgmXMLArena*) noexcept { gmXMLDeallocate(p, 0); }
