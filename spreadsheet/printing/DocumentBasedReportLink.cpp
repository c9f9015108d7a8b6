/*
 * Feeds the sheet's print options into the report build and adds what the grid alone lacks:
 * titles, manual breaks, comment lines and the comment list. BeforeBuild loads the printer page
 * and works out the areas that the size getters and AddPrintTitles read later, so it has to run
 * before the rows are built. AfterBuildRows lists the comments below the finished grid, and
 * BeforeCalculatePages then copies the repeated rows and columns out of the built body. The areas
 * are held in report indexes, where 0 is the heading row or column and sheet cells start at 1; a
 * start of -1 means that there is no such area.
 */
#include "spreadsheet/printing/DocumentBasedReportLink.h"

#include "spreadsheet/printing/PageSetupTransfer.h"
#include "spreadsheet/printing/PrintingLinkMessages.h"

#include "platform/printing/ReportRenderer.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/Containers.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/base/DialogMessages.h"
#include "spreadsheet/model/references/ReferenceText.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "spreadsheet/view/ContainerViewInfo.h"

#include <algorithm>
#include <cmath>

namespace {

// In the band from AFirst to ALast; a band with a negative start is none.
bool InBand(int AValue, int AFirst, int ALast) { return AFirst >= 0 && AValue >= AFirst && AValue <= ALast; }


} // namespace

TgmSpreadSheetDocumentBasedReportLink::TgmSpreadSheetDocumentBasedReportLink()
{
    DrawMode = gdmBorrowSource;
    FixedTransparent = true;
}

// Null without an active sheet, so a caller that can run before a sheet is bound has to test the
// result.
TgmSpreadSheetTableViewOptionsPrint* TgmSpreadSheetDocumentBasedReportLink::Options() const
{
    TgmSpreadSheetTableView* sheet = Sheet();
    return sheet ? sheet->OptionsPrint() : nullptr;
}

bool TgmSpreadSheetDocumentBasedReportLink::IsDraft() const
{
    return Options() && Options()->Printing().ActualDraft();
}

// A first page number of 0 counts as not set and gives 1.
int TgmSpreadSheetDocumentBasedReportLink::StartPageIndex() const
{
    const TgmSpreadSheetTableViewOptionsPrint* options = Options();
    return options && options->Page().FirstPageNumber() != 0 ? int(options->Page().FirstPageNumber()) : 1;
}

// Draft quality drops the grid lines but leaves the headings, which GetShowHeadings answers
// without looking at it.
bool TgmSpreadSheetDocumentBasedReportLink::GetShowGridLines()
{
    return Options()->Source().ActualGridLines() && !IsDraft();
}

bool TgmSpreadSheetDocumentBasedReportLink::GetShowHeadings()
{
    return Options()->Source().ActualHeaders();
}

bool TgmSpreadSheetDocumentBasedReportLink::GetBlackAndWhite()
{
    return Options()->Printing().ActualBlackAndWhite();
}

// Black and white and draft both end here: GetSourceCellColor and GetSourceCellContentBkColor then
// answer the window colour in place of the cell's own.
bool TgmSpreadSheetDocumentBasedReportLink::GetSuppressSourceFormats()
{
    return Options()->Printing().ActualBlackAndWhite() || IsDraft();
}

TColor TgmSpreadSheetDocumentBasedReportLink::GetGridLineColor()
{
    return SpreadSheet()->OptionsView()->GridLineColor();
}

// Only error cells are replaced. An indication not listed in the switch falls through to the text
// the cell displays.
QString TgmSpreadSheetDocumentBasedReportLink::GetCellDisplayText(TgmSpreadSheetCell& ACell)
{
    if (ACell.GetActualDataType() == cdtError)
        switch (Options()->Source().ActualErrorIndication())
        {
        case pseiBlank: return QString();
        case pseiDash: return QStringLiteral("--");
        case pseiNA: return QStringLiteral("#N/A");
        default: break;
        }
    return ACell.DisplayText();
}

bool TgmSpreadSheetDocumentBasedReportLink::IsPrintedRange()
{
    return Options() && Options()->Source().Area().Assigned();
}

// A column outside both bands stays in the report with width 0, so the report indexes of those
// after it do not shift. With print columns 5..8 and repeated column 1, columns 2..4 give 0.
// Column 0, the headings, goes to the base class. Without repeated columns that band starts at -1
// and InBand rejects it. GetSourceRowHeight does the same for rows.
int TgmSpreadSheetDocumentBasedReportLink::GetSourceColWidth(int ACol)
{
    if (ACol > 0 && IsPrintedRange() && !InBand(ACol, FPrintArea.Left, FPrintArea.Right) &&
        !InBand(ACol, FColumnsToRepeatArea.Left, FColumnsToRepeatArea.Right))
        return 0;
    return TgmSpreadSheetAbstractReportLink::GetSourceColWidth(ACol);
}

int TgmSpreadSheetDocumentBasedReportLink::GetSourceRowHeight(int ARow)
{
    if (ARow > 0 && IsPrintedRange() && !InBand(ARow, FPrintArea.Top, FPrintArea.Bottom) &&
        !InBand(ARow, FRowsToRepeatArea.Top, FRowsToRepeatArea.Bottom))
        return 0;
    return TgmSpreadSheetAbstractReportLink::GetSourceRowHeight(ARow);
}

TColor TgmSpreadSheetDocumentBasedReportLink::GetSourceCellColor(int ACol, int ARow)
{
    return GetSuppressSourceFormats() ? uiColorToRGB(clWindow) : TgmSpreadSheetAbstractReportLink::GetSourceCellColor(ACol, ARow);
}

TColor TgmSpreadSheetDocumentBasedReportLink::GetSourceCellContentBkColor(int ACol, int ARow)
{
    return GetSuppressSourceFormats() ? uiColorToRGB(clWindow)
                                      : TgmSpreadSheetAbstractReportLink::GetSourceCellContentBkColor(ACol, ARow);
}

bool TgmSpreadSheetDocumentBasedReportLink::HeaderCellsOnEveryPage()
{
    return Options() && Options()->Source().RowsToRepeat().Assigned();
}

bool TgmSpreadSheetDocumentBasedReportLink::RowHeaderCellsOnEveryPage()
{
    return Options() && Options()->Source().ColumnsToRepeat().Assigned();
}

// Fitting to pages ignores manual breaks; BeforeCalculatePages makes the same test before adding
// them, and the two have to agree.
bool TgmSpreadSheetDocumentBasedReportLink::UseHardDelimiters()
{
    return Options() && Options()->Page().ScaleMode() != oppsmFitToPage;
}

// Options is tested first because GetShowGridLines and GetShowHeadings read the options without a
// test of their own.
bool TgmSpreadSheetDocumentBasedReportLink::IsFrameDrawn()
{
    return Options() && (GetShowGridLines() || GetShowHeadings()) && !IsDraft();
}

void TgmSpreadSheetDocumentBasedReportLink::LoadPrinterPage()
{
    if (TgmSpreadSheetTableViewOptionsPrint* options = Options())
        gmPSPrintOptionsToPrinterPage(*options, Sheet()->Caption(), PrinterPage());
}

void TgmSpreadSheetDocumentBasedReportLink::BeforeBuild()
{
    // The report owns the comments cell, so a pointer from an earlier build must not be kept into
    // this one.
    FCommentsHost = nullptr;
    FCommentsTop = -1;
    LoadPrinterPage();
    GridLineColor = GetGridLineColor();
    // Has to come before the base class's BeforeBuild and the build itself: IsPrintedRange,
    // GetPrintedRange and the size getters would otherwise answer from the previous areas.
    CalculatePrintAreas();
    // Headings print in the plain font, as the sheet shows them.
    FixedFont = Font;
    // Set here as well as in the constructor, so a value changed between builds does not carry
    // over into this one.
    FixedTransparent = true;
    DrawMode = gdmBorrowSource;
    TgmSpreadSheetAbstractReportLink::BeforeBuild();
}

// Needs an active sheet. Sets the three areas in report indexes and FSelectionRect, the smallest
// range that covers the print area, the repeated rows and the repeated columns. GetPrintedRange
// hands out that range, and the size getters then close the gaps inside it.
void TgmSpreadSheetDocumentBasedReportLink::CalculatePrintAreas()
{
    TgmSpreadSheetTableView* sheet = Sheet();
    TRect P = sheet->PrintArea();
    const TRect dimensions = sheet->Dimensions();
    // Whole rows run from column 0 to the last column and are cut at the used range; whole columns
    // are cut likewise below. If the used range ends at row index 40, an area from row 0 to the
    // last row ends at 40. An area that starts further in keeps its end.
    if (P.Left == 0 && P.Right > gmSpreadSheetMaxColumnIndex - 1)
        P.Right = dimensions.Right;
    if (P.Top == 0 && P.Bottom > gmSpreadSheetMaxRowIndex - 1)
        P.Bottom = dimensions.Bottom;
    FPrintArea = SheetAreaToReportArea(P);
    FSelectionRect = FPrintArea;
    const TgmSpreadSheetTableViewOptionsPrintSource& source = Options()->Source();
    // Reset on each build, since AddPrintTitles and InBand take a start of 0 or more to mean that
    // the titles exist.
    FRowsToRepeatArea = TRect(-1, -1, -1, -1);
    FColumnsToRepeatArea = TRect(-1, -1, -1, -1);
    if (source.RowsToRepeat().Assigned())
    {
        FRowsToRepeatArea = SheetAreaToReportArea(source.RowsToRepeat().Rect());
        // Only top and bottom are widened, as repeated rows say nothing about columns. Print rows
        // 11..20 with repeated rows 1..2 give 1..20, and GetSourceRowHeight makes rows 3..10 zero
        // high.
        FSelectionRect.Top = std::min(FSelectionRect.Top, FRowsToRepeatArea.Top);
        FSelectionRect.Bottom = std::max(FSelectionRect.Bottom, FRowsToRepeatArea.Bottom);
    }
    if (source.ColumnsToRepeat().Assigned())
    {
        FColumnsToRepeatArea = SheetAreaToReportArea(source.ColumnsToRepeat().Rect());
        FSelectionRect.Left = std::min(FSelectionRect.Left, FColumnsToRepeatArea.Left);
        FSelectionRect.Right = std::max(FSelectionRect.Right, FColumnsToRepeatArea.Right);
    }
}

// Works in two ways, chosen by AArea.Right. The largest int means repeated rows: the cells keep
// their horizontal positions so that they line up with the body. Any other value means repeated
// columns, which are packed from the left. Rows are appended and the result counts everything in
// AContainer, so the container has to be empty beforehand, as BeforeCalculatePages makes it.
bool TgmSpreadSheetDocumentBasedReportLink::CopyTitleCells(TgmReportCell& AContainer, const TRect& AArea)
{
    // Rows and columns are matched by their report index (RealRow, RealCol),
    // so hidden rows and columns before the titles shift nothing.
    const bool headings = GetShowHeadings();
    int top = -1, bottom = -1;
    // Where the repeated columns stand in the body and where they land.
    int sourceLeft = -1, sourceRight = -1, targetLeft = -1;
    for (const auto& row : ReportCells().Cells().Cells())
    {
        if (row->Data < AArea.Top || row->Data > AArea.Bottom || row->Height() == 0)
            continue;
        // The clone keeps the row's own properties and position; its cells are dropped and only
        // the wanted ones are put back.
        auto copy = std::unique_ptr<TgmReportCell>(static_cast<TgmReportCell*>(row->Clone().release()));
        copy->ClearCells();
        int x = 0;
        for (const auto& source : row->DataItems())
        {
            auto* item = dynamic_cast<TgmReportCellSSString*>(source.get());
            if (!item || item->Width() == 0)
                continue;
            // The heading cell at column 0 comes along with repeated columns although it lies
            // outside their range.
            const bool inColumns = item->RealCol >= AArea.Left && item->RealCol <= AArea.Right;
            if (!inColumns && !(headings && item->RealCol == 0))
                continue;
            std::unique_ptr<TgmReportCustomItem> clone = item->Clone();
            if (AArea.Right != std::numeric_limits<int>::max())
            {
                // A block of repeated columns closes its gaps from the left.
                const int width = clone->Width();
                // Remembers how far the block moves, for the overlays. With a heading 30 wide and
                // the first repeated column at 130 in the body, targetLeft is 30 and the shift
                // passed on below is 130 - 30 = 100.
                if (inColumns && sourceLeft < 0)
                {
                    sourceLeft = item->Left();
                    targetLeft = x;
                }
                if (inColumns)
                    sourceRight = std::max(sourceRight, item->BoundsRect.Right);
                clone->BoundsRect.Left = x;
                clone->BoundsRect.Right = x + width;
                x += width;
            }
            copy->AddDataItem(std::move(clone));
        }
        if (copy->DataItemCount() == 0)
            continue;
        if (top < 0)
            top = copy->Top();
        // Read before AdjustBoundsToChildren can change the copy's bounds, because top and bottom
        // must describe the body's rows for the overlay search.
        bottom = copy->BoundsRect.Bottom;
        copy->AdjustBoundsToChildren();
        AContainer.AddCell(std::move(copy));
    }
    // The block takes along what lies over it: rows across the whole width,
    // columns from their first to their last.
    if (top >= 0 && AArea.Right == std::numeric_limits<int>::max())
        CopyTitleOverlays(AContainer, TRect(ReportCells().Cells().Left(), top, ReportCells().Cells().BoundsRect.Right, bottom));
    else if (top >= 0 && sourceLeft >= 0)
        CopyTitleOverlays(AContainer, TRect(sourceLeft, top, sourceRight, bottom), sourceLeft - targetLeft);
    return AContainer.CellCount() > 0;
}

// Children are placed relative to the block, and only the block itself takes the shift. For a
// block of (130, 40, 230, 80) and a shift of 100, the block lands at left 30, and a merged area of
// (100, 40, 180, 60) becomes (-30, 0, 50, 20); the 30 units sticking out on the left are clipped.
void TgmSpreadSheetDocumentBasedReportLink::CopyTitleOverlays(TgmReportCell& AContainer, const TRect& ABlock,
                                                              int AShiftX)
{
    // Strict comparisons: an area that ends at 40 does not meet a block that starts at 40, so
    // neighbours sharing just an edge are not copied.
    auto meets = [&ABlock](const TRect& R) {
        return R.Left < ABlock.Right && ABlock.Left < R.Right && R.Top < ABlock.Bottom && ABlock.Top < R.Bottom;
    };
    auto moved = [&ABlock](const TRect& R) {
        return TRect(R.Left - ABlock.Left, R.Top - ABlock.Top, R.Right - ABlock.Left, R.Bottom - ABlock.Top);
    };
    auto block = std::make_unique<TgmReportCell>();
    block->BoundsRect = TRect(ABlock.Left - AShiftX, ABlock.Top, ABlock.Right - AShiftX, ABlock.Bottom);
    block->Transparent = true;
    // Merged areas and objects reaching out of the titles stop at them.
    block->ClipChildren = true;
    for (const auto& overlay : ReportCells().Overlays())
        for (const auto& child : overlay->Cells())
        {
            // The list of comments also sits in an overlay, but it belongs to its own pages and
            // must not be repeated with the titles.
            if (child.get() == FCommentsHost)
                continue;
            if (child->CellCount() == 0)
            {
                // A merged area.
                if (!meets(child->AbsoluteRect()))
                    continue;
                std::unique_ptr<TgmReportCustomItem> clone = child->Clone();
                clone->BoundsRect = moved(child->AbsoluteRect());
                block->AddCell(std::unique_ptr<TgmReportCell>(static_cast<TgmReportCell*>(clone.release())));
                continue;
            }
            // The host of the floating objects: only those over the titles.
            auto host = std::make_unique<TgmReportCell>();
            // The objects keep their bounds within the host, so moving the host moves them too.
            host->Assign(*child);
            host->BoundsRect = moved(child->AbsoluteRect());
            for (const auto& object : child->Cells())
                if (meets(object->AbsoluteRect()))
                    host->AddCell(std::unique_ptr<TgmReportCell>(static_cast<TgmReportCell*>(object->Clone().release())));
            if (host->CellCount() > 0)
                block->AddCell(std::move(host));
        }
    if (block->CellCount() > 0)
        AContainer.AddCell(std::move(block));
}

// Fills up to three blocks: repeated rows, repeated columns, and the corner where both cross. The
// first and last are moved up to start at 0, so rows copied from 60..100 end at 0..40. The
// repeated columns are not moved, because their rows have to stay level with the body's.
void TgmSpreadSheetDocumentBasedReportLink::AddPrintTitles()
{
    TgmReportCells& report = ReportCells();
    const bool headings = GetShowHeadings();
    auto moveUp = [](TgmReportCell& AContainer) {
        if (AContainer.CellCount() == 0)
            return;
        const int top = AContainer.Cell(0)->Top();
        AContainer.OffsetChildren(0, -top);
        AContainer.AdjustBoundsToChildren();
    };
    if (FRowsToRepeatArea.Left >= 0)
    {
        // All columns: the header block keeps the body's column positions.
        if (CopyTitleCells(report.HeaderCells(), TRect(0, FRowsToRepeatArea.Top, std::numeric_limits<int>::max(),
                                                       FRowsToRepeatArea.Bottom)))
            moveUp(report.HeaderCells());
    }
    if (FColumnsToRepeatArea.Left >= 0)
    {
        if (CopyTitleCells(report.RowHeaderCells(), TRect(FColumnsToRepeatArea.Left, headings ? 0 : 1,
                                                          FColumnsToRepeatArea.Right, GetRowCount() - 1)))
            report.RowHeaderCells().AdjustBoundsToChildren();
    }
    if (FRowsToRepeatArea.Left >= 0 && FColumnsToRepeatArea.Left >= 0)
    {
        if (CopyTitleCells(report.HeaderCornerCells(), TRect(FColumnsToRepeatArea.Left, FRowsToRepeatArea.Top,
                                                             FColumnsToRepeatArea.Right, FRowsToRepeatArea.Bottom)))
            moveUp(report.HeaderCornerCells());
    }
}

void TgmSpreadSheetDocumentBasedReportLink::BeforeCalculatePages()
{
    // CopyTitleCells appends, so without emptying the blocks a second calculation of the pages
    // would double the titles.
    ReportCells().HeaderCells().ClearCells();
    ReportCells().RowHeaderCells().ClearCells();
    ReportCells().HeaderCornerCells().ClearCells();
    AddPrintTitles();
    const TgmSpreadSheetTableViewOptionsPrint* options = Options();
    if (!options || options->Page().ScaleMode() == oppsmFitToPage)
        return;
    // Breaks outside the print area's bounds are dropped, and the rest are passed on one higher,
    // since report index 0 is the heading. With print columns 5..8, a break of 5 goes on as 6 and
    // one of 9 is left out. The rows below follow the same rule.
    for (quint32 c : options->Pagination().ColumnPageBreaks())
        if (int(c) >= FPrintArea.Left && int(c) <= FPrintArea.Right)
            AddHorizontalPageBreak(int(c) + 1);
    for (quint32 r : options->Pagination().RowPageBreaks())
        if (int(r) >= FPrintArea.Top && int(r) <= FPrintArea.Bottom)
            AddPageBreak(int(r) + 1);
}

bool TgmSpreadSheetDocumentBasedReportLink::GetGrayscaleImages()
{
    return Options()->Printing().ActualBlackAndWhite();
}

// Draft drops all floating objects. A comment box passes only when comments print as displayed;
// when they are listed at the end, AddComments writes them instead.
bool TgmSpreadSheetDocumentBasedReportLink::IsContainerPrintable(TgmSpreadSheetContainer* AContainer)
{
    if (!TgmSpreadSheetAbstractReportLink::IsContainerPrintable(AContainer) || IsDraft())
        return false;
    return !dynamic_cast<TgmSpreadSheetCommentContainer*>(AContainer) ||
           Options()->Source().CellComments() == psccAsDisplayed;
}

// After the base class has added the image, joins a comment's box to its cell by a line.
// Containers that are not comments, and comments without a cell or without bounds in the report,
// get none.
void TgmSpreadSheetDocumentBasedReportLink::AddContainerImage(TgmReportCell& AHost,
                                                              TgmSpreadSheetContainerViewInfo& AViewInfo)
{
    TgmSpreadSheetAbstractReportLink::AddContainerImage(AHost, AViewInfo);
    const auto* comment = dynamic_cast<const TgmSpreadSheetCommentContainer*>(AViewInfo.Container());
    TgmReportCell* parent = AHost.Parent();
    TRect Q;
    if (!comment || !comment->Cell() || !parent ||
        !GetReportCellBounds(comment->Cell()->RowIndex(), comment->Cell()->ColumnIndex(), Q, true))
        return;
    // The cell's rectangle in the coordinates of the comment's box.
    const QPoint offset = GetContainersOffset();
    Q = TRect(Q.Left + offset.x(), Q.Top + offset.y(), Q.Right + offset.x(), Q.Bottom + offset.y());
    const TRect& B = AHost.BoundsRect;
    const QPoint P0(Q.Right, Q.Top);
    // The line runs from the cell's top right corner to the box's top left one, or to a right
    // corner when the box starts left of the cell's right edge. For a cell of (100, 40, 200, 60),
    // a box of (220, 20, 320, 80) gives (200, 40) to (220, 20), while a box of (50, 0, 150, 30),
    // wholly above, gives (150, 30) as the end.
    QPoint P1(B.Left, B.Top);
    if (B.Left < Q.Right)
        P1 = B.Bottom < Q.Top ? QPoint(B.Right, B.Bottom) : QPoint(B.Right, B.Top);
    auto inside = [&B](const QPoint& P) { return P.x() >= B.Left && P.x() < B.Right && P.y() >= B.Top && P.y() < B.Bottom; };
    // Right and bottom edges do not count as inside, so this holds only for a box that starts
    // exactly at the cell's right edge and spans the cell's top: there is no gap to bridge.
    if (inside(P0) && inside(P1))
        return;
    auto line = std::make_unique<TgmReportCellConnectionLine>();
    line->SetLinePoint1(P0);
    line->SetLinePoint2(P1);
    // Added beside the box, not in it, since the points are in the same coordinates as
    // AHost.BoundsRect.
    parent->AddCell(std::move(line));
}

// Lists comments under the grid: for each, "Cell: " with its reference and
// "Comment: " with its text, bold labels right-aligned in a column of their
// own, a blank line after each.
class TgmSpreadSheetDocumentBasedReportLinkCommentProducer
{
public:
    TgmSpreadSheetDocumentBasedReportLinkCommentProducer(TgmSpreadSheetDocumentBasedReportLink& ALink,
                                                         TgmReportCells& AReportCells)
        : FReportLink(ALink), FReportCells(AReportCells)
    {
    }
    // Hands the result to the link once the list has its final height, so the link knows nothing
    // of the comments until the producer goes out of scope. If no comment was produced, the report
    // and the link stay untouched.
    ~TgmSpreadSheetDocumentBasedReportLinkCommentProducer()
    {
        if (!FInitialized)
            return;
        FHost->Parent()->AdjustBoundsToChildren();
        FReportLink.FCommentsHost = FHost;
        FReportLink.FCommentsTop = FHost->Top();
        // The comments start a page of their own and pages may end
        // between two of them.
        if (FHost->Top() > 0)
            FReportLink.FSectionBreaksVert.push_back(FHost->Top());
        // A list wider than the grid needs a column edge of its own, as the grid's edges stop
        // short of it.
        if (FHost->BoundsRect.Right > FReportCells.Cells().BoundsRect.Right)
            FReportLink.FExtraColumnEdges.push_back(FHost->BoundsRect.Right);
    }

    void Produce(const TgmSpreadSheetCommentContainer& AComment)
    {
        const TgmSpreadSheetCell* cell = AComment.Cell();
        if (!cell)
            return;
        CheckInitialized();
        const TgmSpreadSheetSharedString* text = AComment.TextBox() ? AComment.TextBox()->Text() : nullptr;
        const QString reference = gmSpreadSheetAreaReferenceToString(
            TRect(cell->ColumnIndex(), cell->RowIndex(), cell->ColumnIndex(), cell->RowIndex()), false);
        const QString cellLabel = sgmCell.Text(), textLabel = sgmComment.Text();
        const QFontMetricsF bold = gmPSReportFontMetrics(FReportCells.FontPool().Font(FFontBoldIndex));
        // Both labels share the width of the wider one, so the values line up. Widths of 31.2 and
        // 52.6 give 53 plus the two margins of 2, which is 57.
        const int W = int(std::ceil(std::max(bold.horizontalAdvance(cellLabel), bold.horizontalAdvance(textLabel)))) +
                      2 * TextMargin;
        const int labelHeight = int(std::ceil(bold.height())) + 2;
        int h = FHost->Height();
        AddLabel(cellLabel, TRect(0, h, W, h + labelHeight));
        h += AddValue(reference, W, h);
        AddLabel(textLabel, TRect(0, h, W, h + labelHeight));
        h += AddValue(text ? text->Value() : QString(), W, h);
        h += labelHeight;
        FHost->BoundsRect.Bottom = FHost->Top() + h;
        FReportLink.FExtraRowEdges.push_back(FHost->BoundsRect.Bottom);
    }

private:
    // The item's text keeps this much from its sides.
    static constexpr int TextMargin = 2;

    // Put off until the first comment that has a cell, so no empty overlay is added. Has to run
    // before FHost and the font indexes are used.
    void CheckInitialized()
    {
        if (FInitialized)
            return;
        FInitialized = true;
        TgmPSFontPool& pool = FReportCells.FontPool();
        const int cellFont = FReportLink.FontIndexOf(FReportLink.DefaultStyleHandle()->Font());
        QFont font = pool.Font(cellFont);
        // The list uses the default style's font without its effects; bold is then set again for
        // the labels alone.
        font.setBold(false);
        font.setItalic(false);
        font.setUnderline(false);
        font.setStrikeOut(false);
        FFontIndex = pool.Add(font, pool.TextColor(cellFont));
        font.setBold(true);
        FFontBoldIndex = pool.Add(font, pool.TextColor(cellFont));
        const TgmReportCell& root = FReportCells.Cells();
        FHost = FReportCells.AddOverlay()->AddCell();
        FHost->CellSides = 0;
        FHost->Transparent = true;
        // Starts with no height at the grid's bottom, which is why the rows must be complete by
        // now; Produce extends it.
        FHost->BoundsRect = TRect(root.Left(), root.BoundsRect.Bottom, root.Left() + HostWidth(), root.BoundsRect.Bottom);
    }

    // The report's width, or a page's when the grid is narrower: a comment
    // needs room to read.
    int HostWidth()
    {
        const TgmPrinterPage& page = FReportLink.PrinterPage();
        double content = page.PaperSizeInReportUnits().width() - page.LengthInReportUnits(page.MarginLeft) -
                         page.LengthInReportUnits(page.MarginRight);
        // Enlarged printing leaves fewer report units across the page: 700 units at 200 percent
        // hold 350. The lower bound of 100 keeps reduced printing from widening the list beyond
        // the unscaled page.
        if (page.ScaleMode == TgmPrinterPage::smAdjust)
            content = content * 100 / std::clamp(page.ScaleFactor, 100, 400);
        return std::max(FReportCells.Cells().Width(), int(std::floor(content)));
    }

    void AddLabel(const QString& AText, const TRect& ABounds)
    {
        auto* item = FHost->AddDataItem<TgmReportCellString>();
        item->BoundsRect = ABounds;
        item->CellSides = 0;
        item->Transparent = true;
        item->Text = AText;
        item->FontIndex = FFontBoldIndex;
        item->TextAlignX = taRight;
        item->TextAlignY = taTop;
    }

    // The value's height. Each line is an item of its own, so that a text
    // longer than a page goes on over the next, cut between two lines.
    int AddValue(const QString& AText, int ALeft, int ATop)
    {
        // At least 1, in case the labels take up the whole width of the host.
        const int width = std::max(1, FHost->Width() - ALeft);
        const QFont& font = FReportCells.FontPool().Font(FFontIndex);
        const int lineHeight = int(std::ceil(gmPSReportFontMetrics(font).height())) + 2;
        int top = ATop;
        for (const QString& line : gmPSWrapText(font, AText, width - 2 * TextMargin))
        {
            auto* item = FHost->AddDataItem<TgmReportCellString>();
            item->BoundsRect = TRect(ALeft, top, ALeft + width, top + lineHeight);
            item->CellSides = 0;
            item->Transparent = true;
            item->Text = line;
            item->FontIndex = FFontIndex;
            item->TextAlignY = taTop;
            top += lineHeight;
            // Edges are in report coordinates while top counts from the host, hence the host's top
            // is added.
            FReportLink.FExtraRowEdges.push_back(FHost->Top() + top);
        }
        return top - ATop;
    }

    TgmSpreadSheetDocumentBasedReportLink& FReportLink;
    TgmReportCells& FReportCells;
    // Owned by the report's overlay; null until CheckInitialized has run.
    TgmReportCell* FHost = nullptr;
    bool FInitialized = false;
    int FFontIndex = 0;
    int FFontBoldIndex = 0;
};

bool TgmSpreadSheetDocumentBasedReportLink::HasCommentsPage()
{
    TgmSpreadSheetTableView* sheet = Sheet();
    if (!sheet || Options()->Source().CellComments() != psccAtEnd || !sheet->Containers())
        return false;
    const TgmSpreadSheetContainers* containers = sheet->Containers();
    for (int i = 0; i < containers->Count(); ++i)
        if (dynamic_cast<TgmSpreadSheetCommentContainer*>(containers->Items(i)))
            return true;
    return false;
}

// The base class goes first because the list is placed at the bottom of the rows it leaves.
void TgmSpreadSheetDocumentBasedReportLink::AfterBuildRows()
{
    TgmSpreadSheetAbstractReportLink::AfterBuildRows();
    if (HasCommentsPage())
        AddComments(ReportCells());
}

// The producer's destructor, at the end of this method, sets FCommentsHost and FCommentsTop; code
// that reads them has to come after the call.
void TgmSpreadSheetDocumentBasedReportLink::AddComments(TgmReportCells& AReportCells)
{
    TgmSpreadSheetDocumentBasedReportLinkCommentProducer producer(*this, AReportCells);
    const TgmSpreadSheetContainers* containers = Sheet()->Containers();
    for (int i = 0; i < containers->Count(); ++i)
        if (auto* comment = dynamic_cast<TgmSpreadSheetCommentContainer*>(containers->Items(i)))
            producer.Produce(*comment);
}

// One or two pages become two when comments are listed. 0 and counts above 2 pass unchanged.
int TgmSpreadSheetDocumentBasedReportLink::GetFitToPagesVertically()
{
    const int pages = TgmSpreadSheetAbstractReportLink::GetFitToPagesVertically();
    // The comments need a page of their own.
    return pages >= 1 && pages <= 2 && HasCommentsPage() ? 2 : pages;
}

// Tells comment pages from sheet pages by where the body starts. This works because the producer
// puts a section break at the top of the list, so a page does not start in the grid and run on
// into the comments.
void TgmSpreadSheetDocumentBasedReportLink::AdjustPageInfo(TgmReportPageInfo& AInfo)
{
    if (!FCommentsHost)
        return;
    if (AInfo.Body.Top >= FCommentsTop)
    {
        AInfo.IsGridPage = false;
        AInfo.HasHeader = false;
        AInfo.HasRowHeader = false;
    }
    else
        // The comments may be wider than the grid; its pages end with it.
        AInfo.Body.Right = std::min(AInfo.Body.Right, ReportCells().Cells().BoundsRect.Right);
}
