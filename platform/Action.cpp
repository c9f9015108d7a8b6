/*
 * Finds the object an action works on and updates or runs the action there. Update and Execute
 * walk the same target list, and the first object HandlesTarget accepts ends the search. Commands
 * run through Guarded, which passes an exception to the target list. The base never binds a
 * control itself: a descendant calls SetControl from its SetupControl.
 */
#include "platform/Action.h"

#include "platform/Localizer.h"
#include "platform/ScopeExit.h"

#include <QEvent>

TgmBasicAction::TgmBasicAction(QObject* AOwner) : QAction(AOwner)
{
    connect(this, &QAction::triggered, this, [this] { Execute(); });
}

TgmBasicAction::~TgmBasicAction() = default;

bool TgmBasicAction::Update()
{
    if (FTargets)
        for (QObject* target : FTargets->ActionTargets())
            if (target && HandlesTarget(target)) {
                UpdateTarget(target);
                return true;
            }
    // Nothing in this class enables the action again, so that falls to a descendant's
    // DoUpdateState.
    setEnabled(false);
    return false;
}

bool TgmBasicAction::Execute()
{
    if (OnExecute) {
        BeginUpdate();
        // The guard lowers the lock count even when Guarded rethrows for want of a target list.
        TuiScopeExit end([this] { EndUpdate(); });
        Guarded(OnExecute);
        return true;
    }
    if (!FTargets)
        return false;
    for (QObject* target : FTargets->ActionTargets())
        if (target && HandlesTarget(target)) {
            BeginUpdate();
            Guarded([this, target] { ExecuteTarget(target); });
            EndUpdate();
            return true;
        }
    return false;
}

bool TgmBasicAction::HandlesTarget(QObject* ATarget)
{
    return ATarget == FControl;
}

void TgmBasicAction::UpdateTarget(QObject* ATarget)
{
    // Binding comes first, because UpdateState picks its branch by FControl.
    SetupControl(ATarget);
    UpdateTexts();
    UpdateState();
}

void TgmBasicAction::ExecuteTarget(QObject* ATarget)
{
    SetupControl(ATarget);
}

void TgmBasicAction::UpdateState()
{
    if (FControl)
        DoUpdateState();
    else
        DoResetState();
}

void TgmBasicAction::SetupControl(QObject* ATarget)
{
    Q_UNUSED(ATarget);
}

void TgmBasicAction::SetControl(QObject* AControl)
{
    FControl = AControl;
}

void TgmBasicAction::Guarded(const std::function<void()>& ACommand)
{
    try {
        ACommand();
    } catch (...) {
        // With no target list nobody can show the error, so the caller gets it.
        if (!FTargets)
            throw;
        FTargets->HandleException(std::current_exception());
    }
}

bool TgmBasicAction::event(QEvent* AEvent)
{
    if (AEvent->type() != QEvent::Shortcut)
        return QAction::event(AEvent);
    // Only the focused workbook control may take a short cut: the same key
    // in a text box belongs to the text box.
    FNeedControlFocus = true;
    bool result = false;
    // QAction::event emits triggered before it returns, so Execute runs while the flag is still
    // set.
    Guarded([&] { result = QAction::event(AEvent); });
    FNeedControlFocus = false;
    return result;
}

void TgmCustomAction::SetDefaultTexts(const TuiResourceString* ACaption, const TuiResourceString* AHint)
{
    // Only the pointers are kept, so both strings must outlive the action.
    FDefaultCaptionResString = ACaption;
    FDefaultHintResString = AHint;
    UpdateTexts();
}

void TgmCustomAction::UpdateTexts()
{
    if (FDefaultCaptionResString) {
        const QString caption = FDefaultCaptionResString->Text();
        if (text() != caption)
            setText(caption);
    }
    // The hint is the tool tip too: a button showing only its picture
    // says what it does.
    if (FDefaultHintResString) {
        const QString hint = FDefaultHintResString->Text();
        if (statusTip() != hint)
            setStatusTip(hint);
        if (toolTip() != hint)
            setToolTip(hint);
    }
}
