// Floating objects painted offscreen: a picture, a rotated semi-transparent
// ellipse and a visible comment land on the pixels they should, the cell of a
// comment shows its mark, and hit tests follow the turned outline. The image
// is kept in test_artifacts/ of the working directory for a person to look
// at.
#include "LayoutFixture.h"

#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/view/CellViewInfo.h"

#include <QDir>
#include <QImage>
#include <QPainter>

namespace {

class TContainerPainting : public TLayoutFixture
{
protected:
    void SetUp() override
    {
        TLayoutFixture::SetUp();
        Host.Client = QRect(0, 0, 640, 400);
    }

    QImage Paint(const QString& AName)
    {
        QImage image(Host.Client.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            TuiCanvas canvas(painter);
            Control->Paint(canvas, Host.Client);
        }
        QDir().mkpath(QStringLiteral("test_artifacts"));
        image.save(QStringLiteral("test_artifacts/%1.png").arg(AName));
        return image;
    }

    // A content rectangle's place on the screen.
    QRectF Screen(const TRect& AContent)
    {
        TgmSpreadSheetTableViewInfo* layout = Layout();
        const QRectF r = layout->ContentToLayout(AContent);
        const TRect s = layout->ContentRectToScreenRect(
            TRect(int(r.left()), int(r.top()), int(r.right()), int(r.bottom())));
        return QRectF(s.Left, s.Top, s.Width(), s.Height());
    }

    template <typename T>
    T* Add(const TRect& ABounds)
    {
        auto* result = static_cast<T*>(Sheet->Containers()->Add(T::Class()));
        result->Calculator()->UpdateAnchors(ABounds);
        return result;
    }
};

TEST_F(TContainerPainting, PicturesShapesAndCommentsShow)
{
    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(QColor(255, 0, 0));
    TgmSmartImage image;
    image.LoadFromImage(red);
    auto* picture = Add<TgmSpreadSheetPictureContainer>(TRect(20, 30, 100, 90));
    picture->Picture()->SetImage(&image);

    // A wide ellipse turned by 90° and filled half-transparent blue.
    auto* ellipse = Add<TgmSpreadSheetShapeContainer>(TRect(200, 100, 300, 140));
    ellipse->Shape()->SetShapeType(stEllipse);
    TgmGPBrush blue;
    blue.Color = 0x800000FF;
    ellipse->Shape()->SetBrush(blue);
    TgmGPPen none;
    none.Brush.Style = gpbsClear;
    ellipse->Shape()->SetPen(none);
    ellipse->Transform()->SetRotationAngle(90);

    TgmSpreadSheetCommentContainer* comment = Sheet->Containers()->AddCommentContainer(Sheet->CreateCell(10, 1));
    comment->TextBox()->SetTextAsString(QStringLiteral("Примечание"));
    Sheet->Containers()->AddCommentContainer(Sheet->CreateCell(12, 3))->SetVisible(false);

    const QImage shot = Paint(QStringLiteral("containers"));

    const QPointF p = Screen(TRect(20, 30, 100, 90)).center();
    EXPECT_EQ(shot.pixelColor(p.toPoint()), QColor(255, 0, 0));

    // The turned ellipse covers its centre and the top of its turned box,
    // but not the left end of its unturned box.
    const QRectF box = Screen(TRect(200, 100, 300, 140));
    const QColor centre = shot.pixelColor(box.center().toPoint());
    EXPECT_GT(centre.blue(), 200);
    EXPECT_GT(centre.red(), 100) << "half transparent over white";
    EXPECT_LT(centre.red(), 160);
    EXPECT_GT(shot.pixelColor(QPoint(int(box.center().x()), int(box.top()) - 40)).red(), 200);
    EXPECT_LT(shot.pixelColor(QPoint(int(box.center().x()), int(box.top()) - 30)).red(), 160);
    EXPECT_EQ(shot.pixelColor(QPoint(int(box.left()) + 3, int(box.center().y()))), QColor(Qt::white));

    // The comment's box has the tooltip fill and some dark text.
    const QRectF note = Screen(comment->Calculator()->CalculateBounds());
    int ink = 0;
    for (int y = int(note.top()) + 2; y < int(note.bottom()) - 2; ++y)
        for (int x = int(note.left()) + 2; x < int(note.right()) - 2; ++x)
            if (shot.pixelColor(x, y).lightness() < 100)
                ++ink;
    EXPECT_GT(ink, 20);

    // Both commented cells carry the mark.
    TgmSpreadSheetTableViewInfo* layout = Layout();
    TgmSpreadSheetTableViewCellViewInfo* element = nullptr;
    ASSERT_TRUE(layout->Cells().FindItemForCell(12, 3, element));
    EXPECT_TRUE(element->HasComment());
    ASSERT_TRUE(layout->Cells().FindItemForCell(10, 1, element));
    EXPECT_TRUE(element->HasComment());
    ASSERT_TRUE(layout->Cells().FindItemForCell(11, 1, element));
    EXPECT_FALSE(element->HasComment());
}

TEST_F(TContainerPainting, HitTestsFollowTheTurnedOutlineAndHandles)
{
    auto* shape = Add<TgmSpreadSheetShapeContainer>(TRect(200, 100, 300, 140));
    shape->Transform()->SetRotationAngle(90);
    Layout();
    TgmSpreadSheetTableViewInfo* layout = Layout();
    const QRectF box = layout->ContentToLayout(TRect(200, 100, 300, 140));
    TgmSpreadSheetContainerHitPart part = chpNone;
    EXPECT_EQ(layout->ContainersHitTest(box.center().toPoint(), part), layout->Containers().front().get());
    EXPECT_EQ(part, chpBody);
    // The unturned box's ends are outside the turned rectangle.
    EXPECT_EQ(layout->ContainersHitTest(QPoint(int(box.left()) + 3, int(box.center().y())), part), nullptr);
    // The turned box reaches 30 pixels above the unturned one.
    EXPECT_NE(layout->ContainersHitTest(QPoint(int(box.center().x()), int(box.top()) - 25), part), nullptr);
    EXPECT_EQ(layout->ContainersHitTest(QPoint(int(box.center().x()), int(box.top()) - 35), part), nullptr);

    // A focused object offers handles whose cursor turns with the object.
    Sheet->SetFocusedContainerIndex(0);
    TgmSpreadSheetContainerViewInfo* element = layout->Containers().front().get();
    const struct
    {
        TgmSpreadSheetContainerHitPart Part;
        double Angle;
    } handles[] = {{chpSizeRight, 90}, {chpSizeTop, 0}, {chpSizeTopLeft, 315}, {chpSizeBottomLeft, 225}};
    for (const auto& h : handles)
        EXPECT_DOUBLE_EQ(element->HandleAngle(h.Part), h.Angle) << int(h.Part);
    // The rotation handle sits beyond the turned top edge, which is the
    // right side of the box now.
    const QPointF rotate = element->Transform().map(QPointF(element->Bounds().width() / 2, -20));
    EXPECT_EQ(layout->ContainersHitTest(rotate.toPoint(), part), element);
    EXPECT_EQ(part, chpRotate);
}

} // namespace
