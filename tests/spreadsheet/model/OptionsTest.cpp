// Workbook view and behaviour options: defaults, change reports, copies and
// rescaling.
#include "spreadsheet/model/Options.h"

#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/history/History.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// A workbook that counts its data-change reports: every reported option
// change asks for a data pass (display texts are rebuilt).
class TCountingWorkbook : public TgmCustomSpreadSheet
{
public:
    // The handler captures this, so the workbook must stay where it was built. It is attached
    // after the base class has been constructed, so only later reports are counted.
    TCountingWorkbook()
    {
        OnDataChanged = [this](TgmCustomSpreadSheet*) { ++DataChanges; };
    }
    int DataChanges = 0;
};

TEST(OptionsView, Defaults)
{
    TCountingWorkbook workbook;
    TgmSpreadSheetOptionsView& view = *workbook.OptionsView();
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
    // Neither creating the options nor reading them may mark a new workbook as modified.
    EXPECT_FALSE(workbook.Modified());
}

TEST(OptionsView, SettersReportRealChangesOnly)
{
    TCountingWorkbook workbook;
    TgmSpreadSheetOptionsView& view = *workbook.OptionsView();
    // Both values equal the defaults, so the setters have nothing to change and must stay silent.
    view.SetGridLineColor(clDefault);
    view.SetZeroValues(true);
    EXPECT_EQ(workbook.DataChanges, 0);
    EXPECT_FALSE(workbook.Modified());

    // R1C1 references reach the format settings and mark the document modified.
    view.SetR1C1Reference(true);
    EXPECT_EQ(workbook.DataChanges, 1);
    EXPECT_TRUE(workbook.Modified());
    EXPECT_TRUE(workbook.FormatSettings()->R1C1Reference);

    struct TCase
    {
        int Value;
        int Stored;
    };
    // The width is held within 0 to 10. Starting from 1, the stored values run 10, 10, 0, 4, and
    // the second step is silent because 25 was already stored as 10.
    for (TCase c : {TCase{25, 10}, TCase{10, 10}, TCase{-3, 0}, TCase{4, 4}}) {
        view.SetFrozenPaneSeparatorWidth(c.Value);
        EXPECT_EQ(view.FrozenPaneSeparatorWidth(), c.Stored) << c.Value;
    }
    // The count includes the one report from the R1C1 switch above: 1 + 3 = 4.
    EXPECT_EQ(workbook.DataChanges, 4) << "25, -3 and 4 changed the width, 10 again did not";

    // The default setting is resolved to a concrete system: ActualDateTimeSystem and the format
    // settings both give dts1900, so neither passes dtsDefault on.
    view.SetDateTimeSystem(dtsDefault);
    EXPECT_EQ(view.ActualDateTimeSystem(), dts1900);
    EXPECT_EQ(workbook.FormatSettings()->DateTimeSystem, dts1900);
    view.SetDateTimeSystem(dts1904);
    EXPECT_EQ(view.ActualDateTimeSystem(), dts1904);
    EXPECT_EQ(workbook.FormatSettings()->DateTimeSystem, dts1904);
}

TEST(OptionsView, AssignCopiesEverythingAndReportsOnce)
{
    // Options without an owner must accept changes too, with no workbook to report to. Every value
    // set below differs from its default, so a field left out of the copy would fail its check.
    TgmSpreadSheetOptionsView source(nullptr);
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

    TCountingWorkbook workbook;
    workbook.SetOptionsView(source);
    const TgmSpreadSheetOptionsView& view = *workbook.OptionsView();
    // Sixteen options change, but the assignment is reported once as a whole and not setter by
    // setter.
    EXPECT_EQ(workbook.DataChanges, 1);
    // The copy must also reach the format settings, which keep their own R1C1 flag, just as the
    // setter does.
    EXPECT_TRUE(workbook.FormatSettings()->R1C1Reference);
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
    // The source has none of the view's fields, so the call must leave the view alone and the
    // report count stays at 1.
    workbook.OptionsView()->Assign(behavior);
    EXPECT_EQ(workbook.DataChanges, 1);
}

TEST(OptionsView, ChangeScaleRescalesTheSeparator)
{
    // The workbook moves from 96 to 192 dpi and back down to 144.
    TCountingWorkbook workbook;
    TgmSpreadSheetOptionsView& view = *workbook.OptionsView();
    view.SetFrozenPaneSeparatorWidth(3);
    // The scale factor passes the change on to the view without a direct call: 3 * 192 / 96 = 6.
    workbook.ScaleFactor()->Change(192, 96);
    EXPECT_EQ(view.FrozenPaneSeparatorWidth(), 6);
    view.SetFrozenPaneSeparatorWidth(8);
    workbook.ScaleFactor()->Change(192, 96);
    // The limit applies after scaling as well: 8 * 192 / 96 would be 16, which is cut to 10.
    EXPECT_EQ(view.FrozenPaneSeparatorWidth(), 10);
    view.ChangeScale(96, 144);
    // The arguments are numerator and denominator: 10 * 96 / 144 is about 6.67, and the result is
    // rounded to 7, not cut to 6.
    EXPECT_EQ(view.FrozenPaneSeparatorWidth(), 7);
}

TEST(OptionsBehavior, DefaultsAndSetters)
{
    TCountingWorkbook workbook;
    TgmSpreadSheetOptionsBehavior& behavior = *workbook.OptionsBehavior();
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

    // A negative count is stored as zero instead of being refused or kept.
    behavior.SetIterativeCalculationMaxCount(-5);
    EXPECT_EQ(behavior.IterativeCalculationMaxCount(), 0);
    behavior.SetHistoryMaxActionCount(30);
    // The limit is handed on to the workbook's history object even though the History option
    // itself is still off.
    EXPECT_EQ(workbook.History()->MaxActionCount(), 30);

    // Protecting through the options always locks the structure.
    TgmSpreadSheetWorkbookProtectionOptions& protection = *workbook.OptionsProtection();
    // Protected has no separate state to drift apart: switching it here shows in the workbook's
    // protection options, and switching it off there follows as well.
    behavior.SetProtected(true);
    EXPECT_TRUE(behavior.Protected());
    EXPECT_TRUE(protection.Protected());
    // The actual permission takes protection into account, and InsertSheet obeys it by returning
    // null instead of a sheet.
    EXPECT_FALSE(protection.ActualAllowChangeStructure());
    EXPECT_EQ(workbook.InsertSheet(-1), nullptr) << "no sheets can be added";
    behavior.SetProtected(false);
    EXPECT_FALSE(protection.Protected());
    // Once protection is off, changes to the structure are allowed again, so nothing of the lock
    // remains.
    EXPECT_TRUE(protection.AllowChangeStructure());
}

TEST(OptionsBehavior, AssignKeepsThisWorkbooksProtection)
{
    // The source belongs to a workbook of its own, so its protection has somewhere to live and can
    // be told apart from that of the receiving workbook.
    TCountingWorkbook otherWorkbook;
    TgmSpreadSheetOptionsBehavior& source = *otherWorkbook.OptionsBehavior();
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
    // The one value that must not travel. The other settings also differ from their defaults, so
    // each check after the copy proves a real transfer.
    source.SetProtected(true);

    TCountingWorkbook workbook;
    workbook.SetOptionsBehavior(source);
    const TgmSpreadSheetOptionsBehavior& behavior = *workbook.OptionsBehavior();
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
    // The copied limit must arrive in the receiving workbook's own history, not just in its
    // options.
    EXPECT_EQ(workbook.History()->MaxActionCount(), 12);
    // Copying behaviour must not lock the receiving workbook, and the line below checks that the
    // source keeps its own protection.
    EXPECT_FALSE(behavior.Protected());
    EXPECT_TRUE(otherWorkbook.OptionsProtection()->Protected());
}

TEST(Options, MainFormOverrides)
{
    TCountingWorkbook workbook;
    TgmSpreadSheetOptionsView& view = *workbook.OptionsView();
    TgmSpreadSheetOptionsBehavior& behavior = *workbook.OptionsBehavior();
    // Changes the passed objects in place. History, iterative calculation and the grid line colour
    // move away from their defaults, while automatic calculation and visible grid lines must come
    // through unchanged.
    gmSpreadSheetApplyMainFormOptions(view, behavior);
    EXPECT_TRUE(behavior.History());
    EXPECT_TRUE(behavior.IterativeCalculation());
    EXPECT_EQ(view.GridLineColor(), clSilver);
    EXPECT_TRUE(behavior.AutomaticCalculation());
    EXPECT_TRUE(view.GridLines());
}

} // namespace
