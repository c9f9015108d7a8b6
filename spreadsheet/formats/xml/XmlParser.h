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
// The parser works in place on the document's buffer: values and texts are
// views into it, decoded in place only where an escape is present (decoding
// never lengthens text), so a large part costs no allocation per string.
// Element and attribute names are interned in the tree's arena
// (TgmXMLSharedStrings), through a small cache of the names last seen, so
// that a sheet's repeated names cost a few compares each.

#include "spreadsheet/formats/xml/XmlSharedStrings.h"
#include "spreadsheet/formats/xml/XmlTagScanner.h"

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

class TgmXMLParser
{
public:
    // Names are always interned, as the tree stores them as indexes into its
    // table.
    explicit TgmXMLParser(TgmXMLDocument* document);
    virtual ~TgmXMLParser();
    TgmXMLParser(const TgmXMLParser&) = delete;
    TgmXMLParser& operator=(const TgmXMLParser&) = delete;

    // Builds the document's tree from the buffer, which is decoded in place
    // and must stay alive, unchanged, as long as the tree it produced.
    void Parse(char* buffer, qsizetype count);

    TgmXMLEncoding Encoding() const { return FEncoding; }
    int CodePage() const { return FCodePage; }
    // How deep the elements of the last text nested (1: top-level elements
    // only), for a reader that bounds it.
    int Deepest() const { return FDeepest; }
    // Whether the text declares a namespace with a prefix other than the
    // one the readers match, so that its names need renaming (see
    // XmlNamespaces.h).
    bool RenamesNames() const { return FRenamesNames; }

private:
    // Reads a tag after its "<" into the node; nameNode is false for the
    // throw-away node of declarations, whose name nobody reads.
    TgmXMLNode* ParseTag(TgmXMLNode* node, bool nameNode);
    void ParseDeclaration();
    void DetectEncoding(QByteArrayView encoding);
    void SetNodeText(TgmXMLNode* node, char* start, char* end);
    // The text after the node's end tag; whitespace only is dropped.
    void SetNodeFollowingText(TgmXMLNode* node, char* start, char* end);
    TgmXMLString DecodeValue(char* data, qsizetype size);
    // The interned index of an element or attribute name.
    quint32 NameIndex(const char* data, qsizetype size);
    // Consumes the token that begins with "<" at the cursor.
    void SkipLessThanToken();
    TgmXMLNode* ThrowAwayNode();

    // A name of up to eight bytes as a number, with its length.
    struct TRecentName
    {
        quint64 Key = 0;
        quint32 Length = 0;
        quint32 Index = 0;
    };
    static constexpr int kRecentNames = 64;

    TgmXMLDocument* FDocument;
    TgmXMLSharedStrings* FNames = nullptr;
    TRecentName FRecent[kRecentNames];
    TgmXMLNode* FThrowAway = nullptr; // in the document's arena
    char* FPos = nullptr;
    char* FEnd = nullptr;
    TgmXMLCommentMatcher FComments;
    TgmXMLEncoding FEncoding = gmxeNone;
    int FCodePage = 0;
    int FDeepest = 0;
    bool FRenamesNames = false;
};
