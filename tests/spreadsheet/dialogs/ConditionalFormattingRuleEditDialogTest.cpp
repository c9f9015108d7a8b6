// The rule editor on widgets (offscreen): the type it starts with, the
// formula checks of OK, the rank and percent limits, the average list, a
// cell-value rule saved onto the selection, the pages of colour scales, data
// bars and icon sets with their order checks, and Format... in Format Cells
// or the data bar dialog.
#include "spreadsheet/dialogs/ConditionalFormattingRuleEditDialog.h"
#include "platform/widgets/ColorComboBox.h"
#include "spreadsheet/dialogs/CellStyleEditDialog.h"
#include "spreadsheet/dialogs/ConditionalFormattingDataBarRuleStyleEditDialog.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/dialogs/controllers/DialogMessages.h"
#include "spreadsheet/model/history/History.h"
#include "support/QtPrinters.h"
#include "support/RuleSheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using TRuleEditForm = TfrmSpreadSheetConditionalFormattingRuleEditDialog;
using TCellIs = TgmSpreadSheetConditionalFormattingRuleCellIs;
using TTopBottom = TgmSpreadSheetConditionalFormattingRuleTopBottomValues;
using TAverage = TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverage;

// Each test starts with 1, 5 and 9 in A1:A3, that range selected and a form already bound to the
// sheet's rules. Members are destroyed in reverse order of declaration, so Form goes before Sheet;
// with the two swapped, the form would be torn down after the rules it was initialised with.
struct RuleEditDialogTest : ::testing::Test
{
    RuleEditDialogTest()
    {
        // History has to be on before the editor saves anything, since the tests count and undo
        // steps.
        Sheet.Book.OptionsBehavior()->SetHistory(true);
        Sheet.PutColumn(0, 0, {1, 5, 9});
        // Clearing first makes A1:A3 the only selected area; a new rule takes its areas from the
        // selection.
        Sheet.Sheet->Selection()->Clear();
        Sheet.Sheet->Selection()->Add(TRect(0, 0, 0, 2), {}, 0, 0);
        // Drops whatever the setup recorded, so a later count of one step can only come from the
        // save.
        Sheet.Book.History()->Clear();
        Form = std::make_unique<TRuleEditForm>(nullptr);
        Form->Initialize(Sheet.Rules());
        Form->show();
    }
    // Folds the result and the message into one string, so a failed comparison shows which error
    // came up and not just that there was one.
    QString Check()
    {
        QString message;
        return Form->Validate(message) ? QStringLiteral("ok") : message;
    }
    // isVisibleTo tells whether the widget would show if the form did, so the answer depends on
    // what was hidden inside the form and not on the state of the window.
    bool Shown(QWidget* AWidget) const { return AWidget->isVisibleTo(Form.get()); }
    // Presses Format... and lets AAct work the dialog it opens.
    template <typename TDialog>
    void Format(std::function<void(TDialog&)> AAct)
    {
        // click() does not return while the modal dialog is open, so the callback is queued first
        // and runs inside the dialog's own event loop. AAct must end with accept() or reject();
        // otherwise the dialog stays open and the click never comes back.
        QTimer::singleShot(0, [AAct] {
            auto* dialog = dynamic_cast<TDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            AAct(*dialog);
        });
        Form->FormatButton()->click();
    }
    // A stop's value typed and left, as the user does.
    static void Type(QLineEdit* AEdit, const QString& AText)
    {
        // setText alone does not emit editingFinished, so the signal is sent by hand to run what
        // the form does when the user leaves the field.
        AEdit->setText(AText);
        Q_EMIT AEdit->editingFinished();
    }
    static void ChooseStopType(QComboBox* ABox, TgmSpreadSheetConditionalFormattingRuleCustomScaleStopValueType AType)
    {
        // Finds the entry by the enum value kept as item data, because the position of a type
        // differs between lists: the midpoint has no limit entry in front.
        ABox->setCurrentIndex(ABox->findData(int(AType)));
    }

    TRuleSheet Sheet;
    // A pointer, so that a test can destroy the form early and look at what remains in the sheet
    // without it.
    std::unique_ptr<TRuleEditForm> Form;
};

TEST_F(RuleEditDialogTest, StartsOnTheFirstTypeOfTheSortedList)
{
    // Stops the test here if the list is wrong, since the next lines read item 0.
    ASSERT_EQ(Form->RuleTypes()->count(), ConditionalFormattingRuleTypeCount);
    EXPECT_EQ(Form->RuleTypes()->currentRow(), 0);
    // The rows are sorted by text, so this ties the row on screen to the rule type the helper
    // really holds.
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
        // Whether OK lets the two formulas through under this operator.
        bool Valid;
    };
    // The same "1/0" passes as second formula of "greater than", which does not use it, and fails
    // under "not between", which does. "=1/0" fails although it is well formed, because its value
    // is an error.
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
        // Only the two range operators take a second operand, so the second field must come and go
        // with the operator.
        EXPECT_EQ(Form->Expression2()->isVisibleTo(Form.get()), c.Operator == cicoBetween || c.Operator == cicoNotBetween);
        // No editingFinished is sent here, so the check has to work on the text as it stands in
        // the fields.
        Form->Expression1()->setText(QLatin1String(c.First));
        // Filled even while the field is hidden: a leftover text there must not block OK.
        Form->Expression2()->setText(QLatin1String(c.Second));
        EXPECT_EQ(Check(), c.Valid ? QStringLiteral("ok") : invalid);
    }
    Form->SelectRuleType(cfrtExpression);
    // A1 holds 1, so the formula gives FALSE. That is still a value, and a value is all the check
    // asks for.
    Form->Expression1()->setText(QStringLiteral("A1>5"));
    EXPECT_EQ(Check(), "ok");
    // Well formed, but 1 divided by 0 is an error value, so it is refused like an empty field.
    Form->Expression1()->setText(QStringLiteral("A1/0"));
    EXPECT_EQ(Check(), invalid);
}

TEST_F(RuleEditDialogTest, RanksUpToAThousandAndPercentsUpToAHundred)
{
    auto* rule = Sheet.Rules()->Add<TTopBottom>(TRect(0, 0, 0, 2));
    // 500 fits the rank limit of 1000 but not the percent limit of 100, so it shows which of the
    // two is in force while the rule is loaded.
    rule->SetValue(500);
    Form->LoadRule(*rule);
    EXPECT_TRUE(Form->Rank()->isVisibleTo(Form.get()));
    EXPECT_EQ(Form->Rank()->maximum(), 1000);
    EXPECT_EQ(Form->Rank()->value(), 500) << "editing a rank-500 rule keeps 500";
    // Ticking the box lowers the maximum from 1000 to 100. A spin box pulls its value into a new
    // range, so 500 becomes 100.
    Form->Percents()->setChecked(true);
    EXPECT_EQ(Form->Rank()->maximum(), 100);
    // The pulled-in value must reach the preview too, or the rule would be saved with 500 percent.
    EXPECT_EQ(static_cast<TTopBottom*>(Form->Helper()->SelectedRulePreview())->Value(), 100);
}

TEST_F(RuleEditDialogTest, TheAverageListHasTenEntries)
{
    auto* rule = Sheet.Rules()->Add<TAverage>(TRect(0, 0, 0, 2));
    // Operator and level together pick one list entry: the operator says below by deviations, the
    // level says how many.
    rule->SetComparisonOperator(abacoBelowAverageOnStandardDeviation);
    rule->SetStandardDeviationLevel(2);
    Form->LoadRule(*rule);
    EXPECT_EQ(Form->AverageOperator()->count(), 10);
    EXPECT_EQ(Form->AverageOperator()->currentIndex(), 7) << "two standard deviations below";
    Form->AverageOperator()->setCurrentIndex(3);
    // Taken once and read after both choices below, so the list has to change this preview in
    // place and not replace it.
    auto* preview = static_cast<TAverage*>(Form->Helper()->SelectedRulePreview());
    EXPECT_EQ(preview->ComparisonOperator(), abacoBelowOrEqualAverage);
    // One entry sets two properties: entry 8 stands for above the average and for three
    // deviations.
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
    // The pointer goes in by reference: null on entry means a new rule, and on return it names the
    // rule that was saved.
    Form->SaveChanges(rule);
    // The form is destroyed before the rules are counted, so a count of one shows both that no
    // preview is left behind and that the saved rule outlives the editor.
    Form.reset();
    ASSERT_EQ(Sheet.Rules()->RuleCount(), 1);
    EXPECT_EQ(Sheet.Rules()->GetRule(0), rule);
    EXPECT_EQ(rule->Areas().ToString(), "A1:A3");
    // The text was typed as "4"; the rule keeps it as a formula with a leading equals sign.
    EXPECT_EQ(static_cast<TCellIs*>(rule)->Expression(), "=4");
    // Of 1, 5 and 9 only the last two are greater than 4.
    EXPECT_EQ(Sheet.Cells(TRect(0, 0, 0, 2), [](auto& AStyled) { return AStyled.Matched; }), "A2 A3");
    // Creating the rule and setting its operator and formula must be undone together, so they
    // count as a single step.
    EXPECT_EQ(Sheet.Book.History()->UndoActionCount(), 1);
}

TEST_F(RuleEditDialogTest, ATypeChosenInTheListIsTakenOnTheNextTurnOfTheEventLoop)
{
    // The start must differ from the type chosen below, or the check for a delayed change would
    // prove nothing.
    ASSERT_EQ(Form->Helper()->SelectedRuleInfo()->RuleType(), cfrtDataBar);
    // The rows are sorted by text, so the row of a type is found through the type number in its
    // user data.
    for (int row = 0; row < Form->RuleTypes()->count(); ++row)
        if (Form->RuleTypes()->item(row)->data(Qt::UserRole).toInt() == cfrtCellIs)
            Form->RuleTypes()->setCurrentRow(row);
    EXPECT_EQ(Form->Helper()->SelectedRuleInfo()->RuleType(), cfrtDataBar) << "the list finishes its focus change first";
    // Delivers the queued change without running a full event loop; before this call the helper
    // still holds the old type.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Form->Helper()->SelectedRuleInfo()->RuleType(), cfrtCellIs);
    EXPECT_TRUE(Shown(Form->Expression1()));
}

TEST_F(RuleEditDialogTest, EachStopTypeShowsItsOwnControls)
{
    struct TCase
    {
        TgmSpreadSheetConditionalFormattingRuleType Type;
        // Each flag is the expected visibility of one control or group. The stop type boxes need
        // no flag, as they follow from the type below.
        bool Midpoint, Colors, BarOnly, IconRows, Format, Preview;
    };
    const TCase cases[] = {
        {cfrtTwoColorScale, false, true, false, false, false, true},
        {cfrtThreeColorScale, true, true, false, false, false, true},
        {cfrtDataBar, false, false, true, false, true, true},
        {cfrtIconSet, false, false, false, true, false, false},
        {cfrtUniqueValues, false, false, false, false, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Type));
        // Unlike a choice in the list, this switches at once, so no posted events have to be sent
        // before the checks.
        Form->SelectRuleType(c.Type);
        // A data bar shares the page of the colour scales: it has a minimum and a maximum stop,
        // but no midpoint and no colour boxes.
        const bool scale = c.Type == cfrtTwoColorScale || c.Type == cfrtThreeColorScale || c.Type == cfrtDataBar;
        EXPECT_EQ(Shown(Form->ScaleStopType(0)), scale);
        EXPECT_EQ(Shown(Form->ScaleStopGroup(1)), c.Midpoint);
        EXPECT_EQ(Shown(Form->ScaleStopColor(0)), c.Colors);
        EXPECT_EQ(Shown(Form->ShowBarOnly()), c.BarOnly);
        EXPECT_EQ(Shown(Form->IconSetRows()), c.IconRows);
        EXPECT_EQ(Shown(Form->FormatButton()), c.Format);
        EXPECT_EQ(Shown(Form->PreviewBox()), c.Preview);
    }
}

TEST_F(RuleEditDialogTest, ScaleStopsAreEditedInPlaceAndCheckedInOrder)
{
    const QString incorrectOrder = sgmConditionalFormattingRuleEditDialogErrorIncorrectStopsOrder.Text();
    Form->SelectRuleType(cfrtThreeColorScale);
    // The edits below are checked on the preview itself. The pointer is good as long as the type
    // is not changed and nothing is saved.
    auto* scale = static_cast<TgmSpreadSheetConditionalFormattingRuleThreeColorScale*>(Form->Helper()->SelectedRulePreview());
    QLineEdit* minimum = Form->ScaleStopValue(0);
    EXPECT_EQ(Form->ScaleStopType(1)->currentText(), "Percentile") << "a new midpoint sits in the middle of the data";
    EXPECT_EQ(Form->ScaleStopValue(1)->text(), "50");
    EXPECT_EQ(scale->MiddleValue()->ValueType(), cssvtPercentile);

    // A limit value comes from the data, so there is nothing to type: the field is emptied and
    // disabled.
    ChooseStopType(Form->ScaleStopType(0), cssvtLimitValue);
    EXPECT_FALSE(minimum->isEnabled());
    EXPECT_EQ(minimum->text(), "");
    EXPECT_EQ(scale->MinValue()->ValueType(), cssvtLimitValue);
    ChooseStopType(Form->ScaleStopType(0), cssvtPercent);
    EXPECT_TRUE(minimum->isEnabled());
    EXPECT_EQ(minimum->text(), "0") << "the percent default of the minimum";
    // 150 is beyond 100 percent. The stop keeps 100, and the field is then filled from the stop,
    // so the user sees what will be saved.
    Type(minimum, QStringLiteral("150"));
    EXPECT_EQ(minimum->text(), "100") << "as the stop took it";
    EXPECT_EQ(scale->MinValue()->Value().ToInteger(), 100);
    Form->ScaleStopColor(1)->SetColor(clRed);
    EXPECT_EQ(scale->MiddleValue()->Color(), clRed);

    // 10, 5 and the highest value: the midpoint is below the minimum.
    ChooseStopType(Form->ScaleStopType(0), cssvtValue);
    // Set without editingFinished, as if the cursor were still in the field. The check has to
    // carry the text to the stop before it compares.
    minimum->setText(QStringLiteral("10"));
    ChooseStopType(Form->ScaleStopType(1), cssvtValue);
    Form->ScaleStopValue(1)->setText(QStringLiteral("5"));
    // The highest value takes no part in the comparison, so only 10 against 5 decides the result.
    ChooseStopType(Form->ScaleStopType(2), cssvtLimitValue);
    EXPECT_EQ(Check(), incorrectOrder) << "OK takes what is still being typed";
    // Shows that the check itself brought the typed 10 into the preview.
    EXPECT_EQ(scale->MinValue()->Value().ToDouble(), 10);
    // With a formula in the middle and a limit at the top, 10 is the only number left and has
    // nothing to be compared with.
    ChooseStopType(Form->ScaleStopType(1), cssvtFormula);
    Type(Form->ScaleStopValue(1), QStringLiteral("A1*100"));
    EXPECT_EQ(Form->ScaleStopValue(1)->text(), "=A1*100");
    EXPECT_EQ(Check(), "ok") << "a formula is not compared";

    // Saved and opened again, the page shows the same stops.
    TgmSpreadSheetCustomConditionalFormattingRule* rule = nullptr;
    Form->SaveChanges(rule);
    // The first form goes before the second opens, so the second can show only what was saved in
    // the rule.
    Form.reset();
    TRuleEditForm reopened(nullptr);
    reopened.Initialize(Sheet.Rules());
    reopened.LoadRule(*rule);
    EXPECT_EQ(reopened.ScaleStopType(0)->currentData().toInt(), cssvtValue);
    EXPECT_EQ(reopened.ScaleStopValue(0)->text(), "10");
    EXPECT_EQ(reopened.ScaleStopValue(1)->text(), "=A1*100");
    EXPECT_EQ(reopened.ScaleStopColor(1)->Color(), clRed);
    EXPECT_EQ(reopened.ScaleStopType(2)->currentText(), "Highest Value");
}

TEST_F(RuleEditDialogTest, ADataBarShowsNoColoursButShowBarOnly)
{
    Form->SelectRuleType(cfrtDataBar);
    auto* dataBar = static_cast<TgmSpreadSheetConditionalFormattingRuleDataBar*>(Form->Helper()->SelectedRulePreview());
    // The box and the property are opposites: ticked means the value is not shown.
    Form->ShowBarOnly()->setChecked(true);
    EXPECT_FALSE(dataBar->ShowValue());
    // Positions 0 and 2 are the minimum and the maximum; position 1 is not used by a data bar.
    ChooseStopType(Form->ScaleStopType(0), cssvtValue);
    Type(Form->ScaleStopValue(0), QStringLiteral("9"));
    ChooseStopType(Form->ScaleStopType(2), cssvtValue);
    // 9 as minimum and 1 as maximum fall, which is refused with the same message as for a colour
    // scale.
    Type(Form->ScaleStopValue(2), QStringLiteral("1"));
    EXPECT_EQ(Check(), sgmConditionalFormattingRuleEditDialogErrorIncorrectStopsOrder.Text());
}

TEST_F(RuleEditDialogTest, IconSetRowsFollowTheStyleAndTheChoices)
{
    Form->SelectRuleType(cfrtIconSet);
    auto* iconSet = static_cast<TgmSpreadSheetConditionalFormattingRuleIconSet*>(Form->Helper()->SelectedRulePreview());
    QTableWidget* rows = Form->IconSetRows();
    // Reads the table anew at each call, because a style can change the number of rows. It needs
    // an icon box in each row, the last one included.
    const auto icons = [&] {
        QList<int> list;
        for (int row = 0; row < rows->rowCount(); ++row)
            list << static_cast<QComboBox*>(rows->cellWidget(row, TRuleEditForm::iscIcon))->currentData().toInt();
        return list;
    };
    // cellWidget gives null for a cell without a widget, which is how the last row's missing
    // controls are checked.
    const auto cell = [&](int ARow, TRuleEditForm::TIconSetColumn AColumn) { return rows->cellWidget(ARow, AColumn); };
    ASSERT_EQ(rows->rowCount(), 3);
    EXPECT_EQ(rows->item(0, TRuleEditForm::iscInfo)->text(), "when value is");
    // A row's text is the opposite of the condition in the row above: the top row takes values
    // from 67 up, so this one starts below 67. The "and" leads on to the row's own threshold,
    // which the last row does not have.
    EXPECT_EQ(rows->item(1, TRuleEditForm::iscInfo)->text(), "when value < \"67\" and");
    EXPECT_EQ(rows->item(2, TRuleEditForm::iscInfo)->text(), "when value < \"33\"");
    EXPECT_EQ(cell(2, TRuleEditForm::iscOperator), nullptr) << "the lowest stop has only its icon";
    EXPECT_EQ(cell(2, TRuleEditForm::iscValue), nullptr);
    EXPECT_EQ(icons(), QList<int>({0, 1, 2}));
    EXPECT_EQ(Form->IconStyle()->currentIndex(), 0);

    // Thresholds in the wrong order are refused.
    Type(static_cast<QLineEdit*>(cell(0, TRuleEditForm::iscValue)), QStringLiteral("33"));
    // The rows run from the highest stop down, so 33 above 67 means the thresholds fall from stop
    // to stop.
    Type(static_cast<QLineEdit*>(cell(1, TRuleEditForm::iscValue)), QStringLiteral("67"));
    EXPECT_EQ(rows->item(2, TRuleEditForm::iscInfo)->text(), "when value < \"67\"");
    EXPECT_EQ(Check(), sgmConditionalFormattingRuleEditDialogErrorIncorrectStopsOrder.Text());
    auto* operation = static_cast<QComboBox*>(cell(1, TRuleEditForm::iscOperator));
    // The text in row 2 turns the operator of row 1 round: "greater or equal" there reads "<"
    // here, and "greater" reads "<=".
    operation->setCurrentIndex(operation->findData(int(isscoGreaterThan)));
    EXPECT_EQ(rows->item(2, TRuleEditForm::iscInfo)->text(), "when value <= \"67\"");
    // A formula has no fixed number to print, so the word stands in for it. It is not compared
    // either, which leaves 33 alone and lets the check pass.
    ChooseStopType(static_cast<QComboBox*>(cell(1, TRuleEditForm::iscValueType)), cssvtFormula);
    EXPECT_EQ(rows->item(2, TRuleEditForm::iscInfo)->text(), "when value <= \"Formula\"");
    EXPECT_EQ(Check(), "ok");

    // An icon picked by hand leaves the style; a style replaces every icon.
    auto* top = static_cast<QComboBox*>(cell(0, TRuleEditForm::iscIcon));
    // Icon 41 is not one of the set's icons 0, 1 and 2, so the set no longer matches a preset: its
    // name is emptied and the style list shows no choice.
    top->setCurrentIndex(top->findData(41));
    EXPECT_EQ(Form->IconStyle()->currentIndex(), -1);
    EXPECT_EQ(iconSet->PresetName(), "");
    // The last style has five stops, so the table has to grow from three rows to five as well as
    // change its icons.
    Form->IconStyle()->setCurrentIndex(Form->IconStyle()->count() - 1);
    EXPECT_EQ(iconSet->PresetName(), "5Rating");
    EXPECT_EQ(rows->rowCount(), 5);
    EXPECT_EQ(icons(), QList<int>({40, 39, 38, 37, 36}));
    // The same five icons are dealt out from the other end: the top row goes from 40 to 36.
    Form->ReverseIconOrder()->setChecked(true);
    EXPECT_EQ(icons(), QList<int>({36, 37, 38, 39, 40})) << "the rows show the turned icons at once";
    Form->ShowIconOnly()->setChecked(true);
    EXPECT_FALSE(iconSet->ShowValue());
}

TEST_F(RuleEditDialogTest, FormatChangesTheRuleStyleAndCancelLeavesIt)
{
    constexpr TColor Green = 0x00FF00;
    using TFormatCells = TgmSpreadSheetCellStyleEditDialogForm;
    Form->SelectRuleType(cfrtUniqueValues);
    TgmSpreadSheetConditionalFormattingStyle* style = nullptr;
    // The pointer leads into the preview's own style, so it shows what each dialog run changed.
    // For types without a style the call returns false.
    ASSERT_TRUE(Form->Helper()->SelectedRuleInfo()->GetStyle(style));
    Format<TFormatCells>([](TFormatCells& ADialog) {
        // A rule's style sets neither alignment nor protection, so these two pages are hidden.
        EXPECT_FALSE(ADialog.Pages()->isTabVisible(TFormatCells::pgAlignment));
        EXPECT_FALSE(ADialog.Pages()->isTabVisible(TFormatCells::pgProtection));
        EXPECT_TRUE(ADialog.Pages()->isTabVisible(TFormatCells::pgBorder));
        // Only the dialog's model changes here; the rule's style gets the colour when the dialog
        // is accepted.
        ADialog.Model()->Fill.BackgroundColor = Green;
        ADialog.accept();
    });
    EXPECT_EQ(style->Brush()->BackgroundColor(), Green);
    Format<TFormatCells>([](TFormatCells& ADialog) {
        // Red differs from the green accepted before, so a dialog that wrote through at once would
        // be noticed after the cancel.
        ADialog.Model()->Fill.BackgroundColor = clRed;
        ADialog.reject();
    });
    EXPECT_EQ(style->Brush()->BackgroundColor(), Green) << "Cancel leaves the style";

    TgmSpreadSheetCustomConditionalFormattingRule* rule = nullptr;
    Form->SaveChanges(rule);
    Form.reset();
    // 1, 5 and 9 each occur once, so a unique-values rule matches all three cells.
    EXPECT_EQ(Sheet.Filled(TRect(0, 0, 0, 2), Green), "A1 A2 A3");
}

TEST_F(RuleEditDialogTest, FormatOfADataBarOpensItsStyleDialog)
{
    using TDataBarDialog = TfrmSpreadSheetConditionalFormattingDataBarRuleStyleEditDialog;
    Form->SelectRuleType(cfrtDataBar);
    // A reference into the preview, read after each dialog, so both runs are checked on the same
    // style object.
    auto& style = static_cast<TgmSpreadSheetConditionalFormattingRuleDataBar*>(Form->Helper()->SelectedRulePreview())->Style();
    ASSERT_EQ(style.FillMode(), dbfmGradient);
    Format<TDataBarDialog>([](TDataBarDialog& ADialog) {
        ADialog.FillMode()->setCurrentIndex(ADialog.FillMode()->findData(int(dbfmSolid)));
        // Solid is chosen and then dropped; the next run makes the same choice and accepts it, so
        // the way of closing is the only difference.
        ADialog.reject();
    });
    EXPECT_EQ(style.FillMode(), dbfmGradient);
    Format<TDataBarDialog>([](TDataBarDialog& ADialog) {
        ADialog.FillMode()->setCurrentIndex(ADialog.FillMode()->findData(int(dbfmSolid)));
        ADialog.accept();
    });
    EXPECT_EQ(style.FillMode(), dbfmSolid);
}

} // namespace
