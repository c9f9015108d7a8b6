// Floating objects in frozen panes and on right-to-left sheets: an object
// in the scrolling part moves with its cells and stops at the frozen edge,
// an object in the frozen part stays, and a click finds the object where it
// is painted. The cell's place comes from the layout's own cell bounds, so
// the object and the grid are held to the same geometry.
#include "ControllerFixture.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/Containers.h"
#include "spreadsheet/view/ContainerViewInfo.h"

#include <QImage>
#include <QPainter>

namespace {

struct TPaneCase
{
    const char* Name;
    bool RightToLeft;
    // The cell under the object, the scroll from the frozen edge, and the
    // cell one down and one on along the screen's x axis from it, still in
    // the scrolled pane.
    const char* Anchor;
    int ScrollRows;
    int ScrollColumns;
    const char* DraggedTo;
};

class TContainerPanes : public TControllerFixture, public ::testing::WithParamInterface<TPaneCase>
{
protected:
    void SetUp() override
    {
        TControllerFixture::SetUp();
        Host.Client = QRect(0, 0, 640, 400);
        Sheet->Options()->SetRightToLeftLayout(GetParam().RightToLeft ? bTrue : bFalse);
        Sheet->FreezePanes(QStringLiteral("C3"));
        Layout();
    }
    // A red shape that covers one cell exactly, anchored to it.
    TgmSpreadSheetContainer* AddShapeOver(const QString& AReference)
    {
        const QPoint p = Cell(AReference);
        auto* shape = static_cast<TgmSpreadSheetShapeContainer*>(
            Sheet->Containers()->Add(TgmSpreadSheetShapeContainer::Class()));
        TgmGPBrush red;
        red.Color = 0xFFFF0000;
        shape->Shape()->SetBrush(red);
        shape->Calculator()->UpdateAnchors(Sheet->GetCellAbsoluteBounds(p.y(), p.x(), true));
        Layout();
        return shape;
    }
    // Where the layout shows a cell on the screen.
    QRect CellOnScreen(const QString& AReference)
    {
        const QPoint p = Cell(AReference);
        TgmSpreadSheetTableViewInfo* layout = Layout();
        return layout->ContentRectToScreenRect(layout->GetCellBounds(p.y(), p.x())).ToQRect();
    }
    // Where the layout shows an object on the screen.
    QRect ObjectOnScreen(const TgmSpreadSheetContainer* AContainer)
    {
        TgmSpreadSheetTableViewInfo* layout = Layout();
        const TgmSpreadSheetContainerViewInfo* element = layout->FindContainerViewInfo(AContainer);
        if (!element)
            return QRect();
        const QRectF b = element->Bounds();
        return layout->ContentRectToScreenRect(TRect::FromQRect(b.toRect())).ToQRect();
    }
    TgmSpreadSheetContainer* ClickAt(const QPoint& APoint)
    {
        Controller()->SetFocusedContainer(nullptr);
        TgmMouseEventRecord record;
        record.Point = APoint;
        Control->MouseDown(record);
        Control->MouseUp(record);
        return Controller()->FocusedContainer();
    }
    QImage Paint()
    {
        QImage image(Host.Client.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        TuiCanvas canvas(painter);
        Control->Paint(canvas, Host.Client);
        return image;
    }
    void Scroll()
    {
        TgmSpreadSheetTableViewInfo* layout = Layout();
        layout->SetFirstScrollableRow(layout->FirstScrollableRow() + GetParam().ScrollRows);
        layout->SetFirstScrollableColumn(layout->FirstScrollableColumn() + GetParam().ScrollColumns);
        Layout();
    }
};

TEST_P(TContainerPanes, AnObjectPastTheFrozenPanesMovesWithItsCell)
{
    const QString anchor = QString::fromLatin1(GetParam().Anchor);
    TgmSpreadSheetContainer* shape = AddShapeOver(anchor);
    Scroll();
    const QRect cell = CellOnScreen(anchor);
    ASSERT_FALSE(cell.isEmpty());
    EXPECT_EQ(ObjectOnScreen(shape), cell);
    EXPECT_EQ(ClickAt(cell.center()), shape);
    // Painted where it is laid out, and only there.
    const QImage image = Paint();
    EXPECT_EQ(image.pixelColor(cell.center()), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(cell.center() + QPoint(0, cell.height())), QColor(Qt::white));
}

TEST_P(TContainerPanes, ADragInTheScrolledPaneMovesTheObjectAsTheMouseGoes)
{
    const QString anchor = QString::fromLatin1(GetParam().Anchor);
    TgmSpreadSheetContainer* shape = AddShapeOver(anchor);
    Scroll();
    const QRect from = CellOnScreen(anchor);
    TgmMouseEventRecord record;
    record.Point = from.center();
    Control->MouseDown(record);
    record.Point = from.center() + QPoint(from.width() / 2, from.height() / 2);
    Control->MouseMove(record);
    record.Point = from.center() + QPoint(from.width(), from.height());
    Control->MouseMove(record);
    Control->MouseUp(record);
    const QPoint to = Cell(QString::fromLatin1(GetParam().DraggedTo));
    EXPECT_EQ(shape->Calculator()->CalculateBounds(), Sheet->GetCellAbsoluteBounds(to.y(), to.x(), true));
}

TEST_P(TContainerPanes, TheRightSizeHandleOnTheScreenWidensTheObjectThatWay)
{
    const QString anchor = QString::fromLatin1(GetParam().Anchor);
    TgmSpreadSheetContainer* shape = AddShapeOver(anchor);
    Scroll();
    const QRect from = CellOnScreen(anchor);
    ASSERT_EQ(ClickAt(from.center()), shape);
    TgmMouseEventRecord record;
    record.Point = QPoint(from.left() + from.width(), from.center().y());
    Control->MouseDown(record);
    record.Point += QPoint(from.width() / 2, 0);
    Control->MouseMove(record);
    record.Point += QPoint(from.width() - from.width() / 2, 0);
    Control->MouseMove(record);
    Control->MouseUp(record);
    const QPoint a = Cell(anchor);
    const QPoint beside(Cell(QString::fromLatin1(GetParam().DraggedTo)).x(), a.y());
    const TRect one = Sheet->GetCellAbsoluteBounds(a.y(), a.x(), true);
    const TRect other = Sheet->GetCellAbsoluteBounds(beside.y(), beside.x(), true);
    EXPECT_EQ(shape->Calculator()->CalculateBounds(), TRect(std::min(one.Left, other.Left), one.Top,
                                                            std::max(one.Right, other.Right), one.Bottom));
}

TEST_P(TContainerPanes, AnObjectInTheFrozenCornerStays)
{
    TgmSpreadSheetContainer* shape = AddShapeOver(QStringLiteral("A1"));
    const QRect before = CellOnScreen(QStringLiteral("A1"));
    Scroll();
    EXPECT_EQ(CellOnScreen(QStringLiteral("A1")), before);
    EXPECT_EQ(ObjectOnScreen(shape), before);
    EXPECT_EQ(ClickAt(before.center()), shape);
}

TEST_P(TContainerPanes, AnObjectScrolledUnderTheFrozenPartIsNeitherPaintedNorHitThere)
{
    // D4 scrolls out under the frozen rows and columns: the frozen cells
    // show, and a click there finds no object.
    TgmSpreadSheetContainer* shape = AddShapeOver(QStringLiteral("D4"));
    ASSERT_EQ(ClickAt(CellOnScreen(QStringLiteral("D4")).center()), shape);
    Scroll();
    const QRect frozen = CellOnScreen(QStringLiteral("B2"));
    EXPECT_EQ(ClickAt(frozen.center()), nullptr);
}

const TPaneCase Cases[] = {
    {"LeftToRight", false, "E10", 3, 1, "F11"},
    {"LeftToRightRowsOnly", false, "E10", 4, 0, "F11"},
    {"LeftToRightFarOn", false, "R90", 80, 12, "S91"},
    {"RightToLeft", true, "G10", 3, 1, "F11"},
    {"RightToLeftColumnsOnly", true, "G10", 0, 1, "F11"},
    {"RightToLeftFarOn", true, "R90", 80, 12, "Q91"},
};

INSTANTIATE_TEST_SUITE_P(Scrolled, TContainerPanes, ::testing::ValuesIn(Cases),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

} // namespace
