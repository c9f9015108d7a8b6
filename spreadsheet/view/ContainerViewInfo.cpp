/*
 * Lays out, hit-tests and paints the floating objects of a sheet and the line from a comment to
 * its cell. gmSpreadSheetCreateContainerViewInfo chooses an element by the kind of container, and
 * Calculate has to run before the rest, because it sets the bounds, the transform and the
 * connection that the other methods read. Content is drawn in the object's own frame, from (0, 0)
 * to its size, and the transform carries it onto the layout; the connection and the selection
 * marks are in layout coordinates. The same elements also paint objects into images away from the
 * screen.
 */
#include "spreadsheet/view/ContainerViewInfo.h"

#include "platform/Font.h"
#include "platform/Graphics.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/ContainerPainter.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "spreadsheet/model/styles/SharedImages.h"

#include <QImage>
#include <QPainter>
#include <QTextOption>
#include <QtMath>
#include <cmath>

namespace {

// The corner radius of a rounded rectangle: a sixth of the shorter side.
constexpr double RoundRectRatio = 1.0 / 6;
// The largest picture drawn away from the screen, in pixels (128 MiB at
// four bytes a pixel): an object a file stretched over half the sheet is
// left out rather than allocated.
constexpr qint64 MaxOffscreenPixels = qint64(32) * 1024 * 1024;

// Each handle's place as a fraction of the rectangle, and its direction.
struct THandle
{
    TgmSpreadSheetContainerHitPart Part;
    double X, Y;
    // In degrees, clockwise on the screen from pointing right, so 90 points down and 270 up.
    double Angle;
};

// HitTest takes the first handle within reach, so the order matters for an object so small that
// its handles overlap: there the top-left one wins.
const THandle Handles[] = {
    {chpSizeTopLeft, 0, 0, 225},     {chpSizeTop, 0.5, 0, 270},      {chpSizeTopRight, 1, 0, 315},
    {chpSizeRight, 1, 0.5, 0},       {chpSizeBottomRight, 1, 1, 45}, {chpSizeBottom, 0.5, 1, 90},
    {chpSizeBottomLeft, 0, 1, 135}, {chpSizeLeft, 0, 0.5, 180},
};

class TShapeViewInfo : public TgmSpreadSheetContainerViewInfo
{
public:
    using TgmSpreadSheetContainerViewInfo::TgmSpreadSheetContainerViewInfo;

protected:
    void DrawContent(QPainter& APainter) const override { DrawShape(APainter, true, true); }
};

// Paints in three layers: the shape's fill, the picture clipped to the outline, then the outline
// itself. With no image at all just the fill and the outline appear.
class TPictureViewInfo : public TgmSpreadSheetContainerViewInfo
{
public:
    using TgmSpreadSheetContainerViewInfo::TgmSpreadSheetContainerViewInfo;

protected:
    void DrawContent(QPainter& APainter) const override
    {
        // The fill goes under the picture, so it shows through the picture's transparent parts.
        DrawShape(APainter, true, false);
        const auto* container = static_cast<const TgmSpreadSheetPictureContainer*>(FContainer);
        const TgmSmartImage* image = container->Picture()->Image();
        const QRectF target(QPointF(0, 0), FBounds.size());
        APainter.save();
        // An elliptical or rounded container thus cuts its picture to that shape. The clip is
        // restored before the outline is stroked, because the stroke lies half outside the path
        // and would lose that half.
        APainter.setClipPath(OutlinePath(), Qt::IntersectClip);
        if (image && !image->Image().isNull()) {
            const QImage& picture = image->Image();
            const TRect& crop = container->Picture()->CropMargins();
            // The margins are in the picture's own pixels. A picture 200 wide with 20 cropped on
            // the left and 30 on the right gives a source 150 wide starting at 20, which is then
            // stretched over the whole target.
            const QRectF source(crop.Left, crop.Top, picture.width() - crop.Left - crop.Right,
                                picture.height() - crop.Top - crop.Bottom);
            APainter.setRenderHint(QPainter::SmoothPixmapTransform);
            // Margins that use up the whole picture leave nothing to draw.
            if (source.width() > 0 && source.height() > 0)
                APainter.drawImage(target, picture, source);
        } else if (image) {
            // A picture kept without a reader: a plain frame with a cross.
            APainter.fillRect(target, QColor(245, 245, 245));
            APainter.setPen(QPen(QColor(160, 160, 160), 1));
            // The half pixel puts the one-pixel pen inside the target, where the clip does not cut
            // it.
            APainter.drawRect(target.adjusted(0.5, 0.5, -0.5, -0.5));
            APainter.drawLine(target.topLeft(), target.bottomRight());
            APainter.drawLine(target.topRight(), target.bottomLeft());
        }
        APainter.restore();
        DrawShape(APainter, false, true);
    }
};

class TTextBoxViewInfo : public TgmSpreadSheetContainerViewInfo
{
public:
    using TgmSpreadSheetContainerViewInfo::TgmSpreadSheetContainerViewInfo;

protected:
    void DrawContent(QPainter& APainter) const override
    {
        DrawShape(APainter, true, true);
        DrawText(APainter);
    }
};

// Draws as a text box does. What sets a comment apart sits in the base class: OutlinePath keeps
// its box rectangular, and Calculate gives it a connection when it is passed a cell.
class TCommentViewInfo : public TTextBoxViewInfo
{
public:
    using TTextBoxViewInfo::TTextBoxViewInfo;
};

// Draws an object as its layout element does on the sheet, at 100 % zoom in
// sheet pixels; a shown comment keeps the line to its cell.
class TContainerPainter : public IgmSpreadSheetContainerPainter
{
public:
    // APaintedBounds is set even when a null image is returned, so the caller learns the area in
    // both cases. That area can be larger than ABounds through rotation, the pen and a comment's
    // line.
    QImage Draw(TgmSpreadSheetContainer& AContainer, const TRect& ABounds, TRect& APaintedBounds) const override
    {
        std::unique_ptr<TgmSpreadSheetContainerViewInfo> element = gmSpreadSheetCreateContainerViewInfo(&AContainer);
        QRectF commentCell;
        if (auto* comment = dynamic_cast<TgmSpreadSheetCommentContainer*>(&AContainer);
            comment && comment->Cell() && comment->Parent()) {
            const TgmSpreadSheetCell* cell = comment->Cell();
            // The cell's whole merged area is taken, so the line starts at a corner of that area.
            commentCell = comment->Parent()->GetCellAbsoluteBounds(cell->RowIndex(), cell->ColumnIndex(), true).ToQRect();
        }
        element->Calculate(ABounds.ToQRect(), commentCell);
        // The outline's pen reaches half its width out of the shape, and
        // smoothing one more pixel.
        double margin = 1;
        // A pen 3 wide reaches 1.5 out, rounded up to 2, and with the pixel for smoothing the
        // margin is 3. Pens thinner than 1 count as 1.
        if (const auto* shape = dynamic_cast<const TgmSpreadSheetShapeContainer*>(&AContainer))
            margin += std::ceil(std::max(shape->Shape()->Pen().Width, 1.0f) / 2);
        QRectF covered = element->VisualBounds().adjusted(-margin, -margin, margin, margin);
        if (const TgmSpreadSheetCommentContainerConnectionViewInfo* line = element->Connection();
            line && line->IsVisible())
            covered = covered.united(line->Bounds().ToQRect());
        // Rounds outwards to whole pixels, so no partly covered pixel at the edge is cut off.
        const QRect painted = covered.toAlignedRect();
        APaintedBounds = TRect::FromQRect(painted);
        // The product is formed in 64 bits, since the width and height of a very large object
        // could overflow an int before the limit is compared.
        if (ABounds.Width() <= 0 || ABounds.Height() <= 0 || painted.isEmpty() ||
            qint64(painted.width()) * painted.height() > MaxOffscreenPixels)
            return QImage();
        QImage image(painted.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it has to be cleared before anything is blended
        // onto it.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // Moves the painted area's top-left corner to the image's origin, so the element can go on
        // drawing in sheet coordinates.
        painter.translate(-painted.topLeft());
        element->Draw(painter, false);
        return image;
    }
};

} // namespace

IgmSpreadSheetContainerPainter& gmSpreadSheetContainerViewPainter()
{
    // Created on first use and shared by all callers; it has no fields, so one call leaves nothing
    // behind for the next.
    static TContainerPainter painter;
    return painter;
}

std::unique_ptr<TgmSpreadSheetContainerViewInfo> gmSpreadSheetCreateContainerViewInfo(
    TgmSpreadSheetContainer* AContainer)
{
    // A dynamic_cast also succeeds for derived classes, so the special kinds are asked about
    // before the general shape. Moving the shape test up could take objects meant for the elements
    // above it.
    if (dynamic_cast<TgmSpreadSheetCommentContainer*>(AContainer))
        return std::make_unique<TCommentViewInfo>(AContainer);
    if (dynamic_cast<TgmSpreadSheetCustomTextBoxContainer*>(AContainer))
        return std::make_unique<TTextBoxViewInfo>(AContainer);
    if (dynamic_cast<TgmSpreadSheetPictureContainer*>(AContainer))
        return std::make_unique<TPictureViewInfo>(AContainer);
    if (dynamic_cast<TgmSpreadSheetShapeContainer*>(AContainer))
        return std::make_unique<TShapeViewInfo>(AContainer);
    // Any other container still gets an element that can be laid out, hit and selected, but its
    // DrawContent paints nothing.
    return std::make_unique<TgmSpreadSheetContainerViewInfo>(AContainer);
}

void TgmSpreadSheetContainerViewInfo::Calculate(const QRectF& ABounds, const QRectF& ACommentCell,
                                                TgmSpreadSheetCommentMark AMark)
{
    FBounds = ABounds;
    // Drops the line of an earlier layout, so an element calculated again without a comment cell
    // does not keep it.
    FConnection.reset();
    if (!ACommentCell.isEmpty()) {
        // Whole pixels, as the cell's edges are.
        const auto whole = [](const QRectF& R) {
            return TRect(int(R.left()), int(R.top()), int(R.right()), int(R.bottom()));
        };
        FConnection.emplace();
        FConnection->Calculate(whole(ACommentCell), whole(ABounds), AMark);
    }
    // Qt applies the last operation to a point first: the box is centred on the origin, flipped,
    // turned, then moved to its place. For a 100 x 50 object at (200, 100) turned by 90 degrees,
    // its own corner (0, 0) goes to (-50, -25), then (25, -50), and lands at (275, 75). Changing
    // the order would turn the object about a corner instead of its centre.
    FTransform = QTransform();
    const QPointF centre = ABounds.center();
    FTransform.translate(centre.x(), centre.y());
    if (FContainer->SupportsTransform()) {
        const TgmSpreadSheetContainerTransform* t = FContainer->Transform();
        FTransform.rotate(t->RotationAngle());
        FTransform.scale(t->FlipHorizontally() ? -1 : 1, t->FlipVertically() ? -1 : 1);
    }
    FTransform.translate(-ABounds.width() / 2, -ABounds.height() / 2);
}

QRectF TgmSpreadSheetContainerViewInfo::VisualBounds() const
{
    // The upright box around the turned object: at 90 degrees the 100 x 50 object covers 50 x 100.
    return FTransform.mapRect(QRectF(QPointF(0, 0), FBounds.size()));
}

QRectF TgmSpreadSheetContainerViewInfo::PaintBounds() const
{
    // The margin is the same on all sides, because rotation and flips can bring the rotation
    // handle to any of them.
    const double margin = gmSpreadSheetContainerRotationHandleDistance + gmSpreadSheetContainerHandleSize;
    QRectF result = VisualBounds().adjusted(-margin, -margin, margin, margin);
    if (FConnection && FConnection->IsVisible())
        result = result.united(FConnection->Bounds().ToQRect());
    return result;
}

QPainterPath TgmSpreadSheetContainerViewInfo::OutlinePath() const
{
    // The path is in the object's own frame, so whoever uses it has to apply FTransform or map the
    // point back first. Containers that are not shapes get a rectangle.
    QPainterPath path;
    const QRectF r(QPointF(0, 0), FBounds.size());
    const auto* shape = dynamic_cast<const TgmSpreadSheetShapeContainer*>(FContainer);
    // A comment's box is a rectangle, whatever shape its file gave it.
    const bool comment = dynamic_cast<const TgmSpreadSheetCommentContainer*>(FContainer);
    switch (shape && !comment ? shape->Shape()->ShapeType() : stRect) {
    case stEllipse:
        path.addEllipse(r);
        break;
    case stRoundRect: {
        // A box of 120 x 60 gets a radius of 10.
        const double radius = std::min(r.width(), r.height()) * RoundRectRatio;
        path.addRoundedRect(r, radius, radius);
        break;
    }
    default:
        path.addRect(r);
    }
    return path;
}

QPointF TgmSpreadSheetContainerViewInfo::HandlePoint(TgmSpreadSheetContainerHitPart APart) const
{
    // The point lies above the top edge in the object's own frame and is mapped like any other, so
    // it turns with the object and comes out below it after a vertical flip.
    if (APart == chpRotate)
        return FTransform.map(QPointF(FBounds.width() / 2, -gmSpreadSheetContainerRotationHandleDistance));
    for (const THandle& h : Handles)
        if (h.Part == APart)
            return FTransform.map(QPointF(FBounds.width() * h.X, FBounds.height() * h.Y));
    // A part without a handle, such as the body, gives (0, 0), which cannot be told from a real
    // handle at that place.
    return QPointF();
}

double TgmSpreadSheetContainerViewInfo::HandleAngle(TgmSpreadSheetContainerHitPart APart) const
{
    // The top handle at 270 on an object turned by 135 gives 405, reduced to 45. The second fmod
    // after adding 360 brings negative sums into the range too: -30 becomes 330.
    const double rotation = FContainer->SupportsTransform() ? FContainer->Transform()->RotationAngle() : 0;
    for (const THandle& h : Handles)
        if (h.Part == APart)
            return std::fmod(std::fmod(h.Angle + rotation, 360) + 360, 360);
    return 0;
}

TgmCursor TgmSpreadSheetContainerViewInfo::GetCursor(TgmSpreadSheetContainerHitPart APart) const
{
    // The handles in the order of the cursor cycle, starting at the left
    // one and going clockwise; every 45 degrees of rotation move a handle's
    // arrow one place on.
    static constexpr TgmSpreadSheetContainerHitPart Markers[] = {chpSizeLeft,        chpSizeTopLeft, chpSizeTop,
                                                                 chpSizeTopRight,    chpSizeRight,   chpSizeBottomRight,
                                                                 chpSizeBottom,      chpSizeBottomLeft};
    // Four arrows are enough for eight handles, as opposite handles share one.
    static constexpr TgmCursor Cycle[] = {crSizeWE, crSizeNWSE, crSizeNS, crSizeNESW};
    if (APart == chpRotate)
        return crgmSpreadSheetRotate;
    // The body shows the hand only for an object with a hyperlink.
    if (APart == chpBody || APart == chpNone)
        return APart == chpBody && FContainer->Hyperlink() ? crHandPoint : crDefault;
    const double rotation = FContainer->SupportsTransform() ? FContainer->Transform()->RotationAngle() : 0;
    // Halves go to the even step, as the angle's own rounding does.
    const long long steps = std::llrint(rotation / 45);
    for (int marker = 0; marker < 8; ++marker)
        if (Markers[marker] == APart)
            return Cycle[((marker + steps) % 4 + 4) % 4];
    return crDefault;
}

// The order decides what wins where parts overlap: the rotation handle, the sizing handles, the
// body, and last the comment's line. Handles count for a focused object alone, and only where the
// container allows the action.
TgmSpreadSheetContainerHitPart TgmSpreadSheetContainerViewInfo::HitTest(const QPointF& APoint, bool AFocused) const
{
    if (AFocused) {
        // One pixel more than the drawn handle on each side. The handles are upright squares even
        // on a turned object, so the distances are taken along the screen's axes.
        const double reach = gmSpreadSheetContainerHandleSize / 2 + 1;
        const auto near = [&](const QPointF& AHandle) {
            return std::abs(APoint.x() - AHandle.x()) <= reach && std::abs(APoint.y() - AHandle.y()) <= reach;
        };
        if (FContainer->CanRotate() && near(HandlePoint(chpRotate)))
            return chpRotate;
        if (FContainer->CanResize())
            for (const THandle& h : Handles)
                if (near(HandlePoint(h.Part)))
                    return h.Part;
    }
    bool invertible = false;
    const QTransform inverse = FTransform.inverted(&invertible);
    if (!invertible)
        return chpNone;
    // Brings the point into the object's own frame, where the outline is upright and unflipped
    // however the object is turned.
    const QPointF local = inverse.map(APoint);
    // Thin objects are hit along their outline too.
    const QRectF own = QRectF(QPointF(0, 0), FBounds.size()).adjusted(-2, -2, 2, 2);
    if (own.contains(local) && (FBounds.width() < 4 || FBounds.height() < 4 || OutlinePath().contains(local)))
        return chpBody;
    // Tested with the unmapped point, because the line is kept in layout coordinates and does not
    // turn with the box.
    if (FConnection && FConnection->IsVisible() && FConnection->HitTest(APoint))
        return chpConnection;
    return chpNone;
}

void TgmSpreadSheetContainerViewInfo::Draw(QPainter& APainter, bool AFocused) const
{
    // An empty object has nothing to paint, but a focused one still gets its frame and handles.
    if (FBounds.isEmpty() && !AFocused)
        return;
    APainter.save();
    APainter.setRenderHint(QPainter::Antialiasing);
    // Painted before the transform is set, as its points are already in layout coordinates, and
    // before the content, so that the box covers the line where they meet.
    if (FConnection && FConnection->IsVisible()) {
        const auto* comment = dynamic_cast<const TgmSpreadSheetShapeContainer*>(FContainer);
        FConnection->Draw(APainter, TgmSpreadSheetCommentContainerConnectionViewInfo::GetColor(
                                        comment ? comment->Shape()->Pen().Brush.Color : 0x00FFFFFF));
    }
    if (FAlpha < 255) {
        DrawTranslucent(APainter);
    } else {
        // Combined with the painter's present transform, not put in its place, so zooming and
        // scrolling set by the caller stay in effect.
        APainter.setTransform(FTransform, true);
        DrawContent(APainter);
    }
    APainter.restore();
    // Comes after the restore, because DrawSelection maps its points through FTransform itself and
    // would otherwise apply it twice. The marks also stay fully opaque on a translucent object.
    if (AFocused)
        DrawSelection(APainter);
}

// Paints the object opaque into a layer and blends that layer once. Painting each part with the
// lower opacity instead would let the fill show through the picture, the text and the inner half
// of the outline.
void TgmSpreadSheetContainerViewInfo::DrawTranslucent(QPainter& APainter) const
{
    // The layer covers the turned object on the device, no more than the
    // device shows (an object zoomed far beyond the window costs nothing).
    constexpr double LayerMargin = 2;
    const QTransform world = APainter.worldTransform();
    QRect area = world.mapRect(VisualBounds().adjusted(-LayerMargin, -LayerMargin, LayerMargin, LayerMargin))
                     .toAlignedRect();
    // Cuts the layer to the device's area; an object wholly outside it leaves an empty rectangle
    // and is skipped.
    if (const QPaintDevice* device = APainter.device())
        area &= QRect(0, 0, device->width(), device->height());
    if (area.isEmpty())
        return;
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing);
        // Qt applies the left factor first: own frame to layout, layout to device, then device to
        // layer. With the area starting at x = 300, a point at device x = 310 is painted at 10 in
        // the layer. Using the full transform here keeps the object sharp at any zoom.
        painter.setTransform(FTransform * world * QTransform::fromTranslate(-area.left(), -area.top()));
        DrawContent(painter);
    }
    // The layer is already in device pixels, so the zoom must not be applied to it again. Draw's
    // restore brings back the transform and the opacity changed here.
    APainter.resetTransform();
    // Multiplied with the opacity already set: FAlpha of 51 is 0.2, and on a painter at 0.5 it
    // gives 0.1.
    APainter.setOpacity(APainter.opacity() * FAlpha / 255.0);
    APainter.drawImage(area.topLeft(), layer);
}

void TgmSpreadSheetContainerViewInfo::DrawContent(QPainter& /*APainter*/) const
{
}

// Fill and outline can be asked for separately, so a caller can paint something between them. Both
// follow OutlinePath, the same path HitTest uses. A container that is not a shape draws nothing.
void TgmSpreadSheetContainerViewInfo::DrawShape(QPainter& APainter, bool AFill, bool AOutline) const
{
    const auto* container = dynamic_cast<const TgmSpreadSheetShapeContainer*>(FContainer);
    if (!container)
        return;
    const QRectF r(QPointF(0, 0), FBounds.size());
    const QPainterPath path = OutlinePath();
    if (AFill)
        APainter.fillPath(path, container->Shape()->Brush().ToQBrush(r));
    if (AOutline) {
        const QPen pen = container->Shape()->Pen().ToQPen(r);
        if (pen.style() != Qt::NoPen)
            APainter.strokePath(path, pen);
    }
}

void TgmSpreadSheetContainerViewInfo::DrawText(QPainter& APainter) const
{
    const auto* container = dynamic_cast<const TgmSpreadSheetCustomTextBoxContainer*>(FContainer);
    if (!container || container->TextBox()->IsEmpty())
        return;
    const TgmSpreadSheetCustomTextBox* box = container->TextBox();
    const TRect& offsets = box->ContentOffsets();
    // The text area is the box less its offsets on each side; it is also the area the text is
    // clipped to further down.
    const QRectF r = QRectF(QPointF(0, 0), FBounds.size())
                         .adjusted(offsets.Left, offsets.Top, -offsets.Right, -offsets.Bottom);
    const QFont font = gmSpreadSheetTextBoxFont(box->Font());
    // The window text colour stands in for a missing font handle and is passed on as the fallback
    // for the handle's own colour.
    QColor color = uiColorToQColor(clWindowText);
    if (const TgmSpreadSheetFontHandle* handle = box->Font())
        color = uiColorToQColor(handle->Color, color);
    Qt::Alignment alignment;
    switch (box->AlignHorz()) {
    case taRightJustify: alignment = Qt::AlignRight; break;
    case taCenter: alignment = Qt::AlignHCenter; break;
    default: alignment = Qt::AlignLeft;
    }
    switch (box->AlignVert()) {
    case taAlignBottom: alignment |= Qt::AlignBottom; break;
    case taVerticalCenter: alignment |= Qt::AlignVCenter; break;
    default: alignment |= Qt::AlignTop;
    }
    // Right-to-left reading puts "left" alignment at the right edge, as the
    // reading order's start.
    QTextOption option(alignment);
    // Breaks at word ends where it can and inside a word that is too long for the line. Without
    // wrapping, a long line is cut by the clip.
    option.setWrapMode(box->WordWrap() ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setTextDirection(FRightToLeftReading ? Qt::RightToLeft : Qt::LeftToRight);
    APainter.save();
    // A box mirrored only sideways would show its text mirrored: it is
    // turned back about the box's middle. Mirrored both ways the box is
    // turned half round, and its text with it.
    if (FContainer->SupportsTransform() && FContainer->Transform()->FlipHorizontally() &&
        !FContainer->Transform()->FlipVertically()) {
        // Together the two steps send x to width - x: in a box 100 wide, 10 becomes 90. This
        // cancels the flip in FTransform, so the letters read the right way round.
        APainter.translate(FBounds.width(), 0);
        APainter.scale(-1, 1);
    }
    APainter.setClipRect(r, Qt::IntersectClip);
    APainter.setFont(font);
    APainter.setPen(color);
    QString text = box->TextAsString();
    // Reduces each pair to a single line feed, so the carriage return does not reach Qt's text
    // layout.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    APainter.drawText(r, text, option);
    APainter.restore();
}

void TgmSpreadSheetContainerViewInfo::DrawSelection(QPainter& APainter) const
{
    APainter.save();
    APainter.setRenderHint(QPainter::Antialiasing);
    APainter.setPen(QPen(QColor(128, 128, 128), 1, Qt::DashLine));
    APainter.setBrush(Qt::NoBrush);
    // The corners are mapped and not the painter, so the frame turns with the object while its
    // dashes and width come from the painter alone.
    APainter.drawPolygon(FTransform.map(QPolygonF(QRectF(QPointF(0, 0), FBounds.size()))));
    APainter.setPen(QPen(QColor(64, 64, 64), 1));
    APainter.setBrush(QColor(255, 255, 255));
    // Half the side of a sizing square and the radius of the rotation handle. HitTest derives its
    // reach from the same constant, so the drawn and the sensitive areas change together.
    const double half = gmSpreadSheetContainerHandleSize / 2;
    // The same permissions as in HitTest decide here, so each handle shown is also one that can be
    // caught.
    if (FContainer->CanResize())
        for (const THandle& h : Handles) {
            const QPointF p = HandlePoint(h.Part);
            APainter.drawRect(QRectF(p.x() - half, p.y() - half, 2 * half, 2 * half));
        }
    if (FContainer->CanRotate()) {
        const QPointF p = HandlePoint(chpRotate);
        APainter.setBrush(QColor(80, 200, 80));
        APainter.drawEllipse(p, half, half);
    }
    APainter.restore();
}

// ---------------------------------------------------------------------------
// The comment's connection

void TgmSpreadSheetCommentContainerConnectionViewInfo::CalculateLinePoints(const TRect& ACellArea, const TRect& ABox,
                                                                           TgmSpreadSheetCommentMark AMark, QPoint& AP1,
                                                                           QPoint& AP2)
{
    // The line starts at a top corner of the cell area, on the side given by the mark. For a cell
    // from (100, 40) to (164, 60) with cmRight that is (164, 40); a box starting at (180, 10) is
    // met at that corner, and one from (20, 0) to (90, 30) at its bottom right, (90, 30).
    AP1 = QPoint(AMark == cmRight ? ACellArea.Right : ACellArea.Left, ACellArea.Top);
    // A box left of the line's start is met at its right side: at the bottom
    // corner when it lies wholly above the cell, else at the top one.
    if (ABox.Left < AP1.x())
        AP2 = ABox.Bottom < ACellArea.Top ? QPoint(ABox.Right, ABox.Bottom) : QPoint(ABox.Right, ABox.Top);
    else
        AP2 = QPoint(ABox.Left, ABox.Top);
    const auto inBox = [&ABox](const QPoint& P) {
        return P.x() >= ABox.Left && P.x() < ABox.Right && P.y() >= ABox.Top && P.y() < ABox.Bottom;
    };
    // The line shrinks to its start when both ends lie in the box. The right and bottom edges
    // count as outside, so an end on the box's right side does not lead to this.
    if (inBox(AP1) && inBox(AP2))
        AP2 = AP1;
}

void TgmSpreadSheetCommentContainerConnectionViewInfo::Calculate(const TRect& ACellArea, const TRect& ABox,
                                                                 TgmSpreadSheetCommentMark AMark)
{
    CalculateLinePoints(ACellArea, ABox, AMark, FLinePoint1, FLinePoint2);
    // Widened by ArrowSize on every side, because the head's points lie that far from the start
    // and may stick out beyond both ends of the line.
    FBounds = TRect(std::min(FLinePoint1.x(), FLinePoint2.x()) - ArrowSize,
                    std::min(FLinePoint1.y(), FLinePoint2.y()) - ArrowSize,
                    std::max(FLinePoint1.x(), FLinePoint2.x()) + ArrowSize,
                    std::max(FLinePoint1.y(), FLinePoint2.y()) + ArrowSize);
    // The head's sides leave the cell's corner 45 degrees either side of
    // the line.
    const QPointF start(FLinePoint1);
    const double angle = std::atan2(double(FLinePoint2.y() - FLinePoint1.y()), double(FLinePoint2.x() - FLinePoint1.x()));
    const double quarter = M_PI / 4;
    // The start is the tip and stands between the two side points. For a line running straight
    // right the angle is 0 and the sides go off at -45 and 45 degrees, so the head opens towards
    // the box and points at the cell. A line without length gives atan2(0, 0) = 0 and the same
    // head.
    FArrowPoints = {start + ArrowSize * QPointF(std::cos(angle - quarter), std::sin(angle - quarter)), start,
                    start + ArrowSize * QPointF(std::cos(angle + quarter), std::sin(angle + quarter))};
}

bool TgmSpreadSheetCommentContainerConnectionViewInfo::HitTest(const QPointF& AP) const
{
    constexpr double Tolerance = 0.01;
    const QPointF p1(FLinePoint1);
    const QPointF p2(FLinePoint2);
    // Keeps the test to the stretch between the two ends; the comparison of slopes below would
    // accept points on the line's extension too.
    if (AP.x() < std::min(p1.x(), p2.x()) || AP.x() > std::max(p1.x(), p2.x()) ||
        AP.y() < std::min(p1.y(), p2.y()) || AP.y() > std::max(p1.y(), p2.y()))
        return false;
    const double width = p2.x() - p1.x();
    const double height = p2.y() - p1.y();
    // For an upright or level line the box just tested is already the line itself, and the
    // division below would have a divisor near zero.
    if (std::abs(width) < Tolerance || std::abs(height) < Tolerance)
        return true;
    // Compares how far along the line the point is on each axis. From (0, 0) to (100, 50), the
    // point (50, 25) gives 0.5 and 0.5 and is a hit; (50, 26) gives 0.5 and 0.52 and misses. The
    // tolerance is a fraction of the line's extent, so in pixels it grows with the line.
    return std::abs((AP.x() - p1.x()) / width - (AP.y() - p1.y()) / height) < Tolerance;
}

QColor TgmSpreadSheetCommentContainerConnectionViewInfo::GetColor(TgmAlphaColor AOutlineColor)
{
    constexpr TgmAlphaColor Empty = 0x00FFFFFF;
    constexpr TgmAlphaColor Default = 0x00010203;
    // Both values stand for an outline without a colour of its own, and the line then takes the
    // window text colour. Draw relies on this when it passes the first value for a container that
    // is not a shape.
    if (AOutlineColor == Empty || AOutlineColor == Default)
        return uiColorToQColor(clWindowText);
    return gmAlphaColorToQColor(AOutlineColor);
}

void TgmSpreadSheetCommentContainerConnectionViewInfo::Draw(QPainter& APainter, const QColor& AColor) const
{
    APainter.save();
    APainter.setPen(QPen(AColor, 1));
    APainter.drawLine(FLinePoint1, FLinePoint2);
    // The head is filled without an outline, which would make it larger than its three points.
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(AColor);
    APainter.drawPolygon(FArrowPoints.data(), int(FArrowPoints.size()));
    APainter.restore();
}

// ---------------------------------------------------------------------------
// Text box fonts

QFont gmSpreadSheetTextBoxFont(const TgmSpreadSheetFontHandle* AFont)
{
    // The face of the last resort, as the system's own files name it. Qt
    // takes the next face of the list where the system has none of a name,
    // and the nearest sans face for a name it has none like; a text box
    // always gets a font, never a failure while it is painted.
    static const QString FallbackFace = QStringLiteral("MS Sans Serif");
    // Without a handle the size and the other attributes come from the application's default font;
    // just the family is replaced below.
    QFont font = AFont ? AFont->GraphicObject().ToQFont() : QFont();
    const QString name = AFont ? AFont->Name : QString();
    // An empty name is left out of the list, so the fallback face is then the first one asked for.
    // Either way the list replaces the families the font came with.
    if (name.isEmpty())
        font.setFamilies({FallbackFace});
    else
        font.setFamilies({name, FallbackFace});
    font.setStyleHint(QFont::SansSerif);
    return font;
}
