// The HTML export: text escaping, the page of a small sheet (classes, spans,
// links, rich text), hostile names and link targets, a save to a file, and
// that the workbook is left as it was.

#include "spreadsheet/formats/text/HTMLFormat.h"
#include "spreadsheet/formats/text/TextFileFormats.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "platform/SmartImage.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/model/io/BinaryFormat.h"
#include "spreadsheet/model/styles/CellStyle.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "spreadsheet/model/styles/CellStyles.h"

#include "spreadsheet/view/ContainerViewInfo.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Exports small workbooks to HTML and looks for the expected markup in the page text, mostly by
// substring or regular expression. Export gives the page made in memory, SaveAndRead the one
// written to a file, the route on which pictures are stored beside the page. Snapshot saves the
// book in the binary format before and after an export, so that any difference shows a changed
// workbook. AddObject and AnchorInCells place shapes and pictures for the last test, which needs
// the formats registered and a container painter set before it saves.
struct THTMLBook : TgmSpreadSheet
{
    THTMLBook() { gmSpreadSheetInstallFormulaEngine(*this); }
    TgmSpreadSheetTableView* Sheet() { return ActiveSheetAsTable(); }
    // Row first, both from zero. The sheet is used without a null check, so the book must have an
    // active one from the start. The formula test passes its "=A1*2" through here as well.
    void Put(int ARow, int AColumn, const QString& AText) { Sheet()->CreateCell(ARow, AColumn)->SetText(AText, true); }
};

// The page declares charset utf-8, and the bytes are decoded the same way here. A plain buffer has
// no path, so there is no place beside it for picture files.
QString Export(TgmSpreadSheet& ABook)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ABook.SaveToStream(buffer, TgmSpreadSheetHTMLFormat::Class());
    return QString::fromUtf8(buffer.data());
}

// Saves the page as a file and reads it back.
QString SaveAndRead(TgmSpreadSheet& ABook, const QString& APath)
{
    // The format is found by the extension of the path, so the caller has to register the text
    // formats first.
    ABook.SaveToFile(APath);
    QFile file(APath);
    // EXPECT and not ASSERT, since ASSERT can be used only in a function that returns void.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << APath.toStdString();
    return QString::fromUtf8(file.readAll());
}

// Take it after the book is fully built: helpers such as AnchorInCells create cells, and those
// would show up as a difference.
QByteArray Snapshot(TgmSpreadSheet& ABook)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ABook.SaveToStream(buffer, TgmSpreadSheetBinaryFormat::Class());
    return buffer.data();
}

// The pattern is a regular expression. The tag patterns end in a blank, so "<col " does not count
// a colgroup tag.
int Count(const QString& AText, const QString& APattern)
{
    return int(AText.count(QRegularExpression(APattern)));
}

// The properties of the class of the first cell holding ACellText.
QString ClassOf(const QString& APage, const QString& ACellText)
{
    // Works in two steps: the class name is taken from the td tag, then the rule of that name is
    // looked up in the style sheet. The optional groups let the text stand inside the div and nobr
    // wrappers. The cell text is escaped to be matched literally.
    const QRegularExpression cell(QStringLiteral("<td class=\"(\\w+)\"[^>]*>(<div[^>]*>)?(<nobr>)?") +
                                  QRegularExpression::escape(ACellText));
    const QString name = cell.match(APage).captured(1);
    // Takes what stands between the braces, with the CRLF line ends the export writes. A page with
    // other line ends would not match.
    const QRegularExpression body(u'.' + name + QStringLiteral("\r\n\\{\r\n([^}]*)\\}"));
    return body.match(APage).captured(1);
}

TEST(HTMLText, Encoding)
{
    struct TCase
    {
        const char16_t* Text;
        const char16_t* Expected;
    };
    // A single blank between letters stays a blank, while blanks at the start, at the end or in a
    // row become nbsp, as a browser would swallow them. CRLF gives one br, not two.
    const TCase cases[] = {
        {u"  a b<c>", u"&nbsp;&nbsp;a b&lt;c&gt;"},
        {u"x\r\ny\nz\"&", u"x<br/>y<br/>z&quot;&amp;"},
        {u"   ", u"&nbsp;&nbsp;&nbsp;"},
        {u"end ", u"end&nbsp;"},
        {u"", u""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(gmHTML::EncodeText(QString::fromUtf16(c.Text)), QString::fromUtf16(c.Expected));

    struct TLink
    {
        const char* Target;
        bool Safe;
    };
    // A target without a scheme passes, and so does a drive letter, although "C:" looks like a
    // scheme of one letter. A leading blank or capitals must not hide a script scheme.
    const TLink links[] = {{"https://example.org/a?b=1", true}, {"mailto:a@b.c", true}, {"file:///tmp/x", true},
                           {"report.xls", true},  {"C:\\docs\\a.xls", true},    {"javascript:alert(1)", false},
                           {" JavaScript:x", false}, {"data:text/html,x", false}, {"vbscript:x", false}};
    for (const TLink& l : links)
        EXPECT_EQ(gmHTML::IsSafeLinkTarget(QString::fromLatin1(l.Target)), l.Safe) << l.Target;
}

TEST(HTMLExport, PageOfASmallSheet)
{
    THTMLBook book;
    book.Sheet()->SetCaption(QStringLiteral("A&B"));
    book.Put(0, 0, QStringLiteral("12.5"));
    book.Put(0, 1, QStringLiteral("text"));
    book.Put(1, 1, QStringLiteral("merged"));
    // The rectangle is left, top, right, bottom, with the last column and row included.
    book.Sheet()->MergedCells()->Add(TRect(1, 1, 2, 2)); // B2:C3
    book.Put(3, 0, QStringLiteral("site"));
    book.Sheet()->Hyperlinks()->Add(3, 0)->SetValue(QStringLiteral("https://example.org/?a=1&b=2"));
    // The target is a script, so the text has to be exported but the link dropped.
    book.Put(3, 1, QStringLiteral("bad"));
    book.Sheet()->Hyperlinks()->Add(3, 1)->SetValue(QStringLiteral("javascript:alert(1)"));
    auto rich = std::make_unique<TgmSpreadSheetFormattedSharedString>(QStringLiteral("plainbold"));
    auto bold = book.CellStyles()->Fonts()->CreateFont();
    bold->Style.Include(fsBold);
    // Runs count characters from 1: "plain" takes 1 to 5, so the bold run starts at 6.
    rich->Runs().Add(6, book.CellStyles()->Fonts()->AddFont(std::move(bold)));
    // The string is moved into the book's table and the cell refers to it there; rich must not be
    // used after this line.
    book.Sheet()->CreateCell(4, 0)->SetAsSharedString(book.StringTable()->Add(std::move(rich)));
    const QString page = Export(book);

    EXPECT_TRUE(page.startsWith(QStringLiteral("<!DOCTYPE HTML PUBLIC")));
    EXPECT_TRUE(page.contains(QStringLiteral("<title>A&amp;B</title>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n")));
    // The rows run from the first to the last used one: the rich text in A5 makes five, and the
    // empty part of row 3 still counts.
    EXPECT_EQ(Count(page, QStringLiteral("<tr ")), 5);
    // Three columns a row, but B2:C3 is one cell: 15 - 3.
    EXPECT_EQ(Count(page, QStringLiteral("<td ")), 12);
    // Column C has no text of its own, but the merged area reaches into it.
    EXPECT_EQ(Count(page, QStringLiteral("<col ")), 3);
    EXPECT_TRUE(page.contains(QStringLiteral("colspan=\"2\" rowspan=\"2\"><div class=\"cell\"><nobr>merged")));
    // No alignment was set on 12.5. As a number it is put to the right by a style on the td
    // itself, not by the shared class.
    EXPECT_TRUE(page.contains(QStringLiteral(" style=\"text-align: right;\"><div class=\"cell\" style=\"max-height:")));
    EXPECT_TRUE(page.contains(QStringLiteral("<a href=\"https://example.org/?a=1&amp;b=2\" target=\"_blank\"")));
    // Searches the whole page, so the dropped target may not turn up in a title or comment either.
    EXPECT_FALSE(page.contains(QStringLiteral("javascript")));
    EXPECT_TRUE(page.contains(QStringLiteral("<nobr>bad</nobr>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<nobr>plain<span class=\"Font_0\">bold</span></nobr>")));
    EXPECT_TRUE(page.contains(QStringLiteral(".Font_0\r\n{\r\n")));
    // The style sheet stands in the head, before the body.
    EXPECT_LT(page.indexOf(QStringLiteral(".CellStyle_0")), page.indexOf(QStringLiteral("--></style>")));
    EXPECT_LT(page.indexOf(QStringLiteral("--></style>")), page.indexOf(QStringLiteral("<body>")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("</body>\r\n</html>\r\n")));
}

TEST(HTMLExport, BordersFollowTheGridAndSuperscriptIsSmaller)
{
    THTMLBook book;
    book.Put(0, 0, QStringLiteral("x"));
    // The cell has no border of its own, so what the class says about its edges comes from the
    // grid option alone: zero width when off, one pixel with a colour when on.
    book.Sheet()->Options()->SetGridLines(bFalse);
    EXPECT_TRUE(ClassOf(Export(book), QStringLiteral("x")).contains(QStringLiteral("border-left: 0px solid transparent;")));
    book.Sheet()->Options()->SetGridLines(bTrue);
    EXPECT_TRUE(ClassOf(Export(book), QStringLiteral("x")).contains(QRegularExpression(
        QStringLiteral("border-left: 1px solid #[0-9A-F]{6};"))));

    // The cell exists already and keeps its text; ClassOf finds it by the same "x" afterwards.
    TgmSpreadSheetCell* cell = book.Sheet()->CreateCell(0, 0);
    // Fonts and styles are reached through handles, so both are cloned, changed and added back to
    // the book's tables. The font goes first because the style needs its handle.
    auto font = cell->StyleHandle()->Font()->Clone();
    font->Script = fsSuperscript;
    font->Size = 11;
    auto style = cell->StyleHandle()->Clone();
    style->SetFont(book.CellStyles()->Fonts()->AddFont(std::move(font)));
    cell->SetStyleHandle(book.CellStyles()->AddStyle(std::move(style)));
    const QString properties = ClassOf(Export(book), QStringLiteral("x"));
    EXPECT_TRUE(properties.contains(QStringLiteral("vertical-align: super;\r\n"))) << properties.toStdString();
    // The size drops from 11 to 6 points along with the raised position, so the text is both
    // smaller and higher.
    EXPECT_TRUE(properties.contains(QStringLiteral("font-size: 6pt;"))) << properties.toStdString();
}

TEST(HTMLExport, HostileFontNameWritesNoMarkup)
{
    THTMLBook book;
    book.Put(0, 0, QStringLiteral("x"));
    // The name goes into the style sheet, where a raw closing style tag would end the sheet and
    // turn the rest into page markup.
    book.Sheet()->CreateCell(0, 0)->Style()->Font()->SetName(QStringLiteral("A</style><script>alert(1)</script>\"B"));
    const QString page = Export(book);
    EXPECT_FALSE(page.contains(QStringLiteral("<script")));
    EXPECT_FALSE(page.contains(QStringLiteral("</style><")));
    // The one closing tag left is the page's own.
    EXPECT_EQ(Count(page, QStringLiteral("</style>")), 1);
    // Each special character becomes a CSS hex escape ended by a blank: 3c for the less-than sign,
    // 3e for greater-than, 22 for the quote. The blank is needed, since in "\3e alert" the a is a
    // hex digit too and would be taken into the escape.
    EXPECT_TRUE(page.contains(QStringLiteral("font-family: \"A\\3c /style\\3e \\3c script\\3e alert(1)\\3c /script\\3e \\22 B\";")))
        << page.toStdString();
}

TEST(HTMLExport, LeavesTheWorkbookAsItWasAndSavesToAFile)
{
    gmSpreadSheetRegisterTextFormats();
    THTMLBook book;
    book.Put(0, 0, QStringLiteral("1"));
    book.Put(2, 3, QStringLiteral("=A1*2"));
    // The link in F6 and the merged area E5:G7 lie outside the filled cells A1 and D3, so the
    // export has to walk over places that have no cell.
    book.Sheet()->Hyperlinks()->Add(5, 5)->SetValue(QStringLiteral("https://example.org/"));
    book.Sheet()->MergedCells()->Add(TRect(4, 4, 6, 6));
    const QByteArray before = Snapshot(book);
    const TRect used = book.Sheet()->Dimensions();
    // G7 is the far corner of the merged area. Whether it exists is noted before the export,
    // because looking a cell up for its style or border could easily create it.
    const bool hadCell = book.Sheet()->GetCell(6, 6) != nullptr;
    Export(book);
    EXPECT_EQ(Snapshot(book), before);
    EXPECT_EQ(book.Sheet()->Dimensions(), used);
    EXPECT_EQ(book.Sheet()->GetCell(6, 6) != nullptr, hadCell);

    QTemporaryDir dir;
    const QString page = SaveAndRead(book, dir.filePath(QStringLiteral("Book1.html")));
    // Without objects, the file and the memory page have to be the same text.
    EXPECT_EQ(page, Export(book));
    // A folder for pictures is made only when there is a picture to put in it.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Book1.images"))));
}

// Default columns are 85 pixels wide and rows 20 high: B2 spans
// (85, 20)-(170, 40).
TgmSpreadSheetShapeContainer* AddObject(TgmSpreadSheetTableView& ASheet, const TgmSpreadSheetContainerClass& AClass,
                                        const QColor& AFill)
{
    // The cast needs AClass to be the shape container or a class derived from it. The picture
    // container is, so the caller can cast the result further down.
    auto* object = static_cast<TgmSpreadSheetShapeContainer*>(ASheet.Containers()->Add(AClass));
    TgmGPBrush brush;
    brush.Color = AFill.rgba();
    object->Shape()->SetBrush(brush);
    return object;
}

void AnchorInCells(TgmSpreadSheetContainer& AObject, TgmSpreadSheetTableView& ASheet, int ARow, int AColumn,
                   const QPoint& AOffset1, int ARow2, int AColumn2, const QPoint& AOffset2)
{
    // The type, both cells and both offsets are set inside one update, so the object is not placed
    // from half of them. Offsets are x, y in pixels from the corner of their cell. CreateCell
    // makes the anchor cells exist even where the sheet was empty.
    AObject.BeginUpdate();
    AObject.SetAnchorType(catTwoCell);
    AObject.AnchorPoint1()->SetCell(ASheet.CreateCell(ARow, AColumn));
    AObject.AnchorPoint1()->SetOffset(AOffset1);
    AObject.AnchorPoint2()->SetCell(ASheet.CreateCell(ARow2, AColumn2));
    AObject.AnchorPoint2()->SetOffset(AOffset2);
    AObject.EndUpdate();
}

QColor CentreColor(const QString& AFile)
{
    const QImage image(AFile);
    // A missing or unreadable file gives an invalid QColor, which equals none of the expected
    // colours, so the comparison fails instead of reading a pixel.
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

TEST(HTMLExport, ObjectsBecomePicturesBesideThePage)
{
    gmSpreadSheetRegisterTextFormats();
    THTMLBook book;
    // Objects are drawn through the painter the book is given here; the export takes its pictures
    // from it.
    book.Services().SetContainerPainter(&gmSpreadSheetContainerViewPainter());
    TgmSpreadSheetTableView& sheet = *book.Sheet();
    book.Put(1, 1, QStringLiteral("under"));
    // Two objects inside B2: a picture and, ending at C2's corner, a shape.
    auto* picture = static_cast<TgmSpreadSheetPictureContainer*>(
        AddObject(sheet, TgmSpreadSheetPictureContainer::Class(), Qt::white));
    QImage red(20, 10, QImage::Format_ARGB32);
    red.fill(Qt::red);
    TgmSmartImage image;
    image.LoadFromImage(red);
    picture->Picture()->SetImage(&image);
    // With B2 starting at (85, 20), the offsets give the area (87, 23) to (125, 35), well inside
    // the cell.
    AnchorInCells(*picture, sheet, 1, 1, QPoint(2, 3), 1, 1, QPoint(40, 15));
    TgmSpreadSheetShapeContainer* inside = AddObject(sheet, TgmSpreadSheetShapeContainer::Class(), Qt::green);
    // The area runs from x 135 to 170, which is exactly where C2 begins. The end anchor names C2,
    // yet the object covers nothing of it and has to count as B2's.
    AnchorInCells(*inside, sheet, 1, 1, QPoint(50, 2), 1, 2, QPoint(0, 18));
    // Over the sheet, down to E9, named like a path and with a link.
    TgmSpreadSheetShapeContainer* floating = AddObject(sheet, TgmSpreadSheetShapeContainer::Class(), Qt::blue);
    // Left, top, right and bottom in sheet pixels, not tied to cells by the test.
    floating->Calculator()->UpdateAnchors(TRect(300, 100, 400, 160));
    // The picture files are numbered, so no part of this name may reach a path or the page.
    floating->SetName(QStringLiteral("../../evil\" <b>"));
    TgmSpreadSheetHyperlink link(sheet.Hyperlinks());
    link.SetValue(QStringLiteral("https://example.org/"));
    floating->SetHyperlink(&link);
    // Hidden objects stay out.
    AddObject(sheet, TgmSpreadSheetShapeContainer::Class(), Qt::black)->SetVisible(false);
    const QByteArray before = Snapshot(book);

    QTemporaryDir dir;
    // The blank and the # are chosen for the addresses: a raw # in src would start a fragment and
    // cut the path short.
    const QString page = SaveAndRead(book, dir.filePath(QStringLiteral("a #1.html")));
    const QDir images(dir.filePath(QStringLiteral("a #1.images")));
    // Three pictures for four objects, as a hidden one gets no number. The folder takes the page's
    // name with .images in place of .html.
    EXPECT_EQ(images.entryList(QDir::Files, QDir::Name).join(u','), QStringLiteral("0.png,1.png,2.png"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u','),
              QStringLiteral("a #1.html,a #1.images"));
    // The colours tie each number to its object: the two in B2 come first in the order they were
    // added, then the floating one.
    EXPECT_EQ(CentreColor(images.filePath(QStringLiteral("0.png"))), QColor(Qt::red));
    EXPECT_EQ(CentreColor(images.filePath(QStringLiteral("1.png"))), QColor(Qt::green));
    EXPECT_EQ(CentreColor(images.filePath(QStringLiteral("2.png"))), QColor(Qt::blue));
    // Both objects of B2 stand in its cell, after its text; the address is
    // escaped.
    const QRegularExpression cell(QStringLiteral(
        "<div class=\"cell\" style=\"min-height: 20px; max-height: 20px; \"><nobr>under</nobr>"
        "<img src=\"a%20%231.images/0.png\" style=\"position: absolute; left: -?\\d+px; top: -?\\d+px\">"
        "<img src=\"a%20%231.images/1.png\"[^>]*></div>"));
    // The second picture's style is left open in the pattern; what counts is that both stand
    // inside the same div, before it closes.
    EXPECT_TRUE(cell.match(page).hasMatch()) << page.toStdString();
    // The floating one after the table, at its place plus the page margin,
    // as a link; the table reaches down to its row.
    EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral(
        "</table>\r\n<a href=\"https://example.org/\" target=\"_blank\" title=\"[^\"]*\">"
        "<img src=\"a%20%231.images/2.png\" style=\"position: absolute; left: 30\\dpx; top: 10\\dpx\"></a>\r\n"))))
        << page.toStdString();
    // The floating object ends at x 400, y 160. With columns of 85 that is column index 4, which
    // is E, and with rows of 20 it is row index 8, which is row 9. So the table has nine rows and
    // five columns, though the text stops at B2.
    EXPECT_EQ(Count(page, QStringLiteral("<tr ")), 9);
    EXPECT_EQ(Count(page, QStringLiteral("<col ")), 5);
    EXPECT_FALSE(page.contains(QStringLiteral("evil")));
    // Drawing the objects must not move their anchors or add cells.
    EXPECT_EQ(Snapshot(book), before);

    // The clipboard's page, in memory, has no pictures.
    EXPECT_FALSE(Export(book).contains(QStringLiteral("<img")));
}

} // namespace
