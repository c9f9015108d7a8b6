#pragma once
// The encrypted package container: a password-protected XLSX/XLTX package is
// a compound file holding "EncryptionInfo" (how the key is derived and
// checked) and "EncryptedPackage" (the plain size, then the encrypted ZIP
// package), plus the data-space storages that describe the transform.
//
// Two encryption kinds: Standard (version 4.2: AES in ECB mode, SHA-1, the
// iterated key derivation and verifier; read and write) and Agile (version
// 4.4: an XML description, a password key encryptor and 4,096-byte segments
// with IVs of their own; read only). Encryptor classes are found by their
// version identifier in a registry that holds Agile, then Standard.
//
// The password road: Decrypt tries the given password and then asks a
// callback, a set number of times. Every encrypted workbook format (XLSX
// packages, RC4 XLS streams) takes one road, gmOLECryptoContainerOpenWorkbook:
// the default password of the encryption standard (a setting,
// TgmOLECryptoContainerSettings), then one request to the workbook (its
// password event or the dialog service). A password the workbook held for
// another document is never tried: it would open a file its user was never
// asked about.
//
// Declared sizes never drive work or allocations unchecked: the plain size is
// bounded by the encrypted stream, header and salt sizes are checked, and an
// Agile spin count above 10,000,000, a block size of 0 and impossible key or
// hash sizes fail as a damaged description.

#include "platform/Exception.h"

#include <QBuffer>
#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>

class TgmCustomSpreadSheet;
struct TuiResourceString;

GM_DECLARE_EXCEPTION(EgmOLECryptoContainerError, EgmException);
// A password that does not open the package: the user may try another.
GM_DECLARE_EXCEPTION(EgmOLECryptoContainerInvalidPassword, EgmOLECryptoContainerError);

extern const TuiResourceString sgmOleCryptoContainerInternalError;
extern const TuiResourceString sgmOleCryptoContainerInvalidPassword;
extern const TuiResourceString sgmOleCryptoContainerUnsupportedEncryptor;

// Asked for another password (holding the one tried last); false when the
// user refused.
using TgmOLECryptoContainerGetPasswordFunc = std::function<bool(QString& password)>;

// Process-wide settings of the container.
class TgmOLECryptoContainerSettings
{
public:
    // The password the encryption standard prescribes for documents that are
    // encrypted without one the user chose ("VelvetSweatshop" unless changed).
    static QString DefaultPassword();
    static void SetDefaultPassword(const QString& value);
};

class TgmOLECryptoContainerEncryptor
{
public:
    virtual ~TgmOLECryptoContainerEncryptor() = default;
    TgmOLECryptoContainerEncryptor(const TgmOLECryptoContainerEncryptor&) = delete;
    TgmOLECryptoContainerEncryptor& operator=(const TgmOLECryptoContainerEncryptor&) = delete;

    // The transform of the package bytes from source's position to its end.
    virtual void DecryptCore(QIODevice* source, QIODevice* target) = 0;
    virtual void EncryptCore(QIODevice* source, QIODevice* target) = 0;
    // Derives the key from the password and checks it against the stored
    // verifier; the key stays for DecryptPackage.
    virtual bool CheckPassword(const QString& password) = 0;
    // The 64-bit plain size, then DecryptCore, cut to that size.
    virtual void DecryptPackage(QIODevice* source, QIODevice* target);
    // Reads the description that follows the version identifier.
    virtual void LoadInfo(QIODevice* stream) = 0;
    // The 64-bit size of the rest of source, then EncryptCore.
    virtual void EncryptPackage(QIODevice* source, QIODevice* target);
    // New salt, key and verifier for encrypting with the password.
    virtual void PrepareKey(const QString& password) = 0;
    // Writes the description (after the version identifier).
    virtual void SaveInfo(QIODevice* stream) = 0;
    virtual quint32 ID() const = 0;

protected:
    TgmOLECryptoContainerEncryptor() = default;
};

// An encryptor class: its version identifier and how to make one.
struct TgmOLECryptoContainerEncryptorClass
{
    quint32 ID;
    std::unique_ptr<TgmOLECryptoContainerEncryptor> (*Create)();
};

class TgmOLECryptoContainerEncryptors
{
public:
    TgmOLECryptoContainerEncryptors() = delete;
    // The registry starts with the Agile and then the Standard class.
    static void Register(const TgmOLECryptoContainerEncryptorClass* encryptorClass);
    static void Unregister(const TgmOLECryptoContainerEncryptorClass* encryptorClass);
    static bool FindByID(quint32 id, const TgmOLECryptoContainerEncryptorClass*& encryptorClass);
    // Raises "Unsupported encryptor (Code: %d)." for an unknown identifier.
    static const TgmOLECryptoContainerEncryptorClass* GetByID(quint32 id);
};

// The four data-space streams that name the encryption transform.
class TgmOLECryptoContainerDataSpaces
{
public:
    TgmOLECryptoContainerDataSpaces() = delete;
    static void WriteVersion(QIODevice* stream);
    static void WriteDataSpaceMap(QIODevice* stream);
    static void WriteDataSpaceDefinition(QIODevice* stream);
    static void WriteDataTransformInfo(QIODevice* stream);
};

class TgmOLECryptoContainer
{
public:
    TgmOLECryptoContainer() = delete;

    // True for a compound file that opens and holds both "EncryptionInfo"
    // and "EncryptedPackage" in its root; the position is kept.
    static bool IsOurStream(QIODevice* stream);

    // False (and no target) when the source is not an encrypted package.
    // Otherwise tries the password, then asks getPassword up to attemptCount
    // times: a wrong password with no attempts left raises "The password you
    // supplied is not correct.", a refused prompt is the silent abort. On
    // success target holds the plain package at position 0 and password the
    // one that opened it.
    static bool Decrypt(QIODevice* source, std::unique_ptr<QBuffer>& target, int attemptCount,
                        const TgmOLECryptoContainerGetPasswordFunc& getPassword, QString& password);
    static bool Decrypt(QIODevice* source, std::unique_ptr<QBuffer>& target, int attemptCount,
                        const TgmOLECryptoContainerGetPasswordFunc& getPassword);
    static bool Decrypt(QIODevice* source, const QString& password, std::unique_ptr<QBuffer>& target);

    // Writes source (from its start) as an encrypted package to target.
    static void Encrypt(QIODevice* source, QIODevice* target,
                        const TgmOLECryptoContainerEncryptorClass* encryptorClass, const QString& password);
    static void Encrypt(QIODevice* source, QIODevice* target, TgmOLECryptoContainerEncryptor& encryptor);
};

// The callback of the workbook formats: asks the workbook (its password
// event, else the dialog service).
TgmOLECryptoContainerGetPasswordFunc gmOLECryptoContainerSpreadSheetPasswordFunc(TgmCustomSpreadSheet* spreadSheet);

// The requests the workbook formats make after the default password: one.
constexpr int gmOLECryptoContainerSpreadSheetAttempts = 1;

// Tries password (when not empty), then asks getPassword up to attemptCount
// times; check says whether a password opens the document. A wrong password
// with no attempts left raises "The password you supplied is not correct.",
// a refused request is the silent abort. password ends as the one accepted.
void gmOLECryptoContainerTryPasswords(int attemptCount, const TgmOLECryptoContainerGetPasswordFunc& getPassword,
                                      QString& password, const std::function<bool(const QString&)>& check);

// The workbook formats' road: the default password, then one request to the
// workbook. Answers the password that opened the document.
QString gmOLECryptoContainerOpenWorkbook(TgmCustomSpreadSheet* spreadSheet,
                                         const std::function<bool(const QString&)>& check);
