#pragma once
// Commands that find their target themselves. An action is offered, in
// order, the targets its list gives (the focused control, then the form,
// then every visible control); the first one the action handles is the one
// it updates or runs on. Nobody handling it disables it. A command reached
// through its short cut works only on a target that has the input focus;
// one reached through a click works wherever the focus is.
//
// Updating: Update() binds the target (SetupControl), re-reads the caption
// and hint and asks the action for its state (DoUpdateState with a bound
// control, DoResetState without). Running: Execute() offers the action as
// updating does; the first target handled gets ExecuteTarget, between
// BeginUpdate and EndUpdate. An exception a command lets out is shown by the
// list's error handler and goes no further: none reaches the event loop.
// An action given an OnExecute handler runs that handler instead of its own
// command, whatever the target: the program's window may take a command
// over and still keep its enabling.
//
// The widget side (platform/widgets/ActionList) gives the targets and the
// idle updates; tests and benchmarks may give their own.

#include <QAction>
#include <QPointer>
#include <exception>
#include <functional>
#include <vector>

struct TuiResourceString;

// Where actions look for their targets, and how a failed command is told.
class IuiActionTargets
{
public:
    virtual ~IuiActionTargets() = default;
    // The candidates, in the order they are offered.
    virtual std::vector<QObject*> ActionTargets() const = 0;
    // Whether ATarget has the input focus.
    virtual bool TargetHasFocus(QObject* ATarget) const = 0;
    // Shows the exception a command let out; it goes no further.
    virtual void HandleException(std::exception_ptr AError) = 0;
};

class TgmBasicAction : public QAction
{
public:
    explicit TgmBasicAction(QObject* AOwner);
    ~TgmBasicAction() override;

    IuiActionTargets* Targets() const { return FTargets; }
    void SetTargets(IuiActionTargets* ATargets) { FTargets = ATargets; }

    // The control the action works on (nullptr: none bound yet, or gone).
    QObject* Control() const { return FControl; }

    // Offers the action to the targets for updating; False (and disabled)
    // when no target handles it.
    bool Update();
    // Offers the action to the targets for running; False when no target
    // handled it. Exceptions go to the targets' handler. With OnExecute set,
    // runs that instead and answers True.
    bool Execute();
    std::function<void()> OnExecute;

    virtual bool HandlesTarget(QObject* ATarget);
    virtual void UpdateTarget(QObject* ATarget);
    virtual void ExecuteTarget(QObject* ATarget);

    void BeginUpdate() { ++FLockCount; }
    void EndUpdate() { --FLockCount; }
    bool IsLocked() const { return FLockCount > 0; }
    // True only while the action handles its short cut.
    bool NeedControlFocus() const { return FNeedControlFocus; }

    virtual void UpdateState();

protected:
    // Binds the target as the control (nothing in the base).
    virtual void SetupControl(QObject* ATarget);
    void SetControl(QObject* AControl);
    // The state with no control bound, and with one.
    virtual void DoResetState() {}
    virtual void DoUpdateState() {}
    // Re-reads caption and hint (nothing in the base).
    virtual void UpdateTexts() {}
    // Runs ACommand; an exception from it goes to the targets' handler.
    void Guarded(const std::function<void()>& ACommand);
    bool event(QEvent* AEvent) override;

private:
    IuiActionTargets* FTargets = nullptr;
    QPointer<QObject> FControl;
    int FLockCount = 0;
    bool FNeedControlFocus = false;
};

// An action whose caption and hint come from the message tables, so that
// they follow the active language.
class TgmCustomAction : public TgmBasicAction
{
public:
    using TgmBasicAction::TgmBasicAction;

    void SetDefaultTexts(const TuiResourceString* ACaption, const TuiResourceString* AHint);
    const TuiResourceString* DefaultCaptionResString() const { return FDefaultCaptionResString; }
    const TuiResourceString* DefaultHintResString() const { return FDefaultHintResString; }

protected:
    void UpdateTexts() override;

private:
    const TuiResourceString* FDefaultCaptionResString = nullptr;
    const TuiResourceString* FDefaultHintResString = nullptr;
};
