/*
 * Every override returns at once, so code that opens a dialog runs to its end without a user. A
 * test sets the answer fields, runs the code, then reads the counters and the hyperlink; nothing
 * here resets them between calls.
 */
#pragma once
// Dialogs that answer as a test scripts them: the password typed or a
// cancel, and counts of the dialogs that were asked for.

#include "spreadsheet/model/base/DialogServices.h"

#include <QString>

class TScriptedDialogs : public IgmSpreadSheetDialogs
{
public:
    bool answer = true;
    QString typed;
    int protectShown = 0;
    int protectSheetShown = 0;
    int hyperlinkShown = 0;
    TgmSpreadSheetHyperlink* hyperlinkAsked = nullptr;

    bool ShowPasswordDialog(TgmCustomSpreadSheet*, int, QString& password) override
    {
        // Handed over even when answer is false, so a cancelled dialog still fills in the caller's
        // string.
        password = typed;
        return answer;
    }
    void ShowProtectWorkbookDialog(TgmCustomSpreadSheet*) override { ++protectShown; }
    void ShowProtectSheetDialog(TgmSpreadSheetTableView*) override { ++protectSheetShown; }
    bool ShowCellsModificationDialog(TgmSpreadSheetCellsModification&, bool, TgmCustomSpreadSheet*) override
    {
        return false;
    }
    void ShowEditHyperlinkDialog(TgmSpreadSheetTableView*, TgmSpreadSheetHyperlink* hyperlink) override
    {
        ++hyperlinkShown;
        // Only the last pointer is kept, and not owned.
        hyperlinkAsked = hyperlink;
    }
    bool ShowContainerCustomizationDialog(TgmSpreadSheetContainer*, int) override { return false; }
    void ShowFormatCellsDialog(TgmSpreadSheetTableView*, int) override {}
    void ShowFindAndReplaceDialog(TgmCustomSpreadSheet*, int) override {}
};
