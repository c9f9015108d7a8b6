/*
 * Turns writer events into XML text in one character buffer and hands that buffer on in blocks.
 * Markup goes in through Put and PutAscii, while names and text pass through loops that escape,
 * split or check by kind. When the buffer is full, FlushBuffer calls the virtual
 * WriteCharsToOutput, which encodes to a stream or, in the string writer, appends to a string.
 * Position markers such as FContentPos and FAttrEndPos are compared with FBufPos to learn whether
 * something was written since, and FInAttributeValue selects the escaping of text. Callers finish
 * with Flush or Close, or the last block stays in the buffer.
 */
#include "spreadsheet/formats/xml/XmlRawWriter.h"

#include "platform/HexDigit.h"
#include "platform/Localizer.h"
#include "spreadsheet/formats/xml/XmlCharClasses.h"

#include <QIODevice>

namespace {

// Sends base64 output back into the writer that owns this encoder through FBase64Encoder, so the
// plain back pointer stays valid for the encoder's lifetime.
class TgmXmlRawWriterBase64Encoder : public TgmBase64Encoder
{
public:
    explicit TgmXmlRawWriterBase64Encoder(TgmXmlRawWriter* rawWriter) : FRawWriter(rawWriter) {}

protected:
    void WriteChars(const char16_t* chars, qsizetype index, qsizetype count) override
    {
        // The base64 alphabet has no markup characters, so the raw path is enough and no escaping
        // is needed.
        FRawWriter->WriteRaw(chars, index, count);
    }

private:
    TgmXmlRawWriter* FRawWriter;
};

const char kLowerHex[] = "0123456789abcdef";

// True when the text at p begins with "_x", four hexadecimal digits and "_".
bool IsUnderscoreEscape(const char16_t* p, const char16_t* end)
{
    // The length test comes first because the later tests read up to p[6]. The character at p
    // itself is not tested: both callers arrive here from their case for "_".
    return end - p >= 7 && p[1] == u'x' && uiHexDigitValue(p[2]) >= 0 && uiHexDigitValue(p[3]) >= 0 &&
           uiHexDigitValue(p[4]) >= 0 && uiHexDigitValue(p[5]) >= 0 && p[6] == u'_';
}

// Picks the message for a broken pair and must be called only when p does not start a valid one. A
// stray low half is reported first, then a high half at the end of the text, and what remains is a
// high half followed by something else.
[[noreturn]] void RaiseSurrogate(const char16_t* p, const char16_t* end)
{
    if (!gmXmlIsHighSurrogate(*p))
        throw EgmXmlArgumentException(sgmXmlInvalidHighSurrogateChar, {gmXmlCharCode(*p)});
    if (p + 1 >= end)
        throw EgmXmlArgumentException(sgmXmlInvalidSurrogateMissingLowChar, {});
    throw EgmXmlArgumentException(sgmXmlInvalidSurrogatePair, {gmXmlCharCode(p[1]), gmXmlCharCode(*p)});
}

} // namespace

// ---------------------------------------------------------------------------
// TgmXmlRawWriter

TgmXmlRawWriter::~TgmXmlRawWriter() = default;

void TgmXmlRawWriter::WriteXmlDeclaration(TgmXmlStandalone)
{
    WriteRaw(u"<?xml version=\"1.0\" encoding=\"utf-8\"?>");
}

// Goes through the virtual WriteString, so the name is escaped like text and lands in an attribute
// value or in element text, whichever is open.
void TgmXmlRawWriter::WriteQualifiedName(const QString& prefix, const QString& localName, const QString&)
{
    if (!prefix.isEmpty()) {
        WriteString(prefix);
        WriteString(u":");
    }
    WriteString(localName);
}

// The base class refuses declarations written in pieces, in line with
// GetSupportsNamespaceDeclarationInChunks returning false; a subclass that returns true has to
// override both halves.
void TgmXmlRawWriter::WriteStartNamespaceDeclaration(const QString&)
{
    throw EgmXmlException(sgmXmlNotSupported, {});
}

void TgmXmlRawWriter::WriteEndNamespaceDeclaration()
{
    throw EgmXmlException(sgmXmlNotSupported, {});
}

void TgmXmlRawWriter::WriteSurrogateCharEntity(char16_t lowChar, char16_t highChar)
{
    const char16_t pair[2] = {highChar, lowChar};
    WriteString(QStringView(pair, 2));
}

void TgmXmlRawWriter::WriteBase64(const char* buffer, qsizetype index, qsizetype count)
{
    // Created on first use and kept, so successive chunks of one value run through the same
    // encoder.
    if (!FBase64Encoder)
        FBase64Encoder = std::make_unique<TgmXmlRawWriterBase64Encoder>(this);
    // The view starts at buffer, not at the chunk, because index is passed on as well; its length
    // must therefore be index + count.
    FBase64Encoder->Encode(QByteArrayView(buffer, index + count), index, count);
}

// Has to follow the last WriteBase64 of a value so that the encoder can put out what it still
// holds. Without an earlier WriteBase64 it does nothing.
void TgmXmlRawWriter::WriteEndBase64()
{
    if (FBase64Encoder)
        FBase64Encoder->Flush();
}

// ---------------------------------------------------------------------------
// TgmXmlEncodedRawTextWriter

TgmXmlEncodedRawTextWriter::TgmXmlEncodedRawTextWriter(QIODevice* stream, std::unique_ptr<TgmXmlWriterSettings> settings)
    : FSettings(std::move(settings)), FStream(stream)
{
    if (!FSettings)
        FSettings = std::make_unique<TgmXmlWriterSettings>();
    FEncoder = QStringEncoder(FSettings->Encoding);
    Init();
}

TgmXmlEncodedRawTextWriter::TgmXmlEncodedRawTextWriter(std::unique_ptr<TgmXmlWriterSettings> settings)
    : FSettings(std::move(settings))
{
    if (!FSettings)
        FSettings = std::make_unique<TgmXmlWriterSettings>();
    Init();
}

// Copies the settings into fields once; the writing methods read these fields and do not go back
// to FSettings.
void TgmXmlEncodedRawTextWriter::Init()
{
    FNewLineHandling = FSettings->NewLineHandling;
    FOmitXmlDeclaration = FSettings->OmitXmlDeclaration;
    FNewLineChars = FSettings->NewLineChars;
    FCheckCharacters = FSettings->CheckCharacters;
    FEncodeInvalidXmlCharAsUCS2 = FSettings->EncodeInvalidXmlCharAsUCS2;
    FStandalone = FSettings->Standalone;
    FAutoXmlDeclaration = FSettings->AutoXmlDeclaration;
    FMergeCDataSections = FSettings->MergeCDataSections;
    // Position 0 keeps the last character of the previous buffer, and the
    // 32 spare places let an escape at the end be written before a flush.
    FBufChars = new char16_t[size_t(FBufLen + 32)];
    // Gives the look-back in CDATA text a defined character before the first one is written.
    FBufChars[0] = 0;
    // FNewLineChars is written only under xnlReplace, so the other modes need no check of it.
    if (FCheckCharacters && FNewLineHandling == xnlReplace)
        CheckNewLineChars();
    if (FAutoXmlDeclaration) {
        // Runs inside the constructor, before the string writer has set FSb. That works because
        // the short declaration stays in the buffer and no output call is made yet.
        WriteXmlDeclaration(FStandalone);
        // Set after the write, since WriteXmlDeclaration returns at once when it is set. From here
        // on, an explicit declaration from the caller is ignored instead of appearing twice.
        FAutoDeclared = true;
    }
}

// Frees the buffer without writing it out, so text not yet passed on by Flush or Close is dropped.
TgmXmlEncodedRawTextWriter::~TgmXmlEncodedRawTextWriter()
{
    delete[] FBufChars;
}

// Accepts text characters, tab, line feed, carriage return and proper surrogate pairs, and raises
// on the first character outside these.
void TgmXmlEncodedRawTextWriter::CheckNewLineChars()
{
    const char16_t* p = reinterpret_cast<const char16_t*>(FNewLineChars.constData());
    const char16_t* end = p + FNewLineChars.size();
    for (; p < end; ++p) {
        const char16_t c = *p;
        if (gmXmlHasClass(c, xccText) || c == u'\t' || c == u'\n' || c == u'\r')
            continue;
        QString detail;
        if (gmXmlIsHighSurrogate(c) && p + 1 < end && gmXmlIsLowSurrogate(p[1])) {
            ++p;
            continue;
        }
        if (gmXmlIsHighSurrogate(c) || gmXmlIsLowSurrogate(c)) {
            // RaiseSurrogate is used for its wording: its exception is caught and the message
            // becomes the detail of the one that names the setting.
            try {
                RaiseSurrogate(p, end);
            } catch (const EgmXmlException& e) {
                detail = e.Message();
            }
        } else {
            detail = uiFormat(sgmXmlInvalidCharacter, {QString(QChar(c)), gmXmlCharCode(c)});
        }
        throw EgmXmlArgumentException(sgmXmlInvalidCharsInIndent, {QStringLiteral("NewLineChars"), detail});
    }
}

// Checks the buffer after each character, so the string may be longer than the spare places. A
// flush can therefore fall in the middle of it.
void TgmXmlEncodedRawTextWriter::PutAscii(const char* s)
{
    while (*s) {
        Put(char16_t(static_cast<unsigned char>(*s++)));
        CheckBuffer();
    }
}

// Copies names without escaping markup characters, so the caller must pass a valid name.
// Surrogates are still checked, and the buffer may be flushed partway through a long name.
void TgmXmlEncodedRawTextWriter::PutString(QStringView s)
{
    WriteMarkupBlock(reinterpret_cast<const char16_t*>(s.data()), reinterpret_cast<const char16_t*>(s.data()) + s.size(),
                     tkName);
}

void TgmXmlEncodedRawTextWriter::WriteCharsToOutput(const char16_t* chars, qsizetype count)
{
    // requiredSpace gives an upper bound, so the number of bytes really produced is taken from the
    // end pointer. The encoder is a member because it carries its state from one block to the
    // next.
    FEncoded.resize(FEncoder.requiredSpace(count));
    char* end = FEncoder.appendToBuffer(FEncoded.data(), QStringView(chars, count));
    const qint64 n = end - FEncoded.data();
    // A missing stream and a short write are both treated as output errors.
    if (!FStream || FStream->write(FEncoded.constData(), n) != n)
        throw EgmXmlException(sgmXmlStreamWriteError, {});
}

void TgmXmlEncodedRawTextWriter::FlushBuffer()
{
    if (!FWriteToNull && FBufPos > 1) {
        try {
            // Position 0 is left out because its character went out with the previous block.
            WriteCharsToOutput(FBufChars + 1, FBufPos - 1);
        } catch (...) {
            // After an output error everything further is discarded.
            FWriteToNull = true;
            FBufPos = 1;
            throw;
        }
    }
    // This and the marker lines need the old FBufPos, so it is reset last. A marker that stood at
    // the end moves to 1, the new end; another becomes 0, which matches no position because
    // writing starts at 1.
    FBufChars[0] = FBufChars[FBufPos - 1];
    FTextPos = FTextPos == FBufPos ? 1 : 0;
    FAttrEndPos = FAttrEndPos == FBufPos ? 1 : 0;
    // A ">" or "]]>" that has left the buffer cannot be taken back.
    FContentPos = 0;
    FCdataPos = 0;
    FBufPos = 1;
}

void TgmXmlEncodedRawTextWriter::Flush()
{
    FlushBuffer();
}

// Later calls still fill the buffer, but their text is discarded at the next flush. The stream
// itself is not closed here.
void TgmXmlEncodedRawTextWriter::Close()
{
    FlushBuffer();
    FWriteToNull = true;
}

void TgmXmlEncodedRawTextWriter::WriteXmlDeclaration(TgmXmlStandalone standalone)
{
    if (FOmitXmlDeclaration || FAutoDeclared)
        return;
    PutAscii("<?xml version=\"1.0\"");
    // The value names UTF-8 whatever encoding the stream gets.
    if (FStream)
        PutAscii(" encoding=\"utf-8\"");
    if (standalone != xsaOmit)
        PutAscii(standalone == xsaYes ? " standalone=\"yes\"" : " standalone=\"no\"");
    PutAscii("?>");
}

void TgmXmlEncodedRawTextWriter::WriteXmlDeclaration(QStringView xmldecl)
{
    if (FOmitXmlDeclaration || FAutoDeclared)
        return;
    WriteProcessingInstruction(QStringLiteral("xml"), xmldecl);
}

void TgmXmlEncodedRawTextWriter::WriteStartElement(const QString& prefix, const QString& localName, const QString&)
{
    Put(u'<');
    if (!prefix.isEmpty()) {
        PutString(prefix);
        Put(u':');
    }
    PutString(localName);
    // Marks the place where an attribute needs a space before it; WriteStartAttribute compares
    // against it.
    FAttrEndPos = FBufPos;
}

// Leaves out CheckBuffer so that the ">" stays in the buffer, where WriteEndElement can still take
// it back.
void TgmXmlEncodedRawTextWriter::StartElementContent()
{
    Put(u'>');
    FContentPos = FBufPos;
}

void TgmXmlEncodedRawTextWriter::WriteEndElement(const QString& prefix, const QString& localName, const QString& ns)
{
    // Writing an empty string does not move FBufPos, so such an element still gets the short form:
    // "<a>" becomes "<a />". After a Flush in between, FContentPos is 0 and the result is
    // "<a></a>".
    if (FContentPos != FBufPos) {
        WriteFullEndElement(prefix, localName, ns);
        return;
    }
    // Nothing since the start tag closed: the ">" becomes " />".
    --FBufPos;
    PutAscii(" />");
}

void TgmXmlEncodedRawTextWriter::WriteFullEndElement(const QString& prefix, const QString& localName, const QString&)
{
    Put(u'<');
    Put(u'/');
    if (!prefix.isEmpty()) {
        PutString(prefix);
        Put(u':');
    }
    PutString(localName);
    Put(u'>');
    CheckBuffer();
}

void TgmXmlEncodedRawTextWriter::WriteStartAttribute(const QString& prefix, const QString& localName, const QString&)
{
    if (FAttrEndPos == FBufPos)
        Put(u' ');
    if (!prefix.isEmpty()) {
        PutString(prefix);
        Put(u':');
    }
    PutString(localName);
    Put(u'=');
    Put(u'"');
    CheckBuffer();
    // From here until WriteEndAttribute, WriteString and WriteWhitespace use the attribute rules,
    // so the start and end calls must be paired.
    FInAttributeValue = true;
}

void TgmXmlEncodedRawTextWriter::WriteEndAttribute()
{
    Put(u'"');
    FInAttributeValue = false;
    // Set before CheckBuffer: if that flushes, FlushBuffer moves the marker to 1 along with
    // FBufPos, and the next attribute still gets its space.
    FAttrEndPos = FBufPos;
    CheckBuffer();
}

void TgmXmlEncodedRawTextWriter::WriteStartNamespaceDeclaration(const QString& prefix)
{
    if (prefix.isEmpty()) {
        // The leading space is part of the literal, so unlike WriteStartAttribute this does not
        // look at FAttrEndPos.
        PutAscii(" xmlns=\"");
    } else {
        PutAscii(" xmlns:");
        PutString(prefix);
        Put(u'=');
        Put(u'"');
    }
    FInAttributeValue = true;
}

void TgmXmlEncodedRawTextWriter::WriteEndNamespaceDeclaration()
{
    FInAttributeValue = false;
    Put(u'"');
    FAttrEndPos = FBufPos;
    CheckBuffer();
}

void TgmXmlEncodedRawTextWriter::WriteNamespaceDeclaration(const QString& prefix, const QString& ns)
{
    WriteStartNamespaceDeclaration(prefix);
    WriteString(ns);
    WriteEndNamespaceDeclaration();
}

void TgmXmlEncodedRawTextWriter::WriteCData(QStringView text)
{
    if (FMergeCDataSections && FBufPos == FCdataPos) {
        FBufPos -= 3; // reopen the section just closed
    } else {
        PutAscii("<![CDATA[");
    }
    WriteText(text, tkCData);
    PutAscii("]]>");
    FTextPos = FBufPos;
    FCdataPos = FBufPos;
}

void TgmXmlEncodedRawTextWriter::WriteComment(QStringView text)
{
    PutAscii("<!--");
    WriteText(text, tkComment);
    PutAscii("-->");
}

void TgmXmlEncodedRawTextWriter::WriteProcessingInstruction(const QString& name, QStringView text)
{
    Put(u'<');
    Put(u'?');
    PutString(name);
    // Without text the space is left out as well, giving "<?name?>".
    if (!text.isEmpty()) {
        Put(u' ');
        WriteText(text, tkPI);
    }
    Put(u'?');
    Put(u'>');
    CheckBuffer();
}

void TgmXmlEncodedRawTextWriter::WriteEntityRef(const QString& name)
{
    Put(u'&');
    PutString(name);
    Put(u';');
    CheckBuffer();
    FTextPos = FBufPos;
}

void TgmXmlEncodedRawTextWriter::WriteCharEntity(char16_t ch)
{
    if (FCheckCharacters && !gmXmlHasClass(ch, xccCharData))
        throw EgmXmlArgumentException(sgmXmlInvalidCharacter, {QString(QChar(ch)), gmXmlCharCode(ch)});
    PutAscii("&#x");
    // Shifts of 12, 8, 4 and 0 give four digits with leading zeros, so U+000D is written as
    // "&#x000d;".
    for (int shift = 12; shift >= 0; shift -= 4)
        Put(char16_t(kLowerHex[(ch >> shift) & 15]));
    Put(u';');
    CheckBuffer();
    FTextPos = FBufPos;
}

void TgmXmlEncodedRawTextWriter::WriteSurrogateCharEntity(char16_t lowChar, char16_t highChar)
{
    // Joins the two halves into one code point: D83D and DE00 give 10000 + 3D * 400 + 200 = 1F600
    // in hexadecimal, written as "&#x1f600;". The halves are not checked here, so the caller must
    // pass a real pair, low half first.
    const quint32 cp = 0x10000u + (quint32(highChar) - 0xD800u) * 1024u + (quint32(lowChar) - 0xDC00u);
    PutAscii("&#x");
    PutString(QString::number(cp, 16));
    Put(u';');
    CheckBuffer();
    FTextPos = FBufPos;
}

void TgmXmlEncodedRawTextWriter::WriteWhitespace(QStringView ws)
{
    WriteText(ws, FInAttributeValue ? tkAttribute : tkElement);
}

void TgmXmlEncodedRawTextWriter::WriteString(QStringView text)
{
    WriteText(text, FInAttributeValue ? tkAttribute : tkElement);
}

void TgmXmlEncodedRawTextWriter::WriteChars(const char16_t* buffer, qsizetype index, qsizetype count)
{
    WriteString(QStringView(buffer + index, count));
}

void TgmXmlEncodedRawTextWriter::WriteRaw(const char16_t* buffer, qsizetype index, qsizetype count)
{
    WriteText(QStringView(buffer + index, count), tkRaw);
}

void TgmXmlEncodedRawTextWriter::WriteRaw(QStringView data)
{
    WriteText(data, tkRaw);
}

// Sends text to the loop for its kind. Attribute and element text have markup characters escaped;
// the other kinds share WriteMarkupBlock, which guards just the sequences that would end the
// construct early.
void TgmXmlEncodedRawTextWriter::WriteText(QStringView text, TTextKind kind)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(text.data());
    const char16_t* end = p + text.size();
    if (kind == tkAttribute)
        WriteAttributeTextBlock(p, end);
    else if (kind == tkElement)
        WriteElementTextBlock(p, end);
    else
        WriteMarkupBlock(p, end, kind);
    if (kind == tkElement || kind == tkRaw)
        FTextPos = FBufPos;
}

// Puts the whole sequence without a check in between, so it has to fit in the spare places behind
// FBufLen. The callers check the buffer afterwards.
void TgmXmlEncodedRawTextWriter::WriteNewLine()
{
    for (QChar c : FNewLineChars)
        Put(c.unicode());
}

qsizetype TgmXmlEncodedRawTextWriter::WriteSurrogatePair(const char16_t* p, const char16_t* end)
{
    if (!gmXmlIsHighSurrogate(*p) || p + 1 >= end || !gmXmlIsLowSurrogate(p[1])) {
        if (FCheckCharacters)
            RaiseSurrogate(p, end);
        // A lone half is no character, and no encoding of XML holds one: a
        // writer told to pass what it is given (a workbook's texts, which an
        // old file may have left so) writes the replacement character, as an
        // encoder does, rather than failing the whole document.
        Put(0xFFFD);
        return 1;
    }
    // Both halves go in before the next buffer check, which keeps the pair within one block; the
    // spare places make room for the second.
    Put(p[0]);
    Put(p[1]);
    return 2;
}

// With canEscape false the character is copied as it is, because names and CDATA sections have no
// character references. Otherwise U+0001 becomes "_x0001_" or "&#x0001;", depending on
// FEncodeInvalidXmlCharAsUCS2.
void TgmXmlEncodedRawTextWriter::WriteInvalidChar(char16_t c, bool canEscape)
{
    if (FCheckCharacters)
        throw EgmXmlArgumentException(sgmXmlInvalidCharacter, {QString(QChar(c)), gmXmlCharCode(c)});
    if (!canEscape) {
        Put(c);
        return;
    }
    PutAscii(FEncodeInvalidXmlCharAsUCS2 ? "_x" : "&#x");
    for (int shift = 12; shift >= 0; shift -= 4)
        Put(char16_t(kLowerHex[(c >> shift) & 15]));
    Put(FEncodeInvalidXmlCharAsUCS2 ? u'_' : u';');
}

bool TgmXmlEncodedRawTextWriter::CopySafeRun(const char16_t*& p, const char16_t* end)
{
    // Copy the run of safe characters that fits in the buffer.
    const quint8* classes = gmXmlCharProperties();
    const bool escapeUnderscore = FEncodeInvalidXmlCharAsUCS2;
    // If earlier unchecked Puts have passed FBufLen, the room is negative and stop lies before p;
    // the loop then copies nothing and the flush below makes room.
    const char16_t* stop = p + qMin<qsizetype>(end - p, FBufLen - FBufPos);
    char16_t* d = FBufChars + FBufPos;
    while (p < stop && (classes[*p] & xccAttrValue) && !(escapeUnderscore && *p == u'_'))
        *d++ = *p++;
    FBufPos = d - FBufChars;
    // With 6 places left and 10 safe characters, 6 are copied, the buffer is flushed and false is
    // returned; the caller's next turn copies the other 4. True means that p stands on a character
    // needing a decision.
    if (FBufPos >= FBufLen) {
        FlushBuffer();
        return false;
    }
    return p < end;
}

qsizetype TgmXmlEncodedRawTextWriter::WriteOtherChar(const char16_t* p, const char16_t* end)
{
    const char16_t c = *p;
    // Must come before the range test below, which would take surrogates for ordinary characters.
    if (c >= 0xD800 && c <= 0xDFFF)
        return WriteSurrogatePair(p, end);
    if (c >= 0x80 && c <= 0xFFFD)
        Put(c);
    else
        WriteInvalidChar(c, true);
    return 1;
}

void TgmXmlEncodedRawTextWriter::WriteAttributeTextBlock(const char16_t* p, const char16_t* end)
{
    while (p < end) {
        if (!CopySafeRun(p, end))
            continue;
        const char16_t c = *p;
        switch (c) {
        // A parser turns a raw tab or line break in an attribute value into a space, so a
        // reference is needed to preserve it; xnlNone accepts that change.
        case u'\t': FNewLineHandling == xnlNone ? Put(c) : PutAscii("&#x9;"); break;
        case u'\n': FNewLineHandling == xnlNone ? Put(c) : PutAscii("&#xA;"); break;
        case u'\r': FNewLineHandling == xnlNone ? Put(c) : PutAscii("&#xD;"); break;
        case u'"': PutAscii("&quot;"); break;
        case u'&': PutAscii("&amp;"); break;
        case u'<': PutAscii("&lt;"); break;
        case u'>': PutAscii("&gt;"); break;
        // Values are enclosed in double quotes, so an apostrophe needs no escape.
        case u'\'': Put(c); break;
        case u'_':
            // The text "_x000D_" is written as "_x005F_x000D_", where 5F is the code of "_". A
            // reader that undoes the escapes then gets the original text back, not a carriage
            // return.
            if (IsUnderscoreEscape(p, end))
                PutAscii("_x005F_"); // text that looks like an escape is escaped itself
            else
                Put(c);
            break;
        default:
            // Adds the count itself and skips the ++p below, since a surrogate pair uses two
            // characters.
            p += WriteOtherChar(p, end);
            CheckBuffer();
            continue;
        }
        ++p;
        CheckBuffer();
    }
}

// Works like the attribute loop, except that quotes and tabs are copied and line breaks follow the
// three newline modes.
void TgmXmlEncodedRawTextWriter::WriteElementTextBlock(const char16_t* p, const char16_t* end)
{
    while (p < end) {
        if (!CopySafeRun(p, end))
            continue;
        const char16_t c = *p;
        switch (c) {
        case u'\t':
        case u'"':
        case u'\'':
            Put(c);
            break;
        case u'\n':
            if (FNewLineHandling == xnlReplace)
                WriteNewLine();
            else
                Put(c);
            break;
        case u'\r':
            if (FNewLineHandling == xnlReplace) {
                WriteNewLine();
                // Takes "\r\n" as one line break, so "a\r\nb" gets a single FNewLineChars.
                if (p + 1 < end && p[1] == u'\n')
                    ++p;
            } else if (FNewLineHandling == xnlEntitize) {
                // A parser would turn a raw carriage return into a line feed; the reference
                // preserves it.
                PutAscii("&#xD;");
            } else {
                Put(c);
            }
            break;
        case u'&': PutAscii("&amp;"); break;
        case u'<': PutAscii("&lt;"); break;
        case u'>': PutAscii("&gt;"); break;
        case u'_':
            if (IsUnderscoreEscape(p, end))
                PutAscii("_x005F_");
            else
                Put(c);
            break;
        default:
            p += WriteOtherChar(p, end);
            CheckBuffer();
            continue;
        }
        ++p;
        CheckBuffer();
    }
}

// Copies names, raw text, comments, instructions and CDATA without escaping. Extra characters are
// put in just where the content would otherwise close its own construct.
void TgmXmlEncodedRawTextWriter::WriteMarkupBlock(const char16_t* p, const char16_t* end, TTextKind kind)
{
    const quint8* classes = gmXmlCharProperties();
    while (p < end) {
        const char16_t c = *p;
        if (kind != tkName && kind != tkCData && (classes[c] & xccText)) {
            // Raw text, comments and instructions: the text class is safe,
            // except the look-ahead characters of comments and instructions.
            if (!((kind == tkComment && c == u'-') || (kind == tkPI && c == u'?'))) {
                Put(c);
                ++p;
                CheckBuffer();
                continue;
            }
        }
        // Tested ahead of the kinds below, so names and CDATA have their pairs checked too.
        if (c >= 0xD800 && c <= 0xDFFF) {
            p += WriteSurrogatePair(p, end);
            CheckBuffer();
            continue;
        }
        if (kind == tkName) {
            if (c == 0xFFFE || c == 0xFFFF)
                WriteInvalidChar(c, false);
            else
                Put(c);
        } else if (c == u'\n' || c == u'\r') {
            if (FNewLineHandling == xnlReplace) {
                WriteNewLine();
                if (c == u'\r' && p + 1 < end && p[1] == u'\n')
                    ++p;
            } else {
                Put(c);
            }
        } else if (kind == tkComment && c == u'-') {
            Put(c);
            // XML forbids "--" in a comment and "-" right before its end, so "a--b" becomes "a-
            // -b" and a final "-" gets a space before "-->".
            if (p + 1 == end || p[1] == u'-')
                Put(u' ');
        } else if (kind == tkPI && c == u'?') {
            Put(c);
            // Breaks up "?>", which would end the instruction early: "a?>b" becomes "a? >b".
            if (p + 1 < end && p[1] == u'>')
                Put(u' ');
        } else if (kind == tkCData) {
            if (c == u']') {
                // Looks back in the buffer, not in the text, so it also works right after a flush,
                // when position 0 holds the last character written.
                FHadDoubleBracket = FBufChars[FBufPos - 1] == u']';
                Put(c);
            } else if (c == u'>') {
                // The flag alone is not enough, because other characters may have followed the
                // brackets; the last character must still be "]". The text "a]]>b" comes out as
                // "a]]]]><![CDATA[>b", with the brackets in one section and the ">" in the next.
                if (FHadDoubleBracket && FBufChars[FBufPos - 1] == u']') {
                    // "]]>" inside the text: close the section and open another.
                    PutAscii("]]><![CDATA[");
                }
                Put(c);
            } else if (c < 0x20 && c != u'\t') {
                WriteInvalidChar(c, false);
            } else if (c == 0xFFFE || c == 0xFFFF) {
                WriteInvalidChar(c, false);
            } else {
                Put(c);
            }
        } else if (c == 0xFFFE || c == 0xFFFF) {
            WriteInvalidChar(c, false);
        } else {
            // Tab, "&", "<", "]" and the rest are copied in raw text.
            Put(c);
        }
        ++p;
        CheckBuffer();
    }
}

// ---------------------------------------------------------------------------
// TgmXmlStringWriter

TgmXmlStringWriter::TgmXmlStringWriter(QString* builder, std::unique_ptr<TgmXmlWriterSettings> settings)
    : TgmXmlEncodedRawTextWriter(std::move(settings)), FSb(builder)
{
}

TgmXmlStringWriter::~TgmXmlStringWriter() = default;

// Takes the place of the encoding step and appends the characters unchanged. The string grows at
// each flush, so it is complete only after Flush or Close, and it must outlive the writer's last
// flush.
void TgmXmlStringWriter::WriteCharsToOutput(const char16_t* chars, qsizetype count)
{
    FSb->append(QStringView(chars, count));
}
