// The size index against a plain array of sizes: every query must agree with
// summing the sizes one by one.
#include "spreadsheet/model/storage/TableItemSizeIndex.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <iterator>
#include <map>
#include <vector>

namespace {

constexpr int N = 300;

struct Naive
{
    std::vector<int> Sizes; // -1: default
    int Default = 20;
    int SizeOf(qint64 i) const { return i >= 0 && i < N && Sizes[i] >= 0 ? Sizes[i] : Default; }
    qint64 Distance(qint64 a, qint64 b) const
    {
        qint64 s = 0;
        for (qint64 i = a; i <= b; ++i)
            s += SizeOf(i);
        return s;
    }
};

TEST(TableItemSizeIndex, AgreesWithSummingSizes)
{
    QRandomGenerator rnd(42);
    TgmSpreadSheetTableItemSizeIndex index;
    Naive naive;
    naive.Sizes.assign(N, -1);
    for (int round = 0; round < 2000; ++round) {
        const int i = rnd.bounded(N);
        switch (rnd.bounded(4)) {
        case 0:
            index.Remove(i);
            naive.Sizes[i] = -1;
            break;
        case 1:
            naive.Default = rnd.bounded(40);
            break;
        default: {
            const int size = rnd.bounded(3) == 0 ? 0 : rnd.bounded(100);
            index.SetSize(i, size);
            naive.Sizes[i] = size;
        }
        }
        const int a = rnd.bounded(N) - 5, b = rnd.bounded(N);
        ASSERT_EQ(index.Offset(b, naive.Default), naive.Distance(0, b - 1)) << round;
        ASSERT_EQ(index.Distance(a, b, naive.Default), naive.Distance(a, b)) << round;
        const qint64 want = rnd.bounded(500);
        qint64 k = a < 0 ? 0 : a;
        while (k <= N - 1 && naive.Distance(a < 0 ? 0 : a, k) < want)
            ++k;
        ASSERT_EQ(index.FindForward(a < 0 ? 0 : a, N - 1, want, naive.Default), k) << round;
        k = b;
        while (k >= 0 && naive.Distance(k, b) < want)
            --k;
        ASSERT_EQ(index.FindBackward(b, 0, want, naive.Default), k) << round;
    }
}

TEST(TableItemSizeIndex, ShiftKeepsSizesAndSums)
{
    TgmSpreadSheetTableItemSizeIndex index;
    index.SetSize(2, 50);
    index.SetSize(5, 0);
    index.SetSize(9, 7);
    EXPECT_EQ(index.Offset(10, 10), 2 * 10 + 50 + 2 * 10 + 0 + 3 * 10 + 7);
    // Rows 3 and 4 deleted: the items from 5 on move up by two, in chain order.
    index.ShiftIndex(5, -2);
    index.ShiftIndex(9, -2);
    int size = -1;
    EXPECT_TRUE(index.TryGetSize(3, size));
    EXPECT_EQ(size, 0);
    EXPECT_FALSE(index.TryGetSize(5, size));
    EXPECT_EQ(index.Offset(8, 10), 2 * 10 + 50 + 0 + 3 * 10 + 7);
    index.Clear();
    EXPECT_EQ(index.Offset(1000000, 20), 20000000);
}

// Sizes set, hidden and dropped in random order over a long list, with rows
// inserted and deleted the way the list does it (the deleted entries go
// first, then every entry after the edit moves, walking from the side it
// moves towards), checked against a plain map.
TEST(TableItemSizeIndex, RandomEditsWithShiftsAgreeWithMap)
{
    constexpr int kRange = 60000;
    constexpr int kDefault = 17;
    QRandomGenerator rnd(7);
    TgmSpreadSheetTableItemSizeIndex index;
    std::map<int, int> sizes;
    auto offset = [&](qint64 at) {
        qint64 result = at * kDefault;
        for (auto it = sizes.begin(); it != sizes.end() && it->first < at; ++it)
            result += it->second - kDefault;
        return result;
    };
    for (int round = 0; round < 40000; ++round) {
        const int i = int(rnd.bounded(kRange));
        const int action = int(rnd.bounded(1000));
        if (action < 600) {
            const int size = action < 150 ? 0 : int(rnd.bounded(90));
            index.SetSize(i, size);
            sizes[i] = size;
        } else if (action < 990) {
            index.Remove(i);
            sizes.erase(i);
        } else {
            const int count = 1 + int(rnd.bounded(50));
            if (action < 995) {
                // Insert count rows at i: entries from i on move down, last first.
                for (auto it = sizes.rbegin(); it != sizes.rend() && it->first >= i; ++it)
                    index.ShiftIndex(it->first, count);
                std::map<int, int> moved;
                for (const auto& [key, size] : sizes)
                    moved[key >= i ? key + count : key] = size;
                sizes.swap(moved);
            } else {
                // Delete rows i..i+count-1: their entries go, the rest move up, first first.
                for (int k = i; k < i + count; ++k) {
                    index.Remove(k);
                    sizes.erase(k);
                }
                for (auto it = sizes.lower_bound(i + count); it != sizes.end(); ++it)
                    index.ShiftIndex(it->first, -count);
                std::map<int, int> moved;
                for (const auto& [key, size] : sizes)
                    moved[key >= i + count ? key - count : key] = size;
                sizes.swap(moved);
            }
        }
        if (round % 500 != 0)
            continue;
        ASSERT_EQ(index.Count(), int(sizes.size())) << round;
        for (int probe = 0; probe < 20; ++probe) {
            const int at = int(rnd.bounded(kRange + 200));
            ASSERT_EQ(index.Offset(at, kDefault), offset(at)) << round << " at " << at;
            int size = -1;
            const auto it = sizes.find(at);
            ASSERT_EQ(index.TryGetSize(at, size), it != sizes.end()) << round << " at " << at;
            if (it != sizes.end()) {
                ASSERT_EQ(size, it->second) << round << " at " << at;
            }
        }
        const int from = int(rnd.bounded(kRange));
        const qint64 want = rnd.bounded(3000);
        const qint64 found = index.FindForward(from, kRange, want, kDefault);
        ASSERT_GE(offset(found + 1) - offset(from), want) << round;
        if (found > from) {
            ASSERT_LT(offset(found) - offset(from), want) << round;
        }
    }
}

} // namespace
