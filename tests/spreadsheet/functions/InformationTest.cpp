// The IS functions, N and NA over the mixed cells.

#include "support/FunctionCaseFixture.h"

namespace {

// The expected results rest on what FillMixedCells puts in column A: A1 is odd, A2 blank, A3 and
// A6 text, A4 a Boolean, A5 -2.5, A7 a division by zero, A8 not blank and A9 not a Boolean.
class InformationTest : public TTestFunctionFixture
{
protected:
    void SetUp() override
    {
        TTestFunctionFixture::SetUp();
        FillMixedCells();
    }
};

TEST_F(InformationTest, Cases)
{
    // ISERR leaves out #N/A, which ISNA and ISERROR cover. ISEVEN and ISODD drop the fraction
    // first, so 2.9 counts as 2 and -3.5 as -3; they read the text "4" as a number but refuse
    // TRUE, while N turns the text "7" into 0. The last four functions are expected to be unknown
    // names.
    static const TTestFunctionCase cases[] = {
        {"ISERR(NA())", "FALSE"},
        {"ISERR(1/0)", "TRUE"},
        {"ISERR(A7)", "TRUE"},
        {"ISNA(1/0)", "FALSE"},
        {"ISNA(NA())", "TRUE"},
        {"ISERROR(A2)", "FALSE"},
        {"ISERROR(A7)", "TRUE"},
        {"ISBLANK(A2)", "TRUE"},
        {"ISBLANK(A8)", "FALSE"},
        {"ISBLANK(1/0)", "FALSE"},
        {"ISNUMBER(TRUE)", "FALSE"},
        {"ISNUMBER(\"1\")", "FALSE"},
        {"ISNUMBER(1/0)", "FALSE"},
        {"ISNUMBER(A5)", "TRUE"},
        {"ISNUMBER(A3)", "FALSE"},
        {"ISNONTEXT(1/0)", "TRUE"},
        {"ISNONTEXT(A2)", "TRUE"},
        {"ISNONTEXT(A6)", "FALSE"},
        {"ISTEXT(1/0)", "FALSE"},
        {"ISTEXT(A3)", "TRUE"},
        {"ISLOGICAL(1/0)", "FALSE"},
        {"ISLOGICAL(A4)", "TRUE"},
        {"ISLOGICAL(A9)", "FALSE"},
        {"ISEVEN(TRUE)", "#VALUE!"},
        {"ISEVEN(\"4\")", "TRUE"},
        {"ISEVEN(2.9)", "TRUE"},
        {"ISODD(-3.5)", "TRUE"},
        {"ISODD(A1)", "TRUE"},
        {"ISODD(A2)", "FALSE"},
        {"ISODD(A6)", "#VALUE!"},
        {"ISEVEN(A7)", "#DIV/0!"},
        {"ISEVEN(1E300)", "#NUM!"},
        {"ISREF(A1)", "TRUE"},
        {"ISREF(A1:A3)", "TRUE"},
        {"ISREF(A1+0)", "FALSE"},
        {"ISREF(1)", "FALSE"},
        {"N(TRUE)", "1"},
        {"N(\"7\")", "0"},
        {"N(A2)", "#VALUE!"},
        {"N(A5)", "-2.5"},
        {"N(A7)", "#DIV/0!"},
        {"NA()", "#N/A"},
        {"CELL(\"row\",A1)", "#NAME?"},
        {"TYPE(1)", "#NAME?"},
        {"ERROR.TYPE(A7)", "#NAME?"},
        {"SHEETS()", "#NAME?"},
    };
    Check(cases);
}

} // namespace
