#pragma once
// Symmetric ciphers over libcrypto (EVP): AES with 128-, 192- and 256-bit
// keys in ECB, CBC and CFB (8-bit feedback, the window the document
// encryption formats use) modes, and the RC4 stream
// cipher of the binary formats.
//
// OpenSSL 3 keeps RC4 in its legacy provider. It is loaded into a library
// context of its own, created on first use, so the process-wide default
// context (which every other caller shares) stays as it was.
//
// A TuiCipher is one running encryption or decryption: Init with key and IV,
// Update over the data in pieces of any size, Final. Padding is off: the
// callers of the document formats pad their blocks themselves, and Final
// raises when a block cipher is left holding a partial block. Reset starts
// again with a new IV and the same key, which is cheap (a segment per IV).
//
// Left out: DES and the other CryptoAPI ciphers no document format in use
// asks for.

#include "platform/Hash.h"

#include <QByteArray>

enum TuiCipherKind : quint8 { uckAES, uckRC4 };
enum TuiCipherMode : quint8 { ucmECB, ucmCBC, ucmCFB };

class TuiCipher
{
public:
    // Raises EuiCryptoError for a key size the algorithm does not have
    // (AES: 16, 24 or 32 bytes; RC4: 1 to 256 bytes).
    TuiCipher(TuiCipherKind kind, TuiCipherMode mode, const QByteArray& key, bool encrypt);
    ~TuiCipher();
    TuiCipher(const TuiCipher&) = delete;
    TuiCipher& operator=(const TuiCipher&) = delete;

    // The block size in bytes (16 for AES, 1 for RC4).
    int BlockSize() const;
    // Restarts with an IV (block size bytes; ignored by ECB and RC4), keeping
    // the key.
    void Reset(const QByteArray& iv = QByteArray());
    // Transforms size bytes from in to out (which may be the same buffer);
    // answers the bytes written, which is size for ECB and CBC only when size
    // is a multiple of the block (otherwise the rest waits for the next call).
    qsizetype Update(const void* in, qsizetype size, void* out);
    QByteArray Update(const QByteArray& data);
    // Ends the run; raises when a block cipher holds a partial block.
    void Final();

    // One call over a whole buffer (its size a multiple of the block for
    // ECB and CBC).
    static QByteArray Encrypt(TuiCipherKind kind, TuiCipherMode mode, const QByteArray& key, const QByteArray& iv,
                              const QByteArray& data);
    static QByteArray Decrypt(TuiCipherKind kind, TuiCipherMode mode, const QByteArray& key, const QByteArray& iv,
                              const QByteArray& data);

private:
    static QByteArray Run(TuiCipherKind kind, TuiCipherMode mode, const QByteArray& key, const QByteArray& iv,
                          const QByteArray& data, bool encrypt);

    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
