// The formula bar while the user holds an arrow key over a sheet of a
// million filled cells (every tenth a formula): one move of the focused
// cell with the bar bound ("WithBar") and without it ("WithoutBar"); the
// difference is what the bar adds to a move (the name box text, the
// editor's text, the buttons' states). And Insert Function's search as the
// user types: the filter over the whole function table per keystroke, and
// the dialog's refill of its list.
#include "BenchWidgets.h"
#include "spreadsheet/actions/widgets/FormulaBar.h"
#include "spreadsheet/dialogs/InsertFunctionDialog.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/widgets/SpreadSheetControl.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <memory>

namespace {

constexpr int Rows = 10000;
constexpr int Columns = 100;

struct TFilledControl
{
    TgmSpreadSheetControl Control;
    TgmSpreadSheetTableView* Sheet = nullptr;

    TFilledControl()
    {
        Control.resize(1600, 900);
        gmSpreadSheetInstallFormulaEngine(Control.SpreadSheet());
        Sheet = Control.SpreadSheet().ActiveSheetAsTable();
        TgmSpreadSheetViewUpdateLock lock(Sheet);
        for (int row = 0; row < Rows; ++row)
            for (int column = 0; column < Columns; ++column) {
                TgmSpreadSheetCell* cell = Sheet->CreateCell(row, column);
                if (column % 10 == 9)
                    cell->SetText(QStringLiteral("=SUM(A%1:C%1)").arg(row + 1), true);
                else
                    cell->SetAsFloat(row * 0.25 + column);
            }
    }
};

TFilledControl& Filled()
{
    static TFilledControl filled;
    return filled;
}

void MoveDown(benchmark::State& AState, bool AWithBar)
{
    TFilledControl& filled = Filled();
    TgmSpreadSheetFormulaBar bar;
    bar.resize(1600, 24);
    if (AWithBar)
        bar.SetSpreadSheet(&filled.Control);
    TgmSpreadSheetTableViewSelection* selection = filled.Sheet->Selection();
    int row = 0;
    for (auto _ : AState) {
        row = (row + 1) % Rows;
        selection->SelectCell(row, 9);
    }
    bar.SetSpreadSheet(nullptr);
}

void BM_MoveWithBar(benchmark::State& AState)
{
    MoveDown(AState, true);
}
BENCHMARK(BM_MoveWithBar)->Unit(benchmark::kMicrosecond);

void BM_MoveWithoutBar(benchmark::State& AState)
{
    MoveDown(AState, false);
}
BENCHMARK(BM_MoveWithoutBar)->Unit(benchmark::kMicrosecond);

// The texts typed, one keystroke after another.
const QString Typed[] = {QStringLiteral("s"), QStringLiteral("su"), QStringLiteral("sum"), QStringLiteral("sumi"),
                         QStringLiteral("sumif"), QStringLiteral("a"), QStringLiteral("av"), QStringLiteral("ave")};

void BM_InsertFunctionFilterPerKeystroke(benchmark::State& AState)
{
    TgmSpreadSheetInsertFunctionFilter filter;
    size_t i = 0;
    for (auto _ : AState)
        benchmark::DoNotOptimize(filter.Filter(ftCommon, Typed[i++ % std::size(Typed)]));
}
BENCHMARK(BM_InsertFunctionFilterPerKeystroke)->Unit(benchmark::kMicrosecond);

void BM_InsertFunctionDialogPerKeystroke(benchmark::State& AState)
{
    TgmSpreadSheetInsertFunctionDialogForm dialog(nullptr);
    dialog.Initialize(nullptr);
    size_t i = 0;
    for (auto _ : AState)
        dialog.SearchBox()->setText(Typed[i++ % std::size(Typed)]);
}
BENCHMARK(BM_InsertFunctionDialogPerKeystroke)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return gmBench::WidgetsMain(argc, argv);
}
