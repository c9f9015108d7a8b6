/*
 * Registers the ODS format, recognises its files by content and supplies the reader and separators
 * used to load them. The content check and the load both go through TgmSpreadSheetODSReader.
 * Registering and unregistering pass the same static object, so the registry sees one identity.
 */
#include "spreadsheet/formats/ods/ODSFormat.h"

#include "spreadsheet/formats/ods/ODSReader.h"

#include <QIODevice>

TgmSpreadSheetODSFormatSettings::TgmSpreadSheetODSFormatSettings() : TgmSpreadSheetFormatSettings(TNoUpdate())
{
    TgmSpreadSheetODSFormatSettings::UpdateSettings();
}

void TgmSpreadSheetODSFormatSettings::UpdateSettings()
{
    // The base runs first, so the separators set below override whatever it assigns.
    TgmSpreadSheetFormatSettings::UpdateSettings();
    SetListSeparator(u';');
    SetDecimalSeparator(u'.');
    ArraySeparator = u'|';
    UpdateOperations();
}

const TgmSpreadSheetODSFormat* TgmSpreadSheetODSFormat::Class()
{
    static const TgmSpreadSheetODSFormat format;
    return &format;
}

bool TgmSpreadSheetODSFormat::CanReadFromStream(QIODevice& AStream) const
{
    // The probe moves the stream, so its position is kept here and restored on success and failure
    // alike.
    const qint64 position = AStream.pos();
    bool result = false;
    try {
        TgmSpreadSheetODSReader reader(nullptr, &AStream);
        reader.SetIgnoreMessages({ssmtError, ssmtWarning, ssmtHint});
        result = reader.CheckMimeType();
    } catch (const std::exception&) {
        // An exception while probing means "not this format" and does not reach the caller.
        result = false;
    }
    AStream.seek(position);
    return result;
}

std::unique_ptr<TgmSpreadSheetFormatSettings> TgmSpreadSheetODSFormat::CreateFormatSettings() const
{
    return std::make_unique<TgmSpreadSheetODSFormatSettings>();
}

TgmSpreadSheetCustomReaderClass TgmSpreadSheetODSFormat::GetReader() const
{
    return &gmCreateSpreadSheetReader<TgmSpreadSheetODSReader>;
}

void gmSpreadSheetRegisterODSFormat()
{
    TgmSpreadSheetODSFormat::Class()->Register();
}

void gmSpreadSheetUnregisterODSFormat()
{
    TgmSpreadSheetODSFormat::Class()->Unregister();
}
