/*
 * Defines the edge and fill patterns as constant descriptor objects, tied by pointer to a display
 * text where they have one and, for an edge, to a parent pattern. Two lookup tables turn a cell's
 * border or fill style into one of these objects, and two ordered lists drive registering and
 * unregistering them with the pattern factory. The links are addresses of globals, so they do not
 * depend on the order in which source files initialise. A new pattern needs a definition and a
 * place in a registration list, and a table entry only if a cell style should select it.
 */
#include "spreadsheet/printing/ExcelPatterns.h"

#include "spreadsheet/printing/PrintingLinkMessages.h"

#include <array>

namespace {

// Solid edge patterns are drawn as a band; their bits are never asked.
constexpr std::array<quint32, 5> SolidRows = {0xFFFFFFFF};

} // namespace

// One row is listed although the pattern is two high; the number after the rows counts the rows
// listed, not the height. SolidRows sets just its first element, so the other four are zero.
const TgmPSEdgePatternClass TgmPSMediumSolidEdgePattern = {"TgmPSMediumSolidEdgePattern", &TgmPSSolidEdgePattern,
                                                           &sgmPSMediumSolidEdgePattern, 2, QSize(1, 2), SolidRows, 1, true};
const TgmPSEdgePatternClass TgmPSThickSolidEdgePattern = {"TgmPSThickSolidEdgePattern", &TgmPSSolidEdgePattern,
                                                          &sgmPSThickSolidEdgePattern, 3, QSize(1, 3), SolidRows, 1, true};
// The low 8 bits, as many as the width, are 0x33 or 00110011: two set, two clear. In edge patterns
// the set bits are the marks.
const TgmPSEdgePatternClass TgmPSDottedEdgePattern = {"TgmPSDottedEdgePattern", &TgmPSEdgePattern,
                                                      &sgmPSDottedEdgePattern, 1, QSize(8, 1), {0x33333333}, 1, false};
// The low 12 bits are 0xFF0, a dash of eight and a gap of four.
const TgmPSEdgePatternClass TgmPSDashedEdgePattern = {"TgmPSDashedEdgePattern", &TgmPSEdgePattern,
                                                      &sgmPSDashedEdgePattern, 1, QSize(12, 1), {0x00FF0FF0}, 1, false};
// Counted from bit 0, the low 24 bits run 3 set, 3 clear, 9 set, 3 clear, 3 set, 3 clear. The runs
// add up to the width, so the pattern joins up where it repeats; change the bits and the width
// together.
const TgmPSEdgePatternClass TgmPSDashDotDotEdgePattern = {"TgmPSDashDotDotEdgePattern", &TgmPSEdgePattern,
                                                          &sgmPSDashDotDotEdgePattern, 1, QSize(24, 1), {0xFF1C7FC7}, 1, false};
// From bit 0: 3 set, 3 clear, 9 set, 3 clear, 18 in all. The set bits from 18 upwards lie outside
// the width.
const TgmPSEdgePatternClass TgmPSDashDotEdgePattern = {"TgmPSDashDotEdgePattern", &TgmPSEdgePattern,
                                                       &sgmPSDashDotEdgePattern, 1, QSize(18, 1), {0xFFFC7FC7}, 1, false};
// The two rows differ, which makes the slant: from bit 0 the first has gaps at bits 0 and 12, the
// second at bits 10 to 11 and 16 to 17.
const TgmPSEdgePatternClass TgmPSSlantedDashDotEdgePattern = {
    "TgmPSSlantedDashDotEdgePattern", &TgmPSEdgePattern, &sgmPSSlantedDashDotEdgePattern, 2, QSize(18, 2),
    {0xFFFFEFFE, 0xFFFCF3FF}, 2, false};
// The bits of the thin dash-dot-dot with twice the thickness.
const TgmPSEdgePatternClass TgmPSMediumDashDotDotEdgePattern = {"TgmPSMediumDashDotDotEdgePattern", &TgmPSEdgePattern,
                                                                &sgmPSMediumDashDotDotEdgePattern, 2, QSize(24, 2),
                                                                {0xFF1C7FC7}, 1, false};
const TgmPSEdgePatternClass TgmPSHairEdgePattern = {"TgmPSHairEdgePattern", &TgmPSEdgePattern, &sgmPSHairEdgePattern, 1,
                                                    QSize(8, 1), {0x55555555}, 1, false};
// Starts with the dash: 9 set, 3 clear, 3 set, 3 clear. Repeated every 18 bits this is the same
// cycle as the thin dash-dot, begun at another point.
const TgmPSEdgePatternClass TgmPSMediumDashDotEdgePattern = {"TgmPSMediumDashDotEdgePattern", &TgmPSEdgePattern,
                                                             &sgmPSMediumDashDotEdgePattern, 2, QSize(18, 2),
                                                             {0xFFFC71FF}, 1, false};
// Nine set and three clear, so the gap is one shorter than in the thin dashed pattern.
const TgmPSEdgePatternClass TgmPSMediumDashedEdgePattern = {"TgmPSMediumDashedEdgePattern", &TgmPSEdgePattern,
                                                            &sgmPSMediumDashedEdgePattern, 2, QSize(12, 2),
                                                            {0xFFFFF1FF}, 1, false};
// Rows 0 and 2 set, row 1 clear: two lines with a gap, three lines thick.
const TgmPSEdgePatternClass TgmPSDoubleLineSolidEdgePattern = {"TgmPSDoubleLineSolidEdgePattern", &TgmPSEdgePattern,
                                                               &sgmPSDoubleLineSolidEdgePattern, 3, QSize(8, 3),
                                                               {0xFFFFFFFF, 0, 0xFFFFFFFF}, 3, false};
// Sixteen set and eight clear. The null text means that there is no display name; this holds for
// the wave patterns too, and no border style maps to any of them.
const TgmPSEdgePatternClass TgmPSLongDashedEdgePattern = {"TgmPSLongDashedEdgePattern", &TgmPSEdgePattern, nullptr, 1,
                                                          QSize(24, 1), {0x0000FFFF}, 1, false};
// The parent is the long dashed pattern, which therefore stands before this one in the
// registration order.
const TgmPSEdgePatternClass TgmPSThickLongDashedEdgePattern = {"TgmPSThickLongDashedEdgePattern",
                                                               &TgmPSLongDashedEdgePattern, nullptr, 2, QSize(24, 2),
                                                               {0x0000FFFF}, 1, false};
// With a width of 4 just the low four bits of a row fall inside the pattern: 0x11 counts as 0001
// and 0x15 as 0101.
const TgmPSEdgePatternClass TgmPSDoubleWaveEdgePattern = {"TgmPSDoubleWaveEdgePattern", &TgmPSEdgePattern, nullptr, 5,
                                                          QSize(4, 5), {0x11, 0x0A, 0x15, 0x0A, 0x04}, 5, false};
const TgmPSEdgePatternClass TgmPSHeavyWaveEdgePattern = {"TgmPSHeavyWaveEdgePattern", &TgmPSEdgePattern, nullptr, 5,
                                                         QSize(4, 5), {0x11, 0x1B, 0xFF, 0x0E, 0x04}, 5, false};
// The fourth row is empty: the size is four high while the thickness is three.
const TgmPSEdgePatternClass TgmPSWaveEdgePattern = {"TgmPSWaveEdgePattern", &TgmPSEdgePattern, nullptr, 3, QSize(4, 4),
                                                    {0x02, 0x05, 0x08, 0}, 4, false};

// Pastes 0x before each row, so the arguments are bare hexadecimal digits, and makes the object's
// own name its name string. A row is 16 bits wide.
#define GM_FILL(name, text, r0, r1, r2, r3, r4, r5, r6, r7) \
    const TgmPSFillPatternClass name = {#name, &text, {0x##r0, 0x##r1, 0x##r2, 0x##r3, 0x##r4, 0x##r5, 0x##r6, 0x##r7}}
// Fills use the opposite sense to edges: the clear bits give the named share. 0x1111 and 0x4444
// have 4 of 16 bits set, leaving 75% clear.
GM_FILL(TgmPSGray75FillPattern, sgmPSGray75FillPattern, 1111, 4444, 1111, 4444, 1111, 4444, 1111, 4444);
GM_FILL(TgmPSGray25FillPattern, sgmPSGray25FillPattern, EEEE, BBBB, EEEE, BBBB, EEEE, BBBB, EEEE, BBBB);
// Rows with no clear bit alternate with rows that have 4 of 16 clear, which averages 12.5%. The
// next pattern clears 2 of 16 in alternate rows, hence 6.25%.
GM_FILL(TgmPSGray125FillPattern, sgmPSGray125FillPattern, FFFF, EEEE, FFFF, BBBB, FFFF, EEEE, FFFF, BBBB);
GM_FILL(TgmPSGray625FillPattern, sgmPSGray625FillPattern, FFFF, FBFB, FFFF, BFBF, FFFF, FBFB, FFFF, BFBF);
GM_FILL(TgmPSHorizontalStripeFillPattern, sgmPSHorizontalStripeFillPattern, 0000, 0000, FFFF, FFFF, 0000, 0000, FFFF, FFFF);
GM_FILL(TgmPSVerticalStripeFillPattern, sgmPSVerticalStripeFillPattern, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999);
// The rows are 1100, 0110, 0011, 1001, moving one bit to the right per row; the diagonal stripe
// below moves to the left.
GM_FILL(TgmPSReverseDiagonalStripeFillPattern, sgmPSReverseDiagonalStripeFillPattern, CCCC, 6666, 3333, 9999, CCCC, 6666, 3333, 9999);
GM_FILL(TgmPSDiagonalStripeFillPattern, sgmPSDiagonalStripeFillPattern, CCCC, 9999, 3333, 6666, CCCC, 9999, 3333, 6666);
GM_FILL(TgmPSDiagonalCrossHatchFillPattern, sgmPSDiagonalCrossHatchFillPattern, CCCC, CCCC, 3333, 3333, CCCC, CCCC, 3333, 3333);
GM_FILL(TgmPSThickCrossHatchFillPattern, sgmPSThickCrossHatchFillPattern, CCCC, 0000, 3333, 0000, CCCC, 0000, 3333, 0000);
GM_FILL(TgmPSThinHorizontalStripeFillPattern, sgmPSThinHorizontalStripeFillPattern, 0000, FFFF, FFFF, FFFF, 0000, FFFF, FFFF, FFFF);
GM_FILL(TgmPSThinVerticalStripeFillPattern, sgmPSThinVerticalStripeFillPattern, BBBB, BBBB, BBBB, BBBB, BBBB, BBBB, BBBB, BBBB);
GM_FILL(TgmPSThinReverseDiagonalStripeFillPattern, sgmPSThinReverseDiagonalStripeFillPattern, DDDD, EEEE, 7777, BBBB, DDDD, EEEE, 7777, BBBB);
GM_FILL(TgmPSThinDiagonalStripeFillPattern, sgmPSThinDiagonalStripeFillPattern, EEEE, DDDD, BBBB, 7777, EEEE, DDDD, BBBB, 7777);
GM_FILL(TgmPSThinHorizontalCrossHatchFillPattern, sgmPSThinHorizontalCrossHatchFillPattern, 0000, BBBB, BBBB, BBBB, 0000, BBBB, BBBB, BBBB);
// Clear bits at 1, then 0 and 2, then 3, then 0 and 2, counted from the left of each group of
// four, form two crossing diagonals.
GM_FILL(TgmPSThinDiagonalCrossHatchFillPattern, sgmPSThinDiagonalCrossHatchFillPattern, BBBB, 5555, EEEE, 5555, BBBB, 5555, EEEE, 5555);
#undef GM_FILL

namespace {

// The size is written out: an entry too many does not compile, but a size too large would leave
// null pointers that the loops below pass to the factory.
const std::array<const TgmPSEdgePatternClass*, 17> EdgeRegistrationOrder = {
    &TgmPSMediumSolidEdgePattern, &TgmPSThickSolidEdgePattern, &TgmPSDottedEdgePattern,
    &TgmPSDashedEdgePattern, &TgmPSDashDotDotEdgePattern, &TgmPSDashDotEdgePattern,
    &TgmPSSlantedDashDotEdgePattern, &TgmPSMediumDashDotDotEdgePattern, &TgmPSHairEdgePattern,
    &TgmPSMediumDashDotEdgePattern, &TgmPSMediumDashedEdgePattern, &TgmPSDoubleLineSolidEdgePattern,
    &TgmPSDoubleWaveEdgePattern, &TgmPSHeavyWaveEdgePattern, &TgmPSWaveEdgePattern,
    &TgmPSLongDashedEdgePattern, &TgmPSThickLongDashedEdgePattern};

// The solid and 50% gray fills used in the style table are not defined here, so they are not in
// this list.
const std::array<const TgmPSFillPatternClass*, 16> FillRegistrationOrder = {
    &TgmPSGray75FillPattern, &TgmPSGray25FillPattern, &TgmPSGray125FillPattern, &TgmPSGray625FillPattern,
    &TgmPSHorizontalStripeFillPattern, &TgmPSVerticalStripeFillPattern, &TgmPSReverseDiagonalStripeFillPattern,
    &TgmPSDiagonalStripeFillPattern, &TgmPSDiagonalCrossHatchFillPattern, &TgmPSThickCrossHatchFillPattern,
    &TgmPSThinHorizontalStripeFillPattern, &TgmPSThinVerticalStripeFillPattern,
    &TgmPSThinReverseDiagonalStripeFillPattern, &TgmPSThinDiagonalStripeFillPattern,
    &TgmPSThinHorizontalCrossHatchFillPattern, &TgmPSThinDiagonalCrossHatchFillPattern};

} // namespace

const TgmPSEdgePatternClass* gmPSEdgePatternForBorderStyle(TgmSpreadSheetCellBorderStyle AStyle)
{
    // Indexed by the style's numeric value, so the rows must stay in the order of the enumeration.
    // The default and the thin style both print solid.
    static const std::array<const TgmPSEdgePatternClass*, gmSpreadSheetCellBorderStyleCount> table = {
        &TgmPSSolidEdgePattern,            // sscbsDefault
        &TgmPSHairEdgePattern,             // sscbsHair
        &TgmPSDottedEdgePattern,           // sscbsDotted
        &TgmPSDashDotDotEdgePattern,       // sscbsDashDotDot
        &TgmPSDashDotEdgePattern,          // sscbsDashDot
        &TgmPSDashedEdgePattern,           // sscbsDashed
        &TgmPSSolidEdgePattern,            // sscbsThin
        &TgmPSMediumDashDotDotEdgePattern, // sscbsMediumDashDotDot
        &TgmPSSlantedDashDotEdgePattern,   // sscbsSlantedDashDot
        &TgmPSMediumDashDotEdgePattern,    // sscbsMediumDashDot
        &TgmPSMediumDashedEdgePattern,     // sscbsMediumDashed
        &TgmPSMediumSolidEdgePattern,      // sscbsMedium
        &TgmPSThickSolidEdgePattern,       // sscbsThick
        &TgmPSDoubleLineSolidEdgePattern,  // sscbsDouble
        nullptr,                           // sscbsNone
    };
    // The cast makes a negative value huge, so it fails the range test too and gives nullptr, the
    // same answer as for no border.
    return size_t(AStyle) < table.size() ? table[AStyle] : nullptr;
}

const TgmPSFillPatternClass* gmPSFillPatternForFillStyle(TgmSpreadSheetCellFillStyle AStyle)
{
    // Also in enumeration order, which is not the registration order: here the thin diagonal cross
    // hatch comes before the horizontal one.
    static const std::array<const TgmPSFillPatternClass*, gmSpreadSheetCellFillStyleCount> table = {
        &TgmPSSolidFillPattern,
        &TgmPSGray75FillPattern,
        &TgmPSGray50FillPattern,
        &TgmPSGray25FillPattern,
        &TgmPSGray125FillPattern,
        &TgmPSGray625FillPattern,
        &TgmPSHorizontalStripeFillPattern,
        &TgmPSVerticalStripeFillPattern,
        &TgmPSReverseDiagonalStripeFillPattern,
        &TgmPSDiagonalStripeFillPattern,
        &TgmPSDiagonalCrossHatchFillPattern,
        &TgmPSThickCrossHatchFillPattern,
        &TgmPSThinHorizontalStripeFillPattern,
        &TgmPSThinVerticalStripeFillPattern,
        &TgmPSThinReverseDiagonalStripeFillPattern,
        &TgmPSThinDiagonalStripeFillPattern,
        &TgmPSThinDiagonalCrossHatchFillPattern,
        // The thin horizontal cross hatch stands for the thin-thick one.
        &TgmPSThinHorizontalCrossHatchFillPattern,
    };
    // A value out of range falls back to the solid fill, whereas the border lookup gives nullptr.
    return size_t(AStyle) < table.size() ? table[AStyle] : &TgmPSSolidFillPattern;
}

// A null pattern gives false, so the result of the border lookup can be passed straight in, even
// for sscbsNone.
bool gmPSIsDoubleLinePattern(const TgmPSEdgePatternClass* APattern)
{
    return APattern && APattern->InheritsFrom(&TgmPSDoubleLineSolidEdgePattern);
}

// Keeps no record of earlier calls, so calling it twice relies on the factory to accept a pattern
// it already has.
void gmPSRegisterExcelPatterns()
{
    TgmPSPatternFactory& factory = TgmPSPatternFactory::Instance();
    for (const TgmPSEdgePatternClass* pattern : EdgeRegistrationOrder)
        factory.RegisterEdgePattern(pattern);
    for (const TgmPSFillPatternClass* pattern : FillRegistrationOrder)
        factory.RegisterFillPattern(pattern);
}

// Fills are removed in the reverse of their registration order, edges in the same order as they
// were registered.
void gmPSUnregisterExcelPatterns()
{
    TgmPSPatternFactory& factory = TgmPSPatternFactory::Instance();
    for (auto it = FillRegistrationOrder.rbegin(); it != FillRegistrationOrder.rend(); ++it)
        factory.UnregisterFillPattern(*it);
    for (const TgmPSEdgePatternClass* pattern : EdgeRegistrationOrder)
        factory.UnregisterEdgePattern(pattern);
}
