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

// ---------------------------------------------------------------------------
// TgmXMLNodeAttributes

int TgmXMLNodeAttributes::Count() const
{
    int n = 0;
    for (TgmXMLNodeAttribute* a = FFirst; a; a = a->FNext)
        ++n;
    return n;
}

bool TgmXMLNodeAttributes::Find(QByteArrayView name, TgmXMLNodeAttribute*& attr) const
{
    attr = Find(name);
    return attr != nullptr;
}

TgmXMLNodeAttribute* TgmXMLNodeAttributes::Find(QByteArrayView name) const
{
    for (TgmXMLNodeAttribute* a = FFirst; a; a = a->FNext)
        if (gmXMLSameText(a->FName, name))
            return a;
    return nullptr;
}

TgmXMLNodeAttribute* TgmXMLNodeAttributes::Append(TgmXMLNodeAttribute* attr)
{
    attr->FPrev = FLast;
    if (FLast)
        FLast->FNext = attr;
    else
        FFirst = attr;
    FLast = attr;
    return attr;
}

TgmXMLNodeAttribute* TgmXMLNodeAttributes::AddParsed(TgmXMLString name)
{
    return Append(new (gmXMLArenaOf(FNode)) TgmXMLNodeAttribute(std::move(name), TgmXMLString()));
}

TgmXMLNodeAttribute* TgmXMLNodeAttributes::Add(const TgmXMLString& name)
{
    FNode->CheckAttributesChange();
    return Append(new (gmXMLArenaOf(FNode)) TgmXMLNodeAttribute(name, TgmXMLString()));
}

TgmXMLNodeAttribute* TgmXMLNodeAttributes::Add(const TgmXMLString& name, const TgmXMLString& value)
{
    TgmXMLNodeAttribute* a = Add(name);
    a->FValue = value;
    return a;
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
    for (TgmXMLNodeAttribute* a = source.FFirst; a; a = a->FNext)
        Add(a->FName, a->FValue);
}

void TgmXMLNodeAttributes::Clear()
{
    TgmXMLNodeAttribute* a = FFirst;
    FFirst = FLast = nullptr;
    while (a) {
        TgmXMLNodeAttribute* next = a->FNext;
        delete a;
        a = next;
    }
}

void TgmXMLNodeAttributes::Delete(QByteArrayView name)
{
    TgmXMLNodeAttribute* a = Find(name);
    if (!a)
        return;
    (a->FPrev ? a->FPrev->FNext : FFirst) = a->FNext;
    (a->FNext ? a->FNext->FPrev : FLast) = a->FPrev;
    delete a;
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
}

void TgmXMLNode::Unlink()
{
    if (!FParent)
        return;
    TgmXMLNode* p = FParent;
    (FPrev ? FPrev->FNext : p->FFirst) = FNext;
    (FNext ? FNext->FPrev : p->FLast) = FPrev;
    --p->FCount;
    p->FCursor = nullptr;
    p->FCursorIndex = -1;
    FParent = FNext = FPrev = nullptr;
}

void TgmXMLNode::FreeChildren()
{
    // The nodes still to free form one chain through their sibling links; a
    // node's children are spliced in front of the chain before it is freed,
    // so the loop needs neither recursion nor memory of its own.
    TgmXMLNode* chain = FFirst;
    FFirst = FLast = nullptr;
    FCount = 0;
    FCursor = nullptr;
    FCursorIndex = -1;
    while (chain) {
        TgmXMLNode* n = chain;
        chain = n->FNext;
        if (n->FFirst) {
            n->FLast->FNext = chain;
            chain = n->FFirst;
            n->FFirst = n->FLast = nullptr;
            n->FCount = 0;
        }
        n->FParent = n->FNext = n->FPrev = nullptr;
        delete n;
    }
}

TgmXMLNode* TgmXMLNode::CreateNode(TgmXMLArena* arena) const
{
    return new (arena) TgmXMLNode;
}

TgmXMLNode* TgmXMLNode::AddChild(const TgmXMLString& tagName)
{
    TgmXMLNode* child = CreateNode(gmXMLArenaOf(this));
    child->FName = tagName;
    child->FParent = this;
    child->FPrev = FLast;
    if (FLast)
        FLast->FNext = child;
    else
        FFirst = child;
    FLast = child;
    ++FCount;
    return child;
}

void TgmXMLNode::Clear()
{
    FAttributes.Clear();
    FreeChildren();
}

void TgmXMLNode::CopySubtreeFrom(const TgmXMLNode& source)
{
    const TgmXMLNode* s = source.FFirst;
    if (!s)
        return;
    TgmXMLNode* d = this; // the copy of s's parent
    for (;;) {
        TgmXMLNode* copy = d->AddChild(s->FName);
        copy->FText = s->FText;
        copy->FAttributes.Assign(s->FAttributes);
        if (s->FFirst) {
            d = copy;
            s = s->FFirst;
            continue;
        }
        while (!s->FNext) {
            s = s->FParent;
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
            Assign(*temp);
            return;
        }
    }
    Clear();
    FName = source.FName;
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
    for (TgmXMLNode* c = FFirst; c; c = c->FNext) {
        if (gmXMLSameText(c->FName, name)) {
            node = c;
            return true;
        }
    }
    node = nullptr;
    return false;
}

TgmXMLNode* TgmXMLNode::FindChild(QByteArrayView name) const
{
    TgmXMLNode* node = nullptr;
    FindChild(name, node);
    return node;
}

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

TgmXMLNode* TgmXMLNode::GetItem(int index) const
{
    if (index < 0 || index >= FCount)
        throw EuiArgumentOutOfRange(uiFormat(sgmXMLListIndexError, {QString::number(index)}));
    TgmXMLNode* n = FFirst;
    int i = 0;
    if (FCursor && FCursorIndex <= index) {
        n = FCursor;
        i = FCursorIndex;
    }
    for (; i < index; ++i)
        n = n->FNext;
    FCursor = n;
    FCursorIndex = index;
    return n;
}

int TgmXMLNode::Level() const
{
    int level = -1;
    for (const TgmXMLNode* p = FParent; p; p = p->FParent)
        ++level;
    return level;
}

TgmXMLString TgmXMLNode::NameScope() const
{
    return TgmXMLHelper::ExtractNameScope(FName);
}

TgmXMLString TgmXMLNode::NameWithoutNameScope() const
{
    return TgmXMLHelper::ExtractNameWithoutNameScope(FName);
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

void TgmXMLNode::WriteSubtree(TgmXMLOutput& out, bool autoIndent)
{
    static const QByteArrayView kLineBreak("\r\n");
    int level = autoIndent ? Level() : 0;
    TgmXMLNode* n = this;
    for (;;) {
        // Open n; descend when it has children.
        if (!n->WriteReplacement(out)) {
            if (autoIndent && !(n->FParent && n->FParent->IsXmlSpacePreserve()))
                out.AppendRepeated('\t', level);
            n->UpdateXmlSpace();
            out.Append('<');
            out.Append(n->FName);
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
                out.Append(n->FName);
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
            out.Append(n->FName);
            out.Append('>');
            if (autoIndent)
                out.Append(kLineBreak);
        }
        if (n == this)
            return;
        n = n->FNext;
    }
}
