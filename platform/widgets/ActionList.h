#pragma once
// The window side of the actions (platform/Action.h): a window's list of
// actions, the targets it offers them (the focused widget, the window, then
// every visible widget of the window, in that order) and their idle update.
// After every key, click, wheel turn or focus change, once the event queue
// is empty, every action of the list is updated; the window may also update
// them at once when it knows that their subjects changed.

#include "platform/Action.h"

#include <QObject>
#include <functional>
#include <vector>

class QWidget;

class TuiActionList : public QObject, public IuiActionTargets
{
public:
    explicit TuiActionList(QWidget* AWindow);
    ~TuiActionList() override;

    // The action takes its targets from this list.
    void Add(TgmBasicAction* AAction);
    const std::vector<TgmBasicAction*>& Actions() const { return FActions; }

    // Updates every action now / at the next idle moment.
    void UpdateActions();
    void ScheduleUpdate();

    // How an exception a command let out is shown; without a handler it is
    // dropped.
    std::function<void(std::exception_ptr)> OnException;

    // IuiActionTargets
    std::vector<QObject*> ActionTargets() const override;
    bool TargetHasFocus(QObject* ATarget) const override;
    void HandleException(std::exception_ptr AError) override;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    std::vector<QObject*> CollectTargets() const;

    QWidget* FWindow;
    std::vector<TgmBasicAction*> FActions;
    bool FUpdatePending = false;
    // While every action is updated the targets are collected once.
    bool FUpdating = false;
    std::vector<QObject*> FTargets;
};
