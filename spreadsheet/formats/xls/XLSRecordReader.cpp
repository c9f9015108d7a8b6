/*
 * Joins the records of a BIFF8 stream into whole bodies and reads typed fields from them.
 * TgmXLSRecordReader takes a record in two steps: PrepareRecord reads the header, then Initialize
 * joins the body or SkipRecord passes over it. The part ends it notes in FParts let TgmXLSReader
 * find where a CONTINUE begins inside a string. TgmXLSReader keeps a cursor of its own that a new
 * body does not reset, so the caller has to set it. Its fixed-size reads go through Need, which
 * throws when the body is too short.
 */
#include "spreadsheet/formats/xls/XLSRecordReader.h"

#include "platform/Localizer.h"
#include "spreadsheet/formats/xls/XLSEncryptors.h"
#include "spreadsheet/formats/xls/XLSMessages.h"
#include "spreadsheet/model/base/Exceptions.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

// Records whose bodies an encrypted stream keeps plain, and the plain head
// of BoundSheet (its substream offset).
constexpr quint16 gmXLSRecordBOF = 0x0809;
constexpr quint16 gmXLSRecordFilePass = 0x002F;
constexpr quint16 gmXLSRecordUsrExcl = 0x0194;
constexpr quint16 gmXLSRecordFileLock = 0x0195;
constexpr quint16 gmXLSRecordInterfaceHdr = 0x00E1;
constexpr quint16 gmXLSRecordRRDInfo = 0x0196;
constexpr quint16 gmXLSRecordRRDHead = 0x0138;
constexpr quint16 gmXLSRecordBoundSheet = 0x0085;
constexpr int gmXLSBoundSheetPlainBytes = 4;
constexpr quint16 gmXLSRecordTheme = 0x0896;
constexpr quint16 gmXLSRecordContinueFrt = 0x0812;
constexpr qsizetype gmXLSFrtHeaderSize = 12;

// BoundSheet is not listed, because only its first four bytes are plain; AppendPart deals with
// those.
bool IsPlainRecord(quint16 AID)
{
    switch (AID) {
    case gmXLSRecordBOF:
    case gmXLSRecordFilePass:
    case gmXLSRecordUsrExcl:
    case gmXLSRecordFileLock:
    case gmXLSRecordInterfaceHdr:
    case gmXLSRecordRRDInfo:
    case gmXLSRecordRRDHead:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// TgmXLSRecordReader

bool TgmXLSRecordReader::ReadHeader(quint16& AID, quint16& ALength)
{
    // Fewer than four bytes left count as the end of the stream, not as damage.
    if (FSource.size() - FPosition < 4)
        return false;
    // The position is not moved, so Initialize and SkipRecord can look at the next header and
    // leave it in place.
    const uchar* header = reinterpret_cast<const uchar*>(FSource.constData()) + FPosition;
    AID = qFromLittleEndian<quint16>(header);
    ALength = qFromLittleEndian<quint16>(header + 2);
    // A record that promises more bytes than the stream has left is the
    // mark of a cut or damaged stream: reading on would lose its rest
    // without a word.
    if (ALength > FSource.size() - FPosition - 4)
        throw EgmSpreadSheetReaderError(
            uiFormat(sgmXLSErrorDamagedRecord, {QStringLiteral("0x%1").arg(AID, 4, 16, QLatin1Char('0'))}));
    return true;
}

bool TgmXLSRecordReader::PrepareRecord()
{
    quint16 id = 0;
    quint16 length = 0;
    if (!ReadHeader(id, length))
        return false;
    // Keeps the offset of the header, while FPosition goes on to the body. Initialize or
    // SkipRecord has to follow, or the next call would take the body for a header.
    FStartPosition = FPosition;
    FRecordID = id;
    FLength = length;
    FPosition += 4;
    return true;
}

void TgmXLSRecordReader::AppendPart(quint16 ALength)
{
    // The header was checked against the end of the stream; the bound
    // stays as a guard.
    const int length = int(std::min<qint64>(ALength, FSource.size() - FPosition));
    const qsizetype start = FBody.size();
    FBody.resize(start + length);
    std::memcpy(FBody.data() + start, FSource.constData() + FPosition, size_t(length));
    // The id is that of the first record, so the CONTINUE parts of a plain record stay plain too.
    if (FEncryptor && !IsPlainRecord(FRecordID)) {
        const int plain = FRecordID == gmXLSRecordBoundSheet && start == 0 ? std::min(length, gmXLSBoundSheetPlainBytes)
                                                                          : 0;
        // Decrypt is given the stream position of the bytes, so FPosition may move only
        // afterwards. Of a 20-byte BoundSheet it gets 16 bytes, from FPosition + 4 on.
        FEncryptor->Decrypt(FBody.data() + start + plain, FPosition + plain, length - plain);
    }
    FPosition += length;
    FParts.push_back(int(FBody.size()));
}

void TgmXLSRecordReader::Initialize()
{
    FBody.resize(0);
    FParts.clear();
    AppendPart(FLength);
    quint16 id = 0;
    quint16 length = 0;
    while (ReadHeader(id, length)) {
        const bool frtContinue = FRecordID == gmXLSRecordTheme && id == gmXLSRecordContinueFrt;
        const bool joined = id == gmXLSRecordContinue || frtContinue ||
                            (FRecordID == gmXLSRecordMsoDrawingGroup && id == gmXLSRecordMsoDrawingGroup);
        if (!joined)
            break;
        FPosition += 4;
        const qsizetype start = FBody.size();
        AppendPart(length);
        // A future record's continuation repeats the record header first.
        if (frtContinue) {
            const qsizetype header = std::min<qsizetype>(gmXLSFrtHeaderSize, FBody.size() - start);
            // Cut out only after AppendPart, since in an encrypted stream the header is decrypted
            // with the rest. The part's end, noted before the cut, is then set again.
            FBody.remove(start, header);
            FParts.back() = int(FBody.size());
        }
    }
}

void TgmXLSRecordReader::SkipRecord()
{
    FPosition = std::min<qint64>(FPosition + FLength, FSource.size());
    quint16 id = 0;
    quint16 length = 0;
    // Only CONTINUE is passed over here; a ContinueFrt or a second MsoDrawingGroup comes up as the
    // next record.
    while (ReadHeader(id, length) && id == gmXLSRecordContinue)
        FPosition = std::min<qint64>(FPosition + 4 + length, FSource.size());
}

// ---------------------------------------------------------------------------
// TgmXLSReader

void TgmXLSReader::Fail() const
{
    throw EgmSpreadSheetReaderError(
        uiFormat(sgmXLSErrorDamagedRecord, {QStringLiteral("0x%1").arg(FRecord.RecordID(), 4, 16, QLatin1Char('0'))}));
}

void TgmXLSReader::Need(int AOffset, int ACount) const
{
    // The subtraction avoids a sum that could overflow. With a size of 10, two bytes at 8 pass and
    // at 9 fail; a count of 0 lets the cursor stand at the very end.
    if (AOffset < 0 || ACount < 0 || AOffset > FRecord.Size() - ACount)
        Fail();
}

void TgmXLSReader::SetPosition(int AValue)
{
    Need(AValue, 0);
    FPosition = AValue;
}

quint8 TgmXLSReader::Bytes(int AOffset) const
{
    Need(AOffset, 1);
    return quint8(FRecord.Body()[AOffset]);
}

quint16 TgmXLSReader::Words(int AOffset) const
{
    Need(AOffset, 2);
    return qFromLittleEndian<quint16>(FRecord.Body() + AOffset);
}

quint32 TgmXLSReader::DWords(int AOffset) const
{
    Need(AOffset, 4);
    return qFromLittleEndian<quint32>(FRecord.Body() + AOffset);
}

double TgmXLSReader::Doubles(int AOffset) const
{
    Need(AOffset, 8);
    const quint64 bits = qFromLittleEndian<quint64>(FRecord.Body() + AOffset);
    double result;
    std::memcpy(&result, &bits, sizeof(result));
    return result;
}

quint8 TgmXLSReader::ReadByte()
{
    // The checked read comes first, here and in the reads below, so a failed one leaves the cursor
    // where it was.
    const quint8 result = Bytes(FPosition);
    FPosition += 1;
    return result;
}

QByteArray TgmXLSReader::ReadBytes(int ACount)
{
    Need(FPosition, ACount);
    // This is a copy, so it stays valid when the next record replaces the body.
    QByteArray result(FRecord.Body() + FPosition, ACount);
    FPosition += ACount;
    return result;
}

quint16 TgmXLSReader::ReadWord()
{
    const quint16 result = Words(FPosition);
    FPosition += 2;
    return result;
}

quint32 TgmXLSReader::ReadDWord()
{
    const quint32 result = DWords(FPosition);
    FPosition += 4;
    return result;
}

double TgmXLSReader::ReadDouble()
{
    const double result = Doubles(FPosition);
    FPosition += 8;
    return result;
}

double TgmXLSReader::DecodeRK(quint32 AValue)
{
    double result;
    // Bit 1 marks a signed 30-bit integer: 0x0000C0E7 is 12345 with both flag bits set, so the
    // result is 123.45.
    if (AValue & 0x02) {
        result = double(qint32(AValue) >> 2);
    } else {
        // The two flag bits are cleared and the low half of the double is zero: 0x3FF00000 gives
        // 1.0.
        const quint64 bits = quint64(AValue & 0xFFFFFFFCu) << 32;
        std::memcpy(&result, &bits, sizeof(result));
    }
    return (AValue & 0x01) ? result / 100 : result;
}

double TgmXLSReader::ReadRKValue(int AOffset) const
{
    return DecodeRK(DWords(AOffset));
}

int TgmXLSReader::PartEnd(int APosition) const
{
    // A position equal to a part's end belongs to the next part: with ends 10 and 25, position 10
    // gives 25.
    for (int end : FRecord.Parts())
        if (APosition < end)
            return end;
    return FRecord.Size();
}

bool TgmXLSReader::AtPartStart(int APosition) const
{
    // The ends of every part but the last are where CONTINUE parts begin.
    const std::vector<int>& parts = FRecord.Parts();
    // The ends are in ascending order, as the binary search needs. With ends 10 and 25 only 10 is
    // a start, since no part follows the last.
    return !parts.empty() && APosition < parts.back() &&
           std::binary_search(parts.begin(), parts.end() - 1, APosition);
}

QString TgmXLSReader::ReadString(quint8 AOptions, int ALength)
{
    QString result;
    result.reserve(std::min(ALength, Remaining()));
    int left = ALength;
    bool wide = AOptions & 0x01;
    while (left > 0) {
        // Characters that go on, or begin, in a CONTINUE part follow its
        // own option byte.
        if (AtPartStart(FPosition))
            wide = ReadByte() & 0x01;
        const int width = wide ? 2 : 1;
        // Counts whole characters only. Take five wide ones at 4, with parts ending at 10 and 25:
        // three are read, the byte at 10 gives the new width, and the other two start at 11.
        const int available = (PartEnd(FPosition) - FPosition) / width;
        const int count = std::min(left, available);
        if (count > 0) {
            const char* data = FRecord.Body() + FPosition;
            if (wide) {
                const qsizetype start = result.size();
                result.resize(start + count);
                for (int i = 0; i < count; ++i)
                    result[start + i] = QChar(qFromLittleEndian<quint16>(data + 2 * i));
            } else {
                // 8-bit characters are the low bytes of UTF-16 ones.
                result.append(QLatin1StringView(data, count));
            }
            FPosition += count * width;
            left -= count;
        }
        // What is left of a part too short for a character is damage.
        if (left > 0 && !AtPartStart(FPosition))
            Fail();
    }
    return result;
}

QString TgmXLSReader::ReadUnicodeString(std::vector<TgmXLSStringRun>* ARuns)
{
    const int length = ReadWord();
    const quint8 options = ReadByte();
    // The run count stands before the extension size, and the data behind the characters comes in
    // the same order.
    const int runs = (options & 0x08) ? ReadWord() : 0;
    const quint32 extension = (options & 0x04) ? ReadDWord() : 0;
    QString result = ReadString(options, length);
    if (ARuns)
        ReadRuns(runs, *ARuns);
    else
        Skip(runs * 4);
    // Compared as unsigned before the cast, because a size above the int range would turn
    // negative.
    if (extension > quint32(Remaining()))
        Fail();
    Skip(int(extension));
    return result;
}

void TgmXLSReader::ReadRuns(int ACount, std::vector<TgmXLSStringRun>& ARuns)
{
    // The count comes from the file: the bytes present bound it.
    Need(FPosition, ACount * 4);
    ARuns.clear();
    ARuns.reserve(size_t(ACount));
    for (int i = 0; i < ACount; ++i) {
        TgmXLSStringRun run;
        run.FirstChar = ReadWord();
        run.FontIndex = ReadWord();
        ARuns.push_back(run);
    }
}

QString TgmXLSReader::ReadShortString()
{
    const int length = ReadByte();
    const quint8 options = ReadByte();
    return ReadString(options, length);
}

bool TgmXLSReader::ReadRef8(TRect& AArea)
{
    const int top = ReadWord();
    const int bottom = ReadWord();
    const int left = ReadWord();
    const int right = ReadWord();
    // A reversed area is still stored and its eight bytes are consumed; only the result tells the
    // caller.
    AArea = TRect(left, top, right, bottom);
    return top <= bottom && left <= right;
}
