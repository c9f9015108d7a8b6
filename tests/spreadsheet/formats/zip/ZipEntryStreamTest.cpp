// An entry read a piece at a time must give what whole extraction gives:
// the same bytes, or the same refusal for damaged and hostile archives.
#include "platform/Exception.h"
#include "spreadsheet/formats/zip/Zip.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

// Runs the entries of an archive through whole extraction and through TgmZIPEntryStream and
// expects equal outcomes: the same bytes or the same error text. Whole and Pieces turn results and
// EgmException into comparable pairs, and ExpectSameOutcomes compares them at several piece sizes.
// The tests feed it fixtures, an archive written here, truncated and altered copies, and entries
// with patched headers or tightened limits. An archive the reader's constructor refuses passes
// without a comparison, so the table of hostile cases also checks that its entry does not read.
QByteArray Fixture(const char* name)
{
    QFile f(QStringLiteral(GM_TEST_DATA_DIR "/xlsx/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// "ok:" and the bytes, or "error:" and the message.
using TOutcome = std::pair<QString, QByteArray>;

TOutcome Whole(TgmZIPStreamReader& reader, const TgmZIPFileEntry& entry)
{
    try {
        return {QStringLiteral("ok"), reader.ExtractToBytes(entry)};
    } catch (const EgmException& e) {
        return {QStringLiteral("error:") + e.Message(), {}};
    }
}

// Bytes read before an exception are dropped, so a refusal halfway compares equal to a whole
// extraction that gave nothing.
TOutcome Pieces(TgmZIPStreamReader& reader, const TgmZIPFileEntry& entry, qint64 pieceSize)
{
    try {
        TgmZIPEntryStream stream(reader, entry);
        QByteArray bytes;
        while (stream.ReadAppend(bytes, pieceSize) > 0)
            EXPECT_LE(bytes.size(), stream.Size());
        // The loop also stops on a zero or negative return; this tells the real end from stopping
        // short.
        EXPECT_TRUE(stream.AtEnd());
        return {QStringLiteral("ok"), bytes};
    } catch (const EgmException& e) {
        return {QStringLiteral("error:") + e.Message(), {}};
    }
}

// Every entry of the archive, whole and in pieces of several sizes.
void ExpectSameOutcomes(const QByteArray& bytes, const std::function<void(TgmZIPStreamReader&)>& setUp = {})
{
    // QBuffer needs a non-const array, which must outlive both the buffer and the reader declared
    // after it.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    std::unique_ptr<TgmZIPStreamReader> reader;
    try {
        reader = std::make_unique<TgmZIPStreamReader>(&buffer);
    } catch (const EgmException&) {
        return; // the directory itself is damaged: no entry to compare
    }
    // Limits are set before the first read, so both ways of reading meet them.
    if (setUp)
        setUp(*reader);
    for (const TgmZIPFileEntry& entry : reader->Files()) {
        const TOutcome whole = Whole(*reader, entry);
        for (qint64 piece : {1, 7, 4096, 1 << 20}) {
            // Byte-sized reads of a 4 MiB entry would take 4194304 calls, so big entries get only
            // the two larger sizes.
            if (piece < 4096 && entry.OriginalSize > 100000)
                continue;
            EXPECT_EQ(Pieces(*reader, entry, piece), whole) << entry.Name.constData() << " in pieces of " << piece;
        }
    }
}

void Patch32(QByteArray& bytes, qsizetype pos, quint32 v)
{
    qToLittleEndian(v, bytes.data() + pos);
}

} // namespace

TEST(ZipEntryStream, GivesWhatWholeExtractionGives)
{
    // Stored and deflated entries of other programs, and our own.
    ExpectSameOutcomes(Fixture("zip-deflated.zip"));
    ExpectSameOutcomes(Fixture("zip-descriptor.zip"));
    std::mt19937 random(7);
    QByteArray noise(3 << 20, '\0');
    // Thirteen symbols need about 3.7 bits each, so 3 MiB packs to over 1 MiB and even the largest
    // piece size takes several reads.
    for (char& c : noise)
        c = char("abcdefgh<>/ \n"[random() % 13]);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TgmZIPStreamWriter writer(&buffer);
    writer.AddFile("noise.xml", noise.constData(), noise.size());
    writer.AddFile("empty.xml", "", 0);
    writer.Finish();
    ExpectSameOutcomes(bytes);
}

TEST(ZipEntryStream, DamagedAndHostileEntriesAreRefusedAlike)
{
    const QByteArray good = Fixture("zip-deflated.zip");
    for (qsizetype n = 0; n < good.size(); n += 11)
        ExpectSameOutcomes(good.left(n));
    for (qsizetype i = 0; i < good.size(); i += 5) {
        QByteArray bad = good;
        // XOR with a nonzero value changes the byte whatever it held.
        bad[i] = char(bad[i] ^ 0x5A);
        ExpectSameOutcomes(bad);
    }

    const QByteArray zeros(4 << 20, '\0');
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        TgmZIPStreamWriter writer(&buffer);
        writer.AddFile("bomb.bin", zeros.constData(), zeros.size());
        writer.Finish();
    }
    // With no archive comment the end record is the last 22 bytes, and the directory's offset is
    // at 16 in it. The only local header starts at 0, with the packed size at 18.
    const qsizetype dir = qFromLittleEndian<quint32>(bytes.constData() + bytes.size() - 22 + 16);
    const quint32 packed = qFromLittleEndian<quint32>(bytes.constData() + 18);
    // Sizes are patched in both the local header (18, 22) and the directory record (20, 24) so
    // that they agree; CRC and method change in the local header only.
    const struct
    {
        const char* Name;
        std::function<void(QByteArray&)> Patch;
        std::function<void(TgmZIPStreamReader&)> SetUp;
    } cases[] = {
        {"declared smaller than the data", [&](QByteArray& b) { Patch32(b, 22, 1000); Patch32(b, dir + 24, 1000); }, {}},
        {"declared one byte short", [&](QByteArray& b) { Patch32(b, 22, (4 << 20) - 1); Patch32(b, dir + 24, (4 << 20) - 1); }, {}},
        {"declared larger than the data", [&](QByteArray& b) { Patch32(b, 22, (4 << 20) + 1); Patch32(b, dir + 24, (4 << 20) + 1); }, {}},
        {"truncated", [&](QByteArray& b) { Patch32(b, 18, packed / 2); Patch32(b, dir + 20, packed / 2); }, {}},
        {"wrong CRC", [&](QByteArray& b) { Patch32(b, 14, 0x12345678); }, {}},
        {"unknown method", [&](QByteArray& b) { b[8] = 12; }, {}},
        {"past the size limit", {}, [](TgmZIPStreamReader& r) { r.SetMaxEntrySize(1 << 20); }},
        {"past the ratio", {}, [](TgmZIPStreamReader& r) { r.SetEntryRatioFloor(1 << 20); }},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.Name);
        QByteArray hostile = bytes;
        if (item.Patch)
            item.Patch(hostile);
        ExpectSameOutcomes(hostile, item.SetUp);
        // And none of them reads.
        QBuffer buffer(&hostile);
        buffer.open(QIODevice::ReadOnly);
        TgmZIPStreamReader reader(&buffer);
        if (item.SetUp)
            item.SetUp(reader);
        // Equal outcomes could also mean that both ways succeeded, so the refusal itself is
        // checked here.
        EXPECT_NE(Pieces(reader, reader.Files()[0], 1 << 20).first, QStringLiteral("ok"));
    }
}
