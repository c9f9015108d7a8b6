#pragma once
// Deleting a sheet as one undo step. A deleted sheet takes more with it than
// its cells: formulas elsewhere that read it turn to #REF!, names scoped to
// it move to the workbook, sheet spans narrow. The step therefore keeps the
// whole workbook from before the delete in the native format, and undo puts
// that back; redo deletes the sheet at the same place again. Both rebuild or
// remove sheets that the other steps point into, so only this step stays in
// the history after it ran, as after any other change of the sheet list.

#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/history/History.h"

#include <QByteArray>

class TgmSpreadSheetHistoryDeleteSheetAction : public TgmSpreadSheetHistoryAction
{
public:
    // Keeps the workbook as it stands, with the sheet at AIndex still in it.
    TgmSpreadSheetHistoryDeleteSheetAction(TgmSpreadSheetHistory* AHistory, int AIndex);

    QString Description() const override { return sgmActionDeleteSheet.Text(); }

    // Deletes the sheet; while the history records, as a step that undo
    // takes back.
    static void Execute(TgmCustomSpreadSheet* ASpreadSheet, TgmSpreadSheetCustomView* ASheet);
    // Whether the sheet holds anything that deleting it loses (cells, row
    // or column formatting, merged areas, hyperlinks, objects; a sheet of
    // another kind always does), so that the user is asked first.
    static bool SheetHoldsAnything(TgmSpreadSheetCustomView* ASheet);

protected:
    void DoUndo() override;
    void DoRedo() override;

private:
    QByteArray FSnapshot;
    int FIndex;
};
