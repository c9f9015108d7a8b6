#pragma once
// The bottom layer of the streaming XML writer: TgmXmlEncodedRawTextWriter
// turns the checked events of the well-formed writer into escaped text in a
// buffer of its own and hands full buffers to a stream through a text
// encoding (UTF-8 without a byte-order mark by default); TgmXmlStringWriter
// hands them to a string instead. It never checks the order of calls.
//
// Escaping: attribute values and element text escape markup characters and
// line breaks as the settings say; characters XML does not allow raise with
// CheckCharacters, else become character references or "_xHHHH_" escapes
// (EncodeInvalidXmlCharAsUCS2). Surrogates must come in proper pairs: a
// lone half raises with CheckCharacters, else is written as U+FFFD.

#include "platform/Base64.h"
#include "spreadsheet/formats/xml/XmlWriter.h"

#include <QByteArray>
#include <QStringEncoder>

class TgmXmlRawWriter : public TgmXmlWriter
{
public:
    ~TgmXmlRawWriter() override;

    virtual bool GetSupportsNamespaceDeclarationInChunks() const { return false; }
    virtual void WriteXmlDeclaration(TgmXmlStandalone standalone);
    virtual void WriteXmlDeclaration(QStringView xmldecl) { Q_UNUSED(xmldecl); }
    virtual void StartElementContent() = 0;
    virtual void OnRootElement(TgmXmlConformanceLevel) {}
    virtual void WriteEndElement(const QString& prefix, const QString& localName, const QString& ns) = 0;
    virtual void WriteFullEndElement(const QString& prefix, const QString& localName, const QString& ns)
    {
        WriteEndElement(prefix, localName, ns);
    }
    virtual void WriteQualifiedName(const QString& prefix, const QString& localName, const QString& ns);
    virtual void WriteNamespaceDeclaration(const QString& prefix, const QString& ns) = 0;
    virtual void WriteStartNamespaceDeclaration(const QString& prefix);
    virtual void WriteEndNamespaceDeclaration();
    virtual void WriteEndBase64();

    using TgmXmlWriter::WriteEndElement;
    using TgmXmlWriter::WriteFullEndElement;
    using TgmXmlWriter::WriteQualifiedName;
    void WriteCData(QStringView text) override { WriteString(text); }
    void WriteWhitespace(QStringView ws) override { WriteString(ws); }
    void WriteChars(const char16_t* buffer, qsizetype index, qsizetype count) override
    {
        WriteString(QStringView(buffer + index, count));
    }
    void WriteCharEntity(char16_t ch) override { WriteString(QStringView(&ch, 1)); }
    void WriteSurrogateCharEntity(char16_t lowChar, char16_t highChar) override;
    void WriteBase64(const char* buffer, qsizetype index, qsizetype count) override;

protected:
    TgmXmlRawWriter() = default;

private:
    std::unique_ptr<TgmBase64Encoder> FBase64Encoder;
};

class TgmXmlEncodedRawTextWriter : public TgmXmlRawWriter
{
public:
    // Takes over the settings; writes the declaration at once with
    // AutoXmlDeclaration. The stream is not owned.
    TgmXmlEncodedRawTextWriter(QIODevice* stream, std::unique_ptr<TgmXmlWriterSettings> settings);
    ~TgmXmlEncodedRawTextWriter() override;

    const TgmXmlWriterSettings* GetSettings() const override { return FSettings.get(); }
    bool GetSupportsNamespaceDeclarationInChunks() const override { return true; }

    void WriteXmlDeclaration(TgmXmlStandalone standalone) override;
    void WriteXmlDeclaration(QStringView xmldecl) override;
    void WriteStartElement(const QString& prefix, const QString& localName, const QString& ns) override;
    void StartElementContent() override;
    void WriteEndElement(const QString& prefix, const QString& localName, const QString& ns) override;
    void WriteFullEndElement(const QString& prefix, const QString& localName, const QString& ns) override;
    void WriteStartAttribute(const QString& prefix, const QString& localName, const QString& ns) override;
    void WriteEndAttribute() override;
    void WriteNamespaceDeclaration(const QString& prefix, const QString& ns) override;
    void WriteStartNamespaceDeclaration(const QString& prefix) override;
    void WriteEndNamespaceDeclaration() override;
    void WriteCData(QStringView text) override;
    void WriteComment(QStringView text) override;
    void WriteProcessingInstruction(const QString& name, QStringView text) override;
    void WriteEntityRef(const QString& name) override;
    void WriteCharEntity(char16_t ch) override;
    void WriteSurrogateCharEntity(char16_t lowChar, char16_t highChar) override;
    void WriteWhitespace(QStringView ws) override;
    void WriteString(QStringView text) override;
    void WriteChars(const char16_t* buffer, qsizetype index, qsizetype count) override;
    void WriteRaw(const char16_t* buffer, qsizetype index, qsizetype count) override;
    void WriteRaw(QStringView data) override;
    void Close() override;
    void Flush() override;

protected:
    // The string writer's constructor: no stream, no encoding.
    explicit TgmXmlEncodedRawTextWriter(std::unique_ptr<TgmXmlWriterSettings> settings);
    // Hands the buffered characters to the output and starts the buffer again.
    virtual void FlushBuffer();
    // Writes characters to the output (the stream through the encoding).
    virtual void WriteCharsToOutput(const char16_t* chars, qsizetype count);
    bool FWriteToNull = false;

private:
    enum TTextKind : quint8 { tkAttribute, tkElement, tkRaw, tkComment, tkPI, tkCData, tkName };
    void Init();
    void WriteText(QStringView text, TTextKind kind);
    void WriteAttributeTextBlock(const char16_t* p, const char16_t* end);
    void WriteElementTextBlock(const char16_t* p, const char16_t* end);
    void WriteMarkupBlock(const char16_t* p, const char16_t* end, TTextKind kind);
    // Copies safe characters for attribute values and element text; false
    // when nothing is left to look at before the loop's next turn.
    bool CopySafeRun(const char16_t*& p, const char16_t* end);
    // The characters without a rule of their own; returns the characters used.
    qsizetype WriteOtherChar(const char16_t* p, const char16_t* end);
    // Writes a surrogate pair starting at p; returns the characters used.
    qsizetype WriteSurrogatePair(const char16_t* p, const char16_t* end);
    void WriteInvalidChar(char16_t c, bool canEscape);
    void WriteNewLine();
    void Put(char16_t c)
    {
        FBufChars[FBufPos++] = c;
    }
    void PutAscii(const char* s);
    void PutString(QStringView s);
    void CheckBuffer()
    {
        if (FBufPos >= FBufLen)
            FlushBuffer();
    }
    void CheckNewLineChars();

    qsizetype FBufPos = 1;
    qsizetype FTextPos = 1;
    qsizetype FContentPos = 0;
    qsizetype FCdataPos = 0;
    qsizetype FAttrEndPos = 0;
    qsizetype FBufLen = 65536;
    bool FHadDoubleBracket = false;
    bool FInAttributeValue = false;
    bool FAutoDeclared = false;
    char16_t* FBufChars;
    std::unique_ptr<TgmXmlWriterSettings> FSettings;
    TgmXmlNewLineHandling FNewLineHandling;
    bool FOmitXmlDeclaration;
    QString FNewLineChars;
    bool FCheckCharacters;
    bool FEncodeInvalidXmlCharAsUCS2;
    TgmXmlStandalone FStandalone;
    bool FAutoXmlDeclaration;
    bool FMergeCDataSections;
    QIODevice* FStream = nullptr;
    QStringEncoder FEncoder;
    QByteArray FEncoded;
};

// The raw writer whose output is a string.
class TgmXmlStringWriter : public TgmXmlEncodedRawTextWriter
{
public:
    TgmXmlStringWriter(QString* builder, std::unique_ptr<TgmXmlWriterSettings> settings);
    ~TgmXmlStringWriter() override;

protected:
    void WriteCharsToOutput(const char16_t* chars, qsizetype count) override;

private:
    QString* FSb;
};
