#pragma once
// Cells copied to other programs as HTML: the copied area written by the
// HTML export into memory (no pictures), offered for copying only.
//
// The stream form is the Windows "HTML Format" layout: a header in single
// bytes whose StartHTML and EndHTML (and the fragment's, the same values)
// give, as ten decimal digits, where the document starts and ends, followed
// by the UTF-8 document. The clipboard of this system takes plain
// "text/html", so the document goes there without the header.

#include "spreadsheet/model/ClipboardData.h"

#include <QByteArray>

extern const QString gmSpreadSheetHTMLClipboardMimeType;

class TgmSpreadSheetHTMLClipboardFormatData : public TgmSpreadSheetCustomClipboardData
{
public:
    explicit TgmSpreadSheetHTMLClipboardFormatData(QByteArray ADocument) : FDocument(std::move(ADocument)) {}

    const QByteArray& Document() const { return FDocument; }
    // HTML does not paste: raises EgmSpreadSheetError.
    void Paste(TgmSpreadSheetTableView& AView, const QPoint& ADestPoint,
               TgmSpreadSheetClipboardPasteOptions AOptions) override;

private:
    QByteArray FDocument;
};

class TgmSpreadSheetHTMLClipboardFormat : public TgmSpreadSheetCustomClipboardFormat
{
public:
    static const TgmSpreadSheetHTMLClipboardFormat& Instance();

    // nullptr for a floating object.
    TgmSpreadSheetClipboardDataRef Build(const TRect& AArea, TgmSpreadSheetContainer* AContainer,
                                         TgmSpreadSheetTableView& AView,
                                         TgmSpreadSheetClipboardCopyMode AMode) const override;
    QString GetDescription() const override;
    QString GetFormatID() const override { return gmSpreadSheetHTMLClipboardMimeType; }
    // The header and the document.
    void SaveToStream(QIODevice& AStream, const IgmSpreadSheetClipboardData& AData) const override;

protected:
    void SaveToClipboardStream(QIODevice& AStream, const IgmSpreadSheetClipboardData& AData) const override;
};
