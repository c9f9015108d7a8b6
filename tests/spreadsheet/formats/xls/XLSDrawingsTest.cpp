// Floating objects and comments through XLS files: every kind saved and read
// back equal, the drawing records other programs read, damaged drawing data
// read to a clear end, and LibreOffice's files both ways:
// libreoffice-objects.xls (made by make_objects_fixture.py) and what
// LibreOffice reads of ours (check_objects_with_libreoffice.py).

#include "XLSTestWorkbook.h"

#include "spreadsheet/formats/xls/XLSDrawing.h"
#include "spreadsheet/formats/xls/XLSFormat.h"
#include "spreadsheet/formats/xls/XLSRecords.h"
#include "spreadsheet/formats/xls/XLSWriter.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/model/styles/SharedImages.h"
#include "support/ContainerTestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using gmtest::Add;

using namespace xlstest;

// Goes through the public SaveToStream, so the bytes are a whole document that LoadDrawings can
// open again. WorkbookStream below stops earlier, at the bare records, for tests that look at
// single records.
QByteArray SaveDrawings(TgmCustomSpreadSheet& ABook)
{
    gmSpreadSheetRegisterXLSFormats();
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    ABook.SaveToStream(buffer, TgmSpreadSheetXLSFormat::Class());
    return buffer.data();
}

// AData is taken by value because QBuffer wants a non-const array to point at. The copy lives
// until the load is over. An exception from the load passes through to the caller, which the
// damaged-data test relies on.
void LoadDrawings(TgmCustomSpreadSheet& ABook, QByteArray AData)
{
    gmSpreadSheetRegisterXLSFormats();
    QBuffer buffer(&AData);
    buffer.open(QIODevice::ReadOnly);
    ABook.LoadFromStream(buffer, TgmSpreadSheetXLSFormat::Class());
}

// The workbook stream as the writer builds it.
QByteArray WorkbookStream(TgmCustomSpreadSheet& ABook)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    // The writer is given a device, but the result is taken from WorkbookData(), so the records
    // can be walked from byte 0 without whatever container surrounds them in a saved file.
    TgmSpreadSheetXLSWriter writer(&ABook, &buffer);
    writer.WriteData();
    return writer.WorkbookData();
}

struct TDrawingRecord
{
    quint16 ID;
    QByteArray Body;
};

// Splits a stream into its records, of every ID and not just the drawing ones. A record is a
// 4-byte little-endian header (ID, then body size) and the body, so one with a size of 8 moves the
// position on by 12.
std::vector<TDrawingRecord> DrawingRecords(const QByteArray& AStream)
{
    std::vector<TDrawingRecord> result;
    // Needs a whole header to go on, so up to 3 stray bytes at the end are ignored. A last record
    // cut short is kept with the bytes that are left, since mid() clips to the end.
    for (qsizetype pos = 0; pos + 4 <= AStream.size();) {
        const auto* d = reinterpret_cast<const uchar*>(AStream.constData() + pos);
        const quint16 id = qFromLittleEndian<quint16>(d);
        const quint16 size = qFromLittleEndian<quint16>(d + 2);
        result.push_back({id, AStream.mid(pos + 4, size)});
        pos += 4 + size;
    }
    return result;
}

// Encodes a one-colour picture and loads the encoded bytes, so the result comes from real file
// data in the chosen format. Passing "BMP" gives a picture that the writer has to convert.
TgmSmartImage MakeImage(QRgb AColor, const char* AFormat = "PNG", int AWidth = 4, int AHeight = 3)
{
    QImage image(AWidth, AHeight, QImage::Format_RGB32);
    image.fill(AColor);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, AFormat);
    TgmSmartImage result;
    result.LoadFromData(data);
    return result;
}

// Repeats a phrase of 26 characters 231 times, giving 6006. As Cyrillic takes two bytes a
// character, that is about 12000 bytes, more than the 8224 a BIFF8 record can hold, so the text
// has to be split over several records.
QString LongText()
{
    QString text;
    while (text.size() < 6000)
        text += QStringLiteral("Длинный текст примечания. ");
    return text;
}

struct XLSDrawingsTest : ::testing::Test
{
    TgmSpreadSheet Book;

    // Every kind XLS holds, on two sheets.
    void Fill()
    {
        // What is added here, and in which order, is relied on elsewhere: the round-trip test
        // expects the two pictures at items 0 and 1, and LibreOfficeReadsOurObjectsInTheirPlaces
        // compares this content with a stored JSON file. After a change here that JSON has to be
        // made anew.
        TgmSpreadSheetTableView* sheet = Book.ActiveSheetAsTable();
        const TgmSmartImage image = MakeImage(qRgb(10, 200, 30));
        Add<TgmSpreadSheetPictureContainer>(sheet, TRect(10, 10, 110, 85))->Picture()->SetImage(&image);
        // The same image as above under another anchor type. With the absolute anchor of the
        // ellipse below, a reader that gave objects a single anchor type would be noticed.
        Add<TgmSpreadSheetPictureContainer>(sheet, TRect(200, 10, 300, 85), catOneCell)->Picture()->SetImage(&image);

        auto* gradient = Add<TgmSpreadSheetShapeContainer>(sheet, TRect(20, 120, 220, 180), catAbsolute);
        TgmGPBrush brush;
        brush.Style = gpbsGradient;
        brush.Color = 0xFFFF0000;
        brush.GradientMode = gpbgmBackwardDiagonal;
        brush.GradientPoints.Add(0, 0xFFFF0000);
        // A stop in the middle, so a save that kept just the two end colours would make the
        // brushes differ.
        brush.GradientPoints.Add(0.5, 0xFFFFFFFF);
        brush.GradientPoints.Add(1, 0xFF0000FF);
        gradient->Shape()->SetBrush(brush);
        gradient->Shape()->SetShapeType(stEllipse);
        TgmGPPen pen;
        pen.Style = gppsDashDot;
        pen.Width = 3;
        pen.Brush.Color = 0xFF123456;
        gradient->Shape()->SetPen(pen);
        gradient->SetName(QStringLiteral("Овал 2"));
        TgmSpreadSheetHyperlink link(sheet->Hyperlinks());
        link.SetValue(QStringLiteral("https://example.org/"));
        link.SetScreenTip(QStringLiteral("Подсказка"));
        gradient->SetHyperlink(&link);

        auto* translucent = Add<TgmSpreadSheetShapeContainer>(sheet, TRect(40, 300, 90, 330));
        TgmGPBrush half;
        // Colours are alpha, red, green, blue from the top byte down: alpha 0x80 is 128 of 255,
        // about half-transparent green.
        half.Color = 0x8000FF00;
        translucent->Shape()->SetBrush(half);
        translucent->Shape()->SetShapeType(stRoundRect);
        translucent->Transform()->SetRotationAngle(30);

        auto* box = Add<TgmSpreadSheetTextBoxContainer>(sheet, TRect(400, 20, 520, 90));
        box->TextBox()->SetTextAsString(QStringLiteral("Текст в рамке"));
        // Four different margins, so that two sides swapped on the way through the file show up as
        // a difference.
        box->TextBox()->SetContentOffsets(TRect(4, 5, 6, 7));
        box->TextBox()->SetAlignHorz(taCenter);
        box->TextBox()->SetAlignVert(taAlignBottom);
        box->TextBox()->SetWordWrap(false);
        auto font = Book.CellStyles()->Fonts()->CreateFont();
        // ExpectSameObject compares fonts just where the expected name is Arial, so giving this
        // font another name would silently switch that check off.
        font->Name = QStringLiteral("Arial");
        font->Size = 14;
        font->Style = TuiFontStyles({fsBold});
        // AddFont takes over ownership of the font. After the move the local pointer is empty, and
        // only the handle that AddFont returns may be used.
        box->TextBox()->SetFont(Book.CellStyles()->Fonts()->AddFont(std::move(font)));

        TgmSpreadSheetCommentContainer* comment = sheet->Containers()->AddCommentContainer(sheet->CreateCell(4, 2));
        comment->SetAuthor(QStringLiteral("Иван Петров"));
        comment->TextBox()->SetTextAsString(LongText());
        // Hidden here and shown on the second sheet, so both states are saved and read back.
        comment->SetVisible(false);

        auto* second = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet(QStringLiteral("Второй")));
        Add<TgmSpreadSheetPictureContainer>(second, TRect(30, 40, 90, 100))->Picture()->SetImage(&image);
        TgmSpreadSheetCommentContainer* shown = second->Containers()->AddCommentContainer(second->CreateCell(1, 1));
        shown->SetAuthor(QStringLiteral("Anna"));
        // The text itself begins with the author's name and a line break. It must come back whole,
        // with neither the name taken off nor a second one put in front.
        shown->TextBox()->SetTextAsString(QStringLiteral("Anna:\nshown"));
        shown->SetVisible(true);
    }
};

// The kind checks below are separate ifs and not a chain, so an object is compared under each kind
// it belongs to: a picture goes through the shape block and the picture block. A failed ASSERT
// leaves just this function, so the caller still goes on to the next object.
void ExpectSameObject(const TgmSpreadSheetContainer& AExpected, const TgmSpreadSheetContainer& AActual, int AIndex)
{
    SCOPED_TRACE(AIndex);
    EXPECT_EQ(AActual.GetClass().Name, AExpected.GetClass().Name);
    EXPECT_EQ(AActual.AnchorType(), AExpected.AnchorType());
    EXPECT_EQ(AActual.Visible(), AExpected.Visible());
    EXPECT_EQ(AActual.Name(), AExpected.Name());
    // Fatal, because the lines below use both links once the expected one exists.
    ASSERT_EQ(AActual.Hyperlink() != nullptr, AExpected.Hyperlink() != nullptr);
    if (AExpected.Hyperlink()) {
        EXPECT_EQ(AActual.Hyperlink()->Value(), AExpected.Hyperlink()->Value());
        EXPECT_EQ(AActual.Hyperlink()->ScreenTip(), AExpected.Hyperlink()->ScreenTip());
    }
    // Drawing data holds an angle in 1/65536 of a degree, so 1e-3 leaves ample room for rounding
    // and still catches a wrong angle.
    EXPECT_NEAR(AActual.Transform()->RotationAngle(), AExpected.Transform()->RotationAngle(), 1e-3);
    const TRect expected = AExpected.Calculator()->CalculateBounds();
    const TRect actual = AActual.Calculator()->CalculateBounds();
    // Offsets are stored in 1/1024 of a column and 1/256 of a row.
    EXPECT_NEAR(actual.Left, expected.Left, 1);
    EXPECT_NEAR(actual.Top, expected.Top, 1);
    EXPECT_NEAR(actual.Right, expected.Right, 1);
    EXPECT_NEAR(actual.Bottom, expected.Bottom, 1);
    if (auto* shape = dynamic_cast<const TgmSpreadSheetShapeContainer*>(&AExpected)) {
        auto& copy = static_cast<const TgmSpreadSheetShapeContainer&>(AActual);
        EXPECT_EQ(copy.Shape()->ShapeType(), shape->Shape()->ShapeType());
        // A picture is also a shape container, but its brush and pen are left out of the
        // comparison; only its shape type is checked here.
        if (!dynamic_cast<const TgmSpreadSheetPictureContainer*>(&AExpected)) {
            EXPECT_TRUE(copy.Shape()->Brush().IsEqual(shape->Shape()->Brush()));
            EXPECT_TRUE(copy.Shape()->Pen().IsEqual(shape->Shape()->Pen()));
        }
    }
    if (auto* picture = dynamic_cast<const TgmSpreadSheetPictureContainer*>(&AExpected)) {
        auto& copy = static_cast<const TgmSpreadSheetPictureContainer&>(AActual);
        ASSERT_NE(copy.Picture()->Image(), nullptr);
        EXPECT_TRUE(copy.Picture()->Image()->IsEqual(*picture->Picture()->Image()));
    }
    if (auto* text = dynamic_cast<const TgmSpreadSheetCustomTextBoxContainer*>(&AExpected)) {
        auto& copy = static_cast<const TgmSpreadSheetCustomTextBoxContainer&>(AActual);
        EXPECT_EQ(copy.TextBox()->TextAsString(), text->TextBox()->TextAsString());
        EXPECT_EQ(copy.TextBox()->AlignHorz(), text->TextBox()->AlignHorz());
        EXPECT_EQ(copy.TextBox()->AlignVert(), text->TextBox()->AlignVert());
        EXPECT_EQ(copy.TextBox()->WordWrap(), text->TextBox()->WordWrap());
        EXPECT_EQ(copy.TextBox()->ContentOffsets(), text->TextBox()->ContentOffsets());
        const TgmSpreadSheetFontHandle* expected = text->TextBox()->Font();
        const TgmSpreadSheetFontHandle* actual = copy.TextBox()->Font();
        // Only a font set on purpose, as Fill does with Arial, is compared. For other texts a
        // different font, or none at all, is accepted.
        if (expected && expected->Name == QStringLiteral("Arial")) {
            ASSERT_NE(actual, nullptr);
            EXPECT_EQ(actual->Name, expected->Name);
            EXPECT_EQ(actual->Size, expected->Size);
            EXPECT_EQ(actual->Style, expected->Style);
        }
    }
    if (auto* comment = dynamic_cast<const TgmSpreadSheetCommentContainer*>(&AExpected)) {
        auto& copy = static_cast<const TgmSpreadSheetCommentContainer&>(AActual);
        EXPECT_EQ(copy.Author(), comment->Author());
        ASSERT_NE(copy.Cell(), nullptr);
        EXPECT_EQ(copy.Cell()->RowIndex(), comment->Cell()->RowIndex());
        EXPECT_EQ(copy.Cell()->ColumnIndex(), comment->Cell()->ColumnIndex());
    }
}

// Objects are paired by index, so a load that kept them all but changed their order fails too. The
// counts are fatal checks because the loops index both books up to the expected count.
void ExpectSameObjects(TgmCustomSpreadSheet& AExpected, TgmCustomSpreadSheet& AActual)
{
    ASSERT_EQ(AActual.SheetCount(), AExpected.SheetCount());
    for (int s = 0; s < AExpected.SheetCount(); ++s) {
        auto* expected = static_cast<TgmSpreadSheetTableView*>(AExpected.Sheets(s));
        auto* actual = static_cast<TgmSpreadSheetTableView*>(AActual.Sheets(s));
        ASSERT_EQ(actual->Containers()->Count(), expected->Containers()->Count()) << s;
        EXPECT_EQ(actual->Containers()->CommentCount(), expected->Containers()->CommentCount()) << s;
        for (int i = 0; i < expected->Containers()->Count(); ++i)
            ExpectSameObject(*expected->Containers()->Items(i), *actual->Containers()->Items(i), i);
    }
}

TEST_F(XLSDrawingsTest, EveryKindSurvivesASaveAndAnOpen)
{
    Fill();
    const QByteArray saved = SaveDrawings(Book);
    TgmSpreadSheet loaded;
    LoadDrawings(loaded, saved);
    ExpectSameObjects(Book, loaded);

    // The picture shared by three objects is one picture after the load.
    auto* sheet = static_cast<TgmSpreadSheetTableView*>(loaded.Sheets(0));
    auto* p1 = static_cast<TgmSpreadSheetPictureContainer*>(sheet->Containers()->Items(0));
    auto* p2 = static_cast<TgmSpreadSheetPictureContainer*>(sheet->Containers()->Items(1));
    // Compares the handles themselves and not the pixels: equal pictures held as two copies would
    // pass ExpectSameObjects but fail here.
    EXPECT_EQ(p1->Picture()->ImageHandle(), p2->Picture()->ImageHandle());

    // A second round trip changes nothing: no object, stop or rule grows.
    TgmSpreadSheet again;
    // This saves the loaded book, not the first one, yet the result is compared with the first.
    // Small losses from two saves therefore add up and must still stay within the tolerance of one
    // pixel.
    LoadDrawings(again, SaveDrawings(loaded));
    ExpectSameObjects(Book, again);
}

// The smallest metafiles: a header and the end record.
QByteArray TinyEMF()
{
    // The sizes in the data must agree with what is written. The first loop puts out 27 values of
    // 4 bytes, the 108 that the second value declares; the second loop puts out 5, or 20 bytes.
    // Together they make the 128 that stands thirteenth in the header, so adding a value means
    // changing these numbers too.
    QByteArray data;
    for (quint32 v : {1u, 108u, 0u, 0u, 99u, 49u, 0u, 0u, 2646u, 1323u, 0x464D4520u, 0x10000u, 128u, 2u, 1u, 0u, 0u,
                      0u, 0u, 1920u, 1080u, 508u, 285u, 0u, 0u, 0u, 508000u})
        PutDWord(data, v);
    for (quint32 v : {14u, 20u, 0u, 16u, 20u})
        PutDWord(data, v);
    return data;
}

QByteArray TinyWMF()
{
    QByteArray records;
    for (quint16 v : {1, 9, 0x300, 12, 0, 0, 0, 3, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})
        PutWord(records, v);
    // Only the first 12 words, 24 bytes, are used, which is the length in words that the fourth
    // value declares. The sizes passed are 1440 * 635 = 914400, the number of EMUs in an inch, and
    // half of that.
    return gmXLSMakePlaceableWMF(records.left(24), 1440 * 635, 720 * 635);
}

// Compares the files byte for byte, so a metafile may be packed for storage but must not be drawn
// or encoded anew on the way.
TEST_F(XLSDrawingsTest, MetafilesKeepTheirBytes)
{
    TgmSpreadSheetTableView* sheet = Book.ActiveSheetAsTable();
    const std::vector<QByteArray> files = {TinyEMF(), TinyWMF()};
    for (size_t i = 0; i < files.size(); ++i) {
        TgmSmartImage image;
        image.LoadFromRawData(files[i]);
        // The tops are 10 and 110 with a height of 80, so the pictures do not overlap.
        const int top = 10 + int(i) * 100;
        Add<TgmSpreadSheetPictureContainer>(sheet, TRect(10, top, 110, top + 80))->Picture()->SetImage(&image);
    }
    TgmSpreadSheet loaded;
    LoadDrawings(loaded, SaveDrawings(Book));
    TgmSpreadSheetContainers& list = *loaded.ActiveSheetAsTable()->Containers();
    ASSERT_EQ(list.Count(), int(files.size()));
    for (size_t i = 0; i < files.size(); ++i) {
        auto* picture = static_cast<TgmSpreadSheetPictureContainer*>(list.Items(int(i)));
        ASSERT_NE(picture->Picture()->Image(), nullptr) << i;
        EXPECT_EQ(picture->Picture()->Image()->Data(), files[i]) << i;
    }
}

// Uses the same content and comparison as the plain round trip. If this test fails while that one
// passes, the fault lies in how drawing records are encrypted or decrypted. LoadDrawings has no
// way to give a password, hence the default one.
TEST_F(XLSDrawingsTest, ObjectsSurviveAnEncryptedFile)
{
    Fill();
    // The default password opens without asking.
    Book.SetPassword(QStringLiteral("VelvetSweatshop"));
    TgmSpreadSheet loaded;
    LoadDrawings(loaded, SaveDrawings(Book));
    ExpectSameObjects(Book, loaded);
}

TEST_F(XLSDrawingsTest, WritesFileForLibreOffice)
{
    // Makes a file instead of checking one, and is skipped unless the variable names a path. It is
    // the first step in renewing the JSON that LibreOfficeReadsOurObjectsInTheirPlaces reads;
    // check_objects_with_libreoffice.py then says what LibreOffice finds in the file.
    const QString path = qEnvironmentVariable("GM_XLS_OBJECTS_FIXTURE");
    if (path.isEmpty())
        GTEST_SKIP();
    Fill();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(SaveDrawings(Book));
}

TEST_F(XLSDrawingsTest, TheDrawingRecordsAreLaidOutAsReadersExpect)
{
    TgmSpreadSheetTableView* sheet = Book.ActiveSheetAsTable();
    auto* box = Add<TgmSpreadSheetTextBoxContainer>(sheet, TRect(10, 10, 100, 60));
    box->TextBox()->SetTextAsString(QStringLiteral("abc"));
    // A BMP on purpose: the checks on the blip store below expect it to have become a PNG. The
    // hidden picture shares this image, so counting it by mistake would raise the use count to 2.
    const TgmSmartImage bmp = MakeImage(qRgb(1, 2, 3), "BMP");
    Add<TgmSpreadSheetPictureContainer>(sheet, TRect(120, 10, 200, 60))->Picture()->SetImage(&bmp);
    auto* hidden = Add<TgmSpreadSheetPictureContainer>(sheet, TRect(120, 80, 200, 120));
    hidden->Picture()->SetImage(&bmp);
    hidden->SetVisible(false);
    auto* rotated = Add<TgmSpreadSheetShapeContainer>(sheet, TRect(10, 200, 60, 250));
    // More than a full turn, to see the angle brought into range: 450 - 360 = 90. This shape must
    // stay the last one added, because the property search below looks in the last property table.
    rotated->Transform()->SetRotationAngle(450);
    TgmGPBrush half;
    half.Color = 0x80FF0000;
    rotated->Shape()->SetBrush(half);

    const std::vector<TDrawingRecord> records = DrawingRecords(WorkbookStream(Book));
    std::vector<quint16> sheetIDs;
    QByteArray group;
    QByteArray drawing;
    int firstDrawing = -1;
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].ID == gmXLSMsoDrawingGroup)
            group = records[i].Body;
        if (records[i].ID == gmXLSMsoDrawing && firstDrawing < 0)
            firstDrawing = int(i);
        // Stands after firstDrawing is set, so the first drawing record is itself the first of the
        // ten IDs collected.
        if (firstDrawing >= 0 && sheetIDs.size() < 10)
            sheetIDs.push_back(records[i].ID);
        // The drawing is one tree of nested records, cut into pieces wherever an Obj or TxO record
        // has to come between. Joining the bodies puts the tree together again, so its lengths can
        // be checked against the whole.
        if (records[i].ID == gmXLSMsoDrawing)
            drawing += records[i].Body;
    }
    // The text box, its client text box and text, then the picture, then
    // the shape; the hidden picture is left out.
    const std::vector<quint16> expected = {gmXLSMsoDrawing, gmXLSObj,        gmXLSMsoDrawing, gmXLSTxO,
                                           0x003C,          0x003C,          gmXLSMsoDrawing, gmXLSObj,
                                           gmXLSMsoDrawing, gmXLSObj};
    // 0x003C is the Continue record. The TxO is followed by two of them, the first with the
    // characters and the second with the formatting runs.
    EXPECT_EQ(sheetIDs, expected);
    // The sheet's drawing covers every drawing byte of the sheet.
    const auto* d = reinterpret_cast<const uchar*>(drawing.constData());
    // A drawing record starts with 8 bytes: version and instance, type at offset 2, and the length
    // of the rest at offset 4. The outer container therefore declares the total minus 8.
    EXPECT_EQ(qFromLittleEndian<quint16>(d + 2), gmMSODgContainer);
    EXPECT_EQ(qFromLittleEndian<quint32>(d + 4), quint32(drawing.size() - 8));
    // The group container starts at 24, after the outer header of 8 bytes and a record of 8 + 8.
    // Its type is then at 26 and its length at 28. It runs to the end of the drawing, hence the
    // total minus 32.
    EXPECT_EQ(qFromLittleEndian<quint16>(d + 26), gmMSOSpgrContainer);
    EXPECT_EQ(qFromLittleEndian<quint32>(d + 28), quint32(drawing.size() - 32));
    // One PNG in the blip store (the BMP converted), used once.
    ASSERT_FALSE(group.isEmpty());
    // The bytes are a blip entry's header in little-endian order: 0x0062 is version 2 with
    // instance 6, and 0xF007 is the type. The 8 added below skips this header to reach the entry's
    // fields.
    const int bse = group.indexOf(QByteArray::fromHex("6200 07f0"));
    ASSERT_GE(bse, 0);
    const auto* b = reinterpret_cast<const uchar*>(group.constData() + bse + 8);
    EXPECT_EQ(b[0], 6);
    // The use count follows 2 kind bytes, a 16-byte identifier, a 2-byte tag and a 4-byte size: 2
    // + 16 + 2 + 4 = 24. It is 1 although two objects have the image, as the hidden one is not
    // written.
    EXPECT_EQ(qFromLittleEndian<quint32>(b + 24), 1u);
    EXPECT_EQ(group.indexOf(QByteArray::fromHex("6200 07f0"), bse + 1), -1);
    // Rotation 450 degrees is 90; the half-transparent fill keeps its
    // colour whole and says its opacity apart.
    const auto property = [&drawing](quint16 AID) -> qint64 {
        QByteArray key(2, '\0');
        qToLittleEndian(AID, key.data());
        for (qsizetype at = drawing.lastIndexOf(QByteArray::fromHex("0b f0"));; ) {
            const qsizetype found = drawing.indexOf(key, at);
            if (found < 0)
                return -1;
            if ((found - at) % 6 == 0)
                return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(drawing.constData() + found + 2));
            at = found + 1;
        }
    };
    // Angles are fixed-point numbers with 16 bits of fraction, so 90 degrees is 90 * 65536 =
    // 5898240.
    EXPECT_EQ(property(gmMSOPropRotation), 90 * 65536);
    // Red sits in the lowest byte here, while in the brush colour 0x80FF0000 it is the second byte
    // from the top. The alpha byte 0x80 must not show up in this value; it is checked as the
    // opacity below.
    EXPECT_EQ(property(gmMSOPropFillColor), 0x0000FF);
    EXPECT_EQ(property(gmMSOPropFillOpacity), qint64(gmXLSAlphaToOpacity(128)));
}

TEST_F(XLSDrawingsTest, ANoteKeepsItsAuthorInUTF16AndItsShownState)
{
    TgmSpreadSheetTableView* sheet = Book.ActiveSheetAsTable();
    TgmSpreadSheetCommentContainer* comment = sheet->Containers()->AddCommentContainer(sheet->CreateCell(2, 3));
    comment->SetAuthor(QStringLiteral("Пётр"));
    comment->SetVisible(false);
    for (const TDrawingRecord& record : DrawingRecords(WorkbookStream(Book))) {
        if (record.ID != gmXLSNote)
            continue;
        const auto* d = reinterpret_cast<const uchar*>(record.Body.constData());
        // The record holds the row at 0, the column at 2, the flags at 4 (0 for a hidden note),
        // the author's length in characters at 8, a byte that is 1 for two-byte characters at 10,
        // and the name from 11. The 2 and 3 are the cell the comment was put on.
        EXPECT_EQ(qFromLittleEndian<quint16>(d), 2);
        EXPECT_EQ(qFromLittleEndian<quint16>(d + 2), 3);
        EXPECT_EQ(qFromLittleEndian<quint16>(d + 4), 0);
        EXPECT_EQ(qFromLittleEndian<quint16>(d + 8), 4);
        EXPECT_EQ(d[10], 1);
        EXPECT_EQ(qFromLittleEndian<quint16>(d + 11), QChar(u'П').unicode());
        // The first Note record decides the test. The failure below is reached only when the
        // stream has none.
        return;
    }
    FAIL() << "no Note record";
}

TEST_F(XLSDrawingsTest, ACommentBeyondTheFormatsGridIsLeftOutWithAWarning)
{
    TgmSpreadSheetTableView* sheet = Book.ActiveSheetAsTable();
    // An XLS sheet has 65536 rows and 256 columns. Row 70000 is too far down and column 300 too
    // far right, so each limit is tried by itself, and the comment at 3, 3 must remain.
    sheet->Containers()->AddCommentContainer(sheet->CreateCell(70000, 1));
    sheet->Containers()->AddCommentContainer(sheet->CreateCell(3, 300));
    sheet->Containers()->AddCommentContainer(sheet->CreateCell(3, 3));
    const QByteArray saved = SaveDrawings(Book);
    // The two cells are said apart from their comments.
    const QStringList warnings = Book.TakeFilerWarnings();
    // One warning counts the cells left out and the other the comments. Both counts are 2, which
    // is why both texts must begin with that digit.
    ASSERT_EQ(warnings.size(), 2);
    for (const QString& warning : warnings)
        EXPECT_TRUE(warning.startsWith(u'2')) << warning.toStdString();
    TgmSpreadSheet loaded;
    LoadDrawings(loaded, saved);
    TgmSpreadSheetContainers& list = *loaded.ActiveSheetAsTable()->Containers();
    ASSERT_EQ(list.CommentCount(), 1);
    EXPECT_NE(list.FindCommentContainer(3, 3), nullptr);
}

// ---------------------------------------------------------------------------
// LibreOffice both ways. Its column widths differ a little from ours, so
// positions are compared as a cell and the fraction of it.

QByteArray DrawingsFixture(const QString& AName)
{
    QFile file(QStringLiteral(GM_TEST_DATA_DIR "/xls/") + AName);
    // Not an ASSERT, since those cannot be used in a function that returns a value. If the file is
    // missing, the test goes on with empty data and fails at its next check.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << AName.toStdString();
    return file.readAll();
}

// A place on one axis, counted in cells: index 2 with fraction 0.5 is the middle of the third
// column. This stays comparable when two programs give the same column different widths.
struct TCellPoint
{
    int Index;
    double Fraction;
};

// The cell and fraction of a coordinate along the starts of LibreOffice's
// cells.
TCellPoint LibreOfficePoint(const std::vector<double>& AStarts, double AValue)
{
    int i = 0;
    // Stops one short of the last start, so the next start read below exists; the list needs at
    // least two values in rising order. With columns 2256 wide, 6000 lies past the start at 4512
    // and before the one at 6768, so the index is 2.
    while (i + 2 < int(AStarts.size()) && AStarts[size_t(i + 1)] <= AValue)
        ++i;
    // For 6000 this gives (6000 - 4512) / 2256, about 0.66. A value beyond the last start gets a
    // fraction above 1, which still adds up to a usable place.
    return {i, (AValue - AStarts[size_t(i)]) / (AStarts[size_t(i + 1)] - AStarts[size_t(i)])};
}

// The same of one of our pixel coordinates.
TCellPoint OurPoint(TgmSpreadSheetTableView& ASheet, int AValue, bool AColumn)
{
    int row = 0, column = 0;
    // The other coordinate is 0, so the point is looked up along the sheet's top or left edge and
    // only the wanted one of row and column is used.
    const QPoint point = AColumn ? QPoint(AValue, 0) : QPoint(0, AValue);
    ASheet.GetCellAtAbsolutePoint(point, row, column);
    const TRect cell = ASheet.GetCellAbsoluteBounds(row, column, false);
    if (AColumn)
        return {column, double(AValue - cell.Left) / cell.Width()};
    return {row, double(AValue - cell.Top) / cell.Height()};
}

// Compares index and fraction as one number, so cell 2 at fraction 1.0 and cell 3 at 0.0 are both
// 3. The tolerance is a twentieth of a cell, not a number of pixels.
void ExpectSamePlace(const TCellPoint& AExpected, const TCellPoint& AActual, const char* AWhat)
{
    // A point on a cell's edge may be read as the end of the cell before.
    const double expected = AExpected.Index + AExpected.Fraction;
    const double actual = AActual.Index + AActual.Fraction;
    EXPECT_NEAR(actual, expected, 0.05) << AWhat;
}

std::vector<double> Starts(const QJsonArray& AArray)
{
    std::vector<double> result;
    for (const QJsonValue& value : AArray)
        result.push_back(value.toDouble());
    return result;
}

TEST(XLSDrawingsLibreOfficeTest, ReadsTheObjectsOfLibreOfficesFile)
{
    TgmSpreadSheet book;
    LoadDrawings(book, DrawingsFixture(QStringLiteral("libreoffice-objects.xls")));
    ASSERT_EQ(book.SheetCount(), 2);
    // As make_objects_fixture.py placed them (1/100 mm) on LibreOffice's
    // cells of 2256 by 452.
    struct TObject
    {
        const TgmSpreadSheetContainerClass* Class;
        double X, Y, Width, Height;
        QSize Pixels;
    };
    const std::vector<std::vector<TObject>> expected = {
        {{&TgmSpreadSheetPictureContainer::Class(), 1000, 1000, 4000, 3000, QSize(40, 30)},
         {&TgmSpreadSheetShapeContainer::Class(), 6000, 1000, 3000, 2000, {}},
         {&TgmSpreadSheetShapeContainer::Class(), 1000, 5000, 2500, 2500, {}},
         {&TgmSpreadSheetTextBoxContainer::Class(), 6000, 5000, 4000, 1500, {}}},
        {{&TgmSpreadSheetPictureContainer::Class(), 2000, 2000, 2000, 5000, QSize(20, 50)}},
    };
    std::vector<double> columns, rows;
    // 40 starts reach far beyond the furthest object: the right edges end at 10000 and the bottom
    // edges at 7500.
    for (int i = 0; i < 40; ++i) {
        columns.push_back(2256.0 * i);
        rows.push_back(451.6 * i);
    }
    for (int s = 0; s < 2; ++s) {
        auto* sheet = static_cast<TgmSpreadSheetTableView*>(book.Sheets(s));
        int shape = 0;
        for (int i = 0; i < sheet->Containers()->Count(); ++i) {
            TgmSpreadSheetContainer* c = sheet->Containers()->Items(i);
            // Comments are containers too, but they are checked separately below. The index into
            // the expected list therefore counts only the other objects.
            if (dynamic_cast<TgmSpreadSheetCommentContainer*>(c))
                continue;
            ASSERT_LT(shape, int(expected[size_t(s)].size()));
            const TObject& e = expected[size_t(s)][size_t(shape++)];
            SCOPED_TRACE(testing::Message() << s << ":" << i);
            // Compares the addresses of the class objects, so the exact class is asked for; a text
            // box read as a plain shape would fail.
            EXPECT_EQ(&c->GetClass(), e.Class);
            const TRect r = c->Calculator()->CalculateBounds();
            ExpectSamePlace(LibreOfficePoint(columns, e.X), OurPoint(*sheet, r.Left, true), "left");
            ExpectSamePlace(LibreOfficePoint(rows, e.Y), OurPoint(*sheet, r.Top, false), "top");
            ExpectSamePlace(LibreOfficePoint(columns, e.X + e.Width), OurPoint(*sheet, r.Right, true), "right");
            ExpectSamePlace(LibreOfficePoint(rows, e.Y + e.Height), OurPoint(*sheet, r.Bottom, false), "bottom");
            if (auto* picture = dynamic_cast<TgmSpreadSheetPictureContainer*>(c)) {
                ASSERT_NE(picture->Picture()->Image(), nullptr);
                EXPECT_EQ(picture->Picture()->Image()->Size(), e.Pixels);
            }
        }
        // The check at the top of the loop catches objects too many, and this one catches objects
        // missing.
        EXPECT_EQ(shape, int(expected[size_t(s)].size()));
    }
    auto* first = static_cast<TgmSpreadSheetTableView*>(book.Sheets(0));
    std::vector<TgmSpreadSheetContainer*> objects;
    for (int i = 0; i < first->Containers()->Count(); ++i)
        if (!dynamic_cast<TgmSpreadSheetCommentContainer*>(first->Containers()->Items(i)))
            objects.push_back(first->Containers()->Items(i));
    // The fixed indexes below follow the order of the expected list for the first sheet: picture,
    // rectangle, ellipse, text box.
    ASSERT_EQ(objects.size(), 4u);
    auto* text = static_cast<TgmSpreadSheetTextBoxContainer*>(objects[3]);
    EXPECT_EQ(text->TextBox()->TextAsString(), QStringLiteral("Текст в рамке"));
    auto* rectangle = static_cast<TgmSpreadSheetShapeContainer*>(objects[1]);
    EXPECT_EQ(rectangle->Shape()->Brush().Color, 0xFF00FF00u);
    EXPECT_EQ(rectangle->Shape()->Pen().Brush.Color, 0xFF000080u);
    auto* ellipse = static_cast<TgmSpreadSheetShapeContainer*>(objects[2]);
    EXPECT_EQ(ellipse->Shape()->ShapeType(), stEllipse);
    EXPECT_EQ(ellipse->Shape()->Brush().Color, 0xFFFFCC00u);
    struct TComment
    {
        int Sheet, Row, Column;
        QString Text;
        bool Shown;
    };
    const std::vector<TComment> comments = {{0, 1, 1, QStringLiteral("Проверить сумму"), false},
                                            {0, 9, 3, QStringLiteral("Shown note"), true},
                                            {1, 4, 0, QStringLiteral("На втором листе"), false}};
    // Looking comments up by cell would not notice extra ones, so the number on the first sheet is
    // checked as well.
    EXPECT_EQ(first->Containers()->CommentCount(), 2);
    for (const TComment& e : comments) {
        auto* sheet = static_cast<TgmSpreadSheetTableView*>(book.Sheets(e.Sheet));
        TgmSpreadSheetCommentContainer* comment = sheet->Containers()->FindCommentContainer(e.Row, e.Column);
        ASSERT_NE(comment, nullptr) << e.Text.toStdString();
        EXPECT_EQ(comment->TextBox()->TextAsString(), e.Text);
        EXPECT_EQ(comment->Visible(), e.Shown);
    }
}

// gridmere-objects.libreoffice.json: what LibreOffice read of the file
// WritesFileForLibreOffice makes from Fill.
TEST_F(XLSDrawingsTest, LibreOfficeReadsOurObjectsInTheirPlaces)
{
    Fill();
    // If the JSON file is missing or cannot be parsed, the array is empty and the sheet count
    // below stops the test.
    const QJsonArray sheets = QJsonDocument::fromJson(DrawingsFixture(QStringLiteral("gridmere-objects.libreoffice.json"))).array();
    ASSERT_EQ(sheets.size(), Book.SheetCount());
    for (int s = 0; s < Book.SheetCount(); ++s) {
        auto* sheet = static_cast<TgmSpreadSheetTableView*>(Book.Sheets(s));
        const QJsonObject info = sheets[s].toObject();
        // The column and row starts come from the JSON, as LibreOffice measured them, and so do
        // the shapes' places. Both are in its own units, which cancel out when a place is turned
        // into a cell and a fraction.
        const std::vector<double> columns = Starts(info[QStringLiteral("columns")].toArray());
        const std::vector<double> rows = Starts(info[QStringLiteral("rows")].toArray());
        const QJsonArray shapes = info[QStringLiteral("shapes")].toArray();
        int shape = 0;
        for (int i = 0; i < sheet->Containers()->Count(); ++i) {
            TgmSpreadSheetContainer* c = sheet->Containers()->Items(i);
            if (dynamic_cast<TgmSpreadSheetCommentContainer*>(c))
                continue;
            ASSERT_LT(shape, shapes.size());
            // Moves on before the skip for rotated shapes, so such a shape still uses up its entry
            // and the later ones stay paired. Its text or pixel size is checked all the same.
            const QJsonObject e = shapes[shape++].toObject();
            SCOPED_TRACE(testing::Message() << s << ":" << i);
            if (auto* picture = dynamic_cast<TgmSpreadSheetPictureContainer*>(c)) {
                const QJsonArray pixels = e[QStringLiteral("pixels")].toArray();
                EXPECT_EQ(picture->Picture()->Image()->Size(), QSize(pixels[0].toInt(), pixels[1].toInt()));
            }
            if (auto* text = dynamic_cast<TgmSpreadSheetTextBoxContainer*>(c)) {
                EXPECT_EQ(e[QStringLiteral("text")].toString(), text->TextBox()->TextAsString());
            }
            // LibreOffice reports a turned shape by its turned box.
            if (c->Transform()->RotationAngle() != 0)
                continue;
            const double x = e[QStringLiteral("x")].toDouble(), y = e[QStringLiteral("y")].toDouble();
            const double w = e[QStringLiteral("width")].toDouble(), h = e[QStringLiteral("height")].toDouble();
            const TRect r = c->Calculator()->CalculateBounds();
            ExpectSamePlace(LibreOfficePoint(columns, x), OurPoint(*sheet, r.Left, true), "left");
            ExpectSamePlace(LibreOfficePoint(rows, y), OurPoint(*sheet, r.Top, false), "top");
            ExpectSamePlace(LibreOfficePoint(columns, x + w), OurPoint(*sheet, r.Right, true), "right");
            ExpectSamePlace(LibreOfficePoint(rows, y + h), OurPoint(*sheet, r.Bottom, false), "bottom");
        }
        EXPECT_EQ(shape, shapes.size());
        const QJsonArray comments = info[QStringLiteral("comments")].toArray();
        // With equal counts and each comment of the JSON found at its cell below, one that
        // LibreOffice dropped is noticed as well.
        EXPECT_EQ(comments.size(), sheet->Containers()->CommentCount());
        for (const QJsonValue& value : comments) {
            const QJsonObject e = value.toObject();
            TgmSpreadSheetCommentContainer* comment = sheet->Containers()->FindCommentContainer(
                e[QStringLiteral("row")].toInt(), e[QStringLiteral("column")].toInt());
            ASSERT_NE(comment, nullptr);
            // A copy, because replace() changes the string in place. Line breaks are brought to a
            // single "\n" before the comparison with LibreOffice's text.
            QString text = comment->TextBox()->TextAsString();
            EXPECT_EQ(e[QStringLiteral("text")].toString(), text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            EXPECT_EQ(e[QStringLiteral("shown")].toBool(), comment->Visible());
        }
    }
}

// ---------------------------------------------------------------------------
// Files of other programs and damaged ones

QByteArray Escher(quint16 AType, int AVersion, int AInstance, const QByteArray& ABody, qint64 ALength = -1)
{
    QByteArray data;
    // The version takes the low 4 bits and the instance the 12 above: version 2 with instance 6
    // gives 0x62. The cast drops higher bits, so an instance of 5000 is written as 5000 - 4096 =
    // 904.
    PutWord(data, quint16((AVersion & 0x0F) | (AInstance << 4)));
    PutWord(data, AType);
    // A caller may give a length that does not match the body, which is how records claiming more
    // data than they have are made. The default of -1 writes the real size.
    PutDWord(data, quint32(ALength >= 0 ? ALength : ABody.size()));
    return data + ABody;
}

QByteArray Anchor(int ACol1, int ARow1, int ACol2, int ARow2)
{
    QByteArray body;
    PutWord(body, 0);
    // Each corner is a column, an offset in it, a row and an offset in that. With the offsets at
    // 0, Anchor(1, 1, 3, 5) runs exactly from the corner of cell 1, 1 to the corner of column 3
    // and row 5.
    for (int v : {ACol1, 0, ARow1, 0, ACol2, 0, ARow2, 0})
        PutWord(body, quint16(v));
    return Escher(gmMSOClientAnchor, 0, 0, body);
}

QByteArray Shape(int AType, const QByteArray& AProperties, const QByteArray& AAnchor)
{
    QByteArray sp;
    PutDWord(sp, 1025);
    PutDWord(sp, 0x0A00);
    // Properties and anchor are finished drawing records, or empty to leave them out. The shape's
    // type goes into the instance of its first record. Version 15 marks a container, whose body is
    // read as further records.
    return Escher(gmMSOSpContainer, 15, 0, Escher(gmMSOFSP, 2, AType, sp) + AProperties + AAnchor);
}

QByteArray Obj(int AType, int AID)
{
    QByteArray body;
    PutWord(body, 0x15);
    // The size covers what follows up to the end mark: three words and 12 zero bytes, 6 + 12 = 18.
    // The last 4 zero bytes are the end mark, an empty sub-record.
    PutWord(body, 18);
    PutWord(body, quint16(AType));
    PutWord(body, quint16(AID));
    PutWord(body, 0x6011);
    body.append(12, '\0');
    PutDWord(body, 0);
    return body;
}

QByteArray BlipStore(const QByteArray& ABlip)
{
    // Both kind bytes stay 6 whatever blip is put in, so the EMF and DIB cases below also depend
    // on the reader going by the blip's own record. The fixed part is 36 bytes long, and the blip
    // follows right after it.
    QByteArray bse(2, char(6));
    bse.append(16, '\0');
    PutWord(bse, 0xFF);
    PutDWord(bse, quint32(ABlip.size()));
    PutDWord(bse, 1);
    PutDWord(bse, 0);
    bse.append(4, '\0');
    return Escher(gmMSODggContainer, 15, 0,
                  Escher(gmMSOBStoreContainer, 15, 1, Escher(gmMSOFBSE, 2, 6, bse + ABlip)));
}

QByteArray PictureProperty()
{
    QByteArray props;
    PutWord(props, gmMSOPropPicture | gmMSOPropBlipReference);
    // Blips are counted from 1, so this names the only one that BlipStore holds.
    PutDWord(props, 1);
    return Escher(gmMSOFOPT, 3, 1, props);
}

TEST(XLSDrawingsColorTest, TheTopByteOfADrawingColourIsFlagsNotAlpha)
{
    struct TCase
    {
        quint32 Fill;
        qint64 Opacity; // -1: none
        TgmAlphaColor Expected;
    };
    // In the palette case the top byte 0x08 marks an index, and 0x0A is 10. The first 8 indexes
    // are the built-in colours, so this is entry 2 of the palette. In the opacity case 0x10000
    // would be opaque, so 0x8000 is a half and becomes alpha 0x80.
    const std::vector<TCase> cases = {
        {0x00332211, -1, 0xFF112233},             // red in the low byte
        {0x00332211, 0x8000, 0x80112233},         // transparency from the opacity
        {0x0800000A, -1, 0xFFFF0000},             // palette entry 2 of the default palette
        {0x10000005, -1, 0xFFFFFFFF},             // a system colour: the default fill
        {gmMSODefaultFillColor, -1, 0xFFFFFFFF},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Fill);
        QByteArray props;
        PutWord(props, gmMSOPropFillColor);
        PutDWord(props, c.Fill);
        // The number of properties goes into the table's instance and has to match the entries
        // written, so it grows along with the opacity.
        int count = 1;
        if (c.Opacity >= 0) {
            PutWord(props, gmMSOPropFillOpacity);
            PutDWord(props, quint32(c.Opacity));
            ++count;
        }
        TWorkbook workbook;
        workbook.AddSheet(QStringLiteral("S"));
        workbook.Add(gmXLSMsoDrawing, Shape(1, Escher(gmMSOFOPT, 3, count, props), Anchor(1, 1, 3, 5)));
        // The Obj record has to follow its drawing data, because the shape read last is what it
        // turns into an object. ObjRecordsTakeOnlyTheirOwnDrawingData covers the case where
        // nothing precedes it.
        workbook.Add(gmXLSObj, Obj(2, 1));
        TgmSpreadSheet book;
        LoadDrawings(book, workbook.Document());
        auto* sheet = static_cast<TgmSpreadSheetTableView*>(book.Sheets(book.SheetCount() - 1));
        ASSERT_EQ(sheet->Containers()->Count(), 1);
        auto* shape = static_cast<TgmSpreadSheetShapeContainer*>(sheet->Containers()->Items(0));
        EXPECT_EQ(shape->Shape()->Brush().Color, c.Expected);
    }
}

// Each case damages one thing and says how many objects must still be read. The load may not throw
// in any of them: a shape with a usable anchor is kept even when its properties or its picture
// group are damaged.
TEST(XLSDrawingsHostileTest, DamagedDrawingDataEndClearly)
{
    struct TCase
    {
        const char* Name;
        QByteArray Group;
        QByteArray Drawing;
        int Objects; // read on the sheet
    };
    // A metafile declaring 4 GiB that inflates to a few bytes.
    QByteArray metafile(16, '\0');
    PutDWord(metafile, 0xFFFFFFFF);
    metafile.append(16, '\0');
    PutDWord(metafile, 914400);
    PutDWord(metafile, 914400);
    const QByteArray packed = QByteArray::fromHex("789c63606060000000040001");
    // The packed size is true; only the unpacked size above is false. A reader that reserved
    // memory by the declared size would ask for 4 GiB here.
    PutDWord(metafile, quint32(packed.size()));
    metafile.append(char(0));
    metafile.append(char(0xFE));
    metafile += packed;
    // A property whose complex data would run past the table.
    QByteArray longName;
    PutWord(longName, gmMSOPropName | gmMSOPropComplex);
    // For a complex property the value is the length of data placed after the table, and here none
    // follows. The number is the largest signed 32-bit value, so adding any offset to it in that
    // type would overflow.
    PutDWord(longName, 0x7FFFFFFF);
    // A DIB with a 2-colour palette: the bits start after it.
    QImage mono(8, 2, QImage::Format_Mono);
    mono.fill(1);
    QByteArray bmp;
    QBuffer bmpBuffer(&bmp);
    bmpBuffer.open(QIODevice::WriteOnly);
    mono.save(&bmpBuffer, "BMP");
    // A DIB is a BMP without its 14-byte file header, and in a blip 17 bytes stand before it. To
    // show it, the header must be rebuilt with the right start of the pixels: 14 + 40 + 2 * 4 =
    // 62. Leaving out the palette would give 54 and read colours as pixels.
    const QByteArray dib = QByteArray(17, '\0') + bmp.mid(14);
    // A cluster count of 0 in the drawing group record.
    QByteArray dgg;
    PutDWord(dgg, 1026);
    // The format stores this count one higher than the number of clusters that follow. Taking one
    // from 0 would wrap to 4294967295 in unsigned arithmetic and lead far past the record.
    PutDWord(dgg, 0);
    PutDWord(dgg, 2);
    PutDWord(dgg, 1);

    const QByteArray anchor = Anchor(1, 1, 3, 5);
    const std::vector<TCase> cases = {
        {"huge metafile size", BlipStore(Escher(gmMSOBlipEMF, 0, gmMSOInstanceEMF, metafile)),
         Shape(75, PictureProperty(), anchor), 1},
        {"property past the end", {}, Shape(1, Escher(gmMSOFOPT, 3, 1, longName), anchor), 1},
        {"property table longer than its record", {}, Shape(1, Escher(gmMSOFOPT, 3, 5000, {}), anchor), 1},
        {"record longer than the data", {}, Escher(gmMSOFSP, 2, 1, {}, 0x7FFFFFF0), 0},
        {"cluster count 0", Escher(gmMSODggContainer, 15, 0, Escher(gmMSOFDGGBlock, 0, 0, dgg)),
         Shape(1, {}, anchor), 1},
        {"DIB with a palette", BlipStore(Escher(gmMSOBlipDIB, 0, gmMSOInstanceDIB, dib)),
         Shape(75, PictureProperty(), anchor), 1},
        {"no anchor", {}, Shape(1, {}, {}), 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TWorkbook workbook;
        if (!c.Group.isEmpty())
            workbook.AddGlobal(gmXLSMsoDrawingGroup, c.Group);
        workbook.AddSheet(QStringLiteral("S"));
        workbook.Add(gmXLSMsoDrawing, c.Drawing);
        workbook.Add(gmXLSObj, Obj(8, 1));
        TgmSpreadSheet book;
        ASSERT_NO_THROW(LoadDrawings(book, workbook.Document()));
        auto* sheet = static_cast<TgmSpreadSheetTableView*>(book.Sheets(book.SheetCount() - 1));
        EXPECT_EQ(sheet->Containers()->Count(), c.Objects);
        // Turned into a QByteArray to compare the characters, as == on two char pointers would
        // compare addresses.
        if (QByteArray(c.Name) == "DIB with a palette") {
            auto* picture = static_cast<TgmSpreadSheetPictureContainer*>(sheet->Containers()->Items(0));
            ASSERT_NE(picture->Picture()->Image(), nullptr);
            const QImage image = picture->Picture()->Image()->Image();
            ASSERT_EQ(image.size(), QSize(8, 2));
            // This pixel comes out right only if the pixel data was taken from after the palette.
            EXPECT_EQ(image.pixelColor(0, 0), mono.pixelColor(0, 0));
        }
        if (QByteArray(c.Name) == "huge metafile size") {
            auto* picture = static_cast<TgmSpreadSheetPictureContainer*>(sheet->Containers()->Items(0));
            ASSERT_NE(picture->Picture()->Image(), nullptr);
            // The 4 bytes are what the packed data really holds, so the declared size has not
            // decided the length of the result.
            EXPECT_EQ(picture->Picture()->Image()->Data().size(), 4);
        }
    }
}

TEST(XLSDrawingsHostileTest, ObjRecordsTakeOnlyTheirOwnDrawingData)
{
    TWorkbook workbook;
    workbook.AddSheet(QStringLiteral("S"));
    // The first Obj below uses up this shape. The two after it find no drawing data of their own
    // and must not make a second object from it.
    workbook.Add(gmXLSMsoDrawing, Shape(1, {}, Anchor(1, 1, 3, 5)));
    workbook.Add(gmXLSObj, Obj(2, 1));
    // No drawing data before these: a control and a second rectangle.
    workbook.Add(gmXLSObj, Obj(2, 2));
    workbook.Add(gmXLSObj, Obj(7, 3));
    // A TxO after an Obj that made nothing has no object to go to.
    QByteArray txo(18, '\0');
    workbook.Add(gmXLSTxO, txo);
    // A Note naming no object read.
    QByteArray note;
    // Row 0, column 0, no flags and object 9. The Obj records here have the numbers 1 to 4, so the
    // note has no partner.
    for (int v : {0, 0, 0, 9})
        PutWord(note, quint16(v));
    note += UnicodeString(QStringLiteral("x"));
    workbook.Add(gmXLSNote, note);
    // A text box whose TxO promises more characters than follow.
    workbook.Add(gmXLSMsoDrawing, Shape(202, {}, Anchor(4, 4, 6, 8)));
    workbook.Add(gmXLSObj, Obj(6, 4));
    QByteArray shortText(18, '\0');
    // The word at offset 10 is the length of the text: 50 characters are promised. The record
    // after it brings a zero byte, for one-byte characters, and just three letters.
    qToLittleEndian<quint16>(50, shortText.data() + 10);
    workbook.Add(gmXLSTxO, shortText);
    QByteArray part;
    part.append(char(0));
    part.append("abc");
    workbook.Add(0x003C, part);
    TgmSpreadSheet book;
    LoadDrawings(book, workbook.Document());
    auto* sheet = static_cast<TgmSpreadSheetTableView*>(book.Sheets(book.SheetCount() - 1));
    // The rectangle and the text box remain, in file order. The control, the second rectangle, the
    // stray text and the note have added nothing.
    ASSERT_EQ(sheet->Containers()->Count(), 2);
    EXPECT_EQ(&sheet->Containers()->Items(0)->GetClass(), &TgmSpreadSheetShapeContainer::Class());
    auto* box = dynamic_cast<TgmSpreadSheetTextBoxContainer*>(sheet->Containers()->Items(1));
    ASSERT_NE(box, nullptr);
    // The text cut short is dropped as a whole, not kept as "abc", while the box itself stays.
    EXPECT_TRUE(box->TextBox()->IsEmpty());
    EXPECT_EQ(sheet->Containers()->CommentCount(), 0);
}

} // namespace
