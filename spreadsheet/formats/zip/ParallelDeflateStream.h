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

#include "spreadsheet/formats/zip/DeflatingDevice.h"

#include <QByteArray>

#include <memory>

class TgmParallelDeflateStream : public TgmDeflatingDevice
{
public:
    static constexpr qint64 ChunkSize = qint64(1) << 20;
    static constexpr int MaxWorkers = 8;
    // compressionLevel: libdeflate's (1 to 12).
    explicit TgmParallelDeflateStream(int compressionLevel = gmZIPDeflateLevel);
    // Stops and joins the workers; the data is dropped unless Flush ran.
    ~TgmParallelDeflateStream() override;

    // The raw deflate data; Flush waits for every chunk first.
    const QByteArray& Data() const { return FData; }
    QByteArrayView RawDeflate() const override { return FData; }

protected:
    bool Compress(const char* data, qint64 size) override;
    void FinishCompression() override;

private:
    struct TShared;
    void Submit(bool last);
    void Collect(bool all);

    std::unique_ptr<TShared> FShared;
    QByteArray FChunk;
    QByteArray FData;
    // The CRC-32 of the chunks collected so far (0 for none).
    quint32 FCrc = 0;
};
