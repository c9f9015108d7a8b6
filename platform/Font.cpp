// Font descriptions and their conversion to Qt fonts.
#include "platform/Font.h"

#include "platform/MathUtils.h"

#include <algorithm>

void TuiFont::SetPixelsPerInch(int AValue)
{
    if (AValue > 0)
        FPixelsPerInch = AValue;
}

int TuiFont::Height() const
{
    return -MulDiv(Size, FPixelsPerInch, 72);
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
