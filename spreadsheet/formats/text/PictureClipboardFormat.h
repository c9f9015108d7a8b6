#pragma once
// Pictures on the clipboard (PNG): a copied picture object goes out as its
// image, any other copied object but a comment as the sheet draws it (through
// the workbook's object painter), and a picture another program copied comes
// in as a new picture object at the paste cell, at the image's own size,
// focused, as one undo step. A sheet whose protection forbids editing
// objects refuses the paste.

#include "spreadsheet/model/ClipboardData.h"

#include <QString>

inline const QString gmSpreadSheetPictureClipboardMimeType = QStringLiteral("image/png");

class TgmSpreadSheetPictureClipboardFormat : public TgmSpreadSheetCustomClipboardFormat
{
public:
    static const TgmSpreadSheetPictureClipboardFormat& Instance();

    // For an object other than a comment: nullptr for cells, for a picture
    // Qt cannot show, or without a painter for the other kinds.
    TgmSpreadSheetClipboardDataRef Build(const TRect& AArea, TgmSpreadSheetContainer* AContainer,
                                         TgmSpreadSheetTableView& AView,
                                         TgmSpreadSheetClipboardCopyMode AMode) const override;
    QString GetFormatID() const override { return gmSpreadSheetPictureClipboardMimeType; }
    // nullptr when the bytes are no picture.
    TgmSpreadSheetClipboardDataRef LoadFromStream(QIODevice& AStream) const override;
    void SaveToStream(QIODevice& AStream, const IgmSpreadSheetClipboardData& AData) const override;
};
