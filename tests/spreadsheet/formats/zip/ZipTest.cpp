// The ZIP container against archives made by Info-ZIP and Python's zipfile,
// round trips through our writer, and damaged or hostile archives.
#include "platform/Crc32.h"
#include "platform/Exception.h"
#include "spreadsheet/formats/xlsx/XLSXPartDocument.h"
#include "spreadsheet/formats/xml/XmlDocument.h"
#include "spreadsheet/formats/zip/ParallelDeflateStream.h"
#include "spreadsheet/formats/zip/Zip.h"
#include "spreadsheet/formats/zip/ZipPaths.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <random>

namespace {

// Checks the ZIP reader and writer, the path routines and the CRC-32 functions. Reader tests open
// byte arrays through TArchive, which holds the bytes, the buffer and the reader together; writer
// tests mostly build an archive in memory with WriteArchive and read it back, so that one side
// checks the other. Hostile cases take a well-formed archive and overwrite header fields at known
// offsets, finding the directory through the end record. The path and CRC tests use fixed values
// and also compare the routines with simpler versions written here.
QByteArray ZipFixture(const char* name)
{
    QFile f(QStringLiteral(GM_TEST_DATA_DIR "/xlsx/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// A reader over bytes that it keeps alive.
struct TArchive
{
    // An exception from the reader's constructor leaves this one too, which the tests of refused
    // archives rely on when they expect TArchive itself to throw.
    explicit TArchive(const QByteArray& bytes) : Bytes(bytes), Buffer(&Bytes)
    {
        Buffer.open(QIODevice::ReadOnly);
        Reader = std::make_unique<TgmZIPStreamReader>(&Buffer);
    }
    // A name that is not found fails the test but still returns the empty array; a refused entry
    // throws through to the caller.
    QByteArray Extract(QByteArrayView name)
    {
        QByteArray out;
        QBuffer target(&out);
        target.open(QIODevice::WriteOnly);
        EXPECT_TRUE(Reader->Extract(name, target)) << name.toByteArray().constData();
        return out;
    }
    // The order of the members matters: Buffer points at Bytes and Reader at Buffer, so they are
    // built in this order and destroyed in reverse.
    QByteArray Bytes;
    QBuffer Buffer;
    std::unique_ptr<TgmZIPStreamReader> Reader;
};

QByteArray WriteArchive(const std::function<void(TgmZIPStreamWriter&)>& fill)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer is finished and destroyed inside this scope, before the bytes are returned.
        TgmZIPStreamWriter writer(&buffer);
        fill(writer);
        writer.Finish();
    }
    return bytes;
}

TEST(Zip, ReadsInfoZipArchive)
{
    TArchive a(ZipFixture("zip-deflated.zip"));
    const auto& files = a.Reader->Files();
    ASSERT_EQ(files.size(), 5u);
    EXPECT_EQ(files[0].Name, "folder/");
    EXPECT_TRUE(files[0].IsDirectory);
    EXPECT_FALSE(files[3].IsDirectory);
    const QByteArray xml = a.Extract("folder/sub/data.xml");
    EXPECT_EQ(xml.size(), 52673);
    // The size and CRC stand in for the 52673 expected bytes, which are not kept in the test.
    EXPECT_EQ(uiCrc32(xml.constData(), xml.size()), 0xCCAEAA66u);
    EXPECT_EQ(a.Extract("folder/a.txt"), "hello world\n");
    EXPECT_EQ(a.Extract("folder/empty.txt"), "");
    // Lookups: a leading slash, another letter case, a folder and "/../".
    EXPECT_EQ(a.Extract("/FOLDER/A.txt"), "hello world\n");
    EXPECT_EQ(a.Extract("folder/sub/../a.txt"), "hello world\n");
    EXPECT_FALSE(a.Reader->Exists("folder/b.txt"));
}

TEST(Zip, ReadsPythonArchives)
{
    TArchive stored(ZipFixture("zip-stored.zip"));
    ASSERT_EQ(stored.Reader->Files().size(), 3u);
    EXPECT_TRUE(stored.Reader->Files()[0].IsDirectory);
    EXPECT_EQ(stored.Reader->Files()[1].Method, 0);
    EXPECT_EQ(stored.Extract("dir/hello.txt"), "stored text\r\n");
    EXPECT_EQ(stored.Extract("empty.bin"), "");

    TArchive descriptor(ZipFixture("zip-descriptor.zip"));
    ASSERT_EQ(descriptor.Reader->Files().size(), 2u);
    // Flag bit 3 (value 8) says that the CRC and sizes follow the data in a descriptor, so the
    // local header need not hold them and the reader has to take them from elsewhere.
    EXPECT_EQ(descriptor.Reader->Files()[0].Flag & 8, 8);
    const QByteArray wb = descriptor.Extract("xl/workbook.xml");
    EXPECT_EQ(wb.size(), 5121);
    EXPECT_TRUE(wb.startsWith("<workbook><sheet name=\"S\"/>"));
    EXPECT_EQ(descriptor.Extract("[content_types].xml"), "<Types/>");

    TArchive comment(ZipFixture("zip-comment.zip"));
    EXPECT_EQ(comment.Extract("a.txt"), "comment archive");
}

TEST(Zip, NotAnArchiveHasNoEntries)
{
    // Only an end record, or a self-extracting stub in front.
    QByteArray endOnly("PK\x05\x06", 4);
    // These zeros complete the 22-byte end record: no entries, and a comment length of 0 although
    // 40 more bytes follow.
    endOnly.append(QByteArray(18, '\0'));
    endOnly.append(QByteArray(40, 'x'));
    EXPECT_TRUE(TArchive(endOnly).Reader->Files().empty());
    // Two bytes in front are enough for the archive to count as having no entries, without an
    // exception.
    EXPECT_TRUE(TArchive(QByteArray("MZ") + ZipFixture("zip-stored.zip")).Reader->Files().empty());
    // This one begins like a local header but has no end record, and that is an error, not an
    // empty archive.
    EXPECT_THROW(TArchive(QByteArray("PK\x03\x04", 4)), EuiStreamError);
}

TEST(Zip, WriterRoundTrip)
{
    QByteArray big;
    for (int i = 0; i < 50000; ++i)
        big += "<c r=\"A" + QByteArray::number(i) + "\"><v>12</v></c>";
    // Covers the ways to add an entry: from memory, as a directory, from a device and from a
    // compressed stream, with an empty variant of each that carries data. The backslashes of the
    // first name must come back as forward slashes.
    const QByteArray bytes = WriteArchive([&](TgmZIPStreamWriter& w) {
        w.AddFile("\\xl\\worksheets\\sheet1.xml", big.constData(), big.size());
        w.AddDirectory("xl/media/");
        w.AddFile("empty.bin", nullptr, 0);
        QBuffer empty;
        empty.open(QIODevice::ReadWrite);
        w.AddFile("emptystream.bin", empty);
        TgmCompressedStream part;
        part.write("<sst count=\"1\"/>");
        // The part has not been flushed here, so adding it has to finish its deflate data first.
        w.AddFile(QByteArray::fromStdString("xl/\xD0\xB8\xD0\xBC\xD1\x8F.xml"), part);
        TgmCompressedStream nothing;
        w.AddFile("nothing.xml", nothing);
    });
    TArchive a(bytes);
    const auto& files = a.Reader->Files();
    ASSERT_EQ(files.size(), 6u);
    EXPECT_EQ(files[0].Name, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(files[1].IsDirectory);
    // Directories and empty entries are included: they too are written with method 8.
    for (const TgmZIPFileEntry& e : files)
        EXPECT_EQ(e.Method, 8);
    EXPECT_EQ(a.Extract("xl/worksheets/sheet1.xml"), big);
    EXPECT_EQ(a.Extract("empty.bin"), "");
    EXPECT_EQ(a.Extract("emptystream.bin"), "");
    // Letters beyond ASCII are compared as they are.
    EXPECT_FALSE(a.Reader->Exists(QByteArray::fromStdString("xl/\xD0\x98\xD0\xBC\xD1\x8F.xml")));
    EXPECT_EQ(a.Extract(QByteArray::fromStdString("xl/\xD0\xB8\xD0\xBC\xD1\x8F.xml")), "<sst count=\"1\"/>");
    EXPECT_EQ(a.Extract("nothing.xml"), "");
    // Directory records: version 20, method 8; the end record's counts agree.
    const qsizetype end = bytes.size() - 22;
    ASSERT_EQ(qFromLittleEndian<quint32>(bytes.constData() + end), 0x06054B50u);
    // The entry count is held twice, for this disk at 8 and in total at 10; the directory's offset
    // is at 16.
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + end + 8), 6);
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + end + 10), 6);
    const qsizetype dir = qFromLittleEndian<quint32>(bytes.constData() + end + 16);
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + dir + 4), 20);
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + dir + 10), 8);
}

// Both deflating devices share one device side: the ZIP writer takes either
// as an entry, and each refuses writing once finished, with a message for
// people.
TEST(Zip, DeflatingDevicesShareTheirDeviceSide)
{
    QByteArray text;
    for (int i = 0; i < 300000; ++i)
        text += "<c r=\"B" + QByteArray::number(i) + "\"><v>" + QByteArray::number(i % 97) + "</v></c>";
    ASSERT_GT(text.size(), 2 * TgmParallelDeflateStream::ChunkSize); // several chunks
    TgmCompressedStream single;
    TgmParallelDeflateStream parallel;
    TgmParallelDeflateStream empty;
    // Both devices go through the base class with the same writes of 100000 bytes, the last one
    // shorter, so chunk ends of the parallel stream fall inside writes.
    for (TgmDeflatingDevice* device : std::initializer_list<TgmDeflatingDevice*>{&single, &parallel}) {
        for (qsizetype at = 0; at < text.size(); at += 100000)
            ASSERT_EQ(device->write(text.constData() + at, std::min<qsizetype>(100000, text.size() - at)),
                      std::min<qsizetype>(100000, text.size() - at));
        // The size counts what has been accepted, before anything is finished.
        EXPECT_EQ(device->UncompressedSize(), text.size());
    }
    const QByteArray bytes = WriteArchive([&](TgmZIPStreamWriter& w) {
        w.AddFile("single.xml", single);
        w.AddFile("parallel.xml", parallel);
        w.AddFile("empty.xml", empty);
    });
    TArchive a(bytes);
    EXPECT_EQ(a.Extract("single.xml"), text);
    EXPECT_EQ(a.Extract("parallel.xml"), text);
    EXPECT_EQ(a.Extract("empty.xml"), "");
    for (TgmDeflatingDevice* device : std::initializer_list<TgmDeflatingDevice*>{&single, &parallel, &empty}) {
        // The test does not flush the devices itself; adding them to the archive did, the one
        // without data included.
        EXPECT_TRUE(device->IsFlushed());
        // The CRC-32 of no bytes is 0.
        EXPECT_EQ(device->CRC32(), device == &empty ? 0u : uiCrc32(text.constData(), text.size()));
        EXPECT_TRUE(device->isSequential());
        EXPECT_FALSE(device->seek(0));
        // A finished deflate stream cannot be continued, so the write reports -1, and the error
        // text must not show a class name.
        EXPECT_EQ(device->write("x", 1), -1);
        EXPECT_FALSE(device->errorString().isEmpty());
        EXPECT_FALSE(device->errorString().contains(u"Tgm"));
    }
}

TEST(Zip, DamagedArchivesFailCleanly)
{
    const QByteArray good = ZipFixture("zip-deflated.zip");
    // Every truncation and every flipped byte either reads correctly or
    // raises an exception of the family; none crashes or hangs.
    auto readAll = [](const QByteArray& bytes) {
        try {
            TArchive a(bytes);
            for (const TgmZIPFileEntry& e : a.Reader->Files())
                a.Reader->ExtractToBytes(e);
        } catch (const EgmException&) {
        }
    };
    for (qsizetype n = 0; n < good.size(); n += 7)
        readAll(good.left(n));
    for (qsizetype i = 0; i < good.size(); ++i) {
        QByteArray bad = good;
        bad[i] = char(bad[i] ^ 0x5A);
        readAll(bad);
    }
    // A flipped byte inside the deflated data is caught by inflate or the CRC.
    TArchive a(good);
    const TgmZIPFileEntry& xml = a.Reader->Files()[3];
    QByteArray bad = good;
    // The packed data starts after the 30 fixed bytes of the local header, the name and the extra
    // field. Half the packed size further on is well inside the deflate data, so the headers stay
    // intact.
    const qsizetype data = xml.RelativeOffset + 30 + xml.NameLength + xml.ExtraLength;
    bad[data + xml.PackedSize / 2] = char(bad[data + xml.PackedSize / 2] ^ 1);
    TArchive damaged(bad);
    EXPECT_THROW(damaged.Reader->ExtractToBytes(damaged.Reader->Files()[3]), EgmPackedStreamReader);
}

// Writes four bytes in the little-endian order ZIP uses, whatever the host's. The position must
// leave room for them; the array detaches first, so the archive it was copied from keeps its
// bytes.
void ZipPatch32(QByteArray& bytes, qsizetype pos, quint32 v)
{
    qToLittleEndian(v, bytes.data() + pos);
}

TEST(Zip, HostileEntriesAreRefused)
{
    const QByteArray zeros(4 << 20, '\0');
    QByteArray bytes = WriteArchive([&](TgmZIPStreamWriter& w) { w.AddFile("bomb.bin", zeros.constData(), zeros.size()); });
    // The archive has one entry, so its local header is at 0: method at 8, CRC at 14, packed size
    // at 18, original size at 22. In the directory record the CRC is at 16 and the sizes at 20 and
    // 24.
    const qsizetype end = bytes.size() - 22;
    const qsizetype dir = qFromLittleEndian<quint32>(bytes.constData() + end + 16);
    {
        // The declared size is small: inflating stops at it.
        QByteArray bomb = bytes;
        ZipPatch32(bomb, 22, 1000);
        ZipPatch32(bomb, dir + 24, 1000);
        TArchive a(bomb);
        try {
            a.Reader->ExtractToBytes(a.Reader->Files()[0]);
            FAIL();
        } catch (const EgmPackedStreamReader& e) {
            // The text matters as well as the type: the same exception class also reports an entry
            // that is too large.
            EXPECT_EQ(e.Message(), "bomb.bin is corrupted.");
        }
    }
    {
        TArchive a(bytes);
        a.Reader->SetMaxEntrySize(1 << 20);
        EXPECT_THROW(a.Reader->ExtractToBytes(a.Reader->Files()[0]), EgmPackedStreamReader);
        // The limit is read at extraction, so raising it to 8 MiB lets the same reader take the 4
        // MiB entry it has just refused.
        a.Reader->SetMaxEntrySize(8 << 20);
        EXPECT_EQ(a.Reader->ExtractToBytes(a.Reader->Files()[0]), zeros);
    }
    {
        // Past the floor, an entry may not inflate more than the ratio says
        // (zeros pack about a thousand times); below it any ratio is fine.
        TArchive a(bytes);
        EXPECT_EQ(a.Reader->EntryRatioFloor(), qint64(64) << 20);
        EXPECT_EQ(a.Reader->MaxEntryRatio(), 200);
        // The 4 MiB entry is below the 64 MiB floor, so its ratio of about 1000 passes although
        // the maximum is 200.
        EXPECT_EQ(a.Reader->ExtractToBytes(a.Reader->Files()[0]), zeros);
        // With the floor at 1 MiB the ratio counts: some 4 KB of packed data may give about 800 KB
        // at 200 to 1, and the entry declares 4 MiB.
        a.Reader->SetEntryRatioFloor(1 << 20);
        try {
            a.Reader->ExtractToBytes(a.Reader->Files()[0]);
            FAIL();
        } catch (const EgmPackedStreamReader& e) {
            EXPECT_EQ(e.Message(), "bomb.bin is too large to extract.");
        }
        QByteArray out;
        QBuffer target(&out);
        target.open(QIODevice::WriteOnly);
        EXPECT_THROW(a.Reader->Extract("bomb.bin", target), EgmPackedStreamReader);
        // The refusal comes before anything reaches the target.
        EXPECT_TRUE(out.isEmpty());
        a.Reader->SetMaxEntryRatio(5000);
        EXPECT_EQ(a.Reader->ExtractToBytes(a.Reader->Files()[0]), zeros);
        // Extracting into a buffer appends to what it holds.
        QByteArray appended("ab");
        QBuffer more(&appended);
        more.open(QIODevice::WriteOnly | QIODevice::Append);
        EXPECT_TRUE(a.Reader->Extract("bomb.bin", more));
        EXPECT_EQ(appended, "ab" + zeros);
        // The position ends behind the added bytes: 2 + 4194304 = 4194306.
        EXPECT_EQ(more.pos(), appended.size());
    }
    {
        // Deflate data that runs on past the declared size.
        QByteArray longer = bytes;
        // Off by a single byte: the data gives 4194304 bytes where 4194303 are declared, so a
        // check that stops at the declared size without looking for more would miss it.
        ZipPatch32(longer, 22, (4 << 20) - 1);
        ZipPatch32(longer, dir + 24, (4 << 20) - 1);
        TArchive a(longer);
        EXPECT_THROW(a.Reader->ExtractToBytes(a.Reader->Files()[0]), EgmPackedStreamReader);
    }
    {
        // Truncated deflate data with sizes that agree.
        QByteArray cut = bytes;
        // Half the packed size cuts the deflate stream before its final block ends. Both headers
        // get the same value, so they do not contradict each other.
        const quint32 packed = qFromLittleEndian<quint32>(bytes.constData() + 18);
        ZipPatch32(cut, 18, packed / 2);
        ZipPatch32(cut, dir + 20, packed / 2);
        TArchive a(cut);
        EXPECT_THROW(a.Reader->ExtractToBytes(a.Reader->Files()[0]), EgmPackedStreamReader);
    }
    {
        QByteArray wrongCrc = bytes;
        // Only the local header's CRC is changed, so this entry, which has no descriptor, must be
        // checked against that copy.
        ZipPatch32(wrongCrc, 14, 0x12345678);
        TArchive a(wrongCrc);
        EXPECT_THROW(a.Reader->ExtractToBytes(a.Reader->Files()[0]), EgmPackedStreamReader);
        QByteArray kept("keep");
        QBuffer target(&kept);
        target.open(QIODevice::WriteOnly | QIODevice::Append);
        EXPECT_THROW(a.Reader->Extract("bomb.bin", target), EgmPackedStreamReader);
        // The CRC is known only once the data has been inflated, so the bytes must be held back
        // until it matches; otherwise the target would have grown.
        EXPECT_EQ(kept, "keep");
    }
    {
        QByteArray method = bytes;
        method[8] = 12;
        TArchive a(method);
        EXPECT_THROW(a.Reader->ExtractToBytes(a.Reader->Files()[0]), EgmZIPUnsupportedCompressionMethod);
    }
    {
        // A directory that claims more entries than the archive can hold.
        QByteArray many = bytes;
        // The total count becomes 65535. A directory record takes at least 46 bytes, so that many
        // would need 3014610 bytes, far more than this archive has, and the constructor refuses
        // it.
        many[end + 10] = char(0xFF);
        many[end + 11] = char(0xFF);
        EXPECT_THROW(TArchive a(many), EgmPackedStreamReader);
    }
    {
        // A data-descriptor entry is checked against the directory's CRC.
        QByteArray descriptor = ZipFixture("zip-descriptor.zip");
        // This holds only while the fixture ends without an archive comment.
        const qsizetype e = descriptor.size() - 22;
        const qsizetype d = qFromLittleEndian<quint32>(descriptor.constData() + e + 16);
        ZipPatch32(descriptor, d + 16, 0xDEADBEEF);
        TArchive a(descriptor);
        EXPECT_THROW(a.Reader->ExtractToBytes(a.Reader->Files()[0]), EgmPackedStreamReader);
    }
}

TEST(Zip, PartsParseStraightFromTheirEntries)
{
    QByteArray xml = "<worksheet><sheetData>";
    for (int row = 1; row <= 2000; ++row)
        xml += "<row r=\"" + QByteArray::number(row) + "\"><c r=\"A" + QByteArray::number(row) + "\"><v>"
            + QByteArray::number(row * 3) + "</v></c></row>";
    xml += "</sheetData></worksheet>";
    const QByteArray bytes = WriteArchive([&](TgmZIPStreamWriter& w) {
        w.AddFile("sheet.xml", xml.constData(), xml.size());
        w.AddFile("empty.xml", nullptr, 0);
    });
    TArchive a(bytes);
    TgmXMLDocument doc;
    // Find gives a pointer that is used unchecked here, so the names must match the entries
    // written above.
    gmLoadXMLPart(doc, *a.Reader, *a.Reader->Find("sheet.xml"));
    TgmXMLNode* data = doc.FindChild({"worksheet", "sheetData"});
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Count(), 2000);
    // The path is last row, cell, value: row 2000 holds 2000 * 3 = 6000.
    EXPECT_EQ(data->Last()->First()->First()->Text(), TgmXMLString("6000"));
    gmLoadXMLPart(doc, *a.Reader, *a.Reader->Find("empty.xml"));
    // An empty part is no error: it replaces the earlier tree with an empty one.
    EXPECT_EQ(doc.Root()->First(), nullptr);

    // A refused entry leaves the document as it was.
    gmLoadXMLPart(doc, *a.Reader, *a.Reader->Find("sheet.xml"));
    // The document has just been filled again, so the refused load below has something it could
    // destroy. The sheet is far longer than 100 bytes.
    a.Reader->SetMaxEntrySize(100);
    EXPECT_THROW(gmLoadXMLPart(doc, *a.Reader, *a.Reader->Find("sheet.xml")), EgmPackedStreamReader);
    ASSERT_NE(doc.FindChild({"worksheet", "sheetData"}), nullptr);
    EXPECT_EQ(doc.FindChild({"worksheet", "sheetData"})->Count(), 2000);
}

TEST(Zip, WriterRefusesWhatTheFormatCannotHold)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TgmZIPStreamWriter w(&buffer);
    // Only one byte stands behind the sizes claimed below, so the writer has to refuse by size
    // before it touches the data.
    static const char one = 'x';
    // 5 GiB is 5368709120, above the 4294967295 that a 32-bit size field can hold; the 70000-byte
    // name exceeds the 65535 of its 16-bit length.
    EXPECT_THROW(w.AddFile("huge.bin", &one, qint64(5) << 30), EgmZIPWriterError);
    EXPECT_THROW(w.AddFile(QByteArray(70000, 'n'), &one, 1), EgmZIPWriterError);
    // Fills the 16-bit entry count exactly. The two refused files must not have used up a place,
    // or the last of these would throw.
    for (int i = 0; i < 0xFFFF; ++i)
        w.AddDirectory("d" + QByteArray::number(i) + "/");
    EXPECT_THROW(w.AddDirectory("onemore/"), EgmZIPWriterError);
    // A refusal leaves the writer usable: what was added before it is still finished into a
    // readable archive.
    EXPECT_NO_THROW(w.Finish());
    TArchive a(bytes);
    EXPECT_EQ(a.Reader->Files().size(), 0xFFFFu);
}

TEST(Zip, FailedSaveLeavesNoValidArchive)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    try {
        TgmZIPStreamWriter w(&buffer);
        w.AddFile("a.txt", "abc", 3);
        // Unwinding destroys the writer without Finish, and its destructor must not complete the
        // archive then.
        throw EgmException("save failed");
    } catch (const EgmException&) {
    }
    EXPECT_THROW(TArchive a(bytes), EgmException);

    QTemporaryDir dir;
    const QString path = dir.filePath("book.xlsx");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous");
    }
    try {
        TgmZIPStreamWriter w(path);
        w.AddFile("a.txt", "abc", 3);
        // The file under this path must keep its old content when saving is abandoned, so the new
        // archive may not overwrite it as it is written.
        throw EgmException("save failed");
    } catch (const EgmException&) {
    }
    QFile check(path);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), "previous");
    check.close();
    {
        // No Finish here either, but the scope ends normally, so destroying the writer completes
        // the archive and puts it in place of the old file.
        TgmZIPStreamWriter w(path);
        w.AddFile("a.txt", "abc", 3);
    }
    TgmZIPStreamReader r(path);
    ASSERT_EQ(r.Files().size(), 1u);
}

TEST(ZipPaths, Routines)
{
    // A leading slash makes the target absolute: the base folder is ignored and the slash dropped.
    EXPECT_EQ(gmZIPCombinePath("xl/", "/docProps/app.xml"), "docProps/app.xml");
    EXPECT_EQ(gmZIPCombinePath("xl/", ""), "");
    EXPECT_EQ(gmZIPCombinePath("xl/", "worksheets/sheet1.xml"), "xl/worksheets/sheet1.xml");
    EXPECT_EQ(gmZIPExpandPath("xl/worksheets/../media/a.png"), "xl/media/a.png");
    EXPECT_EQ(gmZIPExpandPath("xl/a/b/../../c"), "xl/c");
    EXPECT_EQ(gmZIPExpandPath("/../x"), "/../x");
    // In "/../../x" the first ".." serves as the folder that the second one removes, which leaves
    // "/x". In "/../x" nothing precedes the "..", so it stays.
    EXPECT_EQ(gmZIPExpandPath("/../../x"), "/x");
    EXPECT_EQ(gmZIPExpandPath("../../a/../b"), "b");
    // An empty name between two slashes counts as a folder and is removed; the ".." at the end has
    // no slash after it and stays.
    EXPECT_EQ(gmZIPExpandPath("a//../b/.."), "a/b/..");
    EXPECT_EQ(gmZIPExtractFilePath("xl/worksheets/sheet1.xml"), "xl/worksheets/");
    EXPECT_EQ(gmZIPExtractFilePath("sheet1.xml"), "");
    EXPECT_EQ(gmZIPExtractRelativePath("xl/workbook.xml", "xl/worksheets/sheet1.xml"), "worksheets/sheet1.xml");
    EXPECT_EQ(gmZIPExtractRelativePath("xl/worksheets/sheet1.xml", "xl/drawings/drawing1.xml"),
              "../drawings/drawing1.xml");
    EXPECT_EQ(gmZIPToDosPath("a/b"), "a\\b");
    EXPECT_EQ(gmZIPRemoveTrailingSlash("a/"), "a");
}

// The rule applied one "folder/../" at a time, as the routine documents it.
QByteArray ExpandOneAtATime(QByteArray path)
{
    // "xl/a/b/../../c" first loses "b/../" and becomes "xl/a/../c", then loses "a/../" and becomes
    // "xl/c". Searching from the start after every removal is slow but plainly follows the rule.
    for (;;) {
        // Starting at 1 leaves a "/../" at the very front alone, as there is no folder before it.
        const qsizetype pos = path.indexOf("/../", 1);
        if (pos < 1)
            return path;
        // Without an earlier slash lastIndexOf gives -1, so the folder starts at 0. The removal
        // then takes the folder and the four characters of "/../".
        const qsizetype start = path.lastIndexOf('/', pos - 1) + 1;
        path.remove(start, pos + 4 - start);
    }
}

TEST(ZipPaths, ExpandingFollowsTheRuleInLinearTime)
{
    std::mt19937 random(7);
    const char pieces[][4] = {"a", "/", "..", "../", "/..", "b/"};
    for (int i = 0; i < 2000; ++i) {
        QByteArray path;
        // Joins 0 to 11 pieces, so the empty path occurs too; the fixed seed makes a failure
        // repeatable.
        for (int n = int(random() % 12); n > 0; --n)
            path += pieces[random() % std::size(pieces)];
        EXPECT_EQ(gmZIPExpandPath(path), ExpandOneAtATime(path)) << path.constData();
    }
    // A hostile target name of 800 KB: well under a second.
    const QByteArray hostile = "x/" + QByteArray("a/").repeated(160000) + QByteArray("../").repeated(160000) + "b";
    QElapsedTimer timer;
    timer.start();
    // The 160000 folders are undone by as many "../", so only "x/" and "b" remain.
    EXPECT_EQ(gmZIPExpandPath(hostile), "x/b");
    EXPECT_LT(timer.elapsed(), 1000);
}

TEST(Crc32, KnownValues)
{
    EXPECT_EQ(uiCrc32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(uiCrc32("", 0), 0u);
    const QByteArray text(1000, 'a');
    quint32 state = uiCrc32Initial;
    // The state between updates is not yet a CRC; uiCrc32Final is applied once, after the last
    // part.
    state = uiCrc32Update(state, text.constData(), 333);
    state = uiCrc32Update(state, text.constData() + 333, 667);
    EXPECT_EQ(uiCrc32Final(state), uiCrc32(text.constData(), text.size()));
    // Every length and alignment around the wide paths agrees with the
    // bit-by-bit definition.
    std::mt19937 random(7);
    QByteArray data(4096 + 64, Qt::Uninitialized);
    for (char& c : data)
        c = char(random());
    // Works on the reflected polynomial, starting from all ones and inverting at the end; for no
    // bytes that gives ~0xFFFFFFFF = 0.
    const auto bitwise = [](const char* p, qsizetype n) {
        quint32 c = 0xFFFFFFFFu;
        for (qsizetype i = 0; i < n; ++i) {
            c ^= static_cast<unsigned char>(p[i]);
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        }
        return ~c;
    };
    for (qsizetype offset : {0, 1, 3, 7})
        for (qsizetype n : {0, 1, 15, 16, 63, 64, 65, 255, 256, 1000, 4096}) {
            const quint32 expected = bitwise(data.constData() + offset, n);
            ASSERT_EQ(uiCrc32(data.constData() + offset, n), expected) << offset << " " << n;
            // A third despite its name: 64 bytes split into 21 and 43, so the second update starts
            // at another alignment. For n = 1 the first part is empty and must leave the state
            // unchanged.
            const qsizetype half = n / 3;
            quint32 split = uiCrc32Update(uiCrc32Initial, data.constData() + offset, half);
            split = uiCrc32Update(split, data.constData() + offset + half, n - half);
            ASSERT_EQ(uiCrc32Final(split), expected) << offset << " " << n;
        }
}

} // namespace
