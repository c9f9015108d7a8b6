/*
 * Undoes and redoes the creation, deletion, change and reordering of floating objects by means of
 * serialized records and list positions. Removing an object writes its record to FData, and
 * restoring one consumes it, so the two must alternate. Positions are only right when the steps
 * run in strict order, because other commands on the same sheet move objects in the list too.
 */
#include "spreadsheet/model/history/HistoryContainerCommands.h"

#include "platform/Stream.h"
#include "spreadsheet/model/Containers.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/history/HistoryActions.h"

TgmSpreadSheetHistoryCustomContainerCommand::TgmSpreadSheetHistoryCustomContainerCommand(
    TgmSpreadSheetContainer& AContainer)
    : FSheet(AContainer.Parent()), FContainerClass(&AContainer.GetClass()), FContainerIndex(AContainer.Index())
{
}

TgmSpreadSheetContainer* TgmSpreadSheetHistoryCustomContainerCommand::Container() const
{
    return FSheet->Containers()->Items(FContainerIndex);
}

QByteArray TgmSpreadSheetHistoryCustomContainerCommand::SaveContainer(const TgmSpreadSheetContainer& AContainer,
                                                                      bool AContent)
{
    return gmSpreadSheetHistoryWriteSnapshot(
        [&](TuiWriter& AWriter) { AContainer.SaveToStream(AWriter, AContent); });
}

void TgmSpreadSheetHistoryCustomContainerCommand::LoadContainer(TgmSpreadSheetContainer& AContainer,
                                                                const QByteArray& AData, bool AContent)
{
    gmSpreadSheetHistoryReadSnapshot(AData, [&](TuiReader& AReader) { AContainer.LoadFromStream(AReader, AContent); });
}

// The record is written with content before Delete, since nothing else could rebuild the object
// afterwards.
void TgmSpreadSheetHistoryCustomContainerCommand::RemoveContainer()
{
    TgmSpreadSheetContainer* container = Container();
    FData = SaveContainer(*container, true);
    FSheet->Containers()->Delete(container);
}

// The class recorded at construction decides what is made. The object goes to its old index before
// its record is loaded, and FData is then emptied, as the live object holds the state until the
// next removal writes a new record.
void TgmSpreadSheetHistoryCustomContainerCommand::RestoreContainer()
{
    TgmSpreadSheetContainers* list = FSheet->Containers();
    TgmSpreadSheetContainer* container = list->Add(*FContainerClass);
    container->SetIndex(FContainerIndex);
    LoadContainer(*container, FData, true);
    FData.clear();
}

// The constructor stores no record for a creation, so undo must run before redo has anything to
// load.
TgmSpreadSheetHistoryActionClass TgmSpreadSheetHistoryCreateContainerCommand::ActionClass() const
{
    return &TgmSpreadSheetHistoryChangeContainerAction::Create;
}

TgmSpreadSheetHistoryChangeContainerCommand::TgmSpreadSheetHistoryChangeContainerCommand(
    TgmSpreadSheetContainer& AContainer, bool ACanSaveContent)
    : TgmSpreadSheetHistoryCustomContainerCommand(AContainer), FCanSaveContent(ACanSaveContent)
{
    FData = SaveContainer(AContainer, ACanSaveContent);
}

TgmSpreadSheetHistoryActionClass TgmSpreadSheetHistoryChangeContainerCommand::ActionClass() const
{
    return &TgmSpreadSheetHistoryChangeContainerAction::Create;
}

// Saving and loading pass the same FCanSaveContent as the constructor did, so a record is read
// back with the flag it was written with.
void TgmSpreadSheetHistoryChangeContainerCommand::SwapContainer()
{
    TgmSpreadSheetContainer* container = Container();
    QByteArray current = SaveContainer(*container, FCanSaveContent);
    LoadContainer(*container, FData, FCanSaveContent);
    FData = std::move(current);
}

TgmSpreadSheetHistoryChangeContainerIndexCommand::TgmSpreadSheetHistoryChangeContainerIndexCommand(
    TgmSpreadSheetContainer& AContainer, int ANewIndex)
    : TgmSpreadSheetHistoryCustomContainerCommand(AContainer), FOldIndex(AContainer.Index())
{
    // The command finds the object where it will be after the move.
    FContainerIndex = ANewIndex;
}

TgmSpreadSheetHistoryActionClass TgmSpreadSheetHistoryChangeContainerIndexCommand::ActionClass() const
{
    return &TgmSpreadSheetHistoryChangeContainerAction::Create;
}

// For a move from index 2 to 5, FContainerIndex is 5 and FOldIndex 2. Undo takes the object at 5
// to 2 and swaps the numbers, so redo finds it at 2 and returns it to 5.
void TgmSpreadSheetHistoryChangeContainerIndexCommand::Swap()
{
    TgmSpreadSheetContainer* container = Container();
    container->SetIndex(FOldIndex);
    std::swap(FContainerIndex, FOldIndex);
}
