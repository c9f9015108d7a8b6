// Drawings and comments of ODS sheets: "draw:custom-shape", "draw:rect" and
// "draw:ellipse" become shapes, or text boxes when their paragraphs hold
// text; "draw:frame" becomes a picture or, holding a text box, a text box;
// "office:annotation" becomes the comment of the cell it sits in. A
// "draw:a" around a drawing gives it its hyperlink.
//
// The kind of shape comes from the element and its geometry, never from the
// object's name, which its author chose.
//
// Placing: a drawing in a cell is anchored to that cell (and to its end
// cell when it names one), a drawing of "table:shapes" to the sheet; a
// comment is placed where the file puts it. The objects' z-order follows
// "draw:z-index", applied when the sheet is read.

#include "spreadsheet/formats/ods/ODSReader.h"

#include "platform/ScopeExit.h"
#include "spreadsheet/formats/ods/ODSRichText.h"
#include "spreadsheet/formats/ods/ODSXml.h"
#include "spreadsheet/formats/xlsx/XLSXReaderDrawing.h"
#include "spreadsheet/formats/xml/XmlDocument.h"
#include "spreadsheet/formats/xml/XmlHelper.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/references/ReferenceParser.h"
#include "spreadsheet/model/styles/SharedImages.h"

#include <cmath>

// ---------------------------------------------------------------------------
// Fill and dash styles

namespace {

int AngleSector(double ADegrees)
{
    double angle = std::fmod(ADegrees, 360);
    if (angle < 0)
        angle += 360;
    // Halves to even, as the sectors of the standard's angles are taken.
    return int(std::nearbyint(angle / 45));
}

int IntAttr(const TgmXMLNode& ANode, QByteArrayView AName)
{
    qint64 value = 0;
    if (!TgmSpreadSheetODSHelper::TryStrToInt64(gmODSAttr(ANode, AName), value))
        return 0;
    return int(std::clamp<qint64>(value, 0, 1 << 20));
}

TColor WithIntensity(TColor AColor, QByteArrayView AIntensity)
{
    if (AIntensity.isEmpty() || AColor == clDefault || AColor == clNone)
        return AColor;
    const int percent = TgmSpreadSheetODSHelper::StringToPercents(AIntensity);
    if (percent >= 100)
        return AColor;
    auto scale = [percent](int AChannel) { return quint8(std::lround(AChannel * percent / 100.0)); };
    return uiRGB(scale(uiGetRValue(AColor)), scale(uiGetGValue(AColor)), scale(uiGetBValue(AColor)));
}

// clNone, no colour, stays the transparent 0.
TgmAlphaColor WithAlpha(TColor AColor, quint8 AAlpha)
{
    if (AColor == clNone)
        return 0;
    return (gmColorToAlphaColor(AColor) & 0x00FFFFFFu) | TgmAlphaColor(AAlpha) << 24;
}

// The mode of a gradient whose axis stands at ADegrees, counter-clockwise
// from a vertical one: a quarter turn less makes 0 a horizontal one.
TgmGPBrushGradientMode GradientMode(double ADegrees)
{
    static const TgmGPBrushGradientMode modes[] = {gpbgmHorizontal, gpbgmForwardDiagonal, gpbgmVertical,
                                                   gpbgmBackwardDiagonal};
    return modes[AngleSector(ADegrees - 90) % 4];
}

quint8 PercentToAlpha(QByteArrayView APercents)
{
    const int percent = std::min(TgmSpreadSheetODSHelper::StringToPercents(APercents), 100);
    return quint8(std::lround(percent * 255 / 100.0));
}

} // namespace

void TgmSpreadSheetODSReader::ReadDrawingStyle(const TgmXMLNode& ANode)
{
    const QByteArrayView kind = ANode.Name().View();
    const QByteArray name = gmODSAttr(ANode, "draw:name").toByteArray();
    if (name.isEmpty())
        return;
    if (kind == "draw:gradient") {
        TgmSpreadSheetODSReaderGradientStyle style;
        style.Angle = TgmSpreadSheetODSHelper::StringToAngle(gmODSAttr(ANode, "draw:angle"));
        style.Mode = GradientMode(style.Angle);
        style.Color1 = WithIntensity(TgmSpreadSheetODSHelper::StringToColor(gmODSAttr(ANode, "draw:start-color")),
                                     gmODSAttr(ANode, "draw:start-intensity"));
        style.Color2 = WithIntensity(TgmSpreadSheetODSHelper::StringToColor(gmODSAttr(ANode, "draw:end-color")),
                                     gmODSAttr(ANode, "draw:end-intensity"));
        FGradientStyles.Add(name, style);
    } else if (kind == "draw:hatch") {
        TgmSpreadSheetODSReaderHatchStyle style;
        style.Color = TgmSpreadSheetODSHelper::StringToColor(gmODSAttr(ANode, "draw:color"));
        const QByteArrayView lines = gmODSAttr(ANode, "draw:style");
        const double rotation = TgmSpreadSheetODSHelper::StringToAngle(gmODSAttr(ANode, "draw:rotation"));
        if (lines == "triple") {
            style.Pattern = sobpTriple;
        } else if (lines == "double") {
            style.Pattern = std::fmod(rotation, 90) != 0 ? sobpDiagonal : sobpCell;
        } else {
            switch (AngleSector(rotation) % 4) {
            case 0:
                style.Pattern = sobpSingle0;
                break;
            case 1:
                style.Pattern = TgmSpreadSheetODSHelper::StringToSize(gmODSAttr(ANode, "draw:distance")) <= 10
                                    ? sobpSingle45
                                    : sobpSingle45Wide;
                break;
            case 2:
                style.Pattern = sobpSingle90;
                break;
            default:
                style.Pattern = sobpSingle135;
                break;
            }
        }
        FHatchStyles.Add(name, style);
    } else if (kind == "draw:fill-image") {
        // A missing picture leaves the fill without one, not the workbook.
        const QByteArrayView href = gmODSAttr(ANode, "xlink:href");
        TgmSpreadSheetODSReaderImageStyle style;
        if (!href.isEmpty() && FileExists(href))
            style.Data = ReadFile(href);
        FImageStyles.Add(name, style);
    } else if (kind == "draw:stroke-dash") {
        int count1 = IntAttr(ANode, "draw:dots1");
        int count2 = IntAttr(ANode, "draw:dots2");
        int length1 = TgmSpreadSheetODSHelper::StringToSize(gmODSAttr(ANode, "draw:dots1-length"));
        int length2 = TgmSpreadSheetODSHelper::StringToSize(gmODSAttr(ANode, "draw:dots2-length"));
        if (count1 > 0)
            length1 = std::max(length1, 1);
        if (count2 > 0)
            length2 = std::max(length2, 1);
        if (length2 > 0 && length1 < length2) {
            std::swap(count1, count2);
            std::swap(length1, length2);
        }
        TgmSpreadSheetODSReaderStrokeDashStyle style;
        if (length2 != 0 && length2 < 5)
            style.Style = count2 < 2 ? gppsDashDot : gppsDashDotDot;
        else
            style.Style = length1 < 5 ? gppsDot : gppsDash;
        FStrokeDashStyles.Add(name, style);
    }
}

TgmSpreadSheetODSReaderGraphicStyle TgmSpreadSheetODSReaderStyleParser::ReadGraphicStyle(const TgmXMLNode& ANode)
{
    TgmSpreadSheetODSReaderGraphicStyle style;
    style.FillMode = TgmSpreadSheetODSHelper::StringToFillStyle(gmODSAttr(ANode, "draw:fill"));
    // LibreOffice makes a box without a fill of its own a black one, fully
    // transparent: the opacity belongs to the fill.
    if (gmODSHasAttr(ANode, "draw:opacity"))
        style.FillAlpha = PercentToAlpha(gmODSAttr(ANode, "draw:opacity"));
    switch (style.FillMode) {
    case sofmSolid:
        style.FillColor = TgmSpreadSheetODSHelper::StringToColor(gmODSAttr(ANode, "draw:fill-color"));
        break;
    case sofmGradient:
        style.FillGradient = gmODSAttr(ANode, "draw:fill-gradient-name").toByteArray();
        break;
    case sofmTexture:
        style.FillTexture = gmODSAttr(ANode, "draw:fill-image-name").toByteArray();
        break;
    case sofmHatch:
        style.FillHatch = gmODSAttr(ANode, "draw:fill-hatch-name").toByteArray();
        style.FillColor = TgmXMLHelper::DecodeBoolean(gmODSAttr(ANode, "draw:fill-hatch-solid"))
                              ? TgmSpreadSheetODSHelper::StringToColor(gmODSAttr(ANode, "draw:fill-color"))
                              : clNone;
        break;
    case sofmClear:
        break;
    }
    const QByteArrayView stroke = gmODSAttr(ANode, "draw:stroke");
    if (stroke != "none") {
        style.StrokeWidth =
            float(std::max(TgmSpreadSheetODSHelper::StringToSize(gmODSAttr(ANode, "svg:stroke-width")), 1));
        if (gmODSHasAttr(ANode, "svg:stroke-color")) {
            const QByteArrayView opacity = gmODSAttr(ANode, "svg:stroke-opacity");
            style.StrokeColor =
                gmColorToAlphaColor(TgmSpreadSheetODSHelper::StringToColor(gmODSAttr(ANode, "svg:stroke-color")),
                                    opacity.isEmpty() ? 255 : PercentToAlpha(opacity));
        } else {
            style.StrokeColor = 0xFF41719Cu;
        }
        if (stroke == "dash")
            style.StrokeStyle = gmODSAttr(ANode, "draw:stroke-dash").toByteArray();
    }
    const QByteArrayView protect = gmODSAttr(ANode, "style:protect");
    style.ProtectSize = protect.contains("size");
    style.ProtectPosition = protect.contains("position");
    // A box that only grows in height keeps its width and at least its
    // height: fitting it to its text would shrink LibreOffice's comments,
    // which grow downwards only, to the width of their first words. Only a
    // box that grows both ways is sized by its text.
    style.AutoSize = TgmXMLHelper::DecodeBoolean(gmODSAttr(ANode, "draw:auto-grow-height")) &&
                     TgmXMLHelper::DecodeBoolean(gmODSAttr(ANode, "draw:auto-grow-width"));
    style.TextAreaHorzAlign = TgmSpreadSheetODSHelper::StringToAlignment(gmODSAttr(ANode, "draw:textarea-horizontal-align"));
    style.TextAreaVertAlign =
        TgmSpreadSheetODSHelper::StringToVerticalAlignment(gmODSAttr(ANode, "draw:textarea-vertical-align"));
    style.Padding = TRect(TgmSpreadSheetODSHelper::StringToSize(gmODSAttr(ANode, "fo:padding-left")),
                          TgmSpreadSheetODSHelper::StringToSize(gmODSAttr(ANode, "fo:padding-top")),
                          TgmSpreadSheetODSHelper::StringToSize(gmODSAttr(ANode, "fo:padding-right")),
                          TgmSpreadSheetODSHelper::StringToSize(gmODSAttr(ANode, "fo:padding-bottom")));
    style.WordWrap = gmODSAttr(ANode, "fo:wrap-option") == "wrap";
    return style;
}

void TgmSpreadSheetODSReaderGraphicStyle::ApplyToBrush(TgmGPBrush& ABrush, const TgmSpreadSheetODSReader& AReader,
                                                       double ARotation) const
{
    switch (FillMode) {
    case sofmSolid:
        if (FillColor != clDefault)
            ABrush.Color = WithAlpha(FillColor, FillAlpha);
        else if (FillAlpha != 255 && ABrush.Color != 0)
            ABrush.Color = (ABrush.Color & 0x00FFFFFFu) | TgmAlphaColor(FillAlpha) << 24;
        ABrush.Style = gpbsSolid;
        break;
    case sofmGradient:
        if (const TgmSpreadSheetODSReaderGradientStyle* gradient = AReader.GradientStyles().Find(FillGradient)) {
            ABrush.GradientPoints.Clear();
            ABrush.GradientPoints.Add(0, WithAlpha(gradient->Color1, FillAlpha));
            ABrush.GradientPoints.Add(1, WithAlpha(gradient->Color2, FillAlpha));
            // The file's angle stands on the page; the brush turns with
            // the object.
            ABrush.GradientMode = ARotation == 0 ? gradient->Mode : GradientMode(gradient->Angle + ARotation);
            ABrush.Style = gpbsGradient;
        }
        break;
    case sofmTexture:
        if (const TgmSpreadSheetODSReaderImageStyle* image = AReader.ImageStyles().Find(FillTexture)) {
            TgmSmartImage texture;
            if (gmXLSXLoadPicture(image->Data, texture) && !texture.IsUndecodable()) {
                ABrush.Texture = texture;
                ABrush.Style = gpbsTexture;
            }
        }
        break;
    case sofmHatch:
        if (const TgmSpreadSheetODSReaderHatchStyle* hatch = AReader.HatchStyles().Find(FillHatch))
            // The pattern's clear pixels are the lines; without a solid
            // background only the lines are drawn.
            gmSpreadSheetLoadBrushPatternFromResource(ABrush, TgmSpreadSheetODSHelper::BrushPatternName(hatch->Pattern),
                                                      WithAlpha(hatch->Color, FillAlpha),
                                                      WithAlpha(FillColor, FillAlpha));
        break;
    case sofmClear:
        break;
    }
}

void TgmSpreadSheetODSReaderGraphicStyle::ApplyToPen(TgmGPPen& APen, const TgmSpreadSheetODSReader& AReader) const
{
    if (const TgmSpreadSheetODSReaderStrokeDashStyle* dash =
            StrokeStyle.isEmpty() ? nullptr : AReader.StrokeDashStyles().Find(StrokeStyle))
        APen.Style = dash->Style;
    APen.Brush.Style = gpbsSolid;
    APen.Brush.Color = StrokeColor;
    APen.Width = StrokeWidth;
}

// ---------------------------------------------------------------------------
// Objects

namespace {

// One drawing element into one object.
class TgmSpreadSheetODSReaderContainerParser
{
public:
    TgmSpreadSheetODSReaderContainerParser(TgmSpreadSheetODSReader& AOwner, TgmSpreadSheetTableView& AView,
                                           const TgmXMLNode& AElement, const TgmSpreadSheetODSDrawingElement& ASource,
                                           TgmSpreadSheetCell* ABaseCell)
        : FOwner(AOwner), FView(AView), FElement(AElement), FSource(ASource), FBaseCell(ABaseCell)
    {
    }

    // The object, or nullptr when the element makes none.
    TgmSpreadSheetContainer* Execute(std::map<qint64, TgmSpreadSheetContainer*>& AZOrder);

private:
    enum TKind : quint8 { kShape, kTextBox, kPicture, kComment, kNone };
    TKind Kind() const;
    const TgmXMLNode* TextBoxElement() const;
    bool PlaceBox(TgmSpreadSheetContainer& AContainer);
    void ApplyAnchor(TgmSpreadSheetContainer& AContainer, TKind AKind, bool AUpright);
    void ReadShape(TgmSpreadSheetShapeContainer& AContainer);
    void ReadText(TgmSpreadSheetCustomTextBoxContainer& AContainer, bool AWordWrap);
    void ReadPicture(TgmSpreadSheetPictureContainer& AContainer);
    const TgmSpreadSheetODSReaderGraphicStyle* GraphicStyle() const
    {
        return FOwner.GraphicStyles().Find(gmODSAttr(FElement, "draw:style-name"));
    }

    TgmSpreadSheetODSReader& FOwner;
    TgmSpreadSheetTableView& FView;
    const TgmXMLNode& FElement;
    const TgmSpreadSheetODSDrawingElement& FSource;
    TgmSpreadSheetCell* FBaseCell;
};

bool HasText(const TgmXMLNode& AParagraph)
{
    // Any character data below the paragraph, or a blank or tab of it.
    std::vector<const TgmXMLNode*> pending{&AParagraph};
    while (!pending.empty()) {
        const TgmXMLNode* node = pending.back();
        pending.pop_back();
        if (!node->Text().View().trimmed().isEmpty() || !node->FollowingText().View().trimmed().isEmpty())
            return true;
        for (const TgmXMLNode* child = node->First(); child; child = child->Next()) {
            if (child->Name().View() == "text:s" || child->Name().View() == "text:tab")
                return true;
            pending.push_back(child);
        }
    }
    return false;
}

const TgmXMLNode* TgmSpreadSheetODSReaderContainerParser::TextBoxElement() const
{
    const TgmXMLNode* box = gmODSChild(&FElement, "draw:text-box");
    return box && gmODSChild(box, "text:p") ? box : nullptr;
}

TgmSpreadSheetODSReaderContainerParser::TKind TgmSpreadSheetODSReaderContainerParser::Kind() const
{
    const QByteArrayView name = FElement.Name().View();
    if (name == "office:annotation")
        return kComment;
    if (name == "draw:frame")
        return TextBoxElement() ? kTextBox : gmODSChild(&FElement, "draw:image") ? kPicture : kNone;
    if (name == "draw:custom-shape" || name == "draw:rect" || name == "draw:ellipse") {
        // Producers give every shape an empty paragraph: only one that holds
        // text makes a text box.
        for (const TgmXMLNode* child = FElement.First(); child; child = child->Next())
            if (child->Name().View() == "text:p" && HasText(*child))
                return kTextBox;
        return kShape;
    }
    return kNone;
}

TgmSpreadSheetContainer* TgmSpreadSheetODSReaderContainerParser::Execute(
    std::map<qint64, TgmSpreadSheetContainer*>& AZOrder)
{
    const TKind kind = Kind();
    if (kind == kNone || (kind == kComment && (!FBaseCell || FView.Containers()->FindCommentContainer(FBaseCell))))
        return nullptr;
    TgmSpreadSheetContainer* container = nullptr;
    switch (kind) {
    case kShape:
        container = FView.Containers()->Add(TgmSpreadSheetShapeContainer::Class());
        break;
    case kTextBox:
        container = FView.Containers()->Add(TgmSpreadSheetTextBoxContainer::Class());
        break;
    case kPicture:
        container = FView.Containers()->Add(TgmSpreadSheetPictureContainer::Class());
        break;
    case kComment:
        container = FView.Containers()->AddCommentContainer(FBaseCell);
        break;
    case kNone:
        return nullptr;
    }
    container->BeginUpdate();
    TuiScopeExit end([container] { container->EndUpdate(); });
    container->SetName(QString::fromUtf8(gmODSAttr(FElement, "draw:name")));
    if (const TgmXMLNode* title = gmODSChild(&FElement, "svg:title"))
        container->SetTitle(title->TextAsString());
    if (const TgmXMLNode* description = gmODSChild(&FElement, "svg:desc"))
        container->SetDescription(description->TextAsString());
    const bool upright = PlaceBox(*container);
    ApplyAnchor(*container, kind, upright);
    // LibreOffice keeps a hidden object as "drawooo:display" none; "printer"
    // shows it on paper only, so on the sheet it is hidden too. Comments are
    // shown or not by their own attribute.
    if (kind != kComment) {
        const QByteArrayView display = gmODSHasAttr(FElement, "draw:display") ? gmODSAttr(FElement, "draw:display")
                                                                               : gmODSAttr(FElement, "drawooo:display");
        if (display == "none" || display == "printer")
            container->SetVisible(false);
    }
    qint64 zIndex = 0;
    if (TgmSpreadSheetODSHelper::TryStrToInt64(gmODSAttr(FElement, "draw:z-index"), zIndex))
        AZOrder[zIndex] = container;
    switch (kind) {
    case kShape:
        ReadShape(*static_cast<TgmSpreadSheetShapeContainer*>(container));
        break;
    case kTextBox:
        ReadShape(*static_cast<TgmSpreadSheetShapeContainer*>(container));
        ReadText(*static_cast<TgmSpreadSheetCustomTextBoxContainer*>(container), true);
        break;
    case kComment: {
        auto* comment = static_cast<TgmSpreadSheetCommentContainer*>(container);
        ReadShape(*comment);
        ReadText(*comment, false);
        comment->SetVisible(TgmXMLHelper::DecodeBoolean(gmODSAttr(FElement, "office:display")));
        // The author is the file's: a comment that names none keeps none,
        // rather than the name of whoever opens the file.
        const TgmXMLNode* author = gmODSChild(&FElement, "dc:creator");
        comment->SetAuthor(author ? author->TextAsString() : QString());
        break;
    }
    case kPicture:
        ReadShape(*static_cast<TgmSpreadSheetShapeContainer*>(container));
        ReadPicture(*static_cast<TgmSpreadSheetPictureContainer*>(container));
        break;
    case kNone:
        break;
    }
    return container;
}

// The object's box and turn: the first anchor point's offset and, in the
// second, the size, as the anchors hold them. False when the object is
// turned by an angle that is no multiple of 90 degrees.
bool TgmSpreadSheetODSReaderContainerParser::PlaceBox(TgmSpreadSheetContainer& AContainer)
{
    auto pixels = [this](QByteArrayView AName) {
        return TgmSpreadSheetODSHelper::StringToInches(gmODSAttr(FElement, AName)) * 96.0;
    };
    QRectF box(pixels("svg:x"), pixels("svg:y"), std::max(pixels("svg:width"), 0.0),
               std::max(pixels("svg:height"), 0.0));
    double angle = 0;
    QTransform transform;
    if (gmODSHasAttr(FElement, "draw:transform") &&
        TgmSpreadSheetODSHelper::ParseTransform(gmODSAttr(FElement, "draw:transform"), transform) &&
        !transform.isIdentity()) {
        // The transform maps the box, turned about its top left corner, to
        // the sheet: the map's x axis gives the angle and the scale, and
        // the unturned box keeps the centre of the turned one.
        const double scaleX = std::hypot(transform.m11(), transform.m12());
        const double determinant = transform.determinant();
        const double scaleY = scaleX > 0 ? std::abs(determinant) / scaleX : 0;
        const QRectF source = box;
        const QPointF centre = transform.map(box.center());
        const QSizeF size(box.width() * scaleX, box.height() * scaleY);
        box = QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
        if (AContainer.SupportsTransform()) {
            angle = scaleX > 0 ? qRadiansToDegrees(std::atan2(transform.m12(), transform.m11())) : 0;
            if (std::abs(angle) < 1e-9)
                angle = 0;
            AContainer.Transform()->SetRotationAngle(angle);
            // A mirroring map turns the box over.
            if (determinant < 0)
                AContainer.Transform()->SetFlipVertically(!AContainer.Transform()->FlipVertically());
        } else {
            // What cannot turn takes the outer box of the turned one.
            box = transform.mapRect(source);
        }
    }
    auto round = [](double AValue) { return int(std::nearbyint(std::clamp(AValue, -1e7, 1e7))); };
    TRect bounds(round(box.left()), round(box.top()), round(box.right()), round(box.bottom()));
    // The anchors of an object turned nearer to upright than to lying hold
    // the box turned by 90 degrees, as the sheet's own objects do.
    bounds = AContainer.Calculator()->SwapBoundsForAngle(bounds, false);
    AContainer.AnchorPoint1()->SetOffset(QPoint(bounds.Left, bounds.Top));
    AContainer.AnchorPoint2()->SetOffset(QPoint(bounds.Width(), bounds.Height()));
    return std::abs(std::remainder(angle, 90)) < 0.01;
}

void TgmSpreadSheetODSReaderContainerParser::ApplyAnchor(TgmSpreadSheetContainer& AContainer, TKind AKind,
                                                         bool AUpright)
{
    if (AKind == kComment || !FBaseCell) {
        AContainer.SetAnchorType(catAbsolute);
        return;
    }
    AContainer.SetAnchorType(catOneCell);
    AContainer.AnchorPoint1()->SetFixedToCell(true);
    AContainer.AnchorPoint1()->SetCell(FBaseCell);
    // The end cell holds the corner of the turned object's outer box: for a
    // slanted one that is not the corner of its own, which keeps its size.
    if (!AUpright)
        return;
    const QString end = QString::fromUtf8(gmODSAttr(FElement, "table:end-cell-address"));
    const qsizetype dot = end.indexOf(u'.');
    if (dot < 0)
        return;
    int row = 0, column = 0;
    if (!gmSpreadSheetTryParseCellReference(end.mid(dot + 1).remove(u'$'), false, row, column) || row < 0 ||
        row > TgmSpreadSheetODSReader::MaxRow || column < 0 || column > TgmSpreadSheetODSReader::MaxColumn)
        return;
    AContainer.SetAnchorType(catTwoCell);
    AContainer.AnchorPoint2()->SetCell(FView.CreateCell(row, column));
    AContainer.AnchorPoint2()->SetFixedToCell(true);
    AContainer.AnchorPoint2()->SetOffset(
        QPoint(TgmSpreadSheetODSHelper::StringToSize(gmODSAttr(FElement, "table:end-x")),
               TgmSpreadSheetODSHelper::StringToSize(gmODSAttr(FElement, "table:end-y"))));
}

void TgmSpreadSheetODSReaderContainerParser::ReadShape(TgmSpreadSheetShapeContainer& AContainer)
{
    const TgmXMLNode* geometry = gmODSChild(&FElement, "draw:enhanced-geometry");
    AContainer.Shape()->SetShapeType(TgmSpreadSheetODSHelper::DetectShapeType(
        FElement.Name().View(), geometry ? gmODSAttr(*geometry, "draw:type") : QByteArrayView(),
        TgmSpreadSheetODSHelper::StringToSize(gmODSAttr(FElement, "draw:corner-radius")) > 0));
    const TgmSpreadSheetODSReaderGraphicStyle* style = GraphicStyle();
    if (!style)
        return;
    TgmGPBrush brush = AContainer.Shape()->Brush();
    style->ApplyToBrush(brush, FOwner, AContainer.Transform()->RotationAngle());
    AContainer.Shape()->SetBrush(brush);
    TgmGPPen pen = AContainer.Shape()->Pen();
    style->ApplyToPen(pen, FOwner);
    AContainer.Shape()->SetPen(pen);
    TgmSpreadSheetContainerRestrictions restrictions = AContainer.Restrictions();
    if (style->ProtectPosition)
        restrictions.Include(crNoMove);
    if (style->ProtectSize)
        restrictions.Include(crNoResize);
    AContainer.SetRestrictions(restrictions);
}

void TgmSpreadSheetODSReaderContainerParser::ReadText(TgmSpreadSheetCustomTextBoxContainer& AContainer, bool AWordWrap)
{
    TgmSpreadSheetCustomTextBox& box = *AContainer.TextBox();
    const TgmXMLNode* holder = FElement.Name().View() == "draw:frame" ? TextBoxElement() : &FElement;
    const TgmXMLNode* paragraph = holder ? gmODSChild(holder, "text:p") : nullptr;
    if (!paragraph) {
        box.SetText(nullptr);
        return;
    }
    if (const TgmSpreadSheetODSReaderGraphicStyle* style = GraphicStyle()) {
        box.SetAlignHorz(style->TextAreaHorzAlign);
        box.SetAlignVert(style->TextAreaVertAlign);
        box.SetAutoSize(style->AutoSize);
        box.SetContentOffsets(style->Padding);
        if (AWordWrap)
            box.SetWordWrap(style->WordWrap);
    }
    if (const TgmSpreadSheetODSReaderParagraphStyle* style =
            FOwner.ParagraphStyles().Find(gmODSAttr(*paragraph, "text:style-name"))) {
        box.SetAlignHorz(style->Alignment == ssahCenter  ? taCenter
                         : style->Alignment == ssahRight ? taRightJustify
                                                         : taLeftJustify);
    }
    // The paragraphs' rich text from the element's own markup.
    QByteArray markup = FSource.Markup;
    TgmXMLPullParser parser(markup.data(), markup.size());
    const QByteArrayView target = holder->Name().View();
    while (parser.Next() != TgmXMLPullParser::xptEnd)
        if (parser.Token() == TgmXMLPullParser::xptStartElement && parser.Name() == target)
            break;
    if (parser.Token() != TgmXMLPullParser::xptStartElement || gmODSIsEmptyTag(parser))
        return;
    TgmSpreadSheetODSReaderRichTextHelper text(TgmSpreadSheetODSReaderRichTextHelper::rtmCellText, &FOwner, nullptr);
    text.ProcessParagraphs(parser);
    if (text.Text().isEmpty()) {
        box.SetText(nullptr);
        return;
    }
    if (!text.Formatted() || text.Runs().empty()) {
        box.SetText(FOwner.AddSharedString(text.Text()));
        return;
    }
    auto formatted = FOwner.CreateTempFormattedSharedString(text.Text());
    for (const auto& [start, font] : text.Runs())
        formatted->Runs().Add(start, font);
    if (TgmSpreadSheetFontHandle* font = text.Runs().front().second)
        box.SetFont(font);
    box.SetText(FOwner.AddFormattedSharedString(std::move(formatted)));
}

void TgmSpreadSheetODSReaderContainerParser::ReadPicture(TgmSpreadSheetPictureContainer& AContainer)
{
    const TgmXMLNode* image = gmODSChild(&FElement, "draw:image");
    const QByteArrayView href = image ? gmODSAttr(*image, "xlink:href") : QByteArrayView();
    // A picture that cannot be read leaves the object without one.
    if (href.isEmpty() || !FOwner.FileExists(href))
        return;
    TgmSmartImage picture;
    if (!gmXLSXLoadPicture(FOwner.ReadFile(href), picture))
        return;
    TgmSpreadSheetSharedImageHandle* handle = FOwner.SpreadSheet()->SharedImages()->Add(picture);
    AContainer.Picture()->SetImageHandle(handle);
}

} // namespace

void TgmSpreadSheetODSReader::ProcessContainer(TgmSpreadSheetTableView& AView,
                                               const TgmSpreadSheetODSDrawingElement& AElement,
                                               TgmSpreadSheetCell* ABaseCell,
                                               std::map<qint64, TgmSpreadSheetContainer*>& AZOrder)
{
    const TgmXMLNode* element = AElement.Document ? AElement.Document->Root()->First() : nullptr;
    if (!element)
        return;
    QString link;
    if (element->Name().View() == "draw:a") {
        link = QString::fromUtf8(gmODSAttr(*element, "xlink:href"));
        element = element->First();
        if (!element)
            return;
    }
    TgmSpreadSheetContainer* container =
        TgmSpreadSheetODSReaderContainerParser(*this, AView, *element, AElement, ABaseCell).Execute(AZOrder);
    if (container && !link.isEmpty()) {
        TgmSpreadSheetHyperlink detached(AView.Hyperlinks());
        if (container->SetHyperlink(&detached))
            FHyperlinks.push_back({&AView, 0, 0, link, container});
    }
}
