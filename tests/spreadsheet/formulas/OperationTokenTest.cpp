// Operators over every kind of operand, comparisons of mixed values, and
// element-wise arrays, evaluated as token chains of a free formula.

#include "platform/Currency.h"
#include "platform/LocaleFormatSettings.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "support/FormulaTestTokens.h"

#include "spreadsheet/formulas/ArrayTokens.h"
#include "spreadsheet/formulas/CustomFormulaController.h"

#include "support/GlobalFormatSettingsGuard.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

using TFreeController = TTestFreeController;
using TFreeFormula = TTestFreeFormula;

// Puts operator tokens into small hand-built chains and checks the value, the error or the sign
// that comes out. MakeOperand turns an entry of this enum into a new token, the chain lists
// operands first and the operator last, and Evaluate calculates it in a formula of its own and
// gives the outcome as text, so one string comparison covers numbers, booleans and errors. The
// later tests go without Evaluate: they call Compare and the sign folding directly, read arrays
// from the result's last item, and check neighbours on a chain in written order.
enum TOperand { oNumber, oText, oNumericText, oTrue, oBlank, oError };

// Builds a new token on every call, since each one is linked into a chain of its own.
TgmSpreadSheetFormulaToken* MakeOperand(TOperand AKind)
{
    switch (AKind) {
    case oNumber:
        return new TgmSpreadSheetFormulaFloatValueToken(4);
    case oText:
        return new TgmSpreadSheetFormulaStringValueToken("ab");
    case oNumericText:
        // A text that arithmetic reads as a number: 4 + "3" is 7, while "ab" in its place gives
        // #VALUE!.
        return new TgmSpreadSheetFormulaStringValueToken("3");
    case oTrue:
        return new TgmSpreadSheetFormulaBooleanValueToken(true);
    case oBlank:
        // An empty variant acts as 0 in arithmetic and as an empty text in concatenation.
        return new TgmSpreadSheetFormulaVariantToken(TuiVariant());
    case oError:
        // No operator in the tables below raises #N/A by itself, so seeing it in a result means
        // the operand's error was passed on.
        return new TgmSpreadSheetFormulaErrorValueToken(ecNA);
    }
    // Reached only by a value outside the enum, as each entry returns above.
    return nullptr;
}

// Evaluates a chain in a free formula; the value, or the error's text.
QString Evaluate(TgmSpreadSheetFormulaToken* AChain, bool AArrayFormula = false)
{
    // Numeric texts and the shown value follow the C locale's conventions,
    // whatever locale the program runs under.
    TLocaleGuard locale(QLocale::c());
    // Declared before the formula that is given its address, so it is destroyed after it.
    TFreeController controller;
    TFreeFormula formula(&controller);
    if (AArrayFormula)
        formula.SetArrayFormulaSize(QSize(3, 2));
    formula.SetTokens(AChain);
    auto result = formula.Calculate(formula.Tokens());
    const TuiVariant value = result->Value();
    // The global settings are read while the locale guard is still in force, which is why 3 / 4
    // reads "0.75" with a point under any locale.
    return value.IsBoolean() ? (value.BooleanValue() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"))
                             : value.ToString(uiGlobalFormatSettings());
}

// Expected is the shown text, so errors and booleans are written like numbers: "#N/A", "TRUE",
// "8".
struct TBinaryCase
{
    TOperand Left;
    TgmSpreadSheetFormulaOperation Operation;
    TOperand Right;
    const char* Expected;
};

TEST(OperationTokenTest, OperatorsOverEveryKindOfOperand)
{
    // TRUE counts as 1 and a blank as 0, so 4 - TRUE is 3 and 4 / blank is #DIV/0!. An error
    // operand wins over a type mismatch: #N/A + "ab" stays #N/A. Comparisons convert nothing
    // between kinds but rank them, numbers below texts below booleans, hence 4 < "ab" and "ab" <
    // TRUE.
    const TBinaryCase cases[] = {
        {oNumber, opAdd, oNumber, "8"},
        {oNumber, opAdd, oNumericText, "7"},
        {oNumber, opAdd, oText, "#VALUE!"},
        {oNumber, opAdd, oTrue, "5"},
        {oNumber, opAdd, oBlank, "4"},
        {oBlank, opAdd, oBlank, "0"},
        {oNumber, opAdd, oError, "#N/A"},
        {oError, opAdd, oText, "#N/A"},
        {oNumber, opSub, oTrue, "3"},
        {oNumber, opMul, oNumericText, "12"},
        {oBlank, opMul, oNumber, "0"},
        {oNumber, opDiv, oBlank, "#DIV/0!"},
        {oNumber, opDiv, oTrue, "4"},
        {oNumericText, opDiv, oNumber, "0.75"},
        {oNumber, opPower, oNumericText, "64"},
        {oBlank, opPower, oBlank, "#NUM!"},
        {oNumber, opConcat, oText, "4ab"},
        {oText, opConcat, oBlank, "ab"},
        {oText, opConcat, oError, "#N/A"},
        {oText, opConcat, oTrue, "abTRUE"},
        {oNumber, opLT, oText, "TRUE"},
        {oText, opLT, oTrue, "TRUE"},
        {oNumber, opLT, oTrue, "TRUE"},
        {oTrue, opGT, oText, "TRUE"},
        {oBlank, opEQ, oNumber, "FALSE"},
        {oNumericText, opEQ, oNumber, "FALSE"},
        {oText, opNE, oText, "FALSE"},
        {oText, opGE, oNumericText, "TRUE"},
        {oTrue, opLE, oTrue, "TRUE"},
    };
    for (const TBinaryCase& c : cases) {
        // The left operand goes first; subtraction, division, power and the ordering comparisons
        // depend on it.
        const QString got = Evaluate(gmTestChain({MakeOperand(c.Left), MakeOperand(c.Right), gmTestOp(c.Operation)}));
        EXPECT_EQ(got, QString::fromUtf8(c.Expected))
            << "left " << c.Left << " operation " << int(c.Operation) << " right " << c.Right;
    }
}

TEST(OperationTokenTest, UnaryOperators)
{
    // The operand tokens are created with the table and each is handed to one formula, so a row
    // can be evaluated only once.
    struct TCase
    {
        TgmSpreadSheetFormulaToken* Operand;
        TgmSpreadSheetFormulaOperation Operation;
        const char* Expected;
    } cases[] = {
        {MakeOperand(oTrue), opPercent, "0.01"},
        {new TgmSpreadSheetFormulaStringValueToken("5"), opPercent, "0.05"},
        {MakeOperand(oNumericText), opUminus, "-3"},
        {MakeOperand(oBlank), opUminus, "0"},
        {MakeOperand(oText), opUminus, "#VALUE!"},
        {MakeOperand(oError), opUplus, "#N/A"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Evaluate(gmTestChain({c.Operand, gmTestOp(c.Operation)})), QString::fromUtf8(c.Expected))
            << int(c.Operation);
}

TEST(OperationTokenTest, DivisionByTinyNumbersAndPowersOfZero)
{
    // 1e-309 is below DBL_MIN, about 2.2e-308, and counts as a zero divisor. The answer is not
    // just an overflow of the quotient, which would be #NUM! as in the product further down.
    EXPECT_EQ(Evaluate(gmTestChain({new TgmSpreadSheetFormulaFloatValueToken(5),
                                    new TgmSpreadSheetFormulaFloatValueToken(1e-309), gmTestOp(opDiv)})),
              "#DIV/0!");
    // Twice DBL_MIN is a divisor like any other: 5 / 4.45e-308 is about 1.1e308, still below the
    // largest double of about 1.8e308.
    EXPECT_EQ(Evaluate(gmTestChain({new TgmSpreadSheetFormulaFloatValueToken(5),
                                    new TgmSpreadSheetFormulaFloatValueToken(DBL_MIN * 2), gmTestOp(opDiv)})) !=
                  "#DIV/0!",
              true);
    EXPECT_EQ(Evaluate(gmTestChain({new TgmSpreadSheetFormulaIntegerValueToken(0),
                                    new TgmSpreadSheetFormulaIntegerValueToken(0), gmTestOp(opPower)})),
              "#NUM!");
    // A zero base alone is no error; it takes the zero exponent as well.
    EXPECT_EQ(Evaluate(gmTestChain({new TgmSpreadSheetFormulaIntegerValueToken(0),
                                    new TgmSpreadSheetFormulaIntegerValueToken(1), gmTestOp(opPower)})),
              "0");
    // An overflow is no number a cell can show.
    EXPECT_EQ(Evaluate(gmTestChain({new TgmSpreadSheetFormulaFloatValueToken(1e300),
                                    new TgmSpreadSheetFormulaFloatValueToken(1e300), gmTestOp(opMul)})),
              "#NUM!");
    // The square root of a negative number has no real value.
    EXPECT_EQ(Evaluate(gmTestChain({new TgmSpreadSheetFormulaIntegerValueToken(-8),
                                    new TgmSpreadSheetFormulaFloatValueToken(0.5), gmTestOp(opPower)})),
              "#NUM!");
}

TEST(OperationTokenTest, CompareOrdersNumbersTextsBooleansAndBlanks)
{
    using O = TgmSpreadSheetFormulaOperationToken;
    // The kind decides before the value: the largest number still sorts below the shortest text,
    // and any text below FALSE.
    EXPECT_LT(O::Compare(TuiVariant(1e9), TuiVariant("a")), 0);
    EXPECT_LT(O::Compare(TuiVariant("zz"), TuiVariant(false)), 0);
    EXPECT_LT(O::Compare(TuiVariant(1e9), TuiVariant(false)), 0);
    // A blank takes on the kind of the other side, so it equals both 0 and the empty text, though
    // numbers otherwise sort below texts. Equality here is therefore not transitive.
    EXPECT_EQ(O::Compare(TuiVariant(), TuiVariant(0)), 0);
    EXPECT_EQ(O::Compare(TuiVariant(), TuiVariant("")), 0);
    EXPECT_EQ(O::Compare(TuiVariant(""), TuiVariant::Null()), 0);
    EXPECT_EQ(O::Compare(TuiVariant("ABC"), TuiVariant("abc")), 0);
    EXPECT_GT(O::Compare(TuiVariant("b"), TuiVariant("A")), 0);
    // Against a boolean a blank is not read as FALSE but sorts below it.
    EXPECT_LT(O::Compare(TuiVariant(), TuiVariant(false)), 0);
    EXPECT_GT(O::Compare(TuiVariant("a"), TuiVariant()), 0);
}

TEST(OperationTokenTest, ArraysApplyElementByElement)
{
    // Builds an array of a single row, as no row separator is added.
    auto row = [](std::initializer_list<int> AValues) {
        auto* array = new TgmSpreadSheetFormulaArrayToken();
        for (int value : AValues)
            array->AddElement(new TgmSpreadSheetFormulaIntegerValueToken(value));
        return array;
    };
    TFreeController controller;
    TFreeFormula formula(&controller);
    // The single number is paired with every element, giving 11, 12, 13.
    formula.SetTokens(gmTestChain({row({1, 2, 3}), new TgmSpreadSheetFormulaIntegerValueToken(10), gmTestOp(opAdd)}));
    auto result = formula.Calculate(formula.Tokens());
    // The answer is one array item, not three separate values.
    ASSERT_EQ(result->Count(), 1);
    auto* array = dynamic_cast<TgmSpreadSheetFormulaArrayToken*>(result->LastItem());
    ASSERT_TRUE(array);
    TgmSpreadSheetFormulaErrorCode code = ecNone;
    const TuiVariant values = array->GetArray(code);
    ASSERT_EQ(code, ecNone);
    // Indexes are row first, then column, both from 0.
    EXPECT_EQ(values.ArrayItem(0, 0).ToDouble(), 11);
    EXPECT_EQ(values.ArrayItem(0, 2).ToDouble(), 13);

    // A row against a row of another length: the missing element is #N/A.
    formula.SetTokens(gmTestChain({row({1, 2}), row({1, 2, 3}), gmTestOp(opAdd)}));
    result = formula.Calculate(formula.Tokens());
    // The earlier pointer came from the result just replaced, so the array is fetched again.
    array = dynamic_cast<TgmSpreadSheetFormulaArrayToken*>(result->LastItem());
    ASSERT_TRUE(array);
    TuiVariant value;
    code = ecNone;
    array->GetValueAsArrayItem(0, 2, value, code);
    EXPECT_EQ(code, ecNA);
    // Reset because the read before left ecNA in it.
    code = ecNone;
    array->GetValueAsArrayItem(0, 1, value, code);
    EXPECT_EQ(value.ToDouble(), 4);
}

TEST(OperationTokenTest, NeighbourCheckMakesSigns)
{
    // "-" at the start, after an operator and after a unary minus is a sign;
    // after "%" it subtracts; "%" at the start is an error.
    auto* minus1 = gmTestOp(opSub);
    // The check rewrites the token itself: with nothing before it, the subtraction turns into a
    // unary minus.
    EXPECT_TRUE(static_cast<TgmSpreadSheetFormulaOperationToken*>(minus1)->CheckNeighbors());
    EXPECT_EQ(static_cast<TgmSpreadSheetFormulaOperationToken*>(minus1)->Operation(), opUminus);
    // Tokens in written order, 1 * - - 1 % -, unlike the operand-first chains that are calculated.
    TgmSpreadSheetFormulaToken* chain =
        gmTestChain({new TgmSpreadSheetFormulaIntegerValueToken(1), gmTestOp(opMul), gmTestOp(opSub),
                     gmTestOp(opSub), new TgmSpreadSheetFormulaIntegerValueToken(1), gmTestOp(opPercent),
                     gmTestOp(opSub)});
    std::vector<TgmSpreadSheetFormulaOperationToken*> operations;
    for (TgmSpreadSheetFormulaToken* token = chain; token; token = token->Next())
        if (auto* operation = dynamic_cast<TgmSpreadSheetFormulaOperationToken*>(token)) {
            // Goes from left to right, so the second minus finds the one before it already turned
            // into a sign.
            operation->CheckNeighbors();
            operations.push_back(operation);
        }
    // The list holds operators only, numbers skipped: 0 is "*", 1 and 2 the two signs, 3 the "%",
    // 4 the last minus.
    EXPECT_EQ(operations[1]->Operation(), opUminus);
    EXPECT_EQ(operations[2]->Operation(), opUminus);
    EXPECT_EQ(operations[4]->Operation(), opSub);
    auto* percent = gmTestOp(opPercent);
    EXPECT_FALSE(static_cast<TgmSpreadSheetFormulaOperationToken*>(percent)->CheckNeighbors());
    // The two lone operators and the chain were never given to a formula, so the test frees them
    // itself; the pointers in the list die with the chain.
    delete percent;
    delete minus1;
    TgmSpreadSheetFormulaToken::DestroyTokens(chain);
}

TEST(OperationTokenTest, NumbersFoldTheirSign)
{
    TgmSpreadSheetFormulaIntegerValueToken integer(5);
    EXPECT_TRUE(integer.CombineWithUnaryOperation(opUminus));
    EXPECT_EQ(integer.Value(), -5);
    // The value is already -5, and a second minus is refused instead of turning it back to 5.
    EXPECT_FALSE(integer.CombineWithUnaryOperation(opUminus));
    EXPECT_FALSE(integer.CombineWithUnaryOperation(opMul));
    TgmSpreadSheetFormulaCurrencyValueToken money(TCurrency::FromInt(3));
    EXPECT_TRUE(money.SetSign(-1));
    // A currency keeps ten-thousandths in a whole number: 3 is stored as 30000, and the sign
    // applies to that.
    EXPECT_EQ(money.Value().Value, -30000);
}

} // namespace
