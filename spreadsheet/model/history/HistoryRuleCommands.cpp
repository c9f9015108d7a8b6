/*
 * Restores conditional formatting rules by position, using a byte snapshot of their content.
 * Creating and deleting share one pair of steps, making a rule and freeing it, run in opposite
 * directions. A content change swaps the rule's record with the stored one, and a priority change
 * just moves the rule between two indexes. Positions are not adjusted for other changes, so the
 * commands depend on being run in history order.
 */
#include "spreadsheet/model/history/HistoryRuleCommands.h"

#include "platform/Localizer.h"
#include "platform/Stream.h"
#include "spreadsheet/model/conditional/ConditionalFormattingRuleRegistry.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/history/HistoryActions.h"


TgmSpreadSheetHistoryConditionalFormattingRuleCustomCommand::TgmSpreadSheetHistoryConditionalFormattingRuleCustomCommand(
    TgmSpreadSheetConditionalFormatting& AFormatting, int ARuleIndex)
    : FFormatting(&AFormatting), FRuleIndex(ARuleIndex)
{
}

TgmSpreadSheetHistoryActionClass TgmSpreadSheetHistoryConditionalFormattingRuleCustomCommand::ActionClass() const
{
    return &TgmSpreadSheetHistoryChangeConditionalFormattingAction::Create;
}

// Replaces whatever FData held before.
void TgmSpreadSheetHistoryConditionalFormattingRuleCustomCommand::SaveRule(const TRule& ARule)
{
    // Rules keep their own record version: custom icon sets need theirs.
    FData = gmSpreadSheetHistoryWriteSnapshot([&ARule](TuiWriter& AWriter) {
        AWriter.SetVersion(TRule::StreamVersion);
        ARule.SaveToStream(AWriter);
    });
}

void TgmSpreadSheetHistoryConditionalFormattingRuleCustomCommand::LoadRule(TRule& ARule, const QByteArray& AData)
{
    gmSpreadSheetHistoryReadSnapshot(AData, [&ARule](TuiReader& AReader) {
        // Must be set before loading and match the version used in SaveRule, or the record would
        // be read in a different layout from the one written.
        AReader.SetVersion(TRule::StreamVersion);
        ARule.LoadFromStream(AReader);
    });
}

// --- create and delete ----------------------------------------------------------------------

TgmSpreadSheetHistoryCreateConditionalFormattingRuleCommand::TgmSpreadSheetHistoryCreateConditionalFormattingRuleCommand(
    TgmSpreadSheetConditionalFormatting& AFormatting, TRule& ARule)
    : TgmSpreadSheetHistoryConditionalFormattingRuleCustomCommand(AFormatting, ARule.Index())
{
    // A rule of an unregistered class leaves FRuleClass empty. Recording it still succeeds, and
    // undoing its creation works too; only CreateRule raises.
    if (const auto* ruleClass = TgmSpreadSheetConditionalFormattingRuleRegistry::Instance().FindByRule(ARule))
        FRuleClass = *ruleClass;
    // The record as the rule joined: a rule made on an area and not changed
    // afterwards has no later command that would bring its area back.
    SaveRule(ARule);
}

void TgmSpreadSheetHistoryCreateConditionalFormattingRuleCommand::Redo()
{
    // CreateRule has to come first: it puts a rule at FRuleIndex, where Rule() then finds it to be
    // loaded.
    CreateRule();
    LoadRule(*Rule(), FData);
}

void TgmSpreadSheetHistoryCreateConditionalFormattingRuleCommand::CreateRule()
{
    // Only rules of registered classes can be made again (as only they can
    // be stored at all).
    if (!FRuleClass)
        throw EgmSpreadSheetError(uiFormat(sgmErrorInternal, {QStringLiteral("unregistered rule class")}));
    // Wherever Add places the new rule, SetIndex brings it to the stored position. Without that,
    // Rule() could return another rule and the record would be loaded into it.
    FFormatting->Add(*FRuleClass)->SetIndex(FRuleIndex);
}

void TgmSpreadSheetHistoryCreateConditionalFormattingRuleCommand::FreeRule()
{
    // Looks the rule up by position at the time of the call, so it also frees a rule that was
    // remade by an earlier undo or redo.
    FFormatting->Remove(Rule());
}

TgmSpreadSheetHistoryDeleteConditionalFormattingRuleCommand::TgmSpreadSheetHistoryDeleteConditionalFormattingRuleCommand(
    TgmSpreadSheetConditionalFormatting& AFormatting, TRule& ARule)
    : TgmSpreadSheetHistoryCreateConditionalFormattingRuleCommand(AFormatting, ARule)
{
    SaveRule(ARule);
}

// The counterpart of Redo in the create command, with the record taken just before the deletion.
void TgmSpreadSheetHistoryDeleteConditionalFormattingRuleCommand::Undo()
{
    CreateRule();
    LoadRule(*Rule(), FData);
}

// --- change ----------------------------------------------------------------------------------

TgmSpreadSheetHistoryChangeConditionalFormattingRuleCommand::TgmSpreadSheetHistoryChangeConditionalFormattingRuleCommand(
    TgmSpreadSheetConditionalFormatting& AFormatting, TRule& ARule)
    : TgmSpreadSheetHistoryConditionalFormattingRuleCustomCommand(AFormatting, ARule.Index())
{
    SaveRule(ARule);
}

void TgmSpreadSheetHistoryChangeConditionalFormattingRuleCommand::Swap()
{
    TRule* rule = Rule();
    // Kept aside because SaveRule overwrites FData. If the rule has content B and FData holds A,
    // the rule ends with A and FData with B, so the same method serves undo and redo.
    const QByteArray stored = FData;
    SaveRule(*rule);
    LoadRule(*rule, stored);
}

// --- priority ---------------------------------------------------------------------------------

TgmSpreadSheetHistoryChangeConditionalFormattingRuleIndexCommand::TgmSpreadSheetHistoryChangeConditionalFormattingRuleIndexCommand(
    TgmSpreadSheetConditionalFormatting& AFormatting, int AOldIndex, int ANewIndex)
    : FFormatting(&AFormatting), FNewIndex(ANewIndex), FOldIndex(AOldIndex)
{
}

TgmSpreadSheetHistoryActionClass TgmSpreadSheetHistoryChangeConditionalFormattingRuleIndexCommand::ActionClass() const
{
    return &TgmSpreadSheetHistoryChangeConditionalFormattingAction::Create;
}

void TgmSpreadSheetHistoryChangeConditionalFormattingRuleIndexCommand::Redo()
{
    // With old index 4 and new index 1, the rule found at 4 goes to 1. Undo looks at 1, where this
    // left the rule, and sends it back to 4.
    FFormatting->GetRule(FOldIndex)->SetIndex(FNewIndex);
}

void TgmSpreadSheetHistoryChangeConditionalFormattingRuleIndexCommand::Undo()
{
    FFormatting->GetRule(FNewIndex)->SetIndex(FOldIndex);
}
