/*
 * Connects the general cell formatting commands to one worksheet. Each static command builds a
 * short-lived adapter over the sheet and hands it to TgmSpreadSheetCellStylesHelper, which works
 * through the overridden methods. Updates go to the sheet and undo grouping to the workbook's
 * history, so every begin call needs its matching end call. The adapter holds the sheet by
 * reference and must not outlive it.
 */
#include "spreadsheet/view/TableViewCellStylesSheet.h"

#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/history/HistoryActions.h"
#include "spreadsheet/model/Selection.h"

TgmSpreadSheetTableViewCellStylesSheet::TgmSpreadSheetTableViewCellStylesSheet(TgmSpreadSheetTableView& AView)
    : FView(AView), FEnumHelper(&AView)
{
}

void TgmSpreadSheetTableViewCellStylesSheet::BeginUpdate()
{
    FView.BeginUpdate();
}

void TgmSpreadSheetTableViewCellStylesSheet::EndUpdate()
{
    FView.EndUpdate();
}

void TgmSpreadSheetTableViewCellStylesSheet::BeginFormatCellAction()
{
    if (TgmSpreadSheetHistory* history = FView.SpreadSheet()->History())
        history->BeginAction<TgmSpreadSheetHistoryFormatCellAction>();
}

void TgmSpreadSheetTableViewCellStylesSheet::EndFormatCellAction()
{
    if (TgmSpreadSheetHistory* history = FView.SpreadSheet()->History())
        history->EndAction();
}

std::vector<TRect> TgmSpreadSheetTableViewCellStylesSheet::SelectedAreas(const TgmSpreadSheetTableView& AView)
{
    const TgmSpreadSheetTableViewSelection* selection = AView.Selection();
    std::vector<TRect> result;
    if (selection->Count() > 1) {
        for (int i = 0; i < selection->Count(); ++i)
            result.push_back(selection->Items(i));
        return result;
    }
    const TRect area = selection->Area();
    // A negative corner means that there is no cell to format. The result then stays empty instead
    // of holding a rectangle with invalid indexes.
    if (area.Left >= 0 && area.Top >= 0)
        result.push_back(area);
    return result;
}

TuiFontStyles TgmSpreadSheetTableViewCellStylesSheet::GetFocusedCellFontStyle() const
{
    const TgmSpreadSheetTableViewSelection* selection = FView.Selection();
    const int row = selection->FocusedRow();
    const int column = selection->FocusedColumn();
    // Without a focused cell there is no style to look up, so the answer is the empty set and a
    // style command sees nothing switched on.
    if (row < 0 || column < 0)
        return {};
    return FView.GetCellStyleHandle(row, column, FView.GetCell(row, column))->Font()->Style;
}

// The commands over a worksheet

void TgmSpreadSheetTableViewCellStylesSheet::SaveBorder(TgmSpreadSheetTableView& AView, bool AIsBorder)
{
    // A new adapter for each command also means a new enumeration helper, so nothing remembered
    // about the areas of one command reaches the next.
    TgmSpreadSheetTableViewCellStylesSheet sheet(AView);
    TgmSpreadSheetCellStylesHelper::SaveBorder(sheet, AIsBorder);
}

void TgmSpreadSheetTableViewCellStylesSheet::SaveFontStyle(TgmSpreadSheetTableView& AView, TuiFontStyle AFontStyle)
{
    TgmSpreadSheetTableViewCellStylesSheet sheet(AView);
    TgmSpreadSheetCellStylesHelper::SaveFontStyle(sheet, AFontStyle);
}

void TgmSpreadSheetTableViewCellStylesSheet::SaveNumberFormat(TgmSpreadSheetTableView& AView, int AFormat)
{
    TgmSpreadSheetTableViewCellStylesSheet sheet(AView);
    TgmSpreadSheetCellStylesHelper::SaveNumberFormat(sheet, AFormat);
}
