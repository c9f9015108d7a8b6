#pragma once
// A small reader and writer of Rich Text Format for character runs: the
// plain text with, per span, the character formatting the RTF states (font
// name, size, colour, bold, italic, underline, strike-out, superscript,
// subscript). This is what rich-text cells exchange with the in-place editor
// and the clipboard.
//
// Reading keeps only what it knows: paragraph, table, picture and document
// properties are skipped, as are the destinations an RTF writer marks as
// ignorable ("\*"). Characters come from the text, "\uN" (with its ANSI
// fallback skipped) and "\'hh" in the font's or the document's code page
// (the Windows code pages 1250 to 1258). "\par" and "\line"
// become line feeds, except the paragraph mark that ends the document.
// Group nesting is followed with an explicit stack whose depth is capped, so
// hostile input cannot exhaust the C++ stack or grow memory past its size.
//
// Writing produces RTF 1 with a font table and a colour table, every
// non-ASCII character as "\uN?", line feeds as "\par", and a closing "\par"
// as word processors write it.
//
// Left out on purpose: paragraph formatting, tables, pictures, fields,
// style sheets and double-byte code pages.

#include "platform/Exception.h"
#include "platform/Font.h"
#include "platform/Graphics.h"

#include <QString>
#include <optional>
#include <vector>

GM_DECLARE_EXCEPTION(EuiRtfError, EgmException);

// What a span's RTF states; members the RTF leaves open stay unset and take
// the default font's values.
struct TuiRtfCharacterFormat
{
    std::optional<QString> FontName;
    std::optional<int> HalfPoints; // font size in half points ("\fs")
    std::optional<TColor> Color;   // clDefault: the automatic colour
    std::optional<bool> Bold;
    std::optional<bool> Italic;
    std::optional<bool> Underline;
    std::optional<bool> StrikeOut;
    std::optional<TuiFontScript> Script;

    // True when the RTF states nothing for the span.
    bool IsEmpty() const;
    bool operator==(const TuiRtfCharacterFormat&) const = default;
};

struct TuiRtfSpan
{
    int Start = 0; // 0-based, in UTF-16 code units
    int Length = 0;
    TuiRtfCharacterFormat Format;
};

// Plain text with spans in text order; adjacent spans differ in format.
// Characters no span covers have no stated format.
struct TuiRtfDocument
{
    QString Text;
    std::vector<TuiRtfSpan> Spans;

    // True when some span states some formatting.
    bool HasFormatting() const;
};

// True when the text starts like an RTF document ("{\rtf").
bool uiIsRtfText(const QString& AText);

// Reads an RTF document; raises EuiRtfError when AText is no RTF or nests
// groups too deeply.
TuiRtfDocument uiReadRtf(const QString& AText);

// Writes the text with its spans; members a span leaves unset are not
// written (the reader's default applies).
QString uiWriteRtf(const TuiRtfDocument& ADocument);
