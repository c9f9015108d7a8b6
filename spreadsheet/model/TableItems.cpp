/*
 * Keeps size, visibility and style for the rows or columns that have an item, and answers pixel
 * queries over all indexes. An item changes its own fields and then tells its list, which updates
 * the size index and drops the cached position; positions and distances are differences or values
 * of Offset, which joins that index with the hidden runs. An index must not have an item and lie
 * in a run as well, or its size would be taken off wrongly. Old states are recorded for undo
 * before a field changes. Style edits reach the item through the facade's adapter and are spread
 * to the cells from there.
 */
#include "spreadsheet/model/TableItems.h"

#include "platform/ScopeExit.h"
#include "spreadsheet/model/styles/CellStyleMergeHelper.h"
#include "spreadsheet/model/styles/CellStyles.h"

#include <algorithm>
#include <limits>

namespace {

// Pixel sums are kept in 64 bits because they can pass the int range: 1,048,576 rows of 3,000
// pixels make 3,145,728,000, which is returned as 2,147,483,647 instead of wrapping to a negative
// number.
int ClampToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// One size or visibility change as one undo step.
class TItemActionScope
{
public:
    // A null history is allowed and makes both ends do nothing, so callers pass History()
    // unchecked.
    explicit TItemActionScope(IgmSpreadSheetTableItemsHistory* AHistory) : FHistory(AHistory)
    {
        if (FHistory)
            FHistory->BeginChangeRowColumnItemAction();
    }
    ~TItemActionScope()
    {
        // The action is closed as not canceled, also when an exception leaves the scope.
        if (FHistory)
            FHistory->EndAction(false);
    }
    // A copy would end the same action twice.
    TItemActionScope(const TItemActionScope&) = delete;
    TItemActionScope& operator=(const TItemActionScope&) = delete;

private:
    IgmSpreadSheetTableItemsHistory* FHistory;
};

// BeforeResize now, AfterResize when the scope ends, also on failure.
class TResizeScope
{
public:
    // With AActive false the scope is inert; SetSize uses that while a document is being read.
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
// TgmSpreadSheetTableItemStyle

TgmSpreadSheetTableItemStyle::TgmSpreadSheetTableItemStyle(TgmSpreadSheetTableItem* AOwner,
                                                           TgmSpreadSheetCellStyleHandle* AHandle)
    : TgmSpreadSheetTableItemStyleOwner(AOwner),
      TgmSpreadSheetCellStyle(static_cast<TgmSpreadSheetTableItemStyleOwner*>(this), AHandle)
{
}

// The adapter has no state but the item pointer, so the item must outlive its facade. That holds
// because the item owns the facade and deletes it in its destructor.
TgmSpreadSheetFormatSettings* TgmSpreadSheetTableItemStyleOwner::GetFormatSettings() const
{
    return FItem->GetFormatSettings();
}

void TgmSpreadSheetTableItemStyleOwner::CellStyleChanged()
{
    FItem->CellStyleChanged();
}

void TgmSpreadSheetTableItemStyleOwner::CellStyleChanging()
{
    FItem->CellStyleChanging();
}

void TgmSpreadSheetTableItemStyleOwner::ProcessStyleChanges(TgmSpreadSheetCellStyleHandle* APrevStyle,
                                                            TgmSpreadSheetCellStyleHandle* ANewStyle)
{
    FItem->ProcessStyleChanges(APrevStyle, ANewStyle);
}

TgmSpreadSheetCellStyles* TgmSpreadSheetTableItemStyleOwner::GetCellStyles() const
{
    return FItem->GetCellStyles();
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableItem

TgmSpreadSheetTableItem::TgmSpreadSheetTableItem(TgmSpreadSheetTableItems* AOwner, qint32 AIndex)
    : TgmDynamicListItem(AOwner, AIndex)
{
}

// The order is undo record, removal from the list's geometry, release of the style. The release
// sits in a scope guard, so it also runs on the early return, where an item without a list, or not
// linked into one, has nothing else to undo.
TgmSpreadSheetTableItem::~TgmSpreadSheetTableItem()
{
    // The delete-item command below still reads the style; it goes last.
    TuiScopeExit releaseStyle([this] {
        if (TgmSpreadSheetTableItemStyle* facade = StyleFacade()) {
            // Cleared before the delete, so that a call back into the item meanwhile finds no
            // facade instead of one half destroyed.
            FStyleObject = 0;
            delete facade;
        }
        // After the facade branch the word is already 0 and this changes nothing; otherwise it
        // gives up the item's reference on its bare handle.
        ReplaceBareHandle(nullptr);
    });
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
    // Also runs while the list is being cleared, when no undo record is made; ItemRemoved tells
    // the two cases apart.
    items->ItemRemoved(*this);
}

// The cast holds because the constructor accepts no other kind of list.
TgmSpreadSheetTableItems* TgmSpreadSheetTableItem::Items() const
{
    return static_cast<TgmSpreadSheetTableItems*>(Owner());
}

// Precondition: the item has a list.
IgmSpreadSheetTableItemsOwner* TgmSpreadSheetTableItem::View() const
{
    return Items()->View();
}

int TgmSpreadSheetTableItem::Size() const
{
    if (!FVisible)
        return 0;
    // Nothing is copied into FSize for an item on the default, so it follows later changes of the
    // list's default size by itself.
    return FDefaultSize ? Items()->DefaultSize() : FSize;
}

// Must run before the first field is changed, because the command captures the item as it stands
// at the call.
void TgmSpreadSheetTableItem::RecordChange()
{
    IgmSpreadSheetTableItemsHistory* history = Items()->History();
    if (history && history->CanAddCommand())
        history->AddChangeItemCommand(*this);
}

void TgmSpreadSheetTableItem::SizeStateChanged()
{
    // An item outside the chain has no entry in the size index; InsertItem enters its size when it
    // is linked in.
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
    // An item on the default goes on even when the value equals the default: set to 20 with a
    // default of 20, it still becomes an item with its own, custom size. A hidden item with its
    // own size reports 0, so setting 0 leaves it hidden, while 30 reveals it.
    if (!FDefaultSize && AValue == Size())
        return;
    const bool reading = View()->IsReadingDocument();
    {
        // Declared before the undo scope and therefore closed after it: the action ends first,
        // then the floating objects are placed again.
        TResizeScope resize(*this, !reading);
        TItemActionScope action(Items()->History());
        RecordChange();
        FSize = AValue;
        FDefaultSize = false;
        // ApplyBestFit also comes through here and clears this flag again afterwards.
        FIsCustomSize = true;
        FVisible = true;
        // Has to happen inside the resize scope, so that the geometry is already the new one when
        // AfterResize runs.
        SizeStateChanged();
    }
    if (!reading)
        Changed();
}

// Callers supply the resize bracket, the undo action and the final report, so that SetItemsVisible
// can run this over many items within one of each. A hidden item with its own size of 30 comes
// back at 30; one with its own size of 0 comes back on the default.
bool TgmSpreadSheetTableItem::ApplyVisible(bool AValue)
{
    // Showing an item that was dragged down to nothing brings back the
    // default size; otherwise it would stay invisible.
    const bool showEmpty = AValue && !FDefaultSize && FSize <= 0;
    // An item flagged visible but sized 0 is not skipped when it is to be shown, since its flag
    // alone would say there is nothing to do.
    if (FVisible == AValue && !showEmpty)
        return false;
    // Recorded ahead of the size flags too, so that undo brings back the zero size and not just
    // the visibility.
    RecordChange();
    if (showEmpty) {
        FDefaultSize = true;
        FIsCustomSize = false;
    }
    FVisible = AValue;
    SizeStateChanged();
    return true;
}

void TgmSpreadSheetTableItem::SetVisible(bool AValue)
{
    // The test from ApplyVisible is made here first, so that a call without effect opens neither a
    // resize bracket nor an empty undo action.
    const bool showEmpty = AValue && !FDefaultSize && FSize <= 0;
    if (FVisible == AValue && !showEmpty)
        return;
    TResizeScope resize(*this, true);
    TItemActionScope action(Items()->History());
    ApplyVisible(AValue);
    Changed();
}

// FSize is left alone, so switching the default on and off again brings the earlier own size back:
// 40 is still 40.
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

// Must not be called while a facade is in place: BareHandle then gives nullptr and the store would
// overwrite the facade pointer, losing the object. Callers rule the facade out, or clear the word,
// first.
void TgmSpreadSheetTableItem::ReplaceBareHandle(TgmSpreadSheetCellStyleHandle* AValue)
{
    TgmSpreadSheetCellStyleHandle* handle = BareHandle();
    // Works on a local copy, since the member is a tagged integer and not a handle pointer; the
    // result is stored back below.
    gmSpreadSheetReplaceHandle(handle, AValue);
    FStyleObject = reinterpret_cast<quintptr>(handle);
}

TgmSpreadSheetTableItemStyle* TgmSpreadSheetTableItem::Style()
{
    if (!StyleFacade()) {
        TgmSpreadSheetCellStyles* styles = GetCellStyles();
        Q_ASSERT(styles);
        // The facade takes its own reference; the item's goes.
        TgmSpreadSheetCellStyleHandle* handle = BareHandle();
        // The facade needs a real handle, so nullptr is turned into the workbook's default style
        // here. The bare handle stays in place until the facade exists, so a failure while making
        // it leaves the item as it was.
        auto facade = std::make_unique<TgmSpreadSheetTableItemStyle>(this, handle ? handle : styles->DefaultStyle());
        ReplaceBareHandle(nullptr);
        // The low bit is free for the tag because an object holding pointers is aligned to more
        // than one byte. The item owns the facade from here on and does not return to a bare
        // handle while it lives.
        FStyleObject = reinterpret_cast<quintptr>(facade.release()) | StyleFacadeTag;
    }
    return StyleFacade();
}

TgmSpreadSheetCellStyleHandle* TgmSpreadSheetTableItem::StyleHandle() const
{
    TgmSpreadSheetTableItemStyle* facade = StyleFacade();
    if (!facade)
        return BareHandle();
    TgmSpreadSheetCellStyleHandle* handle = facade->Handle();
    // A facade holds the default style as a real handle. Mapping it to nullptr gives both storage
    // forms the same answer, which the equality tests in the setters and IsDefaultStyle rely on.
    return handle && !handle->IsDefault() ? handle : nullptr;
}

void TgmSpreadSheetTableItem::SetStyleHandle(TgmSpreadSheetCellStyleHandle* AValue)
{
    // The default style and nullptr mean the same; without this step the comparison below would
    // see a change where there is none.
    if (AValue && AValue->IsDefault())
        AValue = nullptr;
    if (StyleHandle() == AValue)
        return;
    // The facade calls back through its adapter when its handle changes, so the changing and
    // changed pair is not raised here a second time.
    if (TgmSpreadSheetTableItemStyle* facade = StyleFacade()) {
        TgmSpreadSheetCellStyles* styles = GetCellStyles();
        facade->SetHandle(AValue ? AValue : styles->DefaultStyle());
        return;
    }
    // No facade exists to raise the notifications, so they are raised by hand: the first records
    // the old handle and must come before the replacement.
    CellStyleChanging();
    ReplaceBareHandle(AValue);
    CellStyleChanged();
}

// The silent counterpart of SetStyleHandle, for RestoreState and Assign, which put a whole state
// in place and must not add a style command for part of it.
void TgmSpreadSheetTableItem::StoreStyleHandle(TgmSpreadSheetCellStyleHandle* AValue)
{
    if (AValue && AValue->IsDefault())
        AValue = nullptr;
    if (StyleHandle() == AValue)
        return;
    TgmSpreadSheetTableItemStyle* facade = StyleFacade();
    if (!facade) {
        ReplaceBareHandle(AValue);
        return;
    }
    // Mutes CellStyleChanging and CellStyleChanged, which the facade would otherwise trigger from
    // SetHandle. The guard resets the flag even when SetHandle throws; a flag left set would
    // silence later edits.
    FStoringStyle = true;
    TuiScopeExit stored([this] { FStoringStyle = false; });
    facade->SetHandle(AValue ? AValue : GetCellStyles()->DefaultStyle());
}

void TgmSpreadSheetTableItem::CellStyleChanging()
{
    if (FStoringStyle)
        return;
    // The facade replaces its private clone by the interned result at the
    // end of an edit; the state before the edit was recorded when it began.
    if (TgmSpreadSheetTableItemStyle* facade = StyleFacade(); facade && facade->Handle() && !facade->Handle()->HashTable())
        return;
    // The command captures the handle in force now, so this has to run before the handle is
    // switched.
    IgmSpreadSheetTableItemsHistory* history = Items()->History();
    if (history && history->CanAddCommand())
        history->AddChangeStyleCommand(*this);
}

void TgmSpreadSheetTableItem::CellStyleChanged()
{
    // RestoreState sends a single report itself, once the size fields are in place as well.
    if (!FStoringStyle)
        Changed();
}

// Example: row 5 becomes bold, column 3 has a style and column 4 has none. A missing cell at row
// 5, column 3 is made, takes what the column showed and then turns bold. No cell is made at column
// 4, because the row's own style already describes that crossing.
void TgmSpreadSheetTableItem::ProcessStyleChanges(TgmSpreadSheetCellStyleHandle* APrevStyle,
                                                  TgmSpreadSheetCellStyleHandle* ANewStyle)
{
    IgmSpreadSheetTableItemsOwner* view = View();
    if (!APrevStyle || !ANewStyle || view->GetMergeCellStylesLockCount() > 0)
        return;
    view->BeginSheetUpdate();
    TuiScopeExit endUpdate([view] { view->EndSheetUpdate(); });
    const TgmSpreadSheetCellStyleMergeHelper helper(APrevStyle, ANewStyle);
    const bool isRow = Items()->IsRows();
    // The cells are collected first: making the ones at styled crossings
    // must not meet the change half spread.
    // The cells there are (rows hold cells without items of their own), then
    // the crossings with styled opposite items that have none yet.
    std::vector<TgmSpreadSheetCell*> cells;
    // These cells go in first, which is why the loop below can skip crossings that have a cell;
    // none is processed twice.
    EnumCells([&cells](TgmSpreadSheetCell* ACell) { cells.push_back(ACell); });
    for (TgmSpreadSheetTableItem* opposite = Items()->GetOppositeItems()->First(); opposite;
         opposite = opposite->NextItem()) {
        if (opposite->IsDefaultStyle() || GetCell(opposite->Index()))
            continue;
        // CreateCellAt takes the row first, so the two indexes trade places when this item is a
        // column.
        TgmSpreadSheetCell* cell = isRow ? view->CreateCellAt(Index(), opposite->Index())
                                         : view->CreateCellAt(opposite->Index(), Index());
        {
            // A first style of the item lays the change over what the
            // crossing showed so far, the opposite item's style.
            if (APrevStyle->IsDefault()) {
                // Not null here, because opposite items on the default style were skipped above.
                TgmSpreadSheetCellStyleHandle* shown = opposite->StyleHandle();
                view->EditCellStyle(*cell, [shown](TgmSpreadSheetCellStyle& AStyle) { AStyle.SetHandle(shown); });
            }
        }
        cells.push_back(cell);
    }
    // The helper carries the difference between the two handles, so what a cell has set apart from
    // that difference is not its concern.
    for (TgmSpreadSheetCell* cell : cells)
        view->EditCellStyle(*cell, [&helper](TgmSpreadSheetCellStyle& AStyle) { helper.ProcessCellStyle(AStyle); });
    // A size set explicitly stays; otherwise the content may now need another size.
    if (!FIsCustomSize && helper.IsUpdateBestFitNeeded())
        BestFitChanged();
}

TgmSpreadSheetTableItem::TState TgmSpreadSheetTableItem::GetState() const
{
    return TState{FSize, FDefaultSize, FIsCustomSize, FVisible, TgmSpreadSheetStyleHandleRef(StyleHandle())};
}

// Writes the fields directly, because the setters would derive the flags anew (SetSize makes an
// item custom and visible) instead of taking them from the state.
void TgmSpreadSheetTableItem::RestoreState(const TState& AState)
{
    {
        TResizeScope resize(*this, true);
        FSize = std::max(AState.Size, 0);
        FDefaultSize = AState.DefaultSize;
        FIsCustomSize = AState.CustomSize;
        FVisible = AState.Visible;
        StoreStyleHandle(AState.StyleHandle.Get());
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

// A source of another type, or the item itself, is ignored. The stored size is copied even when
// the source is hidden or on the default, so it can come back later. Nothing is recorded or
// reported; only the size index follows, and only for a linked item.
void TgmSpreadSheetTableItem::Assign(const TgmDynamicListItem& ASource)
{
    const auto* source = dynamic_cast<const TgmSpreadSheetTableItem*>(&ASource);
    if (!source || source == this)
        return;
    FDefaultSize = source->FDefaultSize;
    FIsCustomSize = source->FIsCustomSize;
    FSize = source->FSize;
    FVisible = source->FVisible;
    TgmSpreadSheetCellStyleHandle* style = source->StyleHandle();
    TgmSpreadSheetCellStyles* styles = GetCellStyles();
    // A handle of another workbook is interned in this one first.
    if (style && styles && style->HashTable() != styles)
        style = styles->AddClone(style);
    StoreStyleHandle(style);
    SizeStateChanged();
}

void TgmSpreadSheetTableItem::ShiftIndex(qint32 ADelta)
{
    // The size entry is still filed under the old index, so that index is kept for the list: an
    // item moved from 5 by 2 has its entry moved from 5 to 7.
    const qint32 oldIndex = Index();
    TgmDynamicListItem::ShiftIndex(ADelta);
    if (IsLinked())
        Items()->ItemIndexShifted(oldIndex, ADelta);
}

int TgmSpreadSheetTableItem::MeasureCell(TgmSpreadSheetCell& ACell) const
{
    IgmSpreadSheetTableItemCellMeasurer* measurer = View()->GetCellMeasurer();
    return measurer ? measurer->MeasureCell(ACell, Items()->IsRows()) : 0;
}

int TgmSpreadSheetTableItem::CalculateBestFit()
{
    IgmSpreadSheetTableItemCellMeasurer* measurer = View()->GetCellMeasurer();
    // The result is 0 without a measurer as well as without cells, and ApplyBestFit then falls
    // back on the default size.
    return measurer ? measurer->MeasureLargest(Items()->IsRows(), 0, [this](auto&& AProc) { EnumCells(AProc); }) : 0;
}

void TgmSpreadSheetTableItem::ApplyBestFit()
{
    // SetSize makes an item visible, so fitting a hidden one would reveal it.
    if (!FVisible)
        return;
    int size = CalculateBestFit();
    if (size == 0)
        size = Items()->DefaultSize();
    // Skipping an equal size avoids an undo step and keeps an item on the default there: with no
    // content and a default of 20, an item on the default is not touched.
    if (size != Size())
        SetSize(size);
    // Must follow SetSize, which marks the size as custom.
    FIsCustomSize = false;
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableItems

TgmSpreadSheetTableItems::TgmSpreadSheetTableItems(IgmSpreadSheetTableItemsOwner* AView)
    : FView(AView), FGroups(std::make_unique<TgmSpreadSheetTableItemGroups>(this))
{
}

TgmSpreadSheetTableItems::~TgmSpreadSheetTableItems()
{
    // The groups were built on this list as their owner, so they go while the list and its items
    // still exist.
    FGroups.reset();
    Clear();
}

void TgmSpreadSheetTableItems::Clear()
{
    // The items go first: their destructors still call back into this list through ItemRemoved.
    TgmDynamicItemList::Clear();
    FSizeIndex.Clear();
    FHiddenRuns.Clear();
    ResetPositionCache();
}

// Example: with a run of 10..20, making item 15 leaves 10..14 and 16..20 in the runs and gives the
// item a size entry of 0, so no position moves. The flag is set directly, without an undo record,
// because the index was hidden before and still is.
void TgmSpreadSheetTableItems::ItemAdded(TgmDynamicListItem* AItem)
{
    TgmDynamicItemList::ItemAdded(AItem);
    const qint32 index = AItem->Index();
    if (!FHiddenRuns.Contains(index))
        return;
    FHiddenRuns.Remove(index, index);
    auto* item = static_cast<TgmSpreadSheetTableItem*>(AItem);
    item->FVisible = false;
    ItemSizeChanged(*item);
}

void TgmSpreadSheetTableItems::HideIndexesWithoutItems(qint32 AStart, qint32 AFinish)
{
    for (const TRun& run : IndexesWithoutItems(AStart, AFinish))
        FHiddenRuns.Add(run.Start, run.Finish);
}

void TgmSpreadSheetTableItems::SetItemsVisible(qint32 AStart, qint32 AFinish, bool AVisible)
{
    // An empty range after clamping returns before any bracket or undo action is opened.
    AStart = std::max(AStart, 0);
    AFinish = std::min(AFinish, GetMaxItemIndex());
    if (AStart > AFinish)
        return;
    BeforeResize();
    // Does for the list what TResizeScope does for an item. It is declared before the undo action,
    // so the action is closed first.
    struct TAfterResize
    {
        TgmSpreadSheetTableItems* Items;
        ~TAfterResize() { Items->AfterResize(); }
    } afterResize{this};
    TItemActionScope action(History());
    bool changed = false;
    qint64 itemCount = 0;
    ForEach(
        [&](TgmDynamicListItem* item) {
            // Counted so that the number of indexes without items follows by subtraction below.
            ++itemCount;
            changed |= static_cast<TgmSpreadSheetTableItem*>(item)->ApplyVisible(AVisible);
        },
        AStart, AFinish);
    // The indexes without items: one record for the runs of the range.
    const std::vector<TRun> before = FHiddenRuns.Extract(AStart, AFinish);
    qint64 hiddenBefore = 0;
    for (const TRun& run : before)
        hiddenBefore += qint64(run.Finish) - run.Start + 1;
    // For 10..19 with items at 12 and 15 this is 10 - 2 = 8. Hiding changes the runs only when
    // fewer than those 8 are hidden already; showing changes them as soon as one run touches the
    // range.
    const qint64 withoutItems = qint64(AFinish) - AStart + 1 - itemCount;
    const bool runsChange = AVisible ? !before.empty() : hiddenBefore < withoutItems;
    if (runsChange) {
        IgmSpreadSheetTableItemsHistory* history = History();
        // Has to come before the runs are edited, because the command reads them from the list.
        if (history && history->CanAddCommand())
            history->AddChangeHiddenRunsCommand(*this, AStart, AFinish);
        if (AVisible)
            FHiddenRuns.Remove(AStart, AFinish);
        else
            HideIndexesWithoutItems(AStart, AFinish);
        // Runs do not pass through ItemSizeChanged, so the cached position is dropped here.
        ResetPositionCache();
        changed = true;
    }
    if (changed)
        Changed();
}

bool TgmSpreadSheetTableItems::HasVisibleItems(qint32 AStart, qint32 AFinish)
{
    qint32 index = 0;
    // The search starts one before the range, so that AStart itself is the first candidate. If
    // 10..20 is hidden throughout and 21 is visible, the search answers 21, which lies past
    // AFinish and gives false.
    return AStart <= AFinish && TryGetNextVisibleItemIndex(AStart - 1, true, index) && index <= AFinish;
}

void TgmSpreadSheetTableItems::RestoreHiddenRuns(qint32 AStart, qint32 AFinish, const std::vector<TRun>& ARuns)
{
    // The whole range is emptied first, so that indexes absent from ARuns become visible again.
    FHiddenRuns.Remove(AStart, AFinish);
    for (const TRun& run : ARuns)
        HideIndexesWithoutItems(std::max(run.Start, AStart), std::min(run.Finish, AFinish));
    ResetPositionCache();
    Changed();
}

// Collects the gaps between items, relying on ForEach going upwards. For 3..10 with items at 5 and
// 6 the result is 3..4 and 7..10. The next index is kept in 64 bits so that adding 1 to a large
// index cannot overflow.
std::vector<TgmSpreadSheetTableItems::TRun> TgmSpreadSheetTableItems::IndexesWithoutItems(qint32 AStart,
                                                                                         qint32 AFinish)
{
    std::vector<TRun> result;
    qint64 next = AStart;
    ForEach(
        [&](TgmDynamicListItem* item) {
            if (item->Index() > next)
                result.push_back({qint32(next), item->Index() - 1});
            next = qint64(item->Index()) + 1;
        },
        AStart, AFinish);
    if (next <= AFinish)
        result.push_back({qint32(next), AFinish});
    return result;
}

std::vector<TgmSpreadSheetTableItems::TRun>
TgmSpreadSheetTableItems::GetHiddenIndexes(const std::vector<TRun>& AIndexes)
{
    // Hidden runs and hidden items are gathered in one container, so the caller gets the same form
    // of answer whichever way an index is hidden.
    TgmSpreadSheetTableItemHiddenRuns hidden;
    for (const TRun& range : AIndexes) {
        for (const TRun& run : FHiddenRuns.Extract(range.Start, range.Finish))
            hidden.Add(run.Start, run.Finish);
        ForEach(
            [&](TgmDynamicListItem* item) {
                // Tests the visibility flag and not the size, so a visible item of size 0 does not
                // count as hidden.
                if (!static_cast<TgmSpreadSheetTableItem*>(item)->Visible())
                    hidden.Add(item->Index(), item->Index());
            },
            range.Start, range.Finish);
    }
    return hidden.Runs();
}

void TgmSpreadSheetTableItems::RestoreHiddenIndexes(const std::vector<TRun>& AIndexes,
                                                    const std::vector<TRun>& AHidden)
{
    TgmSpreadSheetTableItemHiddenRuns hidden;
    for (const TRun& run : AHidden)
        hidden.Add(run.Start, run.Finish);
    for (const TRun& range : AIndexes) {
        FHiddenRuns.Remove(range.Start, range.Finish);
        for (const TRun& run : hidden.Extract(range.Start, range.Finish))
            HideIndexesWithoutItems(run.Start, run.Finish);
        ForEach(
            [&](TgmDynamicListItem* AItem) {
                auto* item = static_cast<TgmSpreadSheetTableItem*>(AItem);
                const bool visible = !hidden.Contains(item->Index());
                // Unchanged items are passed over, which spares their size entry an update.
                if (item->FVisible == visible)
                    return;
                // Set without a command: this restores a state for undo and must not record a new
                // step. The size index has to be told separately.
                item->FVisible = visible;
                ItemSizeChanged(*item);
            },
            range.Start, range.Finish);
    }
    ResetPositionCache();
    Changed();
}

// The maximum index goes along as the bound for shifted runs. Only the cache is dropped here; the
// change is not reported to the worksheet.
void TgmSpreadSheetTableItems::ShiftHiddenRuns(qint32 AFromIndex, qint32 ADelta)
{
    FHiddenRuns.Shift(AFromIndex, ADelta, GetMaxItemIndex());
    ResetPositionCache();
}

// The options keep sizes at the sheet's scale while the lists work unscaled: at a factor of 2, a
// stored 40 is read as 20, and SetDefaultSize(20) stores 40.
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

// Hidden is tested first, because a hidden item may be on the default as well and still needs an
// entry of 0. An item on the default must have no entry, so that it follows the default size; any
// other visible item is entered with its own size.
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
    // An item brought in carries its own state; a run must not hold it too.
    FHiddenRuns.Remove(item->Index(), item->Index());
    // While the item was unlinked its setters did not reach the size index, so its size is entered
    // now.
    ItemSizeChanged(*item);
    ItemAttached(*item);
    return item;
}

std::unique_ptr<TgmSpreadSheetTableItem> TgmSpreadSheetTableItems::ExtractItem(TgmSpreadSheetTableItem* AItem)
{
    std::unique_ptr<TgmDynamicListItem> extracted = TgmDynamicItemList::ExtractItem(AItem);
    std::unique_ptr<TgmSpreadSheetTableItem> item(static_cast<TgmSpreadSheetTableItem*>(extracted.release()));
    // An extracted item is not destroyed, so ItemRemoved does not run for it and its entry has to
    // be taken out here.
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
    // The default size is part of the key because it is read from the sheet options at each call.
    // The reset value -1 cannot match, since indexes of 0 and below have returned already.
    if (AIndex != FPrevIndex || defaultSize != FPrevDefaultSize) {
        FPrevSize = Offset(AIndex, defaultSize);
        FPrevIndex = AIndex;
        FPrevDefaultSize = defaultSize;
    }
    return FPrevSize;
}

int TgmSpreadSheetTableItems::GetPosition(qint32 AIndex)
{
    qint64 result = RawPosition(AIndex);
    const int frozenIndex = GetFrozenIndex();
    // The comparison is strict, so the frozen index itself does not move. With index 2 frozen last
    // and a separator of 3 pixels, index 2 keeps its place and everything from 3 on moves by 2.
    if (frozenIndex >= 0 && frozenIndex < AIndex)
        result += FView->GetFrozenPaneSeparatorWidth() - 1;
    return ClampToInt(result);
}

int TgmSpreadSheetTableItems::GetDistance(qint32 AStartIndex, qint32 AFinishIndex)
{
    const qint64 limit = qint64(GetMaxItemIndex()) + 1;
    const qint64 start = std::min<qint64>(AStartIndex, limit);
    const qint64 finish = std::min<qint64>(AFinishIndex, limit);
    if (finish < start)
        return 0;
    const int defaultSize = GetDefaultSize();
    // A difference of two running sums, so the cost does not grow with the range: at a uniform
    // size of 20, 2..4 gives 100 - 40 = 60. The frozen-pane separator is not included.
    return ClampToInt(Offset(finish + 1, defaultSize) - Offset(start, defaultSize));
}

qint32 TgmSpreadSheetTableItems::GetItemIndexFromDistance(qint32 AStartIndex, int ADistance)
{
    const qint32 maxIndex = GetMaxItemIndex();
    if (ADistance == 0)
        return std::clamp(AStartIndex, 0, maxIndex);
    const bool forward = ADistance > 0;
    // The starting index does not use up any distance; walking begins at its neighbour. At a
    // uniform size of 20, starting from 3 with 50 pixels, index 4 uses 20, 5 brings it to 40, and
    // 6 is the answer.
    const qint64 index = qint64(AStartIndex) + (forward ? 1 : -1);
    // The walk never passes through the first or the last index; stepping
    // from either edge outwards stays on the sheet.
    if (index < 1 || index > maxIndex - 1)
        return qint32(std::clamp<qint64>(index, 0, maxIndex));
    // Widened before the sign is changed, because the lowest int has no positive counterpart in 32
    // bits.
    const qint64 distance = forward ? qint64(ADistance) : -qint64(ADistance);
    const int defaultSize = GetDefaultSize();
    auto offset = [&](qint64 i) { return Offset(i, defaultSize); };
    return qint32(forward ? TgmSpreadSheetTableItemSizeIndex::SearchForward(offset, index, maxIndex - 1, distance)
                          : TgmSpreadSheetTableItemSizeIndex::SearchBackward(offset, index, 1, distance));
}

bool TgmSpreadSheetTableItems::TryGetNextVisibleItemIndex(qint32 AIndex, bool AGoForward, qint32& AResult)
{
    const qint64 maxIndex = GetMaxItemIndex();
    const int step = AGoForward ? 1 : -1;
    qint64 index = qint64(AIndex) + step;
    if (index < 0 || index > maxIndex)
        return false;
    // A hidden index has a hidden item (a neighbour in the chain) or lies
    // in a hidden run, which is passed in one step.
    TgmSpreadSheetTableItem* item = GetItem(qint32(index));
    for (;;) {
        if (item) {
            // An item counts by its size, so a visible one that was dragged to 0 is passed over
            // like a hidden one.
            if (item->Size() >= 1)
                break;
            index += step;
            TgmSpreadSheetTableItem* next = AGoForward ? item->NextItem() : item->PrevItem();
            // The neighbour in the chain is used only when it is the adjacent index. Otherwise
            // that index has no item, and the next pass looks for a run there.
            item = next && next->Index() == index ? next : nullptr;
        } else if (const std::optional<TRun> run = FHiddenRuns.Find(index)) {
            // With 11..500 in a run, a forward search goes straight from 11 to 501, and a backward
            // one from 500 to 10.
            index = AGoForward ? qint64(run->Finish) + 1 : qint64(run->Start) - 1;
            item = index >= 0 && index <= maxIndex ? GetItem(qint32(index)) : nullptr;
        } else {
            // Neither an item nor a run: the index is on the default size and ends the search.
            break;
        }
        if (index < 0 || index > maxIndex)
            return false;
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
    if (TgmSpreadSheetTableItem* item = GetItem(AIndex))
        return item->Size();
    return FHiddenRuns.Contains(AIndex) ? 0 : GetDefaultSize();
}

bool TgmSpreadSheetTableItems::GetItemVisible(qint32 AIndex)
{
    if (TgmSpreadSheetTableItem* item = GetItem(AIndex))
        return item->Size() >= 1;
    // Without an item, an index is hidden exactly when a run holds it.
    return !FHiddenRuns.Contains(AIndex);
}

// For a hidden item with its own size of 35 this gives 35, where GetItemSize gives 0.
int TgmSpreadSheetTableItems::GetItemStoredSize(qint32 AIndex)
{
    TgmSpreadSheetTableItem* item = GetItem(AIndex);
    if (!item)
        return GetDefaultSize();
    if (item->Visible())
        return item->Size();
    return item->DefaultSize() ? GetDefaultSize() : item->StoredSize();
}

// Example with a default of 20, an item of 35 at index 1 and a run 3..5: the size index gives 6 *
// 20 + 35 = 155 for index 7, the three run indexes below it take off 60, and 95 remains. This is
// why an index must not be counted both as an item and in a run.
qint64 TgmSpreadSheetTableItems::Offset(qint64 AIndex, int ADefaultSize) const
{
    // Run indexes have no size-index entry, so the size index counts them
    // at the default size.
    return FSizeIndex.Offset(AIndex, ADefaultSize) - qint64(ADefaultSize) * FHiddenRuns.CountBelow(AIndex);
}

void TgmSpreadSheetTableItems::ResizeItem(qint32 AIndex, int ADelta)
{
    if (ADelta <= 0) {
        // What an item cannot give up comes off the items before it.
        qint64 delta = ADelta;
        // With sizes of 30 at index 5 and 20 at index 4, a delta of -40 sets index 5 to 0 and
        // carries -10 on, which leaves index 4 at 10. The loop ends when nothing is left over or
        // index 0 is done, and a delta of 0 changes nothing.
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
    // With 6..9 hidden and the border after 5 dragged by 12, this stops at 9. SetSize then shows
    // that item at 12 pixels, while 6..8 stay hidden and 5 keeps its size.
    while (index < maxIndex && !GetItemVisible(index + 1))
        ++index;
    CreateItem(index)->SetSize(ADelta);
}
