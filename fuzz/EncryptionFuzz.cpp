// The encryption layers: an encrypted XLSX package (the compound file with
// EncryptionInfo and EncryptedPackage, standard or agile) when the first
// byte is even, an RC4-encrypted XLS when it is odd, loaded over a known
// workbook with a fixed password for the prompt. It opens, or fails with
// our error and leaves the open workbook as it was.
#include "FuzzSupport.h"

#include "spreadsheet/formats/crypto/OLECryptoContainer.h"
#include "spreadsheet/formats/crypto/OLECryptoEncryptors.h"
#include "spreadsheet/formats/xls/XLSFormat.h"
#include "spreadsheet/formats/xlsx/XLSXFormat.h"
#include "spreadsheet/model/SpreadSheet.h"

#include <QBuffer>
#include <QFile>

namespace {

QByteArray Saved(const TgmSpreadSheetCustomFormat* AFormat, const QString& APassword)
{
    TgmSpreadSheet book;
    gmFuzzFillKnownWorkbook(book);
    book.SetPassword(APassword);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    book.SaveToStream(buffer, AFormat);
    return buffer.data();
}

QByteArray Encrypted(const QByteArray& APlain, const TgmOLECryptoContainerEncryptorClass* AClass)
{
    QBuffer source;
    source.setData(APlain);
    source.open(QIODevice::ReadOnly);
    QBuffer target;
    target.open(QIODevice::ReadWrite);
    TgmOLECryptoContainer::Encrypt(&source, &target, AClass, QString::fromLatin1(gmFuzzPassword));
    return target.data();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv)
{
    gmFuzzStart(AArgc, AArgv);
    if (qEnvironmentVariableIsEmpty("GM_FUZZ_SEED_DIR"))
        return 0;
    // Seeds the prompt's password opens: both package encryptions and RC4.
    const QByteArray plain = Saved(TgmSpreadSheetXLSXFormat::Class(), QString());
    gmFuzzWriteSeed(QStringLiteral("standard.xlsx"),
                    '\0' + Encrypted(plain, &TgmOLECryptoContainerEncryptorStandard::Class));
    // Agile packages are not written here: the test data's one opens with
    // the same password.
    QFile agile(QStringLiteral("tests/data/ole/agile-encrypted.xlsx"));
    if (agile.open(QIODevice::ReadOnly))
        gmFuzzWriteSeed(QStringLiteral("agile.xlsx"), '\0' + agile.readAll());
    gmFuzzWriteSeed(QStringLiteral("rc4.xls"),
                    '\1' + Saved(TgmSpreadSheetXLSFormat::Class(), QString::fromLatin1(gmFuzzPassword)));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    if (ASize == 0)
        return 0;
    const TgmSpreadSheetCustomFormat* format =
        AData[0] % 2 ? static_cast<const TgmSpreadSheetCustomFormat*>(TgmSpreadSheetXLSFormat::Class())
                     : TgmSpreadSheetXLSXFormat::Class();
    gmFuzzLoadWorkbook(AData + 1, ASize - 1, format, QString::fromLatin1(gmFuzzPassword));
    return 0;
}
