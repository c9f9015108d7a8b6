/*
 * Implements how constant tokens give their value, write themselves as formula text and take in a
 * unary sign. GetValue hands back a value with an error code, ToText appends one entry to the text
 * stack, and Calculate is defined here for the tokens that do not simply push an ordinary value.
 * Number and date texts depend on the workbook's format settings, with the global ones as the
 * fallback.
 */
#include "spreadsheet/formulas/ConstantTokens.h"

#include "platform/DateTime.h"
#include "platform/LocaleFormatSettings.h"
#include "spreadsheet/formulas/FormulaResult.h"
#include "spreadsheet/formulas/FormulaText.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/numberformat/NumberFormatDecimal.h"

void TgmSpreadSheetFormulaNullToken::Calculate(TgmSpreadSheetFormulaResult& AResult)
{
    // Pushed as Null and not as 0, so that a reader of the stack can still tell an empty argument
    // from a written zero.
    AResult.AddValue(TuiVariant::Null());
}

void TgmSpreadSheetFormulaNullToken::GetValue(TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    AValue = 0;
    AErrorCode = ecNone;
}

void TgmSpreadSheetFormulaStringValueToken::GetValue(TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    AValue = FValue;
    AErrorCode = ecNone;
}

void TgmSpreadSheetFormulaStringValueToken::ToText(QStringList& AStack)
{
    AStack.append(QuoteFormulaString(FValue));
}

void TgmSpreadSheetFormulaVariantToken::GetValue(TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    AValue = FValue;
    AErrorCode = ecNone;
}

void TgmSpreadSheetFormulaVariantToken::ConvertNullValueToZero()
{
    if (FValue.IsEmptyOrNull())
        FValue = 0;
}

void TgmSpreadSheetFormulaBooleanValueToken::GetValue(TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    AValue = FValue;
    AErrorCode = ecNone;
}

void TgmSpreadSheetFormulaBooleanValueToken::ToText(QStringList& AStack)
{
    AStack.append(FValue ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

// Answers true only when the value was changed: opUminus turns 5 into -5 and answers true, but
// leaves 0 or -5 alone and answers false.
bool TgmSpreadSheetFormulaNumericValueToken::CombineWithUnaryOperation(TgmSpreadSheetFormulaOperation AOperation)
{
    if (AOperation == opUplus)
        return SetSign(1);
    if (AOperation == opUminus)
        return SetSign(-1);
    return false;
}

namespace {

// Formula text keeps every digit of a constant, so that it reads back to
// the same number.
QChar FormulaDecimalSeparator(const TgmSpreadSheetFormatSettings* ASettings)
{
    // The settings are null when the formula has no controller to ask.
    return ASettings ? ASettings->DecimalSeparator() : uiGlobalFormatSettings().DecimalSeparator;
}

// Serves integers, doubles and the scaled currency amount alike; zero gives 0.
template <typename T>
int SignOf(T AValue)
{
    return AValue > 0 ? 1 : AValue < 0 ? -1 : 0;
}

} // namespace

void TgmSpreadSheetFormulaIntegerValueToken::GetValue(TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    AValue = FValue;
    AErrorCode = ecNone;
}

bool TgmSpreadSheetFormulaIntegerValueToken::SetSign(int ASign)
{
    // Zero answers false although its sign, 0, differs from 1 and -1: there is nothing to negate.
    // For 7 and ASign -1 the signs differ, so the value becomes -7.
    if (SignOf(FValue) == ASign || FValue == 0)
        return false;
    // The most negative integer has no positive twin in 32 bits.
    if (FValue == std::numeric_limits<qint32>::min())
        return false;
    FValue = -FValue;
    return true;
}

void TgmSpreadSheetFormulaFloatValueToken::GetValue(TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    AValue = FValue;
    AErrorCode = ecNone;
}

void TgmSpreadSheetFormulaFloatValueToken::ToText(QStringList& AStack)
{
    AStack.append(gmNumberFormatFloatToRoundTripText(FormulaDecimalSeparator(FormatSettings()), FValue));
}

bool TgmSpreadSheetFormulaFloatValueToken::SetSign(int ASign)
{
    // Leaving zero alone also keeps it from becoming the floating-point -0.0.
    if (SignOf(FValue) == ASign || FValue == 0)
        return false;
    FValue = -FValue;
    return true;
}

void TgmSpreadSheetFormulaDateTimeValueToken::Calculate(TgmSpreadSheetFormulaResult& AResult)
{
    // Pushed as a date-time, not as a bare double, so the result knows that the number is a date.
    AResult.AddDateTimeValue(FValue);
}

void TgmSpreadSheetFormulaDateTimeValueToken::GetValue(TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    AValue = TuiVariant::FromDate(FValue);
    AErrorCode = ecNone;
}

void TgmSpreadSheetFormulaDateTimeValueToken::ToText(QStringList& AStack)
{
    // Written as the workbook reads dates, so that the text reads back.
    const TgmSpreadSheetFormatSettings* settings = FormatSettings();
    AStack.append(uiDateTimeToStr(FValue, settings ? settings->Data : uiGlobalFormatSettings()));
}

void TgmSpreadSheetFormulaCurrencyValueToken::GetValue(TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    AValue = FValue;
    AErrorCode = ecNone;
}

void TgmSpreadSheetFormulaCurrencyValueToken::ToText(QStringList& AStack)
{
    // Value is an integer count of 1/Scale units. The cast comes before the division, which would
    // otherwise drop the decimals: a Value of Scale * 3 / 2 is written as 1.5.
    const double value = double(FValue.Value) / TCurrency::Scale;
    AStack.append(gmNumberFormatFloatToRoundTripText(FormulaDecimalSeparator(FormatSettings()), value));
}

bool TgmSpreadSheetFormulaCurrencyValueToken::SetSign(int ASign)
{
    // The scaled amount has the same sign as the currency value, so no division is needed.
    if (SignOf(FValue.Value) == ASign || FValue.Value == 0)
        return false;
    FValue.Value = -FValue.Value;
    return true;
}

void TgmSpreadSheetFormulaErrorValueToken::Calculate(TgmSpreadSheetFormulaResult& AResult)
{
    AResult.SetError(FErrorCode);
}

void TgmSpreadSheetFormulaErrorValueToken::GetValue(TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    // The value is the error's text, so a caller must look at AErrorCode to tell it from an
    // ordinary string.
    AValue = gmSpreadSheetErrorCodeToString(FErrorCode);
    AErrorCode = FErrorCode;
}

void TgmSpreadSheetFormulaErrorValueToken::ToText(QStringList& AStack)
{
    // Written without quotes; with them the text would be a string literal and no longer an error.
    AStack.append(gmSpreadSheetErrorCodeToString(FErrorCode));
}
