/*
 * Appends paragraphs to one growing text, taking character data straight from the parser's buffer
 * and using the parser's tokens for the elements between. Process tries ReadPlainParagraph first
 * and otherwise walks the tokens with a stack of open elements and their fonts. Raw text passes
 * through AddMarkup, which decodes it and collapses white space, and then AddText, which keeps the
 * length limit and the font runs. White space state is carried from one piece to the next, since a
 * blank's meaning depends on what came before it. Nothing is reset between calls, so each cell or
 * region needs its own object.
 */
#include "spreadsheet/formats/ods/ODSRichText.h"

#include "spreadsheet/formats/ods/ODSHelper.h"
#include "spreadsheet/formats/ods/ODSXml.h"
#include "spreadsheet/formats/ods/ODSReader.h"
#include "spreadsheet/formats/xml/XmlHelper.h"
#include "spreadsheet/formats/xml/XmlPullParser.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"

#include <algorithm>
#include <cstring>

TgmSpreadSheetODSReaderRichTextHelper::TgmSpreadSheetODSReaderRichTextHelper(TMode AMode,
                                                                             TgmSpreadSheetODSReader* AOwner,
                                                                             TgmSpreadSheetFontHandle* ACellFont)
    : FMode(AMode), FOwner(AOwner), FCellFont(ACellFont)
{
}

// The code goes to AddText directly, because AddMarkup would double its "&" and turn it into
// literal text.
QString TgmSpreadSheetODSReaderRichTextHelper::FieldCode(QByteArrayView AName)
{
    static constexpr struct
    {
        QByteArrayView Name;
        QStringView Code;
    } fields[] = {{"text:page-number", u"&P"}, {"text:page-count", u"&N"}, {"text:sheet-name", u"&A"},
                  {"text:date", u"&D"},        {"text:time", u"&T"},       {"text:file-name", u"&F"}};
    for (const auto& field : fields)
        if (AName == field.Name)
            return field.Code.toString();
    return QString();
}

void TgmSpreadSheetODSReaderRichTextHelper::AddText(QStringView AText, TgmSpreadSheetFontHandle* AFont)
{
    // Text past the limit is dropped before a run is opened for it.
    if (AText.isEmpty() || FText.size() >= MaxTextLength)
        return;
    // Neighbouring pieces of one font share a run: "ab" in the cell's font and "c" in bold give
    // runs at 1 and 3. The test for no runs is needed because FLastFont starts as null, and a
    // first piece with a null font would otherwise open none. A null font does not count as
    // formatting.
    if (FMode == rtmCellText && (AFont != FLastFont || FRuns.empty())) {
        FRuns.push_back({int(FText.size()) + 1, AFont});
        FLastFont = AFont;
        FFormatted = FFormatted || (AFont && AFont != FCellFont);
    }
    // Cut between characters, never inside a surrogate pair.
    qsizetype length = std::min<qsizetype>(AText.size(), MaxTextLength - FText.size());
    if (length < AText.size() && length > 0 && AText[length - 1].isHighSurrogate())
        --length;
    FText += AText.first(length);
}

void TgmSpreadSheetODSReaderRichTextHelper::AddMarkup(QByteArrayView ARaw, TgmSpreadSheetFontHandle* AFont)
{
    if (ARaw.isEmpty())
        return;
    // Decoding writes into the buffer, so it works on a copy and the parser's text stays
    // untouched. It comes before the loop so that a decoded "&" is doubled for headers and
    // footers.
    QByteArray bytes = ARaw.toByteArray();
    bytes.resize(TgmXMLHelper::DecodeInPlace(bytes.data(), bytes.size()));
    QString text;
    text.reserve(bytes.size());
    // Starting with blank set drops leading white space, at a paragraph's start or after a blank
    // already taken from markup: "a " followed by " b" gives "a b". After a text:s the blank
    // belongs to the text, so one more from the markup is kept.
    bool blank = FAtParagraphStart || (!FBlankIsText && FText.endsWith(u' '));
    for (QChar c : QString::fromUtf8(bytes)) {
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
            if (!blank)
                text += u' ';
            blank = true;
        } else {
            if (FMode == rtmHeaderFooter && c == u'&')
                text += u'&';
            text += c;
            blank = false;
        }
    }
    // White space that was dropped entirely leaves both flags as they are for the next piece.
    if (!text.isEmpty()) {
        FAtParagraphStart = false;
        FBlankIsText = false;
    }
    AddText(text, AFont);
    // A blank the markup's white space left at the end may go; what comes
    // before it stays.
    if (!text.isEmpty())
        FKeep = FText.size() >= MaxTextLength || !text.endsWith(u' ') ? FText.size() : FText.size() - 1;
}

bool TgmSpreadSheetODSReaderRichTextHelper::ReadPlainParagraph(TgmXMLPullParser& AParser)
{
    // The text runs up to the paragraph's end tag (the part's text ends in
    // a NUL, as every QByteArray does).
    const char* from = AParser.Position();
    // Looks ahead without moving the parser, so that returning false leaves the paragraph to be
    // read the long way.
    const char* end = from;
    while (*end && *end != '<')
        ++end;
    static constexpr char closing[] = "</text:p>";
    if (std::strncmp(end, closing, sizeof(closing) - 1) != 0)
        return false;
    const QByteArrayView raw(from, end - from);
    // These are the cases AddMarkup would change or drop; without them the raw bytes already are
    // the final text.
    if (raw.isEmpty() || raw.front() == ' ' || raw.back() == ' ' || raw.contains("  ") || raw.contains('&') ||
        std::any_of(raw.begin(), raw.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }))
        return false;
    AddText(QString::fromUtf8(raw), FCellFont);
    FAtParagraphStart = false;
    FKeep = FText.size();
    // Moves to the paragraph's end tag, where the long way in Process stops too.
    AParser.Next();
    return true;
}

void TgmSpreadSheetODSReaderRichTextHelper::ProcessParagraphs(TgmXMLPullParser& AParser,
                                                              const std::function<void(TgmXMLPullParser&)>& AOther)
{
    const int depth = AParser.Depth();
    while (gmODSNextChild(AParser, depth)) {
        if (AParser.Name() == "text:p")
            Process(AParser);
        else if (AOther)
            AOther(AParser);
        else
            AParser.SkipElement();
    }
}

void TgmSpreadSheetODSReaderRichTextHelper::Process(TgmXMLPullParser& AParser)
{
    // The break goes before each paragraph but the first, empty ones included: "a", "" and "b"
    // give two breaks in a row. It takes the last run's font so that it does not open a run of its
    // own.
    if (FParagraphs++ > 0)
        AddText(u"\n", FLastFont ? FLastFont : FCellFont);
    FAtParagraphStart = true;
    FBlankIsText = false;
    // Taken after the break, so that trimming at the end cannot reach into earlier paragraphs.
    const qsizetype paragraphStart = FText.size();
    FKeep = paragraphStart;
    if (gmODSIsEmptyTag(AParser)) {
        AParser.Next();
        return;
    }
    if (ReadPlainParagraph(AParser))
        return;
    // The character data after the current tag, read once.
    const char* read = nullptr;
    // Reads the text after the current tag without moving the parser. The position is remembered
    // because two tokens can leave the parser at the same place, and the text there would
    // otherwise be added twice.
    auto takeText = [&](TgmSpreadSheetFontHandle* AFont) {
        const char* from = AParser.Position();
        if (from <= read)
            return;
        read = from;
        const char* end = from;
        while (*end && *end != '<')
            ++end;
        AddMarkup(QByteArrayView(from, end - from), AFont);
    };
    struct TOpen
    {
        int Depth;
        TgmSpreadSheetFontHandle* Font;
    };
    const int depth = AParser.Depth();
    std::vector<TOpen> open{{depth, FCellFont}};
    takeText(FCellFont);
    while (AParser.Next() != TgmXMLPullParser::xptEnd) {
        if (AParser.Token() == TgmXMLPullParser::xptEndElement) {
            // A depth below the paragraph's own means that its end tag has been reached. Input
            // that stops early ends the loop through xptEnd instead.
            if (AParser.Depth() < depth)
                break;
            // The paragraph's own entry is never popped, so back() is always valid. After the pop,
            // text behind a closed span takes the font of the element around it.
            while (open.size() > 1 && open.back().Depth > AParser.Depth())
                open.pop_back();
            takeText(open.back().Font);
            continue;
        }
        TgmSpreadSheetFontHandle* font = open.back().Font;
        const QByteArrayView name = AParser.Name();
        if (name == "text:s") {
            // A missing or unreadable count means one blank; the value is set again because the
            // failed call may have changed it.
            qint64 blanks = 1;
            if (!TgmSpreadSheetODSHelper::TryStrToInt64(gmODSPullAttr(AParser, "text:c"), blanks))
                blanks = 1;
            // No more blanks than the text has room for: a file of many
            // text:s elements of 32,767 blanks each costs nothing extra.
            const qint64 room = MaxTextLength - FText.size();
            if (room > 0)
                AddText(QString(int(std::clamp<qint64>(blanks, 1, room)), u' '), font);
            FAtParagraphStart = false;
            FBlankIsText = true;
            FKeep = FText.size();
        } else if (name == "text:tab") {
            AddText(u"\t", font);
            FAtParagraphStart = false;
            FBlankIsText = true;
            FKeep = FText.size();
        } else if (name == "text:line-break") {
            AddText(u"\n", font);
            // White space after a line break is dropped as at a paragraph's start.
            FAtParagraphStart = true;
            FKeep = FText.size();
        } else if (name == "office:annotation") {
            // An annotation has paragraphs of its own, which must not mix into the cell's text.
            // Skipping consumes its end tag, so the text behind it is taken here.
            AParser.SkipElement();
            takeText(font);
            continue;
        } else if (const QString code = FMode == rtmHeaderFooter ? FieldCode(name) : QString(); !code.isEmpty()) {
            // The field's shown text is the producer's, not the page's.
            AddText(code, font);
            FAtParagraphStart = false;
            FKeep = FText.size();
            AParser.SkipElement();
            takeText(font);
            continue;
        } else {
            // The enclosing font is the base, so nested spans add up: an italic span inside a bold
            // one is both, unless it says otherwise.
            if (name == "text:span" && FOwner)
                font = FOwner->SpanFont(gmODSPullAttr(AParser, "text:style-name"), font);
            if (name == "text:a")
                FHyperlinkValue = QString::fromUtf8(gmODSPullAttr(AParser, "xlink:href"));
        }
        if (gmODSIsEmptyTag(AParser))
            continue; // its end token takes the text after it
        // Pushed for other elements as well, with the font unchanged, so that their text is kept
        // and their end tags match an entry.
        open.push_back({AParser.Depth(), font});
        takeText(font);
    }
    // A blank at a paragraph's end belongs to the markup, unless written as
    // text:s.
    while (FText.size() > std::max(paragraphStart, FKeep) && FText.endsWith(u' '))
        FText.chop(1);
}
