#pragma once
// Undo commands of inserting, deleting and moving cells: each replays the
// raw shift of its operation through the engine in editing/; what else the
// operation changed is put back by the commands those changes recorded.

#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/history/History.h"

class TgmSpreadSheetHistoryDeleteCommand : public TgmSpreadSheetHistoryCustomCommand
{
public:
    TgmSpreadSheetHistoryDeleteCommand(TgmSpreadSheetTableView* AView, bool AIsHorizontal,
                                       TgmSpreadSheetCellsModification AModification, const TRect& AArea)
        : FArea(AArea), FIsHorizontal(AIsHorizontal), FModification(AModification), FView(AView)
    {
    }
    void Redo() override { Run(true); }
    void Undo() override { Run(false); }

protected:
    // ADelete: delete the area again; otherwise insert it, styled as a new
    // insert when AStyleInserted.
    void Run(bool ADelete, bool AStyleInserted = false);

    TRect FArea;
    bool FIsHorizontal;
    TgmSpreadSheetCellsModification FModification;
    TgmSpreadSheetTableView* FView;
};

class TgmSpreadSheetHistoryInsertCommand : public TgmSpreadSheetHistoryDeleteCommand
{
public:
    using TgmSpreadSheetHistoryDeleteCommand::TgmSpreadSheetHistoryDeleteCommand;
    void Redo() override { Run(false, true); }
    void Undo() override { Run(true); }
};

class TgmSpreadSheetHistoryMoveCellCommand : public TgmSpreadSheetHistoryCustomCommand
{
public:
    TgmSpreadSheetHistoryMoveCellCommand(TgmSpreadSheetTableView* AView, const TRect& ASource, const TRect& ATarget)
        : FSourceArea(ASource), FTargetArea(ATarget), FView(AView)
    {
    }
    TgmSpreadSheetHistoryActionClass ActionClass() const override;
    void Redo() override { Swap(); }
    void Undo() override { Swap(); }

private:
    void Swap();
    TRect FSourceArea;
    TRect FTargetArea;
    TgmSpreadSheetTableView* FView;
};
