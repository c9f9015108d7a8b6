#pragma once
// The program's dialogs on Qt: message boxes, confirmations, the open and
// save dialogs, the password prompt, protection, Insert/Delete Cells, Unhide
// Sheet, Paste Special, Edit Hyperlink, Format Cells, Customize Object,
// Page Setup, printing and the print preview.
// The workbook's other dialogs are not part of the program yet and answer as
// a workbook without dialogs does.

#include "spreadsheet/actions/ReportDialogs.h"
#include "spreadsheet/model/base/DialogServices.h"

#include <QStringList>

class TgmApplicationDialogs : public IgmSpreadSheetDialogs, public IgmSpreadSheetReportDialogs
{
public:
    // The masked password prompt, Protect Structure and Protect Sheet.
    bool ShowPasswordDialog(TgmCustomSpreadSheet* spreadSheet, int mode, QString& password) override;
    void ShowProtectWorkbookDialog(TgmCustomSpreadSheet* spreadSheet) override;
    void ShowProtectSheetDialog(TgmSpreadSheetTableView* view) override;
    // Insert/Delete Cells: how the cells around the selection move.
    bool ShowCellsModificationDialog(TgmSpreadSheetCellsModification& modification, bool isDeleting,
                                     TgmCustomSpreadSheet* spreadSheet) override;
    // Insert or edit a hyperlink (Ctrl+K, the cell menu).
    void ShowEditHyperlinkDialog(TgmSpreadSheetTableView* view, TgmSpreadSheetHyperlink* hyperlink) override;
    // The properties of a picture, shape, text box or comment; OK saves
    // them as one undo step.
    bool ShowContainerCustomizationDialog(TgmSpreadSheetContainer* container, int pageIndex) override;
    // Format Cells over the sheet's selection; OK saves it as one undo step.
    void ShowFormatCellsDialog(TgmSpreadSheetTableView* view, int page) override;
    // The one modeless Find and Replace window, serving this workbook.
    void ShowFindAndReplaceDialog(TgmCustomSpreadSheet* spreadSheet, int page) override;
    // OK and Cancel over the active window (the sheet's prompts, such as
    // unmerging the merged cells an insert would cut).
    bool ShowConfirmation(const QString& text) override;
    // The rename of a sheet: one line of text.
    bool ShowInputQuery(const QString& caption, const QString& prompt, QString& value) override;
    // A list of the hidden sheets; the one chosen with OK is shown again.
    void ShowUnhideSheetDialog(TgmCustomSpreadSheet* spreadSheet) override;
    // The one modeless Page Setup window; OK saves as one undo step.
    void ShowPageSetupDialog(TgmSpreadSheetTableView* view, int page) override;
    // The report of the active sheet through the printing repository: the
    // system's print dialog, the preview window.
    void ShowPrintDialog(TgmCustomSpreadSheet* spreadSheet) override;
    void ShowPrintPreviewDialog(TgmCustomSpreadSheet* spreadSheet) override;
    // Paste Special over the clipboard of the workbook's control.
    void ShowPasteSpecialDialog(TgmCustomSpreadSheet* spreadSheet) override;
    bool ShowInsertFunctionDialog(TgmCustomSpreadSheet* spreadSheet, QString& functionName) override;
    void ShowConditionalFormattingRulesManagerDialog(TgmCustomSpreadSheet* spreadSheet) override;
    void ShowConditionalFormattingRuleEditDialog(
        TgmCustomSpreadSheet* spreadSheet,
        std::optional<TgmSpreadSheetConditionalFormattingRuleType> ruleType) override;

    TgmMessageDialogResult ShowMessage(QWidget* owner, const QString& text, const QString& caption,
                                       TgmMessageDialogKind kind, TgmMessageDialogButtons buttons) override;
    bool ShowOpenFileDialog(QWidget* owner, const QString& filter, const QString& initialFolder,
                            QString& fileName) override;
    bool ShowSaveFileDialog(QWidget* owner, const QString& filter, const QString& initialFolder,
                            QString& fileName, int& filterIndex) override;
};

// "Description|*.a;*.b|..." as Qt's name filters ("Description (*.a *.b)").
QStringList gmDialogFilterToNameFilters(const QString& AFilter);
