// Auto-fill as a table: a source row or column, a direction and a count,
// and the texts the targets get; then the cases that need more than values
// (merged areas, formulas, fill down and right, one undo step).
#include "support/CellTestFixture.h"
#include "platform/DateTime.h"
#include <QDate>
#include <QTime>
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/TableViewAutoFill.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/history/History.h"

namespace {

// Put stamps these ids on the cells it makes, and Text compares against TimeFormat to tell a time
// from a date, so the two values must differ.
constexpr qint32 ShortDateFormat = 14;
constexpr qint32 TimeFormat = 21;

struct AutoFill : TWorkbookTest
{
    // Runs before each test body, because the tests with "=1+1" and "=B1*2" expect calculated
    // results back and not the formula texts.
    AutoFill() { gmSpreadSheetInstallFormulaEngine(Book); }
    // "5" a number, "d:2023-01-31" a date, "t:13:30" a time, "=..." a
    // formula text, anything else a text.
    void Put(int ARow, int AColumn, const QString& AValue)
    {
        // Rows come first here and in Text, while the TRect values below put the column first;
        // swapping them would still compile.
        TgmSpreadSheetCell* cell = Cell(ARow, AColumn);
        bool isNumber = false;
        const double number = AValue.toDouble(&isNumber);
        if (AValue.startsWith("d:")) {
            const QDate date = QDate::fromString(AValue.mid(2), Qt::ISODate);
            double value = 0;
            uiTryEncodeDate(date.year(), date.month(), date.day(), value);
            cell->SetAsDateTime(value);
            SetFormatID(cell, ShortDateFormat);
        } else if (AValue.startsWith("t:")) {
            const QTime time = QTime::fromString(AValue.mid(2), "hh:mm");
            double value = 0;
            uiTryEncodeTime(time.hour(), time.minute(), 0, 0, value);
            cell->SetAsDateTime(value);
            // This format, not the value, makes Text print the cell and its filled copies with
            // "t:"; with another date format the same value would come back as "d:".
            SetFormatID(cell, TimeFormat);
        } else if (isNumber) {
            cell->SetAsFloat(number);
        } else {
            cell->SetText(AValue, true);
        }
    }
    // Gives a cell back in the notation Put takes, so expectations can be written like sources. A
    // missing cell and an empty one both give an empty string. A formula cell gives its result.
    QString Text(int ARow, int AColumn) const
    {
        const TgmSpreadSheetCell* cell = Sheet->GetCell(ARow, AColumn);
        if (!cell || cell->IsEmpty())
            return QString();
        // Either sign is enough: the data type or a date format on the cell.
        if (cell->GetDataType() == cdtDateTime || cell->StyleHandle()->DataFormat()->IsDateTime()) {
            int year, month, day, hour, minute, second, msec;
            uiDecodeDateTime(cell->GetAsDateTime(), year, month, day, hour, minute, second, msec);
            // Seconds are dropped, and hours and minutes are padded to two digits, so five past
            // nine reads "t:09:05". The other branch drops the time of day in the same way.
            if (cell->StyleHandle()->DataFormat()->FormatCodeID() == TimeFormat)
                return QStringLiteral("t:%1:%2").arg(hour, 2, 10, QChar('0')).arg(minute, 2, 10, QChar('0'));
            return QStringLiteral("d:") + QDate(year, month, day).toString(Qt::ISODate);
        }
        return cell->GetAsString();
    }
};

TEST_F(AutoFill, SeriesAndCopies)
{
    struct TCase
    {
        const char* Name;
        QStringList Source;  // along the direction of filling
        TgmSpreadSheetFillDirection Direction;
        QStringList Expected;  // outwards from the source
    };
    // The fitted line counts x from 0: the sources 2, 3, 5 sit at x = 0, 1, 2, so the first target
    // is 11/6 + 3/2 * 3 = 6.333 and the next, at x = 4, is 7.833. Month ends follow the length of
    // each month, hence 31 March and then 30 April. The irregular dates have gaps of one and three
    // days, so no step fits and they start over. The formula case shows "2" because Text reads
    // results.
    const TCase cases[] = {
        {"a single number is copied", {"5"}, fdRight, {"5", "5", "5", "5"}},
        {"two numbers step", {"1", "3"}, fdDown, {"5", "7", "9"}},
        {"a fitted line: 11/6 + 3/2 x", {"2", "3", "5"}, fdDown, {"6.33333333333333", "7.83333333333333"}},
        {"filling left counts down", {"1", "2"}, fdLeft, {"0", "-1", "-2"}},
        {"a number in a text counts on", {"Item 9"}, fdDown, {"Item 10", "Item 11"}},
        {"quarters wrap", {"Q3"}, fdDown, {"Q4", "Q1", "Q2"}},
        {"a number at the start", {"12 apples"}, fdDown, {"13 apples"}},
        {"a number inside a word is text", {"A1B"}, fdDown, {"A1B", "A1B"}},
        {"texts repeat in a cycle", {"x", "y"}, fdDown, {"x", "y", "x"}},
        {"a date steps by a day", {"d:2023-01-30"}, fdDown, {"d:2023-01-31", "d:2023-02-01"}},
        {"a time steps by an hour", {"t:13:30"}, fdDown, {"t:14:30", "t:15:30"}},
        {"last days of months",
         {"d:2023-01-31", "d:2023-02-28"},
         fdDown,
         {"d:2023-03-31", "d:2023-04-30", "d:2023-05-31"}},
        {"a month step alone is a series",
         {"d:2023-01-01", "d:2023-02-01", "d:2023-03-01"},
         fdDown,
         {"d:2023-04-01", "d:2023-05-01"}},
        {"irregular dates repeat",
         {"d:2023-01-01", "d:2023-01-02", "d:2023-01-05"},
         fdDown,
         {"d:2023-01-01", "d:2023-01-02", "d:2023-01-05"}},
        {"a formula is copied, not a series", {"=1+1"}, fdDown, {"2", "2"}},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        // All cases share one sheet and the same start position, so cells left by an earlier case
        // could pass for results of this one.
        Sheet->DeleteAllCells();
        const bool vertical = test.Direction == fdDown || test.Direction == fdUp;
        // Leaves ten free cells before the source for filling left or up; a longer expected list
        // in those directions would run off the sheet.
        const int start = 10;
        // The index rises whatever the direction. For the case that fills left, 1 goes to column
        // 10 and 2 to column 11, so the targets continue from the 1.
        for (int i = 0; i < test.Source.size(); ++i)
            Put(vertical ? start + i : 0, vertical ? 0 : start + i, test.Source[i]);
        const int last = start + int(test.Source.size()) - 1;
        // Both corners belong to the area: a single source value gives a rectangle from 10 to 10.
        const TRect source = vertical ? TRect(0, start, 0, last) : TRect(start, 0, last, 0);
        Sheet->FillData(source, test.Direction, int(test.Expected.size()));
        QStringList actual;
        const bool reversed = test.Direction == fdLeft || test.Direction == fdUp;
        for (int i = 1; i <= test.Expected.size(); ++i) {
            // Reads outwards from the edge that was filled: going left, the first target is column
            // 9, then 8 and 7; going down from a two-cell source, it is row 12, then 13.
            const int position = reversed ? start - i : last + i;
            actual << Text(vertical ? position : 0, vertical ? 0 : position);
        }
        EXPECT_EQ(actual, test.Expected);
    }
}

TEST_F(AutoFill, ANumberBesideATextIsASeries)
{
    // One row, filled right: 5 continues, x repeats.
    Put(0, 0, "5");
    Put(0, 1, "x");
    // Four targets for a source of two cells make two rounds. The 5 steps by one in each round,
    // though the table above shows that a 5 alone is just copied.
    Sheet->FillData(TRect(0, 0, 1, 0), fdRight, 4);
    EXPECT_EQ(QStringList({Text(0, 2), Text(0, 3), Text(0, 4), Text(0, 5)}), QStringList({"6", "x", "7", "x"}));
}

TEST_F(AutoFill, MergedSourceAndRelativeFormulas)
{
    Put(0, 0, "m");
    Sheet->MergedCells()->Add(TRect(0, 0, 0, 1));  // A1:A2
    Put(0, 1, "7");
    Put(1, 1, "8");
    Put(0, 2, "=B1*2");
    // The source is two rows high, so four rows take the block twice, and the merged area has to
    // appear again at rows 2 to 3 and 4 to 5.
    Sheet->FillData(TRect(0, 0, 2, 1), fdDown, 4);
    EXPECT_NE(Sheet->MergedCells()->FindArea(TRect(0, 2, 0, 3)), nullptr);
    EXPECT_NE(Sheet->MergedCells()->FindArea(TRect(0, 4, 0, 5)), nullptr);
    EXPECT_EQ(Text(2, 0), "m");
    EXPECT_EQ(Text(2, 1), "9");
    // C1 refers to B1; its copy two rows down refers to B3, which the series 7, 8 filled with 9,
    // and 9 * 2 is 18.
    EXPECT_EQ(Text(2, 2), "18");  // the reference followed the copy
}

TEST_F(AutoFill, FillDownAndRightCopyTheFirstLine)
{
    Put(0, 0, "1");
    Put(0, 1, "a");
    // Lies outside the first selection, in C2, and is there to be overwritten by the fill to the
    // right at the end.
    Put(1, 2, "z");
    Sheet->Selection()->Add(TRect(0, 0, 1, 2));
    Sheet->FillCells(true);
    EXPECT_EQ(QStringList({Text(1, 0), Text(2, 0), Text(1, 1), Text(2, 1)}), QStringList({"1", "1", "a", "a"}));

    // A one-column selection takes the column to its left; at column A
    // nothing happens.
    Sheet->Selection()->Clear();
    Sheet->Selection()->Add(TRect(0, 0, 0, 1));
    Sheet->FillCells(false);
    EXPECT_EQ(Text(0, 0), "1");
    Sheet->Selection()->Clear();
    Sheet->Selection()->Add(TRect(2, 0, 2, 1));
    // Column B holds "a" in both rows by now, the second one put there by the fill down above, so
    // this step depends on the earlier one.
    Sheet->FillCells(false);
    EXPECT_EQ(Text(0, 2), "a");
    EXPECT_EQ(Text(1, 2), "a");
}

TEST_F(AutoFill, TheHandleDragIsOneUndoStep)
{
    Sheet->SetCellsHistory(dynamic_cast<IgmSpreadSheetCellsHistory*>(Book.History()));
    Book.OptionsBehavior()->SetHistory(true);
    Put(0, 0, "1");
    Put(1, 0, "2");
    // Drops whatever the setup recorded, so that the count below is that of the fill alone.
    Book.History()->Clear();
    Sheet->Selection()->Add(TRect(0, 0, 0, 1));
    // This overload takes the whole target area, source included: rows 0 to 4 with two source rows
    // leave three cells to fill, with 3, 4 and 5.
    Sheet->FillData(TRect(0, 0, 0, 1), TRect(0, 0, 0, 4));
    EXPECT_EQ(Text(4, 0), "5");
    // Has to stop the test on failure, since the next line takes the first undo action.
    ASSERT_EQ(Book.History()->UndoActionCount(), 1);
    EXPECT_EQ(Book.History()->UndoActions(0)->Description(), sgmActionAutoFill.Text());
    Book.History()->Undo();
    EXPECT_EQ(Text(2, 0), "");
    EXPECT_EQ(Text(1, 0), "2");

    // Dragging the handle back into the source clears the rest of it.
    Sheet->FillData(TRect(0, 0, 0, 1), TRect(0, 0, 0, 0));
    EXPECT_EQ(Text(1, 0), "");
    EXPECT_EQ(Text(0, 0), "1");
}

} // namespace
