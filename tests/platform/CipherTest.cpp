/*
 * Checks the one-call Encrypt and Decrypt of TuiCipher against published answers, and then a
 * cipher object fed in pieces. Each row of the table is run both ways, so a fault in one direction
 * can't be hidden by the same fault in the other. The second test takes the one-call result as its
 * reference and repeats Reset, Update and Final on one object. It ends with keys and data that
 * must be refused.
 */
#include "platform/Cipher.h"

#include <gtest/gtest.h>

namespace {

QByteArray Hex(const char* text) { return QByteArray::fromHex(text); }

} // namespace

TEST(CipherTest, KnownAnswers)
{
    // FIPS-197 appendix C, SP 800-38A F.2.1 (CBC), RFC 6229 (RC4, 40-bit
    // key, first bytes of the key stream), SP 800-38A F.3.7 (CFB8).
    const struct
    {
        TuiCipherKind Kind;
        TuiCipherMode Mode;
        const char* Key;
        const char* IV;
        const char* Plain;
        const char* Encrypted;
    } cases[] = {
        {uckAES, ucmECB, "000102030405060708090a0b0c0d0e0f", "", "00112233445566778899aabbccddeeff",
         "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {uckAES, ucmECB, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "",
         "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
        {uckAES, ucmCBC, "2b7e151628aed2a6abf7158809cf4f3c", "000102030405060708090a0b0c0d0e0f",
         "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51",
         "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"},
        {uckAES, ucmCFB, "2b7e151628aed2a6abf7158809cf4f3c", "000102030405060708090a0b0c0d0e0f", "6bc1bee22e",
         "3b79424c9c"},
        {uckRC4, ucmECB, "0102030405", "", "00000000000000000000000000000000", "b2396305f03dc027ccc3524a0a1118a8"},
    };
    for (const auto& c : cases) {
        // toHex gives lower-case digits, so the expected texts must be lower case too.
        EXPECT_EQ(TuiCipher::Encrypt(c.Kind, c.Mode, Hex(c.Key), Hex(c.IV), Hex(c.Plain)).toHex(), c.Encrypted)
            << c.Key;
        EXPECT_EQ(TuiCipher::Decrypt(c.Kind, c.Mode, Hex(c.Key), Hex(c.IV), Hex(c.Encrypted)).toHex(), c.Plain)
            << c.Key;
    }
}

TEST(CipherTest, PiecesResetsAndBadInput)
{
    const QByteArray key = Hex("2b7e151628aed2a6abf7158809cf4f3c");
    const QByteArray iv = Hex("000102030405060708090a0b0c0d0e0f");
    // 4096 bytes are 256 whole AES blocks, so no padding is involved.
    const QByteArray plain(4096, 'x');
    const QByteArray whole = TuiCipher::Encrypt(uckAES, ucmCBC, key, iv, plain);
    TuiCipher cipher(uckAES, ucmCBC, key, true);
    // The second round shows that Reset with the same IV starts the chain afresh after Final.
    for (int round = 0; round < 2; ++round) {
        cipher.Reset(iv);
        // 100 bytes are six blocks of 16 and 4 bytes over, so the cipher has to carry a part of a
        // block into the next Update.
        QByteArray pieces = cipher.Update(plain.left(100));
        pieces += cipher.Update(plain.mid(100));
        cipher.Final();
        EXPECT_EQ(pieces, whole);
    }
    EXPECT_THROW(TuiCipher(uckAES, ucmECB, QByteArray(15, 'k'), true), EuiCryptoError);
    EXPECT_THROW(TuiCipher(uckRC4, ucmECB, QByteArray(), true), EuiCryptoError);
    // 17 bytes don't fill whole blocks, and ECB data isn't padded here.
    EXPECT_THROW(TuiCipher::Encrypt(uckAES, ucmECB, key, {}, QByteArray(17, 'x')), EuiCryptoError);
}
