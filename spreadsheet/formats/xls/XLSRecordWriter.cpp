/*
 * Builds BIFF8 records in one buffer and splits long ones into CONTINUE records. BeginWrite clears
 * the buffer, the TgmXLSWriter methods append fields to it, and EndWrite adds the record header
 * and the buffer to the destination. A split record is a list of bands: the CONTINUE headers lie
 * in the buffer between the data, with their length left at 0 until EndWrite. Splits happen only
 * through CheckBounds and WriteBanded; the plain field writes do not look at the room left.
 */
#include "spreadsheet/formats/xls/XLSRecordWriter.h"

#include "platform/Localizer.h"
#include "spreadsheet/formats/xls/XLSMessages.h"
#include "spreadsheet/formats/xls/XLSRecordReader.h"
#include "spreadsheet/formats/xls/XLSTypes.h"
#include "spreadsheet/model/base/Exceptions.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {

constexpr int gmXLSRecordHeaderSize = 4;
constexpr quint8 gmXLSUnicodeFlag = 0x01;
constexpr quint8 gmXLSRichFlag = 0x08;
// Count, flag byte and run count of a string's header: kept in one band.
constexpr int gmXLSSharedStringHeaderSize = 5;
constexpr int gmXLSRunSize = 4;

} // namespace

TgmXLSRecordWriter::TgmXLSRecordWriter()
{
    FData.reserve(RecordLimit);
}

void TgmXLSRecordWriter::BeginWrite(quint16 ARecordID)
{
    FRecordID = ARecordID;
    FData.resize(0);
    FBands.clear();
    FCancel = false;
}

int TgmXLSRecordWriter::CurrentBandSize() const
{
    // The first band has no header in the buffer, as EndWrite writes that one separately. Later
    // bands take off their four header bytes: offset 8000 in a buffer of 8104 makes 100.
    if (FBands.size() < 2)
        return int(FData.size());
    return int(FData.size()) - FBands.back().Offset - gmXLSRecordHeaderSize;
}

void TgmXLSRecordWriter::AddBand()
{
    if (FBands.empty())
        FBands.push_back({0, 0});
    // The old band has to be measured before the new one is added, because CurrentBandSize looks
    // at the last band.
    FBands.back().Size = CurrentBandSize();
    FBands.push_back({int(FData.size()), 0});
    char header[gmXLSRecordHeaderSize];
    qToLittleEndian<quint16>(gmXLSRecordContinue, header);
    qToLittleEndian<quint16>(0, header + 2);
    FData.append(header, gmXLSRecordHeaderSize);
}

bool TgmXLSRecordWriter::CheckBounds(int ASizeNeeded)
{
    // A piece that would fill the band exactly also starts a new one. False tells the caller that
    // a CONTINUE header was put in.
    if (ASizeNeeded + CurrentBandSize() < BandLimit)
        return true;
    AddBand();
    return false;
}

void TgmXLSRecordWriter::WriteBanded(const char* AData, int ACount, bool AText)
{
    int done = 0;
    while (done < ACount) {
        // With 7 bytes of room text takes 6; with 1 it takes none and goes on in a new band.
        int chunk = std::min(BandLimit - CurrentBandSize(), ACount - done);
        // A character is never cut.
        if (AText)
            chunk &= ~1;
        if (chunk > 0) {
            FData.append(AData + done, chunk);
            done += chunk;
            // Leaving here keeps data that just fills the band from being followed by an empty
            // CONTINUE.
            if (done == ACount)
                break;
        }
        AddBand();
        // Characters that go on, or begin, in a new band: it says their
        // size again.
        if (AText)
            FData.append(char(gmXLSUnicodeFlag));
    }
}

void TgmXLSRecordWriter::EndWrite(QByteArray& ADest)
{
    if (FCancel)
        return;
    int firstSize = int(FData.size());
    if (!FBands.empty()) {
        // The last band is still open, so its size is known only now.
        FBands.back().Size = CurrentBandSize();
        firstSize = FBands.front().Size;
        for (size_t i = 1; i < FBands.size(); ++i) {
            if (FBands[i].Size > RecordLimit)
                throw EgmSpreadSheetReaderError(uiFormat(sgmXLSErrorRecordTooLarge, {QString::number(FRecordID, 16)}));
            // Fills in the length that AddBand left at 0, which stands behind the two bytes of the
            // id.
            qToLittleEndian<quint16>(quint16(FBands[i].Size), FData.data() + FBands[i].Offset + 2);
        }
    }
    // A record that may not go on in CONTINUE records must fit one.
    if (firstSize > RecordLimit)
        throw EgmSpreadSheetReaderError(uiFormat(sgmXLSErrorRecordTooLarge, {QString::number(FRecordID, 16)}));
    // The size checks come before the first append, so a record that is too large leaves ADest
    // unchanged.
    char header[gmXLSRecordHeaderSize];
    qToLittleEndian<quint16>(FRecordID, header);
    qToLittleEndian<quint16>(quint16(firstSize), header + 2);
    ADest.append(header, gmXLSRecordHeaderSize);
    ADest.append(FData);
}

// ---------------------------------------------------------------------------

void TgmXLSWriter::WriteWord(quint16 AValue)
{
    char bytes[2];
    qToLittleEndian(AValue, bytes);
    FRecord.Data().append(bytes, 2);
}

void TgmXLSWriter::WriteDWord(quint32 AValue)
{
    char bytes[4];
    qToLittleEndian(AValue, bytes);
    FRecord.Data().append(bytes, 4);
}

void TgmXLSWriter::WriteDouble(double AValue)
{
    char bytes[8];
    qToLittleEndian(AValue, bytes);
    FRecord.Data().append(bytes, 8);
}

void TgmXLSWriter::SetWord(int AOffset, quint16 AValue)
{
    // Overwrites bytes already written. The offset counts from the start of the record's data,
    // without its own header but with the CONTINUE headers that lie before it.
    qToLittleEndian(AValue, FRecord.Data().data() + AOffset);
}

void TgmXLSWriter::SetDWord(int AOffset, quint32 AValue)
{
    qToLittleEndian(AValue, FRecord.Data().data() + AOffset);
}

quint16 TgmXLSWriter::GetWord(int AOffset) const
{
    return qFromLittleEndian<quint16>(FRecord.Data().constData() + AOffset);
}

void TgmXLSWriter::XLS_WriteSimpleString(const QString& AValue, int ASize)
{
    // Text beyond the range of the count field is cut, at 255 or 65535 UTF-16 units.
    const int length = int(std::min<qsizetype>(AValue.size(), ASize == 1 ? 255 : 65535));
    if (ASize == 1)
        WriteByte(quint8(length));
    else
        WriteWord(quint16(length));
    WriteByte(gmXLSUnicodeFlag);
    const qsizetype start = FRecord.Data().size();
    FRecord.Data().resize(start + 2 * length);
    qToLittleEndian<quint16>(AValue.utf16(), length, FRecord.Data().data() + start);
}

void TgmXLSWriter::XLS_WriteSharedString(const QString& AValue, const std::vector<TgmXLSStringRun>& ARuns)
{
    FRecord.CheckBounds(gmXLSSharedStringHeaderSize);
    const int length = int(std::min<qsizetype>(AValue.size(), 65535));
    WriteWord(quint16(length));
    // An empty string drops its runs, since there are no characters to format.
    const bool rich = length > 0 && !ARuns.empty();
    if (rich) {
        WriteByte(gmXLSUnicodeFlag | gmXLSRichFlag);
        WriteWord(quint16(ARuns.size()));
    } else {
        WriteByte(gmXLSUnicodeFlag);
    }
    if (length > 0) {
        // Little-endian hosts hand the UTF-16 over as it is.
        QByteArray bytes(2 * length, Qt::Uninitialized);
        qToLittleEndian<quint16>(AValue.utf16(), length, bytes.data());
        FRecord.WriteBanded(bytes.constData(), int(bytes.size()), true);
    }
    if (!rich)
        return;
    // A run is never cut between two bands.
    for (const TgmXLSStringRun& run : ARuns) {
        // A new band needs no flag byte here, because only characters repeat it.
        FRecord.CheckBounds(gmXLSRunSize);
        WriteWord(run.FirstChar);
        WriteWord(run.FontIndex);
    }
}

void TgmXLSWriter::XLS_WriteRef(const TRect& AArea)
{
    WriteWord(quint16(gmXLSClamp65535(AArea.Top)));
    WriteWord(quint16(gmXLSClamp65535(AArea.Bottom)));
    WriteWord(quint16(gmXLSClamp255(AArea.Left)));
    WriteWord(quint16(gmXLSClamp255(AArea.Right)));
}

void TgmXLSWriter::XLS_WriteSimpleRef(const TRect& AArea)
{
    // Rows stay words but columns are bytes, so this takes 6 bytes against the 8 of XLS_WriteRef.
    WriteWord(quint16(gmXLSClamp65535(AArea.Top)));
    WriteWord(quint16(gmXLSClamp65535(AArea.Bottom)));
    WriteByte(quint8(gmXLSClamp255(AArea.Left)));
    WriteByte(quint8(gmXLSClamp255(AArea.Right)));
}
