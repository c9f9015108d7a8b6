/*
 * Answers questions about the kind of value an argument holds, pushing a boolean, a number or an
 * error onto Sender. The type tests read the argument through Value, which also settles what an
 * error in the argument means; the error tests go through ProbeError, which leaves that error out
 * of the function's own result. ISREF differs in that it looks at the tokens before it evaluates
 * anything.
 */
#include "spreadsheet/functions/Information.h"

#include "spreadsheet/formulas/ConstantTokens.h"
#include "spreadsheet/formulas/CustomFormula.h"
#include "spreadsheet/formulas/FormulaResult.h"
#include "spreadsheet/model/base/FormulaErrors.h"

#include <cmath>

namespace {

void PushBoolean(TgmSpreadSheetFormulaResult* Sender, bool AValue)
{
    Sender->AddValue(TuiVariant(AValue));
}

// The argument's error alone; it never becomes the function's error.
TgmSpreadSheetFormulaErrorCode ProbeError(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    // Without a parameter list the code is ecNA, so ISNA and ISERROR answer true and ISERR answers
    // false.
    return AParams ? Sender->ExtractErrorCode(AParams->FirstChild()) : ecNA;
}

// The argument's value; on an error AKeepError decides whether the error
// stays the result (false: cleared, and the answer is AOnError).
enum TgmOnError : quint8 { oeKeep, oeTrue, oeFalse };

// True means AValue is ready and the caller must push the answer. False means the outcome is
// already settled, as a pushed boolean or as the error left standing, so the caller must push
// nothing more.
bool Value(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams, TgmOnError AOnError,
           TuiVariant& AValue)
{
    if (Sender->ExtractParameter(AValue, AParams, 0))
        return true;
    if (AOnError != oeKeep) {
        // The argument's error has to be cleared, or it would stand as the result in place of the
        // boolean.
        Sender->SetError(ecNone);
        PushBoolean(Sender, AOnError == oeTrue);
    }
    return false;
}

// ISEVEN and ISODD: the number truncated toward zero to a 64-bit integer;
// beyond that range #NUM!.
void CalculateParity(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams, bool AOdd)
{
    TuiVariant value;
    if (!Sender->ExtractNumericParameterWithoutBoolean(value, AParams, 0))
        return;
    const double number = std::trunc(value.ToDouble());
    // The literal rounds to 2^63 as a double, so 2^63 itself is refused. Writing the test as a
    // negated "less than" sends a NaN to #NUM! as well.
    if (!(std::fabs(number) < 9223372036854775807.0)) {
        Sender->SetError(ecNUM);
        return;
    }
    // fmod keeps the sign of the number, hence the fabs: -3.7 truncates to -3, fmod gives -1, and
    // the number counts as odd.
    const bool odd = std::fabs(std::fmod(number, 2.0)) == 1;
    PushBoolean(Sender, odd == AOdd);
}

} // namespace

void gmfnIsBlank(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    TuiVariant value;
    if (Value(Sender, AParams, oeFalse, value))
        PushBoolean(Sender, value.IsEmptyOrNull());
}

// ISERR leaves #N/A out, so for any argument exactly one of ISERR and ISNA is true when ISERROR
// is.
void gmfnIsErr(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    const TgmSpreadSheetFormulaErrorCode code = ProbeError(Sender, AParams);
    PushBoolean(Sender, code != ecNone && code != ecNA);
}

void gmfnIsError(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    PushBoolean(Sender, ProbeError(Sender, AParams) != ecNone);
}

void gmfnIsNA(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    PushBoolean(Sender, ProbeError(Sender, AParams) == ecNA);
}

void gmfnIsEven(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateParity(Sender, AParams, false);
}

void gmfnIsOdd(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateParity(Sender, AParams, true);
}

void gmfnIsLogical(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    TuiVariant value;
    if (Value(Sender, AParams, oeFalse, value))
        PushBoolean(Sender, value.IsBoolean());
}

// An error in the argument counts as non-text, so here it answers true where the other type tests
// answer false.
void gmfnIsNonText(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    TuiVariant value;
    if (Value(Sender, AParams, oeTrue, value))
        PushBoolean(Sender, !value.IsString());
}

void gmfnIsNumber(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    TuiVariant value;
    // Booleans are excluded by a test of their own, so TRUE is no number here even if IsNumeric
    // accepts it.
    if (Value(Sender, AParams, oeFalse, value))
        PushBoolean(Sender, (value.IsNumeric() || value.IsDate()) && !value.IsBoolean());
}

void gmfnIsText(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    TuiVariant value;
    if (Value(Sender, AParams, oeFalse, value))
        PushBoolean(Sender, value.IsString());
}

// ISREF looks at the argument's tokens: one reference token (valid), or a
// defined name or a call that evaluates to one; any expression is no
// reference.
void gmfnIsRef(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    TgmSpreadSheetFormulaToken* token = AParams ? AParams->FirstChild() : nullptr;
    if (!token || token->Next()) {
        PushBoolean(Sender, false);
        return;
    }
    if (token->IsReference()) {
        TgmSpreadSheetCustomView* view = nullptr;
        TRect area;
        PushBoolean(Sender, token->ExtractReference(view, area));
        return;
    }
    // A defined name, or a call that answers a reference (INDEX, OFFSET,
    // INDIRECT), is evaluated: it is a reference when it gives one.
    if (Sender->Owner()) {
        // The token is calculated into a separate result, so an error raised there makes the
        // answer false and does not become the error of Sender.
        std::unique_ptr<TgmSpreadSheetFormulaResult> result = Sender->Owner()->Calculate(token);
        TgmSpreadSheetCustomView* view = nullptr;
        TRect area;
        PushBoolean(Sender, result->Validate() && result->Count() > 0 && result->LastItem()->IsReference() &&
                                result->LastItem()->ExtractReference(view, area));
        return;
    }
    PushBoolean(Sender, false);
}

void gmfnN(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    TuiVariant value;
    if (!Value(Sender, AParams, oeKeep, value))
        return;
    // Booleans are tested before numbers so that TRUE gives the integer 1. A date gives its
    // number, text gives 0, and an error in the argument stays the result.
    if (value.IsBoolean())
        Sender->AddValue(qint32(value.BooleanValue() ? 1 : 0));
    else if (value.IsNumeric() || value.IsDate())
        Sender->AddValue(value.ToDouble());
    else if (value.IsString())
        Sender->AddValue(qint32(0));
    else
        Sender->SetError(ecValue);
}

void gmfnNA(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken*)
{
    Sender->SetError(ecNA);
}
