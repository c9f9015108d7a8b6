/*
 * Checks that TgmOLEDocument writes compound files, reads them back and refuses damaged ones.
 * WriteDocument builds a file in memory, and the tests then open its bytes with a second document
 * for reading, look at raw header, directory and FAT fields by offset, or overwrite such fields to
 * damage them. Writing follows one order: the root entry, the storages and streams under it,
 * Commit, and only then a look at the target's bytes. The offsets hold for the layout the writer
 * produces, with 512-byte sectors and the directory in sector 0. The last test reads files made by
 * other programs, so the reader is not measured by the writer alone.
 */
#include "spreadsheet/formats/cfb/OLEDocument.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QtEndian>

#include <functional>
#include <map>

namespace {

// Fills an array with repeatable bytes that differ from seed to seed, so a stream that gets
// another stream's sectors, or its own in the wrong order, does not compare equal. A size of 0
// gives an empty array.
QByteArray Pattern(qsizetype size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = quint32(seed) * 2654435761u + 1;
    for (qsizetype i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator, which wraps at 32 bits,
        // repeat after a few steps.
        bytes[i] = char(state >> 24);
    }
    return bytes;
}

// Compound files store their numbers in little-endian order whatever the machine. The offset is
// not checked: four bytes have to lie behind it.
quint32 U32(const QByteArray& file, qsizetype offset)
{
    return qFromLittleEndian<quint32>(file.constData() + offset);
}

// Overwrites four bytes in place and never lengthens the file. data() detaches a shared array, so
// changing a copy leaves the array it was copied from as it was.
void SetU32(QByteArray& file, qsizetype offset, quint32 value)
{
    qToLittleEndian(value, file.data() + offset);
}

// Writes a document with the root and the named streams under it.
QByteArray WriteDocument(const std::vector<std::pair<QString, QByteArray>>& streams, int emptyEntries = 0)
{
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    TgmOLEDocument document(&target, dmWriting);
    // The root comes first, because the streams need it as their parent. It takes entry 0, and the
    // streams follow from entry 1 in the order given; the tests count on these numbers.
    TgmOLEDocumentDirectoryEntry* root = document.CreateDirEntry("Root Entry", ET_ROOT, nullptr, false);
    for (const auto& [name, data] : streams)
        document.CreateStream(root, name)->write(data);
    // Added after the streams, so the streams keep their entry numbers.
    for (int i = 0; i < emptyEntries; ++i)
        document.CreateDirEntry(QString(), ET_EMPTY, root, false);
    document.Commit();
    return target.data();
}

// Goes back to the start first, since an earlier read or write may have left the position
// elsewhere. The stream must not be null.
QByteArray ReadStream(QIODevice* stream)
{
    stream->seek(0);
    return stream->readAll();
}

constexpr qsizetype kDir = 512; // the first directory sector
// An entry takes 128 bytes, four to a sector: entry 3 lies at 512 + 384 = 896. From entry 4 on
// this holds only while the directory sectors follow each other in the file.
qsizetype EntryOffset(int index) { return kDir + 128 * index; }

} // namespace

// The test function may look at the stream but has to leave its position alone, so a caller can go
// on to try other formats on it.
TEST(OLEDocumentTest, SignatureTestNeedsMoreThan1024BytesAndKeepsThePosition)
{
    const QByteArray file = WriteDocument({{"Workbook", Pattern(5000, 1)}});
    QBuffer whole;
    whole.setData(file);
    whole.open(QIODevice::ReadOnly);
    EXPECT_TRUE(gmIsOLEDocumentStream(&whole));
    EXPECT_EQ(whole.pos(), 0);

    QBuffer shortOne;
    // The signature is still there in these 1024 bytes, so only the length can be the reason for
    // the refusal.
    shortOne.setData(file.left(1024));
    shortOne.open(QIODevice::ReadOnly);
    EXPECT_FALSE(gmIsOLEDocumentStream(&shortOne));

    QBuffer other;
    other.setData(QByteArray(4000, 'x'));
    other.open(QIODevice::ReadOnly);
    // A position other than 0 tells a restored position from a plain rewind.
    other.seek(17);
    EXPECT_FALSE(gmIsOLEDocumentStream(&other));
    EXPECT_EQ(other.pos(), 17);
}

// 4095 and 4096 lie on the two sides of the cut-off, 64 fills one mini sector exactly and 513 is
// one byte more than a sector. 70000 bytes take 137 sectors, more than the 128 entries of one FAT
// sector, so the FAT itself needs a second one.
TEST(OLEDocumentTest, StreamsOfEverySizeRoundTrip)
{
    // Around the mini-stream cut-off and the sector sizes, plus an empty one.
    const std::vector<std::pair<QString, QByteArray>> streams = {
        {"A", Pattern(100, 1)},     {"Bb", Pattern(4095, 2)}, {"Ccc", Pattern(4096, 3)},
        {"Dddd", Pattern(0, 4)},    {"E", Pattern(64, 5)},    {"Ff", Pattern(513, 6)},
        {"Ggg", Pattern(70000, 7)}, {"Hh", Pattern(1, 8)},
    };
    const QByteArray file = WriteDocument(streams);
    QBuffer source;
    source.setData(file);
    source.open(QIODevice::ReadOnly);
    TgmOLEDocument document(&source, dmReading);
    for (const auto& [name, data] : streams) {
        QIODevice* stream = document.StreamByName(name, nullptr);
        ASSERT_NE(stream, nullptr) << name.toStdString();
        EXPECT_EQ(stream->size(), data.size()) << name.toStdString();
        EXPECT_EQ(ReadStream(stream), data) << name.toStdString();
    }
    // Small streams live in mini sectors, the cut-off and larger in sectors.
    std::map<QString, quint32> starts;
    for (int i = 0; i < document.Count(); ++i)
        starts[document.Items(i)->Name()] = document.Items(i)->SectorID();
    EXPECT_EQ(starts["A"], 0u); // the first mini sector
    EXPECT_EQ(starts["Dddd"], 0xFFFFFFFEu); // an empty stream points nowhere
    // Sector 0 belongs to the directory, so no stream in regular sectors can start there.
    EXPECT_GT(starts["Ccc"], 0u);
}

// A null parent finds both the root itself and a stream under it. FindByName and ChildByName have
// to return the same entry object, not merely equal ones.
TEST(OLEDocumentTest, LookupIgnoresCase)
{
    const QByteArray file = WriteDocument({{"Workbook", Pattern(5000, 1)}});
    QBuffer source;
    source.setData(file);
    source.open(QIODevice::ReadOnly);
    TgmOLEDocument document(&source, dmReading);
    EXPECT_EQ(document.FindByName("root entry", nullptr), document.RootEntry());
    EXPECT_EQ(document.FindByName("ROOT ENTRY", nullptr), document.RootEntry());
    ASSERT_NE(document.StreamByName("workbook", nullptr), nullptr);
    EXPECT_EQ(document.StreamByName("workbook", nullptr)->size(), 5000);
    EXPECT_EQ(document.RootEntry()->ChildByName("WORKBOOK"), document.FindByName("Workbook", nullptr));
    // An empty name finds nothing, and "Book" must not match as a part of "Workbook".
    EXPECT_EQ(document.RootEntry()->ChildByName(QString()), nullptr);
    EXPECT_EQ(document.StreamByName("Book", nullptr), nullptr);
}

// Small takes two mini sectors of 64 bytes, 128 in all, of which 28 are padding. The read must
// stop at the stream's 100 bytes and not hand out the padding.
TEST(OLEDocumentTest, MiniStreamReadStopsAtTheSizeAndSeeksAreClamped)
{
    const QByteArray data = Pattern(100, 9);
    const QByteArray file = WriteDocument({{"Workbook", Pattern(5000, 1)}, {"Small", data}});
    QBuffer source;
    source.setData(file);
    source.open(QIODevice::ReadOnly);
    TgmOLEDocument document(&source, dmReading);
    QIODevice* stream = document.StreamByName("Small", nullptr);
    char buffer[300];
    EXPECT_EQ(stream->read(buffer, 300), 100);
    EXPECT_EQ(QByteArray(buffer, 100), data);
    stream->seek(500);
    // Seeking past the end stops at the size, 100, and does not fail.
    EXPECT_EQ(stream->pos(), 100);
    // The document was opened for reading, so a write has to report failure.
    EXPECT_EQ(stream->write("x", 1), -1);
}

// Compares raw bytes at fixed offsets, so an error the reader and the writer share cannot hide
// here. Eleven entries at four to a sector need three sectors with twelve slots, which leaves slot
// 11 free.
TEST(OLEDocumentTest, WrittenLayout)
{
    // The root and ten streams: three directory sectors, the last slot free.
    std::vector<std::pair<QString, QByteArray>> streams;
    for (int i = 0; i < 10; ++i)
        streams.push_back({QString(i + 1, QChar('a' + i)), QByteArray()});
    QByteArray file = WriteDocument(streams);
    EXPECT_EQ(file.left(8), QByteArray::fromHex("D0CF11E0A1B11AE1"));
    EXPECT_EQ(U32(file, 24), 0x0003003Eu);
    // Sizes are stored as powers of two: 9 stands for sectors of 512 bytes, 6 for mini sectors of
    // 64.
    EXPECT_EQ(qFromLittleEndian<quint16>(file.constData() + 30), 9);
    EXPECT_EQ(qFromLittleEndian<quint16>(file.constData() + 32), 6);
    EXPECT_EQ(U32(file, 56), 4096u);
    // The free slot: zeros with no siblings and no child.
    const QByteArray slot = file.mid(EntryOffset(11), 128);
    QByteArray expected(128, '\0');
    for (int offset : {68, 72, 76})
        SetU32(expected, offset, 0xFFFFFFFF);
    EXPECT_EQ(slot, expected);
    // Empty streams and the root without a mini stream point nowhere.
    EXPECT_EQ(U32(file, EntryOffset(1) + 116), 0xFFFFFFFEu);
    EXPECT_EQ(U32(file, EntryOffset(1) + 120), 0u);
    EXPECT_EQ(U32(file, EntryOffset(0) + 116), 0xFFFFFFFEu);
    // Three directory sectors chained in the FAT, which comes after them.
    const quint32 fatSector = U32(file, 76);
    EXPECT_EQ(fatSector, 3u);
    // The header fills the first 512 bytes, so sector n starts at (n + 1) * 512; sector 3 is at
    // 2048.
    const qsizetype fat = (fatSector + 1) * 512;
    // Entry n of the FAT names the sector after sector n: 0 leads to 1, 1 to 2, and 2 ends the
    // chain. Entry 3 is the FAT's own sector, which has a mark of its own.
    EXPECT_EQ(U32(file, fat + 0), 1u);
    EXPECT_EQ(U32(file, fat + 4), 2u);
    EXPECT_EQ(U32(file, fat + 8), 0xFFFFFFFEu);
    EXPECT_EQ(U32(file, fat + 12), 0xFFFFFFFDu);
}

// Empty entries are kept through writing and reading and are counted: the root, the stream and two
// empty ones make four.
TEST(OLEDocumentTest, EmptyEntriesAndLongNames)
{
    const QString longName = QString(40, QChar('n'));
    QByteArray file = WriteDocument({{longName, Pattern(10, 1)}}, 2);
    // One directory sector: the root, the stream and two empty entries.
    EXPECT_EQ(U32(file, 76), 1u);
    // An empty entry points nowhere.
    for (int offset : {68, 72, 76})
        EXPECT_EQ(U32(file, EntryOffset(2) + offset), 0xFFFFFFFFu);
    QBuffer source;
    source.setData(file);
    source.open(QIODevice::ReadOnly);
    TgmOLEDocument document(&source, dmReading);
    EXPECT_EQ(document.Count(), 4);
    // The name field has room for 32 UTF-16 units including the closing zero, so 40 letters are
    // cut to 31.
    EXPECT_EQ(document.Items(1)->Name(), QString(31, QChar('n')));
    EXPECT_EQ(document.Items(2)->EntryType(), ET_EMPTY);
    EXPECT_TRUE(document.Items(2)->IsEmpty());
}

// Builds nested storages by walking each path from the root. The storage all four paths start with
// must be made once and then reused, or its contents would be spread over entries of the same
// name.
TEST(OLEDocumentTest, StoragesAreMadeOnceAndFoundAgain)
{
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    {
        TgmOLEDocument document(&target, dmWriting);
        TgmOLEDocumentDirectoryEntry* root = document.CreateDirEntry("Root Entry", ET_ROOT, nullptr, false);
        document.CreateStream(root, "EncryptionInfo")->write("info");
        document.CreateStream(root, "EncryptedPackage")->write("package");
        // The octal form \006 matters: an octal escape ends after three digits, while \x06 would
        // take the D and the a that follow as further hex digits.
        const std::vector<QStringList> paths = {
            {"\006DataSpaces", "Version"},
            {"\006DataSpaces", "DataSpaceMap"},
            {"\006DataSpaces", "DataSpaceInfo", "StrongEncryptionDataSpace"},
            {"\006DataSpaces", "TransformInfo", "StrongEncryptionTransform", "\006Primary"},
        };
        for (const QStringList& path : paths) {
            TgmOLEDocumentDirectoryEntry* parent = root;
            // Stops before the last part, which names the stream; the parts before it are
            // storages. The last argument, true, takes a storage that is already there instead of
            // adding another.
            for (qsizetype i = 0; i + 1 < path.size(); ++i)
                parent = document.CreateDirEntry(path[i], ET_STORAGE, parent, true);
            document.CreateStream(parent, path.last())->write(path.last().toUtf8());
        }
        // Four storages and four streams join the first three entries, which makes 11. The paths
        // ask for a storage seven times, so without reuse the count would be 14.
        EXPECT_EQ(document.Count(), 3 + 1 + 2 + 1 + 2 + 2);
        document.Commit();
    }
    QBuffer source;
    source.setData(target.data());
    source.open(QIODevice::ReadOnly);
    TgmOLEDocument document(&source, dmReading);
    EXPECT_EQ(ReadStream(document.StreamByName("encryptedpackage", nullptr)), "package");
    TgmOLEDocumentDirectoryEntry* spaces = document.FindByName("\006DataSpaces", nullptr);
    ASSERT_NE(spaces, nullptr);
    EXPECT_EQ(ReadStream(document.StreamByName("Version", spaces)), "Version");
    EXPECT_EQ(ReadStream(document.StreamByName("DataSpaceMap", spaces)), "DataSpaceMap");
    TgmOLEDocumentDirectoryEntry* info = document.FindByName("DataSpaceInfo", spaces);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Parent(), spaces);
    EXPECT_EQ(ReadStream(document.StreamByName("StrongEncryptionDataSpace", info)), "StrongEncryptionDataSpace");
    TgmOLEDocumentDirectoryEntry* transform =
        document.FindByName("StrongEncryptionTransform", document.FindByName("TransformInfo", spaces));
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(ReadStream(document.StreamByName("\006primary", transform)), "\006Primary");
}

// 8000000 bytes fill 15625 sectors, which need at least 123 FAT sectors at 128 entries each. The
// header has room to list 109, so the rest has to go into a DIFAT sector.
TEST(OLEDocumentTest, LargeStreamNeedsADIFATSector)
{
    const QByteArray data = Pattern(8000000, 3);
    const QByteArray file = WriteDocument({{"Workbook", data}});
    const quint32 fatCount = U32(file, 44);
    EXPECT_GT(fatCount, 109u);
    EXPECT_EQ(U32(file, 72), 1u); // one DIFAT sector
    const quint32 difat = U32(file, 68);
    const qsizetype offset = (difat + 1) * 512;
    // Its unused slots hold -1, its last slot the end of the chain.
    EXPECT_EQ(U32(file, offset + 4 * (fatCount - 109 - 1)), U32(file, 76 + 4 * 108) + fatCount - 109);
    // The DIFAT sector lists the FAT sectors from the 110th on, so slot fatCount - 109 is the
    // first unused one.
    EXPECT_EQ(U32(file, offset + 4 * (fatCount - 109)), 0xFFFFFFFFu);
    // Slot 127 is no list entry but the number of the next DIFAT sector; here the chain ends.
    EXPECT_EQ(U32(file, offset + 4 * 127), 0xFFFFFFFEu);

    QBuffer source;
    source.setData(file);
    source.open(QIODevice::ReadOnly);
    TgmOLEDocument document(&source, dmReading);
    EXPECT_EQ(ReadStream(document.StreamByName("Workbook", nullptr)), data);

    // The one DIFAT sector naming itself as the next: the FAT is whole
    // before the loop is reached, and the file is still a damaged one.
    QByteArray looped = file;
    SetU32(looped, offset + 4 * 127, difat);
    QBuffer damaged;
    damaged.setData(looped);
    damaged.open(QIODevice::ReadOnly);
    EXPECT_THROW(TgmOLEDocument(&damaged, dmReading), EgmOLEDocument);
}

// One stream above the cut-off and one below it, so the copy goes through both regular and mini
// sectors. The copy is read before Commit, and its written file is then opened afresh.
TEST(OLEDocumentTest, AssignCopiesEntriesAndData)
{
    const QByteArray file = WriteDocument({{"Workbook", Pattern(5000, 1)}, {"Small", Pattern(30, 2)}});
    QBuffer source;
    source.setData(file);
    source.open(QIODevice::ReadOnly);
    TgmOLEDocument original(&source, dmReading);
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    TgmOLEDocument copy(&target, dmWriting);
    copy.Assign(original);
    EXPECT_EQ(copy.Count(), original.Count());
    EXPECT_EQ(ReadStream(copy.StreamByName("small", nullptr)), Pattern(30, 2));
    copy.Commit();
    QBuffer again;
    again.setData(target.data());
    again.open(QIODevice::ReadOnly);
    TgmOLEDocument reread(&again, dmReading);
    EXPECT_EQ(ReadStream(reread.StreamByName("Workbook", nullptr)), Pattern(5000, 1));
    EXPECT_EQ(ReadStream(reread.StreamByName("Small", nullptr)), Pattern(30, 2));
}

// Each case damages a new copy of one good file in one way, and reading it has to end in
// EgmOLEDocument, not in an endless loop, a crash or short data.
TEST(OLEDocumentTest, HostileFilesFailCleanly)
{
    // Two streams in the mini stream ("Small" over mini sectors 0 and 1) and
    // two in regular sectors ("Big" over eight of them); the FAT sectors
    // follow each other.
    const QByteArray good = WriteDocument(
        {{"Small", Pattern(100, 1)}, {"Tiny", Pattern(70, 2)}, {"Big", Pattern(4096, 3)}, {"Large", Pattern(300000, 4)}});
    const qsizetype fat = (U32(good, 76) + 1) * 512;
    // Offset 60 of the header holds the first sector of the mini FAT, which chains the mini
    // sectors as the FAT chains the sectors.
    const qsizetype miniFat = (U32(good, 60) + 1) * 512;
    // Entry 3 is Big: the root is 0, Small 1 and Tiny 2. Its sectors follow each other, so big + 1
    // is the second of them.
    const quint32 big = U32(good, EntryOffset(3) + 116);
    struct TCase
    {
        const char* Name;
        // Changes the file in place. The lambdas that need the offsets worked out above capture
        // them by reference, so the cases must not outlive this test.
        std::function<void(QByteArray&)> Damage;
    };
    const std::vector<TCase> cases = {
        {"bad signature", [](QByteArray& f) { f[0] = 'X'; }},
        {"huge sector shift", [](QByteArray& f) { qToLittleEndian<quint16>(30, f.data() + 30); }},
        {"sector shift 10", [](QByteArray& f) { qToLittleEndian<quint16>(10, f.data() + 30); }},
        {"mini sector shift 0", [](QByteArray& f) { qToLittleEndian<quint16>(0, f.data() + 32); }},
        {"mini sector shift 9", [](QByteArray& f) { qToLittleEndian<quint16>(9, f.data() + 32); }},
        {"truncated header", [](QByteArray& f) { f.truncate(300); }},
        {"truncated streams", [](QByteArray& f) { f.truncate(f.size() / 2); }},
        {"FAT loop", [&](QByteArray& f) { SetU32(f, fat + 4 * (big + 1), big); }},
        {"FAT self loop", [&](QByteArray& f) { SetU32(f, fat + 4 * big, big); }},
        {"directory chain loop", [&](QByteArray& f) { SetU32(f, fat, 0); }},
        {"mini FAT loop", [&](QByteArray& f) { SetU32(f, miniFat, 0); }},
        {"sector out of range", [](QByteArray& f) { SetU32(f, EntryOffset(3) + 116, 0x00FFFFFF); }},
        {"chain shorter than size", [](QByteArray& f) { SetU32(f, EntryOffset(3) + 120, 9000); }},
        {"mini chain shorter than size", [](QByteArray& f) { SetU32(f, EntryOffset(1) + 120, 1000); }},
        {"FAT count beyond the file", [](QByteArray& f) { SetU32(f, 44, 0x7FFFFFFF); }},
        {"FAT sector out of range", [](QByteArray& f) { SetU32(f, 76, 0xFFFFFF00); }},
        {"DIFAT loop",
         [&](QByteArray& f) {
             // 300 FAT sectors claimed: the DIFAT sector names itself next.
             SetU32(f, 44, 300);
             // 300 is more than the 109 the header can list, so the reader has to turn to the
             // DIFAT chain. The first sector of Big is made to stand in for it.
             SetU32(f, 68, big);
             SetU32(f, (big + 1) * 512 + 4 * 127, big);
         }},
        {"directory tree loop", [](QByteArray& f) { SetU32(f, EntryOffset(1) + 68, 1); }},
        {"child names the root", [](QByteArray& f) { SetU32(f, EntryOffset(2) + 76, 0); }},
        {"shared subtree", [](QByteArray& f) { SetU32(f, EntryOffset(2) + 76, 3); }},
    };
    for (const TCase& c : cases) {
        QByteArray file = good;
        c.Damage(file);
        QBuffer source;
        source.setData(file);
        source.open(QIODevice::ReadOnly);
        // Opening and reading are both inside the checked block, because some damage may show only
        // when the data of an entry is read.
        EXPECT_THROW(
            {
                TgmOLEDocument document(&source, dmReading);
                for (int i = 0; i < document.Count(); ++i)
                    ReadStream(document.Items(i)->Data());
            },
            EgmOLEDocument)
            << c.Name;
    }
}

TEST(OLEDocumentTest, FilesOfOtherProgramsAreReadStreamByStream)
{
    // An XLS workbook saved by LibreOffice, and compound files (one with
    // 4096-byte sectors, two encrypted packages) from the Python writer of
    // tests/data/ole/make_fixtures.py; beside each, the length and SHA-1 of
    // every stream as Python's olefile reads them.
    for (const char* name : {"libreoffice.xls", "sectors4096.cfb", "standard-encrypted.xlsx", "agile-encrypted.xlsx"}) {
        // GM_TEST_DATA_DIR has to be a string literal, since it is joined to the next one at
        // compile time.
        QFile file(QStringLiteral(GM_TEST_DATA_DIR "/ole/") + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        QFile listing(file.fileName() + ".streams");
        ASSERT_TRUE(listing.open(QIODevice::ReadOnly)) << name;
        TgmOLEDocument document(&file, dmReading);
        // Counts the streams compared, so an empty listing cannot pass for a success.
        int checked = 0;
        // A line holds path, length and SHA-1 with tabs between them. Lines are split at the line
        // feed alone, so a carriage return would stay in the last field and spoil the comparison.
        for (const QByteArray& line : listing.readAll().split('\n')) {
            if (line.isEmpty())
                continue;
            const QList<QByteArray> fields = line.split('\t');
            ASSERT_EQ(fields.size(), 3);
            TgmOLEDocumentDirectoryEntry* entry = nullptr;
            // Walks down the path: each part is looked up under the entry found before it, the
            // first one with a null parent. The listing spells control characters out as text,
            // such as \x06, and they are turned back into characters here.
            for (const QByteArray& part : fields[0].split('/')) {
                entry = document.FindByName(QString::fromUtf8(part).replace("\\x06", "\006")
                                                .replace("\\x05", "\005")
                                                .replace("\\x01", "\001"),
                                            entry);
                ASSERT_NE(entry, nullptr) << name << " " << fields[0].toStdString();
            }
            const QByteArray data = ReadStream(entry->Data());
            EXPECT_EQ(data.size(), fields[1].toLongLong()) << fields[0].toStdString();
            // toHex writes lower-case digits, so the listing has to use them too.
            EXPECT_EQ(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex(), fields[2])
                << fields[0].toStdString();
            ++checked;
        }
        EXPECT_GT(checked, 0) << name;
    }
}
