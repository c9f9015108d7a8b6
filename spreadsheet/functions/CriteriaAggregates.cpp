/*
 * Counts, sums and averages the cells that meet one or more criteria. The six handlers share
 * Calculate, which reads the first criterion, has ExtractRanges resolve and check the ranges, and
 * then has Walk run CriteriaStep over the condition range. One TgmCriteriaValues carries the
 * ranges, criteria and running totals through that walk, and the other ranges are read at the same
 * offset from their own first cell. MatchesCriterion holds the comparison rules, which the walk,
 * the block counts and the fold for runs of blanks all use, so a change there reaches each route.
 */
#include "spreadsheet/functions/CriteriaAggregates.h"

#include "spreadsheet/formulas/CustomFormula.h"
#include "spreadsheet/formulas/CustomFormulaController.h"
#include "spreadsheet/formulas/FormulaResult.h"
#include "spreadsheet/formulas/ReferenceTokens.h"
#include "spreadsheet/functions/EvaluatedArguments.h"
#include "spreadsheet/functions/EnumValues.h"
#include "platform/FloatText.h"
#include "platform/LocaleFormatSettings.h"
#include "platform/MaskMatch.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/base/ValueUtils.h"

#include <cmath>
#include <typeinfo>

namespace {

// -1, 0 or 1 for two values of one kind (numbers, texts, Booleans); false
// when the kinds differ.
bool CompareSameKind(const TuiVariant& A, const TuiVariant& B, int& AOrder)
{
    // Numbers are compared as doubles, with no tolerance, so two values that differ only in their
    // last bit are unequal.
    if (gmIsNumberValue(A) && gmIsNumberValue(B)) {
        const double a = gmNumberValue(A);
        const double b = gmNumberValue(B);
        AOrder = a < b ? -1 : (a > b ? 1 : 0);
        return true;
    }
    // This comparison is case-sensitive. MatchesCriterion upper-cases the cell's text first but
    // passes the criterion's text as it is, so the ordering operators rely on the criterion being
    // upper case already.
    if (A.IsString() && B.IsString()) {
        const int order = A.StringValue().compare(B.StringValue());
        AOrder = order < 0 ? -1 : (order > 0 ? 1 : 0);
        return true;
    }
    if (A.IsBoolean() && B.IsBoolean()) {
        // False sorts before True: False against True gives 0 - 1 = -1.
        AOrder = int(A.BooleanValue()) - int(B.BooleanValue());
        return true;
    }
    return false;
}

// Whether a text in a cell reads as the number of an equality criterion:
// COUNTIF(B1:B9,5) counts the text 5 as well as the number.
bool TextEqualsNumber(const TuiVariant& AText, const TuiVariant& ANumber)
{
    // The text is trimmed and read with the global format settings, so " 5 " equals 5, and whether
    // "1,5" equals 1.5 depends on the decimal separator. CriterionKey includes that separator for
    // this reason.
    double number = 0;
    return AText.IsString() && gmIsNumberValue(ANumber) &&
           uiTryStrToFloat(AText.StringValue().trimmed(), number, uiGlobalFormatSettings()) &&
           number == gmNumberValue(ANumber);
}

// One (range, criterion) pair and where its range starts.
struct TgmCriterionRange
{
    TgmSpreadSheetFormulaToken* Range = nullptr;
    TuiVariant Value;
    TgmSpreadSheetFormulaOperation Operation = opEQ;
};

// The state of one call.
struct TgmCriteriaValues : TgmSpreadSheetEnumValuesWithCondition
{
    const TgmSpreadSheetFormulaResult* Sender = nullptr;
    // False for the two counting functions, whose matches are counted without looking at a result
    // range.
    bool Sum = false;
    long double Total = 0;
    // For the counting functions this is the number of matches. For sums and averages it is the
    // number of values added, so it can serve as the divisor of the mean.
    qint64 Count = 0;
    // The walked range's first cell, and the walk's position in an array.
    int FirstRow = 0;
    int FirstColumn = 0;
    int ArrayColumns = 1;
    // Counts the steps of the current walk. It gives the position only when the walk supplies no
    // cell, which is the case for arrays.
    qint64 ArrayIndex = 0;
};

TgmCriteriaValues& CriteriaValuesOf(void* AData)
{
    // The pointer goes back through the base class because Walk hands out a base pointer. Casting
    // from void directly to the derived type would be wrong if the base did not lie at its start.
    return *static_cast<TgmCriteriaValues*>(static_cast<TgmSpreadSheetEnumValuesWithCondition*>(AData));
}

// The value of the token's cell (or element) at an offset from its first one.
void ValueAtOffset(TgmSpreadSheetFormulaToken* AToken, int ARowOffset, int AColumnOffset, TuiVariant& AValue,
                   TgmSpreadSheetFormulaErrorCode& ACode)
{
    ACode = ecNone;
    AValue = TuiVariant::Null();
    TgmSpreadSheetCustomView* view = nullptr;
    TRect area;
    // A reference is read from the sheet by position, so an offset may go past the end of its
    // area. SUMIF and AVERAGEIF depend on this, as their result range is not compared in size with
    // the condition range.
    if (AToken->IsReference() && AToken->ExtractReference(view, area)) {
        AToken->GetCellValue(view ? view : AToken->View(), area.Top + ARowOffset, area.Left + AColumnOffset, AValue,
                             ACode);
        return;
    }
    AToken->GetValueAsArrayItem(ARowOffset, AColumnOffset, AValue, ACode);
}

// The offsets of the walked value from the condition range's first cell.
void WalkedOffsets(TgmCriteriaValues& AValues, void* AInfo, int& ARowOffset, int& AColumnOffset)
{
    // With A2:A9 as the condition range, cell A5 has row offset 3. A result range starting at C4
    // is then read at C7.
    if (AInfo) {
        const auto* cell = static_cast<const TgmSpreadSheetForEachCellInfo*>(AInfo);
        ARowOffset = cell->Row - AValues.FirstRow;
        AColumnOffset = cell->Column - AValues.FirstColumn;
        return;
    }
    // Array elements are numbered row by row: with 3 columns, index 7 is row offset 7 / 3 = 2 and
    // column offset 7 % 3 = 1.
    ARowOffset = int(AValues.ArrayIndex / AValues.ArrayColumns);
    AColumnOffset = int(AValues.ArrayIndex % AValues.ArrayColumns);
}

// Tests the further pairs of COUNTIFS, SUMIFS and AVERAGEIFS at the walked cell's offset, stopping
// at the first that fails. ExtractRanges has already made sure that these ranges have the
// condition range's dimensions, so the offset lies inside each of them.
bool CheckAdditionalConditions(TgmCriteriaValues& AValues, int ARowOffset, int AColumnOffset)
{
    for (const auto& condition : AValues.AdditionalConditions) {
        TuiVariant value;
        TgmSpreadSheetFormulaErrorCode code = ecNone;
        ValueAtOffset(condition->FRange, ARowOffset, AColumnOffset, value, code);
        if (code != ecNone)
            value = TuiVariant::FromError(code);
        if (!MatchesCriterion(value, condition->FOperation, condition->FValue))
            return false;
    }
    return true;
}

bool CriteriaStep(const TuiVariant& AValue, bool, TgmSpreadSheetFormulaErrorCode& AErrorCode, void* AData,
                  void* AInfo)
{
    // Returning true continues the walk, also for a cell that does not match; false ends it.
    TgmCriteriaValues& values = CriteriaValuesOf(AData);
    int rowOffset = 0;
    int columnOffset = 0;
    WalkedOffsets(values, AInfo, rowOffset, columnOffset);
    // Advanced before the first return, since elements that do not match take up a position too.
    ++values.ArrayIndex;
    // Errors in the condition range are values like any other (of their
    // own kind: no text equals them).
    const bool hadError = AErrorCode != ecNone;
    const TuiVariant value = hadError ? TuiVariant::FromError(AErrorCode) : AValue;
    // The error has become an ordinary value by now. It has to be cleared, because Walk reports a
    // code left behind by ForEach as the failure of the whole call.
    AErrorCode = ecNone;
    if (!MatchesCriterion(value, values.Operation, values.ConditionValue) ||
        !CheckAdditionalConditions(values, rowOffset, columnOffset))
        return true;
    if (!values.Sum) {
        ++values.Count;
        return true;
    }
    TuiVariant added = value;
    // The comparison is by token pointer: ExtractRanges stores the same token twice when there is
    // no separate result range. An error in a separate result range ends the call with that error,
    // but only if its cell met the criteria. When the ranges are one, a matching error cell, as
    // "<>5" finds, is skipped and the walk goes on.
    if (values.ResultRange != values.ConditionRange) {
        TgmSpreadSheetFormulaErrorCode code = ecNone;
        ValueAtOffset(values.ResultRange, rowOffset, columnOffset, added, code);
        if (code != ecNone) {
            values.ErrorCode = code;
            AErrorCode = code;
            return false;
        }
    } else if (hadError) {
        return true;
    }
    // Matching cells that do not hold a number add nothing and are not counted either, so they do
    // not lower an average.
    if (gmIsNumberValue(added)) {
        values.Total += gmNumberValue(added);
        ++values.Count;
    }
    return true;
}

// Argument AIndex evaluated to a reference where it gives one (else the
// array or value it gives); null when absent or failed. The result keeps
// the tokens it computed.
TgmSpreadSheetFormulaToken* RangeArgument(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaResult& AKeep,
                                          const TgmSpreadSheetFormulaToken* AParams, int AIndex)
{
    // An absent argument gives null without an error, and the callers turn that into #N/A. A
    // failed evaluation puts its own error on Sender first, and that one is kept.
    const TgmSpreadSheetFormulaToken* holder = gmArgumentToken(AParams, AIndex);
    if (!holder || !holder->FirstChild())
        return nullptr;
    TgmSpreadSheetFormulaToken* token = holder->FirstChild();
    // AKeep is shared by all ranges of one call and may already hold tokens, so only a change in
    // its count shows that this argument produced something.
    const int before = AKeep.Count();
    EvaluateToReference(token, AKeep);
    if (!AKeep.Validate()) {
        Sender->SetError(AKeep.ErrorCode());
        return nullptr;
    }
    // A chain that left nothing on the stack gives no range.
    if (token == holder->FirstChild() && !token->IsReference() && AKeep.Count() == before)
        return nullptr;
    return token;
}

TgmSpreadSheetFormulaTokenDimension DimensionOf(TgmSpreadSheetFormulaToken* AToken,
                                                TgmSpreadSheetFormulaErrorCode& ACode)
{
    ACode = ecNone;
    return AToken->GetDimension(ACode);
}

bool CheckSameDimension(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* A,
                        TgmSpreadSheetFormulaToken* B)
{
    // Only the sizes must agree, not the places: A1:A10 goes with C5:C14, while A1:A10 with B1:B9
    // is #VALUE!. An error in taking either dimension is reported before the sizes are compared,
    // B's ahead of A's.
    TgmSpreadSheetFormulaErrorCode codeA = ecNone;
    TgmSpreadSheetFormulaErrorCode codeB = ecNone;
    const TgmSpreadSheetFormulaTokenDimension a = DimensionOf(A, codeA);
    const TgmSpreadSheetFormulaTokenDimension b = DimensionOf(B, codeB);
    if (codeB != ecNone || codeA != ecNone) {
        Sender->SetError(codeB != ecNone ? codeB : codeA);
        return false;
    }
    if (a.RowCount != b.RowCount || a.ColumnCount != b.ColumnCount) {
        Sender->SetError(ecValue);
        return false;
    }
    return true;
}

enum TgmCriteriaFunction : quint8 { cfCountIF, cfCountIFS, cfSumIF, cfSumIFS, cfAverageIF, cfAverageIFS };

struct TgmCriteriaLayout
{
    // Positions in this struct count from 0, so 1 is the second argument.
    int CriterionIndex;
    int MaxCount;
    int FirstFurtherRange; // 0: none
};

TgmCriteriaLayout LayoutOf(TgmCriteriaFunction AFunction)
{
    switch (AFunction) {
    case cfCountIF: return {1, 2, 0};
    // 254 arguments make 127 pairs of range and criterion. SUMIFS and AVERAGEIFS below allow 255,
    // as their result range comes before the pairs.
    case cfCountIFS: return {1, 254, 2};
    case cfSumIF:
    case cfAverageIF: return {1, 3, 0};
    case cfSumIFS:
    case cfAverageIFS: break;
    }
    return {2, 255, 3};
}

// The condition and result ranges, and the further pairs; false with the
// error set on Sender.
bool ExtractRanges(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams,
                   TgmCriteriaFunction AFunction, TgmSpreadSheetFormulaResult& AKeep, TgmCriteriaValues& AValues)
{
    const int count = TgmSpreadSheetFormulaResult::GetParamsCount(AParams);
    switch (AFunction) {
    case cfCountIF:
    case cfCountIFS:
        // The counting functions insist on a reference, so an array constant as their range is
        // #N/A. The summing functions also accept an array here.
        AValues.ConditionRange = RangeArgument(Sender, AKeep, AParams, 0);
        if (Sender->Validate() && (!AValues.ConditionRange || !AValues.ConditionRange->IsReference()))
            Sender->SetError(ecNA);
        break;
    case cfSumIF:
    case cfAverageIF:
        AValues.ConditionRange = RangeArgument(Sender, AKeep, AParams, 0);
        // Without a third argument the condition range is summed as well. It must be the very same
        // token, because CriteriaStep and the blank-run fold recognise this case by comparing
        // pointers.
        AValues.ResultRange = count == 3 ? RangeArgument(Sender, AKeep, AParams, 2) : AValues.ConditionRange;
        if (Sender->Validate() && (!AValues.ConditionRange || !AValues.ResultRange))
            Sender->SetError(ecNA);
        break;
    case cfSumIFS:
    case cfAverageIFS:
        if (count < 3) {
            Sender->SetError(ecNA);
            return false;
        }
        // The result range comes first here and the first pair follows it, unlike in SUMIF. Both
        // ranges must also have the same dimensions, which SUMIF does not ask for.
        AValues.ResultRange = RangeArgument(Sender, AKeep, AParams, 0);
        AValues.ConditionRange = RangeArgument(Sender, AKeep, AParams, 1);
        if (Sender->Validate() && (!AValues.ConditionRange || !AValues.ResultRange))
            Sender->SetError(ecNA);
        if (Sender->Validate())
            CheckSameDimension(Sender, AValues.ConditionRange, AValues.ResultRange);
        break;
    }
    if (!Sender->Validate())
        return false;
    const int first = LayoutOf(AFunction).FirstFurtherRange;
    if (first > 0) {
        // Each further range needs its criterion. SUMIFS starts its further pairs at 3, so 5
        // arguments pass (3 + 5 = 8) and 4 fail (3 + 4 = 7). COUNTIFS starts them at 2 and needs
        // an even number.
        if ((first + count) % 2 != 0) {
            Sender->SetError(ecNA);
            return false;
        }
        for (int range = first; range + 1 < count; range += 2) {
            TuiVariant value;
            TgmSpreadSheetFormulaOperation operation = opEQ;
            // The criterion is read before its range, so if both are in error the criterion's
            // error is the one reported.
            Sender->ExtractCondition(AParams, 255, range + 1, value, operation);
            TgmSpreadSheetFormulaToken* token = Sender->Validate() ? RangeArgument(Sender, AKeep, AParams, range)
                                                                   : nullptr;
            if (Sender->Validate() && (!token || !token->IsReference()))
                Sender->SetError(ecNA);
            if (!Sender->Validate() || !CheckSameDimension(Sender, AValues.ConditionRange, token))
                return false;
            AValues.AddAdditionalCondition(token, value, operation);
        }
    }
    TgmSpreadSheetCustomView* view = nullptr;
    TRect area;
    if (AValues.ConditionRange->IsReference() && AValues.ConditionRange->ExtractReference(view, area)) {
        AValues.FirstRow = area.Top;
        AValues.FirstColumn = area.Left;
    } else {
        TgmSpreadSheetFormulaErrorCode code = ecNone;
        // At least 1, because WalkedOffsets divides by this number.
        AValues.ArrayColumns = std::max(1, DimensionOf(AValues.ConditionRange, code).ColumnCount);
    }
    return true;
}

// Walks the condition range for the current criterion; the call's result
// or its error.
void Walk(TgmCriteriaValues& AValues, TgmCriteriaFunction AFunction, TuiVariant& AResult,
          TgmSpreadSheetFormulaErrorCode& ACode)
{
    // The totals start afresh on every call, since an array of criteria walks the same values
    // object once per element.
    AValues.Total = 0;
    AValues.Count = 0;
    AValues.ArrayIndex = 0;
    AValues.ErrorCode = ecNone;
    TgmSpreadSheetFormulaErrorCode code = ecNone;
    // The callback's data must be the base pointer, as CriteriaValuesOf casts back from exactly
    // that type.
    AValues.ConditionRange->ForEach(CriteriaStep, &static_cast<TgmSpreadSheetEnumValuesWithCondition&>(AValues),
                                    code);
    // An error that CriteriaStep recorded from the result range comes before whatever code the
    // walk itself returned.
    ACode = AValues.ErrorCode != ecNone ? AValues.ErrorCode : code;
    if (ACode != ecNone)
        return;
    switch (AFunction) {
    case cfCountIF:
    case cfCountIFS: AResult = TuiVariant(qint64(AValues.Count)); break;
    case cfSumIF:
    case cfSumIFS: AResult = double(AValues.Total); break;
    case cfAverageIF:
    case cfAverageIFS:
        // No numeric match makes an average #DIV/0!, whereas a sum is then 0. If the matching
        // cells give 4, "x" and 8, the total is 12, the count 2 and the average 6.
        if (AValues.Count == 0)
            ACode = ecDivByZero;
        else
            AResult = double(AValues.Total / AValues.Count);
        break;
    }
}

// The name a criterion's counts are kept under (its operation, the kind and
// value it compares with, and the decimal separator a text is read as a
// number with); empty for a criterion of another kind.
QString CriterionKey(TgmSpreadSheetFormulaOperation AOperation, const TuiVariant& AValue)
{
    // The leading letter keeps the kinds apart: the number 5 gives n5 and the text 5 gives s5,
    // which match different cells. Anything new that MatchesCriterion comes to depend on belongs
    // in this key, or two criteria would share one set of counts.
    QString value;
    if (AValue.IsEmptyOrNull())
        value = QStringLiteral("z");
    else if (AValue.IsError())
        value = QStringLiteral("e") + QString::number(AValue.ErrorValue());
    else if (AValue.IsBoolean())
        value = AValue.BooleanValue() ? QStringLiteral("b1") : QStringLiteral("b0");
    else if (AValue.IsString())
        value = QStringLiteral("s") + AValue.StringValue();
    else if (gmIsNumberValue(AValue))
        value = (AValue.IsDate() ? QStringLiteral("d") : QStringLiteral("n")) +
                QString::number(gmNumberValue(AValue), 'g', 17);
    else
        return QString();
    return QString::number(int(AOperation)) + uiGlobalFormatSettings().DecimalSeparator + value;
}

// COUNTIF over a long area of a sheet, answered from the counts its blocks
// keep for the criterion; false when the range must be walked.
bool TryCountFromBlocks(TgmSpreadSheetFormulaResult* Sender, const TgmCriteriaValues& AValues, qint64& ACount)
{
    TgmSpreadSheetCustomFormula* owner = Sender->Owner();
    TgmSpreadSheetCustomFormulaController* controller = owner ? owner->Controller() : nullptr;
    TgmSpreadSheetFormulaToken* range = AValues.ConditionRange;
    // The exact type is required, so classes derived from the area token are walked as usual. A
    // call with further pairs is walked too, because the key describes a single criterion.
    if (!controller || !range || typeid(*range) != typeid(TgmSpreadSheetFormulaAreaReferenceToken) ||
        !AValues.AdditionalConditions.empty())
        return false;
    TRect area;
    // Areas without bounds, or with bounds outside the sheet's limits, are left to the walk.
    if (!static_cast<TgmSpreadSheetFormulaAreaReferenceToken*>(range)->GetBounds(area) || area.Top < 0 ||
        area.Left < 0 || area.Bottom > gmSpreadSheetMaxRowIndex || area.Right > gmSpreadSheetMaxColumnIndex)
        return false;
    const QString key = CriterionKey(AValues.Operation, AValues.ConditionValue);
    if (key.isEmpty())
        return false;
    TgmSpreadSheetCustomView* view = range->View();
    // Reads a cell the way CriteriaStep sees it, with an error code turned into an error value, so
    // that both routes reach the same count.
    const auto matches = [&](int ARow, int AColumn) {
        TuiVariant value;
        TgmSpreadSheetFormulaErrorCode code = ecNone;
        range->GetCellValue(view, ARow, AColumn, value, code);
        return MatchesCriterion(code != ecNone ? TuiVariant::FromError(code) : value, AValues.Operation,
                                AValues.ConditionValue);
    };
    return controller->TryCountArea(view, area, key,
                                    MatchesCriterion(TuiVariant(), AValues.Operation, AValues.ConditionValue),
                                    matches, ACount);
}

// A criterion value as the criterion-text parser reads it.
void ParseCriterion(const TgmSpreadSheetFormulaResult* Sender, TuiVariant AValue, TuiVariant& ACriterion,
                    TgmSpreadSheetFormulaOperation& AOperation)
{
    // A blank criterion element is read as 0, so it looks for zeros and not for blank cells.
    if (AValue.IsEmptyOrNull())
        AValue = 0;
    AOperation = opEQ;
    gmSpreadSheetParseConditionText(AValue.ToString(Sender->FormatSettings().Data), Sender->FormatSettings(),
                                    ACriterion, AOperation);
}

void Calculate(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams, TgmCriteriaFunction AFunction)
{
    // The criterion is evaluated before the ranges on both paths below, so its error wins over
    // theirs.
    const TgmCriteriaLayout layout = LayoutOf(AFunction);
    TgmCriteriaValues values;
    values.Sender = Sender;
    values.Sum = AFunction != cfCountIF && AFunction != cfCountIFS;
    // Holds the tokens computed for the ranges. The values object only points at them, so this
    // result has to live until the last walk is done.
    TgmSpreadSheetFormulaResult keep(Sender->Owner());

    TgmEvaluatedArgument criteria;
    // In an array formula the criterion may be a range or array, which gives one result per
    // element. The argument count is checked here because this path does not pass the first
    // criterion through ExtractCondition.
    if (gmSpreadSheetIsArrayFormula(Sender)) {
        const int count = TgmSpreadSheetFormulaResult::GetParamsCount(AParams);
        if (layout.CriterionIndex >= count || count > layout.MaxCount) {
            Sender->SetError(ecValue);
            return;
        }
        criteria.Evaluate(Sender, AParams, layout.CriterionIndex);
    }
    // A criterion of a single cell falls through to the ordinary path below.
    if (criteria.CellCount() >= 2 || (criteria.Failed() && gmSpreadSheetIsArrayFormula(Sender))) {
        if (criteria.Failed()) {
            Sender->SetError(criteria.Failure());
            return;
        }
        // The ranges and further pairs are resolved once and stay fixed. Only the first criterion
        // changes from element to element.
        if (!ExtractRanges(Sender, AParams, AFunction, keep, values))
            return;
        gmSpreadSheetPushArray(Sender, criteria.Rows(), criteria.Columns(),
                               [&](int ARow, int AColumn, TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& ACode) {
                                   criteria.Element(ARow, AColumn, AValue, ACode);
                                   // An error in one criterion element becomes the result of that
                                   // element alone; the others are still computed.
                                   if (ACode != ecNone)
                                       return;
                                   ParseCriterion(Sender, AValue, values.ConditionValue, values.Operation);
                                   // Each element costs a full walk, so a list of three criteria
                                   // walks the condition range three times. AValue, which held the
                                   // criterion, now receives the result.
                                   Walk(values, AFunction, AValue, ACode);
                               });
        return;
    }
    // SUMIFS and AVERAGEIFS without a criterion have no pair to test.
    if (layout.CriterionIndex == 2 && TgmSpreadSheetFormulaResult::GetParamsCount(AParams) < 3) {
        Sender->SetError(ecNA);
        return;
    }
    Sender->ExtractCondition(AParams, layout.MaxCount, layout.CriterionIndex, values.ConditionValue, values.Operation);
    if (!Sender->Validate() || !ExtractRanges(Sender, AParams, AFunction, keep, values))
        return;
    qint64 counted = 0;
    // Only a plain COUNTIF tries the kept counts. When they cannot answer, the walk below gives
    // the result.
    if (AFunction == cfCountIF && TryCountFromBlocks(Sender, values, counted)) {
        Sender->AddValue(TuiVariant(counted));
        return;
    }
    TuiVariant result;
    TgmSpreadSheetFormulaErrorCode code = ecNone;
    Walk(values, AFunction, result, code);
    if (code != ecNone)
        Sender->SetError(code);
    else
        Sender->AddValue(result);
}

} // namespace

bool MatchesCriterion(const TuiVariant& AValue, TgmSpreadSheetFormulaOperation AOperation,
                      const TuiVariant& ACriterion)
{
    // A criterion naming an error ("#N/A", or a cell holding #N/A) matches
    // the cells holding that error, and an error matches nothing else: only
    // "not equal" counts it.
    TgmSpreadSheetFormulaErrorCode criterionError = ecNone;
    if (ACriterion.IsError())
        criterionError = TgmSpreadSheetFormulaErrorCode(ACriterion.ErrorValue());
    else if (ACriterion.IsString())
        gmSpreadSheetTryTextToErrorCode(ACriterion.StringValue(), criterionError);
    if (AValue.IsError() || criterionError != ecNone) {
        // With criterion #N/A, a cell holding #N/A is equal, while 7 or another error is not. "Not
        // equal" therefore accepts those two, and the ordering operators accept nothing once an
        // error is involved.
        const bool equal = AValue.IsError() && criterionError == TgmSpreadSheetFormulaErrorCode(AValue.ErrorValue());
        if (AOperation == opEQ)
            return equal;
        return AOperation == opNE && !equal;
    }
    TuiVariant value = AValue;
    if (value.IsString())
        value = value.StringValue().toUpper();
    // An empty criterion ("") matches blank cells and empty texts (a
    // formula's ""); "not empty" counts every cell that holds something.
    const bool valueBlank = value.IsEmptyOrNull();
    const bool criterionBlank = ACriterion.IsEmptyOrNull();
    // A blank cell is not 0: against the criterion 0 "equal" fails and "not equal" holds. Two
    // blanks count as equal, so of the ordering operators only those that include equality accept
    // them.
    if (valueBlank || criterionBlank) {
        if (AOperation == opNE)
            return !(valueBlank && criterionBlank);
        const bool emptyText = value.IsString() && value.StringValue().isEmpty();
        return (valueBlank || emptyText) && criterionBlank &&
               (AOperation == opLE || AOperation == opEQ || AOperation == opGE);
    }
    int order = 0;
    // Values of different kinds have no order, so each ordering operator rejects them. The text 5
    // is thus not found by ">4", although "=5" finds it through TextEqualsNumber.
    const bool comparable = CompareSameKind(value, ACriterion, order);
    switch (AOperation) {
    case opLT: return comparable && order < 0;
    case opLE: return comparable && order <= 0;
    case opGE: return comparable && order >= 0;
    case opGT: return comparable && order > 0;
    case opEQ:
    case opNE: {
        // "Not equal" is the exact opposite of "equal" here, so the number reading and the mask
        // below also decide what it leaves out. A text such as abc is not equal to 5 and is
        // counted by "<>5".
        bool equal = (comparable && order == 0) || TextEqualsNumber(value, ACriterion);
        if (!equal && value.IsString() && ACriterion.IsString())
            equal = gmSpreadSheetMaskMatchesWhole(ACriterion.StringValue(), value.StringValue(), false);
        return AOperation == opEQ ? equal : !equal;
    }
    default: return false;
    }
}

void gmfnCountIF(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    Calculate(Sender, AParams, cfCountIF);
}

void gmfnCountIFS(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    Calculate(Sender, AParams, cfCountIFS);
}

void gmfnSumIF(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    Calculate(Sender, AParams, cfSumIF);
}

void gmfnSumIFS(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    Calculate(Sender, AParams, cfSumIFS);
}

void gmfnAverageIF(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    Calculate(Sender, AParams, cfAverageIF);
}

void gmfnAverageIFS(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    Calculate(Sender, AParams, cfAverageIFS);
}

// Handles a run of ACount blank cells going down one column, starting at the cell in AInfo, with
// the same effect on the totals as stepping through them one by one. It returns false when the
// walk has to stop.
bool gmSpreadSheetFoldCriteriaBlankRun(TgmSpreadSheetForEachCallBackProc AProc, void* AData, int ACount,
                                       const TgmSpreadSheetForEachCellInfo& AInfo,
                                       TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    TgmCriteriaValues& values = CriteriaValuesOf(AData);
    // No blank meets the first criterion: nothing in the run counts.
    if (ACount <= 0 || !MatchesCriterion(TuiVariant(), values.Operation, values.ConditionValue))
        return true;
    // One step can stand for the whole run only if nothing in it depends on the cell's position,
    // which means no further conditions and no separate result range.
    const bool alike = values.AdditionalConditions.empty() && values.ResultRange == values.ConditionRange;
    TgmSpreadSheetForEachCellInfo info = AInfo;
    if (alike) {
        // Every blank of the run counts as the first does.
        const long double total = values.Total;
        const qint64 count = values.Count;
        // A single step shows what one blank adds, and the difference is then multiplied. If the
        // count goes from 3 to 4 and the run has 5 blanks, it becomes 3 + 1 * 5 = 8.
        const bool goOn = AProc(TuiVariant(), false, AErrorCode, AData, &info);
        values.Total = total + (values.Total - total) * ACount;
        values.Count = count + (values.Count - count) * ACount;
        return goOn;
    }
    // The neighbours differ from cell to cell: step through the run (the
    // walk goes down the columns).
    for (int i = 0; i < ACount; ++i) {
        // The row must move with the run, since WalkedOffsets uses it to find the neighbours in
        // the other ranges. The column stays the same.
        info.Row = AInfo.Row + i;
        if (!AProc(TuiVariant(), false, AErrorCode, AData, &info) || AErrorCode != ecNone)
            return false;
    }
    return true;
}

void gmSpreadSheetRegisterCriteriaBlankRunFoldings()
{
    // Range walks hand their runs of blank cells to the fold.
    gmSpreadSheetRegisterBlankRunFolding(CriteriaStep, gmSpreadSheetFoldCriteriaBlankRun);
}
