#pragma once
// The commands of undo and redo: each stands for one kind of model change,
// is built by the model's setter just before the change (so it holds the
// state from before it) and later swaps that state with the model's. Almost
// every command is a toggle: Undo and Redo run the same swap, so that after
// an undo the command holds the state it took away, ready for the redo.
//
// This unit: a row's or column's size and flags, a deleted row or column,
// hidden runs, the default row height or column width, and the print
// options. Cells, styles and merged areas (HistoryCellCommands.h), outline
// groups (HistoryGroupCommands.h) and conditional-formatting rules
// (HistoryRuleCommands.h) have units of their own.
//
// A command finds its subject again by position (an index in a list), never
// by keeping an object that the undo of another command may free; the only
// objects it keeps are owners that outlive it (a sheet's lists and options)
// and interned style handles, on which it holds a counted reference.

#include "spreadsheet/model/styles/StyleHandleRef.h"
#include "spreadsheet/model/TableItems.h"
#include "spreadsheet/model/history/History.h"

#include <memory>
#include <vector>

class TgmSpreadSheetTableViewOptionsPrint;

// A change of a row's or column's size, default-size flag, custom-size flag,
// visibility or style.
class TgmSpreadSheetHistoryChangeItemCommand : public TgmSpreadSheetHistoryCustomCommand
{
public:
    bool Rebind(const TgmSpreadSheetHistoryRebinder& ARebinder) override { return ARebinder.Map(FItems); }
    explicit TgmSpreadSheetHistoryChangeItemCommand(TgmSpreadSheetTableItem& AItem);

    void Redo() override { Restore(); }
    void Undo() override { Restore(); }

    int ItemIndex() const { return FItemIndex; }
    TgmSpreadSheetTableItems* Items() const { return FItems; }
    // The stored state; it holds a reference on its style handle.
    const TgmSpreadSheetTableItem::TState& State() const { return FState; }

protected:
    // Applies the stored state to the item (made when missing) and keeps the
    // state it replaced.
    virtual void Restore();
    void StoreItem(const TgmSpreadSheetTableItem& AItem);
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

// A change of the hidden indexes without items of a range of rows or columns
// (the compact runs that hiding a group of whole columns makes). It keeps to
// the indexes that had no item when it was recorded, also when a later edit
// has made items there.
class TgmSpreadSheetHistoryChangeHiddenRunsCommand : public TgmSpreadSheetHistoryCustomCommand
{
public:
    bool Rebind(const TgmSpreadSheetHistoryRebinder& ARebinder) override { return ARebinder.Map(FItems); }
    TgmSpreadSheetHistoryChangeHiddenRunsCommand(TgmSpreadSheetTableItems& AItems, qint32 AStart, qint32 AFinish);

    void Redo() override { Swap(); }
    void Undo() override { Swap(); }

private:
    void Swap();

    TgmSpreadSheetTableItems* FItems;
    std::vector<TgmSpreadSheetTableItems::TRun> FIndexes;
    std::vector<TgmSpreadSheetTableItems::TRun> FRuns;
};

// A change of the default row height or column width.
class TgmSpreadSheetHistoryChangeDefaultSizeCommand : public TgmSpreadSheetHistoryCustomCommand
{
public:
    bool Rebind(const TgmSpreadSheetHistoryRebinder& ARebinder) override { return ARebinder.Map(FItems); }
    explicit TgmSpreadSheetHistoryChangeDefaultSizeCommand(TgmSpreadSheetTableItems& AItems);

    void Redo() override { Swap(); }
    void Undo() override { Swap(); }

private:
    void Swap();

    TgmSpreadSheetTableItems* FItems;
    int FSize;
};

// A change of a sheet's print options (the page setup dialog, the printing
// actions): recorded before the change; the options are copied when the
// command joins its action.
class TgmSpreadSheetHistoryChangePrintingOptionsCommand : public TgmSpreadSheetHistoryCustomCommand
{
public:
    bool Rebind(const TgmSpreadSheetHistoryRebinder& ARebinder) override { return ARebinder.Map(FOptions); }
    explicit TgmSpreadSheetHistoryChangePrintingOptionsCommand(TgmSpreadSheetTableViewOptionsPrint& AOptions);
    ~TgmSpreadSheetHistoryChangePrintingOptionsCommand() override;

    void Initialize() override;
    TgmSpreadSheetHistoryActionClass ActionClass() const override;
    void Redo() override { Swap(); }
    void Undo() override { Swap(); }

private:
    void Swap();

    TgmSpreadSheetTableViewOptionsPrint* FOptions;
    // A detached copy: it reports to no sheet.
    std::unique_ptr<TgmSpreadSheetTableViewOptionsPrint> FSource;
};
