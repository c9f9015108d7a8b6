/*
 * Runs AES and RC4 through libcrypto's EVP layer. The constructor turns algorithm, mode and key
 * size into a cipher name, fetches the cipher and loads the key; Reset then supplies an IV, Update
 * moves data through, and Final checks that nothing was left behind. The static Encrypt and
 * Decrypt make that whole sequence in Run. Failed EVP steps end in uiRaiseCryptoError.
 */
#include "platform/Cipher.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <algorithm>

namespace {

// The library context that holds the legacy provider (RC4), apart from the
// default context. Created once and kept for the life of the process.
OSSL_LIB_CTX* LegacyContext()
{
    // Loading a provider by hand switches off OpenSSL's automatic default provider for that
    // context, so both are loaded explicitly.
    static OSSL_LIB_CTX* context = [] {
        OSSL_LIB_CTX* ctx = OSSL_LIB_CTX_new();
        if (ctx) {
            OSSL_PROVIDER_load(ctx, "legacy");
            OSSL_PROVIDER_load(ctx, "default");
        }
        return ctx;
    }();
    return context;
}

// The column is the numeric value of the mode, so the table must keep the order of TuiCipherMode:
// a 24-byte key with ucmCBC picks row 1, column 1, AES-192-CBC. An AES key of another size gives
// nullptr; RC4 ignores mode and size here.
const char* CipherName(TuiCipherKind kind, TuiCipherMode mode, int keySize)
{
    if (kind == uckRC4)
        return "RC4";
    static const char* const names[3][3] = {
        {"AES-128-ECB", "AES-128-CBC", "AES-128-CFB8"},
        {"AES-192-ECB", "AES-192-CBC", "AES-192-CFB8"},
        {"AES-256-ECB", "AES-256-CBC", "AES-256-CFB8"},
    };
    const int row = keySize == 16 ? 0 : keySize == 24 ? 1 : keySize == 32 ? 2 : -1;
    return row < 0 ? nullptr : names[row][mode];
}

} // namespace

// Owns both EVP handles. The free functions accept null, so a constructor that raises halfway
// still releases what it had obtained.
struct TuiCipher::TImpl
{
    EVP_CIPHER* Cipher = nullptr;
    EVP_CIPHER_CTX* Ctx = nullptr;
    ~TImpl()
    {
        EVP_CIPHER_CTX_free(Ctx);
        EVP_CIPHER_free(Cipher);
    }
};

TuiCipher::TuiCipher(TuiCipherKind kind, TuiCipherMode mode, const QByteArray& key, bool encrypt)
    : FImpl(std::make_unique<TImpl>())
{
    const char* name = CipherName(kind, mode, int(key.size()));
    if (!name || (kind == uckRC4 && (key.isEmpty() || key.size() > 256)))
        uiRaiseCryptoError("unsupported key size");
    FImpl->Cipher = EVP_CIPHER_fetch(kind == uckRC4 ? LegacyContext() : nullptr, name, nullptr);
    if (!FImpl->Cipher)
        uiRaiseCryptoError(name);
    FImpl->Ctx = EVP_CIPHER_CTX_new();
    if (!FImpl->Ctx)
        uiRaiseCryptoError("EVP_CIPHER_CTX_new");
    // Initialisation takes two calls because RC4 keys vary in length: the first sets cipher and
    // direction, then the length is set, and the second reads that many key bytes. The -1 there
    // keeps the direction.
    if (EVP_CipherInit_ex2(FImpl->Ctx, FImpl->Cipher, nullptr, nullptr, encrypt ? 1 : 0, nullptr) != 1)
        uiRaiseCryptoError("EVP_CipherInit_ex2");
    if (kind == uckRC4 && EVP_CIPHER_CTX_set_key_length(FImpl->Ctx, int(key.size())) != 1)
        uiRaiseCryptoError("EVP_CIPHER_CTX_set_key_length");
    if (EVP_CipherInit_ex2(FImpl->Ctx, nullptr, reinterpret_cast<const unsigned char*>(key.constData()), nullptr,
                           -1, nullptr) != 1)
        uiRaiseCryptoError("EVP_CipherInit_ex2");
    EVP_CIPHER_CTX_set_padding(FImpl->Ctx, 0);
}

// Defined here because unique_ptr needs the complete TImpl to destroy it.
TuiCipher::~TuiCipher() = default;

// For CFB8 EVP reports 1, as for a stream cipher; ECB and CBC report 16.
int TuiCipher::BlockSize() const
{
    return EVP_CIPHER_get_block_size(FImpl->Cipher);
}

void TuiCipher::Reset(const QByteArray& iv)
{
    QByteArray block = iv;
    const int ivLength = EVP_CIPHER_get_iv_length(FImpl->Cipher);
    // An IV of the wrong length is fitted rather than refused: 12 bytes gain four zero bytes, 20
    // bytes lose the last four.
    if (ivLength > 0 && block.size() != ivLength)
        block = block.leftJustified(ivLength, '\0', true);
    if (EVP_CipherInit_ex2(FImpl->Ctx, nullptr, nullptr,
                           ivLength > 0 ? reinterpret_cast<const unsigned char*>(block.constData()) : nullptr, -1,
                           nullptr) != 1)
        uiRaiseCryptoError("EVP_CipherInit_ex2");
}

qsizetype TuiCipher::Update(const void* in, qsizetype size, void* out)
{
    qsizetype done = 0;
    // EVP takes int lengths: feed large buffers in pieces.
    while (done < size) {
        const int piece = int(std::min<qsizetype>(size - done, qsizetype(1) << 30));
        int written = 0;
        if (EVP_CipherUpdate(FImpl->Ctx, static_cast<unsigned char*>(out) + done, &written,
                             static_cast<const unsigned char*>(in) + done, piece) != 1)
            uiRaiseCryptoError("EVP_CipherUpdate");
        done += written;
        // A different count means the context holds or has released part of a block. If 4 bytes
        // wait from an earlier call, 12 more write 16, so out may need up to a block more room
        // than size.
        if (written != piece)
            break;
    }
    return done;
}

QByteArray TuiCipher::Update(const QByteArray& data)
{
    // The spare block takes bytes held over from an earlier call; truncate then cuts to what was
    // written.
    QByteArray out(data.size() + BlockSize(), Qt::Uninitialized);
    out.truncate(Update(data.constData(), data.size(), out.data()));
    return out;
}

void TuiCipher::Final()
{
    unsigned char rest[EVP_MAX_BLOCK_LENGTH];
    int written = 0;
    // With padding off nothing may come out here, so any output counts as an error too.
    if (EVP_CipherFinal_ex(FImpl->Ctx, rest, &written) != 1 || written != 0)
        uiRaiseCryptoError("EVP_CipherFinal_ex");
}

QByteArray TuiCipher::Run(TuiCipherKind kind, TuiCipherMode mode, const QByteArray& key, const QByteArray& iv,
                          const QByteArray& data, bool encrypt)
{
    TuiCipher cipher(kind, mode, key, encrypt);
    cipher.Reset(iv);
    QByteArray out = cipher.Update(data);
    cipher.Final();
    return out;
}

QByteArray TuiCipher::Encrypt(TuiCipherKind kind, TuiCipherMode mode, const QByteArray& key, const QByteArray& iv,
                              const QByteArray& data)
{
    return Run(kind, mode, key, iv, data, true);
}

QByteArray TuiCipher::Decrypt(TuiCipherKind kind, TuiCipherMode mode, const QByteArray& key, const QByteArray& iv,
                              const QByteArray& data)
{
    return Run(kind, mode, key, iv, data, false);
}
