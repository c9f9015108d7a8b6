// The date and time functions under both date systems, NETWORKDAYS and
// WORKDAY against each other, and the weekend masks.

#include "support/FunctionCaseFixture.h"

#include <chrono>
#include <random>

namespace {

// Feeds a table of date and time formulas through one workbook, once per date system, and then
// tests the working-day functions for speed and for agreement with each other. The fixture
// supplies the sheet and the mixed cells in column A that some formulas refer to. Each test types
// its formulas down one column, calculates, and reads the results back from the same rows, so
// writing and reading must keep the same order. The date system has to be chosen before the
// formulas are typed and calculated.
class DateTimeTest : public TTestFunctionFixture
{
protected:
    // The base fixture is set up first, because FillMixedCells writes into the sheet. Cases such
    // as DATE(2021,A6,1) and DATEVALUE(A7) take their #VALUE! and #DIV/0! from those cells.
    void SetUp() override
    {
        TTestFunctionFixture::SetUp();
        FillMixedCells();
    }
    // Changes the setting and does not itself calculate; a caller types its formulas and
    // calculates afterwards to see results under the new system.
    void UseDateSystem(TgmSpreadSheetDateTimeSystem ASystem) { Book.FormatSettings()->DateTimeSystem = ASystem; }
};

// The expectation under the 1900 system and under the 1904 system; "D" in
// front of a 1900 serial stands for that date (its 1904 serial is 1462
// less), "=" for the 1900 expectation.
struct TDateCase
{
    const char* Formula;
    // A plain number or error text is compared as it stands. The D form is for results that are
    // dates, so that one entry serves both systems.
    const char* Expected1900;
    // With "=" a D entry is still shifted: "D44197" is expected as 42735 here. A result that does
    // not depend on the system, such as a weekday, is written out again or given as "=" to a plain
    // number.
    const char* Expected1904;
};

// An entry's position fixes its row in the sheet. Months and days roll over: month 13 of 2020 is
// January 2021, and day -1 of March 2020 is 28 February, 43889, because day 0 is the 29th.
// DATE(1900,1,1) gives 2 while DATEVALUE of the same day gives 1, so the two must not be merged
// into one conversion. Dates before 1904 have no serial in the later system and become errors,
// #NUM! from DATE and #VALUE! from DATEVALUE.
const TDateCase DateCases[] = {
    {"DATE(99,1,1)", "D36161", "="},
    {"DATE(2020,13,1)", "D44197", "="},
    {"DATE(2020,1,0)", "D43830", "="},
    {"DATE(2020,3,-1)", "D43889", "="},
    {"DATE(1900,1,1)", "2", "#NUM!"},          // no 1900 leap-day convention in DATE
    {"DATE(1900,3,1)", "61", "#NUM!"},
    {"DATE(10000,1,1)", "#NUM!", "#NUM!"},
    {"DATE(9999,12,32)", "#NUM!", "#NUM!"},
    {"DATE(2021,A6,1)", "#VALUE!", "#VALUE!"},
    {"DATEVALUE(\"1900/01/01\")", "1", "#VALUE!"},
    {"DATEVALUE(\"2021/01/04\")", "D44200", "="},
    {"DATEVALUE(\"5\")", "#VALUE!", "#VALUE!"},
    {"DATEVALUE(\"1900-01-01\")", "1", "#VALUE!"},  // the workbook's reading of typed dates
    {"DATEVALUE(\"2021-01-04\")", "D44200", "="},
    {"DATEVALUE(\"12.5\")", "#VALUE!", "#VALUE!"},
    {"DATEVALUE(A7)", "#DIV/0!", "#DIV/0!"},
    {"DAY(60)", "29", "1"},
    {"DAY(32)", "1", "2"},
    {"DAY(0)", "0", "1"},
    {"DAY(DATE(2021,2,28))", "28", "28"},
    {"DAY(-1)", "#NUM!", "#NUM!"},
    {"DAY(A6)", "#VALUE!", "#VALUE!"},
    {"MONTH(2)", "1", "1"},
    {"MONTH(DATE(2021,7,4))", "7", "7"},
    {"YEAR(0)", "1900", "1904"},
    {"YEAR(DATE(2021,7,4))", "2021", "2021"},
    {"YEAR(3000000)", "#NUM!", "#NUM!"},
    {"WEEKDAY(DATE(2021,1,3))", "1", "1"},
    {"WEEKDAY(DATE(2021,1,3),2)", "7", "7"},
    {"WEEKDAY(DATE(2021,1,3),3)", "6", "6"},
    {"WEEKDAY(DATE(2021,1,4),11)", "1", "1"},
    {"WEEKDAY(DATE(2021,1,4),17)", "2", "2"},
    {"WEEKDAY(DATE(2021,1,4),14)", "5", "5"},
    {"WEEKDAY(DATE(2021,1,4),4)", "#NUM!", "#NUM!"},
    {"ISOWEEKNUM(DATE(2021,1,3))", "53", "53"},
    {"ISOWEEKNUM(DATE(2021,1,4))", "1", "1"},
    {"WEEKNUM(DATE(2021,1,3))", "2", "2"},
    {"WEEKNUM(DATE(2021,1,3),2)", "1", "1"},
    {"WEEKNUM(DATE(2021,1,3),21)", "53", "53"},
    {"WEEKNUM(DATE(2021,12,31),1)", "53", "53"},
    {"WEEKNUM(DATE(2021,1,3),5)", "#NUM!", "#NUM!"},
    {"WEEKNUM(TRUE)", "#VALUE!", "#VALUE!"},
    {"DAYS360(DATE(2020,1,31),DATE(2020,3,31))", "60", "60"},
    {"DAYS360(DATE(2020,1,31),DATE(2020,3,31),TRUE)", "60", "60"},
    {"DAYS360(DATE(2020,2,29),DATE(2020,3,31))", "30", "30"},
    {"DAYS360(DATE(2020,2,29),DATE(2020,3,31),TRUE)", "31", "31"},
    {"DAYS360(DATE(2021,3,31),DATE(2021,1,1))", "-89", "-89"},
    {"DAYS360(A6,1)", "#VALUE!", "#VALUE!"},
    {"DAYS(DATE(2021,3,1),DATE(2021,1,1))", "59", "59"},
    {"EDATE(DATE(2021,1,31),1)", "D44255", "="},
    {"EDATE(DATE(2021,3,31),-1)", "D44255", "="},
    {"EOMONTH(DATE(2021,1,15),1)", "D44255", "="},
    {"EOMONTH(DATE(2021,1,15),-1)", "D44196", "="},
    {"EDATE(A2,1)", "31", "31"},
    {"EDATE(DATE(9999,12,1),1)", "#NUM!", "#NUM!"},
    {"EDATE(DATE(2021,1,1),1E300)", "#NUM!", "#NUM!"},
    {"TIME(25,0,0)", "0.041666666666666664", "="},
    {"TIME(12,30,0)", "0.52083333333333337", "="},
    {"TIME(0,-1,0)", "#NUM!", "#NUM!"},
    {"TIMEVALUE(\"12:00\")", "0.5", "="},
    {"HOUR(0.75)", "18", "18"},
    {"HOUR(0.99999999)", "0", "0"},                 // 23:59:59.9991 rounds to midnight
    {"HOUR(0.999999999)", "0", "0"},                // within half a millisecond of midnight
    {"MINUTE(TIME(10,30,59))", "30", "30"},
    {"SECOND(TIME(10,30,59))", "59", "59"},
    {"HOUR(-1)", "#NUM!", "#NUM!"},
    {"NETWORKDAYS(DATE(2021,1,4),DATE(2021,1,8))", "5", "5"},
    {"NETWORKDAYS(DATE(2021,1,8),DATE(2021,1,4))", "-5", "-5"},
    {"NETWORKDAYS(DATE(2021,1,4),DATE(2021,1,8),DATE(2021,1,6))", "4", "4"},
    {"NETWORKDAYS(DATE(2021,1,4),DATE(2021,1,8),DATE(2021,1,9))", "5", "5"},
    {"NETWORKDAYS(DATE(2021,1,4),DATE(2021,1,8),A6)", "#VALUE!", "#VALUE!"},
    {"NETWORKDAYS(DATE(2021,1,1),DATE(2021,12,31))", "261", "261"},
    {"NETWORKDAYS.INTL(DATE(2021,1,4),DATE(2021,1,10),11)", "6", "6"},
    {"NETWORKDAYS.INTL(DATE(2021,1,4),DATE(2021,1,10),\"0000011\")", "5", "5"},
    {"NETWORKDAYS.INTL(DATE(2021,1,4),DATE(2021,1,10),\"1111111\")", "0", "0"},
    {"NETWORKDAYS.INTL(DATE(2021,1,4),DATE(2021,1,10),\"000011\")", "#VALUE!", "#VALUE!"},
    {"NETWORKDAYS.INTL(DATE(2021,1,4),DATE(2021,1,10),8)", "#NUM!", "#NUM!"},
    {"NETWORKDAYS.INTL(DATE(2021,1,4),DATE(2021,1,10),7)", "5", "5"},
    {"WORKDAY(DATE(2021,1,8),1)", "D44207", "="},
    {"WORKDAY(DATE(2021,1,8),-1)", "D44203", "="},
    {"WORKDAY(DATE(2021,1,8),0)", "D44204", "="},
    {"WORKDAY(DATE(2021,1,8),5)", "D44211", "="},
    {"WORKDAY(DATE(2021,1,8),1,DATE(2021,1,11))", "D44208", "="},
    {"WORKDAY(DATE(2021,1,9),-1.5)", "D44203", "="},
    {"WORKDAY(A2,1)", "#N/A", "#N/A"},
    {"WORKDAY(0,1E9)", "#NUM!", "#NUM!"},
    {"WORKDAY(DATE(2021,1,8),-1E6)", "#NUM!", "#NUM!"},
    {"WORKDAY.INTL(DATE(2021,1,8),1,\"1111111\")", "#VALUE!", "#VALUE!"},
    {"WORKDAY.INTL(DATE(2021,1,8),1,7)", "D44206", "="},
    {"WORKDAY.INTL(DATE(2021,1,8),1,\"0000110\")", "D44206", "="},
    {"YEARFRAC(DATE(2021,1,1),DATE(2021,7,1),5)", "#NUM!", "#NUM!"},
    {"YEARFRAC(DATE(2021,7,1),DATE(2021,1,1))", "0.5", "0.5"},
    {"YEARFRAC(DATE(2021,1,1),DATE(2021,7,1),1)", "0.49589041095890413", "="},
    {"YEARFRAC(DATE(2020,1,1),DATE(2020,7,1),1)", "0.49726775956284153", "="},
    {"YEARFRAC(DATE(2019,1,1),DATE(2021,1,1),1)", "2.0009124087591239", "="},
    {"YEARFRAC(DATE(2021,1,1),DATE(2021,7,1),2)", "0.50277777777777777", "="},
    {"YEARFRAC(DATE(2021,1,1),DATE(2021,7,1),3)", "0.49589041095890413", "="},
    {"YEARFRAC(DATE(2021,1,31),DATE(2021,7,31),4)", "0.5", "="},
};


TEST_F(DateTimeTest, CasesUnderBothDateSystems)
{
    // The second pass types over the same cells, so both systems are tested in one workbook, one
    // after the other.
    for (const bool under1904 : {false, true}) {
        UseDateSystem(under1904 ? dts1904 : dts1900);
        int row = CaseRow;
        for (const TDateCase& c : DateCases)
            Type(row++, CaseColumn, QString::fromUtf8(c.Formula));
        // One calculation serves the whole table; results are read only after it.
        Controller->Calculate();
        // The row goes back to the start so that the nth result meets the nth table entry.
        row = CaseRow;
        for (const TDateCase& c : DateCases) {
            QString expected = QString::fromUtf8(under1904 ? c.Expected1904 : c.Expected1900);
            // Resolved before the D test below, since the 1900 text that replaces "=" may itself
            // begin with D and still need the shift.
            if (expected == u'=')
                expected = QString::fromUtf8(c.Expected1900);
            // No error text or plain number begins with D, so the prefix is unambiguous. Seventeen
            // digits keep the serial whole: "D36161" becomes "36161", or "34699" under the 1904
            // system.
            if (expected.startsWith(u'D'))
                expected = QString::number(expected.mid(1).toDouble() - (under1904 ? 1462 : 0), 'g', 17);
            // The suffix tells the two passes apart in a failure message, as the formula text is
            // the same in both.
            ExpectResult(ValueAt(row++, CaseColumn), expected,
                         QString::fromUtf8(c.Formula) + (under1904 ? QStringLiteral(" (1904)") : QString()));
        }
    }
}

// The limit is on time as much as on results: a loop over single days would give the same answers
// but take far too long for these counts.
TEST_F(DateTimeTest, WorkdayDoesNotWalkDayByDay)
{
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ResultText(Evaluate(QStringLiteral("WORKDAY(0,1E9)"))), QStringLiteral("#NUM!"));
    // The mask leaves Monday as the one working day, so 2,000,000 working days need 14,000,000
    // calendar days, far past the end of year 9999.
    EXPECT_EQ(ResultText(Evaluate(QStringLiteral("WORKDAY.INTL(1,2000000,\"0111111\")"))), QStringLiteral("#NUM!"));
    // 2.9 million days: whole weeks are jumped.
    EXPECT_NE(ResultText(Evaluate(QStringLiteral("WORKDAY(1,2000000)"))), QStringLiteral("#NUM!"));
    // The bound covers all three formulas together, including their parsing and calculation.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

// NETWORKDAYS(s, e) = -NETWORKDAYS(e, s), and a WORKDAY k days on is the
// k-th working day after s: NETWORKDAYS counts k of them past s.
TEST_F(DateTimeTest, NetworkDaysAndWorkdayAgree)
{
    // These are pasted into the formula text, so the masks carry their own quotes while the
    // numeric codes go in bare. A mask starts on Monday and 1 marks a day off: "1010100" frees
    // Monday, Wednesday and Friday.
    const char* weekends[] = {"1", "2", "7", "11", "17", "\"0000011\"", "\"1010100\"", "\"0111111\""};
    // The holidays lie inside the range of the random dates. The second and third are adjacent, a
    // Wednesday and a Thursday, so a step may have to skip two in a row; under "1010100" the
    // Wednesday is already a day off and must not be taken off twice.
    Sheet->CreateCell(0, 10)->SetAsFloat(44208); // holidays in K1:K3
    Sheet->CreateCell(1, 10)->SetAsFloat(44230);
    Sheet->CreateCell(2, 10)->SetAsFloat(44231);
    // The fixed seed repeats the same cases on every run with a given standard library, so a
    // failure can be reproduced.
    std::mt19937 random(17);
    std::uniform_int_distribution<int> day(44190, 44250);
    std::uniform_int_distribution<int> count(-40, 40);
    std::vector<QString> formulas;
    // 120 rounds over eight weekends give each of them 15 random cases.
    for (int i = 0; i < 120; ++i) {
        const char* weekend = weekends[i % 8];
        const int s = day(random);
        // One day counts itself both ways: the two ends must differ.
        int e = day(random);
        // For s = e on a working day both directions count 1, and the sum would be 2 instead of 0.
        if (e == s)
            ++e;
        int k = count(random);
        // With k = 0 WORKDAY stays on s, where NETWORKDAYS counts 1, but SIGN(0) makes the
        // subtracted term 0, so the identity would leave 1.
        if (k == 0)
            k = 1;
        // Each marker is replaced wherever it occurs, which lets the second call swap %1 and %2.
        // If one direction gives 5 the other must give -5, and the cell shows 0.
        formulas.push_back(QStringLiteral("NETWORKDAYS.INTL(%1,%2,%3,K1:K3)+NETWORKDAYS.INTL(%2,%1,%3,K1:K3)")
                               .arg(s)
                               .arg(e)
                               .arg(QString::fromLatin1(weekend)));
        // From a working day s, k working days on: |k| + 1 working days
        // between them, both ends included.
        formulas.push_back(
            QStringLiteral("IF(NETWORKDAYS.INTL(%1,%1,%3,K1:K3)=0,%4,NETWORKDAYS.INTL(%1,WORKDAY.INTL(%1,%2,%3,K1:K3),"
                           "%3,K1:K3)-SIGN(%2)*(ABS(%2)+1))")
                .arg(s)
                .arg(k)
                .arg(QString::fromLatin1(weekend))
                .arg(0));
    }
    for (size_t i = 0; i < formulas.size(); ++i)
        Type(CaseRow + int(i), CaseColumn, formulas[i]);
    Controller->Calculate();
    // Both kinds of formula are built to yield 0, so one expectation fits all, and the formula in
    // the message carries the random values.
    for (size_t i = 0; i < formulas.size(); ++i)
        EXPECT_EQ(ResultText(ValueAt(CaseRow + int(i), CaseColumn)), QStringLiteral("0")) << formulas[i].toStdString();
}

} // namespace
