#include "spreadsheet/model/styles/DefaultCellStyle.h"

void TgmSpreadSheetDefaultCellStyle::SetHandle(TgmSpreadSheetCellStyleHandle* AValue)
{
    if (!AValue || AValue == Handle() || Handle()->IsEqual(AValue))
        return;
    Update([&] { Handle()->Assign(*AValue); });
}

void TgmSpreadSheetDefaultCellStyle::Reset()
{
    // A fresh handle that is never interned: interning it would leave an
    // unreferenced style in the table.
    std::unique_ptr<TgmSpreadSheetCellStyleHandle> fresh = CellStyles()->CreateStyle();
    SetHandle(fresh.get());
}

void TgmSpreadSheetDefaultCellStyle::Changed()
{
    CellStyles()->DefaultStyleChanged();
    DoChanged();
}
