/*
 * Derives RC4 keys from a password, checks it against the stored verifier, and runs the cipher
 * over the workbook stream by offset. The base class owns the shared sequence and state: password
 * hash, cipher, current block and reached position. Its two descendants supply the hashes, the
 * block key and the header layout. Reading goes CreateEncryptor, Load, CheckPassword, then Decrypt
 * at rising positions; for writing, the password constructor replaces Load and CheckPassword, and
 * Save emits what it prepared.
 */
#include "spreadsheet/formats/xls/XLSEncryptors.h"

#include "platform/Cipher.h"
#include "platform/Exception.h"
#include "platform/Hash.h"
#include "platform/Localizer.h"
#include "platform/ScopeExit.h"
#include "platform/WipeString.h"
#include "spreadsheet/formats/crypto/OLECryptoEncryptors.h"
#include "spreadsheet/formats/xls/XLSMessages.h"
#include "spreadsheet/formats/xls/XLSRecordReader.h"
#include "spreadsheet/formats/xls/XLSRecordWriter.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"

#include <QBuffer>
#include <QtEndian>
#include <algorithm>

namespace {

constexpr int gmXLSSaltSize = 16;
constexpr int gmXLSVerifierSize = 16;
constexpr int gmXLSMD5Size = 16;
// Longer passwords are hashed on their first characters only.
constexpr int gmXLSMaxPasswordLength = 255;
// The first RC4 variant keys with the first 5 bytes of the password hash.
constexpr int gmXLSTruncatedHashSize = 5;
constexpr int gmXLSPasswordHashRounds = 16;
// An RC4 CryptoAPI key shorter than 128 bits is padded with zeros to 16
// bytes before it keys the cipher.
constexpr int gmXLSPaddedKeySize = 16;
constexpr int gmXLSMinKeyBits = 40;
constexpr int gmXLSMaxKeyBits = 128;
constexpr quint16 gmXLSStandardMinorVersion = 1;
constexpr quint16 gmXLSStrongMinorVersion = 2;
// The CryptoAPI header and verifier of an RC4 workbook are small; a size
// field beyond this is not a header.
constexpr int gmXLSMaxStrongHeaderBytes = 4096;

// Gives the password as UTF-16 little-endian without a terminator, so "ab" becomes 61 00 62 00.
// The limit counts UTF-16 units, so at most 510 bytes come back; an empty password gives an empty
// array.
QByteArray PasswordBytes(const QString& APassword)
{
    const qsizetype length = std::min<qsizetype>(APassword.size(), gmXLSMaxPasswordLength);
    QByteArray bytes(length * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        qToLittleEndian(APassword[i].unicode(), bytes.data() + 2 * i);
    return bytes;
}

} // namespace

// ---------------------------------------------------------------------------
// TgmXLSCustomEncryptor

TgmXLSCustomEncryptor::TgmXLSCustomEncryptor() = default;
// Defined here, where TuiCipher is complete: the header only forward-declares it, and the
// unique_ptr needs the full type to delete it.
TgmXLSCustomEncryptor::~TgmXLSCustomEncryptor() = default;

void TgmXLSCustomEncryptor::InternalError() const
{
    throw EgmSpreadSheetReaderError(uiFormat(sgmErrorInternal, {QStringLiteral("TgmXLSCustomEncryptor")}));
}

QByteArray TgmXLSCustomEncryptor::LittleEndianBlock(quint32 ABlock)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(ABlock, bytes.data());
    return bytes;
}

// RC4 cannot be wound to a place, so a block change builds a new cipher whose key stream starts at
// 0.
void TgmXLSCustomEncryptor::Rekey(qint64 ABlock)
{
    FBlockNumber = ABlock;
    FCipher = std::make_unique<TuiCipher>(uckRC4, ucmECB, BlockKey(FPasswordHash, quint32(ABlock)), false);
}

void TgmXLSCustomEncryptor::Run(char* AData, int ACount)
{
    if (ACount > 0 && FCipher->Update(AData, ACount, AData) != ACount)
        InternalError();
}

// Advances the key stream without touching the caller's data. RC4's key stream does not depend on
// its input, so what the scratch buffer holds does not matter.
void TgmXLSCustomEncryptor::Discard(qint64 ACount)
{
    char scratch[BlockSize];
    while (ACount > 0) {
        const int run = int(std::min<qint64>(ACount, BlockSize));
        Run(scratch, run);
        ACount -= run;
    }
}

// Decrypts copies of the verifier and its hash, then compares the hash recomputed from the
// verifier with the decrypted one. The stored fields stay encrypted, so another password can be
// tried after a refusal.
bool TgmXLSCustomEncryptor::CheckPassword(const QString& APassword)
{
    if (FSalt.isEmpty())
        InternalError();
    FPasswordHash = DerivePasswordHash(APassword);
    Rekey(0);
    QByteArray verifier = FEncryptedVerifier;
    QByteArray hash = FEncryptedVerifierHash;
    // Both pass through one key stream of block 0, verifier first; swapping them or rekeying in
    // between would make a right password fail.
    Run(verifier.data(), int(verifier.size()));
    Run(hash.data(), int(hash.size()));
    const bool accepted = VerifierHash(verifier) == hash;
    // The verifier used block 0's key stream: the first record decrypted
    // must key its own block from its start.
    FCipher.reset();
    FBlockNumber = -1;
    FPosition = 0;
    // Without a hash Decrypt refuses to run, so a rejected password cannot yield garbage as data.
    if (!accepted)
        FPasswordHash.clear();
    return accepted;
}

// FSalt must be set before the call, as the password hash is built on it. The hash is taken from
// the plain verifier, then both are encrypted in the order CheckPassword decrypts them.
void TgmXLSCustomEncryptor::PrepareWriting(const QString& APassword, const QByteArray& AVerifier)
{
    FPasswordHash = DerivePasswordHash(APassword);
    Rekey(0);
    FEncryptedVerifier = AVerifier;
    FEncryptedVerifierHash = VerifierHash(AVerifier);
    Run(FEncryptedVerifier.data(), int(FEncryptedVerifier.size()));
    Run(FEncryptedVerifierHash.data(), int(FEncryptedVerifierHash.size()));
    FCipher.reset();
    FBlockNumber = -1;
    FPosition = 0;
}

// Example: from 1000, a call at 2058 for 3000 bytes keys block 2 (2048 to 3071), drops 10 bytes,
// then runs 1014, 1024 and 962 bytes under blocks 2, 3 and 4, and leaves FPosition at 5058.
void TgmXLSCustomEncryptor::Decrypt(char* AData, qint64 APosition, int ACount)
{
    // RC4 cannot step back, so a position before the one reached is refused, as is a call before a
    // password was accepted or prepared.
    if (FPasswordHash.isEmpty() || APosition < FPosition || ACount < 0)
        InternalError();
    // Bring the cipher to APosition: a new block is keyed and run from its
    // start; inside the block the bytes between are run and dropped.
    const qint64 block = APosition / BlockSize;
    qint64 from = FPosition;
    if (block != FBlockNumber) {
        Rekey(block);
        from = block * BlockSize;
    }
    Discard(APosition - from);
    // Then through the data, keying each further block at its boundary.
    qint64 position = APosition;
    int done = 0;
    while (done < ACount) {
        const qint64 blockEnd = (FBlockNumber + 1) * BlockSize;
        const int run = int(std::min<qint64>(ACount - done, blockEnd - position));
        Run(AData + done, run);
        done += run;
        position += run;
        // Keying at once keeps FBlockNumber equal to FPosition / BlockSize after the call; without
        // it the next pass would compute a run of 0 and loop forever.
        if (position == blockEnd)
            Rekey(FBlockNumber + 1);
    }
    FPosition = position;
}

// ---------------------------------------------------------------------------
// TgmXLSStandardEncryptor

TgmXLSStandardEncryptor::TgmXLSStandardEncryptor(const QString& APassword)
{
    // The salt comes first because PrepareWriting hashes with it. The virtual methods it calls
    // resolve to this class, since the base is already constructed when this body runs.
    FSalt = uiCryptoRandomBytes(gmXLSSaltSize);
    PrepareWriting(APassword, uiCryptoRandomBytes(gmXLSVerifierSize));
}

void TgmXLSStandardEncryptor::Save(TgmXLSWriter& AWriter) const
{
    AWriter.WriteWord(gmXLSStandardMinorVersion);
    AWriter.WriteBytes(FSalt);
    AWriter.WriteBytes(FEncryptedVerifier);
    AWriter.WriteBytes(FEncryptedVerifierHash);
}

void TgmXLSStandardEncryptor::Load(TgmXLSReader& AReader)
{
    if (AReader.ReadWord() != gmXLSStandardMinorVersion)
        throw EgmSpreadSheetReaderError(sgmXLSErrorUnsupportedEncryption.Text());
    FSalt = AReader.ReadBytes(gmXLSSaltSize);
    FEncryptedVerifier = AReader.ReadBytes(gmXLSVerifierSize);
    FEncryptedVerifierHash = AReader.ReadBytes(gmXLSMD5Size);
}

QByteArray TgmXLSStandardEncryptor::DerivePasswordHash(const QString& APassword) const
{
    // The password's bytes do not stay behind in freed memory.
    QByteArray bytes = PasswordBytes(APassword);
    TuiScopeExit wipe([&bytes] { gmWipeBytes(bytes); });
    // 5 bytes of digest and 16 of salt make a 21-byte unit; its 16 repeats give 336 bytes, hashed
    // in one pass.
    const QByteArray digest = uiCalculateHash(uhkMD5, bytes);
    const QByteArray unit = digest.left(gmXLSTruncatedHashSize) + FSalt;
    return uiCalculateHash(uhkMD5, unit.repeated(gmXLSPasswordHashRounds));
}

QByteArray TgmXLSStandardEncryptor::BlockKey(const QByteArray& APasswordHash, quint32 ABlock) const
{
    return uiCalculateHash(uhkMD5, APasswordHash.left(gmXLSTruncatedHashSize) + LittleEndianBlock(ABlock));
}

QByteArray TgmXLSStandardEncryptor::VerifierHash(const QByteArray& AVerifier) const
{
    return uiCalculateHash(uhkMD5, AVerifier);
}

// ---------------------------------------------------------------------------
// TgmXLSStrongEncryptor

void TgmXLSStrongEncryptor::Load(TgmXLSReader& AReader)
{
    if (AReader.ReadWord() != gmXLSStrongMinorVersion)
        InternalError();
    // The header and verifier as an encrypted package stores them: the
    // package's reader reads them from the rest of the record.
    const int size = std::min(AReader.Remaining(), gmXLSMaxStrongHeaderBytes);
    QByteArray header = AReader.ReadBytes(size);
    QBuffer stream(&header);
    stream.open(QIODevice::ReadOnly);
    TgmOLECryptoContainerEncryptorStandard info;
    try {
        info.LoadInfo(&stream);
    } catch (const EgmSpreadSheetReaderError&) {
        // Reader errors pass unchanged; any other EgmException turns into one, so a malformed
        // header reaches the caller as a single type.
        throw;
    } catch (const EgmException&) {
        InternalError();
    }
    // RC4 with SHA-1 is the one cipher binary workbooks use.
    if (info.CipherAlgorithm() != TgmOLECryptoContainerEncryptorCryptoAPI::kCipherRC4 ||
        info.HashAlgorithm() != TgmOLECryptoContainerEncryptorCryptoAPI::kHashSHA1 ||
        info.KeySize() < quint32(gmXLSMinKeyBits) || info.KeySize() > quint32(gmXLSMaxKeyBits) ||
        info.KeySize() % 8 != 0)
        throw EgmSpreadSheetReaderError(sgmXLSErrorUnsupportedEncryption.Text());
    // Whole bytes are required above because BlockKey cuts the digest by FKeySize / 8.
    FKeySize = int(info.KeySize());
    FSalt = info.Salt();
    FEncryptedVerifier = info.EncryptedVerifier();
    FEncryptedVerifierHash = info.EncryptedVerifierHash();
    if (FSalt.size() != gmXLSSaltSize || FEncryptedVerifier.size() != gmXLSVerifierSize)
        InternalError();
}

// One SHA-1 pass over salt then password, unlike the truncated and repeated hash of the first
// variant. The password sits in two buffers here, so both are wiped.
QByteArray TgmXLSStrongEncryptor::DerivePasswordHash(const QString& APassword) const
{
    QByteArray password = PasswordBytes(APassword);
    QByteArray bytes = FSalt + password;
    TuiScopeExit wipe([&bytes, &password] {
        gmWipeBytes(bytes);
        gmWipeBytes(password);
    });
    return uiCalculateHash(uhkSHA1, bytes);
}

QByteArray TgmXLSStrongEncryptor::BlockKey(const QByteArray& APasswordHash, quint32 ABlock) const
{
    // 40 bits keep 5 digest bytes and gain 11 zeros; 128 bits keep 16 and gain none. SHA-1 gives
    // 20 bytes, so the cut never runs short.
    QByteArray key = uiCalculateHash(uhkSHA1, APasswordHash + LittleEndianBlock(ABlock)).left(FKeySize / 8);
    if (key.size() < gmXLSPaddedKeySize)
        key.append(gmXLSPaddedKeySize - key.size(), '\0');
    return key;
}

QByteArray TgmXLSStrongEncryptor::VerifierHash(const QByteArray& AVerifier) const
{
    return uiCalculateHash(uhkSHA1, AVerifier);
}

// ---------------------------------------------------------------------------
// TgmXLSEncryptors

std::unique_ptr<TgmXLSAbstractEncryptor> TgmXLSEncryptors::CreateEncryptor(quint16 AVersion)
{
    // The encryptor comes back without a header; Load must fill it before CheckPassword is called.
    switch (AVersion) {
    case 1:
        return std::make_unique<TgmXLSStandardEncryptor>();
    case 2:
    case 3:
    case 4:
        return std::make_unique<TgmXLSStrongEncryptor>();
    default:
        throw EgmSpreadSheetReaderError(sgmXLSErrorUnsupportedEncryption.Text());
    }
}
