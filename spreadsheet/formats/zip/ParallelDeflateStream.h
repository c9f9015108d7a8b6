#pragma once
// A write-only stream that deflates what it receives on several threads:
// the data is cut into chunks of ChunkSize bytes, each compressed by zlib at
// the given level into raw deflate data, with the last 32 KiB of the chunk
// before it as the dictionary (so the ratio is that of one stream) and, but
// for the last, ended by a sync flush on a byte boundary. The compressed
// chunks joined in order are one valid deflate stream, as ZIP entries hold
// it.
//
// A part smaller than one chunk is compressed on the caller's thread; worker
// threads are started with the second chunk, at most MaxWorkers of them,
// and at most twice as many chunks wait for them, so memory stays bounded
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

    // level: zlib's compression level (-1 for its default).
    explicit TgmParallelDeflateStream(int compressionLevel = -1);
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
    int FLevel;
    QByteArray FChunk;
    QByteArray FDictionary;
    QByteArray FData;
};
