// The rule editor's stop pages without widgets: the order check of colour
// scales, data bars and icon sets over mixed value types, the icon-set rows
// with their condition texts, and the values a stop makes of typed text.
#include "spreadsheet/dialogs/controllers/ConditionalFormattingRuleEdit.h"
#include "spreadsheet/dialogs/controllers/ConditionalFormattingRuleEditPages.h"
#include "support/QtPrinters.h"
#include "support/RuleSheet.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using TScaleHelper = TgmSpreadSheetConditionalFormattingRuleEditDialogScaleHelper;
using TIconSetHelper = TgmSpreadSheetConditionalFormattingRuleEditDialogIconSetHelper;
using TStopValues = TgmSpreadSheetConditionalFormattingRuleEditDialogStopValues;
using TIconSet = TgmSpreadSheetConditionalFormattingRuleIconSet;
using TValueType = TgmSpreadSheetConditionalFormattingRuleCustomScaleStopValueType;

// One stop's setting; "" leaves the type's default value.
struct TStopSetting
{
    TValueType Type;
    const char* Value;
};

// Here the helpers work directly on rules added to the sheet, without a preview, a selection or a
// history, so each change can be read back from the rule at once.
struct RuleEditPagesTest : ::testing::Test
{
    // Percents and percentiles can be compared with plain numbers only through the data they refer
    // to, so the tests need these three cells.
    RuleEditPagesTest() { Sheet.PutColumn(0, 0, {1, 5, 9}); }

    template <typename TRule>
    TRule* AddRule()
    {
        return Sheet.Rules()->Add<TRule>(TRect(0, 0, 0, 2));
    }

    TRuleSheet Sheet;
};

void Apply(TgmSpreadSheetConditionalFormattingRuleCustomScaleStop& AStop, const TStopSetting& ASetting)
{
    // The type is set first because it resets the value to its default. With the order turned
    // round, the value would be lost.
    AStop.SetValueType(ASetting.Type);
    // Looks at the first character only: an empty text ends at once, and the default of the type
    // stays.
    if (*ASetting.Value)
        TStopValues::SetValueText(AStop, QLatin1String(ASetting.Value));
}

TEST_F(RuleEditPagesTest, ScaleStopsMustNotFallFromMinimumToMaximum)
{
    // The data are 1, 5 and 9: 50 percent is 5, the 10th percentile 1.
    struct TCase
    {
        const char* Name;
        int StopCount; // 2: two-colour scale, 3: three-colour scale, 0: data bar
        // Listed from minimum to maximum; the types without a midpoint give two entries.
        std::vector<TStopSetting> Stops;
        bool Valid;
    };
    // Percents are turned into numbers before comparing: 50 percent is 1 + (9 - 1) * 0.5 = 5, so
    // it may stand before the number 6 but not before the 10th percentile. Equal stops are
    // allowed. Limits and formulas are passed over, so between "=100" and "=-1" the 6 has no
    // neighbour to be checked against.
    const TCase cases[] = {
        {"rising numbers", 2, {{cssvtValue, "1"}, {cssvtValue, "9"}}, true},
        {"equal numbers", 2, {{cssvtValue, "5"}, {cssvtValue, "5"}}, true},
        {"falling numbers", 2, {{cssvtValue, "9"}, {cssvtValue, "1"}}, false},
        {"limits are not compared", 2, {{cssvtLimitValue, ""}, {cssvtValue, "-100"}}, true},
        {"10, 5, highest", 3, {{cssvtValue, "10"}, {cssvtValue, "5"}, {cssvtLimitValue, ""}}, false},
        {"10, formula, highest", 3, {{cssvtValue, "10"}, {cssvtFormula, "=5"}, {cssvtLimitValue, ""}}, true},
        {"percent, number, percentile rising", 3, {{cssvtPercent, "0"}, {cssvtValue, "5"}, {cssvtPercentile, "100"}}, true},
        {"50 percent above the 10th percentile", 3,
         {{cssvtPercent, "50"}, {cssvtValue, "5"}, {cssvtPercentile, "10"}}, false},
        {"formulas are not compared", 3, {{cssvtFormula, "=100"}, {cssvtValue, "6"}, {cssvtFormula, "=-1"}}, true},
        {"data bar falling", 0, {{cssvtValue, "9"}, {cssvtValue, "1"}}, false},
        {"data bar from a percent to a number", 0, {{cssvtPercent, "50"}, {cssvtValue, "6"}}, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Sheet.Rules()->Clear();
        // All three types share this base class, which lets one helper and one check serve them.
        TgmSpreadSheetConditionalFormattingRuleCustomScale* rule = nullptr;
        if (c.StopCount == 2)
            rule = AddRule<TgmSpreadSheetConditionalFormattingRuleTwoColorScale>();
        else if (c.StopCount == 3)
            rule = AddRule<TgmSpreadSheetConditionalFormattingRuleThreeColorScale>();
        else
            rule = AddRule<TgmSpreadSheetConditionalFormattingRuleDataBar>();
        TScaleHelper helper;
        helper.Initialize(rule);
        // The stops sit at the minimum, midpoint and maximum positions.
        const int positions[3][3] = {{0, 2, -1}, {0, 1, 2}, {0, 2, -1}};
        // Only a three-colour scale takes the row {0, 1, 2}. The others use {0, 2, -1}, so their
        // second setting goes to the maximum and not to the missing midpoint.
        const int(&at)[3] = positions[c.StopCount == 3 ? 1 : 0];
        // Runs over the settings given, so the -1 is not reached: the cases that take that row
        // have two entries.
        for (size_t i = 0; i < c.Stops.size(); ++i)
            Apply(*helper.Stops(at[i]), c.Stops[i]);
        EXPECT_EQ(helper.AreActualValuesInValidOrder(), c.Valid);
    }
}

TEST_F(RuleEditPagesTest, IconSetThresholdsMustNotFallFromStopToStop)
{
    struct TCase
    {
        const char* Name;
        TStopSetting Stop1;
        TStopSetting Stop2;
        bool Valid;
    };
    // The defaults are 33 and 67 percent, so empty texts give a rising pair. The number 6 before
    // 50 percent falls, as that is 5 in these data, while the 10th percentile lies below 2.
    const TCase cases[] = {
        {"the defaults, 33 and 67 percent", {cssvtPercent, ""}, {cssvtPercent, ""}, true},
        {"67 below 33 percent", {cssvtPercent, "67"}, {cssvtPercent, "33"}, false},
        {"equal numbers", {cssvtValue, "5"}, {cssvtValue, "5"}, true},
        {"a formula is not compared", {cssvtFormula, "=100"}, {cssvtValue, "1"}, true},
        {"a number above 50 percent", {cssvtValue, "6"}, {cssvtPercent, "50"}, false},
        {"a percentile below a number", {cssvtPercentile, "10"}, {cssvtValue, "2"}, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Sheet.Rules()->Clear();
        auto* rule = AddRule<TIconSet>();
        // The default set must have three stops, since stops 1 and 2 are written below.
        ASSERT_EQ(rule->StopCount(), 3);
        // Stop 0 has no threshold: whatever it holds is not compared.
        Apply(*rule->Stops(0), {cssvtValue, "1000"});
        // Stops count from the lowest up, the opposite of the rows on the page.
        Apply(*rule->Stops(1), c.Stop1);
        Apply(*rule->Stops(2), c.Stop2);
        TIconSetHelper helper;
        // Loaded after the stops were set, so the check works on the values found in the rule.
        helper.Load(rule);
        EXPECT_EQ(helper.AreActualValuesInValidOrder(), c.Valid);
    }
}

TEST_F(RuleEditPagesTest, IconSetRowsRunFromTheHighestStopAndNameTheirThresholds)
{
    auto* rule = AddRule<TIconSet>();
    // The texts and icon numbers expected below belong to this preset.
    ASSERT_EQ(rule->PresetName(), "3Arrows");
    TIconSetHelper helper;
    helper.Load(rule);
    ASSERT_EQ(helper.RowCount(), 3);
    // Rows run against the stops: with three stops, row 0 is stop 2 and row 2 is stop 0.
    EXPECT_EQ(helper.RowStop(0), rule->Stops(2));
    EXPECT_TRUE(helper.IsLastRow(2));
    const auto infos = [&] {
        QStringList rows;
        for (int row = 0; row < helper.RowCount(); ++row)
            rows << helper.RowInfo(row);
        return rows;
    };
    // Each row gets its upper bound from the row above, so the 67 of row 0 shows up in row 1 and
    // the 33 of row 1 in row 2.
    EXPECT_EQ(infos(), QStringList({"when value is", "when value < \"67\" and", "when value < \"33\""}));

    // Changes row 0 but is seen in row 1, where "<" becomes "<=", as the value itself now belongs
    // to the lower row.
    helper.SetComparisonOperator(0, isscoGreaterThan);
    // The type goes first again, since it resets the value. The new kind of threshold shows one
    // row further down.
    helper.SetStopValueType(1, cssvtFormula);
    helper.SetStopValue(1, QStringLiteral("A1*2"));
    EXPECT_EQ(TStopValues::ValueText(*helper.RowStop(1)), "=A1*2");
    EXPECT_EQ(infos(), QStringList({"when value is", "when value <= \"67\" and", "when value < \"Formula\""}));

    // Icons: a hand-picked one leaves the preset, a style brings it back.
    const auto icons = [&] {
        QList<int> list;
        for (int row = 0; row < helper.RowCount(); ++row)
            list << helper.RowStop(row)->IconIndex();
        return list;
    };
    EXPECT_EQ(icons(), QList<int>({0, 1, 2}));
    const auto items = TIconSetHelper::IconSets();
    // The list for the user is shorter than the preset list, so a position in one is not a
    // position in the other.
    EXPECT_EQ(int(items.size()), TIconSetHelper::Presets().Count() - 1) << "all but NoIcons";
    EXPECT_EQ(TIconSetHelper::GetIconSetIndex(items, rule->PresetName()), 0);
    // Row 2 is the lowest stop, so the icons now read 0, 1, 41 from the top. No preset has this
    // order, which empties the name.
    helper.SetIconIndex(2, 41);
    EXPECT_EQ(rule->PresetName(), "");
    EXPECT_EQ(TIconSetHelper::GetIconSetIndex(items, rule->PresetName()), -1);
    // There is no preset to reverse any more, so the icons present are turned: 0, 1, 41 becomes
    // 41, 1, 0.
    helper.SetReverseIconOrder(true);
    EXPECT_EQ(icons(), QList<int>({41, 1, 0})) << "a custom set is turned round as it stands";

    const int rating = TIconSetHelper::GetIconSetIndex(items, QStringLiteral("4Rating"));
    // An unknown name gives -1, which must not be used as an index below.
    ASSERT_GE(rating, 0);
    // Takes the number in the full preset list, which the item carries with it, and not the item's
    // own position. The reversed order is still on, so the new icons come in turned.
    helper.SetIconSet(items[size_t(rating)].PresetIndex);
    EXPECT_EQ(rule->PresetName(), "4Rating");
    EXPECT_EQ(helper.RowCount(), 4);
    EXPECT_EQ(icons(), QList<int>({37, 38, 39, 40})) << "reversed: the preset's first icon on top";
    // Turning the order back gives the preset as it is, with its last icon on the highest stop.
    helper.SetReverseIconOrder(false);
    EXPECT_EQ(icons(), QList<int>({40, 39, 38, 37}));
    // The flag is stored the other way round: only icons means that the value is not shown.
    helper.SetShowIconsOnly(true);
    EXPECT_FALSE(rule->ShowValue());
}

TEST_F(RuleEditPagesTest, TypedValuesAreNormalisedByTheStop)
{
    auto* rule = AddRule<TgmSpreadSheetConditionalFormattingRuleThreeColorScale>();
    TScaleHelper helper;
    helper.Initialize(rule);
    struct TCase
    {
        TValueType Type;
        const char* Typed;
        const char* Shown;
    };
    // 150 is cut to 100, text that is no number becomes 0, an exponent is written out as -1000,
    // and a formula gets its equals sign. A limit value holds nothing, so the typed 5 leaves no
    // text.
    const TCase cases[] = {
        {cssvtPercent, "150", "100"}, {cssvtPercentile, "7", "7"}, {cssvtValue, "2.5", "2.5"},
        {cssvtValue, "abc", "0"},     {cssvtValue, "-1e3", "-1000"}, {cssvtFormula, "A1", "=A1"},
        {cssvtLimitValue, "5", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        // Setting the type in each round also clears what the case before it left in the stop.
        helper.SetStopValueType(1, c.Type);
        helper.SetStopValue(1, QLatin1String(c.Typed));
        EXPECT_EQ(TStopValues::ValueText(*helper.Stops(1)), c.Shown);
    }
    // A new type brings its default: the minimum's percent is 0, the
    // maximum's 100.
    helper.SetStopValueType(0, cssvtLimitValue);
    EXPECT_EQ(TStopValues::ValueText(*helper.Stops(0)), "");
    helper.SetStopValueType(0, cssvtPercent);
    EXPECT_EQ(TStopValues::ValueText(*helper.Stops(0)), "0");
    // The default depends on the position as well as on the type: the same percent type gave 0 at
    // the minimum.
    helper.SetStopValueType(2, cssvtPercent);
    EXPECT_EQ(TStopValues::ValueText(*helper.Stops(2)), "100");

    // Changing types and values in the loop above has not touched the colour, so this is still the
    // one a new scale starts with.
    EXPECT_EQ(TScaleHelper::GetStopColor(helper.Stops(1)), clYellow);
    helper.SetStopColor(1, clRed);
    EXPECT_EQ(rule->MiddleValue()->Color(), clRed);
    auto* dataBar = AddRule<TgmSpreadSheetConditionalFormattingRuleDataBar>();
    // The same helper is bound to another rule, so the stops it hands out from here on are those
    // of the data bar.
    helper.Initialize(dataBar);
    // Positions stay fixed: the maximum does not move up to 1 when there is no midpoint, so code
    // that walks over the stops has to expect null here.
    EXPECT_EQ(helper.Stops(1), nullptr) << "a data bar has no midpoint";
    EXPECT_EQ(TScaleHelper::GetStopColor(helper.Stops(0)), clDefault) << "nor colours";
    EXPECT_EQ(helper.DataBar(), dataBar);
}

TEST_F(RuleEditPagesTest, StopValueTypesAndTheirEntryPatterns)
{
    const auto texts = [](const std::vector<TStopValues::TItem>& AItems) {
        QStringList list;
        for (const auto& item : AItems)
            list << item.Text;
        return list;
    };
    // Only the ends of a scale can follow the data: the lowest value is offered at position 0 and
    // the highest at position 2, while the midpoint and the icon stops get neither.
    EXPECT_EQ(texts(TStopValues::ScaleStopTypes(0)),
              QStringList({"Lowest Value", "Value", "Percent", "Formula", "Percentile"}));
    EXPECT_EQ(texts(TStopValues::ScaleStopTypes(1)), QStringList({"Value", "Percent", "Formula", "Percentile"}));
    EXPECT_EQ(texts(TStopValues::ScaleStopTypes(2)),
              QStringList({"Highest Value", "Value", "Percent", "Formula", "Percentile"}));
    EXPECT_EQ(texts(TStopValues::IconSetStopTypes()), QStringList({"Value", "Percent", "Formula", "Percentile"}));

    // The mask has to fit the whole text. Without the anchors, "1.2.3" would match through its
    // part "1.2".
    const QRegularExpression number(QRegularExpression::anchoredPattern(TStopValues::ValueMask(cssvtValue)));
    // A number must begin with a digit after an optional minus. "1." passes, because the digits
    // after the point may be missing, while ".5" and "e5" fail.
    for (const char* text : {"1", "-12", "1.5", "1.", "2e10", "-3.25E-4"})
        EXPECT_TRUE(number.match(QLatin1String(text)).hasMatch()) << text;
    for (const char* text : {"", ".5", "1.2.3", "e5", "1,5", "abc"})
        EXPECT_FALSE(number.match(QLatin1String(text)).hasMatch()) << text;
    // Digits only, so neither a sign nor a fraction can be typed for a percentage.
    EXPECT_EQ(TStopValues::ValueMask(cssvtPercent), "\\d+");
    EXPECT_EQ(TStopValues::ValueMask(cssvtFormula), "");
}

TEST_F(RuleEditPagesTest, FormatCellsOverARuleStyleOffersWhatARuleCanSet)
{
    auto* rule = AddRule<TgmSpreadSheetConditionalFormattingRuleUniqueValues>();
    TgmSpreadSheetConditionalFormattingCellStyleEditDialogSingleStyleController controller(Sheet.Rules(), rule->Style());
    // The masks are compared as sets of pages, so the order in the list does not matter. Alignment
    // and protection are absent, which is why the dialog hides these two tabs.
    EXPECT_EQ(controller.Capabilities().Mask(),
              TgmSpreadSheetCellStyleEditDialogCapabilities({csecNumber, csecFont, csecBorder, csecFill}).Mask());
    // The controller must hand out the workbook's own cell styles and not a collection of its own.
    EXPECT_EQ(controller.CellStyles(), Sheet.Book.CellStyles());
}

} // namespace
