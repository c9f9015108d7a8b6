// The worksheet layout: calculation of the element lists.
#include "spreadsheet/view/TableViewInfo.h"

#include "spreadsheet/model/ContainerKinds.h"

#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/styles/DefaultCellStyle.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/CellViewInfo.h"
#include "spreadsheet/view/HeaderViewInfo.h"
#include "spreadsheet/view/MergedCellViewInfo.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/view/OutlineViewInfo.h"
#include "spreadsheet/view/OverlayViewInfo.h"
#include "spreadsheet/view/EditingController.h"
#include "spreadsheet/view/ReferenceHighlighter.h"
#include "spreadsheet/view/TableViewController.h"
#include "spreadsheet/view/SelectionViewInfo.h"
#include "spreadsheet/view/TableViewController.h"

#include <QFontMetrics>
#include <algorithm>

// --- merged-area list ------------------------------------------------------------------

TgmSpreadSheetTableViewMergedCellViewInfo* TgmSpreadSheetTableViewMergedCellViewInfoList::Add(
    std::unique_ptr<TgmSpreadSheetTableViewMergedCellViewInfo> AViewInfo)
{
    // The pointer is taken before ownership moves into the list. The index holds plain pointers to
    // elements the list owns, so both have to change together.
    TgmSpreadSheetTableViewMergedCellViewInfo* item = AViewInfo.get();
    FIndex[item->MergedCell()] = item;
    TgmSpreadSheetCellViewInfoList::Add(std::move(AViewInfo));
    return item;
}

// The base class may keep elements that are still in use, such as one being edited. The index is
// therefore rebuilt from what is left in FItems instead of staying empty.
void TgmSpreadSheetTableViewMergedCellViewInfoList::Clear()
{
    FIndex.clear();
    TgmSpreadSheetCellViewInfoList::Clear();
    for (const auto& item : FItems) {
        auto* merged = static_cast<TgmSpreadSheetTableViewMergedCellViewInfo*>(item.get());
        FIndex[merged->MergedCell()] = merged;
    }
}

bool TgmSpreadSheetTableViewMergedCellViewInfoList::TryGetValue(const TgmSpreadSheetMergedCell* ACell,
                                                                TgmSpreadSheetTableViewMergedCellViewInfo*& AViewInfo) const
{
    // A missing entry sets AViewInfo to null as well as returning false, so no old pointer stays
    // behind in the caller's variable.
    const auto it = FIndex.find(ACell);
    AViewInfo = it == FIndex.end() ? nullptr : it->second;
    return AViewInfo != nullptr;
}

// --- layout -----------------------------------------------------------------------------

TgmSpreadSheetTableViewInfo::TgmSpreadSheetTableViewInfo(TgmSpreadSheetTableView* AView, TgmSpreadSheetViewInfo* AControl)
    : TgmSpreadSheetCustomViewViewInfo(AView),
      FTableView(AView),
      FControl(AControl),
      FPainter(std::make_unique<TgmSpreadSheetTableViewPainter>(AView, AControl)),
      FDisplayStyleOwner(AView),
      FSelectionCell(std::make_unique<TgmSpreadSheetTableViewSelectionViewInfo>(this))
{
}

TgmSpreadSheetTableViewInfo::~TgmSpreadSheetTableViewInfo()
{
    // Elements hold display styles of the workbook's tables: they go first.
    FGroupingAreaLeft = FGroupingAreaTop = nullptr;
    FFocusedCell = nullptr;
    FMergedCells.Clear();
    FCells.Clear();
}

TgmSpreadSheetTableItems* TgmSpreadSheetTableViewInfo::Columns() const { return FTableView->Columns(); }
TgmSpreadSheetTableItems* TgmSpreadSheetTableViewInfo::Rows() const { return FTableView->Rows(); }
TgmSpreadSheetTableViewOptions* TgmSpreadSheetTableViewInfo::Options() const { return FTableView->Options(); }
const TgmSpreadSheetOptionsView* TgmSpreadSheetTableViewInfo::OptionsView() const
{
    return FTableView->SpreadSheet()->OptionsView();
}
int TgmSpreadSheetTableViewInfo::FrozenColumn() const { return FTableView->FrozenColumn(); }
int TgmSpreadSheetTableViewInfo::FrozenRow() const { return FTableView->FrozenRow(); }
int TgmSpreadSheetTableViewInfo::FrozenPaneSeparatorWidth() const { return OptionsView()->FrozenPaneSeparatorWidth(); }

TgmSpreadSheetCellStyleHandle* TgmSpreadSheetTableViewInfo::DefaultCellStyleHandle() const
{
    return FTableView->SpreadSheet()->CellStyles()->DefaultStyle();
}

// Fonts and their metrics are kept per font handle and size. The returned reference points into
// the cache, which Clear empties, so it must not be held from one layout to the next.
const TgmSpreadSheetTableViewInfo::TCachedFont& TgmSpreadSheetTableViewInfo::CachedFont(
    const TgmSpreadSheetFontHandle* AFont, int ASize)
{
    const auto key = std::make_pair(AFont, ASize);
    auto it = FFontCache.find(key);
    if (it != FFontCache.end())
        return it->second;
    // Works on a copy of the handle's font; the requested size replaces the font's own, and the
    // shared handle stays unchanged.
    TuiFont font = AFont->GraphicObject();
    font.Size = ASize;
    const QFont qfont = font.ToQFont();
    return FFontCache.emplace(key, TCachedFont{qfont, QFontMetricsF(qfont)}).first->second;
}

const QFont& TgmSpreadSheetTableViewInfo::CellFont(const TgmSpreadSheetFontHandle* AFont, int ASize)
{
    return CachedFont(AFont, ASize).Font;
}

const QFontMetricsF& TgmSpreadSheetTableViewInfo::CellFontMetrics(const TgmSpreadSheetFontHandle* AFont, int ASize)
{
    return CachedFont(AFont, ASize).Metrics;
}

// AIndex is a place in the list, not a column index. Place 0 holds the corner element, so the
// first visible column is at 1.
TgmSpreadSheetTableViewHeaderCellViewInfo* TgmSpreadSheetTableViewInfo::ColumnHeader(int AIndex) const
{
    return static_cast<TgmSpreadSheetTableViewHeaderCellViewInfo*>(FColumnsHeader.Items(AIndex));
}

// The rows list has no corner element, so the first visible row is at 0. Hidden rows leave no
// entry, and the row index has to be read from the header itself.
TgmSpreadSheetTableViewHeaderCellViewInfo* TgmSpreadSheetTableViewInfo::RowHeader(int AIndex) const
{
    return static_cast<TgmSpreadSheetTableViewHeaderCellViewInfo*>(FRowsHeader.Items(AIndex));
}

void TgmSpreadSheetTableViewInfo::Clear()
{
    // The controller's last hit names elements about to be freed; a key
    // release with the mouse still would read them otherwise.
    if (auto* controller = dynamic_cast<TgmSpreadSheetTableViewController*>(FTableView->Controller()))
        controller->TableHitTest()->Clear();
    // These plain pointers name elements owned by the lists below and are dropped before the lists
    // free them.
    FFocusedCell = nullptr;
    FGroupingAreaLeft = FGroupingAreaTop = nullptr;
    FBackgroundCells.Clear();
    FCellsOverlay.Clear();
    FColumnsHeader.Clear();
    FRowsHeader.Clear();
    FGroupingAreas.Clear();
    FMergedCells.Clear();
    FCells.Clear();
    // The cache is keyed by the address of a font handle, so it is emptied with the elements and
    // filled anew by the next layout.
    FFontCache.clear();
}

// CreateGroupingAreas decides by the group counts whether an area is needed, so the groups are
// brought up to date before the layout starts.
void TgmSpreadSheetTableViewInfo::BeforeCalculate()
{
    FPainter->FlushCache();
    Columns()->Groups()->Validate();
    Rows()->Groups()->Validate();
}

// Colours are turned into plain RGB values once, so that painting has no symbolic colours to
// resolve. CalculateCellsArea measures the headers with FHeaderParams.Font, so this must come
// before it.
void TgmSpreadSheetTableViewInfo::CalculateViewParams()
{
    const TgmSpreadSheetStyles& styles = FControl->Styles();
    FContentParams = styles.GetContentStyle(FTableView);
    FHeaderParams = styles.GetHeaderStyle(FTableView);
    FSelectionParams = styles.GetSelectionStyle();
    FBackgroundColor = uiColorToRGB(styles.GetBackgroundStyle().Color);
    FContentParams.Color = uiColorToRGB(FContentParams.Color);
    FContentParams.TextColor = uiColorToRGB(FContentParams.TextColor);
    FSelectionParams.Color = uiColorToRGB(FSelectionParams.Color);
    FHasGridLines = Options()->ActualGridLines();
    // clDefault stands for no choice by the user; the look and feel then supplies the colour.
    const TColor gridLine = OptionsView()->GridLineColor();
    FGridLineColor = uiColorToRGB(gridLine != clDefault ? gridLine : LookAndFeelPainter().DefaultGridLineColor());
}

// The order matters. Row heights must be final before distances are summed; the cells area yields
// the visible range, the scroll offsets and the separators; the grouping areas use those offsets;
// the headers fix the positions from which the cells are built.
void TgmSpreadSheetTableViewInfo::DoCalculate()
{
    CheckRowsBestFit();
    CalculateCellsArea(Bounds());
    CalculateGroupingAreas();
    CalculateHeaders();
    CalculateCells();
    CalculatePrintAreas();
    // Right to left the objects are laid out once the cells area is
    // mirrored, from the mirrored area.
    if (!View()->IsRightToLeft())
        CalculateContainers();
}

// Turns content pixels, counted from the sheet's first cell, into layout pixels. With the cells
// area starting at 40 and an origin of 100, content x 150 becomes 150 + 40 - 100 = 90.
QRectF TgmSpreadSheetTableViewInfo::ContentToLayout(const TRect& ABounds) const
{
    const double top = ABounds.Top + FCellsArea.Top - FFirstRowOrigin;
    // Mirrored as cell areas are: the content's right edge lies on the left.
    if (IsRightToLeftLayout())
        return QRectF(FCellsArea.Right + FFirstColumnOrigin - ABounds.Right + 1, top, ABounds.Width(),
                      ABounds.Height());
    return QRectF(ABounds.Left + FCellsArea.Left - FFirstColumnOrigin, top, ABounds.Width(), ABounds.Height());
}

void TgmSpreadSheetTableViewInfo::CalculateContainers()
{
    FContainers.clear();
    const TgmSpreadSheetContainers* containers = FTableView->Containers();
    if (!containers)
        return;
    // What each pane shows of the layout: its part of the cells area moved
    // by its content offset. An object far down a scrolled pane lies far
    // outside the cells area in layout pixels and still shows.
    std::vector<QRectF> shown;
    for (int pane = 0; pane < GetPaneCount(); ++pane) {
        // The pane is first cut to the cells area, so headers and grouping areas do not count as
        // space for objects, and then moved to where its content lies in the layout.
        const QRect r = GetPaneBounds(pane).ToQRect() & FCellsArea.ToQRect();
        if (!r.isEmpty())
            shown.push_back(QRectF(r.translated(GetPaneContentOffset(pane))));
    }
    // A comment shown for the resting mouse lies on top of everything.
    TgmSpreadSheetContainer* hinted = containers->Hinted();
    // The loop runs one step past the list: the hinted comment is skipped at its own place and
    // added last. Later elements lie on top, as ContainersHitTest also assumes. Without a hinted
    // comment the extra step meets null and does nothing.
    for (int i = 0; i <= containers->Count(); ++i) {
        TgmSpreadSheetContainer* container = i < containers->Count() ? containers->Items(i) : hinted;
        if (!container || (i < containers->Count() && container == hinted) || !containers->IsShown(container))
            continue;
        const QRectF bounds = ContentToLayout(container->Calculator()->CalculateBounds());
        QRectF commentCell;
        if (auto* comment = dynamic_cast<TgmSpreadSheetCommentContainer*>(container); comment && comment->Cell()) {
            const TgmSpreadSheetCell* cell = comment->Cell();
            commentCell = ContentToLayout(FTableView->GetCellAbsoluteBounds(cell->RowIndex(), cell->ColumnIndex(), true));
        }
        std::unique_ptr<TgmSpreadSheetContainerViewInfo> element = gmSpreadSheetCreateContainerViewInfo(container);
        // The line leaves the cell's far corner from its first column.
        element->Calculate(bounds, commentCell, IsRightToLeftLayout() ? cmLeft : cmRight);
        element->SetRightToLeftReading(IsRightToLeftLayout());
        // Objects no pane shows cost nothing more.
        const QRectF painted = element->PaintBounds();
        if (std::any_of(shown.begin(), shown.end(), [&](const QRectF& r) { return painted.intersects(r); }))
            FContainers.push_back(std::move(element));
    }
    // Runs after the elements exist, since it looks up the dragged one among them to set its
    // alpha.
    CalculateContainerDragFeedback();
}

// Records how a drag is to be displayed and leaves the rest to the next layout. A null container
// ends the feedback and resets alpha to 255 and the copy's bounds to empty.
void TgmSpreadSheetTableViewInfo::SetContainerDragFeedback(TgmSpreadSheetContainer* AContainer, quint8 AAlpha,
                                                           const TRect& ACopyBounds)
{
    // Repeated calls with the same values, as mouse moves can produce, cost no new layout.
    if (FDraggedContainer == AContainer && FDraggedContainerAlpha == AAlpha && FContainerCopyBounds == ACopyBounds)
        return;
    FDraggedContainer = AContainer;
    FDraggedContainerAlpha = AContainer ? AAlpha : 255;
    FContainerCopyBounds = AContainer ? ACopyBounds : TRect();
    SetIsDirty(true);
    FTableView->Invalidate();
}

void TgmSpreadSheetTableViewInfo::CalculateContainerDragFeedback()
{
    FContainerDragCopy.reset();
    const TgmSpreadSheetContainers* containers = FTableView->Containers();
    // The dragged object may have gone meanwhile (an undo from a key).
    if (!FDraggedContainer || !containers || containers->IndexOf(FDraggedContainer) < 0)
        return;
    // The element is missing when no pane shows the object; the copy below can still be needed
    // then.
    if (TgmSpreadSheetContainerViewInfo* element = FindContainerViewInfo(FDraggedContainer))
        element->SetAlpha(FDraggedContainerAlpha);
    // Empty bounds mean that no separate copy is to be drawn.
    if (FContainerCopyBounds.IsEmpty())
        return;
    // The copy is drawn from the object itself, only placed elsewhere.
    FContainerDragCopy = gmSpreadSheetCreateContainerViewInfo(FDraggedContainer);
    FContainerDragCopy->Calculate(ContentToLayout(FContainerCopyBounds));
    FContainerDragCopy->SetAlpha(gmSpreadSheetContainerDragAlpha);
    FContainerDragCopy->SetRightToLeftReading(IsRightToLeftLayout());
}

// Gives null for an object without an element, either because no pane shows it or because
// AContainer is null. Callers have to test the result.
TgmSpreadSheetContainerViewInfo* TgmSpreadSheetTableViewInfo::FindContainerViewInfo(
    const TgmSpreadSheetContainer* AContainer) const
{
    for (const auto& element : FContainers)
        if (element->Container() == AContainer)
            return element.get();
    return nullptr;
}

// Takes a screen point and gives the topmost object there, along with the part that was hit. When
// it returns null, APart is chpNone.
TgmSpreadSheetContainerViewInfo* TgmSpreadSheetTableViewInfo::ContainersHitTest(
    const QPoint& APoint, TgmSpreadSheetContainerHitPart& APart) const
{
    APart = chpNone;
    if (!FCellsArea.ToQRect().contains(APoint))
        return nullptr;
    const QPoint p = ScreenToLayout(APoint);
    const TgmSpreadSheetContainer* focused = FTableView->Containers() ? FTableView->Containers()->Focused() : nullptr;
    // The focused object's handles lie above everything else.
    if (TgmSpreadSheetContainerViewInfo* element = FindContainerViewInfo(focused)) {
        APart = element->HitTest(p, true);
        // Only the handles take precedence. A hit on the focused object's body is judged again
        // below, where an object lying above it can win.
        if (APart != chpNone && APart != chpBody)
            return element;
    }
    // Elements are stored from bottom to top, so the search runs backwards to find the topmost one
    // first.
    for (auto it = FContainers.rbegin(); it != FContainers.rend(); ++it) {
        APart = (*it)->HitTest(p, false);
        if (APart != chpNone)
            return it->get();
    }
    return nullptr;
}

// Recalculates the rows waiting for a best-fit height. The lock lasts to the end of the method, so
// the heights change under it.
void TgmSpreadSheetTableViewInfo::CheckRowsBestFit()
{
    auto* rows = FTableView->Rows();
    if (rows->BestFitDirtyCount() == 0)
        return;
    TgmSpreadSheetViewUpdateLock lock(FTableView);
    rows->CheckBestFit();
}

void TgmSpreadSheetTableViewInfo::ApplyRightToLeftLayout()
{
    TgmSpreadSheetCustomViewViewInfo::ApplyRightToLeftLayout();
    // State is updated after the mirroring, because the selection and the reference frames are
    // worked out from the final bounds of the cells.
    UpdateState();
    // The scroll bars belong to the control, so an inactive sheet must not write its own range
    // into them.
    if (FTableView->Active())
        InitScrollBarsParameters();
}

// An area is created only for an axis that has groups. The list owns it, and the plain pointer
// stays null otherwise, which the measuring code uses as its test.
void TgmSpreadSheetTableViewInfo::CreateGroupingAreas()
{
    if (Columns()->Groups()->Count() > 0) {
        auto area = std::make_unique<TgmSpreadSheetTableViewColumnsGroupingAreaViewInfo>(this);
        FGroupingAreaTop = area.get();
        FGroupingAreas.Add(std::move(area));
    }
    if (Rows()->Groups()->Count() > 0) {
        auto area = std::make_unique<TgmSpreadSheetTableViewRowsGroupingAreaViewInfo>(this);
        FGroupingAreaLeft = area.get();
        FGroupingAreas.Add(std::move(area));
    }
}

// Takes the grouping areas and then the headers off the bounds; what remains is for cells. The
// visible range is worked out along the way, because the width of the row headers depends on it.
void TgmSpreadSheetTableViewInfo::CalculateCellsArea(const TRect& ABounds)
{
    CreateGroupingAreas();
    TRect r = ABounds;
    if (FGroupingAreaTop)
        r.Top += FGroupingAreaTop->MeasureSize();
    if (FGroupingAreaLeft)
        r.Left += FGroupingAreaLeft->MeasureSize();
    FCellsArea = r;
    if (Options()->ActualHeaders()) {
        const QFont font = FHeaderParams.Font.ToQFont();
        const QFontMetrics metrics(font);
        // The width follows the digits of the last visible row, which is known only after a pass.
        // Scrolling from row 900 to 1200 measures three digits first and four in the second pass.
        // FCellsArea is set from r in both passes, so the widths do not add up.
        for (int pass = 0; pass < 2; ++pass) {
            const int width =
                LookAndFeelPainter().HeaderWidth(font, QString::number(std::max(FVisibleCells.Bottom, 100))) + 4;
            const int height = LookAndFeelPainter().HeaderHeight(metrics.height()) + 2;
            FHeaderSize = QSize(width, height);
            FCellsArea.Left = r.Left + width;
            FCellsArea.Top = r.Top + height;
            CalculateVisibleCells();
        }
    } else {
        FHeaderSize = QSize(0, 0);
        CalculateVisibleCells();
    }
}

// Walks from AStart until the available pixels are used up. ALast is the item that used them up
// and may be cut off: with 100 pixels and sizes of 40, the rest goes 60, 20, -20 and ALast is the
// third item. ASeparator becomes the pixel position where the frozen part ends, or -1.
void TgmSpreadSheetTableViewInfo::CalculateVisibleRange(TgmSpreadSheetTableItems* AItems, int AAvailable, int AStart,
                                                        int AOrigin, int AMaxIndex, int AFirstScrollable, int AFrozen,
                                                        int& ALast, int& ASeparator)
{
    const int w = FrozenPaneSeparatorWidth();
    int index = AStart;
    int separator = 0;
    while (AAvailable > 0 && index < AMaxIndex) {
        const int size = AItems->GetItemSize(index);
        if (index <= AFrozen)
            separator += size;
        AAvailable -= size;
        // After the last frozen item the walk goes on at the first scrollable one. The separator
        // costs w - 1 pixels, as its first pixel lies on the frozen part: a width of 3 takes 2.
        if (index == AFrozen) {
            index = AFirstScrollable;
            AAvailable += 1 - w;
        } else if (AAvailable > 0) {
            // Hidden items cost nothing: long hidden runs are stepped over at
            // once, never past the frozen index.
            int next = index + 1;
            if (size == 0) {
                // An answer that is not past the current index means that no visible item follows,
                // so the walk ends at the maximum.
                next = AItems->GetNextVisibleItemIndex(index, true);
                if (next <= index)
                    next = AMaxIndex;
                // The jump to the scrollable part happens only when the walk lands exactly on the
                // frozen index, so a hidden run must not step over it.
                if (AFrozen > index)
                    next = std::min(next, AFrozen);
            }
            index = std::min(next, AMaxIndex);
        }
    }
    // Without a frozen part in the range the position is -1, which the other methods test for.
    // Otherwise the origin turns the sum into a position: two frozen columns of 60 from origin 40
    // give 160.
    if (AFrozen < AStart)
        separator = -1;
    else if (AFrozen >= 0)
        separator += AOrigin;
    ALast = index;
    ASeparator = separator;
}

// Frozen panes force the range to start at index 0, whatever was scrolled to before; the scroll
// position is then held by FirstScrollableColumn and FirstScrollableRow instead.
void TgmSpreadSheetTableViewInfo::CalculateVisibleCells()
{
    if (FrozenColumn() >= 0)
        FVisibleCells.Left = 0;
    if (FrozenRow() >= 0)
        FVisibleCells.Top = 0;
    CalculateVisibleRange(Columns(), FCellsArea.Width(), FVisibleCells.Left, FCellsArea.Left, gmSpreadSheetMaxColumnIndex,
                          FirstScrollableColumn(), FrozenColumn(), FVisibleCells.Right, FFrozenColumnSeparatorPosition);
    CalculateVisibleRange(Rows(), FCellsArea.Height(), FVisibleCells.Top, FCellsArea.Top, gmSpreadSheetMaxRowIndex,
                          FirstScrollableRow(), FrozenRow(), FVisibleCells.Bottom, FFrozenRowSeparatorPosition);
    // The origins are the sizes before the first visible index, so they are 0 on an axis with
    // frozen items.
    FFirstColumnOrigin = Columns()->GetDistance(0, FVisibleCells.Left - 1);
    FFirstRowOrigin = Rows()->GetDistance(0, FVisibleCells.Top - 1);
    // These are the sizes scrolled away behind the frozen part: with index 1 frozen, 5 the first
    // scrollable and widths of 50, columns 2 to 4 give 150. Without frozen panes they equal the
    // origins, and GetPaneContentOffset then answers zero.
    FFirstScrollableColumnOffset = Columns()->GetDistance(FrozenColumn() + 1, FirstScrollableColumn() - 1);
    FFirstScrollableRowOffset = Rows()->GetDistance(FrozenRow() + 1, FirstScrollableRow() - 1);
}

// The areas are stretched by the scroll offsets, because the part beside the scrollable cells is
// laid out further on by that much. Each area leaves out the corner that the other's size takes
// up.
void TgmSpreadSheetTableViewInfo::CalculateGroupingAreas()
{
    TRect reference = Bounds();
    reference.Right += FFirstScrollableColumnOffset;
    reference.Bottom += FFirstScrollableRowOffset;
    const int topSize = FGroupingAreaTop ? FGroupingAreaTop->MeasureSize() : 0;
    const int leftSize = FGroupingAreaLeft ? FGroupingAreaLeft->MeasureSize() : 0;
    if (FGroupingAreaTop)
        FGroupingAreaTop->SetBounds(
            TRect(reference.Left + leftSize, reference.Top, reference.Right, reference.Top + topSize), Bounds());
    if (FGroupingAreaLeft)
        FGroupingAreaLeft->SetBounds(
            TRect(reference.Left, reference.Top + topSize, reference.Left + leftSize, reference.Bottom), Bounds());
}

void TgmSpreadSheetTableViewInfo::CalculateHeaders()
{
    FVisibleColumnCount = 0;
    FVisibleRowCount = 0;
    // Copied before the headers are laid out, because they may widen FCellsArea beyond the screen.
    // GetFirstIndexForLastVisible needs the size that is really on screen.
    FScrollableArea = FCellsArea;
    CalculateColumnHeaders();
    CalculateRowHeaders();
    const int w = FrozenPaneSeparatorWidth();
    if (FrozenColumn() >= 0)
        FScrollableArea.Left = w + FFrozenColumnSeparatorPosition - 1;
    if (FrozenRow() >= 0)
        FScrollableArea.Top = w + FFrozenRowSeparatorPosition - 1;
    // A frozen part larger than the window would give a negative size; the area shrinks to nothing
    // instead.
    FScrollableArea.Left = std::min(FScrollableArea.Left, FScrollableArea.Right);
    FScrollableArea.Top = std::min(FScrollableArea.Top, FScrollableArea.Bottom);
    // At least one counts as visible, so that the page size of a scroll bar does not drop to zero.
    FVisibleColumnCount = std::max(FVisibleColumnCount, 1);
    FVisibleRowCount = std::max(FVisibleRowCount, 1);
}

void TgmSpreadSheetTableViewInfo::AddFrozenPaneSeparator(const TRect& ABounds)
{
    const TColor option = OptionsView()->FrozenPaneSeparatorColor();
    const TColor color = option != clDefault ? option : LookAndFeelPainter().FrozenPaneSeparatorColor();
    auto separator = std::make_unique<TgmSpreadSheetTableViewFrozenPaneSeparatorCellViewInfo>(this, color);
    separator->SetBounds(ABounds, Bounds());
    FBackgroundCells.Add(std::move(separator));
}

TRect TgmSpreadSheetTableViewInfo::ContentClipRect() const
{
    // The headers of the scrollable part lie further on by the scrolled-away
    // size; their pane shifts them back on screen.
    TRect r = Bounds();
    r.Right += FFirstScrollableColumnOffset;
    r.Bottom += FFirstScrollableRowOffset;
    return r;
}

// Places the headers from left to right and counts those that fit whole. CalculateCells later
// takes the horizontal bounds of the cells from these headers, so a column without a header gets
// no cells, apart from the sources of overflowing text.
void TgmSpreadSheetTableViewInfo::CalculateColumnHeaders()
{
    const int headerHeight = FHeaderSize.height();
    const int w = FrozenPaneSeparatorWidth();
    auto corner = std::make_unique<TgmSpreadSheetTableViewHeaderCornerCellViewInfo>(this);
    corner->Initialize(nullptr, -1, QString(), TuiBorders{bRight, bBottom});
    corner->SetBounds(TRect(FCellsArea.Left - FHeaderSize.width(), FCellsArea.Top - headerHeight, FCellsArea.Left,
                            FCellsArea.Top),
                      Bounds());
    FColumnsHeader.Add(std::move(corner));

    TgmSpreadSheetTableItems* columns = Columns();
    int x = FCellsArea.Left;
    int limit = Bounds().Right;
    FLastVisibleColumn = FVisibleCells.Left;
    TgmSpreadSheetTableViewHeaderCellViewInfo* previous = nullptr;
    for (int i = FVisibleCells.Left; i <= FVisibleCells.Right; ++i) {
        // Reached once, where the frozen part ends. The index test keeps the jump from repeating
        // when x has not moved, as with a width of 1, nothing scrolled away and a hidden first
        // scrollable column.
        if (x == FFrozenColumnSeparatorPosition && i <= FirstScrollableColumn()) {
            if (w > 0) {
                AddFrozenPaneSeparator(TRect(x - 1, Bounds().Top, x - 1 + w, Bounds().Bottom));
                x += w - 1;
            }
            // The scrolled-away columns are passed over by index, while x still moves by their
            // size. The limit moves along, so the test for columns that fit whole stays right.
            i = FirstScrollableColumn();
            x += FFirstScrollableColumnOffset;
            limit += FFirstScrollableColumnOffset;
            if (i > FVisibleCells.Right)
                break;
        }
        const int size = columns->GetItemSize(i);
        // Hidden columns get no header, except the first visible index, which gets one even at
        // zero size.
        if (size <= 0 && i != FVisibleCells.Left)
            continue;
        auto header = std::make_unique<TgmSpreadSheetTableViewColumnHeaderCellViewInfo>(this);
        header->Initialize(columns->GetItem(i), i, columns->GetItemText(i), TuiBorders{bLeft, bRight});
        header->SetBounds(TRect(x, FCellsArea.Top - headerHeight, x + size, FCellsArea.Top), ContentClipRect());
        if (previous)
            previous->SetNextNeighbor(header.get());
        previous = header.get();
        FColumnsHeader.Add(std::move(header));
        // A column cut by the edge has a header but is not counted: with a limit of 500, a column
        // from 460 to 520 is left out.
        if (limit >= x + size) {
            ++FVisibleColumnCount;
            FLastVisibleColumn = i;
        }
        x += size;
    }
    // The cells area is widened to the last laid-out column, because it serves as the clip for
    // cells placed in layout coordinates. FLaidOutRight has the scroll offset taken off again and
    // so tells where the columns end on screen.
    FCellsArea.Right = std::max(FCellsArea.Right, x);
    FLaidOutRight = x - (x > FFrozenColumnSeparatorPosition && FFrozenColumnSeparatorPosition >= 0
                             ? FFirstScrollableColumnOffset
                             : 0);
}

// Works like CalculateColumnHeaders, turned to the vertical. The corner belongs to the columns and
// is not added again.
void TgmSpreadSheetTableViewInfo::CalculateRowHeaders()
{
    const int headerWidth = FHeaderSize.width();
    const int w = FrozenPaneSeparatorWidth();
    TgmSpreadSheetTableRows* rows = FTableView->Rows();
    int y = FCellsArea.Top;
    int limit = Bounds().Bottom;
    FLastVisibleRow = FVisibleCells.Top;
    TgmSpreadSheetTableViewHeaderCellViewInfo* previous = nullptr;
    for (int i = FVisibleCells.Top; i <= FVisibleCells.Bottom; ++i) {
        if (y == FFrozenRowSeparatorPosition && i <= FirstScrollableRow()) {
            if (w > 0) {
                AddFrozenPaneSeparator(TRect(Bounds().Left, y - 1, Bounds().Right, y - 1 + w));
                y += w - 1;
            }
            i = FirstScrollableRow();
            y += FFirstScrollableRowOffset;
            limit += FFirstScrollableRowOffset;
            if (i > FVisibleCells.Bottom)
                break;
        }
        const int size = rows->GetItemSize(i);
        if (size <= 0 && i != FVisibleCells.Top) {
            // Step over a hidden run at once.
            const int next = rows->GetNextVisibleItemIndex(i, true);
            // The loop's own increment then lands on the next visible row. With i = 5, next = 100
            // and a last row of 40, i becomes 40 and the loop ends.
            if (next > i + 1)
                i = std::min(next, FVisibleCells.Bottom + 1) - 1;
            continue;
        }
        auto header = std::make_unique<TgmSpreadSheetTableViewRowHeaderCellViewInfo>(this);
        header->Initialize(rows->GetItem(i), i, rows->GetItemText(i), TuiBorders{bTop, bBottom});
        header->SetBounds(TRect(FCellsArea.Left - headerWidth, y, FCellsArea.Left, y + size), ContentClipRect());
        if (previous)
            previous->SetNextNeighbor(header.get());
        previous = header.get();
        FRowsHeader.Add(std::move(header));
        if (limit >= y + size) {
            ++FVisibleRowCount;
            FLastVisibleRow = i;
        }
        y += size;
    }
    FCellsArea.Bottom = std::max(FCellsArea.Bottom, y);
    FLaidOutBottom =
        y - (y > FFrozenRowSeparatorPosition && FFrozenRowSeparatorPosition >= 0 ? FFirstScrollableRowOffset : 0);
}

// Works in three passes over the rows. Borders need the elements of the neighbouring rows, so all
// elements are made first; overflowing text hides borders, so it comes after they have been worked
// out.
void TgmSpreadSheetTableViewInfo::CalculateCells()
{
    TgmSpreadSheetTableRows* rows = FTableView->Rows();
    if (FCells.Count() > 0) {
        // The element being edited survived the clear: off screen until the
        // editor places itself again.
        for (int i = 0; i < FCells.Count(); ++i) {
            TgmSpreadSheetTableViewCellViewInfo* kept = FCells.Cell(i);
            const TRect& b = kept->Bounds();
            kept->SetBounds(TRect(-10000, -10000, -10000 + b.Width(), -10000 + b.Height()));
        }
    }
    const int columnCount = FColumnsHeader.Count();
    for (int r = 0; r < FRowsHeader.Count(); ++r) {
        auto* rowHeader = static_cast<TgmSpreadSheetTableViewRowHeaderCellViewInfo*>(FRowsHeader.Items(r));
        const int rowIndex = rowHeader->Index();
        const TgmSpreadSheetTableRowCells* rowCells = rows->FindRowCells(rowIndex);
        const TRect& rowBounds = rowHeader->Bounds();
        const int first = FCells.Count();
        // Starts at 1, because place 0 in the column headers is the corner.
        for (int c = 1; c < columnCount; ++c) {
            auto* columnHeader = static_cast<TgmSpreadSheetTableViewHeaderCellViewInfo*>(FColumnsHeader.Items(c));
            const TRect& columnBounds = columnHeader->Bounds();
            // The cell is the crossing of both headers, moved one pixel up and to the left:
            // headers from 100 to 160 give a cell from 99 to 159.
            const TRect cell(columnBounds.Left - 1, rowBounds.Top - 1, columnBounds.Right - 1, rowBounds.Bottom - 1);
            if (cell.IsEmpty())
                continue;
            // The source on the left goes in before the first cell and the one on the right after
            // the last, so a row's elements stand in column order. CheckOverflowNeighbor takes K -
            // 1 and K + 1 as neighbours and depends on it.
            if (c == 1)
                AddOverflowSourceCell(rowCells, rowIndex, columnHeader->Index(), false, cell);
            AddCell(rowCells, rowIndex, cell, columnHeader->Index());
            if (c == columnCount - 1)
                AddOverflowSourceCell(rowCells, rowIndex, columnHeader->Index(), true, cell);
        }
        // Stores the row's range with both ends included. A row without elements gets a last index
        // below the first, so the loops over it do nothing.
        rowHeader->SetCellIndexes(first, FCells.Count() - 1);
    }
    for (int r = 0; r < FRowsHeader.Count(); ++r) {
        auto* rowHeader = static_cast<TgmSpreadSheetTableViewRowHeaderCellViewInfo*>(FRowsHeader.Items(r));
        CalculateCellBorders(rowHeader->FirstCellIndex(), rowHeader->LastCellIndex());
    }
    for (int r = 0; r < FRowsHeader.Count(); ++r) {
        auto* rowHeader = static_cast<TgmSpreadSheetTableViewRowHeaderCellViewInfo*>(FRowsHeader.Items(r));
        if (const TgmSpreadSheetTableRowCells* cells = rows->FindRowCells(rowHeader->Index()); cells && !cells->IsEmpty())
            CalculateTextOverflow(rowHeader->FirstCellIndex(), rowHeader->LastCellIndex());
    }
}

// Text may run into view from a cell scrolled off the edge. This finds the nearest visible cell
// with a value beyond AColumn and gives it an element outside the area, so that its text can be
// followed inwards.
void TgmSpreadSheetTableViewInfo::AddOverflowSourceCell(const TgmSpreadSheetTableRowCells* ARowCells, int ARow,
                                                        int AColumn, bool ARight, const TRect& R)
{
    if (!ARowCells || ARowCells->IsEmpty())
        return;
    TgmSpreadSheetTableColumns* columns = FTableView->Columns();
    const TgmSpreadSheetTableRowCells* cells = ARowCells;
    TgmSpreadSheetCell* source = nullptr;
    auto shows = [columns](TgmSpreadSheetCell* ACell) {
        return columns->GetItemVisible(ACell->ColumnIndex()) && ACell->HasValue();
    };
    if (ARight) {
        for (qint32 i = cells->PositionAtOrAfter(AColumn + 1); !source && i < cells->ItemCount(); ++i)
            if (shows(cells->ItemAt(i)))
                source = cells->ItemAt(i);
    } else {
        // The nearest cell before the column.
        for (qint32 i = cells->PositionAtOrAfter(AColumn) - 1; !source && i >= 0; --i)
            if (shows(cells->ItemAt(i)))
                source = cells->ItemAt(i);
    }
    // A merged cell is not used as a source, and neither is a cell whose neighbour on the side
    // towards the view has a value, since that value stops the text.
    if (!source || source->IsMerged())
        return;
    const int column = source->ColumnIndex();
    const TgmSpreadSheetCell* inner = FTableView->GetCell(ARow, ARight ? column - 1 : column + 1);
    if (inner && inner->HasValue())
        return;
    const int width = columns->GetItemSize(column);
    if (ARight) {
        // Counts the columns strictly between the edge and the source. With the edge at 500, 120
        // pixels between and a width of 60, the source lies at 620 to 680.
        const int d = columns->GetDistance(AColumn + 1, column - 1);
        AddCell(ARowCells, ARow, TRect(R.Right + d, R.Top, R.Right + d + width, R.Bottom), column);
    } else {
        const int d = columns->GetDistance(column + 1, AColumn - 1);
        AddCell(ARowCells, ARow, TRect(R.Left - d - width, R.Top, R.Left - d, R.Bottom), column);
    }
}

// Gives one position its element, also when the model has no cell there, because an empty position
// still has a style and borders.
void TgmSpreadSheetTableViewInfo::AddCell(const TgmSpreadSheetTableRowCells* ARowCells, int ARow, const TRect& R,
                                          int AColumn)
{
    TgmSpreadSheetCell* cell = ARowCells ? ARowCells->GetItem(AColumn) : nullptr;
    TgmSpreadSheetTableViewCellViewInfo* element = nullptr;
    // An element kept for editing is not reused; the position gets a fresh one for painting beside
    // it.
    if (!FCells.FindItemForCell(ARow, AColumn, element) || element->IsKeptOnClear()) {
        auto created = std::make_unique<TgmSpreadSheetTableViewCellViewInfo>(this);
        created->SetPosition(ARow, AColumn);
        element = created.get();
        FCells.Add(std::move(created));
    }

    TgmSpreadSheetTableViewMergedCellViewInfo* mergedElement = nullptr;
    if (TgmSpreadSheetMergedCell* merged = FTableView->MergedCells()->FindCell(ARow, AColumn)) {
        // A merged area gets one element, made at the first of its positions to be met, and the
        // later positions share it. Its bounds are reckoned from this position, so the area's own
        // first cell need not be visible.
        if (!FMergedCells.TryGetValue(merged, mergedElement)) {
            auto created = std::make_unique<TgmSpreadSheetTableViewMergedCellViewInfo>(this, merged);
            const TRect& area = merged->Area();
            created->SetStyleHandle(FTableView->GetCellStyleHandle(area.Top, area.Left, created->Cell()));
            created->SetBounds(GetAreaBounds(ARow, AColumn, R, area), FCellsArea);
            created->CalculateContent();
            mergedElement = FMergedCells.Add(std::move(created));
        }
    }

    TgmSpreadSheetCellStyleHandle* handle = FTableView->GetCellStyleHandle(ARow, AColumn, cell);
    element->SetMergedCell(mergedElement);
    element->SetCell(cell);
    const TgmSpreadSheetContainers* containers = FTableView->Containers();
    // The comment count is tested first to save a search for every cell on sheets without
    // comments.
    element->SetHasComment(cell && containers && containers->CommentCount() > 0 &&
                           containers->FindCommentContainer(ARow, AColumn));
    element->SetStyleHandle(handle);
    if (mergedElement && mergedElement->DisplayHandle() != handle) {
        // The position shows the merged area's style with its own borders.
        TgmSpreadSheetTableViewCellDisplayStyle* style = element->Style();
        style->BeginUpdate();
        style->SetHandle(mergedElement->DisplayHandle());
        for (TuiBorder side : {bLeft, bTop, bRight, bBottom})
            style->Borders(side)->Assign(*handle->Borders());
        style->EndUpdate();
    }
    // Bounds come after the style and before the two calculations, which work on the finished
    // element.
    element->SetBounds(R, FCellsArea);
    element->Calculate();
    element->CalculateContent();
}

// Finds the style on the other side of a border. The style an element displays goes before the
// model's, since a merged position shows the style of its area; beyond the sheet's edge the
// default style applies.
TgmSpreadSheetCellStyleHandle* TgmSpreadSheetTableViewInfo::GetNeighborCellStyleHandle(int ARow, int AColumn,
                                                                                       bool ASkipHidden,
                                                                                       bool AUseViewInfos, TuiBorder ASide)
{
    int row = ARow;
    int column = AColumn;
    const auto step = [&]() {
        switch (ASide) {
        case bLeft: --column; break;
        case bTop: --row; break;
        case bRight: ++column; break;
        case bBottom: ++row; break;
        }
    };
    const auto inside = [&]() {
        return row >= 0 && row <= gmSpreadSheetMaxRowIndex && column >= 0 && column <= gmSpreadSheetMaxColumnIndex;
    };
    step();
    // Only the axis being walked is tested for hidden items, so the border is matched with the
    // cell that really appears next to it.
    if (ASkipHidden) {
        const bool horizontal = ASide == bLeft || ASide == bRight;
        while (inside() && (horizontal ? !Columns()->GetItemVisible(column) : !Rows()->GetItemVisible(row)))
            step();
    }
    TgmSpreadSheetTableViewCellViewInfo* element = nullptr;
    if (AUseViewInfos && FCells.FindItemForCell(row, column, element))
        return element->DisplayHandle();
    if (!inside())
        return DefaultCellStyleHandle();
    return FTableView->GetCellStyleHandle(row, column, FTableView->GetCell(row, column));
}

// Both ends belong to the range. The neighbour's style goes in as well, because two cells share
// the line between them.
void TgmSpreadSheetTableViewInfo::CalculateCellBorders(int AFirst, int ALast)
{
    for (int i = AFirst; i <= ALast; ++i) {
        TgmSpreadSheetTableViewCellViewInfo* element = FCells.Cell(i);
        for (TuiBorder side : {bLeft, bTop, bRight, bBottom})
            element->CalculateBorder(
                side, GetNeighborCellStyleHandle(element->Row(), element->Column(), true, true, side));
    }
}

// Decides whether text may run on from element K to the next one, and returns true while more room
// is needed. When it meets an obstacle or the row's end it writes the place into ALimit; when the
// neighbour already offers enough room, ALimit stays as it was.
bool TgmSpreadSheetTableViewInfo::CheckOverflowNeighbor(bool ARight, int K, int AFirst, int ALast, int& ALimit)
{
    TgmSpreadSheetTableViewCellViewInfo* element = FCells.Cell(K);
    if (ARight) {
        if (K >= ALast) {
            ALimit = element->ContentBounds().Right;
            element->HideBorder(bRight);
            return false;
        }
        TgmSpreadSheetTableViewCellViewInfo* next = FCells.Cell(K + 1);
        // Text or a merged cell stops the run two pixels before the edge. The border between the
        // two stays visible in that case.
        if (!next->DisplayText().isEmpty() || next->IsMerged()) {
            ALimit = element->Bounds().Right - 2;
            return false;
        }
        // The line between two cells can be drawn by either of them, so both sides are hidden
        // where text crosses it.
        next->HideBorder(bLeft);
        element->HideBorder(bRight);
        return next->ContentBounds().Right < ALimit;
    }
    if (K <= AFirst) {
        ALimit = element->ContentBounds().Left;
        element->HideBorder(bLeft);
        return false;
    }
    TgmSpreadSheetTableViewCellViewInfo* previous = FCells.Cell(K - 1);
    if (!previous->DisplayText().isEmpty() || previous->IsMerged()) {
        ALimit = element->Bounds().Left + 3;
        return false;
    }
    previous->HideBorder(bRight);
    element->HideBorder(bLeft);
    return ALimit < previous->ContentBounds().Left;
}

// Lets text that does not fit run over empty neighbours. If it wants to reach 300 and the first
// neighbour with text begins at 279, the limit becomes 277 and the content ends there. Centred
// text can run out on both sides, so each is tested by itself.
void TgmSpreadSheetTableViewInfo::CalculateTextOverflow(int AFirst, int ALast)
{
    for (int i = AFirst; i <= ALast; ++i) {
        TgmSpreadSheetTableViewCellViewInfo* element = FCells.Cell(i);
        if (!element->HasTextOutside())
            continue;
        TRect content = element->ContentBounds();
        const TRect& bounds = element->Bounds();
        if (element->TextBounds().Right > bounds.Right - 2) {
            int limit = content.Right;
            // The body is empty because the condition does the work: it moves on cell by cell,
            // hides the borders crossed and sets the limit.
            for (int k = i; CheckOverflowNeighbor(true, k, AFirst, ALast, limit); ++k) {
            }
            content.Right = std::min(content.Right, limit);
        }
        if (element->TextBounds().Left < bounds.Left + 3) {
            int limit = content.Left;
            for (int k = i; CheckOverflowNeighbor(false, k, AFirst, ALast, limit); --k) {
            }
            content.Left = std::max(content.Left, limit);
        }
        element->SetContentBounds(content);
    }
}

void TgmSpreadSheetTableViewInfo::AddPageBreak(const TRect& ABounds)
{
    auto element = std::make_unique<TgmSpreadSheetTableViewPageBreakViewInfo>(this);
    element->SetBounds(ABounds, ContentClipRect());
    FCellsOverlay.Add(std::move(element));
}

void TgmSpreadSheetTableViewInfo::CalculatePrintAreas()
{
    if (!OptionsView()->PrintAreas())
        return;
    const TRect area = FTableView->PrintArea();
    const auto& options = *FTableView->OptionsPrint();
    if (options.Source().Area().Assigned()) {
        auto element = std::make_unique<TgmSpreadSheetTableViewPrintAreaViewInfo>(this);
        element->SetBounds(GetAreaBounds(area), ContentClipRect());
        FCellsOverlay.Add(std::move(element));
    }
    for (quint32 value : options.Pagination().RowPageBreaks()) {
        // Compared as unsigned before the conversion, so a very large stored value becomes the
        // last row and not a negative number.
        const int r = int(std::min<quint32>(value, quint32(gmSpreadSheetMaxRowIndex)));
        if (area.Top < r && r < area.Bottom) {
            // A break lies above its row, so the row's rectangle is moved up by one pixel and cut
            // to a height of one. A row starting at 230 gives a line from 229 to 230.
            TRect line = gmRectOffset(GetAreaBounds(TRect(area.Left, r, area.Right, r)), 0, -1);
            line.Bottom = line.Top + 1;
            AddPageBreak(line);
        }
    }
    for (quint32 value : options.Pagination().ColumnPageBreaks()) {
        const int c = int(std::min<quint32>(value, quint32(gmSpreadSheetMaxColumnIndex)));
        if (area.Left < c && c < area.Right) {
            TRect line = gmRectOffset(GetAreaBounds(TRect(c, area.Top, c, area.Bottom)), -1, 0);
            line.Right = line.Left + 1;
            AddPageBreak(line);
        }
    }
}

// Mirrors the finished layout. The view's own bounds go first, because the separator position is
// reckoned from the new right edge; the objects go last, because they are placed anew from the
// mirrored cells area and panes.
void TgmSpreadSheetTableViewInfo::RightToLeftConversion(const TRect& AClientBounds)
{
    SetLayoutBounds(gmRectMirror(Bounds(), AClientBounds));
    FGroupingAreas.RightToLeftConversion(AClientBounds);
    FScrollableArea = gmRectMirror(FScrollableArea, AClientBounds);
    FCellsArea = gmRectMirror(FCellsArea, AClientBounds);
    // The value -1 means no separator and has to survive the mirroring.
    if (FFrozenColumnSeparatorPosition != -1)
        FFrozenColumnSeparatorPosition = Bounds().Right - FFrozenColumnSeparatorPosition;
    FRowsHeader.RightToLeftConversion(AClientBounds);
    FColumnsHeader.RightToLeftConversion(AClientBounds);
    FMergedCells.RightToLeftConversion(AClientBounds);
    FCells.RightToLeftConversion(AClientBounds);
    // Cells were laid out one pixel to the left of their headers, which the mirroring turns into
    // one pixel to the right; this takes it back.
    FCells.Offset(-1, 0);
    FCellsOverlay.RightToLeftConversion(AClientBounds);
    FBackgroundCells.RightToLeftConversion(AClientBounds);
    CalculateContainers();
}

void TgmSpreadSheetTableViewInfo::UpdateState()
{
    FColumnsHeader.UpdateState();
    FRowsHeader.UpdateState();
    FGroupingAreas.UpdateState();
    CalculateFocusedCell();
}

// Finds the focused cell among the current elements and then places what depends on it. Without a
// selection the pointer stays null.
void TgmSpreadSheetTableViewInfo::CalculateFocusedCell()
{
    FFocusedCell = nullptr;
    const TgmSpreadSheetTableViewSelection* selection = FTableView->Selection();
    if (selection)
        FCells.FindItemForCell(selection->FocusedRow(), selection->FocusedColumn(), FFocusedCell);
    FSelectionCell->Calculate();
    // The reference frames follow the cells when the sheet scrolls.
    if (TgmSpreadSheetTableViewReferenceHighlighter* highlighter = ReferenceHighlighter())
        highlighter->CalculateDisplayBounds();
}

// Gives null when the view has no table controller or that has no editing controller, so callers
// test the result before use.
TgmSpreadSheetTableViewReferenceHighlighter* TgmSpreadSheetTableViewInfo::ReferenceHighlighter() const
{
    auto* controller = dynamic_cast<TgmSpreadSheetTableViewController*>(FTableView->Controller());
    TgmSpreadSheetTableViewEditingController* editing = controller ? controller->EditingController() : nullptr;
    return editing ? editing->ReferenceHighlighter() : nullptr;
}

// The element belongs to the current layout and goes with the next Clear, so the layout is
// validated first and the pointer should not be kept.
TgmSpreadSheetTableViewCellViewInfo* TgmSpreadSheetTableViewInfo::FocusedCell()
{
    Validate();
    return FFocusedCell;
}

// Gives what to add to a layout point to get content pixels, the reverse of ContentToLayout: with
// an origin of 100 and the cells starting at 40 it is 60, and layout x 90 becomes content x 150.
QPoint TgmSpreadSheetTableViewInfo::GetContentOrigin() const
{
    const int x = IsRightToLeftLayout() ? FFirstColumnOrigin - (Bounds().Right - FCellsArea.Right)
                                        : FFirstColumnOrigin - FCellsArea.Left;
    return QPoint(x, FFirstRowOrigin - FCellsArea.Top);
}

// The function returned keeps the plain AControl pointer, so the control has to outlive it. Views
// other than tables get null.
TgmSpreadSheetViewInfoFactory gmSpreadSheetTableViewInfoFactory(TgmSpreadSheetViewInfo* AControl)
{
    return [AControl](TgmSpreadSheetCustomView* AView) -> std::unique_ptr<TgmSpreadSheetCustomViewViewInfo> {
        if (auto* table = dynamic_cast<TgmSpreadSheetTableView*>(AView))
            return std::make_unique<TgmSpreadSheetTableViewInfo>(table, AControl);
        return nullptr;
    };
}
