/*
 * Reads and writes ZIP archives whose sizes and offsets fit in 32 bits. The reader loads the
 * directory in its constructor and compares each entry's local header with it. Extraction then
 * runs through CheckEntry, a plain read or an inflate, and a CRC check, either for the whole entry
 * at once or piece by piece through an entry stream with its own inflater. The writer has an
 * entry's compressed data complete before its header goes out, so the target is written front to
 * back, and Finish adds the directory. The last class is a deflating device that compresses with
 * zlib as it is written to.
 */
#include "spreadsheet/formats/zip/Zip.h"

#include "platform/CodePages.h"
#include "platform/Crc32.h"
#include "platform/Localizer.h"
#include "spreadsheet/formats/xml/XmlString.h"
#include "spreadsheet/formats/zip/ZipPaths.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <libdeflate.h>
#include <zlib.h>

#include <cstring>
#include <exception>

GM_RESOURCESTRING(sgmZIPCorrupted, "%s is corrupted.", "%s поврежден.");
GM_RESOURCESTRING(sgmZIPEntryTooLarge, "%s is too large to extract.", "%s слишком велик для извлечения.");
GM_RESOURCESTRING(sgmZIPStreamReadError, "Stream read error", "Ошибка чтения из потока");
GM_RESOURCESTRING(sgmZIPStreamWriteError, "Stream write error", "Ошибка записи в поток");
GM_RESOURCESTRING(sgmZIPCannotOpen, "Cannot open file \"%s\". %s", "Не удается открыть файл \"%s\". %s");
GM_RESOURCESTRING(sgmZIPCannotCreate, "Cannot create file \"%s\". %s", "Не удается создать файл \"%s\". %s");
GM_RESOURCESTRING(sgmZIPCompressionError, "Compression error", "Ошибка сжатия данных");
GM_RESOURCESTRING(sgmZIPFormatLimit, "The ZIP archive cannot hold \"%s\": %s",
                  "ZIP-архив не может вместить \"%s\": %s");
GM_RESOURCESTRING(sgmZIPLimitSize, "sizes and offsets are limited to 4 GB", "размеры и смещения ограничены 4 ГБ");
GM_RESOURCESTRING(sgmZIPLimitCount, "an archive holds at most 65535 entries", "архив содержит не более 65535 элементов");
GM_RESOURCESTRING(sgmZIPLimitName, "a name is at most 65535 bytes long", "длина имени не более 65535 байт");
GM_RESOURCESTRING(sgmZIPWriterFailed, "The ZIP archive cannot be completed after an earlier error.",
                  "Создание ZIP-архива невозможно завершить после предыдущей ошибки.");

namespace {

constexpr quint32 kLocalSign = 0x04034B50;
constexpr quint32 kCentralSign = 0x02014B50;
constexpr quint32 kEndSign = 0x06054B50;
// The fixed parts of the three records; names, extra fields and comments follow them. The writer's
// field calls add up to the same sizes: a local header is 4 bytes of signature, 24 of shared
// fields and 2 of extra length, 30 in all.
constexpr qint64 kLocalHeaderSize = 30;
constexpr qint64 kCentralHeaderSize = 46;
constexpr qint64 kEndRecordSize = 22;
constexpr quint16 kUtf8NameFlag = 0x0800;
constexpr quint32 kDirectoryAttribute = 0x10;
constexpr qint64 kMaxField32 = 0xFFFFFFFFll;

// The pointer need not be aligned, which header fields often are not. The bytes 50 4B give 0x4B50
// on a machine of either byte order.
quint16 Get16(const char* p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 Get32(const char* p)
{
    return qFromLittleEndian<quint32>(p);
}

void Put16(QByteArray& out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void Put32(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// The local and the central header share a run of fields, from the version
// needed to extract to the name length; only where the run starts differs.
void ReadSharedFields(const char* p, TgmZIPFileEntry& e)
{
    // The run is 24 bytes long. It starts at offset 4 of a local header and at offset 6 of a
    // central one, where the version that made the archive comes first.
    e.VersionToExtract = Get16(p);
    e.Flag = Get16(p + 2);
    e.Method = Get16(p + 4);
    e.DateTime = Get32(p + 6);
    e.CRC32 = Get32(p + 10);
    e.PackedSize = Get32(p + 14);
    e.OriginalSize = Get32(p + 18);
    e.NameLength = Get16(p + 22);
}

// Has to write the same fields in the same order and widths as ReadSharedFields reads them.
void PutSharedFields(QByteArray& out, const TgmZIPFileEntry& e)
{
    Put16(out, e.VersionToExtract);
    Put16(out, e.Flag);
    Put16(out, e.Method);
    Put32(out, e.DateTime);
    Put32(out, e.CRC32);
    Put32(out, e.PackedSize);
    Put32(out, e.OriginalSize);
    Put16(out, e.NameLength);
}

// "\" becomes "/" and one leading "/" goes.
QByteArray NormalizeName(QByteArray name)
{
    name.replace('\\', '/');
    if (name.startsWith('/'))
        name.remove(0, 1);
    return name;
}

bool IsAscii(QByteArrayView bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

[[noreturn]] void Damaged()
{
    // Raised where no entry name is at hand, so the message stays empty; Corrupted is the
    // counterpart that names the entry.
    throw EgmPackedStreamReader(QString());
}

quint32 DosDateTimeNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    // Seconds are stored halved to fit five bits, so an odd second is rounded down. 14:30:20
    // becomes 14 * 2048 + 30 * 32 + 10 = 29642.
    const quint32 time = quint32(t.hour() << 11 | t.minute() << 5 | t.second() / 2);
    // Years count from 1980, and an earlier clock is taken as 1980 rather than giving a negative
    // shift. The date fills the high half of the result and the time the low half.
    const quint32 date = quint32(qMax(0, d.year() - 1980) << 9 | d.month() << 5 | d.day());
    return time | date << 16;
}

[[noreturn]] void LimitExceeded(QByteArrayView name, const TuiResourceString& why)
{
    throw EgmZIPWriterError(uiFormat(sgmZIPFormatLimit, {QString::fromUtf8(name), why.Text()}));
}

} // namespace

// ---------------------------------------------------------------------------
// TgmZIPCustomStream

TgmZIPCustomStream::TgmZIPCustomStream(QIODevice* stream, bool autoFreeStream)
    : FStream(stream), FAutoFreeStream(autoFreeStream)
{
}

// Runs after the derived destructor, so the writer's closing Finish still finds its stream alive.
// Deleting a QSaveFile that was not committed leaves the target file untouched.
TgmZIPCustomStream::~TgmZIPCustomStream()
{
    if (FAutoFreeStream)
        delete FStream;
}

// ---------------------------------------------------------------------------
// TgmZIPStreamReader

TgmZIPStreamReader::TgmZIPStreamReader(QIODevice* stream, bool autoFreeStream)
    : TgmZIPCustomStream(stream, autoFreeStream)
{
    // If this throws, the base class is already built and its destructor runs, so a stream handed
    // over with autoFreeStream is deleted in that case too.
    ReadCentralDirectory();
}

TgmZIPStreamReader::TgmZIPStreamReader(const QString& fileName) : TgmZIPCustomStream(nullptr, false)
{
    auto file = std::make_unique<QFile>(fileName);
    if (!file->open(QIODevice::ReadOnly))
        throw EuiStreamError(uiFormat(sgmZIPCannotOpen, {fileName, file->errorString()}));
    // FStream only borrows the pointer here; FOwnedFile keeps the file alive, which is why the
    // base was told not to free it.
    FStream = file.get();
    FOwnedFile = std::move(file);
    ReadCentralDirectory();
}

void TgmZIPStreamReader::ReadExact(qint64 pos, char* data, qint64 size)
{
    // Compares with what is left after pos instead of adding pos and size, so large values cannot
    // overflow. FSize has to be set before the first call.
    if (pos < 0 || size < 0 || pos > FSize || size > FSize - pos)
        Damaged();
    // Seek and read must stay together: entry streams of one reader share the device, and another
    // seek in between would deliver the wrong bytes.
    std::lock_guard lock(FReadMutex);
    if (!FStream->seek(pos) || FStream->read(data, size) != size)
        Damaged();
}

void TgmZIPStreamReader::ReadCentralDirectory()
{
    // Comes first because ReadExact checks every range against FSize.
    FSize = FStream->size();
    char head[kCentralHeaderSize];
    if (FSize < kCentralHeaderSize)
        throw EuiStreamError(sgmZIPStreamReadError.Text());
    ReadExact(0, head, 4);
    if (Get32(head) != kLocalSign)
        return; // not an archive that starts with an entry: no entries

    // The end record is searched backwards from the last place it fits, in
    // blocks read once each, so a large file without one costs linear time.
    qint64 endPos = -1;
    constexpr qint64 kChunk = 64 * 1024;
    QByteArray chunk;
    // chunkEnd is one past the last position to test. For a file of 100000 bytes it starts at
    // 99979, so the first block tests positions 34443 to 99978 and the second 0 to 34442.
    for (qint64 chunkEnd = FSize - kEndRecordSize + 1; endPos < 0 && chunkEnd > 0;) {
        const qint64 chunkStart = qMax<qint64>(0, chunkEnd - kChunk);
        // Three bytes more than the positions tested, so that a signature starting at the last
        // position can be compared whole even where it crosses into the block searched before.
        chunk.resize(chunkEnd - chunkStart + 3);
        ReadExact(chunkStart, chunk.data(), chunk.size());
        // Going backwards finds the last signature in the file, so an archive comment after the
        // end record is stepped over.
        for (qint64 p = chunkEnd - 1; p >= chunkStart; --p) {
            if (Get32(chunk.constData() + (p - chunkStart)) == kEndSign) {
                endPos = p;
                break;
            }
        }
        chunkEnd = chunkStart;
    }
    if (endPos < 0)
        Damaged();
    char end[kEndRecordSize];
    ReadExact(endPos, end, kEndRecordSize);
    const quint16 count = Get16(end + 10);
    const qint64 dirOffset = Get32(end + 16);
    // Every record takes at least 46 bytes: a count the archive cannot hold is damage.
    if (dirOffset > FSize || qint64(count) * kCentralHeaderSize > FSize - dirOffset)
        Damaged();

    // The check above bounds this allocation by the size of the file.
    std::vector<TgmZIPFileEntry> central(count);
    qint64 pos = dirOffset;
    for (TgmZIPFileEntry& c : central) {
        ReadExact(pos, head, kCentralHeaderSize);
        if (Get32(head) != kCentralSign)
            Damaged();
        ReadSharedFields(head + 6, c);
        c.IsDirectory = (Get32(head + 38) & kDirectoryAttribute) != 0;
        c.RelativeOffset = Get32(head + 42);
        // The name, extra field and comment vary in length, so the next record's place is known
        // only from this one. A wrong length shows up as a missing signature on the next round.
        pos += kCentralHeaderSize + c.NameLength + Get16(head + 30) + Get16(head + 32);
    }

    FFiles.reserve(count);
    FCentralCRC.reserve(count);
    // The second pass reads the local headers, because the name and the extra length that lead to
    // an entry's data are taken from there. The directory supplies the offset, the directory flag
    // and the sizes to compare with.
    for (const TgmZIPFileEntry& c : central) {
        char local[kLocalHeaderSize];
        ReadExact(c.RelativeOffset, local, kLocalHeaderSize);
        TgmZIPFileEntry e;
        e.Sign = Get32(local);
        ReadSharedFields(local + 4, e);
        e.ExtraLength = Get16(local + 28);
        e.RelativeOffset = c.RelativeOffset;
        e.IsDirectory = c.IsDirectory;
        // Entries written with a data descriptor leave the sizes 0 here.
        if (e.OriginalSize == 0)
            e.OriginalSize = c.OriginalSize;
        // Filled in before the comparison below, so a zero in the local header passes while any
        // other difference from the directory counts as damage.
        if (e.PackedSize == 0)
            e.PackedSize = c.PackedSize;
        if (e.Sign != kLocalSign || e.OriginalSize != c.OriginalSize || e.PackedSize != c.PackedSize)
            Damaged();
        QByteArray name(e.NameLength, Qt::Uninitialized);
        ReadExact(c.RelativeOffset + kLocalHeaderSize, name.data(), name.size());
        // Without the UTF-8 flag the bytes are taken to be in the ANSI code page. The conversion
        // may change the length of the name, but NameLength keeps the stored byte count, since
        // CheckEntry uses it to find the data.
        if (!(e.Flag & kUtf8NameFlag) && !IsAscii(name))
            name = uiCodePageToUtf8(uiAnsiCodePage, name);
        e.Name = NormalizeName(name);
        FFiles.push_back(std::move(e));
        // Pushed together with the entry so that both lists share one index, which ExpectedCRC
        // relies on.
        FCentralCRC.push_back(c.CRC32);
    }
}

// The wanted name is expanded and loses its leading slash, as stored names did in NormalizeName.
// The search is linear and the first of several equal names wins. The pointer leads into FFiles,
// and null means there is no such entry.
const TgmZIPFileEntry* TgmZIPStreamReader::Find(QByteArrayView name) const
{
    const QByteArray wanted = gmZIPRemoveLeadingSlash(gmZIPExpandPath(name.toByteArray()));
    for (const TgmZIPFileEntry& e : FFiles)
        if (gmXMLSameText(e.Name, wanted))
            return &e;
    return nullptr;
}

// False means that the entry does not exist; damage and write errors are raised as exceptions.
bool TgmZIPStreamReader::Extract(QByteArrayView name, QIODevice& target)
{
    const TgmZIPFileEntry* e = Find(name);
    if (!e)
        return false;
    Extract(*e, target);
    return true;
}

QByteArray TgmZIPStreamReader::ExtractToBytes(const TgmZIPFileEntry& entry)
{
    // Called before the allocation, although ExtractTo checks again: OriginalSize comes from the
    // archive and must pass the limits before memory is reserved for it.
    CheckEntry(entry);
    QByteArray bytes(qsizetype(entry.OriginalSize), Qt::Uninitialized);
    ExtractTo(entry, bytes.data());
    return bytes;
}

void TgmZIPStreamReader::Corrupted(const TgmZIPFileEntry& entry) const
{
    throw EgmPackedStreamReader(uiFormat(sgmZIPCorrupted, {QString::fromUtf8(entry.Name)}));
}

// Decides whether an entry may be extracted and returns where its data starts in the archive. Both
// the whole-entry and the piecewise path go through it before they touch the data.
qint64 TgmZIPStreamReader::CheckEntry(const TgmZIPFileEntry& entry) const
{
    if (entry.Method != 0 && entry.Method != 8)
        throw EgmZIPUnsupportedCompressionMethod(QString());
    const qint64 size = entry.OriginalSize;
    // Multiplying avoids a division by zero when PackedSize is 0. With a ratio of 100, for
    // example, 1000 packed bytes may declare up to 100000; entries no larger than FEntryRatioFloor
    // are exempt from the ratio.
    const bool bomb = size > FEntryRatioFloor && double(size) > FMaxEntryRatio * double(entry.PackedSize);
    if (size > FMaxEntrySize || bomb)
        throw EgmPackedStreamReader(uiFormat(sgmZIPEntryTooLarge, {QString::fromUtf8(entry.Name)}));
    // The lengths must be the local header's, because its extra field may differ in length from
    // the directory's. With offset 0, a name of 10 bytes and no extra field, the data starts at
    // 40.
    const qint64 dataStart = qint64(entry.RelativeOffset) + kLocalHeaderSize + entry.NameLength + entry.ExtraLength;
    if (dataStart > FSize || qint64(entry.PackedSize) > FSize - dataStart)
        Corrupted(entry); // the data runs past the end of the archive
    // A stored entry is read straight into room for OriginalSize bytes, so a larger PackedSize
    // would run past the target.
    if (entry.Method == 0 && entry.PackedSize != entry.OriginalSize)
        Corrupted(entry);
    return dataStart;
}

// The target must have room for OriginalSize bytes. When this throws, the target may already be
// partly or wholly filled, and the caller has to discard it.
void TgmZIPStreamReader::ExtractTo(const TgmZIPFileEntry& entry, char* target)
{
    const qint64 dataStart = CheckEntry(entry);
    if (entry.Method == 0)
        ReadExact(dataStart, target, entry.PackedSize);
    else
        Inflate(entry, dataStart, target);
    const quint32 expected = ExpectedCRC(entry);
    // An expected value of 0 means that neither header gave a CRC, and the comparison is skipped.
    if (expected != 0 && uiCrc32(target, entry.OriginalSize) != expected)
        Corrupted(entry);
}

quint32 TgmZIPStreamReader::ExpectedCRC(const TgmZIPFileEntry& entry) const
{
    // The local CRC, or for data-descriptor entries the directory's.
    const size_t index = size_t(&entry - FFiles.data());
    // The index comes from the entry's address, so the entry has to be the element in FFiles
    // itself. The directory's CRC is looked up only when the local one is 0.
    return entry.CRC32 != 0 || index >= FCentralCRC.size() ? entry.CRC32 : FCentralCRC[index];
}

void TgmZIPStreamReader::Extract(const TgmZIPFileEntry& entry, QIODevice& target)
{
    // Appended to a buffer in memory directly, without a copy between; a
    // failure takes the appended part away again.
    auto* buffer = dynamic_cast<QBuffer*>(&target);
    // Only a position at the very end makes this an append; anywhere else the data would have to
    // overwrite bytes, which the ordinary write below does.
    if (buffer && buffer->isWritable() && buffer->pos() == buffer->buffer().size()) {
        // As in ExtractToBytes, the declared size is checked before the buffer grows by it.
        CheckEntry(entry);
        QByteArray& bytes = buffer->buffer();
        const qsizetype oldSize = bytes.size();
        bytes.resize(oldSize + qsizetype(entry.OriginalSize));
        try {
            ExtractTo(entry, bytes.data() + oldSize);
        } catch (...) {
            bytes.resize(oldSize);
            throw;
        }
        // Changing the byte array directly does not move the device's position, so it is set
        // behind the new data, as a write would leave it.
        buffer->seek(bytes.size());
        return;
    }
    const QByteArray bytes = ExtractToBytes(entry);
    if (target.write(bytes) != bytes.size())
        throw EuiStreamError(sgmZIPStreamWriteError.Text());
}

struct TgmZIPStreamReader::TDecompressor
{
    // Created at the first deflated entry and reused for later ones. It is null when memory ran
    // out, which Inflate checks.
    libdeflate_decompressor* D = libdeflate_alloc_decompressor();
    ~TDecompressor() { libdeflate_free_decompressor(D); }
};

// Defined here, where TDecompressor is complete, because the owning pointer has to be able to
// delete it.
TgmZIPStreamReader::~TgmZIPStreamReader() = default;

// Inflates a whole entry in one call. The decompressor and the packed buffer belong to the reader
// and are used without a lock, so calls on one reader have to come one at a time.
void TgmZIPStreamReader::Inflate(const TgmZIPFileEntry& entry, qint64 dataStart, char* target)
{
    // No packed bytes are accepted only for an entry that declares no data.
    if (entry.PackedSize < 1) {
        if (entry.OriginalSize != 0)
            Corrupted(entry);
        return;
    }
    if (!FDecompressor)
        FDecompressor = std::make_unique<TDecompressor>();
    if (!FDecompressor->D)
        throw std::bad_alloc();
    // An archive in memory is inflated where it lies; other streams are read.
    // (A mapped file is left alone: a file cut short meanwhile would kill
    // the process instead of failing the read.)
    const char* packed = nullptr;
    if (auto* buffer = dynamic_cast<QBuffer*>(FStream); buffer && buffer->buffer().size() == FSize) {
        packed = buffer->buffer().constData() + dataStart;
    } else {
        // The buffer only grows, so a run of entries reuses the largest one allocated so far.
        if (FPackedCapacity < entry.PackedSize) {
            FPacked.reset(new char[entry.PackedSize]);
            FPackedCapacity = entry.PackedSize;
        }
        ReadExact(dataStart, FPacked.get(), entry.PackedSize);
        packed = FPacked.get();
    }
    // Without a place for the produced size the data must fill the target
    // exactly: less is a truncated entry, more never gets written.
    const libdeflate_result result =
        libdeflate_deflate_decompress(FDecompressor->D, packed, entry.PackedSize, target, entry.OriginalSize, nullptr);
    if (result != LIBDEFLATE_SUCCESS)
        Corrupted(entry);
}

// ---------------------------------------------------------------------------
// TgmZIPEntryStream

struct TgmZIPEntryStream::TInflater
{
    // Packed data is read in blocks of this size.
    static constexpr qint64 kInputSize = 256 * 1024;
    z_stream Z{};
    // Tells the destructor whether zlib holds state to release; it stays false when inflateInit2
    // fails.
    bool Initialized = false;
    std::unique_ptr<Bytef[]> Input{new Bytef[kInputSize]};
    ~TInflater()
    {
        if (Initialized)
            inflateEnd(&Z);
    }
};

TgmZIPEntryStream::TgmZIPEntryStream(TgmZIPStreamReader& reader, const TgmZIPFileEntry& entry)
    : FReader(reader), FEntry(entry), FCRC(uiCrc32Initial)
{
    // Checks method, limits and data range once; the reads that follow rely on it.
    FDataStart = reader.CheckEntry(entry);
    FLeft = entry.OriginalSize;
    if (entry.Method == 8 && entry.PackedSize > 0) {
        FInflater = std::make_unique<TInflater>();
        // Raw deflate data, as ZIP entries hold it.
        if (inflateInit2(&FInflater->Z, -MAX_WBITS) != Z_OK)
            throw std::bad_alloc();
        FInflater->Initialized = true;
    } else if (entry.Method == 8 && entry.OriginalSize != 0) {
        Corrupted();
    }
}

TgmZIPEntryStream::~TgmZIPEntryStream() = default;

void TgmZIPEntryStream::Corrupted() const
{
    FReader.Corrupted(FEntry);
}

// Loads the next block of packed data. It overwrites the input buffer, so it may be called only
// when zlib has consumed everything, with avail_in at 0.
void TgmZIPEntryStream::FillInput()
{
    const qint64 size = std::min<qint64>(TInflater::kInputSize, qint64(FEntry.PackedSize) - FPackedRead);
    if (size <= 0)
        Corrupted(); // the packed data ended before the entry did
    FReader.ReadExact(FDataStart + FPackedRead, reinterpret_cast<char*>(FInflater->Input.get()), size);
    FPackedRead += size;
    FInflater->Z.next_in = FInflater->Input.get();
    FInflater->Z.avail_in = uInt(size);
}

// Delivers size bytes, or what is left if that is less, and 0 at the end. The CRC is checked by
// the read that reaches the end, so a caller that stops early gets no verdict, and an empty entry
// is checked by its first read.
qint64 TgmZIPEntryStream::Read(char* data, qint64 size)
{
    const qint64 wanted = std::min(size, FLeft);
    qint64 done = 0;
    if (wanted > 0 && !FInflater) {
        // Stored: the packed bytes are the data (CheckEntry made the sizes
        // agree).
        FReader.ReadExact(FDataStart + FPackedRead, data, wanted);
        FPackedRead += wanted;
        done = wanted;
    }
    while (done < wanted) {
        z_stream& z = FInflater->Z;
        if (z.avail_in == 0)
            FillInput();
        z.next_out = reinterpret_cast<Bytef*>(data + done);
        // The zlib counter is 32 bits wide, so a larger request is served in steps of at most 1
        // GB.
        z.avail_out = uInt(std::min<qint64>(wanted - done, 1 << 30));
        const int result = inflate(&z, Z_NO_FLUSH);
        // The output pointer tells how far inflate came. If the stream ends at 90 bytes of 100
        // wanted, the entry is corrupted; Z_BUF_ERROR merely asks for more input, which the next
        // round loads.
        done = (reinterpret_cast<char*>(z.next_out)) - data;
        // The data may end only where the declared size does.
        if (result == Z_STREAM_END ? done < wanted : result != Z_OK && result != Z_BUF_ERROR)
            Corrupted();
    }
    FCRC = uiCrc32Update(FCRC, data, done);
    FLeft -= done;
    if (FLeft == 0 && !FChecked)
        Finish();
    return done;
}

qint64 TgmZIPEntryStream::ReadAppend(QByteArray& target, qint64 size)
{
    const qsizetype oldSize = target.size();
    // Limited to what is left before the array grows. With 10 bytes in the target, 40 left and 100
    // asked for, it grows to 50, not 110.
    const qint64 wanted = std::min(size, FLeft);
    target.resize(oldSize + qsizetype(wanted));
    qint64 done = 0;
    try {
        done = Read(target.data() + oldSize, wanted);
    } catch (...) {
        target.resize(oldSize);
        throw;
    }
    target.resize(oldSize + qsizetype(done));
    return done;
}

void TgmZIPEntryStream::Finish()
{
    // Set first, so the check runs once even if it throws.
    FChecked = true;
    if (FInflater) {
        // Nothing may follow the declared size but the end of the data.
        z_stream& z = FInflater->Z;
        Bytef extra = 0;
        // Having delivered the last byte, inflate may not have read the end mark yet. It is called
        // with room for a single byte until it reports the end; if it already did, it reports it
        // again.
        for (;;) {
            if (z.avail_in == 0 && FPackedRead < qint64(FEntry.PackedSize))
                FillInput();
            z.next_out = &extra;
            z.avail_out = 1;
            const int result = inflate(&z, Z_NO_FLUSH);
            if (z.avail_out == 0)
                Corrupted(); // more data than declared
            if (result == Z_STREAM_END)
                break;
            // Running out of packed data before the end mark means a truncated stream; without
            // this test the loop would not stop.
            if ((result != Z_OK && result != Z_BUF_ERROR) ||
                (z.avail_in == 0 && FPackedRead >= qint64(FEntry.PackedSize)))
                Corrupted();
        }
    }
    const quint32 expected = FReader.ExpectedCRC(FEntry);
    if (expected != 0 && uiCrc32Final(FCRC) != expected)
        Corrupted();
}

// ---------------------------------------------------------------------------
// TgmZIPStreamWriter

TgmZIPStreamWriter::TgmZIPStreamWriter(QIODevice* stream, bool autoFreeStream)
    : TgmZIPCustomStream(stream, autoFreeStream), FUncaughtAtStart(std::uncaught_exceptions())
{
}

TgmZIPStreamWriter::TgmZIPStreamWriter(const QString& fileName)
    : TgmZIPCustomStream(new QSaveFile(fileName), true), FUncaughtAtStart(std::uncaught_exceptions())
{
    // The base owns the QSaveFile and deletes it, also when opening fails; this typed pointer is
    // kept for the commit in Finish.
    FSaveFile = static_cast<QSaveFile*>(FStream);
    if (!FSaveFile->open(QIODevice::WriteOnly))
        throw EgmZIPWriterError(uiFormat(sgmZIPCannotCreate, {fileName, FSaveFile->errorString()}));
}

TgmZIPStreamWriter::~TgmZIPStreamWriter()
{
    // A different count means that the writer is being destroyed by an exception, and a
    // half-filled archive must not be completed. Comparing with the count at the start, not with
    // 0, keeps this right for a writer created while another exception was unwinding.
    if (FFinished || FFailed || std::uncaught_exceptions() != FUncaughtAtStart)
        return;
    try {
        Finish();
    } catch (...) {
        // A destructor cannot report; the archive stays without a directory
        // (and a file being written keeps its old contents).
    }
}

void TgmZIPStreamWriter::CheckUsable() const
{
    // A failed writer stays failed, since its stream may end in the middle of an entry, and a
    // finished one already has its directory.
    if (FFailed || FFinished)
        throw EgmZIPWriterError(sgmZIPWriterFailed.Text());
}

void TgmZIPStreamWriter::Write(QByteArrayView bytes)
{
    if (FStream->write(bytes.data(), bytes.size()) != bytes.size())
        throw EgmZIPWriterError(sgmZIPStreamWriteError.Text());
}

// Registers the entry without writing anything. The reference leads into FFiles and is good until
// the next entry is added.
TgmZIPFileEntry& TgmZIPStreamWriter::BeginEntry(QByteArrayView name)
{
    // Everything the format cannot hold is refused before a byte is written,
    // so a refusal leaves the archive usable.
    CheckUsable();
    TgmZIPFileEntry e;
    e.Name = NormalizeName(name.toByteArray());
    if (e.Name.size() > 0xFFFF)
        LimitExceeded(name, sgmZIPLimitName);
    if (FFiles.size() >= 0xFFFF)
        LimitExceeded(name, sgmZIPLimitCount);
    // The offset is the stream's own position, so the archive is expected to start at position 0
    // of the stream.
    const qint64 offset = FStream->pos();
    if (offset > kMaxField32)
        LimitExceeded(name, sgmZIPLimitSize);
    e.NameLength = quint16(e.Name.size());
    e.RelativeOffset = quint32(offset);
    e.DateTime = DosDateTimeNow();
    // Names beyond ASCII are stored as UTF-8 and flagged so.
    if (!IsAscii(e.Name))
        e.Flag |= kUtf8NameFlag;
    FFiles.push_back(std::move(e));
    return FFiles.back();
}

void TgmZIPStreamWriter::AddCompressed(QByteArrayView name, QByteArrayView zlibData, quint32 crc, qint64 originalSize,
                                       bool isDirectory)
{
    // An empty file or directory gets the two bytes of an empty deflate
    // stream rather than no data at all, which strict readers reject.
    QByteArrayView raw;
    // A zlib stream has 2 bytes of header and 4 of checksum around the deflate data: of 100 bytes,
    // the 94 from index 2 on are kept.
    if (originalSize > 0 && zlibData.size() > 6)
        raw = zlibData.sliced(2, zlibData.size() - 6); // ZIP holds raw deflate data: no zlib header or trailer
    AddRaw(name, raw, crc, originalSize, isDirectory);
}

void TgmZIPStreamWriter::AddDeflated(QByteArrayView name, QByteArrayView rawDeflate, quint32 crc, qint64 originalSize)
{
    CheckUsable();
    AddRaw(name, rawDeflate, crc, originalSize, false);
}

void TgmZIPStreamWriter::AddRaw(QByteArrayView name, QByteArrayView raw, quint32 crc, qint64 originalSize,
                                bool isDirectory)
{
    static const char kEmptyDeflate[] = {0x03, 0x00};
    if (originalSize <= 0 || raw.isEmpty())
        raw = QByteArrayView(kEmptyDeflate, 2);
    // Tested before BeginEntry, so that a refused entry is not left in FFiles and later listed in
    // the directory.
    if (originalSize > kMaxField32 || raw.size() > kMaxField32)
        LimitExceeded(name, sgmZIPLimitSize);
    TgmZIPFileEntry& e = BeginEntry(name);
    try {
        e.IsDirectory = isDirectory;
        if (originalSize > 0 && !raw.isEmpty()) {
            e.CRC32 = crc;
            e.OriginalSize = quint32(originalSize);
        }
        // For an empty entry this is 2, the length of the empty deflate stream, while OriginalSize
        // keeps its default.
        e.PackedSize = quint32(raw.size());
        QByteArray header;
        header.reserve(kLocalHeaderSize + e.NameLength);
        Put32(header, e.Sign);
        PutSharedFields(header, e);
        Put16(header, e.ExtraLength);
        header.append(e.Name);
        Write(header);
        Write(raw);
    } catch (...) {
        // The entry is already listed and its header or data may be partly written, so the archive
        // cannot go on from here.
        FFailed = true;
        throw;
    }
}

void TgmZIPStreamWriter::AddFile(QByteArrayView name, const char* data, qint64 size)
{
    CheckUsable();
    if (size <= 0) {
        AddCompressed(name, QByteArrayView(), 0, 0);
        return;
    }
    if (size > kMaxField32)
        LimitExceeded(name, sgmZIPLimitSize);
    // A block in memory is compressed in one call, by libdeflate: several
    // times faster than zlib, and denser.
    const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
        libdeflate_alloc_compressor(gmZIPDeflateLevel), &libdeflate_free_compressor);
    if (!compressor)
        throw std::bad_alloc();
    // With room for the bound the output fits whatever the data is, even when it does not shrink;
    // libdeflate reports output that does not fit by returning 0.
    const size_t bound = libdeflate_deflate_compress_bound(compressor.get(), size_t(size));
    QByteArray packed(qsizetype(bound), Qt::Uninitialized);
    const size_t packedSize = libdeflate_deflate_compress(compressor.get(), data, size_t(size), packed.data(), bound);
    if (packedSize == 0)
        throw EgmZIPWriterError(sgmZIPCompressionError.Text());
    AddDeflated(name, QByteArrayView(packed.constData(), qsizetype(packedSize)), uiCrc32(data, size), size);
}

void TgmZIPStreamWriter::AddFile(QByteArrayView name, QIODevice& stream)
{
    CheckUsable();
    // Has to be tried before the general case, because a deflating device refuses to be read.
    // Flush comes first, as the CRC, size and data are final only after it.
    if (auto* deflating = dynamic_cast<TgmDeflatingDevice*>(&stream)) {
        deflating->Flush();
        AddRaw(name, deflating->RawDeflate(), deflating->CRC32(), deflating->UncompressedSize(), false);
    } else if (auto* buffer = dynamic_cast<QBuffer*>(&stream)) {
        // Takes the whole buffer whatever its position, just as other seekable streams are rewound
        // below.
        AddFile(name, buffer->data().constData(), buffer->data().size());
    } else {
        if (!stream.isSequential())
            stream.seek(0);
        const QByteArray all = stream.readAll();
        AddFile(name, all.constData(), all.size());
    }
}

// Nothing is appended to the name; the directory attribute in the central record marks the entry.
void TgmZIPStreamWriter::AddDirectory(QByteArrayView name)
{
    AddCompressed(name, QByteArrayView(), 0, 0, true);
}

void TgmZIPStreamWriter::WriteCentralDirectory()
{
    // Taken before anything is written: this is the directory's offset, which the end record has
    // to carry.
    const qint64 start = FStream->pos();
    QByteArray dir;
    for (const TgmZIPFileEntry& e : FFiles) {
        Put32(dir, kCentralSign);
        Put16(dir, 20); // version made by
        PutSharedFields(dir, e);
        Put16(dir, 0); // extra field
        Put16(dir, 0); // comment
        Put16(dir, 0); // disk start
        Put16(dir, 0); // internal attributes
        Put32(dir, e.IsDirectory ? kDirectoryAttribute : 0);
        Put32(dir, e.RelativeOffset);
        dir.append(e.Name);
    }
    const qint64 dirSize = dir.size();
    // Checked before the write; the sum matters too, because the end record lies behind the
    // directory.
    if (start > kMaxField32 || dirSize > kMaxField32 || start + dirSize > kMaxField32)
        LimitExceeded("", sgmZIPLimitSize);
    Put32(dir, kEndSign);
    Put16(dir, 0);
    Put16(dir, 0);
    // The cast loses nothing, since BeginEntry refuses an entry beyond 65535. The count is written
    // twice, for this disk and for the whole archive.
    Put16(dir, quint16(FFiles.size()));
    Put16(dir, quint16(FFiles.size()));
    Put32(dir, quint32(dirSize));
    Put32(dir, quint32(start));
    Put16(dir, 0);
    Write(dir);
}

void TgmZIPStreamWriter::Finish()
{
    CheckUsable();
    try {
        WriteCentralDirectory();
        // The target file gets its new contents only at this commit, after the directory was
        // written successfully.
        if (FSaveFile && !FSaveFile->commit())
            throw EgmZIPWriterError(uiFormat(sgmZIPCannotCreate, {FSaveFile->fileName(), FSaveFile->errorString()}));
    } catch (...) {
        FFailed = true;
        throw;
    }
    FFinished = true;
}

// ---------------------------------------------------------------------------
// TgmCompressedStream

struct TgmCompressedStream::TZStream
{
    z_stream Z;
    // The bytes of FBuffer that hold compressed data; the rest is room until FinishCompression
    // trims it.
    qint64 Used = 0;
};

TgmCompressedStream::TgmCompressedStream(int compressionLevel, qint64 bufferCapacity)
    : FZ(std::make_unique<TZStream>())
{
    std::memset(&FZ->Z, 0, sizeof FZ->Z);
    if (deflateInit(&FZ->Z, compressionLevel) != Z_OK)
        throw EgmZIPWriterError(sgmZIPCompressionError.Text());
    // The minimum also makes sure that the doubling in Deflate starts from a size above zero.
    FBuffer.resize(qMax<qint64>(bufferCapacity, 64 * 1024));
}

TgmCompressedStream::~TgmCompressedStream()
{
    // After a successful flush FinishCompression has already released the zlib state.
    if (!IsFlushed())
        deflateEnd(&FZ->Z);
}

// Useful only after the flush, because before it the buffer's size includes unused room. The zlib
// stream of empty data is 8 bytes long and leaves 2 here.
QByteArrayView TgmCompressedStream::RawDeflate() const
{
    // ZIP holds raw deflate data: no zlib header or trailer.
    return FBuffer.size() > 6 ? QByteArrayView(FBuffer).sliced(2, FBuffer.size() - 6) : QByteArrayView();
}

void TgmCompressedStream::Deflate(const char* data, qint64 size, int flush)
{
    z_stream& z = FZ->Z;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    // Nothing is pending from an earlier call, since the loop returns only once its input is
    // consumed. next_in is set once and advanced by deflate, so later pieces need only a new
    // avail_in.
    z.avail_in = 0;
    qint64 left = size;
    for (;;) {
        if (z.avail_in == 0 && left > 0) {
            const uInt n = uInt(qMin<qint64>(left, 1 << 30));
            z.avail_in = n;
            left -= n;
        }
        // Keeps at least 16 KB of room for each call: a buffer of 64 KB doubles once more than 48
        // KB are used. next_out is set afterwards because growing may move the buffer.
        if (FBuffer.size() - FZ->Used < 16 * 1024)
            FBuffer.resize(FBuffer.size() * 2);
        z.next_out = reinterpret_cast<Bytef*>(FBuffer.data() + FZ->Used);
        z.avail_out = uInt(qMin<qint64>(FBuffer.size() - FZ->Used, 1 << 30));
        const uInt before = z.avail_out;
        // Z_FINISH may be passed only with the last piece of input, as zlib accepts no more data
        // after it.
        const int ret = deflate(&z, (left > 0 && flush == Z_FINISH) ? Z_NO_FLUSH : flush);
        FZ->Used += before - z.avail_out;
        // Z_BUF_ERROR is let through: it means that no progress was possible, as with an empty
        // write, and the test below ends the loop.
        if (ret == Z_STREAM_ERROR)
            throw EgmZIPWriterError(sgmZIPCompressionError.Text());
        // Output that was filled to the brim may leave more waiting inside zlib, so another round
        // with a larger buffer follows. Finishing ends only when zlib reports the end of the
        // stream.
        if (flush == Z_FINISH ? ret == Z_STREAM_END : (z.avail_in == 0 && left == 0 && z.avail_out != 0))
            return;
    }
}

bool TgmCompressedStream::Compress(const char* data, qint64 size)
{
    // Turns the exception into the error string and false, which writeData reports as -1. Errors
    // while finishing are not caught and reach the caller of Flush.
    try {
        Deflate(data, size, Z_NO_FLUSH);
    } catch (const EgmException& e) {
        setErrorString(e.Message());
        return false;
    }
    return true;
}

void TgmCompressedStream::FinishCompression()
{
    Deflate(nullptr, 0, Z_FINISH);
    deflateEnd(&FZ->Z);
    // Cuts off the unused room, so that the last four bytes are the checksum that RawDeflate
    // removes.
    FBuffer.resize(FZ->Used);
}
