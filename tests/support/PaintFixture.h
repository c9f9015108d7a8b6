#pragma once
// A small image to paint into through a TuiCanvas, with pixel reads in the
// system's colour layout.
#include <QImage>
#include <QPainter>
#include <memory>

#include "platform/Canvas.h"
#include "platform/Graphics.h"

class TPaintTarget
{
public:
    explicit TPaintTarget(int AWidth = 64, int AHeight = 64, TColor AFill = clWhite)
        : Image(AWidth, AHeight, QImage::Format_ARGB32_Premultiplied)
    {
        Image.fill(uiColorToQColor(AFill));
        Painter = std::make_unique<QPainter>(&Image);
        Canvas = std::make_unique<TuiCanvas>(*Painter);
    }
    ~TPaintTarget() { End(); }

    // Finishes painting so that the pixels can be read.
    void End()
    {
        Canvas.reset();
        if (Painter)
            Painter->end();
        Painter.reset();
    }
    TColor Pixel(int X, int Y) const { return uiQColorToColor(Image.pixelColor(X, Y)); }
    // The painted pixels of one row as text: ch(colour) for each pixel.
    template <typename F>
    std::string Row(int Y, int AFrom, int ATo, F ACharOf) const
    {
        std::string s;
        for (int x = AFrom; x < ATo; ++x)
            s += ACharOf(Pixel(x, Y));
        return s;
    }

    QImage Image;
    std::unique_ptr<QPainter> Painter;
    std::unique_ptr<TuiCanvas> Canvas;
};
