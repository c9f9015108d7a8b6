#pragma once
// The default colour palette of 56 colours: the default colours 8 to 63 of
// the BIFF8 palette, in index order, as Windows colour values (red in the low
// byte). Colour indexes of styles and of the "[ColorN]" number-format codes
// point into it.

#include <QtGlobal>
#include <array>

namespace gmDetail {
// 0xRRGGBB as written in colour tables, turned into 0x00BBGGRR.
constexpr quint32 RgbToColor(quint32 rgb)
{
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}
} // namespace gmDetail

inline constexpr std::array<quint32, 56> gmSpreadSheetDefaultPalette = [] {
    constexpr quint32 rgb[56] = {
        0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, // 8..15
        0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, // 16..23
        0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, // 24..31
        0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF, // 32..39
        0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99, // 40..47
        0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, // 48..55
        0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333, // 56..63
    };
    std::array<quint32, 56> colors{};
    for (int i = 0; i < 56; ++i)
        colors[i] = gmDetail::RgbToColor(rgb[i]);
    return colors;
}();
