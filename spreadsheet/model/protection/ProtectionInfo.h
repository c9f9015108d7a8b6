#pragma once
// Password records of sheet and workbook protection. A record keeps what the
// file formats store of a protection password, never the password itself:
// - TgmSpreadSheetStandardProtectionInfo: the 16-bit verifier of the binary
//   formats (XLS, and the legacy "password" attribute of XLSX);
// - TgmSpreadSheetStrongProtectionInfo: an iterated salted hash (XLSX's
//   algorithmName, hashValue, saltValue and spinCount).
// Checking a typed password recomputes the stored form and compares; a wrong
// password is an answer (False), not an error.
//
// Records are owned by one protection options object each; copying options
// copies the record (Clone). The stream records below store a record in the
// workbook's own binary format in its hashed form.
//
// Left out: the plain password. Records made from a typed password hash it at
// once, and a successful check changes nothing, so no password text outlives
// the call that received it.

#include "platform/Interface.h"
#include "spreadsheet/model/protection/PasswordHash.h"

#include <QByteArray>
#include <QString>
#include <memory>

class TuiReader;
struct TuiResourceString;
class TuiWriter;

extern const TuiResourceString sgmErrorInvalidPasswordKeyWord;
extern const TuiResourceString sgmErrorBase64EmptyText;
extern const TuiResourceString sgmErrorBase64NoBytes;
extern const TuiResourceString sgmErrorBase64BadChar;
extern const TuiResourceString sgmErrorBase64BadLength;
extern const TuiResourceString sgmErrorProtectionInfoKind;
extern const TuiResourceString sgmErrorProtectionInfoNotWritable;

class IgmSpreadSheetProtectionInfo : public virtual IuiInterface
{
public:
    // True when password is the one the record was made from.
    virtual bool CheckPassword(const QString& password) const = 0;
    virtual std::unique_ptr<IgmSpreadSheetProtectionInfo> Clone() const = 0;
};

class TgmSpreadSheetCustomProtectionInfo : public IgmSpreadSheetProtectionInfo
{
public:
    bool CheckPassword(const QString& password) const final { return DoCheckPassword(password); }
    // Replaces the stored form by that of password.
    void SetPassword(const QString& password) { DoSetPassword(password); }

protected:
    virtual bool DoCheckPassword(const QString& password) const = 0;
    virtual void DoSetPassword(const QString& password) = 0;
};

class TgmSpreadSheetStandardProtectionInfo : public TgmSpreadSheetCustomProtectionInfo
{
public:
    // The record of the empty password; readers then set KeyWordAsString.
    TgmSpreadSheetStandardProtectionInfo();
    explicit TgmSpreadSheetStandardProtectionInfo(const QString& password);

    static quint16 CalculateKeyWord(const QString& password);

    quint16 KeyWord() const { return FKeyWord; }
    void SetKeyWord(quint16 value) { FKeyWord = value; }
    // Four upper-case hexadecimal digits. Writing pads the text on the left
    // with "0" to four characters and reads its first four as a hexadecimal
    // number; a text that is no such number raises EgmSpreadSheetFormatError
    // and keeps the key word.
    QString KeyWordAsString() const;
    void SetKeyWordAsString(const QString& value);

    std::unique_ptr<IgmSpreadSheetProtectionInfo> Clone() const override;

protected:
    bool DoCheckPassword(const QString& password) const override;
    void DoSetPassword(const QString& password) override;

private:
    quint16 FKeyWord;
};

class TgmSpreadSheetStrongProtectionInfo : public TgmSpreadSheetCustomProtectionInfo
{
public:
    static constexpr qint32 DefaultSpinCount = 10000;
    static constexpr int SaltSize = 64;

    // An empty record (no algorithm, hash or salt) for readers to fill; it
    // accepts no password until they do.
    TgmSpreadSheetStrongProtectionInfo() = default;
    // SHA-256 with 10,000 iterations over 64 fresh random bytes of salt.
    explicit TgmSpreadSheetStrongProtectionInfo(const QString& password);

    TgmHashAlgorithmType HashAlgorithm() const { return FHashAlgorithm; }
    void SetHashAlgorithm(TgmHashAlgorithmType value) { FHashAlgorithm = value; }
    const QByteArray& HashValue() const { return FHashValue; }
    void SetHashValue(const QByteArray& value) { FHashValue = value; }
    const QByteArray& SaltValue() const { return FSaltValue; }
    void SetSaltValue(const QByteArray& value) { FSaltValue = value; }
    qint32 SpinCount() const { return FSpinCount; }
    void SetSpinCount(qint32 value) { FSpinCount = value; }

    // Base64 forms. Reading an empty array raises EgmException; writing an
    // empty or malformed text raises EgmSpreadSheetFormatError and keeps the
    // bytes.
    QString HashValueAsString() const;
    void SetHashValueAsString(const QString& value);
    QString SaltValueAsString() const;
    void SetSaltValueAsString(const QString& value);

    // The iterated hash (iterator after the hash) of password with this
    // record's salt, spin count and algorithm.
    QByteArray CalculateHashValue(const QString& password) const;

    // The 16-bit verifier of the binary formats, computed when the password
    // is set (so that a binary save can carry the protection over without
    // keeping the password); false for a record known only by its hash.
    bool HasLegacyKeyWord() const { return FHasLegacyKeyWord; }
    quint16 LegacyKeyWord() const { return FLegacyKeyWord; }

    std::unique_ptr<IgmSpreadSheetProtectionInfo> Clone() const override;

protected:
    // Raises EgmPasswordHashError when the record's algorithm has no digest
    // or its spin count is out of bounds: such a record can verify nothing.
    bool DoCheckPassword(const QString& password) const override;
    void DoSetPassword(const QString& password) override;

private:
    TgmHashAlgorithmType FHashAlgorithm = hatNone;
    QByteArray FHashValue;
    QByteArray FSaltValue;
    qint32 FSpinCount = 0;
    quint16 FLegacyKeyWord = 0;
    bool FHasLegacyKeyWord = false;
};

// The kind of record that the protect dialogs make from a typed password.
using TgmSpreadSheetProtectionInfoClass =
    std::unique_ptr<TgmSpreadSheetCustomProtectionInfo> (*)(const QString& password);

template <typename T>
std::unique_ptr<TgmSpreadSheetCustomProtectionInfo> gmCreateProtectionInfo(const QString& password)
{
    return std::make_unique<T>(password);
}

// The record class of new passwords: the standard record (the one form
// every file format can store).
TgmSpreadSheetProtectionInfoClass gmSpreadSheetProtectionInfoClass();

// Stream record of an optional password record, in its hashed form:
// Byte kind (0 none, 1 standard, 2 strong); standard: Word key word; strong:
// Byte algorithm, Integer spin count, AnsiString salt, AnsiString hash.
// Writing a record of another class raises EgmSpreadSheetError; reading an
// unknown kind raises EuiStreamError.
void gmWriteProtectionInfo(TuiWriter& writer, const IgmSpreadSheetProtectionInfo* info);
std::unique_ptr<IgmSpreadSheetProtectionInfo> gmReadProtectionInfo(TuiReader& reader);
// The older stream record: Boolean present, then the password text as a
// WideString; the text becomes a standard record.
std::unique_ptr<IgmSpreadSheetProtectionInfo> gmReadPlainProtectionInfo(TuiReader& reader);
