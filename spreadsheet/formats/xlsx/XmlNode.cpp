/*
 * Implements the node tree and its attribute lists: building, copying, searching, typed access and
 * writing as XML. Siblings are linked both ways, and the first child's FPrevC points at the last
 * child, so appending needs no walk. Attributes form a one-way chain whose end leads back to its
 * list. Names and the child cursor live in the arena, and the cursor must be dropped when child
 * positions shift. Freeing, copying and writing subtrees use loops instead of recursion, so deep
 * documents do not use up the stack.
 */
#include "spreadsheet/formats/xlsx/XmlNode.h"

#include "spreadsheet/formats/xlsx/XmlHelper.h"
#include "spreadsheet/formats/xlsx/XmlOutput.h"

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

// Tries a number first, then the words true and false as 1 and 0. A number outside the 32-bit
// range, such as 3000000000, also falls through both word tests to the last call.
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

TgmXMLNodeAttribute* TgmXMLNodeAttribute::Prev() const
{
    // The tagged end of the chain leads to the list, and the list to the start.
    quintptr end = FNext;
    // FNext holds the next attribute's address or, at the end of the chain, the list's address
    // with kListTag set, so the walk stops at the first tagged value. Zero stops it too, and then
    // there is no list to search.
    while (end && !(end & kListTag))
        end = reinterpret_cast<const TgmXMLNodeAttribute*>(end)->FNext;
    if (!end)
        return nullptr;
    const auto* list = reinterpret_cast<const TgmXMLNodeAttributes*>(end & ~kListTag);
    TgmXMLNodeAttribute* prev = nullptr;
    for (TgmXMLNodeAttribute* a = list->First(); a && a != this; a = a->Next())
        prev = a;
    return prev;
}

// ---------------------------------------------------------------------------
// TgmXMLNodeAttributes

int TgmXMLNodeAttributes::Count() const
{
    int n = 0;
    for (TgmXMLNodeAttribute* a = FFirst; a; a = a->Next())
        ++n;
    return n;
}

TgmXMLNodeAttribute* TgmXMLNodeAttributes::Last() const
{
    TgmXMLNodeAttribute* a = FFirst;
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

TgmXMLNodeAttribute* TgmXMLNodeAttributes::Find(QByteArrayView name) const
{
    for (TgmXMLNodeAttribute* a = FFirst; a; a = a->Next())
        if (gmXMLSameText(a->FName, name))
            return a;
    return nullptr;
}

// Links a new attribute behind last. The caller must pass the true end of the chain, and nullptr
// just for an empty list; otherwise the attributes already linked there are lost. Duplicate names
// are not checked, and CheckAttributesChange is left to AppendNew and Assign.
TgmXMLNodeAttribute* TgmXMLNodeAttributes::AddParsedAfter(TgmXMLNodeAttribute* last, TgmXMLString name)
{
    void* memory = TgmXMLArena::Of(this)->Allocate(sizeof(TgmXMLNodeAttribute));
    auto* attr = ::new (memory) TgmXMLNodeAttribute(std::move(name), TgmXMLString());
    attr->FNext = EndTag();
    if (last)
        last->FNext = reinterpret_cast<quintptr>(attr);
    else
        FFirst = attr;
    return attr;
}

TgmXMLNodeAttribute* TgmXMLNodeAttributes::AppendNew(const TgmXMLString& name, const TgmXMLString& value)
{
    FNode->CheckAttributesChange();
    TgmXMLNodeAttribute* a = AddParsedAfter(Last(), name);
    a->FValue = value;
    return a;
}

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

void TgmXMLNodeAttributes::Assign(const TgmXMLNodeAttributes& source)
{
    if (&source == this)
        return;
    Clear();
    // Asked just for a source with attributes, so that assigning an empty list does not raise on a
    // node that refuses new ones.
    if (source.FFirst)
        FNode->CheckAttributesChange();
    TgmXMLNodeAttribute* last = nullptr;
    for (TgmXMLNodeAttribute* a = source.FFirst; a; a = a->Next()) {
        last = AddParsedAfter(last, a->FName);
        last->FValue = a->FValue;
    }
}

void TgmXMLNodeAttributes::Clear()
{
    TgmXMLNodeAttribute* a = FFirst;
    FFirst = nullptr;
    while (a) {
        TgmXMLNodeAttribute* next = a->Next();
        Free(a);
        a = next;
    }
}

void TgmXMLNodeAttributes::Delete(QByteArrayView name)
{
    TgmXMLNodeAttribute* prev = nullptr;
    for (TgmXMLNodeAttribute* a = FFirst; a; prev = a, a = a->Next()) {
        if (gmXMLSameText(a->FName, name)) {
            // Copies the raw link: if a was the last attribute, the list tag moves on to prev, the
            // new end. FFirst is a plain pointer and must not take the tag, hence Next() in the
            // other branch.
            if (prev)
                prev->FNext = a->FNext;
            else
                FFirst = a->Next();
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

double TgmXMLNodeAttributes::GetValueAsFloat(QByteArrayView name, double defaultValue) const
{
    TgmXMLNodeAttribute* a = Find(name);
    return a ? a->ValueAsFloat() : defaultValue;
}

qint32 TgmXMLNodeAttributes::GetValueAsInteger(QByteArrayView name, qint32 defaultValue) const
{
    TgmXMLNodeAttribute* a = Find(name);
    if (!a)
        return defaultValue;
    // Text that cannot be converted counts as missing here and in GetValueAsInt64; GetValueAsFloat
    // has no such fallback.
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

// Holds three states in an int: 1 for true, 0 for false, 2 for an absent attribute.
// SetValueAsDefaultBoolean reverses this, so 2 deletes the attribute and a value other than 1 or 2
// is stored as false.
int TgmXMLNodeAttributes::GetValueAsDefaultBoolean(QByteArrayView name) const
{
    TgmXMLNodeAttribute* a = Find(name);
    return a ? (a->ValueAsBoolean() ? 1 : 0) : 2;
}

bool TgmXMLNodeAttributes::GetValueAsDateTime(QByteArrayView name, TgmXMLDateTime& value) const
{
    TgmXMLNodeAttribute* a = Find(name);
    if (!a)
        return false;
    value.Parse(a->ValueAsString());
    return true;
}

// Serves the setters: an existing attribute keeps its place and the spelling of its name.
// CheckAttributesChange is reached through Add, so it runs when a new attribute is needed, not
// when a value is replaced.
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

TgmXMLNode::~TgmXMLNode()
{
    Unlink();
    FreeChildren();
    // The arena may give this address to a new node later, which must not inherit a position in a
    // dead child list.
    Arena()->ForgetCursor(this);
}

void TgmXMLNode::Unlink()
{
    if (!FParent)
        return;
    TgmXMLNode* p = FParent;
    // The first child's FPrevC is the last child, not a neighbour to relink. Removing A from A, B,
    // C makes B the first and passes it the link to C. If A was alone, FFirst becomes null and
    // there is nothing to pass on. Removing C instead points A's FPrevC at B.
    if (p->FFirst == this) {
        p->FFirst = FNext;
        if (FNext)
            FNext->FPrevC = FPrevC;
    } else {
        FPrevC->FNext = FNext;
        (FNext ? FNext : p->FFirst)->FPrevC = FPrevC;
    }
    --p->FCount;
    // Children behind the removed one have moved down an index, and the cursor could even name the
    // removed node itself.
    Arena()->ForgetCursor(p);
    FParent = FNext = FPrevC = nullptr;
}

void TgmXMLNode::FreeChildren()
{
    if (!FFirst)
        return;
    // The nodes still to free form one chain through their sibling links; a
    // node's children are spliced in front of the chain before it is freed,
    // so the loop needs neither recursion nor memory of its own.
    TgmXMLNode* chain = FFirst;
    FFirst = nullptr;
    FCount = 0;
    Arena()->ForgetCursor(this);
    while (chain) {
        TgmXMLNode* n = chain;
        chain = n->FNext;
        if (n->FFirst) {
            // n->FFirst->FPrevC is n's last child. With A, B to free and C, D under A, D is linked
            // to B and the chain becomes C, D, B.
            n->FFirst->FPrevC->FNext = chain;
            chain = n->FFirst;
            n->FFirst = nullptr;
            n->FCount = 0;
        }
        // With no parent and no children left, the destructor run by delete neither unlinks
        // anything nor enters this loop again.
        n->FParent = n->FNext = n->FPrevC = nullptr;
        delete n;
    }
}

TgmXMLNode* TgmXMLNode::CreateNode(TgmXMLArena* arena) const
{
    return new (arena) TgmXMLNode;
}

const TgmXMLString& TgmXMLNode::Name() const
{
    static const TgmXMLString kNoName;
    return FNameIndex ? Arena()->Names().At(FNameIndex) : kNoName;
}

void TgmXMLNode::SetName(const TgmXMLString& name)
{
    FNameIndex = name.IsEmpty() ? 0 : Arena()->Names().Intern(name.View());
}

// The child must be in no list and have a null FNext, which is not cleared here. Appending B after
// A sets A's FNext to B, B's FPrevC to A and A's FPrevC to B; a lone child points its FPrevC at
// itself. Earlier children keep their indexes, so the cursor may stay.
void TgmXMLNode::Append(TgmXMLNode* child) noexcept
{
    child->FParent = this;
    if (FFirst) {
        TgmXMLNode* last = FFirst->FPrevC;
        last->FNext = child;
        child->FPrevC = last;
    } else {
        FFirst = child;
    }
    FFirst->FPrevC = child;
    ++FCount;
}

TgmXMLNode* TgmXMLNode::AddChild(const TgmXMLString& tagName)
{
    // The child is linked after it has its name, so if SetName throws, the tree is unchanged and
    // the child can simply be deleted.
    TgmXMLNode* child = CreateNode(Arena());
    if (!tagName.IsEmpty()) {
        try {
            child->SetName(tagName);
        } catch (...) {
            delete child;
            throw;
        }
    }
    Append(child);
    return child;
}

// Leaves the name and FText alone; Assign overwrites both itself.
void TgmXMLNode::Clear()
{
    FAttributes.Clear();
    FreeChildren();
}

// Copies the nodes below source in document order, moving s and d together. For children A and C,
// with B inside A: A is copied, d becomes the copy of A, B goes under it, then both climb one
// level and C is copied under this node. AddChild makes the copies, so their type comes from
// CreateNode on the target side.
void TgmXMLNode::CopySubtreeFrom(const TgmXMLNode& source)
{
    const TgmXMLNode* s = source.FFirst;
    if (!s)
        return;
    TgmXMLNode* d = this; // the copy of s's parent
    for (;;) {
        TgmXMLNode* copy = d->AddChild(s->Name());
        copy->FText = s->FText;
        copy->FAttributes.Assign(s->FAttributes);
        if (s->FFirst) {
            d = copy;
            s = s->FFirst;
            continue;
        }
        while (!s->FNext) {
            s = s->FParent;
            // Tested before d climbs, so that d does not leave this node and the siblings of
            // source are not copied.
            if (s == &source)
                return;
            d = d->FParent;
        }
        s = s->FNext;
    }
}

void TgmXMLNode::Assign(const TgmXMLNode& source)
{
    if (&source == this)
        return;
    for (const TgmXMLNode* p = source.FParent; p; p = p->FParent) {
        if (p == this) {
            // The source would be freed by Clear: copy it aside first.
            std::unique_ptr<TgmXMLNode> temp(new TgmXMLNode);
            temp->Assign(source);
            // The copy has no parent, so this second call passes the ancestor check and rebuilds
            // the children through this node's own CreateNode.
            Assign(*temp);
            return;
        }
    }
    Clear();
    SetName(source.Name());
    FText = source.FText;
    FAttributes.Assign(source.FAttributes);
    CopySubtreeFrom(source);
}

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
    const TgmXMLSharedStrings& names = Arena()->Names();
    // An empty name skips the lookup and searches for 0, the index SetName gives to unnamed nodes.
    quint32 wanted = 0;
    if (!name.isEmpty()) {
        wanted = names.FindFolded(name);
        if (!wanted)
            return false;
    }
    for (TgmXMLNode* c = FFirst; c; c = c->FNext) {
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

// Follows the names downwards from this node, one level each. With canCreate, missing steps are
// added: for a, b, c where just a exists, b is made under a and c under b. Without it, the first
// miss ends the walk with node null. An empty list gives false and null rather than this node.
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
    if (names.isEmpty())
        node = nullptr;
    return node != nullptr;
}

void TgmXMLNode::ForEach(const TgmXMLNodeForEachProc& proc, void* userData)
{
    for (TgmXMLNode* c = FFirst; c;) {
        // Read before the callback, so that proc may delete the child it is given; it must not
        // delete the sibling after it.
        TgmXMLNode* next = c->FNext;
        proc(c, userData);
        c = next;
    }
}

QString TgmXMLNode::GetChildValue(QByteArrayView name) const
{
    TgmXMLNode* c = FindChild(name);
    return c ? c->TextAsString() : QString();
}

int TgmXMLNode::Index() const
{
    if (!FParent)
        return -1;
    int i = 0;
    for (const TgmXMLNode* n = FParent->FFirst; n != this; n = n->FNext)
        ++i;
    return i;
}

// Walks from the closest known position. With 100 children, index 60 is 39 steps from the last and
// 60 from the first, so the end wins, but a cursor at 58 beats both with two steps. The result
// becomes the new cursor, which makes a loop over rising indexes cost about one step per call.
// Although const, the method writes the cursor in the arena, so concurrent readers need a lock.
TgmXMLNode* TgmXMLNode::GetItem(int index) const
{
    if (index < 0 || index >= FCount)
        throw EuiArgumentOutOfRange(uiFormat(sgmXMLListIndexError, {QString::number(index)}));
    if (index == 0)
        return FFirst;
    if (index == FCount - 1)
        return FFirst->FPrevC;
    // From the nearest of the first child, the last one and the cursor.
    TgmXMLChildCursor& cursor = Arena()->Cursor(this);
    TgmXMLNode* n = FFirst;
    int i = 0;
    if (FCount - 1 - index < index) {
        n = FFirst->FPrevC;
        i = FCount - 1;
    }
    if (cursor.Node && std::abs(cursor.Index - index) < std::abs(i - index)) {
        n = cursor.Node;
        i = cursor.Index;
    }
    for (; i < index; ++i)
        n = n->FNext;
    for (; i > index; --i)
        n = n->FPrevC;
    cursor.Node = n;
    cursor.Index = index;
    return n;
}

// Starts at -1, so a node without a parent has level -1 and its children level 0. The children of
// the root are thus indented by no tabs.
int TgmXMLNode::Level() const
{
    int level = -1;
    for (const TgmXMLNode* p = FParent; p; p = p->FParent)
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

bool TgmXMLNode::GetIsEmpty() const
{
    return !FAttributes.First() && !FFirst && FText.IsEmpty();
}

// Brings xml:space in step with the text. WriteSubtree calls this, so writing a tree can change
// its attributes.
void TgmXMLNode::UpdateXmlSpace()
{
    if (TgmXMLHelper::IsPreserveSpacesNeeded(FText.View()))
        FAttributes.SetValue(kXmlSpace, "preserve");
    else
        FAttributes.Delete(kXmlSpace);
}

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
        TgmXMLHelper::EncodeTo(a->Value(), true, out);
        out.Append('"');
    }
}

// A descendant returns true when it has written the node itself; WriteSubtree then skips the
// node's tags, text and children, and adds no indent or line break.
bool TgmXMLNode::WriteReplacement(TgmXMLOutput&)
{
    return false;
}

void TgmXMLNode::WriteToStream(QIODevice& stream, bool autoIndent)
{
    TgmXMLOutput out(stream);
    WriteToOutput(out, autoIndent);
    out.Flush();
}

void TgmXMLNode::WriteToOutput(TgmXMLOutput& out, bool autoIndent)
{
    WriteSubtree(out, autoIndent);
}

void TgmXMLNode::WriteChildren(TgmXMLOutput& out, bool autoIndent)
{
    for (TgmXMLNode* c = FFirst; c; c = c->FNext)
        c->WriteSubtree(out, autoIndent);
}

// Opens one node per round. A node with children stays open while the walk goes down, and gets its
// end tag once its last child is done. For children A and B, with C inside A: this node, A and C
// are opened, C has no next sibling, so A is closed, then B is written and this node closed.
void TgmXMLNode::WriteSubtree(TgmXMLOutput& out, bool autoIndent)
{
    static const QByteArrayView kLineBreak("\r\n");
    int level = autoIndent ? Level() : 0;
    TgmXMLNode* n = this;
    for (;;) {
        // Open n; descend when it has children.
        if (!n->WriteReplacement(out)) {
            // Under a parent that preserves spaces, the tabs would become part of its content.
            if (autoIndent && !(n->FParent && n->FParent->IsXmlSpacePreserve()))
                out.AppendRepeated('\t', level);
            // Has to come before WriteAttributes, or a change to xml:space would be missing from
            // the output.
            n->UpdateXmlSpace();
            const TgmXMLString& name = n->Name();
            out.Append('<');
            out.Append(name);
            n->WriteAttributes(out);
            if (n->FFirst || !n->FText.IsEmpty()) {
                out.Append('>');
                TgmXMLHelper::EncodeTo(n->FText, false, out);
                if (n->FFirst) {
                    if (autoIndent && !(!n->FText.IsEmpty() && n->IsXmlSpacePreserve()))
                        out.Append(kLineBreak);
                    n = n->FFirst;
                    ++level;
                    continue;
                }
                out.Append(QByteArrayView("</"));
                out.Append(name);
                out.Append('>');
            } else {
                out.Append(QByteArrayView("/>"));
            }
            if (autoIndent)
                out.Append(kLineBreak);
        }
        // n is complete: close the ancestors it was the last child of.
        while (n != this && !n->FNext) {
            n = n->FParent;
            --level;
            if (autoIndent)
                out.AppendRepeated('\t', level);
            out.Append(QByteArrayView("</"));
            out.Append(n->Name());
            out.Append('>');
            if (autoIndent)
                out.Append(kLineBreak);
        }
        // Tested before moving to FNext, so that the siblings of the starting node stay out of the
        // output.
        if (n == this)
            return;
        n = n->FNext;
    }
}
