#pragma once
// The bridge between shared strings with formatted runs and the formatted
// text of the drawing layer (platform/FormattedText.h): conversions both
// ways, import from RTF, and the measuring that rich-text cells need.
//
// A formatted string's runs are 1-based and hold interned fonts (nullptr:
// the cell's font); a formatted text's runs are 0-based with whole
// character properties. A string made here is new and not interned.
//
// The cell text service of the workbook model builds its rich-text
// behaviour (painting, best fit, the editor's RTF) from these operations.

#include "platform/FormattedText.h"
#include "spreadsheet/model/SharedStrings.h"

#include <QRect>
#include <memory>

class TgmSpreadSheetFormattedText
{
public:
    TgmSpreadSheetFormattedText() = delete;

    // An interned font of AFontTable with the name, size, colour, style and
    // script of AStyle.
    static TgmSpreadSheetFontHandle* CreateFontHandle(TgmSpreadSheetFonts& AFontTable,
                                                      const TgmFormattedTextCharacterProperties& AStyle);
    // Fills AText with AString laid over ADefaultFont (the cell's font): the
    // text, and for a formatted string its runs; runs outside the text or out
    // of order are dropped.
    static void ToFormattedText(TgmFormattedText& AText, const TgmSpreadSheetSharedString& AString,
                                const TgmSpreadSheetFontHandle& ADefaultFont);
    // A formatted string with a run, in an interned font, for every piece of
    // AText (the parts in the default font too), neighbours in the same font
    // joined.
    static std::unique_ptr<TgmSpreadSheetFormattedSharedString> FromFormattedText(const TgmFormattedText& AText,
                                                                                  TgmSpreadSheetFonts& AFontTable);
    // The same from RTF, with ADefaultFont for what the RTF leaves open;
    // raises EuiRtfError for what is no RTF.
    static std::unique_ptr<TgmSpreadSheetFormattedSharedString> FromRtf(const QString& ARtf, const TuiFont& ADefaultFont,
                                                                        TgmSpreadSheetFonts& AFontTable);

    // True for a text that is RTF stating some formatting of its own.
    static bool IsFormattedEditValue(const QString& AEditValue);
    // True when the runs format something other than the whole text in one
    // font: more than one run, or one run that starts after the first
    // character.
    static bool HasRealFormatting(const TgmSpreadSheetFormattedSharedString& AString);

    // The size of a rich cell's text within AWidth pixels, word-wrapped when
    // the style wraps (unlimited width otherwise or when AWidth <= 0).
    static QSize MeasureFormattedText(const TgmFormattedText& ARender, int AWidth, bool AWordWrap);
    // The rectangle the text takes in ABounds: at its left, moved down by the
    // free height (bottom alignment) or half of it (centre alignment).
    static QRect CalculateTextBounds(const TgmFormattedText& ARender, const QRect& ABounds,
                                     TgmSpreadSheetDataAlignVert AAlignVert, bool AWordWrap);
};
