// The main form's editing commands: undo and redo, sorting and AutoSum, the
// enabling of these and of the clipboard commands, and the one road by which
// the form runs a command on the active sheet.
#include "app/FormGridmere.h"

#include "platform/Exception.h"
#include "spreadsheet/actions/ActionMessages.h"
#include "spreadsheet/functions/FunctionTable.h"
#include "spreadsheet/model/base/DialogServices.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/ClipboardHelper.h"
#include "spreadsheet/view/ModifyFormulasHelper.h"
#include "spreadsheet/view/widgets/SpreadSheetControl.h"

#include <QAction>
#include <QMenu>

namespace {

// The AutoSum gallery's items: caption and the function's name resource.
struct TAutoSumItem
{
    const TuiResourceString* Caption;
    const char* FunctionKey;
};

const TAutoSumItem AutoSumItems[] = {
    {&sgmSpreadSheetActionAutoSumGallerySumCaption, "sfnSum"},
    {&sgmSpreadSheetActionAutoSumGalleryAverageCaption, "sfnAverage"},
    {&sgmSpreadSheetActionAutoSumGalleryCountNumbersCaption, "sfnCount"},
    {&sgmSpreadSheetActionAutoSumGalleryMaxCaption, "sfnMax"},
    {&sgmSpreadSheetActionAutoSumGalleryMinCaption, "sfnMin"},
};

QString FunctionName(const char* AKey)
{
    const TuiResourceString* name = gmSpreadSheetFunctionResource(QLatin1String(AKey));
    return name ? name->Text() : QString();
}

// The rule of the commands that need a selection: an active worksheet with
// at least one selected area.
bool HasSelection(const TgmSpreadSheetTableView* ASheet)
{
    return ASheet && ASheet->Selection()->Count() > 0;
}

// The rule of the commands that change cells: editing allowed, no cell
// edited in place, and on a protected sheet no locked cell in the selection.
bool CanEditCells(TgmSpreadSheetTableView* ASheet)
{
    if (!HasSelection(ASheet) || !ASheet->IsEditingAllowed() || ASheet->IsEditing())
        return false;
    return !ASheet->IsProtected() ||
           ASheet->GetLockedStateOfCellsInArea(ASheet->Selection()->Area()) == gmSpreadSheetUnlocked;
}

} // namespace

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
    // One step each. Their keys stay with the control, so that Ctrl+Z in a
    // cell editor or the formula bar undoes typing, not the last step.
    const std::pair<TFormAction, void (TgmSpreadSheetHistory::*)(int)> steps[] = {
        {faUndo, &TgmSpreadSheetHistory::Undo},
        {faRedo, &TgmSpreadSheetHistory::Redo},
    };
    for (const auto& [key, step] : steps) {
        FActions[key]->setShortcutContext(Qt::WidgetShortcut);
        connect(FActions[key], &QAction::triggered, this, [this, step = step] {
            RunSheetCommand([step](TgmSpreadSheetTableView& ASheet) { (ASheet.SpreadSheet()->History()->*step)(1); });
        });
    }

    const std::pair<TFormAction, TgmSortOrder> sorts[] = {
        {faSortAscending, soAscending},
        {faSortDescending, soDescending},
    };
    // One key: the left column of the selection's area.
    for (const auto& [key, order] : sorts)
        connect(FActions[key], &QAction::triggered, this, [this, order = order] {
            RunSheetCommand([order](TgmSpreadSheetTableView& ASheet) {
                const TRect area = ASheet.Selection()->Area();
                ASheet.SortByColumnValues(area, {order}, {area.Left});
            });
        });

    // The button's menu holds the functions; the button itself sums.
    auto* menu = new QMenu(this);
    for (const TAutoSumItem& item : AutoSumItems) {
        QAction* action = menu->addAction(item.Caption->Text());
        FAutoSumItems.push_back(action);
        connect(action, &QAction::triggered, this, [this, key = item.FunctionKey] {
            RunSheetCommand([key](TgmSpreadSheetTableView& ASheet) {
                TgmModifyFormulasHelper::ApplyToSelection(FunctionName(key), &ASheet);
            });
        });
    }
    FActions[faAutoSumGallery]->setMenu(menu);
    connect(FActions[faAutoSumGallery], &QAction::triggered, FAutoSumItems.front(), &QAction::trigger);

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
    TgmSpreadSheetTableView* sheet = SpreadSheet().ActiveSheetAsTable();
    const bool editing = sheet && sheet->IsEditing();
    const bool selection = HasSelection(sheet);
    FActions[faCopySelection]->setEnabled(editing || (selection && sheet->CanCopyToClipboard()));
    FActions[faCutSelection]->setEnabled(editing || (selection && sheet->CanCutToClipboard()));
    // Whether the clipboard holds something to paste is asked when pasting:
    // the system clipboard changes without telling the form.
    FActions[faPasteSelection]->setEnabled(editing || (selection && sheet->IsEditingAllowed()));
    // Undo and redo change the workbook: they need editing allowed and no
    // cell edited in place, whatever the protection.
    const bool canStep = selection && sheet->IsEditingAllowed() && !editing;
    const TgmSpreadSheetHistory* history = SpreadSheet().History();
    FActions[faUndo]->setEnabled(canStep && history->UndoActionCount() > 0);
    FActions[faRedo]->setEnabled(canStep && history->RedoActionCount() > 0);
    const bool sort = CanEditCells(sheet) && sheet->CanSort();
    FActions[faSortAscending]->setEnabled(sort);
    FActions[faSortDescending]->setEnabled(sort);
    FActions[faAutoSumGallery]->setEnabled(selection);
    for (QAction* item : FAutoSumItems)
        item->setEnabled(selection);
}
