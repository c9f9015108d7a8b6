#pragma once
// A workbook with its view side as a command target: the actions under test
// find it as they find the workbook control in the program, and the
// exceptions they let out are collected instead of shown.

#include "../view/ControllerFixture.h"
#include "platform/Action.h"
#include "platform/Exception.h"
#include "spreadsheet/actions/SpreadSheetAction.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/view/ControlTarget.h"

#include <QObject>
#include <QStringList>

class TActionTestTarget : public QObject, public IgmSpreadSheetControlTarget
{
public:
    explicit TActionTestTarget(TgmSpreadSheetViewInfo& AViewInfo) : FViewInfo(AViewInfo) {}
    TgmSpreadSheetViewInfo& TargetViewInfo() override { return FViewInfo; }
    bool TargetCanFocus() const override { return true; }

private:
    TgmSpreadSheetViewInfo& FViewInfo;
};

class TActionTestTargets : public IuiActionTargets
{
public:
    std::vector<QObject*> ActionTargets() const override { return Targets; }
    bool TargetHasFocus(QObject*) const override { return Focused; }
    void HandleException(std::exception_ptr AError) override
    {
        try {
            std::rethrow_exception(AError);
        } catch (const EgmException& E) {
            Errors << E.Message();
        } catch (const std::exception& E) {
            Errors << QString::fromUtf8(E.what());
        }
    }

    std::vector<QObject*> Targets;
    bool Focused = true;
    QStringList Errors;
};

class TActionFixture : public TControllerFixture
{
protected:
    void SetUp() override
    {
        TControllerFixture::SetUp();
        Book.OptionsBehavior()->SetHistory(true);
        Target = std::make_unique<TActionTestTarget>(*Control);
        Targets.Targets = {&Other, Target.get()};
    }
    void TearDown() override
    {
        Actions.clear();
        Target.reset();
        TControllerFixture::TearDown();
    }
    // An action of the class, bound to this workbook.
    template <typename TAction, typename... TArgs>
    TAction* Make(TArgs&&... AArgs)
    {
        auto action = std::make_unique<TAction>(nullptr, std::forward<TArgs>(AArgs)...);
        action->SetTargets(&Targets);
        TAction* result = action.get();
        Actions.push_back(std::move(action));
        result->Update();
        return result;
    }
    // Updated as at an idle moment.
    static bool Enabled(TgmBasicAction* AAction)
    {
        AAction->Update();
        return AAction->isEnabled();
    }
    // The states of the enabling tables: the in-place editor open on the
    // focused cell, and back to plain (editor closed, editing on, sheet
    // unprotected).
    void StartInplaceEditing()
    {
        Controller()->EditingController()->ShowEdit(QStringLiteral("x"));
        ASSERT_TRUE(Sheet->IsEditing());
    }
    void ResetEditingState()
    {
        if (Sheet->IsEditing())
            Controller()->EditingController()->HideEdit(false);
        Book.OptionsBehavior()->SetEditing(true);
        Sheet->OptionsProtection()->SetProtected(false);
    }
    void Select(const TRect& AArea, int AFocusedRow = -1, int AFocusedColumn = -1)
    {
        Sheet->Selection()->Clear();
        Sheet->Selection()->Add(AArea, {}, AFocusedRow < 0 ? AArea.Top : AFocusedRow,
                                AFocusedColumn < 0 ? AArea.Left : AFocusedColumn);
    }

    QObject Other;
    std::unique_ptr<TActionTestTarget> Target;
    TActionTestTargets Targets;
    std::vector<std::unique_ptr<TgmBasicAction>> Actions;
};

// The fixture with the test's dialogs installed in the workbook.
template <typename TDialogs>
class TActionDialogsFixture : public TActionFixture
{
protected:
    void SetUp() override
    {
        TActionFixture::SetUp();
        Book.SetDialogs(&Dialogs);
    }
    void TearDown() override
    {
        Book.SetDialogs(nullptr);
        TActionFixture::TearDown();
    }
    // The undo steps so far.
    int Steps() const { return Book.History()->UndoActionCount(); }

    TDialogs Dialogs;
};
