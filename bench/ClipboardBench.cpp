// Copying 1,000,000 cells (100,000 rows by 10 columns of numbers and texts)
// to the clipboard in the program's own format, and pasting them into
// another sheet, as one undoable paste.
#include "spreadsheet/formats/text/TextFileFormats.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/ClipboardHelper.h"
#include "spreadsheet/view/ViewInfo.h"

#include <QGuiApplication>
#include "BenchScreen.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int RowCount = 100000;
constexpr int ColumnCount = 10;
// Columns 0, 4 and 8 hold texts and the other seven numbers: 300,000 texts, drawn from 1,000
// distinct ones, and 700,000 numbers.
constexpr int TextEvery = 4;

struct TBigCopy
{
    TBigCopy() : Control(&Book)
    {
        gmSpreadSheetRegisterClipboardFormats();
        gmSpreadSheetInstallFormulaEngine(Book);
        Source = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet());
        Target = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet());
        Book.BeginUpdate();
        for (int row = 0; row < RowCount; ++row)
            for (int column = 0; column < ColumnCount; ++column) {
                TgmSpreadSheetCell* cell = Source->CreateCell(row, column);
                if (column % TextEvery == 0)
                    cell->SetAsString(QStringLiteral("item %1").arg(row % 1000));
                else
                    cell->SetAsFloat(row * 0.5 + column);
            }
        Book.EndUpdate();
        // Copy and paste exchange their data through this member.
        Control.SetClipboard(&Clipboard);
        // The rectangle takes columns before rows and includes its last ones: 0..9 by 0..99,999.
        Source->Selection()->Add(TRect(0, 0, ColumnCount - 1, RowCount - 1));
        Target->Selection()->SelectCell(0, 0);
    }
    // Declared before Control, which is constructed from its address; members are initialised in
    // declaration order.
    TgmSpreadSheet Book;
    TgmSpreadSheetViewInfo Control;
    TgmSpreadSheetMemoryClipboard Clipboard;
    TgmSpreadSheetTableView* Source = nullptr;
    TgmSpreadSheetTableView* Target = nullptr;
};

TBigCopy& Data()
{
    // One instance serves both benchmarks. They fetch it ahead of their loops, so building it is
    // not timed.
    static TBigCopy data;
    return data;
}

void BM_CopyMillionCells(benchmark::State& AState)
{
    TBigCopy& data = Data();
    for (auto _ : AState) {
        TgmSpreadSheetTableViewClipboardCommands::CopyToClipboard(data.Control, *data.Source);
        benchmark::DoNotOptimize(data.Clipboard.ChangeCount());
    }
}
BENCHMARK(BM_CopyMillionCells)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PasteMillionCells(benchmark::State& AState)
{
    TBigCopy& data = Data();
    // An untimed copy of its own, so this benchmark also works when run alone through a filter.
    TgmSpreadSheetTableViewClipboardCommands::CopyToClipboard(data.Control, *data.Source);
    for (auto _ : AState) {
        // The cells are not cleared between rounds: the first paste fills an empty sheet, the
        // later ones write over the same values.
        TgmSpreadSheetTableViewClipboardCommands::PasteFromClipboard(data.Control, *data.Target);
        AState.PauseTiming();
        // Drops the undo records of this paste outside the timing, so that they don't pile up from
        // round to round.
        data.Book.History()->Clear();
        AState.ResumeTiming();
    }
}
BENCHMARK(BM_PasteMillionCells)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// The view side measures fonts: a GUI application must exist.
int main(int argc, char** argv)
{
    return gmBench::GuiMain(argc, argv);
}
