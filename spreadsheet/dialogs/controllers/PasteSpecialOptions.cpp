/*
 * Translates the check boxes into an option set and judges from that same set whether a paste
 * would do anything, so the two answers cannot disagree.
 */
#include "spreadsheet/dialogs/controllers/PasteSpecialOptions.h"

TgmSpreadSheetClipboardPasteOptions TgmSpreadSheetPasteSpecialChoice::Options() const
{
    TgmSpreadSheetClipboardPasteOptions result;
    if (Comments)
        result.Include(cpoComments);
    if (Values) {
        result.Include(cpoValues);
        // Formulas without Values, like NumberFormattingOnly without Styles, has no effect.
        if (Formulas)
            result.Include(cpoFormulas);
    }
    if (SkipBlanks)
        result.Include(cpoSkipBlanks);
    if (ColumnWidths)
        result.Include(cpoColumnWidths);
    if (Styles)
        result.Include(NumberFormattingOnly ? cpoNumberFormatting : cpoStyles);
    return result;
}

bool TgmSpreadSheetPasteSpecialChoice::CanPaste() const
{
    TgmSpreadSheetClipboardPasteOptions options = Options();
    options.Exclude(cpoSkipBlanks);
    return !options.IsEmpty();
}
