#pragma once
// The search index beside a large sparse item list: the list's items, by
// pointer, in chain order, cut into blocks of at most a few hundred. Finding
// the first item at or after an index is two binary searches (over the
// blocks' last items, then inside one block); inserting moves at most one
// block's pointers, and a full block splits in two, except at the end of the
// list, where a new block starts so that loading in index order stays O(1).
//
// The keys are read from the items themselves, so shifting indexes (which
// keeps the order) needs no update here. Equal keys may repeat (hash
// buckets); an item is always placed after the items with its key.
//
// Only TgmDynamicItemList uses this; small lists do without it.

#include <QtGlobal>
#include <vector>

class TgmDynamicListItem;

class TgmDynamicItemLookup
{
public:
    // Indexes the chain that starts at AFirst.
    explicit TgmDynamicItemLookup(TgmDynamicListItem* AFirst);

    // The first item with an index >= AKey, or nullptr.
    TgmDynamicListItem* LowerBound(qint32 AKey) const;
    // The first item with an index > AKey, or nullptr.
    TgmDynamicListItem* UpperBound(qint32 AKey) const;
    // Places AItem after every item with an index <= its own and answers the
    // item that now follows it (nullptr when it is the last).
    TgmDynamicListItem* Insert(TgmDynamicListItem* AItem);
    // Takes AItem out; nothing happens when it is not here.
    void Remove(TgmDynamicListItem* AItem);

private:
    using TBlock = std::vector<TgmDynamicListItem*>;
    // Blocks split when full; a mid-list insert moves at most this many
    // pointers, and a million items need only a few thousand blocks.
    static constexpr std::size_t kBlockCapacity = 512;

    TBlock& NewBlock(std::size_t AAt);

    std::vector<TBlock> FBlocks; // never holds an empty block
};
