/*
 * Reads the buffer as a stream of start and end tokens without building a tree. Next finds the
 * following tag and leaves its name, attributes and depth in fields that hold until the reader
 * moves on. A self-closing tag yields two tokens, the second one owed through FPendingEnd.
 * ReadElementText and SkipElement work from a start token and use the depth to stop at the
 * matching end. Names, values and texts are views into the buffer, and escapes are decoded there
 * in place when a value is asked for.
 */
#include "spreadsheet/formats/xlsx/XmlPullParser.h"

#include "spreadsheet/formats/xlsx/XmlHelper.h"
#include "spreadsheet/formats/xlsx/XmlString.h"

#include <algorithm>
#include <cstring>

namespace {

// Bytes that end a word inside a tag.
struct TWordStops
{
    bool Stop[256] = {};
    constexpr TWordStops()
    {
        for (unsigned char c : {'/', '=', '<', '>', '"', '\'', '\t', '\n', '\r', ' '})
            Stop[c] = true;
    }
};
constexpr TWordStops kWordStops;

inline bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

TgmXMLPullParser::TgmXMLPullParser(char* data, qsizetype size) : FPos(data), FEnd(data + size)
{
    FAttributes.reserve(8);
}

QByteArrayView TgmXMLPullParser::LocalName() const
{
    // Cuts at the last colon: "x:row" gives "row", and a name without a prefix is returned whole.
    const qsizetype colon = FName.lastIndexOf(':');
    return colon < 0 ? FName : FName.sliced(colon + 1);
}

bool TgmXMLPullParser::IsElement(QByteArrayView ALocalName) const
{
    return gmXMLSameText(LocalName(), ALocalName);
}

int TgmXMLPullParser::FindAttribute(QByteArrayView AName) const
{
    // Compares the full name, prefix included, unlike IsElement. The first match wins, and -1 must
    // not be passed on to AttributeValue, which does not check its index.
    for (size_t i = 0; i < FAttributes.size(); ++i)
        if (gmXMLSameText(FAttributes[i].Name, AName))
            return int(i);
    return -1;
}

QByteArrayView TgmXMLPullParser::AttributeValue(int AIndex)
{
    TAttribute& attribute = FAttributes[size_t(AIndex)];
    // Decoding must happen once only: a second pass would turn "&amp;lt;", already reduced to
    // "&lt;", into "<". The shorter size is stored along with the flag, so later calls return the
    // same view.
    if (!attribute.Decoded) {
        attribute.Size = Decode(attribute.Value, attribute.Size).size();
        attribute.Decoded = true;
    }
    return QByteArrayView(attribute.Value, attribute.Size);
}

QByteArrayView TgmXMLPullParser::Decode(char* AData, qsizetype ASize)
{
    // Most values hold no escape: they are taken as they stand.
    for (qsizetype i = 0; i < ASize; ++i)
        if (AData[i] == '&' || AData[i] == '_')
            return QByteArrayView(AData, TgmXMLHelper::DecodeInPlace(AData, ASize));
    return QByteArrayView(AData, ASize);
}

char* TgmXMLPullParser::MatchComment(char* p)
{
    const qsizetype remain = FEnd - p;
    auto findEnd = [&](char* from, const char* marker, char*& noEndFrom) -> char* {
        // The failed position covers everything behind it, so a buffer full of unclosed markers is
        // scanned to its end once rather than once per marker.
        if (noEndFrom && from >= noEndFrom)
            return nullptr;
        void* hit = memmem(from, size_t(FEnd - from), marker, 3);
        if (!hit) {
            noEndFrom = noEndFrom ? std::min(noEndFrom, from) : from;
            return nullptr;
        }
        return static_cast<char*>(hit) + 3;
    };
    if (remain > 4 + 3 && std::memcmp(p, "<!--", 4) == 0)
        return findEnd(p + 4, "-->", FNoCommentEndFrom);
    if (remain > 9 + 3 && std::memcmp(p, "<![CDATA[", 9) == 0)
        return findEnd(p + 9, "]]>", FNoCDataEndFrom);
    return nullptr;
}

// Returns true when the tag was closed and false when it was cut off. It works on a local cursor,
// so each way out has to store FPos. Values are recorded raw; decoding waits for AttributeValue.
bool TgmXMLPullParser::ParseTag()
{
    FName = QByteArrayView();
    FAttributes.clear();
    bool haveName = false;
    bool afterEqual = false;
    char* p = FPos;
    char* const end = FEnd;
    for (;;) {
        while (p < end && IsBlank(*p))
            ++p;
        if (p >= end) {
            FPos = p;
            return false;
        }
        const char c = *p;
        char* tokenStart;
        qsizetype tokenLength;
        if (c == '"' || c == '\'') {
            // A quoted value ends at the same quote, "<", ">" or the end.
            tokenStart = ++p;
            while (p < end && *p != c && *p != '<' && *p != '>')
                ++p;
            tokenLength = p - tokenStart;
            if (p < end && *p == c)
                ++p;
        } else if ((c == '/' || c == '?') && end - p >= 2 && p[1] == '>') {
            FPos = p + 2;
            // The element has no closing tag to be found later, so the next call of Next reports
            // its end from this flag without moving the cursor.
            FPendingEnd = true;
            return true;
        } else if (c == '<') {
            // An unclosed tag: reading goes on from the next one.
            FPos = p;
            return false;
        } else if (c == '=') {
            ++p;
            afterEqual = true;
            continue;
        } else if (c == '>') {
            FPos = p + 1;
            return true;
        } else if (c == '/') {
            // Taken as a token of its own so that the loop advances; as a word stop it would give
            // the branch below an empty word again and again.
            tokenStart = p++;
            tokenLength = 1;
        } else {
            tokenStart = p;
            while (p < end && !kWordStops.Stop[static_cast<unsigned char>(*p)])
                ++p;
            tokenLength = p - tokenStart;
        }
        if (!haveName) {
            FName = QByteArrayView(tokenStart, tokenLength);
            haveName = true;
        } else if (afterEqual && !FAttributes.empty()) {
            FAttributes.back().Value = tokenStart;
            FAttributes.back().Size = tokenLength;
        } else {
            // A word with no "=" after it stays an attribute with a null value of size 0, which
            // AttributeValue returns as an empty view.
            FAttributes.push_back({QByteArrayView(tokenStart, tokenLength), nullptr, 0, false});
        }
        afterEqual = false;
    }
}

TgmXMLPullParser::TToken TgmXMLPullParser::Next()
{
    // FName was not touched since the start token, so the end token of a self-closing tag still
    // carries the right name.
    if (FPendingEnd) {
        FPendingEnd = false;
        --FDepth;
        FAttributes.clear();
        return FToken = xptEndElement;
    }
    while (FPos < FEnd) {
        char* lt = static_cast<char*>(std::memchr(FPos, '<', size_t(FEnd - FPos)));
        if (!lt)
            break;
        FTagStart = lt;
        const char next = FEnd - lt >= 2 ? lt[1] : '\0';
        if (next == '/') {
            // The name of a closing tag is read but not matched.
            FPos = lt + 2;
            char* p = FPos;
            while (p < FEnd && !kWordStops.Stop[static_cast<unsigned char>(*p)])
                ++p;
            FName = QByteArrayView(FPos, p - FPos);
            FAttributes.clear();
            char* close = static_cast<char*>(std::memchr(p, '>', size_t(FEnd - p)));
            // A closing tag without ">" uses up the rest of the buffer but still counts as an end.
            FPos = close ? close + 1 : FEnd;
            --FDepth;
            return FToken = xptEndElement;
        }
        if (next == '!') {
            if (char* end = MatchComment(lt)) {
                FPos = end;
                continue;
            }
            // A markup declaration: read like a tag and dropped.
            FPos = lt + 1;
            ParseTag();
            FPendingEnd = false;
            continue;
        }
        if (next == '?') {
            FPos = lt + 1;
            ParseTag();
            // The "?>" of a declaration sets the flag just as "/>" does. Left set, it would report
            // the end of an element that never started and lower the depth by one too many.
            FPendingEnd = false;
            continue;
        }
        FPos = lt + 1;
        // An element whose tag does not close ends the reading, as in the
        // tree parser.
        if (!ParseTag())
            break;
        // The depth of a start token counts the element itself: 1 for the outermost one, back to 0
        // at its end token.
        ++FDepth;
        return FToken = xptStartElement;
    }
    // Moving the cursor to the end makes further calls return xptEnd again, also after an unclosed
    // tag that left it earlier.
    FPos = FEnd;
    FAttributes.clear();
    return FToken = xptEnd;
}

QByteArrayView TgmXMLPullParser::TextTo(char* AStart, char* AEnd)
{
    // Bytes below 32 are trimmed from both ends unless the element's own
    // xml:space is "preserve".
    char* first = AStart;
    char* last = AEnd;
    while (first < last && static_cast<unsigned char>(*first) < 32)
        ++first;
    while (last > first && static_cast<unsigned char>(last[-1]) < 32)
        --last;
    // The attribute is looked up only if trimming would change something, which spares the search
    // for text without control bytes at its ends.
    if (first != AStart || last != AEnd) {
        const int space = FindAttribute("xml:space");
        if (space < 0 || !gmXMLSameText(AttributeValue(space), "preserve")) {
            AStart = first;
            AEnd = last;
        }
    }
    // Nine bytes of opening marker and three of closing one; with nothing between them the result
    // is an empty view.
    if (AEnd - AStart >= 12 && std::memcmp(AStart, "<![CDATA[", 9) == 0) {
        AStart += 9;
        AEnd -= 3;
    }
    return AEnd > AStart ? Decode(AStart, AEnd - AStart) : QByteArrayView();
}

// Returns the text before the first child and moves on to the element's own end token, so the
// caller continues with what follows the element. Called on any other token it returns an empty
// view and moves nothing.
QByteArrayView TgmXMLPullParser::ReadElementText()
{
    if (FToken != xptStartElement)
        return QByteArrayView();
    const int depth = FDepth;
    if (FPendingEnd) {
        // Takes the owed end token, so a self-closing element leaves the reader in the same state
        // as any other.
        Next();
        return QByteArrayView();
    }
    // The text runs to the first tag that is neither a comment nor CDATA.
    char* const start = FPos;
    char* p = FPos;
    while (p < FEnd) {
        char* lt = static_cast<char*>(std::memchr(p, '<', size_t(FEnd - p)));
        if (!lt) {
            p = FEnd;
            break;
        }
        if (FEnd - lt >= 2 && lt[1] == '!')
            if (char* end = MatchComment(lt)) {
                p = end;
                continue;
            }
        p = lt;
        break;
    }
    // The attributes are still those of the element (for xml:space).
    const QByteArrayView text = p < FEnd ? TextTo(start, p) : QByteArrayView();
    FPos = p;
    // Runs to the element's end, where the depth drops below its own. With element a at depth 1
    // holding b, which holds c, Next gives b at 2, SkipElement passes c and stops at the end of b
    // with depth 1, and the following Next ends a at 0.
    while (FDepth >= depth && Next() != xptEnd)
        if (FToken == xptStartElement)
            SkipElement();
    return text;
}

void TgmXMLPullParser::SkipElement()
{
    if (FToken != xptStartElement)
        return;
    const int depth = FDepth;
    // Ends of nested elements leave the depth at or above the starting one, so only the element's
    // own end stops the loop. If the data runs out first, the reader is left on xptEnd.
    while (Next() != xptEnd)
        if (FToken == xptEndElement && FDepth < depth)
            return;
}
