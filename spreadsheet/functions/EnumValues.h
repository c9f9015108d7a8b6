#pragma once
// The accumulator of the functions that fold every value of their arguments
// (the aggregates, AND/OR/XOR, the order statistics), its classification of
// typed and cell values, and the holders of the criteria of the conditional
// aggregates.
//
// The central rule: a value written in the formula (a literal or the result
// of an expression) may be read from text as a number, Boolean or date; a
// value read from a cell or held in an array constant may not.

#include "platform/Variant.h"
#include "spreadsheet/formulas/ReferenceTokens.h"
#include "spreadsheet/model/base/FormatSettings.h"
#include "spreadsheet/model/base/FormulaErrors.h"

#include <memory>
#include <vector>

class TgmSpreadSheetFormulaResult;
class TgmSpreadSheetFormulaToken;

struct TgmSpreadSheetEnumValuesProcessingInfo
{
    bool ErrorIfNonReferenceToken = false;
    // Cells whose formula calls SUBTOTAL are left out.
    bool ForSubTotal = false;
    // Cells in hidden rows are left out.
    bool IgnoreHiddenRows = false;
    bool NumericListSortedInAscendingOrder = true;
    // Every counted value also enters the numeric list.
    bool PopulateNumericListWhenAccumulateResult = false;
};

TgmSpreadSheetEnumValuesProcessingInfo gmSpreadSheetEnumValuesProcessingInfo(
    bool ANumericListSortedInAscendingOrder, bool APopulateNumericListWhenAccumulateResult,
    bool AErrorIfNonReferenceToken, bool AIgnoreHiddenRows, bool AForSubTotal);

class TgmSpreadSheetEnumValues
{
public:
    TgmSpreadSheetEnumValues(const TgmSpreadSheetFormatSettings& AFormatSettings,
                             const TgmSpreadSheetEnumValuesProcessingInfo& AProcessingInfo,
                             const TuiVariant& AInitialResultValue = TuiVariant(0));
    TgmSpreadSheetEnumValues(const TgmSpreadSheetEnumValues&) = delete;
    TgmSpreadSheetEnumValues& operator=(const TgmSpreadSheetEnumValues&) = delete;

    // Classifies one value for numeric aggregation; true when it counts as a
    // number, AOutputValue then holds it (Booleans as 1 or 0, dates as their
    // serial). With AWithoutSimilarNumericByReference, a value from a cell
    // counts only when it is a number or a date.
    bool CheckValueOnNumeric(const TuiVariant& AValue, bool ACanConvertStrToNumber, TuiVariant& AOutputValue,
                             bool AWithoutSimilarNumericByReference);
    // Classifies one value for AND, OR and XOR; AOutputValue is a Boolean
    // when it counts, Null otherwise (blanks and texts that spell no
    // Boolean are passed over).
    void CheckValueOnLogical(const TuiVariant& AValue, bool ACanConvertStrToNumber, TuiVariant& AOutputValue);

    bool AddToNumericList(const TuiVariant& AValue, bool AValueIsChecked);
    void AddToNumericList(double AValue)
    {
        FNumericList.push_back(AValue);
        FNumericCount = int(FNumericList.size());
    }
    // Refused at the last position and outside the list.
    bool InsertIntoNumericList(int AIndex, double ANumber);
    bool DeleteFromNumericList(int AIndex);
    // Sorts in the order chosen at construction.
    void SortNumericList();

    // Walks argument AParam (and with AProcessAllParams every following one)
    // adding each number to the list: cells count only with numbers, literal
    // text that reads as no number is #VALUE!, an error value stops the walk
    // with its code.
    TgmSpreadSheetFormulaErrorCode PopulateNumericList(TgmSpreadSheetFormulaResult* Sender,
                                                       const TgmSpreadSheetFormulaToken* AParam,
                                                       bool AProcessAllParams);

    // A run of cells the walk passed over without reading (blank stretches).
    void IncrementPassedCellCount(int AIncrement)
    {
        FEmptyCount += AIncrement;
        FCount += AIncrement;
    }

    void SetErrorCode(TgmSpreadSheetFormulaErrorCode ACode) { FErrorCode = ACode; }
    void SetCalculated() { FCalculated = true; }
    bool Validate() const { return FErrorCode == ecNone; }
    bool IsFinalResult() const { return FCalculated || FErrorCode != ecNone; }

    const TgmSpreadSheetEnumValuesProcessingInfo& ProcessingInfo() const { return FProcessingInfo; }
    const TgmSpreadSheetFormatSettings& FormatSettings() const { return *FFormatSettings; }

    int FIndex = 0;
    int FCount = 0;
    int FEmptyCount = 0;
    TgmSpreadSheetFormulaErrorCode FErrorCode = ecNone;
    const TgmSpreadSheetFormatSettings* FFormatSettings;
    bool FCalculated = false;
    int FNullCount = 0;
    int FNumericCount = 0;
    std::vector<double> FNumericList;
    TgmSpreadSheetEnumValuesProcessingInfo FProcessingInfo;
    int FStringCount = 0;
    int FTrueCount = 0;
    TuiVariant FResultValue;
};

// A date becomes its serial number, a Boolean 1 or 0; anything else as it is.
void gmSpreadSheetValueToNumeric(const TuiVariant& AValue, TuiVariant& AResult);

// The standard walk of the aggregates: every argument in turn through the
// engine's ForEach, stopping before the next argument once the accumulator
// has its final result. No argument at all, or an empty first argument, is
// #N/A on the accumulator. ACallback's blank-run fold is registered at
// start-up (gmSpreadSheetRegisterEnumValuesCallback), not here.
void gmSpreadSheetEnumParameters(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams,
                                 TgmSpreadSheetEnumValues* AData,
                                 bool (*ACallback)(const TuiVariant&, bool, TgmSpreadSheetFormulaErrorCode&, void*,
                                                   void*));

// The first argument and the one after it; false with #N/A when either is an
// empty cell.
bool gmSpreadSheetCheckTwoParameters(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams,
                                     TuiVariant& AValue1, TuiVariant& AValue2);

// One extra (range, criterion) pair of the functions with several criteria.
struct TgmSpreadSheetAdditionalCondition
{
    TgmSpreadSheetFormulaToken* FRange = nullptr;
    TuiVariant FValue;
    TgmSpreadSheetFormulaOperation FOperation = opEQ;
};

// The state of one conditional aggregate while it walks its ranges.
class TgmSpreadSheetEnumValuesWithCondition
{
public:
    TgmSpreadSheetEnumValuesWithCondition() = default;
    TgmSpreadSheetEnumValuesWithCondition(const TgmSpreadSheetEnumValuesWithCondition&) = delete;
    TgmSpreadSheetEnumValuesWithCondition& operator=(const TgmSpreadSheetEnumValuesWithCondition&) = delete;

    void AddAdditionalCondition(TgmSpreadSheetFormulaToken* AConditionRange, const TuiVariant& AConditionValue,
                                TgmSpreadSheetFormulaOperation AOperation);

    std::vector<std::unique_ptr<TgmSpreadSheetAdditionalCondition>> AdditionalConditions;
    TuiVariant ConditionValue;
    TgmSpreadSheetFormulaOperation Operation = opEQ;
    qint32 CountValues = 0;
    int Iteration = 0;
    TgmSpreadSheetFormulaErrorCode ErrorCode = ecNone;
    TuiVariant ResultValue;
    TuiVariant Value1;
    TuiVariant Value2;
    TgmSpreadSheetFormulaToken* ConditionRange = nullptr;
    TgmSpreadSheetFormulaToken* ResultRange = nullptr;
};

// Area walks with ACallback carry a TgmSpreadSheetEnumValues: runs of blank
// cells they jump over count as passed cells (IncrementPassedCellCount).
// Every callback handed to gmSpreadSheetEnumParameters is registered so
// once at start-up, with the function table (FunctionTable.cpp), never
// while a formula is calculated.
void gmSpreadSheetRegisterEnumValuesCallback(TgmSpreadSheetForEachCallBack ACallback);
// Registers the walk of PopulateNumericList.
void gmSpreadSheetRegisterEnumValuesBlankRunFoldings();
// The fold of the conditional aggregates (data: a
// TgmSpreadSheetEnumValuesWithCondition): the first blank of a run goes
// through AProc; CountValues and a numeric ResultValue then grow by the same
// step for every other blank. Register it with
// gmSpreadSheetRegisterBlankRunFolding for the callback.
bool gmSpreadSheetFoldBlankRunWithCondition(TgmSpreadSheetForEachCallBack AProc, void* AData, int ACount,
                                            const TgmSpreadSheetForEachCellInfo& AInfo,
                                            TgmSpreadSheetFormulaErrorCode& AErrorCode);
