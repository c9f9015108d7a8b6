/*
 * Converts UTF-16 strings to bytes of a code page, UTF-8 or UTF-16 and back, and recognises the
 * byte order mark at the start of a text. A caller names an encoding or lets DetectPreamble choose
 * one, then skips the returned number of bytes before calling Decode. Encode appends to its output
 * and adds no mark; whoever starts a stream writes Preamble first. IsMultiByteUTF8 works on raw
 * bytes alone, without an encoding object.
 */
#include "spreadsheet/formats/text/TextEncoding.h"

#include "platform/CodePages.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {

// These are arrays of single characters, not string literals, so sizeof gives the length of the
// mark without a closing zero byte.
const char UTF8Preamble[] = {'\xEF', '\xBB', '\xBF'};
const char UTF16LEPreamble[] = {'\xFF', '\xFE'};
const char UTF16BEPreamble[] = {'\xFE', '\xFF'};

bool StartsWith(QByteArrayView ABytes, const char* APreamble, qsizetype ALength)
{
    // The size is tested first because first() requires that many bytes to be there.
    return ABytes.size() >= ALength && ABytes.first(ALength) == QByteArrayView(APreamble, ALength);
}

} // namespace

TgmSpreadSheetTextEncoding TgmSpreadSheetTextEncoding::Ansi()
{
    return TgmSpreadSheetTextEncoding(tekCodePage, uiAnsiCodePage);
}

TgmSpreadSheetTextEncoding TgmSpreadSheetTextEncoding::CodePage(int ACodePage)
{
    // Zero is replaced before it is stored, so CodePage(0) compares equal to Ansi().
    return TgmSpreadSheetTextEncoding(tekCodePage, ACodePage == 0 ? uiAnsiCodePage : ACodePage);
}

QByteArray TgmSpreadSheetTextEncoding::Preamble() const
{
    switch (FKind) {
    case tekUTF8:
        return QByteArray(UTF8Preamble, sizeof(UTF8Preamble));
    case tekUTF16LE:
        return QByteArray(UTF16LEPreamble, sizeof(UTF16LEPreamble));
    case tekUTF16BE:
        return QByteArray(UTF16BEPreamble, sizeof(UTF16BEPreamble));
    case tekCodePage:
        break;
    }
    return QByteArray();
}

void TgmSpreadSheetTextEncoding::Encode(QStringView AText, QByteArray& AOutput, bool* ALost) const
{
    switch (FKind) {
    case tekUTF8:
        AOutput += AText.toUtf8();
        return;
    case tekUTF16LE:
    case tekUTF16BE: {
        const qsizetype start = AOutput.size();
        AOutput.resize(start + AText.size() * 2);
        // The pointer is taken after resize, which may move the data. Each code unit fills two
        // bytes, so "A" becomes 41 00 in little-endian and 00 41 in big-endian order; a surrogate
        // pair is simply two units.
        char* out = AOutput.data() + start;
        for (const QChar c : AText) {
            const quint16 unit = c.unicode();
            if (FKind == tekUTF16LE)
                qToLittleEndian(unit, out);
            else
                qToBigEndian(unit, out);
            out += 2;
        }
        return;
    }
    case tekCodePage: {
        // Every code page holds ASCII as it is; only the rest needs the
        // page's table.
        const auto ascii = std::find_if(AText.begin(), AText.end(), [](QChar c) { return c.unicode() >= 0x80; });
        const qsizetype plain = ascii - AText.begin();
        const qsizetype start = AOutput.size();
        AOutput.resize(start + plain);
        char* out = AOutput.data() + start;
        for (qsizetype i = 0; i < plain; ++i)
            out[i] = char(AText[i].unicode());
        // Everything from the first non-ASCII character on goes through the table, later ASCII
        // included. ALost is passed on only here, so pure ASCII leaves the caller's flag as it was
        // and the caller must set it to false beforehand.
        if (plain < AText.size())
            AOutput += uiUnicodeToCodePage(FCodePage, AText.sliced(plain), '?', ALost);
        return;
    }
    }
}

QString TgmSpreadSheetTextEncoding::Decode(QByteArrayView ABytes) const
{
    switch (FKind) {
    case tekUTF8:
        return QString::fromUtf8(ABytes);
    case tekUTF16LE:
    case tekUTF16BE: {
        const qsizetype count = ABytes.size() / 2;
        // The string starts with undefined contents, so the loop must fill every unit. Five input
        // bytes give a count of 2.
        QString result(count, Qt::Uninitialized);
        QChar* out = result.data();
        const char* in = ABytes.data();
        for (qsizetype i = 0; i < count; ++i, in += 2)
            out[i] = QChar(FKind == tekUTF16LE ? qFromLittleEndian<quint16>(in) : qFromBigEndian<quint16>(in));
        return result;
    }
    case tekCodePage:
        break;
    }
    return uiCodePageToUnicode(FCodePage, ABytes);
}

int TgmSpreadSheetTextEncoding::DetectPreamble(QByteArrayView ABytes, TgmSpreadSheetTextEncoding& AEncoding)
{
    // The marks begin with different bytes (EF, FF, FE), so at most one test can succeed and their
    // order is free.
    if (StartsWith(ABytes, UTF8Preamble, sizeof(UTF8Preamble))) {
        AEncoding = UTF8();
        return int(sizeof(UTF8Preamble));
    }
    if (StartsWith(ABytes, UTF16LEPreamble, sizeof(UTF16LEPreamble))) {
        AEncoding = UTF16LE();
        return int(sizeof(UTF16LEPreamble));
    }
    if (StartsWith(ABytes, UTF16BEPreamble, sizeof(UTF16BEPreamble))) {
        AEncoding = UTF16BE();
        return int(sizeof(UTF16BEPreamble));
    }
    return 0;
}

bool TgmSpreadSheetTextEncoding::IsMultiByteUTF8(QByteArrayView ABytes)
{
    const auto* p = reinterpret_cast<const uchar*>(ABytes.data());
    const uchar* const end = p + ABytes.size();
    bool multiByte = false;
    while (p < end) {
        const uchar lead = *p;
        if (lead < 0x80) {
            // ASCII runs are skipped eight bytes at a time.
            quint64 word = 0;
            // The mask tests the top bit of all eight bytes at once, in either byte order. memcpy
            // allows p to be unaligned.
            while (end - p >= 8 && (std::memcpy(&word, p, sizeof word), (word & 0x8080808080808080ULL) == 0))
                p += 8;
            // Takes one byte when fewer than eight remain or a non-ASCII byte is near. Of ten
            // ASCII bytes, eight go as a word and two singly.
            if (p < end && *p < 0x80)
                ++p;
            continue;
        }
        int trail = 0;
        // The bounds of the first trail byte exclude overlong forms,
        // surrogates and code points past U+10FFFF.
        uchar low = 0x80, high = 0xBF;
        // Stray trail bytes (80 to BF), C0, C1 and anything above F4 match no range and end in the
        // final else.
        if (lead >= 0xC2 && lead <= 0xDF)
            trail = 1;
        else if (lead >= 0xE0 && lead <= 0xEF) {
            trail = 2;
            // E0 80 80 would be an overlong form of U+0000, and ED A0 80 the surrogate U+D800; the
            // narrowed bounds reject both.
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            trail = 3;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else
            return false;
        // The distance includes the lead byte, so E2 82 at the end (2 left, 2 trail bytes wanted)
        // fails. This must come before p[1] is read.
        if (end - p <= trail)
            return false;
        if (p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i <= trail; ++i)
            if ((p[i] & 0xC0) != 0x80)
                return false;
        p += trail + 1;
        multiByte = true;
    }
    // Empty input and pure ASCII get here with false, although they are well-formed.
    return multiByte;
}
