// The layout elements of floating objects: where a comment's line starts
// and ends, its arrow head, colour and hit test; a translucent object drawn
// whole through a layer; text read right to left, turned back in a box
// mirrored sideways only, and a font the system lacks.
#include "LayoutFixture.h"

#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "spreadsheet/view/ContainerViewInfo.h"
#include "spreadsheet/view/TableViewInfo.h"

#include <QImage>
#include <QPainter>
#include <cmath>

namespace {

using TConnection = TgmSpreadSheetCommentContainerConnectionViewInfo;

TEST(TCommentConnection, TheLineRunsFromTheCellCornerToTheNearestBoxCorner)
{
    // The cell B6 as a layout rectangle.
    const TRect cell(100, 100, 164, 120);
    struct TCase
    {
        const char* What;
        TRect Box;
        TgmSpreadSheetCommentMark Mark;
        QPoint P1, P2;
    };
    const TCase cases[] = {
        {"right of the cell", {200, 80, 300, 160}, cmRight, {164, 100}, {200, 80}},
        {"left of and above the cell", {20, 20, 90, 60}, cmRight, {164, 100}, {90, 60}},
        {"left of the cell, over its top", {20, 90, 90, 150}, cmRight, {164, 100}, {90, 90}},
        {"on the cell's right edge, over its top", {164, 90, 260, 150}, cmRight, {164, 100}, {164, 100}},
        {"right to left: from the left corner", {20, 20, 90, 60}, cmLeft, {100, 100}, {90, 60}},
    };
    for (const TCase& c : cases) {
        QPoint p1, p2;
        TConnection::CalculateLinePoints(cell, c.Box, c.Mark, p1, p2);
        EXPECT_EQ(p1, c.P1) << c.What;
        EXPECT_EQ(p2, c.P2) << c.What;
        TConnection line;
        line.Calculate(cell, c.Box, c.Mark);
        EXPECT_EQ(line.IsVisible(), c.P1 != c.P2) << c.What;
    }

    // A line to the right: the head's sides leave the start 45 degrees
    // either side, 6 pixels long; the bounds reach 6 past the line.
    TConnection line;
    line.Calculate(TRect(0, 0, 10, 20), TRect(110, 0, 200, 50), cmRight);
    ASSERT_EQ(line.LinePoint1(), QPoint(10, 0));
    ASSERT_EQ(line.LinePoint2(), QPoint(110, 0));
    const double side = 6 / std::sqrt(2.0);
    EXPECT_EQ(line.ArrowPoints()[1], QPointF(10, 0));
    EXPECT_NEAR(line.ArrowPoints()[0].x(), 10 + side, 1e-9);
    EXPECT_NEAR(line.ArrowPoints()[0].y(), -side, 1e-9);
    EXPECT_NEAR(line.ArrowPoints()[2].x(), 10 + side, 1e-9);
    EXPECT_NEAR(line.ArrowPoints()[2].y(), side, 1e-9);
    EXPECT_EQ(line.Bounds(), TRect(4, -6, 116, 6));
}

TEST(TCommentConnection, OnlyTheLineIsHitAndItsColourFallsBackToWindowText)
{
    TConnection diagonal;
    diagonal.Calculate(TRect(-10, 0, 0, 20), TRect(100, 50, 150, 90), cmRight);
    ASSERT_EQ(diagonal.LinePoint2(), QPoint(100, 50));
    TConnection level;
    level.Calculate(TRect(-10, 0, 0, 20), TRect(100, -30, 150, 0), cmRight);
    ASSERT_EQ(level.LinePoint2(), QPoint(100, -30));
    level.Calculate(TRect(-10, 0, 0, 20), TRect(100, 0, 150, 40), cmRight);
    ASSERT_EQ(level.LinePoint2(), QPoint(100, 0));
    struct TCase
    {
        const TConnection* Line;
        QPointF Point;
        bool Hit;
    };
    const TCase cases[] = {
        {&diagonal, {50, 25}, true},    {&diagonal, {0, 0}, true},       {&diagonal, {100, 50}, true},
        {&diagonal, {50, 26}, false},   {&diagonal, {-1, -0.5}, false}, {&diagonal, {101, 50.5}, false},
        {&level, {50, 0}, true},        {&level, {50, 1}, false},       {&level, {100.5, 0}, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.Line->HitTest(c.Point), c.Hit) << c.Point.x() << "," << c.Point.y();

    const QColor windowText = uiColorToQColor(clWindowText);
    EXPECT_EQ(TConnection::GetColor(0x00FFFFFF), windowText);
    EXPECT_EQ(TConnection::GetColor(0x00010203), windowText);
    EXPECT_EQ(TConnection::GetColor(0xFFFF0000), QColor(255, 0, 0));
}

class TContainerElements : public TLayoutFixture
{
protected:
    template <typename T>
    T* Add(const TRect& ABounds)
    {
        auto* result = static_cast<T*>(Sheet->Containers()->Add(T::Class()));
        result->Calculator()->UpdateAnchors(ABounds);
        return result;
    }
    // The element of the object alone, drawn on white.
    static QImage Draw(const TgmSpreadSheetContainerViewInfo& AElement, const QSize& ASize)
    {
        QImage image(ASize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        AElement.Draw(painter, false);
        return image;
    }
    // The box around every pixel that is not white.
    static QRect Ink(const QImage& AImage)
    {
        QRect result;
        for (int y = 0; y < AImage.height(); ++y)
            for (int x = 0; x < AImage.width(); ++x)
                if (AImage.pixel(x, y) != qRgb(255, 255, 255))
                    result |= QRect(x, y, 1, 1);
        return result;
    }
    // A text box of text alone (no fill, no outline) over (0, 0, 300, 60).
    TgmSpreadSheetTextBoxContainer* PlainTextBox()
    {
        auto* box = Add<TgmSpreadSheetTextBoxContainer>(TRect(0, 0, 300, 60));
        TgmGPBrush clear;
        clear.Style = gpbsClear;
        box->Shape()->SetBrush(clear);
        TgmGPPen none;
        none.Brush.Style = gpbsClear;
        box->Shape()->SetPen(none);
        box->TextBox()->SetContentOffsets(TRect(0, 0, 0, 0));
        box->TextBox()->SetTextAsString(QStringLiteral("Ab"));
        return box;
    }
};

TEST_F(TContainerElements, ACommentsLineIsLaidOutDrawnAndHit)
{
    TgmSpreadSheetCommentContainer* comment = Sheet->Containers()->AddCommentContainer(Sheet->CreateCell(4, 1));
    comment->SetVisible(true);
    TgmSpreadSheetTableViewInfo* layout = Layout();
    const TgmSpreadSheetContainerViewInfo* element = layout->FindContainerViewInfo(comment);
    ASSERT_NE(element, nullptr);
    const TConnection* line = element->Connection();
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(line->IsVisible());
    const QRectF cell = layout->ContentToLayout(Sheet->GetCellAbsoluteBounds(4, 1, true));
    EXPECT_EQ(line->LinePoint1(), QPoint(int(cell.right()), int(cell.top())));
    EXPECT_TRUE(element->PaintBounds().contains(QRectF(line->Bounds().ToQRect())));

    // Its box is a rectangle even when its file says otherwise: the corner
    // is hit.
    comment->Shape()->SetShapeType(stEllipse);
    element = Layout()->FindContainerViewInfo(comment);
    ASSERT_NE(element, nullptr);
    line = element->Connection();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(element->HitTest(element->Transform().map(QPointF(1, 1)), false), chpBody);

    // The middle of the line is hit as the comment's connection.
    const QPointF middle = (QPointF(line->LinePoint1()) + QPointF(line->LinePoint2())) / 2;
    EXPECT_EQ(element->HitTest(middle, false), chpConnection);
    EXPECT_EQ(element->HitTest(middle + QPointF(0, 3), false), chpNone);

    // Drawn in the window text colour of its outline's default colour, the
    // head fills the cell's corner.
    const QImage image = Draw(*element, QSize(640, 400));
    const QPointF head = (line->ArrowPoints()[0] + line->ArrowPoints()[2]) / 2 * 0.5 +
                         QPointF(line->LinePoint1()) * 0.5;
    EXPECT_LT(qGray(image.pixel(head.toPoint())), 128);
}

TEST_F(TContainerElements, ATranslucentObjectIsBlendedWhole)
{
    // Red inside, a wide black outline: half see-through, the outline shows
    // grey over white, never red under it.
    auto* shape = Add<TgmSpreadSheetShapeContainer>(TRect(20, 20, 120, 80));
    TgmGPBrush red;
    red.Color = 0xFFFF0000;
    shape->Shape()->SetBrush(red);
    TgmGPPen pen;
    pen.Width = 10;
    pen.Brush.Color = 0xFF000000;
    shape->Shape()->SetPen(pen);
    std::unique_ptr<TgmSpreadSheetContainerViewInfo> element = gmSpreadSheetCreateContainerViewInfo(shape);
    element->Calculate(QRectF(20, 20, 100, 60));
    element->SetAlpha(128);
    const QImage image = Draw(*element, QSize(160, 120));
    const QRgb outline = image.pixel(22, 50);
    EXPECT_NEAR(qRed(outline), 127, 3);
    EXPECT_NEAR(qGreen(outline), 127, 3);
    const QRgb inside = image.pixel(70, 50);
    EXPECT_NEAR(qRed(inside), 255, 2);
    EXPECT_NEAR(qGreen(inside), 127, 3);
}

TEST_F(TContainerElements, TextReadsRightToLeftAndTurnsBackInASidewaysMirroredBox)
{
    TgmSpreadSheetTextBoxContainer* box = PlainTextBox();
    const QSize size(300, 60);
    auto inkOf = [&](bool AFlipX, bool AFlipY, bool ARightToLeft) {
        box->Transform()->SetFlipHorizontally(AFlipX);
        box->Transform()->SetFlipVertically(AFlipY);
        std::unique_ptr<TgmSpreadSheetContainerViewInfo> element = gmSpreadSheetCreateContainerViewInfo(box);
        element->Calculate(QRectF(0, 0, 300, 60));
        element->SetRightToLeftReading(ARightToLeft);
        return Ink(Draw(*element, size));
    };
    const QRect plain = inkOf(false, false, false);
    ASSERT_FALSE(plain.isEmpty());
    ASSERT_LT(plain.right(), 150);
    ASSERT_LT(plain.bottom(), 30);
    // Mirrored sideways the text stays where it was and readable.
    const QRect sideways = inkOf(true, false, false);
    EXPECT_LE(std::abs(sideways.left() - plain.left()), 1);
    EXPECT_LE(std::abs(sideways.width() - plain.width()), 1);
    // Mirrored both ways the box is turned half round: the text is at the
    // bottom right, upside down.
    const QRect turned = inkOf(true, true, false);
    EXPECT_GT(turned.left(), 150);
    EXPECT_GT(turned.top(), 30);
    // Read right to left, left-aligned text starts at the right edge.
    const QRect rightToLeft = inkOf(false, false, true);
    EXPECT_GT(rightToLeft.left(), 150);
}

TEST_F(TContainerElements, AFontTheSystemLacksFallsBackToTheSansFace)
{
    TgmSpreadSheetFontHandle missing;
    missing.Name = QStringLiteral("No Such Face Anywhere");
    const QFont font = gmSpreadSheetTextBoxFont(&missing);
    EXPECT_EQ(font.families(), (QStringList{QStringLiteral("No Such Face Anywhere"), QStringLiteral("MS Sans Serif")}));
    EXPECT_EQ(font.styleHint(), QFont::SansSerif);
    TgmSpreadSheetFontHandle unnamed;
    unnamed.Name.clear();
    EXPECT_EQ(gmSpreadSheetTextBoxFont(&unnamed).families(), QStringList{QStringLiteral("MS Sans Serif")});
    EXPECT_EQ(gmSpreadSheetTextBoxFont(nullptr).families(), QStringList{QStringLiteral("MS Sans Serif")});

    // A box in that font still shows its text.
    TgmSpreadSheetTextBoxContainer* box = PlainTextBox();
    auto handle = std::make_unique<TgmSpreadSheetFontHandle>();
    handle->Name = QStringLiteral("No Such Face Anywhere");
    box->TextBox()->SetFont(Book.CellStyles()->Fonts()->AddFont(std::move(handle)));
    std::unique_ptr<TgmSpreadSheetContainerViewInfo> element = gmSpreadSheetCreateContainerViewInfo(box);
    element->Calculate(QRectF(0, 0, 300, 60));
    EXPECT_FALSE(Ink(Draw(*element, QSize(300, 60))).isEmpty());
}

} // namespace
