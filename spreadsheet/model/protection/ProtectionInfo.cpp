/*
 * Reduces sheet and workbook passwords to stored forms that can be checked later, and moves those
 * forms to and from text and binary streams. The standard record holds one 16-bit key word; the
 * strong one holds a hash together with the salt, spin count and algorithm that produced it. Both
 * check a password by repeating the calculation that set the record and comparing the results. The
 * stream functions at the end pick the record class by a leading kind byte, and reading creates a
 * record first and then fills it through its setters.
 */
#include "spreadsheet/model/protection/ProtectionInfo.h"

#include "platform/Stream.h"
#include "platform/Base64.h"
#include "platform/Exception.h"
#include "platform/HexDigit.h"
#include "platform/Localizer.h"
#include "spreadsheet/model/base/Exceptions.h"

#include <openssl/crypto.h>

// The placeholder receives the whole text that was passed in, not just the four characters read
// from it.
GM_RESOURCESTRING(sgmErrorInvalidPasswordKeyWord,
    "\"%s\" is not a valid password hash",
    "\"%s\" не является допустимым хешем пароля");
GM_RESOURCESTRING(sgmErrorProtectionInfoKind,
    "Unknown kind of password record (%s)",
    "Неизвестный вид записи пароля (%s)");
GM_RESOURCESTRING(sgmErrorProtectionInfoNotWritable,
    "This kind of password record cannot be saved",
    "Этот вид записи пароля нельзя сохранить");

namespace {

// These numbers are written to streams as the kind byte, so changing one makes existing streams
// read as another kind or fail.
enum TProtectionInfoKind : quint8 { pikNone = 0, pikStandard = 1, pikStrong = 2 };

// Base64 text of a stored hash or salt; malformed text is a format error of
// the document that carried it.
QByteArray Base64ToBytes(const QString& text)
{
    try {
        return gmBase64StringToBytes(text);
    } catch (const EgmException& e) {
        // The decoder's message is kept and only the exception type changes, so callers reading a
        // document meet a format error.
        throw EgmSpreadSheetFormatError(e.Message());
    }
}

QString BytesToBase64(const QByteArray& bytes)
{
    return gmBase64BytesToString(bytes);
}

// SaltSize unpredictable bytes, none of them 0.
QByteArray NewSalt()
{
    QByteArray salt;
    salt.reserve(TgmSpreadSheetStrongProtectionInfo::SaltSize);
    // One draw is often enough but not certain: 64 random bytes contain at least one zero in
    // roughly 22 of 100 draws. The loop then draws another 64 and takes just what is lacking.
    while (salt.size() < TgmSpreadSheetStrongProtectionInfo::SaltSize) {
        // Dropping the zeros keeps the others uniform over 1..255.
        for (const char byte : uiCryptoRandomBytes(TgmSpreadSheetStrongProtectionInfo::SaltSize)) {
            // The size test is repeated for each byte because a later draw usually brings more
            // bytes than are still needed; the surplus is dropped, so the salt ends at exactly
            // SaltSize.
            if (byte != 0 && salt.size() < TgmSpreadSheetStrongProtectionInfo::SaltSize)
                salt.append(byte);
        }
    }
    return salt;
}

} // namespace

// ---------------------------------------------------------------------------
// TgmSpreadSheetStandardProtectionInfo

TgmSpreadSheetStandardProtectionInfo::TgmSpreadSheetStandardProtectionInfo()
    : FKeyWord(CalculateKeyWord(QString()))
{
}

TgmSpreadSheetStandardProtectionInfo::TgmSpreadSheetStandardProtectionInfo(const QString& password)
    : FKeyWord(CalculateKeyWord(password))
{
}

quint16 TgmSpreadSheetStandardProtectionInfo::CalculateKeyWord(const QString& password)
{
    return TgmPasswordHashCodeCalculator::CalculateKeyLowWord(
        TgmPasswordHashCodeCalculator::CalculatePasswordBytes(password));
}

QString TgmSpreadSheetStandardProtectionInfo::KeyWordAsString() const
{
    // The width of 4 keeps leading zeros: key word 0xAB gives "00ab", then "00AB".
    return QStringLiteral("%1").arg(FKeyWord, 4, 16, QLatin1Char('0')).toUpper();
}

void TgmSpreadSheetStandardProtectionInfo::SetKeyWordAsString(const QString& value)
{
    // Short text is padded and long text is cut: "1F" becomes "001F", and "12345" is read as
    // "1234".
    const QString digits = value.rightJustified(4, QLatin1Char('0')).left(4);
    quint16 keyWord = 0;
    for (const QChar ch : digits) {
        const int digit = uiHexDigitValue(ch);
        if (digit < 0)
            throw EgmSpreadSheetFormatError(uiFormat(sgmErrorInvalidPasswordKeyWord, {value}));
        // Each digit moves the earlier ones up four bits: "CE4B" runs through 0xC, 0xCE, 0xCE4 and
        // 0xCE4B. Four digits fill the 16 bits exactly, so nothing is shifted out. The sum is
        // built in a local so that a bad digit further on leaves FKeyWord as it was.
        keyWord = quint16((keyWord << 4) | digit);
    }
    FKeyWord = keyWord;
}

std::unique_ptr<IgmSpreadSheetProtectionInfo> TgmSpreadSheetStandardProtectionInfo::Clone() const
{
    // The default constructor computes the key word of the empty password; the next line replaces
    // it with this record's own.
    auto copy = std::make_unique<TgmSpreadSheetStandardProtectionInfo>();
    copy->FKeyWord = FKeyWord;
    return copy;
}

bool TgmSpreadSheetStandardProtectionInfo::DoCheckPassword(const QString& password) const
{
    // There are 65,536 possible key words, so different passwords can share one, and a match
    // accepts whichever of them was typed.
    return CalculateKeyWord(password) == FKeyWord;
}

void TgmSpreadSheetStandardProtectionInfo::DoSetPassword(const QString& password)
{
    FKeyWord = CalculateKeyWord(password);
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetStrongProtectionInfo

TgmSpreadSheetStrongProtectionInfo::TgmSpreadSheetStrongProtectionInfo(const QString& password)
{
    DoSetPassword(password);
}

QString TgmSpreadSheetStrongProtectionInfo::HashValueAsString() const
{
    return BytesToBase64(FHashValue);
}

void TgmSpreadSheetStrongProtectionInfo::SetHashValueAsString(const QString& value)
{
    FHashValue = Base64ToBytes(value);
}

QString TgmSpreadSheetStrongProtectionInfo::SaltValueAsString() const
{
    return BytesToBase64(FSaltValue);
}

void TgmSpreadSheetStrongProtectionInfo::SetSaltValueAsString(const QString& value)
{
    FSaltValue = Base64ToBytes(value);
}

QByteArray TgmSpreadSheetStrongProtectionInfo::CalculateHashValue(const QString& password) const
{
    return TgmPasswordHashCodeCalculator::CalculatePasswordHash(password, FSaltValue, FSpinCount, FHashAlgorithm, false);
}

std::unique_ptr<IgmSpreadSheetProtectionInfo> TgmSpreadSheetStrongProtectionInfo::Clone() const
{
    auto copy = std::make_unique<TgmSpreadSheetStrongProtectionInfo>();
    copy->FHashAlgorithm = FHashAlgorithm;
    copy->FHashValue = FHashValue;
    copy->FSaltValue = FSaltValue;
    copy->FSpinCount = FSpinCount;
    // The legacy key word and its flag travel together; it cannot be worked out again from the
    // hash, so a copy without them could not supply it.
    copy->FLegacyKeyWord = FLegacyKeyWord;
    copy->FHasLegacyKeyWord = FHasLegacyKeyWord;
    return copy;
}

bool TgmSpreadSheetStrongProtectionInfo::DoCheckPassword(const QString& password) const
{
    const QByteArray hash = CalculateHashValue(password);
    // The sizes are compared first because CRYPTO_memcmp reads the given number of bytes from both
    // arrays. Its running time does not depend on where the bytes differ.
    return hash.size() == FHashValue.size() && CRYPTO_memcmp(hash.constData(), FHashValue.constData(), size_t(hash.size())) == 0;
}

void TgmSpreadSheetStrongProtectionInfo::DoSetPassword(const QString& password)
{
    // Spin count, algorithm and salt must be in place before CalculateHashValue runs, since it
    // reads them from the fields. Setting one of them afterwards would leave a hash that the same
    // password no longer matches.
    FSpinCount = DefaultSpinCount;
    FHashAlgorithm = hatSHA256;
    FSaltValue = NewSalt();
    FHashValue = CalculateHashValue(password);
    FLegacyKeyWord = TgmSpreadSheetStandardProtectionInfo::CalculateKeyWord(password);
    FHasLegacyKeyWord = true;
}

// ---------------------------------------------------------------------------
// Record class and stream records

TgmSpreadSheetProtectionInfoClass gmSpreadSheetProtectionInfoClass()
{
    // Returns a pointer to the creating function; no record exists until the caller invokes it
    // with a password.
    return &gmCreateProtectionInfo<TgmSpreadSheetStandardProtectionInfo>;
}

void gmWriteProtectionInfo(TuiWriter& writer, const IgmSpreadSheetProtectionInfo* info)
{
    // A missing record still takes its kind byte, which the reader turns back into nullptr.
    if (!info) {
        writer.WriteByte(pikNone);
    } else if (auto standard = dynamic_cast<const TgmSpreadSheetStandardProtectionInfo*>(info)) {
        writer.WriteByte(pikStandard);
        writer.WriteWord(standard->KeyWord());
    } else if (auto strong = dynamic_cast<const TgmSpreadSheetStrongProtectionInfo*>(info)) {
        // The legacy key word is not part of this record, so a strong record read back reports
        // HasLegacyKeyWord as false.
        writer.WriteByte(pikStrong);
        writer.WriteByte(strong->HashAlgorithm());
        writer.WriteInteger(strong->SpinCount());
        writer.WriteAnsiString(strong->SaltValue());
        writer.WriteAnsiString(strong->HashValue());
    } else {
        // The record's class is the program's own affair: the message says
        // what cannot be done, not which class could not do it.
        throw EgmSpreadSheetError(sgmErrorProtectionInfoNotWritable.Text());
    }
}

std::unique_ptr<IgmSpreadSheetProtectionInfo> gmReadProtectionInfo(TuiReader& reader)
{
    const quint8 kind = reader.ReadByte();
    switch (kind) {
    case pikNone:
        return nullptr;
    case pikStandard: {
        auto info = std::make_unique<TgmSpreadSheetStandardProtectionInfo>();
        info->SetKeyWord(reader.ReadWord());
        return info;
    }
    case pikStrong: {
        auto info = std::make_unique<TgmSpreadSheetStrongProtectionInfo>();
        // The fields carry no tags, so these reads must keep the order of the writes in
        // gmWriteProtectionInfo: algorithm, spin count, salt, hash.
        info->SetHashAlgorithm(TgmHashAlgorithmType(reader.ReadByte()));
        info->SetSpinCount(reader.ReadInteger());
        info->SetSaltValue(reader.ReadAnsiString());
        info->SetHashValue(reader.ReadAnsiString());
        return info;
    }
    default:
        throw EuiStreamError(uiFormat(sgmErrorProtectionInfoKind, {QString::number(kind)}));
    }
}

std::unique_ptr<IgmSpreadSheetProtectionInfo> gmReadPlainProtectionInfo(TuiReader& reader)
{
    // When the flag is false no text is read, and the reader stays right behind the flag.
    if (!reader.ReadBoolean())
        return nullptr;
    return std::make_unique<TgmSpreadSheetStandardProtectionInfo>(reader.ReadWideString());
}
