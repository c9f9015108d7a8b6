#include "spreadsheet/formats/text/XMLSSFormat.h"

#include "platform/Localizer.h"
#include "spreadsheet/formats/text/TextFormatMessages.h"
#include "spreadsheet/formats/text/XMLSSNames.h"
#include "spreadsheet/formats/text/XMLSSReader.h"
#include "spreadsheet/formats/text/XMLSSWriter.h"

#include <QIODevice>

namespace {
// How much of a file is looked at for the root element: declarations,
// comments and a processing instruction or two come before it.
constexpr qint64 ProbeSize = 4096;
} // namespace

const TgmSpreadSheetXMLSSFormat* TgmSpreadSheetXMLSSFormat::Class()
{
    static const TgmSpreadSheetXMLSSFormat format;
    return &format;
}

bool TgmSpreadSheetXMLSSFormat::CanReadFromStream(QIODevice& AStream) const
{
    const qint64 position = AStream.pos();
    const QByteArray head = AStream.peek(ProbeSize);
    AStream.seek(position);
    // The root element is the first one whose name does not start with
    // "?" or "!": it must be Workbook (with any prefix) and the document
    // must name the dialect's namespace.
    qsizetype at = 0;
    for (;;) {
        at = head.indexOf('<', at);
        if (at < 0 || at + 1 >= head.size())
            return false;
        const char next = head[at + 1];
        if (next != '?' && next != '!')
            break;
        ++at;
    }
    const QByteArray name = head.mid(at + 1, 20);
    const bool workbook = name.startsWith("Workbook") || name.startsWith("ss:Workbook");
    return workbook && head.contains(gmXMLSS::Namespace);
}

QString TgmSpreadSheetXMLSSFormat::GetDescription() const
{
    return sgmXMLSSFormatDescription.Text();
}

TgmSpreadSheetCustomReaderClass TgmSpreadSheetXMLSSFormat::GetReader() const
{
    return &gmCreateSpreadSheetReader<TgmSpreadSheetXMLSSReader>;
}

TgmSpreadSheetCustomWriterClass TgmSpreadSheetXMLSSFormat::GetWriter() const
{
    return &gmCreateSpreadSheetWriter<TgmSpreadSheetXMLSSWriter>;
}
