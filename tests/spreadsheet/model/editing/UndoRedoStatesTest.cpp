// Short edit sequences the random checks found leaving another state behind
// on undo or redo, each shrunk to what still showed the fault: every undo
// gives back the state seen before its step (texts, styles, hidden columns
// and rows, merged areas), and every redo the state seen after it.
#include "EditingFixture.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/history/HistoryActions.h"
#include "spreadsheet/model/styles/CellStyle.h"

#include <functional>

namespace {

using TStep = std::function<void(TgmSpreadSheetTableView*)>;

struct TStatesCase
{
    const char* Fault;
    std::vector<TStep> Steps;
};

void PrintTo(const TStatesCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.Fault;
}

class TUndoRedoStates : public TEditingFixture, public ::testing::WithParamInterface<TStatesCase>
{
protected:
    void SetUp() override
    {
        TEditingFixture::SetUp();
        gmSpreadSheetInstallFormulaEngine(Book);
    }
    // Texts and styles of A1:L12, the hidden state of the first rows and
    // columns, and the merged areas.
    std::string State()
    {
        QStringList parts;
        for (int row = 0; row < 12; ++row)
            for (int column = 0; column < 12; ++column) {
                TgmSpreadSheetCell* cell = Sheet->GetCell(row, column);
                if (!cell)
                    continue;
                QString shown = EditValue(cell);
                const TgmSpreadSheetCellStyleHandle* style = cell->StyleHandle();
                if (style->Font()->Style.Contains(fsItalic))
                    shown += QStringLiteral("/i");
                if (style->Font()->Style.Contains(fsBold))
                    shown += QStringLiteral("/b");
                if (style->AlignHorz() == ssahCenter)
                    shown += QStringLiteral("/c");
                if (!shown.isEmpty())
                    parts << Name(row, column) + u'=' + shown;
            }
        QString rows, columns;
        for (int i = 0; i < 12; ++i) {
            rows += Sheet->Rows()->GetItemVisible(i) ? u'.' : u'h';
            columns += Sheet->Columns()->GetItemVisible(i) ? u'.' : u'h';
        }
        parts << QStringLiteral("rows ") + rows << QStringLiteral("columns ") + columns;
        QStringList merged;
        Sheet->MergedCells()->EnumCells([&merged](TgmSpreadSheetMergedCell* ACell) {
            merged << gmSpreadSheetAreaReferenceToString(ACell->Area(), false);
        });
        merged.sort();
        parts << QStringLiteral("merged ") + merged.join(u' ');
        return parts.join(QStringLiteral(" ")).toStdString();
    }
};

TEST_P(TUndoRedoStates, UndoAndRedoGiveBackEachState)
{
    SCOPED_TRACE(GetParam().Fault);
    std::vector<std::string> states{State()};
    for (const TStep& step : GetParam().Steps) {
        step(Sheet);
        states.push_back(State());
    }
    const int steps = int(GetParam().Steps.size());
    ASSERT_EQ(Book.History()->UndoActionCount(), steps);
    for (int i = steps; i > 0; --i) {
        Book.History()->Undo(1);
        EXPECT_EQ(State(), states[size_t(i - 1)]) << "undo to state " << i - 1;
    }
    for (int i = 1; i <= steps; ++i) {
        Book.History()->Redo(1);
        EXPECT_EQ(State(), states[size_t(i)]) << "redo to state " << i;
    }
}

// The steps of the cases, as the user makes them.
TStep Typing(int ARow, int AColumn, const char* AText)
{
    return [=](TgmSpreadSheetTableView* S) { S->CreateCell(ARow, AColumn)->SetText(QString::fromUtf8(AText), true); };
}

TStep HidingColumns(int AFirst, int ALast)
{
    return [=](TgmSpreadSheetTableView* S) {
        TgmSpreadSheetHistoryActionScope action(S->SpreadSheet()->History(), &TgmSpreadSheetHistoryAction::Create);
        S->Columns()->SetItemsVisible(AFirst, ALast, false);
    };
}

// AStyle: fsItalic, fsBold, or -1 for centred.
TStep Formatting(const TRect& AArea, int AStyle)
{
    return [=](TgmSpreadSheetTableView* S) {
        TgmSpreadSheetHistoryActionScope action(S->SpreadSheet()->History(), &TgmSpreadSheetHistoryAction::Create);
        for (int row = AArea.Top; row <= AArea.Bottom; ++row)
            for (int column = AArea.Left; column <= AArea.Right; ++column) {
                TgmSpreadSheetCellStyle* style = S->CreateCell(row, column)->Style();
                if (AStyle < 0)
                    style->SetAlignHorz(ssahCenter);
                else
                    style->Font()->SetStyle(TuiFontStyles({TuiFontStyle(AStyle)}));
            }
    };
}

TStep Merging(const TRect& AArea)
{
    return [=](TgmSpreadSheetTableView* S) {
        S->Selection()->Clear();
        S->Selection()->Add(AArea);
        S->MergeSelected();
    };
}

TStep Splitting(const TRect& AArea)
{
    return [=](TgmSpreadSheetTableView* S) {
        S->Selection()->Clear();
        S->Selection()->Add(AArea);
        S->SplitSelected();
    };
}

// The columns of AArea ordered by the values of its first row, descending.
TStep SortingColumns(const TRect& AArea)
{
    return [=](TgmSpreadSheetTableView* S) { S->SortByRowValues(AArea, {soDescending}, {AArea.Top}); };
}

TStep Inserting(const TRect& AArea, TgmSpreadSheetCellsModification AMode)
{
    return [=](TgmSpreadSheetTableView* S) { S->InsertCells(AArea, AMode, mccrRaiseException); };
}

TStep Deleting(const TRect& AArea, TgmSpreadSheetCellsModification AMode)
{
    return [=](TgmSpreadSheetTableView* S) { S->DeleteCells(AArea, AMode, mccrRaiseException); };
}

constexpr int MaxColumn = gmSpreadSheetMaxColumnIndex;
constexpr int MaxRow = gmSpreadSheetMaxRowIndex;

// Areas as (left, top, right, bottom), 0-based.
const TStatesCase StatesCases[] = {
    {"column G hidden, H8:I9 deleted with a shift left",
     {Typing(7, 9, "j8"), HidingColumns(6, 6), Deleting(TRect(7, 7, 8, 8), cmShiftCellsHorizontally)}},
    // The shift makes column items inside the hidden column, which take
    // its hidden state over: undoing the hide must show them again.
    {"column G hidden, cells shifted right into it",
     {HidingColumns(6, 6), Formatting(TRect(3, 1, 5, 1), fsBold), Inserting(TRect(1, 0, 3, 2), cmShiftCellsHorizontally)}},
    {"column H hidden beside a text, a cell inserted before it",
     {Typing(2, 7, "x1"), HidingColumns(7, 8), Inserting(TRect(3, 2, 3, 2), cmShiftCellsHorizontally)}},
    // A merged area moved by a shift gives its cells the style of its
    // first cell again: undo brings back the styles they had.
    {"a formatted cell of a merged area, rows inserted above it",
     {Merging(TRect(0, 3, 1, 3)), Formatting(TRect(1, 1, 1, 3), -1), Inserting(TRect(0, 3, MaxColumn, 3), cmShiftRows)}},
    {"the first cell of a merged area formatted, rows inserted above it",
     {Merging(TRect(7, 5, 7, 7)), Formatting(TRect(7, 5, 7, 5), fsBold), Inserting(TRect(0, 2, MaxColumn, 2), cmShiftRows)}},
    {"a merged area formatted in part, a column inserted before it",
     {Merging(TRect(5, 3, 7, 4)), Formatting(TRect(6, 3, 6, 5), -1), Inserting(TRect(0, 0, 0, MaxRow), cmShiftColumns)}},
    // The inserted column takes its neighbour's style before the area
    // restyles that neighbour, on redo as the first time.
    {"a column inserted into a merged area beside a formatted cell",
     {Merging(TRect(4, 1, 6, 3)), Formatting(TRect(3, 3, 5, 4), fsBold), Inserting(TRect(5, 0, 5, MaxRow), cmShiftColumns)}},
    {"a merged area formatted in part, cells inserted above it",
     {Merging(TRect(3, 6, 4, 7)), Formatting(TRect(3, 6, 4, 6), fsItalic), Inserting(TRect(3, 0, 4, 1), cmShiftCellsVertically)}},
    // Undo moves the upper area back onto the place the lower one holds
    // until its own undo moves it on.
    {"two merged areas moved up by a delete",
     {Merging(TRect(4, 7, 5, 7)), Merging(TRect(4, 4, 4, 6)), Deleting(TRect(4, 1, 6, 3), cmShiftCellsVertically)}},
    {"a split of two merged areas at once",
     {Merging(TRect(3, 2, 4, 3)), Merging(TRect(1, 3, 2, 5)), Splitting(TRect(2, 1, 4, 3))}},
    // The sort moves C8 to B8, where its relative corner A$4 points off
    // the sheet: #REF! for good, not again B$4 once an insert moves the
    // formula two columns to the right.
    {"a formula sorted to where its relative corner leaves the sheet, columns inserted before it",
     {Typing(7, 1, "=SUM(G$6:C$1)"), Typing(7, 2, "=SUM($B7:A$4)"), SortingColumns(TRect(0, 5, 2, 7)),
      Inserting(TRect(1, 0, 2, MaxRow), cmShiftColumns)}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TUndoRedoStates, ::testing::ValuesIn(StatesCases));

} // namespace
