/*
 * Implements the formula tokens that refer to cells, areas and other sheets, and the ways to read
 * the cells behind them. A token stores each corner as row and column references that are resolved
 * against the anchor of the owning formula; areas turn them into ordered bounds, which feed single
 * reads, row and column vectors, or the cell walk in EnumCellValues. The 3-D tokens add links that
 * supply the sheet, and treat two different sheets as a span that can be walked but has no single
 * value. Copies and moves mark corners that leave the sheet, so that they read #REF!. The walk
 * also uses a shared table of blank-run folds, which must be filled before the functions concerned
 * are calculated.
 */
#include "spreadsheet/formulas/ReferenceTokens.h"

#include "platform/Localizer.h"
#include "platform/MathUtils.h"
#include "spreadsheet/formulas/CustomFormula.h"
#include "spreadsheet/formulas/CustomFormulaController.h"
#include "spreadsheet/formulas/FormulaMessages.h"
#include "spreadsheet/formulas/FormulaResult.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/CustomView.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/FormatSettings.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/references/ReferenceText.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/ViewData.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

TgmSpreadSheetCustomFormulaController* ControllerOf(const TgmSpreadSheetFormulaToken* AToken)
{
    return AToken->Owner() ? AToken->Owner()->Controller() : nullptr;
}

// The sheet's cell interface as the evaluator sees it; nil for none.
IgmSpreadSheetViewData* ViewDataFor(const TgmSpreadSheetFormulaToken* AToken, TgmSpreadSheetCustomView* AView)
{
    if (!AView)
        return nullptr;
    // With a controller, its own view data for the sheet is used; the plain cast serves only
    // tokens that have no owner or whose owner has no controller.
    if (TgmSpreadSheetCustomFormulaController* controller = ControllerOf(AToken))
        return controller->ViewDataOf(AView);
    return dynamic_cast<IgmSpreadSheetViewData*>(AView);
}

// The next row after ARow with a cell in AColumn, at most ABottom: the rows
// between, with or without cells in other columns, fold into one blank run.
int NextRowWithCell(IgmSpreadSheetViewData* AData, int ARow, int AColumn, int ABottom)
{
    if (ARow >= ABottom)
        return ABottom;
    const int next = AData->GetNextRowWithCell(ARow + 1, AColumn, ABottom);
    // When no further cell is found the answer is ABottom itself, so the last row is visited even
    // if it is blank. With cells in rows 0 and 5 and a bottom of 9, the calls from row 0 on give 5
    // and then 9.
    return next < 0 ? ABottom : next;
}

struct TgmBlankRunFoldingEntry
{
    // The key: entries are matched by the address of the callback.
    TgmSpreadSheetForEachCallBack Proc;
    TgmSpreadSheetBlankRunFold Fold;
};

// The folds the worksheet functions registered at start-up, one per
// callback; a handful of entries, looked up (never changed) by each area
// walk.
std::vector<TgmBlankRunFoldingEntry>& BlankRunFoldings()
{
    // Built on first use, so registering works from any static initialiser, whatever order those
    // run in.
    static std::vector<TgmBlankRunFoldingEntry> entries;
    return entries;
}

// A copy's relative coordinate that lands off the sheet from the copy's
// anchor reads #REF!, as a reference pushed off the sheet by a move does.
void MarkOffSheet(TgmSpreadSheetReference& AReference, int AOrigin, int AMaxIndex)
{
    // Only a relative index depends on the anchor; a whole row or column has no index to check,
    // and an error stays an error.
    if (AReference.IsAbsolute() || AReference.IsAllItems() || AReference.IsError())
        return;
    // Summed in 64 bits so that a large offset cannot wrap round into the valid range. An offset
    // of -3 from anchor row 1 gives -2 and marks the reference.
    const qint64 index = qint64(AOrigin) + AReference.GetOffset();
    if (index < 0 || index > AMaxIndex)
        AReference.SetIsError(true);
}

void MarkOffSheet(TgmSpreadSheetReference& ARow, TgmSpreadSheetReference& AColumn, int ATargetRow,
                  int ATargetColumn)
{
    gmSpreadSheetMarkGoneCorner(ARow, AColumn, ATargetRow, ATargetColumn);
}

// An index that no cell has; whole rows and columns are no such index.
bool OffSheetIndex(int AIndex, int AMaxIndex)
{
    return AIndex < 0 || (AIndex > AMaxIndex && AIndex != TgmSpreadSheetReference::AllItemsOffset);
}

std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> CopyLink(const TgmSpreadSheet3DReferenceCustomLink* ALink)
{
    // Each token needs links of its own, because a link records a single owner; sharing one would
    // leave it pointing at whichever token was built last.
    return ALink ? ALink->Clone() : nullptr;
}

} // namespace

// Resolves two ends of a row or column span to ordered indexes, so ends at 7 and 2 give 2 to 7.
// One whole end makes the span whole, 0 to ALimit. The result is false for a lost reference or a
// negative end; an end above ALimit is not refused here, and EnumCellValues and the vectors check
// that side themselves. AFirst and ALast are filled in either case.
bool gmSpreadSheetResolveSpan(const TgmSpreadSheetReference& A1, const TgmSpreadSheetReference& A2, int AOrigin,
                              int ALimit, int& AFirst, int& ALast)
{
    if (A1.IsAllItems() || A2.IsAllItems()) {
        AFirst = 0;
        ALast = ALimit;
        return !A1.IsError() && !A2.IsError();
    }
    const int v1 = A1.ActualValue(AOrigin);
    const int v2 = A2.ActualValue(AOrigin);
    AFirst = std::min(v1, v2);
    ALast = std::max(v1, v2);
    return AFirst >= 0;
}

// Checks both coordinates of one corner against the anchor its formula has or will have. The error
// spreads to an absolute part as well, although that part alone would never be marked: $A with a
// row offset of -1 in a formula on row 0 loses its column too.
void gmSpreadSheetMarkGoneCorner(TgmSpreadSheetReference& ARow, TgmSpreadSheetReference& AColumn, int AAnchorRow,
                                 int AAnchorColumn)
{
    MarkOffSheet(ARow, AAnchorRow, gmSpreadSheetMaxRowIndex);
    MarkOffSheet(AColumn, AAnchorColumn, gmSpreadSheetMaxColumnIndex);
    // A cell that lost its row or its column is gone as a whole, as its
    // text "#REF!" says and as that text reads back.
    if (ARow.IsError() || AColumn.IsError()) {
        ARow.SetIsError(true);
        AColumn.SetIsError(true);
    }
}

void gmSpreadSheetRegisterBlankRunFolding(TgmSpreadSheetForEachCallBack AProc, TgmSpreadSheetBlankRunFold AFold)
{
    for (TgmBlankRunFoldingEntry& entry : BlankRunFoldings())
        if (entry.Proc == AProc) {
            // Registering a callback again replaces its fold, so the table keeps one entry per
            // callback.
            entry.Fold = AFold;
            return;
        }
    BlankRunFoldings().push_back({AProc, AFold});
}

TgmSpreadSheetBlankRunFold gmSpreadSheetBlankRunFolding(TgmSpreadSheetForEachCallBack AProc)
{
    for (const TgmBlankRunFoldingEntry& entry : BlankRunFoldings())
        if (entry.Proc == AProc)
            return entry.Fold;
    // Nil tells EnumCellValues that the callback has no use for blank runs, and they are then
    // passed over without a call.
    return nullptr;
}

// ---------------------------------------------------------------------------
// Cell token

TgmSpreadSheetFormulaToken* TgmSpreadSheetFormulaReferenceToken::CopyToken(int ATargetRow, int ATargetColumn) const
{
    // The offsets are copied unchanged, which is what makes a relative reference follow its
    // formula. The copy has been given no owner yet, so the check takes the target cell from the
    // arguments instead of asking the copy for its anchor.
    auto* copy = new TgmSpreadSheetFormulaReferenceToken(FRow, FColumn);
    MarkOffSheet(copy->FRow, copy->FColumn, ATargetRow, ATargetColumn);
    return copy;
}

// An error is either a mark left by a copy, move or deletion, or a position that falls off the
// sheet from the present anchor. The second test catches references that nobody has marked.
bool TgmSpreadSheetFormulaReferenceToken::IsError() const
{
    return FRow.IsError() || FColumn.IsError() || OffSheetIndex(ActualRow(), gmSpreadSheetMaxRowIndex) ||
           OffSheetIndex(ActualColumn(), gmSpreadSheetMaxColumnIndex);
}

int TgmSpreadSheetFormulaReferenceToken::AnchorColumn() const
{
    // Without an owner the anchor is the first cell, so a relative offset is then read as an index
    // counted from 0.
    return FOwner ? FOwner->AnchorColumn() : 0;
}

int TgmSpreadSheetFormulaReferenceToken::AnchorRow() const
{
    return FOwner ? FOwner->AnchorRow() : 0;
}

void TgmSpreadSheetFormulaReferenceToken::SetIsError(bool AValue)
{
    FRow.SetIsError(AValue);
    FColumn.SetIsError(AValue);
    ResetDimension();
}

bool TgmSpreadSheetFormulaReferenceToken::R1C1() const
{
    const TgmSpreadSheetFormatSettings* settings = FormatSettings();
    return settings && settings->R1C1Reference;
}

// Gives the referenced rectangle, with a nil view because this token names no sheet. For a whole
// row or column only the near end is set to 0; the far end keeps what ActualRow or ActualColumn
// gives. Only negative ends make the result false, so callers that need the upper limits must
// check or validate the area, as EnumReferences does.
bool TgmSpreadSheetFormulaReferenceToken::ExtractReference(TgmSpreadSheetCustomView*& AView, TRect& AArea)
{
    AView = nullptr;
    const int r = ActualRow();
    const int c = ActualColumn();
    AArea = TRect(FColumn.IsAllItems() ? 0 : c, FRow.IsAllItems() ? 0 : r, c, r);
    return AArea.Left >= 0 && AArea.Top >= 0 && AArea.Right >= 0 && AArea.Bottom >= 0;
}

// Stricter than ExtractReference, since the upper limits of the sheet are checked too.
bool TgmSpreadSheetFormulaReferenceToken::IsCellValid()
{
    return gmInRange(ActualRow(), 0, gmSpreadSheetMaxRowIndex) &&
           gmInRange(ActualColumn(), 0, gmSpreadSheetMaxColumnIndex);
}

QString TgmSpreadSheetFormulaReferenceToken::ReferenceToString()
{
    return TgmSpreadSheetReferenceAsString::Build(QString(), FRow, FColumn, AnchorRow(), AnchorColumn(), R1C1());
}

void TgmSpreadSheetFormulaReferenceToken::ToText(QStringList& AStack)
{
    AStack.append(ReferenceToString());
}

// Makes a vector that starts at this cell and may run past it: for B3, a vertical vector of length
// 4 covers column 1, rows 2 to 5. A reference that is whole in the wanted direction starts at 0
// instead and covers the full sheet, ignoring ALength.
std::unique_ptr<TgmSpreadSheetVector> TgmSpreadSheetFormulaReferenceToken::ExtractVector(int ALength, bool AIsVertical)
{
    const bool whole = AIsVertical ? FRow.IsAllItems() : FColumn.IsAllItems();
    const int row = ActualRow();
    const int column = ActualColumn();
    if (AIsVertical)
        return std::make_unique<TgmSpreadSheetReferenceVector>(View(), ControllerOf(this), false, column,
                                                               whole ? 0 : row,
                                                               whole ? gmSpreadSheetMaxRowIndex + 1 : ALength);
    return std::make_unique<TgmSpreadSheetReferenceVector>(View(), ControllerOf(this), true, row, whole ? 0 : column,
                                                           whole ? gmSpreadSheetMaxColumnIndex + 1 : ALength);
}

void TgmSpreadSheetFormulaReferenceToken::GetValue(TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    GetCellValue(View(), ActualRow(), ActualColumn(), AValue, AErrorCode);
}

bool TgmSpreadSheetFormulaReferenceToken::ForEach(TgmSpreadSheetForEachCallBack AProc, void* AData,
                                                  TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    TuiVariant value;
    GetValue(value, AErrorCode);
    TgmSpreadSheetForEachCellInfo info{ActualColumn(), ActualRow(), View()};
    // The callback runs even when the cell holds an error, which it receives as the code. The walk
    // counts as complete only if the callback agrees and no error is left.
    return AProc(value, false, AErrorCode, AData, &info) && AErrorCode == ecNone;
}

void TgmSpreadSheetFormulaReferenceToken::Offset(int ARowOffset, int AColumnOffset)
{
    // Both parts move before the check, because the check judges the new position and can mark the
    // pair as a whole.
    FRow.Move(ARowOffset);
    FColumn.Move(AColumnOffset);
    // Pushed off the sheet, as by a copy: #REF!, never a negative index.
    MarkOffSheet(FRow, FColumn, AnchorRow(), AnchorColumn());
    ResetDimension();
}

void TgmSpreadSheetFormulaReferenceToken::EnumReferences(const TgmSpreadSheetFormulaEnumReferenceTokensProc& AProc,
                                                         bool AProcessDefinedNames)
{
    // The inherited enumeration comes first and is done even when this reference itself turns out
    // to be invalid.
    TgmSpreadSheetFormulaToken::EnumReferences(AProc, AProcessDefinedNames);
    TgmSpreadSheetCustomView* view = nullptr;
    TRect area;
    // A reference with a negative end, or a 3-D one without a live sheet, is not reported at all.
    if (!ExtractReference(view, area))
        return;
    const TRect ordered(std::min(area.Left, area.Right), std::min(area.Top, area.Bottom),
                        std::max(area.Left, area.Right), std::max(area.Top, area.Bottom));
    // The receiver gets the corners in order and fitted by the validation; the view is nil when
    // the reference names no sheet.
    AProc(gmSpreadSheetValidateArea(ordered), view, this);
}

// Decides on #REF! before the inherited calculation, so an invalid position never goes on to it.
void TgmSpreadSheetFormulaReferenceToken::Calculate(TgmSpreadSheetFormulaResult& AResult)
{
    if (IsError())
        AResult.SetError(ecRefErr);
    else
        TgmSpreadSheetFormulaToken::Calculate(AResult);
}

// The short path for cells that hold plain numbers. A false result covers an invalid reference, no
// controller, a cell that gives no plain number and a value that Push refuses; the order of the
// tests means nothing is pushed unless all the others passed.
bool TgmSpreadSheetFormulaReferenceToken::CalculatePlain(TgmSpreadSheetPlainValues& AValues)
{
    // The controller handed in with the values goes first; the owner is asked only when there is
    // none.
    TgmSpreadSheetCustomFormulaController* controller =
        AValues.Controller ? AValues.Controller : FOwner ? FOwner->Controller() : nullptr;
    double value = 0;
    bool integer = false;
    return !IsError() && controller && controller->GetPlainCellNumber(View(), ActualRow(), ActualColumn(), value, integer) &&
           AValues.Push(value, integer);
}

void TgmSpreadSheetFormulaReferenceToken::CalculateDimension(TgmSpreadSheetFormulaTokenDimension& ADimension,
                                                             TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    ADimension.SetDimension(1, 1);
    AErrorCode = ActualRow() < 0 || ActualColumn() < 0 ? ecRefErr : ecNone;
}

// ---------------------------------------------------------------------------
// Area token

TgmSpreadSheetFormulaToken* TgmSpreadSheetFormulaAreaReferenceToken::CopyToken(int ATargetRow,
                                                                               int ATargetColumn) const
{
    // The two corners are checked separately, so a copy can lose one and keep the other. IsError
    // then still answers true for the area, because one bad part is enough.
    auto* copy = new TgmSpreadSheetFormulaAreaReferenceToken(FRow, FColumn, FRow2, FColumn2);
    MarkOffSheet(copy->FRow, copy->FColumn, ATargetRow, ATargetColumn);
    MarkOffSheet(copy->FRow2, copy->FColumn2, ATargetRow, ATargetColumn);
    return copy;
}

bool TgmSpreadSheetFormulaAreaReferenceToken::IsError() const
{
    return TgmSpreadSheetFormulaReferenceToken::IsError() || FRow2.IsError() || FColumn2.IsError() ||
           OffSheetIndex(ActualRow2(), gmSpreadSheetMaxRowIndex) ||
           OffSheetIndex(ActualColumn2(), gmSpreadSheetMaxColumnIndex);
}

void TgmSpreadSheetFormulaAreaReferenceToken::SetIsError(bool AValue)
{
    // The second corner is set before the inherited call, which sets the first and then resets the
    // dimension, so the reset comes after all four parts have changed.
    FRow2.SetIsError(AValue);
    FColumn2.SetIsError(AValue);
    TgmSpreadSheetFormulaReferenceToken::SetIsError(AValue);
}

// Puts the corners in order, rows and columns apart from each other, so that the first becomes
// top-left. H2:$F8 becomes $F2:H8: the columns change places, the rows stay, and each part takes
// its absolute or relative kind along. Both comparisons depend on the anchor, so the owner must be
// in place for relative parts.
void TgmSpreadSheetFormulaAreaReferenceToken::Check()
{
    if (FRow2.ActualValue(AnchorRow()) < FRow.ActualValue(AnchorRow()))
        std::swap(FRow, FRow2);
    if (FColumn2.ActualValue(AnchorColumn()) < FColumn.ActualValue(AnchorColumn()))
        std::swap(FColumn, FColumn2);
    ResetDimension();
}

// Works out the ordered, inclusive rectangle that the other area methods build on. Both spans are
// resolved before their results are combined, because ExtractColumn and ExtractRow go on to use
// AArea even when the answer is false.
bool TgmSpreadSheetFormulaAreaReferenceToken::GetBounds(TRect& AArea) const
{
    int top = 0, bottom = 0, left = 0, right = 0;
    const bool rows = gmSpreadSheetResolveSpan(FRow, FRow2, AnchorRow(), gmSpreadSheetMaxRowIndex, top, bottom);
    const bool columns =
        gmSpreadSheetResolveSpan(FColumn, FColumn2, AnchorColumn(), gmSpreadSheetMaxColumnIndex, left, right);
    AArea = TRect(left, top, right, bottom);
    return rows && columns;
}

bool TgmSpreadSheetFormulaAreaReferenceToken::ExtractReference(TgmSpreadSheetCustomView*& AView, TRect& AArea)
{
    AView = nullptr;
    // Corners typed the other way round (H2:$F8) name the same rectangle.
    AArea = TRect(std::min(ActualColumn(), ActualColumn2()), std::min(ActualRow(), ActualRow2()),
                  std::max(ActualColumn(), ActualColumn2()), std::max(ActualRow(), ActualRow2()));
    // The near edge of a whole column or row is forced to 0; the far edge keeps the larger of the
    // two resolved values.
    if (FColumn.IsAllItems() || FColumn2.IsAllItems())
        AArea.Left = 0;
    if (FRow.IsAllItems() || FRow2.IsAllItems())
        AArea.Top = 0;
    return AArea.Left >= 0 && AArea.Top >= 0 && AArea.Right >= 0 && AArea.Bottom >= 0;
}

bool TgmSpreadSheetFormulaAreaReferenceToken::IsCellValid()
{
    return TgmSpreadSheetFormulaReferenceToken::IsCellValid() && gmInRange(ActualRow2(), 0, gmSpreadSheetMaxRowIndex) &&
           gmInRange(ActualColumn2(), 0, gmSpreadSheetMaxColumnIndex);
}

QString TgmSpreadSheetFormulaAreaReferenceToken::ReferenceToString()
{
    const bool firstInvalid = FRow.ActualValue(AnchorRow()) < 0 || FColumn.ActualValue(AnchorColumn()) < 0;
    const bool secondInvalid = FRow2.ActualValue(AnchorRow()) < 0 || FColumn2.ActualValue(AnchorColumn()) < 0;
    // Only an area that lost both corners shrinks to a single #REF!; with one corner left, the
    // area text is still built from both.
    if (firstInvalid && secondInvalid)
        return QStringLiteral("#REF!");
    return TgmSpreadSheetReferenceAsString::BuildArea(QString(), FRow, FColumn, QString(), FRow2, FColumn2,
                                                      AnchorRow(), AnchorColumn(), R1C1());
}

void TgmSpreadSheetFormulaAreaReferenceToken::CalculateDimension(TgmSpreadSheetFormulaTokenDimension& ADimension,
                                                                 TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    TRect bounds;
    // An invalid area still gets a 1 by 1 dimension next to its error, so the caller never
    // receives an unset size.
    if (!GetBounds(bounds)) {
        ADimension.SetDimension(1, 1);
        AErrorCode = ecRefErr;
        return;
    }
    // The bounds are inclusive, hence the + 1: rows 2 to 5 make 4 rows.
    ADimension.SetDimension(bounds.Bottom - bounds.Top + 1, bounds.Right - bounds.Left + 1);
    AErrorCode = ecNone;
}

// The vectors run over the area's bounds, so that an area typed with its
// corners the other way round reads from its top-left cell; an invalid area
// gives a vector whose cells are #REF!.
std::unique_ptr<TgmSpreadSheetVector> TgmSpreadSheetFormulaAreaReferenceToken::ExtractColumn(
    int AIndex, TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    AErrorCode = ecNone;
    TRect bounds;
    GetBounds(bounds);
    // AIndex counts from the left edge: for B2:D9, index 2 reads column 3 (D) from row 1 with a
    // length of 8. It is not compared with the width of the area, so the caller must keep it
    // inside.
    return std::make_unique<TgmSpreadSheetReferenceVector>(View(), ControllerOf(this), false, bounds.Left + AIndex,
                                                           bounds.Top, bounds.Bottom - bounds.Top + 1);
}

std::unique_ptr<TgmSpreadSheetVector> TgmSpreadSheetFormulaAreaReferenceToken::ExtractRow(
    int AIndex, TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    AErrorCode = ecNone;
    TRect bounds;
    GetBounds(bounds);
    // The same as ExtractColumn turned round: AIndex counts down from the top edge and the vector
    // runs across the columns.
    return std::make_unique<TgmSpreadSheetReferenceVector>(View(), ControllerOf(this), true, bounds.Top + AIndex,
                                                           bounds.Left, bounds.Right - bounds.Left + 1);
}

bool TgmSpreadSheetFormulaAreaReferenceToken::ForEach(TgmSpreadSheetForEachCallBack AProc, void* AData,
                                                      TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    TRect bounds;
    // An invalid area fails before the callback has seen a single cell.
    if (!GetBounds(bounds)) {
        AErrorCode = ecRefErr;
        return false;
    }
    return EnumCellValues(this, View(), bounds, AProc, AData, AErrorCode) && AErrorCode == ecNone;
}

void TgmSpreadSheetFormulaAreaReferenceToken::Offset(int ARowOffset, int AColumnOffset)
{
    // The second corner moves first, because the inherited Offset ends by resetting the dimension,
    // which has to follow the change of both corners.
    FRow2.Move(ARowOffset);
    FColumn2.Move(AColumnOffset);
    MarkOffSheet(FRow2, FColumn2, AnchorRow(), AnchorColumn());
    TgmSpreadSheetFormulaReferenceToken::Offset(ARowOffset, AColumnOffset);
}

void TgmSpreadSheetFormulaAreaReferenceToken::GetValue(TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    // Where a single value is asked of an area, it is the one in the top-left cell.
    GetValueAsArrayItem(0, 0, AValue, AErrorCode);
}

void TgmSpreadSheetFormulaAreaReferenceToken::GetValueAsArrayItem(int ARow, int AColumn, TuiVariant& AValue,
                                                                  TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    TRect bounds;
    if (!GetBounds(bounds)) {
        AValue = TuiVariant();
        AErrorCode = ecRefErr;
        return;
    }
    // ARow and AColumn count from the top-left cell, so 1, 0 in B2:C5 reads B3. They are not
    // limited to the area; a larger index would read a cell outside it.
    GetCellValue(View(), bounds.Top + ARow, bounds.Left + AColumn, AValue, AErrorCode);
}

// Picks the one cell of a single-row or single-column area that lines up with the formula's cell.
// For A1:A10 seen from C5, ACell has y 4 and x 2: the row lies inside, the column falls back to 0,
// and A5 is read. Seen from C15 nothing lines up, which gives #VALUE! outside an array formula and
// A1 inside one. An invalid area also gives #VALUE! here, not #REF!.
void TgmSpreadSheetFormulaAreaReferenceToken::GetValueRelatedWithCell(const QPoint& ACell, TuiVariant& AValue,
                                                                      TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    AValue = TuiVariant();
    TRect bounds;
    if (!GetBounds(bounds)) {
        AErrorCode = ecValue;
        return;
    }
    const bool oneColumn = bounds.Left == bounds.Right;
    const bool oneRow = bounds.Top == bounds.Bottom;
    // A block of several rows and columns has no single cell to line up with, whatever the
    // position of the formula.
    if (!oneColumn && !oneRow) {
        AErrorCode = ecValue;
        return;
    }
    const bool rowInside = gmInRange(ACell.y(), bounds.Top, bounds.Bottom);
    const bool columnInside = gmInRange(ACell.x(), bounds.Left, bounds.Right);
    const int row = rowInside ? ACell.y() : bounds.Top;
    const int column = columnInside ? ACell.x() : bounds.Left;
    const bool aligned = (oneColumn && rowInside) || (oneRow && columnInside);
    // An area of one cell is exempt: it is read from any position, since there is no choice to
    // make.
    if (!aligned && !(oneColumn && oneRow)) {
        // Inside an array formula the unaligned cell reads the area's first
        // cell in that direction.
        TgmSpreadSheetCustomFormulaController* controller = ControllerOf(this);
        TgmSpreadSheetCustomFormula* array = nullptr;
        const bool insideArray =
            controller && FOwner && controller->IsPartOfArrayFormula(FOwner->View(), ACell.y(), ACell.x(), &array) != 0;
        if (!insideArray) {
            AErrorCode = ecValue;
            return;
        }
    }
    GetCellValue(View(), row, column, AValue, AErrorCode);
}

// ---------------------------------------------------------------------------
// 3-D tokens

namespace {

TgmSpreadSheetCustomView* LinkSheet(const TgmSpreadSheet3DReferenceCustomLink* ALink)
{
    // Nil for a target that is gone as well as for one that is not a sheet, so callers cannot tell
    // the two apart by this alone; IsDeletedSheet does that.
    return ALink ? dynamic_cast<TgmSpreadSheetCustomView*>(ALink->ActualData()) : nullptr;
}

bool IsDeletedSheet(const TgmSpreadSheet3DReferenceCustomLink* ALink)
{
    // The cast also guards against a nil link, since it gives nil and stops the test before ALink
    // is used. A link that never had a target does not count as deleted.
    return dynamic_cast<const TgmSpreadSheet3DReferenceLink*>(ALink) &&
           TgmSpreadSheetInvalidObject::IsInvalid(ALink->Data());
}

QString LinkPrefix(const TgmSpreadSheet3DReferenceCustomLink* ALink)
{
    return ALink ? ALink->ReferencePrefix() : QString();
}

} // namespace

TgmSpreadSheetFormula3DReferenceToken::TgmSpreadSheetFormula3DReferenceToken(
    std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> ALink, const TgmSpreadSheetReference& ARow,
    const TgmSpreadSheetReference& AColumn)
    : TgmSpreadSheetFormulaReferenceToken(ARow, AColumn), FLink(std::move(ALink))
{
    // The link needs its token to reach the format settings and the workbook when it writes its
    // text.
    if (FLink)
        FLink->SetOwner(this);
}

TgmSpreadSheetCustomView* TgmSpreadSheetFormula3DReferenceToken::View() const
{
    return LinkSheet(FLink.get());
}

bool TgmSpreadSheetFormula3DReferenceToken::ExtractReference(TgmSpreadSheetCustomView*& AView, TRect& AArea)
{
    const bool valid = TgmSpreadSheetFormulaReferenceToken::ExtractReference(AView, AArea);
    // Set after the inherited call, which clears AView. Without a live sheet the answer is false,
    // although the rectangle has been filled in.
    AView = View();
    return valid && AView;
}

bool TgmSpreadSheetFormula3DReferenceToken::IsCellValid()
{
    return View() && TgmSpreadSheetFormulaReferenceToken::IsCellValid();
}

QString TgmSpreadSheetFormula3DReferenceToken::ReferenceToString()
{
    return TgmSpreadSheetReferenceAsString::Build(LinkPrefix(FLink.get()), FRow, FColumn, AnchorRow(), AnchorColumn(),
                                                  R1C1());
}

TgmSpreadSheetFormulaToken* TgmSpreadSheetFormula3DReferenceToken::CopyToken(int ATargetRow, int ATargetColumn) const
{
    // The link is cloned and the new token's constructor takes ownership of it, so the original
    // and the copy can be freed in either order.
    auto* copy = new TgmSpreadSheetFormula3DReferenceToken(CopyLink(FLink.get()), FRow, FColumn);
    MarkOffSheet(copy->FRow, copy->FColumn, ATargetRow, ATargetColumn);
    return copy;
}

void TgmSpreadSheetFormula3DReferenceToken::GetValue(TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    // No live sheet means #REF! with a blank value, and no cell is read.
    if (!View()) {
        AValue = TuiVariant();
        AErrorCode = ecRefErr;
        return;
    }
    TgmSpreadSheetFormulaReferenceToken::GetValue(AValue, AErrorCode);
}

TgmSpreadSheetFormula3DAreaReferenceToken::TgmSpreadSheetFormula3DAreaReferenceToken(
    std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> ALink,
    std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> ALink2, const TgmSpreadSheetReference& ARow,
    const TgmSpreadSheetReference& AColumn, const TgmSpreadSheetReference& ARow2,
    const TgmSpreadSheetReference& AColumn2)
    : TgmSpreadSheetFormulaAreaReferenceToken(ARow, AColumn, ARow2, AColumn2), FLink(std::move(ALink)),
      FLink2(std::move(ALink2))
{
    // Both links get this token as owner; SheetRemoving has to repeat this for a link that it
    // replaces.
    if (FLink)
        FLink->SetOwner(this);
    if (FLink2)
        FLink2->SetOwner(this);
}

TgmSpreadSheetCustomView* TgmSpreadSheetFormula3DAreaReferenceToken::View() const
{
    TgmSpreadSheetCustomView* view = LinkSheet(FLink.get());
    // Falls back on the second link, so a span that lost its first sheet still answers a view. A
    // view therefore does not prove that a span is whole; GetSpanSheets does that.
    return view ? view : LinkSheet(FLink2.get());
}

bool TgmSpreadSheetFormula3DAreaReferenceToken::ExtractReference(TgmSpreadSheetCustomView*& AView, TRect& AArea)
{
    const bool valid = TgmSpreadSheetFormulaAreaReferenceToken::ExtractReference(AView, AArea);
    AView = View();
    return valid && AView;
}

bool TgmSpreadSheetFormula3DAreaReferenceToken::IsCellValid()
{
    return View() && TgmSpreadSheetFormulaAreaReferenceToken::IsCellValid();
}

QString TgmSpreadSheetFormula3DAreaReferenceToken::ReferenceToString()
{
    QString prefix = LinkPrefix(FLink.get());
    const QString prefix2 = LinkPrefix(FLink2.get());
    TgmSpreadSheetCustomView* sheet = LinkSheet(FLink.get());
    TgmSpreadSheetCustomView* sheet2 = LinkSheet(FLink2.get());
    const bool span = IsSheetSpan();
    // The span test still holds when one end is deleted, because it compares Data and the
    // placeholder differs from the live sheet at the other end.
    if (span && (!sheet || !sheet2)) {
        // A span that lost an end sheet is broken as a whole: writing the
        // end that is left would quietly read another area.
        prefix = QStringLiteral("#REF!");
    } else if (span) {
        // Two sheets: the span form Sheet1:Sheet3!A1:B2, quoted as a whole
        // when either name needs it.
        const QString names = sheet->Caption() + u':' + sheet2->Caption();
        const bool quote = sheet->IsCaptionTextDelimited() || sheet2->IsCaptionTextDelimited() ||
                           gmSpreadSheetViewNameNeedsQuotes(sheet->Caption()) ||
                           gmSpreadSheetViewNameNeedsQuotes(sheet2->Caption());
        prefix = TgmSpreadSheetReferenceAsString::BuildViewReference(names, quote);
    } else if (prefix.isEmpty()) {
        // When the first link has no text, the second one names the sheet.
        prefix = prefix2;
    }
    const bool firstInvalid = FRow.ActualValue(AnchorRow()) < 0 || FColumn.ActualValue(AnchorColumn()) < 0;
    const bool secondInvalid = FRow2.ActualValue(AnchorRow()) < 0 || FColumn2.ActualValue(AnchorColumn()) < 0;
    // The sheet outlives the cells here, so the prefix is kept: Sheet1!#REF!.
    if (firstInvalid && secondInvalid)
        return prefix + QStringLiteral("#REF!");
    // Equal corners are written as one cell for a span, as in Sheet1:Sheet3!A1, or when the token
    // is flagged as written that way; otherwise Sheet1!A1:A1 keeps both corners. Whole rows and
    // columns are left out because 3:3 also has equal ends and must stay an area.
    if (FRow == FRow2 && FColumn == FColumn2 && (span || FWrittenAsCell) && !FRow.IsAllItems() &&
        !FColumn.IsAllItems())
        return TgmSpreadSheetReferenceAsString::Build(prefix, FRow, FColumn, AnchorRow(), AnchorColumn(), R1C1());
    return TgmSpreadSheetReferenceAsString::BuildArea(prefix, FRow, FColumn, QString(), FRow2, FColumn2, AnchorRow(),
                                                      AnchorColumn(), R1C1());
}

TgmSpreadSheetFormulaToken* TgmSpreadSheetFormula3DAreaReferenceToken::CopyToken(int ATargetRow,
                                                                                 int ATargetColumn) const
{
    auto* copy = new TgmSpreadSheetFormula3DAreaReferenceToken(CopyLink(FLink.get()), CopyLink(FLink2.get()), FRow,
                                                               FColumn, FRow2, FColumn2);
    // Not a constructor argument; without this line a copy would be written as A1:A1 where the
    // original reads A1.
    copy->FWrittenAsCell = FWrittenAsCell;
    MarkOffSheet(copy->FRow, copy->FColumn, ATargetRow, ATargetColumn);
    MarkOffSheet(copy->FRow2, copy->FColumn2, ATargetRow, ATargetColumn);
    return copy;
}

bool TgmSpreadSheetFormula3DAreaReferenceToken::IsSheetSpan() const
{
    // External links name one sheet each; only links on sheets of this
    // workbook span.
    const auto* link = dynamic_cast<const TgmSpreadSheet3DReferenceLink*>(FLink.get());
    const auto* link2 = dynamic_cast<const TgmSpreadSheet3DReferenceLink*>(FLink2.get());
    // Data is compared, not ActualData, so that an end whose sheet was deleted still counts and
    // the loss can be shown as #REF!. Two links on the same sheet are a plain area.
    return link && link2 && link->Data() && link2->Data() && link->Data() != link2->Data();
}

// Lists the sheets from one end to the other in workbook order. For Sheet3:Sheet1 at indexes 2 and
// 0 the ends are swapped and the sheets at 0, 1 and 2 are returned. It fails, leaving the list
// empty, if an end has no live sheet, the ends belong to different workbooks or an index is
// negative. The list is made afresh on each call, so sheets moved in or out of the range are
// followed.
bool TgmSpreadSheetFormula3DAreaReferenceToken::GetSpanSheets(std::vector<TgmSpreadSheetCustomView*>& ASheets) const
{
    ASheets.clear();
    TgmSpreadSheetCustomView* sheet = LinkSheet(FLink.get());
    TgmSpreadSheetCustomView* sheet2 = LinkSheet(FLink2.get());
    if (!sheet || !sheet2 || sheet->SpreadSheet() != sheet2->SpreadSheet() || !sheet->SpreadSheet())
        return false;
    TgmCustomSpreadSheet* book = sheet->SpreadSheet();
    int first = sheet->Index();
    int last = sheet2->Index();
    if (first < 0 || last < 0)
        return false;
    if (first > last)
        std::swap(first, last);
    ASheets.reserve(size_t(last - first + 1));
    for (int i = first; i <= last; ++i)
        ASheets.push_back(book->Sheets(i));
    return true;
}

// Adjusts a span before one of its end sheets is deleted, and answers whether it changed anything.
// It has to run while the sheet is still live and in its workbook, because GetSpanSheets needs
// both ends. A sheet between the ends needs no change, since the next listing simply leaves it
// out.
bool TgmSpreadSheetFormula3DAreaReferenceToken::SheetRemoving(TgmSpreadSheetCustomView* ASheet)
{
    if (!ASheet || !IsSheetSpan())
        return false;
    TgmSpreadSheetCustomView* sheet = LinkSheet(FLink.get());
    TgmSpreadSheetCustomView* sheet2 = LinkSheet(FLink2.get());
    std::vector<TgmSpreadSheetCustomView*> sheets;
    if ((ASheet != sheet && ASheet != sheet2) || !GetSpanSheets(sheets))
        return false;
    // The span's sheets run in workbook order whichever way its ends were
    // written: the deleted end hands over to its neighbour inside.
    TgmSpreadSheetCustomView* inward = ASheet == sheets.front() ? sheets[1] : sheets[sheets.size() - 2];
    // The link is chosen by the sheet it names, not by position, because a span may be written
    // backwards.
    std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink>& link = ASheet == sheet ? FLink : FLink2;
    link = std::make_unique<TgmSpreadSheet3DReferenceLink>(inward);
    link->SetOwner(this);
    // A span of two sheets shrinks to one: Sheet1:Sheet2 without Sheet2 has both ends on Sheet1.
    // Its text must then go on as Sheet1!A1 where it was Sheet1:Sheet2!A1, so equal corners are
    // flagged as a cell.
    if (!IsSheetSpan())
        FWrittenAsCell = FRow == FRow2 && FColumn == FColumn2;
    ResetDimension();
    return true;
}

bool TgmSpreadSheetFormula3DAreaReferenceToken::RefersToView(TgmSpreadSheetCustomView* AView) const
{
    // A plain area refers to the one sheet that View answers; only a span has to look through its
    // whole list, where the sheets between the ends count too.
    if (!IsSheetSpan())
        return View() == AView;
    std::vector<TgmSpreadSheetCustomView*> sheets;
    return AView && GetSpanSheets(sheets) && std::find(sheets.begin(), sheets.end(), AView) != sheets.end();
}

bool TgmSpreadSheetFormula3DAreaReferenceToken::ForEach(TgmSpreadSheetForEachCallBack AProc, void* AData,
                                                        TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    if (!IsSheetSpan()) {
        // A deleted sheet is a lost reference, as its text says (#REF!A1:B2),
        // not a value that is missing.
        if (!View() && (IsDeletedSheet(FLink.get()) || IsDeletedSheet(FLink2.get()))) {
            AErrorCode = ecRefErr;
            return false;
        }
        // An area whose link leads to no sheet and is not a deleted one goes on to the plain walk,
        // where the lack of view data gives #N/A for valid bounds.
        return TgmSpreadSheetFormulaAreaReferenceToken::ForEach(AProc, AData, AErrorCode);
    }
    std::vector<TgmSpreadSheetCustomView*> sheets;
    TRect bounds;
    // The same rectangle is used on each sheet, so the bounds are resolved once, and a broken span
    // fails before any callback.
    if (!GetSpanSheets(sheets) || !GetBounds(bounds)) {
        AErrorCode = ecRefErr;
        return false;
    }
    // The sheets one after another, each walked as a plain area would be.
    for (TgmSpreadSheetCustomView* sheet : sheets)
        if (!EnumCellValues(this, sheet, bounds, AProc, AData, AErrorCode) || AErrorCode != ecNone)
            return false;
    return true;
}

void TgmSpreadSheetFormula3DAreaReferenceToken::EnumReferences(const TgmSpreadSheetFormulaEnumReferenceTokensProc& AProc,
                                                               bool AProcessDefinedNames)
{
    std::vector<TgmSpreadSheetCustomView*> sheets;
    TgmSpreadSheetCustomView* view = nullptr;
    TRect area;
    // A plain area or a broken span takes the ordinary route. The area class is named in the last
    // test because the view is not needed here: the sheets come from the list.
    if (!IsSheetSpan() || !GetSpanSheets(sheets) ||
        !TgmSpreadSheetFormulaAreaReferenceToken::ExtractReference(view, area)) {
        TgmSpreadSheetFormulaAreaReferenceToken::EnumReferences(AProc, AProcessDefinedNames);
        return;
    }
    TgmSpreadSheetFormulaToken::EnumReferences(AProc, AProcessDefinedNames);
    const TRect ordered = gmSpreadSheetValidateArea(
        TRect(std::min(area.Left, area.Right), std::min(area.Top, area.Bottom), std::max(area.Left, area.Right),
              std::max(area.Top, area.Bottom)));
    // Every sheet of the span, so that a change on any of them recalculates.
    for (TgmSpreadSheetCustomView* sheet : sheets)
        AProc(ordered, sheet, this);
}

namespace {

// A span has no single value: #VALUE!, or #REF! once an end sheet is gone.
bool SpanAsValue(const TgmSpreadSheetFormula3DAreaReferenceToken* AToken, TuiVariant& AValue,
                 TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    if (!AToken->IsSheetSpan())
        return false;
    std::vector<TgmSpreadSheetCustomView*> sheets;
    AValue = TuiVariant();
    // The list itself is not used; building it shows whether both ends are still there.
    AErrorCode = AToken->GetSpanSheets(sheets) ? ecValue : ecRefErr;
    return true;
}

} // namespace

void TgmSpreadSheetFormula3DAreaReferenceToken::GetValueAsArrayItem(int ARow, int AColumn, TuiVariant& AValue,
                                                                    TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    if (!SpanAsValue(this, AValue, AErrorCode))
        TgmSpreadSheetFormulaAreaReferenceToken::GetValueAsArrayItem(ARow, AColumn, AValue, AErrorCode);
}

void TgmSpreadSheetFormula3DAreaReferenceToken::GetValueRelatedWithCell(const QPoint& ACell, TuiVariant& AValue,
                                                                        TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    if (!SpanAsValue(this, AValue, AErrorCode))
        TgmSpreadSheetFormulaAreaReferenceToken::GetValueRelatedWithCell(ACell, AValue, AErrorCode);
}

std::unique_ptr<TgmSpreadSheetVector>
TgmSpreadSheetFormula3DAreaReferenceToken::ExtractColumn(int AIndex, TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    std::unique_ptr<TgmSpreadSheetVector> vector =
        TgmSpreadSheetFormulaAreaReferenceToken::ExtractColumn(AIndex, AErrorCode);
    TuiVariant value;
    // For a span the vector is still returned, but with an error code set, so the caller must look
    // at AErrorCode before reading from it. For a plain area the code stays as ExtractColumn left
    // it.
    SpanAsValue(this, value, AErrorCode);
    return vector;
}

std::unique_ptr<TgmSpreadSheetVector>
TgmSpreadSheetFormula3DAreaReferenceToken::ExtractRow(int AIndex, TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    std::unique_ptr<TgmSpreadSheetVector> vector = TgmSpreadSheetFormulaAreaReferenceToken::ExtractRow(AIndex, AErrorCode);
    TuiVariant value;
    // As in ExtractColumn, only the error code matters and the blank value is dropped.
    SpanAsValue(this, value, AErrorCode);
    return vector;
}

// ---------------------------------------------------------------------------
// Reference vector

TgmSpreadSheetReferenceVector::TgmSpreadSheetReferenceVector(TgmSpreadSheetCustomView* AView,
                                                             TgmSpreadSheetCustomFormulaController* AFormulaController,
                                                             bool AIsRow, int ATableItemIndex, int AAnchorItemsIndex,
                                                             int ALength)
    : FView(AView), FFormulaController(AFormulaController), FIsRow(AIsRow), FLength(std::max(ALength, 0)),
      FTableItemIndex(ATableItemIndex)
{
    FAnchorItemsIndex = AAnchorItemsIndex;
    // A row vector runs across the columns and a column vector down the rows, so the limit is that
    // of the other direction. Only a vector that starts at 0 and covers the full limit counts as
    // whole.
    FIsAllItems =
        AAnchorItemsIndex == 0 && ALength == (AIsRow ? gmSpreadSheetMaxColumnIndex : gmSpreadSheetMaxRowIndex) + 1;
    // Without a view FViewData stays nil, and GetItem then answers #REF! for any index instead of
    // failing.
    if (!AView)
        return;
    FViewData = dynamic_cast<IgmSpreadSheetViewData*>(AView);
    if (!FViewData)
        throw EgmSpreadSheetError(sgmErrorViewDataNotSupported.Text());
}

TgmSpreadSheetVectorValue TgmSpreadSheetReferenceVector::GetItem(int AIndex) const
{
    if (!FViewData)
        return TgmSpreadSheetVectorValue::Create(QStringLiteral("#REF!"), ecRefErr);
    // Widened before the addition so that a large index cannot wrap round to a valid cell. For a
    // column vector anchored at row 10, index 2 is row 12.
    const qint64 along = qint64(FAnchorItemsIndex) + AIndex;
    const qint64 row = FIsRow ? FTableItemIndex : along;
    const qint64 column = FIsRow ? along : FTableItemIndex;
    if (row < 0 || row > gmSpreadSheetMaxRowIndex || column < 0 || column > gmSpreadSheetMaxColumnIndex)
        return TgmSpreadSheetVectorValue::Create(TuiVariant(), ecRefErr);
    TuiVariant value;
    TgmSpreadSheetFormulaErrorCode code = ecNone;
    if (FFormulaController) {
        // The controller supplies the value and the error code, formula cells included.
        FFormulaController->GetCellValue(FView, FViewData, int(row), int(column), code, value);
    } else if (IgmSpreadSheetCellData* cell = FViewData->GetCellData(int(row), int(column))) {
        if (cell->GetDataType() == cdtError) {
            // Without a controller the cell is read as stored: an error gives its code and its
            // text, while a formula cell stays blank because its result is not worked out here.
            code = cell->GetAsError();
            value = gmSpreadSheetErrorCodeToString(code);
        } else if (cell->GetDataType() != cdtFormula) {
            value = cell->GetAsVariant();
        }
    }
    return TgmSpreadSheetVectorValue::Create(value, code);
}

// Finds the next filled cell along the vector, given and answered as an index relative to its
// anchor: with the anchor at 10 and AIndex 2, a filled row 15 answers 5. The answer is not limited
// to the length of the vector, so the caller has to compare it.
int TgmSpreadSheetReferenceVector::GetNextItemIndex(int AIndex, bool AForward) const
{
    if (!FViewData)
        return -1;
    const int along = FAnchorItemsIndex + AIndex;
    const int next = FIsRow ? FViewData->GetNextColumnWithNonEmptyCell(FTableItemIndex, along, AForward)
                            : FViewData->GetNextRowWithNonEmptyCell(along, FTableItemIndex, AForward);
    const int index = next - FAnchorItemsIndex;
    // When the search stays on the same cell, the index is moved one step by hand; a loop over the
    // items would otherwise never end.
    if (index == AIndex)
        return AForward ? AIndex + 1 : AIndex - 1;
    return index;
}

// ---------------------------------------------------------------------------
// Temporary references

TgmSpreadSheetFormulaToken* gmSpreadSheetCreateReferenceToken(TgmSpreadSheetCustomView* ASheet, const TRect& AArea)
{
    // A span from the first index to the sheet's limit is a whole row or
    // column; other ends are absolute indexes clamped to the sheet.
    auto span = [](int AFirst, int ALast, int ALimit, bool AMayBeWhole, TgmSpreadSheetReference& A1,
                   TgmSpreadSheetReference& A2) {
        // An index outside the sheet is pulled to its edge, so -2 becomes 0. The test for a whole
        // span below uses the values as they were passed in.
        A1 = TgmSpreadSheetReference::Create(std::clamp(AFirst, 0, ALimit), true);
        A2 = TgmSpreadSheetReference::Create(std::clamp(ALast, 0, ALimit), true);
        if (AMayBeWhole && AFirst <= 0 && ALast >= ALimit) {
            A1.AllItems();
            A2.AllItems();
        }
    };
    TgmSpreadSheetReference top, bottom, left, right;
    const bool wholeRows = AArea.Left <= 0 && AArea.Right >= gmSpreadSheetMaxColumnIndex;
    // The rows go first because the call for the columns asks whether they came out whole; all
    // rows of columns 1 to 2 give B:C.
    span(AArea.Top, AArea.Bottom, gmSpreadSheetMaxRowIndex, true, top, bottom);
    // The whole sheet is written A:XFD: only its rows are whole.
    span(AArea.Left, AArea.Right, gmSpreadSheetMaxColumnIndex, wholeRows && !top.IsAllItems(), left, right);
    // Decided on the area as given, before any clamping.
    const bool oneCell = AArea.Left == AArea.Right && AArea.Top == AArea.Bottom;
    // Without a sheet the token carries no link. In each case the token is created with new and
    // passes to the caller.
    if (!ASheet) {
        if (oneCell)
            return new TgmSpreadSheetFormulaReferenceToken(top, left);
        return new TgmSpreadSheetFormulaAreaReferenceToken(top, left, bottom, right);
    }
    if (oneCell)
        return new TgmSpreadSheetFormula3DReferenceToken(std::make_unique<TgmSpreadSheet3DReferenceLink>(ASheet), top,
                                                         left);
    // Two separate links, since each is owned by its own member; they lead to the same sheet, so
    // the token is no span.
    return new TgmSpreadSheetFormula3DAreaReferenceToken(std::make_unique<TgmSpreadSheet3DReferenceLink>(ASheet),
                                                         std::make_unique<TgmSpreadSheet3DReferenceLink>(ASheet), top,
                                                         left, bottom, right);
}

void AddTemporary3DReference(TgmSpreadSheetFormulaResult& AResult, TgmSpreadSheetCustomView* ASheet,
                             const TRect& AArea)
{
    AResult.AddTemporary(gmSpreadSheetCreateReferenceToken(ASheet, AArea));
}

// ---------------------------------------------------------------------------
// Cell enumeration

bool EnumCellValues(TgmSpreadSheetFormulaToken* AToken, TgmSpreadSheetCustomView* AView, const TRect& AArea,
                    TgmSpreadSheetForEachCallBack AProc, void* AData, TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    // The limits are checked before anything is read, as the bounds of an area may still reach
    // beyond the sheet.
    if (!gmInRange(AArea.Top, 0, gmSpreadSheetMaxRowIndex) || !gmInRange(AArea.Bottom, 0, gmSpreadSheetMaxRowIndex) ||
        !gmInRange(AArea.Left, 0, gmSpreadSheetMaxColumnIndex) || !gmInRange(AArea.Right, 0, gmSpreadSheetMaxColumnIndex)) {
        AErrorCode = ecRefErr;
        return false;
    }
    IgmSpreadSheetViewData* data = ViewDataFor(AToken, AView);
    // Without cell data there is nothing to walk, which is reported as #N/A, unlike an area off
    // the sheet, which is #REF!.
    if (!data) {
        AErrorCode = ecNA;
        return false;
    }
    TgmSpreadSheetCustomFormulaController* controller = ControllerOf(AToken);
    // The walk stops at the last column and row the sheet reports, so a whole column does not
    // visit every possible row. Blank cells beyond that point are neither passed to the callback
    // nor folded.
    const int right = std::min(AArea.Right, data->GetMaxColumnIndex());
    const int bottom = std::min(AArea.Bottom, data->GetMaxRowIndex());
    // Looked up once for the whole walk, since the callback stays the same.
    const TgmSpreadSheetBlankRunFold fold = gmSpreadSheetBlankRunFolding(AProc);
    // Asked before and after each read, because reading a cell may calculate its formula and so
    // discover a circle. The walk then ends with the answer so far and leaves it to the caller to
    // notice the circle.
    auto circular = [controller] { return controller && controller->CircularReference(); };
    bool answer = true;
    // Cells are visited column by column, each from top to bottom; the first row of a column is
    // read even if it is blank.
    for (int column = AArea.Left; column <= right; ++column) {
        int row = AArea.Top;
        while (row <= bottom) {
            if (circular())
                return answer;
            TuiVariant value;
            // A text stays a text whoever made it: a formula's "7" is no number.
            AToken->GetCellValue(AView, row, column, value, AErrorCode);
            if (circular())
                return answer;
            TgmSpreadSheetForEachCellInfo info{column, row, AView};
            answer = AProc(value, false, AErrorCode, AData, &info);
            // A refusal by the callback or an error ends the whole walk, not just this column.
            if (!answer || AErrorCode != ecNone)
                return answer;
            // Leaves before the search, which would answer the bottom row again and repeat it
            // without end.
            if (row >= bottom)
                break;
            const int next = NextRowWithCell(data, row, column, bottom);
            // Counts the blank rows strictly between the two: from row 2 to row 6 there are 3,
            // rows 3 to 5. The fold handles them in one call that starts at row + 1, and row 6 is
            // then read as usual.
            const int skipped = next - row - 1;
            if (skipped > 0 && fold) {
                const TgmSpreadSheetForEachCellInfo first{column, row + 1, AView};
                answer = fold(AProc, AData, skipped, first, AErrorCode);
                if (!answer || AErrorCode != ecNone)
                    return answer;
            }
            row = next;
        }
    }
    return answer;
}
