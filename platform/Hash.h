#pragma once
// Message digests and the cryptographic random source.
//
// TuiHash is one incremental digest: Reset, Update any number of times, Final.
// The last digest stays readable as HashValue until the next Final, which is
// how the iterated password hashes hand their result back through a caller's
// hash object. MD5, SHA-1 and the SHA-2 family run on libcrypto (EVP); MD2
// (RFC 1319) and MD4 (RFC 1320) are written here, because OpenSSL 3 keeps MD4
// in its legacy provider and has no MD2 at all, and loading a provider would
// change the library's global state for every other caller.
//
// uiCryptoRandomBytes draws from libcrypto's CSPRNG (RAND_bytes), for salts.
//
// Left out: HMAC and ciphers (the encryption layers build on EVP themselves),
// RIPEMD (no document format in use asks for it).

#include "platform/Exception.h"

#include <QByteArray>
#include <memory>

// A digest or the random source failed inside libcrypto.
GM_DECLARE_EXCEPTION(EuiCryptoError, EgmException);
// Raises EuiCryptoError naming the operation and libcrypto's last error.
[[noreturn]] void uiRaiseCryptoError(const char* operation);

enum TuiHashKind : quint8 { uhkMD2, uhkMD4, uhkMD5, uhkSHA1, uhkSHA256, uhkSHA384, uhkSHA512 };

class TuiHash
{
public:
    virtual ~TuiHash() = default;
    TuiHash(const TuiHash&) = delete;
    TuiHash& operator=(const TuiHash&) = delete;

    TuiHashKind Kind() const { return FKind; }
    // Digest length in bytes.
    virtual int HashSize() const = 0;

    // Starts a new digest, dropping any data fed since the last Reset.
    virtual void Reset() = 0;
    virtual void Update(const void* data, qsizetype size) = 0;
    void Update(const QByteArray& data) { Update(data.constData(), data.size()); }
    // Ends the digest, keeps it as HashValue and answers it; the object is
    // then reset, ready for the next digest.
    const QByteArray& Final();
    // The digest of the last Final; empty before the first.
    const QByteArray& HashValue() const { return FHashValue; }

    // Reset, Update(data), Final.
    const QByteArray& Calculate(const QByteArray& data);

protected:
    explicit TuiHash(TuiHashKind kind) : FKind(kind) {}
    // Writes HashSize bytes of digest to out.
    virtual void DoFinal(quint8* out) = 0;

private:
    TuiHashKind FKind;
    QByteArray FHashValue;
};

// A fresh digest object of that kind, already reset.
std::unique_ptr<TuiHash> uiCreateHash(TuiHashKind kind);
// The digest of data in one call.
QByteArray uiCalculateHash(TuiHashKind kind, const QByteArray& data);

// count bytes from the cryptographic random generator.
QByteArray uiCryptoRandomBytes(qsizetype count);
