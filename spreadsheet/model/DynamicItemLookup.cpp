/*
 * Keeps copies of the items' keys in sorted blocks, so a position is found from the blocks' last
 * keys and then inside one block. Insert, Remove, Rekey and ShiftKeys edit the entries and bring
 * LastKey up to date in the blocks they change, because the next search relies on it. LowerBound
 * leaves its position in FHint for an Insert that follows directly; the four changing methods
 * clear it. Remove and Rekey locate an entry through the item's own Index(), so that must still
 * equal the stored key when they are called.
 */
#include "spreadsheet/model/DynamicItemLookup.h"

#include "spreadsheet/model/DynamicItemList.h"

#include <algorithm>

TgmDynamicItemLookup::TgmDynamicItemLookup(TgmDynamicListItem* AFirst)
{
    // Entries are appended without sorting, so the chain must already be in ascending index order
    // for the binary searches to work.
    for (TgmDynamicListItem* item = AFirst; item; item = item->Next()) {
        if (FBlocks.empty() || FBlocks.back().Entries.size() >= kBlockCapacity)
            NewBlock(FBlocks.size());
        FBlocks.back().Entries.push_back({item->Index(), item});
        FBlocks.back().LastKey = item->Index();
    }
}

TgmDynamicItemLookup::TBlock& TgmDynamicItemLookup::NewBlock(std::size_t AAt)
{
    // Emplacing may move the other blocks, so a TBlock reference taken before this call must not
    // be used after it. The new block is empty, and the caller has to fill it and set LastKey
    // before the next search.
    TBlock& block = *FBlocks.emplace(FBlocks.begin() + AAt);
    block.Entries.reserve(kBlockCapacity);
    return block;
}

std::size_t TgmDynamicItemLookup::BlockAfter(qint32 AKey, bool AOrEqual) const
{
    // With last keys 10, 20 and 30, key 20 gives block 1 for AOrEqual false and block 2 for true;
    // key 31 gives 3, the block count.
    return std::partition_point(FBlocks.begin(), FBlocks.end(),
                                [AKey, AOrEqual](const TBlock& b) { return AOrEqual ? b.LastKey <= AKey : b.LastKey < AKey; })
           - FBlocks.begin();
}

namespace {

template <typename TEntries>
auto EntryAfter(TEntries& AEntries, qint32 AKey, bool AOrEqual)
{
    return std::partition_point(AEntries.begin(), AEntries.end(), [AKey, AOrEqual](const auto& e) {
        return AOrEqual ? e.Key <= AKey : e.Key < AKey;
    });
}

} // namespace

TgmDynamicListItem* TgmDynamicItemLookup::LowerBound(qint32 AKey, qint32& AFoundKey) const
{
    const std::size_t bi = BlockAfter(AKey, false);
    FHint.Valid = false;
    if (bi == FBlocks.size())
        return nullptr;
    // The search cannot run off the end, since this block's LastKey is at least AKey.
    const auto it = EntryAfter(FBlocks[bi].Entries, AKey, false);
    // An exact match leaves no hint: a new item with that key belongs after its equals, not at
    // this position.
    if (it->Key != AKey)
        FHint = {true, AKey, {bi, std::size_t(it - FBlocks[bi].Entries.begin())}};
    AFoundKey = it->Key;
    return it->Item;
}

TgmDynamicListItem* TgmDynamicItemLookup::UpperBound(qint32 AKey) const
{
    const std::size_t bi = BlockAfter(AKey, true);
    return bi == FBlocks.size() ? nullptr : EntryAfter(FBlocks[bi].Entries, AKey, true)->Item;
}

TgmDynamicListItem* TgmDynamicItemLookup::Insert(TgmDynamicListItem* AItem)
{
    const qint32 key = AItem->Index();
    const THint hint = FHint;
    FHint.Valid = false;
    if (FBlocks.empty())
        NewBlock(0);
    // The block holding the first item with a greater key; the end of the
    // last block when there is none (appending, the common case, skips the
    // search, and so does creating an item right after asking for it).
    std::size_t bi;
    std::size_t pos;
    // No key equals the hinted one, so the first greater entry is also where the new item goes.
    if (hint.Valid && hint.Key == key) {
        bi = hint.At.Block;
        pos = hint.At.Entry;
    } else if (FBlocks.back().Entries.empty() || FBlocks.back().LastKey <= key) {
        bi = FBlocks.size() - 1;
        pos = FBlocks[bi].Entries.size();
    } else {
        bi = BlockAfter(key, true);
        pos = EntryAfter(FBlocks[bi].Entries, key, true) - FBlocks[bi].Entries.begin();
    }

    if (FBlocks[bi].Entries.size() >= kBlockCapacity) {
        // Appending to a full last block leaves that block whole instead of halving it.
        if (bi + 1 == FBlocks.size() && pos == FBlocks[bi].Entries.size()) {
            NewBlock(++bi);
            pos = 0;
        } else {
            const std::size_t half = kBlockCapacity / 2;
            // The new block is made first and the lower one looked up afterwards, as the
            // emplacement may have moved it.
            TBlock& upper = NewBlock(bi + 1);
            TBlock& lower = FBlocks[bi];
            upper.Entries.assign(lower.Entries.begin() + half, lower.Entries.end());
            upper.LastKey = lower.LastKey;
            lower.Entries.resize(half);
            lower.LastKey = lower.Entries.back().Key;
            // With 512 entries split at 256, position 300 becomes 44 in the upper block. Position
            // 256 stays below, as the end of the lower block.
            if (pos > half) {
                ++bi;
                pos -= half;
            }
        }
    }

    TBlock& block = FBlocks[bi];
    block.Entries.insert(block.Entries.begin() + pos, TEntry{key, AItem});
    if (pos + 1 < block.Entries.size())
        return block.Entries[pos + 1].Item;
    // The entry went in last, so it sets the block's last key and its follower, if there is one,
    // opens the next block.
    block.LastKey = key;
    return bi + 1 < FBlocks.size() ? FBlocks[bi + 1].Entries.front().Item : nullptr;
}

TgmDynamicItemLookup::TPosition TgmDynamicItemLookup::Find(const TgmDynamicListItem* AItem) const
{
    const qint32 key = AItem->Index();
    // Items with equal keys may run over several blocks: look for the
    // pointer along the run.
    for (std::size_t bi = BlockAfter(key, false); bi < FBlocks.size(); ++bi) {
        const std::vector<TEntry>& entries = FBlocks[bi].Entries;
        // Only the first block visited can begin with smaller keys; in later ones the run of equal
        // keys starts at the front.
        auto it = entries.front().Key < key ? EntryAfter(entries, key, false) : entries.begin();
        for (; it != entries.end() && it->Key == key; ++it)
            if (it->Item == AItem)
                return {bi, std::size_t(it - entries.begin())};
        // A greater key ends the run, while reaching the block's end means the run may go on in
        // the next block.
        if (it != entries.end())
            break;
    }
    return {FBlocks.size(), 0};
}

void TgmDynamicItemLookup::Remove(TgmDynamicListItem* AItem)
{
    FHint.Valid = false;
    const TPosition at = Find(AItem);
    if (at.Block == FBlocks.size())
        return;
    TBlock& block = FBlocks[at.Block];
    block.Entries.erase(block.Entries.begin() + at.Entry);
    // An emptied block is erased at once, because searches and Find read front() and back()
    // without checking.
    if (block.Entries.empty())
        FBlocks.erase(FBlocks.begin() + at.Block);
    else
        block.LastKey = block.Entries.back().Key;
}

void TgmDynamicItemLookup::Rekey(TgmDynamicListItem* AItem, qint32 ANewKey)
{
    FHint.Valid = false;
    const TPosition at = Find(AItem);
    if (at.Block == FBlocks.size())
        return;
    TBlock& block = FBlocks[at.Block];
    // The entry stays where it is, so ANewKey must lie between the neighbouring keys.
    block.Entries[at.Entry].Key = ANewKey;
    block.LastKey = block.Entries.back().Key;
}

void TgmDynamicItemLookup::ShiftKeys(qint32 AFromKey, qint32 ADelta)
{
    FHint.Valid = false;
    for (std::size_t bi = BlockAfter(AFromKey, false); bi < FBlocks.size(); ++bi) {
        TBlock& block = FBlocks[bi];
        // In blocks after the first this starts at the first entry, so all their keys shift. A
        // negative ADelta must not take keys below those left unshifted.
        for (auto it = EntryAfter(block.Entries, AFromKey, false); it != block.Entries.end(); ++it)
            it->Key += ADelta;
        block.LastKey = block.Entries.back().Key;
    }
}
