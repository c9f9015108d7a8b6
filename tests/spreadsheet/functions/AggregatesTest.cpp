// The aggregates computed through workbook formulas over one fixture sheet,
// against results that LibreOffice computed for the same formulas
// (tests/data/functions/make_aggregates_expected.py), and the accumulator's
// rules on their own.

#include "platform/Localizer.h"
#include "support/FormulaTestWorkbook.h"
#include "support/FunctionTestCases.h"

#include "spreadsheet/formulas/ArrayTokens.h"
#include "spreadsheet/functions/EnumValues.h"
#include "spreadsheet/formulas/FunctionFrame.h"
#include "spreadsheet/formulas/FunctionInfo.h"
#include "spreadsheet/functions/Aggregates.h"
#include "spreadsheet/model/TableItems.h"

#include <QFile>
#include <QRegularExpression>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Checks aggregate functions in two ways: through formulas calculated in a workbook, and by
// calling the accumulator TgmSpreadSheetEnumValues directly. The fixture fills columns A to E with
// numbers, texts, blanks, an error, Booleans and a hidden row, so that one sheet serves all the
// formula tests. Evaluate puts a token chain into a spare cell, recalculates and hands back the
// value, which ExpectResult compares as a number or as text. The accumulator tests need no sheet,
// but the one on logical values changes the process-wide localizer and has to put it back.
class AggregatesTest : public ::testing::Test, protected TTestFormulaWorkbook
{
protected:
    void SetUp() override
    {
        // A: 1, blank, '2, blank, 3.5, abc, -2, =SUBTOTAL(9,A1:A7), 10 (hidden), 4
        Sheet->CreateCell(0, 0)->SetAsFloat(1);
        // Text that reads as a number: a range must pass it over, while the same text typed as an
        // argument counts.
        Sheet->CreateCell(2, 0)->SetAsString(QStringLiteral("2"));
        Sheet->CreateCell(4, 0)->SetAsFloat(3.5);
        Sheet->CreateCell(5, 0)->SetAsString(QStringLiteral("abc"));
        Sheet->CreateCell(6, 0)->SetAsFloat(-2);
        // A8 comes to 1 + 3.5 - 2 = 2.5. An outer SUBTOTAL over A1:A10 has to leave it out, or
        // those three numbers would be added twice.
        Put(7, 0, gmTestFormula(QStringLiteral("SUBTOTAL(9,A1:A7)")));
        Sheet->CreateCell(8, 0)->SetAsFloat(10);
        // Row index 8 is the row of the 10 in A9. Hiding it is what makes SUBTOTAL codes 9 and 109
        // give different results.
        Sheet->Rows()->CreateItem(8)->SetVisible(false);
        Sheet->CreateCell(9, 0)->SetAsFloat(4);
        // B: 1, =1/0, 2; C: 5, 5, 5; D: TRUE, 5; E: 2, 8
        Sheet->CreateCell(0, 1)->SetAsFloat(1);
        // The tokens stand in postfix order, both operands before the operator, so this chain is
        // 1/0 and leaves an error between two numbers.
        Put(1, 1, gmTestChain({new TgmSpreadSheetFormulaIntegerValueToken(1),
                               new TgmSpreadSheetFormulaIntegerValueToken(0), gmTestOp(opDiv)}));
        Sheet->CreateCell(2, 1)->SetAsFloat(2);
        for (int row = 0; row < 3; ++row)
            Sheet->CreateCell(row, 2)->SetAsFloat(5);
        Sheet->CreateCell(0, 3)->SetAsBoolean(true);
        Sheet->CreateCell(1, 3)->SetAsFloat(5);
        Sheet->CreateCell(0, 4)->SetAsFloat(2);
        Sheet->CreateCell(1, 4)->SetAsFloat(8);
    }
    // The value of a formula put into a free cell.
    TuiVariant Evaluate(TgmSpreadSheetFormulaToken* AChain)
    {
        // The cell is H41, clear of the fixture's columns, so the formula cannot fall inside the
        // ranges it reads. Each call replaces the formula of the call before.
        Put(40, 7, AChain);
        Controller->Calculate();
        return ValueAt(40, 7);
    }
    TuiVariant Evaluate(const char* AText) { return Evaluate(gmTestFormula(QString::fromLatin1(AText))); }
};

// The expected text decides the comparison: if it parses as a number the values are compared as
// doubles, otherwise, as with #NUM!, the texts must be equal.
void ExpectResult(const TuiVariant& AActual, const QString& AExpected, const QString& ACase)
{
    bool isNumber = false;
    const double expected = AExpected.toDouble(&isNumber);
    if (!isNumber) {
        EXPECT_EQ(AActual.ToString(), AExpected) << ACase.toStdString();
        return;
    }
    double actual = 0;
    // A text result such as "2" would convert to a double as well, so strings are refused
    // explicitly. The assertion leaves only this helper; a caller looping over cases goes on with
    // the next one.
    ASSERT_TRUE(AActual.TryToDouble(actual) && !AActual.IsString())
        << ACase.toStdString() << " gave " << AActual.ToString().toStdString();
    // The tolerance is relative above 1 and absolute below it: 1.65e-11 for an expected 16.5, but
    // 1e-12 for an expected 0, where a relative one would shrink to nothing.
    EXPECT_NEAR(actual, expected, 1e-12 * std::max(1.0, std::fabs(expected))) << ACase.toStdString();
}

TEST_F(AggregatesTest, FixtureCasesMatchTheExpectedResults)
{
    // ExpectResult is handed over as the comparison, so its tolerance applies to these cases too.
    gmTestCheckLibreOfficeCases(*this, QStringLiteral(GM_TEST_DATA_DIR "/functions/aggregates_expected.csv"), 70, 20,
                                7, gmTestPutStandIn(*this), ExpectResult);
}

TEST_F(AggregatesTest, CountsAreIntegersAndLargeNumbersKeepTheirValue)
{
    EXPECT_EQ(Evaluate("COUNT(A1:A10)").VarType(), varInteger);
    // Both arguments lie beyond the signed 32-bit range, which ends at 2147483647, so a result
    // narrowed to such an integer would show here.
    EXPECT_EQ(Evaluate("MAX(3000000000,5000000000)").ToDouble(), 5000000000.0);
    EXPECT_EQ(Evaluate("MIN(-3000000000)").ToDouble(), -3000000000.0);
    // Text in a cell is 0 for MAXA.
    EXPECT_EQ(Evaluate("MAXA(-5,A6)").ToDouble(), 0);
}

TEST_F(AggregatesTest, ErrorsAndMissingArguments)
{
    // The squares of 1E200 and the sum of two 1E308 pass the largest double, about 1.8E308, and
    // become #NUM!. GEOMEAN must still give 1e+200, although the plain product of its arguments
    // would be 1E600. COUNTA finds three filled cells in B1:B3, the error included, and two in
    // A1:A3, which makes 5.
    struct
    {
        const char* Formula;
        const char* Expected;
    } cases[] = {
        // No argument at all: a sum of nothing.
        {"SUM()", "0"},
        // Results that are not finite.
        {"SUMSQ(1E200,1E200)", "#NUM!"},
        {"SUM(1E308,1E308)", "#NUM!"},
        {"PRODUCT(1E200,1E200)", "#NUM!"},
        {"GEOMEAN(1E200,1E200,1E200)", "1e+200"},
        // Counting never fails on an error value.
        {"COUNTA(B1:B3,A1:A3)", "5"},
        {"COUNTBLANK(B1:B3)", "0"},
    };
    for (const auto& c : cases) {
        // The call without arguments is built directly from an empty list. Wrapping the text in
        // QByteArray makes == compare characters; two plain char pointers would compare addresses.
        TgmSpreadSheetFormulaToken* chain = QByteArray(c.Formula) == "SUM()" ? gmTestCall(QStringLiteral("SUM"), {})
                                                                             : gmTestFormula(QString::fromLatin1(c.Formula));
        ExpectResult(Evaluate(chain), QString::fromLatin1(c.Expected), QString::fromLatin1(c.Formula));
    }
}

TEST_F(AggregatesTest, RowWithoutHandlerIsNameError)
{
    EXPECT_EQ(Evaluate("DSUM(A1:A3,1,A1:A2)").ToString(), QStringLiteral("#NAME?"));
    // CONFIDENCE is given a single argument here, and the answer is still the name error.
    EXPECT_EQ(Evaluate(gmTestCall(QStringLiteral("CONFIDENCE"), {gmTestFormula(QStringLiteral("1"))})).ToString(),
              QStringLiteral("#NAME?"));
}

TEST_F(AggregatesTest, LongFirstArgumentIsEvaluated)
{
    // SUM(A1+A1+...+A1) with 130 terms: more than 255 tokens in one argument.
    std::vector<TgmSpreadSheetFormulaToken*> tokens{gmTestCell(0, 0)};
    // Each round adds an operand and its operator, so the chain stays in postfix order and ends
    // with 1 + 2 * 129 = 259 tokens.
    for (int i = 1; i < 130; ++i) {
        tokens.push_back(gmTestCell(0, 0));
        tokens.push_back(gmTestOp(opAdd));
    }
    // The first token stands for the whole chain once the others are linked behind it, and is what
    // the call receives.
    TgmSpreadSheetFormulaToken* chain = tokens[0];
    for (size_t i = 1; i < tokens.size(); ++i)
        TgmSpreadSheetFormulaToken::Add(tokens[i - 1], tokens[i]);
    // Guards the premise of the test: a shorter chain could still sum correctly without reaching
    // the long case.
    ASSERT_GT(TgmSpreadSheetFormulaToken::CountTokens(chain), 255);
    EXPECT_EQ(Evaluate(gmTestCall(QStringLiteral("SUM"), {chain})).ToDouble(), 130);
}

TEST_F(AggregatesTest, NestedSubTotalIsFoundAtAnyDepth)
{
    // =1+SUBTOTAL(9,A1) in A12 is left out by SUBTOTAL, a plain formula is not.
    Put(11, 0, gmTestChain({new TgmSpreadSheetFormulaIntegerValueToken(1),
                            gmTestFormula(QStringLiteral("SUBTOTAL(9,A1)")), gmTestOp(opAdd)}));
    Put(12, 0, gmTestChain({new TgmSpreadSheetFormulaIntegerValueToken(1), gmTestCell(0, 0), gmTestOp(opAdd)}));
    // A11 is blank, and A12 and A13 both come to 2. SUBTOTAL keeps only A13, though in A12 the
    // nested call is just one operand of an addition; SUM below takes both and gives 4.
    EXPECT_EQ(Evaluate("SUBTOTAL(9,A11:A13)").ToDouble(), 2);
    EXPECT_EQ(Evaluate("SUM(A11:A13)").ToDouble(), 4);
}

TEST_F(AggregatesTest, ScalarFunctionIsCalledPerElementOfAnArrayConstant)
{
    // SUBTOTAL({9,109},A1:A10) gives {16.5, 6.5}; SUM adds the two.
    auto* codes = new TgmSpreadSheetFormulaArrayToken();
    // Over A1:A10, code 9 adds 1 + 3.5 - 2 + 10 + 4 = 16.5, and code 109 drops the hidden 10 to
    // give 6.5.
    codes->AddElement(gmTestFormula(QStringLiteral("9")));
    codes->AddElement(gmTestFormula(QStringLiteral("109")));
    TgmSpreadSheetFormulaToken* subtotal =
        gmTestCall(QStringLiteral("SUBTOTAL"), {codes, new TTestAreaReferenceToken(0, 0, 9, 0)});
    EXPECT_EQ(Evaluate(gmTestCall(QStringLiteral("SUM"), {subtotal})).ToString(), QStringLiteral("23"));
    // An element's error stays in its element (code 12 is #VALUE!) and
    // reaches SUM through the array.
    auto* mixed = new TgmSpreadSheetFormulaArrayToken();
    mixed->AddElement(gmTestFormula(QStringLiteral("9")));
    mixed->AddElement(gmTestFormula(QStringLiteral("12")));
    TgmSpreadSheetFormulaToken* both =
        gmTestCall(QStringLiteral("SUBTOTAL"), {mixed, new TTestAreaReferenceToken(0, 0, 9, 0)});
    EXPECT_EQ(Evaluate(gmTestCall(QStringLiteral("SUM"), {both})).ToString(), QStringLiteral("#VALUE!"));
}

// The accumulator alone

TEST(EnumValues, ClassifiesLiteralAndCellValues)
{
    TgmSpreadSheetFormatSettings settings;
    struct
    {
        // Output is compared only where Counts is true; in the other rows its 0 is a filler.
        TuiVariant Value;
        bool Literal;
        bool NumbersOnly;
        bool Counts;
        double Output;
    } cases[] = {
        {TuiVariant(1), false, true, true, 1},
        {TuiVariant(true), false, true, false, 0},
        {TuiVariant(true), false, false, true, 1},
        {TuiVariant(true), true, true, true, 1},
        {TuiVariant("2"), false, true, false, 0},
        {TuiVariant("2"), false, false, false, 0},
        {TuiVariant("2"), true, true, true, 2},
        {TuiVariant("abc"), true, true, false, 0},
        {TuiVariant(""), true, true, false, 0},
        {TuiVariant::Null(), true, true, true, 0},
        {TuiVariant::Null(), false, true, false, 0},
        {TuiVariant(), true, true, false, 0},
        {TuiVariant::FromDate(45000.5), false, true, true, 45000.5},
    };
    for (const auto& c : cases) {
        // A new accumulator for each case keeps the counters checked below at the effect of one
        // value.
        TgmSpreadSheetEnumValues values(settings, TgmSpreadSheetEnumValuesProcessingInfo());
        TuiVariant output;
        EXPECT_EQ(values.CheckValueOnNumeric(c.Value, c.Literal, output, c.NumbersOnly), c.Counts)
            << c.Value.ToString().toStdString() << " literal " << c.Literal;
        if (c.Counts) {
            EXPECT_EQ(output.ToDouble(), c.Output);
        }
        // FCount rises for a value that is not numeric as well; only FNumericCount depends on the
        // outcome.
        EXPECT_EQ(values.FCount, 1);
        EXPECT_EQ(values.FNumericCount, c.Counts ? 1 : 0);
    }
}

TEST(EnumValues, LogicalCheckReadsTheTranslatedBooleanWords)
{
    TgmSpreadSheetFormatSettings settings;
    TgmSpreadSheetEnumValues values(settings, TgmSpreadSheetEnumValuesProcessingInfo());
    TuiVariant output;
    values.CheckValueOnLogical(TuiVariant("true"), true, output);
    EXPECT_TRUE(output.BooleanValue());
    // A number is read as a Boolean, with zero giving FALSE.
    values.CheckValueOnLogical(TuiVariant(0.0), false, output);
    EXPECT_FALSE(output.BooleanValue());
    // Other texts are passed over, typed or from a cell.
    values.CheckValueOnLogical(TuiVariant("yes"), false, output);
    // The previous call left a Boolean in output, so this also shows that an unreadable text
    // overwrites the old result.
    EXPECT_FALSE(output.IsBoolean());
    values.CheckValueOnLogical(TuiVariant("yes"), true, output);
    EXPECT_FALSE(output.IsBoolean());
    // A translation of the Boolean words replaces the English ones.
    TuiLocalizer::Instance().LoadTranslations(QStringLiteral("[7002]\nsgmTrue=Да\nsgmFalse=Нет\n"));
    TuiLocalizer::Instance().SetLocale(7002);
    // The case differs from the translation on purpose: the words are matched without regard to
    // case, beyond Latin letters too.
    values.CheckValueOnLogical(TuiVariant("ДА"), true, output);
    EXPECT_TRUE(output.BooleanValue());
    values.CheckValueOnLogical(TuiVariant("нет"), true, output);
    EXPECT_FALSE(output.BooleanValue());
    values.CheckValueOnLogical(TuiVariant("TRUE"), true, output);
    EXPECT_FALSE(output.IsBoolean());
    // The localizer is shared by the whole process, so later tests would otherwise read Boolean
    // words in locale 7002.
    TuiLocalizer::Instance().SetLocale(TuiLocalizer::LocaleDefault);
    // Only "true" and "ДА" counted as true; the refused "TRUE" added nothing.
    EXPECT_EQ(values.FTrueCount, 2);
}

TEST(EnumValues, NumericListEdits)
{
    TgmSpreadSheetFormatSettings settings;
    TgmSpreadSheetEnumValues values(settings, gmSpreadSheetEnumValuesProcessingInfo(false, false, false, false, false));
    // The second argument decides whether a Boolean is accepted; with true it enters the list as
    // 1.
    EXPECT_FALSE(values.AddToNumericList(TuiVariant(true), false));
    EXPECT_TRUE(values.AddToNumericList(TuiVariant(true), true));
    EXPECT_TRUE(values.AddToNumericList(TuiVariant(3), false));
    EXPECT_FALSE(values.InsertIntoNumericList(1, 9)); // the last position is refused
    EXPECT_TRUE(values.InsertIntoNumericList(0, 2));
    EXPECT_EQ(values.FNumericList, (std::vector<double>{2, 1, 3}));
    // Sorting is descending, largest value first.
    values.SortNumericList();
    EXPECT_EQ(values.FNumericList, (std::vector<double>{3, 2, 1}));
    // Three elements have indexes 0 to 2, so 3 is refused and the list stays as it was.
    EXPECT_FALSE(values.DeleteFromNumericList(3));
    EXPECT_TRUE(values.DeleteFromNumericList(2));
    EXPECT_EQ(values.FNumericCount, 2);
    values.IncrementPassedCellCount(10);
    // Passed cells count as seen and as empty alike. FCount is exactly 10, so the list edits above
    // did not touch it.
    EXPECT_EQ(values.FCount, 10);
    EXPECT_EQ(values.FEmptyCount, 10);
}

} // namespace
