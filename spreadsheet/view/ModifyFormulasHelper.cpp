/*
 * Writes a function call under columns and beside rows that hold numbers, or types the call into
 * the cell editor when nothing was written. ApplyToSelection walks the selected areas, lets the
 * column pass and then the row pass write formulas, and adds up their counts. Both passes work
 * alike: they drop leading lines without numbers, look for a free line for the results, and end
 * the summed range before it. A total of zero leads to Insert, which edits the text at the caret.
 */
#include "spreadsheet/view/ModifyFormulasHelper.h"

#include "platform/Geometry.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/history/HistoryActions.h"
#include "spreadsheet/model/references/ReferenceText.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/EditingController.h"
#include "spreadsheet/view/InplaceEdit.h"
#include "spreadsheet/view/TableViewController.h"

#include <algorithm>

namespace {

// The last row and column of the used area: no cell lies beyond them, so
// the scans stop there rather than at the sheet's end.
int LastRow(TgmSpreadSheetTableView* ASheet)
{
    return ASheet->Dimensions().Bottom;
}

int LastColumn(TgmSpreadSheetTableView* ASheet)
{
    return ASheet->Dimensions().Right;
}

// Whether a cell of row ARow (columns AFirst..ALast) passes ATest; with
// AByColumn the line is column ARow over rows AFirst..ALast.
template <typename TTest>
bool AnyInLine(int ALine, int AFirst, int ALast, bool AByColumn, TTest ATest)
{
    // An empty range, with AFirst above ALast, gives false. The passes below rely on this when no
    // numeric line was found.
    for (int i = AFirst; i <= ALast; ++i)
        if (AByColumn ? ATest(i, ALine) : ATest(ALine, i))
            return true;
    return false;
}

void WriteFormula(TgmSpreadSheetTableView* ASheet, int ARow, int AColumn, const QString& AFormula, const TRect& ARange)
{
    // AFormula is the bare name; the equals sign and the parentheses are added here.
    const QString text = QLatin1Char('=') + AFormula + QLatin1Char('(')
                         + gmSpreadSheetAreaReferenceToString(ARange, false) + QLatin1Char(')');
    ASheet->CreateCell(ARow, AColumn)->SetText(text, true);
}

} // namespace

bool TgmModifyFormulasHelper::IsNumericCell(TgmSpreadSheetTableView* ASheet, int ARow, int AColumn)
{
    TgmSpreadSheetCell* cell = ASheet->GetCell(ARow, AColumn);
    if (!cell)
        return false;
    // The stored type decides, not the value, so a formula counts as numeric whatever it returns.
    // A missing cell and the types not listed give false.
    switch (cell->DataType()) {
    case cdtCurrency:
    case cdtFloat:
    case cdtInteger:
    case cdtFormula:
        return true;
    default:
        return false;
    }
}

bool TgmModifyFormulasHelper::IsOccupiedCell(TgmSpreadSheetTableView* ASheet, int ARow, int AColumn,
                                             const QString& AFormula)
{
    TgmSpreadSheetCell* cell = ASheet->GetCell(ARow, AColumn);
    if (!cell || cell->DataType() == cdtBlank)
        return false;
    // A formula cell that yields no formula object cannot be compared with AFormula, so it counts
    // as occupied.
    if (cell->DataType() != cdtFormula || !cell->GetAsFormula())
        return true;
    // The opening parenthesis belongs to the test: a name that only starts
    // like the function is another function.
    const QString own = QLatin1Char('=') + AFormula + QLatin1Char('(');
    // Case is ignored, so "=sum(A1:A3)" leaves the position free for SUM.
    return !cell->GetAsFormula()->AsText().startsWith(own, Qt::CaseInsensitive);
}

int TgmModifyFormulasHelper::AddColumnFormulas(const QString& AFormula, TgmSpreadSheetTableView* ASheet,
                                               const TRect& AArea)
{
    const int lastRow = LastRow(ASheet);
    const int right = std::min(AArea.Right, LastColumn(ASheet));
    const auto numeric = [ASheet](int ARow, int AColumn) { return IsNumericCell(ASheet, ARow, AColumn); };
    const auto occupied = [ASheet, &AFormula](int ARow, int AColumn) {
        return IsOccupiedCell(ASheet, ARow, AColumn, AFormula);
    };
    TRect range = AArea;
    // Leading rows without numbers, such as a header, are left out of the range. If no row has
    // any, Top passes the last row scanned, the loop below finds nothing and the result is 0.
    while (range.Top <= std::min(range.Bottom, lastRow) && !AnyInLine(range.Top, range.Left, right, false, numeric))
        ++range.Top;
    // The search for the result row starts at the area's own bottom row. With numbers in A1:A4 and
    // A1:A5 selected, A5 is free, so it takes the formula over A1:A4. With A5 filled as well, the
    // formula goes to A6 and covers A1:A5. One row serves all columns, so an occupied cell in one
    // of them moves the results of all.
    int target = range.Bottom;
    while (target < gmSpreadSheetMaxRowIndex && AnyInLine(target, range.Left, right, false, occupied))
        ++target;
    range.Bottom = std::min(AArea.Bottom, target - 1);
    int count = 0;
    for (int column = range.Left; column <= right; ++column) {
        const int bottom = std::min(range.Bottom, lastRow);
        // A column without a number inside the final range gets no formula and is not counted.
        if (!AnyInLine(column, range.Top, bottom, true, numeric))
            continue;
        // An area reaching past the sheet's last row would leave target outside the sheet, so both
        // the position and the range are limited, with the range ending above the result.
        WriteFormula(ASheet, std::min(target, gmSpreadSheetMaxRowIndex), column, AFormula,
                     TRect(column, range.Top, column, std::min(range.Bottom, gmSpreadSheetMaxRowIndex - 1)));
        ++count;
    }
    return count;
}

int TgmModifyFormulasHelper::AddRowFormulas(const QString& AFormula, TgmSpreadSheetTableView* ASheet,
                                            const TRect& AArea)
{
    const int lastColumn = LastColumn(ASheet);
    const int bottom = std::min(AArea.Bottom, LastRow(ASheet));
    const auto numeric = [ASheet](int ARow, int AColumn) { return IsNumericCell(ASheet, ARow, AColumn); };
    const auto occupied = [ASheet, &AFormula](int ARow, int AColumn) {
        return IsOccupiedCell(ASheet, ARow, AColumn, AFormula);
    };
    TRect range = AArea;
    // This is the column pass turned on its side: leading columns without numbers, such as row
    // captions, are dropped from the range.
    while (range.Left <= std::min(range.Right, lastColumn) && !AnyInLine(range.Left, range.Top, bottom, true, numeric))
        ++range.Left;
    // The result column is searched from the area's right edge outwards. With A1:C1 selected and
    // C1 blank, the formula over A1:B1 goes into C1; with C1 filled, it goes into D1 and covers
    // A1:C1.
    int target = range.Right;
    while (target < gmSpreadSheetMaxColumnIndex && AnyInLine(target, range.Top, bottom, true, occupied))
        ++target;
    range.Right = std::min(AArea.Right, target - 1);
    int count = 0;
    for (int row = range.Top; row <= bottom; ++row) {
        if (!AnyInLine(row, range.Left, std::min(range.Right, lastColumn), false, numeric))
            continue;
        WriteFormula(ASheet, row, std::min(target, gmSpreadSheetMaxColumnIndex), AFormula,
                     TRect(range.Left, row, std::min(range.Right, gmSpreadSheetMaxColumnIndex - 1), row));
        ++count;
    }
    return count;
}

bool TgmModifyFormulasHelper::CanAddRowFormulas(TgmSpreadSheetTableView* ASheet, const TRect& AArea)
{
    // A single column has nothing to add up across.
    if (AArea.Right <= AArea.Left)
        return false;
    if (AArea.Top == AArea.Bottom)
        return true;
    // Over several rows the right column must be blank to take the results, so a plain block of
    // numbers gets column formulas alone. The bottom row is not tested, as it may hold the column
    // results.
    const int last = std::min(AArea.Bottom - 1, LastRow(ASheet));
    for (int row = AArea.Top; row <= last; ++row) {
        TgmSpreadSheetCell* cell = ASheet->GetCell(row, AArea.Right);
        if (cell && cell->DataType() != cdtBlank)
            return false;
    }
    return true;
}

void TgmModifyFormulasHelper::ApplyToSelection(const QString& AFormula, TgmSpreadSheetTableView* ASheet)
{
    if (!ASheet)
        return;
    int count = 0;
    {
        // The inner block closes the undo step and the update lock before an editor may open
        // below.
        TgmSpreadSheetHistoryActionScope step(ASheet->SpreadSheet()->History(),
                                              &TgmSpreadSheetHistoryEditCellAction::Create);
        TgmSpreadSheetViewUpdateLock lock(ASheet);
        TgmSpreadSheetTableViewSelection* selection = ASheet->Selection();
        for (int i = 0; i < selection->Count(); ++i) {
            const TRect area = selection->Items(i);
            // An area one row high gets no column formulas. The row pass comes second and reads
            // the sheet again, so it can take in results the column pass has just written.
            if (area.Bottom > area.Top)
                count += AddColumnFormulas(AFormula, ASheet, area);
            if (CanAddRowFormulas(ASheet, area))
                count += AddRowFormulas(AFormula, ASheet, area);
        }
    }
    if (count > 0)
        return;
    auto* controller = dynamic_cast<TgmSpreadSheetTableViewController*>(ASheet->Controller());
    TgmSpreadSheetTableViewEditingController* editing = controller ? controller->EditingController() : nullptr;
    if (!editing)
        return;
    if (!editing->IsEditing())
        editing->ShowEdit(QString());
    // The state is asked again because ShowEdit may not have opened an editor.
    if (editing->IsEditing())
        Insert(AFormula, editing->Edit(), ASheet->FormatSettings()->ListSeparator());
}

void TgmModifyFormulasHelper::Insert(const QString& AFormula, IgmSpreadSheetInplaceEdit* AEdit, QChar AListSeparator)
{
    if (!AEdit)
        return;
    QString text = AEdit->Text();
    // The caret is limited to the text, since the character before it is read below.
    int caret = std::clamp(AEdit->CaretPosition(), 0, int(text.size()));
    if (caret == 0) {
        text = QStringLiteral("=");
        caret = 1;
    }
    // With "=A1" and the caret at 3, a plus is inserted and the caret moves to 4. The text becomes
    // "=A1+SUM()" and the final caret is 4 + 3 + 1 = 8, just after the opening parenthesis.
    if (!gmSpreadSheetIsFormulaSeparatorChar(text.at(caret - 1), AListSeparator))
        text.insert(caret++, QLatin1Char('+'));
    text.insert(caret, AFormula + QStringLiteral("()"));
    AEdit->SetText(text);
    AEdit->SetModified(true);
    // The position is counted in the new text, so it is set after SetText.
    AEdit->SetCaretPosition(caret + int(AFormula.size()) + 1);
}
