#pragma once
// The write-only device through which a part is compressed while it is
// written: what it receives is deflated, and the CRC-32 and size of the
// uncompressed bytes are kept, so that a part reaches a ZIP archive without
// an uncompressed copy in memory. Reading and seeking are refused, and so is
// writing once the data is finished.
//
// A subclass brings the compression (on the caller's thread, or on several);
// this base owns the device side: the write-only mode, the running CRC and
// size, and the finishing step that makes them final. The ZIP writer takes
// any deflating device's raw deflate data as the entry's data.

#include <QByteArray>
#include <QIODevice>

// libdeflate's compression level (1 to 12) for the entries an archive is
// written with, chosen by measurement on the 200 MB sheet part of a 4 M-cell
// workbook (bench/XLSXWriteBench): level 4 packs it as densely as zlib's
// default did (within 4%) three times faster; 6 packs 15% denser at twice
// the time of 4, which a save on few cores waits for; 1 is twice as fast
// again but a fifth larger.
constexpr int gmZIPDeflateLevel = 4;

class TgmDeflatingDevice : public QIODevice
{
public:
    ~TgmDeflatingDevice() override;

    bool isSequential() const override { return true; }
    bool seek(qint64) override { return false; }

    // Compresses what is left and ends the data; CRC32, UncompressedSize and
    // RawDeflate are final then. Raises EgmZIPWriterError when compression
    // failed. A second call does nothing.
    void Flush();
    bool IsFlushed() const { return FFlushed; }
    quint32 CRC32() const { return FCRC32; }
    qint64 UncompressedSize() const { return FUncompressedSize; }
    // The compressed data as raw deflate data (no zlib header or trailer),
    // as a ZIP entry holds it; meaningful once flushed.
    virtual QByteArrayView RawDeflate() const = 0;

protected:
    // Opens the device for writing.
    TgmDeflatingDevice();
    // For a subclass that works out the CRC-32 itself, beside the
    // compression (on the threads that compress): writeData then keeps only
    // the size, and FinishCompression gives the finished CRC.
    void LeaveCRC32ToSubclass() { FKeepsCRC32 = false; }
    // Counts the next bytes (and their CRC-32, unless left to the
    // subclass); false, after the error string was set, once the data is
    // finished. writeData counts what it receives; a subclass that takes
    // bytes by another road counts them itself.
    bool CountWritten(const char* data, qint64 size);
    void SetFinishedCRC32(quint32 ACRC32) { FCRC32 = ACRC32; }

    // The next bytes to compress; false when they could not be, after the
    // error string was set.
    virtual bool Compress(const char* data, qint64 size) = 0;
    // Compresses what is still held and ends the compressed data.
    virtual void FinishCompression() = 0;

    qint64 readData(char*, qint64) final;
    qint64 writeData(const char* data, qint64 size) final;

private:
    quint32 FCRC32;
    qint64 FUncompressedSize = 0;
    bool FFlushed = false;
    bool FKeepsCRC32 = true;
};
