// The workbook control widget.
#include "spreadsheet/view/widgets/SpreadSheetControl.h"

#include "spreadsheet/model/base/FormatSettings.h"
#include "spreadsheet/model/PageControl.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/ClipboardHelper.h"
#include "spreadsheet/view/EditingController.h"
#include "spreadsheet/view/HitTest.h"
#include "spreadsheet/view/TableViewController.h"
#include "spreadsheet/view/PageControlController.h"
#include "spreadsheet/view/TableViewInfo.h"
#include "spreadsheet/view/widgets/InplaceEditWidget.h"
#include "spreadsheet/view/widgets/PageControlPopupMenu.h"
#include "spreadsheet/view/widgets/SystemClipboard.h"
#include "spreadsheet/view/widgets/TableViewPopupMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QStyle>
#include <QPointer>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

namespace {

// Modifiers and mouse buttons share one set. Key handlers leave the buttons out, so their records
// hold Shift, Alt and Ctrl at most.
TgmShiftState ShiftState(Qt::KeyboardModifiers AModifiers, Qt::MouseButtons AButtons = Qt::NoButton)
{
    TgmShiftState shift;
    if (AModifiers & Qt::ShiftModifier)
        shift.Include(ssShift);
    if (AModifiers & Qt::AltModifier)
        shift.Include(ssAlt);
    if (AModifiers & Qt::ControlModifier)
        shift.Include(ssCtrl);
    if (AButtons & Qt::LeftButton)
        shift.Include(ssLeft);
    if (AButtons & Qt::RightButton)
        shift.Include(ssRight);
    if (AButtons & Qt::MiddleButton)
        shift.Include(ssMiddle);
    return shift;
}

// The spreadsheet's cursors as Qt shapes.
Qt::CursorShape CursorShape(TgmCursor ACursor)
{
    // A cursor without a case of its own, crDefault included, shows as the arrow.
    switch (ACursor) {
    case crHandPoint: return Qt::PointingHandCursor;
    case crUiVertSize: return Qt::SplitVCursor;
    case crUiHorzSize: return Qt::SplitHCursor;
    case crgmSpreadSheetDownArrow: return Qt::UpArrowCursor;
    case crgmSpreadSheetLeftArrow:
    case crgmSpreadSheetRightArrow: return Qt::ArrowCursor;
    case crgmSpreadSheetCross: return Qt::CrossCursor;
    case crDrag: return Qt::DragMoveCursor;
    case crNoDrop: return Qt::ForbiddenCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crgmSpreadSheetRotate:
    case crgmSpreadSheetRotation: return Qt::CrossCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
    }
}

// The view's one-shot timer on a QTimer of the control.
class TQtViewTimer : public TgmSpreadSheetViewTimer
{
public:
    // The QTimer is a child of the control and is also deleted by this object. The QPointer makes
    // either order work: if the control goes first the pointer becomes null, and the later delete
    // does nothing.
    explicit TQtViewTimer(QObject* AOwner) : FTimer(new QTimer(AOwner))
    {
        FTimer->setSingleShot(true);
        QObject::connect(FTimer, &QTimer::timeout, FTimer, [this] { Fire(); });
    }
    ~TQtViewTimer() override { delete FTimer.data(); }
    void Start(int AInterval) override
    {
        // The base class is told even when the QTimer is already gone.
        TgmSpreadSheetViewTimer::Start(AInterval);
        if (FTimer)
            FTimer->start(AInterval);
    }
    void Stop() override
    {
        TgmSpreadSheetViewTimer::Stop();
        if (FTimer)
            FTimer->stop();
    }

private:
    QPointer<QTimer> FTimer;
};

} // namespace

TgmSpreadSheetControl::TgmSpreadSheetControl(QWidget* AParent)
    : TgmSpreadSheetControl(TgmSpreadSheetServices(), AParent)
{
}

TgmSpreadSheetControl::TgmSpreadSheetControl(const TgmSpreadSheetServices& AServices, QWidget* AParent)
    : QWidget(AParent), FSpreadSheet(std::make_unique<TgmSpreadSheet>())
{
    FSpreadSheet->SetServices(AServices);
    setFocusPolicy(Qt::StrongFocus);
    // Qt doesn't clear the background of such a widget, so paintEvent has to cover the whole area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Text composed by an input method starts editing the focused cell.
    setAttribute(Qt::WA_InputMethodEnabled);
    // Without tracking, move events would come only while a button is held, and the cursor shape
    // could not follow a plain move.
    setMouseTracking(true);
    FHorizontal = new QScrollBar(Qt::Horizontal, this);
    FVertical = new QScrollBar(Qt::Vertical, this);
    FLookAndFeel = std::make_unique<TuiStyleLookAndFeelPainter>(this);
    FViewInfo = std::make_unique<TgmSpreadSheetViewInfo>(FSpreadSheet.get());
    FClipboard = std::make_unique<TgmSpreadSheetSystemClipboard>();
    // The view info gets bare pointers to the workbook, the clipboard and the painter. This
    // control owns all of them and has to keep them alive as long as the view info.
    FViewInfo->SetClipboard(FClipboard.get());
    FViewInfo->SetLookAndFeelPainter(FLookAndFeel.get());
    FViewInfo->OnUpdateScrollBar = [this](bool AVertical, const TgmScrollBarParameters& AParams) {
        UpdateScrollBar(AVertical, AParams);
    };
    FViewInfo->OnCreateInplaceEdit = [this] {
        return std::unique_ptr<IgmSpreadSheetInplaceEdit>(new TgmSpreadSheetInplaceEditWidget(this));
    };
    // Focus in a descendant widget counts as focus of the control too, so moving into a child does
    // not look like leaving the sheet.
    FViewInfo->OnHasFocus = [this] {
        QWidget* focus = QApplication::focusWidget();
        return focus && (focus == this || isAncestorOf(focus));
    };
    // This asks for the keys held right now, not for the state at the last event Qt delivered.
    FViewInfo->OnKeyboardState = [] { return ShiftState(QGuiApplication::queryKeyboardModifiers()); };
    // The view works in coordinates of this widget while QCursor uses screen coordinates, hence
    // the mapping here and the reverse one in the next callback.
    FViewInfo->OnMousePos = [this] { return mapFromGlobal(QCursor::pos()); };
    FViewInfo->OnSetMousePos = [this](const QPoint& P) { QCursor::setPos(mapToGlobal(P)); };
    FViewInfo->OnLayoutScrollBars = [this] {
        LayoutScrollBars();
        update();
    };
    FViewInfo->PageControlTabPopupMenuClass = &gmSpreadSheetCreatePageControlTabPopupMenu;
    FViewInfo->CellsPopupMenuClass = &gmSpreadSheetCreateTableViewPopupMenu;
    // Empty text takes the hint away. Otherwise it appears 20 pixels below the pointer, so that
    // the pointer does not cover it.
    FViewInfo->OnShowCellHint = [this](const QString& AText) {
        if (AText.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(QCursor::pos() + QPoint(0, 20), AText, this);
    };
    FViewInfo->OnCreateTimer = [this] { return std::unique_ptr<TgmSpreadSheetViewTimer>(new TQtViewTimer(this)); };
    FViewInfo->OnDoubleClickTime = [] { return QApplication::doubleClickInterval(); };
    FViewInfo->OnHintPause = [this] { return style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, this); };
    FScrollingTimer = new QTimer(this);
    // An interval of 25 ms gives up to 40 scroll steps a second during a drag.
    FScrollingTimer->setInterval(25);
    connect(FScrollingTimer, &QTimer::timeout, this, [this] { ScrollingTimerTick(); });
    FLockedStatePainter = std::make_unique<TgmSpreadSheetLockedStatePaintHelper>(FLockedStateOptions);
    // The picture for the locked state is drawn by the same view code as paintEvent uses, but into
    // an image and only for the client area.
    FLockedStatePainter->OnRenderControl = [this](QImage& AImage) {
        QPainter painter(&AImage);
        TuiCanvas canvas(painter);
        FViewInfo->Paint(canvas, ClientBounds());
    };
    // From here on code that only knows the workbook can find this widget through Host(), as the
    // popup menus do. The view info and its callbacks are in place by then.
    FSpreadSheet->SetHost(this);
    // The control starts with a sheet and makes the first one active if none is.
    if (FSpreadSheet->SheetCount() == 0)
        FSpreadSheet->AddSheet();
    if (!FSpreadSheet->ActiveSheet())
        FSpreadSheet->SetActiveSheetIndex(0);
    // actionTriggered reports what the user does with the bar; values set by UpdateScrollBar do
    // not emit it.
    connect(FHorizontal, &QScrollBar::actionTriggered, this, [this](int AAction) { ScrollBarAction(false, AAction); });
    connect(FVertical, &QScrollBar::actionTriggered, this, [this](int AAction) { ScrollBarAction(true, AAction); });
    if (QClipboard* clipboard = QApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, [this] { ClipboardChanged(); });
    // The tabs are laid out first because LayoutScrollBars reads their bounds.
    FSpreadSheet->PageControl()->UpdateLayout();
    LayoutScrollBars();
}

TgmSpreadSheetControl::~TgmSpreadSheetControl()
{
    // An open editor is dropped, not committed, when the control goes.
    FViewInfo->OnHasFocus = [] { return true; };
    // The workbook lets go of the host before the view is taken apart, so it has no pointer to a
    // widget that is being destroyed.
    FSpreadSheet->SetHost(nullptr);
    // reset() clears the pointer before it deletes the object. Focus events that arrive during the
    // deletion therefore find FViewInfo null, which focusInEvent and focusOutEvent test for.
    FViewInfo.reset();
}

TgmSpreadSheetTableView* TgmSpreadSheetControl::ActiveTable() const
{
    // The result is null without an active sheet and also for a sheet that is not a table, so
    // callers have to test it.
    return dynamic_cast<TgmSpreadSheetTableView*>(FSpreadSheet->ActiveSheet());
}

TgmSpreadSheetTableViewInfo* TgmSpreadSheetControl::ActiveLayout() const
{
    TgmSpreadSheetTableView* table = ActiveTable();
    return table ? dynamic_cast<TgmSpreadSheetTableViewInfo*>(table->ViewInfo()) : nullptr;
}

int TgmSpreadSheetControl::BottomRowHeight() const
{
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // isHidden() looks only at the bar's own state. isVisible() would also be false as long as the
    // control itself has not been shown, and the first layout would come out wrong.
    int height = FHorizontal && !FHorizontal->isHidden() ? extent : 0;
    // The sheet tabs share the row of the horizontal scroll bar.
    if (FViewInfo && FSpreadSheet->PageControl()->Visible())
        height = std::max(height, FViewInfo->PageControl()->ViewInfo()->MeasureHeight());
    // The higher of the two sets the row: a bar of 17 and tabs of 21 give 21, and with both hidden
    // the result is 0.
    return height;
}

QRect TgmSpreadSheetControl::ClientBounds() const
{
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int right = FVertical && !FVertical->isHidden() ? extent : 0;
    // The sheet gets what the vertical bar and the bottom row leave. The lower limit of 0 keeps a
    // very small control from producing a negative size.
    return QRect(0, 0, std::max(0, width() - right), std::max(0, height() - BottomRowHeight()));
}

void TgmSpreadSheetControl::InvalidateRect(const QRect& r)
{
    // An empty rectangle asks for the whole widget. One that lies completely outside is cut down
    // to nothing and causes no painting.
    update(r.isEmpty() ? rect() : r.intersected(rect()));
}

void TgmSpreadSheetControl::BoundsChanged()
{
    if (FViewInfo)
        FSpreadSheet->PageControl()->UpdateLayout();
    LayoutScrollBars();
    // Each sheet is marked, not just the active one, or a sheet activated later would still be
    // laid out for the old size.
    for (int i = 0; i < FSpreadSheet->SheetCount(); ++i)
        FSpreadSheet->Sheets(i)->ViewInfo()->SetIsDirty(true);
    update();
}

bool TgmSpreadSheetControl::event(QEvent* AEvent)
{
    // A window is added while its constructor runs, before it is a dialog
    // and before its controls exist: it is looked at when it shows.
    if (AEvent->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(AEvent)->child();
        // The type test has to come first, since it is what makes the cast to QWidget valid.
        // Embedded children such as the scroll bars are not windows and get no filter.
        if (child->isWidgetType() && static_cast<QWidget*>(child)->isWindow())
            child->installEventFilter(this);
    }
    return QWidget::event(AEvent);
}

bool TgmSpreadSheetControl::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // The event is only watched here and still goes on to the dialog. The parent is compared again
    // because a dialog may have been moved to another one since the filter was installed.
    if (AEvent->type() == QEvent::Show)
        if (auto* dialog = qobject_cast<QDialog*>(AWatched); dialog && dialog->parent() == this)
            uiApplyLookAndFeel(dialog, FDialogsLookAndFeel, this);
    return QWidget::eventFilter(AWatched, AEvent);
}

void TgmSpreadSheetControl::EmptyClipboard()
{
    FClipboard->Clear();
}

void TgmSpreadSheetControl::LockedStateBegins(TgmLockedStateImageMode mode)
{
    // The picture is made only for the immediate mode and a visible control; in other cases the
    // screen keeps what it shows.
    if (mode == lsimImmediate && FLockedStatePainter->CanCreateImage(0) && isVisible()) {
        FLockedStatePainter->ControlFont = FViewInfo->Font();
        FLockedStatePainter->BeginLockedState(size());
        // repaint() draws before it returns. update() would wait for the event loop, which may not
        // run again until the lock is over.
        repaint();
    }
}

void TgmSpreadSheetControl::LockedStateEnds()
{
    // The lock may have begun without a picture, and then there is nothing to end or redraw.
    if (FLockedStatePainter->IsActive()) {
        FLockedStatePainter->EndLockedState();
        update();
    }
}

void TgmSpreadSheetControl::ClipboardChanged()
{
    // Our own copy outlines its area; another program's copy (or an
    // emptied clipboard) drops the outline.
    TgmSpreadSheetTableViewClipboardCommands::ClipboardChanged(*FViewInfo);
    update();
}

void TgmSpreadSheetControl::LayoutScrollBars()
{
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const bool vertical = !FVertical->isHidden();
    const int row = BottomRowHeight();
    // The vertical bar stops above the bottom row, leaving the corner below it free.
    FVertical->setGeometry(width() - extent, 0, extent, height() - row);
    // The horizontal scroll bar takes the part of the bottom row that the
    // sheet tabs leave, on the side away from them.
    int left = 0;
    int right = width() - (vertical ? extent : 0);
    const QRect tabs = FViewInfo ? FSpreadSheet->PageControl()->Bounds() : QRect();
    // Take a width of 300 with a vertical bar of 17, so right is 283. Tabs at x 0 with a width of
    // 120 leave 120 to 283 for the bar; tabs that begin at 180 leave 0 to 180. The min and max
    // bring the bar down to a width of 0, not below, when the tabs need all the room.
    if (!tabs.isEmpty()) {
        if (tabs.x() <= left)
            left = std::min(right, tabs.x() + tabs.width());
        else
            right = std::max(left, tabs.x());
    }
    // The bar is as high as the row, so it grows with tabs that are higher than a normal scroll
    // bar.
    FHorizontal->setGeometry(left, height() - row, right - left, row);
}

void TgmSpreadSheetControl::UpdateScrollBar(bool AVertical, const TgmScrollBarParameters& AParams)
{
    QScrollBar* bar = AVertical ? FVertical : FHorizontal;
    // ScrollBarAction ignores both bars while this flag is set, so values coming from the layout
    // are not sent back to it as scrolling.
    FUpdatingScrollBars = true;
    // QScrollBar's maximum is the last first position, not the last item. For Min 0, Max 99 and a
    // page of 20 it is 80, which shows 80 to 99. A page larger than the whole range makes the
    // maximum equal to Min, and the bar can't move.
    bar->setRange(AParams.Min, std::max(AParams.Min, AParams.Max - AParams.PageSize + 1));
    bar->setPageStep(std::max(1, AParams.PageSize));
    bar->setSingleStep(AParams.SmallChange);
    bar->setValue(AParams.Position);
    FUpdatingScrollBars = false;
    // Hidden equal to wanted visible means the state is the wrong way round: hidden but wanted, or
    // shown but not wanted. Only then is the row laid out again, the tabs before the bars because
    // the bars take the room that is left.
    if (bar->isHidden() == AParams.Visible) {
        bar->setVisible(AParams.Visible);
        // The sheet tabs take the whole row without the scroll bar.
        FSpreadSheet->PageControl()->Changed();
        LayoutScrollBars();
    }
}

void TgmSpreadSheetControl::ScrollBarAction(bool AVertical, int AAction)
{
    TgmSpreadSheetTableViewInfo* layout = ActiveLayout();
    if (!layout || FUpdatingScrollBars)
        return;
    QScrollBar* bar = AVertical ? FVertical : FHorizontal;
    TgmScrollCode code;
    // Both directions use the same codes, so for the horizontal bar "down" means right and "up"
    // means left.
    switch (AAction) {
    case QAbstractSlider::SliderSingleStepAdd: code = scLineDown; break;
    case QAbstractSlider::SliderSingleStepSub: code = scLineUp; break;
    case QAbstractSlider::SliderPageStepAdd: code = scPageDown; break;
    case QAbstractSlider::SliderPageStepSub: code = scPageUp; break;
    case QAbstractSlider::SliderMove: code = scTrack; break;
    default: return;
    }
    // During actionTriggered the slider position is already the new one while value() still holds
    // the old one, so the position has to be read from the slider.
    int position = bar->sliderPosition();
    try {
        layout->Scroll(AVertical, code, position);
    } catch (const std::exception&) {
        // The layout stays dirty and paints the background only.
    }
    update();
}

void TgmSpreadSheetControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // While the state is locked only the stored picture is drawn, and the view is not asked to
    // paint.
    if (FLockedStatePainter->IsActive()) {
        FLockedStatePainter->Paint(painter);
        return;
    }
    // The bottom row beside the tabs and the scroll bars.
    const QRect client = ClientBounds();
    // With a height of 200 and a bottom row of 21 this fills from y 179 to the lower edge over the
    // full width. Nothing else clears this strip, since the widget is marked as opaque.
    painter.fillRect(QRect(0, client.height(), width(), height() - client.height()), palette().color(QPalette::Window));
    TuiCanvas canvas(painter);
    FViewInfo->Paint(canvas, client);
}

void TgmSpreadSheetControl::resizeEvent(QResizeEvent*)
{
    BoundsChanged();
}

TgmMouseEventRecord TgmSpreadSheetControl::MouseRecord(const QMouseEvent* AEvent, int AClickCount) const
{
    TgmMouseEventRecord record;
    // Whatever is neither right nor middle counts as left, and that includes move events, which
    // have no button of their own. Code that handles moves must look in Shift for the buttons
    // held.
    record.Button = AEvent->button() == Qt::RightButton    ? mbRight
                    : AEvent->button() == Qt::MiddleButton ? mbMiddle
                                                           : mbLeft;
    // On a release Qt has already taken the released button out of buttons(), so it is found in
    // Button but not in Shift.
    record.Shift = ShiftState(AEvent->modifiers(), AEvent->buttons());
    if (AClickCount > 1)
        record.Shift.Include(ssDouble);
    record.Point = AEvent->position().toPoint();
    record.ClickCount = AClickCount;
    return record;
}

// When an input controller is set, it receives the mouse, key and focus events in place of the
// view info. Null means that the view info handles them itself.
IgmSpreadSheetInputController* TgmSpreadSheetControl::Input() const
{
    return FInputController;
}

void TgmSpreadSheetControl::mousePressEvent(QMouseEvent* AEvent)
{
    TgmSpreadSheetTableView* table = ActiveTable();
    auto* controller = table ? dynamic_cast<TgmSpreadSheetTableViewController*>(table->Controller()) : nullptr;
    // The focus moves before the press is handled, so the focus events of both widgets have run by
    // then. The controller may refuse it for a point; without a table controller the click takes
    // it.
    if (!controller || controller->CanFocusOnClickAt(AEvent->position().toPoint()))
        setFocus(Qt::MouseFocusReason);
    try {
        if (FInputController)
            FInputController->MouseDown(MouseRecord(AEvent, 1));
        else
            FViewInfo->MouseDown(MouseRecord(AEvent, 1));
    } catch (const std::exception&) {
        // Operations report their failures themselves; input goes on.
    }
    update();
}

// Qt sends this event in place of the second press, so a double click arrives as a press with
// count 1, a release, and then this one with count 2. The focus was already settled by the first
// press.
void TgmSpreadSheetControl::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
    try {
        if (FInputController)
            FInputController->MouseDown(MouseRecord(AEvent, 2));
        else
            FViewInfo->MouseDown(MouseRecord(AEvent, 2));
    } catch (const std::exception&) {
    }
    update();
}

void TgmSpreadSheetControl::mouseMoveEvent(QMouseEvent* AEvent)
{
    try {
        if (FInputController)
            FInputController->MouseMove(MouseRecord(AEvent, 0));
        else
            FViewInfo->MouseMove(MouseRecord(AEvent, 0));
    } catch (const std::exception&) {
    }
    // The cursor is chosen after the move was handled, so a drag that has just begun already shows
    // its own shape.
    UpdateCursor(AEvent->position().toPoint());
    // A held left button may need scrolling while the mouse rests outside the cells and sends no
    // more moves, so the timer takes over from there.
    if (AEvent->buttons() & Qt::LeftButton) {
        if (!FScrollingTimer->isActive())
            FScrollingTimer->start();
        update();
    }
}

void TgmSpreadSheetControl::mouseReleaseEvent(QMouseEvent* AEvent)
{
    // The release of another button stops the timer as well. If the left one is still down, the
    // next move starts it again.
    FScrollingTimer->stop();
    try {
        if (FInputController)
            FInputController->MouseUp(MouseRecord(AEvent, 1));
        else
            FViewInfo->MouseUp(MouseRecord(AEvent, 1));
    } catch (const std::exception&) {
    }
    update();
}

void TgmSpreadSheetControl::ScrollingTimerTick()
{
    TgmSpreadSheetTableView* table = ActiveTable();
    auto* controller = table ? dynamic_cast<TgmSpreadSheetTableViewController*>(table->Controller()) : nullptr;
    // The timer stops itself only when there is no controller or the controller no longer wants
    // it. If just the left button is up, the tick does nothing and the timer keeps running.
    if (!controller || !controller->ScrollingTimerEnabled() || !(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
        if (!controller || !controller->ScrollingTimerEnabled())
            FScrollingTimer->stop();
        return;
    }
    controller->DoScrollingTimer();
    update();
}

void TgmSpreadSheetControl::contextMenuEvent(QContextMenuEvent* AEvent)
{
    try {
        if (FInputController ? FInputController->ContextMenu(AEvent->pos()) : FViewInfo->ContextMenu(AEvent->pos()))
            AEvent->accept();
    } catch (const std::exception&) {
    }
}

bool TgmSpreadSheetControl::focusNextPrevChild(bool)
{
    // Tab moves the cell focus, not the widget focus.
    return false;
}

void TgmSpreadSheetControl::wheelEvent(QWheelEvent* AEvent)
{
    // Qt reports 120 units for one notch of a usual wheel, so 240 gives 2 and -120 gives -1.
    const int notches = AEvent->angleDelta().y() / 120;
    TgmMouseEventRecord record;
    record.Point = AEvent->position().toPoint();
    record.Shift = ShiftState(AEvent->modifiers(), AEvent->buttons());
    bool handled = false;
    try {
        handled = FInputController ? FInputController->MouseWheel(record, notches)
                                   : FViewInfo->MouseWheel(record, notches);
    } catch (const std::exception&) {
    }
    if (handled) {
        update();
        return;
    }
    // Without a controller that takes it, the wheel scrolls three rows a notch.
    TgmSpreadSheetTableViewInfo* layout = ActiveLayout();
    if (!layout || notches == 0)
        return;
    int position = 0;
    try {
        // Two notches up make six calls with scLineUp. A failure in one of them ends the rest of
        // the loop.
        for (int i = 0; i < 3 * std::abs(notches); ++i)
            layout->Scroll(true, notches > 0 ? scLineUp : scLineDown, position);
    } catch (const std::exception&) {
    }
    update();
}

void TgmSpreadSheetControl::keyPressEvent(QKeyEvent* AEvent)
{
    // Controls bound to the workbook (the formula bar) have their short cuts
    // work while the sheet has the focus.
    int listenedKey = AEvent->key();
    // The key is passed as a copy that a listener may change. Setting it to 0 means the listener
    // has used it up, and the sheet never sees it. Other changes have no effect, since the record
    // below reads the event's own key.
    FSpreadSheet->Listeners().NotifyKeyDown(FSpreadSheet.get(), listenedKey, quint32(AEvent->modifiers().toInt()));
    if (listenedKey == 0) {
        AEvent->accept();
        return;
    }
    TgmKeyEventRecord record;
    record.Key = AEvent->key();
    record.Shift = ShiftState(AEvent->modifiers());
    record.Text = AEvent->text();
    // The keypad's "+" and "-" with Ctrl insert and delete cells; the
    // keypad's decimal key types the locale's separator.
    bool handled = false;
    try {
        if (FInputController) {
            handled = FInputController->KeyDown(record);
            if (!handled && !record.Text.isEmpty() && !(AEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                FInputController->KeyPress(record);
        } else {
            handled = FViewInfo->KeyDown(record);
            // KeyPress is for typed characters, so it follows only when KeyDown left the key
            // alone. Ctrl and Alt are shut out because such combinations can carry text too, which
            // would otherwise end up in the cell.
            if (!handled && !record.Text.isEmpty() && !(AEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                if ((AEvent->modifiers() & Qt::KeypadModifier) &&
                    (AEvent->key() == Qt::Key_Period || AEvent->key() == Qt::Key_Comma))
                    record.Text = QString(FSpreadSheet->FormatSettings()->DecimalSeparator());
                handled = FViewInfo->KeyPress(record);
            }
        }
    } catch (const std::exception&) {
        // A key whose handling failed counts as used, so it is not offered to the parent widget as
        // well.
        handled = true;
    }
    UpdateDragCursor();
    update();
    // The base class ignores a key it has no use for, and Qt then passes it on to the parent.
    if (!handled)
        QWidget::keyPressEvent(AEvent);
}

void TgmSpreadSheetControl::UpdateDragCursor()
{
    // A modifier key changed the drag with the mouse at rest: the cursor
    // follows the changed drag at once.
    if (FViewInfo->DragAndDropObject())
        UpdateCursor(mapFromGlobal(QCursor::pos()));
}

void TgmSpreadSheetControl::inputMethodEvent(QInputMethodEvent* AEvent)
{
    TgmSpreadSheetTableView* table = ActiveTable();
    auto* controller = table ? dynamic_cast<TgmSpreadSheetTableViewController*>(table->Controller()) : nullptr;
    // An event with neither composed nor finished text would open an editor with nothing to put
    // into it.
    if (!controller || (AEvent->preeditString().isEmpty() && AEvent->commitString().isEmpty())) {
        AEvent->ignore();
        return;
    }
    try {
        // This comes before the editor is looked up, because starting the composition is what gets
        // editing going.
        controller->EditingController()->StartComposition();
    } catch (const std::exception&) {
    }
    // The editor takes the composition over from here on: it has the focus
    // once editing runs.
    auto* editor = dynamic_cast<QWidget*>(FViewInfo->InplaceEdit());
    // The event that started the editing is handed on to the editor; otherwise the first composed
    // character would be lost. An editor object alone is not enough, since it may exist while no
    // editing is running.
    if (editor && controller->IsEditing())
        QCoreApplication::sendEvent(editor, AEvent);
    else
        AEvent->ignore();
    update();
}

QVariant TgmSpreadSheetControl::inputMethodQuery(Qt::InputMethodQuery AQuery) const
{
    switch (AQuery) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle: {
        // The input method places its window at the focused cell.
        TgmSpreadSheetTableView* table = ActiveTable();
        TgmSpreadSheetTableViewInfo* layout = ActiveLayout();
        // A dirty layout can't be relied on for cell positions, so the input method gets an empty
        // rectangle instead of an old place.
        if (!table || !layout || layout->IsDirty())
            return QRect();
        const TgmSpreadSheetTableViewSelection* selection = table->Selection();
        const TRect cell = layout->GetCellBounds(selection->FocusedRow(), selection->FocusedColumn());
        // Cell bounds are kept without zoom, and the factor is a percentage: a left edge of 80 at
        // 150 becomes 120. Multiplying comes first because in whole numbers 80 / 100 would already
        // be 0.
        const int zoom = table->GetZoomFactor();
        return QRect(cell.Left * zoom / 100, cell.Top * zoom / 100, cell.Width() * zoom / 100,
                     cell.Height() * zoom / 100);
    }
    default:
        return QWidget::inputMethodQuery(AQuery);
    }
}

void TgmSpreadSheetControl::keyReleaseEvent(QKeyEvent* AEvent)
{
    TgmKeyEventRecord record;
    record.Key = AEvent->key();
    record.Shift = ShiftState(AEvent->modifiers());
    try {
        if (FInputController)
            FInputController->KeyUp(record);
        else
            FViewInfo->KeyUp(record);
    } catch (const std::exception&) {
    }
    // Letting go of a modifier can change a running drag just as pressing one does.
    UpdateDragCursor();
}

void TgmSpreadSheetControl::focusInEvent(QFocusEvent* AEvent)
{
    QWidget::focusInEvent(AEvent);
    if (!FViewInfo)
        return;
    if (FInputController)
        FInputController->FocusChanged(true);
    else
        FViewInfo->FocusChanged(true);
}

void TgmSpreadSheetControl::focusOutEvent(QFocusEvent* AEvent)
{
    QWidget::focusOutEvent(AEvent);
    if (!FViewInfo)
        return;
    // A failure must not leave an event handler, because Qt does not support exceptions passing
    // through its event loop.
    try {
        if (FInputController)
            FInputController->FocusChanged(false);
        else
            FViewInfo->FocusChanged(false);
    } catch (const std::exception&) {
    }
}

void TgmSpreadSheetControl::UpdateCursor(const QPoint& P)
{
    TgmSpreadSheetTableView* table = ActiveTable();
    // Without a table the cursor keeps the shape it had.
    if (!table)
        return;
    TgmCursor cursor = crDefault;
    // With an input controller the shape comes from a hit test on the table itself, not from the
    // view info. If that fails, the method returns and the old cursor stays.
    if (FInputController) {
        TgmSpreadSheetTableViewHitTest hit(table);
        try {
            cursor = hit.GetCursor(P);
        } catch (const std::exception&) {
            return;
        }
    } else
        cursor = FViewInfo->Cursor(P);
    setCursor(CursorShape(cursor));
}
