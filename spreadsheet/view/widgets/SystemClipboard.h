#pragma once
// The system clipboard behind the clipboard service: formats travel as MIME
// types of one QMimeData per copy, published when the batch closes. What we
// publish carries a marker of this process, so that the control knows its
// own data from another program's (or another instance's) even when the
// platform cannot say who owns the clipboard.

#include "spreadsheet/model/ClipboardData.h"

#include <QHash>

class QMimeData;

class TgmSpreadSheetSystemClipboard : public IgmSpreadSheetClipboard
{
public:
    TgmSpreadSheetSystemClipboard();

    void Open() override;
    void Close() override;
    void Clear() override;
    bool HasFormat(const QString& AFormatID) const override;
    QByteArray GetData(const QString& AFormatID) const override;
    void SetData(const QString& AFormatID, const QByteArray& AData) override;
    bool OwnsClipboard() const override;
    // True while this service itself changes the clipboard (its change
    // notice is then ours).
    bool IsSetting() const { return FSetting; }

private:
    void Publish(QMimeData* AData);
    const QMimeData* Current() const;

    QByteArray FToken;
    QHash<QString, QByteArray> FPending;
    int FOpenCount = 0;
    bool FPendingChanged = false;
    bool FPendingCleared = false;
    bool FSetting = false;
};
