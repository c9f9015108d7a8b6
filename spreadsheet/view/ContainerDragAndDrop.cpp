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

QRectF TgmSpreadSheetContainerDragAndDropObject::ResizedBounds(const QRectF& AStart, TgmSpreadSheetContainerHitPart APart,
                                                               const QPointF& ADelta, bool AKeepAspect, bool& AFlipX,
                                                               bool& AFlipY)
{
    int ex = 0, ey = 0;
    HandleEdges(APart, ex, ey);
    double left = AStart.left(), top = AStart.top(), right = AStart.right(), bottom = AStart.bottom();
    if (ex < 0)
        left += ADelta.x();
    else if (ex > 0)
        right += ADelta.x();
    if (ey < 0)
        top += ADelta.y();
    else if (ey > 0)
        bottom += ADelta.y();
    if (AKeepAspect && ex != 0 && ey != 0 && AStart.width() > 0 && AStart.height() > 0) {
        // The larger relative change sets the scale; the opposite corner
        // stays where it is.
        const double w = right - left;
        const double h = bottom - top;
        const double scale = std::max(std::abs(w) / AStart.width(), std::abs(h) / AStart.height());
        const double nw = std::copysign(AStart.width() * scale, w);
        const double nh = std::copysign(AStart.height() * scale, h);
        if (ex < 0)
            left = right - nw;
        else
            right = left + nw;
        if (ey < 0)
            top = bottom - nh;
        else
            bottom = top + nh;
    }
    AFlipX = right < left;
    AFlipY = bottom < top;
    return QRectF(QPointF(std::min(left, right), std::min(top, bottom)),
                  QPointF(std::max(left, right), std::max(top, bottom)));
}

double TgmSpreadSheetContainerDragAndDropObject::RotationAngle(const QPointF& ACentre, const QPointF& APoint, bool ASnap)
{
    // atan2 from "straight up", clockwise on the screen.
    double angle = qRadiansToDegrees(std::atan2(APoint.x() - ACentre.x(), ACentre.y() - APoint.y()));
    if (angle < 0)
        angle += 360;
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
    FPart = element ? element->HitTest(FStart, true) : chpNone;
    const bool allowed = FPart == chpRotate     ? FContainer->CanRotate()
                         : FPart == chpBody     ? FContainer->CanMove()
                         : FPart != chpNone     ? FContainer->CanResize()
                                                : false;
    if (!allowed)
        Finish(false);
}

void TgmSpreadSheetContainerDragAndDropObject::BeginDragAndDrop()
{
    FStartBounds = FContainer->Calculator()->CalculateBounds();
    FStartAngle = FContainer->Transform()->RotationAngle();
    FStartFlipX = FContainer->Transform()->FlipHorizontally();
    FStartFlipY = FContainer->Transform()->FlipVertically();
    FSnapshot = std::make_unique<TgmSpreadSheetHistoryChangeContainerCommand>(*FContainer, true);
}

void TgmSpreadSheetContainerDragAndDropObject::DragAndDrop(const QPoint& P, bool& AAccepted)
{
    TgmSpreadSheetCustomDragAndDropObject::DragAndDrop(P, AAccepted);
    if (!FContainer)
        return;
    const bool shift = Control()->KeyboardState().Contains(ssShift);
    QPointF delta = P - FStart;
    TgmSpreadSheetContainerCalculator* calculator = FContainer->Calculator();
    // Right to left the sheet's x axis runs against the mouse's: the
    // object's box is worked on mirrored, as the screen shows it, and
    // mirrored back.
    TgmSpreadSheetTableView* sheet = SheetOf(View());
    auto* layout = sheet ? dynamic_cast<TgmSpreadSheetTableViewInfo*>(sheet->ViewInfo()) : nullptr;
    const bool mirrored = layout && layout->IsRightToLeftLayout();
    const auto mirror = [mirrored](const TRect& R) {
        return mirrored ? TRect(-R.Right, R.Top, -R.Left, R.Bottom) : R;
    };
    const TRect start = mirror(FStartBounds);
    if (FPart == chpBody) {
        if (shift) {
            if (std::abs(delta.x()) >= std::abs(delta.y()))
                delta.setY(0);
            else
                delta.setX(0);
        }
        const TRect r(start.Left + int(delta.x()), start.Top + int(delta.y()), start.Right + int(delta.x()),
                      start.Bottom + int(delta.y()));
        calculator->UpdateAnchors(calculator->CheckBounds(mirror(r)));
    } else if (FPart == chpRotate) {
        const QPointF centre = layout->ContentToLayout(FStartBounds).center();
        FContainer->Transform()->SetRotationAngle(RotationAngle(centre, P, shift));
    } else {
        // The mouse's way in the object's own frame.
        QTransform turn;
        turn.rotate(FStartAngle);
        QPointF local = turn.inverted().map(delta);
        if (FStartFlipX)
            local.setX(-local.x());
        if (FStartFlipY)
            local.setY(-local.y());
        const QRectF own(0, 0, start.Width(), start.Height());
        bool flipX = false, flipY = false;
        const QRectF resized = ResizedBounds(own, FPart, local, FContainer->KeepsAspectRatio(), flipX, flipY);
        // The new centre, back on the sheet.
        QTransform frame;
        const double cx = (start.Left + start.Right) / 2.0;
        const double cy = (start.Top + start.Bottom) / 2.0;
        frame.translate(cx, cy);
        frame.rotate(FStartAngle);
        frame.scale(FStartFlipX ? -1 : 1, FStartFlipY ? -1 : 1);
        frame.translate(-own.width() / 2, -own.height() / 2);
        const QPointF centre = frame.map(resized.center());
        const TRect r(int(std::lround(centre.x() - resized.width() / 2)),
                      int(std::lround(centre.y() - resized.height() / 2)),
                      int(std::lround(centre.x() + resized.width() / 2)),
                      int(std::lround(centre.y() + resized.height() / 2)));
        FContainer->BeginUpdate();
        TuiScopeExit end([this] { FContainer->EndUpdate(); });
        FContainer->Transform()->SetFlipHorizontally(FStartFlipX != flipX);
        FContainer->Transform()->SetFlipVertically(FStartFlipY != flipY);
        calculator->UpdateAnchors(mirror(r));
    }
}

void TgmSpreadSheetContainerDragAndDropObject::Restore()
{
    FContainer->BeginUpdate();
    TuiScopeExit end([this] { FContainer->EndUpdate(); });
    FContainer->Transform()->SetFlipHorizontally(FStartFlipX);
    FContainer->Transform()->SetFlipVertically(FStartFlipY);
    FContainer->Transform()->SetRotationAngle(FStartAngle);
    FContainer->Calculator()->UpdateAnchors(FStartBounds);
}

void TgmSpreadSheetContainerDragAndDropObject::EndDragAndDrop(bool AAccepted)
{
    if (!FContainer || !FSnapshot)
        return;
    TgmSpreadSheetTableView* sheet = SheetOf(View());
    if (!AAccepted) {
        Restore();
        return;
    }
    TgmSpreadSheetHistory* history = sheet->SpreadSheet()->History();
    const bool copy = FPart == chpBody && Control()->KeyboardState().Contains(ssCtrl) && FContainer->CanClone();
    TgmSpreadSheetHistoryActionScope action(history, &TgmSpreadSheetHistoryChangeContainerAction::Create);
    if (copy) {
        // The copy goes where the drag ended; the original back to its place.
        TgmSpreadSheetContainer* clone = sheet->Containers()->Add(FContainer->GetClass());
        clone->Assign(*FContainer);
        Restore();
        sheet->Containers()->SetFocused(clone);
    } else if (history->CanAddCommand())
        history->AddCommand(std::move(FSnapshot));
}
