#include "spreadsheet/model/FormulaController.h"

#include "platform/Localizer.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/base/Messages.h"

TgmSpreadSheetFormulaErrorCode TgmSpreadSheetFormulaController::FormulaErrorCode(const TgmSpreadSheetFormula*) const
{
    return ecNone;
}

void TgmSpreadSheetFormulaController::ReadCellFormula(TuiReader&, TgmSpreadSheetCell&,
                                                      TgmSpreadSheetFormulaAsTextInfoList*)
{
    // The record's layout belongs to the formula engine.
    throw EgmSpreadSheetFormatError(sgmErrorUnsupportedDocumentFormat.Text());
}

void TgmSpreadSheetFormulaController::ResolveFormulas(TgmSpreadSheetFormulaAsTextInfoList&)
{
    // Without a formula engine no formula text can be read.
    throw EgmSpreadSheetFormatError(sgmErrorUnsupportedDocumentFormat.Text());
}

void TgmSpreadSheetFormulaController::WriteCellFormula(TuiWriter&, const TgmSpreadSheetFormula*) const
{
    // Formula objects come from the formula engine only.
    throw EgmSpreadSheetError(uiFormat(sgmErrorInternal, {QStringLiteral("WriteCellFormula")}));
}

void TgmSpreadSheetFormulaController::RestoreCellFormulaText(TgmSpreadSheetCell& ACell, const QString& AText)
{
    if (!SetCellFormulaText(ACell, AText))
        ACell.SetText(AText, true);
}
