// Ranges whose two corners differ in "$" on the shifted axis: inserting or
// deleting rows or columns moves the formula's own cell and the range's
// relative corner together, and undo gives back the exact text.
#include "ControllerFixture.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/history/History.h"

namespace {

// History is switched on here because the checks rest on undo and redo; the formula engine is
// needed so that typed ranges become references that can shift.
class TMixedReferenceShift : public TControllerFixture
{
protected:
    void SetUp() override
    {
        TControllerFixture::SetUp();
        gmSpreadSheetInstallFormulaEngine(Book);
        Book.OptionsBehavior()->SetHistory(true);
    }

    // A missing cell reads as an empty text, so a formula that landed elsewhere shows up as a
    // failed comparison and not as a null access.
    QString TextAt(int ARow, int AColumn)
    {
        TgmSpreadSheetCell* cell = Sheet->GetCell(ARow, AColumn);
        return cell ? TgmSpreadSheetTableViewEditingController::GetCellEditValue(cell) : QString();
    }
};

struct TShiftCase
{
    // Becomes part of the GoogleTest name, so it must be unique in the table and made of letters
    // and digits, without spaces.
    const char* Name;
    int Row, Column; // where the formula is typed (0-based)
    const char* Formula;
    // Run once per case; the later repeat comes from the history's redo, not from a second call.
    std::function<void(TgmSpreadSheetTableView*)> Operation;
    int NewRow, NewColumn;
    const char* Expected;
};

// AFirst and ALast are 0-based and inclusive: 4, 4 inserts one column before E. The band spans the
// full height of the sheet, so whole columns shift. The three helpers below work the same way.
void InsertColumns(TgmSpreadSheetTableView* S, int AFirst, int ALast)
{
    S->InsertCells(TRect(AFirst, 0, ALast, gmSpreadSheetMaxRowIndex), cmShiftColumns);
}
void InsertRows(TgmSpreadSheetTableView* S, int AFirst, int ALast)
{
    S->InsertCells(TRect(0, AFirst, gmSpreadSheetMaxColumnIndex, ALast), cmShiftRows);
}
void DeleteRows(TgmSpreadSheetTableView* S, int AFirst, int ALast)
{
    S->DeleteCells(TRect(0, AFirst, gmSpreadSheetMaxColumnIndex, ALast), cmShiftRows);
}
void DeleteColumns(TgmSpreadSheetTableView* S, int AFirst, int ALast)
{
    S->DeleteCells(TRect(AFirst, 0, ALast, gmSpreadSheetMaxRowIndex), cmShiftColumns);
}

// DeleteRowsInsideCountIf removes rows 6 and 7 (indices 5 and 6). The end corner of $B$5:$B7 is
// itself deleted, so the range shrinks to $B$5:$B5 and the formula moves from A8 to A6.
// DeleteTheAbsoluteCornerRow removes row 3: $B$3 keeps its text, since the range now starts at the
// row that moved up, while D5 becomes D4.
const TShiftCase ShiftCases[] = {
    {"InsertColumnBeforeMixedRow", 9, 5, "=SUM($G$1:G$1)", [](auto* S) { InsertColumns(S, 4, 4); }, 9, 6,
     "=SUM($H$1:H$1)"},
    {"InsertRowsBeforeMixedColumn", 0, 0, "=AVERAGE($F1:$G$1)", [](auto* S) { InsertRows(S, 0, 1); }, 2, 0,
     "=AVERAGE($F3:$G$3)"},
    {"InsertRowsAboveMixedSum", 9, 5, "=SUM($F1:$G$1)", [](auto* S) { InsertRows(S, 0, 0); }, 10, 5,
     "=SUM($F2:$G$2)"},
    {"DeleteRowsInsideCountIf", 7, 0, "=COUNTIF($B$5:$B7,\">0\")", [](auto* S) { DeleteRows(S, 5, 6); }, 5, 0,
     "=COUNTIF($B$5:$B5,\">0\")"},
    {"DeleteTheAbsoluteCornerRow", 8, 1, "=SUMIF($B$3:D5,\"<0\")", [](auto* S) { DeleteRows(S, 2, 2); }, 7, 1,
     "=SUMIF($B$3:D4,\"<0\")"},
    {"DeleteColumnBeforeMixedRow", 9, 7, "=SUM($G$1:G$1)", [](auto* S) { DeleteColumns(S, 0, 0); }, 9, 6,
     "=SUM($F$1:F$1)"},
    // Corners typed the other way round keep their order and their "$".
    {"DeleteColumnBeforeReversedColumns", 0, 5, "=SUM(H2:$F8)", [](auto* S) { DeleteColumns(S, 2, 2); }, 0, 4,
     "=SUM(G2:$E8)"},
    {"DeleteRowAboveReversedRows", 11, 3, "=SUM(B9:$A$2)", [](auto* S) { DeleteRows(S, 0, 0); }, 10, 3,
     "=SUM(B8:$A$1)"},
    {"InsertRowsAboveReversedRows", 11, 3, "=SUM(B9:$A$2)", [](auto* S) { InsertRows(S, 0, 1); }, 13, 3,
     "=SUM(B11:$A$4)"},
    {"InsertColumnInsideReversedColumns", 4, 4, "=SUM($C$5:A$1)", [](auto* S) { InsertColumns(S, 1, 1); }, 4, 5,
     "=SUM($D$5:A$1)"},
    {"DeleteRowsInsideReversedRows", 19, 3, "=SUM($B7:B$3)", [](auto* S) { DeleteRows(S, 2, 3); }, 17, 3,
     "=SUM($B5:B$3)"},
};

class TMixedReferenceShiftTable : public TMixedReferenceShift, public ::testing::WithParamInterface<TShiftCase>
{
};

TEST_P(TMixedReferenceShiftTable, ShiftUndoRedo)
{
    const TShiftCase& c = GetParam();
    Sheet->CreateCell(c.Row, c.Column)->SetText(QString::fromUtf8(c.Formula), true);
    Book.FormulaController()->AutomaticCalculation();
    // Drops the step that typing the formula recorded, so that the first undo takes back the
    // operation itself.
    Book.History()->Clear();
    c.Operation(Sheet);
    EXPECT_EQ(TextAt(c.NewRow, c.NewColumn).toStdString(), c.Expected);
    Book.History()->Undo(1);
    EXPECT_EQ(TextAt(c.Row, c.Column).toStdString(), c.Formula);
    Book.History()->Redo(1);
    EXPECT_EQ(TextAt(c.NewRow, c.NewColumn).toStdString(), c.Expected);
    // This undo starts from the state that redo built, so it also catches a redo that shows the
    // right text but cannot be taken back exactly.
    Book.History()->Undo(1);
    EXPECT_EQ(TextAt(c.Row, c.Column).toStdString(), c.Formula);
}

INSTANTIATE_TEST_SUITE_P(ShiftCases, TMixedReferenceShiftTable, ::testing::ValuesIn(ShiftCases),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

} // namespace
