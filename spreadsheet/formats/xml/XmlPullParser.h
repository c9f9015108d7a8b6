#pragma once
// TgmXMLPullParser: reads an XML text one tag at a time without building a
// tree, for parts too large to hold as nodes (the rows of a sheet). It reads
// the markup the way the tree parser (TgmXMLParser) does, so that the two
// give the same names, attribute values and texts:
// - closing tags are not matched against the open element: each one ends
//   the innermost open element (unless MatchEndTags asks otherwise);
// - the text of an element is the run before its first child (the whole
//   content of a leaf), with bytes below 32 trimmed from both ends unless
//   xml:space is "preserve" and a CDATA section unwrapped;
// - values and texts are decoded in place (entities, character references
//   and underscore escapes; decoding never lengthens them). No DTD is read
//   and no entity is ever expanded beyond the predefined ones.
// The text must be UTF-8: a part in another encoding is converted first.
//
// Nesting costs a counter, not stack or memory; an element's attributes are
// kept in one reused list, so reading allocates nothing per tag.

#include "spreadsheet/formats/xml/XmlNamespaces.h"
#include "spreadsheet/formats/xml/XmlTagScanner.h"

#include <QByteArrayView>

#include <functional>
#include <vector>

class TgmXMLPullParser
{
public:
    enum TToken : quint8 { xptEnd, xptStartElement, xptEndElement };

    // Reads from data, which it decodes in place: keep it alive and do not
    // read it as the original text afterwards.
    TgmXMLPullParser(char* data, qsizetype size);

    // A text read a piece at a time, for a part too large to hold whole.
    // When reading reaches the end of a piece, between two tags, AMore is
    // asked for the next one: it hands it over with Continue, the bytes not
    // read yet (from Position() on) at its front, and answers true; false at
    // the end of the text. A piece must end between tags, and every view
    // into a piece (names, values, TagStart) is gone once the next one is
    // given; end tags cannot be matched (MatchEndTags) across pieces.
    void SetMore(std::function<bool()> AMore) { FMore = std::move(AMore); }
    void Continue(char* data, qsizetype size)
    {
        FPos = data;
        FEnd = data + size;
    }

    // The next start or end tag; an empty element ("<a/>") gives both. Text,
    // comments, processing instructions and declarations are passed over.
    TToken Next();
    TToken Token() const { return FToken; }
    // The elements open around the current tag: 1 for a top-level start
    // tag, 0 after its end tag.
    int Depth() const { return FDepth; }
    // The largest Depth so far, for a reader that bounds how deep its
    // markup may nest.
    int Deepest() const { return FDeepest; }

    // The current tag's name, with its prefix, and without it. Names are
    // given with the prefix the readers match for their namespace (see
    // XmlNamespaces.h), attribute names too.
    QByteArrayView Name() const { return FName; }
    QByteArrayView LocalName() const;
    // The local name compared ignoring ASCII case.
    bool IsElement(QByteArrayView ALocalName) const;

    // The attributes of the current start tag, values decoded.
    // A value is decoded when first asked for: the markup of an element
    // whose values and text were never read is still as written, from
    // TagStart on.
    int AttributeCount() const { return int(FAttributes.size()); }
    QByteArrayView AttributeName(int AIndex) const { return FAttributes[size_t(AIndex)].Name; }
    QByteArrayView AttributeValue(int AIndex);
    // The index of the attribute of that name (compared ignoring ASCII
    // case); -1 when the tag has none.
    int FindAttribute(QByteArrayView AName) const;

    // At a start tag: the element's text, then on to its end tag (which the
    // parser is at afterwards), its children passed over.
    QByteArrayView ReadElementText();
    // At a start tag: on to its end tag, its content passed over.
    void SkipElement();

    // From now on end tags are matched by their local name (ignoring ASCII
    // case) against the open elements, for damaged markup: one that closes
    // no open element, nor the element AEnclosing around the text read, is
    // passed over; one that closes an outer element closes the elements
    // inside it too, an end tag each. Elements nested deeper than
    // MaxMatchedDepth are closed by any end tag, as without matching.
    void MatchEndTags(QByteArrayView AEnclosing);
    static constexpr int MaxMatchedDepth = 64;
    // While end tags are matched, right after an end token: whether the end
    // tag that gave it closes outer elements too, and taking it back as a
    // stray tag passed over (the elements it closed are open again), for a
    // reader that sees its element's content go on after it.
    bool ClosesOuterElements() const { return FPendingCloses > 0; }
    void TakeBackEndTag();
    // At a start tag: takes it as a sibling of the element around it, as if
    // that element's end tag had come right before it, for a reader that
    // meets an element that cannot nest in damaged markup.
    void CloseEnclosingElement();
    // The local name of the tag the text goes on with after the current
    // one (white space passed over), and whether it is an end tag; empty
    // when text or other markup comes first.
    QByteArrayView PeekTagName(bool& AEndTag) const;
    // Short roads for the plain markup nearly every cell of a sheet is
    // written in; each reads exactly what the general calls would, or
    // nothing (answering false) when the text does not go on in that form.
    // ReadPlainLeaf: when the text goes on right away with "<n>text</n>"
    // (n the one-byte name AName, no attributes, no markup in the text),
    // reads it as Next() and ReadElementText() would: the parser is at its
    // end tag afterwards. ReadPlainEndTag: when the text goes on right away
    // with "</n>" and that closes the innermost open element alone, reads it
    // as Next() would.
    bool ReadPlainLeaf(char AName, QByteArrayView& AText);
    bool ReadPlainEndTag(char AName);
    // Where the current tag's "<" is, and where the text after the current
    // tag begins: a start tag and the matching SkipElement span the
    // element's markup.
    const char* TagStart() const { return FTagStart; }
    const char* Position() const { return FPos; }

private:
    struct TAttribute
    {
        QByteArrayView Name;
        char* Value;
        qsizetype Size;
        bool Decoded;
    };
    // Reads the tag after its "<"; false at the end of the text.
    bool ParseTag();
    // ParseTag for a tag in the plain form nearly every tag of a sheet is
    // written in; false, nothing read, for any other.
    bool ParsePlainTag();
    QByteArrayView Decode(char* AData, qsizetype ASize);
    // The text from AStart to the next tag, as the tree parser keeps it.
    QByteArrayView TextTo(char* AStart, char* AEnd);
    // While end tags are matched: whether the current end tag closes an
    // open element (queueing the end tags of those inside it).
    bool ClosesOpenElement();
    // At a start tag: takes its namespace declarations, and renames.
    void TakeNamespaces();
    // Gives the current tag's names with the readers' prefixes.
    void RenameNames();

    char* FPos;
    char* FEnd;
    const char* FTagStart = nullptr;
    TToken FToken = xptEnd;
    int FDepth = 0;
    int FDeepest = 0;
    bool FPendingEnd = false;
    // End tags still to give for elements closed by an outer end tag, and
    // how many the last end tag closes in all.
    int FPendingCloses = 0;
    int FTagCloses = 0;
    // The names of the open elements by depth (views into the text), and
    // the local name of the element around the text (the caller's text,
    // which must outlive the parser), while end tags are matched (empty
    // otherwise).
    std::vector<QByteArrayView> FOpenNames;
    QByteArrayView FEnclosingName;
    QByteArrayView FName;
    // The current start tag's name as written, and the renamed names
    // (FName and the attributes' names point into them when renamed).
    QByteArrayView FWrittenName;
    TgmXMLNamespaceScope FNamespaces;
    QByteArray FRenamedName;
    std::vector<QByteArray> FRenamedAttributes;
    std::vector<TAttribute> FAttributes;
    TgmXMLCommentMatcher FComments;
    std::function<bool()> FMore;
};
