// Opening the Conditional Formatting Rules Manager on a sheet of 1,000 rules
// in "Sheet" mode, painted once: the working copy lists every rule, the list
// gets a row per rule, and only the rows on the screen draw their samples.
// Closing drops the (empty) transaction.
#include "BenchWidgets.h"
#include "spreadsheet/dialogs/ConditionalFormattingRulesManagerDialog.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/SheetConditionalFormatting.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/conditional/ConditionalFormattingScales.h"
#include "spreadsheet/model/conditional/ConditionalFormattingStyleRules.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QTreeView>

namespace {

constexpr int RuleCount = 1000;

// Cell-value rules, top 10 rules and data bars in turn, each on a row of
// its own.
struct TRulesSheet
{
    TgmSpreadSheet Book;
    TgmSpreadSheetConditionalFormatting* Rules = nullptr;

    TRulesSheet()
    {
        gmSpreadSheetInstallFormulaEngine(Book);
        Rules = Book.ActiveSheetAsTable()->ConditionalFormatting();
        for (int i = 0; i < RuleCount; ++i) {
            const TRect area(0, i, 9, i);
            switch (i % 3) {
            case 0: {
                auto* rule = Rules->Add<TgmSpreadSheetConditionalFormattingRuleCellIs>(area);
                rule->SetComparisonOperator(cicoGreaterThan);
                rule->SetExpression(QString::number(i));
                rule->Style()->Brush()->SetBackgroundColor(0x0000FF);
                break;
            }
            case 1:
                Rules->Add<TgmSpreadSheetConditionalFormattingRuleTopBottomValues>(area);
                break;
            default:
                Rules->Add<TgmSpreadSheetConditionalFormattingRuleDataBar>(area);
            }
        }
    }
};

void BM_OpenRulesManagerOnThousandRules(benchmark::State& state)
{
    TRulesSheet sheet;
    for (auto _ : state) {
        TfrmSpreadSheetConditionalFormattingRulesManagerDialog form(nullptr);
        form.DisplayMode()->setCurrentIndex(TfrmSpreadSheetConditionalFormattingRulesManagerDialog::DisplayModeSheet);
        form.Initialize(sheet.Rules);
        benchmark::DoNotOptimize(form.Rules()->viewport()->grab());
    }
}
BENCHMARK(BM_OpenRulesManagerOnThousandRules)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return gmBench::WidgetsMain(argc, argv);
}
