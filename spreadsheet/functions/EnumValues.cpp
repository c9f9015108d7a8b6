/*
 * Classifies the values that a walk over formula arguments delivers, and gathers counts, a list of
 * numbers and an error code in one accumulator. The engine's ForEach hands a value to a callback,
 * which classifies it, may add it to the list, and records a failure on the accumulator. The loops
 * over arguments then look at both the accumulator and Sender to decide whether to go on. Runs of
 * blank cells arrive as one call to a registered fold instead, so a callback's fold has to be
 * registered before walks that use it. The conditional aggregates keep separate state and have
 * their own fold.
 */
#include "spreadsheet/functions/EnumValues.h"

#include "platform/Localizer.h"
#include "spreadsheet/formulas/FormulaResult.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/base/ValueUtils.h"

#include <algorithm>

// The parameter order differs from the field order of the struct, and all five are bool, so
// arguments in the wrong places compile silently.
TgmSpreadSheetEnumValuesProcessingInfo gmSpreadSheetEnumValuesProcessingInfo(
    bool ANumericListSortedInAscendingOrder, bool APopulateNumericListWhenAccumulateResult,
    bool AErrorIfNonReferenceToken, bool AIgnoreHiddenRows, bool AForSubTotal)
{
    TgmSpreadSheetEnumValuesProcessingInfo info;
    info.NumericListSortedInAscendingOrder = ANumericListSortedInAscendingOrder;
    info.PopulateNumericListWhenAccumulateResult = APopulateNumericListWhenAccumulateResult;
    info.ErrorIfNonReferenceToken = AErrorIfNonReferenceToken;
    info.IgnoreHiddenRows = AIgnoreHiddenRows;
    info.ForSubTotal = AForSubTotal;
    return info;
}

void gmSpreadSheetValueToNumeric(const TuiVariant& AValue, TuiVariant& AResult)
{
    if (AValue.IsDate())
        AResult = AValue.DoubleValue();
    else if (AValue.IsBoolean())
        AResult = AValue.BooleanValue() ? 1 : 0;
    else
        AResult = AValue;
}

// Only the address of AFormatSettings is kept, so the settings must outlive the accumulator; the
// processing info is copied.
TgmSpreadSheetEnumValues::TgmSpreadSheetEnumValues(const TgmSpreadSheetFormatSettings& AFormatSettings,
                                                   const TgmSpreadSheetEnumValuesProcessingInfo& AProcessingInfo,
                                                   const TuiVariant& AInitialResultValue)
    : FFormatSettings(&AFormatSettings), FProcessingInfo(AProcessingInfo), FResultValue(AInitialResultValue)
{
}

bool TgmSpreadSheetEnumValues::CheckValueOnNumeric(const TuiVariant& AValue, bool ACanConvertStrToNumber,
                                                   TuiVariant& AOutputValue, bool AWithoutSimilarNumericByReference)
{
    // The output starts as the raw value, so a caller that gets false still finds the unconverted
    // value in it.
    AOutputValue = AValue;
    ++FCount;
    if (AValue.IsEmpty()) {
        ++FEmptyCount;
        return false;
    }
    if (AValue.IsNull()) {
        // An empty argument typed in the formula is 0; an empty cell is nothing.
        if (!ACanConvertStrToNumber) {
            ++FNullCount;
            return false;
        }
        ++FNumericCount;
        AOutputValue = 0;
        return true;
    }
    // Stricter reading for cells: a Boolean in a cell returns false here and raises FCount alone,
    // so FCount can exceed the sum of the other counters.
    if (AWithoutSimilarNumericByReference && !ACanConvertStrToNumber) {
        if (AValue.IsNumeric() || AValue.IsDate()) {
            ++FNumericCount;
            gmSpreadSheetValueToNumeric(AValue, AOutputValue);
            return true;
        }
        if (AValue.IsString())
            ++FStringCount;
        return false;
    }
    if (AValue.IsNumeric() || AValue.IsBoolean() || AValue.IsDate()) {
        ++FNumericCount;
        gmSpreadSheetValueToNumeric(AValue, AOutputValue);
        return true;
    }
    // Typed text only. A Boolean or date found in the text goes through the same conversion as a
    // real one, so it enters as 1 or 0, or as its serial.
    if (AValue.IsString() && !AValue.StringValue().isEmpty() && ACanConvertStrToNumber) {
        TuiVariant converted;
        double date = 0;
        if (gmSpreadSheetTryTextToValue(AValue.StringValue(), converted, *FFormatSettings) &&
            !converted.IsString() && !converted.IsEmptyOrNull()) {
            ++FNumericCount;
            gmSpreadSheetValueToNumeric(converted, AOutputValue);
            return true;
        }
        // Second attempt, for text the general conversion left as text or blank. A serial of 0 or
        // below is not accepted, and the value then counts as a string.
        if (gmSpreadSheetTryStrToDateTime(AValue.StringValue(), date, FFormatSettings->Data) && date > 0) {
            ++FNumericCount;
            AOutputValue = date;
            return true;
        }
    }
    if (AValue.IsString())
        ++FStringCount;
    return false;
}

void TgmSpreadSheetEnumValues::CheckValueOnLogical(const TuiVariant& AValue, bool ACanConvertStrToNumber,
                                                   TuiVariant& AOutputValue)
{
    // Written before AValue is examined, so the two arguments must not be the same object. Null
    // stays as the answer for whatever is passed over.
    AOutputValue = TuiVariant::Null();
    ++FCount;
    if (AValue.IsEmpty()) {
        ++FEmptyCount;
    } else if (AValue.IsNull()) {
        if (ACanConvertStrToNumber) {
            ++FNumericCount;
            AOutputValue = false;
        } else {
            ++FNullCount;
        }
    } else if (!AValue.IsString() || ACanConvertStrToNumber) {
        if (AValue.IsBoolean()) {
            ++FNumericCount;
            AOutputValue = AValue;
        } else if (AValue.IsNumeric() || AValue.IsDate()) {
            ++FNumericCount;
            double number = 0;
            // Any nonzero number is true, so 0.5 and -1 give true and 0 gives false; a failed
            // conversion also gives false, yet still counts as numeric.
            AOutputValue = AValue.TryToDouble(number) && number != 0;
        } else if (AValue.IsString() && gmSpreadSheetSameText(AValue.StringValue(), sgmTrue.Text())) {
            ++FNumericCount;
            AOutputValue = true;
        } else if (AValue.IsString() && gmSpreadSheetSameText(AValue.StringValue(), sgmFalse.Text())) {
            ++FNumericCount;
            AOutputValue = false;
        } else {
            ++FStringCount; // any other text is passed over, typed or not
        }
    } else {
        ++FStringCount; // text in a cell is passed over
    }
    // The type is tested first because the output is still Null for values that were passed over.
    if (AOutputValue.IsBoolean() && AOutputValue.BooleanValue())
        ++FTrueCount;
}

bool TgmSpreadSheetEnumValues::AddToNumericList(const TuiVariant& AValue, bool AValueIsChecked)
{
    // An unchecked value must be a number or a date, so Booleans are refused; a value already
    // accepted by a classifier may be a Boolean and enters as 1 or 0.
    if (!AValueIsChecked && !(AValue.IsNumeric() || AValue.IsDate()))
        return false;
    double number = 0;
    if (AValue.IsDate())
        number = AValue.DoubleValue();
    else if (AValue.IsBoolean())
        number = AValue.BooleanValue() ? 1 : 0;
    else if (!AValue.TryToDouble(number))
        return false;
    // The double overload sets FNumericCount to the list size rather than adding to it. With two
    // numbers stored, CheckValueOnNumeric raises the count to 3 and the push sets it to 3 again,
    // so nothing is counted twice.
    AddToNumericList(number);
    return true;
}

bool TgmSpreadSheetEnumValues::InsertIntoNumericList(int AIndex, double ANumber)
{
    // The size is cast before the subtraction so that an empty list gives -1 and refuses index 0,
    // where unsigned arithmetic would wrap. With three numbers, indexes 0 and 1 are accepted.
    if (AIndex < 0 || AIndex >= int(FNumericList.size()) - 1)
        return false;
    FNumericList.insert(FNumericList.begin() + AIndex, ANumber);
    FNumericCount = int(FNumericList.size());
    return true;
}

bool TgmSpreadSheetEnumValues::DeleteFromNumericList(int AIndex)
{
    if (AIndex < 0 || AIndex >= int(FNumericList.size()))
        return false;
    FNumericList.erase(FNumericList.begin() + AIndex);
    FNumericCount = int(FNumericList.size());
    return true;
}

void TgmSpreadSheetEnumValues::SortNumericList()
{
    // Positions in the list mean a rank only after this call, since adding a number appends it
    // without regard to order.
    if (FProcessingInfo.NumericListSortedInAscendingOrder)
        std::sort(FNumericList.begin(), FNumericList.end());
    else
        std::sort(FNumericList.begin(), FNumericList.end(), [](double a, double b) { return a > b; });
}

namespace {

bool PopulateNumericListStep(const TuiVariant& AValue, bool ACanConvertStrToNumber,
                             TgmSpreadSheetFormulaErrorCode& AErrorCode, void* AData, void*)
{
    auto* values = static_cast<TgmSpreadSheetEnumValues*>(AData);
    if (AErrorCode != ecNone) {
        values->SetErrorCode(AErrorCode);
        return false;
    }
    TuiVariant number;
    // The strict cell reading is chosen here. A cell value that fails is skipped, while a typed
    // one that fails becomes ecValue and makes the step return false.
    if (values->CheckValueOnNumeric(AValue, ACanConvertStrToNumber, number, true))
        values->AddToNumericList(number, true);
    else if (ACanConvertStrToNumber)
        values->SetErrorCode(ecValue);
    return values->Validate();
}

// A run of blank cells an area walk jumped over counts as passed cells, so
// that counting functions still know the area's size.
bool FoldBlankRunAsPassedCells(TgmSpreadSheetForEachCallBack, void* AData, int ACount,
                               const TgmSpreadSheetForEachCellInfo&, TgmSpreadSheetFormulaErrorCode&)
{
    static_cast<TgmSpreadSheetEnumValues*>(AData)->IncrementPassedCellCount(ACount);
    return true;
}

} // namespace

bool gmSpreadSheetFoldBlankRunWithCondition(TgmSpreadSheetForEachCallBack AProc, void* AData, int ACount,
                                            const TgmSpreadSheetForEachCellInfo& AInfo,
                                            TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    // The first blank is taken as usual; the others repeat its effect.
    auto* data = static_cast<TgmSpreadSheetEnumValuesWithCondition*>(AData);
    // Both values are taken before AProc runs, because the effect of one blank is the difference
    // between the state before and after it.
    const qint32 count0 = data->CountValues;
    const TuiVariant result0 = data->ResultValue;
    // AProc takes a plain pointer, so it gets a copy and the caller's AInfo stays unchanged.
    TgmSpreadSheetForEachCellInfo info = AInfo;
    if (!AProc(TuiVariant(), false, AErrorCode, AData, &info) || AErrorCode != ecNone)
        return false;
    const qint64 k = ACount - 1;
    if (k <= 0)
        return true;
    // With CountValues going from 4 to 5 on the first blank of a run of 10, k is 9 and the result
    // is 5 + 1 * 9 = 14. The sum is done in 64 bits and clamped, as the product may not fit in 32.
    const qint64 count = qint64(data->CountValues) + (qint64(data->CountValues) - count0) * k;
    data->CountValues = qint32(std::clamp<qint64>(count, INT32_MIN, INT32_MAX));
    // This holds only if each blank adds the same amount: 3 becoming 4 with k = 9 ends at 13. An
    // empty earlier result counts as 0, and a result the first blank did not change is not
    // rewritten, which keeps its type.
    if (data->ResultValue.IsNumeric() && (result0.IsNumeric() || result0.IsEmpty())) {
        const double r0 = result0.IsEmpty() ? 0 : result0.ToDouble();
        const double r1 = data->ResultValue.ToDouble();
        if (r1 != r0)
            data->ResultValue = r1 + (r1 - r0) * double(k);
    }
    return true;
}

void gmSpreadSheetRegisterEnumValuesCallback(TgmSpreadSheetForEachCallBack ACallback)
{
    gmSpreadSheetRegisterBlankRunFolding(ACallback, FoldBlankRunAsPassedCells);
}

void gmSpreadSheetRegisterEnumValuesBlankRunFoldings()
{
    // PopulateNumericListStep is local to this source, so its registration has to be made from
    // here.
    gmSpreadSheetRegisterEnumValuesCallback(PopulateNumericListStep);
}

TgmSpreadSheetFormulaErrorCode TgmSpreadSheetEnumValues::PopulateNumericList(TgmSpreadSheetFormulaResult* Sender,
                                                                             const TgmSpreadSheetFormulaToken* AParam,
                                                                             bool AProcessAllParams)
{
    // The list is not cleared first, so repeated calls append. An error already on the accumulator
    // or on Sender means nothing is walked, and a null AParam returns the current code.
    for (const TgmSpreadSheetFormulaToken* holder = AParam; holder && Validate() && Sender->Validate();
         holder = AProcessAllParams ? holder->Next() : nullptr)
        Sender->ForEach(holder, PopulateNumericListStep, this);
    // An error raised by the engine itself is copied over, but a code already set by the step is
    // kept.
    if (Validate() && !Sender->Validate())
        SetErrorCode(Sender->ErrorCode());
    return FErrorCode;
}

void gmSpreadSheetEnumParameters(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams,
                                 TgmSpreadSheetEnumValues* AData,
                                 bool (*ACallback)(const TuiVariant&, bool, TgmSpreadSheetFormulaErrorCode&, void*,
                                                   void*))
{
    // A long first argument (SUM(A1+A2+...+A300)) is walked like any other.
    if (!AParams || !AParams->FirstChild()) {
        AData->SetErrorCode(ecNA);
        return;
    }
    for (const TgmSpreadSheetFormulaToken* holder = AParams; holder; holder = holder->Next()) {
        Sender->ForEach(holder, ACallback, AData);
        // Tested before Sender's state, so a code the callback has set is not replaced by
        // Sender's.
        if (AData->IsFinalResult())
            break;
        if (!Sender->Validate()) {
            AData->SetErrorCode(Sender->ErrorCode());
            break;
        }
    }
}

bool gmSpreadSheetCheckTwoParameters(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams,
                                     TuiVariant& AValue1, TuiVariant& AValue2)
{
    // The second argument is read only if the first could be extracted. On a failed extraction no
    // error is set here; ecNA is set only for values that were read and are blank.
    if (!Sender->ExtractParameter(AValue1, AParams, 0) || !Sender->ExtractParameter(AValue2, AParams, 1))
        return false;
    if (AValue1.IsEmptyOrNull() || AValue2.IsEmptyOrNull()) {
        Sender->SetError(ecNA);
        return false;
    }
    return true;
}

void TgmSpreadSheetEnumValuesWithCondition::AddAdditionalCondition(TgmSpreadSheetFormulaToken* AConditionRange,
                                                                   const TuiVariant& AConditionValue,
                                                                   TgmSpreadSheetFormulaOperation AOperation)
{
    // The condition object is owned by the list, but the range token is held as a plain pointer
    // and must stay alive as long as the condition is used.
    auto condition = std::make_unique<TgmSpreadSheetAdditionalCondition>();
    condition->FRange = AConditionRange;
    condition->FValue = AConditionValue;
    condition->FOperation = AOperation;
    AdditionalConditions.push_back(std::move(condition));
}
