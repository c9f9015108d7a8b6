#pragma once
// Pictures on the clipboard (PNG): a copied picture object goes out as its
// image, and a picture another program copied comes in as a new picture
// object at the paste cell, at the image's own size, focused.

#include "spreadsheet/model/ClipboardData.h"

#include <QString>

inline const QString gmSpreadSheetPictureClipboardMimeType = QStringLiteral("image/png");

class TgmSpreadSheetPictureClipboardFormat : public TgmSpreadSheetCustomClipboardFormat
{
public:
    static const TgmSpreadSheetPictureClipboardFormat& Instance();

    // Only for a picture object with an image Qt can show.
    TgmSpreadSheetClipboardDataRef Build(const TRect& AArea, TgmSpreadSheetContainer* AContainer,
                                         TgmSpreadSheetTableView& AView,
                                         TgmSpreadSheetClipboardCopyMode AMode) const override;
    QString GetFormatID() const override { return gmSpreadSheetPictureClipboardMimeType; }
    // nullptr when the bytes are no picture.
    TgmSpreadSheetClipboardDataRef LoadFromStream(QIODevice& AStream) const override;
    void SaveToStream(QIODevice& AStream, const IgmSpreadSheetClipboardData& AData) const override;
};
