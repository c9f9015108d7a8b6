/*
 * Implements the in-memory clipboard, the byte transfer between formats and a clipboard, and the
 * registry of formats. Writes go to FPending while a batch is open and straight to FFormats
 * otherwise; readers see FFormats alone, so an open batch stays invisible until its last Close.
 * Formats turn payloads into one byte block and back through a QBuffer.
 */
#include "spreadsheet/model/ClipboardData.h"

#include "platform/Exception.h"

#include <QBuffer>
#include <algorithm>

void TgmSpreadSheetMemoryClipboard::Open()
{
    // Only the outermost Open copies the published formats, so a SetData without a Clear adds to
    // them instead of replacing them.
    if (FOpenCount++ == 0) {
        FPending = FFormats;
        FPendingChanged = false;
    }
}

void TgmSpreadSheetMemoryClipboard::Close()
{
    // A Close without an Open is ignored. After two Opens the first Close only lowers the count to
    // 1; the second publishes.
    if (FOpenCount == 0 || --FOpenCount > 0)
        return;
    if (FPendingChanged) {
        FFormats = FPending;
        // A batch that ends up empty leaves the clipboard unowned.
        FOwned = !FFormats.isEmpty();
        ++FChangeCount;
    }
    FPending.clear();
}

void TgmSpreadSheetMemoryClipboard::Clear()
{
    if (FOpenCount > 0) {
        FPending.clear();
        FPendingChanged = true;
        return;
    }
    FFormats.clear();
    FOwned = false;
    ++FChangeCount;
}

void TgmSpreadSheetMemoryClipboard::SetData(const QString& AFormatID, const QByteArray& AData)
{
    if (FOpenCount > 0) {
        FPending.insert(AFormatID, AData);
        FPendingChanged = true;
        return;
    }
    FFormats.insert(AFormatID, AData);
    FOwned = true;
    ++FChangeCount;
}

void TgmSpreadSheetMemoryClipboard::SetForeignData(const QString& AFormatID, const QByteArray& AData)
{
    FFormats.clear();
    FFormats.insert(AFormatID, AData);
    FOwned = false;
    ++FChangeCount;
}

bool TgmSpreadSheetCustomClipboardFormat::CanLoadFromClipboard(const IgmSpreadSheetClipboard& AClipboard) const
{
    const QString id = GetFormatID();
    return !id.isEmpty() && AClipboard.HasFormat(id);
}

TgmSpreadSheetClipboardDataRef
TgmSpreadSheetCustomClipboardFormat::LoadFromClipboard(const IgmSpreadSheetClipboard& AClipboard) const
{
    if (!CanLoadFromClipboard(AClipboard))
        return nullptr;
    QByteArray bytes = AClipboard.GetData(GetFormatID());
    if (bytes.isEmpty())
        return nullptr;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return LoadFromStream(buffer);
}

void TgmSpreadSheetCustomClipboardFormat::SaveToClipboard(IgmSpreadSheetClipboard& AClipboard,
                                                          const IgmSpreadSheetClipboardData& AData) const
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        SaveToClipboardStream(buffer, AData);
    }
    if (!bytes.isEmpty())
        AClipboard.SetData(GetFormatID(), bytes);
}

void TgmSpreadSheetCustomClipboardFormat::Register() const
{
    gmSpreadSheetClipboardFormatsRepository()->Register(this);
}

void TgmSpreadSheetCustomClipboardFormat::Unregister() const
{
    gmSpreadSheetClipboardFormatsRepository()->Unregister(this);
}

// --- registry ---------------------------------------------------------------------

void TgmSpreadSheetClipboardFormatsRepository::Register(const TgmSpreadSheetCustomClipboardFormat* AFormat)
{
    if (AFormat && std::find(FList.begin(), FList.end(), AFormat) == FList.end())
        FList.push_back(AFormat);
}

void TgmSpreadSheetClipboardFormatsRepository::Unregister(const TgmSpreadSheetCustomClipboardFormat* AFormat)
{
    FList.erase(std::remove(FList.begin(), FList.end(), AFormat), FList.end());
}

const TgmSpreadSheetCustomClipboardFormat& TgmSpreadSheetClipboardFormatsRepository::Items(int AIndex) const
{
    uiCheckIndex(AIndex, Count());
    return *FList[size_t(AIndex)];
}

TgmSpreadSheetClipboardFormatsRepository* gmSpreadSheetClipboardFormatsRepository()
{
    // Built on first use, so a format that registers during static initialization finds it ready.
    static TgmSpreadSheetClipboardFormatsRepository repository;
    return &repository;
}
