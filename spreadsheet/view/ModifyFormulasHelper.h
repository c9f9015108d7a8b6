#pragma once
// Inserting a worksheet function by name (AutoSum with SUM): into the
// selection, one formula under each numeric column and beside each numeric
// row of every area; when that writes nothing, as a call typed into the cell
// editor at the caret.

#include <QChar>
#include <QString>

class IgmSpreadSheetInplaceEdit;
class TgmSpreadSheetTableView;
struct TRect;

class TgmModifyFormulasHelper
{
public:
    // AFormula is the function's name ("SUM"). The formulas of all areas are
    // one undo step. When none is written, the sheet's editor opens (if it
    // is not open) and the call is typed into it.
    static void ApplyToSelection(const QString& AFormula, TgmSpreadSheetTableView* ASheet);
    // Types AFormula + "()" at the caret of the editor, after a "+" when the
    // caret does not follow a formula separator; at position 0 the text
    // becomes "=" + the call. The caret ends between the parentheses.
    static void Insert(const QString& AFormula, IgmSpreadSheetInplaceEdit* AEdit, QChar AListSeparator);

    // Only a blank position is free, or a formula that calls AFormula itself
    // and nothing else before: "=SUM(" is overwritten by a new sum, while
    // "=SUMIF(" or "=SUMPRODUCT(" is the user's and stays.
    static bool IsOccupiedCell(TgmSpreadSheetTableView* ASheet, int ARow, int AColumn, const QString& AFormula);
    static bool IsNumericCell(TgmSpreadSheetTableView* ASheet, int ARow, int AColumn);

private:
    // The formulas written for an area, under its columns and beside its rows.
    static int AddColumnFormulas(const QString& AFormula, TgmSpreadSheetTableView* ASheet, const TRect& AArea);
    static int AddRowFormulas(const QString& AFormula, TgmSpreadSheetTableView* ASheet, const TRect& AArea);
    static bool CanAddRowFormulas(TgmSpreadSheetTableView* ASheet, const TRect& AArea);
};
