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
// CalculateStyle merges the rules that match a cell into its display style
// (painting, printing, export). The statistics over an area list that the
// statistical rules share are kept per area text until FlushCache, which the
// sheet calls on every data change.

#include "spreadsheet/model/conditional/ConditionalFormattingOwner.h"
#include "spreadsheet/model/conditional/ConditionalFormattingRule.h"
#include "spreadsheet/model/conditional/ConditionalFormattingRuleRegistry.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class TgmSpreadSheetCellDisplayStyle;
class TgmSpreadSheetConditionalFormattingAreaInfo;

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
    // The same, with AArea as the only area (the rectangle of A1 too).
    TRule* Add(const TRect& AArea, const TRuleClass& ARuleClass);
    template <typename T>
    T* Add()
    {
        return static_cast<T*>(InsertRule(std::make_unique<T>(this), nullptr));
    }
    template <typename T>
    T* Add(const TRect& AArea)
    {
        return static_cast<T*>(InsertRule(std::make_unique<T>(this), &AArea));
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

    // Forgets values computed from cell data (the sheet's data changed):
    // the area statistics, then each rule's own.
    virtual void FlushCache();

    // Merges the effects of the rules that match the cell into AStyle, the
    // highest priority winning; false, AStyle untouched, when none matches.
    // ACell is nullptr for a cell that does not exist. A rule whose test
    // raises counts as not matching.
    bool CalculateStyle(TgmSpreadSheetCellDisplayStyle& AStyle, int ARow, IgmSpreadSheetCellData* ACell,
                        int AColumn);
    // The statistics of an area list, shared by every rule on the same
    // areas; owned by the list.
    TgmSpreadSheetConditionalFormattingAreaInfo* GetAreaInfo(const TgmSpreadSheetAreaList& AAreas);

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
    virtual std::unique_ptr<TgmSpreadSheetConditionalFormattingAreaInfo> CreateAreaInfo(
        const TgmSpreadSheetAreaList& AAreas);
    virtual void DoRuleChanged() {}
    virtual void DoRuleAdded(TRule* ARule) {}
    virtual void DoRuleChanging(TRule* ARule) {}
    virtual void DoRuleIndexChanged(int AOldIndex, int ANewIndex) {}
    virtual void DoRuleDeleted(TRule* ARule) {}

private:
    friend class TgmSpreadSheetCustomConditionalFormattingRule;

    // AArea nullptr: a rule without areas.
    TRule* InsertRule(std::unique_ptr<TRule> ARule, const TRect* AArea);
    // Whether a rule matches, failures counting as no.
    static bool RuleMatches(TRule& ARule, int ARow, int AColumn, IgmSpreadSheetCellData* ACell);
    void MoveRule(TRule* ARule, int ANewIndex);
    void RemoveAt(int AIndex);

    IgmSpreadSheetConditionalFormattingOwner* FOwner;
    std::vector<std::unique_ptr<TRule>> FRules;
    QHash<QString, std::shared_ptr<TgmSpreadSheetConditionalFormattingAreaInfo>> FAreaInfoCache;
};
