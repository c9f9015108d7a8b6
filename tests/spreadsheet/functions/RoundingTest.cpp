// ROUND and its kin, the CEILING and FLOOR families, MROUND, EVEN, ODD,
// INT, MOD, QUOTIENT, SIGN and ABS.

#include "spreadsheet/model/base/FormulaErrors.h"
#include "support/FunctionCaseFixture.h"

#include "spreadsheet/formulas/FormulaResult.h"
#include "spreadsheet/functions/Rounding.h"

namespace {

// Cases read the mixed cells as arguments. The expectations show what they rely on: A1 is 1, A2
// counts as zero, A5 gives -3 under INT, A6 is a text that gives #VALUE! and A7 carries #DIV/0!.
// Changing that fill changes results here.
class RoundingTest : public TTestFunctionFixture
{
protected:
    void SetUp() override
    {
        TTestFunctionFixture::SetUp();
        FillMixedCells();
    }
};

// Decimal digits count as typed, not as stored. 1.005 is held as 1.00499999..., so scaling by 100
// and rounding the exact value would give 1, while 1.01 is expected. Halves go away from zero, so
// -2.5 gives -3. The correction must not grow with the number: near 1E15 doubles are 0.125 apart,
// the .5 is real, and ROUNDDOWN still has to drop it.
TEST_F(RoundingTest, StoredDoublesRoundAsTyped)
{
    static const TTestFunctionCase cases[] = {
        {"ROUND(1.005,2)", "1.01"},      // stored just below the half
        {"ROUND(2.675,2)", "2.68"},
        {"ROUND(-2.5,0)", "-3"},
        {"ROUND(2.5,0)", "3"},
        {"ROUND(1E15+0.5,0)", "1000000000000001"},
        {"ROUND(0.285,2)", "0.29"},
        {"ROUNDUP(1.005,2)", "1.01"},
        {"ROUNDUP(2.675,2)", "2.68"},
        {"ROUNDUP(-2.5,0)", "-3"},
        {"ROUNDUP(1E15+0.5,0)", "1000000000000001"},
        {"ROUNDDOWN(1.005,2)", "1"},
        {"ROUNDDOWN(2.675,2)", "2.67"},
        {"ROUNDDOWN(-2.5,0)", "-2"},
        {"ROUNDDOWN(1E15+0.5,0)", "1000000000000000"},
        {"ROUNDDOWN(0.99999999999,0)", "1"}, // a fraction within 1e-10 of 1
    };
    Check(cases);
}

TEST_F(RoundingTest, Cases)
{
    // A fractional digit count is cut, not rounded: 1.5 digits act as 1, so 3.14159 gives 3.1.
    // ROUNDUP ignores an excess as small as 1E-13, yet takes 3.2 to 4. INT goes down (-2.5 to -3),
    // while TRUNC and QUOTIENT go toward zero (7/-2 to -3). MOD takes the divisor's sign: -3 -
    // 2*floor(-1.5) is 1. MROUND refuses operands of opposite signs.
    static const TTestFunctionCase cases[] = {
        {"ROUND(1234.5678,-2)", "1200"},
        {"ROUND(1,5000)", "#NUM!"},
        {"ROUND(1,1E300)", "#NUM!"},
        {"ROUND(2.5,0.9)", "3"},
        {"ROUND(3.14159,1.5)", "3.1"},
        {"ROUND(A1,A2)", "1"},
        {"ROUND(A6,0)", "#VALUE!"},
        {"ROUND(A7,0)", "#DIV/0!"},
        {"ROUND(\"2.55\",1)", "2.6"},
        {"ROUND(TRUE,0)", "1"},
        {"ROUNDUP(3.14159,1.5)", "3.2"},
        {"ROUNDUP(3.2,0)", "4"},
        {"ROUNDUP(-3.2,0)", "-4"},
        {"ROUNDUP(3.0000000000001,0)", "3"},
        {"ROUNDUP(1,1E10)", "#NUM!"},
        {"ROUNDUP(1,-1E10)", "#NUM!"},
        {"ROUNDDOWN(-3.7,0)", "-3"},
        {"ROUNDDOWN(1E300,-2)", "1E300"},
        {"TRUNC(8.9)", "8"},
        {"TRUNC(-8.9)", "-8"},
        {"TRUNC(A2)", "0"},
        {"TRUNC(3.14159,2)", "3.14"},
        {"TRUNC(1E19+0.5)", "1E19"},
        {"MROUND(10,3)", "9"},
        {"MROUND(11,3)", "12"},
        {"MROUND(-10,3)", "#NUM!"},
        {"MROUND(-10,-3)", "-9"},
        {"MROUND(5,0)", "0"},
        {"MROUND(A2,3)", "0"},
        {"EVEN(1.5)", "2"},
        {"EVEN(-1)", "-2"},
        {"EVEN(0)", "0"},
        {"EVEN(2)", "2"},
        {"EVEN(2.5)", "4"},
        {"EVEN(1E300)", "#NUM!"},
        {"ODD(0)", "1"},
        {"ODD(2)", "3"},
        {"ODD(-1.5)", "-3"},
        {"ODD(1.5)", "3"},
        {"ODD(-2)", "-3"},
        {"INT(-2.5)", "-3"},
        {"INT(3000000000.7)", "3000000000"},
        {"INT(A5)", "-3"},
        {"MOD(-3,2)", "1"},
        {"MOD(3,-2)", "-1"},
        {"MOD(5,0)", "#DIV/0!"},
        {"MOD(1E10,3)", "1"},
        {"MOD(5.5,2)", "1.5"},
        {"QUOTIENT(7,-2)", "-3"},
        {"QUOTIENT(7,TRUE)", "#VALUE!"},
        {"QUOTIENT(7,0)", "#DIV/0!"},
        {"QUOTIENT(1E300,1E-10)", "#NUM!"},
        {"QUOTIENT(A2,2)", "0"},
        {"SIGN(-0.1)", "-1"},
        {"SIGN(0)", "0"},
        {"SIGN(A1)", "1"},
        {"ABS(-2.5)", "2.5"},
        {"ABS(A6)", "#VALUE!"},
    };
    Check(cases);
}

// number, significance: CEILING and FLOOR for every sign combination.
TEST_F(RoundingTest, CeilingAndFloorSignMatrix)
{
    // CEILING and FLOOR refuse a positive number with a negative significance; with both negative,
    // CEILING moves away from zero (-4) and FLOOR toward it (-2). A zero significance gives 0 in
    // CEILING but #DIV/0! in FLOOR, unless the number is zero too. The MATH, PRECISE and ISO forms
    // ignore the significance's sign, and a mode of 1 in the MATH forms reverses the direction for
    // negative numbers.
    static const TTestFunctionCase cases[] = {
        {"CEILING(2.5,1)", "3"},
        {"CEILING(2.5,2)", "4"},
        {"CEILING(-2.5,2)", "-2"},
        {"CEILING(-2.5,-2)", "-4"},
        {"CEILING(2.5,-2)", "#NUM!"},
        {"CEILING(2.5,0)", "0"},
        {"CEILING(0,-2)", "0"},
        {"CEILING(4,2)", "4"},
        {"FLOOR(2.5,1)", "2"},
        {"FLOOR(2.5,2)", "2"},
        {"FLOOR(-2.5,2)", "-4"},
        {"FLOOR(-2.5,-2)", "-2"},
        {"FLOOR(2.5,-2)", "#NUM!"},
        {"FLOOR(2.5,0)", "#DIV/0!"},
        {"FLOOR(0,0)", "0"},
        {"FLOOR(-4,2)", "-4"},
        {"CEILING.MATH(2.5,2)", "4"},
        {"CEILING.MATH(-2.5,2)", "-2"},
        {"CEILING.MATH(-2.5,2,1)", "-4"},
        {"CEILING.MATH(-2.5,-2)", "-2"},
        {"CEILING.MATH(2.5)", "3"},
        {"CEILING.MATH(2.5,0)", "0"},
        {"FLOOR.MATH(2.5,2)", "2"},
        {"FLOOR.MATH(-2.5,2)", "-4"},
        {"FLOOR.MATH(-2.5,2,1)", "-2"},
        {"FLOOR.MATH(-2.5,-2)", "-4"},
        {"FLOOR.MATH(2.5,,)", "2"},
        {"CEILING.PRECISE(2.5,-2)", "4"},
        {"CEILING.PRECISE(-2.5,2)", "-2"},
        {"CEILING.PRECISE(-2.5)", "-2"},
        {"ISO.CEILING(-2.5,-2)", "-2"},
        {"ISO.CEILING(2.1)", "3"},
        {"FLOOR.PRECISE(2.5,-2)", "2"},
        {"FLOOR.PRECISE(-2.5,2)", "-4"},
        {"FLOOR.PRECISE(-2.5)", "-3"},
    };
    Check(cases);
}

// Calls the helper directly, because a formula shows only the final #NUM! and not which step
// refused the exponent.
TEST_F(RoundingTest, PowerOfTenOverflowIsNum)
{
    TgmSpreadSheetFormulaResult result(nullptr);
    long double p = 0;
    EXPECT_TRUE(PowerOfTen(&result, -3, p));
    // The power is computed in extended precision and narrowed here; 1e-18 leaves room for a few
    // units in the last place of a double near 0.001.
    EXPECT_NEAR(double(p), 0.001, 1e-18);
    EXPECT_TRUE(PowerOfTen(&result, 300, p));
    // 10^6000 is beyond even the 80-bit extended range, which ends near 1E4932, whereas 10^300
    // still fits a double.
    EXPECT_FALSE(PowerOfTen(&result, 6000, p));
    // One result object serves all three calls, so the failing call comes last and its code is the
    // one read here.
    EXPECT_EQ(result.ErrorCode(), ecNUM);
}

} // namespace
