#include "platform/HugePageAllocator.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::size_t HugePage = std::size_t(2) * 1024 * 1024;

} // namespace

void* gmMapAligned(std::size_t ALength, std::size_t AAlign)
{
    void* raw = mmap(nullptr, ALength + AAlign, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const auto aligned = (start + AAlign - 1) & ~std::uintptr_t(AAlign - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    const std::uintptr_t end = aligned + ALength;
    if (start + ALength + AAlign > end)
        munmap(reinterpret_cast<void*>(end), start + ALength + AAlign - end);
    return reinterpret_cast<void*>(aligned);
}

void* gmAllocateZeroedBlock(std::size_t& ABytes)
{
    if (ABytes == 0)
        ABytes = 1;
    if (ABytes < HugePage) {
        void* block = std::calloc(1, ABytes);
        if (!block)
            throw std::bad_alloc();
        return block;
    }
    ABytes = (ABytes + HugePage - 1) & ~(HugePage - 1);
    // Aligned, so that a system giving huge pages to all memory gives them
    // here where it has them free. Not advised to use them (MADV_HUGEPAGE):
    // a system that keeps them for advised memory then makes the thread
    // that faults compact memory for one whenever none is free, which on a
    // machine whose memory is full of cached files takes milliseconds per
    // 2 MiB, five times what small pages cost, and holds the lock on the
    // process's memory map that every other thread mapping or advising
    // memory waits for meanwhile.
    return gmMapAligned(ABytes, HugePage);
}

void gmFreeZeroedBlock(void* ABlock, std::size_t ABytes) noexcept
{
    if (!ABlock)
        return;
    if (ABytes == 0)
        ABytes = 1;
    if (ABytes < HugePage) {
        std::free(ABlock);
        return;
    }
    ABytes = (ABytes + HugePage - 1) & ~(HugePage - 1);
    munmap(ABlock, ABytes);
}

bool gmCanMakePages() noexcept
{
#ifdef MADV_POPULATE_WRITE
    return true;
#else
    return false;
#endif
}

void gmMakePages(void* ABegin, std::size_t ABytes) noexcept
{
#ifdef MADV_POPULATE_WRITE
    static const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(ABegin);
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t end = (begin + ABytes) / page * page;
    if (first < end)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
    (void)ABegin;
    (void)ABytes;
#endif
}

void gmReleaseZeroedBlockPages(void* ABlock, std::size_t ABlockBytes, std::size_t AOffset,
                               std::size_t ALength) noexcept
{
    if (!ABlock || ABlockBytes < HugePage || AOffset >= ABlockBytes)
        return;
    ALength = std::min(ALength, ABlockBytes - AOffset);
    constexpr std::uintptr_t page = 4096;
    const auto start = reinterpret_cast<std::uintptr_t>(ABlock) + AOffset;
    const std::uintptr_t first = (start + page - 1) & ~(page - 1);
    const std::uintptr_t last = (start + ALength) & ~(page - 1);
    // The block is a private anonymous mapping: its pages given back read
    // as zeros.
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

struct TgmZeroedBlocksAhead::TState
{
    std::mutex Mutex;
    std::condition_variable Room;
    std::deque<void*> Ready;
    bool Stop = false;
    std::thread Thread;
};

TgmZeroedBlocksAhead::TgmZeroedBlocksAhead(std::size_t ABytes, std::size_t ACount)
    : FBytes(std::max(ABytes, HugePage)), FCount(ACount), FState(std::make_unique<TState>())
{
    FBytes = (FBytes + HugePage - 1) & ~(HugePage - 1);
    if (FCount == 0 || !gmCanMakePages())
        return;
    try {
        FState->Thread = std::thread([this] { Run(); });
        FStarted = true;
    } catch (const std::system_error&) {
        // The blocks are mapped as they are needed.
    }
}

TgmZeroedBlocksAhead::~TgmZeroedBlocksAhead()
{
    {
        std::lock_guard lock(FState->Mutex);
        FState->Stop = true;
    }
    FState->Room.notify_one();
    if (FState->Thread.joinable())
        FState->Thread.join();
    for (void* block : FState->Ready)
        gmFreeZeroedBlock(block, FBytes);
}

void* TgmZeroedBlocksAhead::Take()
{
    if (!FStarted)
        return nullptr;
    void* block = nullptr;
    {
        std::lock_guard lock(FState->Mutex);
        if (FState->Ready.empty())
            return nullptr;
        block = FState->Ready.front();
        FState->Ready.pop_front();
    }
    FState->Room.notify_one();
    return block;
}

void TgmZeroedBlocksAhead::Run()
{
    for (;;) {
        {
            std::unique_lock lock(FState->Mutex);
            FState->Room.wait(lock, [this] { return FState->Stop || FState->Ready.size() < FCount; });
            if (FState->Stop)
                return;
        }
        std::size_t bytes = FBytes;
        void* block = nullptr;
        try {
            block = gmAllocateZeroedBlock(bytes);
        } catch (const std::bad_alloc&) {
            return; // the user maps its own, and fails there if it must
        }
        // A populating write keeps the zeros.
        gmMakePages(block, bytes);
        std::lock_guard lock(FState->Mutex);
        FState->Ready.push_back(block);
    }
}
