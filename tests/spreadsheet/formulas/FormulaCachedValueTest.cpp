// The value a formula keeps between recalculations is stored compactly:
// every kind of value it may hold comes back with its type and value, and
// replacing a text by a number (or the other way round) loses nothing.

#include "platform/Currency.h"
#include "support/FormulaTestTokens.h"

#include "spreadsheet/formulas/FormulaCachedValue.h"
#include "spreadsheet/formulas/FormulaResult.h"

#include <gtest/gtest.h>

namespace {

struct TCachedCase
{
    const char* Name;
    TuiVariant Value;
};

std::vector<TCachedCase> CachedCases()
{
    TuiVariant array = TuiVariant::CreateArray2D(1, 2);
    array.SetArrayItem(0, 1, TuiVariant(QStringLiteral("b")));
    return {
        {"empty", TuiVariant()},
        {"null", TuiVariant::Null()},
        {"integer", TuiVariant(-7)},
        {"int64", TuiVariant(qint64(1) << 40)},
        {"double", TuiVariant(2.5)},
        {"negative zero", TuiVariant(-0.0)},
        {"date", TuiVariant::FromDate(45000.75)},
        {"currency", TuiVariant(TCurrency::FromRaw(123456))},
        {"true", TuiVariant(true)},
        {"false", TuiVariant(false)},
        {"text", TuiVariant(QStringLiteral("Итого"))},
        {"empty text", TuiVariant(QString())},
        // Short Latin-1 texts are kept inline: the longest, one longer, and
        // characters that keep a text out of line.
        {"short text", TuiVariant(QStringLiteral("small"))},
        {"Latin-1 text", TuiVariant(QStringLiteral("Größe\u00ff"))},
        {"eight characters", TuiVariant(QStringLiteral("12345678"))},
        {"nine characters", TuiVariant(QStringLiteral("123456789"))},
        {"text with U+0000", TuiVariant(QString(QStringLiteral("a\u0000b")))},
        {"text beyond Latin-1", TuiVariant(QStringLiteral("a\u0100"))},
        {"single", TuiVariant(1.5f)},
        {"error", TuiVariant::FromError(7)},
        {"smallint", TuiVariant::FromSmallint(-3)},
        {"array", array},
    };
}

TEST(FormulaCachedValueTest, EveryKindOfValueComesBackUnchanged)
{
    TgmSpreadSheetFormulaCachedValue cached;
    // Each case overwrites the one before: inline and out-of-line values
    // replace each other.
    for (int round = 0; round < 2; ++round)
        for (const TCachedCase& test : CachedCases()) {
            cached = test.Value;
            const TuiVariant back = cached.Value();
            EXPECT_EQ(back.VarType(), test.Value.VarType()) << test.Name;
            EXPECT_TRUE(back == test.Value) << test.Name;
            EXPECT_EQ(cached.IsEmptyOrNull(), test.Value.IsEmptyOrNull()) << test.Name;
        }
    cached = 3;
    EXPECT_EQ(cached.Value().VarType(), varInteger);
    cached = 3.0;
    EXPECT_EQ(cached.Value().VarType(), varDouble);
}

TEST(FormulaCachedValueTest, AFormulaShowsItsStartingValueWithItsType)
{
    TTestFreeController controller;
    for (const TCachedCase& test : CachedCases()) {
        if (test.Value.IsEmptyOrNull() || test.Value.IsError())
            continue;
        TTestFreeFormula formula(&controller);
        formula.SetStartingValue(test.Value);
        const TuiVariant shown = formula.Value();
        EXPECT_EQ(shown.VarType(), test.Value.VarType()) << test.Name;
        EXPECT_TRUE(shown == test.Value) << test.Name;
        // The result object made on request holds the same value.
        EXPECT_TRUE(formula.ResultValue()->Value() == test.Value) << test.Name;
    }
}

} // namespace
