#include "spreadsheet/formats/text/PictureClipboardFormat.h"

#include "platform/ScopeExit.h"
#include "platform/SmartImage.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/ContainerPainter.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"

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
        if (Image.Empty())
            return;
        // Refused with the reason, before anything is added, rather than
        // dropped without a word.
        if (!AView.CanEditContainers())
            throw EgmSpreadSheetProtectionError(sgmErrorCannotExecuteActionOnProtectedSheet.Text());
        auto* picture = static_cast<TgmSpreadSheetPictureContainer*>(
            AView.Containers()->Add(TgmSpreadSheetPictureContainer::Class()));
        // One change of the new object: one undo record of it.
        picture->BeginChanging();
        TuiScopeExit endChanging([picture] { picture->EndChanging(); });
        picture->Picture()->SetImage(&Image);
        const TRect cell = AView.GetCellAbsoluteBounds(std::max(ADestPoint.y(), 0), std::max(ADestPoint.x(), 0), false);
        const QSize size = Image.Size();
        picture->SetAnchorType(catTwoCell);
        picture->AnchorPoint2()->SetFixedToCell(false);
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
                                                                          TgmSpreadSheetTableView& AView,
                                                                          TgmSpreadSheetClipboardCopyMode /*AMode*/) const
{
    // A comment travels with its cell, not as a picture.
    if (!AContainer || dynamic_cast<TgmSpreadSheetCommentContainer*>(AContainer))
        return nullptr;
    QImage drawn;
    if (auto* picture = dynamic_cast<TgmSpreadSheetPictureContainer*>(AContainer)) {
        // A picture goes out at its own resolution, not as the sheet
        // shows it.
        const TgmSmartImage* image = picture->Picture()->Image();
        if (!image || image->Image().isNull())
            return nullptr;
        drawn = image->Image();
    } else {
        // Any other object as the sheet draws it; hidden ones show nothing.
        IgmSpreadSheetContainerPainter* painter = AView.SpreadSheet()->Services().ContainerPainter();
        if (!painter || !AContainer->Visible())
            return nullptr;
        TRect painted;
        drawn = painter->Draw(*AContainer, AContainer->Calculator()->CalculateBounds(), painted);
        if (drawn.isNull())
            return nullptr;
    }
    // Other programs expect PNG here whatever the picture was stored as.
    TgmSmartImage png;
    png.LoadFromImage(drawn);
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
