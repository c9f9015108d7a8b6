#pragma once
// TgmSpreadSheetCustomConditionalFormatting: the ordered list of
// conditional-formatting rules that each worksheet owns. A rule's position
// is its priority (index 0 is the highest). The container creates and frees
// its rules and reports every change of the list and of its rules through
// virtual notifications, in this order of slots:
//   DoRuleChanged              after any rule changed and after every
//                              insertion into or removal from the list;
//   DoRuleAdded (ARule)        after a new rule joined the list (at the end);
//   DoRuleChanging (ARule)     once when a rule enters its outermost update
//                              bracket (before the change);
//   DoRuleIndexChanged (o, n)  after a rule moved from o to n;
//   DoRuleDeleted (ARule)      before a rule leaves the list, while it is
//                              still whole and at its position.
// The base does nothing in them; the sheet's subclass records undo commands
// and repaints the sheet. The container reaches its sheet only through
// IgmSpreadSheetConditionalFormattingOwner.
//
// BeginUpdate/EndUpdate forward to the sheet's update lock, so that many rule
// changes give one repaint; BeginEditing/EndEditing bracket one user-level
// edit (the sheet's subclass makes it one undo step).
//
// Left out here: the evaluation of a cell's display style and the cache of
// area statistics, which come with the rule kinds.

#include "spreadsheet/model/conditional/ConditionalFormattingOwner.h"
#include "spreadsheet/model/conditional/ConditionalFormattingRule.h"
#include "spreadsheet/model/conditional/ConditionalFormattingRuleRegistry.h"

#include <QString>
#include <memory>
#include <vector>

class TgmSpreadSheetCustomConditionalFormatting
{
public:
    using TRule = TgmSpreadSheetCustomConditionalFormattingRule;
    using TRuleClass = TgmSpreadSheetConditionalFormattingRuleClass;

    explicit TgmSpreadSheetCustomConditionalFormatting(IgmSpreadSheetConditionalFormattingOwner* AOwner);
    virtual ~TgmSpreadSheetCustomConditionalFormatting();
    TgmSpreadSheetCustomConditionalFormatting(const TgmSpreadSheetCustomConditionalFormatting&) = delete;
    TgmSpreadSheetCustomConditionalFormatting& operator=(const TgmSpreadSheetCustomConditionalFormatting&) = delete;

    IgmSpreadSheetConditionalFormattingOwner* Owner() const { return FOwner; }
    // The owner's style pool (nullptr without owner).
    TgmSpreadSheetCellStyles* CellStyles() const;

    int RuleCount() const { return int(FRules.size()); }
    // The rule at a position; raises EuiArgumentOutOfRange outside the list.
    TRule* GetRule(int AIndex) const;
    TRule* Rules(int AIndex) const { return GetRule(AIndex); }
    // The position of ARule, -1 when it is not in this list.
    int IndexOf(const TRule* ARule) const;

    // Creates a rule of ARuleClass at the end of the list, without areas.
    TRule* Add(const TRuleClass& ARuleClass);
    // The same, with AArea as the only area, unless all four coordinates are
    // 0 (then without areas).
    TRule* Add(const TRect& AArea, const TRuleClass& ARuleClass);
    template <typename T>
    T* Add(const TRect& AArea = TRect())
    {
        return static_cast<T*>(InsertRule(std::make_unique<T>(this), AArea));
    }
    // Frees ARule (a rule of this list).
    void Remove(TRule* ARule);
    // Frees every rule, last first, as one edit.
    void Clear();
    // Replaces the rules by copies of ASource's, in order, as one edit. The
    // source's rules must be of registered classes.
    virtual void Assign(const TgmSpreadSheetCustomConditionalFormatting& ASource);

    void BeginUpdate();
    void EndUpdate();
    virtual void BeginEditing();
    virtual void EndEditing(bool ACancel);

    // Forgets values computed from cell data (the sheet's data changed).
    virtual void FlushCache();

    // What the rule editor may offer for rules of this container.
    virtual bool SupportsExpressionEvaluation() const { return true; }
    virtual bool SupportsBorders() const { return true; }
    virtual bool SupportsNumberFormats() const { return true; }
    // A regular expression that typed rule formulas must match; empty for
    // none.
    virtual QString GetExpressionValidationPattern() const { return QString(); }
    // The text of an area list as cell references.
    virtual QString ReferencesToString(const TgmSpreadSheetAreaList& AAreas) const { return AAreas.ToString(); }

protected:
    virtual void DoRuleChanged() {}
    virtual void DoRuleAdded(TRule* ARule) {}
    virtual void DoRuleChanging(TRule* ARule) {}
    virtual void DoRuleIndexChanged(int AOldIndex, int ANewIndex) {}
    virtual void DoRuleDeleted(TRule* ARule) {}

private:
    friend class TgmSpreadSheetCustomConditionalFormattingRule;

    TRule* InsertRule(std::unique_ptr<TRule> ARule, const TRect& AArea);
    void MoveRule(TRule* ARule, int ANewIndex);
    void RemoveAt(int AIndex);

    IgmSpreadSheetConditionalFormattingOwner* FOwner;
    std::vector<std::unique_ptr<TRule>> FRules;
};
