#pragma once
// Undo recording of cells: the commands the cells and the worksheet hand to
// the workbook's history. A setter asks CanAddCommand, hands over the old
// state (the cell as it still is) and only then changes the model. The
// actions that bracket a user operation are the history's own
// (BeginAction/EndAction).
//
// The history commands of cells implement this interface beside the
// workbook's history; until they do, the worksheet finds none and no cell
// change is recorded.

#include "platform/Interface.h"

class TgmSpreadSheetCell;
class TgmSpreadSheetTableView;

class IgmSpreadSheetCellsHistory : public virtual IuiInterface
{
public:
    // False while recording is off or an undo or redo step runs.
    virtual bool CanAddCommand() const = 0;
    // The value of a cell is about to change (the cell still holds the old
    // one); also the whole cell before a style change of a rich-text cell.
    virtual void AddChangeCellCommand(TgmSpreadSheetCell& ACell) = 0;
    // The style handle of a cell is about to change.
    virtual void AddChangeCellStyleCommand(TgmSpreadSheetCell& ACell) = 0;
    // A cell is about to be created at a position where none exists.
    virtual void AddCreateCellCommand(TgmSpreadSheetTableView& AView, int ARow, int AColumn) = 0;
    // A cell is being destroyed (undo makes it again).
    virtual void AddDeleteCellCommand(TgmSpreadSheetCell& ACell) = 0;
};
