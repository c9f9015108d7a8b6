// A workbook emptied for the next document (as opening a file into its
// window does) lets its cells go without following each change, and its
// sheets without re-filing the formulas left after each one: what it then
// holds calculates as in a workbook that never held anything.

#include "support/FormulaTestWorkbook.h"
#include "support/QtPrinters.h"

#include "spreadsheet/model/DefinedNames.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

constexpr int EmptiedRows = 3000;

// Three sheets of numbers from ASeed, and formulas on the first reading
// its own sheet, the others, a span of sheets, a large area (whose block
// totals a calculation keeps), a lookup (whose key index it keeps) and a
// name. Answers the cells holding the formulas.
std::vector<QPoint> FillEmptiedBook(TgmCustomSpreadSheet& ABook, int ASeed)
{
    const QStringList captions = {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")};
    while (ABook.SheetCount() < captions.size())
        ABook.AddSheet();
    ABook.BeginUpdate();
    for (int i = 0; i < captions.size(); ++i) {
        auto* sheet = static_cast<TgmSpreadSheetTableView*>(ABook.Sheets(i));
        sheet->SetCaption(captions[i]);
        for (int row = 0; row < EmptiedRows; ++row) {
            sheet->CreateCell(row, 0)->SetAsFloat((row * 7 + i * 3 + ASeed) % 101);
            sheet->CreateCell(row, 1)->SetAsFloat(row + i * EmptiedRows);
        }
    }
    ABook.EndUpdate();
    ABook.DefinedNames()->Add(QStringLiteral("Top"), QStringLiteral("=Two!$A$1:$A$10"));
    auto* first = static_cast<TgmSpreadSheetTableView*>(ABook.Sheets(0));
    const char* formulas[] = {
        "=SUM(A1:A3000)",
        "=SUM(One:Three!A1:A3000)",
        "=Two!A5*2+Three!A7",
        "=VLOOKUP(3500,Two!B1:C3000,1,FALSE)",
        "=MATCH(40,A1:A3000,0)",
        "=SUM(Top)+D1",
        "=COUNTIF(Three!A1:A3000,\">50\")",
    };
    std::vector<QPoint> cells;
    for (int i = 0; i < int(std::size(formulas)); ++i) {
        first->CreateCell(i, 3)->SetText(QString::fromUtf8(formulas[i]), true);
        cells.emplace_back(3, i);
    }
    return cells;
}

QStringList EmptiedBookValues(TgmCustomSpreadSheet& ABook, const std::vector<QPoint>& ACells)
{
    ABook.FormulaController()->AutomaticCalculation();
    auto* first = static_cast<TgmSpreadSheetTableView*>(ABook.Sheets(0));
    QStringList values;
    for (const QPoint& cell : ACells)
        values << first->GetCell(cell.y(), cell.x())->GetAsVariant().ToString();
    return values;
}

// Edits that each of the formulas above follows.
void EditEmptiedBook(TgmCustomSpreadSheet& ABook)
{
    auto sheet = [&ABook](int AIndex) { return static_cast<TgmSpreadSheetTableView*>(ABook.Sheets(AIndex)); };
    sheet(0)->CreateCell(17, 0)->SetAsFloat(40);
    sheet(1)->CreateCell(4, 0)->SetAsFloat(1000);
    sheet(1)->CreateCell(0, 0)->SetAsFloat(-5);
    sheet(1)->CreateCell(499, 1)->SetAsFloat(3500);
    sheet(2)->CreateCell(2999, 0)->SetAsFloat(77);
    sheet(2)->CreateCell(6, 0)->SetText(QStringLiteral("=One!A1"), true);
}

} // namespace

TEST(EmptiedWorkbook, CalculatesWhatItHoldsNextAsANewWorkbook)
{
    TTestFormulaWorkbook used;
    const std::vector<QPoint> cells = FillEmptiedBook(used.Book, 1);
    const QStringList before = EmptiedBookValues(used.Book, cells);
    used.Book.ClearAll();
    ASSERT_EQ(used.Book.SheetCount(), 0);
    ASSERT_EQ(used.Controller->Count(), 0);

    TTestFormulaWorkbook fresh;
    FillEmptiedBook(used.Book, 2);
    FillEmptiedBook(fresh.Book, 2);
    const QStringList next = EmptiedBookValues(fresh.Book, cells);
    EXPECT_NE(next, before); // the check below sees the second filling's values
    EXPECT_EQ(EmptiedBookValues(used.Book, cells), next);

    EditEmptiedBook(used.Book);
    EditEmptiedBook(fresh.Book);
    const QStringList edited = EmptiedBookValues(fresh.Book, cells);
    EXPECT_NE(edited, next);
    EXPECT_EQ(EmptiedBookValues(used.Book, cells), edited);
}
