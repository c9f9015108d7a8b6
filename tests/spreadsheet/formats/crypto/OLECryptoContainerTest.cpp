/*
 * Checks password encryption of compound-file packages by running the container code against
 * stored fixtures, its own output and hand-built or damaged bytes. Small helpers carry the cases:
 * they load a fixture, take one stream out of a container, build a container from two streams, and
 * turn the outcome of a decryption into a string that can be compared. Later tests drive the
 * password loop with scripted prompts. The default password and the encryptor registry are shared
 * by the process, so a test that changes either one puts it back before it ends.
 */
#include "platform/Exception.h"
#include "spreadsheet/formats/crypto/OLECryptoContainer.h"

#include "spreadsheet/formats/cfb/OLEDocument.h"
#include "spreadsheet/formats/crypto/OLECryptoEncryptors.h"
#include "spreadsheet/model/SpreadSheet.h"

#include <gtest/gtest.h>

#include "support/QtPrinters.h"
#include "support/ScriptedDialogs.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include <functional>

namespace {

// A fixture that can't be opened comes back as an empty array and records no failure here. Tests
// that could end up comparing nothing with nothing therefore assert on the content first.
QByteArray Fixture(const char* name)
{
    QFile file(QStringLiteral(GM_TEST_DATA_DIR "/ole/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A stream of the root of a compound file.
QByteArray StreamOf(const QByteArray& file, const QString& name)
{
    QBuffer source;
    source.setData(file);
    source.open(QIODevice::ReadOnly);
    // The document works on the buffer through a pointer, so the buffer is declared first and is
    // destroyed after the document.
    TgmOLEDocument document(&source, dmReading);
    QIODevice* stream = document.StreamByName(name, nullptr);
    if (!stream)
        return {};
    // Rewinding makes readAll return the whole stream wherever the lookup left its position.
    stream->seek(0);
    return stream->readAll();
}

// A compound file holding the two streams of an encrypted package.
QByteArray Package(const QByteArray& info, const QByteArray& encrypted)
{
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    TgmOLEDocument document(&target, dmWriting);
    // The root entry has to exist before the streams, since both are created as its children.
    TgmOLEDocumentDirectoryEntry* root = document.CreateDirEntry("Root Entry", ET_ROOT, nullptr, false);
    document.CreateStream(root, "EncryptionInfo")->write(info);
    document.CreateStream(root, "EncryptedPackage")->write(encrypted);
    // The bytes are taken while the document is still alive, so the file must be complete after
    // Commit; nothing can be left for the destructor to write.
    document.Commit();
    return target.data();
}

// Decrypts with the password and no prompt; the error message, or "" with
// the plain package in plain.
QString TryDecrypt(const QByteArray& file, const QString& password, QByteArray* plain = nullptr)
{
    // Three outcomes are told apart: "not encrypted" when Decrypt returns false, the message of
    // the exception when it throws, and a null string on success. A null QString compares equal to
    // an empty one, so callers test success against QString().
    QBuffer source;
    source.setData(file);
    source.open(QIODevice::ReadOnly);
    std::unique_ptr<QBuffer> target;
    try {
        if (!TgmOLECryptoContainer::Decrypt(&source, password, target))
            return "not encrypted";
    } catch (const EgmException& e) {
        // A failed decryption must not hand out a buffer, or a caller could take partly decrypted
        // data for the package.
        EXPECT_EQ(target, nullptr);
        return e.Message();
    }
    if (plain)
        *plain = target->data();
    return QString();
}

// The letters outside ASCII make key derivation depend on how the text is encoded, and the capital
// first letter lets a test check that case matters.
const QString kStandardPassword = QString::fromUtf8("Пароль1");

} // namespace

TEST(OLECryptoContainerTest, StandardKeyDerivationAndVerifierKnownAnswers)
{
    // The fixture's salt is 01..10, its verifier 64..73; the key is the one
    // msoffcrypto-tool derives for the password.
    const QByteArray info = StreamOf(Fixture("standard-encrypted.xlsx"), "EncryptionInfo");
    ASSERT_FALSE(info.isEmpty());
    QBuffer stream;
    stream.setData(info);
    stream.open(QIODevice::ReadOnly);
    // LoadInfo starts after the four version bytes, which have to be consumed beforehand because
    // they choose the encryptor class.
    stream.seek(4);
    TgmOLECryptoContainerEncryptorStandard encryptor;
    encryptor.LoadInfo(&stream);
    EXPECT_EQ(encryptor.Salt().toHex(), "0102030405060708090a0b0c0d0e0f10");
    EXPECT_EQ(encryptor.CSPName(), "Microsoft Enhanced RSA and AES Cryptographic Provider");
    EXPECT_EQ(encryptor.KeySize(), 128u);
    // DeriveKey fills CipherKey from the password and the salt loaded above, so it has to follow
    // LoadInfo.
    encryptor.DeriveKey(kStandardPassword);
    EXPECT_EQ(encryptor.CipherKey().toHex(), "b84abde077a2a7b4964c108172e72d1f");
    // Decrypting the verifier by hand proves the key independently of CheckPassword. ECB uses no
    // initialization vector, hence the empty argument.
    EXPECT_EQ(TuiCipher::Decrypt(uckAES, ucmECB, encryptor.CipherKey(), {}, encryptor.EncryptedVerifier()).toHex(),
              "6465666768696a6b6c6d6e6f70717273");
    EXPECT_TRUE(encryptor.CheckPassword(kStandardPassword));
    // Differs from the right password in the case of its first letter alone.
    EXPECT_FALSE(encryptor.CheckPassword("пароль1"));
}

TEST(OLECryptoContainerTest, StandardHeaderOfTheBinaryFormatsRC4)
{
    // The CryptoAPI header of an RC4-encrypted XLS workbook: provider type 1,
    // key size 0 (40 bits), a 20-byte encrypted verifier hash.
    QByteArray bytes;
    // Appends one 32-bit value in little-endian order whatever the byte order of the host.
    auto put = [&](quint32 value) {
        char buffer[4];
        qToLittleEndian(value, buffer);
        bytes.append(buffer, 4);
    };
    const QString name = "Microsoft Base Cryptographic Provider v1.0";
    put(0x04);
    // The header size covers eight 32-bit fields and the name with its terminator, two bytes a
    // character: for this 42-character name, 32 + 43 * 2 = 118.
    put(32 + (name.size() + 1) * 2);
    // These are the eight fixed fields, 32 bytes in all. The third is the cipher, the fifth the
    // key size and the sixth the provider type; the zero key size must be reported as 40 below.
    for (quint32 value : {0x04u, 0u, 0x6801u, 0x8004u, 0u, 1u, 0u, 0u})
        put(value);
    // The two zero bytes end the UTF-16 name. They are counted in the header size but must not
    // turn up in CSPName.
    bytes.append(reinterpret_cast<const char*>(name.utf16()), name.size() * 2).append(2, '\0');
    put(16);
    bytes.append(QByteArray(16, 's')).append(QByteArray(16, 'v'));
    put(20);
    bytes.append(QByteArray(20, 'h'));
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    TgmOLECryptoContainerEncryptorStandard encryptor;
    encryptor.LoadInfo(&stream);
    // Reading has to stop right after the 20-byte hash. A loader that expected the hash padded to
    // 16-byte blocks would ask for 32 bytes and run past the end.
    EXPECT_TRUE(stream.atEnd());
    EXPECT_EQ(encryptor.CipherAlgorithm(), 0x6801u);
    EXPECT_EQ(encryptor.KeySize(), 40u);
    EXPECT_EQ(encryptor.CipherProvider(), 1u);
    EXPECT_EQ(encryptor.CSPName(), name);
    EXPECT_EQ(encryptor.Salt(), QByteArray(16, 's'));
    EXPECT_EQ(encryptor.EncryptedVerifierHash(), QByteArray(20, 'h'));
    EXPECT_EQ(encryptor.VerifierHashSize(), 20u);
}

TEST(OLECryptoContainerTest, PackagesOfOtherProgramsOpenWithTheRightPassword)
{
    const QByteArray package = Fixture("package.xlsx");
    // Proves that the reference was really loaded; an empty reference would make the comparison of
    // decrypted content below meaningless.
    ASSERT_TRUE(package.startsWith("PK"));
    const struct
    {
        const char* File;
        QString Password;
    } cases[] = {{"standard-encrypted.xlsx", kStandardPassword}, {"agile-encrypted.xlsx", "secret"}};
    for (const auto& c : cases) {
        const QByteArray file = Fixture(c.File);
        QBuffer probe;
        probe.setData(file);
        probe.open(QIODevice::ReadOnly);
        EXPECT_TRUE(TgmOLECryptoContainer::IsOurStream(&probe)) << c.File;
        // Probing must leave the device at its start, so that the caller can go on to read the
        // same stream.
        EXPECT_EQ(probe.pos(), 0);
        QByteArray plain;
        EXPECT_EQ(TryDecrypt(file, c.Password, &plain), QString()) << c.File;
        EXPECT_EQ(plain, package) << c.File;
        EXPECT_EQ(TryDecrypt(file, "Secret"), "The password you supplied is not correct.") << c.File;
        // An empty password is never checked.
        EXPECT_EQ(TryDecrypt(file, QString()), "The password you supplied is not correct.") << c.File;
    }
    // A file without the encryption is reported by a false result, not by an exception. The zip
    // package below must be turned down in the same way although it is no compound file at all.
    QBuffer other;
    other.setData(Fixture("libreoffice.xls"));
    other.open(QIODevice::ReadOnly);
    EXPECT_FALSE(TgmOLECryptoContainer::IsOurStream(&other));
    std::unique_ptr<QBuffer> target;
    EXPECT_FALSE(TgmOLECryptoContainer::Decrypt(&other, "x", target));
    QBuffer zip;
    zip.setData(Fixture("package.xlsx"));
    zip.open(QIODevice::ReadOnly);
    EXPECT_FALSE(TgmOLECryptoContainer::IsOurStream(&zip));
}

TEST(OLECryptoContainerTest, StandardRoundTripAndLayout)
{
    // The sizes cover an empty package, both sides of the 16-byte cipher block, one byte past
    // 4096, and a package of many blocks.
    for (int size : {0, 1, 15, 16, 4097, 100000}) {
        QByteArray package(size, Qt::Uninitialized);
        // The product alone repeats every 256 bytes, so the second term shifts each further run:
        // byte 0 is 0 and byte 256 is 1. Blocks exchanged between neighbouring runs then show up
        // as a difference.
        for (int i = 0; i < size; ++i)
            package[i] = char(i * 31 + i / 256);
        QBuffer source(&package);
        source.open(QIODevice::ReadOnly);
        QBuffer target;
        target.open(QIODevice::WriteOnly);
        TgmOLECryptoContainer::Encrypt(&source, &target, &TgmOLECryptoContainerEncryptorStandard::Class, "pw");
        const QByteArray file = target.data();
        const QByteArray info = StreamOf(file, "EncryptionInfo");
        // In little-endian order these are major version 4, minor version 2 and the flags 0x24.
        EXPECT_EQ(info.left(8).toHex(), "0400020024000000");
        // Of the 164 bytes 32 are fixed fields, which leaves 132 for the provider name: 65
        // characters and the terminator.
        EXPECT_EQ(qFromLittleEndian<quint32>(info.constData() + 8), 164u);
        // An 8-byte plain size comes before the data, which is padded to whole 16-byte blocks:
        // size 0 gives 8 bytes, 1 gives 24 and 4097 gives 4120. The stored size is what lets
        // decryption cut the padding off again.
        EXPECT_EQ(StreamOf(file, "EncryptedPackage").size(), 8 + (size + 15) / 16 * 16);
        QByteArray plain;
        EXPECT_EQ(TryDecrypt(file, "pw", &plain), QString()) << size;
        EXPECT_EQ(plain, package) << size;
    }
}

TEST(OLECryptoContainerTest, DataSpaceStreamsAreWritten)
{
    QByteArray package("PK package");
    QBuffer source(&package);
    source.open(QIODevice::ReadOnly);
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    TgmOLECryptoContainer::Encrypt(&source, &target, &TgmOLECryptoContainerEncryptorStandard::Class, "pw");
    QBuffer file;
    file.setData(target.data());
    file.open(QIODevice::ReadOnly);
    TgmOLEDocument document(&file, dmReading);
    // The name starts with the control character 6. The three-digit octal escape ends by itself,
    // while a hexadecimal escape would also swallow the letters "Da" as digits.
    TgmOLEDocumentDirectoryEntry* spaces = document.FindByName("\006DataSpaces", nullptr);
    ASSERT_NE(spaces, nullptr);
    // Walks down from the data spaces entry, one name at a time. Once a name is missing the entry
    // stays null for the rest of the path, and the result is an empty array.
    auto read = [&](const QStringList& path) {
        TgmOLEDocumentDirectoryEntry* entry = spaces;
        for (const QString& part : path) {
            entry = entry ? document.FindByName(part, entry) : nullptr;
        }
        if (!entry)
            return QByteArray();
        entry->Data()->seek(0);
        return entry->Data()->readAll();
    };
    const QByteArray version = read({"Version"});
    // The name is preceded by its length in bytes, not in characters: 30 characters of UTF-16 make
    // 60. Three 32-bit values follow it, for 76 bytes in total.
    EXPECT_EQ(qFromLittleEndian<quint32>(version.constData()), 60u);
    EXPECT_EQ(version.mid(4, 60), QByteArray::fromRawData(reinterpret_cast<const char*>(u"Microsoft.Container.DataSpaces"), 60));
    EXPECT_EQ(version.size(), 4 + 60 + 12);
    const QByteArray map = read({"DataSpaceMap"});
    // The length at offset 8 belongs to the single map entry and counts itself, while the 8 bytes
    // before it are left out: 104 + 8 = 112.
    EXPECT_EQ(map.size(), 8 + qFromLittleEndian<quint32>(map.constData() + 8));
    EXPECT_EQ(map.size(), 8 + 12 + 4 + 32 + 4 + 52);
    // The 25-character name takes 50 bytes and is padded to 52, as strings here are aligned to
    // four bytes.
    EXPECT_EQ(read({"DataSpaceInfo", "StrongEncryptionDataSpace"}).size(), 8 + 4 + 52);
    const QByteArray primary = read({"TransformInfo", "StrongEncryptionTransform", "\006Primary"});
    // The first length covers itself, a type field and a 76-byte string with its own length, 88
    // bytes in all. The total below counts on from that point.
    EXPECT_EQ(qFromLittleEndian<quint32>(primary.constData()), 8u + 4 + 76);
    EXPECT_EQ(primary.size(), 88 + 4 + 80 + 12 + 16);
}

TEST(OLECryptoContainerTest, UnknownVersionAndDamagedDescriptions)
{
    const QByteArray agile = Fixture("agile-encrypted.xlsx");
    const QByteArray agileInfo = StreamOf(agile, "EncryptionInfo");
    const QByteArray agilePackage = StreamOf(agile, "EncryptedPackage");
    const QByteArray standard = Fixture("standard-encrypted.xlsx");
    const QByteArray standardInfo = StreamOf(standard, "EncryptionInfo");
    const QByteArray standardPackage = StreamOf(standard, "EncryptedPackage");
    ASSERT_FALSE(agileInfo.isEmpty());
    const QString internal = "Internal error occurred while processing a password protected document.";
    // Works on a copy of the agile XML and changes every occurrence. If the searched text were not
    // there, the package would open normally and the case would fail, so an outdated pattern can't
    // pass unnoticed.
    auto replaced = [&](const char* from, const char* to) { return QByteArray(agileInfo).replace(from, to); };
    // Takes the bytes by value, so the shared originals stay intact. Offset 0 is the version, 8
    // the header size, and 12 plus the header size is the salt size.
    auto patched = [](QByteArray bytes, int offset, quint32 value) {
        qToLittleEndian(value, bytes.data() + offset);
        return bytes;
    };
    // A null message means that the package opens. The codes are the whole version field in
    // decimal: minor 3 and major 4 make 0x00030004, which is 196612. Damage has to give the
    // internal error, not the message about a wrong password, and the salt case keeps its XML well
    // formed by moving the old value into an attribute x.
    const struct
    {
        const char* Name;
        QByteArray Info;
        QByteArray Encrypted;
        QString Message;
    } cases[] = {
        // Standard Encryption is also written as version 2.2 and 3.2
        // (LibreOffice's), with the same layout.
        {"version 2.2", patched(standardInfo, 0, 0x00020002), standardPackage, QString()},
        {"version 3.2", patched(standardInfo, 0, 0x00020003), standardPackage, QString()},
        {"version 4.3", patched(standardInfo, 0, 0x00030004), standardPackage, "Unsupported encryptor (Code: 196612)."},
        {"version 1.2", patched(standardInfo, 0, 0x00020001), standardPackage, "Unsupported encryptor (Code: 131073)."},
        {"spin count", replaced("spinCount=\"100000\"", "spinCount=\"20000000\""), agilePackage, internal},
        {"negative spin count", replaced("spinCount=\"100000\"", "spinCount=\"-1\""), agilePackage, internal},
        {"block size 0", replaced("blockSize=\"16\" keyBits", "blockSize=\"0\" keyBits"), agilePackage, internal},
        {"key bits", replaced("keyBits=\"256\" hashSize", "keyBits=\"100\" hashSize"), agilePackage, internal},
        {"hash size", replaced("hashSize=\"64\"", "hashSize=\"7\""), agilePackage, internal},
        {"hash algorithm", replaced("hashAlgorithm=\"SHA512\"", "hashAlgorithm=\"WHIRLPOOL\""), agilePackage,
         internal},
        {"cipher", replaced("cipherAlgorithm=\"AES\"", "cipherAlgorithm=\"RC2\""), agilePackage, internal},
        {"no key data", replaced("<keyData ", "<keyDatum "), agilePackage, internal},
        {"empty salt", replaced("saltValue=\"", "saltValue=\"\" x=\""), agilePackage, internal},
        {"truncated description", agileInfo.left(100), agilePackage, internal},
        {"standard header size", patched(standardInfo, 8, 0x7FFFFFFF), standardPackage, internal},
        {"standard salt size", patched(standardInfo, 12 + qFromLittleEndian<quint32>(standardInfo.constData() + 8), 0),
         standardPackage, internal},
        {"standard truncated", standardInfo.left(60), standardPackage, internal},
        {"plain size beyond the data", standardInfo, patched(standardPackage, 0, 1000000), internal},
        {"no plain size", standardInfo, QByteArray("abc"), internal},
    };
    for (const auto& c : cases) {
        // Agile descriptions start with version 4.4, which also survives the edits above, so the
        // leading bytes are enough to pick the password of the right fixture.
        const QString password = c.Info.startsWith(QByteArray::fromHex("04000400")) ? "secret" : kStandardPassword;
        EXPECT_EQ(TryDecrypt(Package(c.Info, c.Encrypted), password), c.Message) << c.Name;
    }
}

TEST(OLECryptoContainerTest, PasswordLoopThroughTheWorkbook)
{
    const QByteArray agile = Fixture("agile-encrypted.xlsx");
    const QByteArray package = Fixture("package.xlsx");
    // The prompt goes to the dialog service, which the test scripts.
    struct TCountingDialogs : TScriptedDialogs
    {
        int* Asked;
        bool ShowPasswordDialog(TgmCustomSpreadSheet* book, int mode, QString& password) override
        {
            // Counted before the scripted answer is given, so a refused prompt counts as well.
            ++*Asked;
            return TScriptedDialogs::ShowPasswordDialog(book, mode, password);
        }
    };
    int asked = 0;
    TCountingDialogs dialogs;
    dialogs.Asked = &asked;
    TgmSpreadSheet book;
    // The book keeps using the dialogs for its prompts; they are declared before it and so outlive
    // it.
    book.SetDialogs(&dialogs);
    // The password is a by-value copy that Decrypt may overwrite. After a success it holds the one
    // that opened the package, which the returned text shows.
    auto open = [&](const QByteArray& file, QString password, QByteArray* plain) -> QString {
        QBuffer source;
        source.setData(file);
        source.open(QIODevice::ReadOnly);
        std::unique_ptr<QBuffer> target;
        try {
            TgmOLECryptoContainer::Decrypt(&source, target, gmOLECryptoContainerSpreadSheetAttempts,
                                           gmOLECryptoContainerSpreadSheetPasswordFunc(&book), password);
        } catch (const EuiAbort&) {
            return "abort";
        } catch (const EgmException& e) {
            return e.Message();
        }
        if (plain)
            *plain = target->data();
        return "opened with " + password;
    };
    QByteArray plain;
    // The password given, then one prompt.
    dialogs.typed = "secret";
    // The password passed in fails, the single prompt supplies "secret", and the counter goes to
    // 1. The next call opens at once and leaves the counter alone.
    EXPECT_EQ(open(agile, "old", &plain), "opened with secret");
    EXPECT_EQ(plain, package);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(open(agile, "secret", nullptr), "opened with secret");
    EXPECT_EQ(asked, 1);
    dialogs.typed = "wrong";
    EXPECT_EQ(open(agile, "old", nullptr), "The password you supplied is not correct.");
    EXPECT_EQ(asked, 2);
    // From here on each prompt is refused, so any later open that needs one ends in "abort".
    dialogs.answer = false;
    EXPECT_EQ(open(agile, QString(), nullptr), "abort");
    EXPECT_EQ(asked, 3);

    // A package encrypted with the default password opens without a prompt,
    // and the default is a setting.
    QBuffer source(&plain);
    source.open(QIODevice::ReadOnly);
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    // Encrypts the package that the first successful open left in plain; the opens after it passed
    // no buffer and did not touch it.
    TgmOLECryptoContainer::Encrypt(&source, &target, &TgmOLECryptoContainerEncryptorStandard::Class,
                                   "VelvetSweatshop");
    EXPECT_EQ(TgmOLECryptoContainerSettings::DefaultPassword(), "VelvetSweatshop");
    // An EgmException is not caught here, so a wrong-password error would fail the test instead of
    // being taken for a refusal.
    auto openWorkbook = [&](const QByteArray& file) -> QString {
        QBuffer encrypted;
        encrypted.setData(file);
        encrypted.open(QIODevice::ReadOnly);
        try {
            QString password = TgmOLECryptoContainerSettings::DefaultPassword();
            std::unique_ptr<QBuffer> decrypted;
            TgmOLECryptoContainer::Decrypt(&encrypted, decrypted, gmOLECryptoContainerSpreadSheetAttempts,
                                           gmOLECryptoContainerSpreadSheetPasswordFunc(&book), password);
            return "opened with " + password;
        } catch (const EuiAbort&) {
            return "abort";
        }
    };
    EXPECT_EQ(openWorkbook(target.data()), "opened with VelvetSweatshop");
    TgmOLECryptoContainerSettings::SetDefaultPassword("Other");
    EXPECT_EQ(openWorkbook(target.data()), "abort");
    // The setting is process-wide and has to be restored for the tests that follow.
    TgmOLECryptoContainerSettings::SetDefaultPassword("VelvetSweatshop");
    // One prompt more than before: the stored default opened without asking, and only the changed
    // default led to a question.
    EXPECT_EQ(asked, 4);
}

TEST(OLECryptoContainerTest, FailedPasswordsAreEmptiedBeforeTheNextPrompt)
{
    // Each prompt is handed an emptied string, not the password that just
    // failed; only the password that opens is left, and none when the road
    // fails.
    struct TCase
    {
        // Counts the prompts, not the password passed in: with 1, "default" fails first, then
        // "wrong" from the prompt fails, and the loop gives up as invalid.
        int Attempts;
        QStringList Answers; // a prompt past the last one is refused
        const char* Outcome;
        const char* Left;
    };
    const TCase cases[] = {
        {3, {"first", "second", "right"}, "opened", "right"},
        {1, {"wrong"}, "invalid", ""},
        {2, {"wrong"}, "abort", ""},
    };
    for (const TCase& c : cases) {
        QStringList handed;
        qsizetype next = 0;
        const TgmOLECryptoContainerGetPasswordFunc prompt = [&](QString& APassword) {
            // An emptied password is recorded as a dash, so that the list shows each prompt even
            // when nothing was handed over.
            handed += APassword.isEmpty() ? QStringLiteral("-") : APassword;
            if (next >= c.Answers.size())
                return false;
            APassword = c.Answers[next++];
            return true;
        };
        QString password = QStringLiteral("default");
        QString outcome = QStringLiteral("opened");
        try {
            gmOLECryptoContainerTryPasswords(c.Attempts, prompt, password,
                                             [](const QString& APassword) { return APassword == "right"; });
        } catch (const EuiAbort&) {
            outcome = QStringLiteral("abort");
        } catch (const EgmException&) {
            outcome = QStringLiteral("invalid");
        }
        EXPECT_EQ(outcome, QString::fromLatin1(c.Outcome));
        EXPECT_EQ(password, QString::fromLatin1(c.Left));
        EXPECT_FALSE(handed.join(u',').contains(QStringLiteral("default"))) << handed.join(u',').toStdString();
        // Each recorded entry must be a dash, which also rules out that an earlier typed answer
        // reaches the next prompt.
        EXPECT_EQ(handed.count(QStringLiteral("-")), handed.size());
    }
}

TEST(OLECryptoContainerTest, RegistryHoldsAgileThenStandard)
{
    const TgmOLECryptoContainerEncryptorClass* found = nullptr;
    EXPECT_TRUE(TgmOLECryptoContainerEncryptors::FindByID(0x00040004, found));
    EXPECT_EQ(found, &TgmOLECryptoContainerEncryptorAgile::Class);
    EXPECT_EQ(TgmOLECryptoContainerEncryptors::GetByID(0x00020004), &TgmOLECryptoContainerEncryptorStandard::Class);
    TgmOLECryptoContainerEncryptors::Unregister(&TgmOLECryptoContainerEncryptorAgile::Class);
    EXPECT_FALSE(TgmOLECryptoContainerEncryptors::FindByID(0x00040004, found));
    // The registry is shared by the process, so the class has to go back in or agile packages
    // would be unknown to later tests.
    TgmOLECryptoContainerEncryptors::Register(&TgmOLECryptoContainerEncryptorAgile::Class);
    EXPECT_TRUE(TgmOLECryptoContainerEncryptors::FindByID(0x00040004, found));
    // Agile packages are read only.
    TgmOLECryptoContainerEncryptorAgile agile;
    EXPECT_THROW(agile.PrepareKey("x"), EgmOLECryptoContainerError);
}

// Writes our files for tests/data/ole/make_fixtures.py, which checks them
// with olefile and msoffcrypto-tool; skipped unless it asks.
TEST(OLECryptoContainerTest, WritesFilesForOtherPrograms)
{
    const QString dir = qEnvironmentVariable("GM_OLE_EXPORT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP();
    auto save = [&](const QString& name, const QByteArray& data) {
        QFile file(QDir(dir).filePath(name));
        // A fatal assertion leaves just the lambda, so after a failed save the test goes on with
        // the remaining files.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    };
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    {
        TgmOLEDocument document(&target, dmWriting);
        TgmOLEDocumentDirectoryEntry* root = document.CreateDirEntry("Root Entry", ET_ROOT, nullptr, false);
        // The sizes 4095 and 4096 lie on the two sides of the limit below which a compound file
        // keeps streams in its mini stream. With 512-byte sectors the largest one needs 138
        // allocation table sectors, more than the 109 that the header can list.
        const std::pair<const char*, int> streams[] = {{"Workbook", 9000000}, {"Small", 100}, {"Edge", 4096},
                                                       {"Empty", 0}, {"Below", 4095}};
        for (const auto& [name, size] : streams) {
            QByteArray data(size, Qt::Uninitialized);
            // The second term changes with each 512 bytes, so byte 512 is 1 where byte 0 is 0, and
            // neighbouring sectors differ.
            for (int i = 0; i < size; ++i)
                data[i] = char(i * 13 + i / 512);
            document.CreateStream(root, name)->write(data);
            // The raw content is saved beside the container so that the other programs have
            // something to compare their reading with.
            save(QString::fromLatin1(name) + ".bin", data);
        }
        document.CreateDirEntry(QString(), ET_EMPTY, root, false);
        document.Commit();
    }
    save("ours.cfb", target.data());
    QByteArray package = Fixture("package.xlsx");
    QBuffer source(&package);
    source.open(QIODevice::ReadOnly);
    QBuffer encrypted;
    encrypted.open(QIODevice::WriteOnly);
    TgmOLECryptoContainer::Encrypt(&source, &encrypted, &TgmOLECryptoContainerEncryptorStandard::Class,
                                   kStandardPassword);
    save("ours-standard.xlsx", encrypted.data());
}
