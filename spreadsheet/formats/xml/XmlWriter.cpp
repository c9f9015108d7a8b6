/*
 * Supplies the factories and default behaviour of the abstract XML writer. Both factories stack a
 * well-formedness checker on a raw writer, one for a device and one for a string. Several
 * operations raise here unless a subclass overrides them. The convenience methods convert their
 * argument to text and narrow down, overload by overload, to a start, text and end sequence on the
 * virtual methods, so their events pass through whatever checks the concrete writer makes.
 */
#include "spreadsheet/formats/xml/XmlWriter.h"

#include "platform/CodePages.h"
#include "spreadsheet/formats/xml/XmlHelper.h"
#include "spreadsheet/formats/xml/XmlRawWriter.h"
#include "spreadsheet/formats/xml/XmlWellFormedWriter.h"

std::unique_ptr<TgmXmlWriter> TgmXmlWriter::Create(QIODevice* stream, std::unique_ptr<TgmXmlWriterSettings> settings)
{
    // The settings move into the raw writer, which the outer writer then owns. The stream is
    // passed as a plain pointer and must still be usable when the writer is destroyed unclosed,
    // because the destructor then ends the open elements.
    return std::make_unique<TgmXmlWellFormedWriter>(
        std::make_unique<TgmXmlEncodedRawTextWriter>(stream, std::move(settings)));
}

std::unique_ptr<TgmXmlWriter> TgmXmlWriter::Create(QString* builder, std::unique_ptr<TgmXmlWriterSettings> settings)
{
    return std::make_unique<TgmXmlWellFormedWriter>(std::make_unique<TgmXmlStringWriter>(builder, std::move(settings)));
}

void TgmXmlWriter::InvalidOperation()
{
    // Must keep throwing: the defaults with a return type have no return statement after calling
    // this.
    throw EgmXmlInvalidOperationException(sgmXmlInvalidOperation, {});
}

TgmXmlWriteState TgmXmlWriter::GetWriteState() const
{
    InvalidOperation();
}

TgmXmlSpace TgmXmlWriter::GetXmlSpace() const
{
    InvalidOperation();
}

QString TgmXmlWriter::GetXmlLang() const
{
    InvalidOperation();
}

void TgmXmlWriter::WriteStartDocument()
{
    InvalidOperation();
}

void TgmXmlWriter::WriteStartDocument(bool)
{
    InvalidOperation();
}

void TgmXmlWriter::WriteEndDocument()
{
    InvalidOperation();
}

void TgmXmlWriter::WriteEndElement()
{
    InvalidOperation();
}

void TgmXmlWriter::WriteFullEndElement()
{
    InvalidOperation();
}

QString TgmXmlWriter::LookupPrefix(const QString&)
{
    InvalidOperation();
}

void TgmXmlWriter::WriteQualifiedName(const QString&, const QString&)
{
    InvalidOperation();
}

void TgmXmlWriter::WriteValue(const QString& value)
{
    if (!value.isEmpty())
        WriteString(QStringView(value));
}

void TgmXmlWriter::WriteString(QByteArrayView ansiText)
{
    // The view refers to converted text that may live only until this statement ends, so an
    // override must not keep it.
    WriteString(QStringView(uiCodePageToUnicode(uiAnsiCodePage, ansiText)));
}

void TgmXmlWriter::WriteBinHex(const char* buffer, qsizetype index, qsizetype count)
{
    static const char16_t kHex[] = u"0123456789abcdef";
    char16_t piece[128];
    // Works in pieces of up to 64 bytes, since each byte fills two of the 128 characters: 150
    // bytes go out as 128, 128 and 44 characters. A count of zero or less writes nothing.
    for (qsizetype done = 0; done < count;) {
        const qsizetype n = qMin<qsizetype>(64, count - done);
        for (qsizetype i = 0; i < n; ++i) {
            // Unsigned, so that bytes from 0x80 up cannot give a negative table index; 0x3F
            // becomes "3" then "f".
            const unsigned char b = static_cast<unsigned char>(buffer[index + done + i]);
            piece[2 * i] = kHex[b >> 4];
            piece[2 * i + 1] = kHex[b & 15];
        }
        WriteRaw(piece, 0, 2 * n);
        done += n;
    }
}

void TgmXmlWriter::WriteAttributeString(const QString& localName, QStringView value)
{
    WriteAttributeString(QString(), localName, QString(), value);
}

void TgmXmlWriter::WriteAttributeString(const QString& localName, const QString& ns, QStringView value)
{
    WriteAttributeString(QString(), localName, ns, value);
}

void TgmXmlWriter::WriteAttributeString(const QString& prefix, const QString& localName, const QString& ns,
                                        QStringView value)
{
    WriteStartAttribute(prefix, localName, ns);
    // Called even for an empty value, unlike in WriteElementString, so the attribute is still
    // written in full.
    WriteString(value);
    WriteEndAttribute();
}

void TgmXmlWriter::WriteAttributeString(const QString& localName, QByteArrayView ansiValue)
{
    WriteAttributeString(localName, QStringView(uiCodePageToUnicode(uiAnsiCodePage, ansiValue)));
}

void TgmXmlWriter::WriteAttributeBoolean(const QString& localName, bool value)
{
    WriteAttributeString(localName, value ? u"true" : u"false");
}

void TgmXmlWriter::WriteAttributeInteger(const QString& localName, qint64 value)
{
    WriteAttributeString(localName, QStringView(QString::number(value)));
}

void TgmXmlWriter::WriteAttributeFloat(const QString& localName, float value)
{
    WriteAttributeString(localName, QStringView(QString::fromLatin1(gmXMLFloatToStr(double(value)))));
}

void TgmXmlWriter::WriteElementString(const QString& localName, QStringView value)
{
    WriteElementString(QString(), localName, QString(), value);
}

void TgmXmlWriter::WriteElementString(const QString& localName, const QString& ns, QStringView value)
{
    WriteElementString(QString(), localName, ns, value);
}

void TgmXmlWriter::WriteElementString(const QString& prefix, const QString& localName, const QString& ns,
                                      QStringView value)
{
    WriteStartElement(prefix, localName, ns);
    // An empty value sends no text event, so the end follows the start directly.
    if (!value.isEmpty())
        WriteString(value);
    WriteEndElement();
}

void TgmXmlWriter::WriteElementString(const QString& localName, QByteArrayView ansiValue)
{
    WriteElementString(localName, QStringView(uiCodePageToUnicode(uiAnsiCodePage, ansiValue)));
}
