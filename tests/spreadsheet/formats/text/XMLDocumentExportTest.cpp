// The XML document export: the text encoding, the document of a small sheet
// read back with Qt's XML reader, and the stylesheet written beside a file.

#include "spreadsheet/formats/text/XMLFormat.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/TableViewOptions.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// A book with the formula engine installed and a short way to its active sheet, used by both
// export tests.
struct TXMLExportBook : TgmSpreadSheet
{
    TXMLExportBook() { gmSpreadSheetInstallFormulaEngine(*this); }
    TgmSpreadSheetTableView* Sheet() { return ActiveSheetAsTable(); }
};

// Saves to memory. A buffer has no file name, so there is nowhere to put a stylesheet beside it,
// and the document must not refer to one.
QByteArray ExportXML(TgmSpreadSheet& ABook)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ABook.SaveToStream(buffer, TgmSpreadSheetXMLFormat::Class());
    return buffer.data();
}

// The elements of a document, "NAME attr=value ... : text", one a line;
// empty with the reader's error when it is not well-formed.
QStringList Elements(const QByteArray& AXml, QString& AError)
{
    QStringList result;
    QXmlStreamReader reader(AXml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Name and attributes are taken before the text, because readElementText moves the reader
        // on to the end tag, where the attributes are gone. It also raises an error on a child
        // element, so CELL and TITLE have to hold plain text.
        QString line = reader.name().toString();
        for (const QXmlStreamAttribute& attribute : reader.attributes())
            line += u' ' + attribute.name().toString() + u'=' + attribute.value().toString();
        if (reader.name() == QLatin1String("CELL") || reader.name() == QLatin1String("TITLE"))
            line += QStringLiteral(" : ") + reader.readElementText();
        result += line;
    }
    // An error ends the loop too, with the elements read so far in the list. They are dropped, so
    // a caller can take an empty list as a document that is not well-formed.
    AError = reader.hasError() ? reader.errorString() : QString();
    return reader.hasError() ? QStringList() : result;
}

TEST(XMLDocumentText, PlainWordsStayAndAnythingElseIsReferences)
{
    struct TCase
    {
        QString Text;
        const char* Expected;
    };
    // The choice is made for the whole text: in "5%" the percent sign turns the digit into a
    // reference as well. A surrogate pair gives one reference, U+1F600 being 128512. A control
    // character or a lone surrogate, which XML does not allow, is dropped, but "a" beside them is
    // still written as a reference.
    const TCase cases[] = {
        {QStringLiteral("Abc 12 x_y (a+b)"), "Abc 12 x_y (a+b)"},
        {QStringLiteral("5%"), "&#53;&#37;"},
        {QStringLiteral("a&"), "&#97;&#38;"},
        {QStringLiteral("Я"), "&#1071;"},
        {QString::fromUcs4(U"\U0001F600!"), "&#128512;&#33;"},
        {QStringLiteral("a") + QChar(0x1) + QChar(0xD800), "&#97;"},
        {QString(), ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(gmXMLDocumentExport::EncodeText(c.Text), QString::fromLatin1(c.Expected)) << c.Expected;
}

TEST(XMLDocumentExport, DocumentOfASmallSheet)
{
    TXMLExportBook book;
    // The angle brackets would break the markup if written as they are; the reader must give the
    // same caption back.
    book.Sheet()->SetCaption(QStringLiteral("Sheet <1>"));
    book.Sheet()->Options()->SetGridLines(bFalse);
    book.Sheet()->CreateCell(0, 0)->SetText(QStringLiteral("12"));
    book.Sheet()->CreateCell(0, 1)->SetText(QStringLiteral("word"));
    book.Sheet()->CreateCell(1, 0)->SetText(QStringLiteral("Ünï 😀"));
    // Merges A2:B2. B2 then gets no element of its own, which leaves three cells: "12", "word" and
    // the merged one with ColSpan=2.
    book.Sheet()->MergedCells()->Add(TRect(0, 1, 1, 1));
    const QByteArray xml = ExportXML(book);
    EXPECT_FALSE(xml.contains("xml-stylesheet"));
    QString error;
    const QStringList elements = Elements(xml, error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString() << xml.constData();
    const QString all = elements.join(u'\n');
    EXPECT_EQ(elements.value(0), QStringLiteral("CACHE"));
    EXPECT_TRUE(all.contains(QStringLiteral("TITLE : Sheet <1>")));
    EXPECT_TRUE(all.contains(QStringLiteral("LINES ColCount=2 RowCount=2")));
    // The number goes to the right and the texts to the left, with no alignment set on the cells.
    // Style numbers and widths are matched as any digits, so they are not fixed by this test.
    EXPECT_TRUE(all.contains(QRegularExpression(QStringLiteral("CELL StyleClass=\\d+ Width=\\d+ Align=Right : 12"))));
    EXPECT_TRUE(all.contains(QRegularExpression(QStringLiteral("CELL StyleClass=\\d+ Width=\\d+ Align=Left : word"))));
    EXPECT_TRUE(all.contains(QRegularExpression(QStringLiteral("Align=Left ColSpan=2 : Ünï 😀"))));
    EXPECT_EQ(all.count(QStringLiteral("\nCELL ")), 3);
    // A default border with the grid hidden: white and no width.
    EXPECT_TRUE(all.contains(QStringLiteral("BORDER_LEFT IsDefault=False Color=rgb(255,255,255) Width=0")));
    EXPECT_TRUE(all.contains(QStringLiteral("Bold=False")));
}

TEST(XMLDocumentExport, FileNamesItsStylesheetBeside)
{
    TXMLExportBook book;
    book.Sheet()->CreateCell(0, 0)->SetText(QStringLiteral("x"));
    QTemporaryDir dir;
    // The name holds characters that need care in a URL or an attribute. A blank becomes %20, a
    // quote %22 and the ampersand %26, and the extension changes from xml to xsl.
    const QString path = dir.filePath(QStringLiteral("a \"b\"&c.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The stream is a file this time, so the export can learn the name and write the stylesheet in
    // the same folder.
    book.SaveToStream(file, TgmSpreadSheetXMLFormat::Class());
    // Closing flushes the buffered bytes and lets the same object be opened again for reading.
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    // The bare name, as a URL: the document refers to its neighbour.
    EXPECT_TRUE(xml.contains("<?xml-stylesheet type=\"text/xsl\" href=\"a%20%22b%22%26c.xsl\"?>")) << xml.constData();
    QFile xsl(dir.filePath(QStringLiteral("a \"b\"&c.xsl")));
    ASSERT_TRUE(xsl.open(QIODevice::ReadOnly));
    const QByteArray stylesheet = xsl.readAll();
    EXPECT_TRUE(stylesheet.startsWith("\xEF\xBB\xBF<?xml"));
    QString error;
    // The first three bytes are the UTF-8 mark checked above, and the rest is parsed as XML. A
    // list that is not empty means that the reader met no error up to the end.
    EXPECT_FALSE(Elements(stylesheet.mid(3), error).isEmpty()) << error.toStdString();
    EXPECT_FALSE(Elements(xml, error).isEmpty()) << error.toStdString();
}

} // namespace
