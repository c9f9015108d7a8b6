/*
 * Checks searches in vectors of variants built in memory, without a workbook, and the size
 * arithmetic of token dimensions. Most tests fill a vector through one helper and then ask for a
 * zero-based index, with -1 for nothing found.
 */
#include "platform/Exception.h"
#include "spreadsheet/formulas/TokenDimension.h"
#include "spreadsheet/formulas/Vectors.h"
#include "spreadsheet/model/base/FormulaErrors.h"

#include <gtest/gtest.h>

namespace {

TgmSpreadSheetSimpleVector Vector(std::initializer_list<TuiVariant> values)
{
    TgmSpreadSheetSimpleVector v(int(values.size()));
    for (const TuiVariant& value : values)
        v.Add(value);
    return v;
}

TEST(AreaListVectors, ItemIndexIgnoresCase)
{
    const auto v = Vector({1, "ABC", "abc", TuiVariant()});
    EXPECT_EQ(v.GetItemIndex("abc", false), 1);
    EXPECT_EQ(v.GetItemIndex("Abc", false), 1);
    EXPECT_EQ(v.GetItemIndex(1.0, false), 0);
    // An empty text finds the blank element.
    EXPECT_EQ(v.GetItemIndex("", false), 3);
    EXPECT_EQ(v.GetItemIndex("abd", false), -1);
    EXPECT_EQ(Vector({}).GetItemIndex("x", false), -1);
}

TEST(AreaListVectors, MaskSearchMatchesFromTheFirstCharacter)
{
    const auto v = Vector({"x", "bab", 7, "Abc", "a"});
    // "bab" at 1 contains an "a" but does not begin with it, and the first of the two matches
    // wins.
    EXPECT_EQ(v.GetItemIndex("a*", true), 3);
    EXPECT_EQ(v.GetItemIndex("?", true), 0);
    EXPECT_EQ(v.GetItemIndex("*b", true), 1);
    EXPECT_EQ(v.GetItemIndex("7*", true), -1); // numbers never match a mask
}

TEST(AreaListVectors, FirstZeroValue)
{
    // Only a numeric zero counts here: false and the text "0" are passed over.
    EXPECT_EQ(Vector({false, "0", 0}).GetFirstZeroValueIndex(), 2);
    // A date whose serial value is 0 does count.
    EXPECT_EQ(Vector({1, TuiVariant::FromDate(0), 0.0}).GetFirstZeroValueIndex(), 1);
    EXPECT_EQ(Vector({TuiVariant(), TuiVariant::Null(), "x"}).GetFirstZeroValueIndex(), -1);
}

TEST(AreaListVectors, SimpleVectorElements)
{
    TgmSpreadSheetSimpleVector v;
    v.Add("a");
    v.Add(TuiVariant(), ecDivByZero);
    ASSERT_EQ(v.Length(), 2);
    EXPECT_FALSE(v.Items(0).IsError());
    EXPECT_TRUE(v.Items(1).IsError());
    EXPECT_EQ(v.Items(1).ErrorCode, ecDivByZero);
    EXPECT_THROW(v.GetItem(2), EuiArgumentOutOfRange);
    EXPECT_THROW(v.GetItem(-1), EuiArgumentOutOfRange);
    // Stepping backward is plain subtraction, not limited by the length of 2.
    EXPECT_EQ(v.GetNextItemIndex(4, false), 3);
}

TEST(AreaListVectors, Dimensions)
{
    TgmSpreadSheetFormulaTokenDimension a, b;
    a.SetDimension(2, 3);
    b.SetDimension(3, 2);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.Count(), 6);
    b.SetDimension(2, 3);
    EXPECT_EQ(a, b);
    a.SetDimension(1048576, 16384);
    // 2^20 rows times 2^14 columns is 2^34, so the product must be formed in 64 bits.
    EXPECT_EQ(a.Count(), qint64(1) << 34);
}

} // namespace
