#pragma once
// The dialogs the workbook model and the sheet view open. The model only
// relies on the effects stated here; the dialogs themselves live in the user
// interface library. A workbook reaches the implementation through its
// services (SpreadSheetServices.h), which the program fills at start-up and
// a test with a scripted one; without one, every question is cancelled.

#include <QString>
#include <optional>

class TgmCustomSpreadSheet;
class TgmSpreadSheetTableView;
class TgmSpreadSheetHyperlink;
class TgmSpreadSheetContainer;
class QWidget;
// The rule types of the conditional-formatting rule editor.
enum TgmSpreadSheetConditionalFormattingRuleType : quint8;

// How cells are shifted by an insert or a delete.
enum TgmSpreadSheetCellsModification : quint8 {
    cmShiftCellsHorizontally,
    cmShiftCellsVertically,
    cmShiftColumns,
    cmShiftRows
};

// Message boxes of the program.
enum TgmMessageDialogKind : quint8 { mdkInformation, mdkWarning, mdkError, mdkQuestion };
enum TgmMessageDialogButtons : quint8 { mdbOk, mdbYesNo, mdbYesNoCancel };
enum TgmMessageDialogResult : quint8 { mdrOk, mdrYes, mdrNo, mdrCancel };

class IgmSpreadSheetDialogs
{
public:
    virtual ~IgmSpreadSheetDialogs() = default;

    // Password entry (mode 1). Answers True with the typed password when the
    // user confirmed; the password is cleared first.
    virtual bool ShowPasswordDialog(TgmCustomSpreadSheet* spreadSheet, int mode, QString& password) = 0;
    // Edits the workbook's structure protection; on OK writes it back inside
    // an update lock, on Cancel changes nothing.
    virtual void ShowProtectWorkbookDialog(TgmCustomSpreadSheet* spreadSheet) = 0;
    // Edits the sheet's protection options; on OK protects the sheet.
    virtual void ShowProtectSheetDialog(TgmSpreadSheetTableView* view) = 0;
    // Asks how to shift cells; True with the choice when confirmed.
    virtual bool ShowCellsModificationDialog(TgmSpreadSheetCellsModification& modification, bool isDeleting,
                                             TgmCustomSpreadSheet* spreadSheet) = 0;
    // Edits a hyperlink (nullptr: a new one); the dialog saves with undo.
    virtual void ShowEditHyperlinkDialog(TgmSpreadSheetTableView* view, TgmSpreadSheetHyperlink* hyperlink) = 0;
    // The properties of a floating object; page -1 is the default page.
    virtual bool ShowContainerCustomizationDialog(TgmSpreadSheetContainer* container, int pageIndex) = 0;
    // Format Cells for the selection; page -1 default, 2 the font page.
    virtual void ShowFormatCellsDialog(TgmSpreadSheetTableView* view, int page) = 0;
    // The modeless Find and Replace window; page 0 find, 1 replace.
    virtual void ShowFindAndReplaceDialog(TgmCustomSpreadSheet* spreadSheet, int page) = 0;
    // A confirmation message box with OK and Cancel; True for OK.
    virtual bool ShowConfirmation(const QString& text)
    {
        Q_UNUSED(text);
        return false;
    }

    // One line of text to type, offered with AValue (the new name of a
    // sheet); True with the typed text when confirmed.
    virtual bool ShowInputQuery(const QString& caption, const QString& prompt, QString& value)
    {
        Q_UNUSED(caption);
        Q_UNUSED(prompt);
        Q_UNUSED(value);
        return false;
    }
    // Lists the hidden sheets; the one chosen is shown again.
    virtual void ShowUnhideSheetDialog(TgmCustomSpreadSheet* spreadSheet) { Q_UNUSED(spreadSheet); }
    // The modeless Page Setup window of a sheet; page -1 keeps the page
    // shown, 0 page, 1 margins, 2 header/footer, 3 sheet.
    virtual void ShowPageSetupDialog(TgmSpreadSheetTableView* view, int page)
    {
        Q_UNUSED(view);
        Q_UNUSED(page);
    }
    // Paste Special into the active sheet: chosen parts of the copied cells
    // or a chosen clipboard format; OK pastes as one undo step.
    virtual void ShowPasteSpecialDialog(TgmCustomSpreadSheet* spreadSheet) { Q_UNUSED(spreadSheet); }
    // Insert Function: True with the English name of the function picked.
    virtual bool ShowInsertFunctionDialog(TgmCustomSpreadSheet* spreadSheet, QString& functionName)
    {
        Q_UNUSED(spreadSheet);
        Q_UNUSED(functionName);
        return false;
    }
    // The rules manager of the active sheet's conditional formatting; every
    // Apply and the closing OK are one undo step each, Cancel drops what was
    // not applied.
    virtual void ShowConditionalFormattingRulesManagerDialog(TgmCustomSpreadSheet* spreadSheet)
    {
        Q_UNUSED(spreadSheet);
    }
    // The rule editor for a new rule of the active sheet on its selection,
    // on ruleType (none: the editor's first type); OK adds the rule as one
    // undo step.
    virtual void ShowConditionalFormattingRuleEditDialog(
        TgmCustomSpreadSheet* spreadSheet, std::optional<TgmSpreadSheetConditionalFormattingRuleType> ruleType)
    {
        Q_UNUSED(spreadSheet);
        Q_UNUSED(ruleType);
    }

    // The program's questions and file dialogs. Without an implementation
    // every question is cancelled and no file is chosen.
    // A message box over the owner window. With no owner the box belongs to
    // no window, blocks nothing and the call answers mdrOk at once.
    virtual TgmMessageDialogResult ShowMessage(QWidget* owner, const QString& text, const QString& caption,
                                               TgmMessageDialogKind kind, TgmMessageDialogButtons buttons)
    {
        return buttons == mdbOk ? mdrOk : mdrCancel;
    }
    // The open dialog. The filter is the format registry's
    // ("Description|*.a;*.b|..."); True with the chosen file.
    virtual bool ShowOpenFileDialog(QWidget* owner, const QString& filter, const QString& initialFolder,
                                    QString& fileName)
    {
        return false;
    }
    // The save dialog: True with the name as typed and the index of the
    // chosen filter (its description and pattern count as one). It never asks
    // about overwriting a file; the caller does.
    virtual bool ShowSaveFileDialog(QWidget* owner, const QString& filter, const QString& initialFolder,
                                    QString& fileName, int& filterIndex)
    {
        return false;
    }
};
