/*
 * Carries out the conditional-formatting commands that stand outside the galleries. Two of them
 * only hand the workbook to a dialog service, the rule editor also getting the rule type the
 * action was made with. The other two change the active sheet's rule list directly. Clearing the
 * selection works in two passes inside one editing bracket: rules are first cut along the
 * selection's rectangle, then whatever lies wholly inside it is dropped.
 */
#include "spreadsheet/actions/ConditionalFormattingActions.h"

#include "spreadsheet/actions/ActionMessages.h"
#include "spreadsheet/model/SheetConditionalFormatting.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/base/DialogServices.h"
#include "spreadsheet/model/editing/CellsModification.h"

namespace {

// Drops the areas of ARule that lie inside AArea; a rule that had areas and
// has none left is freed.
void RemoveAreasInside(TgmSpreadSheetConditionalFormatting& AFormatting,
                       TgmSpreadSheetCustomConditionalFormattingRule* ARule, const TRect& AArea)
{
    // Without this test a rule that never had areas would reach the end with an empty list and be
    // removed as if the selection had emptied it.
    if (ARule->Areas().IsEmpty())
        return;
    // With areas A1:A3 and C1:C3 and AArea A1:B5, only C1:C3 is kept and the rule lives on. An
    // area that merely crosses AArea is kept whole, so the caller has to split such areas
    // beforehand.
    TgmSpreadSheetAreaList kept;
    for (const TRect& area : ARule->Areas())
        if (!gmSpreadSheetAreaInside(area, AArea))
            kept.Add(area);
    // Remove frees the rule, so ARule must not be touched after it.
    if (kept.IsEmpty())
        AFormatting.Remove(ARule);
    else
        ARule->SetAreas(kept);
}

} // namespace

// ---------------------------------------------------------------------------

TgmSpreadSheetShowConditionalFormattingRulesManager::TgmSpreadSheetShowConditionalFormattingRulesManager(
    QObject* AOwner)
    : TgmSpreadSheetCustomFormatCellsAction(AOwner)
{
    SetDefaultTexts(&sgmSpreadSheetActionShowConditionalFormattingRulesManagerCaption,
                    &sgmSpreadSheetActionShowConditionalFormattingRulesManagerHint);
}

void TgmSpreadSheetShowConditionalFormattingRulesManager::DoExecute()
{
    // A workbook may have no dialog service; the command then does nothing.
    if (IgmSpreadSheetDialogs* dialogs = SpreadSheet()->Dialogs())
        dialogs->ShowConditionalFormattingRulesManagerDialog(SpreadSheet());
}

// ---------------------------------------------------------------------------

TgmSpreadSheetConditionalFormattingMoreRules::TgmSpreadSheetConditionalFormattingMoreRules(
    QObject* AOwner, std::optional<TgmSpreadSheetConditionalFormattingRuleType> ARuleType)
    : TgmSpreadSheetCustomFormatCellsAction(AOwner), FRuleType(ARuleType)
{
    SetDefaultTexts(&sgmSpreadSheetActionConditionalFormattingMoreRulesCaption,
                    &sgmSpreadSheetActionConditionalFormattingMoreRulesHint);
}

void TgmSpreadSheetConditionalFormattingMoreRules::DoExecute()
{
    if (IgmSpreadSheetDialogs* dialogs = SpreadSheet()->Dialogs())
        dialogs->ShowConditionalFormattingRuleEditDialog(SpreadSheet(), FRuleType);
}

TgmSpreadSheetConditionalFormattingNewRule::TgmSpreadSheetConditionalFormattingNewRule(QObject* AOwner)
    : TgmSpreadSheetConditionalFormattingMoreRules(AOwner)
{
    // Replaces the More Rules texts that the base constructor has just set. The rule type stays
    // empty through the base's default argument.
    SetDefaultTexts(&sgmSpreadSheetActionConditionalFormattingNewRuleCaption,
                    &sgmSpreadSheetActionConditionalFormattingNewRuleHint);
}

// ---------------------------------------------------------------------------

TgmSpreadSheetConditionalFormattingClearRulesFromSelectedCells::
    TgmSpreadSheetConditionalFormattingClearRulesFromSelectedCells(QObject* AOwner)
    : TgmSpreadSheetCustomFormatCellsAction(AOwner)
{
    SetDefaultTexts(&sgmSpreadSheetActionConditionalFormattingClearRulesFromSelectedCellsCaption,
                    &sgmSpreadSheetActionConditionalFormattingClearRulesFromSelectedCellsHint);
}

void TgmSpreadSheetConditionalFormattingClearRulesFromSelectedCells::DoExecute()
{
    TgmSpreadSheetConditionalFormatting& formatting = *FActiveTable->ConditionalFormatting();
    // One rectangle stands for the whole selection: with A1 and C3 selected it is A1:C3, so rules
    // on B2 are cut too.
    const TRect area = FActiveSelection->Area();
    // One editing bracket: the splits and the removals are one undo step.
    formatting.BeginEditing();
    try {
        // Must run before the loop, which drops only areas wholly inside. A rule on A1:A10 with
        // A3:A5 selected keeps A1:A2 and A6:A10.
        TgmSpreadSheetTableViewCustomCellsModificationHelper(FActiveTable).ExcludeAreaFromConditionalFormatting(area);
        // Counts down because a removal shifts the rules behind it; going up would skip the one
        // that moves into the freed place.
        for (int i = formatting.RuleCount() - 1; i >= 0; --i)
            RemoveAreasInside(formatting, formatting.GetRule(i), area);
    } catch (...) {
        // Closes the bracket before the exception leaves, so that BeginEditing stays paired.
        formatting.EndEditing(false);
        throw;
    }
    formatting.EndEditing(false);
}

// ---------------------------------------------------------------------------

TgmSpreadSheetConditionalFormattingClearRulesFromEntireSheet::
    TgmSpreadSheetConditionalFormattingClearRulesFromEntireSheet(QObject* AOwner)
    : TgmSpreadSheetCustomFormatCellsAction(AOwner)
{
    SetDefaultTexts(&sgmSpreadSheetActionConditionalFormattingClearRulesFromEntireSheetCaption,
                    &sgmSpreadSheetActionConditionalFormattingClearRulesFromEntireSheetHint);
}

void TgmSpreadSheetConditionalFormattingClearRulesFromEntireSheet::DoExecute()
{
    // Clearing an empty list would still report a change and mark the
    // document modified.
    if (FActiveTable->ConditionalFormatting()->RuleCount() > 0)
        FActiveTable->ConditionalFormatting()->Clear();
}
