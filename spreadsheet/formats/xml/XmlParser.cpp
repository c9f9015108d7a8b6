#include "spreadsheet/formats/xml/XmlParser.h"

#include "platform/CodePages.h"
#include "spreadsheet/formats/xml/XmlDocument.h"
#include "spreadsheet/formats/xml/XmlHelper.h"
#include "spreadsheet/formats/xml/XmlNamespaces.h"

#include <algorithm>
#include <bit>
#include <cstring>


// ---------------------------------------------------------------------------
// TgmXMLParser

TgmXMLParser::TgmXMLParser(TgmXMLDocument* document) : FDocument(document)
{
}

TgmXMLParser::~TgmXMLParser()
{
    delete FThrowAway;
}

TgmXMLNode* TgmXMLParser::ThrowAwayNode()
{
    if (!FThrowAway)
        FThrowAway = new (TgmXMLArena::Of(FDocument->Root())) TgmXMLNode;
    FThrowAway->Clear();
    return FThrowAway;
}

quint32 TgmXMLParser::NameIndex(const char* data, qsizetype size)
{
    if constexpr (std::endian::native == std::endian::little) {
        if (size > 0 && size <= 8) {
            // The bytes of a short name, read as one number, find it in the
            // cache without hashing; a miss asks the table.
            quint64 key = 0;
            if (FEnd - data >= 8) {
                std::memcpy(&key, data, 8);
                if (size < 8)
                    key &= (quint64(1) << (8 * size)) - 1;
            } else {
                std::memcpy(&key, data, size_t(size));
            }
            TRecentName& recent = FRecent[((key * 0x9E3779B97F4A7C15ull) >> 58 ^ quint64(size)) % kRecentNames];
            if (recent.Key == key && recent.Length == quint32(size))
                return recent.Index;
            const quint32 index = FNames->Intern(QByteArrayView(data, size));
            recent = TRecentName{key, quint32(size), index};
            return index;
        }
    }
    return FNames->Intern(QByteArrayView(data, size));
}

TgmXMLString TgmXMLParser::DecodeValue(char* data, qsizetype size)
{
    if (FEncoding == gmxeWindows) {
        const QByteArray utf8 = uiCodePageToUtf8(FCodePage, QByteArrayView(data, size));
        TgmXMLString s = TgmXMLString::Allocate(utf8.size());
        if (utf8.isEmpty())
            return s;
        std::memcpy(s.MutableData(), utf8.constData(), size_t(utf8.size()));
        s.Truncate(TgmXMLHelper::DecodeInPlace(s.MutableData(), utf8.size()));
        return s;
    }
    // Most values hold no escape and no CR: they are taken as they stand.
    for (qsizetype i = 0; i < size; ++i)
        if (data[i] == '&' || data[i] == '_' || data[i] == '\r')
            return TgmXMLString::Borrow(data, TgmXMLHelper::DecodeInPlace(data, size));
    return TgmXMLString::Borrow(data, size);
}

void TgmXMLParser::SkipLessThanToken()
{
    if (FEnd - FPos >= 2 && FPos[1] == '!') {
        if (char* end = FComments.Match(FPos, FEnd)) {
            FPos = end;
            return;
        }
    }
    FPos += (FEnd - FPos >= 2 && FPos[1] == '/') ? 2 : 1;
}

TgmXMLNode* TgmXMLParser::ParseTag(TgmXMLNode* node, bool nameNode)
{
    bool haveName = false;
    bool afterEqual = false;
    TgmXMLNodeAttribute* last = nullptr;
    // The prefix the last attribute declares, when it is a declaration.
    bool declaration = false;
    QByteArrayView declared;
    // A local cursor: the compiler cannot keep a member in a register across
    // the byte stores of decoding.
    char* p = FPos;
    TgmXMLTagToken token;
    for (;;) {
        p = gmXMLNextTagToken(p, FEnd, token);
        switch (token.Kind) {
        case xttEnd:
            FPos = p;
            return nullptr;
        case xttEmptyEnd:
            FPos = p;
            return node->Parent();
        case xttLessThan:
            FPos = p;
            SkipLessThanToken();
            return nullptr;
        case xttEqual:
            afterEqual = true;
            continue;
        case xttClose:
            FPos = p;
            return node;
        case xttWord:
            break;
        }
        if (!haveName) {
            if (nameNode)
                node->FNameIndex = NameIndex(token.Start, token.Length);
            haveName = true;
        } else if (afterEqual && last) {
            last->FValue = DecodeValue(token.Start, token.Length);
            if (declaration && !FRenamesNames)
                FRenamesNames = gmXMLDeclarationRenames(declared, last->FValue.View());
        } else {
            last = node->FAttributes.AddParsedAfter(last, NameIndex(token.Start, token.Length));
            declaration = gmXMLIsNamespaceDeclaration(QByteArrayView(token.Start, token.Length), declared);
        }
        afterEqual = false;
    }
}

void TgmXMLParser::DetectEncoding(QByteArrayView encoding)
{
    if (gmXMLSameText(encoding, "UTF-8")) {
        FEncoding = gmxeUTF8;
    } else if (encoding.size() >= 8 && gmXMLSameText(encoding.first(8), "Windows-")) {
        FEncoding = gmxeWindows;
        bool ok = false;
        FCodePage = encoding.sliced(8).toInt(&ok);
        if (!ok)
            FCodePage = 0;
    } else {
        FEncoding = gmxeNone;
    }
}

void TgmXMLParser::ParseDeclaration()
{
    TgmXMLNode* decl = ThrowAwayNode();
    ParseTag(decl, false);
    const TgmXMLString encoding = decl->Attributes().GetValue("encoding", "UTF-8");
    FDocument->SetEncoding(encoding);
    FDocument->SetVersion(decl->Attributes().GetValue("version", "1.0"));
    DetectEncoding(encoding);
}

void TgmXMLParser::SetNodeText(TgmXMLNode* node, char* start, char* end)
{
    if (!start || start == end)
        return;
    // Bytes below 32 are trimmed from both ends unless the element's own
    // xml:space is "preserve"; the attribute is looked up only when there is
    // something to trim.
    char* first = start;
    char* last = end;
    if (gmXMLTrimControlBytes(first, last)) {
        const TgmXMLNodeAttribute* space = node->Attributes().Find("xml:space");
        if (!space || !space->Value().SameText("preserve")) {
            start = first;
            end = last;
        }
    }
    if (end - start >= 12 && std::memcmp(start, "<![CDATA[", 9) == 0) {
        start += 9;
        end -= 3;
    }
    if (end > start)
        node->SetParsedText(DecodeValue(start, end - start));
}

void TgmXMLParser::SetNodeFollowingText(TgmXMLNode* node, char* start, char* end)
{
    // Indentation between elements is the common case: a scan for anything
    // but whitespace decides before any copy is made.
    char* p = start;
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
        ++p;
    if (p == end)
        return;
    gmXMLTrimControlBytes(start, end);
    if (end > start)
        node->SetParsedFollowingText(DecodeValue(start, end - start));
}

void TgmXMLParser::Parse(char* buffer, qsizetype count)
{
    TgmXMLNode* current = FDocument->Root();
    current->Clear();
    FNames = &TgmXMLArena::Of(current)->Names();
    std::fill(std::begin(FRecent), std::end(FRecent), TRecentName());
    FPos = buffer;
    FEnd = buffer + count;
    FComments.Reset();
    FDeepest = 0;
    int depth = 0;
    char* textStart = nullptr;
    // The element whose end tag came last, and where its following text starts.
    TgmXMLNode* closed = nullptr;
    char* closedEnd = nullptr;
    while (FPos < FEnd) {
        // Between tags every token but those starting with "<" is skipped.
        // The next tag is mostly a few bytes on: look there before memchr.
        char* lt = FPos;
        char* const nearEnd = FPos + std::min<qsizetype>(16, FEnd - FPos);
        while (lt < nearEnd && *lt != '<')
            ++lt;
        if (lt == nearEnd) {
            lt = static_cast<char*>(std::memchr(lt, '<', size_t(FEnd - lt)));
            if (!lt)
                break;
        }
        FPos = lt;
        if (closed) {
            SetNodeFollowingText(closed, closedEnd, lt);
            closed = nullptr;
        }
        const char next = FEnd - lt >= 2 ? lt[1] : '\0';
        if (next == '/') {
            if (!current->HasChildren())
                SetNodeText(current, textStart, lt);
            FPos = lt + 2;
            textStart = nullptr;
            if (char* gt = static_cast<char*>(std::memchr(FPos, '>', size_t(FEnd - FPos)))) {
                closed = current;
                closedEnd = gt + 1;
            }
            current = current->Parent();
            if (!current)
                break;
            --depth;
        } else if (next == '!') {
            if (char* end = FComments.Match(lt, FEnd)) {
                FPos = end;
                continue;
            }
            // A markup declaration: read like a tag and dropped.
            FPos = lt + 1;
            ParseTag(ThrowAwayNode(), false);
        } else if (next == '?') {
            FPos = lt + 1;
            ParseDeclaration();
        } else {
            SetNodeText(current, textStart, lt);
            FPos = lt + 1;
            TgmXMLNode* child = current->AddChild(TgmXMLString());
            TgmXMLNode* result = ParseTag(child, true);
            if (!result)
                break;
            if (result == child) {
                FDeepest = std::max(FDeepest, ++depth);
                textStart = FPos;
            } else {
                // An empty element: what follows is its following text.
                closed = child;
                closedEnd = FPos;
                textStart = nullptr;
            }
            current = result;
        }
    }
}
