/*
 * Turns a mouse drag on the focused floating object into new anchors, flips or a new angle.
 * BeforeBeginDragAndDrop picks the object and the grabbed part, BeginDragAndDrop records the
 * starting state, and DragAndDrop then works out each step from that state and the whole way of
 * the mouse, so rounding and snapping do not add up from step to step. The object itself is
 * changed during the drag, which is why EndDragAndDrop has to restore it after a refusal. On
 * acceptance it adds a clone or hands over the snapshot taken at the start. The geometry helpers
 * are static and work on the values passed in.
 */
#include "spreadsheet/view/ContainerDragAndDrop.h"

#include "platform/ScopeExit.h"
#include "spreadsheet/model/Containers.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/history/HistoryActions.h"
#include "spreadsheet/model/history/HistoryContainerCommands.h"
#include "spreadsheet/view/TableViewInfo.h"
#include "spreadsheet/view/ViewInfo.h"

#include <QtMath>
#include <cmath>

namespace {

// Which edges a handle moves: -1 the left (top) one, 1 the right (bottom)
// one, 0 neither.
void HandleEdges(TgmSpreadSheetContainerHitPart APart, int& AX, int& AY)
{
    // The body, the rotation handle and the other parts fall through to the default and leave both
    // at 0, which callers read as "this axis does not move".
    AX = AY = 0;
    switch (APart) {
    case chpSizeTopLeft: AX = -1; AY = -1; break;
    case chpSizeTop: AY = -1; break;
    case chpSizeTopRight: AX = 1; AY = -1; break;
    case chpSizeRight: AX = 1; break;
    case chpSizeBottomRight: AX = 1; AY = 1; break;
    case chpSizeBottom: AY = 1; break;
    case chpSizeBottomLeft: AX = -1; AY = 1; break;
    case chpSizeLeft: AX = -1; break;
    default: break;
    }
}

TgmSpreadSheetTableView* SheetOf(TgmSpreadSheetCustomView* AView)
{
    return dynamic_cast<TgmSpreadSheetTableView*>(AView);
}

} // namespace

TgmSpreadSheetContainerDragAndDropObject::TgmSpreadSheetContainerDragAndDropObject(TgmSpreadSheetViewInfo* AControl)
    : TgmSpreadSheetCustomDragAndDropObject(AControl)
{
}

TgmSpreadSheetContainerDragAndDropObject::~TgmSpreadSheetContainerDragAndDropObject() = default;

// Works with four loose edges, so that a dragged edge may pass the opposite one, and puts them in
// order only at the end. With edges 0 and 100, dragging the right handle by -130 gives right =
// -30: AFlipX is set and the result runs from -30 to 0.
QRectF TgmSpreadSheetContainerDragAndDropObject::ResizedBounds(const QRectF& AStart, TgmSpreadSheetContainerHitPart APart,
                                                               const QPointF& ADelta, TResizeOptions AOptions,
                                                               bool& AFlipX, bool& AFlipY)
{
    int ex = 0, ey = 0;
    HandleEdges(APart, ex, ey);
    const bool symmetric = AOptions.Contains(roSymmetric);
    double left = AStart.left(), top = AStart.top(), right = AStart.right(), bottom = AStart.bottom();
    if (ex < 0) {
        left += ADelta.x();
        if (symmetric)
            right -= ADelta.x();
    } else if (ex > 0) {
        right += ADelta.x();
        if (symmetric)
            left -= ADelta.x();
    }
    if (ey < 0) {
        top += ADelta.y();
        if (symmetric)
            bottom -= ADelta.y();
    } else if (ey > 0) {
        bottom += ADelta.y();
        if (symmetric)
            top -= ADelta.y();
    }
    // Edge handles move one axis only and keep no aspect. The size check also guards the divisions
    // below, since an object without width or height has no ratio. For a 100 x 50 box whose
    // bottom-right handle moves by (50, 0), the scales are 1.5 and 1, so the larger one gives 150
    // x 75.
    if (AOptions.Contains(roKeepAspect) && ex != 0 && ey != 0 && AStart.width() > 0 && AStart.height() > 0) {
        // The larger relative change sets the scale; the opposite corner
        // stays where it is, or the centre for a resize about it.
        const double w = right - left;
        const double h = bottom - top;
        const double scale = std::max(std::abs(w) / AStart.width(), std::abs(h) / AStart.height());
        // The scale is taken from absolute sizes, so the sign of each side is put back here;
        // without it a drag across the opposite edge would lose its flip.
        const double nw = std::copysign(AStart.width() * scale, w);
        const double nh = std::copysign(AStart.height() * scale, h);
        // Both edges of an axis were moved above, so neither can serve as the fixed one; the new
        // size is laid out around the starting centre instead.
        if (symmetric) {
            const QPointF centre = AStart.center();
            left = centre.x() - nw / 2;
            right = centre.x() + nw / 2;
            top = centre.y() - nh / 2;
            bottom = centre.y() + nh / 2;
        } else {
            if (ex < 0)
                left = right - nw;
            else
                right = left + nw;
            if (ey < 0)
                top = bottom - nh;
            else
                bottom = top + nh;
        }
    }
    // The comparison is strict: an object squeezed to zero width or height does not count as
    // flipped.
    AFlipX = right < left;
    AFlipY = bottom < top;
    return QRectF(QPointF(std::min(left, right), std::min(top, bottom)),
                  QPointF(std::max(left, right), std::max(top, bottom)));
}

void TgmSpreadSheetContainerDragAndDropObject::CalculateSnapOffset(IgmSpreadSheetTableView& ASheet, const QPoint& AP,
                                                                   std::optional<int>& ADX, std::optional<int>& ADY)
{
    int row = 0, column = 0;
    // Leaves ADX and ADY untouched, so an offset found for another corner survives.
    if (!ASheet.GetCellAtAbsolutePoint(AP, row, column))
        return;
    const TRect cell = ASheet.GetCellAbsoluteBounds(row, column, false);
    // Twice the centre, to stay in integers.
    const int dx = 2 * AP.x() > cell.Left + cell.Right ? cell.Right - AP.x() : cell.Left - AP.x();
    // In a cell from 100 to 120 a point at 113 gives 226 > 220 and moves 7 to the far edge; a
    // point at 110 is exactly in the middle and goes back 10 to the near one.
    const int dy = 2 * AP.y() > cell.Top + cell.Bottom ? cell.Bottom - AP.y() : cell.Top - AP.y();
    // Only a strictly shorter way replaces the earlier one, so on a tie the corner that was asked
    // about first wins.
    if (!ADX || std::abs(dx) < std::abs(*ADX))
        ADX = dx;
    if (!ADY || std::abs(dy) < std::abs(*ADY))
        ADY = dy;
}

TRect TgmSpreadSheetContainerDragAndDropObject::SnapToCells(IgmSpreadSheetTableView& ASheet, const TRect& AR)
{
    // Both corners compete for the same two offsets, and the winner is applied to all four edges,
    // so the size stays as it was. The x offset may come from one corner and the y offset from the
    // other. With both corners off the cells the rectangle comes back unmoved.
    std::optional<int> dx, dy;
    CalculateSnapOffset(ASheet, QPoint(AR.Left, AR.Top), dx, dy);
    CalculateSnapOffset(ASheet, QPoint(AR.Right, AR.Bottom), dx, dy);
    const int x = dx.value_or(0);
    const int y = dy.value_or(0);
    return TRect(AR.Left + x, AR.Top + y, AR.Right + x, AR.Bottom + y);
}

double TgmSpreadSheetContainerDragAndDropObject::RotationAngle(const QPointF& ACentre, const QPointF& APoint, bool ASnap)
{
    // atan2 from "straight up", clockwise on the screen.
    double angle = qRadiansToDegrees(std::atan2(APoint.x() - ACentre.x(), ACentre.y() - APoint.y()));
    // atan2 gives negative angles for points left of the centre: straight left is -90, which
    // becomes 270.
    if (angle < 0)
        angle += 360;
    // Rounding can reach a full turn, which fmod brings back to 0: 353 / 15 rounds to 24, and 24 *
    // 15 = 360.
    if (ASnap)
        angle = std::fmod(std::round(angle / 15) * 15, 360);
    return angle;
}

void TgmSpreadSheetContainerDragAndDropObject::BeforeBeginDragAndDrop()
{
    TgmSpreadSheetCustomDragAndDropObject::BeforeBeginDragAndDrop();
    TgmSpreadSheetTableView* sheet = SheetOf(View());
    auto* layout = sheet ? dynamic_cast<TgmSpreadSheetTableViewInfo*>(sheet->ViewInfo()) : nullptr;
    FContainer = sheet && sheet->Containers() ? sheet->Containers()->Focused() : nullptr;
    TgmSpreadSheetContainerViewInfo* element = layout ? layout->FindContainerViewInfo(FContainer) : nullptr;
    FStart = TranslateCoords(CurMousePos());
    // The focused flag makes the handles count as well as the body. Without a layout element the
    // part stays chpNone, which the choice below refuses before it asks the container anything.
    FPart = element ? element->HitTest(FStart, true) : chpNone;
    const bool allowed = FPart == chpRotate                            ? FContainer->CanRotate()
                         : FPart == chpBody                            ? FContainer->CanMove()
                         : FPart != chpNone && FPart != chpConnection ? FContainer->CanResize()
                                                                       : false;
    if (!allowed)
        Finish(false);
}

void TgmSpreadSheetContainerDragAndDropObject::BeginDragAndDrop()
{
    // Needs the container found by BeforeBeginDragAndDrop. Everything here has to be read before
    // the first DragAndDrop, because that one already changes the object.
    FStartBounds = FContainer->Calculator()->CalculateBounds();
    FStartAngle = FContainer->Transform()->RotationAngle();
    FStartFlipX = FContainer->Transform()->FlipHorizontally();
    FStartFlipY = FContainer->Transform()->FlipVertically();
    FSnapshot = std::make_unique<TgmSpreadSheetHistoryChangeContainerCommand>(*FContainer, true);
}

TgmSpreadSheetTableViewInfo* TgmSpreadSheetContainerDragAndDropObject::Layout() const
{
    TgmSpreadSheetTableView* sheet = SheetOf(View());
    return sheet ? dynamic_cast<TgmSpreadSheetTableViewInfo*>(sheet->ViewInfo()) : nullptr;
}

int TgmSpreadSheetContainerDragAndDropObject::GetDragAndDropCursor(bool AAccepted) const
{
    if (!AAccepted)
        return crNoDrop;
    if (FPart == chpBody)
        return crSizeAll;
    if (FPart == chpRotate)
        return crgmSpreadSheetRotate;
    TgmSpreadSheetTableViewInfo* layout = Layout();
    const TgmSpreadSheetContainerViewInfo* element = layout ? layout->FindContainerViewInfo(FContainer) : nullptr;
    return element ? element->GetCursor(FPart) : crDefault;
}

void TgmSpreadSheetContainerDragAndDropObject::DragAndDrop(const QPoint& P, bool& AAccepted)
{
    // The base class handles the step first.
    TgmSpreadSheetCustomDragAndDropObject::DragAndDrop(P, AAccepted);
    TgmSpreadSheetTableViewInfo* layout = Layout();
    if (!FContainer || !layout)
        return;
    // The keys are read anew on each step, so one drag can switch between moving, copying,
    // snapping and free movement.
    const TgmShiftState keys = Control()->KeyboardState();
    const QPointF delta = P - FStart;
    if (FPart == chpBody) {
        DragMove(delta, keys);
    } else if (FPart == chpRotate) {
        layout->SetContainerDragFeedback(FContainer, gmSpreadSheetContainerDragAlpha, TRect());
        // The centre comes from the starting bounds, which a rotation leaves alone, so the pivot
        // stays fixed. The angle is the mouse's own direction from that centre and is not added to
        // FStartAngle.
        const QPointF centre = layout->ContentToLayout(FStartBounds).center();
        FContainer->Transform()->SetRotationAngle(RotationAngle(centre, P, keys.Contains(ssShift)));
    } else {
        layout->SetContainerDragFeedback(FContainer, gmSpreadSheetContainerDragAlpha, TRect());
        DragResize(delta, keys);
    }
}

void TgmSpreadSheetContainerDragAndDropObject::DragMove(QPointF ADelta, TgmShiftState AKeys)
{
    TgmSpreadSheetContainerCalculator* calculator = FContainer->Calculator();
    // Right to left the sheet's x axis runs against the mouse's.
    if (Layout()->IsRightToLeftLayout())
        ADelta.setX(-ADelta.x());
    // One truncated offset is used for both edges of an axis, so a fractional mouse position
    // cannot change the object's size.
    TRect r(FStartBounds.Left + int(ADelta.x()), FStartBounds.Top + int(ADelta.y()),
            FStartBounds.Right + int(ADelta.x()), FStartBounds.Bottom + int(ADelta.y()));
    // Snapping comes before the Shift rule, so Shift compares the snapped distances and the axis
    // it keeps is still on its grid line.
    if (AKeys.Contains(ssAlt))
        r = SnapToCells(*SheetOf(View()), r);
    if (AKeys.Contains(ssShift)) {
        // Along the axis the object went further on (across on a tie).
        const int dx = r.Left - FStartBounds.Left;
        // For a way of dx = 30 and dy = -40 the object moves up by 40 and keeps its starting
        // column position.
        const int dy = r.Top - FStartBounds.Top;
        r = FStartBounds;
        if (std::abs(dx) >= std::abs(dy))
            r.Left += dx, r.Right += dx;
        else
            r.Top += dy, r.Bottom += dy;
    }
    // Comes after snapping and the axis rule, so that the rectangle that is checked is the one
    // that gets used, for a move and for a copy alike.
    r = calculator->CheckBounds(r);
    FCopying = AKeys.Contains(ssCtrl) && FContainer->CanClone();
    if (FCopying) {
        // The original waits in its place while its copy goes.
        if (FMoved)
            calculator->UpdateAnchors(FStartBounds);
        // Cleared so that further steps with Ctrl held do not write the starting anchors again.
        FMoved = false;
        FCopyBounds = r;
        Layout()->SetContainerDragFeedback(FContainer, 255, r);
        return;
    }
    // The empty rectangle replaces the copy's one, for the case that Ctrl was let go since the
    // last step.
    Layout()->SetContainerDragFeedback(FContainer, 255, TRect());
    calculator->UpdateAnchors(r);
    FMoved = true;
}

void TgmSpreadSheetContainerDragAndDropObject::DragResize(const QPointF& ADelta, TgmShiftState AKeys)
{
    // Right to left the object's box is worked on mirrored, as the screen
    // shows it, and mirrored back.
    const bool mirrored = Layout()->IsRightToLeftLayout();
    const auto mirror = [mirrored](const TRect& R) {
        return mirrored ? TRect(-R.Right, R.Top, -R.Left, R.Bottom) : R;
    };
    // Mirroring negates and swaps left and right, so applying it twice gives the first rectangle
    // back; the same function serves for the way in and the way out.
    const TRect start = mirror(FStartBounds);
    // The mouse's way in the object's own frame.
    QTransform turn;
    turn.rotate(FStartAngle);
    // For an object turned by 90 degrees, a mouse way of (0, 10) becomes (10, 0): moving down the
    // screen goes towards the object's own right side. The rotation is undone before the flips
    // because the frame below applies the flips first.
    QPointF local = turn.inverted().map(ADelta);
    if (FStartFlipX)
        local.setX(-local.x());
    if (FStartFlipY)
        local.setY(-local.y());
    const QRectF own(0, 0, start.Width(), start.Height());
    bool flipX = false, flipY = false;
    TResizeOptions options;
    if (FContainer->KeepsAspectRatio())
        options.Include(roKeepAspect);
    if (AKeys.Contains(ssCtrl))
        options.Include(roSymmetric);
    // The flips returned are relative to the starting state, since the box handed in is the
    // object's own frame with its starting flips already taken out.
    const QRectF resized = ResizedBounds(own, FPart, local, options, flipX, flipY);
    // The new centre, back on the sheet.
    QTransform frame;
    const double cx = (start.Left + start.Right) / 2.0;
    const double cy = (start.Top + start.Bottom) / 2.0;
    frame.translate(cx, cy);
    frame.rotate(FStartAngle);
    frame.scale(FStartFlipX ? -1 : 1, FStartFlipY ? -1 : 1);
    frame.translate(-own.width() / 2, -own.height() / 2);
    // The object turns about its centre, so a longer side shifts that centre along the turned
    // axis. A 100 x 50 box at the origin, turned by 90 degrees and widened by 20 on its right, has
    // its centre move from (50, 25) to (50, 35). The edge opposite the handle thereby stays where
    // it was on the sheet.
    const QPointF centre = frame.map(resized.center());
    TRect r(int(std::lround(centre.x() - resized.width() / 2)), int(std::lround(centre.y() - resized.height() / 2)),
            int(std::lround(centre.x() + resized.width() / 2)), int(std::lround(centre.y() + resized.height() / 2)));
    if (AKeys.Contains(ssAlt))
        r = SnapResized(r, flipX != FStartFlipX, flipY != FStartFlipY, options.Contains(roSymmetric));
    // Puts the two flips and the anchors into one update; the scope object ends it on every way
    // out.
    FContainer->BeginUpdate();
    TuiScopeExit end([this] { FContainer->EndUpdate(); });
    // A drag across the opposite edge inverts the starting flip, so an object that began flipped
    // ends up unflipped.
    FContainer->Transform()->SetFlipHorizontally(FStartFlipX != flipX);
    FContainer->Transform()->SetFlipVertically(FStartFlipY != flipY);
    FContainer->Calculator()->UpdateAnchors(mirror(r));
}

TRect TgmSpreadSheetContainerDragAndDropObject::SnapResized(const TRect& AR, bool AFlipX, bool AFlipY,
                                                            bool ASymmetric) const
{
    int ex = 0, ey = 0;
    HandleEdges(FPart, ex, ey);
    // The dragged edges: the handle's own, or the other ones once the drag
    // crossed the opposite edge.
    const bool right = (ex > 0) != AFlipX;
    // For a handle that leaves an axis alone this merely picks which corner is used to look up the
    // cell; the offset found for that axis is dropped below.
    const bool bottom = (ey > 0) != AFlipY;
    const bool mirrored = Layout()->IsRightToLeftLayout();
    QPoint corner(right ? AR.Right : AR.Left, bottom ? AR.Bottom : AR.Top);
    // The cells are looked up in sheet coordinates, so the mirrored x has its sign turned back
    // here, and the offset found is negated again when it is applied.
    if (mirrored)
        corner.setX(-corner.x());
    std::optional<int> dx, dy;
    CalculateSnapOffset(*SheetOf(View()), corner, dx, dy);
    const int x = ex == 0 ? 0 : (mirrored ? -1 : 1) * dx.value_or(0);
    const int y = ey == 0 ? 0 : dy.value_or(0);
    TRect r = AR;
    (right ? r.Right : r.Left) += x;
    (bottom ? r.Bottom : r.Top) += y;
    // The opposite edges go the other way by the same amount, which keeps the centre in place.
    if (ASymmetric) {
        (right ? r.Left : r.Right) -= x;
        (bottom ? r.Top : r.Bottom) -= y;
    }
    return r;
}

void TgmSpreadSheetContainerDragAndDropObject::Restore()
{
    // Writes back exactly the values BeginDragAndDrop recorded, as one update.
    FContainer->BeginUpdate();
    TuiScopeExit end([this] { FContainer->EndUpdate(); });
    FContainer->Transform()->SetFlipHorizontally(FStartFlipX);
    FContainer->Transform()->SetFlipVertically(FStartFlipY);
    FContainer->Transform()->SetRotationAngle(FStartAngle);
    FContainer->Calculator()->UpdateAnchors(FStartBounds);
}

void TgmSpreadSheetContainerDragAndDropObject::EndDragAndDrop(bool AAccepted)
{
    // A drag that ended before BeginDragAndDrop took its snapshot has changed nothing and leaves
    // nothing to undo or record.
    if (!FContainer || !FSnapshot)
        return;
    // The feedback goes away whether the drag is accepted or not.
    if (TgmSpreadSheetTableViewInfo* layout = Layout())
        layout->ClearContainerDragFeedback();
    TgmSpreadSheetTableView* sheet = SheetOf(View());
    if (!AAccepted) {
        Restore();
        return;
    }
    TgmSpreadSheetHistory* history = sheet->SpreadSheet()->History();
    // Opened before the clone is added, so the changes made for a copy fall within this action.
    // For a plain drag the snapshot is added to it instead, unless the object is back where it
    // began.
    TgmSpreadSheetHistoryActionScope action(history, &TgmSpreadSheetHistoryChangeContainerAction::Create);
    if (FCopying) {
        // The copy goes where the drag ended; the original stayed.
        TgmSpreadSheetContainer* clone = sheet->Containers()->Add(FContainer->GetClass());
        // Assign comes first and the anchors after it, so that the drop position has the last word
        // over whatever was assigned.
        clone->Assign(*FContainer);
        clone->Calculator()->UpdateAnchors(FCopyBounds);
        sheet->Containers()->SetFocused(clone);
    } else if (history->CanAddCommand() && !IsWhereItBegan())
        history->AddCommand(std::move(FSnapshot));
}

bool TgmSpreadSheetContainerDragAndDropObject::IsWhereItBegan() const
{
    // The doubles are compared exactly, which suits values that were read from the object and
    // never recomputed.
    const TgmSpreadSheetContainerTransform* transform = FContainer->Transform();
    return FContainer->Calculator()->CalculateBounds() == FStartBounds &&
           transform->RotationAngle() == FStartAngle && transform->FlipHorizontally() == FStartFlipX &&
           transform->FlipVertically() == FStartFlipY;
}
