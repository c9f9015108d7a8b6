/*
 * Turns a grid, known only through virtual questions about its size, texts and look, into a tree
 * of report cells, cuts that tree into pages and paints them. Work runs in two lazy stages:
 * RebuildReport() lays out rows and items and fills the column and row offsets, then
 * CalculatePages() turns those offsets into candidate cut positions, picks the scale and fills the
 * page list. Pages() starts whichever stage is out of date, and the page count, the scale,
 * rendering and printing go through it. Body positions are kept in unscaled report units; the page
 * scale is applied when page capacity is computed and again when painting.
 */
#include "platform/printing/GridReportLink.h"

#include "platform/Localizer.h"
#include "platform/printing/PrintingMessages.h"
#include "platform/printing/ReportRenderer.h"

#include <QSysInfo>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Scaling never goes below this when fitting pages: past it a printed cell
// is no longer readable, and the search has to end somewhere.
constexpr double MinimalFitScale = 0.10;
// Each step of the search for a fitting scale shrinks by this factor.
constexpr double FitScaleStep = 0.99;

} // namespace

TAbstractgmGridReportLink::TAbstractgmGridReportLink() : FReportCells(std::make_unique<TgmReportCells>())
{
    Font.setFamily(QStringLiteral("Arial"));
    Font.setPointSize(10);
    // A copy taken once: a later change to Font does not reach FixedFont, so a caller who wants
    // both changed sets both.
    FixedFont = Font;
    FixedFont.setBold(true);
}

TAbstractgmGridReportLink::~TAbstractgmGridReportLink() = default;

QString TAbstractgmGridReportLink::CannotActivateReportErrorString() const
{
    return sgmPSNothingToPrint.Text();
}

// Fixed columns are printed even when they lie outside the range, so headings stay with a partial
// print. With one fixed column and a range of 3 to 5, columns 0, 3, 4 and 5 are drawn. The range
// comes from the cache that RebuildReport() fills, so the answer is only current once a build has
// reached that step.
bool TAbstractgmGridReportLink::IsDrawColumn(int ACol)
{
    if (!IsPrintedRange() || ACol < GetFixedColCount())
        return true;
    return ACol >= FPrintedRangeCache.Left && ACol <= FPrintedRangeCache.Right;
}

bool TAbstractgmGridReportLink::IsDrawRow(int ARow)
{
    if (!IsPrintedRange() || ARow < GetFixedRowCount())
        return true;
    return ARow >= FPrintedRangeCache.Top && ARow <= FPrintedRangeCache.Bottom;
}

std::unique_ptr<TgmReportCellString> TAbstractgmGridReportLink::CreateDataItem(int, int)
{
    return std::make_unique<TgmReportCellString>();
}

int TAbstractgmGridReportLink::GetSourceCellFontIndex(int ACol, int ARow)
{
    const bool fixed = IsFixedCell(ACol, ARow);
    return ReportCells().FontPool().Add(fixed ? FixedFont : Font, clBlack);
}

// Fixed cells get all four sides even when the grid lines are switched off; the two grid line
// settings decide for body cells only, each giving a pair of opposite sides.
TgmCellSides TAbstractgmGridReportLink::GetCellSides(int ACol, int ARow)
{
    if (IsFixedCell(ACol, ARow))
        return csAll;
    TgmCellSides sides = 0;
    if (GetShowVertGridLines())
        sides |= gmCellSideBit(csLeft) | gmCellSideBit(csRight);
    if (GetShowHorzGridLines())
        sides |= gmCellSideBit(csTop) | gmCellSideBit(csBottom);
    return sides;
}

// Drops the old report before asking for data, so a failed call leaves an empty, unbuilt report
// and not a stale one. The build hooks must not call Pages(), PageCount() or ActualScaleFactor():
// FBuilt is still false while they run, so such a call would start the build again from inside
// itself.
bool TAbstractgmGridReportLink::RebuildReport()
{
    FReportCells->Clear();
    FPages.clear();
    FPagesCalculated = false;
    FDelimitersHardHorz.clear();
    FDelimitersHardVert.clear();
    FSectionBreaksVert.clear();
    FExtraRowEdges.clear();
    FExtraColumnEdges.clear();
    FColumnOffsets.clear();
    FRowOffsets.clear();
    FBuilt = false;
    if (!DataProviderPresent())
        return false;
    BeforeBuild();
    // Taken after BeforeBuild(), which may still settle what is printed, and before BuildRows(),
    // whose IsDrawColumn() and IsDrawRow() questions read the cache.
    FPrintedRangeCache = IsPrintedRange() ? GetPrintedRange() : TRect(-1, -1, -1, -1);
    BuildRows();
    AfterBuildRows();
    AfterBuild();
    FBuilt = true;
    return true;
}

// Makes one row cell per printed row and one item per printed column in it. Row bounds are in body
// coordinates, while item bounds count from the top of their row, so moving a row needs no change
// to its items.
void TAbstractgmGridReportLink::BuildRows()
{
    const int colCount = GetColCount();
    const int rowCount = GetRowCount();
    FColumnOffsets.assign(size_t(colCount) + 1, 0);
    std::vector<char> drawColumn(static_cast<size_t>(colCount));
    int x = 0;
    for (int c = 0; c < colCount; ++c)
    {
        // Offsets have one entry more than there are columns, and an unprinted column repeats its
        // left edge. Widths 50, 30 and 70 with the middle column left out give 0, 50, 50, 120.
        // Negative widths count as 0.
        FColumnOffsets[size_t(c)] = x;
        drawColumn[size_t(c)] = IsDrawColumn(c);
        if (drawColumn[size_t(c)])
            x += std::max(0, GetSourceColWidth(c));
    }
    FColumnOffsets[size_t(colCount)] = x;
    FRowOffsets.assign(size_t(rowCount) + 1, 0);
    int y = 0;
    TgmReportCell& root = FReportCells->Cells();
    for (int r = 0; r < rowCount; ++r)
    {
        FRowOffsets[size_t(r)] = y;
        // The offset is stored before the skip, so an unprinted row still has an entry, equal to
        // that of the next row.
        if (!IsDrawRow(r))
            continue;
        int height = std::max(0, GetSourceRowHeight(r));
        auto newRow = std::make_unique<TgmReportCell>();
        newRow->Data = r;
        newRow->BoundsRect = TRect(0, y, x, y + height);
        TgmReportCell* row = root.AddCell(std::move(newRow));
        for (int c = 0; c < colCount; ++c)
        {
            if (!drawColumn[size_t(c)])
                continue;
            std::unique_ptr<TgmReportCellString> item = CreateDataItem(c, r);
            // Bounds are set before InitializeDataItem(), so the handler and the subclass can read
            // the cell's size there. The height may still grow once the whole row is filled.
            item->BoundsRect = TRect(FColumnOffsets[size_t(c)], 0, FColumnOffsets[size_t(c) + 1], height);
            InitializeDataItem(*item, c, r);
            row->AddDataItem(std::move(item));
        }
        // Runs after all items of the row exist, since the tallest text decides. Fixed rows keep
        // their source height, and a row of height 0 stays hidden however much text it holds.
        if (RowAutoHeight && r >= GetFixedRowCount() && height > 0)
        {
            const int grown = AutoRowHeight(*row, height);
            if (grown > height)
            {
                height = grown;
                row->BoundsRect.Bottom = y + height;
                // Items must follow the row's new height, or their backgrounds, lines and vertical
                // alignment would still use the old one.
                for (const auto& item : row->DataItems())
                    item->BoundsRect.Bottom = height;
            }
        }
        y += height;
    }
    FRowOffsets[size_t(rowCount)] = y;
    root.BoundsRect = TRect(0, 0, x, y);
}

// Starts from AHeight and only takes larger values, so a row never shrinks. Only multiline string
// items with text count; other kinds of item are passed over.
int TAbstractgmGridReportLink::AutoRowHeight(const TgmReportCell& ARow, int AHeight)
{
    int result = AHeight;
    for (const auto& entry : ARow.DataItems())
    {
        const auto* item = dynamic_cast<const TgmReportCellString*>(entry.get());
        if (!item || !item->Multiline || item->Text.isEmpty())
            continue;
        // Measured in report units, in the width the text is drawn in; the
        // text keeps its margins above and below.
        const TRect bounds = item->BoundsRect;
        const TRect text = item->GetTextRect(bounds);
        // Margins have used up the whole width, so there is nothing to wrap the text in.
        if (text.Width() <= 0)
            continue;
        const QFontMetricsF metrics = gmPSReportFontMetrics(FReportCells->FontPool().Font(item->FontIndex));
        // The huge height leaves wrapping limited by the width alone, so the result is the full
        // height of the text.
        const QRectF needed =
            metrics.boundingRect(QRectF(0, 0, text.Width(), 1e9), Qt::AlignLeft | Qt::TextWordWrap, item->Text);
        // The difference in heights is the room for the margins. In a row 20 high with a text area
        // of 16, a text that needs 45.3 gives 46 + 4 = 50.
        result = std::max(result, int(std::ceil(needed.height())) + (bounds.Height() - text.Height()));
    }
    return result;
}

// Settings are applied in layers, later ones winning: the drawing mode's look, the settings common
// to both modes, the OnInitializeItem handler, then the subclass's InitializeItem(). In strict
// mode Multiline is not set here, so it stays as CreateDataItem() left it unless one of the last
// two changes it.
void TAbstractgmGridReportLink::InitializeDataItem(TgmReportCellString& AItem, int ACol, int ARow)
{
    const bool fixed = IsFixedCell(ACol, ARow);
    AItem.Text = GetCellText(ACol, ARow);
    if (DrawMode == gdmBorrowSource)
    {
        AItem.Color = GetSourceCellColor(ACol, ARow);
        AItem.ContentBkColor = GetSourceCellContentBkColor(ACol, ARow);
        AItem.ContentPattern = GetSourceCellContentPattern(ACol, ARow);
        AItem.Transparent = GetSourceCellTransparent(ACol, ARow);
        AItem.FontIndex = GetSourceCellFontIndex(ACol, ARow);
        AItem.TextAlignX = GetSourceCellTextAlignX(ACol, ARow);
        AItem.Multiline = GetSourceCellMultiline(ACol, ARow);
    }
    else
    {
        AItem.Color = fixed ? FixedColor : Color;
        AItem.Transparent = fixed ? FixedTransparent : Transparent;
        AItem.ContentPattern = &TgmPSSolidFillPattern;
        AItem.FontIndex = FReportCells->FontPool().Add(fixed ? FixedFont : Font, clBlack);
        // Even in strict mode body cells take their horizontal alignment from the source; only
        // fixed cells are centred regardless of it.
        AItem.TextAlignX = fixed ? taCenterX : GetSourceCellTextAlignX(ACol, ARow);
        // The source's cells have no 3-D look of their own.
        AItem.Effects3D = Effects3D;
    }
    AItem.Soft3D = Soft3D;
    AItem.TextAlignY = GetSourceCellTextAlignY(ACol, ARow);
    AItem.CellSides = GetCellSides(ACol, ARow);
    AItem.BorderColor = GridLineColor;
    if (OnInitializeItem)
        OnInitializeItem(*this, ACol, ARow, AItem);
    InitializeItem(AItem, ACol, ARow);
}

// N is clamped to the stored offsets: with offsets 0, 50, 50, 120, an N of 2 gives 50, 9 gives 120
// and -1 gives 0. Before a build there are no offsets and the answer is 0.
int TAbstractgmGridReportLink::GetColumnsWidth(int N) const
{
    if (FColumnOffsets.empty())
        return 0;
    return FColumnOffsets[size_t(std::clamp(N, 0, int(FColumnOffsets.size()) - 1))];
}

int TAbstractgmGridReportLink::GetRowsHeight(int N) const
{
    if (FRowOffsets.empty())
        return 0;
    return FRowOffsets[size_t(std::clamp(N, 0, int(FRowOffsets.size()) - 1))];
}

// Finds the row by its report index, kept in Data, because the position among the row cells
// differs once rows are left out. The break is lost at the next page layout, which clears the
// list, so it has to be added from the hooks called there.
void TAbstractgmGridReportLink::AddPageBreak(int ARow)
{
    for (const auto& row : FReportCells->Cells().Cells())
        if (row->Data == ARow)
        {
            FDelimitersHardVert.push_back(row->Top());
            return;
        }
}

void TAbstractgmGridReportLink::AddHorizontalPageBreak(int AColumn)
{
    // A column that is not printed has no width.
    if (AColumn >= 0 && size_t(AColumn) + 1 < FColumnOffsets.size() &&
        FColumnOffsets[size_t(AColumn)] < FColumnOffsets[size_t(AColumn) + 1])
        FDelimitersHardHorz.push_back(FColumnOffsets[size_t(AColumn)]);
}

// Returns page boundaries, one more than there are pages. For a range of 0 to 250, a first page of
// 100, others of 80 and a hard edge at 150 the result is 0, 100, 150, 230, 250. AHardEdges must be
// sorted, as it is walked once.
std::vector<int> TAbstractgmGridReportLink::SplitPagesEvenly(int AFirstEdge, int ALastEdge,
                                                             const std::vector<int>& AHardEdges, double AFirst,
                                                             double AOthers)
{
    std::vector<int> result{AFirstEdge};
    size_t hard = 0;
    int start = AFirstEdge;
    while (start < ALastEdge)
    {
        // With only the starting edge in the result, the page being filled is the first one, which
        // may have more room than the others. The tiny addition below keeps a capacity such as
        // 99.9999999 from being floored to 99.
        const double available = result.size() == 1 ? AFirst : AOthers;
        // At least one unit a page, so that the cutting ends.
        int next = std::min(ALastEdge, start + std::max(1, int(std::floor(available + 1e-6))));
        // Passes edges at or before the page's start, so duplicates and an edge at the very
        // beginning make no empty page.
        while (hard < AHardEdges.size() && AHardEdges[hard] <= start)
            ++hard;
        if (hard < AHardEdges.size() && AHardEdges[hard] < next)
            next = AHardEdges[hard];
        result.push_back(start = next);
    }
    // An empty range still yields two boundaries, hence one empty page.
    if (result.size() == 1)
        result.push_back(ALastEdge);
    return result;
}

// Cuts at the last edge that still fits. Edges 0, 60, 120, 200 with a first page of 100 and others
// of 90 give 0, 60, 120, 200: 120 passes the first page, so it ends at 60, and 200 is 140 past
// that, so the second ends at 120. Both lists must be ascending.
std::vector<int> TAbstractgmGridReportLink::SplitPages(const std::vector<int>& AEdges, const std::vector<int>& AHardEdges,
                                                       double AFirst, double AOthers) const
{
    std::vector<int> result;
    if (AEdges.empty())
        return {0, 0};
    int start = AEdges.front();
    result.push_back(start);
    size_t hard = 0;
    int previous = start;
    for (int edge : AEdges)
    {
        // A hard delimiter ends a page exactly where it stands.
        while (hard < AHardEdges.size() && AHardEdges[hard] <= edge)
        {
            const int at = AHardEdges[hard++];
            // Filters out repeated breaks and one at the very start, neither of which may produce
            // an empty page.
            if (at > start)
            {
                // The stretch up to the hard edge may itself be too long for the page, so it is
                // first cut at the last soft edge. With edges 0, 60, 120, a hard edge at 120 and
                // room for 100, the result is 0, 60, 120.
                if (at - start > (result.size() == 1 ? AFirst : AOthers) && previous > start && previous < at)
                    result.push_back(start = previous);
                result.push_back(start = at);
                previous = at;
            }
        }
        const double available = result.size() == 1 ? AFirst : AOthers;
        // When no edge lies between the page's start and this one, a single column or row is
        // larger than the page. It is not cut but gets a page longer than the room available, and
        // the next edge ends that page.
        if (edge - start > available + 1e-6 && previous > start)
            result.push_back(start = previous);
        previous = edge;
    }
    if (AEdges.back() > start || result.size() == 1)
        result.push_back(AEdges.back());
    return result;
}

// Needs a built report and builds one if necessary; without data the page list stays empty. All
// cuts are made in report units, so a smaller scale simply means more units to a page.
void TAbstractgmGridReportLink::CalculatePages()
{
    FPagesCalculated = true;
    FPages.clear();
    if (!FBuilt && !RebuildReport())
        return;
    TgmReportCells& report = *FReportCells;
    // Hard breaks are collected afresh for each layout, or they would pile up with every new one.
    // Those added during the build are therefore dropped here; ones that must survive belong in
    // FSectionBreaksVert, which only a rebuild clears.
    FDelimitersHardHorz.clear();
    FDelimitersHardVert.clear();
    BeforeCalculatePages();
    if (IsCustomPageBreaksUsed() && OnGetCustomPageBreaks)
        OnGetCustomPageBreaks(*this);
    // Block sizes are read just below, so the bounds must first cover what the build and the hook
    // above put into the blocks.
    report.HeaderCells().AdjustBoundsToChildren();
    report.RowHeaderCells().AdjustBoundsToChildren();
    const int headerHeight = HeaderCellsOnEveryPage() ? report.HeaderCells().Height() : 0;
    const int rowHeaderWidth = RowHeaderCellsOnEveryPage() ? report.RowHeaderCells().Width() : 0;

    std::vector<int> edgesX, edgesY;
    // Keeping only growing offsets removes the repeats left by unprinted columns: 0, 50, 50, 120
    // becomes 0, 50, 120. The extra edges pass the same test, so they count only when they lie
    // beyond the grid and come in ascending order.
    for (int offset : FColumnOffsets)
        if (edgesX.empty() || offset > edgesX.back())
            edgesX.push_back(offset);
    for (int offset : FRowOffsets)
        if (edgesY.empty() || offset > edgesY.back())
            edgesY.push_back(offset);
    for (int offset : FExtraColumnEdges)
        if (edgesX.empty() || offset > edgesX.back())
            edgesX.push_back(offset);
    for (int offset : FExtraRowEdges)
        if (edgesY.empty() || offset > edgesY.back())
            edgesY.push_back(offset);
    if (edgesX.empty())
        edgesX.push_back(0);
    if (edgesY.empty())
        edgesY.push_back(0);

    std::vector<int> hardX, hardY;
    if (UseHardDelimiters())
    {
        hardX = FDelimitersHardHorz;
        hardY = FDelimitersHardVert;
    }
    // Added outside the condition above, so section breaks end pages even when hard delimiters are
    // not in use. The lists are then sorted, as the splitting functions walk them with a single
    // index.
    hardY.insert(hardY.end(), FSectionBreaksVert.begin(), FSectionBreaksVert.end());
    std::sort(hardX.begin(), hardX.end());
    std::sort(hardY.begin(), hardY.end());
    const TgmPrinterPage& page = FPrinterPage;
    const QSizeF paper = page.PaperSizeInReportUnits();
    const double contentWidth = std::max(1.0, paper.width() - page.LengthInReportUnits(page.MarginLeft) -
                                                  page.LengthInReportUnits(page.MarginRight));
    const double contentHeight = std::max(1.0, paper.height() - page.LengthInReportUnits(page.MarginTop) -
                                                   page.LengthInReportUnits(page.MarginBottom));
    // The first page of a row (column) of pages has room for the body alone
    // unless the repeated block is drawn there too.
    const int firstHeader = HasHeaderOnPage(0, 0) ? headerHeight : 0;
    const int firstRowHeader = HasRowHeaderOnPage(0, 0) ? rowHeaderWidth : 0;
    auto split = [&](double AScale, std::vector<int>& AX, std::vector<int>& AY) {
        // Room is converted to unscaled units before the repeated blocks are taken off. A content
        // height of 1000 at scale 0.5 holds 2000 units, and a header of 40 leaves 1960 for the
        // body.
        const double firstX = contentWidth / AScale - firstRowHeader, othersX = contentWidth / AScale - rowHeaderWidth;
        const double firstY = contentHeight / AScale - firstHeader, othersY = contentHeight / AScale - headerHeight;
        AX = UseHorzDelimiters ? SplitPages(edgesX, hardX, firstX, othersX)
                               : SplitPagesEvenly(edgesX.front(), edgesX.back(), hardX, firstX, othersX);
        AY = UseVertDelimiters ? SplitPages(edgesY, hardY, firstY, othersY)
                               : SplitPagesEvenly(edgesY.front(), edgesY.back(), hardY, firstY, othersY);
    };
    std::vector<int> pagesX, pagesY;
    if (page.ScaleMode == TgmPrinterPage::smFit)
    {
        // A page count of 0 or less sets no limit in that direction.
        const int fitX = std::max(0, page.FitToPagesHorizontally), fitY = std::max(0, GetFitToPagesVertically());
        double scale = 1;
        // An upper bound to start the search from: two pages of 700 for a width of 3000 give 1400
        // / 3000, about 0.47. It leaves out repeated blocks and the room lost by cutting at edges,
        // so the real scale may be lower. Starting from 1, fitting never enlarges the report.
        if (fitX > 0)
            scale = std::min(scale, fitX * contentWidth / std::max(1, edgesX.back() - edgesX.front()));
        if (fitY > 0)
            scale = std::min(scale, fitY * contentHeight / std::max(1, edgesY.back() - edgesY.front()));
        scale = std::max(scale, MinimalFitScale);
        for (;;)
        {
            split(scale, pagesX, pagesY);
            const bool fits = (fitX == 0 || int(pagesX.size()) - 1 <= fitX) && (fitY == 0 || int(pagesY.size()) - 1 <= fitY);
            // At the smallest scale the layout is accepted as it is, even with more pages than
            // asked for. From 1 down to 0.10 the search takes about 230 steps.
            if (fits || scale <= MinimalFitScale)
                break;
            scale = std::max(MinimalFitScale, scale * FitScaleStep);
        }
        FScale = scale;
    }
    else
    {
        // The factor is a percentage, held between 10 and 400, so the divisions by the scale never
        // meet zero.
        FScale = std::clamp(page.ScaleFactor, 10, 400) / 100.0;
        split(FScale, pagesX, pagesY);
    }
    const int columns = int(pagesX.size()) - 1, rows = int(pagesY.size()) - 1;
    auto addPage = [&](int AColumn, int ARow) {
        TgmReportPageInfo info;
        info.ColIndex = AColumn;
        info.RowIndex = ARow;
        info.Body = TRect(pagesX[size_t(AColumn)], pagesY[size_t(ARow)], pagesX[size_t(AColumn) + 1],
                          pagesY[size_t(ARow) + 1]);
        // The block height is 0 unless HeaderCellsOnEveryPage() holds, so a subclass that
        // overrides HasHeaderOnPage() alone gets no header. Row headers work the same way.
        info.HasHeader = HasHeaderOnPage(AColumn, ARow) && headerHeight > 0;
        info.HasRowHeader = HasRowHeaderOnPage(AColumn, ARow) && rowHeaderWidth > 0;
        // Called on the finished entry before it is stored, so the subclass has the last word on
        // what the page shows.
        AdjustPageInfo(info);
        FPages.push_back(info);
    };
    // The order of this list is the print order and gives the page numbers. Two columns by two
    // rows come out as (0,0), (1,0), (0,1), (1,1) here, and as (0,0), (0,1), (1,0), (1,1) in the
    // other order.
    if (page.PageOrder == TgmPrinterPage::poOverThenDown)
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                addPage(c, r);
    else
        for (int c = 0; c < columns; ++c)
            for (int r = 0; r < rows; ++r)
                addPage(c, r);
}

// The returned reference is to the link's own list, which the next layout refills, so callers
// should not keep it across changes to the report or the printer page.
const std::vector<TgmReportPageInfo>& TAbstractgmGridReportLink::Pages()
{
    if (!FBuilt || !FPagesCalculated)
        CalculatePages();
    return FPages;
}

int TAbstractgmGridReportLink::PageCount()
{
    return int(Pages().size());
}

double TAbstractgmGridReportLink::ActualScaleFactor()
{
    // Called for its effect: FScale is only settled by laying out the pages.
    Pages();
    return FScale * 100;
}

QString TAbstractgmGridReportLink::ExpandHeaderFooterLine(const QString& ALine, int APageNumber, int APageCount,
                                                          const QDateTime& APrinted)
{
    auto placeholder = [](const TuiResourceString& ATemplate) { return '[' + ATemplate.Text() + ']'; };
    const QLocale locale;
    QString result = ALine;
    QString pageOfPages = sgmPSPageOfPagesTemplate.Text();
    // The first # takes the page number and is gone when the next line looks for the second, which
    // takes the count. A template "Page # of #" would give "Page 3 of 12". The placeholder
    // searched for is the unfilled template in square brackets.
    pageOfPages.replace(pageOfPages.indexOf('#'), 1, QString::number(APageNumber));
    pageOfPages.replace(pageOfPages.indexOf('#'), 1, QString::number(APageCount));
    result.replace(placeholder(sgmPSPageOfPagesTemplate), pageOfPages);
    result.replace(placeholder(sgmPSPageNumberTemplate), QString::number(APageNumber));
    result.replace(placeholder(sgmPSTotalPagesTemplate), QString::number(APageCount));
    result.replace(placeholder(sgmPSDateTimePrintedTemplate),
                   locale.toString(APrinted, QLocale::ShortFormat));
    result.replace(placeholder(sgmPSDatePrintedTemplate), locale.toString(APrinted.date(), QLocale::ShortFormat));
    result.replace(placeholder(sgmPSTimePrintedTemplate), locale.toString(APrinted.time(), QLocale::ShortFormat));
    result.replace(placeholder(sgmPSMachineNameTemplate), QSysInfo::machineHostName());
    result.replace(placeholder(sgmPSUserNameTemplate), qEnvironmentVariable("USER"));
    return result;
}

void TAbstractgmGridReportLink::DrawHeaderFooter(QPainter& APainter, const TgmPrinterPageHeaderFooter& AText,
                                                 double ATop, double AHeight, double ALeft, double AWidth,
                                                 bool AFooter, int APageNumber, const QDateTime& APrinted)
{
    if (AText.IsEmpty())
        return;
    TgmPSFontPool pool;
    pool.Add(Font, clBlack);
    TgmReportRenderer renderer(APainter, pool);
    APainter.save();
    APainter.setFont(renderer.DeviceFont(0));
    APainter.setPen(Qt::black);
    // The three sections share one rectangle and differ only in alignment, so long texts in
    // neighbouring sections can overlap.
    const int aligns[TgmPrinterPageHeaderFooter::SectionCount] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    for (int i = 0; i < TgmPrinterPageHeaderFooter::SectionCount; ++i)
    {
        QStringList lines;
        // The count passed is the number of the last page, to match numbering that may not start
        // at 1: five pages starting at 3 give 5 + 3 - 1 = 7.
        for (const QString& line : AText.Sections[size_t(i)])
            lines << ExpandHeaderFooterLine(line, APageNumber, PageCount() + StartPageIndex() - 1, APrinted);
        APainter.drawText(QRectF(ALeft, ATop, AWidth, AHeight),
                          aligns[i] | (AFooter ? Qt::AlignBottom : Qt::AlignTop), lines.join('\n'));
    }
    APainter.restore();
}

void TAbstractgmGridReportLink::RenderPage(QPainter& APainter, int APageIndex, const QDateTime& APrinted)
{
    const std::vector<TgmReportPageInfo>& pages = Pages();
    if (APageIndex < 0 || APageIndex >= int(pages.size()))
        return;
    const TgmReportPageInfo& info = pages[size_t(APageIndex)];
    const TgmPrinterPage& page = FPrinterPage;
    TgmReportCells& report = *FReportCells;
    QPaintDevice* device = APainter.device();
    // Report units are 1/96 inch, so a device of 600 dpi gets a factor of 6.25. Without a usable
    // resolution units map one to one.
    const double unitsToDevice = device && device->logicalDpiX() > 0 ? device->logicalDpiX() / 96.0 : 1.0;

    APainter.save();
    APainter.scale(unitsToDevice, unitsToDevice);
    const QSizeF paper = page.PaperSizeInReportUnits();
    const double left = page.LengthInReportUnits(page.MarginLeft);
    const double top = page.LengthInReportUnits(page.MarginTop);
    const double contentWidth = paper.width() - left - page.LengthInReportUnits(page.MarginRight);
    const double contentHeight = paper.height() - top - page.LengthInReportUnits(page.MarginBottom);

    const int pageNumber = StartPageIndex() + APageIndex;
    const double headerTop = page.LengthInReportUnits(page.HeaderDistance);
    const double footerBottom = paper.height() - page.LengthInReportUnits(page.FooterDistance);
    // Header and footer are drawn before the report's scale is applied, so they keep their size
    // whatever FScale is. The header takes the strip between its distance from the paper's top and
    // the top margin.
    DrawHeaderFooter(APainter, page.PageHeader, headerTop, std::max(0.0, top - headerTop), left, contentWidth, false,
                     pageNumber, APrinted);
    const double footerTop = top + contentHeight;
    DrawHeaderFooter(APainter, page.PageFooter, footerTop, std::max(0.0, footerBottom - footerTop), left,
                     contentWidth, true, pageNumber, APrinted);

    APainter.translate(left, top);
    APainter.scale(FScale, FScale);
    const int headerHeight = info.HasHeader ? report.HeaderCells().Height() : 0;
    const int rowHeaderWidth = info.HasRowHeader ? report.RowHeaderCells().Width() : 0;
    double dx = 0, dy = 0;
    if (page.CenterOnPageH)
        dx = std::max(0.0, (contentWidth / FScale - rowHeaderWidth - info.Body.Width()) / 2);
    if (page.CenterOnPageV)
        dy = std::max(0.0, (contentHeight / FScale - headerHeight - info.Body.Height()) / 2);

    TgmReportRenderer renderer(APainter, report.FontPool());
    renderer.BlackAndWhite = page.GrayShading;
    // Texts that do not scale keep their printed size against the scaled
    // page.
    if (!ScaleFonts && FScale > 0)
        renderer.FontScale = 1 / FScale;
    // Lines lie on the cell edges and reach a unit beyond the last ones.
    auto drawBlock = [&](TgmReportCell& ARoot, const TRect& AVisible, double AX, double AY) {
        APainter.save();
        // Moves the visible part's top left corner to (AX, AY), so each block can be drawn in its
        // own coordinates. The save and restore keep this shift and the clip from reaching the
        // next block.
        APainter.translate(AX - AVisible.Left, AY - AVisible.Top);
        const TRect clip(AVisible.Left - 1, AVisible.Top - 1, AVisible.Right + 2, AVisible.Bottom + 2);
        APainter.setClipRect(clip.ToQRect());
        renderer.DrawCells(ARoot, AVisible);
        APainter.restore();
    };
    if (info.HasHeader && info.HasRowHeader)
        drawBlock(report.HeaderCornerCells(), TRect(0, 0, rowHeaderWidth, headerHeight), dx, dy);
    if (info.HasHeader)
        drawBlock(report.HeaderCells(), TRect(info.Body.Left, 0, info.Body.Right, headerHeight), dx + rowHeaderWidth, dy);
    if (info.HasRowHeader)
        drawBlock(report.RowHeaderCells(), TRect(0, info.Body.Top, rowHeaderWidth, info.Body.Bottom), dx,
                  dy + headerHeight);
    drawBlock(report.Cells(), info.Body, dx + rowHeaderWidth, dy + headerHeight);
    // Overlays use body coordinates and come after the body, so they lie on top of it.
    for (const auto& overlay : report.Overlays())
        drawBlock(*overlay, info.Body, dx + rowHeaderWidth, dy + headerHeight);
    if (IsFrameDrawn() && info.IsGridPage)
    {
        // The frame takes in the repeated blocks as well as the body. It is drawn last, as four
        // strips one unit thick, so cell backgrounds cannot cover it.
        const TRect frame(qRound(dx), qRound(dy), qRound(dx) + rowHeaderWidth + info.Body.Width(),
                          qRound(dy) + headerHeight + info.Body.Height());
        renderer.FillRect(TRect(frame.Left, frame.Top, frame.Right + 1, frame.Top + 1), GridLineColor);
        renderer.FillRect(TRect(frame.Left, frame.Bottom, frame.Right + 1, frame.Bottom + 1), GridLineColor);
        renderer.FillRect(TRect(frame.Left, frame.Top, frame.Left + 1, frame.Bottom + 1), GridLineColor);
        renderer.FillRect(TRect(frame.Right, frame.Top, frame.Right + 1, frame.Bottom + 1), GridLineColor);
    }
    APainter.restore();
}

// Page numbers here are 0-based and inclusive, and a negative AToPage means the last page. Others
// are clamped, with AToPage never before AFromPage, so at least one page is printed: with three
// pages, a request for 5 to 1 prints index 2.
bool TAbstractgmGridReportLink::PrintTo(QPagedPaintDevice& ADevice, int AFromPage, int AToPage)
{
    const int count = PageCount();
    if (count == 0)
        return false;
    AFromPage = std::clamp(AFromPage, 0, count - 1);
    AToPage = AToPage < 0 ? count - 1 : std::clamp(AToPage, AFromPage, count - 1);
    // Set before painting begins, so that the first page already has this layout.
    ADevice.setPageLayout(FPrinterPage.ToPageLayout());
    QPainter painter;
    if (!painter.begin(&ADevice))
        return false;
    // Read once, so every page of the job shows the same time.
    const QDateTime printed = QDateTime::currentDateTime();
    for (int i = AFromPage; i <= AToPage; ++i)
    {
        // begin() has already opened the first page; a new one here would leave a blank sheet in
        // front.
        if (i > AFromPage)
            ADevice.newPage();
        RenderPage(painter, i, printed);
    }
    return painter.end();
}
