#pragma once
// The ribbon's document commands on the workbook: undo and redo one step,
// new, open and save as (where no window takes them over through
// OnExecute), the commands that open a dialog of the workbook (Find and
// Replace, Edit Hyperlink), printing, print preview and page setup, and the
// commands on the active sheet's print settings.

#include "spreadsheet/actions/GalleryActions.h"
#include "spreadsheet/actions/SpreadSheetAction.h"

class IgmSpreadSheetReportDialogs;

class TgmSpreadSheetCustomHistoryAction : public TgmSpreadSheetCustomEditAction
{
public:
    TgmSpreadSheetCustomHistoryAction(QObject* AOwner, bool ARedo);
    bool IsEnabled() override;

protected:
    void DoExecute() override;

private:
    bool FRedo;
};

class TgmSpreadSheetUndo : public TgmSpreadSheetCustomHistoryAction
{
public:
    explicit TgmSpreadSheetUndo(QObject* AOwner);
};

class TgmSpreadSheetRedo : public TgmSpreadSheetCustomHistoryAction
{
public:
    explicit TgmSpreadSheetRedo(QObject* AOwner);
};

// An empty workbook of one sheet.
class TgmSpreadSheetNewDocument : public TgmSpreadSheetAction
{
public:
    explicit TgmSpreadSheetNewDocument(QObject* AOwner);

protected:
    void DoExecute() override;
};

// Loads the file chosen in the open dialog; a failed load reaches the
// caller.
class TgmSpreadSheetOpenDocument : public TgmSpreadSheetAction
{
public:
    explicit TgmSpreadSheetOpenDocument(QObject* AOwner);

protected:
    void DoExecute() override;
};

// Saves to the file chosen in the save dialog, as XLS when the name has no
// extension; a failed save reaches the caller.
class TgmSpreadSheetSaveDocumentAs : public TgmSpreadSheetAction
{
public:
    explicit TgmSpreadSheetSaveDocumentAs(QObject* AOwner);

protected:
    void DoExecute() override;
};

// Print and Print Preview of the active sheet's report, through the
// workbook's report dialogs (ReportDialogs.h): enabled for a table sheet while no cell is edited in
// place (the report would miss the text being typed).
class TgmSpreadSheetCustomShowReportAction : public TgmSpreadSheetAction
{
public:
    explicit TgmSpreadSheetCustomShowReportAction(QObject* AOwner);
    bool IsEnabled() override;

protected:
    IgmSpreadSheetReportDialogs* ReportDialogs() const;
};

class TgmSpreadSheetShowPrintForm : public TgmSpreadSheetCustomShowReportAction
{
public:
    explicit TgmSpreadSheetShowPrintForm(QObject* AOwner);

protected:
    void DoExecute() override;
};

class TgmSpreadSheetShowPrintPreviewForm : public TgmSpreadSheetCustomShowReportAction
{
public:
    explicit TgmSpreadSheetShowPrintPreviewForm(QObject* AOwner);

protected:
    void DoExecute() override;
};

// The active sheet's Page Setup dialog on the page it last showed.
class TgmSpreadSheetShowPageSetupForm : public TgmSpreadSheetCustomPageSetupAction
{
public:
    explicit TgmSpreadSheetShowPageSetupForm(QObject* AOwner);
};

// Page Setup on the page of the print titles.
class TgmSpreadSheetPrintTitles : public TgmSpreadSheetCustomPageSetupAction
{
public:
    static constexpr int PrintTitlesPage = 3;
    explicit TgmSpreadSheetPrintTitles(QObject* AOwner);
};

// The modeless Find and Replace window on its find page.
class TgmSpreadSheetFindAndReplace : public TgmSpreadSheetAction
{
public:
    explicit TgmSpreadSheetFindAndReplace(QObject* AOwner);
    bool IsEnabled() override;

protected:
    void DoExecute() override;
};

// Edits the focused cell's hyperlink, or makes one.
class TgmSpreadSheetShowHyperlinkEditor : public TgmSpreadSheetAction
{
public:
    explicit TgmSpreadSheetShowHyperlinkEditor(QObject* AOwner);
    bool IsEnabled() override;

protected:
    void DoExecute() override;
};

// The commands on the active sheet's print settings (print area, page
// breaks): one undo step each, none when nothing changed.
class TgmSpreadSheetCustomPrintingAction : public TgmSpreadSheetAction
{
public:
    explicit TgmSpreadSheetCustomPrintingAction(QObject* AOwner);
    bool IsEnabled() override;

protected:
    void DoExecute() override;
    // Changes the print options; False when nothing was changed.
    virtual bool ChangePrintOptions() = 0;
};

// The selection's bounding rectangle; a single cell only when confirmed.
class TgmSpreadSheetSetPrintArea : public TgmSpreadSheetCustomPrintingAction
{
public:
    explicit TgmSpreadSheetSetPrintArea(QObject* AOwner);

protected:
    bool ChangePrintOptions() override;
};

class TgmSpreadSheetClearPrintArea : public TgmSpreadSheetCustomPrintingAction
{
public:
    explicit TgmSpreadSheetClearPrintArea(QObject* AOwner);
    bool IsEnabled() override;

protected:
    bool ChangePrintOptions() override;
};

// A column break at the area's left edge and a row break at its top edge.
class TgmSpreadSheetInsertPageBreak : public TgmSpreadSheetCustomPrintingAction
{
public:
    explicit TgmSpreadSheetInsertPageBreak(QObject* AOwner);

protected:
    bool ChangePrintOptions() override;
};

class TgmSpreadSheetRemovePageBreak : public TgmSpreadSheetCustomPrintingAction
{
public:
    explicit TgmSpreadSheetRemovePageBreak(QObject* AOwner);

protected:
    bool ChangePrintOptions() override;
};

class TgmSpreadSheetResetAllPageBreaks : public TgmSpreadSheetCustomPrintingAction
{
public:
    explicit TgmSpreadSheetResetAllPageBreaks(QObject* AOwner);
    bool IsEnabled() override;

protected:
    bool ChangePrintOptions() override;
};
