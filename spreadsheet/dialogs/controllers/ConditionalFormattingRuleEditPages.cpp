/*
 * Turns the stops of scales, data bars and icon sets into lists, texts and entry patterns for an
 * editor, and writes edits straight into the bound rule. The stop-values class holds what both
 * pages share: value types, storing typed text and the order check. A page is bound first, through
 * Initialize or Load; until then its setters do nothing and its order check passes. The scale page
 * keeps stop pointers by position, while the icon-set page asks the rule again on each call and
 * counts rows from the top stop down. Rules and stops are borrowed, so a page must be rebound or
 * cleared before its rule goes away.
 */
#include "spreadsheet/dialogs/controllers/ConditionalFormattingRuleEditPages.h"

#include "platform/LocaleFormatSettings.h"
#include "platform/Localizer.h"
#include "spreadsheet/dialogs/controllers/DialogMessages.h"

#include <QRegularExpression>
#include <cmath>

namespace {

using TStopValues = TgmSpreadSheetConditionalFormattingRuleEditDialogStopValues;

TStopValues::TItem StopTypeItem(const TuiResourceString& AText, TStopValues::TValueType AType)
{
    return {AText.Text(), AType};
}

} // namespace

// --- stop values ------------------------------------------------------------------------------

std::vector<TStopValues::TItem> TStopValues::ScaleStopTypes(int AStopIndex)
{
    // The limit entry shifts the rest: percent is item 2 at positions 0 and 2, but item 1 at the
    // midpoint. Look items up with IndexOf instead of fixed numbers. Both ends use the same
    // cssvtLimitValue and differ just in their text.
    std::vector<TItem> items;
    if (AStopIndex == 0)
        items.push_back(StopTypeItem(sgmConditionalFormattingRuleEditDialogScaleValueTypeLowestValue, cssvtLimitValue));
    else if (AStopIndex == 2)
        items.push_back(StopTypeItem(sgmConditionalFormattingRuleEditDialogScaleValueTypeHighestValue, cssvtLimitValue));
    const std::vector<TItem> common = IconSetStopTypes();
    items.insert(items.end(), common.begin(), common.end());
    return items;
}

std::vector<TStopValues::TItem> TStopValues::IconSetStopTypes()
{
    // There is no limit entry here, so IndexOf gives -1 for cssvtLimitValue on this list.
    return {
        StopTypeItem(sgmConditionalFormattingRuleEditDialogScaleValueTypeValue, cssvtValue),
        StopTypeItem(sgmConditionalFormattingRuleEditDialogScaleValueTypePercent, cssvtPercent),
        StopTypeItem(sgmConditionalFormattingRuleEditDialogScaleValueTypeFormula, cssvtFormula),
        StopTypeItem(sgmConditionalFormattingRuleEditDialogScaleValueTypePercentile, cssvtPercentile),
    };
}

int TStopValues::IndexOf(const std::vector<TItem>& AItems, TValueType AType)
{
    for (size_t i = 0; i < AItems.size(); ++i)
        if (AItems[i].Value == AType)
            return int(i);
    return -1;
}

QString TStopValues::ValueMask(TValueType AType)
{
    switch (AType) {
    case cssvtValue:
        // The separator is escaped because a plain dot would match any character. With a comma as
        // separator, "-1,5e3" and "12," match, while "1.5" and ",5" do not. The pattern has no
        // anchors, so it has to be matched against the whole text.
        return QStringLiteral("\\-?\\d+(") + QRegularExpression::escape(uiGlobalFormatSettings().DecimalSeparator) +
               QStringLiteral("\\d{0,})?([eE][-+]?\\d+)?");
    case cssvtPercent:
    case cssvtPercentile:
        // Whole numbers without a sign; "150" passes too, since the pattern sets no upper bound.
        return QStringLiteral("\\d+");
    case cssvtLimitValue:
    case cssvtFormula:
        break;
    }
    return QString();
}

QString TStopValues::ValueText(const TStop& AStop)
{
    const TuiVariant value = AStop.Value();
    return value.IsEmptyOrNull() ? QString() : value.ToString();
}

// The text is handed over as a string and interpreting it is left to the stop, so an exception
// from SetValue reaches the caller. Text for a limit is dropped silently.
void TStopValues::SetValueText(TStop& AStop, const QString& AText)
{
    // A limit has no value of its own: its edit is disabled.
    if (AStop.ValueType() != cssvtLimitValue)
        AStop.SetValue(TuiVariant(AText));
}

bool TStopValues::AreInOrder(const std::vector<TStop*>& AStops)
{
    // Neighbours are compared and equal values pass: 10, 10, 30 is in order, while 10, 40, 30
    // fails at the last pair. The pointers must not be null; the callers filter them. A single
    // stop is never compared, so it passes even when its threshold is no number.
    for (size_t i = 1; i < AStops.size(); ++i) {
        const double previous = AStops[i - 1]->ActualValue();
        const double current = AStops[i]->ActualValue();
        // Written so that a threshold that is no number fails too.
        if (!(previous <= current))
            return false;
    }
    return true;
}

// --- scale page -------------------------------------------------------------------------------

bool TgmSpreadSheetConditionalFormattingRuleEditDialogScaleHelper::AreActualValuesInValidOrder() const
{
    // Value, percent and percentile stops are compared; empty positions, limits and formulas are
    // left out. The stops on either side of a gap then become neighbours: a minimum of 10, a
    // formula midpoint and a maximum of 5 compares 10 with 5 and fails.
    std::vector<TStop*> taken;
    for (TStop* stop : FStops)
        if (stop && stop->ValueType() != cssvtLimitValue && stop->ValueType() != cssvtFormula)
            taken.push_back(stop);
    return TStopValues::AreInOrder(taken);
}

void TgmSpreadSheetConditionalFormattingRuleEditDialogScaleHelper::Initialize(
    TgmSpreadSheetCustomConditionalFormattingRule* ARule)
{
    // Without this, going from a three-colour to a two-colour scale would leave position 1
    // pointing at the old midpoint. A null rule, or one of another class, ends up with nothing
    // bound.
    Reset();
    if (auto* dataBar = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleDataBar*>(ARule)) {
        FDataBar = dataBar;
        FStops[0] = dataBar->MinValue();
        FStops[2] = dataBar->MaxValue();
    } else if (auto* twoColors = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleTwoColorScale*>(ARule)) {
        FStops[0] = twoColors->MinValue();
        // The maximum goes to position 2 even with two stops, so a position means the same for
        // each rule and matches the index ScaleStopTypes expects.
        FStops[2] = twoColors->MaxValue();
    } else if (auto* threeColors = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleThreeColorScale*>(ARule)) {
        FStops[0] = threeColors->MinValue();
        FStops[1] = threeColors->MiddleValue();
        FStops[2] = threeColors->MaxValue();
    }
}

void TgmSpreadSheetConditionalFormattingRuleEditDialogScaleHelper::Reset()
{
    FStops.fill(nullptr);
    FDataBar = nullptr;
}

TgmSpreadSheetConditionalFormattingRuleEditDialogScaleHelper::TStop*
TgmSpreadSheetConditionalFormattingRuleEditDialogScaleHelper::Stops(int AIndex) const
{
    // An index out of range and an unbound position both give null, so the setters need a single
    // test.
    return AIndex >= 0 && AIndex < StopPositionCount ? FStops[size_t(AIndex)] : nullptr;
}

TColor TgmSpreadSheetConditionalFormattingRuleEditDialogScaleHelper::GetStopColor(const TStop* AStop)
{
    // A null AStop is fine: dynamic_cast passes null through and the result is clDefault.
    const auto* colorStop = dynamic_cast<const TgmSpreadSheetConditionalFormattingRuleColorScaleStop*>(AStop);
    return colorStop ? colorStop->Color() : clDefault;
}

void TgmSpreadSheetConditionalFormattingRuleEditDialogScaleHelper::SetStopColor(int AIndex, TColor AColor)
{
    SetStopColor(Stops(AIndex), AColor);
}

void TgmSpreadSheetConditionalFormattingRuleEditDialogScaleHelper::SetStopColor(TStop* AStop, TColor AColor)
{
    if (auto* colorStop = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleColorScaleStop*>(AStop))
        colorStop->SetColor(AColor);
}

void TgmSpreadSheetConditionalFormattingRuleEditDialogScaleHelper::SetStopValueType(int AIndex, TValueType AType)
{
    if (TStop* stop = Stops(AIndex))
        stop->SetValueType(AType);
}

void TgmSpreadSheetConditionalFormattingRuleEditDialogScaleHelper::SetStopValue(int AIndex, const QString& AText)
{
    // Set the type before the value, because a change of type replaces the value.
    if (TStop* stop = Stops(AIndex))
        TStopValues::SetValueText(*stop, AText);
}

// --- icon-set page ----------------------------------------------------------------------------

const TgmSpreadSheetConditionalFormattingIconSetPresets& TgmSpreadSheetConditionalFormattingRuleEditDialogIconSetHelper::
    Presets()
{
    return TgmSpreadSheetConditionalFormattingIconSet::Instance().Presets();
}

std::vector<TgmSpreadSheetConditionalFormattingRuleEditDialogIconSetHelper::TIconSetItem>
TgmSpreadSheetConditionalFormattingRuleEditDialogIconSetHelper::IconSets()
{
    std::vector<TIconSetItem> items;
    const auto& presets = Presets();
    for (int i = 0; i < presets.Count(); ++i) {
        // A preset with -1 in some place is skipped, and from there on the two indexes drift
        // apart: if preset 3 is skipped, preset 4 gets PresetIndex 4 and ImageIndex 3. ImageIndex
        // is the item's own place in this list.
        const auto& preset = presets.Items(i);
        if (preset.IndexOf(-1) < 0)
            items.push_back({i, int(items.size()), &preset});
    }
    return items;
}

int TgmSpreadSheetConditionalFormattingRuleEditDialogIconSetHelper::GetIconSetIndex(
    const std::vector<TIconSetItem>& AItems, const QString& APresetName)
{
    // Items are matched by address, which works because their Preset pointers come from the same
    // shared list. A preset that IconSets leaves out gives -1, just like an unknown name.
    const auto* preset = Presets().FindByName(APresetName);
    for (size_t i = 0; preset && i < AItems.size(); ++i)
        if (AItems[i].Preset == preset)
            return int(i);
    return -1;
}

std::vector<TgmSpreadSheetConditionalFormattingRuleEditDialogIconSetHelper::TOperatorItem>
TgmSpreadSheetConditionalFormattingRuleEditDialogIconSetHelper::ComparisonOperators()
{
    return {{ComparisonOperatorText(isscoGreaterThanOrEqual), isscoGreaterThanOrEqual},
            {ComparisonOperatorText(isscoGreaterThan), isscoGreaterThan}};
}

QString TgmSpreadSheetConditionalFormattingRuleEditDialogIconSetHelper::ComparisonOperatorText(
    TComparisonOperator AOperator)
{
    return AOperator == isscoGreaterThan ? QStringLiteral(">") : QStringLiteral(">=");
}

bool TgmSpreadSheetConditionalFormattingRuleEditDialogIconSetHelper::AreActualValuesInValidOrder() const
{
    if (!FRule)
        return true;
    // Formula stops are left out and their neighbours compared directly: 20, 40, formula, 30 fails
    // on 40 against 30.
    std::vector<TgmSpreadSheetConditionalFormattingRuleCustomScaleStop*> taken;
    // Stop 0, the lowest, has no threshold.
    for (int i = 1; i < FRule->StopCount(); ++i)
        if (FRule->Stops(i)->ValueType() != cssvtFormula)
            taken.push_back(FRule->Stops(i));
    return TStopValues::AreInOrder(taken);
}

void TgmSpreadSheetConditionalFormattingRuleEditDialogIconSetHelper::Load(TRule* ARule)
{
    FRule = ARule;
}

int TgmSpreadSheetConditionalFormattingRuleEditDialogIconSetHelper::RowCount() const
{
    return FRule ? FRule->StopCount() : 0;
}

TgmSpreadSheetConditionalFormattingRuleEditDialogIconSetHelper::TIconStop*
TgmSpreadSheetConditionalFormattingRuleEditDialogIconSetHelper::RowStop(int ARow) const
{
    // Turns the row order round: with five stops, row 0 is stop 4 and row 4 is stop 0. Rows -1 and
    // 5 give null, which RowInfo relies on for its first row.
    return ARow >= 0 && ARow < RowCount() ? FRule->IconStops(RowCount() - 1 - ARow) : nullptr;
}

QString TgmSpreadSheetConditionalFormattingRuleEditDialogIconSetHelper::RowInfo(int ARow) const
{
    // A row's upper bound is the threshold of the row above, so after a change to a row's type,
    // value or operator the text of the next row has to be fetched again.
    const TIconStop* previous = RowStop(ARow - 1);
    if (!previous)
        return sgmConditionalFormattingRuleEditDialogWhenValueIs.Text();
    const QString threshold = previous->ValueType() == cssvtFormula
                                  ? sgmConditionalFormattingRuleEditDialogScaleValueTypeFormula.Text()
                                  : TStopValues::ValueText(*previous);
    const bool last = IsLastRow(ARow);
    // The wording is the reverse of the previous row's operator: if that row takes values > 67,
    // this one starts at <= 67; if it takes >= 67, this one is < 67. The "And" forms are for rows
    // that still have a lower bound of their own, which the last row lacks.
    const TuiResourceString& format =
        previous->ComparisonOperator() == isscoGreaterThan
            ? (last ? sgmConditionalFormattingRuleEditDialogWhenValueLessOrEqual
                    : sgmConditionalFormattingRuleEditDialogWhenValueLessOrEqualAnd)
            : (last ? sgmConditionalFormattingRuleEditDialogWhenValueLess
                    : sgmConditionalFormattingRuleEditDialogWhenValueLessAnd);
    return uiFormat(format, {threshold});
}

void TgmSpreadSheetConditionalFormattingRuleEditDialogIconSetHelper::SetIconIndex(int ARow, int AIconIndex)
{
    if (TIconStop* stop = RowStop(ARow))
        stop->SetIconIndex(AIconIndex);
}

void TgmSpreadSheetConditionalFormattingRuleEditDialogIconSetHelper::SetComparisonOperator(int ARow,
                                                                                          TComparisonOperator AOperator)
{
    if (TIconStop* stop = RowStop(ARow))
        stop->SetComparisonOperator(AOperator);
}

void TgmSpreadSheetConditionalFormattingRuleEditDialogIconSetHelper::SetStopValueType(int ARow, TValueType AType)
{
    if (TIconStop* stop = RowStop(ARow))
        stop->SetValueType(AType);
}

void TgmSpreadSheetConditionalFormattingRuleEditDialogIconSetHelper::SetStopValue(int ARow, const QString& AText)
{
    if (TIconStop* stop = RowStop(ARow))
        TStopValues::SetValueText(*stop, AText);
}

void TgmSpreadSheetConditionalFormattingRuleEditDialogIconSetHelper::SetIconSet(int APresetIndex)
{
    // Expects TIconSetItem::PresetIndex, not the position in the filtered list. An index outside
    // the shared list leaves the rule unchanged.
    if (FRule && APresetIndex >= 0 && APresetIndex < Presets().Count())
        FRule->SetPresetName(Presets().Items(APresetIndex).Name());
}

void TgmSpreadSheetConditionalFormattingRuleEditDialogIconSetHelper::SetReverseIconOrder(bool AReverseIconOrder)
{
    if (FRule)
        FRule->SetOrder(AReverseIconOrder ? isioReversed : isioNormal);
}

void TgmSpreadSheetConditionalFormattingRuleEditDialogIconSetHelper::SetShowIconsOnly(bool AShowIconsOnly)
{
    // The rule stores the opposite flag, whether the value is shown, hence the negation.
    if (FRule)
        FRule->SetShowValue(!AShowIconsOnly);
}
