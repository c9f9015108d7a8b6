#pragma once
// Operators of formulas: they take their operands from the top of the value
// stack, coerce them, apply element by element to arrays, and push one
// value (or set the error that stops the formula).

#include "spreadsheet/formulas/FormulaToken.h"
#include "spreadsheet/model/base/FormatSettings.h"

enum TgmSpreadSheetFormulaErrorCode : quint8;

class TgmSpreadSheetFormulaOperationToken : public TgmSpreadSheetFormulaToken
{
public:
    TgmSpreadSheetFormulaToken* CopyToken(int ATargetRow, int ATargetColumn) const override { return new TgmSpreadSheetFormulaOperationToken(FOperation); }
    explicit TgmSpreadSheetFormulaOperationToken(TgmSpreadSheetFormulaOperation AOperation) : FOperation(AOperation) {}
    // The most elements an operation over arrays makes; larger ones give
    // #NUM! (each element is a token of its own).
    static constexpr qint64 MaxArrayOperationElements = qint64(1) << 22;

    void Calculate(TgmSpreadSheetFormulaResult& AResult) override;
    // The arithmetic operators on numbers, giving what CalculateValue gives
    // for them; false for the rest, and for an error or an integer result.
    bool CalculatePlain(TgmSpreadSheetPlainValues& AValues) override;
    int Priority() const override;
    void ToText(QStringList& AStack) override;
    // The parser's check of an infix operator against its left neighbour;
    // turns "-" and "+" into their unary forms where they stand as signs.
    bool CheckNeighbors();

    TgmSpreadSheetFormulaOperation Operation() const { return FOperation; }

    // The value of the operation on two values (R alone for the unary ones);
    // AErrorCode receives an error instead. Sets #VALUE! on AResult when an
    // operand does not convert.
    static TuiVariant CalculateValue(TgmSpreadSheetFormulaOperation AOperation, TuiVariant L, TuiVariant R,
                                     TgmSpreadSheetFormulaResult& AResult, TgmSpreadSheetFormulaErrorCode& AErrorCode);
    // Three-way comparison of mixed values: numbers < texts < Booleans, a
    // blank equal to 0 and to the empty text, texts ignoring case.
    static int Compare(const TuiVariant& L, const TuiVariant& R);
    static bool IsUnary(TgmSpreadSheetFormulaOperation AOperation)
    {
        return AOperation == opUplus || AOperation == opUminus || AOperation == opPercent;
    }

private:
    void CalculateArray(TgmSpreadSheetFormulaResult& AResult, TgmSpreadSheetFormulaToken* ALeft,
                        TgmSpreadSheetFormulaToken* ARight, const TgmSpreadSheetFormulaTokenDimension& ADimension);
    void CalculateReferenceOperation(TgmSpreadSheetFormulaResult& AResult);
    // Takes a reference off the stack; #REF! for anything else.
    static bool PopReference(TgmSpreadSheetFormulaResult& AResult, TgmSpreadSheetCustomView*& AView, TRect& AArea);
    // Takes one operand off the stack as a value.
    static TuiVariant PopOperand(TgmSpreadSheetFormulaResult& AResult, TgmSpreadSheetFormulaErrorCode& AErrorCode);

    TgmSpreadSheetFormulaOperation FOperation;
};
