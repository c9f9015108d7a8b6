/*
 * Finds element boundaries in raw XML bytes by jumping from one "<" to the next, without building
 * a tree. gmXMLSkipMarkup steps over one piece of markup and gmXMLTagLocalName reads a tag's name;
 * gmXMLFindElementContent joins the two into a forward walk. The other two searches look for a
 * rarer byte pattern and then check the bytes before it. Results are offsets or pointers into the
 * caller's data.
 */
#include "spreadsheet/formats/xml/XmlMarkupScanner.h"

#include "spreadsheet/formats/xml/XmlString.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

namespace {

bool IsNameEnd(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '>' || c == '/';
}

bool IsTagNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

} // namespace

QByteArrayView gmXMLTagLocalName(const char* p, const char* end)
{
    const char* start = p;
    while (p < end && !IsNameEnd(*p))
        ++p;
    QByteArrayView name(start, p - start);
    const qsizetype colon = name.lastIndexOf(':');
    return colon < 0 ? name : name.sliced(colon + 1);
}

const char* gmXMLSkipMarkup(const char* p, const char* end)
{
    // The position counts from p, so the byte after the terminator is p + at + its length. Without
    // a terminator the whole rest counts as markup.
    auto skipTo = [&](QByteArrayView terminator) {
        const qsizetype at = QByteArrayView(p, end - p).indexOf(terminator);
        return at < 0 ? end : p + at + terminator.size();
    };
    const QByteArrayView rest(p, end - p);
    if (rest.startsWith("<!--"))
        return skipTo("-->");
    if (rest.startsWith("<![CDATA["))
        return skipTo("]]>");
    if (rest.startsWith("<?"))
        return skipTo("?>");
    // A tag: a ">" inside a quoted attribute value does not end it.
    char quote = 0;
    // Starts behind the "<". The quote variable holds the character that opened the value, so in
    // a='x">' both the double quote and the ">" are plain text.
    for (++p; p < end; ++p) {
        if (quote) {
            if (*p == quote)
                quote = 0;
        } else if (*p == '"' || *p == '\'') {
            quote = *p;
        } else if (*p == '>') {
            return p + 1;
        }
    }
    return end;
}

bool gmXMLFindElementContent(QByteArrayView data, QByteArrayView localName, qsizetype& begin, qsizetype& end,
                             bool startOnly)
{
    const char* const start = data.data();
    const char* const stop = start + data.size();
    const char* p = start;
    bool inside = false;
    while (p < stop) {
        const char* lt = static_cast<const char*>(memchr(p, '<', size_t(stop - p)));
        if (!lt)
            break;
        if (lt + 1 < stop && lt[1] != '!' && lt[1] != '?') {
            const bool closing = lt[1] == '/';
            const QByteArrayView name = gmXMLTagLocalName(lt + (closing ? 2 : 1), stop);
            if (gmXMLSameText(name, localName)) {
                // An end tag met before the start tag is passed over. Nested elements of the same
                // name are not counted: the first end tag after the start closes the content, so
                // the name must be one that does not nest in itself.
                if (closing && inside) {
                    end = lt - start;
                    return true;
                }
                if (!closing && !inside) {
                    const char* after = gmXMLSkipMarkup(lt, stop);
                    begin = end = after - start;
                    if (after - lt >= 2 && after[-2] == '/')
                        return true; // <sheetData/>
                    if (startOnly) {
                        end = data.size();
                        return true;
                    }
                    inside = true;
                    p = after;
                    continue;
                }
            }
        }
        p = gmXMLSkipMarkup(lt, stop);
    }
    if (inside)
        end = data.size(); // unclosed: to the end of the data
    return inside;
}

qsizetype gmXMLAfterLastEndTag(QByteArrayView text, QByteArrayView localName)
{
    // The local name and the ">" that ends the tag, then what stands before
    // them: "</" directly, or a prefix and its colon after "</".
    const QByteArray tail = localName.toByteArray() + '>';
    // Candidates are tried from the last to the first. For "row" in "</row><arrow>" the last
    // "row>" follows an "r" and is refused; the next one, at 2, follows "</", and the result is 2
    // + 4 = 6.
    for (qsizetype at = text.lastIndexOf(tail); at > 0; at = at > 1 ? text.lastIndexOf(tail, at - 1) : -1) {
        qsizetype p = at - 1;
        if (text[p] == ':') {
            --p;
            while (p >= 0 && IsTagNameChar(text[p]))
                --p;
        }
        if (p >= 1 && text[p] == '/' && text[p - 1] == '<')
            return at + tail.size();
    }
    return -1;
}

bool gmXMLHasMarkupDeclaration(QByteArrayView text, qsizetype from)
{
    const char* const data = text.data();
    const char* const end = data + text.size();
    for (const char mark : {'!', '?'}) {
        // Starting at 1 or later keeps p[-1] inside the text.
        const char* p = data + std::max<qsizetype>(from, 1);
        while (p < end) {
            p = static_cast<const char*>(std::memchr(p, mark, size_t(end - p)));
            if (!p)
                break;
            if (p[-1] == '<')
                return true;
            ++p;
        }
    }
    return false;
}
