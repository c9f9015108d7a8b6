/*
 * Runs tables of masks and texts through the parser and the two matching calls of the mask code. A
 * match is reported as a position counted from 1, and 0 stands for no match, so one integer
 * carries both answers. Parsing splits a mask into literal pieces, each with the wildcard that
 * follows it; matching then looks for those pieces from a given start. The last tests bound the
 * running time and show that only text values can match.
 */
#include "platform/MaskMatch.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

TEST(MaskMatch, ParsesMasksIntoPieces)
{
    // A default QChar is U+0000 and marks a piece with no wildcard after it, which is why only the
    // last piece of a mask carries it.
    const QChar none;
    struct
    {
        const char* Mask;
        TgmMaskTokens Tokens;
    } cases[] = {
        {"A*B?C", {{"A", u'*'}, {"B", u'?'}, {"C", none}}},
        {"**", {{"", u'*'}, {"", u'*'}}},
        {"", {}},
        {"ab*", {{"ab", u'*'}}},
        {"?", {{"", u'?'}}},
        {"a~*b", {{"a*b", none}}},
        {"~?~*", {{"?*", none}}},
        {"~a", {{"~a", none}}},
        {"x\"\"y", {{"x\"y", none}}},
    };
    for (const auto& c : cases) {
        // Starts with an old entry, so the comparison fails unless the parser empties the list
        // first; the "" row would otherwise keep "stale".
        TgmMaskTokens tokens{{"stale", u'*'}};
        gmSpreadSheetParseMask(tokens, c.Mask);
        EXPECT_EQ(tokens, c.Tokens) << c.Mask;
    }
}

TEST(MaskMatch, Positions)
{
    struct
    {
        const char* Mask;
        const char* Text;
        int Start;
        // When false, a mask without wildcards must equal the whole text; when true it is searched
        // for. "abc" against "abcd" thus gives 0 and then 1.
        bool AlwaysAsMask;
        int Expected;
    } cases[] = {
        {"*", "abc", 1, true, 1},
        {"*", "", 1, true, 0},
        {"*", "abc", 3, true, 3},
        {"?", "a", 1, true, 1},
        {"?", "", 1, true, 0},
        {"??", "a", 1, true, 0},
        {"a?", "ab", 1, false, 1},
        {"a?", "abc", 1, false, 1}, // the match need not reach the end
        {"a?", "a", 1, false, 0},
        {"a?", "xab", 1, false, 2},
        {"a*c", "abxc", 1, true, 1},
        {"a*c", "abx", 1, true, 0},
        {"*c", "abc", 1, true, 1},
        {"a*b*c", "a-c-b-c", 1, true, 1},
        {"a*b?d", "ab-bxd", 1, true, 1},
        {"b?d", "abcd", 1, true, 2},
        {"B", "abc", 1, true, 2},
        {"x", "abc", 1, true, 0},
        {"a", "abc", 4, true, 0},
        {"c", "abcabc", 4, true, 6},
        // "~" makes the wildcard literal; as a criterion a literal mask is
        // compared with the whole text.
        {"~*", "*", 1, false, 1},
        {"~*", "a*", 1, false, 0},
        {"~*", "a*", 1, true, 2},
        {"~*", "abc", 1, true, 0},
        {"a~?", "ab", 1, true, 0},
        {"a~?", "a?", 1, true, 1},
        // Case is ignored, also beyond ASCII.
        {"ABC", "abc", 1, false, 1},
        {"abc", "ABD", 1, false, 0},
        {"abc", "abcd", 1, false, 0},
        {"abc", "abcd", 1, true, 1},
        {"\xd0\xbf\xd1\x80\xd0\xb8*", "\xd0\x9f\xd0\xa0\xd0\x98\xd0\x92\xd0\x95\xd0\xa2", 1, false, 1},
        {"", "abc", 2, true, 2},
        {"", "abc", 1, false, 0},
        {"", "", 1, false, 0},
    };
    for (const auto& c : cases) {
        // Decoded as UTF-8 because one row spells Cyrillic letters as byte pairs; read as Latin-1,
        // each letter would become two characters.
        EXPECT_EQ(gmSpreadSheetMaskMatch(QString::fromUtf8(c.Mask), QString::fromUtf8(c.Text), c.Start,
                                         c.AlwaysAsMask),
                  c.Expected)
            << c.Mask << " / " << c.Text << " from " << c.Start;
    }
}

// Many "*" against a long text that almost matches: backtracking would take
// exponential time; the match must stay quick.
TEST(MaskMatch, ManyWildcardsStayFast)
{
    const QString text(20000, u'a');
    const QString mask = QString("*a").repeated(200) + "*b";
    QElapsedTimer timer;
    timer.start();
    // The text has no "b", so the final "*b" cannot match; the appended "b" below turns the same
    // mask into a match at 1.
    EXPECT_EQ(gmSpreadSheetMaskMatch(mask, text, 1, true), 0);
    EXPECT_EQ(gmSpreadSheetMaskMatch(mask, text + "b", 1, true), 1);
    EXPECT_LT(timer.elapsed(), 5000);
}

} // namespace

namespace {

TEST(MaskMatch, VariantsMatchOnlyAsTexts)
{
    EXPECT_EQ(gmSpreadSheetVariantMatchesMask("a?", "AB", 1, false), 1);
    EXPECT_EQ(gmSpreadSheetVariantMatchesMask("b*", "ab", 1, true), 2);
    // The number 12 would fit "1*" as text, but a number is not converted, whether it stands as
    // value or as mask.
    EXPECT_EQ(gmSpreadSheetVariantMatchesMask("1*", 12, 1, true), 0);
    EXPECT_EQ(gmSpreadSheetVariantMatchesMask(1, "1", 1, true), 0);
    EXPECT_EQ(gmSpreadSheetVariantMatchesMask("*", TuiVariant::Null(), 1, true), 0);
}

} // namespace
