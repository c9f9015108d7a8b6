#pragma once
// A stand-in sheet whose row and column lists (and their outline groups)
// record into a real workbook history.

#include "spreadsheet/model/history/History.h"

#include "support/TableItemsFakeSheet.h"

class THistoryRecordingSheet : public TFakeTableItemsSheet
{
public:
    TgmSpreadSheetHistory* History = nullptr;
    IgmSpreadSheetTableItemsHistory* GetHistory() const override
    {
        return dynamic_cast<IgmSpreadSheetTableItemsHistory*>(History);
    }
    IgmSpreadSheetTableItemGroupsHistory* GetGroupsHistory() const override
    {
        return dynamic_cast<IgmSpreadSheetTableItemGroupsHistory*>(History);
    }
};
