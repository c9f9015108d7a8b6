#include "spreadsheet/actions/DocumentActions.h"

#include "spreadsheet/actions/ActionMessages.h"
#include "spreadsheet/model/base/DialogServices.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"

TgmSpreadSheetCustomHistoryAction::TgmSpreadSheetCustomHistoryAction(QObject* AOwner, bool ARedo)
    : TgmSpreadSheetCustomEditAction(AOwner), FRedo(ARedo)
{
    FIsContainerSelectionSupported = true;
}

bool TgmSpreadSheetCustomHistoryAction::IsEnabled()
{
    TgmSpreadSheetHistory* history = History();
    return TgmSpreadSheetCustomEditAction::IsEnabled() && history &&
           (FRedo ? history->RedoActionCount() : history->UndoActionCount()) > 0;
}

void TgmSpreadSheetCustomHistoryAction::DoExecute()
{
    if (FRedo)
        History()->Redo(1);
    else
        History()->Undo(1);
}

TgmSpreadSheetUndo::TgmSpreadSheetUndo(QObject* AOwner) : TgmSpreadSheetCustomHistoryAction(AOwner, false)
{
    SetDefaultTexts(&sgmSpreadSheetActionUndoCaption, &sgmSpreadSheetActionUndoCaption);
}

TgmSpreadSheetRedo::TgmSpreadSheetRedo(QObject* AOwner) : TgmSpreadSheetCustomHistoryAction(AOwner, true)
{
    SetDefaultTexts(&sgmSpreadSheetActionRedoCaption, &sgmSpreadSheetActionRedoCaption);
}

TgmSpreadSheetFindAndReplace::TgmSpreadSheetFindAndReplace(QObject* AOwner) : TgmSpreadSheetAction(AOwner)
{
    FIsSelectionNeeded = false;
    SetDefaultTexts(&sgmSpreadSheetActionFindAndReplaceCaption, &sgmSpreadSheetActionFindAndReplaceCaption);
}

bool TgmSpreadSheetFindAndReplace::IsEnabled()
{
    return TgmSpreadSheetAction::IsEnabled() && SpreadSheet() && SpreadSheet()->Dialogs();
}

void TgmSpreadSheetFindAndReplace::DoExecute()
{
    SpreadSheet()->Dialogs()->ShowFindAndReplaceDialog(SpreadSheet(), 0);
}

TgmSpreadSheetShowHyperlinkEditor::TgmSpreadSheetShowHyperlinkEditor(QObject* AOwner) : TgmSpreadSheetAction(AOwner)
{
    FIsContainerSelectionSupported = true;
    SetDefaultTexts(&sgmSpreadSheetActionShowHyperlinkEditorCaption, &sgmSpreadSheetActionShowHyperlinkEditorCaption);
}

bool TgmSpreadSheetShowHyperlinkEditor::IsEnabled()
{
    return TgmSpreadSheetAction::IsEnabled() && FActiveTable && SpreadSheet()->Dialogs() &&
           FActiveTable->OptionsProtection()->ActualAllowEditHyperlinks();
}

void TgmSpreadSheetShowHyperlinkEditor::DoExecute()
{
    TgmSpreadSheetHyperlink* link =
        FActiveTable->Hyperlinks()->FindItem(FActiveSelection->FocusedRow(), FActiveSelection->FocusedColumn());
    SpreadSheet()->Dialogs()->ShowEditHyperlinkDialog(FActiveTable, link);
}
