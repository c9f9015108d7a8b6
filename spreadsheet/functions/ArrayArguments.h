#pragma once
// An argument taken as a whole (a range, an array or one value) by the
// handlers that read it element by element: paired statistics, MMULT,
// SUMPRODUCT and the SUMX functions.

#include "spreadsheet/formulas/FormulaResult.h"

#include <memory>

// The most elements a handler reads from one argument position by position:
// four whole columns. Larger arguments (whole sheets) would take minutes
// and gigabytes, so the handlers answer #NUM! for them.
constexpr qint64 gmMaxArrayArgumentElements = qint64(1) << 22;

class TgmArrayArgument
{
public:
    // Evaluates argument AIndex of the call (a reference stays a reference).
    TgmArrayArgument(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams, int AIndex);

    bool Exists() const { return FToken != nullptr; }
    // A range of cells (not a single cell) or an array.
    bool IsRange() const { return FIsRange; }
    bool IsArrayConstant() const { return FIsArray; }
    // The error of the evaluation, or of taking the dimension.
    TgmSpreadSheetFormulaErrorCode Error() const { return FError; }
    const TgmSpreadSheetFormulaTokenDimension& Dimension() const { return FDimension; }
    bool IsTooLarge() const { return FDimension.Count() > gmMaxArrayArgumentElements; }
    // The element at a position inside the dimension.
    void Item(int ARow, int AColumn, TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AError) const;

private:
    std::unique_ptr<TgmSpreadSheetFormulaResult> FResult; // owns what the evaluation computed
    TgmSpreadSheetFormulaToken* FToken = nullptr;
    bool FIsRange = false;
    bool FIsArray = false;
    TgmSpreadSheetFormulaErrorCode FError = ecNone;
    TgmSpreadSheetFormulaTokenDimension FDimension;
};

// A number of an element: a number or a date, not a Boolean.
bool gmElementNumber(const TuiVariant& AValue, double& ANumber);
