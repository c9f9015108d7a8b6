// Joining whole-buffer deflate streams: pieces compressed apart by libdeflate
// and by zlib, of every block kind, made joinable and appended, inflate (by
// zlib and by libdeflate, independently of our walk) to the pieces joined;
// what is not a complete stream is refused untouched; and the parallel
// stream's chunks at and around the chunk size read back through both of the
// archive reader's inflaters.
#include "platform/Crc32.h"
#include "spreadsheet/formats/zip/DeflateJoin.h"
#include "spreadsheet/formats/zip/ParallelDeflateStream.h"
#include "spreadsheet/formats/zip/Zip.h"

#include <QBuffer>

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <random>
#include <set>

namespace {

QByteArray LibdeflatePiece(const QByteArray& AData, int ALevel)
{
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(ALevel);
    QByteArray packed(qsizetype(libdeflate_deflate_compress_bound(compressor, size_t(AData.size()))), '\0');
    packed.resize(qsizetype(libdeflate_deflate_compress(compressor, AData.constData(), size_t(AData.size()),
                                                        packed.data(), size_t(packed.size()))));
    libdeflate_free_compressor(compressor);
    return packed;
}

// Raw deflate by zlib at a level and strategy (Z_FIXED gives fixed-code
// blocks, level 0 stored ones).
QByteArray ZlibPiece(const QByteArray& AData, int ALevel, int AStrategy)
{
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, ALevel, Z_DEFLATED, -15, 8, AStrategy), Z_OK);
    QByteArray packed(qsizetype(deflateBound(&z, uLong(AData.size()))) + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AData.constData()));
    z.avail_in = uInt(AData.size());
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = uInt(packed.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    packed.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return packed;
}

QByteArray InflateWithZlib(const QByteArray& ARaw, qsizetype ASize)
{
    QByteArray out(ASize + 1, '\0');
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(ARaw.constData()));
    z.avail_in = uInt(ARaw.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int ret = inflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    inflateEnd(&z);
    return ret == Z_STREAM_END && z.avail_in == 0 ? out : QByteArray("zlib failed");
}

QByteArray InflateWithLibdeflate(const QByteArray& ARaw, qsizetype ASize)
{
    QByteArray out(ASize, '\0');
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    size_t inUsed = 0;
    size_t outSize = 0;
    const libdeflate_result result = libdeflate_deflate_decompress_ex(
        decompressor, ARaw.constData(), size_t(ARaw.size()), out.data(), size_t(out.size()), &inUsed, &outSize);
    libdeflate_free_decompressor(decompressor);
    out.resize(qsizetype(outSize));
    return result == LIBDEFLATE_SUCCESS && inUsed == size_t(ARaw.size()) ? out : QByteArray("libdeflate failed");
}

QByteArray RandomBytes(qsizetype ASize, unsigned ASeed)
{
    std::mt19937 random(ASeed);
    QByteArray bytes(ASize, '\0');
    for (char& c : bytes)
        c = char(random());
    return bytes;
}

QByteArray SheetRows(int ARows)
{
    QByteArray rows;
    for (int row = 1; row <= ARows; ++row)
        rows += "<row r=\"" + QByteArray::number(row) + "\"><c r=\"A" + QByteArray::number(row) + "\"><v>" +
                QByteArray::number(row * 0.37, 'g', 12) + "</v></c></row>";
    return rows;
}

} // namespace

TEST(DeflateJoin, PiecesOfEveryBlockKindJoinIntoOneStream)
{
    // Short texts end their last block on every bit of a byte; the others
    // give dynamic blocks (several per piece), stored blocks and long runs.
    std::vector<QByteArray> data = {QByteArray(), "a", SheetRows(8000), RandomBytes(70000, 1),
                                    QByteArray(200000, 'z'), SheetRows(3) + RandomBytes(300, 2)};
    for (int n = 1; n <= 24; ++n)
        data.push_back(QByteArray("abcdefghijklmnopqrstuvwxyz").left(n));
    const std::vector<std::pair<const char*, std::function<QByteArray(const QByteArray&)>>> compressors = {
        {"libdeflate 1", [](const QByteArray& d) { return LibdeflatePiece(d, 1); }},
        {"libdeflate 6", [](const QByteArray& d) { return LibdeflatePiece(d, 6); }},
        {"libdeflate 12", [](const QByteArray& d) { return LibdeflatePiece(d, 12); }},
        {"libdeflate 0 (stored)", [](const QByteArray& d) { return LibdeflatePiece(d, 0); }},
        {"zlib default", [](const QByteArray& d) { return ZlibPiece(d, Z_DEFAULT_COMPRESSION, Z_DEFAULT_STRATEGY); }},
        {"zlib fixed codes", [](const QByteArray& d) { return ZlibPiece(d, 9, Z_FIXED); }},
        {"zlib 0 (stored)", [](const QByteArray& d) { return ZlibPiece(d, 0, Z_DEFAULT_STRATEGY); }},
    };
    std::set<qsizetype> growths;
    for (const auto& [name, compress] : compressors) {
        QByteArray joined;
        QByteArray expected;
        for (size_t i = 0; i < data.size(); ++i) {
            QByteArray piece = compress(data[i]);
            ASSERT_FALSE(piece.isEmpty()) << name;
            const qsizetype before = piece.size();
            ASSERT_TRUE(gmDeflateMakeJoinable(piece)) << name << " piece " << i;
            growths.insert(piece.size() - before);
            // Joinable, a piece alone is a stream without an end.
            EXPECT_NE(InflateWithZlib(piece, data[i].size()), data[i]) << name << " piece " << i;
            joined += piece;
            expected += data[i];
        }
        // The last piece as the compressor made it ends the stream.
        joined += compress(data.front());
        EXPECT_TRUE(InflateWithZlib(joined, expected.size()) == expected) << name;
        EXPECT_TRUE(InflateWithLibdeflate(joined, expected.size()) == expected) << name;
    }
    // The stored block's header fitted into the last byte's padding, and it
    // did not (one more byte).
    EXPECT_EQ(growths, (std::set<qsizetype>{4, 5}));
}

TEST(DeflateJoin, WhatIsNotACompleteStreamIsRefusedUntouched)
{
    const QByteArray whole = LibdeflatePiece(SheetRows(2000) + RandomBytes(5000, 3), 6);
    std::vector<QByteArray> bad = {QByteArray(), QByteArray("\x07", 1) /* block type 3 */,
                                   QByteArray("\x00\x05\x00\xFA\xFF", 5) /* stored, data missing */,
                                   QByteArray("\x01\x05\x00\xFB\xFF", 5) + "abcde" /* wrong complement */};
    for (qsizetype n = 1; n < whole.size(); n += std::max<qsizetype>(1, n / 8))
        bad.push_back(whole.left(n));
    // A stream that never sets the final flag (a joinable one) is no
    // complete stream either.
    QByteArray open = whole;
    ASSERT_TRUE(gmDeflateMakeJoinable(open));
    bad.push_back(open);
    for (const QByteArray& data : bad) {
        QByteArray copy = data;
        EXPECT_FALSE(gmDeflateMakeJoinable(copy)) << data.size();
        EXPECT_EQ(copy, data);
    }
    // Damage anywhere never reads outside the data (the sanitizers watch).
    for (qsizetype i = 0; i < whole.size(); i += 3) {
        QByteArray damaged = whole;
        damaged[i] = char(damaged[i] ^ (1 << (i % 8)));
        gmDeflateMakeJoinable(damaged);
    }
}

TEST(DeflateJoin, PartsAroundTheChunkSizeReadBackThroughBothInflaters)
{
    constexpr qsizetype chunk = TgmParallelDeflateStream::ChunkSize;
    // Text and incompressible bytes mixed, so chunks end in either kind of block.
    const QByteArray source = SheetRows(60000) + RandomBytes(chunk / 2, 4) + SheetRows(30000);
    ASSERT_GT(source.size(), 3 * chunk);
    const std::vector<qsizetype> sizes = {chunk - 1, chunk, chunk + 1, 2 * chunk, 3 * chunk + 12345};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TgmZIPStreamWriter writer(&buffer);
    for (qsizetype size : sizes) {
        TgmParallelDeflateStream part;
        // Writes of an odd size, so chunks fill across them.
        for (qsizetype at = 0; at < size; at += 77777)
            ASSERT_EQ(part.write(source.constData() + at, std::min<qsizetype>(77777, size - at)),
                      std::min<qsizetype>(77777, size - at));
        writer.AddFile("part" + QByteArray::number(size), part);
    }
    writer.Finish();
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    TgmZIPStreamReader reader(&buffer);
    ASSERT_EQ(reader.Files().size(), sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        const TgmZIPFileEntry& entry = reader.Files()[i];
        const QByteArray expected = source.left(sizes[i]);
        EXPECT_EQ(entry.CRC32, uiCrc32(expected.constData(), expected.size()));
        EXPECT_TRUE(reader.ExtractToBytes(entry) == expected) << sizes[i]; // libdeflate
        TgmZIPEntryStream stream(reader, entry); // zlib, a piece at a time
        QByteArray streamed;
        while (stream.ReadAppend(streamed, 100000) > 0) {
        }
        EXPECT_TRUE(streamed == expected) << sizes[i];
    }
}

// Bytes built in the stream's room and committed give the data writes give:
// the chunks are cut at the same places, whether a commit ends short of a
// chunk's end, on it or past it, and mixed with writes.
TEST(DeflateJoin, BytesCommittedInPlaceCompressAsTheSameBytesWritten)
{
    constexpr qsizetype chunk = TgmParallelDeflateStream::ChunkSize;
    const QByteArray source = SheetRows(40000) + RandomBytes(chunk / 3, 9) + SheetRows(25000);
    ASSERT_GT(source.size(), 3 * chunk);
    TgmParallelDeflateStream written;
    for (qsizetype at = 0; at < source.size(); at += 77777)
        ASSERT_GT(written.write(source.constData() + at, std::min<qsizetype>(77777, source.size() - at)), 0);
    written.Flush();
    // Commits of every size up to the least room, the empty one among
    // them, and a write now and then.
    std::mt19937 random(5);
    TgmParallelDeflateStream committed;
    for (qsizetype at = 0; at < source.size();) {
        const qsizetype size = std::min<qsizetype>(
            source.size() - at, random() % 4 == 0 ? qsizetype(random() % TgmParallelDeflateStream::MinRoom)
                                                  : qsizetype(random() % 3000));
        if (random() % 10 == 0) {
            ASSERT_EQ(committed.write(source.constData() + at, size), size);
        } else {
            qint64 room = 0;
            char* place = committed.Room(room);
            ASSERT_GE(room, TgmParallelDeflateStream::MinRoom);
            std::memcpy(place, source.constData() + at, size_t(size));
            committed.Commit(size);
        }
        at += size;
    }
    committed.Flush();
    EXPECT_EQ(committed.UncompressedSize(), source.size());
    EXPECT_EQ(committed.CRC32(), uiCrc32(source.constData(), source.size()));
    EXPECT_TRUE(committed.RawDeflate() == written.RawDeflate());
    EXPECT_TRUE(InflateWithZlib(committed.RawDeflate().toByteArray(), source.size()) == source);
    // Nothing is taken once the data is finished.
    EXPECT_THROW(committed.Commit(1), EgmZIPWriterError);
}
