#pragma once
// RC4 decryption of BIFF8 workbook streams, as the FilePass record
// announces it: the first RC4 variant (MD5 keys, header version 1.1) and RC4
// CryptoAPI (SHA-1 keys, 40 to 128 bits, header versions 2.2 to 4.2). The
// first variant is written as well; XOR obfuscation and every other
// CryptoAPI cipher are refused.
//
// The cipher runs over the stream by offset: it is keyed afresh for each
// 1024-byte block, record headers count in the offsets and are never
// decrypted, so a record body can be decrypted knowing only where it starts.
// Positions only move forward.

#include <QByteArray>
#include <QString>
#include <memory>

class TgmXLSReader;
class TgmXLSWriter;
class TuiCipher;

class TgmXLSAbstractEncryptor
{
public:
    virtual ~TgmXLSAbstractEncryptor() = default;
    // Reads the rest of the FilePass record (after the major version).
    virtual void Load(TgmXLSReader& AReader) = 0;
    // True when the password opens the stream; the cipher then starts over
    // for the first record to decrypt.
    virtual bool CheckPassword(const QString& APassword) = 0;
    // Decrypts ACount bytes in place; APosition is the stream offset of
    // AData's first byte.
    virtual void Decrypt(char* AData, qint64 APosition, int ACount) = 0;
};

class TgmXLSCustomEncryptor : public TgmXLSAbstractEncryptor
{
public:
    TgmXLSCustomEncryptor();
    ~TgmXLSCustomEncryptor() override;

    bool CheckPassword(const QString& APassword) override;
    void Decrypt(char* AData, qint64 APosition, int ACount) override;

    // The bytes of one cipher block.
    static constexpr int BlockSize = 1024;

protected:
    virtual QByteArray DerivePasswordHash(const QString& APassword) const = 0;
    // The RC4 key of a block.
    virtual QByteArray BlockKey(const QByteArray& APasswordHash, quint32 ABlock) const = 0;
    virtual QByteArray VerifierHash(const QByteArray& AVerifier) const = 0;
    [[noreturn]] void InternalError() const;
    static QByteArray LittleEndianBlock(quint32 ABlock);

    // Keys the stream for writing: the verifier and its hash encrypted
    // under the password with the salt given.
    void PrepareWriting(const QString& APassword, const QByteArray& AVerifier);

    QByteArray FSalt;
    QByteArray FEncryptedVerifier;
    QByteArray FEncryptedVerifierHash;

private:
    void Rekey(qint64 ABlock);
    void Run(char* AData, int ACount);
    void Discard(qint64 ACount);

    QByteArray FPasswordHash;
    std::unique_ptr<TuiCipher> FCipher;
    // The block the cipher is keyed for (-1: none yet) and the stream
    // position it has reached.
    qint64 FBlockNumber = -1;
    qint64 FPosition = 0;
};

// RC4 with MD5 (header version 1.1).
class TgmXLSStandardEncryptor : public TgmXLSCustomEncryptor
{
public:
    // For reading: the header comes from Load.
    TgmXLSStandardEncryptor() = default;
    // For writing: a random salt and verifier, keyed by the password.
    explicit TgmXLSStandardEncryptor(const QString& APassword);

    void Load(TgmXLSReader& AReader) override;
    // The rest of the FilePass record after the major version.
    void Save(TgmXLSWriter& AWriter) const;
    // RC4 runs the same both ways.
    void Encrypt(char* AData, qint64 APosition, int ACount) { Decrypt(AData, APosition, ACount); }

protected:
    QByteArray DerivePasswordHash(const QString& APassword) const override;
    QByteArray BlockKey(const QByteArray& APasswordHash, quint32 ABlock) const override;
    QByteArray VerifierHash(const QByteArray& AVerifier) const override;
};

// RC4 CryptoAPI with SHA-1 (header versions 2.2, 3.2 and 4.2).
class TgmXLSStrongEncryptor : public TgmXLSCustomEncryptor
{
public:
    void Load(TgmXLSReader& AReader) override;
    int KeySize() const { return FKeySize; }

protected:
    QByteArray DerivePasswordHash(const QString& APassword) const override;
    QByteArray BlockKey(const QByteArray& APasswordHash, quint32 ABlock) const override;
    QByteArray VerifierHash(const QByteArray& AVerifier) const override;

private:
    int FKeySize = 0; // bits
};

class TgmXLSEncryptors
{
public:
    // The encryptor of an RC4 header's major version; raises
    // EgmSpreadSheetReaderError for a version no encryptor reads.
    static std::unique_ptr<TgmXLSAbstractEncryptor> CreateEncryptor(quint16 AVersion);
};
