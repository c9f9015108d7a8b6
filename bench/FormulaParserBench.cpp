// Formula parsing: a million typical formulas (references, SUM over areas,
// nested IFs, names of other sheets) parsed with one workbook parser, and
// formulas of growing length to show that parsing is linear in the text.
// Reports formulas (or characters) per second.

#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/formulas/FormulaBatchResolver.h"
#include "spreadsheet/formulas/WorkbookFormulaParser.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/io/FormulaAsTextInfo.h"

#include <benchmark/benchmark.h>

#include <QStringList>
#include <QtGlobal>

namespace {

struct TWorkbook
{
    TWorkbook()
    {
        gmSpreadSheetInstallFormulaEngine(Book);
        Sheet = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet(QStringLiteral("Sheet1")));
        Book.AddSheet(QStringLiteral("Data"));
        Controller = static_cast<TgmSpreadSheetWorkbookFormulaController*>(Book.FormulaController());
    }

    TgmCustomSpreadSheet Book;
    TgmSpreadSheetTableView* Sheet;
    TgmSpreadSheetWorkbookFormulaController* Controller;
};

QStringList TypicalFormulas()
{
    QStringList texts;
    for (int i = 1; i <= 100; ++i) {
        const QString n = QString::number(i);
        texts << QStringLiteral("=A%1*B%1+C%1").arg(n);
        texts << QStringLiteral("=SUM(A%1:D%2)").arg(n, QString::number(i + 20));
        texts << QStringLiteral("=IF(A%1>0,IF(B%1>0,\"both\",\"first\"),IF(B%1>0,\"second\",\"none\"))").arg(n);
        texts << QStringLiteral("=ROUND(Data!$B$%1*1.2,2)-AVERAGE(C1:C%1)").arg(n);
        texts << QStringLiteral("=IF(SUM($A$1:$A%1)>=100,MAX(A%1,B%1),-MIN(A%1,B%1)/2)").arg(n);
    }
    return texts;
}

void BM_ParseTypicalFormulas(benchmark::State& AState)
{
    TWorkbook book;
    const QStringList texts = TypicalFormulas();
    TgmSpreadSheetFormulaParser parser(&book.Book);
    auto formula = book.Controller->CreateFormula();
    formula->SetCell(book.Sheet->CreateCell(500, 10));
    // GM_BENCH_FORMULA_COUNT runs fewer formulas, for runs under a profiler.
    const int count = qEnvironmentVariableIsSet("GM_BENCH_FORMULA_COUNT")
                          ? qEnvironmentVariableIntValue("GM_BENCH_FORMULA_COUNT")
                          : int(AState.range(0));
    for (auto _ : AState) {
        for (int i = 0; i < count; ++i)
            parser.ParseFormula(texts[i % texts.size()], formula.get());
        benchmark::DoNotOptimize(formula->Tokens());
    }
    formula->SetCell(nullptr);
    AState.counters["formulas/s"] = benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ParseTypicalFormulas)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A formula of n terms (1+SUM(A1:B2)+...), up to the 8,192 characters a
// formula may have: the time per character must not grow.
void BM_ParseLongFormula(benchmark::State& AState)
{
    TWorkbook book;
    QString text = QStringLiteral("=1");
    for (int i = 0; i < AState.range(0); ++i)
        text += QStringLiteral("+SUM(A%1:B%2)").arg(i % 1000 + 1).arg(i % 1000 + 2);
    TgmSpreadSheetFormulaParser parser(&book.Book);
    auto formula = book.Controller->CreateFormula();
    formula->SetCell(book.Sheet->CreateCell(0, 10));
    for (auto _ : AState) {
        parser.ParseFormula(text, formula.get());
        benchmark::DoNotOptimize(formula->Tokens());
    }
    formula->SetCell(nullptr);
    AState.counters["chars/s"] =
        benchmark::Counter(double(text.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ParseLongFormula)->RangeMultiplier(4)->Range(8, 512)->Unit(benchmark::kMicrosecond);

// Keying a document's formulas before they are placed: a million records of
// a reader (UTF-8 texts read in place), the typical formulas copied down
// their columns, keyed on one thread. Reports records per second.
void BM_KeyReaderFormulaRecords(benchmark::State& AState)
{
    TWorkbook book;
    const int count = int(AState.range(0));
    std::vector<QByteArray> bytes;
    bytes.reserve(size_t(count));
    TgmSpreadSheetFormulaAsTextInfoList list(&book.Book);
    list.SetDocumentLoad(true);
    for (int i = 0; i < count; ++i) {
        // Five typical formulas a row, each in a column of its own and
        // written for its row, as a column of copied formulas is: each
        // column keys alike.
        const int row = i / 5;
        const int column = i % 5;
        const QString n = QString::number(row + 1);
        const QString texts[] = {
            QStringLiteral("=A%1*B%1+C%1").arg(n),
            QStringLiteral("=SUM(A%1:D%2)").arg(n, QString::number(row + 21)),
            QStringLiteral("=IF(A%1>0,IF(B%1>0,\"both\",\"first\"),IF(B%1>0,\"second\",\"none\"))").arg(n),
            QStringLiteral("=ROUND(Data!$B$1*C%1,2)-AVERAGE(C%1:D%2)").arg(n, QString::number(row + 11)),
            QStringLiteral("=IF(SUM($A$1:$D$9)>=100,MAX(A%1,B%1),-MIN(A%1,B%1)/2)").arg(n),
        };
        bytes.push_back(texts[column].toUtf8());
        TgmSpreadSheetCell* cell = book.Sheet->CreateCell(row, 10 + column);
        list.AddUtf8(cell, QPoint(10 + column, row), TRect(-1, -1, -1, -1), false, false, bytes.back());
    }
    for (auto _ : AState) {
        TgmSpreadSheetFormulaRecordKeys keys = gmSpreadSheetKeyFormulaRecords(list, 1);
        benchmark::DoNotOptimize(keys.KeyOf.get());
    }
    AState.counters["records/s"] = benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_KeyReaderFormulaRecords)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
