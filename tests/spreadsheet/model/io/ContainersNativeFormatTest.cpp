// Floating objects through the native format and their own records: every
// kind comes back as it was written, and a damaged record fails cleanly.

#include "platform/Stream.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/io/BinaryFormat.h"
#include "spreadsheet/model/styles/SharedImages.h"
#include "support/ContainerTestSupport.h"
#include "support/QtPrinters.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace {

using gmtest::Add;
using gmtest::MakeImage;

// Leaves the format to the default of SaveToStream, while Load below names the native one
// outright, so the pair works only as long as that default is native. The returned array shares or
// copies the bytes and outlives the buffer.
QByteArray Save(TgmCustomSpreadSheet& ABook)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    ABook.SaveToStream(buffer);
    return buffer.data();
}

// The data comes by value because QBuffer takes a pointer to a writable array that must live as
// long as the buffer. The caller's bytes stay as they are and can be loaded again.
void Load(TgmCustomSpreadSheet& ABook, QByteArray AData)
{
    QBuffer buffer(&AData);
    buffer.open(QIODevice::ReadOnly);
    ABook.LoadFromStream(buffer, TgmSpreadSheetBinaryFormat::Class());
}

// The record of a container, the way the undo snapshots and the clipboard
// take it.
QByteArray Record(const TgmSpreadSheetContainer& AContainer, bool AContent)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    // The readers in the tests below are given the same 13 as this writer, so both sides go by one
    // layout of the record.
    TuiWriter writer(&buffer, 13);
    AContainer.SaveToStream(writer, AContent);
    return buffer.data();
}

// GoogleTest builds a new fixture for each test, so Book starts empty every time and Fill can
// count on its objects being the first on the sheet.
struct ContainersNativeFormatTest : ::testing::Test
{
    // A sheet with one of every kind and the features that stress records.
    void Fill(TgmSpreadSheetTableView* ASheet)
    {
        // One image goes to both pictures, which lets the round trip check that they still share a
        // single handle after loading. The tests find objects by the order of creation here:
        // pictures at 0 and 1, the gradient ellipse at 2. Add new kinds after these.
        const TgmSmartImage image = MakeImage(qRgba(10, 200, 30, 255));
        auto* picture1 = Add<TgmSpreadSheetPictureContainer>(ASheet, TRect(10, 10, 110, 85));
        picture1->Picture()->SetImage(&image);
        auto* picture2 = Add<TgmSpreadSheetPictureContainer>(ASheet, TRect(200, 10, 300, 85), catOneCell);
        picture2->Picture()->SetImage(&image);
        // Four different margins, so that a side read into the wrong place changes the record. The
        // same holds for the text box offsets 4, 5, 6, 7 below.
        picture2->Picture()->SetCropMargins(TRect(1, 2, 3, 4));
        picture2->SetRelativeResize(false);

        auto* gradient = Add<TgmSpreadSheetShapeContainer>(ASheet, TRect(20, 120, 220, 180), catAbsolute);
        TgmGPBrush brush;
        brush.Style = gpbsGradient;
        brush.GradientMode = gpbgmBackwardDiagonal;
        brush.GradientPoints.Add(0, 0xFFFF0000);
        // The middle point has an alpha of 0x80 between two opaque ends, so both the position and
        // the transparency of a point have to survive.
        brush.GradientPoints.Add(0.5, 0x80FFFFFF);
        brush.GradientPoints.Add(1, 0xFF0000FF);
        gradient->Shape()->SetBrush(brush);
        gradient->Shape()->SetShapeType(stEllipse);
        TgmGPPen pen;
        pen.Style = gppsDashDot;
        pen.Width = 2.5f;
        pen.Brush.Color = 0xFF123456;
        gradient->Shape()->SetPen(pen);
        // More than a full turn on purpose: the angle must come back as 450 and not be reduced to
        // 90.
        gradient->Transform()->SetRotationAngle(450);
        gradient->Transform()->SetFlipVertically(true);
        gradient->SetName(QStringLiteral("Овал 2"));
        gradient->SetTitle(QStringLiteral("title"));
        gradient->SetDescription(QStringLiteral("alt text"));
        // This local link is destroyed when Fill returns, before any test saves the sheet, so the
        // shape must not depend on it after SetHyperlink.
        TgmSpreadSheetHyperlink link(ASheet->Hyperlinks());
        link.SetValue(QStringLiteral("https://example.org/"));
        gradient->SetHyperlink(&link);

        auto* texture = Add<TgmSpreadSheetShapeContainer>(ASheet, TRect(300, 200, 400, 260));
        TgmGPBrush textureBrush;
        textureBrush.Style = gpbsTexture;
        textureBrush.Texture = MakeImage(qRgba(1, 2, 3, 128));
        texture->Shape()->SetBrush(textureBrush);
        texture->Shape()->SetShapeType(stRoundRect);
        texture->SetRestrictions({crNoMove, crNoRotation});

        auto* translucent = Add<TgmSpreadSheetShapeContainer>(ASheet, TRect(40, 300, 90, 330));
        TgmGPBrush half;
        half.Color = 0x7F00FF00;
        translucent->Shape()->SetBrush(half);
        // A hidden object still has to be counted and written like the visible ones.
        translucent->SetVisible(false);

        auto* box = Add<TgmSpreadSheetTextBoxContainer>(ASheet, TRect(400, 20, 520, 90));
        box->TextBox()->SetTextAsString(QStringLiteral("Текст в рамке"));
        box->TextBox()->SetContentOffsets(TRect(4, 5, 6, 7));
        box->TextBox()->SetAlignHorz(taCenter);
        box->TextBox()->SetAlignVert(taVerticalCenter);
        box->TextBox()->SetWordWrap(true);

        // The arguments of CreateCell are row and column, so the comment sits at row 4, column 2,
        // and FindCommentContainer(4, 2) looks it up by the same pair.
        TgmSpreadSheetCommentContainer* comment = ASheet->Containers()->AddCommentContainer(ASheet->CreateCell(4, 2));
        comment->SetAuthor(QStringLiteral("Иван Петров"));
        comment->TextBox()->SetTextAsString(QStringLiteral("Иван Петров:\r\nпроверить"));
        comment->SetVisible(false);
    }

    TgmSpreadSheet Book;
};

TEST_F(ContainersNativeFormatTest, EveryKindSurvivesAWriteAndARead)
{
    TgmSpreadSheetTableView* sheet = Book.ActiveSheetAsTable();
    Fill(sheet);
    // Records and bounds are taken from the source before saving, one per object, so a mismatch
    // names the object by its index instead of an offset in the whole document.
    std::vector<QByteArray> records;
    std::vector<TRect> bounds;
    for (int i = 0; i < sheet->Containers()->Count(); ++i) {
        records.push_back(Record(*sheet->Containers()->Items(i), true));
        bounds.push_back(sheet->Containers()->Items(i)->Calculator()->CalculateBounds());
    }
    const QByteArray saved = Save(Book);

    TgmSpreadSheet loaded;
    Load(loaded, saved);
    TgmSpreadSheetTableView* copy = loaded.ActiveSheetAsTable();
    // Stops the test on a different count, because the loop below indexes the source sheet and
    // both vectors with the positions of the copy.
    ASSERT_EQ(copy->Containers()->Count(), int(records.size()));
    for (int i = 0; i < copy->Containers()->Count(); ++i) {
        const TgmSpreadSheetContainer* item = copy->Containers()->Items(i);
        // A record begins with the anchor type and a version and carries no class name, so the
        // class has to be compared separately.
        EXPECT_EQ(item->GetClass().Name, sheet->Containers()->Items(i)->GetClass().Name) << i;
        EXPECT_EQ(Record(*item, true), records[size_t(i)]) << i;
        EXPECT_EQ(item->Calculator()->CalculateBounds(), bounds[size_t(i)]) << i;
    }
    // One picture is interned once, shared by both objects.
    auto* p1 = static_cast<TgmSpreadSheetPictureContainer*>(copy->Containers()->Items(0));
    // The casts are unchecked and rely on the order in Fill; the class names compared in the loop
    // above are what back them.
    auto* p2 = static_cast<TgmSpreadSheetPictureContainer*>(copy->Containers()->Items(1));
    EXPECT_EQ(p1->Picture()->ImageHandle(), p2->Picture()->ImageHandle());
    EXPECT_FALSE(p2->RelativeResize());
    auto* shape = copy->Containers()->Items(2);
    ASSERT_NE(shape->Hyperlink(), nullptr);
    EXPECT_EQ(shape->Hyperlink()->Value(), QStringLiteral("https://example.org/"));
    EXPECT_EQ(shape->Transform()->RotationAngle(), 450);
    TgmSpreadSheetCommentContainer* comment = copy->Containers()->FindCommentContainer(4, 2);
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(comment->Author(), QStringLiteral("Иван Петров"));
    EXPECT_FALSE(comment->Visible());
    // Writing again gives the same bytes.
    EXPECT_EQ(Save(loaded), saved);
}

TEST_F(ContainersNativeFormatTest, WithoutContentEverythingButPicturesAndTextComesBack)
{
    TgmSpreadSheetTableView* sheet = Book.ActiveSheetAsTable();
    Fill(sheet);
    for (int i = 0; i < sheet->Containers()->Count(); ++i) {
        TgmSpreadSheetContainer* source = sheet->Containers()->Items(i);
        // A comment's record is tied to a cell through an anchor, which
        // ACommentRecordBindsRelativeToItsAnchor covers.
        if (dynamic_cast<TgmSpreadSheetCommentContainer*>(source))
            continue;
        const QByteArray record = Record(*source, false);
        TgmSpreadSheetContainer* target = sheet->Containers()->Add(source->GetClass());
        QBuffer buffer;
        // The data has to be set before the buffer is opened: QBuffer ignores setData on an open
        // device.
        buffer.setData(record);
        buffer.open(QIODevice::ReadOnly);
        TuiReader reader(&buffer, 13);
        target->LoadFromStream(reader, false);
        // The load must use up the whole record. Bytes left over would put whatever follows it in
        // a longer stream out of step.
        EXPECT_TRUE(reader.AtEnd());
        EXPECT_EQ(Record(*target, false), record) << i;
        // A record written without content cannot show whether a picture or text slipped in, so
        // the emptiness of the target is checked directly, here and for the text box below.
        if (auto* picture = dynamic_cast<TgmSpreadSheetPictureContainer*>(target)) {
            EXPECT_TRUE(picture->Picture()->Empty());
        }
        if (auto* box = dynamic_cast<TgmSpreadSheetTextBoxContainer*>(target)) {
            EXPECT_TRUE(box->TextBox()->IsEmpty());
        }
        // The copy was added to the same list the loop walks. Without this delete Count would grow
        // with each pass, the copies would become sources themselves and the loop would not end.
        sheet->Containers()->Delete(target);
    }
}

TEST_F(ContainersNativeFormatTest, ACommentRecordBindsRelativeToItsAnchor)
{
    TgmSpreadSheetTableView* sheet = Book.ActiveSheetAsTable();
    // Written from D5 with the anchor at C4 (column 2, row 3).
    TgmSpreadSheetCommentContainer* source = sheet->Containers()->AddCommentContainer(sheet->CreateCell(4, 3));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    TuiWriter writer(&buffer, 13);
    // The point holds column and row. D5 is column 3, row 4, so against the anchor (2, 3) the
    // offset is (1, 1). Loading at (5, 5) adds it back and gives column 6, row 6, which is G7.
    source->SaveToStream(writer, true, QPoint(2, 3));
    buffer.seek(0);
    TuiReader reader(&buffer, 13);
    // The anchor type and the version are taken off the stream by hand, in this order, because the
    // LoadFromStream overload used below is passed the version and starts after both words.
    ASSERT_EQ(reader.ReadWord(), catAbsolute);
    const quint16 version = reader.ReadWord();
    // Added by class, the target is given no cell in this call, unlike with AddCommentContainer,
    // so the cell checked below comes from the load.
    auto* target = static_cast<TgmSpreadSheetCommentContainer*>(
        sheet->Containers()->Add(TgmSpreadSheetCommentContainer::Class()));
    target->LoadFromStream(reader, version, true, QPoint(5, 5));
    // Three columns right and two rows below F6: I8.
    ASSERT_NE(target->Cell(), nullptr);
    EXPECT_EQ(target->Cell()->ColumnIndex(), 6);
    EXPECT_EQ(target->Cell()->RowIndex(), 6);
}

TEST_F(ContainersNativeFormatTest, AnImageBlockLongerThanTheStreamIsRefusedBeforeAllocating)
{
    const struct
    {
        // The length the block claims to have, written ahead of its bytes.
        qint32 Length;
        // The number of bytes that really follow. The cases claim nearly 2 GB with 16 bytes there,
        // a negative length, and 100 bytes with 99 there, the smallest possible shortage.
        qint64 Present;
    } cases[] = {{0x7FFFFFF0, 16}, {-5, 0}, {100, 99}};
    for (const auto& c : cases) {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        TuiWriter writer(&buffer, 13);
        writer.WriteInteger(c.Length);
        writer.WriteBytes(QByteArray(int(c.Present), 'x'));
        buffer.seek(0);
        TuiReader reader(&buffer, 13);
        TgmSmartImage image;
        EXPECT_THROW(gmSpreadSheetReadImageBlock(reader, image), EgmSpreadSheetReaderError) << c.Length;
        EXPECT_TRUE(image.Empty());
    }
}

TEST_F(ContainersNativeFormatTest, UndecodablePicturesKeepTheirBytes)
{
    // The start of an EMF header: no reader here, but the bytes must stay.
    const QByteArray emf = QByteArray::fromHex("0100000084000000000000000000000020454d46") + QByteArray(64, '\0');
    TgmSmartImage image;
    image.LoadFromRawData(emf);
    // A precondition of the test: if the image library could decode these bytes, the path that
    // keeps raw data would not be exercised.
    ASSERT_TRUE(image.IsUndecodable());
    TgmSpreadSheetTableView* sheet = Book.ActiveSheetAsTable();
    auto* picture = Add<TgmSpreadSheetPictureContainer>(sheet, TRect(10, 10, 50, 50));
    picture->Picture()->SetImage(&image);
    TgmSpreadSheet loaded;
    Load(loaded, Save(Book));
    auto* copy = static_cast<TgmSpreadSheetPictureContainer*>(loaded.ActiveSheetAsTable()->Containers()->Items(0));
    ASSERT_NE(copy->Picture()->Image(), nullptr);
    // All 84 bytes are compared, the 20 from the hex text and the 64 zeros, so padding may not be
    // trimmed either.
    EXPECT_EQ(copy->Picture()->Image()->Data(), emf);
}

TEST_F(ContainersNativeFormatTest, ADamagedObjectRecordLeavesTheWorkbookAsItWas)
{
    TgmSpreadSheetTableView* sheet = Book.ActiveSheetAsTable();
    Fill(sheet);
    QByteArray saved = Save(Book);
    // Cut inside the objects of the sheet.
    const QString name = TgmSpreadSheetTextBoxContainer::Class().Name;
    // The class name is stored as UTF-16, two bytes a character, so the search uses the string's
    // raw units.
    const qint64 at =
        saved.indexOf(QByteArray(reinterpret_cast<const char*>(name.utf16()), qsizetype(2 * name.size())));
    ASSERT_GT(at, 0);
    TgmSpreadSheet target;
    target.ActiveSheetAsTable()->CreateCell(0, 0)->SetAsString(QStringLiteral("kept"));
    // The cut falls 80 bytes past the start of the text box's class name. Fill puts the pictures
    // and shapes ahead of it, so the load fails with objects already read, and none of them may
    // remain.
    EXPECT_ANY_THROW(Load(target, saved.left(at + 80)));
    EXPECT_EQ(target.ActiveSheetAsTable()->GetCell(0, 0)->GetAsString(), QStringLiteral("kept"));
    EXPECT_EQ(target.ActiveSheetAsTable()->Containers()->Count(), 0);
}

} // namespace
