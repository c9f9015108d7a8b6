/*
 * Gathers formats in a pending table between Open and Close and publishes them as one QMimeData
 * when the outermost Close runs. A token created with the object travels in every published copy,
 * and OwnsClipboard compares it. Reads go to the system clipboard, so formats set in a batch
 * cannot be read back before it closes.
 */
#include "spreadsheet/view/widgets/SystemClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QMimeData>
#include <QUuid>

namespace {

// Marks the data a control of this process published.
const QString OwnerFormat = QStringLiteral("application/x-gridmere-owner");

QClipboard* SystemClipboard()
{
    // QApplication::clipboard needs an application object; without one the readers see an empty
    // clipboard.
    return QApplication::instance() ? QApplication::clipboard() : nullptr;
}

} // namespace

TgmSpreadSheetSystemClipboard::TgmSpreadSheetSystemClipboard()
    : FToken(QUuid::createUuid().toByteArray(QUuid::WithoutBraces))
{
}

void TgmSpreadSheetSystemClipboard::Open()
{
    // A nested Open joins the running batch and must not drop what it has gathered.
    if (FOpenCount++ == 0) {
        FPending.clear();
        FPendingChanged = false;
        FPendingCleared = false;
    }
}

void TgmSpreadSheetSystemClipboard::Close()
{
    // After Open, Open, Close the count is 1 and nothing is published; the second Close publishes.
    // An unmatched Close, or a batch without changes, leaves the clipboard as it was.
    if (FOpenCount == 0 || --FOpenCount > 0 || !FPendingChanged)
        return;
    // Changed but empty means that the batch ended in a Clear.
    if (FPending.isEmpty()) {
        Publish(nullptr);
        return;
    }
    auto* data = new QMimeData;
    for (auto it = FPending.cbegin(); it != FPending.cend(); ++it)
        data->setData(it.key(), it.value());
    data->setData(OwnerFormat, FToken);
    FPending.clear();
    Publish(data);
}

void TgmSpreadSheetSystemClipboard::Clear()
{
    if (FOpenCount > 0) {
        FPending.clear();
        FPendingChanged = true;
        return;
    }
    Publish(nullptr);
}

void TgmSpreadSheetSystemClipboard::SetData(const QString& AFormatID, const QByteArray& AData)
{
    // Outside a batch this pair publishes at once, replacing the whole clipboard with this one
    // format.
    Open();
    FPending.insert(AFormatID, AData);
    FPendingChanged = true;
    Close();
}

const QMimeData* TgmSpreadSheetSystemClipboard::Current() const
{
    QClipboard* clipboard = SystemClipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
}

bool TgmSpreadSheetSystemClipboard::HasFormat(const QString& AFormatID) const
{
    const QMimeData* data = Current();
    return data && data->hasFormat(AFormatID);
}

QByteArray TgmSpreadSheetSystemClipboard::GetData(const QString& AFormatID) const
{
    const QMimeData* data = Current();
    return data ? data->data(AFormatID) : QByteArray();
}

bool TgmSpreadSheetSystemClipboard::OwnsClipboard() const
{
    const QMimeData* data = Current();
    return data && data->data(OwnerFormat) == FToken;
}

void TgmSpreadSheetSystemClipboard::Publish(QMimeData* AData)
{
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard) {
        // setMimeData takes ownership of the data; with no clipboard to take it, it is freed here.
        delete AData;
        return;
    }
    // The change signal can arrive during the calls below, so the flag has to be up before them.
    FSetting = true;
    if (AData)
        clipboard->setMimeData(AData);
    else
        clipboard->clear();
    FSetting = false;
}
