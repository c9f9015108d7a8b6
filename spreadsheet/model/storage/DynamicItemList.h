#pragma once
// The sparse, index-ordered item list under rows, columns and the cells of a
// row, and under the buckets of the interning hash table.
//
// Items form a doubly linked chain in ascending index order, so walking to a
// neighbour is one step. A cursor remembers the item found last: neighbouring
// look-ups (painting, loading, iterating a row) are answered from it in O(1).
// Other look-ups go through a tree index (TgmDynamicItemLookup) that the list
// builds once it holds more than a handful of items, so they cost O(log n)
// instead of a walk; appending in index order stays O(1) amortised. Every
// index change goes through SetIndex, which keeps that index in step.
//
// Ownership: the list owns its items. Clear and the destructor delete them,
// and deleting an item (DeleteItem, or plain delete) takes it out of its list
// first, so a ForEach callback may delete the item it is given. ExtractItem
// hands an item over to the caller, InsertItem takes one in.
//
// Indexes are 32-bit; a list may narrow the range it accepts through
// GetMinItemIndex/GetMaxItemIndex (a sheet's rows stop at 1048575). Creating,
// inserting or shifting an item outside the range raises
// EuiArgumentOutOfRange and leaves the list unchanged; reading an index that
// has no item answers nullptr.
//
// Items with equal indexes may share a list (hash buckets: one key, several
// values); they stay in the order they were inserted. Lists made only through
// GetOrCreateItem never hold two.
//
// Single-threaded: the structures of the user-interface thread.

#include <QtGlobal>
#include <functional>
#include <limits>
#include <memory>

class TgmDynamicItemList;
class TgmDynamicItemLookup;
struct TuiResourceString;

extern const TuiResourceString sgmErrorItemIndexOutOfRange;

class TgmDynamicListItem
{
public:
    // Stores owner and index; the item is not linked into AOwner yet.
    TgmDynamicListItem(TgmDynamicItemList* AOwner, qint32 AIndex) : FOwner(AOwner), FIndex(AIndex) {}
    // Takes the item out of its owner's list.
    virtual ~TgmDynamicListItem();
    TgmDynamicListItem(const TgmDynamicListItem&) = delete;
    TgmDynamicListItem& operator=(const TgmDynamicListItem&) = delete;

    qint32 Index() const { return FIndex; }
    TgmDynamicListItem* Next() const { return FNext; }
    TgmDynamicListItem* Prev() const { return FPrev; }
    TgmDynamicItemList* Owner() const { return FOwner; }
    // True while the item sits in its owner's chain.
    bool IsLinked() const { return FLinked; }

    // Adds ADelta to the index. Raises EuiArgumentOutOfRange, changing
    // nothing, when the result leaves the owner's range or would pass a
    // neighbour in the chain (the list must stay ordered).
    virtual void ShiftIndex(qint32 ADelta);
    // Copies the content of ASource (nothing here; cells and rows copy theirs).
    virtual void Assign(const TgmDynamicListItem& ASource);

protected:
    // Sets the index under the same checks as ShiftIndex.
    void SetIndex(qint32 AIndex);

private:
    friend class TgmDynamicItemList;

    // The small fields last: a subclass's first fields fill the padding
    // after them (a sheet holds up to a million rows).
    TgmDynamicListItem* FNext = nullptr;
    TgmDynamicListItem* FPrev = nullptr;
    TgmDynamicItemList* FOwner;
    qint32 FIndex;
    bool FLinked = false;
};

// The callback of ForEach; any callable taking the item will do.
using TgmDynamicItemListForEachProcRef = std::function<void(TgmDynamicListItem*)>;

class TgmDynamicItemList
{
public:
    TgmDynamicItemList();
    // Clears. A subclass whose items call back into it while they go clears
    // in its own destructor.
    virtual ~TgmDynamicItemList();
    TgmDynamicItemList(const TgmDynamicItemList&) = delete;
    TgmDynamicItemList& operator=(const TgmDynamicItemList&) = delete;

    TgmDynamicListItem* First() const { return FFirst; }
    TgmDynamicListItem* Last() const { return FLast; }
    // Index of the first item; 0 when empty.
    qint32 FirstIndex() const { return FFirst ? FFirst->FIndex : 0; }
    // Index of the last item; -1 when empty.
    qint32 LastIndex() const { return FLast ? FLast->FIndex : -1; }
    // LastIndex + 1: one more than the highest index, not the number of
    // items; 0 when empty.
    qint64 Count() const { return qint64(LastIndex()) + 1; }
    // The number of items.
    qint32 ItemCount() const { return FItemCount; }
    bool IsEmpty() const { return FFirst == nullptr; }
    // True while Clear deletes the items (item destructors may ask).
    bool IsDeletion() const { return FIsDeletion; }

    // The range of indexes the list accepts (the whole 32-bit range here).
    virtual qint32 GetMinItemIndex() const { return std::numeric_limits<qint32>::min(); }
    virtual qint32 GetMaxItemIndex() const { return std::numeric_limits<qint32>::max(); }

    // The first item whose index is >= AIndex; nullptr when the list is empty
    // or AIndex lies outside FirstIndex..LastIndex. Moves the cursor to it.
    TgmDynamicListItem* FindItem(qint32 AIndex);
    // The item with exactly this index, or nullptr.
    TgmDynamicListItem* GetItem(qint32 AIndex);
    // The item with this index, created (CreateItemObject, then ItemAdded)
    // when absent.
    TgmDynamicListItem* GetOrCreateItem(qint32 AIndex);
    TgmDynamicListItem* CreateItem(qint32 AIndex) { return GetOrCreateItem(AIndex); }
    // GetOrCreateItem, then the item's Assign from AValue.
    TgmDynamicListItem* SetItem(qint32 AIndex, const TgmDynamicListItem& AValue);

    // Links an item made elsewhere into the chain in index order, after any
    // items with the same index, and answers it. The item must not be in a
    // list; its owner becomes this list. On failure the item is freed.
    TgmDynamicListItem* InsertItem(std::unique_ptr<TgmDynamicListItem> AItem);
    // Takes an item of this list out and hands it to the caller (owner nil).
    std::unique_ptr<TgmDynamicListItem> ExtractItem(TgmDynamicListItem* AItem);
    // Deletes an item of this list.
    void DeleteItem(TgmDynamicListItem* AItem);

    // Adds ADelta to the index of every item with index >= AFromIndex. A
    // shift that would leave the range, or move items onto or past an item
    // below AFromIndex (delete those first), raises EuiArgumentOutOfRange and
    // changes nothing.
    void ShiftIndexes(qint32 AFromIndex, qint32 ADelta);

    // Calls AProc for every item with index in AStartIndex..AFinishIndex, in
    // ascending order or, backward, descending. AProc may delete any item of
    // the list, the one it is given included; items it adds may or may not
    // be visited. Afterwards the item following the last one visited becomes
    // the cursor.
    template <typename TProc>
    void ForEach(TProc&& AProc, qint32 AStartIndex, qint32 AFinishIndex, bool AGoForward = true);
    // The same over the whole list.
    template <typename TProc>
    void ForEach(TProc&& AProc, bool AGoForward = true)
    {
        if (FFirst)
            ForEach(std::forward<TProc>(AProc), FFirst->FIndex, FLast->FIndex, AGoForward);
    }

    // Deletes every item.
    void Clear();

protected:
    // Called after GetOrCreateItem created and linked an item.
    virtual void ItemAdded(TgmDynamicListItem* AItem);
    // Makes the item that GetOrCreateItem links in for AIndex: a plain
    // TgmDynamicListItem here; rows, columns and cells make their own kinds.
    virtual std::unique_ptr<TgmDynamicListItem> CreateItemObject(qint32 AIndex);

    // Raises EuiArgumentOutOfRange unless AIndex lies in the list's range.
    void CheckItemIndex(qint64 AIndex) const;

private:
    friend class TgmDynamicListItem;

    // An active ForEach or Clear: the item it visits next, kept valid when
    // that item is deleted under it.
    struct TWalk
    {
        TWalk(TgmDynamicItemList& AList, bool AForward) : FList(AList), FForward(AForward), FOuter(AList.FWalks)
        {
            AList.FWalks = this;
        }
        ~TWalk() { FList.FWalks = FOuter; }
        TWalk(const TWalk&) = delete;
        TWalk& operator=(const TWalk&) = delete;

        TgmDynamicItemList& FList;
        bool FForward;
        TWalk* FOuter;
        TgmDynamicListItem* FNext = nullptr;
    };

    // The first item with index >= AIndex, for AIndex within
    // FirstIndex..LastIndex, with its index in AFoundIndex; leaves the
    // cursor alone.
    TgmDynamicListItem* Locate(qint32 AIndex, qint32& AFoundIndex) const;
    TgmDynamicListItem* Locate(qint32 AIndex) const
    {
        qint32 found;
        return Locate(AIndex, found);
    }
    TgmDynamicListItem* FirstAtOrAfter(qint32 AIndex) const;
    TgmDynamicListItem* LastAtOrBefore(qint32 AIndex) const;
    // The tree index, unless absent or out of step during ShiftIndexes.
    TgmDynamicItemLookup* Lookup() const { return FShiftingKeys ? nullptr : FLookup.get(); }
    void DropLookupWhileShifting();
    void LinkItem(TgmDynamicListItem* AItem);
    // Unlinks an item (its destructor calls this); its owner stays.
    void RemoveItem(TgmDynamicListItem* AItem);
    void CheckOwnItem(const TgmDynamicListItem* AItem) const;

    TgmDynamicListItem* FCurrentItem = nullptr;
    TgmDynamicListItem* FFirst = nullptr;
    TgmDynamicListItem* FLast = nullptr;
    bool FIsDeletion = false;
    bool FShiftingKeys = false; // ShiftIndexes updates the tree index itself
    qint32 FItemCount = 0;
    TWalk* FWalks = nullptr;
    std::unique_ptr<TgmDynamicItemLookup> FLookup; // only for lists past a few items
};

template <typename TProc>
void TgmDynamicItemList::ForEach(TProc&& AProc, qint32 AStartIndex, qint32 AFinishIndex, bool AGoForward)
{
    if (AStartIndex > AFinishIndex)
        return;
    TWalk walk(*this, AGoForward);
    TgmDynamicListItem* item = AGoForward ? FirstAtOrAfter(AStartIndex) : LastAtOrBefore(AFinishIndex);
    bool visited = false;
    while (item && (AGoForward ? item->FIndex <= AFinishIndex : item->FIndex >= AStartIndex)) {
        walk.FNext = AGoForward ? item->FNext : item->FPrev;
        visited = true;
        AProc(item);
        item = walk.FNext;
    }
    if (visited && walk.FNext)
        FCurrentItem = walk.FNext;
}
