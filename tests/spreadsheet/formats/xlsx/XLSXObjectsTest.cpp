// Pictures, shapes, text boxes and comments through XLSX files: every kind
// saved and read back, the token tables of shapes and notes, files written
// by LibreOffice and openpyxl (tests/data/xlsx/objects), and damaged or
// hostile parts.
#include "spreadsheet/formats/xlsx/XLSXFormat.h"
#include "spreadsheet/formats/xlsx/XLSXReaderDrawing.h"
#include "spreadsheet/formats/xlsx/XLSXTags.h"
#include "spreadsheet/formats/zip/Zip.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/model/styles/SharedImages.h"
#include "support/ContainerTestSupport.h"
#include "support/ZipPackage.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

using gmtest::Add;
using gmtest::MakeImage;

// Runs the whole XLSX writer into memory, so a test can either load the result again with
// LoadObjects or pick single parts out of it with Entry.
QByteArray SaveObjects(TgmCustomSpreadSheet& ABook)
{
    // The buffer writes straight into this array, so the array is declared first and outlives it.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ABook.SaveToStream(buffer, TgmSpreadSheetXLSXFormat::Class());
    return bytes;
}

// Loads the bytes into a book the caller has made. Warnings raised on the way stay with the book,
// where the tests fetch them with TakeFilerWarnings.
void LoadObjects(TgmCustomSpreadSheet& ABook, QByteArray AData)
{
    // QBuffer takes a pointer to a non-const array. AData is passed by value for that reason,
    // which lets callers hand in temporaries such as the result of SaveObjects.
    QBuffer buffer(&AData);
    buffer.open(QIODevice::ReadOnly);
    ABook.LoadFromStream(buffer, TgmSpreadSheetXLSXFormat::Class());
}

// Gives the unpacked content of one part, found by its full path in the package. A part that is
// not there and a part of no bytes both come back empty, so a check with isEmpty covers both.
QByteArray Entry(const QByteArray& APackage, const QByteArray& AName)
{
    QBuffer buffer;
    buffer.setData(APackage);
    buffer.open(QIODevice::ReadOnly);
    TgmZIPStreamReader reader(&buffer);
    const TgmZIPFileEntry* entry = reader.Find(AName);
    return entry ? reader.ExtractToBytes(*entry) : QByteArray();
}

// A fixture that cannot be opened gives an empty array and not an error. Tests that assert on the
// array first report a missing file as such; otherwise it shows up as a load that yields nothing.
QByteArray ObjectsFixture(const QString& AName)
{
    QFile file(QStringLiteral(GM_TEST_DATA_DIR "/xlsx/objects/") + AName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Holds the workbook the tests fill. GoogleTest makes a new fixture object for each test, so
// nothing added to Book in one test is seen by the next.
struct XLSXObjectsTest : ::testing::Test
{
    // One of every kind and the features the issue names.
    void Fill(TgmSpreadSheetTableView* ASheet)
    {
        // The order of creation below matters, because tests address the objects by index: 0 and 1
        // are the pictures, 2 the ellipse, 3 the textured rectangle, 4 the translucent shape, 5
        // the text box, 6 and 7 the comments. A new object put in the middle shifts those numbers,
        // and the text recorded for LibreOfficeReadsOurObjects as well.
        const TgmSmartImage image = MakeImage(qRgba(10, 200, 30, 255));
        auto* picture1 = Add<TgmSpreadSheetPictureContainer>(ASheet, TRect(10, 10, 110, 85));
        picture1->Picture()->SetImage(&image);
        picture1->SetName(QStringLiteral("Рисунок 1"));
        auto* picture2 = Add<TgmSpreadSheetPictureContainer>(ASheet, TRect(200, 10, 300, 85), catOneCell);
        // The same image goes into both pictures. After a load the two must again share one image
        // handle, which EveryKindSurvivesASaveAndALoad checks.
        picture2->Picture()->SetImage(&image);
        // Four different margins, so that two sides swapped by the writer or the reader cannot
        // cancel out in the comparison.
        picture2->Picture()->SetCropMargins(TRect(9, 18, 27, 36));
        picture2->SetRelativeResize(false);

        auto* gradient = Add<TgmSpreadSheetShapeContainer>(ASheet, TRect(20, 120, 220, 180), catAbsolute);
        // A gradient from opaque red at 0 to opaque blue at 1. The colours are ARGB, with the
        // alpha in the top byte, and the round trip compares the whole brush with IsEqual, stops
        // included.
        TgmGPBrush brush;
        brush.Style = gpbsGradient;
        brush.GradientMode = gpbgmVertical;
        brush.GradientPoints.Add(0, 0xFFFF0000);
        brush.GradientPoints.Add(1, 0xFF0000FF);
        gradient->Shape()->SetBrush(brush);
        gradient->Shape()->SetShapeType(stEllipse);
        TgmGPPen pen;
        pen.Style = gppsDashDot;
        pen.Width = 2;
        pen.Brush.Color = 0xFF123456;
        gradient->Shape()->SetPen(pen);
        gradient->Transform()->SetRotationAngle(450);
        gradient->Transform()->SetFlipVertically(true);
        gradient->SetName(QStringLiteral("Овал 2"));
        gradient->SetTitle(QStringLiteral("title"));
        gradient->SetDescription(QStringLiteral("alt text"));
        // A web address, which the package stores as a relationship with an external target.
        // ThePartsAreNumberedPerSheetAndDescribeTheComments adds a link to a cell on another
        // object and relies on this one being the single external target of the drawing.
        TgmSpreadSheetHyperlink link(ASheet->Hyperlinks());
        link.SetValue(QStringLiteral("https://example.org/"));
        gradient->SetHyperlink(&link);

        auto* texture = Add<TgmSpreadSheetShapeContainer>(ASheet, TRect(300, 200, 400, 260));
        TgmGPBrush textureBrush;
        textureBrush.Style = gpbsTexture;
        // The alpha of 128 lies in the image's pixels here, while the brush named half below
        // carries its alpha in the colour itself. The two take different ways through the file.
        textureBrush.Texture = MakeImage(qRgba(1, 2, 3, 128));
        texture->Shape()->SetBrush(textureBrush);
        texture->Shape()->SetShapeType(stRoundRect);
        texture->SetRestrictions({crNoMove, crNoRotation});

        auto* translucent = Add<TgmSpreadSheetShapeContainer>(ASheet, TRect(40, 300, 90, 330));
        TgmGPBrush half;
        // Alpha 0x7F is 127 of 255, about 49.8 percent. The value read back has to be 127 again
        // for the brushes to compare equal.
        half.Color = 0x7F00FF00;
        translucent->Shape()->SetBrush(half);
        translucent->SetVisible(false);

        auto* box = Add<TgmSpreadSheetTextBoxContainer>(ASheet, TRect(400, 20, 520, 90), catOneCell);
        // The line break is CR LF in the model. In the drawing part the text is split into
        // paragraphs, so the reader has to join them with the same pair for the texts to match.
        box->TextBox()->SetTextAsString(QStringLiteral("Текст в рамке\r\nвторая строка"));
        box->TextBox()->SetContentOffsets(TRect(4, 5, 6, 7));
        box->TextBox()->SetAlignHorz(taCenter);
        box->TextBox()->SetAlignVert(taVerticalCenter);
        box->TextBox()->SetWordWrap(true);

        // Cells are given as row, then column, both counted from zero, so this note sits on C5 and
        // the one below on A1. The lookups with FindCommentContainer use the same order.
        TgmSpreadSheetCommentContainer* comment = ASheet->Containers()->AddCommentContainer(ASheet->CreateCell(4, 2));
        comment->SetAuthor(QStringLiteral("Иван Петров"));
        comment->TextBox()->SetTextAsString(QStringLiteral("Иван Петров:\r\nпроверить"));
        comment->SetVisible(false);
        TgmSpreadSheetCommentContainer* shown = ASheet->Containers()->AddCommentContainer(ASheet->CreateCell(0, 0));
        shown->SetAuthor(QStringLiteral("ann"));
        shown->SetVisible(true);
        // Formatted text in place of a plain string, so the comments part has to carry runs with
        // fonts. The other note covers plain text with a line break.
        shown->TextBox()->SetText(RichText(QStringLiteral("bold plain")));
    }

    // The objects of Fill on the first sheet; a picture of another size and
    // a comment on a second.
    void BuildTwoSheets()
    {
        // The tests built on this take the active sheet as the first one afterwards, so adding the
        // second sheet must leave the first active.
        Fill(Book.ActiveSheetAsTable());
        auto* second = static_cast<TgmSpreadSheetTableView*>(
            Book.AddSheet(QStringLiteral("Second"), &TgmSpreadSheetTableView::Create));
        const TgmSmartImage image = MakeImage(qRgba(200, 0, 0, 255));
        // These bounds are compared exactly after the load, so they also check the conversion from
        // pixels to cell anchors and back.
        Add<TgmSpreadSheetPictureContainer>(second, TRect(64, 40, 128, 80))->Picture()->SetImage(&image);
        // This note gets an author but no text. It must still be written and found again on B2.
        second->Containers()->AddCommentContainer(second->CreateCell(1, 1))->SetAuthor(QStringLiteral("Ann"));
    }

    // "bold" in bold, the rest in the default font.
    TgmSpreadSheetSharedString* RichText(const QString& AText)
    {
        TgmSpreadSheetFonts& fonts = *Book.CellStyles()->Fonts();
        // The new font starts as a copy of the default one, so bold is the one thing that sets the
        // two runs apart.
        std::unique_ptr<TgmSpreadSheetFontHandle> bold = fonts.CreateFont();
        bold->Assign(*fonts.DefaultFont());
        bold->Style.Include(fsBold);
        auto string = std::make_unique<TgmSpreadSheetFormattedSharedString>(AText);
        // Run positions count from 1. In "bold plain" the run at 1 covers characters 1 to 4, and
        // the run at 5 starts with the space and goes on to the end. AddFont takes over the handle
        // and returns the one the run is to use.
        string->Runs().Add(1, fonts.AddFont(std::move(bold)));
        string->Runs().Add(5, fonts.DefaultFont());
        // Ownership moves into the string table. The caller gets a plain pointer to the table's
        // string and must not delete it.
        return Book.StringTable()->Add(std::move(string));
    }

    TgmSpreadSheet Book;
};

// Saves what Fill made, loads it into a second book and compares the two object by object: first
// what all kinds share, then what belongs to single kinds. The pairing works by position once the
// comments are taken out of both lists.
TEST_F(XLSXObjectsTest, EveryKindSurvivesASaveAndALoad)
{
    TgmSpreadSheetTableView* sheet = Book.ActiveSheetAsTable();
    Fill(sheet);
    TgmSpreadSheet loaded;
    LoadObjects(loaded, SaveObjects(Book));
    TgmSpreadSheetContainers& copy = *loaded.ActiveSheetAsTable()->Containers();
    TgmSpreadSheetContainers& original = *sheet->Containers();
    ASSERT_EQ(copy.Count(), original.Count());
    ASSERT_EQ(copy.CommentCount(), 2);
    // The comments come first (their part is read first), then the
    // drawing's objects in their order.
    auto objects = [](const TgmSpreadSheetContainers& AList) {
        // Comments stand last in the original and first in the copy, so equal indexes would pair
        // different objects. Without them both lists have the order in which Fill added the
        // shapes.
        std::vector<const TgmSpreadSheetContainer*> result;
        for (int i = 0; i < AList.Count(); ++i)
            if (!dynamic_cast<const TgmSpreadSheetCommentContainer*>(AList.Items(i)))
                result.push_back(AList.Items(i));
        return result;
    };
    const std::vector<const TgmSpreadSheetContainer*> read = objects(copy);
    const std::vector<const TgmSpreadSheetContainer*> written = objects(original);
    // This has to stop the test on a difference, since the loop below uses one index for both
    // vectors.
    ASSERT_EQ(read.size(), written.size());
    for (size_t i = 0; i < read.size(); ++i) {
        const TgmSpreadSheetContainer* from = written[i];
        const TgmSpreadSheetContainer* item = read[i];
        SCOPED_TRACE(i);
        // Class names are compared because a text box or picture that came back as a plain shape
        // would still pass the casts further down in this loop.
        EXPECT_EQ(item->GetClass().Name, from->GetClass().Name);
        EXPECT_EQ(item->AnchorType(), from->AnchorType());
        // Compares the rectangle worked out from the anchors, not the anchors themselves. Together
        // with the anchor type this shows that the object covers the same pixels and is tied to
        // the cells in the same way.
        EXPECT_EQ(item->Calculator()->CalculateBounds(), from->Calculator()->CalculateBounds());
        EXPECT_EQ(item->Name(), from->Name());
        EXPECT_EQ(item->Visible(), from->Visible());
        EXPECT_EQ(item->Restrictions(), from->Restrictions());
        // The cast must succeed for pictures and text boxes too, as both are shape containers with
        // a brush and a pen of their own. Comments are not in these lists any more.
        auto* shape = dynamic_cast<const TgmSpreadSheetShapeContainer*>(item);
        auto* shapeFrom = dynamic_cast<const TgmSpreadSheetShapeContainer*>(from);
        ASSERT_TRUE(shape && shapeFrom);
        EXPECT_EQ(shape->Shape()->ShapeType(), shapeFrom->Shape()->ShapeType());
        EXPECT_TRUE(shape->Shape()->Brush().IsEqual(shapeFrom->Shape()->Brush()));
        EXPECT_TRUE(shape->Shape()->Pen().IsEqual(shapeFrom->Shape()->Pen()));
    }
    // The fixed indexes from here on follow the order in Fill: 0 and 1 are the pictures, 2 the
    // ellipse and 5 the text box.
    auto* p1 = static_cast<const TgmSpreadSheetPictureContainer*>(read[0]);
    auto* p2 = static_cast<const TgmSpreadSheetPictureContainer*>(read[1]);
    // Both pictures were given one image. Equal handles after the load mean that the reader made
    // one shared image of it and not two equal copies.
    EXPECT_EQ(p1->Picture()->ImageHandle(), p2->Picture()->ImageHandle());
    EXPECT_FALSE(p2->RelativeResize());
    EXPECT_EQ(p2->Picture()->CropMargins(), TRect(9, 18, 27, 36));
    const TgmSpreadSheetContainer* oval = read[2];
    ASSERT_NE(oval->Hyperlink(), nullptr);
    EXPECT_EQ(oval->Hyperlink()->Value(), QStringLiteral("https://example.org/"));
    EXPECT_EQ(oval->Transform()->RotationAngle(), 90); // 450 degrees is a quarter turn
    EXPECT_TRUE(oval->Transform()->FlipVertically());
    EXPECT_EQ(oval->Title(), QStringLiteral("title"));
    EXPECT_EQ(oval->Description(), QStringLiteral("alt text"));

    auto* box = static_cast<const TgmSpreadSheetTextBoxContainer*>(read[5]);
    EXPECT_EQ(box->TextBox()->TextAsString(), QStringLiteral("Текст в рамке\r\nвторая строка"));
    EXPECT_EQ(box->TextBox()->ContentOffsets(), TRect(4, 5, 6, 7));
    EXPECT_EQ(box->TextBox()->AlignHorz(), taCenter);
    EXPECT_EQ(box->TextBox()->AlignVert(), taVerticalCenter);
    EXPECT_TRUE(box->TextBox()->WordWrap());

    TgmSpreadSheetCommentContainer* hidden = copy.FindCommentContainer(4, 2);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->Author(), QStringLiteral("Иван Петров"));
    EXPECT_EQ(hidden->TextBox()->TextAsString(), QStringLiteral("Иван Петров:\r\nпроверить"));
    EXPECT_FALSE(hidden->Visible());
    // The note's box is stored in the VML part, apart from its text in the comments part. Equal
    // bounds show that the two were joined again on the right cell.
    EXPECT_EQ(hidden->Calculator()->CalculateBounds(),
              sheet->Containers()->FindCommentContainer(4, 2)->Calculator()->CalculateBounds());
    TgmSpreadSheetCommentContainer* shown = copy.FindCommentContainer(0, 0);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->Visible());
    // The runs of a rich comment come back with their fonts.
    auto* rich = dynamic_cast<TgmSpreadSheetFormattedSharedString*>(shown->TextBox()->Text());
    ASSERT_NE(rich, nullptr);
    // At least two, so that a reader which splits the text further still passes. The first two
    // runs must differ in bold, as RichText made them.
    ASSERT_GE(rich->Runs().Count(), 2);
    EXPECT_TRUE(rich->Runs().Items(0).FontHandle()->Style.Contains(fsBold));
    EXPECT_FALSE(rich->Runs().Items(1).FontHandle()->Style.Contains(fsBold));
}

// Looks at the saved package itself and then at the loaded copy. A round trip alone would not
// notice parts under wrong names or attributes that just our own reader accepts.
TEST_F(XLSXObjectsTest, ThePartsAreNumberedPerSheetAndDescribeTheComments)
{
    BuildTwoSheets();
    TgmSpreadSheetTableView* first = Book.ActiveSheetAsTable();
    // VML's own default insets are 0.1 and 0.05 inch, which at 96 pixels per inch is 9.6 and 4.8,
    // or 10 and 5 when rounded. The other note keeps the insets it was created with, and the count
    // of inset attributes below expects one from the two notes.
    first->Containers()->FindCommentContainer(0, 0)->TextBox()->SetContentOffsets(TRect(10, 5, 10, 5));
    // A place in the workbook: "#" in the file, no target mode.
    TgmSpreadSheetHyperlink place(first->Hyperlinks());
    place.SetValue(QStringLiteral("=Second!B2"));
    // Item 3 is the textured rectangle. The ellipse at 2 keeps its web link, so the drawing now
    // holds one link of each sort.
    first->Containers()->Items(3)->SetHyperlink(&place);
    const QByteArray saved = SaveObjects(Book);

    // Each sheet has a drawing, a comments part and a VML part of its own, numbered 1 and 2 in the
    // order of the sheets.
    for (const char* part : {"xl/drawings/drawing1.xml", "xl/drawings/drawing2.xml", "xl/comments1.xml",
                             "xl/comments2.xml", "xl/drawings/vmlDrawing1.vml", "xl/drawings/_rels/vmlDrawing2.vml.rels"})
        EXPECT_FALSE(Entry(saved, part).isEmpty()) << part;
    const QByteArray sheet2 = Entry(saved, "xl/worksheets/sheet2.xml");
    EXPECT_TRUE(sheet2.contains("<drawing r:id=")) << sheet2.constData();
    EXPECT_TRUE(sheet2.contains("<legacyDrawing r:id="));
    const QByteArray comments = Entry(saved, "xl/comments1.xml");
    // "Ann" and "ann" are one author; the rich comment keeps its runs.
    EXPECT_EQ(comments.count("<author>"), 2) << comments.constData();
    // Of the runs in this part just the one for "bold" carries the mark. The text is matched
    // literally, with the space before the slash, so a change in how the XML writer closes empty
    // elements breaks this check and not the file.
    EXPECT_EQ(comments.count("<b />"), 1) << comments.constData();
    const QByteArray vml = Entry(saved, "xl/drawings/vmlDrawing1.vml");
    EXPECT_TRUE(vml.contains("visibility:hidden"));
    EXPECT_EQ(vml.count(" inset="), 1); // the default insets are not written
    const QByteArray drawing = Entry(saved, "xl/drawings/drawing1.xml");
    EXPECT_TRUE(drawing.contains("<a:hlinkClick")) << drawing.constData();
    const QByteArray drawingRels = Entry(saved, "xl/drawings/_rels/drawing1.xml.rels");
    // Two links but one external target: a target mode on the link to B2 would make other programs
    // look for a file of that name.
    EXPECT_EQ(drawingRels.count("TargetMode=\"External\""), 1) << drawingRels.constData();
    EXPECT_TRUE(drawingRels.contains("Target=\"#Second!B2\"")) << drawingRels.constData();

    TgmSpreadSheet loaded;
    LoadObjects(loaded, saved);
    ASSERT_EQ(loaded.SheetCount(), 2);
    // The link is searched for by its type and not by an index, as the comments move to the front
    // on loading and shift the positions. The web link of the ellipse is not of type hvtReference
    // and is passed by.
    bool foundPlace = false;
    TgmSpreadSheetContainers& firstObjects = *loaded.ActiveSheetAsTable()->Containers();
    for (int i = 0; i < firstObjects.Count(); ++i)
        if (const TgmSpreadSheetHyperlink* link = firstObjects.Items(i)->Hyperlink(); link && link->ValueType() == hvtReference)
            foundPlace = link->Value() == QStringLiteral("=Second!B2");
    EXPECT_TRUE(foundPlace);
    TgmSpreadSheetContainers& objects = *static_cast<TgmSpreadSheetTableView*>(loaded.Sheets(1))->Containers();
    // The note comes first and the picture second, which is why the bounds are read from item 1.
    ASSERT_EQ(objects.Count(), 2);
    EXPECT_EQ(objects.Items(1)->Calculator()->CalculateBounds(), TRect(64, 40, 128, 80));
    EXPECT_NE(objects.FindCommentContainer(1, 1), nullptr);
}

// Each token table is tested by turning a value into its text and back, so a writer and a reader
// that disagree are found without listing the texts here. The second half feeds in texts that
// other programs may write.
TEST(XLSXObjectTokens, TablesReadBackAndFallBack)
{
    for (auto type : {stRect, stRoundRect, stEllipse})
        EXPECT_EQ(TgmSpreadSheetXLSXHelper::StringToShapeType(TgmSpreadSheetXLSXHelper::ShapeTypeToString(type)), type);
    for (auto align : {taLeftJustify, taRightJustify, taCenter}) {
        EXPECT_EQ(TgmSpreadSheetXLSXHelper::StringToAlignment(TgmSpreadSheetXLSXHelper::AlignmentToString(align)), align);
        EXPECT_EQ(TgmSpreadSheetXLSXHelper::StringToVMLTextAlignHorz(
                      TgmSpreadSheetXLSXHelper::VMLTextAlignHorzToString(align)),
                  align);
    }
    for (auto align : {taAlignTop, taAlignBottom, taVerticalCenter}) {
        EXPECT_EQ(TgmSpreadSheetXLSXHelper::StringToVerticalAlignment(
                      TgmSpreadSheetXLSXHelper::VerticalAlignmentToString(align)),
                  align);
        EXPECT_EQ(TgmSpreadSheetXLSXHelper::StringToVMLTextAlignVert(
                      TgmSpreadSheetXLSXHelper::VMLTextAlignVertToString(align)),
                  align);
    }
    // These are the styles the writer can produce. The table below adds spellings that are only
    // read.
    for (auto style : {gppsSolid, gppsDash, gppsDot, gppsDashDot, gppsDashDotDot})
        EXPECT_EQ(TgmSpreadSheetXLSXHelper::StringToVMLDashStyle(TgmSpreadSheetXLSXHelper::VMLDashStyleToString(style)),
                  style);
    // VML has short, normal and long variants of its dash styles, while the pen has one of each.
    // The length is dropped: "longdashdot" becomes gppsDashDot and "shortdot" becomes gppsDot. A
    // pattern given in numbers, such as "1 1", is read as a solid line.
    struct
    {
        const char16_t* Text;
        TgmGPPenStyle Style;
    } const dashes[] = {{u"longdashdot", gppsDashDot}, {u"shortdot", gppsDot}, {u"LongDashDotDot", gppsDashDotDot},
                        {u"1 1", gppsSolid},           {u"", gppsSolid}};
    for (const auto& dash : dashes)
        EXPECT_EQ(TgmSpreadSheetXLSXHelper::StringToVMLDashStyle(QStringView(dash.Text)), dash.Style);
    // Unknown texts fall back: rectangle, left, top; case does not matter.
    EXPECT_EQ(TgmSpreadSheetXLSXHelper::StringToShapeType("triangle"), stRect);
    EXPECT_EQ(TgmSpreadSheetXLSXHelper::StringToShapeType("ELLIPSE"), stEllipse);
    // Unlike a misspelt word, "just" and "dist" are proper DrawingML tokens, so these two
    // fallbacks are reached by valid files as well.
    EXPECT_EQ(TgmSpreadSheetXLSXHelper::StringToAlignment("just"), taLeftJustify);
    EXPECT_EQ(TgmSpreadSheetXLSXHelper::StringToVerticalAlignment("dist"), taAlignTop);
    EXPECT_EQ(TgmSpreadSheetXLSXHelper::StringToVMLTextAlignHorz(u"center"), taCenter);
    EXPECT_EQ(TgmSpreadSheetXLSXHelper::StringToVMLTextAlignVert(u"Justify"), taAlignTop);
}

// Calls the two VML parsers directly. The second argument of ParseVMLColor is the colour to return
// when the text names none, and the results are ARGB with full alpha, although VML colours carry
// no alpha.
TEST(XLSXObjectVML, ColoursAndOpacities)
{
    using Parser = TgmSpreadSheetXLSXReaderCommentContainerParser;
    // The number in brackets after the colour is skipped; the colour before it decides.
    EXPECT_EQ(Parser::ParseVMLColor(u"#ffffe1 [80]", 0), 0xFFFFFFE1u);
    // In the short form each digit stands for two equal ones, so f00 is read as ff0000.
    EXPECT_EQ(Parser::ParseVMLColor(u"#f00", 0), 0xFFFF0000u);
    EXPECT_EQ(Parser::ParseVMLColor(u"infoBackground [80]", 0), gmColorToAlphaColor(clInfoBk));
    EXPECT_EQ(Parser::ParseVMLColor(u"Black", 0), 0xFF000000u);
    // The odd default of 7 could not come from a parsed colour, as those have an alpha of 255.
    EXPECT_EQ(Parser::ParseVMLColor(u"no-such-colour", 7), 7u);
    EXPECT_EQ(Parser::ParseVMLOpacity(u""), 255);
    // Half of 255 is 127.5 and the fraction is cut off, giving 127. The form with "f" counts in
    // 65536ths, so 32768f is the same half and gives the same 127.
    EXPECT_EQ(Parser::ParseVMLOpacity(u"50%"), 127);
    EXPECT_EQ(Parser::ParseVMLOpacity(u"32768f"), 127);
    // An opacity that cannot be read leaves the colour opaque, so a damaged value does not make a
    // shape vanish.
    EXPECT_EQ(Parser::ParseVMLOpacity(u"x"), 255);
}

// A package of one sheet with the given drawing, comments and VML parts.
QByteArray ObjectsPackage(const QByteArray& ADrawing, const QByteArray& AComments, const QByteArray& AVml,
                   std::vector<std::pair<QByteArray, QByteArray>> AExtra = {})
{
    // The sheet names its drawing by rId1 and its VML by rId3. No element refers to rId2: the
    // comments part is found by the type of its relationship. These ids have to agree between the
    // sheet and its relationships part.
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    const QByteArray open = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    // The content types list is left without entries and the tests still expect their objects, so
    // the reader finds the parts by following relationships. The drawing's relationship to
    // image1.png is always there, but the picture itself is in the package just when the caller
    // adds it through AExtra.
    std::vector<std::pair<QByteArray, QByteArray>> parts = {
        {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"_rels/.rels", open + "<Relationship Id=\"rId1\" Type=\"" + rel +
                            "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", gmTestOneSheetWorkbookPart()},
        {"xl/_rels/workbook.xml.rels",
         open + "<Relationship Id=\"rId1\" Type=\"" + rel + "worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheetData/>"
         "<drawing r:id=\"rId1\"/><legacyDrawing r:id=\"rId3\"/></worksheet>"},
        {"xl/worksheets/_rels/sheet1.xml.rels",
         open + "<Relationship Id=\"rId1\" Type=\"" + rel + "drawing\" Target=\"../drawings/drawing1.xml\"/>" +
             "<Relationship Id=\"rId2\" Type=\"" + rel + "comments\" Target=\"../comments1.xml\"/>" +
             "<Relationship Id=\"rId3\" Type=\"" + rel + "vmlDrawing\" Target=\"../drawings/vml1.vml\"/></Relationships>"},
        {"xl/drawings/drawing1.xml",
         "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
         "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
             ADrawing + "</xdr:wsDr>"},
        {"xl/drawings/_rels/drawing1.xml.rels",
         open + "<Relationship Id=\"rId1\" Type=\"" + rel + "image\" Target=\"../media/image1.png\"/></Relationships>"},
        {"xl/comments1.xml", "<comments xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                             "<authors><author>Ann</author></authors><commentList>" +
                                 AComments + "</commentList></comments>"},
        {"xl/drawings/vml1.vml", "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" "
                                 "xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
                                 "xmlns:x=\"urn:schemas-microsoft-com:office:excel\">" +
                                     AVml + "</xml>"},
    };
    // Added at the end and without a check for names already in the list, so AExtra is meant for
    // new parts. To change a part made here, unpack the package with gmTestZipParts and edit it,
    // as ASecondCommentOfACellIsLeftOut does.
    parts.insert(parts.end(), AExtra.begin(), AExtra.end());
    return gmTestZipPackage(parts);
}

// A picture from column 1, row ARow to column 3, row 5, counted from zero. The offset of 9525 EMU
// is one pixel at 96 pixels per inch (914400 / 96). The picture takes its image from rId1 of the
// drawing's relationships in ObjectsPackage.
QByteArray TwoCellPicture(int ARow)
{
    return "<xdr:twoCellAnchor><xdr:from><xdr:col>1</xdr:col><xdr:colOff>9525</xdr:colOff><xdr:row>" +
           QByteArray::number(ARow) +
           "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>3</xdr:col><xdr:colOff>0</xdr:colOff>"
           "<xdr:row>5</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to><xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"2\" "
           "name=\"P\"/><xdr:cNvPicPr/></xdr:nvPicPr><xdr:blipFill><a:blip r:embed=\"rId1\"/></xdr:blipFill>"
           "<xdr:spPr/></xdr:pic><xdr:clientData/></xdr:twoCellAnchor>";
}

// One VML note. ARow is the row, from zero, of the cell the note belongs to, so 1 goes with a
// comment on A2. AAnchor is a separate matter, the place of the box: column, offset, row and
// offset of the top left corner, then the same four for the bottom right one.
QByteArray Note(int ARow, const QByteArray& AAnchor)
{
    return "<v:shape style=\"position:absolute;visibility:visible\"><x:ClientData ObjectType=\"Note\"><x:Anchor>" +
           AAnchor + "</x:Anchor><x:Row>" + QByteArray::number(ARow) + "</x:Row><x:Column>0</x:Column></x:ClientData>"
           "</v:shape>";
}

// A real PNG of one colour, made by Qt, so the image decoder has nothing to object to but its
// size.
QByteArray Png(int AWidth, int AHeight)
{
    QImage image(AWidth, AHeight, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Three things point past the 1,048,576 rows of a sheet: the second picture, the second comment
// and the box of the first comment's note. The first two are dropped. The third costs the note its
// place but not its text.
TEST(XLSXObjectsHostile, AnchorsOutsideTheSheetAreDroppedAndTheLoadGoesOn)
{
    const QByteArray comment = "<comment ref=\"A2\" authorId=\"0\"><text><t>hi</t></text></comment>"
                               "<comment ref=\"A2000000\" authorId=\"0\"><text><t>far</t></text></comment>";
    const QByteArray package = ObjectsPackage(TwoCellPicture(2) + TwoCellPicture(2000000), comment,
                                       Note(1, "0, 15, 1999999, 10, 2, 15, 2000004, 4"),
                                       {{"xl/media/image1.png", Png(8, 8)}});
    TgmSpreadSheet book;
    LoadObjects(book, package);
    const QStringList warnings = book.TakeFilerWarnings();
    TgmSpreadSheetContainers& objects = *book.ActiveSheetAsTable()->Containers();
    ASSERT_EQ(objects.Count(), 2); // one comment, one picture
    // The comment stands at index 0, so the picture that was kept is at 1.
    auto* picture = static_cast<TgmSpreadSheetPictureContainer*>(objects.Items(1));
    EXPECT_EQ(picture->AnchorPoint1()->Cell()->RowIndex(), 2);
    // The 9525 EMU of TwoCellPicture come back as one pixel.
    EXPECT_EQ(picture->AnchorPoint1()->Offset(), QPoint(1, 0));
    EXPECT_EQ(picture->AnchorPoint2()->Cell()->ColumnIndex(), 3);
    EXPECT_EQ(picture->Picture()->Image()->Size(), QSize(8, 8));
    TgmSpreadSheetCommentContainer* note = objects.FindCommentContainer(1, 0);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->TextBox()->TextAsString(), QStringLiteral("hi"));
    // The row in the VML is right, so the note is matched to A2; its box lies outside the sheet,
    // so the default place beside the cell is used.
    EXPECT_EQ(note->Calculator()->CalculateBounds(), TgmSpreadSheetCommentContainer::GetDefaultPosition(note->Cell()));
    // One warning each for the picture, the far comment and the note's box.
    EXPECT_EQ(warnings.size(), 3) << warnings.join(u'\n').toStdString();
    // An anchor holds on to a cell, so a far row accepted for a moment could leave a cell behind
    // and stretch the sheet to millions of rows. The small extent shows that nothing of the kind
    // remains.
    EXPECT_LT(book.ActiveSheetAsTable()->Dimensions().Bottom, 10);
}

// A note whose anchor or cell names a column or row that is not a number
// is shown beside its cell, with a warning; the other notes keep theirs.
TEST(XLSXObjectsHostile, AnchorsThatAreNotNumbersSkipOnlyTheirNote)
{
    // Three comments with their cell's name as text, so a text that lands on the wrong note would
    // show.
    QByteArray comments;
    for (const char* cell : {"A2", "A3", "A4"})
        comments += "<comment ref=\"" + QByteArray(cell) + "\" authorId=\"0\"><text><t>" + cell + "</t></text></comment>";
    // The box is good here but the row is not a number, so the shape cannot be matched to a cell.
    // The comment on A4 stays without a shape of its own.
    const QByteArray badRow = "<v:shape><x:ClientData ObjectType=\"Note\"><x:Anchor>1, 0, 1, 0, 3, 0, 4, 0</x:Anchor>"
                              "<x:Row>two</x:Row><x:Column>0</x:Column></x:ClientData></v:shape>";
    // A2 gets a bad column in its anchor, A3 a good anchor in the middle and A4's shape a bad row.
    // That the good one stands between the two shows that a bad shape does not end the reading of
    // the part.
    const QByteArray package = ObjectsPackage(QByteArray(), comments,
                                              Note(1, "x, 15, 1, 10, 2, 15, 4, 4") + Note(2, "1, 0, 5, 0, 3, 0, 8, 0") +
                                                  badRow);
    TgmSpreadSheet book;
    LoadObjects(book, package);
    const QStringList warnings = book.TakeFilerWarnings();
    TgmSpreadSheetContainers& objects = *book.ActiveSheetAsTable()->Containers();
    ASSERT_EQ(objects.CommentCount(), 3);
    TgmSpreadSheetCommentContainer* damaged = objects.FindCommentContainer(1, 0);
    ASSERT_NE(damaged, nullptr);
    EXPECT_EQ(damaged->Calculator()->CalculateBounds(),
              TgmSpreadSheetCommentContainer::GetDefaultPosition(damaged->Cell()));
    TgmSpreadSheetCommentContainer* placed = objects.FindCommentContainer(2, 0);
    ASSERT_NE(placed, nullptr);
    // The box of A3 runs from row 5 to row 8 as its anchor says, so it was really placed and did
    // not fall back to the default.
    EXPECT_EQ(placed->AnchorPoint1()->Cell()->RowIndex(), 5);
    EXPECT_EQ(placed->AnchorPoint2()->Cell()->RowIndex(), 8);
    EXPECT_EQ(objects.FindCommentContainer(3, 0)->TextBox()->TextAsString(), QStringLiteral("A4"));
    // Two damaged shapes, two warnings, in the order of the shapes. The first quotes the anchor
    // text, so a user can find the note in the file.
    ASSERT_EQ(warnings.size(), 2) << warnings.join(u'\n').toStdString();
    EXPECT_TRUE(warnings[0].contains(QLatin1String("x, 15"))) << warnings[0].toStdString();
}

TEST(XLSXObjectsHostile, MissingAndHugePicturesLeaveThePictureEmpty)
{
    // A PNG header that declares 100,000 x 100,000 pixels.
    QByteArray huge = Png(1, 1);
    // The chunk's data starts right after its four-letter type, with the width and then the
    // height, four bytes each and the highest byte first.
    const int ihdr = huge.indexOf("IHDR") + 4;
    for (int i = 0; i < 2; ++i) {
        // 00 01 86 A0 is 65536 + 134 * 256 + 160 = 100,000. The first pass writes the width, the
        // second the height.
        huge[ihdr + i * 4 + 0] = 0;
        huge[ihdr + i * 4 + 1] = char(0x01);
        huge[ihdr + i * 4 + 2] = char(0x86);
        huge[ihdr + i * 4 + 3] = char(0xA0);
    }
    // The chunk's CRC covers its type and its 13 data bytes.
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(huge.constData() + ihdr - 4), 17));
    // The checksum follows the 13 data bytes, highest byte first. With the old one left in place a
    // decoder could refuse the chunk as damaged, and the test would not reach the question of
    // size.
    for (int i = 0; i < 4; ++i)
        huge[ihdr + 13 + i] = char(crc >> (24 - 8 * i));
    // The first round has no image part at all, so the relationship leads nowhere; the second has
    // the part with the huge header. Both must end the same way.
    for (const QByteArray& media : {QByteArray(), huge}) {
        std::vector<std::pair<QByteArray, QByteArray>> extra;
        if (!media.isEmpty())
            extra.push_back({"xl/media/image1.png", media});
        TgmSpreadSheet book;
        LoadObjects(book, ObjectsPackage(TwoCellPicture(2), {}, {}, extra));
        const QStringList warnings = book.TakeFilerWarnings();
        TgmSpreadSheetContainers& objects = *book.ActiveSheetAsTable()->Containers();
        // The picture object stays with its place and name although it has no image. One warning
        // tells of the loss.
        ASSERT_EQ(objects.Count(), 1);
        EXPECT_TRUE(static_cast<TgmSpreadSheetPictureContainer*>(objects.Items(0))->Picture()->Empty());
        EXPECT_EQ(warnings.size(), 1) << warnings.join(u'\n').toStdString();
    }
}

TEST(XLSXObjectsHostile, MetafilesAreKeptAsTheyCame)
{
    // The least that passes for an EMF: record type 1 at the start and the signature " EMF" at
    // byte 40. There is no drawing in it.
    QByteArray emf(64, '\0');
    emf[0] = 1;
    emf.replace(40, 4, " EMF");
    TgmSmartImage image;
    ASSERT_TRUE(gmXLSXLoadPicture(emf, image));
    // The loader accepts the picture but marks it as one without pixels. What counts from here on
    // is that its bytes are carried along.
    EXPECT_TRUE(image.IsUndecodable());
    TgmSpreadSheet book;
    auto* picture = Add<TgmSpreadSheetPictureContainer>(book.ActiveSheetAsTable(), TRect(10, 10, 50, 50));
    picture->Picture()->SetImage(&image);
    const QByteArray saved = SaveObjects(book);
    // The part keeps the original format's extension and has its own content type. Writing it as a
    // PNG would need pixels, which this image does not have.
    EXPECT_EQ(Entry(saved, "xl/media/image1.emf"), emf);
    EXPECT_TRUE(Entry(saved, "[Content_Types].xml").contains("image/x-emf"));
    TgmSpreadSheet loaded;
    LoadObjects(loaded, saved);
    auto* copy = static_cast<TgmSpreadSheetPictureContainer*>(loaded.ActiveSheetAsTable()->Containers()->Items(0));
    // Compares the bytes with those made at the top, after a save and a load, so any re-encoding
    // on the way would show.
    EXPECT_EQ(copy->Picture()->Image()->Data(), emf);
}

} // namespace


// LibreOffice's own XLSX of source.xlsx (make_fixtures.sh): on each of two
// sheets a picture, an ellipse and a hidden comment.
TEST(XLSXObjectsFromOtherPrograms, LibreOfficeObjectsOnTwoSheets)
{
    const QByteArray file = ObjectsFixture(QStringLiteral("libreoffice.xlsx"));
    ASSERT_FALSE(file.isEmpty());
    TgmSpreadSheet book;
    LoadObjects(book, file);
    ASSERT_EQ(book.SheetCount(), 2);
    // The number n tells the sheets apart in the fixture: the note is on row n - 1, the picture is
    // 40 * n pixels wide and the texts end in n. A reader that mixed up the parts of the two
    // sheets would fail on one of them.
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        TgmSpreadSheetContainers& objects = *static_cast<TgmSpreadSheetTableView*>(book.Sheets(n - 1))->Containers();
        // The comment is item 0, the picture 1 and the ellipse 2, as comments are read before the
        // drawing.
        ASSERT_EQ(objects.Count(), 3);
        ASSERT_EQ(objects.CommentCount(), 1);
        TgmSpreadSheetCommentContainer* comment = objects.FindCommentContainer(n - 1, 0);
        ASSERT_NE(comment, nullptr);
        EXPECT_EQ(comment->TextBox()->TextAsString(), QStringLiteral("Комментарий %1").arg(n));
        EXPECT_FALSE(comment->Visible());
        EXPECT_EQ(comment->AnchorType(), catAbsolute); // neither moves nor sizes with its cells
        auto* picture = dynamic_cast<TgmSpreadSheetPictureContainer*>(objects.Items(1));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->Picture()->Image()->Size(), QSize(40 * n, 30));
        EXPECT_EQ(picture->AnchorPoint1()->Cell()->ColumnIndex(), 1);
        EXPECT_EQ(picture->AnchorPoint1()->Cell()->RowIndex(), 1);
        // The first point tied to its cell and the second free is how a picture that moves with
        // the cells but keeps its size is held.
        EXPECT_TRUE(picture->AnchorPoint1()->FixedToCell());
        EXPECT_FALSE(picture->AnchorPoint2()->FixedToCell());
        auto* oval = dynamic_cast<TgmSpreadSheetShapeContainer*>(objects.Items(2));
        ASSERT_NE(oval, nullptr);
        EXPECT_EQ(oval->Name(), QStringLiteral("Oval %1").arg(n));
        EXPECT_EQ(oval->Shape()->ShapeType(), stEllipse);
        EXPECT_EQ(oval->Shape()->Brush().Color, 0xFFFF0000u);
        // A line of 2 points is 2 * 96 / 72 = 2.6667 pixels. The comparison is exact, so the
        // reader must not round widths to whole pixels.
        EXPECT_EQ(oval->Shape()->Pen().Width, 2.6666667f);
        EXPECT_EQ(oval->AnchorPoint1()->Cell()->ColumnIndex(), 5);
        EXPECT_EQ(oval->AnchorPoint2()->Cell()->RowIndex(), 7);
    }
}

// The comments openpyxl writes (tests/data/xlsx/reader/openpyxl_unkept.xlsx).
TEST(XLSXObjectsFromOtherPrograms, OpenpyxlComments)
{
    QFile file(QStringLiteral(GM_TEST_DATA_DIR "/xlsx/reader/openpyxl_unkept.xlsx"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TgmSpreadSheet book;
    LoadObjects(book, file.readAll());
    // The checks in the callback run once per comment found, so a load that lost them all would
    // pass without this counter and the check at the end.
    int comments = 0;
    for (int i = 0; i < book.SheetCount(); ++i)
        if (auto* sheet = dynamic_cast<TgmSpreadSheetTableView*>(book.Sheets(i)))
            sheet->Containers()->EnumCommentContainers([&](TgmSpreadSheetCommentContainer* AComment) {
                ++comments;
                EXPECT_FALSE(AComment->TextBox()->TextAsString().isEmpty());
                EXPECT_FALSE(AComment->Author().isEmpty());
                // Returning true lets the enumeration go on to the next comment.
                return true;
            });
    EXPECT_GE(comments, 1);
}

// The notes of a sheet as "row,column=text" in cell order.
QStringList NoteTexts(TgmSpreadSheetTableView& ASheet)
{
    // Goes through the containers instead of asking for cells, so notes on cells covered by a
    // merged area are listed too. Rows and columns count from zero.
    QStringList notes;
    ASheet.Containers()->EnumCommentContainers([&notes](TgmSpreadSheetCommentContainer* ANote) {
        notes << QStringLiteral("%1,%2=%3")
                     .arg(ANote->Cell()->RowIndex())
                     .arg(ANote->Cell()->ColumnIndex())
                     .arg(ANote->TextBox()->TextAsString());
        return true;
    });
    // Makes the result independent of the order in which the notes were added. The sort is by
    // text, so it matches the order of cells while rows have one digit; "10,0" would come before
    // "2,0". Expected lists have to be written in this order.
    notes.sort();
    return notes;
}

// A file may hold a note on a merged area's first cell and notes on cells
// the area covers, the first cell's first (openpyxl lists them in cell
// order; our own writer in the order the notes were made). Adding the later
// ones raised, and the whole load failed. Every note is kept, on its own
// cell, through the load and a save of the copy.
TEST(XLSXObjectsFromOtherPrograms, NotesOnAMergedAreaAndOnTheCellsItCovers)
{
    const QStringList expected = {QStringLiteral("2,4=outside"), QStringLiteral("4,0=on the first cell"),
                                  QStringLiteral("4,2=on another covered cell"),
                                  QStringLiteral("6,1=on a covered cell")};
    TgmSpreadSheet book;
    LoadObjects(book, ObjectsFixture(QStringLiteral("merged-notes-openpyxl.xlsx")));
    TgmSpreadSheetTableView& sheet = *book.ActiveSheetAsTable();
    // The list is compared and not single lookups, because FindCommentContainer answers for the
    // merged area: asked for row 6, column 1, it gives the note of the area's first cell, although
    // the covered cell has one of its own.
    EXPECT_EQ(NoteTexts(sheet), expected);
    ASSERT_EQ(sheet.MergedCells()->Count(), 1);
    EXPECT_EQ(sheet.GetCell(4, 0)->GetAsString(), QStringLiteral("first"));
    EXPECT_EQ(sheet.GetCell(0, 4)->GetAsFloat(), 42);
    // The area's note is the first cell's.
    EXPECT_EQ(sheet.Containers()->FindCommentContainer(6, 1), sheet.Containers()->FindCellCommentContainer(4, 0));
    // The second load reads what our writer made of the same notes, so both orders of notes in the
    // file are covered.
    TgmSpreadSheet copy;
    LoadObjects(copy, SaveObjects(book));
    EXPECT_EQ(NoteTexts(*copy.ActiveSheetAsTable()), expected);
}

// Two comments for one cell: the second is left out with a warning, the
// rest of the file loads.
TEST(XLSXObjectsHostile, ASecondCommentOfACellIsLeftOut)
{
    auto comment = [](const char* ACell, const char* AText) {
        return "<comment ref=\"" + QByteArray(ACell) + "\" authorId=\"0\"><text><t>" + AText + "</t></text></comment>";
    };
    // The finished package is taken apart again into pairs of name and content, since
    // ObjectsPackage has no parameter for the sheet's own XML.
    std::vector<std::pair<QByteArray, QByteArray>> parts =
        gmTestZipParts(ObjectsPackage(QByteArray(),
                                      comment("A5", "first") + comment("B6", "covered") + comment("A5", "again") +
                                          comment("A9", "below"),
                                      QByteArray()));
    // The area A5:C7 makes B6 a covered cell. Its note must stay, while the second one on A5 is a
    // true duplicate. The element goes right after sheetData, where the sheet's schema wants it.
    for (auto& [name, part] : parts)
        if (name == "xl/worksheets/sheet1.xml")
            part.replace("<sheetData/>", "<sheetData/><mergeCells><mergeCell ref=\"A5:C7\"/></mergeCells>");
    TgmSpreadSheet book;
    LoadObjects(book, gmTestZipPackage(parts));
    const QStringList warnings = book.TakeFilerWarnings();
    // For A5 the first comment wins and "again" is gone. The note on A9 comes after the duplicate
    // in the file, so its presence shows that the reading went on.
    EXPECT_EQ(NoteTexts(*book.ActiveSheetAsTable()),
              (QStringList{QStringLiteral("4,0=first"), QStringLiteral("5,1=covered"), QStringLiteral("8,0=below")}));
    ASSERT_EQ(warnings.size(), 1) << warnings.join(u'\n').toStdString();
    EXPECT_TRUE(warnings[0].contains(QLatin1String("A5"))) << warnings[0].toStdString();
}

// Writes objects.xlsx for tests/data/xlsx/objects/check_ours_with_libreoffice.sh;
// run with GM_XLSX_EXPORT_DIR set.
TEST_F(XLSXObjectsTest, WritesAFileForLibreOffice)
{
    // An ordinary run has no export directory and skips this test; it writes a file for other
    // tools and checks nothing about its content.
    const QString dir = qEnvironmentVariable("GM_XLSX_EXPORT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP();
    BuildTwoSheets();
    QFile file(dir + QStringLiteral("/objects.xlsx"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(SaveObjects(Book));
}

// What LibreOffice read from objects.xlsx (check_ours_with_libreoffice.sh):
// per sheet the objects in z-order with their box in pixels and, for
// pictures, the picture's size; the same as the workbook holds.
TEST_F(XLSXObjectsTest, LibreOfficeReadsOurObjects)
{
    // The workbook must be the same one that WritesAFileForLibreOffice exported. After a change to
    // Fill or BuildTwoSheets, the file has to be exported and read by LibreOffice again, or the
    // recorded lines no longer fit.
    BuildTwoSheets();
    const QStringList lines =
        QString::fromUtf8(ObjectsFixture(QStringLiteral("ours.libreoffice.txt"))).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // One list of lines per sheet. The first field of a line is the sheet's index from zero, the
    // second the kind of object; for drawn objects left, top, width and height follow.
    std::vector<std::vector<QStringList>> sheets(size_t(Book.SheetCount()));
    for (const QString& line : lines) {
        const QStringList fields = line.split(u' ');
        ASSERT_GE(fields.size(), 2) << line.toStdString();
        sheets[size_t(fields[0].toInt())].push_back(fields);
    }
    for (int s = 0; s < Book.SheetCount(); ++s) {
        SCOPED_TRACE(s);
        TgmSpreadSheetContainers& objects = *static_cast<TgmSpreadSheetTableView*>(Book.Sheets(s))->Containers();
        // Shapes are matched one by one in z-order, and their order in the container list is that
        // z-order. Comments are merely counted, as their lines are not compared by position.
        std::vector<const TgmSpreadSheetContainer*> drawn;
        int comments = 0;
        for (int i = 0; i < objects.Count(); ++i)
            if (dynamic_cast<const TgmSpreadSheetCommentContainer*>(objects.Items(i)))
                ++comments;
            else
                drawn.push_back(objects.Items(i));
        int seenComments = 0;
        size_t next = 0;
        for (const QStringList& fields : sheets[size_t(s)]) {
            if (fields[1] == u"comment") {
                ++seenComments;
                continue;
            }
            // Stops the test when LibreOffice saw more objects than the sheet holds. The check
            // after the loop catches the opposite case, objects it did not see.
            ASSERT_LT(next, drawn.size());
            const TgmSpreadSheetContainer* item = drawn[next++];
            ASSERT_GE(fields.size(), 6);
            const TRect bounds = item->Calculator()->CalculateBounds();
            // LibreOffice rounds column widths to hundredths of a millimetre:
            // a column a third of a pixel wider adds up over a few columns.
            EXPECT_NEAR(fields[2].toInt(), bounds.Left, 2) << fields.join(u' ').toStdString();
            EXPECT_NEAR(fields[3].toInt(), bounds.Top, 2) << fields.join(u' ').toStdString();
            EXPECT_NEAR(fields[4].toInt(), bounds.Width(), 1) << fields.join(u' ').toStdString();
            EXPECT_NEAR(fields[5].toInt(), bounds.Height(), 1) << fields.join(u' ').toStdString();
            if (auto* picture = dynamic_cast<const TgmSpreadSheetPictureContainer*>(item)) {
                // Pictures have two more fields, the width and height of the image itself, which
                // do not depend on how large it is shown.
                ASSERT_EQ(fields.size(), 8);
                EXPECT_EQ(QSize(fields[6].toInt(), fields[7].toInt()), picture->Picture()->Image()->Size());
            }
        }
        EXPECT_EQ(next, drawn.size());
        EXPECT_EQ(seenComments, comments);
    }
}

// Drawing parts as other programs write them: anchors, groups and text.
TEST(XLSXObjectsDrawingPart, AnchorsGroupsAndText)
{
    // A shape without text, used alone and twice inside the group. Its preset name is the one
    // property by which the test recognises it.
    const QByteArray shape = "<xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"5\" name=\"S\"/><xdr:cNvSpPr/></xdr:nvSpPr>"
                             "<xdr:spPr><a:prstGeom prst=\"roundRect\"/></xdr:spPr></xdr:sp>";
    // The txBox attribute makes this a text box. Two paragraphs become "A" and "B" with a line
    // break between. The box has one alignment and one font, which come from the first paragraph
    // and its first run; sz is in hundredths of a point, so 1100 gives size 11. The element
    // spAutoFit turns AutoSize on.
    const QByteArray text =
        "<xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"6\" name=\"T\"/><xdr:cNvSpPr txBox=\"1\"/></xdr:nvSpPr><xdr:spPr/>"
        "<xdr:txBody><a:bodyPr anchor=\"b\" wrap=\"square\"><a:spAutoFit/></a:bodyPr><a:p><a:pPr algn=\"r\"/>"
        "<a:r><a:rPr b=\"1\" i=\"1\" sz=\"1100\"/><a:t>A</a:t></a:r></a:p><a:p><a:r><a:t>B</a:t></a:r></a:p>"
        "</xdr:txBody></xdr:sp>";
    const QByteArray drawing =
        // Absolute anchors free both points; a one-cell anchor takes its size
        // from its extent.
        "<xdr:twoCellAnchor editAs=\"absolute\"><xdr:from><xdr:col>1</xdr:col><xdr:row>2</xdr:row></xdr:from>"
        "<xdr:to><xdr:col>3</xdr:col><xdr:row>5</xdr:row></xdr:to>" + shape + "</xdr:twoCellAnchor>"
        "<xdr:oneCellAnchor><xdr:from><xdr:col>0</xdr:col><xdr:row>0</xdr:row></xdr:from>"
        "<xdr:ext cx=\"952500\" cy=\"476250\"/>" + text + "</xdr:oneCellAnchor>"
        // A group yields its first shape.
        "<xdr:twoCellAnchor><xdr:from><xdr:col>4</xdr:col><xdr:row>4</xdr:row></xdr:from><xdr:to><xdr:col>6"
        "</xdr:col><xdr:row>6</xdr:row></xdr:to><xdr:grpSp>" + shape + shape + "</xdr:grpSp></xdr:twoCellAnchor>"
        // A chart is passed over.
        "<xdr:twoCellAnchor><xdr:from><xdr:col>1</xdr:col><xdr:row>1</xdr:row></xdr:from><xdr:to><xdr:col>2"
        "</xdr:col><xdr:row>2</xdr:row></xdr:to><xdr:graphicFrame/></xdr:twoCellAnchor>";
    TgmSpreadSheet book;
    LoadObjects(book, ObjectsPackage(drawing, {}, {}));
    TgmSpreadSheetContainers& objects = *book.ActiveSheetAsTable()->Containers();
    // Four anchors give three objects: the group counts once and the chart not at all. The order
    // stays that of the part, so the text box is item 1 and the group's shape item 2.
    ASSERT_EQ(objects.Count(), 3);
    const TgmSpreadSheetContainer* free = objects.Items(0);
    // Such an object stays where it is when rows or columns change, although the file describes
    // its place by cells.
    EXPECT_FALSE(free->AnchorPoint1()->FixedToCell());
    EXPECT_FALSE(free->AnchorPoint2()->FixedToCell());
    EXPECT_EQ(static_cast<const TgmSpreadSheetShapeContainer*>(free)->Shape()->ShapeType(), stRoundRect);
    auto* box = dynamic_cast<const TgmSpreadSheetTextBoxContainer*>(objects.Items(1));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->AnchorType(), catOneCell);
    EXPECT_EQ(box->TextBox()->TextAsString(), QStringLiteral("A\r\nB"));
    EXPECT_EQ(box->TextBox()->AlignHorz(), taRightJustify);
    EXPECT_EQ(box->TextBox()->AlignVert(), taAlignBottom);
    EXPECT_TRUE(box->TextBox()->WordWrap());
    EXPECT_TRUE(box->TextBox()->AutoSize());
    const TgmSpreadSheetFontHandle* font = box->TextBox()->Font();
    EXPECT_TRUE(font->Style.Contains(fsBold) && font->Style.Contains(fsItalic));
    EXPECT_EQ(font->Size, 11);
    auto* group = dynamic_cast<const TgmSpreadSheetShapeContainer*>(objects.Items(2));
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->AnchorPoint1()->FixedToCell() && group->AnchorPoint2()->FixedToCell());
    // The shape from the group takes the place of the group's anchor, which starts at row 4.
    EXPECT_EQ(group->AnchorPoint1()->Cell()->RowIndex(), 4);
}

TEST(XLSXObjectsDrawingPart, OneCellExtentGivesTheSize)
{
    // There is no second cell in this anchor. The size is given in EMU: 952500 / 9525 = 100 pixels
    // wide and 476250 / 9525 = 50 high.
    const QByteArray drawing =
        "<xdr:oneCellAnchor><xdr:from><xdr:col>0</xdr:col><xdr:row>0</xdr:row></xdr:from>"
        "<xdr:ext cx=\"952500\" cy=\"476250\"/><xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"2\" name=\"S\"/></xdr:nvSpPr>"
        "<xdr:spPr/></xdr:sp></xdr:oneCellAnchor>";
    TgmSpreadSheet book;
    LoadObjects(book, ObjectsPackage(drawing, {}, {}));
    ASSERT_EQ(book.ActiveSheetAsTable()->Containers()->Count(), 1);
    const TRect bounds = book.ActiveSheetAsTable()->Containers()->Items(0)->Calculator()->CalculateBounds();
    EXPECT_EQ(QSize(bounds.Width(), bounds.Height()), QSize(100, 50));
}

// One comment, one picture and (but for openpyxl, which writes no shapes)
// one text box, from three writers that declare their namespaces each their
// own way (tests/data/xlsx/objects/make_writers.py): openpyxl makes the
// drawing namespace the default one and writes VML as "ns0:shape".
TEST(XLSXObjectsFromOtherPrograms, NamesAreMatchedByTheirNamespace)
{
    // The flag tells whether the writer's file has a text box. It decides both the expected number
    // of objects and whether the box is looked at.
    const std::pair<const char*, bool> writers[] = {
        {"openpyxl", false}, {"xlsxwriter", true}, {"libreoffice", true}};
    for (const auto& [writer, hasBox] : writers) {
        SCOPED_TRACE(writer);
        const QByteArray file = ObjectsFixture(QStringLiteral("writers-%1.xlsx").arg(QLatin1String(writer)));
        ASSERT_FALSE(file.isEmpty());
        TgmSpreadSheet book;
        LoadObjects(book, file);
        // Nothing to warn of: XlsxWriter's notes use the colour index 81,
        // past the palette, which is the automatic colour.
        EXPECT_EQ(book.TakeFilerWarnings(), QStringList());
        TgmSpreadSheetContainers& objects = *book.ActiveSheetAsTable()->Containers();
        TgmSpreadSheetCommentContainer* comment = objects.FindCommentContainer(0, 0);
        ASSERT_NE(comment, nullptr);
        EXPECT_TRUE(comment->TextBox()->TextAsString().contains(QLatin1String("Note from")));
        const TgmSpreadSheetPictureContainer* picture = nullptr;
        const TgmSpreadSheetTextBoxContainer* box = nullptr;
        // The objects are found by their class, so the order in which a writer lists picture and
        // text box does not matter.
        for (int i = 0; i < objects.Count(); ++i) {
            if (auto* p = dynamic_cast<const TgmSpreadSheetPictureContainer*>(objects.Items(i)))
                picture = p;
            else if (auto* b = dynamic_cast<const TgmSpreadSheetTextBoxContainer*>(objects.Items(i)))
                box = b;
        }
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(picture->Picture()->Image(), nullptr);
        EXPECT_EQ(picture->Picture()->Image()->Size(), QSize(8, 6));
        EXPECT_EQ(picture->AnchorPoint1()->Cell()->ColumnIndex(), 2);
        EXPECT_EQ(picture->AnchorPoint1()->Cell()->RowIndex(), 2);
        // Comment and picture make two, the text box a third. An exact count also shows that no
        // object was read twice.
        EXPECT_EQ(objects.Count(), hasBox ? 3 : 2);
        if (hasBox) {
            ASSERT_NE(box, nullptr);
            // Trimmed, because white space around the text may differ from writer to writer and is
            // not what this test is about.
            EXPECT_EQ(box->TextBox()->TextAsString().trimmed(), QStringLiteral("Box text"));
        }
    }
}

// A shape's automatic line colour is written as the window text colour,
// which other programs show as such, and comes back automatic.
TEST(XLSXObjectsDrawingPart, TheAutomaticLineColourComesBack)
{
    TgmSpreadSheet book;
    auto* shape = Add<TgmSpreadSheetShapeContainer>(book.ActiveSheetAsTable(), TRect(10, 10, 110, 60));
    // Starts from the shape's own pen and changes just the brush, so the line keeps its width. The
    // expected XML shows it as 9525 EMU, one pixel.
    TgmGPPen pen = shape->Shape()->Pen();
    pen.Brush.Style = gpbsSolid;
    pen.Brush.Color = gmColorToAlphaColor(clDefault);
    shape->Shape()->SetPen(pen);
    const QByteArray saved = SaveObjects(book);
    // The file is checked as well as the loaded copy: a colour that came back automatic through
    // some private mark would satisfy our reader and mean nothing to other programs.
    EXPECT_TRUE(Entry(saved, "xl/drawings/drawing1.xml")
                    .contains("<a:ln w=\"9525\"><a:solidFill><a:sysClr val=\"windowText\" lastClr=\"000000\"/>"))
        << Entry(saved, "xl/drawings/drawing1.xml").toStdString();
    TgmSpreadSheet loaded;
    LoadObjects(loaded, saved);
    TgmSpreadSheetContainers& objects = *loaded.ActiveSheetAsTable()->Containers();
    ASSERT_EQ(objects.Count(), 1);
    auto* read = dynamic_cast<TgmSpreadSheetShapeContainer*>(objects.Items(0));
    ASSERT_NE(read, nullptr);
    // Equal to the automatic colour itself and not to black, which is what lastClr alone would
    // have given.
    EXPECT_EQ(read->Shape()->Pen().Brush.Color, gmColorToAlphaColor(clDefault));
}
