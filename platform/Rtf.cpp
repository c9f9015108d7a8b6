// Rich Text Format for character runs: reader and writer.
#include "platform/Rtf.h"

#include "platform/CodePages.h"
#include "platform/HexDigit.h"
#include "platform/Localizer.h"

#include <QHash>
#include <algorithm>

GM_RESOURCESTRING(sRtfNotRtf,
    "The text is not in Rich Text Format",
    "Текст не в формате RTF");
GM_RESOURCESTRING(sRtfTooDeep,
    "Rich Text groups are nested deeper than %d levels",
    "Группы RTF вложены глубже %d уровней");

namespace {

// Deeper nesting than any word processor writes: such input is hostile.
constexpr int MaxRtfGroupDepth = 512;
// Longest control word and parameter that RTF allows.
constexpr int MaxWordLength = 32;
// Ten digits cover the whole int range, and even 9999999999 fits the 64-bit sum that ParseControl
// builds before it clamps the value to an int.
constexpr int MaxParameterDigits = 10;
// Font names have at most 31 characters on the systems that write RTF; a
// longer one is kept to this length, so that comparing the formats of runs,
// done for every character, costs no more than a few words.
constexpr int MaxFontNameLength = 255;

// Decodes one byte by itself; values below 0x80 are taken as ASCII without asking the code page.
QChar DecodeByte(quint8 AByte, int ACodePage)
{
    if (AByte < 0x80)
        return QChar(AByte);
    const char byte = char(AByte);
    return uiCodePageToUnicode(ACodePage, QByteArrayView(&byte, 1)).front();
}

// The code page of a font character set ("\fcharset"); 0 when unknown.
int CharsetCodePage(int ACharset)
{
    switch (ACharset) {
    case 0:
        return 1252;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 238:
        return 1250;
    // With 0 the reader falls back to the document's code page. A font entry without a character
    // set, kept as -1, ends here too.
    default:
        return 0;
    }
}

// Where the characters of a group go: into the text, into the font or colour table being built, or
// nowhere.
enum TDestination : quint8 { dText, dFontTable, dColorTable, dSkip };

// The settings that braces limit: "{" saves a copy and the matching "}" brings it back, so bold
// switched on inside a group ends with it. Fonts, colours and the document's code page live in the
// reader instead, because they must outlast the group that defines them.
struct TGroupState
{
    TuiRtfCharacterFormat Format;
    TDestination Destination = dText;
    int UnicodeSkip = 1;
    int CodePage = 0; // of the current font; 0: the document's
};

// Reads the text in one forward pass, with a stack of saved states instead of recursion. Read
// separates braces, controls and plain characters; ParseControl cuts out one control and hands it
// to Word, Symbol or Character. Character routes by the current destination, and Append builds the
// text and its spans together. An object serves one Read only, since the result is moved out at
// the end.
class TRtfReader
{
public:
    explicit TRtfReader(const QString& AText) : F(AText) {}

    TuiRtfDocument Read()
    {
        if (!uiIsRtfText(F))
            throw EuiRtfError(sRtfNotRtf.Text());
        while (FPos < F.size()) {
            const QChar c = F[FPos];
            if (c == u'{') {
                ++FPos;
                // Tested before the push, so 512 groups may be open at once and the next brace
                // raises the error.
                if (int(FStack.size()) >= MaxRtfGroupDepth)
                    throw EuiRtfError(uiFormat(sRtfTooDeep, {QString::number(MaxRtfGroupDepth)}));
                FStack.push_back(FState);
                FSkipCount = 0;
            } else if (c == u'}') {
                ++FPos;
                FSkipCount = 0;
                if (FStack.empty())
                    break;
                // Must run before the state is restored, because it looks at the destination of
                // the group that is closing.
                EndGroup();
                FState = FStack.back();
                FStack.pop_back();
                // Anything after the closing brace is ignored. Input that stops without one leaves
                // the loop at its end and keeps the text read so far.
                if (FStack.empty())
                    break; // the document group is closed
            } else if (c == u'\\') {
                ++FPos;
                ParseControl();
            } else {
                ++FPos;
                // Line breaks in the source are mere layout in RTF; the lines of the text come
                // from \par and \line.
                if (c != u'\r' && c != u'\n')
                    Character(c);
            }
        }
        Finish();
        return std::move(FResult);
    }

private:
    void ParseControl()
    {
        if (FPos >= F.size())
            return;
        const QChar c = F[FPos];
        if (IsAsciiLetter(c)) {
            const int start = FPos;
            while (FPos < F.size() && FPos - start < MaxWordLength && IsAsciiLetter(F[FPos]))
                ++FPos;
            const QStringView word = QStringView(F).mid(start, FPos - start);
            bool hasParameter = false;
            qint64 parameter = 0;
            bool negative = false;
            // A minus belongs to the parameter only if a digit follows; otherwise it stays in the
            // input as an ordinary character.
            if (FPos < F.size() && F[FPos] == u'-' && FPos + 1 < F.size() && F[FPos + 1].isDigit()) {
                negative = true;
                ++FPos;
            }
            const int digitsStart = FPos;
            while (FPos < F.size() && FPos - digitsStart < MaxParameterDigits && F[FPos] >= u'0' && F[FPos] <= u'9') {
                parameter = parameter * 10 + (F[FPos].unicode() - u'0');
                ++FPos;
                hasParameter = true;
            }
            if (negative)
                parameter = -parameter;
            // One space after a control word is its delimiter and no text; a second space would be
            // kept.
            if (FPos < F.size() && F[FPos] == u' ')
                ++FPos;
            Word(word, hasParameter, int(std::clamp<qint64>(parameter, INT_MIN, INT_MAX)));
        } else if (c == u'\'') {
            ++FPos;
            int value = 0;
            int digits = 0;
            // Takes up to two hex digits: \'e9 gives 14 * 16 + 9 = 233, decoded in the code page
            // of the current font, or in the document's when the font has none. Without a valid
            // digit nothing is added.
            while (digits < 2 && FPos < F.size()) {
                const int digit = uiHexDigitValue(F[FPos]);
                if (digit < 0)
                    break;
                value = value * 16 + digit;
                ++digits;
                ++FPos;
            }
            if (digits > 0)
                Character(DecodeByte(quint8(value), FState.CodePage ? FState.CodePage : FAnsiCodePage));
        } else {
            ++FPos;
            Symbol(c);
        }
    }

    void Symbol(QChar AChar)
    {
        switch (AChar.unicode()) {
        case u'\\':
        case u'{':
        case u'}':
            Character(AChar);
            break;
        case u'~':
            Character(QChar(0x00A0));
            break;
        case u'_':
            Character(QChar(0x2011));
            break;
        case u'*':
            // The mark \* announces a destination that readers may pass over; here the rest of the
            // group is dropped, whatever word follows.
            FState.Destination = dSkip;
            break;
        case u'\r':
        case u'\n':
            // A backslash right before a line break means the same as \par.
            Paragraph();
            break;
        default:
            // "\-" optional hyphen, "\:" index entries, "\|" formulas.
            if (FSkipCount > 0)
                --FSkipCount;
            break;
        }
    }

    void Word(QStringView AWord, bool AHasParameter, int AParameter)
    {
        // Comes before the other tests, so that it also works in skipped groups and among fallback
        // characters: the data has to be jumped over by its count, or a brace inside it would
        // upset the group stack. A negative count jumps over nothing, and the end of the text is
        // the limit.
        if (AWord == u"bin") {
            // Binary data follows; it may hold any character, braces too.
            FPos = int(std::min<qint64>(F.size(), qint64(FPos) + std::max(0, AParameter)));
            return;
        }
        if (FSkipCount > 0 && AWord != u"u") {
            --FSkipCount; // a control word stands for one fallback character
            return;
        }
        // No word inside a skipped group may switch the destination back. Nested groups inherit
        // the skipping, and only closing the group ends it.
        if (FState.Destination == dSkip)
            return;
        if (IsSkippedDestination(AWord)) {
            FState.Destination = dSkip;
            return;
        }
        if (AWord == u"fonttbl") {
            FState.Destination = dFontTable;
            return;
        }
        if (AWord == u"colortbl") {
            FState.Destination = dColorTable;
            // The value -1 marks a component that was not given, which tells an empty entry from
            // black.
            FRed = FGreen = FBlue = -1;
            return;
        }
        if (FState.Destination == dFontTable) {
            if (AWord == u"f") {
                // Starts an entry, so the name and character set of the one before must not leak
                // into it. In \f1\fcharset204 Arial; the name arrives through Character, and the
                // ";" stores the entry.
                FFontNumber = AParameter;
                FFontName.clear();
                FFontCharset = -1;
            } else if (AWord == u"fcharset") {
                FFontCharset = AParameter;
            }
            return;
        }
        if (FState.Destination == dColorTable) {
            if (AWord == u"red")
                FRed = std::clamp(AParameter, 0, 255);
            else if (AWord == u"green")
                FGreen = std::clamp(AParameter, 0, 255);
            else if (AWord == u"blue")
                FBlue = std::clamp(AParameter, 0, 255);
            return;
        }
        TextWord(AWord, AHasParameter, AParameter);
    }

    void TextWord(QStringView AWord, bool AHasParameter, int AParameter)
    {
        TuiRtfCharacterFormat& format = FState.Format;
        // A switch without a parameter turns the property on, and 0 turns it off: \b against \b0.
        const bool on = !AHasParameter || AParameter != 0;
        if (AWord == u"plain") {
            format = TuiRtfCharacterFormat();
            // \plain also drops the font, and its code page has to go with it.
            FState.CodePage = 0;
        } else if (AWord == u"b") {
            format.Bold = on;
        } else if (AWord == u"i") {
            format.Italic = on;
        } else if (AWord == u"strike") {
            format.StrikeOut = on;
        } else if (AWord == u"ulnone") {
            // Tested before the prefix below, which would take this word for one more underline
            // style.
            format.Underline = false;
        } else if (AWord.startsWith(u"ul") && AWord != u"ulc") {
            format.Underline = on;
        } else if (AWord == u"super") {
            format.Script = fsSuperscript;
        } else if (AWord == u"sub") {
            format.Script = fsSubscript;
        } else if (AWord == u"nosupersub") {
            format.Script = fsNone;
        } else if (AWord == u"up" || AWord == u"dn") {
            // Raised or lowered text, as some writers give superscripts.
            const int offset = AHasParameter ? AParameter : 6;
            format.Script = offset <= 0 ? fsNone : AWord == u"up" ? fsSuperscript : fsSubscript;
        } else if (AWord == u"fs") {
            if (AParameter > 0)
                format.HalfPoints = AParameter;
        } else if (AWord == u"f") {
            const auto font = FFonts.constFind(AParameter);
            if (font != FFonts.constEnd()) {
                // Name and code page change together, since the \' bytes that follow are written
                // in the font's character set. A number missing from the table changes neither.
                format.FontName = font->Name;
                FState.CodePage = font->CodePage;
            }
        } else if (AWord == u"cf") {
            // Index 0 and indexes outside the table give the default colour. With the usual empty
            // first entry, \cf1 picks the first real colour.
            format.Color = AParameter > 0 && AParameter < int(FColors.size()) ? FColors[size_t(AParameter)] : clDefault;
        } else if (AWord == u"ansicpg") {
            FAnsiCodePage = AParameter;
        } else if (AWord == u"uc") {
            FState.UnicodeSkip = std::clamp(AParameter, 0, 10);
        } else if (AWord == u"u") {
            Character(QChar(char16_t(AParameter < 0 ? AParameter + 65536 : AParameter)));
            // Set only after the character is stored, because Character would otherwise count that
            // very character as fallback and drop it.
            FSkipCount = FState.UnicodeSkip;
        } else if (AWord == u"par" || AWord == u"line") {
            Paragraph();
        } else if (AWord == u"tab") {
            Character(u'\t');
        } else if (AWord == u"emdash") {
            Character(QChar(0x2014));
        } else if (AWord == u"endash") {
            Character(QChar(0x2013));
        } else if (AWord == u"lquote") {
            Character(QChar(0x2018));
        } else if (AWord == u"rquote") {
            Character(QChar(0x2019));
        } else if (AWord == u"ldblquote") {
            Character(QChar(0x201C));
        } else if (AWord == u"rdblquote") {
            Character(QChar(0x201D));
        } else if (AWord == u"bullet") {
            Character(QChar(0x2022));
        }
    }

    // Names the groups whose content is not body text. The instruction of a field is skipped,
    // while its result is read like other text.
    static bool IsSkippedDestination(QStringView AWord)
    {
        static const char16_t* const names[] = {
            u"stylesheet", u"info", u"pict", u"object", u"header", u"headerl", u"headerr", u"headerf",
            u"footer", u"footerl", u"footerr", u"footerf", u"footnote", u"annotation", u"listtable",
            u"listoverridetable", u"revtbl", u"rsidtbl", u"generator", u"xmlnstbl", u"themedata",
            u"colorschememapping", u"latentstyles", u"datastore", u"fldinst", u"nonshppict", u"filetbl",
            u"private", u"mmathPr", u"pgdsctbl",
        };
        for (const char16_t* name : names)
            if (AWord == QStringView(name))
                return true;
        return false;
    }

    void Character(QChar AChar)
    {
        if (FSkipCount > 0) {
            --FSkipCount;
            return;
        }
        switch (FState.Destination) {
        case dText:
            Append(AChar);
            break;
        case dFontTable:
            if (AChar == u';')
                StoreFont();
            else if (FFontName.size() < MaxFontNameLength)
                FFontName += AChar;
            break;
        case dColorTable:
            if (AChar == u';') {
                // One given component is enough for a colour, the missing ones counting as 0; an
                // entry with none becomes clDefault.
                FColors.push_back(FRed < 0 && FGreen < 0 && FBlue < 0
                                      ? clDefault
                                      : uiRGB(quint8(std::max(FRed, 0)), quint8(std::max(FGreen, 0)), quint8(std::max(FBlue, 0))));
                FRed = FGreen = FBlue = -1;
            }
            break;
        case dSkip:
            break;
        }
    }

    void Paragraph()
    {
        if (FState.Destination != dText)
            return;
        Append(u'\n');
        // Lets Finish see whether the text ends right after a paragraph mark or goes on behind it.
        FParagraphEnd = FResult.Text.size();
    }

    void Append(QChar AChar)
    {
        QString& text = FResult.Text;
        std::vector<TuiRtfSpan>& spans = FResult.Spans;
        // A character extends the last span when the format is the same and otherwise opens a new
        // one, so the spans cover the text without gaps. For abc with a bold b this gives three
        // spans of length 1.
        if (!spans.empty() && spans.back().Format == FState.Format && spans.back().Start + spans.back().Length == text.size())
            ++spans.back().Length;
        else
            spans.push_back({int(text.size()), 1, FState.Format});
        text += AChar;
    }

    void StoreFont()
    {
        // A number defined twice keeps the later entry.
        if (FFontNumber >= 0)
            FFonts.insert(FFontNumber, {FFontName.trimmed(), CharsetCodePage(FFontCharset)});
        // With no entry open, a stray ";" or the end of the group stores nothing more.
        FFontNumber = -1;
        FFontName.clear();
    }

    void EndGroup()
    {
        // A font entry may close its group without the ";".
        if (FState.Destination == dFontTable && FFontNumber >= 0 && !FFontName.trimmed().isEmpty())
            StoreFont();
    }

    void Finish()
    {
        // The paragraph mark that ends the document is no line of text.
        if (FParagraphEnd > 0 && FParagraphEnd == FResult.Text.size()) {
            // Append gave the mark to the last span, so that span exists and shrinks by one; if it
            // held only the mark, it goes. Thus a\par b\par reads as two lines, with no empty
            // third.
            FResult.Text.chop(1);
            TuiRtfSpan& last = FResult.Spans.back();
            if (--last.Length == 0)
                FResult.Spans.pop_back();
        }
    }

    static bool IsAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

    struct TFont
    {
        QString Name;
        int CodePage = 0;
    };

    // Only a reference: the text must outlive the reader, as it does in uiReadRtf.
    const QString& F;
    int FPos = 0;
    std::vector<TGroupState> FStack;
    TGroupState FState;
    int FSkipCount = 0;
    int FAnsiCodePage = 1252;
    QHash<int, TFont> FFonts;
    int FFontNumber = -1;
    int FFontCharset = -1;
    QString FFontName;
    std::vector<TColor> FColors;
    int FRed = -1;
    int FGreen = -1;
    int FBlue = -1;
    // Length of the text just after the latest paragraph mark, -1 before the first.
    qsizetype FParagraphEnd = -1;
    TuiRtfDocument FResult;
};

// Text as RTF: reserved characters escaped, line feeds as paragraph marks,
// everything beyond ASCII as Unicode escapes with "?" as ANSI fallback.
void AppendEscaped(QString& AOut, QStringView AText)
{
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const QChar c = AText[i];
        switch (c.unicode()) {
        case u'\\':
        case u'{':
        case u'}':
            AOut += u'\\';
            AOut += c;
            break;
        case u'\n':
            AOut += u"\\par ";
            break;
        case u'\r':
            // A carriage return before a line feed is left to the line feed, so the pair gives one
            // paragraph mark and a lone one still gives its own.
            if (i + 1 >= AText.size() || AText[i + 1] != u'\n')
                AOut += u"\\par ";
            break;
        case u'\t':
            AOut += u"\\tab ";
            break;
        default:
            if (c.unicode() >= 0x80) {
                AOut += QStringLiteral("\\u%1?").arg(qint16(c.unicode()));
            } else if (c.unicode() >= 0x20) {
                // Control characters that have no case above fail this test as well and are left
                // out.
                AOut += c;
            }
            break;
        }
    }
}

// Adds no delimiter. Before text the caller must append a space, or the first letters or digits
// would be read as part of the word.
void AppendWord(QString& AOut, const char16_t* AWord, std::optional<int> AParameter = std::nullopt)
{
    AOut += u'\\';
    AOut += QStringView(AWord);
    if (AParameter)
        AOut += QString::number(*AParameter);
}

} // namespace

bool TuiRtfCharacterFormat::IsEmpty() const
{
    return *this == TuiRtfCharacterFormat();
}

bool TuiRtfDocument::HasFormatting() const
{
    return std::any_of(Spans.begin(), Spans.end(), [](const TuiRtfSpan& s) { return !s.Format.IsEmpty(); });
}

bool uiIsRtfText(const QString& AText)
{
    // Nothing may stand before the brace, not even a space. The reader relies on this: the first
    // character opens the document group.
    return AText.startsWith(QStringLiteral("{\\rtf"));
}

TuiRtfDocument uiReadRtf(const QString& AText)
{
    return TRtfReader(AText).Read();
}

QString uiWriteRtf(const TuiRtfDocument& ADocument)
{
    // Fonts and colours are gathered first, because the tables stand ahead of the text that refers
    // to their indexes.
    QStringList fonts;
    std::vector<TColor> colors;
    for (const TuiRtfSpan& span : ADocument.Spans) {
        if (span.Format.FontName && !fonts.contains(*span.Format.FontName))
            fonts.append(*span.Format.FontName);
        if (span.Format.Color && *span.Format.Color != clDefault && *span.Format.Color != clNone) {
            // Reduced to plain RGB, so that equal colours share an entry; the lookup further down
            // must convert in the same way to find it.
            const TColor rgb = uiColorToRGB(*span.Format.Color) & 0xFFFFFF;
            if (std::find(colors.begin(), colors.end(), rgb) == colors.end())
                colors.push_back(rgb);
        }
    }

    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\uc1");
    if (!fonts.isEmpty()) {
        out += u"\\deff0{\\fonttbl";
        for (qsizetype i = 0; i < fonts.size(); ++i) {
            out += QStringLiteral("{\\f%1\\fnil\\fcharset0 ").arg(i);
            // A ";" would end the entry early.
            AppendEscaped(out, QString(fonts[i]).remove(u';'));
            out += u";}";
        }
        out += u'}';
    }
    if (!colors.empty()) {
        // The lone ";" is entry 0, the automatic colour, so the first collected colour is \cf1.
        out += u"{\\colortbl ;";
        for (TColor c : colors)
            out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(uiGetRValue(c)).arg(uiGetGValue(c)).arg(uiGetBValue(c));
        out += u'}';
    }
    out += u"\\pard";

    // Every span starts from \plain, so each states only its own format.
    int position = 0;
    const auto writeText = [&](int AEnd) {
        if (AEnd > position)
            AppendEscaped(out, QStringView(ADocument.Text).mid(position, AEnd - position));
        // Moves only forward, so no part of the text is written twice.
        position = std::max(position, AEnd);
    };
    const auto onOff = [&](const char16_t* AWord, const std::optional<bool>& AValue) {
        // An unset value writes nothing, true the bare word, false the word with 0.
        if (AValue)
            AppendWord(out, AWord, *AValue ? std::nullopt : std::optional<int>(0));
    };
    const int textLength = int(ADocument.Text.size());
    for (const TuiRtfSpan& span : ADocument.Spans) {
        // Spans are cut to the text and to what is not yet written. In abcdef, after a span over
        // abc, one with start 2 and length 3 writes only de.
        const int start = std::clamp(span.Start, position, textLength);
        const int end = std::clamp(span.Start + span.Length, start, textLength);
        // Text that no span covers goes out as plain, or it would take on the format of the span
        // before it.
        if (start > position) {
            AppendWord(out, u"plain");
            out += u' ';
            writeText(start);
        }
        const TuiRtfCharacterFormat& format = span.Format;
        AppendWord(out, u"plain");
        if (format.FontName)
            AppendWord(out, u"f", int(fonts.indexOf(*format.FontName)));
        if (format.HalfPoints)
            AppendWord(out, u"fs", *format.HalfPoints);
        if (format.Color) {
            const TColor rgb = uiColorToRGB(*format.Color) & 0xFFFFFF;
            const auto found = std::find(colors.begin(), colors.end(), rgb);
            const bool automatic = *format.Color == clDefault || *format.Color == clNone;
            AppendWord(out, u"cf", automatic ? 0 : int(found - colors.begin()) + 1);
        }
        onOff(u"b", format.Bold);
        onOff(u"i", format.Italic);
        if (format.Underline)
            AppendWord(out, *format.Underline ? u"ul" : u"ulnone");
        onOff(u"strike", format.StrikeOut);
        if (format.Script)
            AppendWord(out, *format.Script == fsSuperscript ? u"super" : *format.Script == fsSubscript ? u"sub" : u"nosupersub");
        // Ends the last control word; readers drop this one space.
        out += u' ';
        writeText(end);
    }
    if (position < textLength) {
        AppendWord(out, u"plain");
        out += u' ';
        writeText(textLength);
    }
    // This last mark is the one Finish removes on reading, so a text ending in a line feed keeps
    // it and an empty text stays empty.
    out += u"\\par}";
    return out;
}
