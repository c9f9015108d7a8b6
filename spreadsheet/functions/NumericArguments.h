#pragma once
// Reading the numeric arguments of the scalar handlers: a Boolean is 1 or 0,
// an empty cell 0, text is read when it is a number, whether typed in the
// formula or taken from a cell; other text or an error value stops the
// handler with its error, which is then set on Sender.

#include "spreadsheet/formulas/FormulaResult.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/base/ValueUtils.h"

enum TgmSpreadSheetFormulaErrorCode : quint8;

// Argument AIndex as a number; false (with the error on Sender) when it
// cannot be read.
inline bool gmReadNumber(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams, int AIndex,
                         double& AValue)
{
    TuiVariant value;
    if (!Sender->ExtractNumericParameter(value, AParams, AIndex))
        return false;
    AValue = value.IsDate() ? value.DoubleValue() : value.ToDouble();
    return true;
}

// The same without Booleans (#VALUE! for one).
inline bool gmReadNumberWithoutBoolean(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams,
                                       int AIndex, double& AValue)
{
    TuiVariant value;
    if (!Sender->ExtractNumericParameterWithoutBoolean(value, AParams, AIndex))
        return false;
    AValue = value.IsDate() ? value.DoubleValue() : value.ToDouble();
    return true;
}

// An optional argument: ADefaultIfAbsent when the call has no argument
// AIndex, ADefaultIfEmpty when it is left empty or is an empty cell (which
// the engine may read as Null or as Empty).
inline bool gmReadOptionalNumber(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams,
                                 int AIndex, double ADefaultIfAbsent, double ADefaultIfEmpty, double& AValue)
{
    const TgmSpreadSheetFormulaToken* holder = AParams;
    for (int i = 0; holder && i < AIndex; ++i)
        holder = holder->Next();
    if (!holder) {
        AValue = ADefaultIfAbsent;
        return Sender->Validate();
    }
    TuiVariant value;
    if (holder->FirstChild() && !Sender->ExtractParameter(value, AParams, AIndex))
        return false;
    if (!holder->FirstChild() || value.IsEmptyOrNull()) {
        AValue = ADefaultIfEmpty;
        return Sender->Validate();
    }
    if (!Sender->ConvertParameterToNumeric(value, false))
        return false;
    AValue = value.IsDate() ? value.DoubleValue() : value.ToDouble();
    return true;
}

// Arguments 0 .. N-1 as numbers; false at the first that cannot be read.
template <size_t N>
bool gmReadNumbers(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams, double (&AValues)[N])
{
    for (size_t i = 0; i < N; ++i) {
        if (!gmReadNumber(Sender, AParams, int(i), AValues[i]))
            return false;
    }
    return true;
}

// A logical argument (a cumulative flag, a counting method) as 1 or 0: a
// Boolean, a number (TRUE unless 0), or a text that spells TRUE or FALSE,
// typed or from a cell; any other text is #VALUE!.
inline bool gmReadFlag(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams, int AIndex,
                       double& AValue)
{
    TuiVariant value;
    if (!Sender->ExtractParameter(value, AParams, AIndex))
        return false;
    if (value.IsString()) {
        const QString text = value.StringValue().trimmed();
        if (gmSpreadSheetSameText(text, sgmTrue.Text()) || gmSpreadSheetSameText(text, sgmFalse.Text())) {
            AValue = gmSpreadSheetSameText(text, sgmTrue.Text()) ? 1 : 0;
            return true;
        }
    }
    if (!Sender->ConvertParameterToNumeric(value, false))
        return false;
    AValue = value.IsDate() ? value.DoubleValue() : value.ToDouble();
    return true;
}

// Arguments 0 .. N-2 as numbers and the last one as a flag.
template <size_t N>
bool gmReadNumbersAndFlag(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams,
                          double (&AValues)[N])
{
    for (size_t i = 0; i + 1 < N; ++i) {
        if (!gmReadNumber(Sender, AParams, int(i), AValues[i]))
            return false;
    }
    return gmReadFlag(Sender, AParams, int(N - 1), AValues[N - 1]);
}

// Sets AError and answers false; for the checks of the handlers.
inline bool gmFail(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaErrorCode AError)
{
    Sender->SetError(AError);
    return false;
}
