#include "platform/Exception.h"
#include "spreadsheet/model/TokenDimension.h"
#include "spreadsheet/model/Vectors.h"

#include <gtest/gtest.h>

namespace {

// A stand-in for the workbook's value comparison: texts by code units,
// numbers by value, different kinds never equal.
int CompareForTest(const TuiVariant& A, const TuiVariant& B, bool)
{
    if (A.IsString() && B.IsString())
        return A.StringValue().compare(B.StringValue());
    double a = 0, b = 0;
    if (!A.IsString() && !B.IsString() && A.TryToDouble(a) && B.TryToDouble(b))
        return a < b ? -1 : a > b ? 1 : 0;
    return 1;
}

TgmSpreadSheetSimpleVector Vector(std::initializer_list<TuiVariant> values)
{
    TgmSpreadSheetSimpleVector v(int(values.size()));
    for (const TuiVariant& value : values)
        v.Add(value);
    return v;
}

TEST(AreaListVectors, ItemIndexIgnoresCase)
{
    const auto v = Vector({1, "ABC", "abc", ""});
    EXPECT_EQ(v.GetItemIndex("abc", false, CompareForTest), 1);
    EXPECT_EQ(v.GetItemIndex("Abc", false, CompareForTest), 1);
    EXPECT_EQ(v.GetItemIndex(1.0, false, CompareForTest), 0);
    EXPECT_EQ(v.GetItemIndex("", false, CompareForTest), 3);
    EXPECT_EQ(v.GetItemIndex("abd", false, CompareForTest), -1);
    EXPECT_EQ(Vector({}).GetItemIndex("x", false, CompareForTest), -1);
}

TEST(AreaListVectors, MaskSearchMatchesFromTheFirstCharacter)
{
    const auto v = Vector({"x", "bab", 7, "Abc", "a"});
    EXPECT_EQ(v.GetItemIndex("a*", true, CompareForTest), 3);
    EXPECT_EQ(v.GetItemIndex("?", true, CompareForTest), 0);
    EXPECT_EQ(v.GetItemIndex("*b", true, CompareForTest), 1);
    EXPECT_EQ(v.GetItemIndex("7*", true, CompareForTest), -1); // numbers never match a mask
}

TEST(AreaListVectors, FirstZeroValue)
{
    EXPECT_EQ(Vector({false, "0", 0}).GetFirstZeroValueIndex(), 2);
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
    EXPECT_EQ(a.Count(), qint64(1) << 34);
}

} // namespace
