/*
 * Converts between character counts, stored widths and pixels, with stored widths as the hub that
 * most conversions pass through. Both font metrics are measured on first use and cached, zero
 * meaning not measured yet. SetMetrics fills the cache directly, so it must come after SetFont,
 * which empties it.
 */
#include "spreadsheet/formats/ColumnWidthHelper.h"

#include "platform/MathUtils.h"

#include <QFontMetrics>
#include <QImage>
#include <cmath>

namespace {

// Truncation that is not thrown off by a product such as 2340.9999999 that
// stands for an exact 2341 (the run-time computes in extended precision).
double Trunc(double value)
{
    // The nudge goes away from zero on either side, so a result a hair short of a whole number
    // still counts as that number.
    return std::trunc(value + (value >= 0 ? 1e-9 : -1e-9));
}

QFontMetrics MetricsAt96Dpi(const QFont& font)
{
    // A paint device of 96 dpi fixes the point-to-pixel ratio.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        // 3780 dots per metre times 0.0254 is about 96 dots per inch.
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return QFontMetrics(font, &device);
}

} // namespace

TgmSpreadSheetExcelColumnWidthHelper::TgmSpreadSheetExcelColumnWidthHelper() = default;

void TgmSpreadSheetExcelColumnWidthHelper::SetFont(const QFont& font)
{
    FFont = font;
    FMaxDigitWidth = 0;
    FTwoSpaceWidth = 0;
}

void TgmSpreadSheetExcelColumnWidthHelper::SetMetrics(int maxDigitWidth, int twoSpaceWidth)
{
    // The lower bound of 1 prevents division by zero and keeps a given metric from looking
    // unmeasured.
    FMaxDigitWidth = qMax(1, maxDigitWidth);
    FTwoSpaceWidth = qMax(1, twoSpaceWidth);
}

void TgmSpreadSheetExcelColumnWidthHelper::CalculateMaxDigitWidth()
{
    const QFontMetrics fm = MetricsAt96Dpi(FFont);
    int widest = 0;
    for (char c = '0'; c <= '9'; ++c)
        widest = qMax(widest, fm.horizontalAdvance(QChar(c)));
    FMaxDigitWidth = qMax(1, widest);
}

int TgmSpreadSheetExcelColumnWidthHelper::MaxDigitWidth()
{
    if (FMaxDigitWidth == 0)
        CalculateMaxDigitWidth();
    return FMaxDigitWidth;
}

int TgmSpreadSheetExcelColumnWidthHelper::TwoSpaceWidth()
{
    if (FTwoSpaceWidth == 0) {
        const QFontMetrics fm = MetricsAt96Dpi(FFont);
        FTwoSpaceWidth = qMax(1, fm.ascent() + fm.descent());
    }
    return FTwoSpaceWidth;
}

double TgmSpreadSheetExcelColumnWidthHelper::CharsNumberToWidth(double charsNumber)
{
    const double w = MaxDigitWidth();
    // With 7-pixel digits, 8 characters give 61 / 7 * 256 = 2230.86, cut to 2230, a width of
    // 8.7109375. The 5 is the cell margin in pixels.
    return Trunc((w * charsNumber + 5) / w * 256) / 256;
}

int TgmSpreadSheetExcelColumnWidthHelper::CharsNumberToPixels(double charsNumber)
{
    return WidthToPixels(CharsNumberToWidth(charsNumber));
}

int TgmSpreadSheetExcelColumnWidthHelper::WidthToPixels(double width)
{
    const double w = MaxDigitWidth();
    // The added 128 / w makes up for the cut to 1/256 steps: (18 + 2230) / 256 * 7 = 61.47, so 61
    // pixels come back.
    return int(Trunc((Trunc(128 / w) + width * 256) / 256 * w));
}

double TgmSpreadSheetExcelColumnWidthHelper::WidthToCharsNumber(double width)
{
    const double w = MaxDigitWidth();
    // Rounds to hundredths: 61 pixels less the margin of 5 is 56, and 56 / 7 gives 8 characters
    // again.
    return Trunc((WidthToPixels(width) - 5) / w * 100 + 0.5) / 100;
}

double TgmSpreadSheetExcelColumnWidthHelper::PixelsToWidth(int pixels)
{
    return CharsNumberToWidth((pixels - 5) / double(MaxDigitWidth()));
}

int TgmSpreadSheetExcelColumnWidthHelper::PixelsToCharsNumber(int pixels)
{
    return int(Trunc(WidthToCharsNumber(PixelsToWidth(pixels))));
}

int TgmSpreadSheetExcelColumnWidthHelper::PixelsToSpacesNumber(int pixels)
{
    // Half of TwoSpaceWidth counts as one space: with a value of 20, 30 pixels are 3 spaces.
    return MulDiv(pixels, 2, TwoSpaceWidth());
}

int TgmSpreadSheetExcelColumnWidthHelper::SpacesNumberToPixels(int spacesNumber)
{
    return MulDiv(spacesNumber, TwoSpaceWidth(), 2);
}
