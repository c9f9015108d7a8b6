// Spans of sheets (Two:Four!A1) while sheets are deleted, moved and inserted:
// the formula text, its value and which cell edits recalculate it.

#include "support/FormulaTestWorkbook.h"

#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/history/HistorySheetActions.h"
#include "spreadsheet/model/Options.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// First0, Sheet1 (where the formulas stand), Two, Three, Four, Five; A1
// holds 100 on First0 and n on the sheet named n.
struct TSpanWorkbook
{
    TSpanWorkbook()
    {
        W.NameSheets({"Two", "Three", "Four", "Five"});
        Sheet(QStringLiteral("First0"))->CreateCell(0, 0)->SetText(QStringLiteral("100"));
        const char* captions[] = {"Two", "Three", "Four", "Five"};
        for (int i = 2; i <= 5; ++i)
            Sheet(QString::fromUtf8(captions[i - 2]))->CreateCell(0, 0)->SetText(QString::number(i));
    }
    TgmSpreadSheetTableView* Sheet(const QString& ACaption)
    {
        return static_cast<TgmSpreadSheetTableView*>(W.Book.GetSheetByName(ACaption));
    }
    // The formula of Sheet1!C5.
    TgmSpreadSheetCell* Formula() { return W.Sheet->CreateCell(4, 2); }
    std::string Text() { return Formula()->GetAsFormula()->AsText().toStdString(); }
    std::string Value() { return W.ValueAt(4, 2).ToString().toStdString(); }

    TTestFormulaWorkbook W;
};

} // namespace

TEST(SheetSpanEditsTest, DeletingAnEndSheetNarrowsTheSpan)
{
    struct TCase
    {
        const char* Formula;
        QStringList Deleted; // in this order
        const char* Text;    // nullptr: unchanged
        const char* Value;
        // The value once Three!A1 holds 1003 (nullptr: Three is gone): the span
        // reads the sheets now between its ends.
        const char* AfterThreeEdit;
    };
    const TCase cases[] = {
        {"=SUM(Two:Four!A1)", {"Four"}, "=SUM(Two:Three!A1)", "5", "1005"},
        {"=SUM(Two:Four!A1)", {"Two"}, "=SUM(Three:Four!A1)", "7", "1007"},
        {"=SUM(Two:Four!A1)", {"Three"}, nullptr, "6", nullptr},
        {"=SUM(Two:Four!A1)", {"Five"}, nullptr, "9", "1009"},
        // Written the other way round: the end that stands last still goes
        // to the sheet before it.
        {"=SUM(Four:Two!A1:B2)", {"Four"}, "=SUM(Three:Two!A1:B2)", "5", "1005"},
        {"=SUM(Two:Three!A1)", {"Three"}, "=SUM(Two!A1)", "2", nullptr},
        {"=SUM(Three:Two!A1)", {"Three"}, "=SUM(Two!A1)", "2", nullptr},
        {"=SUM(Two:Three!A1:B2)", {"Two"}, "=SUM(Three!A1:B2)", "3", "1003"},
        {"=SUM(Two:Four!A1,Three!A1)", {"Two", "Four"}, "=SUM(Three!A1,Three!A1)", "6", "2006"},
        // Every sheet of the span gone, one after another.
        {"=SUM(Two:Three!A1)", {"Two", "Three"}, "=SUM(#REF!A1)", "#REF!", nullptr},
        {"=SUM(Two:Four!$A$1)*2", {"Three", "Four", "Two"}, "=SUM(#REF!$A$1)*2", "#REF!", nullptr},
        // A reference to one sheet is lost with it.
        {"=Three!A1+1", {"Three"}, "=#REF!A1+1", "#REF!", nullptr},
        {"=SUM(Three!A1:B2)", {"Three"}, "=SUM(#REF!A1:B2)", "#REF!", nullptr},
    };
    for (const TCase& c : cases) {
        TSpanWorkbook book;
        book.Formula()->SetText(QString::fromUtf8(c.Formula), true);
        for (const QString& caption : c.Deleted)
            book.W.Book.DeleteSheet(book.Sheet(caption));
        EXPECT_EQ(book.Text(), c.Text ? c.Text : c.Formula) << c.Formula;
        EXPECT_EQ(book.Value(), c.Value) << c.Formula;
        if (c.AfterThreeEdit) {
            book.Sheet(QStringLiteral("Three"))->CreateCell(0, 0)->SetText(QStringLiteral("1003"));
            EXPECT_EQ(book.Value(), c.AfterThreeEdit) << c.Formula;
        }
    }
}

TEST(SheetSpanEditsTest, DefinedNamesNarrowWithTheirSpans)
{
    TSpanWorkbook book;
    TgmSpreadSheetDefinedNames* names = book.W.Book.DefinedNames();
    names->Add(QStringLiteral("Span"), QStringLiteral("=Two:Four!$A$1"));
    book.Formula()->SetText(QStringLiteral("=SUM(Span)"), true);
    EXPECT_EQ(book.Value(), "9");
    book.W.Book.DeleteSheet(book.Sheet(QStringLiteral("Four")));
    EXPECT_EQ(names->GetItemByName(QStringLiteral("Span"), nullptr)->Reference().toStdString(), "=Two:Three!$A$1");
    EXPECT_EQ(book.Value(), "5");
    book.Sheet(QStringLiteral("Three"))->CreateCell(0, 0)->SetText(QStringLiteral("30"));
    EXPECT_EQ(book.Value(), "32");
}

TEST(SheetSpanEditsTest, SheetsMovedOrInsertedIntoASpanRecalculateIt)
{
    // The formula reads Two:Four (2 + 3 + 4); the operation changes the
    // sheets between the ends, then the edited sheet's A1 becomes 1000.
    struct TCase
    {
        const char* Operation;
        const char* Formula;
        const char* After;  // the value right after the operation
        const char* Edited; // the sheet whose A1 is edited
        const char* AfterEdit;
    };
    const TCase cases[] = {
        {"move Five before Three", "=SUM(Two:Four!A1)", "14", "Five", "1009"},
        {"move Three after Five", "=SUM(Two:Four!A1)", "6", "Three", "6"},
        {"insert New before Three", "=SUM(Two:Four!A1)", "9", "New", "1009"},
        {"insert New before Two", "=SUM(Two:Four!A1)", "9", "New", "9"},
        // An end moved: the span covers what now lies between its ends.
        {"move Four to the front", "=SUM(Two:Four!A1)", "106", "First0", "1006"},
        {"move Two after Five", "=SUM(Two:Four!A1)", "11", "Five", "1006"},
        {"insert New before Three", "=SUM(Span)", "9", "New", "1009"},
        {"move Five before Three", "=SUM(Span)", "14", "Five", "1009"},
    };
    for (const TCase& c : cases) {
        TSpanWorkbook book;
        book.W.Book.DefinedNames()->Add(QStringLiteral("Span"), QStringLiteral("=Two:Four!$A$1"));
        book.Formula()->SetText(QString::fromUtf8(c.Formula), true);
        ASSERT_EQ(book.Value(), "9") << c.Operation;
        const QStringList words = QString::fromUtf8(c.Operation).split(u' ');
        TgmCustomSpreadSheet& workbook = book.W.Book;
        if (words[0] == QStringLiteral("insert")) {
            workbook.InsertSheet(book.Sheet(words[3])->Index(), words[1]);
        } else {
            TgmSpreadSheetTableView* moved = book.Sheet(words[1]);
            if (words[2] == QStringLiteral("before"))
                moved->SetIndex(book.Sheet(words[3])->Index() - (moved->Index() < book.Sheet(words[3])->Index()));
            else if (words[2] == QStringLiteral("after"))
                moved->SetIndex(book.Sheet(words[3])->Index());
            else
                moved->SetIndex(0);
        }
        EXPECT_EQ(book.Value(), c.After) << c.Operation << " " << c.Formula;
        book.Sheet(QString::fromUtf8(c.Edited))->CreateCell(0, 0)->SetText(QStringLiteral("1000"));
        EXPECT_EQ(book.Value(), c.AfterEdit) << c.Operation << " " << c.Formula;
        EXPECT_EQ(book.Text(), c.Formula) << c.Operation;
    }
}

TEST(SheetSpanEditsTest, UndoingASheetDeleteBringsBackWhatReadTheSheet)
{
    TSpanWorkbook book;
    TgmCustomSpreadSheet& workbook = book.W.Book;
    workbook.OptionsBehavior()->SetHistory(true);
    workbook.DefinedNames()->Add(QStringLiteral("Local"), QStringLiteral("=$A$1*10"), book.Sheet(QStringLiteral("Three")));
    const auto cell = [&](int ARow) { return book.Sheet(QStringLiteral("Sheet1"))->CreateCell(ARow, 2); };
    cell(4)->SetText(QStringLiteral("=SUM(Two:Four!A1)"), true);
    cell(5)->SetText(QStringLiteral("=Three!A1+1"), true);
    book.Sheet(QStringLiteral("Three"))->CreateCell(1, 0)->SetText(QStringLiteral("=Local"), true);
    // The sheets are rebuilt by undo: every look-up goes by caption.
    const auto texts = [&] {
        return cell(4)->GetAsFormula()->AsText().toStdString() + " " + cell(5)->GetAsFormula()->AsText().toStdString();
    };
    const auto values = [&] {
        workbook.FormulaController()->Calculate();
        return cell(4)->GetAsVariant().ToString().toStdString() + " " + cell(5)->GetAsVariant().ToString().toStdString();
    };
    ASSERT_EQ(values(), "9 4");

    TgmSpreadSheetHistoryDeleteSheetAction::Execute(&workbook, book.Sheet(QStringLiteral("Three")));
    EXPECT_EQ(texts(), "=SUM(Two:Four!A1) =#REF!A1+1");
    EXPECT_EQ(values(), "6 #REF!");
    for (int round = 0; round < 2; ++round) {
        workbook.History()->Undo();
        ASSERT_NE(book.Sheet(QStringLiteral("Three")), nullptr);
        EXPECT_EQ(book.Sheet(QStringLiteral("Three"))->Index(), 3);
        EXPECT_EQ(texts(), "=SUM(Two:Four!A1) =Three!A1+1");
        EXPECT_EQ(values(), "9 4");
        EXPECT_NE(workbook.DefinedNames()->GetItemByName(QStringLiteral("Local"), book.Sheet(QStringLiteral("Three"))),
                  nullptr);
        workbook.History()->Redo();
        EXPECT_EQ(book.Sheet(QStringLiteral("Three")), nullptr);
        EXPECT_EQ(values(), "6 #REF!");
    }
    // The references that undo brought back are live: an edit of the sheet
    // reaches them.
    workbook.History()->Undo();
    book.Sheet(QStringLiteral("Three"))->CreateCell(0, 0)->SetText(QStringLiteral("30"));
    EXPECT_EQ(values(), "36 31");
    EXPECT_EQ(book.Sheet(QStringLiteral("Three"))->GetCell(1, 0)->GetAsVariant().ToString(), QStringLiteral("300"));
}
