/*
 * Places floating objects on a sheet and keeps the sheet's ordered list of them. A container has
 * two anchor points and a transform; its calculator turns these into a pixel rectangle with
 * CalculateBounds and writes a rectangle back into them with UpdateAnchors, so code that must keep
 * an object in place reads the bounds, makes its change and re-anchors. Setters collect change
 * flags that reach the sheet once the outermost update bracket closes, and BeginChanging adds an
 * undo action to that bracket. The list owns the containers on a sheet, later ones in front, and
 * tracks focus, hint, comments by cell and cells in use.
 */
#include "spreadsheet/model/Containers.h"

#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "platform/ScopeExit.h"
#include "platform/Stream.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/history/HistoryActions.h"
#include "spreadsheet/model/history/HistoryContainerCommands.h"

#include <QBuffer>
#include <QtMath>
#include <optional>
#include <climits>
#include <cmath>

namespace {

// The result is not ready for use yet: CreateSubClasses has to run on it first, as Add does.
std::unique_ptr<TgmSpreadSheetContainer> CreateBaseContainer(TgmCustomSpreadSheet* ASpreadSheet)
{
    return std::make_unique<TgmSpreadSheetContainer>(ASpreadSheet);
}

// The history when it accepts a command for AContainer now.
TgmSpreadSheetHistory* RecordingHistory(const TgmSpreadSheetContainer& AContainer)
{
    // Null also for a container without a sheet, so a caller tests one pointer and then records or
    // skips. Add therefore asks only after it has inserted the new item.
    TgmSpreadSheetHistory* history = AContainer.SpreadSheet()->History();
    return AContainer.Parent() && history && history->CanAddCommand() ? history : nullptr;
}

// The collapse rule: an offset is added on an axis only when it is negative
// or the cell has a size on that axis.
QPoint CellPoint(const TRect& ACellBounds, const QPoint& AOffset)
{
    const TRect& r = ACellBounds;
    QPoint result = r.TopLeft();
    // With a column at x 100 and width 0, an offset of 15 gives 100 and an offset of -5 gives 95;
    // at width 64 the offset of 15 gives 115.
    if (AOffset.x() < 0 || r.Width() > 0)
        result.rx() += AOffset.x();
    if (AOffset.y() < 0 || r.Height() > 0)
        result.ry() += AOffset.y();
    return result;
}

TRect Normalized(const TRect& R)
{
    // Puts the edges in order, so that width and height are not negative in the code that follows.
    return TRect(std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right),
                 std::max(R.Top, R.Bottom));
}

// The bounding box of R turned by AAngle degrees about its centre.
TRect RotatedBox(const TRect& R, double AAngle)
{
    // A box (0, 0)-(100, 40) at 90 degrees has c = 0 and s = 1, so w = 40 and h = 100; about the
    // centre (50, 20) that gives (30, -30)-(70, 70).
    const double a = qDegreesToRadians(AAngle);
    const double c = std::abs(std::cos(a));
    const double s = std::abs(std::sin(a));
    const double w = R.Width() * c + R.Height() * s;
    const double h = R.Width() * s + R.Height() * c;
    const double cx = (R.Left + R.Right) / 2.0;
    const double cy = (R.Top + R.Bottom) / 2.0;
    return TRect(int(std::lround(cx - w / 2)), int(std::lround(cy - h / 2)), int(std::lround(cx + w / 2)),
                 int(std::lround(cy + h / 2)));
}

} // namespace

const TgmSpreadSheetContainerClass* gmSpreadSheetFindContainerClass(const QString& AName)
{
    // The stored names of the native format, in registration order.
    static const TgmSpreadSheetContainerClass* const classes[] = {
        &TgmSpreadSheetCommentContainer::Class(), &TgmSpreadSheetPictureContainer::Class(),
        &TgmSpreadSheetShapeContainer::Class(), &TgmSpreadSheetTextBoxContainer::Class(),
        &TgmSpreadSheetContainer::Class()};
    // The match is exact and case-sensitive; a name that is not in the table gives null.
    for (const TgmSpreadSheetContainerClass* c : classes)
        if (c->Name == AName)
            return c;
    return nullptr;
}

QString gmSpreadSheetAnchorCellReference(const TgmSpreadSheetCell& ACell)
{
    // The sheet name is included because SetCell uses this text to report a cell that lies on the
    // wrong sheet.
    return ACell.GetReference(TgmSpreadSheetCellReferenceOptions{croSheetName});
}

// ---------------------------------------------------------------------------
// Anchor point

void TgmSpreadSheetContainerAnchorPoint::SetCell(TgmSpreadSheetCell* AValue)
{
    // Moves the anchor to another cell, or to none with null. The offset is kept as it is, so a
    // caller that wants the object to stay in place has to set a matching offset as well.
    if (AValue == FCell)
        return;
    // Checked before anything is stored, so a refused cell leaves the anchor unchanged. A
    // container without a sheet has nothing to compare with and takes the cell as given.
    if (AValue && FOwner->Parent() && AValue->View() != FOwner->Parent())
        throw EgmSpreadSheetError(uiFormat(sgmErrorInvalidAnchorCell, {gmSpreadSheetAnchorCellReference(*AValue)}));
    FCell = AValue;
    // The list answers BeforeCellRemoved from a cached set of used cells. Without this call the
    // cache could miss the new cell, and the anchor would keep pointing at it after its removal.
    if (FOwner->Parent() && FOwner->Parent()->Containers())
        FOwner->Parent()->Containers()->CellUseChanged();
    Changed();
}

void TgmSpreadSheetContainerAnchorPoint::SetFixedToCell(bool AValue)
{
    if (AValue == FFixedToCell)
        return;
    FFixedToCell = AValue;
    Changed();
}

void TgmSpreadSheetContainerAnchorPoint::SetOffset(const QPoint& AValue)
{
    if (AValue == FOffset)
        return;
    FOffset = AValue;
    Changed();
}

void TgmSpreadSheetContainerAnchorPoint::Assign(const TgmSpreadSheetContainerAnchorPoint& ASource)
{
    // The bracket merges the notifications of the three setters into one.
    FOwner->BeginUpdate();
    TuiScopeExit end([this] { FOwner->EndUpdate(); });
    // A cell of another sheet cannot anchor here: the offset alone stays.
    TgmSpreadSheetCell* cell = ASource.FCell;
    // A source cell from another sheet is replaced by the cell at the same row and column of this
    // sheet, created if needed; without this step SetCell would throw.
    if (cell && FOwner->Parent() && cell->View() != FOwner->Parent())
        cell = FOwner->Parent()->CreateCell(cell->RowIndex(), cell->ColumnIndex());
    SetCell(cell);
    SetOffset(ASource.FOffset);
    SetFixedToCell(ASource.FFixedToCell);
}

void TgmSpreadSheetContainerAnchorPoint::LoadFromStream(TuiReader& AReader, const QPoint& AAnchor)
{
    // The fields come in the order SaveToStream writes them, column before row. Both indices are
    // relative to AAnchor, and -1 for both means no cell.
    const qint32 column = AReader.ReadInteger();
    const qint32 row = AReader.ReadInteger();
    const bool fixed = AReader.ReadBoolean();
    const qint32 x = AReader.ReadInteger();
    const qint32 y = AReader.ReadInteger();
    TgmSpreadSheetCell* cell = nullptr;
    if (column != -1 || row != -1) {
        // The sums are made in 64 bits so that extreme stored values cannot overflow before the
        // range check. A stored column 2 and row 5 with the anchor (3, 10) give column 5 and row
        // 15.
        const qint64 c = qint64(column) + AAnchor.x();
        const qint64 r = qint64(row) + AAnchor.y();
        if (c < 0 || c > gmSpreadSheetMaxColumnIndex || r < 0 || r > gmSpreadSheetMaxRowIndex || !FOwner->Parent())
            throw EgmSpreadSheetReaderError(sgmErrorInvalidAnchorDefinition.Text());
        // The cell is created if needed, since the anchor holds a pointer to a cell object and not
        // a pair of indices.
        cell = FOwner->Parent()->CreateCell(int(r), int(c));
    }
    // SetCell, SetFixedToCell and SetOffset run after all five fields are read and checked, so a
    // bad definition throws with this anchor still unchanged.
    SetCell(cell);
    SetFixedToCell(fixed);
    SetOffset(QPoint(x, y));
}

void TgmSpreadSheetContainerAnchorPoint::SaveToStream(TuiWriter& AWriter, const QPoint& AAnchor) const
{
    // Indices are written relative to AAnchor, the reverse of the addition in LoadFromStream:
    // column 5 with an anchor x of 3 is stored as 2.
    AWriter.WriteInteger(FCell ? FCell->ColumnIndex() - AAnchor.x() : -1);
    AWriter.WriteInteger(FCell ? FCell->RowIndex() - AAnchor.y() : -1);
    AWriter.WriteBoolean(FFixedToCell);
    AWriter.WriteInteger(FOffset.x());
    AWriter.WriteInteger(FOffset.y());
}

void TgmSpreadSheetContainerAnchorPoint::Changed()
{
    // Either flag makes DoChanged report a layout change; inside an update bracket the report
    // waits for its end.
    FOwner->Changed({ccAnchors, ccPosition});
}

// ---------------------------------------------------------------------------
// Transform

void TgmSpreadSheetContainerTransform::SetFlipHorizontally(bool AValue)
{
    if (AValue == FFlipHorizontally)
        return;
    FFlipHorizontally = AValue;
    Changed();
}

void TgmSpreadSheetContainerTransform::SetFlipVertically(bool AValue)
{
    if (AValue == FFlipVertically)
        return;
    FFlipVertically = AValue;
    Changed();
}

void TgmSpreadSheetContainerTransform::SetRotationAngle(double AValue)
{
    // Turns the object and, outside an update bracket, rewrites its anchors so that
    // CalculateBounds still returns the box it returned before.
    if (AValue == FRotationAngle)
        return;
    // Inside a bracket the angle is stored and the anchors are left alone. Assign and
    // LoadBaseFields depend on this, as their anchors already belong to the new angle.
    if (FOwner->IsUpdating()) {
        FRotationAngle = AValue;
        Changed();
        return;
    }
    // The box stays where it is on the sheet: the anchors follow the angle.
    const TRect bounds = FOwner->Calculator()->CalculateBounds();
    FOwner->BeginUpdate();
    TuiScopeExit end([this] { FOwner->EndUpdate(); });
    FRotationAngle = AValue;
    Changed();
    // For a box (100, 100)-(200, 140) turned from 0 to 90 degrees the anchors now hold (130,
    // 70)-(170, 170), which CalculateBounds swaps back to the same box.
    FOwner->Calculator()->UpdateAnchors(bounds);
}

void TgmSpreadSheetContainerTransform::Assign(const TgmSpreadSheetContainerTransform& ASource)
{
    // The bracket also makes SetRotationAngle take its updating branch, so the angle is copied
    // without re-anchoring.
    FOwner->BeginUpdate();
    TuiScopeExit end([this] { FOwner->EndUpdate(); });
    SetFlipHorizontally(ASource.FFlipHorizontally);
    SetFlipVertically(ASource.FFlipVertically);
    SetRotationAngle(ASource.FRotationAngle);
}

void TgmSpreadSheetContainerTransform::LoadFromStream(TuiReader& AReader)
{
    SetFlipHorizontally(AReader.ReadBoolean());
    SetFlipVertically(AReader.ReadBoolean());
    const double angle = AReader.ReadFloat();
    // NaN and infinities are refused here, before they can reach the sine and cosine that the
    // bounds are computed with.
    if (!std::isfinite(angle))
        throw EgmSpreadSheetReaderError(sgmErrorInvalidAnchorDefinition.Text());
    SetRotationAngle(angle);
}

void TgmSpreadSheetContainerTransform::SaveToStream(TuiWriter& AWriter) const
{
    // LoadFromStream reads the two flips and the angle in this same order.
    AWriter.WriteBoolean(FFlipHorizontally);
    AWriter.WriteBoolean(FFlipVertically);
    AWriter.WriteFloat(FRotationAngle);
}

void TgmSpreadSheetContainerTransform::Changed()
{
    // Counts as a layout change in DoChanged, like a move of the anchors.
    FOwner->Changed({ccTransform});
}

// ---------------------------------------------------------------------------
// Calculator

TRect TgmSpreadSheetContainerCalculator::CalculateBounds() const
{
    // The anchor type decides how the offsets are read. Absolute: the first is a sheet position,
    // the second a size. One cell: the first is relative to its cell, the second still a size. Two
    // cells: each is relative to its own cell.
    const TgmSpreadSheetContainer* c = FOwner;
    const TgmSpreadSheetContainerAnchorPoint* a1 = c->AnchorPoint1();
    const TgmSpreadSheetContainerAnchorPoint* a2 = c->AnchorPoint2();
    QPoint topLeft = a1->Offset();
    if (c->AnchorType() != catAbsolute && a1->Cell())
        topLeft = CellPoint(a1->Cell()->GetAbsoluteBounds(), a1->Offset());
    // The second offset is taken as a size first. With the first cell at (100, 40), offsets (5, 3)
    // and (60, 20) give the corners (105, 43) and (165, 63). A two-cell anchor without a second
    // cell keeps this result.
    QPoint bottomRight = topLeft + a2->Offset();
    if (c->AnchorType() == catTwoCell && a2->Cell())
        bottomRight = CellPoint(a2->Cell()->GetAbsoluteBounds(), a2->Offset());
    return CornersToBounds(topLeft, bottomRight);
}

TRect TgmSpreadSheetContainerCalculator::CalculateCellBounds(int ARow1, int AColumn1, const QPoint& AOffset1,
                                                             int ARow2, int AColumn2, const QPoint& AOffset2) const
{
    // Gives the bounds a two-cell anchor at these cells would have, without touching the
    // container's own anchors. Without a sheet there are no cells to measure and the result is a
    // default rectangle.
    TgmSpreadSheetTableView* sheet = FOwner->Parent();
    if (!sheet)
        return TRect();
    return CornersToBounds(CellPoint(sheet->GetCellAbsoluteBounds(ARow1, AColumn1, false), AOffset1),
                           CellPoint(sheet->GetCellAbsoluteBounds(ARow2, AColumn2, false), AOffset2));
}

TRect TgmSpreadSheetContainerCalculator::CornersToBounds(const QPoint& ATopLeft, const QPoint& ABottomRight) const
{
    // A second corner that lies before the first gives size 0 on that axis instead of a mirrored
    // box: corners (50, 20) and (30, 60) become (50, 20)-(50, 60).
    const TRect result(ATopLeft.x(), ATopLeft.y(), std::max(ABottomRight.x(), ATopLeft.x()),
                       std::max(ABottomRight.y(), ATopLeft.y()));
    // The anchors describe the box as it stands after a sideways turn; the swap leads back to the
    // unrotated rectangle.
    return Normalized(SwapBoundsForAngle(result, true));
}

TRect TgmSpreadSheetContainerCalculator::SwapBoundsForAngle(const TRect& ABounds, bool /*AInverse*/) const
{
    // Turning by 90° about the centre is its own inverse on a rectangle.
    const double angle = qDegreesToRadians(FOwner->Transform()->RotationAngle());
    // The sides are swapped when the angle is nearer to 90 or 270 degrees than to 0 or 180. The
    // small tolerance keeps exactly 45 and 135 degrees on the unswapped side despite rounding of
    // the sine.
    if (std::abs(std::sin(angle)) <= std::sin(M_PI / 4) + 1e-12)
        return ABounds;
    const int w = ABounds.Width();
    const int h = ABounds.Height();
    // Twice the centre keeps odd sizes exact.
    const int cx2 = ABounds.Left + ABounds.Right;
    const int cy2 = ABounds.Top + ABounds.Bottom;
    // For (100, 100)-(200, 140) the doubled centre is (300, 240), so left = (300 - 40) / 2 = 130
    // and top = (240 - 100) / 2 = 70, with width 40 and height 100.
    const int left = (cx2 - h) / 2;
    const int top = (cy2 - w) / 2;
    return TRect(left, top, left + h, top + w);
}

bool TgmSpreadSheetContainerCalculator::FindAnchorCells(const TRect& ABounds, TgmSpreadSheetCell*& ACell1,
                                                        TgmSpreadSheetCell*& ACell2) const
{
    // Both results are null whenever a corner lookup fails, so no value from an earlier call
    // remains in them.
    ACell1 = ACell2 = nullptr;
    TgmSpreadSheetTableView* sheet = FOwner->Parent();
    if (!sheet)
        return false;
    int row1 = 0, column1 = 0, row2 = 0, column2 = 0;
    // Both corners are looked up before a cell is created, so a box that reaches off the cells
    // leaves no new cell behind.
    if (!sheet->GetCellAtAbsolutePoint(ABounds.TopLeft(), row1, column1) ||
        !sheet->GetCellAtAbsolutePoint(QPoint(ABounds.Right, ABounds.Bottom), row2, column2))
        return false;
    // An anchor needs a real cell object even where the sheet is empty.
    ACell1 = sheet->CreateCell(row1, column1);
    ACell2 = sheet->CreateCell(row2, column2);
    return ACell1 && ACell2;
}

void TgmSpreadSheetContainerCalculator::UpdateAnchors(const TRect& ABounds)
{
    // The reverse of CalculateBounds: writes cells and offsets that describe ABounds, the
    // unrotated rectangle in sheet pixels, for the current anchor type and angle.
    TgmSpreadSheetContainer* c = FOwner;
    c->BeginUpdate();
    TuiScopeExit end([c] { c->EndUpdate(); });
    // The swap comes before the cell lookup, because the anchors belong to the corners of the
    // turned box and not to those of the unrotated one.
    const TRect r = SwapBoundsForAngle(Normalized(ABounds), false);
    if (c->AnchorType() != catAbsolute) {
        TgmSpreadSheetCell* cell1 = nullptr;
        TgmSpreadSheetCell* cell2 = nullptr;
        // The box (105, 43)-(165, 63) over a first cell at (100, 40) gets the first offset (5, 3);
        // a one-cell anchor then stores the size (60, 20) as its second offset.
        if (FindAnchorCells(r, cell1, cell2)) {
            c->AnchorPoint1()->SetCell(cell1);
            c->AnchorPoint1()->SetOffset(r.TopLeft() - cell1->GetAbsoluteBounds().TopLeft());
            if (c->AnchorType() == catOneCell) {
                // With one cell the second offset is a size. Clearing the second cell also ends
                // its use, so its removal no longer concerns this object.
                c->AnchorPoint2()->SetCell(nullptr);
                c->AnchorPoint2()->SetOffset(QPoint(r.Width(), r.Height()));
            } else {
                c->AnchorPoint2()->SetCell(cell2);
                c->AnchorPoint2()->SetOffset(QPoint(r.Right, r.Bottom) - cell2->GetAbsoluteBounds().TopLeft());
            }
            return;
        }
        // A corner without a cell, or no sheet at all, turns the object into an absolute one. The
        // type is changed for good, not just for this call.
        c->SetAnchorType(catAbsolute);
    }
    c->AnchorPoint1()->SetCell(nullptr);
    c->AnchorPoint2()->SetCell(nullptr);
    // Absolute anchors hold the sheet position in the first offset and the size in the second, as
    // CalculateBounds reads them.
    c->AnchorPoint1()->SetOffset(r.TopLeft());
    c->AnchorPoint2()->SetOffset(QPoint(r.Width(), r.Height()));
}

void TgmSpreadSheetContainerCalculator::UpdateAnchorsAfterResize(const TRect& APrevBounds, bool AForce)
{
    TgmSpreadSheetContainer* c = FOwner;
    TgmSpreadSheetContainerAnchorPoint* a1 = c->AnchorPoint1();
    // Called after rows or columns changed size, with the bounds from before. An object fixed at
    // both corners is left to move and stretch with its cells, and one not fixed at its first
    // corner goes back to its old box; AForce restores the old box in the other cases too, except
    // for the one that keeps only its size.
    if (a1->FixedToCell()) {
        if (c->AnchorType() == catTwoCell && !c->AnchorPoint2()->FixedToCell()) {
            // Keeps its size at its new top-left corner.
            TgmSpreadSheetCell* cell = a1->Cell();
            // Cell and offset are saved because UpdateAnchors works them out anew from pixels. If
            // the column has collapsed to width 0, an offset of 15 is not visible in the bounds
            // and would be lost when the column is shown again.
            const QPoint offset = a1->Offset();
            const TRect now = CalculateBounds();
            c->BeginUpdate();
            TuiScopeExit end([c] { c->EndUpdate(); });
            // The old size is laid off from the new corner: an object once 80 wide that now starts
            // at x 130 ends at 210.
            UpdateAnchors(TRect(now.Left, now.Top, now.Left + APrevBounds.Width(), now.Top + APrevBounds.Height()));
            // UpdateAnchors may have switched the object to absolute, where the first offset is a
            // sheet position; the saved cell offset must not replace it then.
            if (c->AnchorType() == catTwoCell) {
                a1->SetCell(cell);
                a1->SetOffset(offset);
            }
        } else if (AForce)
            UpdateAnchors(APrevBounds);
    } else if (AForce || c->AnchorType() != catAbsolute)
        UpdateAnchors(APrevBounds);
}

TRect TgmSpreadSheetContainerCalculator::GetContentBounds() const
{
    // Without a sheet the result is a default rectangle, and CheckBounds tests for an empty one
    // before it limits anything.
    return FOwner->Parent() ? FOwner->Parent()->GetContentBounds() : TRect();
}

TRect TgmSpreadSheetContainerCalculator::CheckBounds(const TRect& ABounds) const
{
    // Shifts a box back into the sheet's content without changing its size. The limits apply to
    // the area the turned object covers, while the returned rectangle is the unrotated one.
    const TRect content = GetContentBounds();
    if (content.IsEmpty())
        return ABounds;
    const double angle = FOwner->SupportsTransform() ? FOwner->Transform()->RotationAngle() : 0;
    const TRect box = RotatedBox(Normalized(ABounds), angle);
    int dx = 0, dy = 0;
    // At most one edge is brought in on each axis, left before right and top before bottom. With
    // content from 0 to 500, a box from 450 to 550 moves by -50.
    if (box.Left < content.Left)
        dx = content.Left - box.Left;
    else if (box.Right > content.Right)
        dx = content.Right - box.Right;
    if (box.Top < content.Top)
        dy = content.Top - box.Top;
    else if (box.Bottom > content.Bottom)
        dy = content.Bottom - box.Bottom;
    return TRect(ABounds.Left + dx, ABounds.Top + dy, ABounds.Right + dx, ABounds.Bottom + dy);
}

void TgmSpreadSheetContainerCalculator::ChangeBounds(int ADeltaLeft, int ADeltaTop, int ADeltaRight, int ADeltaBottom)
{
    // The deltas are added to the four edges: equal ones on opposite edges move the object,
    // unequal ones resize it. CheckBounds may then shift the result back into the content.
    const TRect r = CalculateBounds();
    UpdateAnchors(CheckBounds(
        TRect(r.Left + ADeltaLeft, r.Top + ADeltaTop, r.Right + ADeltaRight, r.Bottom + ADeltaBottom)));
}

void TgmSpreadSheetContainerCalculator::ResizeByStep(int AHorizontalSteps, int AVerticalSteps)
{
    // Positive steps enlarge the object and negative ones shrink it, by about a tenth of its size
    // on each side and step.
    const TRect r = CalculateBounds();
    const auto stepOf = [](int ASize, int ASteps) {
        // A size of 200 gives a step of 20. A size of 4 rounds to 0, which is raised to 1 when
        // growing, so that a tiny object can still be enlarged.
        int step = int(std::lround(ASize * 10 / 100.0));
        if (ASteps > 0 && step < 2)
            step = std::max(step, 1);
        return step;
    };
    // One step count drives both axes when the proportions are kept; the horizontal one wins if
    // both are given.
    if (FOwner->KeepsAspectRatio()) {
        if (AHorizontalSteps != 0)
            AVerticalSteps = AHorizontalSteps;
        else
            AHorizontalSteps = AVerticalSteps;
    }
    const int sx = stepOf(r.Width(), AHorizontalSteps) * AHorizontalSteps;
    const int sy = stepOf(r.Height(), AVerticalSteps) * AVerticalSteps;
    // Both sides move by the same amount, so the centre stays: a width of 200 with one step
    // becomes 240, with minus one 160.
    ChangeBounds(-sx, -sy, sx, sy);
}

// ---------------------------------------------------------------------------
// Container

TgmSpreadSheetContainer::TgmSpreadSheetContainer(TgmCustomSpreadSheet* ASpreadSheet)
    : TgmSpreadSheetPersistentObject(ASpreadSheet)
{
}

TgmSpreadSheetContainer::~TgmSpreadSheetContainer() = default;

const TgmSpreadSheetContainerClass& TgmSpreadSheetContainer::Class()
{
    // Built on the first call and kept, so the class table can hold its address.
    static const TgmSpreadSheetContainerClass c{QStringLiteral("TgmSpreadSheetContainer"), &CreateBaseContainer};
    return c;
}

void TgmSpreadSheetContainer::CreateSubClasses()
{
    // Has to run after construction and before any other use: the calculator, the anchor points
    // and the transform are reached through these pointers without a null test.
    FCalculator = CreateCalculator();
    FAnchorPoint1 = std::make_unique<TgmSpreadSheetContainerAnchorPoint>(this);
    FAnchorPoint2 = std::make_unique<TgmSpreadSheetContainerAnchorPoint>(this);
    FTransform = std::make_unique<TgmSpreadSheetContainerTransform>(this);
    FVisible = true;
}

std::unique_ptr<TgmSpreadSheetContainerCalculator> TgmSpreadSheetContainer::CreateCalculator()
{
    return std::make_unique<TgmSpreadSheetContainerCalculator>(this);
}

void TgmSpreadSheetContainer::SetAnchorType(TgmSpreadSheetContainerAnchorType AValue)
{
    // Changes the type alone and does not convert the offsets, whose meaning depends on it.
    // Callers that must keep the object in place follow up with UpdateAnchors.
    if (AValue == FAnchorType)
        return;
    FAnchorType = AValue;
    Changed({ccAnchors, ccPosition});
}

void TgmSpreadSheetContainer::SetDescription(const QString& AValue)
{
    if (AValue == FDescription)
        return;
    FDescription = AValue;
    // Description, name, title and restrictions count as content: DoChanged reports a data change
    // for them but no layout change.
    Changed({ccContent});
}

void TgmSpreadSheetContainer::SetName(const QString& AValue)
{
    // Duplicates are accepted here; FindByName then returns the first match in list order.
    if (AValue == FName)
        return;
    FName = AValue;
    Changed({ccContent});
}

void TgmSpreadSheetContainer::SetTitle(const QString& AValue)
{
    if (AValue == FTitle)
        return;
    FTitle = AValue;
    Changed({ccContent});
}

void TgmSpreadSheetContainer::SetRestrictions(TgmSpreadSheetContainerRestrictions AValue)
{
    // The whole set is replaced and compared at once, so loading several restrictions reports one
    // change.
    if (AValue == FRestrictions)
        return;
    FRestrictions = AValue;
    Changed({ccContent});
}

TgmSpreadSheetHyperlink* TgmSpreadSheetContainer::SetHyperlink(const TgmSpreadSheetHyperlink* AValue)
{
    // Stores a copy of AValue, or removes the link when it is null. The returned pointer belongs
    // to the container and holds until the link is next replaced or removed.
    if (!AValue)
        FHyperlink.reset();
    else {
        // The copy is created for the sheet's hyperlink collection, so without a sheet nothing is
        // changed and null is returned.
        if (!FParent)
            return nullptr;
        auto link = std::make_unique<TgmSpreadSheetHyperlink>(FParent->Hyperlinks());
        // The data only: an object's hyperlink styles no cells.
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        // Writer and reader have to use the same stream version, since the layout of the data may
        // depend on it.
        TuiWriter writer(&buffer, gmSpreadSheetHistoryStreamVersion);
        AValue->SaveToStream(writer);
        buffer.seek(0);
        TuiReader reader(&buffer, gmSpreadSheetHistoryStreamVersion);
        link->LoadFromStream(reader);
        // The old link is replaced after the new one has loaded completely; an exception before
        // this point leaves the old one in place.
        FHyperlink = std::move(link);
    }
    Changed({ccContent});
    return FHyperlink.get();
}

void TgmSpreadSheetContainer::SetVisible(bool AValue)
{
    if (AValue == FVisible)
        return;
    // Focus has to go first, because IsShown counts a focused object as shown even when it is not
    // visible.
    if (!AValue)
        Unfocus();
    FVisible = AValue;
    Changed({ccVisibility});
}

void TgmSpreadSheetContainer::Unfocus()
{
    // Focus held by another container is left alone.
    if (FParent && FParent->Containers()->FFocused == this)
        FParent->Containers()->SetFocused(nullptr);
}

bool TgmSpreadSheetContainer::Focused() const
{
    return FParent && FParent->Containers()->Focused() == this;
}

void TgmSpreadSheetContainer::SetParent(TgmSpreadSheetTableView* AValue)
{
    // Moves the object between sheets, or off its sheet with null, at the same pixel position.
    // Ownership moves with it: a sheet's list owns its containers, and one without a sheet belongs
    // to the caller.
    if (AValue == FParent)
        return;
    // The report waits until the anchors have been rewritten and then goes to the new sheet, as
    // FParent has changed by that time.
    BeginUpdate();
    TuiScopeExit end([this] { EndUpdate(); });
    ApplyParent(AValue);
    Changed({ccPosition});
}

void TgmSpreadSheetContainer::ApplyParent(TgmSpreadSheetTableView* AParent)
{
    Unfocus();
    // Read first, while the anchor cells still belong to the current sheet and give the right
    // position.
    const TRect bounds = FCalculator->CalculateBounds();
    std::unique_ptr<TgmSpreadSheetContainer> self;
    // Ownership comes from the old list, or from the caller if there was no sheet. After this call
    // on a sheetless container the new sheet's list will free it, so the caller must not.
    if (FParent)
        self = FParent->Containers()->Extract(this);
    else
        self.reset(this);
    if (!AParent) {
        // A container without a sheet has no owner but its caller.
        (void)self.release();
        FParent = nullptr;
    } else
        AParent->Containers()->Insert(std::move(self), INT_MAX);
    // The old cells belong to the sheet just left. They are cleared directly, without the
    // notifications of SetCell, and UpdateAnchors then looks for cells on the new sheet; with no
    // sheet it makes the object absolute.
    FAnchorPoint1->FCell = nullptr;
    FAnchorPoint2->FCell = nullptr;
    FCalculator->UpdateAnchors(bounds);
}

int TgmSpreadSheetContainer::Index() const
{
    // The position is also the stacking order, with the last item in front; -1 without a sheet.
    return FParent ? FParent->Containers()->IndexOf(this) : -1;
}

void TgmSpreadSheetContainer::SetIndex(int AValue)
{
    if (!FParent)
        return;
    TgmSpreadSheetContainers* list = FParent->Containers();
    // Out-of-range values are clamped, so with five items INT_MAX becomes 4. The list holds at
    // least this container, which keeps the upper limit from going below 0.
    const int target = std::clamp(AValue, 0, list->Count() - 1);
    if (target == Index())
        return;
    // The command is built before the move, while Index still gives the old position.
    if (TgmSpreadSheetHistory* history = RecordingHistory(*this)) {
        TgmSpreadSheetHistoryActionScope action(history, &TgmSpreadSheetHistoryChangeContainerAction::Create);
        history->AddCommand(std::make_unique<TgmSpreadSheetHistoryChangeContainerIndexCommand>(*this, target));
        list->Move(this, target);
    } else
        list->Move(this, target);
    Changed({ccPosition});
}

void TgmSpreadSheetContainer::BringToFront()
{
    // SetIndex clamps this to the last position.
    SetIndex(INT_MAX);
}

void TgmSpreadSheetContainer::SendToBack()
{
    SetIndex(0);
}

bool TgmSpreadSheetContainer::CanMove() const
{
    // Needs a sheet that allows editing of its containers as well as an object that does not
    // forbid the move.
    return FParent && FParent->CanEditContainers() && !FRestrictions.Contains(crNoMove);
}

bool TgmSpreadSheetContainer::CanResize() const
{
    return FParent && FParent->CanEditContainers() && !FRestrictions.Contains(crNoResize);
}

bool TgmSpreadSheetContainer::CanRotate() const
{
    // Besides the sheet's permission and the restriction, the kind of object has to support a
    // transform at all.
    return FParent && FParent->CanEditContainers() && !FRestrictions.Contains(crNoRotation) && SupportsTransform();
}

bool TgmSpreadSheetContainer::IsCellUsed(const TgmSpreadSheetCell* ACell) const
{
    // Null is never in use, although an anchor without a cell holds null and would compare equal.
    return ACell && (FAnchorPoint1->Cell() == ACell || FAnchorPoint2->Cell() == ACell);
}

void TgmSpreadSheetContainer::BeforeCellRemoved(TgmSpreadSheetCell* ACell)
{
    if (!IsCellUsed(ACell))
        return;
    // The cell cannot hold the object any more: the object stays where it
    // is, anchored to the sheet.
    const TRect bounds = FCalculator->CalculateBounds();
    // The bounds above had to be read while both cells were still attached. The bracket then hides
    // the states in between, where cells, type and offsets do not fit together.
    BeginUpdate();
    TuiScopeExit end([this] { EndUpdate(); });
    // Both anchors are released even if just one of them used the removed cell, since an absolute
    // object has no cells.
    FAnchorPoint1->SetCell(nullptr);
    FAnchorPoint2->SetCell(nullptr);
    SetAnchorType(catAbsolute);
    FCalculator->UpdateAnchors(bounds);
}

void TgmSpreadSheetContainer::EndUpdate()
{
    // The empty set adds nothing and flushes what was collected; if nothing changed, no report is
    // sent. Each call must match one BeginUpdate.
    if (--FUpdateCount == 0)
        Changed({});
}

void TgmSpreadSheetContainer::BeginChanging()
{
    // An update bracket that is also one undo step. Brackets may be nested, and the outermost one
    // records; each call needs its EndChanging, even when an exception passes.
    BeginUpdate();
    if (++FChangingCount == 1)
        if (TgmSpreadSheetHistory* history = RecordingHistory(*this)) {
            history->BeginAction(&TgmSpreadSheetHistoryChangeContainerAction::Create);
            // The command is made before the caller changes anything, so it is built from the old
            // state.
            history->AddCommand(std::make_unique<TgmSpreadSheetHistoryChangeContainerCommand>(*this, true));
            FChangingRecorded = true;
        }
}

void TgmSpreadSheetContainer::EndChanging()
{
    // The update bracket closes last, after the undo action has ended, and does so even if ending
    // the action throws.
    TuiScopeExit end([this] { EndUpdate(); });
    // The flag tells whether this bracket opened an action. Asking the history again could give
    // another answer than at the start and leave the action unbalanced.
    if (--FChangingCount == 0 && FChangingRecorded) {
        FChangingRecorded = false;
        SpreadSheet()->History()->EndAction();
    }
}

void TgmSpreadSheetContainer::Changed(TgmSpreadSheetContainerChanges AChanges)
{
    // Flags are collected even while reporting is held back, so several setters inside one bracket
    // lead to one DoChanged call.
    FChanges += AChanges;
    if (FUpdateCount > 0 || FChanges.IsEmpty())
        return;
    const TgmSpreadSheetContainerChanges changes = FChanges;
    // Cleared before the report, so that a change made during DoChanged starts a new set and is
    // not wiped out afterwards.
    FChanges = {};
    DoChanged(changes);
}

void TgmSpreadSheetContainer::DoChanged(TgmSpreadSheetContainerChanges AChanges)
{
    if (!FParent)
        return;
    // Any change marks the document as modified. Anchors, position, transform and visibility add a
    // layout change, content a data change; without a sheet there is nobody to tell.
    TgmSpreadSheetChanges changes{sscModified};
    if (AChanges.Contains(ccAnchors) || AChanges.Contains(ccPosition) || AChanges.Contains(ccTransform) ||
        AChanges.Contains(ccVisibility))
        changes.Include(sscLayout);
    if (AChanges.Contains(ccContent))
        changes.Include(sscData);
    FParent->AddChanges(changes);
}

void TgmSpreadSheetContainer::Assign(const TgmSpreadSheetContainer& ASource)
{
    // Assigning to itself is skipped before the bracket opens, so it leaves no undo step.
    if (&ASource == this)
        return;
    BeginChanging();
    TuiScopeExit end([this] { EndChanging(); });
    DoAssign(ASource);
}

void TgmSpreadSheetContainer::DoAssign(const TgmSpreadSheetContainer& ASource)
{
    // The type first: anchors of another type would be read the wrong way
    // while the rotation re-anchors the box.
    SetAnchorType(ASource.FAnchorType);
    // The transform comes before the anchors, so that the source's own cells and offsets are what
    // remains in the end.
    FTransform->Assign(*ASource.FTransform);
    FAnchorPoint1->Assign(*ASource.FAnchorPoint1);
    FAnchorPoint2->Assign(*ASource.FAnchorPoint2);
    SetDescription(ASource.FDescription);
    SetName(ASource.FName);
    SetRestrictions(ASource.FRestrictions);
    SetTitle(ASource.FTitle);
    SetVisible(ASource.FVisible);
}

void TgmSpreadSheetContainer::LoadFromStream(TuiReader& AReader, bool AContent)
{
    // Loading runs in one bracket, which makes it one undo step and one report; the scope exit
    // closes it when the data is refused.
    BeginChanging();
    TuiScopeExit end([this] { EndChanging(); });
    const quint16 anchorType = AReader.ReadWord();
    const quint16 version = AReader.ReadWord();
    // Checked before the cast, so that FAnchorType holds one of the known types.
    if (anchorType > catTwoCell)
        throw EgmSpreadSheetReaderError(sgmErrorInvalidAnchorDefinition.Text());
    SetAnchorType(TgmSpreadSheetContainerAnchorType(anchorType));
    DoLoadFromStream(AReader, version, AContent);
}

void TgmSpreadSheetContainer::SaveToStream(TuiWriter& AWriter, bool /*AContent*/) const
{
    // The type and the record version come first because LoadFromStream needs both before it hands
    // over to DoLoadFromStream.
    AWriter.WriteWord(FAnchorType);
    AWriter.WriteWord(gmSpreadSheetContainerRecordVersion);
    // A zero anchor stores cell indices as they are, not relative to another cell.
    SaveBaseFields(AWriter, QPoint());
}

void TgmSpreadSheetContainer::DoLoadFromStream(TuiReader& AReader, quint16 /*AVersion*/, bool /*AContent*/)
{
    // Must use the same zero anchor as SaveToStream, or the object would be attached to other
    // cells.
    LoadBaseFields(AReader, QPoint());
}

void TgmSpreadSheetContainer::SaveBaseFields(TuiWriter& AWriter, const QPoint& AAnchor) const
{
    // The order of the fields is the format: nothing in the stream names them, so LoadBaseFields
    // has to change together with this method.
    FAnchorPoint1->SaveToStream(AWriter, AAnchor);
    FAnchorPoint2->SaveToStream(AWriter, AAnchor);
    AWriter.WriteWideString(FDescription);
    AWriter.WriteWideString(FName);
    AWriter.WriteWideString(FTitle);
    AWriter.WriteBoolean(FVisible);
    FTransform->SaveToStream(AWriter);
    // One boolean for each restriction, in this order; the same list in LoadBaseFields gives them
    // their meaning back.
    for (TgmSpreadSheetContainerRestriction r :
         {crNoCrop, crNoMove, crNoResize, crNoRotation, crNoChangeAspectUsingCornerHandles})
        AWriter.WriteBoolean(FRestrictions.Contains(r));
    // The hyperlink exists in streams after version 6. The leading flag says whether its data
    // follows, and readers test the same version.
    if (AWriter.Version() > 6) {
        AWriter.WriteBoolean(FHyperlink != nullptr);
        if (FHyperlink)
            FHyperlink->SaveToStream(AWriter);
    }
}

void TgmSpreadSheetContainer::LoadBaseFields(TuiReader& AReader, const QPoint& AAnchor)
{
    // The anchors rely on the type set by LoadFromStream and, if they name a cell, on the
    // container already being on a sheet.
    FAnchorPoint1->LoadFromStream(AReader, AAnchor);
    FAnchorPoint2->LoadFromStream(AReader, AAnchor);
    SetDescription(AReader.ReadWideString());
    SetName(AReader.ReadWideString());
    SetTitle(AReader.ReadWideString());
    SetVisible(AReader.ReadBoolean());
    // The angle is stored with the anchors already made for it: no
    // re-anchoring while it is read.
    BeginUpdate();
    {
        TuiScopeExit end([this] { EndUpdate(); });
        FTransform->LoadFromStream(AReader);
    }
    // Collected first and set once, so the object does not pass through partly loaded
    // restrictions.
    TgmSpreadSheetContainerRestrictions restrictions;
    for (TgmSpreadSheetContainerRestriction r :
         {crNoCrop, crNoMove, crNoResize, crNoRotation, crNoChangeAspectUsingCornerHandles})
        if (AReader.ReadBoolean())
            restrictions.Include(r);
    SetRestrictions(restrictions);
    if (AReader.Version() > 6) {
        if (AReader.ReadBoolean()) {
            // A link is created for the sheet's collection, so a stored link cannot be read into a
            // container without a sheet.
            if (!FParent)
                throw EgmSpreadSheetReaderError(sgmErrorInvalidAnchorDefinition.Text());
            auto link = std::make_unique<TgmSpreadSheetHyperlink>(FParent->Hyperlinks());
            link->LoadFromStream(AReader);
            FHyperlink = std::move(link);
        } else
            FHyperlink.reset();
        // The link was stored directly and not through SetHyperlink, so the change has to be
        // reported here.
        Changed({ccContent});
    }
}

// ---------------------------------------------------------------------------
// Container list

TgmSpreadSheetContainers::~TgmSpreadSheetContainers()
{
    Clear();
}

void TgmSpreadSheetContainers::Clear()
{
    // Focus and hint are reset directly, not through their setters, so no change is reported to
    // the sheet while the list is torn down.
    FFocused = nullptr;
    FHinted = nullptr;
    FComments.clear();
    FCommentKeys.clear();
    FUsedCellsCache.reset();
    // Last first, each taken out of the list before it goes, so that
    // nothing meets a half-freed object.
    while (!FItems.empty()) {
        std::unique_ptr<TgmSpreadSheetContainer> item = std::move(FItems.back());
        FItems.pop_back();
        item->FParent = nullptr;
    }
}

TgmSpreadSheetContainer* TgmSpreadSheetContainers::Items(int AIndex) const
{
    uiCheckIndex(AIndex, Count());
    return FItems[size_t(AIndex)].get();
}

int TgmSpreadSheetContainers::IndexOf(const TgmSpreadSheetContainer* AItem) const
{
    // A linear search; null or an item of another list gives -1, which the callers use as their
    // membership test.
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == AItem)
            return int(i);
    return -1;
}

TgmSpreadSheetContainer* TgmSpreadSheetContainers::Add(const TgmSpreadSheetContainerClass& AClass)
{
    // Adds a new object in front of the others. The list owns it, and the returned pointer holds
    // until the object is deleted or extracted.
    std::unique_ptr<TgmSpreadSheetContainer> item = AClass.Create(FOwner->SpreadSheet());
    item->CreateSubClasses();
    TgmSpreadSheetContainer* result = item.get();
    Insert(std::move(item), INT_MAX);
    // Recorded after the insertion, because RecordingHistory needs the item's sheet.
    if (TgmSpreadSheetHistory* history = RecordingHistory(*result)) {
        TgmSpreadSheetHistoryActionScope action(history, &TgmSpreadSheetHistoryChangeContainerAction::Create);
        history->AddCommand(std::make_unique<TgmSpreadSheetHistoryCreateContainerCommand>(*result));
    }
    Changed();
    return result;
}

TgmSpreadSheetCommentContainer* TgmSpreadSheetContainers::AddCommentContainer(TgmSpreadSheetCell* ACell)
{
    TgmSpreadSheetHistory* history = FOwner->SpreadSheet()->History();
    const bool record = history && history->CanAddCommand();
    std::optional<TgmSpreadSheetHistoryActionScope> action;
    if (record)
        action.emplace(history, &TgmSpreadSheetHistoryChangeContainerAction::Create);
    auto* result = static_cast<TgmSpreadSheetCommentContainer*>(Add(TgmSpreadSheetCommentContainer::Class()));
    // Without a cell the comment is returned unattached and unplaced; it enters the comment index
    // once it is registered with a cell.
    if (!ACell)
        return result;
    try {
        result->BeginChanging();
        TuiScopeExit end([result] { result->EndChanging(); });
        result->SetCell(ACell);
        // Set before UpdateAnchors, which then stores the default position as an absolute box and
        // does not look for anchor cells.
        result->SetAnchorType(catAbsolute);
        result->Calculator()->UpdateAnchors(TgmSpreadSheetCommentContainer::GetDefaultPosition(ACell));
    } catch (...) {
        // Nothing of the half-made comment stays, nor its undo step.
        if (action)
            action->Cancel();
        // The scope exit in the try block has already run EndChanging, so the comment is no longer
        // in use when it is freed here.
        Extract(result).reset();
        throw;
    }
    return result;
}

void TgmSpreadSheetContainers::Delete(TgmSpreadSheetContainer* AItem)
{
    // Null and items of other lists are ignored.
    if (IndexOf(AItem) < 0)
        return;
    if (TgmSpreadSheetHistory* history = RecordingHistory(*AItem)) {
        TgmSpreadSheetHistoryActionScope action(history, &TgmSpreadSheetHistoryChangeContainerAction::Create);
        // The command is built while the object is still complete and in its place in the list;
        // afterwards it is gone.
        history->AddCommand(std::make_unique<TgmSpreadSheetHistoryDeleteContainerCommand>(*AItem));
        Extract(AItem).reset();
    } else
        Extract(AItem).reset();
    Changed();
}

std::unique_ptr<TgmSpreadSheetContainer> TgmSpreadSheetContainers::Extract(TgmSpreadSheetContainer* AItem)
{
    // Takes the item out and hands its ownership to the caller. Every reference the list holds to
    // it is dropped first, so the item may be destroyed at once.
    const int index = IndexOf(AItem);
    uiCheckIndex(index, Count());
    if (FFocused == AItem)
        SetFocused(nullptr);
    if (FHinted == AItem)
        SetHinted(nullptr);
    if (auto* comment = dynamic_cast<TgmSpreadSheetCommentContainer*>(AItem))
        UnregisterCommentContainer(comment);
    // The stored bounds are keyed by address; a leftover entry could be taken for a new container
    // created at the same address during a resize.
    FBoundsStorage.remove(AItem);
    std::unique_ptr<TgmSpreadSheetContainer> result = std::move(FItems[size_t(index)]);
    FItems.erase(FItems.begin() + index);
    result->FParent = nullptr;
    return result;
}

void TgmSpreadSheetContainers::Insert(std::unique_ptr<TgmSpreadSheetContainer> AItem, int AIndex)
{
    // Takes ownership and attaches the item to this sheet; INT_MAX appends it in front. Recording
    // and reporting the change are left to callers such as Add.
    TgmSpreadSheetContainer* item = AItem.get();
    const int index = std::clamp(AIndex, 0, Count());
    FItems.insert(FItems.begin() + index, std::move(AItem));
    // The sheet is set before the registration below, so the item is complete as a member of the
    // list by then.
    item->FParent = FOwner;
    CellUseChanged();
    // A comment that arrives with its cell already set, as when it is put back, has to be findable
    // by that cell at once.
    if (auto* comment = dynamic_cast<TgmSpreadSheetCommentContainer*>(item))
        if (comment->Cell())
            RegisterCommentContainer(comment);
}

void TgmSpreadSheetContainers::Move(TgmSpreadSheetContainer* AItem, int AIndex)
{
    const int from = IndexOf(AItem);
    uiCheckIndex(from, Count());
    std::unique_ptr<TgmSpreadSheetContainer> item = std::move(FItems[size_t(from)]);
    FItems.erase(FItems.begin() + from);
    // The target counts positions after the removal: in A, B, C moving A to 2 gives B, C, A.
    // Focus, hint and comment index stay valid because the object itself does not change.
    FItems.insert(FItems.begin() + std::clamp(AIndex, 0, Count()), std::move(item));
}

void TgmSpreadSheetContainers::SetFocused(TgmSpreadSheetContainer* AValue)
{
    if (AValue == FFocused)
        return;
    FFocused = AValue;
    // Focus affects what is shown but not the document, so no modification is reported.
    FOwner->AddChanges({sscLayout});
}

void TgmSpreadSheetContainers::SetHinted(TgmSpreadSheetContainer* AValue)
{
    if (AValue == FHinted)
        return;
    FHinted = AValue;
    FOwner->AddChanges({sscLayout});
}

bool TgmSpreadSheetContainers::IsShown(const TgmSpreadSheetContainer* AItem) const
{
    // Focus or hint shows an object that is otherwise hidden, such as a comment under the pointer.
    return AItem->Visible() || AItem == FFocused || AItem == FHinted;
}

void TgmSpreadSheetContainers::Changed()
{
    FOwner->AddChanges({sscLayout, sscModified});
}

TgmSpreadSheetContainer* TgmSpreadSheetContainers::FindByName(const QString& AName) const
{
    // Unnamed objects have an empty name, so an empty search would find the first of them.
    if (AName.isEmpty())
        return nullptr;
    for (const auto& item : FItems)
        if (item->Name().compare(AName, Qt::CaseInsensitive) == 0)
            return item.get();
    return nullptr;
}

TgmSpreadSheetContainer* TgmSpreadSheetContainers::GetFirstVisibleContainer() const
{
    for (const auto& item : FItems)
        if (item->Visible())
            return item.get();
    return nullptr;
}

TgmSpreadSheetContainer* TgmSpreadSheetContainers::GetLastVisibleContainer() const
{
    // The test comes before the decrement takes effect in the body, so the unsigned index ends at
    // 0 and an empty list is not entered.
    for (size_t i = FItems.size(); i-- > 0;)
        if (FItems[i]->Visible())
            return FItems[i].get();
    return nullptr;
}

TgmSpreadSheetContainer* TgmSpreadSheetContainers::GetNextVisibleContainer(const TgmSpreadSheetContainer* ACurrent) const
{
    // For null or an unknown item IndexOf gives -1, so the search starts at 0. There is no
    // wrap-around: null follows the last visible object.
    for (int i = IndexOf(ACurrent) + 1; i < Count(); ++i)
        if (FItems[size_t(i)]->Visible())
            return FItems[size_t(i)].get();
    return nullptr;
}

TgmSpreadSheetContainer* TgmSpreadSheetContainers::GetPrevVisibleContainer(const TgmSpreadSheetContainer* ACurrent) const
{
    int i = IndexOf(ACurrent);
    // An unknown or null current item starts the search behind the end, which gives the last
    // visible object.
    if (i < 0)
        i = Count();
    while (--i >= 0)
        if (FItems[size_t(i)]->Visible())
            return FItems[size_t(i)].get();
    return nullptr;
}

bool TgmSpreadSheetContainers::IsCellUsed(const TgmSpreadSheetCell* ACell) const
{
    for (const auto& item : FItems)
        if (item->IsCellUsed(ACell))
            return true;
    return false;
}

std::unordered_set<const TgmSpreadSheetCell*> TgmSpreadSheetContainers::UsedCells() const
{
    // Gathers the anchor cells of all items and the cells that comments belong to, which are held
    // apart from the anchors.
    std::unordered_set<const TgmSpreadSheetCell*> result;
    for (const auto& item : FItems) {
        result.insert(item->AnchorPoint1()->Cell());
        result.insert(item->AnchorPoint2()->Cell());
        if (auto* comment = dynamic_cast<const TgmSpreadSheetCommentContainer*>(item.get()))
            result.insert(comment->Cell());
    }
    // Anchors without a cell have put null into the set.
    result.erase(nullptr);
    return result;
}

void TgmSpreadSheetContainers::BeforeCellRemoved(TgmSpreadSheetCell* ACell)
{
    // Built once and reused, so removing many cells costs one lookup each and not a walk over all
    // objects. Cells of objects extracted since may remain in it; they cause a needless walk and
    // nothing worse.
    if (!FUsedCellsCache)
        FUsedCellsCache = UsedCells();
    if (FUsedCellsCache->count(ACell) == 0)
        return;
    // A comment of the cell frees itself: walk by index from the end.
    for (int i = Count(); i-- > 0;)
        if (i < Count())
            FItems[size_t(i)]->BeforeCellRemoved(ACell);
}

void TgmSpreadSheetContainers::IndexComment(TgmSpreadSheetCommentContainer* AComment) const
{
    // The comment must have a cell. Two maps are kept: key to comment for lookups, and comment to
    // key for removal after the cell has moved.
    const qint64 key = gmSpreadSheetCommentKey(AComment->Cell()->RowIndex(), AComment->Cell()->ColumnIndex());
    FComments.insert(key, AComment);
    FCommentKeys.insert(AComment, key);
}

void TgmSpreadSheetContainers::RegisterCommentContainer(TgmSpreadSheetCommentContainer* AComment)
{
    // Reported even without a cell, since the comment may just have given one up.
    CellUseChanged();
    if (AComment->Cell())
        IndexComment(AComment);
}

void TgmSpreadSheetContainers::UnregisterCommentContainer(TgmSpreadSheetCommentContainer* AComment)
{
    // By the key it was entered under: the cell may have moved since.
    const auto entry = FCommentKeys.constFind(AComment);
    if (entry == FCommentKeys.constEnd())
        return;
    const auto it = FComments.constFind(entry.value());
    // Another comment may have taken over the same key in the meantime; its entry has to stay.
    if (it != FComments.constEnd() && it.value() == AComment)
        FComments.erase(it);
    FCommentKeys.erase(entry);
}

void TgmSpreadSheetContainers::RebuildCommentIndex() const
{
    // Both maps are refilled from the items, the one source that is right about where comments
    // are. Const because lookups call it.
    FComments.clear();
    FCommentKeys.clear();
    for (const auto& item : FItems)
        if (auto* comment = dynamic_cast<TgmSpreadSheetCommentContainer*>(item.get()))
            if (comment->Cell())
                IndexComment(comment);
}

TgmSpreadSheetCommentContainer* TgmSpreadSheetContainers::TryGetCommentContainer(qint64 AKey) const
{
    TgmSpreadSheetCommentContainer* result = FComments.value(AKey, nullptr);
    // A hit counts only if the comment's cell still has the position the key was made from, since
    // inserted or deleted rows and columns move cells.
    if (result && result->Cell() &&
        gmSpreadSheetCommentKey(result->Cell()->RowIndex(), result->Cell()->ColumnIndex()) == AKey)
        return result;
    if (result) {
        // The comment's cell moved without the index being told: start over.
        RebuildCommentIndex();
        return FComments.value(AKey, nullptr);
    }
    return nullptr;
}

TgmSpreadSheetCommentContainer* TgmSpreadSheetContainers::FindCommentContainer(int ARow, int AColumn) const
{
    const TgmSpreadSheetHistory* history = FOwner->SpreadSheet()->History();
    // A comment in a merged area belongs to its top-left cell: with rows 1 to 2 and columns 1 to 2
    // merged, a query for (2, 2) looks up (1, 1). While the history is in process, the position is
    // taken as given.
    if (!history || !history->InProcess()) {
        const TRect area = FOwner->GetMergedArea(ARow, AColumn);
        ARow = area.Top;
        AColumn = area.Left;
    }
    return TryGetCommentContainer(gmSpreadSheetCommentKey(ARow, AColumn));
}

TgmSpreadSheetCommentContainer* TgmSpreadSheetContainers::FindCommentContainer(const TgmSpreadSheetCell* ACell) const
{
    return ACell ? FindCommentContainer(ACell->RowIndex(), ACell->ColumnIndex()) : nullptr;
}

TgmSpreadSheetCommentContainer* TgmSpreadSheetContainers::FindCellCommentContainer(int ARow, int AColumn) const
{
    // Asks for exactly this cell, without the step to the top-left cell of a merged area.
    return TryGetCommentContainer(gmSpreadSheetCommentKey(ARow, AColumn));
}

TgmSpreadSheetCommentContainer* TgmSpreadSheetContainers::FindNextCommentContainer(int ARow, int AColumn,
                                                                                   bool AForward) const
{
    // Two negative indices mean no starting cell; a forward search from -1 then accepts each key
    // from 0 up.
    const qint64 origin = ARow < 0 && AColumn < 0 ? -1 : gmSpreadSheetCommentKey(ARow, AColumn);
    TgmSpreadSheetCommentContainer* result = nullptr;
    qint64 best = 0;
    for (const auto& item : FItems) {
        auto* comment = dynamic_cast<TgmSpreadSheetCommentContainer*>(item.get());
        if (!comment || !comment->Cell())
            continue;
        const qint64 key = gmSpreadSheetCommentKey(comment->Cell()->RowIndex(), comment->Cell()->ColumnIndex());
        // A distance of 0 or less drops the starting cell and those behind it, and the smallest
        // remaining one wins. With keys 10, 25 and 40 and an origin of 25, forward finds 40 and
        // backward finds 10.
        const qint64 distance = AForward ? key - origin : origin - key;
        if (distance > 0 && (!result || distance < best)) {
            result = comment;
            best = distance;
        }
    }
    return result;
}

void TgmSpreadSheetContainers::EnumCommentContainers(
    const std::function<bool(TgmSpreadSheetCommentContainer*)>& AProc) const
{
    // AProc returns false to stop. It must not add or remove containers, because that would
    // invalidate the running iteration.
    for (const auto& item : FItems)
        if (auto* comment = dynamic_cast<TgmSpreadSheetCommentContainer*>(item.get()))
            if (!AProc(comment))
                return;
}

void TgmSpreadSheetContainers::EnumCommentContainers(
    const TRect& AArea, const std::function<bool(TgmSpreadSheetCommentContainer*)>& AProc) const
{
    EnumCommentContainers([&](TgmSpreadSheetCommentContainer* AComment) {
        const TgmSpreadSheetCell* cell = AComment->Cell();
        // The edges of the area are inclusive, in cell indices. Comments outside it, or without a
        // cell, are passed over by returning true, so the walk goes on.
        if (!cell || cell->ColumnIndex() < AArea.Left || cell->ColumnIndex() > AArea.Right ||
            cell->RowIndex() < AArea.Top || cell->RowIndex() > AArea.Bottom)
            return true;
        return AProc(AComment);
    });
}

void TgmSpreadSheetContainers::BeginResize()
{
    // Goes before a change of row or column sizes, with EndResize after it. Brackets nest, and the
    // outermost one takes the bounds, so they are those from before the first change.
    if (FBoundsStorageLockCount++ > 0 || FItems.empty())
        return;
    FBoundsStorage.clear();
    for (const auto& item : FItems)
        FBoundsStorage.insert(item.get(), item->Calculator()->CalculateBounds());
}

void TgmSpreadSheetContainers::EndResize()
{
    // Inner brackets do nothing; the anchors are corrected once, after the last size change.
    if (--FBoundsStorageLockCount > 0)
        return;
    // Moved into a local, so the member is already empty while the containers update their
    // anchors.
    const QHash<const TgmSpreadSheetContainer*, TRect> storage = std::move(FBoundsStorage);
    FBoundsStorage.clear();
    for (const auto& item : FItems) {
        const auto found = storage.constFind(item.get());
        // An object added during the resize has no stored bounds and keeps the anchors it was
        // given.
        if (found != storage.constEnd())
            item->Calculator()->UpdateAnchorsAfterResize(found.value(), false);
    }
}
