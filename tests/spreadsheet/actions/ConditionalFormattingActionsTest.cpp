// The Clear commands of conditional formatting: which areas each rule keeps,
// which rules go, and the undo steps they leave.
#include "ActionFixture.h"

#include "spreadsheet/actions/ConditionalFormattingActions.h"
#include "spreadsheet/model/SheetConditionalFormatting.h"
#include "spreadsheet/model/conditional/ConditionalFormattingStyleRules.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/references/ReferenceParser.h"
#include "support/QtPrinters.h"

namespace {

using TUnique = TgmSpreadSheetConditionalFormattingRuleUniqueValues;

class ConditionalFormattingActionsTest : public TActionFixture
{
protected:
    TgmSpreadSheetConditionalFormatting* Rules() const { return Sheet->ConditionalFormatting(); }
    // One rule per text of areas ("" for a rule without areas).
    void AddRules(std::initializer_list<const char*> AAreas)
    {
        for (const char* text : AAreas) {
            TgmSpreadSheetAreaList areas;
            areas.AssignFromString(QLatin1String(text));
            Rules()->Add<TUnique>()->SetAreas(areas);
        }
        Book.History()->Clear();
    }
    QStringList Areas() const
    {
        QStringList result;
        for (int i = 0; i < Rules()->RuleCount(); ++i)
            result << Rules()->GetRule(i)->Areas().ToString();
        return result;
    }
};

TEST_F(ConditionalFormattingActionsTest, ClearFromSelectedCellsCutsTheSelectionOutOfEveryRule)
{
    struct TCase
    {
        const char* Selection;
        std::initializer_list<const char*> Before;
        QStringList After;
    };
    const TCase cases[] = {
        // Split around the hole; the part inside goes.
        {"B2:C3", {"A1:D4"}, {"A1:A4;D1:D4;B1:C1;B4:C4"}},
        // An area inside the selection goes; a rule left without areas goes
        // with it, a rule that never had areas stays.
        {"B2:C3", {"B2:B3", "A1:A1;C2:C2", ""}, {"A1", ""}},
        // Areas outside are untouched; a crossing one keeps what is outside.
        {"A1:A10", {"C1:C5", "A5:B6"}, {"C1:C5", "B5:B6"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Selection);
        Rules()->Clear();
        AddRules(c.Before);
        const QStringList before = Areas();
        Select(gmSpreadSheetParseAreaReference(QLatin1String(c.Selection)));
        auto* clear = Make<TgmSpreadSheetConditionalFormattingClearRulesFromSelectedCells>();
        ASSERT_TRUE(Enabled(clear));
        clear->trigger();
        EXPECT_EQ(Areas(), c.After);
        ASSERT_EQ(Book.History()->UndoActionCount(), 1) << "one step";
        Book.History()->Undo(1);
        EXPECT_EQ(Areas(), before);
    }
}

TEST_F(ConditionalFormattingActionsTest, ClearFromEntireSheetIsOneStepAndNoneWithoutRules)
{
    Select(TRect(0, 0, 0, 0));
    auto* clear = Make<TgmSpreadSheetConditionalFormattingClearRulesFromEntireSheet>();
    Book.History()->Clear();
    Book.SetModified(false);
    clear->trigger();
    EXPECT_EQ(Book.History()->UndoActionCount(), 0) << "nothing to clear, nothing to undo";
    EXPECT_FALSE(Book.Modified());

    AddRules({"A1:B2", "", "C3"});
    clear->trigger();
    EXPECT_EQ(Rules()->RuleCount(), 0);
    ASSERT_EQ(Book.History()->UndoActionCount(), 1);
    Book.History()->Undo(1);
    EXPECT_EQ(Areas(), QStringList({"A1:B2", "", "C3"}));
}

TEST_F(ConditionalFormattingActionsTest, CommandsFollowTheFormattingRule)
{
    Select(TRect(0, 0, 1, 1));
    auto* clear = Make<TgmSpreadSheetConditionalFormattingClearRulesFromSelectedCells>();
    auto* manager = Make<TgmSpreadSheetShowConditionalFormattingRulesManager>();
    EXPECT_TRUE(Enabled(clear));
    EXPECT_TRUE(Enabled(manager));
    Book.OptionsBehavior()->SetEditing(false);
    EXPECT_FALSE(Enabled(clear));
    EXPECT_FALSE(Enabled(manager));
    Book.OptionsBehavior()->SetEditing(true);
    Sheet->OptionsProtection()->SetProtected(true);
    EXPECT_FALSE(Enabled(clear)) << "the selection holds locked cells";
}

} // namespace
