#pragma once
// The encryptors of the encrypted package container: Standard Encryption
// (version 4.2, AES-ECB with SHA-1, read and write; also the header reader
// of the binary format's CryptoAPI encryption) and Agile Encryption (version
// 4.4, read only).

#include "spreadsheet/formats/crypto/OLECryptoContainer.h"

#include "platform/Cipher.h"
#include "platform/Hash.h"

// What the CryptoAPI-style encryptors share: the algorithms of the password
// key and its salt.
class TgmOLECryptoContainerEncryptorCryptoAPI : public TgmOLECryptoContainerEncryptor
{
public:
    // The CryptoAPI algorithm identifiers used here.
    static constexpr quint32 kCipherRC4 = 0x6801;
    static constexpr quint32 kCipherAES128 = 0x660E;
    static constexpr quint32 kCipherAES192 = 0x660F;
    static constexpr quint32 kCipherAES256 = 0x6610;
    static constexpr quint32 kHashSHA1 = 0x8004;

    quint32 CipherAlgorithm() const { return FCipherAlgorithm; }
    quint32 HashAlgorithm() const { return FHashAlgorithm; }
    quint32 CipherProvider() const { return FCipherProvider; }
    quint32 KeySize() const { return FKeySize; }
    const QByteArray& Salt() const { return FSalt; }

protected:
    TgmOLECryptoContainerEncryptorCryptoAPI() = default;
    static QByteArray CalculateHash(TuiHashKind kind, const QByteArray& data) { return uiCalculateHash(kind, data); }

    quint32 FCipherAlgorithm = 0;
    TuiCipherMode FCipherChainingMode = ucmCBC;
    quint32 FCipherProvider = 0;
    quint32 FHashAlgorithm = 0;
    quint32 FKeySize = 0; // bits
    QByteArray FSalt;
};

class TgmOLECryptoContainerEncryptorStandard : public TgmOLECryptoContainerEncryptorCryptoAPI
{
public:
    static constexpr quint32 kID = 0x00020004;
    static const TgmOLECryptoContainerEncryptorClass Class;

    TgmOLECryptoContainerEncryptorStandard();
    // Creates the encryptor and prepares the key for the password.
    explicit TgmOLECryptoContainerEncryptorStandard(const QString& password);

    void DecryptCore(QIODevice* source, QIODevice* target) override;
    void EncryptCore(QIODevice* source, QIODevice* target) override;
    bool CheckPassword(const QString& password) override;
    void LoadInfo(QIODevice* stream) override;
    void PrepareKey(const QString& password) override;
    void SaveInfo(QIODevice* stream) override;
    quint32 ID() const override { return kID; }
    // The key of the password: the iterated SHA-1 (50,000 rounds) of salt and
    // password, hashed with block 0, widened as the standard prescribes and
    // cut to the key size.
    virtual void DeriveKey(const QString& password);

    const QString& CSPName() const { return FCSPName; }
    const QByteArray& EncryptedVerifier() const { return FEncryptedVerifier; }
    const QByteArray& EncryptedVerifierHash() const { return FEncryptedVerifierHash; }
    quint32 Flags() const { return FFlags; }
    quint32 VerifierHashSize() const { return FVerifierHashSize; }
    const QByteArray& CipherKey() const { return FCipherKey; }

protected:
    QString FCSPName;
    QByteArray FEncryptedVerifier;
    QByteArray FEncryptedVerifierHash;
    quint32 FFlags = 0;
    quint32 FVerifierHashSize = 0;
    QByteArray FCipherKey;
};

class TgmOLECryptoContainerEncryptorAgile : public TgmOLECryptoContainerEncryptorCryptoAPI
{
public:
    static constexpr quint32 kID = 0x00040004;
    static const TgmOLECryptoContainerEncryptorClass Class;

    TgmOLECryptoContainerEncryptorAgile() = default;

    void DecryptCore(QIODevice* source, QIODevice* target) override;
    // Agile packages are not written: these raise the internal error.
    void EncryptCore(QIODevice* source, QIODevice* target) override;
    bool CheckPassword(const QString& password) override;
    void LoadInfo(QIODevice* stream) override;
    void PrepareKey(const QString& password) override;
    void SaveInfo(QIODevice* stream) override;
    quint32 ID() const override { return kID; }

private:
    // A cipher and hash as the description names them.
    struct TAlgorithm
    {
        TuiHashKind Hash = uhkSHA1;
        TuiCipherMode Chaining = ucmCBC;
        int BlockSize = 16;
        int KeyBytes = 16;
        int HashSize = 20;
        QByteArray Salt;
    };

    TAlgorithm FKeyData;
    TAlgorithm FPasswordKey;
    qint32 FSpinCount = 0;
    QByteArray FEncryptedVerifierHashInput;
    QByteArray FEncryptedVerifierHashValue;
    QByteArray FEncryptedKey;
    QByteArray FCryptoKey;
};
