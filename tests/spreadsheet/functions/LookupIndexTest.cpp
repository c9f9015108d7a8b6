// VLOOKUP with exact match over a long column of values answers, within a
// recalculation, from an index of the column built once for the pass. The
// column holds repeated numbers, zeros, blanks, texts, Booleans and errors,
// and is edited at random (formulas put into it and taken out again, rows
// inserted and deleted, undo): every lookup shows what a walk down the
// column gives, which the formula's own tree evaluated outside a
// recalculation does.

#include "support/FormulaTestWorkbook.h"

#include "spreadsheet/model/Options.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

class LookupIndex : public ::testing::Test, protected TTestFormulaWorkbook
{
protected:
    static constexpr int Rows = 400;
    static constexpr int Lookups = 60;

    void SetUp() override { Book.OptionsBehavior()->SetHistory(true); }
    // A key of any kind the column may hold, a blank among them.
    void PutKey(int ARow, int AColumn)
    {
        switch (Random.bounded(12)) {
        case 0: Sheet->ClearCells(TRect(AColumn, ARow, AColumn, ARow)); break;
        case 1: TypeAsStep(ARow, AColumn, QStringLiteral("k%1").arg(Random.bounded(5))); break;
        case 2: TypeAsStep(ARow, AColumn, Random.bounded(2) ? QStringLiteral("TRUE") : QStringLiteral("FALSE")); break;
        case 3:
            // An error as a value: a formula would make the lookups walk.
            PutErrorAsStep(ARow, AColumn, ecNA);
            break;
        case 4: TypeAsStep(ARow, AColumn, QStringLiteral("0")); break;
        case 5: TypeAsStep(ARow, AColumn, QStringLiteral("2.5")); break;
        default: TypeAsStep(ARow, AColumn, QString::number(int(Random.bounded(40)) - 5)); break;
        }
    }
    void ExpectWalked()
    {
        for (int row = 0; row < Lookups; ++row) {
            TgmSpreadSheetCell* cell = Sheet->GetCell(row, 3);
            TgmSpreadSheetFormula* formula = cell ? cell->GetAsFormula() : nullptr;
            ASSERT_NE(formula, nullptr) << row;
            ASSERT_EQ(ValueAt(row, 3).ToString(), FullEvaluationText(*formula))
                << row << " looks up " << ValueAt(row, 2).ToString().toStdString();
        }
    }

    QRandomGenerator Random{7321};
};

TEST_F(LookupIndex, ExactLookupsAgreeWithTheWalkUnderRandomEdits)
{
    Book.BeginUpdate();
    for (int row = 0; row < Rows; ++row) {
        PutKey(row, 0);
        Sheet->CreateCell(row, 1)->SetAsFloat(row + 1);
    }
    // What is looked up: numbers found and not found, 0, blanks, texts,
    // Booleans and an error.
    for (int row = 0; row < Lookups; ++row) {
        if (row % 10 != 9)
            PutKey(row, 2);
        Sheet->CreateCell(row, 3)->SetText(QStringLiteral("=VLOOKUP(C%1,$A$1:$B$%2,2,FALSE)").arg(row + 1).arg(Rows),
                                           true);
    }
    Book.EndUpdate();
    Book.History()->Clear();
    ExpectWalked();
    for (int edit = 0; edit < 150; ++edit) {
        const int row = int(Random.bounded(Rows));
        switch (Random.bounded(8)) {
        case 0:
            // A formula in the column (the lookups walk), then a value again.
            TypeAsStep(row, 0, QStringLiteral("=B%1-%1").arg(row + 1));
            Controller->AutomaticCalculation();
            ExpectWalked();
            PutKey(row, 0);
            break;
        case 1: InsertCellsAsStep(TRect(0, row, 1, row)); break;
        case 2: DeleteCellsAsStep(TRect(0, row, 1, row)); break;
        case 3: Book.History()->Undo(1); break;
        case 4: PutKey(int(Random.bounded(Lookups)), 2); break;
        default: PutKey(row, 0); break;
        }
        Controller->AutomaticCalculation();
        SCOPED_TRACE(edit);
        ExpectWalked();
    }
}

} // namespace
