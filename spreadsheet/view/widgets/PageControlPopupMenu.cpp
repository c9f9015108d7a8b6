// The sheet-tab context menu.
#include "spreadsheet/view/widgets/PageControlPopupMenu.h"

#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "spreadsheet/model/base/DialogServices.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/history/HistorySheetActions.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/ViewInfo.h"
#include "spreadsheet/view/ViewMessages.h"

#include <QAction>
#include <QMenu>

std::unique_ptr<IgmSpreadSheetPopupMenu> gmSpreadSheetCreatePageControlTabPopupMenu(TgmSpreadSheetViewInfo* AControl)
{
    return std::make_unique<TgmSpreadSheetBuiltInPageControlTabPopupMenu>(AControl);
}

TgmSpreadSheetBuiltInPageControlTabPopupMenu::TgmSpreadSheetBuiltInPageControlTabPopupMenu(
    TgmSpreadSheetViewInfo* AControl)
    : TgmSpreadSheetPopupMenuWidget(AControl), FSpreadSheet(AControl->SpreadSheet())
{
}

bool TgmSpreadSheetBuiltInPageControlTabPopupMenu::Popup(const QPoint& AClientPoint)
{
    // The menu is filled before DoContextPopup, because the workbook's event receives this object
    // and may want to look at its items, change them or show them itself. When the event returns
    // true the call ends there; otherwise the base class shows the menu, and answers false if it
    // has been left empty.
    PopulateMenu();
    if (DoContextPopup(AClientPoint))
        return true;
    return TgmSpreadSheetPopupMenuWidget::Popup(AClientPoint);
}

bool TgmSpreadSheetBuiltInPageControlTabPopupMenu::DoContextPopup(const QPoint& AClientPoint)
{
    return FSpreadSheet->DoPageControlContextPopup(AClientPoint, this);
}

QAction* TgmSpreadSheetBuiltInPageControlTabPopupMenu::AddItem(
    const TuiResourceString& ACaption, TTag ATag, TgmSpreadSheetPopupMenuGlyph AGlyph, bool AEnabled,
    void (TgmSpreadSheetBuiltInPageControlTabPopupMenu::*ACommand)())
{
    // The action belongs to the menu, so the clear() in PopulateMenu deletes it when the menu is
    // built again.
    QAction* action = Menu()->addAction(gmSpreadSheetPopupMenuGlyph(AGlyph), ACaption.Text());
    // The tag is stored as an int because Item() reads it back with toInt().
    action->setData(int(ATag));
    action->setEnabled(AEnabled);
    // The action is also the context object of the connection, so the lambda goes away together
    // with the action. It calls through a member pointer and drops the "checked" argument of
    // triggered.
    QObject::connect(action, &QAction::triggered, action, [this, ACommand] { (this->*ACommand)(); });
    return action;
}

void TgmSpreadSheetBuiltInPageControlTabPopupMenu::PopulateMenu()
{
    Menu()->clear();
    auto* table = FSpreadSheet->ActiveSheetAsTable();
    AddItem(sgmBuiltInPopupMenuInsert, tagInsert, pmgInsertSheet, CanInsertSheet(),
            &TgmSpreadSheetBuiltInPageControlTabPopupMenu::InsertSheet);
    AddItem(sgmBuiltInPopupMenuDelete, tagDelete, pmgRemoveSheet, CanDeleteSheet(),
            &TgmSpreadSheetBuiltInPageControlTabPopupMenu::DeleteSheet);
    AddItem(sgmBuiltInPopupMenuRename, tagRename, pmgNone, CanRenameSheet(),
            &TgmSpreadSheetBuiltInPageControlTabPopupMenu::RenameSheet);
    // Just one of the two protection items is added, so Item() returns nullptr for the other one.
    // An active sheet that is not a table, or no active sheet, gets the Protect item disabled.
    if (table && table->IsProtected())
        AddItem(sgmBuiltInPopupMenuUnprotectSheet, tagUnprotect, pmgProtection, true,
                &TgmSpreadSheetBuiltInPageControlTabPopupMenu::UnprotectSheet);
    else
        AddItem(sgmBuiltInPopupMenuProtectSheet, tagProtect, pmgProtection, table != nullptr,
                &TgmSpreadSheetBuiltInPageControlTabPopupMenu::ProtectSheet);
    Menu()->addSeparator();
    AddItem(sgmBuiltInPopupMenuHide, tagHide, pmgNone, CanHideSheet(),
            &TgmSpreadSheetBuiltInPageControlTabPopupMenu::HideSheet);
    AddItem(sgmBuiltInPopupMenuUnhideDialog, tagUnhide, pmgNone, CanUnhideSheet(),
            &TgmSpreadSheetBuiltInPageControlTabPopupMenu::UnhideSheet);
}

QAction* TgmSpreadSheetBuiltInPageControlTabPopupMenu::Item(TTag ATag) const
{
    // An action without data would read as 0, which is why no command has that value; the tags
    // start at 1.
    for (QAction* action : Menu()->actions())
        if (!action->isSeparator() && action->data().toInt() == int(ATag))
            return action;
    return nullptr;
}

namespace {

bool StructureAllowed(const TgmCustomSpreadSheet* ABook)
{
    // Each Can method asks this, directly or through CanDeleteSheet, so a workbook with a locked
    // structure leaves only the protection items enabled.
    return ABook->OptionsProtection()->ActualAllowChangeStructure();
}

} // namespace

bool TgmSpreadSheetBuiltInPageControlTabPopupMenu::CanDeleteSheet() const
{
    // Visible sheets are counted, not all of them: with three sheets of which two are hidden, the
    // count is 1 and the last tab can't be removed.
    return FSpreadSheet->VisibleSheetCount() > 1 && StructureAllowed(FSpreadSheet);
}

bool TgmSpreadSheetBuiltInPageControlTabPopupMenu::CanHideSheet() const
{
    // Hiding takes a tab away just as deleting does, so a derived class that overrides
    // CanDeleteSheet changes this answer too.
    return CanDeleteSheet();
}

bool TgmSpreadSheetBuiltInPageControlTabPopupMenu::CanInsertSheet() const
{
    return StructureAllowed(FSpreadSheet);
}

bool TgmSpreadSheetBuiltInPageControlTabPopupMenu::CanRenameSheet() const
{
    return FSpreadSheet->ActiveSheet() && StructureAllowed(FSpreadSheet);
}

bool TgmSpreadSheetBuiltInPageControlTabPopupMenu::CanUnhideSheet() const
{
    // The two counts differ exactly when some sheet is hidden, for example 2 visible out of 3.
    return FSpreadSheet->VisibleSheetCount() != FSpreadSheet->SheetCount() && StructureAllowed(FSpreadSheet);
}

void TgmSpreadSheetBuiltInPageControlTabPopupMenu::InsertSheet()
{
    // The commands are public and can be called without the menu, so they test their condition
    // again instead of relying on a disabled item.
    if (!CanInsertSheet())
        return;
    // The index is read before the new sheet exists, so it is the place of the sheet that was
    // active until now.
    const int index = FSpreadSheet->ActiveSheetIndex();
    TgmSpreadSheetCustomView* sheet = FSpreadSheet->AddSheet();
    if (!sheet)
        return;
    // The new sheet takes the place of the active one: with index 1 active, it goes to index 1. A
    // negative index means there was no active sheet, and the new one stays where AddSheet put it.
    if (index >= 0)
        sheet->SetIndex(index);
    FSpreadSheet->SetActiveSheet(sheet);
}

void TgmSpreadSheetBuiltInPageControlTabPopupMenu::DeleteSheet()
{
    TgmSpreadSheetCustomView* sheet = FSpreadSheet->ActiveSheet();
    if (!sheet || !CanDeleteSheet())
        return;
    // A sheet that holds nothing is deleted without a question.
    if (TgmSpreadSheetHistoryDeleteSheetAction::SheetHoldsAnything(sheet)) {
        // Without dialogs the question counts as answered No.
        IgmSpreadSheetDialogs* dialogs = FSpreadSheet->Dialogs();
        if (!dialogs
            || dialogs->ShowMessage(ControlWidget() ? ControlWidget()->window() : nullptr,
                                    uiFormat(sgmDeleteSheetConfirmation, {sheet->Caption()}), QString(),
                                    mdkQuestion, mdbYesNo)
                   != mdrYes)
            return;
    }
    TgmSpreadSheetHistoryDeleteSheetAction::Execute(FSpreadSheet, sheet);
}

void TgmSpreadSheetBuiltInPageControlTabPopupMenu::RenameSheet()
{
    TgmSpreadSheetCustomView* sheet = FSpreadSheet->ActiveSheet();
    IgmSpreadSheetDialogs* dialogs = FSpreadSheet->Dialogs();
    if (!sheet || !dialogs || !CanRenameSheet())
        return;
    // The text lives outside the loop, so after a refused name the next query starts from what the
    // user typed, not from the old caption.
    QString text = sheet->Caption();
    while (dialogs->ShowInputQuery(sgmRenameDialogCaption.Text(), sgmRenameDialogSheetName.Text(), text)) {
        // Blanks at the ends are not part of the name. An entry of blanks only ends the command
        // like a cancel.
        const QString caption = text.trimmed();
        if (caption.isEmpty())
            return;
        // The user is told what is wrong with the name and may type again.
        QString problem = TgmSpreadSheetCustomView::CaptionProblemText(sheet->CheckCaption(caption));
        // SetCaption is tried only after the check found nothing wrong. It can still throw, and
        // then the text of that failure takes the same way to the user and the loop asks again.
        if (problem.isEmpty()) {
            try {
                sheet->SetCaption(caption);
                return;
            } catch (const EuiAbort&) {
                problem = sgmErrorCannotRenameSheet.Text();
            } catch (const EgmException& E) {
                problem = E.Message();
            }
        }
        dialogs->ShowMessage(ControlWidget() ? ControlWidget()->window() : nullptr, problem, QString(), mdkWarning,
                             mdbOk);
    }
}

void TgmSpreadSheetBuiltInPageControlTabPopupMenu::ProtectSheet()
{
    if (auto* table = FSpreadSheet->ActiveSheetAsTable())
        table->Protect();
}

void TgmSpreadSheetBuiltInPageControlTabPopupMenu::UnprotectSheet()
{
    if (auto* table = FSpreadSheet->ActiveSheetAsTable())
        table->Unprotect();
}

void TgmSpreadSheetBuiltInPageControlTabPopupMenu::HideSheet()
{
    if (CanHideSheet())
        FSpreadSheet->ActiveSheet()->SetVisible(false);
}

void TgmSpreadSheetBuiltInPageControlTabPopupMenu::UnhideSheet()
{
    if (!CanUnhideSheet())
        return;
    // Without dialogs there is no way to choose a sheet, so nothing happens.
    if (IgmSpreadSheetDialogs* dialogs = FSpreadSheet->Dialogs())
        dialogs->ShowUnhideSheetDialog(FSpreadSheet);
}
