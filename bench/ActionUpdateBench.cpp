// The idle update of every ribbon command on a large protected sheet with
// the whole sheet selected: a million filled cells, all locked. Each
// command that changes cells asks whether the selection holds a locked
// cell; the sheet keeps that answer until the selection or the workbook
// changes, so an idle moment after nothing changed costs what the rules
// cost, not a walk of the cells. "Changed" measures the update after a cell
// changed (the walk is made once, and shared by every command).
#include "BenchScreen.h"
#include "platform/Action.h"
#include "spreadsheet/actions/CellActions.h"
#include "spreadsheet/actions/DocumentActions.h"
#include "spreadsheet/actions/FormattingActions.h"
#include "spreadsheet/actions/ViewActions.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/view/ControlTarget.h"

#include <benchmark/benchmark.h>

#include <QObject>

namespace {

// Takes the place of the window's control for the actions: it offers itself as their one target,
// hands them the screen's view info and reports that it has the focus. Exceptions passed to it are
// dropped.
class TBenchTarget : public QObject, public IgmSpreadSheetControlTarget, public IuiActionTargets
{
public:
    explicit TBenchTarget(TgmSpreadSheetViewInfo& AViewInfo) : FViewInfo(AViewInfo) {}
    TgmSpreadSheetViewInfo& TargetViewInfo() override { return FViewInfo; }
    bool TargetCanFocus() const override { return true; }
    // The method is const but the list holds plain QObject pointers, hence the cast; the object
    // itself is not changed here.
    std::vector<QObject*> ActionTargets() const override { return {const_cast<TBenchTarget*>(this)}; }
    bool TargetHasFocus(QObject*) const override { return true; }
    void HandleException(std::exception_ptr) override {}

private:
    // Not owned: the view info must outlive the target.
    TgmSpreadSheetViewInfo& FViewInfo;
};

// The screen is a base class, so Control exists before Target takes a reference to it. Actions is
// declared after Target and is therefore destroyed first, while the target the actions point to is
// still alive.
struct TProtectedSheet : gmBench::TScreen
{
    TBenchTarget Target{*Control};
    std::vector<std::unique_ptr<TgmBasicAction>> Actions;

    TProtectedSheet()
    {
        {
            // The inner scope releases the update lock once the cells are filled, before the
            // selection and the protection are set.
            TgmSpreadSheetViewUpdateLock lock(Sheet);
            // 50,000 rows of 20 columns make the million cells; the last one holds 49999 * 0.5 +
            // 19 = 25018.5. Nothing here sets a cell's locked state, so the cells keep the one
            // they are created with.
            for (int row = 0; row < 50000; ++row)
                for (int column = 0; column < 20; ++column)
                    Sheet->CreateCell(row, column)->SetAsFloat(row * 0.5 + column);
        }
        Sheet->Selection()->SelectAll();
        Sheet->OptionsProtection()->SetProtected(true);
        // The three calls add 33, 34 and 9 commands, so the "commands" counter should read 76. A
        // command added to the ribbon has to be listed here to be measured.
        Add<TgmSpreadSheetUndo, TgmSpreadSheetRedo, TgmSpreadSheetCopySelection, TgmSpreadSheetCutSelection,
            TgmSpreadSheetPasteSelection, TgmSpreadSheetMergeCells, TgmSpreadSheetMergeCellsAcross,
            TgmSpreadSheetMergeCellsAndCenter, TgmSpreadSheetUnmergeCells, TgmSpreadSheetInsertRows,
            TgmSpreadSheetInsertColumns, TgmSpreadSheetInsertSheet, TgmSpreadSheetDeleteRows,
            TgmSpreadSheetDeleteColumns, TgmSpreadSheetDeleteSheet, TgmSpreadSheetAutoFitRowHeight,
            TgmSpreadSheetAutoFitColumnWidth, TgmSpreadSheetHideRows, TgmSpreadSheetHideColumns,
            TgmSpreadSheetHideSheet, TgmSpreadSheetUnhideRows, TgmSpreadSheetUnhideColumns, TgmSpreadSheetUnhideSheet,
            TgmSpreadSheetClearAll, TgmSpreadSheetClearContents, TgmSpreadSheetFindAndReplace,
            TgmSpreadSheetShowHyperlinkEditor, TgmSpreadSheetSortAscending, TgmSpreadSheetSortDescending,
            TgmSpreadSheetGroupColumns, TgmSpreadSheetGroupRows, TgmSpreadSheetUngroupColumns,
            TgmSpreadSheetUngroupRows>();
        Add<TgmSpreadSheetChangeFontName, TgmSpreadSheetChangeFontSize, TgmSpreadSheetIncreaseFontSize,
            TgmSpreadSheetDecreaseFontSize, TgmSpreadSheetToggleFontBold, TgmSpreadSheetToggleFontItalic,
            TgmSpreadSheetToggleFontUnderline, TgmSpreadSheetToggleFontStrikeout, TgmSpreadSheetBordersBottom,
            TgmSpreadSheetBordersTop, TgmSpreadSheetBordersLeft, TgmSpreadSheetBordersRight, TgmSpreadSheetBordersNone,
            TgmSpreadSheetBordersAll, TgmSpreadSheetBordersOutside, TgmSpreadSheetBordersOutsideThick,
            TgmSpreadSheetBordersBottomDouble, TgmSpreadSheetBordersBottomThick, TgmSpreadSheetBordersTopAndBottom,
            TgmSpreadSheetBordersTopAndBottomThick, TgmSpreadSheetBordersTopAndBottomDouble,
            TgmSpreadSheetBordersMore, TgmSpreadSheetChangeFillColor, TgmSpreadSheetChangeFontColor,
            TgmSpreadSheetAlignVerticalTop, TgmSpreadSheetAlignVerticalCenter, TgmSpreadSheetAlignVerticalBottom,
            TgmSpreadSheetAlignHorizontalLeft, TgmSpreadSheetAlignHorizontalCenter,
            TgmSpreadSheetAlignHorizontalRight, TgmSpreadSheetTextIndentDecrease, TgmSpreadSheetTextIndentIncrease,
            TgmSpreadSheetTextWrap, TgmSpreadSheetClearFormats>();
        Add<TgmSpreadSheetProtectSheet, TgmSpreadSheetProtectWorkbook, TgmSpreadSheetZoomOut, TgmSpreadSheetZoomIn,
            TgmSpreadSheetZoomDefault, TgmSpreadSheetFreezePanes, TgmSpreadSheetUnfreezePanes,
            TgmSpreadSheetFreezeTopRow, TgmSpreadSheetFreezeFirstColumn>();
    }

    // Creates one action of each listed type, in the order given. They get no parent, so the
    // vector is their only owner. The loop then runs over the whole vector, which means that
    // actions from earlier calls are given the same target again.
    template <typename... TActions>
    void Add()
    {
        (Actions.push_back(std::make_unique<TActions>(nullptr)), ...);
        for (auto& action : Actions)
            action->SetTargets(&Target);
    }

    void UpdateAll()
    {
        for (auto& action : Actions)
            action->Update();
    }
};

// Built at the first call and shared by both benchmarks, so the million cells are filled once and
// outside the timed loops. Being built this late also matters because the GUI application must
// exist before the screen does. What one benchmark changes in the sheet stays for the next.
TProtectedSheet& ProtectedSheet()
{
    static TProtectedSheet sheet;
    return sheet;
}

void IdleUpdate(benchmark::State& AState)
{
    TProtectedSheet& sheet = ProtectedSheet();
    // This untimed pass lets the sheet work out its answer about locked cells, so that the loop
    // measures only updates with nothing changed.
    sheet.UpdateAll();
    for (auto _ : AState)
        sheet.UpdateAll();
    AState.counters["commands"] = double(sheet.Actions.size());
    // Counted after the loop from the state the last update left. It shows how many commands stay
    // enabled on the protected sheet, so a shift in it warns that two runs did not measure the
    // same behaviour.
    AState.counters["enabled"] = double(
        std::count_if(sheet.Actions.begin(), sheet.Actions.end(), [](const auto& A) { return A->isEnabled(); }));
}
BENCHMARK(IdleUpdate)->Unit(benchmark::kMillisecond);

void UpdateAfterAChange(benchmark::State& AState)
{
    TProtectedSheet& sheet = ProtectedSheet();
    // The constructor filled this cell, and the loop changes only its value, so the pointer is
    // fetched once.
    TgmSpreadSheetCell* cell = sheet.Sheet->Cells(0, 0);
    double value = 0;
    for (auto _ : AState) {
        // The write is kept out of the measured time; what is timed is the update that follows it,
        // including the new walk of the cells.
        AState.PauseTiming();
        // Counting up makes each write of a run differ from the one before it, so the cell really
        // changes every time.
        cell->SetAsFloat(++value);
        AState.ResumeTiming();
        sheet.UpdateAll();
    }
}
BENCHMARK(UpdateAfterAChange)->Unit(benchmark::kMillisecond);

} // namespace

// GuiMain creates the GUI application before it runs the benchmarks, and picks the offscreen
// platform unless the environment names one.
int main(int argc, char** argv)
{
    return gmBench::GuiMain(argc, argv);
}
