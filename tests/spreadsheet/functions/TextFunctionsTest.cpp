// The text functions and the whole-text mask match of the criteria and
// lookups.

#include "platform/LocaleFormatSettings.h"
#include "support/FunctionCaseFixture.h"

#include "platform/MaskMatch.h"

namespace {

class TextFunctionsTest : public TTestFunctionFixture
{
protected:
    // The base set-up runs first, then the cells are filled and the number settings overwritten,
    // so that nothing in the base set-up can replace them.
    void SetUp() override
    {
        TTestFunctionFixture::SetUp();
        FillMixedCells();
        // Fixed number settings: the texts must not follow the machine.
        TuiFormatSettings& data = Book.FormatSettings()->Data;
        // The separators show up in the expected texts of FIXED, DOLLAR and TEXT, such as
        // 1,234.57, and the point is also needed to read "12.5" in VALUE.
        data.DecimalSeparator = u'.';
        data.ThousandSeparator = u',';
        data.CurrencyString = QStringLiteral("$");
        // Format 0 puts the sign directly before the amount, as in $1,234.57.
        data.CurrencyFormat = 0;
        // Format 0 puts negative amounts in parentheses instead of using a minus: -1234.567
        // without decimals becomes ($1,235).
        data.NegCurrFormat = 0;
    }
};

// Expected texts stand in quotes and numbers do not, so a row also tells whether the function
// returned "65" or 65.
TEST_F(TextFunctionsTest, Cases)
{
    // SEARCH ignores case and reads masks, FIND does neither; both count positions from the start
    // of the text, so "a" in "banana" from 3 is at 4. SUBSTITUTE counts overlapping occurrences:
    // the second "aa" in "aaa" starts at 2, giving "aX". REPT accepts 32766 characters and refuses
    // 32768. LEFT rejects -0.5 before cutting it to a whole number, while 0.5 becomes 0. An empty
    // argument is not an omitted one: DOLLAR(2.5,) rounds to no decimals.
    static const TTestFunctionCase cases[] = {
        {"SEARCH(\"b?d\",\"abcd\")", "2"},
        {"SEARCH(\"B\",\"abc\")", "2"},
        {"SEARCH(\"x\",\"abc\")", "#VALUE!"},
        {"SEARCH(\"\",\"abc\",3)", "3"},
        {"SEARCH(\"a\",\"abc\",4)", "#VALUE!"},
        {"SEARCH(\"c*\",\"abcde\")", "3"},
        {"SEARCH(\"~*\",\"a*b\")", "2"},
        {"SEARCH(\"a\",\"banana\",3)", "4"},
        {"FIND(\"B\",\"abc\")", "#VALUE!"},
        {"FIND(\"\",\"abc\")", "1"},
        {"FIND(\"a\",\"\")", "#VALUE!"},
        {"FIND(\"an\",\"banana\",3)", "4"},
        {"FIND(\"a\",\"abc\",0)", "#VALUE!"},
        {"CHAR(65)", "\"A\""},
        {"CHAR(0)", "#VALUE!"},
        {"CHAR(256)", "#VALUE!"},
        {"CHAR(65.9)", "\"A\""},
        {"CODE(\"A\")", "65"},
        {"CODE(\"\")", "#VALUE!"},
        {"CODE(A7)", "#VALUE!"},
        {"CLEAN(CHAR(7)&\"a\"&CHAR(10))", "\"a\""},
        {"PROPER(\"hello world-wide\")", "\"Hello World-Wide\""},
        {"PROPER(\"2nd\")", "\"2Nd\""},
        {"PROPER(\"ПРИВЕТ мир\")", "\"Привет Мир\""},
        {"REPT(\"ab\",16384)", "#VALUE!"},
        {"LEN(REPT(\"ab\",16383))", "32766"},
        {"REPT(\"ab\",-1)", "#VALUE!"},
        {"REPT(\"ab\",1E300)", "#VALUE!"},
        {"SUBSTITUTE(\"a-b-c-d\",\"-\",\"+\",2)", "\"a-b+c-d\""},
        {"SUBSTITUTE(\"aaa\",\"a\",\"aa\",1)", "\"aaaa\""},
        {"SUBSTITUTE(\"aaa\",\"aa\",\"X\",2)", "\"aX\""},
        {"SUBSTITUTE(\"abc\",\"\",\"x\")", "\"abc\""},
        {"SUBSTITUTE(\"abc\",\"b\",\"x\",0)", "#VALUE!"},
        {"SUBSTITUTE(\"a-b-c\",\"-\",\"\")", "\"abc\""},
        {"SUBSTITUTE(\"abc\",\"B\",\"x\")", "\"abc\""},
        {"LEFT(\"abc\",-0.5)", "#VALUE!"},
        {"LEFT(\"abc\",0.5)", "\"\""},
        {"LEFT(\"abc\")", "\"a\""},
        {"LEFT(\"abc\",10)", "\"abc\""},
        {"RIGHT(\"abc\",2)", "\"bc\""},
        {"RIGHT(\"abc\",1E300)", "\"abc\""},
        {"MID(\"abc\",4,1)", "\"\""},
        {"MID(\"abcdef\",2,3)", "\"bcd\""},
        {"MID(\"abc\",0,1)", "#VALUE!"},
        {"MID(\"abc\",1,-1)", "#VALUE!"},
        {"MID(\"abc\",2,1E300)", "\"bc\""},
        {"REPLACE(\"abc\",10,1,\"X\")", "\"abcX\""},
        {"REPLACE(\"abcdef\",2,3,\"X\")", "\"aXef\""},
        {"REPLACE(\"abc\",0,1,\"X\")", "#VALUE!"},
        {"TRIM(\"  a   b\"&CHAR(9))", "\"a b\""},
        {"LEN(\"abc\")", "3"},
        {"LEN(A2)", "0"},
        {"LEN(A5)", "4"},
        {"LOWER(\"AbC\")", "\"abc\""},
        {"UPPER(\"straße\")", "\"STRASSE\""},
        {"EXACT(\"a\",\"A\")", "FALSE"},
        {"EXACT(\"a\",\"a\")", "TRUE"},
        {"CONCATENATE(\"a\",1,\"b\")", "\"a1b\""},
        {"CONCATENATE(\"a\",TRUE)", "\"aTRUE\""},
        {"LEN(FALSE)", "5"},
        {"CONCATENATE(\"a\",A7)", "#DIV/0!"},
        {"CONCATENATE(A6,A2,A1)", "\"abc1\""},
        {"T(\"x\")", "\"x\""},
        {"T(1)", "\"\""},
        {"T(A7)", "#DIV/0!"},
        {"VALUE(\"abc\")", "#VALUE!"},
        {"VALUE(TRUE)", "#VALUE!"},
        {"VALUE(\"12.5\")", "12.5"},
        {"VALUE(A3)", "2"},
        {"VALUE(A7)", "#DIV/0!"},
        {"TEXT(5,\"\")", "\"\""},
        {"TEXT(1234.567,\"#,##0.00\")", "\"1,234.57\""},
        {"TEXT(0.25,\"0%\")", "\"25%\""},
        {"TEXT(5,5)", "#VALUE!"},
        {"FIXED(1234.567)", "\"1,234.57\""},
        {"FIXED(1234.567,1,TRUE)", "\"1234.6\""},
        {"FIXED(-1234.567,-2)", "\"-1,200\""},
        {"FIXED(1.005,2)", "\"1.01\""},
        {"FIXED(1,200)", "#VALUE!"},
        {"DOLLAR(1234.567)", "\"$1,234.57\""},
        {"DOLLAR(-1234.567,0)", "\"($1,235)\""},
        {"DOLLAR(2.5,)", "\"$3\""},
    };
    Check(cases);
}

// Needs no fixture, since the matcher takes plain strings and no workbook.
TEST(MaskMatchWholeTest, TheMaskMustCoverTheWholeText)
{
    // Letter case is ignored, and a tilde makes the next mask character literal. Two literals
    // cannot share one character, so "a*a" fails on "a". "x*y?z" on "xyyzz" needs a retry: taking
    // the first y leaves a z over, so the star has to absorb that y and the second one must match
    // instead.
    struct
    {
        const char* Mask;
        const char* Text;
        bool Matches;
    } cases[] = {
        {"a?", "ab", true},      {"a?", "abc", false},   {"a?", "a", false},     {"a*", "abc", true},
        {"*c", "abc", true},     {"*c", "abcd", false},  {"*b*", "abc", true},   {"a*c", "abbbc", true},
        {"a*c", "abcx", false},  {"a*b*c", "abc", true}, {"a*b*c", "acb", false}, {"?", "", false},
        {"*", "", true},         {"~*", "*", true},      {"~*", "a", false},     {"b*", "BA", true},
        {"a*a", "a", false},     {"*a*a*", "aa", true},  {"", "", true},         {"", "a", false},
        {"A?C", "abc", true},    {"x*y?z", "xyyzz", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gmSpreadSheetMaskMatchesWhole(QString::fromUtf8(c.Mask), QString::fromUtf8(c.Text), false), c.Matches)
            << c.Mask << " ~ " << c.Text;
    // Always as a mask, a literal is still compared with the whole text.
    EXPECT_TRUE(gmSpreadSheetMaskMatchesWhole(QStringLiteral("ab"), QStringLiteral("AB"), true));
    // The extra "c" must fail the match, as a literal gets no implied star at its end.
    EXPECT_FALSE(gmSpreadSheetMaskMatchesWhole(QStringLiteral("ab"), QStringLiteral("abc"), true));
}

} // namespace
