#pragma once
// Arguments evaluated as a whole (a range, an array or one value): for the
// handlers that build their array results themselves inside array formulas
// (IF, IFERROR, IFNA, CHOOSE, the criteria aggregates) and for those that
// read an argument element by element (paired statistics, MMULT, SUMPRODUCT
// and the SUMX functions).

#include "platform/Variant.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/formulas/TokenDimension.h"

#include <functional>
#include <memory>

class TgmSpreadSheetFormulaResult;
class TgmSpreadSheetFormulaToken;

// The most elements a handler reads from one argument position by position:
// four whole columns. Larger arguments (whole sheets) would take minutes
// and gigabytes, so the handlers answer #NUM! for them.
constexpr qint64 gmMaxArrayArgumentElements = qint64(1) << 22;

// Whether the formula being evaluated is an array formula, or the value is
// asked for inside an argument read as a whole array (SUMPRODUCT's): IF,
// CHOOSE and the criteria aggregates then answer arrays.
bool gmSpreadSheetIsArrayFormula(const TgmSpreadSheetFormulaResult* Sender);

// One argument evaluated apart: the token it gave (a reference stays a
// reference; else the array or value its chain computed), its dimension,
// its error and, for a single cell or value, that value.
class TgmEvaluatedArgument
{
public:
    TgmEvaluatedArgument() = default;
    // An argument of a function whose parameters are arrays: its operations
    // work element by element even outside an array formula, so that
    // SUMPRODUCT((A1:A6>1)*B1:B6) compares and multiplies whole ranges.
    TgmEvaluatedArgument(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams, int AIndex)
    {
        Evaluate(Sender, AParams, AIndex, TuiVariant::Null(), true);
    }
    TgmEvaluatedArgument(TgmEvaluatedArgument&&) noexcept;
    TgmEvaluatedArgument& operator=(TgmEvaluatedArgument&&) noexcept;
    ~TgmEvaluatedArgument();

    // Evaluates argument AIndex of the call (an absent one leaves ADefault,
    // an empty one Null).
    void Evaluate(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams, int AIndex,
                  const TuiVariant& ADefault = TuiVariant::Null(), bool AArrayContext = false);

    // The evaluation gave a token (not for an absent or empty argument, nor
    // when the evaluation failed).
    bool Exists() const { return FToken != nullptr; }
    TgmSpreadSheetFormulaToken* Token() const { return FToken; }
    // The error of the evaluation, or of taking the dimension.
    TgmSpreadSheetFormulaErrorCode Error() const { return FError; }
    // That error, or else the error of a single cell or value.
    TgmSpreadSheetFormulaErrorCode Failure() const { return FError != ecNone ? FError : FValueError; }
    bool Failed() const { return Failure() != ecNone; }

    const TgmSpreadSheetFormulaTokenDimension& Dimension() const { return FDimension; }
    int Rows() const { return FDimension.RowCount; }
    int Columns() const { return FDimension.ColumnCount; }
    bool IsSingle() const { return Rows() == 1 && Columns() == 1; }
    qint64 CellCount() const { return FDimension.Count(); }
    bool IsTooLarge() const { return CellCount() > gmMaxArrayArgumentElements; }
    // A range of cells (not a single cell) or an array constant.
    bool IsRange() const;
    bool IsArrayConstant() const;

    // The element at a position inside the dimension.
    void Item(int ARow, int AColumn, TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& ACode) const;
    // The element picker: the argument's failure; a single value for every
    // position; #N/A outside the argument; else its element.
    void Element(int ARow, int AColumn, TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& ACode) const;
    // With broadcasting: a single row stands for every row, a single column
    // for every column.
    void BroadcastElement(int ARow, int AColumn, TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& ACode) const;

private:
    std::unique_ptr<TgmSpreadSheetFormulaResult> FResult; // owns what the evaluation computed
    TgmSpreadSheetFormulaToken* FToken = nullptr;
    TgmSpreadSheetFormulaErrorCode FError = ecNone;
    TgmSpreadSheetFormulaErrorCode FValueError = ecNone;
    TgmSpreadSheetFormulaTokenDimension FDimension{1, 1};
    TuiVariant FValue;
};

// The first token of argument AIndex of the argument list AParams; null when
// there are fewer arguments.
const TgmSpreadSheetFormulaToken* gmArgumentToken(const TgmSpreadSheetFormulaToken* AParams, int AIndex);

// Argument AIndex as a number, the way the numeric functions take one; false
// when it gave Sender an error.
bool gmNumberArgument(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams, int AIndex,
                      double& AValue);
// The same, with the values an absent and an empty argument stand for.
bool gmNumberArgument(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams, int AIndex,
                      double AIfAbsent, double AIfEmpty, double& AValue);

// A number or a date, not a Boolean: what compares and adds up as a number.
inline bool gmIsNumberValue(const TuiVariant& AValue)
{
    return (AValue.IsNumeric() || AValue.IsDate()) && !AValue.IsBoolean();
}
// The number of a value gmIsNumberValue accepts.
inline double gmNumberValue(const TuiVariant& AValue)
{
    return AValue.IsDate() ? AValue.DoubleValue() : AValue.ToDouble();
}

// A number of an element: a number or a date, not a Boolean.
bool gmElementNumber(const TuiVariant& AValue, double& ANumber);

// Builds an array token of ARows x AColumns elements, row by row, from
// AElement, and pushes it onto Sender. Empty and Null elements become 0.
void gmSpreadSheetPushArray(TgmSpreadSheetFormulaResult* Sender, int ARows, int AColumns,
                            const std::function<void(int, int, TuiVariant&, TgmSpreadSheetFormulaErrorCode&)>& AElement);

// Evaluates the chain of argument AIndex onto Sender itself (the lazy
// branches of IF, IFERROR, IFNA and CHOOSE); a single empty value at the top
// becomes 0.
void gmSpreadSheetCalculateArgument(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams,
                                    int AIndex);
