#pragma once
// Arguments evaluated as a whole, for the handlers that build their array
// results themselves inside array formulas (IF, IFERROR, IFNA, CHOOSE, the
// criteria aggregates) and for the handlers that read a value, a reference
// or an array of one argument.

#include "platform/Variant.h"
#include "spreadsheet/model/FormulaErrors.h"

#include <functional>
#include <memory>

class TgmSpreadSheetFormulaResult;
class TgmSpreadSheetFormulaToken;

// Whether the formula being evaluated is an array formula.
bool gmSpreadSheetIsArrayFormula(const TgmSpreadSheetFormulaResult* Sender);

// One argument evaluated apart: the token it gave (a value, a reference or
// an array), its dimension and its error.
class TgmEvaluatedArgument
{
public:
    TgmEvaluatedArgument() = default;
    TgmEvaluatedArgument(TgmEvaluatedArgument&&) noexcept;
    TgmEvaluatedArgument& operator=(TgmEvaluatedArgument&&) noexcept;
    ~TgmEvaluatedArgument();

    // Evaluates argument AIndex of the call (an absent one leaves ADefault).
    void Evaluate(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams, int AIndex,
                  const TuiVariant& ADefault = TuiVariant::Null());
    // Only the dimension failed: the argument still has a value.
    bool Failed() const { return Error != ecNone; }
    bool IsSingle() const { return Rows == 1 && Columns == 1; }
    int CellCount() const { return Rows * Columns; }
    // The element picker: the argument's error; a single value for every
    // position; #N/A outside the argument; else its element.
    void Element(int ARow, int AColumn, TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& ACode) const;
    // With broadcasting: a single row stands for every row, a single column
    // for every column.
    void BroadcastElement(int ARow, int AColumn, TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& ACode) const;

    TgmSpreadSheetFormulaToken* Token = nullptr;
    TgmSpreadSheetFormulaErrorCode Error = ecNone;
    int Rows = 1;
    int Columns = 1;

private:
    std::unique_ptr<TgmSpreadSheetFormulaResult> FResult;
    TuiVariant FValue;
};

// Builds an array token of ARows x AColumns elements, row by row, from
// AElement, and pushes it onto Sender. Empty and Null elements become 0.
void gmSpreadSheetPushArray(TgmSpreadSheetFormulaResult* Sender, int ARows, int AColumns,
                            const std::function<void(int, int, TuiVariant&, TgmSpreadSheetFormulaErrorCode&)>& AElement);

// Evaluates the chain of argument AIndex onto Sender itself (the lazy
// branches of IF, IFERROR, IFNA and CHOOSE); a single empty value at the top
// becomes 0.
void gmSpreadSheetCalculateArgument(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams,
                                    int AIndex);
