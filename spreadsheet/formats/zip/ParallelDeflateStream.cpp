#include "spreadsheet/formats/zip/ParallelDeflateStream.h"

#include "platform/Crc32.h"
#include "platform/HugePageAllocator.h"
#include "platform/Localizer.h"
#include "spreadsheet/formats/zip/DeflateJoin.h"
#include "spreadsheet/formats/zip/Zip.h"

#include <QThread>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include <libdeflate.h>
#include <zlib.h>

namespace {

// One chunk: its input and what it became.
struct TChunkJob
{
    QByteArray Input;
    QByteArray Output;
    // The CRC-32 of the input, worked out where it is compressed.
    quint32 Crc = 0;
    bool Last = false;
    bool Done = false;
    bool Failed = false;
};

// A libdeflate compressor for one thread (one may not be shared).
class TChunkCompressor
{
public:
    explicit TChunkCompressor(int ALevel) : FCompressor(libdeflate_alloc_compressor(ALevel)) {}
    ~TChunkCompressor() { libdeflate_free_compressor(FCompressor); }
    TChunkCompressor(const TChunkCompressor&) = delete;
    TChunkCompressor& operator=(const TChunkCompressor&) = delete;

    // The chunk as raw deflate data; any but the last made joinable. False
    // when even the fallback failed.
    bool Compress(TChunkJob& AJob)
    {
        AJob.Crc = uiCrc32(AJob.Input.constData(), AJob.Input.size());
        if (FCompressor) {
            const size_t bound = libdeflate_deflate_compress_bound(FCompressor, size_t(AJob.Input.size()));
            AJob.Output.resize(qsizetype(bound));
            const size_t size = libdeflate_deflate_compress(FCompressor, AJob.Input.constData(),
                                                            size_t(AJob.Input.size()), AJob.Output.data(), bound);
            AJob.Output.resize(qsizetype(size));
            if (size > 0 && (AJob.Last || gmDeflateMakeJoinable(AJob.Output)))
                return true;
        }
        // No compressor to be had (out of memory) or data the join could not
        // walk: zlib's streaming deflate writes the same thing more slowly.
        return ZlibCompress(AJob);
    }

private:
    static bool ZlibCompress(TChunkJob& AJob)
    {
        z_stream z;
        std::memset(&z, 0, sizeof z);
        if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return false;
        // The bound of one deflate call plus the few bytes a sync flush adds.
        AJob.Output.resize(qsizetype(deflateBound(&z, uLong(AJob.Input.size()))) + 16);
        z.next_in = reinterpret_cast<Bytef*>(AJob.Input.data());
        z.avail_in = uInt(AJob.Input.size());
        z.next_out = reinterpret_cast<Bytef*>(AJob.Output.data());
        z.avail_out = uInt(AJob.Output.size());
        const int ret = deflate(&z, AJob.Last ? Z_FINISH : Z_SYNC_FLUSH);
        const bool ok = AJob.Last ? ret == Z_STREAM_END : (ret == Z_OK && z.avail_in == 0 && z.avail_out != 0);
        AJob.Output.resize(qsizetype(z.total_out));
        deflateEnd(&z);
        return ok;
    }

    libdeflate_compressor* FCompressor;
};

} // namespace

struct TgmParallelDeflateStream::TShared
{
    std::mutex Mutex;
    std::condition_variable WorkReady;
    std::condition_variable JobDone;
    // In submission order; the workers take the first one not yet taken.
    std::deque<std::shared_ptr<TChunkJob>> Jobs;
    std::deque<std::shared_ptr<TChunkJob>> Pending;
    std::vector<std::thread> Workers;
    // Chunk buffers given back by finished jobs: fresh megabytes cost page
    // faults on every touch, reused ones do not.
    std::vector<QByteArray> SpareInputs;
    // And their outputs, once joined to the data.
    std::vector<QByteArray> SpareOutputs;
    bool Stop = false;
    int Level = 0;
    // The caller's own, for chunks it compresses itself.
    std::unique_ptr<TChunkCompressor> CallerCompressor;

    bool CompressOnCaller(TChunkJob& AJob)
    {
        if (!CallerCompressor)
            CallerCompressor = std::make_unique<TChunkCompressor>(Level);
        return CallerCompressor->Compress(AJob);
    }

    void Run()
    {
        TChunkCompressor compressor(Level);
        for (;;) {
            std::shared_ptr<TChunkJob> job;
            {
                std::unique_lock lock(Mutex);
                WorkReady.wait(lock, [this] { return Stop || !Pending.empty(); });
                if (Pending.empty())
                    return;
                job = std::move(Pending.front());
                Pending.pop_front();
            }
            bool ok = false;
            // Nothing may leave a worker: a chunk without memory for its
            // output fails the part, which the caller raises.
            try {
                ok = compressor.Compress(*job);
            } catch (const std::bad_alloc&) {
            }
            {
                std::lock_guard lock(Mutex);
                job->Failed = !ok;
                job->Done = true;
            }
            JobDone.notify_all();
        }
    }

    void StopWorkers()
    {
        {
            std::lock_guard lock(Mutex);
            Stop = true;
            Pending.clear();
        }
        WorkReady.notify_all();
        for (std::thread& worker : Workers)
            worker.join();
        Workers.clear();
    }
};

TgmParallelDeflateStream::TgmParallelDeflateStream(int compressionLevel)
    : FShared(std::make_unique<TShared>())
{
    FShared->Level = compressionLevel;
    FChunk.resize(ChunkSize + MinRoom);
    // Each chunk's CRC is worked out with its compression, off the thread
    // that writes, and the chunks' CRCs are joined in order.
    LeaveCRC32ToSubclass();
}

TgmParallelDeflateStream::~TgmParallelDeflateStream()
{
    FShared->StopWorkers();
}

TgmParallelDeflateStream::TData::~TData()
{
    if (Bytes)
        gmFreeZeroedBlock(Bytes, Capacity);
}

void TgmParallelDeflateStream::TData::Append(const char* ABytes, size_t ASize)
{
    if (Capacity - Size < ASize) {
        size_t capacity = std::max(2 * Capacity, Size + ASize);
        char* bytes = static_cast<char*>(gmAllocateZeroedBlock(capacity));
        if (Size > 0)
            std::memcpy(bytes, Bytes, Size);
        if (Bytes)
            gmFreeZeroedBlock(Bytes, Capacity);
        Bytes = bytes;
        Capacity = capacity;
    }
    if (ASize > 0)
        std::memcpy(Bytes + Size, ABytes, ASize);
    Size += ASize;
}

bool TgmParallelDeflateStream::Compress(const char* data, qint64 size)
{
    while (size > 0) {
        const qint64 n = std::min(size, ChunkSize - FChunkUsed);
        std::memcpy(FChunk.data() + FChunkUsed, data, size_t(n));
        FChunkUsed += n;
        data += n;
        size -= n;
        if (FChunkUsed >= ChunkSize)
            NextChunk();
    }
    return true;
}

char* TgmParallelDeflateStream::Room(qint64& ASize)
{
    ASize = ChunkSize + MinRoom - FChunkUsed;
    return FChunk.data() + FChunkUsed;
}

void TgmParallelDeflateStream::Commit(qint64 ASize)
{
    if (ASize <= 0)
        return;
    if (!CountWritten(FChunk.constData() + FChunkUsed, ASize))
        throw EgmZIPWriterError(errorString());
    FChunkUsed += ASize;
    while (FChunkUsed >= ChunkSize)
        NextChunk();
}

void TgmParallelDeflateStream::NextChunk()
{
    QByteArray next;
    {
        std::lock_guard lock(FShared->Mutex);
        if (!FShared->SpareInputs.empty()) {
            next = std::move(FShared->SpareInputs.back());
            FShared->SpareInputs.pop_back();
        }
    }
    next.resize(ChunkSize + MinRoom);
    const qint64 over = FChunkUsed - ChunkSize;
    std::memcpy(next.data(), FChunk.constData() + ChunkSize, size_t(over));
    FChunk.resize(ChunkSize);
    QByteArray full = std::move(FChunk);
    FChunk = std::move(next);
    FChunkUsed = over;
    Submit(std::move(full), false);
}

void TgmParallelDeflateStream::Submit(QByteArray AInput, bool last)
{
    auto job = std::make_shared<TChunkJob>();
    job->Last = last;
    job->Input = std::move(AInput);
    TShared& shared = *FShared;
    {
        std::lock_guard lock(shared.Mutex);
        if (!shared.SpareOutputs.empty()) {
            job->Output = std::move(shared.SpareOutputs.back());
            shared.SpareOutputs.pop_back();
        }
    }
    // The whole part in one chunk: no thread is worth starting.
    if (last && shared.Jobs.empty()) {
        job->Failed = !shared.CompressOnCaller(*job);
        job->Done = true;
        shared.Jobs.push_back(std::move(job));
        return;
    }
    {
        std::lock_guard lock(shared.Mutex);
        shared.Jobs.push_back(job);
        shared.Pending.push_back(job);
    }
    // The cores this process may run on (its affinity, not the machine's
    // count), one of them kept for the caller that writes the data: on one
    // core the caller compresses each chunk itself, without threads that
    // would only take turns with it.
    const int wanted = std::clamp(QThread::idealThreadCount() - 1, 0, MaxWorkers);
    if (int(shared.Workers.size()) < wanted && int(shared.Workers.size()) < int(shared.Jobs.size())) {
        try {
            shared.Workers.emplace_back([&shared] { shared.Run(); });
        } catch (const std::system_error&) {
            // No thread to be had: the workers there are carry on, and
            // without any the caller compresses.
        }
    }
    if (shared.Workers.empty()) {
        std::shared_ptr<TChunkJob> inline_;
        {
            std::lock_guard lock(shared.Mutex);
            inline_ = std::move(shared.Pending.front());
            shared.Pending.pop_front();
        }
        inline_->Failed = !shared.CompressOnCaller(*inline_);
        inline_->Done = true;
    }
    shared.WorkReady.notify_one();
    // Bounded memory: wait for the oldest chunks while too many are waiting.
    Collect(false);
}

void TgmParallelDeflateStream::Collect(bool all)
{
    TShared& shared = *FShared;
    const size_t limit = all ? 0 : size_t(2 * MaxWorkers);
    std::unique_lock lock(shared.Mutex);
    while (!shared.Jobs.empty()) {
        std::shared_ptr<TChunkJob> front = shared.Jobs.front();
        if (!front->Done) {
            if (shared.Jobs.size() <= limit)
                return;
            shared.JobDone.wait(lock, [&front] { return front->Done; });
        }
        if (front->Failed)
            throw EgmZIPWriterError(sgmZIPCompressionError.Text());
        FData.Append(front->Output.constData(), size_t(front->Output.size()));
        FCrc = quint32(crc32_combine(FCrc, front->Crc, z_off_t(front->Input.size())));
        if (front->Input.capacity() >= ChunkSize + MinRoom) {
            shared.SpareInputs.push_back(std::move(front->Input));
            shared.SpareOutputs.push_back(std::move(front->Output));
        }
        shared.Jobs.pop_front();
    }
}

void TgmParallelDeflateStream::FinishCompression()
{
    if (UncompressedSize() > 0) {
        FChunk.resize(FChunkUsed);
        Submit(std::move(FChunk), true);
        FChunk = QByteArray();
        FChunkUsed = 0;
    }
    Collect(true);
    FShared->StopWorkers();
    SetFinishedCRC32(FCrc);
}
