/*
 * Tests the parser that turns A1 and R1C1 text into row and column references, and the helpers
 * built on it for cells and areas. A reference has a row part and a column part, each absolute or
 * relative, and a part that the text omits may stand for all rows or all columns. The tables cover
 * complete texts first, then parsing from a position inside a longer text. The last tests check
 * plain indexes, rectangles and the order in which the two styles are tried.
 */
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/references/ReferenceParser.h"

#include <gtest/gtest.h>

namespace {

constexpr int ParserWhole = gmSpreadSheetAllItemsIndex;

struct TParseCase
{
    const char* Text;
    bool R1C1;
    bool Ok;
    // Zero-based in A1 style and for absolute R1C1 parts, so "R5" gives 4. A bracketed R1C1 number
    // is kept as it is: "R[-1]" gives -1.
    int Row;         // offset, or ParserWhole
    int Column;
    bool RowAbsolute;
    bool ColumnAbsolute;
};

// Folds a whole row or column part into the marker, so that one int in the table can describe
// either kind.
int Index(const TgmSpreadSheetReference& R) { return R.IsAllItems() ? ParserWhole : R.GetOffset(); }

TEST(ReferenceParser, SingleReferences)
{
    // Parsing checks form, not the sheet's bounds: "A0" succeeds with row -1, and "ZZZ1" with
    // column 26 * 676 + 26 * 26 + 26 - 1 = 18277. Numbers stop at 2147483646. In R1C1 style the
    // row must come before the column, so "CR" fails, and empty brackets are accepted after R but
    // not after C.
    const TParseCase cases[] = {
        {"a1", false, true, 0, 0, false, false},
        {"A1", false, true, 0, 0, false, false},
        {"$A$1", false, true, 0, 0, true, true},
        {"B$3", false, true, 2, 1, true, false},
        {"$B3", false, true, 2, 1, false, true},
        {"XFD1048576", false, true, 1048575, 16383, false, false},
        {"B", false, true, ParserWhole, 1, false, false},
        {"$C", false, true, ParserWhole, 2, false, true},
        {"3", false, true, 2, ParserWhole, false, false},
        {"$3", false, true, 2, ParserWhole, true, false},
        {"ZZZ1", false, true, 0, 18277, false, false}, // beyond the sheet: callers reject
        {"A0", false, true, -1, 0, false, false},
        {"A1:", false, false, 0, 0, false, false},
        {"A1B", false, false, 0, 0, false, false},
        {"AAAA1", false, false, 0, 0, false, false},
        {"", false, false, 0, 0, false, false},
        {"$", false, false, 0, 0, false, false},
        {"$$A1", false, false, 0, 0, false, false},
        {"A1 ", false, false, 0, 0, false, false},
        {"\xc3\xa9" "1", false, false, 0, 0, false, false}, // not an ASCII letter
        // Digit runs never overflow: past 2147483646 the text is no reference.
        {"A2147483646", false, true, 2147483645, 0, false, false},
        {"A2147483647", false, false, 0, 0, false, false},
        {"A123456789012345678901234567890", false, false, 0, 0, false, false},
        {"R2C3", true, true, 1, 2, true, true},
        {"r2c3", true, true, 1, 2, true, true},
        {"R[-1]C[2]", true, true, -1, 2, false, false},
        {"R[+4]C", true, true, 4, 0, false, false},
        {"RC", true, true, 0, 0, false, false},
        {"R", true, true, 0, ParserWhole, false, false},
        {"R5", true, true, 4, ParserWhole, true, false},
        {"C2", true, true, ParserWhole, 1, false, true},
        {"C[-3]", true, true, ParserWhole, -3, false, false},
        {"R[]", true, true, 0, ParserWhole, false, false},
        {"R[]C1", true, true, 0, 0, false, true},
        {"C[]", true, false, 0, 0, false, false},
        {"RCX", true, false, 0, 0, false, false},
        {"CR", true, false, 0, 0, false, false},
        {"R1R", true, false, 0, 0, false, false},
        {"R[1", true, false, 0, 0, false, false},
        {"A1", true, false, 0, 0, false, false},
        {"R[99999999999999999999]C", true, false, 0, 0, false, false},
        {"R99999999999999999999C1", true, false, 0, 0, false, false},
        {"R[-2147483646]C", true, true, -2147483646, 0, false, false},
    };
    for (const TParseCase& c : cases) {
        SCOPED_TRACE(c.Text);
        TgmSpreadSheetReference row, column;
        // Decoded as UTF-8 because one case holds a two-byte letter.
        ASSERT_EQ(gmSpreadSheetTryParseReference(QString::fromUtf8(c.Text), c.R1C1, row, column), c.Ok);
        // After a failure the two parts are not examined, so the table's remaining values mean
        // nothing there.
        if (!c.Ok)
            continue;
        EXPECT_EQ(Index(row), c.Row);
        EXPECT_EQ(Index(column), c.Column);
        EXPECT_EQ(row.IsAbsolute(), c.RowAbsolute);
        EXPECT_EQ(column.IsAbsolute(), c.ColumnAbsolute);
        EXPECT_FALSE(row.IsError() || column.IsError());
    }
}

TEST(ReferenceParser, StopsBeforeTheFirstCharacterAfterTheReference)
{
    struct
    {
        const char* Text;
        bool R1C1;
        // Positions count from 1, and Finish is the last one that may be read. "A12" with Finish 2
        // is therefore read as A1, and a Finish of 99 beyond the end of the text does no harm.
        int Start;
        int Finish;
        // The position after the reference: in "RC[-1]*2" the closing bracket is character 6, so
        // parsing stops at 7, on the asterisk.
        int Next; // 0: fails
    } cases[] = {
        {"A1+B2", false, 1, 5, 3},  {"A1+B2", false, 4, 5, 6}, {"SUM(B7)", false, 5, 7, 7},
        {"A1:B2", false, 1, 5, 3},  {"A12", false, 1, 2, 3},   {"RC[-1]*2", true, 1, 8, 7},
        {"R1C1-R", true, 1, 6, 5},  {"R[2]C+1", true, 1, 7, 6}, {"(A1)", false, 1, 4, 0},
        {"R1C1", true, 1, 99, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        int pos = c.Start;
        TgmSpreadSheetReference row, column;
        const bool ok = TgmSpreadSheetReferenceParser::Parse(c.Text, c.R1C1, pos, c.Finish, row, column);
        EXPECT_EQ(ok, c.Next != 0);
        // A failed parse leaves the position where it was, so a caller can try something else from
        // the same place.
        EXPECT_EQ(pos, ok ? c.Next : c.Start);
    }
}

TEST(ReferenceParser, CellIndexes)
{
    int row = 0, column = 0;
    ASSERT_TRUE(gmSpreadSheetTryParseCellReference("C", false, row, column));
    EXPECT_EQ(row, ParserWhole);
    EXPECT_EQ(column, 2);
    ASSERT_TRUE(gmSpreadSheetTryParseCellReference("R[-1]C", true, row, column));
    EXPECT_EQ(row, -1); // a relative R1C1 part answers its offset
    EXPECT_EQ(column, 0);

    // This function takes the column before the row, the reverse of the Try form above. Both are
    // int, so swapped arguments would still compile.
    gmSpreadSheetParseCellReference("B3", column, row);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(row, 2);
    // There is no result to test here: text that is no reference sets both indexes to -1.
    gmSpreadSheetParseCellReference("3B", column, row);
    EXPECT_EQ(column, -1);
    EXPECT_EQ(row, -1);
}

TEST(ReferenceParser, Areas)
{
    struct
    {
        const char* Text;
        bool R1C1;
        bool Ok;
        // Left column, top row, right column, bottom row. "B:D" gives columns 1 to 3 with the
        // marker as its last row, and a single cell becomes an area with equal corners.
        TRect Area;
    } cases[] = {
        {"A1:B2", false, true, TRect(0, 0, 1, 1)},
        {"c4", false, true, TRect(2, 3, 2, 3)},
        {"B:D", false, true, TRect(1, 0, 3, ParserWhole)},
        {"B:B", false, true, TRect(1, 0, 1, ParserWhole)},
        {"B", false, true, TRect(1, 0, 1, ParserWhole)},
        {"2:4", false, true, TRect(0, 1, ParserWhole, 3)},
        {"$A$1:$XFD$1048576", false, true, TRect(0, 0, 16383, 1048575)},
        {"A1:", false, false, {}},
        {":A1", false, false, {}},
        {"A1:B2:C3", false, false, {}},
        {"R1C1:R2C3", true, true, TRect(0, 0, 2, 1)},
        {"C2:C4", true, true, TRect(1, 0, 3, ParserWhole)},
        {"R1", true, true, TRect(0, 0, ParserWhole, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        TRect area(7, 7, 7, 7);
        ASSERT_EQ(gmSpreadSheetTryParseAreaReference(c.Text, c.R1C1, area), c.Ok);
        if (c.Ok) {
            EXPECT_EQ(area, c.Area);
        }
    }
    EXPECT_EQ(gmSpreadSheetParseAreaReference("A1:B2"), TRect(0, 0, 1, 1));
    // Without a style argument only A1 text is understood, so an R1C1 cell gives the invalid area,
    // just like plain words.
    EXPECT_EQ(gmSpreadSheetParseAreaReference("R1C1"), gmSpreadSheetInvalidArea());
    EXPECT_EQ(gmSpreadSheetParseAreaReference("no area"), gmSpreadSheetInvalidArea());
}

TEST(ReferenceParser, AnyStyleTriesA1First)
{
    TRect area;
    ASSERT_TRUE(gmSpreadSheetTryParseAnyAreaReference("R2C3", area));
    // As A1 text "R2C3" fails, because letters follow the digits. The R1C1 reading then gives row
    // 1, column 2.
    EXPECT_EQ(area, TRect(2, 1, 2, 1));
    // "RC" is also the A1 name of column 471 (R = 18, C = 3).
    ASSERT_TRUE(gmSpreadSheetTryParseAnyAreaReference("RC", area));
    // Column 18 * 26 + 3 - 1 = 470 with all its rows. R1C1 style would read the same text as a
    // cell at offset 0, so trying A1 first decides the result.
    EXPECT_EQ(area, TRect(18 * 26 + 3 - 1, 0, 18 * 26 + 3 - 1, ParserWhole));
    EXPECT_FALSE(gmSpreadSheetTryParseAnyAreaReference("C[]", area));
}

} // namespace
