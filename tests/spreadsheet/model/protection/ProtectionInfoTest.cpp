/*
 * Checks the records that protect a sheet by password without keeping the password. The standard
 * record holds a 16-bit key word, and the strong one holds an algorithm, a salt, a spin count and
 * a hash; both answer CheckPassword by deriving the value again from the typed text. The tests
 * fill records from a password, from file attributes or from a stream, then ask them about right
 * and wrong passwords. Rejected text must leave a record as it was, and damaged stream data must
 * throw.
 */
#include "platform/Exception.h"
#include "spreadsheet/model/protection/ProtectionInfo.h"

#include "platform/Localizer.h"
#include "platform/Stream.h"
#include "spreadsheet/model/base/Exceptions.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

TEST(ProtectionInfo, StandardRecordKeepsTheVerifier)
{
    // The key word is the legacy verifier of the password. Having only 16 bits, it is the same for
    // many passwords, so a match does not prove that the text is the original one.
    const TgmSpreadSheetStandardProtectionInfo info(u"password"_qs);
    EXPECT_EQ(info.KeyWord(), 0x83AF);
    EXPECT_EQ(info.KeyWordAsString(), "83AF");
    EXPECT_TRUE(info.CheckPassword(u"password"_qs));
    EXPECT_FALSE(info.CheckPassword(u"Password"_qs));
    EXPECT_FALSE(info.CheckPassword(QString()));

    // The verifier of the empty password; the 16th character does not count.
    EXPECT_EQ(TgmSpreadSheetStandardProtectionInfo().KeyWord(), 0xCE4B);
    EXPECT_TRUE(TgmSpreadSheetStandardProtectionInfo().CheckPassword(QString()));
    // Both texts share the 15 letters from a to o, the part that counts, and so both give 0xC6BC.
    const TgmSpreadSheetStandardProtectionInfo longer(u"abcdefghijklmnoTAIL"_qs);
    EXPECT_TRUE(longer.CheckPassword(u"abcdefghijklmnoOTHER"_qs));
    EXPECT_EQ(longer.KeyWord(), 0xC6BC);
}

TEST(ProtectionInfo, KeyWordText)
{
    struct TCase
    {
        const char* Text;
        quint16 KeyWord;
        const char* Back;
    };
    // Either letter case is read, and four upper-case digits are written back: "1a" returns as
    // "001A". Empty text means 0, and digits after the fourth are ignored, so "83AF99" gives
    // 0x83AF.
    const TCase cases[] = {{"1a", 0x001A, "001A"}, {"cbeb", 0xCBEB, "CBEB"}, {"", 0, "0000"}, {"83AF99", 0x83AF, "83AF"}};
    for (const TCase& c : cases) {
        TgmSpreadSheetStandardProtectionInfo info;
        info.SetKeyWordAsString(QString::fromLatin1(c.Text));
        EXPECT_EQ(info.KeyWord(), c.KeyWord) << c.Text;
        EXPECT_EQ(info.KeyWordAsString(), QString::fromLatin1(c.Back));
    }
    // A password hash from an XLSX file checks its password.
    TgmSpreadSheetStandardProtectionInfo fromFile;
    fromFile.SetKeyWordAsString(u"CBEB"_qs);
    EXPECT_TRUE(fromFile.CheckPassword(u"test"_qs));

    // Signs and spaces are refused although common number parsers accept them in front. The last
    // text ends in a Cyrillic letter that looks like a Latin "a".
    for (const char* bad : {"XYZ1", "+1", " 1a", "12 4", "1\xD0\xB0"}) {
        TgmSpreadSheetStandardProtectionInfo info(u"test"_qs);
        EXPECT_THROW(info.SetKeyWordAsString(QString::fromUtf8(bad)), EgmSpreadSheetFormatError) << bad;
        // 0xCBEB is the verifier of "test": a refused text must not change the record halfway.
        EXPECT_EQ(info.KeyWord(), 0xCBEB) << bad;
    }
}

TEST(ProtectionInfo, StrongRecordsOfOnePassword)
{
    // Two records of one password must differ in salt and therefore in hash, so equal passwords
    // cannot be recognised by comparing records.
    const TgmSpreadSheetStrongProtectionInfo first(u"Секрет"_qs);
    const TgmSpreadSheetStrongProtectionInfo second(u"Секрет"_qs);
    for (const TgmSpreadSheetStrongProtectionInfo* info : {&first, &second}) {
        EXPECT_EQ(info->HashAlgorithm(), hatSHA256);
        EXPECT_EQ(info->SpinCount(), 10000);
        ASSERT_EQ(info->SaltValue().size(), 64);
        // Of plain random 64-byte salts, about 22 in 100 would contain a zero byte, so the
        // generator has to keep zeros out deliberately.
        EXPECT_FALSE(info->SaltValue().contains('\0'));
        EXPECT_EQ(info->HashValue().size(), 32);
        EXPECT_TRUE(info->CheckPassword(u"Секрет"_qs));
        EXPECT_FALSE(info->CheckPassword(u"секрет"_qs));
        EXPECT_EQ(info->HashValue(), TgmPasswordHashCodeCalculator::CalculatePasswordHash(
                                         u"Секрет"_qs, info->SaltValue(), 10000, hatSHA256, false));
    }
    EXPECT_NE(first.SaltValue(), second.SaltValue());
    EXPECT_NE(first.HashValue(), second.HashValue());
}

// A record as an XLSX reader fills it: SHA-512, 100,000 iterations, the hash
// of "password" under the salt 01..10 from the independent script.
TEST(ProtectionInfo, StrongRecordFromFileAttributes)
{
    TgmSpreadSheetStrongProtectionInfo info;
    // Without an algorithm the question cannot be answered, so the check throws; false would look
    // like a wrong password.
    EXPECT_THROW(info.CheckPassword(u"password"_qs), EgmPasswordHashError) << "no algorithm yet";
    info.SetHashAlgorithm(hatSHA512);
    info.SetSpinCount(100000);
    // The line break and the space inside the text are skipped on reading. SaltValueAsString below
    // writes the same 16 bytes without them.
    info.SetSaltValueAsString(u"AQIDBAUG\r\n BwgJCgsMDQ4PEA=="_qs);
    info.SetHashValueAsString(u"TSYBrGYZxjPTCOzImDtkt2YGb7Hjy5C10nY1raoGleFhTztptzJAbqP9zp2L6O78zgzzEWfGqmBI6QRZk8PHkA=="_qs);
    EXPECT_EQ(info.SaltValue().toHex(), "0102030405060708090a0b0c0d0e0f10");
    EXPECT_TRUE(info.CheckPassword(u"password"_qs));
    EXPECT_FALSE(info.CheckPassword(u"passwore"_qs));
    EXPECT_EQ(info.SaltValueAsString(), "AQIDBAUGBwgJCgsMDQ4PEA==");

    // A hash of another length never matches.
    info.SetHashValue(info.HashValue().left(63));
    EXPECT_FALSE(info.CheckPassword(u"password"_qs));

    // Hostile work factors are refused rather than run.
    info.SetSpinCount(gmMaxPasswordHashSpinCount + 1);
    EXPECT_THROW(info.CheckPassword(u"password"_qs), EgmPasswordHashError);
}

TEST(ProtectionInfo, Base64TextErrorsKeepTheBytes)
{
    TgmSpreadSheetStrongProtectionInfo info;
    EXPECT_THROW(info.SaltValueAsString(), EgmException) << "nothing to encode";
    // "QUJD" decodes to the bytes "ABC", which serve as the known state for the failures below.
    info.SetSaltValueAsString(u"QUJD"_qs);
    // In order: no text, an incomplete group of four, padding inside a group, surplus padding, a
    // character outside the alphabet, and a letter outside Latin.
    for (const char* bad : {"", "QUJ", "QU=D", "QUJD====", "QU*D", "QUJD\xD0\xB0"}) {
        EXPECT_THROW(info.SetSaltValueAsString(QString::fromUtf8(bad)), EgmSpreadSheetFormatError) << bad;
        EXPECT_THROW(info.SetHashValueAsString(QString::fromUtf8(bad)), EgmSpreadSheetFormatError) << bad;
        EXPECT_EQ(info.SaltValue(), "ABC") << bad;
    }
    info.SetSaltValueAsString(u"QQ=="_qs);
    EXPECT_EQ(info.SaltValue(), "A");
}

TEST(ProtectionInfo, CloneKeepsTheStoredForm)
{
    const TgmSpreadSheetStrongProtectionInfo strong(u"one"_qs);
    const std::unique_ptr<IgmSpreadSheetProtectionInfo> strongCopy = strong.Clone();
    // The cast shows that the copy has the same class behind the interface. Salt and hash must be
    // copied as they are, since the record has no password from which to make new ones.
    auto copied = dynamic_cast<const TgmSpreadSheetStrongProtectionInfo*>(strongCopy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->SaltValue(), strong.SaltValue());
    EXPECT_EQ(copied->HashValue(), strong.HashValue());
    EXPECT_TRUE(copied->CheckPassword(u"one"_qs));

    const TgmSpreadSheetStandardProtectionInfo standard(u"two"_qs);
    // Each call makes a temporary copy that lives to the end of its statement, long enough for the
    // check.
    EXPECT_TRUE(standard.Clone()->CheckPassword(u"two"_qs));
    EXPECT_FALSE(standard.Clone()->CheckPassword(u"one"_qs));
}

TEST(ProtectionInfo, PasswordClass)
{
    ASSERT_NE(gmSpreadSheetProtectionInfoClass(), nullptr);
    // The first pair of parentheses fetches the current factory, the second calls it with the
    // password. Here it is expected to make the standard record.
    const std::unique_ptr<TgmSpreadSheetCustomProtectionInfo> made = gmSpreadSheetProtectionInfoClass()(u"typed"_qs);
    EXPECT_NE(dynamic_cast<TgmSpreadSheetStandardProtectionInfo*>(made.get()), nullptr);
    EXPECT_TRUE(made->CheckPassword(u"typed"_qs));
    made->SetPassword(u"new"_qs);
    EXPECT_TRUE(made->CheckPassword(u"new"_qs));
    EXPECT_FALSE(made->CheckPassword(u"typed"_qs));
}

// Writes a record and reads it back from the same buffer, which has to be rewound in between. The
// marker number behind the record shows that the reader stopped exactly at its end; one byte too
// many or too few would spoil it.
std::unique_ptr<IgmSpreadSheetProtectionInfo> RoundTrip(const IgmSpreadSheetProtectionInfo* info)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    TuiWriter writer(&buffer);
    gmWriteProtectionInfo(writer, info);
    writer.WriteInteger(0x5EA1ED);
    buffer.seek(0);
    TuiReader reader(&buffer);
    std::unique_ptr<IgmSpreadSheetProtectionInfo> result = gmReadProtectionInfo(reader);
    EXPECT_EQ(reader.ReadInteger(), 0x5EA1ED) << "the record reads what it wrote";
    return result;
}

TEST(ProtectionInfo, StreamRecordsHoldNoPassword)
{
    // Having no protection is written as a record too, and it reads back as null.
    EXPECT_EQ(RoundTrip(nullptr), nullptr);

    const TgmSpreadSheetStandardProtectionInfo standard(u"Secret-1"_qs);
    EXPECT_TRUE(RoundTrip(&standard)->CheckPassword(u"Secret-1"_qs));

    const TgmSpreadSheetStrongProtectionInfo strong(u"Secret-2"_qs);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    TuiWriter writer(&buffer);
    gmWriteProtectionInfo(writer, &strong);
    // The text is searched for as 16-bit characters and then as single bytes. The length 11 is
    // given because the pattern contains zeros, at which a plain string would end.
    EXPECT_FALSE(buffer.data().contains(QByteArray("S\0e\0c\0r\0e\0t", 11)));
    EXPECT_FALSE(buffer.data().contains("Secret"));
    const std::unique_ptr<IgmSpreadSheetProtectionInfo> back = RoundTrip(&strong);
    EXPECT_TRUE(back->CheckPassword(u"Secret-2"_qs));
    EXPECT_FALSE(back->CheckPassword(u"Secret-1"_qs));

    // A class the stream format has no record for. Writing must fail, because a reader could not
    // restore it.
    struct TForeign : IgmSpreadSheetProtectionInfo
    {
        bool CheckPassword(const QString&) const override { return true; }
        std::unique_ptr<IgmSpreadSheetProtectionInfo> Clone() const override { return std::make_unique<TForeign>(); }
    } foreign;
    EXPECT_THROW(gmWriteProtectionInfo(writer, &foreign), EgmSpreadSheetError);
    // The message is a text of the program's, never the name of a class.
    try {
        // Nothing here would notice a call that does not throw; the EXPECT_THROW above covers that
        // case.
        gmWriteProtectionInfo(writer, &foreign);
    } catch (const EgmSpreadSheetError& error) {
        EXPECT_EQ(error.Message(), sgmErrorProtectionInfoNotWritable.Text());
        EXPECT_FALSE(error.Message().contains(u"Foreign"_qs));
    }
}

TEST(ProtectionInfo, DamagedStreamRecords)
{
    // The data comes with explicit lengths because of its zero bytes. In the last record FF FF FF
    // 7F is a little-endian size of 2147483647 with no bytes behind it, so it has to end in a
    // stream error.
    auto read = [](const QByteArray& data) {
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        TuiReader reader(&buffer);
        return gmReadProtectionInfo(reader);
    };
    EXPECT_THROW(read(QByteArray("\x07", 1)), EuiStreamError);
    EXPECT_THROW(read(QByteArray("\x01\xAF", 2)), EuiStreamError);
    // A salt whose declared size passes the end.
    EXPECT_THROW(read(QByteArray("\x02\x0C\x10\x00\x00\x00\xFF\xFF\xFF\x7F", 10)), EuiStreamError);
}

TEST(ProtectionInfo, OlderStreamRecordOfThePasswordText)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    TuiWriter writer(&buffer);
    // The older layout is a flag followed by the password text. A false flag stands alone and
    // means no protection.
    writer.WriteBoolean(true);
    writer.WriteWideString(u"старый"_qs);
    writer.WriteBoolean(false);
    buffer.seek(0);
    TuiReader reader(&buffer);
    const std::unique_ptr<IgmSpreadSheetProtectionInfo> info = gmReadPlainProtectionInfo(reader);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->CheckPassword(u"старый"_qs));
    // The second read takes the lone false flag. It finds it only if the first read consumed
    // exactly its own flag and text.
    EXPECT_EQ(gmReadPlainProtectionInfo(reader), nullptr);
}

} // namespace
