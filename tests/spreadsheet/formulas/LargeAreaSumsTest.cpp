// Sums over large areas answer from the totals of the areas' blocks, kept
// from one recalculation to the next and dropped block by block as cells
// change. Under random edits (numbers, fractions that cannot be summed
// exactly, texts, errors, formulas in the area, cleared cells, rows inserted
// and deleted, undo) every sum shows what walking its cells gives.

#include "support/FormulaTestWorkbook.h"
#include "support/QtPrinters.h"

#include "spreadsheet/formulas/FormulaProgram.h"
#include "spreadsheet/formulas/FormulaResult.h"
#include "spreadsheet/model/io/FormulaAsTextInfo.h"
#include "spreadsheet/model/base/DialogServices.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/history/HistoryActions.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <string>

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

// Columns of copies summing areas (running totals, moving windows, sums in
// arithmetic, sums of other sums) evaluate on plain numbers where the
// blocks' totals answer them, and a change under a running total marks the
// whole column dirty by stretches of rows. A twin book whose formulas keep
// trees of their own takes the same edits: every cell shows the same in
// both, and sampled rows show what walking their cells gives.
TEST_F(LargeAreaSums, ColumnsOfCopiedSumsAgreeWithTheirOwnTreesUnderRandomEdits)
{
    const char* shapes[] = {"=SUM($A$1:A%1)",        "=SUM(A%1:B%2)",      "=SUM($A$1:A%1)*2-B%1",
                            "=SUM(D:D)-SUM($B$1:B%1)", "=SUM(E%1:E%3)",      "=SUM($A$1:C%1)/4",
                            "=E%1+SUM($C$5:C%1)"};
    constexpr int First = Columns + 1;
    // Copies down a block of totals and a part of the next: a sum that
    // cannot use the totals walks its cells, which costs the square of the
    // copies.
    constexpr int Members = 320;
    const int count = int(std::size(shapes));
    const int last = First + count - 1;
    auto text = [&shapes](int AShape, int ARow) {
        return QString::fromUtf8(shapes[AShape])
            .replace(QStringLiteral("%1"), QString::number(ARow))
            .replace(QStringLiteral("%2"), QString::number(ARow + 99))
            .replace(QStringLiteral("%3"), QString::number(ARow + 69));
    };
    TTestFormulaWorkbook twin;
    twin.Book.OptionsBehavior()->SetHistory(true);
    twin.Book.BeginUpdate();
    for (int row = 0; row < Rows; ++row)
        for (int column = 0; column < Columns; ++column)
            twin.Sheet->CreateCell(row, column)->SetAsFloat((row * 3 + column) % 50 + 0.5);
    twin.Book.EndUpdate();
    TTestFormulaWorkbook* books[] = {this, &twin};
    for (TTestFormulaWorkbook* book : books) {
        // A few numbers in column D, which only moves with whole rows.
        for (int row = 7; row < Rows; row += 50)
            book->Sheet->CreateCell(row, Columns)->SetAsFloat(row / 8.0);
        TgmSpreadSheetFormulaAsTextInfoList list(&book->Book);
        list.SetDocumentLoad(true);
        const TRect none(-1, -1, -1, -1);
        for (int shape = 0; shape < count; ++shape)
            for (int row = 0; row < Members; ++row)
                list.Add(book->Sheet->CreateCell(row, First + shape), text(shape, row + 1), none, false, false);
        book->Book.BeginUpdate();
        list.ResolveReferences();
        book->Book.EndUpdate();
    }
    for (int column = First; column <= last; ++column) {
        const TgmSpreadSheetFormulaProgram* program = Sheet->GetCell(Members / 2, column)->GetAsFormula()->Program();
        ASSERT_TRUE(program && program->IsPlain()) << column;
        for (int row = 0; row < Members; ++row)
            twin.Sheet->GetCell(row, column)->GetAsFormula()->Tokens();
    }
    auto formulaText = [](TTestFormulaWorkbook& ABook, int ARow, int AColumn) {
        TgmSpreadSheetCell* cell = ABook.Sheet->GetCell(ARow, AColumn);
        TgmSpreadSheetFormula* formula = cell ? cell->GetAsFormula() : nullptr;
        return formula ? ABook.Controller->FormulaText(formula) : QString();
    };
    QRandomGenerator random(2087);
    auto pick = [&random](int ACount) { return int(random.bounded(ACount)); };
    // The texts only after edits that move cells (they cost more than the
    // values to build).
    auto compare = [&](int AEdit, bool ATexts) {
        SCOPED_TRACE("edit " + std::to_string(AEdit));
        for (int row = 0; row < Members + 5; ++row)
            for (int column = 0; column <= last; ++column) {
                ASSERT_EQ(ValueAt(row, column).ToString(), twin.ValueAt(row, column).ToString())
                    << "row " << row + 1 << " column " << column << " " << formulaText(*this, row, column).toStdString();
                if (ATexts) {
                    ASSERT_EQ(formulaText(*this, row, column), formulaText(twin, row, column))
                        << "row " << row + 1 << " column " << column;
                }
            }
        // Outside a recalculation a circle reads otherwise.
        for (int sample = 0; sample < 12 && Controller->CircularReferencePaths().empty(); ++sample) {
            const int row = pick(Members);
            const int column = First + pick(count);
            if (Sheet->GetCell(row, column) && Sheet->GetCell(row, column)->GetAsFormula())
                ExpectWalked(row, column);
        }
    };
    for (TTestFormulaWorkbook* book : books)
        book->Controller->AutomaticCalculation();
    compare(-1, true);
    ASSERT_FALSE(HasFatalFailure());
    bool walking = false;
    for (int edit = 0; edit < 120; ++edit) {
        const int row = pick(Members + 5);
        const int column = pick(Columns);
        const int member = First + pick(count);
        // Numbers the totals add exactly most of the time. Any other value
        // makes every sum over its block walk while it stays: it is mostly
        // undone at once.
        const int kind = walking && pick(4) != 0 ? 4 : pick(17);
        const QString number = QString::number((pick(2000) - 700) / 4.0);
        const QString typed[] = {QStringLiteral("x"),   QStringLiteral("=1/0"), QStringLiteral("=A1+%1").arg(pick(9)),
                                 QStringLiteral("0.1"), QStringLiteral("TRUE"), number, number, number, number, number};
        const int typedIndex = pick(int(std::size(typed)));
        const QString value = typed[typedIndex];
        walking = typedIndex >= 1 && typedIndex <= 4 && (kind == 7 || kind >= 10);
        const QString first = QString::number(pick(90) + 0.25);
        const QString shape = text(member - First, row + 1);
        for (TTestFormulaWorkbook* book : books) {
            try {
                switch (kind) {
                case 0: book->InsertCellsAsStep(TRect(0, row, Columns - 1, row)); break;
                case 1: book->DeleteCellsAsStep(TRect(0, row, Columns - 1, row)); break;
                case 2: book->InsertCellsAsStep(TRect(0, row, gmSpreadSheetMaxColumnIndex, row)); break;
                case 3: book->DeleteCellsAsStep(TRect(0, row, gmSpreadSheetMaxColumnIndex, row)); break;
                case 4:
                case 5: book->Book.History()->Undo(1); break;
                case 6: book->Sheet->ClearCells(TRect(0, row, Columns - 1, row)); break;
                // A member taken out of its column, and typed back.
                case 7: book->TypeAsStep(row, member, value); break;
                case 8: book->TypeAsStep(row, member, shape); break;
                // The first cell every running total reads.
                case 9:
                case 10: book->TypeAsStep(0, 0, kind == 9 ? first : value); break;
                default: book->TypeAsStep(row, column, value); break;
                }
                book->Controller->AutomaticCalculation();
            } catch (const EgmSpreadSheetCircularReferencesError&) {
                // A typed formula closed a circle: both books are told alike.
            }
        }
        compare(edit, kind <= 5);
        if (HasFatalFailure())
            return;
    }
}

} // namespace
