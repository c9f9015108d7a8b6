#include "spreadsheet/formats/zip/ParallelDeflateStream.h"

#include "platform/Localizer.h"
#include "spreadsheet/formats/zip/Zip.h"

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <zlib.h>

namespace {

constexpr int kDictionarySize = 32 * 1024;

// One chunk: its input, the dictionary before it, and what it became.
struct TChunkJob
{
    QByteArray Input;
    QByteArray Dictionary;
    QByteArray Output;
    bool Last = false;
    bool Done = false;
    bool Failed = false;
};

// Raw deflate of one chunk; false on a zlib error.
bool DeflateChunk(TChunkJob& AJob, int ALevel)
{
    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (deflateInit2(&z, ALevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    bool ok = true;
    if (!AJob.Dictionary.isEmpty())
        ok = deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(AJob.Dictionary.constData()),
                                  uInt(AJob.Dictionary.size())) == Z_OK;
    // The bound of one deflate call plus the few bytes a sync flush adds.
    AJob.Output.resize(qsizetype(deflateBound(&z, uLong(AJob.Input.size()))) + 16);
    z.next_in = reinterpret_cast<Bytef*>(AJob.Input.data());
    z.avail_in = uInt(AJob.Input.size());
    z.next_out = reinterpret_cast<Bytef*>(AJob.Output.data());
    z.avail_out = uInt(AJob.Output.size());
    if (ok) {
        const int ret = deflate(&z, AJob.Last ? Z_FINISH : Z_SYNC_FLUSH);
        ok = AJob.Last ? ret == Z_STREAM_END : (ret == Z_OK && z.avail_in == 0 && z.avail_out != 0);
    }
    AJob.Output.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return ok;
}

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
    bool Stop = false;
    int Level = -1;

    void Run()
    {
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
            const bool ok = DeflateChunk(*job, Level);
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
    : FShared(std::make_unique<TShared>()), FLevel(compressionLevel)
{
    FShared->Level = compressionLevel;
    FChunk.reserve(ChunkSize);
}

TgmParallelDeflateStream::~TgmParallelDeflateStream()
{
    FShared->StopWorkers();
}

bool TgmParallelDeflateStream::Compress(const char* data, qint64 size)
{
    qint64 left = size;
    while (left > 0) {
        const qint64 room = ChunkSize - FChunk.size();
        const qint64 n = std::min(room, left);
        FChunk.append(data, qsizetype(n));
        data += n;
        left -= n;
        if (FChunk.size() >= ChunkSize)
            Submit(false);
    }
    return true;
}

void TgmParallelDeflateStream::Submit(bool last)
{
    auto job = std::make_shared<TChunkJob>();
    job->Last = last;
    job->Dictionary = FDictionary;
    FDictionary = FChunk.right(kDictionarySize);
    job->Input = std::move(FChunk);
    FChunk = QByteArray();
    TShared& shared = *FShared;
    if (!last) {
        std::lock_guard lock(shared.Mutex);
        if (!shared.SpareInputs.empty()) {
            FChunk = std::move(shared.SpareInputs.back());
            shared.SpareInputs.pop_back();
            FChunk.resize(0);
        }
    }
    if (!last && FChunk.capacity() < ChunkSize)
        FChunk.reserve(ChunkSize);
    // The whole part in one chunk: no thread is worth starting.
    if (last && shared.Jobs.empty()) {
        job->Failed = !DeflateChunk(*job, FLevel);
        job->Done = true;
        shared.Jobs.push_back(std::move(job));
        return;
    }
    {
        std::lock_guard lock(shared.Mutex);
        shared.Jobs.push_back(job);
        shared.Pending.push_back(job);
    }
    const int wanted = std::clamp(int(std::thread::hardware_concurrency()) - 1, 1, MaxWorkers);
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
        inline_->Failed = !DeflateChunk(*inline_, FLevel);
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
        FData.append(front->Output);
        if (front->Input.capacity() >= ChunkSize)
            shared.SpareInputs.push_back(std::move(front->Input));
        shared.Jobs.pop_front();
    }
}

void TgmParallelDeflateStream::FinishCompression()
{
    if (UncompressedSize() > 0)
        Submit(true);
    Collect(true);
    FShared->StopWorkers();
}
