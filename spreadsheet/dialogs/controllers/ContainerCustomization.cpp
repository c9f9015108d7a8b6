/*
 * Turns a floating object's anchors, brushes and text box into plain dialog values, and writes
 * such values back. The write-back measures the object, opens one history action, and then sets
 * positioning, size, the aspect lock, fill, line and text in that order; the measuring and the
 * undo snapshot must precede the first setter. Shape bodies and outlines share one fill routine,
 * so both fall back to clear in the same way. The closing functions find a picture's file
 * extension and add it to a chosen name.
 */
#include "spreadsheet/dialogs/controllers/ContainerCustomization.h"

#include "spreadsheet/dialogs/controllers/ContainerSizeModel.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/history/HistoryActions.h"
#include "spreadsheet/model/history/HistoryContainerCommands.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "spreadsheet/model/styles/CellStyles.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <optional>

TgmSpreadSheetContainerPositioning gmSpreadSheetContainerPositioning(const TgmSpreadSheetContainer& AContainer)
{
    // The first point outranks the type: a two-cell object with a free first point is absolute
    // even when its second point is fixed.
    if (AContainer.AnchorType() == catAbsolute || !AContainer.AnchorPoint1()->FixedToCell())
        return cpAbsolute;
    if (AContainer.AnchorType() == catTwoCell && AContainer.AnchorPoint2()->FixedToCell())
        return cpTwoCells;
    // Reached by a two-cell object whose second point is free, and by the remaining anchor types
    // with a fixed first point.
    return cpOneCell;
}

void gmSpreadSheetSetContainerPositioning(TgmSpreadSheetContainer& AContainer,
                                          TgmSpreadSheetContainerPositioning AValue)
{
    // Each choice reads back as itself through gmSpreadSheetContainerPositioning. cpOneCell, for
    // example, becomes catTwoCell with only the first point fixed, which falls through to the last
    // return there; cpAbsolute is recognised by the free first point, whatever the type.
    const bool firstFixed = AValue != cpAbsolute;
    AContainer.AnchorPoint1()->SetFixedToCell(firstFixed);
    AContainer.AnchorPoint2()->SetFixedToCell(AValue == cpTwoCells);
    // A one-cell object moving with its cell keeps its size as a two-cell
    // object whose second point is free; an absolute one keeps its type.
    if (firstFixed)
        AContainer.SetAnchorType(catTwoCell);
}

TgmSpreadSheetContainerFillKind gmSpreadSheetFillKindOf(const TgmGPBrush& ABrush)
{
    switch (ABrush.Style) {
    case gpbsSolid: return cfkSolid;
    case gpbsGradient: return cfkGradient;
    case gpbsTexture: return cfkTexture;
    // Styles without a kind of their own, gpbsClear among them, read as no fill.
    default: return cfkNone;
    }
}

void gmSpreadSheetApplyFill(TgmGPBrush& ABrush, TgmSpreadSheetContainerFillKind AKind, TgmAlphaColor AColor,
                            const TgmGPBrushGradientPoints& AStops, TgmGPBrushGradientMode AMode,
                            const TgmSmartImage& ATexture)
{
    // Kind and content are tested together, so a choice lacking its content runs down to the last
    // branch. cfkGradient with a stop count of 0 ends as gpbsClear, and since that branch writes
    // only Style, the brush still holds its earlier colour, stops and texture.
    if (AKind == cfkSolid) {
        ABrush.Color = AColor;
        ABrush.Style = gpbsSolid;
    } else if (AKind == cfkTexture && !ATexture.Empty()) {
        ABrush.Texture = ATexture;
        ABrush.Style = gpbsTexture;
    } else if (AKind == cfkGradient && AStops.Count() > 0) {
        ABrush.Style = gpbsGradient;
        ABrush.GradientPoints = AStops;
        ABrush.GradientMode = AMode;
    } else
        ABrush.Style = gpbsClear;
}

void TgmSpreadSheetContainerTextValues::Load(const TgmSpreadSheetCustomTextBox& ATextBox)
{
    Text = ATextBox.TextAsString();
    // Without a font the three fields keep their values; in a fresh struct that is an empty name
    // and size 11.
    if (const TgmSpreadSheetFontHandle* font = ATextBox.Font()) {
        FontName = font->Name;
        FontSize = font->Size;
        FontStyle = font->Style;
    }
    AlignHorz = ATextBox.AlignHorz();
    AlignVert = ATextBox.AlignVert();
    Padding = ATextBox.ContentOffsets();
    AutoSize = ATextBox.AutoSize();
    WordWrap = ATextBox.WordWrap();
}

QString gmSpreadSheetEditedTextBoxText(const QString& AEdited, const QString& AOriginal)
{
    QString original = AOriginal;
    // The comparison is made in LF form. The original "a\r\nb" and the edited "a\nb" are equal,
    // and the caller gets the original back unchanged, mixed line ends included.
    original.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (AEdited == original)
        return AOriginal;
    QString result = AEdited;
    // A single CR LF in the original converts every line end: "a\r\nb\nc" edited to "a\nb\nd"
    // becomes "a\r\nb\r\nd". AEdited must hold bare LF only, or its CR would be doubled.
    if (AOriginal.contains(QStringLiteral("\r\n")))
        result.replace(u'\n', QStringLiteral("\r\n"));
    return result;
}

TgmSpreadSheetCustomTextBox* gmSpreadSheetContainerTextBox(const TgmSpreadSheetContainer& AContainer)
{
    const auto* container = dynamic_cast<const TgmSpreadSheetCustomTextBoxContainer*>(&AContainer);
    return container ? container->TextBox() : nullptr;
}

namespace {

void ApplyShape(TgmSpreadSheetShapeContainer& AContainer, const TgmSpreadSheetContainerCustomization& AValues)
{
    TgmSpreadSheetShape* shape = AContainer.Shape();
    // Starting from the shape's present brush keeps the parts that the chosen fill does not write;
    // the pen below is treated alike.
    TgmGPBrush brush = shape->Brush();
    gmSpreadSheetApplyFill(brush, AValues.FillKind, AValues.FillColor, AValues.FillStops, AValues.FillMode,
                           AValues.FillTexture);
    shape->SetBrush(brush);

    TgmGPPen pen = shape->Pen();
    pen.Width = AValues.LineWidth;
    pen.Style = AValues.LineStyle;
    // Lines have no texture kind, so the empty image passed below is never used. clkNone clears
    // the pen's brush, while width and style are stored all the same.
    const TgmSpreadSheetContainerFillKind lineFill = AValues.LineKind == clkSolid      ? cfkSolid
                                                     : AValues.LineKind == clkGradient ? cfkGradient
                                                                                       : cfkNone;
    gmSpreadSheetApplyFill(pen.Brush, lineFill, AValues.LineColor, AValues.LineStops, AValues.LineMode,
                           TgmSmartImage());
    shape->SetPen(pen);
}

void ApplyTextBox(TgmSpreadSheetContainer& AContainer, TgmSpreadSheetCustomTextBox& ATextBox,
                  const TgmSpreadSheetContainerTextValues& AValues)
{
    TgmSpreadSheetFonts* fonts = AContainer.SpreadSheet()->CellStyles()->Fonts();
    // The edit is made on a clone, not on the font in use, and the clone keeps attributes the
    // dialog does not offer. AddFont takes the clone over, so the box is given the handle that
    // AddFont returns and the local must not be used afterwards.
    std::unique_ptr<TgmSpreadSheetFontHandle> font =
        ATextBox.Font() ? ATextBox.Font()->Clone() : fonts->CreateFont();
    font->Name = AValues.FontName;
    font->Size = AValues.FontSize;
    font->Style = AValues.FontStyle;
    ATextBox.SetFont(fonts->AddFont(std::move(font)));
    ATextBox.SetTextAsString(AValues.Text);
    ATextBox.SetAlignHorz(AValues.AlignHorz);
    ATextBox.SetAlignVert(AValues.AlignVert);
    ATextBox.SetContentOffsets(AValues.Padding);
    ATextBox.SetAutoSize(AValues.AutoSize);
    // A comment wraps its text always.
    if (dynamic_cast<TgmSpreadSheetTextBoxContainer*>(&AContainer))
        ATextBox.SetWordWrap(AValues.WordWrap);
}

} // namespace

void gmSpreadSheetApplyContainerCustomization(TgmSpreadSheetContainer& AContainer,
                                              const TgmSpreadSheetContainerCustomization& AValues,
                                              const TgmSpreadSheetContainerSizeModel& ASize)
{
    // Where the object is before anything changes: the positioning flags
    // below change how its anchors read.
    const TRect bounds = AContainer.Calculator()->CalculateBounds();
    // Optional because an object without a parent has no view to lock. It is declared before the
    // action scope and so destroyed after it: the history action closes while the view is still
    // locked, also when an exception leaves the function.
    std::optional<TgmSpreadSheetViewUpdateLock> lock;
    if (AContainer.Parent())
        lock.emplace(AContainer.Parent());
    TgmSpreadSheetHistory* history = AContainer.SpreadSheet()->History();
    TgmSpreadSheetHistoryActionScope action(history, &TgmSpreadSheetHistoryChangeContainerAction::Create);
    // The command has to capture the object before the first setter runs; added later, it would
    // make undo return to a half-changed state.
    if (AContainer.Parent() && history->CanAddCommand())
        history->AddCommand(std::make_unique<TgmSpreadSheetHistoryChangeContainerCommand>(AContainer, true));

    gmSpreadSheetSetContainerPositioning(AContainer, AValues.Positioning);
    // At this point the anchors still hold positions made under the old flags, hence the bounds
    // measured at the start.
    ASize.Save(AContainer, bounds);
    // The set is read, changed in one member and written back, so the object's other restrictions
    // survive.
    TgmSpreadSheetContainerRestrictions restrictions = AContainer.Restrictions();
    if (AValues.LockAspectRatio)
        restrictions.Include(crNoChangeAspectUsingCornerHandles);
    else
        restrictions.Exclude(crNoChangeAspectUsingCornerHandles);
    AContainer.SetRestrictions(restrictions);

    // The two tests are independent. An object that passes both gets fill, line and text; one that
    // passes neither gets only positioning, size and the aspect lock.
    if (auto* shape = dynamic_cast<TgmSpreadSheetShapeContainer*>(&AContainer))
        ApplyShape(*shape, AValues);
    if (TgmSpreadSheetCustomTextBox* textBox = gmSpreadSheetContainerTextBox(AContainer))
        ApplyTextBox(AContainer, *textBox, AValues.TextBox);
}

QString gmSpreadSheetImageFileExtension(const TgmSmartImage& AImage)
{
    if (AImage.Empty())
        return QString();
    QBuffer buffer;
    // QBuffer accepts new data only while closed, so this comes before open.
    buffer.setData(AImage.Data());
    buffer.open(QIODevice::ReadOnly);
    // Qt judges by the content and returns an empty name for bytes it does not recognise, which
    // passes through the checks below as an empty extension.
    const QByteArray format = QImageReader::imageFormat(&buffer);
    // Qt's names "jpeg" and "tiff" are shortened to the usual file extensions; others, such as
    // "png", serve as they are.
    if (format == "jpeg")
        return QStringLiteral("jpg");
    if (format == "tiff")
        return QStringLiteral("tif");
    return QString::fromLatin1(format);
}

QString gmSpreadSheetTextureSaveFileName(const QString& AChosenName, const QString& AExtension)
{
    // With "png", "wood" becomes "wood.png", while "wood.bmp" stays. So does "wood.v2", since
    // whatever follows the last dot counts as a suffix; dots in folder names do not. An empty name
    // comes back empty and never turns into a bare ".png".
    if (AChosenName.isEmpty() || AExtension.isEmpty() || !QFileInfo(AChosenName).suffix().isEmpty())
        return AChosenName;
    // "name." has an empty suffix too: no second dot.
    return AChosenName.endsWith(u'.') ? AChosenName + AExtension : AChosenName + u'.' + AExtension;
}
