// Password hashes against values computed once by an independent script
// from the published algorithms (tests/data/protection/password_vectors.py).
#include "spreadsheet/model/protection/PasswordHash.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>

namespace {

QByteArray Hex(const char* hex)
{
    // fromHex skips characters that are not hex digits, so a slip in the text gives other bytes
    // without an error.
    return QByteArray::fromHex(hex);
}

QByteArray Salt16()
{
    // The salt is the bytes 01 to 10 in hex. The digests in the tables below were computed with
    // it, so changing it invalidates them.
    QByteArray salt;
    for (int i = 1; i <= 16; ++i)
        salt.append(char(i));
    return salt;
}

struct TLegacyCase
{
    QString Password;
    const char* Bytes;
    quint16 Verifier;
    quint16 XorKey;
    // The XOR key comes first and the verifier second, both as big-endian hex: 0x147A and 0x83AF
    // give 147a83af. A null pointer means that only the password bytes of the row are checked.
    const char* Legacy;
};

// The empty password is a special case: its verifier is 0xCE4B, yet its legacy hash is an empty
// array and not 0000ce4b.
TEST(PasswordHash, LegacyVerifierAndXorKey)
{
    const TLegacyCase cases[] = {
        {QString(), "", 0xCE4B, 0, ""},
        {u"password"_qs, "70617373776f7264", 0x83AF, 0x147A, "147a83af"},
        {u"test"_qs, "74657374", 0xCBEB, 0x1FC6, "1fc6cbeb"},
        // Cyrillic letters keep the low byte of their code unit: "абв" is "012".
        {u"абв"_qs, "303132", 0xCF7C, 0x298C, "298ccf7c"},
        {u"Gridmere"_qs, "477269646d657265", 0x82ED, 0x21A3, "21a382ed"},
        // Past 15 characters nothing counts.
        {u"abcdefghijklmnopqrstuvwxyz"_qs, "6162636465666768696a6b6c6d6e6f", 0xC6BC, 0x5A05, "5a05c6bc"},
        {u"abcdefghijklmno"_qs, "6162636465666768696a6b6c6d6e6f", 0xC6BC, 0x5A05, "5a05c6bc"},
        // A code unit whose low byte is 0 gives its high byte.
        {QString(QChar(0x4100)), "41", 0, 0, nullptr},
    };
    for (const TLegacyCase& c : cases) {
        const QByteArray bytes = TgmPasswordHashCodeCalculator::CalculatePasswordBytes(c.Password);
        EXPECT_EQ(bytes.toHex(), QByteArray(c.Bytes)) << c.Password.toStdString();
        // The zeros in such a row are placeholders for the verifier and the key, not expected
        // results, so they must not be compared.
        if (!c.Legacy)
            continue;
        EXPECT_EQ(TgmPasswordHashCodeCalculator::CalculateKeyLowWord(bytes), c.Verifier) << c.Password.toStdString();
        EXPECT_EQ(TgmPasswordHashCodeCalculator::CalculateKeyHighWord(bytes), c.XorKey) << c.Password.toStdString();
        EXPECT_EQ(TgmPasswordHashCodeCalculator::CalculateLegacyPasswordHash(c.Password).toHex(), QByteArray(c.Legacy));
    }
}

// This form takes neither salt nor spin count, so one password gives the same 20 bytes each time.
// The Cyrillic row covers the conversion of letters outside Latin.
TEST(PasswordHash, OpenOfficeHash)
{
    EXPECT_EQ(TgmPasswordHashCodeCalculator::CalculateOpenOfficePasswordHash(u"password"_qs).toHex(),
              "e8f97fba9104d1ea5047948e6dfb67facd9f5b73");
    EXPECT_EQ(TgmPasswordHashCodeCalculator::CalculateOpenOfficePasswordHash(u"абв"_qs).toHex(),
              "b32d24b1fd073bc03609efe16348eaff463f76c2");
}

struct TIteratedCase
{
    TgmHashAlgorithmType Type;
    qint32 SpinCount;
    // The flag changes the result: the two SHA-1 rows with one iteration differ in nothing else
    // and have different digests. A caller has to use the order its file format asks for.
    bool IteratorFirst;
    const char* Hash;
};

// Both overloads are covered. One picks the digest by type; the other works on a digest owned by
// the caller.
TEST(PasswordHash, IteratedSaltedHash)
{
    const TIteratedCase cases[] = {
        {hatMD5, 0, false, "ebbbe514630fdc03cb5bff20cdc4fa1c"},
        {hatMD5, 1000, true, "d5bd5d11a35e491c5e00d26ac30df127"},
        {hatSHA1, 1, false, "354ec56f410cf2bdeb8f8091e787dbcbd615f0c9"},
        {hatSHA1, 1, true, "e3c8532ad305c56d44ab0adf8be69b811f291f5c"},
        {hatSHA1, 1000, false, "5e487fa26f7ddbbe28f378ae13ff3c89051ded97"},
        {hatSHA256, 0, true, "5f0e85fff7b1804cf3d79a3761f8b421735541c8acac8353594ee35accd4521b"},
        {hatSHA256, 1000, false, "4fe20ccf6851ca6c873ef4a05cf558a482ed0b4aa51691dea0de5d47b5f3b4ec"},
        {hatSHA256, 1000, true, "98befe160e3c4575bffc502a09064eefbdd19b3659fa44f65b1a3ed534093097"},
        {hatSHA384, 1000, false,
         "d89c75017f0e6412737c892ff17eb96191d8f56bd7e2b78e4f794d65a1e4c054a2c6749f34215f7bfe3f5c07701278e5"},
        {hatSHA512, 1000, true,
         "38192f03216e9853a297c391e67d0e792f1de7c8568a1e090ade4b18bf279d8e"
         "75e705f219ee90adebd53294b22eec1365c385a19294335d4bc6542942936b3e"},
        // What a spreadsheet program writes for sheet protection.
        {hatSHA512, 100000, false,
         "4d2601ac6619c633d308ecc8983b64b766066fb1e3cb90b5d27635adaa0695e1"
         "614f3b69b732406ea3fdce9d8be8eefcce0cf31167c6aa6048e9045993c3c790"},
        // A negative count is no iteration at all.
        {hatSHA1, -5, false, "edad58c7b92d7efd3a4e697aba23b2d25dcc825e"},
    };
    for (const TIteratedCase& c : cases) {
        const QByteArray hash = TgmPasswordHashCodeCalculator::CalculatePasswordHash(
            u"password"_qs, Salt16(), c.SpinCount, c.Type, c.IteratorFirst);
        EXPECT_EQ(hash.toHex(), QByteArray(c.Hash)) << int(c.Type) << " " << c.SpinCount << " " << c.IteratorFirst;
    }

    // The caller's digest is left holding the result.
    std::unique_ptr<TuiHash> sha1 = TgmPasswordHashCodeCalculator::GetHashAlgorithm(hatSHA1);
    // The digest may arrive with bytes already fed in, and the calculation must not let them
    // count. The result has to equal the SHA-1 row above with one iteration and the flag off.
    sha1->Update(QByteArray("stale data"));
    const QByteArray result = TgmPasswordHashCodeCalculator::CalculatePasswordHash(u"password"_qs, Salt16(), 1, *sha1, false);
    EXPECT_EQ(result.toHex(), "354ec56f410cf2bdeb8f8091e787dbcbd615f0c9");
    EXPECT_EQ(sha1->HashValue(), result);
}

// With no iterations the result is one digest over the salt followed by the password, which
// OpenSSL can compute directly.
TEST(PasswordHash, SpinCountZeroIsTheHashOfSaltAndPassword)
{
    // Letters outside Latin give both bytes of a code unit a value: the first one, U+041F, enters
    // as 1F 04, low byte first. The space and the digit have a zero high byte, which must be
    // hashed as well.
    const QString password = u"Пароль 1"_qs;
    // The salt holds 00, 80 and FF, so code that stopped at a zero byte would fail. With the 16
    // password bytes the input is 22 bytes long.
    const QByteArray salt = Hex("00ff10207f80");
    QByteArray input = salt;
    for (const QChar ch : password) {
        input.append(char(ch.unicode() & 0xFF));
        input.append(char(ch.unicode() >> 8));
    }
    unsigned char direct[SHA512_DIGEST_LENGTH];
    SHA512(reinterpret_cast<const unsigned char*>(input.constData()), size_t(input.size()), direct);
    EXPECT_EQ(TgmPasswordHashCodeCalculator::CalculatePasswordHash(password, salt, 0, hatSHA512, false),
              QByteArray(reinterpret_cast<const char*>(direct), SHA512_DIGEST_LENGTH));
}

// With hatNone the result is the same four bytes as the legacy hash, and the salt passed in has no
// effect on them. The empty password differs: it gives four zero bytes here, but an empty array
// from CalculateLegacyPasswordHash.
TEST(PasswordHash, TransitionalDocumentProtectionHash)
{
    struct TCase
    {
        QString Password;
        TgmHashAlgorithmType Type;
        qint32 SpinCount;
        const char* Hash;
    };
    const TCase cases[] = {
        {QString(), hatNone, 0, "00000000"},
        {u"password"_qs, hatNone, 0, "147a83af"},
        {u"абв"_qs, hatNone, 0, "298ccf7c"},
        {QString(), hatSHA1, 100, "a6800702e460935c7c3bdf7ae2c2f8029483897d"},
        {u"password"_qs, hatSHA1, 100, "5898568b4946e6730c7c68d66dfa9326223ce49b"},
        {u"абв"_qs, hatSHA1, 100, "cd19d6360efbf5c6a91243acaa5f798c7b8e1acd"},
        {u"password"_qs, hatSHA512, 100000,
         "9c337482e166e1af9a59f7fae907ff4dff0f864db870187d0bf8b76bcde6f611"
         "b12161ebb6d73721dcbffdada0c26a43afe78d264121bb9fef18c67f0959c90c"},
    };
    for (const TCase& c : cases) {
        // A row is named by its password and type on failure, since the salt is common to all
        // rows.
        EXPECT_EQ(TgmPasswordHashCodeCalculator::CalculateRichEditPasswordHash(c.Password, Salt16(), c.SpinCount, c.Type)
                      .toHex(),
                  QByteArray(c.Hash))
            << c.Password.toStdString() << " " << int(c.Type);
    }
}

// Three outcomes are kept apart: a supported type gives its digest, hatNone gives a null pointer,
// and another code throws. The count 2147483647 must be refused before the first iteration,
// otherwise this test would run through over two billion of them.
TEST(PasswordHash, AlgorithmsAndTheirLimits)
{
    const std::pair<TgmHashAlgorithmType, TuiHashKind> supported[] = {
        {hatMD2, uhkMD2}, {hatMD4, uhkMD4}, {hatMD5, uhkMD5}, {hatSHA1, uhkSHA1},
        {hatSHA256, uhkSHA256}, {hatSHA384, uhkSHA384}, {hatSHA512, uhkSHA512}};
    for (const auto& [type, kind] : supported)
        EXPECT_EQ(TgmPasswordHashCodeCalculator::GetHashAlgorithm(type)->Kind(), kind);
    // Null is an answer here and not an error, so a caller that may hold hatNone has to check the
    // pointer before using it.
    EXPECT_EQ(TgmPasswordHashCodeCalculator::GetHashAlgorithm(hatNone), nullptr);

    for (int code : {5, 6, 7, 8, 9, 10, 11, 15, 200}) {
        // EXPECT_THROW could not look at the message, so the exception is caught by hand. Code
        // 200, for example, must read "Unsupported hash algorithm (Code: 200)."
        try {
            TgmPasswordHashCodeCalculator::GetHashAlgorithm(TgmHashAlgorithmType(code));
            // Reached only when the call above did not throw, which is a failure for these codes.
            ADD_FAILURE() << code;
        } catch (const EgmPasswordHashError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Unsupported hash algorithm (Code: %1).").arg(code));
        }
    }
    // No digest, no hash: hatNone by type is refused the same way.
    EXPECT_THROW(TgmPasswordHashCodeCalculator::CalculatePasswordHash(u"x"_qs, QByteArray(), 1, hatNone, false),
                 EgmPasswordHashError);
    // A document cannot ask for endless work.
    EXPECT_THROW(TgmPasswordHashCodeCalculator::CalculatePasswordHash(u"x"_qs, QByteArray(), 2147483647, hatSHA1, false),
                 EgmPasswordHashError);
}

} // namespace
