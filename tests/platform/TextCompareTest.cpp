/*
 * Checks that case-insensitive text equality, ordering and hash keys agree with one another, and
 * that the order follows a collation instead of raw code units. Both tests walk a table of UTF-8
 * literals decoded to QString.
 */
#include "platform/TextCompare.h"

#include <gtest/gtest.h>

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(TextCompare, EqualityIgnoresCaseAndAgreesWithHashKey)
{
    struct Case { const char* a; const char* b; bool same; } cases[] = {
        {"Лист", "ЛИСТ", true},
        {"лист1", "ЛиСт1", true},
        {"Ёлка", "ёЛКА", true},
        {"Sheet1", "sheet1", true},
        {"ÄÖÜ", "äöü", true},
        {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8", true}, // Deseret U+10400 / U+10428
        {"Лист", "Лист ", false},
        {"Лист1", "Лист2", false},
        {"Sheet", "Sheét", false},
        {"", "", true},
        {"a", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        const QString a = U(c.a), b = U(c.b);
        EXPECT_EQ(uiSameText(a, b), c.same);
        EXPECT_EQ(uiCompareText(a, b) == 0, c.same);
        // Equal texts with different keys would be lost in a hash lookup. The check also demands
        // different keys for different texts, which is stricter than a plain hash promises.
        EXPECT_EQ(uiTextHashKey(a) == uiTextHashKey(b), c.same);
    }
}

TEST(TextCompare, OrderIsLinguisticAndAntisymmetric)
{
    // By code units "apple" (0x61) would come after "Banana" (0x42).
    struct Case { const char* smaller; const char* larger; } cases[] = {
        {"apple", "Banana"},
        {"Лист1", "лист2"},
        {"Ёлка", "жук"},   // Е, Ё, Ж: the collation, not the code units (ё > ж)
        {"лист", "Листы"},
        {"Sheet", "Sheét"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.smaller) + " < " + c.larger);
        EXPECT_LT(uiCompareText(U(c.smaller), U(c.larger)), 0);
        EXPECT_GT(uiCompareText(U(c.larger), U(c.smaller)), 0);
    }
}

} // namespace
