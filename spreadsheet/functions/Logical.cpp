/*
 * Calculates the logical worksheet functions. AND, OR and XOR share CalculateLogical, which has
 * AccumulateLogical fold each argument value into a TgmLogicalValues and then turns the collected
 * state into one Boolean or an error. IF, IFERROR and IFNA first ask TakesArrayForm which way to
 * go: element by element over a result array, or a scalar path that calculates just the argument
 * it returns. Results and errors alike travel through Sender, so the functions set an error there
 * and return instead of throwing.
 */
#include "spreadsheet/functions/Logical.h"

#include "platform/Localizer.h"
#include "spreadsheet/formulas/FormulaResult.h"
#include "spreadsheet/functions/EvaluatedArguments.h"
#include "spreadsheet/functions/EnumValues.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/base/ValueUtils.h"

#include <algorithm>

namespace {

enum TgmLogicalMode : quint8 { lmAnd, lmOr, lmXor };

// The state of one walk over the arguments. Result starts at the value that leaves the fold
// unchanged: true for AND, since true && x is x, and false for OR and XOR, since false || x is x.
struct TgmLogicalValues : TgmSpreadSheetEnumValues
{
    TgmLogicalValues(TgmSpreadSheetFormulaResult* Sender, TgmLogicalMode AMode)
        : TgmSpreadSheetEnumValues(Sender->FormatSettings(), gmSpreadSheetEnumValuesProcessingInfo(true, false, false, false, false),
                                   TuiVariant(AMode == lmAnd)),
          Mode(AMode), Result(AMode == lmAnd)
    {
    }
    TgmLogicalMode Mode;
    bool Result;
};

bool AccumulateLogical(const TuiVariant& AValue, bool ACanConvertStrToNumber, TgmSpreadSheetFormulaErrorCode& AErrorCode,
                       void* AData, void*)
{
    // The void pointer is read back as the base type first and then narrowed to the derived
    // struct. A direct cast to the derived type would be right only while both share one address.
    auto& values = static_cast<TgmLogicalValues&>(*static_cast<TgmSpreadSheetEnumValues*>(AData));
    if (AErrorCode != ecNone) {
        values.SetErrorCode(AErrorCode);
        return false;
    }
    TuiVariant output;
    // The checked value comes back in output. When it is no Boolean, the fold leaves Result as it
    // was.
    values.CheckValueOnLogical(AValue, ACanConvertStrToNumber, output);
    // No short cut at the deciding value: an error among the later
    // arguments is still the result.
    if (output.IsBoolean()) {
        if (values.Mode == lmAnd)
            values.Result = values.Result && output.BooleanValue();
        else
            values.Result = values.Result || output.BooleanValue();
    }
    return true;
}

void CalculateLogical(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams, TgmLogicalMode AMode)
{
    // XOR gathers like OR and is settled by parity after the walk. XOR(TRUE,TRUE,FALSE) ends with
    // Result true and FTrueCount 2, and 2 % 2 is 0, so it gives FALSE; a third TRUE would make it
    // TRUE.
    TgmLogicalValues values(Sender, AMode);
    // An error already on Sender is taken over first, so the walk is skipped and the same error is
    // set again below.
    values.SetErrorCode(Sender->ErrorCode());
    if (values.Validate())
        gmSpreadSheetEnumParameters(Sender, AParams, &values, AccumulateLogical);
    // Asked a second time because the walk itself may have stored an error. This has to come
    // before the count test, or an error among the arguments could be reported as #VALUE! instead.
    if (!values.Validate()) {
        Sender->SetError(values.FErrorCode);
        return;
    }
    // No logical left once blanks and texts are passed over.
    if (values.FNumericCount == 0) {
        Sender->SetError(ecValue);
        return;
    }
    bool result = values.Result;
    if (AMode == lmXor)
        result = result && (values.FTrueCount % 2 == 1);
    Sender->AddValue(TuiVariant(result));
}

// The condition of IF or the first argument of IFERROR/IFNA in an array
// formula, when it stands for two or more cells.
bool TakesArrayForm(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams,
                    TgmEvaluatedArgument& AFirst)
{
    if (!gmSpreadSheetIsArrayFormula(Sender))
        return false;
    // A failed evaluation also answers true, so the caller must look at Failed() before it reads
    // the size. With a single cell the answer is false, and the caller's scalar path extracts the
    // argument again.
    AFirst.Evaluate(Sender, AParams, 0);
    return AFirst.Failed() || AFirst.CellCount() >= 2;
}

// IFERROR (AOnlyNA false) and IFNA (true).
void CalculateIfError(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams, bool AOnlyNA)
{
    auto catches = [AOnlyNA](TgmSpreadSheetFormulaErrorCode ACode) {
        return ACode != ecNone && (!AOnlyNA || ACode == ecNA);
    };
    TgmEvaluatedArgument first;
    if (TakesArrayForm(Sender, AParams, first)) {
        // A caught error as a whole gives the alternative whole: a range or
        // an array spreads over the formula's cells.
        if (first.Failed() && catches(first.Failure())) {
            gmSpreadSheetCalculateArgument(Sender, AParams, 1);
            return;
        }
        if (first.Failed()) {
            Sender->SetError(first.Failure());
            return;
        }
        // Here the second argument is evaluated before it is known whether an element needs it,
        // since each cell may choose differently.
        TgmEvaluatedArgument second;
        second.Evaluate(Sender, AParams, 1, TuiVariant(0));
        // A failed second argument counts as one cell, so it does not widen the result. A first
        // argument of 3 rows by 1 column and a second of 1 by 2 give 3 by 2.
        const int rows = std::max(first.Rows(), second.Failed() ? 1 : second.Rows());
        const int columns = std::max(first.Columns(), second.Failed() ? 1 : second.Columns());
        gmSpreadSheetPushArray(Sender, rows, columns,
                               [&](int ARow, int AColumn, TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& ACode) {
                                   first.BroadcastElement(ARow, AColumn, AValue, ACode);
                                   if (catches(ACode))
                                       second.BroadcastElement(ARow, AColumn, AValue, ACode);
                               });
        return;
    }
    // An empty cell or argument is 0.
    auto push = [Sender](const TuiVariant& AValue) {
        Sender->AddValue(AValue.IsEmptyOrNull() ? TuiVariant(0) : AValue);
    };
    TuiVariant value;
    Sender->ExtractParameter(value, AParams, 0);
    if (catches(Sender->ErrorCode())) {
        // The caught error must be cleared before the alternative is extracted, or it would still
        // stand on Sender beside the alternative's value.
        Sender->SetError(ecNone);
        if (Sender->ExtractParameter(value, AParams, 1))
            push(value);
        return;
    }
    // An error that is not caught, such as #DIV/0! under IFNA, stays on Sender and no value is
    // pushed.
    if (Sender->Validate())
        push(value);
}

} // namespace

void gmSpreadSheetRegisterLogicalBlankRunFoldings()
{
    gmSpreadSheetRegisterEnumValuesCallback(AccumulateLogical);
}

void gmfnAnd(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateLogical(Sender, AParams, lmAnd);
}

void gmfnOr(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateLogical(Sender, AParams, lmOr);
}

void gmfnXor(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateLogical(Sender, AParams, lmXor);
}

void gmfnTrue(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken*)
{
    Sender->AddValue(TuiVariant(true));
}

void gmfnFalse(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken*)
{
    Sender->AddValue(TuiVariant(false));
}

// NOT is the logical negation of its argument read as a truth value: a
// number is TRUE when it is not 0, so NOT(1) is FALSE and NOT(0) TRUE.
void gmfnNot(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    TuiVariant value;
    bool canConvert = false;
    if (!Sender->ExtractParameter(value, canConvert, AParams, 0))
        return;
    if (value.IsBoolean()) {
        Sender->AddValue(TuiVariant(!value.BooleanValue()));
        return;
    }
    // A text spelling a logical reads as it, typed or from a cell.
    if (value.IsString()) {
        if (gmSpreadSheetSameText(value.StringValue(), sgmTrue.Text())) {
            Sender->AddValue(TuiVariant(false));
            return;
        }
        if (gmSpreadSheetSameText(value.StringValue(), sgmFalse.Text())) {
            Sender->AddValue(TuiVariant(true));
            return;
        }
    }
    // Texts that spell no logical come here together with numbers and blanks. If the conversion
    // fails, nothing is pushed.
    if (!Sender->ConvertToNumeric(value, canConvert, false))
        return;
    Sender->AddValue(TuiVariant(value.ToDouble() == 0));
}

void gmfnIF(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    TgmEvaluatedArgument condition;
    if (TakesArrayForm(Sender, AParams, condition)) {
        if (condition.Failed()) {
            Sender->SetError(condition.Failure());
            return;
        }
        TgmEvaluatedArgument branches[2];
        // TRUE and FALSE are handed in as defaults, the same values the scalar path pushes for a
        // branch that is not there.
        branches[0].Evaluate(Sender, AParams, 1, TuiVariant(true));
        branches[1].Evaluate(Sender, AParams, 2, TuiVariant(false));
        int rows = condition.Rows();
        int columns = condition.Columns();
        // The result grows to the largest of the condition and the branches that did not fail. A
        // condition of 2 rows by 1 column with a branch of 1 by 3 fills 2 by 3.
        for (const TgmEvaluatedArgument& branch : branches)
            if (!branch.Failed()) {
                rows = std::max(rows, branch.Rows());
                columns = std::max(columns, branch.Columns());
            }
        gmSpreadSheetPushArray(Sender, rows, columns,
                               [&](int ARow, int AColumn, TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& ACode) {
                                   // AValue serves twice: it holds the condition's element first
                                   // and is then overwritten by the chosen branch's. An error in
                                   // the condition stays as that cell's result.
                                   condition.BroadcastElement(ARow, AColumn, AValue, ACode);
                                   if (ACode != ecNone)
                                       return;
                                   bool selected = false;
                                   if (AValue.IsString()) {
                                       if (!gmSpreadSheetSameText(AValue.StringValue(), sgmTrue.Text()) &&
                                           !gmSpreadSheetSameText(AValue.StringValue(), sgmFalse.Text())) {
                                           ACode = ecValue;
                                           return;
                                       }
                                       selected = gmSpreadSheetSameText(AValue.StringValue(), sgmTrue.Text());
                                   } else {
                                       // A blank condition selects the FALSE branch.
                                       selected = !AValue.IsEmptyOrNull() && AValue.ToDouble() != 0;
                                   }
                                   // Just the selected branch is read, so an error in the other
                                   // one does not reach this cell.
                                   branches[selected ? 0 : 1].BroadcastElement(ARow, AColumn, AValue, ACode);
                               });
        return;
    }
    TuiVariant value;
    if (!Sender->ExtractNumericParameter(value, AParams, 0))
        return;
    // The number is the argument's index: IF(5,"a","b") has a condition other than 0 and takes
    // argument 1, the "a".
    const int branch = value.ToDouble() != 0 ? 1 : 2;
    if (TgmSpreadSheetFormulaResult::ParameterExists(AParams, branch))
        gmSpreadSheetCalculateArgument(Sender, AParams, branch);
    else
        Sender->AddValue(TuiVariant(branch == 1));
}

void gmfnIfError(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateIfError(Sender, AParams, false);
}

void gmfnIfNA(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateIfError(Sender, AParams, true);
}
