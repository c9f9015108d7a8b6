#pragma once
// A formula that is not stored in a cell: a text calculated against a sheet
// for a caller that only wants its value. It has a controller of its own, so
// that it never enters the workbook's dependencies or recalculation.

#include "platform/Variant.h"
#include "spreadsheet/formulas/CustomFormula.h"
#include "spreadsheet/formulas/CustomFormulaController.h"

#include <memory>

class TgmCustomSpreadSheet;
class TgmSpreadSheetTableView;

class TgmSpreadSheetExpressionController : public TgmSpreadSheetCustomFormulaController
{
public:
    explicit TgmSpreadSheetExpressionController(TgmCustomSpreadSheet* ASpreadSheet);

    // Numbers, dates and separators read as the workbook's formulas read them.
    TgmSpreadSheetFormatSettings* FormatSettings() const override;
    std::unique_ptr<TgmSpreadSheetAbstractFormulaParser> CreateParser() override;
};

class TgmSpreadSheetExpression : public TgmSpreadSheetCustomFormula
{
public:
    explicit TgmSpreadSheetExpression(TgmSpreadSheetTableView* AView);
    ~TgmSpreadSheetExpression() override;

    TgmSpreadSheetCustomFormulaController* Controller() const override { return FController.get(); }
    TgmSpreadSheetCustomView* View() const override;

    // Parses and calculates AExpression ("=" first); the caller reads
    // ErrorCode and Value. False for a text without "=", which changes
    // nothing; one that does not parse leaves its error code.
    bool Calculate(const QString& AExpression);

private:
    std::unique_ptr<TgmSpreadSheetExpressionController> FController;
    TgmSpreadSheetTableView* FView;
};

// The value of the expression on AView (nullptr: the active sheet); Null
// without a sheet or when the expression gives an error.
TuiVariant gmSpreadSheetEvaluateExpression(TgmCustomSpreadSheet* ASpreadSheet, const QString& AExpression,
                                           TgmSpreadSheetTableView* AView = nullptr);
