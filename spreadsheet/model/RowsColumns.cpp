#include "spreadsheet/model/RowsColumns.h"

#include "spreadsheet/model/Exceptions.h"
#include "spreadsheet/model/Messages.h"
#include "spreadsheet/model/ReferenceText.h"

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableRowCells

TgmSpreadSheetTableRowCells::~TgmSpreadSheetTableRowCells()
{
    Clear();
}

void TgmSpreadSheetTableRowCells::ItemAdded(TgmDynamicListItem* AItem)
{
    FRow->Items()->GetOppositeItems()->CreateItem(AItem->Index());
    FRow->CellAdded(AItem);
}

std::unique_ptr<TgmDynamicListItem> TgmSpreadSheetTableRowCells::CreateItemObject(qint32 AIndex)
{
    return FRow->View()->CreateCellObject(*this, AIndex);
}

std::unique_ptr<TgmDynamicListItem> IgmSpreadSheetTableItemsOwner::CreateCellObject(TgmSpreadSheetTableRowCells& ACells,
                                                                                    qint32 AColumn)
{
    return std::make_unique<TgmDynamicListItem>(&ACells, AColumn);
}

TgmDynamicListItem* IgmSpreadSheetTableItemsOwner::CreateCellAt(qint32 ARow, qint32 AColumn)
{
    return GetRows()->CreateItem(ARow)->CreateCell(AColumn);
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableRow

TgmSpreadSheetTableRow::~TgmSpreadSheetTableRow()
{
    FCells.reset();
    if (FBestFitIsDirty && IsLinked())
        static_cast<TgmSpreadSheetTableRows*>(Items())->FBestFitDirtyCount--;
}

TgmSpreadSheetTableRowCells& TgmSpreadSheetTableRow::CellList()
{
    if (!FCells)
        FCells = CreateCellList();
    return *FCells;
}

std::unique_ptr<TgmSpreadSheetTableRowCells> TgmSpreadSheetTableRow::CreateCellList()
{
    return std::make_unique<TgmSpreadSheetTableRowCells>(this);
}

void TgmSpreadSheetTableRow::SetBestFitIsDirty(bool AValue)
{
    if (FBestFitIsDirty == AValue)
        return;
    FBestFitIsDirty = AValue;
    if (IsLinked())
        static_cast<TgmSpreadSheetTableRows*>(Items())->FBestFitDirtyCount += AValue ? 1 : -1;
}

TgmDynamicListItem* TgmSpreadSheetTableRow::GetCell(qint32 AColumn) const
{
    return FCells ? FCells->GetItem(AColumn) : nullptr;
}

TgmDynamicListItem* TgmSpreadSheetTableRow::CreateCell(qint32 AColumn)
{
    return CellList().GetOrCreateItem(AColumn);
}

qint64 TgmSpreadSheetTableRow::CellCount() const
{
    return FCells ? FCells->Count() : 0;
}

void TgmSpreadSheetTableRow::EnumCells(const std::function<void(TgmDynamicListItem*)>& AEnumProc) const
{
    if (FCells)
        FCells->ForEach(AEnumProc);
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

void TgmSpreadSheetTableRow::CellAdded(TgmDynamicListItem* ACell)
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

TgmDynamicListItem* TgmSpreadSheetTableColumn::GetCell(qint32 ARow) const
{
    auto* row = static_cast<TgmSpreadSheetTableRows*>(View()->GetRows())->GetItem(ARow);
    return row ? row->GetCell(Index()) : nullptr;
}

TgmDynamicListItem* TgmSpreadSheetTableColumn::CreateCell(qint32 ARow)
{
    return static_cast<TgmSpreadSheetTableRows*>(View()->GetRows())->CreateItem(ARow)->CreateCell(Index());
}

qint64 TgmSpreadSheetTableColumn::CellCount() const
{
    return qint64(View()->GetDimensionsBottom()) + 1;
}

// The rows that exist are exactly the rows that can hold a cell: walking them
// finds the column's cells without asking every index up to the used area.
void TgmSpreadSheetTableColumn::EnumCells(const std::function<void(TgmDynamicListItem*)>& AEnumProc) const
{
    const qint64 count = CellCount();
    for (auto* row = static_cast<TgmSpreadSheetTableRow*>(View()->GetRows()->First()); row && row->Index() < count;
         row = static_cast<TgmSpreadSheetTableRow*>(row->NextItem())) {
        if (TgmDynamicListItem* cell = row->GetCell(Index()))
            AEnumProc(cell);
    }
}

void TgmSpreadSheetTableColumn::ShiftIndex(qint32 ADelta)
{
    for (auto* row = static_cast<TgmSpreadSheetTableRow*>(View()->GetRows()->First()); row;
         row = static_cast<TgmSpreadSheetTableRow*>(row->NextItem())) {
        if (TgmDynamicListItem* cell = row->GetCell(Index()))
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

void TgmSpreadSheetTableRows::ForEachCell(const TRect& AArea, const std::function<void(TgmDynamicListItem*)>& AProc,
                                          bool AGoForward)
{
    ForEach(
        [&](TgmDynamicListItem* item) {
            if (TgmSpreadSheetTableRowCells* cells = static_cast<TgmSpreadSheetTableRow*>(item)->Cells())
                cells->ForEach(AProc, AArea.Left, AArea.Right, AGoForward);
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
