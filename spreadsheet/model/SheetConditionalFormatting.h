#pragma once
// TgmSpreadSheetConditionalFormatting: the rule container a worksheet owns.
// It adds to the container base what the sheet needs:
// - every change of the rules repaints the sheet and marks the document
//   modified (sscLayout, sscStyle, sscModified);
// - every change is recorded for undo: a new rule, a rule about to change
//   (its record before the change), a moved rule, a rule about to be deleted
//   (its record and position); BeginEditing/EndEditing make one undo step of
//   a user-level edit;
// - rules can be added for an area given as A1 text.
//
// The worksheet is the container's owner interface. Undo goes through
// IgmSpreadSheetConditionalFormattingHistory, which the workbook's history
// implements; until it does (or when SetHistory gave none), nothing is
// recorded.

#include "platform/Interface.h"
#include "spreadsheet/model/conditional/ConditionalFormatting.h"

#include <QString>

class TgmSpreadSheetConditionalFormatting;
class TgmSpreadSheetCustomView;

// Undo recording of conditional formatting.
class IgmSpreadSheetConditionalFormattingHistory : public virtual IuiInterface
{
public:
    using TRule = TgmSpreadSheetCustomConditionalFormattingRule;

    // False while recording is off or an undo or redo step runs.
    virtual bool CanAddCommand() const = 0;
    // Opens (nested: joins) the action "Change Conditional Formatting".
    virtual void BeginChangeConditionalFormattingAction() = 0;
    // Closes it; a cancelled action is dropped with its commands.
    virtual void EndAction(bool ACanceled) = 0;
    // A rule joined the list (undo removes it).
    virtual void AddCreateRuleCommand(TgmSpreadSheetConditionalFormatting& AFormatting, TRule& ARule) = 0;
    // A listed rule is about to change: keep its record and position.
    virtual void AddChangeRuleCommand(TgmSpreadSheetConditionalFormatting& AFormatting, TRule& ARule) = 0;
    // A rule moved from AOldIndex to ANewIndex.
    virtual void AddChangeRuleIndexCommand(TgmSpreadSheetConditionalFormatting& AFormatting, int AOldIndex,
                                           int ANewIndex) = 0;
    // A rule is about to be deleted: keep its class, record and position.
    virtual void AddDeleteRuleCommand(TgmSpreadSheetConditionalFormatting& AFormatting, TRule& ARule) = 0;
};

class TgmSpreadSheetConditionalFormatting : public TgmSpreadSheetCustomConditionalFormatting
{
public:
    // AView is the worksheet; it is the owner when it implements
    // IgmSpreadSheetConditionalFormattingOwner.
    explicit TgmSpreadSheetConditionalFormatting(TgmSpreadSheetCustomView* AView);

    TgmSpreadSheetCustomView* View() const { return FView; }

    using TgmSpreadSheetCustomConditionalFormatting::Add;
    // A rule for the A1 area AAreaText; an area that is no valid cell range
    // raises EgmSpreadSheetError "The "..." cells reference is invalid".
    TRule* Add(const QString& AAreaText, const TRuleClass& ARuleClass);

    // The undo recording in use: the one set, else the workbook history's
    // when it records conditional formatting; nullptr for none.
    IgmSpreadSheetConditionalFormattingHistory* History() const;
    void SetHistory(IgmSpreadSheetConditionalFormattingHistory* AHistory) { FHistory = AHistory; }

    void BeginEditing() override;
    void EndEditing(bool ACancel) override;

protected:
    void DoRuleChanged() override;
    void DoRuleAdded(TRule* ARule) override;
    void DoRuleChanging(TRule* ARule) override;
    void DoRuleIndexChanged(int AOldIndex, int ANewIndex) override;
    void DoRuleDeleted(TRule* ARule) override;

private:
    // The history when it accepts a command now, else nullptr.
    IgmSpreadSheetConditionalFormattingHistory* RecordingHistory() const;

    TgmSpreadSheetCustomView* FView;
    IgmSpreadSheetConditionalFormattingHistory* FHistory = nullptr;
};
