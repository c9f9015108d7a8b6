#pragma once
// Text routines of the XML tree: escaping and unescaping of values and
// texts, Boolean and number texts, the split of a qualified name at its
// prefix, and the test for text whose spaces must be preserved. Also the
// exceptions that the tree raises for failed conversions and file access.
//
// Escaping speaks two conventions at once: the entities of the escape table
// for markup characters, and the "_xHHHH_" underscore escapes with which
// spreadsheet files carry control characters. Decoding is one pass, so that
// text written by the encoder reads back exactly as it was.

#include "platform/Exception.h"
#include "spreadsheet/formats/xml/XmlString.h"

struct TuiResourceString;

GM_DECLARE_EXCEPTION(EgmXMLConvertError, EgmException);
GM_DECLARE_EXCEPTION(EgmXMLInvalidOperation, EgmException);
GM_DECLARE_EXCEPTION(EgmXMLFileError, EgmException);

extern const TuiResourceString sgmXMLInvalidInteger;
extern const TuiResourceString sgmXMLInvalidFloat;
extern const TuiResourceString sgmXMLInvalidDate;
extern const TuiResourceString sgmXMLListIndexError;
extern const TuiResourceString sgmXMLCannotOpenFile;
extern const TuiResourceString sgmXMLCannotCreateFile;

class TgmXMLHelper
{
public:
    // Escapes a text for an attribute value (removeBreakLines true: line
    // breaks become spaces) or element text (false).
    static TgmXMLString EncodeString(const TgmXMLString& text, bool removeBreakLines);
    static TgmXMLString EncodeString(QStringView text, bool removeBreakLines);
    // Unescapes entities, character references and underscore escapes.
    static TgmXMLString DecodeString(const TgmXMLString& text);
    // The same in place; returns the new length (never longer).
    static qsizetype DecodeInPlace(char* data, qsizetype size) noexcept;

    static TgmXMLString EncodeBoolean(bool value) { return value ? "true" : "false"; }
    static bool DecodeBoolean(QByteArrayView text);

    // "a:" of "a:bodyPr"; empty without a colon.
    static TgmXMLString ExtractNameScope(const TgmXMLString& name);
    // "bodyPr" of "a:bodyPr"; the whole name without a colon.
    static TgmXMLString ExtractNameWithoutNameScope(const TgmXMLString& name);

    static bool IsPreserveSpacesNeeded(QByteArrayView text);
    static bool IsPreserveSpacesNeeded(QStringView text);

    // Escaped text straight into a sink with Append(char) and
    // Append(QByteArrayView) (a builder or an output buffer).
    template<class TSink>
    static void EncodeTo(QByteArrayView text, bool removeBreakLines, TSink& sink);
};

// Number texts with "." as the decimal separator. The parsers raise
// EgmXMLConvertError with the raw text for anything else.
bool gmXMLTryStrToInt64(QByteArrayView text, qint64& value);
qint32 gmXMLStrToInt(QByteArrayView text);
qint64 gmXMLStrToInt64(QByteArrayView text);
double gmXMLStrToFloat(QByteArrayView text);
// The decimal number the whole text holds (no white space, an optional
// sign, "inf" and "nan" refused), correctly rounded like std::from_chars;
// the short plain decimals cells hold take a faster exact road.
bool gmXMLTryStrToFloat(QByteArrayView text, double& value);
// The shortest general form with up to 15 significant digits: 0.5, 1E20,
// 1.5E-6; fixed notation from 1E-5 up to 15 integer digits.
QByteArray gmXMLFloatToStr(double value);

// Writes "_x", four upper-case hexadecimal digits and "_".
template<class TSink>
void gmXMLAppendUnderscoreEscape(TSink& sink, unsigned code)
{
    static const char kHex[] = "0123456789ABCDEF";
    const char buf[7] = {'_', 'x', kHex[(code >> 12) & 15], kHex[(code >> 8) & 15], kHex[(code >> 4) & 15],
                         kHex[code & 15], '_'};
    sink.Append(QByteArrayView(buf, 7));
}

// True when the bytes at p (n of them) begin with "_x", four hexadecimal
// digits and "_".
bool gmXMLIsUnderscoreEscape(const char* p, qsizetype n) noexcept;

template<class TSink>
void TgmXMLHelper::EncodeTo(QByteArrayView text, bool removeBreakLines, TSink& sink)
{
    const char* p = text.data();
    const qsizetype n = text.size();
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(p[i]);
        // Bytes are copied in runs; a run stops at control bytes, markup
        // characters and an underscore that begins an underscore escape.
        if (c > '_' || (c >= 32 && c != '"' && c != '\'' && c != '<' && c != '>' && c != '&' && c != '_'))
            continue;
        if (c == '_' && !gmXMLIsUnderscoreEscape(p + i, n - i))
            continue;
        if (i > runStart)
            sink.Append(QByteArrayView(p + runStart, i - runStart));
        runStart = i + 1;
        if (removeBreakLines && (c == 13 || c == 10)) {
            sink.Append(' ');
            continue;
        }
        switch (c) {
        case 9: sink.Append(QByteArrayView("&#9;")); break;
        case 10: sink.Append(QByteArrayView("&#10;")); break;
        case 13: sink.Append(QByteArrayView("&#13;")); break;
        case '"': sink.Append(QByteArrayView("&quot;")); break;
        case '\'': sink.Append(QByteArrayView("&apos;")); break;
        case '<': sink.Append(QByteArrayView("&lt;")); break;
        case '>': sink.Append(QByteArrayView("&gt;")); break;
        case '&': sink.Append(QByteArrayView("&amp;")); break;
        case '_': gmXMLAppendUnderscoreEscape(sink, 0x5F); break; // the rest of the escape follows as it is
        default: gmXMLAppendUnderscoreEscape(sink, c); break;
        }
    }
    if (n > runStart)
        sink.Append(QByteArrayView(p + runStart, n - runStart));
}
