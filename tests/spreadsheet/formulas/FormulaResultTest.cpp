// The result stack: values, errors, argument extraction and the numeric
// coercions the function handlers rely on.

#include "platform/LocaleFormatSettings.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "support/FormulaTestTokens.h"
#include "support/GlobalFormatSettingsGuard.h"

#include "platform/DateTime.h"
#include "spreadsheet/formulas/ArrayTokens.h"
#include "spreadsheet/formulas/CustomFormulaController.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

using TFreeController = TTestFreeController;
using TFreeFormula = TTestFreeFormula;

// A function-like holder list: one argument holder per chain.
TgmSpreadSheetFormulaToken* Arguments(std::initializer_list<TgmSpreadSheetFormulaToken*> AArguments)
{
    auto* call = new TgmSpreadSheetFormulaToken();
    for (TgmSpreadSheetFormulaToken* argument : AArguments) {
        // Each argument chain hangs under a holder of its own, so the call's first child is
        // argument 0 and Next() on a holder steps to the following argument.
        auto* holder = new TgmSpreadSheetFormulaToken();
        // A null argument still gets its holder, left without children, so the arguments after it
        // keep their index.
        if (argument)
            TgmSpreadSheetFormulaToken::AddChild(holder, argument);
        TgmSpreadSheetFormulaToken::AddChild(call, holder);
    }
    return call;
}

// Every test evaluates against one free formula and controller with fixed format settings. The
// number and date texts in the tables hold only for these settings: the comma groups thousands,
// the point starts decimals and the day comes before the month.
class FormulaResultTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Controller.Settings.Data.DecimalSeparator = u'.';
        Controller.Settings.Data.ThousandSeparator = u',';
        Controller.Settings.Data.DateSeparator = u'/';
        Controller.Settings.Data.CurrencyString = QStringLiteral("$");
        // Day first is what turns "3/4" into the third of April rather than the fourth of March.
        Controller.Settings.Data.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
        Controller.Settings.DateTimeSystem = dts1900;
    }
    // Members are built in the order written and destroyed in reverse, so the global settings are
    // in place before the controller exists and stay until it is gone.
    TGlobalFormatSettingsGuard Guard{TuiFormatSettings::Invariant()};
    TFreeController Controller;
    // Takes the controller's address, so it must stay declared after it.
    TFreeFormula Formula{&Controller};
};

TEST_F(FormulaResultTest, EmptyStackReadsAsValueError)
{
    TgmSpreadSheetFormulaResult result(&Formula);
    EXPECT_EQ(result.Value().ToString(), "#VALUE!");
    EXPECT_EQ(result.ErrorCode(), ecValue);
}

TEST_F(FormulaResultTest, ParseCurrencyNumberTable)
{
    // Parentheses or a minus on either side negate: "(1,234)" gives -1234 and "5-" gives -5. A
    // comma must have digits before it and groups of three after it, which rules out ",123",
    // "1,23" and "12,34,567". The currency sign may stand at one end but not both, and needs a
    // number beside it.
    struct TCase
    {
        const char* Text;
        bool Ok;
        double Value;
    } cases[] = {
        {"(1,234)", true, -1234}, {"1,23", false, 0},     {"$1,234.50", true, 1234.5},
        {"1,234$", true, 1234},    {"-5", true, -5},       {"5-", true, -5},
        {"5-3", false, 0},         {"-$5", true, -5},      {"$5$", false, 0},
        {"1,234,567", true, 1234567}, {",123", false, 0}, {"12,34,567", false, 0},
        {"", false, 0},            {"$", false, 0},
    };
    for (const TCase& c : cases) {
        double value = 0;
        const bool ok = TgmSpreadSheetFormulaResult::ParseCurrencyNumber(c.Text, value, Controller.Settings);
        EXPECT_EQ(ok, c.Ok) << c.Text;
        if (ok && c.Ok) {
            EXPECT_EQ(value, c.Value) << c.Text;
        }
    }
}

TEST_F(FormulaResultTest, ConvertToNumericTable)
{
    // "3/4" names no year and is read in the current one, so its expected value has to be computed
    // at run time.
    const int year = QDate::currentDate().year();
    double aprilThird = 0;
    uiTryEncodeDate(year, 4, 3, aprilThird);
    double mayFirst = 0;
    // "5/2021" is read as month and year and gives the first day of that month.
    uiTryEncodeDate(2021, 5, 1, mayFirst);
    // The two flags close separate paths: without CanConvertStr even "2.5" is refused, and
    // WithoutBoolean refuses true while a plain 7 still passes. Unset and Null values both count
    // as 0.
    struct TCase
    {
        TuiVariant Value;
        bool CanConvertStr;
        bool WithoutBoolean;
        bool Ok;
        double Expected;
    } cases[] = {
        {TuiVariant(), true, false, true, 0},
        {TuiVariant::Null(), true, false, true, 0},
        {TuiVariant(true), true, false, true, 1},
        {TuiVariant(true), true, true, false, 0},
        {TuiVariant("2.5"), true, false, true, 2.5},
        {TuiVariant("2.5"), false, false, false, 0},
        {TuiVariant("(1,234)"), true, false, true, -1234},
        {TuiVariant("1,23"), true, false, false, 0},
        {TuiVariant("5/2021"), true, false, true, mayFirst},
        {TuiVariant("3/4"), true, false, true, aprilThird},
        {TuiVariant("abc"), true, false, false, 0},
        {TuiVariant(7), false, true, true, 7},
    };
    for (const TCase& c : cases) {
        TgmSpreadSheetFormulaResult result(&Formula);
        // The conversion writes its result into its argument, so it works on a copy and the
        // messages below can still show the input.
        TuiVariant value = c.Value;
        const bool ok = result.ConvertToNumeric(value, c.CanConvertStr, c.WithoutBoolean);
        EXPECT_EQ(ok, c.Ok) << c.Value.ToString().toStdString();
        if (ok) {
            EXPECT_EQ(value.ToDouble(), c.Expected) << c.Value.ToString().toStdString();
        } else {
            EXPECT_EQ(result.ErrorCode(), ecValue);
        }
    }
}

TEST_F(FormulaResultTest, ArgumentExtraction)
{
    // Arguments by index: 0 a text, 1 a boolean, 2 an empty argument, 3 the postfix chain 2 3 *,
    // which has to be evaluated to give 6.
    TgmSpreadSheetFormulaToken* call = Arguments({new TgmSpreadSheetFormulaStringValueToken("abc"),
                                                  new TgmSpreadSheetFormulaBooleanValueToken(true),
                                                  new TgmSpreadSheetFormulaNullToken(),
                                                  gmTestChain({new TgmSpreadSheetFormulaIntegerValueToken(2),
                                                               new TgmSpreadSheetFormulaIntegerValueToken(3),
                                                               gmTestOp(opMul)})});
    Formula.SetTokens(call);
    const TgmSpreadSheetFormulaToken* params = call->FirstChild();
    EXPECT_EQ(TgmSpreadSheetFormulaResult::GetParamsCount(params), 4);
    EXPECT_TRUE(TgmSpreadSheetFormulaResult::ParameterExists(params, 3));
    EXPECT_FALSE(TgmSpreadSheetFormulaResult::ParameterExists(params, 4));

    TuiVariant value;
    {
        TgmSpreadSheetFormulaResult result(&Formula);
        EXPECT_FALSE(result.ExtractNumericParameter(value, params, 0));
        EXPECT_EQ(result.ErrorCode(), ecValue);
    }
    {
        TgmSpreadSheetFormulaResult result(&Formula);
        EXPECT_TRUE(result.ExtractNumericParameter(value, params, 1));
        EXPECT_EQ(value.ToDouble(), 1);
        // The same argument that just gave 1 is refused once booleans are excluded.
        EXPECT_FALSE(result.ExtractNumericParameterWithoutBoolean(value, params, 1));
    }
    {
        TgmSpreadSheetFormulaResult result(&Formula);
        // An index past the last argument is no error: extraction succeeds and gives Null, so a
        // handler can treat a missing argument like an empty one.
        EXPECT_TRUE(result.ExtractParameter(value, params, 9));
        EXPECT_TRUE(value.IsNull());
        EXPECT_TRUE(result.ParameterIsNull(value, params, 9));
        // An empty argument evaluates to Null as well.
        EXPECT_TRUE(result.ParameterIsNull(value, params, 2));
        // The default replaces an argument that evaluates to Null, here the empty one at index 2.
        EXPECT_TRUE(result.ExtractNumericParameterDef(value, TuiVariant(42), params, 2));
        EXPECT_EQ(value.ToDouble(), 42);
        // With two defaults, an argument missing altogether takes the first, 7 and not 8.
        EXPECT_TRUE(result.ExtractNumericParameterDef(value, TuiVariant(7), TuiVariant(8), params, 9));
        EXPECT_EQ(value.ToDouble(), 7);
        EXPECT_TRUE(result.ExtractNumericParameter(value, params, 3));
        EXPECT_EQ(value.ToDouble(), 6);
        EXPECT_EQ(result.ExtractStringParameter(params, 0), "abc");
    }
    {
        TgmSpreadSheetFormulaResult result(&Formula);
        // No argument list at all does fail, with ecNA, unlike an index past the end of an
        // existing list.
        EXPECT_FALSE(result.ExtractParameter(value, nullptr, 0));
        EXPECT_EQ(result.ErrorCode(), ecNA);
    }
}

TEST_F(FormulaResultTest, ConditionArgument)
{
    TgmSpreadSheetFormulaToken* call = Arguments({new TgmSpreadSheetFormulaStringValueToken(">=10"),
                                                  new TgmSpreadSheetFormulaVariantToken(TuiVariant())});
    Formula.SetTokens(call);
    const TgmSpreadSheetFormulaToken* params = call->FirstChild();
    TuiVariant value;
    // Starts as an operation that is not a comparison, so the check for opGE passes only if the
    // call has written it.
    TgmSpreadSheetFormulaOperation operation = opAdd;
    TgmSpreadSheetFormulaResult result(&Formula);
    // The text ">=10" is split into its operator and the number 10.
    result.ExtractCondition(params, 0, 0, value, operation);
    EXPECT_EQ(operation, opGE);
    EXPECT_EQ(value.ToDouble(), 10);
    // The second argument holds an unset value and becomes the condition "equal to 0".
    result.ExtractCondition(params, 0, 1, value, operation);
    EXPECT_EQ(operation, opEQ);
    EXPECT_EQ(value.ToDouble(), 0);
    result.ExtractCondition(params, 1, 0, value, operation);
    EXPECT_EQ(result.ErrorCode(), ecValue);
}

// Callback for ForEach: AData must point to a double, which grows by each value passed in and is
// never reset here.
bool SumValues(const TuiVariant& AValue, bool, TgmSpreadSheetFormulaErrorCode&, void* AData, void*)
{
    *static_cast<double*>(AData) += AValue.ToDouble();
    return true;
}

TEST_F(FormulaResultTest, ForEachWalksAnArgument)
{
    auto* array = new TgmSpreadSheetFormulaArrayToken();
    array->AddElement(new TgmSpreadSheetFormulaIntegerValueToken(1));
    array->AddElement(new TgmSpreadSheetFormulaIntegerValueToken(2));
    TgmSpreadSheetFormulaToken* call =
        Arguments({array, gmTestChain({new TgmSpreadSheetFormulaIntegerValueToken(5),
                                       new TgmSpreadSheetFormulaIntegerValueToken(1), gmTestOp(opAdd)})});
    Formula.SetTokens(call);
    const TgmSpreadSheetFormulaToken* params = call->FirstChild();
    TgmSpreadSheetFormulaResult result(&Formula);
    double sum = 0;
    // The array's elements reach the callback one by one: 1 + 2 = 3.
    result.ForEach(params, &SumValues, &sum);
    EXPECT_EQ(sum, 3);
    // Without this reset the second walk would end at 9 instead of 6.
    sum = 0;
    result.ForEach(params->Next(), &SumValues, &sum);
    EXPECT_EQ(sum, 6);
    EXPECT_TRUE(result.Validate());
}

TEST_F(FormulaResultTest, OwnedTokensLeaveWithTheStack)
{
    TgmSpreadSheetFormulaResult result(&Formula);
    result.AddValue(1.5);
    result.AddValue(qint32(2));
    result.AddValue(QStringLiteral("x"));
    result.AddValue(TuiVariant(true));
    EXPECT_EQ(result.Count(), 4);
    bool owned = false;
    // Takes the last value added, the boolean, off the stack. The owned flag tells the caller that
    // the token is now theirs to destroy, which the test does at once.
    TgmSpreadSheetFormulaToken* top = result.ExtractValueToken(owned);
    EXPECT_TRUE(owned);
    TgmSpreadSheetFormulaToken::DestroyTokens(top);
    // Index 0 is the oldest value: 1.5 goes, while 2 and "x" stay with "x" on top.
    result.Delete(0);
    EXPECT_EQ(result.Count(), 2);
    EXPECT_EQ(result.ExtractStringValue(), "x");
    auto other = std::make_unique<TgmSpreadSheetFormulaResult>(&Formula);
    other->AddValue(qint32(9));
    // The other stack is handed over whole, and its value 9 becomes the one this stack reads.
    result.AddResultValue(std::move(other));
    EXPECT_EQ(result.Value().ToDouble(), 9);
    // A null result is not skipped: it leaves ecValue, although 9 was on top a moment before.
    result.AddResultValue(nullptr);
    EXPECT_EQ(result.ErrorCode(), ecValue);
}

} // namespace
