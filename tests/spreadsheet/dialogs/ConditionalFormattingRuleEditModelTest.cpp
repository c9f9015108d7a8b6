// The rule editor's model without widgets: every type saved and reopened
// with its settings, the type changed on an edited rule, the format carried
// between style-based types, formula validation, and the transaction left
// behind by OK and by Cancel.
#include "spreadsheet/dialogs/controllers/ConditionalFormattingRuleEdit.h"
#include "spreadsheet/dialogs/controllers/ConditionalFormattingRuleEditPages.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/history/History.h"
#include "support/QtPrinters.h"
#include "support/RuleSheet.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using THelper = TgmSpreadSheetConditionalFormattingRuleEditDialogHelper;
using TCellIs = TgmSpreadSheetConditionalFormattingRuleCellIs;
using TTopBottom = TgmSpreadSheetConditionalFormattingRuleTopBottomValues;
using TRule = TgmSpreadSheetCustomConditionalFormattingRule;

constexpr TColor Green = 0x00FF00;

// The helpers are made inside the tests, often in a block of their own, because part of what is
// tested happens when a helper is destroyed: the previews go, and an edit that was not saved is
// taken back.
struct RuleEditModelTest : ::testing::Test
{
    RuleEditModelTest()
    {
        Sheet.Book.OptionsBehavior()->SetHistory(true);
        Sheet.PutColumn(0, 0, {1, 5, 9});
        Sheet.Sheet->Selection()->Clear();
        Sheet.Sheet->Selection()->Add(TRect(0, 0, 0, 2), {}, 0, 0);
        // The setup must not count as a step, since the tests expect exactly one after a save and
        // none after a cancel.
        Sheet.Book.History()->Clear();
    }
    // A rule's line without its position, with what data bars and icon
    // sets hold beside their stops.
    static QString Settings(const TRule& ARule)
    {
        // A preview and a saved rule can stand at different positions, so " #0" or " #-1" is cut
        // out; otherwise equal settings would compare as different.
        QString text = Describe(ARule).remove(QRegularExpression(QStringLiteral(" #-?\\d+")));
        if (auto* dataBar = dynamic_cast<const TgmSpreadSheetConditionalFormattingRuleDataBar*>(&ARule)) {
            // Fill, colours and axis are added here because otherwise a lost bar setting would go
            // unnoticed when the texts are compared.
            const auto& style = dataBar->Style();
            text += QStringLiteral(" value=%1 fill=%2 bar=%3 border=%4 negative=%5 axis=%6")
                        .arg(dataBar->ShowValue())
                        .arg(int(style.FillMode()))
                        .arg(style.PositiveBarColor(), 0, 16)
                        .arg(style.PositiveBarBorderColor(), 0, 16)
                        .arg(style.NegativeBarColor(), 0, 16)
                        .arg(int(style.AxisPosition()));
        }
        // The cast gives null for other rules, so their line stays as it is.
        if (auto* iconSet = dynamic_cast<const TgmSpreadSheetConditionalFormattingRuleIconSet*>(&ARule))
            text += QStringLiteral(" preset=%1 order=%2 value=%3")
                        .arg(iconSet->PresetName())
                        .arg(int(iconSet->Order()))
                        .arg(iconSet->ShowValue());
        return text;
    }
    TgmSpreadSheetHistory* History() { return Sheet.Book.History(); }

    TRuleSheet Sheet;
};

// Gives the preview of each type a setting away from its defaults.
void ChangeSettings(TRule* APreview, TgmSpreadSheetConditionalFormattingRuleType AType)
{
    // Covers all style-based types at once. For those that reach the default branch below, it is
    // the only change.
    if (auto* styled = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleStyleBased*>(APreview))
        styled->Style()->Brush()->SetBackgroundColor(Green);
    switch (AType) {
    case cfrtCellIs:
        // "Not between" uses both formulas, so losing either one on saving would show.
        static_cast<TCellIs*>(APreview)->SetComparisonOperator(cicoNotBetween);
        static_cast<TCellIs*>(APreview)->SetExpression(QStringLiteral("2"));
        static_cast<TCellIs*>(APreview)->SetExpression2(QStringLiteral("4"));
        break;
    case cfrtExpression:
        static_cast<TgmSpreadSheetConditionalFormattingRuleExpression*>(APreview)->SetExpression(QStringLiteral("A1>3"));
        break;
    case cfrtAboveOrBelowAverage:
        static_cast<TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverage*>(APreview)->SetComparisonOperator(
            abacoBelowOrEqualAverage);
        break;
    case cfrtTopBottomValues:
        static_cast<TTopBottom*>(APreview)->SetDirection(tbvdBottom);
        // 500 is allowed for a rank only, so it also shows that the value is not cut to the
        // percent limit of 100.
        static_cast<TTopBottom*>(APreview)->SetValue(500);
        break;
    case cfrtTwoColorScale:
    case cfrtThreeColorScale:
    case cfrtDataBar: {
        // As the scale page writes them.
        TgmSpreadSheetConditionalFormattingRuleEditDialogScaleHelper scale;
        // Binds the helper to the preview; the calls below write straight into it.
        scale.Initialize(APreview);
        // The type comes before the value, because a new type brings its own default and would
        // overwrite 2.5.
        scale.SetStopValueType(0, cssvtValue);
        scale.SetStopValue(0, QStringLiteral("2.5"));
        scale.SetStopColor(0, Green);
        // Position 2 is the maximum for all three types here, also where there is no midpoint at
        // position 1.
        scale.SetStopValueType(2, cssvtPercentile);
        scale.SetStopValue(2, QStringLiteral("90"));
        // Only the three-colour scale has a stop in the middle; for a data bar that position is
        // null.
        if (AType == cfrtThreeColorScale) {
            scale.SetStopValueType(1, cssvtFormula);
            scale.SetStopValue(1, QStringLiteral("A2"));
            scale.SetStopColor(1, clRed);
        }
        // Null for the colour scales, so only a data bar gets the bar settings.
        if (auto* dataBar = scale.DataBar()) {
            dataBar->SetShowValue(false);
            dataBar->Style().SetPositiveBarColor(Green);
            dataBar->Style().SetFillMode(dbfmSolid);
            dataBar->Style().SetNegativeBarColor(clRed);
            dataBar->Style().SetAxisPosition(dbapMidpoint);
        }
        break;
    }
    case cfrtIconSet: {
        TgmSpreadSheetConditionalFormattingRuleEditDialogIconSetHelper iconSet;
        iconSet.Load(static_cast<TgmSpreadSheetConditionalFormattingRuleIconSet*>(APreview));
        // The preset decides the number of stops, so it is chosen before a single row is changed.
        iconSet.SetIconSet(iconSet.Presets().Count() - 2);
        iconSet.SetReverseIconOrder(true);
        iconSet.SetShowIconsOnly(true);
        // Row 1 is the second from the top, as in the table on the page, not stop 1.
        iconSet.SetComparisonOperator(1, isscoGreaterThan);
        iconSet.SetStopValueType(1, cssvtValue);
        iconSet.SetStopValue(1, QStringLiteral("4.5"));
        break;
    }
    // Types without settings of their own end here; the green background above already moved them
    // off their defaults.
    default:
        break;
    }
}

TEST_F(RuleEditModelTest, EveryTypeIsSavedAndReopenedWithItsSettings)
{
    // The number serves both as index of the type list and as the type expected after reopening,
    // so the unsorted list must follow the order of the enum.
    for (int type = 0; type < ConditionalFormattingRuleTypeCount; ++type) {
        SCOPED_TRACE(type);
        // Each round starts from an empty rule list and history, so the counts of one below hold
        // for this type alone.
        Sheet.Rules()->Clear();
        History()->Clear();
        TRule* rule = nullptr;
        QString saved;
        QString defaults;
        {
            // Lives in its own block, so that the helper and its previews are gone before the
            // rules are counted.
            THelper helper(Sheet.Rules());
            auto* info = helper.RuleInfos(type);
            EXPECT_FALSE(info->Name().isEmpty());
            helper.SetSelectedRuleInfo(info);
            // Taken before the change. Without the comparison against it, a setting that never
            // took hold would pass the later checks unnoticed.
            defaults = Settings(*helper.SelectedRulePreview());
            ChangeSettings(helper.SelectedRulePreview(), info->RuleType());
            helper.SaveChanges(rule);
            ASSERT_TRUE(rule);
            saved = Settings(*rule);
            EXPECT_NE(saved, defaults) << "the settings left the defaults";
        }
        ASSERT_EQ(Sheet.Rules()->RuleCount(), 1) << "the previews are gone";
        EXPECT_EQ(Sheet.Rules()->GetRule(0), rule);
        EXPECT_EQ(rule->Areas().ToString(), "A1:A3");
        // Read again without the helper: the saved rule must hold its settings itself and not lean
        // on the preview.
        EXPECT_EQ(Settings(*rule), saved);
        EXPECT_EQ(History()->UndoActionCount(), 1);

        // A second helper reads the saved rule into a fresh preview. It is never saved, so it only
        // tests loading.
        THelper helper(Sheet.Rules());
        ASSERT_TRUE(helper.LoadRule(*rule));
        EXPECT_EQ(helper.SelectedRuleInfo()->RuleType(), type);
        EXPECT_EQ(Settings(*helper.SelectedRulePreview()), saved) << "reopened as saved";
    }
}

TEST_F(RuleEditModelTest, ChangingTheTypeOfAnEditedRuleReplacesItAndCancelKeepsIt)
{
    // B2:C3 lies outside the selected A1:A3, so the check of the areas below can tell the edited
    // rule's range from the selection.
    TCellIs* cellIs = Sheet.Rules()->Add<TCellIs>(TRect(1, 1, 2, 2));
    cellIs->SetExpression(QStringLiteral("5"));
    // A second rule stands behind the edited one, so the descriptions also show whether the order
    // of the rules is kept.
    Sheet.Rules()->Add<TTopBottom>(TRect(0, 0, 0, 0));
    History()->Clear();
    const QStringList before = DescribeAll(Sheet.Sheet);
    {
        THelper helper(Sheet.Rules());
        helper.LoadRule(*cellIs);
        // The type is changed but not saved; the end of the block must put everything back,
        // without leaving a step in the history.
        helper.SetSelectedRuleInfo(helper.RuleInfo(cfrtUniqueValues));
        // Closed without saving.
    }
    EXPECT_EQ(DescribeAll(Sheet.Sheet), before);
    EXPECT_EQ(History()->UndoActionCount(), 0);

    // Goes into SaveChanges as the edited rule and comes out as its replacement. From then on only
    // this pointer may be used, as cellIs named the rule that was replaced.
    TRule* rule = cellIs;
    {
        THelper helper(Sheet.Rules());
        helper.LoadRule(*rule);
        helper.SetSelectedRuleInfo(helper.RuleInfo(cfrtExpression));
        static_cast<TgmSpreadSheetConditionalFormattingRuleExpression*>(helper.SelectedRulePreview())
            ->SetExpression(QStringLiteral("B2>1"));
        helper.SaveChanges(rule);
    }
    // Still two rules: the new one takes the place of the old and is not added beside it.
    ASSERT_EQ(Sheet.Rules()->RuleCount(), 2);
    EXPECT_TRUE(dynamic_cast<TgmSpreadSheetConditionalFormattingRuleExpression*>(rule));
    EXPECT_FALSE(dynamic_cast<TCellIs*>(rule)) << "a rule of the new class";
    EXPECT_EQ(rule->Areas().ToString(), "B2:C3") << "on the edited rule's areas";
    // A single undo has to bring back the class, formula and areas of the old rule, so the rules
    // are compared by description and not by pointer.
    History()->Undo(1);
    EXPECT_EQ(DescribeAll(Sheet.Sheet), before);
}

TEST_F(RuleEditModelTest, TheFormatCarriesOverBetweenStyleBasedTypes)
{
    THelper helper(Sheet.Rules());
    helper.SetSelectedRuleInfo(helper.RuleInfo(cfrtUniqueValues));
    TgmSpreadSheetConditionalFormattingStyle* style = nullptr;
    ASSERT_TRUE(helper.SelectedRuleInfo()->GetStyle(style));
    style->Brush()->SetBackgroundColor(Green);
    helper.SetSelectedRuleInfo(helper.RuleInfo(cfrtDuplicateValues));
    // The style is asked for again after each change of type, because each type has its own
    // preview and an earlier pointer belongs to the last one.
    ASSERT_TRUE(helper.SelectedRuleInfo()->GetStyle(style));
    EXPECT_EQ(style->Brush()->BackgroundColor(), Green);
    // A colour scale has no style to hold the format, so the green has to be kept somewhere else
    // until a style-based type is chosen again.
    helper.SetSelectedRuleInfo(helper.RuleInfo(cfrtTwoColorScale));
    EXPECT_FALSE(helper.SelectedRuleInfo()->GetStyle(style));
    helper.SetSelectedRuleInfo(helper.RuleInfo(cfrtDuplicateValues));
    ASSERT_TRUE(helper.SelectedRuleInfo()->GetStyle(style));
    EXPECT_EQ(style->Brush()->BackgroundColor(), Green) << "back from a scale, the format is still there";
}

TEST_F(RuleEditModelTest, FormulasMustHoldAValueAtTheFirstCell)
{
    THelper helper(Sheet.Rules());
    helper.SetSelectedRuleInfo(helper.RuleInfo(cfrtCellIs));
    struct TCase
    {
        const char* Text;
        bool Valid;
    };
    // The equals sign may be left out. "A1>5" is FALSE for A1 = 1 but still a value; "1/0" is well
    // formed but gives an error; "=SUM(A1:A3" lacks its bracket and cannot be read at all.
    const TCase cases[] = {
        {"", false}, {"  ", false}, {"A1>5", true}, {"=A1>5", true}, {"5", true},
        {"1/0", false}, {"=SUM(A1:A3", false}, {"A1/0", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(helper.IsExpressionValid(QLatin1String(c.Text)), c.Valid) << c.Text;

    // The cast relies on the cell-value type chosen at the start of the test.
    auto* cellIs = static_cast<TCellIs*>(helper.SelectedRulePreview());
    cellIs->SetExpression(QStringLiteral("1"));
    cellIs->SetComparisonOperator(cicoGreaterThan);
    // The second formula is still empty here, which matters only for operators that use it.
    EXPECT_TRUE(helper.AreExpressionsValid(*cellIs)) << "the second field is not asked for";
    cellIs->SetComparisonOperator(cicoBetween);
    EXPECT_FALSE(helper.AreExpressionsValid(*cellIs)) << "between needs both";
    // With 1 and 3 both present, the same operator that failed a moment ago now passes.
    cellIs->SetExpression2(QStringLiteral("3"));
    EXPECT_TRUE(helper.AreExpressionsValid(*cellIs));
}

TEST_F(RuleEditModelTest, ARankOfUpToAThousandIsKept)
{
    // The limit depends on the kind of value, so 500 is fine as a rank and out of range as a
    // percentage.
    EXPECT_EQ(TTopBottom::MaxValue(tbvvtRank), 1000);
    EXPECT_EQ(TTopBottom::MaxValue(tbvvtPercent), 100);
    auto* rank = Sheet.Rules()->Add<TTopBottom>(TRect(0, 0, 0, 2));
    rank->SetValue(500);
    THelper helper(Sheet.Rules());
    helper.LoadRule(*rank);
    // Read from the preview and not from the rule, so a cut made while loading would show.
    EXPECT_EQ(static_cast<TTopBottom*>(helper.SelectedRulePreview())->Value(), 500);
}

} // namespace
