// The ODS reader against files written by LibreOffice and Gnumeric
// (tests/data/ods: features.fods is the hand-written source, features.ods
// LibreOffice's package of it, gnumeric.ods Gnumeric's package of that; the
// CSV files are LibreOffice's own reading of each package, texts as shown),
// and against hostile packages built here.

#include "spreadsheet/formats/ods/ODSFormat.h"
#include "spreadsheet/formats/xlsx/XLSXFormat.h"
#include "spreadsheet/formats/zip/Zip.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/references/ReferenceParser.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

namespace {

struct TBook : TgmSpreadSheet
{
    TBook() { gmSpreadSheetInstallFormulaEngine(*this); }
};

QByteArray Fixture(const QString& AName)
{
    QFile file(QStringLiteral(GM_TEST_DATA_DIR "/ods/") + AName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << AName.toStdString();
    return file.readAll();
}

void Load(TgmSpreadSheet& ABook, const QByteArray& ABytes)
{
    gmSpreadSheetRegisterODSFormat();
    QBuffer buffer;
    buffer.setData(ABytes);
    buffer.open(QIODevice::ReadOnly);
    ABook.LoadFromStream(buffer, TgmSpreadSheetODSFormat::Class());
}

TgmSpreadSheetTableView* Sheet(TgmSpreadSheet& ABook, const QString& ACaption)
{
    return dynamic_cast<TgmSpreadSheetTableView*>(ABook.GetSheetByName(ACaption));
}

TgmSpreadSheetCell* CellAt(TgmSpreadSheet& ABook, const QString& ASheet, const QString& AReference)
{
    int column = -1, row = -1;
    gmSpreadSheetParseCellReference(AReference, column, row);
    TgmSpreadSheetTableView* sheet = Sheet(ABook, ASheet);
    return sheet ? sheet->GetCell(row, column) : nullptr;
}

// The rows of a CSV file of LibreOffice's (",", quotes doubled, line
// breaks inside quotes).
std::vector<QStringList> ReadCSV(const QByteArray& AText)
{
    std::vector<QStringList> rows(1);
    QString field;
    bool quoted = false;
    const QString text = QString::fromUtf8(AText);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            rows.back() << field;
            field.clear();
        } else if (c == u'\n') {
            rows.back() << field;
            field.clear();
            rows.emplace_back();
        } else if (c != u'\r') {
            field += c;
        }
    }
    if (!field.isEmpty() || !rows.back().isEmpty())
        rows.back() << field;
    else
        rows.pop_back();
    return rows;
}

// Every cell's shown text against LibreOffice's reading of the package.
void ExpectShownAsOracle(TgmSpreadSheet& ABook, const QString& ASheet, const QString& ACsv)
{
    TgmSpreadSheetTableView* sheet = Sheet(ABook, ASheet);
    ASSERT_NE(sheet, nullptr) << ASheet.toStdString();
    const std::vector<QStringList> rows = ReadCSV(Fixture(ACsv));
    for (int row = 0; row < int(rows.size()); ++row)
        for (int column = 0; column < rows[size_t(row)].size(); ++column) {
            TgmSpreadSheetCell* cell = sheet->GetCell(row, column);
            QString shown = cell ? cell->DisplayText() : QString();
            const QString& expected = rows[size_t(row)][column];
            // LibreOffice's CSV export drops a line break inside a
            // paragraph (text:line-break), which the cell keeps.
            if (!expected.contains(u'\n'))
                shown.remove(u'\n');
            EXPECT_EQ(shown.toStdString(), expected.toStdString())
                << ASheet.toStdString() << " row " << row + 1 << " column " << column + 1;
        }
}

} // namespace

TEST(ODSReader, CellsMatchLibreOfficeReading)
{
    for (const QString& name : {QStringLiteral("features"), QStringLiteral("gnumeric")}) {
        SCOPED_TRACE(name.toStdString());
        TBook book;
        Load(book, Fixture(name + QStringLiteral(".ods")));
        ASSERT_EQ(book.SheetCount(), 2);
        ExpectShownAsOracle(book, QStringLiteral("Data"), name + QStringLiteral("-Data.csv"));
        ExpectShownAsOracle(book, QStringLiteral("My Sheet"), name + QStringLiteral("-MySheet.csv"));
    }
}

TEST(ODSReader, FormulasReadAsTheProgramWritesThemAndCalculateToTheKeptValues)
{
    TBook book;
    Load(book, Fixture(QStringLiteral("features.ods")));
    const struct
    {
        const char* Sheet;
        const char* Cell;
        const char* Text;
    } cases[] = {
        {"Data", "D1", "=B1+C1"},
        {"Data", "E1", "=SUM(B1:C1,10)"},
        {"Data", "F1", "='My Sheet'!A1*2"},
        {"Data", "G1", "=IF(B1>1,\"big\",\"small\")"},
        {"Data", "C2", "=A2*$B$1"},
        {"Data", "D8", "=C8+C$8+Data!C8"},
        {"My Sheet", "B1", "=Data!B1*A1"},
        {"My Sheet", "C1", "=Total+1"},
    };
    std::vector<TuiVariant> kept;
    for (const auto& c : cases) {
        TgmSpreadSheetCell* cell = CellAt(book, QString::fromUtf8(c.Sheet), QString::fromUtf8(c.Cell));
        ASSERT_NE(cell, nullptr) << c.Cell;
        ASSERT_TRUE(cell->IsFormula()) << c.Cell;
        kept.push_back(cell->GetAsVariant());
    }
    // Formula texts show in the workbook's own notation, once the load's
    // settings are gone.
    for (const auto& c : cases)
        EXPECT_EQ(CellAt(book, QString::fromUtf8(c.Sheet), QString::fromUtf8(c.Cell))->GetAsFormula()->AsText().toStdString(),
                  c.Text)
            << c.Cell;
    book.FormulaController()->Calculate();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TuiVariant value =
            CellAt(book, QString::fromUtf8(cases[i].Sheet), QString::fromUtf8(cases[i].Cell))->GetAsVariant();
        EXPECT_EQ(value.ToString(), kept[i].ToString()) << cases[i].Cell;
    }
}

TEST(ODSReader, LayoutStylesTextLinksAndNames)
{
    TBook book;
    Load(book, Fixture(QStringLiteral("features.ods")));
    TgmSpreadSheetTableView& data = *Sheet(book, QStringLiteral("Data"));
    TgmSpreadSheetTableView& other = *Sheet(book, QStringLiteral("My Sheet"));

    // Widths of 1 and 2 inches at 96 pixels to the inch; the hidden column
    // and row; a row of fixed height (0.5in).
    EXPECT_EQ(data.Columns()->GetItem(0)->Size(), 96);
    EXPECT_EQ(data.Columns()->GetItem(1)->Size(), 192);
    EXPECT_FALSE(data.Columns()->GetItem(2)->Visible());
    EXPECT_FALSE(data.Rows()->GetItem(4)->Visible());
    EXPECT_EQ(data.Rows()->GetItem(3)->Size(), 48);
    // The trailing million empty rows made nothing.
    EXPECT_LT(data.Rows()->Count(), 16);

    // A 2 x 2 merge with a cell to its right; the covered cells below took
    // their columns (C8 is 6, not shifted).
    ASSERT_EQ(data.MergedCells()->Count(), 1);
    const TRect merged = data.MergedCells()->Items(0)->Area();
    EXPECT_EQ(merged.Left, 0);
    EXPECT_EQ(merged.Top, 6);
    EXPECT_EQ(merged.Right, 1);
    EXPECT_EQ(merged.Bottom, 7);
    EXPECT_EQ(CellAt(book, QStringLiteral("Data"), QStringLiteral("C7"))->GetAsVariant().ToDouble(), 5);
    EXPECT_EQ(CellAt(book, QStringLiteral("Data"), QStringLiteral("C8"))->GetAsVariant().ToDouble(), 6);

    // Styles: the named parent's fill, border and font survive in an
    // automatic style that adds italics; wrap, centring and a red double
    // bottom line.
    const TgmSpreadSheetCellStyleHandle* heading = CellAt(book, QStringLiteral("Data"), QStringLiteral("A1"))->StyleHandle();
    const TgmSpreadSheetCellStyleHandle* child = CellAt(book, QStringLiteral("Data"), QStringLiteral("F6"))->StyleHandle();
    EXPECT_EQ(heading->Brush()->BackgroundColor, uiRGB(255, 255, 0));
    EXPECT_TRUE(heading->Font()->Style.Contains(fsBold));
    EXPECT_EQ(heading->Font()->Size, 14);
    EXPECT_EQ(heading->Font()->Color, uiRGB(0, 0, 255));
    EXPECT_EQ(heading->Borders()->BorderStyle[0], sscbsThin);
    EXPECT_EQ(child->Brush()->BackgroundColor, uiRGB(255, 255, 0));
    EXPECT_TRUE(child->Font()->Style.Contains(fsBold));
    EXPECT_TRUE(child->Font()->Style.Contains(fsItalic));
    EXPECT_EQ(child->Borders()->BorderStyle[3], sscbsThin);
    const TgmSpreadSheetCellStyleHandle* wrapped = CellAt(book, QStringLiteral("Data"), QStringLiteral("A6"))->StyleHandle();
    EXPECT_TRUE(wrapped->States().Contains(csWordWrap));
    EXPECT_EQ(wrapped->AlignHorz(), ssahCenter);
    EXPECT_EQ(wrapped->AlignVert(), ssavCenter);
    EXPECT_EQ(wrapped->Borders()->BorderStyle[3], sscbsDouble);
    EXPECT_EQ(wrapped->Borders()->BorderColor[3], uiRGB(255, 0, 0));
    // Number formats: literal text stays literal.
    EXPECT_EQ(CellAt(book, QStringLiteral("Data"), QStringLiteral("B4"))->StyleHandle()->DataFormat()->FormatCode().toStdString(), "0 \"days\"");

    // Text: "a  b", two paragraphs, a bold run inside a plain text.
    EXPECT_EQ(CellAt(book, QStringLiteral("Data"), QStringLiteral("A6"))->GetAsString().toStdString(), "a  b");
    EXPECT_EQ(CellAt(book, QStringLiteral("Data"), QStringLiteral("B6"))->GetAsString().toStdString(), "line one\nline two");
    EXPECT_EQ(CellAt(book, QStringLiteral("Data"), QStringLiteral("C6"))->GetAsString().toStdString(), "plain bold tail");

    // Links: a place in the workbook whose sheet name holds a blank, and a
    // web address.
    ASSERT_NE(data.Hyperlinks()->FindItem(5, 3), nullptr);
    EXPECT_EQ(data.Hyperlinks()->FindItem(5, 3)->Value().toStdString(), "='My Sheet'!A1");
    ASSERT_NE(data.Hyperlinks()->FindItem(5, 4), nullptr);
    EXPECT_EQ(data.Hyperlinks()->FindItem(5, 4)->Value().toStdString(), "https://example.org/");

    ASSERT_NE(book.DefinedNames()->GetItemByName(QStringLiteral("Total"), nullptr), nullptr);
}

TEST(ODSReader, OnlyAFrozenViewFreezes)
{
    TBook book;
    Load(book, Fixture(QStringLiteral("views.ods")));
    TgmSpreadSheetTableView& data = *Sheet(book, QStringLiteral("Data"));
    TgmSpreadSheetTableView& other = *Sheet(book, QStringLiteral("My Sheet"));
    EXPECT_EQ(book.ActiveSheetIndex(), other.Index());
    // Frozen after one column and two rows.
    EXPECT_EQ(data.FrozenColumn(), 0);
    EXPECT_EQ(data.FrozenRow(), 1);
    EXPECT_EQ(data.Options()->ZoomFactor(), 120);
    EXPECT_EQ(data.Selection()->FocusedColumn(), 2);
    EXPECT_EQ(data.Selection()->FocusedRow(), 3);
    // A split window at 300 and 250 pixels is no frozen pane.
    EXPECT_EQ(other.FrozenColumn(), -1);
    EXPECT_EQ(other.FrozenRow(), -1);
}
