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
// however large the part. The CRC-32 and size are of the uncompressed bytes.

#include <QByteArray>
#include <QIODevice>

#include <memory>

class TgmParallelDeflateStream : public QIODevice
{
public:
    static constexpr qint64 ChunkSize = qint64(1) << 20;
    static constexpr int MaxWorkers = 8;

    // level: zlib's compression level (-1 for its default).
    explicit TgmParallelDeflateStream(int compressionLevel = -1);
    // Stops and joins the workers; the data is dropped unless Flush ran.
    ~TgmParallelDeflateStream() override;

    bool isSequential() const override { return true; }
    bool seek(qint64) override { return false; }

    // Compresses what is left and waits for every chunk; raises
    // EgmZIPWriterError when compression failed. CRC32, UncompressedSize and
    // Data are final then.
    void Flush();
    bool IsFlushed() const { return FFlushed; }
    quint32 CRC32() const { return FCRC32; }
    qint64 UncompressedSize() const { return FUncompressedSize; }
    // The raw deflate data.
    const QByteArray& Data() const { return FData; }

protected:
    qint64 readData(char*, qint64) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    struct TShared;
    void Submit(bool last);
    void Collect(bool all);

    std::unique_ptr<TShared> FShared;
    int FLevel;
    QByteArray FChunk;
    QByteArray FDictionary;
    QByteArray FData;
    quint32 FCRC32;
    qint64 FUncompressedSize = 0;
    bool FFlushed = false;
};
