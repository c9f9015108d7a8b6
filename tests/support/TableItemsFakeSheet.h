/*
 * One object plays three parts for the row and column lists: their owner, their history and their
 * cell measurer. The lists are built with a pointer to the sheet and call back into it, where
 * plain fields supply the answers and counters, Log and LastChangeState keep what was reported. A
 * test sets the fields, works on Rows or Columns, then reads the records. The fixture gives each
 * test its own sheet, so no record carries over.
 */
#pragma once
// A stand-in worksheet for rows and columns: options, scale, frozen panes,
// selection, a scripted history that logs what it is told, and a measurer
// answering sizes given per cell.

#include "spreadsheet/model/RowsColumns.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <set>

#include "QtPrinters.h"

class TFakeTableItemsSheet : public IgmSpreadSheetTableItemsOwner,
                             public IgmSpreadSheetTableItemsHistory,
                             public IgmSpreadSheetTableItemCellMeasurer
{
public:
    // Options and state the lists read.
    int DefaultRowHeight = 20;
    int DefaultColumnWidth = 85;
    TuiScaleFactor Scale;
    int FrozenRow = -1;
    int FrozenColumn = -1;
    int SeparatorWidth = 1;
    bool R1C1 = false;
    bool CellAutoHeight = true;
    std::set<int> SelectedRows;
    std::set<int> SelectedColumns;
    bool Reading = false;
    bool ReadingCells = false;
    int DimensionsBottom = -1;

    // What the lists did.
    int ChangedCount = 0;
    int BeforeResizeCount = 0;
    int AfterResizeCount = 0;

    // The history: records nothing unless HistoryOn; its log then holds
    // "begin", "end", "change 5", "delete 5", "style 5".
    bool HistoryOn = false;
    bool Processing = false;
    QStringList Log;
    // Keyed by index alone: row 5 and column 5 share one entry, and the later change replaces the
    // earlier.
    std::map<int, TgmSpreadSheetTableItem::TState> LastChangeState;

    // Sizes the measurer answers, per cell.
    std::map<const TgmSpreadSheetCell*, QSize> CellSizes;
    bool MeasurerOn = false;

    int GetOptionsDefaultRowHeight() const override { return DefaultRowHeight; }
    void SetOptionsDefaultRowHeight(int AValue) override { DefaultRowHeight = AValue; }
    int GetOptionsDefaultColumnWidth() const override { return DefaultColumnWidth; }
    void SetOptionsDefaultColumnWidth(int AValue) override { DefaultColumnWidth = AValue; }
    const TuiScaleFactor& GetScaleFactor() const override { return Scale; }
    int GetFrozenRow() const override { return FrozenRow; }
    int GetFrozenColumn() const override { return FrozenColumn; }
    int GetFrozenPaneSeparatorWidth() const override { return SeparatorWidth; }
    bool GetR1C1Reference() const override { return R1C1; }
    bool GetCellAutoHeight() const override { return CellAutoHeight; }
    bool IsRowSelected(int AIndex) const override { return SelectedRows.count(AIndex) > 0; }
    bool IsColumnSelected(int AIndex) const override { return SelectedColumns.count(AIndex) > 0; }
    void ItemsChanged() override { ++ChangedCount; }
    bool IsReadingDocument() const override { return Reading; }
    bool IsReadingCells() const override { return ReadingCells; }
    void ContainersBeforeResize() override { ++BeforeResizeCount; }
    void ContainersAfterResize() override { ++AfterResizeCount; }
    int GetDimensionsBottom() const override { return DimensionsBottom; }
    TgmSpreadSheetTableItems* GetRows() const override { return &Rows; }
    TgmSpreadSheetTableItems* GetColumns() const override { return &Columns; }
    // Never null, even with HistoryOn off; it is CanAddCommand that then turns commands down. The
    // cast is needed because the const getter must return a mutable interface, and it holds as
    // long as the sheet itself is not declared const.
    IgmSpreadSheetTableItemsHistory* GetHistory() const override
    {
        return const_cast<TFakeTableItemsSheet*>(this);
    }
    IgmSpreadSheetTableItemCellMeasurer* GetCellMeasurer() const override
    {
        // Unlike the history, the measurer is switched off by returning null.
        return MeasurerOn ? const_cast<TFakeTableItemsSheet*>(this) : nullptr;
    }

    // Setting Processing refuses new commands even with HistoryOn, while begin and end are still
    // logged.
    bool CanAddCommand() const override { return HistoryOn && !Processing; }
    bool IsProcessing() const override { return Processing; }
    void BeginChangeRowColumnItemAction() override
    {
        if (HistoryOn)
            Log << "begin";
    }
    void EndAction(bool) override
    {
        if (HistoryOn)
            Log << "end";
    }
    // HistoryOn is not tested here, so a command added without asking CanAddCommand first still
    // shows in the log. The state is read during the call, so it is the item's state at that
    // moment.
    void AddChangeItemCommand(TgmSpreadSheetTableItem& AItem) override
    {
        Log << QStringLiteral("change %1").arg(AItem.Index());
        LastChangeState[AItem.Index()] = AItem.GetState();
    }
    void AddDeleteItemCommand(TgmSpreadSheetTableItem& AItem) override
    {
        Log << QStringLiteral("delete %1").arg(AItem.Index());
    }
    void AddChangeStyleCommand(TgmSpreadSheetTableItem& AItem) override
    {
        Log << QStringLiteral("style %1").arg(AItem.Index());
    }
    // Logs both bounds as given: 3 and 7 give "runs 3..7".
    void AddChangeHiddenRunsCommand(TgmSpreadSheetTableItems&, qint32 AStart, qint32 AFinish) override
    {
        Log << QStringLiteral("runs %1..%2").arg(AStart).arg(AFinish);
    }

    // Cells are looked up by address, and one without an entry measures 0. A size of 40 by 18
    // answers 18 for rows and 40 for columns.
    int MeasureCell(TgmSpreadSheetCell& ACell, bool ARows) override
    {
        auto it = CellSizes.find(&ACell);
        if (it == CellSizes.end())
            return 0;
        return ARows ? it->second.height() : it->second.width();
    }

    // Last, so that they go first: their items still talk to the sheet.
    mutable TgmSpreadSheetTableRows Rows{this};
    // Destroyed before Rows, as members go in reverse order of declaration. New fields belong
    // above both lists, so that they exist while the lists are built and torn down.
    mutable TgmSpreadSheetTableColumns Columns{this};
};

// A fixture with a fresh stand-in sheet and its two lists.
class TTableItemsFixture : public ::testing::Test
{
protected:
    // Must stay ahead of the two references, which bind to its members.
    TFakeTableItemsSheet Sheet;
    TgmSpreadSheetTableRows& Rows = Sheet.Rows;
    TgmSpreadSheetTableColumns& Columns = Sheet.Columns;
};
