/*
 * Keeps the state of six logical selection borders, lays them out as a small preview and moves
 * their values to and from cell styles. Loading runs Prepare, then Take for the first style, Merge
 * for the others and PreselectLine; toggles and presets then edit the borders, and Write copies
 * them back to the cells. Merge and Write map cell sides through the same function, so a side is
 * saved from the border it was loaded into. The page and the preview share the border objects: a
 * changed colour, style, undefined flag or visibility recomputes the layout and then calls
 * OnChanged.
 */
#include "spreadsheet/dialogs/controllers/CellStyleEditDialogBorders.h"

#include "platform/Canvas.h"
#include "spreadsheet/model/styles/CellStyle.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "spreadsheet/view/BorderFillDrawing.h"

#include <QPainter>
#include <QPalette>
#include <cmath>

TgmSpreadSheetCellStyleEditDialogBorder gmSpreadSheetCellStyleEditDialogGetActualBorderType(TuiBorder ASide, int ARow,
                                                                                           int AColumn,
                                                                                           const TRect& AArea)
{
    // Area edges are inclusive. In columns 1 to 3, the left side of column 1 is the outer left
    // border, while the left side of column 2 and the right side of column 1 both fall on the
    // inside vertical one. A one-column area has Left equal to Right, so both sides are outer.
    switch (ASide) {
    case bLeft:
        return AColumn == AArea.Left ? fcdbLeft : fcdbInsideVertical;
    case bTop:
        return ARow == AArea.Top ? fcdbTop : fcdbInsideHorizontal;
    case bRight:
        return AColumn == AArea.Right ? fcdbRight : fcdbInsideVertical;
    default:
        return ARow == AArea.Bottom ? fcdbBottom : fcdbInsideHorizontal;
    }
}

// Border info

void TgmSpreadSheetCellStyleEditDialogBorderInfo::SetColor(TColor AValue)
{
    if (FColor != AValue) {
        FColor = AValue;
        Changed();
    }
}

void TgmSpreadSheetCellStyleEditDialogBorderInfo::SetStyle(TgmSpreadSheetCellBorderStyle AValue)
{
    if (FStyle != AValue) {
        FStyle = AValue;
        Changed();
    }
}

void TgmSpreadSheetCellStyleEditDialogBorderInfo::SetUndefined(bool AValue)
{
    if (FUndefined != AValue) {
        FUndefined = AValue;
        Changed();
    }
}

void TgmSpreadSheetCellStyleEditDialogBorderInfo::SetVisible(bool AValue)
{
    if (FVisible != AValue) {
        FVisible = AValue;
        Changed();
    }
}

void TgmSpreadSheetCellStyleEditDialogBorderInfo::Changed()
{
    // Reaches the preview for real changes only, since the setters compare first; setting the
    // assigned flag does not come here.
    FOwner->BorderChanged();
}

// Preview

TgmSpreadSheetCellStyleEditDialogBordersPreview::TgmSpreadSheetCellStyleEditDialogBordersPreview()
{
    // All six objects must exist before any setter runs, because one change makes Calculate
    // dereference each of them.
    for (auto& info : FBordersInfo)
        info = std::make_unique<TgmSpreadSheetCellStyleEditDialogBorderInfo>(this);
}

TgmSpreadSheetCellStyleEditDialogBordersPreview::~TgmSpreadSheetCellStyleEditDialogBordersPreview() = default;

void TgmSpreadSheetCellStyleEditDialogBordersPreview::SetBiDiMode(bool AValue)
{
    if (FBiDiMode != AValue) {
        FBiDiMode = AValue;
        Calculate();
    }
}

void TgmSpreadSheetCellStyleEditDialogBordersPreview::SetBounds(const TRect& AValue)
{
    if (!(FBounds == AValue)) {
        FBounds = AValue;
        Calculate();
    }
}

void TgmSpreadSheetCellStyleEditDialogBordersPreview::BorderChanged()
{
    // The layout comes first, so that a listener repainting from OnChanged finds rectangles
    // matching the new style or visibility.
    Calculate();
    if (OnChanged)
        OnChanged();
}

int TgmSpreadSheetCellStyleEditDialogBordersPreview::BorderWidth(TgmSpreadSheetCellStyleEditDialogBorder ABorder) const
{
    const TgmSpreadSheetCellStyleEditDialogBorderInfo& info = *BordersInfo(ABorder);
    // An undefined border has no single style to measure, so a fixed width stands in for the
    // thickness table.
    return info.Undefined() ? UndefinedBorderWidth : gmSpreadSheetBorderThickness[info.Style()];
}

void TgmSpreadSheetCellStyleEditDialogBordersPreview::Calculate()
{
    // Right and Bottom are exclusive here. Bounds of (0, 0, 100, 60) leave a schematic of (9, 9,
    // 91, 51).
    const TRect r(FBounds.Left + ContentIndent, FBounds.Top + ContentIndent, FBounds.Right - ContentIndent,
                  FBounds.Bottom - ContentIndent);
    int w = BorderWidth(fcdbLeft);
    // In right-to-left mode the logical left border is drawn at the right edge and the right
    // border at the left one; the cell data is not mirrored.
    BordersInfo(fcdbLeft)->Bounds =
        FBiDiMode ? TRect(r.Right - w, r.Top, r.Right, r.Bottom) : TRect(r.Left, r.Top, r.Left + w, r.Bottom);
    w = BorderWidth(fcdbRight);
    BordersInfo(fcdbRight)->Bounds =
        FBiDiMode ? TRect(r.Left, r.Top, r.Left + w, r.Bottom) : TRect(r.Right - w, r.Top, r.Right, r.Bottom);
    w = BorderWidth(fcdbBottom);
    BordersInfo(fcdbBottom)->Bounds = TRect(r.Left, r.Bottom - w, r.Right, r.Bottom);
    w = BorderWidth(fcdbTop);
    BordersInfo(fcdbTop)->Bounds = TRect(r.Left, r.Top, r.Right, r.Top + w);
    w = BorderWidth(fcdbInsideHorizontal);
    // Centres the band on the schematic: between 9 and 51 with a width of 3, y is (9 + 51 - 3) / 2
    // = 28 and the band covers 28 to 31.
    const int y = (r.Top + r.Bottom - w) / 2;
    BordersInfo(fcdbInsideHorizontal)->Bounds = TRect(r.Left, y, r.Right, y + w);
    w = BorderWidth(fcdbInsideVertical);
    const int x = (r.Left + r.Right - w) / 2;
    BordersInfo(fcdbInsideVertical)->Bounds = TRect(x, r.Top, x + w, r.Bottom);

    FTextBounds.clear();
    // A visible inside line means two cells on either side of it, so the text cells number one,
    // two or four.
    const int rows = HasHorzInsideBorder() ? 2 : 1;
    const int columns = HasVertInsideBorder() ? 2 : 1;
    // Rounding a half up keeps the count right: 81 pixels in two columns give a step of 41 and two
    // cells, the last one pixel too wide, whereas a step of 40 would start a third cell.
    const int cellHeight = int(std::lround(double(r.Bottom - r.Top) / rows));
    const int cellWidth = int(std::lround(double(r.Right - r.Left) / columns));
    // Bounds of 18 pixels or less in either direction are used up by the indents, which leaves the
    // text list empty.
    if (cellHeight <= 0 || cellWidth <= 0)
        return;
    for (int top = r.Top; top < r.Bottom; top += cellHeight)
        for (int left = r.Left; left < r.Right; left += cellWidth)
            FTextBounds.emplace_back(left, top, left + cellWidth, top + cellHeight);
}

void TgmSpreadSheetCellStyleEditDialogBordersPreview::Draw(QPainter& APainter, const QPalette& APalette) const
{
    const QColor background = APalette.color(QPalette::Base);
    APainter.fillRect(FBounds.ToQRect(), background);
    APainter.save();
    APainter.setPen(APalette.color(QPalette::Dark));
    APainter.setBrush(Qt::NoBrush);
    // A one-pixel pen paints one pixel beyond a QRect's width and height, so the frame is shrunk
    // to stay inside the bounds.
    APainter.drawRect(FBounds.ToQRect().adjusted(0, 0, -1, -1));
    APainter.restore();
    {
        TuiCanvas canvas(APainter);
        for (int i = 0; i < gmSpreadSheetCellStyleEditDialogBorderCount; ++i) {
            const auto border = TgmSpreadSheetCellStyleEditDialogBorder(i);
            const TgmSpreadSheetCellStyleEditDialogBorderInfo& info = *BordersInfo(border);
            if (!info.Visible())
                continue;
            const QRect rect = info.Bounds.ToQRect();
            if (info.Undefined()) {
                // The pattern brush leaves gaps, so a solid base goes under it to make the
                // halftone independent of what was painted before.
                APainter.fillRect(rect, background);
                APainter.fillRect(rect, QBrush(APalette.color(QPalette::Disabled, QPalette::Text), Qt::Dense4Pattern));
            } else if (info.Style() != sscbsDefault) {
                const bool horizontal = border == fcdbTop || border == fcdbBottom || border == fcdbInsideHorizontal;
                gmSpreadSheetDrawBorderLine(canvas, rect, info.Color() == clDefault ? clBlack : info.Color(),
                                            uiQColorToColor(background), info.Style(), horizontal);
            }
        }
    }
    APainter.save();
    // Texts come last and unclipped, so one wider than its cell is still drawn in full, over the
    // borders if need be.
    APainter.setClipping(false);
    APainter.setPen(APalette.color(QPalette::Text));
    for (const TRect& cell : FTextBounds)
        APainter.drawText(cell.ToQRect(), Qt::AlignCenter, FPreviewText);
    APainter.restore();
}

bool TgmSpreadSheetCellStyleEditDialogBordersPreview::HitTest(const QPoint& APoint,
                                                              TgmSpreadSheetCellStyleEditDialogBorder& ABorder) const
{
    // Borders are tried in enum order, so where the grown rectangles overlap the outer ones win,
    // and left beats top in their shared corner. A left border covering x 9 to 10 accepts x from 1
    // to 17. ABorder is left untouched when nothing is hit.
    for (int i = 0; i < gmSpreadSheetCellStyleEditDialogBorderCount; ++i) {
        const TgmSpreadSheetCellStyleEditDialogBorderInfo& info = *BordersInfo(TgmSpreadSheetCellStyleEditDialogBorder(i));
        if (!info.Visible())
            continue;
        const TRect& b = info.Bounds;
        if (APoint.x() >= b.Left - HitTestTolerance && APoint.x() < b.Right + HitTestTolerance &&
            APoint.y() >= b.Top - HitTestTolerance && APoint.y() < b.Bottom + HitTestTolerance) {
            ABorder = TgmSpreadSheetCellStyleEditDialogBorder(i);
            return true;
        }
    }
    return false;
}

// Page

TgmSpreadSheetCellStyleEditDialogBorderPage::TgmSpreadSheetCellStyleEditDialogBorderPage() : LineStyle(sscbsThin) {}

TColor TgmSpreadSheetCellStyleEditDialogBorderPage::GetActualColor() const
{
    // No colour, clNone and clDefault all end up as clWindowText.
    TColor result = LineColor.value_or(clDefault);
    if (result == clNone)
        result = clDefault;
    return result == clDefault ? clWindowText : result;
}

void TgmSpreadSheetCellStyleEditDialogBorderPage::Prepare(bool AHasMultipleCellsAreaAtHorz,
                                                         bool AHasMultipleCellsAreaAtVert)
{
    // The directions cross over: cells stacked vertically are separated by a horizontal line, and
    // cells side by side by a vertical one.
    FPreview.SetHasHorzInsideBorder(AHasMultipleCellsAreaAtVert);
    FPreview.SetHasVertInsideBorder(AHasMultipleCellsAreaAtHorz);
}

void TgmSpreadSheetCellStyleEditDialogBorderPage::Take(const TgmSpreadSheetCellStyle& AStyle, int ARow, int AColumn,
                                                      const TRect& AArea)
{
    // With the flag cleared, the next side that falls on a border overwrites its colour and style
    // instead of being compared with them.
    for (int i = 0; i < gmSpreadSheetCellStyleEditDialogBorderCount; ++i)
        Info(TgmSpreadSheetCellStyleEditDialogBorder(i))->SetAssigned(false);
    Merge(AStyle, ARow, AColumn, AArea);
}

void TgmSpreadSheetCellStyleEditDialogBorderPage::Merge(const TgmSpreadSheetCellStyle& AStyle, int ARow, int AColumn,
                                                       const TRect& AArea)
{
    const TgmSpreadSheetBordersHandle& borders = *AStyle.Handle()->Borders();
    for (TuiBorder side : {bLeft, bTop, bRight, bBottom}) {
        TgmSpreadSheetCellStyleEditDialogBorderInfo* info =
            Info(gmSpreadSheetCellStyleEditDialogGetActualBorderType(side, ARow, AColumn, AArea));
        const TColor color = borders.BorderColor[side];
        const TgmSpreadSheetCellBorderStyle style = borders.BorderStyle[side];
        // The first side sets the value and later ones are compared with it. Across three columns,
        // the inside vertical border collects four sides of each row, and one deviating side makes
        // it undefined. Later matching sides do not undo that.
        if (!info->Assigned()) {
            info->SetColor(color);
            info->SetStyle(style);
            info->SetAssigned(true);
        } else if (info->Undefined() || info->Color() != color || info->Style() != style) {
            info->SetUndefined(true);
        }
    }
}

void TgmSpreadSheetCellStyleEditDialogBorderPage::PreselectLine()
{
    for (int i = 0; i < gmSpreadSheetCellStyleEditDialogBorderCount; ++i) {
        const TgmSpreadSheetCellStyleEditDialogBorderInfo& info = *Info(TgmSpreadSheetCellStyleEditDialogBorder(i));
        // Enum order decides, so the left border is preferred. When no border qualifies, the line
        // chosen earlier stays.
        if (info.Assigned() && !info.Undefined() && !info.Empty()) {
            LineColor = info.Color();
            LineStyle = info.Style();
            return;
        }
    }
}

void TgmSpreadSheetCellStyleEditDialogBorderPage::Write(TgmSpreadSheetCellStyle& AStyle, int ARow, int AColumn,
                                                       const TRect& AArea) const
{
    for (TuiBorder side : {bLeft, bTop, bRight, bBottom}) {
        const TgmSpreadSheetCellStyleEditDialogBorderInfo& info =
            *Info(gmSpreadSheetCellStyleEditDialogGetActualBorderType(side, ARow, AColumn, AArea));
        // Skipping these leaves the cell's own side as it is, which preserves differing lines the
        // user did not touch.
        if (!info.Assigned() || info.Undefined())
            continue;
        const bool noLine = info.Style() == sscbsDefault || info.Style() == sscbsNone;
        TgmSpreadSheetCellBorder* border = AStyle.Borders(side);
        border->SetStyle(info.Style());
        // A side without a line gets the default colour, so the colour of a removed line is not
        // stored with the cell.
        border->SetColor(noLine ? clDefault : info.Color());
    }
}

void TgmSpreadSheetCellStyleEditDialogBorderPage::ToggleBorder(TgmSpreadSheetCellStyleEditDialogBorder ABorder)
{
    if (!LineStyle)
        return;
    TgmSpreadSheetCellStyleEditDialogBorderInfo* info = Info(ABorder);
    const TColor color = GetActualColor();
    info->SetAssigned(true);
    // GetActualColor never yields clDefault, so a thin border loaded with the default colour does
    // not match a thin automatic line: the first click recolours it, the second removes it and a
    // third draws it again. An undefined border takes the line on the first click.
    if (*LineStyle != info->Style() || color != info->Color() || info->Undefined()) {
        info->SetColor(color);
        info->SetStyle(*LineStyle);
        info->SetUndefined(false);
    } else {
        info->SetStyle(sscbsDefault);
    }
}

void TgmSpreadSheetCellStyleEditDialogBorderPage::ApplyToBorders(
    std::initializer_list<TgmSpreadSheetCellStyleEditDialogBorder> ABorders, TgmSpreadSheetCellBorderStyle AStyle)
{
    const TColor color = GetActualColor();
    for (TgmSpreadSheetCellStyleEditDialogBorder border : ABorders) {
        TgmSpreadSheetCellStyleEditDialogBorderInfo* info = Info(border);
        // Both flags matter to Write, which skips a border that is unassigned or undefined.
        info->SetAssigned(true);
        info->SetUndefined(false);
        info->SetColor(color);
        info->SetStyle(AStyle);
    }
}

void TgmSpreadSheetCellStyleEditDialogBorderPage::ApplyPresetNone()
{
    // Needs no chosen line style. The borders become assigned with no line, so Write clears the
    // cells' sides rather than skipping them.
    ApplyToBorders({fcdbLeft, fcdbTop, fcdbRight, fcdbBottom, fcdbInsideVertical, fcdbInsideHorizontal}, sscbsDefault);
}

void TgmSpreadSheetCellStyleEditDialogBorderPage::ApplyPresetOutline()
{
    if (LineStyle)
        ApplyToBorders({fcdbLeft, fcdbTop, fcdbRight, fcdbBottom}, *LineStyle);
}

void TgmSpreadSheetCellStyleEditDialogBorderPage::ApplyPresetInside()
{
    if (LineStyle)
        ApplyToBorders({fcdbInsideVertical, fcdbInsideHorizontal}, *LineStyle);
}

bool TgmSpreadSheetCellStyleEditDialogBorderPage::IsBorderDown(TgmSpreadSheetCellStyleEditDialogBorder ABorder) const
{
    const TgmSpreadSheetCellStyleEditDialogBorderInfo& info = *Info(ABorder);
    // An undefined border counts as up even if the first side loaded had a line.
    return info.Style() != sscbsDefault && info.Style() != sscbsNone && !info.Undefined();
}
