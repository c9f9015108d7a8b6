// Drawings and comments of ODS files: LibreOffice's packages of
// tests/data/xlsx/objects/source.xlsx and ours.xlsx (make_fixtures.sh
// there), graphic styles with hatches painted against their pixel rows,
// and the conversions behind them.

#include "spreadsheet/formats/FormatUtils.h"
#include "spreadsheet/formats/ods/ODSFormat.h"
#include "spreadsheet/formats/ods/ODSHelper.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/styles/SharedImages.h"

#include "support/ODSPackage.h"
#include "support/ZipPackage.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QByteArray Fixture(const QString& AName)
{
    // The directory comes from the build through GM_TEST_DATA_DIR. A fatal assertion can't be used
    // here because the function returns a value, so a missing fixture is reported and then yields
    // empty bytes.
    QFile file(QStringLiteral(GM_TEST_DATA_DIR "/ods/") + AName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << AName.toStdString();
    return file.readAll();
}

void Load(TgmSpreadSheet& ABook, const QByteArray& ABytes)
{
    // Registration comes first because the load names the format by its class. Each test may call
    // this again, so it has to be repeatable. The buffer takes its bytes before it is opened;
    // setData has no effect on an open one.
    gmSpreadSheetRegisterODSFormat();
    QBuffer buffer;
    buffer.setData(ABytes);
    buffer.open(QIODevice::ReadOnly);
    ABook.LoadFromStream(buffer, TgmSpreadSheetODSFormat::Class());
}

// Rounding of inches to pixels may move an edge by one.
void ExpectBoundsNear(const TRect& AActual, const TRect& AExpected)
{
    // The edges are checked one by one with non-fatal assertions, so a failure shows all the edges
    // that are off, not just the first.
    EXPECT_NEAR(AActual.Left, AExpected.Left, 1);
    EXPECT_NEAR(AActual.Top, AExpected.Top, 1);
    EXPECT_NEAR(AActual.Right, AExpected.Right, 1);
    EXPECT_NEAR(AActual.Bottom, AExpected.Bottom, 1);
}

TgmSpreadSheetContainers& Objects(TgmSpreadSheet& ABook, int AIndex)
{
    // The cast is unchecked: the index must be that of an existing sheet and the sheet must be a
    // table view. The reference belongs to the book and must not outlive it.
    return *static_cast<TgmSpreadSheetTableView*>(ABook.Sheets(AIndex))->Containers();
}

// A package whose office:styles hold AStyles and whose automatic styles
// hold AAutomatic, with one sheet of AContent.
QByteArray Package(const QByteArray& AStyles, const QByteArray& AAutomatic, const QByteArray& AContent)
{
    // The sheet is called S, and end cell addresses such as S.D10 in the tests below depend on
    // that name. AContent goes straight into the table element, so it must hold whole shapes or
    // rows, with the shapes ahead of the rows.
    return gmTestZipPackage({
        {"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
        {"styles.xml", "<office:document-styles " + gmTestODSNamespaces + "><office:styles>" + AStyles +
                           "</office:styles></office:document-styles>"},
        {"content.xml", "<office:document-content " + gmTestODSNamespaces + "><office:automatic-styles>" + AAutomatic +
                            "</office:automatic-styles><office:body><office:spreadsheet><table:table "
                            "table:name=\"S\">" +
                            AContent + "</table:table></office:spreadsheet></office:body></office:document-content>"},
    });
}

} // namespace

TEST(ODSObjects, LibreOfficeObjectsOnTwoSheets)
{
    TgmSpreadSheet book;
    Load(book, Fixture(QStringLiteral("objects.libreoffice.ods")));
    ASSERT_EQ(book.SheetCount(), 2);
    // The two sheets follow one pattern with n as the varying part: the comment is in row n - 1 of
    // the first column, so A1 and then A2, its text ends in n, and the picture is 40 * n pixels
    // wide.
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        TgmSpreadSheetContainers& objects = Objects(book, n - 1);
        ASSERT_EQ(objects.Count(), 3);
        TgmSpreadSheetCommentContainer* comment = objects.FindCommentContainer(n - 1, 0);
        ASSERT_NE(comment, nullptr);
        EXPECT_EQ(comment->TextBox()->TextAsString(), QStringLiteral("Комментарий %1").arg(n));
        EXPECT_FALSE(comment->Visible());
        EXPECT_EQ(comment->AnchorType(), catAbsolute);
        const TgmSpreadSheetPictureContainer* picture = nullptr;
        const TgmSpreadSheetShapeContainer* oval = nullptr;
        // The kinds are told apart by their classes. Comments are ruled out before the cast to a
        // shape, so that a comment's box can't be taken for the oval.
        for (int i = 0; i < objects.Count(); ++i) {
            if (auto* item = dynamic_cast<const TgmSpreadSheetPictureContainer*>(objects.Items(i)))
                picture = item;
            else if (!dynamic_cast<const TgmSpreadSheetCommentContainer*>(objects.Items(i)))
                oval = dynamic_cast<const TgmSpreadSheetShapeContainer*>(objects.Items(i));
        }
        // Both pointers are used without a check from here on, so the test has to stop if either
        // object was not found.
        ASSERT_TRUE(picture && oval);
        EXPECT_EQ(picture->Picture()->Image()->Size(), QSize(40 * n, 30));
        // Cell indexes count from 0, so column 1 and row 1 mean B2.
        EXPECT_EQ(picture->AnchorPoint1()->Cell()->ColumnIndex(), 1);
        EXPECT_EQ(picture->AnchorPoint1()->Cell()->RowIndex(), 1);
        // The name says "Oval"; the geometry makes it an ellipse.
        EXPECT_EQ(oval->Shape()->ShapeType(), stEllipse);
        // Colours of brushes and pens are written as alpha, red, green and blue from the top byte
        // down: 0xFFFF0000 is opaque red.
        EXPECT_EQ(oval->Shape()->Brush().Color, 0xFFFF0000u);
        EXPECT_EQ(oval->Shape()->Pen().Brush.Color, 0xFF000000u);
        EXPECT_EQ(oval->AnchorType(), catTwoCell);
        // LibreOffice keeps it in cell B3, to its end cell G8.
        EXPECT_EQ(oval->AnchorPoint1()->Cell()->ColumnIndex(), 1);
        EXPECT_EQ(oval->AnchorPoint1()->Cell()->RowIndex(), 2);
        EXPECT_EQ(oval->AnchorPoint2()->Cell()->ColumnIndex(), 6);
        EXPECT_EQ(oval->AnchorPoint2()->Cell()->RowIndex(), 7);
        // The z-order of the file: picture, then the oval.
        EXPECT_LT(objects.IndexOf(picture), objects.IndexOf(oval));
    }
}

// LibreOffice's ODS of one of our own XLSX files with every kind.
TEST(ODSObjects, LibreOfficeOfEveryKind)
{
    TgmSpreadSheet book;
    Load(book, Fixture(QStringLiteral("objects-rich.libreoffice.ods")));
    TgmSpreadSheetContainers& objects = Objects(book, 0);
    ASSERT_EQ(objects.Count(), 8);
    EXPECT_EQ(objects.CommentCount(), 2);
    const TgmSpreadSheetShapeContainer* oval = nullptr;
    const TgmSpreadSheetTextBoxContainer* box = nullptr;
    const TgmSpreadSheetShapeContainer* texture = nullptr;
    // The three searches are independent, so one object may meet several of them, and for each
    // search the last match is kept. The oval is found by its name, the others by what they are.
    for (int i = 0; i < objects.Count(); ++i) {
        const TgmSpreadSheetContainer* item = objects.Items(i);
        if (item->Name() == QStringLiteral("Овал 2"))
            oval = dynamic_cast<const TgmSpreadSheetShapeContainer*>(item);
        if (auto* found = dynamic_cast<const TgmSpreadSheetTextBoxContainer*>(item))
            box = found;
        if (auto* shape = dynamic_cast<const TgmSpreadSheetShapeContainer*>(item);
            shape && shape->Shape()->Brush().Style == gpbsTexture)
            texture = shape;
    }
    ASSERT_NE(oval, nullptr);
    EXPECT_EQ(oval->Shape()->ShapeType(), stEllipse);
    EXPECT_EQ(oval->Shape()->Brush().Style, gpbsGradient);
    // Red to blue from left to right on the page, as LibreOffice paints
    // it: in the upright box's own terms, from top to bottom.
    EXPECT_EQ(oval->Shape()->Brush().GradientMode, gpbgmVertical);
    // The count is asserted before the points are read by index.
    ASSERT_EQ(oval->Shape()->Brush().GradientPoints.Count(), 2);
    EXPECT_EQ(oval->Shape()->Brush().GradientPoints.Items(0).Color, 0xFFFF0000u);
    EXPECT_EQ(oval->Shape()->Pen().Style, gppsDashDot);
    EXPECT_NEAR(oval->Transform()->RotationAngle(), -90, 1e-6);
    // Turned upright about its top left corner and moved there, its own
    // 200 x 60 box; upright on the sheet it stands in 90..150 x 50..250,
    // as LibreOffice shows it (column B, rows 3 to 13).
    EXPECT_EQ(oval->AnchorType(), catAbsolute);
    // The two rectangles share the centre (120, 150). The first is the unturned 200 x 60 box;
    // swapping its sides about that centre for the quarter turn gives 60 x 200, which is 90..150
    // by 50..250.
    ExpectBoundsNear(oval->Calculator()->CalculateBounds(), TRect(20, 120, 220, 180));
    ExpectBoundsNear(oval->Calculator()->SwapBoundsForAngle(oval->Calculator()->CalculateBounds(), false),
                     TRect(90, 50, 150, 250));
    ASSERT_NE(oval->Hyperlink(), nullptr);
    EXPECT_EQ(oval->Hyperlink()->Value(), QStringLiteral("https://example.org/"));
    EXPECT_EQ(oval->Description(), QStringLiteral("alt text"));
    ASSERT_NE(box, nullptr);
    // The two paragraphs of the file are joined by a line break.
    EXPECT_EQ(box->TextBox()->TextAsString(), QStringLiteral("Текст в рамке\nвторая строка"));
    EXPECT_EQ(box->TextBox()->AlignHorz(), taCenter);
    EXPECT_EQ(box->TextBox()->AlignVert(), taVerticalCenter);
    // Its fill is black at opacity 0: the sheet shows through; a black
    // outline and black text.
    EXPECT_EQ(box->Shape()->Brush().Style, gpbsSolid);
    // The top byte is the alpha, so shifting by 24 leaves the opacity alone. The fill must stay
    // solid with alpha 0 rather than turn into no fill at all.
    EXPECT_EQ(box->Shape()->Brush().Color >> 24, 0u);
    EXPECT_EQ(box->Shape()->Pen().Brush.Color, 0xFF000000u);
    ASSERT_NE(box->TextBox()->Font(), nullptr);
    EXPECT_EQ(box->TextBox()->Font()->Color, uiRGB(0, 0, 0));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Shape()->ShapeType(), stRoundRect);
    EXPECT_EQ(texture->Shape()->Brush().Texture.Size(), QSize(4, 3));
    // The green square LibreOffice hides stays in the file, hidden.
    const TgmSpreadSheetContainer* hidden = nullptr;
    int visible = 0;
    // The hidden square is found by its exact bounds, 50 x 30 pixels at (40, 300), so a change in
    // how lengths are rounded would show up here as an object not found. The same pass counts the
    // visible objects: 8 less the square and one comment makes 6.
    for (int i = 0; i < objects.Count(); ++i) {
        if (objects.Items(i)->Calculator()->CalculateBounds() == TRect(40, 300, 90, 330))
            hidden = objects.Items(i);
        visible += objects.Items(i)->Visible() ? 1 : 0;
    }
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->Visible());
    // The unchecked cast relies on the object found by its bounds being a shape. An opacity of 50
    // % becomes the alpha byte 0x80, 128 of 255.
    EXPECT_EQ(static_cast<const TgmSpreadSheetShapeContainer*>(hidden)->Shape()->Brush().Color, 0x8000FF00u); // 50 %
    EXPECT_EQ(visible, 6); // and the comment of C5, shown only on pointing
    TgmSpreadSheetCommentContainer* rich = objects.FindCommentContainer(0, 0);
    ASSERT_NE(rich, nullptr);
    EXPECT_TRUE(rich->Visible());
    EXPECT_EQ(rich->TextBox()->TextAsString(), QStringLiteral("bold plain"));
    // Its box grows downwards only: it keeps the file's 1.36 x 0.79 inches
    // and is not shrunk to its two words.
    const TRect note = rich->Calculator()->CalculateBounds();
    // At 96 pixels to the inch, 1.36 inches are 130.56 pixels and 0.79 inches are 75.84, so a
    // tolerance of one pixel covers rounding in either direction.
    EXPECT_NEAR(note.Width(), 130, 1);
    EXPECT_NEAR(note.Height(), 76, 1);
    EXPECT_FALSE(rich->TextBox()->AutoSize());
}

// LibreOffice writes "fo:border=\"none\"" into its cell styles, here into
// the default style of columns A to E: no border of their own, and the
// sheet's grid lines still show there.
TEST(ODSObjects, LibreOfficeCellsWithoutBordersKeepTheGrid)
{
    TgmSpreadSheet book;
    Load(book, Fixture(QStringLiteral("objects-rich.libreoffice.ods")));
    auto* sheet = static_cast<TgmSpreadSheetTableView*>(book.Sheets(0));
    // A point holds the column in x and the row in y, both from 0: {2, 19} is C20. The calls below
    // take the row first, which is why y is passed before x.
    const QPoint cells[] = {{0, 0}, {2, 19}, {4, 28}}; // A1 (a style of its own), C20, E29
    for (const QPoint& cell : cells) {
        const TgmSpreadSheetCellStyleHandle* style = sheet->GetCellStyleHandle(cell.y(), cell.x(), sheet->GetCell(cell.y(), cell.x()));
        ASSERT_NE(style, nullptr);
        // All four sides must have the default style. An explicit value for "none" would be a
        // border setting of the cell's own.
        for (int side = 0; side < 4; ++side)
            EXPECT_EQ(style->Borders()->BorderStyle[side], sscbsDefault) << cell.x() << "," << cell.y() << " " << side;
    }
}

// Each hatch kind gets its pattern, painted with the line colour on its
// clear pixels and the background on the others.
TEST(ODSObjects, HatchesPaintTheirPixelRows)
{
    struct
    {
        const char* Hatch;
        // A "." is a pixel of the hatch line and a "#" one of the background. An empty list stands
        // for the large pattern that is built in the loop below.
        QStringList Rows;
    } const cases[] = {
        {"draw:style=\"double\" draw:rotation=\"0\"", {"##.", "##.", "..."}},
        {"draw:style=\"double\" draw:rotation=\"450\"", {"#.##", ".#.#", "###.", ".#.#"}},
        {"draw:style=\"single\" draw:rotation=\"0\"", {"###", "###", "..."}},
        {"draw:style=\"single\" draw:rotation=\"900\"", {"##.", "##.", "##."}},
        {"draw:style=\"single\" draw:rotation=\"450\" draw:distance=\"0.1in\"",
         {"###.###.", "##.###.#", "#.###.##", ".###.###", "###.###.", "##.###.#", "#.###.##", ".###.###"}},
        {"draw:style=\"single\" draw:rotation=\"1350\"",
         {".###.###", "#.###.##", "##.###.#", "###.###.", ".###.###", "#.###.##", "##.###.#", "###.###."}},
        {"draw:style=\"triple\" draw:rotation=\"0\"", {"....", ".###", ".##.", ".#.#"}},
        {"draw:style=\"single\" draw:rotation=\"450\" draw:distance=\"0.2in\"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Hatch);
        QStringList rows = c.Rows;
        // The rows are 26 wide. Row 0 has 25 background pixels and then the clear one, row 25
        // starts with the clear one, so the gap moves one pixel to the left on each row down.
        if (rows.isEmpty()) // the wide diagonal: one clear pixel a row, rising
            for (int y = 0; y < 26; ++y)
                rows << QString(25 - y, u'#') + u'.' + QString(y, u'#');
        const QByteArray styles = "<draw:hatch draw:name=\"H\" draw:color=\"#0000ff\" " + QByteArray(c.Hatch) + "/>";
        // The solid flag together with the fill colour asks for a yellow background behind the
        // blue lines. Without a background the "#" pixels would have no colour to be compared
        // with.
        const QByteArray automatic =
            "<style:style style:name=\"gr1\" style:family=\"graphic\"><style:graphic-properties draw:fill=\"hatch\" "
            "draw:fill-hatch-name=\"H\" draw:fill-hatch-solid=\"true\" draw:fill-color=\"#ffff00\" "
            "draw:stroke=\"none\"/></style:style>";
        const QByteArray content = "<table:shapes><draw:rect draw:style-name=\"gr1\" svg:x=\"1in\" svg:y=\"1in\" "
                                   "svg:width=\"1in\" svg:height=\"1in\"/></table:shapes>";
        TgmSpreadSheet book;
        Load(book, Package(styles, automatic, content));
        ASSERT_EQ(Objects(book, 0).Count(), 1);
        auto* shape = static_cast<TgmSpreadSheetShapeContainer*>(Objects(book, 0).Items(0));
        // A stroke of "none" leaves the pen colour fully transparent, all four bytes 0.
        EXPECT_EQ(shape->Shape()->Pen().Brush.Color, 0u); // no outline
        EXPECT_EQ(shape->Calculator()->CalculateBounds(), TRect(96, 96, 192, 192));
        const TgmGPBrush& brush = shape->Shape()->Brush();
        ASSERT_EQ(brush.Style, gpbsTexture);
        // The patterns are square, so the number of rows is also the width. The size is asserted
        // before painting because the pixel loop takes its repeat length from the expected rows,
        // not from the texture.
        const int size = int(rows.size());
        ASSERT_EQ(brush.Texture.Size(), QSize(size, size));
        // Painted offscreen over two tiles: the pattern repeats.
        QImage canvas(size * 2, size * 2, QImage::Format_ARGB32);
        // Black is neither the line nor the background colour, so a pixel the brush leaves out
        // fails the comparison.
        canvas.fill(Qt::black);
        {
            // The painter lives in a block of its own so that it has finished with the image
            // before the pixels are read.
            QPainter painter(&canvas);
            painter.fillRect(QRectF(0, 0, size * 2, size * 2), brush.ToQBrush(QRectF(0, 0, size * 2, size * 2)));
        }
        // The remainders fold both tiles onto the same rows. For the single hatch at rotation 0
        // the pattern is 3 high with its line in row 2, so blue is expected at y = 2 and again at
        // y = 5, where 5 % 3 = 2.
        for (int y = 0; y < size * 2; ++y)
            for (int x = 0; x < size * 2; ++x)
                ASSERT_EQ(canvas.pixel(x, y), rows[y % size][x % size] == u'.' ? 0xFF0000FFu : 0xFFFFFF00u)
                    << x << "," << y;
    }
}

TEST(ODSObjects, StylesShapesAndAnchors)
{
    // The gradient's angle is in tenths of a degree, so 900 is a quarter turn. The end intensity
    // of 50% darkens the end colour from blue 0xFF to 0x80. The dash pairs one short stroke with
    // one long one, which is matched to the dash-dot pen.
    const QByteArray styles =
        "<draw:gradient draw:name=\"G\" draw:start-color=\"#ff0000\" draw:end-color=\"#0000ff\" "
        "draw:end-intensity=\"50%\" draw:angle=\"900\"/>"
        "<draw:stroke-dash draw:name=\"D\" draw:dots1=\"1\" draw:dots1-length=\"0.02in\" draw:dots2=\"1\" "
        "draw:dots2-length=\"0.2in\"/>";
    const QByteArray automatic =
        "<style:style style:name=\"solid\" style:family=\"graphic\"><style:graphic-properties draw:fill=\"solid\" "
        "draw:fill-color=\"#ff0000\" svg:stroke-width=\"2pt\" svg:stroke-color=\"#000000\" "
        "style:protect=\"position size\"/></style:style>"
        "<style:style style:name=\"grad\" style:family=\"graphic\"><style:graphic-properties draw:fill=\"gradient\" "
        "draw:fill-gradient-name=\"G\" draw:stroke=\"dash\" draw:stroke-dash=\"D\"/></style:style>"
        "<style:style style:name=\"box\" style:family=\"graphic\"><style:graphic-properties "
        "draw:textarea-vertical-align=\"bottom\" fo:padding-left=\"0.1in\" fo:wrap-option=\"wrap\" "
        "draw:auto-grow-height=\"false\"/></style:style>";
    // Five objects come from this content: two shapes on the sheet, then a text frame, a picture
    // and a comment in cell A1. Just the second shape has a z-index, the picture's part is not in
    // the package, and the cell has a text of its own that must not end up in the comment.
    const QByteArray content =
        "<table:shapes>"
        "<draw:custom-shape draw:name=\"Rounded Rectangle 1\" draw:style-name=\"solid\" svg:width=\"1in\" "
        "svg:height=\"0.5in\" svg:x=\"0in\" svg:y=\"0in\"><text:p/><draw:enhanced-geometry draw:type=\"ellipse\"/>"
        "</draw:custom-shape>"
        "<draw:custom-shape draw:style-name=\"grad\" draw:z-index=\"0\" svg:width=\"1in\" svg:height=\"1in\" "
        "draw:transform=\"rotate (0.785398163397448) translate (1in 1in)\"/>"
        "</table:shapes><table:table-row><table:table-cell><draw:frame draw:style-name=\"box\" "
        "table:end-cell-address=\"S.D10\" table:end-x=\"0.1in\" table:end-y=\"0.2in\" svg:x=\"0.05in\" svg:y=\"0in\" "
        "svg:width=\"2in\" svg:height=\"1in\"><draw:text-box><text:p>Frame text</text:p></draw:text-box></draw:frame>"
        "<draw:frame svg:width=\"1in\" svg:height=\"1in\"><draw:image xlink:href=\"Pictures/missing.png\" "
        "xmlns:xlink=\"http://www.w3.org/1999/xlink\"/></draw:frame>"
        "<office:annotation svg:x=\"2in\" svg:y=\"0in\" svg:width=\"1in\" svg:height=\"0.5in\">"
        "<dc:creator xmlns:dc=\"http://purl.org/dc/elements/1.1/\">Ann</dc:creator><text:p>Note</text:p>"
        "</office:annotation><text:p>cell</text:p></table:table-cell></table:table-row>";
    TgmSpreadSheet book;
    Load(book, Package(styles, automatic, content));
    TgmSpreadSheetContainers& objects = Objects(book, 0);
    // The items below are reached by index and with unchecked casts, so the count has to be right
    // before going on.
    ASSERT_EQ(objects.Count(), 5);
    // The object with a z-index comes first; the others follow in order.
    auto* gradient = static_cast<TgmSpreadSheetShapeContainer*>(objects.Items(0));
    EXPECT_EQ(gradient->Shape()->Brush().Style, gpbsGradient);
    // A horizontal gradient on the page, in a box turned 45 degrees
    // counter-clockwise: across the box's diagonal.
    EXPECT_EQ(gradient->Shape()->Brush().GradientMode, gpbgmBackwardDiagonal);
    ASSERT_EQ(gradient->Shape()->Brush().GradientPoints.Count(), 2);
    EXPECT_EQ(gradient->Shape()->Brush().GradientPoints.Items(1).Color, 0xFF000080u);
    EXPECT_EQ(gradient->Shape()->Pen().Style, gppsDashDot);
    // The file's positive angle turns counter-clockwise while the workbook's turns clockwise, so
    // 0.785 radians become -45 degrees.
    EXPECT_NEAR(gradient->Transform()->RotationAngle(), -45, 1e-6);
    // The box turns about its top left corner before it moves. Its centre (48, 48) goes to about
    // (67.9, 0), and the shift by one inch each way puts it at (163.9, 96). The unturned 96 x 96
    // box around that point starts at (116, 48) after rounding.
    EXPECT_EQ(gradient->Calculator()->CalculateBounds(), TRect(116, 48, 212, 144));
    auto* ellipse = static_cast<TgmSpreadSheetShapeContainer*>(objects.Items(1));
    // "Rounded" in the name: the geometry's type decides.
    EXPECT_EQ(ellipse->Shape()->ShapeType(), stEllipse);
    EXPECT_EQ(ellipse->Shape()->Brush().Color, 0xFFFF0000u);
    EXPECT_EQ(ellipse->Shape()->Pen().Width, 3); // 2 pt is 2.67 pixels
    // The words "position" and "size" in the style's protect attribute each set one restriction.
    EXPECT_EQ(ellipse->Restrictions(), TgmSpreadSheetContainerRestrictions({crNoMove, crNoResize}));
    EXPECT_EQ(ellipse->Calculator()->CalculateBounds(), TRect(0, 0, 96, 48));
    auto* frame = dynamic_cast<TgmSpreadSheetTextBoxContainer*>(objects.Items(2));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->TextBox()->TextAsString(), QStringLiteral("Frame text"));
    EXPECT_EQ(frame->TextBox()->AlignVert(), taAlignBottom);
    // The left padding of 0.1 inch is 9.6 pixels, rounded to 10.
    EXPECT_EQ(frame->TextBox()->ContentOffsets().Left, 10);
    EXPECT_TRUE(frame->TextBox()->WordWrap());
    // An end cell address makes this a two-cell anchor. D10 is row 9 and column 3 from 0, and the
    // offsets of 0.1 and 0.2 inch inside it round from 9.6 to 10 and from 19.2 to 19.
    EXPECT_EQ(frame->AnchorType(), catTwoCell);
    EXPECT_EQ(frame->AnchorPoint1()->Cell()->RowIndex(), 0);
    EXPECT_EQ(frame->AnchorPoint2()->Cell()->RowIndex(), 9);
    EXPECT_EQ(frame->AnchorPoint2()->Cell()->ColumnIndex(), 3);
    EXPECT_EQ(frame->AnchorPoint2()->Offset(), QPoint(10, 19));
    auto* picture = dynamic_cast<TgmSpreadSheetPictureContainer*>(objects.Items(3));
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->Picture()->Empty()); // its part is missing: the load goes on
    TgmSpreadSheetCommentContainer* note = objects.FindCommentContainer(0, 0);
    ASSERT_NE(note, nullptr);
    // The creator element sits inside the annotation beside the paragraph, so it must be read as
    // the author and kept out of the text.
    EXPECT_EQ(note->TextBox()->TextAsString(), QStringLiteral("Note"));
    EXPECT_EQ(note->Author(), QStringLiteral("Ann"));
    EXPECT_FALSE(note->Visible());
    // Two inches are 192 pixels, and adding the width of 96 gives the right edge 288.
    EXPECT_EQ(note->Calculator()->CalculateBounds(), TRect(192, 0, 288, 48));
}

// Turned and mirrored drawings: their own box, angle and anchors. A
// slanted one keeps its size rather than take its outer box's end cell.
TEST(ODSObjects, TurnedDrawings)
{
    // In the first case the centre (48, 24) of the 96 x 48 box turns to (24, -48) and moves by
    // (96, 192) to (120, 144), which gives 72..168 by 120..168. The matrix case mirrors instead of
    // turning, so its angle stays 0. The unreadable "spin" leaves the plain x and y in force.
    const struct
    {
        const char* Attributes;
        bool InCell;
        TgmSpreadSheetContainerAnchorType Anchor;
        double Angle;
        bool Flipped;
        TRect Bounds; // empty: not compared
    } cases[] = {
        {"svg:width=\"1in\" svg:height=\"0.5in\" draw:transform=\"rotate (1.5707963267949) translate (1in 2in)\"",
         false, catAbsolute, -90, false, TRect(72, 120, 168, 168)},
        {"svg:width=\"1in\" svg:height=\"0.5in\" draw:transform=\"rotate (-3.14159265358979) translate (1in 1in)\"",
         false, catAbsolute, 180, false, TRect(0, 48, 96, 96)},
        {"svg:width=\"1in\" svg:height=\"1in\" draw:transform=\"matrix (1 0 0 -1 0in 1in)\"", false, catAbsolute, 0,
         true, TRect(0, 0, 96, 96)},
        {"svg:x=\"1in\" svg:y=\"0in\" svg:width=\"1in\" svg:height=\"1in\" draw:transform=\"spin (1)\"", false,
         catAbsolute, 0, false, TRect(96, 0, 192, 96)},
        {"table:end-cell-address=\"S.D10\" table:end-x=\"0in\" table:end-y=\"0in\" svg:width=\"1in\" "
         "svg:height=\"0.5in\" draw:transform=\"rotate (1.5707963267949) translate (0in 1in)\"",
         true, catTwoCell, -90, false, TRect()},
        {"table:end-cell-address=\"S.D10\" table:end-x=\"0in\" table:end-y=\"0in\" svg:width=\"1in\" "
         "svg:height=\"0.5in\" draw:transform=\"rotate (0.523598775598299) translate (0in 0.5in)\"",
         true, catOneCell, -30, false, TRect()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Attributes);
        const QByteArray rect = "<draw:rect " + QByteArray(c.Attributes) + "/>";
        // Where the drawing stands decides its anchor: under table:shapes it is placed on the
        // sheet as a whole, inside a cell it is tied to that cell. The last two cases carry the
        // same end cell, but the quarter turn keeps it as a two-cell anchor and the turn by 30
        // degrees does not.
        const QByteArray content =
            c.InCell ? "<table:table-row><table:table-cell>" + rect + "</table:table-cell></table:table-row>"
                     : "<table:shapes>" + rect + "</table:shapes>";
        TgmSpreadSheet book;
        Load(book, Package("", "", content));
        ASSERT_EQ(Objects(book, 0).Count(), 1);
        const TgmSpreadSheetContainer* object = Objects(book, 0).Items(0);
        EXPECT_EQ(object->AnchorType(), c.Anchor);
        EXPECT_NEAR(object->Transform()->RotationAngle(), c.Angle, 1e-6);
        EXPECT_EQ(object->Transform()->FlipVertically(), c.Flipped);
        if (!c.Bounds.IsEmpty()) {
            ExpectBoundsNear(object->Calculator()->CalculateBounds(), c.Bounds);
        }
        if (c.Anchor == catOneCell) { // its own size, 96 x 48
            // With a one-cell anchor the second anchor point's offset holds the width and height,
            // not a position.
            EXPECT_EQ(object->AnchorPoint2()->Offset(), QPoint(96, 48));
        }
    }
}

// Hidden and print-only objects stay hidden on the sheet.
TEST(ODSObjects, DisplayOfDrawings)
{
    // A missing attribute means shown. The value "printer" counts as hidden because the sheet is a
    // screen view, and the attribute is understood under both prefixes.
    const struct
    {
        const char* Attribute;
        bool Visible;
    } cases[] = {
        {"", true},
        {"drawooo:display=\"always\"", true},
        {"drawooo:display=\"screen\"", true},
        {"drawooo:display=\"none\"", false},
        {"drawooo:display=\"printer\"", false},
        {"draw:display=\"none\"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Attribute);
        // The drawooo prefix is declared on the element itself, so the attribute can be read
        // whichever namespaces the package's root declares.
        const QByteArray content = "<table:shapes><draw:rect xmlns:drawooo=\"http://openoffice.org/2010/draw\" " +
                                   QByteArray(c.Attribute) +
                                   " svg:x=\"0in\" svg:y=\"0in\" svg:width=\"1in\" svg:height=\"1in\"/></table:shapes>";
        TgmSpreadSheet book;
        Load(book, Package("", "", content));
        ASSERT_EQ(Objects(book, 0).Count(), 1);
        EXPECT_EQ(Objects(book, 0).Items(0)->Visible(), c.Visible);
    }
}

TEST(ODSObjectsHelper, ConversionsOfDrawings)
{
    // The element name settles an ellipse, a corner radius turns a plain rectangle into a rounded
    // one, and a custom shape goes by its geometry type. A type without a match, such as
    // mso-spt100, becomes a rectangle.
    struct
    {
        const char* Element;
        const char* Geometry;
        bool Radius;
        TgmSpreadSheetShapeType Type;
    } const shapes[] = {{"draw:ellipse", "", false, stEllipse},
                        {"draw:rect", "", false, stRect},
                        {"draw:rect", "", true, stRoundRect},
                        {"draw:custom-shape", "ooxml-roundRect", false, stRoundRect},
                        {"draw:custom-shape", "round-rectangle", false, stRoundRect},
                        {"draw:custom-shape", "ellipse", false, stEllipse},
                        {"draw:custom-shape", "mso-spt100", false, stRect}};
    for (const auto& c : shapes)
        EXPECT_EQ(TgmSpreadSheetODSHelper::DetectShapeType(c.Element, c.Geometry, c.Radius), c.Type)
            << c.Element << " " << c.Geometry;
    // A bare number is in tenths of a degree, so "900" and "90deg" are the same angle, and 100
    // gradians are a quarter turn as well. Text that isn't a number gives 0.
    struct
    {
        const char* Text;
        double Degrees;
    } const angles[] = {{"900", 90}, {"90deg", 90}, {"100grad", 90}, {"", 0}, {"x", 0}};
    for (const auto& c : angles)
        EXPECT_NEAR(TgmSpreadSheetODSHelper::StringToAngle(c.Text), c.Degrees, 1e-9) << c.Text;
    // Transforms apply in the order written; a positive rotation turns
    // counter-clockwise on the screen. Where (0, 0) and (96, 0) go:
    struct
    {
        const char* Text;
        bool Reads;
        QPointF Origin, XAxis;
    } const transforms[] = {
        {"rotate (1.5707963267949) translate (1in 0.5in)", true, {96, 48}, {96, -48}},
        {"translate (1in 0.5in) rotate (1.5707963267949)", true, {48, -96}, {48, -192}},
        {"rotate(90deg)", true, {0, 0}, {0, -96}},
        {"scale (2, 0.5) translate (10px 0)", true, {10, 0}, {202, 0}},
        {"matrix (0 1 -1 0 1in 0)", true, {96, 0}, {96, 96}},
        {"skewX (0.5) translate (1in 0)", true, {96, 0}, {192, 0}},
        {"", true, {0, 0}, {96, 0}},
        {"rotate (x)", false, {0, 0}, {96, 0}},
        {"spin (1)", false, {0, 0}, {96, 0}},
        {"translate (1in", false, {0, 0}, {96, 0}},
        {"translate (5 0)", false, {0, 0}, {96, 0}},
        {"translate (1e300in 0in) scale (1e300)", false, {0, 0}, {96, 0}},
    };
    for (const auto& c : transforms) {
        // Each text starts from a fresh identity transform. The texts that can't be read must
        // leave it so, which is why their expected points are the unmoved (0, 0) and (96, 0).
        QTransform transform;
        EXPECT_EQ(TgmSpreadSheetODSHelper::ParseTransform(c.Text, transform), c.Reads) << c.Text;
        for (const auto& [from, to] : {std::pair{QPointF(0, 0), c.Origin}, std::pair{QPointF(96, 0), c.XAxis}}) {
            const QPointF mapped = transform.map(from);
            EXPECT_NEAR(mapped.x(), to.x(), 1e-6) << c.Text;
            EXPECT_NEAR(mapped.y(), to.y(), 1e-6) << c.Text;
        }
    }
    // Words without a counterpart fall back to a usable value: an unknown fill is solid, and
    // justified text is aligned to the left.
    EXPECT_EQ(TgmSpreadSheetODSHelper::StringToFillStyle("bitmap"), sofmTexture);
    EXPECT_EQ(TgmSpreadSheetODSHelper::StringToFillStyle("other"), sofmSolid);
    EXPECT_EQ(TgmSpreadSheetODSHelper::StringToVerticalAlignment("middle"), taVerticalCenter);
    EXPECT_EQ(TgmSpreadSheetODSHelper::StringToAlignment("justify"), taLeftJustify);
}

// The author of a comment is the file's: one that names none keeps none,
// whoever opens the file.
TEST(ODSObjects, ACommentKeepsTheAuthorOfTheFileOrNone)
{
    // Each annotation declares the prefix itself, since both use elements from it.
    const QByteArray dc = "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"";
    TgmSpreadSheet book;
    // The two comments differ in one respect that matters: both have a date, but just the first,
    // in A1, has a creator. An author filled in from elsewhere during the load would show up in
    // the second, in B1.
    Load(book, Package("", "",
                       "<table:table-row><table:table-cell><office:annotation " + dc +
                           "><dc:creator>Ann</dc:creator><dc:date>2026-12-17T00:00:00</dc:date><text:p>Signed</text:p>"
                           "</office:annotation></table:table-cell><table:table-cell><office:annotation " + dc +
                           "><dc:date>2026-12-17T00:00:00</dc:date><text:p>Unsigned</text:p></office:annotation>"
                           "</table:table-cell></table:table-row>"));
    TgmSpreadSheetContainers& objects = Objects(book, 0);
    TgmSpreadSheetCommentContainer* signed_ = objects.FindCommentContainer(0, 0);
    // The row comes first and the column second, so (0, 1) is B1.
    TgmSpreadSheetCommentContainer* unsigned_ = objects.FindCommentContainer(0, 1);
    ASSERT_NE(signed_, nullptr);
    ASSERT_NE(unsigned_, nullptr);
    EXPECT_EQ(signed_->Author(), QStringLiteral("Ann"));
    EXPECT_EQ(unsigned_->TextBox()->TextAsString(), QStringLiteral("Unsigned"));
    // QString treats a null and an empty text as equal, so either form of "no author" passes.
    EXPECT_EQ(unsigned_->Author(), QString());
}
