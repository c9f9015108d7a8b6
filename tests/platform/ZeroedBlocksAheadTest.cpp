#include "platform/HugePageAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

TEST(ZeroedBlocksAhead, HandsOutZeroedBlocksOfItsSizeAndFreesTheRest)
{
    // A size between huge pages is rounded up; every block comes zeroed
    // and whole, one at a time, and those left at the end go with it.
    TgmZeroedBlocksAhead ahead(3 * 1024 * 1024, 2);
    ASSERT_EQ(ahead.BlockBytes(), std::size_t(4) * 1024 * 1024);
    if (!ahead.Started())
        GTEST_SKIP() << "no pages made ahead here";
    std::vector<void*> taken;
    while (taken.size() < 5) {
        if (void* block = ahead.Take())
            taken.push_back(block);
        else
            std::this_thread::yield();
    }
    for (size_t i = 0; i < taken.size(); ++i) {
        const auto* bytes = static_cast<const unsigned char*>(taken[i]);
        for (std::size_t offset = 0; offset < ahead.BlockBytes(); offset += 4096)
            ASSERT_EQ(bytes[offset] | bytes[offset + 4095], 0) << i << " at " << offset;
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(taken[j], taken[i]);
        std::memset(taken[i], 0xAB, ahead.BlockBytes());
    }
    for (void* block : taken)
        gmFreeZeroedBlock(block, ahead.BlockBytes());
}

TEST(ZeroedBlocksAhead, EndsWhileItsThreadWaitsOrWorks)
{
    // Nothing taken: the thread waits for room, or is still making.
    for (std::size_t count : {std::size_t(0), std::size_t(1), std::size_t(3)}) {
        TgmZeroedBlocksAhead ahead(2 * 1024 * 1024, count);
        if (count == 0) {
            EXPECT_EQ(ahead.Take(), nullptr);
        }
    }
}
