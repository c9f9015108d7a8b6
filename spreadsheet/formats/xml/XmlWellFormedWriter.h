#pragma once
// TgmXmlWellFormedWriter: checks that the events it receives form
// well-formed XML (a state table per conformance level), keeps the
// namespace stack with generated prefixes, detects duplicate attributes,
// evaluates the special attributes (xmlns, xml:space, xml:lang), and hands
// the checked events to its raw writer. Any failed check leaves it in the
// error state, in which every further event raises.

#include "spreadsheet/formats/xml/XmlRawWriter.h"

#include <QHash>

#include <vector>

class TgmXmlWellFormedWriter : public TgmXmlWriter
{
public:
    explicit TgmXmlWellFormedWriter(std::unique_ptr<TgmXmlRawWriter> writer);
    // Closes the writer (ending open elements) when it is not closed; errors
    // are swallowed here, so call Close to see them.
    ~TgmXmlWellFormedWriter() override;

    TgmXmlWriteState GetWriteState() const override;
    const TgmXmlWriterSettings* GetSettings() const override { return FWriter->GetSettings(); }
    TgmXmlSpace GetXmlSpace() const override;
    QString GetXmlLang() const override;
    void WriteStartDocument() override { WriteStartDocumentImpl(xsaOmit); }
    void WriteStartDocument(bool standalone) override { WriteStartDocumentImpl(standalone ? xsaYes : xsaNo); }
    void WriteEndDocument() override;
    using TgmXmlWriter::WriteStartElement;
    void WriteStartElement(const QString& prefix, const QString& localName, const QString& ns) override;
    void WriteEndElement() override;
    void WriteFullEndElement() override;
    using TgmXmlWriter::WriteStartAttribute;
    void WriteStartAttribute(const QString& prefix, const QString& localName, const QString& ns) override;
    void WriteEndAttribute() override;
    void WriteCData(QStringView text) override;
    void WriteComment(QStringView text) override;
    void WriteProcessingInstruction(const QString& name, QStringView text) override;
    void WriteEntityRef(const QString& name) override;
    void WriteCharEntity(char16_t ch) override;
    void WriteSurrogateCharEntity(char16_t lowChar, char16_t highChar) override;
    void WriteWhitespace(QStringView ws) override;
    using TgmXmlWriter::WriteString;
    void WriteString(QStringView text) override;
    void WriteChars(const char16_t* buffer, qsizetype index, qsizetype count) override;
    void WriteRaw(const char16_t* buffer, qsizetype index, qsizetype count) override;
    void WriteRaw(QStringView data) override;
    void WriteBase64(const char* buffer, qsizetype index, qsizetype count) override;
    void Close() override;
    void Flush() override;
    QString LookupPrefix(const QString& ns) override;
    void WriteQualifiedName(const QString& localName, const QString& ns) override;
    void WriteValue(const QString& value) override;

    // The namespace bound to a prefix; empty when none is.
    QString LookupNamespace(const QString& prefix) const;

private:
    enum TToken : quint8 {
        tkStartDocument, tkEndDocument, tkPI, tkComment, tkDtd, tkStartElement, tkEndElement, tkStartAttribute,
        tkEndAttribute, tkText, tkCData, tkAtomicValue, tkBase64, tkRawData, tkWhitespace
    };
    enum TNamespaceKind : quint8 { nkWritten, nkNeedToWrite, nkImplied, nkSpecial };
    enum TSpecialAttribute : quint8 { saNo, saDefaultXmlns, saPrefixedXmlns, saXmlSpace, saXmlLang };

    struct TNamespace
    {
        QString Prefix;
        QString NamespaceUri;
        TNamespaceKind Kind;
        int PrevNsIndex;
    };
    struct TElementScope
    {
        int PrevNSTop;
        QString Prefix;
        QString LocalName;
        QString NamespaceUri;
        qint8 XmlSpace; // -1 unset, else TgmXmlSpace
        QString XmlLang;
    };
    struct TAttrName
    {
        QString LocalName;
        QString NamespaceUri;
        QString Prefix;
        int Prev; // index + 1 of the previous attribute with this local name
    };
    // The value of a special attribute, kept so that it can be inspected and
    // then replayed to the raw writer.
    class TAttributeValueCache
    {
    public:
        enum TItemType : quint8 { itEntityRef, itCharEntity, itSurrogateCharEntity, itWhitespace, itString, itRaw };
        struct TItem
        {
            TItemType Type;
            QString Text;
            char16_t C1 = 0;
            char16_t C2 = 0;
        };
        void Add(TItem item, QStringView plain);
        QString StringValue() const { return FStringValue; }
        // Drops white space and control characters from both ends.
        void Trim();
        void Replay(TgmXmlRawWriter& writer) const;
        void Clear()
        {
            FStringValue.clear();
            FItems.clear();
        }

    private:
        QString FStringValue;
        std::vector<TItem> FItems;
    };

    void AdvanceState(TToken token);
    void StartElementContent();
    void WriteStartDocumentImpl(TgmXmlStandalone standalone);
    void WriteEndElementImpl(bool full);
    [[noreturn]] void ThrowInvalidState(TToken token);
    void CheckName(const QString& name, bool allowEmptyLocal = false) const;
    void CheckNCName(const QString& name) const { CheckName(name); }
    void PushNamespaceImplicit(const QString& prefix, const QString& ns);
    bool PushNamespaceExplicit(const QString& prefix, const QString& ns);
    void AddNamespace(const QString& prefix, const QString& ns, TNamespaceKind kind);
    int LookupNamespaceIndex(const QString& prefix) const;
    QString GeneratePrefix();
    void AddAttribute(const QString& prefix, const QString& localName, const QString& ns);
    void PopNamespaces(int indexFrom, int indexTo);
    bool IsSpecialAttrMode() const;
    void WriteTextEvent(TToken token, const TAttributeValueCache::TItem& item, QStringView plain,
                        const std::function<void()>& raw);
    template<class F>
    void Guard(F&& body);

    std::unique_ptr<TgmXmlRawWriter> FWriter;
    std::vector<TNamespace> FNsStack;
    int FNsTop = 2;
    QHash<QString, int> FNsHashTable;
    bool FUseNsHashTable = false;
    std::vector<TElementScope> FElemScopeStack;
    int FElemTop = 0;
    std::vector<TAttrName> FAttrStack;
    int FAttrCount = 0;
    QHash<QString, int> FAttrHashTable;
    TSpecialAttribute FSpecAttr = saNo;
    std::unique_ptr<TAttributeValueCache> FAttrValueCache;
    QString FCurDeclPrefix;
    const quint8* FStateTable;
    quint8 FCurrentState = 0;
    bool FCheckCharacters;
    bool FOmitDuplNamespaces;
    bool FWriteEndDocumentOnClose;
    TgmXmlConformanceLevel FConformanceLevel;
    bool FXmlDeclFollows = false;
};
