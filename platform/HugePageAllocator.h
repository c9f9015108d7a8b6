#pragma once
// Memory for large arrays that are filled densely (indexes over millions of
// cells): blocks of 2 MiB or more are mapped on their own, aligned to huge
// pages, so that a system giving huge pages to all memory fills them with a
// page fault per 2 MiB instead of 512 where it has them free. Smaller blocks
// come from the heap. Every block starts zeroed.

#include <cstddef>
#include <memory>
#include <new>

// ALength bytes mapped from the system on their own, starting at a multiple
// of AAlign (a power of two); munmap gives them back, whole or in pieces.
// The mapping is cut out of one AAlign larger, so nothing is wasted beside it.
void* gmMapAligned(std::size_t ALength, std::size_t AAlign);

// ABytes is rounded up to what was actually reserved.
void* gmAllocateZeroedBlock(std::size_t& ABytes);
// ABytes as gmAllocateZeroedBlock left it.
void gmFreeZeroedBlock(void* ABlock, std::size_t ABytes) noexcept;

// The whole pages of [AOffset, AOffset + ALength) inside a block that
// gmAllocateZeroedBlock gave with ABlockBytes go back to the system while
// the block stays: they read as zeros again, touched again they cost new
// pages. A block from the heap keeps its memory.
void gmReleaseZeroedBlockPages(void* ABlock, std::size_t ABlockBytes, std::size_t AOffset,
                               std::size_t ALength) noexcept;

// Makes the pages of the whole system pages inside [ABegin, ABegin +
// ABytes) at once, as writing them would, without changing a byte: fresh
// memory then costs one call rather than a fault per page, and another
// thread may make the pages a filling thread is about to write. Where the
// system cannot, nothing happens (gmCanMakePages is false there).
void gmMakePages(void* ABegin, std::size_t ABytes) noexcept;
bool gmCanMakePages() noexcept;

// Blocks of one size mapped ahead of their use by a thread of their own,
// which also makes their pages (fresh memory costs the thread that first
// touches it, and that thread is often the one setting a load's pace). At
// most ACount blocks wait ready; Take hands out the oldest and never waits.
// The blocks go out as gmAllocateZeroedBlock's of ABytes (free them with
// gmFreeZeroedBlock); those not taken are freed with this object.
class TgmZeroedBlocksAhead
{
public:
    TgmZeroedBlocksAhead(std::size_t ABytes, std::size_t ACount);
    ~TgmZeroedBlocksAhead();
    TgmZeroedBlocksAhead(const TgmZeroedBlocksAhead&) = delete;
    TgmZeroedBlocksAhead& operator=(const TgmZeroedBlocksAhead&) = delete;

    // False where no thread could start or pages cannot be made ahead:
    // Take then always answers nullptr.
    bool Started() const { return FStarted; }
    // The size of every block, as gmAllocateZeroedBlock rounds it.
    std::size_t BlockBytes() const { return FBytes; }
    // A block made ahead, nullptr when none is ready.
    void* Take();

private:
    struct TState;
    void Run();

    std::size_t FBytes;
    std::size_t FCount;
    bool FStarted = false;
    std::unique_ptr<TState> FState;
};

// For std::vector: the block of n elements is freed with the same n, so the
// rounding is repeated instead of stored.
template <typename T>
class TgmHugePageAllocator
{
public:
    using value_type = T;
    TgmHugePageAllocator() = default;
    template <typename U>
    TgmHugePageAllocator(const TgmHugePageAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t ACount)
    {
        if (ACount > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        std::size_t bytes = ACount * sizeof(T);
        return static_cast<T*>(gmAllocateZeroedBlock(bytes));
    }
    void deallocate(T* ABlock, std::size_t ACount) noexcept
    {
        std::size_t bytes = ACount * sizeof(T);
        gmFreeZeroedBlock(ABlock, bytes);
    }
    template <typename U>
    bool operator==(const TgmHugePageAllocator<U>&) const noexcept
    {
        return true;
    }
};
