// OpenFormula texts rewritten into the workbook's formula text, then read
// by the workbook's parser.

#include "spreadsheet/formats/ods/ODSFormat.h"
#include "spreadsheet/formats/ods/ODSFormula.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"

#include <gtest/gtest.h>

namespace {

// A workbook with the sheets the texts name, reading formulas with the
// separators of a load (";" between arguments).
struct TBook : TgmSpreadSheet
{
    TBook()
    {
        gmSpreadSheetInstallFormulaEngine(*this);
        // The order matters, because a later test takes Sheets(0) and expects Sheet1. The third
        // name holds a space, so references to it need quotes in both notations.
        AddSheet(QStringLiteral("Sheet1"));
        AddSheet(QStringLiteral("Sheet2"));
        AddSheet(QStringLiteral("My Sheet"));
    }
};

} // namespace

// Convert answers with an empty text when it can't read its input: no prefix ending in a colon, an
// unclosed bracket, or an address such as 1A. In the texts it accepts, the brackets and leading
// dots go and the dot after a sheet name becomes "!".
TEST(ODSFormula, ConvertsOpenFormulaTexts)
{
    TBook book;
    const QChar list = book.FormatSettings()->ListSeparator();
    const struct
    {
        const char* Text;
        const char* Expected; // "," stands for the workbook's list separator
    } cases[] = {
        {"of:=[.A1]+[.B1]", "=A1+B1"},
        {"of:=[.$A$1]+[.B$3]+[.$C4]", "=$A$1+B$3+$C4"},
        {"oooc:=[.A1]", "=A1"},
        {"msoxl:=A1*2", "=A1*2"},
        {"of:=SUM([.A1:.B3];2)", "=SUM(A1:B3,2)"},
        {"of:=[Sheet2.B3]", "=Sheet2!B3"},
        {"of:=[$Sheet2.$B$3]", "=Sheet2!$B$3"},
        {"of:=['My Sheet'.A1]", "='My Sheet'!A1"},
        {"of:=[$'My Sheet'.A1:.B2]", "='My Sheet'!A1:B2"},
        {"of:=SUM([Sheet1.A1:Sheet2.A1])", "=SUM(Sheet1:Sheet2!A1:A1)"},
        {"of:=[.A1:.A1048576]", "=A1:A1048576"},
        {"of:=[.#REF!]+1", "=#REF!+1"},
        {"of:=IF([.A1]>1;\"a;b\";\"[x]\")", "=IF(A1>1,\"a;b\",\"[x]\")"},
        {"of:=SUM(([.A1:.B2]~[.D1]))", "=SUM((A1:B2,D1))"},
        {"of:=[.A1:.C3]![.B2:.D4]", "=A1:C3 B2:D4"},
        {"of:=COM.MICROSOFT.CEILING([.A1];2)", "=CEILING(A1,2)"},
        {"of:=ERRORTYPE([.A1])", "=ERROR.TYPE(A1)"},
        {"of:=1.5E+3+.5", "=1.5E+3+.5"},
        {"=A1", ""},
        {"of=A1", ""},
        {"of:=[.A1", ""},
        {"of:=[.1A]", ""},
    };
    for (const auto& c : cases) {
        QString expected = QString::fromUtf8(c.Expected);
        // Commas outside the quoted texts stand for the list separator.
        bool quoted = false;
        // The text is changed in place, and each double quote switches the state. In
        // =IF(A1>1,"a;b","[x]") both commas lie outside the quotes and become the separator, while
        // the semicolon inside the first text stays. The comma that replaces the union sign "~" is
        // handled the same way.
        for (QChar& ch : expected) {
            if (ch == u'"')
                quoted = !quoted;
            else if (ch == u',' && !quoted)
                ch = list;
        }
        EXPECT_EQ(TgmSpreadSheetODSFormula::Convert(&book, QString::fromUtf8(c.Text)).toStdString(),
                  expected.toStdString())
            << c.Text;
    }
}

TEST(ODSFormula, ExternalDocumentsAndMissingSheets)
{
    TBook book;
    const QString first = TgmSpreadSheetODSFormula::Convert(&book, QStringLiteral("of:=['file:///data/a.ods'#$Sheet1.A1]"));
    // This text names the same document as the one before, so it must reuse link 1 rather than add
    // another. Both conversions have to run on one book for the count below to show that.
    const QString again = TgmSpreadSheetODSFormula::Convert(&book, QStringLiteral("of:=['file:///data/a.ods'#$Sheet1.B1]"));
    EXPECT_EQ(first.toStdString(), "=[1]Sheet1!A1");
    EXPECT_EQ(again.toStdString(), "=[1]Sheet1!B1");
    EXPECT_EQ(book.ExternalLinks()->Count(), 1);
    // A sheet that does not exist reads as #REF! in the workbook's cell.
    auto* sheet = dynamic_cast<TgmSpreadSheetTableView*>(book.Sheets(0));
    TgmSpreadSheetCell* cell = sheet->CreateCell(0, 0);
    // The result is checked through a cell because the formula text is read back from the parsed
    // formula: the sheet part turns into #REF!, while the address A1 and the +1 remain.
    cell->SetText(TgmSpreadSheetODSFormula::Convert(&book, QStringLiteral("of:=[$Nowhere.A1]+1")), true);
    ASSERT_TRUE(cell->IsFormula());
    EXPECT_EQ(cell->GetAsFormula()->AsText().toStdString(), "=#REF!A1+1");
}

TEST(ODSFormula, RangeAddressesOfNames)
{
    TBook book;
    const QChar list = book.FormatSettings()->ListSeparator();
    // A blank between two ranges becomes the list separator, but the blank inside the quoted 'My
    // Sheet' does not split the address. A sheet name without a cell gives an empty text, as empty
    // input does. The expected texts are built at run time because the separator comes from the
    // book.
    const std::pair<const char*, QString> cases[] = {
        {"$Sheet1.$A$1:.$B$3", QStringLiteral("=Sheet1!$A$1:$B$3")},
        {"$'My Sheet'.$A$1", QStringLiteral("='My Sheet'!$A$1")},
        {"$Sheet1.$A$1:.$A$2 $Sheet2.$C$1", QStringLiteral("=Sheet1!$A$1:$A$2") + list + QStringLiteral("Sheet2!$C$1")},
        {"", QString()},
        {"Sheet1", QString()},
    };
    for (const auto& [address, expected] : cases)
        EXPECT_EQ(TgmSpreadSheetODSFormula::ConvertAddress(&book, QString::fromUtf8(address)).toStdString(),
                  expected.toStdString())
            << address;
}
