#pragma once
// The record layer of BIFF8 writing: the body of one record built in a
// buffer (TgmXLSRecordWriter) that splits into CONTINUE records where a
// splitting write would pass the band limit, and the typed writes every
// record writer uses on it (TgmXLSWriter).
//
// Only WriteBanded (blocks and the characters and runs of strings) splits;
// scalar writes go straight into the current band. A record whose band
// passes the BIFF8 limit all the same (a record that may not be continued)
// fails the save in EndWrite rather than wrapping its 16-bit size.

#include <QByteArray>
#include <QString>
#include <vector>

#include "platform/Geometry.h"

struct TgmXLSStringRun;

class TgmXLSRecordWriter
{
public:
    // Data bytes one band takes before a splitting write starts the next.
    static constexpr int BandLimit = 8188;
    // The most data a BIFF8 record (or CONTINUE record) may hold.
    static constexpr int RecordLimit = 8224;

    TgmXLSRecordWriter();

    void BeginWrite(quint16 ARecordID);
    // Appends the record (its CONTINUE records included) to ADest, unless
    // it was cancelled.
    void EndWrite(QByteArray& ADest);
    void Cancel() { FCancel = true; }
    bool Cancelled() const { return FCancel; }
    // True when ASizeNeeded more bytes fit the current band; otherwise a
    // new band is started and false returned.
    bool CheckBounds(int ASizeNeeded);
    void AddBand();
    // ACount bytes, split over bands; text bytes are cut between UTF-16
    // characters, and a band in which they go on (or begin) starts with the
    // flag byte of 16-bit characters.
    void WriteBanded(const char* AData, int ACount, bool AText);
    int CurrentBandSize() const;

    quint16 RecordID() const { return FRecordID; }
    QByteArray& Data() { return FData; }
    int Size() const { return int(FData.size()); }

private:
    struct TBand
    {
        int Offset;
        int Size;
    };
    QByteArray FData;
    std::vector<TBand> FBands;
    quint16 FRecordID = 0;
    bool FCancel = false;
};

class TgmXLSWriter
{
public:
    explicit TgmXLSWriter(TgmXLSRecordWriter& ARecord) : FRecord(ARecord) {}

    TgmXLSRecordWriter& Record() { return FRecord; }
    int Position() const { return FRecord.Size(); }

    void WriteByte(quint8 AValue) { FRecord.Data().append(char(AValue)); }
    void WriteWord(quint16 AValue);
    void WriteDWord(quint32 AValue);
    void WriteDouble(double AValue);
    void WriteZeros(int ACount) { FRecord.Data().append(ACount, '\0'); }
    // Fixed bytes without splitting.
    void WriteBytes(const QByteArray& AData) { FRecord.Data().append(AData); }
    // Bytes that may go on in CONTINUE records.
    void WriteBlock(const char* AData, int ACount) { FRecord.WriteBanded(AData, ACount, false); }

    // Direct access at an offset of the body.
    void SetWord(int AOffset, quint16 AValue);
    void SetDWord(int AOffset, quint32 AValue);
    quint16 GetWord(int AOffset) const;

    // A length of ASize bytes (1 or 2, the length clamped to 255 or 65535),
    // the flag byte of 16-bit characters and the characters; not split.
    void XLS_WriteSimpleString(const QString& AValue, int ASize);
    // An XLUnicodeRichExtendedString: the count, the flag byte (rich when
    // there are runs) and the run count, the characters and the runs, going
    // on in CONTINUE records as they need.
    void XLS_WriteSharedString(const QString& AValue, const std::vector<TgmXLSStringRun>& ARuns);
    // Rows and columns as words (rows clamped to 65535, columns to 255).
    void XLS_WriteRef(const TRect& AArea);
    // Rows as words, columns as bytes (clamped to 255).
    void XLS_WriteSimpleRef(const TRect& AArea);

private:
    TgmXLSRecordWriter& FRecord;
};
