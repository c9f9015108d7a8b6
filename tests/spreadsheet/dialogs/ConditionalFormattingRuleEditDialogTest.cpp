// The rule editor on widgets (offscreen): the type it starts with, the
// formula checks of OK, the rank and percent limits, the average list, and
// a cell-value rule saved onto the selection.
#include "spreadsheet/dialogs/ConditionalFormattingRuleEditDialog.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/base/DialogMessages.h"
#include "spreadsheet/model/history/History.h"
#include "support/QtPrinters.h"
#include "support/RuleSheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

using TForm = TfrmSpreadSheetConditionalFormattingRuleEditDialog;
using TCellIs = TgmSpreadSheetConditionalFormattingRuleCellIs;
using TTopBottom = TgmSpreadSheetConditionalFormattingRuleTopBottomValues;
using TAverage = TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverage;

struct RuleEditDialogTest : ::testing::Test
{
    RuleEditDialogTest()
    {
        Sheet.Book.OptionsBehavior()->SetHistory(true);
        Sheet.PutColumn(0, 0, {1, 5, 9});
        Sheet.Sheet->Selection()->Clear();
        Sheet.Sheet->Selection()->Add(TRect(0, 0, 0, 2), {}, 0, 0);
        Sheet.Book.History()->Clear();
        Form = std::make_unique<TForm>(nullptr);
        Form->Initialize(Sheet.Rules());
        Form->show();
    }
    QString Check()
    {
        QString message;
        return Form->Validate(message) ? QStringLiteral("ok") : message;
    }

    TRuleSheet Sheet;
    std::unique_ptr<TForm> Form;
};

TEST_F(RuleEditDialogTest, StartsOnTheFirstTypeOfTheSortedList)
{
    ASSERT_EQ(Form->RuleTypes()->count(), ConditionalFormattingRuleTypeCount);
    EXPECT_EQ(Form->RuleTypes()->currentRow(), 0);
    EXPECT_EQ(Form->Helper()->SelectedRuleInfo()->Name(), Form->RuleTypes()->item(0)->text());
    if (Form->RuleTypes()->item(0)->text() == QLatin1String("Format all cells based on their values via data bar")) {
        EXPECT_EQ(Form->Helper()->SelectedRuleInfo()->RuleType(), cfrtDataBar);
    }
    EXPECT_EQ(Check(), "ok") << "a data bar with its defaults";
}

TEST_F(RuleEditDialogTest, OkChecksTheFormulasOfTheChosenType)
{
    const QString invalid = sgmConditionalFormattingRuleEditDialogErrorInvalidExpression.Text();
    Form->SelectRuleType(cfrtCellIs);
    EXPECT_TRUE(Form->Expression1()->isVisibleTo(Form.get()));
    struct TCase
    {
        TgmSpreadSheetConditionalFormattingRuleCellIsComparisonOperator Operator;
        const char* First;
        const char* Second;
        bool Valid;
    };
    const TCase cases[] = {
        {cicoGreaterThan, "", "", false},
        {cicoGreaterThan, "5", "1/0", true},
        {cicoBetween, "5", "", false},
        {cicoBetween, "1", "9", true},
        {cicoNotBetween, "1", "1/0", false},
        {cicoEqual, "=1/0", "", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(int(c.Operator)).arg(c.First, c.Second).toStdString());
        Form->Operator()->setCurrentIndex(Form->Operator()->findData(int(c.Operator)));
        EXPECT_EQ(Form->Expression2()->isVisibleTo(Form.get()), c.Operator == cicoBetween || c.Operator == cicoNotBetween);
        Form->Expression1()->setText(QLatin1String(c.First));
        Form->Expression2()->setText(QLatin1String(c.Second));
        EXPECT_EQ(Check(), c.Valid ? QStringLiteral("ok") : invalid);
    }
    Form->SelectRuleType(cfrtExpression);
    Form->Expression1()->setText(QStringLiteral("A1>5"));
    EXPECT_EQ(Check(), "ok");
    Form->Expression1()->setText(QStringLiteral("A1/0"));
    EXPECT_EQ(Check(), invalid);
}

TEST_F(RuleEditDialogTest, RanksUpToAThousandAndPercentsUpToAHundred)
{
    auto* rule = Sheet.Rules()->Add<TTopBottom>(TRect(0, 0, 0, 2));
    rule->SetValue(500);
    Form->LoadRule(*rule);
    EXPECT_TRUE(Form->Rank()->isVisibleTo(Form.get()));
    EXPECT_EQ(Form->Rank()->maximum(), 1000);
    EXPECT_EQ(Form->Rank()->value(), 500) << "editing a rank-500 rule keeps 500";
    Form->Percents()->setChecked(true);
    EXPECT_EQ(Form->Rank()->maximum(), 100);
    EXPECT_EQ(static_cast<TTopBottom*>(Form->Helper()->SelectedRulePreview())->Value(), 100);
}

TEST_F(RuleEditDialogTest, TheAverageListHasTenEntries)
{
    auto* rule = Sheet.Rules()->Add<TAverage>(TRect(0, 0, 0, 2));
    rule->SetComparisonOperator(abacoBelowAverageOnStandardDeviation);
    rule->SetStandardDeviationLevel(2);
    Form->LoadRule(*rule);
    EXPECT_EQ(Form->AverageOperator()->count(), 10);
    EXPECT_EQ(Form->AverageOperator()->currentIndex(), 7) << "two standard deviations below";
    Form->AverageOperator()->setCurrentIndex(3);
    auto* preview = static_cast<TAverage*>(Form->Helper()->SelectedRulePreview());
    EXPECT_EQ(preview->ComparisonOperator(), abacoBelowOrEqualAverage);
    Form->AverageOperator()->setCurrentIndex(8);
    EXPECT_EQ(preview->ComparisonOperator(), abacoAboveAverageOnStandardDeviation);
    EXPECT_EQ(preview->StandardDeviationLevel(), 3);
}

TEST_F(RuleEditDialogTest, ACellValueRuleIsSavedOnTheSelectionAsOneStep)
{
    Form->SelectRuleType(cfrtCellIs);
    Form->Operator()->setCurrentIndex(Form->Operator()->findData(int(cicoGreaterThan)));
    Form->Expression1()->setText(QStringLiteral("4"));
    ASSERT_EQ(Check(), "ok");
    TgmSpreadSheetCustomConditionalFormattingRule* rule = nullptr;
    Form->SaveChanges(rule);
    Form.reset();
    ASSERT_EQ(Sheet.Rules()->RuleCount(), 1);
    EXPECT_EQ(Sheet.Rules()->GetRule(0), rule);
    EXPECT_EQ(rule->Areas().ToString(), "A1:A3");
    EXPECT_EQ(static_cast<TCellIs*>(rule)->Expression(), "=4");
    EXPECT_EQ(Sheet.Cells(TRect(0, 0, 0, 2), [](auto& AStyled) { return AStyled.Matched; }), "A2 A3");
    EXPECT_EQ(Sheet.Book.History()->UndoActionCount(), 1);
}

} // namespace
