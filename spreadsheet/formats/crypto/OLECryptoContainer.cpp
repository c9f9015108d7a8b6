/*
 * Reads and writes password-protected packages kept in an OLE compound file. Decrypt takes the
 * version identifier from the description stream, finds the matching encryptor class in a
 * process-wide registry, has the encryptor load its description, runs the password loop and then
 * decrypts the package stream with the key that the accepted password left in the encryptor.
 * Encrypt needs an encryptor whose key is already prepared; it writes the identifier, the
 * description, the package and the data-space streams, and commits the document last. The password
 * loop stands apart from the container, so other formats can use it with a check of their own.
 */
#include "spreadsheet/formats/crypto/OLECryptoContainer.h"

#include "platform/Localizer.h"
#include "spreadsheet/formats/cfb/OLEDocument.h"
#include "spreadsheet/formats/crypto/OLECryptoEncryptors.h"
#include "spreadsheet/model/SpreadSheet.h"

#include "platform/ByteOrder.h"
#include "platform/WipeString.h"

#include <QtEndian>

#include <algorithm>
#include <vector>

GM_RESOURCESTRING(sgmOleCryptoContainerInternalError,
                  "Internal error occurred while processing a password protected document.",
                  "При обработке защищенного паролем документа произошла внутренняя ошибка.");
GM_RESOURCESTRING(sgmOleCryptoContainerInvalidPassword, "The password you supplied is not correct.",
                  "Указан неверный пароль.");
GM_RESOURCESTRING(sgmOleCryptoContainerUnsupportedEncryptor, "Unsupported encryptor (Code: %d).",
                  "Неподдерживаемый метод шифрования (код: %d).");

namespace {

const QString kEncryptionInfo = QStringLiteral("EncryptionInfo");
const QString kEncryptedPackage = QStringLiteral("EncryptedPackage");
constexpr qint64 kBlock = qint64(1) << 20;

// Getter and setter share this one value. It is built on first use, so it does not depend on the
// order in which static objects of different files are initialised.
QString& DefaultPasswordSetting()
{
    static QString value = QStringLiteral("VelvetSweatshop");
    return value;
}

// The list is built on first use, so a Register call made during static initialisation already
// finds the two built-in classes in it. It holds plain pointers and owns nothing: a class must
// stay alive for as long as it is registered.
std::vector<const TgmOLECryptoContainerEncryptorClass*>& Registry()
{
    static std::vector<const TgmOLECryptoContainerEncryptorClass*> classes{
        &TgmOLECryptoContainerEncryptorAgile::Class, &TgmOLECryptoContainerEncryptorStandard::Class};
    return classes;
}

void WriteExact(QIODevice* stream, const QByteArray& bytes)
{
    // A short write and the -1 of a failed write both differ from the size, so either one raises
    // instead of leaving a truncated stream behind.
    if (stream->write(bytes) != bytes.size())
        throw EgmOLECryptoContainerError(sgmOleCryptoContainerInternalError.Text());
}

// A 32-bit byte count, the UTF-16LE characters, and two zero bytes when the
// count leaves a remainder of 2 modulo 4.
void PutLengthPrefixed(QByteArray& b, const QString& text)
{
    // The count is in bytes and leaves out the padding. "StrongEncryptionTransform" has 25
    // characters, so the count is 50; 50 % 4 is 2, two zero bytes follow, and the whole field
    // takes 4 + 50 + 2 = 56 bytes. "EncryptedPackage" counts 32 and needs no padding.
    uiAppendCardinal(b, quint32(text.size() * 2));
    for (QChar c : text)
        uiAppendWord(b, c.unicode());
    if ((text.size() * 2) % 4 == 2)
        uiAppendWord(b, 0);
}

// Reader, updater and writer versions, each 1.0.
void PutVersions(QByteArray& b)
{
    // Major number first, then minor: each pass adds the bytes 01 00 00 00, 12 bytes in all.
    for (int i = 0; i < 3; ++i) {
        uiAppendWord(b, 1);
        uiAppendWord(b, 0);
    }
}

} // namespace

QString TgmOLECryptoContainerSettings::DefaultPassword()
{
    return DefaultPasswordSetting();
}

void TgmOLECryptoContainerSettings::SetDefaultPassword(const QString& value)
{
    DefaultPasswordSetting() = value;
}

// TgmOLECryptoContainerEncryptor

void TgmOLECryptoContainerEncryptor::DecryptPackage(QIODevice* source, QIODevice* target)
{
    // The source must stand at the size field; the read leaves it at the first encrypted byte,
    // where DecryptCore starts.
    char sizeBytes[8];
    if (source->read(sizeBytes, 8) != 8)
        throw EgmOLECryptoContainerError(sgmOleCryptoContainerInternalError.Text());
    const quint64 plainSize = qFromLittleEndian<quint64>(sizeBytes);
    // The encrypted data is the plain data padded to whole blocks, so a plain
    // size beyond it is a damaged or hostile header, not something to
    // allocate for.
    if (plainSize > quint64(std::max<qint64>(source->size() - source->pos(), 0)))
        throw EgmOLECryptoContainerError(sgmOleCryptoContainerInternalError.Text());
    // All sizes below are counted from here, so bytes that the target already holds in front of
    // this position are kept.
    const qint64 start = target->pos();
    // Reserving once spares the buffer from growing piece by piece. The extra 16 bytes leave room
    // for the padding of the last block, which is written first and cut off afterwards.
    if (auto* buffer = qobject_cast<QBuffer*>(target))
        buffer->buffer().reserve(start + qint64(plainSize) + 16);
    DecryptCore(source, target);
    // The bound above compares only sizes; this check makes sure that the transform really
    // delivered that many bytes.
    if (target->size() < start + qint64(plainSize))
        throw EgmOLECryptoContainerError(sgmOleCryptoContainerInternalError.Text());
    // Drops the block padding: a plain size of 100 comes out of a 16-byte block cipher as 112
    // bytes, and the last 12 go.
    if (auto* buffer = qobject_cast<QBuffer*>(target))
        buffer->buffer().truncate(start + qint64(plainSize));
}

void TgmOLECryptoContainerEncryptor::EncryptPackage(QIODevice* source, QIODevice* target)
{
    QByteArray size;
    // Taken before EncryptCore moves the source to its end. A position beyond the end counts as an
    // empty rest.
    const qint64 rest = std::max<qint64>(source->size() - source->pos(), 0);
    // Low half first, then the high half, which together form the little-endian 64-bit number that
    // DecryptPackage reads. A rest of 0x140000000 bytes is written as 0x40000000 and then 1.
    uiAppendCardinal(size, quint32(quint64(rest) & 0xFFFFFFFF));
    uiAppendCardinal(size, quint32(quint64(rest) >> 32));
    WriteExact(target, size);
    EncryptCore(source, target);
}

// TgmOLECryptoContainerEncryptors

void TgmOLECryptoContainerEncryptors::Register(const TgmOLECryptoContainerEncryptorClass* encryptorClass)
{
    // Duplicates are recognised by pointer, not by identifier. A second class with an identifier
    // already in the list is added, but FindByID keeps answering the earlier one.
    auto& classes = Registry();
    if (std::find(classes.begin(), classes.end(), encryptorClass) == classes.end())
        classes.push_back(encryptorClass);
}

void TgmOLECryptoContainerEncryptors::Unregister(const TgmOLECryptoContainerEncryptorClass* encryptorClass)
{
    // A class that is not in the list is ignored.
    auto& classes = Registry();
    classes.erase(std::remove(classes.begin(), classes.end(), encryptorClass), classes.end());
}

// The first match in registration order wins. On a miss encryptorClass is left as it was, which is
// why GetByID sets it to null beforehand.
bool TgmOLECryptoContainerEncryptors::FindByID(quint32 id, const TgmOLECryptoContainerEncryptorClass*& encryptorClass)
{
    for (const TgmOLECryptoContainerEncryptorClass* candidate : Registry())
        if (candidate->ID == id) {
            encryptorClass = candidate;
            return true;
        }
    return false;
}

const TgmOLECryptoContainerEncryptorClass* TgmOLECryptoContainerEncryptors::GetByID(quint32 id)
{
    const TgmOLECryptoContainerEncryptorClass* result = nullptr;
    // The code appears in decimal: an identifier of 0x00010001 is reported as 65537.
    if (!FindByID(id, result))
        throw EgmOLECryptoContainerError(uiFormat(sgmOleCryptoContainerUnsupportedEncryptor, {QString::number(id)}));
    return result;
}

// TgmOLECryptoContainerDataSpaces

void TgmOLECryptoContainerDataSpaces::WriteVersion(QIODevice* stream)
{
    QByteArray b;
    PutLengthPrefixed(b, QStringLiteral("Microsoft.Container.DataSpaces"));
    PutVersions(b);
    WriteExact(stream, b);
}

void TgmOLECryptoContainerDataSpaces::WriteDataSpaceMap(QIODevice* stream)
{
    QByteArray b;
    uiAppendCardinal(b, 8); // header length
    uiAppendCardinal(b, 1); // entries
    // Built apart from the 8-byte header, so that its size is exactly the length the entry has to
    // declare.
    QByteArray entry;
    uiAppendCardinal(entry, 0); // the entry's length, filled in below
    uiAppendCardinal(entry, 1); // reference components
    uiAppendCardinal(entry, 0); // a stream
    PutLengthPrefixed(entry, kEncryptedPackage);
    PutLengthPrefixed(entry, QStringLiteral("StrongEncryptionDataSpace"));
    // The length includes its own field and all padding: 12 bytes of numbers, 36 for the stream
    // name and 56 for the data space name give 104.
    qToLittleEndian(quint32(entry.size()), entry.data());
    b.append(entry);
    WriteExact(stream, b);
}

void TgmOLECryptoContainerDataSpaces::WriteDataSpaceDefinition(QIODevice* stream)
{
    QByteArray b;
    uiAppendCardinal(b, 8); // header length
    uiAppendCardinal(b, 1); // transforms
    // This name leads to the storage of the same name that Encrypt creates under "TransformInfo";
    // the two must change together. In the same way, the data space name in the map leads to the
    // stream under "DataSpaceInfo".
    PutLengthPrefixed(b, QStringLiteral("StrongEncryptionTransform"));
    WriteExact(stream, b);
}

void TgmOLECryptoContainerDataSpaces::WriteDataTransformInfo(QIODevice* stream)
{
    QByteArray b;
    uiAppendCardinal(b, 0); // the transform header's length, filled in below
    uiAppendCardinal(b, 1); // transform type
    PutLengthPrefixed(b, QStringLiteral("{FF9A3F03-56EF-4613-BDD5-5A41C1D07246}"));
    // Filled in before the rest is appended, because the length covers only the fields so far: 8
    // bytes of numbers and 80 for the identifier text (a count of 4 bytes and 38 characters of 2)
    // give 88.
    qToLittleEndian(quint32(b.size()), b.data());
    PutLengthPrefixed(b, QStringLiteral("Microsoft.Container.EncryptionTransform"));
    PutVersions(b);
    uiAppendCardinal(b, 0); // encryption name: none
    uiAppendCardinal(b, 0); // block size
    uiAppendCardinal(b, 0); // cipher mode
    uiAppendCardinal(b, 4); // reserved
    WriteExact(stream, b);
}

// TgmOLECryptoContainer

bool TgmOLECryptoContainer::IsOurStream(QIODevice* stream)
{
    if (!gmIsOLEDocumentStream(stream))
        return false;
    // Opening the document may move the stream, so the position is saved here and restored on both
    // the normal and the EgmException path.
    const qint64 position = stream->pos();
    bool result = false;
    // A compound file too damaged to open is answered with false, not with an error. The document
    // lives only inside this block and is gone before the position is restored.
    try {
        TgmOLEDocument document(stream, dmReading);
        result = document.StreamByName(kEncryptionInfo, nullptr) && document.StreamByName(kEncryptedPackage, nullptr);
    } catch (const EgmException&) {
        result = false;
    }
    stream->seek(position);
    return result;
}

bool TgmOLECryptoContainer::Decrypt(QIODevice* source, std::unique_ptr<QBuffer>& target, int attemptCount,
                                    const TgmOLECryptoContainerGetPasswordFunc& getPassword, QString& password)
{
    // Cleared first, so that a false answer always comes with an empty target, whatever the caller
    // passed in.
    target.reset();
    if (!gmIsOLEDocumentStream(source))
        return false;
    TgmOLEDocument document(source, dmReading);
    QIODevice* info = document.StreamByName(kEncryptionInfo, nullptr);
    QIODevice* package = document.StreamByName(kEncryptedPackage, nullptr);
    if (!info || !package)
        return false;
    try {
        // The identifier is the first thing in the stream, and LoadInfo goes on from the byte
        // after it.
        info->seek(0);
        char version[4];
        if (info->read(version, 4) != 4)
            throw EgmOLECryptoContainerError(sgmOleCryptoContainerInternalError.Text());
        // Standard Encryption comes as version 2.2, 3.2 or 4.2 (LibreOffice
        // writes 3.2) with one layout: each reads as the one it is written as.
        quint32 id = qFromLittleEndian<quint32>(version);
        // The major version is in the low half: 3.2 is stored as 03 00 02 00 and reads as
        // 0x00020003. Both values are mapped before the lookup, because the registry knows the
        // Standard class by kID alone.
        if (id == 0x00020002 || id == 0x00020003)
            id = TgmOLECryptoContainerEncryptorStandard::kID;
        const TgmOLECryptoContainerEncryptorClass* encryptorClass = TgmOLECryptoContainerEncryptors::GetByID(id);
        std::unique_ptr<TgmOLECryptoContainerEncryptor> encryptor = encryptorClass->Create();
        // Has to come before the password loop, since CheckPassword works on the salt and verifier
        // read here.
        encryptor->LoadInfo(info);
        target = std::make_unique<QBuffer>();
        target->open(QIODevice::ReadWrite);
        // Returns only when a password was accepted and raises otherwise, so the lines below can
        // count on a key in the encryptor.
        gmOLECryptoContainerTryPasswords(attemptCount, getPassword, password,
                                         [&](const QString& APassword) { return encryptor->CheckPassword(APassword); });
        package->seek(0);
        encryptor->DecryptPackage(package, target.get());
        target->seek(0);
        return true;
    } catch (...) {
        // A partly decrypted package is not handed out. The rethrow keeps the exception's type, so
        // a caller can still tell a wrong password from a damaged file.
        target.reset();
        throw;
    }
}

bool TgmOLECryptoContainer::Decrypt(QIODevice* source, std::unique_ptr<QBuffer>& target, int attemptCount,
                                    const TgmOLECryptoContainerGetPasswordFunc& getPassword)
{
    QString password;
    return Decrypt(source, target, attemptCount, getPassword, password);
}

bool TgmOLECryptoContainer::Decrypt(QIODevice* source, const QString& password, std::unique_ptr<QBuffer>& target)
{
    // The loop needs a string it may overwrite, hence the copy. With no attempts the missing
    // callback is not reached: an empty or wrong password raises the invalid password error at
    // once.
    QString tried = password;
    return Decrypt(source, target, 0, nullptr, tried);
}

void TgmOLECryptoContainer::Encrypt(QIODevice* source, QIODevice* target,
                                    const TgmOLECryptoContainerEncryptorClass* encryptorClass,
                                    const QString& password)
{
    std::unique_ptr<TgmOLECryptoContainerEncryptor> encryptor = encryptorClass->Create();
    // Comes before the target is opened, so an encryptor that cannot write, such as Agile, raises
    // here with the target untouched.
    encryptor->PrepareKey(password);
    Encrypt(source, target, *encryptor);
}

void TgmOLECryptoContainer::Encrypt(QIODevice* source, QIODevice* target, TgmOLECryptoContainerEncryptor& encryptor)
{
    TgmOLEDocument document(target, dmWriting);
    TgmOLEDocumentDirectoryEntry* root = document.CreateDirEntry(QStringLiteral("Root Entry"), ET_ROOT, nullptr, false);

    QIODevice* info = document.CreateStream(root, kEncryptionInfo);
    // SaveInfo leaves out the identifier, so it is written here, in front of the description,
    // where Decrypt looks for it.
    QByteArray id;
    uiAppendCardinal(id, encryptor.ID());
    WriteExact(info, id);
    encryptor.SaveInfo(info);

    source->seek(0);
    encryptor.EncryptPackage(source, document.CreateStream(root, kEncryptedPackage));

    // Storages are made on the way and found again by the next path.
    auto streamAt = [&](const QStringList& path) {
        // The last name becomes the stream and those before it storages: a path of three names
        // passes through two storages. The true argument lets a storage made for an earlier path
        // be used again.
        TgmOLEDocumentDirectoryEntry* parent = root;
        for (qsizetype i = 0; i + 1 < path.size(); ++i)
            parent = document.CreateDirEntry(path[i], ET_STORAGE, parent, true);
        return document.CreateStream(parent, path.last());
    };
    // The name begins with the character of code 6. The escape is octal because it ends after
    // three digits; a hexadecimal one would also swallow the "Da" that follows.
    const QString dataSpaces = QStringLiteral("\006DataSpaces");
    TgmOLECryptoContainerDataSpaces::WriteVersion(streamAt({dataSpaces, QStringLiteral("Version")}));
    TgmOLECryptoContainerDataSpaces::WriteDataSpaceMap(streamAt({dataSpaces, QStringLiteral("DataSpaceMap")}));
    TgmOLECryptoContainerDataSpaces::WriteDataSpaceDefinition(streamAt(
        {dataSpaces, QStringLiteral("DataSpaceInfo"), QStringLiteral("StrongEncryptionDataSpace")}));
    TgmOLECryptoContainerDataSpaces::WriteDataTransformInfo(
        streamAt({dataSpaces, QStringLiteral("TransformInfo"), QStringLiteral("StrongEncryptionTransform"),
                  QStringLiteral("\006Primary")}));
    // Comes after all streams are filled; an exception on the way leaves this function without a
    // commit.
    document.Commit();
}

TgmOLECryptoContainerGetPasswordFunc gmOLECryptoContainerSpreadSheetPasswordFunc(TgmCustomSpreadSheet* spreadSheet)
{
    // The callback keeps the bare pointer, so the workbook must outlive it. A null workbook
    // answers false, which the password loop treats as a refusal.
    return [spreadSheet](QString& password) { return spreadSheet && spreadSheet->DoGetPassword(password); };
}

void gmOLECryptoContainerTryPasswords(int attemptCount, const TgmOLECryptoContainerGetPasswordFunc& getPassword,
                                      QString& password, const std::function<bool(const QString&)>& check)
{
    // A password that failed is overwritten before the next one is asked
    // for, and so is the last one when none opens the document: only the
    // one that opened it is left to the caller.
    try {
        // With one attempt a wrong password leads to one request, and a wrong answer to that
        // raises the error: two checks at most. An empty answer uses up its attempt without being
        // checked.
        for (;;) {
            if (!password.isEmpty() && check(password))
                return;
            if (attemptCount <= 0)
                throw EgmOLECryptoContainerInvalidPassword(sgmOleCryptoContainerInvalidPassword.Text());
            gmWipeString(password);
            if (!getPassword || !getPassword(password))
                uiAbort();
            --attemptCount;
        }
    } catch (...) {
        // Also reached when check itself raises, for example on a damaged description, so the
        // password is overwritten in that case too.
        gmWipeString(password);
        throw;
    }
}

QString gmOLECryptoContainerOpenWorkbook(TgmCustomSpreadSheet* spreadSheet,
                                         const std::function<bool(const QString&)>& check)
{
    // If the setting has been changed to an empty string, the loop skips the first check and asks
    // the workbook right away.
    QString password = TgmOLECryptoContainerSettings::DefaultPassword();
    gmOLECryptoContainerTryPasswords(gmOLECryptoContainerSpreadSheetAttempts,
                                     gmOLECryptoContainerSpreadSheetPasswordFunc(spreadSheet), password, check);
    return password;
}
