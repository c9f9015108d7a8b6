// The function token: calls of repository rows, element-wise calls over
// arrays, the per-recalculation cache, parameter kinds, the file prefix and
// the text of calls and parentheses.

#include "spreadsheet/model/base/FormulaErrors.h"
#include "support/FormulaTestWorkbook.h"
#include "support/QtPrinters.h"
#include "support/ReferenceTestTokens.h"

#include "spreadsheet/formulas/ArrayTokens.h"

#include <gtest/gtest.h>

namespace {

// Runs function calls, built as token trees by hand, through a free formula or a small workbook
// and checks both their values and how often the handler ran. Row describes a function around one
// shared handler, which bumps this counter on entry; the fixture zeroes it before each test, and
// tests zero it again to count one evaluation apart from the last. Evaluate leaves its chain in
// the fixture's formula, so a test can ask for the text of what it has just computed.
int gCalls = 0;

// F(x[, y]): 2x + y; "whole" when x is a range given whole.
void DoubleHandler(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    // Counted before any argument is looked at, so runs that return early count too.
    ++gCalls;
    if (AParams && AParams->FirstChild() && AParams->FirstChild()->IsEnumeration()) {
        Sender->AddValue(QStringLiteral("whole"));
        return;
    }
    TuiVariant x;
    // Preset so that a call without a second argument gives plain 2x: F(3) is 6.
    TuiVariant y(0);
    if (!Sender->ExtractNumericParameter(x, AParams, 0))
        return;
    // The existence check has to come first: an absent y keeps its 0, while one that is present
    // but not numeric ends the call without a value.
    if (TgmSpreadSheetFormulaResult::ParameterExists(AParams, 1) && !Sender->ExtractNumericParameter(y, AParams, 1))
        return;
    // The two arguments weigh differently, so swapped ones show: F(5, 1) is 11, F(1, 5) would be
    // 7.
    Sender->AddValue(2 * x.ToDouble() + y.ToDouble());
}

// AKinds holds one letter per parameter. In these tests arrays given to V or v are spread over
// several calls, while those given to A or U reach the handler whole.
TgmSpreadSheetFunctionInfo Row(const char* AName, const char* AKinds, TgmSpreadSheetFunction AProc = DoubleHandler)
{
    TgmSpreadSheetFunctionInfo info;
    info.Name = AName;
    info.Proc = AProc;
    info.ParamInfo = TgmSpreadSheetFunctionParamInfo(AKinds);
    info.ResultKind = frkValue;
    return info;
}

// Fills the array row by row; AValues must hold at least ARows * AColumns numbers, as the iterator
// is not checked against its end.
TgmSpreadSheetFormulaToken* FunctionArray(int ARows, int AColumns, std::initializer_list<double> AValues)
{
    auto* array = new TgmSpreadSheetFormulaArrayToken();
    auto value = AValues.begin();
    for (int row = 0; row < ARows; ++row) {
        // Separators go between rows only: a 3 by 1 array gets two of them.
        if (row > 0)
            array->AddRowSeparator();
        for (int column = 0; column < AColumns; ++column)
            array->AddElement(new TgmSpreadSheetFormulaFloatValueToken(*value++));
    }
    return array;
}

TgmSpreadSheetFormulaToken* FunctionNumber(double AValue)
{
    return new TgmSpreadSheetFormulaFloatValueToken(AValue);
}

// Lets a test switch the writing state by hand, on which the function prefix in a formula's text
// depends.
class TWritingController : public TTestFreeController
{
public:
    bool IsWriting() const override { return Writing; }
    bool Writing = false;
};

struct TFunctionTokenTest : ::testing::Test
{
    // The counter is global and would otherwise carry over from the test before.
    void SetUp() override { gCalls = 0; }
    // The chain's value as rows of numbers (a scalar is one row of one).
    std::vector<std::vector<double>> Evaluate(TgmSpreadSheetFormulaToken* AChain)
    {
        Formula.SetTokens(AChain);
        std::unique_ptr<TgmSpreadSheetFormulaResult> result = Formula.Calculate(Formula.Tokens());
        std::vector<std::vector<double>> rows;
        // A failed or empty result gives no rows, which no expected value here equals, and
        // LastItem is not asked of an empty result.
        if (!result->Validate() || result->Count() == 0)
            return rows;
        TgmSpreadSheetFormulaToken* top = result->LastItem();
        TgmSpreadSheetFormulaErrorCode code = ecNone;
        const TgmSpreadSheetFormulaTokenDimension d = top->GetDimension(code);
        for (int r = 0; r < d.RowCount; ++r) {
            rows.emplace_back();
            for (int c = 0; c < d.ColumnCount; ++c) {
                TuiVariant value;
                top->GetValueFromArray(r, c, value, code);
                rows.back().push_back(value.ToDouble());
            }
        }
        return rows;
    }

    // Declared before Formula, which is given its address: members are built in this order and
    // destroyed in reverse, so the controller outlives the formula.
    TWritingController Controller;
    TTestFreeFormula Formula{&Controller};
};

TEST_F(TFunctionTokenTest, ValueFunctionsRunOncePerArrayElement)
{
    const TgmSpreadSheetFunctionInfo f = Row("F", "Vv");
    EXPECT_EQ(Evaluate(gmTestFunction(&f, {FunctionArray(1, 3, {1, 2, 3})})),
              std::vector<std::vector<double>>({{2, 4, 6}}));
    EXPECT_EQ(gCalls, 3);
    gCalls = 0;
    // A row of three against a column of three spreads to 3 by 3, the element at r, c being 2 *
    // x[c] + y[r]: the last of the second row is 2 * 3 + 20 = 26.
    EXPECT_EQ(Evaluate(gmTestFunction(&f, {FunctionArray(1, 3, {1, 2, 3}), FunctionArray(3, 1, {10, 20, 30})})),
              std::vector<std::vector<double>>({{12, 14, 16}, {22, 24, 26}, {32, 34, 36}}));
    EXPECT_EQ(gCalls, 9);
    // An array computed by a nested call is spread too.
    EXPECT_EQ(Evaluate(gmTestFunction(&f, {gmTestFunction(&f, {FunctionArray(1, 2, {1, 2})})})),
              std::vector<std::vector<double>>({{4, 8}}));
    // Scalars call once.
    gCalls = 0;
    EXPECT_EQ(Evaluate(gmTestFunction(&f, {FunctionNumber(5), FunctionNumber(1)})), std::vector<std::vector<double>>({{11}}));
    EXPECT_EQ(gCalls, 1);
    // An array where the row takes an array is passed whole.
    const TgmSpreadSheetFunctionInfo g = Row("G", "A");
    gCalls = 0;
    // Calculated directly, since Evaluate turns everything into numbers and the expected value is
    // a text.
    Formula.SetTokens(gmTestFunction(&g, {FunctionArray(1, 3, {1, 2, 3})}));
    EXPECT_EQ(Formula.Calculate(Formula.Tokens())->Value(), TuiVariant(QStringLiteral("whole")));
    EXPECT_EQ(gCalls, 1);
}

TEST_F(TFunctionTokenTest, AreasSpreadOnlyInsideArrayFormulas)
{
    TTestFormulaWorkbook w;
    for (int i = 0; i < 3; ++i)
        w.Sheet->SetCellValue(i, 0, ecNone, i + 1);
    const TgmSpreadSheetFunctionInfo f = Row("F", "V");
    auto formula = w.Controller->CreateFormula();
    formula->SetTokens(gmTestFunction(&f, {gmTestRef("$A$1:$A$3")}));
    // QSize takes the width first: the array formula covers one column and three rows, C1:C3, and
    // each cell shows twice its neighbour in A.
    w.Controller->SetCellFormula(w.Sheet, 0, 2, std::move(formula), QSize(1, 3));
    // The same call as an ordinary formula: the handler gets the area itself and answers "whole".
    w.Put(0, 3, gmTestFunction(&f, {gmTestRef("$A$1:$A$3")}));
    w.Controller->Calculate();
    EXPECT_EQ(w.ValueAt(0, 2).ToDouble(), 2);
    EXPECT_EQ(w.ValueAt(2, 2).ToDouble(), 6);
    EXPECT_EQ(w.ValueAt(0, 3), TuiVariant(QStringLiteral("whole")));
}

TEST_F(TFunctionTokenTest, ScalarResultsAreCachedForOneRecalculation)
{
    TTestFormulaWorkbook w;
    const TgmSpreadSheetFunctionInfo f = Row("F", "VV");
    const TgmSpreadSheetFunctionInfo g = Row("G", "v");
    // The outer call runs per element; its first argument, a nested call,
    // is evaluated once to see whether it is an array and again for every
    // element: the cache answers all but the first.
    w.Put(0, 0, gmTestFunction(&f, {gmTestFunction(&g, {FunctionNumber(1)}), FunctionArray(1, 2, {1, 2})}));
    gCalls = 0;
    w.Controller->Calculate();
    // G runs once and F once for each of the two elements; without the cache G would run three
    // times, making five.
    EXPECT_EQ(gCalls, 1 + 2);
    w.Controller->Calculate();
    // The counter was not reset, so the second recalculation added another three: G ran again, and
    // the cached value did not outlive its recalculation.
    EXPECT_EQ(gCalls, 2 * (1 + 2));
}

TEST_F(TFunctionTokenTest, ParameterKinds)
{
    const TgmSpreadSheetFunctionInfo f = Row("F", "VU");
    // Four arguments for a row of two kinds, so the last two take theirs from the repeating U.
    auto call = std::unique_ptr<TgmSpreadSheetFormulaToken>(
        gmTestFunction(&f, {FunctionNumber(1), FunctionNumber(2), FunctionNumber(3), FunctionNumber(4)}));
    auto* token = static_cast<TgmSpreadSheetFormulaFunctionToken*>(call.get());
    // Asserted, not just expected, because the checks below index the kinds up to 3.
    ASSERT_EQ(token->MaxParamCount(), 4);
    EXPECT_EQ(token->ParamKind()[1], fpkUnlimited);
    // Repeated arguments are of the repeating kind: ranges stay whole.
    EXPECT_EQ(token->ParamKind()[2], fpkNonRequiredUnlimited);
    EXPECT_EQ(token->ParamKind()[3], fpkNonRequiredUnlimited);
    EXPECT_TRUE(token->IsValueParameter(0));
    EXPECT_FALSE(token->IsValueParameter(3));
    const TgmSpreadSheetFunctionInfo g = Row("G", "VA");
    TgmSpreadSheetFormulaFunctionToken plain(&g);
    EXPECT_TRUE(plain.IsValueParameter(0));
    EXPECT_FALSE(plain.IsValueParameter(1));
    // The row has only two kinds, so index 2 lies past its parameters and is no value parameter.
    EXPECT_FALSE(plain.IsValueParameter(2));
}

TEST_F(TFunctionTokenTest, ClockRandomAndRunTimeReferencesAreVolatile)
{
    // Looks the names up in the real repository, so the volatile marks tested are those of the
    // functions themselves.
    auto info = [](const char* AName) { return FunctionsRepository().GetInfoByName(QString::fromLatin1(AName)); };
    for (const char* name : {"NOW", "TODAY", "RAND", "RANDBETWEEN", "OFFSET", "INDIRECT"})
        EXPECT_TRUE(TgmSpreadSheetFormulaFunctionToken(info(name)).IsVolatile()) << name;
    auto sum = std::unique_ptr<TgmSpreadSheetFormulaToken>(gmTestSum({FunctionNumber(1)}));
    EXPECT_FALSE(sum->IsVolatile());
    // SUM alone is not volatile, as checked above; the volatile argument makes the whole call so.
    auto nested = std::unique_ptr<TgmSpreadSheetFormulaToken>(gmTestSum({gmTestFunction(info("NOW"), {})}));
    EXPECT_TRUE(nested->IsVolatile());
}

TEST_F(TFunctionTokenTest, RowsWithoutHandlerAreNameErrors)
{
    const TgmSpreadSheetFunctionInfo none = Row("NONE", "V", nullptr);
    Formula.SetTokens(gmTestFunction(&none, {FunctionNumber(1)}));
    EXPECT_EQ(Formula.Calculate(Formula.Tokens())->ErrorCode(), ecName);
}

TEST_F(TFunctionTokenTest, TextOfCallsAndParentheses)
{
    TgmSpreadSheetFunctionInfo f = Row("NEWF", "Vv");
    f.PrefixID = 1;
    // The null stands for an omitted argument, which keeps its comma in the text.
    Formula.SetTokens(gmTestFunction(&f, {FunctionNumber(1), nullptr}));
    EXPECT_EQ(Formula.AsText().toStdString(), "=NEWF(1,)");
    Controller.Writing = true;
    EXPECT_EQ(Formula.AsText(), "=" + f.GetPrefix() + "NEWF(1,)");
    // With an empty prefix the comparison above would hold even if no prefix were written.
    EXPECT_FALSE(f.GetPrefix().isEmpty());
    // The token in the formula reads the row through its pointer, so this change shows in the next
    // text without setting the tokens again.
    f.Token = 100; // a row with a file number needs no prefix
    EXPECT_EQ(Formula.AsText().toStdString(), "=NEWF(1,)");
    Controller.Writing = false;

    // The inner chain hangs below the parentheses as a child, operands first, and counts as one
    // operand outside: 1 + 2 = 3, then 3 * 3 = 9, where 1 + 2 * 3 would give 7.
    auto* parentheses = new TgmSpreadSheetFormulaParenthesesToken();
    TgmSpreadSheetFormulaToken::AddChild(parentheses, gmTestChain({FunctionNumber(1), FunctionNumber(2), gmTestOp(opAdd)}));
    EXPECT_EQ(Evaluate(gmTestChain({parentheses, FunctionNumber(3), gmTestOp(opMul)})), std::vector<std::vector<double>>({{9}}));
    EXPECT_EQ(Formula.AsText().toStdString(), "=(1+2)*3");
}

} // namespace
