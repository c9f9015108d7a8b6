// VLOOKUP with exact match over a long column of values answers, within a
// recalculation, from an index of the column kept until the column changes.
// The column holds repeated numbers, zeros, blanks, texts, Booleans and
// errors, and is edited at random (formulas put into it and taken out
// again, rows inserted and deleted, undo): every lookup shows what a walk
// down the column gives, which the formula's own tree evaluated outside a
// recalculation does.
//
// A table lookup that found a line is not calculated again for a change in
// its table's other columns off that line, nor for a key changed to a value
// that cannot match what it looks for. Lookups of many shapes (exact and
// approximate, VLOOKUP and HLOOKUP, two lookups in one formula, a key or
// another reference inside the table's result columns, lookups behind IF)
// follow random edits of both tables, and every value equals what a fresh
// full recalculation gives.

#include "support/FormulaTestWorkbook.h"

#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/Options.h"

#include <QRandomGenerator>
#include <functional>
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

    void BuildTable();

    QRandomGenerator Random{7321};
};

// The table in A1:B400, the lookups' keys in C and the lookups in D.
void LookupIndex::BuildTable()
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
}

TEST_F(LookupIndex, ExactLookupsAgreeWithTheWalkUnderRandomEdits)
{
    BuildTable();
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

// Values put into the key column alone keep the index, which follows them:
// keys held many times and once, taken away from their first place and
// put before it, over many edits.
TEST_F(LookupIndex, TheKeptIndexFollowsValuesPutIntoTheKeyColumn)
{
    BuildTable();
    for (int edit = 0; edit < 600; ++edit) {
        // Most edits near the top, where the lookups find their keys.
        const int row = Random.bounded(3) ? int(Random.bounded(60)) : int(Random.bounded(Rows));
        if (Random.bounded(6) == 0)
            PutKey(int(Random.bounded(Lookups)), 2);
        else
            PutKey(row, 0);
        Controller->AutomaticCalculation();
        SCOPED_TRACE(edit);
        ExpectWalked();
    }
}

// Two tables on one sheet: a vertical one in A1:C400 (keys in A) and a
// horizontal one in G421:CN423 (keys in row 421), with the lookups' keys
// in D and the lookups in E (VLOOKUP) and F (HLOOKUP).
class LookupLines : public LookupIndex
{
protected:
    static constexpr int TableRows = 400;
    static constexpr int Keys = 48;
    static constexpr int KeyRow = 420;
    static constexpr int FirstKeyColumn = 6;
    static constexpr int KeyColumns = 80;

    QString VerticalLookup(int ARow) const
    {
        const int n = ARow + 1;
        const QString table = QStringLiteral("$A$1:$C$%1").arg(TableRows);
        switch (ARow % 11) {
        case 0: return QStringLiteral("=VLOOKUP(D%1,%2,2,FALSE)").arg(n).arg(table);
        case 1: return QStringLiteral("=VLOOKUP(D%1,%2,3,0)").arg(n).arg(table);
        // Approximate over unsorted keys: still one found row.
        case 2: return QStringLiteral("=VLOOKUP(D%1,%2,2)").arg(n).arg(table);
        case 3: return QStringLiteral("=VLOOKUP(D%1,%2,2,FALSE)+VLOOKUP(D%3,%2,3,FALSE)").arg(n).arg(table).arg(n + 1);
        case 4: return QStringLiteral("=IF(D%1=\"\",\"none\",VLOOKUP(D%1,%2,3,FALSE))").arg(n).arg(table);
        // The key read from the table's result column.
        case 5: return QStringLiteral("=VLOOKUP(B%1,%2,2,FALSE)").arg(n + 7).arg(table);
        case 6: return QStringLiteral("=VLOOKUP(D%1,%2,2,FALSE)+SUM($B$1:$B$9)").arg(n).arg(table);
        case 7: return QStringLiteral("=IFERROR(VLOOKUP(D%1,%2,D%1,FALSE),-1)").arg(n).arg(table);
        // The table read whole beside the lookup.
        case 8: return QStringLiteral("=VLOOKUP(D%1,%2,2,FALSE)+COUNT(%2)").arg(n).arg(table);
        // The key read from the table's key column.
        case 9: return QStringLiteral("=VLOOKUP(A%1,%2,3,FALSE)").arg(n + 7).arg(table);
        default: return QStringLiteral("=VLOOKUP(D%1,$A$11:$B$300,2,FALSE)").arg(n);
        }
    }
    QString HorizontalLookup(int ARow) const
    {
        const int n = ARow + 1;
        const QString table = QStringLiteral("$G$421:$CN$423");
        switch (ARow % 3) {
        case 0: return QStringLiteral("=HLOOKUP(D%1,%2,2,FALSE)").arg(n).arg(table);
        case 1: return QStringLiteral("=HLOOKUP(D%1,%2,3)").arg(n).arg(table);
        default: return QStringLiteral("=HLOOKUP(D%1,%2,3,FALSE)*2").arg(n).arg(table);
        }
    }
    // A value for a result cell: numbers, texts, blanks, errors, formulas.
    void PutResult(int ARow, int AColumn)
    {
        switch (Random.bounded(10)) {
        case 0: Sheet->ClearCells(TRect(AColumn, ARow, AColumn, ARow)); break;
        case 1: TypeAsStep(ARow, AColumn, QStringLiteral("r%1").arg(Random.bounded(4))); break;
        case 2: PutErrorAsStep(ARow, AColumn, ecDivByZero); break;
        case 3: TypeAsStep(ARow, AColumn, QStringLiteral("=D%1*3").arg(Random.bounded(Keys) + 1)); break;
        default: TypeAsStep(ARow, AColumn, QString::number(Random.bounded(1000))); break;
        }
    }
    // A result cell on the row (column) where a lookup's key first stands,
    // which that lookup reads; or a key before it made that key, which the
    // lookup finds instead.
    void EditFoundLine()
    {
        const QString key = ValueAt(int(Random.bounded(Keys)), 3).ToString();
        const bool vertical = Random.bounded(3) != 0;
        const int count = vertical ? TableRows : KeyColumns;
        for (int i = 0; i < count; ++i) {
            const int row = vertical ? i : KeyRow;
            const int column = vertical ? 0 : FirstKeyColumn + i;
            if (ValueAt(row, column).ToString() != key)
                continue;
            if (i > 0 && Random.bounded(3) == 0) {
                const int earlier = int(Random.bounded(i));
                TypeAsStep(vertical ? earlier : KeyRow, vertical ? 0 : FirstKeyColumn + earlier, key);
            } else if (vertical)
                PutResult(row, 1 + int(Random.bounded(2)));
            else
                PutResult(KeyRow + 1 + int(Random.bounded(2)), column);
            return;
        }
    }
    // Puts a value into the cell as one undo step.
    template <typename TSet>
    void SetAsStep(int ARow, int AColumn, TSet ASet)
    {
        TgmSpreadSheetHistoryActionScope action(Book.History(), &TgmSpreadSheetHistoryEditCellAction::Create);
        ASet(Sheet->CreateCell(ARow, AColumn));
    }
    // A key of the vertical table before, at or just after the line where a
    // lookup's key first stands, made equal to it, a text or a date of it, a
    // neighbour, a mask, a blank, an empty text, 0, a Boolean, an error or a
    // formula; or a lookup made to look for a mask or an empty text.
    void EditKeyAroundFoundLine()
    {
        const int lookup = int(Random.bounded(Keys));
        if (Random.bounded(8) == 0) {
            static const char* const values[] = {"k*", "?1", "*", "~*", "K2"};
            if (Random.bounded(3) == 0)
                SetAsStep(lookup, 3, [](TgmSpreadSheetCell* ACell) { ACell->SetAsString(QString()); });
            else
                TypeAsStep(lookup, 3, QString::fromLatin1(values[Random.bounded(5)]));
            return;
        }
        const TuiVariant key = ValueAt(lookup, 3);
        const QString text = key.ToString();
        int found = -1;
        for (int row = 0; row < TableRows && found < 0; ++row)
            if (ValueAt(row, 0).ToString().compare(text, Qt::CaseInsensitive) == 0)
                found = row;
        int row = int(Random.bounded(TableRows));
        if (found >= 0) {
            switch (Random.bounded(3)) {
            case 0: row = found > 0 ? int(Random.bounded(found)) : 0; break;
            case 1: row = found; break;
            default: row = std::min(found + 1 + int(Random.bounded(3)), TableRows - 1); break;
            }
        }
        bool isNumber = false;
        const double number = text.toDouble(&isNumber);
        switch (Random.bounded(12)) {
        case 0: TypeAsStep(row, 0, text); break;
        case 1: SetAsStep(row, 0, [&text](TgmSpreadSheetCell* ACell) { ACell->SetAsString(text); }); break;
        case 2:
            if (isNumber)
                SetAsStep(row, 0, [number](TgmSpreadSheetCell* ACell) { ACell->SetAsDateTime(number); });
            else
                TypeAsStep(row, 0, text.toUpper());
            break;
        case 3: TypeAsStep(row, 0, isNumber ? QString::number(number + 1) : text + u'x'); break;
        case 4: TypeAsStep(row, 0, text.isEmpty() ? QStringLiteral("k*") : text.left(1) + u'*'); break;
        case 5: Sheet->ClearCells(TRect(0, row, 0, row)); break;
        case 6: SetAsStep(row, 0, [](TgmSpreadSheetCell* ACell) { ACell->SetAsString(QString()); }); break;
        case 7: TypeAsStep(row, 0, QStringLiteral("0")); break;
        case 8: TypeAsStep(row, 0, Random.bounded(2) ? QStringLiteral("TRUE") : QStringLiteral("FALSE")); break;
        case 9: PutErrorAsStep(row, 0, ecNA); break;
        case 10: TypeAsStep(row, 0, QStringLiteral("=D%1").arg(lookup + 1)); break;
        default: PutKey(row, 0); break;
        }
    }
    // A cell of either table: keys or results.
    void EditTable()
    {
        if (Random.bounded(3) == 0) {
            EditFoundLine();
            return;
        }
        if (Random.bounded(3) == 0) {
            EditKeyAroundFoundLine();
            return;
        }
        if (Random.bounded(3) == 0) {
            const int column = FirstKeyColumn + int(Random.bounded(KeyColumns));
            const int row = KeyRow + int(Random.bounded(3));
            if (row == KeyRow)
                PutKey(row, column);
            else
                PutResult(row, column);
            return;
        }
        // Half of the edits near the top, where lookups read keys and sums
        // from the result columns.
        const int row = int(Random.bounded(Random.bounded(2) ? Keys + 12 : TableRows + 8));
        const int column = int(Random.bounded(3));
        if (column == 0 && Random.bounded(6) == 0)
            TypeAsStep(row, column, QStringLiteral("=D%1").arg(Random.bounded(Keys) + 1));
        else if (column == 0)
            PutKey(row, column);
        else
            PutResult(row, column);
    }

    // Every formula cell shows what its tree gives on the cells as they are.
    void ExpectEveryFormulaWalked()
    {
        Sheet->ForEachCell([this](TgmSpreadSheetCell* ACell) {
            TgmSpreadSheetFormula* formula = ACell->GetAsFormula();
            if (!formula)
                return;
            EXPECT_EQ(ValueAt(ACell->RowIndex(), ACell->ColumnIndex()).ToString(), FullEvaluationText(*formula))
                << ACell->RowIndex() << ", " << ACell->ColumnIndex() << ": " << formula->AsText().toStdString();
        });
    }
    // What every cell shows is what a full recalculation gives.
    void ExpectFullRecalculationAgrees()
    {
        std::vector<std::pair<TgmSpreadSheetCell*, QString>> shown;
        Sheet->ForEachCell([&](TgmSpreadSheetCell* ACell) {
            shown.emplace_back(ACell, ValueAt(ACell->RowIndex(), ACell->ColumnIndex()).ToString());
        });
        Controller->Calculate();
        for (const auto& [cell, text] : shown)
            ASSERT_EQ(text, ValueAt(cell->RowIndex(), cell->ColumnIndex()).ToString())
                << cell->RowIndex() << ", " << cell->ColumnIndex();
    }
};

TEST_F(LookupLines, LookupsFollowEveryEditAsAFullRecalculationDoes)
{
    Book.BeginUpdate();
    for (int row = 0; row < TableRows; ++row) {
        PutKey(row, 0);
        Sheet->CreateCell(row, 1)->SetAsFloat(row + 1);
        Sheet->CreateCell(row, 2)->SetAsFloat(-row);
    }
    for (int column = FirstKeyColumn; column < FirstKeyColumn + KeyColumns; ++column) {
        PutKey(KeyRow, column);
        Sheet->CreateCell(KeyRow + 1, column)->SetAsFloat(column);
        Sheet->CreateCell(KeyRow + 2, column)->SetAsFloat(column * 10);
    }
    for (int row = 0; row < Keys; ++row) {
        if (row % 10 != 9)
            PutKey(row, 3);
        Sheet->CreateCell(row, 4)->SetText(VerticalLookup(row), true);
        Sheet->CreateCell(row, 5)->SetText(HorizontalLookup(row), true);
    }
    Book.EndUpdate();
    Book.History()->Clear();
    ExpectFullRecalculationAgrees();
    bool automatic = true;
    for (int edit = 0; edit < 400; ++edit) {
        SCOPED_TRACE(edit);
        const int row = int(Random.bounded(TableRows + 20));
        const int action = int(Random.bounded(20));
        switch (action) {
        case 0: InsertCellsAsStep(TRect(0, row, 2, row)); break;
        case 1: DeleteCellsAsStep(TRect(0, row, 2, row)); break;
        // Only the result columns shift: the rows no longer line up.
        case 2: InsertCellsAsStep(TRect(1, row, 2, row)); break;
        case 3: DeleteCellsAsStep(TRect(1, row, 1, row)); break;
        case 4: Book.History()->Undo(1); break;
        case 5: PutKey(int(Random.bounded(Keys)), 3); break;
        case 6:
            // Whole rows below the lookups: the horizontal table moves.
            if (Random.bounded(2))
                InsertCellsAsStep(TRect(0, Keys + row % 300, gmSpreadSheetMaxColumnIndex, Keys + row % 300));
            else
                DeleteCellsAsStep(TRect(0, Keys + row % 300, gmSpreadSheetMaxColumnIndex, Keys + row % 300));
            break;
        case 7: {
            // Another table for one lookup, and back to its shape later.
            const int lookup = int(Random.bounded(Keys));
            if (Random.bounded(2))
                TypeAsStep(lookup, 4,
                           QStringLiteral("=VLOOKUP(D%1,$A$%2:$C$%3,%4,FALSE)")
                               .arg(lookup + 1)
                               .arg(Random.bounded(50) + 1)
                               .arg(Random.bounded(300) + 60)
                               .arg(Random.bounded(3) + 1));
            else
                TypeAsStep(lookup, 4, VerticalLookup(lookup));
            break;
        }
        case 8:
            automatic = !automatic;
            Book.OptionsBehavior()->SetAutomaticCalculation(automatic);
            break;
        default: EditTable(); break;
        }
        Controller->AutomaticCalculation();
        if (!automatic)
            continue;
        ExpectEveryFormulaWalked();
        if (HasFailure())
            return;
        if (edit % 25 == 24)
            ExpectFullRecalculationAgrees();
        if (HasFatalFailure())
            return;
    }
    if (!automatic)
        Book.OptionsBehavior()->SetAutomaticCalculation(true);
    Controller->AutomaticCalculation();
    ExpectEveryFormulaWalked();
    ExpectFullRecalculationAgrees();
}

// A key of a table of more than 64 rows changed to every kind of value,
// before, on and after the lines that lookups of every kind of value found:
// every lookup shows what a full recalculation gives. The column's index
// follows each change, and the next change is told by it.
TEST_F(LookupLines, KeyChangesReachTheLookupsTheyCanChange)
{
    // Keys 1..100 in A, with 7 again at A40, a blank at A50 (which the
    // lookup of 0 finds), 0 at A60, an empty text at A70, TRUE at A80, texts
    // at A85 and A90, an error at A95.
    const auto putKeys = [this] {
        Sheet->ClearCells(TRect(0, 0, 1, 120));
        for (int row = 0; row < 100; ++row) {
            if (row != 49)
                Sheet->CreateCell(row, 0)->SetAsFloat(row == 39 ? 7 : row + 1);
            Sheet->CreateCell(row, 1)->SetAsFloat(1000 + row);
        }
        Sheet->CreateCell(59, 0)->SetAsFloat(0);
        Sheet->CreateCell(69, 0)->SetAsString(QString());
        Sheet->CreateCell(79, 0)->SetAsBoolean(true);
        Sheet->CreateCell(84, 0)->SetAsString(QStringLiteral("kb"));
        Sheet->CreateCell(89, 0)->SetAsString(QStringLiteral("ka"));
        Sheet->CreateCell(94, 0)->SetAsError(ecNA);
    };
    // What the lookups look for: found and not, numbers, 0, a blank, texts,
    // masks, an empty text, Booleans, a date.
    const char* const looked[] = {"7",  "0",  "",    "kA", "k?", "*",   "TRUE", "FALSE", "30", "99", "2.5",
                                  "zz", "kz", "101", "=\"\"", "=DATE(1900,1,20)"};
    const int lookups = int(std::size(looked));
    // The changes: the row (the cells before and after the lines found) and
    // the new key.
    const int rows[] = {2, 20, 45, 55, 65, 75, 82, 87, 97};
    const std::function<void(TgmSpreadSheetCell*)> changes[] = {
        [](TgmSpreadSheetCell* ACell) { ACell->SetAsFloat(7); },
        [](TgmSpreadSheetCell* ACell) { ACell->SetAsFloat(99); },
        [](TgmSpreadSheetCell* ACell) { ACell->SetAsFloat(0); },
        [](TgmSpreadSheetCell* ACell) { ACell->SetAsFloat(2.5); },
        [](TgmSpreadSheetCell* ACell) { ACell->SetAsDateTime(20); },
        [](TgmSpreadSheetCell* ACell) { ACell->SetAsString(QStringLiteral("KA")); },
        [](TgmSpreadSheetCell* ACell) { ACell->SetAsString(QStringLiteral("kz")); },
        [](TgmSpreadSheetCell* ACell) { ACell->SetAsString(QString()); },
        [](TgmSpreadSheetCell* ACell) { ACell->SetAsString(QStringLiteral("7")); },
        [](TgmSpreadSheetCell* ACell) { ACell->SetAsBoolean(true); },
        [](TgmSpreadSheetCell* ACell) { ACell->SetAsBoolean(false); },
        [](TgmSpreadSheetCell* ACell) { ACell->SetAsError(ecDivByZero); },
        [](TgmSpreadSheetCell* ACell) { ACell->SetText(QStringLiteral("=3+4"), true); },
        [this](TgmSpreadSheetCell* ACell) { Sheet->ClearCells(TRect(0, ACell->RowIndex(), 0, ACell->RowIndex())); },
    };
    putKeys();
    for (int i = 0; i < lookups; ++i) {
        if (looked[i][0])
            Sheet->CreateCell(i, 3)->SetText(QString::fromLatin1(looked[i]), true);
        Sheet->CreateCell(i, 4)->SetText(QStringLiteral("=VLOOKUP(D%1,$A$1:$B$100,2,FALSE)").arg(i + 1), true);
        // A table on the same column from lower down, with its own index.
        Sheet->CreateCell(i, 5)->SetText(QStringLiteral("=VLOOKUP(D%1,$A$11:$B$100,2,FALSE)").arg(i + 1), true);
    }
    Controller->Calculate();
    for (const int row : rows)
        for (size_t change = 0; change < std::size(changes); ++change) {
            SCOPED_TRACE(testing::Message() << "row " << row + 1 << ", change " << change);
            // Two changes in a row: the second is told by the index as the
            // first left it.
            for (const int at : {row, row + 1}) {
                changes[change](Sheet->CreateCell(at, 0));
                Controller->AutomaticCalculation();
                ExpectFullRecalculationAgrees();
                if (HasFatalFailure())
                    return;
            }
            putKeys();
            Controller->Calculate();
        }
}

// A formula that reads a table's key or result cells beside its lookup is
// calculated again when they change, wherever its lookup found its line.
TEST_F(LookupLines, CellsReadBesideTheLookupFollowTheirChanges)
{
    struct TCase
    {
        const char* Formula;
        int Row; // the cell changed, in A or B
        int Column;
    };
    // Keys 1..100 in A, with 7 again at A50; the lookups find row 7.
    const TCase cases[] = {
        {"=VLOOKUP(A50,$A$1:$B$100,2,FALSE)", 49, 0},
        {"=VLOOKUP(7,$A$1:$B$100,2,FALSE)+A80", 79, 0},
        {"=VLOOKUP(7,$A$1:$B$100,2,FALSE)+A3", 2, 0},
        {"=VLOOKUP(7,$A$1:$B$100,2,FALSE)+SUM(B90:B91)", 89, 1},
        {"=VLOOKUP(B60,$A$1:$B$100,2,FALSE)", 59, 1},
        {"=VLOOKUP(7,$A$1:$B$100,2,FALSE)+COUNT($A$1:$B$100)", 89, 0},
        {"=HLOOKUP(7,$A$7:$B$8,2,FALSE)+VLOOKUP(7,$A$1:$B$100,2,FALSE)", 7, 1},
    };
    for (const TCase& item : cases) {
        SCOPED_TRACE(item.Formula);
        Sheet->ClearCells(TRect(0, 0, 5, 120));
        for (int row = 0; row < 100; ++row) {
            Sheet->CreateCell(row, 0)->SetAsFloat(row == 49 ? 7 : row + 1);
            Sheet->CreateCell(row, 1)->SetAsFloat(row == 59 ? 7 : 1000 + row);
        }
        Sheet->CreateCell(0, 4)->SetText(QString::fromLatin1(item.Formula), true);
        Controller->AutomaticCalculation();
        for (const char* value : {"3", "", "x", "7"}) {
            TypeAsStep(item.Row, item.Column, QString::fromLatin1(value));
            Controller->AutomaticCalculation();
            const QString shown = ValueAt(0, 4).ToString();
            Controller->Calculate();
            EXPECT_EQ(shown, ValueAt(0, 4).ToString()) << "after " << value;
        }
    }
}

// A lookup a circle ran through shows the circle's 0, not what it found: once
// the circle is broken it is calculated again, whatever value takes the key
// cell that closed it.
TEST_F(LookupLines, ALookupInACircleFollowsTheCellThatBrokeIt)
{
    const std::function<void(TgmSpreadSheetCell*)> breaks[] = {
        [](TgmSpreadSheetCell* ACell) { ACell->SetAsFloat(0.5); },
        [](TgmSpreadSheetCell* ACell) { ACell->SetAsString(QStringLiteral("other")); },
        [](TgmSpreadSheetCell* ACell) { ACell->SetAsBoolean(true); },
    };
    for (size_t i = 0; i < std::size(breaks); ++i) {
        SCOPED_TRACE(i);
        Sheet->ClearCells(TRect(0, 0, 9, 40));
        Sheet->CreateCell(18, 5)->SetAsString(QStringLiteral("looked for"));
        Sheet->CreateCell(27, 6)->SetText(QStringLiteral("=VLOOKUP($F$19,A5:C8,1,FALSE)"), true);
        Controller->AutomaticCalculation();
        EXPECT_EQ(ValueAt(27, 6).ToString(), QStringLiteral("#N/A"));
        // A6 reads the lookup, whose table holds A6.
        try {
            Sheet->CreateCell(5, 0)->SetText(QStringLiteral("=G28+1"), true);
        } catch (const EgmSpreadSheetCircularReferencesError&) {
        }
        Controller->AutomaticCalculation();
        breaks[i](Sheet->CreateCell(5, 0));
        Controller->AutomaticCalculation();
        ExpectFullRecalculationAgrees();
    }
}

} // namespace
