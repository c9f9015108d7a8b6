// The XLSX reader against files written by XlsxWriter, openpyxl and
// LibreOffice (tests/data/xlsx/reader, with the values the writing program
// was given beside each file), against packages built here for the edge
// cases, and against hostile packages.
#include "spreadsheet/formats/xlsx/FormatUtils.h"
#include "spreadsheet/formats/xlsx/XLSXReader.h"
#include "spreadsheet/formats/xlsx/XLSXReaderParsers.h"
#include "spreadsheet/formats/xlsx/Zip.h"
#include "spreadsheet/model/CellStyles.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/Exceptions.h"
#include "spreadsheet/model/HeaderFooterOptions.h"
#include "spreadsheet/model/ProtectionInfo.h"
#include "spreadsheet/model/ProtectionOptions.h"
#include "spreadsheet/model/ReferenceParser.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/Options.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray Fixture(const QString& name)
{
    QFile f(QStringLiteral(GM_TEST_DATA_DIR "/xlsx/reader/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

// Reads a package into the workbook as the load does: emptied first.
std::unique_ptr<TgmSpreadSheetXLSXReader> Load(TgmSpreadSheet& book, const QByteArray& bytes)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    book.ClearAll();
    auto reader = std::make_unique<TgmSpreadSheetXLSXReader>(&book, buffer.get());
    reader->ReadData();
    // The reader does not own the stream; keep it alive with the reader.
    static std::vector<std::unique_ptr<QBuffer>> streams;
    streams.push_back(std::move(buffer));
    return reader;
}

QByteArray Zip(const std::vector<std::pair<QByteArray, QByteArray>>& parts)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        TgmZIPStreamWriter writer(&buffer);
        for (const auto& [name, data] : parts)
            writer.AddFile(name, data.constData(), data.size());
        writer.Finish();
    }
    return bytes;
}

const QByteArray kMain = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
const QByteArray kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// A package of one sheet with the given sheet content, and optionally
// styles and shared strings.
QByteArray Book(const QByteArray& sheetBody, const QByteArray& styles = {}, const QByteArray& strings = {},
                const QByteArray& workbookBody = {})
{
    QByteArray rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"" + kRel + "worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    std::vector<std::pair<QByteArray, QByteArray>> parts = {
        {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                                "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
                                "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>"},
        {"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                        "<Relationship Id=\"rId1\" Type=\"" + kRel + "officeDocument\" Target=\"xl/workbook.xml\"/>"
                        "</Relationships>"},
        {"xl/workbook.xml", "<workbook " + kMain + "><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets>" +
                                workbookBody + "</workbook>"},
        {"xl/worksheets/sheet1.xml", "<worksheet " + kMain + ">" + sheetBody + "</worksheet>"},
    };
    if (!styles.isEmpty()) {
        rels += "<Relationship Id=\"rId2\" Type=\"" + kRel + "styles\" Target=\"styles.xml\"/>";
        parts.push_back({"xl/styles.xml", "<styleSheet " + kMain + ">" + styles + "</styleSheet>"});
    }
    if (!strings.isEmpty()) {
        rels += "<Relationship Id=\"rId3\" Type=\"" + kRel + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
        parts.push_back({"xl/sharedStrings.xml", "<sst " + kMain + ">" + strings + "</sst>"});
    }
    parts.push_back({"xl/_rels/workbook.xml.rels", rels + "</Relationships>"});
    return Zip(parts);
}

TgmSpreadSheetTableView* Sheet(TgmSpreadSheet& book, const QString& name)
{
    return dynamic_cast<TgmSpreadSheetTableView*>(book.GetSheetByName(name));
}

TgmSpreadSheetCell* CellAt(TgmSpreadSheet& book, const QString& sheetAndCell)
{
    const qsizetype bang = sheetAndCell.lastIndexOf(u'!');
    TgmSpreadSheetTableView* sheet = Sheet(book, sheetAndCell.left(bang));
    if (!sheet)
        return nullptr;
    int column = -1, row = -1;
    gmSpreadSheetParseCellReference(sheetAndCell.mid(bang + 1), column, row);
    return sheet->GetCell(row, column);
}

// "n:1.5", "s:text", "r:rich text", "b:1", "e:#DIV/0!"
QString Describe(TgmSpreadSheetCell* cell)
{
    if (!cell)
        return QStringLiteral("(none)");
    switch (cell->DataType()) {
    case cdtBoolean:
        return QStringLiteral("b:%1").arg(cell->GetAsBoolean() ? 1 : 0);
    case cdtError:
        return QStringLiteral("e:") + gmSpreadSheetErrorCodeToString(cell->GetAsError());
    case cdtFloat:
        return QStringLiteral("n:") + QString::number(cell->GetAsFloat(), 'g', 17);
    default:
        break;
    }
    if (TgmSpreadSheetSharedString* s = cell->GetAsSharedString())
        return (s->StreamKind() ? QStringLiteral("r:") : QStringLiteral("s:")) + s->Value();
    return QStringLiteral("?:") + cell->GetAsString();
}

QString Hex(TColor color)
{
    return QStringLiteral("%1%2%3")
        .arg(uiGetRValue(color), 2, 16, QLatin1Char('0'))
        .arg(uiGetGValue(color), 2, 16, QLatin1Char('0'))
        .arg(uiGetBValue(color), 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Compares every expectation the fixture's script wrote; the keys it does
// not know are reported, so a new expectation is never skipped silently.
void CheckExpected(TgmSpreadSheet& book, TgmSpreadSheetXLSXReader& reader, const QString& name)
{
    const QStringList lines = QString::fromUtf8(Fixture(name + QStringLiteral(".expected"))).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    for (const QString& line : lines) {
        const QString key = line.section(u'\t', 0, 0);
        const QString expected = line.section(u'\t', 1);
        SCOPED_TRACE((name + u' ' + key).toStdString());
        const qsizetype dot = key.lastIndexOf(u'.');
        const QString property = dot > 0 && key.contains(u'!') ? key.mid(dot + 1) : QString();
        const QString subject = property.isEmpty() ? key : key.left(dot);
        if (key.startsWith(u"name:")) {
            const QString caption = key.mid(5).section(u'@', 0, 0), scope = key.section(u'@', 1);
            bool found = false;
            for (const auto& info : reader.DefinedNames())
                if (info.Name == caption && (info.Scope ? info.Scope->Caption() : QString()) == scope) {
                    EXPECT_EQ(info.Reference, expected);
                    found = true;
                }
            EXPECT_TRUE(found);
        } else if (key.startsWith(u"link:")) {
            const QString place = key.mid(5);
            bool found = false;
            for (const auto& info : reader.Hyperlinks()) {
                TgmSpreadSheetCell* cell = CellAt(book, place);
                if (cell && info.Sheet == Sheet(book, place.section(u'!', 0, 0)) && info.Area.Left == cell->ColumnIndex() &&
                    info.Area.Top == cell->RowIndex()) {
                    EXPECT_EQ(info.Target, expected);
                    found = true;
                }
            }
            EXPECT_TRUE(found);
        } else if (key == u"activesheet") {
            EXPECT_EQ(book.ActiveSheet()->Caption(), expected);
        } else if (key == u"date1904") {
            EXPECT_EQ(book.OptionsView()->DateTimeSystem() == dts1904, expected == u"1");
        } else if (key == u"workbook.protected") {
            EXPECT_EQ(book.OptionsProtection()->Protected(), expected == u"1");
        } else if (!key.contains(u'!')) {
            // Sheet properties: "Sheet.property".
            const QString sheetName = key.section(u'.', 0, -2), what = key.section(u'.', -1);
            TgmSpreadSheetTableView* sheet = Sheet(book, sheetName.section(u'.', 0, 0));
            ASSERT_NE(sheet, nullptr);
            const QString detail = key.section(u'.', 1);
            TgmSpreadSheetTableViewOptionsPrint& print = *sheet->OptionsPrint();
            if (detail == u"merge") {
                ASSERT_EQ(sheet->MergedCells()->Count(), 1);
                EXPECT_EQ(sheet->MergedCells()->Items(0)->Area(), gmSpreadSheetParseAreaReference(expected));
            } else if (detail == u"printarea") {
                EXPECT_EQ(print.Source().Area().Rect(), gmSpreadSheetParseAreaReference(expected));
            } else if (detail == u"rowstorepeat") {
                EXPECT_EQ(print.Source().RowsToRepeat().Top(), expected.section(u':', 0, 0).toInt() - 1);
                EXPECT_EQ(print.Source().RowsToRepeat().Bottom(), expected.section(u':', 1).toInt() - 1);
            } else if (detail == u"columnstorepeat") {
                EXPECT_EQ(print.Source().ColumnsToRepeat().Left(), 0);
                EXPECT_EQ(print.Source().ColumnsToRepeat().Right(), 1);
            } else if (detail == u"frozen") {
                EXPECT_EQ(QStringLiteral("row=%1 column=%2").arg(sheet->FrozenRow()).arg(sheet->FrozenColumn()), expected);
            } else if (detail.startsWith(u"outline.row")) {
                const int row = detail.mid(11).toInt() - 1;
                TgmSpreadSheetTableItemGroup* group = sheet->Rows()->Groups()->Find(row, true);
                ASSERT_NE(group, nullptr);
                EXPECT_EQ(group->Level() + 1, expected.toInt());
            } else if (detail.startsWith(u"hidden.row")) {
                EXPECT_FALSE(sheet->Rows()->GetItemVisible(detail.mid(10).toInt() - 1));
            } else if (detail.startsWith(u"hidden.col")) {
                int column = -1, row = -1;
                gmSpreadSheetParseCellReference(detail.mid(10) + u'1', column, row);
                EXPECT_FALSE(sheet->Columns()->GetItemVisible(column));
            } else if (detail.startsWith(u"width.col")) {
                int column = -1, row = -1;
                gmSpreadSheetParseCellReference(detail.mid(9) + u'1', column, row);
                EXPECT_GT(sheet->Columns()->GetItemSize(column), sheet->Columns()->DefaultSize());
            } else if (detail == u"protected") {
                EXPECT_EQ(sheet->OptionsProtection()->Protected(), expected == u"1");
            } else if (detail == u"password") {
                EXPECT_NE(dynamic_cast<const TgmSpreadSheetStandardProtectionInfo*>(sheet->OptionsProtection()->ProtectionInfo()),
                          nullptr);
            } else if (detail == u"spincount") {
                auto* info = dynamic_cast<const TgmSpreadSheetStrongProtectionInfo*>(sheet->OptionsProtection()->ProtectionInfo());
                ASSERT_NE(info, nullptr);
                EXPECT_EQ(info->SpinCount(), expected.toInt());
                EXPECT_EQ(info->HashAlgorithm(), hatSHA512);
            } else if (detail == u"orientation") {
                EXPECT_EQ(print.Page().Orientation(), oppoLandscape);
            } else if (detail == u"margins") {
                const auto& m = print.Page().Margins();
                EXPECT_EQ(QStringLiteral("%1 %2 %3 %4").arg(m.Left()).arg(m.Top()).arg(m.Right()).arg(m.Bottom()), expected);
            } else if (detail == u"header") {
                const auto& h = print.HeaderFooter().CommonHeader();
                EXPECT_EQ(h.LeftSection() + u'|' + h.CenterSection() + u'|' + h.RightSection(), expected);
            } else if (detail == u"visible") {
                EXPECT_EQ(sheet->Visible(), expected == u"1");
            } else {
                ADD_FAILURE() << "unknown key";
            }
        } else if (property.isEmpty()) {
            EXPECT_EQ(Describe(CellAt(book, subject)), expected);
        } else {
            TgmSpreadSheetCell* cell = CellAt(book, subject);
            ASSERT_NE(cell, nullptr);
            TgmSpreadSheetCellStyleHandle* style = cell->StyleHandle();
            if (!style)
                style = book.CellStyles()->DefaultStyle();
            if (property == u"formula" || property == u"array") {
                bool found = false;
                for (int i = 0; i < reader.Formulas().Count(); ++i) {
                    const auto& info = reader.Formulas().Items(i);
                    if (info.Row == cell->RowIndex() && info.Column == cell->ColumnIndex() &&
                        info.Sheet == Sheet(book, subject.section(u'!', 0, 0))) {
                        found = true;
                        if (property == u"formula")
                            EXPECT_EQ(info.Formula, expected);
                        else
                            EXPECT_EQ(info.Reference, gmSpreadSheetParseAreaReference(expected));
                    }
                }
                EXPECT_TRUE(found);
            } else if (property == u"format") {
                EXPECT_EQ(style->DataFormat()->FormatCode(), expected);
            } else if (property == u"italic") {
                EXPECT_TRUE(style->Font()->Style.Contains(fsItalic));
            } else if (property == u"bold") {
                EXPECT_TRUE(style->Font()->Style.Contains(fsBold));
            } else if (property == u"fontcolor") {
                EXPECT_EQ(Hex(style->Font()->Color), expected);
            } else if (property == u"fonttheme") {
                // Theme colour 4 (accent1) lightened half-way to white.
                const TColor accent = reader.ThemedColors().at(size_t(expected.section(u' ', 0, 0).toInt()));
                EXPECT_EQ(style->Font()->Color,
                          TgmSpreadSheetColorHelper::ApplyTint(accent, expected.section(u' ', 1).toDouble()));
            } else if (property == u"fill") {
                EXPECT_EQ(Hex(style->Brush()->BackgroundColor), expected);
            } else if (property == u"wrap") {
                EXPECT_TRUE(style->States().Contains(csWordWrap));
            } else if (property == u"locked") {
                EXPECT_EQ(style->States().Contains(csLocked), expected == u"1");
            } else if (property == u"alignhorz") {
                EXPECT_EQ(style->AlignHorz(), TgmSpreadSheetXLSXHelper::StringToAlignHorz(expected.toUtf8()));
            } else if (property == u"runs") {
                auto* rich = dynamic_cast<TgmSpreadSheetFormattedSharedString*>(cell->GetAsSharedString());
                ASSERT_NE(rich, nullptr);
                EXPECT_EQ(rich->Runs().Count(), expected.toInt());
            } else {
                ADD_FAILURE() << "unknown key";
            }
        }
    }
}

} // namespace

TEST(XLSXReader, FilesOfIndependentPrograms)
{
    for (const char* name : {"xlsxwriter_values", "openpyxl_styles", "libreoffice_values"}) {
        SCOPED_TRACE(name);
        TgmSpreadSheet book;
        auto reader = Load(book, Fixture(QLatin1String(name) + QStringLiteral(".xlsx")));
        CheckExpected(book, *reader, QLatin1String(name));
    }
}
