#include "spreadsheet/model/RowsColumns.h"

#include "spreadsheet/model/CellPool.h"
#include "spreadsheet/model/DynamicItemList.h"

#include "spreadsheet/model/Exceptions.h"
#include "spreadsheet/model/Messages.h"
#include "spreadsheet/model/ReferenceText.h"

#include <algorithm>
#include <cstdlib>
#include <new>

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableRowCells

namespace {

[[noreturn]] void RaiseColumnOutOfRange(qint64 AColumn)
{
    throw EuiArgumentOutOfRange(uiFormat(sgmErrorItemIndexOutOfRange, {QString::number(AColumn)}));
}

} // namespace

qint32 TgmSpreadSheetTableRowCells::FirstIndex() const
{
    return ItemCount() ? ItemAt(0)->Index() : 0;
}

qint32 TgmSpreadSheetTableRowCells::LastIndex() const
{
    return ItemCount() ? ItemAt(ItemCount() - 1)->Index() : -1;
}

qint32 TgmSpreadSheetTableRowCells::LowerBound(qint32 AColumn) const
{
    const qint32 count = ItemCount();
    // Filling runs left to right: try the end first.
    if (count == 0 || ItemAt(count - 1)->Index() < AColumn)
        return count;
    qint32 low = 0;
    qint32 high = count - 1;
    while (low < high) {
        const qint32 middle = (low + high) / 2;
        if (ItemAt(middle)->Index() < AColumn)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

qint32 TgmSpreadSheetTableRowCells::PositionOf(const TgmSpreadSheetCell* ACell) const
{
    const qint32 position = LowerBound(ACell->Index());
    if (position >= ItemCount() || ItemAt(position) != ACell)
        throw EgmException(QStringLiteral("TgmSpreadSheetTableRowCells: the cell is not in this row"));
    return position;
}

TgmSpreadSheetCell* TgmSpreadSheetTableRowCells::FindItem(qint32 AColumn) const
{
    const qint32 position = LowerBound(AColumn);
    return position < ItemCount() ? ItemAt(position) : nullptr;
}

TgmSpreadSheetCell* TgmSpreadSheetTableRowCells::GetItem(qint32 AColumn) const
{
    TgmSpreadSheetCell* cell = FindItem(AColumn);
    return cell && cell->Index() == AColumn ? cell : nullptr;
}

TgmSpreadSheetCell* TgmSpreadSheetTableRowCells::NextOf(const TgmSpreadSheetCell* ACell) const
{
    const qint32 position = PositionOf(ACell) + 1;
    return position < ItemCount() ? ItemAt(position) : nullptr;
}

TgmSpreadSheetCell* TgmSpreadSheetTableRowCells::PrevOf(const TgmSpreadSheetCell* ACell) const
{
    const qint32 position = PositionOf(ACell);
    return position > 0 ? ItemAt(position - 1) : nullptr;
}

namespace {

// Arrays grow by half: rows of a few cells waste little.
qint32 GrownCapacity(qint32 ACapacity)
{
    return std::min<qint32>(std::max<qint32>(4, ACapacity + ACapacity / 2), gmMaxColumnIndex + 1);
}

} // namespace

void TgmSpreadSheetTableRowCells::MakeArray(qint32 ACapacity)
{
    TgmSpreadSheetTableRow* row = Row();
    const qint32 count = row->FCellCount;
    auto* array = static_cast<TgmSpreadSheetCell**>(std::malloc(sizeof(TgmSpreadSheetCell*) * size_t(ACapacity)));
    if (!array)
        throw std::bad_alloc();
    for (qint32 i = 0; i < count; ++i)
        array[i] = ItemAt(i);
    if (!IsRun())
        std::free(row->FCellStore);
    row->FCellStore = array;
    row->FCellCapacity = quint16(ACapacity);
}

void TgmSpreadSheetTableRowCells::InsertAt(qint32 APosition, TgmSpreadSheetCell* ACell)
{
    TgmSpreadSheetTableRow* row = Row();
    const qint32 count = row->FCellCount;
    auto* first = static_cast<TgmSpreadSheetCell*>(row->FCellStore);
    if (count == 0 && IsRun()) {
        row->FCellStore = ACell;
    } else if (IsRun() && APosition == count && ACell == first + count) {
        // The next slot of the run: nothing to store.
    } else if (IsRun() && APosition == 0 && ACell == first - 1) {
        row->FCellStore = ACell;
    } else {
        if (IsRun() || count == row->FCellCapacity)
            MakeArray(GrownCapacity(std::max<qint32>(count, row->FCellCapacity)));
        auto** items = static_cast<TgmSpreadSheetCell**>(row->FCellStore);
        std::move_backward(items + APosition, items + count, items + count + 1);
        items[APosition] = ACell;
    }
    ++row->FCellCount;
    row->CountCell(ACell->Index(), 1);
    ACell->StoreRow(row);
    ACell->FBits |= TgmSpreadSheetCell::LinkedFlag;
}

void TgmSpreadSheetTableRowCells::RemoveAt(qint32 APosition)
{
    TgmSpreadSheetTableRow* row = Row();
    const qint32 count = row->FCellCount;
    ItemAt(APosition)->FBits &= ~TgmSpreadSheetCell::LinkedFlag;
    row->CountCell(ItemAt(APosition)->Index(), -1);
    if (IsRun()) {
        if (APosition == 0)
            row->FCellStore = static_cast<TgmSpreadSheetCell*>(row->FCellStore) + 1;
        else if (APosition != count - 1)
            MakeArray(count);
    }
    if (!IsRun()) {
        auto** items = static_cast<TgmSpreadSheetCell**>(row->FCellStore);
        std::move(items + APosition + 1, items + count, items + APosition);
    }
    --row->FCellCount;
    if (row->FCellCount <= 1 && !IsRun()) {
        // One cell or none is a run again.
        TgmSpreadSheetCell* rest = row->FCellCount ? ItemAt(0) : nullptr;
        std::free(row->FCellStore);
        row->FCellCapacity = 0;
        row->FCellStore = rest;
    }
    if (row->FCellCount == 0)
        row->FCellStore = nullptr;
}

TgmSpreadSheetCell* TgmSpreadSheetTableRowCells::GetOrCreateItem(qint32 AColumn)
{
    const qint32 position = LowerBound(AColumn);
    const qint32 count = ItemCount();
    if (position < count && ItemAt(position)->Index() == AColumn)
        return ItemAt(position);
    if (AColumn < 0 || AColumn > gmMaxColumnIndex)
        RaiseColumnOutOfRange(AColumn);
    TgmSpreadSheetTableRow* row = Row();
    // A cell after the last one takes the slot after it when it can, so that
    // the row stays one run; the first cell of a row starts where untouched
    // slots follow.
    void* slot = position < count ? gmSpreadSheetCellPool::Allocate()
                 : count > 0      ? gmSpreadSheetCellPool::AllocateAfter(ItemAt(count - 1))
                                  : gmSpreadSheetCellPool::AllocateUntouched();
    std::unique_ptr<TgmSpreadSheetCell> created(::new (slot) TgmSpreadSheetCell(row, AColumn));
    InsertAt(position, created.get());
    TgmSpreadSheetCell* cell = created.release();
    IgmSpreadSheetTableItemsOwner* view = row->View();
    view->CellCreated(*cell);
    row->Items()->GetOppositeItems()->CreateItem(AColumn);
    row->CellAdded(cell);
    return cell;
}

void TgmSpreadSheetTableRowCells::InsertItem(TgmSpreadSheetCell* ACell)
{
    if (!ACell || ACell->IsLinked())
        throw EgmException(QStringLiteral("TgmSpreadSheetTableRowCells.InsertItem"));
    const qint32 position = LowerBound(ACell->Index());
    if (position < ItemCount() && ItemAt(position)->Index() == ACell->Index())
        throw EgmException(QStringLiteral("TgmSpreadSheetTableRowCells.InsertItem"));
    InsertAt(position, ACell);
}

void TgmSpreadSheetTableRowCells::ExtractItem(TgmSpreadSheetCell* ACell)
{
    RemoveAt(PositionOf(ACell));
}

void TgmSpreadSheetTableRowCells::DeleteItem(TgmSpreadSheetCell* ACell)
{
    PositionOf(ACell);
    delete ACell;
}

void TgmSpreadSheetTableRowCells::Clear()
{
    // From the last cell on: each takes itself out of the end of the row.
    while (ItemCount() > 0)
        delete ItemAt(ItemCount() - 1);
}

void TgmSpreadSheetTableRowCells::CheckShift(const TgmSpreadSheetCell* ACell, qint64 AColumn) const
{
    if (AColumn < 0 || AColumn > gmMaxColumnIndex)
        RaiseColumnOutOfRange(AColumn);
    const qint32 position = PositionOf(ACell);
    if ((position > 0 && ItemAt(position - 1)->Index() >= AColumn) ||
        (position + 1 < ItemCount() && ItemAt(position + 1)->Index() <= AColumn))
        RaiseColumnOutOfRange(AColumn);
}

void TgmSpreadSheetTableRowCells::ShiftIndexes(qint32 AFromColumn, qint32 ADelta)
{
    const qint32 first = LowerBound(AFromColumn);
    const qint32 count = ItemCount();
    if (ADelta == 0 || first >= count)
        return;
    const qint64 low = qint64(ItemAt(first)->Index()) + ADelta;
    const qint64 high = qint64(ItemAt(count - 1)->Index()) + ADelta;
    if (low < 0 || high > gmMaxColumnIndex || (first > 0 && ItemAt(first - 1)->Index() >= low))
        RaiseColumnOutOfRange(low < 0 || first > 0 ? low : high);
    Row()->DropColumnCounts();
    for (qint32 i = first; i < count; ++i)
        ItemAt(i)->FColumn = quint16(ItemAt(i)->Index() + ADelta);
}

TgmSpreadSheetCell* IgmSpreadSheetTableItemsOwner::CreateCellAt(qint32 ARow, qint32 AColumn)
{
    return GetRows()->CreateItem(ARow)->CreateCell(AColumn);
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableRow

static_assert(sizeof(TgmSpreadSheetTableRow) <= gmSpreadSheetRowPool::SlotSize, "a row must fit a slot of the row pool");

void* TgmSpreadSheetTableRow::operator new(std::size_t ASize)
{
    Q_ASSERT(ASize <= gmSpreadSheetRowPool::SlotSize);
    Q_UNUSED(ASize);
    return gmSpreadSheetRowPool::Pool().Allocate();
}

void TgmSpreadSheetTableRow::operator delete(void* APointer)
{
    gmSpreadSheetRowPool::Pool().Free(APointer);
}

TgmSpreadSheetTableRow::~TgmSpreadSheetTableRow()
{
    CellList().Clear();
    if (BestFitIsDirty() && IsLinked())
        static_cast<TgmSpreadSheetTableRows*>(Items())->FBestFitDirtyCount--;
}

void TgmSpreadSheetTableRow::CountCell(qint32 AColumn, int ADelta)
{
    if (IsLinked())
        static_cast<TgmSpreadSheetTableRows*>(Items())->FColumnCellCounts.Change(Index(), AColumn, ADelta);
}

void TgmSpreadSheetTableRow::DropColumnCounts()
{
    if (IsLinked())
        static_cast<TgmSpreadSheetTableRows*>(Items())->FColumnCellCounts.Reset();
}

void TgmSpreadSheetTableRow::ShiftIndex(qint32 ADelta)
{
    if (ADelta != 0 && FCellCount > 0)
        DropColumnCounts();
    TgmSpreadSheetTableItem::ShiftIndex(ADelta);
}

void TgmSpreadSheetTableRow::SetBestFitIsDirty(bool AValue)
{
    if (BestFitIsDirty() == AValue)
        return;
    FKindFlag = AValue;
    if (IsLinked())
        static_cast<TgmSpreadSheetTableRows*>(Items())->FBestFitDirtyCount += AValue ? 1 : -1;
}

void TgmSpreadSheetTableRow::EnumCells(const std::function<void(TgmSpreadSheetCell*)>& AEnumProc) const
{
    Cells()->ForEach(AEnumProc);
}

int TgmSpreadSheetTableRow::CalculateBestFit()
{
    return std::max(TgmSpreadSheetTableItem::CalculateBestFit(), Items()->DefaultSize());
}

void TgmSpreadSheetTableRow::ApplyBestFit()
{
    TgmSpreadSheetTableItem::ApplyBestFit();
    SetBestFitIsDirty(false);
}

void TgmSpreadSheetTableRow::BestFitChanged()
{
    SetBestFitIsDirty(true);
    Changed();
}

void TgmSpreadSheetTableRow::CellAdded(TgmSpreadSheetCell* ACell)
{
    IgmSpreadSheetTableItemsOwner* view = View();
    // The cell was made with the row's style, or the column's under a
    // default row; only a styled row over a styled column needs the merge.
    if (!view->IsReadingCells() && !IsDefaultStyle()) {
        TgmSpreadSheetTableItem* column = Items()->GetOppositeItems()->GetItem(ACell->Index());
        if (column && !column->IsDefaultStyle() && column->StyleHandle() != StyleHandle())
            view->EditCellStyle(*ACell, [this, column](TgmSpreadSheetCellStyle& AStyle) {
                AStyle.Merge(*column->Style(), *Style());
            });
    }
    Changed();
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableColumn

TgmSpreadSheetCell* TgmSpreadSheetTableColumn::GetCell(qint32 ARow) const
{
    auto* row = static_cast<TgmSpreadSheetTableRows*>(View()->GetRows())->GetItem(ARow);
    return row ? row->GetCell(Index()) : nullptr;
}

TgmSpreadSheetCell* TgmSpreadSheetTableColumn::CreateCell(qint32 ARow)
{
    return static_cast<TgmSpreadSheetTableRows*>(View()->GetRows())->CreateItem(ARow)->CreateCell(Index());
}

qint64 TgmSpreadSheetTableColumn::CellCount() const
{
    return qint64(View()->GetDimensionsBottom()) + 1;
}

// The rows that exist are exactly the rows that can hold a cell: walking them
// finds the column's cells without asking every index up to the used area.
void TgmSpreadSheetTableColumn::EnumCells(const std::function<void(TgmSpreadSheetCell*)>& AEnumProc) const
{
    const qint64 count = CellCount();
    for (auto* row = static_cast<TgmSpreadSheetTableRow*>(View()->GetRows()->First()); row && row->Index() < count;
         row = static_cast<TgmSpreadSheetTableRow*>(row->NextItem())) {
        if (TgmSpreadSheetCell* cell = row->GetCell(Index()))
            AEnumProc(cell);
    }
}

void TgmSpreadSheetTableColumn::ShiftIndex(qint32 ADelta)
{
    for (auto* row = static_cast<TgmSpreadSheetTableRow*>(View()->GetRows()->First()); row;
         row = static_cast<TgmSpreadSheetTableRow*>(row->NextItem())) {
        if (TgmSpreadSheetCell* cell = row->GetCell(Index()))
            cell->ShiftIndex(ADelta);
    }
    TgmSpreadSheetTableItem::ShiftIndex(ADelta);
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableRows

TgmSpreadSheetTableRows::~TgmSpreadSheetTableRows()
{
    Clear();
}

std::unique_ptr<TgmDynamicListItem> TgmSpreadSheetTableRows::CreateItemObject(qint32 AIndex)
{
    return std::make_unique<TgmSpreadSheetTableRow>(this, AIndex);
}

int TgmSpreadSheetTableRows::GetDefaultSize() const
{
    return UnscaledDefaultSize(View()->GetOptionsDefaultRowHeight());
}

int TgmSpreadSheetTableRows::GetItemState(qint32 AIndex) const
{
    return View()->IsRowSelected(AIndex) ? 2 : 0;
}

QString TgmSpreadSheetTableRows::GetItemText(qint32 AIndex) const
{
    return QString::number(qint64(AIndex) + 1);
}

void TgmSpreadSheetTableRows::ItemAttached(TgmSpreadSheetTableItem& AItem)
{
    if (!static_cast<TgmSpreadSheetTableRow&>(AItem).Cells()->IsEmpty())
        FColumnCellCounts.Reset();
    if (static_cast<TgmSpreadSheetTableRow&>(AItem).BestFitIsDirty())
        ++FBestFitDirtyCount;
}

void TgmSpreadSheetTableRows::ItemDetached(TgmSpreadSheetTableItem& AItem)
{
    if (!static_cast<TgmSpreadSheetTableRow&>(AItem).Cells()->IsEmpty())
        FColumnCellCounts.Reset();
    if (static_cast<TgmSpreadSheetTableRow&>(AItem).BestFitIsDirty())
        --FBestFitDirtyCount;
}

void TgmSpreadSheetTableRows::CheckBestFit()
{
    if (FBestFitDirtyCount == 0 || !View()->GetCellAutoHeight())
        return;
    if (IgmSpreadSheetTableItemsHistory* history = History(); history && history->IsProcessing())
        return;
    // Stops as soon as the last dirty row is fitted.
    for (TgmSpreadSheetTableRow* row = First(); row && FBestFitDirtyCount > 0;) {
        auto* next = static_cast<TgmSpreadSheetTableRow*>(row->NextItem());
        if (row->BestFitIsDirty()) {
            row->SetBestFitIsDirty(false);
            if (!row->CustomSize())
                row->ApplyBestFit();
        }
        row = next;
    }
}

void TgmSpreadSheetTableRows::SetBestFitDirty()
{
    for (TgmSpreadSheetTableRow* row = First(); row; row = static_cast<TgmSpreadSheetTableRow*>(row->NextItem()))
        row->SetBestFitIsDirty(true);
}

void TgmSpreadSheetTableRows::ForEachCell(const TRect& AArea, const std::function<void(TgmSpreadSheetCell*)>& AProc,
                                          bool AGoForward)
{
    const qint32 left = std::max(AArea.Left, 0);
    const qint32 right = std::min(AArea.Right, gmMaxColumnIndex);
    const qint32 bottom = std::min(AArea.Bottom, LastIndex());
    if (AGoForward && left <= right && right - left < NarrowAreaColumns && bottom - AArea.Top >= DirectScanRows) {
        // The next row with a cell in one of the columns, asked again after
        // each row: AProc may add or delete cells.
        qint32 row = std::max(AArea.Top, 0);
        while (row <= bottom) {
            qint32 next = -1;
            for (qint32 column = left; column <= right; ++column)
                if (const qint32 found = NextRowWithCell(row, column, next < 0 ? bottom : next); found >= 0)
                    next = found;
            if (next < 0)
                return;
            if (TgmSpreadSheetTableRow* item = GetItem(next))
                item->CellList().ForEach(AProc, left, right);
            row = next + 1;
        }
        return;
    }
    ForEach(
        [&](TgmDynamicListItem* item) {
            static_cast<TgmSpreadSheetTableRow*>(item)->CellList().ForEach(AProc, AArea.Left, AArea.Right, AGoForward);
        },
        AArea.Top, AArea.Bottom, AGoForward);
}

qint32 TgmSpreadSheetTableRows::ScanRowsForCell(qint32 AFirst, qint32 ALast, qint32 AColumn)
{
    if (IsEmpty() || AFirst > LastIndex())
        return -1;
    for (auto* row = static_cast<TgmSpreadSheetTableRow*>(FindItem(std::max(AFirst, FirstIndex())));
         row && row->Index() <= ALast; row = static_cast<TgmSpreadSheetTableRow*>(row->NextItem()))
        if (row->GetCell(AColumn))
            return row->Index();
    return -1;
}

qint32 TgmSpreadSheetTableRows::NextRowWithCell(qint32 ARow, qint32 AColumn, qint32 ALastRow)
{
    ARow = std::max(ARow, 0);
    ALastRow = std::min(ALastRow, LastIndex());
    if (IsEmpty() || ARow > ALastRow)
        return -1;
    // Counting a column walks every row once: worth it for long stretches
    // only, which then cost a few steps each.
    if (!FColumnCellCounts.IsCounted(AColumn) && ALastRow - ARow < DirectScanRows)
        return ScanRowsForCell(ARow, ALastRow, AColumn);
    auto countColumn = [this, AColumn](const std::function<void(qint32)>& AAdd) {
        for (TgmSpreadSheetTableRow* row = First(); row; row = static_cast<TgmSpreadSheetTableRow*>(row->NextItem()))
            if (row->GetCell(AColumn))
                AAdd(row->Index());
    };
    auto scanRows = [this, AColumn](qint32 AFirst, qint32 ALast) { return ScanRowsForCell(AFirst, ALast, AColumn); };
    return FColumnCellCounts.NextRow(ARow, AColumn, ALastRow, countColumn, scanRows);
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableColumns

std::unique_ptr<TgmDynamicListItem> TgmSpreadSheetTableColumns::CreateItemObject(qint32 AIndex)
{
    return std::make_unique<TgmSpreadSheetTableColumn>(this, AIndex);
}

int TgmSpreadSheetTableColumns::GetDefaultSize() const
{
    return UnscaledDefaultSize(View()->GetOptionsDefaultColumnWidth());
}

int TgmSpreadSheetTableColumns::GetItemState(qint32 AIndex) const
{
    return View()->IsColumnSelected(AIndex) ? 2 : 0;
}

QString TgmSpreadSheetTableColumns::GetItemText(qint32 AIndex) const
{
    return TgmSpreadSheetColumnReferences::NameByIndex(AIndex, View()->GetR1C1Reference());
}

TgmSpreadSheetTableColumn* TgmSpreadSheetTableColumns::CreateItem(const QString& AName)
{
    int index = -1;
    if (!TgmSpreadSheetColumnReferences::TryIndexByName(AName, index) || index < 0 || index > GetMaxItemIndex())
        throw EgmSpreadSheetError(uiFormat(sgmErrorInvalidColumnIndex, {AName}));
    return static_cast<TgmSpreadSheetTableColumn*>(TgmSpreadSheetTableItems::CreateItem(index));
}
