/*
 * Looks up the spreadsheet and its history through the view on each call, storing neither.
 */
#include "spreadsheet/model/TableViewHelper.h"

#include "spreadsheet/model/SpreadSheet.h"

TgmCustomSpreadSheet* TgmSpreadSheetCustomTableViewHelper::SpreadSheet() const
{
    return FView->SpreadSheet();
}

TgmSpreadSheetHistory* TgmSpreadSheetCustomTableViewHelper::History() const
{
    // The view's spreadsheet must not be null here.
    return FView->SpreadSheet()->History();
}
