#pragma once
// Packing a worksheet: frees the cells, rows and columns that carry nothing,
// so that a sheet after clearing, filling or formatting holds only what it
// shows. The worksheet's Pack runs it.
//
// A cell goes when it is empty, lies in no merged area, shows no style of
// its own (it shows what the position would show without it: the row's
// style unless that is the default, else the column's) and no floating
// object is anchored to it. A row or column item goes when it is visible,
// of the default size and style, and no cell remains in it. Each freed
// object leaves its undo record with the history.
//
// Left out: hiding the cell hint of the sheet's controller first (the hint
// joins with the editing controller).

#include "spreadsheet/model/TableViewHelper.h"

#include "platform/Geometry.h"

#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

class TgmSpreadSheetCell;
class TgmSpreadSheetTableItem;
class TgmSpreadSheetTableItems;
class TgmSpreadSheetTableRowCells;

class TgmSpreadSheetTableViewPackHelper : public TgmSpreadSheetCustomTableViewHelper
{
public:
    using TgmSpreadSheetCustomTableViewHelper::TgmSpreadSheetCustomTableViewHelper;

    // Frees what carries nothing and reports the change to the sheet.
    void Pack();
    // The same for the cells of AArea and the rows and columns it crosses
    // only (a clear packs what it touched, not the whole sheet).
    void Pack(const TRect& AArea);

protected:
    // Frees the unused cells of AArea; the columns in which a cell stays
    // are marked.
    void RemoveUnusedCells(const TRect& AArea);
    // Frees the items of AItems from AFirst to ALast that carry nothing;
    // AHoldsCells tells whether an item still has cells.
    void RemoveUnusedItems(TgmSpreadSheetTableItems& AItems, qint32 AFirst, qint32 ALast,
                           const std::function<bool(const TgmSpreadSheetTableItem&)>& AHoldsCells);
    // sscData and sscLayout when a cell went, else sscLayout.
    void AddChanges();
    // Whether a floating object is anchored to the cell (or a comment
    // belongs to it).
    virtual bool IsCellUsedByFloatingObjects(const TgmSpreadSheetCell& ACell) const;

private:
    // A row of a whole-sheet pack read ahead on several threads: whether it
    // holds an empty cell; the cells of one that does not are counted.
    struct TRowAhead
    {
        qint32 Row;
        const TgmSpreadSheetTableRowCells* Cells;
        bool HoldsEmptyCell;
    };
    using TRowsAhead = std::vector<TRowAhead>;
    // Reads ahead the rows from AFrom to ALast holding cells, a window of
    // them, on AThreads threads; the cells of the rows without an empty
    // one are counted. The last row of the window.
    qint32 CountRowsAhead(qint32 AFrom, qint32 ALast, int AThreads, TRowsAhead& ARows);
    bool CanFreeCell(const TgmSpreadSheetCell& ACell) const;
    static bool CanFreeItem(const TgmSpreadSheetTableItem& AItem);

    bool FHasUnusedCells = false;
    // The cells that floating objects use, gathered once per pack: asking
    // every object for every cell would cost cells times objects.
    mutable std::optional<std::unordered_set<const TgmSpreadSheetCell*>> FUsedCells;
    // The cells that stay in each column, counted while the whole sheet is
    // packed (the sheet's used area is taken from them); empty during an
    // area pack.
    std::vector<qint32> FColumnCounts;
};
