#include "spreadsheet/formulas/Expression.h"

#include "platform/ScopeExit.h"
#include "spreadsheet/formulas/AbstractFormulaParser.h"
#include "spreadsheet/formulas/WorkbookFormulaParser.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"

TgmSpreadSheetExpressionController::TgmSpreadSheetExpressionController(TgmCustomSpreadSheet* ASpreadSheet)
    : TgmSpreadSheetCustomFormulaController(ASpreadSheet)
{
}

TgmSpreadSheetFormatSettings* TgmSpreadSheetExpressionController::FormatSettings() const
{
    if (!SpreadSheet())
        return nullptr;
    auto* own = dynamic_cast<TgmSpreadSheetCustomFormulaController*>(SpreadSheet()->FormulaController());
    return own ? own->FormatSettings() : SpreadSheet()->FormatSettings();
}

std::unique_ptr<TgmSpreadSheetAbstractFormulaParser> TgmSpreadSheetExpressionController::CreateParser()
{
    return std::make_unique<TgmSpreadSheetFormulaParser>(SpreadSheet());
}

TgmSpreadSheetExpression::TgmSpreadSheetExpression(TgmSpreadSheetTableView* AView)
    : FController(std::make_unique<TgmSpreadSheetExpressionController>(AView->SpreadSheet())), FView(AView)
{
}

TgmSpreadSheetExpression::~TgmSpreadSheetExpression()
{
    // The base forgets the formula in its controller, which must still live.
    if (FController)
        FController->Remove(this);
}

TgmSpreadSheetCustomView* TgmSpreadSheetExpression::View() const
{
    return FView;
}

bool TgmSpreadSheetExpression::Calculate(const QString& AExpression)
{
    std::unique_ptr<TgmSpreadSheetAbstractFormulaParser> parser = FController->CreateParser();
    if (!parser || !parser->ParseFormula(AExpression, this))
        return false;
    // In the list only while it calculates: the list owns its formulas, and
    // this one belongs to the caller.
    FController->Add(std::unique_ptr<TgmSpreadSheetCustomFormula>(this));
    TuiScopeExit leave([this] { FController->Remove(this); });
    FController->Calculate();
    return true;
}

TuiVariant gmSpreadSheetEvaluateExpression(TgmCustomSpreadSheet* ASpreadSheet, const QString& AExpression,
                                           TgmSpreadSheetTableView* AView)
{
    if (!AView && ASpreadSheet)
        AView = ASpreadSheet->ActiveSheetAsTable();
    if (!AView)
        return TuiVariant::Null();
    TgmSpreadSheetExpression expression(AView);
    // A text that is no formula has no value, rather than the 0 of an
    // expression never calculated; an error of the parse or of the
    // calculation has none either. The value is read before the error, which
    // it settles.
    if (!expression.Calculate(AExpression) || expression.ErrorCode() != ecNone)
        return TuiVariant::Null();
    const TuiVariant value = expression.Value();
    return expression.GetActualErrorCode() != ecNone ? TuiVariant::Null() : value;
}
