#pragma once
// The text of OpenDocument paragraphs (text:p) read from the markup as it
// stands, so that character data after a child element (" tail" after a
// text:span, "b" after a text:s) is kept: each paragraph's text, spans with
// their fonts, text:s with its count, tabs, line breaks and links.
// Paragraphs are joined by line breaks; white space runs of the markup read
// as one blank, as the standard says.
//
// Two uses: cell texts, with runs for the fonts of their spans, and header
// and footer texts, where fields become the codes of the print options
// (page number "&P", page count "&N", sheet "&A", date "&D", time "&T",
// file "&F") and a literal "&" is doubled.
//
// Nesting in a paragraph costs a vector entry, never a stack frame.

#include <QString>
#include <functional>
#include <utility>
#include <vector>

class TgmSpreadSheetFontHandle;
class TgmSpreadSheetODSReader;
class TgmXMLPullParser;

class TgmSpreadSheetODSReaderRichTextHelper
{
public:
    enum TMode : quint8 { rtmCellText, rtmHeaderFooter };

    // AOwner gives the fonts of spans (may be null: one font); ACellFont
    // is the font of the text outside spans.
    TgmSpreadSheetODSReaderRichTextHelper(TMode AMode, TgmSpreadSheetODSReader* AOwner,
                                          TgmSpreadSheetFontHandle* ACellFont);

    // At a text:p start tag: reads the paragraph to its end tag and appends
    // it to the text.
    void Process(TgmXMLPullParser& AParser);
    // At the start tag of an element that is not empty (a cell, a header
    // region): reads its text:p children as Process does, hands its other
    // children to AOther (which reads each to its end) or passes over them,
    // and stops at its end tag.
    void ProcessParagraphs(TgmXMLPullParser& AParser,
                           const std::function<void(TgmXMLPullParser&)>& AOther = nullptr);

    const QString& Text() const { return FText; }
    // Some run has a font other than the cell's.
    bool Formatted() const { return FFormatted; }
    // (1-based start, font) of each run.
    const std::vector<std::pair<int, TgmSpreadSheetFontHandle*>>& Runs() const { return FRuns; }
    // The target of the last link met; empty when none.
    const QString& HyperlinkValue() const { return FHyperlinkValue; }

    // The longest text a cell holds, in characters.
    static constexpr int MaxTextLength = 32767;

private:
    void AddText(QStringView AText, TgmSpreadSheetFontHandle* AFont);
    void AddMarkup(QByteArrayView ARaw, TgmSpreadSheetFontHandle* AFont);
    // A paragraph of plain text alone (nearly every cell's), read in one
    // step; false, nothing read, for any other.
    bool ReadPlainParagraph(TgmXMLPullParser& AParser);
    // A field of a header or footer: its code, empty for none.
    static QString FieldCode(QByteArrayView AName);

    TMode FMode;
    TgmSpreadSheetODSReader* FOwner;
    TgmSpreadSheetFontHandle* FCellFont;
    TgmSpreadSheetFontHandle* FLastFont = nullptr;
    QString FText;
    std::vector<std::pair<int, TgmSpreadSheetFontHandle*>> FRuns;
    QString FHyperlinkValue;
    int FParagraphs = 0;
    bool FFormatted = false;
    // The next character data starts a paragraph, or follows a blank that
    // belongs to the text (text:s), not to the markup.
    bool FAtParagraphStart = false;
    bool FBlankIsText = false;
    // The text up to here stays when a paragraph's trailing blanks go.
    qsizetype FKeep = 0;
};
