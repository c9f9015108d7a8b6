#pragma once
// A write-only stream that deflates what it receives on several threads:
// the data is cut into chunks of ChunkSize bytes, each compressed whole by
// libdeflate (several times faster than zlib's streaming deflate, and
// denser) and, but for the last, made joinable (DeflateJoin.h): its final
// flag cleared and an empty stored block ending it on a byte boundary. The
// compressed chunks joined in order are one valid deflate stream, as ZIP
// entries hold it. A chunk starts without the history of the one before;
// at a megabyte a chunk that costs well under one percent of the size.
//
// A part smaller than one chunk is compressed on the caller's thread; worker
// threads are started with the second chunk, at most MaxWorkers of them and
// one fewer than the cores the process may use (none on one core, where the
// caller compresses every chunk), and at most twice MaxWorkers chunks wait
// for them, so memory stays bounded
// however large the part. The CRC-32 and size are of the uncompressed bytes
// (TgmDeflatingDevice keeps them).
//
// A writer that builds its bytes in place (Room, Commit) writes them
// straight into the chunk being filled, without the copy a write makes; the
// chunks are cut at the same places either way, so the data does not
// depend on how it was written.

#include "spreadsheet/formats/zip/DeflatingDevice.h"

#include <QByteArray>

#include <memory>

class TgmParallelDeflateStream : public TgmDeflatingDevice
{
public:
    static constexpr qint64 ChunkSize = qint64(1) << 20;
    static constexpr int MaxWorkers = 8;
    // The least room Room gives.
    static constexpr qint64 MinRoom = qint64(256) << 10;
    // compressionLevel: libdeflate's (1 to 12).
    explicit TgmParallelDeflateStream(int compressionLevel = gmZIPDeflateLevel);
    // Stops and joins the workers; the data is dropped unless Flush ran.
    ~TgmParallelDeflateStream() override;

    // The raw deflate data; Flush waits for every chunk first.
    QByteArrayView Data() const { return QByteArrayView(FData.Bytes, qsizetype(FData.Size)); }
    QByteArrayView RawDeflate() const override { return Data(); }

    // Room for the next bytes, at least MinRoom of them, to be written in
    // place, until Flush; Commit(n) takes the first n as the next bytes of
    // the data (as write would) and makes the room void, and so does a
    // write.
    char* Room(qint64& ASize);
    // Raises EgmZIPWriterError when the data is finished or a chunk failed.
    void Commit(qint64 ASize);

protected:
    bool Compress(const char* data, qint64 size) override;
    void FinishCompression() override;

private:
    struct TShared;
    // The filled chunk to its workers and a spare one in its place, with
    // what was written past the chunk's end moved to its start.
    void NextChunk();
    void Submit(QByteArray AInput, bool last);
    void Collect(bool all);

    std::unique_ptr<TShared> FShared;
    // ChunkSize bytes and MinRoom more for Room; FChunkUsed of them hold
    // data.
    QByteArray FChunk;
    qint64 FChunkUsed = 0;
    // The compressed data, in a block that is mapped apart once large: a
    // large part's data faults its pages in once per 2 MiB rather than once
    // per page.
    struct TData
    {
        char* Bytes = nullptr;
        size_t Size = 0;
        size_t Capacity = 0;
        TData() = default;
        TData(const TData&) = delete;
        TData& operator=(const TData&) = delete;
        ~TData();
        void Append(const char* ABytes, size_t ASize);
    };
    TData FData;
    // The CRC-32 of the chunks collected so far (0 for none).
    quint32 FCrc = 0;
};
