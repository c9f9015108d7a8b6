#pragma once
// The workbook's default cell style: the facade over the default style
// handle of the style tables, which every cell without a style of its own
// shows. Unlike other facades it never re-points: every edit, and every
// handle set on it, changes the default style handle itself, so that all
// those cells change with it. After each edit the handle is keyed again, so
// that a style equal to the new default still interns to the default handle.
//
// There are no undo records for the default style: its owner (the workbook)
// ignores CellStyleChanging and ProcessStyleChanges.

#include "spreadsheet/model/styles/CellStyle.h"

class TgmSpreadSheetDefaultCellStyle : public TgmSpreadSheetCellStyle
{
public:
    explicit TgmSpreadSheetDefaultCellStyle(IgmSpreadSheetCellStyleOwner* AOwner) : TgmSpreadSheetCellStyle(AOwner) {}

    // Copies AValue's content into the default style handle; nothing for
    // nullptr or a handle equal to it.
    void SetHandle(TgmSpreadSheetCellStyleHandle* AValue) override;
    // Back to the default parts and attributes.
    void Reset();

protected:
    // Edits go straight into the default handle: no clone.
    void Changing() override {}
    // Keys the edited handle again, then tells the owner.
    void Changed() override;
};
