#pragma once
// The sheet tab bar's settings, owned by the workbook: whether the bar is
// shown. The bar itself is drawn by the widget that shows the workbook;
// the document formats that keep the bar's visibility (XLSX and the native
// format) read and write Visible, and so does the restore point taken
// before a load.

#include "spreadsheet/model/PersistentObject.h"

class TgmSpreadSheetPageControl : public TgmSpreadSheetPersistentObject
{
public:
    explicit TgmSpreadSheetPageControl(TgmCustomSpreadSheet* spreadSheet) : TgmSpreadSheetPersistentObject(spreadSheet)
    {
    }

    // The bar is shown; True on creation. A change lays the workbook out
    // again and marks the document modified.
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);

private:
    bool FVisible = true;
};
