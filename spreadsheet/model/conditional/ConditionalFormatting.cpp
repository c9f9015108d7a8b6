/*
 * Holds the rules in priority order and merges those that match a cell into its display style.
 * Insertions and removals run between the owner's BeginUpdate and EndUpdate and raise the
 * notification slots, while whole-list edits add an editing bracket around them. CalculateStyle
 * asks the rules from index 0 on, collects the matches and applies them backwards. Rules on the
 * same areas share the statistics kept in FAreaInfoCache, which stay valid only until FlushCache.
 */
#include "spreadsheet/model/conditional/ConditionalFormatting.h"

#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/conditional/ConditionalFormattingAreaInfo.h"
#include "spreadsheet/model/styles/CellDisplayStyle.h"

#include <algorithm>

namespace {

// Runs AWork between ABegin and AEnd; AEnd also runs when AWork raises.
template <typename TBegin, typename TWork, typename TEnd>
void Bracketed(TBegin ABegin, TWork AWork, TEnd AEnd)
{
    // Stands outside the try: when ABegin itself raises, nothing was opened, so AEnd must not run.
    ABegin();
    try {
        AWork();
    } catch (...) {
        AEnd();
        throw;
    }
    AEnd();
}

} // namespace

TgmSpreadSheetCustomConditionalFormatting::TgmSpreadSheetCustomConditionalFormatting(
    IgmSpreadSheetConditionalFormattingOwner* AOwner)
    : FOwner(AOwner)
{
}

TgmSpreadSheetCustomConditionalFormatting::~TgmSpreadSheetCustomConditionalFormatting()
{
    // Last first, without notifications: the subclass that would record them
    // is gone already, and nothing of a dying sheet is undone.
    FAreaInfoCache.clear();
    // A vector leaves the order in which it destroys its elements open, so the loop fixes it.
    while (!FRules.empty())
        FRules.pop_back();
}

TgmSpreadSheetCellStyles* TgmSpreadSheetCustomConditionalFormatting::CellStyles() const
{
    return FOwner ? FOwner->GetCellStyles() : nullptr;
}

TgmSpreadSheetCustomConditionalFormatting::TRule* TgmSpreadSheetCustomConditionalFormatting::GetRule(int AIndex) const
{
    uiCheckIndex(AIndex, RuleCount());
    return FRules[AIndex].get();
}

int TgmSpreadSheetCustomConditionalFormatting::IndexOf(const TRule* ARule) const
{
    // Compares addresses, not contents: an equal rule that belongs to another list gives -1.
    const auto it = std::find_if(FRules.begin(), FRules.end(), [ARule](const auto& r) { return r.get() == ARule; });
    return it == FRules.end() ? -1 : int(it - FRules.begin());
}

TgmSpreadSheetCustomConditionalFormatting::TRule* TgmSpreadSheetCustomConditionalFormatting::Add(
    const TRuleClass& ARuleClass)
{
    return InsertRule(ARuleClass.Create(this), nullptr);
}

TgmSpreadSheetCustomConditionalFormatting::TRule* TgmSpreadSheetCustomConditionalFormatting::Add(
    const TRect& AArea, const TRuleClass& ARuleClass)
{
    return InsertRule(ARuleClass.Create(this), &AArea);
}

TgmSpreadSheetCustomConditionalFormatting::TRule* TgmSpreadSheetCustomConditionalFormatting::InsertRule(
    std::unique_ptr<TRule> ARule, const TRect* AArea)
{
    // Taken before ARule is moved into the list, since the unique_ptr is empty afterwards.
    TRule* rule = ARule.get();
    // The areas are set before the rule joins the list, so DoRuleAdded already sees them.
    rule->InitializeAreas(AArea);
    Bracketed([this] { BeginUpdate(); },
              [&] {
                  FRules.push_back(std::move(ARule));
                  DoRuleChanged();
                  DoRuleAdded(rule);
              },
              [this] { EndUpdate(); });
    return rule;
}

void TgmSpreadSheetCustomConditionalFormatting::Remove(TRule* ARule)
{
    const int index = IndexOf(ARule);
    // Turns the -1 of a rule that is not in this list into the range error, before RemoveAt uses
    // the index unchecked.
    uiCheckIndex(index, RuleCount());
    RemoveAt(index);
}

void TgmSpreadSheetCustomConditionalFormatting::RemoveAt(int AIndex)
{
    Bracketed([this] { BeginUpdate(); },
              [&] {
                  // Told while the rule is still whole and in place, so that
                  // its record and position can be kept for undo.
                  DoRuleDeleted(FRules[AIndex].get());
                  // The rule leaves the vector first and is freed only once the list has closed
                  // up, so its destructor never meets a list that still counts it. DoRuleChanged
                  // comes last and sees the final list.
                  std::unique_ptr<TRule> rule = std::move(FRules[AIndex]);
                  FRules.erase(FRules.begin() + AIndex);
                  rule.reset();
                  DoRuleChanged();
              },
              [this] { EndUpdate(); });
}

// ANewIndex is the position in the finished list, because the rule is taken out before it is put
// back. Moving A from 0 to 2 in A, B, C, D gives B, C, D and then B, C, A, D. The highest index
// allowed, RuleCount() - 1, becomes the end of the shortened list, which is still a valid place to
// insert.
void TgmSpreadSheetCustomConditionalFormatting::MoveRule(TRule* ARule, int ANewIndex)
{
    const int oldIndex = IndexOf(ARule);
    uiCheckIndex(oldIndex, RuleCount());
    uiCheckIndex(ANewIndex, RuleCount());
    std::unique_ptr<TRule> rule = std::move(FRules[oldIndex]);
    FRules.erase(FRules.begin() + oldIndex);
    FRules.insert(FRules.begin() + ANewIndex, std::move(rule));
    DoRuleIndexChanged(oldIndex, ANewIndex);
}

void TgmSpreadSheetCustomConditionalFormatting::Clear()
{
    Bracketed([this] { BeginEditing(); },
              [this] {
                  // Counting down keeps the indexes of the rules still to be removed unchanged by
                  // each erase.
                  for (int i = RuleCount() - 1; i >= 0; --i)
                      RemoveAt(i);
                  DoRuleChanged();
              },
              [this] { EndEditing(false); });
}

void TgmSpreadSheetCustomConditionalFormatting::Assign(const TgmSpreadSheetCustomConditionalFormatting& ASource)
{
    // Without this test Clear would empty the source before anything was copied.
    if (&ASource == this)
        return;
    Bracketed([this] { BeginEditing(); },
              [&] {
                  // Clear opens its own editing bracket inside this one, so an override of
                  // BeginEditing and EndEditing has to cope with nesting.
                  Clear();
                  const auto& registry = TgmSpreadSheetConditionalFormattingRuleRegistry::Instance();
                  for (const auto& sourceRule : ASource.FRules) {
                      const TRuleClass* ruleClass = registry.FindByRule(*sourceRule);
                      if (!ruleClass)
                          throw EgmSpreadSheetError(uiFormat(sgmErrorInternal, {sourceRule->ClassName()}));
                      // Add appends, which keeps the source's priorities. The rule is in the list
                      // before its contents arrive, so DoRuleAdded sees it still without areas.
                      Add(*ruleClass)->Assign(*sourceRule);
                  }
              },
              [this] { EndEditing(false); });
}

void TgmSpreadSheetCustomConditionalFormatting::BeginUpdate()
{
    if (FOwner)
        FOwner->BeginUpdate();
}

void TgmSpreadSheetCustomConditionalFormatting::EndUpdate()
{
    if (FOwner)
        FOwner->EndUpdate();
}

void TgmSpreadSheetCustomConditionalFormatting::BeginEditing()
{
    BeginUpdate();
}

void TgmSpreadSheetCustomConditionalFormatting::EndEditing(bool)
{
    // The base ignores the cancel flag and just closes the update bracket.
    EndUpdate();
}

void TgmSpreadSheetCustomConditionalFormatting::FlushCache()
{
    // Destroys the shared statistics, so a pointer from GetAreaInfo must not be kept across this
    // call.
    FAreaInfoCache.clear();
    for (const auto& rule : FRules)
        rule->FlushCache();
}

std::unique_ptr<TgmSpreadSheetConditionalFormattingAreaInfo> TgmSpreadSheetCustomConditionalFormatting::CreateAreaInfo(
    const TgmSpreadSheetAreaList& AAreas)
{
    return std::make_unique<TgmSpreadSheetConditionalFormattingAreaInfo>(FOwner, AAreas);
}

TgmSpreadSheetConditionalFormattingAreaInfo* TgmSpreadSheetCustomConditionalFormatting::GetAreaInfo(
    const TgmSpreadSheetAreaList& AAreas)
{
    const QString key = AAreas.ToString();
    auto it = FAreaInfoCache.find(key);
    if (it == FAreaInfoCache.end())
        it = FAreaInfoCache.insert(key, std::shared_ptr<TgmSpreadSheetConditionalFormattingAreaInfo>(CreateAreaInfo(AAreas)));
    // The hash holds pointers, so the object stays where it is when later entries make the hash
    // grow.
    return it->get();
}

bool TgmSpreadSheetCustomConditionalFormatting::RuleMatches(TRule& ARule, int ARow, int AColumn,
                                                          IgmSpreadSheetCellData* ACell)
{
    try {
        // The area test comes first, so a rule's condition is not evaluated for cells outside its
        // areas.
        return ARule.Areas().Contains(ARow, AColumn) && ARule.IsMatch(ARow, AColumn, ACell);
    } catch (const std::exception&) {
        // A formula that cannot be evaluated for this cell: no match.
        return false;
    }
}

bool TgmSpreadSheetCustomConditionalFormatting::CalculateStyle(TgmSpreadSheetCellDisplayStyle& AStyle, int ARow,
                                                              IgmSpreadSheetCellData* ACell, int AColumn)
{
    if (FRules.empty())
        return false;
    std::vector<TRule*> matches;
    for (const auto& rule : FRules) {
        if (!RuleMatches(*rule, ARow, AColumn, ACell))
            continue;
        // A matching rule is recorded before its StopIfTrue is looked at, so it takes effect
        // itself and shuts out only the rules below it. If rules 0, 1 and 2 would all match and
        // rule 1 stops, matches holds 0 and 1, and 1 is applied before 0.
        matches.push_back(rule.get());
        if (rule->StopIfTrue())
            break;
    }
    // Leaves before AStyle.BeginUpdate, so a cell without matches does not touch the style at all.
    if (matches.empty())
        return false;
    // Lowest priority first, so that a higher rule overwrites what both set.
    Bracketed([&AStyle] { AStyle.BeginUpdate(); },
              [&] {
                  for (auto it = matches.rbegin(); it != matches.rend(); ++it)
                      (*it)->ApplyToDisplayStyle(AStyle, ARow, ACell, AColumn);
              },
              [&AStyle] { AStyle.EndUpdate(); });
    return true;
}
