/*
 * Checks how spreadsheet references turn into text and back, in A1 and R1C1 notation: column
 * names, single cells, areas and the sheet prefix with its quoting. The tests compare literal
 * inputs with the exact strings expected. The round trip joins both directions: it builds text for
 * a sheet and an area, splits off the sheet, parses the rest and compares the result with what it
 * began with. Cell indexes count from 0, while the numbers in the text count from 1.
 */
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/references/ReferenceParser.h"
#include "spreadsheet/model/references/ReferenceText.h"
#include "spreadsheet/model/references/ViewCaption.h"

#include <gtest/gtest.h>

namespace {

// As a right or bottom edge this means "to the end of the sheet". The area tests mix it with the
// real last indexes 16383 and 1048575, which must give the same text.
constexpr int TextWhole = gmSpreadSheetAllItemsIndex;
using R = TgmSpreadSheetReference;
using Text = TgmSpreadSheetReferenceAsString;

std::string S(const QString& s) { return s.toStdString(); }

TEST(ReferenceText, ColumnNames)
{
    // The cases sit where a name grows a letter. There is no zero digit: 26 one-letter and 676
    // two-letter names make 702, so index 701 is ZZ and 702 is AAA.
    const std::pair<int, const char*> cases[] = {
        {0, "A"}, {25, "Z"}, {26, "AA"}, {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"}, {16383, "XFD"},
    };
    for (const auto& [index, name] : cases) {
        EXPECT_EQ(S(TgmSpreadSheetColumnReferences::NameByIndex(index)), name);
        EXPECT_EQ(TgmSpreadSheetColumnReferences::IndexByName(name), index) << name;
        EXPECT_EQ(TgmSpreadSheetColumnReferences::IndexByName(QString(name).toLower()), index) << name;
        EXPECT_EQ(TgmSpreadSheetColumnReferences::IndexByName(QString('$') + name), index) << name;
    }
    // Naming is not limited to the sheet's columns; this is the largest index whose one-based
    // number still fits an int.
    EXPECT_EQ(S(TgmSpreadSheetColumnReferences::NameByIndex(2147483646)), "FXSHRXW");
    EXPECT_EQ(S(TgmSpreadSheetColumnReferences::NameByIndex(-1)), "");
    // Reading is stricter than naming: AAAA would be index 18278, past the last column 16383, so
    // it is refused.
    for (const char* bad : {"A1", "1", "", "$", "AAAA", "A:A"})
        EXPECT_EQ(TgmSpreadSheetColumnReferences::IndexByName(bad), -1) << bad;

    // With true the column is a one-based decimal number, as R1C1 writes it.
    EXPECT_EQ(S(TgmSpreadSheetColumnReferences::NameByIndex(16383, true)), "16384");
    EXPECT_EQ(TgmSpreadSheetColumnReferences::IndexByName("16384", true), 16383);
    // Signs are refused even where the number would be in range, and the last text exceeds an int.
    for (const char* bad : {"0", "-1", "x", "", "+3", "99999999999"})
        EXPECT_EQ(TgmSpreadSheetColumnReferences::IndexByName(bad, true), -1) << bad;
}

TEST(ReferenceText, Cells)
{
    // A relative part is an offset from its origin, an absolute one an index. Row -1 from origin 5
    // is index 4, so A1 shows 5 and R1C1 shows [-1]; an offset of 0 leaves the bare letter. The
    // last two cases leave the sheet (5 - 6 = -1, and column -3), which replaces the whole cell
    // text.
    struct
    {
        R Row, Column;
        int RowOrigin, ColumnOrigin;
        const char* A1;
        const char* R1C1;
    } cases[] = {
        {R::Create(2, true), R::Create(1, true), 0, 0, "$B$3", "R3C2"},
        {R::Create(-1, false), R::Create(2, false), 5, 5, "H5", "R[-1]C[2]"},
        {R::Create(0, false), R::Create(0, false), 5, 1, "B6", "RC"},
        {R::Create(0, false), R::Create(3, true), 5, 1, "$D6", "RC4"},
        {R::Create(-6, false), R::Create(0, false), 5, 1, "#REF!", "#REF!"},
        {R::Create(1, false), R::Create(-3, true), 0, 0, "#REF!", "#REF!"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(S(Text::Build("", c.Row, c.Column, c.RowOrigin, c.ColumnOrigin, false)), c.A1);
        EXPECT_EQ(S(Text::Build("", c.Row, c.Column, c.RowOrigin, c.ColumnOrigin, true)), c.R1C1);
    }
    // The error flag wins over an index that is valid in itself, and the sheet prefix stays in
    // front.
    R invalid = R::Create(3, true);
    invalid.SetIsError(true);
    EXPECT_EQ(S(Text::Build("Sheet1!", invalid, R::Create(0, true), 0, 0, false)), "Sheet1!#REF!");
}

TEST(ReferenceText, Areas)
{
    const TgmSpreadSheetCellReferenceOptions absolute{croAbsoluteColumn, croAbsoluteRow};
    struct
    {
        // Left, top, right, bottom, so columns come first; the far edges are part of the area.
        TRect Area;
        bool R1C1;
        TgmSpreadSheetCellReferenceOptions Options;
        const char* Expected;
    } cases[] = {
        {TRect(0, 0, 1, 1), false, {}, "A1:B2"},
        {TRect(0, 0, 1, 1), false, absolute, "$A$1:$B$2"},
        {TRect(0, 0, 1, 1), false, {croAbsoluteRow}, "A$1:B$2"},
        {TRect(2, 3, 2, 3), false, {}, "C4"},
        {TRect(2, 3, 2, 3), true, absolute, "R4C3"},
        {TRect(2, 3, 2, 3), true, {}, "R[3]C[2]"},
        // Whole columns 1..3: B:D; absolute in R1C1 the column numbers,
        // relative the distances from column 0.
        {TRect(1, 0, 3, TextWhole), false, {}, "B:D"},
        {TRect(1, 0, 3, TextWhole), false, absolute, "$B:$D"},
        {TRect(1, 0, 3, TextWhole), true, absolute, "C2:C4"},
        {TRect(1, 0, 3, TextWhole), true, {}, "C[1]:C[3]"},
        {TRect(1, 0, 1, 1048575), false, {}, "B:B"},
        {TRect(1, 0, 1, TextWhole), true, absolute, "C2"},
        {TRect(0, 0, TextWhole, 0), false, {}, "1:1"},
        {TRect(0, 0, 16383, 0), false, absolute, "$1:$1"},
        {TRect(0, 0, TextWhole, 0), true, absolute, "R1"},
        {TRect(0, 1, TextWhole, 3), true, absolute, "R2:R4"},
        {TRect(0, 0, TextWhole, TextWhole), false, {}, "A1:XFD1048576"},
        {TRect(0, 0, TextWhole, TextWhole), false, absolute, "$A$1:$XFD$1048576"},
        {TRect(0, 0, 16383, 1048575), true, absolute, "R1C1:R1048576C16384"},
        // The last row or column is an ordinary index unless the area spans
        // the whole row or column from its start.
        {TRect(0, 1048575, 1, 1048575), false, {}, "A1048576:B1048576"},
        {TRect(0, 1048575, 0, 1048575), false, {}, "A1048576"},
        {TRect(16383, 0, 16383, 0), false, {}, "XFD1"},
        {TRect(0, 4, 0, TextWhole), false, {}, "A5:A1048576"},
        {TRect(2, 0, TextWhole, 9), false, {}, "C1:XFD10"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(S(gmSpreadSheetAreaReferenceToString(c.Area, c.R1C1, c.Options)), c.Expected)
            << c.Area.Left << "," << c.Area.Top << "," << c.Area.Right << "," << c.Area.Bottom;
    }
    // Seen from origin 1, 1 the near corner lies one back both ways, and the far corner is the
    // origin itself.
    EXPECT_EQ(S(gmSpreadSheetBuildAreaReference(TRect(0, 0, 1, 1), true, 1, 1)), "R[-1]C[-1]:RC");
    // An origin of -1 makes its axis absolute: the column gets the dollar sign, the row stays
    // relative.
    EXPECT_EQ(S(gmSpreadSheetBuildAreaReference(TRect(0, 0, 1, 1), false, 5, -1)), "$A1:$B2");
}

TEST(ReferenceText, AreaFromTwoEnds)
{
    const R c2 = R::Create(1, true);
    R whole;
    whole.AllItems();
    // Two equal ends shrink to one in R1C1.
    EXPECT_EQ(S(Text::BuildArea("", whole, c2, "", whole, c2, 0, 0, true)), "C2");
    EXPECT_EQ(S(Text::BuildArea("S!", whole, c2, "S!", whole, c2, 0, 0, true)), "S!C2");
    // Ends with different prefixes cannot shrink, although row and column are equal.
    EXPECT_EQ(S(Text::BuildArea("S!", whole, c2, "T!", whole, c2, 0, 0, true)), "S!C2:T!C2");
    // A1 notation keeps both ends even for a single column, because a lone $B would not read as a
    // column range.
    EXPECT_EQ(S(Text::BuildArea("", whole, c2, "", whole, c2, 0, 0, false)), "$B:$B");
}

TEST(ReferenceText, SheetPrefix)
{
    // The second argument asks for quotes; left out, the name is quoted even if it does not need
    // it.
    EXPECT_EQ(S(Text::BuildViewReference("Sheet1", false)), "Sheet1!");
    EXPECT_EQ(S(Text::BuildViewReference("Sheet1")), "'Sheet1'!");
    EXPECT_EQ(S(Text::BuildViewReference("", true)), "");
    EXPECT_EQ(S(Text::BuildViewReference("It's")), "'It''s'!");
    EXPECT_EQ(S(gmSpreadSheetAreaReferenceToString(TRect(0, 0, 0, 0), false, {croSheetName}, "It's")),
              "'It''s'!A1");
    EXPECT_TRUE(Text::CheckIfViewNameMustBeEscaped("My Sheet", " !'"));
    EXPECT_FALSE(Text::CheckIfViewNameMustBeEscaped("Sheet1", " !'"));
    // Names that read as an A1 cell on the sheet, in any case, need quotes.
    for (const char* cell : {"A1", "xfd1048576", "Ab12", "\u0131" "1"}) // the dotless i upper-cases to I
        EXPECT_TRUE(gmSpreadSheetViewNameNeedsQuotes(QString::fromUtf8(cell))) << cell;
    // So do names that would read as an error value, or end at a '#'.
    for (const char* name : {"#REF", "#NAME?", "Q#1"})
        EXPECT_TRUE(gmSpreadSheetViewNameNeedsQuotes(QString::fromUtf8(name))) << name;
    // Near misses: XFE and AAAA lie past the last column XFD, 1048577 is past the last row, row 0
    // does not exist, and A1B and A are not letters followed by digits.
    for (const char* name : {"XFE1", "AAAA1", "A1048577", "A0", "A1B", "A"})
        EXPECT_FALSE(gmSpreadSheetViewNameNeedsQuotes(QString::fromUtf8(name))) << name;

    struct TView : IgmSpreadSheetViewCaption
    {
        QString GetCaption() const override { return "Data 1"; }
        bool GetIsCaptionTextDelimited() const override { return true; }
    } view;
    EXPECT_EQ(S(Text::BuildViewReference(&view)), "'Data 1'!");
    // A null caption gives no prefix; the cast selects the overload that takes a caption.
    EXPECT_EQ(S(Text::BuildViewReference(static_cast<const IgmSpreadSheetViewCaption*>(nullptr))), "");
}

// Every text built for a sheet and an area reads back as the same sheet and
// the same area.
TEST(ReferenceText, SheetAndAreaRoundTrip)
{
    // Names that strain the quoting. Two apostrophes are written as six: each one doubled, plus
    // the enclosing pair.
    const char* names[] = {"Sheet1", "My Sheet", "It's", "''", "a!b", "Лист 1", "x'"};
    const TRect areas[] = {TRect(0, 0, 0, 0), TRect(1, 2, 5, 9), TRect(1, 0, 3, TextWhole), TRect(0, 4, TextWhole, 4),
                           TRect(0, 1048575, 16383, 1048575)};
    for (const char* name : names) {
        for (const TRect& area : areas) {
            for (bool r1c1 : {false, true}) {
                // Both parts are absolute because relative R1C1 text depends on an origin, and the
                // parser below is given none.
                const QString text = gmSpreadSheetAreaReferenceToString(
                    area, r1c1, {croSheetName, croAbsoluteColumn, croAbsoluteRow}, QString::fromUtf8(name));
                SCOPED_TRACE(S(text));
                QString sheet, rest;
                ASSERT_TRUE(gmSpreadSheetSplitViewReference(text, sheet, rest));
                EXPECT_EQ(S(sheet), name);
                TRect parsed;
                ASSERT_TRUE(gmSpreadSheetTryParseAreaReference(rest, r1c1, parsed));
                // Whole rows and columns read back with the far edge as the
                // whole marker: compare both clamped to the sheet.
                EXPECT_EQ(gmSpreadSheetValidateArea(parsed), gmSpreadSheetValidateArea(area));
            }
        }
    }
}

TEST(ReferenceText, SplitViewReference)
{
    QString sheet, rest;
    // Text without a prefix is no failure: the sheet comes back empty and the whole text is the
    // rest.
    ASSERT_TRUE(gmSpreadSheetSplitViewReference("A1:B2", sheet, rest));
    EXPECT_EQ(S(sheet), "");
    EXPECT_EQ(S(rest), "A1:B2");
    ASSERT_TRUE(gmSpreadSheetSplitViewReference("Data!C3", sheet, rest));
    EXPECT_EQ(S(sheet), "Data");
    EXPECT_EQ(S(rest), "C3");
    // A quoted name must close and be followed at once by the exclamation mark. In the third text
    // the quote closes after It, and an s follows.
    for (const char* bad : {"'Data", "'Data'C3", "'It's'!A1", "'"})
        EXPECT_FALSE(gmSpreadSheetSplitViewReference(bad, sheet, rest)) << bad;
}

} // namespace
