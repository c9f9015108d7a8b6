// Function results compared with the values desktop spreadsheets compute
// and save for the same formulas: number text in referenced cells, edge
// inputs of the rounding, date and financial functions, wildcards, values
// taken straight from empty cells and results of array constants.

#include "support/FunctionCaseFixture.h"

namespace {

// Checks single results that are easy to get wrong, using a small sheet that SetUp fills with
// numbers, number text, plain text and wildcard characters. The tests hold tables of formulas and
// expected texts and pass them to Check; the array test compares whole arrays itself. An expected
// text in inner quotes stands for a text result and a bare one for a number, logical value or
// error, so "0" and a quoted "0" are different outcomes. The cells are shared by many tables, and
// changing one can alter results in several tests.
class FunctionResultsTest : public TTestFunctionFixture
{
protected:
    // Column B: the text 8, the text abc, 1, blank, 5, the text 5, the
    // texts a* and ab, the text a~b. C1: 100. Row 10: 100 and 200 in
    // D10:E10.
    void SetUp() override
    {
        // Must come first, as the cells below are created in the sheet the base fixture provides.
        TTestFunctionFixture::SetUp();
        // Row and column count from 0, so this is B1. Stored as text on purpose: the tests need a
        // cell that looks like a number but is none.
        Sheet->CreateCell(0, 1)->SetAsString(QStringLiteral("8"));
        Sheet->CreateCell(1, 1)->SetAsString(QStringLiteral("abc"));
        Sheet->CreateCell(2, 1)->SetAsFloat(1);
        // Row index 3 is passed over, which leaves B4 without a cell for the test of empty values.
        // B5 and B6 then hold 5 as number and as text, side by side for the criteria.
        Sheet->CreateCell(4, 1)->SetAsFloat(5);
        Sheet->CreateCell(5, 1)->SetAsString(QStringLiteral("5"));
        Sheet->CreateCell(6, 1)->SetAsString(QStringLiteral("a*"));
        Sheet->CreateCell(7, 1)->SetAsString(QStringLiteral("ab"));
        Sheet->CreateCell(8, 1)->SetAsString(QStringLiteral("a~b"));
        Sheet->CreateCell(0, 2)->SetAsFloat(100);
        // D10 and E10 are the only filled cells that SetUp puts in row 10, so the whole-row
        // reference 10:10 yields just 100 and 200.
        Sheet->CreateCell(9, 3)->SetAsFloat(100);
        Sheet->CreateCell(9, 4)->SetAsFloat(200);
    }
};

TEST_F(FunctionResultsTest, NumberTextInACellIsReadForANumberParameter)
{
    // The text 8 is converted where one number is wanted, so GAMMA(B1) is 7! = 5040 and
    // COMBIN(B1,2) is 28. An aggregate skips it even when the cell is given by itself: SUM(B1,B3)
    // is 1, not 9.
    static const TTestFunctionCase cases[] = {
        {"EXP(B1)", "2980.9579870417283"},
        {"LN(B1)", "2.0794415416798357"},
        {"INT(B1)", "8"},
        {"ROUND(B1,0)", "8"},
        {"FLOOR(B1,3)", "6"},
        {"CEILING(B1,3)", "9"},
        {"GAMMA(B1)", "5040"},
        {"COMBIN(B1,2)", "28"},
        {"ISODD(B1)", "FALSE"},
        {"POWER(2,B1)", "256"},
        {"NORM.S.DIST(B1-8,TRUE)", "0.5"},
        {"EXP(B2)", "#VALUE!"},   // text that reads as no number stays an error
        {"SUM(B1:B3)", "1"},      // areas of aggregates keep ignoring text
        {"SUM(B1,B3)", "1"},
        {"COUNT(B1:B3)", "1"},
    };
    Check(cases);
}

TEST_F(FunctionResultsTest, FloorAndCeilingEdgeInputs)
{
    // Two needs pull against each other. In binary 0.3/0.1 comes out just under 3, so FLOOR has to
    // forgive a tiny error to return 0.3 and not 0.2. But 1E-12/45301 is a real, if tiny, positive
    // quotient and CEILING must still go up to a whole 45301. For negative numbers the sign of the
    // second argument sets the direction: CEILING(-2.5,2) is -2 and CEILING(-2.5,-2) is -4.
    static const TTestFunctionCase cases[] = {
        {"CEILING(1E-12,45301)", "45301"},
        {"CEILING(1E-12,DATE(2024,1,9))", "45300"},
        {"FLOOR(1E-12,45301)", "0"},
        {"CEILING(-2.5,2)", "-2"},
        {"FLOOR(-2.5,2)", "-4"},
        {"CEILING(-2.5,-2)", "-4"},
        {"FLOOR(-2.5,-2)", "-2"},
        {"CEILING(2.5,-2)", "#NUM!"},
        {"FLOOR(2.5,-2)", "#NUM!"},
        {"CEILING(1E300,1)", "1E300"},
        {"FLOOR(1E300,3)", "1E300"},
        {"CEILING(0.3,0.1)", "0.3"},
        {"FLOOR(0.3,0.1)", "0.3"},
        {"CEILING.MATH(-2.5,2)", "-2"},
        {"CEILING.MATH(-2.5,2,1)", "-4"},
        {"FLOOR.MATH(-2.5,2)", "-4"},
        {"FLOOR.MATH(-2.5,2,1)", "-2"},
        {"CEILING.PRECISE(-2.5,-2)", "-2"},
        {"FLOOR.PRECISE(2.5,-2)", "2"},
        {"CEILING.MATH(1E-12,45301)", "45301"},
    };
    Check(cases);
}

TEST_F(FunctionResultsTest, RepeatedAreaParametersTakeWholeRowsAndColumns)
{
    // NPV discounts by position, and the count runs on across areas and arguments. Row 10 gives
    // 100/1.1 + 200/1.21 = 256.198. Skipped text uses up no period, so in row 1 the 100 in C1 is
    // the first value and gives 90.909. C:C and 1:1 both contain C1, which therefore counts twice:
    // 90.909 + 82.645.
    static const TTestFunctionCase cases[] = {
        {"NPV(0.1,10:10)", "256.19834710743805"},
        {"NPV(0.1,1:1)", "90.909090909090907"},   // the text 8 in B1 is skipped
        {"NPV(0.1,C:C,1:1)", "173.55371900826444"},
        {"NPV(0.1,D:D)", "90.909090909090907"},
        {"NPV(0.1,$10:$10)", "256.19834710743805"},
        {"NPV(0.1,D10,E:E)", "256.19834710743805"},
        {"SUM(10:10)", "300"},
    };
    Check(cases);
}

TEST_F(FunctionResultsTest, RepeatedAreaParametersOnANamedSheet)
{
    // Done before the formulas are entered, because they refer to the sheets by name.
    NameSheets({"Sheet2"});
    // The last case runs over two sheets: E10 holds 200 on the first and nothing on the second, so
    // the empty cell must not take a period and the result equals that of row 10 alone.
    static const TTestFunctionCase cases[] = {
        {"NPV(0.1,Sheet1!$D:$D)", "90.909090909090907"},
        {"NPV(0.1,Sheet1!10:10)", "256.19834710743805"},
        {"NPV(0.1,Sheet1!D10,Sheet1:Sheet2!E10)", "256.19834710743805"},
    };
    Check(cases);
}

TEST_F(FunctionResultsTest, TextKeepsSignsDigitsAndDates)
{
    // The sign depends on the rounded number: -0.04 with one decimal becomes zero and loses its
    // minus, while -0.4 keeps it. In the date formats mm means the month, but after hh it means
    // minutes, so 45292.5 ends in 12:00.
    static const TTestFunctionCase cases[] = {
        {"TEXT(-0.0001,\"0\")", "\"0\""},
        {"TEXT(-0.4,\"0.0\")", "\"-0.4\""},
        {"TEXT(-0.04,\"0.0\")", "\"0.0\""},
        {"TEXT(0,\"0\")", "\"0\""},
        {"TEXT(12345678901,\"General\")", "\"12345678901\""},
        {"TEXT(45292,\"yyyy-mm-dd\")", "\"2024-01-01\""},
        {"TEXT(45292.5,\"dd.mm.yyyy hh:mm\")", "\"01.01.2024 12:00\""},
    };
    Check(cases);
}

// TEXT's General has no column to fit: every digit the number holds, as
// LibreOffice writes it (a cell's General stays cut to a standard column).
TEST_F(FunctionResultsTest, TextGeneralKeepsEveryDigit)
{
    // The limit is 15 significant digits, not a width. 123456789012345 is written in full, while a
    // sixteenth digit brings rounding and an exponent. The same rounding turns 0.1+0.2, stored as
    // 0.30000000000000004, into 0.3. A logical value passes through as its name.
    static const TTestFunctionCase cases[] = {
        {"TEXT(123456789012,\"General\")", "\"123456789012\""},
        {"TEXT(-123456789012,\"general\")", "\"-123456789012\""},
        {"TEXT(123456789012345,\"General\")", "\"123456789012345\""},
        {"TEXT(1234567890123456,\"General\")", "\"1.23456789012346E+15\""},
        {"TEXT(2^40,\"General\")", "\"1099511627776\""},
        {"TEXT(1/3,\"General\")", "\"0.333333333333333\""},
        {"TEXT(PI(),\"General\")", "\"3.14159265358979\""},
        {"TEXT(123456.7890123456,\"General\")", "\"123456.789012346\""},
        {"TEXT(12345678901.5,\"General\")", "\"12345678901.5\""},
        {"TEXT(0.1+0.2,\"General\")", "\"0.3\""},
        {"TEXT(0.000123456789012,\"General\")", "\"0.000123456789012\""},
        {"TEXT(1E-10,\"General\")", "\"0.0000000001\""},
        {"TEXT(0,\"General\")", "\"0\""},
        {"TEXT(TRUE,\"General\")", "\"TRUE\""},
    };
    Check(cases);
}

TEST_F(FunctionResultsTest, NumericCriteriaCountNumberText)
{
    // An equality criterion matches the number 5 and the text 5 alike, so COUNTIF gives 2, but
    // \">4\" sees only the number. SUMIF also matches both cells and yet returns 5, since the
    // matched text adds nothing to the sum.
    static const TTestFunctionCase cases[] = {
        {"COUNTIF(B5:B6,5)", "2"},
        {"COUNTIF(B5:B6,\"5\")", "2"},
        {"COUNTIF(B5:B6,\">4\")", "1"},   // comparisons stay with numbers
        {"COUNTIFS(B5:B6,5)", "2"},
        {"SUMIF(B5:B6,5)", "5"},
        {"COUNTIF(B1:B6,8)", "1"},
    };
    Check(cases);
}

TEST_F(FunctionResultsTest, LogicalAggregatesOverTextAndErrors)
{
    // In B1:B3 only the 1 counts, which makes OR true. If a range leaves no logical value at all
    // the result is #VALUE!, unless another argument holds an error: OR(B1:B2,NA()) gives #N/A.
    static const TTestFunctionCase cases[] = {
        {"OR(B1:B3)", "TRUE"},        // text in a range is skipped
        {"AND(B1:B3,FALSE)", "FALSE"},
        {"AND(B1:B2)", "#VALUE!"},    // nothing but text
        {"OR(FALSE,NA())", "#N/A"},
        {"AND(TRUE,NA())", "#N/A"},
        {"OR(B1:B2,NA())", "#N/A"},
        {"OR(\"abc\",TRUE)", "TRUE"},
    };
    Check(cases);
}

TEST_F(FunctionResultsTest, PeriodsOutsideTheTermAndOppositeSigns)
{
    // Periods start at 1, so 0 and 0.5 are refused. In the first period the interest is due on the
    // whole loan, 1000 * 0.1, and is negative as a payment. MROUND refuses a number and a multiple
    // of opposite sign, whichever of them is negative.
    static const TTestFunctionCase cases[] = {
        {"IPMT(0.1,0,10,1000)", "#NUM!"},
        {"PPMT(0.1,0,10,1000)", "#NUM!"},
        {"PPMT(0.1,0.5,10,1000)", "#NUM!"},
        {"IPMT(0.1,1,10,1000)", "-100"},
        {"PMT(0.1,0,1000)", "#NUM!"},
        {"MROUND(10,-3)", "#NUM!"},
        {"MROUND(-10,3)", "#NUM!"},
    };
    Check(cases);
}

TEST_F(FunctionResultsTest, TimeAndDayCountEdges)
{
    // TIME adds up its parts before checking: one hour less 30 minutes is 0.5/24 = 0.0208333,
    // while a total below zero is #NUM!, and whole days drop out. On the 30/360 count the 31st and
    // the last day of February both act as day 30, so 29 February 2024 to 28 February 2025 is a
    // full 360 days, and to 31 March exactly 30.
    static const TTestFunctionCase cases[] = {
        {"TIME(25,0,0)", "0.041666666666666664"},
        {"TIME(24,0,0)", "0"},
        {"TIME(0,90,0)", "0.0625"},
        {"TIME(1,-30,0)", "0.020833333333333332"},
        {"TIME(0,0,-1)", "#NUM!"},
        {"DAYS360(DATE(2024,3,1),DATE(2024,1,1))", "-60"},
        {"DAYS360(DATE(2024,3,31),DATE(2024,1,1))", "-89"},
        {"SECOND(0.999999999)", "0"},      // within half a millisecond of midnight
        {"SECOND(TIME(10,20,30))", "30"},
        {"YEARFRAC(DATE(2024,2,29),DATE(2025,2,28),0)", "1"},
        {"YEARFRAC(DATE(2024,2,29),DATE(2024,3,31),0)", "0.083333333333333329"},
    };
    Check(cases);
}

TEST_F(FunctionResultsTest, ArrayConstantsThroughIfIferrorAndChoose)
{
    // A semicolon separates rows and a comma columns. In the first case a column of three
    // conditions meets rows of two values, and the result is three rows of two, each taken from
    // the row its condition picks. IFERROR works element by element: 1/1 stays and only 2/0
    // becomes 9. A single index in CHOOSE returns the chosen array whole.
    const std::pair<const char*, const char*> cases[] = {
        {"IF({TRUE;FALSE;TRUE},{1,2},{7,8})", "{1,2;7,8;1,2}"},
        {"IF({TRUE,FALSE},10,20)", "{10,20}"},
        {"IFERROR({1;2}/{1;0},9)", "{1;9}"},
        {"CHOOSE({1,2},10,20)", "{10,20}"},
        {"CHOOSE(2,{1,2},{3,4})", "{3,4}"},
    };
    // Compares the text of the entire array, so its shape is checked along with its values.
    for (const auto& [formula, expected] : cases)
        EXPECT_EQ(EvaluateArray(QString::fromLatin1(formula)).toStdString(), expected) << formula;
}

TEST_F(FunctionResultsTest, AValueTakenFromAnEmptyCellIsZero)
{
    // B4 has no cell. Taken directly, through a one-cell area, INDEX or IF, it must arrive as the
    // number 0 and not as an empty text.
    static const TTestFunctionCase cases[] = {
        {"B4", "0"},
        {"B4:B4", "0"},
        {"INDEX(B4:B6,1)", "0"},
        {"IF(TRUE,B4)", "0"},
        {"B4+0", "0"},
    };
    Check(cases);
}

TEST_F(FunctionResultsTest, TildeEscapesWildcards)
{
    // A tilde makes the next *, ? or ~ literal. \"a~**\" is therefore a, a real star, then
    // anything, and finds a* in B7, while \"a~~*\" wants a real tilde and finds a~b in third
    // place. Unescaped, \"a*\" matches all three texts. In the SUMIF case only B7 matches, the
    // first of its range, so the first cell of B3:B5 is added, which is 1.
    static const TTestFunctionCase cases[] = {
        {"SEARCH(\"~~\",\"a~b\")", "2"},
        {"SEARCH(\"~*\",\"xa*b\")", "3"},
        {"SEARCH(\"~?\",\"a?b\")", "2"},
        {"SEARCH(\"a*b\",\"xa*b\")", "2"},
        {"MATCH(\"a~**\",B7:B8,0)", "1"},
        {"MATCH(\"a~~*\",B7:B9,0)", "3"},
        {"MATCH(\"a*\",B8,0)", "1"},
        {"COUNTIF(B7:B9,\"a~*\")", "1"},
        {"COUNTIF(B7:B9,\"a~~b\")", "1"},
        {"COUNTIF(B7:B9,\"a*\")", "3"},
        {"SUMIF(B7:B9,\"a~*\",B3:B5)", "1"},
    };
    Check(cases);
}

TEST_F(FunctionResultsTest, SumAndDatesJoinedToText)
{
    // Joined to text a date appears as its serial number, 45292, not in a date format, whether by
    // the operator or by CONCATENATE. SUM without arguments is 0 and no error.
    static const TTestFunctionCase cases[] = {
        {"SUM()", "0"},
        {"\"x\"&DATE(2024,1,1)", "\"x45292\""},
        {"CONCATENATE(\"x\",DATE(2024,1,1))", "\"x45292\""},
    };
    Check(cases);
}

} // namespace
