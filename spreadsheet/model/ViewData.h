#pragma once
// How formulas, conditional formatting and the worksheet functions read and
// write the cells of a sheet without knowing the worksheet class. The
// worksheet implements it; cells are seen through their read-only data
// interface.

#include "platform/Geometry.h"
#include "platform/Interface.h"
#include "platform/Variant.h"
#include "spreadsheet/model/base/CellData.h"

#include <functional>

enum TgmSpreadSheetFormulaErrorCode : quint8;

using TgmSpreadSheetViewForEachCellProc = std::function<void(IgmSpreadSheetCellData*)>;

class IgmSpreadSheetViewData : public virtual IuiInterface
{
public:
    // Every existing cell of AArea (inclusive, clamped to the sheet), row by
    // row, each row along its columns, all in the given direction.
    virtual void ForEachCell(const TRect& AArea, const TgmSpreadSheetViewForEachCellProc& AProc,
                             bool AGoForward = true) = 0;
    // The cell at a position, or nullptr.
    virtual IgmSpreadSheetCellData* GetCellData(int ARow, int AColumn) = 0;
    // The highest possible indexes (16383, 1048575).
    virtual int GetMaxColumnIndex() const = 0;
    virtual int GetMaxRowIndex() const = 0;
    // The search of the keyboard's "jump to the next filled cell": when column
    // AColumn has an item, the next (previous) existing column item, else the
    // next (previous) existing cell of row ARow after AColumn; the last
    // (first) column when there is none.
    virtual int GetNextColumnWithNonEmptyCell(int ARow, int AColumn, bool AGoForward) = 0;
    // The same with rows and columns exchanged.
    virtual int GetNextRowWithNonEmptyCell(int ARow, int AColumn, bool AGoForward) = 0;
    // The first row of ARow..ALastRow that holds a cell in column AColumn,
    // or -1: area walks skip the rows between in a few steps.
    virtual int GetNextRowWithCell(int ARow, int AColumn, int ALastRow) = 0;
    // True when the row has no item or its item is visible.
    virtual bool IsRowVisible(int ARow) = 0;
    // Creates the cell and stores the error code when it is not ecNone, else
    // the value.
    virtual void SetCellValue(int ARow, int AColumn, TgmSpreadSheetFormulaErrorCode AErrorCode,
                              const TuiVariant& AValue) = 0;
};
