#pragma once
// The brush and pen of floating objects (shapes, pictures, text boxes) and
// of their fills read from files: a solid colour, a gradient of coloured
// stops, a texture picture or nothing, and a pen of a width, a dash style
// and a brush of its own.
//
// Colours here are alpha colours (TgmAlphaColor): 0xAARRGGBB, so 0 is fully
// transparent black. The model's TColor values meet them through
// gmColorToAlphaColor and gmAlphaColorToColor, which keep clNone as 0 and
// clDefault as 0x00010203.
//
// A brush or pen is plain data until it is painted: ToQBrush and ToQPen make
// the Qt objects for the rectangle being filled (a gradient runs across it).

#include "platform/Graphics.h"
#include "platform/SmartImage.h"

#include <QBrush>
#include <QPen>
#include <QRectF>
#include <vector>

using TgmAlphaColor = quint32;

// The alpha colour of a TColor: clNone gives 0 (transparent), clDefault
// 0x00010203, a system colour its current RGB value.
TgmAlphaColor gmColorToAlphaColor(TColor AColor, quint8 AAlpha = 255);
// The reverse: the alpha is dropped, except that 0 gives clNone and
// 0x00010203 clDefault.
TColor gmAlphaColorToColor(TgmAlphaColor AColor);
// Unpremultiplied, as stored.
inline QColor gmAlphaColorToQColor(TgmAlphaColor AColor) { return QColor::fromRgba(AColor); }

enum TgmGPBrushStyle : quint8 { gpbsSolid, gpbsGradient, gpbsTexture, gpbsClear };
enum TgmGPBrushGradientMode : quint8 {
    gpbgmHorizontal,       // left to right
    gpbgmVertical,         // top to bottom
    gpbgmForwardDiagonal,  // top left to bottom right
    gpbgmBackwardDiagonal  // top right to bottom left
};
enum TgmGPPenStyle : quint8 { gppsSolid, gppsDash, gppsDot, gppsDashDot, gppsDashDotDot };

struct TgmGPBrushGradientPoint
{
    // 0 at the start of the gradient, 1 at its end.
    double Offset = 0;
    TgmAlphaColor Color = 0;
    bool operator==(const TgmGPBrushGradientPoint&) const = default;
};

// The stops of a gradient, in the order they were added.
class TgmGPBrushGradientPoints
{
public:
    void Clear() { FItems.clear(); }
    void Add(double AOffset, TgmAlphaColor AColor) { FItems.push_back({AOffset, AColor}); }
    void Delete(int AIndex) { FItems.erase(FItems.begin() + AIndex); }
    void SetOffset(int AIndex, double AOffset) { FItems[size_t(AIndex)].Offset = AOffset; }
    void SetColor(int AIndex, TgmAlphaColor AColor) { FItems[size_t(AIndex)].Color = AColor; }
    // The gradient runs the other way: the last stop comes first and every
    // offset becomes 1 - offset.
    void InvertOrder();
    int Count() const { return int(FItems.size()); }
    const TgmGPBrushGradientPoint& Items(int AIndex) const { return FItems[size_t(AIndex)]; }
    bool operator==(const TgmGPBrushGradientPoints&) const = default;

private:
    std::vector<TgmGPBrushGradientPoint> FItems;
};

class TgmGPBrush
{
public:
    TgmGPBrushStyle Style = gpbsSolid;
    TgmAlphaColor Color = 0;
    TgmGPBrushGradientPoints GradientPoints;
    TgmGPBrushGradientMode GradientMode = gpbgmHorizontal;
    TgmSmartImage Texture;

    void Assign(const TgmGPBrush& ASource) { *this = ASource; }
    bool IsEqual(const TgmGPBrush& AOther) const;

    // What paints this brush over ABounds: a clear brush, a texture without
    // a picture and a gradient without stops paint nothing.
    QBrush ToQBrush(const QRectF& ABounds) const;
};

class TgmGPPen
{
public:
    TgmGPPen() { Brush.Color = 0xFF000000; }
    // In pixels.
    float Width = 1;
    TgmGPPenStyle Style = gppsSolid;
    TgmGPBrush Brush;

    void Assign(const TgmGPPen& ASource) { *this = ASource; }
    bool IsEqual(const TgmGPPen& AOther) const
    {
        return Width == AOther.Width && Style == AOther.Style && Brush.IsEqual(AOther.Brush);
    }

    // The pen for a figure within ABounds; a pen whose brush paints
    // nothing is Qt::NoPen.
    QPen ToQPen(const QRectF& ABounds) const;
};
