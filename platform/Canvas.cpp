// The canvas over QPainter: device-pixel fills, pattern brushes, clip regions
// kept in device pixels, and the world transform with a window origin.
#include "platform/Canvas.h"

#include <QPaintDevice>
#include <algorithm>
#include <cmath>
#include <cstring>

// Each string is one row and each character one bit. The first row sets the width, and the others
// must be as long: {"X.", ".X"} with "X" stores 1, 0, 0, 1.
TuiMonoPattern::TuiMonoPattern(std::initializer_list<const char*> ARows, char ASetBit)
{
    FHeight = int(ARows.size());
    FWidth = FHeight > 0 ? int(std::strlen(*ARows.begin())) : 0;
    FBits.reserve(size_t(FWidth) * size_t(FHeight));
    for (const char* row : ARows)
    {
        Q_ASSERT(int(std::strlen(row)) == FWidth);
        for (int x = 0; x < FWidth; ++x)
            FBits.push_back(row[x] == ASetBit);
    }
}

TuiMonoPattern TuiMonoPattern::Rotated90() const
{
    // A pattern 3 wide and 2 high becomes 2 wide and 3 high, and its new top left bit is Bit(0,
    // 1), the old bottom left one.
    TuiMonoPattern r;
    r.FWidth = FHeight;
    r.FHeight = FWidth;
    r.FBits.resize(FBits.size());
    // Clockwise: the new column x is the old row (height - 1 - x), the new
    // row y the old column y.
    for (int y = 0; y < r.FHeight; ++y)
        for (int x = 0; x < r.FWidth; ++x)
            r.FBits[size_t(y) * size_t(r.FWidth) + size_t(x)] = Bit(y, FHeight - 1 - x);
    return r;
}

QImage TuiMonoPattern::ToImage(const QColor& AOneColor, const QColor& AZeroColor) const
{
    QImage image(FWidth, FHeight, QImage::Format_ARGB32_Premultiplied);
    // The pixels are written straight into a premultiplied image, so the colours have to be
    // premultiplied first.
    const QRgb one = qPremultiply(AOneColor.rgba());
    const QRgb zero = qPremultiply(AZeroColor.rgba());
    for (int y = 0; y < FHeight; ++y)
    {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < FWidth; ++x)
            line[x] = Bit(x, y) ? one : zero;
    }
    return image;
}

namespace {

// Paints in device pixels for the life of the object: the painter's transform
// is taken off and put back.
class TDevicePainting
{
public:
    TDevicePainting(QPainter& APainter, const QTransform& ARestore) : FPainter(APainter), FRestore(ARestore)
    {
        FPainter.resetTransform();
    }
    ~TDevicePainting() { FPainter.setWorldTransform(FRestore); }

private:
    QPainter& FPainter;
    QTransform FRestore;
};

Qt::PenStyle ToQtPenStyle(TuiPenStyle AStyle)
{
    switch (AStyle)
    {
    case psSolid: return Qt::SolidLine;
    case psDash: return Qt::DashLine;
    case psDot: return Qt::DotLine;
    case psDashDot: return Qt::DashDotLine;
    case psDashDotDot: return Qt::DashDotDotLine;
    case psClear: return Qt::NoPen;
    }
    return Qt::SolidLine;
}

} // namespace

TuiCanvas::TuiCanvas(QPainter& APainter)
    : FPainter(APainter), FInitialTransform(APainter.worldTransform()), FInitialClipping(APainter.hasClipping())
{
    if (FInitialClipping)
    {
        // QPainter reports its clip in logical coordinates; mapping it gives the device pixels in
        // which FClip is kept. Without a clip FClip stays unset, which stands for the whole
        // device.
        FInitialClip = FInitialTransform.map(APainter.clipRegion());
        FClip = FInitialClip;
    }
    FWorldTransform = FInitialTransform;
}

TuiCanvas::~TuiCanvas()
{
    // The saved clip is in device pixels, so it has to be set with no transform in force; the
    // caller's transform goes back last.
    FPainter.resetTransform();
    if (FInitialClipping)
        FPainter.setClipRegion(FInitialClip);
    else
        FPainter.setClipping(false);
    FPainter.setWorldTransform(FInitialTransform);
}

QSize TuiCanvas::DeviceSize() const
{
    const QPaintDevice* device = FPainter.device();
    return device ? QSize(device->width(), device->height()) : QSize();
}

void TuiCanvas::SetWorldTransform(const QTransform& ATransform)
{
    FWorldTransform = ATransform;
    // The clip needs no new setting here, since Qt leaves a clip where it is on the device when
    // the transform changes.
    ApplyTransform();
}

void TuiCanvas::SetWindowOrg(const QPoint& AOrigin)
{
    FWindowOrg = AOrigin;
    ApplyTransform();
}

QTransform TuiCanvas::DeviceTransform() const
{
    // The world transform applies first and the origin is then taken off in device pixels: at
    // scale 2 with origin x 10, logical x 30 lands on 60 - 10 = 50.
    return FWorldTransform * QTransform::fromTranslate(-FWindowOrg.x(), -FWindowOrg.y());
}

void TuiCanvas::ApplyTransform()
{
    FPainter.setWorldTransform(DeviceTransform());
}

bool TuiCanvas::IsAxisAligned() const
{
    // This admits identity, translation and scaling. A quarter turn counts as not aligned, though
    // it would keep edges straight.
    return FWorldTransform.type() <= QTransform::TxScale;
}

QRect TuiCanvas::LogicalToDevice(const QRect& R) const
{
    const QTransform t = DeviceTransform();
    if (IsAxisAligned())
    {
        // Each edge is mapped on its own and rounded, as device contexts do,
        // so adjacent rectangles stay adjacent at any zoom.
        const int x1 = qRound(R.x() * t.m11() + t.dx());
        // At zoom 1.5 the spans 0 to 3 and 3 to 5 become 0 to 5 and 5 to 8: both round the shared
        // edge 4.5 to 5.
        const int x2 = qRound(uiRectRight(R) * t.m11() + t.dx());
        const int y1 = qRound(R.y() * t.m22() + t.dy());
        const int y2 = qRound(uiRectBottom(R) * t.m22() + t.dy());
        // A negative scale swaps the edges, so they are put in order again.
        return uiRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    }
    // For a rotated or sheared rectangle this is the bounding box, which covers more than the
    // shape; LogicalToDeviceRegion maps the actual outline.
    return t.mapRect(QRectF(R)).toAlignedRect();
}

QRegion TuiCanvas::LogicalToDeviceRegion(const QRect& R) const
{
    if (uiIsRectEmpty(R))
        return QRegion();
    if (IsAxisAligned())
        return QRegion(LogicalToDevice(R));
    return QRegion(DeviceTransform().map(QPolygonF(QRectF(R))).toPolygon());
}

QRegion TuiCanvas::LogicalToDeviceRegion(const QRegion& R) const
{
    QRegion result;
    for (const QRect& r : R)
        result += LogicalToDeviceRegion(r);
    return result;
}

QRegion TuiCanvas::DeviceBounds() const
{
    return QRegion(QRect(QPoint(0, 0), DeviceSize()));
}

QRegion TuiCanvas::ClipRegion() const
{
    // With no clip set, the device area stands in, so that intersecting and excluding have a
    // region to start from.
    return FClip ? *FClip : DeviceBounds();
}

void TuiCanvas::SetClipRegion(const std::optional<QRegion>& ADeviceRegion)
{
    FClip = ADeviceRegion;
    ApplyClip();
}

void TuiCanvas::ApplyClip()
{
    // FClip is in device pixels, so the painter's transform must be off while it is set.
    TDevicePainting device(FPainter, DeviceTransform());
    // An empty region would switch clipping off in Qt's raster engine; a
    // pixel outside the device clips everything away as it should.
    if (FClip && FClip->isEmpty())
        FPainter.setClipRect(QRect(-2, -2, 1, 1));
    else if (FClip)
        FPainter.setClipRegion(*FClip);
    else
        FPainter.setClipping(false);
}

void TuiCanvas::IntersectClipRect(const QRect& R)
{
    // Intersecting with the current region means the clip can only shrink; SaveClipRegion
    // beforehand is the way to get the larger one back.
    SetClipRegion(ClipRegion() & LogicalToDeviceRegion(R));
}

void TuiCanvas::IntersectClipRegion(const QRegion& ALogicalRegion)
{
    SetClipRegion(ClipRegion() & LogicalToDeviceRegion(ALogicalRegion));
}

void TuiCanvas::ExcludeClipRect(const QRect& R)
{
    SetClipRegion(ClipRegion() - LogicalToDeviceRegion(R));
}

void TuiCanvas::ExcludeClipRegion(const QRegion& ALogicalRegion)
{
    SetClipRegion(ClipRegion() - LogicalToDeviceRegion(ALogicalRegion));
}

void TuiCanvas::SaveClipRegion()
{
    // The optional itself is saved, so the state without a clip is restored as such.
    FSavedClips.push_back(FClip);
}

void TuiCanvas::RestoreClipRegion()
{
    if (FSavedClips.empty())
        return;
    SetClipRegion(FSavedClips.back());
    FSavedClips.pop_back();
}

bool TuiCanvas::RectVisible(const QRect& R) const
{
    if (!IsAxisAligned())
        return ClipRegion().intersects(LogicalToDeviceRegion(R));
    // Asked for every element painted: no region is built for the question.
    const QRect device = LogicalToDevice(R);
    // A rectangle can round to no pixels at a small zoom, and then counts as not visible.
    if (device.isEmpty())
        return false;
    return FClip ? FClip->intersects(device) : device.intersects(QRect(QPoint(0, 0), DeviceSize()));
}

void TuiCanvas::FillWithBrush(const QRect& R, const QBrush& ABrush)
{
    if (uiIsRectEmpty(R))
        return;
    if (IsAxisAligned())
    {
        // The fill covers exactly the pixels LogicalToDevice rounds to, and with the transform off
        // a pattern brush keeps its size at any zoom. The other branch leaves both to the
        // painter's transform.
        const QRect device = LogicalToDevice(R);
        TDevicePainting painting(FPainter, DeviceTransform());
        FPainter.fillRect(device, ABrush);
    }
    else
        FPainter.fillRect(QRectF(R), ABrush);
}

void TuiCanvas::FillRect(const QRect& R, TColor AColor)
{
    if (AColor == clNone)
        return;
    FillWithBrush(R, QBrush(uiColorToQColor(AColor)));
}

void TuiCanvas::FillRect(const QRect& R, const TuiMonoPattern& APattern)
{
    if (APattern.Width() == 0 || APattern.Height() == 0)
        return;
    // Set bits take the background colour and clear bits the text colour.
    const QImage image = APattern.ToImage(uiColorToQColor(FBackgroundColor), uiColorToQColor(FTextColor));
    const QPoint savedOrigin = FPainter.brushOrigin();
    // The brush origin decides where the pattern starts, so fills sharing FBrushOrigin line up.
    // The painter belongs to the caller, hence the restoring below.
    FPainter.setBrushOrigin(FBrushOrigin);
    FillWithBrush(R, QBrush(image));
    FPainter.setBrushOrigin(savedOrigin);
}

void TuiCanvas::FillRectAlpha(const QRect& R, TColor AColor, quint8 AAlpha)
{
    if (AColor == clNone)
        return;
    QColor c = uiColorToQColor(AColor);
    c.setAlpha(AAlpha);
    FillWithBrush(R, QBrush(c));
}

void TuiCanvas::FrameRect(const QRect& R, TColor AColor, int AWidth)
{
    if (uiIsRectEmpty(R) || AWidth <= 0)
        return;
    const int l = R.x(), t = R.y(), r = uiRectRight(R), b = uiRectBottom(R);
    // Where opposite sides would meet or overlap, the whole rectangle is filled: height 3 with
    // width 2 gives 4 >= 3.
    if (2 * AWidth >= r - l || 2 * AWidth >= b - t)
    {
        FillRect(R, AColor);
        return;
    }
    FillRect(uiRect(l, t, r, t + AWidth), AColor);
    FillRect(uiRect(l, b - AWidth, r, b), AColor);
    // The upright sides leave out the rows of the top and bottom bands, so no corner is filled
    // twice.
    FillRect(uiRect(l, t + AWidth, l + AWidth, b - AWidth), AColor);
    FillRect(uiRect(r - AWidth, t + AWidth, r, b - AWidth), AColor);
}

QPen TuiCanvas::MakeQPen(const TuiPen& APen) const
{
    QPen pen(uiColorToQColor(APen.Color), std::max(APen.Width, 1), ToQtPenStyle(APen.Style), Qt::FlatCap,
             Qt::MiterJoin);
    // A one-pixel pen stays one device pixel at any zoom.
    pen.setCosmetic(APen.Width <= 1);
    return pen;
}

void TuiCanvas::Line(const QPoint& AFrom, const QPoint& ATo, const TuiPen& APen)
{
    if (APen.Style == psClear || APen.Color == clNone || AFrom == ATo)
        return;
    FPainter.setPen(MakeQPen(APen));
    // Aliased with a flat cap, Qt paints the pixels from the smaller to the
    // larger coordinate, the larger one excluded; a line drawn right to left
    // or bottom to top is moved by a pixel so that it still starts on AFrom
    // and stops short of ATo.
    QPointF from(AFrom), to(ATo);
    // From (10, 5) to (4, 5) the line is moved to run from 11 to 5, which paints pixels 10 down to
    // 5. Slanted lines are not moved.
    const QPointF shift(AFrom.y() == ATo.y() && ATo.x() < AFrom.x() ? 1 : 0,
                        AFrom.x() == ATo.x() && ATo.y() < AFrom.y() ? 1 : 0);
    FPainter.drawLine(QLineF(from + shift, to + shift));
}

void TuiCanvas::Rectangle(const QRect& R, const TuiPen& APen, TColor ABrushColor)
{
    // The fill goes first, because the outline lies inside R and is painted over it.
    FillRect(R, ABrushColor);
    if (APen.Style == psClear || APen.Color == clNone || uiIsRectEmpty(R))
        return;
    if (APen.Style == psSolid)
    {
        FrameRect(R, APen.Color, std::max(APen.Width, 1));
        return;
    }
    // The right and bottom edges of R are exclusive, so the outline runs one pixel inside them.
    // Each line leaves out its end point, where the next one starts, so a one-pixel pen paints
    // each corner once.
    const int l = R.x(), t = R.y(), r = uiRectRight(R) - 1, b = uiRectBottom(R) - 1;
    Line(QPoint(l, t), QPoint(r, t), APen);
    Line(QPoint(r, t), QPoint(r, b), APen);
    Line(QPoint(r, b), QPoint(l, b), APen);
    Line(QPoint(l, b), QPoint(l, t), APen);
}

void TuiCanvas::Polygon(const QPolygon& APoints, const TuiPen& APen, TColor ABrushColor)
{
    if (APoints.size() < 2)
        return;
    FPainter.setPen(APen.Style == psClear || APen.Color == clNone ? QPen(Qt::NoPen) : MakeQPen(APen));
    FPainter.setBrush(ABrushColor == clNone ? QBrush(Qt::NoBrush) : QBrush(uiColorToQColor(ABrushColor)));
    FPainter.drawPolygon(APoints);
    // The brush is taken off again so that a later shape drawn with this painter is not filled by
    // accident; the pen stays, as Line and Polygon set their own.
    FPainter.setBrush(Qt::NoBrush);
}
