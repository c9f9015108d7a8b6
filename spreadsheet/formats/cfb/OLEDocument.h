#pragma once
// The compound file (structured storage): a 512-byte header, a FAT, a mini
// FAT for small streams, a DIFAT and a directory of storages and streams.
// The XLS format keeps its workbook in the stream "Workbook" of one; the
// encrypted package container keeps "EncryptionInfo", "EncryptedPackage" and
// the data-space storages in one.
//
// A document lives in one mode:
// - dmReading: the header, the FAT, the mini FAT and the directory are read
//   at once; every stream is a read-only view (TOLEDocumentStreamReader)
//   over its sector chain in the source, read lazily, so the source must stay
//   open and unchanged while the document lives. Sector sizes of 512 and
//   4096 bytes are accepted (versions 3 and 4).
// - dmWriting: every stream is an in-memory buffer; Commit lays the file out
//   as version 3 (512-byte sectors, 64-byte mini sectors, mini-stream
//   cut-off 4096) and writes it in one go.
//
// Hostile files fail with EgmOLEDocument, never a hang or a wild read: the
// FAT and mini FAT are read once into memory, every chain walk is bounded by
// the sectors the file holds and stops on a loop, sector numbers out of range
// raise, a chain shorter than its stream's size raises, and a directory tree
// that reaches an entry twice is refused. The tree is linked with an explicit
// stack, so its depth costs no C++ stack.
//
// The tree of a written storage is built by a fixed scheme that does not sort
// by name: callers create their entries in an order for which the result is
// the name order of the format (shorter names to the left).

#include "platform/Exception.h"
#include "platform/Persistent.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>
#include <vector>

struct TuiResourceString;

GM_DECLARE_EXCEPTION(EgmOLEDocument, EgmException);

extern const TuiResourceString sgmOLEDocumentInvalid;

enum TgmOLEDocumentMode : quint8 { dmReading, dmWriting };

enum TgmOLEDocumentDirectoryEntryType : quint8 {
    ET_EMPTY = 0,
    ET_STORAGE = 1,
    ET_STREAM = 2,
    ET_LOCKBYTES = 3,
    ET_PROPERTY = 4,
    ET_ROOT = 5
};

enum TgmOLEDocumentDirectoryEntryColor : quint8 { EC_RED = 0, EC_BLACK = 1 };

// A loaded table of sector numbers (FAT, mini FAT, DIFAT or a chain).
using TgmOLEDocumentSector = std::vector<quint32>;

// Special sector numbers.
constexpr quint32 gmOLEFreeSector = 0xFFFFFFFF;
constexpr quint32 gmOLEEndOfChain = 0xFFFFFFFE;
constexpr quint32 gmOLEFATSector = 0xFFFFFFFD;
constexpr quint32 gmOLEDIFATSector = 0xFFFFFFFC;
// "No entry" in the left, right and child links of a directory entry.
constexpr quint32 gmOLENoStream = 0xFFFFFFFF;

// True when the stream is longer than 1,024 bytes and the 8 bytes at its
// current position are the compound-file signature; the position is kept.
bool gmIsOLEDocumentStream(QIODevice* stream);

// A read-only stream over a chain of sectors of a source stream. For regular
// sectors the chain holds each sector number plus 1 (sector n begins at byte
// (n + 1) × sector size, after the header); for mini sectors the mini sector
// numbers themselves (over the mini stream). Runs of consecutive sectors are
// read in one call, so a stream laid out in order reads at the source's speed.
// A failed read of the source answers -1 (an error), never short data.
class TOLEDocumentStreamReader : public QIODevice
{
public:
    TOLEDocumentStreamReader(QIODevice* source, qint32 sectorSize, qint64 size,
                             std::unique_ptr<TgmOLEDocumentSector> sectorsChain);
    ~TOLEDocumentStreamReader() override;

    bool isSequential() const override { return false; }
    qint64 size() const override { return FSize; }
    // Clamps the position to 0 .. size.
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice* FSource;
    std::unique_ptr<TgmOLEDocumentSector> FSectorsChain;
    qint32 FSectorSize;
    qint64 FSize;
};

class TgmOLEDocument;

class TgmOLEDocumentDirectoryEntry : public TuiPersistent
{
public:
    explicit TgmOLEDocumentDirectoryEntry(TgmOLEDocument* document);
    ~TgmOLEDocumentDirectoryEntry() override;

    // Copies name, type, colour, data (not for the root and empty entries),
    // class identifier, both times, size and the links as directory indices.
    void Assign(const TuiPersistent& source) override;

    TgmOLEDocumentDirectoryEntryColor Color() const { return FColor; }
    void SetColor(TgmOLEDocumentDirectoryEntryColor value) { FColor = value; }
    TgmOLEDocumentDirectoryEntry* Child() const { return FChild; }
    TgmOLEDocumentDirectoryEntry* FirstChild() const { return FChild; }
    TgmOLEDocumentDirectoryEntry* Left() const { return FLeft; }
    TgmOLEDocumentDirectoryEntry* Right() const { return FRight; }
    TgmOLEDocumentDirectoryEntry* Parent() const { return FParent; }
    // The next entry held by the same storage.
    TgmOLEDocumentDirectoryEntry* Sibling() const { return FSibling; }
    const QByteArray& CreationTime() const { return FCreationTime; }
    const QByteArray& ModificationTime() const { return FModificationTime; }
    // The entry's data: a chain reader in a read document (an empty stream
    // for entries without data), an in-memory stream in a written one.
    QIODevice* Data();
    TgmOLEDocument* Document() const { return FDocument; }
    // The type byte as stored; a file may hold values outside the enumeration.
    quint8 EntryType() const { return FEntryType; }
    const QByteArray& ID() const { return FID; }
    bool IsEmpty() const;
    const QString& Name() const { return FName; }
    quint32 SectorID() const { return FSectorID; }
    // In a written document the data's current size.
    qint64 Size() const;

    // Searches the binary tree under Child (node, left subtree, right
    // subtree; not into deeper storages) for a name, ignoring case.
    TgmOLEDocumentDirectoryEntry* ChildByName(const QString& name) const;

private:
    friend class TgmOLEDocument;

    bool LivesInMiniStream() const;

    QString FName;
    quint8 FEntryType = ET_EMPTY;
    TgmOLEDocumentDirectoryEntryColor FColor = EC_RED;
    TgmOLEDocumentDirectoryEntry* FLeft = nullptr;
    TgmOLEDocumentDirectoryEntry* FRight = nullptr;
    TgmOLEDocumentDirectoryEntry* FChild = nullptr;
    // Directory indices of the links while reading or copying.
    quint32 FLeftIndex = gmOLENoStream;
    quint32 FRightIndex = gmOLENoStream;
    quint32 FChildIndex = gmOLENoStream;
    TgmOLEDocumentDirectoryEntry* FParent = nullptr;
    TgmOLEDocumentDirectoryEntry* FSibling = nullptr;
    // The last entry of the chain that starts at FChild (appending in O(1)).
    TgmOLEDocumentDirectoryEntry* FLastHeld = nullptr;
    QByteArray FID = QByteArray(16, '\0');
    QByteArray FCreationTime = QByteArray(8, '\0');
    QByteArray FModificationTime = QByteArray(8, '\0');
    quint32 FSectorID = 0;
    qint64 FSize = 0;
    std::unique_ptr<QIODevice> FData;
    TgmOLEDocument* FDocument;
    bool FInitialized = false;
};

class TgmOLEDocument : public TuiPersistent
{
public:
    // Reading: the header is read from the stream's current position, sectors
    // are addressed from its start; raises EgmOLEDocument for a damaged file.
    // The stream is not owned.
    TgmOLEDocument(QIODevice* stream, TgmOLEDocumentMode mode);
    ~TgmOLEDocument() override;

    // Copies the class identifier and every entry of another document and
    // links the copy.
    void Assign(const TuiPersistent& source) override;

    // With checkForExistence, an entry of that name under parent is returned
    // when there is one; otherwise a new entry is appended to the directory
    // and, in a written document, hung into its storage's tree. nullptr
    // parent means the root.
    TgmOLEDocumentDirectoryEntry* CreateDirEntry(const QString& name, TgmOLEDocumentDirectoryEntryType entryType,
                                                 TgmOLEDocumentDirectoryEntry* parent, bool checkForExistence);
    // The data of the stream of that name under parent, else of a new stream.
    QIODevice* CreateStream(TgmOLEDocumentDirectoryEntry* parent, const QString& name);
    // "Root Entry" in any case names the root; otherwise the entries held by
    // parent (the root when nullptr) are searched ignoring case.
    TgmOLEDocumentDirectoryEntry* FindByName(const QString& name, TgmOLEDocumentDirectoryEntry* parent) const;
    QIODevice* StreamByName(const QString& name, TgmOLEDocumentDirectoryEntry* parent) const;
    int IndexOf(const TgmOLEDocumentDirectoryEntry* entry) const;

    // Writes the whole file to Stream from its current position (written
    // documents; nothing in read ones). Meant to run once.
    void Commit();

    TgmOLEDocumentDirectoryEntry* Items(int index) const;
    int Count() const { return int(FDirEntries.size()); }
    const QByteArray& CLSID() const { return FCLSID; }
    TgmOLEDocumentMode Mode() const { return FMode; }
    QIODevice* Stream() const { return FStream; }
    quint32 Version() const { return FVersion; }
    TgmOLEDocumentDirectoryEntry* RootEntry() const { return FRootEntry; }
    int SectorSize() const { return 1 << FSectorShift; }
    int MiniSectorCutoffSize() const { return int(FMiniSectorCutoffSize); }

private:
    friend class TgmOLEDocumentDirectoryEntry;

    [[noreturn]] static void Error();
    void ReadHeader();
    void ReadFAT();
    void ReadMiniFAT();
    void ReadDirectory();
    // The chain of regular sectors from start; raises on a loop or a sector
    // outside the file.
    // The chain of regular sectors from start, enough for size bytes (the
    // whole chain for size -1). Raises on a sector outside the file, a chain
    // too short, or a sector another chain already took (which is also how a
    // loop shows), so all walks together cost at most the file's sectors.
    std::unique_ptr<TgmOLEDocumentSector> RegularChain(quint32 start, qint64 size);
    std::unique_ptr<TgmOLEDocumentSector> MiniChain(quint32 start, qint64 size);
    void ReadSector(quint32 sector, char* buffer);
    void LinkTree();
    void HangEntry(TgmOLEDocumentDirectoryEntry* entry, TgmOLEDocumentDirectoryEntry* parent);
    std::unique_ptr<QIODevice> CreateReader(TgmOLEDocumentDirectoryEntry* entry);

    // The steps of Commit: the sizes of the streams and of the tables (the
    // small streams gathered into the root's data, the mini stream); the
    // sector numbers of everything, in the tables, the header fields and
    // the entries; then the parts of the file in order.
    struct TCommitLayout;
    void MeasureStreams(TCommitLayout& layout);
    void NumberSectors(TCommitLayout& layout);
    void NumberFATSectors(TCommitLayout& layout, quint32 firstFAT, quint32 firstDIFAT);
    // Answers the sector after the last stream's.
    quint32 NumberStreamSectors(TCommitLayout& layout, quint32 next);
    void WriteHeader();
    void WriteDirectory(const TCommitLayout& layout);
    void WriteTable(const TgmOLEDocumentSector& table);
    void WriteStreams(const TCommitLayout& layout);
    void Write(const char* data, qint64 size);

    std::vector<std::unique_ptr<TgmOLEDocumentDirectoryEntry>> FDirEntries;
    quint16 FByteOrder = 0xFFFE;
    QByteArray FCLSID = QByteArray(16, '\0');
    quint32 FDIFATCount = 0;
    quint32 FDIFATFirstSector = gmOLEEndOfChain;
    quint32 FDirEntryCount = 0;
    quint32 FDirEntryFirstSector = 0;
    TgmOLEDocumentSector FFAT;
    quint32 FFATCount = 0;
    TgmOLEDocumentSector FFATInHeader;
    TgmOLEDocumentSector FMiniFAT;
    quint32 FMiniFATCount = 0;
    quint32 FMiniFATFirstSector = gmOLEEndOfChain;
    quint32 FMiniSectorCutoffSize = 4096;
    quint16 FMiniSectorShift = 6;
    TgmOLEDocumentMode FMode;
    TgmOLEDocumentDirectoryEntry* FRootEntry = nullptr;
    quint16 FSectorShift = 9;
    QIODevice* FStream;
    bool FTreeLocked = false;
    quint32 FTransaction = 0;
    quint32 FVersion = 0x0003003E;
    // Whole sectors (possibly the last one cut short) the source holds after
    // its header: the bound of every sector number and chain walk.
    quint32 FSectorsInFile = 0;
    // Which sectors and mini sectors a chain has taken.
    std::vector<bool> FSectorTaken;
    std::vector<bool> FMiniSectorTaken;
    bool FMiniFATLoaded = false;
};
