#pragma once
// TgmXMLParser: a forgiving, non-validating parser that builds a document's
// node tree from the raw bytes of its text. It never raises for malformed
// markup: it keeps what it could read and stops quietly where it cannot go
// on. It tracks the current element instead of recursing, so nesting depth
// costs no stack.
//
// What it keeps: an element's name and attributes, and one text per element
// (the run before its first child, or the whole content of a leaf, with
// control characters trimmed unless xml:space is "preserve"). Closing tags
// are not matched against the open element. A declaration naming
// "windows-125x" makes values and texts convert from that code page.
//
// The parser works in place on the document's buffer: names, values and
// texts are views into it, decoded in place (decoding never lengthens text),
// so a large part costs no allocation per string. Element and attribute
// names go through TgmXMLSharedStrings, so equal names share one view.

#include "spreadsheet/formats/xlsx/XmlString.h"

#include <memory>
#include <vector>

class TgmXMLDocument;
class TgmXMLNode;

enum TgmXMLEncoding : quint8 { gmxeNone, gmxeUTF8, gmxeWindows };

enum TgmXMLTokenID : quint8 {
    ttUnknown,        // a word or a quoted value
    ttEqual,          // "="
    ttTagHeaderBegin, // "<"
    ttTagHeaderEnd,   // ">"
    ttTagEnd,         // "/>" or "?>"
    ttTagFooter,      // "</"
    ttComment,        // a whole comment or CDATA section
};

// The parser's interning table: 65,535 buckets of chained entries.
class TgmXMLSharedStrings
{
public:
    static constexpr quint32 FTableSize = 65535;

    TgmXMLSharedStrings();
    // The table's string equal to the given one, added when missing.
    TgmXMLString Add(const TgmXMLString& value);
    static quint32 Hash(QByteArrayView bytes) noexcept;
    int Count() const { return int(FValues.size()); }

private:
    struct TValue
    {
        quint32 Hash;
        TgmXMLString Value;
        qint32 Next; // index of the next entry of the chain, -1 at the end
    };
    std::vector<qint32> FBuckets;
    std::vector<TValue> FValues;
};

class TgmXMLParser
{
public:
    TgmXMLParser(TgmXMLDocument* document, bool shareStrings);
    virtual ~TgmXMLParser();
    TgmXMLParser(const TgmXMLParser&) = delete;
    TgmXMLParser& operator=(const TgmXMLParser&) = delete;

    // Builds the document's tree from the buffer, which is decoded in place
    // and must stay alive, unchanged, as long as the tree it produced.
    void Parse(char* buffer, qsizetype count);

    TgmXMLEncoding Encoding() const { return FEncoding; }
    int CodePage() const { return FCodePage; }

private:
    TgmXMLNode* ParseTag(TgmXMLNode* node, bool shareNames);
    void ParseDeclaration();
    void DetectEncoding(QByteArrayView encoding);
    void SetNodeText(TgmXMLNode* node, char* start, char* end);
    TgmXMLString DecodeValue(char* data, qsizetype size);
    TgmXMLString Name(const char* data, qsizetype size, bool share);
    // A comment or CDATA token at p ("<!" first): its end, or nullptr.
    char* MatchComment(char* p);
    // Consumes the token that begins with "<" at the cursor.
    void SkipLessThanToken();
    TgmXMLNode* ThrowAwayNode();

    TgmXMLDocument* FDocument;
    std::unique_ptr<TgmXMLSharedStrings> FSharedStrings;
    std::unique_ptr<TgmXMLNode> FThrowAway;
    char* FPos = nullptr;
    char* FEnd = nullptr;
    // Searches for "-->" and "]]>" that failed from these positions on need
    // not be repeated: without them unclosed markers would cost quadratic time.
    char* FNoCommentEndFrom = nullptr;
    char* FNoCDataEndFrom = nullptr;
    TgmXMLEncoding FEncoding = gmxeNone;
    int FCodePage = 0;
};
