// The one reader and writer of A1 column letters, for each kind of text
// its callers hand it: QString characters, UTF-16 code units and bytes.

#include "spreadsheet/model/references/A1Columns.h"

#include <QString>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The text in the reader's character kind; ASCII and Latin-1 bytes only.
template <typename TChar>
std::vector<TChar> TextOf(const std::string& ABytes)
{
    std::vector<TChar> text;
    for (char c : ABytes) {
        if constexpr (std::is_same_v<TChar, char>)
            text.push_back(c);
        else
            text.push_back(TChar(char16_t(static_cast<unsigned char>(c))));
    }
    return text;
}

template <typename TChar>
TgmA1ColumnRun Read(const std::string& AText, int ALimit)
{
    const std::vector<TChar> text = TextOf<TChar>(AText);
    return gmReadA1Column(text.data(), qsizetype(text.size()), ALimit);
}

template <typename TChar>
std::string Write(int AColumn)
{
    TChar letters[gmA1MaxColumnLetters];
    const TChar* end = gmWriteA1Column(letters, AColumn);
    std::string text;
    for (const TChar* c = letters; c != end; ++c)
        text += char(gmA1CodeOf(*c));
    return text;
}

template <typename TChar>
class A1Columns : public ::testing::Test
{
};
using TCharKinds = ::testing::Types<QChar, char16_t, char>;
TYPED_TEST_SUITE(A1Columns, TCharKinds);

TYPED_TEST(A1Columns, ReadsOneBoundForEveryCaller)
{
    constexpr int Sheet = gmA1ColumnCount;
    constexpr int ThreeLetters = gmA1ThreeLetterColumnCount;
    struct
    {
        const char* Text;
        int Limit;
        qsizetype Letters; // the run's length, refused or not
        int Column;        // -1: no column
    } cases[] = {
        {"A", Sheet, 1, 0},
        {"Z", Sheet, 1, 25},
        {"AA", Sheet, 2, 26},
        {"ZZ", Sheet, 2, 701},
        {"AAA", Sheet, 3, 702},
        {"XFD", Sheet, 3, 16383}, // the sheet's last column
        {"XFE", Sheet, 3, -1},    // one past it
        {"XGA", Sheet, 3, -1},
        {"ZZZ", Sheet, 3, -1},
        {"AAAA", Sheet, 4, -1},
        // Lower and mixed case read as upper case.
        {"xfd", Sheet, 3, 16383},
        {"xFd", Sheet, 3, 16383},
        {"xfe", Sheet, 3, -1},
        {"b", Sheet, 1, 1},
        // The run stops at the first character that is no letter.
        {"B3", Sheet, 1, 1},
        {"XFD1048576", Sheet, 3, 16383},
        {"AB$3", Sheet, 2, 27},
        {"C:D", Sheet, 1, 2},
        // "$" is the caller's: it is no letter.
        {"$A", Sheet, 0, -1},
        {"$A$1", Sheet, 0, -1},
        {"", Sheet, 0, -1},
        {"1A", Sheet, 0, -1},
        // The neighbours of the letters in ASCII.
        {"@", Sheet, 0, -1},
        {"[", Sheet, 0, -1},
        {"`", Sheet, 0, -1},
        {"{", Sheet, 0, -1},
        // Not ASCII: \xC1 is Á in Latin-1, whose code minus the case bit is
        // no letter either.
        {"\xC1", Sheet, 0, -1},
        {"A\xE1", Sheet, 1, 0},
        // Long runs are measured whole and never overflow.
        {"AAAAAAAAAAAA", Sheet, 12, -1},
        {"AAAAAAAAAAAA1", Sheet, 12, -1},
        {"FXSHRXX", 2147483647, 7, -1}, // column 2147483647 is number 2147483648
        {"FXSHRXW", 2147483647, 7, 2147483646},
        // The reference parser's limit: one to three letters, beyond the sheet.
        {"XFE", ThreeLetters, 3, 16384},
        {"ZZZ", ThreeLetters, 3, 18277},
        {"AAAA", ThreeLetters, 4, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const TgmA1ColumnRun run = Read<TypeParam>(c.Text, c.Limit);
        EXPECT_EQ(run.Letters, c.Letters);
        EXPECT_EQ(run.Column, c.Column);
        EXPECT_EQ(run.IsColumn(), c.Column >= 0);
    }
    // A run of 100,000 letters, far past any 64-bit number.
    const TgmA1ColumnRun run = Read<TypeParam>(std::string(100000, 'Z') + "1", Sheet);
    EXPECT_EQ(run.Letters, 100000);
    EXPECT_EQ(run.Column, -1);
}

TYPED_TEST(A1Columns, ReadsNoFurtherThanTheLengthGiven)
{
    const std::vector<TypeParam> text = TextOf<TypeParam>("ABC");
    const TgmA1ColumnRun run = gmReadA1Column(text.data(), 2);
    EXPECT_EQ(run.Letters, 2);
    EXPECT_EQ(run.Column, 27);
    EXPECT_EQ(gmReadA1Column(text.data(), 0).Letters, 0);
}

TYPED_TEST(A1Columns, WritesAnyColumnOfAnInt)
{
    struct
    {
        int Column;
        const char* Text;
    } cases[] = {
        {0, "A"},       {25, "Z"},          {26, "AA"},          {701, "ZZ"},       {702, "AAA"},
        {16383, "XFD"}, {16384, "XFE"},     {18277, "ZZZ"},      {18278, "AAAA"},   {2147483646, "FXSHRXW"},
        {2147483647, "FXSHRXX"},            {-1, ""},            {-2147483647 - 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Column);
        EXPECT_EQ(Write<TypeParam>(c.Column), c.Text);
    }
}

TYPED_TEST(A1Columns, EveryColumnOfTheSheetReadsBackAsWritten)
{
    for (int column = 0; column < gmA1ColumnCount; ++column) {
        TypeParam letters[gmA1MaxColumnLetters + 1];
        TypeParam* end = gmWriteA1Column(letters, column);
        *end = TypeParam(char16_t(u'7')); // a row follows
        const TgmA1ColumnRun run = gmReadA1Column(letters, end - letters + 1);
        ASSERT_EQ(run.Column, column);
        ASSERT_EQ(run.Letters, end - letters);
    }
}

// The reader is usable where a constant is.
static_assert(gmReadA1Column(u"XFD", 3).Column == 16383);
static_assert(gmReadA1Column("xfe", 3).Column == -1);
static_assert(gmA1ThreeLetterColumnCount == 18278);

} // namespace
