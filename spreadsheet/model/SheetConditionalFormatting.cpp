/*
 * Connects a sheet's rule list to undo recording and to the view's change flags. Edits arrive
 * through the overridden Do... hooks, which pass on to the base class and record a command if the
 * history accepts one at that moment. BeginEditing and EndEditing bracket these edits in one
 * history action. The history is looked up anew on each call, so a replaced one takes effect at
 * once.
 */
#include "spreadsheet/model/SheetConditionalFormatting.h"

#include "platform/Localizer.h"
#include "spreadsheet/model/CustomView.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/references/ReferenceParser.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/history/History.h"

// The owner handed to the base is null when AView is null or does not implement the owner
// interface.
TgmSpreadSheetConditionalFormatting::TgmSpreadSheetConditionalFormatting(TgmSpreadSheetCustomView* AView)
    : TgmSpreadSheetCustomConditionalFormatting(dynamic_cast<IgmSpreadSheetConditionalFormattingOwner*>(AView)),
      FView(AView)
{
}

TgmSpreadSheetConditionalFormatting::TRule* TgmSpreadSheetConditionalFormatting::Add(const QString& AAreaText,
                                                                                     const TRuleClass& ARuleClass)
{
    const TRect area = gmSpreadSheetParseAreaReference(AAreaText);
    // A single cell passes, as Right may equal Left and Bottom may equal Top; negative or reversed
    // corners are refused.
    if (area.Left < 0 || area.Top < 0 || area.Right < area.Left || area.Bottom < area.Top)
        throw EgmSpreadSheetError(uiFormat(sgmErrorInvalidCellsReference, {AAreaText}));
    return Add(area, ARuleClass);
}

IgmSpreadSheetConditionalFormattingHistory* TgmSpreadSheetConditionalFormatting::History() const
{
    // A history set explicitly takes precedence over the workbook's.
    if (FHistory)
        return FHistory;
    TgmSpreadSheetHistory* history = FView ? FView->SpreadSheet()->History() : nullptr;
    return history ? dynamic_cast<IgmSpreadSheetConditionalFormattingHistory*>(history) : nullptr;
}

IgmSpreadSheetConditionalFormattingHistory* TgmSpreadSheetConditionalFormatting::RecordingHistory() const
{
    IgmSpreadSheetConditionalFormattingHistory* history = History();
    return history && history->CanAddCommand() ? history : nullptr;
}

void TgmSpreadSheetConditionalFormatting::BeginEditing()
{
    // Opened before the base begins and closed after the base has ended, so commands recorded in
    // between fall inside the action. History() is used here instead of RecordingHistory(), so
    // that begin and end stay paired even if recording is switched on or off in between.
    if (IgmSpreadSheetConditionalFormattingHistory* history = History())
        history->BeginChangeConditionalFormattingAction();
    TgmSpreadSheetCustomConditionalFormatting::BeginEditing();
}

void TgmSpreadSheetConditionalFormatting::EndEditing(bool ACancel)
{
    TgmSpreadSheetCustomConditionalFormatting::EndEditing(ACancel);
    if (IgmSpreadSheetConditionalFormattingHistory* history = History())
        history->EndAction(ACancel);
}

void TgmSpreadSheetConditionalFormatting::DoRuleChanged()
{
    TgmSpreadSheetCustomConditionalFormatting::DoRuleChanged();
    // Rules are part of the document: a change marks it modified (the style
    // flag alone would only repaint).
    if (FView)
        FView->AddChanges({sscLayout, sscStyle, sscModified});
}

void TgmSpreadSheetConditionalFormatting::DoRuleAdded(TRule* ARule)
{
    TgmSpreadSheetCustomConditionalFormatting::DoRuleAdded(ARule);
    if (IgmSpreadSheetConditionalFormattingHistory* history = RecordingHistory())
        history->AddCreateRuleCommand(*this, *ARule);
}

void TgmSpreadSheetConditionalFormatting::DoRuleChanging(TRule* ARule)
{
    TgmSpreadSheetCustomConditionalFormatting::DoRuleChanging(ARule);
    // A rule not yet in the list (being built) has nothing to restore.
    if (ARule->Index() < 0)
        return;
    if (IgmSpreadSheetConditionalFormattingHistory* history = RecordingHistory())
        history->AddChangeRuleCommand(*this, *ARule);
}

void TgmSpreadSheetConditionalFormatting::DoRuleIndexChanged(int AOldIndex, int ANewIndex)
{
    TgmSpreadSheetCustomConditionalFormatting::DoRuleIndexChanged(AOldIndex, ANewIndex);
    // Both positions are recorded, which is enough to move the rule back or forth again.
    if (IgmSpreadSheetConditionalFormattingHistory* history = RecordingHistory())
        history->AddChangeRuleIndexCommand(*this, AOldIndex, ANewIndex);
}

void TgmSpreadSheetConditionalFormatting::DoRuleDeleted(TRule* ARule)
{
    // Recorded first, while the rule is still whole and at its position.
    if (IgmSpreadSheetConditionalFormattingHistory* history = RecordingHistory())
        history->AddDeleteRuleCommand(*this, *ARule);
    TgmSpreadSheetCustomConditionalFormatting::DoRuleDeleted(ARule);
}
