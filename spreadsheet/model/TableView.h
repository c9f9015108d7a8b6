#pragma once
// The worksheet: the only kind of sheet the workbook creates. Cells, rows,
// columns, merged areas and the selection hang off it.

#include "spreadsheet/model/CustomView.h"

class TgmSpreadSheetTableView : public TgmSpreadSheetCustomView
{
public:
    using TgmSpreadSheetCustomView::TgmSpreadSheetCustomView;

    // The view class of worksheets, for AddSheet and InsertSheet.
    static std::unique_ptr<TgmSpreadSheetCustomView> Create(TgmCustomSpreadSheet* owner)
    {
        return std::make_unique<TgmSpreadSheetTableView>(owner);
    }
};
