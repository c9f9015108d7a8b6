// Rendering values through cached number formats, as painting does: one
// parsed format per code, one result record reused for every value. Each
// benchmark walks a million prepared values; the time per iteration is the
// time per value.

#include "platform/LocaleFormatSettings.h"
#include "spreadsheet/model/base/FormatSettings.h"
#include "spreadsheet/model/numberformat/NumberFormatFacade.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{

// Measures what it costs to turn a double into cell text under various format codes, and what it
// costs to build a format object. Two fixed-seed value sets, one of plain numbers and one of date
// serials, are built on first use and then shared by the benchmarks that ask for them. Each
// rendering benchmark hands a code and a value set to one of two loops, which differ in passing
// the bare double or wrapping it in a variant. The values and the format are ready before the
// timed loop starts.
constexpr int ValueCount = 1000000;

const std::vector<double>& Numbers()
{
    static const std::vector<double> values = [] {
        std::mt19937_64 random(42);
        // The exponent is drawn evenly rather than the value, so small and large magnitudes from
        // 0.001 up to 10,000,000 are equally common. An exponent of 3.5 gives about 3162. About
        // one value in four is then made negative, which exercises the negative section of codes
        // that have one.
        std::uniform_real_distribution<double> magnitude(-3, 7);
        std::vector<double> v(ValueCount);
        for (double& x : v)
            x = std::pow(10.0, magnitude(random)) * (random() % 4 == 0 ? -1 : 1);
        return v;
    }();
    return values;
}

const std::vector<double>& Dates()
{
    static const std::vector<double> values = [] {
        std::mt19937_64 random(7);
        // The serials carry a fraction, so they hold a time of day as well as a date: 1.5 is noon
        // on the first day.
        std::uniform_real_distribution<double> serial(1, 60000);
        std::vector<double> v(ValueCount);
        for (double& x : v)
            x = serial(random);
        return v;
    }();
    return values;
}

void FormatNumbers(benchmark::State& AState, const char* ACode, const std::vector<double>& AValues,
                   TgmSpreadSheetCellDataType AKind, int AId = -1)
{
    const TgmSpreadSheetNumberFormat format(QString::fromUtf8(ACode), AId);
    const TgmSpreadSheetCustomFormatSettings settings(TuiFormatSettings::Invariant(), dts1900);
    TgmSpreadSheetNumberFormatResult result;
    size_t i = 0;
    for (auto _ : AState) {
        format.FormatNumber(AValues[i], AKind, settings, result);
        benchmark::DoNotOptimize(result.Text.constData());
        // The library may run more iterations than there are values, so the index wraps: after
        // 999,999 comes 0.
        i = i + 1 == AValues.size() ? 0 : i + 1;
    }
    AState.SetItemsProcessed(AState.iterations());
}

void FormatVariants(benchmark::State& AState, const char* ACode, const std::vector<double>& AValues)
{
    const TgmSpreadSheetNumberFormat format(QString::fromUtf8(ACode), -1);
    const TgmSpreadSheetCustomFormatSettings settings(TuiFormatSettings::Invariant(), dts1900);
    TgmSpreadSheetNumberFormatResult result;
    size_t i = 0;
    for (auto _ : AState) {
        format.Format(TuiVariant(AValues[i]), cdtFloat, result, settings);
        benchmark::DoNotOptimize(result.Text.constData());
        i = i + 1 == AValues.size() ? 0 : i + 1;
    }
    AState.SetItemsProcessed(AState.iterations());
}

void BM_General(benchmark::State& s) { FormatNumbers(s, "General", Numbers(), cdtFloat); }
void BM_Grouped(benchmark::State& s) { FormatNumbers(s, "#,##0.00", Numbers(), cdtFloat); }
void BM_GroupedVariant(benchmark::State& s) { FormatVariants(s, "#,##0.00", Numbers()); }
void BM_TwoSectionsRed(benchmark::State& s) { FormatNumbers(s, "#,##0.00_);[Red](#,##0.00)", Numbers(), cdtFloat); }
void BM_Percent(benchmark::State& s) { FormatNumbers(s, "0.00%", Numbers(), cdtFloat); }
void BM_Scientific(benchmark::State& s) { FormatNumbers(s, "0.00E+00", Numbers(), cdtFloat); }
void BM_Fraction(benchmark::State& s) { FormatNumbers(s, "# ?/?", Numbers(), cdtFloat); }
void BM_Date(benchmark::State& s) { FormatNumbers(s, "dd.mm.yyyy", Dates(), cdtDateTime); }
void BM_DateTime(benchmark::State& s) { FormatNumbers(s, "dd.mm.yyyy hh:mm:ss", Dates(), cdtDateTime); }
void BM_MonthName(benchmark::State& s) { FormatNumbers(s, "d mmmm yyyy", Dates(), cdtDateTime); }
// The built-in short date: the locale's pattern, checked at every value.
void BM_SystemShortDate(benchmark::State& s) { FormatNumbers(s, "", Dates(), cdtDateTime, 14); }

void BM_ParseCode(benchmark::State& s)
{
    // The format is also destroyed within each pass, so its teardown is part of the time.
    for (auto _ : s) {
        const TgmSpreadSheetNumberFormat format(QStringLiteral("#,##0.00_);[Red](#,##0.00);\"-\"??;@"), -1);
        benchmark::DoNotOptimize(&format);
    }
}

} // namespace

BENCHMARK(BM_General);
BENCHMARK(BM_Grouped);
BENCHMARK(BM_GroupedVariant);
BENCHMARK(BM_TwoSectionsRed);
BENCHMARK(BM_Percent);
BENCHMARK(BM_Scientific);
BENCHMARK(BM_Fraction);
BENCHMARK(BM_Date);
BENCHMARK(BM_DateTime);
BENCHMARK(BM_MonthName);
BENCHMARK(BM_SystemShortDate);
BENCHMARK(BM_ParseCode);
