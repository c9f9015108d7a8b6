#pragma once
// The ribbon's conditional-formatting commands outside the galleries: the
// rules manager, New Rule, More Rules and the two Clear commands. They are enabled as the other
// formatting commands are (editing allowed, no cell edited in place, on a
// protected sheet only where formatting is allowed and the selection holds
// no locked cell).

#include "spreadsheet/actions/SpreadSheetAction.h"
#include "spreadsheet/model/base/DialogServices.h"

#include <optional>

// Opens the rules manager on the active sheet's rules.
class TgmSpreadSheetShowConditionalFormattingRulesManager : public TgmSpreadSheetCustomFormatCellsAction
{
public:
    explicit TgmSpreadSheetShowConditionalFormattingRulesManager(QObject* AOwner);

protected:
    void DoExecute() override;
};

// Opens the rule editor for a new rule on the selection, on the rule type
// it was made with (none: the editor's first type). Each gallery's More
// Rules... is one of these, on the gallery's kind of rule.
class TgmSpreadSheetConditionalFormattingMoreRules : public TgmSpreadSheetCustomFormatCellsAction
{
public:
    explicit TgmSpreadSheetConditionalFormattingMoreRules(
        QObject* AOwner, std::optional<TgmSpreadSheetConditionalFormattingRuleType> ARuleType = std::nullopt);

    std::optional<TgmSpreadSheetConditionalFormattingRuleType> RuleType() const { return FRuleType; }

protected:
    void DoExecute() override;

private:
    std::optional<TgmSpreadSheetConditionalFormattingRuleType> FRuleType;
};

// More Rules... under its own caption, on the editor's first type.
class TgmSpreadSheetConditionalFormattingNewRule : public TgmSpreadSheetConditionalFormattingMoreRules
{
public:
    explicit TgmSpreadSheetConditionalFormattingNewRule(QObject* AOwner);
};

// Cuts the selection's bounding rectangle out of every rule of the active
// sheet, as one undo step: an area that crosses the rectangle keeps its
// parts outside, an area inside it goes, and a rule left without any area
// goes with it (it would format nothing and could not be seen in the rules
// manager's selection view).
class TgmSpreadSheetConditionalFormattingClearRulesFromSelectedCells : public TgmSpreadSheetCustomFormatCellsAction
{
public:
    explicit TgmSpreadSheetConditionalFormattingClearRulesFromSelectedCells(QObject* AOwner);

protected:
    void DoExecute() override;
};

// Frees every rule of the active sheet as one undo step; on a sheet without
// rules it records nothing.
class TgmSpreadSheetConditionalFormattingClearRulesFromEntireSheet : public TgmSpreadSheetCustomFormatCellsAction
{
public:
    explicit TgmSpreadSheetConditionalFormattingClearRulesFromEntireSheet(QObject* AOwner);

protected:
    void DoExecute() override;
};
