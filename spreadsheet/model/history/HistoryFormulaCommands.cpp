/*
 * Puts formula texts and defined names back on undo and makes a user's defined name as an undoable
 * step. A command reaches the workbook through its owner and that owner's history, and does
 * nothing when either is absent. The first command writes a saved text back into a cell or a name;
 * the second removes its name on undo and adds it again on redo. The free function at the end adds
 * the name first and then records the command built from it.
 */
#include "spreadsheet/model/history/HistoryFormulaCommands.h"

#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/history/HistoryActions.h"

// --- formula changed -------------------------------------------------------------------------

TgmSpreadSheetHistoryFormulaChangedCommand::TgmSpreadSheetHistoryFormulaChangedCommand(
    TgmSpreadSheetCustomView* ASheet, int ARow, int AColumn, const QString& ASourceText)
    : FColumnIndex(AColumn), FRowIndex(ARow), FSheet(ASheet), FSourceText(ASourceText)
{
}

// Row and column stay at -1 here, since Undo branches on FIsDefinedName before it would use them.
TgmSpreadSheetHistoryFormulaChangedCommand::TgmSpreadSheetHistoryFormulaChangedCommand(
    const TgmSpreadSheetDefinedName& AName, const QString& ASourceText)
    : FSheet(AName.Scope()), FIsDefinedName(true), FCaption(AName.Caption()), FSourceText(ASourceText)
{
}

TgmCustomSpreadSheet* TgmSpreadSheetHistoryFormulaChangedCommand::SpreadSheet() const
{
    // Null until the command has an owner that belongs to a history; the callers test for that.
    return Owner() && Owner()->History() ? Owner()->History()->SpreadSheet() : nullptr;
}

void TgmSpreadSheetHistoryFormulaChangedCommand::Undo()
{
    TgmCustomSpreadSheet* book = SpreadSheet();
    if (!book)
        return;
    if (FIsDefinedName) {
        // A name removed meanwhile is skipped.
        if (TgmSpreadSheetDefinedName* name = book->DefinedNames()->GetItemByName(FCaption, FSheet))
            name->SetRewrittenReference(FSourceText);
        return;
    }
    // The cast gives null for a null FSheet as well as for a view that has no cell table, so one
    // test covers both.
    auto* sheet = dynamic_cast<IgmSpreadSheetTableView*>(FSheet);
    TgmSpreadSheetFormulaController* controller = book->FormulaController();
    if (!sheet || !controller)
        return;
    // The cell is asked for by position at undo time, so the command stays usable if the cell
    // object was replaced since it was recorded.
    TgmSpreadSheetCell* cell = sheet->CreateCell(FRowIndex, FColumnIndex);
    controller->RestoreCellFormulaText(*cell, FSourceText);
}

// --- create defined name ---------------------------------------------------------------------

TgmSpreadSheetHistoryCreateDefinedNameCommand::TgmSpreadSheetHistoryCreateDefinedNameCommand(
    const TgmSpreadSheetDefinedName& AName)
    : FCaption(AName.Caption()), FReference(AName.Reference()), FScope(AName.Scope())
{
}

TgmCustomSpreadSheet* TgmSpreadSheetHistoryCreateDefinedNameCommand::SpreadSheet() const
{
    return Owner() && Owner()->History() ? Owner()->History()->SpreadSheet() : nullptr;
}

TgmSpreadSheetHistoryActionClass TgmSpreadSheetHistoryCreateDefinedNameCommand::ActionClass() const
{
    // The same factory that gmSpreadSheetCreateDefinedName passes to its action scope.
    return &TgmSpreadSheetHistoryCreateDefinedNameAction::Create;
}

void TgmSpreadSheetHistoryCreateDefinedNameCommand::Redo()
{
    if (TgmCustomSpreadSheet* book = SpreadSheet())
        book->DefinedNames()->AddOrSet(FCaption, FReference, FScope);
}

void TgmSpreadSheetHistoryCreateDefinedNameCommand::Undo()
{
    TgmCustomSpreadSheet* book = SpreadSheet();
    if (!book)
        return;
    TgmSpreadSheetDefinedNames* names = book->DefinedNames();
    if (TgmSpreadSheetDefinedName* name = names->GetItemByName(FCaption, FScope)) {
        // The name as it is now comes back on redo.
        FReference = name->Reference();
        // Must come after the reference is read, as the name is not to be used once removed. If no
        // name matches the caption and scope, FReference keeps its earlier value.
        names->Remove(name);
    }
}

TgmSpreadSheetDefinedName* gmSpreadSheetCreateDefinedName(TgmCustomSpreadSheet& ASpreadSheet, const QString& ACaption,
                                                          const QString& AReference, TgmSpreadSheetCustomView* AScope)
{
    TgmSpreadSheetHistory* history = ASpreadSheet.History();
    // Opened before the name is added and closed by its destructor, so the action also ends when
    // Add raises.
    TgmSpreadSheetHistoryActionScope action(history, &TgmSpreadSheetHistoryCreateDefinedNameAction::Create);
    // Typed by the user: in the workbook's syntax, kept in the document's.
    TgmSpreadSheetFormulaController* controller = ASpreadSheet.FormulaController();
    // Blank text, or any text in a workbook without a formula controller, goes to Add unconverted.
    const QString reference = controller && !AReference.trimmed().isEmpty()
                                  ? controller->DefinedNameTextToDocument(AReference)
                                  : AReference;
    TgmSpreadSheetDefinedName* name = ASpreadSheet.DefinedNames()->Add(ACaption, reference, AScope);
    // The command copies caption, reference and scope from the finished name, so it can only be
    // built after Add has succeeded.
    if (history->CanAddCommand())
        history->AddCommand(std::make_unique<TgmSpreadSheetHistoryCreateDefinedNameCommand>(*name));
    return name;
}
