// The lookup and reference functions; the binary searches against a
// brute-force model on random sorted data with duplicates and mixed types.

#include "spreadsheet/model/base/FormulaErrors.h"
#include "support/FunctionCaseFixture.h"

#include "spreadsheet/functions/Lookup.h"

#include <random>

namespace {

// Builds the sheet that the table tests below read. B holds sorted numbers with a run of 2s, E has
// a text between its numbers, G descends, and H holds texts, one with a real star. Many expected
// results are positions or sums over these cells, so changing one value here changes results in
// several cases.
class LookupTest : public TTestFunctionFixture
{
protected:
    void SetUp() override
    {
        // SetUp writes only columns B, C, E, G and H itself. What the cases read from column A,
        // such as the blank A2 or the =1/0 in A7, therefore comes from the base fixture and the
        // mixed cells.
        TTestFunctionFixture::SetUp();
        FillMixedCells();
        // B: 1, 2, 2, 2, 3, 5 with C: a..f; E: 1, 2, x, 3, 4; G: 9, 7, 5, 3;
        // H: apple, banana, b*.
        const double b[] = {1, 2, 2, 2, 3, 5};
        // CreateCell counts rows and columns from 0, so column 1 is B, and row 3 puts 2 in B4 and
        // d in C4.
        for (int row = 0; row < 6; ++row) {
            Sheet->CreateCell(row, 1)->SetAsFloat(b[row]);
            Sheet->CreateCell(row, 2)->SetAsString(QString(QChar(u'a' + row)));
        }
        const char* e[] = {"1", "2", "x", "3", "4"};
        for (int row = 0; row < 5; ++row) {
            // The text sits in E3 so that a binary search has to step over it. MATCH(3.5,E1:E5)
            // still answers 4, because the skipped text keeps its place in the count.
            if (row == 2)
                Sheet->CreateCell(row, 4)->SetAsString(QStringLiteral("x"));
            else
                Sheet->CreateCell(row, 4)->SetAsFloat(QString::fromLatin1(e[row]).toDouble());
        }
        for (int row = 0; row < 4; ++row)
            Sheet->CreateCell(row, 6)->SetAsFloat(9 - 2 * row);
        Sheet->CreateCell(0, 7)->SetAsString(QStringLiteral("apple"));
        Sheet->CreateCell(1, 7)->SetAsString(QStringLiteral("banana"));
        // H3 holds a literal star. It separates b~*, which must find this cell, from B*, which as
        // a pattern finds banana.
        Sheet->CreateCell(2, 7)->SetAsString(QStringLiteral("b*"));
    }
};

// The run of 2s in B2:B4 shows which duplicate wins. An approximate search takes the last, so
// VLOOKUP(2,B1:C6,2) gives d from row 4, while an exact one takes the first and gives b from row
// 2.
TEST_F(LookupTest, Cases)
{
    // Each entry pairs a formula with the text of its result, in which strings keep their quotes.
    // For OFFSET(B3,-1,0,-2,1) the start moves up to B2 and the negative height extends upwards,
    // so B1:B2 sums to 3. For LOOKUP(3,B1:B6,C1:C2) the match is at position 5, which reads e from
    // C5, beyond the given result range.
    static const TTestFunctionCase cases[] = {
        {"VLOOKUP(2.5,{1,\"a\";2,\"b\";3,\"c\"},2)", "\"b\""},
        {"VLOOKUP(0,{1,\"a\";2,\"b\";3,\"c\"},2)", "#N/A"},
        {"VLOOKUP(2,{1,\"a\";2,\"b\";3,\"c\"},3)", "#REF!"},
        {"VLOOKUP(2,{1,\"a\";2,\"b\";3,\"c\"},0)", "#VALUE!"},
        {"VLOOKUP(0,{1,\"a\";2,\"b\";3,\"c\"},0)", "#N/A"},   // the search comes first
        {"VLOOKUP(\"B*\",H1:H2,1,FALSE)", "\"banana\""},
        {"VLOOKUP(\"b~*\",H1:H3,1,FALSE)", "\"b*\""},         // an escaped star is the star itself
        {"VLOOKUP(\"b?\",H1:H3,1,FALSE)", "\"b*\""},
        {"VLOOKUP(\"ban\",H1:H2,1,FALSE)", "#N/A"},
        {"VLOOKUP(2,B1:C6,2)", "\"d\""},
        {"VLOOKUP(2,B1:C6,2,FALSE)", "\"b\""},
        {"VLOOKUP(4,B1:C6,2)", "\"e\""},
        {"VLOOKUP(9,B1:C6,2)", "\"f\""},
        {"VLOOKUP(3,B:C,2)", "\"e\""},
        {"VLOOKUP(A6,B1:C6,2)", "#N/A"},
        {"VLOOKUP(A7,B1:C6,2)", "#DIV/0!"},
        {"HLOOKUP(2,{1,2,3;\"a\",\"b\",\"c\"},2)", "\"b\""},
        {"HLOOKUP(\"B\",{\"a\",\"b\";1,2},2,FALSE)", "2"},
        {"MATCH(3.5,E1:E5)", "4"},
        {"MATCH(2,B1:B6)", "4"},
        {"MATCH(2,B1:B6,0)", "2"},
        {"MATCH(5,{9,7,5,3},-1)", "3"},
        {"MATCH(6,{9,7,5,3},-1)", "2"},
        {"MATCH(10,{9,7,5,3},-1)", "#N/A"},
        {"MATCH(1,{9,7,5,3},-1)", "4"},
        {"MATCH(5,G1:G4,-1)", "3"},
        {"MATCH(\"b*\",H1:H2,0)", "2"},
        {"MATCH(\"BANANA\",H1:H2,0)", "2"},
        {"MATCH(2,B1:C6)", "#N/A"},
        {"MATCH(5,B:B)", "6"},
        {"MATCH(100,B:B)", "6"},
        {"MATCH(\"c\",C:C,0)", "3"},
        {"MATCH(0,A1:A10,0)", "2"},                         // a blank is compared as 0
        {"MATCH(TRUE,A1:A10,0)", "4"},
        {"LOOKUP(2.5,B1:B6,C1:C6)", "\"d\""},
        {"LOOKUP(2.5,B1:C6)", "\"d\""},
        {"LOOKUP(0,B1:B6,C1:C6)", "#N/A"},
        {"LOOKUP(3,B1:B6,C1:C2)", "\"e\""},                  // the result vector grows from its first cell
        {"LOOKUP(3,B1:B6,B1:C2)", "#N/A"},
        {"INDEX(B1:C6,2,2)", "\"b\""},
        {"INDEX(B1:C6,7,1)", "#REF!"},
        {"INDEX(B1:C6,-1,1)", "#VALUE!"},
        {"INDEX(B1:C6,1,1,2)", "#REF!"},
        {"INDEX(B1:C6,1,1,0)", "#VALUE!"},
        {"INDEX({1,2;3,4},2,1)", "3"},
        {"INDEX(C1:C6,3)", "\"c\""},
        {"INDEX({1,2,3},2)", "2"},
        {"SUM(INDEX(B1:C6,0,1))", "15"},
        {"SUM(INDEX(B1:C6,2,0))", "2"},
        {"SUM(INDEX({1,2;3,4},0,2))", "6"},
        {"SUM(OFFSET(B1,1,0,3,1))", "6"},
        {"SUM(OFFSET(B3,-1,0,-2,1))", "3"},
        {"OFFSET(A1,0,0,0)", "#REF!"},
        {"OFFSET(A1,-1,0)", "#REF!"},
        {"OFFSET(A1,0,16384)", "#REF!"},
        {"OFFSET({1,2},0,0)", "#VALUE!"},
        {"ROWS(B1:C6)", "6"},
        {"COLUMNS(B1:C6)", "2"},
        {"ROWS(5)", "1"},
        {"ROWS(\"a\")", "#VALUE!"},
        {"ROWS({1,2;3,4})", "2"},
        {"ROW(C5)", "5"},
        {"COLUMN(C5)", "3"},
        {"ROW(1)", "#VALUE!"},
        {"CHOOSE(2.9,\"a\",\"b\",\"c\")", "\"b\""},
        {"CHOOSE(0,\"a\")", "#VALUE!"},
        {"CHOOSE(3,\"a\",\"b\")", "#VALUE!"},
        {"CHOOSE(1,A2)", "0"},
        {"CHOOSE(2,1/0,5)", "5"},
        {"SUM(CHOOSE(2,A1,B1:B6))", "15"},
        {"ADDRESS(1,1)", "\"$A$1\""},
        {"ADDRESS(2,3,4,FALSE)", "\"R[2]C[3]\""},
        {"ADDRESS(2,3,1,FALSE)", "\"R2C3\""},
        {"ADDRESS(2,3,2)", "\"C$2\""},
        {"ADDRESS(2,3,3)", "\"$C2\""},
        {"ADDRESS(2,3,4)", "\"C2\""},
        {"ADDRESS(1,1,1,TRUE,\"My Sheet\")", "\"'My Sheet'!$A$1\""},
        {"ADDRESS(1,1,1,TRUE,\"O'Brien\")", "\"'O''Brien'!$A$1\""},
        {"ADDRESS(1,1,1,TRUE,\"Sheet-1\")", "\"'Sheet-1'!$A$1\""},
        {"ADDRESS(1,1,1,TRUE,\"Sheet1\")", "\"Sheet1!$A$1\""},
        {"ADDRESS(1,1,1,TRUE,\"A1\")", "\"'A1'!$A$1\""},
        {"ADDRESS(1048576,16384)", "\"$XFD$1048576\""},
        {"ADDRESS(1048577,1)", "#VALUE!"},
        {"ADDRESS(1,16385)", "#VALUE!"},
        {"ADDRESS(1,1,5)", "#VALUE!"},
        {"ADDRESS(0,1)", "#VALUE!"},
        {"AREAS(B1:C6)", "1"},
        {"AREAS({1,2})", "1"},
        {"AREAS(1)", "#N/A"},
        {"TRANSPOSE({1,2})", "#VALUE!"},
        {"FORMULATEXT(A1)", "#N/A"},
        {"INDIRECT(\"#REF!\")", "#REF!"},
        {"INDIRECT(\"#n/a\")", "#N/A"},
        {"INDIRECT(\"\")", "#REF!"},
    };
    Check(cases);
}

TEST_F(LookupTest, PositionsAndArrays)
{
    // CaseRow and CaseColumn count from 0 and the functions from 1, hence the added one.
    EXPECT_EQ(ResultText(Evaluate(QStringLiteral("ROW()"))), QString::number(CaseRow + 1));
    EXPECT_EQ(ResultText(Evaluate(QStringLiteral("COLUMN()"))), QString::number(CaseColumn + 1));
    EXPECT_EQ(ResultText(Evaluate(QStringLiteral("FORMULATEXT(A7)"))), QStringLiteral("\"=1/0\""));
    EXPECT_EQ(EvaluateArray(QStringLiteral("TRANSPOSE({1,2;3,4})")).toStdString(), "{1,3;2,4}");
    EXPECT_EQ(EvaluateArray(QStringLiteral("TRANSPOSE(B1:B3)")).toStdString(), "{1,2,2}");
    // A2 is blank, and a blank cell turns into 0 when its range becomes an array.
    EXPECT_EQ(EvaluateArray(QStringLiteral("TRANSPOSE(A1:A2)")).toStdString(), "{1,0}");
    // The index array chooses element by element. The first element takes choice 1, the single
    // value 10; the second takes choice 2 at its own position, which is 30 and not 20.
    EXPECT_EQ(EvaluateArray(QStringLiteral("CHOOSE({1,2},10,{20,30})")).toStdString(), "{10,30}");
    // There is no third choice, so only that element becomes an error and the other keeps its
    // value.
    EXPECT_EQ(EvaluateArray(QStringLiteral("CHOOSE({1;3},\"a\",\"b\")")).toStdString(), "{\"a\";#VALUE!}");
}

// References read back on the sheet they name, or on the formula's own
// sheet without a name, also when another sheet is active; calls that
// answer references are references; a chain that only begins with a
// reference is evaluated as a whole.
TEST_F(LookupTest, ReferencesTypedAsTextAndAnsweredByCalls)
{
    auto* brien = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet());
    // The apostrophe forces quoting and doubling in a reference, so the text ADDRESS produces has
    // to be read back by INDIRECT as the same caption.
    brien->SetCaption(QStringLiteral("O'Brien"));
    brien->CreateCell(0, 0)->SetAsFloat(42);
    brien->CreateCell(1, 0)->SetAsFloat(43);
    auto* dashed = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet());
    dashed->SetCaption(QStringLiteral("Sheet-1"));
    // A1 holds 1 on the main sheet, 42 on O'Brien and 7 here, so a result shows which sheet was
    // really read.
    dashed->CreateCell(0, 0)->SetAsFloat(7);
    // The unqualified references below prove something only while another sheet is active. If the
    // main sheet were active, resolving them on the wrong sheet would go unnoticed.
    ASSERT_NE(Book.ActiveSheetAsTable(), Sheet);
    // The relative R1C1 case depends on the formula's own cell: from Z204, row 204 - 198 is 6 and
    // column 26 - 24 is 2, which is B6 with 5. In B1:INDEX(B1:B6,3) the call answers the reference
    // B3, so the range is B1:B3 and sums to 1 + 2 + 2 = 5.
    static const TTestFunctionCase cases[] = {
        {"INDIRECT(\"B2\")+1", "3"},
        {"SUM(INDIRECT(\"B1:B3\"))", "5"},
        {"INDIRECT(\"R2C2\",FALSE)", "2"},
        {"INDIRECT(\"R[-198]C[-24]\",FALSE)", "5"}, // from Z204: B6
        {"INDIRECT(ADDRESS(1,1,1,TRUE,\"O'Brien\"))", "42"},
        {"INDIRECT(ADDRESS(2,1,4,TRUE,\"O'Brien\"))", "43"},
        {"INDIRECT(ADDRESS(1,1,1,FALSE,\"Sheet-1\"),FALSE)", "7"},
        {"SUM('O''Brien'!A:A)", "85"},
        {"ISREF(OFFSET(A1,1,1))", "TRUE"},
        {"ISREF(INDIRECT(\"A1\"))", "TRUE"},
        {"ISREF(INDEX(B1:B6,2))", "TRUE"},
        {"ISREF(ABS(1))", "FALSE"},
        {"ROWS(B1:INDEX(B1:B6,3))", "3"},
        {"SUM(B1:INDEX(B1:B6,3))", "5"},
        {"ROWS(B1:B6 B2:B3)", "2"},
        // Outside an array formula too, SUMPRODUCT's arguments are arrays.
        {"SUMPRODUCT((B1:B3>1)*1)", "2"},
        {"SUMPRODUCT((B1:B3>1)*B1:B3)", "4"},
        {"SUMPRODUCT(B1:B3*2)", "10"},
        {"B1:B3*2", "#VALUE!"},
    };
    Check(cases);
    EXPECT_EQ(EvaluateArray(QStringLiteral("SUMPRODUCT(B1:B3*2)")).toStdString(), "10");
    // 1*2 + 2*3 + 2*3 is 14.
    EXPECT_EQ(EvaluateArray(QStringLiteral("SUMPRODUCT(B1:B3,B1:B3+1)")).toStdString(), "14");
    // The row {1,2} times the column {1;2} is 1 + 4, and the product stays a one-by-one array,
    // hence the braces.
    EXPECT_EQ(EvaluateArray(QStringLiteral("MMULT(TRANSPOSE(B1:B2*1),B1:B2)")).toStdString(), "{5}");
}

// The items of a random sorted line: numbers ascending (or descending) with
// duplicates, and between them texts, Booleans and blanks the search skips.
std::vector<TuiVariant> RandomLine(std::mt19937& ARandom, bool AAscending)
{
    // Length 0 is included, so the searches also meet an empty line.
    std::uniform_int_distribution<int> length(0, 40);
    // A step of 0 repeats the previous number, which is where the duplicates come from.
    std::uniform_int_distribution<int> step(0, 2);
    std::uniform_int_distribution<int> kind(0, 9);
    std::vector<TuiVariant> items;
    // With at most 40 items and steps of at most 2, ascending numbers stay within 0 to 80 and
    // descending ones within 40 to -40.
    int number = AAscending ? 0 : 40;
    for (int i = 0, n = length(ARandom); i < n; ++i) {
        // Three of the ten kinds are not numbers. They leave the running number alone, so the
        // numbers stay sorted across them.
        switch (kind(ARandom)) {
        case 0: items.push_back(TuiVariant(QStringLiteral("t"))); break;
        case 1: items.push_back(TuiVariant()); break;
        case 2: items.push_back(TuiVariant(true)); break;
        default:
            number += AAscending ? step(ARandom) : -step(ARandom);
            items.push_back(TuiVariant(double(number)));
        }
    }
    return items;
}

TEST(LookupSearchTest, BinarySearchesAgreeWithABruteForceModel)
{
    // The fixed seed repeats the same rounds on each run with the same standard library, so a
    // round number in a failure message can be reproduced.
    std::mt19937 random(20261217);
    // Halved below, this gives -2 to 42 in steps of 0.5. Halves fall between the whole numbers,
    // values below 0 have no ascending match, and values above 40 have no descending one.
    std::uniform_int_distribution<int> lookup(-4, 84);
    for (int round = 0; round < 3000; ++round) {
        const bool ascending = round % 2 == 0;
        const std::vector<TuiVariant> items = RandomLine(random, ascending);
        const double value = lookup(random) / 2.0;
        // The searches see the items only through this callback, by index from 0. It captures the
        // round's items by reference and must not outlive the round.
        const TgmLookupItemProc item = [&](int AIndex, TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode&) {
            AValue = items[size_t(AIndex)];
        };
        // The model: the largest number not above the value (ascending), the
        // smallest not below it (descending).
        bool found = false;
        double best = 0;
        // The model visits every item and does not rely on their order, so it shares no assumption
        // with the binary searches.
        for (const TuiVariant& candidate : items) {
            if (!candidate.IsFloat())
                continue;
            const double x = candidate.DoubleValue();
            if (ascending ? x <= value && (!found || x > best) : x >= value && (!found || x < best)) {
                best = x;
                found = true;
            }
        }
        const int index = ascending ? gmSpreadSheetLookupAscending(TuiVariant(value), int(items.size()), item)
                                    : gmSpreadSheetLookupDescending(TuiVariant(value), int(items.size()), item);
        // A negative index means no match. This has to stop the test on a mismatch, because the
        // index is used to read the items next.
        ASSERT_EQ(index >= 0, found) << "round " << round;
        if (found) {
            ASSERT_TRUE(items[size_t(index)].IsFloat()) << "round " << round;
            // Values are compared, not positions, since the model does not record which of several
            // equal numbers it met.
            EXPECT_EQ(items[size_t(index)].DoubleValue(), best) << "round " << round;
        }
        // Exact: the first equal number; a blank is compared as 0.
        int first = -1;
        // The loop ends at the first match, and -1 remains as the expected answer when there is
        // none. For a lookup of 0, a blank standing before the first 0 wins.
        for (size_t i = 0; i < items.size() && first < 0; ++i)
            if ((items[i].IsFloat() && items[i].DoubleValue() == value) || (items[i].IsEmpty() && value == 0))
                first = int(i);
        EXPECT_EQ(gmSpreadSheetLookupExact(TuiVariant(value), int(items.size()), item), first) << "round " << round;
    }
}

// Pins the exact index inside a run of equal numbers, which the random rounds leave open for the
// two binary searches.
TEST(LookupSearchTest, AmongEqualItemsTheLastAscendingAndTheFirstDescending)
{
    const std::vector<double> up = {1, 2, 2, 2, 3};
    const std::vector<double> down = {9, 7, 7, 7, 3};
    // The inner lambda refers to the caller's vector without copying it, so the vector has to be a
    // named one that lives through the search, not a temporary.
    auto over = [](const std::vector<double>& AItems) {
        return [&AItems](int AIndex, TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode&) {
            AValue = AItems[size_t(AIndex)];
        };
    };
    // The 2s are at indexes 1 to 3, counted from 0, and the last one wins.
    EXPECT_EQ(gmSpreadSheetLookupAscending(TuiVariant(2.0), 5, over(up)), 3);
    EXPECT_EQ(gmSpreadSheetLookupDescending(TuiVariant(7.0), 5, over(down)), 1);
    // 8 is not in the line; the smallest number not below it is 9, at index 0.
    EXPECT_EQ(gmSpreadSheetLookupDescending(TuiVariant(8.0), 5, over(down)), 0);
}

} // namespace
