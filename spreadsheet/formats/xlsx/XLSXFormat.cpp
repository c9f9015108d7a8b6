/*
 * Ties the XLSX and XLTX formats to their reader and writers and opens encrypted packages on the
 * way. Registration installs a handler that recognises and decrypts such packages; the content
 * test and CreateReader both consult it before treating a stream as a plain package. Once
 * decrypted, a package is read by the same reader as any other, over a stream that the reader then
 * owns. Looking at a stream moves its position, so the methods save it and seek back.
 */
#include "spreadsheet/formats/xlsx/XLSXFormat.h"

#include "platform/ScopeExit.h"
#include "platform/WipeString.h"
#include "spreadsheet/formats/crypto/OLECryptoContainer.h"
#include "spreadsheet/formats/xlsx/XLSXReader.h"
#include "spreadsheet/formats/xlsx/XLSXWriter.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/FormatSettings.h"
#include "spreadsheet/model/SpreadSheet.h"

#include <QBuffer>
#include <QIODevice>

namespace {

// One handler shared by both formats, made on first use and returned by reference so that the
// setter can replace it. Until one is set, its functions are empty, and callers test them before
// calling.
TgmSpreadSheetXLSXFormat::TEncryptedPackageHandler& EncryptedPackageHandler()
{
    static TgmSpreadSheetXLSXFormat::TEncryptedPackageHandler handler;
    return handler;
}

// The password road of encrypted packages, the one every workbook format
// takes: the default password of the encryption standard, then one prompt;
// a password the workbook held for another document is never tried. A
// refused prompt raises the silent abort; a wrong password the container's
// error. The password that opened the package becomes the workbook's own.
std::unique_ptr<QIODevice> DecryptPackage(QIODevice& AStream, TgmCustomSpreadSheet* ASpreadSheet)
{
    QString password = TgmOLECryptoContainerSettings::DefaultPassword();
    // The workbook keeps its own copy of the password that opened it.
    TuiScopeExit wipe([&password] { gmWipeString(password); });
    std::unique_ptr<QBuffer> decrypted;
    if (!TgmOLECryptoContainer::Decrypt(&AStream, decrypted, gmOLECryptoContainerSpreadSheetAttempts,
                                        gmOLECryptoContainerSpreadSheetPasswordFunc(ASpreadSheet), password))
        return nullptr;
    // Without a workbook the package still opens, but its password is kept nowhere.
    if (ASpreadSheet)
        ASpreadSheet->SetPassword(password);
    return decrypted;
}

} // namespace

const TgmSpreadSheetXLSXFormat* TgmSpreadSheetXLSXFormat::Class()
{
    // The single instance, made on first call: registering and unregistering must name the same
    // object.
    static const TgmSpreadSheetXLSXFormat format;
    return &format;
}

const TgmSpreadSheetXLTXFormat* TgmSpreadSheetXLTXFormat::Class()
{
    static const TgmSpreadSheetXLTXFormat format;
    return &format;
}

void TgmSpreadSheetXLSXFormat::SetEncryptedPackageHandler(TEncryptedPackageHandler AHandler)
{
    EncryptedPackageHandler() = std::move(AHandler);
}

bool TgmSpreadSheetXLSXFormat::CanReadFromStream(QIODevice& AStream) const
{
    const qint64 position = AStream.pos();
    bool result = false;
    try {
        const TEncryptedPackageHandler& handler = EncryptedPackageHandler();
        // Every encrypted package is claimed: what it holds shows on loading.
        if (handler.IsOurStream && handler.IsOurStream(AStream)) {
            result = true;
        } else {
            // The encryption test may have moved the stream, and the package must be read from
            // where it began.
            AStream.seek(position);
            // The probe needs no workbook: it only follows the package's relationships to the
            // workbook part. Its messages are silenced, since a stream of another format is no
            // error here.
            TgmSpreadSheetXLSXReader reader(nullptr, &AStream);
            reader.SetIgnoreMessages({ssmtError, ssmtWarning, ssmtHint});
            QByteArray name;
            result = reader.GetWorkbookFileName(name);
        }
    } catch (const std::exception&) {
        // A stream that cannot be read as a package is simply not of this format, so the failure
        // becomes a plain no.
        result = false;
    }
    // Put back whatever the answer, so that whoever reads next starts at the same place.
    AStream.seek(position);
    return result;
}

std::unique_ptr<TgmSpreadSheetFormatSettings> TgmSpreadSheetXLSXFormat::CreateFormatSettings() const
{
    return std::make_unique<TgmSpreadSheetFormatSettings>();
}

TgmSpreadSheetCustomReaderClass TgmSpreadSheetXLSXFormat::GetReader() const
{
    return &gmCreateSpreadSheetReader<TgmSpreadSheetXLSXReader>;
}

TgmSpreadSheetCustomWriterClass TgmSpreadSheetXLSXFormat::GetWriter() const
{
    return &gmCreateSpreadSheetWriter<TgmSpreadSheetXLSXWriter>;
}

// Only the writer differs for templates; the reader, content test and decryption are inherited.
TgmSpreadSheetCustomWriterClass TgmSpreadSheetXLTXFormat::GetWriter() const
{
    return &gmCreateSpreadSheetWriter<TgmSpreadSheetXLTXWriter>;
}

std::unique_ptr<TgmSpreadSheetCustomReader> TgmSpreadSheetXLSXFormat::CreateReader(TgmCustomSpreadSheet* ASpreadSheet,
                                                                                   QIODevice* AStream) const
{
    const TEncryptedPackageHandler& handler = EncryptedPackageHandler();
    // Both functions are needed here, while the content test makes do with IsOurStream.
    if (AStream && handler.IsOurStream && handler.Decrypt) {
        const qint64 position = AStream->pos();
        const bool encrypted = handler.IsOurStream(*AStream);
        AStream->seek(position);
        if (encrypted) {
            std::unique_ptr<QIODevice> decrypted = handler.Decrypt(*AStream, ASpreadSheet);
            if (decrypted) {
                QIODevice* package = decrypted.get();
                std::unique_ptr<TgmSpreadSheetCustomReader> reader = GetReader()(ASpreadSheet, package);
                // The reader was built on the raw pointer taken above; handing it the ownership
                // keeps the decrypted stream alive as long as the reader.
                reader->SetOwnedStream(std::move(decrypted));
                return reader;
            }
            // Decryption gave nothing: the stream is rewound and the ordinary reader below gets
            // it.
            AStream->seek(position);
        }
    }
    return TgmSpreadSheetCustomFormat::CreateReader(ASpreadSheet, AStream);
}

void gmSpreadSheetRegisterXLSXFormats()
{
    // Installed before the formats are registered, so that they can claim encrypted packages from
    // the start.
    TgmSpreadSheetXLSXFormat::SetEncryptedPackageHandler(
        {[](QIODevice& AStream) { return TgmOLECryptoContainer::IsOurStream(&AStream); }, &DecryptPackage});
    TgmSpreadSheetXLSXFormat::Class()->Register();
    TgmSpreadSheetXLTXFormat::Class()->Register();
}

void gmSpreadSheetUnregisterXLSXFormats()
{
    // The reverse of the registering order; the encrypted-package handler stays installed.
    TgmSpreadSheetXLTXFormat::Class()->Unregister();
    TgmSpreadSheetXLSXFormat::Class()->Unregister();
}
