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
// comments draw their text inside the content offsets (read right to left
// in a right-to-left sheet, and turned back to readable when the box is
// mirrored only horizontally; a font the system lacks falls back to a
// plain sans face); a visible comment also draws its connection, a line
// with an arrow head from its cell to its box.
//
// The focused object draws its selection markers: eight sizing handles and,
// when it can rotate, a round rotation handle above its top edge.

#include "platform/Geometry.h"
#include "platform/GPBrush.h"
#include "spreadsheet/view/HitTest.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <array>
#include <memory>
#include <optional>

class IgmSpreadSheetContainerPainter;
class QFont;
class QPainter;
class TgmSpreadSheetContainer;
class TgmSpreadSheetFontHandle;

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
    chpRotate,
    // The line from a comment's cell to its box: it focuses the comment and
    // drags nothing.
    chpConnection
};

// The side of its cell a comment's line leaves from: the far one from the
// first column (the left side in a right-to-left sheet).
enum TgmSpreadSheetCommentMark : quint8 { cmRight, cmLeft };

// A comment's connection: the line from the top corner of its cell (on the
// marked side) to the nearest corner of its box, with a 6-pixel arrow head
// at the cell. A box that covers both ends shows no line. Layout pixels.
class TgmSpreadSheetCommentContainerConnectionViewInfo
{
public:
    // The length of the arrow head's sides, and how far the bounds reach
    // past the line's box.
    static constexpr int ArrowSize = 6;

    // ACellArea: the comment cell's merged area; ABox: the comment's box.
    void Calculate(const TRect& ACellArea, const TRect& ABox, TgmSpreadSheetCommentMark AMark);
    // Where the line starts (AP1, at the cell) and ends; equal when none
    // shows.
    static void CalculateLinePoints(const TRect& ACellArea, const TRect& ABox, TgmSpreadSheetCommentMark AMark,
                                    QPoint& AP1, QPoint& AP2);
    bool IsVisible() const { return FLinePoint1 != FLinePoint2; }
    const QPoint& LinePoint1() const { return FLinePoint1; }
    const QPoint& LinePoint2() const { return FLinePoint2; }
    // The head's far corners with the line's start between them.
    const std::array<QPointF, 3>& ArrowPoints() const { return FArrowPoints; }
    const TRect& Bounds() const { return FBounds; }
    // True on the line (to a hundredth of its length).
    bool HitTest(const QPointF& AP) const;
    // The comment's outline colour; the window text colour where the
    // outline has the empty (0x00FFFFFF) or the default colour.
    static QColor GetColor(TgmAlphaColor AOutlineColor);
    void Draw(QPainter& APainter, const QColor& AColor) const;

private:
    QPoint FLinePoint1;
    QPoint FLinePoint2;
    std::array<QPointF, 3> FArrowPoints;
    TRect FBounds;
};

class TgmSpreadSheetContainerViewInfo
{
public:
    explicit TgmSpreadSheetContainerViewInfo(TgmSpreadSheetContainer* AContainer) : FContainer(AContainer) {}
    virtual ~TgmSpreadSheetContainerViewInfo() = default;
    TgmSpreadSheetContainerViewInfo(const TgmSpreadSheetContainerViewInfo&) = delete;
    TgmSpreadSheetContainerViewInfo& operator=(const TgmSpreadSheetContainerViewInfo&) = delete;

    TgmSpreadSheetContainer* Container() const { return FContainer; }

    // ABounds: the object's unrotated rectangle in layout pixels;
    // ACommentCell: a comment's cell (its merged area) in layout pixels,
    // empty for none, with the side its line leaves from.
    virtual void Calculate(const QRectF& ABounds, const QRectF& ACommentCell = QRectF(),
                           TgmSpreadSheetCommentMark AMark = cmRight);
    const QRectF& Bounds() const { return FBounds; }
    // The box the turned object covers, and what painting may touch
    // (markers included).
    QRectF VisualBounds() const;
    QRectF PaintBounds() const;
    // Maps the object's own frame (its unrotated rectangle) to layout pixels.
    const QTransform& Transform() const { return FTransform; }
    // A comment's line to its cell (nullptr: none).
    const TgmSpreadSheetCommentContainerConnectionViewInfo* Connection() const
    {
        return FConnection ? &*FConnection : nullptr;
    }
    // Text read right to left (in a right-to-left sheet).
    void SetRightToLeftReading(bool AValue) { FRightToLeftReading = AValue; }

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
    std::optional<TgmSpreadSheetCommentContainerConnectionViewInfo> FConnection;
    QTransform FTransform;
    bool FRightToLeftReading = false;
    quint8 FAlpha = 255;
};

// The element of an object's kind.
std::unique_ptr<TgmSpreadSheetContainerViewInfo> gmSpreadSheetCreateContainerViewInfo(
    TgmSpreadSheetContainer* AContainer);

// The opacity of an object being resized or turned, and of the copy a Ctrl
// move drags.
constexpr quint8 gmSpreadSheetContainerDragAlpha = 150;

// The font a text box's text is drawn in: the font handle's, falling back
// to the plain sans face where the system has no font of that name (or the
// name is empty).
QFont gmSpreadSheetTextBoxFont(const TgmSpreadSheetFontHandle* AFont);

// The size of a sizing handle and the distance of the rotation handle.
constexpr double gmSpreadSheetContainerHandleSize = 7;
constexpr double gmSpreadSheetContainerRotationHandleDistance = 20;

// The painter through which exports draw floating objects
// (spreadsheet/model/ContainerPainter.h); the program puts it into the
// workbook's services at start-up.
IgmSpreadSheetContainerPainter& gmSpreadSheetContainerViewPainter();
