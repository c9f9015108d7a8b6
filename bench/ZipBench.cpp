// ZIP throughput on a 50 MB sheet-like entry: our deflating writer and
// inflating reader (CRC included) against zlib's and libdeflate's one-call
// routines alone, and our CRC-32 against zlib's.
#include "platform/Crc32.h"
#include "spreadsheet/formats/zip/DeflateJoin.h"
#include "spreadsheet/formats/zip/ParallelDeflateStream.h"
#include "spreadsheet/formats/zip/Zip.h"

#include <QBuffer>

#include <memory>

#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

namespace {

// Built on the first call and kept, since the library may call a benchmark function several times
// while it settles the iteration count. The values repeat every 1,000 rows: row 143 holds 1001 %
// 1000 = 1.
const QByteArray& Entry()
{
    static const QByteArray data = [] {
        QByteArray s;
        // The loop passes 50 MiB by less than one cell, so the 52 MiB reserved here are enough and
        // the text never has to move as it grows.
        s.reserve(52 << 20);
        for (int row = 1; s.size() < (50 << 20); ++row)
            s += "<c r=\"A" + QByteArray::number(row) + "\" t=\"s\"><v>" + QByteArray::number(row * 7 % 1000) + "</v></c>";
        return s;
    }();
    return data;
}

const QByteArray& Archive()
{
    // The entry packed by our own writer, for the reading benchmarks. The bytes are taken only
    // after Finish, when the writer is done with the buffer.
    static const QByteArray archive = [] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        TgmZIPStreamWriter w(&buffer);
        w.AddFile("xl/worksheets/sheet1.xml", Entry().constData(), Entry().size());
        w.Finish();
        return bytes;
    }();
    return archive;
}

void BM_ZipDeflateEntry(benchmark::State& state)
{
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        TgmZIPStreamWriter w(&buffer);
        // The text goes through a stream of its own that AddFile then takes, unlike Archive, which
        // hands over a pointer and a size.
        TgmCompressedStream part;
        part.write(Entry());
        w.AddFile("xl/worksheets/sheet1.xml", part);
        w.Finish();
        benchmark::DoNotOptimize(bytes.size());
    }
    // The rate counts uncompressed bytes, here and in the inflating benchmarks, so both directions
    // are on one scale.
    state.SetBytesProcessed(int64_t(state.iterations()) * Entry().size());
}
BENCHMARK(BM_ZipDeflateEntry)->Unit(benchmark::kMillisecond)->UseRealTime();

// One chunk of the parallel deflate stream: libdeflate's compression at
// the level given, and the walk that makes its output joinable.
const QByteArray& Chunk()
{
    static const QByteArray chunk = Entry().left(TgmParallelDeflateStream::ChunkSize);
    return chunk;
}

// Compresses the chunk with the caller's compressor, whose level was fixed when it was allocated.
// The allocation of the output is part of the work measured in BM_LibdeflateChunk.
QByteArray LibdeflateChunk(libdeflate_compressor* compressor)
{
    // libdeflate returns 0 when the output does not fit. The bound rules that out, and the resize
    // then trims the array to the length really written.
    QByteArray packed(qsizetype(libdeflate_deflate_compress_bound(compressor, size_t(Chunk().size()))),
                      Qt::Uninitialized);
    packed.resize(qsizetype(libdeflate_deflate_compress(compressor, Chunk().constData(), size_t(Chunk().size()),
                                                        packed.data(), size_t(packed.size()))));
    return packed;
}

void BM_LibdeflateChunk(benchmark::State& state)
{
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(int(state.range(0)));
    // An untimed call first, so that Chunk, and Entry behind it, are built before the loop starts
    // the timer.
    LibdeflateChunk(compressor);
    for (auto _ : state)
        benchmark::DoNotOptimize(LibdeflateChunk(compressor).size());
    libdeflate_free_compressor(compressor);
    state.SetBytesProcessed(int64_t(state.iterations()) * Chunk().size());
}
BENCHMARK(BM_LibdeflateChunk)->Arg(gmZIPDeflateLevel)->Arg(1)->Unit(benchmark::kMicrosecond);

// Compression happens once, before the loop; only the walk over its output is timed. The rate
// still counts the chunk's uncompressed bytes, so it can be set against BM_LibdeflateChunk at the
// same level.
void BM_DeflateMakeJoinable(benchmark::State& state)
{
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(int(state.range(0)));
    const QByteArray packed = LibdeflateChunk(compressor);
    libdeflate_free_compressor(compressor);
    for (auto _ : state) {
        // Each pass starts again from the compressor's own output. The copy shares its bytes until
        // something writes to it, so a real copy, if one is made, falls within the measured time.
        QByteArray copy = packed;
        benchmark::DoNotOptimize(gmDeflateMakeJoinable(copy));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * Chunk().size());
}
BENCHMARK(BM_DeflateMakeJoinable)->Arg(gmZIPDeflateLevel)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ZlibCompressOnly(benchmark::State& state)
{
    const QByteArray& data = Entry();
    QByteArray packed(qsizetype(compressBound(uLong(data.size()))), Qt::Uninitialized);
    for (auto _ : state) {
        // compress2 reads the capacity from n and writes the packed length back into it, so n is
        // set again on each pass.
        uLongf n = uLongf(packed.size());
        compress2(reinterpret_cast<Bytef*>(packed.data()), &n, reinterpret_cast<const Bytef*>(data.constData()),
                  uLong(data.size()), Z_DEFAULT_COMPRESSION);
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * data.size());
}
BENCHMARK(BM_ZlibCompressOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole road of reading an entry: each pass opens a reader, finds the entry by name and
// inflates it into a device. BM_ZipExtractEntryToBytes leaves the opening out of its loop.
void BM_ZipInflateEntry(benchmark::State& state)
{
    const QByteArray& archive = Archive();
    for (auto _ : state) {
        QBuffer source;
        source.setData(archive);
        source.open(QIODevice::ReadOnly);
        TgmZIPStreamReader r(&source);
        QByteArray out;
        // With the full size reserved, the array does not have to grow while the entry is written
        // into it.
        out.reserve(Entry().size());
        QBuffer target(&out);
        target.open(QIODevice::WriteOnly);
        r.Extract("xl/worksheets/sheet1.xml", target);
        benchmark::DoNotOptimize(out.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * Entry().size());
}
BENCHMARK(BM_ZipInflateEntry)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZlibUncompressOnly(benchmark::State& state)
{
    const QByteArray& data = Entry();
    // Holds the capacity first and the packed length after compress2. The array itself keeps the
    // larger size, so the loop must pass packedLength and not packed.size().
    uLongf packedLength = compressBound(uLong(data.size()));
    QByteArray packed(qsizetype(packedLength), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedLength, reinterpret_cast<const Bytef*>(data.constData()),
              uLong(data.size()), Z_DEFAULT_COMPRESSION);
    // Touched before timing: fresh pages cost more to fault in than to fill.
    QByteArray out(data.size(), '\0');
    for (auto _ : state) {
        uLongf n = uLongf(out.size());
        uncompress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(packed.constData()),
                   packedLength);
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * data.size());
}
BENCHMARK(BM_ZlibUncompressOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// A reader over the archive in memory.
struct TArchiveReader
{
    // The data is set before opening because QBuffer refuses new data while open, and the reader
    // is made last, over a source ready to be read.
    TArchiveReader()
    {
        Source.setData(Archive());
        Source.open(QIODevice::ReadOnly);
        Reader = std::make_unique<TgmZIPStreamReader>(&Source);
    }
    // Declared before Reader, so it is destroyed after it: the reader is given a pointer to this
    // buffer.
    QBuffer Source;
    std::unique_ptr<TgmZIPStreamReader> Reader;
};

// Each pass gets a new array and frees it, so allocating the output is timed along with inflating.
// The reader is opened once, outside the loop.
void BM_ZipExtractEntryToBytes(benchmark::State& state)
{
    TArchiveReader archive;
    TgmZIPStreamReader& r = *archive.Reader;
    for (auto _ : state) {
        const QByteArray out = r.ExtractToBytes(r.Files()[0]);
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * Entry().size());
}
BENCHMARK(BM_ZipExtractEntryToBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reader into a buffer that is kept, as the XML document keeps its own.
void BM_ZipExtractEntryToKeptBuffer(benchmark::State& state)
{
    TArchiveReader archive;
    TgmZIPStreamReader& r = *archive.Reader;
    // ExtractTo receives a bare pointer and no size, so the array must already hold the entry's
    // full uncompressed length. Filling it with zeros also touches its pages before timing.
    QByteArray out(Entry().size(), '\0');
    for (auto _ : state) {
        r.ExtractTo(r.Files()[0], out.data());
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * Entry().size());
}
BENCHMARK(BM_ZipExtractEntryToKeptBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LibdeflateDecompressOnly(benchmark::State& state)
{
    const QByteArray& data = Entry();
    uLongf packedLength = compressBound(uLong(data.size()));
    QByteArray packed(qsizetype(packedLength), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedLength, reinterpret_cast<const Bytef*>(data.constData()),
              uLong(data.size()), Z_DEFAULT_COMPRESSION);
    QByteArray out(data.size(), '\0');
    // One decompressor serves all passes, whereas zlib's uncompress sets up its state anew in each
    // call.
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    for (auto _ : state) {
        size_t n = 0;
        // The input came from compress2, so it has the zlib header and Adler-32 trailer, and needs
        // the zlib variant of the call rather than the raw deflate one.
        libdeflate_zlib_decompress(d, packed.constData(), packedLength, out.data(), size_t(out.size()), &n);
        benchmark::DoNotOptimize(n);
    }
    libdeflate_free_decompressor(d);
    state.SetBytesProcessed(int64_t(state.iterations()) * data.size());
}
BENCHMARK(BM_LibdeflateDecompressOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZlibCrc32(benchmark::State& state)
{
    const QByteArray& data = Entry();
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * data.size());
}
BENCHMARK(BM_ZlibCrc32)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs over the same bytes as BM_ZlibCrc32, so the two rates compare directly.
void BM_Crc32(benchmark::State& state)
{
    const QByteArray& data = Entry();
    for (auto _ : state)
        benchmark::DoNotOptimize(uiCrc32(data.constData(), data.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * data.size());
}
BENCHMARK(BM_Crc32)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
