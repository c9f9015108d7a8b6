// The rules manager's working copy without widgets: what the sheet holds
// after Apply (one undo step) and after Cancel (nothing), the working order
// across rules hidden by the display mode, and which rules each mode lists.
#include "spreadsheet/dialogs/controllers/ConditionalFormattingRulesManager.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/history/History.h"
#include "support/QtPrinters.h"
#include "support/RuleSheet.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

using TRulesManagerHelper = TgmSpreadSheetConditionalFormattingRulesManagerDialogHelper;
using TInfo = TgmSpreadSheetConditionalFormattingRulesManagerDialogRuleInfo;
using TCellIs = TgmSpreadSheetConditionalFormattingRuleCellIs;
using TTopBottom = TgmSpreadSheetConditionalFormattingRuleTopBottomValues;
using TDataBar = TgmSpreadSheetConditionalFormattingRuleDataBar;

// Counts the notifications of the helper, so that tests can check both that one came and that none
// came without need.
struct TListener : IgmSpreadSheetConditionalFormattingRulesManagerDialogHelperListener
{
    void RulesChanged() override { ++Rebuilds; }
    void HasChangesChanged() override { ++Flags; }
    int Rebuilds = 0;
    int Flags = 0;
};

// Three rules: "cell is > 5" on A1:A5, "top 10" on C1:C5 and a data bar on
// E1:E5, and a fourth without areas; the history records, and is empty.
struct RulesManagerModelTest : ::testing::Test
{
    // The history is cleared after the rules are added, so a test starts with no undo steps, and
    // the snapshot describes the four rules before any helper opens.
    RulesManagerModelTest()
    {
        Sheet.Book.OptionsBehavior()->SetHistory(true);
        auto* cellIs = Sheet.Rules()->Add<TCellIs>(TRect(0, 0, 0, 4));
        cellIs->SetComparisonOperator(cicoGreaterThan);
        cellIs->SetExpression(QStringLiteral("5"));
        Sheet.Rules()->Add<TTopBottom>(TRect(2, 0, 2, 4));
        Sheet.Rules()->Add<TDataBar>(TRect(4, 0, 4, 4));
        Sheet.Rules()->Add<TTopBottom>()->SetValue(3);
        History()->Clear();
        Before = DescribeAll(Sheet.Sheet);
    }
    TgmSpreadSheetHistory* History() { return Sheet.Book.History(); }
    // Gives the rule as the sheet holds it, which can differ from the helper's working list until
    // Apply.
    TgmSpreadSheetCustomConditionalFormattingRule* Rule(int AIndex) { return Sheet.Rules()->GetRule(AIndex); }
    // Each helper is one session of the manager. Destroying it without ApplyChanges is the Cancel
    // of these tests, which is why many of them open it in a block of its own.
    std::unique_ptr<TRulesManagerHelper> Open() { return std::make_unique<TRulesManagerHelper>(Sheet.Rules(), &Listener); }
    // The working list's rules as indexes of the rules at opening.
    static QStringList Listed(const TRulesManagerHelper& AHelper, const std::function<void(const TRulesManagerHelper::TEnumRulesProc&)>& AEnum)
    {
        // Collects the area text of each rule that the enumeration hands over, in its order. A
        // rule without areas adds an empty string.
        QStringList names;
        AEnum([&names](TInfo* AInfo) { names << AInfo->Rule()->Areas().ToString(); });
        return names;
    }
    static QStringList Working(const TRulesManagerHelper& AHelper)
    {
        return Listed(AHelper, [&AHelper](const TRulesManagerHelper::TEnumRulesProc& AProc) { AHelper.PopulateRules(AProc); });
    }

    TRuleSheet Sheet;
    TListener Listener;
    QStringList Before;
};

// One edit of the working copy for each row, run on a freshly opened helper.
struct TEdit
{
    // Names the row in the trace of a failure, since all rows run through the same test body.
    const char* Name;
    std::function<void(TRulesManagerHelper&)> Run;
};

// A row added here must set HasChanges and alter what DescribeAll reports, because the test
// asserts both. It runs twice, each time on a fresh helper over the same four rules, so indexes
// refer to the opening order.
const TEdit Edits[] = {
    {"delete", [](TRulesManagerHelper& H) { H.Delete(H.RuleInfos(1)); }},
    {"move down by key", [](TRulesManagerHelper& H) { H.MoveTo(H.RuleInfos(0), H.RuleInfos(1), true); }},
    {"move up by drop", [](TRulesManagerHelper& H) { H.MoveTo(H.RuleInfos(2), H.RuleInfos(0), false); }},
    {"stop if true", [](TRulesManagerHelper& H) { H.RuleInfos(0)->SetStopIfTrue(true), H.SetHasChanges(true); }},
    {"new areas",
     [](TRulesManagerHelper& H) {
         TgmSpreadSheetAreaList areas;
         areas.AssignFromString(QStringLiteral("B2:B3;D4"));
         H.SetAreas(H.RuleInfos(1), areas);
     }},
    {"clone", [](TRulesManagerHelper& H) { H.Add(H.RuleInfos(0)->Rule()->Clone()); }},
    {"replace by another kind",
     [](TRulesManagerHelper& H) {
         // The new rule is first created in the formatting and only then handed to Replace, so the
         // sheet holds five rules until Apply.
         auto* rule = H.ConditionalFormatting()->Add<TgmSpreadSheetConditionalFormattingRuleUniqueValues>(
             TRect(0, 0, 0, 4));
         H.Replace(H.RuleInfos(0), rule);
     }},
};

TEST_F(RulesManagerModelTest, ApplyIsOneUndoStepAndCancelLeavesTheSheetAlone)
{
    // Each round ends with the sheet as it was and an empty history, so the rows do not depend on
    // one another.
    for (const TEdit& edit : Edits) {
        SCOPED_TRACE(edit.Name);
        QStringList applied;
        {
            auto helper = Open();
            edit.Run(*helper);
            EXPECT_TRUE(helper->HasChanges());
            // New rules and copies join the sheet at once (unpainted, inside
            // the transaction); everything else waits for Apply.
            if (Sheet.Rules()->RuleCount() == Before.size()) {
                // This is reached by the edits that leave the sheet's rule count at 4: delete, the
                // moves and Stop If True. New areas, clone and replace have already added a rule
                // to the sheet.
                EXPECT_EQ(DescribeAll(Sheet.Sheet), Before) << "the sheet's rules wait for Apply";
            }
            helper->ApplyChanges();
            EXPECT_FALSE(helper->HasChanges());
            applied = DescribeAll(Sheet.Sheet);
            // Guards the undo checks below, which would hold trivially if the edit had changed
            // nothing.
            EXPECT_NE(applied, Before);
            EXPECT_EQ(Working(*helper).size(), applied.size());
        }
        // The helper is gone by now; its destruction must drop only what came after the last
        // Apply.
        EXPECT_EQ(DescribeAll(Sheet.Sheet), applied) << "closing after Apply keeps it";
        ASSERT_EQ(History()->UndoActionCount(), 1);
        EXPECT_EQ(History()->UndoActions(0)->Description(), "Change Conditional Formatting");
        History()->Undo(1);
        EXPECT_EQ(DescribeAll(Sheet.Sheet), Before);
        History()->Redo(1);
        EXPECT_EQ(DescribeAll(Sheet.Sheet), applied);
        // The second undo brings the sheet back to the snapshot for the cancelled run, and
        // clearing the history then also removes the step left for redo.
        History()->Undo(1);
        History()->Clear();

        {
            auto helper = Open();
            edit.Run(*helper);
        }
        EXPECT_EQ(DescribeAll(Sheet.Sheet), Before) << "cancelled";
        EXPECT_EQ(History()->UndoActionCount(), 0);
    }
}

TEST_F(RulesManagerModelTest, ApplyWithoutChangesAndTwoAppliesCountAsTheyShould)
{
    {
        auto helper = Open();
        helper->ApplyChanges();
    }
    EXPECT_EQ(History()->UndoActionCount(), 0) << "OK without changes";

    QStringList afterFirst;
    {
        auto helper = Open();
        // Index 0 is a different rule each time, as the working list closes up: A1:A5, then C1:C5,
        // then E1:E5.
        helper->Delete(helper->RuleInfos(0));
        helper->ApplyChanges();
        afterFirst = DescribeAll(Sheet.Sheet);
        helper->Delete(helper->RuleInfos(0));
        helper->ApplyChanges();
        helper->Delete(helper->RuleInfos(0));
        // Cancel: the third deletion is dropped, the applied two stay.
    }
    // Two of the four deletions possible were applied, so E1:E5 and the rule without areas remain.
    EXPECT_EQ(Sheet.Rules()->RuleCount(), 2);
    ASSERT_EQ(History()->UndoActionCount(), 2);
    // Each Apply is a step of its own, so one undo returns to the state between the two.
    History()->Undo(1);
    EXPECT_EQ(DescribeAll(Sheet.Sheet), afterFirst);
    History()->Undo(1);
    EXPECT_EQ(DescribeAll(Sheet.Sheet), Before);
}

TEST_F(RulesManagerModelTest, DisplayModesListTheirRulesAndMovesKeepHiddenRulesInPlace)
{
    auto helper = Open();
    const auto inArea = [&](const TRect& AArea) {
        return Listed(*helper, [&](const TRulesManagerHelper::TEnumRulesProc& AProc) { helper->PopulateRulesInArea(AArea, AProc); });
    };
    // The area is A1:C1, which touches the first two rules. The next one, B1:B10, touches none,
    // and the rule without areas is not listed for it either.
    EXPECT_EQ(inArea(TRect(0, 0, 2, 0)), QStringList({"A1:A5", "C1:C5"}));
    EXPECT_EQ(inArea(TRect(1, 0, 1, 9)), QStringList());
    // The whole sheet: a rule without areas is listed too, so that it can
    // be edited or deleted.
    EXPECT_EQ(Working(*helper), QStringList({"A1:A5", "C1:C5", "E1:E5", ""}));

    // Shown: A1:A5 and E1:E5; the data bar moves up before the rule shown
    // above it, and C1:C5, hidden, stays behind A1:A5.
    helper->MoveTo(helper->RuleInfos(2), helper->RuleInfos(0), false);
    // RuleInfos counts in the whole working list, hidden rules included, and its indexes follow
    // every move: index 0 is now E1:E5 and index 1 is A1:A5.
    EXPECT_EQ(Working(*helper), QStringList({"E1:E5", "A1:A5", "C1:C5", ""}));
    // With true the rule goes directly after the target, with false directly before it. E1:E5 thus
    // lands between A1:A5 and C1:C5.
    helper->MoveTo(helper->RuleInfos(0), helper->RuleInfos(1), true);
    EXPECT_EQ(Working(*helper), QStringList({"A1:A5", "E1:E5", "C1:C5", ""}));
    helper->ApplyChanges();
    EXPECT_EQ(Rule(1)->Areas().ToString(), "E1:E5");

    helper->Delete(helper->RuleInfos(3));
    helper->ApplyChanges();
    EXPECT_EQ(Sheet.Rules()->RuleCount(), 3) << "the rule without areas can be deleted";
}

TEST_F(RulesManagerModelTest, WorkingEditsReachTheSheetOnlyThroughCopies)
{
    auto helper = Open();
    // The info stays the same object while the rule behind it is exchanged, so the pointer can be
    // used throughout the test.
    TInfo* cellIs = helper->RuleInfos(0);
    TInfo* dataBar = helper->RuleInfos(2);
    EXPECT_TRUE(cellIs->StopIfTrueSupported());
    EXPECT_FALSE(dataBar->StopIfTrueSupported());
    // A data bar does not support the flag, so setting it has no effect.
    dataBar->SetStopIfTrue(true);
    EXPECT_FALSE(dataBar->StopIfTrue());
    EXPECT_EQ(cellIs->Details(), Rule(0)->GetDetails());

    // Kept to show that the sheet's own rule still has its old areas after the working copy
    // received new ones.
    TgmSpreadSheetCustomConditionalFormattingRule* original = Rule(0);
    cellIs->SetStopIfTrue(true);
    TgmSpreadSheetAreaList areas;
    areas.AssignFromString(QStringLiteral("B1:B2"));
    helper->SetAreas(cellIs, areas);
    EXPECT_NE(cellIs->Rule(), original) << "a rule present before is replaced by a copy";
    EXPECT_EQ(original->Areas().ToString(), "A1:A5");
    EXPECT_TRUE(cellIs->StopIfTrue()) << "the working flag carries over to the copy";
    TgmSpreadSheetCustomConditionalFormattingRule* copy = cellIs->Rule();
    areas.AssignFromString(QStringLiteral("B1:B3"));
    helper->SetAreas(cellIs, areas);
    EXPECT_EQ(cellIs->Rule(), copy) << "a copy made in this session takes the areas itself";

    const int rebuilds = Listener.Rebuilds;
    helper->ApplyChanges();
    EXPECT_GT(Listener.Rebuilds, rebuilds);
    // The copy takes the place of the original on Apply, so the count is back at four.
    ASSERT_EQ(Sheet.Rules()->RuleCount(), 4);
    // The very object edited in the session ends up in the sheet; Apply does not clone it again.
    EXPECT_EQ(Rule(0), copy);
    EXPECT_EQ(Rule(0)->Areas().ToString(), "B1:B3");
    EXPECT_TRUE(Rule(0)->StopIfTrue());
    // The expression set as "5" reads back with a leading equals sign, and the copy has kept it.
    EXPECT_EQ(static_cast<TCellIs*>(Rule(0))->Expression(), "=5");
}

TEST_F(RulesManagerModelTest, HasChangesIsReportedOnlyWhenItFlips)
{
    auto helper = Open();
    EXPECT_EQ(Listener.Flags, 0);
    helper->Delete(helper->RuleInfos(0));
    helper->Delete(helper->RuleInfos(0));
    // The second deletion finds the flag already set and reports nothing. Apply then clears it,
    // which is the second report.
    EXPECT_EQ(Listener.Flags, 1);
    helper->ApplyChanges();
    EXPECT_EQ(Listener.Flags, 2);
    EXPECT_FALSE(helper->HasChanges());
}

} // namespace
