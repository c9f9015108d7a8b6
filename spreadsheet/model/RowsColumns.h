#pragma once
// The rows and the columns of a worksheet.
//
// A row owns the cells of its row in a sparse list keyed by column (made on
// the first cell, so rows that only carry a size or a style cost no list); a
// column owns no cells and reaches them through the rows. Creating a cell
// makes sure its column item exists too, so the columns list always knows
// which columns hold cells.
//
// Rows also track which of them need their automatic height recomputed
// (best-fit dirty); the list counts them, so that checking the heights on
// every layout pass costs nothing when none is dirty.
//
// The cell class belongs to the worksheet (CreateCellObject); a new cell
// under a styled row and a styled column takes the merge of both styles
// (CellAdded), unless the workbook is reading cells, which bring their own.

#include "spreadsheet/model/TableItems.h"

#include <memory>

constexpr qint32 gmMaxRowIndex = 1048575;
constexpr qint32 gmMaxColumnIndex = 16383;

class TgmSpreadSheetTableRow;

class TgmSpreadSheetTableRowCells : public TgmDynamicItemList
{
public:
    explicit TgmSpreadSheetTableRowCells(TgmSpreadSheetTableRow* ARow) : FRow(ARow) {}
    ~TgmSpreadSheetTableRowCells() override;

    TgmSpreadSheetTableRow* Row() const { return FRow; }
    qint32 GetMinItemIndex() const override { return 0; }
    qint32 GetMaxItemIndex() const override { return gmMaxColumnIndex; }

protected:
    // Makes sure the column item exists, then tells the row.
    void ItemAdded(TgmDynamicListItem* AItem) override;
    // The sheet makes the cell object.
    std::unique_ptr<TgmDynamicListItem> CreateItemObject(qint32 AIndex) override;

private:
    TgmSpreadSheetTableRow* FRow;
};

class TgmSpreadSheetTableRow : public TgmSpreadSheetTableItem
{
public:
    using TgmSpreadSheetTableItem::TgmSpreadSheetTableItem;
    // Frees the cells while the row is still whole.
    ~TgmSpreadSheetTableRow() override;

    // The cell list; nullptr until the row gets its first cell.
    TgmSpreadSheetTableRowCells* Cells() const { return FCells.get(); }
    // The cell list, made when missing.
    TgmSpreadSheetTableRowCells& CellList();

    bool BestFitIsDirty() const { return FBestFitIsDirty; }
    void SetBestFitIsDirty(bool AValue);

    TgmDynamicListItem* GetCell(qint32 AColumn) const override;
    TgmDynamicListItem* CreateCell(qint32 AColumn) override;
    qint64 CellCount() const override;
    void EnumCells(const std::function<void(TgmDynamicListItem*)>& AEnumProc) const override;
    // At least the default row height.
    int CalculateBestFit() override;
    void ApplyBestFit() override;
    void BestFitChanged() override;
    void SetSizeFromExtent(const QSize& AExtent) override { SetSize(AExtent.height()); }

    // A cell was created in this row.
    virtual void CellAdded(TgmDynamicListItem* ACell);

protected:
    virtual std::unique_ptr<TgmSpreadSheetTableRowCells> CreateCellList();

private:
    std::unique_ptr<TgmSpreadSheetTableRowCells> FCells;
    bool FBestFitIsDirty = false;
};

class TgmSpreadSheetTableColumn : public TgmSpreadSheetTableItem
{
public:
    using TgmSpreadSheetTableItem::TgmSpreadSheetTableItem;

    TgmDynamicListItem* GetCell(qint32 ARow) const override;
    // Gets or creates the row item, then the row's cell.
    TgmDynamicListItem* CreateCell(qint32 ARow) override;
    // Up to the last used row of the sheet.
    qint64 CellCount() const override;
    void EnumCells(const std::function<void(TgmDynamicListItem*)>& AEnumProc) const override;
    void SetSizeFromExtent(const QSize& AExtent) override { SetSize(AExtent.width()); }
    // Moves the column's cells along (their column changes with it). The
    // caller keeps the cell lists ordered.
    void ShiftIndex(qint32 ADelta) override;
};

class TgmSpreadSheetTableRows : public TgmSpreadSheetTableItems
{
public:
    using TgmSpreadSheetTableItems::TgmSpreadSheetTableItems;
    ~TgmSpreadSheetTableRows() override;

    TgmSpreadSheetTableRow* First() const { return static_cast<TgmSpreadSheetTableRow*>(TgmSpreadSheetTableItems::First()); }
    TgmSpreadSheetTableRow* GetItem(qint32 AIndex) { return static_cast<TgmSpreadSheetTableRow*>(TgmSpreadSheetTableItems::GetItem(AIndex)); }
    TgmSpreadSheetTableRow* CreateItem(qint32 AIndex) { return static_cast<TgmSpreadSheetTableRow*>(TgmSpreadSheetTableItems::CreateItem(AIndex)); }

    qint32 GetMaxItemIndex() const override { return gmMaxRowIndex; }
    int GetItemState(qint32 AIndex) const override;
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
    // columns, all in the given direction.
    void ForEachCell(const TRect& AArea, const std::function<void(TgmDynamicListItem*)>& AProc, bool AGoForward = true);

protected:
    int GetDefaultSize() const override;
    void StoreDefaultSize(int AValue) override { View()->SetOptionsDefaultRowHeight(AValue); }
    std::unique_ptr<TgmDynamicListItem> CreateItemObject(qint32 AIndex) override;
    void ItemAttached(TgmSpreadSheetTableItem& AItem) override;
    void ItemDetached(TgmSpreadSheetTableItem& AItem) override;

private:
    friend class TgmSpreadSheetTableRow;
    int FBestFitDirtyCount = 0;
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
    int GetItemState(qint32 AIndex) const override;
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
