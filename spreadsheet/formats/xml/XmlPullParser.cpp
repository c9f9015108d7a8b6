#include "spreadsheet/formats/xml/XmlPullParser.h"

#include "spreadsheet/formats/xml/XmlHelper.h"
#include "spreadsheet/formats/xml/XmlNamespaces.h"
#include "spreadsheet/formats/xml/XmlString.h"
#include "spreadsheet/formats/xml/XmlTagScanner.h"

#include <algorithm>
#include <cstring>


namespace {

// Names are short: a plain backward scan beats a library search call, and
// this runs for every end tag of a sheet.
QByteArrayView LocalPart(QByteArrayView AName)
{
    const char* const begin = AName.data();
    for (const char* p = begin + AName.size(); p > begin; --p)
        if (p[-1] == ':')
            return QByteArrayView(p, begin + AName.size() - p);
    return AName;
}

// Local names compared ignoring ASCII case; most end tags repeat their
// start tag's name exactly.
bool SameLocalName(QByteArrayView ALocal, QByteArrayView AName)
{
    // An empty name (a bare "</>") may have no data at all, which memcmp
    // must not be given even for no bytes.
    const QByteArrayView local = LocalPart(AName);
    return local.size() == ALocal.size() &&
           (local.isEmpty() || std::memcmp(local.data(), ALocal.data(), size_t(local.size())) == 0 ||
            gmXMLSameText(local, ALocal));
}

} // namespace

TgmXMLPullParser::TgmXMLPullParser(char* data, qsizetype size) : FPos(data), FEnd(data + size)
{
    FAttributes.reserve(8);
}

void TgmXMLPullParser::MatchEndTags(QByteArrayView AEnclosing)
{
    FOpenNames.assign(size_t(MaxMatchedDepth), QByteArrayView());
    FEnclosingName = LocalPart(AEnclosing);
}

bool TgmXMLPullParser::ClosesOpenElement()
{
    // Deeper than the names are kept: the innermost element is closed.
    if (FDepth > MaxMatchedDepth)
        return true;
    const QByteArrayView local = LocalPart(FName);
    for (int level = FDepth; level >= 1; --level)
        if (SameLocalName(local, FOpenNames[size_t(level - 1)])) {
            FPendingCloses = FDepth - level;
            FTagCloses = FPendingCloses + 1;
            return true;
        }
    if (!SameLocalName(local, FEnclosingName))
        return false;
    FPendingCloses = FDepth;
    FTagCloses = FPendingCloses + 1;
    return true;
}

void TgmXMLPullParser::TakeBackEndTag()
{
    if (FToken != xptEndElement || FTagCloses <= 0)
        return;
    FDepth += FTagCloses - FPendingCloses;
    FPendingCloses = 0;
    FTagCloses = 0;
}

void TgmXMLPullParser::CloseEnclosingElement()
{
    if (FToken != xptStartElement || FDepth < 2)
        return;
    --FDepth;
    if (!FOpenNames.empty() && FDepth <= MaxMatchedDepth)
        FOpenNames[size_t(FDepth - 1)] = FWrittenName;
}

QByteArrayView TgmXMLPullParser::PeekTagName(bool& AEndTag) const
{
    const char* p = FPos;
    while (p < FEnd && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
        ++p;
    AEndTag = false;
    if (p >= FEnd || *p != '<')
        return QByteArrayView();
    ++p;
    if (p < FEnd && *p == '/') {
        AEndTag = true;
        ++p;
    }
    const char* start = p;
    while (p < FEnd && !gmXMLWordStops.Stop[static_cast<unsigned char>(*p)])
        ++p;
    return LocalPart(QByteArrayView(start, p - start));
}

QByteArrayView TgmXMLPullParser::LocalName() const
{
    return LocalPart(FName);
}

bool TgmXMLPullParser::IsElement(QByteArrayView ALocalName) const
{
    return gmXMLSameText(LocalName(), ALocalName);
}

int TgmXMLPullParser::FindAttribute(QByteArrayView AName) const
{
    for (size_t i = 0; i < FAttributes.size(); ++i)
        if (gmXMLSameText(FAttributes[i].Name, AName))
            return int(i);
    return -1;
}

QByteArrayView TgmXMLPullParser::AttributeValue(int AIndex)
{
    TAttribute& attribute = FAttributes[size_t(AIndex)];
    if (!attribute.Decoded) {
        attribute.Size = Decode(attribute.Value, attribute.Size).size();
        attribute.Decoded = true;
    }
    return QByteArrayView(attribute.Value, attribute.Size);
}

QByteArrayView TgmXMLPullParser::Decode(char* AData, qsizetype ASize)
{
    // Most values hold no escape and no CR: they are taken as they stand.
    for (qsizetype i = 0; i < ASize; ++i)
        if (AData[i] == '&' || AData[i] == '_' || AData[i] == '\r')
            return QByteArrayView(AData, TgmXMLHelper::DecodeInPlace(AData, ASize));
    return QByteArrayView(AData, ASize);
}

bool TgmXMLPullParser::ParsePlainTag()
{
    // A name, then attributes each written ' name="value"', then ">" or
    // "/>": read in one pass, as the token loop of ParseTag would read it.
    const auto stops = gmXMLWordStops.Stop;
    char* p = FPos;
    char* const end = FEnd;
    char* const name = p;
    while (p < end && !stops[static_cast<unsigned char>(*p)])
        ++p;
    if (p == name)
        return false;
    FName = QByteArrayView(name, p - name);
    for (;;) {
        if (p >= end)
            break;
        if (*p == '>') {
            FPos = p + 1;
            return true;
        }
        if (*p == '/' && end - p >= 2 && p[1] == '>') {
            FPos = p + 2;
            FPendingEnd = true;
            return true;
        }
        if (*p != ' ')
            break;
        char* const attribute = ++p;
        while (p < end && !stops[static_cast<unsigned char>(*p)])
            ++p;
        if (p == attribute || end - p < 2 || p[0] != '=' || p[1] != '"')
            break;
        const QByteArrayView attributeName(attribute, p - attribute);
        p += 2;
        char* const value = p;
        while (p < end && *p != '"' && *p != '<' && *p != '>')
            ++p;
        if (p >= end || *p != '"')
            break;
        FAttributes.push_back({attributeName, value, p - value, false});
        ++p;
    }
    FName = QByteArrayView();
    FAttributes.clear();
    return false;
}

bool TgmXMLPullParser::ParseTag()
{
    FName = QByteArrayView();
    FAttributes.clear();
    // Nearly every tag of a sheet is written plainly.
    if (ParsePlainTag())
        return true;
    bool haveName = false;
    bool afterEqual = false;
    char* p = FPos;
    TgmXMLTagToken token;
    for (;;) {
        p = gmXMLNextTagToken(p, FEnd, token);
        switch (token.Kind) {
        case xttEnd:
        case xttLessThan:
            // An unclosed tag: reading goes on from the next one.
            FPos = p;
            return false;
        case xttEmptyEnd:
            FPos = p;
            FPendingEnd = true;
            return true;
        case xttEqual:
            afterEqual = true;
            continue;
        case xttClose:
            FPos = p;
            return true;
        case xttWord:
            break;
        }
        if (!haveName) {
            FName = QByteArrayView(token.Start, token.Length);
            haveName = true;
        } else if (afterEqual && !FAttributes.empty()) {
            FAttributes.back().Value = token.Start;
            FAttributes.back().Size = token.Length;
        } else {
            FAttributes.push_back({QByteArrayView(token.Start, token.Length), nullptr, 0, false});
        }
        afterEqual = false;
    }
}

TgmXMLPullParser::TToken TgmXMLPullParser::Next()
{
    if (FPendingEnd) {
        FPendingEnd = false;
        FTagCloses = 0;
        --FDepth;
        FAttributes.clear();
        return FToken = xptEndElement;
    }
    if (FPendingCloses > 0) {
        --FPendingCloses;
        --FDepth;
        return FToken = xptEndElement;
    }
    for (;;) {
        char* lt = FPos < FEnd ? static_cast<char*>(std::memchr(FPos, '<', size_t(FEnd - FPos))) : nullptr;
        if (!lt) {
            // The end of a piece: reading goes on in the next one.
            if (FMore && FMore())
                continue;
            break;
        }
        FTagStart = lt;
        const char next = FEnd - lt >= 2 ? lt[1] : '\0';
        if (next == '/') {
            // The name of a closing tag is read but not matched.
            FPos = lt + 2;
            char* p = FPos;
            while (p < FEnd && !gmXMLWordStops.Stop[static_cast<unsigned char>(*p)])
                ++p;
            FName = QByteArrayView(FPos, p - FPos);
            FAttributes.clear();
            char* close = static_cast<char*>(std::memchr(p, '>', size_t(FEnd - p)));
            FPos = close ? close + 1 : FEnd;
            // A stray end tag in damaged markup is passed over.
            FTagCloses = 0;
            if (!FOpenNames.empty() && !ClosesOpenElement())
                continue;
            if (FNamespaces.Renames()) {
                FNamespaces.Leave(FDepth + 1);
                RenameNames();
            }
            --FDepth;
            return FToken = xptEndElement;
        }
        if (next == '!') {
            if (char* end = FComments.Match(lt, FEnd)) {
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
            FPendingEnd = false;
            continue;
        }
        FPos = lt + 1;
        // An element whose tag does not close ends the reading, as in the
        // tree parser.
        if (!ParseTag()) {
            FMore = nullptr;
            break;
        }
        ++FDepth;
        FDeepest = std::max(FDeepest, FDepth);
        FTagCloses = 0;
        if (!FOpenNames.empty() && FDepth >= 1 && FDepth <= MaxMatchedDepth)
            FOpenNames[size_t(FDepth - 1)] = FName;
        FWrittenName = FName;
        if (!FNamespaces.IsEmpty() || !FAttributes.empty())
            TakeNamespaces();
        return FToken = xptStartElement;
    }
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
    if (gmXMLTrimControlBytes(first, last)) {
        const int space = FindAttribute("xml:space");
        if (space < 0 || !gmXMLSameText(AttributeValue(space), "preserve")) {
            AStart = first;
            AEnd = last;
        }
    }
    if (AEnd - AStart >= 12 && std::memcmp(AStart, "<![CDATA[", 9) == 0) {
        AStart += 9;
        AEnd -= 3;
    }
    return AEnd > AStart ? Decode(AStart, AEnd - AStart) : QByteArrayView();
}

QByteArrayView TgmXMLPullParser::ReadElementText()
{
    if (FToken != xptStartElement)
        return QByteArrayView();
    const int depth = FDepth;
    if (FPendingEnd) {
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
            if (char* end = FComments.Match(lt, FEnd)) {
                p = end;
                continue;
            }
        p = lt;
        break;
    }
    // The attributes are still those of the element (for xml:space).
    const QByteArrayView text = p < FEnd ? TextTo(start, p) : QByteArrayView();
    FPos = p;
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
    while (Next() != xptEnd)
        if (FToken == xptEndElement && FDepth < depth)
            return;
}

void TgmXMLPullParser::TakeNamespaces()
{
    FNamespaces.Leave(FDepth);
    for (size_t i = 0; i < FAttributes.size(); ++i) {
        QByteArrayView prefix;
        if (gmXMLIsNamespaceDeclaration(FAttributes[i].Name, prefix))
            FNamespaces.Declare(prefix, AttributeValue(int(i)), FDepth);
    }
    if (FNamespaces.Renames())
        RenameNames();
}

void TgmXMLPullParser::RenameNames()
{
    if (FNamespaces.Resolve(FName, false, FRenamedName))
        FName = FRenamedName;
    if (FRenamedAttributes.size() < FAttributes.size())
        FRenamedAttributes.resize(FAttributes.size());
    for (size_t i = 0; i < FAttributes.size(); ++i)
        if (FNamespaces.Resolve(FAttributes[i].Name, true, FRenamedAttributes[i]))
            FAttributes[i].Name = FRenamedAttributes[i];
}

bool TgmXMLPullParser::ReadPlainLeaf(char AName, QByteArrayView& AText)
{
    // A name that needs renaming is read the general way.
    if (FPendingEnd || FPendingCloses > 0 || FNamespaces.Renames())
        return false;
    char* const lt = FPos;
    if (FEnd - lt < 7 || lt[0] != '<' || lt[1] != AName || lt[2] != '>')
        return false;
    char* const start = lt + 3;
    char* const close = static_cast<char*>(std::memchr(start, '<', size_t(FEnd - start)));
    if (!close || FEnd - close < 4 || close[1] != '/' || close[2] != AName || close[3] != '>')
        return false;
    // The start tag, as Next() takes it.
    const int depth = FDepth + 1;
    FTagStart = lt;
    FName = QByteArrayView(lt + 1, 1);
    FAttributes.clear();
    FTagCloses = 0;
    if (!FOpenNames.empty() && depth <= MaxMatchedDepth)
        FOpenNames[size_t(depth - 1)] = FName;
    // The text, then the end tag, which closes the element just opened
    // whether or not end tags are matched.
    FDepth = depth;
    AText = TextTo(start, close);
    FTagStart = close;
    FName = QByteArrayView(close + 2, 1);
    FPos = close + 4;
    FTagCloses = !FOpenNames.empty() && depth <= MaxMatchedDepth ? 1 : 0;
    --FDepth;
    FToken = xptEndElement;
    return true;
}

bool TgmXMLPullParser::ReadPlainEndTag(char AName)
{
    if (FPendingEnd || FPendingCloses > 0 || FDepth < 1 || FNamespaces.Renames())
        return false;
    char* const lt = FPos;
    if (FEnd - lt < 4 || lt[0] != '<' || lt[1] != '/' || lt[2] != AName || lt[3] != '>')
        return false;
    const QByteArrayView name(lt + 2, 1);
    int closes = 0;
    if (!FOpenNames.empty() && FDepth <= MaxMatchedDepth) {
        // Only the innermost element's own end tag: any other goes the
        // general way.
        const QByteArrayView open = LocalPart(FOpenNames[size_t(FDepth - 1)]);
        if (open.size() != 1 || open[0] != AName)
            return false;
        closes = 1;
    }
    FTagStart = lt;
    FName = name;
    FAttributes.clear();
    FPos = lt + 4;
    FTagCloses = closes;
    --FDepth;
    FToken = xptEndElement;
    return true;
}
