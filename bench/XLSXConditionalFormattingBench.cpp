// Opening and saving an XLSX file of 100,000 numbers (1,000 rows x 100
// columns) that carries 1,000 conditional-formatting rules of every kind,
// against the same file without rules: the rules should add little beside
// the cells.
#include "XLSXBenchPackage.h"

#include "spreadsheet/formats/xlsx/XLSXFormat.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/SheetConditionalFormatting.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/conditional/ConditionalFormattingIconSet.h"
#include "spreadsheet/model/conditional/ConditionalFormattingScales.h"
#include "spreadsheet/model/conditional/ConditionalFormattingStyleRules.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

namespace {

// Times opening and saving one sheet of numbers with and without conditional formatting, so the
// difference between the two arguments is the cost of the rules. Package builds a workbook and
// saves it as XLSX bytes, and Cached keeps both variants. Open loads those bytes in every
// iteration, while Save loads them once and then writes the same workbook repeatedly.
constexpr int Rows = 1000;
constexpr int Columns = 100;
constexpr int RuleCount = 1000;

// Ten rules on each column: one of every kind over the column's 1,000 cells.
void AddRules(TgmSpreadSheetTableView& ASheet)
{
    TgmSpreadSheetConditionalFormatting& rules = *ASheet.ConditionalFormatting();
    for (int i = 0; i < RuleCount; ++i) {
        // The tens pick the column and the last digit the kind: rule 257 is a data bar on column
        // 25. The 1,000 rules fill exactly the 100 columns, so a larger RuleCount needs more
        // Columns.
        const int column = i / 10;
        const TRect area(column, 0, column, Rows - 1);
        switch (i % 10) {
        case 0: {
            auto* rule = rules.Add<TgmSpreadSheetConditionalFormattingRuleCellIs>(area);
            rule->SetComparisonOperator(cicoBetween);
            rule->SetExpression(QStringLiteral("=10"));
            rule->SetExpression2(QStringLiteral("=$A$1*20"));
            rule->Style()->Brush()->SetBackgroundColor(0x0000FF);
            break;
        }
        case 1: {
            auto* rule = rules.Add<TgmSpreadSheetConditionalFormattingRuleExpression>(area);
            // The number differs from rule to rule (1, 11, 21 and so on), so no two of these
            // expressions are the same text.
            rule->SetExpression(QStringLiteral("=AND(A1>5,$B1<%1)").arg(i));
            rule->Style()->Font()->SetStyle({fsBold});
            break;
        }
        case 2:
            rules.Add<TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverage>(area);
            break;
        case 3:
            rules.Add<TgmSpreadSheetConditionalFormattingRuleTopBottomValues>(area);
            break;
        case 4:
            rules.Add<TgmSpreadSheetConditionalFormattingRuleDuplicateValues>(area);
            break;
        case 5:
            rules.Add<TgmSpreadSheetConditionalFormattingRuleTwoColorScale>(area);
            break;
        case 6:
            rules.Add<TgmSpreadSheetConditionalFormattingRuleThreeColorScale>(area);
            break;
        case 7:
            rules.Add<TgmSpreadSheetConditionalFormattingRuleDataBar>(area)->Style().SetNegativeBarColor(0x0000FF);
            break;
        case 8:
            rules.Add<TgmSpreadSheetConditionalFormattingRuleIconSet>(area)->SetPresetName(QStringLiteral("5Arrows"));
            break;
        default: {
            auto* icons = rules.Add<TgmSpreadSheetConditionalFormattingRuleIconSet>(area);
            icons->IconStops(0)->SetIconIndex(-1); // mixed icons: the extension
            break;
        }
        }
    }
}

// Sets up the application and registers the format before it creates the workbook, since the save
// below needs both.
QByteArray Package(bool AWithRules)
{
    gmBench::EnsureApplication();
    gmSpreadSheetRegisterXLSXFormats();
    TgmSpreadSheet book;
    gmSpreadSheetInstallFormulaEngine(book);
    auto* sheet = static_cast<TgmSpreadSheetTableView*>(book.AddSheet());
    // Values run from -200 to 799. 7919 shares no factor with 1,000, so the 1,000 rows of a column
    // take each of these values exactly once: the duplicate rule finds no repeats, and the data
    // bars get negative numbers. The largest sum, about 18.3 million, fits an int.
    for (int row = 0; row < Rows; ++row)
        for (int column = 0; column < Columns; ++column)
            sheet->CreateCell(row, column)->SetAsFloat((row * 7919 + column * 104729) % 1000 - 200);
    if (AWithRules)
        AddRules(*sheet);
    QByteArray bytes;
    QBuffer target(&bytes);
    target.open(QIODevice::WriteOnly);
    book.SaveToStream(target, TgmSpreadSheetXLSXFormat::Class());
    return bytes;
}

// The first call builds both packages, whichever is asked for. Callers make it ahead of their
// timed loop, so the building is not measured.
const QByteArray& Cached(bool AWithRules)
{
    static const QByteArray with = Package(true);
    static const QByteArray without = Package(false);
    return AWithRules ? with : without;
}

// Creating the workbook, installing the engine and destroying both at the end of each pass count
// towards the time, equally for both arguments.
void Open(benchmark::State& AState)
{
    // This call comes before the first workbook here because Package also does the setup that
    // loading relies on.
    const QByteArray& bytes = Cached(AState.range(0) != 0);
    for (auto _ : AState) {
        TgmSpreadSheet book;
        gmSpreadSheetInstallFormulaEngine(book);
        QBuffer stream;
        stream.setData(bytes);
        stream.open(QIODevice::ReadOnly);
        book.LoadFromStream(stream, TgmSpreadSheetXLSXFormat::Class());
        benchmark::DoNotOptimize(book.SheetCount());
    }
    AState.counters["package KB"] = double(bytes.size()) / 1e3;
}
BENCHMARK(Open)->ArgName("rules")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The workbook saved is one read back from the package, not the one AddRules filled, so the rules
// written are those the reader produced.
void Save(benchmark::State& AState)
{
    TgmSpreadSheet book;
    gmSpreadSheetInstallFormulaEngine(book);
    QBuffer stream;
    stream.setData(Cached(AState.range(0) != 0));
    stream.open(QIODevice::ReadOnly);
    book.LoadFromStream(stream, TgmSpreadSheetXLSXFormat::Class());
    for (auto _ : AState) {
        // A new array each time, so every save grows its output from empty. It is declared before
        // the buffer that writes into it and therefore outlives it.
        QByteArray bytes;
        QBuffer target(&bytes);
        target.open(QIODevice::WriteOnly);
        book.SaveToStream(target, TgmSpreadSheetXLSXFormat::Class());
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(Save)->ArgName("rules")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
