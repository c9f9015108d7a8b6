#pragma once
// Undo commands of cells, cell and row or column styles, and merged areas.
//
// A cell is found again by its sheet, row and column, never by the cell
// object (undoing a later step may have freed it). The commands of one cell
// and the style changes of its position belong to one user change: edits of
// the same cell outside an action gather in one "Cell Editing" step.
//
// Left out until their subjects exist: moving cells (the move helper), and
// resolving the references of formulas read back from a snapshot (the
// formula engine's list of formulas read as text).

#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/history/HistoryCommands.h"

#include <QByteArray>

class TgmSpreadSheetCell;
class TgmSpreadSheetMergedCell;
class TgmSpreadSheetMergedCellList;
class TgmSpreadSheetTableView;

// The base of the commands of one cell position.
class TgmSpreadSheetHistoryCellCommand : public TgmSpreadSheetHistoryCustomCommand
{
public:
    bool Rebind(const TgmSpreadSheetHistoryRebinder& ARebinder) override { return ARebinder.Map(FSheet); }
    TgmSpreadSheetHistoryCellCommand(TgmSpreadSheetTableView& ASheet, int ARow, int AColumn);
    // The cell's sheet, row and column.
    explicit TgmSpreadSheetHistoryCellCommand(TgmSpreadSheetCell& ACell);

    TgmSpreadSheetTableView* Sheet() const { return FSheet; }
    int Row() const { return FRow; }
    int Column() const { return FColumn; }

    TgmSpreadSheetHistoryActionClass ActionClass() const override;
    // A command of the same cell, or a style change of its position.
    bool CompatibleWith(const TgmSpreadSheetHistoryCustomCommand& ACommand) const override;

protected:
    // The cell at the position, made when missing.
    TgmSpreadSheetCell* GetCell() const;

    int FColumn;
    int FRow;
    TgmSpreadSheetTableView* FSheet;
};

// A cell is about to be made where none was: undo frees it again (and the
// row and column items made for it).
class TgmSpreadSheetHistoryCreateCellCommand : public TgmSpreadSheetHistoryCellCommand
{
public:
    using TgmSpreadSheetHistoryCellCommand::TgmSpreadSheetHistoryCellCommand;

    void Initialize() override;
    void Redo() override;
    void Undo() override;

private:
    bool FHasCell = false;
    bool FHasColumn = false;
    bool FHasRow = false;
};

// The value of a cell is about to change: its record before the change.
class TgmSpreadSheetHistoryChangeCellCommand : public TgmSpreadSheetHistoryCellCommand
{
public:
    explicit TgmSpreadSheetHistoryChangeCellCommand(TgmSpreadSheetCell& ACell);

    void Redo() override { SwapCell(); }
    void Undo() override { SwapCell(); }

protected:
    static QByteArray StoreCell(const TgmSpreadSheetCell& ACell);
    void SwapCell();

    QByteArray FData;
};

// The style change of a cell, or of a row or column (X its index, Y -1).
class TgmSpreadSheetHistoryChangeCellStyleCommand : public TgmSpreadSheetHistoryCustomCommand
{
public:
    bool Rebind(const TgmSpreadSheetHistoryRebinder& ARebinder) override { return ARebinder.Map(FItems) && ARebinder.Map(FSheet); }
    explicit TgmSpreadSheetHistoryChangeCellStyleCommand(TgmSpreadSheetCell& ACell);
    explicit TgmSpreadSheetHistoryChangeCellStyleCommand(TgmSpreadSheetTableItem& AItem);

    TgmSpreadSheetHistoryActionClass ActionClass() const override;
    // A style change of the same position, or a command of the same cell.
    bool CompatibleWith(const TgmSpreadSheetHistoryCustomCommand& ACommand) const override;
    void Redo() override { Swap(); }
    void Undo() override { Swap(); }

    // The owner of the position: the sheet for a cell, the rows or columns
    // list for an item (the other one is nullptr).
    TgmSpreadSheetTableView* Sheet() const { return FSheet; }
    TgmSpreadSheetTableItems* Items() const { return FItems; }
    int X() const { return FX; }
    int Y() const { return FY; }
    TgmSpreadSheetCellStyleHandle* Handle() const { return FHandle.Get(); }

protected:
    void Swap();

    TgmSpreadSheetStyleHandleRef FHandle;
    TgmSpreadSheetTableItems* FItems = nullptr;
    TgmSpreadSheetTableView* FSheet = nullptr;
    int FX;
    int FY;
};

// A cell is being destroyed: undo makes it again with its style (the
// change-cell command recorded before it brings the value back, undo running
// last first); redo frees it again.
class TgmSpreadSheetHistoryDeleteCellCommand : public TgmSpreadSheetHistoryChangeCellStyleCommand
{
public:
    using TgmSpreadSheetHistoryChangeCellStyleCommand::TgmSpreadSheetHistoryChangeCellStyleCommand;

    void Redo() override;
};

// A merged area made or removed. The all-zero rectangle stands for "no
// merged area" (a one-cell area is never merged): undo and redo toggle
// between the area now present and the one to put back.
class TgmSpreadSheetHistoryMergeCellsCommand : public TgmSpreadSheetHistoryCustomCommand
{
public:
    bool Rebind(const TgmSpreadSheetHistoryRebinder& ARebinder) override { return ARebinder.Map(FMergedCells); }
    // ACell is the merged cell being made (its area still the one before) or
    // nullptr when AArea is being removed.
    TgmSpreadSheetHistoryMergeCellsCommand(TgmSpreadSheetMergedCellList& AList, TgmSpreadSheetMergedCell* ACell,
                                           const TRect& AArea);

    TgmSpreadSheetMergedCellList* MergedCells() const { return FMergedCells; }
    TgmSpreadSheetHistoryActionClass ActionClass() const override;
    void Redo() override { Toggle(); }
    void Undo() override { Toggle(); }

private:
    void Toggle();

    TRect FArea;
    TgmSpreadSheetMergedCellList* FMergedCells;
    TRect FPrevArea;
};
