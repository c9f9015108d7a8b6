/*
 * Turns bytes into Base64 text and back. EncodeBlock does the encoding for both the whole-array
 * function and the streaming encoder, which holds back up to two bytes between calls so that
 * padding appears only when Flush ends the stream. The decoder collects six bits per character and
 * checks the padding against the number of characters pending.
 */
#include "platform/Base64.h"

#include "platform/Localizer.h"

GM_RESOURCESTRING(sgmBase64BadChar, "Bad Base64 char", "Недопустимый символ Base64");
GM_RESOURCESTRING(sgmBase64BadLength, "Bad Base64 char array length", "Недопустимая длина данных Base64");

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Encodes whole groups and a padded tail; returns the characters written.
template<class TChar>
qsizetype EncodeBlock(const unsigned char* in, qsizetype n, TChar* out)
{
    qsizetype o = 0;
    qsizetype i = 0;
    for (; i + 3 <= n; i += 3) {
        // Three bytes make one 24-bit number, cut into four 6-bit indexes: "Man" is 0x4D616E,
        // giving 19, 22, 5, 46 and so "TWFu".
        const quint32 v = quint32(in[i]) << 16 | quint32(in[i + 1]) << 8 | in[i + 2];
        out[o++] = TChar(kAlphabet[v >> 18]);
        out[o++] = TChar(kAlphabet[(v >> 12) & 63]);
        out[o++] = TChar(kAlphabet[(v >> 6) & 63]);
        out[o++] = TChar(kAlphabet[v & 63]);
    }
    // The missing low bits of a short group are zero: "M" becomes "TQ==" and "Ma" becomes "TWE=".
    if (n - i == 1) {
        out[o++] = TChar(kAlphabet[in[i] >> 2]);
        out[o++] = TChar(kAlphabet[(in[i] & 3) << 4]);
        out[o++] = TChar('=');
        out[o++] = TChar('=');
    } else if (n - i == 2) {
        out[o++] = TChar(kAlphabet[in[i] >> 2]);
        out[o++] = TChar(kAlphabet[((in[i] & 3) << 4) | (in[i + 1] >> 4)]);
        out[o++] = TChar(kAlphabet[(in[i + 1] & 15) << 2]);
        out[o++] = TChar('=');
    }
    return o;
}

int DecodeChar(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 26;
    if (c >= u'0' && c <= u'9')
        return c - u'0' + 52;
    if (c == u'+')
        return 62;
    if (c == u'/')
        return 63;
    return -1;
}

bool IsSkipped(char16_t c)
{
    return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ';
}

[[noreturn]] void Bad(const TuiResourceString& message)
{
    throw EgmBase64FormatException(message.Text());
}

} // namespace

QString gmBase64BytesToString(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        throw EgmException(QStringLiteral("inArray"));
    // The size is exact, so each uninitialized character gets written: 4 bytes give (4 + 2) / 3 *
    // 4 = 8 characters.
    QString result((bytes.size() + 2) / 3 * 4, Qt::Uninitialized);
    EncodeBlock(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                reinterpret_cast<char16_t*>(result.data()));
    return result;
}

QByteArray gmBase64StringToBytes(QStringView text)
{
    if (text.isEmpty())
        throw EgmBase64ArgumentException(QStringLiteral("s"));
    qsizetype end = text.size();
    while (end > 0 && IsSkipped(text[end - 1].unicode()))
        --end;
    qsizetype pads = 0;
    qsizetype significant = 0;
    // This pass only counts, for the reservation and the limit on padding. Other control
    // characters are not counted here and fail later in DecodeChar.
    for (qsizetype i = 0; i < end; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'=')
            ++pads;
        else if (c > u' ')
            ++significant;
    }
    if (pads > 2)
        Bad(sgmBase64BadChar);
    // The output never exceeds three bytes for four characters.
    QByteArray out;
    out.reserve((pads == 1 ? 2 : pads == 2 ? 1 : 0) + significant / 4 * 3);
    quint32 bits = 0;
    int pending = 0;
    for (qsizetype i = 0; i < end; ++i) {
        const char16_t c = text[i].unicode();
        if (IsSkipped(c))
            continue;
        if (c == u'=') {
            if (i == end - 1) {
                if (pending != 3)
                    Bad(sgmBase64BadLength);
                // Three characters hold 18 bits: the upper 16 are the two bytes and the lowest two
                // are dropped. "TWE=" gives 77 and 97.
                out.append(char(bits >> 10));
                out.append(char(bits >> 2));
                return out;
            }
            qsizetype j = i + 1;
            while (j < end && IsSkipped(text[j].unicode()))
                ++j;
            // The second "=" must be the last character, though blanks may stand between the two:
            // "TQ= =" decodes, "TQ=x" does not.
            if (j != end - 1 || text[j] != u'=')
                Bad(sgmBase64BadChar);
            if (pending != 2)
                Bad(sgmBase64BadLength);
            out.append(char(bits >> 4));
            return out;
        }
        const int v = DecodeChar(c);
        if (v < 0)
            throw EgmBase64ArgumentException(QString());
        bits = (bits << 6) | quint32(v);
        if (++pending == 4) {
            out.append(char(bits >> 16));
            out.append(char(bits >> 8));
            out.append(char(bits));
            bits = 0;
            pending = 0;
        }
    }
    // Padding may not be left out: "TWE" ends with three characters pending and fails.
    if (pending != 0)
        Bad(sgmBase64BadLength);
    return out;
}

void TgmBase64Encoder::Encode(QByteArrayView buffer, qsizetype index, qsizetype count)
{
    if (!buffer.data())
        throw EgmException(QStringLiteral("buffer"));
    if (index < 0)
        throw EuiArgumentOutOfRange(QStringLiteral("index"));
    // Subtracting avoids an overflow of index + count; an index past the end makes the difference
    // negative, so even a zero count fails.
    if (count < 0 || count > buffer.size() - index)
        throw EuiArgumentOutOfRange(QStringLiteral("count"));
    const unsigned char* p = reinterpret_cast<const unsigned char*>(buffer.data()) + index;
    // Bytes kept from the previous call come first in the stream, so they are completed to a group
    // before new ones are encoded.
    if (FLeftOverBytesCount > 0) {
        while (FLeftOverBytesCount < 3 && count > 0) {
            FLeftOverBytes[FLeftOverBytesCount++] = *p++;
            --count;
        }
        if (FLeftOverBytesCount < 3)
            return;
        EncodeBlock(FLeftOverBytes, 3, FCharsLine);
        WriteChars(FCharsLine, 0, 4);
        FLeftOverBytesCount = 0;
    }
    // What remains is now a whole number of groups, and as 57 is divisible by three too, no piece
    // below gets padding.
    const qsizetype rest = count % 3;
    for (qsizetype k = 0; k < rest; ++k)
        FLeftOverBytes[k] = p[count - rest + k];
    FLeftOverBytesCount = int(rest);
    count -= rest;
    // Pieces of 57 bytes give lines of 76 characters.
    for (qsizetype i = 0; i < count; i += 57) {
        const qsizetype n = qMin<qsizetype>(57, count - i);
        WriteChars(FCharsLine, 0, EncodeBlock(p + i, n, FCharsLine));
    }
}

void TgmBase64Encoder::Flush()
{
    if (FLeftOverBytesCount > 0) {
        WriteChars(FCharsLine, 0, EncodeBlock(FLeftOverBytes, FLeftOverBytesCount, FCharsLine));
        // Clearing the count lets the encoder start a new stream.
        FLeftOverBytesCount = 0;
    }
}
