// Font descriptions and their conversion to Qt fonts.
#include "platform/Font.h"

#include "platform/MathUtils.h"

#include <algorithm>
#include <climits>

void TuiFont::SetPixelsPerInch(int AValue)
{
    if (AValue > 0)
        FPixelsPerInch = AValue;
}

int TuiFont::Height() const
{
    // The negative of the pixels, which has no negation when a damaged
    // size makes them exactly the least integer.
    const int pixels = MulDiv(Size, FPixelsPerInch, 72);
    return pixels == INT_MIN ? INT_MAX : -pixels;
}

void TuiFont::Assign(const TuiFont& ASource)
{
    const int ppi = FPixelsPerInch;
    *this = ASource;
    FPixelsPerInch = ppi;
}

QFont TuiFont::ToQFont() const
{
    QFont f(Name);
    f.setPixelSize(std::max(1, -Height()));
    f.setBold(Style.Contains(fsBold));
    f.setItalic(Style.Contains(fsItalic));
    f.setUnderline(Style.Contains(fsUnderline));
    f.setStrikeOut(Style.Contains(fsStrikeOut));
    return f;
}

bool TuiFont::operator==(const TuiFont& AOther) const
{
    return Name == AOther.Name && Size == AOther.Size && Style == AOther.Style && Color == AOther.Color &&
           Charset == AOther.Charset && FPixelsPerInch == AOther.FPixelsPerInch;
}
