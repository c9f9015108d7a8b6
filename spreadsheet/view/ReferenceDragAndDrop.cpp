// Dragging the highlighted references of an edited formula.
#include "spreadsheet/view/ReferenceDragAndDrop.h"

#include "platform/Localizer.h"
#include "platform/ScopeExit.h"
#include "spreadsheet/formulas/WorkbookFormulaParser.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/references/ReferenceText.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/EditingController.h"
#include "spreadsheet/view/InplaceEdit.h"
#include "spreadsheet/view/ReferenceHighlighter.h"
#include "spreadsheet/view/TableViewController.h"
#include "spreadsheet/view/TableViewInfo.h"

// --- common part -------------------------------------------------------------------------------

TgmSpreadSheetTableViewEditingController*
TgmSpreadSheetTableViewReferenceHighlighterCustomDragAndDropObject::EditingController() const
{
    // Edit and Highlighter both go through here, so a missing controller makes all three answer
    // null and callers need test only the last link.
    TgmSpreadSheetTableViewController* controller = TableController();
    return controller ? controller->EditingController() : nullptr;
}

IgmSpreadSheetInplaceEdit* TgmSpreadSheetTableViewReferenceHighlighterCustomDragAndDropObject::Edit() const
{
    TgmSpreadSheetTableViewEditingController* editing = EditingController();
    return editing ? editing->Edit() : nullptr;
}

TgmSpreadSheetTableViewReferenceHighlighter*
TgmSpreadSheetTableViewReferenceHighlighterCustomDragAndDropObject::Highlighter() const
{
    TgmSpreadSheetTableViewEditingController* editing = EditingController();
    return editing ? editing->ReferenceHighlighter() : nullptr;
}

void TgmSpreadSheetTableViewReferenceHighlighterCustomDragAndDropObject::BeforeBeginDragAndDrop()
{
    TgmSpreadSheetCustomTableViewDragAndDropObject::BeforeBeginDragAndDrop();
    TgmSpreadSheetTableViewEditingController* editing = EditingController();
    TgmSpreadSheetCustomHitTest* hitTest = HitTest();
    // The order of the tests counts: InitializeReference uses the hit test without checking it,
    // and it may add a reference to the list, so it runs only when everything else is in place. If
    // any test fails, the drag is called off before it starts.
    if (!editing || !editing->IsEditing() || !Edit() || !Layout() || !hitTest || !InitializeReference()) {
        Finish(false);
        return;
    }
    FContentRect = Layout()->CellsArea();
    // The cursor is taken once from the element under the press and is then independent of what
    // the mouse passes over.
    FCursor = hitTest->HitObject() ? hitTest->HitObject()->GetCursor(*hitTest) : crDefault;
    // The starting area is kept for EndDragAndDrop, which writes it back when the drag is
    // cancelled.
    FPrevCellArea = FReference->Area;
    FBounds = FReference->DisplayBounds;
}

bool TgmSpreadSheetTableViewReferenceHighlighterCustomDragAndDropObject::InitializeReference()
{
    TgmSpreadSheetTableViewReferenceHighlighter* highlighter = Highlighter();
    if (!highlighter)
        return false;
    // The low 16 bits of the hit data hold the reference's index, and the resize object reads the
    // corner from the bits above. A value of 0x20003 means reference 3, corner 2.
    FReferenceIndex = int(HitTest()->HitObjectData() & 0xFFFF);
    // The index comes from the hit test, so it is checked against the list as it is now.
    if (FReferenceIndex >= highlighter->ReferenceCount())
        return false;
    FReference = highlighter->References(FReferenceIndex);
    return true;
}

void TgmSpreadSheetTableViewReferenceHighlighterCustomDragAndDropObject::BeginDragAndDrop()
{
    TgmSpreadSheetCustomTableViewDragAndDropObject::BeginDragAndDrop();
    FCapturePoint = TranslateCoords(CurMousePos());
}

bool TgmSpreadSheetTableViewReferenceHighlighterCustomDragAndDropObject::GetCellAtAbsolutePoint(
    const QPoint& P, int& ARow, int& AColumn) const
{
    if (!TgmSpreadSheetCustomTableViewDragAndDropObject::GetCellAtAbsolutePoint(P, ARow, AColumn))
        return false;
    if (TgmSpreadSheetTableView* view = TableView()) {
        // A cell inside a merged area is replaced by the area's top left cell, so a reference
        // never starts in the covered part of a merge.
        const TRect merged = view->GetMergedArea(ARow, AColumn);
        ARow = merged.Top;
        AColumn = merged.Left;
    }
    return true;
}

// Positions arrive here after offsets were added and may lie outside the sheet, for instance at
// -1. Subclasses call this first and then narrow the range further.
void TgmSpreadSheetTableViewReferenceHighlighterCustomDragAndDropObject::CorrectCellPosition(int& ARow, int& AColumn)
{
    AColumn = std::clamp(AColumn, 0, gmSpreadSheetMaxColumnIndex);
    ARow = std::clamp(ARow, 0, gmSpreadSheetMaxRowIndex);
}

void TgmSpreadSheetTableViewReferenceHighlighterCustomDragAndDropObject::DragAndDrop(const QPoint& P,
                                                                                    bool& AAccepted)
{
    TgmSpreadSheetCustomTableViewDragAndDropObject::DragAndDrop(P, AAccepted);
}

void TgmSpreadSheetTableViewReferenceHighlighterCustomDragAndDropObject::EndDragAndDrop(bool AAccepted)
{
    // Each step of the drag has already changed the formula, so cancelling means writing the old
    // area back. A drag called off before it had a reference has nothing to restore.
    if (!AAccepted && FReference)
        ApplyArea(FPrevCellArea, false);
    TgmSpreadSheetCustomTableViewDragAndDropObject::EndDragAndDrop(AAccepted);
}

// One step of a drag: the reference's text is replaced inside the formula, and the list of
// references is moved along with it. Text, positions and lengths must change together, because the
// next step cuts the text by the stored values.
void TgmSpreadSheetTableViewReferenceHighlighterCustomDragAndDropObject::ApplyArea(const TRect& AArea, bool AForce)
{
    TgmSpreadSheetTableViewEditingController* editing = EditingController();
    IgmSpreadSheetInplaceEdit* edit = Edit();
    TgmSpreadSheetTableViewReferenceHighlighter* highlighter = Highlighter();
    TgmSpreadSheetTableView* view = TableView();
    // Editing may have ended meanwhile (Escape in the editor): nothing is
    // left to rewrite.
    if (!editing || !editing->IsEditing() || !edit || !highlighter || !view || !FReference)
        return;
    const TRect area = gmSpreadSheetNormalizedArea(AArea);
    // Most mouse moves stay within the same cells, and the text is then left alone. AForce is for
    // a new reference, whose area is known but whose text is not yet written.
    if (!AForce && area == FReference->Area)
        return;
    const QString text = gmSpreadSheetBuildAreaReference(area, view->SpreadSheet()->OptionsView()->R1C1Reference(),
                                                         editing->EditRow(), editing->EditColumn());
    const int delta = int(text.size()) - FReference->Length;
    const QString old = edit->Text();
    const int start = std::clamp(FReference->PositionInText - 1, 0, int(old.size()));
    // PositionInText counts from 1 and QString from 0. In =A1+B2 the first reference has position
    // 2 and length 2. If its new text is A1:B3, start is 1 and the parts "=", "A1:B3" and "+B2"
    // are joined. The limits keep a stale position inside the text.
    const QString value = old.left(start) + text + old.mid(std::min(int(old.size()), start + FReference->Length));

    // Called before the area changes, so that the old frame is repainted as well. The scope exit
    // below does the same for the new one.
    highlighter->Invalidate();
    FReference->Area = area;
    if (TgmSpreadSheetTableViewInfo* layout = Layout())
        FReference->DisplayBounds = layout->GetAreaBounds(area);
    FReference->Length = int(text.size());
    highlighter->CalculateColors();
    // References behind this one move by the change in length, those before it stay. In the
    // example above the change is 3 and B2 goes from position 5 to 8. This relies on the list
    // being in text order.
    if (delta != 0)
        for (int i = FReferenceIndex + 1; i < highlighter->ReferenceCount(); ++i)
            highlighter->References(i)->PositionInText += delta;

    // The editor's own change notice stays off: the references are kept in
    // step here, not read again from the text.
    TuiScopeExit after([&] {
        // This runs on leaving the method, when the editor already has its new text, and also if
        // one of the calls below throws.
        editing->UpdateEditPosition();
        highlighter->Invalidate();
        view->Invalidate();
    });
    edit->SetText(value);
    edit->SetModified(true);
    // The caret goes right behind the reference: position 2 and length 5 give 6, the place after
    // =A1:B3.
    edit->SetCaretPosition(FReference->PositionInText + FReference->Length - 1);
    // The colours are applied by position, so the new text has to be in the editor and the
    // positions moved before this call.
    highlighter->HighlightReferences(edit);
}

// --- move --------------------------------------------------------------------------------------

void TgmSpreadSheetTableViewReferenceHighlighterMoveDragAndDropObject::BeginDragAndDrop()
{
    // The base stores FCapturePoint, which the search for the grabbed cell below needs.
    TgmSpreadSheetTableViewReferenceHighlighterCustomDragAndDropObject::BeginDragAndDrop();
    // The cell under the press, taken inside the frame even when the press
    // was on its outer band.
    const TRect inner(FBounds.Left, FBounds.Top, std::max(FBounds.Left, FBounds.Right - 1),
                      std::max(FBounds.Top, FBounds.Bottom - 1));
    int row = FReference->Area.Top;
    int column = FReference->Area.Left;
    // When no cell is found at the press, the top left cell counts as the grabbed one and both
    // offsets become 0.
    if (!GetCellAtLayoutPoint(ConstrainPoint(FCapturePoint, inner), row, column)) {
        row = FReference->Area.Top;
        column = FReference->Area.Left;
    }
    // The cell found may lie outside the reference, for example when a merged area starts further
    // up. Without the limit the reference would jump at the first move.
    row = std::clamp(row, FReference->Area.Top, FReference->Area.Bottom);
    column = std::clamp(column, FReference->Area.Left, FReference->Area.Right);
    // The offsets lead from the grabbed cell back to the top left one and are 0 or negative. For
    // columns 2 to 4 grabbed at 3 the offset is -1, so a move to column 7 puts the left edge at 6.
    FColumnDelta = FReference->Area.Left - column;
    FRowDelta = FReference->Area.Top - row;
}

void TgmSpreadSheetTableViewReferenceHighlighterMoveDragAndDropObject::CorrectCellPosition(int& ARow, int& AColumn)
{
    TgmSpreadSheetTableViewReferenceHighlighterCustomDragAndDropObject::CorrectCellPosition(ARow, AColumn);
    const TRect& area = FReference->Area;
    // The top left cell must leave room for the whole area. Three rows give top - bottom = -2, so
    // the last allowed row is two before the end of the sheet. A reference to whole columns can
    // only stay at row 0.
    ARow = std::min(ARow, area.Top - area.Bottom + gmSpreadSheetMaxRowIndex);
    AColumn = std::min(AColumn, area.Left - area.Right + gmSpreadSheetMaxColumnIndex);
}

void TgmSpreadSheetTableViewReferenceHighlighterMoveDragAndDropObject::DragAndDrop(const QPoint& P, bool& AAccepted)
{
    AAccepted = true;
    int row = -1;
    int column = -1;
    // Away from the cells the reference keeps its last place, and the drag goes on.
    if (GetCellAtLayoutPoint(P, row, column)) {
        row += FRowDelta;
        column += FColumnDelta;
        CorrectCellPosition(row, column);
        const TRect& area = FReference->Area;
        // The right and bottom edges are derived from the current size, so a move never changes
        // how many cells the reference covers.
        ApplyArea(TRect(column, row, column + area.Right - area.Left, row + area.Bottom - area.Top), false);
    }
    TgmSpreadSheetTableViewReferenceHighlighterCustomDragAndDropObject::DragAndDrop(P, AAccepted);
}

// --- resize ------------------------------------------------------------------------------------

void TgmSpreadSheetTableViewReferenceHighlighterResizeDragAndDropObject::BeforeBeginDragAndDrop()
{
    TgmSpreadSheetTableViewReferenceHighlighterCustomDragAndDropObject::BeforeBeginDragAndDrop();
    // When the base has called the drag off there may be no reference to read.
    if (Finished())
        return;
    FCellsArea = FReference->Area;
    // The corner is in the bits above the index. The limit keeps any value within the four corners
    // before it is cast.
    FCorner = TgmCorner(std::clamp<std::intptr_t>(HitTest()->HitObjectData() >> 16, 0, 3));
    // The frame's corners are mirrored on the screen.
    if (IsRightToLeftLayout())
        FCorner = TgmCorner(FCorner ^ 1);
}

// On entry the row and column are the cell under the mouse. An edge takes that cell in only once
// the mouse is past its middle: with the right edge dragged into the left half of column 5, the
// result is column 4.
void TgmSpreadSheetTableViewReferenceHighlighterResizeDragAndDropObject::GetResizeCell(const QPoint& AP, int& ARow,
                                                                                      int& AColumn)
{
    const TRect bounds = GetAbsoluteCellBounds(ARow, AColumn, false);
    const QPoint middle((bounds.Left + bounds.Right) / 2, (bounds.Top + bounds.Bottom) / 2);
    const QPoint p = CorrectPointForRightToLeft(AP);
    const bool right = FCorner == coTopRight || FCorner == coBottomRight;
    const bool bottom = FCorner == coBottomLeft || FCorner == coBottomRight;
    if (right && p.x() < middle.x())
        --AColumn;
    else if (!right && p.x() > middle.x())
        ++AColumn;
    // In the upper half of row 0 a bottom corner gives row -1. The caller's CorrectCellPosition
    // brings it back into the sheet.
    if (bottom && p.y() < middle.y())
        --ARow;
    else if (!bottom && p.y() > middle.y())
        ++ARow;
    if (TgmSpreadSheetTableView* view = TableView()) {
        // The row and column may have just left the sheet, so they are limited for this lookup
        // only.
        const TRect merged = view->GetMergedArea(std::clamp(ARow, 0, gmSpreadSheetMaxRowIndex),
                                                 std::clamp(AColumn, 0, gmSpreadSheetMaxColumnIndex));
        // A single cell leaves the result as it was. Only a real merged area replaces it with its
        // top left cell.
        if (merged.Left != merged.Right || merged.Top != merged.Bottom) {
            ARow = merged.Top;
            AColumn = merged.Left;
        }
    }
}

// Two edges follow the mouse while the opposite two stay as the anchor, starting from the area of
// the previous step.
TRect TgmSpreadSheetTableViewReferenceHighlighterResizeDragAndDropObject::AreaForCell(int ARow, int AColumn)
{
    TRect area = FCellsArea;
    if (FCorner == coTopLeft || FCorner == coTopRight)
        area.Top = ARow;
    else
        area.Bottom = ARow;
    if (FCorner == coTopLeft || FCorner == coBottomLeft)
        area.Left = AColumn;
    else
        area.Right = AColumn;
    // Once the dragged edge crosses its anchor, the corner changes sides. If columns 1 to 3 are
    // dragged by the right edge to column 0, the area becomes 0 to 1 and the next step moves the
    // left edge, with column 1 still fixed.
    if (area.Right < area.Left)
        FCorner = TgmCorner(FCorner ^ 1);
    if (area.Bottom < area.Top)
        FCorner = TgmCorner(FCorner ^ 2);
    return gmSpreadSheetValidateArea(gmSpreadSheetNormalizedArea(area));
}

void TgmSpreadSheetTableViewReferenceHighlighterResizeDragAndDropObject::DragAndDrop(const QPoint& P,
                                                                                    bool& AAccepted)
{
    AAccepted = true;
    int row = -1;
    int column = -1;
    if (GetCellAtLayoutPoint(P, row, column)) {
        // The half-cell rule can step off the sheet, so the limits are applied after it and before
        // the area is built.
        GetResizeCell(ClientToContent(P), row, column);
        CorrectCellPosition(row, column);
        // The result is kept because the next step starts from it, together with the corner
        // AreaForCell may have changed.
        FCellsArea = AreaForCell(row, column);
        ApplyArea(FCellsArea, false);
    }
    TgmSpreadSheetTableViewReferenceHighlighterCustomDragAndDropObject::DragAndDrop(P, AAccepted);
}

// --- add area ----------------------------------------------------------------------------------

void TgmSpreadSheetTableViewReferenceHighlighterAddAreaDragAndDropObject::BeforeBeginDragAndDrop()
{
    TgmSpreadSheetTableViewReferenceHighlighterResizeDragAndDropObject::BeforeBeginDragAndDrop();
    // The base took a corner from the hit data, which for a new reference does not describe one.
    // The pressed cell is the anchor, so the drag starts from the bottom right, in a right-to-left
    // layout too.
    FCorner = coBottomRight;
}

// Instead of looking up an existing reference this one makes an empty entry at the caret and puts
// it in the list. Its text is written later, in BeginDragAndDrop.
bool TgmSpreadSheetTableViewReferenceHighlighterAddAreaDragAndDropObject::InitializeReference()
{
    TgmSpreadSheetTableViewReferenceHighlighter* highlighter = Highlighter();
    IgmSpreadSheetInplaceEdit* edit = Edit();
    TgmSpreadSheetTableViewInfo* layout = Layout();
    if (!highlighter || !edit || !layout)
        return false;
    // The caret counts from 0 and the positions in the list from 1.
    int position = edit->CaretPosition() + 1;
    // The new reference goes at the caret, or before the reference the
    // caret stands in; the list stays in text order, so that the positions
    // that follow it are the ones a longer text moves.
    int index = 0;
    for (int i = 0; i < highlighter->ReferenceCount(); ++i) {
        const TgmSpreadSheetFormulaReferenceInfo* reference = highlighter->References(i);
        if (reference->PositionInText >= position)
            break;
        index = i + 1;
        // In =A1+B2 a caret between A and 1 gives position 3, which lies within 2 to 3, so the new
        // reference goes to position 2, index 0. A caret behind A1 gives 4, and it goes to index
        // 1.
        if (position <= reference->PositionInText + reference->Length - 1) {
            position = reference->PositionInText;
            index = i;
            break;
        }
    }
    int row = -1;
    int column = -1;
    if (!GetCellAtLayoutPoint(TranslateCoords(HitTest()->HitPoint()), row, column))
        throw EgmSpreadSheetError(uiFormat(sgmErrorInternal, {QStringLiteral("AddAreaDragAndDropObject")}));
    auto reference = std::make_unique<TgmSpreadSheetFormulaReferenceInfo>();
    reference->PositionInText = position;
    // With length 0 the first ApplyArea replaces nothing and inserts its text, and the references
    // behind move by the full length of it.
    reference->Length = 0;
    reference->Area = TRect(column, row, column, row);
    reference->DisplayBounds = layout->GetAreaBounds(reference->Area);
    // The pointer is taken before the entry is moved into the highlighter, which owns it from then
    // on.
    FReference = reference.get();
    FReferenceIndex = index;
    highlighter->InsertReference(index, std::move(reference));
    return true;
}

void TgmSpreadSheetTableViewReferenceHighlighterAddAreaDragAndDropObject::BeginDragAndDrop()
{
    TgmSpreadSheetTableViewReferenceHighlighterResizeDragAndDropObject::BeginDragAndDrop();
    // The area already equals the reference's own, so without forcing ApplyArea would return at
    // once. The text thus appears on the press, before the mouse has moved to another cell.
    ApplyArea(FReference->Area, true);
}
