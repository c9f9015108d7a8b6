/*
 * Reads and writes OLE compound documents, in which a directory tree of storages and streams lies
 * over numbered sectors chained by tables. When reading, the constructor loads the header, the FAT
 * and the directory and then links the tree; an entry with data gets a device that translates
 * stream positions into sectors. When writing, entries collect their data in memory, and Commit
 * measures it, numbers the sectors and writes the file front to back. The chain walks share maps
 * of sectors already taken, so two chains cannot claim the same sector and a looping chain ends in
 * an error. Streams below a cutoff size are packed into small sectors of the mini stream, which is
 * the root entry's data.
 */
#include "spreadsheet/formats/cfb/OLEDocument.h"

#include "platform/ByteOrder.h"
#include "platform/Localizer.h"

#include <QBuffer>
#include <QtEndian>

#include <algorithm>
#include <cstring>

GM_RESOURCESTRING(sgmOLEDocumentInvalid, "The stream is not valid OLE Document.",
                  "Поток не является допустимым документом OLE.");

namespace {

const char kSignature[8] = {'\xD0', '\xCF', '\x11', '\xE0', '\xA1', '\xB1', '\x1A', '\xE1'};
constexpr int kHeaderSize = 512;
// These slots fill the header exactly: they start at offset 76, and 76 + 109 * 4 = 512.
constexpr int kHeaderFATEntries = 109;
constexpr int kDirEntrySize = 128;
constexpr int kWriteSectorSize = 512;
constexpr int kWriteMiniSectorSize = 64;
// 128 four-byte sector numbers fit in a written sector.
constexpr int kWriteEntriesPerSector = kWriteSectorSize / 4;
// Streams are copied in blocks of this size.
constexpr qint64 kCopyBlock = qint64(1) << 20;
// Names longer than this are cut when written (the 64-byte field holds 31
// characters and the terminating zero).
constexpr int kMaxNameLength = 31;

quint32 ReadU32(const char* p) { return qFromLittleEndian<quint32>(p); }
quint16 ReadU16(const char* p) { return qFromLittleEndian<quint16>(p); }


// Rounds up, for a of 0 or more and b above 0: CeilDiv(513, 512) is 1024 / 512 = 2, and CeilDiv(0,
// 512) is 0.
qint64 CeilDiv(qint64 a, qint64 b) { return (a + b - 1) / b; }

} // namespace

// Compares the eight bytes at the current position, not at the stream's start, and then puts the
// position back so that the caller can go on to read the document. Streams of 1,024 bytes or fewer
// are refused unread.
bool gmIsOLEDocumentStream(QIODevice* stream)
{
    if (!stream || stream->size() <= 1024)
        return false;
    const qint64 position = stream->pos();
    char buffer[8];
    const bool result = stream->read(buffer, 8) == 8 && std::memcmp(buffer, kSignature, 8) == 0;
    stream->seek(position);
    return result;
}

// TOLEDocumentStreamReader

TOLEDocumentStreamReader::TOLEDocumentStreamReader(QIODevice* source, qint32 sectorSize, qint64 size,
                                                   std::unique_ptr<TgmOLEDocumentSector> sectorsChain)
    : FSource(source), FSectorsChain(std::move(sectorsChain)), FSectorSize(sectorSize), FSize(std::max<qint64>(size, 0))
{
    // The size is cut to what the chain can supply, so readData cannot index past the chain: three
    // sectors of 512 bytes allow 1,536 bytes at most. Without a chain the device is empty.
    if (!FSectorsChain)
        FSize = 0;
    else
        FSize = std::min(FSize, qint64(FSectorsChain->size()) * FSectorSize);
    // Unbuffered, so that QIODevice reads nothing ahead and pos() inside readData is the place the
    // caller is reading from.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

TOLEDocumentStreamReader::~TOLEDocumentStreamReader() = default;

// A position out of range is clamped, not refused: in a stream of 100 bytes, seek(500) lands at
// 100.
bool TOLEDocumentStreamReader::seek(qint64 pos)
{
    return QIODevice::seek(std::clamp<qint64>(pos, 0, FSize));
}

// Copies run by run. Chain numbers are stored so that number times sector size is the byte offset
// in the source: RegularChain adds 1 for the header, MiniChain adds nothing. The source's position
// is moved and not restored, so other users of the source must seek before they read.
qint64 TOLEDocumentStreamReader::readData(char* data, qint64 maxSize)
{
    if (!FSectorsChain || !FSource)
        return 0;
    qint64 position = pos();
    qint64 done = 0;
    const TgmOLEDocumentSector& chain = *FSectorsChain;
    while (done < maxSize && position < FSize) {
        // With sectors of 512 bytes, position 700 is offset 188 in the chain's sector 1, which
        // leaves 324 bytes before the next sector.
        size_t index = size_t(position / FSectorSize);
        const qint64 offset = position % FSectorSize;
        // Extend over the following sectors while they are adjacent in the
        // source, so that a stream laid out in order is read in one call.
        qint64 run = FSectorSize - offset;
        const qint64 wanted = std::min(maxSize - done, FSize - position);
        // For the chain {5, 6, 9} and a read of 1,536 bytes from 0, the first run joins 5 and 6
        // into 1,024 bytes at source offset 2,560, and the next one reads 512 bytes at 4,608.
        while (run < wanted && index + 1 < chain.size() && chain[index + 1] == chain[index] + 1) {
            ++index;
            run += FSectorSize;
        }
        const qint64 count = std::min(run, wanted);
        // The run's first sector is worked out from the position again, because index has moved on
        // to the run's last sector.
        const qint64 sourcePos = qint64(chain[size_t(position / FSectorSize)]) * FSectorSize + offset;
        if (!FSource->seek(sourcePos))
            return -1;
        // A short read fails the whole call with -1, even when earlier runs have already been
        // copied into data.
        if (FSource->read(data + done, count) != count)
            return -1;
        done += count;
        position += count;
    }
    return done;
}

// TgmOLEDocumentDirectoryEntry

TgmOLEDocumentDirectoryEntry::TgmOLEDocumentDirectoryEntry(TgmOLEDocument* document) : FDocument(document) {}

TgmOLEDocumentDirectoryEntry::~TgmOLEDocumentDirectoryEntry() = default;

// Copies the fields and the data, but the tree links only as indexes into the source's directory.
// They become pointers when LinkTree runs, which requires the target document to hold its entries
// in the same order as the source.
void TgmOLEDocumentDirectoryEntry::Assign(const TuiPersistent& source)
{
    const auto* entry = dynamic_cast<const TgmOLEDocumentDirectoryEntry*>(&source);
    if (!entry) {
        TuiPersistent::Assign(source);
        return;
    }
    FName = entry->FName;
    FEntryType = entry->FEntryType;
    FColor = entry->FColor;
    // The root's data is left out because it is the mini stream, which MeasureStreams gathers
    // afresh from the small streams.
    if (FEntryType != ET_ROOT && !entry->IsEmpty()) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->open(QIODevice::ReadWrite);
        // Data() may create the device on first use and so is not const. The source's position is
        // saved and restored around the copy.
        QIODevice* data = const_cast<TgmOLEDocumentDirectoryEntry*>(entry)->Data();
        const qint64 saved = data->pos();
        data->seek(0);
        QByteArray block;
        for (;;) {
            block = data->read(kCopyBlock);
            if (block.isEmpty())
                break;
            buffer->write(block);
        }
        data->seek(saved);
        buffer->seek(0);
        FData = std::move(buffer);
    }
    FID = entry->FID;
    FCreationTime = entry->FCreationTime;
    FModificationTime = entry->FModificationTime;
    if (!FName.isEmpty())
        FSize = entry->Size();
    const TgmOLEDocument* doc = entry->FDocument;
    // Pointers of the source cannot be taken over, since they lead to the other document's
    // entries.
    FLeftIndex = entry->FLeft ? quint32(doc->IndexOf(entry->FLeft)) : gmOLENoStream;
    FRightIndex = entry->FRight ? quint32(doc->IndexOf(entry->FRight)) : gmOLENoStream;
    FChildIndex = entry->FChild ? quint32(doc->IndexOf(entry->FChild)) : gmOLENoStream;
}

// Creates the device on first use, so the result is not null: a growing buffer when writing, an
// empty reader when reading. The entry keeps ownership, and the pointer is valid as long as the
// entry and its device are.
QIODevice* TgmOLEDocumentDirectoryEntry::Data()
{
    if (!FData) {
        if (FDocument->Mode() == dmWriting) {
            auto buffer = std::make_unique<QBuffer>();
            buffer->open(QIODevice::ReadWrite);
            FData = std::move(buffer);
        } else {
            FData = std::make_unique<TOLEDocumentStreamReader>(nullptr, FDocument->SectorSize(), 0, nullptr);
        }
    }
    return FData.get();
}

// An entry without a name counts as empty whatever its size, and so does one whose type is none of
// the four listed.
bool TgmOLEDocumentDirectoryEntry::IsEmpty() const
{
    return FName.isEmpty() || Size() == 0 ||
           !(FEntryType == ET_STORAGE || FEntryType == ET_STREAM || FEntryType == ET_PROPERTY ||
             FEntryType == ET_ROOT);
}

// While writing, the buffer's current length counts, so the answer changes as the caller writes.
// Otherwise it is the stored size.
qint64 TgmOLEDocumentDirectoryEntry::Size() const
{
    if (FDocument->Mode() == dmWriting && FData)
        return FData->size();
    return FSize;
}

// Decides which kind of sector holds the entry's data. The test is strict: with a cutoff of 4,096,
// a stream of 4,095 bytes is small and one of 4,096 is not. CreateReader, MeasureStreams,
// NumberStreamSectors and WriteStreams all ask here, which keeps the layout consistent. The root
// is excluded because it holds the mini stream itself.
bool TgmOLEDocumentDirectoryEntry::LivesInMiniStream() const
{
    return Size() < qint64(FDocument->FMiniSectorCutoffSize) && FEntryType != ET_STORAGE && FEntryType != ET_ROOT;
}

// Walks the left and right links below FChild, whereas FindByName follows the FSibling chain. A
// storage met on the way is compared by name, but the entries it holds are not searched.
TgmOLEDocumentDirectoryEntry* TgmOLEDocumentDirectoryEntry::ChildByName(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    // Node, then its left subtree, then its right one. Linked trees reach no
    // entry twice, but entries outside the tree keep the links they were read
    // with, so the walk stops after as many steps as the document has
    // entries.
    std::vector<TgmOLEDocumentDirectoryEntry*> stack;
    if (FChild)
        stack.push_back(FChild);
    for (int steps = 0; !stack.empty() && steps <= FDocument->Count(); ++steps) {
        TgmOLEDocumentDirectoryEntry* node = stack.back();
        stack.pop_back();
        if (QString::compare(node->FName, name, Qt::CaseInsensitive) == 0)
            return node;
        // The right link is pushed first so that the left one is popped first.
        if (node->FRight)
            stack.push_back(node->FRight);
        if (node->FLeft)
            stack.push_back(node->FLeft);
    }
    return nullptr;
}

// TgmOLEDocument

TgmOLEDocument::TgmOLEDocument(QIODevice* stream, TgmOLEDocumentMode mode)
    : FFATInHeader(kHeaderFATEntries, gmOLEFreeSector), FMode(mode), FStream(stream)
{
    // Each step needs the one before: the FAT needs the header's counts, the directory is found
    // through the FAT, and the tree links index the directory. In writing mode the stream is not
    // touched before Commit.
    if (mode == dmReading) {
        ReadHeader();
        ReadFAT();
        ReadDirectory();
        LinkTree();
    }
}

TgmOLEDocument::~TgmOLEDocument() = default;

// Throws and does not return. The checks rely on that, since the code after them indexes tables
// with the values just tested.
void TgmOLEDocument::Error()
{
    throw EgmOLEDocument(sgmOLEDocumentInvalid.Text());
}

// Reads from the stream's current position, while ReadSector seeks to absolute offsets, so the
// stream must stand at its start when the document is created.
void TgmOLEDocument::ReadHeader()
{
    if (!FStream)
        Error();
    char header[kHeaderSize];
    if (FStream->read(header, kHeaderSize) != kHeaderSize)
        Error();
    if (std::memcmp(header, kSignature, 8) != 0)
        Error();
    FCLSID = QByteArray(header + 8, 16);
    FVersion = ReadU32(header + 24);
    FByteOrder = ReadU16(header + 28);
    FSectorShift = ReadU16(header + 30);
    FMiniSectorShift = ReadU16(header + 32);
    // Only the two sector sizes the format defines: a larger shift would make
    // every sector read (and the buffers behind it) as large as the file
    // claims.
    if (FSectorShift != 9 && FSectorShift != 12)
        Error();
    // A mini sector must be larger than one byte and smaller than a regular sector.
    if (FMiniSectorShift == 0 || FMiniSectorShift >= FSectorShift)
        Error();
    FFATCount = ReadU32(header + 44);
    FDirEntryFirstSector = ReadU32(header + 48);
    FTransaction = ReadU32(header + 52);
    FMiniSectorCutoffSize = ReadU32(header + 56);
    FMiniFATFirstSector = ReadU32(header + 60);
    FMiniFATCount = ReadU32(header + 64);
    FDIFATFirstSector = ReadU32(header + 68);
    FDIFATCount = ReadU32(header + 72);
    for (int i = 0; i < kHeaderFATEntries; ++i)
        FFATInHeader[size_t(i)] = ReadU32(header + 76 + 4 * i);

    const qint64 sectorSize = SectorSize();
    // The header takes up the room of one sector, which is not counted: 2,560 bytes in sectors of
    // 512 give 5 - 1 = 4, numbered 0 to 3. A partial sector at the end counts, so a stream may end
    // inside it. The clamp keeps valid numbers below the reserved markers such as the end of a
    // chain.
    const qint64 sectors = CeilDiv(FStream->size(), sectorSize) - 1;
    FSectorsInFile = quint32(std::clamp<qint64>(sectors, 0, qint64(gmOLEDIFATSector)));
    FSectorTaken.assign(FSectorsInFile, false);
}

// Sector 0 starts one sector size into the file, behind the header. The buffer must hold
// SectorSize() bytes, and a sector cut short by the end of the file is an error.
void TgmOLEDocument::ReadSector(quint32 sector, char* buffer)
{
    const qint64 sectorSize = SectorSize();
    if (sector >= FSectorsInFile)
        Error();
    if (!FStream->seek((qint64(sector) + 1) * sectorSize) || FStream->read(buffer, sectorSize) != sectorSize)
        Error();
}

// Collects the numbers of the FAT sectors, first from the header and then from the DIFAT chain,
// and then loads those sectors into one flat table. With 512-byte sectors, a count of 300 takes
// 109 from the header, 127 from the first DIFAT sector and 64 from the second.
void TgmOLEDocument::ReadFAT()
{
    const int sectorSize = SectorSize();
    const quint32 perSector = quint32(sectorSize / 4);
    // Every FAT sector is a sector of the file, so a count beyond them is a
    // lie that must not size any allocation.
    if (FFATCount > FSectorsInFile)
        Error();
    TgmOLEDocumentSector fatSectors;
    fatSectors.reserve(FFATCount);
    for (quint32 i = 0; i < FFATCount && i < quint32(kHeaderFATEntries); ++i)
        fatSectors.push_back(FFATInHeader[i]);
    QByteArray buffer(sectorSize, '\0');
    quint32 next = FDIFATFirstSector;
    quint32 steps = 0;
    while (fatSectors.size() < FFATCount) {
        // The chain must stay inside the file and may not come back to a sector it has used, so
        // the loop ends even when the links form a ring.
        if (next >= FSectorsInFile || ++steps > FSectorsInFile || FSectorTaken[next])
            Error();
        FSectorTaken[next] = true;
        ReadSector(next, buffer.data());
        // The last number of a DIFAT sector is the link to the next one, so the loop stops one
        // entry early.
        for (quint32 i = 0; i + 1 < perSector && fatSectors.size() < FFATCount; ++i)
            fatSectors.push_back(ReadU32(buffer.constData() + 4 * i));
        next = ReadU32(buffer.constData() + 4 * (perSector - 1));
    }
    // The chain ends with the last FAT sector it names; one that goes on to
    // a DIFAT sector already read is a loop, however few sectors were needed.
    if (next < FSectorsInFile && FSectorTaken[next])
        Error();
    FFAT.resize(size_t(FFATCount) * perSector);
    for (quint32 k = 0; k < FFATCount; ++k) {
        const quint32 sector = fatSectors[k];
        if (sector >= FSectorsInFile || FSectorTaken[sector])
            Error();
        FSectorTaken[sector] = true;
        ReadSector(sector, buffer.data());
        // The order of fatSectors matters: the link of sector n stands at FFAT[n], which holds
        // only if the k-th FAT sector fills the k-th stretch of the table.
        for (quint32 i = 0; i < perSector; ++i)
            FFAT[size_t(k) * perSector + i] = ReadU32(buffer.constData() + 4 * i);
    }
}

// Follows the FAT from start. A negative size means up to the end marker, as for the directory and
// the mini FAT; otherwise exactly the sectors the size needs are taken, 1,300 bytes needing 3 of
// 512, and links beyond them are not followed. The sectors are marked as taken for the whole
// document, so asking for the same chain twice is an error.
std::unique_ptr<TgmOLEDocumentSector> TgmOLEDocument::RegularChain(quint32 start, qint64 size)
{
    auto chain = std::make_unique<TgmOLEDocumentSector>();
    const qint64 sectorSize = SectorSize();
    const qint64 needed = size < 0 ? -1 : CeilDiv(size, sectorSize);
    quint32 sector = start;
    while (needed < 0 || qint64(chain->size()) < needed) {
        if (sector == gmOLEEndOfChain) {
            if (needed < 0)
                break;
            Error(); // the chain is shorter than its stream
        }
        if (sector >= FSectorsInFile || sector >= FFAT.size() || FSectorTaken[sector])
            Error();
        FSectorTaken[sector] = true;
        // Stored one higher than the sector number, to account for the header in front of sector
        // 0.
        chain->push_back(sector + 1);
        sector = FFAT[sector];
    }
    return chain;
}

// Runs when the first small stream is opened. The flag is set before the work because the chain's
// sectors are marked as taken and could not be walked a second time.
void TgmOLEDocument::ReadMiniFAT()
{
    if (FMiniFATLoaded)
        return;
    FMiniFATLoaded = true;
    if (FMiniFATFirstSector == gmOLEEndOfChain || FMiniFATFirstSector == gmOLEFreeSector)
        return;
    std::unique_ptr<TgmOLEDocumentSector> chain = RegularChain(FMiniFATFirstSector, -1);
    const int sectorSize = SectorSize();
    // Measured before the chain is moved into the reader, after which it can no longer be asked.
    const qint64 size = qint64(chain->size()) * sectorSize;
    TOLEDocumentStreamReader reader(FStream, sectorSize, size, std::move(chain));
    const QByteArray bytes = reader.readAll();
    if (bytes.size() != reader.size())
        Error();
    FMiniFAT.resize(size_t(bytes.size() / 4));
    for (size_t i = 0; i < FMiniFAT.size(); ++i)
        FMiniFAT[i] = ReadU32(bytes.constData() + 4 * i);
}

// The counterpart of RegularChain for the mini stream, linked through the mini FAT. It needs no
// test for the end marker: the marker is larger than any table index, so a chain that ends too
// early fails the range check.
std::unique_ptr<TgmOLEDocumentSector> TgmOLEDocument::MiniChain(quint32 start, qint64 size)
{
    ReadMiniFAT();
    const qint64 miniSize = qint64(1) << FMiniSectorShift;
    // The number of mini sectors the root's size covers; a root of 1,000 bytes with mini sectors
    // of 64 has 16.
    const qint64 inMiniStream = FRootEntry ? CeilDiv(FRootEntry->FSize, miniSize) : 0;
    if (FMiniSectorTaken.empty())
        FMiniSectorTaken.assign(size_t(inMiniStream), false);
    auto chain = std::make_unique<TgmOLEDocumentSector>();
    const qint64 needed = CeilDiv(size, miniSize);
    quint32 sector = start;
    while (qint64(chain->size()) < needed) {
        // The range tests come first because they guard the lookup in FMiniSectorTaken, which is
        // empty when the mini stream is.
        if (sector >= FMiniFAT.size() || qint64(sector) >= inMiniStream || FMiniSectorTaken[sector])
            Error();
        FMiniSectorTaken[sector] = true;
        // The plain number, without the 1 that RegularChain adds, since the mini stream has no
        // header.
        chain->push_back(sector);
        sector = FMiniFAT[sector];
    }
    return chain;
}

// A small stream reads through two layers: its reader maps mini sectors to positions in the root's
// data, and the root's reader maps those to sectors of the file. The root's reader must therefore
// exist before a small stream is read.
std::unique_ptr<QIODevice> TgmOLEDocument::CreateReader(TgmOLEDocumentDirectoryEntry* entry)
{
    if (entry->LivesInMiniStream()) {
        // The mini stream is the root's data; only the first entry may be
        // the root that holds it.
        if (!FRootEntry || FRootEntry != FDirEntries.front().get())
            Error();
        const int miniSize = 1 << FMiniSectorShift;
        return std::make_unique<TOLEDocumentStreamReader>(FRootEntry->Data(), miniSize, entry->FSize,
                                                          MiniChain(entry->FSectorID, entry->FSize));
    }
    return std::make_unique<TOLEDocumentStreamReader>(FStream, SectorSize(), entry->FSize,
                                                      RegularChain(entry->FSectorID, entry->FSize));
}

// Reads all records first and opens their data afterwards, because the root that holds the mini
// stream has to be known by then. Unused records are kept as entries too, so that an entry's
// position equals the index the tree links use.
void TgmOLEDocument::ReadDirectory()
{
    std::unique_ptr<TgmOLEDocumentSector> chain = RegularChain(FDirEntryFirstSector, -1);
    const qint64 size = qint64(chain->size()) * SectorSize();
    TOLEDocumentStreamReader reader(FStream, SectorSize(), size, std::move(chain));
    FTreeLocked = true;
    char record[kDirEntrySize];
    for (qint64 offset = 0; offset + kDirEntrySize <= size; offset += kDirEntrySize) {
        if (reader.read(record, kDirEntrySize) != kDirEntrySize)
            Error();
        auto entry = std::make_unique<TgmOLEDocumentDirectoryEntry>(this);
        int length = 0;
        // The name ends at the first zero character or after 32 characters; the record's own
        // length field is not consulted.
        while (length < 32 && qFromLittleEndian<quint16>(record + 2 * length) != 0)
            ++length;
        QString text(length, Qt::Uninitialized);
        for (int i = 0; i < length; ++i)
            text[i] = QChar(qFromLittleEndian<quint16>(record + 2 * i));
        entry->FName = text;
        entry->FEntryType = quint8(record[66]);
        // A record without a name is treated as unused, and so gets no reader below.
        if (entry->FName.isEmpty())
            entry->FEntryType = ET_EMPTY;
        entry->FColor = TgmOLEDocumentDirectoryEntryColor(quint8(record[67]));
        entry->FLeftIndex = ReadU32(record + 68);
        entry->FRightIndex = ReadU32(record + 72);
        entry->FChildIndex = ReadU32(record + 76);
        entry->FID = QByteArray(record + 80, 16);
        entry->FCreationTime = QByteArray(record + 100, 8);
        entry->FModificationTime = QByteArray(record + 108, 8);
        entry->FSectorID = ReadU32(record + 116);
        // The size is taken as a signed 32-bit value, and a negative one becomes 0, which leaves
        // the entry without data.
        entry->FSize = std::max<qint32>(qint32(ReadU32(record + 120)), 0);
        // Further entries of the root type do not replace the first one.
        if (entry->FEntryType == ET_ROOT && !FRootEntry)
            FRootEntry = entry.get();
        FDirEntries.push_back(std::move(entry));
    }
    FTreeLocked = false;
    if (FDirEntries.empty())
        Error();
    // The root first: its data is the mini stream the small streams read.
    std::vector<TgmOLEDocumentDirectoryEntry*> order;
    order.reserve(FDirEntries.size());
    if (FRootEntry)
        order.push_back(FRootEntry);
    for (const auto& entry : FDirEntries)
        if (entry.get() != FRootEntry)
            order.push_back(entry.get());
    for (TgmOLEDocumentDirectoryEntry* entry : order) {
        const quint8 type = entry->FEntryType;
        // Storages and unused entries get no reader, nor do empty streams, whose first sector is
        // therefore not looked at. Data() supplies an empty device for them on request.
        if (entry->FSize != 0 && (type == ET_STREAM || type == ET_PROPERTY || type == ET_ROOT))
            entry->FData = CreateReader(entry);
    }
}

// Turns the stored indexes into pointers and derives what the file does not store: each reached
// entry's holder and the FSibling chain of the entries held together. Entries the root does not
// reach keep a null parent. Runs after reading the directory and after Assign.
void TgmOLEDocument::LinkTree()
{
    const quint32 count = quint32(FDirEntries.size());
    // An index outside the directory, the no-stream marker among them, becomes a null link.
    auto resolve = [&](quint32 index) { return index < count ? FDirEntries[index].get() : nullptr; };
    for (const auto& entry : FDirEntries) {
        entry->FChild = resolve(entry->FChildIndex);
        entry->FLeft = resolve(entry->FLeftIndex);
        entry->FRight = resolve(entry->FRightIndex);
        entry->FInitialized = false;
        entry->FParent = nullptr;
        entry->FSibling = nullptr;
        entry->FLastHeld = nullptr;
    }
    if (!FRootEntry)
        return;
    // Depth first: an entry, its left subtree, its right subtree, then the
    // entries it holds. An explicit stack keeps deep trees off the C++ stack,
    // and an entry reached twice (a loop or a shared subtree) is refused.
    struct TVisit
    {
        TgmOLEDocumentDirectoryEntry* entry;
        TgmOLEDocumentDirectoryEntry* holder;
    };
    std::vector<TVisit> stack;
    // The root is marked before the walk, so a link leading back to it is refused as well.
    FRootEntry->FInitialized = true;
    stack.push_back({FRootEntry->FChild, FRootEntry});
    while (!stack.empty()) {
        const TVisit visit = stack.back();
        stack.pop_back();
        TgmOLEDocumentDirectoryEntry* entry = visit.entry;
        if (!entry)
            continue;
        if (entry->FInitialized)
            Error();
        entry->FInitialized = true;
        entry->FParent = visit.holder;
        // The first entry visited under a holder is its FChild, so the held
        // chain starts there.
        if (visit.holder->FLastHeld)
            visit.holder->FLastHeld->FSibling = entry;
        visit.holder->FLastHeld = entry;
        // Pushed in reverse of the order wanted, as the stack returns the last one first. Left and
        // right neighbours share the entry's holder, while its child is held by the entry itself.
        // A top entry B with A on its left and C on its right gives the chain B, A, C.
        stack.push_back({entry->FChild, entry});
        stack.push_back({entry->FRight, visit.holder});
        stack.push_back({entry->FLeft, visit.holder});
    }
}

// The position found is the number by which the file's tree links name an entry; -1 means the
// entry is not in this document.
int TgmOLEDocument::IndexOf(const TgmOLEDocumentDirectoryEntry* entry) const
{
    for (size_t i = 0; i < FDirEntries.size(); ++i)
        if (FDirEntries[i].get() == entry)
            return int(i);
    return -1;
}

TgmOLEDocumentDirectoryEntry* TgmOLEDocument::Items(int index) const
{
    uiCheckIndex(index, Count());
    return FDirEntries[size_t(index)].get();
}

// Searches the entries directly under parent, or under the root when parent is null, and does not
// go into storages. "Root Entry" gives the root whatever parent is passed.
TgmOLEDocumentDirectoryEntry* TgmOLEDocument::FindByName(const QString& name,
                                                         TgmOLEDocumentDirectoryEntry* parent) const
{
    if (!FRootEntry)
        return nullptr;
    if (QString::compare(name, QLatin1String("Root Entry"), Qt::CaseInsensitive) == 0)
        return FRootEntry;
    const TgmOLEDocumentDirectoryEntry* holder = parent ? parent : FRootEntry;
    for (TgmOLEDocumentDirectoryEntry* entry = holder->FChild; entry; entry = entry->FSibling)
        if (QString::compare(entry->FName, name, Qt::CaseInsensitive) == 0)
            return entry;
    return nullptr;
}

// The device still belongs to its entry. Null means that no entry has the name; an entry without
// data gives an empty device.
QIODevice* TgmOLEDocument::StreamByName(const QString& name, TgmOLEDocumentDirectoryEntry* parent) const
{
    TgmOLEDocumentDirectoryEntry* entry = FindByName(name, parent);
    return entry ? entry->Data() : nullptr;
}

// With checkForExistence an entry of that name is returned as it is, even when its type differs
// from entryType.
TgmOLEDocumentDirectoryEntry* TgmOLEDocument::CreateDirEntry(const QString& name,
                                                             TgmOLEDocumentDirectoryEntryType entryType,
                                                             TgmOLEDocumentDirectoryEntry* parent,
                                                             bool checkForExistence)
{
    if (checkForExistence)
        if (TgmOLEDocumentDirectoryEntry* found = FindByName(name, parent))
            return found;
    auto entry = std::make_unique<TgmOLEDocumentDirectoryEntry>(this);
    entry->FName = name;
    entry->FEntryType = entryType;
    entry->FColor = FDirEntries.empty() ? EC_BLACK : EC_RED;
    TgmOLEDocumentDirectoryEntry* result = entry.get();
    FDirEntries.push_back(std::move(entry));
    if (entryType == ET_ROOT)
        FRootEntry = result;
    // The first entry is not hung, as it is the holder the others fall back on; a document being
    // written must therefore create its root first. While the tree is locked, entries are only
    // appended and get their links later.
    if (FMode == dmWriting && !FTreeLocked && FDirEntries.size() > 1 && entryType != ET_EMPTY)
        HangEntry(result, parent);
    return result;
}

// Links a new entry into its holder's tree and into the held chain. Under the root, A, B, C and D
// created in turn give A on top, B on its right, C on its left and D to the right of B. Under
// another storage, B takes the top with A on its left, then C goes to the right of B and D to the
// right of C.
void TgmOLEDocument::HangEntry(TgmOLEDocumentDirectoryEntry* entry, TgmOLEDocumentDirectoryEntry* parent)
{
    TgmOLEDocumentDirectoryEntry* holder = parent ? parent : FDirEntries.front().get();
    TgmOLEDocumentDirectoryEntry* current = holder->FChild;
    entry->FParent = holder;
    // Every hung entry joins its holder's chain, so that lookups by name find
    // it whether or not the caller named the root as parent.
    if (current) {
        TgmOLEDocumentDirectoryEntry* last = current;
        while (last->FSibling)
            last = last->FSibling;
        // The entry is appended at the end, which keeps the chain in order of creation except
        // where the tree's top changes below.
        last->FSibling = entry;
    }
    TgmOLEDocumentDirectoryEntry* under = nullptr;
    if (!current) {
        holder->FChild = entry;
        under = holder;
    } else if (holder != FRootEntry && !current->FLeft && !current->FRight) {
        // The new entry takes the top of the tree, the old one its left.
        holder->FChild = entry;
        entry->FLeft = current;
        // The held chain starts at the tree's top: move the entry first.
        TgmOLEDocumentDirectoryEntry* prev = current;
        // Turns the chain A, B into B, A, because FindByName starts at the holder's FChild, which
        // is now B.
        while (prev->FSibling != entry)
            prev = prev->FSibling;
        prev->FSibling = nullptr;
        entry->FSibling = current;
        // Leaves before the colour is set, so the new top keeps the red it was created with.
        return;
    } else if (!current->FRight) {
        current->FRight = entry;
        under = current;
    } else if (!current->FLeft) {
        current->FLeft = entry;
        under = current;
    } else {
        under = current;
        while (under->FRight)
            under = under->FRight;
        under->FRight = entry;
    }
    // Takes the colour opposite to that of the entry it hangs under.
    entry->FColor = under->FColor == EC_RED ? EC_BLACK : EC_RED;
}

// A stream that already exists under the name is handed back with its contents and position, not
// emptied. The check has then been made, so CreateDirEntry is told not to repeat it.
QIODevice* TgmOLEDocument::CreateStream(TgmOLEDocumentDirectoryEntry* parent, const QString& name)
{
    if (QIODevice* found = StreamByName(name, parent))
        return found;
    return CreateDirEntry(name, ET_STREAM, parent, false)->Data();
}

// Replaces all entries, so pointers to the old ones become invalid. The source's entries are
// recreated in the same order, which keeps the copied indexes valid until LinkTree resolves them.
void TgmOLEDocument::Assign(const TuiPersistent& source)
{
    const auto* document = dynamic_cast<const TgmOLEDocument*>(&source);
    if (!document) {
        TuiPersistent::Assign(source);
        return;
    }
    FDirEntries.clear();
    FRootEntry = nullptr;
    FCLSID = document->FCLSID;
    // Locked so that CreateDirEntry does not hang the copies; the source's tree shape is to be
    // kept instead.
    FTreeLocked = true;
    for (const auto& sourceEntry : document->FDirEntries) {
        TgmOLEDocumentDirectoryEntry* entry = CreateDirEntry(
            sourceEntry->FName, TgmOLEDocumentDirectoryEntryType(sourceEntry->FEntryType), nullptr, false);
        entry->Assign(*sourceEntry);
        if (entry->FEntryType == ET_ROOT)
            FRootEntry = entry;
    }
    FTreeLocked = false;
    LinkTree();
}

// ---------------------------------------------------------------------------
// Commit: the streams are measured (the small ones gathered into the mini
// stream), every sector is numbered, and the file is written in order:
// header, directory, DIFAT, FAT, mini FAT, then the streams.

namespace {

// An entry's data in blocks to a sink, its position left as it was.
template <typename TSink>
void CopyEntryData(QIODevice& AData, qint64 ASize, const TSink& ASink)
{
    const qint64 saved = AData.pos();
    AData.seek(0);
    for (qint64 done = 0; done < ASize;) {
        const QByteArray block = AData.read(std::min(kCopyBlock, ASize - done));
        // Data that ends before the measured size is an error, because the sectors have already
        // been numbered for the full size.
        if (block.isEmpty())
            throw EgmOLEDocument(sgmOLEDocumentInvalid.Text());
        ASink(block);
        done += block.size();
    }
    AData.seek(saved);
}

// The chain of count sectors from first in a table.
void Chain(TgmOLEDocumentSector& ATable, quint32 AFirst, qint64 ACount)
{
    // From 4 with a count of 3, entry 4 holds 5, entry 5 holds 6 and entry 6 the end marker. A
    // count of 0 writes nothing.
    for (qint64 k = 0; k < ACount; ++k)
        ATable[size_t(AFirst + k)] = k + 1 < ACount ? quint32(AFirst + k + 1) : gmOLEEndOfChain;
}

// The header lists 109 FAT sectors and each DIFAT sector 127 more, its last entry being the link:
// 109 need none, 110 to 236 need one, 237 need two.
qint64 DIFATSectorsFor(qint64 AFATSectors)
{
    return AFATSectors > kHeaderFATEntries ? CeilDiv(AFATSectors - kHeaderFATEntries, kWriteEntriesPerSector - 1)
                                           : 0;
}

} // namespace

// What Commit lays out before it writes.
struct TgmOLEDocument::TCommitLayout
{
    // Each entry's data size; the root's is the mini stream's.
    std::vector<qint64> Sizes;
    // Covers the streams with sectors of their own; the sectors of the mini stream are worked out
    // from Sizes[0].
    qint64 StreamSectors = 0;
    // Counted in mini sectors of 64 bytes, unlike the other counts here.
    qint64 MiniSectors = 0;
    qint64 DirSectors = 0;
    qint64 MiniFATSectors = 0;
    qint64 FATSectors = 0;
    qint64 DIFATSectors = 0;
    // The three tables are filled up to whole sectors, so WriteTable can write them without
    // padding.
    TgmOLEDocumentSector FAT;
    TgmOLEDocumentSector DIFAT;
    TgmOLEDocumentSector MiniFAT;
};

// Does nothing when reading or when there are no entries. The entries' data must not change
// between measuring and writing, as the sector numbers depend on the sizes.
void TgmOLEDocument::Commit()
{
    if (FMode != dmWriting || FDirEntries.empty())
        return;
    // The stream sizes as 32-bit values: a version-3 file holds no more.
    for (const auto& entry : FDirEntries)
        if (entry->Size() > 0x7FFFFFFF)
            Error();
    TCommitLayout layout;
    MeasureStreams(layout);
    NumberSectors(layout);
    // The header holds counts and first sectors that NumberSectors sets, and the directory holds
    // each entry's first sector, so neither can be written earlier. From here on the output is
    // appended without seeking, and the order of the calls must match the numbering.
    WriteHeader();
    WriteDirectory(layout);
    WriteTable(layout.DIFAT);
    WriteTable(layout.FAT);
    WriteTable(layout.MiniFAT);
    WriteStreams(layout);
}

void TgmOLEDocument::Write(const char* data, qint64 size)
{
    if (FStream->write(data, size) != size)
        Error();
}

void TgmOLEDocument::MeasureStreams(TCommitLayout& layout)
{
    // The mini stream is gathered into the root's data.
    QIODevice* miniStream = FDirEntries.front()->Data();
    // Emptied first, so that a second Commit does not add to what the first one gathered. The cast
    // holds because Data() creates a QBuffer in writing mode.
    static_cast<QBuffer*>(miniStream)->buffer().clear();
    miniStream->seek(0);
    // Four records fit in a sector, so five entries need two.
    layout.DirSectors = CeilDiv(qint64(FDirEntries.size()), kWriteSectorSize / kDirEntrySize);
    std::vector<qint64>& sizes = layout.Sizes;
    sizes.assign(FDirEntries.size(), 0);
    // Starts at 1, since entry 0 is the root and its size is known only after the small streams
    // have been gathered.
    for (size_t i = 1; i < FDirEntries.size(); ++i) {
        TgmOLEDocumentDirectoryEntry* entry = FDirEntries[i].get();
        sizes[i] = entry->FData ? entry->FData->size() : 0;
        if (sizes[i] == 0)
            continue;
        if (entry->LivesInMiniStream()) {
            CopyEntryData(*entry->FData, sizes[i], [&](const QByteArray& block) { miniStream->write(block); });
            // Fills up the last mini sector so that the next stream starts on a boundary: 100
            // bytes get 28 more and take two mini sectors.
            const qint64 pad = CeilDiv(sizes[i], kWriteMiniSectorSize) * kWriteMiniSectorSize - sizes[i];
            miniStream->write(QByteArray(pad, '\xFF'));
            layout.MiniSectors += CeilDiv(sizes[i], kWriteMiniSectorSize);
        } else {
            layout.StreamSectors += CeilDiv(sizes[i], kWriteSectorSize);
        }
    }
    sizes[0] = miniStream->size();
    layout.MiniFATSectors = CeilDiv(layout.MiniSectors, kWriteEntriesPerSector);
    const qint64 miniStreamSectors = CeilDiv(sizes[0], kWriteSectorSize);
    const qint64 dataSectors = layout.StreamSectors + miniStreamSectors + layout.DirSectors + layout.MiniFATSectors;
    // The FAT covers the data, itself and the DIFAT.
    qint64 fatSectors = CeilDiv(dataSectors + 1, kWriteEntriesPerSector - 1);
    // The first guess gives each FAT sector one entry for itself, and the loop adds sectors if the
    // DIFAT's entries do not fit as well. With 1,000 data sectors the guess is 1001 / 127 rounded
    // up, 8, and 8 * 128 = 1,024 covers 1,000 + 8.
    while (fatSectors * kWriteEntriesPerSector < dataSectors + fatSectors + DIFATSectorsFor(fatSectors))
        ++fatSectors;
    layout.FATSectors = fatSectors;
    layout.DIFATSectors = DIFATSectorsFor(fatSectors);
}

void TgmOLEDocument::NumberSectors(TCommitLayout& layout)
{
    // In file order: the directory, the DIFAT, the FAT, the mini FAT, then
    // the streams (the root's being the mini stream).
    layout.FAT.assign(size_t(layout.FATSectors * kWriteEntriesPerSector), gmOLEFreeSector);
    TgmOLEDocumentSector& fat = layout.FAT;
    // The next free sector number, starting right behind the header. A root with one small stream
    // of 100 bytes gives the directory sector 0, the FAT 1, the mini FAT 2 and the mini stream 3.
    quint32 next = 0;
    FDirEntryFirstSector = 0;
    FDirEntryCount = quint32(layout.DirSectors);
    Chain(fat, next, layout.DirSectors);
    next += quint32(layout.DirSectors);
    FDIFATCount = quint32(layout.DIFATSectors);
    FDIFATFirstSector = layout.DIFATSectors > 0 ? next : gmOLEEndOfChain;
    const quint32 firstDIFAT = next;
    // DIFAT and FAT sectors carry a marker in the FAT instead of a link, since they are found
    // through the header and the DIFAT.
    for (qint64 k = 0; k < layout.DIFATSectors; ++k)
        fat[size_t(next++)] = gmOLEDIFATSector;
    const quint32 firstFAT = next;
    for (qint64 k = 0; k < layout.FATSectors; ++k)
        fat[size_t(next++)] = gmOLEFATSector;
    NumberFATSectors(layout, firstFAT, firstDIFAT);
    FMiniFATCount = quint32(layout.MiniFATSectors);
    FMiniFATFirstSector = layout.MiniFATSectors > 0 ? next : gmOLEEndOfChain;
    Chain(fat, next, layout.MiniFATSectors);
    next += quint32(layout.MiniFATSectors);
    next = NumberStreamSectors(layout, next);
    // Checks that the numbering used exactly the sectors MeasureStreams counted; a difference
    // would put the written data out of step with the tables.
    Q_ASSERT(qint64(next) == layout.DirSectors + layout.DIFATSectors + layout.FATSectors + layout.MiniFATSectors +
                                 layout.StreamSectors + CeilDiv(layout.Sizes[0], kWriteSectorSize));
}

void TgmOLEDocument::NumberFATSectors(TCommitLayout& layout, quint32 firstFAT, quint32 firstDIFAT)
{
    // The first FAT sectors are listed in the header, the rest in the
    // DIFAT, whose sectors end with the number of the next one.
    FFATCount = quint32(layout.FATSectors);
    std::fill(FFATInHeader.begin(), FFATInHeader.end(), gmOLEFreeSector);
    for (qint64 k = 0; k < std::min<qint64>(layout.FATSectors, kHeaderFATEntries); ++k)
        FFATInHeader[size_t(k)] = quint32(firstFAT + k);
    layout.DIFAT.assign(size_t(layout.DIFATSectors * kWriteEntriesPerSector), gmOLEFreeSector);
    TgmOLEDocumentSector& difat = layout.DIFAT;
    for (qint64 k = kHeaderFATEntries; k < layout.FATSectors; ++k) {
        // Skips the last entry of each DIFAT sector, which is the link. FAT sector 109 goes to
        // slot 0 and index 0; FAT sector 236 has slot 127 and goes to index 128, leaving 127 free.
        const qint64 slot = k - kHeaderFATEntries;
        difat[size_t(slot / (kWriteEntriesPerSector - 1) * kWriteEntriesPerSector +
                     slot % (kWriteEntriesPerSector - 1))] = quint32(firstFAT + k);
    }
    for (qint64 d = 0; d < layout.DIFATSectors; ++d)
        difat[size_t(d * kWriteEntriesPerSector + kWriteEntriesPerSector - 1)] =
            d + 1 < layout.DIFATSectors ? quint32(firstDIFAT + d + 1) : gmOLEEndOfChain;
}

// Gives each entry its first sector and chains the rest. The root comes first, so the mini stream
// lies ahead of the other streams. Returns the number after the last sector used.
quint32 TgmOLEDocument::NumberStreamSectors(TCommitLayout& layout, quint32 next)
{
    layout.MiniFAT.assign(size_t(layout.MiniFATSectors * kWriteEntriesPerSector), gmOLEFreeSector);
    // Mini sectors are numbered on their own from 0. The numbers fit the gathered mini stream
    // because MeasureStreams goes through the entries in the same order.
    quint32 nextMini = 0;
    for (size_t i = 0; i < FDirEntries.size(); ++i) {
        TgmOLEDocumentDirectoryEntry* entry = FDirEntries[i].get();
        const qint64 size = layout.Sizes[i];
        if (size == 0) {
            // An empty stream (and the root without a mini stream) points
            // nowhere, as strict readers demand; storages and unused
            // entries keep 0.
            const bool stream = i == 0 || entry->FEntryType == ET_STREAM || entry->FEntryType == ET_PROPERTY;
            entry->FSectorID = stream ? gmOLEEndOfChain : 0;
        } else if (i != 0 && entry->LivesInMiniStream()) {
            const qint64 count = CeilDiv(size, kWriteMiniSectorSize);
            entry->FSectorID = nextMini;
            Chain(layout.MiniFAT, nextMini, count);
            nextMini += quint32(count);
        } else {
            const qint64 count = CeilDiv(size, kWriteSectorSize);
            entry->FSectorID = next;
            Chain(layout.FAT, next, count);
            next += quint32(count);
        }
    }
    return next;
}

// The order and widths of the fields make up the offsets that ReadHeader reads, so a field cannot
// be moved or resized here alone.
void TgmOLEDocument::WriteHeader()
{
    QByteArray header;
    header.reserve(kHeaderSize);
    header.append(kSignature, 8);
    // Cut or padded to exactly 16 bytes, as another length would shift every field behind it.
    header.append(FCLSID.leftJustified(16, '\0', true));
    uiAppendCardinal(header, FVersion);
    uiAppendWord(header, FByteOrder);
    uiAppendWord(header, FSectorShift);
    uiAppendWord(header, FMiniSectorShift);
    // The fields so far end at offset 34, and these ten bytes bring the FAT count to offset 44.
    header.append(10, '\0');
    uiAppendCardinal(header, FFATCount);
    uiAppendCardinal(header, FDirEntryFirstSector);
    uiAppendCardinal(header, FTransaction);
    uiAppendCardinal(header, FMiniSectorCutoffSize);
    uiAppendCardinal(header, FMiniFATFirstSector);
    uiAppendCardinal(header, FMiniFATCount);
    uiAppendCardinal(header, FDIFATFirstSector);
    uiAppendCardinal(header, FDIFATCount);
    for (quint32 value : FFATInHeader)
        uiAppendCardinal(header, value);
    Write(header.constData(), header.size());
}

void TgmOLEDocument::WriteDirectory(const TCommitLayout& layout)
{
    QByteArray directory;
    directory.reserve(int(layout.DirSectors * kWriteSectorSize));
    // Tree links are written as positions in the directory, which is why the records must be
    // written in the order of FDirEntries.
    auto link = [this](const TgmOLEDocumentDirectoryEntry* target) {
        return target ? quint32(IndexOf(target)) : gmOLENoStream;
    };
    for (size_t i = 0; i < FDirEntries.size(); ++i) {
        const TgmOLEDocumentDirectoryEntry* entry = FDirEntries[i].get();
        const QString name = entry->FName.left(kMaxNameLength);
        QByteArray record;
        for (QChar c : name)
            uiAppendWord(record, c.unicode());
        record = record.leftJustified(64, '\0', true);
        // The length is in bytes and includes the terminating zero: the ten characters of "Root
        // Entry" give 22.
        uiAppendWord(record, quint16((name.size() + 1) * 2));
        record.append(char(entry->FEntryType));
        record.append(char(entry->FColor));
        // An unused entry points nowhere, so that strict readers accept it.
        uiAppendCardinal(record, link(entry->FLeft));
        uiAppendCardinal(record, link(entry->FRight));
        uiAppendCardinal(record, link(entry->FChild));
        record.append(entry->FID.leftJustified(16, '\0', true));
        uiAppendCardinal(record, 0);
        record.append(entry->FCreationTime.leftJustified(8, '\0', true));
        record.append(entry->FModificationTime.leftJustified(8, '\0', true));
        uiAppendCardinal(record, entry->FSectorID);
        // Taken from the layout and not from the entry, so that the root's record carries the
        // length of the mini stream.
        uiAppendCardinal(record, quint32(layout.Sizes[i]));
        uiAppendCardinal(record, 0);
        directory.append(record);
    }
    // The remaining slots of the last sector are free entries: zeros with no
    // siblings and no child.
    while (directory.size() < layout.DirSectors * kWriteSectorSize) {
        QByteArray record(kDirEntrySize, '\0');
        // The offsets of the left, right and child links, which are not 0 here because 0 would
        // name the first entry.
        for (int offset : {68, 72, 76})
            qToLittleEndian(gmOLENoStream, record.data() + offset);
        directory.append(record);
    }
    Write(directory.constData(), directory.size());
}

// An empty table, such as the DIFAT of a file with 109 FAT sectors or fewer, writes nothing.
void TgmOLEDocument::WriteTable(const TgmOLEDocumentSector& table)
{
    QByteArray bytes;
    bytes.reserve(int(table.size() * 4));
    for (quint32 value : table)
        uiAppendCardinal(bytes, value);
    Write(bytes.constData(), bytes.size());
}

void TgmOLEDocument::WriteStreams(const TCommitLayout& layout)
{
    // The streams in sectors of their own, each padded to a whole sector;
    // the root's data is the mini stream.
    const QByteArray padding(kWriteSectorSize, '\xFF');
    for (size_t i = 0; i < FDirEntries.size(); ++i) {
        TgmOLEDocumentDirectoryEntry* entry = FDirEntries[i].get();
        const qint64 size = layout.Sizes[i];
        // Small streams are skipped because their bytes go out as part of the root's data, and
        // empty ones were given no sector.
        if (size == 0 || (i != 0 && entry->LivesInMiniStream()))
            continue;
        CopyEntryData(*entry->FData, size, [this](const QByteArray& block) { Write(block.constData(), block.size()); });
        // A stream of 1,300 bytes takes three sectors and gets 1,536 - 1,300 = 236 bytes of
        // padding; one that ends on a boundary gets none. Without it the next stream would not
        // start at the sector its entry names.
        const qint64 pad = CeilDiv(size, kWriteSectorSize) * kWriteSectorSize - size;
        Write(padding.constData(), pad);
    }
}
