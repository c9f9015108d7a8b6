#pragma once
// The style shown beside a position of a worksheet, across one of its sides:
// what the shared-border rule and the fake style of empty crossings compare
// a cell's borders and fill with.
//
// This is the sheet's own answer, by the worksheet's style rule
// (GetCellStyleHandle: the cell's style, else a styled row's, else a styled
// column's, else the workbook's default). It skips no hidden rows or columns
// and knows nothing of laid-out elements; the sheet layout will answer it
// once it exists.

#include "platform/Graphics.h"

class TgmSpreadSheetCellStyleHandle;
class TgmSpreadSheetTableView;

// The handle shown at the position next to (ARow, AColumn) on ASide; the
// workbook's default style beyond the edges of the sheet.
TgmSpreadSheetCellStyleHandle* gmSpreadSheetGetNeighborCellStyleHandle(const TgmSpreadSheetTableView& AView, int ARow,
                                                                      int AColumn, TuiBorder ASide);
