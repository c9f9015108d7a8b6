// Evaluation of the rule list and of the rules that give cells a style:
// which cells of an area take the rule's fill, for tables of values and
// rules; priority and StopIfTrue; the area statistics.

#include "support/RuleSheet.h"

#include "platform/Exception.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/conditional/ConditionalFormattingAreaInfo.h"
#include "spreadsheet/model/conditional/ConditionalFormattingStyleRules.h"
#include "spreadsheet/model/history/History.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using TCellIs = TgmSpreadSheetConditionalFormattingRuleCellIs;
using TExpressionRule = TgmSpreadSheetConditionalFormattingRuleExpression;
using TAverage = TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverage;
using TTopBottom = TgmSpreadSheetConditionalFormattingRuleTopBottomValues;
using TDuplicates = TgmSpreadSheetConditionalFormattingRuleDuplicateValues;
using TUniques = TgmSpreadSheetConditionalFormattingRuleUniqueValues;

// TColor keeps red in the low byte, so 0x0000FF is red and 0xFF0000 is blue.
constexpr TColor StyleRed = 0x0000FF;
constexpr TColor StyleBlue = 0xFF0000;

// Adds a rule of kind T on the area and gives it a background colour, which is how the tests later
// tell the cells it matched: Filled lists the cells showing that colour. The colour must differ
// between rules that are to be told apart, as in the priority test below.
template <typename T>
T* AddRule(TRuleSheet& ASheet, const TRect& AArea, TColor AFill = StyleRed)
{
    auto* rule = ASheet.Rules()->Add<T>(AArea);
    rule->Style()->Brush()->SetBackgroundColor(AFill);
    return rule;
}

// A1..A6: 1, 5, 10, apple, an existing blank cell, Apple.
struct CellIsRules : ::testing::Test, TRuleSheet
{
    // TRect takes the column before the row, the reverse of Put, CreateCell and Evaluate, which
    // take the row first. This one is column 0, rows 0 to 5, that is A1:A6.
    const TRect Area{0, 0, 0, 5};
    CellIsRules()
    {
        PutColumn(0, 0, {1, 5, 10, "apple"});
        // The cell is created but given no value, so the tables below show how a blank operand
        // compares, not merely a gap in the column.
        Sheet->CreateCell(4, 0);
        Put(5, 0, "Apple");
    }
};

// Each case puts one rule on the same six cells and compares the names of the filled cells, joined
// by spaces. Expression2 is the second bound; only the between operators have a use for it, so the
// other cases leave it empty.
TEST_F(CellIsRules, TableOfComparisons)
{
    struct TCase
    {
        TgmSpreadSheetConditionalFormattingRuleCellIsComparisonOperator Operator;
        const char* Expression;
        const char* Expression2;
        const char* Matches;
    };
    // In the "=A2" case the reference stays on A2 for the whole area. If it moved with the cell,
    // as it does for an expression rule, A2 would be compared with A3 (5 with 10) and no cell
    // would match.
    const TCase cases[] = {
        // A blank cell is below every value; a text that is no number is
        // below a number.
        {cicoGreaterThan, "5", "", "A3"},
        {cicoLessThan, "5", "", "A1 A4 A5 A6"},
        {cicoGreaterThanOrEqual, "5", "", "A2 A3"},
        {cicoLessThanOrEqual, "1", "", "A1 A4 A5 A6"},
        // Bounds in either order, bounds included.
        {cicoBetween, "10", "1", "A1 A2 A3"},
        {cicoBetween, "1", "5", "A1 A2"},
        {cicoNotBetween, "1", "5", "A3 A4 A5 A6"},
        // Typed text compares as text, ignoring case; a typed number as a number.
        {cicoEqual, "Apple", "", "A4 A6"},
        {cicoEqual, "5", "", "A2"},
        {cicoEqual, "=A2", "", "A2"},
        {cicoNotEqual, "5", "", "A1 A3 A4 A5 A6"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Expression);
        // Without this the fills of earlier cases would still show and be counted as matches of
        // the current one.
        Rules()->Clear();
        auto* rule = AddRule<TCellIs>(*this, Area);
        rule->SetComparisonOperator(c.Operator);
        rule->SetExpression(QString::fromUtf8(c.Expression));
        rule->SetExpression2(QString::fromUtf8(c.Expression2));
        EXPECT_EQ(Filled(Area, StyleRed), c.Matches) << int(c.Operator);
    }
}

TEST_F(CellIsRules, TypedTextIsQuotedAndDescribed)
{
    auto* rule = AddRule<TCellIs>(*this, Area);
    rule->SetComparisonOperator(cicoEqual);
    rule->SetExpression(QStringLiteral("say \"hi\""));
    // Typed text is stored as a formula holding a string literal, so each quote inside it is
    // doubled: say "hi" becomes ="say ""hi""".
    EXPECT_EQ(rule->Expression(), "=\"say \"\"hi\"\"\"");
    rule->SetComparisonOperator(cicoBetween);
    rule->SetExpression(QStringLiteral("1"));
    rule->SetExpression2(QStringLiteral("=A2"));
    // The description shows both bounds without their leading equals sign, whether they were typed
    // as a value (1) or as a formula (=A2).
    EXPECT_EQ(rule->GetDetails(), "Cell Value between \"1\" and \"A2\"");
    // The formula ends after an operator and cannot be parsed. The setter throws, and the earlier
    // "=1" is not kept either, as the next check shows.
    EXPECT_THROW(rule->SetExpression(QStringLiteral("=1+")), EgmSpreadSheetError);
    EXPECT_EQ(rule->Expression(), "") << "a text that does not parse leaves no formula";
}

// The formula is written for the top left cell of the area, here B2, and shifts for the others. B8
// is the first match because it asks A7, which holds 6; B7 asks A6, which holds 5 and is not above
// 5. Nothing is put in column B, so the rule also has to be evaluated for empty positions.
TEST(StyleRules, FormulaIsRelativeToTheTopLeftOfTheAreas)
{
    TRuleSheet sheet;
    for (int row = 0; row < 10; ++row)
        sheet.Put(row, 0, row);
    auto* rule = AddRule<TExpressionRule>(sheet, TRect(1, 1, 1, 9));
    rule->SetExpression(QStringLiteral("=A1>5"));
    // B5 asks A4 (3): the reference moves with the cell.
    EXPECT_EQ(sheet.Filled(TRect(1, 1, 1, 9), StyleRed), "B8 B9 B10");
    // The text reads back as it was written for B2, whichever cells were evaluated in between.
    EXPECT_EQ(rule->Expression(), "=A1>5");
    EXPECT_EQ(rule->GetDetails(), "Formula: A1>5");

    // Booleans and numbers other than 0 match; texts (even TRUE) do not.
    const std::pair<const char*, bool> results[] = {
        {"=TRUE", true}, {"=2", true}, {"=0", false}, {"=\"TRUE\"", false}, {"=1/0", false}};
    for (const auto& [text, matches] : results) {
        rule->SetExpression(QString::fromUtf8(text));
        // Only B2 is looked at, so a result does not depend on how references shift. The division
        // by zero gives an error value, which counts as no match.
        EXPECT_EQ(!sheet.Filled(TRect(1, 1, 1, 1), StyleRed).isEmpty(), matches) << text;
    }
}

// A kind whose test fails for the second row.
class TFailingRule : public TgmSpreadSheetConditionalFormattingRuleStyleBased
{
public:
    using TgmSpreadSheetConditionalFormattingRuleStyleBased::TgmSpreadSheetConditionalFormattingRuleStyleBased;
    bool IsMatch(int ARow, int, IgmSpreadSheetCellData*) override
    {
        // Row 1 is A2, the middle cell of the area used below; rows 0 and 2 match normally.
        if (ARow == 1)
            throw EgmException(QStringLiteral("cannot evaluate"));
        return true;
    }
};

TEST(StyleRules, PriorityStopIfTrueAndFailures)
{
    TRuleSheet sheet;
    sheet.PutColumn(0, 0, {1, 2, 3});
    const TRect area(0, 0, 0, 2);
    // The rule added first has the higher priority, so the order of these two calls decides which
    // fill wins.
    auto* high = AddRule<TFailingRule>(sheet, area, StyleRed);
    auto* low = AddRule<TExpressionRule>(sheet, area, StyleBlue);
    low->SetExpression(QStringLiteral("=TRUE"));
    // Bold is set by the lower rule alone, so it shows whether that rule was still applied to a
    // cell whose fill came from the higher one.
    low->Style()->Font()->SetStyle({fsBold});

    // The higher rule's fill wins; what it leaves alone keeps the lower's.
    EXPECT_EQ(sheet.Filled(area, StyleRed), "A1 A3");
    EXPECT_EQ(sheet.Filled(area, StyleBlue), "A2") << "a failing test is no match and stops nothing";
    EXPECT_EQ(sheet.Cells(area, [](auto& s) { return s.Style.Font()->Style().Contains(fsBold); }), "A1 A2 A3");

    // The higher rule now ends the evaluation where it matches, in A1 and A3, and these lose the
    // bold. In A2 its test throws, which is no match, so the lower rule still applies there.
    high->SetStopIfTrue(true);
    EXPECT_EQ(sheet.Cells(area, [](auto& s) { return s.Style.Font()->Style().Contains(fsBold); }), "A2");

    // No rule, no change; a rule without areas never matches.
    sheet.Rules()->Clear();
    // The formula is true everywhere, so only the lack of an area can keep this rule from
    // matching.
    sheet.Rules()->Add<TExpressionRule>()->SetExpression(QStringLiteral("=TRUE"));
    EXPECT_FALSE(sheet.Evaluate(0, 0)->Matched);
}

// The table holds functions that build a rule instead of finished rules, because the area depends
// on the number of values in the case and the list is cleared before each one.
TEST(StyleRules, TopBottomAverageAndDuplicates)
{
    TRuleSheet sheet;
    struct TCase
    {
        std::function<void(TgmSpreadSheetConditionalFormatting&, const TRect&)> AddRule;
        std::initializer_list<TuiVariant> Values;
        const char* Matches;
    };
    const auto topBottom = [](TgmSpreadSheetConditionalFormattingRuleTopBottomValuesDirection ADirection,
                              TgmSpreadSheetConditionalFormattingRuleTopBottomValuesValueType AType, int AValue) {
        // The settings are captured by value, since the returned function runs in the loop below,
        // long after the parameters of the outer call are gone.
        return [=](TgmSpreadSheetConditionalFormatting& AList, const TRect& AArea) {
            auto* rule = AList.Add<TTopBottom>(AArea);
            rule->Style()->Brush()->SetBackgroundColor(StyleRed);
            rule->SetDirection(ADirection);
            rule->SetValueType(AType);
            rule->SetValue(AValue);
        };
    };
    const auto average = [](TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverageComparisonOperator AOperator) {
        return [=](TgmSpreadSheetConditionalFormatting& AList, const TRect& AArea) {
            auto* rule = AList.Add<TAverage>(AArea);
            rule->Style()->Brush()->SetBackgroundColor(StyleRed);
            rule->SetComparisonOperator(AOperator);
        };
    };
    // The argument only carries the rule type. It is a null pointer that is never dereferenced;
    // decltype reads its type and the pointer is stripped from it.
    const auto kind = [](auto* ATag) {
        return [](TgmSpreadSheetConditionalFormatting& AList, const TRect& AArea) {
            AList.Add<std::remove_pointer_t<decltype(ATag)>>(AArea)->Style()->Brush()->SetBackgroundColor(StyleRed);
        };
    };
    // Worked numbers: the second largest of 5, 5, 5, 1 is 5, so all three fives are in the top 2.
    // 40% of five numbers is rank 2, giving 4 and 5. The values 1, 2, 3, 4, 10 have the mean 4 and
    // a sample deviation of about 3.54, so only 10 lies above 7.54 and nothing lies below 0.46.
    const TCase cases[] = {
        // Ties with the threshold count inside.
        {topBottom(tbvdTop, tbvvtRank, 2), {5, 5, 5, 1}, "A1 A2 A3"},
        {topBottom(tbvdBottom, tbvvtRank, 10), {5, 5, 5, 1}, "A1 A2 A3 A4"},
        {topBottom(tbvdBottom, tbvvtRank, 1), {5, 5, 5, 1}, "A4"},
        // 10% of five numbers is rank 1 at least.
        {topBottom(tbvdTop, tbvvtPercent, 10), {1, 2, 3, 4, 5}, "A5"},
        {topBottom(tbvdTop, tbvvtPercent, 40), {1, 2, 3, 4, 5}, "A4 A5"},
        {topBottom(tbvdTop, tbvvtRank, 1), {"x", 2, 3}, "A3"},
        {average(abacoAboveAverage), {1, 2, 3, 4, "x"}, "A3 A4"},
        {average(abacoBelowOrEqualAverage), {1, 2, 3, 4, "x"}, "A1 A2"},
        {average(abacoAboveAverageOnStandardDeviation), {1, 2, 3, 4, 10}, "A5"},
        {average(abacoBelowAverageOnStandardDeviation), {1, 2, 3, 4, 10}, ""},
        // Texts differ by case; blank cells are neither.
        {kind((TDuplicates*)nullptr), {"a", "A", "a", 7}, "A1 A3"},
        {kind((TUniques*)nullptr), {"a", "A", "a", 7}, "A2 A4"},
    };
    int index = 0;
    for (const TCase& c : cases) {
        // The rule builders cannot be printed, so a failure is traced to its case by the position
        // in the table, counted from 0.
        SCOPED_TRACE(index++);
        sheet.Sheet->ClearCells(TRect(0, 0, 0, 9));
        sheet.Rules()->Clear();
        sheet.PutColumn(0, 0, c.Values);
        // The area ends at the last value: five values give rows 0 to 4.
        const TRect area(0, 0, 0, int(c.Values.size()) - 1);
        c.AddRule(*sheet.Rules(), area);
        EXPECT_EQ(sheet.Filled(area, StyleRed), c.Matches);
    }
}

TEST(AreaInfo, StatisticsAgreeWithPythonStatistics)
{
    TRuleSheet sheet;
    sheet.PutColumn(0, 0, {1, 2, 3, 4, "text"});
    sheet.PutColumn(1, 0, {-5, -2});
    sheet.PutColumn(2, 0, {10, 20, 30, 40});
    TgmSpreadSheetAreaList numbers;
    numbers.Add(TRect(0, 0, 0, 4));
    TgmSpreadSheetConditionalFormattingAreaInfo* info = sheet.Rules()->GetAreaInfo(numbers);
    // The text in A5 belongs to the area but not to the numeric statistics, so the average is 10 /
    // 4.
    EXPECT_EQ(info->NumericValueCount(), 4);
    EXPECT_DOUBLE_EQ(info->AverageValue(), 2.5);
    // statistics.stdev([1, 2, 3, 4])
    EXPECT_NEAR(info->StandardDeviation(), 1.2909944487358056, 1e-15);
    EXPECT_EQ(info->MinValue(), 1);
    EXPECT_EQ(info->MaxValue(), 4);
    EXPECT_EQ(sheet.Rules()->GetAreaInfo(numbers), info) << "one object per area text";

    // An area of negative numbers reports its real maximum.
    TgmSpreadSheetAreaList negatives;
    negatives.Add(TRect(1, 0, 1, 1));
    EXPECT_EQ(sheet.Rules()->GetAreaInfo(negatives)->MaxValue(), -2);
    EXPECT_EQ(sheet.Rules()->GetAreaInfo(negatives)->MinValue(), -5);

    TgmSpreadSheetAreaList tens;
    tens.Add(TRect(2, 0, 2, 3));
    // The result is a number of the area, not an interpolated one: percentile 25 gives 20, where
    // interpolation would give 17.5. Percentile 100 stays on the last number, and 101, which is
    // out of range, gives 0.
    const std::pair<int, double> percentiles[] = {{0, 10}, {25, 20}, {50, 30}, {99, 40}, {100, 40}, {101, 0}};
    for (const auto& [percentile, value] : percentiles)
        EXPECT_EQ(sheet.Rules()->GetAreaInfo(tens)->GetLimitValueForPercentile(percentile), value) << percentile;

    // A cell covered twice counts twice, and is its own duplicate.
    TgmSpreadSheetAreaList overlapping;
    // A1:A2 and A2 again give the numbers 1, 2, 2, hence the average 5 / 3.
    overlapping.Add(TRect(0, 0, 0, 1));
    overlapping.Add(TRect(0, 1, 0, 1));
    TgmSpreadSheetConditionalFormattingAreaInfo* twice = sheet.Rules()->GetAreaInfo(overlapping);
    EXPECT_NEAR(twice->AverageValue(), 5.0 / 3, 1e-15);
    EXPECT_FALSE(twice->IsUniqueValue(TuiVariant(2.0)) && twice->IsUniqueValue(TuiVariant(2)));

    // Statistics are computed once and kept until the data change.
    const int passes = info->PassCount();
    for (int i = 0; i < 100; ++i)
        info->AverageValue();
    EXPECT_EQ(info->PassCount(), passes);
    sheet.Put(0, 0, 100);
    // The statistics are asked for again through the list, so the check does not depend on the
    // earlier pointer outliving the edit.
    EXPECT_EQ(sheet.Rules()->GetAreaInfo(numbers)->MaxValue(), 100) << "an edit flushes the statistics";
}

TEST(StyleRules, SettingsAreClampedAndDescribed)
{
    TRuleSheet sheet;
    auto* average = sheet.Rules()->Add<TAverage>(TRect(0, 0, 0, 0));
    // Levels run from 1 to 3; a value outside is moved to the nearer end, not refused.
    average->SetStandardDeviationLevel(0);
    EXPECT_EQ(average->StandardDeviationLevel(), 1);
    average->SetStandardDeviationLevel(7);
    EXPECT_EQ(average->StandardDeviationLevel(), 3);
    average->SetComparisonOperator(abacoBelowAverageOnStandardDeviation);
    EXPECT_EQ(average->GetDetails(), "3 std dev below average for the selected range");

    auto* top = sheet.Rules()->Add<TTopBottom>(TRect(0, 0, 0, 0));
    top->SetValue(0);
    EXPECT_EQ(top->Value(), 1);
    top->SetValue(5000);
    EXPECT_EQ(top->Value(), 1000);
    // 500 is a valid rank but not a valid percentage, so changing the type afterwards must cut the
    // stored value to 100.
    top->SetValue(500);
    top->SetValueType(tbvvtPercent);
    EXPECT_EQ(top->Value(), 100);
    EXPECT_EQ(top->GetDetails(), "Top 100%");

    // Copying rank 500 onto a percent rule gives rank 500.
    auto* rank = sheet.Rules()->Add<TTopBottom>(TRect(0, 0, 0, 0));
    rank->SetValue(500);
    // The type has to be copied before the value takes effect. Copied while the target still
    // counted in percent, 500 would be cut to 100.
    top->Assign(*rank);
    EXPECT_EQ(top->ValueType(), tbvvtRank);
    EXPECT_EQ(top->Value(), 500);
}

TEST(StyleRules, AddingAndRemovingAreUndone)
{
    TRuleSheet sheet;
    sheet.Book.OptionsBehavior()->SetHistory(true);
    sheet.PutColumn(0, 0, {1, 9});
    TgmSpreadSheetHistory* history = sheet.Book.History();
    // Emptied after the values are put in, so that Undo(1) can only reach the rule edits that
    // follow.
    history->Clear();
    const TRect area(0, 0, 0, 1);

    // The bracket joins the adding of the rule, its fill, operator and expression into one step,
    // which a single Undo or Redo takes back or restores as a whole.
    sheet.Rules()->BeginEditing();
    auto* rule = AddRule<TCellIs>(sheet, area);
    rule->SetComparisonOperator(cicoGreaterThan);
    rule->SetExpression(QStringLiteral("5"));
    sheet.Rules()->EndEditing(false);
    ASSERT_EQ(sheet.Filled(area, StyleRed), "A2");
    history->Undo(1);
    EXPECT_EQ(sheet.Rules()->RuleCount(), 0);
    EXPECT_EQ(sheet.Filled(area, StyleRed), "");
    history->Redo(1);
    // Asserted, not just expected, because the code below reads rule 0 and could not go on without
    // it.
    ASSERT_EQ(sheet.Rules()->RuleCount(), 1);
    EXPECT_EQ(sheet.Filled(area, StyleRed), "A2") << "the rule comes back with its settings";

    sheet.Rules()->BeginEditing();
    // The rule is fetched from the list again; the pointer from before the undo is not used after
    // the redo.
    sheet.Rules()->Remove(sheet.Rules()->Rules(0));
    sheet.Rules()->EndEditing(false);
    EXPECT_EQ(sheet.Filled(area, StyleRed), "");
    history->Undo(1);
    EXPECT_EQ(sheet.Filled(area, StyleRed), "A2");
    // The typed 5 was stored as the formula "=5", and undoing the removal must bring back that
    // setting along with the fill.
    EXPECT_EQ(static_cast<TCellIs*>(sheet.Rules()->Rules(0))->Expression(), "=5");
}

} // namespace

namespace {

// A rule made on an area records nothing after its creation; redo must still
// bring it back on that area.
TEST(StyleRules, ARuleAddedOnAnAreaComesBackOnItByRedo)
{
    TRuleSheet sheet;
    sheet.Book.OptionsBehavior()->SetHistory(true);
    TgmSpreadSheetHistory* history = sheet.Book.History();
    history->Clear();
    sheet.Rules()->BeginEditing();
    // The four coordinates differ, so an area restored with any two of them swapped would not pass
    // for the original. No style or setting follows, which leaves the area as the only thing given
    // to the rule.
    sheet.Rules()->Add<TgmSpreadSheetConditionalFormattingRuleUniqueValues>(TRect(1, 2, 3, 4));
    sheet.Rules()->EndEditing(false);
    const QStringList added = DescribeAll(sheet.Sheet);
    history->Undo(1);
    EXPECT_EQ(sheet.Rules()->RuleCount(), 0);
    history->Redo(1);
    // Comparing the descriptions, not just the number of rules, also catches a rule that comes
    // back without its area.
    EXPECT_EQ(DescribeAll(sheet.Sheet), added);
}

} // namespace
