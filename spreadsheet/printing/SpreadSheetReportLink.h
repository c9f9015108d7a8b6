#pragma once
// The report link that lays the active sheet of a workbook out for the
// printing system: it answers the grid link's questions (extent, texts,
// fonts, fills, alignment, sizes, cell sides and borders) from the sheet,
// its cells, styles, merged cells and conditional formatting, then runs its
// passes over the built report: merged areas as one cell, text that runs
// into empty neighbours, extra columns for text at the right edge, corner
// resolution of the borders, and last the floating objects.
//
// Report column c >= 1 is sheet column c - 1 and report row r >= 1 sheet
// row r - 1; column 0 and row 0 are the headings.
//
// The link never changes cell data. Everything it caches lives for one
// build and is sparse: a lone used cell far down the sheet costs nothing
// for the empty cells before it.
//
// A cell with formatted runs prints through a label item over its cell
// that draws each run in its font and reaches over the empty neighbours
// its text needs.
//
// Floating objects (pictures, shapes, text boxes, shown comments) print as
// images in an overlay, each placed through the report cells under its two
// corners, so that it stays over its cells when columns are hidden,
// headings added or rows grown. An object whose corner lies over a cell
// that is not printed is left out. Report cells are found through an index
// of the built rows and columns (made once per build), so placing an object
// costs the same whatever the size of the report. An object is drawn into
// an image at ContainerImageResolution, capped at
// gmPSMaxContainerImagePixels and, for the whole report, at
// gmPSContainerImagesBudgetPixels; an unrotated picture without crop or
// outline prints its own image, shared rather than copied. Objects widen
// the printed extent: the cells under them count as data.

#include "platform/printing/GridReportLink.h"
#include "spreadsheet/printing/ReportCellSSString.h"

#include <QHash>
#include <array>
#include <memory>

// The gap the printing system leaves between a cell's edge and its text.
constexpr int gmSpreadSheetReportTextOffset = 2;

class QImage;
class TgmCustomSpreadSheet;
class TgmSpreadSheetContainer;
class TgmSpreadSheetContainerViewInfo;
class TgmSpreadSheetTableView;
class TgmSpreadSheetCell;
class TgmSpreadSheetCellStyleHandle;
class TgmSpreadSheetFakeCellStyleOwner;
class TgmSpreadSheetFontHandle;
class TgmSpreadSheetTableRowCells;

// The largest image a floating object is drawn into, in pixels (16 MB at
// four bytes a pixel): a large object at a printer's resolution would
// otherwise take hundreds of megabytes; past the cap the image is drawn at
// a lower resolution instead.
constexpr qint64 gmPSMaxContainerImagePixels = 4 * 1024 * 1024;
// The pixels of all the images drawn for one report (256 MB at four bytes
// a pixel): past it, further objects are drawn at the report's own 96
// pixels per inch, so that a sheet of many objects keeps a bounded report.
constexpr qint64 gmPSContainerImagesBudgetPixels = 64 * 1024 * 1024;
// Printers that report more are served at this resolution: past it a
// picture gains nothing visible, while its image grows with the square.
constexpr int gmPSMaxContainerImageResolution = 600;

// The effective style of the last cell asked for.
class TgmPSSpreadSheetCellDisplayStyleCache : public TgmSpreadSheetCellDisplayStyle
{
public:
    using TgmSpreadSheetCellDisplayStyle::TgmSpreadSheetCellDisplayStyle;
    int Column = -1;
    int Row = -1;
};

class TgmSpreadSheetAbstractReportLink : public TAbstractgmGridReportLink
{
public:
    TgmSpreadSheetAbstractReportLink();
    ~TgmSpreadSheetAbstractReportLink() override;

    TgmCustomSpreadSheet* SpreadSheet() const { return FSpreadSheet; }
    virtual void SetComponent(TgmCustomSpreadSheet* AValue);
    TgmSpreadSheetTableView* Sheet() const;

    bool DataProviderPresent() const override;

    // Report-index helpers.
    static TRect SheetAreaToReportArea(const TRect& AArea);
    static TRect ReportAreaToSheetArea(const TRect& AArea);
    TgmSpreadSheetCell* GetCell(int ARow, int ACol);
    // The style the cell prints with: its own, or with conditional
    // formatting the display style (row and column styles for empty cells).
    TgmSpreadSheetCellStyleHandle* GetCellStyleHandle(int ARow, int ACol);
    const TgmSpreadSheetCellDisplayStyle* GetCellDisplayStyle(int ARow, int ACol);
    int CalculateColumnCount();
    int CalculateRowCount();
    bool IsMergedCell(int ACol, int ARow);
    bool IsNearMostLeftCell(int ACol);
    bool IsNearMostTopCell(int ARow);
    // The cell holds a text with formatted runs.
    bool IsRTFCell(int ACol, int ARow);
    int ExtraColumnCount() const { return FExtraColumnCount; }
    // The report rectangle of sheet cell (ARow, ACol), widened to its
    // merged area when asked; false when the cell is not printed.
    bool GetReportCellBounds(int ARow, int ACol, TRect& R, bool AExpandMerged);
    // The sheet cells under the printable floating objects (left = top =
    // INT_MAX and right = bottom = 0 when none).
    TRect GetContainersArea();

    // Resolution, in dots per inch, that floating objects are drawn at (at
    // most gmPSMaxContainerImageResolution).
    int ContainerImageResolution = 300;
    // The pixels all the drawn images of one report may take before further
    // objects are drawn at 96 pixels per inch.
    qint64 ContainerImagesBudgetPixels = gmPSContainerImagesBudgetPixels;
    const TgmPSGridCellsAdapter& GridAdapter() const { return FGridAdapter; }

protected:
    virtual bool GetShowGridLines() = 0;
    virtual bool GetShowHeadings() = 0;
    virtual bool GetBlackAndWhite() { return false; }
    virtual bool GetSuppressSourceFormats() { return false; }
    virtual TColor GetGridLineColor() { return GridLineColor; }
    virtual QString GetCellDisplayText(TgmSpreadSheetCell& ACell);
    virtual bool GetGrayscaleImages() { return false; }
    // The font of the headings in gdmBorrowSource mode: the sheet's header
    // style when a control shows the workbook, else FixedFont.
    virtual QFont GetHeaderFont(TColor& ATextColor);
    // The header style of the control that shows the workbook; false when
    // none does.
    bool GetControlHeaderFont(QFont& AFont, TColor& ATextColor);

    // Floating objects.
    virtual void AddContainers(TgmReportCells& AReportCells);
    // The drawn rectangle of the object (rotation included) in unscrolled
    // sheet pixels.
    virtual TRect GetContainerBounds(TgmSpreadSheetContainerViewInfo& AViewInfo);
    virtual bool IsContainerPrintable(TgmSpreadSheetContainer* AContainer);
    virtual QImage CreateContainerImage(TgmSpreadSheetContainerViewInfo& AViewInfo);
    virtual TgmReportCell* CreateContainersHost(TgmReportCells& AReportCells);
    virtual void AddContainerImage(TgmReportCell& AHost, TgmSpreadSheetContainerViewInfo& AViewInfo);
    // Sheet pixels to the host's coordinates through the report cells under
    // the corners; false when a corner lies over no printed cell.
    virtual bool ConvertContainerBounds(TgmSpreadSheetTableView* AView, TRect& R);
    QPoint GetContainersOffset();

    int GetColCount() override;
    int GetRowCount() override;
    bool IsDrawColumn(int ACol) override;
    bool IsDrawRow(int ARow) override;
    int GetSourceColWidth(int ACol) override;
    int GetSourceRowHeight(int ARow) override;
    QString GetCellText(int ACol, int ARow) override;
    std::unique_ptr<TgmReportCellString> CreateDataItem(int ACol, int ARow) override;
    TColor GetSourceCellColor(int ACol, int ARow) override;
    TColor GetSourceCellContentBkColor(int ACol, int ARow) override;
    const TgmPSFillPatternClass* GetSourceCellContentPattern(int ACol, int ARow) override;
    bool GetSourceCellTransparent(int ACol, int ARow) override;
    int GetSourceCellFontIndex(int ACol, int ARow) override;
    TuiTextAlignX GetSourceCellTextAlignX(int ACol, int ARow) override;
    TuiTextAlignY GetSourceCellTextAlignY(int ACol, int ARow) override;
    bool GetSourceCellMultiline(int ACol, int ARow) override;
    TgmCellSides GetCellSides(int ACol, int ARow) override;
    bool GetShowHorzGridLines() override { return GetShowGridLines(); }
    bool GetShowVertGridLines() override { return GetShowGridLines(); }
    void InitializeItem(TgmReportCellString& AItem, int ACol, int ARow) override;
    void BeforeBuild() override;
    void AfterBuildRows() override;
    void AfterBuild() override;

    virtual void SetCellBorders(int ACol, int ARow, TgmReportCellSSString& AItem);

    // The passes over the built report.
    void AddMergedCells();
    void CalculateTextExtents();
    void AppendExtraColumns();
    void UpdateCellSidesForTextExtents();
    void UpdateRowsWidth();
    void FinalizeReportCells();

    bool FProcessingMerges = false;
    bool FAppendingExtraColumns = false;

    // A label drawing the runs of the cell of AItem, over ABounds.
    std::unique_ptr<TgmReportCellFormattedLabel> CreateFormattedLabel(const TgmReportCellSSString& AItem,
                                                                      const TRect& ABounds);

    // The pool index of a cell font (its family replaced when the system
    // lacks it).
    int FontIndexOf(const TgmSpreadSheetFontHandle* AHandle);
    TgmSpreadSheetCellStyleHandle* DefaultStyleHandle() const;

private:
    // Widens the label of the rich-text item at (ACol, ARow) over the empty
    // neighbours its text needs.
    TRect FormattedTextSpan(int ACol, int ARow, TgmReportCellSSString& AItem,
                            const TgmReportCellFormattedLabel& ALabel);
    bool IsCellEmpty(TgmSpreadSheetCell* ACell) const;
    bool DiffersOnlyInBorder(TgmSpreadSheetCell* ACell, TuiBorder ASide) const;
    TColor ActualColor(TColor AColor, TColor ADefault) const;
    int RightEnd(int ACol, int ARow, int N);
    int LeftEnd(int ACol, int ARow, int N);
    void BuildReportCellsIndex();
    // P through the cell under AProbe: its place in that cell, in the
    // cell's report rectangle.
    bool ConvertContainerPoint(TgmSpreadSheetTableView* AView, QPoint& P, const QPoint& AProbe);

    TgmCustomSpreadSheet* FSpreadSheet = nullptr;
    TgmSpreadSheetTableView* FBuildSheet = nullptr;
    int FColCount = -1;
    int FRowCount = -1;
    int FExtraColumnCount = 0;
    int FSourceHeaderFontIndex = 0;
    bool FSourceRightToLeftLayout = false;
    // The cells of the rows asked for last: the questions for one cell come
    // together and reach only into the rows above and below, so three rows
    // answer nearly every lookup. Nothing is kept per empty cell.
    struct TRowCellsCache
    {
        int Row = -1;
        TgmSpreadSheetTableRowCells* Cells = nullptr;
    };
    std::array<TRowCellsCache, 3> FRowCells;
    size_t FNextRowCellsSlot = 0;
    QHash<const void*, int> FFontIndexes;
    QHash<QString, bool> FFontFamilyKnown;
    std::unique_ptr<TgmSpreadSheetFakeCellStyleOwner> FDisplayStyleOwner;
    std::unique_ptr<TgmPSSpreadSheetCellDisplayStyleCache> FCachedDisplayCellStyle;
    TgmPSGridCellsAdapter FGridAdapter;
    // Not owned: the report owns it.
    TgmReportCell* FHostContainers = nullptr;
    // The report's printed columns and rows by report index: the left and
    // right of each column and the top and bottom of each row, made on
    // first use in a build (-1: not printed).
    struct TReportSpan
    {
        int First = -1, Last = -1;
    };
    std::vector<TReportSpan> FReportColumns;
    std::vector<TReportSpan> FReportRows;
    bool FReportCellsIndexed = false;
    // Pixels of the images drawn in this build.
    qint64 FContainerImagePixels = 0;
};
