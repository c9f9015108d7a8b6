#pragma once
// The report link that lays the active sheet of a workbook out for the
// printing system: it answers the grid link's questions (extent, texts,
// fonts, fills, alignment, sizes, cell sides and borders) from the sheet,
// its cells, styles, merged cells and conditional formatting, then runs its
// passes over the built report: merged areas as one cell, text that runs
// into empty neighbours, extra columns for text at the right edge, and
// corner resolution of the borders.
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
// Left out on purpose: floating objects.

#include "platform/printing/GridReportLink.h"
#include "spreadsheet/actions/printing/ReportCellSSString.h"

#include <QHash>
#include <array>
#include <memory>

class TgmCustomSpreadSheet;
class TgmSpreadSheetTableView;
class TgmSpreadSheetCell;
class TgmSpreadSheetCellStyleHandle;
class TgmSpreadSheetFakeCellStyleOwner;
class TgmSpreadSheetFontHandle;
class TgmSpreadSheetTableRowCells;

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
    const TgmPSGridCellsAdapter& GridAdapter() const { return FGridAdapter; }

protected:
    virtual bool GetShowGridLines() = 0;
    virtual bool GetShowHeadings() = 0;
    virtual bool GetBlackAndWhite() { return false; }
    virtual bool GetSuppressSourceFormats() { return false; }
    virtual TColor GetGridLineColor() { return GridLineColor; }
    virtual QString GetCellDisplayText(TgmSpreadSheetCell& ACell);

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

private:
    int FontIndexOf(const TgmSpreadSheetFontHandle* AHandle);
    // Widens the label of the rich-text item at (ACol, ARow) over the empty
    // neighbours its text needs.
    TRect FormattedTextSpan(int ACol, int ARow, TgmReportCellSSString& AItem,
                            const TgmReportCellFormattedLabel& ALabel);
    bool IsCellEmpty(TgmSpreadSheetCell* ACell) const;
    bool DiffersOnlyInBorder(TgmSpreadSheetCell* ACell, TuiBorder ASide) const;
    TColor ActualColor(TColor AColor, TColor ADefault) const;
    TgmSpreadSheetCellStyleHandle* DefaultStyleHandle() const;
    int RightEnd(int ACol, int ARow, int N);
    int LeftEnd(int ACol, int ARow, int N);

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
};
