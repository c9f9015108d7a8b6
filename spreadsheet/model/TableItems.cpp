#include "spreadsheet/model/TableItems.h"

#include <algorithm>
#include <limits>

namespace {

int ClampToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// One size or visibility change as one undo step.
class TItemActionScope
{
public:
    explicit TItemActionScope(IgmSpreadSheetTableItemsHistory* AHistory) : FHistory(AHistory)
    {
        if (FHistory)
            FHistory->BeginChangeRowColumnItemAction();
    }
    ~TItemActionScope()
    {
        if (FHistory)
            FHistory->EndAction(false);
    }
    TItemActionScope(const TItemActionScope&) = delete;
    TItemActionScope& operator=(const TItemActionScope&) = delete;

private:
    IgmSpreadSheetTableItemsHistory* FHistory;
};

// BeforeResize now, AfterResize when the scope ends, also on failure.
class TResizeScope
{
public:
    TResizeScope(TgmSpreadSheetTableItem& AItem, bool AActive) : FItem(AItem), FActive(AActive)
    {
        if (FActive)
            FItem.BeforeResize();
    }
    ~TResizeScope()
    {
        if (FActive)
            FItem.AfterResize();
    }
    TResizeScope(const TResizeScope&) = delete;
    TResizeScope& operator=(const TResizeScope&) = delete;

private:
    TgmSpreadSheetTableItem& FItem;
    bool FActive;
};

} // namespace

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableItem

TgmSpreadSheetTableItem::TgmSpreadSheetTableItem(TgmSpreadSheetTableItems* AOwner, qint32 AIndex)
    : TgmDynamicListItem(AOwner, AIndex)
{
}

TgmSpreadSheetTableItem::~TgmSpreadSheetTableItem()
{
    TgmSpreadSheetTableItems* items = Items();
    if (!items || !IsLinked())
        return;
    if (!items->IsDeletion()) {
        // A destructor must not throw: an undo record that cannot be made is
        // lost, the item goes anyway.
        try {
            IgmSpreadSheetTableItemsHistory* history = items->History();
            if (history && history->CanAddCommand())
                history->AddDeleteItemCommand(*this);
        } catch (...) {
        }
    }
    items->ItemRemoved(*this);
}

TgmSpreadSheetTableItems* TgmSpreadSheetTableItem::Items() const
{
    return static_cast<TgmSpreadSheetTableItems*>(Owner());
}

IgmSpreadSheetTableItemsOwner* TgmSpreadSheetTableItem::View() const
{
    return Items()->View();
}

int TgmSpreadSheetTableItem::Size() const
{
    if (!FVisible)
        return 0;
    return FDefaultSize ? Items()->DefaultSize() : FSize;
}

void TgmSpreadSheetTableItem::RecordChange()
{
    IgmSpreadSheetTableItemsHistory* history = Items()->History();
    if (history && history->CanAddCommand())
        history->AddChangeItemCommand(*this);
}

void TgmSpreadSheetTableItem::SizeStateChanged()
{
    if (IsLinked())
        Items()->ItemSizeChanged(*this);
}

void TgmSpreadSheetTableItem::Changed()
{
    Items()->Changed();
}

void TgmSpreadSheetTableItem::SetSize(int AValue)
{
    // A negative size would run positions backwards.
    AValue = std::max(AValue, 0);
    if (!FDefaultSize && AValue == Size())
        return;
    const bool reading = View()->IsReadingDocument();
    {
        TResizeScope resize(*this, !reading);
        TItemActionScope action(Items()->History());
        RecordChange();
        FSize = AValue;
        FDefaultSize = false;
        FIsCustomSize = true;
        FVisible = true;
        SizeStateChanged();
    }
    if (!reading)
        Changed();
}

void TgmSpreadSheetTableItem::SetVisible(bool AValue)
{
    // Showing an item that was dragged down to nothing brings back the
    // default size; otherwise it would stay invisible.
    const bool showEmpty = AValue && !FDefaultSize && FSize <= 0;
    if (FVisible == AValue && !showEmpty)
        return;
    TResizeScope resize(*this, true);
    TItemActionScope action(Items()->History());
    RecordChange();
    if (showEmpty) {
        FDefaultSize = true;
        FIsCustomSize = false;
    }
    FVisible = AValue;
    SizeStateChanged();
    Changed();
}

void TgmSpreadSheetTableItem::SetDefaultSize(bool AValue)
{
    if (FDefaultSize == AValue)
        return;
    {
        TResizeScope resize(*this, true);
        TItemActionScope action(Items()->History());
        RecordChange();
        FDefaultSize = AValue;
        FIsCustomSize = !AValue;
        SizeStateChanged();
    }
    Changed();
}

QString TgmSpreadSheetTableItem::DisplayText() const
{
    return Items()->GetItemDisplayText(*this);
}

void TgmSpreadSheetTableItem::SetStyleHandle(TgmSpreadSheetCellStyleHandle* AValue)
{
    if (FStyleHandle == AValue)
        return;
    IgmSpreadSheetTableItemsHistory* history = Items()->History();
    if (history && history->CanAddCommand())
        history->AddChangeStyleCommand(*this);
    TgmSpreadSheetCellStyleHandle* old = FStyleHandle;
    FStyleHandle = AValue;
    StyleChanged(old, AValue);
}

void TgmSpreadSheetTableItem::StyleChanged(TgmSpreadSheetCellStyleHandle*, TgmSpreadSheetCellStyleHandle*) {}

TgmSpreadSheetTableItem::TState TgmSpreadSheetTableItem::GetState() const
{
    return TState{FSize, FDefaultSize, FIsCustomSize, FVisible, FStyleHandle};
}

void TgmSpreadSheetTableItem::RestoreState(const TState& AState)
{
    {
        TResizeScope resize(*this, true);
        FSize = std::max(AState.Size, 0);
        FDefaultSize = AState.DefaultSize;
        FIsCustomSize = AState.CustomSize;
        FVisible = AState.Visible;
        FStyleHandle = AState.StyleHandle;
        SizeStateChanged();
    }
    Changed();
}

void TgmSpreadSheetTableItem::BeforeResize()
{
    Items()->BeforeResize();
}

void TgmSpreadSheetTableItem::AfterResize()
{
    Items()->AfterResize();
}

void TgmSpreadSheetTableItem::Assign(const TgmDynamicListItem& ASource)
{
    const auto* source = dynamic_cast<const TgmSpreadSheetTableItem*>(&ASource);
    if (!source || source == this)
        return;
    FDefaultSize = source->FDefaultSize;
    FIsCustomSize = source->FIsCustomSize;
    FSize = source->FSize;
    FVisible = source->FVisible;
    FStyleHandle = source->FStyleHandle;
    SizeStateChanged();
}

void TgmSpreadSheetTableItem::ShiftIndex(qint32 ADelta)
{
    const qint32 oldIndex = Index();
    TgmDynamicListItem::ShiftIndex(ADelta);
    if (IsLinked())
        Items()->ItemIndexShifted(oldIndex, ADelta);
}

int TgmSpreadSheetTableItem::MeasureCell(TgmDynamicListItem& ACell) const
{
    IgmSpreadSheetTableItemCellMeasurer* measurer = View()->GetCellMeasurer();
    return measurer ? measurer->MeasureCell(ACell, Items()->IsRows()) : 0;
}

int TgmSpreadSheetTableItem::CalculateBestFit()
{
    IgmSpreadSheetTableItemCellMeasurer* measurer = View()->GetCellMeasurer();
    if (!measurer)
        return 0;
    struct TMeasureScope
    {
        IgmSpreadSheetTableItemCellMeasurer* M;
        ~TMeasureScope() { M->EndMeasure(); }
    };
    measurer->BeginMeasure();
    TMeasureScope scope{measurer};
    int result = 0;
    EnumCells([&](TgmDynamicListItem* cell) { result = std::max(result, MeasureCell(*cell)); });
    return result;
}

void TgmSpreadSheetTableItem::ApplyBestFit()
{
    if (!FVisible)
        return;
    int size = CalculateBestFit();
    if (size == 0)
        size = Items()->DefaultSize();
    if (size != Size())
        SetSize(size);
    FIsCustomSize = false;
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableItems

TgmSpreadSheetTableItems::~TgmSpreadSheetTableItems()
{
    Clear();
}

int TgmSpreadSheetTableItems::UnscaledDefaultSize(int AOptionValue) const
{
    const TuiScaleFactor& scale = FView->GetScaleFactor();
    return std::max(scale.IsIdentity() ? AOptionValue : scale.Revert(AOptionValue), 0);
}

void TgmSpreadSheetTableItems::SetDefaultSize(int AValue)
{
    AValue = std::max(AValue, 0);
    const TuiScaleFactor& scale = FView->GetScaleFactor();
    StoreDefaultSize(scale.IsIdentity() ? AValue : scale.Apply(AValue));
}

void TgmSpreadSheetTableItems::ItemSizeChanged(const TgmSpreadSheetTableItem& AItem)
{
    if (!AItem.Visible())
        FSizeIndex.SetSize(AItem.Index(), 0);
    else if (AItem.DefaultSize())
        FSizeIndex.Remove(AItem.Index());
    else
        FSizeIndex.SetSize(AItem.Index(), AItem.StoredSize());
    ResetPositionCache();
}

void TgmSpreadSheetTableItems::ItemRemoved(const TgmSpreadSheetTableItem& AItem)
{
    // Clear frees every item: drop the whole index at once instead of
    // entry by entry.
    if (IsDeletion())
        FSizeIndex.Clear();
    else
        FSizeIndex.Remove(AItem.Index());
    ResetPositionCache();
}

void TgmSpreadSheetTableItems::ItemIndexShifted(qint32 AOldIndex, qint32 ADelta)
{
    FSizeIndex.ShiftIndex(AOldIndex, ADelta);
    ResetPositionCache();
}

TgmSpreadSheetTableItem* TgmSpreadSheetTableItems::InsertItem(std::unique_ptr<TgmSpreadSheetTableItem> AItem)
{
    auto* item = static_cast<TgmSpreadSheetTableItem*>(TgmDynamicItemList::InsertItem(std::move(AItem)));
    ItemSizeChanged(*item);
    ItemAttached(*item);
    return item;
}

std::unique_ptr<TgmSpreadSheetTableItem> TgmSpreadSheetTableItems::ExtractItem(TgmSpreadSheetTableItem* AItem)
{
    std::unique_ptr<TgmDynamicListItem> extracted = TgmDynamicItemList::ExtractItem(AItem);
    std::unique_ptr<TgmSpreadSheetTableItem> item(static_cast<TgmSpreadSheetTableItem*>(extracted.release()));
    FSizeIndex.Remove(item->Index());
    ResetPositionCache();
    ItemDetached(*item);
    return item;
}

void TgmSpreadSheetTableItems::Changed()
{
    ResetPositionCache();
    FView->ItemsChanged();
}

void TgmSpreadSheetTableItems::BeforeResize()
{
    IgmSpreadSheetTableItemsHistory* history = History();
    if (!history || !history->IsProcessing())
        FView->ContainersBeforeResize();
}

void TgmSpreadSheetTableItems::AfterResize()
{
    IgmSpreadSheetTableItemsHistory* history = History();
    if (!history || !history->IsProcessing())
        FView->ContainersAfterResize();
}

qint64 TgmSpreadSheetTableItems::RawPosition(qint32 AIndex)
{
    if (AIndex <= 0)
        return 0;
    const int defaultSize = GetDefaultSize();
    if (AIndex != FPrevIndex || defaultSize != FPrevDefaultSize) {
        FPrevSize = FSizeIndex.Offset(AIndex, defaultSize);
        FPrevIndex = AIndex;
        FPrevDefaultSize = defaultSize;
    }
    return FPrevSize;
}

int TgmSpreadSheetTableItems::GetPosition(qint32 AIndex)
{
    qint64 result = RawPosition(AIndex);
    const int frozenIndex = GetFrozenIndex();
    if (frozenIndex >= 0 && frozenIndex < AIndex)
        result += FView->GetFrozenPaneSeparatorWidth() - 1;
    return ClampToInt(result);
}

int TgmSpreadSheetTableItems::GetDistance(qint32 AStartIndex, qint32 AFinishIndex)
{
    const qint64 limit = qint64(GetMaxItemIndex()) + 1;
    const qint64 start = std::min<qint64>(AStartIndex, limit);
    const qint64 finish = std::min<qint64>(AFinishIndex, limit);
    return ClampToInt(FSizeIndex.Distance(start, finish, GetDefaultSize()));
}

qint32 TgmSpreadSheetTableItems::GetItemIndexFromDistance(qint32 AStartIndex, int ADistance)
{
    const qint32 maxIndex = GetMaxItemIndex();
    if (ADistance == 0)
        return std::clamp(AStartIndex, 0, maxIndex);
    const bool forward = ADistance > 0;
    const qint64 index = qint64(AStartIndex) + (forward ? 1 : -1);
    // The walk never passes through the first or the last index; stepping
    // from either edge outwards stays on the sheet.
    if (index < 1 || index > maxIndex - 1)
        return qint32(std::clamp<qint64>(index, 0, maxIndex));
    const qint64 distance = forward ? qint64(ADistance) : -qint64(ADistance);
    const int defaultSize = GetDefaultSize();
    return qint32(forward ? FSizeIndex.FindForward(index, maxIndex - 1, distance, defaultSize)
                          : FSizeIndex.FindBackward(index, 1, distance, defaultSize));
}

bool TgmSpreadSheetTableItems::TryGetNextVisibleItemIndex(qint32 AIndex, bool AGoForward, qint32& AResult)
{
    const qint64 maxIndex = GetMaxItemIndex();
    const int step = AGoForward ? 1 : -1;
    qint64 index = qint64(AIndex) + step;
    if (index < 0 || index > maxIndex)
        return false;
    // Hidden indexes all have items, so a run of them is a run of
    // neighbours in the chain.
    TgmSpreadSheetTableItem* item = GetItem(qint32(index));
    while (item && item->Size() < 1) {
        index += step;
        if (index < 0 || index > maxIndex)
            return false;
        TgmSpreadSheetTableItem* next = AGoForward ? item->NextItem() : item->PrevItem();
        item = next && next->Index() == index ? next : nullptr;
    }
    AResult = qint32(index);
    return true;
}

qint32 TgmSpreadSheetTableItems::GetNextVisibleItemIndex(qint32 AIndex, bool AGoForward)
{
    qint32 result = AIndex;
    return TryGetNextVisibleItemIndex(AIndex, AGoForward, result) ? result : AIndex;
}

int TgmSpreadSheetTableItems::GetItemSize(qint32 AIndex)
{
    TgmSpreadSheetTableItem* item = GetItem(AIndex);
    return item ? item->Size() : GetDefaultSize();
}

bool TgmSpreadSheetTableItems::GetItemVisible(qint32 AIndex)
{
    TgmSpreadSheetTableItem* item = GetItem(AIndex);
    return !item || item->Size() >= 1;
}

int TgmSpreadSheetTableItems::GetItemStoredSize(qint32 AIndex)
{
    TgmSpreadSheetTableItem* item = GetItem(AIndex);
    if (!item)
        return GetDefaultSize();
    if (item->Visible())
        return item->Size();
    return item->DefaultSize() ? GetDefaultSize() : item->StoredSize();
}

void TgmSpreadSheetTableItems::ResizeItem(qint32 AIndex, int ADelta)
{
    if (ADelta <= 0) {
        // What an item cannot give up comes off the items before it.
        qint64 delta = ADelta;
        for (qint32 index = AIndex; index >= 0 && delta < 0; --index) {
            TgmSpreadSheetTableItem* item = CreateItem(index);
            const qint64 size = item->Size() + delta;
            item->SetSize(int(std::max<qint64>(size, 0)));
            delta = std::min<qint64>(size, 0);
        }
        return;
    }
    const qint32 maxIndex = GetMaxItemIndex();
    if (AIndex >= maxIndex || GetItemVisible(AIndex + 1)) {
        TgmSpreadSheetTableItem* item = CreateItem(AIndex);
        item->SetSize(ClampToInt(qint64(item->Size()) + ADelta));
        return;
    }
    // Dragging past hidden items reveals the last of them.
    qint32 index = AIndex + 1;
    while (index < maxIndex && !GetItemVisible(index + 1))
        ++index;
    CreateItem(index)->SetSize(ADelta);
}
