#pragma once
// The ribbon's document commands on the workbook: undo and redo one step,
// and the commands that open a dialog of the workbook (Find and Replace,
// Edit Hyperlink).

#include "spreadsheet/actions/SpreadSheetAction.h"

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
