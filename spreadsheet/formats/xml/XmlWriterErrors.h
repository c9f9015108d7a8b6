/*
 * Lets the writer report an error by kind, with a translated text and, where known, its place in
 * the XML. A throw site passes one of the templates declared here to a constructor, which formats
 * it at once, so the exception carries finished text and not the template. Handlers can catch one
 * kind or the common base, EgmXmlException. The templates are defined in XmlWriterErrors.cpp, and
 * a new one needs an entry in both files.
 */
#pragma once
// The exception family of the streaming XML writer and its messages.

#include "platform/Exception.h"

#include <QStringList>

struct TuiResourceString;

class EgmXmlException : public EgmException
{
public:
    // Takes finished text as it is: no formatting, no fallback for an empty string, and line and
    // position stay 0.
    explicit EgmXmlException(const QString& message) : EgmException(message) {}
    // A message from a template and its arguments; with a line number or
    // position, wrapped as "%s Line %d, position %d".
    EgmXmlException(const TuiResourceString& res, const QStringList& args, int lineNumber = 0, int linePosition = 0);
    // Passes an empty message on; the default text is put in only by the template constructor.
    EgmXmlException() : EgmXmlException(QString()) {}

    int LineNumber() const { return FLineNumber; }
    int LinePosition() const { return FLinePosition; }

private:
    // Zero in both fields means that no place was given.
    int FLineNumber = 0;
    int FLinePosition = 0;
};

// The four kinds are siblings directly under EgmXmlException, so a handler for one of them does
// not catch another.
GM_DECLARE_EXCEPTION(EgmXmlArgumentException, EgmXmlException);
GM_DECLARE_EXCEPTION(EgmXmlArgumentNullException, EgmXmlException);
GM_DECLARE_EXCEPTION(EgmXmlArgumentOutOfRangeException, EgmXmlException);
GM_DECLARE_EXCEPTION(EgmXmlInvalidOperationException, EgmXmlException);

extern const TuiResourceString sgmXmlDefaultException;
extern const TuiResourceString sgmXmlMessageWithLineInfo;
extern const TuiResourceString sgmXmlClosedOrError;
extern const TuiResourceString sgmXmlWrongToken;
extern const TuiResourceString sgmXmlConformanceLevelFragment;
extern const TuiResourceString sgmXmlEmptyLocalName;
extern const TuiResourceString sgmXmlEmptyName;
extern const TuiResourceString sgmXmlPrefixForEmptyNs;
extern const TuiResourceString sgmXmlNoStartTag;
extern const TuiResourceString sgmXmlXmlnsPrefix;
extern const TuiResourceString sgmXmlXmlPrefix;
extern const TuiResourceString sgmXmlNamespaceDeclXmlXmlns;
extern const TuiResourceString sgmXmlRedefinePrefix;
extern const TuiResourceString sgmXmlDupAttributeName;
extern const TuiResourceString sgmXmlCannotBindToReservedNamespace;
extern const TuiResourceString sgmXmlInvalidXmlSpace;
extern const TuiResourceString sgmXmlUndefNamespace;
extern const TuiResourceString sgmXmlInvalidSurrogateMissingLowChar;
extern const TuiResourceString sgmXmlInvalidSurrogatePair;
extern const TuiResourceString sgmXmlInvalidHighSurrogateChar;
extern const TuiResourceString sgmXmlNonWhitespace;
extern const TuiResourceString sgmXmlNoRoot;
extern const TuiResourceString sgmXmlFragmentStartDocument;
extern const TuiResourceString sgmXmlDupXmlDecl;
extern const TuiResourceString sgmXmlCannotWriteXmlDecl;
extern const TuiResourceString sgmXmlInvalidNameChars;
extern const TuiResourceString sgmXmlInvalidCharacter;
extern const TuiResourceString sgmXmlInvalidCharsInIndent;
extern const TuiResourceString sgmXmlInvalidOperation;
extern const TuiResourceString sgmXmlNotSupported;
extern const TuiResourceString sgmXmlStreamWriteError;

// A code unit as "0x" and four upper-case hexadecimal digits.
QString gmXmlCharCode(char16_t c);
