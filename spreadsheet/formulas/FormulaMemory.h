#pragma once
// Memory of formulas and their tokens.
//
// A loaded sheet holds a formula object and a few tokens per formula cell:
// millions of small objects of a dozen sizes, made in one go and mostly
// freed together with their sheet. They are carved from large slabs, one
// run of slabs per object size, so a load touches fresh memory in large
// pieces (big slabs are asked to use the system's huge pages, which saves
// most page faults) and pays no per-object header. A slab whose objects are
// all freed goes back to the system, unless it is its size's last one.
//
// Objects larger than MaxObjectSize come from the ordinary heap. The
// sanitizer build uses the ordinary heap for every object, so that it sees
// each one.

#include <cstddef>
#include <cstdint>
#include <mutex>

class TgmSpreadSheetFormulaMemoryPool
{
public:
    static constexpr std::size_t Granularity = 8;
    static constexpr std::size_t MaxObjectSize = 512;
    static constexpr std::size_t SlabSize = std::size_t(2) << 20;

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

private:
    struct TSlab;
    static constexpr std::size_t ClassCount = MaxObjectSize / Granularity + 1;

    TSlab* NewSlab(std::size_t AClass);
    void Link(TSlab* ASlab);
    void Unlink(TSlab* ASlab);
    void FreeSlab(TSlab* ASlab) noexcept;

    mutable std::mutex FLock;
    // Per size class: the slabs with room (a list through the slabs), and
    // how many slabs the class holds.
    TSlab* FRoom[ClassCount] = {};
    std::size_t FSlabs[ClassCount] = {};
    // Every slab, so that the destructor finds those still in use.
    TSlab* FAll = nullptr;
};
