#include "spreadsheet/model/storage/DynamicItemList.h"

#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "spreadsheet/model/storage/DynamicItemLookup.h"

GM_RESOURCESTRING(sgmErrorItemIndexOutOfRange, "Item index %d is out of range",
                  "Индекс элемента %d вне допустимого диапазона");

namespace {

// Lists up to this many items are walked; larger ones get a tree index.
constexpr qint32 kLookupThreshold = 16;
// How far past the cursor a request still tries the cursor's successor.
constexpr qint64 kCursorReach = 64;

[[noreturn]] void RaiseIndexOutOfRange(qint64 AIndex)
{
    throw EuiArgumentOutOfRange(uiFormat(sgmErrorItemIndexOutOfRange, {QString::number(AIndex)}));
}

} // namespace

// TgmDynamicListItem

TgmDynamicListItem::~TgmDynamicListItem()
{
    if (FOwner)
        FOwner->RemoveItem(this);
}

void TgmDynamicListItem::ShiftIndex(qint32 ADelta)
{
    const qint64 index = qint64(FIndex) + ADelta;
    if (index < std::numeric_limits<qint32>::min() || index > std::numeric_limits<qint32>::max())
        RaiseIndexOutOfRange(index);
    SetIndex(qint32(index));
}

void TgmDynamicListItem::Assign(const TgmDynamicListItem&) {}

void TgmDynamicListItem::SetIndex(qint32 AIndex)
{
    if (FLinked) {
        FOwner->CheckItemIndex(AIndex);
        // The chain and the tree index rely on the order: an item may move
        // only between its neighbours.
        if ((FPrev && FPrev->FIndex > AIndex) || (FNext && FNext->FIndex < AIndex))
            RaiseIndexOutOfRange(AIndex);
        if (TgmDynamicItemLookup* lookup = FOwner->Lookup())
            lookup->Rekey(this, AIndex);
    }
    FIndex = AIndex;
}

// TgmDynamicItemList

TgmDynamicItemList::TgmDynamicItemList() = default;

TgmDynamicItemList::~TgmDynamicItemList()
{
    Clear();
}

void TgmDynamicItemList::ItemAdded(TgmDynamicListItem*) {}

std::unique_ptr<TgmDynamicListItem> TgmDynamicItemList::CreateItemObject(qint32 AIndex)
{
    return std::make_unique<TgmDynamicListItem>(this, AIndex);
}

void TgmDynamicItemList::CheckItemIndex(qint64 AIndex) const
{
    if (AIndex < GetMinItemIndex() || AIndex > GetMaxItemIndex())
        RaiseIndexOutOfRange(AIndex);
}

void TgmDynamicItemList::CheckOwnItem(const TgmDynamicListItem* AItem) const
{
    if (!AItem || AItem->FOwner != this || !AItem->FLinked)
        throw EgmException(QStringLiteral("TgmDynamicItemList: the item is not in this list"));
}

TgmDynamicListItem* TgmDynamicItemList::Locate(qint32 AIndex, qint32& AFoundIndex) const
{
    TgmDynamicItemLookup* lookup = Lookup();
    TgmDynamicListItem* item = nullptr;
    // Neighbouring requests are answered from the cursor. With a tree
    // index at hand, a far request skips the cursor's neighbours, which are
    // likely not in the cache.
    if (TgmDynamicListItem* cursor = FCurrentItem) {
        if (cursor->FIndex < AIndex && (!lookup || qint64(AIndex) - cursor->FIndex <= kCursorReach)) {
            // AIndex <= LastIndex, so the cursor has a successor.
            if (cursor->FNext->FIndex >= AIndex)
                item = cursor->FNext;
        } else if (cursor->FIndex >= AIndex && (!lookup || qint64(cursor->FIndex) - AIndex <= kCursorReach) &&
                   (!cursor->FPrev || cursor->FPrev->FIndex < AIndex)) {
            item = cursor;
        }
    }
    if (!item && lookup)
        return lookup->LowerBound(AIndex, AFoundIndex);
    if (!item) {
        // A short list: walk from the nearer end.
        if (qint64(AIndex) - FFirst->FIndex <= qint64(FLast->FIndex) - AIndex) {
            item = FFirst;
            while (item->FIndex < AIndex)
                item = item->FNext;
        } else {
            item = FLast;
            while (item->FPrev && item->FPrev->FIndex >= AIndex)
                item = item->FPrev;
        }
    }
    AFoundIndex = item->FIndex;
    return item;
}

TgmDynamicListItem* TgmDynamicItemList::FirstAtOrAfter(qint32 AIndex) const
{
    if (!FFirst || AIndex > FLast->FIndex)
        return nullptr;
    return AIndex <= FFirst->FIndex ? FFirst : Locate(AIndex);
}

TgmDynamicListItem* TgmDynamicItemList::LastAtOrBefore(qint32 AIndex) const
{
    if (!FFirst || AIndex < FFirst->FIndex)
        return nullptr;
    if (AIndex >= FLast->FIndex)
        return FLast;
    // AIndex < LastIndex, so AIndex + 1 does not overflow and has a
    // predecessor at or below AIndex.
    return Locate(AIndex + 1)->FPrev;
}

TgmDynamicListItem* TgmDynamicItemList::FindItem(qint32 AIndex)
{
    if (!FFirst || AIndex < FFirst->FIndex || AIndex > FLast->FIndex)
        return nullptr;
    FCurrentItem = Locate(AIndex);
    return FCurrentItem;
}

TgmDynamicListItem* TgmDynamicItemList::GetItem(qint32 AIndex)
{
    if (!FFirst || AIndex < FFirst->FIndex || AIndex > FLast->FIndex)
        return nullptr;
    qint32 found;
    FCurrentItem = Locate(AIndex, found);
    return found == AIndex ? FCurrentItem : nullptr;
}

TgmDynamicListItem* TgmDynamicItemList::GetOrCreateItem(qint32 AIndex)
{
    if (TgmDynamicListItem* item = GetItem(AIndex))
        return item;
    CheckItemIndex(AIndex);
    if (TgmDynamicItemLookup* lookup = Lookup())
        lookup->PrefetchInsertNeighbours();
    std::unique_ptr<TgmDynamicListItem> created = CreateItemObject(AIndex);
    TgmDynamicListItem* item = InsertItem(std::move(created));
    FCurrentItem = item;
    ItemAdded(item);
    return item;
}

TgmDynamicListItem* TgmDynamicItemList::SetItem(qint32 AIndex, const TgmDynamicListItem& AValue)
{
    TgmDynamicListItem* item = GetOrCreateItem(AIndex);
    item->Assign(AValue);
    return item;
}

TgmDynamicListItem* TgmDynamicItemList::InsertItem(std::unique_ptr<TgmDynamicListItem> AItem)
{
    if (!AItem)
        return nullptr;
    if (AItem->FLinked) {
        // Owned by the list it is linked in: leave it there.
        AItem.release();
        throw EgmException(QStringLiteral("TgmDynamicItemList.InsertItem"));
    }
    if (AItem->FOwner && AItem->FOwner != this)
        throw EgmException(QStringLiteral("TgmDynamicItemList.InsertItem"));
    CheckItemIndex(AItem->FIndex);
    AItem->FOwner = this;
    TgmDynamicListItem* item = AItem.release();
    LinkItem(item);
    return item;
}

void TgmDynamicItemList::LinkItem(TgmDynamicListItem* AItem)
{
    const qint32 key = AItem->FIndex;
    TgmDynamicListItem* next;
    DropLookupWhileShifting();
    if (FLookup) {
        next = FLookup->Insert(AItem);
    } else if (!FLast || key >= FLast->FIndex) {
        next = nullptr;
    } else {
        next = FLast;
        while (next->FPrev && next->FPrev->FIndex > key)
            next = next->FPrev;
    }
    TgmDynamicListItem* prev = next ? next->FPrev : FLast;
    AItem->FPrev = prev;
    AItem->FNext = next;
    (prev ? prev->FNext : FFirst) = AItem;
    (next ? next->FPrev : FLast) = AItem;
    AItem->FLinked = true;
    if (++FItemCount > kLookupThreshold && !FLookup && !FShiftingKeys)
        FLookup = std::make_unique<TgmDynamicItemLookup>(FFirst);
}

void TgmDynamicItemList::RemoveItem(TgmDynamicListItem* AItem)
{
    if (AItem == FCurrentItem)
        FCurrentItem = nullptr;
    if (!AItem->FLinked)
        return;
    for (TWalk* walk = FWalks; walk; walk = walk->FOuter)
        if (walk->FNext == AItem)
            walk->FNext = walk->FForward ? AItem->FNext : AItem->FPrev;
    TgmDynamicListItem* prev = AItem->FPrev;
    TgmDynamicListItem* next = AItem->FNext;
    if (prev)
        prev->FNext = next;
    if (next)
        next->FPrev = prev;
    // While Clear runs the chain is already detached from the list: only
    // the items' own links change.
    if (!FIsDeletion) {
        DropLookupWhileShifting();
        if (!prev)
            FFirst = next;
        if (!next)
            FLast = prev;
        if (FLookup)
            FLookup->Remove(AItem);
        if (--FItemCount == 0)
            FLookup.reset();
    }
    AItem->FPrev = nullptr;
    AItem->FNext = nullptr;
    AItem->FLinked = false;
}

std::unique_ptr<TgmDynamicListItem> TgmDynamicItemList::ExtractItem(TgmDynamicListItem* AItem)
{
    CheckOwnItem(AItem);
    RemoveItem(AItem);
    AItem->FOwner = nullptr;
    return std::unique_ptr<TgmDynamicListItem>(AItem);
}

void TgmDynamicItemList::DeleteItem(TgmDynamicListItem* AItem)
{
    CheckOwnItem(AItem);
    delete AItem;
}

void TgmDynamicItemList::ShiftIndexes(qint32 AFromIndex, qint32 ADelta)
{
    TgmDynamicListItem* first = FirstAtOrAfter(AFromIndex);
    if (ADelta == 0 || !first)
        return;
    // Check the whole shift before touching an item.
    const qint64 low = qint64(first->FIndex) + ADelta;
    CheckItemIndex(low);
    CheckItemIndex(qint64(FLast->FIndex) + ADelta);
    if (first->FPrev && first->FPrev->FIndex >= low)
        RaiseIndexOutOfRange(low);

    // Walking from the side the items move towards keeps the chain ordered
    // after every step; the tree index follows in one pass afterwards.
    FShiftingKeys = true;
    try {
        TWalk walk(*this, ADelta < 0);
        if (ADelta > 0) {
            // Items not yet visited still have their old indexes.
            for (TgmDynamicListItem* item = FLast; item && item->FIndex >= AFromIndex; item = walk.FNext) {
                walk.FNext = item->FPrev;
                item->ShiftIndex(ADelta);
            }
        } else {
            for (TgmDynamicListItem* item = first; item; item = walk.FNext) {
                walk.FNext = item->FNext;
                item->ShiftIndex(ADelta);
            }
        }
    } catch (...) {
        // An override gave up half-way: index the chain as it stands.
        FShiftingKeys = false;
        if (FLookup || FItemCount > kLookupThreshold)
            FLookup = std::make_unique<TgmDynamicItemLookup>(FFirst);
        throw;
    }
    FShiftingKeys = false;
    if (FLookup)
        FLookup->ShiftKeys(AFromIndex, ADelta);
    else if (FItemCount > kLookupThreshold)
        FLookup = std::make_unique<TgmDynamicItemLookup>(FFirst);
}

void TgmDynamicItemList::DropLookupWhileShifting()
{
    // Its keys are half old, half new: ShiftIndexes builds it anew.
    if (FShiftingKeys)
        FLookup.reset();
}

void TgmDynamicItemList::Clear()
{
    // Walks of an enclosing ForEach have nothing left to visit.
    for (TWalk* walk = FWalks; walk; walk = walk->FOuter)
        walk->FNext = nullptr;
    if (!FFirst)
        return;
    TWalk walk(*this, true);
    walk.FNext = FFirst;
    FFirst = nullptr;
    FLast = nullptr;
    FCurrentItem = nullptr;
    FItemCount = 0;
    FLookup.reset();
    FIsDeletion = true;
    struct TResetDeletion
    {
        bool& Flag;
        ~TResetDeletion() { Flag = false; }
    } reset{FIsDeletion};
    // An item's destructor may delete other items of the list; they leave
    // the detached chain, and the walk steps over them.
    while (TgmDynamicListItem* item = walk.FNext) {
        walk.FNext = item->FNext;
        delete item;
    }
}
