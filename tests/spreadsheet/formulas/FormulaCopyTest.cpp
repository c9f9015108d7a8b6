// Copies of parsed token trees: every token class copies itself, a copy at
// another cell reads the cells at the same offsets from there (absolute
// parts stay, parts pushed off the sheet read #REF!), and a token class that
// does not copy itself makes the whole copy fail rather than come back as
// its base.

#include "spreadsheet/model/base/FormulaErrors.h"
#include "support/FormulaTestWorkbook.h"
#include "support/QtPrinters.h"

#include "spreadsheet/model/DefinedNames.h"

#include <gtest/gtest.h>

namespace {

struct TCopyFixture : ::testing::Test
{
    TCopyFixture()
    {
        W.NameSheets({"Sheet2", "Sheet3", "My Sheet"});
        W.Book.DefinedNames()->Add(QStringLiteral("Rate"), QStringLiteral("=Sheet1!$A$1"), nullptr);
        for (int row = 0; row < 12; ++row)
            for (int column = 0; column < 6; ++column) {
                W.Sheet->SetCellValue(row, column, ecNone, TuiVariant(row * 10 + column + 1));
                for (int sheet = 1; sheet <= 3; ++sheet)
                    static_cast<TgmSpreadSheetTableView*>(W.Book.Sheets(W.Sheet->Index() + sheet))
                        ->SetCellValue(row, column, ecNone, TuiVariant((row + 1) * (column + 2) * sheet));
            }
    }

    // The text parsed into the cell at (ARow, AColumn); its formula.
    TgmSpreadSheetFormula* Parse(int ARow, int AColumn, const QString& AText)
    {
        TgmSpreadSheetCell* cell = W.Sheet->CreateCell(ARow, AColumn);
        EXPECT_TRUE(W.Controller->SetCellFormulaText(*cell, AText)) << AText.toStdString();
        return cell->GetAsFormula();
    }

    // The value of the cell after a full calculation, errors as their text.
    TuiVariant ValueAt(int ARow, int AColumn)
    {
        W.Controller->Calculate();
        return W.ValueAt(ARow, AColumn);
    }

    // The formula at (ARow, AColumn) typed again as the text it shows reads
    // back as the same text with the same value.
    void ExpectTypedBackAlike(int ARow, int AColumn)
    {
        const QString text = W.Sheet->GetCell(ARow, AColumn)->GetAsFormula()->AsText();
        const TuiVariant value = ValueAt(ARow, AColumn);
        EXPECT_EQ(Parse(ARow, AColumn, text)->AsText(), text);
        EXPECT_EQ(ValueAt(ARow, AColumn), value) << text.toStdString();
    }

    TTestFormulaWorkbook W;
};

TEST_F(TCopyFixture, ACopyAtAnotherCellReadsAsTheTextWrittenThere)
{
    // Parsed at C3 (row 2, column 2); copied to the cell given; the copy
    // must show the expected text and the value that text has when parsed
    // there.
    const struct
    {
        const char* Source;
        int Row;
        int Column;
        const char* Expected;
    } cases[] = {
        {"=A1+$B$2*B$1-$A2", 4, 3, "=B3+$B$2*C$1-$A4"},
        {"=SUM(A1:B3)/COUNT(A:A)+SUM(1:2)", 5, 2, "=SUM(A4:B6)/COUNT(A:A)+SUM(4:5)"},
        {"=SUM({1,2;3,4})+INDEX({1,2;3,4},2,1)", 7, 0, "=SUM({1,2;3,4})+INDEX({1,2;3,4},2,1)"},
        {"=IF(A1>2,\"big\",\"small\")&TRUE", 3, 2, "=IF(A2>2,\"big\",\"small\")&TRUE"},
        {"=Sheet2!A1+'My Sheet'!B2+SUM(Sheet3!A1:B2)", 4, 4, "=Sheet2!C3+'My Sheet'!D4+SUM(Sheet3!C3:D4)"},
        {"=SUM(Sheet2:Sheet3!A1:B2)", 3, 3, "=SUM(Sheet2:Sheet3!B2:C3)"},
        {"=Rate*2+(A1)", 2, 3, "=Rate*2+(B1)"},
        {"=-1.5%+2250.5-#N/A", 9, 5, "=-1.5%+2250.5-#N/A"},
        {"=SUM((A1,B2))+ROWS(A1:B2 B1:C3)", 6, 2, "=SUM((A5,B6))+ROWS(A5:B6 B5:C7)"},
        {"=NoSuchName+NOSUCHFUNCTION(1)", 6, 3, "=NoSuchName+NOSUCHFUNCTION(1)"},
        {"=LOG10(A1)+ATAN2(1,B1)+MAX(A1,,B1)", 8, 2, "=LOG10(A7)+ATAN2(1,B7)+MAX(A7,,B7)"},
        // Pushed off the sheet: above row 1, left of column A.
        {"=A1+$A1+A$1", 1, 2, "=#REF!+#REF!+A$1"},
        {"=SUM(A1:C3)", 2, 1, "=SUM(#REF!:B3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Source);
        TgmSpreadSheetFormula* source = Parse(2, 2, QString::fromUtf8(c.Source));
        ASSERT_NE(source, nullptr);
        ASSERT_EQ(source->ErrorIndex(), 0);
        TgmSpreadSheetFormulaToken* tokens = TgmSpreadSheetFormulaToken::CopyTokens(source->Tokens(), c.Row, c.Column);
        ASSERT_NE(tokens, nullptr);
        TgmSpreadSheetFormula* copy = W.Put(c.Row, c.Column, tokens);
        EXPECT_EQ(copy->AsText(), QString::fromUtf8(c.Expected));
        const TuiVariant copied = ValueAt(c.Row, c.Column);
        // The source is untouched by its copy.
        EXPECT_EQ(W.Sheet->GetCell(2, 2)->GetAsFormula()->AsText(), QString::fromUtf8(c.Source));
        if (QByteArray(c.Expected).contains("#REF!"))
            EXPECT_EQ(copied, TuiVariant(QStringLiteral("#REF!")));
        else
            EXPECT_EQ(copied, ValueAt((Parse(c.Row, c.Column, QString::fromUtf8(c.Expected)), c.Row), c.Column));
        ExpectTypedBackAlike(c.Row, c.Column);
    }
}

TEST_F(TCopyFixture, PastTheLastRowOrColumnReadsRefError)
{
    TgmSpreadSheetFormula* source = Parse(4, 2, QStringLiteral("=D6+$D6+SUM(C4:D4)"));
    TgmSpreadSheetFormulaToken* tokens =
        TgmSpreadSheetFormulaToken::CopyTokens(source->Tokens(), gmSpreadSheetMaxRowIndex, gmSpreadSheetMaxColumnIndex);
    ASSERT_NE(tokens, nullptr);
    TgmSpreadSheetFormula* copy = W.Put(gmSpreadSheetMaxRowIndex, gmSpreadSheetMaxColumnIndex, tokens);
    EXPECT_EQ(copy->AsText(), QStringLiteral("=#REF!+#REF!+SUM(XFD1048575:#REF!)"));
    ExpectTypedBackAlike(gmSpreadSheetMaxRowIndex, gmSpreadSheetMaxColumnIndex);
}

// The text a copy shows, typed into its cell, is the same formula: the same
// text and the same value, an area with one corner gone included (#REF!,
// never a span of sheets to one named "#REF").
TEST_F(TCopyFixture, ACopyWithACornerOffTheSheetTypesBackAlike)
{
    const struct
    {
        const char* Source;
        int Column;
        const char* Expected;
    } cases[] = {
        {"=AVERAGE(C1:A2)", 4, "=AVERAGE(A1:#REF!)"},
        {"=SUM(C1:A2)+1", 4, "=SUM(A1:#REF!)+1"},
        {"=C1:A2", 4, "=A1:#REF!"},
        {"=COUNT(A2:C1)", 5, "=COUNT(#REF!:B1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Source);
        // Parsed at G3 (row 2, column 6), copied along row 3.
        TgmSpreadSheetFormula* source = Parse(2, 6, QString::fromUtf8(c.Source));
        ASSERT_NE(source, nullptr);
        TgmSpreadSheetFormulaToken* tokens = TgmSpreadSheetFormulaToken::CopyTokens(source->Tokens(), 2, c.Column);
        ASSERT_NE(tokens, nullptr);
        EXPECT_EQ(W.Put(2, c.Column, tokens)->AsText().toStdString(), c.Expected);
        EXPECT_EQ(ValueAt(2, c.Column), TuiVariant(QStringLiteral("#REF!")));
        ExpectTypedBackAlike(2, c.Column);
    }
}

TEST(FormulaCopy, AClassThatDoesNotCopyItselfFailsTheCopy)
{
    // A token class of its own (here a test stand-in) inherits the base's
    // copy, which would come back as an argument holder.
    TgmSpreadSheetFormulaToken* chain = gmTestChain({new TgmSpreadSheetFormulaIntegerValueToken(1),
                                                     new TTestAreaReferenceToken(0, 0, 1, 1),
                                                     new TgmSpreadSheetFormulaOperationToken(opAdd)});
    EXPECT_EQ(TgmSpreadSheetFormulaToken::CopyTokens(chain, 0, 0), nullptr);
    auto* holder = new TgmSpreadSheetFormulaToken();
    TgmSpreadSheetFormulaToken::AddChild(holder, new TgmSpreadSheetFormulaIntegerValueToken(1));
    TgmSpreadSheetFormulaToken* copy = TgmSpreadSheetFormulaToken::CopyTokens(holder, 0, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ChildCount(), 1);
    TgmSpreadSheetFormulaToken::DestroyTokens(copy);
    TgmSpreadSheetFormulaToken::DestroyTokens(holder);
    TgmSpreadSheetFormulaToken::DestroyTokens(chain);
}

} // namespace
