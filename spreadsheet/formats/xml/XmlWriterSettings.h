#pragma once
// TgmXmlWriterSettings: what the streaming XML writer does with the events
// it receives. The writer never indents, so no indentation options exist.

#include <QString>
#include <QStringConverter>

enum TgmXmlConformanceLevel : quint8 { xclAuto, xclFragment, xclDocument };
enum TgmXmlNewLineHandling : quint8 { xnlReplace, xnlEntitize, xnlNone };
enum TgmXmlStandalone : quint8 { xsaOmit, xsaYes, xsaNo };
enum TgmXmlNamespaceHandling : quint8 { xnhDefault, xnhOmitDuplicates };
enum TgmXmlWriteState : quint8 { xwsStart, xwsProlog, xwsElement, xwsAttribute, xwsContent, xwsClosed, xwsError };
enum TgmXmlSpace : quint8 { xspNone, xspDefault, xspPreserve };

struct TgmXmlWriterSettings
{
    QStringConverter::Encoding Encoding = QStringConverter::Utf8; // no byte-order mark is written
    bool OmitXmlDeclaration = false;
    TgmXmlNewLineHandling NewLineHandling = xnlReplace;
    QString NewLineChars = QStringLiteral("\r\n");
    TgmXmlConformanceLevel ConformanceLevel = xclDocument;
    bool CheckCharacters = true;
    TgmXmlNamespaceHandling NamespaceHandling = xnhDefault;
    bool WriteEndDocumentOnClose = true;
    bool MergeCDataSections = false;
    TgmXmlStandalone Standalone = xsaOmit;
    bool AutoXmlDeclaration = false;
    // Characters XML does not allow become "_xHHHH_" escapes instead of
    // character references; text that looks like such an escape is then
    // escaped itself, so it reads back unchanged.
    bool EncodeInvalidXmlCharAsUCS2 = false;

    void Reset() { *this = TgmXmlWriterSettings(); }
};
