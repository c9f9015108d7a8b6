/*
 * Gives a merged area one value and one look. The first non-empty cell met keeps its content and
 * supplies the style pattern, the others are emptied, and each outer side gets a border only if
 * its whole edge agrees on one. The order of the steps matters: borders and pattern are read from
 * the cells before the spreading overwrites them, and the value moves to the top-left cell last,
 * because the style step still needs the cell it came from. FNonBlankCell, FBorderStyles and
 * FBorderColors carry the results from step to step.
 */
#include "spreadsheet/model/MergeCellStyleHelper.h"

#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/styles/CellStyle.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/SpreadSheet.h"

// Runs the whole calculation on a temporary helper. Nothing happens for a null merged cell, one
// without an owner, or one whose view is not a table view.
void TgmSpreadSheetTableViewMergeCellStyleHelper::Calculate(TgmSpreadSheetMergedCell* AMergeCell,
                                                            bool AUseActiveCellAsPattern)
{
    if (!AMergeCell || !AMergeCell->Owner())
        return;
    auto* view = dynamic_cast<TgmSpreadSheetTableView*>(AMergeCell->Owner()->View());
    if (!view)
        return;
    TgmSpreadSheetTableViewMergeCellStyleHelper(view, AMergeCell, AUseActiveCellAsPattern).Calculate();
}

TgmSpreadSheetTableViewMergeCellStyleHelper::TgmSpreadSheetTableViewMergeCellStyleHelper(
    TgmSpreadSheetTableView* AView, TgmSpreadSheetMergedCell* AMergeCell, bool AUseActiveCellAsPattern)
    : TgmSpreadSheetCustomTableViewHelper(AView), FMergeCell(AMergeCell), FUseActiveCellAsPattern(AUseActiveCellAsPattern)
{
    // Default style and colour together mean that a side has no common border.
    FBorderColors.fill(clDefault);
    FBorderStyles.fill(sscbsDefault);
}

void TgmSpreadSheetTableViewMergeCellStyleHelper::Calculate()
{
    CalculateCellValues();
    CalculateCellStyles();
    MoveValueToActiveCell();
}

void TgmSpreadSheetTableViewMergeCellStyleHelper::CalculateCellValues()
{
    FNonBlankCell = nullptr;
    View()->ForEachCell(FMergeCell->Area(), [this](TgmSpreadSheetCell* ACell) {
        if (ACell->IsEmpty())
            return;
        // The visiting order of ForEachCell decides which value survives; every later non-empty
        // cell loses its content here.
        if (!FNonBlankCell)
            FNonBlankCell = ACell;
        else
            ACell->SetIsEmpty(true);
    });
}

// Takes the side of the line's first cell as the candidate and keeps it only if the entire line
// matches in both style and colour. A missing first cell leaves the default.
void TgmSpreadSheetTableViewMergeCellStyleHelper::CalculateBorder(TuiBorder ASide, const TRect& ALine,
                                                                  bool AItemExists)
{
    FBorderStyles[ASide] = sscbsDefault;
    FBorderColors[ASide] = clDefault;
    const TgmSpreadSheetCell* first = AItemExists ? View()->GetCell(ALine.Top, ALine.Left) : nullptr;
    if (!first)
        return;
    const TgmSpreadSheetBordersHandle* borders = first->StyleHandle()->Borders();
    const TgmSpreadSheetCellBorderStyle style = borders->BorderStyle[ASide];
    const TColor color = borders->BorderColor[ASide];
    // A default candidate gives the default whatever the other positions
    // hold; any other needs every position to have a cell with that side.
    if (style == sscbsDefault && color == clDefault)
        return;
    qint64 matching = 0;
    bool differs = false;
    View()->ForEachCell(ALine, [&](TgmSpreadSheetCell* ACell) {
        const TgmSpreadSheetBordersHandle* own = ACell->StyleHandle()->Borders();
        if (own->BorderStyle[ASide] == style && own->BorderColor[ASide] == color)
            ++matching;
        else
            differs = true;
    });
    // Positions without a cell never reach the callback, so the count exposes them: on an edge
    // three columns wide with only two cells, both matching, 2 != 3 and the side stays default.
    if (differs || matching != gmSpreadSheetAreaColumnCount(ALine) * gmSpreadSheetAreaRowCount(ALine))
        return;
    FBorderStyles[ASide] = style;
    FBorderColors[ASide] = color;
}

void TgmSpreadSheetTableViewMergeCellStyleHelper::CalculateCellStyles()
{
    const TRect area = gmSpreadSheetValidateArea(FMergeCell->Area());
    const int left = area.Left;
    const int top = area.Top;
    // With the active cell as pattern, all four lines shrink to the top-left cell. For columns
    // 1..3 and rows 2..5, right becomes 1 and bottom 2, so each side is read from row 2, column 1
    // alone.
    const int right = FUseActiveCellAsPattern ? left : area.Right;
    const int bottom = FUseActiveCellAsPattern ? top : area.Bottom;
    auto holdsCells = [this](int ARow) {
        const TgmSpreadSheetTableRowCells* cells = Rows()->FindRowCells(ARow);
        return cells && !cells->IsEmpty();
    };
    const bool bottomRow = holdsCells(bottom);
    const bool leftColumn = Columns()->GetItem(left) != nullptr;
    const bool rightColumn = Columns()->GetItem(right) != nullptr;
    const bool topRow = holdsCells(top);
    CalculateBorder(bBottom, TRect(left, bottom, right, bottom), bottomRow);
    CalculateBorder(bLeft, TRect(left, top, left, bottom), leftColumn);
    CalculateBorder(bRight, TRect(right, top, right, bottom), rightColumn);
    CalculateBorder(bTop, TRect(left, top, right, top), topRow);

    // The pattern is held as a handle of its own: the cell it comes from is
    // restyled on the way. Its facade is only read, so its owner (the
    // workbook) never hears of it.
    TgmSpreadSheetCellStyleHandle* handle = SpreadSheet()->CellStyles()->DefaultStyle();
    // The surviving non-empty cell comes first, then the top-left cell, then the workbook's
    // default style. The active-cell flag narrows only the border lines above, not this choice.
    if (FNonBlankCell)
        handle = FNonBlankCell->StyleHandle();
    else if (const TgmSpreadSheetCell* active = View()->GetCell(top, left))
        handle = active->StyleHandle();
    const TgmSpreadSheetCellStyle pattern(SpreadSheet(), handle);

    // This must stay ahead of the early return below: even a default pattern has to replace the
    // styles the existing cells had.
    View()->ForEachCell(area, [handle](TgmSpreadSheetCell* ACell) { ACell->SetStyleHandle(handle); });

    bool borderFound = false;
    for (TgmSpreadSheetCellBorderStyle style : FBorderStyles)
        borderFound = borderFound || style != sscbsDefault;
    // With nothing but defaults to spread, stopping here avoids creating cells, columns or rows
    // just to hold them.
    if (pattern.IsDefault() && !borderFound)
        return;
    const bool allRows = area.Top == 0 && area.Bottom >= gmSpreadSheetMaxRowIndex;
    const bool allColumns = area.Left == 0 && area.Right >= gmSpreadSheetMaxColumnIndex;
    // An area of full height is styled through its column items and one of full width through its
    // row items, instead of creating each cell. Full height is tested first, so a merge of the
    // whole sheet goes by columns.
    if (allRows)
        SpreadToItems(*Columns(), area.Left, area.Right, bLeft, bRight, pattern);
    else if (!allColumns)
        SpreadToCells(area, pattern);
    else
        SpreadToItems(*Rows(), area.Top, area.Bottom, bTop, bBottom, pattern);
}

// An inner side is reset to default rather than skipped, because the assigned pattern brings its
// own borders, which would otherwise show up inside the merged area.
void TgmSpreadSheetTableViewMergeCellStyleHelper::SetSide(TgmSpreadSheetCellStyle& AStyle, TuiBorder ASide,
                                                          bool AOuter) const
{
    TgmSpreadSheetCellBorder* border = AStyle.Borders(ASide);
    border->SetStyle(AOuter ? FBorderStyles[ASide] : sscbsDefault);
    border->SetColor(AOuter ? FBorderColors[ASide] : clDefault);
}

void TgmSpreadSheetTableViewMergeCellStyleHelper::SpreadToCells(const TRect& AArea,
                                                                const TgmSpreadSheetCellStyle& APattern)
{
    for (int row = AArea.Top; row <= AArea.Bottom; ++row)
        for (int column = AArea.Left; column <= AArea.Right; ++column) {
            TgmSpreadSheetCell* cell = View()->CreateCell(row, column);
            // Remembers whether the style object was there before, so that only one brought in by
            // this loop is released again and a large merge does not keep one per cell.
            const bool hadStyleObject = cell->HasStyleObject();
            TgmSpreadSheetCellStyle* style = cell->Style();
            style->Update([&] {
                style->Assign(APattern);
                // In rows 2..4 and columns 1..3, the cell at row 2, column 1 gets the top and left
                // borders, and the one at row 3, column 2 gets none. In a single-row area, each
                // cell gets both top and bottom.
                SetSide(*style, bTop, row == AArea.Top);
                SetSide(*style, bBottom, row == AArea.Bottom);
                SetSide(*style, bLeft, column == AArea.Left);
                SetSide(*style, bRight, column == AArea.Right);
            });
            if (!hadStyleObject)
                cell->ReleaseStyleObject();
        }
}

// Only the two sides across the run of items are set here; the other two stay as the pattern has
// them.
void TgmSpreadSheetTableViewMergeCellStyleHelper::SpreadToItems(TgmSpreadSheetTableItems& AItems, int AFirst,
                                                                int ALast, TuiBorder AFirstSide, TuiBorder ALastSide,
                                                                const TgmSpreadSheetCellStyle& APattern)
{
    for (int index = AFirst; index <= ALast; ++index) {
        TgmSpreadSheetCellStyle* style = AItems.CreateItem(index)->Style();
        // One edit per item: the row or column passes it to its cells once.
        style->Update([&] {
            style->Assign(APattern);
            SetSide(*style, AFirstSide, index == AFirst);
            SetSide(*style, ALastSide, index == ALast);
        });
    }
}

void TgmSpreadSheetTableViewMergeCellStyleHelper::MoveValueToActiveCell()
{
    const TRect area = FMergeCell->Area();
    const TRect activeArea(area.Left, area.Top, area.Left, area.Top);
    // A top-left cell that does not exist yet also differs from the source, and is then created.
    // Its style is already settled, so only the content has to move.
    if (FNonBlankCell && FNonBlankCell != View()->GetCell(area.Top, area.Left)) {
        TgmSpreadSheetCell* active = View()->CreateCell(area.Top, area.Left);
        // The non-empty cell's comment would move along here; comments join
        // with the floating objects. A formula moves as a cut and paste
        // moves it: a copy's relative references would name other cells,
        // or none (#REF!) past the sheet's edge.
        if (FNonBlankCell->IsFormula())
            active->SetAsFormula(View()->FormulaController()->MoveFormula(FNonBlankCell->GetAsFormula(), *active));
        else
            active->AssignData(*FNonBlankCell);
        FNonBlankCell->SetIsEmpty(true);
    }
    ClearCellsOutsideArea(area, activeArea, {ccoComments});
}
