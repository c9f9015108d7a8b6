// The reference highlighter.
#include "spreadsheet/view/ReferenceHighlighter.h"

#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/EditingController.h"
#include "spreadsheet/view/InplaceEdit.h"
#include "spreadsheet/view/ReferenceDragAndDrop.h"
#include "spreadsheet/view/SelectionHelper.h"
#include "spreadsheet/view/TableViewInfo.h"

#include <QColor>

namespace {

// PrepareColorPalette takes just the hue from each entry, so making one lighter or greyer here
// changes nothing on screen. The order matters: it is the order in which areas receive their
// colours.
constexpr QRgb BasePalette[TgmSpreadSheetTableViewReferenceHighlighter::PaletteSize] = {
    qRgb(95, 140, 237), qRgb(235, 94, 96),  qRgb(141, 97, 194), qRgb(45, 150, 57),
    qRgb(191, 76, 145), qRgb(227, 130, 34), qRgb(55, 127, 158),
};

// The raw corners form the map key, so one area must always arrive with its corners in the same
// order. That is why Calculate normalizes each area before it is coloured.
std::tuple<int, int, int, int> AreaKey(const TRect& AArea)
{
    return {AArea.Left, AArea.Top, AArea.Right, AArea.Bottom};
}

// The 8 x 8 square centred on the corner square of ABounds.
TRect CornerHitSquare(const TRect& ABounds, TgmCorner ACorner)
{
    const TRect corner = TRect::FromQRect(TgmSpreadSheetSelectionHelper::GetCornerBounds(ABounds.ToQRect(), ACorner));
    // Half of left plus right is the centre, and taking 8 off the sum first moves back by 4. A
    // corner square from 10 to 16 gives (26 - 8) / 2 = 9, so the hit square runs from 9 to 17
    // around 13.
    const int left = (corner.Left + corner.Right - 8) / 2;
    const int top = (corner.Top + corner.Bottom - 8) / 2;
    return TRect(left, top, left + 8, top + 8);
}

} // namespace

TgmSpreadSheetTableViewReferenceHighlighter::TgmSpreadSheetTableViewReferenceHighlighter(TgmSpreadSheetTableView* AView)
    : TgmSpreadSheetCustomCellViewInfo(AView), FView(AView)
{
}

TgmSpreadSheetTableViewInfo* TgmSpreadSheetTableViewReferenceHighlighter::Layout() const
{
    // The result is nullptr when the view has no layout or one of another type, so callers test it
    // before use.
    return dynamic_cast<TgmSpreadSheetTableViewInfo*>(FView->ViewInfo());
}

TgmCustomSpreadSheet* TgmSpreadSheetTableViewReferenceHighlighter::GetOwnerControl() const
{
    return FView->SpreadSheet();
}

void TgmSpreadSheetTableViewReferenceHighlighter::InsertReference(
    int AIndex, std::unique_ptr<TgmSpreadSheetFormulaReferenceInfo> AReference)
{
    // An index past either end is clamped, so ReferenceCount() appends. The list owns the objects
    // through pointers: an insertion shifts the later indices but leaves the addresses of the
    // objects valid. Neither colour nor display bounds are worked out here; CalculateColors and
    // CalculateDisplayBounds do that.
    FReferences.insert(FReferences.begin() + std::clamp(AIndex, 0, ReferenceCount()), std::move(AReference));
}

TColor TgmSpreadSheetTableViewReferenceHighlighter::ReferenceColor(const TRect& AArea) const
{
    const auto it = FReferenceColors.find(AreaKey(AArea));
    // An area that changed after the last CalculateColors is not in the map and gets clNone.
    return it == FReferenceColors.end() ? clNone : it->second;
}

const std::vector<TColor>& TgmSpreadSheetTableViewReferenceHighlighter::Colors()
{
    // Once built, the palette is kept, even by Clear. A changed selection colour shows after
    // PrepareColorPalette has run again.
    if (FColorPalette.empty())
        PrepareColorPalette();
    return FColorPalette;
}

TColor TgmSpreadSheetTableViewReferenceHighlighter::GetColor(int AIndex)
{
    // The eighth colour, index 7, is the first again. AIndex must not be negative, as the
    // remainder would be negative too.
    return Colors()[size_t(AIndex % PaletteSize)];
}

void TgmSpreadSheetTableViewReferenceHighlighter::PrepareColorPalette()
{
    TgmSpreadSheetTableViewInfo* layout = Layout();
    const TColor selection = layout ? layout->SelectionParams().Color : clHighlight;
    const QColor tone = uiColorToQColor(uiColorToRGB(selection), QColor(0, 120, 215));
    // The lower bound keeps the hues apart: with a grey selection colour of saturation 0, all
    // seven entries would come out as the same grey.
    const float saturation = std::max(tone.hslSaturationF(), 0.4f);
    const float lightness = std::clamp(tone.lightnessF(), 0.4f, 0.8f);
    // Without this a second call would append its colours behind the old ones, and GetColor would
    // go on reading the first seven.
    FColorPalette.clear();
    for (QRgb base : BasePalette)
        FColorPalette.push_back(
            uiQColorToColor(QColor::fromHslF(QColor(base).hslHueF(), saturation, lightness)));
}

void TgmSpreadSheetTableViewReferenceHighlighter::Calculate(IgmSpreadSheetInplaceEdit* AEdit)
{
    // During composition both the list and the colours in the text stay as the last calculation
    // left them.
    if (!AEdit || AEdit->IsComposing())
        return;
    Colors();
    Calculate(AEdit->Text());
    // This runs even when the new text has no references, because colours from the previous text
    // may have to be removed.
    HighlightReferences(AEdit);
}

void TgmSpreadSheetTableViewReferenceHighlighter::Calculate(const QString& AFormulaText)
{
    // The repaint must be requested before the list is emptied, since Invalidate does nothing for
    // an empty list and the old frames would stay on screen.
    Invalidate();
    // This destroys the reference objects, so a pointer obtained from References() does not
    // survive a recalculation.
    FReferences.clear();
    FReferenceColors.clear();
    if (!AFormulaText.startsWith(QLatin1Char('=')))
        return;
    TgmSpreadSheetCell* cell = GetCell();
    TgmSpreadSheetTableViewInfo* layout = Layout();
    if (!cell || !layout)
        return;
    TgmSpreadSheetFormulaReferences references;
    references.Initialize(cell, AFormulaText);
    for (int i = 0; i < references.Count(); ++i) {
        // The item is copied because the parsed list is local to this method.
        auto info = std::make_unique<TgmSpreadSheetFormulaReferenceInfo>(*references.Items(i));
        // Corners (2, 2) and (1, 1) become (1, 1) and (2, 2). After that Left and Top are the
        // smallest values, so the test below covers both corners.
        info->Area = gmSpreadSheetNormalizedArea(info->Area);
        if (info->Area.Left < 0 || info->Area.Top < 0)
            continue;
        FReferences.push_back(std::move(info));
    }
    CalculateDisplayBounds();
    CalculateColors();
}

void TgmSpreadSheetTableViewReferenceHighlighter::CalculateDisplayBounds()
{
    TgmSpreadSheetTableViewInfo* layout = Layout();
    if (!layout)
        return;
    for (const auto& reference : FReferences)
        reference->DisplayBounds = layout->GetAreaBounds(reference->Area);
    Invalidate();
}

void TgmSpreadSheetTableViewReferenceHighlighter::CalculateColors()
{
    FReferenceColors.clear();
    // The right side is evaluated before the subscript enters the key, so the size is the count of
    // areas coloured so far: three different areas get palette entries 0, 1 and 2.
    for (const auto& reference : FReferences)
        FReferenceColors[AreaKey(reference->Area)] = GetColor(int(FReferenceColors.size()));
}

void TgmSpreadSheetTableViewReferenceHighlighter::Clear()
{
    Invalidate();
    FReferences.clear();
    FReferenceColors.clear();
    // With the flag down and no references, a later HighlightReferences leaves the editor's text
    // alone.
    FTextColored = false;
}

void TgmSpreadSheetTableViewReferenceHighlighter::HighlightReferences(IgmSpreadSheetInplaceEdit* AEdit)
{
    // An empty list passes once after a coloured one. When =A1 loses its equals sign, an empty set
    // of runs is sent and the flag drops, so further typing sends nothing.
    if (!AEdit || (FReferences.empty() && !FTextColored))
        return;
    std::vector<TgmSpreadSheetInplaceEditColorRun> runs;
    // PositionInText counts from 1 and the runs from 0: position 2 with length 2 gives a run
    // starting at 1.
    for (const auto& reference : FReferences)
        runs.push_back({reference->PositionInText - 1, reference->Length,
                        uiColorToQColor(ReferenceColor(reference->Area))});
    AEdit->SetTextColors(runs);
    FTextColored = !runs.empty();
}

void TgmSpreadSheetTableViewReferenceHighlighter::Invalidate()
{
    TgmSpreadSheetTableViewInfo* layout = Layout();
    if (!layout || FReferences.empty())
        return;
    // The frames may lie in any pane: the cells are repainted whole.
    FView->InvalidateRect(layout->ContentRectToScreenRect(layout->CellsArea()).ToQRect());
    FView->Invalidate();
}

// --- drawing and hit testing -------------------------------------------------------------------

bool TgmSpreadSheetTableViewReferenceHighlighter::CanDraw(TuiCanvas&, TgmSpreadSheetDrawingStage AStage)
{
    return AStage == dsSecond && !FReferences.empty();
}

void TgmSpreadSheetTableViewReferenceHighlighter::DoDraw(TuiCanvas& ACanvas)
{
    TgmSpreadSheetTableViewInfo* layout = Layout();
    if (!layout)
        return;
    // A reference of whole columns would make frames a million rows high:
    // each is cut to the laid-out part of the sheet (the scrolled-away rows
    // and columns that the layout keeps counting included), with room for
    // its corners.
    TRect extent = gmRectInflate(layout->Bounds(), 10, 10);
    extent.Right += layout->FirstScrollableColumnOffset();
    extent.Bottom += layout->FirstScrollableRowOffset();
    const TColor background = layout->ContentParams().Color;
    TuiClipRegionSaver saver(ACanvas);
    const TgmCorners allCorners{coTopLeft, coTopRight, coBottomLeft, coBottomRight};
    for (const auto& reference : FReferences) {
        const TRect r = gmRectIntersect(reference->DisplayBounds, extent);
        if (!r.IsEmpty())
            TgmSpreadSheetSelectionHelper::Draw(ACanvas, r.ToQRect(), ReferenceColor(reference->Area), background,
                                                TgmSpreadSheetSelectionElements{ssseCorners}, allCorners);
    }
    // Frames come in a second pass, after the corners of all references, so no corner square is
    // painted over the frame of a neighbouring reference.
    for (const auto& reference : FReferences) {
        const TRect r = gmRectIntersect(reference->DisplayBounds, extent);
        if (!r.IsEmpty())
            TgmSpreadSheetSelectionHelper::Draw(ACanvas, r.ToQRect(), ReferenceColor(reference->Area), background,
                                                TgmSpreadSheetSelectionElements{ssseFrame, ssseBackground},
                                                TgmCorners{});
    }
}

bool TgmSpreadSheetTableViewReferenceHighlighter::InitHitTest(TgmSpreadSheetCustomHitTest& AHitTest)
{
    const QPoint p = AHitTest.ActualHitPoint();
    // Where frames overlap, the earlier reference in the text wins. Within one reference the
    // corners are tried before the border, because their squares lie across the border band.
    for (int index = 0; index < ReferenceCount(); ++index) {
        const TRect& bounds = FReferences[size_t(index)]->DisplayBounds;
        // Inflated by 3 on each side, an empty rectangle would still offer a spot to grab.
        if (bounds.IsEmpty())
            continue;
        for (TgmCorner corner : {coTopLeft, coTopRight, coBottomLeft, coBottomRight}) {
            if (gmRectContains(CornerHitSquare(bounds, corner), p)) {
                AHitTest.SetHitObject(this);
                // Corner 2 of reference 5 is stored as 2 * 65536 + 5 = 131077, and shifting right
                // by 16 gives back 2. The index must stay below 65536 or it would spill into the
                // corner.
                AHitTest.SetHitObjectData(std::intptr_t(corner) * 65536 + index);
                AHitTest.SetHitCode(gmHitAtResizeArea, true);
                return true;
            }
        }
        // The band reaches 3 pixels to either side of the edge. A point further inside is no hit,
        // so the cells within a frame can still be clicked.
        if (gmRectContains(gmRectInflate(bounds, 3, 3), p) && !gmRectContains(gmRectInflate(bounds, -3, -3), p)) {
            AHitTest.SetHitObject(this);
            AHitTest.SetHitObjectData(std::intptr_t(gmReferenceHighlighterBorderHit) * 65536 + index);
            AHitTest.SetHitCode(gmHitAtResizeArea, true);
            return true;
        }
    }
    return false;
}

TgmCursor TgmSpreadSheetTableViewReferenceHighlighter::GetCursor(const TgmSpreadSheetCustomHitTest& AHitTest) const
{
    // The shift drops the reference index. Opposite corners share a diagonal and so a cursor; the
    // border value 65535 falls to the default.
    switch (AHitTest.HitObjectData() >> 16) {
    case coTopRight:
    case coBottomLeft: return crSizeNESW;
    case coTopLeft:
    case coBottomRight: return crSizeNWSE;
    default: return crSizeAll;
    }
}

TgmSpreadSheetDragAndDropObjectClass TgmSpreadSheetTableViewReferenceHighlighter::GetDragAndDropObjectClass(
    const TgmSpreadSheetCustomHitTest& AHitTest) const
{
    // Corners are 0 to 3, so anything from 4 up is the border and starts a move.
    if ((AHitTest.HitObjectData() >> 16) >= 4)
        return &gmCreateDragAndDropObject<TgmSpreadSheetTableViewReferenceHighlighterMoveDragAndDropObject>;
    return &gmCreateDragAndDropObject<TgmSpreadSheetTableViewReferenceHighlighterResizeDragAndDropObject>;
}

// --- the editing variant -----------------------------------------------------------------------

TgmSpreadSheetTableViewEditingCellReferenceHighlighter::TgmSpreadSheetTableViewEditingCellReferenceHighlighter(
    TgmSpreadSheetTableViewEditingController* AEditingController)
    : TgmSpreadSheetTableViewReferenceHighlighter(AEditingController->View()), FEditingController(AEditingController)
{
}

TgmSpreadSheetCell* TgmSpreadSheetTableViewEditingCellReferenceHighlighter::GetCell()
{
    // Once editing has ended the result is nullptr, and Calculate then leaves the list empty even
    // for a text that starts with an equals sign.
    return FEditingController->IsEditing() ? FEditingController->EditingCell() : nullptr;
}
