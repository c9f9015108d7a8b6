#pragma once
// The published password-hash algorithms that protection records, document
// encryption and the other document types use:
// - the 16-bit password verifier and the 16-bit XOR key of the binary formats
//   (MS-OFFCRYPTO, XOR obfuscation method 1), over the one-byte-per-character
//   password form, and the 4-byte legacy hash made of both;
// - the SHA-1 of the password as UTF-16LE;
// - the iterated salted hash of ECMA-376 agile encryption and sheet/workbook
//   protection (salt, spin count, iterator before or after the hash);
// - the transitional document-protection hash, which runs the iterated hash
//   over the hexadecimal text of the legacy hash.
//
// TgmHashAlgorithmType numbers the algorithms as ECMA-376's legacy
// cryptographic attributes do; only the digests of platform/Hash.h are
// supported, the other numbers raise EgmPasswordHashError.
//
// Left out: the event type of the workbook's password prompt (the workbook
// declares its own std::function), and the class-reference type of the
// calculator (all it offers are static functions).

#include "platform/Exception.h"
#include "platform/Hash.h"

#include <QByteArray>
#include <QString>
#include <memory>

struct TuiResourceString;

enum TgmHashAlgorithmType : quint8 {
    hatNone = 0,
    hatMD2 = 1,
    hatMD4 = 2,
    hatMD5 = 3,
    hatSHA1 = 4,
    hatMAC = 5,
    hatRipemd = 6,
    hatRipemd160 = 7,
    hatReserved1 = 8,
    hatHMAC = 9,
    hatReserved2 = 10,
    hatReserved3 = 11,
    hatSHA256 = 12,
    hatSHA384 = 13,
    hatSHA512 = 14
};

// An algorithm that cannot be used, or a stored hash that asks for more work
// than any document may.
GM_DECLARE_EXCEPTION(EgmPasswordHashError, EgmException);

extern const TuiResourceString sgmErrorUnsupportedHashAlgorithm;
extern const TuiResourceString sgmErrorPasswordHashSpinCount;

// The most iterations a stored hash may ask for (the bound MS-OFFCRYPTO sets).
// Spin counts come from documents; without a bound a hostile file could make
// every password check, or the opening of an encrypted package, run for hours.
constexpr qint32 gmMaxPasswordHashSpinCount = 10000000;

class TgmPasswordHashCodeCalculator
{
public:
    TgmPasswordHashCodeCalculator() = delete;

    // The first 15 characters of the password, one byte each: the low byte of
    // the UTF-16 code unit, or its high byte when the low byte is 0.
    static QByteArray CalculatePasswordBytes(const QString& password);
    // The 16-bit password verifier of the prepared bytes.
    static quint16 CalculateKeyLowWord(const QByteArray& bytes);
    // The 16-bit XOR key of the prepared bytes; 0 for none (the method has no
    // key for an empty password).
    static quint16 CalculateKeyHighWord(const QByteArray& bytes);
    // Empty for an empty password; else the key's high and low byte, then the
    // verifier's high and low byte.
    static QByteArray CalculateLegacyPasswordHash(const QString& password);
    // SHA-1 of the password as UTF-16LE.
    static QByteArray CalculateOpenOfficePasswordHash(const QString& password);

    // The iterated salted hash: H = Hash(salt + password), then for i = 0 to
    // spinCount - 1 H = Hash(i + H) when iteratorFirst, else Hash(H + i), i as
    // 4 bytes little-endian. The password goes in as UTF-16LE. Raises
    // EgmPasswordHashError for an algorithm without a digest (hatNone too) and
    // for a spin count above gmMaxPasswordHashSpinCount.
    static QByteArray CalculatePasswordHash(const QString& password, const QByteArray& salt, qint32 spinCount,
                                            TgmHashAlgorithmType hashType, bool iteratorFirst);
    // The same with the caller's digest, which is left holding the result.
    static QByteArray CalculatePasswordHash(const QString& password, const QByteArray& salt, qint32 spinCount,
                                            TuiHash& hash, bool iteratorFirst);
    // The same over password bytes given as they are.
    static QByteArray CalculatePasswordHash(const QByteArray& passwordBytes, const QByteArray& salt,
                                            qint32 spinCount, TuiHash& hash, bool iteratorFirst);

    // The transitional document-protection hash: with hatNone the legacy hash
    // as a little-endian number in 4 bytes (4 zero bytes for an empty
    // password); otherwise the iterated hash (iterator after the hash) of the
    // 8 upper-case hexadecimal digits of that number as UTF-16LE.
    static QByteArray CalculateRichEditPasswordHash(const QString& password, const QByteArray& salt,
                                                    qint32 spinCount, TgmHashAlgorithmType hashType);
    // The same with the caller's digest; nullptr stands for hatNone.
    static QByteArray CalculateRichEditPasswordHash(const QString& password, const QByteArray& salt,
                                                    qint32 spinCount, TuiHash* hash);

    // A digest of that algorithm; nullptr for hatNone. Raises
    // EgmPasswordHashError "Unsupported hash algorithm (Code: %d)." for the
    // numbers without a digest.
    static std::unique_ptr<TuiHash> GetHashAlgorithm(TgmHashAlgorithmType hashType);
};
