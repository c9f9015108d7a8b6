// The digests under the password hashes: the test suites of RFC 1319 (MD2)
// and RFC 1320 (MD4), the FIPS 180 "abc" vectors, feeding in pieces, and the
// random source.
#include "platform/Exception.h"
#include "platform/Hash.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct TDigestCase
{
    // The kind is also printed as a number on failure, to tell apart rows that share a message.
    TuiHashKind Kind;
    const char* Message;
    const char* Digest;
};

const char* const Digits80 = "12345678901234567890123456789012345678901234567890123456789012345678901234567890";
// With 62 bytes, the MD4 padding byte and 8-byte length no longer fit into the same 64-byte block,
// so the padding spills into a second one. The 80 digits pass the block edge with the message
// itself.
const char* const Alnum62 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

const TDigestCase DigestCases[] = {
    {uhkMD2, "", "8350e5a3e24c153df2275c9f80692773"},
    {uhkMD2, "a", "32ec01ec4a6dac72c0ab96fb34c0b5d1"},
    {uhkMD2, "abc", "da853b0d3f88d99b30283a69e6ded6bb"},
    {uhkMD2, "message digest", "ab4f496bfb2a530b219ff33031fe06b0"},
    {uhkMD2, "abcdefghijklmnopqrstuvwxyz", "4e8ddff3650292ab5a4108c3aa47940b"},
    {uhkMD2, Alnum62, "da33def2a42df13975352846c30338cd"},
    {uhkMD2, Digits80, "d5976f79d83d3a0dc9806c3c66f3efd8"},
    {uhkMD4, "", "31d6cfe0d16ae931b73c59d7e0c089c0"},
    {uhkMD4, "a", "bde52cb31de33e46245e05fbdbd6fb24"},
    {uhkMD4, "abc", "a448017aaf21d8525fc10ae87aa6729d"},
    {uhkMD4, "message digest", "d9130a8164549fe818874806e1c7014b"},
    {uhkMD4, "abcdefghijklmnopqrstuvwxyz", "d79e1c308aa5bbcdeea8ed63df412da9"},
    {uhkMD4, Alnum62, "043f8582f241db351ce627e153e7f0e4"},
    {uhkMD4, Digits80, "e33b4ddc9c38f2199c3e7b164fcc0536"},
    {uhkMD5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
    {uhkSHA1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {uhkSHA256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {uhkSHA384, "abc",
     "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
    {uhkSHA512, "abc",
     "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
     "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
};

TEST(PasswordHashDigest, PublishedVectors)
{
    for (const TDigestCase& c : DigestCases) {
        // The message is read up to its terminating zero, so a vector with a zero byte inside
        // would need an explicit length.
        const QByteArray digest = uiCalculateHash(c.Kind, QByteArray(c.Message));
        // toHex writes lower-case digits, so the expected digests have to be lower case too.
        EXPECT_EQ(digest.toHex(), QByteArray(c.Digest)) << int(c.Kind) << " '" << c.Message << "'";
        EXPECT_EQ(digest.size(), uiCreateHash(c.Kind)->HashSize());
    }
}

// Uneven pieces cross the block edges (16 bytes for MD2, 64 for the others)
// and must give the digest of the whole; Final leaves the object ready for a
// new message and keeps the last digest readable.
TEST(PasswordHashDigest, PiecesAndReuse)
{
    for (TuiHashKind kind : {uhkMD2, uhkMD4, uhkMD5, uhkSHA1, uhkSHA256, uhkSHA384, uhkSHA512}) {
        std::unique_ptr<TuiHash> hash = uiCreateHash(kind);
        EXPECT_EQ(hash->Kind(), kind);
        QByteArray message;
        // The factor 7 is odd, so the first 256 bytes take each byte value once, zero and those
        // above 0x7F included.
        for (int i = 0; i < 300; ++i)
            message.append(char(i * 7 + 3));
        const QByteArray whole = uiCalculateHash(kind, message);

        // Reset has to drop bytes that are already buffered; if the junk survived, the digest
        // below would differ from the whole.
        hash->Update("junk", 4);
        hash->Reset();
        // The pieces are 1, 3, 7, 15, 31, 63 and 127 bytes long and end at offset 247. The next
        // step would be 255, and qMin cuts it to the 53 bytes that are left.
        for (qsizetype at = 0, step = 1; at < message.size(); at += step, step = step * 2 + 1)
            hash->Update(message.constData() + at, qMin(step, message.size() - at));
        EXPECT_EQ(hash->Final(), whole) << int(kind);
        EXPECT_EQ(hash->HashValue(), whole);

        hash->Update(QByteArray("abc"));
        EXPECT_EQ(hash->Final(), uiCalculateHash(kind, "abc")) << int(kind);
    }
    EXPECT_EQ(uiCalculateHash(uhkSHA256, QByteArray(1000, 'a')).toHex(),
              "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
}

TEST(PasswordHashDigest, RandomBytes)
{
    // Zero bytes is a valid request with an empty result, while a negative count throws.
    EXPECT_TRUE(uiCryptoRandomBytes(0).isEmpty());
    EXPECT_THROW(uiCryptoRandomBytes(-1), EuiArgumentOutOfRange);
    // The set drops duplicates, so a source that repeated itself would leave fewer than eight
    // entries. A chance repeat among 32-byte values is too unlikely to matter.
    std::set<QByteArray> seen;
    for (int i = 0; i < 8; ++i) {
        const QByteArray bytes = uiCryptoRandomBytes(32);
        ASSERT_EQ(bytes.size(), 32);
        seen.insert(bytes);
    }
    EXPECT_EQ(seen.size(), 8u);
}

} // namespace
