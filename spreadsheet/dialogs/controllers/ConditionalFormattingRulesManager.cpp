/*
 * Keeps an editable list of rules apart from the container that holds them, and carries it over on
 * apply. Each edit changes FRules, records in FRulesAdded and FRulesDeleted what the container has
 * gained or must lose, and reports through Changed. ApplyChanges performs the queued removals and
 * then numbers the rules by list position; the destructor removes the additions instead and
 * cancels. Both rely on the editing transaction opened by the constructor, so an EndEditing needs
 * a new BeginEditing unless the object is going away.
 */
#include "spreadsheet/dialogs/controllers/ConditionalFormattingRulesManager.h"

#include "platform/Exception.h"
#include "spreadsheet/model/conditional/ConditionalFormatting.h"
#include "spreadsheet/model/conditional/ConditionalFormattingRule.h"
#include "spreadsheet/model/conditional/ConditionalFormattingStyleRules.h"

#include <algorithm>

// --- rule info ----------------------------------------------------------------------------------

TgmSpreadSheetConditionalFormattingRulesManagerDialogRuleInfo::TgmSpreadSheetConditionalFormattingRulesManagerDialogRuleInfo(
    TRule* ARule)
{
    SetRule(ARule);
}

void TgmSpreadSheetConditionalFormattingRulesManagerDialogRuleInfo::SetRule(TRule* ARule)
{
    FRule = ARule;
    FStopIfTrueSupported = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleStyleBased*>(ARule) != nullptr;
    // The flag is read only once the cast has succeeded, so an unsupported kind shows false
    // whatever it holds itself. A null ARule fails the cast too and is not dereferenced here.
    FStopIfTrue = FStopIfTrueSupported && ARule->StopIfTrue();
}

QString TgmSpreadSheetConditionalFormattingRulesManagerDialogRuleInfo::Details() const
{
    return FRule->GetDetails();
}

void TgmSpreadSheetConditionalFormattingRulesManagerDialogRuleInfo::ApplyChanges(int AIndex)
{
    FRule->SetIndex(AIndex);
    // Other kinds are skipped: their working flag is false because it is unsupported, not because
    // anyone chose it.
    if (FStopIfTrueSupported)
        FRule->SetStopIfTrue(FStopIfTrue);
}

void TgmSpreadSheetConditionalFormattingRulesManagerDialogRuleInfo::DrawPreview(TuiCanvas& ACanvas,
                                                                               const TRect& ABounds) const
{
    FRule->DrawPreview(ACanvas, ABounds);
}

// --- working copy -------------------------------------------------------------------------------

TgmSpreadSheetConditionalFormattingRulesManagerDialogHelper::TgmSpreadSheetConditionalFormattingRulesManagerDialogHelper(
    TgmSpreadSheetCustomConditionalFormatting* AConditionalFormatting, TListener* AListener)
    : FConditionalFormatting(AConditionalFormatting), FListener(AListener)
{
    for (int i = 0; i < FConditionalFormatting->RuleCount(); ++i)
        FRules.push_back(std::make_unique<TRuleInfo>(FConditionalFormatting->GetRule(i)));
    // A constructor reaches this class's own BeginEditing, as the destructor
    // reaches its own EndEditing: the pair stays matched.
    BeginEditing();
}

TgmSpreadSheetConditionalFormattingRulesManagerDialogHelper::~TgmSpreadSheetConditionalFormattingRulesManagerDialogHelper()
{
    try {
        FConditionalFormatting->BeginUpdate();
        // Dropping the queue is what cancels the deletions: the rules in it are still in the
        // container.
        FRulesDeleted.clear();
        FreeAddedRules();
        FRules.clear();
        FConditionalFormatting->EndUpdate();
    } catch (const std::exception&) {
        // A destructor must not throw; the transaction is dropped below
        // either way.
    }
    EndEditing(true);
}

void TgmSpreadSheetConditionalFormattingRulesManagerDialogHelper::BeginEditing()
{
    FConditionalFormatting->BeginEditing();
}

void TgmSpreadSheetConditionalFormattingRulesManagerDialogHelper::EndEditing(bool ACancel)
{
    FConditionalFormatting->EndEditing(ACancel);
}

void TgmSpreadSheetConditionalFormattingRulesManagerDialogHelper::FreeAddedRules()
{
    std::vector<TRule*> added;
    // The member is emptied before the first removal, so nothing reached from Remove can find a
    // freed rule in it.
    added.swap(FRulesAdded);
    for (TRule* rule : added)
        if (FConditionalFormatting->IndexOf(rule) >= 0)
            FConditionalFormatting->Remove(rule);
}

void TgmSpreadSheetConditionalFormattingRulesManagerDialogHelper::ApplyChanges()
{
    // Without changes the open transaction is left as it is, so no undo step is closed.
    if (FHasChanges) {
        FConditionalFormatting->BeginUpdate();
        try {
            std::vector<TRule*> deleted;
            deleted.swap(FRulesDeleted);
            // Removals come first so that the positions below count surviving rules only. With A,
            // B, C in the container, A deleted and the list reading C, B, this leaves B, C; then C
            // goes to 0 and B to 1.
            for (TRule* rule : deleted)
                FConditionalFormatting->Remove(rule);
            // From here on the additions are ordinary rules: the destructor leaves them alone, and
            // a later Delete queues them.
            FRulesAdded.clear();
            for (int i = 0; i < int(FRules.size()); ++i)
                FRules[i]->ApplyChanges(i);
        } catch (...) {
            // EndEditing is not reached on this path, so the transaction stays open until a later
            // apply closes it or the destructor cancels it.
            FConditionalFormatting->EndUpdate();
            throw;
        }
        FConditionalFormatting->EndUpdate();
        EndEditing(false);
        SetHasChanges(true);
        // The listener runs between two transactions and should only reread the list: an edit made
        // here would fall outside both, and its change flag is cleared below.
        if (FListener)
            FListener->RulesChanged();
        BeginEditing();
    }
    SetHasChanges(false);
}

void TgmSpreadSheetConditionalFormattingRulesManagerDialogHelper::PopulateRulesInArea(const TRect& AArea,
                                                                                      const TEnumRulesProc& AProc) const
{
    // AProc must not add, delete or move entries, as that would invalidate this loop. The pointers
    // it gets outlast the call: entries are held by unique_ptr, so reordering does not change
    // their address.
    for (const auto& info : FRules)
        if (info->Rule()->Areas().Intersects(AArea))
            AProc(info.get());
}

void TgmSpreadSheetConditionalFormattingRulesManagerDialogHelper::PopulateRules(const TEnumRulesProc& AProc) const
{
    for (const auto& info : FRules)
        AProc(info.get());
}

TgmSpreadSheetConditionalFormattingRulesManagerDialogRuleInfo* TgmSpreadSheetConditionalFormattingRulesManagerDialogHelper::
    RuleInfos(int AIndex) const
{
    uiCheckIndex(AIndex, RuleInfoCount());
    return FRules[AIndex].get();
}

// Matches by address, so once Replace has put another rule into an entry, the earlier rule is no
// longer found.
TgmSpreadSheetConditionalFormattingRulesManagerDialogRuleInfo* TgmSpreadSheetConditionalFormattingRulesManagerDialogHelper::
    FindRuleInfo(const TRule* ARule) const
{
    for (const auto& info : FRules)
        if (info->Rule() == ARule)
            return info.get();
    return nullptr;
}

TgmSpreadSheetConditionalFormattingRulesManagerDialogHelper::TRuleInfos::iterator
TgmSpreadSheetConditionalFormattingRulesManagerDialogHelper::Find(const TRuleInfo* AInfo)
{
    const auto it = std::find_if(FRules.begin(), FRules.end(), [AInfo](const auto& info) { return info.get() == AInfo; });
    // Callers use the iterator without testing it, so an unknown entry has to be stopped here; -1
    // is out of range for any count.
    if (it == FRules.end())
        uiCheckIndex(-1, RuleInfoCount());
    return it;
}

bool TgmSpreadSheetConditionalFormattingRulesManagerDialogHelper::IsAdded(const TRule* ARule) const
{
    return std::find(FRulesAdded.begin(), FRulesAdded.end(), ARule) != FRulesAdded.end();
}

// Leaves FRules alone, and ARule may be gone on return: the caller must erase the entry or give it
// another rule.
void TgmSpreadSheetConditionalFormattingRulesManagerDialogHelper::Forget(TRule* ARule)
{
    const auto it = std::find(FRulesAdded.begin(), FRulesAdded.end(), ARule);
    if (it == FRulesAdded.end()) {
        FRulesDeleted.push_back(ARule);
        return;
    }
    // It did not exist before the transaction: nothing to keep.
    FRulesAdded.erase(it);
    FConditionalFormatting->Remove(ARule);
}

void TgmSpreadSheetConditionalFormattingRulesManagerDialogHelper::Add(TRule* ARule)
{
    FRulesAdded.push_back(ARule);
    FRules.push_back(std::make_unique<TRuleInfo>(ARule));
    Changed();
}

void TgmSpreadSheetConditionalFormattingRulesManagerDialogHelper::Delete(TRuleInfo* AInfo)
{
    // The lookup comes first, so that an unknown entry is refused before its rule is touched.
    const auto it = Find(AInfo);
    Forget(AInfo->Rule());
    FRules.erase(it);
    Changed();
}

void TgmSpreadSheetConditionalFormattingRulesManagerDialogHelper::MoveTo(TRuleInfo* ASource, TRuleInfo* ATarget,
                                                                         bool AInsertAfter)
{
    if (ASource == ATarget)
        return;
    const auto source = Find(ASource);
    // Checks the target while the list is still whole; failing after the erase would lose the
    // source entry.
    Find(ATarget);
    std::unique_ptr<TRuleInfo> moved = std::move(*source);
    FRules.erase(source);
    // The erase may have shifted the target, so it is looked up again. Moving A behind C in A, B,
    // C leaves B, C; C is found at 1, the step makes it 2, and the insert gives B, C, A.
    auto target = std::find_if(FRules.begin(), FRules.end(), [ATarget](const auto& info) { return info.get() == ATarget; });
    if (AInsertAfter)
        ++target;
    FRules.insert(target, std::move(moved));
    Changed();
}

void TgmSpreadSheetConditionalFormattingRulesManagerDialogHelper::Replace(TRuleInfo* ARuleInfo, TRule* ARule)
{
    Find(ARuleInfo);
    // A rule edited in place comes back as itself: the bookkeeping stays and only the change is
    // reported.
    if (ARule != ARuleInfo->Rule()) {
        Forget(ARuleInfo->Rule());
        FRulesAdded.push_back(ARule);
        // The unapplied working flag stays, where the new rule's kind has it.
        const bool stopIfTrue = ARuleInfo->StopIfTrue();
        ARuleInfo->SetRule(ARule);
        // Has to follow SetRule, which loads the new rule's own flag and sets the support that
        // this call tests.
        ARuleInfo->SetStopIfTrue(stopIfTrue);
    }
    Changed();
}

void TgmSpreadSheetConditionalFormattingRulesManagerDialogHelper::SetAreas(TRuleInfo* ARuleInfo,
                                                                           const TgmSpreadSheetAreaList& AAreas)
{
    Find(ARuleInfo);
    TRule* rule = ARuleInfo->Rule();
    if (IsAdded(rule)) {
        rule->SetAreas(AAreas);
        Changed();
        return;
    }
    // When Clone returns null, nothing changes and nobody is notified. Otherwise the copy counts
    // as added, so the next SetAreas on this entry takes the direct path above.
    if (TRule* copy = rule->Clone(AAreas))
        Replace(ARuleInfo, copy);
}

void TgmSpreadSheetConditionalFormattingRulesManagerDialogHelper::SetHasChanges(bool AValue)
{
    // Only a real switch is reported, so a run of edits sends HasChangesChanged once.
    if (FHasChanges == AValue)
        return;
    FHasChanges = AValue;
    if (FListener)
        FListener->HasChangesChanged();
}

void TgmSpreadSheetConditionalFormattingRulesManagerDialogHelper::Changed()
{
    // The flag goes first, so a listener that asks for HasChanges while rebuilding its rows
    // already gets true.
    SetHasChanges(true);
    if (FListener)
        FListener->RulesChanged();
}
