// The size index against a plain array of sizes: every query must agree with
// summing the sizes one by one.
#include "spreadsheet/model/TableItemSizeIndex.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <vector>

namespace {

constexpr int N = 300;

struct Naive
{
    std::vector<int> Sizes; // -1: default
    int Default = 20;
    // An index outside 0..N-1 answers the default size, so a walk that starts below zero still
    // adds up. The range check must come before Sizes[i] is read.
    int SizeOf(qint64 i) const { return i >= 0 && i < N && Sizes[i] >= 0 ? Sizes[i] : Default; }
    // Both ends count, and b < a gives 0. That is why an offset to b is compared with Distance(0,
    // b - 1), which is 0 for b = 0.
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
            // Only the plain model keeps the default. The index gets it with each query, so its
            // answers must follow a new default without any size being set again.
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
        // The expected index is the first one at which the sum from the start reaches want: the
        // start itself when want is 0, and N when the sizes run out. The backward walk below ends
        // at -1 in that case.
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
    // Index 5 now holds the default and the 7 sits at index 7, so the sum is 20 + 50 + 0 + 30 + 7
    // = 107.
    EXPECT_EQ(index.Offset(8, 10), 2 * 10 + 50 + 0 + 3 * 10 + 7);
    index.Clear();
    EXPECT_EQ(index.Offset(1000000, 20), 20000000);
}

} // namespace
