#include "spreadsheet/model/PageControl.h"

#include "spreadsheet/model/SpreadSheet.h"

void TgmSpreadSheetPageControl::SetVisible(bool value)
{
    if (FVisible == value)
        return;
    FVisible = value;
    if (TgmCustomSpreadSheet* workbook = SpreadSheet())
        workbook->AddChanges({sscLayout, sscModified});
}
