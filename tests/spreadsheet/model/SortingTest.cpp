// Sorting rows and columns: the order of mixed kinds, several keys in their
// own directions, empty lines going last, the host's comparison, one undo
// step; and random tables against a plain sort of the same rows.
#include "support/CellTestFixture.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/TableViewSorting.h"
#include "spreadsheet/model/history/History.h"

#include <QRandomGenerator>
#include <algorithm>

namespace {

// Put and Text share one notation for writing and reading cells, so a table and its expected order
// can be given as plain string lists. A number and a text with the same characters read back
// alike; where the difference matters, a test sets the cells directly.
struct Sorting : TWorkbookTest
{
    void UseWorkbookHistory()
    {
        // Reaches the cell recording interface of the workbook's history by a cross cast, which
        // yields null if the object does not implement it.
        Sheet->SetCellsHistory(dynamic_cast<IgmSpreadSheetCellsHistory*>(Book.History()));
        Book.OptionsBehavior()->SetHistory(true);
        // Whatever was recorded up to this point is dropped, so that undo counts start at zero.
        Book.History()->Clear();
    }
    // A value by a short notation: "" no cell, "#t"/"#f" booleans, a number,
    // else a text.
    void Put(int ARow, int AColumn, const QString& AValue)
    {
        if (AValue.isEmpty())
            return;
        TgmSpreadSheetCell* cell = Cell(ARow, AColumn);
        bool isNumber = false;
        const double number = AValue.toDouble(&isNumber);
        if (AValue == "#t" || AValue == "#f")
            cell->SetAsBoolean(AValue == "#t");
        else if (isNumber)
            cell->SetAsFloat(number);
        else
            cell->SetAsString(AValue);
    }
    void PutColumn(int AColumn, const QStringList& AValues)
    {
        // The list position is the row, so a blank entry leaves a gap in the column and does not
        // move later values up.
        for (int row = 0; row < AValues.size(); ++row)
            Put(row, AColumn, AValues[row]);
    }
    QString Text(int ARow, int AColumn) const
    {
        const TgmSpreadSheetCell* cell = Sheet->GetCell(ARow, AColumn);
        // A missing cell and an empty one both read as "", so a test does not depend on how the
        // sort stores blanks.
        if (!cell || cell->IsEmpty())
            return QString();
        // Booleans are turned back into the notation Put reads, so they compare equal to the
        // input.
        if (cell->GetDataType() == cdtBoolean)
            return cell->GetAsBoolean() ? "#t" : "#f";
        return cell->GetAsString();
    }
    // Reads a fixed number of rows, so blanks at the end count too: two values sorted ahead of two
    // blanks give {"1", "2", "", ""}.
    QStringList Column(int AColumn, int ACount) const
    {
        QStringList result;
        for (int row = 0; row < ACount; ++row)
            result << Text(row, AColumn);
        return result;
    }
};

// Ascending order puts numbers before texts and texts before booleans, with false ahead of true.
// Descending turns all of this round, but empty rows stay at the end either way.
TEST_F(Sorting, OneKeyOrdersMixedKindsAndKeepsEmptyRowsLast)
{
    struct TCase
    {
        const char* Name;
        QStringList Values;
        TgmSortOrder Order;
        QStringList Expected;
    };
    const TCase cases[] = {
        {"numbers", {"3", "10", "-1", "2.5"}, soAscending, {"-1", "2.5", "3", "10"}},
        {"texts without case", {"pear", "Apple", "banana"}, soAscending, {"Apple", "banana", "pear"}},
        {"kinds: numbers, texts, booleans",
         {"#t", "b", "5", "#f", "a", "-2"},
         soAscending,
         {"-2", "5", "a", "b", "#f", "#t"}},
        {"descending reverses the kinds too",
         {"#t", "b", "5", "a"},
         soDescending,
         {"#t", "b", "a", "5"}},
        {"numeric text is a text", {"10", "9"}, soAscending, {"9", "10"}},
        {"empty rows go last", {"", "2", "", "1"}, soAscending, {"1", "2", "", ""}},
        {"empty rows stay last descending", {"", "1", "", "2"}, soDescending, {"2", "1", "", ""}},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        // The cases share one sheet, and a longer earlier case would otherwise leave values in
        // rows below a shorter one.
        Sheet->DeleteAllCells();
        PutColumn(0, test.Values);
        // The area's corners are inclusive, so four values give rows 0 to 3. The orders and the
        // key columns are parallel lists, one order per key.
        Sheet->SortByColumnValues(TRect(0, 0, 0, int(test.Values.size()) - 1), {test.Order}, {0});
        EXPECT_EQ(Column(0, int(test.Values.size())), test.Expected);
    }
}

TEST_F(Sorting, MixedTextAndNumbersAreATotalOrder)
{
    // Text "10" against the number 9: compared by kind from either side.
    Cell(0, 0)->SetAsString("10");
    Cell(1, 0)->SetAsFloat(9);
    Cell(2, 0)->SetAsString("8");
    Sheet->SortByColumnValues(TRect(0, 0, 0, 2), {soAscending}, {0});
    // The number comes first because of its kind, then the texts by character, "10" before "8".
    // Compared by numeric value, the result would have been 8, 9, 10.
    EXPECT_EQ(Column(0, 3), QStringList({"9", "10", "8"}));
    // Swapping the operands must flip the sign. If one side converted the text and the other did
    // not, the outcome would depend on which pairs the sort happens to compare.
    EXPECT_EQ(TgmSpreadSheetTableViewSortingHelper::CompareValues(TuiVariant(QStringLiteral("10")), TuiVariant(9.0)),
              1);
    EXPECT_EQ(TgmSpreadSheetTableViewSortingHelper::CompareValues(TuiVariant(9.0), TuiVariant(QStringLiteral("10"))),
              -1);
}

TEST_F(Sorting, TwoKeysInOppositeDirectionsMoveWholeRows)
{
    PutColumn(0, {"b", "a", "b", "a", "c"});
    PutColumn(1, {"1", "1", "3", "2", "0"});
    PutColumn(2, {"r1", "r2", "r3", "r4", "r5"});
    Sheet->SortByColumnValues(TRect(0, 0, 2, 4), {soAscending, soDescending}, {0, 1});
    // Both "a" rows come first, with 2 (r4) before 1 (r2) as the second key descends. Then follow
    // "b" with 3 (r3) and 1 (r1), and "c" last. The third column is no key and shows that whole
    // rows move.
    EXPECT_EQ(Column(2, 5), QStringList({"r4", "r2", "r3", "r1", "r5"}));
    EXPECT_EQ(Column(1, 5), QStringList({"2", "1", "3", "1", "0"}));

    // A key outside the area is skipped: only the second one sorts.
    Sheet->SortByColumnValues(TRect(0, 0, 2, 4), {soAscending, soAscending}, {7, 1});
    // The skipped key takes its order with it. The rows r2 and r1 both hold 1 and keep the order
    // the first sort left them in, so the sort is stable.
    EXPECT_EQ(Column(2, 5), QStringList({"r5", "r2", "r1", "r4", "r3"}));
}

TEST_F(Sorting, ColumnsSortByARowAndAreaIsCutToTheUsedPart)
{
    const QStringList top = {"c", "a", "b"};
    for (int column = 0; column < 3; ++column) {
        Put(0, column, top[column]);
        Put(1, column, QString::number(column));
    }
    // The area reaches to column 100 although just three columns are filled. Row 0 is the key, and
    // each column moves as a whole, so the digits 0, 1, 2 under c, a, b end up as 1, 2, 0.
    Sheet->SortByRowValues(TRect(0, 0, 100, 1), {soAscending}, {0});
    EXPECT_EQ(Text(0, 0) + Text(0, 1) + Text(0, 2), "abc");
    EXPECT_EQ(Text(1, 0) + Text(1, 1) + Text(1, 2), "120");
    // The unused part of the area must not gain cells from the sort.
    EXPECT_EQ(Sheet->GetCell(0, 3), nullptr);
}

TEST_F(Sorting, HostComparisonOfZeroKeepsTheOrder)
{
    PutColumn(0, {"3", "1", "2", "#t", "a"});
    int calls = 0;
    // The handler's result replaces the built-in comparison. It also checks that it is asked about
    // the key column and that a cell is not compared with itself.
    Book.OnCompare = [&](TgmSpreadSheetCustomView*, const TgmSpreadSheetCellData& A, const TgmSpreadSheetCellData& B,
                         int& AResult) {
        ++calls;
        EXPECT_EQ(A.Column, 0);
        EXPECT_NE(A.Row, B.Row);
        AResult = 0;
    };
    // Zero stays zero when the direction is reversed, so a descending sort must leave the rows in
    // place as well.
    Sheet->SortByColumnValues(TRect(0, 0, 0, 4), {soDescending}, {0});
    EXPECT_GT(calls, 0);
    EXPECT_EQ(Column(0, 5), QStringList({"3", "1", "2", "#t", "a"}));

    // A handler that contradicts itself still ends with the same cells.
    QRandomGenerator random(7);
    // bounded(3) gives 0 to 2, so the result is -1, 0 or 1 whatever the cells hold. The fixed seed
    // makes the run repeatable.
    Book.OnCompare = [&](TgmSpreadSheetCustomView*, const TgmSpreadSheetCellData&, const TgmSpreadSheetCellData&,
                         int& AResult) { AResult = int(random.bounded(3)) - 1; };
    Sheet->SortByColumnValues(TRect(0, 0, 0, 4), {soAscending}, {0});
    QStringList after = Column(0, 5);
    // The order after such a sort is arbitrary. Sorting the texts leaves just the question of
    // whether a cell was lost or doubled.
    after.sort();
    EXPECT_EQ(after, QStringList({"#t", "1", "2", "3", "a"}));
}

TEST_F(Sorting, IsOneUndoStep)
{
    UseWorkbookHistory();
    PutColumn(0, {"3", "", "1", "2"});
    PutColumn(1, {"c", "x", "a", "b"});
    // Filling the cells comes after history was switched on, so its records have to go before the
    // sort is counted.
    Book.History()->Clear();
    Sheet->SortByColumnValues(TRect(0, 0, 1, 3), {soAscending}, {0});
    // The row with "x" has a blank key but is not an empty row. It is therefore sorted, with the
    // blank ahead of 1, and does not go to the end.
    EXPECT_EQ(Column(1, 4), QStringList({"x", "a", "b", "c"}));
    // Has to stop the test on failure, because the next line reads action 0.
    ASSERT_EQ(Book.History()->UndoActionCount(), 1);
    EXPECT_EQ(Book.History()->UndoActions(0)->Description(), sgmActionSortCells.Text());
    Book.History()->Undo();
    EXPECT_EQ(Column(0, 4), QStringList({"3", "", "1", "2"}));
    EXPECT_EQ(Column(1, 4), QStringList({"c", "x", "a", "b"}));
    Book.History()->Redo();
    EXPECT_EQ(Column(1, 4), QStringList({"x", "a", "b", "c"}));
}

// Random tables of small numbers, short texts and blanks, two keys, against
// a stable sort of the same rows in plain C++.
TEST_F(Sorting, RandomTablesMatchAPlainModel)
{
    QRandomGenerator random(37);
    // "b" and "B" compare as equal, which produces ties between different rows, and the blank
    // gives both empty rows and rows with missing keys.
    const QStringList pool = {"", "1", "2", "3", "-1", "a", "b", "B", "#t", "#f"};
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        Sheet->DeleteAllCells();
        const int rows = 1 + int(random.bounded(40));
        std::vector<QStringList> table(rows);
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < 3; ++column) {
                table[row] << pool[int(random.bounded(pool.size()))];
                Put(row, column, table[row].back());
            }
        }
        const TgmSortOrder first = random.bounded(2) ? soAscending : soDescending;
        const TgmSortOrder second = random.bounded(2) ? soAscending : soDescending;
        // Columns 1 and 2 are the keys. Column 0 is just carried along and makes it visible when
        // tied rows change places.
        Sheet->SortByColumnValues(TRect(0, 0, 2, rows - 1), {first, second}, {1, 2});

        // Follows the notation of Put, so that the model compares the same kinds of value as the
        // sheet holds, with Null for a blank.
        const auto value = [](const QString& AText) {
            if (AText.isEmpty())
                return TuiVariant::Null();
            bool isNumber = false;
            const double number = AText.toDouble(&isNumber);
            if (AText.startsWith('#'))
                return TuiVariant(AText == "#t");
            return isNumber ? TuiVariant(number) : TuiVariant(AText);
        };
        const auto compare = [&](const QStringList& A, const QStringList& B, int AKey, TgmSortOrder AOrder) {
            // The model uses the helper's own comparison. What this test adds is the handling of
            // keys, directions, ties and empty rows; the order of values is checked against fixed
            // lists above.
            const int result = TgmSpreadSheetTableViewSortingHelper::CompareValues(value(A[AKey]), value(B[AKey]));
            return AOrder == soDescending ? -result : result;
        };
        std::vector<QStringList> filled;
        std::vector<QStringList> empty;
        // A row counts as empty if all three columns are blank. One with blank keys and a filled
        // column 0 takes part in the sort.
        for (const QStringList& line : table)
            (line.join(QString()).isEmpty() ? empty : filled).push_back(line);
        // Must be the stable variant: rows equal in both keys are expected in their original
        // order, whatever the directions.
        std::stable_sort(filled.begin(), filled.end(), [&](const QStringList& A, const QStringList& B) {
            const int byFirst = compare(A, B, 1, first);
            return byFirst != 0 ? byFirst < 0 : compare(A, B, 2, second) < 0;
        });
        filled.insert(filled.end(), empty.begin(), empty.end());
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < 3; ++column)
                ASSERT_EQ(Text(row, column), filled[row][column]) << row << ' ' << column;
    }
}

} // namespace
