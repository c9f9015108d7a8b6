#pragma once
// The worksheet: 1,048,576 rows by 16,384 columns, all indexes 0-based. It
// owns its rows and columns (and through the rows its cells, on sparse lists:
// an empty position costs nothing), its options, print and protection
// options and its conditional formatting, and it is the entry point of the
// operations on its content. Operations check permissions here (editing
// allowed, sheet protection, array formulas); "Can..." answers False where
// the operation would do nothing, "Check..." raises instead.
//
// The used area (Dimensions) is kept lazily: creating a cell widens it at
// once, anything that may shrink it marks it for a full recount
// (sscDimension), which runs when it is read or when changes are processed.
//
// Left out here, joined by the parts they stand on: comments and
// other floating objects, the layout (scroll position, visible cells; until
// it exists the sheet shows from A1), inserting, deleting, filling, sorting
// and the clipboard.

#include "spreadsheet/model/CellTextService.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/CustomView.h"
#include "spreadsheet/model/base/DialogServices.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/SheetConditionalFormatting.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/model/ViewData.h"
#include "spreadsheet/model/Selection.h"

#include <QString>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class IgmSpreadSheetCellsHistory;
class TgmSpreadSheetContainer;
class TgmSpreadSheetContainers;
class TgmSpreadSheetFormatSettings;
enum TgmSpreadSheetFormulaErrorCode : quint8;
class TgmSpreadSheetHyperlinks;
class TgmSpreadSheetSheetProtectionOptions;
class TuiReader;
class TuiWriter;

// What a change of cells may meet inside an array formula: clearing and
// cutting, deleting, or pasting and entering array formulas.
enum TgmSpreadSheetCellsModificationMode : quint8 { cmmClear, cmmDelete, cmmReplace };

enum TgmSpreadSheetTableViewClearCellsOption : quint8 {
    ccoValues,
    ccoHyperlinks,
    ccoComments,
    ccoStyles,
    ccoFreeCellInstances
};
using TgmSpreadSheetTableViewClearCellsOptions = TuiSet<TgmSpreadSheetTableViewClearCellsOption, 8>;

// The answers of GetLockedStateOfCellsInArea.
constexpr int gmSpreadSheetUnlocked = 0;
constexpr int gmSpreadSheetLocked = 1;
constexpr int gmSpreadSheetLockedMixed = 2;

// The direction of an auto-fill (left and up visit the source backwards).
enum TgmSpreadSheetFillDirection : quint8 { fdNone, fdLeft, fdRight, fdUp, fdDown };

// The direction of one sort key.
enum TgmSortOrder : quint8 { soNone, soAscending, soDescending };

enum TgmSpreadSheetClipboardCopyMode : quint8 { ccmNone, ccmCopy, ccmCut };

using TgmSpreadSheetTableViewForEachCellProc = std::function<void(TgmSpreadSheetCell*)>;

// The signature of the worksheet's cell-data stream ("FCSS").
constexpr quint32 gmSpreadSheetCellDataStreamSignature = 0x53534346;
// The signature of the older cell-data layout.
constexpr quint32 gmSpreadSheetCellDataStreamSignatureV1 = 0x53500001;

// What a sheet shows of its selection: the areas, the focused cell and the
// scroll position, kept around an operation that must select other cells
// for a while (pasting a cell-data stream) and put back after it.
struct TgmSpreadSheetSelectionState
{
    std::vector<TRect> Areas;
    int FocusedRow = -1;
    int FocusedColumn = -1;
    int FirstScrollableColumn = 0;
    int FirstScrollableRow = 0;
};

TgmSpreadSheetSelectionState gmSpreadSheetStoreSelectionState(const TgmSpreadSheetTableView& AView);
// Every area is added back (the focus kept within them), the focused cell
// and the scroll position come back.
void gmSpreadSheetRestoreSelectionState(TgmSpreadSheetTableView& AView, const TgmSpreadSheetSelectionState& AState);

// The payload of a cell-data stream: the binary clipboard format writes and
// reads it (one per workbook, in its services; the sheet view sets it).
class IgmSpreadSheetCellDataStreamFormat
{
public:
    virtual ~IgmSpreadSheetCellDataStreamFormat() = default;
    // Writes the cells of AArea (a copy, not a cut) after the signature.
    virtual void SaveCellData(TgmSpreadSheetTableView& AView, const TRect& AArea, QIODevice& AStream) = 0;
    // Reads what follows ASignature and pastes it with its top-left cell at
    // ADestination (values, formulas, comments, number formats, styles).
    virtual void PasteCellData(TgmSpreadSheetTableView& AView, const QPoint& ADestination, quint32 ASignature,
                               QIODevice& AStream) = 0;
};

// How a shift that would cut merged areas is resolved: ask, unmerge them,
// or refuse.
enum TgmSpreadSheetTableViewMergedCellsConflictResolution : quint8 {
    mccrShowConfirmation,
    mccrUnmergeAllAffectedCells,
    mccrRaiseException
};

// Cells by pixels, for drag-and-drop and the cell helpers: coordinates are
// unscrolled content pixels at 100 %.
class IgmSpreadSheetTableView : public virtual IuiInterface
{
public:
    // The cell's rectangle (right and bottom exclusive), widened to its
    // merged area when asked.
    virtual TRect GetCellAbsoluteBounds(int ARow, int AColumn, bool AExpandMerged) = 0;
    // From the content origin to the far corner of the last cell.
    virtual TRect GetContentBounds() = 0;
    // The cell at a position, created when absent.
    virtual TgmSpreadSheetCell* CreateCell(int ARow, int AColumn) = 0;
    // The merged area holding the cell, or the cell's own area.
    virtual TRect GetMergedArea(int ARow, int AColumn) const = 0;
    // The row and column under a point; false when the point lies before
    // the first row or column.
    virtual bool GetCellAtAbsolutePoint(const QPoint& APoint, int& ARow, int& AColumn) = 0;
};

class TgmSpreadSheetTableView : public TgmSpreadSheetCustomView,
                                public IgmSpreadSheetTableItemsOwner,
                                public IgmSpreadSheetTableViewOptionsOwner,
                                public IgmSpreadSheetConditionalFormattingOwner,
                                public IgmSpreadSheetViewData,
                                public IgmSpreadSheetMergedCellsOwner,
                                public IgmSpreadSheetTableViewSelectionOwner,
                                public IgmSpreadSheetSelectionProvider,
                                public IgmSpreadSheetTableView
{
public:
    explicit TgmSpreadSheetTableView(TgmCustomSpreadSheet* owner);
    // Frees the content with the undo history locked.
    ~TgmSpreadSheetTableView() override;

    // The view class of worksheets, for AddSheet and InsertSheet.
    static std::unique_ptr<TgmSpreadSheetCustomView> Create(TgmCustomSpreadSheet* owner)
    {
        return std::make_unique<TgmSpreadSheetTableView>(owner);
    }

    void CreateSubClasses() override;
    // Frozen panes, options and print options of another worksheet.
    void Assign(const TgmSpreadSheetCustomView& ASource);

    // Owned parts
    TgmSpreadSheetTableRows* Rows() const { return FRows.get(); }
    TgmSpreadSheetTableColumns* Columns() const { return FColumns.get(); }
    TgmSpreadSheetTableViewOptions* Options() const;
    TgmSpreadSheetTableViewOptionsPrint* OptionsPrint() const { return FOptionsPrint.get(); }
    TgmSpreadSheetSheetProtectionOptions* OptionsProtection() const { return FOptionsProtection.get(); }
    TgmSpreadSheetConditionalFormatting* ConditionalFormatting() const { return FConditionalFormatting.get(); }
    TgmSpreadSheetMergedCellList* MergedCells() const { return FMergedCells.get(); }
    TgmSpreadSheetTableViewSelection* Selection() const { return FSelection.get(); }
    TgmSpreadSheetHyperlinks* Hyperlinks() const { return FHyperlinks.get(); }
    // The floating objects (pictures, shapes, text boxes, comments).
    TgmSpreadSheetContainers* Containers() const { return FContainers.get(); }
    // True while the in-place editor is open.
    bool IsEditing() const { return Controller() && Controller()->IsEditing(); }
    // Identifies the sheet in clipboard data.
    const QString& GUID() const { return FGUID; }
    // The workbook's undo recording of cells; nullptr when there is none.
    IgmSpreadSheetCellsHistory* CellsHistory() const { return FCellsHistory; }
    // Replaces the recording found on the workbook's history.
    void SetCellsHistory(IgmSpreadSheetCellsHistory* AHistory) { FCellsHistory = AHistory; }
    // The history when it accepts a command now, else nullptr.
    IgmSpreadSheetCellsHistory* RecordingHistory() const;

    // Cells
    // The existing cell, or nullptr; creates nothing.
    TgmSpreadSheetCell* GetCell(int ARow, int AColumn) const override;
    TgmSpreadSheetCell* Cells(int ARow, int AColumn) const { return GetCell(ARow, AColumn); }
    // The cell, created when absent (recorded for undo). The position must
    // lie in the sheet.
    TgmSpreadSheetCell* CreateCell(int ARow, int AColumn) override;
    // The same for a cell reference in the workbook's reference style; an
    // invalid text raises EgmSpreadSheetError.
    TgmSpreadSheetCell* CreateCell(const QString& ACellReference);
    // The value and error code of a position: ecRefErr outside the sheet.
    void GetCellValue(int ARow, int AColumn, TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode) const;
    // Every existing cell of the used area, forward.
    void ForEachCell(const TgmSpreadSheetTableViewForEachCellProc& AProc);
    // Every existing cell of AArea (clamped to the sheet), row by row.
    void ForEachCell(const TRect& AArea, const TgmSpreadSheetTableViewForEachCellProc& AProc, bool AGoForward = true);
    void ForEachCell(const QString& AArea, const TgmSpreadSheetTableViewForEachCellProc& AProc,
                     bool AGoForward = true);
    // Swaps the content of two cells: values follow the cells, styles follow
    // the values except the borders, which stay in place.
    void ExchangeCells(TgmSpreadSheetCell* ACell1, TgmSpreadSheetCell* ACell2);
    void ExchangeCellsAt(int ARow1, int AColumn1, int ARow2, int AColumn2);
    // The existing cell at the position; for a cell in a merged area the
    // area's top-left cell. nullptr when no cell exists at the position.
    TgmSpreadSheetCell* GetMergedActiveCell(int ARow, int AColumn) const;
    // The existing cell one row above the position (above the merged area's
    // top-left cell for a cell in a merged area), or nullptr.
    TgmSpreadSheetCell* GetCellAbove(int ARow, int AColumn) const;
    // The last selected area when it holds the position, else the position.
    TRect GetAreaAtCell(int ARow, int AColumn) const;
    // The style shown at a position: the cell's, else the row's unless it is
    // the default, else the column's, else the workbook's default.
    TgmSpreadSheetCellStyleHandle* GetCellStyleHandle(int ARow, int AColumn, const TgmSpreadSheetCell* ACell) const;
    // The editable style of the focused cell; the workbook's default style
    // when no cell is there.
    TgmSpreadSheetCellStyle* GetFocusedCellStyle() const;
    // Sets every cell's formatted text dirty.
    void SetDisplayValuesToDirty() { ++FDisplayGeneration; }
    quint32 DisplayGeneration() const { return FDisplayGeneration; }

    // The used area: (0, 0, last column with a cell, last row item), widened
    // by the merged areas.
    TRect Dimensions();
    void DimensionChanged() { MarkChanges({sscDimension}); }
    // The used area from the cells of every row counted by column (by a
    // walk over the whole sheet that has them at hand, the pack's), in
    // place of a count of its own.
    void DimensionCounted(std::vector<qint32> AColumnCellCounts);
    // A cell was created (the used area grows) or is going away.
    void CellCreated(int ARow, int AColumn);
    void CellRemoving(TgmSpreadSheetCell* ACell);
    // The display caches of the cells shown so far: a side table, as most
    // cells are never formatted for display. The cell keeps a flag saying
    // whether it has an entry.
    TgmSpreadSheetCellDisplayValue* CellDisplayValue(const TgmSpreadSheetCell* ACell) const;
    TgmSpreadSheetCellDisplayValue& MakeCellDisplayValue(const TgmSpreadSheetCell* ACell);
    void DropCellDisplayValue(const TgmSpreadSheetCell* ACell);

    // Frozen panes: the last frozen row and column, -1 for none.
    int FrozenColumn() const { return FFrozenColumn; }
    int FrozenRow() const { return FFrozenRow; }
    void SetFrozenColumn(int AValue);
    void SetFrozenRow(int AValue);
    void FreezeColumns(int AColumn) { FreezePanes(-1, AColumn); }
    void FreezeColumns(const QString& AColumn);
    void FreezeRows(int ARow) { FreezePanes(ARow, -1); }
    void FreezePanes(int ARow, int AColumn);
    void FreezePanes(const QString& ACellReference);
    void UnfreezePanes() { FreezePanes(-1, -1); }

    // The print area, the whole sheet when none is set.
    TRect PrintArea() const;
    void ToggleShowFormulas();

    // Permissions
    bool CanClearCells();
    bool CanClearCells(const TRect& AArea);
    bool CanClearCells(const QString& AArea);
    // For the selection: without the permission to delete columns only whole
    // rows may go, without the one for rows only whole columns.
    bool CanDelete() const;
    bool CanDelete(TgmSpreadSheetCellsModification AModification) const;
    bool CanDeleteRowsOrColumns() const;
    bool CanInsert() const;
    bool CanInsert(TgmSpreadSheetCellsModification AModification) const;
    bool CanInsertRowsOrColumns() const;
    bool CanFillData() const;
    // Copying needs the in-place editor closed; cutting also a selection of
    // one area that may be cleared.
    bool CanCopyToClipboard() const { return !IsEditing(); }
    bool CanCutToClipboard();
    bool CanMergeSelected() const;
    bool CanSplitSelected() const;
    bool CanSort() const;
    bool CanEditContainers() const override;
    // False when the area cuts through an array formula.
    bool CanModifyDataInArrayFormulaArea(const TRect& AArea, TgmSpreadSheetCellsModificationMode AMode) const;
    bool CanModifyDataInArea(const TRect& AArea, TgmSpreadSheetCellsModificationMode AMode);
    bool CanModifyDataInArea(const QString& AArea, TgmSpreadSheetCellsModificationMode AMode);
    // True unless an array formula stops a shift of AArea.
    bool CanInsertCells(const TRect& AArea, TgmSpreadSheetCellsModification AModification) const;
    // Raises EgmSpreadSheetProtectionError when editing is not allowed or
    // the sheet is protected and the area holds a locked cell, then
    // EgmSpreadSheetCannotChangePartOfArrayError when the area cuts through
    // an array formula.
    void CheckCanModifyArea(TgmSpreadSheetCellsModificationMode AMode, const TRect& AArea);
    // CheckCanModifyArea for every selected area.
    void CheckCanModifySelection(TgmSpreadSheetCellsModificationMode AMode);
    // Raises EgmSpreadSheetError unless exactly one area is selected.
    void CheckSingleSelection();
    // The checks of a paste target for a copied area of that size: the
    // selection, protection and array formulas, and the size.
    void CheckPasteArea(const TRect& ACopiedArea, TgmSpreadSheetClipboardCopyMode ACopyMode);
    // 0 when every cell of the area is unlocked, 1 when every one is locked,
    // 2 when mixed; absent cells have the workbook's default style.
    int GetLockedStateOfCellsInArea(const TRect& AArea) const override;
    // The same for the selection's bounding area. The answer for a large
    // area is kept until the workbook changes: the ribbon asks it for every
    // command at every idle moment, and on a large sheet wholly selected a
    // walk of its cells each time would make the window lag.
    int GetLockedStateOfSelection() const;
    // Editing allowed by the workbook's behaviour options.
    bool IsEditingAllowed() const;
    bool IsProtected() const;

    // Inserting, deleting and moving cells
    // For the selection (one area): whole rows or columns shift as such;
    // other areas ask how to shift (the cells-modification dialog).
    void InsertCells();
    void DeleteCells();
    // AArea shifts as AModification says; nothing happens unless CanInsert
    // (CanDelete) allows it. Raises EgmSpreadSheetError when shifting would
    // push data off the sheet or (with mccrRaiseException) cut merged areas.
    void InsertCells(const TRect& AArea, TgmSpreadSheetCellsModification AModification,
                     TgmSpreadSheetTableViewMergedCellsConflictResolution AResolution = mccrShowConfirmation);
    void DeleteCells(const TRect& AArea, TgmSpreadSheetCellsModification AModification,
                     TgmSpreadSheetTableViewMergedCellsConflictResolution AResolution = mccrShowConfirmation);
    // Moves the cells of AArea so that its top-left lands on ATargetPoint
    // (X column, Y row).
    void MoveCells(const TRect& AArea, const QPoint& ATargetPoint);

    // Clearing
    // Nothing happens unless CanClearCells and AOptions is not empty; a
    // protected sheet keeps its locked cells.
    void ClearCells(const TRect& AArea, TgmSpreadSheetTableViewClearCellsOptions AOptions);
    void ClearCells(const TRect& AArea, bool AClearValues = true, bool AClearFormats = true);
    void ClearCells(const QString& AArea, bool AClearValues = true, bool AClearFormats = true);
    void ClearCells(const QString& AArea, TgmSpreadSheetTableViewClearCellsOptions AOptions);
    // Clears the part of AArea outside AKeepArea.
    void ClearCellsOutsideArea(const TRect& AArea, const TRect& AKeepArea,
                               TgmSpreadSheetTableViewClearCellsOptions AOptions);
    // Clears the values of every selected area, as one undo step.
    void ClearCellValues();
    // Empties every row (row items stay), the merged areas, the conditional
    // formatting and the outline groups.
    void DeleteAllCells();

    // Hyperlinks
    // The hyperlink of the focused cell; nullptr for none.
    TgmSpreadSheetHyperlink* FocusedHyperlink() const;
    // Hyperlinks may be edited, and a focused hyperlink exists.
    bool CanDeleteHyperlink() const;
    // Hyperlinks may be edited: not with a floating object focused that may
    // not be edited, and on a protected sheet only in an existing unlocked
    // focused cell.
    bool CanEditHyperlinks() const;
    // Removes the focused hyperlink, as one undo step.
    void DeleteHyperlink();
    // Opens the hyperlink dialog on the focused hyperlink, or for a new one.
    void EditHyperlink();

    // Comments
    // A comment is focused, or the focused cell is a cell.
    bool CanEditComment() const;
    // A comment is focused, or some comment belongs to a cell of the
    // selection's area (of AArea).
    bool CanDeleteComments() const;
    bool CanDeleteComments(const TRect& AArea) const;
    // Opens the focused comment, or the focused cell's, in the object
    // dialog; a cell without one gets a new hidden comment, dropped again
    // when the dialog is cancelled. One undo step.
    void EditComment();
    // The focused comment, else those of the selection's area.
    void DeleteComments();
    // Every comment whose cell lies in AArea, as one undo step.
    void DeleteComments(const TRect& AArea);
    // Re-anchors every object after a change of the cells' geometry.
    void UpdateContainers(const std::function<void(TgmSpreadSheetContainer&)>& AProc);

    // Merging: the selected areas become merged areas (after the merged
    // areas in them are split), as one undo step; splitting removes the
    // merged areas that share cells with a selected area.
    void MergeSelected();
    void SplitSelected();

    // Protection
    // Opens the protect-sheet dialog unless the sheet is protected.
    void Protect();
    // Removes the protection, asking for the password when there is one; a
    // wrong password raises EgmSpreadSheetInvalidPasswordError.
    void Unprotect();

    // Sorting, as one "Sort Cells" undo step, when CanSort: the rows of AArea
    // by the given columns (the I-th order belongs to the I-th index; no
    // index: every column ascending), or its columns by the given rows.
    void SortByColumnValues(const TRect& AArea, const std::vector<TgmSortOrder>& ASortOrders,
                            const std::vector<int>& AColumnIndexes);
    void SortByRowValues(const TRect& AArea, const std::vector<TgmSortOrder>& ASortOrders,
                         const std::vector<int>& ARowIndexes);
    // The selection's single area by the focused cell's column.
    void Sort(TgmSortOrder AOrder);

    // Auto-fill, as one "Auto Fill" undo step: ACount rows or columns beside
    // the source (the single selected area) in ADirection, when CanFillData.
    void FillData(TgmSpreadSheetFillDirection ADirection, int ACount);
    void FillData(const TRect& ASourceArea, TgmSpreadSheetFillDirection ADirection, int ACount);
    // From a source to the target the fill handle was dragged to; a target
    // inside the source clears the rest of the source instead.
    void FillData(const TRect& ASourceArea, const TRect& ATargetArea);
    // The direction and count that lead from ASourceArea to ATargetArea.
    static TgmSpreadSheetFillDirection GetFillDirection(const TRect& ASourceArea, const TRect& ATargetArea,
                                                        int& ACount);
    // Fill down (True) or right (False) of the selection, as one "Fill
    // Cells" undo step.
    void FillCells(bool AToDown);

    // Cell-data streams
    void CopyCellDataToStream(const TRect& AArea, QIODevice& AStream);
    void CopyCellDataToStream(const QString& AArea, QIODevice& AStream);
    // Reads a stream written by CopyCellDataToStream (or the older layout)
    // and pastes it at ADestination (X column, Y row); other data is ignored.
    void PasteCellDataFromStream(const QPoint& ADestination, QIODevice& AStream);

    // The next visible sheet after this one in sheet order (wrapping to the
    // first with AWrap); this sheet when there is none.
    TgmSpreadSheetCustomView* GetNextVisibleSheet(bool AWrap) const;
    // The workbook's formula controller.
    TgmSpreadSheetFormulaController* FormulaController() const;
    // IgmSpreadSheetTableView
    TRect GetContentBounds() override;
    TRect GetCellAbsoluteBounds(int ARow, int AColumn, bool AExpandMerged) override;
    TRect GetMergedArea(int ARow, int AColumn) const override { return FMergedCells->CheckCell(ARow, AColumn); }
    bool GetCellAtAbsolutePoint(const QPoint& APoint, int& ARow, int& AColumn) override;
    // The pixels of a cell area (right and bottom exclusive).
    TRect GetAreaAbsoluteBounds(const TRect& AArea);

    // Sheet base
    void DataChanged() override;
    bool IsRightToLeft() const override;
    void RecalculateBestFit() override;
    void CheckBestFit() override;
    void Pack() override;
    // Packs the cells of AArea and the rows and columns it crosses.
    void PackArea(const TRect& AArea);
    // The number of cells in a column (the used area is counted first when
    // it is due).
    int ColumnCellCount(int AColumn);
    int GetZoomFactor() const override;
    // The protection options changed.
    virtual void ProtectionChanged();

    // IgmSpreadSheetViewData
    void ForEachCell(const TRect& AArea, const TgmSpreadSheetViewForEachCellProc& AProc,
                     bool AGoForward = true) override;
    IgmSpreadSheetCellData* GetCellData(int ARow, int AColumn) override;
    int GetMaxColumnIndex() const override;
    int GetMaxRowIndex() const override;
    int GetNextColumnWithNonEmptyCell(int ARow, int AColumn, bool AGoForward) override;
    int GetNextRowWithNonEmptyCell(int ARow, int AColumn, bool AGoForward) override;
    int GetNextRowWithCell(int ARow, int AColumn, int ALastRow) override;
    bool IsRowVisible(int ARow) override;
    void SetCellValue(int ARow, int AColumn, TgmSpreadSheetFormulaErrorCode AErrorCode,
                      const TuiVariant& AValue) override;

    // IgmSpreadSheetMergedCellsOwner
    void BeginSheetUpdate() override { BeginUpdate(); }
    void EndSheetUpdate() override { EndUpdate(); }
    void MergedCellsChanged() override { AddChanges({sscLayout, sscDimension}); }
    void MergedAreaAdded(const TRect& AArea) override;
    bool IsReadingFromClipboard() const override;
    // The merged style of a new merged area (its value, style and outer
    // borders).
    void CalculateMergedCellStyle(const TRect& AArea) override;
    TgmSpreadSheetCell* GetCellAt(int ARow, int AColumn) const override { return GetCell(ARow, AColumn); }
    IgmSpreadSheetMergedCellsHistory* GetMergedCellsHistory() const override;

    // IgmSpreadSheetTableViewSelectionOwner
    void SelectionChanged() override { TgmSpreadSheetCustomView::SelectionChanged(); }
    bool ActualAllowSelectLockedCells() const override;
    bool ActualAllowSelectUnlockedCells() const override;
    bool ActualAllowEditContainers() const override;
    TRect ExpandArea(const TRect& AArea) const override { return FMergedCells->ExpandArea(AArea); }
    bool CanFocusCell(int AColumn, int ARow) override
    {
        return !Controller() || Controller()->CanFocusCell(AColumn, ARow);
    }
    void MakeVisible(int ARow, int AColumn) override
    {
        if (Controller())
            Controller()->MakeVisible(ARow, AColumn);
    }
    void MakeVisibleRow(int ARow) { MakeVisible(ARow, -1); }
    void MakeVisibleColumn(int AColumn) { MakeVisible(-1, AColumn); }
    // The first and last visible rows and columns of the layout (from A1
    // and the client size while the sheet has no layout of its own).
    int TopRow() const override;
    int BottomRow() const override;
    int LeftColumn() const override;
    int RightColumn() const override;
    int GetFocusedContainerIndex() const override;
    // -1 (or any index outside the list) takes the focus away.
    void SetFocusedContainerIndex(int AIndex) override;
    int GetContainerCount() const override;

    // IgmSpreadSheetSelectionProvider
    TgmSpreadSheetTableViewSelection* GetSelection() const override { return FSelection.get(); }

    // IgmSpreadSheetTableItemsOwner
    int GetOptionsDefaultRowHeight() const override;
    void SetOptionsDefaultRowHeight(int AValue) override;
    int GetOptionsDefaultColumnWidth() const override;
    void SetOptionsDefaultColumnWidth(int AValue) override;
    const TuiScaleFactor& GetScaleFactor() const override { return *ScaleFactor(); }
    int GetFrozenRow() const override { return FFrozenRow; }
    int GetFrozenColumn() const override { return FFrozenColumn; }
    int GetFrozenPaneSeparatorWidth() const override;
    bool GetR1C1Reference() const override;
    bool GetCellAutoHeight() const override;
    bool IsRowSelected(int AIndex) const override { return FSelection && FSelection->IsRowSelected(AIndex); }
    bool IsColumnSelected(int AIndex) const override { return FSelection && FSelection->IsColumnSelected(AIndex); }
    void ItemsChanged() override { AddChanges({sscData, sscLayout, sscModified}); }
    bool IsReadingDocument() const override;
    bool IsReadingCells() const override;
    void ContainersBeforeResize() override;
    void ContainersAfterResize() override;
    int GetDimensionsBottom() const override;
    TgmSpreadSheetTableItems* GetRows() const override { return FRows.get(); }
    TgmSpreadSheetTableItems* GetColumns() const override { return FColumns.get(); }
    IgmSpreadSheetTableItemsHistory* GetHistory() const override;
    IgmSpreadSheetTableItemCellMeasurer* GetCellMeasurer() const override { return &FCellMeasurer; }
    IgmSpreadSheetTableItemGroupsHistory* GetGroupsHistory() const override;
    // Gives the cell its style and widens the used area.
    void CellCreated(TgmSpreadSheetCell& ACell) override;
    void CellsCreated(TgmSpreadSheetCell* const* ACells, qint32 ACount) override;
    bool TakesMadeCells(const TgmSpreadSheetCellStyleHandle* AStyle) const override;
    void MadeCellsCreated(TgmSpreadSheetCell* const* ACells, qint32 ACount, TgmSpreadSheetCellStyleHandle* AStyle,
                          qint32 AFirstColumn, bool AConsecutive) override;
    // Records the cell for undo and tells the used area.
    void CellDestroying(TgmSpreadSheetCell& ACell) override;
    TgmSpreadSheetFormatSettings* GetFormatSettings() const override { return FormatSettings(); }
    int GetMergeCellStylesLockCount() const override { return MergeCellStylesLockCount(); }
    TgmSpreadSheetCell* CreateCellAt(qint32 ARow, qint32 AColumn) override { return CreateCell(ARow, AColumn); }
    void EditCellStyle(TgmSpreadSheetCell& ACell, const std::function<void(TgmSpreadSheetCellStyle&)>& AProc) override;

    // IgmSpreadSheetTableViewOptionsOwner
    TgmSpreadSheetSheetProtectionOptions* GetOptionsProtection() const override { return FOptionsProtection.get(); }

    // IgmSpreadSheetConditionalFormattingOwner
    TgmSpreadSheetCellStyles* GetCellStyles() const override;
    TgmSpreadSheetFormulaController* GetFormulaController() const override { return FormulaController(); }
    IgmSpreadSheetConditionalFormattingFormulaEngine* GetFormulaEngine() const override;
    void BeginUpdate() override { TgmSpreadSheetCustomView::BeginUpdate(); }
    void EndUpdate() override { TgmSpreadSheetCustomView::EndUpdate(); }
    TRect GetSelectionArea() const override;

protected:
    void ProcessChanges() override;
    std::unique_ptr<TgmSpreadSheetCustomViewOptions> CreateOptions() override;
    void DestroySubClasses() override;
    virtual std::unique_ptr<TgmSpreadSheetTableViewOptionsPrint> CreateOptionsPrint();
    virtual std::unique_ptr<TgmSpreadSheetSheetProtectionOptions> CreateOptionsProtection();
    virtual std::unique_ptr<TgmSpreadSheetTableRows> CreateRows();
    virtual std::unique_ptr<TgmSpreadSheetTableColumns> CreateColumns();
    virtual std::unique_ptr<TgmSpreadSheetConditionalFormatting> CreateConditionalFormatting();
    virtual std::unique_ptr<TgmSpreadSheetMergedCellList> CreateMergedCells();
    virtual std::unique_ptr<TgmSpreadSheetTableViewSelection> CreateSelection();

    // Recounts the used area when it is marked for it.
    void ValidateDimension();

private:
    // CellCreated(ARow, AColumn) for the cells of a run; AFirstColumn:
    // their columns follow one another from there (-1: read from each).
    void CellsCreatedInColumns(TgmSpreadSheetCell* const* ACells, qint32 ACount, qint32 AFirstColumn);
    // Parses an area, a cell or a column of text overloads; raises
    // EgmSpreadSheetError with the text when it is not valid.
    TRect ParseArea(const QString& AText) const;
    QPoint ParseCell(const QString& AText) const;
    int ParseColumn(const QString& AText) const;
    void ClearCell(TgmSpreadSheetCell* ACell, TgmSpreadSheetTableViewClearCellsOptions AOptions, bool AProtected);
    void SetFrozenIndex(int& AField, int AValue, bool AVertical);

    std::unique_ptr<TgmSpreadSheetTableViewOptionsPrint> FOptionsPrint;
    std::unique_ptr<TgmSpreadSheetSheetProtectionOptions> FOptionsProtection;
    std::unique_ptr<TgmSpreadSheetTableViewSelection> FSelection;
    // Before the rows: their cells drop their entries as they go.
    std::unordered_map<const TgmSpreadSheetCell*, std::unique_ptr<TgmSpreadSheetCellDisplayValue>> FCellDisplayValues;
    std::unique_ptr<TgmSpreadSheetTableRows> FRows;
    std::unique_ptr<TgmSpreadSheetTableColumns> FColumns;
    std::unique_ptr<TgmSpreadSheetMergedCellList> FMergedCells;
    std::unique_ptr<TgmSpreadSheetConditionalFormatting> FConditionalFormatting;
    std::unique_ptr<TgmSpreadSheetHyperlinks> FHyperlinks;
    // After the rows: objects hold their anchor cells, so they go first.
    std::unique_ptr<TgmSpreadSheetContainers> FContainers;
    IgmSpreadSheetCellsHistory* FCellsHistory = nullptr;
    // The workbook's history seen as the rows' and columns' recorder, looked
    // up once: resizing a row asks for it several times.
    IgmSpreadSheetTableItemsHistory* FItemsHistory = nullptr;
    TRect FDimensions;
    // The number of cells in each column while FDimensions is valid: a
    // removed cell narrows the used area only when it was the last of the
    // last used column.
    std::vector<qint32> FColumnCellCounts;
    int FFrozenColumn = -1;
    int FFrozenRow = -1;
    QString FGUID;
    quint32 FDisplayGeneration = 0;
    int WalkLockedStateOfCellsInArea(const TRect& AArea) const;
    struct TLockedStateCache
    {
        TRect Area;
        quint64 ChangeCount = 0;
        int State = -1;
    };
    mutable TLockedStateCache FLockedStateCache;
    // While above 0, ClearCells leaves packing to the caller that clears
    // several parts (ClearCellsOutsideArea).
    int FDeferredPackCount = 0;
    bool FPackDeferred = false;
    // What the deferred packs cover together.
    TRect FPackDeferredArea;
    mutable TgmSpreadSheetCellMeasurer FCellMeasurer;
};
