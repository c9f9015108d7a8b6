// The main form's editing commands: undo and redo, sorting, the enabling of
// these and of the clipboard commands, and the one road by which the form
// runs a command on the active sheet.
#include "app/FormGridmere.h"

#include "platform/Exception.h"
#include "platform/widgets/ActionList.h"
#include "spreadsheet/actions/ActionMessages.h"
#include "spreadsheet/model/base/DialogServices.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/ClipboardHelper.h"
#include "spreadsheet/view/widgets/SpreadSheetControl.h"

#include <QAction>

void TFormGridmere::RunSheetCommand(const std::function<void(TgmSpreadSheetTableView&)>& ACommand)
{
    TgmSpreadSheetTableView* sheet = SpreadSheet().ActiveSheetAsTable();
    if (!sheet || !FSpreadSheetControl)
        return;
    try {
        ACommand(*sheet);
    } catch (const EuiAbort&) {
    } catch (const EgmException& E) {
        Ask(E.Message(), QString(), mdkError, mdbOk);
    }
    FSpreadSheetControl->update();
    UpdateEditingActions();
}

void TFormGridmere::BindEditingActions()
{
    // Their keys stay with the control, so that Ctrl+Z in a cell editor or
    // the formula bar undoes typing, not the last step, and Ctrl+C there
    // copies the editor's text.
    for (TFormAction key : {faUndo, faRedo, faCopySelection, faCutSelection, faPasteSelection})
        FActions[key]->setShortcutContext(Qt::WidgetShortcut);

    // The ribbon button opens Find and Replace on its Find page; Ctrl+F and
    // Ctrl+H stay with the control, which opens either page.
    FActions[faFindAndReplace]->setShortcutContext(Qt::WidgetShortcut);
    FActions[faFindAndReplace]->setEnabled(true);
    connect(FActions[faFindAndReplace], &QAction::triggered, this, [this] {
        if (IgmSpreadSheetDialogs* dialogs = SpreadSheet().Dialogs())
            dialogs->ShowFindAndReplaceDialog(&SpreadSheet(), 0);
    });

    // The enabling follows the selection, the sheet, the editor and the
    // history (editing starts and ends through it).
    TgmSpreadSheet& book = SpreadSheet();
    auto previousSelection = book.OnSelectionChanged;
    book.OnSelectionChanged = [this, previousSelection](TgmSpreadSheetCustomView* AView) {
        if (previousSelection)
            previousSelection(AView);
        UpdateEditingActions();
    };
    for (std::function<void(TgmCustomSpreadSheet*)>* event : {&book.OnActiveSheetChanged, &book.OnHistoryChanged}) {
        auto previous = *event;
        *event = [this, previous](TgmCustomSpreadSheet* ASender) {
            if (previous)
                previous(ASender);
            UpdateEditingActions();
        };
    }
    UpdateEditingActions();
}

void TFormGridmere::UpdateEditingActions()
{
    FActionList->UpdateActions();
}
