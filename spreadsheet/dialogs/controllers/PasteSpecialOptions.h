#pragma once
// What the Paste Special dialog's check boxes mean as paste options, kept
// apart from the widgets: formulas come only with values, the styles go
// whole or as number formats alone, and a choice of nothing but skipping
// blanks pastes nothing.

#include "spreadsheet/model/ClipboardData.h"

struct TgmSpreadSheetPasteSpecialChoice
{
    bool Values = true;
    bool Formulas = true;
    bool Comments = true;
    bool Styles = true;
    // With Styles: only the number formats (else the whole style).
    bool NumberFormattingOnly = false;
    bool ColumnWidths = false;
    bool SkipBlanks = false;

    TgmSpreadSheetClipboardPasteOptions Options() const;
    // True when the options hold something besides skipping blanks.
    bool CanPaste() const;
};
