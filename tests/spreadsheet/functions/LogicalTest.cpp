// AND, OR, XOR, NOT, TRUE, FALSE, IF, IFERROR and IFNA over the mixed cells.

#include "support/FunctionCaseFixture.h"

namespace {

class LogicalTest : public TTestFunctionFixture
{
protected:
    void SetUp() override
    {
        TTestFunctionFixture::SetUp();
        FillMixedCells();
    }
};

TEST_F(LogicalTest, Cases)
{
    static const TTestFunctionCase cases[] = {
        {"AND(A6)", "#VALUE!"},          // text in cells is skipped: nothing left
        {"AND(TRUE,A2)", "TRUE"},        // an empty cell is skipped
        {"AND(1,0)", "FALSE"},
        {"AND(A1:A6)", "TRUE"},
        {"AND(A1:A10)", "#DIV/0!"},
        {"AND(A5,A8)", "FALSE"},
        {"AND(,TRUE)", "FALSE"},         // an empty argument is FALSE
        {"OR(\"True\")", "TRUE"},
        {"OR(\"yes\")", "#VALUE!"},
        {"OR(TRUE,1/0)", "#DIV/0!"},     // every argument is walked, the error wins
        {"OR(A8,A2)", "FALSE"},
        {"OR(A9)", "#VALUE!"},           // the text True in a cell is text
        {"XOR(TRUE,TRUE,TRUE)", "TRUE"},
        {"XOR(TRUE,TRUE)", "FALSE"},
        {"XOR(A1:A5)", "TRUE"},          // 1, TRUE, -2.5: three TRUE values
        {"NOT(1)", "FALSE"},
        {"NOT(0)", "TRUE"},
        {"NOT(2.5)", "FALSE"},
        {"NOT(TRUE)", "FALSE"},
        {"NOT(A2)", "TRUE"},
        {"NOT(A6)", "#VALUE!"},
        {"NOT(1/0)", "#DIV/0!"},
        {"NOT(\"False\")", "TRUE"},
        {"NOT(\"0\")", "TRUE"},
        {"TRUE()", "TRUE"},
        {"FALSE()", "FALSE"},
        {"IF(0,1/0,2)", "2"},
        {"IF(1,A2)", "0"},
        {"IF(0,1)", "FALSE"},
        {"IF(1)", "TRUE"},
        {"IF(1,)", "0"},
        {"IF(A1,\"a\",\"b\")", "\"a\""},
        {"IF(A7,1,2)", "#DIV/0!"},
        {"IF(\"x\",1,2)", "#VALUE!"},
        {"IF(A6,1,2)", "#VALUE!"},
        {"IF(TRUE,A6)", "\"abc\""},
        {"IFERROR(1/0,5)", "5"},
        {"IFERROR(3,4)", "3"},
        {"IFERROR(A2,5)", "0"},
        {"IFERROR(A7,\"e\")", "\"e\""},
        {"IFERROR(1/0,A7)", "#DIV/0!"},
        {"IFNA(1/0,5)", "#DIV/0!"},
        {"IFNA(NA(),5)", "5"},
        {"IFNA(A1,5)", "1"},
    };
    Check(cases);
}

TEST_F(LogicalTest, ArrayFormulasBuildTheirResultsElementByElement)
{
    // The then-array has no third column.
    EXPECT_EQ(EvaluateArray(QStringLiteral("IF({1,0,1},{10,20},0)")).toStdString(), "{10,0,#N/A}");
    EXPECT_EQ(EvaluateArray(QStringLiteral("IF({1;0},\"y\",\"n\")")).toStdString(), "{\"y\";\"n\"}");
    EXPECT_EQ(EvaluateArray(QStringLiteral("IF({1,#N/A},1,2)")).toStdString(), "{1,#N/A}");
    EXPECT_EQ(EvaluateArray(QStringLiteral("IF(A1:A2,1,2)")).toStdString(), "{1;2}");
    EXPECT_EQ(EvaluateArray(QStringLiteral("IFERROR({1,#DIV/0!,3},0)")).toStdString(), "{1,0,3}");
    EXPECT_EQ(EvaluateArray(QStringLiteral("IFNA({1,#DIV/0!,#N/A},{7,8,9})")).toStdString(), "{1,#DIV/0!,9}");
    EXPECT_EQ(EvaluateArray(QStringLiteral("IFERROR(A6:A8,-1)")).toStdString(), "{\"abc\";-1;0}");
    // A single condition keeps the scalar form.
    EXPECT_EQ(EvaluateArray(QStringLiteral("IF(0,1/0,2)")).toStdString(), "2");
}

TEST_F(LogicalTest, XorCountsEveryTrueValueOfARange)
{
    for (int row = 0; row < 7; ++row)
        Sheet->CreateCell(row, 3)->SetAsBoolean(true);
    EXPECT_EQ(ResultText(Evaluate(QStringLiteral("XOR(D1:D7)"))), QStringLiteral("TRUE"));
    EXPECT_EQ(ResultText(Evaluate(QStringLiteral("XOR(D1:D6)"))), QStringLiteral("FALSE"));
}

} // namespace
