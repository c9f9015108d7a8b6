#pragma once
// The ZIP container of XLSX and ODS packages and of the theme part of XLS
// files: a reader (directory, lookup by name, extraction of stored and
// deflated entries with a CRC check) and a writer (entries appended as they
// are added, the central directory at the end), plus TgmCompressedStream,
// the deflating device (DeflatingDevice.h) that compresses a part on the
// caller's thread while it is written.
//
// Supported: one disk, no ZIP64, no encryption, methods 0 (stored) and 8
// (deflate). Entries hold raw deflate data. A block in memory is deflated in
// one call by libdeflate; a part written as a stream goes through a
// deflating device (TgmParallelDeflateStream: libdeflate on chunks joined
// into one stream; TgmCompressedStream: zlib in its zlib-wrapped mode, the
// 2-byte header and the 4-byte Adler-32 trailer cut off). Reading inflates
// a whole entry in one call with libdeflate into a buffer of the declared
// size: entries are parts of a document, whose sizes are known and bounded,
// and one call runs several times faster than a stream fed in blocks.
//
// Hostile archives fail cleanly: declared sizes and offsets are checked
// against the archive before use, an entry never inflates past its declared
// size nor past the reader's limits (an absolute size, and a ratio of
// inflated to packed size above a floor), and truncated data and wrong CRCs
// are errors. The writer refuses what the format cannot hold, and an archive
// whose save failed gets no central directory, so it never looks complete.

#include "platform/Exception.h"
#include "spreadsheet/formats/zip/DeflatingDevice.h"

#include <QByteArray>
#include <QIODevice>

#include <memory>
#include <mutex>
#include <vector>

class QSaveFile;
struct TuiResourceString;

// Structural damage of an archive, bad data and CRC mismatches.
GM_DECLARE_EXCEPTION(EgmPackedStreamReader, EgmException);
GM_DECLARE_EXCEPTION(EgmZIPUnsupportedCompressionMethod, EgmException);
// Compression errors and archives the format cannot hold.
GM_DECLARE_EXCEPTION(EgmZIPWriterError, EgmException);

extern const TuiResourceString sgmZIPCorrupted;
extern const TuiResourceString sgmZIPCompressionError;

struct TgmZIPFileEntry
{
    // The local file header as stored (30 bytes on disk).
    quint32 Sign = 0x04034B50;
    quint16 VersionToExtract = 20;
    quint16 Flag = 0;
    quint16 Method = 8;
    quint32 DateTime = 0; // MS-DOS time (low word) and date (high word)
    quint32 CRC32 = 0;
    quint32 PackedSize = 0;
    quint32 OriginalSize = 0;
    quint16 NameLength = 0;
    quint16 ExtraLength = 0;

    bool IsDirectory = false;
    QByteArray Name; // UTF-8, "/"-separated, no leading "/"
    quint32 RelativeOffset = 0;
};

class TgmZIPCustomStream
{
public:
    virtual ~TgmZIPCustomStream();
    TgmZIPCustomStream(const TgmZIPCustomStream&) = delete;
    TgmZIPCustomStream& operator=(const TgmZIPCustomStream&) = delete;

    const std::vector<TgmZIPFileEntry>& Files() const { return FFiles; }

protected:
    // Over a caller's stream, freed with the object when autoFreeStream is set.
    TgmZIPCustomStream(QIODevice* stream, bool autoFreeStream);

    QIODevice* FStream;
    bool FAutoFreeStream;
    std::vector<TgmZIPFileEntry> FFiles;
};

class TgmZIPStreamReader : public TgmZIPCustomStream
{
public:
    // No entry may extract to more than this unless the limit is raised.
    static constexpr qint64 kDefaultMaxEntrySize = qint64(1) << 30;
    // Sheet parts pack 5 to 20 times; an entry that claims to inflate more
    // than this many times its packed size is a bomb, once it is past the
    // floor below which any ratio is harmless.
    static constexpr double kDefaultMaxEntryRatio = 200;
    static constexpr qint64 kDefaultEntryRatioFloor = qint64(64) << 20;

    // Reads the directory; raises EgmPackedStreamReader for a damaged one.
    // A stream that does not begin with a local header reads as empty.
    explicit TgmZIPStreamReader(QIODevice* stream, bool autoFreeStream = false);
    explicit TgmZIPStreamReader(const QString& fileName);
    ~TgmZIPStreamReader() override;

    bool Exists(QByteArrayView name) const { return Find(name) != nullptr; }
    // The entry of that name ignoring ASCII case, after "folder/../" pairs
    // and a leading "/" are removed; nullptr when there is none.
    const TgmZIPFileEntry* Find(QByteArrayView name) const;
    // Appends the entry's data to the target; false when there is none.
    bool Extract(QByteArrayView name, QIODevice& target);
    void Extract(const TgmZIPFileEntry& entry, QIODevice& target);
    // The entry's data in memory, inflated straight into the array: hand it
    // on by moving (an XML document parses it in place) to keep one copy.
    QByteArray ExtractToBytes(const TgmZIPFileEntry& entry);
    // The entry's data into target, which holds entry.OriginalSize bytes.
    // Check the entry first (CheckEntry) before making room for it.
    void ExtractTo(const TgmZIPFileEntry& entry, char* target);
    // Raises what extracting the entry would raise for its method, its sizes
    // and its place in the archive; the data itself is not read. Answers
    // where the entry's data starts.
    qint64 CheckEntry(const TgmZIPFileEntry& entry) const;

    // A decompression bomb is refused: no entry extracts to more bytes than
    // MaxEntrySize, nor to more than MaxEntryRatio times its packed size when
    // it extracts to more than EntryRatioFloor bytes.
    qint64 MaxEntrySize() const { return FMaxEntrySize; }
    void SetMaxEntrySize(qint64 value) { FMaxEntrySize = value; }
    double MaxEntryRatio() const { return FMaxEntryRatio; }
    void SetMaxEntryRatio(double value) { FMaxEntryRatio = value; }
    qint64 EntryRatioFloor() const { return FEntryRatioFloor; }
    void SetEntryRatioFloor(qint64 value) { FEntryRatioFloor = value; }

private:
    friend class TgmZIPEntryStream;
    void ReadCentralDirectory();
    // Safe on several threads at once: entries may be read side by side.
    void ReadExact(qint64 pos, char* data, qint64 size);
    // The CRC the entry's data must have; 0 when the archive gives none.
    quint32 ExpectedCRC(const TgmZIPFileEntry& entry) const;
    void Inflate(const TgmZIPFileEntry& entry, qint64 dataStart, char* target);
    [[noreturn]] void Corrupted(const TgmZIPFileEntry& entry) const;

    std::unique_ptr<QIODevice> FOwnedFile;
    std::mutex FReadMutex;
    qint64 FSize = 0;
    qint64 FMaxEntrySize = kDefaultMaxEntrySize;
    double FMaxEntryRatio = kDefaultMaxEntryRatio;
    qint64 FEntryRatioFloor = kDefaultEntryRatioFloor;
    // Made on the first deflated entry and kept for the next ones.
    struct TDecompressor;
    std::unique_ptr<TDecompressor> FDecompressor;
    // Packed data read from a stream that cannot show it in place, kept for
    // the next entry: fresh memory costs more to touch than to reuse.
    std::unique_ptr<char[]> FPacked;
    qint64 FPackedCapacity = 0;
    // Central-directory CRCs, for entries whose local header leaves it 0
    // (those written with a data descriptor).
    std::vector<quint32> FCentralCRC;
};

// One entry of a reader extracted a piece at a time, for parts too large to
// hold whole (the rows of a big sheet): the memory it takes does not grow
// with the entry. It keeps every bound of whole extraction: the entry is
// checked as CheckEntry does before anything is read, it never yields more
// bytes than its declared size, and data that ends early, runs on past
// that size or fails its CRC raises EgmPackedStreamReader (the CRC when the
// last piece is read).
class TgmZIPEntryStream
{
public:
    TgmZIPEntryStream(TgmZIPStreamReader& reader, const TgmZIPFileEntry& entry);
    ~TgmZIPEntryStream();
    TgmZIPEntryStream(const TgmZIPEntryStream&) = delete;
    TgmZIPEntryStream& operator=(const TgmZIPEntryStream&) = delete;

    // Up to size next bytes of the entry into data; 0 once all were read.
    qint64 Read(char* data, qint64 size);
    // Appends up to size next bytes to target; answers how many.
    qint64 ReadAppend(QByteArray& target, qint64 size);
    bool AtEnd() const { return FLeft == 0 && FChecked; }
    qint64 Size() const { return FEntry.OriginalSize; }

private:
    // Next packed bytes into the input of the inflater.
    void FillInput();
    // At the declared end: the data must end there, with its CRC.
    void Finish();
    [[noreturn]] void Corrupted() const;

    TgmZIPStreamReader& FReader;
    const TgmZIPFileEntry& FEntry;
    qint64 FDataStart = 0;
    qint64 FPackedRead = 0;
    qint64 FLeft = 0;
    quint32 FCRC;
    bool FChecked = false;
    struct TInflater;
    std::unique_ptr<TInflater> FInflater;
};

class TgmCompressedStream;

class TgmZIPStreamWriter : public TgmZIPCustomStream
{
public:
    explicit TgmZIPStreamWriter(QIODevice* stream, bool autoFreeStream = false);
    // Writes through a temporary file that replaces the file only when
    // Finish succeeds, so a failed save leaves the old file.
    explicit TgmZIPStreamWriter(const QString& fileName);
    // Finishes the archive unless it failed, is finished, or the writer goes
    // away while an exception is in flight (a half-written archive then
    // stays without a directory). Call Finish to see its errors.
    ~TgmZIPStreamWriter() override;

    // Compresses a block and appends the entry; a size of 0 gives an empty entry.
    void AddFile(QByteArrayView name, const char* data, qint64 size);
    // Appends a stream's contents: a deflating device's compressed data
    // (flushed first), any other stream read whole from its start.
    void AddFile(QByteArrayView name, QIODevice& stream);
    void AddFile(QByteArrayView name, std::unique_ptr<QIODevice> stream) { AddFile(name, *stream); }
    void AddDirectory(QByteArrayView name);
    // Appends an entry whose data is already raw deflate data (no zlib
    // header or trailer) of originalSize bytes with that CRC-32.
    void AddDeflated(QByteArrayView name, QByteArrayView rawDeflate, quint32 crc, qint64 originalSize);
    // Writes the central directory and the end record.
    void Finish();
    // Gives the archive up: it gets no central directory, not even from the
    // destructor (a save that failed must not look finished).
    void Abandon() { FFailed = FFailed || !FFinished; }
    bool IsFinished() const { return FFinished; }

private:
    TgmZIPFileEntry& BeginEntry(QByteArrayView name);
    void AddCompressed(QByteArrayView name, QByteArrayView zlibData, quint32 crc, qint64 originalSize,
                       bool isDirectory = false);
    void AddRaw(QByteArrayView name, QByteArrayView raw, quint32 crc, qint64 originalSize, bool isDirectory);
    void Write(QByteArrayView bytes);
    void CheckUsable() const;
    void WriteCentralDirectory();

    QSaveFile* FSaveFile = nullptr; // the owned stream, when writing a file
    bool FFinished = false;
    bool FFailed = false;
    int FUncaughtAtStart = 0;
};

// A deflating device that compresses on the caller's thread with zlib into
// a growing buffer, for parts too small to be worth cutting into chunks.
class TgmCompressedStream : public TgmDeflatingDevice
{
public:
    // level: zlib's compression level (-1 for its default).
    explicit TgmCompressedStream(int compressionLevel = -1, qint64 bufferCapacity = 0);
    ~TgmCompressedStream() override;

    // The zlib-wrapped compressed bytes.
    const QByteArray& Buffer() const { return FBuffer; }
    // The buffer without its 2-byte zlib header and 4-byte Adler-32 trailer.
    QByteArrayView RawDeflate() const override;

protected:
    bool Compress(const char* data, qint64 size) override;
    void FinishCompression() override;

private:
    void Deflate(const char* data, qint64 size, int flush);

    struct TZStream;
    std::unique_ptr<TZStream> FZ;
    QByteArray FBuffer;
};
