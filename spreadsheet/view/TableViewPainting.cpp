// Painting: the drawing order of the worksheet layout, the sheet painter, the
// control's styles and the control's client area.
#include "spreadsheet/view/TableViewInfo.h"

#include "spreadsheet/model/Containers.h"

#include "platform/MathUtils.h"
#include "spreadsheet/formats/text/NativeClipboardFormat.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/BorderFillDrawing.h"
#include "spreadsheet/view/ReferenceHighlighter.h"
#include "spreadsheet/view/ConditionalFormattingIcons.h"
#include "spreadsheet/view/OutlineViewInfo.h"
#include "spreadsheet/view/SelectionViewInfo.h"
#include "spreadsheet/view/InplaceEdit.h"
#include "spreadsheet/model/PageControl.h"
#include "spreadsheet/view/PageControlController.h"
#include "spreadsheet/view/TableViewController.h"

#include <QFontMetrics>
#include <QImage>

// --- worksheet drawing ----------------------------------------------------------------------

void TgmSpreadSheetTableViewInfo::Draw(TuiCanvas& ACanvas)
{
    // A layout still marked dirty draws nothing. Paint validates beforehand, and when that doesn't
    // succeed its background fill covers the sheet's place instead.
    if (IsDirty())
        return;
    // The canvas font is switched to the default pixels per inch for the whole drawing, and the
    // old value is handed back at the end. A return added between the two calls would leave the
    // canvas with the changed value.
    const int oldPixelsPerInch = gmSpreadSheetPrepareCanvasFont(ACanvas, FContentParams.Font, TuiFont::DefaultPixelsPerInch);
    const int zoom = View()->GetZoomFactor();
    {
        TuiWorldTransformSaver transform(ACanvas);
        // The zoom is multiplied in on the right, so it applies after the transform already set
        // and scales its translation too. At zoom 150 a point at 40 under a translation of 10
        // lands at (40 + 10) * 1.5 = 75.
        if (zoom != 100)
            ACanvas.SetWorldTransform(ACanvas.WorldTransform() * QTransform::fromScale(zoom / 100.0, zoom / 100.0));
        for (int pane = 0; pane < GetPaneCount(); ++pane) {
            const QPoint offset = GetPaneContentOffset(pane);
            // The offset is passed in zoomed units and the bounds in unscaled ones: a content
            // offset of 30 at zoom 150 goes in as 45, while the pane rectangle is left to the
            // transform.
            DrawPane(ACanvas, QPoint(MulDiv(offset.x(), zoom, 100), MulDiv(offset.y(), zoom, 100)),
                     GetPaneBounds(pane));
        }
        // Takes the headers and cells as one rectangle out of the clip, so that the background
        // fill at the end of Paint leaves them alone. The rectangle is in layout units, so this
        // has to happen while the zoom transform is still set.
        ACanvas.ExcludeClipRect(TRect(Bounds().Left, Bounds().Top, FCellsArea.Right, FCellsArea.Bottom).ToQRect());
    }
    gmSpreadSheetRestoreCanvasFontPixelsPerInch(ACanvas, oldPixelsPerInch);
}

void TgmSpreadSheetTableViewInfo::FillBeyondContent(TuiCanvas& ACanvas, const TRect& ABounds)
{
    // No element paints past the last row and column (a sheet scrolled to
    // its end): without the fill, what an earlier position drew there (a
    // row header, grid lines) would stay on the screen.
    const TRect& b = ABounds;
    // The max keeps the strip inside the pane. In a pane from 100 to 600, content ending at 400
    // gives a fill from 400 to 600, and content ending at 50 gives a fill of the whole height from
    // 100.
    if (FLaidOutBottom < b.Bottom)
        ACanvas.FillRect(TRect(b.Left, std::max(FLaidOutBottom, b.Top), b.Right, b.Bottom).ToQRect(), FBackgroundColor);
    if (FLaidOutRight < b.Right)
        ACanvas.FillRect(TRect(std::max(FLaidOutRight, b.Left), b.Top, b.Right, b.Bottom).ToQRect(), FBackgroundColor);
}

// Paints one pane and then closes its area to later drawing. The fill and the background cells are
// drawn at the unmoved origin; the cells, outline areas and headers follow at the origin shifted
// by the pane's content offset.
void TgmSpreadSheetTableViewInfo::DrawPane(TuiCanvas& ACanvas, const QPoint& AOffset, const TRect& ABounds)
{
    if (ABounds.IsEmpty())
        return;
    {
        TuiClipRegionSaver clip(ACanvas);
        ACanvas.IntersectClipRect(ABounds.ToQRect());
        FillBeyondContent(ACanvas, ABounds);
        FBackgroundCells.Draw(ACanvas);
        const QPoint origin = ACanvas.WindowOrg();
        // Being declared after the clip saver, this is destroyed before it, so the origin is back
        // before the old clip returns. It also runs when drawing throws, which matters because
        // Paint catches the exception and goes on to fill the background on the same canvas.
        struct TOriginRestorer
        {
            TuiCanvas& Canvas;
            QPoint Origin;
            ~TOriginRestorer() { Canvas.SetWindowOrg(Origin); }
        } restorer{ACanvas, origin};
        ACanvas.SetWindowOrg(origin + AOffset);
        // The cells come before the outline areas and headers, so whatever these draw in a shared
        // place ends up on top.
        DrawCells(ACanvas);
        FGroupingAreas.Draw(ACanvas);
        FColumnsHeader.Draw(ACanvas);
        FRowsHeader.Draw(ACanvas);
    }
    // This must stay outside the block above: the clip saver would otherwise undo the exclusion.
    // Because of it, a later pane cannot paint over this one, nor can the background fill.
    ACanvas.ExcludeClipRect(ABounds.ToQRect());
}

// Draws the cell area from bottom to top: cells with the selection, the clipboard frame, the
// floating containers, then the overlay. The outer clip keeps all of it within the cells'
// rectangle, away from the headers.
void TgmSpreadSheetTableViewInfo::DrawCells(TuiCanvas& ACanvas)
{
    TuiClipRegionSaver outer(ACanvas);
    ACanvas.IntersectClipRect(FCellsArea.ToQRect());
    // With a selection the stages are interleaved: its first stage falls between the two stages of
    // the cells, so the cells' second stage is drawn over it. Merged cells then run through both
    // of their stages.
    if (CanDrawCellSelection()) {
        {
            TuiClipRegionSaver inner(ACanvas);
            FCells.Draw(ACanvas, dsFirst);
            FSelectionCell->Draw(ACanvas, dsFirst);
            FCells.Draw(ACanvas, dsSecond);
            FMergedCells.Draw(ACanvas);
        }
        // Runs after the inner clip saver has ended, so clip changes made while drawing the cells
        // cannot cut into the selection's second stage or the reference highlights.
        FSelectionCell->Draw(ACanvas, dsSecond);
        if (TgmSpreadSheetTableViewReferenceHighlighter* highlighter = ReferenceHighlighter())
            highlighter->Draw(ACanvas, dsSecond);
    } else {
        TuiClipRegionSaver inner(ACanvas);
        FCells.Draw(ACanvas);
        FMergedCells.Draw(ACanvas);
    }
    DrawAreaFrames(ACanvas);
    DrawContainers(ACanvas);
    FCellsOverlay.Draw(ACanvas);
}

void TgmSpreadSheetTableViewInfo::DrawContainers(TuiCanvas& ACanvas)
{
    if (FContainers.empty() && !FContainerDragCopy)
        return;
    const TgmSpreadSheetContainer* focused = FTableView->Containers()->Focused();
    // QPainter gives an empty rectangle when no clip is set, so an empty one is read below as no
    // limit and every container is drawn. Otherwise containers whose paint bounds miss the clip
    // are skipped.
    const QRectF clip = ACanvas.Painter().clipBoundingRect();
    for (const auto& element : FContainers)
        if (clip.isEmpty() || element->PaintBounds().intersects(clip))
            element->Draw(ACanvas.Painter(), element->Container() == focused);
    // The copy being dragged goes last, over all the containers, and is never drawn as focused.
    if (FContainerDragCopy)
        FContainerDragCopy->Draw(ACanvas.Painter(), false);
}

void TgmSpreadSheetTableViewInfo::DrawAreaFrames(TuiCanvas& ACanvas)
{
    TgmSpreadSheetClipboardArea& clipboard = FControl->ClipboardArea();
    // The clipboard area may belong to another sheet, whose cell positions would mean nothing in
    // this layout, so the frame is drawn only on the sheet it was taken from.
    if (!clipboard.IsEmpty() && clipboard.View() == FTableView)
        DrawAreaFrame(ACanvas, clipboard.Area());
}

void TgmSpreadSheetTableViewInfo::DrawAreaFrame(TuiCanvas& ACanvas, const TRect& AArea)
{
    const TRect r = GetAreaBounds(AArea);
    if (!r.IsEmpty())
        gmSpreadSheetDrawBorders(ACanvas, r.ToQRect(), FSelectionParams.Color, FContentParams.Color,
                                 sscbsMediumDashed);
}

// --- painter ---------------------------------------------------------------------------------

const TuiLookAndFeelPainter& TgmSpreadSheetCustomViewPainter::LookAndFeelPainter() const
{
    return FControl->LookAndFeelPainter();
}

TuiFont TgmSpreadSheetCustomViewPainter::ControlFont() const
{
    return FControl->Font();
}

void TgmSpreadSheetCustomViewPainter::PrepareCanvasFont(TuiCanvas& ACanvas, const TuiFont& AFont) const
{
    // The canvas keeps its own pixels per inch, whatever value comes with the assigned font; it is
    // read before Assign and set again after it.
    const int ppi = ACanvas.Font().PixelsPerInch();
    ACanvas.Font().Assign(AFont);
    ACanvas.Font().SetPixelsPerInch(ppi);
    const TuiScaleFactor* scale = FView->ScaleFactor();
    // Numerator and denominator are swapped on purpose to get the inverse scale: a size of 9 under
    // a scale of 3/2 becomes 9 * 2 / 3 = 6, which the scale brings back to 9.
    if (scale && !scale->IsIdentity())
        ACanvas.Font().Size = MulDiv(ACanvas.Font().Size, scale->Denominator(), scale->Numerator());
}

void TgmSpreadSheetTableViewPainter::DrawButton(TuiCanvas& ACanvas, const QRect& R,
                                                const std::function<void(TuiCanvas&, const QRect&)>& ADraw)
{
    if (R.isEmpty())
        return;
    // Only the horizontal scale is looked at. A canvas that is merely shifted still has 1.0 here
    // and takes the direct path.
    if (ACanvas.WorldTransform().m11() == 1.0) {
        ADraw(ACanvas, R);
        return;
    }
    QImage image(R.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels. Clearing it to transparent lets the sheet show through
    // wherever the skin draws nothing.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is used as a source below.
        QPainter painter(&image);
        TuiCanvas canvas(painter);
        ADraw(canvas, QRect(QPoint(0, 0), R.size()));
    }
    // The image has the size of R in unscaled units, so the transform does the stretching: a
    // button 12 wide covers 18 device pixels at 150 %.
    ACanvas.Painter().drawImage(R, image);
}

void TgmSpreadSheetTableViewPainter::DrawGroupExpandButton(TuiCanvas& ACanvas, const QRect& R, bool AExpanded,
                                                           TuiButtonState AState)
{
    // Button and glyph go through one DrawButton call, so when scaled they share one bitmap and
    // stay aligned.
    DrawButton(ACanvas, R, [&](TuiCanvas& ACanvas2, const QRect& R2) {
        LookAndFeelPainter().DrawGroupButton(ACanvas2, R2, AState);
        LookAndFeelPainter().DrawGroupExpandGlyph(ACanvas2, R2, AExpanded);
    });
}

void TgmSpreadSheetTableViewPainter::DrawGroupLevelExpandButton(TuiCanvas& ACanvas, const QRect& R, int ALevel,
                                                                TuiButtonState AState)
{
    DrawButton(ACanvas, R, [&](TuiCanvas& ACanvas2, const QRect& R2) {
        LookAndFeelPainter().DrawGroupButton(ACanvas2, R2, AState);
    });
    // The number is drawn straight on the canvas after the button, not into its bitmap, so it is
    // scaled as text instead of as stretched pixels.
    const TuiMargins offsets = LookAndFeelPainter().GroupButtonContentOffsets();
    TuiFont font = ControlFont();
    PrepareCanvasFont(ACanvas, font);
    QPainter& painter = ACanvas.Painter();
    painter.setFont(ACanvas.Font().ToQFont());
    painter.setPen(uiColorToQColor(uiColorToRGB(LookAndFeelPainter().GroupButtonTextColor(AState))));
    // Levels count from 0 but are shown from 1, so level 0 reads "1". The text is centred in what
    // the skin's content offsets leave of the button.
    painter.drawText(R.adjusted(offsets.Left, offsets.Top, -offsets.Right, -offsets.Bottom), Qt::AlignCenter,
                     QString::number(ALevel + 1));
}

void TgmSpreadSheetTableViewPainter::DrawGroupLevelMark(TuiCanvas& ACanvas, const QRect& R)
{
    ACanvas.FillRect(R, uiColorToRGB(LookAndFeelPainter().GroupLineColor()));
}

void TgmSpreadSheetTableViewPainter::DrawGroupLinePart(TuiCanvas& ACanvas, const QRect& R)
{
    ACanvas.FillRect(R, uiColorToRGB(LookAndFeelPainter().GroupLineColor()));
}

QSize TgmSpreadSheetTableViewPainter::GetGroupExpandButtonMinSize()
{
    // An empty size means not measured yet; FlushCache puts it back to that state. Without a
    // flush, a change of font or skin would go on using the old size.
    if (FGroupExpandButtonMinSize.isEmpty()) {
        const int t = QFontMetrics(ControlFont().ToQFont()).height();
        const QSize g = LookAndFeelPainter().GroupButtonGlyphSize();
        const TuiMargins o = LookAndFeelPainter().GroupButtonContentOffsets();
        const int w = std::max(t, g.width()) + o.Left + o.Right;
        const int h = std::max(t, g.height()) + o.Top + o.Bottom;
        // The larger side is used for both. With a text height of 14, a 9 by 9 glyph, and offsets
        // of 2 left and right and 3 above and below, w is 18 and h is 20, so the button is 20 by
        // 20.
        FGroupExpandButtonMinSize = QSize(std::max(w, h), std::max(w, h));
    }
    return FGroupExpandButtonMinSize;
}

QSize TgmSpreadSheetTableViewPainter::GetGroupLevelMarkSize() const
{
    return LookAndFeelPainter().GroupLevelMarkSize();
}

// --- styles ----------------------------------------------------------------------------------

void TgmSpreadSheetStyles::SetStyle(TgmSpreadSheetStyleIndex AIndex, const std::optional<TgmSpreadSheetStyle>& AStyle)
{
    FStyles[AIndex] = AStyle;
    FOwner->Changed();
}

TgmSpreadSheetViewParams TgmSpreadSheetStyles::GetDefaultViewParams(TgmSpreadSheetStyleIndex AIndex) const
{
    const TuiLookAndFeelPainter& skin = FOwner->LookAndFeelPainter();
    TgmSpreadSheetViewParams params;
    params.Font = FOwner->Font();
    // The font's colour is the starting text colour. The other places replace it with one from the
    // skin, but the selection sets no text colour and keeps this one.
    params.TextColor = params.Font.Color;
    switch (AIndex) {
    case ssiBackground:
        params.Color = skin.DefaultContentColor();
        params.TextColor = skin.DefaultContentTextColor();
        break;
    case ssiContent:
        params.Color = skin.SpreadSheetContentColor();
        params.TextColor = skin.SpreadSheetContentTextColor();
        break;
    case ssiHeader:
        params.Color = skin.DefaultHeaderColor();
        params.TextColor = skin.DefaultHeaderTextColor();
        break;
    case ssiPageControl:
        params.Color = skin.DefaultTabColor();
        params.TextColor = skin.NavigatorButtonTextColor();
        break;
    case ssiSelection:
        params.Color = skin.SpreadSheetSelectionColor();
        break;
    }
    return params;
}

TgmSpreadSheetViewParams TgmSpreadSheetStyles::GetViewParams(TgmSpreadSheetStyleIndex AIndex) const
{
    TgmSpreadSheetViewParams params = GetDefaultViewParams(AIndex);
    // Each part is overridden by itself: a style with only Color set keeps the default text colour
    // and font. A style's font does not bring its own colour along, since TextColor has already
    // been settled by then.
    if (const std::optional<TgmSpreadSheetStyle>& style = FStyles[AIndex]) {
        if (style->Color)
            params.Color = *style->Color;
        if (style->TextColor)
            params.TextColor = *style->TextColor;
        if (style->Font)
            params.Font = *style->Font;
    }
    return params;
}

void TgmSpreadSheetStyles::Assign(const TgmSpreadSheetStyles& ASource)
{
    // A style missing in the source also clears the one here. Writing the array directly, not
    // through SetStyle, means Changed runs once instead of three times.
    for (TgmSpreadSheetStyleIndex index : {ssiBackground, ssiContent, ssiHeader})
        FStyles[index] = ASource.FStyles[index];
    FOwner->Changed();
}

// --- control ---------------------------------------------------------------------------------

TgmSpreadSheetViewInfo::TgmSpreadSheetViewInfo(TgmCustomSpreadSheet* ASpreadSheet)
    : FSpreadSheet(ASpreadSheet), FStyles(this)
{
    FFont.Name = QStringLiteral("DejaVu Sans");
    FFont.Size = 9;
    FFont.Color = clWindowText;
    // Both factories are given this object, so the destructor has to take them out of the
    // spreadsheet again. The font is set before them, so anything they create finds it ready.
    FSpreadSheet->SetViewInfoFactory(gmSpreadSheetTableViewInfoFactory(this));
    FSpreadSheet->SetControllerFactory(gmSpreadSheetTableViewControllerFactory(this));
    FSpreadSheet->Services().SetCellDataStreamFormat(&TgmSpreadSheetBinaryCellDataStreamFormat::Instance());
    gmSpreadSheetInstallConditionalFormattingIcons();
    FPageControl = std::make_unique<TgmSpreadSheetPageControlViewSide>(this);
}

TgmSpreadSheetViewInfo::~TgmSpreadSheetViewInfo()
{
    // The controllers go first: an open editor commits through the layout.
    FPageControl.reset();
    FSpreadSheet->SetControllerFactory(nullptr);
    FInplaceEdit.reset();
    // The layout factory is removed last, after the page control, the controllers and the in-place
    // editor, because an editor that is still open needs the layout to commit.
    FSpreadSheet->SetViewInfoFactory(nullptr);
}

void TgmSpreadSheetViewInfo::SetLookAndFeelPainter(const TuiLookAndFeelPainter* APainter)
{
    // Only the pointer is kept, so the skin object has to outlive its use by this control.
    FLookAndFeel = APainter;
    Changed();
}

void TgmSpreadSheetViewInfo::SetFont(const TuiFont& AFont)
{
    FFont = AFont;
    Changed();
}

void TgmSpreadSheetViewInfo::Changed()
{
    // Font, skin and styles are shared by all sheets, so every sheet gets the change, not just the
    // active one. Paint lays out the active sheet when it is next drawn.
    for (int i = 0; i < FSpreadSheet->SheetCount(); ++i)
        FSpreadSheet->Sheets(i)->AddChanges({sscLayout});
}

// Paints from front to back: the sheet removes its area from the clip as it draws, and the
// background then fills what is left of the client area. The guide lines come last, over
// everything.
void TgmSpreadSheetViewInfo::Paint(TuiCanvas& ACanvas, const QRect& AClientRect)
{
    {
        TuiClipRegionSaver clip(ACanvas);
        // The tabs and the sheet are guarded separately, so an exception while drawing the tabs
        // still lets the sheet and the background appear.
        if (FSpreadSheet->PageControl()->Visible()) {
            try {
                FPageControl->ViewInfo()->Draw(ACanvas);
            } catch (const std::exception&) {
            }
        }
        if (TgmSpreadSheetCustomView* sheet = FSpreadSheet->ActiveSheet()) {
            try {
                // Laying out can show or hide a scroll bar, which changes the
                // client size and marks the layout dirty again; a dirty layout
                // is not drawn, and the background would then cover the grid.
                for (int attempt = 0; attempt < 3 && sheet->ViewInfo()->IsDirty(); ++attempt)
                    sheet->ViewInfo()->Validate();
                sheet->ViewInfo()->Draw(ACanvas);
            } catch (const std::exception&) {
                // A layout that failed stays dirty and is not drawn; the
                // background below still paints.
            }
        }
        // This must follow the sheet, as it relies on the areas excluded from the clip; run
        // earlier, it would not be held back from them. With no active sheet it also fills the
        // sheet's place.
        ACanvas.FillRect(AClientRect, uiColorToRGB(BackgroundParams().Color));
    }
    if (!FGuideLines.empty()) {
        QPainter& painter = ACanvas.Painter();
        painter.save();
        // The guide lines are given in device coordinates, so neither zoom nor clip may apply to
        // them. The save and restore around the block give the painter its state back.
        painter.resetTransform();
        painter.setClipping(false);
        QPen pen(Qt::black, 1, Qt::DotLine);
        painter.setPen(pen);
        for (const QRect& r : FGuideLines) {
            // A rectangle at most 1 wide stands for a vertical line, any other for a horizontal
            // line along its top edge, whatever its height. QRect(120, 0, 1, 300) gives a line
            // from (120, 0) to (120, 299).
            if (r.width() <= 1)
                painter.drawLine(r.left(), r.top(), r.left(), r.bottom());
            else
                painter.drawLine(r.left(), r.top(), r.right(), r.top());
        }
        painter.restore();
    }
}
