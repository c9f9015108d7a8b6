#pragma once
// The search index beside a large sparse item list: (index, item) entries in
// chain order, cut into blocks of at most a few hundred, each block knowing
// its last index. Finding the first item at or after an index is two binary
// searches over contiguous keys (the blocks' last indexes, then one block's
// entries) without touching the items; inserting moves at most one block's
// entries, and a full block splits in two, except at the end of the list,
// where a new block starts so that loading in index order stays O(1).
//
// The list keeps the keys in step through its one index setter (Rekey) and
// shifts them in one pass after ShiftIndexes (ShiftKeys). Equal keys may
// repeat (hash buckets); an item is always placed after the items with its
// key.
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

    // The first item with an index >= AKey, or nullptr; AFoundKey receives
    // its index (read from here, sparing a visit to the item).
    TgmDynamicListItem* LowerBound(qint32 AKey, qint32& AFoundKey) const;
    // The first item with an index > AKey, or nullptr.
    TgmDynamicListItem* UpperBound(qint32 AKey) const;
    // Places AItem after every item with an index <= its own and answers the
    // item that now follows it (nullptr when it is the last).
    TgmDynamicListItem* Insert(TgmDynamicListItem* AItem);
    // Takes AItem out; nothing happens when it is not here.
    void Remove(TgmDynamicListItem* AItem);
    // AItem's index changes to ANewKey, which keeps the order.
    void Rekey(TgmDynamicListItem* AItem, qint32 ANewKey);
    // Adds ADelta to every key >= AFromKey (the order is kept).
    void ShiftKeys(qint32 AFromKey, qint32 ADelta);

private:
    // Twelve bytes, not sixteen: the rows of a long sheet have one each.
#pragma pack(push, 4)
    struct TEntry
    {
        qint32 Key;
        TgmDynamicListItem* Item;
    };
#pragma pack(pop)
    static_assert(sizeof(TEntry) == 12);
    struct TBlock
    {
        qint32 LastKey;
        std::vector<TEntry> Entries; // never empty
    };
    struct TPosition
    {
        std::size_t Block;
        std::size_t Entry;
    };
    // Blocks split when full; a mid-list insert moves at most this many
    // entries, and a million items need only a few thousand blocks.
    static constexpr std::size_t kBlockCapacity = 512;

    TBlock& NewBlock(std::size_t AAt);
    // The position of AItem's entry; Block is past the end when not found.
    TPosition Find(const TgmDynamicListItem* AItem) const;
    // The first block whose last key is > AKey (AOrEqual false: >= AKey).
    std::size_t BlockAfter(qint32 AKey, bool AOrEqual) const;

    std::vector<TBlock> FBlocks;
    // Where the last LowerBound that found no item with its key would insert
    // one: creating an item at a new index asks first, then inserts, and
    // the second search is spared. Any change drops it.
    struct THint
    {
        bool Valid = false;
        qint32 Key = 0;
        TPosition At{0, 0};
    };
    mutable THint FHint;
};
