// Reference tokens following inserted, deleted and moved cells.
//
// AArea is the band of cells inserted or deleted (or the block moved) on
// AView; ATargetOrigin is where its top-left goes: for an insertion the
// first row or column after the inserted band, for a deletion -1 in the
// shifted direction, for a move the destination. The direction that does
// not shift has its target equal to the band's start and is left alone.
//
// Two things move: the referenced cells, when they lie in the shifted part
// of the sheet (whatever cell the formula stands in), and the formula's own
// cell, whose relative offsets are rebuilt from its new place. A span of
// sheets shifts with a change on any of its sheets, so that it keeps naming
// the same rows there.

#include "spreadsheet/formulas/ReferenceTokens.h"

#include "platform/MathUtils.h"
#include "spreadsheet/formulas/CustomFormula.h"
#include "spreadsheet/model/base/Areas.h"

namespace {

bool Inside(int ARow, int AColumn, const TRect& AArea)
{
    return gmInRange(ARow, AArea.Top, AArea.Bottom) && gmInRange(AColumn, AArea.Left, AArea.Right);
}

// The cell of an area whose other corner a copy pushed off the sheet; false
// when neither corner is a live cell.
bool LiveCornerBounds(const TgmSpreadSheetFormulaAreaReferenceToken& AToken, TRect& ABounds)
{
    auto live = [](int ARow, int AColumn) {
        return gmInRange(ARow, 0, gmSpreadSheetMaxRowIndex) && gmInRange(AColumn, 0, gmSpreadSheetMaxColumnIndex);
    };
    if (live(AToken.ActualRow(), AToken.ActualColumn()))
        ABounds = TRect(AToken.ActualColumn(), AToken.ActualRow(), AToken.ActualColumn(), AToken.ActualRow());
    else if (live(AToken.ActualRow2(), AToken.ActualColumn2()))
        ABounds = TRect(AToken.ActualColumn2(), AToken.ActualRow2(), AToken.ActualColumn2(), AToken.ActualRow2());
    else
        return false;
    return true;
}

} // namespace

void TgmSpreadSheetFormulaReferenceToken::UpdateReferences(TgmSpreadSheetCustomView* AView, const TRect& AArea,
                                                           bool& AModified,
                                                           TgmSpreadSheetFormulaUpdateReferencesMode AMode,
                                                           const QPoint& ATargetOrigin)
{
    TgmSpreadSheetCustomView* ownerView = FOwner ? FOwner->View() : nullptr;
    if (ownerView != AView && !RefersToView(AView))
        return;
    bool modified = false;
    DoUpdateReferences(AView, AArea, modified, AMode, ATargetOrigin);
    if (AMode == urmMove && !modified) {
        // The formula reads cells that the move overwrites.
        TgmSpreadSheetCustomView* view = nullptr;
        TRect area;
        if (ExtractReference(view, area) && (view ? RefersToView(AView) : ownerView == AView)) {
            const TRect target(ATargetOrigin.x(), ATargetOrigin.y(), ATargetOrigin.x() + AArea.Right - AArea.Left,
                               ATargetOrigin.y() + AArea.Bottom - AArea.Top);
            TRect common;
            modified = gmSpreadSheetIntersectAreas(gmSpreadSheetValidateArea(area), target, common);
        }
    }
    if (modified) {
        AModified = true;
        ResetDimension();
    }
}

void TgmSpreadSheetFormulaReferenceToken::DoUpdateReferences(TgmSpreadSheetCustomView* AView, const TRect& AArea,
                                                             bool& AModified,
                                                             TgmSpreadSheetFormulaUpdateReferencesMode AMode,
                                                             const QPoint& ATargetOrigin)
{
    const bool ownerOnView = FOwner && FOwner->View() == AView;
    const bool tokenOnView = RefersToView(AView);
    const int anchorRow = AnchorRow();
    const int anchorColumn = AnchorColumn();
    const int row = ActualRow();
    const int column = ActualColumn();
    bool rowChanged = false;
    bool columnChanged = false;
    if (AMode == urmMove) {
        const bool moveOrigin = ownerOnView && Inside(anchorRow, anchorColumn, AArea);
        const bool moveReference = tokenOnView && Inside(row, column, AArea);
        if (!moveOrigin && !moveReference)
            return;
        rowChanged = FRow.UpdateReference(anchorRow, AArea.Top, AArea.Bottom, ATargetOrigin.y(), moveReference,
                                          moveOrigin);
        columnChanged = FColumn.UpdateReference(anchorColumn, AArea.Left, AArea.Right, ATargetOrigin.x(),
                                                moveReference, moveOrigin);
    } else {
        // Rows shift in the band's columns, columns in the band's rows.
        rowChanged = FRow.UpdateReference(anchorRow, AArea.Top, AArea.Bottom, ATargetOrigin.y(),
                                          tokenOnView && gmInRange(column, AArea.Left, AArea.Right),
                                          ownerOnView && gmInRange(anchorColumn, AArea.Left, AArea.Right));
        columnChanged = FColumn.UpdateReference(anchorColumn, AArea.Left, AArea.Right, ATargetOrigin.x(),
                                                tokenOnView && gmInRange(row, AArea.Top, AArea.Bottom),
                                                ownerOnView && gmInRange(anchorRow, AArea.Top, AArea.Bottom));
    }
    if (rowChanged || columnChanged)
        AModified = true;
}

void TgmSpreadSheetFormulaAreaReferenceToken::DoUpdateReferences(TgmSpreadSheetCustomView* AView, const TRect& AArea,
                                                                 bool& AModified,
                                                                 TgmSpreadSheetFormulaUpdateReferencesMode AMode,
                                                                 const QPoint& ATargetOrigin)
{
    // A corner that a copy, a paste or a sort took off the sheet is gone in
    // both coordinates, as in the formula read back from its text.
    gmSpreadSheetMarkGoneCorner(FRow, FColumn, AnchorRow(), AnchorColumn());
    gmSpreadSheetMarkGoneCorner(FRow2, FColumn2, AnchorRow(), AnchorColumn());
    TRect bounds;
    const bool whole = GetBounds(bounds);
    if (!whole && !LiveCornerBounds(*this, bounds))
        return;
    const bool ownerOnView = FOwner && FOwner->View() == AView;
    const bool tokenOnView = RefersToView(AView);
    const int anchorRow = AnchorRow();
    const int anchorColumn = AnchorColumn();
    bool rowsChanged = false;
    bool columnsChanged = false;
    if (AMode == urmMove) {
        // An area follows the move when it lies wholly in the moved block,
        // like a cell, wherever the formula stands.
        const bool moveOrigin = ownerOnView && Inside(anchorRow, anchorColumn, AArea);
        // An area with a corner gone lies wholly in no block.
        const bool moveReference = whole && tokenOnView && bounds.Top >= AArea.Top && bounds.Bottom <= AArea.Bottom &&
                                   bounds.Left >= AArea.Left && bounds.Right <= AArea.Right;
        if (!moveOrigin && !moveReference)
            return;
        rowsChanged = FRow.UpdateAreaReference(anchorRow, AArea.Top, AArea.Bottom, ATargetOrigin.y(), FRow2,
                                               moveReference, moveOrigin);
        columnsChanged = FColumn.UpdateAreaReference(anchorColumn, AArea.Left, AArea.Right, ATargetOrigin.x(),
                                                     FColumn2, moveReference, moveOrigin);
    } else {
        // The rows of an area shift when all its columns lie in the band's
        // columns; the same for its columns and the band's rows.
        rowsChanged = FRow.UpdateAreaReference(
            anchorRow, AArea.Top, AArea.Bottom, ATargetOrigin.y(), FRow2,
            tokenOnView && bounds.Left >= AArea.Left && bounds.Right <= AArea.Right,
            ownerOnView && gmInRange(anchorColumn, AArea.Left, AArea.Right));
        columnsChanged = FColumn.UpdateAreaReference(
            anchorColumn, AArea.Left, AArea.Right, ATargetOrigin.x(), FColumn2,
            tokenOnView && bounds.Top >= AArea.Top && bounds.Bottom <= AArea.Bottom,
            ownerOnView && gmInRange(anchorRow, AArea.Top, AArea.Bottom));
    }
    if (rowsChanged || columnsChanged)
        AModified = true;
}
