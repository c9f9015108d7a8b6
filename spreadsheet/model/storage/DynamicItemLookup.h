#pragma once
// The search index beside a large sparse item list: its (index, item)
// entries in chain order in a B+ tree (TgmBPlusTree, with no aggregate).
// Finding the first item at or after an index reads the tree's small,
// cache-resident inner levels and one leaf, without touching the items;
// inserting or removing moves at most one leaf's entries, so every change is
// O(log n) in any order, and loading in index order fills the leaves
// completely.
//
// The list keeps the keys in step through its one index setter (Rekey) and
// shifts them in one pass after ShiftIndexes (ShiftKeys). Equal keys may
// repeat (hash buckets); an item is always placed after the items with its
// key.
//
// Only TgmDynamicItemList uses this; small lists do without it.

#include "spreadsheet/model/storage/BPlusTree.h"

#include <QtGlobal>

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
    // Asks the memory for the two items an item created at the index of
    // the last LowerBound, which found none there, will be linked between;
    // the list calls it before it makes the item, so that the fetches run
    // while it does.
    void PrefetchInsertNeighbours() const;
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
    using TTree = TgmBPlusTree<TgmDynamicListItem*>;

    // Places AItem at ACursor and answers the item that now follows it.
    TgmDynamicListItem* InsertAt(const TTree::TCursor& ACursor, qint32 AKey, TgmDynamicListItem* AItem);

    TTree FTree;
    // Where the last LowerBound that found no item with its key would insert
    // one: creating an item at a new index asks first, then inserts, and
    // the second search is spared. Any change drops it.
    mutable bool FHintValid = false;
    mutable qint32 FHintKey = 0;
    mutable TTree::TCursor FHint;
    // The place after the last entry, while no change but an append that
    // left its leaf whole has been made since it was found.
    bool FEndValid = false;
    TTree::TCursor FEnd;
};
