// COUNTIF(S), SUMIF(S) and AVERAGEIF(S): layouts, criteria and array forms.

#include "support/FunctionCaseFixture.h"

#include "spreadsheet/functions/CriteriaAggregates.h"

namespace {

// Runs the conditional counts, sums and averages over one small sheet, then checks the comparison
// function MatchesCriterion by itself. SetUp adds columns C to G to the cells of the shared
// fixture, each column serving a kind of criterion: numbers with a blank, texts for masks, values
// to add up, a number beside its text twin, and an error. The tests differ in how they evaluate:
// as ordinary formulas, as array formulas, or by a direct call without a workbook.
class CriteriaAggregatesTest : public TTestFunctionFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, since the cells below are created on its sheet.
        TTestFunctionFixture::SetUp();
        FillMixedCells();
        // C: 1, 2, 5, blank; D: BA, abc, b, *; E: 10..50; F: 5, '5;
        // G: =1/0, 1.
        Sheet->CreateCell(0, 2)->SetAsFloat(1);
        Sheet->CreateCell(1, 2)->SetAsFloat(2);
        Sheet->CreateCell(2, 2)->SetAsFloat(5);
        // The last text is a real asterisk: the criterion "~*" finds only this one, while "*" as a
        // mask matches all four.
        const char* texts[] = {"BA", "abc", "b", "*"};
        for (int row = 0; row < 4; ++row)
            Sheet->CreateCell(row, 3)->SetAsString(QString::fromLatin1(texts[row]));
        for (int row = 0; row < 5; ++row)
            Sheet->CreateCell(row, 4)->SetAsFloat(10 * (row + 1));
        Sheet->CreateCell(0, 5)->SetAsFloat(5);
        Sheet->CreateCell(1, 5)->SetAsString(QStringLiteral("5"));
        Type(0, 6, QStringLiteral("1/0"));
        Sheet->CreateCell(1, 6)->SetAsFloat(1);
    }
};

TEST_F(CriteriaAggregatesTest, Cases)
{
    // Criteria pick rows and the values are taken from the same positions: ">1" holds for C2 and
    // C3, so SUMIF adds E2 and E3, 20 + 30 = 50. An error in the sum range matters only in a
    // picked row: G1 spoils the sum for ">0" but not for ">1". In the forms with several criteria,
    // ranges of unequal size give #VALUE! and a range without its criterion gives #N/A.
    static const TTestFunctionCase cases[] = {
        {"COUNTIF(C1:C4,\">1\")", "2"},
        {"COUNTIF(F1:F2,5)", "2"},     // the text 5 counts as the number
        {"COUNTIF(F1:F2,\"5\")", "2"},
        {"COUNTIF(D1:D3,\"b*\")", "2"},
        {"COUNTIF(D1:D4,\"~*\")", "1"},
        {"COUNTIF(D1:D4,\"*\")", "4"},
        {"COUNTIF(D1:D3,\"a?\")", "0"},       // the mask covers the whole text
        {"COUNTIF(D1:D3,\"?b?\")", "1"},
        {"COUNTIF(D1:D3,\"a*\")", "1"},
        {"COUNTIF(D1:D3,\"<b\")", "1"},
        {"COUNTIF(C1:C4,\"\")", "1"},
        {"COUNTIF(C1:C4,\"<>\")", "3"},
        {"COUNTIF(C1:C4,\"=\")", "1"},
        {"COUNTIF(G1:G2,1)", "1"},
        {"COUNTIF(G1:G2,\"#DIV/0!\")", "1"},
        {"COUNTIF(A1:A10,\">=0\")", "3"},
        {"COUNTIF(A1:A10,\"abc\")", "1"},
        {"COUNTIF(A1:A10,\"<>abc\")", "9"},
        {"COUNTIF(A1:A10,\"<0\")", "1"},
        {"COUNTIF(1,1)", "#N/A"},
        {"COUNTIF(C1:C4)", "#VALUE!"},
        {"COUNTIF(C1:C4,1,2)", "#VALUE!"},
        {"COUNTIFS(C1:C3,\">1\",D1:D3,\"a*\")", "1"},
        {"COUNTIFS(C1:C3,\">0\",D1:D4,\"a*\")", "#VALUE!"},
        {"COUNTIFS(C1:C3,\">0\",D1:D3)", "#N/A"},
        {"SUMIF(C1:C3,\">1\",E1:E5)", "50"},
        {"SUMIF(C1:C4,\">0\")", "8"},
        {"SUMIF(C1:C3,\">0\",D1:D3)", "0"},
        {"SUMIF(C1:C2,\">0\",G1:G2)", "#DIV/0!"},
        {"SUMIF(C1:C2,\">1\",G1:G2)", "1"},
        {"SUMIF(G1:G2,\">0\")", "1"},
        {"SUMIF(C1:C3,\">1\",E1)", "50"},   // the sum range grows from its first cell
        {"SUMIFS(E1:E3,C1:C4,\">0\")", "#VALUE!"},
        {"SUMIFS(E1:E3,C1:C3)", "#N/A"},
        {"SUMIFS(E1:E3,C1:C3,\">0\",D1:D3)", "#N/A"},
        {"SUMIFS(E1:E3,C1:C3,\">0\",D1:D3,\"b*\")", "40"},
        {"AVERAGEIF(C1:C3,\"x\")", "#DIV/0!"},
        {"AVERAGEIF(C1:C3,\">1\",E1:E3)", "25"},
        {"AVERAGEIFS(E1:E3,C1:C3,\">=1\",D1:D3,\"*\")", "20"},
        {"AVERAGEIFS(E1:E3,C1:C3,\">=1\",D1:D3,\"zz\")", "#DIV/0!"},
    };
    Check(cases);
}

TEST_F(CriteriaAggregatesTest, ArrayFormulasGiveOneResultPerCriterion)
{
    // The result takes the shape of the criteria: a row here, a column for {1;2} below.
    EXPECT_EQ(EvaluateArray(QStringLiteral("COUNTIF(C1:C4,{1,2})")).toStdString(), "{1,1}");
    EXPECT_EQ(EvaluateArray(QStringLiteral("SUMIF(C1:C3,{1;2},E1:E3)")).toStdString(), "{10;20}");
    // The first element averages 20 and 30. The second matches nothing, and its error stays in its
    // own element.
    EXPECT_EQ(EvaluateArray(QStringLiteral("AVERAGEIF(C1:C3,{\">1\",\"x\"},E1:E3)")).toStdString(), "{25,#DIV/0!}");
}

TEST(MatchesCriterionTest, KindsAndBlanks)
{
    EXPECT_TRUE(MatchesCriterion(TuiVariant(), opEQ, TuiVariant::Null()));
    // A blank equals the empty criterion but not zero, so a comparison with 0 for inequality holds
    // for it.
    EXPECT_FALSE(MatchesCriterion(TuiVariant(), opEQ, TuiVariant(0)));
    EXPECT_TRUE(MatchesCriterion(TuiVariant(), opNE, TuiVariant(0)));
    // A text is not ordered against a number, even when it reads as one.
    EXPECT_FALSE(MatchesCriterion(TuiVariant(QStringLiteral("5")), opGT, TuiVariant(1)));
    EXPECT_TRUE(MatchesCriterion(TuiVariant(QStringLiteral("abc")), opEQ, TuiVariant(QStringLiteral("ABC"))));
    EXPECT_TRUE(MatchesCriterion(TuiVariant(QStringLiteral("abd")), opGT, TuiVariant(QStringLiteral("ABC"))));
    // A Boolean and a number are different kinds here, so TRUE does not equal 1, whereas a date
    // compares by its serial number.
    EXPECT_FALSE(MatchesCriterion(TuiVariant(true), opEQ, TuiVariant(1)));
    EXPECT_TRUE(MatchesCriterion(TuiVariant::FromDate(45000), opEQ, TuiVariant(45000)));
}

} // namespace
