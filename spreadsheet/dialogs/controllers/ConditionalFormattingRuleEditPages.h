#pragma once
// The rule editor's pages for the rules that grade cells against stops: the
// two- and three-colour scales and the data bar (one page of up to three
// stop positions: minimum, midpoint, maximum) and the icon set (one row per
// stop, the highest stop first). Unlike the style-based pages these write
// every change into the preview rule at once; OK then checks that the
// stops' thresholds do not fall from one stop to the next.
//
// Widget-free: the editor window binds its controls to these and shows the
// texts and lists they give.

#include "platform/Graphics.h"
#include "spreadsheet/model/conditional/ConditionalFormattingIconSet.h"

#include <QString>
#include <array>
#include <vector>

class TgmSpreadSheetCustomConditionalFormattingRule;

using TgmSpreadSheetConditionalFormattingRuleEditDialogStopValueType =
    TgmSpreadSheetConditionalFormattingRuleCustomScaleStopValueType;

// One entry of a list: its text and the value it stands for.
template <typename TValue>
struct TgmSpreadSheetConditionalFormattingRuleEditDialogListItem
{
    QString Text;
    TValue Value;
};

// The value types a stop can take, their texts and the entry pattern of a
// value of each type.
class TgmSpreadSheetConditionalFormattingRuleEditDialogStopValues
{
public:
    using TValueType = TgmSpreadSheetConditionalFormattingRuleEditDialogStopValueType;
    using TItem = TgmSpreadSheetConditionalFormattingRuleEditDialogListItem<TValueType>;
    using TStop = TgmSpreadSheetConditionalFormattingRuleCustomScaleStop;

    // The types of a scale position (0 minimum, 1 midpoint, 2 maximum): the
    // limit ("Lowest Value", "Highest Value") only at the ends.
    static std::vector<TItem> ScaleStopTypes(int AStopIndex);
    // The types of an icon-set stop (no limit).
    static std::vector<TItem> IconSetStopTypes();
    // The item index of AType in AItems, -1 when absent.
    static int IndexOf(const std::vector<TItem>& AItems, TValueType AType);
    // The pattern a typed value of AType must match; empty for free text (a
    // limit or a formula). Numbers use the current decimal separator.
    static QString ValueMask(TValueType AType);
    // The stop's value as the edit shows it (empty for a limit).
    static QString ValueText(const TStop& AStop);
    // Stores a typed value; the stop normalises it (a percent clamped to
    // 0..100, a text that is no number 0). A formula that does not parse
    // raises EgmSpreadSheetError after the text was kept.
    static void SetValueText(TStop& AStop, const QString& AText);
    // Thresholds that never fall from one taken stop to the next; a
    // threshold that is no number fails. Fewer than two always pass.
    static bool AreInOrder(const std::vector<TStop*>& AStops);
};

// The scale and data-bar page: the preview's stops at positions 0 (minimum),
// 1 (midpoint, three-colour scales only) and 2 (maximum).
class TgmSpreadSheetConditionalFormattingRuleEditDialogScaleHelper
{
public:
    static constexpr int StopPositionCount = 3;
    using TStop = TgmSpreadSheetConditionalFormattingRuleCustomScaleStop;
    using TValueType = TgmSpreadSheetConditionalFormattingRuleEditDialogStopValueType;

    // The stops of limits and numbers (not formulas) never fall from
    // minimum to maximum.
    bool AreActualValuesInValidOrder() const;
    // Binds the stops of a colour scale or a data bar; other rules bind none.
    void Initialize(TgmSpreadSheetCustomConditionalFormattingRule* ARule);
    void Reset();

    TStop* Stops(int AIndex) const;
    // The data bar being edited, nullptr for a colour scale.
    TgmSpreadSheetConditionalFormattingRuleDataBar* DataBar() const { return FDataBar; }
    // The colour of a colour-scale stop, clDefault for any other.
    static TColor GetStopColor(const TStop* AStop);
    // Only colour-scale stops take a colour.
    void SetStopColor(int AIndex, TColor AColor);
    static void SetStopColor(TStop* AStop, TColor AColor);
    // A new type resets the stop's value to the type's default.
    void SetStopValueType(int AIndex, TValueType AType);
    void SetStopValue(int AIndex, const QString& AText);

private:
    std::array<TStop*, StopPositionCount> FStops{};
    TgmSpreadSheetConditionalFormattingRuleDataBar* FDataBar = nullptr;
};

// The icon-set page. Row 0 is the highest stop (the rule's last), the last
// row stop 0, which has no threshold of its own.
class TgmSpreadSheetConditionalFormattingRuleEditDialogIconSetHelper
{
public:
    using TRule = TgmSpreadSheetConditionalFormattingRuleIconSet;
    using TIconStop = TgmSpreadSheetConditionalFormattingRuleIconSetStop;
    using TComparisonOperator = TgmSpreadSheetConditionalFormattingRuleIconSetStopComparisonOperator;
    using TValueType = TgmSpreadSheetConditionalFormattingRuleEditDialogStopValueType;
    using TOperatorItem = TgmSpreadSheetConditionalFormattingRuleEditDialogListItem<TComparisonOperator>;
    // An icon style of the list: the preset's place in the shared preset
    // list and in the list of preset previews.
    struct TIconSetItem
    {
        int PresetIndex;
        int ImageIndex;
        const TgmSpreadSheetConditionalFormattingIconSetPreset* Preset;
    };

    static const TgmSpreadSheetConditionalFormattingIconSetPresets& Presets();
    // Every preset that has an icon in each place (all but "NoIcons").
    static std::vector<TIconSetItem> IconSets();
    // The item of the preset named APresetName, -1 for none (a custom set).
    static int GetIconSetIndex(const std::vector<TIconSetItem>& AItems, const QString& APresetName);
    static std::vector<TOperatorItem> ComparisonOperators();
    static QString ComparisonOperatorText(TComparisonOperator AOperator);

    bool AreActualValuesInValidOrder() const;
    void Load(TRule* ARule);
    TRule* Rule() const { return FRule; }

    int RowCount() const;
    TIconStop* RowStop(int ARow) const;
    // The lowest stop: only its icon can be chosen.
    bool IsLastRow(int ARow) const { return ARow == RowCount() - 1; }
    // "when value is" for the first row; the others name the previous
    // row's threshold.
    QString RowInfo(int ARow) const;

    // A hand-picked icon leaves the set without a preset.
    void SetIconIndex(int ARow, int AIconIndex);
    void SetComparisonOperator(int ARow, TComparisonOperator AOperator);
    void SetStopValueType(int ARow, TValueType AType);
    void SetStopValue(int ARow, const QString& AText);
    // The preset at APresetIndex of the shared list; nothing when negative.
    void SetIconSet(int APresetIndex);
    void SetReverseIconOrder(bool AReverseIconOrder);
    void SetShowIconsOnly(bool AShowIconsOnly);

private:
    TRule* FRule = nullptr;
};
