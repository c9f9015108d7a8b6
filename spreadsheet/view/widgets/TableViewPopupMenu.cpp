// The context menu of the cells and the headers.
#include "spreadsheet/view/widgets/TableViewPopupMenu.h"

#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "platform/ScopeExit.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/Containers.h"
#include "spreadsheet/view/ViewMessages.h"
#include "spreadsheet/model/base/DialogServices.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/history/HistoryActions.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableItems.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/ClipboardHelper.h"
#include "spreadsheet/view/TableViewController.h"
#include "spreadsheet/view/ViewInfo.h"
#include "spreadsheet/view/widgets/PopupMenuGlyphs.h"

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <span>

// The caller owns the menu. The menu keeps AControl as a plain pointer and reads its workbook at
// once, so AControl must not be null and must outlive the menu.
std::unique_ptr<IgmSpreadSheetPopupMenu> gmSpreadSheetCreateTableViewPopupMenu(TgmSpreadSheetViewInfo* AControl)
{
    return std::make_unique<TgmSpreadSheetBuiltInTableViewPopupMenu>(AControl);
}

namespace {

// The paste-special items and the options each pastes with.
struct TPasteOptionItem
{
    // Kept as a pointer to the resource, so that the text is fetched when the menu is filled and
    // not when these tables are set up.
    const TuiResourceString* Caption;
    TgmSpreadSheetBuiltInTableViewPopupMenu::TTag Tag;
    TgmSpreadSheetClipboardPasteOptions Options;
};

using M = TgmSpreadSheetBuiltInTableViewPopupMenu;
// None of these carries cpoFormulas, which is what sets the group apart from the formula items
// below.
const TPasteOptionItem PasteValueItems[] = {
    {&sgmBuiltInPopupMenuPasteSpecialValues, M::tagPasteValues, {cpoValues}},
    {&sgmBuiltInPopupMenuPasteSpecialValuesAndFormatting, M::tagPasteValuesAndNumberFormatting,
     {cpoValues, cpoNumberFormatting}},
    {&sgmBuiltInPopupMenuPasteSpecialValuesAndStyles, M::tagPasteValuesAndSourceFormatting,
     {cpoValues, cpoComments, cpoStyles}},
};
// Each of these pastes with both cpoValues and cpoFormulas; the rows differ in what they add. The
// column widths item is the source formatting one plus cpoColumnWidths.
const TPasteOptionItem PasteFormulaItems[] = {
    {&sgmBuiltInPopupMenuPasteSpecialFormulas, M::tagPasteFormulas, {cpoValues, cpoFormulas}},
    {&sgmBuiltInPopupMenuPasteSpecialFormulasAndFormatting, M::tagPasteFormulasAndNumberFormatting,
     {cpoValues, cpoFormulas, cpoNumberFormatting}},
    {&sgmBuiltInPopupMenuPasteSpecialFormulasAndStyles, M::tagPasteKeepSourceFormatting,
     {cpoValues, cpoFormulas, cpoComments, cpoStyles}},
    {&sgmBuiltInPopupMenuPasteSpecialFormulasAndColumnWidths, M::tagPasteColumnWidths,
     {cpoValues, cpoFormulas, cpoComments, cpoStyles, cpoColumnWidths}},
};

// An area that runs over all rows consists of whole columns. With columns 1 to 2 selected from row
// 0 to the last row, Top is 0 and Bottom reaches gmSpreadSheetMaxRowIndex, so the result is true;
// starting at row 1 it would be false. A Bottom past the last index also counts.
bool SpansAllRows(const TRect& AArea)
{
    return AArea.Top == 0 && AArea.Bottom >= gmSpreadSheetMaxRowIndex;
}

// The counterpart for whole rows: Left must be 0 and Right must reach the last column index.
bool SpansAllColumns(const TRect& AArea)
{
    return AArea.Left == 0 && AArea.Right >= gmSpreadSheetMaxColumnIndex;
}

} // namespace

TgmSpreadSheetBuiltInTableViewPopupMenu::TgmSpreadSheetBuiltInTableViewPopupMenu(TgmSpreadSheetViewInfo* AControl)
    : TgmSpreadSheetPopupMenuWidget(AControl), FControl(AControl), FSpreadSheet(AControl->SpreadSheet())
{
}

// The menu is filled anew on every call, so that captions and enabled states match the sheet at
// the moment of the click. It is filled before DoContextPopup, which passes this menu on to the
// workbook; when that returns true the request counts as handled and the base class does not show
// the menu.
bool TgmSpreadSheetBuiltInTableViewPopupMenu::Popup(const QPoint& AClientPoint)
{
    PopulateMenu();
    if (DoContextPopup(AClientPoint))
        return true;
    return TgmSpreadSheetPopupMenuWidget::Popup(AClientPoint);
}

bool TgmSpreadSheetBuiltInTableViewPopupMenu::DoContextPopup(const QPoint& AClientPoint)
{
    return FSpreadSheet->DoTableViewContextPopup(AClientPoint, this);
}

// Appends one item to AMenu, which may be the menu itself or a submenu. The command does not run
// directly but through Run, which supplies the sheet and deals with exceptions.
QAction* TgmSpreadSheetBuiltInTableViewPopupMenu::AddItem(QMenu* AMenu, const TuiResourceString& ACaption, TTag ATag,
                                                          TgmSpreadSheetPopupMenuGlyph AGlyph, bool AEnabled,
                                                          TCommand ACommand)
{
    QAction* action = AMenu->addAction(gmSpreadSheetPopupMenuGlyph(AGlyph), ACaption.Text());
    // Item finds the action again by this number.
    action->setData(int(ATag));
    // An item without a command is one whose subject the program has not
    // got yet: it shows, disabled.
    action->setEnabled(AEnabled && ACommand);
    // The action is also the context object of the connection, so the connection ends with the
    // action when the menu is cleared. The command is captured by value because ACommand is gone
    // by the time the item is clicked.
    if (ACommand)
        QObject::connect(action, &QAction::triggered, action, [this, ACommand] { Run(ACommand); });
    return action;
}

// Runs a command on the sheet that is active now, not on the one the menu was filled for; without
// an active table sheet nothing happens. EuiAbort ends the command without a message, while an
// EgmException is shown through the dialog service if there is one. Other exceptions pass on to
// the caller.
void TgmSpreadSheetBuiltInTableViewPopupMenu::Run(const TCommand& ACommand)
{
    TgmSpreadSheetTableView* sheet = FSpreadSheet->ActiveSheetAsTable();
    if (!sheet)
        return;
    try {
        ACommand(*sheet);
    } catch (const EuiAbort&) {
    } catch (const EgmException& E) {
        if (IgmSpreadSheetDialogs* dialogs = FSpreadSheet->Dialogs())
            dialogs->ShowMessage(ControlWidget() ? ControlWidget()->window() : nullptr, E.Message(), QString(),
                                 mdkError, mdbOk);
    }
    // Reached after a caught exception too, since a command may have changed something before it
    // stopped.
    if (ControlWidget())
        ControlWidget()->update();
}

// Searches level by level: the menu's own items first, then those of its submenus. The order
// matters for tags used twice: tagPaste stands both in the main menu and in the paste-special
// submenu, and the main menu's item is returned. The result is null when no item has the tag.
QAction* TgmSpreadSheetBuiltInTableViewPopupMenu::Item(TTag ATag) const
{
    std::vector<QMenu*> menus{Menu()};
    // The list grows while it is walked, so it goes by index; push_back may move the elements and
    // would invalidate iterators.
    for (size_t i = 0; i < menus.size(); ++i)
        for (QAction* action : menus[i]->actions()) {
            // An action that opens a submenu is never a match itself. Separators are left out
            // because they carry no data, and toInt would read that as 0, which could equal a tag.
            if (action->menu())
                menus.push_back(action->menu());
            else if (!action->isSeparator() && action->data().toInt() == int(ATag))
                return action;
        }
    return nullptr;
}

// Fills the menu for the active table sheet; without one it stays empty. The clipboard items come
// first, followed by either the object items or the cell items, depending on whether a container
// has the focus.
void TgmSpreadSheetBuiltInTableViewPopupMenu::PopulateMenu()
{
    Menu()->clear();
    TgmSpreadSheetTableView* sheet = FSpreadSheet->ActiveSheetAsTable();
    if (!sheet)
        return;
    // The commands below capture this reference. It names the view info itself and not a local
    // copy, so it still holds when they run after this method has returned.
    TgmSpreadSheetViewInfo& control = *FControl;
    AddItem(Menu(), sgmBuiltInPopupMenuCut, tagCut, pmgCut, sheet->CanCutToClipboard(),
            [&control](TgmSpreadSheetTableView& S) {
                TgmSpreadSheetTableViewClipboardCommands::CutToClipboard(control, S);
            });
    AddItem(Menu(), sgmBuiltInPopupMenuCopy, tagCopy, pmgCopy, sheet->CanCopyToClipboard(),
            [&control](TgmSpreadSheetTableView& S) {
                TgmSpreadSheetTableViewClipboardCommands::CopyToClipboard(control, S);
            });
    // Asked without paste options, so it also covers data that can only be pasted as a whole. The
    // options variant is asked separately in PopulatePasteItems.
    const bool canPaste = TgmSpreadSheetTableViewClipboardCommands::CanPasteFromClipboard(control, *sheet);
    AddItem(Menu(), sgmBuiltInPopupMenuPaste, tagPaste, pmgPaste, canPaste, [&control](TgmSpreadSheetTableView& S) {
        TgmSpreadSheetTableViewClipboardCommands::PasteFromClipboard(control, S);
    });
    PopulatePasteItems(*sheet);
    Menu()->addSeparator();
    if (sheet->Containers()->Focused())
        PopulateContainerItems();
    else
        PopulateCellItems();
}

// Adds either a single item for the dialog or a whole submenu, depending on whether the clipboard
// data can be pasted with options.
void TgmSpreadSheetBuiltInTableViewPopupMenu::PopulatePasteItems(TgmSpreadSheetTableView& ASheet)
{
    TgmSpreadSheetViewInfo& control = *FControl;
    IgmSpreadSheetDialogs* dialogs = FSpreadSheet->Dialogs();
    // The command uses dialogs without a check. Both items that carry it are disabled when dialogs
    // is null, and a disabled action does not trigger; keep that condition on any further item
    // using it.
    const auto showDialog = [dialogs](TgmSpreadSheetTableView& S) { dialogs->ShowPasteSpecialDialog(S.SpreadSheet()); };
    // Without data that honours paste options the dialog offers the formats
    // on the clipboard instead.
    if (!TgmSpreadSheetTableViewClipboardCommands::CanPasteFromClipboard(control, ASheet, {})) {
        AddItem(Menu(), sgmBuiltInPopupMenuPasteSpecialShowDialog, tagPasteSpecialDialog, pmgNone,
                dialogs && TgmSpreadSheetTableViewClipboardCommands::CanPasteFromClipboard(control, ASheet), showDialog);
        return;
    }
    QMenu* submenu = Menu()->addMenu(sgmBuiltInPopupMenuPasteSpecial.Text());
    // Enabled without another test, because the method has already returned if the data could not
    // be pasted with options.
    AddItem(submenu, sgmBuiltInPopupMenuPaste, tagPaste, pmgPaste, true, [&control](TgmSpreadSheetTableView& S) {
        TgmSpreadSheetTableViewClipboardCommands::PasteFromClipboard(control, S);
    });
    // The tables have three and four rows, so their array types differ; spans give both one type
    // and let them share the loop. Each group opens with a separator.
    for (const auto& group : {std::span<const TPasteOptionItem>(PasteValueItems),
                              std::span<const TPasteOptionItem>(PasteFormulaItems)}) {
        submenu->addSeparator();
        // The options are copied into the command, which leaves it independent of the loop
        // variable.
        for (const TPasteOptionItem& item : group)
            AddItem(submenu, *item.Caption, item.Tag, pmgNone, true,
                    [&control, options = item.Options](TgmSpreadSheetTableView& S) {
                        TgmSpreadSheetTableViewClipboardCommands::PasteFromClipboard(control, S, options);
                    });
    }
    submenu->addSeparator();
    AddItem(submenu, sgmBuiltInPopupMenuPasteSpecialShowDialog, tagPasteSpecialDialog, pmgNone, dialogs != nullptr,
            showDialog);
}

// Adds nothing at all when editing is switched off, which leaves out the comment and hyperlink
// items as well.
void TgmSpreadSheetBuiltInTableViewPopupMenu::PopulateCellItems()
{
    const TgmSpreadSheetOptionsBehavior* behavior = FSpreadSheet->OptionsBehavior();
    TgmSpreadSheetTableView* sheet = FSpreadSheet->ActiveSheetAsTable();
    if (!sheet || !behavior->Editing())
        return;
    const TRect area = sheet->Selection()->Area();
    // The names cross over on purpose: an area that spans all rows is made of whole columns, and
    // one that spans all columns is made of whole rows.
    const bool wholeColumns = SpansAllRows(area);
    const bool wholeRows = SpansAllColumns(area);
    const bool whole = wholeRows || wholeColumns;

    AddItem(Menu(), sgmBuiltInPopupMenuMergeCells, tagMerge, pmgMerge, sheet->CanMergeSelected(),
            [](TgmSpreadSheetTableView& S) { S.MergeSelected(); });
    AddItem(Menu(), sgmBuiltInPopupMenuSplitCells, tagUnmerge, pmgUnmerge, sheet->CanSplitSelected(),
            [](TgmSpreadSheetTableView& S) { S.SplitSelected(); });
    Menu()->addSeparator();
    // Both captions run the same InsertCells; the choice only changes the text, with the dialog
    // variant used when the area is neither whole rows nor whole columns. Delete below works the
    // same way.
    if (behavior->Inserting())
        AddItem(Menu(), whole ? sgmBuiltInPopupMenuInsert : sgmBuiltInPopupMenuInsertDialog, tagInsert, pmgNone,
                sheet->CanInsert(), [](TgmSpreadSheetTableView& S) { S.InsertCells(); });
    if (behavior->Deleting())
        AddItem(Menu(), whole ? sgmBuiltInPopupMenuDelete : sgmBuiltInPopupMenuDeleteDialog, tagDelete, pmgNone,
                sheet->CanDelete(), [](TgmSpreadSheetTableView& S) { S.DeleteCells(); });
    AddItem(Menu(), sgmBuiltInPopupMenuClearContents, tagClearContents, pmgNone, sheet->CanClearCells(),
            [](TgmSpreadSheetTableView& S) { S.ClearCellValues(); });
    PopulateCommentItems();
    const TgmSpreadSheetSheetProtectionOptions* protection = sheet->OptionsProtection();
    if (behavior->Formatting()) {
        Menu()->addSeparator();
        IgmSpreadSheetDialogs* dialogs = FSpreadSheet->Dialogs();
        AddItem(Menu(), sgmBuiltInPopupMenuFormatCells, tagFormatCells, pmgFormatCells,
                dialogs && protection->ActualAllowFormatCells(),
                [dialogs](TgmSpreadSheetTableView& S) { dialogs->ShowFormatCellsDialog(&S, -1); });
    }
    if (whole) {
        // Hiding counts as resizing for the protection. With whole rows selected, the permission
        // to resize rows decides; with whole columns, the one to resize columns.
        const bool canResize =
            (wholeRows && protection->ActualAllowResizeRows()) || (wholeColumns && protection->ActualAllowResizeColumns());
        AddItem(Menu(), sgmBuiltInPopupMenuHide, tagHide, pmgNone, canResize,
                [this](TgmSpreadSheetTableView&) { ChangeVisibility(false); });
        AddItem(Menu(), sgmBuiltInPopupMenuUnhide, tagUnhide, pmgNone, canResize,
                [this](TgmSpreadSheetTableView&) { ChangeVisibility(true); });
    } else {
        PopulateHyperlinkItems(*sheet);
    }
}

// Goes by the focused cell, not by the whole selection: its comment decides the captions and
// whether there is an item to show or hide it. The Delete item does not depend on that comment,
// only on CanDeleteComments.
void TgmSpreadSheetBuiltInTableViewPopupMenu::PopulateCommentItems()
{
    TgmSpreadSheetTableView* sheet = FSpreadSheet->ActiveSheetAsTable();
    if (!sheet)
        return;
    Menu()->addSeparator();
    const TgmSpreadSheetTableViewSelection* selection = sheet->Selection();
    const int row = selection->FocusedRow();
    const int column = selection->FocusedColumn();
    TgmSpreadSheetCommentContainer* comment = sheet->Containers()->FindCommentContainer(row, column);
    // Inserting and editing share one tag and one command, so Item finds the entry under
    // tagEditComment in either case.
    if (sheet->CanEditContainers())
        AddItem(Menu(), comment ? sgmBuiltInPopupMenuEditComment : sgmBuiltInPopupMenuInsertComment, tagEditComment,
                comment ? pmgEditComment : pmgInsertComment,
                sheet->CanEditComment(), [](TgmSpreadSheetTableView& S) { S.EditComment(); });
    if (sheet->CanDeleteComments())
        AddItem(Menu(), sgmBuiltInPopupMenuDeleteComment, tagDeleteComment, pmgDeleteComment, true,
                [](TgmSpreadSheetTableView& S) { S.DeleteComments(); });
    if (!comment)
        return;
    // Showing or hiding a comment changes the document: one undo step, and
    // only where objects may be edited.
    AddItem(Menu(), comment->Visible() ? sgmBuiltInPopupMenuHideComment : sgmBuiltInPopupMenuShowComment,
            tagShowComment, pmgNone, sheet->CanEditContainers(), [row, column](TgmSpreadSheetTableView& S) {
                // The command keeps the cell's position and looks the comment up again, because
                // the container found while filling the menu may be gone by now.
                TgmSpreadSheetCommentContainer* found = S.Containers()->FindCommentContainer(row, column);
                if (!found)
                    return;
                found->BeginChanging();
                // EndChanging also runs when SetVisible throws, so BeginChanging never stays
                // without its partner.
                TuiScopeExit end([found] { found->EndChanging(); });
                // Toggles the state as it is now; the caption was chosen when the menu was filled.
                found->SetVisible(!found->Visible());
            });
}

// The items for a focused container. They act through methods of the sheet's controller, so
// nothing is added when that is not a TgmSpreadSheetTableViewController.
void TgmSpreadSheetBuiltInTableViewPopupMenu::PopulateContainerItems()
{
    TgmSpreadSheetTableView* sheet = FSpreadSheet->ActiveSheetAsTable();
    auto* controller = sheet ? dynamic_cast<TgmSpreadSheetTableViewController*>(sheet->Controller()) : nullptr;
    if (!controller)
        return;
    // Turns a controller method without parameters into a menu command. The controller is fetched
    // again from the sheet that Run passes in, as it may not be the one seen here; if it has
    // another type, the command does nothing.
    const auto withController = [](void (TgmSpreadSheetTableViewController::*AMethod)()) {
        return [AMethod](TgmSpreadSheetTableView& S) {
            if (auto* C = dynamic_cast<TgmSpreadSheetTableViewController*>(S.Controller()))
                (C->*AMethod)();
        };
    };
    // Every item follows the protection's permission to edit objects, the
    // Delete item included: deleting an object deletes no row or column.
    const bool canEdit = controller->CanEditFocusedContainer();
    // With a single container on the sheet there is no stacking order to change.
    const bool several = sheet->Containers()->Count() > 1;
    AddItem(Menu(), sgmBuiltInPopupMenuBringToFront, tagBringToFront, pmgBringToFront, canEdit && several,
            withController(&TgmSpreadSheetTableViewController::BringFocusedContainerToFront));
    AddItem(Menu(), sgmBuiltInPopupMenuSendToBack, tagSendToBack, pmgSendToBack, canEdit && several,
            withController(&TgmSpreadSheetTableViewController::SendFocusedContainerToBack));
    Menu()->addSeparator();
    // Shares tagDelete with the item that deletes cells. PopulateMenu fills either the cell items
    // or the object items, so the tag stays unambiguous.
    AddItem(Menu(), sgmBuiltInPopupMenuDelete, tagDelete, pmgNone, canEdit,
            withController(&TgmSpreadSheetTableViewController::DeleteFocusedContainer));
    Menu()->addSeparator();
    AddItem(Menu(), sgmBuiltInPopupMenuCustomizeObject, tagCustomizeObject, pmgNone, canEdit && FSpreadSheet->Dialogs(),
            withController(&TgmSpreadSheetTableViewController::EditFocusedContainer));
    // Comment containers get no hyperlink items.
    if (dynamic_cast<TgmSpreadSheetCommentContainer*>(controller->FocusedContainer()))
        return;
    Menu()->addSeparator();
    PopulateHyperlinkItems(*sheet);
}

// Serves both cells and objects. If the protection forbids editing hyperlinks, at most the Open
// item is left, and that one needs a focused hyperlink.
void TgmSpreadSheetBuiltInTableViewPopupMenu::PopulateHyperlinkItems(TgmSpreadSheetTableView& ASheet)
{
    const bool allowEdit = ASheet.OptionsProtection()->ActualAllowEditHyperlinks();
    // The items act on the focused cell's link as it is when they run: the
    // one of the click may have gone meanwhile.
    if (allowEdit)
        AddItem(Menu(), sgmBuiltInPopupMenuCreateHyperlink, tagHyperlink, pmgHyperlink,
                FSpreadSheet->Dialogs() && ASheet.IsEditingAllowed() && ASheet.CanEditHyperlinks(),
                [](TgmSpreadSheetTableView& S) { S.EditHyperlink(); });
    if (!ASheet.FocusedHyperlink())
        return;
    // The link opens through the guarded service: a program named by a
    // document is never run.
    AddItem(Menu(), sgmBuiltInPopupMenuOpenHyperlink, tagOpenHyperlink, pmgNone, true, [](TgmSpreadSheetTableView& S) {
        if (TgmSpreadSheetHyperlink* link = S.FocusedHyperlink())
            link->Execute();
    });
    if (allowEdit)
        AddItem(Menu(), sgmBuiltInPopupMenuRemoveHyperlink, tagRemoveHyperlink, pmgDeleteHyperlink,
                ASheet.CanDeleteHyperlink(),
                [](TgmSpreadSheetTableView& S) { S.DeleteHyperlink(); });
}

// Shows or hides the whole rows and columns of every selected area. The view lock and the history
// scope span the loop, so several areas make one history action. Locals are destroyed in reverse
// order, so the history scope ends while the view is still locked.
void TgmSpreadSheetBuiltInTableViewPopupMenu::ChangeVisibility(bool AVisible)
{
    TgmSpreadSheetTableView* sheet = FSpreadSheet->ActiveSheetAsTable();
    if (!sheet)
        return;
    TgmSpreadSheetViewUpdateLock lock(sheet);
    TgmSpreadSheetHistoryActionScope action(FSpreadSheet->History(),
                                            &TgmSpreadSheetHistoryChangeRowColumnItemAction::Create);
    const TgmSpreadSheetTableViewSelection* selection = sheet->Selection();
    // Goes through the areas one by one, since a selection may mix rows and columns. An area with
    // Top 2, Bottom 4 that spans all columns sets rows 2 to 4. Areas that span neither direction
    // are skipped.
    for (int i = 0; i < selection->Count(); ++i) {
        const TRect area = selection->Items(i);
        if (SpansAllColumns(area))
            sheet->Rows()->SetItemsVisible(area.Top, area.Bottom, AVisible);
        else if (SpansAllRows(area))
            sheet->Columns()->SetItemsVisible(area.Left, area.Right, AVisible);
    }
}
