/*
 * Carries the workbook's undo, file, dialog and print commands from a press to the model.
 * Constructors set the selection flags and texts, IsEnabled decides whether the command may run,
 * and DoExecute then uses the history, dialogs or active table that IsEnabled has tested. The
 * print settings commands share one DoExecute, which wraps the derived class's ChangePrintOptions
 * in a history action and cancels that action when the result is false or an exception passes.
 * New, open and save act on the workbook directly and open no history action here.
 */
#include "spreadsheet/actions/DocumentActions.h"

#include "platform/Localizer.h"
#include "platform/ScopeExit.h"
#include "spreadsheet/actions/ActionMessages.h"
#include "spreadsheet/actions/ReportDialogs.h"
#include "spreadsheet/model/base/DialogMessages.h"
#include "spreadsheet/model/base/DialogServices.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/history/HistoryActions.h"
#include "spreadsheet/model/history/HistoryCommands.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/model/io/FormatRegistry.h"

#include <QFileInfo>

TgmSpreadSheetCustomHistoryAction::TgmSpreadSheetCustomHistoryAction(QObject* AOwner, bool ARedo)
    : TgmSpreadSheetCustomEditAction(AOwner), FRedo(ARedo)
{
    FIsContainerSelectionSupported = true;
}

// The history pointer is tested before either count is read. The count must be that of the
// command's own direction: with three steps to undo and none to redo, Undo is enabled and Redo is
// not.
bool TgmSpreadSheetCustomHistoryAction::IsEnabled()
{
    TgmSpreadSheetHistory* history = History();
    return TgmSpreadSheetCustomEditAction::IsEnabled() && history &&
           (FRedo ? history->RedoActionCount() : history->UndoActionCount()) > 0;
}

// Depends on IsEnabled having found a history with at least one step, as the pointer is not tested
// again. One press moves by one step.
void TgmSpreadSheetCustomHistoryAction::DoExecute()
{
    if (FRedo)
        History()->Redo(1);
    else
        History()->Undo(1);
}

TgmSpreadSheetUndo::TgmSpreadSheetUndo(QObject* AOwner) : TgmSpreadSheetCustomHistoryAction(AOwner, false)
{
    SetDefaultTexts(&sgmSpreadSheetActionUndoCaption, &sgmSpreadSheetActionUndoHint);
}

TgmSpreadSheetRedo::TgmSpreadSheetRedo(QObject* AOwner) : TgmSpreadSheetCustomHistoryAction(AOwner, true)
{
    SetDefaultTexts(&sgmSpreadSheetActionRedoCaption, &sgmSpreadSheetActionRedoHint);
}

TgmSpreadSheetFindAndReplace::TgmSpreadSheetFindAndReplace(QObject* AOwner) : TgmSpreadSheetAction(AOwner)
{
    // The search window is opened for the workbook as a whole and DoExecute reads no selection, so
    // none is asked for.
    FIsSelectionNeeded = false;
    SetDefaultTexts(&sgmSpreadSheetActionFindAndReplaceCaption, &sgmSpreadSheetActionFindAndReplaceHint);
}

// A workbook may have no dialog services; the command is then disabled, which is what lets
// DoExecute use Dialogs() without a test.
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
    SetDefaultTexts(&sgmSpreadSheetActionShowHyperlinkEditorCaption, &sgmSpreadSheetActionShowHyperlinkEditorHint);
}

bool TgmSpreadSheetShowHyperlinkEditor::IsEnabled()
{
    // FActiveTable is tested before the last operand calls it, so keep this order.
    // CanEditHyperlinks leaves the final word to the sheet.
    return TgmSpreadSheetAction::IsEnabled() && FActiveTable && SpreadSheet()->Dialogs() &&
           FActiveTable->CanEditHyperlinks();
}

void TgmSpreadSheetShowHyperlinkEditor::DoExecute()
{
    FActiveTable->EditHyperlink();
}

// ---------------------------------------------------------------------------
// Print settings

TgmSpreadSheetCustomPrintingAction::TgmSpreadSheetCustomPrintingAction(QObject* AOwner) : TgmSpreadSheetAction(AOwner)
{
    FIsContainerSelectionSupported = true;
}

// Derived IsEnabled methods call this one first and then use FActiveTable without a test of their
// own. While a cell is edited in place the print settings stay as they are.
bool TgmSpreadSheetCustomPrintingAction::IsEnabled()
{
    return TgmSpreadSheetAction::IsEnabled() && FActiveTable && !IsEditingCell();
}

// The frame for every print settings command. The order matters: the history action opens first,
// the command is built from the print options while they still hold their old values, and only
// then does ChangePrintOptions alter them. Were the command built later, it would be given the new
// values and undo would have nothing to go back to.
void TgmSpreadSheetCustomPrintingAction::DoExecute()
{
    TgmSpreadSheetHistory* history = History();
    TgmSpreadSheetHistoryActionScope action(history, &TgmSpreadSheetHistoryChangePrintingOptionsAction::Create);
    if (history->CanAddCommand())
        history->AddCommand(std::make_unique<TgmSpreadSheetHistoryChangePrintingOptionsCommand>(*FActiveTable->OptionsPrint()));
    bool changed = false;
    try {
        // The result is kept outside the try block because it decides below whether the history
        // action stays.
        changed = ChangePrintOptions();
    } catch (...) {
        // The action is cancelled before the exception goes on, so a failed command leaves no undo
        // step, and the caller still gets the same exception.
        action.Cancel();
        throw;
    }
    // A command that changed nothing leaves no undo step.
    if (!changed) {
        action.Cancel();
        return;
    }
    // What the command set is seen on the sheet: the print area's frame and
    // the page breaks' lines.
    if (auto* book = dynamic_cast<TgmSpreadSheet*>(SpreadSheet()))
        book->OptionsView()->SetPrintAreas(true);
}

TgmSpreadSheetSetPrintArea::TgmSpreadSheetSetPrintArea(QObject* AOwner) : TgmSpreadSheetCustomPrintingAction(AOwner)
{
    SetDefaultTexts(&sgmSpreadSheetActionSetPrintAreaCaption, &sgmSpreadSheetActionSetPrintAreaHint);
}

bool TgmSpreadSheetSetPrintArea::ChangePrintOptions()
{
    const TRect area = FActiveSelection->Area();
    // Both corners belong to the area, so one cell has equal edges: B2 alone gives Left = Right =
    // 1 and Top = Bottom = 1 and needs a confirmation, while B2:C2 has Left 1 and Right 2 and is
    // set at once.
    if (area.Left == area.Right && area.Top == area.Bottom) {
        // Without dialog services nobody can confirm, which counts as a refusal. The false result
        // makes DoExecute cancel the history action.
        IgmSpreadSheetDialogs* dialogs = SpreadSheet()->Dialogs();
        if (!dialogs || !dialogs->ShowConfirmation(sgmSetSingleCellAsPrintAreaConfirmation.Text()))
            return false;
    }
    FActiveTable->OptionsPrint()->Source().Area().SetRect(area);
    return true;
}

TgmSpreadSheetClearPrintArea::TgmSpreadSheetClearPrintArea(QObject* AOwner)
    : TgmSpreadSheetCustomPrintingAction(AOwner)
{
    FIsSelectionNeeded = false;
    SetDefaultTexts(&sgmSpreadSheetActionClearPrintAreaCaption, &sgmSpreadSheetActionClearPrintAreaHint);
}

// Enabled only while a print area is assigned, so ChangePrintOptions can report a change without
// looking.
bool TgmSpreadSheetClearPrintArea::IsEnabled()
{
    return TgmSpreadSheetCustomPrintingAction::IsEnabled() && FActiveTable->OptionsPrint()->Source().Area().Assigned();
}

bool TgmSpreadSheetClearPrintArea::ChangePrintOptions()
{
    FActiveTable->OptionsPrint()->Source().Area().Reset();
    return true;
}

TgmSpreadSheetInsertPageBreak::TgmSpreadSheetInsertPageBreak(QObject* AOwner)
    : TgmSpreadSheetCustomPrintingAction(AOwner)
{
    SetDefaultTexts(&sgmSpreadSheetActionInsertPageBreakCaption, &sgmSpreadSheetActionInsertPageBreakHint);
}

// Each list is checked on its own, so a break already present is not added twice. For the
// selection C5:D8, Left is 2 and Top is 4: column break 2 and row break 4 are added. If column
// break 2 exists, only the row break is added and the result is still true; if both exist, it is
// false and no undo step stays.
bool TgmSpreadSheetInsertPageBreak::ChangePrintOptions()
{
    const TRect area = FActiveSelection->Area();
    TgmSpreadSheetTableViewOptionsPrintPagination& pagination = FActiveTable->OptionsPrint()->Pagination();
    bool changed = false;
    for (auto [breaks, index] : {std::pair{&pagination.ColumnPageBreaks(), area.Left},
                                 std::pair{&pagination.RowPageBreaks(), area.Top}})
        if (!breaks->Contains(quint32(index))) {
            breaks->Add(quint32(index));
            changed = true;
        }
    return changed;
}

TgmSpreadSheetRemovePageBreak::TgmSpreadSheetRemovePageBreak(QObject* AOwner)
    : TgmSpreadSheetCustomPrintingAction(AOwner)
{
    SetDefaultTexts(&sgmSpreadSheetActionRemovePageBreakCaption, &sgmSpreadSheetActionRemovePageBreakHint);
}

// Looks only at the area's left column and top row; breaks elsewhere inside the selection stay.
bool TgmSpreadSheetRemovePageBreak::ChangePrintOptions()
{
    const TRect area = FActiveSelection->Area();
    TgmSpreadSheetTableViewOptionsPrintPagination& pagination = FActiveTable->OptionsPrint()->Pagination();
    // A result of zero or more from Remove is taken as found and removed. Both calls are made as
    // separate statements, since joining them with || would skip the row break whenever a column
    // break had been removed.
    const bool column = pagination.ColumnPageBreaks().Remove(quint32(area.Left)) >= 0;
    const bool row = pagination.RowPageBreaks().Remove(quint32(area.Top)) >= 0;
    return column || row;
}

TgmSpreadSheetResetAllPageBreaks::TgmSpreadSheetResetAllPageBreaks(QObject* AOwner)
    : TgmSpreadSheetCustomPrintingAction(AOwner)
{
    FIsSelectionNeeded = false;
    SetDefaultTexts(&sgmSpreadSheetActionResetAllPageBreaksCaption, &sgmSpreadSheetActionResetAllPageBreaksHint);
}

// The base test comes first and returns early because the pagination is reached through
// FActiveTable. One break in either list is enough, so ChangePrintOptions always has something to
// clear and returns true.
bool TgmSpreadSheetResetAllPageBreaks::IsEnabled()
{
    if (!TgmSpreadSheetCustomPrintingAction::IsEnabled())
        return false;
    const TgmSpreadSheetTableViewOptionsPrintPagination& pagination = FActiveTable->OptionsPrint()->Pagination();
    return pagination.ColumnPageBreaks().Count() > 0 || pagination.RowPageBreaks().Count() > 0;
}

bool TgmSpreadSheetResetAllPageBreaks::ChangePrintOptions()
{
    TgmSpreadSheetTableViewOptionsPrintPagination& pagination = FActiveTable->OptionsPrint()->Pagination();
    pagination.ColumnPageBreaks().Clear();
    pagination.RowPageBreaks().Clear();
    return true;
}

// ---------------------------------------------------------------------------
// New, open and save as

TgmSpreadSheetNewDocument::TgmSpreadSheetNewDocument(QObject* AOwner) : TgmSpreadSheetAction(AOwner)
{
    FIsSelectionNeeded = false;
    SetDefaultTexts(&sgmSpreadSheetActionNewDocumentCaption, &sgmSpreadSheetActionNewDocumentHint);
}

void TgmSpreadSheetNewDocument::DoExecute()
{
    TgmCustomSpreadSheet* book = SpreadSheet();
    // The update lock covers the moment between ClearAll and AddSheet when the old content is gone
    // and the new sheet is not there yet. The scope guard calls EndUpdate even when one of the two
    // throws, so the workbook cannot stay locked.
    book->BeginUpdate(lsimNever);
    TuiScopeExit unlock([book] { book->EndUpdate(); });
    book->ClearAll();
    book->AddSheet();
}

TgmSpreadSheetOpenDocument::TgmSpreadSheetOpenDocument(QObject* AOwner) : TgmSpreadSheetAction(AOwner)
{
    FIsSelectionNeeded = false;
    SetDefaultTexts(&sgmSpreadSheetActionOpenDocumentCaption, &sgmSpreadSheetActionOpenDocumentHint);
}

void TgmSpreadSheetOpenDocument::DoExecute()
{
    TgmCustomSpreadSheet* book = SpreadSheet();
    IgmSpreadSheetDialogs* dialogs = book->Dialogs();
    QString fileName;
    // No dialog services, a cancelled dialog and an empty file name all end here with the current
    // workbook untouched.
    if (dialogs &&
        dialogs->ShowOpenFileDialog(nullptr,
                                    gmSpreadSheetFormatsRepository()->GetOpenDialogFilter(), QString(), fileName) &&
        !fileName.isEmpty())
        book->LoadFromFile(fileName);
}

TgmSpreadSheetSaveDocumentAs::TgmSpreadSheetSaveDocumentAs(QObject* AOwner) : TgmSpreadSheetAction(AOwner)
{
    FIsSelectionNeeded = false;
    SetDefaultTexts(&sgmSpreadSheetActionSaveDocumentAsCaption, &sgmSpreadSheetActionSaveDocumentAsHint);
}

void TgmSpreadSheetSaveDocumentAs::DoExecute()
{
    TgmCustomSpreadSheet* book = SpreadSheet();
    IgmSpreadSheetDialogs* dialogs = book->Dialogs();
    QString fileName;
    int filterIndex = 0;
    if (!dialogs ||
        !dialogs->ShowSaveFileDialog(nullptr,
                                     gmSpreadSheetFormatsRepository()->GetSaveDialogFilter(), QString(), fileName,
                                     filterIndex) ||
        fileName.isEmpty())
        return;
    // Qt's suffix is the text after the last dot: "report" becomes "report.xls", "report.xlsx"
    // stays, and "plan.v2" also stays because "v2" counts as an extension.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".xls");
    book->SaveToFile(fileName);
}

// ---------------------------------------------------------------------------
// Print, print preview and page setup

TgmSpreadSheetCustomShowReportAction::TgmSpreadSheetCustomShowReportAction(QObject* AOwner)
    : TgmSpreadSheetAction(AOwner)
{
    FIsSelectionNeeded = false;
    FIsContainerSelectionSupported = true;
}

bool TgmSpreadSheetCustomShowReportAction::IsEnabled()
{
    return TgmSpreadSheetAction::IsEnabled() && FActiveTable && !IsEditingCell();
}

// The workbook's dialog services need not include the report dialogs, so the cast may give null,
// as does a missing workbook. IsEnabled does not test this: the print and preview commands check
// the pointer and do nothing when it is null.
IgmSpreadSheetReportDialogs* TgmSpreadSheetCustomShowReportAction::ReportDialogs() const
{
    TgmCustomSpreadSheet* book = SpreadSheet();
    return book ? dynamic_cast<IgmSpreadSheetReportDialogs*>(book->Dialogs()) : nullptr;
}

TgmSpreadSheetShowPrintForm::TgmSpreadSheetShowPrintForm(QObject* AOwner)
    : TgmSpreadSheetCustomShowReportAction(AOwner)
{
    SetDefaultTexts(&sgmSpreadSheetActionPrintCaption, &sgmSpreadSheetActionPrintHint);
}

void TgmSpreadSheetShowPrintForm::DoExecute()
{
    if (IgmSpreadSheetReportDialogs* dialogs = ReportDialogs())
        dialogs->ShowPrintDialog(SpreadSheet());
}

TgmSpreadSheetShowPrintPreviewForm::TgmSpreadSheetShowPrintPreviewForm(QObject* AOwner)
    : TgmSpreadSheetCustomShowReportAction(AOwner)
{
    SetDefaultTexts(&sgmSpreadSheetActionPrintPreviewCaption, &sgmSpreadSheetActionPrintPreviewHint);
}

void TgmSpreadSheetShowPrintPreviewForm::DoExecute()
{
    if (IgmSpreadSheetReportDialogs* dialogs = ReportDialogs())
        dialogs->ShowPrintPreviewDialog(SpreadSheet());
}

// Passes -1 where Print Titles passes a real page number, so no particular page is asked for.
TgmSpreadSheetShowPageSetupForm::TgmSpreadSheetShowPageSetupForm(QObject* AOwner)
    : TgmSpreadSheetCustomPageSetupAction(AOwner, -1)
{
    SetDefaultTexts(&sgmSpreadSheetActionPageSetupCaption, &sgmSpreadSheetActionPageSetupHint);
}

TgmSpreadSheetPrintTitles::TgmSpreadSheetPrintTitles(QObject* AOwner)
    : TgmSpreadSheetCustomPageSetupAction(AOwner, PrintTitlesPage)
{
    SetDefaultTexts(&sgmSpreadSheetActionPrintTitlesCaption, &sgmSpreadSheetActionPrintTitlesHint);
}
