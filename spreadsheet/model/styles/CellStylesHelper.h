#pragma once
// The keyboard formatting commands of a worksheet (Ctrl+B, Ctrl+I, Ctrl+U,
// Ctrl+5, Ctrl+Shift+1..6, Ctrl+Shift+7 and Ctrl+Shift+-): each changes one
// attribute of every style the selection shows, as one undo step inside one
// update of the sheet.
//
// The helper reaches the sheet through IgmSpreadSheetCellStylesHelperSheet:
// its update lock, one history action of the format-cells kind, the
// selected areas, and the style enumeration over an area (creating first
// what a change of the area must reach, then visiting the style of every
// cell, and of whole rows and columns, with the row and column each style
// stands for). TgmSpreadSheetTableViewCellStylesSheet (spreadsheet/view/)
// implements it over a worksheet (its selection, the workbook's history and
// the style enumerator) and runs the commands over a worksheet.

#include "platform/Font.h"
#include "platform/Geometry.h"
#include "spreadsheet/model/styles/CellStyle.h"
#include "spreadsheet/model/styles/CellStyleEditMemo.h"

#include <vector>

class IgmSpreadSheetCellStylesHelperSheet
{
public:
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    // Opens and closes one history action of the format-cells kind.
    virtual void BeginFormatCellAction() = 0;
    virtual void EndFormatCellAction() = 0;
    // The selected areas in order; with fewer than two, the one rectangle
    // of the selection (the focused cell when nothing else is selected).
    virtual std::vector<TRect> GetSelectedAreas() const = 0;
    // Creates the rows, columns or cells whose styles a change of AArea
    // must reach.
    virtual void PrepareToSave(const TRect& AArea) = 0;
    // Calls AProc for every style AArea shows that can be changed (no
    // default styles of empty positions). AMemo remembers AProc's outcome
    // per handle for the whole command; a sheet may pass cells' styles
    // through it or ignore it.
    virtual void EnumCellStyles(const TRect& AArea, const TgmSpreadSheetCellStyleEnumProcRef& AProc,
                                TgmSpreadSheetCellStyleEditMemo& AMemo) = 0;
    // The font style of the focused cell as it is shown.
    virtual TuiFontStyles GetFocusedCellFontStyle() const = 0;

protected:
    ~IgmSpreadSheetCellStylesHelperSheet() = default;
};

class TgmSpreadSheetCellStylesHelper
{
public:
    TgmSpreadSheetCellStylesHelper() = delete;

    // True: a thin outline around every selected area, no inner borders (all
    // in the default colour). False: every selected cell loses its borders.
    static void SaveBorder(IgmSpreadSheetCellStylesHelperSheet& ASheet, bool AIsBorder);
    // Toggles one of bold, italic, underline and strike-out: removed from
    // every selected style when the focused cell shows it, else added to all.
    static void SaveFontStyle(IgmSpreadSheetCellStylesHelperSheet& ASheet, TuiFontStyle AFontStyle);
    // 0 General; 1 to 6 the built-in formats 2 (0.00), 18 (h:mm AM/PM), 14
    // (short date), 5 (currency), 9 (0%) and 11 (0.00E+00); any other value
    // changes nothing.
    static void SaveNumberFormat(IgmSpreadSheetCellStylesHelperSheet& ASheet, int AFormat);

private:
    // The frame the three commands share around their per-style procedure.
    // AKeyOf: what of the position the procedure depends on besides the
    // style (see TgmSpreadSheetCellStyleEditMemo).
    static void Save(IgmSpreadSheetCellStylesHelperSheet& ASheet, const TgmSpreadSheetCellStyleEnumProcRef& AProc,
                     TgmSpreadSheetCellStyleEditMemo::TKeyOf AKeyOf = {});
};
