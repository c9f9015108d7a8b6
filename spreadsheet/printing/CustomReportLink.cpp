/*
 * Holds the settings of a worksheet report and decides which part of the sheet is printed. The
 * range comes from the selection, else from the print area, and is cut to the used cells where it
 * spans the whole sheet. BeforeBuild works it out once and keeps it until AfterBuild, so that a
 * build sees a single range; outside a build each query computes it afresh. When headings repeat
 * on every page, the heading rows are moved from the body to the report's header once the rows are
 * built.
 */
#include "spreadsheet/printing/CustomReportLink.h"

#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/Areas.h"

#include <algorithm>

TgmSpreadSheetCustomReportLink::TgmSpreadSheetCustomReportLink()
{
    RestoreDefaults();
}

void TgmSpreadSheetCustomReportLink::RestoreDefaults()
{
    Color = clWhite;
    Transparent = true;
    FixedColor = clBtnFace;
    // A fallback: RestoreFromControl below replaces it when the control supplies a header font.
    FixedFont = Font;
    FixedFont.setBold(true);
    FixedTransparent = false;
    GridLineColor = clBlack;
    OnlySelected = false;
    HeadersOnEveryPage = false;
    RowAutoHeight = false;
    Effects3D = false;
    Soft3D = true;
    ScaleFonts = true;
    UseCustomPageBreaks = false;
    UseHorzDelimiters = true;
    UseVertDelimiters = true;
    FPrintArea = TRect(-1, -1, -1, -1);
    // Set directly, not through SetOptionsView, so DrawMode has to be set to match on the next
    // line.
    FOptionsView = {ssovRowAndColumnHeadings};
    DrawMode = gdmBorrowSource;
    RestoreFromControl();
    LinkModified();
}

void TgmSpreadSheetCustomReportLink::RestoreFromControl()
{
    TColor color = clBlack;
    QFont font;
    if (GetControlHeaderFont(font, color))
        FixedFont = font;
}

void TgmSpreadSheetCustomReportLink::Assign(const TgmSpreadSheetCustomReportLink& ASource)
{
    DrawMode = ASource.DrawMode;
    Color = ASource.Color;
    Transparent = ASource.Transparent;
    FixedColor = ASource.FixedColor;
    FixedTransparent = ASource.FixedTransparent;
    Font = ASource.Font;
    FixedFont = ASource.FixedFont;
    GridLineColor = ASource.GridLineColor;
    OnlySelected = ASource.OnlySelected;
    HeadersOnEveryPage = ASource.HeadersOnEveryPage;
    RowAutoHeight = ASource.RowAutoHeight;
    Effects3D = ASource.Effects3D;
    Soft3D = ASource.Soft3D;
    ScaleFonts = ASource.ScaleFonts;
    UseCustomPageBreaks = ASource.UseCustomPageBreaks;
    UseHorzDelimiters = ASource.UseHorzDelimiters;
    UseVertDelimiters = ASource.UseVertDelimiters;
    OnGetCustomPageBreaks = ASource.OnGetCustomPageBreaks;
    OnInitializeItem = ASource.OnInitializeItem;
    PrinterPage().Assign(ASource.PrinterPage());
    InvalidatePages();
    SetOptionsView(ASource.FOptionsView);
    SetPrintArea(ASource.FPrintArea);
    // The two setters above return early when their value is unchanged, so the other copied
    // settings need this call of their own.
    LinkModified();
}

void TgmSpreadSheetCustomReportLink::SetOptionsView(TgmPSSpreadSheetReportLinkOptionsView AValue)
{
    if (AValue == FOptionsView)
        return;
    FOptionsView = AValue;
    DrawMode = FOptionsView.Contains(ssovSuppressSourceFormats) ? gdmStrict : gdmBorrowSource;
    LinkModified();
}

void TgmSpreadSheetCustomReportLink::SetPrintArea(const TRect& AValue)
{
    TRect area = AValue;
    // Four times -1 means no print area and must pass unclamped. Any other area is made valid,
    // left and top first because right and bottom are held against them: left 3, top 5, right 1,
    // bottom 2 becomes the single cell at column 3, row 5.
    if (area != TRect(-1, -1, -1, -1))
    {
        area.Left = std::max(area.Left, 0);
        area.Top = std::max(area.Top, 0);
        area.Right = std::max(area.Right, area.Left);
        area.Bottom = std::max(area.Bottom, area.Top);
    }
    if (area == FPrintArea)
        return;
    FPrintArea = area;
    LinkModified();
}

void TgmSpreadSheetCustomReportLink::SetComponent(TgmCustomSpreadSheet* AValue)
{
    // Compared before the base call takes the new component. The old print area is dropped first,
    // as it referred to the other sheet; the header font is fetched afterwards, from the new
    // control.
    const bool changed = AValue != SpreadSheet();
    if (changed)
        ClearPrintArea();
    TgmSpreadSheetAbstractReportLink::SetComponent(AValue);
    if (changed)
        RestoreFromControl();
}

bool TgmSpreadSheetCustomReportLink::DataToPrintExist()
{
    return CalculateColumnCount() >= 1 && CalculateRowCount() >= 1;
}

bool TgmSpreadSheetCustomReportLink::DataProviderPresent() const
{
    // Counting the printed cells changes no state the caller sees.
    return TgmSpreadSheetAbstractReportLink::DataProviderPresent() &&
           const_cast<TgmSpreadSheetCustomReportLink*>(this)->DataToPrintExist();
}

// Cuts a direction only when the area spans it from end to end. With used cells up to column 5 and
// row 20, whole columns 2 to 3 become rows 0 to 20 of those columns. The lower limit of 0 keeps
// one row or column when the used range ends below 0.
TRect TgmSpreadSheetCustomReportLink::CutAtUsedRange(TRect AArea)
{
    const TRect used = Sheet()->Dimensions();
    if (AArea.Left == 0 && AArea.Right >= gmSpreadSheetMaxColumnIndex)
        AArea.Right = std::max(used.Right, 0);
    if (AArea.Top == 0 && AArea.Bottom >= gmSpreadSheetMaxRowIndex)
        AArea.Bottom = std::max(used.Bottom, 0);
    return AArea;
}

bool TgmSpreadSheetCustomReportLink::GetSelectionArea(TRect& AArea)
{
    TgmSpreadSheetTableView* sheet = Sheet();
    if (!sheet || sheet->Selection()->Count() == 0)
        return false;
    AArea = sheet->Selection()->Area();
    // AArea is already written here, so callers must not use it after false.
    if (AArea.Left < 0 || AArea.Top < 0 || AArea.Right < AArea.Left || AArea.Bottom < AArea.Top)
        return false;
    AArea = CutAtUsedRange(AArea);
    return true;
}

bool TgmSpreadSheetCustomReportLink::ComputePrintedRange(TRect& ARange)
{
    TRect area;
    // OnlySelected without a usable selection falls through to the print area. With neither, the
    // range is four times -1 and the answer false.
    if (OnlySelected && GetSelectionArea(area))
        ARange = SheetAreaToReportArea(area);
    else if (PrintAreaExists())
        ARange = SheetAreaToReportArea(Sheet() ? CutAtUsedRange(FPrintArea) : FPrintArea);
    else
    {
        ARange = TRect(-1, -1, -1, -1);
        return false;
    }
    return true;
}

bool TgmSpreadSheetCustomReportLink::IsPrintedRange()
{
    if (FRangeKept)
        return FRangeExists;
    TRect range;
    return ComputePrintedRange(range);
}

TRect TgmSpreadSheetCustomReportLink::GetPrintedRange()
{
    if (FRangeKept)
        return FRange;
    TRect range;
    ComputePrintedRange(range);
    return range;
}

void TgmSpreadSheetCustomReportLink::BeforeBuild()
{
    // The range is settled before the base class starts, so its preparations and the whole build
    // read the same one.
    FRangeKept = false;
    FRangeExists = ComputePrintedRange(FRange);
    FRangeKept = true;
    TgmSpreadSheetAbstractReportLink::BeforeBuild();
}

void TgmSpreadSheetCustomReportLink::AfterBuild()
{
    TgmSpreadSheetAbstractReportLink::AfterBuild();
    // Dropped only after the base class has finished; later queries follow the current selection
    // and print area again.
    FRangeKept = false;
}

bool TgmSpreadSheetCustomReportLink::IsContainerPrintable(TgmSpreadSheetContainer* AContainer)
{
    return TgmSpreadSheetAbstractReportLink::IsContainerPrintable(AContainer) &&
           !dynamic_cast<TgmSpreadSheetCommentContainer*>(AContainer);
}

void TgmSpreadSheetCustomReportLink::AfterBuildRows()
{
    // The base class goes first: the heading rows must be complete before they can be moved.
    TgmSpreadSheetAbstractReportLink::AfterBuildRows();
    if (HeaderCellsOnEveryPage())
        MoveHeadingsToHeader();
}

void TgmSpreadSheetCustomReportLink::MoveHeadingsToHeader()
{
    TgmReportCells& report = ReportCells();
    TgmReportCell& root = report.Cells();
    int height = 0;
    // Extracting the first row moves the next one up to index 0, so the index stays. The loop ends
    // at the first row whose Data reaches the fixed row count.
    while (root.CellCount() > 0 && root.Cell(0)->Data < GetFixedRowCount())
    {
        std::unique_ptr<TgmReportCell> row = root.ExtractCell(0);
        // Read before the row is moved away, which leaves the pointer empty.
        height += row->Height();
        report.HeaderCells().AddCell(std::move(row));
    }
    if (height == 0)
        return;
    // The body, its overlays and the laid out rows start below the headings.
    root.OffsetChildren(0, -height);
    root.BoundsRect.Bottom -= height;
    for (const auto& overlay : report.Overlays())
        overlay->OffsetChildren(0, -height);
    // With headings 50 high, offsets 0, 20, 50 and 70 become 0, 0, 0 and 20: those of the moved
    // rows stop at 0 instead of turning negative.
    for (int& offset : FRowOffsets)
        offset = std::max(0, offset - height);
}
