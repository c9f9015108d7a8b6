/*
 * Lets formulas be assembled by hand, without parsing any text. The area token holds a rectangle
 * and answers each kind of query, such as a single value, an array item or a walk over all cells,
 * by working out sheet positions and reading them through GetCellValue. The cell token is the same
 * thing with equal corners. gmTestChain links tokens into the order the evaluator reads, and the
 * free controller and formula supply format settings where there is no workbook.
 */
#pragma once
// Small stand-ins for the workbook parser's reference tokens, so that tests
// and benchmarks build formulas over cells as token trees: a cell or an
// area at absolute positions, read through the token base's cell access.

#include "spreadsheet/formulas/ConstantTokens.h"
#include "spreadsheet/formulas/CustomFormula.h"
#include "spreadsheet/formulas/CustomFormulaController.h"
#include "spreadsheet/formulas/FormulaResult.h"
#include "spreadsheet/formulas/OperationToken.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/base/FormulaErrors.h"

#include <initializer_list>

// Rows and columns count from zero and both corners belong to the area, so A1:B3 is (0, 0, 2, 1).
class TTestAreaReferenceToken : public TgmSpreadSheetFormulaToken
{
public:
    // Arguments come row first, but TRect takes the column first, hence the swap.
    TTestAreaReferenceToken(int ARow, int AColumn, int ARow2, int AColumn2, TgmSpreadSheetCustomView* AView = nullptr)
        : FArea(AColumn, ARow, AColumn2, ARow2), FView(AView)
    {
    }
    bool IsReference() const override { return true; }
    bool CanConvertStrToNumber() const override { return false; }
    // A single cell counts as a plain value, not as a list of values.
    bool IsEnumeration() const override { return !IsCell(); }
    TgmSpreadSheetCustomView* View() const override { return FView ? FView : TgmSpreadSheetFormulaToken::View(); }
    bool ExtractReference(TgmSpreadSheetCustomView*& AView, TRect& AArea) override
    {
        // Hands out the view as it was given, possibly null, whereas View() falls back to the base
        // token's view.
        AView = FView;
        AArea = FArea;
        return true;
    }
    void EnumReferences(const TgmSpreadSheetFormulaEnumReferenceTokensProc& AProc, bool) override
    {
        AProc(FArea, FView, this);
    }
    void CalculateDimension(TgmSpreadSheetFormulaTokenDimension& ADimension,
                            TgmSpreadSheetFormulaErrorCode& AErrorCode) override
    {
        // Both ends are included, so rows 2 to 4 give 4 - 2 + 1 = 3 rows.
        ADimension.SetDimension(FArea.Bottom - FArea.Top + 1, FArea.Right - FArea.Left + 1);
        AErrorCode = ecNone;
    }
    void GetValue(TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode) override
    {
        // Asked for one value, an area gives its top left cell.
        GetCellValue(View(), FArea.Top, FArea.Left, AValue, AErrorCode);
    }
    void GetValueAsArrayItem(int ARow, int AColumn, TuiVariant& AValue,
                             TgmSpreadSheetFormulaErrorCode& AErrorCode) override
    {
        // The indexes are offsets from the top left cell: in an area starting at row 2, ARow 1
        // reads row 3.
        GetCellValue(View(), FArea.Top + ARow, FArea.Left + AColumn, AValue, AErrorCode);
    }
    // Implicit intersection: the area's cell in the anchor's row or column.
    void GetValueRelatedWithCell(const QPoint& ACell, TuiVariant& AValue,
                                 TgmSpreadSheetFormulaErrorCode& AErrorCode) override
    {
        if (IsCell())
            return GetValue(AValue, AErrorCode);
        // In ACell, y is the row and x the column. For A1:A5, an anchor in row 2 reads row 2 of
        // column 0; an anchor in row 7 falls through to the error.
        if (FArea.Left == FArea.Right && ACell.y() >= FArea.Top && ACell.y() <= FArea.Bottom)
            return GetCellValue(View(), ACell.y(), FArea.Left, AValue, AErrorCode);
        if (FArea.Top == FArea.Bottom && ACell.x() >= FArea.Left && ACell.x() <= FArea.Right)
            return GetCellValue(View(), FArea.Top, ACell.x(), AValue, AErrorCode);
        // Reached by areas more than one cell wide and high, and by anchors outside a single row
        // or column.
        AValue = TuiVariant();
        AErrorCode = ecValue;
    }
    bool ForEach(TgmSpreadSheetForEachCallBack AProc, void* AData, TgmSpreadSheetFormulaErrorCode& AErrorCode) override
    {
        bool answer = true;
        // Goes down each column before moving right: A1:B2 is visited as A1, A2, B1, B2.
        for (int column = FArea.Left; column <= FArea.Right; ++column)
            for (int row = FArea.Top; row <= FArea.Bottom; ++row) {
                TuiVariant value;
                GetCellValue(View(), row, column, value, AErrorCode);
                TgmSpreadSheetForEachCellInfo info{column, row, View()};
                // The callback is called even when the cell holds an error, which it receives in
                // AErrorCode.
                answer = AProc(value, false, AErrorCode, AData, &info);
                // A false answer or an error still set after the callback ends the walk, and the
                // later cells are not read.
                if (!answer || AErrorCode != ecNone)
                    return false;
            }
        return answer;
    }

private:
    bool IsCell() const { return FArea.Left == FArea.Right && FArea.Top == FArea.Bottom; }
    TRect FArea;
    // Not owned. Null means that no sheet was named for the reference.
    TgmSpreadSheetCustomView* FView;
};

// Equal corners make IsCell() true, so the inherited methods treat it as a single value.
class TTestCellReferenceToken : public TTestAreaReferenceToken
{
public:
    TTestCellReferenceToken(int ARow, int AColumn, TgmSpreadSheetCustomView* AView = nullptr)
        : TTestAreaReferenceToken(ARow, AColumn, ARow, AColumn, AView)
    {
    }
};

// A controller and a formula outside any workbook, with settings of their
// own.
class TTestFreeController : public TgmSpreadSheetCustomFormulaController
{
public:
    TgmSpreadSheetFormatSettings* FormatSettings() const override { return &Settings; }
    // Mutable because the const FormatSettings() hands out a non-const pointer to it.
    mutable TgmSpreadSheetFormatSettings Settings;
};

// Keeps only a pointer to the controller, which must therefore outlive the formula.
class TTestFreeFormula : public TgmSpreadSheetCustomFormula
{
public:
    explicit TTestFreeFormula(TgmSpreadSheetCustomFormulaController* AController) : FController(AController) {}
    TgmSpreadSheetCustomFormulaController* Controller() const override { return FController; }

private:
    TgmSpreadSheetCustomFormulaController* FController;
};

// Builders of postfix chains for tests.
inline TgmSpreadSheetFormulaToken* gmTestChain(std::initializer_list<TgmSpreadSheetFormulaToken*> ATokens)
{
    // Operands come before their operator: A1+B1 is the cell (0, 0), the cell (0, 1), then opAdd.
    // An empty list gives null.
    TgmSpreadSheetFormulaToken* first = nullptr;
    TgmSpreadSheetFormulaToken* last = nullptr;
    for (TgmSpreadSheetFormulaToken* token : ATokens) {
        if (!first)
            first = token;
        else
            TgmSpreadSheetFormulaToken::Add(last, token);
        last = token;
    }
    // The first token stands for the whole chain, as the others are reached from it.
    return first;
}

// Positions count from zero, so B3 is gmTestCell(2, 1). With no view given, the base token's view
// is used.
inline TgmSpreadSheetFormulaToken* gmTestCell(int ARow, int AColumn)
{
    return new TTestCellReferenceToken(ARow, AColumn);
}

// Carries no operands itself; it works on the tokens placed before it in the chain.
inline TgmSpreadSheetFormulaToken* gmTestOp(TgmSpreadSheetFormulaOperation AOperation)
{
    return new TgmSpreadSheetFormulaOperationToken(AOperation);
}
