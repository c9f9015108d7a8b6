// Reference tokens in formulas of a workbook: values, implicit intersection,
// area walks with folded blank runs, text, and the references following
// inserted, deleted and moved cells.

#include "spreadsheet/model/base/FormulaErrors.h"
#include "support/FormulaTestWorkbook.h"
#include "support/QtPrinters.h"
#include "support/ReferenceTestTokens.h"

#include "spreadsheet/functions/EnumValues.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/base/FormatSettings.h"

#include <gtest/gtest.h>

namespace {

// Checks reference tokens by building token chains by hand, or formula text in some tests, placing
// them in cells of an in-memory workbook and comparing calculated values, walked cells or the text
// rebuilt from the tokens. The helpers translate A1 names into row and column indexes, so a test
// sets inputs, puts a formula and reads it back after a recalculation. The update tests run tables
// of cases through one parameterized body that changes references for a deletion, insertion or
// move and compares the resulting text. Relative references are built against a host cell, so the
// row and column given to a token must match the cell it is put into.
struct TReferenceFixture : ::testing::Test
{
    // Puts the chain into the cell named in A1 text; relative parts of the
    // references were built from that cell by the caller.
    TgmSpreadSheetFormula* PutAt(const QString& ACell, TgmSpreadSheetFormulaToken* AChain)
    {
        // The point holds the column in x and the row in y, while the workbook calls take the row
        // first, hence the swapped order here and in the other helpers.
        const QPoint p = CellPoint(ACell);
        return W.Put(p.y(), p.x(), AChain);
    }
    // Both indexes are zero-based: "B9" gives x = 1 and y = 8.
    static QPoint CellPoint(const QString& ACell)
    {
        // The name is parsed as if from row 0 and column 0, so resolving each part against 0 gives
        // its index on the sheet, with or without a "$".
        TgmSpreadSheetReference row, column;
        gmTestA1Part(ACell, 0, 0, row, column);
        return QPoint(column.ActualValue(0), row.ActualValue(0));
    }
    void SetValue(const QString& ACell, const TuiVariant& AValue)
    {
        const QPoint p = CellPoint(ACell);
        W.Sheet->SetCellValue(p.y(), p.x(), ecNone, AValue);
    }
    // Recalculates before reading, so a test can change inputs and ask for a value without a
    // separate calculation step.
    TuiVariant ValueOf(const QString& ACell)
    {
        W.Controller->Calculate();
        const QPoint p = CellPoint(ACell);
        return W.ValueAt(p.y(), p.x());
    }
    TgmSpreadSheetTableView* AddSheet(const QString& ACaption)
    {
        return static_cast<TgmSpreadSheetTableView*>(W.Book.AddSheet(ACaption));
    }

    TTestFormulaWorkbook W;
};

// --- Values -----------------------------------------------------------------

TEST_F(TReferenceFixture, CellAndAreaValues)
{
    // A1:A5 hold 1 to 5, so both the exact area and the whole column must sum to 15. The formulas
    // stand in column C to keep A:A from including them.
    for (int i = 1; i <= 5; ++i)
        SetValue(QStringLiteral("A%1").arg(i), i);
    PutAt("C1", gmTestRef("A2", 0, 2));
    PutAt("C2", gmTestSum({gmTestRef("A1:A5", 1, 2)}));
    PutAt("C3", gmTestSum({gmTestRef("A:A", 2, 2)}));
    PutAt("C4", gmTestRef("A20", 3, 2));
    EXPECT_EQ(ValueOf("C1"), TuiVariant(2));
    EXPECT_EQ(ValueOf("C2").ToDouble(), 15);
    EXPECT_EQ(ValueOf("C3").ToDouble(), 15);
    // A formula cell is never blank: the empty A20 shows 0.
    EXPECT_EQ(ValueOf("C4"), TuiVariant(0));
}

TEST_F(TReferenceFixture, ImplicitIntersection)
{
    for (int i = 1; i <= 5; ++i)
        SetValue(QStringLiteral("A%1").arg(i), i * 10);
    // A one-column area used as a single value is narrowed to the formula's own row: C3 reads A3,
    // which is 30. C7 lies below the area's last row, and D3 refers to an area with several rows
    // and several columns, so neither has one cell to pick and both give #VALUE!.
    PutAt("C3", gmTestRef("A1:A5", 2, 2));
    PutAt("C7", gmTestRef("A1:A5", 6, 2));
    PutAt("D3", gmTestRef("A1:B5", 2, 3));
    // The same rule across a row: B9 stands in column B, so A1:E1 is narrowed to B1.
    PutAt("B9", gmTestRef("A1:E1", 8, 1));
    EXPECT_EQ(ValueOf("C3").ToDouble(), 30);
    EXPECT_EQ(ValueOf("C7"), TuiVariant(QStringLiteral("#VALUE!")));
    EXPECT_EQ(ValueOf("D3"), TuiVariant(QStringLiteral("#VALUE!")));
    SetValue("B1", 7);
    EXPECT_EQ(ValueOf("B9").ToDouble(), 7);

    // Inside an array formula an unaligned cell reads the area's first cell.
    auto formula = W.Controller->CreateFormula();
    formula->SetTokens(gmTestRef("$A$1:$A$5"));
    // Row 0, column 5 with a size of one column by seven rows makes F1:F7 an array formula that
    // reaches two rows below A1:A5.
    W.Controller->SetCellFormula(W.Sheet, 0, 5, std::move(formula), QSize(1, 7));
    // The corners are absolute, so the tokens of H1 can be evaluated for other cells without their
    // area shifting.
    TgmSpreadSheetFormula* owner = PutAt("H1", gmTestRef("$A$1:$A$5"));
    TuiVariant value;
    TgmSpreadSheetFormulaErrorCode code = ecNone;
    // Point (5, 6) is F7, inside the array but below row 5. Instead of failing it gets the value
    // of A1, which is 10.
    owner->Tokens()->GetValueRelatedWithCell(QPoint(5, 6), value, code);
    EXPECT_EQ(code, ecNone);
    EXPECT_EQ(value.ToDouble(), 10);
    // Point (6, 6) is G7, just right of the array. Here the ordinary rule holds again and the
    // unaligned row gives ecValue.
    owner->Tokens()->GetValueRelatedWithCell(QPoint(6, 6), value, code);
    EXPECT_EQ(code, ecValue);
}

TEST_F(TReferenceFixture, SheetReferencesReadTheirSheetAndBreakWhenItGoes)
{
    TgmSpreadSheetTableView* other = AddSheet("Data");
    other->SetCellValue(0, 0, ecNone, 42);
    // The formula stands in A1 and refers to A1 of the other sheet, so the link is what keeps it
    // from reading itself.
    PutAt("A1", gmTestRef("A1", 0, 0, std::make_unique<TgmSpreadSheet3DReferenceLink>(other)));
    PutAt("A2", gmTestSum({gmTestRef("A1:B2", 1, 0, std::make_unique<TgmSpreadSheet3DReferenceLink>(other))}));
    EXPECT_EQ(ValueOf("A1"), TuiVariant(42));
    EXPECT_EQ(ValueOf("A2").ToDouble(), 42);
    W.Book.DeleteSheet(other);
    EXPECT_EQ(ValueOf("A1"), TuiVariant(QStringLiteral("#REF!")));
    TgmSpreadSheetFormula* formula = W.Sheet->GetCell(0, 0)->GetAsFormula();
    // Losing the sheet replaces the prefix alone. The cell part stays in the text, which is why
    // the expected result is "#REF!A1" and not a bare "#REF!".
    EXPECT_EQ(formula->AsText().toStdString(), "=#REF!A1");
}

TEST_F(TReferenceFixture, ReferenceOperatorsMakeRealReferences)
{
    // Column A holds 1, 2, 3 and column B holds 10, 20, 30, so each sum shows which cells were
    // covered.
    for (int i = 1; i <= 3; ++i) {
        SetValue(QStringLiteral("A%1").arg(i), i);
        SetValue(QStringLiteral("B%1").arg(i), 10 * i);
    }
    // SUM(A1:B2 B2:C3) is B2; SUM(A1:A2:B3) is the whole block.
    PutAt("E1", gmTestSum({gmTestChain({gmTestRef("A1:B2", 0, 4), gmTestRef("B2:C3", 0, 4), gmTestOp(opIsect)})}));
    // The operands come before their operator in the chain. The range operator spans both
    // operands, giving A1:B3, so the sum is 6 + 60 = 66.
    PutAt("E2", gmTestSum({gmTestChain({gmTestRef("A1:A2", 1, 4), gmTestRef("B3", 1, 4), gmTestOp(opRange)})}));
    EXPECT_EQ(ValueOf("E1").ToDouble(), 20);
    EXPECT_EQ(ValueOf("E2").ToDouble(), 66);

    TgmSpreadSheetFormulaResult result(nullptr);
    // The rectangles give left, top, right, bottom, inclusive and zero-based. One that runs over
    // all rows is written as a column, one over all columns as a row, and the middle one, columns
    // 1 to 2 and rows 1 to 3, as $B$2:$C$4. A null sheet leaves the prefix out.
    AddTemporary3DReference(result, W.Sheet, TRect(0, 0, 0, gmSpreadSheetMaxRowIndex));
    AddTemporary3DReference(result, nullptr, TRect(1, 1, 2, 3));
    AddTemporary3DReference(result, nullptr, TRect(0, 4, gmSpreadSheetMaxColumnIndex, 4));
    ASSERT_EQ(result.Count(), 3);
    QStringList texts;
    for (int i = 0; i < 3; ++i)
        result.Items(i)->ToText(texts);
    EXPECT_EQ(texts, QStringList({W.Sheet->Caption() + "!$A:$A", "$B$2:$C$4", "$5:$5"}));
}

// An area typed with its corners the other way round names the same cells
// for every way a function reads it: walks, vectors, the referenced
// rectangle and single items.
TEST_F(TReferenceFixture, ReversedCornersReadTheSameCells)
{
    // Each cell gets its own number, so a wrong cell changes the result: A1 is 1, B2 is 12, A4 is
    // 31 and C5 is 43. MATCH for 31 must therefore find the fourth row and VLOOKUP for 21 must
    // return 23.
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 3; ++column)
            W.Sheet->SetCellValue(row, column, ecNone, row * 10 + column + 1);
    const struct
    {
        const char* Reversed;
        const char* Ordered;
    } cases[] = {
        {"=SUM(C5:A1)", "=SUM(A1:C5)"},
        {"=ROWS(A5:A1)*COLUMNS(C1:A1)", "=ROWS(A1:A5)*COLUMNS(A1:C1)"},
        {"=INDEX(C5:A1,2,2)", "=INDEX(A1:C5,2,2)"},
        {"=MATCH(31,A5:A1,0)", "=MATCH(31,A1:A5,0)"},
        {"=VLOOKUP(21,C5:$A1,3,FALSE)", "=VLOOKUP(21,$A1:C5,3,FALSE)"},
        {"=HLOOKUP(2,C$1:A5,3,FALSE)", "=HLOOKUP(2,A$1:C5,3,FALSE)"},
        {"=LOOKUP(32,B5:B1,C5:C1)", "=LOOKUP(32,B1:B5,C1:C5)"},
        {"=SUMPRODUCT(A5:A1,B1:B5)", "=SUMPRODUCT(A1:A5,B1:B5)"},
        {"=SUMIFS(C5:C1,A5:A1,\">20\")", "=SUMIFS(C1:C5,A1:A5,\">20\")"},
        {"=OFFSET(C5:A1,1,1,1,1)", "=OFFSET(A1:C5,1,1,1,1)"},
        {"=ROW(A5:A1)+COLUMN(C1:B1)", "=ROW(A1:A5)+COLUMN(B1:C1)"},
        {"=SUM(C5:A1 B2:B9)", "=SUM(A1:C5 B2:B9)"},
    };
    // E10 lies outside every area the cases read, including B2:B9, so no formula refers to its own
    // cell.
    TgmSpreadSheetCell* cell = W.Sheet->CreateCell(9, 4);
    for (const auto& c : cases) {
        // The ordered form supplies the expected result and the reversed form then goes into the
        // same cell, so the order of the corners is the one thing that differs between the two
        // readings.
        cell->SetText(QString::fromUtf8(c.Ordered), true);
        const std::string expected = ValueOf("E10").ToString().toStdString();
        cell->SetText(QString::fromUtf8(c.Reversed), true);
        EXPECT_EQ(ValueOf("E10").ToString().toStdString(), expected) << c.Reversed;
    }
}

// --- Area walks -------------------------------------------------------------

struct TWalkLog
{
    // Zero-based rows of the cells handed to the callback one by one, in walking order.
    std::vector<int> Rows;
    // Lengths of the blank runs that were reported as a whole instead of cell by cell.
    std::vector<int> Passed;
};

// The untyped pointers must match what the walk passes: AData is the log given to ForEach, AInfo
// the description of the current cell. Returning true lets the walk go on.
bool LogCell(const TuiVariant&, bool, TgmSpreadSheetFormulaErrorCode&, void* AData, void* AInfo)
{
    static_cast<TWalkLog*>(AData)->Rows.push_back(static_cast<TgmSpreadSheetForEachCellInfo*>(AInfo)->Row);
    return true;
}

// Notes the length of the run without calling the cell callback, so folded cells leave no trace in
// Rows.
bool LogRun(TgmSpreadSheetForEachCallBack, void* AData, int ACount, const TgmSpreadSheetForEachCellInfo&,
            TgmSpreadSheetFormulaErrorCode&)
{
    static_cast<TWalkLog*>(AData)->Passed.push_back(ACount);
    return true;
}

TEST_F(TReferenceFixture, WholeColumnWalkJumpsOverBlankRuns)
{
    SetValue("A1", 1);
    SetValue("A5", 5);
    TgmSpreadSheetFormula* formula = PutAt("D1", gmTestRef("A:A", 0, 3));
    // Folding is tied to the callback: this pairs LogCell with LogRun and has to come before
    // ForEach for the runs to be reported.
    gmSpreadSheetRegisterBlankRunFolding(LogCell, LogRun);
    TWalkLog log;
    TgmSpreadSheetFormulaErrorCode code = ecNone;
    EXPECT_TRUE(formula->Tokens()->ForEach(LogCell, &log, code));
    // Rows 0 and 4 hold values, and the last row of the area is visited although it is blank.
    EXPECT_EQ(log.Rows, std::vector<int>({0, 4, gmSpreadSheetMaxRowIndex}));
    // Rows 1 to 3 make a run of 3. Rows 5 up to the one before the last make
    // gmSpreadSheetMaxRowIndex - 5. Together with the three visited rows this accounts for every
    // row of the column once.
    EXPECT_EQ(log.Passed, std::vector<int>({3, gmSpreadSheetMaxRowIndex - 5}));

    // Rows that exist for other columns are no stop: B1:B300 filled leaves
    // the walk of A as it was.
    for (int row = 1; row <= 300; ++row)
        SetValue(QStringLiteral("B%1").arg(row), row);
    TWalkLog again;
    EXPECT_TRUE(formula->Tokens()->ForEach(LogCell, &again, code));
    EXPECT_EQ(again.Rows, log.Rows);
    EXPECT_EQ(again.Passed, log.Passed);
}

// Derives from the condition data because the folding function used with it works on the inherited
// CountValues and ResultValue.
struct TBlankCount : TgmSpreadSheetEnumValuesWithCondition
{
    // Counts real callback calls, which tells cells that were visited from cells that were folded
    // in.
    int Calls = 0;
};

// Adds 1 to the count and 2 to the result for each blank cell. The step of 2 makes the result
// differ from the count, so a fold that scaled just one of them would show.
bool CountBlank(const TuiVariant& AValue, bool, TgmSpreadSheetFormulaErrorCode&, void* AData, void*)
{
    auto* data = static_cast<TBlankCount*>(AData);
    ++data->Calls;
    if (AValue.IsEmpty()) {
        ++data->CountValues;
        // The result starts out empty, so the first blank cell has to begin from 0.
        data->ResultValue = (data->ResultValue.IsEmpty() ? 0 : data->ResultValue.ToDouble()) + 2;
    }
    return true;
}

TEST_F(TReferenceFixture, ConditionalWalkFoldsBlankRunsArithmetically)
{
    SetValue("A1", 1);
    SetValue("A1000", 1);
    TgmSpreadSheetFormula* formula = PutAt("D1", gmTestRef("A1:A1000", 0, 3));
    gmSpreadSheetRegisterBlankRunFolding(CountBlank, gmSpreadSheetFoldBlankRunWithCondition);
    TBlankCount data;
    TgmSpreadSheetFormulaErrorCode code = ecNone;
    EXPECT_TRUE(formula->Tokens()->ForEach(CountBlank, &data, code));
    // A1, one call standing for the blank run, and A1000. The effect of that one call is
    // multiplied to cover all 998 blank cells, which gives a count of 998 and a result of 1996.
    EXPECT_EQ(data.Calls, 3);
    EXPECT_EQ(data.CountValues, 998);
    EXPECT_EQ(data.ResultValue.ToDouble(), 2 * 998);
}

TEST_F(TReferenceFixture, CountingFunctionsSeeEveryCellOfAWholeColumn)
{
    SetValue("A1", 1);
    SetValue("A5", 5);
    PutAt("C1", gmTestFunction(FunctionsRepository().GetInfoByName(QStringLiteral("COUNTBLANK")),
                               {gmTestRef("A:A", 0, 2)}));
    // The index is zero-based, so the column has one row more than its highest index; the two
    // filled cells are taken off.
    EXPECT_EQ(ValueOf("C1").ToDouble(), gmSpreadSheetMaxRowIndex + 1 - 2);
}

TEST_F(TReferenceFixture, VectorsReadCellsOnRequest)
{
    SetValue("B2", 1);
    SetValue("B6", 2);
    TgmSpreadSheetFormula* formula = PutAt("D1", gmTestRef("B2:C7", 0, 3));
    TgmSpreadSheetFormulaErrorCode code = ecNone;
    // The index counts from the area's left edge, so 0 is column B. The vector covers rows 2 to 7,
    // which makes its length 6 and puts B6 at item 4.
    std::unique_ptr<TgmSpreadSheetVector> column = formula->Tokens()->ExtractColumn(0, code);
    ASSERT_EQ(column->GetLength(), 6);
    EXPECT_EQ(column->GetItem(4).Value, TuiVariant(2));
    // The search starts after the given index: item 0 is the filled B2, and the next filled cell
    // is B6 at item 4.
    EXPECT_EQ(column->GetNextItemIndex(0, true), 4);
    auto* cell = static_cast<TgmSpreadSheetFormulaReferenceToken*>(PutAt("D2", gmTestRef("B:B", 1, 3))->Tokens());
    // Over a whole column the items start at row 1, so B6 is item 5 here, against item 4 in the
    // area that began at row 2.
    std::unique_ptr<TgmSpreadSheetVector> whole = cell->ExtractVector(3, true);
    EXPECT_EQ(whole->GetLength(), gmSpreadSheetMaxRowIndex + 1);
    EXPECT_TRUE(whole->IsAllItems());
    EXPECT_EQ(whole->GetItem(5).Value, TuiVariant(2));
    // Three cells wide but starting in the last column, so item 2 would lie two columns beyond the
    // sheet and must report ecRefErr instead of a value.
    TgmSpreadSheetReferenceVector offSheet(W.Sheet, W.Controller, true, 0, gmSpreadSheetMaxColumnIndex, 3);
    EXPECT_EQ(offSheet.GetItem(2).ErrorCode, ecRefErr);
}

// --- Check, Offset, text ----------------------------------------------------

TEST_F(TReferenceFixture, CheckOrdersCornersAndOffsetMovesRelativeParts)
{
    auto* area = static_cast<TgmSpreadSheetFormulaAreaReferenceToken*>(gmTestRef("B5:A1", 0, 3));
    TgmSpreadSheetFormula* formula = PutAt("D1", area);
    // The corners stand as typed until Check puts the upper left one first. The token is already
    // in the formula, so the formula's text shows the change.
    area->Check();
    EXPECT_EQ(formula->AsText().toStdString(), "=A1:B5");
    // The arguments are rows, then columns: A1:B5 moved by 2 and 1 becomes B3:C7.
    formula->OffsetReferences(2, 1);
    EXPECT_EQ(formula->AsText().toStdString(), "=B3:C7");
    TgmSpreadSheetFormula* fixed = PutAt("D2", gmTestRef("$A$1:B$2", 1, 3));
    // Three of the four parts carry a "$", so just the column B moves, five columns on to G.
    fixed->OffsetReferences(5, 5);
    EXPECT_EQ(fixed->AsText().toStdString(), "=$A$1:G$2");
}

TEST_F(TReferenceFixture, SheetPrefixesAreQuotedWhenTheNameWouldNotReadBack)
{
    // Quotes are needed where the bare name would read as something else: a cell (A1, Q2019,
    // xfd1048576), R1C1 notation (R, rc), a number or TRUE, and also where it contains a space or
    // an apostrophe, which is doubled. XFE1 stays bare because XFD is the last column, and A1B
    // because it is no cell name.
    const struct
    {
        const char* Caption;
        const char* Text;
    } cases[] = {
        {"Data", "=Data!B3"},         {"My Sheet", "='My Sheet'!B3"}, {"2019", "='2019'!B3"},
        {"A1", "='A1'!B3"},           {"xfd1048576", "='xfd1048576'!B3"}, {"R1C1", "='R1C1'!B3"},
        {"R", "='R'!B3"},             {"rc", "='rc'!B3"},             {"TRUE", "='TRUE'!B3"},
        {"XFE1", "=XFE1!B3"},         {"Q2019", "='Q2019'!B3"},       {"It's", "='It''s'!B3"},
        {"Sheet 1", "='Sheet 1'!B3"}, {"A1B", "=A1B!B3"},
    };
    int row = 0;
    for (const auto& c : cases) {
        TgmSpreadSheetTableView* sheet = AddSheet(c.Caption);
        TgmSpreadSheetFormula* formula =
            W.Put(row, 0, gmTestRef("B3", row, 0, std::make_unique<TgmSpreadSheet3DReferenceLink>(sheet)));
        EXPECT_EQ(formula->AsText().toStdString(), c.Text) << c.Caption;
        ++row;
    }
}

TEST_F(TReferenceFixture, ReferenceTexts)
{
    TgmSpreadSheetTableView* s2 = AddSheet("Other");
    TgmSpreadSheetTableView* s3 = AddSheet("Sheet 3");
    TgmSpreadSheetExternalLink* book = W.Book.ExternalLinks()->Add("C:\\Data\\Book.xlsx");
    using TLink = TgmSpreadSheet3DReferenceLink;
    using TExternal = TgmSpreadSheet3DExternalReferenceLink;
    // The row passed to each token is the case's position in the table, since the loop puts case n
    // into row n of column D. A case added in the middle means renumbering the ones after it, or
    // their relative references would shift. A null argument stands for an omitted one and prints
    // as an empty place between separators.
    const struct
    {
        TgmSpreadSheetFormulaToken* Token;
        const char* Text;
    } cases[] = {
        {gmTestRef("$A$1:B$2", 0, 3), "=$A$1:B$2"},
        {gmTestRef("A:C", 1, 3), "=A:C"},
        {gmTestRef("3:$5", 2, 3), "=3:$5"},
        {gmTestRef("A1:B2", 3, 3, std::make_unique<TLink>(s2)), "=Other!A1:B2"},
        {gmTestRef("A1:B2", 4, 3, std::make_unique<TLink>(s2), std::make_unique<TLink>(s3)), "='Other:Sheet 3'!A1:B2"},
        {gmTestRef("A1", 5, 3, std::make_unique<TLink>(s2), std::make_unique<TLink>(s3)), "='Other:Sheet 3'!A1"},
        {gmTestRef("B3", 6, 3, std::make_unique<TExternal>(book, "Sheet1")), "=[C:\\Data\\Book.xlsx]Sheet1!B3"},
        {gmTestRef("B3", 7, 3, std::make_unique<TExternal>(static_cast<TgmSpreadSheetExternalLink*>(nullptr), "Sheet1")), "=Sheet1!B3"},
        {gmTestRef("B3", 8, 3, std::make_unique<TExternal>(TgmSpreadSheetInvalidObject::Link(), "")), "=#REF!B3"},
        {new TgmSpreadSheetFormulaUnknownNameToken("Rate", std::make_unique<TLink>(s2)), "=Other!Rate"},
        {new TgmSpreadSheetFormulaUnknownNameToken("Rate", std::make_unique<TExternal>(book, "")), "='[C:\\Data\\Book.xlsx]'!Rate"},
        {gmTestArguments(new TgmSpreadSheetFormulaUnknownFunctionToken("MYFUNC", nullptr),
                         {new TgmSpreadSheetFormulaIntegerValueToken(1), nullptr, gmTestRef("A1", 11, 3)}),
         "=MYFUNC(1,,A1)"},
        {gmTestSum({gmTestRef("A1", 12, 3), gmTestRef("B1", 12, 3)}), "=SUM(A1,B1)"},
    };
    int row = 0;
    for (const auto& c : cases) {
        TgmSpreadSheetFormula* formula = W.Put(row++, 3, c.Token);
        EXPECT_EQ(formula->AsText().toStdString(), c.Text);
    }
    // The settings are read when the text is built.
    TgmSpreadSheetFormula* sum = W.Sheet->GetCell(12, 3)->GetAsFormula();
    W.Book.FormatSettings()->Data.ListSeparator = u';';
    EXPECT_EQ(sum->AsText().toStdString(), "=SUM(A1;B1)");
    // The formula stands in D13, so A1 is 12 rows up and 3 columns left, and B1 is 2 columns left.
    // The semicolon set before has no effect on a SUM argument's own text, just on what stands
    // between them.
    W.Book.FormatSettings()->R1C1Reference = true;
    EXPECT_EQ(sum->AsText().toStdString(), "=SUM(R[-12]C[-3];R[-12]C[-2])");
}

TEST_F(TReferenceFixture, UnknownNamesAndFunctionsAreNameErrors)
{
    PutAt("A1", new TgmSpreadSheetFormulaUnknownNameToken("Rate", nullptr));
    PutAt("A2", gmTestArguments(new TgmSpreadSheetFormulaUnknownFunctionToken("MYFUNC", nullptr),
                                {new TgmSpreadSheetFormulaIntegerValueToken(1)}));
    // A function token without any function information must end in the same #NAME? error as an
    // unknown name.
    PutAt("A3", gmTestFunction(nullptr, {}));
    EXPECT_EQ(ValueOf("A1"), TuiVariant(QStringLiteral("#NAME?")));
    EXPECT_EQ(ValueOf("A2"), TuiVariant(QStringLiteral("#NAME?")));
    EXPECT_EQ(ValueOf("A3"), TuiVariant(QStringLiteral("#NAME?")));
}

// --- Reference updating -----------------------------------------------------

struct TUpdateCase
{
    const char* Formula; // a reference, or SUM(reference)
    const char* Cell;    // where the formula stands
    TgmSpreadSheetFormulaUpdateReferencesMode Mode;
    // Zero-based and inclusive: the cells removed, the cells newly inserted, or the source block
    // of a move, depending on Mode.
    TRect Area;
    // For an insertion or a move, where the top left cell of the shifted or moved block ends up.
    // For a deletion, a -1 marks the direction in which the remaining cells close up: in y for up,
    // in x for left.
    QPoint Target;
    const char* Expected;
};

constexpr int LastRow = gmSpreadSheetMaxRowIndex;
constexpr int LastColumn = gmSpreadSheetMaxColumnIndex;
// Rows 3..5 deleted; cells B2:B3 deleted with a shift up; rows 2..3
// inserted; column B inserted; column A deleted; A1:B2 moved to D4.
const TRect DeletedRows(0, 2, LastColumn, 4);
const QPoint DeletedRowsTarget(0, -1);
const TRect DeletedCells(1, 1, 1, 2);
const QPoint DeletedCellsTarget(1, -1);
const TRect InsertedRows(0, 1, LastColumn, 2);
// Two rows inserted at index 1 push the old row 2 down to index 3, so A5 becomes A7.
const QPoint InsertedRowsTarget(0, 3);
const TRect InsertedColumn(1, 0, 1, LastRow);
const QPoint InsertedColumnTarget(2, 0);
const TRect DeletedColumn(0, 0, 0, LastRow);
const QPoint DeletedColumnTarget(-1, 0);
const TRect Moved(0, 0, 1, 1);
// D4 is three columns and three rows from A1, so each cell of A1:B2 keeps its place in the block
// and B2 ends at E5.
const QPoint MovedTarget(3, 3);

// A single cell breaks when it is deleted, an area when nothing of it is left. With rows 3 to 5
// gone, A4:A10 becomes A3:A7: the lost top corner goes to the first row after the gap and row 10
// drops by 3. A1:C10 is unchanged when B2:B3 go, as the deletion does not span its width, and
// A1:C3 ignores a move of just part of it. Formulas at C1 and C20 expect the same text, whether or
// not their own cell lies in the shifted part.
const TUpdateCase UpdateCases[] = {
    {"A10", "C1", urmDelete, DeletedRows, DeletedRowsTarget, "=A7"},
    {"A4", "C1", urmDelete, DeletedRows, DeletedRowsTarget, "=#REF!"},
    {"A2", "C1", urmDelete, DeletedRows, DeletedRowsTarget, "=A2"},
    {"SUM(A1:A10)", "C1", urmDelete, DeletedRows, DeletedRowsTarget, "=SUM(A1:A7)"},
    {"SUM(A4:A10)", "C1", urmDelete, DeletedRows, DeletedRowsTarget, "=SUM(A3:A7)"},
    {"SUM(A3:A5)", "C1", urmDelete, DeletedRows, DeletedRowsTarget, "=SUM(#REF!)"},
    {"A10", "C20", urmDelete, DeletedRows, DeletedRowsTarget, "=A7"},
    {"A1", "C20", urmDelete, DeletedRows, DeletedRowsTarget, "=A1"},
    {"$A$10", "C20", urmDelete, DeletedRows, DeletedRowsTarget, "=$A$7"},
    {"SUM(A:A)", "C20", urmDelete, DeletedRows, DeletedRowsTarget, "=SUM(A:A)"},
    {"SUM(3:5)", "C20", urmDelete, DeletedRows, DeletedRowsTarget, "=SUM(#REF!)"},
    {"SUM(2:6)", "C20", urmDelete, DeletedRows, DeletedRowsTarget, "=SUM(2:3)"},
    {"B5", "B10", urmDelete, DeletedCells, DeletedCellsTarget, "=B3"},
    {"B5", "D1", urmDelete, DeletedCells, DeletedCellsTarget, "=B3"},
    {"C5", "D1", urmDelete, DeletedCells, DeletedCellsTarget, "=C5"},
    {"B2", "D1", urmDelete, DeletedCells, DeletedCellsTarget, "=#REF!"},
    {"A1", "B10", urmDelete, DeletedCells, DeletedCellsTarget, "=A1"},
    {"SUM(B1:B10)", "D1", urmDelete, DeletedCells, DeletedCellsTarget, "=SUM(B1:B8)"},
    {"SUM(A1:C10)", "D1", urmDelete, DeletedCells, DeletedCellsTarget, "=SUM(A1:C10)"},
    {"A5", "C1", urmInsert, InsertedRows, InsertedRowsTarget, "=A7"},
    {"A1", "C1", urmInsert, InsertedRows, InsertedRowsTarget, "=A1"},
    {"SUM(A1:A5)", "C1", urmInsert, InsertedRows, InsertedRowsTarget, "=SUM(A1:A7)"},
    {"A5", "C10", urmInsert, InsertedRows, InsertedRowsTarget, "=A7"},
    {"A1", "C10", urmInsert, InsertedRows, InsertedRowsTarget, "=A1"},
    {"C1", "A5", urmInsert, InsertedColumn, InsertedColumnTarget, "=D1"},
    {"SUM(A:C)", "E5", urmInsert, InsertedColumn, InsertedColumnTarget, "=SUM(A:D)"},
    {"SUM(1:2)", "A5", urmInsert, InsertedColumn, InsertedColumnTarget, "=SUM(1:2)"},
    {"SUM(A:A)", "C1", urmDelete, DeletedColumn, DeletedColumnTarget, "=SUM(#REF!)"},
    {"B1", "C1", urmDelete, DeletedColumn, DeletedColumnTarget, "=A1"},
    {"A1", "F1", urmMove, Moved, MovedTarget, "=D4"},
    {"B2", "F1", urmMove, Moved, MovedTarget, "=E5"},
    {"C3", "F1", urmMove, Moved, MovedTarget, "=C3"},
    {"SUM(A1:B2)", "F1", urmMove, Moved, MovedTarget, "=SUM(D4:E5)"},
    {"SUM(A1:C3)", "F1", urmMove, Moved, MovedTarget, "=SUM(A1:C3)"},
    {"SUM(A1:A2)", "B2", urmMove, Moved, MovedTarget, "=SUM(D4:D5)"},
    {"F1", "B2", urmMove, Moved, MovedTarget, "=F1"},
};

class TReferenceUpdating : public TReferenceFixture, public ::testing::WithParamInterface<TUpdateCase>
{
};

TEST_P(TReferenceUpdating, FollowsTheCells)
{
    const TUpdateCase& c = GetParam();
    const QPoint cell = CellPoint(c.Cell);
    QString text = c.Formula;
    const bool sum = text.startsWith("SUM(");
    // The token builder takes a bare reference, so the four characters of "SUM(" and the closing
    // bracket are cut off: "SUM(A1:A10)" gives "A1:A10". The SUM is put back around the token
    // below.
    if (sum)
        text = text.mid(4).chopped(1);
    TgmSpreadSheetFormulaToken* reference = gmTestRef(text, cell.y(), cell.x());
    TgmSpreadSheetFormula* formula = PutAt(c.Cell, sum ? gmTestSum({reference}) : reference);
    // The update is called directly and the result is checked by text, so the cells need no
    // values.
    W.Book.FormulaController()->UpdateReferences(W.Sheet, c.Area, c.Mode, c.Target);
    EXPECT_EQ(formula->AsText().toStdString(), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Table, TReferenceUpdating, ::testing::ValuesIn(UpdateCases));

// Areas typed with their corners the other way round (H2:$F8 is F2:H8):
// both corners follow the cells, each keeping its own "$", and the text
// keeps the order it was typed in.
const TRect DeletedColumnC(2, 0, 2, LastRow);
const TRect DeletedFirstRow(0, 0, LastColumn, 0);
const QPoint DeletedRowTarget(0, -1);

// The corner that lies higher or further left, not the one typed first, decides how a deletion
// inside the area shrinks it. With rows 3 to 5 deleted, B10:$B$4 becomes B7:$B$3, the second
// corner moving to the first row after the gap. In B4:B1 the first corner is the lower one, so it
// moves back to row 2, before the gap.
const TUpdateCase ReversedCornerCases[] = {
    {"SUM(H2:$F8)", "F1", urmDelete, DeletedColumnC, DeletedColumnTarget, "=SUM(G2:$E8)"},
    {"SUM($H2:F8)", "F1", urmDelete, DeletedColumnC, DeletedColumnTarget, "=SUM($G2:E8)"},
    {"SUM(H2:$F8)", "A1", urmDelete, DeletedColumnC, DeletedColumnTarget, "=SUM(G2:$E8)"},
    {"SUM(B9:$A$2)", "D12", urmDelete, DeletedFirstRow, DeletedRowTarget, "=SUM(B8:$A$1)"},
    {"SUM(B9:$A$2)", "D12", urmInsert, InsertedRows, InsertedRowsTarget, "=SUM(B11:$A$4)"},
    {"SUM(B$9:$A2)", "D12", urmInsert, InsertedRows, InsertedRowsTarget, "=SUM(B$11:$A4)"},
    {"SUM(A10:$A$2)", "C20", urmDelete, DeletedRows, DeletedRowsTarget, "=SUM(A7:$A$2)"},
    {"SUM($C$5:A$1)", "E5", urmInsert, InsertedColumn, InsertedColumnTarget, "=SUM($D$5:A$1)"},
    {"SUM(D1:$B3)", "F1", urmDelete, DeletedColumn, DeletedColumnTarget, "=SUM(C1:$A3)"},
    {"SUM(C3:$A$1)", "E9", urmInsert, InsertedRows, InsertedRowsTarget, "=SUM(C5:$A$1)"},
    // A deletion inside the area shrinks it from the inside, whichever
    // corner stands first; deleting all of it breaks it.
    {"SUM(B4:B1)", "C1", urmDelete, DeletedRows, DeletedRowsTarget, "=SUM(B2:B1)"},
    {"SUM(B10:$B$4)", "C20", urmDelete, DeletedRows, DeletedRowsTarget, "=SUM(B7:$B$3)"},
    {"SUM(A5:A3)", "C1", urmDelete, DeletedRows, DeletedRowsTarget, "=SUM(#REF!)"},
    {"SUM(B10:B1)", "D1", urmDelete, DeletedCells, DeletedCellsTarget, "=SUM(B8:B1)"},
    {"SUM(B2:A1)", "F1", urmMove, Moved, MovedTarget, "=SUM(E5:D4)"},
};

// Runs the same test body over the second table. The prefix must differ from the other
// instantiation of this suite.
INSTANTIATE_TEST_SUITE_P(ReversedCorners, TReferenceUpdating, ::testing::ValuesIn(ReversedCornerCases));

TEST_F(TReferenceFixture, OtherSheetsFollowOnlyTheirOwnReferences)
{
    TgmSpreadSheetTableView* s2 = AddSheet("Other");
    using TLink = TgmSpreadSheet3DReferenceLink;
    // On Sheet2, a reference to Sheet1!A10; on Sheet1, one to Sheet2!A10.
    auto formula = W.Controller->CreateFormula();
    formula->SetTokens(gmTestRef("A10", 0, 0, std::make_unique<TLink>(W.Sheet)));
    // Placed through the controller because this formula stands on the other sheet.
    TgmSpreadSheetFormula* there = W.Controller->SetCellFormula(s2, 0, 0, std::move(formula));
    TgmSpreadSheetFormula* here = W.Put(0, 2, gmTestRef("A10", 0, 2, std::make_unique<TLink>(s2)));
    // The deletion is on the first sheet, so what counts is the sheet a reference points to, not
    // the one its formula stands on: the first formula follows to A7, the second keeps A10.
    W.Book.FormulaController()->UpdateReferences(W.Sheet, DeletedRows, urmDelete, DeletedRowsTarget);
    EXPECT_EQ(there->AsText(), "=" + W.Sheet->Caption() + "!A7");
    EXPECT_EQ(here->AsText().toStdString(), "=Other!A10");
}

TEST_F(TReferenceFixture, AMoveOntoReadCellsReportsAChange)
{
    TgmSpreadSheetFormula* formula = PutAt("H1", gmTestRef("D4", 0, 7));
    // D4 lies in the block that the move overwrites. The text stays the same, but the cell now
    // holds other content, so the call has to report a change.
    EXPECT_TRUE(formula->UpdateReferences(W.Sheet, Moved, urmMove, MovedTarget));
    EXPECT_EQ(formula->AsText().toStdString(), "=D4");
    TgmSpreadSheetFormula* away = PutAt("H2", gmTestRef("J9", 1, 7));
    // J9 is neither in the source A1:B2 nor in the destination D4:E5, so nothing changes for this
    // formula.
    EXPECT_FALSE(away->UpdateReferences(W.Sheet, Moved, urmMove, MovedTarget));
}

// --- Copies of formula cells -------------------------------------------------

TEST(FormulaCopies, CopiesKeepTheirOffsetsFromTheirCell)
{
    TTestFormulaWorkbook W;
    TgmSpreadSheetWorkbookFormulaController* controller = W.Controller;
    TgmSpreadSheetTableView* sheet = W.Sheet;
    // The points are column, then row. Copying A1 to C3 turns B5 into D7, and copying A3 to G1
    // moves the relative column by 6 and the relative row by -2. Copying B6 to A6 would put A1 one
    // column left of the sheet, which gives #REF!. All cases share one sheet, so their cells must
    // not overlap.
    const struct
    {
        const char* Reference;
        QPoint From;
        QPoint To;
        const char* Expected;
    } cases[] = {
        {"B5", {0, 0}, {2, 2}, "=D7"},
        {"$B$5", {0, 1}, {2, 3}, "=$B$5"},
        {"B$5:$C6", {0, 2}, {6, 0}, "=SUM(H$5:$C4)"},
        {"A1", {1, 5}, {0, 5}, "=#REF!"},
    };
    for (const auto& c : cases) {
        auto formula = controller->CreateFormula();
        TgmSpreadSheetFormulaToken* reference = gmTestRef(c.Reference, c.From.y(), c.From.x());
        // References with a colon are areas and are wrapped in SUM, as their expected texts are.
        formula->SetTokens(QString(c.Reference).contains(u':') ? gmTestSum({reference}) : reference);
        controller->SetCellFormula(sheet, c.From.y(), c.From.x(), std::move(formula));
        TgmSpreadSheetCell* target = sheet->CreateCell(c.To.y(), c.To.x());
        target->AssignData(*sheet->GetCell(c.From.y(), c.From.x()));
        ASSERT_NE(target->GetAsFormula(), nullptr) << c.Reference;
        EXPECT_EQ(target->GetAsFormula()->AsText().toStdString(), c.Expected);
        // What the formula bar shows (a copy that shares its program keeps
        // no text of its own: its tokens give it).
        EXPECT_EQ(controller->FormulaSourceText(target->GetAsFormula()).toStdString(), c.Expected);
    }
}

} // namespace
