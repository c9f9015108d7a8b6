// The data bar style dialog (offscreen): what a style loads as, which
// colour boxes are enabled, what OK writes back, and Cancel writing nothing.
#include "spreadsheet/dialogs/ConditionalFormattingDataBarRuleStyleEditDialog.h"
#include "platform/widgets/ColorComboBox.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using TDataBarStyleForm = TfrmSpreadSheetConditionalFormattingDataBarRuleStyleEditDialog;
using TStyle = TgmSpreadSheetConditionalFormattingRuleDataBarStyle;

// TColor keeps blue in the high byte and red in the low one. The tests expect this to be the bar
// colour of a newly made TStyle, because the dialog offers it when no border colour is set.
constexpr TColor Blue = 0xEF8B00;

// Puts the compared settings into one string, so a single EXPECT_EQ shows which differ. Each arg
// call fills the lowest marker left, so the calls must stay in the order of %1 to %8. Colours are
// written in hex.
QString Describe(const TStyle& AStyle)
{
    return QStringLiteral("fill=%1 dir=%2 bar=%3 border=%4 neg=%5 negBorder=%6 axis=%7 axisColor=%8")
        .arg(int(AStyle.FillMode()))
        .arg(int(AStyle.Direction()))
        .arg(AStyle.PositiveBarColor(), 0, 16)
        .arg(AStyle.PositiveBarBorderColor(), 0, 16)
        .arg(AStyle.NegativeBarColor(), 0, 16)
        .arg(AStyle.NegativeBarBorderColor(), 0, 16)
        .arg(int(AStyle.AxisPosition()))
        .arg(AStyle.AxisColor(), 0, 16);
}

// Which of the dialog's choices are checked and which boxes are enabled,
// as one line.
QString States(const TDataBarStyleForm& AForm)
{
    QStringList states;
    // Words are added in call order, and the expected strings in the tests depend on that order.
    // An unmet condition adds nothing.
    const auto mark = [&](const char* AName, bool AOn) {
        if (AOn)
            states << QLatin1String(AName);
    };
    states << AForm.BorderStyle()->currentText();
    mark("ownColor", AForm.NegativeBarColorOwn()->isChecked());
    mark("ownBorder", AForm.NegativeBarBorderColorOwn()->isChecked());
    mark("borderBox", AForm.PositiveBarBorderColor()->isEnabled());
    // Both radio buttons must be enabled for this word to appear; one alone leaves it out.
    mark("borderRadios", AForm.NegativeBarBorderColorOwn()->isEnabled() && AForm.NegativeBarBorderColorAuto()->isEnabled());
    mark("negBox", AForm.NegativeBarColor()->isEnabled());
    mark("negBorderBox", AForm.NegativeBarBorderColor()->isEnabled());
    mark("axisBox", AForm.AxisColor()->isEnabled());
    return states.join(' ');
}

// Runs each case through Load and Save with a new form, checking the widgets' state in between.
TEST(DataBarRuleStyleEditDialogTest, LoadShowsTheStyleAndOkWritesItBackUnchanged)
{
    struct TCase
    {
        const char* Name;
        std::function<void(TStyle&)> Set;
        const char* States;
    };
    // A positive border colour turns "None" into "Solid" and enables the border choices. The
    // negative border box needs both a border and its own colour, so the third case has
    // borderRadios but not negBorderBox.
    const TCase cases[] = {
        {"defaults: no border, negatives as the positive bar", [](TStyle&) {},
         "None axisBox"},
        {"as the gallery makes them: red negatives, borders in the bar colour",
         [](TStyle& S) {
             S.SetPositiveBarBorderColor(Blue);
             S.SetNegativeBarColor(clRed);
             S.SetNegativeBarBorderColor(clRed);
         },
         "Solid ownColor ownBorder borderBox borderRadios negBox negBorderBox axisBox"},
        {"a border, negatives as the positive bar", [](TStyle& S) { S.SetPositiveBarBorderColor(clNavy); },
         "Solid borderBox borderRadios axisBox"},
        {"solid, right to left, no axis",
         [](TStyle& S) {
             // Fill mode and direction never show in States, so only the Describe comparison
             // covers them. With no axis the axis box is disabled, yet the green set below must
             // still survive the round trip.
             S.SetFillMode(dbfmSolid);
             S.SetDirection(dbdRightToLeft);
             S.SetAxisPosition(dbapNone);
             S.SetAxisColor(clGreen);
         },
         "None"},
        {"axis at the midpoint, a negative colour of its own",
         [](TStyle& S) {
             S.SetAxisPosition(dbapMidpoint);
             S.SetNegativeBarColor(clPurple);
         },
         "None ownColor negBox axisBox"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TStyle style;
        c.Set(style);
        TDataBarStyleForm form(nullptr);
        form.Load(style);
        EXPECT_EQ(States(form), QLatin1String(c.States));
        TStyle saved;
        saved.Assign(style);
        // Whatever the saved copy held before, Save writes every setting.
        saved.SetPositiveBarBorderColor(clLime);
        saved.SetNegativeBarColor(clLime);
        saved.SetNegativeBarBorderColor(clLime);
        // In the default case this has to turn lime back into no border and into negatives that
        // follow the positive bar, so skipping unused settings would fail.
        form.Save(saved);
        EXPECT_EQ(Describe(saved), Describe(style));
    }
}

// Even with the automatic choices checked, the negative boxes display colours: olive and maroon
// here, taken from the positive bar and its border.
TEST(DataBarRuleStyleEditDialogTest, NegativeBoxesFollowingThePositiveBarShowItsColours)
{
    TStyle style;
    style.SetPositiveBarColor(clOlive);
    style.SetPositiveBarBorderColor(clMaroon);
    TDataBarStyleForm form(nullptr);
    form.Load(style);
    EXPECT_TRUE(form.NegativeBarColorAuto()->isChecked());
    EXPECT_TRUE(form.NegativeBarBorderColorAuto()->isChecked());
    EXPECT_EQ(form.NegativeBarColor()->Color(), clOlive);
    EXPECT_EQ(form.NegativeBarBorderColor()->Color(), clMaroon);
}

TEST(DataBarRuleStyleEditDialogTest, ChoicesEnableTheirColourBoxesAndReachTheStyle)
{
    TStyle style;
    TDataBarStyleForm form(nullptr);
    form.Load(style);
    EXPECT_EQ(form.PositiveBarBorderColor()->Color(), Blue) << "a missing border offers the bar's colour";

    // Index 1 is "Solid" and index 0 is "None", as the States strings confirm. The signal runs its
    // handlers at once, so the boxes can be checked on the next line.
    form.BorderStyle()->setCurrentIndex(1);
    EXPECT_EQ(States(form), "Solid borderBox borderRadios axisBox");
    form.NegativeBarBorderColorOwn()->setChecked(true);
    form.NegativeBarBorderColor()->SetColor(clTeal);
    form.NegativeBarColorOwn()->setChecked(true);
    form.NegativeBarColor()->SetColor(clRed);
    form.AxisNone()->setChecked(true);
    EXPECT_EQ(States(form), "Solid ownColor ownBorder borderBox borderRadios negBox negBorderBox");
    // The axis box is disabled by now, but SetColor still works from code, and Save is expected to
    // keep yellow.
    form.AxisColor()->SetColor(clYellow);
    // Looking the row up by its enum data keeps the test independent of the order of the items.
    form.FillMode()->setCurrentIndex(form.FillMode()->findData(int(dbfmSolid)));
    form.Save(style);
    // No border colour was ever picked, so Blue is the colour Load put in the box as its offer.
    EXPECT_EQ(style.PositiveBarBorderColor(), Blue) << "Solid draws a border you can see";
    EXPECT_EQ(style.NegativeBarBorderColor(), clTeal);
    EXPECT_EQ(style.NegativeBarColor(), clRed);
    EXPECT_EQ(style.AxisPosition(), dbapNone);
    EXPECT_EQ(style.AxisColor(), clYellow) << "kept though no axis is drawn";
    EXPECT_EQ(style.FillMode(), dbfmSolid);

    // Back to no border: the border boxes go grey and the border is none
    // whatever they show.
    form.BorderStyle()->setCurrentIndex(0);
    EXPECT_FALSE(form.NegativeBarBorderColor()->isEnabled());
    EXPECT_FALSE(form.NegativeBarBorderColorOwn()->isEnabled());
    form.Save(style);
    EXPECT_EQ(style.PositiveBarBorderColor(), clNone);
}

TEST(DataBarRuleStyleEditDialogTest, TheOpenerWritesOnOkOnly)
{
    // Queues the action before the opener blocks in its modal loop. Both outcomes make the same
    // axis change first, so only accept or reject can explain a different result.
    const auto run = [](bool AAccept) {
        QTimer::singleShot(0, [AAccept] {
            auto* form = dynamic_cast<TDataBarStyleForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            form->AxisMidpoint()->setChecked(true);
            AAccept ? form->accept() : form->reject();
        });
    };
    TStyle style;
    run(false);
    EXPECT_FALSE(ShowDataBarRuleStyleEditDialog(nullptr, style));
    EXPECT_EQ(style.AxisPosition(), dbapAuto);
    // The same style is used again and still holds dbapAuto, so the midpoint seen afterwards can
    // only come from this accepted run.
    run(true);
    EXPECT_TRUE(ShowDataBarRuleStyleEditDialog(nullptr, style));
    EXPECT_EQ(style.AxisPosition(), dbapMidpoint);
}

} // namespace
