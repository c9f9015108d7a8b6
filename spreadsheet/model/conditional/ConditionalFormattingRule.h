#pragma once
// The base of every conditional-formatting rule: the cell areas it applies
// to, its place in the sheet's rule container (its priority), the StopIfTrue
// flag, and the change protocol by which every change of a rule reaches the
// container:
// - BeginUpdate/EndUpdate bracket a change; the outermost BeginUpdate tells
//   the container that the rule is about to change (DoRuleChanging: the sheet
//   takes its undo snapshot of the rule then) and locks the sheet;
// - Changed tells the container that the rule changed (DoRuleChanged: the
//   sheet repaints).
// A setter does nothing for an equal value; otherwise it stores the value
// inside the bracket and calls Changed, so one setter call outside a bracket
// gives one snapshot and one change report.
//
// A rule lives in the rule list of its container from its creation
// (TgmSpreadSheetCustomConditionalFormatting::Add) until the container
// removes it; only the container creates and frees rules.
//
// The rule record: the areas (version 10 and older: the bounding rectangle;
// newer: a count and the rectangles), then StopIfTrue; each kind appends its
// own fields in DoSaveToStream/DoLoadFromStream.
//
// The kinds add matching cells (IsMatch), their effect on a matching cell's
// display style (ApplyToDisplayStyle), a preview and a one-line description;
// the base matches nothing.

#include "platform/Persistent.h"
#include "platform/Stream.h"
#include "platform/StoredObject.h"
#include "spreadsheet/model/base/CellData.h"
#include "spreadsheet/model/references/AreaList.h"

#include <QString>
#include <memory>

class TgmSpreadSheetCellDisplayStyle;
class TgmSpreadSheetConditionalFormattingAreaInfo;
class TgmSpreadSheetCustomConditionalFormatting;
class TgmSpreadSheetCustomView;
class TuiCanvas;
enum TgmSpreadSheetFormulaUpdateReferencesMode : quint8;

// Stored properties (IuiStoredObject): the object name is "Item" and the
// index; each kind adds its names to those of its base.
class TgmSpreadSheetCustomConditionalFormattingRule : public TuiPersistent, public IuiStoredObject
{
public:
    // The oldest record version that stores the rule's areas one by one.
    static constexpr quint32 AreaListStreamVersion = 11;
    // The version rule records are written with outside files (undo,
    // clipboard): custom icon sets keep their stop count from it on.
    static constexpr quint32 StreamVersion = 14;

    explicit TgmSpreadSheetCustomConditionalFormattingRule(TgmSpreadSheetCustomConditionalFormatting* AOwner);
    ~TgmSpreadSheetCustomConditionalFormattingRule() override;

    TgmSpreadSheetCustomConditionalFormatting* Owner() const { return FOwner; }

    // The bounding rectangle of the areas, (0, 0, 0, 0) without areas.
    TRect Area() const { return FAreas.BoundingRect(); }
    // Replaces the areas by the one rectangle.
    void SetArea(const TRect& AValue);
    // The areas. Changing the list directly reports the rule changed, without
    // a snapshot (callers that need one record it first).
    const TgmSpreadSheetAreaList& Areas() const { return FAreas; }
    TgmSpreadSheetAreaList& Areas() { return FAreas; }
    void SetAreas(const TgmSpreadSheetAreaList& AValue);

    // The position in the container's list (the priority; 0 is the highest),
    // -1 while the rule is not in it. Setting it moves the rule.
    int Index() const;
    void SetIndex(int AValue);

    bool StopIfTrue() const { return FStopIfTrue; }
    void SetStopIfTrue(bool AValue);

    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return FLockCount > 0; }

    // From another rule of any kind: the common part, plus what the kinds
    // share, inside the update bracket. Other sources are ignored.
    void Assign(const TuiPersistent& ASource) override;

    void LoadFromStream(TuiReader& AReader);
    void SaveToStream(TuiWriter& AWriter) const;

    // The name under which the rule's class is registered (and stored).
    QString RuleClassName() const;

    // Drops values computed from cell data.
    virtual void FlushCache() {}

    // The rule's formulas follow cells of AView inserted or deleted (AArea,
    // AMode and ATargetOrigin as the formula engine's reference updating
    // takes them), as cell formulas do; the areas are shifted on their own.
    // A rule that changes records one snapshot first.
    virtual void UpdateReferences(TgmSpreadSheetCustomView* AView, const TRect& AArea,
                                  TgmSpreadSheetFormulaUpdateReferencesMode AMode, const QPoint& ATargetOrigin)
    {
    }

    // Whether the rule's condition holds for a cell of its areas (ACell is
    // nullptr for a cell that does not exist). May raise (a formula that
    // cannot be evaluated); the list counts that as no match.
    virtual bool IsMatch(int ARow, int AColumn, IgmSpreadSheetCellData* ACell) { return false; }
    // Writes the rule's effect into a matching cell's display style.
    virtual void ApplyToDisplayStyle(TgmSpreadSheetCellDisplayStyle& AStyle, int ARow, IgmSpreadSheetCellData* ACell,
                                     int AColumn)
    {
    }
    // A sample of the effect for the dialogs.
    virtual void DrawPreview(TuiCanvas& ACanvas, const TRect& ABounds) {}
    // One line for the rules manager.
    virtual QString GetDetails() const { return QString(); }

    // IuiStoredObject. The base stores "AreaLeft", "AreaTop", "AreaRight",
    // "AreaBottom" (a side of the bounding rectangle; setting one makes that
    // rectangle the only area), "Areas" (the areas' text) and "StopIfTrue".
    QString GetObjectName() const override;
    GM_STORED_OBJECT_PROPERTIES;

    // A copy of the same class in the same list, right after this rule, on
    // the same areas (or the given ones).
    TgmSpreadSheetCustomConditionalFormattingRule* Clone();
    TgmSpreadSheetCustomConditionalFormattingRule* Clone(const TRect& AArea);
    TgmSpreadSheetCustomConditionalFormattingRule* Clone(const TgmSpreadSheetAreaList& AAreas);

protected:
    // The cell of the areas that formulas are updated from: the top-left,
    // or the first cell after a band that deletes it.
    QPoint ReferencePosition(const TRect& AArea, const QPoint& ATargetOrigin) const;
    // The list's shared statistics of this rule's areas; nullptr without list.
    TgmSpreadSheetConditionalFormattingAreaInfo* AreaInfo() const;
    virtual void DoAreasChanged();
    // Tells the container that the rule changed.
    virtual void Changed();
    // Tells the container that the rule is about to change.
    virtual void Changing();
    // Copies the areas and StopIfTrue; a kind copies its own settings only
    // from a source of its kind.
    virtual void DoAssign(const TgmSpreadSheetCustomConditionalFormattingRule& ASource);
    virtual void DoLoadFromStream(TuiReader& AReader);
    virtual void DoSaveToStream(TuiWriter& AWriter) const;

private:
    friend class TgmSpreadSheetCustomConditionalFormatting;
    // The container's side of construction: the first area without a report,
    // then the area list's reports switched on.
    void InitializeAreas(const TRect* AArea);

    TgmSpreadSheetAreaList FAreas;
    int FLockCount = 0;
    TgmSpreadSheetCustomConditionalFormatting* FOwner;
    bool FStopIfTrue = false;
};

// Declares the overrides of a rule kind with settings of its own: copying
// them from a rule of its kind, reading and writing them in the rule's
// record.
#define GM_CONDITIONAL_FORMATTING_RULE_SETTINGS                                                                       \
    void DoAssign(const TgmSpreadSheetCustomConditionalFormattingRule& ASource) override;                             \
    void DoLoadFromStream(TuiReader& AReader) override;                                                               \
    void DoSaveToStream(TuiWriter& AWriter) const override

// Runs AWork inside the rule's update bracket, closed also on failure.
template <typename TWork>
void gmSpreadSheetConditionalFormattingInUpdate(TgmSpreadSheetCustomConditionalFormattingRule& ARule, TWork&& AWork)
{
    ARule.BeginUpdate();
    try {
        AWork();
    } catch (...) {
        ARule.EndUpdate();
        throw;
    }
    ARule.EndUpdate();
}

// Every concrete rule class derives from this one; readers create only
// classes derived from it.
class TgmSpreadSheetConditionalFormattingCustomRule : public TgmSpreadSheetCustomConditionalFormattingRule
{
public:
    using TgmSpreadSheetCustomConditionalFormattingRule::TgmSpreadSheetCustomConditionalFormattingRule;
};
