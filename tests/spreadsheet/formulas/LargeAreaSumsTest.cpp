// Sums over large areas answer from the totals of the areas' blocks, kept
// from one recalculation to the next and dropped block by block as cells
// change. Under random edits (numbers, fractions that cannot be summed
// exactly, texts, errors, formulas in the area, cleared cells, rows inserted
// and deleted, undo) every sum shows what walking its cells gives.

#include "support/FormulaTestWorkbook.h"
#include "support/QtPrinters.h"

#include "spreadsheet/formulas/FormulaResult.h"
#include "spreadsheet/model/base/DialogServices.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/history/HistoryActions.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace {

class LargeAreaSums : public ::testing::Test, public TTestFormulaWorkbook
{
protected:
    static constexpr int Rows = 1500;
    static constexpr int Columns = 3;

    void SetUp() override
    {
        Book.OptionsBehavior()->SetHistory(true);
        Book.BeginUpdate();
        for (int row = 0; row < Rows; ++row)
            for (int column = 0; column < Columns; ++column)
                Sheet->CreateCell(row, column)->SetAsFloat((row * 3 + column) % 50 + 0.5);
        Book.EndUpdate();
    }
    // One edit of a random kind at a random place of the first AColumns
    // columns: a number, a text, an error, a formula, a fraction the blocks
    // cannot sum exactly, a cleared row, a row inserted or deleted, or an
    // undo.
    void EditAtRandom(QRandomGenerator& ARandom, int AColumns)
    {
        auto pick = [&ARandom](int ACount) { return int(ARandom.bounded(ACount)); };
        const int target = pick(Rows + 5);
        const int where = pick(AColumns);
        switch (pick(10)) {
        case 0:
            TypeAsStep(target, where, QStringLiteral("x"));
            break;
        case 1:
            TypeAsStep(target, where, QStringLiteral("=1/0"));
            break;
        case 2:
            TypeAsStep(target, where, QStringLiteral("=A1+%1").arg(pick(9)));
            break;
        case 3:
            Sheet->ClearCells(TRect(0, target, AColumns - 1, target));
            break;
        case 4:
            TypeAsStep(target, where, QStringLiteral("0.1"));
            break;
        case 5: InsertCellsAsStep(TRect(0, target, AColumns - 1, target)); break;
        case 6: DeleteCellsAsStep(TRect(0, target, AColumns - 1, target)); break;
        case 7:
            Book.History()->Undo(1);
            break;
        default:
            TypeAsStep(target, where, QString::number(pick(2000) - 700));
            break;
        }
    }
    // What the formula in the cell shows against the walk of its own tree,
    // evaluated outside a recalculation (no blocks asked).
    void ExpectWalked(int ARow, int AColumn)
    {
        TgmSpreadSheetCell* cell = Sheet->GetCell(ARow, AColumn);
        TgmSpreadSheetFormula* formula = cell ? cell->GetAsFormula() : nullptr;
        ASSERT_NE(formula, nullptr) << ARow;
        ASSERT_EQ(ValueAt(ARow, AColumn).ToString(), FullEvaluationText(*formula))
            << Controller->FormulaText(formula).toStdString();
    }
};

TEST_F(LargeAreaSums, SumsAgreeWithTheWalkUnderRandomEdits)
{
    // Whole areas, areas starting and ending inside blocks, one column and
    // a whole column, the counts and averages that share the sums.
    const char* formulas[] = {"=SUM(A1:C1500)", "=SUM(A3:C1200)",   "=SUM(B:B)",      "=COUNT(A10:C1490)",
                              "=AVERAGE(A1:B1500)", "=SUM(A700:A1500)", "=SUM(A1:C1500)*2"};
    const int column = Columns + 2;
    int row = 0;
    for (const char* text : formulas)
        TypeAsStep(row++, column, QString::fromUtf8(text));
    const int count = row;
    // Undo takes back the edits, not the sums.
    Book.History()->Clear();
    QRandomGenerator random(4451);
    for (int edit = 0; edit < 200; ++edit) {
        EditAtRandom(random, Columns);
        Controller->AutomaticCalculation();
        SCOPED_TRACE(edit);
        for (int r = 0; r < count; ++r)
            ExpectWalked(r, column);
    }
}

// Sums from the first row down (running totals), wide areas with sparse
// and empty columns, and areas ending just before, on and after a block's
// edge answer from the columns' runs of totals, and the first sum over an
// area builds its blocks' totals row by row: each shows what walking its
// cells gives, under random edits across the area's columns.
TEST_F(LargeAreaSums, RunsOfTotalsAgreeWithTheWalkUnderRandomEdits)
{
    constexpr int wide = 10;
    Book.BeginUpdate();
    for (int row = 0; row < Rows; row += 3)
        for (int column = Columns + 1; column < wide; column += 2)
            Sheet->CreateCell(row, column)->SetAsFloat((row + column) % 40 - 11.25);
    Book.EndUpdate();
    QStringList formulas;
    for (const int last : {64, 255, 256, 257, 511, 512, 700, 1024, 1280, 1500})
        formulas << QStringLiteral("=SUM($A$1:A%1)").arg(last) << QStringLiteral("=SUM($B$300:D%1)").arg(last);
    formulas << QStringLiteral("=SUM(A1:J1500)") << QStringLiteral("=COUNT(E257:J1300)")
             << QStringLiteral("=AVERAGE(A1:J1536)") << QStringLiteral("=SUM(D1:D1500)*SUM(J:J)");
    const int column = wide + 2;
    for (int row = 0; row < formulas.size(); ++row)
        TypeAsStep(row, column, formulas[row]);
    Book.History()->Clear();
    for (int row = 0; row < formulas.size(); ++row)
        ExpectWalked(row, column);
    QRandomGenerator random(9173);
    for (int edit = 0; edit < 150; ++edit) {
        EditAtRandom(random, wide);
        Controller->AutomaticCalculation();
        SCOPED_TRACE(edit);
        for (int row = 0; row < formulas.size(); ++row)
            ExpectWalked(row, column);
    }
}

} // namespace
