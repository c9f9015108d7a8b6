/*
 * Checks how a spreadsheet cell takes a value, converts it, copies it and shows it, using the
 * workbook, sheet and recorder that the shared fixture builds afresh for each test. Most tests
 * write through one setter and read back through several getters, so the conversion rules between
 * value kinds are pinned from both ends. Others follow the side effects of a write: the number
 * format it picks, the history entry, the modified flag, and the reference counts of styles and
 * strings shared by the workbook. Tests that read the recorder's log call StartRecording first,
 * after creating their cells, so the log holds just the changes under test.
 */
#include "platform/Currency.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "support/CellTestFixture.h"

#include "platform/Variant.h"
#include "spreadsheet/model/numberformat/NumberFormatCodeBuilders.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/styles/DefaultCellStyle.h"
#include "spreadsheet/model/CellTextService.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/Options.h"

#include <cmath>
#include <limits>

namespace {

using CellValues = TWorkbookTest;

// What each getter answers for one value kind.
struct TGetterCase
{
    const char* Name;
    // Puts the cell into the state under test. The same cell goes through every row, so each
    // setter also has to replace the kind the row before it left.
    std::function<void(TgmSpreadSheetCell&)> Set;
    TgmSpreadSheetCellDataType Type;
    double Float;
    bool Boolean;
    // Truncated towards zero, not rounded: 3.75 gives 3 and -2.5 gives -2.
    qint32 Integer;
    // Counted in ten-thousandths of a unit, so 3.75 is 37500. The big integer row, 12345670000,
    // shows that this needs 64 bits.
    qint64 CurrencyRaw;
    // For numbers and booleans the integer value is read as an error code: true is 1 and gives
    // ecNull, 3.75 truncates to 3 and gives ecValue, 7 gives ecNA. Values that match no code, such
    // as -3 or 1234567, give ecNone.
    TgmSpreadSheetFormulaErrorCode Error;
    // Null leaves the text unchecked, as for the currency row.
    const char* Text;
};

// A string answers zero, false and ecNone to the numeric getters even when it looks like a number:
// "12" is not parsed on reading. An error likewise counts as zero, and its code comes out through
// GetAsError alone.
TEST_F(CellValues, GettersFollowTheKindTable)
{
    const std::vector<TGetterCase> cases = {
        {"blank", [](TgmSpreadSheetCell& c) { c.Clear(); }, cdtBlank, 0, false, 0, 0, ecNone, ""},
        {"true", [](TgmSpreadSheetCell& c) { c.SetAsBoolean(true); }, cdtBoolean, 1, true, 1, 10000, ecNull, "TRUE"},
        {"false", [](TgmSpreadSheetCell& c) { c.SetAsBoolean(false); }, cdtBoolean, 0, false, 0, 0, ecNone, "FALSE"},
        {"error", [](TgmSpreadSheetCell& c) { c.SetAsError(ecDivByZero); }, cdtError, 0, false, 0, 0, ecDivByZero, ""},
        {"currency", [](TgmSpreadSheetCell& c) { c.SetAsCurrency(TCurrency::FromRaw(-25000)); }, cdtCurrency, -2.5,
         true, -2, -25000, ecNone, nullptr},
        {"float", [](TgmSpreadSheetCell& c) { c.SetAsFloat(3.75); }, cdtFloat, 3.75, true, 3, 37500, ecValue, "3.75"},
        {"negative float", [](TgmSpreadSheetCell& c) { c.SetAsFloat(-3.75); }, cdtFloat, -3.75, true, -3, -37500,
         ecNone, "-3.75"},
        {"integer", [](TgmSpreadSheetCell& c) { c.SetAsInteger(7); }, cdtInteger, 7, true, 7, 70000, ecNA, "7"},
        {"big integer", [](TgmSpreadSheetCell& c) { c.SetAsInteger(1234567); }, cdtInteger, 1234567, true, 1234567,
         12345670000, ecNone, "1234567"},
        {"string", [](TgmSpreadSheetCell& c) { c.SetAsString("12"); }, cdtString, 0, false, 0, 0, ecNone, "12"},
    };
    TgmSpreadSheetCell* cell = Cell(0, 0);
    for (const TGetterCase& c : cases) {
        // Names the row in a failure message, since all rows share the assertions below.
        SCOPED_TRACE(c.Name);
        c.Set(*cell);
        EXPECT_EQ(cell->DataType(), c.Type);
        EXPECT_EQ(cell->GetAsFloat(), c.Float);
        EXPECT_EQ(cell->GetAsBoolean(), c.Boolean);
        EXPECT_EQ(cell->GetAsInteger(), c.Integer);
        EXPECT_EQ(cell->GetAsCurrency().Value, c.CurrencyRaw);
        EXPECT_EQ(cell->GetAsError(), c.Error);
        if (c.Text) {
            EXPECT_EQ(cell->GetAsString(), QString::fromUtf8(c.Text));
        }
    }
}

// An error travels in a variant as the plain integer of its code, while a date keeps a date type
// of its own. A blank cell gives a null variant, and setting a null variant empties the cell
// again.
TEST_F(CellValues, VariantsOfEachKind)
{
    TgmSpreadSheetCell* cell = Cell(0, 0);
    EXPECT_TRUE(cell->GetAsVariant().IsNull());
    cell->SetAsError(ecRefErr);
    EXPECT_EQ(cell->GetAsVariant(), TuiVariant(int(ecRefErr)));
    cell->SetAsDateTime(45000);
    EXPECT_EQ(cell->GetAsVariant(), TuiVariant::FromDate(45000));
    cell->SetAsString("abc");
    EXPECT_EQ(cell->GetAsVariant(), TuiVariant("abc"));

    // Setting through variants picks the kind by the variant's type.
    cell->SetAsVariant(TuiVariant::FromSmallint(5));
    EXPECT_EQ(cell->DataType(), cdtInteger);
    // A 64-bit integer becomes a float although its value, 5, would fit the integer kind: the
    // variant's type decides, not its size. Text that spells an error, as below, becomes that
    // error.
    cell->SetAsVariant(TuiVariant(qint64(5)));
    EXPECT_EQ(cell->DataType(), cdtFloat);
    cell->SetAsVariant(TuiVariant(true));
    EXPECT_EQ(cell->DataType(), cdtBoolean);
    cell->SetAsVariant(TuiVariant("#DIV/0!"));
    EXPECT_EQ(cell->DataType(), cdtError);
    cell->SetAsVariant(TuiVariant::Null());
    EXPECT_TRUE(cell->IsEmpty());
}

// Converting a double outside the target's range to an integer is undefined in C++, so the getters
// have to clamp before they convert. Infinity goes to the limit of its sign and NaN to 0.
TEST_F(CellValues, HugeFloatsSaturateInsteadOfOverflowing)
{
    TgmSpreadSheetCell* cell = Cell(0, 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct TCase
    {
        double Value;
        qint32 Integer;
        qint64 Currency;
    };
    // The last two rows sit at the edge of 32 bits. 2147483647.9 truncates to the largest qint32
    // without clamping, while as currency it is still well inside 64 bits and keeps its fraction:
    // 21474836479000.
    const TCase cases[] = {
        {1e20, std::numeric_limits<qint32>::max(), std::numeric_limits<qint64>::max()},
        {-1e20, std::numeric_limits<qint32>::min(), std::numeric_limits<qint64>::min()},
        {inf, std::numeric_limits<qint32>::max(), std::numeric_limits<qint64>::max()},
        {nan, 0, 0},
        {2147483647.9, 2147483647, 21474836479000},
        {-2147483648.5, std::numeric_limits<qint32>::min(), -21474836485000},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Value);
        cell->SetAsFloat(c.Value);
        EXPECT_EQ(cell->GetAsInteger(), c.Integer);
        EXPECT_EQ(cell->GetAsCurrency().Value, c.Currency);
        // A saturated integer matches no error code, and the 0 that NaN gives reads as ecNone.
        EXPECT_EQ(cell->GetAsError(), ecNone);
    }
}

// 0.03125 has an exact binary form, so 312.5 is a true tie and goes to the even 312; rounding half
// up would give 313.
TEST_F(CellValues, CurrencyRoundsHalfToEven)
{
    TgmSpreadSheetCell* cell = Cell(0, 0);
    cell->SetAsFloat(0.03125); // exactly 312.5 units
    EXPECT_EQ(cell->GetAsCurrency().Value, 312);
    cell->SetAsFloat(0.03135); // just above 313.5 as a double
    EXPECT_EQ(cell->GetAsCurrency().Value, 314);
}

// The serial system counts a 29 February 1900 as day 60, which no real date has. Values from 1 up
// to but not including 61 therefore lose one day, and both counts agree from 61 on. Below 1 there
// is only a time of day, so 0.5 stays 0.5.
TEST_F(CellValues, DateTimeSetterSkipsTheLeapDayThatNeverWas)
{
    // Run-time dates before 1 March 1900 are one day above their serials.
    const std::pair<double, double> cases[] = {{0.5, 0.5}, {1, 0},      {2, 1},     {59, 58},
                                               {60, 59},   {60.5, 59.5}, {61, 61}, {45000.25, 45000.25}};
    TgmSpreadSheetCell* cell = Cell(0, 0);
    for (const auto& [value, serial] : cases) {
        SCOPED_TRACE(value);
        cell->SetAsDateTime(value);
        // The date getter returns the stored serial and does not add the day back: after setting 2
        // it answers 1.
        EXPECT_EQ(cell->GetAsDateTime(), serial);
        EXPECT_EQ(cell->GetAsFloat(), serial);
    }
}

// The day shift belongs to the 1900 system alone. With dts1904 the value 30 is stored as 30, where
// the 1900 system would store 29.
TEST_F(CellValues, DateTimeSetterDoesNotShiftIn1904System)
{
    Book.OptionsView()->SetDateTimeSystem(dts1904);
    TgmSpreadSheetCell* cell = Cell(0, 0);
    cell->SetAsDateTime(30);
    EXPECT_EQ(cell->GetAsDateTime(), 30);
    // A typed time stays a time of day, not a day before 1904.
    cell->SetText("18:00");
    EXPECT_EQ(cell->GetAsDateTime(), 0.75);
}

// Copying must move the stored serial as it is. A copy that went through SetAsDateTime would shift
// early dates again and turn serial 29 into 28.
TEST_F(CellValues, CopyingKeepsSerialsAndErrors)
{
    TgmSpreadSheetCell* source = Cell(0, 0);
    TgmSpreadSheetCell* target = Cell(1, 0);
    const std::function<void(TgmSpreadSheetCell&)> setters[] = {
        [](TgmSpreadSheetCell& c) { c.SetAsDateTime(30); },  // serial 29
        [](TgmSpreadSheetCell& c) { c.SetAsDateTime(60.5); }, // serial 59.5
        [](TgmSpreadSheetCell& c) { c.SetAsError(ecNA); },
        [](TgmSpreadSheetCell& c) { c.SetAsCurrency(TCurrency::FromRaw(123456)); },
        [](TgmSpreadSheetCell& c) { c.SetAsString("text"); },
        [](TgmSpreadSheetCell& c) { c.Clear(); },
    };
    for (const auto& set : setters) {
        set(*source);
        SCOPED_TRACE(source->GetAsString().toStdString());
        for (int copy = 0; copy < 3; ++copy) {
            target->AssignData(*source);
            EXPECT_EQ(target->DataType(), source->DataType());
            EXPECT_EQ(target->GetAsVariant(), source->GetAsVariant());
        }
        // Copying back completes the round trip: a loss that the first direction missed would show
        // up in the source.
        source->AssignData(*target);
        EXPECT_EQ(source->GetAsVariant(), target->GetAsVariant());
    }
    // Assign takes the style too.
    source->SetAsDateTime(5);
    target->Clear();
    // The value 5 was stored as serial 4 and must arrive as 4, together with the very same style
    // handle and its date format 14.
    target->Assign(*source);
    EXPECT_EQ(target->GetAsDateTime(), 4);
    EXPECT_EQ(target->StyleHandle(), source->StyleHandle());
    EXPECT_EQ(FormatID(target), 14);
}

// Styles, fonts and strings live in tables owned by a workbook. A cell copied from another
// workbook must get entries in its own workbook's tables, or it would point into freed memory once
// the other one is gone.
TEST_F(CellValues, CopyingFromAnotherWorkbookOutlivesIt)
{
    auto other = std::make_unique<TgmSpreadSheet>();
    TgmSpreadSheetTableView* otherSheet = other->ActiveSheetAsTable();
    TgmSpreadSheetCell* plain = otherSheet->CreateCell(0, 0);
    plain->SetAsString("foreign");
    plain->Style()->Font()->SetSize(20);
    plain->Style()->SetWordWrap(true);
    // Lets go of the style object after the edits; the cell keeps the resulting style through its
    // handle.
    plain->ReleaseStyleObject();
    TgmSpreadSheetCell* rich = otherSheet->CreateCell(1, 0);
    ASSERT_TRUE(gmSpreadSheetTextService(*rich).SetAsRTF(
        *rich, "{\\rtf1\\ansi{\\fonttbl{\\f0 Calibri;}}\\f0\\fs22 Total {\\b 42} units\\par}"));

    TgmSpreadSheetCell* target = Cell(0, 0);
    target->Assign(*plain);
    TgmSpreadSheetCell* richTarget = Cell(1, 0);
    richTarget->AssignData(*rich);
    // Destroys the source workbook before anything is checked, so the assertions below can pass
    // only on data the target workbook holds itself.
    other.reset();

    EXPECT_EQ(target->GetAsString(), "foreign");
    EXPECT_TRUE(target->StyleHandle()->States().Contains(csWordWrap));
    EXPECT_EQ(target->StyleHandle()->Font()->Size, 20);
    EXPECT_EQ(target->StyleHandle()->HashTable(), Book.CellStyles());
    auto* text = dynamic_cast<TgmSpreadSheetFormattedSharedString*>(richTarget->GetAsSharedString());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Value(), "Total 42 units");
    // The bold part splits the text into three runs: "Total ", "42" and " units". Run 1 is the
    // bold one, and its font has to come from this workbook's font table.
    ASSERT_EQ(text->Runs().Count(), 3);
    EXPECT_EQ(text->Runs().Items(1).FontHandle()->HashTable(), Book.CellStyles()->Fonts());
    // Overwriting and clearing release the copied string and its fonts, which must work with the
    // source workbook already destroyed.
    target->SetAsInteger(1);
    richTarget->Clear();
}

// Eight calls leave four entries, because the second call of each pair finds the value already
// there.
TEST_F(CellValues, SettersRecordOnlyRealChanges)
{
    TgmSpreadSheetCell* cell = Cell(0, 0);
    StartRecording();
    cell->SetAsFloat(1.5);
    cell->SetAsFloat(1.5);
    cell->SetAsString("a");
    cell->SetAsString("a");
    cell->SetAsBoolean(true);
    cell->SetAsBoolean(true);
    cell->Clear();
    cell->Clear();
    EXPECT_EQ(Recorder.Log, QStringList({"change A1", "change A1", "change A1", "change A1"}));

    // Nothing is recorded while the history is locked.
    Recorder.Log.clear();
    {
        // The lock holds for the enclosing block. The value still changes to 2; just the record of
        // it is left out.
        TgmSpreadSheetHistoryLock lock(Book.History());
        cell->SetAsFloat(2);
    }
    EXPECT_TRUE(Recorder.Log.isEmpty());
}

// The flag is cleared after the first write, so that the repeated 3 is tested alone; the 4 then
// proves that a real change does set it.
TEST_F(CellValues, SameValueDoesNotMarkModified)
{
    TgmSpreadSheetCell* cell = Cell(0, 0);
    cell->SetAsInteger(3);
    Book.SetModified(false);
    cell->SetAsInteger(3);
    EXPECT_FALSE(Book.Modified());
    cell->SetAsInteger(4);
    EXPECT_TRUE(Book.Modified());
}

// A currency or date setter also gives a cell in the general format a format that suits the value:
// 7 for currency, 14 for a whole date.
TEST_F(CellValues, DefaultNumberFormatsOfCurrencyAndDates)
{
    TgmSpreadSheetCell* cell = Cell(0, 0);
    cell->SetAsCurrency(TCurrency::FromInt(5));
    EXPECT_EQ(FormatID(cell), 7);

    TgmSpreadSheetCell* date = Cell(1, 0);
    date->SetAsDateTime(45000);
    EXPECT_EQ(FormatID(date), 14);

    TgmSpreadSheetCell* dateTime = Cell(2, 0);
    // The half day adds a time, which format 14 does not show, so the cell gets the date-time
    // format the helper derives from the workbook's format settings.
    dateTime->SetAsDateTime(45000.5);
    EXPECT_TRUE(dateTime->StyleHandle()->DataFormat()->IsDateTime());
    EXPECT_EQ(FormatCode(dateTime),
              TgmSpreadSheetDateTimeFormatHelper::GetDefaultFormat(45000.5, Book.FormatSettings()->Data));

    // A cell that shows dates already keeps its format.
    TgmSpreadSheetCell* kept = Cell(3, 0);
    SetFormatID(kept, 15);
    kept->SetAsDateTime(45000);
    EXPECT_EQ(FormatID(kept), 15);

    // Other kinds leave the format alone.
    TgmSpreadSheetCell* number = Cell(4, 0);
    number->SetAsFloat(45000);
    EXPECT_EQ(FormatID(number), 0);
}

struct TTextCase
{
    const char* Text;
    TgmSpreadSheetCellDataType Type;
    // Null where the variant's text is not compared. Errors appear as their code, so "#n/a" is
    // "7".
    const char* Value; // the text of GetAsVariant
    qint32 FormatID;   // -2: not checked
};

// Text is converted only when the whole of it fits: "#N/A " with its trailing space stays a
// string, as does "1,00,0" with its misplaced separators. Error names match in either case. A
// formula that does not parse, "=1+", is kept as typed.
TEST_F(CellValues, SetTextConvertsTypedText)
{
    const TTextCase cases[] = {
        {"#n/a", cdtError, "7", 0},
        {"#DIV/0!", cdtError, "2", 0},
        {"#N/A ", cdtString, "#N/A ", 0},
        {"12.5", cdtFloat, "12.5", 0},
        {"-3", cdtFloat, "-3", 0},
        {"true", cdtBoolean, "True", 0},
        {"$5", cdtCurrency, nullptr, 7},
        // Percentages and grouped numbers are numbers, so SUM counts them.
        {"50%", cdtFloat, "0.5", 9},
        {"12.5 %", cdtFloat, "0.125", 10},
        {"1,000", cdtFloat, "1000", 0},
        {"1,00,0", cdtString, "1,00,0", 0},
        {"01/02/2001", cdtDateTime, nullptr, 14},
        {"abc", cdtString, "abc", 0},
        {"=1+", cdtString, "=1+", 0},
        {"a\"b", cdtString, "a\"b", 0},
    };
    for (const TTextCase& c : cases) {
        SCOPED_TRACE(c.Text);
        TgmSpreadSheetCell* cell = Cell(9, 9);
        cell->SetText(QString::fromUtf8(c.Text), true);
        EXPECT_EQ(cell->DataType(), c.Type);
        if (c.Value) {
            EXPECT_EQ(cell->GetAsVariant().ToString(), QString::fromUtf8(c.Value));
        }
        EXPECT_EQ(FormatID(cell), c.FormatID);
        // Removes the cell with its format, so that the next case starts from format 0 and not
        // from the one the last text picked.
        delete cell;
    }
}

// Typed text reads month first. 28 February 1900 becomes serial 59, the last day before the
// missing one, and turning it back into text must undo the same shift to give the same date.
TEST_F(CellValues, SetTextOfDatesAndTimes)
{
    TgmSpreadSheetCell* cell = Cell(0, 0);
    cell->SetText("01/02/2001");
    EXPECT_EQ(cell->GetAsDateTime(), 36893); // 2 January 2001
    cell->SetText("02/28/1900");
    EXPECT_EQ(cell->GetAsDateTime(), 59);
    EXPECT_EQ(cell->GetAsString(), "02/28/1900");

    TgmSpreadSheetCell* time = Cell(1, 0);
    time->SetText("01/02/2001 12:00");
    EXPECT_EQ(time->GetAsDateTime(), 36893.5);
    EXPECT_NE(FormatID(time), 14);
    EXPECT_TRUE(time->StyleHandle()->DataFormat()->IsDateTime());
}

// Empty text normally blanks the cell. Under the text format 49 it is stored as an empty string
// instead: the kind stays cdtString, yet HasValue answers false.
TEST_F(CellValues, EmptyTextClearsUnlessTheCellIsText)
{
    TgmSpreadSheetCell* cell = Cell(0, 0);
    cell->SetAsFloat(4);
    cell->SetText("");
    EXPECT_TRUE(cell->IsEmpty());

    TgmSpreadSheetCell* text = Cell(1, 0);
    SetFormatID(text, 49); // "@"
    text->SetText("12");
    EXPECT_EQ(text->DataType(), cdtString);
    EXPECT_EQ(text->GetAsString(), "12");
    text->SetText("");
    EXPECT_EQ(text->DataType(), cdtString);
    EXPECT_EQ(text->GetAsString(), "");
    EXPECT_FALSE(text->HasValue());
}

// The display text has to be worked out again after a change of value, format or sheet option, so
// each step reads it once before changing the next thing.
TEST_F(CellValues, DisplayTextFollowsValueFormatAndZeroOption)
{
    TgmSpreadSheetCell* cell = Cell(0, 0);
    cell->SetAsFloat(0.5);
    SetFormatID(cell, 10); // 0.00%
    EXPECT_EQ(cell->DisplayText(), "50.00%");
    cell->SetAsFloat(0.25);
    EXPECT_EQ(cell->DisplayText(), "25.00%");

    cell->SetAsFloat(0);
    EXPECT_EQ(cell->DisplayText(), "0.00%");
    Sheet->Options()->SetZeroValues(bFalse);
    EXPECT_EQ(cell->DisplayText(), "");
    TgmSpreadSheetCell* boolean = Cell(1, 0);
    boolean->SetAsBoolean(false);
    // False converts to 0 but is not a zero number, so hiding zeros leaves it visible.
    EXPECT_EQ(boolean->DisplayText(), "FALSE");
    Sheet->Options()->SetZeroValues(bTrue);
    EXPECT_EQ(cell->DisplayText(), "0.00%");
}

// The cell has no format of its own. Its text is read before the default style changes, so a
// result kept from the first read would still say "0.5".
TEST_F(CellValues, DisplayTextFollowsTheDefaultStyle)
{
    TgmSpreadSheetCell* cell = Cell(0, 0);
    cell->SetAsFloat(0.5);
    EXPECT_EQ(cell->DisplayText(), "0.5");
    Book.DefaultCellStyle()->DataFormat()->SetFormatCodeID(10);
    EXPECT_EQ(cell->DisplayText(), "50.00%");
}

// GetAsString gives a number's text for editing, not for display: under format 14 it adds the time
// that the format hides, because 36893.5 has a fraction. Under a time-only format it leaves the
// date out.
TEST_F(CellValues, TextOfNumbersFollowsTheNumberFormat)
{
    TgmSpreadSheetCell* cell = Cell(0, 0);
    cell->SetAsFloat(36893.5);
    EXPECT_EQ(cell->GetAsString(), "36893.5");
    SetFormatID(cell, 14);
    EXPECT_EQ(cell->GetAsString(), "01/02/2001 12:00:00");
    SetFormatID(cell, 21); // h:mm:ss
    EXPECT_EQ(cell->GetAsString(), "12:00:00");
}

// A larger font can make the row too low, so a style change must mark the row for best fit as well
// as record itself. Row index 3 is A4.
TEST_F(CellValues, StyleChangesAreRecordedAndDirtyTheRowHeight)
{
    TgmSpreadSheetCell* cell = Cell(3, 0);
    cell->SetAsString("a");
    StartRecording();
    cell->Style()->Font()->SetSize(30);
    EXPECT_EQ(Recorder.Log, QStringList({"style A4"}));
    EXPECT_TRUE(Sheet->Rows()->RowBestFitIsDirty(3));
    Recorder.Log.clear();
    // The style object is released before the handle is replaced. Going back to the default style
    // is a change too and gives one more entry.
    cell->ReleaseStyleObject();
    cell->SetStyleHandle(Book.CellStyles()->DefaultStyle());
    EXPECT_EQ(Recorder.Log, QStringList({"style A4"}));
}

// The text format changes how the cell counts for the user, not what it stores: the value 5
// remains a number underneath.
TEST_F(CellValues, ActualDataTypeCountsTextFormattedValuesAsText)
{
    TgmSpreadSheetCell* cell = Cell(0, 0);
    cell->SetAsFloat(5);
    EXPECT_EQ(cell->GetActualDataType(), cdtFloat);
    EXPECT_TRUE(cell->IsNumericValue());
    SetFormatID(cell, 49);
    EXPECT_EQ(cell->GetActualDataType(), cdtString);
    // The formula engine still reads a number.
    EXPECT_TRUE(cell->IsNumericValue());
}

// Targets outside the sheet are clamped to its edge: column 20000 becomes 16383, the last one, and
// row -4 becomes 0. The sheet must find the cell at its new place and nothing at the old one.
TEST_F(CellValues, MoveToClampsAndRefusesOccupiedPlaces)
{
    TgmSpreadSheetCell* cell = Cell(2, 2);
    cell->SetAsInteger(1);
    cell->MoveTo(5, 20000);
    EXPECT_EQ(cell->RowIndex(), 5);
    EXPECT_EQ(cell->ColumnIndex(), 16383);
    EXPECT_EQ(Sheet->GetCell(5, 16383), cell);
    EXPECT_EQ(Sheet->GetCell(2, 2), nullptr);
    EXPECT_EQ(Sheet->Dimensions(), TRect(0, 0, 16383, 5));

    // Creates a blank cell at A1. Even an empty cell makes a place occupied, and the refused move
    // must leave the moving cell where it was.
    Cell(0, 0);
    EXPECT_THROW(cell->MoveTo(0, 0), EgmSpreadSheetError);
    EXPECT_EQ(Sheet->GetCell(5, 16383), cell);
    cell->MoveTo(-4, 1);
    EXPECT_EQ(Sheet->GetCell(0, 1), cell);
    EXPECT_EQ(cell->GetAsInteger(), 1);
}

// Neighbours share the border between them, so setting the right border of A1 also sets the left
// border of B1. B1 gets a new handle without a style object being made for it.
TEST_F(CellValues, StylesAreCountedAndSharedWithNeighbours)
{
    TgmSpreadSheetCell* left = Cell(0, 0);
    TgmSpreadSheetCell* right = Cell(0, 1);
    TgmSpreadSheetCellStyleHandle* defaultStyle = Book.CellStyles()->DefaultStyle();
    EXPECT_EQ(left->StyleHandle(), defaultStyle);

    left->Style()->Borders(bRight)->SetStyle(sscbsThick);
    EXPECT_EQ(right->StyleHandle()->Borders()->BorderStyle[bLeft], sscbsThick);
    EXPECT_FALSE(right->HasStyleObject());
    left->ReleaseStyleObject();
    EXPECT_FALSE(left->HasStyleObject());
    EXPECT_EQ(left->StyleHandle()->Borders()->BorderStyle[bRight], sscbsThick);

    // Freeing the cells gives their references back.
    const qint32 before = defaultStyle->RefCount();
    TgmSpreadSheetCell* extra = Cell(5, 5);
    EXPECT_EQ(defaultStyle->RefCount(), before + 1);
    delete extra;
    EXPECT_EQ(defaultStyle->RefCount(), before);
}

// Equal texts in one workbook are a single string object with one reference for each cell holding
// it.
TEST_F(CellValues, StringsAreSharedAndReleased)
{
    TgmSpreadSheetCell* a = Cell(0, 0);
    TgmSpreadSheetCell* b = Cell(1, 0);
    a->SetAsString("shared");
    b->SetAsString("shared");
    ASSERT_EQ(a->GetAsSharedString(), b->GetAsSharedString());
    TgmSpreadSheetSharedString* text = a->GetAsSharedString();
    EXPECT_EQ(text->RefCount(), 2);
    a->SetAsFloat(1);
    EXPECT_EQ(text->RefCount(), 1);
    // Setting a cell to the text it holds keeps the one reference.
    b->SetAsSharedString(text);
    EXPECT_EQ(text->RefCount(), 1);
    b->Clear();
    // The last reference takes the string out of the table, so text must not be used after this
    // Clear.
    EXPECT_EQ(Book.StringTable()->UniqueCount(), 0);
}

} // namespace
