#include "spreadsheet/model/DynamicItemLookup.h"

#include "spreadsheet/model/DynamicItemList.h"

#include <algorithm>

TgmDynamicItemLookup::TgmDynamicItemLookup(TgmDynamicListItem* AFirst)
{
    for (TgmDynamicListItem* item = AFirst; item; item = item->Next()) {
        if (FBlocks.empty() || FBlocks.back().size() >= kBlockCapacity)
            NewBlock(FBlocks.size());
        FBlocks.back().push_back(item);
    }
}

TgmDynamicItemLookup::TBlock& TgmDynamicItemLookup::NewBlock(std::size_t AAt)
{
    TBlock& block = *FBlocks.emplace(FBlocks.begin() + AAt);
    block.reserve(kBlockCapacity);
    return block;
}

TgmDynamicListItem* TgmDynamicItemLookup::LowerBound(qint32 AKey) const
{
    const auto block = std::partition_point(FBlocks.begin(), FBlocks.end(),
                                            [AKey](const TBlock& b) { return b.back()->Index() < AKey; });
    if (block == FBlocks.end())
        return nullptr;
    return *std::partition_point(block->begin(), block->end(),
                                 [AKey](const TgmDynamicListItem* i) { return i->Index() < AKey; });
}

TgmDynamicListItem* TgmDynamicItemLookup::UpperBound(qint32 AKey) const
{
    const auto block = std::partition_point(FBlocks.begin(), FBlocks.end(),
                                            [AKey](const TBlock& b) { return b.back()->Index() <= AKey; });
    if (block == FBlocks.end())
        return nullptr;
    return *std::partition_point(block->begin(), block->end(),
                                 [AKey](const TgmDynamicListItem* i) { return i->Index() <= AKey; });
}

TgmDynamicListItem* TgmDynamicItemLookup::Insert(TgmDynamicListItem* AItem)
{
    const qint32 key = AItem->Index();
    if (FBlocks.empty()) {
        NewBlock(0).push_back(AItem);
        return nullptr;
    }
    // The block holding the first item with a greater key; past the end of
    // the last block when there is none (appending, the common case, skips
    // the search).
    std::size_t bi = FBlocks.back().back()->Index() <= key
                         ? FBlocks.size()
                         : std::partition_point(FBlocks.begin(), FBlocks.end(),
                                                [key](const TBlock& b) { return b.back()->Index() <= key; })
                               - FBlocks.begin();
    std::size_t pos;
    if (bi == FBlocks.size()) {
        bi = FBlocks.size() - 1;
        pos = FBlocks[bi].size();
    } else {
        const TBlock& b = FBlocks[bi];
        pos = std::partition_point(b.begin(), b.end(), [key](const TgmDynamicListItem* i) { return i->Index() <= key; })
              - b.begin();
    }

    if (FBlocks[bi].size() >= kBlockCapacity) {
        if (bi + 1 == FBlocks.size() && pos == FBlocks[bi].size()) {
            NewBlock(++bi);
            pos = 0;
        } else {
            const std::size_t half = kBlockCapacity / 2;
            TBlock& upper = NewBlock(bi + 1);
            TBlock& lower = FBlocks[bi];
            upper.assign(lower.begin() + half, lower.end());
            lower.resize(half);
            if (pos > half) {
                ++bi;
                pos -= half;
            }
        }
    }

    TBlock& block = FBlocks[bi];
    block.insert(block.begin() + pos, AItem);
    if (pos + 1 < block.size())
        return block[pos + 1];
    return bi + 1 < FBlocks.size() ? FBlocks[bi + 1].front() : nullptr;
}

void TgmDynamicItemLookup::Remove(TgmDynamicListItem* AItem)
{
    const qint32 key = AItem->Index();
    std::size_t bi = std::partition_point(FBlocks.begin(), FBlocks.end(),
                                          [key](const TBlock& b) { return b.back()->Index() < key; })
                     - FBlocks.begin();
    // Items with equal keys may run over several blocks: look for the
    // pointer along the run.
    for (bool first = true; bi < FBlocks.size(); ++bi, first = false) {
        TBlock& block = FBlocks[bi];
        auto it = first ? std::partition_point(block.begin(), block.end(),
                                               [key](const TgmDynamicListItem* i) { return i->Index() < key; })
                        : block.begin();
        for (; it != block.end() && (*it)->Index() == key; ++it) {
            if (*it == AItem) {
                block.erase(it);
                if (block.empty())
                    FBlocks.erase(FBlocks.begin() + bi);
                return;
            }
        }
        if (it != block.end())
            return;
    }
}
