/*
 * Computes, draws and stores the cells of a printed sheet: text with an icon, a data bar and an
 * indent, four separate borders per cell, and the arrow line of a comment. Border data sits in
 * each item as a colour and pattern per side plus two packed words, one holding how far a line is
 * cut back at its ends and one holding which corners are mitred. Those words are filled by
 * CalculateBorderSubs and CalculateBorderSlants, which look at neighbours through
 * TgmPSGridCellsAdapter, and DrawBorders later reads them, so the calculation has to come before
 * drawing. Storing runs through WriteData and ReadData, which call virtual hooks that each class
 * extends; the two sides must keep the same field order.
 */
#include "spreadsheet/printing/ReportCellSSString.h"

#include "platform/Canvas.h"
#include "platform/printing/ReportRenderer.h"
#include "platform/printing/ReportStream.h"
#include "spreadsheet/printing/ExcelPatterns.h"
#include "spreadsheet/view/ConditionalFormattingIcons.h"

#include <algorithm>
#include <cmath>

// The two parts add up to the full width: a thickness of 3 gives 1 outer and 2 inner, a thickness
// of 1 gives 0 outer and 1 inner. A missing pattern reaches nowhere, while a pattern with a
// thickness below 1 counts as 1.
int gmPSBorderSalient(const TgmPSEdgePatternClass* APattern, TgmPSBorderSalientType AType)
{
    if (!APattern)
        return 0;
    // A line of thickness w is centred on the cell edge, the odd unit
    // inside: w / 2 outside, the rest inside.
    const int width = std::max(1, APattern->Thickness);
    return AType == bstOuter ? width / 2 : width - width / 2;
}

// TgmReportCellBaseSSString

namespace {

// The first builds of the printing system that stored the indent, and the
// icon with the data bar.
constexpr TgmPSVersion IndentVersion{4, 20140104};
constexpr TgmPSVersion IconAndDataBarVersion{4, 20150200};

// Inside the item's own lines.
TRect InnerBounds(const TRect& R, int AThickness)
{
    return TRect(R.Left + AThickness, R.Top + AThickness, R.Right - AThickness, R.Bottom - AThickness);
}

} // namespace

// The steps run from weakest to strongest: the base rectangle, then the icon's right edge, then
// the indent, then the text extents. With an icon ending at 20 and an indent of 5, left-aligned
// text starts at 25; a TextExtentLeft of 8 would replace that with 8, dropping both.
TRect TgmReportCellBaseSSString::GetTextRect(const TRect& AAbsoluteBounds) const
{
    TRect R = TgmReportCellString::GetTextRect(AAbsoluteBounds);
    // One line thickness, as the renderer draws.
    if (IconIndex >= 0)
        R.Left = CalculateIconBounds(InnerBounds(AAbsoluteBounds, 1)).Right;
    // Distributed text is indented at both ends, so it passes this test and the next one.
    if (TextAlignX == taLeft || TextAlignX == taDistributeX)
        R.Left += TextAlignHorzIndent;
    if (TextAlignX == taRight || TextAlignX == taDistributeX)
        R.Right -= TextAlignHorzIndent;
    // The extents are assigned, not added, because they are absolute positions. Moving this step
    // above the indent would shift text that already has its final place.
    if (TextExtentLeft != 0)
        R.Left = TextExtentLeft;
    if (TextExtentRight != 0)
        R.Right = TextExtentRight;
    return R;
}

// Each class overrides Clone to create its own type, then lets Assign do the copying, so a new
// field has to be added to Assign to survive cloning.
std::unique_ptr<TgmReportCustomItem> TgmReportCellBaseSSString::Clone() const
{
    auto result = std::make_unique<TgmReportCellBaseSSString>();
    result->Assign(*this);
    return result;
}

void TgmReportCellBaseSSString::Assign(const TgmReportCustomItem& ASource)
{
    TgmReportCellString::Assign(ASource);
    // A source of another class passes on just what the inherited Assign takes; the fields below
    // then keep their present values.
    if (auto* item = dynamic_cast<const TgmReportCellBaseSSString*>(&ASource))
    {
        DataBar = item->DataBar;
        IconIndex = item->IconIndex;
        IconSize = item->IconSize;
        TextAlignHorzIndent = item->TextAlignHorzIndent;
        TextExtentLeft = item->TextExtentLeft;
        TextExtentRight = item->TextExtentRight;
    }
}

// Positions are fractions of the inner width. With a left of 0, a width of 100, a thickness of 1
// and an axis at 0.4, the axis covers 40 to 41; a value at 0.1 gives a bar from 10 to 40, a value
// at 0.9 a bar from 41 to 90. The bar therefore touches the axis but does not cover it.
void TgmReportCellBaseSSString::CalculateDataBarBounds(const TRect& AInner, int AThickness, TRect& ABar,
                                                       TRect& AAxis) const
{
    const int width = AInner.Right - AInner.Left;
    // Halves to even, as the bar's ends are placed on screen.
    auto at = [&](float AFraction) { return AInner.Left + int(std::nearbyint(double(width) * AFraction)); };
    AAxis = TRect(at(DataBar.AxisPosition), AInner.Top, at(DataBar.AxisPosition) + AThickness, AInner.Bottom);
    // The axis uses the full inner height, the bar stays two line thicknesses away from top and
    // bottom.
    const int top = AInner.Top + 2 * AThickness, bottom = AInner.Bottom - 2 * AThickness;
    if (DataBar.AxisPosition > DataBar.Position)
        ABar = TRect(at(DataBar.Position), top, AAxis.Left, bottom);
    else
        ABar = TRect(AAxis.Right, top, at(DataBar.Position), bottom);
}

TRect TgmReportCellBaseSSString::CalculateIconBounds(const TRect& AInner) const
{
    if (IconIndex < 0)
        return TRect(AInner.Left, AInner.Top, AInner.Left, AInner.Bottom);
    // Floor division, as the sheet places the icon on screen.
    const int free = AInner.Top + AInner.Bottom - IconSize;
    // Integer division in C++ rounds towards zero, so an icon taller than the cell needs the
    // second branch: -5 becomes -3, where plain division would give -2 and place the icon one unit
    // lower.
    const int top = free >= 0 ? free / 2 : -((-free + 1) / 2);
    return TRect(AInner.Left, top, AInner.Left + IconSize, top + IconSize);
}

// The order is the stacking: the base background lies beneath, the data bar over it and the icon
// on top, so an icon stays visible where the bar runs under it.
void TgmReportCellBaseSSString::DrawBackground(TgmReportRenderer& ARenderer, const TRect& R)
{
    TgmReportCellString::DrawBackground(ARenderer, R);
    if (!DataBar.IsEmpty())
        DrawDataBar(ARenderer, R);
    if (IconIndex >= 0)
        DrawIcon(ARenderer, R);
}

void TgmReportCellBaseSSString::DrawIcon(TgmReportRenderer& ARenderer, const TRect& R)
{
    const TRect bounds = CalculateIconBounds(InnerBounds(R, ARenderer.LineThickness()));
    // An icon index with a size still at 0 gives an empty square and draws nothing.
    if (bounds.IsEmpty())
        return;
    // The icons are vector shapes: drawn in report units they stay sharp at
    // the printer's resolution and in PDF.
    TuiCanvas canvas(ARenderer.Painter());
    gmSpreadSheetDrawConditionalFormattingIcon(canvas, IconIndex, bounds);
}

// The inherited text data comes first, then the virtual hook. Derived items override the hook
// rather than this method, which keeps the text data at the front for them too.
void TgmReportCellBaseSSString::WriteData(TgmReportWriter& AWriter) const
{
    TgmReportCellString::WriteData(AWriter);
    WriteSpreadSheetData(AWriter);
}

void TgmReportCellBaseSSString::ReadData(TgmReportReader& AReader)
{
    TgmReportCellString::ReadData(AReader);
    ReadSpreadSheetData(AReader);
}

// Fields carry no tags, so their position is their identity. A new field needs its own version
// constant and the same test in ReadSpreadSheetData, or everything stored after it is read out of
// step.
void TgmReportCellBaseSSString::WriteSpreadSheetData(TgmReportWriter& AWriter) const
{
    TuiWriter& w = AWriter.Writer();
    w.WriteInteger(TextExtentLeft);
    w.WriteInteger(TextExtentRight);
    if (AWriter.Version() >= IndentVersion)
        w.WriteInteger(TextAlignHorzIndent);
    if (AWriter.Version() >= IconAndDataBarVersion)
    {
        w.WriteInteger(IconSize);
        w.WriteInteger(IconIndex);
        DataBar.WriteData(w);
    }
}

// Mirrors the writer field by field, testing the reader's version. For an older report the skipped
// fields keep what the item held before, which in a new item means no indent and an icon index of
// -1.
void TgmReportCellBaseSSString::ReadSpreadSheetData(TgmReportReader& AReader)
{
    TuiReader& r = AReader.Reader();
    TextExtentLeft = r.ReadInteger();
    TextExtentRight = r.ReadInteger();
    if (AReader.Version() >= IndentVersion)
        TextAlignHorzIndent = r.ReadInteger();
    if (AReader.Version() >= IconAndDataBarVersion)
    {
        IconSize = r.ReadInteger();
        IconIndex = r.ReadInteger();
        DataBar.ReadData(r);
    }
}

// The bar is filled first, its border is laid over the fill inside the bar's own bounds, and the
// axis comes last.
void TgmReportCellBaseSSString::DrawDataBar(TgmReportRenderer& ARenderer, const TRect& R)
{
    const int t = ARenderer.LineThickness();
    const TRect inner(R.Left + t, R.Top + t, R.Right - t, R.Bottom - t);
    TRect bar, axis;
    CalculateDataBarBounds(inner, t, bar, axis);
    // The same comparison as in CalculateDataBarBounds, so the colour choice and the bar's
    // direction agree. A bar on the negative side takes Color2 and falls back to Color1 when
    // Color2 is clNone.
    const bool negative = DataBar.AxisPosition > DataBar.Position;
    ARenderer.FillRect(bar, negative && DataBar.Color2 != clNone ? DataBar.Color2 : DataBar.Color1);
    if (DataBar.Border != clNone && !bar.IsEmpty())
    {
        ARenderer.FillRect(TRect(bar.Left, bar.Top, bar.Right, bar.Top + t), DataBar.Border);
        ARenderer.FillRect(TRect(bar.Left, bar.Bottom - t, bar.Right, bar.Bottom), DataBar.Border);
        ARenderer.FillRect(TRect(bar.Left, bar.Top, bar.Left + t, bar.Bottom), DataBar.Border);
        ARenderer.FillRect(TRect(bar.Right - t, bar.Top, bar.Right, bar.Bottom), DataBar.Border);
    }
    if (DataBar.AxisColor != clNone)
        ARenderer.FillRect(axis, DataBar.AxisColor);
}

// TgmReportCellSSString

void TgmReportCellSSString::SetBorders(TColor AColor, const TgmPSEdgePatternClass* APattern)
{
    for (TgmPSCellBorder& border : FBorders)
        border = {AColor, APattern};
}

// Each side owns four neighbouring bits, one per corner, so four sides fill 16 bits. For a side of
// value 2 and cbcBottomRight, also 2, the bit is 2 * 4 + 2 = 10.
bool TgmReportCellSSString::GetBorderSlant(TgmCellSide ASide, TgmPSCellBorderCorner ACorner) const
{
    return (FBorderSlants >> (ASide * 4 + ACorner)) & 1;
}

void TgmReportCellSSString::SetBorderSlant(TgmCellSide ASide, TgmPSCellBorderCorner ACorner, bool AValue)
{
    const quint32 bit = 1u << (ASide * 4 + ACorner);
    FBorderSlants = AValue ? FBorderSlants | bit : FBorderSlants & ~bit;
}

// Each side owns four bits here as well, two per end, so a cut-back ranges from 0 to 3 line
// thicknesses. For a side of value 1 its cbsBottomRight end sits in bits 6 and 7.
int TgmReportCellSSString::GetBorderSub(TgmCellSide ASide, TgmPSCellBorderEnd AEnd) const
{
    return int((FBorderSubs >> (ASide * 4 + AEnd * 2)) & 3);
}

// The old two bits are cleared before the new ones go in, as a plain OR would merge 1 and 2 into
// 3. Values must lie between 0 and 3; higher bits are masked off, so 4 would be stored as 0.
void TgmReportCellSSString::SetBorderSub(TgmCellSide ASide, TgmPSCellBorderEnd AEnd, int AValue)
{
    const int shift = ASide * 4 + AEnd * 2;
    FBorderSubs = (FBorderSubs & ~(3u << shift)) | ((quint32(AValue) & 3u) << shift);
}

bool TgmReportCellSSString::HasDoubleLineBorder(TgmCellSide ASide) const
{
    // The side must also be switched on: a double pattern on a side that is not drawn gets no
    // mitred polygon.
    return HasSide(ASide) && gmPSIsDoubleLinePattern(FBorders[ASide].Pattern);
}

const TgmPSEdgePatternClass* TgmReportCellSSString::BorderPattern(TgmCellSide ASide) const
{
    return FBorders[ASide].Pattern ? FBorders[ASide].Pattern : &TgmPSSolidEdgePattern;
}

std::unique_ptr<TgmReportCustomItem> TgmReportCellSSString::Clone() const
{
    auto result = std::make_unique<TgmReportCellSSString>();
    result->Assign(*this);
    return result;
}

void TgmReportCellSSString::Assign(const TgmReportCustomItem& ASource)
{
    TgmReportCellBaseSSString::Assign(ASource);
    if (auto* item = dynamic_cast<const TgmReportCellSSString*>(&ASource))
    {
        // The corner words travel with the borders, so a copy draws the same joints without asking
        // its neighbours again.
        FBorders = item->FBorders;
        FBorderSlants = item->FBorderSlants;
        FBorderSubs = item->FBorderSubs;
        FFormat = item->FFormat;
        RealCol = item->RealCol;
        RealRow = item->RealRow;
    }
}

// These fields carry no version test and go in front of the inherited ones, which do. The reader
// relies on that order.
void TgmReportCellSSString::WriteSpreadSheetData(TgmReportWriter& AWriter) const
{
    TuiWriter& w = AWriter.Writer();
    w.WriteCardinal(FFormat);
    for (const TgmPSCellBorder& border : FBorders)
    {
        w.WriteInteger(qint32(border.Color));
        // Patterns are stored by class name because the pointer means nothing in another run; an
        // empty name marks a side without a line.
        w.WriteWideString(border.Pattern ? QString::fromLatin1(border.Pattern->ClassName) : QString());
    }
    w.WriteCardinal(FBorderSlants);
    w.WriteCardinal(FBorderSubs);
    w.WriteInteger(RealCol);
    w.WriteInteger(RealRow);
    TgmReportCellBaseSSString::WriteSpreadSheetData(AWriter);
}

void TgmReportCellSSString::ReadSpreadSheetData(TgmReportReader& AReader)
{
    TuiReader& r = AReader.Reader();
    FFormat = r.ReadCardinal();
    for (TgmPSCellBorder& border : FBorders)
    {
        border.Color = TColor(r.ReadInteger());
        // A side without a line is stored without a name and stays without
        // one; a pattern this build does not know prints as a solid line.
        const QString name = r.ReadWideString();
        if (name.isEmpty())
            border.Pattern = nullptr;
        else if (const TgmPSEdgePatternClass* pattern = TgmPSPatternFactory::Instance().FindEdgePattern(name))
            border.Pattern = pattern;
        else
            border.Pattern = &TgmPSSolidEdgePattern;
    }
    FBorderSlants = r.ReadCardinal();
    FBorderSubs = r.ReadCardinal();
    RealCol = r.ReadInteger();
    RealRow = r.ReadInteger();
    // The inherited part is read last, as it was written; calling it first would take the flags
    // and borders for text extents.
    TgmReportCellBaseSSString::ReadSpreadSheetData(AReader);
}

namespace {

// One of the four lines that meet at a grid corner; a null Pattern means no line runs there.
struct TSegment
{
    TColor Color = clNone;
    const TgmPSEdgePatternClass* Pattern = nullptr;
};

TSegment NeighborSegment(const TgmReportCellSSString* ANeighbor, TgmCellSide ANeighborSide,
                         const TgmReportCellSSString& AOwn, TgmCellSide AFacingSide)
{
    if (ANeighbor && ANeighbor->Border(ANeighborSide).Pattern)
        return {ANeighbor->Border(ANeighborSide).Color, ANeighbor->Border(ANeighborSide).Pattern};
    return {AOwn.Border(AFacingSide).Color, AOwn.Border(AFacingSide).Pattern};
}

// Weighted by how bright the eye sees each channel, on a scale of about 0 to 255: black gives 0,
// pure red 76.5. It serves as the tie-break between lines of equal thickness, where the darker one
// wins.
double Brightness(TColor AColor)
{
    const TColor rgb = uiColorToRGB(AColor);
    return 0.3 * uiGetRValue(rgb) + 0.587 * uiGetGValue(rgb) + 0.113 * uiGetBValue(rgb);
}

int Thickness(const TgmPSEdgePatternClass* APattern) { return APattern ? APattern->Thickness : 0; }

// Which of the four segments meeting at a corner win; none when the corner
// needs no resolving.
std::array<bool, 4> ChooseWinners(const std::array<TSegment, 4>& ASegments, bool& ANeedsResolving)
{
    std::array<bool, 4> winners{};
    int patterned = 0, doubles = 0;
    bool sameColor = true;
    TColor color = clNone;
    // The first line found sets the reference colour and later ones are compared with it; segments
    // without a pattern do not count at all.
    for (const TSegment& segment : ASegments)
    {
        if (!segment.Pattern)
            continue;
        if (patterned++ == 0)
            color = segment.Color;
        else if (segment.Color != color)
            sameColor = false;
        doubles += gmPSIsDoubleLinePattern(segment.Pattern);
    }
    // Lines of one colour that are all double or all not double can simply overlap, even at
    // different thicknesses. One double line among three of the same colour does need resolving,
    // three doubles of one colour do not.
    ANeedsResolving = !sameColor || (doubles > 0 && doubles < patterned);
    if (!ANeedsResolving)
        return winners;
    // Two or more double lines win together, since they join each other by mitred corners, and the
    // other lines give way.
    if (doubles >= 2)
    {
        for (size_t i = 0; i < 4; ++i)
            winners[i] = gmPSIsDoubleLinePattern(ASegments[i].Pattern);
        return winners;
    }
    // At least two segments have a pattern by now, so the search over the first three is sure to
    // find one.
    size_t winner = 3;
    for (size_t i = 0; i < 3; ++i)
        if (ASegments[i].Pattern)
        {
            winner = i;
            break;
        }
    // A single double line loses to the first other line found. After that the thicker line wins,
    // then the darker, and a full tie keeps the lower index. Thickness 1 black, 3 grey, 3 black in
    // that order makes the third the winner.
    for (size_t i = winner + 1; i < 4; ++i)
    {
        const TSegment& s = ASegments[i];
        if (!s.Pattern || gmPSIsDoubleLinePattern(s.Pattern))
            continue;
        const TSegment& w = ASegments[winner];
        if (gmPSIsDoubleLinePattern(w.Pattern) || Thickness(s.Pattern) > Thickness(w.Pattern) ||
            (Thickness(s.Pattern) == Thickness(w.Pattern) && Brightness(s.Color) < Brightness(w.Color)))
            winner = i;
    }
    winners[winner] = true;
    return winners;
}

// A corner's two own sides: the side, the segment index it has at the
// corner, its end there, and the perpendicular own side there.
struct TOwnSide
{
    TgmCellSide Side;
    size_t Segment;
    TgmPSCellBorderEnd End;
    TgmCellSide Perpendicular;
};

} // namespace

// Shortens the item's own sides at corners where another line wins, so the loser stops at the
// winner's edge instead of crossing it. It writes only to this item; neighbours are read and may
// be null. Winning sides and corners that need no resolving are left untouched, so the cut-backs
// should be zero beforehand if they are to reflect the current borders alone.
void TgmReportCellSSString::CalculateBorderSubs(const TgmPSGridCellsAdapter& AAdapter, int ACol, int ARow)
{
    TgmReportCellSSString* left = AAdapter.GetNeighborCell(ACol, ARow, csLeft);
    TgmReportCellSSString* top = AAdapter.GetNeighborCell(ACol, ARow, csTop);
    TgmReportCellSSString* right = AAdapter.GetNeighborCell(ACol, ARow, csRight);
    TgmReportCellSSString* bottom = AAdapter.GetNeighborCell(ACol, ARow, csBottom);
    auto own = [this](TgmCellSide ASide) { return TSegment{FBorders[ASide].Color, FBorders[ASide].Pattern}; };
    auto neighborAcross = [&](TgmCellSide ASide) {
        switch (ASide)
        {
        case csLeft: return left;
        case csTop: return top;
        case csRight: return right;
        default: return bottom;
        }
    };
    auto resolve = [&](const std::array<TSegment, 4>& ASegments, const TOwnSide& AFirst, const TOwnSide& ASecond) {
        bool needed = false;
        const std::array<bool, 4> winners = ChooseWinners(ASegments, needed);
        if (!needed)
            return;
        for (const TOwnSide& s : {AFirst, ASecond})
        {
            // A winning side runs through the corner at full length.
            if (winners[s.Segment])
                continue;
            const TgmReportCellSSString* across = neighborAcross(s.Side);
            // The cut must clear the perpendicular line's whole width. The inner part is the
            // larger of this item's and that of the neighbour across the side, so the wider one
            // decides. An own perpendicular line of thickness 3 with no neighbour gives 2 + 1 = 3,
            // a line of thickness 1 gives 1 + 0 = 1.
            const int inner = std::max({gmPSBorderSalient(FBorders[s.Perpendicular].Pattern, bstInner),
                                        across ? gmPSBorderSalient(across->Border(s.Perpendicular).Pattern, bstInner) : 0,
                                        0});
            SetBorderSub(s.Side, s.End, inner + gmPSBorderSalient(FBorders[s.Perpendicular].Pattern, bstOuter));
        }
    };
    // At all four corners the segments are listed clockwise from the one running left: left, up,
    // right, down. The index given with each own side must match its place in that list; here the
    // own top runs right, index 2, and the own left runs down, index 3.
    resolve({NeighborSegment(left, csTop, *this, csLeft), NeighborSegment(top, csLeft, *this, csTop), own(csTop),
             own(csLeft)},
            {csTop, 2, cbsTopLeft, csLeft}, {csLeft, 3, cbsTopLeft, csTop});
    resolve({own(csTop), NeighborSegment(top, csRight, *this, csTop), NeighborSegment(right, csTop, *this, csRight),
             own(csRight)},
            {csTop, 0, cbsBottomRight, csRight}, {csRight, 3, cbsTopLeft, csTop});
    resolve({own(csBottom), own(csRight), NeighborSegment(right, csBottom, *this, csRight),
             NeighborSegment(bottom, csRight, *this, csBottom)},
            {csBottom, 0, cbsBottomRight, csRight}, {csRight, 1, cbsBottomRight, csBottom});
    resolve({NeighborSegment(left, csBottom, *this, csLeft), own(csLeft), own(csBottom),
             NeighborSegment(bottom, csLeft, *this, csBottom)},
            {csLeft, 1, cbsBottomRight, csBottom}, {csBottom, 2, cbsTopLeft, csLeft});
}

// Marks the corners where a double line meets another double line and has to be cut at an angle.
// Sides without a drawn double line are skipped and keep their bits, which do no harm because only
// double lines are drawn from them.
void TgmReportCellSSString::CalculateBorderSlants(const TgmPSGridCellsAdapter& AAdapter, int ACol, int ARow)
{
    const TgmReportCellSSString* left = AAdapter.GetNeighborCell(ACol, ARow, csLeft);
    const TgmReportCellSSString* top = AAdapter.GetNeighborCell(ACol, ARow, csTop);
    const TgmReportCellSSString* right = AAdapter.GetNeighborCell(ACol, ARow, csRight);
    const TgmReportCellSSString* bottom = AAdapter.GetNeighborCell(ACol, ARow, csBottom);
    auto isDouble = [](const TgmReportCellSSString* AItem, TgmCellSide ASide) {
        return AItem && gmPSIsDoubleLinePattern(AItem->Border(ASide).Pattern);
    };
    // Arguments follow the enum's order, clockwise from the top left.
    auto set = [this](TgmCellSide ASide, bool ATL, bool ATR, bool ABR, bool ABL) {
        SetBorderSlant(ASide, cbcTopLeft, ATL);
        SetBorderSlant(ASide, cbcTopRight, ATR);
        SetBorderSlant(ASide, cbcBottomRight, ABR);
        SetBorderSlant(ASide, cbcBottomLeft, ABL);
    };
    // The corners on the outer edge of a line depend on the neighbour's borders, those on the
    // inner edge on the item's own. If just the own left and top are double, the left line is
    // slanted at its top right and the top line at its bottom left, and the two cuts meet in the
    // cell's inner corner.
    if (HasDoubleLineBorder(csLeft))
        set(csLeft, isDouble(left, csTop), isDouble(this, csTop), isDouble(this, csBottom), isDouble(left, csBottom));
    if (HasDoubleLineBorder(csTop))
        set(csTop, isDouble(top, csLeft), isDouble(top, csRight), isDouble(this, csRight), isDouble(this, csLeft));
    if (HasDoubleLineBorder(csRight))
        set(csRight, isDouble(this, csTop), isDouble(right, csTop), isDouble(right, csBottom), isDouble(this, csBottom));
    if (HasDoubleLineBorder(csBottom))
        set(csBottom, isDouble(this, csLeft), isDouble(this, csRight), isDouble(bottom, csRight),
            isDouble(bottom, csLeft));
}

// Cut-backs are held in line thicknesses and become report units here: 3 at a thickness of 20
// takes off 60. Vertical sides lose length at top and bottom, horizontal ones at left and right. A
// short side can be used up entirely, which DrawBorders checks for.
TRect TgmReportCellSSString::GetBorderBounds(TgmCellSide ASide, const TRect& R, int AThickness) const
{
    TRect result = TgmReportCellBaseSSString::GetBorderBounds(ASide, R, AThickness);
    const int start = GetBorderSub(ASide, cbsTopLeft) * AThickness;
    const int end = GetBorderSub(ASide, cbsBottomRight) * AThickness;
    if (ASide == csLeft || ASide == csRight)
    {
        result.Top += start;
        result.Bottom -= end;
    }
    else
    {
        result.Left += start;
        result.Right -= end;
    }
    return result;
}

// A slanted corner moves inwards along the line while the opposite edge keeps its length, which
// makes the mitre. The shift is one less than the pattern's thickness: were that 3, a line
// thickness of 20 would move the corner by 40.
QPolygon TgmReportCellSSString::CreateDoubleLineBorderRegion(TgmCellSide ASide, const TRect& R, int AThickness) const
{
    const int a = AThickness * (TgmPSDoubleLineSolidEdgePattern.Thickness - 1);
    QPoint tl(R.Left, R.Top), tr(R.Right, R.Top), br(R.Right, R.Bottom), bl(R.Left, R.Bottom);
    if (ASide == csTop || ASide == csBottom)
    {
        if (GetBorderSlant(ASide, cbcTopLeft))
            tl.rx() += a;
        if (GetBorderSlant(ASide, cbcBottomLeft))
            bl.rx() += a;
        if (GetBorderSlant(ASide, cbcTopRight))
            tr.rx() -= a;
        if (GetBorderSlant(ASide, cbcBottomRight))
            br.rx() -= a;
    }
    else
    {
        if (GetBorderSlant(ASide, cbcTopLeft))
            tl.ry() += a;
        if (GetBorderSlant(ASide, cbcTopRight))
            tr.ry() += a;
        if (GetBorderSlant(ASide, cbcBottomRight))
            br.ry() -= a;
        if (GetBorderSlant(ASide, cbcBottomLeft))
            bl.ry() -= a;
    }
    // The corners go round in order; swapping two would make the outline cross itself.
    return QPolygon({tl, tr, br, bl});
}

void TgmReportCellSSString::DrawBorders(TgmReportRenderer& ARenderer, const TRect& R)
{
    // Headings draw their box as any text item does.
    if (IsFixed())
    {
        TgmReportCellBaseSSString::DrawBorders(ARenderer, R);
        return;
    }
    const int t = ARenderer.LineThickness();
    QPainter& painter = ARenderer.Painter();
    painter.save();
    if (ClipContent())
    {
        // Thick lines at the printed data's edge stay off the headings.
        TRect clip = R;
        // Pushing the clip out by 65536 units on each side leaves the lines free to reach past the
        // cell; only the top and left are then pulled back where the flags ask for it.
        clip.Left -= 1 << 16;
        clip.Top -= 1 << 16;
        clip.Right += 1 << 16;
        clip.Bottom += 1 << 16;
        // The clip keeps the outer half of this item's own line. With a top border of thickness 3
        // it starts one line thickness above the cell, with thickness 1 exactly at its edge.
        if (IsNearMostTop())
            clip.Top = R.Top - gmPSBorderSalient(FBorders[csTop].Pattern, bstOuter) * t;
        if (IsNearMostLeft())
            clip.Left = R.Left - gmPSBorderSalient(FBorders[csLeft].Pattern, bstOuter) * t;
        // Intersecting keeps a clip the painter already has; replacing it would let lines escape
        // from that area. The save and restore around the loop stop this clip from reaching later
        // items.
        painter.setClipRect(clip.ToQRect(), Qt::IntersectClip);
    }
    const TColor background = Transparent ? uiColorToRGB(clWindow) : Color;
    // Where sides overlap at a corner, the later one in this list paints over the earlier.
    for (TgmCellSide side : {csLeft, csTop, csRight, csBottom})
    {
        const TgmPSEdgePatternClass* pattern = FBorders[side].Pattern;
        if (!HasSide(side) || !pattern)
            continue;
        const TRect band = GetBorderBounds(side, R, t);
        if (band.IsEmpty())
            continue;
        const QPolygon area = HasDoubleLineBorder(side) ? CreateDoubleLineBorderRegion(side, band, t) : gmPSRectPolygon(band);
        ARenderer.FillEdge(area, band, pattern, FBorders[side].Color, background, side == csLeft || side == csRight);
    }
    painter.restore();
}

// TgmReportCellConnectionLine

TgmReportCellConnectionLine::TgmReportCellConnectionLine()
{
    CellSides = 0;
    Color = clWindowText;
    Transparent = true;
}

// Points are relative to the parent, whose origin Draw adds. Each setter updates bounds and arrow
// at once, so they are final only after both points are set.
void TgmReportCellConnectionLine::SetLinePoint1(const QPoint& P)
{
    FLinePoints[0] = P;
    Recalculate();
}

void TgmReportCellConnectionLine::SetLinePoint2(const QPoint& P)
{
    FLinePoints[1] = P;
    Recalculate();
}

void TgmReportCellConnectionLine::Recalculate()
{
    const QPoint p0 = FLinePoints[0], p1 = FLinePoints[1];
    // The two points may come in either order or direction; the minimum and maximum keep the
    // rectangle upright.
    BoundsRect = TRect(std::min(p0.x(), p1.x()), std::min(p0.y(), p1.y()), std::max(p0.x(), p1.x()),
                       std::max(p0.y(), p1.y()));
    // The barbs leave the first point at 45 degrees on either side of the direction to the second.
    // From (0, 0) to (100, 0) the angle is 0, and a size of 6 gives barbs at (4, 4) and (4, -4),
    // as 6 * 0.707 rounds to 4. Equal points also give an angle of 0, so the arrow then points the
    // same way.
    const double theta = std::atan2(double(p1.y() - p0.y()), double(p1.x() - p0.x()));
    const double d = M_PI / 2 - theta;
    auto barb = [&](double AAngle) {
        return QPoint(p0.x() + int(std::lround(FArrowSize * std::sin(AAngle))),
                      p0.y() + int(std::lround(FArrowSize * std::cos(AAngle))));
    };
    FArrowPoints = {barb(d - M_PI / 4), p0, barb(d + M_PI / 4)};
}

void TgmReportCellConnectionLine::Draw(TgmReportRenderer& ARenderer, TgmReportDrawStage AStage)
{
    // Draw is called with a stage, and painting in one stage keeps the line from being drawn
    // repeatedly.
    if (AStage != rdsBackground)
        return;
    TgmReportCell::Draw(ARenderer, AStage);
    const TRect parent = Parent() ? Parent()->AbsoluteRect() : TRect();
    const QPoint origin(parent.Left, parent.Top);
    ARenderer.Polyline(FLinePoints[0] + origin, FLinePoints[1] + origin, Color);
    ARenderer.FillPolygon(QPolygon({FArrowPoints[0] + origin, FArrowPoints[1] + origin, FArrowPoints[2] + origin}),
                          Color);
}

std::unique_ptr<TgmReportCustomItem> TgmReportCellConnectionLine::Clone() const
{
    auto result = std::make_unique<TgmReportCellConnectionLine>();
    result->Assign(*this);
    // This class has no Assign of its own, so the points are copied here and a bare Assign would
    // not carry them over. The bounds and the arrow are then derived from them.
    result->FLinePoints = FLinePoints;
    result->Recalculate();
    return result;
}

void TgmReportCellConnectionLine::WriteData(TgmReportWriter& AWriter) const
{
    TgmReportCell::WriteData(AWriter);
    AWriter.Writer().WritePoint(FLinePoints[0]);
    AWriter.Writer().WritePoint(FLinePoints[1]);
}

void TgmReportCellConnectionLine::ReadData(TgmReportReader& AReader)
{
    TgmReportCell::ReadData(AReader);
    FLinePoints[0] = AReader.Reader().ReadPoint();
    FLinePoints[1] = AReader.Reader().ReadPoint();
    // The arrow is not stored, so it has to be rebuilt from the points; the bounds are also set
    // again from them, replacing what the inherited part left there.
    Recalculate();
}

// The names must equal what ClassName returns for each class, or an item could not be matched with
// its class when a stored report is loaded.
void gmPSRegisterSpreadSheetReportItems()
{
    TgmReportItemClasses& classes = TgmReportItemClasses::Instance();
    classes.Register(QStringLiteral("TgmReportCellConnectionLine"), &TgmReportItemClasses::Make<TgmReportCellConnectionLine>);
    classes.Register(QStringLiteral("TgmReportCellBaseSSString"), &TgmReportItemClasses::Make<TgmReportCellBaseSSString>);
    classes.Register(QStringLiteral("TgmReportCellSSString"), &TgmReportItemClasses::Make<TgmReportCellSSString>);
}

void gmPSUnregisterSpreadSheetReportItems()
{
    TgmReportItemClasses& classes = TgmReportItemClasses::Instance();
    for (const char* name : {"TgmReportCellSSString", "TgmReportCellBaseSSString", "TgmReportCellConnectionLine"})
        classes.Unregister(QString::fromLatin1(name));
}

// TgmPSGridCellsAdapter

int TgmPSGridCellsAdapter::RowCount() const
{
    // Without a report attached the grid simply has no rows; the other lookups test this count
    // before they touch a row.
    return FReportCells ? FReportCells->Cells().CellCount() : 0;
}

int TgmPSGridCellsAdapter::ColCount() const
{
    return RowCount() > 0 ? GetRow(0)->DataItemCount() : 0;
}

// Does no checking: a report must be attached and the index must be below RowCount.
TgmReportCell* TgmPSGridCellsAdapter::GetRow(int AIndex) const
{
    return FReportCells->Cells().Cell(AIndex);
}

TgmReportCellSSString* TgmPSGridCellsAdapter::GetCell(int ACol, int ARow) const
{
    if (ARow < 0 || ARow >= RowCount() || ACol < 0)
        return nullptr;
    TgmReportCell* row = GetRow(ARow);
    // Tested against this row's own item count and not ColCount, which describes the first row; a
    // shorter row then yields nullptr instead of reading past its end.
    if (ACol >= row->DataItemCount())
        return nullptr;
    TgmReportCustomItem* item = row->DataItem(ACol);
    // The cast is unchecked and relies on IsGridCellItem, so a class that answers true there must
    // derive from TgmReportCellSSString.
    return item->IsGridCellItem() ? static_cast<TgmReportCellSSString*>(item) : nullptr;
}

int TgmPSGridCellsAdapter::GetColWidth(int AIndex) const
{
    const TgmReportCustomItem* item = RowCount() > 0 && AIndex < ColCount() ? GetRow(0)->DataItem(AIndex) : nullptr;
    return item ? item->Width() : 0;
}

int TgmPSGridCellsAdapter::GetRowHeight(int AIndex) const
{
    return AIndex >= 0 && AIndex < RowCount() ? GetRow(AIndex)->Height() : 0;
}

// An index past the end gives the right edge of the last column, so the difference between the
// offsets of AIndex + 1 and AIndex is a width for the last column too. With columns at 0 to 100
// and 100 to 250, indexes 0, 1 and 2 give 0, 100 and 250; negative ones count as 0.
int TgmPSGridCellsAdapter::GetColOffset(int AIndex) const
{
    const int count = ColCount();
    if (count == 0)
        return 0;
    if (AIndex >= count)
        return GetRow(0)->DataItem(count - 1)->BoundsRect.Right;
    return GetRow(0)->DataItem(std::max(0, AIndex))->Left();
}

// Works like GetColOffset but downwards: past the last row it gives that row's bottom, and an
// empty grid gives 0.
int TgmPSGridCellsAdapter::GetRowOffset(int AIndex) const
{
    const int count = RowCount();
    if (count == 0)
        return 0;
    if (AIndex >= count)
        return GetRow(count - 1)->BoundsRect.Bottom;
    return GetRow(std::max(0, AIndex))->Top();
}

// The result is nullptr at the grid's edge and also where the adjoining item is not a grid cell,
// so callers must test it. The right and bottom limits are left to GetCell.
TgmReportCellSSString* TgmPSGridCellsAdapter::GetNeighborCell(int ACol, int ARow, TgmCellSide ASide) const
{
    switch (ASide)
    {
    case csLeft: return ACol > 0 ? GetCell(ACol - 1, ARow) : nullptr;
    case csTop: return ARow > 0 ? GetCell(ACol, ARow - 1) : nullptr;
    case csRight: return GetCell(ACol + 1, ARow);
    case csBottom: return GetCell(ACol, ARow + 1);
    }
    return nullptr;
}
