#pragma once
// The rows and the columns of a worksheet.
//
// The cells of a row are indexed by the row's record of cells (16 bytes,
// kept by the rows list in pages of rows), sorted by column; the cells
// themselves sit in the cell pool and never move. Cells made left to right,
// as every file reader and fill makes them, sit side by side in the pool,
// and the record keeps them as one run: the first cell and a count, no
// pointer per cell. A cell made out of order, or taken from the middle of
// the run, turns the record into an array of pointers. A row item (56 bytes,
// from the row pool) exists only for a row with a size, a style, a hidden
// state or an outline flag of its own: a row of plain cells costs its
// record alone. A column owns no cells and reaches them through the rows.
// Creating a cell makes sure its column item exists too, so the columns list
// always knows which columns hold cells.
//
// Rows also track which of them need their automatic height recomputed
// (best-fit dirty: on the row item, else on the record); the list counts
// them, so that checking the heights on every layout pass costs nothing when
// none is dirty.
//
// The cell class belongs to the worksheet (CreateCellObject); a new cell
// under a styled row and a styled column takes the merge of both styles
// (CellAdded), unless the workbook is reading cells, which bring their own.
//
// The table of rows lists by slot (TgmSpreadSheetTableRows::FromSlot) is one
// for the whole process, by design, not a service of the workbook: a cell
// and a row's record name their rows list by a 32-bit key (the list's slot
// above the row's number, RowKeyBits) instead of a pointer, which keeps a
// cell small, and a cell finds its sheet, and so its workbook, through that
// key: the table must answer before any workbook is known. It holds nothing
// that a program or a test chooses: a list takes a free slot when it is made
// and gives it back when it goes (under a lock, as lists are made and freed
// on any thread), and nothing depends on which slot a list got, so tests
// stay independent of one another and of their order. The price is a bound
// on the rows lists alive at once, in all workbooks together (SlotCount,
// 4,096 sheets); one more raises "Too many worksheets are open at once".

#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/storage/ColumnCellCounts.h"
#include "spreadsheet/model/TableItems.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

constexpr qint32 gmMaxRowIndex = 1048575;
constexpr qint32 gmMaxColumnIndex = 16383;

// The tallest a row is fitted to its cells: 409.5 points at 96 dpi, the
// tallest row a spreadsheet file holds. A taller one would be read back
// shorter and fitted again after the notes were placed by it, moving them.
constexpr int gmMaxFittedRowSize = 546;

class TgmSpreadSheetSharedString;
class TgmSpreadSheetTableRow;
class TgmSpreadSheetTableRows;

// What a file reader knows of the cells it hands over together, which
// AppendLoadedCells then takes as given: their columns rise from one to the
// next within the sheet, each shared string is given, and none of them is a
// formatted text.
struct TgmSpreadSheetLoadedRunFacts
{
    bool ColumnsRise = false;
    bool PlainTexts = false;
};

// What the thread that made a run of cells ahead knows of them
// (TgmSpreadSheetLoadedCellMaker), which AppendMadeCells takes as given.
struct TgmSpreadSheetMadeRunFacts
{
    // The key of the row they were made for, the first one's column and the
    // style every one of them holds.
    quint32 RowKey = 0;
    qint32 FirstColumn = 0;
    TgmSpreadSheetCellStyleHandle* Style = nullptr;
    // Their slots follow one another in the pool.
    bool Adjacent = false;
    // Each cell's column is the one after the cell before's.
    bool Consecutive = false;
    // Some cell holds a value.
    bool Valued = false;
    // None of their texts is a formatted one.
    bool PlainTexts = false;
};

// A cell a file reader hands over with the rest of its row
// (TgmSpreadSheetTableRowCells::AppendLoadedCells): its column, its style
// (nullptr: the one a new cell takes) and its first value, a number, an
// interned text or none.
struct TgmSpreadSheetLoadedCell
{
    enum TKind : quint8 { lkBlank, lkFloat, lkSharedString };
    qint32 Column = 0;
    TKind Kind = lkBlank;
    TgmSpreadSheetCellStyleHandle* Style = nullptr;
    union {
        double Number = 0;
        TgmSpreadSheetSharedString* String;
    };
};

// The cells of a row sorted by column: a record of 16 bytes that the rows
// list keeps for every row (in pages of rows, see TgmSpreadSheetTableRows),
// whether or not the row has a row item. Look-ups are binary searches;
// adding or removing a cell in an array moves the pointers after it (a row
// holds at most 16,384).
class TgmSpreadSheetTableRowCells
{
public:
    TgmSpreadSheetTableRowCells(const TgmSpreadSheetTableRowCells&) = delete;
    TgmSpreadSheetTableRowCells& operator=(const TgmSpreadSheetTableRowCells&) = delete;

    // The row item, made when the row has none.
    TgmSpreadSheetTableRow* Row() const;
    // The row item, or nullptr.
    TgmSpreadSheetTableRow* RowItem() const;
    // The rows list the record belongs to.
    TgmSpreadSheetTableRows* Rows() const;
    // The row's number.
    qint32 RowIndex() const { return qint32(FKey & RowKeyMask); }
    qint32 GetMinItemIndex() const { return 0; }
    qint32 GetMaxItemIndex() const { return gmMaxColumnIndex; }

    TgmSpreadSheetCell* First() const { return ItemCount() ? ItemAt(0) : nullptr; }
    TgmSpreadSheetCell* Last() const { return ItemCount() ? ItemAt(ItemCount() - 1) : nullptr; }
    // The column of the first cell; 0 when empty.
    qint32 FirstIndex() const;
    // The column of the last cell; -1 when empty.
    qint32 LastIndex() const;
    // LastIndex + 1; 0 when empty.
    qint64 Count() const { return qint64(LastIndex()) + 1; }
    // The number of cells.
    qint32 ItemCount() const { return FCellCount; }
    bool IsEmpty() const { return FCellCount == 0; }
    // The cell at APosition (0 .. ItemCount - 1) in column order.
    TgmSpreadSheetCell* ItemAt(qint32 APosition) const
    {
        return IsRun() ? static_cast<TgmSpreadSheetCell*>(FCellStore) + APosition
                       : static_cast<TgmSpreadSheetCell**>(FCellStore)[APosition];
    }
    // The position of the first cell whose column is >= AColumn (ItemCount
    // when there is none).
    qint32 PositionAtOrAfter(qint32 AColumn) const { return LowerBound(AColumn); }
    // Whether a load gave every cell of the row one style and no formatted
    // text, and nothing changed them since (a fit measures the first cell).
    bool LoadedInOneStyle() const { return FLoadedInOneStyle; }

    // The first cell whose column is >= AColumn, or nullptr.
    TgmSpreadSheetCell* FindItem(qint32 AColumn) const;
    // The cell in this column, or nullptr.
    TgmSpreadSheetCell* GetItem(qint32 AColumn) const;
    // The cell in this column, created (the sheet told, the column item made)
    // when absent; a column outside the sheet raises EuiArgumentOutOfRange.
    TgmSpreadSheetCell* GetOrCreateItem(qint32 AColumn);
    TgmSpreadSheetCell* CreateItem(qint32 AColumn) { return GetOrCreateItem(AColumn); }
    // The road of the file readers: while the workbook reads a document, a
    // cell after the last one of the row is made with the style the file
    // gives it (nullptr: the one a new cell takes) without reporting each
    // change (the load reports the sheet as a whole). Any other cell takes
    // the ordinary road (GetOrCreateItem, then SetStyleHandle).
    TgmSpreadSheetCell* AppendLoadedCell(qint32 AColumn, TgmSpreadSheetCellStyleHandle* AStyle);
    // Many cells of the load road at once: the sheet is left as by
    // AppendLoadedCell and SetLoadedFloat or SetLoadedSharedString for each
    // cell in turn, but what those do per cell is done once for the row
    // (the cell pool asked once, the row's fit and the sheet's change flags
    // marked once). Cells whose columns do not rise after the row's last
    // cell, or a sheet that does not read a document, take that road cell
    // by cell.
    void AppendLoadedCells(const TgmSpreadSheetLoadedCell* ACells, qint32 ACount,
                           TgmSpreadSheetLoadedRunFacts AFacts = {});
    // Files a run of cells a reader's thread made ahead for this row
    // (TgmSpreadSheetLoadedCellMaker), their columns rising: the sheet is
    // left as AppendLoadedCells leaves it, but the cells are not read when
    // the facts tell what they hold (they hold their row's key and the
    // sheet's default style already, and the caller took their texts'
    // references), only linked: a cell's memory stays with the thread that
    // made it. Answers false, taking none, where AppendLoadedCells would
    // take the cell-by-cell road or where they were made for another row or
    // style; the caller still owns them then.
    bool AppendMadeCells(TgmSpreadSheetCell* const* ACells, qint32 ACount, TgmSpreadSheetMadeRunFacts AFacts);
    // The row key of ARow in the rows list of ASlot.
    static quint32 RowKey(quint32 ASlot, qint32 ARow) { return (ASlot << RowKeyBits) | quint32(ARow); }
    // The neighbours of a cell of this row.
    TgmSpreadSheetCell* NextOf(const TgmSpreadSheetCell* ACell) const;
    TgmSpreadSheetCell* PrevOf(const TgmSpreadSheetCell* ACell) const;

    // Links a cell taken out of a row (ExtractItem) in at its column, which
    // must be free (else EgmException, the cell stays out).
    void InsertItem(TgmSpreadSheetCell* ACell);
    // Takes a cell of this row out; it stays alive, owned by the caller.
    void ExtractItem(TgmSpreadSheetCell* ACell);
    // Deletes a cell of this row.
    void DeleteItem(TgmSpreadSheetCell* ACell);
    // Deletes every cell.
    void Clear();

    // Adds ADelta to the column of every cell at or after AFromColumn; a
    // shift that leaves the sheet or passes a cell before AFromColumn raises
    // EuiArgumentOutOfRange and changes nothing.
    void ShiftIndexes(qint32 AFromColumn, qint32 ADelta);

    // Calls AProc for every cell of AStartColumn..AFinishColumn, in column
    // order or, backward, the other way. AProc may delete or add cells of
    // the row; the walk goes on after the column it was given.
    template <typename TProc>
    void ForEach(TProc&& AProc, qint32 AStartColumn, qint32 AFinishColumn, bool AGoForward = true);
    template <typename TProc>
    void ForEach(TProc&& AProc, bool AGoForward = true)
    {
        ForEach(std::forward<TProc>(AProc), 0, gmMaxColumnIndex, AGoForward);
    }

    // A cell's row key: the rows list's slot in the high bits, the row below.
    static constexpr int RowKeyBits = 20;
    static constexpr quint32 RowKeyMask = (quint32(1) << RowKeyBits) - 1;

    TgmSpreadSheetTableRowCells() = default;
    ~TgmSpreadSheetTableRowCells() = default;

private:
    friend class TgmSpreadSheetCell;
    friend class TgmSpreadSheetTableRows;

    // The cells as a run from the first one, or an array of pointers.
    bool IsRun() const { return FCapacityBits == 0; }
    qint32 Capacity() const { return IsRun() ? 0 : qint32(1) << FCapacityBits; }
    // Turns a run into an array with room for at least ACapacity cells.
    void MakeArray(qint32 ACapacity);
    // The position of the first cell whose column is >= AColumn.
    qint32 LowerBound(qint32 AColumn) const;
    // The position of ACell (which must be in the row).
    qint32 PositionOf(const TgmSpreadSheetCell* ACell) const;
    void InsertAt(qint32 APosition, TgmSpreadSheetCell* ACell);
    // Makes a cell at APosition and tells the sheet, the column and the row;
    // ALoading spares the change report for all but a row's first cell.
    TgmSpreadSheetCell* CreateAt(qint32 APosition, qint32 AColumn, TgmSpreadSheetCellStyleHandle* AStyle, bool ALoading);
    void RemoveAt(qint32 APosition);
    // Keeps the order after a cell's column changed by ADelta (ShiftIndex).
    void CheckShift(const TgmSpreadSheetCell* ACell, qint64 AColumn) const;
    // Tells the rows' column counts that a cell of AColumn came or went.
    void CountCell(qint32 AColumn, int ADelta);
    // InsertAt for each of ACount new cells after the row's last one.
    void AppendRun(TgmSpreadSheetCell* const* ACells, qint32 ACount);
    // Whether AppendLoadedCells may make the cells as one run.
    bool TakesLoadedRun(const TgmSpreadSheetLoadedCell* ACells, qint32 ACount, bool AColumnsRise) const;
    // Whether the sheet lets a load make its cells as runs.
    bool TakesLoadedRuns() const;

    // The first cell (a run) or the array of pointers.
    void* FCellStore = nullptr;
    quint16 FCellCount = 0;
    // 0 while the cells are a run, else the array holds 1 << FCapacityBits.
    quint8 FCapacityBits = 0;
    // The row's automatic height is stale (rows without a row item).
    bool FBestFitDirty : 1 = false;
    // Every cell of the row came from a load in one style, and none holds a
    // formatted text: fitting the row needs its first cell only. Any other
    // change of the row's cells or their values and styles clears it.
    bool FLoadedInOneStyle : 1 = false;
    // The rows list's slot and the row (RowKeyBits).
    quint32 FKey = 0;
};

// Makes the cells of a file's rows ahead of their sheet, on a thread of the
// reader's own, so that the thread filing them into the sheet need not read
// or write a cell: each loaded cell becomes a cell in the cell pool with the
// key of the row it is for, its column, its value and the default style,
// marked as in its row. It holds no reference yet: the filing thread takes
// the style's for the run and the texts' for a batch of runs, and the cells
// never filed go back with Discard. The slots are taken a batch at a time,
// each after the last, so that the cells of a row and of the rows after it
// mostly sit side by side as the load thread's own would. Nothing here
// touches a workbook: the default style is only stored.
class TgmSpreadSheetLoadedCellMaker
{
public:
    TgmSpreadSheetLoadedCellMaker() = default;
    // Gives back the slots taken and not used.
    ~TgmSpreadSheetLoadedCellMaker();
    TgmSpreadSheetLoadedCellMaker(const TgmSpreadSheetLoadedCellMaker&) = delete;
    TgmSpreadSheetLoadedCellMaker& operator=(const TgmSpreadSheetLoadedCellMaker&) = delete;

    // The cells of ACells, whose columns rise, into AMade for the row of
    // ARowKey (TgmSpreadSheetTableRowCells::RowKey) in AStyle; the facts
    // but PlainTexts are answered. Raises std::bad_alloc, having made none,
    // when the pool has no room.
    TgmSpreadSheetMadeRunFacts Make(const TgmSpreadSheetLoadedCell* ACells, qint32 ACount, quint32 ARowKey,
                                    TgmSpreadSheetCellStyleHandle* AStyle, TgmSpreadSheetCell** AMade);
    // Gives back cells made here and never filed, nullptr entries passed
    // over; AReleaseTexts: their texts' references were taken, and are let
    // go (on the thread that took them).
    static void Discard(TgmSpreadSheetCell* const* ACells, size_t ACount, bool AReleaseTexts);

private:
    static constexpr size_t Batch = 1024;
    // The slots taken, FNext the first not used; room for a batch after
    // fewer than a batch left.
    void* FSlots[2 * Batch];
    size_t FNext = 0;
    size_t FCount = 0;
    const void* FLast = nullptr;
};

class TgmSpreadSheetTableRow : public TgmSpreadSheetTableItem
{
public:
    using TgmSpreadSheetTableItem::TgmSpreadSheetTableItem;
    ~TgmSpreadSheetTableRow() override;

    // Rows live in the row pool.
    static void* operator new(std::size_t ASize);
    static void operator delete(void* APointer);

    // The cells of the row (never nullptr): the rows list's record of the
    // row.
    TgmSpreadSheetTableRowCells* Cells() const;
    TgmSpreadSheetTableRowCells& CellList() { return *Cells(); }

    bool BestFitIsDirty() const { return FKindFlag; }
    void SetBestFitIsDirty(bool AValue);

    TgmSpreadSheetCell* GetCell(qint32 AColumn) const override;
    TgmSpreadSheetCell* CreateCell(qint32 AColumn) override { return CellList().GetOrCreateItem(AColumn); }
    qint64 CellCount() const override;
    void EnumCells(const std::function<void(TgmSpreadSheetCell*)>& AEnumProc) const override;
    // The height the cells need, at least the default row height, and no
    // more than gmMaxFittedRowSize.
    int CalculateBestFit() override;
    void ApplyBestFit() override;
    void BestFitChanged() override;
    void SetSizeFromExtent(const QSize& AExtent) override { SetSize(AExtent.height()); }

    // A cell was created in this row.
    virtual void CellAdded(TgmSpreadSheetCell* ACell);

private:
    friend class TgmSpreadSheetCell;
    friend class TgmSpreadSheetTableRowCells;
};

class TgmSpreadSheetTableColumn : public TgmSpreadSheetTableItem
{
public:
    using TgmSpreadSheetTableItem::TgmSpreadSheetTableItem;

    TgmSpreadSheetCell* GetCell(qint32 ARow) const override;
    // Gets or creates the row item, then the row's cell.
    TgmSpreadSheetCell* CreateCell(qint32 ARow) override;
    // Up to the last used row of the sheet.
    qint64 CellCount() const override;
    void EnumCells(const std::function<void(TgmSpreadSheetCell*)>& AEnumProc) const override;
    void SetSizeFromExtent(const QSize& AExtent) override { SetSize(AExtent.width()); }
    // Moves the column's cells along (their column changes with it). The
    // caller keeps the cell lists ordered.
    void ShiftIndex(qint32 ADelta) override;
};

// The rows keep the cells of each row in a record (TgmSpreadSheetTableRowCells)
// of their own, beside the row items: a row needs an item only for a size, a
// style, a hidden state or another flag of its own, not for its cells. The
// records sit in pages of CellPageRows rows, made where rows hold cells, so
// that a row's record is found by its number; inserting and deleting rows
// moves the records with the items (ShiftIndexes). A cell names its row by
// the list's slot (see RowKeyBits) and the row's number.
class TgmSpreadSheetTableRows : public TgmSpreadSheetTableItems
{
public:
    explicit TgmSpreadSheetTableRows(IgmSpreadSheetTableItemsOwner* AView);
    // Deletes the cells, then the items.
    ~TgmSpreadSheetTableRows() override;

    // The rows list of a slot (a cell's row key names it). Inline: every
    // cell finds its sheet through it.
    static TgmSpreadSheetTableRows* FromSlot(quint32 ASlot) { return FSlots[ASlot].load(std::memory_order_acquire); }
    quint32 Slot() const { return FSlot; }
    // A slot held for a rows list still to be made, so that the cells of a
    // sheet being read can be made ahead of it with their row keys: NoSlot
    // when every slot is taken. The first rows list made on the thread of a
    // TSlotOffer of it, while that stands, takes it; a slot nobody took goes
    // back with ReturnReservedSlot.
    static constexpr quint32 NoSlot = quint32(-1);
    static quint32 ReserveSlot();
    static void ReturnReservedSlot(quint32 ASlot);
    class TSlotOffer
    {
    public:
        explicit TSlotOffer(quint32 ASlot);
        ~TSlotOffer();
        TSlotOffer(const TSlotOffer&) = delete;
        TSlotOffer& operator=(const TSlotOffer&) = delete;
    };

    // The cells of ARow: nullptr when no row near it holds cells.
    TgmSpreadSheetTableRowCells* FindRowCells(qint32 ARow) const;
    // The cells of ARow, the record's page made when absent.
    TgmSpreadSheetTableRowCells* RowCells(qint32 ARow);
    // The cell at ARow, AColumn, or nullptr.
    TgmSpreadSheetCell* GetCell(qint32 ARow, qint32 AColumn) const
    {
        const TgmSpreadSheetTableRowCells* cells = FindRowCells(ARow);
        return cells ? cells->GetItem(AColumn) : nullptr;
    }
    // The first row at or after ARow holding a cell (backward: at or before),
    // or -1.
    qint32 NextCellRow(qint32 ARow) const;
    qint32 PrevCellRow(qint32 ARow) const;
    // The last row holding a cell, or -1. Kept between changes: walks over
    // a column's cells ask it at every step.
    qint32 LastCellRow() const
    {
        if (FLastCellRow == UnknownRow)
            FLastCellRow = PrevCellRow(gmMaxRowIndex);
        return FLastCellRow;
    }
    // The number of rows holding cells.
    qint32 CellRowCount() const { return FCellRowCount; }
    // The threads a pass over the rows of a large sheet (the fit pass, the
    // pack) may read their cells ahead on; 0 (the default): the cores the
    // process may use.
    static void SetReadAheadThreads(int ACount);
    static int ReadAheadThreads();
    // While one lives, the passes this thread runs read ahead on no other
    // thread: for a pass made while the other cores are busy (a sheet
    // finished while the next ones are read), where threads of its own
    // would only take their time from that work.
    class TOwnThreadOnly
    {
    public:
        TOwnThreadOnly();
        ~TOwnThreadOnly();
        TOwnThreadOnly(const TOwnThreadOnly&) = delete;
        TOwnThreadOnly& operator=(const TOwnThreadOnly&) = delete;
    };
    // Calls ARead(AFrom, ATo, APart) for 0..ACount - 1 cut into AParts parts
    // (fewer when threads cannot start), on as many threads, the calling one
    // among them, and returns when all are done. ARead must only read.
    static void ReadAhead(size_t ACount, int AParts, const std::function<void(size_t, size_t, int)>& ARead);
    // Calls AProc with the cells of every row of ATop..ABottom that holds
    // some, in row order or backward. AProc may add or delete cells.
    template <typename TProc>
    void ForEachRowCells(qint32 ATop, qint32 ABottom, TProc&& AProc, bool AGoForward = true);
    // Gets or creates the cell at ARow, AColumn (no undo record).
    TgmSpreadSheetCell* CreateCell(qint32 ARow, qint32 AColumn);
    // A cell of ARow changed: the row's automatic height is stale.
    void RowBestFitChanged(qint32 ARow);
    // The same, marked on the row's cells whether or not it has an item.
    void RowCellsBestFitChanged(qint32 ARow);
    // RowBestFitChanged for a value read into a row: a row already marked
    // is not looked up again (the fit pass refits a marked row through its
    // item too, should it have one).
    void LoadedRowBestFitChanged(qint32 ARow);
    // The same for the row of ACells, whose item (nullptr: none) the caller
    // knows.
    void LoadedRowBestFitChanged(TgmSpreadSheetTableRowCells& ACells, TgmSpreadSheetTableRow* AItem);
    // The automatic height of ARow (its item's, else its cells') is stale.
    bool RowBestFitIsDirty(qint32 ARow) const;
    // The rows' column counts no longer hold (cells moved in bulk).
    void DropColumnCounts();
    // Deletes every cell of the sheet.
    void DeleteAllCells();
    // Gives back the pages of rows that hold no cell any more.
    void ReleaseEmptyCellPages();

    // Moves the items and the cells of the rows from AFromIndex on by ADelta
    // (rows inserted or deleted above them). Cells that would leave the
    // sheet or pass a row holding cells above AFromIndex raise
    // EuiArgumentOutOfRange, and nothing moves.
    void ShiftIndexes(qint32 AFromIndex, qint32 ADelta);

    TgmSpreadSheetTableRow* First() const { return static_cast<TgmSpreadSheetTableRow*>(TgmSpreadSheetTableItems::First()); }
    TgmSpreadSheetTableRow* GetItem(qint32 AIndex) { return static_cast<TgmSpreadSheetTableRow*>(TgmSpreadSheetTableItems::GetItem(AIndex)); }
    TgmSpreadSheetTableRow* CreateItem(qint32 AIndex) { return static_cast<TgmSpreadSheetTableRow*>(TgmSpreadSheetTableItems::CreateItem(AIndex)); }

    qint32 GetMaxItemIndex() const override { return gmMaxRowIndex; }
    TgmSpreadSheetTableItemState GetItemState(qint32 AIndex) const override;
    // The row number, 1-based.
    QString GetItemText(qint32 AIndex) const override;
    TgmSpreadSheetTableItems* GetOppositeItems() const override { return View()->GetColumns(); }
    int GetFrozenIndex() const override { return View()->GetFrozenRow(); }
    bool IsRows() const override { return true; }

    // With automatic row heights on (and no undo or redo step running),
    // fits every dirty row whose height was not set by hand.
    void CheckBestFit();
    // Marks every row for fitting.
    void SetBestFitDirty();
    int BestFitDirtyCount() const { return FBestFitDirtyCount; }
    // The cells of AArea (inclusive edges), row by row, each row along its
    // columns, all in the given direction. A tall area of a few columns
    // (B:B) skips the rows without a cell in them.
    void ForEachCell(const TRect& AArea, const std::function<void(TgmSpreadSheetCell*)>& AProc, bool AGoForward = true);
    // The first row of ARow..ALastRow holding a cell in column AColumn, or
    // -1. A short stretch is looked at row by row; a long one counts the
    // column's cells once and then skips the rows without one in blocks
    // (ColumnCellCounts.h).
    qint32 NextRowWithCell(qint32 ARow, qint32 AColumn, qint32 ALastRow = gmMaxRowIndex);

protected:
    int GetDefaultSize() const override;
    void StoreDefaultSize(int AValue) override { View()->SetOptionsDefaultRowHeight(AValue); }
    std::unique_ptr<TgmDynamicListItem> CreateItemObject(qint32 AIndex) override;
    void ItemAttached(TgmSpreadSheetTableItem& AItem) override;
    void ItemDetached(TgmSpreadSheetTableItem& AItem) override;

private:
    friend class TgmSpreadSheetTableRow;
    friend class TgmSpreadSheetTableRowCells;
    static constexpr int CellPageBits = 10;
    static constexpr qint32 CellPageRows = qint32(1) << CellPageBits;
    static constexpr qint32 CellPageCount = (gmMaxRowIndex + 1) / CellPageRows;
    struct TCellPage;
    // A row gained its first cell or lost its last.
    void CellRowChanged(TgmSpreadSheetTableRowCells& ACells, int ADelta);
    // Moves the cells of ASource's row to the empty row ATarget.
    void MoveRowCells(qint32 ASource, qint32 ATarget);
    // Stretches shorter than this are looked at row by row, without counts.
    static constexpr qint32 DirectScanRows = 4096;
    // The most columns an area may have for ForEachCell to skip rows.
    static constexpr qint32 NarrowAreaColumns = 8;
    // The first row of AFirst..ALast (existing rows) with a cell in AColumn,
    // or -1, row by row.
    qint32 ScanRowsForCell(qint32 AFirst, qint32 ALast, qint32 AColumn);
    int FBestFitDirtyCount = 0;
    TgmSpreadSheetColumnCellCounts FColumnCellCounts;
    quint32 FSlot = 0;
    // The rows lists by slot: a cell's row key names its list with the bits
    // above the row's number.
    static constexpr quint32 SlotCount = quint32(1) << (32 - TgmSpreadSheetTableRowCells::RowKeyBits);
    static inline std::atomic<TgmSpreadSheetTableRows*> FSlots[SlotCount] = {};
    static quint32 AcquireSlot(TgmSpreadSheetTableRows* ARows);
    // What a reserved slot holds: never a rows list, and never looked at as
    // one, since only cells made ahead name the slot before a list takes it.
    static TgmSpreadSheetTableRows* ReservedSlotMark()
    {
        static char mark;
        return reinterpret_cast<TgmSpreadSheetTableRows*>(&mark);
    }
    static void ReleaseSlot(quint32 ASlot);
    qint32 FCellRowCount = 0;
    // LastCellRow as last worked out; UnknownRow once a change may have
    // moved it down.
    static constexpr qint32 UnknownRow = -2;
    mutable qint32 FLastCellRow = UnknownRow;
    std::unique_ptr<std::unique_ptr<TCellPage>[]> FCellPages;
};

class TgmSpreadSheetTableColumns : public TgmSpreadSheetTableItems
{
public:
    using TgmSpreadSheetTableItems::TgmSpreadSheetTableItems;

    TgmSpreadSheetTableColumn* GetItem(qint32 AIndex) { return static_cast<TgmSpreadSheetTableColumn*>(TgmSpreadSheetTableItems::GetItem(AIndex)); }
    TgmSpreadSheetTableColumn* CreateItem(qint32 AIndex) { return static_cast<TgmSpreadSheetTableColumn*>(TgmSpreadSheetTableItems::CreateItem(AIndex)); }
    // The column of an A1 column name (or an R1C1 number, as the workbook's
    // option says); an invalid name raises EgmSpreadSheetError.
    TgmSpreadSheetTableColumn* CreateItem(const QString& AName);

    qint32 GetMaxItemIndex() const override { return gmMaxColumnIndex; }
    TgmSpreadSheetTableItemState GetItemState(qint32 AIndex) const override;
    // The column letters, or the number in R1C1 style.
    QString GetItemText(qint32 AIndex) const override;
    TgmSpreadSheetTableItems* GetOppositeItems() const override { return View()->GetRows(); }
    int GetFrozenIndex() const override { return View()->GetFrozenColumn(); }
    bool IsRows() const override { return false; }

protected:
    int GetDefaultSize() const override;
    void StoreDefaultSize(int AValue) override { View()->SetOptionsDefaultColumnWidth(AValue); }
    std::unique_ptr<TgmDynamicListItem> CreateItemObject(qint32 AIndex) override;
};

template <typename TProc>
void TgmSpreadSheetTableRowCells::ForEach(TProc&& AProc, qint32 AStartColumn, qint32 AFinishColumn, bool AGoForward)
{
    if (AStartColumn > AFinishColumn || ItemCount() == 0)
        return;
    // The walk follows columns, not positions: AProc may add or delete cells.
    qint32 position = AGoForward ? LowerBound(AStartColumn)
                                 : LowerBound(AFinishColumn >= gmMaxColumnIndex ? gmMaxColumnIndex + 1 : AFinishColumn + 1) - 1;
    while (position >= 0 && position < ItemCount()) {
        TgmSpreadSheetCell* cell = ItemAt(position);
        const qint32 column = cell->Index();
        if (AGoForward ? column > AFinishColumn : column < AStartColumn)
            return;
        AProc(cell);
        // Still there (not deleted, or a new cell in its slot elsewhere).
        if (position < ItemCount() && ItemAt(position) == cell && ItemAt(position)->Index() == column)
            position += AGoForward ? 1 : -1;
        else if (AGoForward)
            position = column >= gmMaxColumnIndex ? ItemCount() : LowerBound(column + 1);
        else
            position = LowerBound(column) - 1;
    }
}

template <typename TProc>
void TgmSpreadSheetTableRows::ForEachRowCells(qint32 ATop, qint32 ABottom, TProc&& AProc, bool AGoForward)
{
    ATop = std::max(ATop, 0);
    ABottom = std::min(ABottom, gmMaxRowIndex);
    if (ATop > ABottom || FCellRowCount == 0)
        return;
    // Asked again after each row: AProc may add or delete cells.
    for (qint32 row = AGoForward ? NextCellRow(ATop) : PrevCellRow(ABottom);
         row >= 0 && (AGoForward ? row <= ABottom : row >= ATop);) {
        AProc(*FindRowCells(row));
        if (AGoForward)
            row = row < ABottom ? NextCellRow(row + 1) : -1;
        else
            row = row > ATop ? PrevCellRow(row - 1) : -1;
    }
}
