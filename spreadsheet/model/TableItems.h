#pragma once
// Rows and columns of a worksheet: the items of two sparse lists.
//
// An item exists only for a row or column that has something of its own: a
// size, a hidden state, a style or (for a row) cells. Everything else takes
// the list's default size, so a sheet of 1,048,576 rows costs nothing for the
// rows it does not use. This unit holds the common base of rows and columns
// (TgmSpreadSheetTableItem, TgmSpreadSheetTableItems): sizes in pixels at
// 100 % and 96 dpi, visibility, best fit, and the pixel geometry the layout
// asks for on every paint (positions, distances, the item at a distance, the
// next visible item, resizing by a dragged header border). RowsColumns.h
// holds the row and column kinds.
//
// Positions come from a size index (TableItemSizeIndex.h) kept beside the
// chain of items: a query is a binary search over the items of non-default
// size, never a walk over the rows.
//
// Long hidden ranges (collapsed outline groups) are kept as hidden runs
// (TableItemHiddenRuns.h) instead of one hidden item per index: an index is
// hidden when its item is, or, without an item, when a run holds it. Making
// an item inside a run gives it the hidden state. Each list also owns the
// outline groups of its rows or columns (OutlineGroups.h).
//
// The lists reach the rest of the workbook through small interfaces:
// - IgmSpreadSheetTableItemsOwner: the worksheet (options, scale, frozen
//   panes, selection, change processing, floating objects, reading state);
// - IgmSpreadSheetTableItemsHistory: undo recording (none until the
//   workbook has a history);
// - IgmSpreadSheetTableItemCellMeasurer: the text measuring behind best fit.
//
// Each item is the style owner of its style facade (Style(), made on first
// use; until then the item keeps one counted handle, nullptr standing for the
// workbook's default style). An edit through the facade records the old
// handle for undo and then spreads what changed to the cells of the row or
// column (ProcessStyleChanges); a new cell takes the merge of its column's
// and its row's styles (CellAdded). Both reach the cells through the owner
// (EditCellStyle), which knows the cell class; without one nothing spreads.

#include "platform/Geometry.h"
#include "platform/HugePageAllocator.h"
#include "platform/Interface.h"
#include "platform/Persistent.h"
#include "spreadsheet/model/styles/CellStyle.h"
#include "spreadsheet/model/storage/DynamicItemList.h"
#include "spreadsheet/model/OutlineGroups.h"
#include "spreadsheet/model/styles/StyleHandleRef.h"
#include "spreadsheet/model/storage/TableItemHiddenRuns.h"
#include "spreadsheet/model/storage/TableItemSizeIndex.h"

#include <QSize>
#include <QString>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class TgmSpreadSheetTableItem;
class TgmSpreadSheetTableItems;
class TgmSpreadSheetCell;
class TgmSpreadSheetTableRowCells;

// Undo recording for rows and columns: the workbook's history implements it.
class IgmSpreadSheetTableItemsHistory : public virtual IuiInterface
{
public:
    // False while recording is off or an undo or redo step runs.
    virtual bool CanAddCommand() const = 0;
    // True while an undo or redo step is being applied.
    virtual bool IsProcessing() const = 0;
    // Brackets the commands of one size or visibility change.
    virtual void BeginChangeRowColumnItemAction() = 0;
    // Brackets changes that are not recorded: they follow from the cells and
    // are made again when the cells' changes are undone or redone.
    virtual void BeginUnrecorded() {}
    virtual void EndUnrecorded() {}
    virtual void EndAction(bool ACanceled) = 0;
    // Captures the state of an item before it changes (size, flags, style).
    virtual void AddChangeItemCommand(TgmSpreadSheetTableItem& AItem) = 0;
    // Captures an item that is being destroyed, so that undo re-creates it.
    virtual void AddDeleteItemCommand(TgmSpreadSheetTableItem& AItem) = 0;
    // Captures the style handle of an item before it changes.
    virtual void AddChangeStyleCommand(TgmSpreadSheetTableItem& AItem) = 0;
    // Captures the hidden runs of AStart..AFinish before they change (the
    // list's GetHiddenRuns; undo puts them back with RestoreHiddenRuns).
    virtual void AddChangeHiddenRunsCommand(TgmSpreadSheetTableItems& AItems, qint32 AStart, qint32 AFinish)
    {
        Q_UNUSED(AItems);
        Q_UNUSED(AStart);
        Q_UNUSED(AFinish);
    }
};

// The text measuring behind best fit: the space a cell's content needs with
// the workbook's font at 96 dpi. The cell text service implements it.
// Rows a fit pass measures: each row's index and cells. Mapped on its own
// when large, so that the memory goes back to the system after the pass.
using TgmSpreadSheetRowsToFit =
    std::vector<std::pair<qint32, TgmSpreadSheetTableRowCells*>,
                TgmHugePageAllocator<std::pair<qint32, TgmSpreadSheetTableRowCells*>>>;

class IgmSpreadSheetTableItemCellMeasurer : public virtual IuiInterface
{
public:
    // Prepare and release the measuring canvas around one item's cells.
    virtual void BeginMeasure() {}
    virtual void EndMeasure() {}
    // The height (ARows) or width the content of ACell needs, in pixels.
    virtual int MeasureCell(TgmSpreadSheetCell& ACell, bool ARows) = 0;
    // Around a pass that fits many rows while no cell changes: inside it, a
    // height that follows from a cell's style alone may be measured once per
    // style.
    virtual void BeginFitPass() {}
    virtual void EndFitPass() {}

    // The largest height (ARows) or width, at least AMinimum, that the cells
    // AEnumCells hands to its callback need, measured inside one bracket.
    template <typename TEnumCells>
    int MeasureLargest(bool ARows, int AMinimum, TEnumCells&& AEnumCells)
    {
        struct TScope
        {
            IgmSpreadSheetTableItemCellMeasurer* M;
            ~TScope() { M->EndMeasure(); }
        };
        BeginMeasure();
        TScope scope{this};
        int result = AMinimum;
        AEnumCells([&](TgmSpreadSheetCell* ACell) { result = std::max(result, MeasureCell(*ACell, ARows)); });
        return result;
    }
    // The height, at least AMinimum, that the cells of a row need (inside a
    // fit pass the measurer may take a shorter road than cell by cell).
    virtual int MeasureRowHeight(TgmSpreadSheetTableRowCells& ACells, int AMinimum);
    // Inside a fit pass, before it measures ARows (each row's index and
    // cells, in the order it will measure them): the measurer may read
    // their cells ahead, on several threads, changing nothing.
    virtual void PrepareRowHeights(const TgmSpreadSheetRowsToFit& ARows)
    {
        Q_UNUSED(ARows);
    }
};

// What the rows and columns ask of their worksheet and workbook.
class IgmSpreadSheetTableItemsOwner : public virtual IuiInterface
{
public:
    // The sheet options' default sizes, in pixels at the sheet's current scale.
    virtual int GetOptionsDefaultRowHeight() const = 0;
    virtual void SetOptionsDefaultRowHeight(int AValue) = 0;
    virtual int GetOptionsDefaultColumnWidth() const = 0;
    virtual void SetOptionsDefaultColumnWidth(int AValue) = 0;
    // The sheet's scale factor (the control's DPI).
    virtual const TuiScaleFactor& GetScaleFactor() const = 0;
    // The last frozen row and column; -1 when the panes are not frozen.
    virtual int GetFrozenRow() const = 0;
    virtual int GetFrozenColumn() const = 0;
    // The workbook's view options.
    virtual int GetFrozenPaneSeparatorWidth() const = 0;
    virtual bool GetR1C1Reference() const = 0;
    virtual bool GetCellAutoHeight() const = 0;
    // Whether the selection holds part of a row or column.
    virtual bool IsRowSelected(int AIndex) const = 0;
    virtual bool IsColumnSelected(int AIndex) const = 0;
    // Rows or columns changed: the sheet gets sscData, sscLayout and
    // sscModified and processes its changes.
    virtual void ItemsChanged() = 0;
    // The workbook is reading a document (no undo, no change reports).
    virtual bool IsReadingDocument() const = 0;
    // The workbook is reading cells (new cells keep the style they are given).
    virtual bool IsReadingCells() const = 0;
    // The floating objects save their bounds before a resize and re-apply
    // them after it, so that they keep their place on the screen.
    virtual void ContainersBeforeResize() = 0;
    virtual void ContainersAfterResize() = 0;
    // The last row of the sheet's used area (-1 for an empty sheet).
    virtual int GetDimensionsBottom() const = 0;
    // The worksheet's two lists.
    virtual TgmSpreadSheetTableItems* GetRows() const = 0;
    virtual TgmSpreadSheetTableItems* GetColumns() const = 0;
    // nullptr while there is no history or no measuring service.
    virtual IgmSpreadSheetTableItemsHistory* GetHistory() const = 0;
    virtual IgmSpreadSheetTableItemCellMeasurer* GetCellMeasurer() const = 0;
    // The sheet's update lock, around outline changes.
    virtual void BeginSheetUpdate() {}
    virtual void EndSheetUpdate() {}
    // Undo recording of the outline groups; nullptr while there is none.
    virtual IgmSpreadSheetTableItemGroupsHistory* GetGroupsHistory() const { return nullptr; }
    // A new cell is in its row: the worksheet gives it its style and widens
    // its used area. A bare cell without a style here.
    virtual void CellCreated(TgmSpreadSheetCell& ACell) { Q_UNUSED(ACell); }
    // CellCreated for ACount cells made together (a row of a document).
    virtual void CellsCreated(TgmSpreadSheetCell* const* ACells, qint32 ACount)
    {
        for (qint32 i = 0; i < ACount; ++i)
            CellCreated(*ACells[i]);
    }
    // Whether CellsCreated may be spared for cells a reader's thread made
    // ahead in AStyle (TgmSpreadSheetLoadedCellMaker): then
    // MadeCellsCreated stands for it, reading no cell when their columns
    // follow one another from AFirstColumn (AConsecutive).
    virtual bool TakesMadeCells(const TgmSpreadSheetCellStyleHandle* AStyle) const
    {
        Q_UNUSED(AStyle);
        return false;
    }
    virtual void MadeCellsCreated(TgmSpreadSheetCell* const* ACells, qint32 ACount,
                                  TgmSpreadSheetCellStyleHandle* AStyle, qint32 AFirstColumn, bool AConsecutive)
    {
        Q_UNUSED(ACells);
        Q_UNUSED(ACount);
        Q_UNUSED(AStyle);
        Q_UNUSED(AFirstColumn);
        Q_UNUSED(AConsecutive);
    }
    // A cell in its row is about to be deleted: the worksheet records it for
    // undo and narrows its used area.
    virtual void CellDestroying(TgmSpreadSheetCell& ACell) { Q_UNUSED(ACell); }

    // Styles. The workbook's style tables and format settings; nullptr
    // where there is no workbook (rows and columns then keep bare handles).
    virtual TgmSpreadSheetCellStyles* GetCellStyles() const { return nullptr; }
    virtual TgmSpreadSheetFormatSettings* GetFormatSettings() const { return nullptr; }
    // Above 0 while a row's or column's style change must not reach its cells.
    virtual int GetMergeCellStylesLockCount() const { return 0; }
    // Gets or creates the cell at a crossing, recorded for undo.
    virtual TgmSpreadSheetCell* CreateCellAt(qint32 ARow, qint32 AColumn);
    // Runs AProc on the style facade of ACell (nothing without the workbook).
    virtual void EditCellStyle(TgmSpreadSheetCell& ACell, const std::function<void(TgmSpreadSheetCellStyle&)>& AProc)
    {
        Q_UNUSED(ACell);
        Q_UNUSED(AProc);
    }
};

class TgmSpreadSheetTableItem;

// What a row's or column's style facade reports to: the item itself carries
// no interface pointer, its facade (made only for items whose style is
// edited) carries this adapter instead.
class TgmSpreadSheetTableItemStyleOwner : public IgmSpreadSheetCellStyleOwner
{
public:
    explicit TgmSpreadSheetTableItemStyleOwner(TgmSpreadSheetTableItem* AItem) : FItem(AItem) {}

    TgmSpreadSheetFormatSettings* GetFormatSettings() const override;
    void CellStyleChanged() override;
    void CellStyleChanging() override;
    void ProcessStyleChanges(TgmSpreadSheetCellStyleHandle* APrevStyle, TgmSpreadSheetCellStyleHandle* ANewStyle) override;
    TgmSpreadSheetCellStyles* GetCellStyles() const override;

protected:
    ~TgmSpreadSheetTableItemStyleOwner() = default;

private:
    TgmSpreadSheetTableItem* FItem;
};

// The style facade of a row or column; the item is its owner (through the
// adapter, which comes first so that it is whole when the style takes it).
class TgmSpreadSheetTableItemStyle : private TgmSpreadSheetTableItemStyleOwner, public TgmSpreadSheetCellStyle
{
public:
    TgmSpreadSheetTableItemStyle(TgmSpreadSheetTableItem* AOwner, TgmSpreadSheetCellStyleHandle* AHandle);
};

// How a row's or column's header shows the selection. The numbers are the
// header's button states (TuiButtonState): a selected item's header shows
// hot.
enum TgmSpreadSheetTableItemState : int { tisNormal = 0, tisSelected = 2 };

// Layout. A sheet may hold a row item for each of a million rows: an item
// keeps no interface pointer (its style facade carries the owner adapter),
// one tagged word for its style (the counted handle, or the facade once one
// is made), its flags in the padding after the list item's fields, and ends
// with its size, so that a row's own fields fill the padding after it.
class TgmSpreadSheetTableItem : public TgmDynamicListItem
{
public:
    // The raw state that the change-item command stores and restores; it
    // holds a reference on its style handle (nullptr: the default style).
    struct TState
    {
        int Size = 0;
        bool DefaultSize = true;
        bool CustomSize = false;
        bool Visible = true;
        TgmSpreadSheetStyleHandleRef StyleHandle;
    };

    TgmSpreadSheetTableItem(TgmSpreadSheetTableItems* AOwner, qint32 AIndex);
    // Hands a delete-item command to the history, unless the whole list is
    // being cleared.
    ~TgmSpreadSheetTableItem() override;

    TgmSpreadSheetTableItems* Items() const;
    IgmSpreadSheetTableItemsOwner* View() const;
    TgmSpreadSheetTableItem* NextItem() const { return static_cast<TgmSpreadSheetTableItem*>(Next()); }
    TgmSpreadSheetTableItem* PrevItem() const { return static_cast<TgmSpreadSheetTableItem*>(Prev()); }

    // 0 when hidden, the list's default size when on it, else the own size.
    int Size() const;
    void SetSize(int AValue);
    // The size stored for the item (kept while it is hidden or on the default).
    int StoredSize() const { return FSize; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue);
    bool DefaultSize() const { return FDefaultSize; }
    void SetDefaultSize(bool AValue);
    // The size was set explicitly, not by best fit.
    bool CustomSize() const { return FIsCustomSize; }
    QString DisplayText() const;

    // The editable style, made on first use; needs the workbook's tables.
    TgmSpreadSheetTableItemStyle* Style();
    // The style handle; nullptr for the workbook's default style.
    TgmSpreadSheetCellStyleHandle* StyleHandle() const;
    // Shows another handle (nullptr: the default), recorded for undo; the
    // cells keep theirs (undo and redo restore them by their own commands).
    void SetStyleHandle(TgmSpreadSheetCellStyleHandle* AValue);
    bool IsDefaultStyle() const { return StyleHandle() == nullptr; }

    TState GetState() const;
    // Applies a stored state as it stands (undo and redo of the item).
    void RestoreState(const TState& AState);
    // Let the floating objects keep their place across a change of the item.
    void BeforeResize();
    void AfterResize();

    // Copies the sizes, flags, visibility and style of another row or column
    // (the style interned in this workbook's tables, the source may belong
    // to another workbook).
    void Assign(const TgmDynamicListItem& ASource) override;
    void ShiftIndex(qint32 ADelta) override;

    // The size the content needs: the largest measured cell (0 without cells).
    virtual int CalculateBestFit();
    // Sizes a visible item to its content (the default size when it has
    // none); the size counts as not custom afterwards.
    virtual void ApplyBestFit();
    // A style change made the content size stale.
    virtual void BestFitChanged() {}
    // The cell at the crossing with the opposite index, or nullptr.
    virtual TgmSpreadSheetCell* GetCell(qint32 AIndex) const = 0;
    // Gets or creates the cell at the crossing.
    virtual TgmSpreadSheetCell* CreateCell(qint32 AIndex) = 0;
    // One more than the last opposite index that may hold a cell.
    virtual qint64 CellCount() const = 0;
    // Every existing cell, in index order.
    virtual void EnumCells(const std::function<void(TgmSpreadSheetCell*)>& AEnumProc) const = 0;
    // The height (row) or width (column) the cell needs.
    virtual int MeasureCell(TgmSpreadSheetCell& ACell) const;
    // SetSize with the width (column) or height (row).
    virtual void SetSizeFromExtent(const QSize& AExtent) = 0;

    // What the style facade asks of its owner.
    TgmSpreadSheetFormatSettings* GetFormatSettings() const { return View()->GetFormatSettings(); }
    TgmSpreadSheetCellStyles* GetCellStyles() const { return View()->GetCellStyles(); }
    void CellStyleChanged();
    // Records the item's style for undo when the history accepts commands.
    void CellStyleChanging();
    // Spreads the difference between the two handles to the cells of the
    // row or column, making the cells at crossings with styled opposite
    // items; nothing while the sheet holds its merge-cell-styles lock.
    void ProcessStyleChanges(TgmSpreadSheetCellStyleHandle* APrevStyle, TgmSpreadSheetCellStyleHandle* ANewStyle);

protected:
    void Changed();
    // Records the item's state when the history accepts commands.
    void RecordChange();

    // A flag of the item's kind (a row: its best fit is stale), kept with
    // the item's own flags.
    bool FKindFlag : 1 = false;

private:
    friend class TgmSpreadSheetTableItems;

    // Tells the list's size index what this item's size now is.
    void SizeStateChanged();
    // The state part of SetVisible, recorded, without resize and change
    // reports; false when nothing changed.
    bool ApplyVisible(bool AValue);

    // Stores a handle (nullptr: the default) without recording it.
    void StoreStyleHandle(TgmSpreadSheetCellStyleHandle* AValue);

    // The low bit of FStyleObject marks a facade.
    static constexpr quintptr StyleFacadeTag = 1;
    // The facade, or nullptr before one is made.
    TgmSpreadSheetTableItemStyle* StyleFacade() const
    {
        return (FStyleObject & StyleFacadeTag) ? reinterpret_cast<TgmSpreadSheetTableItemStyle*>(FStyleObject & ~StyleFacadeTag)
                                               : nullptr;
    }
    // The handle stored before the facade exists (one reference; nullptr:
    // the default style).
    TgmSpreadSheetCellStyleHandle* BareHandle() const
    {
        return (FStyleObject & StyleFacadeTag) ? nullptr : reinterpret_cast<TgmSpreadSheetCellStyleHandle*>(FStyleObject);
    }
    void ReplaceBareHandle(TgmSpreadSheetCellStyleHandle* AValue);

    // Set while a handle is stored without recording.
    bool FStoringStyle : 1 = false;
    bool FVisible : 1 = true;
    bool FDefaultSize : 1 = true;
    bool FIsCustomSize : 1 = false;
    // The counted handle, or the facade with StyleFacadeTag set.
    quintptr FStyleObject = 0;
    int FSize = 0;
};

class TgmSpreadSheetTableItems : public TgmDynamicItemList, public IgmSpreadSheetTableItemGroupsOwner
{
public:
    using TRun = TgmSpreadSheetTableItemHiddenRuns::TRun;

    explicit TgmSpreadSheetTableItems(IgmSpreadSheetTableItemsOwner* AView);
    // Clears while the list is whole: item destructors ask it things.
    ~TgmSpreadSheetTableItems() override;

    IgmSpreadSheetTableItemsOwner* View() const { return FView; }
    // The outline groups of these rows or columns.
    TgmSpreadSheetTableItemGroups* Groups() const { return FGroups.get(); }

    // Deletes every item and forgets the hidden runs.
    void Clear();

    TgmSpreadSheetTableItem* First() const { return static_cast<TgmSpreadSheetTableItem*>(TgmDynamicItemList::First()); }
    TgmSpreadSheetTableItem* Last() const { return static_cast<TgmSpreadSheetTableItem*>(TgmDynamicItemList::Last()); }
    TgmSpreadSheetTableItem* GetItem(qint32 AIndex) { return static_cast<TgmSpreadSheetTableItem*>(TgmDynamicItemList::GetItem(AIndex)); }
    TgmSpreadSheetTableItem* CreateItem(qint32 AIndex) { return static_cast<TgmSpreadSheetTableItem*>(GetOrCreateItem(AIndex)); }

    // Link in or hand out an item made elsewhere (moves between lists),
    // keeping the geometry in step; prefer these to the plain list's.
    TgmSpreadSheetTableItem* InsertItem(std::unique_ptr<TgmSpreadSheetTableItem> AItem);
    std::unique_ptr<TgmSpreadSheetTableItem> ExtractItem(TgmSpreadSheetTableItem* AItem);

    qint32 GetMinItemIndex() const override { return 0; }

    // The size of an index without an item, unscaled.
    int DefaultSize() const { return GetDefaultSize(); }
    void SetDefaultSize(int AValue);

    // The start of an index in pixels (0 for index 0 and below); past a
    // frozen row or column the frozen-pane separator adds its width - 1.
    int GetPosition(qint32 AIndex);
    // The sum of the sizes of AStartIndex..AFinishIndex inclusive.
    int GetDistance(qint32 AStartIndex, qint32 AFinishIndex);
    // The index reached by walking ADistance pixels from the index after
    // AStartIndex (before it, for a negative distance): the index at which
    // the distance is used up, or the first or last index of the sheet.
    qint32 GetItemIndexFromDistance(qint32 AStartIndex, int ADistance);
    // The nearest visible index after (or before) AIndex.
    bool TryGetNextVisibleItemIndex(qint32 AIndex, bool AGoForward, qint32& AResult);
    // That index, or AIndex itself when there is none.
    qint32 GetNextVisibleItemIndex(qint32 AIndex, bool AGoForward);
    int GetItemSize(qint32 AIndex);
    // False only for an existing item with a size below 1.
    bool GetItemVisible(qint32 AIndex);
    // The size an index would show when visible.
    int GetItemStoredSize(qint32 AIndex);
    // tisSelected when the selection holds part of the row or column.
    virtual TgmSpreadSheetTableItemState GetItemState(qint32 AIndex) const = 0;
    // The header text of an index.
    virtual QString GetItemText(qint32 AIndex) const = 0;
    QString GetItemDisplayText(const TgmSpreadSheetTableItem& AItem) const { return GetItemText(AItem.Index()); }
    // Dragging the border after AIndex by ADelta pixels: a negative delta
    // shrinks the item and carries what is left into the items before it; a
    // positive one grows it, or sizes the hidden items that follow it.
    void ResizeItem(qint32 AIndex, int ADelta);

    // Positions changed: drops the position cache and reports the change.
    virtual void Changed();
    // The floating objects keep their place across a resize (not while an
    // undo or redo step is applied: its own commands restore them).
    virtual void BeforeResize();
    virtual void AfterResize();
    virtual TgmSpreadSheetTableItems* GetOppositeItems() const = 0;
    virtual int GetFrozenIndex() const = 0;
    virtual bool IsRows() const = 0;

    // The number of items of a non-default size (for tests and statistics).
    int CustomSizeCount() const { return FSizeIndex.Count(); }

    // Hides or shows every index of AStart..AFinish (clamped to the list)
    // inside one undo action: existing items change one by one, the indexes
    // without items join or leave the hidden runs.
    void SetItemsVisible(qint32 AStart, qint32 AFinish, bool AVisible) override;
    // True when some index of AStart..AFinish is visible.
    bool HasVisibleItems(qint32 AStart, qint32 AFinish) override;
    // The hidden runs, and their parts inside AStart..AFinish (file writers
    // and undo read them).
    const TgmSpreadSheetTableItemHiddenRuns& HiddenRuns() const { return FHiddenRuns; }
    std::vector<TRun> GetHiddenRuns(qint32 AStart, qint32 AFinish) const { return FHiddenRuns.Extract(AStart, AFinish); }
    // Undo and redo: AStart..AFinish takes exactly the given runs again
    // (indexes that have items keep their own state).
    void RestoreHiddenRuns(qint32 AStart, qint32 AFinish, const std::vector<TRun>& ARuns);
    // The indexes of AStart..AFinish without an item, as runs.
    std::vector<TRun> IndexesWithoutItems(qint32 AStart, qint32 AFinish);
    // The hidden ones among AIndexes (runs from IndexesWithoutItems), and
    // giving them exactly AHidden back. An item made at one of them since,
    // which took over its hidden state, counts and changes with them: undo
    // must not leave an index hidden because a later edit gave it an item.
    std::vector<TRun> GetHiddenIndexes(const std::vector<TRun>& AIndexes);
    void RestoreHiddenIndexes(const std::vector<TRun>& AIndexes, const std::vector<TRun>& AHidden);
    // Rows or columns inserted (ADelta > 0) or deleted (ADelta < 0) at
    // AFromIndex: the runs follow (the insert and delete helpers call it
    // beside shifting the items).
    void ShiftHiddenRuns(qint32 AFromIndex, qint32 ADelta);

    // IgmSpreadSheetTableItemGroupsOwner
    qint32 GetGroupsMaxIndex() const override { return GetMaxItemIndex(); }
    void GroupsBeforeResize() override { BeforeResize(); }
    void GroupsAfterResize() override { AfterResize(); }
    void GroupsChanged() override { Changed(); }
    void BeginSheetUpdate() override { FView->BeginSheetUpdate(); }
    void EndSheetUpdate() override { FView->EndSheetUpdate(); }
    IgmSpreadSheetTableItemGroupsHistory* GetGroupsHistory() const override { return FView->GetGroupsHistory(); }

protected:
    virtual int GetDefaultSize() const = 0;
    // Stores a default size given unscaled into the sheet options.
    virtual void StoreDefaultSize(int AValue) = 0;
    IgmSpreadSheetTableItemsHistory* History() const { return FView->GetHistory(); }
    // A default size as the options store it (at the sheet's scale), unscaled.
    int UnscaledDefaultSize(int AOptionValue) const;
    // An item came in through InsertItem or leaves through ExtractItem.
    virtual void ItemAttached(TgmSpreadSheetTableItem&) {}
    virtual void ItemDetached(TgmSpreadSheetTableItem&) {}
    // A new item inside a hidden run takes the index over, hidden. Rows and
    // columns that override it call it first: an index with both an item
    // and a run would count twice in the geometry.
    void ItemAdded(TgmDynamicListItem* AItem) override;

private:
    friend class TgmSpreadSheetTableItem;

    // The start of AIndex before the frozen-pane separator is added.
    qint64 RawPosition(qint32 AIndex);
    // The sum of the sizes of the indexes below AIndex, runs counted.
    qint64 Offset(qint64 AIndex, int ADefaultSize) const;
    // Adds the indexes of AStart..AFinish that have no item to the runs.
    void HideIndexesWithoutItems(qint32 AStart, qint32 AFinish);
    void ItemSizeChanged(const TgmSpreadSheetTableItem& AItem);
    void ItemRemoved(const TgmSpreadSheetTableItem& AItem);
    void ItemIndexShifted(qint32 AOldIndex, qint32 ADelta);
    void ResetPositionCache() { FPrevIndex = -1; }

    IgmSpreadSheetTableItemsOwner* FView;
    TgmSpreadSheetTableItemSizeIndex FSizeIndex;
    TgmSpreadSheetTableItemHiddenRuns FHiddenRuns;
    std::unique_ptr<TgmSpreadSheetTableItemGroups> FGroups;
    // The last position answered, valid for the default size it was made with.
    qint32 FPrevIndex = -1;
    qint64 FPrevSize = 0;
    int FPrevDefaultSize = 0;
};
