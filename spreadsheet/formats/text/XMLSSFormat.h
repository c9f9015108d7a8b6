#pragma once
// The XML Spreadsheet 2003 file format (".xml"): read and written whole.
// Its content is recognised by a Workbook root element in the dialect's
// namespace, so that other XML files named ".xml" are not taken for it.

#include "spreadsheet/model/io/FormatRegistry.h"

class TgmSpreadSheetXMLSSFormat : public TgmSpreadSheetCustomFormat
{
public:
    static const TgmSpreadSheetXMLSSFormat* Class();

    bool CanReadFromStream(QIODevice& AStream) const override;
    QString GetDescription() const override;
    QString GetExt() const override { return QStringLiteral(".xml"); }
    TgmSpreadSheetCustomReaderClass GetReader() const override;
    TgmSpreadSheetCustomWriterClass GetWriter() const override;
};
