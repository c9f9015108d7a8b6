#pragma once
// Gives a freshly merged area one value, one style and consistent outer
// borders:
// 1. the first non-empty cell of the area (rows top to bottom, each left to
//    right) keeps its value, every later one is emptied;
// 2. each outer side of the area gets a border only when every cell along
//    that edge has the same one; the pattern style (the non-empty cell's,
//    else the top-left cell's, else the workbook's default) goes to every
//    existing cell of the area and, when it is no default or a border was
//    found, to every position of the area with the found outer borders and
//    no inner ones: cells for an ordinary area, the column items for an
//    area of whole columns, the row items for an area of whole rows;
// 3. the value moves to the top-left (active) cell (a formula as a cut and
//    paste moves it, its references naming the cells they named), and the
//    rest of the area is cleared of comments.
// The merged-cell list runs it when an area is merged (not while a document
// or clipboard data is read, nor during undo); the spreadsheet XML reader
// takes the top-left cell alone as the pattern of the outer borders.
//
// Left out: moving the non-empty cell's comment to the active cell (comments
// join with the floating objects).

#include "platform/Graphics.h"
#include "spreadsheet/model/TableViewHelper.h"

#include <array>

class TgmSpreadSheetCell;
class TgmSpreadSheetCellStyle;
class TgmSpreadSheetMergedCell;
class TgmSpreadSheetTableItems;

class TgmSpreadSheetTableViewMergeCellStyleHelper : public TgmSpreadSheetCustomTableViewHelper
{
public:
    // Runs the three steps for a merged area of a worksheet's list (nothing
    // for an area of another kind of sheet).
    static void Calculate(TgmSpreadSheetMergedCell* AMergeCell, bool AUseActiveCellAsPattern);

    TgmSpreadSheetTableViewMergeCellStyleHelper(TgmSpreadSheetTableView* AView, TgmSpreadSheetMergedCell* AMergeCell,
                                                bool AUseActiveCellAsPattern);

    void Calculate();

protected:
    // Step 1: one value in the area.
    void CalculateCellValues();
    // Step 2: the outer borders and the pattern style.
    void CalculateCellStyles();
    // Step 3: the value to the active cell; the rest of the area cleared of
    // comments.
    void MoveValueToActiveCell();

private:
    // The border that every position of ALine (one row or one column of
    // cells) has on ASide; the default when they differ, when a position has
    // no cell or when the line's row or column item does not exist.
    void CalculateBorder(TuiBorder ASide, const TRect& ALine, bool AItemExists);
    // The found border of ASide where AOuter, else a reset side.
    void SetSide(TgmSpreadSheetCellStyle& AStyle, TuiBorder ASide, bool AOuter) const;
    void SpreadToCells(const TRect& AArea, const TgmSpreadSheetCellStyle& APattern);
    // The pattern to the items AFirst..ALast of an area of whole columns
    // (whole rows): AFirstSide of the first and ALastSide of the last take
    // the found borders, the other such sides are reset.
    void SpreadToItems(TgmSpreadSheetTableItems& AItems, int AFirst, int ALast, TuiBorder AFirstSide,
                       TuiBorder ALastSide, const TgmSpreadSheetCellStyle& APattern);

    std::array<TColor, 4> FBorderColors;
    std::array<TgmSpreadSheetCellBorderStyle, 4> FBorderStyles;
    TgmSpreadSheetMergedCell* FMergeCell;
    TgmSpreadSheetCell* FNonBlankCell = nullptr;
    bool FUseActiveCellAsPattern;
};
