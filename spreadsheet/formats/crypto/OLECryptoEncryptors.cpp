/*
 * Implements the two encryptors behind the container: Standard, which reads and writes, and Agile,
 * which only reads. For reading, LoadInfo fills the fields from the description, CheckPassword
 * derives a key from them and leaves it in the object, and DecryptCore uses that key, so the calls
 * must come in this order. For writing, PrepareKey of Standard makes salt, key and verifier, and
 * has to run before SaveInfo and EncryptCore. A damaged or unsupported description raises the
 * container's internal error, whereas a password that fails the verifier is answered with false.
 */
#include "spreadsheet/formats/crypto/OLECryptoEncryptors.h"

#include "platform/Base64.h"
#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "spreadsheet/formats/xml/XmlDocument.h"
#include "spreadsheet/formats/xml/XmlNode.h"
#include "spreadsheet/model/protection/PasswordHash.h"

#include "platform/ByteOrder.h"

#include <QtEndian>

#include <algorithm>

namespace {

// The package is transformed in pieces of this size (a multiple of every
// block size).
constexpr qint64 kChunk = qint64(1) << 20;
// Agile packages are encrypted in segments of this size, each with its own IV.
constexpr int kAgileSegment = 4096;
// The rounds of the Standard key derivation.
constexpr qint32 kStandardSpinCount = 50000;
// The largest CryptoAPI header we take: the fixed 32 bytes and a provider
// name far longer than any provider has.
constexpr quint32 kMaxHeaderSize = 32 + 2048;
// Salts of the Standard header are 16 bytes; a little room for other writers.
constexpr quint32 kMaxStandardSaltSize = 64;
constexpr quint32 kEncryptedVerifierSize = 16;

const QString kDefaultCSPName = QStringLiteral("Microsoft Enhanced RSA and AES Cryptographic Provider (Prototype)");

// Being marked as not returning lets functions such as ChainingMode and HashKind end with this
// call and no return value.
[[noreturn]] void InternalError()
{
    throw EgmOLECryptoContainerError(sgmOleCryptoContainerInternalError.Text());
}

// Callers check a size taken from the stream before passing it here, since the read may allocate
// that much.
QByteArray ReadExact(QIODevice* stream, qint64 count)
{
    QByteArray bytes = stream->read(count);
    if (bytes.size() != count)
        InternalError();
    return bytes;
}

quint32 ReadU32(QIODevice* stream)
{
    return qFromLittleEndian<quint32>(ReadExact(stream, 4).constData());
}

void WriteExact(QIODevice* stream, const char* data, qint64 size)
{
    if (stream->write(data, size) != size)
        InternalError();
}

// Cut to size, or padded with pad bytes up to it.
QByteArray Fit(QByteArray bytes, int size, char pad)
{
    // The last argument turns on the cutting; without it a longer value would come back whole. A
    // 20-byte hash fitted to 32 gains 12 pad bytes, and fitted to 16 loses its last 4.
    return bytes.leftJustified(size, pad, true);
}

// Padded with zeros to a multiple of the block.
QByteArray PadToBlock(QByteArray bytes, int block)
{
    // 20 bytes with a block of 16 leave a rest of 4 and gain 12 zeros. Whole blocks and empty
    // input come back unchanged.
    const qsizetype rest = bytes.size() % block;
    if (rest)
        bytes.append(block - rest, '\0');
    return bytes;
}

// Random bytes none of which is zero.
QByteArray NonZeroRandomBytes(int count)
{
    QByteArray bytes = uiCryptoRandomBytes(count);
    // A zero is drawn again until another value comes up, not replaced by a fixed byte, which
    // would make that byte more frequent than the others.
    for (char& byte : bytes)
        while (byte == 0)
            byte = uiCryptoRandomBytes(1).at(0);
    return bytes;
}

// Reads up to size bytes, fewer only at the end of the stream.
qint64 ReadFull(QIODevice* source, char* data, qint64 size)
{
    // A device may deliver less than asked for before its end. Without this loop such a short
    // piece would be taken for the last one and padded with zeros in the middle of the data.
    qint64 done = 0;
    while (done < size) {
        const qint64 count = source->read(data + done, size - done);
        if (count < 0)
            InternalError();
        if (count == 0)
            break;
        done += count;
    }
    return done;
}

// Runs the whole of source from its position through an ECB cipher into
// target, the last partial block padded with zeros.
void TransformECB(TuiCipher& cipher, QIODevice* source, QIODevice* target)
{
    // The buffer is a multiple of 16 bytes, so padding always fits: even a piece one byte short of
    // the full size is only filled up to it.
    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (;;) {
        qint64 count = ReadFull(source, buffer.data(), kChunk);
        if (count == 0)
            break;
        // A last piece of 100 bytes has a rest of 4, so 12 zeros are added and 112 bytes are
        // transformed and written. An empty source writes nothing.
        const qint64 rest = count % 16;
        if (rest) {
            std::fill(buffer.data() + count, buffer.data() + count + 16 - rest, '\0');
            count += 16 - rest;
        }
        cipher.Update(buffer.constData(), count, buffer.data());
        WriteExact(target, buffer.constData(), count);
    }
}

TuiCipherMode ChainingMode(const QString& text)
{
    // A missing attribute reads as an empty text and means CBC.
    if (text.isEmpty() || text == QLatin1String("ChainingModeCBC"))
        return ucmCBC;
    if (text == QLatin1String("ChainingModeCFB"))
        return ucmCFB;
    InternalError();
}

TuiHashKind HashKind(const QString& name)
{
    // Names are compared without regard to case, and both spellings of SHA-1 are taken. An
    // unlisted name raises instead of falling back to a default, because another hash would give
    // another key.
    static const struct
    {
        const char* Name;
        TuiHashKind Kind;
    } kinds[] = {{"SHA1", uhkSHA1},     {"SHA-1", uhkSHA1},     {"SHA256", uhkSHA256},
                 {"SHA384", uhkSHA384}, {"SHA512", uhkSHA512}, {"MD5", uhkMD5}};
    for (const auto& kind : kinds)
        if (name.compare(QLatin1String(kind.Name), Qt::CaseInsensitive) == 0)
            return kind.Kind;
    InternalError();
}

// The first child whose local name (after any prefix) is name.
TgmXMLNode* FindLocal(const TgmXMLNode* node, QByteArrayView name)
{
    // Null in gives null out, so LoadInfo can nest lookups and check only the final results.
    if (!node)
        return nullptr;
    for (TgmXMLNode* child = node->First(); child; child = child->Next()) {
        const QByteArray full = child->NameAsString().toUtf8();
        // Without a colon the index is -1 and the slice starts at 0, so the whole name is
        // compared. For "p:encryptedKey" the index is 1 and the slice starts at 2.
        const qsizetype colon = full.lastIndexOf(':');
        if (QByteArrayView(full).sliced(colon + 1) == name)
            return child;
    }
    return nullptr;
}

QByteArray Base64Attribute(const TgmXMLNode* node, QByteArrayView name)
{
    const QString text = node->Attributes().GetValueAsString(name);
    // A missing or empty attribute gives an empty array; whether that is acceptable is left to
    // LoadInfo.
    if (text.isEmpty())
        return {};
    try {
        return gmBase64StringToBytes(text);
    } catch (const EgmException&) {
        InternalError();
    }
}

std::unique_ptr<TgmOLECryptoContainerEncryptor> CreateStandard()
{
    return std::make_unique<TgmOLECryptoContainerEncryptorStandard>();
}

std::unique_ptr<TgmOLECryptoContainerEncryptor> CreateAgile()
{
    return std::make_unique<TgmOLECryptoContainerEncryptorAgile>();
}

} // namespace

// Standard Encryption

const TgmOLECryptoContainerEncryptorClass TgmOLECryptoContainerEncryptorStandard::Class{
    TgmOLECryptoContainerEncryptorStandard::kID, CreateStandard};

// These values describe what is written when a document is encrypted; LoadInfo replaces all but
// the chaining mode with those of the file. Algorithm and key size must be changed together, as
// DeriveKey refuses a pair that does not match.
TgmOLECryptoContainerEncryptorStandard::TgmOLECryptoContainerEncryptorStandard()
{
    FHashAlgorithm = kHashSHA1;
    FCSPName = kDefaultCSPName;
    FFlags = 0x24;
    FCipherChainingMode = ucmECB;
    FCipherAlgorithm = kCipherAES128;
    FCipherProvider = 24;
    FKeySize = 128;
}

// The default constructor has to run first, since PrepareKey derives the key from the algorithm
// and key size it sets.
TgmOLECryptoContainerEncryptorStandard::TgmOLECryptoContainerEncryptorStandard(const QString& password)
    : TgmOLECryptoContainerEncryptorStandard()
{
    PrepareKey(password);
}

void TgmOLECryptoContainerEncryptorStandard::DeriveKey(const QString& password)
{
    // Algorithm and key size must agree: AES-192 with 128 bits is refused. A hash algorithm of 0
    // is taken as SHA-1. The check stands before the 50,000 hash rounds, so an unsupported header
    // costs no derivation.
    const bool aes = (FCipherAlgorithm == kCipherAES128 && FKeySize == 128) ||
                     (FCipherAlgorithm == kCipherAES192 && FKeySize == 192) ||
                     (FCipherAlgorithm == kCipherAES256 && FKeySize == 256);
    if (!aes || (FHashAlgorithm != kHashSHA1 && FHashAlgorithm != 0))
        InternalError();
    QByteArray hash =
        TgmPasswordHashCodeCalculator::CalculatePasswordHash(password, FSalt, kStandardSpinCount, hatSHA1, true);
    // The iterated hash is hashed once more with a block number of four zero bytes behind it.
    QByteArray block;
    uiAppendCardinal(block, 0);
    hash = CalculateHash(uhkSHA1, hash + block);
    // The 20 hash bytes are XORed into the front of two 64-byte pads, whose other 44 bytes keep
    // their fill value. Hashing both pads gives 40 bytes, enough for the longest key of 32;
    // AES-128 takes the first 16.
    QByteArray inner(64, '\x36');
    QByteArray outer(64, '\x5C');
    for (qsizetype i = 0; i < hash.size(); ++i) {
        inner[i] = char(inner[i] ^ hash[i]);
        outer[i] = char(outer[i] ^ hash[i]);
    }
    FCipherKey = (CalculateHash(uhkSHA1, inner) + CalculateHash(uhkSHA1, outer)).left(int(FKeySize / 8));
}

bool TgmOLECryptoContainerEncryptorStandard::CheckPassword(const QString& password)
{
    // Replaces FCipherKey even when the password turns out wrong; the next try simply derives it
    // again.
    DeriveKey(password);
    const QByteArray verifier =
        TuiCipher::Decrypt(uckAES, ucmECB, FCipherKey, {}, PadToBlock(FEncryptedVerifier, 16)).left(16);
    const QByteArray hash = CalculateHash(uhkSHA1, verifier);
    const QByteArray storedHash =
        TuiCipher::Decrypt(uckAES, ucmECB, FCipherKey, {}, PadToBlock(FEncryptedVerifierHash, 16));
    // The 20-byte hash is stored padded to whole blocks, so 32 decrypted bytes end in 12 that say
    // nothing about the password. Only the length of the computed hash is compared.
    return storedHash.size() >= hash.size() && storedHash.left(hash.size()) == hash;
}

void TgmOLECryptoContainerEncryptorStandard::PrepareKey(const QString& password)
{
    // The salt must be in place before DeriveKey, which reads it from the field. A new one for
    // each call gives the same password a different key every time.
    FSalt = NonZeroRandomBytes(16);
    DeriveKey(password);
    // The reader never needs this value in advance: CheckPassword decrypts it, hashes it and
    // compares the result with the encrypted hash stored beside it.
    const QByteArray verifier = uiCryptoRandomBytes(16);
    FEncryptedVerifier = TuiCipher::Encrypt(uckAES, ucmECB, FCipherKey, {}, verifier).left(16);
    const QByteArray hash = CalculateHash(uhkSHA1, verifier);
    FVerifierHashSize = quint32(hash.size());
    const int stored = FCipherProvider == 1 ? 20 : 32;
    FEncryptedVerifierHash =
        TuiCipher::Encrypt(uckAES, ucmECB, FCipherKey, {}, Fit(hash, 32, '\0')).left(stored);
}

void TgmOLECryptoContainerEncryptorStandard::LoadInfo(QIODevice* stream)
{
    // The flags are stored twice, before the header and as its first field. The second copy
    // overwrites this one, and SaveInfo writes the same value to both places.
    FFlags = ReadU32(stream);
    const quint32 headerSize = ReadU32(stream);
    // The lower bound also keeps headerSize - 32 below from wrapping round to a huge unsigned
    // number.
    if (headerSize < 32 || headerSize > kMaxHeaderSize)
        InternalError();
    FFlags = ReadU32(stream);
    ReadU32(stream); // extra size
    FCipherAlgorithm = ReadU32(stream);
    FHashAlgorithm = ReadU32(stream);
    FKeySize = ReadU32(stream);
    // 40 bits match none of the AES pairs in DeriveKey, so such a header loads but fails when a
    // password is checked.
    if (FKeySize == 0)
        FKeySize = 40;
    FCipherProvider = ReadU32(stream);
    ReadU32(stream);
    ReadU32(stream);
    const QByteArray name = ReadExact(stream, headerSize - 32);
    // Two bytes make one character and an odd last byte is ignored: 7 bytes give 3 characters.
    QString text(name.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(name.constData() + 2 * i));
    // The name ends at its first zero character. Without one, the whole field is the name.
    const qsizetype zero = text.indexOf(QChar(0));
    FCSPName = (zero >= 0 ? text.left(zero) : text).trimmed();
    const quint32 saltSize = ReadU32(stream);
    if (saltSize == 0 || saltSize > kMaxStandardSaltSize)
        InternalError();
    FSalt = ReadExact(stream, saltSize);
    FEncryptedVerifier = ReadExact(stream, kEncryptedVerifierSize);
    FVerifierHashSize = ReadU32(stream);
    // The length depends on the provider by the same rule as in PrepareKey; the two must stay
    // alike for written files to be read back.
    FEncryptedVerifierHash = ReadExact(stream, FCipherProvider == 1 ? 20 : 32);
}

void TgmOLECryptoContainerEncryptorStandard::SaveInfo(QIODevice* stream)
{
    QByteArray b;
    // The name is built first because the header size, which stands in front of it, depends on its
    // length.
    QByteArray name;
    for (QChar c : FCSPName) {
        name.append(char(c.unicode() & 0xFF));
        name.append(char(c.unicode() >> 8));
    }
    name.append(2, '\0');
    uiAppendCardinal(b, FFlags);
    // The eight 32-bit fields from the second copy of the flags onward make the fixed 32 bytes. A
    // name of 3 characters adds 6 bytes and its closing zero character 2, which gives 40.
    uiAppendCardinal(b, quint32(32 + name.size()));
    uiAppendCardinal(b, FFlags);
    uiAppendCardinal(b, 0); // extra size
    uiAppendCardinal(b, FCipherAlgorithm);
    uiAppendCardinal(b, FHashAlgorithm);
    uiAppendCardinal(b, FKeySize);
    uiAppendCardinal(b, FCipherProvider);
    uiAppendCardinal(b, 0);
    uiAppendCardinal(b, 0);
    b.append(name);
    uiAppendCardinal(b, quint32(FSalt.size()));
    b.append(FSalt);
    b.append(FEncryptedVerifier);
    uiAppendCardinal(b, FVerifierHashSize);
    b.append(FEncryptedVerifierHash);
    WriteExact(stream, b.constData(), b.size());
}

void TgmOLECryptoContainerEncryptorStandard::DecryptCore(QIODevice* source, QIODevice* target)
{
    TuiCipher cipher(uckAES, ucmECB, FCipherKey, false);
    TransformECB(cipher, source, target);
}

void TgmOLECryptoContainerEncryptorStandard::EncryptCore(QIODevice* source, QIODevice* target)
{
    // The output is in whole blocks: 100 plain bytes become 112. The size that EncryptPackage
    // writes in front tells the reader where the padding begins.
    TuiCipher cipher(uckAES, ucmECB, FCipherKey, true);
    TransformECB(cipher, source, target);
}

// Agile Encryption

const TgmOLECryptoContainerEncryptorClass TgmOLECryptoContainerEncryptorAgile::Class{
    TgmOLECryptoContainerEncryptorAgile::kID, CreateAgile};

void TgmOLECryptoContainerEncryptorAgile::LoadInfo(QIODevice* stream)
{
    ReadU32(stream); // reserved
    TgmXMLDocument document;
    const QByteArray text = stream->readAll();
    try {
        document.LoadFromString(text);
    } catch (const EgmException&) {
        InternalError(); // the description is damaged
    }
    TgmXMLNode* encryption = FindLocal(document.Root(), "encryption");
    TgmXMLNode* keyData = FindLocal(encryption, "keyData");
    // Only the first key encryptor is looked at. If it holds no encryptedKey, the description is
    // refused, even if a later one does.
    TgmXMLNode* keyEncryptor = FindLocal(FindLocal(encryption, "keyEncryptors"), "keyEncryptor");
    TgmXMLNode* encryptedKey = FindLocal(keyEncryptor, "encryptedKey");
    if (!keyData || !encryptedKey)
        InternalError();

    // Every size is checked against the algorithm it belongs to, so that no
    // declared number sizes a buffer or a loop.
    auto readAlgorithm = [](const TgmXMLNode* node, TAlgorithm& algorithm) {
        const TgmXMLNodeAttributes& attributes = node->Attributes();
        algorithm.Salt = Base64Attribute(node, "saltValue");
        algorithm.Chaining = ChainingMode(attributes.GetValueAsString("cipherChaining"));
        if (attributes.GetValueAsString("cipherAlgorithm", QStringLiteral("AES")) != QLatin1String("AES"))
            InternalError();
        algorithm.Hash = HashKind(attributes.GetValueAsString("hashAlgorithm", QStringLiteral("SHA1")));
        // The numbers default to 0, which none of the checks below accepts, so a missing attribute
        // fails like a wrong one.
        algorithm.BlockSize = attributes.GetValueAsInteger("blockSize", 0);
        const qint32 keyBits = attributes.GetValueAsInteger("keyBits", 0);
        algorithm.HashSize = attributes.GetValueAsInteger("hashSize", 0);
        if (algorithm.BlockSize != 16 || (keyBits != 128 && keyBits != 192 && keyBits != 256))
            InternalError();
        algorithm.KeyBytes = keyBits / 8;
        // The declared hash size has to be the real one, 64 for SHA512 for instance, because
        // CheckPassword later cuts the decrypted value to it.
        if (algorithm.HashSize != uiCreateHash(algorithm.Hash)->HashSize() || algorithm.Salt.isEmpty())
            InternalError();
    };
    // Two separate sets of parameters: keyData is for the package itself, encryptedKey for the
    // password and the values encrypted under it. Their hashes and key lengths may differ.
    readAlgorithm(keyData, FKeyData);
    readAlgorithm(encryptedKey, FPasswordKey);
    // A missing count becomes -1 and is refused. The upper bound limits how long one password
    // check can take.
    FSpinCount = encryptedKey->Attributes().GetValueAsInteger("spinCount", -1);
    if (FSpinCount < 0 || FSpinCount > gmMaxPasswordHashSpinCount)
        InternalError();
    FEncryptedVerifierHashInput = Base64Attribute(encryptedKey, "encryptedVerifierHashInput");
    FEncryptedVerifierHashValue = Base64Attribute(encryptedKey, "encryptedVerifierHashValue");
    FEncryptedKey = Base64Attribute(encryptedKey, "encryptedKeyValue");
    if (FEncryptedVerifierHashInput.isEmpty() || FEncryptedVerifierHashValue.isEmpty() || FEncryptedKey.isEmpty())
        InternalError();
    FCipherAlgorithm = kCipherAES128;
    FCipherChainingMode = FPasswordKey.Chaining;
    FKeySize = quint32(FPasswordKey.KeyBytes * 8);
    FSalt = FPasswordKey.Salt;
}

bool TgmOLECryptoContainerEncryptorAgile::CheckPassword(const QString& password)
{
    std::unique_ptr<TuiHash> hash = uiCreateHash(FPasswordKey.Hash);
    // The slow iterated hash runs once for each password. The three keys below each need just one
    // more hash over it.
    const QByteArray base =
        TgmPasswordHashCodeCalculator::CalculatePasswordHash(password, FPasswordKey.Salt, FSpinCount, *hash, true);
    const QByteArray iv = Fit(FPasswordKey.Salt, FPasswordKey.BlockSize, '\x36');
    auto decrypt = [&](const char* blockKey, const QByteArray& value) {
        // The eight bytes passed in give each of the three values a key of its own. A SHA-1 result
        // of 20 bytes is filled up to a 32-byte key with 0x36, while a SHA-512 result of 64 is
        // cut.
        const QByteArray key =
            Fit(hash->Calculate(base + QByteArray(blockKey, 8)), FPasswordKey.KeyBytes, '\x36');
        return TuiCipher::Decrypt(uckAES, FPasswordKey.Chaining, key, iv,
                                  PadToBlock(value, FPasswordKey.BlockSize));
    };
    const QByteArray input = decrypt("\xFE\xA7\xD2\x76\x3B\x4B\x9E\x79", FEncryptedVerifierHashInput);
    const QByteArray value = decrypt("\xD7\xAA\x0F\x6D\x30\x61\x34\x4E", FEncryptedVerifierHashValue);
    const QByteArray expected = hash->Calculate(input);
    // The stored value was padded to whole blocks, so a 20-byte hash decrypts to 32 bytes and is
    // cut back before the comparison.
    if (expected != Fit(value, FPasswordKey.HashSize, '\0'))
        return false;
    // The package key is random data with nothing in it to check, so it is decrypted only after
    // the verifier has matched.
    FCryptoKey = decrypt("\x14\x6E\x0B\xE7\xAB\xAC\xD0\xD6", FEncryptedKey);
    if (FCryptoKey.size() < FKeyData.KeyBytes)
        return false;
    // Drops the padding: a 24-byte key is decrypted as 32 bytes, and the last 8 must not reach the
    // cipher.
    FCryptoKey.truncate(FKeyData.KeyBytes);
    return true;
}

void TgmOLECryptoContainerEncryptorAgile::DecryptCore(QIODevice* source, QIODevice* target)
{
    TuiCipher cipher(uckAES, FKeyData.Chaining, FCryptoKey, false);
    std::unique_ptr<TuiHash> hash = uiCreateHash(FKeyData.Hash);
    QByteArray buffer(kChunk, Qt::Uninitialized);
    // The input of each segment's IV is the salt followed by the 32-bit segment number; the last
    // four bytes are overwritten for every segment.
    QByteArray ivInput = FKeyData.Salt;
    const qsizetype saltSize = ivInput.size();
    ivInput.append(4, '\0');
    // Counts on across the pieces read: one piece holds 256 segments, so the second begins with
    // number 256. Starting again at 0 would give wrong IVs from there on.
    quint32 segment = 0;
    for (;;) {
        const qint64 count = ReadFull(source, buffer.data(), kChunk);
        if (count == 0)
            break;
        // The piece size is a multiple of the segment size, so a short segment can occur only at
        // the end of the source.
        for (qint64 offset = 0; offset < count; offset += kAgileSegment) {
            qint64 length = std::min<qint64>(kAgileSegment, count - offset);
            const qint64 read = length;
            // A last segment of 100 bytes is filled up to 112 for the cipher, but only the 100
            // that were read are written. The padded end still fits, since the buffer is a
            // multiple of the block size.
            if (length % FKeyData.BlockSize) {
                const qint64 padded = length + FKeyData.BlockSize - length % FKeyData.BlockSize;
                std::fill(buffer.data() + offset + length, buffer.data() + offset + padded, '\0');
                length = padded;
            }
            qToLittleEndian(segment++, ivInput.data() + saltSize);
            // Each segment is a chain of its own, so the cipher restarts with the hash of salt and
            // number, fitted to one block.
            cipher.Reset(Fit(hash->Calculate(ivInput), FKeyData.BlockSize, '\x36'));
            cipher.Update(buffer.constData() + offset, length, buffer.data() + offset);
            WriteExact(target, buffer.constData() + offset, read);
        }
    }
}

// Agile is read only. Raising here keeps a caller from taking an empty package for an encrypted
// one.
void TgmOLECryptoContainerEncryptorAgile::EncryptCore(QIODevice*, QIODevice*)
{
    InternalError();
}

// The first of the three refusals that encrypting by class and password meets, before any output
// exists.
void TgmOLECryptoContainerEncryptorAgile::PrepareKey(const QString&)
{
    InternalError();
}

// An Agile encryptor passed straight to Encrypt skips PrepareKey and stops here, before its
// package is written and before the commit.
void TgmOLECryptoContainerEncryptorAgile::SaveInfo(QIODevice*)
{
    InternalError();
}
