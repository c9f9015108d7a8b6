#pragma once
// Walks every style that an area of a worksheet shows, so that the Format
// Cells dialog can show the current values and the format commands can
// change them all.
//
// An area shows the styles of its existing cells, of the whole columns and
// rows it covers, and, where no cell exists, what a row and a column show
// together (a fake style, TgmSpreadSheetFakeCellStyle) or the workbook's
// default. PrepareToSave first makes the items and cells that a change of
// the area must reach; ProcessArea then reports the styles. Only what exists
// is visited; a style shown at many empty crossings is reported once per
// distinct pair of row and column styles (TCache).
//
// While the whole sheet is processed the sheet's merge-cell-styles lock is
// held, so that a change of a column's or row's style is not spread to its
// cells (they are reported and changed one by one anyway).

#include "platform/Geometry.h"
#include "spreadsheet/model/styles/CellStyle.h"

#include <map>
#include <memory>
#include <set>

class TgmSpreadSheetCellStyleEditMemo;
class TgmSpreadSheetTableItem;
class TgmSpreadSheetTableView;

class TgmSpreadSheetTableViewEnumCellStylesHelper
{
public:
    // The styles already reported by the cross-style step.
    class TCache
    {
    public:
        // True (and kept) when AStyle was not reported yet.
        bool Add(const TgmSpreadSheetCellStyleHandle* AStyle) { return FStyles.insert(AStyle).second; }
        // True (and kept) when the pair was not reported yet.
        bool Add(const TgmSpreadSheetCellStyleHandle* ARowStyle, const TgmSpreadSheetCellStyleHandle* AColumnStyle)
        {
            return FCrossStyles[ARowStyle].insert(AColumnStyle).second;
        }
        void Clear()
        {
            FStyles.clear();
            FCrossStyles.clear();
        }

    private:
        std::set<const TgmSpreadSheetCellStyleHandle*> FStyles;
        std::map<const TgmSpreadSheetCellStyleHandle*, std::set<const TgmSpreadSheetCellStyleHandle*>> FCrossStyles;
    };

    explicit TgmSpreadSheetTableViewEnumCellStylesHelper(TgmSpreadSheetTableView* ASheet);
    ~TgmSpreadSheetTableViewEnumCellStylesHelper();
    TgmSpreadSheetTableViewEnumCellStylesHelper(const TgmSpreadSheetTableViewEnumCellStylesHelper&) = delete;
    TgmSpreadSheetTableViewEnumCellStylesHelper& operator=(const TgmSpreadSheetTableViewEnumCellStylesHelper&) = delete;

    TgmSpreadSheetTableView* Sheet() const { return FSheet; }
    // Also report the styles shown where no cell exists (off at creation).
    bool EnumDefaultStyles() const { return FEnumDefaultStyles; }
    void SetEnumDefaultStyles(bool AValue) { FEnumDefaultStyles = AValue; }

    // Makes what a style change of AArea must reach: the row items of whole
    // rows, the column items of whole columns (also for the whole sheet),
    // else every row item and cell of the area.
    void PrepareToSave(const TRect& AArea);
    // Calls AProc for the styles AArea shows: whole columns' and rows'
    // styles where the area spans them, every existing cell, and with
    // EnumDefaultStyles the styles of empty positions. An exception of AProc
    // ends the walk; the cache and the sheet's lock are restored. With
    // AMemo, the cells' styles go through it (AProc must suit it, see
    // TgmSpreadSheetCellStyleEditMemo); the others take AProc itself.
    void ProcessArea(const TRect& AArea, const TgmSpreadSheetCellStyleEnumProcRef& AProc,
                     TgmSpreadSheetCellStyleEditMemo* AMemo = nullptr);

protected:
    void EnumColumnStyles(const TRect& AArea, const TgmSpreadSheetCellStyleEnumProcRef& AProc);
    void EnumRowStyles(const TRect& AArea, const TgmSpreadSheetCellStyleEnumProcRef& AProc);
    void EnumCrossStyles(const TRect& AArea, const TgmSpreadSheetCellStyleEnumProcRef& AProc);

private:
    // Answers how many cells it reported.
    qint64 EnumCells(const TRect& AArea, const TgmSpreadSheetCellStyleEnumProcRef& AProc,
                     TgmSpreadSheetCellStyleEditMemo* AMemo);

    std::unique_ptr<TCache> FCache;
    bool FEnumDefaultStyles = false;
    // Some row of the processed areas shows the default style or has no
    // item; it stays set for the helper's life, across areas.
    bool FHasEntireRowWithDefaultStyle = false;
    TgmSpreadSheetTableView* FSheet;
};
