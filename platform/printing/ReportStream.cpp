/*
 * Moves trees of report items to and from a typed stream. WriteItem names an item and hands the
 * writer to its WriteData; ReadItem looks the name up in the registry, makes an item and hands
 * itself to ReadData, so nested items pass through the same two methods. The version has to be
 * read before the first item, because the reader carries it down to each one.
 */
#include "platform/printing/ReportStream.h"

#include "platform/Exception.h"
#include "platform/ScopeExit.h"
#include "platform/printing/PrintingMessages.h"
#include "platform/printing/ReportCells.h"

#include <algorithm>

void TgmReportWriter::WriteItem(const TgmReportCustomItem& AItem)
{
    FWriter.WriteWideString(QString::fromLatin1(AItem.ClassName()));
    AItem.WriteData(*this);
}

std::unique_ptr<TgmReportCustomItem> TgmReportReader::ReadItem()
{
    // FDepth counts the items being read around this one: the root finds 0, and an item inside 64
    // others is refused before its name is read.
    if (FDepth >= gmPSMaxStoredReportDepth)
        throw EuiStreamError(uiFormat(sgmPSReportTooDeep, {QString::number(gmPSMaxStoredReportDepth)}));
    const QString name = FReader.ReadWideString();
    std::unique_ptr<TgmReportCustomItem> item = TgmReportItemClasses::Instance().Create(name);
    if (!item)
        throw EuiStreamError(uiFormat(sgmPSUnknownReportItemClass, {name}));
    ++FDepth;
    // Lowers the depth on an exception too, so siblings start from the same depth.
    TuiScopeExit leave([this] { --FDepth; });
    item->ReadData(*this);
    return item;
}

int TgmReportReader::ReadItemCount()
{
    const qint64 at = FReader.Position();
    // The check below multiplies in 64 bits, as 1073741824 times 4 would wrap to 0 in 32 bits and
    // pass. A count of 10 with 39 bytes left is refused, since it needs 40.
    const qint32 count = FReader.ReadInteger();
    // Every item takes at least the count of its class name.
    if (count < 0 || qint64(count) * 4 > FReader.Remaining())
        throw EuiStreamError(uiFormat(sgmPSBadReportItemCount, {QString::number(count), QString::number(at)}));
    return count;
}

void gmPSWriteStoredReport(QIODevice& AStream, const TgmReportCustomItem& AItem, TgmPSVersion AVersion)
{
    TuiWriter writer(&AStream);
    writer.WriteInteger(AVersion.Major);
    writer.WriteInteger(AVersion.Build);
    TgmReportWriter(writer, AVersion).WriteItem(AItem);
}

std::unique_ptr<TgmReportCustomItem> gmPSReadStoredReport(QIODevice& AStream)
{
    TuiReader reader(&AStream);
    TgmPSVersion version;
    version.Major = reader.ReadInteger();
    version.Build = reader.ReadInteger();
    return TgmReportReader(reader, version).ReadItem();
}

// TgmReportItemClasses

TgmReportItemClasses& TgmReportItemClasses::Instance()
{
    static TgmReportItemClasses instance;
    return instance;
}

TgmReportItemClasses::TgmReportItemClasses()
{
    // ReadItem finds classes by these strings, so they must equal what ClassName() returns when
    // the item is written.
    Register(QStringLiteral("TgmReportCell"), &Make<TgmReportCell>);
    Register(QStringLiteral("TgmReportCellString"), &Make<TgmReportCellString>);
    Register(QStringLiteral("TgmReportCellFormattedLabel"), &Make<TgmReportCellFormattedLabel>);
    Register(QStringLiteral("TgmReportCellGraphic"), &Make<TgmReportCellGraphic>);
}

void TgmReportItemClasses::Register(const QString& AClassName, TFactory AFactory)
{
    // The first registration wins: another factory under a known name is ignored until Unregister
    // drops the old entry.
    if (!IsRegistered(AClassName))
        FEntries.push_back({AClassName, AFactory});
}

void TgmReportItemClasses::Unregister(const QString& AClassName)
{
    std::erase_if(FEntries, [&](const TEntry& AEntry) { return AEntry.Name == AClassName; });
}

bool TgmReportItemClasses::IsRegistered(const QString& AClassName) const
{
    return std::any_of(FEntries.begin(), FEntries.end(), [&](const TEntry& AEntry) { return AEntry.Name == AClassName; });
}

QStringList TgmReportItemClasses::ClassNames() const
{
    QStringList result;
    for (const TEntry& entry : FEntries)
        result << entry.Name;
    return result;
}

std::unique_ptr<TgmReportCustomItem> TgmReportItemClasses::Create(const QString& AClassName) const
{
    for (const TEntry& entry : FEntries)
        if (entry.Name == AClassName)
            return entry.Factory();
    return nullptr;
}
