/*
 * Ties the XLS and XLT formats to the registry: one shared object per format, a content probe, and
 * the factories for settings, reader and writer. XLT inherits the probe and the factories, so both
 * formats accept the same streams.
 */
#include "spreadsheet/formats/xls/XLSFormat.h"

#include "spreadsheet/formats/cfb/OLEDocument.h"
#include "spreadsheet/formats/xls/XLSReader.h"
#include "spreadsheet/formats/xls/XLSWriter.h"
#include "spreadsheet/model/base/FormatSettings.h"

#include <QIODevice>

const TgmSpreadSheetXLSFormat* TgmSpreadSheetXLSFormat::Class()
{
    // Built on the first call and kept, so Register and Unregister act on the same object.
    static const TgmSpreadSheetXLSFormat format;
    return &format;
}

const TgmSpreadSheetXLTFormat* TgmSpreadSheetXLTFormat::Class()
{
    static const TgmSpreadSheetXLTFormat format;
    return &format;
}

bool TgmSpreadSheetXLSFormat::CanReadFromStream(QIODevice& AStream) const
{
    const qint64 position = AStream.pos();
    bool result = false;
    try {
        // An encrypted XLSX package is a compound file too: only one with
        // a workbook stream is ours.
        TgmOLEDocument document(&AStream, dmReading);
        result = document.FindByName(QStringLiteral("Workbook"), nullptr) != nullptr;
    } catch (const std::exception&) {
        // A stream that cannot be opened as a compound file counts as not ours, not as a failure.
        result = false;
    }
    // The position goes back on both paths, so the caller can go on reading from where it stood.
    AStream.seek(position);
    return result;
}

std::unique_ptr<TgmSpreadSheetFormatSettings> TgmSpreadSheetXLSFormat::CreateFormatSettings() const
{
    return std::make_unique<TgmSpreadSheetFormatSettings>();
}

TgmSpreadSheetCustomReaderClass TgmSpreadSheetXLSFormat::GetReader() const
{
    return &gmCreateSpreadSheetReader<TgmSpreadSheetXLSReader>;
}

TgmSpreadSheetCustomWriterClass TgmSpreadSheetXLSFormat::GetWriter() const
{
    return &gmCreateSpreadSheetWriter<TgmSpreadSheetXLSWriter>;
}

void gmSpreadSheetRegisterXLSFormats()
{
    TgmSpreadSheetXLSFormat::Class()->Register();
    TgmSpreadSheetXLTFormat::Class()->Register();
}

void gmSpreadSheetUnregisterXLSFormats()
{
    TgmSpreadSheetXLTFormat::Class()->Unregister();
    TgmSpreadSheetXLSFormat::Class()->Unregister();
}
