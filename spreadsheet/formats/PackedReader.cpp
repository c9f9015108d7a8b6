/*
 * Looks parts up in a ZIP package and hands them over as bytes, as an inflating stream or as a
 * parsed tree. Each lookup first drops a leading "." and then asks the package reader for the
 * entry; ReadXML goes through ReadFile and checks the nesting depth once the tree is built.
 * Without a stream there is no package reader, and a lookup then ends like one for a missing part.
 */
#include "spreadsheet/formats/PackedReader.h"
#include "platform/PluralForms.h"

#include "platform/Localizer.h"
#include "spreadsheet/formats/FormatMessages.h"
#include "spreadsheet/formats/xml/XmlDocument.h"
#include "spreadsheet/formats/zip/Zip.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"

#include <QBuffer>
#include <algorithm>

namespace {

// Drops one dot and nothing more: "./a.xml" becomes "/a.xml", the slash staying. The result is a
// view into the caller's bytes, which must outlive it.
QByteArrayView PartName(QByteArrayView AName)
{
    if (AName.startsWith('.'))
        AName = AName.sliced(1);
    return AName;
}

} // namespace

TgmSpreadSheetCustomPackedReader::TgmSpreadSheetCustomPackedReader(TgmCustomSpreadSheet* AWorkbook, QIODevice* AStream)
    : TgmSpreadSheetCustomReader(AWorkbook, AStream),
      FPackageReader(AStream ? std::make_unique<TgmZIPStreamReader>(AStream, false) : nullptr)
{
}

TgmSpreadSheetCustomPackedReader::~TgmSpreadSheetCustomPackedReader() = default;

bool TgmSpreadSheetCustomPackedReader::FileExists(QByteArrayView AName) const
{
    return FPackageReader && FPackageReader->Exists(PartName(AName));
}

QByteArray TgmSpreadSheetCustomPackedReader::ReadFile(QByteArrayView AName)
{
    AName = PartName(AName);
    const TgmZIPFileEntry* entry = FPackageReader ? FPackageReader->Find(AName) : nullptr;
    if (!entry) {
        DoError(uiFormat(sgmErrorFileCannotBeFoundInPackage, {QString::fromUtf8(AName)}), ssmtError);
        return QByteArray();
    }
    // The declared size is trusted only as far as the packed data can
    // reach: deflate expands at most about 1,032 times.
    const qint64 expected = std::min<qint64>(entry->OriginalSize, qint64(entry->PackedSize) * 1032 + 64);
    QByteArray data;
    // This bounds the first allocation, not the part: 100 packed bytes reserve at most 100 * 1032
    // + 64 = 103,264 bytes, whatever size is declared, and the buffer grows if Extract writes
    // more.
    data.reserve(qsizetype(std::min<qint64>(expected, FPackageReader->MaxEntrySize())));
    QBuffer target(&data);
    target.open(QIODevice::WriteOnly);
    FPackageReader->Extract(*entry, target);
    target.close();
    return data;
}

std::unique_ptr<TgmZIPEntryStream> TgmSpreadSheetCustomPackedReader::OpenFile(QByteArrayView AName)
{
    AName = PartName(AName);
    const TgmZIPFileEntry* entry = FPackageReader ? FPackageReader->Find(AName) : nullptr;
    if (!entry) {
        DoError(uiFormat(sgmErrorFileCannotBeFoundInPackage, {QString::fromUtf8(AName)}), ssmtError);
        return nullptr;
    }
    return std::make_unique<TgmZIPEntryStream>(*FPackageReader, *entry);
}

std::unique_ptr<TgmXMLDocument> TgmSpreadSheetCustomPackedReader::ReadXML(QByteArrayView AName)
{
    const QByteArray data = ReadFile(AName);
    auto document = std::make_unique<TgmXMLDocument>();
    document->LoadFromString(data);
    // The depth is known once the whole part has been parsed, so a part nested too deeply is
    // refused here, before a caller sees the tree.
    CheckPartDepth(AName, document->Deepest());
    return document;
}

void TgmSpreadSheetCustomPackedReader::CheckPartDepth(QByteArrayView AName, int ADeepest)
{
    if (ADeepest > MaxPartDepth)
        throw EgmSpreadSheetReaderError(
            uiFormatCount(sgmFormatPartNestedTooDeeply, MaxPartDepth,
                          {QString::fromUtf8(PartName(AName)), QString::number(MaxPartDepth)}));
}
