/*
 * Turns XML text into values and back: character escapes, qualified names, booleans, integers and
 * floating-point numbers. Decoding works in one pass over a buffer in which the result overwrites
 * the source, relying on the reference matcher and the UTF-8 writer; DecodeString runs that pass
 * on a copy. Number reading comes in two layers: the Try functions answer false for bad text, and
 * the functions built on them raise EgmXMLConvertError with the text in the message. The resource
 * strings for those messages, and for some raised elsewhere, are defined first.
 */
#include "spreadsheet/formats/xml/XmlHelper.h"

#include "platform/HexDigit.h"
#include "platform/Localizer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

GM_RESOURCESTRING(sgmXMLInvalidInteger, "'%s' is not a valid integer value",
                  "'%s' не является допустимым целым числом");
GM_RESOURCESTRING(sgmXMLInvalidFloat, "'%s' is not a valid floating point value",
                  "'%s' не является допустимым числом с плавающей точкой");
GM_RESOURCESTRING(sgmXMLInvalidDate, "Invalid argument to date encode", "Недопустимые составляющие даты");
GM_RESOURCESTRING(sgmXMLListIndexError, "List index out of bounds (%d)", "Индекс списка вне допустимых границ (%d)");
// Both file messages take the file name first and the device's error text second, the order in
// which the document's load and save code passes them.
GM_RESOURCESTRING(sgmXMLCannotOpenFile, "Cannot open file \"%s\". %s", "Не удается открыть файл \"%s\". %s");
GM_RESOURCESTRING(sgmXMLCannotCreateFile, "Cannot create file \"%s\". %s", "Не удается создать файл \"%s\". %s");

namespace {

// Writes the UTF-8 form of a code point; returns the number of bytes.
int PutUtf8(char* out, quint32 cp) noexcept
{
    // The caller must leave room for up to four bytes and pass a code point that UTF-8 can hold,
    // since nothing is checked here. U+20AC, for example, takes the three-byte branch and becomes
    // E2 82 AC.
    if (cp < 0x80) {
        out[0] = char(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = char(0xC0 | (cp >> 6));
        out[1] = char(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = char(0xE0 | (cp >> 12));
        out[1] = char(0x80 | ((cp >> 6) & 0x3F));
        out[2] = char(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (cp >> 18));
    out[1] = char(0x80 | ((cp >> 12) & 0x3F));
    out[2] = char(0x80 | ((cp >> 6) & 0x3F));
    out[3] = char(0x80 | (cp & 0x3F));
    return 4;
}

struct TEntity
{
    const char* Text;
    // Counts the bytes of Text without its terminating zero, since it serves both as the compare
    // length and as the number of source bytes consumed.
    int Length;
    char Byte;
};

// The escape table, searched in this order.
const TEntity kEntities[] = {
    {"&#9;", 4, 9},      {"&#10;", 5, 10},   {"&#13;", 5, 13}, {"&quot;", 6, '"'},
    {"&apos;", 6, '\''}, {"&lt;", 4, '<'},   {"&gt;", 4, '>'}, {"&amp;", 5, '&'},
};

// Reads an entity or character reference at p ("&" first); on success gives
// the code point and the length consumed.
bool MatchReference(const char* p, qsizetype n, quint32& cp, qsizetype& length) noexcept
{
    for (const TEntity& e : kEntities) {
        // The length test comes first so that the compare never reads past the end of the text.
        if (n >= e.Length && std::memcmp(p, e.Text, size_t(e.Length)) == 0) {
            cp = quint32(static_cast<unsigned char>(e.Byte));
            length = e.Length;
            return true;
        }
    }
    // At least three bytes must be there because p[2] is read next. A name missing from the table,
    // such as "&nbsp;", ends here and stays in the text as written.
    if (n < 3 || p[1] != '#')
        return false;
    quint32 value = 0;
    qsizetype i = 2;
    if (p[2] == 'x') {
        // Hexadecimal: at least one digit.
        i = 3;
        int digits = 0;
        while (i < n && uiHexDigitValue(p[i]) >= 0) {
            value = value * 16 + quint32(uiHexDigitValue(p[i]));
            // Checking after each digit, not once at the end, keeps the value far below the 32-bit
            // limit however many digits follow.
            if (value > 0x10FFFF)
                return false;
            ++i;
            ++digits;
        }
        if (digits == 0)
            return false;
    } else {
        // Decimal: no digits at all count as 0.
        while (i < n && p[i] >= '0' && p[i] <= '9') {
            value = value * 10 + quint32(p[i] - '0');
            if (value > 0x10FFFF)
                return false;
            ++i;
        }
    }
    if (i >= n || p[i] != ';')
        return false;
    // Surrogates are not characters of their own and have no valid UTF-8 form, so such a reference
    // is left undecoded.
    if (value >= 0xD800 && value <= 0xDFFF)
        return false;
    cp = value;
    length = i + 1;
    return true;
}

} // namespace

bool gmXMLIsUnderscoreEscape(const char* p, qsizetype n) noexcept
{
    // Tests the shape only: a lowercase "x" and exactly four hex digits between underscores, seven
    // bytes in all. Whether the value is one to decode is up to the caller.
    return n >= 7 && p[0] == '_' && p[1] == 'x' && uiHexDigitValue(p[2]) >= 0 && uiHexDigitValue(p[3]) >= 0
        && uiHexDigitValue(p[4]) >= 0 && uiHexDigitValue(p[5]) >= 0 && p[6] == '_';
}

TgmXMLString TgmXMLHelper::EncodeString(const TgmXMLString& text, bool removeBreakLines)
{
    // Asks for half as much again as the source, since an escape is longer than the character it
    // stands for.
    TgmXMLStringBuilder builder(text.Size() + text.Size() / 2);
    EncodeTo(text.View(), removeBreakLines, builder);
    return builder.ToString();
}

TgmXMLString TgmXMLHelper::EncodeString(QStringView text, bool removeBreakLines)
{
    return EncodeString(TgmXMLString::FromString(text), removeBreakLines);
}

qsizetype TgmXMLHelper::DecodeInPlace(char* s, qsizetype n) noexcept
{
    qsizetype r = 0;
    // Bytes before the first possible escape are already in place, so reading and writing both
    // start there and plain text is only scanned.
    while (r < n && s[r] != '&' && s[r] != '_' && s[r] != '\r')
        ++r;
    qsizetype w = r;
    // One pass: what an escape produces is never read again, so "&amp;lt;"
    // gives "&lt;" and "_x005F_x0041_" gives "_x0041_". The output of an
    // escape is never longer than the escape, so writing behind the reading
    // position is safe. A written CR (alone or before LF) reads as LF, as
    // XML's line ends do; a CR given as a reference stays.
    while (r < n) {
        const char c = s[r];
        if (c == '\r') {
            s[w++] = '\n';
            // CR LF is consumed as a pair, so it gives one LF, not two.
            r += r + 1 < n && s[r + 1] == '\n' ? 2 : 1;
            continue;
        }
        if (c == '_' && gmXMLIsUnderscoreEscape(s + r, n - r)) {
            const quint32 v = quint32(uiHexDigitValue(s[r + 2]) << 12 | uiHexDigitValue(s[r + 3]) << 8 | uiHexDigitValue(s[r + 4]) << 4
                                      | uiHexDigitValue(s[r + 5]));
            // Only values up to FF are decoded: "_x0041_" becomes "A" and "_x00E9_" the two bytes
            // C3 A9. For a larger value the underscore is copied as an ordinary byte and reading
            // goes on right after it.
            if (v <= 0xFF) {
                w += PutUtf8(s + w, v);
                r += 7;
                continue;
            }
        } else if (c == '&') {
            quint32 cp = 0;
            qsizetype length = 0;
            if (MatchReference(s + r, n - r, cp, length)) {
                w += PutUtf8(s + w, cp);
                r += length;
                continue;
            }
        }
        s[w++] = s[r++];
    }
    return w;
}

TgmXMLString TgmXMLHelper::DecodeString(const TgmXMLString& text)
{
    const QByteArrayView v = text.View();
    // Without one of these three characters decoding would change nothing, so the same string is
    // returned and no copy is made.
    if (!v.contains('&') && !v.contains('_') && !v.contains('\r'))
        return text;
    // Decoding never lengthens the text, so the source size is enough; Truncate then cuts the copy
    // to what was written.
    TgmXMLString result = TgmXMLString::Allocate(v.size());
    std::memcpy(result.MutableData(), v.data(), size_t(v.size()));
    result.Truncate(DecodeInPlace(result.MutableData(), v.size()));
    return result;
}

bool TgmXMLHelper::DecodeBoolean(QByteArrayView text)
{
    qint64 value = 0;
    // Any non-zero number in the 32-bit range counts as true, "-1" included. A number outside that
    // range falls through to the word comparison and so gives false.
    if (gmXMLTryStrToInt64(text, value) && value >= INT_MIN && value <= INT_MAX)
        return value != 0;
    return gmXMLSameText(text, "true");
}

TgmXMLString TgmXMLHelper::ExtractNameScope(const TgmXMLString& name)
{
    const qsizetype pos = name.View().lastIndexOf(':');
    if (pos < 0)
        return TgmXMLString();
    // The colon stays with the prefix: "x:row" gives "x:", and joining it to the result of
    // ExtractNameWithoutNameScope restores the full name.
    return TgmXMLString(name.View().first(pos + 1));
}

TgmXMLString TgmXMLHelper::ExtractNameWithoutNameScope(const TgmXMLString& name)
{
    const qsizetype pos = name.View().lastIndexOf(':');
    if (pos < 0)
        return name;
    return TgmXMLString(name.View().sliced(pos + 1));
}

bool TgmXMLHelper::IsPreserveSpacesNeeded(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    auto isSpace = [](char c) { return c == 9 || c == 10 || c == 13 || c == 32; };
    if (isSpace(text.front()) || isSpace(text.back()))
        return true;
    // Inside the text only line breaks count; blanks or tabs between other characters, as in "a
    // b", do not.
    return text.contains('\n') || text.contains('\r');
}

bool TgmXMLHelper::IsPreserveSpacesNeeded(QStringView text)
{
    // The same test on the UTF-16 code units: the characters it looks for
    // are ASCII, which UTF-8 keeps as they are.
    if (text.isEmpty())
        return false;
    auto isSpace = [](QChar c) { return c == u'\t' || c == u'\n' || c == u'\r' || c == u' '; };
    if (isSpace(text.front()) || isSpace(text.back()))
        return true;
    return text.contains(u'\n') || text.contains(u'\r');
}

bool gmXMLTryStrToInt64(QByteArrayView text, qint64& value)
{
    const char* b = text.data();
    const char* e = b + text.size();
    // std::from_chars does not accept a leading plus, so it is skipped here.
    if (b != e && *b == '+')
        ++b;
    if (b == e)
        return false;
    const auto res = std::from_chars(b, e, value);
    // The whole text must be consumed, so "12a" fails, as does a number too large for 64 bits. In
    // the "12a" case value has already been set to 12, so use it only when the answer is true.
    return res.ec == std::errc() && res.ptr == e;
}

namespace {

[[noreturn]] void RaiseConvert(const TuiResourceString& message, QByteArrayView text)
{
    throw EgmXMLConvertError(uiFormat(message, {QString::fromUtf8(text)}));
}

} // namespace

qint32 gmXMLStrToInt(QByteArrayView text)
{
    qint64 v = 0;
    if (!gmXMLTryStrToInt64(text, v) || v < INT_MIN || v > INT_MAX)
        RaiseConvert(sgmXMLInvalidInteger, text);
    return qint32(v);
}

qint64 gmXMLStrToInt64(QByteArrayView text)
{
    qint64 v = 0;
    if (!gmXMLTryStrToInt64(text, v))
        RaiseConvert(sgmXMLInvalidInteger, text);
    return v;
}

namespace {

// Digits with at most one decimal point between digits ("12", "0.25",
// "-3.5"), at most 19 of them: their value as an integer is exact, and when
// it is at most 2^53 and the point stands at most 22 places from the end,
// both it and the power of ten are exact doubles, so one division (which
// IEEE rounds correctly) gives the correctly rounded value. False for
// anything else, which the general conversion reads.
bool TryPlainDecimal(const char* b, const char* e, double& value)
{
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const bool negative = b != e && *b == '-';
    if (negative)
        ++b;
    // Twenty characters are 19 digits and a point. Twenty digits without a point also get through
    // and may wrap the mantissa, but the digit count below rejects them.
    if (e - b > 20 || b == e)
        return false;
    quint64 mantissa = 0;
    const char* point = nullptr;
    for (const char* p = b; p < e; ++p) {
        // The subtraction is unsigned, so characters below "0" wrap to huge numbers and one
        // comparison rules out both sides.
        const unsigned digit = unsigned(*p) - '0';
        if (digit < 10) {
            mantissa = mantissa * 10 + digit;
        } else if (*p == '.' && !point && p > b && p + 1 < e) {
            point = p;
        } else {
            return false;
        }
    }
    const qsizetype decimals = point ? e - point - 1 : 0;
    if (mantissa > (quint64(1) << 53) || (e - b) - (point ? 1 : 0) > 19 || decimals > 22)
        return false;
    // For "-3.5" the mantissa is 35 with one decimal, so 35 / 10 gives 3.5 and the sign is applied
    // last; "-0" therefore gives negative zero.
    const double magnitude = double(mantissa) / powers[decimals];
    value = negative ? -magnitude : magnitude;
    return true;
}

} // namespace

bool gmXMLTryStrToFloat(QByteArrayView text, double& value)
{
    const char* b = text.data();
    const char* e = b + text.size();
    if (b != e && *b == '+')
        ++b;
    if (b == e)
        return false;
    if (TryPlainDecimal(b, e, value))
        return true;
    double v = 0;
    const auto res = std::from_chars(b, e, v);
    // std::from_chars also reads "inf" and "nan"; the finite test refuses them, so the "INF" and
    // "NAN" that gmXMLFloatToStr writes do not read back. Here value is set only on success.
    if (res.ec != std::errc() || res.ptr != e || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

double gmXMLStrToFloat(QByteArrayView text)
{
    double v = 0;
    // Blanks around the number are dropped here, unlike in the Try function and the integer
    // readers; the message still quotes the text untrimmed.
    if (!gmXMLTryStrToFloat(text.trimmed(), v))
        RaiseConvert(sgmXMLInvalidFloat, text);
    return v;
}

QByteArray gmXMLFloatToStr(double value)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    // Catches negative zero too, which would otherwise come out with a sign.
    if (value == 0)
        return "0";
    // 15 significant digits: the digits and the decimal exponent.
    char buf[40];
    // Rounding happens here, before the exponent is read, so a carry is already accounted for:
    // 9.999999999999999 prints as 1.00000000000000e+01 and ends up as "10". Likewise 0.1 + 0.2
    // gives "0.3".
    std::snprintf(buf, sizeof buf, "%.14e", value);
    const bool negative = buf[0] == '-';
    const char* m = buf + (negative ? 1 : 0);
    QByteArray digits;
    digits.append(m[0]);
    // Skips m[1], the decimal separator, and takes the 14 digits after it.
    digits.append(m + 2, 14);
    const char* ep = std::strchr(m, 'e');
    int exponent = std::atoi(ep + 1);
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);
    QByteArray result;
    if (negative)
        result.append('-');
    // Very large and very small values take the exponent form, with neither a plus sign nor
    // padding: 1e15 gives "1E15" and 0.0000025 gives "2.5E-6".
    if (exponent >= 15 || std::fabs(value) < 1e-5) {
        result.append(digits[0]);
        if (digits.size() > 1) {
            result.append('.');
            result.append(digits.mid(1));
        }
        result.append('E');
        result.append(QByteArray::number(exponent));
    } else if (exponent < 0) {
        result.append("0.");
        // For 0.00025 the digits are "25" and the exponent is -4, so three zeros go between the
        // point and the digits.
        result.append(QByteArray(-exponent - 1, '0'));
        result.append(digits);
    } else {
        // The number of digits before the point. 1200 has digits "12" and exponent 3, so two of
        // the zeros trimmed above are put back; 12.5 has digits "125" and exponent 1, so the point
        // goes after the second.
        const int intDigits = exponent + 1;
        if (digits.size() <= intDigits) {
            result.append(digits);
            result.append(QByteArray(intDigits - digits.size(), '0'));
        } else {
            result.append(digits.left(intDigits));
            result.append('.');
            result.append(digits.mid(intDigits));
        }
    }
    return result;
}
