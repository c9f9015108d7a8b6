// Colour scales, data bars and icon sets: the colours, bar geometry and
// icons that cells of given values get.

#include "support/RuleSheet.h"

#include "spreadsheet/model/conditional/ConditionalFormattingIconSet.h"
#include "spreadsheet/model/conditional/ConditionalFormattingScales.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using TTwoColorScale = TgmSpreadSheetConditionalFormattingRuleTwoColorScale;
using TThreeColorScale = TgmSpreadSheetConditionalFormattingRuleThreeColorScale;
using TDataBar = TgmSpreadSheetConditionalFormattingRuleDataBar;
using TIconSet = TgmSpreadSheetConditionalFormattingRuleIconSet;

constexpr TColor Red = 0x0000FF;
constexpr TColor Blue = 0xFF0000;
constexpr TColor White = 0xFFFFFF;
constexpr TColor Yellow = 0x00FFFF;

TEST(ColorScales, ColoursAtTheStopsAndBetween)
{
    TRuleSheet sheet;
    sheet.PutColumn(0, 0, {0, 100, 25, 150, -5, "text"});
    auto* scale = sheet.Rules()->Add<TTwoColorScale>(TRect(0, 0, 0, 1));
    scale->MinValue()->SetColor(Red);
    scale->MaxValue()->SetColor(Blue);
    // Only A1:A2 set the limits (0 and 100); the rest of the column is
    // coloured by them through a second area.
    TgmSpreadSheetAreaList areas;
    areas.Add(TRect(0, 0, 0, 1));
    areas.Add(TRect(0, 2, 0, 5));
    scale->SetAreas(areas);
    sheet.Put(3, 0, 100);
    sheet.Put(4, 0, 0);
    EXPECT_EQ(scale->GetColorForValue(0), Red);
    EXPECT_EQ(scale->GetColorForValue(100), Blue);
    EXPECT_EQ(scale->GetColorForValue(150), Blue);
    EXPECT_EQ(scale->GetColorForValue(-5), Red);
    // Weight 75: red mulDiv(255, 75, 100) = 191, blue mulDiv(255, 25, 100) = 64.
    EXPECT_EQ(scale->GetColorForValue(25), uiRGB(191, 0, 64));
    EXPECT_EQ(sheet.Evaluate(2, 0)->Style.Brush()->BackgroundColor(), uiRGB(191, 0, 64));
    EXPECT_FALSE(sheet.Evaluate(5, 0)->Matched) << "text is not coloured";

    // A maximum stop of the number 50: everything from 50 up takes its colour.
    scale->MaxValue()->SetValueType(cssvtValue);
    scale->MaxValue()->SetValue(50);
    EXPECT_EQ(scale->GetColorForValue(50), Blue);
    EXPECT_EQ(scale->GetColorForValue(75), Blue);
    // Two stops at the same value: the first stop's colour.
    scale->MaxValue()->SetValue(0);
    EXPECT_EQ(scale->GetColorForValue(0), Red);
}

TEST(ColorScales, StopsOutOfOrderGiveNoColour)
{
    TRuleSheet sheet;
    sheet.PutColumn(0, 0, {1, 5, 10});
    auto* scale = sheet.Rules()->Add<TThreeColorScale>(TRect(0, 0, 0, 2));
    // A new three-colour scale: limits 1, 1 (the middle takes the lowest) and 10.
    EXPECT_EQ(scale->MiddleValue()->ActualValue(), 1);
    EXPECT_EQ(scale->MaxValue()->ActualValue(), 10);
    EXPECT_EQ(scale->GetColorForValue(5), Yellow);
    scale->MinValue()->SetValueType(cssvtValue);
    scale->MinValue()->SetValue(0);
    scale->MaxValue()->SetValueType(cssvtValue);
    scale->MaxValue()->SetValue(8);
    // Stops whose segments leave a gap (a middle threshold that is no
    // number) give no colour inside the gap.
    scale->MiddleValue()->SetValueType(cssvtValue);
    scale->MiddleValue()->SetValue(std::nan(""));
    EXPECT_EQ(scale->GetColorForValue(5), clNone);
    EXPECT_EQ(scale->GetColorForValue(8), Yellow);
    EXPECT_EQ(sheet.Evaluate(1, 0)->Style.Brush()->BackgroundColor(), clDefault) << "the cell keeps its fill";
}

TEST(ScaleStops, ValuesAreNormalisedByType)
{
    TRuleSheet sheet;
    auto* scale = sheet.Rules()->Add<TThreeColorScale>(TRect(0, 0, 0, 0));
    auto* stop = scale->MiddleValue();
    stop->SetValueType(cssvtPercent);
    EXPECT_EQ(stop->Value().ToInteger(), 50) << "the middle of three stops";
    const std::pair<TuiVariant, int> percents[] = {{33.5, 34}, {32.5, 32}, {150, 100}, {-3, 0}, {"abc", 0}};
    for (const auto& [value, expected] : percents) {
        stop->SetValue(value);
        EXPECT_EQ(stop->Value().ToInteger(), expected) << value.ToString().toStdString();
    }
    stop->SetValueType(cssvtPercentile);
    stop->SetValueType(cssvtValue);
    EXPECT_EQ(stop->Value().ToDouble(), 0);
    stop->SetValueType(cssvtFormula);
    stop->SetValue(QStringLiteral("A1*2"));
    EXPECT_EQ(stop->Value().ToString(), "=A1*2");
    sheet.Put(0, 0, 21);
    EXPECT_EQ(stop->ActualValue(), 42);
}

// Values down column A from row 1; the bar of each cell as "axis-position".
struct DataBars : ::testing::Test, TRuleSheet
{
    TDataBar* Bar = nullptr;
    void Setup(std::initializer_list<TuiVariant> AValues)
    {
        PutColumn(0, 0, AValues);
        Bar = Rules()->Add<TDataBar>(TRect(0, 0, 0, int(AValues.size()) - 1));
    }
    TgmSpreadSheetCellDataBar BarOf(int ARow)
    {
        return *Evaluate(ARow, 0)->Style.DataBar();
    }
};

TEST_F(DataBars, LengthsAxesAndColours)
{
    struct TCase
    {
        TgmSpreadSheetConditionalFormattingRuleDataBarAxisPosition Axis;
        int Row;
        float AxisPosition;
        float Position;
    };
    Setup({-50, 100, 25, 0});
    const TCase cases[] = {
        {dbapAuto, 0, 1.0f / 3, 0},      {dbapAuto, 1, 1.0f / 3, 1},     {dbapAuto, 2, 1.0f / 3, 0.5f},
        {dbapMidpoint, 0, 0.5f, 0.25f},  {dbapMidpoint, 1, 0.5f, 1},     {dbapMidpoint, 3, 0.5f, 0.5f},
        {dbapNone, 0, 0, 0},             {dbapNone, 1, 0, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.Axis) << " row " << c.Row);
        Bar->Style().SetAxisPosition(c.Axis);
        const TgmSpreadSheetCellDataBar bar = BarOf(c.Row);
        EXPECT_FLOAT_EQ(bar.AxisPosition, c.AxisPosition);
        EXPECT_FLOAT_EQ(bar.Position, c.Position);
        EXPECT_EQ(bar.AxisColor, c.Axis == dbapNone ? clNone : clBlack);
    }
    // Negative bars fade towards the axis, in the positive colour by default.
    Bar->Style().SetAxisPosition(dbapAuto);
    EXPECT_EQ(BarOf(0).Color1, White);
    EXPECT_EQ(BarOf(0).Color2, Bar->Style().PositiveBarColor());
    EXPECT_EQ(BarOf(1).Color1, Bar->Style().PositiveBarColor());
    EXPECT_EQ(BarOf(1).Color2, White);
    Bar->Style().SetNegativeBarColor(Red);
    Bar->Style().SetFillMode(dbfmSolid);
    EXPECT_EQ(BarOf(0).Color1, Red);
    EXPECT_EQ(BarOf(0).Color2, Red);
}

TEST_F(DataBars, PositiveValuesStartAtTheLeftEdge)
{
    Setup({20, 60, 100, "x"});
    EXPECT_FLOAT_EQ(BarOf(0).Position, 0.2f) << "the lower limit does not shorten the bars";
    EXPECT_FLOAT_EQ(BarOf(0).AxisPosition, 0);
    EXPECT_TRUE(BarOf(3).IsEmpty());
    // Right to left: mirrored fractions and colours.
    Bar->Style().SetDirection(dbdRightToLeft);
    EXPECT_FLOAT_EQ(BarOf(0).Position, 0.8f);
    EXPECT_FLOAT_EQ(BarOf(0).AxisPosition, 1);
    EXPECT_EQ(BarOf(0).Color1, White);
    // Beyond the maximum: no bar; the value hidden only where a bar is.
    Bar->Style().SetDirection(dbdLeftToRight);
    Bar->MaxValue()->SetValueType(cssvtValue);
    Bar->MaxValue()->SetValue(50);
    Bar->SetShowValue(false);
    EXPECT_TRUE(BarOf(1).IsEmpty());
    EXPECT_TRUE(Evaluate(1, 0)->Style.ShowCellValue);
    EXPECT_FALSE(Evaluate(0, 0)->Style.ShowCellValue);
}

TEST_F(DataBars, AllNegativeAreaGrowsLeftFromTheRightEdge)
{
    // The maximum of an all-negative area is its real maximum (-10), so the
    // range runs from -50 to -10 and the axis sits at the right edge.
    Setup({-50, -10, -30});
    EXPECT_FLOAT_EQ(BarOf(2).AxisPosition, 1);
    EXPECT_FLOAT_EQ(BarOf(2).Position, 0.5f);
    EXPECT_FLOAT_EQ(BarOf(1).Position, 1);
    // A single value: limits both 7, full length; both 0: no bar.
    Rules()->Clear();
    Sheet->ClearCells(TRect(0, 0, 0, 2));
    Setup({7, 7});
    EXPECT_FLOAT_EQ(BarOf(0).Position, 1);
    Put(0, 0, 0);
    Put(1, 0, 0);
    EXPECT_TRUE(BarOf(0).IsEmpty());
}

TEST(IconSets, DefaultsThresholdsAndPresets)
{
    TRuleSheet sheet;
    for (int i = 0; i <= 100; ++i)
        sheet.Put(i, 0, i);
    auto* icons = sheet.Rules()->Add<TIconSet>(TRect(0, 0, 0, 100));
    EXPECT_EQ(icons->PresetName(), "3Arrows");
    ASSERT_EQ(icons->StopCount(), 3);
    const int thresholds[] = {0, 33, 67};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(icons->IconStops(i)->ValueType(), cssvtPercent);
        EXPECT_EQ(icons->IconStops(i)->Value().ToInteger(), thresholds[i]);
        EXPECT_EQ(icons->IconStops(i)->IconIndex(), 2 - i);
    }
    const auto iconOf = [&](int ARow) { return sheet.Evaluate(ARow, 0)->Style.IconIndex; };
    const std::pair<int, int> choices[] = {{0, 2}, {32, 2}, {33, 1}, {66, 1}, {67, 0}, {100, 0}};
    for (const auto& [value, icon] : choices)
        EXPECT_EQ(iconOf(value), icon) << value;
    // "Greater than" leaves a value on the threshold with the lower icon.
    icons->IconStops(1)->SetComparisonOperator(isscoGreaterThan);
    EXPECT_EQ(iconOf(33), 2);
    // Below the first threshold: no icon.
    icons->IconStops(0)->SetValueType(cssvtValue);
    icons->IconStops(0)->SetValue(10);
    EXPECT_EQ(iconOf(5), -1);

    icons->SetPresetName(QStringLiteral("5Rating"));
    ASSERT_EQ(icons->StopCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(icons->IconStops(i)->Value().ToInteger(), 20 * i);
        EXPECT_EQ(icons->IconStops(i)->IconIndex(), 36 + i);
    }
    icons->SetOrder(isioReversed);
    EXPECT_EQ(icons->IconStops(0)->IconIndex(), 40);
    EXPECT_EQ(icons->IconStops(4)->IconIndex(), 36);
    EXPECT_EQ(icons->IconStops(1)->Value().ToInteger(), 20) << "the thresholds stay";
    // "NoIcons" is never applied, whatever asks for it.
    icons->SetPresetName(QStringLiteral("NoIcons"));
    EXPECT_EQ(icons->PresetName(), "5Rating");
    EXPECT_EQ(icons->StopCount(), 5);
}

TEST(IconSets, IconsChosenByHandMakeTheSetCustom)
{
    TRuleSheet sheet;
    auto* icons = sheet.Rules()->Add<TIconSet>(TRect(0, 0, 0, 0));
    icons->IconStops(1)->SetIconIndex(17);
    EXPECT_EQ(icons->PresetName(), "");
    icons->SetOrder(isioReversed);
    EXPECT_EQ(icons->IconStops(0)->IconIndex(), 0);
    EXPECT_EQ(icons->IconStops(1)->IconIndex(), 17);
    EXPECT_EQ(icons->IconStops(2)->IconIndex(), 2);
    icons->IconStops(0)->SetIconIndex(99);
    EXPECT_EQ(icons->IconStops(0)->IconIndex(), 51);
    icons->SetStopCount(2);
    EXPECT_EQ(icons->StopCount(), 3);
    icons->SetStopCount(9);
    EXPECT_EQ(icons->StopCount(), 5);
    icons->SetPresetName(QStringLiteral("NoSuchPreset"));
    EXPECT_EQ(icons->StopCount(), 5);
}

TEST(IconSets, PresetLookups)
{
    const auto& presets = TgmSpreadSheetConditionalFormattingIconSet::Instance().Presets();
    EXPECT_EQ(presets.Count(), 20);
    const std::pair<int, const char*> byCount[] = {{3, "3Arrows"}, {4, "4Arrows"}, {5, "5Arrows"}, {1, "NoIcons"}};
    for (const auto& [count, name] : byCount)
        EXPECT_EQ(presets.FindByCount(count)->Name(), name);
    const std::tuple<int, const char*, int> byIcon[] = {{31, "4RedToBlack", 0}, {9, "3Signs", 2}, {-1, "NoIcons", 0}};
    for (const auto& [icon, name, position] : byIcon) {
        int index = -1;
        ASSERT_NE(presets.FindByIconIndex(icon, index), nullptr);
        EXPECT_EQ(presets.FindByIconIndex(icon, index)->Name(), name);
        EXPECT_EQ(index, position);
    }
    int index = 0;
    EXPECT_EQ(presets.FindByIconIndex(42, index), nullptr) << "the stars belong to no preset";
    EXPECT_EQ(presets.FindByName(QStringLiteral("3arrows")), nullptr) << "names match with case";
    EXPECT_EQ(presets.FindByName(QStringLiteral("4TrafficLights"))->Description(), "4 Traffic Lights");
}

} // namespace
