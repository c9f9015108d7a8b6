// Calls nested in arguments that are read as whole arrays (SUMPRODUCT, the
// SUMX functions, MMULT) work element by element as in an array formula;
// parameters that name references (ROW, COLUMN, ISREF, AREAS, the ranges of
// AND or SUBTOTAL) are never spread; unions of areas reach the functions
// that count or walk them. The single-value results were computed by
// LibreOffice for the same cells.

#include "support/FunctionCaseFixture.h"

#include "spreadsheet/model/DefinedNames.h"

namespace {

class ArrayArgumentsTest : public TTestFunctionFixture
{
protected:
    void SetUp() override
    {
        TTestFunctionFixture::SetUp();
        // A: 1, 2, 3   B: 3, 1, 5   C: a, bb, ccc   D: 1.4, 2.6, -0.5
        // E: x, y, x, z
        const double a[] = {1, 2, 3};
        const double b[] = {3, 1, 5};
        const double d[] = {1.4, 2.6, -0.5};
        const char* c[] = {"a", "bb", "ccc"};
        const char* e[] = {"x", "y", "x", "z"};
        for (int row = 0; row < 3; ++row) {
            Sheet->CreateCell(row, 0)->SetAsFloat(a[row]);
            Sheet->CreateCell(row, 1)->SetAsFloat(b[row]);
            Sheet->CreateCell(row, 2)->SetAsString(QString::fromLatin1(c[row]));
            Sheet->CreateCell(row, 3)->SetAsFloat(d[row]);
        }
        for (int row = 0; row < 4; ++row)
            Sheet->CreateCell(row, 4)->SetAsString(QString::fromLatin1(e[row]));
    }
};

TEST_F(ArrayArgumentsTest, CallsNestedInArrayArgumentsTakeWholeRanges)
{
    static const TTestFunctionCase cases[] = {
        {"SUMPRODUCT(ABS(A1:A3-B1:B3))", "5"},
        {"SUMPRODUCT(--(LEN(C1:C3)>1))", "2"},
        {"SUMPRODUCT(LEN(C1:C3))", "6"},
        {"SUMPRODUCT(ROUND(D1:D3,0))", "3"},
        {"SUMPRODUCT(ABS(D1:D3))", "4.5"},
        {"SUMPRODUCT(ABS(A1:A3-B1:B3),A1:A3)", "10"},
        {"SUMXMY2(ROUND(D1:D3,0),A1:A3)", "17"},
        {"CORREL(ABS(A1:A3-B1:B3),A1:A3)", "0"},
        {"MMULT(TRANSPOSE(A1:A3),B1:B3)", "20"},
        {"SUMPRODUCT(TRANSPOSE(A1:A3)*{1,2,3})", "14"},
        {"SUMPRODUCT(SUM(ABS(A1:A3-B1:B3)))", "5"},
        {"SUMPRODUCT(ISNUMBER(SEARCH(\"b\",C1:C3))*1)", "1"},
        {"SUMPRODUCT(N(ISREF(A1:A3)))", "1"},
        // The branches of IF, IFERROR and CHOOSE are arrays as well.
        {"SUMPRODUCT(IF(A1:A3>1,1,0))", "2"},
        {"SUMPRODUCT(IF(A1:A3>1,A1:A3,0))", "5"},
        {"SUMPRODUCT(IFERROR(1/(A1:A3-2),0))", "0"},
        {"SUMPRODUCT(CHOOSE(1,A1:A3,B1:B3))", "6"},
        {"SUMPRODUCT(1/COUNTIF(E1:E4,E1:E4))", "3"},
        {"SUMPRODUCT(VLOOKUP(A1:A3,A1:B3,2,0))", "9"},
        {"SUMPRODUCT(RANK(A1:A3,A1:A3))", "6"},
        {"SUMPRODUCT(ROW(A1:A3))", "6"},
        {"SUMPRODUCT(COLUMN(A1:C1))", "6"},
        // Functions that take ranges stay single values.
        {"SUMPRODUCT(ROWS(A1:A3))", "3"},
        {"SUMPRODUCT(MAX(A1:A3))", "3"},
        {"SUMPRODUCT(SUM(A1:A3)*A1:A3)", "36"},
        {"SUMPRODUCT(AND(A1:A3>0)*1)", "1"},
        {"SUMPRODUCT(INDEX(A1:B3,0,2))", "9"},
        // Outside such an argument a range meets its cell's row or column:
        // the cases stand in row 201, which A1:A3 does not reach.
        {"ABS(A1:A3)", "#VALUE!"},
        {"LEN(C1:C3)", "#VALUE!"},
        {"ROW(B3:B5)", "3"},
        {"COLUMN(B1:D1)", "2"},
    };
    Check(cases);
    // A defined name is read as the formula using it is.
    NameSheets({});
    Book.DefinedNames()->Add(QStringLiteral("Gaps"), QStringLiteral("=Sheet1!$A$1:$A$3-Sheet1!$B$1:$B$3"));
    static const TTestFunctionCase named[] = {
        {"SUMPRODUCT(ABS(Gaps))", "5"},
        {"SUMPRODUCT(Gaps*1)", "-3"},
    };
    Check(named);
    EXPECT_EQ(EvaluateArray(QStringLiteral("ABS(Gaps)")).toStdString(), "{2;1;2}");
    // A cell beside the range takes the value of its own row.
    Type(1, 6, QStringLiteral("ABS(A1:A3-B1:B3)"));
    Controller->Calculate();
    ExpectResult(ValueAt(1, 6), QStringLiteral("1"), QStringLiteral("ABS(A1:A3-B1:B3) in G2"));
}

TEST_F(ArrayArgumentsTest, ReferenceParametersAreNotSpreadInArrayFormulas)
{
    const std::pair<const char*, const char*> cases[] = {
        {"ROW(B3:B5)", "{3;4;5}"},
        {"COLUMN(B1:D1)", "{2,3,4}"},
        {"ROW(B3:D4)", "{3;4}"},
        {"COLUMN(B3:D4)", "{2,3,4}"},
        {"ROW(B3)", "3"},
        {"ROW(B3:B5)*10", "{30;40;50}"},
        {"ROWS(A1:B3)", "3"},
        {"COLUMNS(A1:B3)", "2"},
        {"AREAS(A1:B3)", "1"},
        {"ISREF(A1:A3)", "TRUE"},
        {"RANK(A1,A1:A3)", "3"},
        {"RANK(A1:A3,A1:A3)", "{3;2;1}"},
        {"AND(TRUE,A1:A3>1)", "FALSE"},
        {"OR(A1:A3>2,FALSE)", "TRUE"},
        {"SUBTOTAL(9,A1:A3,B1:B3)", "15"},
        {"NPV(0,A1:A3,B1:B3)", "15"},
        {"INDEX(A1:B3,{1;3},2)", "{3;5}"},
        {"ABS(A1:A3-B1:B3)", "{2;1;2}"},
        {"SUMPRODUCT(ABS(A1:A3-B1:B3))", "5"},
    };
    for (const auto& [formula, expected] : cases)
        EXPECT_EQ(EvaluateArray(QString::fromLatin1(formula)).toStdString(), expected) << formula;
}

TEST_F(ArrayArgumentsTest, UnionsOfAreas)
{
    static const TTestFunctionCase cases[] = {
        {"AREAS((A1:B2,C3))", "2"},
        {"AREAS((A1,B1,C1:D2))", "3"},
        {"INDEX((A1:B2,C3:D4),1,1,2)", "\"ccc\""},
        {"INDEX((A1:B2,C1:D4),2,2,2)", "2.6"},
        {"INDEX((A1:B2,C3:D4),1,1,1)", "1"},
        {"INDEX((A1:B2,C3:D4),1,1,3)", "#REF!"},
        {"INDEX((A1:B2,C3:D4),1,1,0)", "#VALUE!"},
        {"INDEX((A1:B2,C3:D4),3,1,1)", "#REF!"},
        {"SUM(INDEX((A1:B2,A1:D3),0,2,2))", "9"},
        {"SUM((A1:A2,B1))", "6"},
        {"COUNT((A1:A2,C1))", "2"},
        {"COUNTA((A1:A2,C1))", "3"},
        {"MAX((A1:A2,B3))", "5"},
    };
    Check(cases);
}

} // namespace
