#pragma once
// The commands of undo and redo: each stands for one kind of model change,
// is built by the model's setter just before the change (so it holds the
// state from before it) and later swaps that state with the model's. Almost
// every command is a toggle: Undo and Redo run the same swap.
//
// Here: rows and columns (an item's size, flags and style; a deleted item;
// the default size of the list) and the bridge through which the row and
// column lists record them. Commands of subjects still to come (cells and
// their styles, merged areas, outline groups, floating objects, formulas,
// conditional-formatting rules, print options, defined names, inserting and
// deleting cells) join this module as those subjects land.
//
// Style handles are kept as the lists keep them: an opaque slot that the
// style cache will count references on.

#include "spreadsheet/model/TableItems.h"
#include "spreadsheet/view/History.h"

// The style change of a cell or of a row or column. Commands of one cell and
// style changes of one position belong together (one "Cell Editing" step).
class TgmSpreadSheetHistoryChangeCellStyleCommand : public TgmSpreadSheetHistoryCustomCommand
{
public:
    // The style of a row or column item: X is its index, Y is -1.
    explicit TgmSpreadSheetHistoryChangeCellStyleCommand(TgmSpreadSheetTableItem& AItem);

    TgmSpreadSheetHistoryActionClass ActionClass() const override;
    bool CompatibleWith(const TgmSpreadSheetHistoryCustomCommand& ACommand) const override;
    void Redo() override { Swap(); }
    void Undo() override { Swap(); }

    // The rows or columns list of an item's style; X and Y the position.
    TgmSpreadSheetTableItems* Items() const { return FItems; }
    int X() const { return FX; }
    int Y() const { return FY; }

protected:
    void Swap();

private:
    TgmSpreadSheetCellStyleHandle* FHandle;
    TgmSpreadSheetTableItems* FItems;
    int FX;
    int FY;
};

// A change of a row's or column's size, default-size flag, custom-size flag,
// visibility or style.
class TgmSpreadSheetHistoryChangeItemCommand : public TgmSpreadSheetHistoryCustomCommand
{
public:
    explicit TgmSpreadSheetHistoryChangeItemCommand(TgmSpreadSheetTableItem& AItem);

    void Redo() override { Restore(); }
    void Undo() override { Restore(); }

    int ItemIndex() const { return FItemIndex; }
    TgmSpreadSheetTableItems* Items() const { return FItems; }
    const TgmSpreadSheetTableItem::TState& State() const { return FState; }

protected:
    // Applies the stored state to the item (made when missing) and keeps the
    // state it replaced.
    virtual void Restore();
    TgmSpreadSheetTableItem* Item() const { return FItems->CreateItem(FItemIndex); }

    int FItemIndex;
    TgmSpreadSheetTableItems* FItems;
    TgmSpreadSheetTableItem::TState FState;
};

// The destruction of a row or column item: undo makes it again with its
// stored state, redo frees it again.
class TgmSpreadSheetHistoryDeleteItemCommand : public TgmSpreadSheetHistoryChangeItemCommand
{
public:
    using TgmSpreadSheetHistoryChangeItemCommand::TgmSpreadSheetHistoryChangeItemCommand;

    void Redo() override;

protected:
    void Restore() override;
};

// A change of the default row height or column width.
class TgmSpreadSheetHistoryChangeDefaultSizeCommand : public TgmSpreadSheetHistoryCustomCommand
{
public:
    explicit TgmSpreadSheetHistoryChangeDefaultSizeCommand(TgmSpreadSheetTableItems& AItems);

    void Redo() override { Swap(); }
    void Undo() override { Swap(); }

private:
    void Swap();

    TgmSpreadSheetTableItems* FItems;
    int FSize;
};

// A change of the hidden runs of a range of rows or columns (an outline
// group collapsed or expanded over indexes without items): swaps the runs of
// the range. The items of the range record their own changes beside it.
class TgmSpreadSheetHistoryChangeHiddenRunsCommand : public TgmSpreadSheetHistoryCustomCommand
{
public:
    TgmSpreadSheetHistoryChangeHiddenRunsCommand(TgmSpreadSheetTableItems& AItems, qint32 AStart, qint32 AFinish);

    void Redo() override { Swap(); }
    void Undo() override { Swap(); }

private:
    void Swap();

    TgmSpreadSheetTableItems* FItems;
    qint32 FStart;
    qint32 FFinish;
    std::vector<TgmSpreadSheetTableItems::TRun> FRuns;
};

// How the row and column lists record their changes in the workbook's
// history.
class TgmSpreadSheetTableItemsHistory : public IgmSpreadSheetTableItemsHistory
{
public:
    explicit TgmSpreadSheetTableItemsHistory(TgmSpreadSheetHistory* AHistory) : FHistory(AHistory) {}

    bool CanAddCommand() const override { return FHistory->CanAddCommand(); }
    bool IsProcessing() const override { return FHistory->InProcess(); }
    void BeginChangeRowColumnItemAction() override;
    void EndAction(bool ACanceled) override { FHistory->EndAction(ACanceled); }
    void AddChangeItemCommand(TgmSpreadSheetTableItem& AItem) override;
    void AddDeleteItemCommand(TgmSpreadSheetTableItem& AItem) override;
    void AddChangeStyleCommand(TgmSpreadSheetTableItem& AItem) override;
    void AddChangeHiddenRunsCommand(TgmSpreadSheetTableItems& AItems, qint32 AStart, qint32 AFinish) override;

private:
    TgmSpreadSheetHistory* FHistory;
};
