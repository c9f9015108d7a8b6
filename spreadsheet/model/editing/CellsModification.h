#pragma once
// Inserting, deleting and moving cells, rows and columns of a worksheet,
// with everything tied to positions following: the cells, the row and
// column items, merged areas, hyperlinks, conditional-formatting areas, the
// print area, print titles and page breaks, outline groups, the frozen
// panes, and every formula reference in the workbook.
//
// One operation is one undo step. Its own history command (insert, delete,
// move; see history/HistoryCellsModificationCommands.h) replays the raw shift on undo and redo; every other change it made
// (freed cells, merged areas, rules, print options, groups, rewritten
// formulas) is put back by the commands those changes recorded. A replay
// never asks anything: merged areas that a replayed shift would cut are
// unmerged, so an undo cannot stop half-way.
//
// Floating objects are not handled here: the sheet holds none yet.

#include "spreadsheet/model/Containers.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/TableViewHelper.h"
#include "spreadsheet/model/history/History.h"

class TgmSpreadSheetCell;
class TgmSpreadSheetContainer;
class TgmSpreadSheetContainerAnchorPoint;
class TgmSpreadSheetCellStyle;
class TgmSpreadSheetCellStyleHandle;
class TgmSpreadSheetTableItem;
class TgmSpreadSheetTableItems;
class TgmSpreadSheetTableItemGroup;

// What the insert, delete and move helpers share beside the base.
class TgmSpreadSheetTableViewCustomCellsModificationHelper : public TgmSpreadSheetCustomTableViewHelper
{
public:
    explicit TgmSpreadSheetTableViewCustomCellsModificationHelper(TgmSpreadSheetTableView* AView)
        : TgmSpreadSheetCustomTableViewHelper(AView), FView(AView)
    {
    }
    // The history is replaying an undo or redo step.
    bool IsHistoryAction() const;
    // Protection and array formulas of an area (EgmSpreadSheetProtectionError,
    // EgmSpreadSheetCannotChangePartOfArrayError).
    void CheckAreaEditable(const TRect& AArea);
    // Cuts AArea out of every rule's areas: an area that crosses its edge is
    // split into the part inside and the parts outside; areas wholly inside
    // or outside stay as they are. Each changed rule records its undo
    // snapshot. Nothing happens while the history replays a step.
    void ExcludeAreaFromConditionalFormatting(const TRect& AArea);

protected:
    // Floating objects around an operation. Before it: each object's state
    // is recorded (unless the history replays), the objects that must keep
    // their place on the screen are remembered with their bounds, and the
    // comments leave the comment index (it is keyed by cell positions).
    // After it: the comments come back into the index and the remembered
    // objects are put back where they were.
    void FixContainers();
    void RestoreContainers();
    // The object's anchors do not all move with the shifted cells.
    virtual bool IsContainerFixed(const TgmSpreadSheetContainer& /*AContainer*/) const { return false; }
    virtual void RestoreContainer(TgmSpreadSheetContainer& AContainer, const TRect& ABounds,
                                  TgmSpreadSheetContainerAnchorType AType);
    // Stops remembering AContainer (it is being freed or now moves along).
    void ForgetContainer(const TgmSpreadSheetContainer* AContainer);

    struct TFixedContainer
    {
        TgmSpreadSheetContainer* Container;
        TgmSpreadSheetContainerAnchorType Type;
        TRect Bounds;
    };

    TgmSpreadSheetTableView* FView;
    std::vector<TFixedContainer> FFixedContainers;
};

class TgmSpreadSheetTableViewCellsModificationHelper : public TgmSpreadSheetTableViewCustomCellsModificationHelper
{
public:
    TgmSpreadSheetTableViewCellsModificationHelper(TgmSpreadSheetTableView* AView, bool ADeletion);

    TgmSpreadSheetTableViewMergedCellsConflictResolution MergedCellsConflictResolution =
        mccrShowConfirmation;
    TgmSpreadSheetCellsModification Modification = cmShiftCellsVertically;

    bool IsDeletion() const { return FDeletion; }
    // The user operation: normalises the area and runs it as one undo step.
    void Process(const TRect& AArea);
    // The history's replay of an insert or delete of AArea; AStyleInserted:
    // an insert being redone gives its band its neighbours' styles again.
    void Replay(const TRect& AArea, TgmSpreadSheetCellsModification AModification, bool AIsHorizontal,
                bool AStyleInserted = false);

    // The area shift rule of rule areas, print areas and page breaks: R
    // under a shift of AMovable by (DX, DY); False when R vanishes.
    static bool ShiftArea(TRect& R, const TRect& AMovable, int DX, int DY, bool ADeletion);

private:
    void NormalizeArea(TRect AArea);
    void Run();
    void DoDelete();
    void DoInsert();
    void ShiftCellsHorizontally(int AStartColumn, int ATop, int ADelta, int ABottom);
    void ShiftCellsVertically(int ATop, int ALeft, int ADelta, int ARight);
    void ShiftItems(bool AColumns, int AFirst, int ADelta);
    void CheckOffSheetShift(bool AColumns, int AFirst, int ALast, int ACrossFirst, int ACrossLast);
    void CheckMergedCellsConflicts();
    void UpdateReferences(int AMode, const QPoint& ATarget);
    void ShiftConditionalFormattingAreas(int DX, int DY);
    void ShiftPrintOptions(int DX, int DY);
    // Runs once the shift itself is recorded: what the merged areas' new
    // places change in the cells is recorded where the cells stand after
    // the shift, so that undo takes it back before undoing the shift.
    void ShiftMergedCellsAndHyperlinks(bool ADeletion);
    void ShiftGroups(TgmSpreadSheetTableItemGroup* AGroup, int AFirst, int ADelta);
    // Styles of inserted cells, rows and columns. AColumns: the items are
    // columns and the cross items rows (else the other way round); areas
    // are given as (item range, cross range) in Left..Right, Top..Bottom.
    TgmSpreadSheetTableItems* Items(bool AColumns) const;
    TgmSpreadSheetCell* CellAt(bool AColumns, int AIndex, int ACross, bool ACreate) const;
    // The inserted band gets its neighbours' styles now.
    bool StylesInserted() const;
    void InitializeInsertedItems(bool AColumns, const TRect& AArea);
    void InitializeInsertedCells(bool AColumns, int AIndex, int AFirst, int ALast, int ACrossFirst, int ACrossLast);
    // The style the item at AIndex shows at ACross (nullptr: none).
    TgmSpreadSheetCellStyleHandle* GetNeighbourStyle(bool AColumns, int AIndex, int ACross) const;
    // AStyle takes ABefore's style (when given); its borders become the
    // default ones unless both neighbours have a border on the shared line,
    // the first inserted item taking ABefore's far border as its near one
    // and the last AAfter's near border as its far one.
    void ApplyNeighbourStyle(TgmSpreadSheetCellStyle& AStyle, TgmSpreadSheetCellStyleHandle* ABefore, bool AIsLast,
                             bool AIsFirst, TgmSpreadSheetCellStyleHandle* AAfter, bool AColumns);
    // Keeps the look of styled whole columns (rows) for the band a cell
    // shift moved by ADelta.
    void ApplyCrossItemStyles(bool AColumns, int ADelta, const TRect& AArea);
    void ApplyItemStyle(bool AColumns, TgmSpreadSheetTableItem& AItem, TgmSpreadSheetCellStyleHandle* AHandle,
                        int ACrossFirst, int ACrossLast);

    bool FDeletion;
    TRect FArea;
    TRect FMovableArea;
    bool FIsHorizontalShifting = false;
    bool FReplaying = false;
    bool FReplayStyles = false;

    bool IsContainerFixed(const TgmSpreadSheetContainer& AContainer) const override;
    // Objects anchored in the deleted area: anchors move out of it, and a
    // two-cell object wholly inside is freed. APrepare only makes the cells
    // the anchors will move to.
    void ProcessContainersInDeletedArea(const TRect& AArea, bool APrepare);
    TgmSpreadSheetCell* AnchorTargetCell(const TgmSpreadSheetContainerAnchorPoint& AAnchor, const TRect& AArea,
                                         bool AAfter);
    // The anchor's cell becomes the one just after (before) the area on the
    // shifting axis, its offset on that axis the near (far) edge.
    void MoveAnchorOutOfArea(TgmSpreadSheetContainerAnchorPoint& AAnchor, const TRect& AArea, bool AAfter);
    bool InArea(const TgmSpreadSheetCell* ACell, const TRect& AArea) const;
};

// Moves the cells of an area so that its top-left lands on a target point.
class TgmSpreadSheetTableViewMoveCellsModificationHelper : public TgmSpreadSheetTableViewCustomCellsModificationHelper
{
public:
    using TgmSpreadSheetTableViewCustomCellsModificationHelper::TgmSpreadSheetTableViewCustomCellsModificationHelper;
    // Raises EgmSpreadSheetError when the target area would leave the sheet.
    void Process(const TRect& AArea, const QPoint& ATargetPoint);
    const TRect& SourceArea() const { return FSourceArea; }
    const TRect& TargetArea() const { return FTargetArea; }

private:
    bool IsContainerFixed(const TgmSpreadSheetContainer& AContainer) const override;
    // Always back where it was, with its anchor type.
    void RestoreContainer(TgmSpreadSheetContainer& AContainer, const TRect& ABounds,
                          TgmSpreadSheetContainerAnchorType AType) override;

    TRect FSourceArea;
    TRect FTargetArea;
};
