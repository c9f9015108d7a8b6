#pragma once
// The ODS format of the format registry: OpenDocument spreadsheets and
// templates, recognised by extension and by content (a package whose part
// "mimetype" names a spreadsheet), read by TgmSpreadSheetODSReader; the
// format has no writer.

#include "spreadsheet/formats/ods/ODSMessages.h"
#include "spreadsheet/model/base/FormatSettings.h"
#include "spreadsheet/model/io/FormatRegistry.h"

#include <QString>

// OpenFormula's separators: ";" between arguments, "." before decimals and
// "|" between the rows of an inline array.
class TgmSpreadSheetODSFormatSettings : public TgmSpreadSheetFormatSettings
{
public:
    TgmSpreadSheetODSFormatSettings();
    void UpdateSettings() override;
};

class TgmSpreadSheetODSFormat : public TgmSpreadSheetCustomFormat
{
public:
    static const TgmSpreadSheetODSFormat* Class();

    bool CanReadFromStream(QIODevice& AStream) const override;
    std::unique_ptr<TgmSpreadSheetFormatSettings> CreateFormatSettings() const override;
    QString GetDescription() const override { return sgmODSFormatDescription.Text(); }
    QString GetExt() const override { return QStringLiteral(".ods"); }
    TgmSpreadSheetCustomReaderClass GetReader() const override;
    TgmSpreadSheetCustomWriterClass GetWriter() const override { return nullptr; }
};

void gmSpreadSheetRegisterODSFormat();
void gmSpreadSheetUnregisterODSFormat();
