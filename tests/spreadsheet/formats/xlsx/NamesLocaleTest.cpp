// Defined names read from files mean what the file says under every locale:
// a workbook written by openpyxl, whose names hold constants, references, an
// array constant and functions, computes the same under C and Russian
// settings, keeps the names' text as the file had it, and writes it back so
// (XLSX and the native format). Names the user types follow the user's
// settings.
#include "spreadsheet/formats/xlsx/XLSXFormat.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/history/HistoryFormulaCommands.h"
#include "spreadsheet/model/io/BinaryFormat.h"
#include "support/GlobalFormatSettingsGuard.h"

#include <QBuffer>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Checks that defined names read from a workbook keep the file's text and compute the same values
// under C and Russian settings, and that names typed by a user follow the locale in force. Open
// and SaveWithFormat pass a book through memory buffers, Shown turns a cell of column B into a
// tagged text, and ExpectFixtureValues compares both the stored text and the shown value with the
// shared Cases table. The tests set the locale guard before they create a book, so loading,
// calculation and saving run under that locale. The book type installs the formula engine on
// construction, before a file is opened, because the shown values are results of formulas.
struct TBook : TgmSpreadSheet
{
    TBook() { gmSpreadSheetInstallFormulaEngine(*this); }
};

// The locale is built on the first call and kept for the rest of the run, so the returned
// reference stays valid.
const QLocale& Russian()
{
    static const QLocale locale(QLocale::Russian, QLocale::Russia);
    return locale;
}

// A file that can't be opened is recorded as a failure without stopping here, since the fatal
// gtest macros need a function that returns void. The caller then gets empty bytes.
QByteArray NamesFixture()
{
    QFile file(QStringLiteral(GM_TEST_DATA_DIR "/xlsx/names/names_locale.xlsx"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

void Open(TgmSpreadSheet& book, const QByteArray& data, const TgmSpreadSheetCustomFormat* format)
{
    QBuffer stream;
    stream.setData(data);
    stream.open(QIODevice::ReadOnly);
    book.LoadFromStream(stream, format);
}

QByteArray SaveWithFormat(TgmSpreadSheet& book, const TgmSpreadSheetCustomFormat* format)
{
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    book.SaveToStream(stream, format);
    return stream.data();
}

// The result is null when no sheet is called Data or when it isn't a table view. Callers use it
// directly, so the helper is meant for books opened from the names fixture.
TgmSpreadSheetTableView* Data(TgmSpreadSheet& book)
{
    return dynamic_cast<TgmSpreadSheetTableView*>(book.GetSheetByName(QStringLiteral("Data")));
}

// What column B shows in ARow (0-based): "n:0.5", "s:a,b", "e:#NAME?".
QString Shown(TgmSpreadSheet& book, int row)
{
    TuiVariant value;
    TgmSpreadSheetFormulaErrorCode error = ecNone;
    Data(book)->GetCellValue(row, 1, value, error);
    // The error is looked at before the value, so a failed formula shows as "e:#NAME?" and can't
    // pass for a text or a number.
    if (error != ecNone)
        return QStringLiteral("e:") + gmSpreadSheetErrorCodeToString(error);
    // QString::number ignores the locale and gives up to six significant digits, so 1502.75 reads
    // "n:1502.75" under Russian settings too and one expected text serves both locales.
    if (value.IsNumeric())
        return QStringLiteral("n:") + QString::number(value.ToDouble());
    return QStringLiteral("s:") + value.ToString();
}

// Each name as the file stores it and what the formula using it shows.
const struct
{
    const char* Name;
    // Text in file syntax: decimal point, comma between arguments or columns, semicolon between
    // rows of an array.
    const char* Stored;
    // Zero-based row in column B of the cell whose formula uses the name. List occurs twice,
    // summed in row 3 (1.5+2.5+3.5+4.5 = 12) and indexed in row 7.
    int Row;
    const char* Shown;
} Cases[] = {
    {"Rate", "=0.25", 0, "n:0.5"},                         // A1*Rate
    {"Big", "=1500.75", 1, "n:1502.75"},                   // Big+A1
    {"Cells", "=Data!$A$1:$A$3", 2, "n:9"},                // SUM(Cells)
    {"List", "={1.5,2.5;3.5,4.5}", 3, "n:12"},             // SUM(List)
    {"Rounded", "=ROUND(2.345,2)", 4, "n:2.35"},           // Rounded
    {"Total", "=SUM(Data!$A$1:$A$3)*0.5", 5, "n:4.5"},     // Total
    {"Label", "=\"a,b\"", 6, "s:a,b"},                     // Label
    {"List", "={1.5,2.5;3.5,4.5}", 7, "n:3.5"},            // INDEX(List,2,1)
};

void ExpectFixtureValues(TgmSpreadSheet& book, const std::string& context)
{
    for (const auto& c : Cases) {
        SCOPED_TRACE(context + ": " + c.Name);
        TgmSpreadSheetDefinedName* name = book.DefinedNames()->GetItemByName(QString::fromUtf8(c.Name), nullptr);
        // A missing name ends this helper only, not the calling test, which goes on with its next
        // locale or format.
        ASSERT_NE(name, nullptr);
        // Text and value are checked separately: a name can keep its text and still be parsed by
        // the wrong separators, which only the value would show.
        EXPECT_EQ(name->Reference().toStdString(), c.Stored);
        EXPECT_EQ(Shown(book, c.Row).toStdString(), c.Shown);
    }
}

TEST(NamesUnderLocales, FileNamesComputeAlikeUnderEveryLocale)
{
    const QByteArray file = NamesFixture();
    for (const QLocale& locale : {QLocale::c(), Russian()}) {
        // Declared before the book, the guard is also destroyed after it, so the book's whole life
        // falls under this locale.
        TLocaleGuard guard(locale);
        TBook book;
        Open(book, file, TgmSpreadSheetXLSXFormat::Class());
        ExpectFixtureValues(book, locale.name().toStdString());
    }
}

TEST(NamesUnderLocales, SavedUnderRussianSettingsReadBackEverywhere)
{
    const QByteArray file = NamesFixture();
    const TgmSpreadSheetCustomFormat* formats[] = {TgmSpreadSheetXLSXFormat::Class(),
                                                   TgmSpreadSheetBinaryFormat::Class()};
    for (const TgmSpreadSheetCustomFormat* format : formats) {
        QByteArray saved;
        {
            // Guard and book end with this block, so nothing but the saved bytes reaches the
            // reading loop. Two formats read under two locales make four checks of the whole
            // table.
            TLocaleGuard guard(Russian());
            TBook book;
            Open(book, file, TgmSpreadSheetXLSXFormat::Class());
            saved = SaveWithFormat(book, format);
        }
        for (const QLocale& locale : {Russian(), QLocale::c()}) {
            TLocaleGuard guard(locale);
            TBook book;
            Open(book, saved, format);
            ExpectFixtureValues(book, format->GetExt().toStdString() + " read under " + locale.name().toStdString());
        }
    }
}

TEST(NamesUnderLocales, RewrittenNamesKeepTheFileSyntax)
{
    TLocaleGuard guard(Russian());
    TBook book;
    Open(book, NamesFixture(), TgmSpreadSheetXLSXFormat::Class());
    TgmSpreadSheetDefinedNames& names = *book.DefinedNames();
    // The text handed to Add is in file syntax, with a decimal point, although the Russian guard
    // is active.
    TgmSpreadSheetDefinedName* twice = names.Add(QStringLiteral("Twice"), QStringLiteral("=Rate*2.5+SUM(Cells)"));
    // Renaming rewrites the texts that use the name.
    names.GetItemByName(QStringLiteral("Rate"), nullptr)->SetCaption(QStringLiteral("Tax"));
    EXPECT_EQ(twice->Reference().toStdString(), "=Tax*2.5+SUM(Cells)");
    EXPECT_EQ(twice->UserReference().toStdString(), "=Tax*2,5+SUM(Cells)");
    // With the renamed rate at 0.25 and Cells summing to 9, the value is 0.25*2.5+9 = 9.625, shown
    // with the user's comma.
    EXPECT_EQ(twice->ValueAsText().toStdString(), "9,625");
}

TEST(NamesUnderLocales, TypedNamesFollowTheUsersSettings)
{
    const struct
    {
        const char* Typed;
        const char* Stored;
        const char* Shown;
    } cases[] = {
        {"=0,5", "=0.5", "n:1"},
        {"=ROUND(2,345;2)", "=ROUND(2.345,2)", "n:4.7"},
        {"=Data!$A$1*1,5", "=Data!$A$1*1.5", "n:6"},
    };
    TLocaleGuard guard(Russian());
    TBook book;
    Open(book, NamesFixture(), TgmSpreadSheetXLSXFormat::Class());
    // Starts below the fixture's formulas in rows 0 to 7. The row also makes the captions unique:
    // Typed10, Typed11 and Typed12.
    int row = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        const QString caption = QStringLiteral("Typed%1").arg(row);
        TgmSpreadSheetDefinedName* name = gmSpreadSheetCreateDefinedName(book, caption, QString::fromUtf8(c.Typed));
        EXPECT_EQ(name->Reference().toStdString(), c.Stored);
        EXPECT_EQ(name->UserReference().toStdString(), c.Typed);
        // A1 holds 2, so the three names show 2*0.5 = 1, 2*2.35 = 4.7 and 2*(2*1.5) = 6.
        Data(book)->CreateCell(row, 1)->SetText(QStringLiteral("=A1*") + caption, true);
        book.BeginUpdate();
        book.EndUpdate();
        EXPECT_EQ(Shown(book, row).toStdString(), c.Shown);
        ++row;
    }
    // A name typed again in its own words replaces the text the same way.
    TgmSpreadSheetDefinedName* rate = book.DefinedNames()->GetItemByName(QStringLiteral("Rate"), nullptr);
    EXPECT_EQ(rate->UserReference().toStdString(), "=0,25");
    rate->SetUserReference(QStringLiteral("=0,75"));
    EXPECT_EQ(rate->Reference().toStdString(), "=0.75");
    book.BeginUpdate();
    book.EndUpdate();
    // Row 0 holds A1*Rate, so the retyped 0.75 turns 0.5 into 2*0.75 = 1.5.
    EXPECT_EQ(Shown(book, 0).toStdString(), "n:1.5");
}

} // namespace
