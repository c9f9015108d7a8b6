/*
 * Turns a password into the values that documents store to check it. The legacy path cuts the
 * password to at most 15 single bytes, derives a key and a verifier from them and joins both into
 * four bytes. The digest path hashes salt and UTF-16LE password, then rehashes the result
 * spinCount times; its overloads all end in the one taking raw bytes, where the spin limit is
 * checked. The rich-edit hash chains the two by feeding the legacy value, as hexadecimal text,
 * into the iterated hash. Nothing is kept between calls except in a digest object the caller
 * passes in.
 */
#include "spreadsheet/model/protection/PasswordHash.h"

#include "platform/Localizer.h"
#include "platform/ScopeExit.h"
#include "platform/WipeString.h"

#include <QtEndian>

GM_RESOURCESTRING(sgmErrorUnsupportedHashAlgorithm,
    "Unsupported hash algorithm (Code: %d).",
    "Неподдерживаемый алгоритм хеширования (код: %d).");
// The placeholders are filled in order, the requested count first and the limit second, so a
// translation has to keep that order.
GM_RESOURCESTRING(sgmErrorPasswordHashSpinCount,
    "The password hash asks for %d iterations; at most %d are allowed.",
    "Хеш пароля требует %d итераций; допускается не более %d.");

namespace {

// Password length limit of the binary formats' password methods.
constexpr int MaxLegacyPasswordLength = 15;

// XOR key of a password of n bytes starts from InitialCode[n - 1].
constexpr quint16 InitialCode[MaxLegacyPasswordLength] = {
    0xE1F0, 0x1D0F, 0xCC9C, 0x84C0, 0x110C, 0x0E10, 0xF1CE, 0x313E,
    0x1872, 0xE139, 0xD40F, 0x84F9, 0x280C, 0xA96A, 0x4EC3};

// Seven entries per password position, one per low bit of the byte (bit 0
// first); the last password byte always uses the last row.
constexpr quint16 XorMatrix[MaxLegacyPasswordLength * 7] = {
    0xAEFC, 0x4DD9, 0x9BB2, 0x2745, 0x4E8A, 0x9D14, 0x2A09,
    0x7B61, 0xF6C2, 0xFDA5, 0xEB6B, 0xC6F7, 0x9DCF, 0x2BBF,
    0x4563, 0x8AC6, 0x05AD, 0x0B5A, 0x16B4, 0x2D68, 0x5AD0,
    0x0375, 0x06EA, 0x0DD4, 0x1BA8, 0x3750, 0x6EA0, 0xDD40,
    0xD849, 0xA0B3, 0x5147, 0xA28E, 0x553D, 0xAA7A, 0x44D5,
    0x6F45, 0xDE8A, 0xAD35, 0x4A4B, 0x9496, 0x390D, 0x721A,
    0xEB23, 0xC667, 0x9CEF, 0x29FF, 0x53FE, 0xA7FC, 0x5FD9,
    0x47D3, 0x8FA6, 0x0F6D, 0x1EDA, 0x3DB4, 0x7B68, 0xF6D0,
    0xB861, 0x60E3, 0xC1C6, 0x93AD, 0x377B, 0x6EF6, 0xDDEC,
    0x45A0, 0x8B40, 0x06A1, 0x0D42, 0x1A84, 0x3508, 0x6A10,
    0xAA51, 0x4483, 0x8906, 0x022D, 0x045A, 0x08B4, 0x1168,
    0x76B4, 0xED68, 0xCAF1, 0x85C3, 0x1BA7, 0x374E, 0x6E9C,
    0x3730, 0x6E60, 0xDCC0, 0xA9A1, 0x4363, 0x86C6, 0x1DAD,
    0x3331, 0x6662, 0xCCC4, 0x89A9, 0x0373, 0x06E6, 0x0DCC,
    0x1021, 0x2042, 0x4084, 0x8108, 0x1231, 0x2462, 0x48C4};

QByteArray Utf16LE(const QString& text)
{
    // Two bytes per UTF-16 code unit, so a surrogate pair takes four. The buffer may start
    // uninitialized because the conversion below writes every byte of it, in the same order on any
    // host.
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<quint16>(text.utf16(), text.size(), bytes.data());
    return bytes;
}

QByteArray LittleEndianBytes(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian<quint32>(value, bytes.data());
    return bytes;
}

// The legacy hash read as a little-endian number: key high, key low,
// verifier high, verifier low from the least significant byte up.
quint32 LegacyValue(const QString& password)
{
    // For the password "a" the legacy bytes are 9D 77 CE 88, which read from the least significant
    // byte up give 0x88CE779D. An empty password has no legacy bytes and counts as 0.
    const QByteArray legacy = TgmPasswordHashCodeCalculator::CalculateLegacyPasswordHash(password);
    return legacy.isEmpty() ? 0 : qFromLittleEndian<quint32>(legacy.constData());
}

} // namespace

QByteArray TgmPasswordHashCodeCalculator::CalculatePasswordBytes(const QString& password)
{
    const qsizetype length = qMin<qsizetype>(password.size(), MaxLegacyPasswordLength);
    QByteArray bytes(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t unit = password.at(i).unicode();
        const quint8 low = quint8(unit & 0xFF);
        // U+0141 becomes 0x41, the same byte as "A", while U+0100 has a zero low byte and becomes
        // 0x01. Different passwords can therefore share one legacy hash.
        bytes[i] = char(low != 0 ? low : quint8(unit >> 8));
    }
    return bytes;
}

quint16 TgmPasswordHashCodeCalculator::CalculateKeyLowWord(const QByteArray& bytes)
{
    // Rotates the value left by one within 15 bits, bit 14 coming back as bit 0, and then mixes in
    // the byte. Bit 15 stays clear throughout, since a byte reaches only the low eight bits.
    auto step = [](quint16 v, quint8 byte) {
        return quint16((((v >> 14) & 1) | ((v << 1) & 0x7FFF)) ^ byte);
    };
    quint16 v = 0;
    for (qsizetype i = bytes.size() - 1; i >= 0; --i)
        v = step(v, quint8(bytes.at(i)));
    // The count comes first in the hashed array, so last in the reverse walk.
    v = step(v, quint8(bytes.size()));
    // For the single byte 0x61 the walk gives 0x0061, then with the count 0x00C2 ^ 0x01 = 0x00C3,
    // and finally 0x00C3 ^ 0xCE4B = 0xCE88.
    return v ^ 0xCE4B;
}

quint16 TgmPasswordHashCodeCalculator::CalculateKeyHighWord(const QByteArray& bytes)
{
    // Keeps both table lookups in range when a caller passes more than 15 bytes; the surplus is
    // ignored here, whereas the verifier runs over all bytes it is given.
    const qsizetype count = qMin<qsizetype>(bytes.size(), MaxLegacyPasswordLength);
    if (count == 0)
        return 0;
    quint16 key = InitialCode[count - 1];
    // Byte i of n uses matrix row 15 - n + i, so the last byte uses row 14.
    for (qsizetype i = 0; i < count; ++i) {
        const quint8 byte = quint8(bytes.at(i));
        const qsizetype row = MaxLegacyPasswordLength - count + i;
        // Bit 7 has no matrix entry, so 0x41 and 0xC1 change the key alike. For the single byte
        // 0x61, bits 0, 5 and 6 of row 14 apply: 0xE1F0 ^ 0x1021 ^ 0x2462 ^ 0x48C4 = 0x9D77.
        for (int bit = 0; bit < 7; ++bit) {
            if (byte & (1 << bit))
                key ^= XorMatrix[row * 7 + bit];
        }
    }
    return key;
}

QByteArray TgmPasswordHashCodeCalculator::CalculateLegacyPasswordHash(const QString& password)
{
    if (password.isEmpty())
        return QByteArray();
    const QByteArray bytes = CalculatePasswordBytes(password);
    const quint16 key = CalculateKeyHighWord(bytes);
    const quint16 verifier = CalculateKeyLowWord(bytes);
    QByteArray result(4, Qt::Uninitialized);
    // Big-endian storage puts the high byte first whatever the host: key 0x9D77 and verifier
    // 0xCE88 become 9D 77 CE 88. LegacyValue depends on this layout.
    qToBigEndian<quint16>(key, result.data());
    qToBigEndian<quint16>(verifier, result.data() + 2);
    return result;
}

QByteArray TgmPasswordHashCodeCalculator::CalculateOpenOfficePasswordHash(const QString& password)
{
    QByteArray bytes = Utf16LE(password);
    // The buffer is captured by reference so that it is the one wiped, and the wipe runs only
    // after the return value has been computed from it.
    TuiScopeExit wipe([&bytes] { gmWipeBytes(bytes); });
    return uiCalculateHash(uhkSHA1, bytes);
}

QByteArray TgmPasswordHashCodeCalculator::CalculatePasswordHash(const QString& password, const QByteArray& salt,
                                                                qint32 spinCount, TgmHashAlgorithmType hashType,
                                                                bool iteratorFirst)
{
    const std::unique_ptr<TuiHash> hash = GetHashAlgorithm(hashType);
    // Only hatNone arrives here as a null digest; other unsupported numbers have already thrown
    // inside GetHashAlgorithm.
    if (!hash)
        throw EgmPasswordHashError(uiFormat(sgmErrorUnsupportedHashAlgorithm, {QString::number(int(hashType))}));
    return CalculatePasswordHash(password, salt, spinCount, *hash, iteratorFirst);
}

QByteArray TgmPasswordHashCodeCalculator::CalculatePasswordHash(const QString& password, const QByteArray& salt,
                                                                qint32 spinCount, TuiHash& hash, bool iteratorFirst)
{
    // The password's bytes do not stay behind in freed memory.
    QByteArray bytes = Utf16LE(password);
    TuiScopeExit wipe([&bytes] { gmWipeBytes(bytes); });
    return CalculatePasswordHash(bytes, salt, spinCount, hash, iteratorFirst);
}

QByteArray TgmPasswordHashCodeCalculator::CalculatePasswordHash(const QByteArray& passwordBytes,
                                                                const QByteArray& salt, qint32 spinCount,
                                                                TuiHash& hash, bool iteratorFirst)
{
    // Checked before any hashing, so an excessive count costs no work. Zero or a negative count
    // passes and skips the loop, leaving the plain hash of salt and password as the result.
    if (spinCount > gmMaxPasswordHashSpinCount)
        throw EgmPasswordHashError(uiFormat(sgmErrorPasswordHashSpinCount,
            {QString::number(spinCount), QString::number(gmMaxPasswordHashSpinCount)}));
    // Drops whatever input the caller's digest may still hold, which would otherwise become part
    // of the first hash.
    hash.Reset();
    hash.Update(salt);
    hash.Update(passwordBytes);
    hash.Final();
    quint8 iterator[4];
    for (qint32 i = 0; i < spinCount; ++i) {
        // The counter starts at 0 and is always hashed as four little-endian bytes, so round 1
        // adds 01 00 00 00.
        qToLittleEndian<quint32>(quint32(i), iterator);
        // Final leaves the object reset; the previous value is copied out
        // because the next Final replaces it.
        const QByteArray previous = hash.HashValue();
        // The two orders give different results, so a stored hash can be matched only with the
        // order it was made with.
        if (iteratorFirst) {
            hash.Update(iterator, 4);
            hash.Update(previous);
        } else {
            hash.Update(previous);
            hash.Update(iterator, 4);
        }
        hash.Final();
    }
    return hash.HashValue();
}

QByteArray TgmPasswordHashCodeCalculator::CalculateRichEditPasswordHash(const QString& password,
                                                                        const QByteArray& salt, qint32 spinCount,
                                                                        TgmHashAlgorithmType hashType)
{
    // A null digest is not an error here, unlike in CalculatePasswordHash: it selects the unhashed
    // legacy value.
    const std::unique_ptr<TuiHash> hash = GetHashAlgorithm(hashType);
    return CalculateRichEditPasswordHash(password, salt, spinCount, hash.get());
}

QByteArray TgmPasswordHashCodeCalculator::CalculateRichEditPasswordHash(const QString& password,
                                                                        const QByteArray& salt, qint32 spinCount,
                                                                        TuiHash* hash)
{
    const quint32 legacy = LegacyValue(password);
    if (!hash)
        return LittleEndianBytes(legacy);
    // Zero padding and upper case are part of the hashed input: 0x88CE779D is hashed as
    // "88CE779D", and an empty password as "00000000". Dropping either would change the result.
    const QString text = QStringLiteral("%1").arg(legacy, 8, 16, QLatin1Char('0')).toUpper();
    return CalculatePasswordHash(Utf16LE(text), salt, spinCount, *hash, false);
}

std::unique_ptr<TuiHash> TgmPasswordHashCodeCalculator::GetHashAlgorithm(TgmHashAlgorithmType hashType)
{
    switch (hashType) {
    case hatNone:
        return nullptr;
    case hatMD2:
        return uiCreateHash(uhkMD2);
    case hatMD4:
        return uiCreateHash(uhkMD4);
    case hatMD5:
        return uiCreateHash(uhkMD5);
    case hatSHA1:
        return uiCreateHash(uhkSHA1);
    case hatSHA256:
        return uiCreateHash(uhkSHA256);
    case hatSHA384:
        return uiCreateHash(uhkSHA384);
    case hatSHA512:
        return uiCreateHash(uhkSHA512);
    // Catches the named algorithms that have no digest, such as hatMAC or hatRipemd, as well as
    // numbers outside the enumeration that were cast to it.
    default:
        throw EgmPasswordHashError(uiFormat(sgmErrorUnsupportedHashAlgorithm, {QString::number(int(hashType))}));
    }
}
