#pragma once
// TgmXmlWriter: the streaming XML writer of the spreadsheet writers. Each
// event (start element, attribute, text, end element) is checked and written
// at once, so a part of any size is written in constant memory. Create gives
// a TgmXmlWellFormedWriter (which checks the order of events and manages
// namespaces) over a TgmXmlEncodedRawTextWriter (which escapes and encodes).
//
// Names are QString; texts are QStringView (UTF-16). The 8-bit overloads
// take text in the system code page (1251).

#include "spreadsheet/formats/xml/XmlWriterErrors.h"
#include "spreadsheet/formats/xml/XmlWriterSettings.h"

#include <QByteArrayView>
#include <QString>

#include <memory>

class QIODevice;

class TgmXmlWriter
{
public:
    virtual ~TgmXmlWriter() = default;
    TgmXmlWriter(const TgmXmlWriter&) = delete;
    TgmXmlWriter& operator=(const TgmXmlWriter&) = delete;

    // A well-formed writer over the stream; default settings when none are given.
    static std::unique_ptr<TgmXmlWriter> Create(QIODevice* stream, std::unique_ptr<TgmXmlWriterSettings> settings = {});
    // The same writing into a string.
    static std::unique_ptr<TgmXmlWriter> Create(QString* builder, std::unique_ptr<TgmXmlWriterSettings> settings = {});

    // The events. The defaults raise "Operation is not valid due to the
    // current state of the object." (or "Not supported.").
    virtual TgmXmlWriteState GetWriteState() const;
    virtual const TgmXmlWriterSettings* GetSettings() const { return nullptr; }
    virtual TgmXmlSpace GetXmlSpace() const;
    virtual QString GetXmlLang() const;
    virtual void WriteStartDocument();
    virtual void WriteStartDocument(bool standalone);
    virtual void WriteEndDocument();
    virtual void WriteStartElement(const QString& prefix, const QString& localName, const QString& ns) = 0;
    virtual void WriteEndElement();
    virtual void WriteFullEndElement();
    virtual void WriteStartAttribute(const QString& prefix, const QString& localName, const QString& ns) = 0;
    virtual void WriteEndAttribute() = 0;
    virtual void WriteCData(QStringView text) = 0;
    virtual void WriteComment(QStringView text) = 0;
    virtual void WriteProcessingInstruction(const QString& name, QStringView text) = 0;
    virtual void WriteEntityRef(const QString& name) = 0;
    virtual void WriteCharEntity(char16_t ch) = 0;
    virtual void WriteWhitespace(QStringView ws) = 0;
    virtual void WriteString(QStringView text) = 0;
    void WriteString(QByteArrayView ansiText);
    virtual void WriteSurrogateCharEntity(char16_t lowChar, char16_t highChar) = 0;
    virtual void WriteChars(const char16_t* buffer, qsizetype index, qsizetype count) = 0;
    virtual void WriteRaw(const char16_t* buffer, qsizetype index, qsizetype count) = 0;
    virtual void WriteRaw(QStringView data) = 0;
    virtual void WriteBase64(const char* buffer, qsizetype index, qsizetype count) = 0;
    // Each byte as two lower-case hexadecimal digits, written raw.
    virtual void WriteBinHex(const char* buffer, qsizetype index, qsizetype count);
    virtual void Close() = 0;
    virtual void Flush() = 0;
    virtual QString LookupPrefix(const QString& ns);
    virtual void WriteQualifiedName(const QString& localName, const QString& ns);
    // Nothing for an empty value, else the value as text.
    virtual void WriteValue(const QString& value);

    // Convenience forms.
    void WriteStartElement(const QString& localName) { WriteStartElement(QString(), localName, QString()); }
    void WriteStartElement(const QString& localName, const QString& ns) { WriteStartElement(QString(), localName, ns); }
    void WriteStartAttribute(const QString& localName) { WriteStartAttribute(QString(), localName, QString()); }
    void WriteStartAttribute(const QString& localName, const QString& ns) { WriteStartAttribute(QString(), localName, ns); }
    void WriteAttributeString(const QString& localName, QStringView value);
    void WriteAttributeString(const QString& localName, const QString& ns, QStringView value);
    void WriteAttributeString(const QString& prefix, const QString& localName, const QString& ns, QStringView value);
    void WriteAttributeString(const QString& localName, QByteArrayView ansiValue);
    void WriteAttributeBoolean(const QString& localName, bool value);
    void WriteAttributeInteger(const QString& localName, qint64 value);
    // A single-precision value, widened and written with 15 significant digits.
    void WriteAttributeFloat(const QString& localName, float value);
    void WriteElementString(const QString& localName, QStringView value);
    void WriteElementString(const QString& localName, const QString& ns, QStringView value);
    void WriteElementString(const QString& prefix, const QString& localName, const QString& ns, QStringView value);
    void WriteElementString(const QString& localName, QByteArrayView ansiValue);

protected:
    TgmXmlWriter() = default;
    [[noreturn]] static void InvalidOperation();
};
