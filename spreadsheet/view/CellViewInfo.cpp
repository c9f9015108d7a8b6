// Cell elements: display style and colours, text placement, shared borders
// and the two drawing stages.
#include "spreadsheet/view/EditingController.h"
#include "spreadsheet/view/ReferenceDragAndDrop.h"
#include "spreadsheet/view/TableViewController.h"
#include "spreadsheet/view/CellViewInfo.h"

#include "spreadsheet/model/SheetConditionalFormatting.h"

#include "platform/FormattedText.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/CellTextService.h"
#include "spreadsheet/model/FormattedSharedStringCache.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/BorderFillDrawing.h"
#include "spreadsheet/view/ConditionalFormattingStyleViewInfo.h"
#include "spreadsheet/view/MergedCellViewInfo.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/view/TableViewInfo.h"

#include <algorithm>
#include <optional>

namespace {

// Halves rounded towards minus infinity.
int FloorHalf(int AValue)
{
    // Plain integer division cuts towards zero, which would round differently on the two sides of
    // the origin. Here 3 gives 1, -3 gives -((3 + 1) / 2) = -2 and -4 gives -2, so centred text
    // keeps its place relative to the cell when coordinates turn negative.
    return AValue >= 0 ? AValue / 2 : -((-AValue + 1) / 2);
}

TuiTextAlignX MapAlignHorz(TgmSpreadSheetDataAlignHorz AValue)
{
    // General and fill alignment both end up as left here. CalculateDisplayValue afterwards
    // replaces the general case by one that depends on the kind of value, while fill stays left.
    switch (AValue) {
    case ssahCenter: return taCenterX;
    case ssahRight: return taRight;
    case ssahJustify: return taJustifyX;
    case ssahDistributed: return taDistributeX;
    default: return taLeft;
    }
}

TuiTextAlignY MapAlignVert(TgmSpreadSheetDataAlignVert AValue)
{
    switch (AValue) {
    // Any value other than top, center and bottom is spread over the height.
    case ssavTop: return taTop;
    case ssavCenter: return taCenterY;
    case ssavBottom: return taBottom;
    default: return taDistributeY;
    }
}

// The placement of a value under the general alignment, by the kind shown.
TuiTextAlignX GeneralAlignHorz(TgmSpreadSheetCellDataType AType)
{
    switch (AType) {
    case cdtBoolean:
    case cdtError: return taCenterX;
    case cdtCurrency:
    case cdtFloat:
    case cdtDateTime:
    case cdtInteger: return taRight;
    default: return taLeft;
    }
}

} // namespace

// --- data cell base ---------------------------------------------------------------------

TgmSpreadSheetTableViewCustomDataCellViewInfo::TgmSpreadSheetTableViewCustomDataCellViewInfo(
    TgmSpreadSheetTableViewInfo* AViewInfo)
    : TgmSpreadSheetTableViewCustomCellViewInfo(AViewInfo)
{
    // The plain data cell draws in the second stage alone; TgmSpreadSheetTableViewCellViewInfo
    // sets its own stages.
    FSupportedDrawingStages = TgmSpreadSheetDrawingStages{dsSecond};
}

TgmSpreadSheetTableViewCustomDataCellViewInfo::~TgmSpreadSheetTableViewCustomDataCellViewInfo()
{
    // Gives back the references held on the rich string and its font.
    HoldRichText(nullptr, nullptr);
}

void TgmSpreadSheetTableViewCustomDataCellViewInfo::HoldRichText(TgmSpreadSheetSharedString* AString,
                                                                 TgmSpreadSheetFontHandle* AFont)
{
    // The new objects are referenced before the old ones are released. If the same string or font
    // is passed again, its count therefore cannot drop to zero in between. Either argument may be
    // null, and two nulls simply let go of what is held.
    if (AString)
        AString->AddRef();
    if (AFont)
        AFont->AddRef();
    if (FRichString)
        FRichString->Release();
    if (FRichFont)
        FRichFont->Release();
    FRichString = AString;
    FRichFont = AFont;
}

TgmFormattedText* TgmSpreadSheetTableViewCustomDataCellViewInfo::RichRender() const
{
    // The render is asked from the workbook's cache at each use and no pointer to it is kept here;
    // what this element holds is the string and font that serve as its key. A null answer makes
    // the callers measure and draw plain text.
    if (!FRichString || !FRichFont)
        return nullptr;
    return ViewInfo()->TableView()->SpreadSheet()->FormattedSharedStringCache()->GetRender(FRichString, FRichFont);
}

TgmSpreadSheetCellStyleHandle* TgmSpreadSheetTableViewCustomDataCellViewInfo::DisplayHandle() const
{
    // A cell has a style object of its own once SetStyleHandle has been called. Until then the
    // view's default style applies, so the other methods read the style through here and need no
    // null test on FStyle.
    return FStyle ? FStyle->Handle() : ViewInfo()->DefaultCellStyleHandle();
}

void TgmSpreadSheetTableViewCustomDataCellViewInfo::SetStyleHandle(TgmSpreadSheetCellStyleHandle* AHandle)
{
    if (FStyle)
        FStyle->SetHandle(AHandle);
    else
        FStyle = std::make_unique<TgmSpreadSheetTableViewCellDisplayStyle>(ViewInfo()->DisplayStyleOwner(), AHandle);
    // Clearing the flag makes the next CalculateDisplayStyle evaluate the conditional formats
    // again on top of the new handle.
    FDisplayStyleCalculated = false;
    SetUncalculated();
}

const TgmSpreadSheetFontHandle* TgmSpreadSheetTableViewCustomDataCellViewInfo::StyleFont() const
{
    return DisplayHandle()->Font();
}

int TgmSpreadSheetTableViewCustomDataCellViewInfo::GetTextOutFormat() const
{
    // The flags depend on the alignment, FMultiline and FIsNumeric, so CalculateDisplayValue must
    // have set these first. Measuring and drawing both use this method and so lay the text out by
    // the same rules.
    int format = uiTextOutFormat(FAlignHorz, FAlignVert);
    if (FMultiline)
        format |= uiTextOutWordBreak | uiTextOutPreventTopExceed;
    if (FIsNumeric)
        format |= uiTextOutPreventLeftExceed;
    return format;
}

void TgmSpreadSheetTableViewCustomDataCellViewInfo::DoCalculate()
{
    // The display style comes first, because conditional formats can change the brush that the
    // colours below are read from.
    CalculateDisplayStyle();
    const TgmSpreadSheetBrushHandle* brush = DisplayHandle()->Brush();
    const TgmSpreadSheetViewParams& content = ViewInfo()->ContentParams();
    // A colour the brush leaves unset is taken from the view's content parameters. Both are turned
    // into plain RGB values here, so the drawing code has no symbolic colours to resolve.
    FBackgroundColor = uiColorToRGB(gmIsColorSet(brush->BackgroundColor) ? brush->BackgroundColor : content.Color);
    FForegroundColor = uiColorToRGB(gmIsColorSet(brush->ForegroundColor) ? brush->ForegroundColor : content.TextColor);
    // The cell's bounds grown by 3 on each side are joined with the content bounds, which may
    // reach over neighbours when the text does. A cell from 10 to 50 with content up to 90 gets 7
    // to 90 across. Cut to the screen clip, an empty result makes the element invisible.
    TRect clip = gmRectInflate(FBounds, 3, 3);
    if (!FContentBounds.IsEmpty())
        clip = gmRectUnion(clip, FContentBounds);
    FClipRect = gmRectIntersect(clip, FScreenClipRect);
    FVisible = !FClipRect.IsEmpty();
    FCalculated = true;
}

void TgmSpreadSheetTableViewCustomDataCellViewInfo::CalculateDisplayValue(TgmSpreadSheetCell* ACell)
{
    const TgmSpreadSheetFontHandle* font = StyleFont();
    const TColor contentText = ViewInfo()->ContentParams().TextColor;
    // Without a cell there is no text, but the text colour is still set from the style's font or
    // the view's default. The rich text is let go, so none remains from an earlier calculation.
    if (!ACell) {
        HoldRichText(nullptr, nullptr);
        FTextColor = font->Color != clDefault ? font->Color : contentText;
        FTextBounds = TRect();
        FDisplayText.clear();
        FIsNumeric = false;
        return;
    }
    // Starts from the style's size; CalculateTextBounds may lower it for a cell that shrinks to
    // fit.
    FFontSize = font->Size;
    const TgmSpreadSheetNumberFormatResult& value = ACell->DisplayValue();
    // The colour given by the number format wins over the font's colour, and the view's text
    // colour is the last resort.
    FTextColor = value.Color != clDefault ? value.Color : font->Color != clDefault ? font->Color : contentText;

    const TgmSpreadSheetCellStyleHandle* style = DisplayHandle();
    FAlignHorz = MapAlignHorz(style->AlignHorz());
    FAlignVert = MapAlignVert(style->AlignVert());
    FIsNumeric = ACell->IsNumericValue();
    FMultiline = ACell->IsMultiline();

    // The indent narrows the text area on the side the text starts from, and on both sides for
    // distributed text. An area from 3 to 98 with an indent of 10 becomes 13 to 98 for left, 3 to
    // 88 for right and 13 to 88 for distributed. Other alignments ignore the indent.
    TRect area = FContentBounds;
    const int indent = style->AlignHorzIndent();
    if (style->AlignHorz() == ssahLeft || style->AlignHorz() == ssahDistributed)
        area.Left += indent;
    if (style->AlignHorz() == ssahRight || style->AlignHorz() == ssahDistributed)
        area.Right -= indent;
    // General alignment is settled by the type of the value shown: numbers and dates to the right,
    // booleans and errors centred, the rest to the left. Fill alignment forces a single line at
    // the bottom, whatever the cell says about wrapping.
    if (style->AlignHorz() == ssahGeneral)
        FAlignHorz = GeneralAlignHorz(ACell->GetActualDataType());
    else if (style->AlignHorz() == ssahFill) {
        FAlignVert = taBottom;
        FMultiline = false;
    }
    // Comes last, since measuring and placing read the alignment and line flags set above. The
    // call is virtual, so a derived element can change the area or leave the text out.
    CalculateTextBounds(area, ACell);
}

void TgmSpreadSheetTableViewCustomDataCellViewInfo::CalculateTextBounds(const TRect& R, TgmSpreadSheetCell* ACell)
{
    // A conditional format can hide the value, for instance to show an icon or bar alone; the cell
    // then counts as having no text.
    FDisplayText = FStyle && !FStyle->ShowCellValue ? QString() : ACell->DisplayText();
    if (FDisplayText.isEmpty()) {
        HoldRichText(nullptr, nullptr);
        // The rectangle has no width but keeps the area's left edge and height, so it adds nothing
        // when content bounds are joined with it.
        FTextBounds = TRect(R.Left, R.Top, R.Left, R.Bottom);
        return;
    }
    const TgmSpreadSheetCellStyleHandle* style = DisplayHandle();
    // Word wrap wins over shrink to fit: a wrapped cell keeps its font size.
    if (style->States().Contains(csShrinkToFit) && !style->States().Contains(csWordWrap)) {
        TgmSpreadSheetCellDisplayValue* cache = ACell->DisplayValueCache();
        // The fitted size is kept with the cell's display value and looked at again when the width
        // changes. Fitting anew is needed if the area got narrower or the text is already shrunk.
        // With a style size of 11 and a cached 11 at width 80, width 100 just records the new
        // width, while width 60 fits again; a cached 8 is fitted again at width 100 because it may
        // now grow.
        if (cache && R.Width() != cache->ShrinkToFitCacheContentWidth) {
            if (StyleFont()->Size != cache->ShrinkToFitCacheFontSize || R.Width() < cache->ShrinkToFitCacheContentWidth)
                cache->ShrinkToFitCacheFontSize =
                    uiFitFontSize(ViewInfo()->CellFont(StyleFont(), StyleFont()->Size), StyleFont()->Size,
                                  TuiFont::DefaultPixelsPerInch, std::max(R.Width(), 0), FDisplayText);
            cache->ShrinkToFitCacheContentWidth = R.Width();
        }
        if (cache)
            FFontSize = cache->ShrinkToFitCacheFontSize;
    }

    // Must follow the shrinking, because rich text is held only while FFontSize still equals the
    // style's size. RichRender in turn depends on what is held here.
    HoldShownRichText(*ACell);
    const TgmFormattedText* render = RichRender();
    // Rich and plain text are measured in different ways, but PlaceText then puts both by the same
    // alignment rules.
    FTextBounds = PlaceText(render ? MeasureRichText(*render, R)
                                   : uiTextOutCalculateRect(ViewInfo()->CellFontMetrics(StyleFont(), FFontSize),
                                                            FDisplayText, R.ToQRect(), GetTextOutFormat()),
                            R);
    // A number never starts left of its text area: one too wide for its
    // cell is moved right, whole, so that it runs on into the empty cells
    // after it instead of being cut at the left.
    if (FIsNumeric && FTextBounds.Left < R.Left) {
        // Right is moved first, as the shift is computed from the old Left. With the area starting
        // at 10, a number measured from -5 to 40 is moved by 15 to 10 to 55.
        FTextBounds.Right += R.Left - FTextBounds.Left;
        FTextBounds.Left = R.Left;
    }
}

void TgmSpreadSheetTableViewCustomDataCellViewInfo::HoldShownRichText(TgmSpreadSheetCell& ACell)
{
    // A rich text shows its runs when the cell shows its text as it is, at
    // its font's size. The runs without a font of their own take the font
    // of the cell's style, the one the workbook's renders are kept under;
    // a conditional format's colour still shows through Draw's default.
    TgmSpreadSheetSharedString* rich = ACell.GetAsSharedString();
    // The texts are compared because a number format can change what is shown, and the runs belong
    // to the stored string, not to the formatted one. In that case, and at a shrunk size, the cell
    // falls back to plain text.
    if (rich && !FDisplayText.isEmpty() && FFontSize == StyleFont()->Size &&
        gmSpreadSheetTextService(ACell).IsFormattedTextValue(ACell) && rich->Value() == FDisplayText)
        HoldRichText(rich, ACell.StyleHandle()->Font());
    else
        HoldRichText(nullptr, nullptr);
}

QRect TgmSpreadSheetTableViewCustomDataCellViewInfo::MeasureRichText(const TgmFormattedText& ARender,
                                                                     const TRect& R) const
{
    TgmFormattedTextFlags flags;
    if (FMultiline)
        flags.Include(ftfWordBreak);
    // The area's width matters for wrapped text alone; a single line is measured with width 0 and
    // without the word break flag.
    const QSize size = ARender.Measure(FMultiline ? R.Width() : 0, flags);
    // Bottom alignment counts up from the lower edge, and anything else starts at the top until
    // PlaceText centres it. In an area from 0 to 20, text 30 high gets top -10 as a single line,
    // but top 0 when wrapped, so that the first lines stay visible and the end is cut.
    const int top = FAlignVert == taBottom ? R.Bottom - size.height() : R.Top;
    return QRect(R.Left, FMultiline ? std::max(top, R.Top) : top, size.width(), size.height());
}

TRect TgmSpreadSheetTableViewCustomDataCellViewInfo::PlaceText(const QRect& AMeasured, const TRect& R) const
{
    const int w = AMeasured.width();
    const int h = AMeasured.height();
    // Top and bottom are kept as measured unless the text is centred vertically, so the measuring
    // code must already have applied top or bottom alignment.
    TRect bounds = TRect::FromQRect(AMeasured);
    switch (FAlignHorz) {
    case taLeft:
        bounds.Left = R.Left;
        bounds.Right = R.Left + w;
        break;
    case taCenterX:
        // For an area from 10 to 51 and text 15 wide, the middle is 30 and the text runs from 23
        // to 38. Text wider than the area sticks out on both sides.
        bounds.Left = FloorHalf(R.Left + R.Right) - w / 2;
        bounds.Right = bounds.Left + w;
        break;
    case taRight:
        bounds.Right = R.Right;
        bounds.Left = R.Right - w;
        break;
    default:
        // Justified and distributed text takes the whole width of the area, whatever its measured
        // width.
        bounds.Left = R.Left;
        bounds.Right = R.Right;
        break;
    }
    // Wrapped text taller than the area is held at its top, so the first line is not lost; a
    // single line may stick out above and below.
    if (FAlignVert == taCenterY) {
        bounds.Top = FloorHalf(R.Top + R.Bottom) - h / 2;
        if (FMultiline)
            bounds.Top = std::max(bounds.Top, R.Top);
        bounds.Bottom = bounds.Top + h;
    }
    return bounds;
}

void TgmSpreadSheetTableViewCustomDataCellViewInfo::Draw(TuiCanvas& ACanvas, TgmSpreadSheetDrawingStage AStage)
{
    // Other elements use the same canvas between two drawing stages, so its font has to be set up
    // anew for each Draw.
    FCanvasFontPrepared = false;
    TgmSpreadSheetTableViewCustomCellViewInfo::Draw(ACanvas, AStage);
}

void TgmSpreadSheetTableViewCustomDataCellViewInfo::PrepareCanvasFont(TuiCanvas& ACanvas)
{
    // Runs once per Draw. When a custom draw handler is called first, the later call from DrawText
    // leaves the canvas settings it made alone.
    if (FCanvasFontPrepared)
        return;
    FCanvasFontPrepared = true;
    StyleFont()->AssignToFont(ACanvas.Font());
    // Size and colour follow the assignment of the style's font, since a shrunk size and the
    // colour of a number format must replace the font's own.
    ACanvas.Font().Size = FFontSize;
    ACanvas.Font().Color = FTextColor;
    ACanvas.SetBackgroundColor(FBackgroundColor);
}

void TgmSpreadSheetTableViewCustomDataCellViewInfo::DrawText(TuiCanvas& ACanvas)
{
    if (FTextBounds.IsEmpty() || FDisplayText.isEmpty())
        return;
    // The content bounds, not the cell's bounds, limit the text, so it can run as far over
    // neighbours as the calculation allowed.
    const TRect clip = gmRectIntersect(FContentBounds, FScreenClipRect);
    if (clip.IsEmpty() || !ACanvas.RectVisible(clip.ToQRect()))
        return;
    PrepareCanvasFont(ACanvas);
    const QColor color = uiColorToQColor(uiColorToRGB(FTextColor));
    // Text lying wholly within the clip needs no clip region, which spares saving and restoring
    // one for the ordinary cell. FAlwaysClipText forces the clip.
    const bool inside = !FAlwaysClipText && clip.Left <= FTextBounds.Left && clip.Top <= FTextBounds.Top &&
                        clip.Right >= FTextBounds.Right && clip.Bottom >= FTextBounds.Bottom;
    // The measured rectangle is as wide as the text, except for merged text.
    const int width = FAlwaysClipText ? -1 : FTextBounds.Width();
    const QFont& font = ViewInfo()->CellFont(StyleFont(), FFontSize);
    const QFontMetricsF& metrics = ViewInfo()->CellFontMetrics(StyleFont(), FFontSize);
    std::optional<TuiClipRegionSaver> saver;
    if (!inside) {
        saver.emplace(ACanvas);
        ACanvas.IntersectClipRect(clip.ToQRect());
    }
    if (const TgmFormattedText* render = RichRender()) {
        // The bounds already have the right place; the flags align the single lines of the rich
        // text within them.
        TgmFormattedTextFlags flags;
        if (FMultiline)
            flags.Include(ftfWordBreak);
        if (FAlignHorz == taCenterX)
            flags.Include(ftfAlignCenter);
        else if (FAlignHorz == taRight)
            flags.Include(ftfAlignRight);
        render->Draw(ACanvas.Painter(), FTextBounds.ToQRect(), flags, color);
    } else {
        uiTextOutDraw(ACanvas.Painter(), font, metrics, color, FDisplayText, FTextBounds.ToQRect(), GetTextOutFormat(),
                      width);
    }
    // The saved clip region must be back before the exclusion below. If the saver were still
    // active, its restore would undo the exclusion on return. The excluded area ends 2 above the
    // clip's bottom, so that strip stays open to later drawing.
    saver.reset();
    // Text that runs over other cells is kept clear of what they draw later
    // (grid lines, borders of the cells it crosses). Inside its own cell the
    // margins keep it clear anyway, so the clip region stays simple there.
    if (clip.Left < FBounds.Left || clip.Right > FBounds.Right)
        ACanvas.ExcludeClipRect(TRect(clip.Left, clip.Top, clip.Right, clip.Bottom - 2).ToQRect());
}

void TgmSpreadSheetTableViewCustomDataCellViewInfo::Offset(int DX, int DY)
{
    // Moves the finished layout without measuring again; each rectangle the base class does not
    // know must be shifted here.
    TgmSpreadSheetTableViewCustomCellViewInfo::Offset(DX, DY);
    FContentBounds = gmRectOffset(FContentBounds, DX, DY);
    FTextBounds = gmRectOffset(FTextBounds, DX, DY);
}

void TgmSpreadSheetTableViewCustomDataCellViewInfo::RightToLeftConversion(const TRect& AClientBounds)
{
    TgmSpreadSheetTableViewCustomCellViewInfo::RightToLeftConversion(AClientBounds);
    // Left and right change places because the drawing flags are made from FAlignHorz at drawing
    // time. The other alignments read the same in both directions. The rectangles are mirrored
    // within the client area: 10 to 40 in an area from 0 to 200 becomes 160 to 190.
    if (FAlignHorz == taLeft)
        FAlignHorz = taRight;
    else if (FAlignHorz == taRight)
        FAlignHorz = taLeft;
    FContentBounds = gmRectMirror(FContentBounds, AClientBounds);
    FTextBounds = gmRectMirror(FTextBounds, AClientBounds);
}

// --- cell element -----------------------------------------------------------------------

TgmSpreadSheetTableViewCellViewInfo::TgmSpreadSheetTableViewCellViewInfo(TgmSpreadSheetTableViewInfo* AViewInfo)
    : TgmSpreadSheetTableViewCustomDataCellViewInfo(AViewInfo)
{
    // Both stages are allowed until CalculateSupportedDrawingStages finds out which ones the cell
    // needs.
    FSupportedDrawingStages = TgmSpreadSheetDrawingStages{dsFirst, dsSecond};
}

TgmSpreadSheetTableViewCellViewInfo::~TgmSpreadSheetTableViewCellViewInfo() = default;

TColor TgmSpreadSheetTableViewCellViewInfo::CommentMarkColor() const
{
    const TColor color = ViewInfo()->OptionsView()->CommentMarkColor();
    return color == clDefault ? TColor(255) : color;
}

TgmSpreadSheetCell* TgmSpreadSheetTableViewCellViewInfo::GetDisplayCell() const
{
    // Each cell covered by a merged area answers the area's cell, so style rules are evaluated for
    // the same value across the whole area.
    return FMergedCell ? FMergedCell->Cell() : FCell;
}

QPoint TgmSpreadSheetTableViewCellViewInfo::GetStylePosition() const
{
    // Conditional formats are evaluated at the top left cell of a merged area. The point holds the
    // column in x and the row in y.
    if (FMergedCell)
        return QPoint(FMergedCell->Area().Left, FMergedCell->Area().Top);
    return QPoint(FColumn, FRow);
}

TRect TgmSpreadSheetTableViewCellViewInfo::GetContentRect(const TRect& R) const
{
    return TRect(R.Left + 3, R.Top + 1, R.Right - 2, R.Bottom - gmSpreadSheetBorderThickness[FBorderStyle[bBottom]] / 2);
}

void TgmSpreadSheetTableViewCellViewInfo::CalculateContent()
{
    // FBounds stays this cell's own part, while FCellBounds grows to the whole merged area.
    // Content and comment mark are placed by the latter, background and borders by the former.
    FCellBounds = FBounds;
    if (FMergedCell)
        FCellBounds = ViewInfo()->GetAreaBounds(FRow, FColumn, FBounds, FMergedCell->Area());
    // Set afresh before the text is calculated, which takes it as the text area and may then widen
    // it. Conditional formats count here only if CalculateDisplayStyle has already run, as it
    // fills FStyle and creates the bar and icon element.
    FContentBounds = GetContentRect(FCellBounds);
    CalculateDisplayValue(GetDisplayCell());
    CalculateSupportedDrawingStages();
}

void TgmSpreadSheetTableViewCellViewInfo::CalculateDisplayStyle()
{
    // The rules are evaluated once until SetStyleHandle clears the flag. A cell without a style
    // object has nowhere to put their result and is skipped.
    if (FDisplayStyleCalculated || !FStyle)
        return;
    FDisplayStyleCalculated = true;
    // Results of an earlier evaluation are dropped before the rules run, so a rule that no longer
    // applies leaves nothing behind, even when the sheet has no rules left.
    FStyle->Reset();
    FConditionalFormattingViewInfo.reset();
    TgmSpreadSheetConditionalFormatting* formatting = TableView()->ConditionalFormatting();
    if (!formatting || formatting->RuleCount() == 0)
        return;
    const QPoint position = GetStylePosition();
    formatting->CalculateStyle(*FStyle, position.y(), GetDisplayCell(), position.x());
    // Within a merged area no bar or icon is made here. A negative IconIndex means that there is
    // no icon.
    if (!FMergedCell && (!FStyle->DataBar()->IsEmpty() || FStyle->IconIndex >= 0))
        FConditionalFormattingViewInfo =
            std::make_unique<TgmSpreadSheetConditionalFormattingStyleViewInfo>(FStyle.get(), 1.0);
}

void TgmSpreadSheetTableViewCellViewInfo::CalculateDisplayValue(TgmSpreadSheetCell* ACell)
{
    TgmSpreadSheetTableViewCustomDataCellViewInfo::CalculateDisplayValue(ACell);
}

void TgmSpreadSheetTableViewCellViewInfo::CalculateTextBounds(const TRect& R, TgmSpreadSheetCell* ACell)
{
    // A cell of a merged area keeps no text itself. The bounds get no width, and the stage choice
    // and DoDraw leave the text out too.
    if (FMergedCell) {
        HoldRichText(nullptr, nullptr);
        FDisplayText.clear();
        FTextBounds = TRect(R.Left, R.Top, R.Left, R.Bottom);
        return;
    }
    if (FConditionalFormattingViewInfo) {
        // The bar spans the cell's content; the icon takes the text's side.
        FConditionalTextArea = R;
        // The bar and icon take the background colour from the last DoCalculate. Calculate must
        // run before TextRect is read, because the icon takes its room from the text area.
        FConditionalFormattingViewInfo->SetBackgroundColor(FBackgroundColor);
        FConditionalFormattingViewInfo->Calculate(GetContentRect(FCellBounds), R);
        // The content bounds are not widened on this path, so DrawText cuts long text at the
        // cell's edge when a bar or icon is present.
        TgmSpreadSheetTableViewCustomDataCellViewInfo::CalculateTextBounds(
            FConditionalFormattingViewInfo->TextRect(), ACell);
        return;
    }
    TgmSpreadSheetTableViewCustomDataCellViewInfo::CalculateTextBounds(R, ACell);
    // Text wider than its cell widens the content bounds, which DrawText clips to and
    // HasTextOutside tests. Content from 3 to 98 with text from 3 to 140 becomes 3 to 140.
    FContentBounds.Left = std::min(FContentBounds.Left, FTextBounds.Left);
    FContentBounds.Right = std::max(FContentBounds.Right, FTextBounds.Right);
}

void TgmSpreadSheetTableViewCellViewInfo::CalculateSupportedDrawingStages()
{
    // The first stage is always needed for the background. Text, explicit borders and some
    // conditional formats add the second.
    FSupportedDrawingStages = TgmSpreadSheetDrawingStages{dsFirst};
    if (FConditionalFormattingViewInfo && FConditionalFormattingViewInfo->SupportedDrawingStages().Contains(dsSecond))
        FSupportedDrawingStages.Include(dsSecond);
    if (!FMergedCell && !FTextBounds.IsEmpty() && !FDisplayText.isEmpty())
        FSupportedDrawingStages.Include(dsSecond);
    // sscbsDefault stands for a grid line, which DrawBorders paints in the first stage, so it does
    // not ask for the second.
    for (TgmSpreadSheetCellBorderStyle style : FBorderStyle)
        if (style != sscbsDefault && style != sscbsNone)
            FSupportedDrawingStages.Include(dsSecond);
}

void TgmSpreadSheetTableViewCellViewInfo::DoCalculate()
{
    TgmSpreadSheetTableViewCustomDataCellViewInfo::DoCalculate();
    // Repeated after the base calculation because SetBorder marks the element uncalculated, and a
    // changed border can add or remove the second stage.
    CalculateSupportedDrawingStages();
}

void TgmSpreadSheetTableViewCellViewInfo::CalculateBorder(TuiBorder ASide, TgmSpreadSheetCellStyleHandle* ANeighbor)
{
    if (FMergedCell) {
        const TRect& area = FMergedCell->Area();
        // Sides inside a merged area get no line. With an area over columns 2 to 4, the cell in
        // column 3 loses left and right, while the one in column 2 keeps its left side.
        const bool inside = (ASide == bLeft && area.Left != FColumn) || (ASide == bTop && area.Top != FRow) ||
                            (ASide == bRight && area.Right != FColumn) || (ASide == bBottom && area.Bottom != FRow);
        if (inside) {
            SetBorder(ASide, sscbsNone, clNone);
            return;
        }
    }
    const TgmSpreadSheetCellStyleHandle* own = DisplayHandle();
    TgmSpreadSheetCellBorderStyle style = sscbsDefault;
    TColor color = clDefault;
    // The line between two cells is settled from the borders of both, so ANeighbor must not be
    // null.
    gmSpreadSheetResolveSharedBorder(ASide, *own->Borders(), *ANeighbor->Borders(), color, style);
    // Where neither cell sets a border, a background colour on either side hides the grid line
    // between them.
    if (style == sscbsDefault &&
        (gmIsColorSet(own->Brush()->BackgroundColor) || gmIsColorSet(ANeighbor->Brush()->BackgroundColor)))
        style = sscbsNone;
    // A line without a colour of its own is black if it is a real border, and takes the grid
    // colour if it is a grid line.
    if (color == clNone || color == clDefault)
        color = style == sscbsDefault ? ViewInfo()->GridLineColor() : clBlack;
    if (style == sscbsDefault && !ViewInfo()->HasGridLines())
        style = sscbsNone;
    SetBorder(ASide, style, color);
}

void TgmSpreadSheetTableViewCellViewInfo::SetBorder(TuiBorder ASide, TgmSpreadSheetCellBorderStyle AStyle, TColor AColor)
{
    FBorderStyle[ASide] = AStyle;
    FBorderColor[ASide] = AColor;
    SetUncalculated();
}

bool TgmSpreadSheetTableViewCellViewInfo::HasTextOutside() const
{
    if (FMergedCell)
        return false;
    // The cell's own content area is worked out again for comparison, because FContentBounds may
    // have been widened by the text. With 3 to 98 as its own area, content up to 140 answers true.
    const TRect own = GetContentRect(FBounds);
    return FContentBounds.Left < own.Left || FContentBounds.Right > own.Right;
}

bool TgmSpreadSheetTableViewCellViewInfo::DoCustomDraw(TuiCanvas& ACanvas)
{
    const TgmSpreadSheetViewInfo* control = ViewInfo()->ControlViewInfo();
    if (!control->OnCustomDrawTableViewCell)
        return false;
    // The handler gets a canvas that already has the cell's font, size and colours.
    PrepareCanvasFont(ACanvas);
    bool handled = false;
    control->OnCustomDrawTableViewCell(TableView(), ACanvas, this, handled);
    return handled;
}

void TgmSpreadSheetTableViewCellViewInfo::DoDraw(TuiCanvas& ACanvas)
{
    // The background goes first, so that bar, comment mark and grid lines lie on top of it. In the
    // second stage the text comes last, over borders and icon.
    if (DrawingStage() == dsFirst) {
        DrawBackground(ACanvas);
        if (FConditionalFormattingViewInfo)
            FConditionalFormattingViewInfo->Draw(ACanvas, dsFirst);
        if (FHasComment)
            DrawCommentMark(ACanvas);
    }
    DrawBorders(ACanvas);
    if (DrawingStage() == dsSecond && FConditionalFormattingViewInfo)
        FConditionalFormattingViewInfo->Draw(ACanvas, dsSecond);
    if (DrawingStage() == dsSecond && !FMergedCell)
        DrawText(ACanvas);
}

void TgmSpreadSheetTableViewCellViewInfo::DrawBackground(TuiCanvas& ACanvas)
{
    // Fills this cell's own rectangle alone; in a merged area the other cells fill their parts.
    gmSpreadSheetFillRect(ACanvas, FBounds.ToQRect(), FBackgroundColor, DisplayHandle()->Brush()->Style,
                          FForegroundColor);
}

void TgmSpreadSheetTableViewCellViewInfo::DrawBorders(TuiCanvas& ACanvas)
{
    QRect r = FBounds.ToQRect();
    // Only a zoomed canvas needs its transform changed for the lines.
    std::optional<TuiWorldTransformSaver> saver;
    // The line rectangle is adjusted to device pixels along with the transform, so all sides below
    // must use r and not FBounds. The saver puts the transform back on return, which is why the
    // answer of the prepare call is not needed.
    if (ACanvas.WorldTransform().m11() != 1.0) {
        saver.emplace(ACanvas);
        gmSpreadSheetPrepareBorderTransform(ACanvas, r);
    }
    // All four styles are passed for each side, as they decide how far a line reaches into the
    // corners.
    const TgmSpreadSheetCellBordersStyles styles{FBorderStyle[0], FBorderStyle[1], FBorderStyle[2], FBorderStyle[3]};
    for (TuiBorder side : {bLeft, bTop, bRight, bBottom}) {
        const TgmSpreadSheetCellBorderStyle style = FBorderStyle[side];
        if (style == sscbsNone)
            continue;
        // Grid lines belong to the first stage and real borders to the second: the test holds when
        // both comparisons are true or both are false. Borders thus come out over the backgrounds
        // and grid lines of neighbouring cells painted earlier.
        if ((style == sscbsDefault) == (DrawingStage() == dsFirst))
            gmSpreadSheetDrawBorder(ACanvas, r, FBorderColor[side], styles, side, FBackgroundColor);
    }
}

void TgmSpreadSheetTableViewCellViewInfo::DrawCommentMark(TuiCanvas& ACanvas)
{
    const TRect& b = FCellBounds;
    QPolygon points;
    // A small triangle one pixel inside the upper corner where lines end: right normally, left in
    // right-to-left layout. With Right 100 and Top 0 its points are 99,1, 95,1 and 99,5.
    if (ViewInfo()->IsRightToLeftLayout())
        points << QPoint(b.Left + 1, b.Top + 1) << QPoint(b.Left + 5, b.Top + 1) << QPoint(b.Left + 1, b.Top + 5);
    else
        points << QPoint(b.Right - 1, b.Top + 1) << QPoint(b.Right - 5, b.Top + 1) << QPoint(b.Right - 1, b.Top + 5);
    const TColor color = CommentMarkColor();
    ACanvas.Polygon(points, TuiPen{color, 1, psSolid}, color);
}

bool TgmSpreadSheetTableViewCellViewInfo::InitHitTest(TgmSpreadSheetCustomHitTest& AHitTest)
{
    const bool hit = TgmSpreadSheetTableViewCustomDataCellViewInfo::InitHitTest(AHitTest);
    AHitTest.SetHitCode(gmHitAtCell, hit);
    AHitTest.SetHitCode(gmHitAtHyperlink, false);
    return hit;
}

TgmCursor TgmSpreadSheetTableViewCellViewInfo::GetCursor(const TgmSpreadSheetCustomHitTest& AHitTest) const
{
    return crDefault;
}

TgmSpreadSheetDragAndDropObjectClass TgmSpreadSheetTableViewCellViewInfo::GetDragAndDropObjectClass(
    const TgmSpreadSheetCustomHitTest&) const
{
    // A drag over cells starts here only while a formula is being edited with the caret just after
    // a separator; it then adds a cell area as a reference. Otherwise, or when the controller is
    // of another type, the null answer means this cell offers no drag object.
    auto* controller = dynamic_cast<TgmSpreadSheetTableViewController*>(TableView()->Controller());
    TgmSpreadSheetTableViewEditingController* editing = controller ? controller->EditingController() : nullptr;
    if (editing && editing->IsCaretAfterFormulaSeparator())
        return &gmCreateDragAndDropObject<TgmSpreadSheetTableViewReferenceHighlighterAddAreaDragAndDropObject>;
    return nullptr;
}

void TgmSpreadSheetTableViewCellViewInfo::Offset(int DX, int DY)
{
    TgmSpreadSheetTableViewCustomDataCellViewInfo::Offset(DX, DY);
    FCellBounds = gmRectOffset(FCellBounds, DX, DY);
    // The saved text area moves along, because a later right-to-left conversion lays out the bar
    // and icon from it.
    FConditionalTextArea = gmRectOffset(FConditionalTextArea, DX, DY);
    if (FConditionalFormattingViewInfo)
        FConditionalFormattingViewInfo->Offset(QPoint(DX, DY));
}

void TgmSpreadSheetTableViewCellViewInfo::RightToLeftConversion(const TRect& AClientBounds)
{
    TgmSpreadSheetTableViewCustomDataCellViewInfo::RightToLeftConversion(AClientBounds);
    // The cell's bounds must be mirrored before the conditional format is laid out again, since
    // its content rectangle is derived from them.
    FCellBounds = gmRectMirror(FCellBounds, AClientBounds);
    if (FConditionalFormattingViewInfo) {
        // Laid out again in the mirrored place: the bar's fractions already
        // run right to left, the icon goes to the text's starting side.
        FConditionalTextArea = gmRectMirror(FConditionalTextArea, AClientBounds);
        FConditionalFormattingViewInfo->SetUseRightToLeftLayout(true);
        FConditionalFormattingViewInfo->Calculate(GetContentRect(FCellBounds), FConditionalTextArea);
    }
}

TgmSpreadSheetPopupMenuClass TgmSpreadSheetTableViewCellViewInfo::GetPopupMenuClass(const TgmSpreadSheetCustomHitTest&) const
{
    return ViewInfo()->ControlViewInfo()->CellsPopupMenuClass;
}
