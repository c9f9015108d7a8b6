/*
 * Paints report cell trees with a QPainter and measures text in report units. DrawCells passes
 * over a tree twice, once per stage; DrawCellsStage skips what lies outside the visible rectangle
 * and lets each remaining cell and item draw itself, which comes back here as calls to the fill,
 * edge, image and text methods. Text is measured as at 96 dots per inch, while the painted fonts
 * are resized for the device so that both agree. Fonts and metrics are cached by pool index, so
 * the pool's entries must keep their meaning during the renderer's life.
 */
#include "platform/printing/ReportRenderer.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainterPath>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

namespace {

// The resolution of report units.
constexpr int ReportPixelsPerInch = 96;

// A paint device of report resolution, for measuring text.
QImage& MeasureImage()
{
    // Made once, on first use. Qt takes the resolution of an image from its dots per meter: 96 /
    // 0.0254 is rounded to 3780. One pixel is enough, because nothing is painted on it.
    static QImage image = [] {
        QImage result(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = qRound(ReportPixelsPerInch / 0.0254);
        result.setDotsPerMeterX(dotsPerMeter);
        result.setDotsPerMeterY(dotsPerMeter);
        return result;
    }();
    return image;
}

int TextFlags(TuiTextAlignX AAlignX, TuiTextAlignY AAlignY, bool AMultiline)
{
    int flags = 0;
    switch (AAlignX)
    {
    case taLeft: flags |= Qt::AlignLeft; break;
    case taCenterX: flags |= Qt::AlignHCenter; break;
    case taRight: flags |= Qt::AlignRight; break;
    // Qt has no flag for distributed text: across it is justified like taJustifyX, and down it is
    // centred.
    case taJustifyX:
    case taDistributeX: flags |= Qt::AlignJustify; break;
    }
    switch (AAlignY)
    {
    case taTop: flags |= Qt::AlignTop; break;
    case taCenterY:
    case taDistributeY: flags |= Qt::AlignVCenter; break;
    case taBottom: flags |= Qt::AlignBottom; break;
    }
    if (AMultiline)
        flags |= Qt::TextWordWrap;
    return flags;
}

} // namespace

QPolygon gmPSRectPolygon(const TRect& R)
{
    // The exclusive right and bottom are used as corner coordinates, since a filled outline from 0
    // to 3 covers three units. The outline is left open; FillEdge closes it.
    return QPolygon({QPoint(R.Left, R.Top), QPoint(R.Right, R.Top), QPoint(R.Right, R.Bottom), QPoint(R.Left, R.Bottom)});
}

QFontMetricsF gmPSReportFontMetrics(const QFont& AFont)
{
    return QFontMetricsF(AFont, &MeasureImage());
}

QStringList gmPSWrapText(const QFont& AFont, const QString& AText, double AWidth)
{
    QStringList result;
    // Each paragraph gets a layout of its own, as QTextLayout does not treat a line feed as the
    // end of a line.
    for (const QString& paragraph : AText.split('\n'))
    {
        QTextLayout layout(paragraph, AFont, &MeasureImage());
        QTextOption option;
        // A word wider than the whole line is broken inside, so no line has to run over the width.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        int lines = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        {
            // A width of zero or less is raised to 1, so the layout always has a positive width to
            // break to.
            line.setLineWidth(std::max(1.0, AWidth));
            // The spaces at a break belong to neither line.
            result << paragraph.mid(line.textStart(), line.textLength()).trimmed();
            ++lines;
        }
        layout.endLayout();
        // Keeps an empty paragraph as an empty line: "a", an empty line and "b" come back as three
        // entries.
        if (lines == 0)
            result << QString();
    }
    return result;
}

TgmReportRenderer::TgmReportRenderer(QPainter& APainter, const TgmPSFontPool& AFontPool)
    : FPainter(APainter), FFontPool(AFontPool)
{
}

QColor TgmReportRenderer::ToQColor(TColor AColor) const
{
    QColor color = uiColorToQColor(AColor, Qt::black);
    // The gray colour built below is opaque, so a fully transparent colour is left alone to stay
    // invisible. qGray weighs the channels 11, 16 and 5 out of 32, which turns pure red into 87.
    if (BlackAndWhite && color.alpha() != 0)
    {
        const int gray = qGray(color.rgb());
        color = QColor(gray, gray, gray);
    }
    return color;
}

void TgmReportRenderer::FillRect(const TRect& R, TColor AColor)
{
    if (R.IsEmpty() || AColor == clNone)
        return;
    FPainter.fillRect(R.ToQRect(), ToQColor(AColor));
}

void TgmReportRenderer::FillPattern(const TRect& R, const TgmPSFillPatternClass* APattern, TColor APatternColor,
                                    TColor ABackgroundColor)
{
    if (R.IsEmpty())
        return;
    // The image becomes the texture of the brush and is repeated over the rectangle. APattern must
    // not be null here; the caller takes the solid fill for that case.
    QBrush brush(APattern->CreateImage(ToQColor(APatternColor), ToQColor(ABackgroundColor)));
    // Laid from the report's origin, so that neighbouring cells line up.
    FPainter.fillRect(R.ToQRect(), brush);
}

void TgmReportRenderer::FillEdge(const QPolygon& AArea, const TRect& ABand, const TgmPSEdgePatternClass* APattern,
                                 TColor AColor, TColor ABackgroundColor, bool AVertical)
{
    if (!APattern || ABand.IsEmpty() || AColor == clNone)
        return;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    // AArea is the shape to fill and need not be a rectangle, while ABand only says where the
    // pattern starts.
    path.addPolygon(QPolygonF(AArea));
    path.closeSubpath();
    if (APattern->Solid)
    {
        FPainter.fillPath(path, ToQColor(AColor));
        return;
    }
    QBrush brush(gmPSCreateEdgePatternImage(*APattern, ToQColor(AColor), ToQColor(ABackgroundColor), AVertical));
    // The pattern starts at the band's own corner, rounded down to an even
    // position so that dashes of adjacent cells continue.
    const int left = ABand.Left - ABand.Left % 2;
    const int top = ABand.Top - ABand.Top % 2;
    // Only the direction along the line is made even: a horizontal band at left 37 and top 11
    // starts its pattern at 36, 11. Across the line the pattern must start exactly at the band, or
    // its rows would be shifted out of it.
    brush.setTransform(QTransform::fromTranslate(AVertical ? ABand.Left : left, AVertical ? top : ABand.Top));
    FPainter.fillPath(path, brush);
}

void TgmReportRenderer::FillPolygon(const QPolygon& APoints, TColor AColor)
{
    // DrawText leaves its pen on the painter and reuses it for the next text with the same font
    // index, so the pen changed here has to be put back. The same goes for Polyline.
    FPainter.save();
    FPainter.setPen(Qt::NoPen);
    FPainter.setBrush(ToQColor(AColor));
    FPainter.drawPolygon(APoints);
    FPainter.restore();
}

void TgmReportRenderer::Polyline(const QPoint& AFrom, const QPoint& ATo, TColor AColor)
{
    FPainter.save();
    FPainter.setPen(QPen(ToQColor(AColor), LineThickness()));
    FPainter.drawLine(AFrom, ATo);
    FPainter.restore();
}

void TgmReportRenderer::DrawImage(const TRect& R, const QImage& AImage)
{
    FPainter.save();
    FPainter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The target rectangle alone sets the size, so the image is stretched to it without keeping
    // its proportions.
    FPainter.drawImage(QRectF(R.ToQRect()), AImage);
    FPainter.restore();
}

QFont TgmReportRenderer::DeviceFont(int AIndex)
{
    auto it = FDeviceFonts.find(AIndex);
    if (it != FDeviceFonts.end())
        return *it;
    QFont font = FFontPool.Font(AIndex);
    QPaintDevice* device = FPainter.device();
    // Qt sizes point fonts by the device's resolution, while the painter here draws in report
    // units. A 10 point font on a 600 dpi device becomes 10 * 96 / 600 = 1.6 points, which is 13.3
    // units there, just as 10 points are at 96 dpi. A font given in pixels does not depend on the
    // device and needs only FontScale.
    if (font.pointSizeF() > 0 && device && device->logicalDpiY() > 0)
        font.setPointSizeF(font.pointSizeF() * ReportPixelsPerInch / device->logicalDpiY() * FontScale);
    else if (font.pixelSize() > 0 && FontScale != 1)
        font.setPixelSize(std::max(1, qRound(font.pixelSize() * FontScale)));
    // The cached font keeps the FontScale and device resolution it was made with.
    return *FDeviceFonts.insert(AIndex, font);
}

TColor TgmReportRenderer::FontColor(int AIndex) const
{
    return FFontPool.TextColor(AIndex);
}

// The metrics are those of the unscaled pool font; FontScale is not in them, so the fit test in
// DrawText multiplies it in.
const QFontMetricsF& TgmReportRenderer::ReportFontMetrics(int AIndex)
{
    auto it = FFontMetrics.find(AIndex);
    if (it == FFontMetrics.end())
        it = FFontMetrics.emplace(AIndex, gmPSReportFontMetrics(FFontPool.Font(AIndex))).first;
    return it->second;
}

void TgmReportRenderer::DrawText(const TRect& R, const QString& AText, int AFontIndex, TuiTextAlignX AAlignX,
                                 TuiTextAlignY AAlignY, bool AMultiline, bool AEndEllipsis)
{
    if (AText.isEmpty() || R.Right <= R.Left)
        return;
    const QFontMetricsF& metrics = ReportFontMetrics(AFontIndex);
    QString text = AText;
    // Only single-line text is shortened; text that wraps keeps all its characters and is clipped
    // instead.
    if (AEndEllipsis && !AMultiline)
        text = metrics.elidedText(text, Qt::ElideRight, R.Width());
    // A pool index stands for a font and its colour together, so one comparison covers both font
    // and pen.
    if (FCurrentFontIndex != AFontIndex)
    {
        FPainter.setFont(DeviceFont(AFontIndex));
        FPainter.setPen(ToQColor(FontColor(AFontIndex)));
        FCurrentFontIndex = AFontIndex;
    }
    const int flags = TextFlags(AAlignX, AAlignY, AMultiline);
    // Most texts fit their cell: clipping each of them would cost a clip
    // path per cell in a PDF.
    const bool fits = !AMultiline && !text.contains('\n') && metrics.horizontalAdvance(text) * FontScale <= R.Width() &&
                      metrics.height() * FontScale <= R.Height();
    // A width of 50 units fits a cell 60 wide at a FontScale of 1.1 (55) but not at 1.3 (65). Text
    // that wraps or holds a line feed always takes the clipped way, as the width and height of one
    // line say nothing about it.
    if (fits)
    {
        FPainter.drawText(QRectF(R.ToQRect()), flags, text);
        return;
    }
    FPainter.save();
    FPainter.setClipRect(R.ToQRect(), Qt::IntersectClip);
    FPainter.drawText(QRectF(R.ToQRect()), flags, text);
    FPainter.restore();
}

// Measures the text as one line, without wrapping. The runs must be in ascending order and must
// not overlap, since position only remembers the end of the last one. Without runs the result is
// 0, matching DrawFormattedText, which then draws nothing.
double TgmReportRenderer::FormattedTextWidth(const TgmPSFontPool& AFontPool, const QString& AText,
                                             const std::vector<TgmReportCellFormattedLabel::TRun>& ARuns)
{
    double width = 0;
    int position = 0;
    // The extra round past the last run measures the text after it. With 10 characters and runs at
    // 2..5 and 6..8, the gaps 0..2, 5..6 and 8..10 are measured in the first run's font, the one
    // DrawFormattedText gives to text outside the runs.
    for (size_t i = 0; i <= ARuns.size(); ++i)
    {
        const int start = i < ARuns.size() ? ARuns[i].Start : int(AText.size());
        if (start > position && !ARuns.empty())
            width += gmPSReportFontMetrics(AFontPool.Font(ARuns.front().FontIndex))
                         .horizontalAdvance(AText.mid(position, start - position));
        if (i == ARuns.size())
            break;
        width += gmPSReportFontMetrics(AFontPool.Font(ARuns[i].FontIndex)).horizontalAdvance(AText.mid(ARuns[i].Start, ARuns[i].Length));
        position = ARuns[i].Start + ARuns[i].Length;
    }
    return width;
}

void TgmReportRenderer::DrawFormattedText(const TRect& R, const QString& AText,
                                          const std::vector<TgmReportCellFormattedLabel::TRun>& ARuns,
                                          TuiTextAlignX AAlignX, TuiTextAlignY AAlignY, bool AMultiline)
{
    if (AText.isEmpty() || ARuns.empty() || R.Right <= R.Left)
        return;
    QTextLayout layout(AText, DeviceFont(ARuns.front().FontIndex), FPainter.device());
    QList<QTextLayout::FormatRange> formats;
    for (const auto& run : ARuns)
    {
        QTextLayout::FormatRange range;
        range.start = run.Start;
        range.length = run.Length;
        range.format.setFont(DeviceFont(run.FontIndex));
        range.format.setForeground(ToQColor(FontColor(run.FontIndex)));
        formats << range;
    }
    layout.setFormats(formats);
    // taTop only fills the parameter: the mask keeps the horizontal bits, and the vertical place
    // is worked out below from the height of the lines.
    QTextOption option(Qt::Alignment(TextFlags(AAlignX, taTop, false) & Qt::AlignHorizontal_Mask));
    option.setWrapMode(AMultiline ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
    {
        // The width decides which text falls on the line, so it must be set before the height is
        // asked for; lines with larger fonts are taller.
        line.setLineWidth(R.Width());
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    // The lines were laid out from 0, so their total height has to be known before the block can
    // be placed. Text taller than the cell starts above it when centred: 30 units in a height of
    // 20 start 5 units above the top, and the clip cuts both ends alike.
    double top = R.Top;
    if (AAlignY == taBottom)
        top = R.Bottom - height;
    else if (AAlignY == taCenterY || AAlignY == taDistributeY)
        top = R.Top + (R.Height() - height) / 2;
    FPainter.save();
    FPainter.setClipRect(R.ToQRect(), Qt::IntersectClip);
    layout.draw(&FPainter, QPointF(R.Left, top));
    FPainter.restore();
}

void TgmReportRenderer::DrawCells(TgmReportCell& ARoot, const TRect& AVisible)
{
    // The caller may have changed the painter's font since.
    FCurrentFontIndex = -1;
    // The whole tree is finished in one stage before the next begins; drawing both stages cell by
    // cell would let a later fill cover an earlier line.
    DrawCellsStage(ARoot, AVisible, rdsBackground);
    DrawCellsStage(ARoot, AVisible, rdsForeground);
}

void TgmReportRenderer::DrawCellsStage(TgmReportCell& ACell, const TRect& AVisible, TgmReportDrawStage AStage)
{
    // Walked with an explicit stack: the tree is shallow, but its depth is
    // the report's business, not the stack's. Each entry carries the
    // absolute origin of the cell's parent; an entry without a cell ends
    // the clip of a cell that clips its children.
    struct TEntry
    {
        TgmReportCell* Cell;
        QPoint ParentOrigin;
    };
    const TRect rootBounds = ACell.AbsoluteRect();
    // Taking the root's own offset from its absolute position leaves the origin of its parent,
    // which the loop adds again like for any other cell. A root at 10 in a parent at 100 is at 110
    // and gets the origin 100.
    std::vector<TEntry> stack{{&ACell, QPoint(rootBounds.Left - ACell.Left(), rootBounds.Top - ACell.Top())}};
    while (!stack.empty())
    {
        // Copied, as the pop and the pushes below would leave a reference into the vector invalid.
        const TEntry entry = stack.back();
        stack.pop_back();
        TgmReportCell* cell = entry.Cell;
        if (!cell)
        {
            FPainter.restore();
            continue;
        }
        const TRect& own = cell->BoundsRect;
        const TRect bounds(own.Left + entry.ParentOrigin.x(), own.Top + entry.ParentOrigin.y(),
                           own.Right + entry.ParentOrigin.x(), own.Bottom + entry.ParentOrigin.y());
        // A cell without width or height counts as one unit in size, so that it can still be met
        // and its children reached.
        const bool meets = bounds.Left < AVisible.Right && AVisible.Left < std::max(bounds.Right, bounds.Left + 1) &&
                           bounds.Top < AVisible.Bottom && AVisible.Top < std::max(bounds.Bottom, bounds.Top + 1);
        // A skipped cell takes its whole subtree with it, so children that stick out of it are not
        // drawn either. The root is never skipped, and its own Draw is not called: it serves as a
        // container.
        if (cell != &ACell && !meets)
            continue;
        if (cell != &ACell)
            cell->Draw(*this, AStage);
        if (cell->ClipChildren)
        {
            FPainter.save();
            FPainter.setClipRect(bounds.ToQRect(), Qt::IntersectClip);
            // Pushed before the children and so popped after all of them and their descendants,
            // which is when the clip has to end.
            stack.push_back({nullptr, QPoint()});
        }
        for (const auto& item : cell->DataItems())
        {
            const TRect& r = item->BoundsRect;
            const TRect R(r.Left + bounds.Left, r.Top + bounds.Top, r.Right + bounds.Left, r.Bottom + bounds.Top);
            // One unit of slack: lines are drawn on the edges.
            if (R.Left <= AVisible.Right && AVisible.Left <= R.Right && R.Top <= AVisible.Bottom &&
                AVisible.Top <= R.Bottom && R.Width() > 0 && R.Height() > 0)
                item->Draw(*this, AStage);
        }
        const auto& children = cell->Cells();
        auto first = children.begin(), last = children.end();
        if (cell->CellsSortedByTop())
        {
            // Rows above the visible part end before it; a row starting
            // below it is the first one not drawn.
            const int top = AVisible.Top - bounds.Top, bottom = AVisible.Bottom - bounds.Top;
            // The bottom is tested too, so that a row reaching into the visible part is kept. With
            // rows 20 units high and 50..100 visible, the rows at 0 and 20 are passed over, 40 is
            // the first, and the row at 100 is still in the range but fails the test at the top of
            // the loop. Unsorted children are all pushed and tested one by one.
            first = std::partition_point(children.begin(), children.end(),
                                         [top](const auto& c) { return c->BoundsRect.Top < top && c->BoundsRect.Bottom < top; });
            last = std::partition_point(first, children.end(), [bottom](const auto& c) { return c->BoundsRect.Top <= bottom; });
        }
        // Pushed last to first, so that the stack hands them out in their own order and a later
        // cell is drawn over an earlier one.
        for (auto it = std::make_reverse_iterator(last); it != std::make_reverse_iterator(first); ++it)
            stack.push_back({it->get(), QPoint(bounds.Left, bounds.Top)});
    }
}
