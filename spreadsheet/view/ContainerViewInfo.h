#pragma once
// The layout elements of floating objects: where an object shows in the
// sheet's layout, how it paints and which points hit it.
//
// An element keeps the object's unrotated rectangle in layout pixels and
// its transform (rotation about the centre, flips). Painting and hit tests
// work in the object's own frame: the painter is turned into it, and a
// point is turned back into it before it is tested against the outline
// (rectangle, rounded rectangle or ellipse), so a rotated object is hit
// only inside its turned outline, not in the corners of its box.
//
// The kinds: shapes fill and outline their path; pictures draw their image
// inside the path (cropped by the crop margins; a picture without a reader
// here, such as EMF or WMF, shows a plain placeholder); text boxes and
// comments draw their text inside the content offsets; a visible comment
// also draws a line from its cell's top-right corner to its box.
//
// The focused object draws its selection markers: eight sizing handles and,
// when it can rotate, a round rotation handle above its top edge.

#include "platform/Geometry.h"
#include "spreadsheet/view/HitTest.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <memory>

class IgmSpreadSheetContainerPainter;
class QPainter;
class TgmSpreadSheetContainer;

// What a point over a focused object meets.
enum TgmSpreadSheetContainerHitPart : quint8 {
    chpNone,
    chpBody,
    chpSizeTopLeft,
    chpSizeTop,
    chpSizeTopRight,
    chpSizeRight,
    chpSizeBottomRight,
    chpSizeBottom,
    chpSizeBottomLeft,
    chpSizeLeft,
    chpRotate
};

class TgmSpreadSheetContainerViewInfo
{
public:
    explicit TgmSpreadSheetContainerViewInfo(TgmSpreadSheetContainer* AContainer) : FContainer(AContainer) {}
    virtual ~TgmSpreadSheetContainerViewInfo() = default;
    TgmSpreadSheetContainerViewInfo(const TgmSpreadSheetContainerViewInfo&) = delete;
    TgmSpreadSheetContainerViewInfo& operator=(const TgmSpreadSheetContainerViewInfo&) = delete;

    TgmSpreadSheetContainer* Container() const { return FContainer; }

    // ABounds: the object's unrotated rectangle in layout pixels; AAnchor:
    // the layout point its comment line starts from (a comment's cell).
    virtual void Calculate(const QRectF& ABounds, const QPointF& AAnchor = QPointF());
    const QRectF& Bounds() const { return FBounds; }
    // The box the turned object covers, and what painting may touch
    // (markers included).
    QRectF VisualBounds() const;
    QRectF PaintBounds() const;
    // Maps the object's own frame (its unrotated rectangle) to layout pixels.
    const QTransform& Transform() const { return FTransform; }

    // The part at a layout point: markers only for a focused object.
    TgmSpreadSheetContainerHitPart HitTest(const QPointF& APoint, bool AFocused) const;
    // The cursor angle of a sizing handle, in degrees clockwise from the
    // right: the handle's direction turned with the object.
    double HandleAngle(TgmSpreadSheetContainerHitPart APart) const;
    // The mouse cursor over a part: the rotation handle's own; a sizing
    // arrow that turns with the object in steps of 45 degrees; the hand over
    // an object with a hyperlink; else the default.
    TgmCursor GetCursor(TgmSpreadSheetContainerHitPart APart) const;

    // The opacity the object is drawn with, 255 opaque: a translucent
    // object is drawn whole into a layer first and the layer blended in,
    // so that its own fill does not show through its outline or text.
    quint8 Alpha() const { return FAlpha; }
    void SetAlpha(quint8 AValue) { FAlpha = AValue; }

    void Draw(QPainter& APainter, bool AFocused) const;

protected:
    // The outline in the object's own frame.
    QPainterPath OutlinePath() const;
    virtual void DrawContent(QPainter& APainter) const;
    // The fill and outline of a shape.
    void DrawShape(QPainter& APainter, bool AFill, bool AOutline) const;
    void DrawText(QPainter& APainter) const;
    void DrawSelection(QPainter& APainter) const;
    QPointF HandlePoint(TgmSpreadSheetContainerHitPart APart) const;
    void DrawTranslucent(QPainter& APainter) const;

    TgmSpreadSheetContainer* FContainer;
    QRectF FBounds;
    QPointF FAnchor;
    QTransform FTransform;
    quint8 FAlpha = 255;
};

// The element of an object's kind.
std::unique_ptr<TgmSpreadSheetContainerViewInfo> gmSpreadSheetCreateContainerViewInfo(
    TgmSpreadSheetContainer* AContainer);

// The opacity of an object being resized or turned, and of the copy a Ctrl
// move drags.
constexpr quint8 gmSpreadSheetContainerDragAlpha = 150;

// The size of a sizing handle and the distance of the rotation handle.
constexpr double gmSpreadSheetContainerHandleSize = 7;
constexpr double gmSpreadSheetContainerRotationHandleDistance = 20;

// The painter through which exports draw floating objects
// (spreadsheet/model/ContainerPainter.h); the program puts it into the
// workbook's services at start-up.
IgmSpreadSheetContainerPainter& gmSpreadSheetContainerViewPainter();
