/*
 * Builds a node tree in one forward pass over a byte buffer, with FPos as the cursor shared by the
 * parsing methods. Parse jumps from one "<" to the next and chooses by the byte after it; ParseTag
 * reads the rest of the tag and returns the element to go on in, so parent links take the place of
 * a stack. Text is remembered only by its start and cut out when a later tag shows where it ends.
 * Names and values go through Name and DecodeValue, which borrow from the buffer where they can.
 */
#include "spreadsheet/formats/xlsx/XmlParser.h"

#include "platform/CodePages.h"
#include "spreadsheet/formats/xlsx/XmlDocument.h"
#include "spreadsheet/formats/xlsx/XmlHelper.h"

#include <cstring>

namespace {

// Bytes that end a word inside a tag.
struct TWordStops
{
    // Indexed by the unsigned byte. Values from 128 up are no stops, so multi-byte UTF-8 names
    // stay whole; nor are "?" and "!", so a declaration's name keeps that first character.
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

// ---------------------------------------------------------------------------
// TgmXMLSharedStrings

TgmXMLSharedStrings::TgmXMLSharedStrings() : FBuckets(FTableSize, -1)
{
}

quint32 TgmXMLSharedStrings::Hash(QByteArrayView bytes) noexcept
{
    // Each round shifts by 7 bits, so five rounds later a byte has left the 32-bit value, and so
    // has the length used as seed. Names of five bytes or more thus hash by their last five:
    // "firstRow" and "lastRow" collide on "stRow".
    quint32 h = quint32(bytes.size());
    for (char c : bytes)
        h = (h << 7) ^ quint32(static_cast<unsigned char>(c));
    // Folds high bits into the low ones. For "r" the loop gives 128 ^ 114 = 242, the first two
    // shifts yield 0 and the last one 7, so the hash is 235.
    h -= h >> 17;
    h -= h >> 11;
    h -= h >> 5;
    return h;
}

TgmXMLString TgmXMLSharedStrings::Add(const TgmXMLString& value)
{
    const quint32 h = Hash(value);
    // Points at the slot holding an index: the bucket head first, then the Next of each entry
    // passed. A new index must be written through it before push_back, which may move FValues and
    // leave the pointer dangling.
    qint32* link = &FBuckets[h % FTableSize];
    while (*link >= 0) {
        TValue& v = FValues[size_t(*link)];
        // Equal hashes do not prove equal names, so the bytes decide; the stored hash only spares
        // comparing entries that merely share the bucket.
        if (v.Hash == h && v.Value.View() == value.View())
            return v.Value.IsBorrowed() ? TgmXMLString::Borrow(v.Value.Data(), v.Value.Size()) : v.Value;
        link = &v.Next;
    }
    *link = qint32(FValues.size());
    // A borrowed value is kept borrowed (moved, not copied) so that what the
    // table hands out points into the same buffer.
    TgmXMLString stored = value.IsBorrowed() ? TgmXMLString::Borrow(value.Data(), value.Size()) : value;
    FValues.push_back(TValue{h, std::move(stored), -1});
    const TgmXMLString& s = FValues.back().Value;
    return s.IsBorrowed() ? TgmXMLString::Borrow(s.Data(), s.Size()) : s;
}

// ---------------------------------------------------------------------------
// TgmXMLParser

TgmXMLParser::TgmXMLParser(TgmXMLDocument* document, bool shareStrings) : FDocument(document)
{
    if (shareStrings)
        FSharedStrings = std::make_unique<TgmXMLSharedStrings>();
}

TgmXMLParser::~TgmXMLParser() = default;

// One scratch node serves all tags that must not enter the tree. Each call wipes it, so what the
// previous call returned must be finished with by then.
TgmXMLNode* TgmXMLParser::ThrowAwayNode()
{
    if (!FThrowAway)
        FThrowAway.reset(new TgmXMLNode);
    FThrowAway->Clear();
    FThrowAway->SetName(TgmXMLString());
    return FThrowAway.get();
}

TgmXMLString TgmXMLParser::Name(const char* data, qsizetype size, bool share)
{
    TgmXMLString s = TgmXMLString::Borrow(data, size);
    return share && FSharedStrings ? FSharedStrings->Add(s) : s;
}

TgmXMLString TgmXMLParser::DecodeValue(char* data, qsizetype size)
{
    if (FEncoding == gmxeWindows) {
        // Converted text can be longer than its source (the euro sign grows from one byte to
        // three), so it cannot go back into the buffer and gets its own storage. Escapes are
        // decoded after the conversion, and the string is then cut to the decoded length.
        const QByteArray utf8 = uiCodePageToUtf8(FCodePage, QByteArrayView(data, size));
        TgmXMLString s = TgmXMLString::Allocate(utf8.size());
        if (utf8.isEmpty())
            return s;
        std::memcpy(s.MutableData(), utf8.constData(), size_t(utf8.size()));
        s.Truncate(TgmXMLHelper::DecodeInPlace(s.MutableData(), utf8.size()));
        return s;
    }
    return TgmXMLString::Borrow(data, TgmXMLHelper::DecodeInPlace(data, size));
}

char* TgmXMLParser::MatchComment(char* p)
{
    const qsizetype remain = FEnd - p;
    auto findEnd = [&](char* from, const char* marker, char*& noEndFrom) -> char* {
        // A search that failed from one position must fail from any later one too, since it would
        // cover only a part of the same bytes.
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

void TgmXMLParser::SkipLessThanToken()
{
    if (FEnd - FPos >= 2 && FPos[1] == '!') {
        if (char* end = MatchComment(FPos)) {
            FPos = end;
            return;
        }
    }
    // The cursor has to pass the "<" that cut a tag short: after a dropped declaration Parse goes
    // on from here, whereas an unclosed element ends the parse.
    FPos += (FEnd - FPos >= 2 && FPos[1] == '/') ? 2 : 1;
}

// Expects the cursor just behind "<". Returns the node itself when the tag stays open, its parent
// when the tag closes itself, and null when the tag is cut off. The first token becomes the name;
// for c r="A1" the next word adds attribute r, "=" sets afterEqual, and A1 becomes the value of r.
TgmXMLNode* TgmXMLParser::ParseTag(TgmXMLNode* node, bool shareNames)
{
    bool haveName = false;
    bool afterEqual = false;
    TgmXMLNodeAttribute* last = nullptr;
    for (;;) {
        while (FPos < FEnd && IsBlank(*FPos))
            ++FPos;
        if (FPos >= FEnd)
            return nullptr;
        const char c = *FPos;
        char* tokenStart;
        qsizetype tokenLength;
        if (c == '"' || c == '\'') {
            // A quoted value ends at the same quote, "<", ">" or the end.
            tokenStart = ++FPos;
            while (FPos < FEnd && *FPos != c && *FPos != '<' && *FPos != '>')
                ++FPos;
            tokenLength = FPos - tokenStart;
            if (FPos < FEnd && *FPos == c)
                ++FPos;
        } else if ((c == '/' || c == '?') && FEnd - FPos >= 2 && FPos[1] == '>') {
            FPos += 2;
            return node->Parent();
        } else if (c == '<') {
            SkipLessThanToken();
            return nullptr;
        } else if (c == '=') {
            ++FPos;
            afterEqual = true;
            continue;
        } else if (c == '>') {
            ++FPos;
            return node;
        } else if (c == '/') {
            // A lone slash is taken as a one-byte token. It is a word stop, so the branch below
            // would read nothing and the loop would never advance.
            tokenStart = FPos++;
            tokenLength = 1;
        } else {
            tokenStart = FPos;
            while (FPos < FEnd && !kWordStops.Stop[static_cast<unsigned char>(*FPos)])
                ++FPos;
            tokenLength = FPos - tokenStart;
        }
        if (!haveName) {
            node->SetParsedName(Name(tokenStart, tokenLength, shareNames));
            haveName = true;
        } else if (afterEqual && last) {
            last->SetParsedValue(DecodeValue(tokenStart, tokenLength));
        } else {
            last = node->Attributes().AddParsed(Name(tokenStart, tokenLength, shareNames));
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
        // "windows-1251" leaves "1251" after the eight-byte prefix; a rest that is not a number
        // gives code page 0.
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
    // Comes last because it sets how DecodeValue treats whatever is read from here on; the
    // declaration's own values are already decoded.
    DetectEncoding(encoding);
}

void TgmXMLParser::SetNodeText(TgmXMLNode* node, char* start, char* end)
{
    if (!start)
        return;
    const TgmXMLNodeAttribute* space = node->Attributes().First() ? node->Attributes().Find("xml:space") : nullptr;
    if (!space || !space->Value().SameText("preserve")) {
        // Only bytes below 32 go, so a plain space stays: a line feed, a space and "a" become a
        // space and "a". This runs before decoding, so control characters written as escapes are
        // kept.
        while (start < end && static_cast<unsigned char>(*start) < 32)
            ++start;
        while (end > start && static_cast<unsigned char>(end[-1]) < 32)
            --end;
    }
    // 12 is the nine-byte opening marker plus the three-byte closing one. An empty section leaves
    // start equal to end, and no text is set.
    if (end - start >= 12 && std::memcmp(start, "<![CDATA[", 9) == 0) {
        start += 9;
        end -= 3;
    }
    if (end > start)
        node->SetParsedText(DecodeValue(start, end - start));
}

void TgmXMLParser::Parse(char* buffer, qsizetype count)
{
    TgmXMLNode* current = FDocument->Root();
    current->Clear();
    FPos = buffer;
    FEnd = buffer + count;
    FNoCommentEndFrom = FNoCDataEndFrom = nullptr;
    // Null means that no text run is open, which makes SetNodeText return at once.
    char* textStart = nullptr;
    while (FPos < FEnd) {
        // Between tags every token but those starting with "<" is skipped.
        char* lt = static_cast<char*>(std::memchr(FPos, '<', size_t(FEnd - FPos)));
        if (!lt)
            break;
        FPos = lt;
        const char next = FEnd - lt >= 2 ? lt[1] : '\0';
        if (next == '/') {
            // An element with children was given its text when a child began, so only a leaf takes
            // the run that ends at its closing tag.
            if (!current->HasChildren())
                SetNodeText(current, textStart, lt);
            FPos = lt + 2;
            textStart = nullptr;
            // The root has no parent, so a closing tag met there ends the parse.
            current = current->Parent();
            if (!current)
                break;
        } else if (next == '!') {
            // textStart is left alone here, so the run continues across the section and a CDATA
            // block reaches SetNodeText with its markers.
            if (char* end = MatchComment(lt)) {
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
            // The child is linked before its tag is read, so an element cut off by the end of the
            // data stays in the tree with the attributes read so far.
            TgmXMLNode* child = current->AddChild(TgmXMLString());
            TgmXMLNode* result = ParseTag(child, true);
            if (!result)
                break;
            current = result;
            textStart = FPos;
        }
    }
}
