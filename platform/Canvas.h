#pragma once
// TuiCanvas: the drawing surface of the sheet painting code, over a QPainter.
//
// It keeps the device-context model the painting code is written against:
// - coordinates are logical; a point is mapped to device pixels by the world
//   transform and then moved by minus the window origin;
// - the clip region is kept in device pixels, so it stays where it was put
//   when the transform or the origin changes later; IntersectClipRect and
//   ExcludeClipRect take logical rectangles;
// - pattern fills use 8 x 8 (or other small) monochrome patterns whose
//   1-bits take the canvas's background colour and 0-bits its text colour,
//   laid from the brush origin in device pixels, never scaled by the world
//   transform;
// - rectangles are filled on whole device pixels, right and bottom edges
//   exclusive.
// The painter is borrowed: the canvas changes its transform and clip while it
// lives and hands both back as it found them.
//
// Left out on purpose: text output (the cell text service measures and draws
// text with Qt directly) and raster operations other than copying.

#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <QSize>
#include <QTransform>
#include <optional>
#include <vector>

#include "platform/Font.h"
#include "platform/Graphics.h"

// A small monochrome bitmap used as a brush.
class TuiMonoPattern
{
public:
    TuiMonoPattern() = default;
    // Builds a pattern from rows of equal length: ASetBit marks a 1-bit,
    // any other character a 0-bit.
    TuiMonoPattern(std::initializer_list<const char*> ARows, char ASetBit);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool Bit(int X, int Y) const { return FBits[size_t(Y) * size_t(FWidth) + size_t(X)]; }

    // The pattern turned by 90 degrees clockwise: what ran left to right now
    // runs top to bottom, in the same order.
    TuiMonoPattern Rotated90() const;

    // The pattern in colours: 1-bits AOneColor, 0-bits AZeroColor.
    QImage ToImage(const QColor& AOneColor, const QColor& AZeroColor) const;

private:
    int FWidth = 0;
    int FHeight = 0;
    std::vector<bool> FBits;
};

enum TuiPenStyle : quint8 { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };

struct TuiPen
{
    TColor Color = clBlack;
    int Width = 1;
    TuiPenStyle Style = psSolid;
};

class TuiCanvas
{
public:
    // APainter must be active for the whole life of the canvas.
    explicit TuiCanvas(QPainter& APainter);
    ~TuiCanvas();
    TuiCanvas(const TuiCanvas&) = delete;
    TuiCanvas& operator=(const TuiCanvas&) = delete;

    QPainter& Painter() { return FPainter; }
    QSize DeviceSize() const;

    // Mapping of logical coordinates.
    QTransform WorldTransform() const { return FWorldTransform; }
    void SetWorldTransform(const QTransform& ATransform);
    QPoint WindowOrg() const { return FWindowOrg; }
    void SetWindowOrg(const QPoint& AOrigin);
    // Logical to device: world transform, then minus the window origin.
    QTransform DeviceTransform() const;
    // The device pixels a logical rectangle covers (its bounding rectangle
    // when the transform rotates).
    QRect LogicalToDevice(const QRect& R) const;

    bool UseRightToLeftAlignment() const { return FRightToLeft; }
    void SetUseRightToLeftAlignment(bool AValue) { FRightToLeft = AValue; }

    // Where pattern brushes start, in device pixels.
    QPoint BrushOrigin() const { return FBrushOrigin; }
    void SetBrushOrigin(const QPoint& AOrigin) { FBrushOrigin = AOrigin; }
    // The colours of the 1-bits and 0-bits of pattern fills.
    TColor BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(TColor AColor) { FBackgroundColor = AColor; }
    TColor TextColor() const { return FTextColor; }
    void SetTextColor(TColor AColor) { FTextColor = AColor; }

    TuiFont& Font() { return FFont; }
    const TuiFont& Font() const { return FFont; }

    // Clipping. Without a clip region the whole device is drawable.
    bool HasClipRegion() const { return FClip.has_value(); }
    // The drawable part of the device, in device pixels.
    QRegion ClipRegion() const;
    // Replaces the clip region by a device region; nullopt removes it.
    void SetClipRegion(const std::optional<QRegion>& ADeviceRegion);
    void IntersectClipRect(const QRect& R);
    void IntersectClipRegion(const QRegion& ALogicalRegion);
    void ExcludeClipRect(const QRect& R);
    void ExcludeClipRegion(const QRegion& ALogicalRegion);
    void SaveClipRegion();
    // Puts back the region of the matching SaveClipRegion; does nothing when
    // nothing is saved.
    void RestoreClipRegion();
    // True when some pixel of R can be painted.
    bool RectVisible(const QRect& R) const;

    void FillRect(const QRect& R, TColor AColor);
    // Fills with the pattern in BackgroundColor (1-bits) and TextColor (0-bits).
    void FillRect(const QRect& R, const TuiMonoPattern& APattern);
    // Fills with AColor blended at AAlpha (0 transparent, 255 opaque).
    void FillRectAlpha(const QRect& R, TColor AColor, quint8 AAlpha);
    // A frame AWidth pixels wide along the inside of R.
    void FrameRect(const QRect& R, TColor AColor, int AWidth = 1);
    // A line from AFrom up to, not including, ATo.
    void Line(const QPoint& AFrom, const QPoint& ATo, const TuiPen& APen);
    // R filled with ABrushColor (clNone: not filled) and outlined with APen
    // along its inside.
    void Rectangle(const QRect& R, const TuiPen& APen, TColor ABrushColor);
    void Polygon(const QPolygon& APoints, const TuiPen& APen, TColor ABrushColor);

private:
    bool IsAxisAligned() const;
    QRegion LogicalToDeviceRegion(const QRect& R) const;
    QRegion LogicalToDeviceRegion(const QRegion& R) const;
    QRegion DeviceBounds() const;
    void ApplyClip();
    void ApplyTransform();
    // Fills R with ABrush, in device pixels when the transform allows.
    void FillWithBrush(const QRect& R, const QBrush& ABrush);
    QPen MakeQPen(const TuiPen& APen) const;

    QPainter& FPainter;
    QTransform FInitialTransform;
    bool FInitialClipping;
    QRegion FInitialClip;

    QTransform FWorldTransform;
    QPoint FWindowOrg;
    QPoint FBrushOrigin;
    std::optional<QRegion> FClip;
    std::vector<std::optional<QRegion>> FSavedClips;
    TColor FBackgroundColor = clWhite;
    TColor FTextColor = clBlack;
    TuiFont FFont;
    bool FRightToLeft = false;
};

// Puts a canvas's world transform back when it goes out of scope, also when
// drawing is left by an exception.
class TuiWorldTransformSaver
{
public:
    explicit TuiWorldTransformSaver(TuiCanvas& ACanvas) : FCanvas(ACanvas), FTransform(ACanvas.WorldTransform()) {}
    ~TuiWorldTransformSaver() { FCanvas.SetWorldTransform(FTransform); }
    TuiWorldTransformSaver(const TuiWorldTransformSaver&) = delete;
    TuiWorldTransformSaver& operator=(const TuiWorldTransformSaver&) = delete;

    const QTransform& Saved() const { return FTransform; }

private:
    TuiCanvas& FCanvas;
    QTransform FTransform;
};

// Saves a canvas's clip region and restores it when it goes out of scope.
class TuiClipRegionSaver
{
public:
    explicit TuiClipRegionSaver(TuiCanvas& ACanvas) : FCanvas(ACanvas) { FCanvas.SaveClipRegion(); }
    ~TuiClipRegionSaver() { FCanvas.RestoreClipRegion(); }
    TuiClipRegionSaver(const TuiClipRegionSaver&) = delete;
    TuiClipRegionSaver& operator=(const TuiClipRegionSaver&) = delete;

private:
    TuiCanvas& FCanvas;
};
