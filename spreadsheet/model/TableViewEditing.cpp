// The worksheet's editing operations and the permission checks in front of
// them: what the behaviour options, the sheet protection and array formulas
// allow; the locked state of areas; clearing; protecting; exchanging cells;
// the cell-data streams.

#include "platform/Localizer.h"
#include "spreadsheet/model/TableView.h"

#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/Hyperlinks.h"

#include "platform/ScopeExit.h"

#include "platform/Stream.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/model/CellsHistory.h"
#include "spreadsheet/model/base/DialogServices.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/editing/CellsModification.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/history/HistoryActions.h"
#include "spreadsheet/model/MergeCellStyleHelper.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/TableViewAutoFill.h"
#include "spreadsheet/model/TableViewSorting.h"

#include <QtEndian>
#include <algorithm>

// ---------------------------------------------------------------------------
// Permissions

bool TgmSpreadSheetTableView::IsEditingAllowed() const
{
    return SpreadSheet()->OptionsBehavior()->Editing();
}

bool TgmSpreadSheetTableView::IsProtected() const
{
    return FOptionsProtection->Protected();
}

// One permitted direction is enough here, because this is only the coarse gate. Both forms of
// CanDelete start from it and then ask for the permission that their own shift needs, so a change
// here reaches them too.
bool TgmSpreadSheetTableView::CanDeleteRowsOrColumns() const
{
    return IsEditingAllowed() && SpreadSheet()->OptionsBehavior()->Deleting() &&
           (FOptionsProtection->ActualAllowDeleteColumns() || FOptionsProtection->ActualAllowDeleteRows());
}

bool TgmSpreadSheetTableView::CanInsertRowsOrColumns() const
{
    return IsEditingAllowed() && SpreadSheet()->OptionsBehavior()->Inserting() &&
           (FOptionsProtection->ActualAllowInsertColumns() || FOptionsProtection->ActualAllowInsertRows());
}

// cmShiftRows satisfies the column test through its second half, so it needs the row permission
// alone; cmShiftColumns is the mirror case. Another shift, such as cmShiftCellsVertically,
// satisfies neither half and therefore needs both permissions.
bool TgmSpreadSheetTableView::CanDelete(TgmSpreadSheetCellsModification AModification) const
{
    return CanDeleteRowsOrColumns() &&
           (FOptionsProtection->ActualAllowDeleteColumns() || AModification == cmShiftRows) &&
           (FOptionsProtection->ActualAllowDeleteRows() || AModification == cmShiftColumns);
}

// Follows the scheme of CanDelete(AModification) with the insert permissions.
bool TgmSpreadSheetTableView::CanInsert(TgmSpreadSheetCellsModification AModification) const
{
    return CanInsertRowsOrColumns() &&
           (FOptionsProtection->ActualAllowInsertColumns() || AModification == cmShiftRows) &&
           (FOptionsProtection->ActualAllowInsertRows() || AModification == cmShiftColumns);
}

namespace {

// The selection holds whole rows (columns): its bounding area spans every
// column (row).
bool IsWholeRows(const TRect& AArea)
{
    // Area bounds are inclusive, so a full row ends at gmSpreadSheetMaxColumnIndex itself. The >=
    // also accepts an area whose right edge lies beyond the sheet.
    return AArea.Left == 0 && AArea.Right >= gmSpreadSheetMaxColumnIndex;
}

bool IsWholeColumns(const TRect& AArea)
{
    return AArea.Top == 0 && AArea.Bottom >= gmSpreadSheetMaxRowIndex;
}

} // namespace

// Answers for the selection before a shift has been chosen. Whole rows need the row permission
// alone and whole columns the column permission alone; other areas may end up shifting cells and
// need both. With the entire sheet selected both shape tests hold, so whichever permission
// satisfied CanDeleteRowsOrColumns is enough.
bool TgmSpreadSheetTableView::CanDelete() const
{
    const TRect area = FSelection->Area();
    return CanDeleteRowsOrColumns() && (FOptionsProtection->ActualAllowDeleteColumns() || IsWholeRows(area)) &&
           (FOptionsProtection->ActualAllowDeleteRows() || IsWholeColumns(area));
}

// Built like CanDelete(), with the insert permissions.
bool TgmSpreadSheetTableView::CanInsert() const
{
    const TRect area = FSelection->Area();
    return CanInsertRowsOrColumns() && (FOptionsProtection->ActualAllowInsertColumns() || IsWholeRows(area)) &&
           (FOptionsProtection->ActualAllowInsertRows() || IsWholeColumns(area));
}

bool TgmSpreadSheetTableView::CanFillData() const
{
    return FSelection->Count() == 1 && IsEditingAllowed();
}

// Runs the throwing checks and turns their errors into an answer. Cutting empties the source,
// hence cmmClear: an array formula has to lie wholly inside or wholly outside the area. Only
// EgmSpreadSheetError and types derived from it mean "no"; other exceptions go on to the caller.
bool TgmSpreadSheetTableView::CanCutToClipboard()
{
    if (!CanCopyToClipboard())
        return false;
    try {
        CheckSingleSelection();
        CheckCanModifyArea(cmmClear, FSelection->Area());
    } catch (const EgmSpreadSheetError&) {
        return false;
    }
    return true;
}

// A protected sheet refuses this altogether: unlike CanSort and CanEditContainers, no protection
// option is asked that could permit it.
bool TgmSpreadSheetTableView::CanMergeSelected() const
{
    return IsEditingAllowed() && !IsProtected();
}

bool TgmSpreadSheetTableView::CanSplitSelected() const
{
    return IsEditingAllowed() && !IsProtected();
}

bool TgmSpreadSheetTableView::CanSort() const
{
    return IsEditingAllowed() && FOptionsProtection->ActualAllowSort();
}

bool TgmSpreadSheetTableView::CanEditContainers() const
{
    return IsEditingAllowed() && FOptionsProtection->ActualAllowEditContainers();
}

// A partly locked area yields gmSpreadSheetLockedMixed and passes; ClearCell then leaves out the
// locked cells one by one.
bool TgmSpreadSheetTableView::CanClearCells(const TRect& AArea)
{
    // Unlike the modify check, clearing is refused only when nothing in the
    // area could be cleared.
    return IsEditingAllowed() && !(IsProtected() && GetLockedStateOfCellsInArea(AArea) == gmSpreadSheetLocked);
}

bool TgmSpreadSheetTableView::CanClearCells()
{
    return CanClearCells(FSelection->Area());
}

bool TgmSpreadSheetTableView::CanClearCells(const QString& AArea)
{
    return CanClearCells(ParseArea(AArea));
}

// Tells whether AArea can change without cutting through an array formula. An array in rows 1 to 3
// of a column refuses an area of rows 1 to 2, because its Bottom of 3 lies past 2, and accepts an
// area of rows 0 to 3. Arrays that do not touch the area have no say.
bool TgmSpreadSheetTableView::CanModifyDataInArrayFormulaArea(const TRect& AArea,
                                                              TgmSpreadSheetCellsModificationMode AMode) const
{
    // One replaced cell passes without a look at the arrays. cmmClear has no such shortcut, so
    // clearing one cell of a larger array is refused.
    if (AMode == cmmReplace && AArea.Left == AArea.Right && AArea.Top == AArea.Bottom)
        return true;
    // The callback returns true to accept an array and false to refuse it; a single refusal makes
    // the whole result false.
    return FormulaController()->ForEachArrayFormulaArea(this, [&AArea](const TRect& AFormulaArea) {
        TRect common;
        if (!gmSpreadSheetIntersectAreas(AArea, AFormulaArea, common))
            return true;
        return AFormulaArea.Left >= AArea.Left && AFormulaArea.Right <= AArea.Right &&
               AFormulaArea.Top >= AArea.Top && AFormulaArea.Bottom <= AArea.Bottom;
    });
}

bool TgmSpreadSheetTableView::CanInsertCells(const TRect& AArea, TgmSpreadSheetCellsModification AModification) const
{
    switch (AModification) {
    case cmShiftColumns:
        // For an insertion, an array that begins left of the insertion column and reaches it would
        // be torn apart. With AArea.Left = 3, an array in columns 2 to 4 is refused (2 < 3 and 4
        // >= 3), one in columns 3 to 5 is accepted because it moves as a whole, and one in columns
        // 1 to 2 stays where it is. Rows are not compared, since whole columns shift.
        return FormulaController()->ForEachArrayFormulaArea(this, [&AArea](const TRect& AFormulaArea) {
            return AFormulaArea.Left >= AArea.Left || AFormulaArea.Right < AArea.Left;
        });
    case cmShiftRows:
        // The same test turned by 90 degrees: an array that begins above AArea.Top and reaches it
        // is refused, whatever its columns.
        return FormulaController()->ForEachArrayFormulaArea(this, [&AArea](const TRect& AFormulaArea) {
            return AFormulaArea.Top >= AArea.Top || AFormulaArea.Bottom < AArea.Top;
        });
    default:
        return CanModifyDataInArrayFormulaArea(AArea, cmmReplace);
    }
}

// The strict check in front of changing data: a protected sheet demands an area that is wholly
// unlocked, so a mixed one is refused here although CanClearCells accepts it. The protection error
// also stands for editing being switched off. Locks are tested first, so an area that fails both
// tests is reported as protected and not as part of an array.
void TgmSpreadSheetTableView::CheckCanModifyArea(TgmSpreadSheetCellsModificationMode AMode, const TRect& AArea)
{
    if (!IsEditingAllowed() || (IsProtected() && GetLockedStateOfCellsInArea(AArea) != gmSpreadSheetUnlocked))
        throw EgmSpreadSheetProtectionError(sgmErrorCellProtected.Text());
    if (!CanModifyDataInArrayFormulaArea(AArea, AMode))
        throw EgmSpreadSheetCannotChangePartOfArrayError(sgmErrorCannotChangePartOfArray.Text());
}

// Throws at the first area that is refused; an empty selection passes.
void TgmSpreadSheetTableView::CheckCanModifySelection(TgmSpreadSheetCellsModificationMode AMode)
{
    for (int i = 0; i < FSelection->Count(); ++i)
        CheckCanModifyArea(AMode, FSelection->Items(i));
}

// A focused container passes whatever the number of selected areas, so a normal return does not
// prove that exactly one area is selected.
void TgmSpreadSheetTableView::CheckSingleSelection()
{
    if (FSelection->Count() != 1 && FSelection->FocusedContainerIndex() < 0)
        throw EgmSpreadSheetError(sgmErrorInvalidSelection.Text());
}

// Checks a paste in three stages and throws at the first that fails: the selection, then the
// permissions, then the geometry. A locked target is therefore reported as protected even when the
// block would not fit either.
void TgmSpreadSheetTableView::CheckPasteArea(const TRect& ACopiedArea, TgmSpreadSheetClipboardCopyMode ACopyMode)
{
    if (ACopyMode == ccmCut)
        CheckSingleSelection();
    else if (FSelection->Count() == 0)
        throw EgmSpreadSheetError(sgmErrorInvalidSelection.Text());
    // Both counts serve as divisors further down, so ACopiedArea must span at least one column and
    // one row.
    const qint64 width = gmSpreadSheetAreaColumnCount(ACopiedArea);
    const qint64 height = gmSpreadSheetAreaRowCount(ACopiedArea);
    // The copied block placed at an area's top-left cell.
    const auto placed = [&](const TRect& AArea) {
        // The sum can exceed the int range for a very large copied area, so it is formed in 64
        // bits and capped. A wrapped, negative edge would pass the insideSheet test below.
        return TRect(AArea.Left, AArea.Top, int(std::min<qint64>(AArea.Left + width - 1, INT_MAX)),
                     int(std::min<qint64>(AArea.Top + height - 1, INT_MAX)));
    };
    // The permission check gets the validated area, whereas insideSheet works on the raw block,
    // because it needs the unadjusted edges to notice that a block hangs over the end of the
    // sheet.
    for (int i = 0; i < FSelection->Count(); ++i)
        CheckCanModifyArea(cmmReplace, gmSpreadSheetValidateArea(placed(FSelection->Items(i))));

    const auto insideSheet = [&](const TRect& AArea) {
        const TRect block = placed(AArea);
        return block.Right <= gmSpreadSheetMaxColumnIndex && block.Bottom <= gmSpreadSheetMaxRowIndex;
    };
    bool valid = true;
    // A single area acts as an anchor: its own size is not compared with the block, which just has
    // to fit on the sheet from the area's top-left cell.
    if (FSelection->Count() == 1) {
        valid = insideSheet(FSelection->Items(0));
    } else {
        for (int i = 0; valid && i < FSelection->Count(); ++i) {
            const TRect& area = FSelection->Items(i);
            const qint64 areaWidth = gmSpreadSheetAreaColumnCount(area);
            const qint64 areaHeight = gmSpreadSheetAreaRowCount(area);
            // Each of several areas has to be a single cell or take whole copies of the block. For
            // a block of 2 columns by 3 rows, an area of 1 column by 6 rows passes (6 % 3 = 0) and
            // so does one of 4 columns by 3 rows, while 3 columns by 3 rows fails because 3 % 2 =
            // 1.
            const bool singleCell = areaWidth == 1 && areaHeight == 1;
            const bool column = areaWidth == 1 && areaHeight % height == 0;
            const bool row = areaHeight == 1 && areaWidth % width == 0;
            const bool tiles = areaWidth % width == 0 && areaHeight % height == 0;
            valid = insideSheet(area) && (singleCell || column || row || tiles);
        }
    }
    if (!valid)
        throw EgmSpreadSheetError(sgmErrorInvalidPasteArea.Text());
}

// The quiet form of CheckCanModifyArea, for callers that want an answer and not an error. It calls
// the check itself, so the two cannot drift apart.
bool TgmSpreadSheetTableView::CanModifyDataInArea(const TRect& AArea, TgmSpreadSheetCellsModificationMode AMode)
{
    try {
        CheckCanModifyArea(AMode, AArea);
    } catch (const EgmSpreadSheetError&) {
        return false;
    }
    return true;
}

bool TgmSpreadSheetTableView::CanModifyDataInArea(const QString& AArea, TgmSpreadSheetCellsModificationMode AMode)
{
    return CanModifyDataInArea(ParseArea(AArea), AMode);
}

int TgmSpreadSheetTableView::GetLockedStateOfCellsInArea(const TRect& AArea) const
{
    // Has to come first: the walk compares a number of cells with the size of the area, and the
    // two could never match if the area reached past the sheet.
    const TRect area = gmSpreadSheetValidateArea(AArea);
    // The answer for a large area is kept until the workbook changes: the
    // commands ask it for the selection at every idle moment, and a whole
    // sheet selected would be walked each time. Small areas (a cell asked
    // while moving) are quick to walk and do not push it out.
    constexpr qint64 CachedAreaCellCount = 4096;
    // The limit itself counts as large: 64 columns by 64 rows give exactly 4096.
    const bool large = gmSpreadSheetAreaColumnCount(area) * gmSpreadSheetAreaRowCount(area) >= CachedAreaCellCount;
    const quint64 changeCount = SpreadSheet()->ChangeCount();
    TLockedStateCache& cache = FLockedStateCache;
    // A negative State never matches, so an entry without an answer is not used. There is a single
    // entry, which the next large area replaces. The answer is only as fresh as ChangeCount: a
    // lock changed without raising that count would leave an old state in use.
    if (large && cache.State >= 0 && cache.Area == area && cache.ChangeCount == changeCount)
        return cache.State;
    const int state = WalkLockedStateOfCellsInArea(area);
    if (large)
        cache = {area, changeCount, state};
    return state;
}

// Positions without a cell of their own count as having the default style, so it is enough to
// count the cells whose lock differs from it. With a locked default and an area of 10 by 10, no
// differing cell means locked, 100 mean unlocked and 40 mean mixed.
int TgmSpreadSheetTableView::WalkLockedStateOfCellsInArea(const TRect& AArea) const
{
    const bool defaultLocked = SpreadSheet()->CellStyles()->DefaultStyle()->States().Contains(csLocked);
    qint64 differing = 0;
    FRows->ForEachCell(AArea, [&](TgmSpreadSheetCell* ACell) {
        if (ACell->StyleHandle()->States().Contains(csLocked) != defaultLocked)
            ++differing;
    });
    if (differing == 0)
        return defaultLocked ? gmSpreadSheetLocked : gmSpreadSheetUnlocked;
    // This count can be reached only if there is a differing cell at every position of the area;
    // one position without a cell already makes the state mixed.
    if (differing == gmSpreadSheetAreaColumnCount(AArea) * gmSpreadSheetAreaRowCount(AArea))
        return defaultLocked ? gmSpreadSheetUnlocked : gmSpreadSheetLocked;
    return gmSpreadSheetLockedMixed;
}

int TgmSpreadSheetTableView::GetLockedStateOfSelection() const
{
    return GetLockedStateOfCellsInArea(FSelection->Area());
}

// ---------------------------------------------------------------------------
// Clearing

void TgmSpreadSheetTableView::ClearCell(TgmSpreadSheetCell* ACell, TgmSpreadSheetTableViewClearCellsOptions AOptions,
                                        bool AProtected)
{
    // On a protected sheet the lock decides cell by cell. It has to be read before the style is
    // reset below, since the reset can change it.
    if (AProtected && ACell->StyleHandle()->States().Contains(csLocked))
        return;
    if (AOptions.Contains(ccoStyles)) {
        ACell->SetStyleHandle(SpreadSheet()->CellStyles()->DefaultStyle());
        // What was cleared on a protected sheet stays editable there.
        if (AProtected) {
            // Style() may create a style object merely to change the lock. One that was not there
            // before is released again, so that clearing a large area does not leave an object
            // behind for each cell, while an object already in use is kept.
            const bool hadStyleObject = ACell->HasStyleObject();
            ACell->Style()->SetLocked(false);
            if (!hadStyleObject)
                ACell->ReleaseStyleObject();
        }
    }
    if (AOptions.Contains(ccoValues))
        ACell->Clear();
    // Has to be the last step because it ends the cell. After a call with this option the caller
    // must not touch ACell again.
    if (AOptions.Contains(ccoFreeCellInstances))
        delete ACell;
}

void TgmSpreadSheetTableView::ClearCells(const TRect& AArea, TgmSpreadSheetTableViewClearCellsOptions AOptions)
{
    // An empty option set and a refusal by protection both end quietly, whereas cutting through an
    // array formula throws. That check stands before the first change, so its error leaves the
    // area as it was.
    if (AOptions.IsEmpty() || !CanClearCells(AArea))
        return;
    TgmSpreadSheetViewUpdateLock lock(this);
    if (!CanModifyDataInArrayFormulaArea(AArea, cmmClear))
        throw EgmSpreadSheetCannotChangePartOfArrayError(sgmErrorCannotChangePartOfArray.Text());
    if (AOptions.Intersects({ccoValues, ccoStyles, ccoFreeCellInstances})) {
        const bool isProtected = IsProtected();
        ForEachCell(AArea, [&](TgmSpreadSheetCell* ACell) { ClearCell(ACell, AOptions, isProtected); });
    }
    if (AOptions.Contains(ccoHyperlinks))
        FHyperlinks->DeleteItemsInArea(AArea);
    // DeleteComments asks for the container permission itself, so comments can stay although the
    // cells have been cleared.
    if (AOptions.Contains(ccoComments))
        DeleteComments(AArea);
    // ClearCellsOutsideArea raises the counter around its calls. Meanwhile areas are not packed
    // but joined into one bounding rectangle: rows 0 to 2 and then rows 7 to 9 become rows 0 to 9.
    if (FDeferredPackCount == 0) {
        PackArea(AArea);
    } else if (!FPackDeferred) {
        FPackDeferred = true;
        FPackDeferredArea = AArea;
    } else {
        FPackDeferredArea = TRect(std::min(FPackDeferredArea.Left, AArea.Left), std::min(FPackDeferredArea.Top, AArea.Top),
                                  std::max(FPackDeferredArea.Right, AArea.Right),
                                  std::max(FPackDeferredArea.Bottom, AArea.Bottom));
    }
}

// Clearing values takes the hyperlinks along and leaves the comments. With both flags false the
// option set stays empty and nothing happens.
void TgmSpreadSheetTableView::ClearCells(const TRect& AArea, bool AClearValues, bool AClearFormats)
{
    TgmSpreadSheetTableViewClearCellsOptions options;
    if (AClearValues)
        options += {ccoValues, ccoHyperlinks};
    if (AClearFormats)
        options.Include(ccoStyles);
    ClearCells(AArea, options);
}

void TgmSpreadSheetTableView::ClearCells(const QString& AArea, bool AClearValues, bool AClearFormats)
{
    ClearCells(ParseArea(AArea), AClearValues, AClearFormats);
}

void TgmSpreadSheetTableView::ClearCells(const QString& AArea, TgmSpreadSheetTableViewClearCellsOptions AOptions)
{
    ClearCells(ParseArea(AArea), AOptions);
}

// Clears AArea except for its overlap with AKeepArea; without an overlap the whole of AArea is
// cleared.
void TgmSpreadSheetTableView::ClearCellsOutsideArea(const TRect& AArea, const TRect& AKeepArea,
                                                    TgmSpreadSheetTableViewClearCellsOptions AOptions)
{
    TRect keep;
    if (!gmSpreadSheetIntersectAreas(AArea, AKeepArea, keep)) {
        ClearCells(AArea, AOptions);
        return;
    }
    TgmSpreadSheetViewUpdateLock lock(this);
    // Each part would pack after it; one pack of the parts' bounds at the
    // end frees the same cells and items. An error leaves the cleared parts
    // unpacked, which only keeps some empty cells alive.
    ++FDeferredPackCount;
    TuiScopeExit endDeferral([this] { --FDeferredPackCount; });
    // The eight rectangles around the kept part, row by row.
    const int lefts[3] = {AArea.Left, keep.Left, keep.Right + 1};
    // Equal indexes of lefts and rights form one column of a 3 by 3 grid, and tops and bottoms
    // form its rows. A strip without extent comes out reversed and is dropped by the test in the
    // loop. If AArea spans 0 to 4 both ways and 0 to 2 is kept, the columns are 0 to -1, 0 to 2
    // and 3 to 4, and the rows likewise, so three parts remain to be cleared.
    const int rights[3] = {keep.Left - 1, keep.Right, AArea.Right};
    const int tops[3] = {AArea.Top, keep.Top, keep.Bottom + 1};
    const int bottoms[3] = {keep.Top - 1, keep.Bottom, AArea.Bottom};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // The middle of the grid is the kept part.
            if (r == 1 && c == 1)
                continue;
            const TRect part(lefts[c], tops[r], rights[c], bottoms[r]);
            if (part.Left >= 0 && part.Top >= 0 && part.Right >= part.Left && part.Bottom >= part.Top)
                ClearCells(part, AOptions);
        }
    // Only the outermost call packs, as a nested one sees a count above 1. The flag is reset
    // before packing so that the next deferral starts with an area of its own and does not extend
    // this one.
    if (FDeferredPackCount == 1 && FPackDeferred) {
        FPackDeferred = false;
        PackArea(FPackDeferredArea);
    }
}

void TgmSpreadSheetTableView::ClearCellValues()
{
    // All areas are tested before anything is cleared, so an array formula cut by the last area
    // stops the command while the first area is still untouched.
    for (int i = 0; i < FSelection->Count(); ++i)
        if (!CanModifyDataInArrayFormulaArea(FSelection->Items(i), cmmClear))
            throw EgmSpreadSheetCannotChangePartOfArrayError(sgmErrorCannotChangePartOfArray.Text());
    TgmSpreadSheetViewUpdateLock lock(this);
    // Gathers the ClearCells calls for all the areas into one undo step.
    TgmSpreadSheetHistoryActionScope action(SpreadSheet()->History(), &TgmSpreadSheetHistoryClearCellsAction::Create);
    for (int i = 0; i < FSelection->Count(); ++i)
        ClearCells(FSelection->Items(i), true, false);
}

void TgmSpreadSheetTableView::DeleteAllCells()
{
    // Row items and rows of cells are asked separately, and either of them is reason enough to go
    // on.
    if ((FRows->IsEmpty() && FRows->CellRowCount() == 0) || !CanDelete())
        return;
    TgmSpreadSheetHistoryActionScope action(SpreadSheet()->History(), &TgmSpreadSheetHistoryDeleteCellsAction::Create);
    TgmSpreadSheetViewUpdateLock lock(this);
    FRows->DeleteAllCells();
    FMergedCells->Clear();
    FConditionalFormatting->Clear();
    FColumns->Groups()->DeleteAll();
    FRows->Groups()->DeleteAll();
    DimensionChanged();
    AddChanges({sscData, sscLayout, sscModified});
}

// ---------------------------------------------------------------------------
// Merging

void TgmSpreadSheetTableView::MergeSelected()
{
    if (!CanMergeSelected())
        return;
    TgmSpreadSheetHistoryActionScope action(SpreadSheet()->History(), &TgmSpreadSheetHistoryMergeCellsAction::Create);
    TgmSpreadSheetViewUpdateLock lock(this);
    // Merges already in the selection go first, so the new areas do not meet them.
    SplitSelected();
    for (int i = 0; i < FSelection->Count(); ++i)
        FMergedCells->Add(FSelection->Items(i));
}

void TgmSpreadSheetTableView::CalculateMergedCellStyle(const TRect& AArea)
{
    TgmSpreadSheetTableViewMergeCellStyleHelper::Calculate(FMergedCells->FindArea(AArea), false);
}

void TgmSpreadSheetTableView::SplitSelected()
{
    if (!CanSplitSelected())
        return;
    // One step however many areas the selection splits (inside a merge it
    // joins the merge's step).
    TgmSpreadSheetHistoryActionScope action(SpreadSheet()->History(), &TgmSpreadSheetHistoryMergeCellsAction::Create);
    TgmSpreadSheetViewUpdateLock lock(this);
    for (int i = 0; i < FSelection->Count(); ++i)
        FMergedCells->DeleteItemsInArea(FSelection->Items(i));
}

// ---------------------------------------------------------------------------
// Protection

TgmSpreadSheetHyperlink* TgmSpreadSheetTableView::FocusedHyperlink() const
{
    return FHyperlinks->FindItem(FSelection->FocusedRow(), FSelection->FocusedColumn());
}

// Requires a link at the focused cell, which is why DeleteHyperlink can pass FocusedHyperlink() on
// without testing it for null.
bool TgmSpreadSheetTableView::CanDeleteHyperlink() const
{
    return IsEditingAllowed() && FOptionsProtection->ActualAllowEditHyperlinks() && FocusedHyperlink();
}

bool TgmSpreadSheetTableView::CanEditHyperlinks() const
{
    if (!FOptionsProtection->ActualAllowEditHyperlinks())
        return false;
    if (FContainers->Focused() && !CanEditContainers())
        return false;
    // On a protected sheet the lock of the focused cell decides. A position without a cell has no
    // style to ask and is refused.
    if (!IsProtected())
        return true;
    const TgmSpreadSheetCell* cell = GetCell(FSelection->FocusedRow(), FSelection->FocusedColumn());
    return cell && !cell->StyleHandle()->States().Contains(csLocked);
}

void TgmSpreadSheetTableView::DeleteHyperlink()
{
    if (CanDeleteHyperlink())
        FHyperlinks->Delete(FocusedHyperlink());
}

void TgmSpreadSheetTableView::EditHyperlink()
{
    if (!CanEditHyperlinks())
        return;
    // FocusedHyperlink() is null when the focused cell has no link, since CanEditHyperlinks does
    // not ask for one. The dialog has to cope with that.
    if (IgmSpreadSheetDialogs* dialogs = SpreadSheet()->Dialogs())
        dialogs->ShowEditHyperlinkDialog(this, FocusedHyperlink());
}

bool TgmSpreadSheetTableView::CanEditComment() const
{
    if (!CanEditContainers())
        return false;
    // A focused comment can be edited whatever cell has the focus. Otherwise a focused cell is
    // needed, because EditComment looks up or creates the comment there.
    if (dynamic_cast<TgmSpreadSheetCommentContainer*>(FContainers->Focused()))
        return true;
    return FSelection->FocusedRow() >= 0 && FSelection->FocusedColumn() >= 0;
}

bool TgmSpreadSheetTableView::CanDeleteComments() const
{
    if (!CanEditContainers())
        return false;
    // A focused comment is enough, wherever its cell lies; the selected area is searched only
    // without one. DeleteComments() follows the same order.
    return dynamic_cast<TgmSpreadSheetCommentContainer*>(FContainers->Focused()) ||
           CanDeleteComments(FSelection->Area());
}

bool TgmSpreadSheetTableView::CanDeleteComments(const TRect& AArea) const
{
    if (!CanEditContainers())
        return false;
    bool found = false;
    // Returning false ends the enumeration, as one comment already settles the question.
    FContainers->EnumCommentContainers(AArea, [&found](TgmSpreadSheetCommentContainer*) {
        found = true;
        return false;
    });
    return found;
}

void TgmSpreadSheetTableView::EditComment()
{
    if (!CanEditComment())
        return;
    TgmSpreadSheetViewUpdateLock lock(this);
    TgmSpreadSheetHistoryActionScope action(SpreadSheet()->History(), &TgmSpreadSheetHistoryEditCommentAction::Create);
    IgmSpreadSheetDialogs* dialogs = SpreadSheet()->Dialogs();
    if (auto* focused = dynamic_cast<TgmSpreadSheetCommentContainer*>(FContainers->Focused())) {
        if (dialogs)
            dialogs->ShowContainerCustomizationDialog(focused, -1);
        return;
    }
    // Within a merged area the comment belongs to the top-left cell, so whichever cell of the
    // merge has the focus, the same comment is found.
    const TRect area = GetMergedArea(FSelection->FocusedRow(), FSelection->FocusedColumn());
    TgmSpreadSheetCell* cell = CreateCell(area.Top, area.Left);
    if (TgmSpreadSheetCommentContainer* comment = FContainers->FindCommentContainer(cell)) {
        if (dialogs)
            dialogs->ShowContainerCustomizationDialog(comment, -1);
        return;
    }
    // The dialog edits an existing comment, so a new one is added first, kept invisible, and taken
    // back if the dialog is declined. Without a dialog service it is taken back at once.
    TgmSpreadSheetCommentContainer* comment = FContainers->AddCommentContainer(cell);
    comment->SetVisible(false);
    if (!dialogs || !dialogs->ShowContainerCustomizationDialog(comment, -1)) {
        // Nothing of the abandoned comment stays, nor its undo step: the
        // deletion joins the cancelled step.
        action.Cancel();
        FContainers->Delete(comment);
    }
}

void TgmSpreadSheetTableView::DeleteComments()
{
    if (!CanEditContainers())
        return;
    // With a comment focused only that one is deleted, and the comments of the selected cells
    // stay.
    if (auto* focused = dynamic_cast<TgmSpreadSheetCommentContainer*>(FContainers->Focused())) {
        TgmSpreadSheetHistoryActionScope action(SpreadSheet()->History(),
                                                &TgmSpreadSheetHistoryDeleteCommentsAction::Create);
        FContainers->Delete(focused);
        return;
    }
    DeleteComments(FSelection->Area());
}

void TgmSpreadSheetTableView::DeleteComments(const TRect& AArea)
{
    if (!CanDeleteComments(AArea))
        return;
    TgmSpreadSheetViewUpdateLock lock(this);
    TgmSpreadSheetHistoryActionScope action(SpreadSheet()->History(), &TgmSpreadSheetHistoryDeleteCommentsAction::Create);
    // Runs backwards because Delete shortens the list: going forwards, the item after a deleted
    // one would move into its index and be skipped. Containers of other kinds and comments without
    // a cell are passed over.
    for (int i = FContainers->Count(); i-- > 0;) {
        auto* comment = dynamic_cast<TgmSpreadSheetCommentContainer*>(FContainers->Items(i));
        const TgmSpreadSheetCell* cell = comment ? comment->Cell() : nullptr;
        if (cell && cell->ColumnIndex() >= AArea.Left && cell->ColumnIndex() <= AArea.Right &&
            cell->RowIndex() >= AArea.Top && cell->RowIndex() <= AArea.Bottom)
            FContainers->Delete(comment);
    }
}

// AProc must not add or remove containers, since the loop goes through the live list by index. The
// change is reported once, after all of them have been visited.
void TgmSpreadSheetTableView::UpdateContainers(const std::function<void(TgmSpreadSheetContainer&)>& AProc)
{
    for (int i = 0; i < FContainers->Count(); ++i)
        AProc(*FContainers->Items(i));
    AddChanges({sscDimension});
}

// The options are set through the dialog, so without a dialog service this does nothing.
void TgmSpreadSheetTableView::Protect()
{
    if (IsProtected())
        return;
    if (IgmSpreadSheetDialogs* dialogs = SpreadSheet()->Dialogs())
        dialogs->ShowProtectSheetDialog(this);
}

void TgmSpreadSheetTableView::Unprotect()
{
    SpreadSheet()->UnprotectOptions(FOptionsProtection.get());
}

// Serves both directions of the change: the history is cleared only if the sheet is protected by
// now, so removing the protection keeps the undo steps.
void TgmSpreadSheetTableView::ProtectionChanged()
{
    AddChanges({sscModified});
    // Undoing across a protection change would edit locked cells.
    if (IsProtected())
        SpreadSheet()->History()->Clear();
    if (FSelection)
        FSelection->Validate();
}

// ---------------------------------------------------------------------------
// Exchanging cells

void TgmSpreadSheetTableView::ExchangeCells(TgmSpreadSheetCell* ACell1, TgmSpreadSheetCell* ACell2)
{
    if (!ACell1 || !ACell2 || ACell1 == ACell2)
        return;
    // Both cells have to be recorded before the swap, while they still hold their old contents.
    // RecordingHistory() returns null when nothing is to be recorded.
    if (IgmSpreadSheetCellsHistory* history = RecordingHistory()) {
        history->AddChangeCellCommand(*ACell1);
        history->AddChangeCellCommand(*ACell2);
    }
    TgmSpreadSheetCell::ExchangeValues(*ACell1, *ACell2);

    // Everything but the borders follows the value: each cell gets the other
    // one's style with its own borders. Both are interned and held before
    // either is assigned, since either may be the other cell's old handle.
    TgmSpreadSheetCellStyles* styles = SpreadSheet()->CellStyles();
    TgmSpreadSheetCellStyleHandle* style1 = ACell1->StyleHandle();
    TgmSpreadSheetCellStyleHandle* style2 = ACell2->StyleHandle();
    // Same borders (the usual case, as in a sort of plain cells): the two
    // interned styles simply change places, with nothing to intern.
    if (style1 == style2 || style1->Borders() == style2->Borders()) {
        if (style1 != style2) {
            // ACell1 may hold the last reference to style1, and giving it style2 would then free
            // style1 before ACell2 can take it. style2 needs no such guard: when ACell2 lets go of
            // it, ACell1 already holds it.
            style1->AddRef();
            ACell1->SetStyleHandle(style2);
            ACell2->SetStyleHandle(style1);
            style1->Release();
        }
        // Sent even if both cells share one style, because their values have changed places in any
        // case.
        for (TgmSpreadSheetCell* cell : {ACell1, ACell2})
            cell->Changed({sscData, sscStyle, sscModified});
        return;
    }
    // Returns AStyle with the borders of ABorders as an interned handle carrying one extra
    // reference, which the caller has to release. The borders are set on a clone because a handle
    // can be shared by many cells, and changing AStyle itself would alter them all.
    const auto withBorders = [styles](TgmSpreadSheetCellStyleHandle* AStyle, TgmSpreadSheetCellStyleHandle* ABorders) {
        std::unique_ptr<TgmSpreadSheetCellStyleHandle> result = AStyle->Clone();
        result->SetBorders(ABorders->Borders());
        TgmSpreadSheetCellStyleHandle* interned = styles->AddStyle(std::move(result));
        interned->AddRef();
        return interned;
    };
    // If the first cell is bold with a bottom border and the second is plain without one, new1 is
    // plain with the bottom border and new2 is bold without it.
    TgmSpreadSheetCellStyleHandle* new1 = withBorders(style2, style1);
    TgmSpreadSheetCellStyleHandle* new2 = withBorders(style1, style2);
    ACell1->SetStyleHandle(new1);
    ACell2->SetStyleHandle(new2);
    // The cells now hold references of their own, so the extra ones from withBorders can go.
    new1->Release();
    new2->Release();

    for (TgmSpreadSheetCell* cell : {ACell1, ACell2})
        cell->Changed({sscData, sscStyle, sscModified});
}

void TgmSpreadSheetTableView::ExchangeCellsAt(int ARow1, int AColumn1, int ARow2, int AColumn2)
{
    if (ARow1 == ARow2 && AColumn1 == AColumn2)
        return;
    // Two positions without cells have nothing to exchange, and returning here avoids creating
    // empty cells for them. If one of them has a cell, the other is created so that the value has
    // somewhere to go.
    if (!GetCell(ARow1, AColumn1) && !GetCell(ARow2, AColumn2))
        return;
    TgmSpreadSheetCell* cell2 = CreateCell(ARow2, AColumn2);
    TgmSpreadSheetCell* cell1 = CreateCell(ARow1, AColumn1);
    ExchangeCells(cell1, cell2);
}

// ---------------------------------------------------------------------------
// Sorting

void TgmSpreadSheetTableView::SortByColumnValues(const TRect& AArea, const std::vector<TgmSortOrder>& ASortOrders,
                                                 const std::vector<int>& AColumnIndexes)
{
    // A missing sort permission ends quietly, while a locked cell or a cut array formula throws,
    // before a history action is opened. On a protected sheet that allows sorting, one locked cell
    // in the area is enough for the refusal.
    if (!CanSort())
        return;
    CheckCanModifyArea(cmmReplace, gmSpreadSheetValidateArea(AArea));
    TgmSpreadSheetHistoryActionScope action(SpreadSheet()->History(), &TgmSpreadSheetHistorySortingAction::Create);
    TgmSpreadSheetTableViewSortingHelper helper(this);
    helper.SortByColumnValues(AArea, ASortOrders, AColumnIndexes);
}

void TgmSpreadSheetTableView::SortByRowValues(const TRect& AArea, const std::vector<TgmSortOrder>& ASortOrders,
                                              const std::vector<int>& ARowIndexes)
{
    // The same checks in the same order as in SortByColumnValues; keep the two in step.
    if (!CanSort())
        return;
    CheckCanModifyArea(cmmReplace, gmSpreadSheetValidateArea(AArea));
    TgmSpreadSheetHistoryActionScope action(SpreadSheet()->History(), &TgmSpreadSheetHistorySortingAction::Create);
    TgmSpreadSheetTableViewSortingHelper helper(this);
    helper.SortByRowValues(AArea, ASortOrders, ARowIndexes);
}

void TgmSpreadSheetTableView::Sort(TgmSortOrder AOrder)
{
    if (!CanSort() || IsEditing())
        return;
    CheckSingleSelection();
    // The single sort key is the focused column given by its sheet index, not by an offset within
    // the area.
    SortByColumnValues(FSelection->Area(), {AOrder}, {FSelection->FocusedColumn()});
}

// ---------------------------------------------------------------------------
// Filling

void TgmSpreadSheetTableView::FillData(TgmSpreadSheetFillDirection ADirection, int ACount)
{
    // Throws for a wrong selection, whereas the forms that take an area return quietly through
    // CanFillData.
    if (FSelection->Count() != 1)
        throw EgmSpreadSheetError(sgmErrorInvalidSelection.Text());
    FillData(FSelection->Area(), ADirection, ACount);
}

void TgmSpreadSheetTableView::FillData(const TRect& ASourceArea, TgmSpreadSheetFillDirection ADirection, int ACount)
{
    // CanFillData looks at the selection, so exactly one area has to be selected even though the
    // source is passed in.
    if (!CanFillData())
        return;
    TgmSpreadSheetHistoryActionScope action(SpreadSheet()->History(), &TgmSpreadSheetHistoryAutoFillAction::Create);
    TgmSpreadSheetTableViewAutoFillingHelper helper(this);
    helper.Fill(ASourceArea, ADirection, ACount);
}

// The first side on which the target reaches past the source decides, in the order down, up,
// right, left, and ACount is the number of rows or columns beyond it. Source rows 2 to 4 and
// target rows 2 to 7 give fdDown and 3. A target that extends both downwards and to the right
// fills down, and its extra columns are ignored.
TgmSpreadSheetFillDirection TgmSpreadSheetTableView::GetFillDirection(const TRect& ASourceArea,
                                                                      const TRect& ATargetArea, int& ACount)
{
    ACount = 0;
    // The comma expression stores the count first and then yields the direction as the return
    // value.
    if (ATargetArea.Bottom > ASourceArea.Bottom)
        return ACount = ATargetArea.Bottom - ASourceArea.Bottom, fdDown;
    if (ATargetArea.Top < ASourceArea.Top)
        return ACount = ASourceArea.Top - ATargetArea.Top, fdUp;
    if (ATargetArea.Right > ASourceArea.Right)
        return ACount = ATargetArea.Right - ASourceArea.Right, fdRight;
    if (ATargetArea.Left < ASourceArea.Left)
        return ACount = ASourceArea.Left - ATargetArea.Left, fdLeft;
    // The target lies within the source; ACount is still 0.
    return fdNone;
}

void TgmSpreadSheetTableView::FillData(const TRect& ASourceArea, const TRect& ATargetArea)
{
    TgmSpreadSheetViewUpdateLock lock(this);
    int count = 0;
    const TgmSpreadSheetFillDirection direction = GetFillDirection(ASourceArea, ATargetArea, count);
    if (direction != fdNone) {
        FillData(ASourceArea, direction, count);
        return;
    }
    // No direction means that the target lies within the source, so the cells it leaves out lose
    // their values. Source rows 0 to 9 with target rows 0 to 5 clear rows 6 to 9; styles,
    // hyperlinks and comments stay. The filling branch above needs no check here, since the
    // FillData it calls makes its own.
    if (!CanFillData())
        return;
    TgmSpreadSheetHistoryActionScope action(SpreadSheet()->History(), &TgmSpreadSheetHistoryClearCellsAction::Create);
    ClearCellsOutsideArea(ASourceArea, ATargetArea, {ccoValues});
}

void TgmSpreadSheetTableView::FillCells(bool AToDown)
{
    if (!IsEditingAllowed() || IsEditing())
        return;
    TgmSpreadSheetHistoryActionScope action(SpreadSheet()->History(), &TgmSpreadSheetHistoryFillCellsAction::Create);
    TgmSpreadSheetTableViewFillCellsHelper helper(this);
    helper.FillCells(AToDown);
}

// ---------------------------------------------------------------------------
// Cell-data streams

void TgmSpreadSheetTableView::CopyCellDataToStream(const TRect& AArea, QIODevice& AStream)
{
    // Asked for before anything is written, so an unsupported format leaves the stream untouched.
    IgmSpreadSheetCellDataStreamFormat* format = SpreadSheet()->Services().CellDataStreamFormat();
    if (!format)
        throw EgmSpreadSheetError(sgmErrorUnsupportedDocumentFormat.Text());
    TuiWriter writer(&AStream);
    // PasteCellDataFromStream reads these four bytes first, as a little-endian number, and ignores
    // a stream that starts otherwise.
    writer.WriteCardinal(gmSpreadSheetCellDataStreamSignature);
    format->SaveCellData(*this, gmSpreadSheetValidateArea(AArea), AStream);
}

void TgmSpreadSheetTableView::CopyCellDataToStream(const QString& AArea, QIODevice& AStream)
{
    CopyCellDataToStream(ParseArea(AArea), AStream);
}

TgmSpreadSheetSelectionState gmSpreadSheetStoreSelectionState(const TgmSpreadSheetTableView& AView)
{
    TgmSpreadSheetSelectionState state;
    const TgmSpreadSheetTableViewSelection* selection = AView.Selection();
    for (int i = 0; i < selection->Count(); ++i)
        state.Areas.push_back(selection->Items(i));
    state.FocusedRow = selection->FocusedRow();
    state.FocusedColumn = selection->FocusedColumn();
    // A view may have no layout; the scroll fields of the state then keep their initial values.
    if (const TgmSpreadSheetCustomViewViewInfo* layout = AView.ViewInfo()) {
        state.FirstScrollableColumn = layout->FirstScrollableColumn();
        state.FirstScrollableRow = layout->FirstScrollableRow();
    }
    return state;
}

void gmSpreadSheetRestoreSelectionState(TgmSpreadSheetTableView& AView, const TgmSpreadSheetSelectionState& AState)
{
    TgmSpreadSheetTableViewSelection* selection = AView.Selection();
    selection->BeginUpdate();
    // Ends the update on every way out, also when adding an area throws; otherwise the selection
    // would stay in its update state.
    TuiScopeExit end([selection] { selection->EndUpdate(); });
    selection->Clear();
    for (const TRect& area : AState.Areas)
        selection->Add(area, {ssShift});
    // A negative index means that no cell had the focus when the state was stored, so none is set.
    if (AState.FocusedRow >= 0 && AState.FocusedColumn >= 0)
        selection->SetFocused(AState.FocusedRow, AState.FocusedColumn, {ssShift});
    if (TgmSpreadSheetCustomViewViewInfo* layout = AView.ViewInfo()) {
        layout->SetFirstScrollableColumn(AState.FirstScrollableColumn);
        layout->SetFirstScrollableRow(AState.FirstScrollableRow);
    }
}

void TgmSpreadSheetTableView::PasteCellDataFromStream(const QPoint& ADestination, QIODevice& AStream)
{
    // Anything that does not start with one of the signatures is not ours.
    quint32 signature = 0;
    // A stream too short for a signature is ignored without an error. The bytes read are not put
    // back, so after a foreign signature the stream stands four bytes further on.
    if (AStream.read(reinterpret_cast<char*>(&signature), sizeof(signature)) != qint64(sizeof(signature)))
        return;
    signature = qFromLittleEndian(signature);
    // Either signature is accepted, and the one found is passed to PasteCellData, which can tell
    // by it how the rest was written.
    if (signature != gmSpreadSheetCellDataStreamSignature && signature != gmSpreadSheetCellDataStreamSignatureV1)
        return;
    IgmSpreadSheetCellDataStreamFormat* format = SpreadSheet()->Services().CellDataStreamFormat();
    if (!format)
        throw EgmSpreadSheetError(sgmErrorUnsupportedDocumentFormat.Text());
    TgmSpreadSheetStates& state = SpreadSheet()->State();
    // Remembers whether the flag was already set by an outer operation. In that case it stays set
    // on the normal way out and on the error path alike; clearing it here would end the outer
    // operation's state too early.
    const bool wasReading = state.Contains(sssReadingFromClipboard);
    state.Include(sssReadingFromClipboard);
    try {
        format->PasteCellData(*this, ADestination, signature, AStream);
    } catch (...) {
        if (!wasReading)
            state.Exclude(sssReadingFromClipboard);
        throw;
    }
    if (!wasReading)
        state.Exclude(sssReadingFromClipboard);
}

// ---------------------------------------------------------------------------
// Inserting, deleting and moving cells

namespace {

// The shift of a selection-based insert or delete: whole rows and columns
// shift as such, other areas ask. False when the user cancelled.
bool ChooseModification(TgmSpreadSheetTableView& AView, const TRect& AArea, bool ADeleting,
                        TgmSpreadSheetCellsModification& AModification)
{
    // Rows are tested first, so a selection of the entire sheet gives cmShiftRows.
    if (IsWholeRows(AArea)) {
        AModification = cmShiftRows;
        return true;
    }
    if (IsWholeColumns(AArea)) {
        AModification = cmShiftColumns;
        return true;
    }
    // The starting value for the dialog, which receives it by reference and can replace it.
    // Without a dialog service the result is false, so an area that is neither whole rows nor
    // whole columns is left alone.
    AModification = ADeleting ? cmShiftCellsHorizontally : cmShiftCellsVertically;
    IgmSpreadSheetDialogs* dialogs = AView.SpreadSheet()->Dialogs();
    return dialogs && dialogs->ShowCellsModificationDialog(AModification, ADeleting, AView.SpreadSheet());
}

// One insert (delete) of AArea as a user operation: one undo step.
void ProcessCellsModification(TgmSpreadSheetTableView* AView, bool ADeletion, const TRect& AArea,
                              TgmSpreadSheetCellsModification AModification,
                              TgmSpreadSheetTableViewMergedCellsConflictResolution AResolution)
{
    // The options have to be set before Process, which carries out the change.
    TgmSpreadSheetTableViewCellsModificationHelper helper(AView, ADeletion);
    helper.Modification = AModification;
    helper.MergedCellsConflictResolution = AResolution;
    helper.Process(AArea);
}

} // namespace

void TgmSpreadSheetTableView::InsertCells()
{
    if (!CanInsert())
        return;
    CheckSingleSelection();
    const TRect area = FSelection->Area();
    TgmSpreadSheetCellsModification modification;
    // The overload called here checks the permission again for the chosen shift, because
    // CanInsert() above had only the shape of the selection to go by.
    if (ChooseModification(*this, area, false, modification))
        InsertCells(area, modification);
}

void TgmSpreadSheetTableView::DeleteCells()
{
    if (!CanDelete())
        return;
    CheckSingleSelection();
    const TRect area = FSelection->Area();
    TgmSpreadSheetCellsModification modification;
    if (ChooseModification(*this, area, true, modification))
        DeleteCells(area, modification);
}

void TgmSpreadSheetTableView::InsertCells(const TRect& AArea, TgmSpreadSheetCellsModification AModification,
                                          TgmSpreadSheetTableViewMergedCellsConflictResolution AResolution)
{
    // A missing permission returns quietly and an array formula in the way throws. Both tests
    // precede the helper, so the cells are unchanged in either case.
    if (!CanInsert(AModification))
        return;
    if (!CanInsertCells(AArea, AModification))
        throw EgmSpreadSheetCannotChangePartOfArrayError(sgmErrorCannotChangePartOfArray.Text());
    ProcessCellsModification(this, false, AArea, AModification, AResolution);
}

void TgmSpreadSheetTableView::DeleteCells(const TRect& AArea, TgmSpreadSheetCellsModification AModification,
                                          TgmSpreadSheetTableViewMergedCellsConflictResolution AResolution)
{
    // Depends on the shift and not on the selection: cmShiftRows needs just the row permission and
    // a shift of cells needs both. Without them the call returns quietly.
    if (!CanDelete(AModification))
        return;
    if (!CanInsertCells(AArea, AModification))
        throw EgmSpreadSheetCannotChangePartOfArrayError(sgmErrorCannotChangePartOfArray.Text());
    ProcessCellsModification(this, true, AArea, AModification, AResolution);
}

void TgmSpreadSheetTableView::MoveCells(const TRect& AArea, const QPoint& ATargetPoint)
{
    TgmSpreadSheetTableViewMoveCellsModificationHelper helper(this);
    helper.Process(AArea, ATargetPoint);
}
