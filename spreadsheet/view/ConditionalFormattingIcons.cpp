/*
 * Paints the small pictures of icon-set rules as vector shapes, so one set of coordinates serves
 * any target size. The install function hands the drawing function to the shared icon-set object
 * as its painter. On a call the drawing function maps the 16 x 16 grid onto the target rectangle
 * and passes the index to one of two switches, which pick a shape helper and its colour. The
 * helpers set their own pen and brush before drawing, so they don't depend on what was drawn
 * before. Painter state is saved and restored around an icon, so none of it reaches the caller.
 */
#include "spreadsheet/view/ConditionalFormattingIcons.h"

#include "platform/Canvas.h"
#include "spreadsheet/model/conditional/ConditionalFormattingIconSet.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

namespace {

// The grid the icons are drawn on.
constexpr double Grid = 16;

// The palette is shared between shapes: a change to Green recolours arrows, flags, circles, lamps,
// ticks and a triangle together. Rims are derived from it with darker(130) or darker(140), which
// divide the brightness by 1.3 or 1.4.
const QColor Green(0x00, 0x9C, 0x3C);
const QColor Yellow(0xF5, 0xB8, 0x00);
const QColor Red(0xD8, 0x2E, 0x2E);
const QColor Black(0x20, 0x20, 0x20);
const QColor Grey(0x80, 0x80, 0x80);
const QColor Pink(0xF0, 0x9C, 0x9C);
const QColor LightGrey(0xC8, 0xC8, 0xC8);
const QColor Blue(0x1F, 0x6F, 0xC8);
const QColor Gold(0xF2, 0xC0, 0x1E);
const QColor White(0xFF, 0xFF, 0xFF);

enum TArrowLook : quint8 { alFilled, alOutline };

// An arrow pointing up, turned by ADegrees clockwise.
void Arrow(QPainter& P, double ADegrees, const QColor& AColor, TArrowLook ALook)
{
    const QPolygonF shape({{8, 1}, {15, 8}, {10.5, 8}, {10.5, 15}, {5.5, 15}, {5.5, 8}, {1, 8}});
    P.save();
    // Painter transforms reach the points in reverse order: the shape is moved so that the grid
    // centre is the origin, turned, then moved back. With 90 degrees the tip at (8, 1) lands on
    // (15, 8), pointing right.
    P.translate(8, 8);
    P.rotate(ADegrees);
    P.translate(-8, -8);
    if (ALook == alFilled) {
        P.setPen(QPen(AColor.darker(130), 0.8));
        P.setBrush(AColor);
    } else {
        P.setPen(QPen(AColor, 1.2));
        P.setBrush(Qt::NoBrush);
    }
    P.drawPolygon(shape);
    P.restore();
}

void Circle(QPainter& P, const QColor& AColor)
{
    P.setPen(QPen(AColor.darker(140), 0.8));
    P.setBrush(AColor);
    P.drawEllipse(QRectF(1.5, 1.5, 13, 13));
}

void Flag(QPainter& P, const QColor& AColor)
{
    P.setPen(QPen(Black, 1.2));
    P.drawLine(QPointF(3, 1.5), QPointF(3, 15));
    // The pole is drawn before the cloth, so the cloth's edge covers the part of the pole that it
    // touches.
    P.setPen(QPen(AColor.darker(130), 0.8));
    P.setBrush(AColor);
    P.drawPolygon(QPolygonF({{3.5, 2}, {14, 5}, {3.5, 9}}));
}

void TrafficLight(QPainter& P, const QColor& AColor)
{
    P.setPen(Qt::NoPen);
    P.setBrush(Black);
    P.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
    P.setBrush(AColor);
    P.drawEllipse(QRectF(3.5, 3.5, 9, 9));
}

enum TSymbol : quint8 { syTick, syExclamation, syCross };

void Symbol(QPainter& P, TSymbol ASymbol, const QColor& AColor, double AWidth)
{
    // The round cap matters for the exclamation point, whose dot is a single drawPoint: it becomes
    // a round spot as wide as the pen.
    P.setPen(QPen(AColor, AWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    P.setBrush(Qt::NoBrush);
    switch (ASymbol) {
    case syTick:
        P.drawPolyline(QPolygonF({{4, 8.5}, {7, 11.5}, {12, 4.5}}));
        break;
    case syExclamation:
        P.drawLine(QPointF(8, 3.5), QPointF(8, 9));
        P.drawPoint(QPointF(8, 12.5));
        break;
    case syCross:
        P.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
        P.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
        break;
    }
}

void CircledSymbol(QPainter& P, TSymbol ASymbol, const QColor& AColor)
{
    Circle(P, AColor);
    Symbol(P, ASymbol, White, 2);
}

void Triangle(QPainter& P, bool AUp, const QColor& AColor)
{
    P.setPen(QPen(AColor.darker(130), 0.8));
    P.setBrush(AColor);
    if (AUp)
        P.drawPolygon(QPolygonF({{8, 2.5}, {14, 13}, {2, 13}}));
    else
        P.drawPolygon(QPolygonF({{2, 3}, {14, 3}, {8, 13.5}}));
}

// A black-rimmed circle filled AQuarters quarters clockwise from the top.
void Quarters(QPainter& P, int AQuarters)
{
    // The white disc goes first so that the unfilled part hides the cell behind it, and the rim
    // goes last so that the pie doesn't cover it. With 0 quarters only disc and rim remain.
    const QRectF r(1.5, 1.5, 13, 13);
    P.setPen(Qt::NoPen);
    P.setBrush(White);
    P.drawEllipse(r);
    P.setBrush(Black);
    if (AQuarters > 0)
        P.drawPie(r, 90 * 16, -AQuarters * 90 * 16);
    P.setPen(QPen(Black, 1));
    P.setBrush(Qt::NoBrush);
    P.drawEllipse(r);
}

void SignalBars(QPainter& P, int AFilled)
{
    for (int i = 0; i < 4; ++i) {
        const double height = 3.5 * (i + 1);
        const QRectF bar(1.5 + i * 3.5, 14.5 - height, 2.5, height);
        P.setPen(QPen(Blue, 0.8));
        P.setBrush(i < AFilled ? Blue : White);
        P.drawRect(bar);
    }
}

void Boxes(QPainter& P, int AFilled)
{
    for (int i = 0; i < 4; ++i) {
        // The remainder gives the column and the integer division the row, so boxes fill top left,
        // top right, bottom left, bottom right. Box 2 has column 0 and row 1 and starts at (1.5,
        // 8.5).
        const QRectF box(1.5 + (i % 2) * 7, 1.5 + (i / 2) * 7, 6, 6);
        P.setPen(QPen(Blue, 0.8));
        P.setBrush(i < AFilled ? Blue : White);
        P.drawRect(box);
    }
}

enum TStarFill : quint8 { sfFull, sfHalf, sfEmpty };

void Star(QPainter& P, TStarFill AFill)
{
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        // Ten corners, 36 degrees apart, alternate between radius 7 (tips) and 3 (notches).
        // Starting at -90 degrees puts the first tip at the top, at (8, 1.5).
        const double radius = i % 2 == 0 ? 7 : 3;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        star << QPointF(8 + radius * std::cos(angle), 8.5 + radius * std::sin(angle));
    }
    P.setPen(Qt::NoPen);
    P.setBrush(White);
    P.drawPolygon(star);
    if (AFill != sfEmpty) {
        // The half star is the full gold star clipped to the left half of the grid. The restore
        // ends that clip, so the outline below is drawn around the whole star.
        P.save();
        if (AFill == sfHalf)
            P.setClipRect(QRectF(0, 0, 8, 16));
        P.setBrush(Gold);
        P.drawPolygon(star);
        P.restore();
    }
    P.setPen(QPen(Gold.darker(130), 0.8));
    P.setBrush(Qt::NoBrush);
    P.drawPolygon(star);
}

// Takes indexes 0 to 25. There is no default case, so an index of the other range would draw
// nothing here.
void DrawFirstIcons(QPainter& P, int AIndex)
{
    switch (AIndex) {
    case 0: Arrow(P, 0, Green, alFilled); break;
    case 1: Arrow(P, 90, Yellow, alFilled); break;
    case 2: Arrow(P, 180, Red, alFilled); break;
    case 3: Arrow(P, 0, Grey, alOutline); break;
    case 4: Arrow(P, 90, Grey, alOutline); break;
    case 5: Arrow(P, 180, Grey, alOutline); break;
    case 6: Flag(P, Green); break;
    case 7: Flag(P, Yellow); break;
    case 8: Flag(P, Red); break;
    case 9: Circle(P, Green); break;
    case 10: Circle(P, Yellow); break;
    case 11: Circle(P, Red); break;
    case 12: Circle(P, Black); break;
    case 13: TrafficLight(P, Green); break;
    case 14: TrafficLight(P, Yellow); break;
    case 15: TrafficLight(P, Red); break;
    case 16: Triangle(P, true, Yellow); break;
    case 17:
        P.setPen(QPen(Red.darker(130), 0.8));
        P.setBrush(Red);
        P.drawPolygon(QPolygonF({{8, 1}, {15, 8}, {8, 15}, {1, 8}}));
        break;
    case 18: CircledSymbol(P, syTick, Green); break;
    case 19: CircledSymbol(P, syExclamation, Yellow); break;
    case 20: CircledSymbol(P, syCross, Red); break;
    case 21: Symbol(P, syTick, Green, 2.5); break;
    case 22: Symbol(P, syExclamation, Yellow, 2.5); break;
    case 23: Symbol(P, syCross, Red, 2.5); break;
    case 24: Arrow(P, 45, Yellow, alFilled); break;
    case 25: Arrow(P, 135, Yellow, alFilled); break;
    }
}

void DrawLastIcons(QPainter& P, int AIndex)
{
    switch (AIndex) {
    case 26: Arrow(P, 45, Grey, alOutline); break;
    case 27: Arrow(P, 135, Grey, alOutline); break;
    case 28: Circle(P, Red); break;
    case 29: Circle(P, Pink); break;
    case 30: Circle(P, LightGrey); break;
    case 31: Circle(P, Black); break;
    case 32: Quarters(P, 3); break;
    case 33: Quarters(P, 2); break;
    case 34: Quarters(P, 1); break;
    case 35: Quarters(P, 0); break;
    // The offset turns the index into the number of filled bars: 36 gives 0 and 40 gives 4.
    case 36: case 37: case 38: case 39: case 40: SignalBars(P, AIndex - 36); break;
    case 41: Star(P, sfFull); break;
    case 42: Star(P, sfHalf); break;
    case 43: Star(P, sfEmpty); break;
    case 44: Triangle(P, true, Green); break;
    case 45:
        P.setPen(Qt::NoPen);
        P.setBrush(Yellow);
        P.drawRect(QRectF(2, 6.5, 12, 3));
        break;
    case 46: Triangle(P, false, Red); break;
    // Counts down, unlike the signal bars: 47 gives 4 filled boxes and 51 gives 0.
    case 47: case 48: case 49: case 50: case 51: Boxes(P, 51 - AIndex); break;
    }
}

} // namespace

void gmSpreadSheetDrawConditionalFormattingIcon(TuiCanvas& ACanvas, int AIconIndex, const TRect& ABounds)
{
    // Returning before the save keeps the painter untouched for a bad index or an empty rectangle.
    if (AIconIndex < 0 || AIconIndex >= TgmSpreadSheetConditionalFormattingIconSet::IconCount || ABounds.IsEmpty())
        return;
    QPainter& painter = ACanvas.Painter();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(ABounds.Left, ABounds.Top);
    // Grid is a double, so the factors keep their fraction: a 24 pixel side gives 1.5. Pen widths
    // scale along with the shapes, and a rectangle that isn't square stretches the icon.
    painter.scale(ABounds.Width() / Grid, ABounds.Height() / Grid);
    // The limit has to match the case ranges of the two switches. A new icon or a moved case needs
    // both kept in step.
    if (AIconIndex <= 25)
        DrawFirstIcons(painter, AIconIndex);
    else
        DrawLastIcons(painter, AIconIndex);
    painter.restore();
}

void gmSpreadSheetInstallConditionalFormattingIcons()
{
    // The painter is registered on the one shared instance, so it applies to whatever draws
    // through that instance.
    TgmSpreadSheetConditionalFormattingIconSet::Instance().SetPainter(&gmSpreadSheetDrawConditionalFormattingIcon);
}
