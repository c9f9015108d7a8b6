#pragma once
// The value stack of one evaluation, and the whole interface through which a
// worksheet function receives its arguments and delivers its result.
//
// A token on the stack is either borrowed (a token of the formula's tree,
// pushed with Add; never freed here) or owned (pushed with AddTemporary or
// AddValue; freed when it leaves the stack, or handed over by ExtractToken).
// Errors never raise: every failure sets the error code, after which the
// formula's evaluation loop stops.

#include "platform/Variant.h"
#include "spreadsheet/formulas/FormulaToken.h"
#include "spreadsheet/model/base/FormatSettings.h"
#include "spreadsheet/model/base/FormulaErrors.h"

#include <memory>
#include <vector>

class TgmSpreadSheetCustomFormula;
class TgmSpreadSheetVector;
struct TuiFormatSettings;

class TgmSpreadSheetFormulaResult
{
public:
    explicit TgmSpreadSheetFormulaResult(TgmSpreadSheetCustomFormula* AOwner);
    // Frees the owned tokens; a formula caching this result forgets it.
    ~TgmSpreadSheetFormulaResult();
    TgmSpreadSheetFormulaResult(const TgmSpreadSheetFormulaResult&) = delete;
    TgmSpreadSheetFormulaResult& operator=(const TgmSpreadSheetFormulaResult&) = delete;

    // Stack
    // Pushes a borrowed token.
    void Add(TgmSpreadSheetFormulaToken* AValue);
    // Adopts the token (its owner becomes this result's formula) and pushes it.
    void AddTemporary(TgmSpreadSheetFormulaToken* AValue);
    void AddTemporary(std::unique_ptr<TgmSpreadSheetFormulaToken> AValue) { AddTemporary(AValue.release()); }
    void AddValue(double AValue);
    // The Extended overload of the original design: a Double variant.
    void AddValue(long double AValue);
    void AddValue(qint32 AValue);
    void AddValue(const QString& AValue);
    void AddValue(const char* AValue) { AddValue(QString::fromUtf8(AValue)); }
    // A date-time value (a run-time date-time, not a serial).
    void AddDateTimeValue(double AValue);
    void AddValue(const TuiVariant& AValue);
    // Takes over another result's stack and owned tokens and frees it; nil
    // is #VALUE!, an invalid one passes its error on.
    void AddResultValue(TgmSpreadSheetFormulaResult* AValue);
    void AddResultValue(std::unique_ptr<TgmSpreadSheetFormulaResult> AValue) { AddResultValue(AValue.release()); }
    void Clear();
    void ClearValues();
    void Delete(int AIndex);
    TgmSpreadSheetFormulaToken* FirstItem() const { return FValues.front(); }
    TgmSpreadSheetFormulaToken* LastItem() const { return FValues.back(); }
    TgmSpreadSheetFormulaToken* Items(int AIndex) const { return FValues[size_t(AIndex)]; }
    int Count() const { return int(FValues.size()); }
    // Removes the first occurrence of AToken from the stack; AOwnership tells
    // whether the caller now owns (and must free) it.
    void ExtractToken(TgmSpreadSheetFormulaToken* AToken, bool& AOwnership);
    // The top token, removed; nil when the result has an error; a new null
    // token owned by the caller when the stack is empty.
    TgmSpreadSheetFormulaToken* ExtractValueToken(bool& AOwnership);
    // The top value related to the owner's anchor cell, removed.
    TuiVariant ExtractValue(bool& ACanConvertStrToNumber);
    TuiVariant ExtractValue()
    {
        bool canConvert = false;
        return ExtractValue(canConvert);
    }
    QString ExtractStringValue();
    bool ExtractNumericValue(TuiVariant& AValue);
    void SetError(TgmSpreadSheetFormulaErrorCode ACode) { FErrorCode = ACode; }
    bool Validate() const { return FErrorCode == ecNone; }
    // Operations evaluate element by element, as in an array formula: set
    // while a function whose parameters are arrays (SUMPRODUCT, MMULT, the
    // paired statistics) evaluates its arguments. It reaches everything
    // evaluated inside: nested calls spread over ranges, and the arguments
    // and defined names they read are evaluated the same way.
    bool ArrayContext() const { return FArrayContext; }
    void SetArrayContext(bool AValue) { FArrayContext = AValue; }
    // The result as one value: the top value related to the anchor cell, or
    // the text of the error (an empty valid stack becomes #VALUE!).
    TuiVariant Value();
    // Makes the error code reflect the top value unless it enumerates.
    void CheckValue();
    // A blank variant on top becomes Integer 0.
    void ConvertTopNullToZero();

    // Arguments of a function call. AParams is the first argument holder;
    // argument i is the i-th holder along the chain.
    static int GetParamsCount(const TgmSpreadSheetFormulaToken* AParams);
    static bool ParameterExists(const TgmSpreadSheetFormulaToken* AParams, int AIndex);
    bool ExtractParameter(TuiVariant& AParameter, bool& ACanConvertStrToNumber,
                          const TgmSpreadSheetFormulaToken* AParams, int AIndex);
    bool ExtractParameter(TuiVariant& AParameter, const TgmSpreadSheetFormulaToken* AParams, int AIndex);
    bool ParameterIsNull(TuiVariant& AParameter, const TgmSpreadSheetFormulaToken* AParams, int AIndex);
    bool ParameterIsNull(TuiVariant& AParameter, bool& ACanConvertStrToNumber,
                         const TgmSpreadSheetFormulaToken* AParams, int AIndex);
    bool ExtractParameterDef(TuiVariant& AParameter, const TuiVariant& ADefaultIfNull,
                             const TgmSpreadSheetFormulaToken* AParams, int AIndex);
    bool ExtractParameterDef(TuiVariant& AParameter, const TuiVariant& ADefaultIfNoExist,
                             const TuiVariant& ADefaultIfNull, const TgmSpreadSheetFormulaToken* AParams, int AIndex);
    QString ExtractStringParameter(const TgmSpreadSheetFormulaToken* AParams, int AIndex);
    bool ExtractNumericParameter(TuiVariant& AParameter, const TgmSpreadSheetFormulaToken* AParams, int AIndex);
    bool ExtractNumericParameterWithoutBoolean(TuiVariant& AParameter, const TgmSpreadSheetFormulaToken* AParams,
                                               int AIndex);
    bool ExtractNumericParameterDef(TuiVariant& AParameter, const TuiVariant& ADefaultIfNull,
                                    const TgmSpreadSheetFormulaToken* AParams, int AIndex);
    bool ExtractNumericParameterDef(TuiVariant& AParameter, const TuiVariant& ADefaultIfNoExist,
                                    const TuiVariant& ADefaultIfNull, const TgmSpreadSheetFormulaToken* AParams,
                                    int AIndex);
    bool ExtractNumericParameterDefWithoutBoolean(TuiVariant& AParameter, const TuiVariant& ADefault,
                                                  const TgmSpreadSheetFormulaToken* AParams, int AIndex);
    bool ExtractDateTimeParameter(TuiVariant& AParameter, const TgmSpreadSheetFormulaToken* AParams, int AIndex);
    bool ExtractDateTimeParameterWithoutBoolean(TuiVariant& AParameter, const TgmSpreadSheetFormulaToken* AParams,
                                                int AIndex);
    bool ExtractDateTimeOnlyParameter(TuiVariant& AParameter, const TgmSpreadSheetFormulaToken* AParams, int AIndex);
    // Evaluates the chain starting at AParams apart; answers its error code.
    TgmSpreadSheetFormulaErrorCode ExtractErrorCode(const TgmSpreadSheetFormulaToken* AParams);
    // The criterion argument of the conditional aggregates: its comparison
    // (opEQ by default) and its value.
    void ExtractCondition(const TgmSpreadSheetFormulaToken* AParams, int AMaxCount, int AIndex,
                          TuiVariant& AConditionValue, TgmSpreadSheetFormulaOperation& AOperation);
    std::unique_ptr<TgmSpreadSheetVector> ExtractColumnFromRange(TgmSpreadSheetFormulaToken* ARange,
                                                                 int AColumnIndex,
                                                                 TgmSpreadSheetFormulaErrorCode& AErrorCode);
    std::unique_ptr<TgmSpreadSheetVector> ExtractRowFromRange(TgmSpreadSheetFormulaToken* ARange, int ARowIndex,
                                                              TgmSpreadSheetFormulaErrorCode& AErrorCode);
    // Enumerates the values of one argument (aggregates).
    void ForEach(const TgmSpreadSheetFormulaToken* AParams, TgmSpreadSheetForEachCallBack AProc, void* AData);
    // The numeric coercion of arithmetic and handlers; sets #VALUE! on
    // failure and answers Validate.
    bool ConvertToNumeric(TuiVariant& AValue, bool ACanConvertStr, bool AWithoutBoolean);
    // The coercion of one scalar parameter: number text is read whether it
    // was typed in the formula or comes from a referenced cell (only the
    // walks over areas of the aggregates leave text in cells out).
    bool ConvertParameterToNumeric(TuiVariant& AValue, bool AWithoutBoolean)
    {
        return ConvertToNumeric(AValue, true, AWithoutBoolean);
    }
    // A text read as a number: plain, with a currency, a percentage, or a
    // whole number and a fraction ("1 1/2").
    bool ReadNumberText(const QString& AText, double& ANumber) const;
    // A text with a sign or enclosing parentheses, a currency string and
    // thousand separators read as a number.
    static bool ParseCurrencyNumber(const QString& AText, double& ANumber,
                                    const TgmSpreadSheetFormatSettings& ASettings);

    // Properties
    TgmSpreadSheetFormulaErrorCode ErrorCode() const { return FErrorCode; }
    bool HasCircularReferences() const { return FHasCircularReferences; }
    void SetHasCircularReferences(bool AValue) { FHasCircularReferences = AValue; }
    TgmSpreadSheetCustomFormula* Owner() const { return FOwner; }
    const TgmSpreadSheetFormatSettings& FormatSettings() const;

    // Fields the function library relies on.
    TgmSpreadSheetFormulaErrorCode FErrorCode = ecNone;
    bool FHasCircularReferences = false;
    bool FArrayContext = false;
    TgmSpreadSheetCustomFormula* FOwner;
    std::vector<TgmSpreadSheetFormulaToken*> FTemporaryTokens;
    std::vector<TgmSpreadSheetFormulaToken*> FValues;

private:
    // The holder of argument AIndex; nil past the last.
    static const TgmSpreadSheetFormulaToken* Parameter(const TgmSpreadSheetFormulaToken* AParams, int AIndex);
    bool IsOwned(const TgmSpreadSheetFormulaToken* AToken) const;
    bool ExtractDateTimeParameterImpl(TuiVariant& AParameter, const TgmSpreadSheetFormulaToken* AParams, int AIndex,
                                      bool AWithoutBoolean);
    // A date typed as text, read with the user's date formats; false unless
    // it gives a date after 0.
    bool TryReadDateText(const TuiVariant& AValue, double& ADate) const;
    // Reads the text value as a date serial for ConvertToNumeric.
    bool TryConvertTextToDateSerial(const QString& AText, double& ASerial) const;
};

// A value turned into text inside a formula ("&", the text functions): a
// Boolean reads TRUE or FALSE as its cell shows it, so ="a"&TRUE gives
// "aTRUE" as in every workbook these formulas come from; a date reads as
// its serial number (="x"&DATE(2024,1,1) gives "x45292"); the rest follows
// the variant's own conversion with the workbook's settings.
QString gmSpreadSheetFormulaValueToText(const TuiVariant& AValue, const TuiFormatSettings& ASettings);
