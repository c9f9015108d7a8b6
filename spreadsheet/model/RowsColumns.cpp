#include "spreadsheet/model/RowsColumns.h"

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

TgmSpreadSheetTableRowCells::~TgmSpreadSheetTableRowCells()
{
    Clear();
    if (FCapacity > 1)
        std::free(FArray);
}

qint32 TgmSpreadSheetTableRowCells::FirstIndex() const
{
    return FCount ? Items()[0]->Index() : 0;
}

qint32 TgmSpreadSheetTableRowCells::LastIndex() const
{
    return FCount ? Items()[FCount - 1]->Index() : -1;
}

qint32 TgmSpreadSheetTableRowCells::LowerBound(qint32 AColumn) const
{
    TgmSpreadSheetCell* const* items = Items();
    // Filling runs left to right: try the end first.
    if (FCount == 0 || items[FCount - 1]->Index() < AColumn)
        return FCount;
    qint32 low = 0;
    qint32 high = FCount - 1;
    while (low < high) {
        const qint32 middle = (low + high) / 2;
        if (items[middle]->Index() < AColumn)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

qint32 TgmSpreadSheetTableRowCells::PositionOf(const TgmSpreadSheetCell* ACell) const
{
    const qint32 position = LowerBound(ACell->Index());
    if (position >= FCount || Items()[position] != ACell)
        throw EgmException(QStringLiteral("TgmSpreadSheetTableRowCells: the cell is not in this row"));
    return position;
}

TgmSpreadSheetCell* TgmSpreadSheetTableRowCells::FindItem(qint32 AColumn) const
{
    const qint32 position = LowerBound(AColumn);
    return position < FCount ? Items()[position] : nullptr;
}

TgmSpreadSheetCell* TgmSpreadSheetTableRowCells::GetItem(qint32 AColumn) const
{
    TgmSpreadSheetCell* cell = FindItem(AColumn);
    return cell && cell->Index() == AColumn ? cell : nullptr;
}

TgmSpreadSheetCell* TgmSpreadSheetTableRowCells::NextOf(const TgmSpreadSheetCell* ACell) const
{
    const qint32 position = PositionOf(ACell) + 1;
    return position < FCount ? Items()[position] : nullptr;
}

TgmSpreadSheetCell* TgmSpreadSheetTableRowCells::PrevOf(const TgmSpreadSheetCell* ACell) const
{
    const qint32 position = PositionOf(ACell);
    return position > 0 ? Items()[position - 1] : nullptr;
}

void TgmSpreadSheetTableRowCells::InsertAt(qint32 APosition, TgmSpreadSheetCell* ACell)
{
    if (FCount == 0 && FCapacity <= 1) {
        FSingle = ACell;
        FCapacity = 1;
    } else {
        if (FCount == FCapacity || FCapacity <= 1) {
            // Grows by half: rows of a few cells waste little.
            const qint32 capacity = std::min<qint32>(std::max<qint32>(4, FCapacity + FCapacity / 2), gmMaxColumnIndex + 1);
            auto* array = static_cast<TgmSpreadSheetCell**>(std::malloc(sizeof(TgmSpreadSheetCell*) * size_t(capacity)));
            if (!array)
                throw std::bad_alloc();
            std::copy(Items(), Items() + FCount, array);
            if (FCapacity > 1)
                std::free(FArray);
            FArray = array;
            FCapacity = quint16(capacity);
        }
        TgmSpreadSheetCell** items = FArray;
        std::move_backward(items + APosition, items + FCount, items + FCount + 1);
        items[APosition] = ACell;
    }
    ++FCount;
    ACell->FRow = FRow;
    ACell->FFlags |= TgmSpreadSheetCell::LinkedFlag;
}

void TgmSpreadSheetTableRowCells::RemoveAt(qint32 APosition)
{
    TgmSpreadSheetCell** items = Items();
    items[APosition]->FFlags &= ~TgmSpreadSheetCell::LinkedFlag;
    std::move(items + APosition + 1, items + FCount, items + APosition);
    --FCount;
    if (FCount == 0 && FCapacity > 1) {
        std::free(FArray);
        FCapacity = 0;
        FSingle = nullptr;
    } else if (FCapacity <= 1) {
        FSingle = nullptr;
        FCapacity = 0;
    }
}

TgmSpreadSheetCell* TgmSpreadSheetTableRowCells::GetOrCreateItem(qint32 AColumn)
{
    const qint32 position = LowerBound(AColumn);
    if (position < FCount && Items()[position]->Index() == AColumn)
        return Items()[position];
    if (AColumn < 0 || AColumn > gmMaxColumnIndex)
        RaiseColumnOutOfRange(AColumn);
    std::unique_ptr<TgmSpreadSheetCell> created(new TgmSpreadSheetCell(FRow, AColumn));
    InsertAt(position, created.get());
    TgmSpreadSheetCell* cell = created.release();
    IgmSpreadSheetTableItemsOwner* view = FRow->View();
    view->CellCreated(*cell);
    FRow->Items()->GetOppositeItems()->CreateItem(AColumn);
    FRow->CellAdded(cell);
    return cell;
}

void TgmSpreadSheetTableRowCells::InsertItem(TgmSpreadSheetCell* ACell)
{
    if (!ACell || ACell->IsLinked())
        throw EgmException(QStringLiteral("TgmSpreadSheetTableRowCells.InsertItem"));
    const qint32 position = LowerBound(ACell->Index());
    if (position < FCount && Items()[position]->Index() == ACell->Index())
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
    // From the last cell on: each takes itself out of the end of the array.
    while (FCount > 0)
        delete Items()[FCount - 1];
}

void TgmSpreadSheetTableRowCells::CheckShift(const TgmSpreadSheetCell* ACell, qint64 AColumn) const
{
    if (AColumn < 0 || AColumn > gmMaxColumnIndex)
        RaiseColumnOutOfRange(AColumn);
    const qint32 position = PositionOf(ACell);
    if ((position > 0 && Items()[position - 1]->Index() >= AColumn) ||
        (position + 1 < FCount && Items()[position + 1]->Index() <= AColumn))
        RaiseColumnOutOfRange(AColumn);
}

void TgmSpreadSheetTableRowCells::ShiftIndexes(qint32 AFromColumn, qint32 ADelta)
{
    const qint32 first = LowerBound(AFromColumn);
    if (ADelta == 0 || first >= FCount)
        return;
    TgmSpreadSheetCell** items = Items();
    const qint64 low = qint64(items[first]->Index()) + ADelta;
    const qint64 high = qint64(items[FCount - 1]->Index()) + ADelta;
    if (low < 0 || high > gmMaxColumnIndex || (first > 0 && items[first - 1]->Index() >= low))
        RaiseColumnOutOfRange(low < 0 || first > 0 ? low : high);
    for (qint32 i = first; i < FCount; ++i)
        items[i]->FColumn = quint16(items[i]->Index() + ADelta);
}

TgmSpreadSheetCell* IgmSpreadSheetTableItemsOwner::CreateCellAt(qint32 ARow, qint32 AColumn)
{
    return GetRows()->CreateItem(ARow)->CreateCell(AColumn);
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableRow

TgmSpreadSheetTableRow::~TgmSpreadSheetTableRow()
{
    FCells.Clear();
    if (FBestFitIsDirty && IsLinked())
        static_cast<TgmSpreadSheetTableRows*>(Items())->FBestFitDirtyCount--;
}

void TgmSpreadSheetTableRow::SetBestFitIsDirty(bool AValue)
{
    if (FBestFitIsDirty == AValue)
        return;
    FBestFitIsDirty = AValue;
    if (IsLinked())
        static_cast<TgmSpreadSheetTableRows*>(Items())->FBestFitDirtyCount += AValue ? 1 : -1;
}

void TgmSpreadSheetTableRow::EnumCells(const std::function<void(TgmSpreadSheetCell*)>& AEnumProc) const
{
    const_cast<TgmSpreadSheetTableRowCells&>(FCells).ForEach(AEnumProc);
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
    if (static_cast<TgmSpreadSheetTableRow&>(AItem).BestFitIsDirty())
        ++FBestFitDirtyCount;
}

void TgmSpreadSheetTableRows::ItemDetached(TgmSpreadSheetTableItem& AItem)
{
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
    ForEach(
        [&](TgmDynamicListItem* item) {
            static_cast<TgmSpreadSheetTableRow*>(item)->CellList().ForEach(AProc, AArea.Left, AArea.Right, AGoForward);
        },
        AArea.Top, AArea.Bottom, AGoForward);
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
