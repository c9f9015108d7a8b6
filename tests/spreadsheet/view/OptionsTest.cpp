// Workbook view and behaviour options: defaults, change reports, copies and
// rescaling.
#include "spreadsheet/view/Options.h"

#include <gtest/gtest.h>

namespace {

// The workbook as the options see it: counts the reports and keeps the
// history limit and the structure protection.
class TFakeWorkbook : public IgmSpreadSheetOptionsOwner
{
public:
    // Raised once per report, so a test can tell one combined report from several.
    int ViewChanges = 0;
    // Only counts the requests; there is no history here to clear.
    int HistoryClears = 0;
    // The limit is kept by the workbook, not by the behaviour options, which reach it through the
    // getter and setter below.
    int MaxActionCount = 0;
    // One entry per protection change, with the protected flag and then the structure flag as 0 or
    // 1, so tests can check the order of the changes.
    QStringList Calls;
    // Mutable because the const GetOptionsProtection hands out a non-const pointer. The callback
    // reads the flags when it runs, so it logs the state at each report. Calls is declared first
    // and so exists before the callback can use it.
    mutable TgmSpreadSheetWorkbookProtectionOptions Protection{[this] {
        Calls << QStringLiteral("protection %1 %2").arg(int(Protection.Protected())).arg(int(Protection.AllowChangeStructure()));
    }};

    void OptionsViewChanged() override { ++ViewChanges; }
    void ClearHistory() override { ++HistoryClears; }
    int GetHistoryMaxActionCount() const override { return MaxActionCount; }
    void SetHistoryMaxActionCount(int value) override { MaxActionCount = value; }
    TgmSpreadSheetWorkbookProtectionOptions* GetOptionsProtection() const override { return &Protection; }
};

TEST(OptionsView, Defaults)
{
    TFakeWorkbook workbook;
    TgmSpreadSheetOptionsView view(&workbook);
    EXPECT_TRUE(view.Antialiasing());
    EXPECT_TRUE(view.CellAutoHeight());
    EXPECT_EQ(view.CommentMarkColor(), clDefault);
    EXPECT_EQ(view.DateTimeSystem(), dts1900);
    EXPECT_EQ(view.FrozenPaneSeparatorColor(), clDefault);
    EXPECT_EQ(view.FrozenPaneSeparatorWidth(), 1);
    EXPECT_EQ(view.GridLineColor(), clDefault);
    EXPECT_TRUE(view.GridLines());
    EXPECT_TRUE(view.Headers());
    EXPECT_TRUE(view.HorizontalScrollBar());
    EXPECT_EQ(view.PrintAreaColor(), clDefault);
    EXPECT_FALSE(view.PrintAreas());
    EXPECT_FALSE(view.R1C1Reference());
    EXPECT_FALSE(view.ShowFormulas());
    EXPECT_TRUE(view.VerticalScrollBar());
    EXPECT_TRUE(view.ZeroValues());
    // Building the options must not count as a change.
    EXPECT_EQ(workbook.ViewChanges, 0);
}

TEST(OptionsView, SettersReportRealChangesOnly)
{
    TFakeWorkbook workbook;
    TgmSpreadSheetOptionsView view(&workbook);
    // Both values equal the defaults, so nothing is reported.
    view.SetGridLineColor(clDefault);
    view.SetZeroValues(true);
    EXPECT_EQ(workbook.ViewChanges, 0);
    view.SetR1C1Reference(true);
    EXPECT_EQ(workbook.ViewChanges, 1);

    struct TCase
    {
        int Value;
        // The width after limiting to the range 0 to 10.
        int Stored;
    };
    // The width starts at 1: 25 is cut to 10, the second 10 changes nothing, -3 is raised to 0 and
    // 4 fits. That makes three reports, on top of the one from SetR1C1Reference.
    for (TCase c : {TCase{25, 10}, TCase{10, 10}, TCase{-3, 0}, TCase{4, 4}}) {
        view.SetFrozenPaneSeparatorWidth(c.Value);
        EXPECT_EQ(view.FrozenPaneSeparatorWidth(), c.Stored) << c.Value;
    }
    EXPECT_EQ(workbook.ViewChanges, 4) << "25, -3 and 4 changed the width, 10 again did not";

    // dtsDefault is a setting of its own, which ActualDateTimeSystem resolves to the 1900 system.
    view.SetDateTimeSystem(dtsDefault);
    EXPECT_EQ(view.ActualDateTimeSystem(), dts1900);
    view.SetDateTimeSystem(dts1904);
    EXPECT_EQ(view.ActualDateTimeSystem(), dts1904);
}

TEST(OptionsView, AssignCopiesEverythingAndReportsOnce)
{
    // Options without an owner must accept changes too; there is just nobody to report to.
    TgmSpreadSheetOptionsView source(nullptr);
    // Every value set here differs from its default, so a property that Assign left out would show
    // up below.
    source.SetAntialiasing(false);
    source.SetCellAutoHeight(false);
    source.SetCommentMarkColor(clBlue);
    source.SetDateTimeSystem(dts1904);
    source.SetFrozenPaneSeparatorColor(clRed);
    source.SetFrozenPaneSeparatorWidth(7);
    source.SetGridLineColor(clSilver);
    source.SetGridLines(false);
    source.SetHeaders(false);
    source.SetHorizontalScrollBar(false);
    source.SetPrintAreaColor(clGreen);
    source.SetPrintAreas(true);
    source.SetR1C1Reference(true);
    source.SetShowFormulas(true);
    source.SetVerticalScrollBar(false);
    source.SetZeroValues(false);

    TFakeWorkbook workbook;
    TgmSpreadSheetOptionsView view(&workbook);
    view.Assign(source);
    // Sixteen properties change, but the owner hears of it once.
    EXPECT_EQ(workbook.ViewChanges, 1);
    EXPECT_FALSE(view.Antialiasing());
    EXPECT_FALSE(view.CellAutoHeight());
    EXPECT_EQ(view.CommentMarkColor(), clBlue);
    EXPECT_EQ(view.DateTimeSystem(), dts1904);
    EXPECT_EQ(view.FrozenPaneSeparatorColor(), clRed);
    EXPECT_EQ(view.FrozenPaneSeparatorWidth(), 7);
    EXPECT_EQ(view.GridLineColor(), clSilver);
    EXPECT_FALSE(view.GridLines());
    EXPECT_FALSE(view.Headers());
    EXPECT_FALSE(view.HorizontalScrollBar());
    EXPECT_EQ(view.PrintAreaColor(), clGreen);
    EXPECT_TRUE(view.PrintAreas());
    EXPECT_TRUE(view.R1C1Reference());
    EXPECT_TRUE(view.ShowFormulas());
    EXPECT_FALSE(view.VerticalScrollBar());
    EXPECT_FALSE(view.ZeroValues());

    // Options of another kind are ignored.
    TgmSpreadSheetOptionsBehavior behavior(nullptr);
    view.Assign(behavior);
    EXPECT_EQ(workbook.ViewChanges, 1);
}

TEST(OptionsView, ChangeScaleRescalesTheSeparator)
{
    TFakeWorkbook workbook;
    TgmSpreadSheetOptionsView view(&workbook);
    view.SetFrozenPaneSeparatorWidth(3);
    // The new scale comes first, then the old one: 3 * 192 / 96 = 6.
    view.ChangeScale(192, 96);
    EXPECT_EQ(view.FrozenPaneSeparatorWidth(), 6);
    view.SetFrozenPaneSeparatorWidth(8);
    view.ChangeScale(192, 96);
    // Doubling 8 gives 16, which the upper limit cuts to 10.
    EXPECT_EQ(view.FrozenPaneSeparatorWidth(), 10);
    view.ChangeScale(96, 144);
    // 10 * 96 / 144 is 6.67 and is rounded to 7; cutting off the fraction would give 6.
    EXPECT_EQ(view.FrozenPaneSeparatorWidth(), 7);
}

TEST(OptionsBehavior, DefaultsAndSetters)
{
    TFakeWorkbook workbook;
    TgmSpreadSheetOptionsBehavior behavior(&workbook);
    EXPECT_TRUE(behavior.AutomaticCalculation());
    EXPECT_TRUE(behavior.Deleting());
    EXPECT_TRUE(behavior.DragFilling());
    EXPECT_TRUE(behavior.DragMoving());
    EXPECT_TRUE(behavior.Editing());
    EXPECT_EQ(behavior.EnterKeyNavigation(), eknDefault);
    EXPECT_TRUE(behavior.Formatting());
    EXPECT_TRUE(behavior.FormulaAutoComplete());
    EXPECT_TRUE(behavior.FormulaAutoCompleteShowHint());
    EXPECT_FALSE(behavior.History());
    EXPECT_EQ(behavior.HistoryMaxActionCount(), 0);
    EXPECT_TRUE(behavior.Inserting());
    EXPECT_FALSE(behavior.IterativeCalculation());
    EXPECT_EQ(behavior.IterativeCalculationMaxCount(), 0);
    EXPECT_FALSE(behavior.Protected());

    // History is already off, so this must not ask for a clear.
    behavior.SetHistory(false);
    EXPECT_EQ(workbook.HistoryClears, 0);
    behavior.SetHistory(true);
    behavior.SetHistory(false);
    // Switching on and switching off each clear the history once.
    EXPECT_EQ(workbook.HistoryClears, 2);

    behavior.SetIterativeCalculationMaxCount(-5);
    // Negative counts are raised to zero.
    EXPECT_EQ(behavior.IterativeCalculationMaxCount(), 0);
    behavior.SetHistoryMaxActionCount(30);
    // The value lands in the workbook.
    EXPECT_EQ(workbook.MaxActionCount, 30);

    // Protecting locks the structure first, then protects.
    behavior.SetProtected(true);
    // The first entry shows the structure flag already off while protection is still off, the
    // second the finished state.
    EXPECT_EQ(workbook.Calls, QStringList({"protection 0 0", "protection 1 0"}));
    EXPECT_TRUE(behavior.Protected());
    EXPECT_FALSE(workbook.Protection.ActualAllowChangeStructure());
    // Removing protection also allows structure changes again, so both flags are back.
    behavior.SetProtected(false);
    EXPECT_FALSE(workbook.Protection.Protected());
    EXPECT_TRUE(workbook.Protection.AllowChangeStructure());
}

TEST(OptionsBehavior, AssignKeepsThisWorkbooksProtection)
{
    // The source needs a workbook of its own, because its history limit and protection are stored
    // there.
    TFakeWorkbook otherWorkbook;
    TgmSpreadSheetOptionsBehavior source(&otherWorkbook);
    source.SetAutomaticCalculation(false);
    source.SetDeleting(false);
    source.SetDragFilling(false);
    source.SetDragMoving(false);
    source.SetEditing(false);
    source.SetEnterKeyNavigation(eknSkipLockedCells);
    source.SetFormatting(false);
    source.SetFormulaAutoComplete(false);
    source.SetFormulaAutoCompleteShowHint(false);
    source.SetInserting(false);
    source.SetIterativeCalculation(true);
    source.SetIterativeCalculationMaxCount(100);
    source.SetHistory(true);
    source.SetHistoryMaxActionCount(12);
    source.SetProtected(true);

    TFakeWorkbook workbook;
    TgmSpreadSheetOptionsBehavior behavior(&workbook);
    behavior.Assign(source);
    EXPECT_FALSE(behavior.AutomaticCalculation());
    EXPECT_FALSE(behavior.Deleting());
    EXPECT_FALSE(behavior.DragFilling());
    EXPECT_FALSE(behavior.DragMoving());
    EXPECT_FALSE(behavior.Editing());
    EXPECT_EQ(behavior.EnterKeyNavigation(), eknSkipLockedCells);
    EXPECT_FALSE(behavior.Formatting());
    EXPECT_FALSE(behavior.FormulaAutoComplete());
    EXPECT_FALSE(behavior.FormulaAutoCompleteShowHint());
    EXPECT_FALSE(behavior.Inserting());
    EXPECT_TRUE(behavior.IterativeCalculation());
    EXPECT_EQ(behavior.IterativeCalculationMaxCount(), 100);
    EXPECT_TRUE(behavior.History());
    // History goes from off to on during the copy, which clears it once, just as the setter does.
    EXPECT_EQ(workbook.HistoryClears, 1);
    EXPECT_EQ(workbook.MaxActionCount, 12);
    EXPECT_FALSE(behavior.Protected());
    // The target's protection is not even touched for a moment: any change would have left an
    // entry in the log.
    EXPECT_TRUE(workbook.Calls.isEmpty());
}

TEST(Options, MainFormOverrides)
{
    TFakeWorkbook workbook;
    TgmSpreadSheetOptionsView view(&workbook);
    TgmSpreadSheetOptionsBehavior behavior(&workbook);
    // Overrides a few options on top of the defaults. The last two checks make sure that options
    // outside that set keep their values.
    gmSpreadSheetApplyMainFormOptions(view, behavior);
    EXPECT_TRUE(behavior.History());
    EXPECT_TRUE(behavior.IterativeCalculation());
    EXPECT_EQ(view.GridLineColor(), clSilver);
    EXPECT_TRUE(behavior.AutomaticCalculation());
    EXPECT_TRUE(view.GridLines());
}

} // namespace
