// The model's list of formulas read as text, placed by the formula engine:
// records repeating a master take copies of its parsed tokens, a master that
// does not parse leaves its dependents reading its text at their cells, and
// a document's kept values stand as starting values when it asks for no
// full calculation.

#include "spreadsheet/model/base/FormulaErrors.h"
#include "support/FormulaTestWorkbook.h"
#include "support/QtPrinters.h"

#include "platform/Stream.h"
#include "spreadsheet/model/io/FormulaAsTextInfo.h"
#include "spreadsheet/model/Options.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

struct TListFixture : ::testing::Test
{
    TListFixture()
    {
        for (int row = 0; row < 6; ++row)
            W.Sheet->SetCellValue(row, 0, ecNone, TuiVariant(row + 1));
    }

    // A formula cell as a reader leaves it: holding the value the document
    // kept for the formula.
    TgmSpreadSheetCell* Kept(int ARow, int AColumn, double AValue)
    {
        TgmSpreadSheetCell* cell = W.Sheet->CreateCell(ARow, AColumn);
        cell->SetAsFloat(AValue);
        return cell;
    }
    QString TextAt(int ARow, int AColumn)
    {
        TgmSpreadSheetCell* cell = W.Sheet->GetCell(ARow, AColumn);
        return cell && cell->IsFormula() ? W.Controller->FormulaText(cell->GetAsFormula()) : QString();
    }

    TTestFormulaWorkbook W;
};

TEST_F(TListFixture, DependentsCopyTheirMasterAndKeptValuesStand)
{
    TgmSpreadSheetFormulaAsTextInfoList list(&W.Book);
    list.SetDocumentLoad(true);
    list.SetCellValuesKept(true, false);
    // B2 = A2*2+$A$1 repeated down B1:B4; C2 is a text that does not parse,
    // repeated at C3.
    list.Add(Kept(1, 1, 101), QStringLiteral("=A1*2+$A$1"), TRect(-1, -1, -1, -1), false, false);
    list.AddDependent(Kept(0, 1, 100), 0);
    list.AddDependent(Kept(2, 1, 102), 0);
    list.AddDependent(Kept(3, 1, 103), 0);
    list.Add(Kept(1, 2, 7), QStringLiteral("=SUM(A1"), TRect(-1, -1, -1, -1), false, false);
    list.AddDependent(Kept(2, 2, 8), 4);
    list.ResolveReferences();

    EXPECT_EQ(TextAt(1, 1), QStringLiteral("=A1*2+$A$1"));
    EXPECT_EQ(TextAt(0, 1), QStringLiteral("=#REF!*2+$A$1"));
    EXPECT_EQ(TextAt(2, 1), QStringLiteral("=A2*2+$A$1"));
    EXPECT_EQ(TextAt(3, 1), QStringLiteral("=A3*2+$A$1"));
    // The kept values show: what a load calculates afterwards leaves them.
    W.Controller->AutomaticCalculation();
    EXPECT_EQ(W.ValueAt(2, 1).ToString(), QStringLiteral("102"));
    EXPECT_EQ(W.ValueAt(1, 2).ToString(), QStringLiteral("7"));
    EXPECT_EQ(W.ValueAt(2, 2).ToString(), QStringLiteral("8"));
    // Each copy reads its own cells.
    W.Sheet->SetCellValue(1, 0, ecNone, TuiVariant(20));
    W.Controller->AutomaticCalculation();
    EXPECT_EQ(W.ValueAt(2, 1).ToString(), QStringLiteral("41"));
    EXPECT_EQ(W.ValueAt(3, 1).ToString(), QStringLiteral("103"));
    W.Controller->Calculate();
    EXPECT_EQ(W.ValueAt(1, 1).ToString(), QStringLiteral("3"));
    EXPECT_EQ(W.ValueAt(0, 1).ToString(), QStringLiteral("#REF!"));
    EXPECT_EQ(W.ValueAt(3, 1).ToString(), QStringLiteral("7"));
    EXPECT_EQ(W.ValueAt(2, 2).ToString(), QStringLiteral("8"));
}

TEST_F(TListFixture, AFullCalculationOrAMissingValueReplacesTheKeptValues)
{
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "full calculation asked" : "a value missing");
        TTestFormulaWorkbook book;
        book.Sheet->SetCellValue(0, 0, ecNone, TuiVariant(5));
        TgmSpreadSheetFormulaAsTextInfoList list(&book.Book);
        list.SetDocumentLoad(true);
        list.SetCellValuesKept(true, full);
        TgmSpreadSheetCell* b1 = book.Sheet->CreateCell(0, 1);
        b1->SetAsFloat(1);
        list.Add(b1, QStringLiteral("=A1+1"), TRect(-1, -1, -1, -1), false, false);
        TgmSpreadSheetCell* b2 = book.Sheet->CreateCell(1, 1);
        if (!full)
            b2->Clear();
        else
            b2->SetAsFloat(1);
        list.AddDependent(b2, 0);
        list.ResolveReferences();
        book.Controller->AutomaticCalculation();
        EXPECT_EQ(book.ValueAt(0, 1).ToString(), QStringLiteral("6"));
        EXPECT_EQ(book.ValueAt(1, 1).ToString(), QStringLiteral("1"));
    }
}

// The native record carries the value stored with its formula beside the
// list's records: a text that does not parse shows it, an error stored as
// its text included; without one it reads #VALUE!.
TEST_F(TListFixture, NativeRecordsKeepTheirStoredValues)
{
    const struct
    {
        const char* Text;
        TuiVariant Stored;
        const char* Expected;
    } cases[] = {
        {"=SUM(1", TuiVariant(42), "42"},
        {"=SUM(A1", TuiVariant(QStringLiteral("#DIV/0!")), "#DIV/0!"},
        {"=SUM(A2", TuiVariant::Null(), "#VALUE!"},
        {"=A1*5", TuiVariant(1), "5"},
    };
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    TuiWriter writer(&stream, 8);
    for (int row = 0; row < int(std::size(cases)); ++row) {
        TgmSpreadSheetFormulaAsTextInfo info;
        info.Anchor = QPoint(3, row);
        info.Formula = QString::fromUtf8(cases[row].Text);
        info.SaveToStream(writer, cases[row].Stored);
    }
    stream.seek(0);
    TuiReader reader(&stream, 8);
    TgmSpreadSheetFormulaAsTextInfoList list(&W.Book);
    for (int row = 0; row < int(std::size(cases)); ++row)
        list.AddFromStream(W.Sheet->CreateCell(row, 3), reader);
    list.ResolveReferences();
    W.Controller->Calculate();
    for (int row = 0; row < int(std::size(cases)); ++row) {
        SCOPED_TRACE(cases[row].Text);
        EXPECT_EQ(TextAt(row, 3), QString::fromUtf8(cases[row].Text));
        EXPECT_EQ(W.ValueAt(row, 3).ToString(), QString::fromUtf8(cases[row].Expected));
    }
}

TEST(FormulaStartingValues, StandUntilWhatTheyReadChanges)
{
    TTestFormulaWorkbook W;
    W.Sheet->SetCellValue(0, 0, ecNone, TuiVariant(5));
    const struct
    {
        const char* Text;
        TuiVariant Value;
        TgmSpreadSheetFormulaErrorCode Error;
    } formulas[] = {
        {"=A1*2", TuiVariant(99.0), ecNone},
        {"=A1+1", TuiVariant(), ecDivByZero},
        {"=\"x\"&A1", TuiVariant(QStringLiteral("old")), ecNone},
        {"=A1>9", TuiVariant(true), ecNone},
    };
    for (int row = 0; row < 4; ++row) {
        TgmSpreadSheetCell* cell = W.Sheet->CreateCell(row, 1);
        ASSERT_TRUE(W.Controller->SetCellFormulaText(*cell, QString::fromUtf8(formulas[row].Text)));
        cell->GetAsFormula()->SetStartingValue(formulas[row].Value, formulas[row].Error);
        EXPECT_TRUE(cell->GetAsFormula()->HasCachedResult());
    }
    // C1 has none: it is calculated, reading B1's starting value.
    ASSERT_TRUE(W.Controller->SetCellFormulaText(*W.Sheet->CreateCell(0, 2), QStringLiteral("=B1+1")));
    W.Controller->AutomaticCalculation();
    EXPECT_EQ(W.ValueAt(0, 1).ToString(), QStringLiteral("99"));
    EXPECT_EQ(W.ValueAt(1, 1).ToString(), QStringLiteral("#DIV/0!"));
    EXPECT_EQ(W.Controller->FormulaErrorCode(W.Sheet->GetCell(1, 1)->GetAsFormula()), ecDivByZero);
    EXPECT_EQ(W.ValueAt(2, 1).ToString(), QStringLiteral("old"));
    EXPECT_EQ(W.ValueAt(3, 1), TuiVariant(true));
    EXPECT_EQ(W.ValueAt(0, 2).ToString(), QStringLiteral("100"));
    W.Sheet->SetCellValue(0, 0, ecNone, TuiVariant(10));
    W.Controller->AutomaticCalculation();
    EXPECT_EQ(W.ValueAt(0, 1).ToString(), QStringLiteral("20"));
    EXPECT_EQ(W.ValueAt(1, 1).ToString(), QStringLiteral("11"));
    EXPECT_EQ(W.Controller->FormulaErrorCode(W.Sheet->GetCell(1, 1)->GetAsFormula()), ecNone);
    EXPECT_EQ(W.ValueAt(2, 1).ToString(), QStringLiteral("x10"));
    EXPECT_EQ(W.ValueAt(3, 1), TuiVariant(true));
    EXPECT_EQ(W.ValueAt(0, 2).ToString(), QStringLiteral("21"));
}

} // namespace
