#pragma once
// The undo commands of floating objects. Each finds its object by the sheet
// and the position in the sheet's container list, never by address: undoing
// a deletion makes a new object.
//   create: the object at the index was made; undo frees it (keeping its
//           record), redo makes it again from that record.
//   delete: the reverse of create.
//   change: a snapshot of the object's record; undo and redo swap it with
//           the object's state.
//   index:  the object moved in the z-order; undo and redo move it back.

#include "spreadsheet/model/history/History.h"

#include <QByteArray>

class TgmSpreadSheetContainer;
struct TgmSpreadSheetContainerClass;

class TgmSpreadSheetHistoryCustomContainerCommand : public TgmSpreadSheetHistoryCustomCommand
{
public:
    explicit TgmSpreadSheetHistoryCustomContainerCommand(TgmSpreadSheetContainer& AContainer);

    bool Rebind(const TgmSpreadSheetHistoryRebinder& ARebinder) override { return ARebinder.Map(FSheet); }
    // The object at the recorded place; raises EuiArgumentOutOfRange when the
    // list no longer reaches it.
    TgmSpreadSheetContainer* Container() const;

protected:
    // Freezes the object's record (with content) into AData.
    static QByteArray SaveContainer(const TgmSpreadSheetContainer& AContainer, bool AContent);
    static void LoadContainer(TgmSpreadSheetContainer& AContainer, const QByteArray& AData, bool AContent);
    // Takes the object out of the list, keeping its record; makes it again.
    void RemoveContainer();
    void RestoreContainer();

    TgmSpreadSheetTableView* FSheet;
    const TgmSpreadSheetContainerClass* FContainerClass;
    int FContainerIndex;
    QByteArray FData;
};

class TgmSpreadSheetHistoryCreateContainerCommand : public TgmSpreadSheetHistoryCustomContainerCommand
{
public:
    using TgmSpreadSheetHistoryCustomContainerCommand::TgmSpreadSheetHistoryCustomContainerCommand;
    TgmSpreadSheetHistoryActionClass ActionClass() const override;
    void Undo() override { RemoveContainer(); }
    void Redo() override { RestoreContainer(); }
};

class TgmSpreadSheetHistoryChangeContainerCommand : public TgmSpreadSheetHistoryCustomContainerCommand
{
public:
    // Snapshots AContainer as it is now (its pictures and text too when
    // ACanSaveContent).
    TgmSpreadSheetHistoryChangeContainerCommand(TgmSpreadSheetContainer& AContainer, bool ACanSaveContent);
    TgmSpreadSheetHistoryActionClass ActionClass() const override;
    void Undo() override { SwapContainer(); }
    void Redo() override { SwapContainer(); }

protected:
    void SwapContainer();

    bool FCanSaveContent;
};

// Holds the record of an object about to be freed.
class TgmSpreadSheetHistoryDeleteContainerCommand : public TgmSpreadSheetHistoryChangeContainerCommand
{
public:
    explicit TgmSpreadSheetHistoryDeleteContainerCommand(TgmSpreadSheetContainer& AContainer)
        : TgmSpreadSheetHistoryChangeContainerCommand(AContainer, true)
    {
    }
    void Undo() override { RestoreContainer(); }
    void Redo() override { RemoveContainer(); }
};

class TgmSpreadSheetHistoryChangeContainerIndexCommand : public TgmSpreadSheetHistoryCustomContainerCommand
{
public:
    // AContainer is still at its old place; ANewIndex is where it goes.
    TgmSpreadSheetHistoryChangeContainerIndexCommand(TgmSpreadSheetContainer& AContainer, int ANewIndex);
    TgmSpreadSheetHistoryActionClass ActionClass() const override;
    void Undo() override { Swap(); }
    void Redo() override { Swap(); }

private:
    void Swap();

    int FOldIndex;
};
