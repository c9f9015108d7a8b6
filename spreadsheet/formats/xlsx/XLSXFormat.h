#pragma once
// The XLSX and XLTX formats of the format registry: recognised by
// extension and by content (a package whose relationships name a workbook
// or template part), read by TgmSpreadSheetXLSXReader and written by
// TgmSpreadSheetXLSXWriter (TgmSpreadSheetXLTXWriter for templates).
//
// Encrypted packages (a compound file holding the encryption streams) are
// claimed by the content test and opened through the password road when
// an encrypted-package handler is installed (SetEncryptedPackageHandler).

#include "spreadsheet/formats/xlsx/XLSXMessages.h"
#include "spreadsheet/model/io/FormatRegistry.h"

#include <QString>
#include <functional>

class TgmSpreadSheetXLSXFormat : public TgmSpreadSheetCustomFormat
{
public:
    static const TgmSpreadSheetXLSXFormat* Class();

    bool CanReadFromStream(QIODevice& AStream) const override;
    std::unique_ptr<TgmSpreadSheetFormatSettings> CreateFormatSettings() const override;
    // Over the decrypted package when the stream is an encrypted container.
    std::unique_ptr<TgmSpreadSheetCustomReader> CreateReader(TgmCustomSpreadSheet* ASpreadSheet,
                                                             QIODevice* AStream) const override;
    QString GetDescription() const override { return sgmXLSXFormatDescription.Text(); }
    QString GetExt() const override { return QStringLiteral(".xlsx"); }
    TgmSpreadSheetCustomReaderClass GetReader() const override;
    TgmSpreadSheetCustomWriterClass GetWriter() const override;

    // What the encrypted-package container supplies: whether a stream is
    // an encrypted package, and its decryption, which tries the passwords
    // in the order the road gives (the workbook's, the default one, then
    // one asked through the workbook) and answers the decrypted package.
    struct TEncryptedPackageHandler
    {
        std::function<bool(QIODevice& AStream)> IsOurStream;
        std::function<std::unique_ptr<QIODevice>(QIODevice& AStream, TgmCustomSpreadSheet* ASpreadSheet)> Decrypt;
    };
    static void SetEncryptedPackageHandler(TEncryptedPackageHandler AHandler);
};

class TgmSpreadSheetXLTXFormat : public TgmSpreadSheetXLSXFormat
{
public:
    static const TgmSpreadSheetXLTXFormat* Class();

    QString GetDescription() const override { return sgmXLTXFormatDescription.Text(); }
    QString GetExt() const override { return QStringLiteral(".xltx"); }
    TgmSpreadSheetCustomWriterClass GetWriter() const override;
};

// Registers the two formats (XLSX first); the program calls it at start-up.
void gmSpreadSheetRegisterXLSXFormats();
void gmSpreadSheetUnregisterXLSXFormats();
