#pragma once
// Stored reports: report items written to a typed stream and read back into
// the same item classes. Each item is its class name (a WideString) followed
// by the class's data, base classes first; a cell's data ends with its child
// cells and data items, each again a named item.
//
// A stored report begins with the version of the printing system that wrote
// it, major then build (two Integers). The version travels with the reader
// and the writer, and an item writes and reads only the fields that version
// had, so that reports of older builds stay readable and a report can be
// written for an older build.
//
// Item classes are found by name in TgmReportItemClasses; the printing
// system registers its own, other modules theirs at start-up.
//
// Hostile input: an unknown class name or a child of the wrong kind raises
// EuiStreamError, as does nesting deeper than gmPSMaxStoredReportDepth (the
// reader recurses once a level); counts are checked against the bytes left
// before any item is made.

#include "platform/Stream.h"

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <compare>
#include <memory>
#include <vector>

class TgmReportCustomItem;

struct TgmPSVersion
{
    qint32 Major = 0;
    qint32 Build = 0;
    auto operator<=>(const TgmPSVersion&) const = default;
};

// The version this printing system writes.
constexpr TgmPSVersion gmPSCurrentVersion{4, 20150200};

// Reports are a few levels deep (root, rows, items; overlays of merged
// areas one more): anything near this is damaged or hostile.
constexpr int gmPSMaxStoredReportDepth = 64;

class TgmReportWriter
{
public:
    explicit TgmReportWriter(TuiWriter& AWriter, TgmPSVersion AVersion = gmPSCurrentVersion)
        : FWriter(AWriter), FVersion(AVersion) {}

    TuiWriter& Writer() { return FWriter; }
    TgmPSVersion Version() const { return FVersion; }
    bool IsVersionAtLeast(qint32 AMajor, qint32 ABuild) const { return FVersion >= TgmPSVersion{AMajor, ABuild}; }

    // The class name, then the item's data.
    void WriteItem(const TgmReportCustomItem& AItem);

private:
    TuiWriter& FWriter;
    TgmPSVersion FVersion;
};

class TgmReportReader
{
public:
    TgmReportReader(TuiReader& AReader, TgmPSVersion AVersion) : FReader(AReader), FVersion(AVersion) {}

    TuiReader& Reader() { return FReader; }
    TgmPSVersion Version() const { return FVersion; }
    bool IsVersionAtLeast(qint32 AMajor, qint32 ABuild) const { return FVersion >= TgmPSVersion{AMajor, ABuild}; }

    // An item of a registered class with its data.
    std::unique_ptr<TgmReportCustomItem> ReadItem();
    // A count written before ACount items; raises when the items could not
    // fit in what is left of the stream.
    int ReadItemCount();

private:
    TuiReader& FReader;
    TgmPSVersion FVersion;
    int FDepth = 0;
};

// A whole stored report: the version, then AItem (usually a root cell).
void gmPSWriteStoredReport(QIODevice& AStream, const TgmReportCustomItem& AItem,
                           TgmPSVersion AVersion = gmPSCurrentVersion);
std::unique_ptr<TgmReportCustomItem> gmPSReadStoredReport(QIODevice& AStream);

// The registry of item classes by name, in registration order. Registering
// a name twice keeps one entry.
class TgmReportItemClasses
{
public:
    using TFactory = std::unique_ptr<TgmReportCustomItem> (*)();

    static TgmReportItemClasses& Instance();

    void Register(const QString& AClassName, TFactory AFactory);
    void Unregister(const QString& AClassName);
    bool IsRegistered(const QString& AClassName) const;
    QStringList ClassNames() const;
    // A new item of the class; nullptr when the name is unknown.
    std::unique_ptr<TgmReportCustomItem> Create(const QString& AClassName) const;

    template <typename T>
    static std::unique_ptr<TgmReportCustomItem> Make()
    {
        return std::make_unique<T>();
    }

private:
    TgmReportItemClasses();
    struct TEntry
    {
        QString Name;
        TFactory Factory;
    };
    std::vector<TEntry> FEntries;
};
