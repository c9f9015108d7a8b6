#pragma once
// The XLS and XLT formats of the format registry: BIFF8 workbooks and
// templates inside a compound file, recognised by extension and by content
// read by TgmSpreadSheetXLSReader and written by TgmSpreadSheetXLSWriter.

#include "spreadsheet/formats/xls/XLSMessages.h"
#include "spreadsheet/model/io/FormatRegistry.h"

class TgmSpreadSheetXLSFormat : public TgmSpreadSheetCustomFormat
{
public:
    static const TgmSpreadSheetXLSFormat* Class();

    bool CanReadFromStream(QIODevice& AStream) const override;
    std::unique_ptr<TgmSpreadSheetFormatSettings> CreateFormatSettings() const override;
    QString GetDescription() const override { return sgmXLSFormatDescription.Text(); }
    QString GetExt() const override { return QStringLiteral(".xls"); }
    TgmSpreadSheetCustomReaderClass GetReader() const override;
    TgmSpreadSheetCustomWriterClass GetWriter() const override;
};

class TgmSpreadSheetXLTFormat : public TgmSpreadSheetXLSFormat
{
public:
    static const TgmSpreadSheetXLTFormat* Class();

    QString GetDescription() const override { return sgmXLTFormatDescription.Text(); }
    QString GetExt() const override { return QStringLiteral(".xlt"); }
};

// Registers the two formats; the program calls it at start-up.
void gmSpreadSheetRegisterXLSFormats();
void gmSpreadSheetUnregisterXLSFormats();
