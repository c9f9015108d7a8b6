#pragma once
// The XML node tree: elements (TgmXMLNode) with their ordered attribute lists
// (TgmXMLNodeAttributes of TgmXMLNodeAttribute) and child lists. Names,
// values and texts are TgmXMLString (UTF-8); the typed accessors convert.
//
// Nodes and attributes live in an arena (see XmlArena.h): a document's, or
// the private one of a node made with new; a parent owns its children and
// deleting a node unlinks it from its parent. Freeing, copying and writing
// walk the tree with loops, never recursion, so a document nested 100,000
// deep is handled like a flat one.
//
// The layout is kept small because a large sheet has millions of nodes (56
// bytes a node, 24 an attribute): links are 32-bit arena references, names
// of elements and attributes are indexes into the arena's interning table,
// siblings and attributes are singly linked with the first sibling's back
// link pointing at the last (so the parent needs no last link), and the
// cursor that keeps walking by index linear sits in the arena, not in every
// node.
//
// Mixed content is kept in two pieces: an element's text is what stands
// before its first child, and each element's following text is what stands
// after its end tag up to the next tag (the "def" of "<B>abc</B>def"). Readers
// that know only elements and leading texts see the tree as before; the
// writer puts the text before the children and the following text after the
// end tag. Whitespace-only following text is dropped like indentation. Few
// nodes have a following text, so the arena keeps it aside by node instead
// of growing every node.

#include "spreadsheet/formats/xml/XmlArena.h"
#include "spreadsheet/formats/xml/XmlDateTime.h"
#include "spreadsheet/formats/xml/XmlString.h"

#include <QList>
#include <QVariant>

#include <functional>

class QIODevice;
class TgmXMLNode;
class TgmXMLOutput;

// An attribute of a list lives in its node's arena and is made and freed by
// the list alone; one made on its own (on the stack or with new) is in no
// list and keeps its name on the heap.
class TgmXMLNodeAttribute
{
public:
    TgmXMLNodeAttribute() = default;
    TgmXMLNodeAttribute(TgmXMLString name, TgmXMLString value);
    // Copies name and value; the copy is in no list, and assigning to an
    // attribute keeps its place in its list.
    TgmXMLNodeAttribute(const TgmXMLNodeAttribute& other) : TgmXMLNodeAttribute(other.Name(), other.FValue) {}
    TgmXMLNodeAttribute& operator=(const TgmXMLNodeAttribute& other);
    ~TgmXMLNodeAttribute();

    const TgmXMLString& Name() const;
    void SetName(const TgmXMLString& name);
    // The unescaped value in UTF-8.
    const TgmXMLString& Value() const { return FValue; }
    void SetValue(const TgmXMLString& value) { FValue = value; }

    QString ValueAsString() const { return FValue.ToString(); }
    void SetValueAsString(QStringView value) { FValue = TgmXMLString::FromString(value); }
    bool ValueAsBoolean() const;
    void SetValueAsBoolean(bool value) { FValue = value ? "1" : "0"; }
    // Decimal text; "true" or "false" in any case give 1 or 0; anything else
    // raises EgmXMLConvertError.
    qint32 ValueAsInteger() const;
    void SetValueAsInteger(qint32 value);
    qint64 ValueAsInt64() const;
    void SetValueAsInt64(qint64 value);
    double ValueAsFloat() const;
    void SetValueAsFloat(double value);
    double ValueAsDateTime() const;
    void SetValueAsDateTime(double value);

    TgmXMLNodeAttribute* Next() const
    {
        const quint32 next = NextRef();
        return InList() && !(next & kEndTag) ? TgmXMLArena::Of(this)->At<TgmXMLNodeAttribute>(next) : nullptr;
    }
    // Walks the list (attribute lists are short).
    TgmXMLNodeAttribute* Prev() const;

    // For the parser: the value without a copy.
    void SetParsedValue(TgmXMLString value) { FValue = std::move(value); }

private:
    friend class TgmXMLNodeAttributes;
    friend class TgmXMLParser;
    // FLink of an attribute in a list: bit 0 set, the name index in bits 1
    // to 31, and in the upper half the reference of the next attribute or,
    // for the last one, of the node tagged with kEndTag (so that Prev finds
    // the start without a back link). Of an attribute in no list: the heap
    // string holding its name, or 0.
    static constexpr quint64 kInList = 1;
    static constexpr quint32 kEndTag = 0x80000000u;

    bool InList() const noexcept { return FLink & kInList; }
    quint32 NameIndex() const noexcept { return quint32(FLink) >> 1; }
    quint32 NextRef() const noexcept { return quint32(FLink >> 32); }
    void SetLink(quint32 nameIndex, quint32 next) noexcept
    {
        FLink = quint64(next) << 32 | quint64(nameIndex) << 1 | kInList;
    }
    void SetNextRef(quint32 next) noexcept { FLink = (FLink & 0xFFFFFFFFu) | quint64(next) << 32; }
    const TgmXMLString* NameHolder() const noexcept { return reinterpret_cast<const TgmXMLString*>(FLink); }

    TgmXMLString FValue;
    quint64 FLink = 0;
};

// The attribute list of one node, in the order of addition. Names need not be
// unique: Add always appends, lookups and setters use the first match, and
// names compare ignoring the case of ASCII letters.
class TgmXMLNodeAttributes
{
public:
    // Only a node makes its list, as its member (Node finds the node from
    // the list's own address).
    explicit TgmXMLNodeAttributes(TgmXMLNode* node);
    ~TgmXMLNodeAttributes() { Clear(); }
    TgmXMLNodeAttributes(const TgmXMLNodeAttributes&) = delete;
    TgmXMLNodeAttributes& operator=(const TgmXMLNodeAttributes&) = delete;

    TgmXMLNode* Node() const;
    int Count() const;
    TgmXMLNodeAttribute* First() const { return TgmXMLArena::Of(this)->At<TgmXMLNodeAttribute>(FFirst); }
    // Walks the list.
    TgmXMLNodeAttribute* Last() const;

    bool Find(QByteArrayView name, TgmXMLNodeAttribute*& attr) const;
    TgmXMLNodeAttribute* Find(QByteArrayView name) const;
    bool Exists(QByteArrayView name) const { return Find(name) != nullptr; }

    TgmXMLNodeAttribute* Add(const TgmXMLString& name);
    TgmXMLNodeAttribute* Add(const TgmXMLString& name, const TgmXMLString& value);
    TgmXMLNodeAttribute* Add(const TgmXMLString& name, const char* value) { return Add(name, TgmXMLString(value)); }
    TgmXMLNodeAttribute* Add(const TgmXMLString& name, const QString& value);
    TgmXMLNodeAttribute* Add(const TgmXMLString& name, int value);
    TgmXMLNodeAttribute* Add(const TgmXMLString& name, qint64 value);
    TgmXMLNodeAttribute* Add(const TgmXMLString& name, quint64 value);
    TgmXMLNodeAttribute* Add(const TgmXMLString& name, double value);

    void Assign(const TgmXMLNodeAttributes& source);
    void Clear();
    // Removes the first attribute of that name, when there is one.
    void Delete(QByteArrayView name);

    TgmXMLString GetValue(QByteArrayView name, const TgmXMLString& defaultValue = {}) const;
    QString GetValueAsString(QByteArrayView name, const QString& defaultValue = {}) const;
    bool GetValueAsBoolean(QByteArrayView name, bool defaultValue = false) const;
    // Raises EgmXMLConvertError for a value that is not a number.
    double GetValueAsFloat(QByteArrayView name, double defaultValue = 0) const;
    // The default also for a value that is not an integer.
    qint32 GetValueAsInteger(QByteArrayView name, qint32 defaultValue = 0) const;
    qint64 GetValueAsInt64(QByteArrayView name, qint64 defaultValue = 0) const;
    double GetValueAsDateTime(QByteArrayView name, double defaultValue = 0) const;
    // 0 false, 1 true, 2 when the attribute is missing.
    int GetValueAsDefaultBoolean(QByteArrayView name) const;
    // Fills the record and returns true when the attribute exists.
    bool GetValueAsDateTime(QByteArrayView name, TgmXMLDateTime& value) const;

    void SetValue(QByteArrayView name, const TgmXMLString& value);
    void SetValueAsString(QByteArrayView name, QStringView value);
    void SetValueAsBoolean(QByteArrayView name, bool value);
    void SetValueAsInteger(QByteArrayView name, qint32 value);
    void SetValueAsInt64(QByteArrayView name, qint64 value);
    void SetValueAsFloat(QByteArrayView name, double value);
    void SetValueAsDateTime(QByteArrayView name, const TgmXMLDateTime& value);
    void SetValueAsDateTime(QByteArrayView name, double value);
    // 2 deletes the attribute, 1 writes "1", 0 writes "0".
    void SetValueAsDefaultBoolean(QByteArrayView name, int value);

    // For the parser: appends without the node's checks.
    TgmXMLNodeAttribute* AddParsed(TgmXMLString name);

private:
    friend class TgmXMLParser;
    friend class TgmXMLNodeAttribute;
    // A new attribute in the node's arena with an interned name, appended
    // after last (the list's last attribute, or nullptr when it is empty).
    TgmXMLNodeAttribute* AddParsedAfter(TgmXMLNodeAttribute* last, quint32 nameIndex);
    TgmXMLNodeAttribute* AppendNew(const TgmXMLString& name, const TgmXMLString& value);
    TgmXMLNodeAttribute* FindOrAdd(QByteArrayView name);
    void Free(TgmXMLNodeAttribute* attr) noexcept;

    // The first attribute's reference.
    quint32 FFirst = 0;
};

using TgmXMLNodeForEachProc = std::function<void(TgmXMLNode* node, void* userData)>;

class TgmXMLNode
{
public:
    GM_XML_ARENA_OPERATORS

    TgmXMLNode();
    // Unlinks the node from its parent and frees its subtree.
    virtual ~TgmXMLNode();
    TgmXMLNode(const TgmXMLNode&) = delete;
    TgmXMLNode& operator=(const TgmXMLNode&) = delete;

    // A new last child of the class CreateNode makes, in this node's arena.
    TgmXMLNode* AddChild(const TgmXMLString& tagName);
    // Makes this node a copy of the source's name, text, attributes and
    // subtree as they were before the call (the source may be inside this
    // node's subtree or hold this node).
    void Assign(const TgmXMLNode& source);
    // Empties the attributes and frees the children; name and text stay.
    virtual void Clear();

    bool HasAttribute(QByteArrayView name) const { return FAttributes.Exists(name); }
    // A string variant is stored as it is, anything else as its text.
    void SetAttribute(QByteArrayView name, const QVariant& value);

    // First child whose name equals the name ignoring ASCII case.
    virtual bool FindChild(QByteArrayView name, TgmXMLNode*& node) const;
    TgmXMLNode* FindChild(QByteArrayView name) const;
    // Walks a path of names down from this node, creating missing children
    // when asked; true when the path is not empty and a node was reached.
    bool FindChild(const QList<QByteArrayView>& names, TgmXMLNode*& node, bool canCreate = false);
    bool FindChild(std::initializer_list<QByteArrayView> names, TgmXMLNode*& node, bool canCreate = false)
    {
        return FindChild(QList<QByteArrayView>(names), node, canCreate);
    }
    void ForEach(const TgmXMLNodeForEachProc& proc, void* userData = nullptr);
    // The text of the named child, or an empty string.
    QString GetChildValue(QByteArrayView name) const;

    int Count() const { return FCount; }
    TgmXMLNode* First() const { return Link(FFirst); }
    TgmXMLNode* Last() const { return FFirst ? Link(Link(FFirst)->FPrevC) : nullptr; }
    bool HasChildren() const { return FFirst != 0; }
    // Position among the parent's children; -1 without a parent.
    int Index() const;
    // Raises EuiArgumentOutOfRange "List index out of bounds (%d)".
    TgmXMLNode* GetItem(int index) const;
    // Ancestors minus one: the document's elements have level 0.
    int Level() const;
    TgmXMLNode* Next() const { return Link(FNext); }
    TgmXMLNode* Prev() const;
    TgmXMLNode* Parent() const { return Link(FParent); }
    bool IsEmpty() const { return GetIsEmpty(); }

    const TgmXMLString& Name() const;
    void SetName(const TgmXMLString& name);
    QString NameAsString() const { return Name().ToString(); }
    TgmXMLString NameScope() const;
    TgmXMLString NameWithoutNameScope() const;

    const TgmXMLString& Text() const { return FText; }
    void SetText(const TgmXMLString& text) { FText = text; }
    QString TextAsString() const { return FText.ToString(); }
    void SetTextAsString(QStringView text) { FText = TgmXMLString::FromString(text); }
    // The text after the element's end tag, up to the next tag.
    const TgmXMLString& FollowingText() const { return Arena()->FollowingText(this); }
    void SetFollowingText(const TgmXMLString& text) { Arena()->SetFollowingText(this, text); }
    QString FollowingTextAsString() const { return FollowingText().ToString(); }
    bool TextAsBoolean() const;
    void SetTextAsBoolean(bool value);
    double TextAsDateTime() const;
    void SetTextAsDateTime(double value);

    TgmXMLNodeAttributes& Attributes() { return FAttributes; }
    const TgmXMLNodeAttributes& Attributes() const { return FAttributes; }

    // Writes the node and its subtree as XML text: with autoIndent, one
    // element a line indented by its level in tabs.
    void WriteToStream(QIODevice& stream, bool autoIndent);
    void WriteToOutput(TgmXMLOutput& out, bool autoIndent);
    // Writes every child in order.
    void WriteChildren(TgmXMLOutput& out, bool autoIndent);

    // Sets "xml:space" to "preserve" when the text needs it, removes it otherwise.
    virtual void UpdateXmlSpace();
    virtual void ExtensionHook() {}

    // For the parser: the name and text without copies.
    void SetParsedName(TgmXMLString name) { SetName(name); }
    void SetParsedText(TgmXMLString text) { FText = std::move(text); }
    void SetParsedFollowingText(TgmXMLString text) { Arena()->SetFollowingText(this, std::move(text)); }

protected:
    // The node that AddChild makes (the node's own kind), in the given arena.
    virtual TgmXMLNode* CreateNode(TgmXMLArena* arena) const;
    virtual bool GetIsEmpty() const;
    virtual void WriteAttributes(TgmXMLOutput& out);
    // Writes something in place of the node (a packed node's bytes); true when it did.
    virtual bool WriteReplacement(TgmXMLOutput& out);
    // Called before an attribute is added; raises to refuse.
    virtual void CheckAttributesChange() {}

private:
    friend class TgmXMLNodeAttributes;
    friend class TgmXMLParser;
    TgmXMLArena* Arena() const noexcept { return TgmXMLArena::Of(this); }
    TgmXMLNode* Link(quint32 ref) const noexcept { return Arena()->At<TgmXMLNode>(ref); }
    static TgmXMLNode* FromAttributes(const TgmXMLNodeAttributes* attributes) noexcept;
    void FreeChildren();
    void Unlink();
    void Append(TgmXMLNode* child) noexcept;
    bool IsXmlSpacePreserve() const;
    void WriteSubtree(TgmXMLOutput& out, bool autoIndent);
    void CopySubtreeFrom(const TgmXMLNode& source);

    TgmXMLString FText;
    TgmXMLNodeAttributes FAttributes;
    // References of the parent, the first child, the next sibling and the
    // previous sibling (the first child's is the last child).
    quint32 FParent = 0;
    quint32 FFirst = 0;
    quint32 FNext = 0;
    quint32 FPrevC = 0;
    // The name in the arena's interning table; 0 is the empty name.
    quint32 FNameIndex = 0;
    int FCount = 0;
};
