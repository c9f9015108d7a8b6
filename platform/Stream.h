#pragma once
// The typed stream pair of stored records, undo snapshots and clipboard data:
// TuiWriter and TuiReader put primitives on a QIODevice (a QBuffer for memory
// streams, a QFile for files) in little-endian order:
//   Boolean, Byte 1 byte; Word, SmallInt 2; Integer, Cardinal, Single 4;
//   Int64, Double, Currency 8; Float 10 (80-bit extended precision);
//   WideString: Integer count of UTF-16 code units, then the code units;
//   AnsiString: Integer count of bytes, then the bytes;
//   Rect: four Integers Left, Top, Right, Bottom; Point: two Integers X, Y.
// Both keep the record version of the data (FVersion) so that records can
// read fields that older versions lack; the stream classes do not use it.
//
// The reader never trusts the data: a read past the end raises EuiStreamError
// naming the primitive and the offset, and a string count that is negative or
// larger than what remains raises before anything is allocated.
//
// Variants are written by their own module on top of these primitives.

#include "platform/Geometry.h"

#include <QByteArray>
#include <QIODevice>
#include <QPoint>
#include <QString>
#include <memory>

struct TCurrency;

// What reader and writer share: the device, the record version and the
// position.
// Bytes of a rectangle as WriteRect writes it.
constexpr qint64 gmStreamRectSize = 16;

class TuiStreamFiler
{
public:
    TuiStreamFiler(const TuiStreamFiler&) = delete;
    TuiStreamFiler& operator=(const TuiStreamFiler&) = delete;
    virtual ~TuiStreamFiler() = default;

    QIODevice* Stream() const { return FStream; }
    quint32 Version() const { return FVersion; }
    void SetVersion(quint32 version) { FVersion = version; }

    virtual qint64 Position() const;
    // Moves to an absolute position. A writer may move past the end (the
    // stream grows when written there), for example to fill in a count
    // written earlier; a reader raises when it then reads.
    virtual void SetPosition(qint64 position);
    virtual qint64 Size() const;

protected:
    TuiStreamFiler(QIODevice* stream, quint32 version);
    QIODevice* FStream;
    quint32 FVersion;
};

// A writer either hands every write to the device as it is made
// (wmDirect), so that the device always holds what was written, or gathers
// small writes in a block of its own and hands the device a block at a time
// (wmBuffered): for writers of whole documents, whose records are a few
// bytes each while each device call costs far more. A buffered writer's
// device holds its writes only after Flush(), which its owner calls at the
// end (and before using the device otherwise); moving back into the block,
// as filling in a count does, moves within the block. The destructor
// flushes what is left but cannot report a failure, so owners flush.
class TuiWriter : public TuiStreamFiler
{
public:
    enum TMode : quint8 { wmDirect, wmBuffered };

    explicit TuiWriter(QIODevice* stream, quint32 version = 0, TMode mode = wmDirect);
    ~TuiWriter() override;

    qint64 Position() const override;
    void SetPosition(qint64 position) override;
    qint64 Size() const override;
    // Hands the gathered writes to the device; raises when it refuses them.
    void Flush();

    void WriteBoolean(bool value) { WriteByte(value ? 1 : 0); }
    void WriteByte(quint8 value);
    void WriteWord(quint16 value);
    void WriteSmallInt(qint16 value) { WriteWord(quint16(value)); }
    void WriteInteger(qint32 value);
    void WriteCardinal(quint32 value);
    void WriteInt64(qint64 value);
    void WriteSingle(float value);
    void WriteDouble(double value);
    void WriteFloat(double value); // as 10-byte extended
    void WriteCurrency(TCurrency value);
    void WriteWideString(const QString& value);
    void WriteAnsiString(const QByteArray& value);
    void WriteRect(const TRect& value);
    void WritePoint(const QPoint& value);
    void WriteBuffer(const void* data, qint64 count);
    void WriteBytes(const QByteArray& data) { WriteBuffer(data.constData(), data.size()); }

private:
    static constexpr qint64 BlockSize = 64 * 1024;

    template <typename T>
    void WriteValue(T value);
    void WriteToDevice(const char* data, qint64 count);

    std::unique_ptr<char[]> FBlock;
    // Where the block begins in the device, where the next write goes in
    // it and how many of its bytes hold data (more than the position after
    // a move back).
    qint64 FBlockStart = 0;
    qint64 FBlockPosition = 0;
    qint64 FBlockUsed = 0;
};

class TuiReader : public TuiStreamFiler
{
public:
    explicit TuiReader(QIODevice* stream, quint32 version = 0) : TuiStreamFiler(stream, version) {}

    // Bytes left between the position and the end (0 past the end).
    qint64 Remaining() const;
    bool AtEnd() const { return Remaining() == 0; }
    // Moves the position forward by count bytes; raises when fewer remain.
    void Skip(qint64 count);

    bool ReadBoolean() { return ReadByte("Boolean") != 0; }
    quint8 ReadByte() { return ReadByte("Byte"); }
    quint16 ReadWord();
    qint16 ReadSmallInt();
    qint32 ReadInteger();
    quint32 ReadCardinal();
    qint64 ReadInt64();
    float ReadSingle();
    double ReadDouble();
    double ReadFloat(); // 10-byte extended, rounded to double
    TCurrency ReadCurrency();
    QString ReadWideString();
    QByteArray ReadAnsiString();
    TRect ReadRect();
    QPoint ReadPoint();
    void ReadBuffer(void* data, qint64 count);
    QByteArray ReadBytes(qint64 count);

private:
    quint8 ReadByte(const char* what);
    template <typename T>
    T ReadValue(const char* what);
    // Reads exactly count bytes or raises naming what was being read.
    void ReadExact(void* data, qint64 count, const char* what);
    // Validates a declared element count against the bytes that remain.
    qint64 CheckedCount(qint32 count, int elementSize, qint64 countOffset, const char* what);
    [[noreturn]] void RaiseTruncated(const char* what, qint64 offset, qint64 count) const;
};
