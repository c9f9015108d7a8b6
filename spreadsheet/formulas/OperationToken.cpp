/*
 * Implements formula operators as tokens: how tightly they bind, how they turn back into text, and
 * how they calculate on the stack of operands held by the result. Calculate finds the right
 * operand on top and the left one below it, then takes one of three paths: areas for reference
 * operators, element by element for arrays, or a single value. The last two share CalculateValue,
 * so their conversion and error rules agree. CalculatePlain is a shortcut over bare doubles that
 * declines whatever needs the full evaluation. CheckNeighbors can turn a binary sign into a unary
 * one, which changes Priority and the number of operands.
 */
#include "spreadsheet/formulas/OperationToken.h"

#include "platform/MathUtils.h"
#include "platform/TextCompare.h"
#include "platform/VariantErrors.h"
#include "spreadsheet/formulas/ArrayTokens.h"
#include "spreadsheet/formulas/ConstantTokens.h"
#include "spreadsheet/formulas/CustomFormula.h"
#include "spreadsheet/formulas/CustomFormulaController.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/formulas/FormulaResult.h"
#include "spreadsheet/formulas/FormulaText.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/base/ValueUtils.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

bool IsBlank(const TuiVariant& AValue)
{
    return AValue.IsEmptyOrNull();
}

bool IsNumberOrDate(const TuiVariant& AValue)
{
    return AValue.IsNumeric() || AValue.IsDate();
}

// Two numbers in the order of their values to 15 significant digits, the
// precision typed decimals are meant at: 0.1+0.2=0.3 is TRUE although the
// binary sum is 0.30000000000000004.
int CompareAtSignificantDigits(double A, double B)
{
    if (A == B)
        return 0;
    // A cheap filter, so that only nearly equal numbers are formatted. It does not decide
    // equality: 1 and 1.00000000000001 pass it, yet their printed digits differ and the first
    // still counts as smaller.
    if (std::fabs(A - B) <= 1e-14 * std::max(std::fabs(A), std::fabs(B))) {
        char a[32];
        char b[32];
        // One digit before the point and 14 after it make 15 significant digits. 0.1+0.2 and 0.3
        // both print as 3.00000000000000e-01. The longest finite text, such as
        // -1.00000000000000e-308, has 22 characters and fits the buffer.
        std::snprintf(a, sizeof a, "%.14e", A);
        std::snprintf(b, sizeof b, "%.14e", B);
        if (std::strcmp(a, b) == 0)
            return 0;
    }
    return A < B ? -1 : 1;
}

// A result that is no finite number cannot stand in a cell.
TuiVariant Finite(const TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    // The value is returned even when it is infinite or not a number, so callers must look at the
    // error code first. 1E308*10 overflows to infinity and gives ecNUM. Variants that are neither
    // floats nor dates pass unchecked.
    if ((AValue.IsFloat() || AValue.IsDate()) && !std::isfinite(AValue.DoubleValue()))
        AErrorCode = ecNUM;
    return AValue;
}

// True when AText begins with a sheet name that is not in apostrophes,
// followed by "!".
bool StartsWithUnquotedPrefix(const QString& AText, const TgmSpreadSheetFormatSettings& ASettings)
{
    // The first "!" or break character decides. Sheet2!N meets "!" at index 6 and is a prefix, a
    // leading "!" has no name before it and is not, and B2 runs to the end without one.
    for (qsizetype i = 0; i < AText.size(); ++i) {
        if (AText[i] == u'!')
            return i > 0;
        if (ASettings.IsBreakChar(AText[i]))
            return false;
    }
    return false;
}

} // namespace

// A higher number binds tighter. The unary signs stand above the power, so -2^2 is (-2)^2 = 4.
// CheckNeighbors also reads the sign of the result: a positive priority marks an operator that
// still awaits an operand on its right.
int TgmSpreadSheetFormulaOperationToken::Priority() const
{
    // "&" binds tighter than the comparisons and looser than "+" and "-",
    // as every formula stored by other programs assumes (="ab"="a"&"b").
    switch (FOperation) {
    case opConcat:
        return 2;
    case opAdd:
    case opSub:
        return 3;
    case opMul:
    case opDiv:
        return 4;
    case opPower:
        return 5;
    case opUplus:
    case opUminus:
        return 6;
    // Both close an operand that is already complete. Their negative priority keeps a following
    // sign binary: in 5%-3 the minus subtracts.
    case opPercent:
    case opParen:
        return -1;
    default:
        return 1;
    }
}

// Settles whether a plus or minus is binary or unary by looking at the token before it, and stores
// the answer in FOperation. In 2*-3 the previous token is "*" with priority 4, so the minus
// becomes opUminus. The result is false only for a percent sign with nothing before it.
bool TgmSpreadSheetFormulaOperationToken::CheckNeighbors()
{
    TgmSpreadSheetFormulaToken* previous = Prev();
    if (FOperation == opPercent)
        return previous != nullptr;
    if (FOperation == opSub) {
        auto* operation = dynamic_cast<TgmSpreadSheetFormulaOperationToken*>(previous);
        if (!previous || previous->Priority() > 0 || (operation && operation->FOperation == opUminus))
            FOperation = opUminus;
    } else if (FOperation == opAdd) {
        if (!previous || previous->Priority() > 0)
            FOperation = opUplus;
    }
    return true;
}

// Works on a stack of texts: the operands' texts are taken off and the combined text is left in
// their place. The right operand is on top, so it is taken first.
void TgmSpreadSheetFormulaOperationToken::ToText(QStringList& AStack)
{
    const TgmSpreadSheetFormatSettings* settings = FormatSettings();
    // Without format settings the default operator texts are used, so a token can be written out
    // on its own.
    const QString text =
        settings ? settings->Operations[FOperation] : gmSpreadSheetDefaultOperationText(FOperation);
    switch (FOperation) {
    case opUplus:
        // The sign stays in the text: it is a token, and +"a" calculates
        // otherwise than "a".
        AStack.append((text.isEmpty() ? QStringLiteral("+") : text) + PopText(AStack, -1));
        break;
    case opUminus:
        AStack.append(text + PopText(AStack, -1));
        break;
    case opPercent:
        AStack.append(PopText(AStack, -1) + text);
        break;
    case opParen:
        AStack.append(u'(' + PopText(AStack, -1) + u')');
        break;
    default: {
        const QString right = PopText(AStack, -1);
        // A1:Sheet2!N (the name of another sheet, or of a sheet that is gone,
        // #REF!N) would read back as the span of sheets A1 to Sheet2: a blank
        // after the operator keeps the prefix to the right operand.
        const bool spanLike = FOperation == opRange && settings && StartsWithUnquotedPrefix(right, *settings);
        // The left operand's text grows in place (a missing one is empty).
        if (AStack.isEmpty())
            AStack.append(QString());
        QString& left = AStack.last();
        left += text;
        if (spanLike)
            left += u' ';
        left += right;
        break;
    }
    }
}

// Takes the top value off the stack and moves its error from the result into AErrorCode. Clearing
// the result's error lets the next operand be read without inheriting this one's, and leaves the
// caller to choose which error counts.
TuiVariant TgmSpreadSheetFormulaOperationToken::PopOperand(TgmSpreadSheetFormulaResult& AResult,
                                                           TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    TuiVariant value = AResult.ExtractValue();
    AErrorCode = AResult.ErrorCode();
    AResult.SetError(ecNone);
    return value;
}

void TgmSpreadSheetFormulaOperationToken::Calculate(TgmSpreadSheetFormulaResult& AResult)
{
    // Reference operators need the areas themselves, so they branch off before any operand is
    // reduced to a value.
    if (FOperation == opIsect || FOperation == opUnion || FOperation == opRange) {
        CalculateReferenceOperation(AResult);
        return;
    }
    const bool unary = IsUnary(FOperation);
    const int count = AResult.Count();
    // The operands are only looked at here, not removed: the array path reads them many times
    // while they stay on the stack. A unary operator leaves left null, and the checks below allow
    // for that.
    TgmSpreadSheetFormulaToken* right = count > 0 ? AResult.Items(count - 1) : nullptr;
    TgmSpreadSheetFormulaToken* left = !unary && count > 1 ? AResult.Items(count - 2) : nullptr;
    if (!right || (!unary && !left)) {
        AResult.SetError(ecValue);
        return;
    }
    // An array formula, an array context or an array token on either side is enough to calculate
    // element by element. The cast of a null left operand simply gives null.
    bool arrayMode = (FOwner && FOwner->IsArrayFormula()) || AResult.ArrayContext();
    if (dynamic_cast<TgmSpreadSheetFormulaArrayToken*>(right) || dynamic_cast<TgmSpreadSheetFormulaArrayToken*>(left))
        arrayMode = true;
    if (arrayMode) {
        TgmSpreadSheetFormulaTokenDimension dimension;
        dimension.SetDimension(1, 1);
        // The result is as tall as the taller operand and as wide as the wider one: 3 rows by 1
        // column with 1 row by 4 columns gives 3 by 4. The right operand is measured first, so its
        // error wins if both fail.
        for (TgmSpreadSheetFormulaToken* token : {right, left}) {
            if (!token)
                continue;
            TgmSpreadSheetFormulaErrorCode code = ecNone;
            const TgmSpreadSheetFormulaTokenDimension size = token->GetDimension(code);
            if (code != ecNone) {
                AResult.SetError(code);
                return;
            }
            dimension.RowCount = std::max(dimension.RowCount, size.RowCount);
            dimension.ColumnCount = std::max(dimension.ColumnCount, size.ColumnCount);
        }
        // A whole column against a whole row spreads to every cell of the
        // sheet: past a few million elements the result would not fit in
        // memory, and the formula gets an error instead of the program
        // running out of it.
        if (qint64(dimension.RowCount) * dimension.ColumnCount > MaxArrayOperationElements) {
            // The error takes the operands' place, as a result would.
            AResult.AddTemporary(new TgmSpreadSheetFormulaErrorValueToken(ecNUM));
            const int errorIndex = AResult.Count() - 1;
            // The error token is now on top, so the right operand lies one below it and the left
            // one two below. Deleting from the higher index down keeps the lower index valid.
            AResult.Delete(errorIndex - 1);
            if (!unary)
                AResult.Delete(errorIndex - 2);
            AResult.SetError(ecNUM);
            return;
        }
        CalculateArray(AResult, left, right, dimension);
        return;
    }

    TgmSpreadSheetFormulaErrorCode rightError = ecNone;
    TgmSpreadSheetFormulaErrorCode leftError = ecNone;
    TuiVariant rightValue = PopOperand(AResult, rightError);
    TuiVariant leftValue = TuiVariant::Null();
    if (!unary) {
        // When the right operand failed, the left one is dropped without being evaluated, and the
        // right error becomes the result. It must still leave the stack, or it would be taken for
        // an operand of a later operator.
        if (rightError != ecNone) {
            bool owned = false;
            TgmSpreadSheetFormulaToken* token = AResult.LastItem();
            AResult.ExtractToken(token, owned);
            // The token is destroyed only when extraction handed over ownership; otherwise
            // something else still holds it.
            if (owned)
                TgmSpreadSheetFormulaToken::DestroyTokens(token);
        } else {
            leftValue = PopOperand(AResult, leftError);
        }
    }
    TgmSpreadSheetFormulaErrorCode code = rightError != ecNone ? rightError : leftError;
    TuiVariant value;
    if (code == ecNone) {
        // CalculateValue joins plain strings, so the conversion to text by the format settings has
        // to happen before the call. The array path does the same for its elements.
        if (FOperation == opConcat) {
            leftValue = gmSpreadSheetFormulaValueToText(leftValue, AResult.FormatSettings().Data);
            rightValue = gmSpreadSheetFormulaValueToText(rightValue, AResult.FormatSettings().Data);
        }
        value = CalculateValue(FOperation, leftValue, rightValue, AResult, code);
    }
    if (code != ecNone) {
        // A failed operation also leaves a token, so the stack has the same depth as after a
        // success. The error is set after the token is added.
        AResult.AddTemporary(new TgmSpreadSheetFormulaErrorValueToken(code));
        AResult.SetError(code);
    } else {
        AResult.AddTemporary(new TgmSpreadSheetFormulaVariantToken(value));
    }
}

// Calculates on parallel arrays of doubles and integer flags, without tokens or variants. Nothing
// is changed before a return of false, so the caller still has the operands for the full
// evaluation. Operators without a case here, such as comparisons, "&" and the reference operators,
// also return false.
bool TgmSpreadSheetFormulaOperationToken::CalculatePlain(TgmSpreadSheetPlainValues& AValues)
{
    const bool unary = IsUnary(FOperation);
    if (AValues.Count < (unary ? 1 : 2))
        return false;
    const int top = AValues.Count - 1;
    const double right = AValues.Values[top];
    const bool rightInteger = AValues.Integers[top];
    if (unary) {
        switch (FOperation) {
        case opUplus:
            return true;
        case opUminus:
            // Negating an integer is left to the full evaluation, like the other integer
            // arithmetic. For a double the flag is already false and needs no update.
            if (rightInteger)
                return false;
            AValues.Values[top] = -right;
            return true;
        case opPercent:
            AValues.Values[top] = right / 100;
            AValues.Integers[top] = false;
            return true;
        default:
            return false;
        }
    }
    const double left = AValues.Values[top - 1];
    const bool integers = rightInteger && AValues.Integers[top - 1];
    double value = 0;
    switch (FOperation) {
    // Two integers give an integer (or a double past 64 bits): left to
    // the full evaluation.
    case opAdd:
        if (integers)
            return false;
        value = left + right;
        break;
    case opSub:
        if (integers)
            return false;
        value = left - right;
        break;
    case opMul:
        if (integers)
            return false;
        value = left * right;
        break;
    case opDiv:
        // Declines a zero divisor, and one too small to be a normal double, so that the full
        // evaluation reports the division error. Integers are welcome here, as division works in
        // doubles on both paths: 6/4 is 1.5.
        if (std::fabs(right) <= DBL_MIN)
            return false;
        value = left / right;
        break;
    case opPower:
        // std::pow would answer 1 for 0^0, while the full evaluation gives ecNUM.
        if (left == 0 && right == 0)
            return false;
        value = std::pow(left, right);
        break;
    default:
        return false;
    }
    // Overflow and undefined powers, such as a negative base with a fractional exponent, are
    // declined before the stack is touched.
    if (!std::isfinite(value))
        return false;
    // The result overwrites the left operand's slot and the right one's is given up: with two
    // values, top is 1, the result goes to index 0 and the count becomes 1.
    AValues.Count = top;
    AValues.Values[top - 1] = value;
    AValues.Integers[top - 1] = false;
    return true;
}

// Takes the top token off the stack and returns its view and area. The token may be destroyed
// before the return, so callers work from these outputs and build new reference tokens. Anything
// that is not a reference gives ecRefErr.
bool TgmSpreadSheetFormulaOperationToken::PopReference(TgmSpreadSheetFormulaResult& AResult,
                                                       TgmSpreadSheetCustomView*& AView, TRect& AArea)
{
    if (!AResult.Validate() || AResult.Count() == 0) {
        AResult.SetError(ecRefErr);
        return false;
    }
    TgmSpreadSheetFormulaToken* token = AResult.LastItem();
    bool owned = false;
    AResult.ExtractToken(token, owned);
    const bool ok = token->IsReference() && token->ExtractReference(AView, AArea);
    if (owned)
        TgmSpreadSheetFormulaToken::DestroyTokens(token);
    if (!ok) {
        AResult.SetError(ecRefErr);
        return false;
    }
    // Puts the corners in order, so that Left <= Right and Top <= Bottom whichever way the area
    // was given. Columns 3 to 1 become 1 to 3. The comparisons of areas in the union depend on
    // this.
    AArea = TRect(std::min(AArea.Left, AArea.Right), std::min(AArea.Top, AArea.Bottom),
                  std::max(AArea.Left, AArea.Right), std::max(AArea.Top, AArea.Bottom));
    return true;
}

void TgmSpreadSheetFormulaOperationToken::CalculateReferenceOperation(TgmSpreadSheetFormulaResult& AResult)
{
    TgmSpreadSheetCustomView* rightView = nullptr;
    TgmSpreadSheetCustomView* leftView = nullptr;
    TRect right;
    TRect left;
    // The right reference is on top and comes off first. If it fails, the left one is not touched.
    if (!PopReference(AResult, rightView, right) || !PopReference(AResult, leftView, left))
        return;
    // The left operand's sheet takes precedence; the right one's is used only when the left has
    // none.
    TgmSpreadSheetCustomView* view = leftView ? leftView : rightView;
    TgmSpreadSheetCustomFormulaController* controller = FOwner ? FOwner->Controller() : nullptr;
    // New references come from the owner's controller. Without an owner or a controller no token
    // can be made, and the result gets ecRefErr instead of a null token on the stack.
    auto reference = [&](const TRect& AArea, TgmSpreadSheetCustomView* AView) -> TgmSpreadSheetFormulaToken* {
        TgmSpreadSheetFormulaToken* token = controller ? controller->CreateReferenceToken(AView, AArea) : nullptr;
        if (!token)
            AResult.SetError(ecRefErr);
        return token;
    };
    switch (FOperation) {
    case opIsect: {
        TRect common;
        // Areas with no cell in common give the ecNull error, and no token is added.
        if (!gmSpreadSheetIntersectAreas(left, right, common)) {
            AResult.SetError(ecNull);
            return;
        }
        if (TgmSpreadSheetFormulaToken* token = reference(common, view))
            AResult.AddTemporary(token);
        return;
    }
    case opRange: {
        const TRect area(std::min(left.Left, right.Right), std::min(left.Top, right.Bottom),
                         std::max(left.Left, right.Right), std::max(left.Top, right.Bottom));
        if (TgmSpreadSheetFormulaToken* token = reference(area, view))
            AResult.AddTemporary(token);
        return;
    }
    default: {
        // The union is the two areas themselves, not the rectangle around
        // them: SUM((A1,C3)) adds two cells.
        TRect common;
        const bool sameSheet = leftView == rightView;
        // If one area lies wholly inside the other, the larger alone is the union, so its cells
        // are not listed twice: A1:C3 with B2 has B2 in common, which equals the right area, and
        // the left one is kept. Areas that overlap only in part go into the list whole.
        if (sameSheet && gmSpreadSheetIntersectAreas(left, right, common) && (common == left || common == right)) {
            if (TgmSpreadSheetFormulaToken* token = reference(common == left ? right : left, view))
                AResult.AddTemporary(token);
            return;
        }
        TgmSpreadSheetFormulaToken* first = reference(left, leftView);
        TgmSpreadSheetFormulaToken* second = first ? reference(right, rightView) : nullptr;
        if (!second) {
            // The first token has not been added to a list or to the result yet, so it must be
            // freed here. If creating it was what failed, it is null and the delete does nothing.
            delete first;
            return;
        }
        auto* list = new TgmSpreadSheetFormulaAreaListToken();
        list->AddArea(first);
        list->AddArea(second);
        AResult.AddTemporary(list);
        return;
    }
    }
}

// Fills an array token of ADimension with the operator applied at each row and column. ALeft and
// ARight must be on the stack directly below the top on entry, with ALeft null for a unary
// operator.
void TgmSpreadSheetFormulaOperationToken::CalculateArray(TgmSpreadSheetFormulaResult& AResult,
                                                         TgmSpreadSheetFormulaToken* ALeft,
                                                         TgmSpreadSheetFormulaToken* ARight,
                                                         const TgmSpreadSheetFormulaTokenDimension& ADimension)
{
    auto* array = new TgmSpreadSheetFormulaArrayToken();
    // The array goes on top while the operands stay below it, since each element still reads from
    // them. They are removed only after the last pass.
    AResult.AddTemporary(array);
    const bool unary = IsUnary(FOperation);
    const TgmSpreadSheetFormatSettings& settings = AResult.FormatSettings();
    auto element = [&](int ARow, int AColumn) -> TgmSpreadSheetFormulaToken* {
        TuiVariant rightValue;
        TuiVariant leftValue = TuiVariant::Null();
        TgmSpreadSheetFormulaErrorCode code = ecNone;
        // The right value is read first and its error settles the element, the same precedence as
        // for single values. An error stays in its own element and the others are still
        // calculated.
        ARight->GetValueFromArray(ARow, AColumn, rightValue, code);
        if (code == ecNone && !unary)
            ALeft->GetValueFromArray(ARow, AColumn, leftValue, code);
        TuiVariant value;
        if (code == ecNone) {
            if (FOperation == opConcat) {
                leftValue = gmSpreadSheetFormulaValueToText(leftValue, settings.Data);
                rightValue = gmSpreadSheetFormulaValueToText(rightValue, settings.Data);
            }
            // A failed conversion of one element is that element's error,
            // not the whole formula's.
            value = CalculateValue(FOperation, leftValue, rightValue, AResult, code);
            AResult.SetError(ecNone);
        }
        if (code != ecNone)
            return new TgmSpreadSheetFormulaErrorValueToken(code);
        return new TgmSpreadSheetFormulaVariantToken(value);
    };
    for (int row = 0; row < ADimension.RowCount; ++row) {
        if (row > 0)
            array->AddRowSeparator();
        for (int column = 0; column < ADimension.ColumnCount; ++column)
            array->AddElement(element(row, column));
    }
    array->ResetDimension();
    if (array->IsDirty()) {
        // A cell of the formula's own array area was read while the array
        // was incomplete: one more pass over the same holders.
        array->SetIsDirty(false);
        TgmSpreadSheetFormulaToken* holder = array->FirstChild();
        for (int row = 0; row < ADimension.RowCount; ++row) {
            if (row > 0)
                holder = holder->Next();
            for (int column = 0; column < ADimension.ColumnCount; ++column, holder = holder->Next()) {
                TgmSpreadSheetFormulaToken* old = holder->FirstChild();
                TgmSpreadSheetFormulaToken::Replace(old, element(row, column));
            }
        }
        array->ResetDimension();
    }
    // The operands below the new array leave the stack.
    const int arrayIndex = AResult.Count() - 1;
    // With left, right and array at 0, 1 and 2, this removes index 1 and then index 0, leaving the
    // array alone. The reverse order would shift the right operand before its index was used.
    AResult.Delete(arrayIndex - 1);
    if (!unary)
        AResult.Delete(arrayIndex - 2);
}

// Applies one operator to two values and reports failure through AErrorCode, in which case the
// returned value is not to be used. The operands are passed by value, so converting them leaves
// the caller's copies alone. Unary operators use R only.
TuiVariant TgmSpreadSheetFormulaOperationToken::CalculateValue(TgmSpreadSheetFormulaOperation AOperation, TuiVariant L,
                                                               TuiVariant R, TgmSpreadSheetFormulaResult& AResult,
                                                               TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    AErrorCode = ecNone;
    switch (AOperation) {
    case opAdd:
    case opSub:
    case opMul:
        // Two blank operands give the integer 0 without any conversion.
        if (IsBlank(L) && IsBlank(R))
            return qint32(0);
        [[fallthrough]];
    case opDiv:
    case opPower:
    case opUplus:
    case opUminus:
    case opPercent:
        // Arithmetic needs numbers on both sides, and an operand that cannot be converted gives
        // ecValue. Comparisons and "&" skip this step, so they see texts as texts.
        if (!AResult.ConvertToNumeric(R, true, false) ||
            (!IsUnary(AOperation) && !AResult.ConvertToNumeric(L, true, false))) {
            AErrorCode = ecValue;
            return TuiVariant();
        }
        break;
    default:
        break;
    }
    try {
        switch (AOperation) {
        case opAdd:
            return Finite(L + R, AErrorCode);
        case opSub:
            return Finite(L - R, AErrorCode);
        case opMul:
            return Finite(L * R, AErrorCode);
        case opDiv: {
            double divisor = 0;
            // Divisors up to the smallest normal double count as zero. The quotient is always
            // taken in doubles, so two integers are not truncated.
            if (!R.TryToDouble(divisor) || std::fabs(divisor) <= DBL_MIN) {
                AErrorCode = ecDivByZero;
                return TuiVariant();
            }
            return Finite(TuiVariant(L.ToDouble() / divisor), AErrorCode);
        }
        case opPower: {
            const double base = L.ToDouble();
            const double exponent = R.ToDouble();
            // 0^0 is an error here, although std::pow would return 1.
            if (base == 0 && exponent == 0) {
                AErrorCode = ecNUM;
                return TuiVariant();
            }
            return Finite(TuiVariant(std::pow(base, exponent)), AErrorCode);
        }
        case opConcat:
            return L.ToString() + R.ToString();
        case opLT:
            return Compare(L, R) < 0;
        case opLE:
            return Compare(L, R) <= 0;
        case opEQ:
            return Compare(L, R) == 0;
        case opGE:
            return Compare(L, R) >= 0;
        case opGT:
            return Compare(L, R) > 0;
        case opNE:
            return Compare(L, R) != 0;
        // The conversion above is the sign's whole effect: the operand comes back as a number, or
        // has already failed with ecValue.
        case opUplus:
            return R;
        case opUminus:
            return Finite(-R, AErrorCode);
        case opPercent:
            return TuiVariant(R.ToDouble() / 100);
        default:
            return TuiVariant::Null();
        }
    } catch (const EuiVariantZeroDivideError&) {
        AErrorCode = ecDivByZero;
    } catch (const EuiVariantError&) {
        AErrorCode = ecValue;
    }
    return TuiVariant();
}

// Returns a negative number, zero or a positive number, the order that the six comparison
// operators test against 0. Numbers and dates come before texts, and texts before Booleans. A
// blank takes the nature of its partner: equal to an empty text, and equal to 0 beside a number.
int TgmSpreadSheetFormulaOperationToken::Compare(const TuiVariant& L, const TuiVariant& R)
{
    if (IsBlank(L) && IsBlank(R))
        return 0;
    if (L.IsString()) {
        if (IsBlank(R))
            return L.StringValue().isEmpty() ? 0 : 1;
        if (IsNumberOrDate(R))
            return 1;
        if (R.IsBoolean())
            return -1;
        if (R.IsString())
            return gmSign(uiCompareText(L.StringValue(), R.StringValue()));
        return gmSpreadSheetCompareValues(L, R, false);
    }
    // Only the right side is text here, so the operands are swapped and the sign of the answer is
    // turned back. This stands before the blank checks below, so a blank facing a text is not
    // replaced by 0.
    if (R.IsString())
        return -gmSpreadSheetCompareValues(R, L, false);
    if (IsBlank(L))
        return gmSpreadSheetCompareValues(TuiVariant(qint32(0)), R, false);
    if (IsBlank(R))
        return gmSpreadSheetCompareValues(L, TuiVariant(qint32(0)), false);
    // Dates are compared by their underlying number, so a date and a plain number can be equal.
    // The 15-digit rule holds for integers as well: 1000000000000000 and 1000000000000001 compare
    // as equal.
    if (IsNumberOrDate(L) && IsNumberOrDate(R) && !L.IsBoolean() && !R.IsBoolean())
        return CompareAtSignificantDigits(L.IsDate() ? L.DoubleValue() : L.ToDouble(),
                                          R.IsDate() ? R.DoubleValue() : R.ToDouble());
    // Numbers before Booleans, as texts sit between them.
    return gmSpreadSheetCompareValues(L, R, false);
}
