#pragma once
// The theme of a binary workbook: its Theme record holds a zipped Office
// theme package, whose colour scheme gives the theme colours that colour
// extensions of the cell formats name by index (with a tint).
//
// Hostile records: the package is a ZIP inside the record; its theme part
// may extract to no more than gmXLSMaxThemePartSize bytes, nor to more than
// the ZIP reader's ratio to its packed size, so a decompression bomb fails
// the load with a clear error instead of exhausting memory.

#include "spreadsheet/formats/xlsx/XLSXReaderParsers.h"

#include "platform/Graphics.h"

#include <QByteArray>
#include <QHash>
#include <memory>
#include <vector>

class TgmSpreadSheetXLSXReader;

// A real theme part is a few kilobytes; a megabyte leaves room for any
// theme a program writes and still stops a bomb long before memory does.
constexpr qint64 gmXLSMaxThemePartSize = qint64(1) << 20;

// Only the colour scheme is read; the parser needs a reader to report to,
// and this one reports nothing. A base of its own, so that it exists before
// the parser that refers to it.
struct TgmXLSThemeQuietOwner
{
    TgmXLSThemeQuietOwner();
    ~TgmXLSThemeQuietOwner();
    std::unique_ptr<TgmSpreadSheetXLSXReader> QuietOwner;
};

class TgmSpreadSheetXLSReaderThemeHelper : private TgmXLSThemeQuietOwner, public TgmSpreadSheetXLSXReaderThemeParser
{
public:
    TgmSpreadSheetXLSReaderThemeHelper();
    ~TgmSpreadSheetXLSReaderThemeHelper() override;

    void Clear();
    // Reads the zipped theme package; without a colour scheme in it the
    // default colours stay.
    void LoadFromBytes(const QByteArray& APackage);
    void Execute() override;
    // The colour of a theme index (0 the window colour, 1 the window text
    // colour) with a tint in 1/32767 units; false for an index outside the
    // theme.
    bool GetColor(int AColorIndex, int ATintShade, TColor& AColor) const;
    int ColorCount() const { return int(FThemedColors.size()); }

protected:
    QHash<QByteArray, TColor>& ColorMap() override { return FColorMap; }
    std::vector<TgmGPBrush>& ThemedBrushes() override { return FThemedBrushes; }
    std::vector<TColor>& ThemedColors() override { return FThemedColors; }
    std::vector<TgmGPPen>& ThemedPens() override { return FThemedPens; }

private:
    void LoadDefaultColors();

    QHash<QByteArray, TColor> FColorMap;
    std::vector<TgmGPBrush> FThemedBrushes;
    std::vector<TColor> FThemedColors;
    std::vector<TgmGPPen> FThemedPens;
};
