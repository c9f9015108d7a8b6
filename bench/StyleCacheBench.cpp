// The style cache and the string table on the paths a load and an edit
// take: interning a style or a text that is already there (every formatted
// or text cell of a file), interning new ones, and one copy-on-write edit of
// a cell style. "per_op" is the time per operation in seconds (25n = 25 ns).
#include "spreadsheet/model/styles/CellStyle.h"
#include "spreadsheet/model/SharedStrings.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kStyles = 1000;
constexpr int kBatch = 10000;
constexpr int kStrings = 100000;

void SetPerOp(benchmark::State& AState, qint64 AOpsPerIteration)
{
    AState.SetItemsProcessed(AState.iterations() * AOpsPerIteration);
    AState.counters["per_op"] = benchmark::Counter(double(AState.iterations() * AOpsPerIteration),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// kStyles distinct interned styles, each referenced once, differing in
// font size, fill colour and alignment.
std::vector<TgmSpreadSheetCellStyleHandle*> FillStyles(TgmSpreadSheetCellStyles& AStyles)
{
    std::vector<TgmSpreadSheetCellStyleHandle*> result;
    for (int i = 0; i < kStyles; ++i) {
        auto font = AStyles.Fonts()->CreateFont();
        font->Size = 8 + i % 20;
        auto brush = AStyles.Brushes()->CreateBrush();
        brush->BackgroundColor = TColor(i / 20);
        auto style = AStyles.CreateStyle(AStyles.Fonts()->AddFont(std::move(font)), nullptr,
                                         AStyles.Brushes()->AddBrush(std::move(brush)));
        style->SetAlignHorz(TgmSpreadSheetDataAlignHorz(i % 3));
        TgmSpreadSheetCellStyleHandle* interned = AStyles.AddStyle(std::move(style));
        interned->AddRef();
        result.push_back(interned);
    }
    return result;
}

void BM_InternExistingStyle(benchmark::State& AState)
{
    TgmSpreadSheetCellStyles styles;
    const std::vector<TgmSpreadSheetCellStyleHandle*> existing = FillStyles(styles);
    std::vector<std::unique_ptr<TgmSpreadSheetCellStyleHandle>> probes;
    for (auto _ : AState) {
        AState.PauseTiming();
        probes.clear();
        for (int i = 0; i < kBatch; ++i)
            probes.push_back(existing[size_t(i % kStyles)]->Clone());
        AState.ResumeTiming();
        for (auto& probe : probes)
            benchmark::DoNotOptimize(styles.AddStyle(std::move(probe)));
    }
    SetPerOp(AState, kBatch);
}
BENCHMARK(BM_InternExistingStyle)->Unit(benchmark::kMicrosecond);

void BM_InternNewStyles(benchmark::State& AState)
{
    for (auto _ : AState) {
        // Making and freeing the tables is not interning.
        AState.PauseTiming();
        auto styles = std::make_unique<TgmSpreadSheetCellStyles>();
        AState.ResumeTiming();
        benchmark::DoNotOptimize(FillStyles(*styles));
        AState.PauseTiming();
        styles.reset();
        AState.ResumeTiming();
    }
    SetPerOp(AState, kStyles);
}
BENCHMARK(BM_InternNewStyles)->Unit(benchmark::kMicrosecond);

// One property set on a cell style facade: clone, change, intern (finding
// the existing look), notify.
class TQuietOwner : public IgmSpreadSheetCellStyleOwner
{
public:
    explicit TQuietOwner(TgmSpreadSheetCellStyles* AStyles) : FStyles(AStyles) {}
    TgmSpreadSheetFormatSettings* GetFormatSettings() const override { return nullptr; }
    void CellStyleChanged() override {}
    void CellStyleChanging() override {}
    void ProcessStyleChanges(TgmSpreadSheetCellStyleHandle*, TgmSpreadSheetCellStyleHandle*) override {}
    TgmSpreadSheetCellStyles* GetCellStyles() const override { return FStyles; }

private:
    TgmSpreadSheetCellStyles* FStyles;
};

void BM_FacadeEdit(benchmark::State& AState)
{
    TgmSpreadSheetCellStyles styles;
    FillStyles(styles);
    TQuietOwner owner(&styles);
    TgmSpreadSheetCellStyle style(&owner);
    bool wrap = false;
    for (auto _ : AState) {
        wrap = !wrap;
        style.SetWordWrap(wrap);
    }
    SetPerOp(AState, 1);
}
BENCHMARK(BM_FacadeEdit);

std::vector<QString> Texts()
{
    std::vector<QString> result;
    for (int i = 0; i < kStrings; ++i)
        result.push_back(QStringLiteral("Text of row %1").arg(i));
    return result;
}

void BM_InternExistingString(benchmark::State& AState)
{
    TgmSpreadSheetCellStyles styles;
    TgmSpreadSheetSharedStringTable strings(styles.Fonts());
    const std::vector<QString> texts = Texts();
    for (const QString& text : texts)
        strings.Add(text);
    size_t i = 0;
    for (auto _ : AState) {
        benchmark::DoNotOptimize(strings.Add(texts[i]));
        i = (i + 7919) % texts.size();
    }
    SetPerOp(AState, 1);
}
BENCHMARK(BM_InternExistingString);

void BM_InternNewStrings(benchmark::State& AState)
{
    const std::vector<QString> texts = Texts();
    TgmSpreadSheetCellStyles styles;
    for (auto _ : AState) {
        TgmSpreadSheetSharedStringTable strings(styles.Fonts());
        for (const QString& text : texts)
            benchmark::DoNotOptimize(strings.Add(text));
        AState.PauseTiming();
        strings.Clear();
        AState.ResumeTiming();
    }
    SetPerOp(AState, kStrings);
}
BENCHMARK(BM_InternNewStrings)->Unit(benchmark::kMillisecond);

} // namespace
