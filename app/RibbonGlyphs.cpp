/*
 * Draws the ribbon's pictures from code. An SVG glyph is put together by Body from shared
 * fragments and small helpers, on a canvas 32 units square; gmRibbonGlyphSvg adds the root element
 * and gmRibbonGlyph makes the icon. Elements paint in the order they are joined, so a later one
 * covers an earlier one, and many glyphs depend on that. The colour buttons take another path:
 * gmColorGalleryPicture paints a base image with its lower quarter free, and gmDrawColorGlyph
 * fills that quarter with the current colour.
 */
#include "app/RibbonGlyphs.h"

#include "platform/widgets/SvgIcon.h"

#include <QColor>
#include <QPainter>
#include <QPolygonF>

#include <array>

namespace {

// The pieces the glyphs are built of. Ink for outlines, and a few colours
// that say what a command does: blue for the sheet's own things, green for
// adding, red for taking away.
#define INK "#303030"
// The colours are macros, not constants, because the fragments rely on neighbouring string
// literals being joined at compile time.
#define BLUE "#2b579a"
#define GREEN "#217346"
#define RED "#c0392b"
// #w turns the argument into text, so STROKE(1.5) yields stroke-width='1.5'. The result has no
// space at either end; the literal before it must supply one.
#define STROKE(w) "stroke='" INK "' stroke-width='" #w "' stroke-linecap='round' stroke-linejoin='round'"
// SVG fills a path with black unless told otherwise, so open lines need the explicit fill='none'.
#define LINE(w) "fill='none' " STROKE(w)

// A sheet: a grid of three rows and three columns.
constexpr const char* Sheet = "<rect x='3' y='6' width='26' height='21' fill='#fff' stroke='" INK "' stroke-width='1.5'/>"
                              "<path d='M3 13h26M3 20h26M12 6v21M20 6v21' stroke='" INK "' stroke-width='1'/>";
// A page with its corner turned down.
constexpr const char* Page = "<path d='M7 3h12l6 6v20H7z' fill='#fff' " STROKE(1.5) "/><path d='M19 3v6h6' " LINE(1.5) "/>";
// A speech bubble, for the comment commands.
constexpr const char* Bubble =
    "<path d='M4 5h24v15H14l-6 6v-6H4z' fill='#fff6cc' stroke='#8a6d1a' stroke-width='1.5' stroke-linejoin='round'/>";
// A book, for the function libraries; a sign goes on its cover.
constexpr const char* Book = "<path d='M6 4h18v24H8a2 2 0 0 1-2-2z' fill='" BLUE "'/>"
                             "<path d='M8 24h16v4H8a2 2 0 0 1 0-4z' fill='#fff' stroke='" BLUE "'/>";
// A magnifying glass at the lower right.
constexpr const char* Lens = "<circle cx='14' cy='14' r='8' fill='#e8eef7' stroke='" INK "' stroke-width='2.5'/>"
                             "<path d='M20 20l8 8' stroke='" INK "' stroke-width='3.5' stroke-linecap='round'/>";
// A padlock at the lower right.
constexpr const char* Lock = "<path d='M20 19v-3a4 4 0 0 1 8 0v3' fill='none' stroke='" INK "' stroke-width='2'/>"
                             "<rect x='18' y='19' width='12' height='10' rx='1' fill='#d4a017' stroke='" INK "'/>";
// The marks sit in the lower right corner, to be laid over another drawing: this one is centred on
// (25, 23) and the cross on (24, 23).
constexpr const char* PlusMark = "<path d='M25 18v10M20 23h10' stroke='" GREEN "' stroke-width='3' stroke-linecap='round'/>";
constexpr const char* CrossMark = "<path d='M20 19l8 8M28 19l-8 8' stroke='" RED "' stroke-width='3' stroke-linecap='round'/>";
constexpr const char* Pencil = "<path d='M17 29l1-5 9-9 4 4-9 9z' fill='#f2c94c' stroke='" INK "' stroke-linejoin='round'/>";

// One centred piece of text: x 16 is the middle of the canvas and AY is the baseline, not the top.
// AStyle is inserted as further attributes and AText as it stands, so a character with a meaning
// in XML would have to be escaped by the caller.
QByteArray Text(const char* AText, int ASize, const char* AStyle = "", int AY = 23)
{
    return QByteArray("<text x='16' y='") + QByteArray::number(AY) + "' font-family='DejaVu Serif' font-size='" +
           QByteArray::number(ASize) + "' text-anchor='middle' fill='" INK "' " + AStyle + ">" + AText + "</text>";
}

// Lines of text set as an alignment command sets them: AX and AWidth per
// line, at the given heights.
QByteArray TextLines(std::initializer_list<std::array<int, 3>> ALines)
{
    QByteArray path;
    // Each entry is x, y, width in that order. {4, 6, 24} and {4, 13, 16} give "M4 6h24M4 13h16";
    // every M starts a new line, so one path element holds them all.
    for (const auto& [x, y, width] : ALines)
        path += "M" + QByteArray::number(x) + " " + QByteArray::number(y) + "h" + QByteArray::number(width);
    return "<path d='" + path + "' " LINE(2.5) "/>";
}

QByteArray VerticalAlign(int ATop, int AEdge)
{
    return TextLines({{{9, ATop, 14}}, {{9, ATop + 5, 14}}, {{9, ATop + 10, 14}}}) +
           "<path d='M3 " + QByteArray::number(AEdge) + "h26' stroke='" BLUE "' stroke-width='2'/>";
}

// ASign is centred at x 15, the middle of a cover that runs from 6 to 24, not at the middle of the
// canvas.
QByteArray FunctionBook(const char* ASign)
{
    return QByteArray(Book) + "<text x='15' y='19' font-family='DejaVu Sans' font-weight='bold' font-size='13' "
                              "text-anchor='middle' fill='#fff'>" + ASign + "</text>";
}

// The arrow points down in both glyphs; the order of the two letters alone tells the direction.
QByteArray SortGlyph(const char* AFirst, const char* ALast)
{
    return QByteArray("<text x='9' y='13' font-family='DejaVu Sans' font-size='11' text-anchor='middle' fill='" INK
                      "'>") + AFirst + "</text><text x='9' y='28' font-family='DejaVu Sans' font-size='11' "
                                        "text-anchor='middle' fill='" INK "'>" + ALast + "</text>"
           "<path d='M23 4v22M18 21l5 6 5-6' " LINE(2.5) "/>";
}

QByteArray GroupGlyph(bool APlus)
{
    // The path data stays open until after the choice: "M5 9h6" alone is a minus, and "M8 6v6"
    // added to it makes a plus. Both strokes cross at (8, 9), the centre of the box.
    return QByteArray("<path d='M14 6h14M14 13h14M14 20h14M14 27h14' " LINE(2) "/>"
                      "<path d='M8 9v15h3' fill='none' stroke='" BLUE "' stroke-width='2'/>"
                      "<rect x='2' y='3' width='12' height='12' rx='2' fill='#fff' stroke='" BLUE "' stroke-width='1.5'/>"
                      "<path d='M5 9h6") + (APlus ? "M8 6v6" : "") + "' stroke='" BLUE "' stroke-width='2'/>";
}

// AMark is path data, to be drawn around the lens centre (14, 14). It needs no fill='none' as long
// as it has straight strokes alone, which enclose no area.
QByteArray ZoomGlyph(const char* AMark)
{
    return QByteArray(Lens) + "<path d='" + AMark + "' stroke='" INK "' stroke-width='2.5' stroke-linecap='round'/>";
}

// Returns the elements inside the root. Where two fragments are joined, the first is wrapped in
// QByteArray, since two plain C strings cannot be added.
QByteArray Body(TRibbonGlyph AGlyph)
{
    // There is no default case, so a compiler that checks enum switches can point out a new glyph
    // without a drawing.
    switch (AGlyph) {
    case rgNewDocument:
        return QByteArray(Page) + PlusMark;
    case rgOpenDocument:
        // The back of the folder comes first; the front flap is painted over its lower part.
        return "<path d='M3 8h9l3 3h14v16H3z' fill='#f2c94c' stroke='#8a6d1a' stroke-width='1.5' stroke-linejoin='round'/>"
               "<path d='M3 27l4-11h24l-4 11z' fill='#f7dc85' stroke='#8a6d1a' stroke-width='1.5' stroke-linejoin='round'/>";
    case rgSaveDocument:
        return "<path d='M5 5h19l3 3v19H5z' fill='" BLUE "'/><rect x='10' y='5' width='11' height='8' fill='#fff'/>"
               "<rect x='9' y='18' width='14' height='9' fill='#e8eef7'/>";
    case rgSaveDocumentAs:
        // A smaller disk than the one for saving, from 3 to 23, which leaves the lower right
        // corner to the pencil.
        return QByteArray("<path d='M3 3h17l3 3v17H3z' fill='" BLUE "'/><rect x='7' y='3' width='10' height='7' fill='#fff'/>"
                          "<rect x='6' y='15' width='13' height='8' fill='#e8eef7'/>") + Pencil;
    case rgPrint:
        // The order makes the printer: the sheet going in, the body over its lower edge, then the
        // sheet coming out over the body.
        return "<rect x='9' y='4' width='14' height='9' fill='#fff' stroke='" INK "' stroke-width='1.5'/>"
               "<rect x='3' y='12' width='26' height='11' rx='2' fill='#6a6a6a'/>"
               "<rect x='9' y='19' width='14' height='9' fill='#fff' stroke='" INK "' stroke-width='1.5'/>"
               "<path d='M12 23h8M12 26h6' stroke='" INK "'/>";
    case rgPrintPreview:
        return QByteArray(Page) + "<circle cx='16' cy='18' r='5' fill='#e8eef7' stroke='" INK "' stroke-width='2'/>"
                                  "<path d='M20 22l6 6' stroke='" INK "' stroke-width='3' stroke-linecap='round'/>";
    case rgPageSetup:
        return QByteArray(Page) + "<rect x='10' y='12' width='12' height='13' fill='none' stroke='" BLUE
                                  "' stroke-dasharray='2 1.5'/>";
    case rgUndo:
        return "<path d='M9 12h12a6.5 6.5 0 0 1 0 13h-7' fill='none' stroke='" BLUE "' stroke-width='3' stroke-linecap='round'/>"
               "<path d='M13 6l-6 6 6 6' fill='none' stroke='" BLUE "' stroke-width='3' stroke-linecap='round' stroke-linejoin='round'/>";
    case rgRedo:
        // The matrix maps x to 32 - x, so the arrow tip at x 7 lands at 25. A change to the undo
        // drawing therefore shows here too.
        return "<g transform='matrix(-1 0 0 1 32 0)'>" + Body(rgUndo) + "</g>";
    case rgPaste:
        return "<rect x='5' y='5' width='20' height='24' rx='2' fill='#c8a165' stroke='#7a5a2a' stroke-width='1.5'/>"
               "<rect x='10' y='2' width='10' height='6' rx='1' fill='#e0e0e0' stroke='" INK "'/>"
               "<path d='M14 12h15v17H14z' fill='#fff' stroke='" INK "' stroke-width='1.5'/>"
               "<path d='M17 17h9M17 21h9M17 25h6' stroke='" INK "'/>";
    case rgCut:
        return "<path d='M9 3l12 17M23 3L11 20' " LINE(2.5) "/>"
               "<circle cx='9' cy='24' r='4.5' fill='none' stroke='" BLUE "' stroke-width='2.5'/>"
               "<circle cx='23' cy='24' r='4.5' fill='none' stroke='" BLUE "' stroke-width='2.5'/>";
    case rgCopy:
        // The white fill of the second sheet hides the corner of the first where they overlap.
        return "<path d='M4 3h13v18H4z' fill='#fff' " STROKE(1.5) "/><path d='M12 10h15v19H12z' fill='#fff' " STROKE(1.5) "/>"
               "<path d='M15 15h9M15 19h9M15 23h6' stroke='" INK "'/>";
    case rgIncreaseFontSize:
        // The larger and the smaller letter share the baseline 26, so they differ in height alone;
        // the triangle's tip is up here and down in the next case.
        return Text("A", 22, "", 26) + "<path d='M22 10l5-6 5 6z' fill='" BLUE "'/>";
    case rgDecreaseFontSize:
        return Text("A", 17, "", 26) + "<path d='M22 4l5 6 5-6z' fill='" BLUE "'/>";
    // The letters of the font commands as Russian office programs show
    // them: Ж for полужирный, К for курсив, Ч for подчёркнутый.
    case rgBold:
        return Text("Ж", 24, "font-weight='bold'");
    case rgItalic:
        return Text("К", 24, "font-style='italic'");
    case rgUnderline:
        // The baseline is raised from 23 to 21 to leave room for the rule at 27.
        return Text("Ч", 22, "", 21) + "<path d='M7 27h18' stroke='" INK "' stroke-width='2'/>";
    case rgStrikeout:
        // The line at 17 runs through the letters, which stand on the baseline 21.
        return Text("abc", 15, "", 21) + "<path d='M3 17h26' stroke='" INK "' stroke-width='2'/>";
    case rgBorders:
        return "<path d='M4 4h24v24H4zM4 16h24M16 4v24' fill='none' stroke='#909090' stroke-dasharray='2 2'/>"
               "<path d='M3 28h26' stroke='" INK "' stroke-width='3'/>";
    case rgAlignTop:
        return VerticalAlign(8, 3);
    case rgAlignMiddle:
        return VerticalAlign(11, 16);
    case rgAlignBottom:
        return VerticalAlign(14, 29);
    case rgAlignLeft:
        // All lines start at x 4.
        return TextLines({{{4, 6, 24}}, {{4, 13, 16}}, {{4, 20, 24}}, {{4, 27, 12}}});
    case rgAlignCenter:
        // All lines have their middle at x 16: 4 + 12, 8 + 8 and 10 + 6.
        return TextLines({{{4, 6, 24}}, {{8, 13, 16}}, {{4, 20, 24}}, {{10, 27, 12}}});
    case rgAlignRight:
        // All lines end at x 28: 4 + 24, 12 + 16 and 16 + 12.
        return TextLines({{{4, 6, 24}}, {{12, 13, 16}}, {{4, 20, 24}}, {{16, 27, 12}}});
    case rgIndentLess:
        // The middle lines start at 14, which leaves a gap on the left for the triangle. Its tip
        // is at x 5 here and at x 10 in the opposite command; the lines are the same.
        return TextLines({{{4, 6, 24}}, {{14, 13, 14}}, {{14, 20, 14}}, {{4, 27, 24}}}) +
               "<path d='M10 13l-5 3.5 5 3.5z' fill='" BLUE "'/>";
    case rgIndentMore:
        return TextLines({{{4, 6, 24}}, {{14, 13, 14}}, {{14, 20, 14}}, {{4, 27, 24}}}) +
               "<path d='M5 13l5 3.5-5 3.5z' fill='" BLUE "'/>";
    case rgWrapText:
        // The long second line bends back through a half circle of radius 4.5, from y 16 to 25,
        // and its arrowhead ends just right of the short last line.
        return TextLines({{{4, 7, 24}}, {{4, 25, 12}}}) +
               "<path d='M4 16h19a4.5 4.5 0 0 1 0 9h-5' " LINE(2.5) "/><path d='M21 21l-4 4 4 4' " LINE(2.5) "/>";
    case rgMergeCells:
        return "<rect x='2' y='8' width='28' height='16' fill='#fff' stroke='" INK "' stroke-width='1.5'/>"
               "<path d='M7 16h18M11 12l-4 4 4 4M21 12l4 4-4 4' fill='none' stroke='" BLUE
               "' stroke-width='2' stroke-linecap='round' stroke-linejoin='round'/>";
    case rgInsertCells:
        // The white disc between the grid and the mark blanks the grid lines, which would
        // otherwise run through the mark.
        return QByteArray(Sheet) + "<circle cx='24' cy='23' r='7' fill='#fff'/>" + PlusMark;
    case rgDeleteCells:
        return QByteArray(Sheet) + "<circle cx='24' cy='23' r='7' fill='#fff'/>" + CrossMark;
    case rgFormatCells:
        // The blue rectangle is exactly the middle cell, between the grid lines at 12 and 20
        // across and 13 and 20 down; moving the grid in Sheet means moving it too.
        return QByteArray(Sheet) + "<rect x='12' y='13' width='8' height='7' fill='" BLUE "'/>"
                                   "<path d='M16 1v4M13 3l3 3 3-3' " LINE(1.5) "/>";
    case rgClear:
        return "<path d='M4 20L16 7l11 10-9 10H11z' fill='#f4a6a6' stroke='" INK "' stroke-width='1.5' stroke-linejoin='round'/>"
               "<path d='M10 14l11 10M11 27h18' " LINE(1.5) "/>";
    case rgFind:
        return Lens;
    case rgConditionalFormatting:
        // Three cells on the diagonal, each filled one unit inside its lines: the first cell spans
        // 3 to 12, its fill 4 to 11. The fills are painted after the grid and would cover it
        // otherwise.
        return QByteArray(Sheet) + "<rect x='4' y='7' width='7' height='5' fill='#f4a6a6'/>"
                                   "<rect x='13' y='14' width='6' height='5' fill='#f2c94c'/>"
                                   "<rect x='21' y='21' width='7' height='5' fill='#8fd19e'/>";
    case rgPicture:
        return "<rect x='3' y='5' width='26' height='22' rx='1' fill='#e8eef7' stroke='" INK "' stroke-width='1.5'/>"
               "<circle cx='22' cy='11' r='3' fill='#f2c94c'/><path d='M3 25l9-10 7 7 4-4 6 6v3H3z' fill='" GREEN "'/>";
    case rgHyperlink:
        // The group gives both links their stroke; they overlap between x 14 and 18, which joins
        // them.
        return "<g fill='none' stroke='" BLUE "' stroke-width='3'><rect x='2' y='11' width='16' height='10' rx='5'/>"
               "<rect x='14' y='11' width='16' height='10' rx='5'/></g>";
    case rgMargins:
        return QByteArray(Page) + "<path d='M7 12h18M7 25h18M11 3v26M21 9v20' stroke='" BLUE "' stroke-dasharray='2 1.5'/>";
    case rgOrientation:
        // The same sheet twice, 13 by 20 upright and 20 by 13 on its side.
        return "<path d='M3 3h13v20H3z' fill='#fff' " STROKE(1.5) "/><path d='M10 16h20v13H10z' fill='#fff' " STROKE(1.5) "/>"
               "<path d='M24 6a6 6 0 0 1 4 6M26 12l2 1 1-2' fill='none' stroke='" BLUE "' stroke-width='1.5'/>";
    case rgPaperSize:
        return "<path d='M3 3h16v26H3z' fill='#fff' " STROKE(1.5) "/><path d='M14 13h15v16H14z' fill='#e8eef7' " STROKE(1.5) "/>";
    case rgPrintArea:
        return QByteArray(Sheet) + "<rect x='7' y='9' width='17' height='14' fill='none' stroke='" BLUE
                                   "' stroke-width='2' stroke-dasharray='3 2'/>";
    case rgPageBreaks:
        // The sides of the page are left open between y 14 and 20, so that the dashed break at 17
        // stands clear.
        return "<path d='M7 3h18v11M25 20v9H7V20M7 14V3' fill='#fff' " STROKE(1.5) "/>"
               "<path d='M2 17h28' stroke='" BLUE "' stroke-width='2' stroke-dasharray='3 2'/>";
    case rgPrintTitles:
        return QByteArray(Page) + "<rect x='7' y='9' width='18' height='5' fill='" BLUE "'/>"
                                  "<path d='M10 18h12M10 22h12M10 26h8' stroke='" INK "'/>";
    case rgAutoSum:
        return "<path d='M25 5H8l9 11-9 11h17' " LINE(3) "/>";
    case rgFinancialFunctions:
        // The sign is a rouble, the mathematical one below is pi and the one for more functions is
        // an ellipsis. They reach the SVG as the bytes of a narrow literal, so they depend on it
        // being encoded as UTF-8.
        return FunctionBook("\u20BD");
    case rgLogicalFunctions:
        return FunctionBook("?");
    case rgTextFunctions:
        return FunctionBook("A");
    case rgDateTimeFunctions:
        // The white dial hides part of the cover, so that the dark hands can be seen.
        return QByteArray(Book) + "<circle cx='15' cy='13' r='7' fill='#fff'/><path d='M15 9v4h3' " LINE(1.5) "/>";
    case rgLookupFunctions:
        return QByteArray(Book) + "<circle cx='14' cy='12' r='5' fill='none' stroke='#fff' stroke-width='2'/>"
                                  "<path d='M18 16l4 4' stroke='#fff' stroke-width='2.5' stroke-linecap='round'/>";
    case rgMathFunctions:
        return FunctionBook("\u03C0");
    case rgMoreFunctions:
        return FunctionBook("\u2026");
    case rgSortAscending:
        // The first and last letters of the Russian alphabet, А over Я; descending swaps them.
        return SortGlyph("\u0410", "\u042F");
    case rgSortDescending:
        return SortGlyph("\u042F", "\u0410");
    case rgGroup:
        return GroupGlyph(true);
    case rgUngroup:
        return GroupGlyph(false);
    case rgNewComment:
        return QByteArray(Bubble) + PlusMark;
    case rgEditComment:
        return QByteArray(Bubble) + Pencil;
    case rgDeleteComment:
        return QByteArray(Bubble) + CrossMark;
    case rgPreviousComment:
        return QByteArray(Bubble) + "<path d='M20 12h-9M14 8l-4 4 4 4' " LINE(2.5) "/>";
    case rgNextComment:
        return QByteArray(Bubble) + "<path d='M11 12h9M17 8l4 4-4 4' " LINE(2.5) "/>";
    case rgShowComments:
        // The front bubble is made by editing the text of Bubble, giving the path "M2
        // 9h22v14H12l-5 5v-5H2z" over the one behind. replace does nothing when its search text is
        // absent, so a change to the path in Bubble must be repeated in these strings.
        return "<path d='M8 2h22v13h-4' fill='#fff6cc' stroke='#8a6d1a' stroke-width='1.5' stroke-linejoin='round'/>" +
               QByteArray(Bubble).replace("M4 5h24", "M2 9h22").replace("v15H14l-6 6v-6H4z", "v14H12l-5 5v-5H2z");
    case rgProtectSheet:
        // The disc of radius 8 clears the grid behind the padlock, as for inserting and deleting
        // cells.
        return QByteArray(Sheet) + "<circle cx='24' cy='22' r='8' fill='#fff'/>" + Lock;
    case rgProtectWorkbook:
        return QByteArray(Book) + Lock;
    case rgZoomOut:
        // The strokes run from 10 to 18, 4 units to either side of the lens centre at 14.
        return ZoomGlyph("M10 14h8");
    case rgZoomIn:
        return ZoomGlyph("M10 14h8M14 10v8");
    case rgZoomDefault:
        return QByteArray(Lens) + "<text x='14' y='17' font-family='DejaVu Sans' font-size='8' font-weight='bold' "
                                  "text-anchor='middle' fill='" INK "'>1:1</text>";
    case rgFreezePanes:
        // Repeats the grid's own lines at y 13 and x 12, thicker and in blue, so it has to follow
        // the coordinates in Sheet.
        return QByteArray(Sheet) + "<path d='M3 13h26M12 6v21' stroke='" BLUE "' stroke-width='2.5'/>";
    case rgShowHeaders:
        return "<rect x='3' y='6' width='26' height='21' fill='#fff' stroke='" INK "' stroke-width='1.5'/>"
               "<path d='M3 6h26v5H3zM3 6h5v21H3z' fill='#c9d4e6'/>"
               "<path d='M3 11h26M8 6v21' stroke='" INK "'/>";
    case rgShowGrid:
        return Sheet;
    // Has no picture. It and values outside the enumeration give an empty body, which still
    // becomes a valid but blank SVG.
    case rgGlyphCount:
        break;
    }
    return {};
}

#undef LINE
#undef STROKE
#undef RED
#undef GREEN
#undef BLUE
#undef INK

} // namespace

// The viewBox sets the 32 by 32 units that all coordinates in the fragments refer to.
QByteArray gmRibbonGlyphSvg(TRibbonGlyph AGlyph)
{
    return "<svg xmlns='http://www.w3.org/2000/svg' width='32' height='32' viewBox='0 0 32 32'>" + Body(AGlyph) +
           "</svg>";
}

QIcon gmRibbonGlyph(TRibbonGlyph AGlyph)
{
    return uiSvgIcon(gmRibbonGlyphSvg(AGlyph));
}

// Both pictures stay in the upper 24 rows: the letter is centred in a box 24 high and the bucket
// reaches down to 21. The 8 rows below are left for the colour strip.
QImage gmColorGalleryPicture(TColorGalleryPicture AKind)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (AKind == cgpFont) {
        QFont font(QStringLiteral("DejaVu Sans"));
        // A size in pixels, not points, keeps the letter the same whatever the screen's
        // resolution.
        font.setPixelSize(22);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(0x30, 0x30, 0x30));
        painter.drawText(QRect(0, 0, 32, 24), Qt::AlignCenter, QStringLiteral("A"));
    } else {
        painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 2));
        painter.setBrush(QColor(0xf0, 0xf0, 0xf0));
        QPolygonF bucket;
        bucket << QPointF(6, 10) << QPointF(16, 2) << QPointF(26, 12) << QPointF(16, 21);
        painter.drawPolygon(bucket);
        painter.setBrush(QColor(0x30, 0x30, 0x30));
        painter.drawEllipse(QRectF(25, 14, 4, 6));
    }
    return image;
}

// Works on copies, so one base picture can serve for any number of colours.
QImage gmDrawColorGlyph(const QImage& APicture, const QColor& AColor)
{
    QImage strip(32, 8, QImage::Format_ARGB32_Premultiplied);
    QColor opaque = AColor;
    // The strip shows the colour at full strength; a half transparent red appears as solid red.
    opaque.setAlpha(255);
    strip.fill(opaque);
    QImage glyph = APicture.convertToFormat(QImage::Format_ARGB32_Premultiplied).scaled(32, 32);
    {
        // The inner block ends the painter before the image it paints on is changed further and
        // returned.
        QPainter painter(&glyph);
        // Source replaces the pixels in rows 24 to 31 instead of blending with what the picture
        // has there.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 24, strip);
        // Back to blending, so that the picture's transparent pixels let the strip show; in Source
        // mode they would erase it. Parts of a picture that reach into the strip end up on top of
        // it.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(0, 0, APicture);
    }
    // The 32 pixels now count as 16 logical units. Set before painting, the ratio would also scale
    // the painter's coordinates, and the strip at 24 would fall outside the image.
    glyph.setDevicePixelRatio(2.0);
    return glyph;
}
