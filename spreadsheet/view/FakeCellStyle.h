#pragma once
// The style an empty crossing of a styled row and a styled column shows (the
// shared-border rule and the quiet owner are in DisplayStyleHelpers.h).
//
// TgmSpreadSheetFakeCellStyle is a throw-away style: it keeps a private
// clone of a handle and edits it in place, so its changes reach no owner,
// no listener and no undo history. The style enumeration hands it out for
// crossings that have no cell, so that a dialog can show what is there.

#include "spreadsheet/model/DisplayStyleHelpers.h"
#include "spreadsheet/model/styles/CellStyle.h"

class TgmSpreadSheetTableColumn;
class TgmSpreadSheetTableRow;
class TgmSpreadSheetTableView;

class TgmSpreadSheetFakeCellStyle : private TgmSpreadSheetFakeCellStyleOwner, public TgmSpreadSheetCellStyle
{
public:
    // Starts as a private clone of the workbook's default style.
    explicit TgmSpreadSheetFakeCellStyle(TgmSpreadSheetTableView* AView);

    using TgmSpreadSheetFakeCellStyleOwner::View;

    // Becomes what the crossing of ARow and AColumn shows without a cell:
    // the merge of both styles, with each side's border resolved against
    // the neighbouring position, and sscbsNone where no border results but
    // a fill on either side of the edge hides the grid line.
    void Calculate(TgmSpreadSheetTableRow& ARow, TgmSpreadSheetTableColumn& AColumn);

    // Copies the values of AValue into the private clone; the clone stays.
    void SetHandle(TgmSpreadSheetCellStyleHandle* AValue) override;

protected:
    // Edits go straight into the private clone.
    void Changing() override {}
    void Changed() override {}
};
