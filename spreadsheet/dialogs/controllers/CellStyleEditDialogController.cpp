/*
 * Supplies the default answers of the dialog's controllers, drawn from the style collection a
 * derived class returns, and a controller that presents one borrowed style as a whole selection.
 */
#include "spreadsheet/dialogs/controllers/CellStyleEditDialogController.h"

#include "spreadsheet/model/styles/CellStyles.h"

TgmSpreadSheetCellStyleEditDialogCustomController::TgmSpreadSheetCellStyleEditDialogCustomController()
    : FCapabilities{csecNumber, csecAlignment, csecFont, csecBorder, csecFill, csecProtection}
{
}

TgmSpreadSheetFontHandle* TgmSpreadSheetCellStyleEditDialogCustomController::DefaultFont() const
{
    return CellStyles()->Fonts()->DefaultFont();
}

const TgmSpreadSheetPredefinedFormats& TgmSpreadSheetCellStyleEditDialogCustomController::PredefinedFormats() const
{
    return CellStyles()->Formats()->PredefinedFormats();
}

TgmSpreadSheetNumberFormatResult TgmSpreadSheetCellStyleEditDialogCustomController::FormatFocusedCellValue(const QString&)
{
    return {};
}

TgmSpreadSheetCellStyleEditDialogSingleStyleController::TgmSpreadSheetCellStyleEditDialogSingleStyleController(
    TgmSpreadSheetCellStyles* ACellStyles, TgmSpreadSheetCellStyle* AStyle)
    : FCellStyles(ACellStyles), FStyle(AStyle)
{
    // Replaces the full set of pages chosen by the base constructor.
    SetCapabilities({csecNumber, csecFont, csecBorder, csecFill});
}

void TgmSpreadSheetCellStyleEditDialogSingleStyleController::EnumCellStyles(
    const TgmSpreadSheetCellStyleEnumProcRef& AProcRef, bool)
{
    // Area edges are inclusive, so row 0 and column 0 are first and last at once and all four
    // sides count as outer borders.
    AProcRef(FStyle, 0, 0, TRect(0, 0, 0, 0));
}
