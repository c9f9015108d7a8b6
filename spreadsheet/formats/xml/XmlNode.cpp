/*
 * Implements the nodes and attributes of the XML tree: editing, typed values, lookup, copying and
 * writing. Nodes and listed attributes live in an arena and are linked by 32-bit references that
 * have a meaning only there; their names are indexes into the arena's name table. Children form a
 * chain whose backward links are circular, so the first child leads to the last, and attributes
 * form a forward chain whose tagged end leads back to the node. Work on whole subtrees follows
 * these links in loops instead of recursion. Code that changes the child chain must keep links,
 * count and child cursor in agreement.
 */
#include "spreadsheet/formats/xml/XmlNode.h"

#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "spreadsheet/formats/xml/XmlHelper.h"
#include "spreadsheet/formats/xml/XmlOutput.h"

#include <cstddef>
#include <cstdlib>
#include <memory>

namespace {

const QByteArrayView kXmlSpace("xml:space");

TgmXMLString NumberText(qint64 v)
{
    return TgmXMLString(QByteArray::number(v));
}

} // namespace

// ---------------------------------------------------------------------------
// TgmXMLNodeAttribute

bool TgmXMLNodeAttribute::ValueAsBoolean() const
{
    return TgmXMLHelper::DecodeBoolean(FValue);
}

// Tries a number first, then the words "true" and "false" in any case. "3000000000" parses as 64
// bits but exceeds 2147483647, so it falls through to the last line and raises instead of being
// cut short.
qint32 TgmXMLNodeAttribute::ValueAsInteger() const
{
    qint64 v = 0;
    if (gmXMLTryStrToInt64(FValue, v) && v >= INT_MIN && v <= INT_MAX)
        return qint32(v);
    if (FValue.SameText("true"))
        return 1;
    if (FValue.SameText("false"))
        return 0;
    return gmXMLStrToInt(FValue); // raises with the raw value
}

void TgmXMLNodeAttribute::SetValueAsInteger(qint32 value)
{
    FValue = NumberText(value);
}

qint64 TgmXMLNodeAttribute::ValueAsInt64() const
{
    qint64 v = 0;
    if (gmXMLTryStrToInt64(FValue, v))
        return v;
    if (FValue.SameText("true"))
        return 1;
    if (FValue.SameText("false"))
        return 0;
    return gmXMLStrToInt64(FValue);
}

void TgmXMLNodeAttribute::SetValueAsInt64(qint64 value)
{
    FValue = NumberText(value);
}

double TgmXMLNodeAttribute::ValueAsFloat() const
{
    return gmXMLStrToFloat(FValue);
}

// Keeps at most 15 significant digits: the sum 0.1 + 0.2 is stored as "0.3", so reading back need
// not give the same bits.
void TgmXMLNodeAttribute::SetValueAsFloat(double value)
{
    FValue = TgmXMLString(gmXMLFloatToStr(value));
}

double TgmXMLNodeAttribute::ValueAsDateTime() const
{
    TgmXMLDateTime dt;
    dt.Parse(ValueAsString());
    return dt.ToDateTime();
}

void TgmXMLNodeAttribute::SetValueAsDateTime(double value)
{
    TgmXMLDateTime dt;
    dt.Assign(value, false);
    SetValueAsString(dt.ToString());
}

// The attribute belongs to no list yet, so SetName keeps the name in a heap string of its own.
TgmXMLNodeAttribute::TgmXMLNodeAttribute(TgmXMLString name, TgmXMLString value) : FValue(std::move(value))
{
    SetName(name);
}

// Copies name and value only. The target keeps its place in its own list, and the name is stored
// again by the target's rules, so the two may belong to different arenas.
TgmXMLNodeAttribute& TgmXMLNodeAttribute::operator=(const TgmXMLNodeAttribute& other)
{
    if (this != &other) {
        SetName(other.Name());
        FValue = other.FValue;
    }
    return *this;
}

TgmXMLNodeAttribute::~TgmXMLNodeAttribute()
{
    // In a list the name belongs to the arena's table; outside one this object owns the string.
    if (!InList())
        delete NameHolder();
}

// Returns a reference, so the empty name has to be a static object that outlives the call.
const TgmXMLString& TgmXMLNodeAttribute::Name() const
{
    static const TgmXMLString kNoName;
    if (InList())
        return TgmXMLArena::Of(this)->Names().At(NameIndex());
    return NameHolder() ? *NameHolder() : kNoName;
}

// FLink has two uses. In a list it packs the name index with the reference to the next attribute,
// which must be passed on unchanged; outside a list it is the pointer to an owned string.
void TgmXMLNodeAttribute::SetName(const TgmXMLString& name)
{
    if (InList()) {
        SetLink(TgmXMLArena::Of(this)->Names().Intern(name.View()), NextRef());
    } else {
        // The new string is built before the old one is deleted. A failed allocation then leaves
        // the old name in place, and the argument may be this attribute's own Name().
        auto* holder = name.IsEmpty() ? nullptr : new TgmXMLString(name);
        delete NameHolder();
        FLink = reinterpret_cast<quint64>(holder);
    }
}

// The chain has no backward links, so this walks to its end and then again from its start. The
// cost grows with the number of attributes; avoid it inside loops.
TgmXMLNodeAttribute* TgmXMLNodeAttribute::Prev() const
{
    if (!InList())
        return nullptr;
    // The tagged end of the chain leads to the node, and the node to the start.
    const TgmXMLArena* arena = TgmXMLArena::Of(this);
    const TgmXMLNodeAttribute* a = this;
    while (!(a->NextRef() & kEndTag))
        a = arena->At<TgmXMLNodeAttribute>(a->NextRef());
    const TgmXMLNode* node = arena->At<TgmXMLNode>(a->NextRef() & ~kEndTag);
    TgmXMLNodeAttribute* prev = nullptr;
    for (TgmXMLNodeAttribute* b = node->Attributes().First(); b && b != this; b = b->Next())
        prev = b;
    return prev;
}

// ---------------------------------------------------------------------------
// TgmXMLNodeAttributes

TgmXMLNodeAttributes::TgmXMLNodeAttributes(TgmXMLNode*)
{
}

// Computed from the address of the list itself, so it holds only for a list that is the member of
// a node.
TgmXMLNode* TgmXMLNodeAttributes::Node() const
{
    return TgmXMLNode::FromAttributes(this);
}

int TgmXMLNodeAttributes::Count() const
{
    int n = 0;
    for (TgmXMLNodeAttribute* a = First(); a; a = a->Next())
        ++n;
    return n;
}

TgmXMLNodeAttribute* TgmXMLNodeAttributes::Last() const
{
    TgmXMLNodeAttribute* a = First();
    if (a)
        while (TgmXMLNodeAttribute* next = a->Next())
            a = next;
    return a;
}

bool TgmXMLNodeAttributes::Find(QByteArrayView name, TgmXMLNodeAttribute*& attr) const
{
    attr = Find(name);
    return attr != nullptr;
}

// Linear and without regard to case; of several attributes with the same name the first one wins.
TgmXMLNodeAttribute* TgmXMLNodeAttributes::Find(QByteArrayView name) const
{
    // An empty list has FFirst 0, which carries no end tag: the loop below would take it for an
    // attribute.
    if (!FFirst)
        return nullptr;
    const TgmXMLArena* arena = TgmXMLArena::Of(this);
    const TgmXMLSharedStrings& names = arena->Names();
    for (quint32 ref = FFirst; !(ref & TgmXMLNodeAttribute::kEndTag);) {
        auto* a = arena->At<TgmXMLNodeAttribute>(ref);
        if (gmXMLSameText(names.At(a->NameIndex()), name))
            return a;
        ref = a->NextRef();
    }
    return nullptr;
}

// Appends without a search for duplicates. The caller passes the true last attribute, or null for
// an empty list; with any other one, the attributes behind it would drop out of the chain.
TgmXMLNodeAttribute* TgmXMLNodeAttributes::AddParsedAfter(TgmXMLNodeAttribute* last, quint32 nameIndex)
{
    void* memory = TgmXMLArena::Of(this)->Allocate(sizeof(TgmXMLNodeAttribute));
    auto* attr = ::new (memory) TgmXMLNodeAttribute;
    // The new attribute becomes the tagged end that points to the node. It is linked completely
    // before the chain is made to refer to it.
    attr->SetLink(nameIndex, TgmXMLArena::Ref(Node()) | TgmXMLNodeAttribute::kEndTag);
    if (last)
        last->SetNextRef(TgmXMLArena::Ref(attr));
    else
        FFirst = TgmXMLArena::Ref(attr);
    return attr;
}

// Walks to the end of the list first. Code that adds many attributes should keep the last one and
// call AddParsedAfter, as Assign does.
TgmXMLNodeAttribute* TgmXMLNodeAttributes::AddParsed(TgmXMLString name)
{
    return AddParsedAfter(Last(), TgmXMLArena::Of(this)->Names().Intern(name.View()));
}

// The check runs before the chain is touched, so an exception from it leaves the list as it was.
// An attribute of the same name is not looked for; FindOrAdd does that.
TgmXMLNodeAttribute* TgmXMLNodeAttributes::AppendNew(const TgmXMLString& name, const TgmXMLString& value)
{
    Node()->CheckAttributesChange();
    TgmXMLNodeAttribute* a = AddParsed(name);
    a->FValue = value;
    return a;
}

// The counterpart of AddParsedAfter: the memory came from the arena, so the destructor is called
// by hand and the same size is given back. The attribute must already be out of the chain.
void TgmXMLNodeAttributes::Free(TgmXMLNodeAttribute* attr) noexcept
{
    attr->~TgmXMLNodeAttribute();
    TgmXMLArena::Of(this)->Release(attr, sizeof(TgmXMLNodeAttribute));
}

TgmXMLNodeAttribute* TgmXMLNodeAttributes::Add(const TgmXMLString& name)
{
    return AppendNew(name, TgmXMLString());
}

TgmXMLNodeAttribute* TgmXMLNodeAttributes::Add(const TgmXMLString& name, const TgmXMLString& value)
{
    return AppendNew(name, value);
}

TgmXMLNodeAttribute* TgmXMLNodeAttributes::Add(const TgmXMLString& name, const QString& value)
{
    return Add(name, TgmXMLString::FromString(value));
}

TgmXMLNodeAttribute* TgmXMLNodeAttributes::Add(const TgmXMLString& name, int value)
{
    return Add(name, NumberText(value));
}

TgmXMLNodeAttribute* TgmXMLNodeAttributes::Add(const TgmXMLString& name, qint64 value)
{
    return Add(name, NumberText(value));
}

TgmXMLNodeAttribute* TgmXMLNodeAttributes::Add(const TgmXMLString& name, quint64 value)
{
    return Add(name, TgmXMLString(QByteArray::number(value)));
}

TgmXMLNodeAttribute* TgmXMLNodeAttributes::Add(const TgmXMLString& name, double value)
{
    TgmXMLNodeAttribute* a = Add(name);
    a->SetValueAsFloat(value);
    return a;
}

// Replaces the whole list. The test for the same object is needed because Clear would otherwise
// empty the source before it is read.
void TgmXMLNodeAttributes::Assign(const TgmXMLNodeAttributes& source)
{
    if (&source == this)
        return;
    Clear();
    if (!source.FFirst)
        return;
    Node()->CheckAttributesChange();
    // Names are interned again when the source is in another arena.
    TgmXMLSharedStrings& names = TgmXMLArena::Of(this)->Names();
    // A name index counts only in the table of its own arena. Within one arena it is reused as it
    // is, which saves a lookup for each attribute.
    const bool sameArena = TgmXMLArena::Of(&source) == TgmXMLArena::Of(this);
    TgmXMLNodeAttribute* last = nullptr;
    for (TgmXMLNodeAttribute* a = source.First(); a; a = a->Next()) {
        last = AddParsedAfter(last, sameArena ? a->NameIndex() : names.Intern(a->Name().View()));
        last->FValue = a->FValue;
    }
}

void TgmXMLNodeAttributes::Clear()
{
    if (!FFirst)
        return;
    TgmXMLArena* arena = TgmXMLArena::Of(this);
    quint32 ref = FFirst;
    FFirst = 0;
    while (!(ref & TgmXMLNodeAttribute::kEndTag)) {
        auto* a = arena->At<TgmXMLNodeAttribute>(ref);
        // The next reference is read before the attribute is freed, because it is stored inside
        // it.
        ref = a->NextRef();
        Free(a);
    }
}

// Removes the first attribute of that name, in any case, and does nothing when there is none.
void TgmXMLNodeAttributes::Delete(QByteArrayView name)
{
    TgmXMLNodeAttribute* prev = nullptr;
    for (TgmXMLNodeAttribute* a = First(); a; prev = a, a = a->Next()) {
        if (gmXMLSameText(a->Name(), name)) {
            // When the last attribute goes, its tagged end passes to the one before it. When the
            // only attribute goes, FFirst must become 0 and not the tagged reference, since 0 is
            // the mark of an empty list.
            if (prev)
                prev->SetNextRef(a->NextRef());
            else
                FFirst = (a->NextRef() & TgmXMLNodeAttribute::kEndTag) ? 0 : a->NextRef();
            Free(a);
            return;
        }
    }
}

TgmXMLString TgmXMLNodeAttributes::GetValue(QByteArrayView name, const TgmXMLString& defaultValue) const
{
    TgmXMLNodeAttribute* a = Find(name);
    return a ? a->FValue : defaultValue;
}

QString TgmXMLNodeAttributes::GetValueAsString(QByteArrayView name, const QString& defaultValue) const
{
    TgmXMLNodeAttribute* a = Find(name);
    return a ? a->ValueAsString() : defaultValue;
}

bool TgmXMLNodeAttributes::GetValueAsBoolean(QByteArrayView name, bool defaultValue) const
{
    TgmXMLNodeAttribute* a = Find(name);
    return a ? a->ValueAsBoolean() : defaultValue;
}

// The default stands in for a missing attribute only; a value that is no number raises
// EgmXMLConvertError.
double TgmXMLNodeAttributes::GetValueAsFloat(QByteArrayView name, double defaultValue) const
{
    TgmXMLNodeAttribute* a = Find(name);
    return a ? a->ValueAsFloat() : defaultValue;
}

// Unlike the float getter, this gives the default for a malformed or out-of-range value as well as
// for a missing attribute.
qint32 TgmXMLNodeAttributes::GetValueAsInteger(QByteArrayView name, qint32 defaultValue) const
{
    TgmXMLNodeAttribute* a = Find(name);
    if (!a)
        return defaultValue;
    try {
        return a->ValueAsInteger();
    } catch (const EgmXMLConvertError&) {
        return defaultValue;
    }
}

qint64 TgmXMLNodeAttributes::GetValueAsInt64(QByteArrayView name, qint64 defaultValue) const
{
    TgmXMLNodeAttribute* a = Find(name);
    if (!a)
        return defaultValue;
    try {
        return a->ValueAsInt64();
    } catch (const EgmXMLConvertError&) {
        return defaultValue;
    }
}

double TgmXMLNodeAttributes::GetValueAsDateTime(QByteArrayView name, double defaultValue) const
{
    TgmXMLNodeAttribute* a = Find(name);
    return a ? a->ValueAsDateTime() : defaultValue;
}

// Three states in an int: 1 for true, 0 for false and 2 for a missing attribute.
int TgmXMLNodeAttributes::GetValueAsDefaultBoolean(QByteArrayView name) const
{
    TgmXMLNodeAttribute* a = Find(name);
    return a ? (a->ValueAsBoolean() ? 1 : 0) : 2;
}

// Leaves value untouched and returns false when the attribute is missing.
bool TgmXMLNodeAttributes::GetValueAsDateTime(QByteArrayView name, TgmXMLDateTime& value) const
{
    TgmXMLNodeAttribute* a = Find(name);
    if (!a)
        return false;
    value.Parse(a->ValueAsString());
    return true;
}

// The base of the setters below: an existing attribute keeps its position and its spelling, so
// setting "ID" changes the value of "id" and adds nothing.
TgmXMLNodeAttribute* TgmXMLNodeAttributes::FindOrAdd(QByteArrayView name)
{
    TgmXMLNodeAttribute* a = Find(name);
    return a ? a : Add(TgmXMLString(name));
}

void TgmXMLNodeAttributes::SetValue(QByteArrayView name, const TgmXMLString& value)
{
    FindOrAdd(name)->FValue = value;
}

void TgmXMLNodeAttributes::SetValueAsString(QByteArrayView name, QStringView value)
{
    FindOrAdd(name)->SetValueAsString(value);
}

void TgmXMLNodeAttributes::SetValueAsBoolean(QByteArrayView name, bool value)
{
    FindOrAdd(name)->SetValueAsBoolean(value);
}

void TgmXMLNodeAttributes::SetValueAsInteger(QByteArrayView name, qint32 value)
{
    FindOrAdd(name)->SetValueAsInteger(value);
}

void TgmXMLNodeAttributes::SetValueAsInt64(QByteArrayView name, qint64 value)
{
    FindOrAdd(name)->SetValueAsInt64(value);
}

void TgmXMLNodeAttributes::SetValueAsFloat(QByteArrayView name, double value)
{
    FindOrAdd(name)->SetValueAsFloat(value);
}

void TgmXMLNodeAttributes::SetValueAsDateTime(QByteArrayView name, const TgmXMLDateTime& value)
{
    FindOrAdd(name)->SetValueAsString(value.ToString());
}

void TgmXMLNodeAttributes::SetValueAsDateTime(QByteArrayView name, double value)
{
    FindOrAdd(name)->SetValueAsDateTime(value);
}

// The inverse of GetValueAsDefaultBoolean: 2 removes the attribute, 1 writes true and any other
// number writes false.
void TgmXMLNodeAttributes::SetValueAsDefaultBoolean(QByteArrayView name, int value)
{
    if (value == 2)
        Delete(name);
    else
        SetValueAsBoolean(name, value == 1);
}

// ---------------------------------------------------------------------------
// TgmXMLNode

TgmXMLNode::TgmXMLNode() : FAttributes(this)
{
}

// Leaves the parent first, while the sibling links still hold, then frees the subtree. The cursor
// and the following text are kept by the arena and not in the node, so they have to be dropped
// explicitly.
TgmXMLNode::~TgmXMLNode()
{
    Unlink();
    FreeChildren();
    Arena()->ForgetCursor(this);
    Arena()->ForgetFollowingText(this);
}

TgmXMLNode* TgmXMLNode::FromAttributes(const TgmXMLNodeAttributes* attributes) noexcept
{
    // The list is always a node's member, at the same offset in every node.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    constexpr std::size_t offset = offsetof(TgmXMLNode, FAttributes);
#pragma GCC diagnostic pop
    // Steps back from the member to the node that contains it. The result is not const even for a
    // const list.
    return reinterpret_cast<TgmXMLNode*>(reinterpret_cast<char*>(const_cast<TgmXMLNodeAttributes*>(attributes)) - offset);
}

// The first child's FPrevC refers to the last child, whose FNext is 0. A predecessor without a
// next sibling therefore means that this is the first child; an only child refers to itself and
// gives null too.
TgmXMLNode* TgmXMLNode::Prev() const
{
    TgmXMLNode* prev = Link(FPrevC);
    return prev && prev->FNext ? prev : nullptr;
}

// Takes the node out of its parent without freeing it; a node without a parent is left as it is.
void TgmXMLNode::Unlink()
{
    if (!FParent)
        return;
    TgmXMLArena* arena = Arena();
    TgmXMLNode* p = arena->At<TgmXMLNode>(FParent);
    TgmXMLNode* next = arena->At<TgmXMLNode>(FNext);
    // Removing A from A, B, C makes B the first child, and B takes over A's backward link to C.
    // Removing C instead ends the chain at B and points A's backward link, the way to the last
    // child, at B.
    if (arena->At<TgmXMLNode>(p->FFirst) == this) {
        p->FFirst = FNext;
        if (next)
            next->FPrevC = FPrevC;
    } else {
        arena->At<TgmXMLNode>(FPrevC)->FNext = FNext;
        (next ? next : arena->At<TgmXMLNode>(p->FFirst))->FPrevC = FPrevC;
    }
    --p->FCount;
    // The remembered index may no longer fit once a child is gone.
    arena->ForgetCursor(p);
    FParent = FNext = FPrevC = 0;
}

void TgmXMLNode::FreeChildren()
{
    if (!FFirst)
        return;
    TgmXMLArena* arena = Arena();
    // The nodes still to free form one chain through their sibling links; a
    // node's children are spliced in front of the chain before it is freed,
    // so the loop needs neither recursion nor memory of its own.
    quint32 chain = FFirst;
    // The node is made childless before anything is freed, so it never refers to a freed child.
    FFirst = 0;
    FCount = 0;
    arena->ForgetCursor(this);
    while (chain) {
        TgmXMLNode* n = arena->At<TgmXMLNode>(chain);
        chain = n->FNext;
        // With A and B in the chain and A1 and A2 below A, the backward link of A1 finds A2, which
        // is joined to B. The chain becomes A1, A2, B, and A can go.
        if (n->FFirst) {
            TgmXMLNode* first = arena->At<TgmXMLNode>(n->FFirst);
            arena->At<TgmXMLNode>(first->FPrevC)->FNext = chain;
            chain = n->FFirst;
            n->FFirst = 0;
            n->FCount = 0;
        }
        // The parent of a spliced node is already freed at this point. Clearing the links and the
        // child list makes Unlink and FreeChildren return at once when the destructor calls them.
        n->FParent = n->FNext = n->FPrevC = 0;
        delete n;
    }
}

// The node comes from the given arena but has no parent; until Append links it, the caller owns
// it.
TgmXMLNode* TgmXMLNode::CreateNode(TgmXMLArena* arena) const
{
    return new (arena) TgmXMLNode;
}

// Index 0 means that no name was set.
const TgmXMLString& TgmXMLNode::Name() const
{
    static const TgmXMLString kNoName;
    return FNameIndex ? Arena()->Names().At(FNameIndex) : kNoName;
}

void TgmXMLNode::SetName(const TgmXMLString& name)
{
    FNameIndex = Arena()->Names().Intern(name.View());
}

// Takes constant time, since the last child is found through the first one's backward link. The
// child must be unlinked, with FNext 0, and from the same arena, as neither is checked. The cursor
// may stay, because no existing index moves.
void TgmXMLNode::Append(TgmXMLNode* child) noexcept
{
    const quint32 ref = TgmXMLArena::Ref(child);
    child->FParent = TgmXMLArena::Ref(this);
    if (FFirst) {
        TgmXMLNode* first = Link(FFirst);
        Link(first->FPrevC)->FNext = ref;
        child->FPrevC = first->FPrevC;
        first->FPrevC = ref;
    } else {
        FFirst = ref;
        // An only child is its own predecessor, which closes the circle that Prev, Unlink and Last
        // rely on.
        child->FPrevC = ref;
    }
    ++FCount;
}

TgmXMLNode* TgmXMLNode::AddChild(const TgmXMLString& tagName)
{
    TgmXMLNode* child = CreateNode(Arena());
    if (!tagName.IsEmpty()) {
        try {
            child->SetName(tagName);
        } catch (...) {
            // The child is not in the tree yet, so nobody else would free it.
            delete child;
            throw;
        }
    }
    Append(child);
    return child;
}

// Removes attributes and children but keeps the name and the text; Assign overwrites those two
// itself.
void TgmXMLNode::Clear()
{
    FAttributes.Clear();
    FreeChildren();
}

// Appends copies of the source's descendants in document order. The source's own name, text and
// attributes are left to Assign. The two positions move in step: s in the source and d in the
// copy, always one level above s.
void TgmXMLNode::CopySubtreeFrom(const TgmXMLNode& source)
{
    const TgmXMLNode* s = source.First();
    if (!s)
        return;
    TgmXMLNode* d = this; // the copy of s's parent
    for (;;) {
        TgmXMLNode* copy = d->AddChild(s->Name());
        copy->FText = s->FText;
        // Stored only when there is one, so that nodes without following text cause no entry.
        if (const TgmXMLString& following = s->FollowingText(); !following.IsEmpty())
            copy->SetFollowingText(following);
        copy->FAttributes.Assign(s->FAttributes);
        if (s->FFirst) {
            d = copy;
            s = s->First();
            continue;
        }
        // Climbs until a next sibling exists. When s arrives back at the source everything has
        // been copied; otherwise d goes up one level as well.
        while (!s->FNext) {
            s = s->Parent();
            if (s == &source)
                return;
            d = d->Parent();
        }
        s = s->Next();
    }
}

// Makes this node a copy of the source, subtree included, while its place in its own parent stays.
// The text that follows this node is not changed either.
void TgmXMLNode::Assign(const TgmXMLNode& source)
{
    if (&source == this)
        return;
    // A source inside this node's subtree would be freed by Clear, and one
    // that holds this node would grow while it is copied without end: both
    // are copied aside first.
    auto isAncestor = [](const TgmXMLNode* ancestor, const TgmXMLNode* node) {
        for (const TgmXMLNode* p = node->Parent(); p; p = p->Parent())
            if (p == ancestor)
                return true;
        return false;
    };
    if (isAncestor(this, &source) || isAncestor(&source, this)) {
        // The temporary node has no parent and holds neither of the two, so the second Assign
        // passes the ancestor test and copies directly.
        std::unique_ptr<TgmXMLNode> temp(new TgmXMLNode);
        temp->Assign(source);
        Assign(*temp);
        return;
    }
    Clear();
    SetName(source.Name());
    FText = source.FText;
    FAttributes.Assign(source.FAttributes);
    CopySubtreeFrom(source);
}

// Byte arrays are stored as they are, without conversion. Floating-point values and Booleans take
// the XML forms; everything else, integers included, goes through QVariant's own text. An invalid
// variant gives an empty value, and the attribute is still set.
void TgmXMLNode::SetAttribute(QByteArrayView name, const QVariant& value)
{
    if (value.typeId() == QMetaType::QString) {
        FAttributes.SetValueAsString(name, value.toString());
    } else if (value.typeId() == QMetaType::QByteArray) {
        FAttributes.SetValue(name, TgmXMLString(value.toByteArray()));
    } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        FAttributes.SetValueAsFloat(name, value.toDouble());
    } else if (value.typeId() == QMetaType::Bool) {
        FAttributes.SetValue(name, TgmXMLHelper::EncodeBoolean(value.toBool()));
    } else {
        FAttributes.SetValueAsString(name, value.toString());
    }
}

bool TgmXMLNode::FindChild(QByteArrayView name, TgmXMLNode*& node) const
{
    node = nullptr;
    if (!FFirst)
        return false;
    // Every name in the table knows its lower-case form, and names are equal
    // ignoring case exactly when those forms are: so the search compares
    // indexes, and a name the table does not know matches no child.
    TgmXMLArena* arena = Arena();
    const TgmXMLSharedStrings& names = arena->Names();
    // Stays 0 for an empty name, which then looks for a child without a name.
    quint32 wanted = 0;
    if (!name.isEmpty()) {
        wanted = names.FindFolded(name);
        if (!wanted)
            return false;
    }
    for (TgmXMLNode* c = arena->At<TgmXMLNode>(FFirst); c; c = arena->At<TgmXMLNode>(c->FNext)) {
        if (names.Folded(c->FNameIndex) == wanted) {
            node = c;
            return true;
        }
    }
    return false;
}

TgmXMLNode* TgmXMLNode::FindChild(QByteArrayView name) const
{
    TgmXMLNode* node = nullptr;
    FindChild(name, node);
    return node;
}

// Follows a path, one name per level: {"a", "b"} finds the first "b" below the first "a". It does
// not go back to try a second "a". With canCreate the missing levels are added on the way.
bool TgmXMLNode::FindChild(const QList<QByteArrayView>& names, TgmXMLNode*& node, bool canCreate)
{
    node = this;
    for (QByteArrayView name : names) {
        TgmXMLNode* next = node->FindChild(name);
        if (!next && canCreate)
            next = node->AddChild(TgmXMLString(name));
        node = next;
        if (!node)
            break;
    }
    // An empty path would leave node at this node; it counts as not found instead.
    if (names.isEmpty())
        node = nullptr;
    return node != nullptr;
}

void TgmXMLNode::ForEach(const TgmXMLNodeForEachProc& proc, void* userData)
{
    for (TgmXMLNode* c = First(); c;) {
        // The next child is fetched before the call, so proc may delete the child it is given, but
        // not the one after it.
        TgmXMLNode* next = c->Next();
        proc(c, userData);
        c = next;
    }
}

QString TgmXMLNode::GetChildValue(QByteArrayView name) const
{
    TgmXMLNode* c = FindChild(name);
    return c ? c->TextAsString() : QString();
}

// Counts from the first child, so the cost grows with the position. Loops over children should
// follow Next() instead.
int TgmXMLNode::Index() const
{
    if (!FParent)
        return -1;
    int i = 0;
    for (const TgmXMLNode* n = Parent()->First(); n != this; n = n->Next())
        ++i;
    return i;
}

// Raises EuiArgumentOutOfRange outside 0 to count - 1. Though const, it updates the child cursor
// in the arena, so that a loop over rising or falling indexes takes one step per call.
TgmXMLNode* TgmXMLNode::GetItem(int index) const
{
    if (index < 0 || index >= FCount)
        throw EuiArgumentOutOfRange(uiFormat(sgmXMLListIndexError, {QString::number(index)}));
    if (index == 0)
        return First();
    if (index == FCount - 1)
        return Last();
    // From the nearest of the first child, the last one and the cursor.
    TgmXMLArena* arena = Arena();
    TgmXMLChildCursor& cursor = arena->Cursor(this);
    TgmXMLNode* n = First();
    int i = 0;
    // With 100 children and index 40 the way is 40 steps from the first child and 59 from the
    // last; a cursor at 38 cuts it to 2.
    if (FCount - 1 - index < index) {
        n = Last();
        i = FCount - 1;
    }
    if (cursor.Node && std::abs(cursor.Index - index) < std::abs(i - index)) {
        n = cursor.Node;
        i = cursor.Index;
    }
    for (; i < index; ++i)
        n = arena->At<TgmXMLNode>(n->FNext);
    // The circular backward link does no harm here: index is at least 1, so the walk stops before
    // the first child.
    for (; i > index; --i)
        n = arena->At<TgmXMLNode>(n->FPrevC);
    cursor.Node = n;
    cursor.Index = index;
    return n;
}

// Gives -1 without a parent, 0 for a child of the topmost node and 1 for a grandchild.
// WriteSubtree uses it as the number of tabs.
int TgmXMLNode::Level() const
{
    int level = -1;
    for (const TgmXMLNode* p = Parent(); p; p = p->Parent())
        ++level;
    return level;
}

TgmXMLString TgmXMLNode::NameScope() const
{
    return TgmXMLHelper::ExtractNameScope(Name());
}

TgmXMLString TgmXMLNode::NameWithoutNameScope() const
{
    return TgmXMLHelper::ExtractNameWithoutNameScope(Name());
}

bool TgmXMLNode::TextAsBoolean() const
{
    return TgmXMLHelper::DecodeBoolean(FText);
}

void TgmXMLNode::SetTextAsBoolean(bool value)
{
    FText = TgmXMLHelper::EncodeBoolean(value);
}

double TgmXMLNode::TextAsDateTime() const
{
    TgmXMLDateTime dt;
    dt.Parse(TextAsString());
    return dt.ToDateTime();
}

void TgmXMLNode::SetTextAsDateTime(double value)
{
    TgmXMLDateTime dt;
    dt.Assign(value, false);
    SetTextAsString(dt.ToString());
}

// The name and the following text do not count: a node with nothing else is empty.
bool TgmXMLNode::GetIsEmpty() const
{
    return !FAttributes.First() && !FFirst && FText.IsEmpty();
}

// Sets or removes the attribute according to the current text, so a value given by hand does not
// survive writing.
void TgmXMLNode::UpdateXmlSpace()
{
    if (TgmXMLHelper::IsPreserveSpacesNeeded(FText.View()))
        FAttributes.SetValue(kXmlSpace, "preserve");
    else
        FAttributes.Delete(kXmlSpace);
}

// Looks at this node's own attribute only; the setting of an ancestor is not inherited.
bool TgmXMLNode::IsXmlSpacePreserve() const
{
    const TgmXMLNodeAttribute* a = FAttributes.Find(kXmlSpace);
    return a && a->Value().SameText("preserve");
}

void TgmXMLNode::WriteAttributes(TgmXMLOutput& out)
{
    for (TgmXMLNodeAttribute* a = FAttributes.First(); a; a = a->Next()) {
        out.Append(' ');
        out.Append(a->Name());
        out.Append(QByteArrayView("=\""));
        // With true, each line-break byte in a value becomes one space.
        TgmXMLHelper::EncodeTo(a->Value(), true, out);
        out.Append('"');
    }
}

// WriteSubtree asks this first. An answer of true makes it skip the node with its children, its
// following text and its line break; false lets it write the node in the ordinary way.
bool TgmXMLNode::WriteReplacement(TgmXMLOutput&)
{
    return false;
}

void TgmXMLNode::WriteToStream(QIODevice& stream, bool autoIndent)
{
    TgmXMLOutput out(stream);
    WriteToOutput(out, autoIndent);
    // Hands over what the output still holds before it goes out of scope.
    out.Flush();
}

void TgmXMLNode::WriteToOutput(TgmXMLOutput& out, bool autoIndent)
{
    WriteSubtree(out, autoIndent);
}

void TgmXMLNode::WriteChildren(TgmXMLOutput& out, bool autoIndent)
{
    for (TgmXMLNode* c = First(); c; c = c->Next())
        c->WriteSubtree(out, autoIndent);
}

// Writes this node and its descendants in one loop: open a node, go down to its first child if it
// has one, otherwise close it and move on. Writing is not read-only, as UpdateXmlSpace may change
// attributes on the way.
void TgmXMLNode::WriteSubtree(TgmXMLOutput& out, bool autoIndent)
{
    static const QByteArrayView kLineBreak("\r\n");
    int level = autoIndent ? Level() : 0;
    TgmXMLNode* n = this;
    for (;;) {
        // Open n; descend when it has children.
        if (!n->WriteReplacement(out)) {
            // No tabs go in front of a child whose parent preserves spaces, since they would count
            // as part of the parent's text.
            if (autoIndent && !(n->FParent && n->Parent()->IsXmlSpacePreserve()))
                out.AppendRepeated('\t', level);
            // Has to come before WriteAttributes, or the xml:space attribute would be written in
            // its old state.
            n->UpdateXmlSpace();
            const TgmXMLString& name = n->Name();
            out.Append('<');
            out.Append(name);
            n->WriteAttributes(out);
            if (n->FFirst || !n->FText.IsEmpty()) {
                out.Append('>');
                TgmXMLHelper::EncodeTo(n->FText, false, out);
                if (n->FFirst) {
                    // A line break here would be added to the node's own text, so it is left out
                    // when that text must be preserved.
                    if (autoIndent && !(!n->FText.IsEmpty() && n->IsXmlSpacePreserve()))
                        out.Append(kLineBreak);
                    n = n->First();
                    ++level;
                    continue;
                }
                out.Append(QByteArrayView("</"));
                out.Append(name);
                out.Append('>');
            } else {
                out.Append(QByteArrayView("/>"));
            }
            // The text after the starting node belongs to its parent's content and is not part of
            // this subtree.
            if (n != this)
                TgmXMLHelper::EncodeTo(n->FollowingText(), false, out);
            if (autoIndent)
                out.Append(kLineBreak);
        }
        // n is complete: close the ancestors it was the last child of.
        while (n != this && !n->FNext) {
            n = n->Parent();
            --level;
            if (autoIndent)
                out.AppendRepeated('\t', level);
            out.Append(QByteArrayView("</"));
            out.Append(n->Name());
            out.Append('>');
            if (n != this)
                if (n != this)
                TgmXMLHelper::EncodeTo(n->FollowingText(), false, out);
            if (autoIndent)
                out.Append(kLineBreak);
        }
        if (n == this)
            return;
        n = n->Next();
    }
}
