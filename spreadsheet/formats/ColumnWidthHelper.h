#pragma once
// Column widths between spreadsheet files and pixels. Files store a width as
// a number of characters of the font's widest digit plus the cell margin, in
// steps of 1/256 of a character (the "width"); the layout works in pixels.
// The file formats make one helper per document with the workbook's default
// font. Measuring is done at 96 dpi whatever the screen, so that files read
// and written on any machine agree.

#include <QFont>

class TgmSpreadSheetExcelColumnWidthHelper
{
public:
    TgmSpreadSheetExcelColumnWidthHelper();

    // Takes a copy of the font and forgets the measured widths.
    void SetFont(const QFont& font);
    const QFont& Font() const { return FFont; }

    // Pixel width of the widest of the digits 0 to 9 (at least 1).
    int MaxDigitWidth();
    // The font's ascent plus descent in pixels (at least 1).
    int TwoSpaceWidth();
    void CalculateMaxDigitWidth();

    double CharsNumberToWidth(double charsNumber);
    int CharsNumberToPixels(double charsNumber);
    int WidthToPixels(double width);
    double WidthToCharsNumber(double width);
    double PixelsToWidth(int pixels);
    int PixelsToCharsNumber(int pixels);
    int PixelsToSpacesNumber(int pixels);
    int SpacesNumberToPixels(int spacesNumber);

    // For tests and for callers that know the metrics already.
    void SetMetrics(int maxDigitWidth, int twoSpaceWidth);

private:
    QFont FFont;
    int FMaxDigitWidth = 0;
    int FTwoSpaceWidth = 0;
};
