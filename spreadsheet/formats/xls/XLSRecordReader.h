#pragma once
// The record layer of BIFF8 workbook streams: a record's body joined with
// its CONTINUE records into one buffer (TgmXLSRecordReader), and the typed
// reads every record handler uses on it (TgmXLSReader).
//
// Hostile streams: every read is checked against the joined body and fails
// with EgmSpreadSheetReaderError; a record's length field can never make the
// reader take more than the bytes the stream holds, and one that promises
// more fails the load.

#include "platform/Geometry.h"

#include <QByteArray>
#include <QString>
#include <vector>

// A record id of BIFF8 that the record layer itself must know.
constexpr quint16 gmXLSRecordContinue = 0x003C;
constexpr quint16 gmXLSRecordMsoDrawingGroup = 0x00EB;
constexpr quint16 gmXLSRecordRString = 0x00D6;

class TgmXLSAbstractEncryptor;

// A formatting run of a rich string: from the 0-based character FirstChar on,
// the text is in the BIFF font FontIndex (index 4 does not exist).
struct TgmXLSStringRun
{
    quint16 FirstChar = 0;
    quint16 FontIndex = 0;
};

class TgmXLSRecordReader
{
public:
    // AData is the whole workbook stream; it must outlive the reader.
    explicit TgmXLSRecordReader(const QByteArray& AData) : FSource(AData) {}

    // True when a record header follows; reads it and stands before its body.
    // A record whose length runs past the end of the stream fails with
    // EgmSpreadSheetReaderError.
    bool PrepareRecord();
    // Joins the body of the record prepared with the CONTINUE records that
    // follow it.
    void Initialize();
    // Passes over the body and every CONTINUE after it.
    void SkipRecord();
    // From the next record on, bodies are decrypted as they are joined.
    void SetEncryptor(TgmXLSAbstractEncryptor* AEncryptor) { FEncryptor = AEncryptor; }

    quint16 RecordID() const { return FRecordID; }
    qint64 StartPosition() const { return FStartPosition; }
    qint64 Position() const { return FPosition; }
    qint64 SourceSize() const { return FSource.size(); }
    const QByteArray& Source() const { return FSource; }
    // The joined body and the cumulative end of each part inside it.
    const char* Body() const { return FBody.constData(); }
    int Size() const { return int(FBody.size()); }
    const std::vector<int>& Parts() const { return FParts; }

private:
    bool ReadHeader(quint16& AID, quint16& ALength);
    void AppendPart(quint16 ALength);

    const QByteArray& FSource;
    TgmXLSAbstractEncryptor* FEncryptor = nullptr;
    QByteArray FBody;
    std::vector<int> FParts;
    qint64 FPosition = 0;
    qint64 FStartPosition = 0;
    quint16 FRecordID = 0;
    quint16 FLength = 0;
};

// Reads fields of the joined body from a cursor.
class TgmXLSReader
{
public:
    explicit TgmXLSReader(const TgmXLSRecordReader& ARecord) : FRecord(ARecord) {}

    int Position() const { return FPosition; }
    void SetPosition(int AValue);
    int Remaining() const { return FRecord.Size() - FPosition; }
    void Skip(int ACount) { SetPosition(FPosition + ACount); }
    // The joined body, for data read in bulk (check Remaining first).
    const char* Data() const { return FRecord.Body(); }

    quint8 ReadByte();
    quint16 ReadWord();
    quint32 ReadDWord();
    double ReadDouble();
    // ACount bytes; a record too short for them is damaged.
    QByteArray ReadBytes(int ACount);
    // Direct reads at an offset of the body.
    quint8 Bytes(int AOffset) const;
    quint16 Words(int AOffset) const;
    quint32 DWords(int AOffset) const;
    double Doubles(int AOffset) const;

    // The RK value at an offset: an integer or the high half of a double,
    // divided by 100 when bit 0 is set.
    double ReadRKValue(int AOffset) const;
    static double DecodeRK(quint32 AValue);

    // ALength characters with the option byte AOptions (bit 0: UTF-16,
    // else Latin-1). A string that runs into the next CONTINUE part goes on
    // after a fresh option byte there, over as many parts as it needs.
    QString ReadString(quint8 AOptions, int ALength);
    // A 16-bit count, an option byte and the characters, with the phonetic
    // data passed over; the rich-text runs go to ARuns when given.
    QString ReadUnicodeString(std::vector<TgmXLSStringRun>* ARuns = nullptr);
    // ACount runs of 4 bytes each (first character, font index).
    void ReadRuns(int ACount, std::vector<TgmXLSStringRun>& ARuns);
    // An 8-bit count, an option byte and the characters.
    QString ReadShortString();
    // A Ref8: first and last row, first and last column, as words; false
    // for a reversed one.
    bool ReadRef8(TRect& AArea);

private:
    [[noreturn]] void Fail() const;
    void Need(int AOffset, int ACount) const;
    // The end of the part that holds APosition.
    int PartEnd(int APosition) const;
    // APosition is where a CONTINUE part begins.
    bool AtPartStart(int APosition) const;

    const TgmXLSRecordReader& FRecord;
    int FPosition = 0;
};
