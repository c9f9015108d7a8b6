#pragma once
// The worksheet layout: turns the sheet's rows, columns, cells, merged
// areas, outline groups and print settings into element lists with pixel
// rectangles (headers, cells, merged-area texts, grouping areas, frozen-pane
// separators, page breaks, the print-area frame), cuts the plane into 1, 2
// or 4 panes, maps points to cells and back, scrolls, and paints.
//
// Layout coordinates. Cells of the frozen part are placed from the cells
// area's left and top; cells of the scrollable part as if the rows and
// columns scrolled away between the frozen part and the first scrollable one
// were still there. Each pane is drawn with its content offset taken off, so
// a layout rectangle R of a pane shows at R minus that offset. Without
// frozen panes there is one pane and layout and screen coordinates agree.
//
// Only the laid-out rows and columns get elements (plus at most two
// off-screen cells per row whose text overflows in), so a layout costs what
// is visible, whatever the size of the sheet.

#include "platform/Geometry.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/CustomView.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/view/FakeCellStyle.h"
#include "spreadsheet/view/TableViewPainter.h"
#include "spreadsheet/view/ViewElements.h"
#include "spreadsheet/view/ContainerViewInfo.h"
#include "spreadsheet/view/ViewInfo.h"

#include <QFont>
#include <QFontMetricsF>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class TgmSpreadSheetCell;
class TgmSpreadSheetContainer;
class TgmSpreadSheetCellStyleHandle;
class TgmSpreadSheetFontHandle;
class TgmSpreadSheetMergedCell;
class TgmSpreadSheetOptionsView;
class TgmSpreadSheetTableItems;
class TgmSpreadSheetTableRow;
class TgmSpreadSheetTableRowCells;
class TgmSpreadSheetTableView;
class TgmSpreadSheetTableViewOptions;
class TgmSpreadSheetTableViewCellViewInfo;
class TgmSpreadSheetTableViewMergedCellViewInfo;
class TgmSpreadSheetTableViewHeaderCellViewInfo;
class TgmSpreadSheetTableViewCustomGroupingAreaViewInfo;
class TgmSpreadSheetTableViewSelectionViewInfo;
class TgmSpreadSheetTableViewReferenceHighlighter;

// The merged-area elements of a layout, found by their merged area.
class TgmSpreadSheetTableViewMergedCellViewInfoList : public TgmSpreadSheetCellViewInfoList
{
public:
    TgmSpreadSheetTableViewMergedCellViewInfo* Add(std::unique_ptr<TgmSpreadSheetTableViewMergedCellViewInfo> AViewInfo);
    void Clear() override;
    bool Contains(const TgmSpreadSheetMergedCell* ACell) const { return FIndex.count(ACell) > 0; }
    bool TryGetValue(const TgmSpreadSheetMergedCell* ACell, TgmSpreadSheetTableViewMergedCellViewInfo*& AViewInfo) const;

private:
    using TgmSpreadSheetCellViewInfoList::Add;
    std::unordered_map<const TgmSpreadSheetMergedCell*, TgmSpreadSheetTableViewMergedCellViewInfo*> FIndex;
};

class TgmSpreadSheetTableViewInfo : public TgmSpreadSheetCustomViewViewInfo
{
public:
    TgmSpreadSheetTableViewInfo(TgmSpreadSheetTableView* AView, TgmSpreadSheetViewInfo* AControl);
    ~TgmSpreadSheetTableViewInfo() override;

    TgmSpreadSheetTableView* TableView() const { return FTableView; }
    TgmSpreadSheetViewInfo* ControlViewInfo() const { return FControl; }
    TgmSpreadSheetTableViewPainter* Painter() const { return FPainter.get(); }
    const TuiLookAndFeelPainter& LookAndFeelPainter() const { return FControl->LookAndFeelPainter(); }
    TgmSpreadSheetTableItems* Columns() const;
    TgmSpreadSheetTableItems* Rows() const;
    TgmSpreadSheetTableViewOptions* Options() const;
    const TgmSpreadSheetOptionsView* OptionsView() const;
    int FrozenColumn() const;
    int FrozenRow() const;
    // The frozen-pane separator width W.
    int FrozenPaneSeparatorWidth() const;
    // The font of cell texts in a style's face at ASize points, cached for
    // one calculation.
    const QFont& CellFont(const TgmSpreadSheetFontHandle* AFont, int ASize);
    const QFontMetricsF& CellFontMetrics(const TgmSpreadSheetFontHandle* AFont, int ASize);
    // The quiet owner of the display styles of the elements.
    TgmSpreadSheetFakeCellStyleOwner* DisplayStyleOwner() { return &FDisplayStyleOwner; }

    // Element lists.
    TgmSpreadSheetCellViewInfoList& BackgroundCells() { return FBackgroundCells; }
    TgmSpreadSheetTableViewCellViewInfoList& Cells() { return FCells; }
    TgmSpreadSheetCellViewInfoList& CellsOverlay() { return FCellsOverlay; }
    // The elements of the visible floating objects, in z-order (the last on
    // top).
    const std::vector<std::unique_ptr<TgmSpreadSheetContainerViewInfo>>& Containers() const { return FContainers; }
    // The element of AContainer, or nullptr when it is not laid out.
    TgmSpreadSheetContainerViewInfo* FindContainerViewInfo(const TgmSpreadSheetContainer* AContainer) const;
    // What a drag of a floating object shows: its element drawn with
    // AAlpha (255 opaque), and, while a Ctrl move copies it, a see-through
    // copy at ACopyBounds (content coordinates; empty for none), drawn over
    // every object and hit by nothing. Cleared when the drag ends.
    void SetContainerDragFeedback(TgmSpreadSheetContainer* AContainer, quint8 AAlpha, const TRect& ACopyBounds);
    void ClearContainerDragFeedback() { SetContainerDragFeedback(nullptr, 255, TRect()); }
    // The see-through copy's element (nullptr: none), for tests.
    const TgmSpreadSheetContainerViewInfo* ContainerDragCopy() const { return FContainerDragCopy.get(); }
    // The topmost object at a screen point (unzoomed) and the part hit (its
    // markers when it is the focused object); nullptr when the point hits
    // none. The point is taken into the layout of the pane under it, so an
    // object is found where its pane paints it.
    TgmSpreadSheetContainerViewInfo* ContainersHitTest(const QPoint& APoint, TgmSpreadSheetContainerHitPart& APart) const;
    // The layout point a screen point (unzoomed) shows: the content offset
    // of the pane under it added.
    QPoint ScreenToLayout(const QPoint& APoint) const { return APoint + GetPaneContentOffsetAtPoint(APoint); }
    // A content rectangle (pixels at 100 %) in layout pixels.
    QRectF ContentToLayout(const TRect& ABounds) const;
    TgmSpreadSheetCellViewInfoList& ColumnsHeader() { return FColumnsHeader; }
    TgmSpreadSheetCellViewInfoList& RowsHeader() { return FRowsHeader; }
    TgmSpreadSheetCellViewInfoList& GroupingAreas() { return FGroupingAreas; }
    TgmSpreadSheetTableViewMergedCellViewInfoList& MergedCells() { return FMergedCells; }
    TgmSpreadSheetTableViewSelectionViewInfo* SelectionCell() const { return FSelectionCell.get(); }
    // The frames of the references of a formula being edited on the sheet;
    // nullptr without an editing controller.
    TgmSpreadSheetTableViewReferenceHighlighter* ReferenceHighlighter() const;
    TgmSpreadSheetTableViewCustomGroupingAreaViewInfo* GroupingAreaLeft() const { return FGroupingAreaLeft; }
    TgmSpreadSheetTableViewCustomGroupingAreaViewInfo* GroupingAreaTop() const { return FGroupingAreaTop; }
    TgmSpreadSheetTableViewHeaderCellViewInfo* ColumnHeader(int AIndex) const;
    TgmSpreadSheetTableViewHeaderCellViewInfo* RowHeader(int AIndex) const;

    // Areas and positions.
    const TRect& CellsArea() const { return FCellsArea; }
    const TRect& ScrollableArea() const { return FScrollableArea; }
    const TRect& VisibleCells() const { return FVisibleCells; }
    QSize HeaderSize() const { return FHeaderSize; }
    int FirstColumnOrigin() const { return FFirstColumnOrigin; }
    int FirstRowOrigin() const { return FFirstRowOrigin; }
    int FirstScrollableColumnOffset() const { return FFirstScrollableColumnOffset; }
    int FirstScrollableRowOffset() const { return FFirstScrollableRowOffset; }
    int FrozenColumnSeparatorPosition() const { return FFrozenColumnSeparatorPosition; }
    int FrozenRowSeparatorPosition() const { return FFrozenRowSeparatorPosition; }
    int LastVisibleColumn() const { return FLastVisibleColumn; }
    int LastVisibleRow() const { return FLastVisibleRow; }
    int VisibleColumnCount() const { return FVisibleColumnCount; }
    int VisibleRowCount() const { return FVisibleRowCount; }

    // View parameters of this calculation.
    const TgmSpreadSheetViewParams& ContentParams() const { return FContentParams; }
    const TgmSpreadSheetViewParams& HeaderParams() const { return FHeaderParams; }
    const TgmSpreadSheetViewParams& SelectionParams() const { return FSelectionParams; }
    TColor GridLineColor() const { return FGridLineColor; }
    // The control's background, as an RGB colour: what lies under the
    // outline bands' buttons and brackets.
    TColor BackgroundColor() const { return FBackgroundColor; }
    bool HasGridLines() const { return FHasGridLines; }
    TgmSpreadSheetCellStyleHandle* DefaultCellStyleHandle() const;

    // The element of the focused cell, nullptr when it is not laid out.
    TgmSpreadSheetTableViewCellViewInfo* FocusedCell();

    // Scrolling. The first row and column right of / below the frozen part.
    int FirstScrollableColumn() const override;
    int FirstScrollableRow() const override;
    void SetFirstScrollableColumn(int AValue) override;
    void SetFirstScrollableRow(int AValue) override;
    int HScrollBarPos() const;
    int VScrollBarPos() const;
    int TotalColumnCount() const;
    int TotalRowCount() const;
    void InitScrollBarsParameters() override;
    void Scroll(bool AVertical, TgmScrollCode AScrollCode, int& AScrollPos);
    // Moves one edge of the visible cells to AIndex (the right and bottom
    // edges by choosing the first index that shows AIndex last).
    void ChangeVisibleCellsBound(TuiBorder AEdge, int AIndex);
    void SetVisibleCellsBound(TuiBorder AEdge, int AIndex);
    int GetFirstIndexForLastVisible(int AIndex, bool AColumns);

    // Panes and geometry.
    int GetPaneCount() const;
    TRect GetPaneBounds(int APane) const;
    QPoint GetPaneContentOffset(int APane) const;
    QPoint GetPaneContentOffsetAtPoint(const QPoint& P) const;
    TRect GetAreaAbsoluteBounds(const TRect& AArea);
    // The layout rectangle of a cell area; empty for an invalid area.
    TRect GetAreaBounds(const TRect& AArea);
    // The layout rectangle of the merged area AArea seen from its cell
    // (ARow, AColumn) laid out at ACellBounds.
    TRect GetAreaBounds(int ARow, int AColumn, const TRect& ACellBounds, const TRect& AArea);
    TRect GetCellBounds(int ARow, int AColumn) { return GetAreaBounds(TRect(AColumn, ARow, AColumn, ARow)); }
    TRect ContentRectToScreenRect(const TRect& R) const;
    TRect GetCellPaneBounds(int ARow, int AColumn) const;
    // The row and column under P; -1 where an axis cannot be resolved (the
    // first visible index with AReturnNearestCell).
    void GetCellAtPos(const QPoint& P, int& ARow, int& AColumn, bool AReturnNearestCell = false,
                      bool AVisibleAreaOnly = true);
    // The style handle next to a position on ASide, skipping hidden rows or
    // columns, from the laid-out element when there is one.
    TgmSpreadSheetCellStyleHandle* GetNeighborCellStyleHandle(int ARow, int AColumn, bool ASkipHidden,
                                                             bool AUseViewInfos, TuiBorder ASide);

    // Hit testing and painting.
    void InitHitTest(TgmSpreadSheetCustomHitTest& AHitTest) override;
    void Draw(TuiCanvas& ACanvas) override;
    void Clear() override;
    void UpdateState() override;
    QPoint GetContentOrigin() const override;
    bool GetVisibleArea(TRect& AArea) override;

protected:
    void BeforeCalculate() override;
    void CalculateViewParams() override;
    void DoCalculate() override;
    void ApplyRightToLeftLayout() override;
    void RightToLeftConversion(const TRect& AClientBounds) override;

    void AddCell(const TgmSpreadSheetTableRowCells* ARowCells, int ARow, const TRect& R, int AColumn);
    void CalculateCellsArea(const TRect& ABounds);
    void CalculateCells();
    void CalculateColumnHeaders();
    void CalculateRowHeaders();
    void CalculateGroupingAreas();
    void CalculateHeaders();
    void CalculatePrintAreas();
    // Lays out the visible objects that reach into the cells area.
    void CalculateContainers();
    void CalculateContainerDragFeedback();
    void DrawContainers(TuiCanvas& ACanvas);
    void CalculateFocusedCell();
    void CalculateVisibleCells();
    void CheckRowsBestFit();
    void CreateGroupingAreas();
    bool DoInitHitTest(TgmSpreadSheetCustomHitTest& AHitTest);
    void DoScroll(bool AVertical, TgmScrollCode AScrollCode, int& AScrollPos);
    void DrawCells(TuiCanvas& ACanvas);
    void DrawPane(TuiCanvas& ACanvas, const QPoint& AOffset, const TRect& ABounds);
    // Fills the part of the pane past the last laid-out row and column
    // with the background.
    void FillBeyondContent(TuiCanvas& ACanvas, const TRect& ABounds);
    void DrawAreaFrames(TuiCanvas& ACanvas);
    void DrawAreaFrame(TuiCanvas& ACanvas, const TRect& AArea);
    bool CanDrawCellSelection() const { return true; }

private:
    void AddOverflowSourceCell(const TgmSpreadSheetTableRowCells* ARowCells, int ARow, int AColumn, bool ARight,
                               const TRect& R);
    void AddPageBreak(const TRect& ABounds);
    void AddFrozenPaneSeparator(const TRect& ABounds);
    TRect ContentClipRect() const;
    // One axis of CalculateVisibleCells: the last laid-out index and the
    // separator position.
    void CalculateVisibleRange(TgmSpreadSheetTableItems* AItems, int AAvailable, int AStart, int AOrigin,
                               int AMaxIndex, int AFirstScrollable, int AFrozen, int& ALast, int& ASeparator);
    int AxisSearch(int APos, int ALow, int AHigh, bool AColumns, int AOffset, int ASeparator, int ALast, int AFirst,
                   bool AReturnNearest, bool ARightToLeft) const;
    void CalculateCellBorders(int AFirst, int ALast);
    void CalculateTextOverflow(int AFirst, int ALast);
    bool CheckOverflowNeighbor(bool ARight, int K, int AFirst, int ALast, int& ALimit);
    void DoSetFirstScrollable(bool AVertical, int AValue);

    TgmSpreadSheetTableView* FTableView;
    TgmSpreadSheetViewInfo* FControl;
    std::unique_ptr<TgmSpreadSheetTableViewPainter> FPainter;
    TgmSpreadSheetFakeCellStyleOwner FDisplayStyleOwner;

    TgmSpreadSheetCellViewInfoList FBackgroundCells;
    TgmSpreadSheetTableViewCellViewInfoList FCells;
    TgmSpreadSheetCellViewInfoList FCellsOverlay;
    std::vector<std::unique_ptr<TgmSpreadSheetContainerViewInfo>> FContainers;
    TgmSpreadSheetContainer* FDraggedContainer = nullptr;
    quint8 FDraggedContainerAlpha = 255;
    TRect FContainerCopyBounds;
    std::unique_ptr<TgmSpreadSheetContainerViewInfo> FContainerDragCopy;
    TgmSpreadSheetCellViewInfoList FColumnsHeader;
    TgmSpreadSheetCellViewInfoList FRowsHeader;
    TgmSpreadSheetCellViewInfoList FGroupingAreas;
    TgmSpreadSheetTableViewMergedCellViewInfoList FMergedCells;
    std::unique_ptr<TgmSpreadSheetTableViewSelectionViewInfo> FSelectionCell;
    TgmSpreadSheetTableViewCustomGroupingAreaViewInfo* FGroupingAreaLeft = nullptr;
    TgmSpreadSheetTableViewCustomGroupingAreaViewInfo* FGroupingAreaTop = nullptr;
    TgmSpreadSheetTableViewCellViewInfo* FFocusedCell = nullptr;

    TRect FCellsArea;
    TRect FScrollableArea;
    TRect FVisibleCells;
    QSize FHeaderSize;
    int FFirstColumnOrigin = 0;
    int FFirstRowOrigin = 0;
    int FFirstScrollableColumnOffset = 0;
    int FFirstScrollableRowOffset = 0;
    int FFrozenColumnSeparatorPosition = -1;
    int FFrozenRowSeparatorPosition = -1;
    // Where the last laid-out column and row end on the screen.
    int FLaidOutRight = 0;
    int FLaidOutBottom = 0;
    int FLastVisibleColumn = 0;
    int FLastVisibleRow = 0;
    int FVisibleColumnCount = 1;
    int FVisibleRowCount = 1;

    TgmSpreadSheetViewParams FContentParams;
    TgmSpreadSheetViewParams FHeaderParams;
    TgmSpreadSheetViewParams FSelectionParams;
    TColor FGridLineColor = clDefault;
    TColor FBackgroundColor = clWhite;
    bool FHasGridLines = true;
    struct TCachedFont
    {
        QFont Font;
        QFontMetricsF Metrics;
    };
    const TCachedFont& CachedFont(const TgmSpreadSheetFontHandle* AFont, int ASize);
    std::map<std::pair<const TgmSpreadSheetFontHandle*, int>, TCachedFont> FFontCache;
};

// The workbook's layout factory for worksheets laid out for AControl.
TgmSpreadSheetViewInfoFactory gmSpreadSheetTableViewInfoFactory(TgmSpreadSheetViewInfo* AControl);
