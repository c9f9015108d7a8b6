/*
 * Reads and writes little-endian binary values on a QIODevice and raises EuiStreamError when the
 * device fails or the data runs short. Typed writes end in WriteBuffer(), which either passes
 * bytes on or gathers them in a block; most typed reads end in ReadExact(), which delivers the
 * full count or raises. Strings travel as a 32-bit count followed by their data, and the count is
 * checked before memory is reserved for it. The values carry no type marks, so they must be read
 * in the order and with the types they were written.
 */
#include "platform/Stream.h"

#include "platform/Currency.h"
#include "platform/Exception.h"
#include "platform/ExtendedFloat.h"
#include "platform/Localizer.h"

#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

// RaiseTruncated() passes the item, the offset, the bytes needed and the end, and both texts take
// them in that order.
GM_RESOURCESTRING(sStreamReadError, "Stream read error: %s at offset %s needs %s bytes, the stream ends at %s",
                  "Ошибка чтения потока: для %s по смещению %s нужно байт: %s, поток заканчивается на %s");
GM_RESOURCESTRING(sStreamBadCount, "Stream read error: invalid %s length %s at offset %s (%s bytes left)",
                  "Ошибка чтения потока: недопустимая длина %s (%s) по смещению %s (осталось байт: %s)");
GM_RESOURCESTRING(sStreamWriteError, "Stream write error at offset %s: %s", "Ошибка записи в поток по смещению %s: %s");
GM_RESOURCESTRING(sStreamSeekError, "Stream seek error: cannot move to offset %s", "Ошибка позиционирования в потоке: нельзя перейти к смещению %s");
GM_RESOURCESTRING(sStreamNoDevice, "Stream error: no stream", "Ошибка потока: поток не задан");

namespace {

// Strings of a sequential device are read in slices of this many bytes, so
// that a hostile count cannot make us allocate more than what really arrives.
constexpr qint64 SequentialChunk = 64 * 1024;

// Called in the constructor's initialiser list, so a filer without a device is never built and the
// methods use FStream without testing it.
QIODevice* CheckedDevice(QIODevice* stream)
{
    if (!stream)
        throw EuiStreamError(sStreamNoDevice.Text());
    return stream;
}

void Seek(QIODevice* stream, qint64 position)
{
    if (position < 0 || !stream->seek(position))
        throw EuiStreamError(uiFormat(sStreamSeekError, {QString::number(position)}));
}

} // namespace

// ---------------------------------------------------------------------------
// TuiStreamFiler

TuiStreamFiler::TuiStreamFiler(QIODevice* stream, quint32 version) : FStream(CheckedDevice(stream)), FVersion(version) {}

qint64 TuiStreamFiler::Position() const { return FStream->pos(); }
void TuiStreamFiler::SetPosition(qint64 position) { Seek(FStream, position); }
qint64 TuiStreamFiler::Size() const { return FStream->size(); }

// ---------------------------------------------------------------------------
// TuiWriter

TuiWriter::TuiWriter(QIODevice* stream, quint32 version, TMode mode) : TuiStreamFiler(stream, version)
{
    // FBlockStart is the device offset of the block's first byte, so writing may begin in the
    // middle of a stream. In the other mode FBlock stays null, which is what the methods test to
    // tell the modes apart.
    if (mode == wmBuffered) {
        FBlock.reset(new char[size_t(BlockSize)]);
        FBlockStart = FStream->pos();
    }
}

// A destructor must not let the exception out, so a failed last write goes unreported here. Call
// Flush() first where the failure matters.
TuiWriter::~TuiWriter()
{
    try {
        Flush();
    } catch (...) {
    }
}

qint64 TuiWriter::Position() const
{
    return FBlock ? FBlockStart + FBlockPosition : FStream->pos();
}

void TuiWriter::SetPosition(qint64 position)
{
    if (!FBlock) {
        Seek(FStream, position);
        return;
    }
    // A move within the gathered bytes, their end included, only shifts the cursor. With a block
    // at 100 holding 50 bytes, offsets 100 to 150 need no device access, which makes going back to
    // patch a length cheap.
    if (position >= FBlockStart && position <= FBlockStart + FBlockUsed) {
        FBlockPosition = position - FBlockStart;
        return;
    }
    // The gathered bytes must go out before FBlockStart changes, since Flush() writes them at that
    // offset.
    Flush();
    Seek(FStream, position);
    FBlockStart = position;
}

qint64 TuiWriter::Size() const
{
    // Gathered bytes may lie inside the device's data or extend it: with a device size of 200 and
    // a block at 100, 50 used bytes give 200 and 150 give 250.
    return FBlock ? std::max(FStream->size(), FBlockStart + FBlockUsed) : FStream->size();
}

void TuiWriter::Flush()
{
    if (!FBlock || FBlockUsed == 0)
        return;
    // Nothing else writes to the device while the writer gathers, but a
    // move back to before the block left the device elsewhere.
    if (FStream->pos() != FBlockStart)
        Seek(FStream, FBlockStart);
    // All used bytes are written, also those after a cursor that was moved back.
    WriteToDevice(FBlock.get(), FBlockUsed);
    const qint64 position = FBlockStart + FBlockPosition;
    // The write leaves the device at the block's end, so a cursor inside the block needs a seek
    // back. For a block at 100 with 50 bytes used and the cursor at 10, the device goes from 150
    // to 110 and the next block starts there.
    if (FBlockPosition != FBlockUsed)
        Seek(FStream, position);
    // Reset only after the write and the seek succeeded; if either raises, the block still holds
    // its bytes.
    FBlockStart = position;
    FBlockPosition = 0;
    FBlockUsed = 0;
}

void TuiWriter::WriteToDevice(const char* data, qint64 count)
{
    // Taken before the write, which may move the position, so the message names where the failed
    // write began. A partial write counts as a failure too.
    const qint64 offset = FStream->pos();
    if (FStream->write(data, count) != count)
        throw EuiStreamError(uiFormat(sStreamWriteError, {QString::number(offset), FStream->errorString()}));
}

void TuiWriter::WriteBuffer(const void* data, qint64 count)
{
    if (count <= 0)
        return;
    if (!FBlock) {
        WriteToDevice(static_cast<const char*>(data), count);
        return;
    }
    // Room is measured from the cursor, not from FBlockUsed, because writing after a move back
    // replaces bytes already gathered.
    if (FBlockPosition + count > BlockSize) {
        Flush();
        // Data larger than a whole block goes straight to the device, after the flush so that the
        // order is kept. FBlockStart then advances by the same count to stay in step with the
        // device.
        if (count > BlockSize) {
            WriteToDevice(static_cast<const char*>(data), count);
            FBlockStart += count;
            return;
        }
    }
    std::memcpy(FBlock.get() + FBlockPosition, data, size_t(count));
    FBlockPosition += count;
    // Overwriting must not shorten the block: 4 bytes written at 10 in a block of 50 leave 50 in
    // use.
    FBlockUsed = std::max(FBlockUsed, FBlockPosition);
}

// The byte order is fixed whatever the host: the 16-bit value 0x0102 is written as 02 01.
// Floating-point callers pass their bit pattern as an integer of the same size.
template <typename T>
void TuiWriter::WriteValue(T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    WriteBuffer(bytes, sizeof(T));
}

void TuiWriter::WriteByte(quint8 value) { WriteBuffer(&value, 1); }
void TuiWriter::WriteWord(quint16 value) { WriteValue(value); }
void TuiWriter::WriteInteger(qint32 value) { WriteValue(value); }
void TuiWriter::WriteCardinal(quint32 value) { WriteValue(value); }
void TuiWriter::WriteInt64(qint64 value) { WriteValue(value); }
// The raw integer is stored, and ReadCurrency() rebuilds the value from it without going through
// floating point.
void TuiWriter::WriteCurrency(TCurrency value) { WriteInt64(value.Value); }
void TuiWriter::WriteSingle(float value) { WriteValue(std::bit_cast<quint32>(value)); }
void TuiWriter::WriteDouble(double value) { WriteValue(std::bit_cast<quint64>(value)); }

void TuiWriter::WriteFloat(double value)
{
    const TuiExtendedBytes bytes = uiDoubleToExtended(value);
    WriteBuffer(bytes.data(), qint64(bytes.size()));
}

void TuiWriter::WriteWideString(const QString& value)
{
    // QString cannot exceed the Integer range on the platforms we build for,
    // but a count that wrapped would corrupt every following record.
    if (value.size() > std::numeric_limits<qint32>::max())
        throw EuiStreamError(uiFormat(sStreamWriteError, {QString::number(Position()), QStringLiteral("WideString too long")}));
    // The count is in UTF-16 code units, not bytes: "AB" writes 2 and then 4 bytes.
    WriteInteger(qint32(value.size()));
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        WriteBuffer(value.utf16(), qint64(value.size()) * 2);
    } else {
        QByteArray bytes(value.size() * 2, Qt::Uninitialized);
        qToLittleEndian<quint16>(value.utf16(), value.size(), bytes.data());
        WriteBytes(bytes);
    }
}

void TuiWriter::WriteAnsiString(const QByteArray& value)
{
    if (value.size() > std::numeric_limits<qint32>::max())
        throw EuiStreamError(uiFormat(sStreamWriteError, {QString::number(Position()), QStringLiteral("AnsiString too long")}));
    // Here the count is in bytes, and the data follows without a terminator.
    WriteInteger(qint32(value.size()));
    WriteBytes(value);
}

void TuiWriter::WriteRect(const TRect& value)
{
    // The order Left, Top, Right, Bottom must match ReadRect().
    char bytes[16];
    qToLittleEndian(qint32(value.Left), bytes);
    qToLittleEndian(qint32(value.Top), bytes + 4);
    qToLittleEndian(qint32(value.Right), bytes + 8);
    qToLittleEndian(qint32(value.Bottom), bytes + 12);
    WriteBuffer(bytes, 16);
}

void TuiWriter::WritePoint(const QPoint& value)
{
    char bytes[8];
    qToLittleEndian(qint32(value.x()), bytes);
    qToLittleEndian(qint32(value.y()), bytes + 4);
    WriteBuffer(bytes, 8);
}

// ---------------------------------------------------------------------------
// TuiReader

qint64 TuiReader::Remaining() const
{
    // For a sequential device this is only what has arrived so far, so the length checks do not
    // use it as a limit; it merely appears in the message of CheckedCount().
    if (FStream->isSequential())
        return FStream->bytesAvailable();
    return qMax<qint64>(0, FStream->size() - FStream->pos());
}

void TuiReader::RaiseTruncated(const char* what, qint64 offset, qint64 count) const
{
    // A sequential device has no meaningful size, so the position reached stands for the end.
    const qint64 end = FStream->isSequential() ? FStream->pos() : FStream->size();
    throw EuiStreamError(uiFormat(sStreamReadError, {QString::fromLatin1(what), QString::number(offset),
                                                     QString::number(count), QString::number(end)}));
}

void TuiReader::ReadExact(void* data, qint64 count, const char* what)
{
    if (count <= 0)
        return;
    const qint64 offset = FStream->pos();
    // Checked before reading, so on a random-access device a short stream raises without moving
    // the position: 4 bytes at offset 8 of 10 fail at once. On a sequential device the shortage
    // shows only after the read has consumed what was there.
    if (!FStream->isSequential() && FStream->size() - offset < count)
        RaiseTruncated(what, offset, count);
    if (FStream->read(static_cast<char*>(data), count) != count)
        RaiseTruncated(what, offset, count);
}

void TuiReader::Skip(qint64 count)
{
    const qint64 offset = FStream->pos();
    if (count < 0)
        RaiseTruncated("Skip", offset, count);
    // A sequential device cannot seek, so the bytes are read and discarded.
    if (FStream->isSequential()) {
        if (FStream->skip(count) != count)
            RaiseTruncated("Skip", offset, count);
        return;
    }
    // Seeking past the end may succeed on some devices, so the range is tested first.
    if (FStream->size() - offset < count)
        RaiseTruncated("Skip", offset, count);
    Seek(FStream, offset + count);
}

void TuiReader::ReadBuffer(void* data, qint64 count) { ReadExact(data, count, "Buffer"); }

QByteArray TuiReader::ReadBytes(qint64 count)
{
    const qint64 offset = FStream->pos();
    if (count < 0 || (!FStream->isSequential() && count > Remaining()))
        RaiseTruncated("Bytes", offset, count);
    QByteArray result;
    if (FStream->isSequential()) {
        while (result.size() < count) {
            // The result grows one slice at a time, and the next slice is added only once the last
            // has arrived in full. A count of 150000 is read as 65536, 65536 and 18928 bytes.
            const qint64 slice = qMin(SequentialChunk, count - result.size());
            const qsizetype start = result.size();
            result.resize(start + slice);
            if (FStream->read(result.data() + start, slice) != slice)
                RaiseTruncated("Bytes", offset, count);
        }
        return result;
    }
    result.resize(count);
    ReadExact(result.data(), count, "Bytes");
    return result;
}

quint8 TuiReader::ReadByte(const char* what)
{
    quint8 value;
    ReadExact(&value, 1, what);
    return value;
}

template <typename T>
T TuiReader::ReadValue(const char* what)
{
    char bytes[sizeof(T)];
    ReadExact(bytes, sizeof(T), what);
    return qFromLittleEndian<T>(bytes);
}

quint16 TuiReader::ReadWord() { return ReadValue<quint16>("Word"); }
qint16 TuiReader::ReadSmallInt() { return ReadValue<qint16>("SmallInt"); }
qint32 TuiReader::ReadInteger() { return ReadValue<qint32>("Integer"); }
quint32 TuiReader::ReadCardinal() { return ReadValue<quint32>("Cardinal"); }
qint64 TuiReader::ReadInt64() { return ReadValue<qint64>("Int64"); }
float TuiReader::ReadSingle() { return std::bit_cast<float>(ReadValue<quint32>("Single")); }
double TuiReader::ReadDouble() { return std::bit_cast<double>(ReadValue<quint64>("Double")); }
TCurrency TuiReader::ReadCurrency() { return TCurrency::FromRaw(ReadValue<qint64>("Currency")); }

double TuiReader::ReadFloat()
{
    TuiExtendedBytes bytes;
    ReadExact(bytes.data(), qint64(bytes.size()), "Float");
    return uiExtendedToDouble(bytes);
}

qint64 TuiReader::CheckedCount(qint32 count, int elementSize, qint64 countOffset, const char* what)
{
    // Widened before multiplying: 2147483647 characters of 2 bytes make 4294967294, which does not
    // fit in 32 bits. On a sequential device only the sign can be checked here, and the slices of
    // ReadBytes() limit the memory.
    const qint64 bytes = qint64(count) * elementSize;
    if (count < 0 || (!FStream->isSequential() && bytes > Remaining()))
        throw EuiStreamError(uiFormat(sStreamBadCount, {QString::fromLatin1(what), QString::number(count),
                                                        QString::number(countOffset), QString::number(Remaining())}));
    return bytes;
}

QString TuiReader::ReadWideString()
{
    // Noted before the count is read, so an error points at the count itself rather than at the
    // data after it.
    const qint64 countOffset = FStream->pos();
    const qint32 count = ReadInteger();
    const qint64 bytes = CheckedCount(count, 2, countOffset, "WideString");
    // Null and empty strings are both written as a zero count, so both come back as a null string.
    if (bytes == 0)
        return QString();
    QString result;
    if (FStream->isSequential()) {
        // Goes through ReadBytes() for its slices; the string is sized only after the data has
        // arrived.
        const QByteArray raw = ReadBytes(bytes);
        result.resize(count);
        qFromLittleEndian<quint16>(raw.constData(), count, result.data());
        return result;
    }
    // The count was checked against the bytes left, so the string can be sized at once and filled
    // directly. Only a big-endian host must then swap the units in place.
    result.resize(count);
    ReadExact(result.data(), bytes, "WideString");
    if constexpr (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        qFromLittleEndian<quint16>(result.data(), count, result.data());
    return result;
}

QByteArray TuiReader::ReadAnsiString()
{
    const qint64 countOffset = FStream->pos();
    const qint32 count = ReadInteger();
    return ReadBytes(CheckedCount(count, 1, countOffset, "AnsiString"));
}

TRect TuiReader::ReadRect()
{
    char bytes[16];
    ReadExact(bytes, 16, "Rect");
    // The bytes are taken in the order WriteRect() lays them down.
    return TRect(qFromLittleEndian<qint32>(bytes), qFromLittleEndian<qint32>(bytes + 4), qFromLittleEndian<qint32>(bytes + 8), qFromLittleEndian<qint32>(bytes + 12));
}

QPoint TuiReader::ReadPoint()
{
    char bytes[8];
    ReadExact(bytes, 8, "Point");
    return QPoint(qFromLittleEndian<qint32>(bytes), qFromLittleEndian<qint32>(bytes + 4));
}
