// The worksheet: its parts, cell lookup and creation, enumeration, the used
// area, frozen panes and the interfaces through which rows, options, formulas
// and conditional formatting reach it. The editing operations and their
// permission checks are in TableViewEditing.cpp.

#include "spreadsheet/model/TableView.h"

#include "platform/Localizer.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/Containers.h"

#include "spreadsheet/model/Hyperlinks.h"

#include "platform/ScopeExit.h"

#include "platform/MathUtils.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/model/styles/DefaultCellStyle.h"
#include "spreadsheet/model/CellsHistory.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/references/ReferenceParser.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/PackHelper.h"

#include <QUuid>
#include <algorithm>

// ---------------------------------------------------------------------------
// Life

TgmSpreadSheetTableView::TgmSpreadSheetTableView(TgmCustomSpreadSheet* owner)
    : TgmSpreadSheetCustomView(owner), FGUID(QUuid::createUuid().toString().toUpper())
{
}

TgmSpreadSheetTableView::~TgmSpreadSheetTableView()
{
    // Freeing the content is no edit: nothing of it may reach the history.
    TgmSpreadSheetHistoryLock lock(SpreadSheet()->History());
    // DestroySubClasses is called from this destructor because here the override of this class
    // still applies and its fields still exist. A base destructor runs after both are gone.
    BeforeDestruction();
    DestroySubClasses();
}

void TgmSpreadSheetTableView::CreateSubClasses()
{
    // The base goes first, as everything below is added to what it sets up. From then on the parts
    // are used without a null test in most methods, so no cell or option may be asked for before
    // this has run.
    TgmSpreadSheetCustomView::CreateSubClasses();
    // Both casts give null when the history object does not implement the interface, and
    // RecordingHistory() then reports that nothing is to be recorded. The pointers are kept, not
    // asked for again, so they are valid only as long as the workbook keeps the same history
    // object.
    FCellsHistory = dynamic_cast<IgmSpreadSheetCellsHistory*>(SpreadSheet()->History());
    FItemsHistory = dynamic_cast<IgmSpreadSheetTableItemsHistory*>(SpreadSheet()->History());
    FOptionsPrint = CreateOptionsPrint();
    FOptionsProtection = CreateOptionsProtection();
    FSelection = CreateSelection();
    FRows = CreateRows();
    FColumns = CreateColumns();
    FMergedCells = CreateMergedCells();
    FConditionalFormatting = CreateConditionalFormatting();
    FHyperlinks = std::make_unique<TgmSpreadSheetHyperlinks>(this);
    FContainers = std::make_unique<TgmSpreadSheetContainers>(this);
}

void TgmSpreadSheetTableView::DestroySubClasses()
{
    TgmSpreadSheetCustomView::DestroySubClasses();
    // reset() clears each field before the part goes, so that nothing asks a
    // part while it is being freed. The objects first: they hold cells and
    // hyperlinks.
    FContainers.reset();
    FHyperlinks.reset();
    FMergedCells.reset();
    FColumns.reset();
    // FContainers is already null at this point. CellDestroying tests it, so a cell reported while
    // the rows are being freed passes the containers by.
    FRows.reset();
    FSelection.reset();
    FConditionalFormatting.reset();
    FOptionsPrint.reset();
    FOptionsProtection.reset();
}

std::unique_ptr<TgmSpreadSheetCustomViewOptions> TgmSpreadSheetTableView::CreateOptions()
{
    return std::make_unique<TgmSpreadSheetTableViewOptions>(this);
}

std::unique_ptr<TgmSpreadSheetTableViewOptionsPrint> TgmSpreadSheetTableView::CreateOptionsPrint()
{
    return std::make_unique<TgmSpreadSheetTableViewOptionsPrint>(this);
}

std::unique_ptr<TgmSpreadSheetSheetProtectionOptions> TgmSpreadSheetTableView::CreateOptionsProtection()
{
    // A document being read sets its protection as stored: no change to
    // report and no history to clear.
    return std::make_unique<TgmSpreadSheetSheetProtectionOptions>([this] {
        // The callback holds the bare sheet pointer. That holds because the sheet owns the options
        // through FOptionsProtection and frees them in DestroySubClasses, before it goes itself.
        if (!IsReadingDocument())
            ProtectionChanged();
    });
}

std::unique_ptr<TgmSpreadSheetTableRows> TgmSpreadSheetTableView::CreateRows()
{
    return std::make_unique<TgmSpreadSheetTableRows>(this);
}

std::unique_ptr<TgmSpreadSheetTableColumns> TgmSpreadSheetTableView::CreateColumns()
{
    return std::make_unique<TgmSpreadSheetTableColumns>(this);
}

std::unique_ptr<TgmSpreadSheetConditionalFormatting> TgmSpreadSheetTableView::CreateConditionalFormatting()
{
    return std::make_unique<TgmSpreadSheetConditionalFormatting>(this);
}

std::unique_ptr<TgmSpreadSheetMergedCellList> TgmSpreadSheetTableView::CreateMergedCells()
{
    return std::make_unique<TgmSpreadSheetMergedCellList>(this);
}

std::unique_ptr<TgmSpreadSheetTableViewSelection> TgmSpreadSheetTableView::CreateSelection()
{
    return std::make_unique<TgmSpreadSheetTableViewSelection>(this);
}

// Takes over the frozen panes, the view options and the print options, and nothing else: cells,
// rows, columns, merged areas, protection and selection stay as they are. A source that is another
// kind of view, or this sheet itself, leaves everything unchanged. The update lock holds the steps
// together as one change.
void TgmSpreadSheetTableView::Assign(const TgmSpreadSheetCustomView& ASource)
{
    const auto* source = dynamic_cast<const TgmSpreadSheetTableView*>(&ASource);
    if (!source || source == this)
        return;
    TgmSpreadSheetViewUpdateLock lock(this);
    FreezePanes(source->FFrozenRow, source->FFrozenColumn);
    Options()->Assign(*source->Options());
    FOptionsPrint->Assign(*source->FOptionsPrint);
}

TgmSpreadSheetTableViewOptions* TgmSpreadSheetTableView::Options() const
{
    // The unchecked cast relies on CreateOptions() returning TgmSpreadSheetTableViewOptions. A
    // descendant that overrides CreateOptions must return that type or one derived from it; the
    // declared return type is the base, so the compiler does not enforce this.
    return static_cast<TgmSpreadSheetTableViewOptions*>(TgmSpreadSheetCustomView::Options());
}

// Gives the history only when there is one for cells and both the history and its cell interface
// accept a command now. Callers use the result as test and target in one, so null simply means
// that the step is not recorded.
IgmSpreadSheetCellsHistory* TgmSpreadSheetTableView::RecordingHistory() const
{
    return FCellsHistory && SpreadSheet()->History()->CanAddCommand() && FCellsHistory->CanAddCommand() ? FCellsHistory
                                                                                                       : nullptr;
}

TgmSpreadSheetFormulaController* TgmSpreadSheetTableView::FormulaController() const
{
    return SpreadSheet()->FormulaController();
}

// ---------------------------------------------------------------------------
// Cells

TgmSpreadSheetCell* TgmSpreadSheetTableView::GetCell(int ARow, int AColumn) const
{
    return FRows->GetCell(ARow, AColumn);
}

TgmSpreadSheetCell* TgmSpreadSheetTableView::CreateCell(int ARow, int AColumn)
{
    // The command is recorded before the cell is made, and only when the place is still empty.
    // Asking for a cell that exists records no creation, so an undo cannot take away a cell that
    // was there before.
    if (IgmSpreadSheetCellsHistory* history = RecordingHistory(); history && !GetCell(ARow, AColumn))
        history->AddCreateCellCommand(*this, ARow, AColumn);
    return FRows->CreateCell(ARow, AColumn);
}

TgmSpreadSheetCell* TgmSpreadSheetTableView::CreateCell(const QString& ACellReference)
{
    // The parse throws on bad text before anything is created. The point holds the column in x and
    // the row in y, so the two swap places in the call.
    const QPoint cell = ParseCell(ACellReference);
    return CreateCell(cell.y(), cell.x());
}

void TgmSpreadSheetTableView::CellCreated(TgmSpreadSheetCell& ACell)
{
    // A new cell in a styled row or column shows that style; a document
    // being read gives its cells their own.
    TgmSpreadSheetCellStyleHandle* style = nullptr;
    if (!IsReadingCells()) {
        // The row is asked before the column, so where a styled row and a styled column cross, the
        // new cell takes the row's style. The workbook's default style is used when neither gives
        // a handle.
        if (TgmSpreadSheetTableRow* row = FRows->GetItem(ACell.RowIndex()))
            style = row->StyleHandle();
        if (!style)
            if (TgmSpreadSheetTableColumn* column = FColumns->GetItem(ACell.ColumnIndex()))
                style = column->StyleHandle();
    }
    ACell.InitializeStyle(style ? style : SpreadSheet()->CellStyles()->DefaultStyle());
    CellCreated(ACell.RowIndex(), ACell.ColumnIndex());
}

void TgmSpreadSheetTableView::CellsCreated(TgmSpreadSheetCell* const* ACells, qint32 ACount)
{
    // Outside of reading, each cell may need the style of its own row or column, so the run goes
    // through the general path. While cells are being read, all of them start with the default
    // style and can be handled together.
    if (!IsReadingCells()) {
        IgmSpreadSheetTableItemsOwner::CellsCreated(ACells, ACount);
        return;
    }
    // CellCreated for each, with what it asks of the sheet asked once.
    TgmSpreadSheetCell::InitializeStyles(ACells, ACount, SpreadSheet()->CellStyles()->DefaultStyle());
    // The -1 says that the columns are not known to be consecutive, so each cell is asked for its
    // own.
    CellsCreatedInColumns(ACells, ACount, -1);
}

// With AFirstColumn at 0 or more the caller promises one cell in each column from there on, and
// ACells is not read at all: first column 3 and count 4 add one to columns 3, 4, 5 and 6 and move
// the right edge to at least 6. A negative value means the columns are read from the cells. While
// a recount is due nothing is counted, since the recount replaces all counts.
void TgmSpreadSheetTableView::CellsCreatedInColumns(TgmSpreadSheetCell* const* ACells, qint32 ACount,
                                                    qint32 AFirstColumn)
{
    // CellCreated's count, for the cells of a run.
    if (ACount <= 0 || Changes().Contains(sscDimension))
        return;
    // The counts are made on first use with one slot for every possible column. The increments
    // below index without a check, so columns must lie within 0..gmSpreadSheetMaxColumnIndex.
    if (FColumnCellCounts.empty())
        FColumnCellCounts.assign(size_t(gmSpreadSheetMaxColumnIndex) + 1, 0);
    if (AFirstColumn >= 0) {
        for (qint32 i = 0; i < ACount; ++i)
            ++FColumnCellCounts[size_t(AFirstColumn + i)];
        FDimensions.Right = std::max(FDimensions.Right, AFirstColumn + ACount - 1);
        return;
    }
    for (qint32 i = 0; i < ACount; ++i) {
        const qint32 column = ACells[i]->ColumnIndex();
        ++FColumnCellCounts[size_t(column)];
        FDimensions.Right = std::max(FDimensions.Right, column);
    }
}

// Tells whether ready-made cells can be taken in through MadeCellsCreated. The conditions are
// those under which CellsCreated would give every cell the default style anyway; in any other case
// a cell has to go through CellCreated to find its row's or column's style.
bool TgmSpreadSheetTableView::TakesMadeCells(const TgmSpreadSheetCellStyleHandle* AStyle) const
{
    return IsReadingCells() && AStyle == SpreadSheet()->CellStyles()->DefaultStyle();
}

void TgmSpreadSheetTableView::MadeCellsCreated(TgmSpreadSheetCell* const* ACells, qint32 ACount,
                                               TgmSpreadSheetCellStyleHandle* AStyle, qint32 AFirstColumn,
                                               bool AConsecutive)
{
    // What CellsCreated does, for cells that hold their style already (its
    // references not taken yet).
    if (ACount <= 0)
        return;
    // All cells of the run share this one handle, so their references are added in a single step:
    // 500 cells add 500. Leaving this out would let the handle's count fall too low when the cells
    // later release it.
    AStyle->AddRefs(ACount);
    CellsCreatedInColumns(ACells, ACount, AConsecutive ? AFirstColumn : -1);
}

void TgmSpreadSheetTableView::CellDestroying(TgmSpreadSheetCell& ACell)
{
    // Comes first, while the cell still knows its row and column, which the formula controller and
    // the column counts both need.
    CellRemoving(&ACell);
    if (FContainers && FContainers->Count() > 0)
        FContainers->BeforeCellRemoved(&ACell);
    if (IgmSpreadSheetCellsHistory* history = RecordingHistory()) {
        // The content is recorded before the deletion. Undone in reverse order, the cell is made
        // again first and then gets its content back. An empty cell has nothing to save and gets
        // the delete command alone.
        if (!ACell.IsEmpty())
            history->AddChangeCellCommand(ACell);
        history->AddDeleteCellCommand(ACell);
    }
}

TgmSpreadSheetCellDisplayValue* TgmSpreadSheetTableView::CellDisplayValue(const TgmSpreadSheetCell* ACell) const
{
    // Only looks: a cell with no display value yet gives null and no entry is made. The map keeps
    // ownership, so the pointer is valid until the value is made anew or dropped.
    const auto found = FCellDisplayValues.find(ACell);
    return found != FCellDisplayValues.end() ? found->second.get() : nullptr;
}

TgmSpreadSheetCellDisplayValue& TgmSpreadSheetTableView::MakeCellDisplayValue(const TgmSpreadSheetCell* ACell)
{
    std::unique_ptr<TgmSpreadSheetCellDisplayValue>& entry = FCellDisplayValues[ACell];
    // Replaces a value already held for this cell, which frees the old one. Pointers obtained
    // earlier from CellDisplayValue for the same cell must not be used after this.
    entry = std::make_unique<TgmSpreadSheetCellDisplayValue>();
    return *entry;
}

void TgmSpreadSheetTableView::DropCellDisplayValue(const TgmSpreadSheetCell* ACell)
{
    // The map is keyed by the cell's address. An entry left behind when its cell is freed could be
    // found by a new cell allocated at the same address, so it has to be dropped in time. Dropping
    // a cell without an entry does nothing.
    FCellDisplayValues.erase(ACell);
}

void TgmSpreadSheetTableView::GetCellValue(int ARow, int AColumn, TuiVariant& AValue,
                                           TgmSpreadSheetFormulaErrorCode& AErrorCode) const
{
    // Both results are reset first, so every early return leaves them defined. A missing cell
    // gives an empty value and ecNone, a place outside the sheet gives ecRefErr, and whenever an
    // error code is set the value stays empty.
    AValue = TuiVariant();
    AErrorCode = ecNone;
    if (ARow < 0 || ARow > gmSpreadSheetMaxRowIndex || AColumn < 0 || AColumn > gmSpreadSheetMaxColumnIndex) {
        AErrorCode = ecRefErr;
        return;
    }
    const TgmSpreadSheetCell* cell = GetCell(ARow, AColumn);
    if (!cell)
        return;
    if (cell->DataType() == cdtError) {
        AErrorCode = cell->GetAsError();
        return;
    }
    if (TgmSpreadSheetFormula* formula = cell->GetAsFormula()) {
        // The error is asked for first, and the value is fetched only when there is none, so a
        // failed formula never hands out a value next to its error.
        AErrorCode = FormulaController()->FormulaErrorCode(formula);
        if (AErrorCode == ecNone)
            AValue = FormulaController()->FormulaValue(formula);
        return;
    }
    AValue = cell->GetAsVariant();
}

void TgmSpreadSheetTableView::ForEachCell(const TgmSpreadSheetTableViewForEachCellProc& AProc)
{
    // Dimensions() may recount the used area first, so the walk covers cells made since the last
    // count.
    ForEachCell(Dimensions(), AProc, true);
}

void TgmSpreadSheetTableView::ForEachCell(const TRect& AArea, const TgmSpreadSheetTableViewForEachCellProc& AProc,
                                          bool AGoForward)
{
    FRows->ForEachCell(gmSpreadSheetValidateArea(AArea), AProc, AGoForward);
}

void TgmSpreadSheetTableView::ForEachCell(const QString& AArea, const TgmSpreadSheetTableViewForEachCellProc& AProc,
                                          bool AGoForward)
{
    ForEachCell(ParseArea(AArea), AProc, AGoForward);
}

// For a cell in a merged area gives the area's top left cell: with rows 1 to 2 and columns 1 to 2
// merged, asking for row 2, column 2 gives the cell at row 1, column 1. The place asked for must
// hold a cell itself, otherwise the result is null without a look at the merged areas. The top
// left cell can be missing too, so callers must test the result.
TgmSpreadSheetCell* TgmSpreadSheetTableView::GetMergedActiveCell(int ARow, int AColumn) const
{
    TgmSpreadSheetCell* cell = GetCell(ARow, AColumn);
    if (!cell)
        return nullptr;
    if (const TgmSpreadSheetMergedCell* merged = FMergedCells->FindCell(ARow, AColumn))
        return GetCell(merged->Area().Top, merged->Area().Left);
    return cell;
}

TgmSpreadSheetCell* TgmSpreadSheetTableView::GetCellAbove(int ARow, int AColumn) const
{
    // Within a merged area "above" means above its top left corner: with rows 4 to 6 and columns 2
    // to 3 merged, row 6, column 3 leads to row 3, column 2. The merged areas are consulted only
    // when the place holds a cell.
    if (GetCell(ARow, AColumn))
        if (const TgmSpreadSheetMergedCell* merged = FMergedCells->FindCell(ARow, AColumn)) {
            ARow = merged->Area().Top;
            AColumn = merged->Area().Left;
        }
    return GetCell(ARow - 1, AColumn);
}

TRect TgmSpreadSheetTableView::GetAreaAtCell(int ARow, int AColumn) const
{
    // Only the last of the selected areas is considered. A cell that lies in an earlier one, or in
    // none, gives an area of that single cell.
    if (FSelection->Count() > 0) {
        const TRect& area = FSelection->Items(FSelection->Count() - 1);
        if (gmSpreadSheetAreaContainsCell(area, ARow, AColumn))
            return area;
    }
    return TRect(AColumn, ARow, AColumn, ARow);
}

TgmSpreadSheetCellStyleHandle* TgmSpreadSheetTableView::GetCellStyleHandle(int ARow, int AColumn,
                                                                          const TgmSpreadSheetCell* ACell) const
{
    // ACell may be null, which means that the place has no cell; the style it would show is then
    // looked up. Row and column items that carry the default style are passed over, so a row item
    // made only for its height does not hide the style of the column.
    if (ACell)
        return ACell->StyleHandle();
    if (TgmSpreadSheetTableRow* row = FRows->GetItem(ARow); row && !row->IsDefaultStyle())
        return row->StyleHandle();
    if (TgmSpreadSheetTableColumn* column = FColumns->GetItem(AColumn); column && !column->IsDefaultStyle())
        return column->StyleHandle();
    return SpreadSheet()->CellStyles()->DefaultStyle();
}

TgmSpreadSheetCellStyle* TgmSpreadSheetTableView::GetFocusedCellStyle() const
{
    if (TgmSpreadSheetCell* cell = FSelection->FocusedCell())
        return cell->Style();
    return SpreadSheet()->DefaultCellStyle();
}

// ---------------------------------------------------------------------------
// Used area

TRect TgmSpreadSheetTableView::Dimensions()
{
    ValidateDimension();
    // A copy is widened, not the field, so FDimensions keeps only what the counts and merged areas
    // gave. With a stored bottom of 0, the last row item at 9 and the last cell in row 7, the
    // result ends at row 9.
    TRect result = FDimensions;
    // The last row item (one made for its size or style alone counts too) is
    // read as it stands: rows go without telling the sheet (undoing the
    // creation of a cell frees the row made for it).
    result.Bottom = std::max({result.Bottom, FRows->LastIndex(), FRows->LastCellRow()});
    return result;
}

void TgmSpreadSheetTableView::ValidateDimension()
{
    // The recount walks all cells, so it runs only when one is due. Without rows the mark stays
    // set, and the count is made once they exist.
    if (!Changes().Contains(sscDimension) || !FRows)
        return;
    // Counted into a local vector that is handed over whole: cells in A1, C1 and C5 give 1 for
    // column 0 and 2 for column 2.
    std::vector<qint32> counts(size_t(gmSpreadSheetMaxColumnIndex) + 1, 0);
    FRows->ForEachRowCells(0, gmSpreadSheetMaxRowIndex, [&counts](TgmSpreadSheetTableRowCells& ACells) {
        for (qint32 i = 0; i < ACells.ItemCount(); ++i)
            ++counts[size_t(ACells.ItemAt(i)->Index())];
    });
    DimensionCounted(std::move(counts));
}

void TgmSpreadSheetTableView::DimensionCounted(std::vector<qint32> AColumnCellCounts)
{
    // The bottom of the rows is left to Dimensions(); only merged areas
    // reach below it here.
    TRect area(0, 0, 0, 0);
    // The vector is taken over as it comes and may be shorter than the sheet is wide; it is filled
    // up with zeros.
    FColumnCellCounts = std::move(AColumnCellCounts);
    // Cells made later count into it by their column.
    FColumnCellCounts.resize(std::max(FColumnCellCounts.size(), size_t(gmSpreadSheetMaxColumnIndex) + 1), 0);
    // Searches from the last column down and stops at the first one in use. The test is made
    // before the decrement, so the unsigned index ends after column 0 and does not wrap into the
    // loop. With no cells the right edge stays at 0.
    for (size_t column = FColumnCellCounts.size(); column-- > 0;)
        if (FColumnCellCounts[column] > 0) {
            area.Right = int(column);
            break;
        }
    // Merged areas count even where they hold no cells: with the last cell in column 3 and an area
    // reaching column 6, the right edge becomes 6.
    if (FMergedCells)
        FMergedCells->EnumCells([&area](TgmSpreadSheetMergedCell* ACell) {
            const TRect& merged = ACell->Area();
            area.Left = std::min(area.Left, merged.Left);
            area.Top = std::min(area.Top, merged.Top);
            area.Right = std::max(area.Right, merged.Right);
            area.Bottom = std::max(area.Bottom, merged.Bottom);
        });
    FDimensions = area;
    // Only now, with counts and area both in place, is the mark cleared. From here on new and
    // removed cells are counted one by one instead of by a recount.
    RemoveChanges({sscDimension});
}

void TgmSpreadSheetTableView::CellCreated(int ARow, int AColumn)
{
    // A new cell can only widen the used area: no recount while the area is
    // valid.
    if (Changes().Contains(sscDimension))
        return;
    Q_UNUSED(ARow); // the row item it lives in counts by itself
    if (FColumnCellCounts.empty())
        FColumnCellCounts.assign(size_t(gmSpreadSheetMaxColumnIndex) + 1, 0);
    // The count is kept along with the edge so that CellRemoving can tell when the last cell of a
    // column goes.
    ++FColumnCellCounts[size_t(AColumn)];
    FDimensions.Right = std::max(FDimensions.Right, AColumn);
}

void TgmSpreadSheetTableView::MergedAreaAdded(const TRect& AArea)
{
    // As the count would take it in, unless a count is due anyway.
    if (!Changes().Contains(sscDimension)) {
        // Every edge can only move outwards here, just as in the count, so no recount is needed
        // for an added area.
        FDimensions.Left = std::min(FDimensions.Left, AArea.Left);
        FDimensions.Top = std::min(FDimensions.Top, AArea.Top);
        FDimensions.Right = std::max(FDimensions.Right, AArea.Right);
        FDimensions.Bottom = std::max(FDimensions.Bottom, AArea.Bottom);
    }
    AddChanges({sscLayout});
}

int TgmSpreadSheetTableView::ColumnCellCount(int AColumn)
{
    // Counts are not maintained while a recount is due, so it has to be made before they are read.
    // Columns outside the sheet give 0, and the result is never negative.
    ValidateDimension();
    if (AColumn < 0 || size_t(AColumn) >= FColumnCellCounts.size())
        return 0;
    return std::max(FColumnCellCounts[size_t(AColumn)], 0);
}

void TgmSpreadSheetTableView::CellRemoving(TgmSpreadSheetCell* ACell)
{
    FormulaController()->CellValueChanged(this, ACell->RowIndex(), ACell->ColumnIndex());
    // Only the last cell of the last used column can narrow the area; the
    // bottom follows the row items themselves.
    if (Changes().Contains(sscDimension))
        return;
    const int column = ACell->ColumnIndex();
    // The decrement is part of the test: it takes place only when there are counts, and with none
    // the cell is taken for the last of its column, which at worst costs a recount. With two cells
    // in column 5 as the right edge, removing the first leaves 1 and changes nothing; removing the
    // second leaves 0 and asks for a recount. Emptying column 3 would leave the edge at 5.
    const bool lastOfColumn = FColumnCellCounts.empty() || --FColumnCellCounts[size_t(column)] <= 0;
    if (lastOfColumn && column >= FDimensions.Right)
        DimensionChanged();
}

int TgmSpreadSheetTableView::GetFocusedContainerIndex() const
{
    return FContainers && FContainers->Focused() ? FContainers->IndexOf(FContainers->Focused()) : -1;
}

void TgmSpreadSheetTableView::SetFocusedContainerIndex(int AIndex)
{
    if (!FContainers)
        return;
    // An index outside the list, such as the -1 that GetFocusedContainerIndex gives for no focus,
    // takes the focus away. The value read there can therefore be set back here.
    FContainers->SetFocused(AIndex >= 0 && AIndex < FContainers->Count() ? FContainers->Items(AIndex) : nullptr);
}

int TgmSpreadSheetTableView::GetContainerCount() const
{
    return FContainers ? FContainers->Count() : 0;
}

// Forms a pair with ContainersAfterResize: the first call goes before a change of sizes, the
// second after it. Without containers both do nothing.
void TgmSpreadSheetTableView::ContainersBeforeResize()
{
    if (FContainers)
        FContainers->BeginResize();
}

void TgmSpreadSheetTableView::ContainersAfterResize()
{
    if (FContainers)
        FContainers->EndResize();
}

int TgmSpreadSheetTableView::GetDimensionsBottom() const
{
    // Gives -1 for a sheet without row items and cells, where Dimensions() would give a bottom of
    // 0 and look like one used row. Merged areas alone do not change that.
    if (FRows->IsEmpty() && FRows->CellRowCount() == 0)
        return -1;
    // The const is cast away because Dimensions() may have to bring the stored area and counts up
    // to date.
    return const_cast<TgmSpreadSheetTableView*>(this)->Dimensions().Bottom;
}

// ---------------------------------------------------------------------------
// Frozen panes

void TgmSpreadSheetTableView::SetFrozenColumn(int AValue)
{
    // Values out of range are brought to the nearest end, not refused: -5 is stored as -1.
    SetFrozenIndex(FFrozenColumn, std::clamp(AValue, -1, gmSpreadSheetMaxColumnIndex), false);
}

void TgmSpreadSheetTableView::SetFrozenRow(int AValue)
{
    SetFrozenIndex(FFrozenRow, std::clamp(AValue, -1, gmSpreadSheetMaxRowIndex), true);
}

void TgmSpreadSheetTableView::SetFrozenIndex(int& AField, int AValue, bool AVertical)
{
    // Setting the same value again must neither reset the scroll position nor mark the document as
    // modified.
    if (AValue == AField)
        return;
    AField = AValue;
    // Runs after the field is set, so that the view works with the new pane. AVertical picks the
    // direction, true for rows and false for columns; the scroll position of the other direction
    // is left alone.
    ViewInfo()->ResetFirstScrollable(AVertical);
    ViewInfo()->SetIsDirty(true);
    AddChanges({sscLayout, sscModified});
}

void TgmSpreadSheetTableView::FreezePanes(int ARow, int AColumn)
{
    // The two setters each report a change. Under the lock they count as one update.
    TgmSpreadSheetViewUpdateLock lock(this);
    SetFrozenRow(ARow);
    SetFrozenColumn(AColumn);
}

void TgmSpreadSheetTableView::FreezePanes(const QString& ACellReference)
{
    const QPoint cell = ParseCell(ACellReference);
    // The row and column of the named cell itself are passed on: in A1 notation "C4" gives row 3
    // and column 2, both counted from 0.
    FreezePanes(cell.y(), cell.x());
}

void TgmSpreadSheetTableView::FreezeColumns(const QString& AColumn)
{
    FreezeColumns(ParseColumn(AColumn));
}

// ---------------------------------------------------------------------------
// Options and the sheet base

TRect TgmSpreadSheetTableView::PrintArea() const
{
    const TgmSpreadSheetTableViewOptionsPrintRect& area = FOptionsPrint->Source().Area();
    // Without an assigned area the whole sheet is the print area, not just its used part.
    if (area.Assigned())
        return area.Rect();
    return TRect(0, 0, gmSpreadSheetMaxColumnIndex, gmSpreadSheetMaxRowIndex);
}

void TgmSpreadSheetTableView::ToggleShowFormulas()
{
    // Every state other than bTrue switches the formulas on.
    Options()->SetShowFormulas(Options()->ShowFormulas() == bTrue ? bFalse : bTrue);
}

void TgmSpreadSheetTableView::ProcessChanges()
{
    // This clears the dimension mark, so when that was the only change there is nothing left to
    // process and the method ends below.
    ValidateDimension();
    if (Changes().IsEmpty())
        return;
    // Remembered before the base class processes the changes, because the set may be different
    // afterwards.
    const bool zoomed = Changes().Contains(sscZoom);
    TgmSpreadSheetCustomView::ProcessChanges();
    if (zoomed)
        RemoveChanges({sscZoom});
}

void TgmSpreadSheetTableView::DataChanged()
{
    // The cached results rest on the old data, so they are dropped before the display values are
    // marked for renewal. A display value renewed from the old cache would keep the old look.
    if (FConditionalFormatting)
        FConditionalFormatting->FlushCache();
    SetDisplayValuesToDirty();
}

bool TgmSpreadSheetTableView::IsRightToLeft() const
{
    return Options() && Options()->ActualRightToLeftLayout();
}

void TgmSpreadSheetTableView::RecalculateBestFit()
{
    TgmSpreadSheetViewUpdateLock lock(this);
    // Marking comes before the check, which makes this a full recalculation; CheckBestFit() by
    // itself does no marking.
    FRows->SetBestFitDirty();
    FRows->CheckBestFit();
}

void TgmSpreadSheetTableView::CheckBestFit()
{
    TgmSpreadSheetViewUpdateLock lock(this);
    FRows->CheckBestFit();
}

void TgmSpreadSheetTableView::Pack()
{
    // Asks for a full recount, since packing the whole sheet may free a great deal. PackArea
    // leaves this out and relies on the cells it frees.
    DimensionChanged();
    // What packing frees belongs to the operation that left it unused.
    TgmSpreadSheetHistoryJoinScope join(SpreadSheet()->History());
    TgmSpreadSheetTableViewPackHelper(this).Pack();
}

void TgmSpreadSheetTableView::PackArea(const TRect& AArea)
{
    // Freed cells tell the used area themselves (CellRemoving).
    TgmSpreadSheetHistoryJoinScope join(SpreadSheet()->History());
    TgmSpreadSheetTableViewPackHelper(this).Pack(gmSpreadSheetValidateArea(AArea));
}

int TgmSpreadSheetTableView::GetZoomFactor() const
{
    const int zoom = Options() ? Options()->ZoomFactor() : 100;
    const TuiScaleFactor* scale = ScaleFactor();
    if (!scale || scale->Numerator() == scale->Denominator())
        return zoom;
    // Scales the sheet's own zoom by the control's factor: a zoom of 80 at a scale of 3 to 2 gives
    // 120. Without a factor, or with equal parts, the zoom is returned as it is.
    return MulDiv(zoom, scale->Numerator(), scale->Denominator());
}

TgmSpreadSheetCustomView* TgmSpreadSheetTableView::GetNextVisibleSheet(bool AWrap) const
{
    const TgmCustomSpreadSheet* workbook = SpreadSheet();
    const int count = workbook->SheetCount();
    const int start = Index();
    // Starts at 1 and ends before count, so each other sheet is tried at most once and this one
    // never. With four sheets and this one at index 2, wrapping tries 3, 0 and 1; without wrapping
    // the search ends after 3. When no visible sheet is found the result is this sheet, not null.
    for (int step = 1; step < count; ++step) {
        int index = start + step;
        if (index >= count) {
            if (!AWrap)
                break;
            index -= count;
        }
        TgmSpreadSheetCustomView* sheet = workbook->Sheets(index);
        if (sheet->Visible())
            return sheet;
    }
    return const_cast<TgmSpreadSheetTableView*>(this);
}

TRect TgmSpreadSheetTableView::GetContentBounds()
{
    const QPoint origin = GetContentOrigin();
    const TRect sheet = GetAreaAbsoluteBounds(TRect(0, 0, gmSpreadSheetMaxColumnIndex, gmSpreadSheetMaxRowIndex));
    return TRect(origin.x(), origin.y(), origin.x() + sheet.Right, origin.y() + sheet.Bottom);
}

TRect TgmSpreadSheetTableView::GetAreaAbsoluteBounds(const TRect& AArea)
{
    const TRect area = gmSpreadSheetValidateArea(AArea);
    // Right and bottom are the far edges of the last column and row, their position plus their
    // size: a last column at 200 with a width of 80 gives a right edge of 280.
    return TRect(FColumns->GetPosition(area.Left), FRows->GetPosition(area.Top),
                 FColumns->GetPosition(area.Right) + FColumns->GetItemSize(area.Right),
                 FRows->GetPosition(area.Bottom) + FRows->GetItemSize(area.Bottom));
}

TRect TgmSpreadSheetTableView::GetCellAbsoluteBounds(int ARow, int AColumn, bool AExpandMerged)
{
    return GetAreaAbsoluteBounds(AExpandMerged ? GetMergedArea(ARow, AColumn) : TRect(AColumn, ARow, AColumn, ARow));
}

namespace {

// The last index of 0..AMax whose position is at or before ACoordinate; -1
// when the coordinate lies before the first.
int IndexAtPosition(TgmSpreadSheetTableItems& AItems, int AMax, int ACoordinate)
{
    if (ACoordinate < AItems.GetPosition(0))
        return -1;
    int low = 0;
    int high = AMax;
    // Relies on positions that never decrease. The middle is rounded up so that low = middle
    // always moves on; with low 4 and high 5, rounding down would give 4 for ever. For positions
    // 0, 50, 50, 120 and coordinate 60 it tries 2, then 3, and returns 2. Items of no size share a
    // position with the next one, and the last of them is found. A coordinate past the end gives
    // AMax.
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (AItems.GetPosition(middle) <= ACoordinate)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

} // namespace

bool TgmSpreadSheetTableView::GetCellAtAbsolutePoint(const QPoint& APoint, int& ARow, int& AColumn)
{
    // Both results are set even when the method returns false, and the one that lies before the
    // sheet is then -1. A point past the last column or row still counts as a hit on that last
    // one.
    AColumn = IndexAtPosition(*FColumns, gmSpreadSheetMaxColumnIndex, APoint.x());
    ARow = IndexAtPosition(*FRows, gmSpreadSheetMaxRowIndex, APoint.y());
    return AColumn >= 0 && ARow >= 0;
}

// ---------------------------------------------------------------------------
// IgmSpreadSheetViewData

void TgmSpreadSheetTableView::ForEachCell(const TRect& AArea, const TgmSpreadSheetViewForEachCellProc& AProc,
                                          bool AGoForward)
{
    FRows->ForEachCell(
        gmSpreadSheetValidateArea(AArea), [&AProc](TgmSpreadSheetCell* ACell) { AProc(ACell); }, AGoForward);
}

IgmSpreadSheetCellData* TgmSpreadSheetTableView::GetCellData(int ARow, int AColumn)
{
    // Null where there is no cell; unlike SetCellValue, reading does not create one.
    return GetCell(ARow, AColumn);
}

int TgmSpreadSheetTableView::GetMaxColumnIndex() const
{
    return FColumns->GetMaxItemIndex();
}

int TgmSpreadSheetTableView::GetMaxRowIndex() const
{
    return FRows->GetMaxItemIndex();
}

namespace {

// The index of the next (previous) item of AList after (before) AIndex, or
// ALimit when there is none.
template <typename TList>
int NextItemIndex(TList* AList, int AIndex, bool AGoForward, int ALimit)
{
    if (!AList || AList->IsEmpty())
        return ALimit;
    if (AGoForward) {
        if (AIndex >= AList->LastIndex())
            return ALimit;
        // With items 2, 5 and 9 and index 5, the search asks for 6 and gives 9. An index before
        // the first item is raised to the first one.
        const int from = std::max(AIndex + 1, AList->FirstIndex());
        auto* item = AList->FindItem(from);
        return item ? item->Index() : ALimit;
    }
    if (AIndex <= AList->FirstIndex())
        return ALimit;
    if (AIndex - 1 >= AList->LastIndex())
        return AList->LastIndex();
    auto* item = AList->FindItem(AIndex - 1);
    // FindItem may give an item past the index asked for, and going back that one must not be
    // taken. With items 2, 5 and 9 and index 9, asking for 8 can give 9, and the step to Prev()
    // gives 5.
    if (item && item->Index() > AIndex - 1)
        item = item->Prev();
    return item ? item->Index() : ALimit;
}

} // namespace

int TgmSpreadSheetTableView::GetNextColumnWithNonEmptyCell(int ARow, int AColumn, bool AGoForward)
{
    const int limit = AGoForward ? gmSpreadSheetMaxColumnIndex : 0;
    // When the column has an item of its own, the step goes to the next column item and ARow plays
    // no part. Otherwise it goes along the cells of the row; a row without cells gives the limit,
    // which is the last column going forward and 0 going back.
    if (FColumns->GetItem(AColumn))
        return NextItemIndex(FColumns.get(), AColumn, AGoForward, limit);
    return NextItemIndex(FRows->FindRowCells(ARow), AColumn, AGoForward, limit);
}

int TgmSpreadSheetTableView::GetNextRowWithNonEmptyCell(int ARow, int AColumn, bool AGoForward)
{
    const int limit = AGoForward ? gmSpreadSheetMaxRowIndex : 0;
    // A row that holds something (cells, or an item of its own) steps to the
    // next such row.
    const TgmSpreadSheetTableRowCells* cells = FRows->FindRowCells(ARow);
    if (FRows->GetItem(ARow) || (cells && !cells->IsEmpty())) {
        // Row items and rows with cells are kept apart, so both are searched, with -1 for nothing
        // found in either. The limit cannot serve as that mark here, since it is also a valid row.
        const int item = NextItemIndex(FRows.get(), ARow, AGoForward, -1);
        const int cellRow = AGoForward ? (ARow < gmSpreadSheetMaxRowIndex ? FRows->NextCellRow(ARow + 1) : -1)
                                       : FRows->PrevCellRow(ARow - 1);
        if (item < 0 && cellRow < 0)
            return limit;
        // One of the two is -1 and the other is a row, so the greater one is the row found.
        if (item < 0 || cellRow < 0)
            return std::max(item, cellRow);
        // The nearer one wins: going forward from row 10 with an item at 15 and cells in row 12
        // gives 12, and going back with an item at 3 and cells in row 7 gives 7.
        return AGoForward ? std::min(item, cellRow) : std::max(item, cellRow);
    }
    // The column's cells, found through the rows that hold cells.
    if (AGoForward) {
        const int next = ARow < gmSpreadSheetMaxRowIndex ? FRows->NextRowWithCell(ARow + 1, AColumn) : -1;
        return next < 0 ? limit : next;
    }
    // Going back, each row that holds cells is tested for one in this column. The search ends
    // after row 0 without asking for a row before it.
    for (qint32 row = FRows->PrevCellRow(ARow - 1); row >= 0; row = row > 0 ? FRows->PrevCellRow(row - 1) : -1)
        if (FRows->GetCell(row, AColumn))
            return row;
    return limit;
}

int TgmSpreadSheetTableView::GetNextRowWithCell(int ARow, int AColumn, int ALastRow)
{
    // The answer is passed on as it comes: ARow itself is included in the search, and "none" is
    // not replaced by a limit as in GetNextRowWithNonEmptyCell.
    return FRows->NextRowWithCell(ARow, AColumn, ALastRow);
}

bool TgmSpreadSheetTableView::IsRowVisible(int ARow)
{
    TgmSpreadSheetTableRow* row = FRows->GetItem(ARow);
    // A row without an item has nothing that could hide it, so it counts as visible.
    return !row || row->Visible();
}

void TgmSpreadSheetTableView::SetCellValue(int ARow, int AColumn, TgmSpreadSheetFormulaErrorCode AErrorCode,
                                           const TuiVariant& AValue)
{
    // The cell is made even when the value is empty. An error code takes precedence, and AValue is
    // then ignored.
    TgmSpreadSheetCell* cell = CreateCell(ARow, AColumn);
    if (AErrorCode != ecNone)
        cell->SetAsError(AErrorCode);
    else
        cell->SetAsVariant(AValue);
}

// ---------------------------------------------------------------------------
// IgmSpreadSheetTableItemsOwner and IgmSpreadSheetTableViewOptionsOwner

int TgmSpreadSheetTableView::GetOptionsDefaultRowHeight() const
{
    return Options()->DefaultRowHeight();
}

void TgmSpreadSheetTableView::SetOptionsDefaultRowHeight(int AValue)
{
    Options()->SetDefaultRowHeight(AValue);
}

int TgmSpreadSheetTableView::GetOptionsDefaultColumnWidth() const
{
    return Options()->DefaultColumnWidth();
}

void TgmSpreadSheetTableView::SetOptionsDefaultColumnWidth(int AValue)
{
    Options()->SetDefaultColumnWidth(AValue);
}

int TgmSpreadSheetTableView::GetFrozenPaneSeparatorWidth() const
{
    return SpreadSheet()->OptionsView()->FrozenPaneSeparatorWidth();
}

bool TgmSpreadSheetTableView::GetR1C1Reference() const
{
    return SpreadSheet()->GetR1C1Reference();
}

bool TgmSpreadSheetTableView::GetCellAutoHeight() const
{
    return SpreadSheet()->OptionsView()->CellAutoHeight();
}

bool TgmSpreadSheetTableView::IsReadingDocument() const
{
    return SpreadSheet()->State().Contains(sssReading);
}

bool TgmSpreadSheetTableView::IsReadingCells() const
{
    return SpreadSheet()->State().Contains(sssReadingCells);
}

IgmSpreadSheetTableItemsHistory* TgmSpreadSheetTableView::GetHistory() const
{
    return FItemsHistory;
}

IgmSpreadSheetTableItemGroupsHistory* TgmSpreadSheetTableView::GetGroupsHistory() const
{
    // Asked for at each call, unlike the cell and item histories that CreateSubClasses keeps. Null
    // means that the history does not take group commands.
    return dynamic_cast<IgmSpreadSheetTableItemGroupsHistory*>(SpreadSheet()->History());
}

// ---------------------------------------------------------------------------
// The other owner interfaces

TgmSpreadSheetCellStyles* TgmSpreadSheetTableView::GetCellStyles() const
{
    return SpreadSheet()->CellStyles();
}

void TgmSpreadSheetTableView::EditCellStyle(TgmSpreadSheetCell& ACell,
                                            const std::function<void(TgmSpreadSheetCellStyle&)>& AProc)
{
    TgmSpreadSheetCell& cell = ACell;
    // Most cells keep a bare handle; the facade made for the edit goes again.
    const bool hadFacade = cell.HasStyleObject();
    // Released on leaving the scope, so also when AProc throws. AProc must not keep the reference
    // to the style beyond its own run.
    TuiScopeExit release([&cell, hadFacade] {
        if (!hadFacade)
            cell.ReleaseStyleObject();
    });
    AProc(*cell.Style());
}

IgmSpreadSheetConditionalFormattingFormulaEngine* TgmSpreadSheetTableView::GetFormulaEngine() const
{
    return SpreadSheet()->Services().ConditionalFormattingFormulaEngine();
}

TRect TgmSpreadSheetTableView::GetSelectionArea() const
{
    // With several areas selected the first one is given, while GetAreaAtCell looks at the last.
    return FSelection->Count() < 2 ? FSelection->Area() : FSelection->Items(0);
}

bool TgmSpreadSheetTableView::IsReadingFromClipboard() const
{
    return SpreadSheet()->State().Contains(sssReadingFromClipboard);
}

IgmSpreadSheetMergedCellsHistory* TgmSpreadSheetTableView::GetMergedCellsHistory() const
{
    return dynamic_cast<IgmSpreadSheetMergedCellsHistory*>(SpreadSheet()->History());
}

bool TgmSpreadSheetTableView::ActualAllowSelectLockedCells() const
{
    return FOptionsProtection->ActualAllowSelectLockedCells();
}

bool TgmSpreadSheetTableView::ActualAllowSelectUnlockedCells() const
{
    return FOptionsProtection->ActualAllowSelectUnlockedCells();
}

bool TgmSpreadSheetTableView::ActualAllowEditContainers() const
{
    return FOptionsProtection->ActualAllowEditContainers();
}

// Until the sheet is laid out, the visible part starts at A1 and is as large
// as the control's client area holds.
int TgmSpreadSheetTableView::TopRow() const
{
    TRect area;
    // The area is read only when GetVisibleArea returns true; otherwise the fixed start of the
    // sheet is used.
    return ViewInfo() && ViewInfo()->GetVisibleArea(area) ? area.Top : 0;
}

int TgmSpreadSheetTableView::LeftColumn() const
{
    TRect area;
    return ViewInfo() && ViewInfo()->GetVisibleArea(area) ? area.Left : 0;
}

int TgmSpreadSheetTableView::BottomRow() const
{
    TRect area;
    if (ViewInfo() && ViewInfo()->GetVisibleArea(area))
        return area.Bottom;
    // Reached only without a visible area, where TopRow() is 0, so the distance is measured from
    // index -1, just before the first row. The maximum keeps the bottom from lying above the top
    // when the control has no height yet.
    return std::max(TopRow(), FRows->GetItemIndexFromDistance(TopRow() - 1, Bounds().height()));
}

int TgmSpreadSheetTableView::RightColumn() const
{
    TRect area;
    if (ViewInfo() && ViewInfo()->GetVisibleArea(area))
        return area.Right;
    return std::max(LeftColumn(), FColumns->GetItemIndexFromDistance(LeftColumn() - 1, Bounds().width()));
}

// ---------------------------------------------------------------------------
// Text arguments

TRect TgmSpreadSheetTableView::ParseArea(const QString& AText) const
{
    TRect area;
    // A reversed area and one that starts outside the sheet are refused. An end past the last row
    // or column is not an error here; such an area goes on to gmSpreadSheetValidateArea.
    if (!gmSpreadSheetTryParseAreaReference(AText, GetR1C1Reference(), area) || area.Left < 0 || area.Top < 0 ||
        area.Right < area.Left || area.Bottom < area.Top || area.Left > gmSpreadSheetMaxColumnIndex ||
        area.Top > gmSpreadSheetMaxRowIndex)
        throw EgmSpreadSheetError(uiFormat(sgmErrorInvalidCellsReference, {AText}));
    return gmSpreadSheetValidateArea(area);
}

QPoint TgmSpreadSheetTableView::ParseCell(const QString& AText) const
{
    int row = -1;
    int column = -1;
    // The text is read in the notation the workbook is set to, R1C1 or A1, so the same text can be
    // valid in one and refused in the other. In A1 notation "C4" gives QPoint(2, 3), with the
    // column as x and the row as y.
    if (!gmSpreadSheetTryParseCellReference(AText, GetR1C1Reference(), row, column) || row < 0 ||
        row > gmSpreadSheetMaxRowIndex || column < 0 || column > gmSpreadSheetMaxColumnIndex)
        throw EgmSpreadSheetError(uiFormat(sgmErrorInvalidCellReference, {AText}));
    return QPoint(column, row);
}

int TgmSpreadSheetTableView::ParseColumn(const QString& AText) const
{
    int row = -1;
    int column = -1;
    // The row must come back as gmSpreadSheetAllItemsIndex, the mark for a reference to a whole
    // column. Text that names a single cell, such as "C4", is therefore refused.
    if (!gmSpreadSheetTryParseCellReference(AText, GetR1C1Reference(), row, column) ||
        row != gmSpreadSheetAllItemsIndex || column < 0 || column > gmSpreadSheetMaxColumnIndex)
        throw EgmSpreadSheetError(uiFormat(sgmErrorInvalidColumnIndex, {AText}));
    return column;
}
