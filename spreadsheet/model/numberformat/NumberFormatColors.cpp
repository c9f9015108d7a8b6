// The colours that number-format codes name.
// The name table is searched linearly: it is only read while a code is
// parsed, which happens once per distinct code.

#include "spreadsheet/model/numberformat/NumberFormatColors.h"

#include "spreadsheet/model/base/DefaultPalette.h"

namespace
{

// The table writes colours as CSS does, 0xRRGGBB with red in the high byte. The conversion into a
// TColor is left to RgbToColor, so a new entry goes through this helper and not into the table as
// a bare number.
constexpr TColor Rgb(quint32 rgb) { return gmDetail::RgbToColor(rgb); }

// Tags a system colour index with the clSysColor bits. The value then holds an index and not red,
// green and blue parts, so code that takes a TColor apart has to resolve it first: ButtonFace is
// clSysColor | 15.
constexpr TColor SystemColor(quint32 index) { return clSysColor | index; }

// One row of the table. Several names may share a colour (Aqua and Cyan are both 0x00FFFF), so a
// colour does not lead back to a single name.
struct TColorName
{
    // Points to a zero-terminated literal that lives as long as the program, so the table owns no
    // strings. The length is not stored; it is measured when the lookup wraps the pointer in a
    // view.
    const char16_t* Name;
    // Either a plain RGB colour or a tagged system colour index, depending on which helper built
    // the row.
    TColor Color;
};

// The CSS colour keywords, then the CSS system-colour names mapped onto the
// system colour indexes.
const TColorName ColorNames[] = {
    {u"AliceBlue", Rgb(0xF0F8FF)}, {u"AntiqueWhite", Rgb(0xFAEBD7)}, {u"Aqua", Rgb(0x00FFFF)},
    {u"Aquamarine", Rgb(0x7FFFD4)}, {u"Azure", Rgb(0xF0FFFF)}, {u"Beige", Rgb(0xF5F5DC)},
    {u"Bisque", Rgb(0xFFE4C4)}, {u"Black", Rgb(0x000000)}, {u"BlanchedAlmond", Rgb(0xFFEBCD)},
    {u"Blue", Rgb(0x0000FF)}, {u"BlueViolet", Rgb(0x8A2BE2)}, {u"Brown", Rgb(0xA52A2A)},
    {u"BurlyWood", Rgb(0xDEB887)}, {u"CadetBlue", Rgb(0x5F9EA0)}, {u"Chartreuse", Rgb(0x7FFF00)},
    {u"Chocolate", Rgb(0xD2691E)}, {u"Coral", Rgb(0xFF7F50)}, {u"CornflowerBlue", Rgb(0x6495ED)},
    {u"Cornsilk", Rgb(0xFFF8DC)}, {u"Crimson", Rgb(0xDC143C)}, {u"Cyan", Rgb(0x00FFFF)},
    {u"DarkBlue", Rgb(0x00008B)}, {u"DarkCyan", Rgb(0x008B8B)}, {u"DarkGoldenrod", Rgb(0xB8860B)},
    {u"DarkGray", Rgb(0xA9A9A9)}, {u"DarkGreen", Rgb(0x006400)}, {u"DarkGrey", Rgb(0xA9A9A9)},
    {u"DarkKhaki", Rgb(0xBDB76B)}, {u"DarkMagenta", Rgb(0x8B008B)}, {u"DarkOliveGreen", Rgb(0x556B2F)},
    {u"DarkOrange", Rgb(0xFF8C00)}, {u"DarkOrchid", Rgb(0x9932CC)}, {u"DarkRed", Rgb(0x8B0000)},
    {u"DarkSalmon", Rgb(0xE9967A)}, {u"DarkSeaGreen", Rgb(0x8FBC8F)}, {u"DarkSlateBlue", Rgb(0x483D8B)},
    {u"DarkSlateGray", Rgb(0x2F4F4F)}, {u"DarkSlateGrey", Rgb(0x2F4F4F)}, {u"DarkTurquoise", Rgb(0x00CED1)},
    {u"DarkViolet", Rgb(0x9400D3)}, {u"DeepPink", Rgb(0xFF1493)}, {u"DeepSkyBlue", Rgb(0x00BFFF)},
    {u"DimGray", Rgb(0x696969)}, {u"DimGrey", Rgb(0x696969)}, {u"DodgerBlue", Rgb(0x1E90FF)},
    {u"FireBrick", Rgb(0xB22222)}, {u"FloralWhite", Rgb(0xFFFAF0)}, {u"ForestGreen", Rgb(0x228B22)},
    {u"Fuchsia", Rgb(0xFF00FF)}, {u"Gainsboro", Rgb(0xDCDCDC)}, {u"GhostWhite", Rgb(0xF8F8FF)},
    {u"Gold", Rgb(0xFFD700)}, {u"Goldenrod", Rgb(0xDAA520)}, {u"Gray", Rgb(0x808080)},
    {u"Green", Rgb(0x008000)}, {u"GreenYellow", Rgb(0xADFF2F)}, {u"Grey", Rgb(0x808080)},
    {u"Honeydew", Rgb(0xF0FFF0)}, {u"HotPink", Rgb(0xFF69B4)}, {u"IndianRed", Rgb(0xCD5C5C)},
    {u"Indigo", Rgb(0x4B0082)}, {u"Ivory", Rgb(0xFFFFF0)}, {u"Khaki", Rgb(0xF0E68C)},
    {u"Lavender", Rgb(0xE6E6FA)}, {u"LavenderBlush", Rgb(0xFFF0F5)}, {u"LawnGreen", Rgb(0x7CFC00)},
    {u"LemonChiffon", Rgb(0xFFFACD)}, {u"LightBlue", Rgb(0xADD8E6)}, {u"LightCoral", Rgb(0xF08080)},
    {u"LightCyan", Rgb(0xE0FFFF)}, {u"LightGoldenrodYellow", Rgb(0xFAFAD2)}, {u"LightGray", Rgb(0xD3D3D3)},
    {u"LightGreen", Rgb(0x90EE90)}, {u"LightGrey", Rgb(0xD3D3D3)}, {u"LightPink", Rgb(0xFFB6C1)},
    {u"LightSalmon", Rgb(0xFFA07A)}, {u"LightSeaGreen", Rgb(0x20B2AA)}, {u"LightSkyBlue", Rgb(0x87CEFA)},
    {u"LightSlateGray", Rgb(0x778899)}, {u"LightSlateGrey", Rgb(0x778899)}, {u"LightSteelBlue", Rgb(0xB0C4DE)},
    {u"LightYellow", Rgb(0xFFFFE0)}, {u"Lime", Rgb(0x00FF00)}, {u"LimeGreen", Rgb(0x32CD32)},
    {u"Linen", Rgb(0xFAF0E6)}, {u"Magenta", Rgb(0xFF00FF)}, {u"Maroon", Rgb(0x800000)},
    {u"MediumAquamarine", Rgb(0x66CDAA)}, {u"MediumBlue", Rgb(0x0000CD)}, {u"MediumOrchid", Rgb(0xBA55D3)},
    {u"MediumPurple", Rgb(0x9370DB)}, {u"MediumSeaGreen", Rgb(0x3CB371)}, {u"MediumSlateBlue", Rgb(0x7B68EE)},
    {u"MediumSpringGreen", Rgb(0x00FA9A)}, {u"MediumTurquoise", Rgb(0x48D1CC)}, {u"MediumVioletRed", Rgb(0xC71585)},
    {u"MidnightBlue", Rgb(0x191970)}, {u"MintCream", Rgb(0xF5FFFA)}, {u"MistyRose", Rgb(0xFFE4E1)},
    {u"Moccasin", Rgb(0xFFE4B5)}, {u"NavajoWhite", Rgb(0xFFDEAD)}, {u"Navy", Rgb(0x000080)},
    {u"OldLace", Rgb(0xFDF5E6)}, {u"Olive", Rgb(0x808000)}, {u"OliveDrab", Rgb(0x6B8E23)},
    {u"Orange", Rgb(0xFFA500)}, {u"OrangeRed", Rgb(0xFF4500)}, {u"Orchid", Rgb(0xDA70D6)},
    {u"PaleGoldenrod", Rgb(0xEEE8AA)}, {u"PaleGreen", Rgb(0x98FB98)}, {u"PaleTurquoise", Rgb(0xAFEEEE)},
    {u"PaleVioletRed", Rgb(0xDB7093)}, {u"PapayaWhip", Rgb(0xFFEFD5)}, {u"PeachPuff", Rgb(0xFFDAB9)},
    {u"Peru", Rgb(0xCD853F)}, {u"Pink", Rgb(0xFFC0CB)}, {u"Plum", Rgb(0xDDA0DD)},
    {u"PowderBlue", Rgb(0xB0E0E6)}, {u"Purple", Rgb(0x800080)}, {u"RebeccaPurple", Rgb(0x663399)},
    {u"Red", Rgb(0xFF0000)}, {u"RosyBrown", Rgb(0xBC8F8F)}, {u"RoyalBlue", Rgb(0x4169E1)},
    {u"SaddleBrown", Rgb(0x8B4513)}, {u"Salmon", Rgb(0xFA8072)}, {u"SandyBrown", Rgb(0xF4A460)},
    {u"SeaGreen", Rgb(0x2E8B57)}, {u"Seashell", Rgb(0xFFF5EE)}, {u"Sienna", Rgb(0xA0522D)},
    {u"Silver", Rgb(0xC0C0C0)}, {u"SkyBlue", Rgb(0x87CEEB)}, {u"SlateBlue", Rgb(0x6A5ACD)},
    {u"SlateGray", Rgb(0x708090)}, {u"SlateGrey", Rgb(0x708090)}, {u"Snow", Rgb(0xFFFAFA)},
    {u"SpringGreen", Rgb(0x00FF7F)}, {u"SteelBlue", Rgb(0x4682B4)}, {u"Tan", Rgb(0xD2B48C)},
    {u"Teal", Rgb(0x008080)}, {u"Thistle", Rgb(0xD8BFD8)}, {u"Tomato", Rgb(0xFF6347)},
    {u"Turquoise", Rgb(0x40E0D0)}, {u"Violet", Rgb(0xEE82EE)}, {u"Wheat", Rgb(0xF5DEB3)},
    {u"White", Rgb(0xFFFFFF)}, {u"WhiteSmoke", Rgb(0xF5F5F5)}, {u"Yellow", Rgb(0xFFFF00)},
    {u"YellowGreen", Rgb(0x9ACD32)},
    {u"ActiveBorder", SystemColor(10)}, {u"ActiveCaption", SystemColor(2)},
    {u"AppWorkspace", SystemColor(12)}, {u"Background", SystemColor(1)},
    {u"ButtonFace", SystemColor(15)}, {u"ButtonHighlight", SystemColor(20)},
    {u"ButtonShadow", SystemColor(16)}, {u"ButtonText", SystemColor(18)},
    {u"CaptionText", SystemColor(9)}, {u"GrayText", SystemColor(17)},
    {u"Highlight", SystemColor(13)}, {u"HighlightText", SystemColor(14)},
    {u"InactiveBorder", SystemColor(11)}, {u"InactiveCaption", SystemColor(3)},
    {u"InactiveCaptionText", SystemColor(19)}, {u"InfoBackground", SystemColor(24)},
    {u"InfoText", SystemColor(23)}, {u"Menu", SystemColor(4)}, {u"MenuText", SystemColor(7)},
    {u"Scrollbar", SystemColor(0)}, {u"ThreeDDarkShadow", SystemColor(21)},
    {u"ThreeDFace", SystemColor(15)}, {u"ThreeDHighlight", SystemColor(20)},
    {u"ThreeDLightShadow", SystemColor(22)}, {u"ThreeDShadow", SystemColor(16)},
    {u"Window", SystemColor(5)}, {u"WindowFrame", SystemColor(6)}, {u"WindowText", SystemColor(8)},
};

} // namespace

// Walks the table from the top and returns the first entry that equals the whole of AName. Nothing
// is trimmed, so " Red" is unknown, and an empty text matches nothing because each entry has a
// name.
std::optional<TColor> gmNumberFormatColorByName(QStringView AName)
{
    // The comparison gives 0 only when both texts have the same length and letters apart from
    // case: "darkblue" finds DarkBlue, while "Dark" finds nothing.
    for (const TColorName& entry : ColorNames)
        if (AName.compare(QStringView(entry.Name), Qt::CaseInsensitive) == 0)
            return entry.Color;
    // An unknown name needs a result outside the colour values, since Black is itself an entry and
    // a zero colour could not be told from a failure.
    return std::nullopt;
}

// Tries the name table first and then reads the text as "Color" with one or two digits. The
// brackets must already be removed, because neither step skips them.
std::optional<TColor> gmNumberFormatParseColor(QStringView AText)
{
    // No name in the table begins with "Color", so trying names first cannot hide a palette entry.
    if (std::optional<TColor> named = gmNumberFormatColorByName(AText))
        return named;
    constexpr QStringView prefix = u"Color";
    // Lets through only texts of six or seven characters, the prefix and one or two digits.
    // "Color" alone and "Color100" both stop here, which also keeps the number below at 99 or
    // less, so it cannot overflow.
    if (AText.size() <= prefix.size() || AText.size() > prefix.size() + 2 ||
        !AText.startsWith(prefix, Qt::CaseInsensitive))
        return std::nullopt;
    int number = 0;
    // Builds the number from the characters after the prefix, from left to right. A leading zero
    // does no harm: "Color07" gives 7.
    for (QChar c : AText.mid(prefix.size())) {
        // Compares with the ASCII digits rather than asking Unicode for a digit, because the
        // subtraction below is right only for '0' to '9'. A blank or a sign, as in "Color 5" or
        // "Color-5", rejects the whole text.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // For "Color56" the number goes from 0 to 5 and then to 5 * 10 + 6 = 56.
        number = number * 10 + (c.unicode() - u'0');
    }
    // "[Color1]" is BIFF8 colour index 8, the first entry of the palette.
    if (number < 1 || number > int(gmSpreadSheetDefaultPalette.size()))
        return std::nullopt;
    // Numbers in a code start at 1 and the array at 0, so "Color10" reads element 9. The range
    // check above must stay ahead of this access: "Color0" would otherwise read element -1.
    return gmSpreadSheetDefaultPalette[number - 1];
}
