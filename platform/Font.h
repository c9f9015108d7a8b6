#pragma once
// A font description the way the drawing code keeps it: a face name, a size in
// whole points, style flags, a colour and the pixels-per-inch at which the
// size becomes pixels. Layout works in pixels at 96 pixels per inch whatever
// the screen, so a font is usually rendered at 96 rather than at the device's
// resolution; the pixels-per-inch travels with the font for that reason.
//
// Left out on purpose: pitch and character-set hints beyond storing the
// character set (the font engine picks glyphs by Unicode), and font
// enumeration.

#include <QFont>
#include <QString>

#include "platform/Graphics.h"
#include "platform/Set.h"

enum TuiFontStyle : quint8 { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TuiFontStyles = TuiSet<TuiFontStyle>;

// The pitch hint of a font description (stored as one byte).
enum TuiFontPitch : quint8 { fpDefault, fpFixed, fpVariable };

// The vertical placement of characters in rich text (stored as one byte).
enum TuiFontScript : quint8 { fsNone, fsSuperscript, fsSubscript };

class TuiFont
{
public:
    static constexpr int DefaultPixelsPerInch = 96;

    QString Name = QStringLiteral("Calibri");
    int Size = 11; // points
    TuiFontStyles Style;
    TColor Color = clWindowText;
    quint8 Charset = 1;

    int PixelsPerInch() const { return FPixelsPerInch; }
    // Values of 0 or less are ignored.
    void SetPixelsPerInch(int AValue);

    // Character height in pixels at the font's pixels-per-inch, negative as
    // the system's font heights are (a character height, not a cell height).
    int Height() const;

    // Copies everything but the pixels-per-inch: the point size is kept, so
    // the pixel height follows this font's own resolution.
    void Assign(const TuiFont& ASource);

    // The font to paint and measure with: its pixel size is the character
    // height at the font's pixels-per-inch.
    QFont ToQFont() const;

    bool operator==(const TuiFont& AOther) const;

private:
    int FPixelsPerInch = DefaultPixelsPerInch;
};
