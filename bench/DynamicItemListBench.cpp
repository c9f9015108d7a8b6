// The sparse item list under rows and cells: creating a million items in
// index order (loading a sheet) and at random indexes (editing), then
// random and neighbouring look-ups. "per_item" is the time per item in
// seconds (e.g. 25n = 25 ns).
#include "spreadsheet/model/storage/DynamicItemList.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace {

constexpr qint32 kItems = 1000000;

// kItems distinct indexes in random order, spread over a range four times
// as wide so that look-ups also meet gaps.
const std::vector<qint32>& RandomIndexes()
{
    static const std::vector<qint32> indexes = [] {
        std::vector<qint32> all(kItems * 4);
        std::iota(all.begin(), all.end(), 0);
        std::mt19937 random(1);
        std::shuffle(all.begin(), all.end(), random);
        all.resize(kItems);
        return all;
    }();
    return indexes;
}

void FillRandom(TgmDynamicItemList& AList)
{
    for (qint32 i : RandomIndexes())
        AList.GetOrCreateItem(i);
}

void SetPerItem(benchmark::State& AState, qint64 AItemsPerIteration)
{
    AState.SetItemsProcessed(AState.iterations() * AItemsPerIteration);
    AState.counters["per_item"] = benchmark::Counter(double(AState.iterations() * AItemsPerIteration),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CreateInOrder(benchmark::State& AState)
{
    for (auto _ : AState) {
        auto list = std::make_unique<TgmDynamicItemList>();
        for (qint32 i = 0; i < kItems; ++i)
            benchmark::DoNotOptimize(list->GetOrCreateItem(i));
        AState.PauseTiming();
        list.reset();
        AState.ResumeTiming();
    }
    SetPerItem(AState, kItems);
}
BENCHMARK(BM_CreateInOrder)->Unit(benchmark::kMillisecond);

void BM_CreateAtRandom(benchmark::State& AState)
{
    const std::vector<qint32>& indexes = RandomIndexes();
    for (auto _ : AState) {
        auto list = std::make_unique<TgmDynamicItemList>();
        for (qint32 i : indexes)
            benchmark::DoNotOptimize(list->GetOrCreateItem(i));
        AState.PauseTiming();
        list.reset();
        AState.ResumeTiming();
    }
    SetPerItem(AState, kItems);
}
BENCHMARK(BM_CreateAtRandom)->Unit(benchmark::kMillisecond);

// Random look-ups over the whole index range of the random list: about one
// in four finds an item.
void BM_RandomLookup(benchmark::State& AState)
{
    TgmDynamicItemList list;
    FillRandom(list);
    std::vector<qint32> probes(kItems);
    std::mt19937 random(2);
    std::uniform_int_distribution<qint32> any(0, kItems * 4 - 1);
    for (qint32& p : probes)
        p = any(random);
    for (auto _ : AState)
        for (qint32 p : probes)
            benchmark::DoNotOptimize(list.GetItem(p));
    SetPerItem(AState, kItems);
}
BENCHMARK(BM_RandomLookup)->Unit(benchmark::kMillisecond);

// Neighbouring look-ups (painting, iterating a row): answered from the
// cursor.
void BM_SequentialLookup(benchmark::State& AState)
{
    TgmDynamicItemList list;
    FillRandom(list);
    for (auto _ : AState)
        for (qint32 i = 0; i < kItems; ++i)
            benchmark::DoNotOptimize(list.GetItem(i));
    SetPerItem(AState, kItems);
}
BENCHMARK(BM_SequentialLookup)->Unit(benchmark::kMillisecond);

void BM_ForEach(benchmark::State& AState)
{
    TgmDynamicItemList list;
    FillRandom(list);
    for (auto _ : AState) {
        qint64 sum = 0;
        list.ForEach([&sum](TgmDynamicListItem* item) { sum += item->Index(); });
        benchmark::DoNotOptimize(sum);
    }
    SetPerItem(AState, kItems);
}
BENCHMARK(BM_ForEach)->Unit(benchmark::kMillisecond);

} // namespace
