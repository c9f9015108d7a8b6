#pragma once
// The working copy behind the Conditional Formatting Rules Manager: the
// sheet's rules in a working priority order with their working StopIfTrue
// flags, the rules added since the last apply (new rules, clones, edited
// copies) and the rules queued for deletion. The sheet sees the order, the
// flags and the deletions only at ApplyChanges; Cancel (destruction without
// it) frees what was added and deletes nothing.
//
// From creation to destruction the rule container stays inside one editing
// transaction (sheet update lock plus one open history action), which every
// ApplyChanges closes as one undo step and reopens. Rules present before the
// transaction are never changed in place: edits and new areas go to copies
// that replace them in the working list.
//
// The working copy knows no widgets; it reports back through the listener,
// so the dialog (or a test) rebuilds its list from PopulateRulesInArea or
// PopulateRules.

#include "platform/Geometry.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TgmSpreadSheetAreaList;
class TgmSpreadSheetCustomConditionalFormatting;
class TgmSpreadSheetCustomConditionalFormattingRule;
class TuiCanvas;

class IgmSpreadSheetConditionalFormattingRulesManagerDialogHelperListener
{
public:
    virtual ~IgmSpreadSheetConditionalFormattingRulesManagerDialogHelperListener() = default;
    // The working list changed: the front end rebuilds its rows.
    virtual void RulesChanged() = 0;
    // HasChanges changed (the Apply button follows it).
    virtual void HasChangesChanged() = 0;
};

// One entry of the working list.
class TgmSpreadSheetConditionalFormattingRulesManagerDialogRuleInfo
{
public:
    using TRule = TgmSpreadSheetCustomConditionalFormattingRule;

    explicit TgmSpreadSheetConditionalFormattingRulesManagerDialogRuleInfo(TRule* ARule);

    TRule* Rule() const { return FRule; }
    // Only rules that give a cell a style of their own stop the rules below
    // them; scales, data bars and icon sets do not.
    bool StopIfTrueSupported() const { return FStopIfTrueSupported; }
    bool StopIfTrue() const { return FStopIfTrue; }
    void SetStopIfTrue(bool AValue) { FStopIfTrue = AValue && FStopIfTrueSupported; }
    QString Details() const;

    // Puts the rule at AIndex of its list and writes the working flag.
    void ApplyChanges(int AIndex);
    void DrawPreview(TuiCanvas& ACanvas, const TRect& ABounds) const;

private:
    friend class TgmSpreadSheetConditionalFormattingRulesManagerDialogHelper;
    void SetRule(TRule* ARule);

    TRule* FRule = nullptr;
    bool FStopIfTrue = false;
    bool FStopIfTrueSupported = false;
};

using TgmSpreadSheetConditionalFormattingRulesManagerDialogHelperEnumRulesProc =
    std::function<void(TgmSpreadSheetConditionalFormattingRulesManagerDialogRuleInfo*)>;

class TgmSpreadSheetConditionalFormattingRulesManagerDialogHelper
{
public:
    using TRule = TgmSpreadSheetCustomConditionalFormattingRule;
    using TRuleInfo = TgmSpreadSheetConditionalFormattingRulesManagerDialogRuleInfo;
    using TListener = IgmSpreadSheetConditionalFormattingRulesManagerDialogHelperListener;
    using TEnumRulesProc = TgmSpreadSheetConditionalFormattingRulesManagerDialogHelperEnumRulesProc;

    // Lists the container's rules in its order and opens the transaction.
    // AListener may be nullptr.
    TgmSpreadSheetConditionalFormattingRulesManagerDialogHelper(
        TgmSpreadSheetCustomConditionalFormatting* AConditionalFormatting, TListener* AListener);
    // Frees the unapplied additions and drops the unapplied transaction.
    virtual ~TgmSpreadSheetConditionalFormattingRulesManagerDialogHelper();
    TgmSpreadSheetConditionalFormattingRulesManagerDialogHelper(
        const TgmSpreadSheetConditionalFormattingRulesManagerDialogHelper&) = delete;
    TgmSpreadSheetConditionalFormattingRulesManagerDialogHelper& operator=(
        const TgmSpreadSheetConditionalFormattingRulesManagerDialogHelper&) = delete;

    TgmSpreadSheetCustomConditionalFormatting* ConditionalFormatting() const { return FConditionalFormatting; }

    // Carries the working list into the container as one undo step (when
    // anything changed) and opens the next transaction.
    void ApplyChanges();

    // The entries whose rule has an area touching AArea, in working order.
    void PopulateRulesInArea(const TRect& AArea, const TEnumRulesProc& AProc) const;
    // Every entry in working order, rules without areas included, so that
    // such a rule can still be edited or deleted.
    void PopulateRules(const TEnumRulesProc& AProc) const;
    int RuleInfoCount() const { return int(FRules.size()); }
    TRuleInfo* RuleInfos(int AIndex) const;
    // The entry of ARule; nullptr when it is not listed.
    TRuleInfo* FindRuleInfo(const TRule* ARule) const;

    // ARule (a new rule of the container) joins the end of the list.
    void Add(TRule* ARule);
    // The entry leaves the list; its rule is queued for deletion, or freed
    // at once when it was added since the last apply.
    void Delete(TRuleInfo* AInfo);
    // Moves ASource before ATarget, or behind it when AInsertAfter.
    void MoveTo(TRuleInfo* ASource, TRuleInfo* ATarget, bool AInsertAfter);
    // ARule (a rule of the container) takes the place of the entry's rule.
    void Replace(TRuleInfo* ARuleInfo, TRule* ARule);
    // Gives the entry's rule AAreas: directly on a rule added since the last
    // apply, else on a copy that replaces it.
    void SetAreas(TRuleInfo* ARuleInfo, const TgmSpreadSheetAreaList& AAreas);

    bool HasChanges() const { return FHasChanges; }
    void SetHasChanges(bool AValue);

protected:
    virtual void BeginEditing();
    virtual void EndEditing(bool ACancel);

private:
    using TRuleInfos = std::vector<std::unique_ptr<TRuleInfo>>;

    TRuleInfos::iterator Find(const TRuleInfo* AInfo);
    bool IsAdded(const TRule* ARule) const;
    // The rule leaves the working copy: freed when added since the last
    // apply, else queued for deletion.
    void Forget(TRule* ARule);
    void FreeAddedRules();
    void Changed();

    TgmSpreadSheetCustomConditionalFormatting* FConditionalFormatting;
    TListener* FListener;
    TRuleInfos FRules;
    // Rules that exist only through the open transaction; the working copy
    // frees them (through the container) unless an apply keeps them.
    std::vector<TRule*> FRulesAdded;
    std::vector<TRule*> FRulesDeleted;
    bool FHasChanges = false;
};
