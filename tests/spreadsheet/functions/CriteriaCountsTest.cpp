// COUNTIF over long areas answers, within a recalculation, from counts its
// blocks keep for each criterion from one recalculation to the next, dropped
// block by block as cells change. Under random edits of every kind of value
// (numbers, texts that read as numbers, empty texts, Booleans, errors,
// blanks, a formula put in and taken out again), rows inserted and deleted,
// undo, and a criterion read from a cell that changes too, every count shows
// what walking its cells gives, which the formula's own tree evaluated
// outside a recalculation does.

#include "support/FormulaTestWorkbook.h"

#include "spreadsheet/model/Options.h"

#include <QRandomGenerator>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

class CriteriaCounts : public ::testing::Test, protected TTestFormulaWorkbook
{
protected:
    static constexpr int Rows = 700;

    void SetUp() override { Book.OptionsBehavior()->SetHistory(true); }
    void PutValue(int ARow, int AColumn)
    {
        switch (Random.bounded(12)) {
        case 0: Sheet->ClearCells(TRect(AColumn, ARow, AColumn, ARow)); break;
        case 1: TypeAsStep(ARow, AColumn, QStringLiteral("k%1").arg(Random.bounded(3))); break;
        case 2: TypeAsStep(ARow, AColumn, Random.bounded(2) ? QStringLiteral("TRUE") : QStringLiteral("FALSE")); break;
        case 3: PutErrorAsStep(ARow, AColumn, ecNA); break;
        case 4: {
            // A text that reads as a number, and an empty text.
            TgmSpreadSheetHistoryActionScope action(Book.History(), &TgmSpreadSheetHistoryEditCellAction::Create);
            Sheet->CreateCell(ARow, AColumn)->SetAsString(Random.bounded(2) ? QStringLiteral("5") : QString());
            break;
        }
        default: TypeAsStep(ARow, AColumn, QString::number(int(Random.bounded(12)) - 3)); break;
        }
    }
    void ExpectWalked(int ACount)
    {
        for (int row = 0; row < ACount; ++row) {
            TgmSpreadSheetCell* cell = Sheet->GetCell(row, 5);
            TgmSpreadSheetFormula* formula = cell ? cell->GetAsFormula() : nullptr;
            ASSERT_NE(formula, nullptr) << row;
            ASSERT_EQ(ValueAt(row, 5).ToString(), FullEvaluationText(*formula))
                << Controller->FormulaText(formula).toStdString();
        }
    }

    QRandomGenerator Random{5147};
};

TEST_F(CriteriaCounts, CountsAgreeWithTheWalkUnderRandomEdits)
{
    Book.BeginUpdate();
    for (int row = 0; row < Rows; ++row) {
        PutValue(row, 0);
        PutValue(row, 1);
    }
    Book.EndUpdate();
    // Whole blocks, areas beginning and ending inside blocks, two columns,
    // a whole column; criteria of every kind, one of them read from D1.
    const QStringList formulas = {
        QStringLiteral("=COUNTIF(A1:A700,\">2\")"),    QStringLiteral("=COUNTIF(A3:B650,\"<=0\")"),
        QStringLiteral("=COUNTIF(A:A,5)"),             QStringLiteral("=COUNTIF(B257:B512,\"<>5\")"),
        QStringLiteral("=COUNTIF(A1:B700,\"\")"),      QStringLiteral("=COUNTIF(A1:A700,\"<>\")"),
        QStringLiteral("=COUNTIF(B1:B700,\"k*\")"),    QStringLiteral("=COUNTIF(A1:B700,\"#N/A\")"),
        QStringLiteral("=COUNTIF(A1:A700,TRUE)"),      QStringLiteral("=COUNTIF(B100:B690,\"=k1\")"),
        QStringLiteral("=COUNTIF(A1:B700,D1)"),        QStringLiteral("=COUNTIF(A1:A1000,\"<>k2\")")};
    for (int row = 0; row < formulas.size(); ++row)
        TypeAsStep(row, 5, formulas[row]);
    TypeAsStep(0, 3, QStringLiteral("5"));
    Book.History()->Clear();
    ExpectWalked(int(formulas.size()));
    for (int edit = 0; edit < 150; ++edit) {
        const int row = int(Random.bounded(Rows));
        const int column = int(Random.bounded(2));
        switch (Random.bounded(9)) {
        case 0:
            // A formula in the area (the counts walk), then a value again.
            TypeAsStep(row, column, QStringLiteral("=%1+1").arg(Random.bounded(5)));
            Controller->AutomaticCalculation();
            ExpectWalked(int(formulas.size()));
            PutValue(row, column);
            break;
        case 1: InsertCellsAsStep(TRect(0, row, 1, row)); break;
        case 2: DeleteCellsAsStep(TRect(0, row, 1, row)); break;
        case 3: Book.History()->Undo(1); break;
        case 4: PutValue(0, 3); break;
        default: PutValue(row, column); break;
        }
        Controller->AutomaticCalculation();
        SCOPED_TRACE(edit);
        ExpectWalked(int(formulas.size()));
    }
}

} // namespace
