#pragma once
// The ribbon's conditional-formatting commands outside the galleries: the
// rules manager, New Rule and the two Clear commands. They are enabled as the other
// formatting commands are (editing allowed, no cell edited in place, on a
// protected sheet only where formatting is allowed and the selection holds
// no locked cell).

#include "spreadsheet/actions/SpreadSheetAction.h"

// Opens the rules manager on the active sheet's rules.
class TgmSpreadSheetShowConditionalFormattingRulesManager : public TgmSpreadSheetCustomFormatCellsAction
{
public:
    explicit TgmSpreadSheetShowConditionalFormattingRulesManager(QObject* AOwner);

protected:
    void DoExecute() override;
};

// Opens the rule editor for a new rule on the selection.
class TgmSpreadSheetConditionalFormattingNewRule : public TgmSpreadSheetCustomFormatCellsAction
{
public:
    explicit TgmSpreadSheetConditionalFormattingNewRule(QObject* AOwner);

protected:
    void DoExecute() override;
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
