// A typed formula that does not parse (the list separator of the user's
// locale is ";", the text uses ",") holds its error from the moment it is
// typed: the cell's value, its display, the formulas that read it and
// every file agree, on the first save as on the later ones.
#include "support/GlobalFormatSettingsGuard.h"

#include "spreadsheet/formats/xls/XLSFormat.h"
#include "spreadsheet/formats/xlsx/XLSXFormat.h"
#include "spreadsheet/formats/zip/Zip.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/FormulaErrors.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

struct TUnparsedBook : TgmSpreadSheet
{
    // The engine goes in with the constructor, so it is there before the first formula is typed.
    TUnparsedBook() { gmSpreadSheetInstallFormulaEngine(*this); }
    TgmSpreadSheetTableView* Sheet() { return static_cast<TgmSpreadSheetTableView*>(Sheets(0)); }
};

QByteArray SavedAs(TgmSpreadSheet& ABook, const TgmSpreadSheetCustomFormat* AFormat)
{
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    ABook.SaveToStream(stream, AFormat);
    return stream.data();
}

// An XLSX file is a ZIP package, and this takes out the part of the first sheet. A missing part
// gives an empty array, so a search for text in it fails without a null being followed.
QByteArray SavedSheetXml(TgmSpreadSheet& ABook)
{
    QBuffer stream;
    // setData has no effect on an open QBuffer, so it has to come before open.
    stream.setData(SavedAs(ABook, TgmSpreadSheetXLSXFormat::Class()));
    stream.open(QIODevice::ReadOnly);
    TgmZIPStreamReader zip(&stream);
    const TgmZIPFileEntry* entry = zip.Find("xl/worksheets/sheet1.xml");
    return entry ? zip.ExtractToBytes(*entry) : QByteArray();
}

} // namespace

// Runs four times, each with a new book: automatic calculation on or off, with and without a call
// of Calculate. With neither, nothing has asked for a calculation before the first save, so the
// error has to come from typing the text.
TEST(UnparsedFormula, HoldsItsErrorFromTheMomentItIsTyped)
{
    // Set before the text is typed, since the locale decides whether the commas separate the
    // arguments.
    const TLocaleGuard locale(QLocale(QLocale::Russian, QLocale::Russia));
    gmSpreadSheetRegisterXLSFormats();
    gmSpreadSheetRegisterXLSXFormats();
    const QString typed = QStringLiteral("=IF(A1>3,\"big\",\"x\")");
    for (const bool automatic : {true, false}) {
        for (const bool calculated : {false, true}) {
            SCOPED_TRACE(testing::Message() << "automatic " << automatic << ", calculated " << calculated);
            TUnparsedBook book;
            book.OptionsBehavior()->SetAutomaticCalculation(automatic);
            book.Sheet()->CreateCell(0, 0)->SetAsFloat(5);
            TgmSpreadSheetCell* cell = book.Sheet()->CreateCell(0, 1);
            cell->SetText(typed, true);
            ASSERT_TRUE(cell->IsFormula());
            EXPECT_NE(cell->GetAsFormula()->ErrorIndex(), 0);
            if (calculated)
                book.FormulaController()->Calculate();
            // Each file twice: the first save writes what the later ones do.
            const QByteArray xlsx[] = {SavedSheetXml(book), SavedSheetXml(book)};
            // The formula is written as typed, commas included, without its equals sign and with
            // XML escapes; t="e" makes #VALUE! an error value and not a text.
            EXPECT_TRUE(xlsx[0].contains("<c r=\"B1\" s=\"0\" t=\"e\"><f>IF(A1&gt;3,&quot;big&quot;,&quot;x&quot;)</f>"
                                         "<v>#VALUE!</v></c>"))
                << xlsx[0].toStdString();
            EXPECT_EQ(xlsx[0], xlsx[1]);
            EXPECT_EQ(SavedAs(book, TgmSpreadSheetXLSFormat::Class()), SavedAs(book, TgmSpreadSheetXLSFormat::Class()));
            EXPECT_EQ(SavedAs(book, nullptr), SavedAs(book, nullptr));
            TuiVariant value;
            TgmSpreadSheetFormulaErrorCode error = ecNone;
            book.Sheet()->GetCellValue(0, 1, value, error);
            EXPECT_EQ(error, ecValue);
            EXPECT_EQ(cell->DisplayText(), QStringLiteral("#VALUE!"));
            // The text comes back exactly as typed, equals sign and commas included, although it
            // never became a working formula.
            EXPECT_EQ(book.FormulaController()->FormulaText(cell->GetAsFormula()), typed);
            // What reads it sees the error.
            book.Sheet()->CreateCell(0, 2)->SetText(QStringLiteral("=ISERROR(B1)"), true);
            // FALSE here tells a real error value from a text that merely reads #VALUE!.
            book.Sheet()->CreateCell(0, 3)->SetText(QStringLiteral("=ISTEXT(B1)"), true);
            // Asked for outright, since two of the four runs have automatic calculation off.
            book.FormulaController()->Calculate();
            EXPECT_EQ(book.Sheet()->GetCell(0, 2)->DisplayText(), QStringLiteral("TRUE"));
            EXPECT_EQ(book.Sheet()->GetCell(0, 3)->DisplayText(), QStringLiteral("FALSE"));
            // Read once more, because the calculation that served the two new cells must leave the
            // error of B1 in place.
            book.Sheet()->GetCellValue(0, 1, value, error);
            EXPECT_EQ(error, ecValue);
        }
    }
}
