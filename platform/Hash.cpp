/*
 * Computes message digests piece by piece and draws random bytes, raising EuiCryptoError when
 * libcrypto fails. uiCreateHash chooses the implementation: MD2 and MD4 collect input into fixed
 * blocks here, while the other kinds drive an EVP context. Callers go through TuiHash, whose Final
 * has the implementation write its digest, stores it and resets the object for the next one. The
 * block digests end by sending their padding through their own Update, so the last bytes take the
 * same path as data. A digest object changes with every call and has no lock, so threads must not
 * share one unsynchronised.
 */
#include "platform/Hash.h"

#include "platform/Localizer.h"

#include <QtEndian>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

GM_RESOURCESTRING(sCryptoOperationFailed, "Cryptographic operation failed: %s", "Сбой криптографической операции: %s");

void uiRaiseCryptoError(const char* operation)
{
    QString detail = QString::fromLatin1(operation);
    // Takes the earliest entry in this thread's error queue; with an empty queue the message names
    // the operation alone.
    if (const unsigned long code = ERR_get_error()) {
        char text[256];
        ERR_error_string_n(code, text, sizeof(text));
        detail += QStringLiteral(" (") + QString::fromLatin1(text) + QLatin1Char(')');
    }
    // Entries left in the queue would otherwise be reported by a later, unrelated failure.
    ERR_clear_error();
    throw EuiCryptoError(uiFormat(sCryptoOperationFailed, {detail}));
}

namespace {


// ---------------------------------------------------------------------------
// libcrypto digests

class TEvpHash final : public TuiHash
{
public:
    TEvpHash(TuiHashKind kind, const char* name) : TuiHash(kind)
    {
        // Fetched once per object: EVP_DigestInit with a fetched digest skips
        // the implicit lookup that the iterated hashes would repeat per step.
        FMd = EVP_MD_fetch(nullptr, name, nullptr);
        if (!FMd)
            uiRaiseCryptoError(name);
        FCtx = EVP_MD_CTX_new();
        if (!FCtx) {
            // A throwing constructor does not run its own destructor, so the fetched digest is
            // released by hand.
            EVP_MD_free(FMd);
            uiRaiseCryptoError("EVP_MD_CTX_new");
        }
        FSize = EVP_MD_get_size(FMd);
        Reset();
    }
    ~TEvpHash() override
    {
        EVP_MD_CTX_free(FCtx);
        EVP_MD_free(FMd);
    }

    int HashSize() const override { return FSize; }
    void Reset() override
    {
        // Initialising the same context again discards what it was fed, so one object serves many
        // digests without a new allocation.
        if (EVP_DigestInit_ex2(FCtx, FMd, nullptr) != 1)
            uiRaiseCryptoError("EVP_DigestInit_ex2");
    }
    void Update(const void* data, qsizetype size) override
    {
        // An empty input never reaches libcrypto, so its data pointer may be null.
        if (size > 0 && EVP_DigestUpdate(FCtx, data, size_t(size)) != 1)
            uiRaiseCryptoError("EVP_DigestUpdate");
    }

protected:
    void DoFinal(quint8* out) override
    {
        unsigned int length = 0;
        // The caller sized out by HashSize, so a digest of another length counts as a failure.
        if (EVP_DigestFinal_ex(FCtx, out, &length) != 1 || int(length) != FSize)
            uiRaiseCryptoError("EVP_DigestFinal_ex");
    }

private:
    EVP_MD* FMd = nullptr;
    EVP_MD_CTX* FCtx = nullptr;
    int FSize = 0;
};

// ---------------------------------------------------------------------------
// Block-buffering base of the two digests written here: collects input into
// blocks of BlockSize bytes and hands each full block to ProcessBlock.

template <int BlockSize>
class TBlockHash : public TuiHash
{
public:
    // Between calls FFill stays below BlockSize, because a full block is processed at once. With
    // 64-byte blocks and 60 bytes waiting, an input of 10 gives 4 to complete the block and leaves
    // 6 in the buffer.
    void Update(const void* data, qsizetype size) override
    {
        auto bytes = static_cast<const quint8*>(data);
        FTotal += quint64(std::max<qsizetype>(size, 0));
        while (size > 0) {
            const qsizetype take = std::min<qsizetype>(size, BlockSize - FFill);
            std::memcpy(FBuffer.data() + FFill, bytes, size_t(take));
            FFill += int(take);
            bytes += take;
            size -= take;
            if (FFill == BlockSize) {
                ProcessBlock(FBuffer.data());
                FFill = 0;
            }
        }
    }

protected:
    using TuiHash::TuiHash;
    virtual void ProcessBlock(const quint8* block) = 0;
    void ResetBuffer()
    {
        // The old bytes may stay in FBuffer, since only the first FFill of them count.
        FFill = 0;
        FTotal = 0;
    }

    std::array<quint8, BlockSize> FBuffer{};
    int FFill = 0;
    quint64 FTotal = 0; // bytes fed since Reset
};

// MD2, RFC 1319.
class TMD2Hash final : public TBlockHash<16>
{
public:
    TMD2Hash() : TBlockHash(uhkMD2) { Reset(); }
    int HashSize() const override { return 16; }
    void Reset() override
    {
        ResetBuffer();
        FState.fill(0);
        FChecksum.fill(0);
        FLast = 0;
    }

protected:
    void ProcessBlock(const quint8* block) override
    {
        for (int j = 0; j < 16; ++j) {
            // FLast carries the last checksum byte into the next block, so the checksum depends on
            // the order of the blocks and they must arrive in sequence.
            FChecksum[j] ^= PiSubst[block[j] ^ FLast];
            FLast = FChecksum[j];
        }
        Transform(block);
    }
    void DoFinal(quint8* out) override
    {
        // Padding of n bytes of value n, 1 to 16, then the checksum as a last
        // block (which does not update the checksum itself).
        const int pad = 16 - FFill;
        quint8 padding[16];
        std::memset(padding, pad, sizeof(padding));
        // This fills the buffer exactly, so ProcessBlock brings the padding into both checksum and
        // state before the checksum is read. With 13 bytes waiting, three bytes of value 3 are
        // added; with none waiting, a whole block of sixteens is.
        Update(padding, pad);
        const std::array<quint8, 16> checksum = FChecksum;
        Transform(checksum.data());
        std::memcpy(out, FState.data(), 16);
    }

private:
    void Transform(const quint8* block)
    {
        // The state is three runs of 16 bytes: the running digest, the block, and the XOR of the
        // two. Only the first run matters afterwards, as the other two are overwritten for each
        // block.
        for (int j = 0; j < 16; ++j) {
            FState[16 + j] = block[j];
            FState[32 + j] = quint8(FState[16 + j] ^ FState[j]);
        }
        quint8 t = 0;
        // t links every byte to the one before it and carries over from pass to pass, so the bytes
        // must be visited in order. Adding the round number wraps modulo 256, which keeps t a
        // valid index into the table.
        for (int round = 0; round < 18; ++round) {
            for (quint8& x : FState) {
                x ^= PiSubst[t];
                t = x;
            }
            t = quint8(t + round);
        }
    }

    // The permutation of 0..255 built from the digits of pi.
    static constexpr quint8 PiSubst[256] = {
        41, 46, 67, 201, 162, 216, 124, 1, 61, 54, 84, 161, 236, 240, 6, 19,
        98, 167, 5, 243, 192, 199, 115, 140, 152, 147, 43, 217, 188, 76, 130, 202,
        30, 155, 87, 60, 253, 212, 224, 22, 103, 66, 111, 24, 138, 23, 229, 18,
        190, 78, 196, 214, 218, 158, 222, 73, 160, 251, 245, 142, 187, 47, 238, 122,
        169, 104, 121, 145, 21, 178, 7, 63, 148, 194, 16, 137, 11, 34, 95, 33,
        128, 127, 93, 154, 90, 144, 50, 39, 53, 62, 204, 231, 191, 247, 151, 3,
        255, 25, 48, 179, 72, 165, 181, 209, 215, 94, 146, 42, 172, 86, 170, 198,
        79, 184, 56, 210, 150, 164, 125, 182, 118, 252, 107, 226, 156, 116, 4, 241,
        69, 157, 112, 89, 100, 113, 135, 32, 134, 91, 207, 101, 230, 45, 168, 2,
        27, 96, 37, 173, 174, 176, 185, 246, 28, 70, 97, 105, 52, 64, 126, 15,
        85, 71, 163, 35, 221, 81, 175, 58, 195, 92, 249, 206, 186, 197, 234, 38,
        44, 83, 13, 110, 133, 40, 132, 9, 211, 223, 205, 244, 65, 129, 77, 82,
        106, 220, 55, 200, 108, 193, 171, 250, 36, 225, 123, 8, 12, 189, 177, 74,
        120, 136, 149, 139, 227, 99, 232, 109, 233, 203, 213, 254, 59, 0, 29, 57,
        242, 239, 183, 14, 102, 88, 208, 228, 166, 119, 114, 248, 235, 117, 75, 10,
        49, 68, 80, 180, 143, 237, 31, 26, 219, 153, 141, 51, 159, 17, 131, 20};

    std::array<quint8, 48> FState{};
    std::array<quint8, 16> FChecksum{};
    quint8 FLast = 0;
};

// MD4, RFC 1320.
class TMD4Hash final : public TBlockHash<64>
{
public:
    TMD4Hash() : TBlockHash(uhkMD4) { Reset(); }
    int HashSize() const override { return 16; }
    void Reset() override
    {
        ResetBuffer();
        FState = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
    }

protected:
    void ProcessBlock(const quint8* block) override
    {
        // Reading the words as little-endian gives the same digest on any host and needs no
        // alignment of the block.
        quint32 x[16];
        for (int i = 0; i < 16; ++i)
            x[i] = qFromLittleEndian<quint32>(block + 4 * i);
        quint32 a = FState[0], b = FState[1], c = FState[2], d = FState[3];

        // f picks bits of v or w according to u, g takes the majority and h the parity. The
        // additive constants of the second and third rounds are folded into g and h.
        auto f = [](quint32 u, quint32 v, quint32 w) { return (u & v) | (~u & w); };
        auto g = [](quint32 u, quint32 v, quint32 w) { return ((u & v) | (u & w) | (v & w)) + 0x5A827999u; };
        auto h = [](quint32 u, quint32 v, quint32 w) { return (u ^ v ^ w) + 0x6ED9EBA1u; };

        static constexpr int Order1[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
        static constexpr int Order2[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
        static constexpr int Order3[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};

        // Each step updates one of a, d, c, b in turn from the other three,
        // so the four words keep their places in the round's tables.
        quint32* words[4] = {&a, &d, &c, &b};
        auto round = [&](auto function, const int (&order)[16], std::array<int, 4> shifts) {
            for (int i = 0; i < 16; ++i) {
                quint32& t = *words[i % 4];
                // Step 0 updates a from b, c and d; step 1 updates d from a, b and c, already
                // using the new a.
                const quint32 sum = t + function(*words[(i + 3) % 4], *words[(i + 2) % 4], *words[(i + 1) % 4]) + x[order[i]];
                const int shift = shifts[size_t(i % 4)];
                // A left rotation; the shifts run from 3 to 19, so neither shift count reaches 32,
                // which would be undefined.
                t = (sum << shift) | (sum >> (32 - shift));
            }
        };
        round(f, Order1, {3, 7, 11, 19});
        round(g, Order2, {3, 5, 9, 13});
        round(h, Order3, {3, 9, 11, 15});
        // The words from before the block are added back, chaining each block to those before it.
        FState[0] += a;
        FState[1] += b;
        FState[2] += c;
        FState[3] += d;
    }
    void DoFinal(quint8* out) override
    {
        // Taken before the padding, because Update counts the padding bytes in FTotal too.
        const quint64 bits = FTotal * 8;
        quint8 padding[72] = {0x80};
        // Pads to 8 bytes short of a block end, leaving room for the length. With 3 bytes waiting
        // it adds 53; with 60 it adds 60, running into a second block. The result is 1 to 64
        // bytes, so the 0x80 marker always goes in and the array suffices.
        const int padLength = (FFill < 56 ? 56 : 120) - FFill;
        Update(padding, padLength);
        quint8 length[8];
        qToLittleEndian<quint64>(bits, length);
        // These 8 bytes complete the block, so the state is final when it is written out below.
        Update(length, 8);
        for (int i = 0; i < 4; ++i)
            qToLittleEndian<quint32>(FState[i], out + 4 * i);
    }

private:
    std::array<quint32, 4> FState{};
};

} // namespace

// ---------------------------------------------------------------------------
// TuiHash

const QByteArray& TuiHash::Final()
{
    // Left uninitialised, so DoFinal must write all HashSize bytes.
    QByteArray digest(HashSize(), Qt::Uninitialized);
    DoFinal(reinterpret_cast<quint8*>(digest.data()));
    // Stored only once DoFinal has succeeded; if it throws, the previous digest stays readable.
    FHashValue = std::move(digest);
    Reset();
    return FHashValue;
}

const QByteArray& TuiHash::Calculate(const QByteArray& data)
{
    // Drops any data still pending. The object's own HashValue may be passed as data, since it is
    // read in full before Final replaces it.
    Reset();
    Update(data);
    return Final();
}

std::unique_ptr<TuiHash> uiCreateHash(TuiHashKind kind)
{
    switch (kind) {
    case uhkMD2:
        return std::make_unique<TMD2Hash>();
    case uhkMD4:
        return std::make_unique<TMD4Hash>();
    case uhkMD5:
        return std::make_unique<TEvpHash>(kind, "MD5");
    case uhkSHA1:
        return std::make_unique<TEvpHash>(kind, "SHA1");
    case uhkSHA256:
        return std::make_unique<TEvpHash>(kind, "SHA256");
    case uhkSHA384:
        return std::make_unique<TEvpHash>(kind, "SHA384");
    case uhkSHA512:
        return std::make_unique<TEvpHash>(kind, "SHA512");
    }
    // Reached only by a value outside the enumeration; the call does not return, so no result is
    // needed here.
    uiRaiseCryptoError("unknown digest");
}

QByteArray uiCalculateHash(TuiHashKind kind, const QByteArray& data)
{
    // The digest is copied out before the temporary hash object is destroyed.
    return uiCreateHash(kind)->Calculate(data);
}

QByteArray uiCryptoRandomBytes(qsizetype count)
{
    if (count < 0)
        uiCheckIndex(count, 0);
    QByteArray result(count, Qt::Uninitialized);
    auto out = reinterpret_cast<unsigned char*>(result.data());
    while (count > 0) {
        // RAND_bytes takes an int length, so larger requests are split: 3221225472 bytes are drawn
        // as 2147483647 and then 1073741825.
        const int chunk = int(std::min<qsizetype>(count, INT_MAX));
        // Throwing here keeps a partly filled, uninitialised buffer from reaching the caller.
        if (RAND_bytes(out, chunk) != 1)
            uiRaiseCryptoError("RAND_bytes");
        out += chunk;
        count -= chunk;
    }
    return result;
}
