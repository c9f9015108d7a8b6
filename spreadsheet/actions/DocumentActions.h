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
