/*
 * Checks the order of writing calls and resolves namespaces before passing the output on to a raw
 * writer. Each writing call runs inside Guard and asks AdvanceState to look up its token in a
 * state table, which gives the next state, an error, or an action such as finishing an open
 * attribute or start tag first. Bindings of prefixes lie on one stack, and each element scope
 * remembers where its own begin. The values of xmlns, xml:space and xml:lang attributes are cached
 * until the attribute ends, since they must be known whole before they take effect.
 */
#include "spreadsheet/formats/xml/XmlWellFormedWriter.h"

#include "platform/Localizer.h"
#include "spreadsheet/formats/xml/XmlCharClasses.h"

namespace {

const QString kXmlnsNamespace = QStringLiteral("http://www.w3.org/2000/xmlns/");
const QString kXmlNamespace = QStringLiteral("http://www.w3.org/XML/1998/namespace");

// The values 0 to 15 are also the column numbers of the state tables, so a state cannot be moved
// without moving its column. sError (16) has no column. The values from 101 on are never kept as a
// state: AdvanceState carries them out and then stores the state that follows.
enum TState : quint8 {
    sStart, sTopLevel, sDocument, sElement, sContent, sB64Content, sB64Attribute, sAfterRootEle, sAttribute,
    sSpecialAttr, sEndDocument, sRootLevelAttr, sRootLevelSpecAttr, sRootLevelB64Attr, sAfterRootLevelAttr,
    sClosed, sError,
    // Actions, each followed by a state.
    aStartContent = 101, aStartContentEle = 102, aStartContentB64 = 103, aStartDoc = 104, aStartDocEle = 106,
    aEndAttrSEle = 107, aEndAttrEEle = 108, aEndAttrSCont = 109, aEndAttrSAttr = 111, aPostB64Cont = 112,
    aPostB64Attr = 113, aPostB64RootAttr = 114, aStartFragEle = 115, aStartFragCont = 116, aStartFragB64 = 117,
    aStartRootLevelAttr = 118
};

// The entry for a token is at token * kStates + state. StartElement (row 5) in sElement (3) reads
// entry 83, which is aStartContentEle: the start tag of the parent is finished, and the state is
// sElement again, now for the child.
constexpr int kStates = 16;
constexpr int kTokens = 15;

// Rows: tokens (StartDocument ... Whitespace); columns: states 0 to 15.
const quint8 kStateTableDocument[kTokens * kStates] = {
    2, 16, 16, 16, 16, 112, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16,          // StartDocument
    16, 16, 16, 16, 16, 112, 16, 10, 16, 16, 16, 16, 16, 16, 16, 16,         // EndDocument
    104, 1, 2, 101, 4, 112, 113, 7, 109, 109, 16, 16, 16, 16, 16, 16,       // PI
    104, 1, 2, 101, 4, 112, 113, 7, 109, 109, 16, 16, 16, 16, 16, 16,       // Comment
    104, 1, 2, 16, 16, 112, 113, 16, 16, 16, 16, 16, 16, 16, 16, 16,        // Dtd
    106, 3, 3, 102, 3, 112, 113, 16, 107, 107, 16, 16, 16, 16, 16, 16,      // StartElement
    16, 16, 16, 101, 4, 112, 113, 16, 108, 108, 16, 16, 16, 16, 16, 16,     // EndElement
    16, 16, 16, 8, 16, 112, 113, 16, 111, 111, 16, 16, 16, 16, 16, 16,      // StartAttribute
    16, 16, 16, 16, 16, 112, 113, 16, 3, 3, 16, 16, 16, 16, 16, 16,         // EndAttribute
    16, 16, 16, 101, 4, 112, 113, 16, 8, 9, 16, 16, 16, 16, 16, 16,         // Text
    16, 16, 16, 101, 4, 112, 113, 16, 109, 109, 16, 16, 16, 16, 16, 16,     // CData
    16, 16, 16, 101, 4, 112, 113, 16, 8, 16, 16, 16, 16, 16, 16, 16,        // AtomicValue
    16, 16, 16, 103, 5, 5, 6, 16, 6, 16, 16, 16, 16, 16, 16, 16,            // Base64
    104, 16, 2, 101, 4, 112, 113, 7, 8, 9, 16, 16, 16, 16, 16, 16,          // RawData
    104, 1, 2, 101, 4, 112, 113, 7, 8, 9, 16, 16, 16, 16, 16, 16,           // Whitespace
};

// Used for the automatic and fragment levels. Unlike the document table it accepts text and
// attributes outside an element: text in sStart gives aStartFragCont, which settles the level as a
// fragment.
const quint8 kStateTableAuto[kTokens * kStates] = {
    2, 16, 16, 16, 16, 112, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16,           // StartDocument
    16, 16, 16, 16, 16, 112, 16, 10, 16, 16, 16, 16, 16, 16, 16, 16,          // EndDocument
    1, 1, 16, 101, 4, 112, 113, 7, 109, 109, 16, 16, 16, 16, 16, 16,          // PI
    1, 1, 16, 101, 4, 112, 113, 7, 109, 109, 16, 16, 16, 16, 16, 16,          // Comment
    104, 1, 16, 16, 16, 112, 113, 16, 16, 16, 16, 16, 16, 16, 16, 16,         // Dtd
    115, 3, 16, 102, 3, 112, 113, 3, 107, 107, 16, 16, 16, 16, 16, 16,       // StartElement
    16, 16, 16, 101, 4, 112, 113, 16, 108, 108, 16, 16, 16, 16, 16, 16,      // EndElement
    11, 16, 16, 8, 16, 112, 113, 16, 111, 111, 16, 118, 118, 114, 11, 16,    // StartAttribute
    16, 16, 16, 16, 16, 112, 113, 16, 3, 3, 16, 14, 14, 114, 16, 16,         // EndAttribute
    116, 116, 16, 101, 4, 112, 113, 4, 8, 9, 16, 11, 12, 114, 16, 16,        // Text
    116, 116, 16, 101, 4, 112, 113, 4, 109, 109, 16, 16, 16, 16, 16, 16,     // CData
    116, 116, 16, 101, 4, 112, 113, 4, 8, 16, 16, 11, 16, 114, 16, 16,       // AtomicValue
    117, 117, 16, 103, 5, 5, 6, 5, 6, 16, 16, 13, 16, 13, 16, 16,            // Base64
    116, 1, 16, 101, 4, 112, 113, 4, 8, 9, 16, 11, 12, 114, 14, 16,          // RawData
    1, 1, 16, 101, 4, 112, 113, 7, 8, 9, 16, 11, 12, 114, 14, 16,            // Whitespace
};

// Indexed by the state with sError included, hence 17 entries, one more than the columns of the
// state tables.
const TgmXmlWriteState kState2WriteState[17] = {
    xwsStart,     xwsProlog,    xwsProlog,    xwsElement,   xwsContent,   xwsContent,
    xwsAttribute, xwsContent,   xwsAttribute, xwsAttribute, xwsContent,   xwsAttribute,
    xwsAttribute, xwsAttribute, xwsAttribute, xwsClosed,    xwsError,
};

// The checks of the buffer forms; the buffer's length is not known here.
void CheckBufferArguments(const void* buffer, qsizetype index, qsizetype count)
{
    if (!buffer)
        throw EgmXmlArgumentNullException(QStringLiteral("buffer"));
    if (index < 0)
        throw EgmXmlArgumentOutOfRangeException(QStringLiteral("index"));
    if (count < 0)
        throw EgmXmlArgumentOutOfRangeException(QStringLiteral("count"));
}

// Control characters count as well as the space, so this is wider than XML whitespace.
bool IsTrimmed(QChar c)
{
    return c.unicode() <= 0x20;
}

} // namespace

// ---------------------------------------------------------------------------
// TAttributeValueCache

void TgmXmlWellFormedWriter::TAttributeValueCache::Add(TItem item, QStringView plain)
{
    // The value is kept twice: as plain text, for checking and for the namespace stack, and as
    // items that remember which call made them, so that Replay can repeat an entity as an entity.
    FStringValue += plain;
    FItems.push_back(std::move(item));
}

void TgmXmlWellFormedWriter::TAttributeValueCache::Trim()
{
    // For two spaces, "preserve" and one space (11 characters) b stops at 2 and e at 10, so 8
    // characters are kept from position 2. A value with nothing to cut returns early and keeps its
    // separate items.
    qsizetype b = 0;
    qsizetype e = FStringValue.size();
    while (b < e && IsTrimmed(FStringValue[b]))
        ++b;
    while (e > b && IsTrimmed(FStringValue[e - 1]))
        --e;
    if (b == 0 && e == FStringValue.size())
        return;
    // The trimmed text replaces the items, so the replay is trimmed too.
    FStringValue = FStringValue.mid(b, e - b);
    FItems.clear();
    FItems.push_back(TItem{itString, FStringValue});
}

void TgmXmlWellFormedWriter::TAttributeValueCache::Replay(TgmXmlRawWriter& writer) const
{
    for (const TItem& item : FItems) {
        switch (item.Type) {
        case itEntityRef: writer.WriteEntityRef(item.Text); break;
        case itCharEntity: writer.WriteCharEntity(item.C1); break;
        // C1 is the low half and C2 the high one, in the order WriteSurrogateCharEntity stored
        // them.
        case itSurrogateCharEntity: writer.WriteSurrogateCharEntity(item.C1, item.C2); break;
        case itWhitespace: writer.WriteWhitespace(item.Text); break;
        case itString: writer.WriteString(item.Text); break;
        case itRaw: writer.WriteRaw(item.Text); break;
        }
    }
}

// ---------------------------------------------------------------------------
// TgmXmlWellFormedWriter

TgmXmlWellFormedWriter::TgmXmlWellFormedWriter(std::unique_ptr<TgmXmlRawWriter> writer) : FWriter(std::move(writer))
{
    const TgmXmlWriterSettings* settings = FWriter->GetSettings();
    TgmXmlWriterSettings defaults;
    // The defaults live on the stack, so whatever is needed later must be copied to fields here;
    // the pointer must not be kept.
    if (!settings)
        settings = &defaults;
    FCheckCharacters = settings->CheckCharacters;
    FOmitDuplNamespaces = settings->NamespaceHandling == xnhOmitDuplicates;
    FWriteEndDocumentOnClose = settings->WriteEndDocumentOnClose;
    FConformanceLevel = settings->ConformanceLevel;
    FStateTable = FConformanceLevel == xclDocument ? kStateTableDocument : kStateTableAuto;
    FNsStack.resize(8);
    // Three bindings are there before any element: "xmlns" and "xml", which are reserved, and the
    // empty prefix bound to no namespace. FNsTop is therefore 2 at the start, and GeneratePrefix
    // subtracts that 2 again.
    FNsStack[0] = {QStringLiteral("xmlns"), kXmlnsNamespace, nkSpecial, -1};
    FNsStack[1] = {QStringLiteral("xml"), kXmlNamespace, nkSpecial, -1};
    FNsStack[2] = {QString(""), QString(""), nkImplied, -1};
    FNsTop = 2;
    FElemScopeStack.resize(8);
    // The base scope says that its bindings end at index 2, so the three above never count as
    // declared on an element. Its xml:space is set, while a new element starts with -1, meaning
    // "ask the parent".
    FElemScopeStack[0] = {2, QString(), QString(), QString(), qint8(xspNone), QString()};
    FAttrStack.resize(8);
}

TgmXmlWellFormedWriter::~TgmXmlWellFormedWriter()
{
    // Closing here also writes the end tags still due when FWriteEndDocumentOnClose is set.
    if (FCurrentState != sClosed) {
        try {
            Close();
        } catch (...) {
            // A destructor cannot report; Close shows the error to whoever calls it.
        }
    }
}

template<class F>
void TgmXmlWellFormedWriter::Guard(F&& body)
{
    // Any exception, one for a bad argument included, leaves the writer in sError, and
    // AdvanceState then refuses further tokens. Calls nest freely: an inner Guard sets the state
    // and rethrows, and the outer one does the same again.
    try {
        body();
    } catch (...) {
        FCurrentState = sError;
        throw;
    }
}

TgmXmlWriteState TgmXmlWellFormedWriter::GetWriteState() const
{
    return kState2WriteState[FCurrentState];
}

TgmXmlSpace TgmXmlWellFormedWriter::GetXmlSpace() const
{
    // The innermost element that set a value wins; -1 marks an element without one of its own.
    for (int i = FElemTop; i >= 0; --i)
        if (FElemScopeStack[i].XmlSpace >= 0)
            return TgmXmlSpace(FElemScopeStack[i].XmlSpace);
    return xspNone;
}

QString TgmXmlWellFormedWriter::GetXmlLang() const
{
    // A null string means that the element has no xml:lang, which differs from an empty one.
    for (int i = FElemTop; i >= 0; --i)
        if (!FElemScopeStack[i].XmlLang.isNull())
            return FElemScopeStack[i].XmlLang;
    return QString();
}

void TgmXmlWellFormedWriter::ThrowInvalidState(TToken token)
{
    QString message = uiFormat(sgmXmlWrongToken, {QString::number(int(token)), QString::number(int(FCurrentState))});
    // In these two states a document refuses content that a fragment would take, so the message
    // adds a hint about the conformance level.
    if ((FCurrentState == sStart || FCurrentState == sAfterRootEle) && FConformanceLevel == xclDocument)
        message += u' ' + sgmXmlConformanceLevelFragment.Text();
    throw EgmXmlInvalidOperationException(message);
}

void TgmXmlWellFormedWriter::AdvanceState(TToken token)
{
    // This has to come before the lookup: state 16 has no column, and its index would fall into
    // the row of the next token.
    if (FCurrentState >= sClosed) {
        if (FCurrentState == sClosed || FCurrentState == sError)
            throw EgmXmlInvalidOperationException(sgmXmlClosedOrError, {});
    }
    // The loop runs again only after the three actions that end Base64 data: they change the state
    // and look the same token up anew. EndElement in sB64Content gives aPostB64Cont, the state
    // becomes sContent, and the second lookup gives sContent as the next state.
    for (;;) {
        quint8 next = FStateTable[int(token) * kStates + FCurrentState];
        if (next < sError) {
            FCurrentState = next;
            return;
        }
        switch (next) {
        case sError: ThrowInvalidState(token);
        case aStartContent: StartElementContent(); next = sContent; break;
        case aStartContentEle: StartElementContent(); next = sElement; break;
        case aStartContentB64: StartElementContent(); next = sB64Content; break;
        case aStartDoc: WriteStartDocument(); next = sDocument; break;
        case aStartDocEle: WriteStartDocument(); next = sElement; break;
        // The attribute is ended before StartElementContent runs, because ending an xmlns
        // attribute records its prefix as written. In the other order the declaration could be
        // missed or come out twice.
        case aEndAttrSEle: WriteEndAttribute(); StartElementContent(); next = sElement; break;
        case aEndAttrEEle: WriteEndAttribute(); StartElementContent(); next = sContent; break;
        case aEndAttrSCont: WriteEndAttribute(); StartElementContent(); next = sContent; break;
        case aEndAttrSAttr: WriteEndAttribute(); next = sAttribute; break;
        case aPostB64Cont:
            FWriter->WriteEndBase64();
            FCurrentState = sContent;
            continue;
        case aPostB64Attr:
            FWriter->WriteEndBase64();
            FCurrentState = sAttribute;
            continue;
        case aPostB64RootAttr:
            FWriter->WriteEndBase64();
            FCurrentState = sRootLevelAttr;
            continue;
        // The first content outside a document settles the level as a fragment. The table stays,
        // as the automatic and fragment levels share it.
        case aStartFragEle: FConformanceLevel = xclFragment; next = sElement; break;
        case aStartFragCont: FConformanceLevel = xclFragment; next = sContent; break;
        case aStartFragB64: FConformanceLevel = xclFragment; next = sB64Content; break;
        case aStartRootLevelAttr: WriteEndAttribute(); next = sRootLevelAttr; break;
        default: ThrowInvalidState(token);
        }
        // Set after the actions, since WriteEndAttribute and WriteStartDocument move the state
        // themselves on the way.
        FCurrentState = next;
        return;
    }
}

void TgmXmlWellFormedWriter::StartElementContent()
{
    // Declarations the element still needs, the most recent first.
    const int start = FElemScopeStack[FElemTop].PrevNSTop;
    // Entries above PrevNSTop belong to the current element. Those marked implied are in force
    // from an outer element, and those marked written came from an xmlns attribute, so neither is
    // repeated here.
    for (int i = FNsTop; i > start; --i)
        if (FNsStack[i].Kind == nkNeedToWrite)
            FWriter->WriteNamespaceDeclaration(FNsStack[i].Prefix, FNsStack[i].NamespaceUri);
    FWriter->StartElementContent();
}

void TgmXmlWellFormedWriter::CheckName(const QString& name, bool) const
{
    // The first character must be of the narrower start class: "a1" passes, "1a" fails at position
    // 0. The test goes by UTF-16 units, so the halves of a surrogate pair are looked at one by
    // one.
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (!gmXmlHasClass(c, i == 0 ? xccNCStartName : xccNCName))
            throw EgmXmlException(sgmXmlInvalidNameChars, {name, QString::number(i), gmXmlCharCode(c)});
    }
}

void TgmXmlWellFormedWriter::WriteStartDocumentImpl(TgmXmlStandalone standalone)
{
    Guard([&] {
        AdvanceState(tkStartDocument);
        // An explicit start turns the automatic level into a document. The table must change with
        // it, because in kStateTableAuto each token is an error in sDocument, the state just
        // entered.
        if (FConformanceLevel == xclAuto) {
            FConformanceLevel = xclDocument;
            FStateTable = kStateTableDocument;
        } else if (FConformanceLevel == xclFragment) {
            throw EgmXmlInvalidOperationException(sgmXmlFragmentStartDocument, {});
        }
        // The flag is set when the caller supplies the declaration through
        // WriteProcessingInstruction; a second one must not be written.
        if (!FXmlDeclFollows)
            FWriter->WriteXmlDeclaration(standalone);
    });
}

void TgmXmlWellFormedWriter::WriteEndDocument()
{
    Guard([&] {
        // Ending the last element of a document puts the state at sAfterRootEle, the one state
        // from which EndDocument leads on to sEndDocument.
        while (FElemTop > 0)
            WriteEndElement();
        const quint8 previous = FCurrentState;
        AdvanceState(tkEndDocument);
        if (previous != sAfterRootEle)
            throw EgmXmlArgumentException(sgmXmlNoRoot, {});
    });
}

void TgmXmlWellFormedWriter::WriteStartElement(const QString& prefixIn, const QString& localName, const QString& nsIn)
{
    Guard([&] {
        if (localName.isEmpty())
            throw EgmXmlArgumentException(sgmXmlEmptyLocalName, {});
        CheckNCName(localName);
        // Must come before the prefixes are looked up: it may end an open xmlns attribute of the
        // parent, and only then is that binding on the stack.
        AdvanceState(tkStartElement);
        QString prefix = prefixIn;
        QString ns = nsIn;
        // Null and empty differ here. A null prefix or namespace was not given and is looked up,
        // while an empty one is a choice: no prefix, or no namespace. With the default namespace
        // bound to "u", null for both gives an unprefixed element in "u".
        if (prefix.isNull()) {
            if (!ns.isNull())
                prefix = LookupPrefix(ns);
            if (prefix.isNull())
                prefix = QString("");
        } else if (!prefix.isEmpty()) {
            CheckNCName(prefix);
            if (ns.isNull())
                ns = LookupNamespace(prefix);
            // Catches both a prefix bound nowhere, for which the lookup gives null, and an
            // explicitly empty namespace.
            if (ns.isEmpty())
                throw EgmXmlArgumentException(sgmXmlPrefixForEmptyNs, {});
        }
        if (ns.isNull()) {
            ns = LookupNamespace(prefix);
            if (ns.isNull())
                ns = QString("");
        }
        // In a fragment this happens for each top-level element, not just the first.
        if (FElemTop == 0)
            FWriter->OnRootElement(FConformanceLevel);
        FWriter->WriteStartElement(prefix, localName, ns);
        const int top = ++FElemTop;
        if (top >= int(FElemScopeStack.size()))
            FElemScopeStack.resize(FElemScopeStack.size() * 2);
        // FNsTop is stored before the element's own prefix is pushed. PushNamespaceImplicit
        // compares with this value to tell bindings of this element from outer ones, so the scope
        // must be in place first.
        FElemScopeStack[top] = {FNsTop, prefix, localName, ns, qint8(-1), QString()};
        PushNamespaceImplicit(prefix, ns);
        // The table is filled only from the 14th attribute on, so for fewer there is nothing to
        // clear.
        if (FAttrCount >= 14)
            FAttrHashTable.clear();
        FAttrCount = 0;
    });
}

void TgmXmlWellFormedWriter::WriteEndElementImpl(bool full)
{
    Guard([&] {
        // Finishes the start tag of an element without content, including its pending
        // declarations, before the end is written.
        AdvanceState(tkEndElement);
        int top = FElemTop;
        if (top == 0) {
            if (full)
                throw EgmXmlException(sgmXmlNoStartTag, {});
            throw EgmXmlArgumentException(sgmXmlNoStartTag, {});
        }
        const TElementScope& scope = FElemScopeStack[top];
        if (full)
            FWriter->WriteFullEndElement(scope.Prefix, scope.LocalName, scope.NamespaceUri);
        else
            FWriter->WriteEndElement(scope.Prefix, scope.LocalName, scope.NamespaceUri);
        const int prevNsTop = scope.PrevNSTop;
        // The dictionary must be rolled back while FNsTop still marks the last binding of this
        // element; lowering FNsTop is enough when no dictionary is in use.
        if (FUseNsHashTable && prevNsTop < FNsTop)
            PopNamespaces(prevNsTop + 1, FNsTop);
        FNsTop = prevNsTop;
        FElemTop = --top;
        // Overrides the state from the table once the outermost element is closed: a document
        // allows no second root, whereas the other levels go on at the top.
        if (top == 0)
            FCurrentState = FConformanceLevel == xclDocument ? sAfterRootEle : sTopLevel;
    });
}

void TgmXmlWellFormedWriter::WriteEndElement()
{
    WriteEndElementImpl(false);
}

void TgmXmlWellFormedWriter::WriteFullEndElement()
{
    WriteEndElementImpl(true);
}

void TgmXmlWellFormedWriter::WriteStartAttribute(const QString& prefixIn, const QString& localNameIn,
                                                 const QString& nsIn)
{
    Guard([&] {
        QString prefix = prefixIn;
        QString localName = localNameIn;
        QString ns = nsIn;
        // An empty local name with the prefix "xmlns" is taken as the default declaration, so it
        // is turned into the unprefixed name "xmlns".
        if (localName.isEmpty()) {
            if (prefix != QLatin1String("xmlns"))
                throw EgmXmlArgumentException(sgmXmlEmptyLocalName, {});
            localName = QStringLiteral("xmlns");
            prefix = QString("");
        }
        CheckNCName(localName);
        // Ends the attribute before this one, so a prefix declared by it can already be found
        // below.
        AdvanceState(tkStartAttribute);
        if (prefix.isNull()) {
            // Without the exception the lookup would find the reserved prefix "xmlns" and turn a
            // default declaration into "xmlns:xmlns".
            if (!ns.isNull() && !(localName == QLatin1String("xmlns") && ns == kXmlnsNamespace))
                prefix = LookupPrefix(ns);
            if (prefix.isNull())
                prefix = QString("");
        }
        if (ns.isNull()) {
            // An attribute without a prefix is in no namespace; the default namespace is not
            // applied to it, unlike in WriteStartElement.
            if (!prefix.isEmpty())
                ns = LookupNamespace(prefix);
            if (ns.isNull())
                ns = QString("");
        }
        auto special = [&](TSpecialAttribute kind) {
            // The separate state matters: the tables refuse Base64 data and atomic values there,
            // which the cache has no items for, and keep text, raw data and whitespace within the
            // attribute.
            FSpecAttr = kind;
            if (FCurrentState == sAttribute)
                FCurrentState = sSpecialAttr;
            else if (FCurrentState == sRootLevelAttr)
                FCurrentState = sRootLevelSpecAttr;
            if (!FAttrValueCache)
                FAttrValueCache = std::make_unique<TAttributeValueCache>();
            FAttrValueCache->Clear();
        };
        bool pushAndWrite = true;
        if (prefix.isEmpty()) {
            if (localName == QLatin1String("xmlns")) {
                if (!ns.isEmpty() && ns != kXmlnsNamespace)
                    throw EgmXmlArgumentException(sgmXmlXmlnsPrefix, {});
                FCurDeclPrefix = QString("");
                special(saDefaultXmlns);
                pushAndWrite = false;
            } else if (!ns.isEmpty()) {
                // An empty answer means that the namespace is bound as the default. That does not
                // reach attributes, so a prefix is made up in this case too.
                prefix = LookupPrefix(ns);
                if (prefix.isEmpty())
                    prefix = GeneratePrefix();
            }
        } else if (prefix == QLatin1String("xmlns")) {
            if (!ns.isEmpty() && ns != kXmlnsNamespace)
                throw EgmXmlArgumentException(sgmXmlXmlnsPrefix, {});
            FCurDeclPrefix = localName;
            special(saPrefixedXmlns);
            pushAndWrite = false;
        } else if (prefix == QLatin1String("xml")) {
            if (!ns.isEmpty() && ns != kXmlNamespace)
                throw EgmXmlArgumentException(sgmXmlXmlPrefix, {kXmlNamespace});
            // Other names with the prefix "xml" go on as ordinary attributes.
            if (localName == QLatin1String("space")) {
                special(saXmlSpace);
                pushAndWrite = false;
            } else if (localName == QLatin1String("lang")) {
                special(saXmlLang);
                pushAndWrite = false;
            }
        } else {
            CheckNCName(prefix);
            if (ns.isEmpty()) {
                prefix = QString(""); // a prefix without a namespace is dropped
            } else {
                // A prefix bound on this element to another namespace gets a new one.
                const int start = FElemScopeStack[FElemTop].PrevNSTop;
                // Only bindings of this element are a conflict. A prefix bound differently further
                // out can be declared anew here, which PushNamespaceImplicit arranges.
                for (int i = FNsTop; i > start; --i) {
                    if (FNsStack[i].Prefix == prefix) {
                        if (FNsStack[i].NamespaceUri != ns)
                            prefix = GeneratePrefix();
                        break;
                    }
                }
            }
        }
        if (pushAndWrite && !prefix.isEmpty())
            PushNamespaceImplicit(prefix, ns);
        // Special attributes are recorded as well, so a repeated "xmlns:a" or "xml:space" is
        // reported as a duplicate.
        AddAttribute(prefix, localName, ns);
        // For a special attribute nothing is written yet; WriteEndAttribute does it once the value
        // has been checked.
        if (FSpecAttr == saNo)
            FWriter->WriteStartAttribute(prefix, localName, ns);
    });
}

void TgmXmlWellFormedWriter::WriteEndAttribute()
{
    Guard([&] {
        AdvanceState(tkEndAttribute);
        if (FSpecAttr == saNo) {
            FWriter->WriteEndAttribute();
            return;
        }
        TAttributeValueCache& cache = *FAttrValueCache;
        auto writeDeclaration = [&](const QString& prefix, const QString& value) {
            // In chunks the items are replayed and entities keep their form; otherwise the writer
            // gets the value as plain text.
            if (FWriter->GetSupportsNamespaceDeclarationInChunks()) {
                FWriter->WriteStartNamespaceDeclaration(prefix);
                cache.Replay(*FWriter);
                FWriter->WriteEndNamespaceDeclaration();
            } else {
                FWriter->WriteNamespaceDeclaration(prefix, value);
            }
        };
        switch (FSpecAttr) {
        case saDefaultXmlns: {
            const QString value = cache.StringValue();
            // The binding is pushed even when the raw writer comes later, and a false answer means
            // that the declaration is redundant and is left out.
            if (PushNamespaceExplicit(QString(""), value))
                writeDeclaration(QString(""), value);
            FCurDeclPrefix = QString();
            break;
        }
        case saPrefixedXmlns: {
            const QString value = cache.StringValue();
            // A prefix cannot be unbound, so unlike the default namespace it may not be given an
            // empty value.
            if (value.isEmpty())
                throw EgmXmlArgumentException(sgmXmlPrefixForEmptyNs, {});
            if (value == kXmlnsNamespace || (value == kXmlNamespace && FCurDeclPrefix != QLatin1String("xml")))
                throw EgmXmlArgumentException(sgmXmlCannotBindToReservedNamespace, {});
            if (PushNamespaceExplicit(FCurDeclPrefix, value))
                writeDeclaration(FCurDeclPrefix, value);
            FCurDeclPrefix = QString();
            break;
        }
        case saXmlSpace: {
            // Trimming comes before the comparison, so " preserve " is accepted and is also
            // written without its spaces.
            cache.Trim();
            const QString value = cache.StringValue();
            if (value == QLatin1String("default"))
                FElemScopeStack[FElemTop].XmlSpace = qint8(xspDefault);
            else if (value == QLatin1String("preserve"))
                FElemScopeStack[FElemTop].XmlSpace = qint8(xspPreserve);
            else
                throw EgmXmlArgumentException(sgmXmlInvalidXmlSpace, {value});
            FWriter->WriteStartAttribute(QStringLiteral("xml"), QStringLiteral("space"), kXmlNamespace);
            cache.Replay(*FWriter);
            FWriter->WriteEndAttribute();
            break;
        }
        case saXmlLang:
            // Unlike xml:space, the value is neither trimmed nor checked.
            FElemScopeStack[FElemTop].XmlLang = cache.StringValue();
            FWriter->WriteStartAttribute(QStringLiteral("xml"), QStringLiteral("lang"), kXmlNamespace);
            cache.Replay(*FWriter);
            FWriter->WriteEndAttribute();
            break;
        case saNo:
            break;
        }
        // Left set, this would send the text of the next ordinary attribute to the cache instead
        // of the writer.
        FSpecAttr = saNo;
        cache.Clear();
    });
}

void TgmXmlWellFormedWriter::AddNamespace(const QString& prefix, const QString& ns, TNamespaceKind kind)
{
    const int top = ++FNsTop;
    if (top >= int(FNsStack.size()))
        FNsStack.resize(FNsStack.size() * 2);
    FNsStack[top] = {prefix, ns, kind, -1};
    // The dictionary gives the newest index of a prefix, and PrevNsIndex the one it hides. With
    // "a" at 5 and again at 17, the dictionary holds 17 and entry 17 holds 5.
    if (FUseNsHashTable) {
        FNsStack[top].PrevNsIndex = FNsHashTable.value(prefix, -1);
        FNsHashTable.insert(prefix, top);
    } else if (top == 16) {
        // From the 17th entry on, prefixes are found through a dictionary.
        FNsHashTable.clear();
        // Going upwards makes later bindings hide earlier ones, just as if the dictionary had been
        // in use from the start.
        for (int i = 0; i <= top; ++i) {
            FNsStack[i].PrevNsIndex = FNsHashTable.value(FNsStack[i].Prefix, -1);
            FNsHashTable.insert(FNsStack[i].Prefix, i);
        }
        FUseNsHashTable = true;
    }
}

void TgmXmlWellFormedWriter::PopNamespaces(int indexFrom, int indexTo)
{
    // Goes from the newest down, so that when one element bound a prefix more than once, the value
    // left is the one from below indexFrom. A prefix with no earlier binding is removed.
    for (int i = indexTo; i >= indexFrom; --i) {
        if (FNsStack[i].PrevNsIndex < 0)
            FNsHashTable.remove(FNsStack[i].Prefix);
        else
            FNsHashTable.insert(FNsStack[i].Prefix, FNsStack[i].PrevNsIndex);
    }
}

int TgmXmlWellFormedWriter::LookupNamespaceIndex(const QString& prefix) const
{
    if (FUseNsHashTable)
        return FNsHashTable.value(prefix, -1);
    // Searching from the top finds the innermost binding, the same one the dictionary holds.
    for (int i = FNsTop; i >= 0; --i)
        if (FNsStack[i].Prefix == prefix)
            return i;
    return -1;
}

QString TgmXmlWellFormedWriter::LookupNamespace(const QString& prefix) const
{
    const int i = LookupNamespaceIndex(prefix);
    // Null means that the prefix is not bound; an empty string means that it is bound to no
    // namespace.
    return i >= 0 ? FNsStack[i].NamespaceUri : QString();
}

QString TgmXmlWellFormedWriter::LookupPrefix(const QString& ns)
{
    for (int i = FNsTop; i >= 0; --i) {
        if (FNsStack[i].NamespaceUri != ns)
            continue;
        const QString& prefix = FNsStack[i].Prefix;
        bool rebound = false;
        // A prefix bound again further up no longer stands for this namespace. With "a" bound to
        // "u" and inside that to "v", a search for "u" must not answer "a".
        for (int j = i + 1; j <= FNsTop && !rebound; ++j)
            rebound = FNsStack[j].Prefix == prefix;
        if (!rebound)
            return prefix;
    }
    return QString();
}

QString TgmXmlWellFormedWriter::GeneratePrefix()
{
    // With three entries pushed on top of the three fixed ones FNsTop is 5 and the name is "p3".
    // If that is bound, "p30", "p31" and so on are tried until one is free.
    const QString base = QStringLiteral("p") + QString::number(FNsTop - 2);
    if (LookupNamespace(base).isNull())
        return base;
    for (int i = 0;; ++i) {
        const QString candidate = base + QString::number(i);
        if (LookupNamespace(candidate).isNull())
            return candidate;
    }
}

void TgmXmlWellFormedWriter::PushNamespaceImplicit(const QString& prefix, const QString& ns)
{
    TNamespaceKind kind;
    const int existing = LookupNamespaceIndex(prefix);
    // An unbound prefix needs a declaration, which StartElementContent writes later. The two
    // reserved namespaces may not be reached through other prefixes.
    if (existing == -1) {
        if ((ns == kXmlNamespace && prefix != QLatin1String("xml"))
            || (ns == kXmlnsNamespace && prefix != QLatin1String("xmlns")))
            throw EgmXmlArgumentException(sgmXmlNamespaceDeclXmlXmlns, {prefix});
        kind = nkNeedToWrite;
    } else if (existing > FElemScopeStack[FElemTop].PrevNSTop) {
        // Bound on this element already.
        if (FNsStack[existing].NamespaceUri != ns)
            throw EgmXmlException(sgmXmlRedefinePrefix, {prefix, FNsStack[existing].NamespaceUri, ns});
        return;
    } else if (FNsStack[existing].Kind == nkSpecial) {
        if (prefix != QLatin1String("xml"))
            throw EgmXmlArgumentException(sgmXmlXmlnsPrefix, {});
        if (ns != FNsStack[existing].NamespaceUri)
            throw EgmXmlArgumentException(sgmXmlXmlPrefix, {kXmlNamespace});
        kind = nkImplied;
    } else {
        // A binding inherited with the same namespace needs no declaration, while another
        // namespace makes a new one necessary.
        kind = FNsStack[existing].NamespaceUri == ns ? nkImplied : nkNeedToWrite;
    }
    // An implied binding is pushed too. It records that this element uses the prefix, so an xmlns
    // attribute that later gives it another namespace is refused.
    AddNamespace(prefix, ns, kind);
}

// Answers whether the declaration is to be written. Called when an xmlns attribute ends, after the
// name of the element may already have bound the same prefix.
bool TgmXmlWellFormedWriter::PushNamespaceExplicit(const QString& prefix, const QString& ns)
{
    const int existing = LookupNamespaceIndex(prefix);
    if (existing != -1) {
        if (existing > FElemScopeStack[FElemTop].PrevNSTop) {
            if (FNsStack[existing].NamespaceUri != ns)
                throw EgmXmlException(sgmXmlRedefinePrefix, {prefix, FNsStack[existing].NamespaceUri, ns});
            const TNamespaceKind kind = FNsStack[existing].Kind;
            if (kind == nkWritten)
                throw EgmXmlException(sgmXmlDupAttributeName,
                                      {prefix.isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + prefix});
            // When duplicates are omitted, an implied binding is in force from outside and the
            // attribute can go. One still to be written is not a duplicate, so it is written now.
            if (FOmitDuplNamespaces && kind != nkNeedToWrite)
                return false;
            // Marking it as written keeps StartElementContent from declaring the prefix a second
            // time.
            FNsStack[existing].Kind = nkWritten;
            return true;
        }
        // The same binding from an outer element makes this one superfluous, and nothing is
        // pushed.
        if (ns == FNsStack[existing].NamespaceUri && FOmitDuplNamespaces)
            return false;
    }
    if ((ns == kXmlNamespace && prefix != QLatin1String("xml"))
        || (ns == kXmlnsNamespace && prefix != QLatin1String("xmlns")))
        throw EgmXmlArgumentException(sgmXmlNamespaceDeclXmlXmlns, {prefix});
    if (prefix == QLatin1String("xml")) {
        if (ns != kXmlNamespace)
            throw EgmXmlArgumentException(sgmXmlXmlPrefix, {kXmlNamespace});
    } else if (prefix == QLatin1String("xmlns")) {
        throw EgmXmlArgumentException(sgmXmlXmlnsPrefix, {});
    }
    AddNamespace(prefix, ns, nkWritten);
    return true;
}

void TgmXmlWellFormedWriter::AddAttribute(const QString& prefix, const QString& localName, const QString& ns)
{
    const int top = FAttrCount++;
    if (top >= int(FAttrStack.size()))
        FAttrStack.resize(FAttrStack.size() * 2);
    FAttrStack[top] = {localName, ns, prefix, 0};
    // Two names clash when their local names match and either the prefix or the namespace does:
    // "a:x" and "b:x" are duplicates if both prefixes stand for the same namespace.
    auto isDuplicate = [&](const TAttrName& a) {
        return a.LocalName == localName && (a.Prefix == prefix || a.NamespaceUri == ns);
    };
    auto raise = [&] {
        throw EgmXmlException(sgmXmlDupAttributeName, {prefix.isEmpty() ? localName : prefix + u':' + localName});
    };
    // A short list is compared in full, which needs no dictionary.
    if (FAttrCount < 14) {
        for (int i = 0; i < top; ++i)
            if (isDuplicate(FAttrStack[i]))
                raise();
        return;
    }
    // From the 14th attribute on, attributes are indexed by local name and
    // only those sharing it are compared.
    auto index = [&](int i) {
        // Positions are stored plus one, so that 0 can end a chain. If attributes 2, 9 and 13
        // share a local name, Prev of 13 is 10, Prev of 9 is 3 and Prev of 2 is 0.
        FAttrStack[i].Prev = FAttrHashTable.value(FAttrStack[i].LocalName, 0);
        FAttrHashTable.insert(FAttrStack[i].LocalName, i + 1);
    };
    // The 13 attributes before this one were not indexed yet, so they are added first, in order.
    if (FAttrCount == 14) {
        FAttrHashTable.clear();
        for (int i = 0; i < top; ++i)
            index(i);
    }
    index(top);
    for (int prev = FAttrStack[top].Prev; prev > 0; prev = FAttrStack[prev - 1].Prev)
        if (isDuplicate(FAttrStack[prev - 1]))
            raise();
}

bool TgmXmlWellFormedWriter::IsSpecialAttrMode() const
{
    return FSpecAttr != saNo;
}

void TgmXmlWellFormedWriter::WriteString(QStringView text)
{
    // Returning before AdvanceState means that empty text does not finish the start tag, so
    // attributes can still follow.
    if (text.isEmpty())
        return;
    Guard([&] {
        AdvanceState(tkText);
        if (IsSpecialAttrMode())
            FAttrValueCache->Add({TAttributeValueCache::itString, text.toString()}, text);
        else
            FWriter->WriteString(text);
    });
}

void TgmXmlWellFormedWriter::WriteChars(const char16_t* buffer, qsizetype index, qsizetype count)
{
    Guard([&] {
        CheckBufferArguments(buffer, index, count);
        // A count of 0 is not skipped here as empty text is in WriteString: the state moves on and
        // an open start tag is finished.
        AdvanceState(tkText);
        const QStringView text(buffer + index, count);
        if (IsSpecialAttrMode())
            FAttrValueCache->Add({TAttributeValueCache::itString, text.toString()}, text);
        else
            FWriter->WriteChars(buffer, index, count);
    });
}

void TgmXmlWellFormedWriter::WriteEntityRef(const QString& name)
{
    Guard([&] {
        if (name.isEmpty())
            throw EgmXmlArgumentException(sgmXmlEmptyName, {});
        CheckNCName(name);
        AdvanceState(tkText);
        // In a cached attribute the reference counts as its literal text, "&name;", when the value
        // is checked or bound as a namespace; it is not expanded.
        if (IsSpecialAttrMode())
            FAttrValueCache->Add({TAttributeValueCache::itEntityRef, name}, QString(u'&' + name + u';'));
        else
            FWriter->WriteEntityRef(name);
    });
}

void TgmXmlWellFormedWriter::WriteCharEntity(char16_t ch)
{
    Guard([&] {
        // Half of a surrogate pair is no character by itself; pairs go through
        // WriteSurrogateCharEntity.
        if (ch >= 0xD800 && ch <= 0xDFFF)
            throw EgmXmlArgumentException(sgmXmlInvalidSurrogateMissingLowChar, {});
        AdvanceState(tkText);
        if (IsSpecialAttrMode())
            FAttrValueCache->Add({TAttributeValueCache::itCharEntity, QString(), ch}, QStringView(&ch, 1));
        else
            FWriter->WriteCharEntity(ch);
    });
}

void TgmXmlWellFormedWriter::WriteSurrogateCharEntity(char16_t lowChar, char16_t highChar)
{
    Guard([&] {
        if (!gmXmlIsLowSurrogate(lowChar) || !gmXmlIsHighSurrogate(highChar))
            throw EgmXmlArgumentException(sgmXmlInvalidSurrogatePair, {gmXmlCharCode(lowChar), gmXmlCharCode(highChar)});
        AdvanceState(tkText);
        if (IsSpecialAttrMode()) {
            // The parameters come low half first, but text needs the high half first: for U+1F600
            // the pair is D83D, DE00.
            const char16_t pair[2] = {highChar, lowChar};
            FAttrValueCache->Add({TAttributeValueCache::itSurrogateCharEntity, QString(), lowChar, highChar},
                                 QStringView(pair, 2));
        } else {
            FWriter->WriteSurrogateCharEntity(lowChar, highChar);
        }
    });
}

void TgmXmlWellFormedWriter::WriteWhitespace(QStringView ws)
{
    Guard([&] {
        // All characters are checked before the state moves. Empty whitespace passes and still
        // finishes an open start tag.
        for (QChar c : ws)
            if (!gmXmlHasClass(c.unicode(), xccWhitespace))
                throw EgmXmlArgumentException(sgmXmlNonWhitespace, {});
        AdvanceState(tkWhitespace);
        if (IsSpecialAttrMode())
            FAttrValueCache->Add({TAttributeValueCache::itWhitespace, ws.toString()}, ws);
        else
            FWriter->WriteWhitespace(ws);
    });
}

void TgmXmlWellFormedWriter::WriteRaw(const char16_t* buffer, qsizetype index, qsizetype count)
{
    Guard([&] {
        CheckBufferArguments(buffer, index, count);
        // Raw data has its own row in the tables, as a document takes it in places where text is
        // refused, such as after the root element.
        AdvanceState(tkRawData);
        const QStringView text(buffer + index, count);
        if (IsSpecialAttrMode())
            FAttrValueCache->Add({TAttributeValueCache::itRaw, text.toString()}, text);
        else
            FWriter->WriteRaw(buffer, index, count);
    });
}

void TgmXmlWellFormedWriter::WriteRaw(QStringView data)
{
    // As with WriteString, nothing happens for empty data, not even a state change.
    if (data.isEmpty())
        return;
    Guard([&] {
        AdvanceState(tkRawData);
        if (IsSpecialAttrMode())
            FAttrValueCache->Add({TAttributeValueCache::itRaw, data.toString()}, data);
        else
            FWriter->WriteRaw(data);
    });
}

void TgmXmlWellFormedWriter::WriteCData(QStringView text)
{
    Guard([&] {
        // There is no cache branch because a CDATA section cannot stand in an attribute: in
        // sAttribute and sSpecialAttr the table ends the attribute and the start tag, and the
        // section becomes content.
        AdvanceState(tkCData);
        FWriter->WriteCData(text);
    });
}

void TgmXmlWellFormedWriter::WriteComment(QStringView text)
{
    Guard([&] {
        // Like CDATA, a comment ends an open attribute and start tag first.
        AdvanceState(tkComment);
        FWriter->WriteComment(text);
    });
}

void TgmXmlWellFormedWriter::WriteProcessingInstruction(const QString& name, QStringView text)
{
    Guard([&] {
        if (name.isEmpty())
            throw EgmXmlArgumentException(sgmXmlEmptyName, {});
        CheckNCName(name);
        // The target "xml" in any case is the XML declaration, which is possible only before
        // anything else has been written.
        if (name.compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0) {
            if (FCurrentState != sStart)
                throw EgmXmlArgumentException(FConformanceLevel == xclDocument ? sgmXmlDupXmlDecl
                                                                             : sgmXmlCannotWriteXmlDecl,
                                              {});
            // Set before AdvanceState, since in a document that call starts the document, and
            // WriteStartDocumentImpl must then leave the declaration to the line below.
            FXmlDeclFollows = true;
            AdvanceState(tkPI);
            FWriter->WriteXmlDeclaration(text);
        } else {
            AdvanceState(tkPI);
            FWriter->WriteProcessingInstruction(name, text);
        }
    });
}

void TgmXmlWellFormedWriter::WriteBase64(const char* buffer, qsizetype index, qsizetype count)
{
    Guard([&] {
        CheckBufferArguments(buffer, index, count);
        // Successive calls stay in the Base64 state and so form one run of data. WriteEndBase64
        // follows when a different token arrives, or from Close.
        AdvanceState(tkBase64);
        FWriter->WriteBase64(buffer, index, count);
    });
}

void TgmXmlWellFormedWriter::WriteQualifiedName(const QString& localName, const QString& ns)
{
    Guard([&] {
        if (localName.isEmpty())
            throw EgmXmlArgumentException(sgmXmlEmptyLocalName, {});
        CheckNCName(localName);
        AdvanceState(tkText);
        QString prefix;
        if (!ns.isEmpty()) {
            prefix = LookupPrefix(ns);
            if (prefix.isNull()) {
                // In content the start tag is already finished and can take no further
                // declaration, so the namespace must be bound beforehand. In an ordinary attribute
                // the new prefix is pushed, and StartElementContent declares it.
                if (FCurrentState != sAttribute)
                    throw EgmXmlArgumentException(sgmXmlUndefNamespace, {ns});
                prefix = GeneratePrefix();
                PushNamespaceImplicit(prefix, ns);
            }
        }
        // An empty prefix here means no namespace or the default one, and the local name is
        // written alone.
        if (IsSpecialAttrMode() || prefix.isEmpty()) {
            const QString text = prefix.isEmpty() ? localName : prefix + u':' + localName;
            if (IsSpecialAttrMode())
                FAttrValueCache->Add({TAttributeValueCache::itString, text}, text);
            else
                FWriter->WriteString(text);
        } else {
            FWriter->WriteQualifiedName(prefix, localName, ns);
        }
    });
}

void TgmXmlWellFormedWriter::WriteValue(const QString& value)
{
    if (value.isEmpty())
        return;
    Guard([&] {
        // Asked before AdvanceState because it decides the token: the tables refuse an atomic
        // value in a special attribute, so there the value goes in as text.
        if (IsSpecialAttrMode()) {
            AdvanceState(tkText);
            FAttrValueCache->Add({TAttributeValueCache::itString, value}, value);
        } else {
            AdvanceState(tkAtomicValue);
            FWriter->WriteString(value);
        }
    });
}

void TgmXmlWellFormedWriter::Flush()
{
    // The cached value of a special attribute and declarations still to be written are not
    // included, as the raw writer gets them only when the attribute or the start tag ends.
    Guard([&] { FWriter->Flush(); });
}

void TgmXmlWellFormedWriter::Close()
{
    if (FCurrentState == sClosed)
        return;
    try {
        if (FWriteEndDocumentOnClose) {
            while (FCurrentState != sError && FElemTop > 0)
                WriteEndElement();
        } else if (FCurrentState != sError && FElemTop > 0) {
            // Without end tags the token serves only to finish an open attribute, start tag or
            // Base64 run. WriteEndElement is not called, so the elements stay unclosed in the
            // output.
            Guard([&] { AdvanceState(tkEndElement); });
        }
        // Reached with Base64 data outside an element, where none of the steps above has ended the
        // run.
        if (FCurrentState == sB64Content || FCurrentState == sB64Attribute || FCurrentState == sRootLevelB64Attr)
            FWriter->WriteEndBase64();
        FWriter->Flush();
    } catch (...) {
        // The raw writer is closed even after a failure. An error from that second step is
        // dropped, so the caller sees the first one.
        FCurrentState = sError;
        try {
            FWriter->Close();
        } catch (...) {
        }
        throw;
    }
    // Set before the raw writer is closed: if that throws, a later Close, such as the one in the
    // destructor, returns at once instead of trying again.
    FCurrentState = sClosed;
    FWriter->Close();
}
