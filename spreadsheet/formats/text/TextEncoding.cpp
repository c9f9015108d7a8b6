#include "spreadsheet/formats/text/TextEncoding.h"

#include "platform/CodePages.h"

#include <QtEndian>

namespace {

const char UTF8Preamble[] = {'\xEF', '\xBB', '\xBF'};
const char UTF16LEPreamble[] = {'\xFF', '\xFE'};
const char UTF16BEPreamble[] = {'\xFE', '\xFF'};

bool StartsWith(QByteArrayView ABytes, const char* APreamble, qsizetype ALength)
{
    return ABytes.size() >= ALength && ABytes.first(ALength) == QByteArrayView(APreamble, ALength);
}

} // namespace

TgmSpreadSheetTextEncoding TgmSpreadSheetTextEncoding::Ansi()
{
    return TgmSpreadSheetTextEncoding(tekCodePage, uiAnsiCodePage);
}

TgmSpreadSheetTextEncoding TgmSpreadSheetTextEncoding::CodePage(int ACodePage)
{
    return TgmSpreadSheetTextEncoding(tekCodePage, ACodePage == 0 ? uiAnsiCodePage : ACodePage);
}

QByteArray TgmSpreadSheetTextEncoding::Preamble() const
{
    switch (FKind) {
    case tekUTF8:
        return QByteArray(UTF8Preamble, sizeof(UTF8Preamble));
    case tekUTF16LE:
        return QByteArray(UTF16LEPreamble, sizeof(UTF16LEPreamble));
    case tekUTF16BE:
        return QByteArray(UTF16BEPreamble, sizeof(UTF16BEPreamble));
    case tekCodePage:
        break;
    }
    return QByteArray();
}

void TgmSpreadSheetTextEncoding::Encode(QStringView AText, QByteArray& AOutput) const
{
    switch (FKind) {
    case tekUTF8:
        AOutput += AText.toUtf8();
        return;
    case tekUTF16LE:
    case tekUTF16BE: {
        const qsizetype start = AOutput.size();
        AOutput.resize(start + AText.size() * 2);
        char* out = AOutput.data() + start;
        for (const QChar c : AText) {
            const quint16 unit = c.unicode();
            if (FKind == tekUTF16LE)
                qToLittleEndian(unit, out);
            else
                qToBigEndian(unit, out);
            out += 2;
        }
        return;
    }
    case tekCodePage:
        AOutput += uiUnicodeToCodePage(FCodePage, AText);
        return;
    }
}

QString TgmSpreadSheetTextEncoding::Decode(QByteArrayView ABytes) const
{
    switch (FKind) {
    case tekUTF8:
        return QString::fromUtf8(ABytes);
    case tekUTF16LE:
    case tekUTF16BE: {
        const qsizetype count = ABytes.size() / 2;
        QString result(count, Qt::Uninitialized);
        QChar* out = result.data();
        const char* in = ABytes.data();
        for (qsizetype i = 0; i < count; ++i, in += 2)
            out[i] = QChar(FKind == tekUTF16LE ? qFromLittleEndian<quint16>(in) : qFromBigEndian<quint16>(in));
        return result;
    }
    case tekCodePage:
        break;
    }
    return uiCodePageToUnicode(FCodePage, ABytes);
}

int TgmSpreadSheetTextEncoding::DetectPreamble(QByteArrayView ABytes, TgmSpreadSheetTextEncoding& AEncoding)
{
    if (StartsWith(ABytes, UTF8Preamble, sizeof(UTF8Preamble))) {
        AEncoding = UTF8();
        return int(sizeof(UTF8Preamble));
    }
    if (StartsWith(ABytes, UTF16LEPreamble, sizeof(UTF16LEPreamble))) {
        AEncoding = UTF16LE();
        return int(sizeof(UTF16LEPreamble));
    }
    if (StartsWith(ABytes, UTF16BEPreamble, sizeof(UTF16BEPreamble))) {
        AEncoding = UTF16BE();
        return int(sizeof(UTF16BEPreamble));
    }
    return 0;
}
