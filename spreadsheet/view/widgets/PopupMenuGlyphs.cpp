/*
 * Builds the small pictures of menu items as SVG text and turns them into icons. The requested
 * value first goes through a switch that joins string pieces into the elements of the drawing,
 * then these are wrapped in an svg element with a 16 by 16 view box, and last the text becomes a
 * QIcon. Empty text means "no picture" at each step, which is how pmgNone ends as a null icon.
 * Colours and common attributes are macros, since they have to merge with the string literals
 * around them, and they are undefined again after their last use.
 */
#include "spreadsheet/view/widgets/PopupMenuGlyphs.h"

#include "platform/widgets/SvgIcon.h"

namespace {

// Ink for outlines; blue for the sheet's own things, green for adding, red
// for taking away, as the ribbon's pictures use them.
#define PM_INK "#303030"
#define PM_BLUE "#2b579a"
#define PM_GREEN "#217346"
#define PM_RED "#c0392b"
// These are attributes for the inside of a tag, so the literal before the macro must end with a
// space and the one after it has to close the tag.
#define PM_OUTLINE "stroke='" PM_INK "' stroke-width='1' stroke-linejoin='round'"

// A small sheet of two rows and two columns, upper left.
constexpr const char* GlyphSheet = "<path d='M1.5 2.5h11v9h-11z' fill='#fff' " PM_OUTLINE "/>"
                                   "<path d='M1.5 7h11M7 2.5v9' stroke='" PM_INK "' stroke-width='.8'/>";
// A note with a tail, upper left.
constexpr const char* GlyphNote =
    "<path d='M1.5 1.5h12v8H7l-3 3v-3H1.5z' fill='#fff6cc' stroke='#8a6d1a' stroke-linejoin='round'/>";
// Two links of a chain.
constexpr const char* GlyphChain = "<g fill='none' stroke='" PM_BLUE "' stroke-width='1.6'>"
                              "<rect x='1' y='5' width='8' height='5' rx='2.5'/><rect x='6' y='5' width='8' "
                              "height='5' rx='2.5'/></g>";
// Marks at the lower right.
constexpr const char* GlyphPlus =
    "<path d='M12 9v6M9 12h6' stroke='" PM_GREEN "' stroke-width='2' stroke-linecap='round'/>";
constexpr const char* GlyphCross =
    "<path d='M9.5 9.5l5 5M14.5 9.5l-5 5' stroke='" PM_RED "' stroke-width='2' stroke-linecap='round'/>";
constexpr const char* GlyphPen =
    "<path d='M8.5 15l.5-2.5 5-5 2 2-5 5z' fill='#f2c94c' stroke='" PM_INK "' stroke-width='.8' "
    "stroke-linejoin='round'/>";
// A cell wide as two, with arrows along its middle.
constexpr const char* GlyphWideCell = "<rect x='.5' y='4.5' width='15' height='7' fill='#fff' " PM_OUTLINE "/>";
// The argument must be a string literal, because it is joined with its neighbours at compile time.
#define PM_ARROWS(d) "<path d='" d "' fill='none' stroke='" PM_BLUE "' stroke-width='1.3' stroke-linecap='round' " \
                     "stroke-linejoin='round'/>"

// SVG paints elements in the order of the text, so a later piece covers an earlier one. That is
// why the pen, plus and cross are appended last.
QByteArray PopupGlyphBody(TgmSpreadSheetPopupMenuGlyph AGlyph)
{
    switch (AGlyph) {
    case pmgCut:
        return "<path d='M4.5 1l6 9M11.5 1l-6 9' stroke='" PM_INK "' stroke-width='1.4' stroke-linecap='round'/>"
               "<circle cx='4.5' cy='12.5' r='2.3' fill='none' stroke='" PM_BLUE "' stroke-width='1.4'/>"
               "<circle cx='11.5' cy='12.5' r='2.3' fill='none' stroke='" PM_BLUE "' stroke-width='1.4'/>";
    case pmgCopy:
        return "<path d='M1.5 1.5h7v9h-7z' fill='#fff' " PM_OUTLINE "/><path d='M6.5 5.5h8v9h-8z' fill='#fff' "
               PM_OUTLINE "/><path d='M8.5 8.5h4M8.5 11h4' stroke='" PM_INK "' stroke-width='.8'/>";
    case pmgPaste:
        return "<rect x='1.5' y='2.5' width='10' height='12' rx='1' fill='#c8a165' stroke='#7a5a2a'/>"
               "<rect x='4' y='1' width='5' height='3' rx='.5' fill='#e0e0e0' stroke='" PM_INK "' "
               "stroke-width='.8'/><path d='M7.5 6.5h7v8h-7z' fill='#fff' " PM_OUTLINE "/>";
    case pmgMerge:
        // Arrows from both sides meet in the middle.
        return QByteArray(GlyphWideCell) + PM_ARROWS("M2 8h4.5M4.5 6l2 2-2 2M14 8H9.5M11.5 6l-2 2 2 2");
    case pmgUnmerge:
        return QByteArray(GlyphWideCell) + "<path d='M8 4.5v7' stroke='" PM_INK "'/>" +
               PM_ARROWS("M6.5 8H2M4 6L2 8l2 2M9.5 8H14M12 6l2 2-2 2");
    case pmgFormatCells:
        // One operand has to be a QByteArray here: two plain character pointers can't be added.
        return QByteArray(GlyphSheet) + "<rect x='7.5' y='7.5' width='4.5' height='3.5' fill='" PM_BLUE "'/>" +
               GlyphPen;
    case pmgInsertComment:
        return QByteArray(GlyphNote) + GlyphPlus;
    case pmgEditComment:
        return QByteArray(GlyphNote) + GlyphPen;
    case pmgDeleteComment:
        return QByteArray(GlyphNote) + GlyphCross;
    case pmgHyperlink:
        return GlyphChain;
    case pmgDeleteHyperlink:
        // Both links move up from y 5 to y 2. With a height of 5 they then end at 7, above the
        // cross that starts at 9.5. The replacement looks for the exact text in GlyphChain, so
        // another spelling there would leave the links in place without any error.
        return QByteArray(GlyphChain).replace("y='5'", "y='2'") + GlyphCross;
    case pmgBringToFront:
        // The squares overlap between 6.5 and 9.5. Here the blue one comes second and covers the
        // corner of the dashed one; pmgSendToBack has the reverse order, so the white one covers
        // the blue.
        return "<rect x='1.5' y='1.5' width='8' height='8' fill='#fff' stroke='#909090' stroke-dasharray='1.5 1'/>"
               "<rect x='6.5' y='6.5' width='8' height='8' fill='" PM_BLUE "' " PM_OUTLINE "/>";
    case pmgSendToBack:
        return "<rect x='6.5' y='6.5' width='8' height='8' fill='" PM_BLUE "' " PM_OUTLINE "/>"
               "<rect x='1.5' y='1.5' width='8' height='8' fill='#fff' " PM_OUTLINE "/>";
    case pmgInsertSheet:
        // The white disc reaches from 8 to 16 in both directions and wipes out the sheet's lines
        // there, so that the mark drawn over it stays readable.
        return QByteArray(GlyphSheet) + "<circle cx='12' cy='12' r='4' fill='#fff'/>" + GlyphPlus;
    case pmgRemoveSheet:
        return QByteArray(GlyphSheet) + "<circle cx='12' cy='12' r='4' fill='#fff'/>" + GlyphCross;
    case pmgProtection:
        return "<path d='M5 7V5a3 3 0 0 1 6 0v2' fill='none' stroke='" PM_INK "' stroke-width='1.5'/>"
               "<rect x='3' y='7' width='10' height='8' rx='1' fill='#d4a017' " PM_OUTLINE "/>"
               "<path d='M8 10v2' stroke='" PM_INK "' stroke-width='1.5' stroke-linecap='round'/>";
    case pmgNone:
        break;
    }
    return {};
}

#undef PM_ARROWS
#undef PM_OUTLINE
#undef PM_RED
#undef PM_GREEN
#undef PM_BLUE
#undef PM_INK

} // namespace

QByteArray gmSpreadSheetPopupMenuGlyphSvg(TgmSpreadSheetPopupMenuGlyph AGlyph)
{
    const QByteArray body = PopupGlyphBody(AGlyph);
    // Without this test pmgNone would become an svg element with nothing in it, which is not empty
    // text, and the caller would not return a null icon.
    if (body.isEmpty())
        return {};
    return "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' viewBox='0 0 16 16'>" + body + "</svg>";
}

QIcon gmSpreadSheetPopupMenuGlyph(TgmSpreadSheetPopupMenuGlyph AGlyph)
{
    const QByteArray svg = gmSpreadSheetPopupMenuGlyphSvg(AGlyph);
    return svg.isEmpty() ? QIcon() : uiSvgIcon(svg);
}
