#pragma once
// The grid report link of the printing system: builds a report as rows of
// report cells, one data item per printed column, by asking its subclass
// for the grid's size and for each cell's text and look; then splits the
// report into pages and draws them.
//
// Report columns and rows are indexes of the subclass's grid; the first
// FixedColCount columns and FixedRowCount rows are fixed (headings). A
// column or row that is not printed gets no item and takes no room.
//
// Pages: the body is cut into page columns and page rows at column and row
// edges (soft delimiters) and at the hard delimiters the subclass adds
// (manual page breaks). The header block (rows repeated at the top) and the
// row-header block (columns repeated at the left) are drawn on the pages
// the subclass says, above and left of the page's part of the body.
//
// With RowAutoHeight a row grows to the height its wrapped texts need (it
// never prints lower than its own height). Without the delimiters options
// pages are cut at the paper's edge rather than between columns (rows).
//
// Left out on purpose: a composition of several links; the report is
// always laid out left to right.

#include "platform/printing/PrinterPage.h"
#include "platform/printing/ReportCells.h"

#include <QDateTime>
#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPainter;

// How a grid link takes the look of its cells: from the source's answers
// (gdmBorrowSource) or from its own colours and fonts (gdmStrict).
enum TgmGridDrawMode : quint8 { gdmStrict, gdmBorrowSource };

// One page of the report: its part of the body and what it repeats.
struct TgmReportPageInfo
{
    int ColIndex = 0, RowIndex = 0;
    TRect Body;
    bool HasHeader = false, HasRowHeader = false;
    // A page of a block added after the grid (the comments at the end): no
    // frame around it.
    bool IsGridPage = true;
};

class TAbstractgmGridReportLink
{
public:
    TAbstractgmGridReportLink();
    virtual ~TAbstractgmGridReportLink();
    TAbstractgmGridReportLink(const TAbstractgmGridReportLink&) = delete;
    TAbstractgmGridReportLink& operator=(const TAbstractgmGridReportLink&) = delete;

    TgmPrinterPage& PrinterPage() { return FPrinterPage; }
    const TgmPrinterPage& PrinterPage() const { return FPrinterPage; }
    TgmReportCells& ReportCells() { return *FReportCells; }
    const TgmReportCells& ReportCells() const { return *FReportCells; }

    // Grid link properties. Color and Transparent are the look of the
    // cells in gdmStrict mode; OnlySelected prints the subclass's selection
    // only; HeadersOnEveryPage repeats the fixed rows at the top of every
    // page. With RowAutoHeight a row's height grows to the wrapped texts
    // of its cells. Effects3D raises
    // every cell in gdmStrict mode (Soft3D: a one-unit bevel, else two).
    // ScaleFonts: texts shrink and grow with the page's scale, else they
    // keep their size. UseHorzDelimiters and UseVertDelimiters end pages
    // between columns and rows only. UseCustomPageBreaks asks
    // OnGetCustomPageBreaks for breaks of its own before pages are laid out.
    TgmGridDrawMode DrawMode = gdmStrict;
    TColor Color = clWhite;
    bool Transparent = true;
    bool OnlySelected = false;
    bool HeadersOnEveryPage = false;
    bool RowAutoHeight = false;
    bool Effects3D = false;
    bool Soft3D = true;
    bool ScaleFonts = true;
    bool UseCustomPageBreaks = false;
    bool UseHorzDelimiters = true;
    bool UseVertDelimiters = true;
    TColor GridLineColor = clBlack;
    TColor FixedColor = clBtnFace;
    bool FixedTransparent = false;
    QFont Font;
    QFont FixedFont;

    // Before pages are laid out, when custom page breaks are used: the
    // handler adds them with AddPageBreak and AddHorizontalPageBreak.
    std::function<void(TAbstractgmGridReportLink& ASender)> OnGetCustomPageBreaks;
    // For every item of the grid, once its text and look are set from the
    // source and before the link adds what is its own.
    std::function<void(TAbstractgmGridReportLink& ASender, int ACol, int ARow, TgmReportCellString& AItem)>
        OnInitializeItem;

    // A page ends above report row ARow (left of report column ACol); no
    // effect when that row (column) is not printed.
    void AddPageBreak(int ARow);
    void AddHorizontalPageBreak(int AColumn);

    // Builds the report; false when there is nothing to print (DataProviderPresent).
    bool RebuildReport();
    bool IsBuilt() const { return FBuilt; }
    // Marks the report for rebuilding on next use.
    void LinkModified() { FBuilt = false; }
    virtual bool DataProviderPresent() const = 0;
    // The message shown when the report cannot be built.
    virtual QString CannotActivateReportErrorString() const;

    // Lays the pages out again on next use (the printer page changed).
    void InvalidatePages() { FPagesCalculated = false; }
    // Pages of the built report, in print order.
    int PageCount();
    const std::vector<TgmReportPageInfo>& Pages();
    // The scale that pages are drawn with, in percent.
    double ActualScaleFactor();
    // The number of the first page.
    virtual int StartPageIndex() const { return 1; }

    // Draws page APageIndex (0-based) onto APainter, whose device is the
    // whole paper.
    void RenderPage(QPainter& APainter, int APageIndex, const QDateTime& APrinted = QDateTime::currentDateTime());
    // Every page onto a paged device (a printer, a PDF writer), with the
    // page layout set from the printer page. False when nothing was printed.
    bool PrintTo(QPagedPaintDevice& ADevice, int AFromPage = 0, int AToPage = -1);

    // Sum of the widths of report columns 0 .. N - 1 and of the heights of
    // report rows 0 .. N - 1 as laid out (a column or row that is not
    // printed counts 0).
    int GetColumnsWidth(int N) const;
    int GetRowsHeight(int N) const;

protected:
    // Questions of the build.
    virtual int GetColCount() = 0;
    virtual int GetRowCount() = 0;
    virtual int GetFixedColCount() { return 1; }
    virtual int GetFixedRowCount() { return 1; }
    virtual bool IsDrawColumn(int ACol);
    virtual bool IsDrawRow(int ARow);
    virtual bool IsFixedCell(int ACol, int ARow) { return ACol < GetFixedColCount() || ARow < GetFixedRowCount(); }
    virtual int GetSourceColWidth(int ACol) = 0;
    virtual int GetSourceRowHeight(int ARow) = 0;
    virtual QString GetCellText(int ACol, int ARow) = 0;
    virtual std::unique_ptr<TgmReportCellString> CreateDataItem(int ACol, int ARow);
    // The look of a cell in gdmBorrowSource mode.
    virtual TColor GetSourceCellColor(int ACol, int ARow) { return clWhite; }
    virtual TColor GetSourceCellContentBkColor(int ACol, int ARow) { return clWhite; }
    virtual const TgmPSFillPatternClass* GetSourceCellContentPattern(int ACol, int ARow) { return &TgmPSSolidFillPattern; }
    virtual bool GetSourceCellTransparent(int ACol, int ARow) { return true; }
    virtual int GetSourceCellFontIndex(int ACol, int ARow);
    virtual TuiTextAlignX GetSourceCellTextAlignX(int ACol, int ARow) { return taLeft; }
    virtual TuiTextAlignY GetSourceCellTextAlignY(int ACol, int ARow) { return taCenterY; }
    virtual bool GetSourceCellMultiline(int ACol, int ARow) { return false; }
    // The sides of a cell that get lines; the base's rule draws the grid
    // lines when they are shown.
    virtual TgmCellSides GetCellSides(int ACol, int ARow);
    virtual bool GetShowHorzGridLines() { return true; }
    virtual bool GetShowVertGridLines() { return true; }
    // Whether a range is printed and which (report indexes, inclusive).
    virtual bool IsPrintedRange() { return false; }
    virtual TRect GetPrintedRange() { return TRect(-1, -1, -1, -1); }
    // Sets what the base cannot know into an item it created.
    virtual void InitializeItem(TgmReportCellString& AItem, int ACol, int ARow) {}

    virtual void BeforeBuild() {}
    // The passes of the subclass over the built report.
    virtual void AfterBuildRows() {}
    virtual void AfterBuild() {}

    // Paging questions.
    virtual bool HeaderCellsOnEveryPage() { return false; }
    virtual bool RowHeaderCellsOnEveryPage() { return false; }
    virtual bool HasHeaderOnPage(int APageCol, int APageRow) { return APageRow > 0 && HeaderCellsOnEveryPage(); }
    virtual bool HasRowHeaderOnPage(int APageCol, int APageRow) { return APageCol > 0 && RowHeaderCellsOnEveryPage(); }
    // Called before the pages are laid out (titles, page breaks).
    virtual void BeforeCalculatePages() {}
    virtual bool IsCustomPageBreaksUsed() { return UseCustomPageBreaks; }
    virtual bool UseHardDelimiters() { return IsCustomPageBreaksUsed(); }
    // The pages tall the report must fit when fitting to pages.
    virtual int GetFitToPagesVertically() { return FPrinterPage.FitToPagesVertically; }
    // Sets what a page shows once its body is known.
    virtual void AdjustPageInfo(TgmReportPageInfo& AInfo) {}
    // A frame in the grid line colour around each page's part of the grid.
    virtual bool IsFrameDrawn() { return false; }
    // Whether page headers and footers expand a code themselves.
    virtual QString ExpandHeaderFooterLine(const QString& ALine, int APageNumber, int APageCount,
                                           const QDateTime& APrinted);

    // Laid out column offsets: FColumnOffsets[c] is the left of report
    // column c, FColumnOffsets[count] the right edge.
    std::vector<int> FColumnOffsets;
    std::vector<int> FRowOffsets;
    // Page-ending positions added by the subclass (X, Y).
    std::vector<int> FDelimitersHardHorz;
    std::vector<int> FDelimitersHardVert;
    // Page-ending positions that hold whatever the scaling (a block that
    // starts on a page of its own), and further row edges below the grid
    // at which pages may end.
    std::vector<int> FSectionBreaksVert;
    std::vector<int> FExtraRowEdges;
    std::vector<int> FExtraColumnEdges;
    TRect FPrintedRangeCache;

    // Sets an item's text and look from the answers for cell (ACol, ARow).
    void InitializeDataItem(TgmReportCellString& AItem, int ACol, int ARow);

private:
    void BuildRows();
    void CalculatePages();
    std::vector<int> SplitPages(const std::vector<int>& AEdges, const std::vector<int>& AHardEdges, double AFirst,
                                double AOthers) const;
    // Pages cut where the paper ends, or at a hard edge before that.
    static std::vector<int> SplitPagesEvenly(int AFirstEdge, int ALastEdge, const std::vector<int>& AHardEdges,
                                             double AFirst, double AOthers);
    // The height of a row of AHeight whose items are ARow's, grown to
    // their wrapped texts.
    int AutoRowHeight(const TgmReportCell& ARow, int AHeight);
    void DrawHeaderFooter(QPainter& APainter, const TgmPrinterPageHeaderFooter& AText, double ATop, double AHeight,
                          double ALeft, double AWidth, bool AFooter, int APageNumber, const QDateTime& APrinted);

    TgmPrinterPage FPrinterPage;
    std::unique_ptr<TgmReportCells> FReportCells;
    std::vector<TgmReportPageInfo> FPages;
    double FScale = 1;
    bool FBuilt = false;
    bool FPagesCalculated = false;
};
