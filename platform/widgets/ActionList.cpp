/*
 * Keeps a window's actions current by watching the events of the whole application. The event
 * filter calls ScheduleUpdate, which queues one zero timer however many events arrive, and the
 * timer runs UpdateActions. ActionTargets answers from the list gathered for that pass or, outside
 * a pass, gathers a fresh one.
 */
#include "platform/widgets/ActionList.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

TuiActionList::TuiActionList(QWidget* AWindow) : QObject(AWindow), FWindow(AWindow)
{
    qApp->installEventFilter(this);
}

TuiActionList::~TuiActionList()
{
    qApp->removeEventFilter(this);
}

void TuiActionList::Add(TgmBasicAction* AAction)
{
    AAction->SetTargets(this);
    FActions.push_back(AAction);
}

void TuiActionList::UpdateActions()
{
    // Cleared first, so a timer still queued after a direct call finds nothing to do, and an
    // update requested during this pass gets its own timer.
    FUpdatePending = false;
    FTargets = CollectTargets();
    FUpdating = true;
    for (TgmBasicAction* action : FActions)
        action->Update();
    FUpdating = false;
    FTargets.clear();
}

void TuiActionList::ScheduleUpdate()
{
    if (FUpdatePending)
        return;
    FUpdatePending = true;
    QTimer::singleShot(0, this, [this] {
        if (FUpdatePending)
            UpdateActions();
    });
}

std::vector<QObject*> TuiActionList::CollectTargets() const
{
    std::vector<QObject*> result;
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused->window() == FWindow)
        result.push_back(focused);
    result.push_back(FWindow);
    // isVisibleTo disregards whether the window itself is shown, so its widgets count even while
    // it is hidden.
    for (QWidget* child : FWindow->findChildren<QWidget*>())
        if (child != focused && child->isVisibleTo(FWindow))
            result.push_back(child);
    return result;
}

std::vector<QObject*> TuiActionList::ActionTargets() const
{
    return FUpdating ? FTargets : CollectTargets();
}

bool TuiActionList::TargetHasFocus(QObject* ATarget) const
{
    auto* widget = qobject_cast<QWidget*>(ATarget);
    return widget && widget->hasFocus();
}

void TuiActionList::HandleException(std::exception_ptr AError)
{
    if (OnException)
        OnException(AError);
}

bool TuiActionList::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // The filter runs before the watched object handles the event, so updating right here would
    // still see the old state.
    switch (AEvent->type()) {
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
    case QEvent::FocusIn:
    case QEvent::Shortcut:
        ScheduleUpdate();
        break;
    default:
        break;
    }
    return QObject::eventFilter(AWatched, AEvent);
}
