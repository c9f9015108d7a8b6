#include "spreadsheet/formats/text/PictureClipboardFormat.h"

#include "platform/SmartImage.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/TableView.h"

#include <QBuffer>
#include <QIODevice>

namespace {

// A picture larger than this is not taken from the clipboard: the bytes of
// another program are read whole before they are decoded.
constexpr qint64 MaxPictureBytes = qint64(256) << 20;

class TPictureData : public TgmSpreadSheetCustomClipboardData
{
public:
    explicit TPictureData(const TgmSmartImage& AImage) : Image(AImage) { FMode = ccmCopy; }

    void Paste(TgmSpreadSheetTableView& AView, const QPoint& ADestPoint,
               TgmSpreadSheetClipboardPasteOptions /*AOptions*/) override
    {
        auto* picture = static_cast<TgmSpreadSheetPictureContainer*>(
            AView.Containers()->Add(TgmSpreadSheetPictureContainer::Class()));
        picture->Picture()->SetImage(&Image);
        const TRect cell = AView.GetCellAbsoluteBounds(std::max(ADestPoint.y(), 0), std::max(ADestPoint.x(), 0), false);
        const QSize size = Image.Size();
        picture->SetAnchorType(catTwoCell);
        picture->Calculator()->UpdateAnchors(TRect(cell.Left, cell.Top, cell.Left + size.width(), cell.Top + size.height()));
        AView.Containers()->SetFocused(picture);
    }

    TgmSmartImage Image;
};

} // namespace

const TgmSpreadSheetPictureClipboardFormat& TgmSpreadSheetPictureClipboardFormat::Instance()
{
    static const TgmSpreadSheetPictureClipboardFormat instance;
    return instance;
}

TgmSpreadSheetClipboardDataRef TgmSpreadSheetPictureClipboardFormat::Build(const TRect& /*AArea*/,
                                                                          TgmSpreadSheetContainer* AContainer,
                                                                          TgmSpreadSheetTableView& /*AView*/,
                                                                          TgmSpreadSheetClipboardCopyMode /*AMode*/) const
{
    auto* picture = dynamic_cast<TgmSpreadSheetPictureContainer*>(AContainer);
    const TgmSmartImage* image = picture ? picture->Picture()->Image() : nullptr;
    if (!image || image->Image().isNull())
        return nullptr;
    // Other programs expect PNG here whatever the picture was stored as.
    TgmSmartImage png;
    png.LoadFromImage(image->Image());
    return std::make_shared<TPictureData>(png);
}

TgmSpreadSheetClipboardDataRef TgmSpreadSheetPictureClipboardFormat::LoadFromStream(QIODevice& AStream) const
{
    if (AStream.size() > MaxPictureBytes)
        return nullptr;
    TgmSmartImage image;
    if (!image.LoadFromStream(AStream))
        return nullptr;
    return std::make_shared<TPictureData>(image);
}

void TgmSpreadSheetPictureClipboardFormat::SaveToStream(QIODevice& AStream, const IgmSpreadSheetClipboardData& AData) const
{
    if (auto* data = dynamic_cast<const TPictureData*>(&AData))
        AStream.write(data->Image.Data());
}
