// Dragging floating objects with the mouse: a move (Shift keeps one axis,
// Ctrl drops a copy), a corner that keeps a picture's aspect, a handle
// dragged across the opposite edge that flips, a Shift-rotation that snaps
// to 15 degrees; each drag is one undo step, and Escape puts it back.
#include "ControllerFixture.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/view/ContainerDragAndDrop.h"
#include "support/QtPrinters.h"

namespace {

class TContainerDrag : public TControllerFixture
{
protected:
    void SetUp() override
    {
        TControllerFixture::SetUp();
        Book.OptionsBehavior()->SetHistory(true);
        Control->OnKeyboardState = [this] { return Held; };
        Shape = Sheet->Containers()->Add(TgmSpreadSheetShapeContainer::Class());
        Shape->Calculator()->UpdateAnchors(TRect(100, 100, 200, 150));
        Book.History()->Clear();
        Layout();
    }

    // Client point of a content point.
    QPoint At(const QPointF& AContent)
    {
        return Layout()->ContentToLayout(TRect(int(AContent.x()), int(AContent.y()), int(AContent.x()) + 1,
                                               int(AContent.y()) + 1)).topLeft().toPoint();
    }

    void Drag(const QPointF& AFrom, const QPointF& ATo)
    {
        TgmMouseEventRecord record;
        record.Shift = Held;
        record.Point = At(AFrom);
        Control->MouseDown(record);
        record.Point = At((AFrom + ATo) / 2);
        Control->MouseMove(record);
        record.Point = At(ATo);
        Control->MouseMove(record);
        Control->MouseUp(record);
        Layout();
    }

    TRect Bounds(const TgmSpreadSheetContainer* AContainer) const { return AContainer->Calculator()->CalculateBounds(); }

    TgmShiftState Held;
    TgmSpreadSheetContainer* Shape = nullptr;
};

TEST_F(TContainerDrag, AMoveIsOneUndoStepAndShiftKeepsTheAxis)
{
    Drag(QPointF(150, 125), QPointF(180, 130));
    EXPECT_EQ(Controller()->FocusedContainer(), Shape);
    EXPECT_EQ(Bounds(Shape), TRect(130, 105, 230, 155));
    EXPECT_EQ(Book.History()->UndoActionCount(), 1);
    Book.History()->Undo();
    EXPECT_EQ(Bounds(Sheet->Containers()->Items(0)), TRect(100, 100, 200, 150));

    Shape = Sheet->Containers()->Items(0);
    Held = TgmShiftState{ssShift};
    Drag(QPointF(150, 125), QPointF(180, 130));
    EXPECT_EQ(Bounds(Shape), TRect(130, 100, 230, 150));
}

TEST_F(TContainerDrag, CtrlDropsACopyAndLeavesTheOriginal)
{
    Held = TgmShiftState{ssCtrl};
    Drag(QPointF(150, 125), QPointF(150, 225));
    ASSERT_EQ(Sheet->Containers()->Count(), 2);
    EXPECT_EQ(Bounds(Shape), TRect(100, 100, 200, 150));
    EXPECT_EQ(Bounds(Sheet->Containers()->Items(1)), TRect(100, 200, 200, 250));
    EXPECT_EQ(Controller()->FocusedContainer(), Sheet->Containers()->Items(1));
    Book.History()->Undo();
    EXPECT_EQ(Sheet->Containers()->Count(), 1);
}

TEST_F(TContainerDrag, HandlesResizeKeepAspectAndFlip)
{
    struct Case
    {
        TgmSpreadSheetContainerHitPart Part;
        QPointF Delta;
        bool KeepAspect;
        QRectF Expected;
        bool FlipX, FlipY;
    };
    const Case cases[] = {
        {chpSizeRight, {20, 7}, false, {0, 0, 120, 50}, false, false},
        {chpSizeBottomRight, {50, 0}, true, {0, 0, 150, 75}, false, false},
        {chpSizeTopLeft, {-10, -40}, true, {-80, -40, 180, 90}, false, false},
        {chpSizeLeft, {130, 0}, false, {100, 0, 30, 50}, true, false},
        {chpSizeBottom, {0, -70}, false, {0, -20, 100, 20}, false, true},
    };
    for (const Case& c : cases) {
        bool flipX = false, flipY = false;
        const QRectF r = TgmSpreadSheetContainerDragAndDropObject::ResizedBounds(QRectF(0, 0, 100, 50), c.Part,
                                                                                 c.Delta, c.KeepAspect, flipX, flipY);
        EXPECT_EQ(r, c.Expected) << int(c.Part);
        EXPECT_EQ(flipX, c.FlipX) << int(c.Part);
        EXPECT_EQ(flipY, c.FlipY) << int(c.Part);
    }
    // Through the mouse: the right handle dragged past the left edge.
    Drag(QPointF(150, 125), QPointF(150, 125)); // focus
    Drag(QPointF(200, 125), QPointF(60, 125));
    EXPECT_EQ(Bounds(Shape), TRect(60, 100, 100, 150));
    EXPECT_TRUE(Shape->Transform()->FlipHorizontally());
}

TEST_F(TContainerDrag, ShiftRotationSnapsTo15Degrees)
{
    const struct
    {
        QPointF Point;
        bool Snap;
        double Angle;
    } cases[] = {{{0, -10}, false, 0}, {{10, 0}, false, 90}, {{-10, 0}, false, 270}, {{10, -9}, true, 45},
                 {{10, -6}, true, 60}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(TgmSpreadSheetContainerDragAndDropObject::RotationAngle(QPointF(0, 0), c.Point, c.Snap),
                         c.Angle);
    Controller()->SetFocusedContainer(Shape);
    Layout();
    Held = TgmShiftState{ssShift};
    // The rotation handle is 20 pixels above the top edge's middle.
    Drag(QPointF(150, 80), QPointF(247, 102)); // about 77 degrees from the centre
    EXPECT_EQ(Shape->Transform()->RotationAngle(), 75);
    EXPECT_EQ(Book.History()->UndoActionCount(), 1);
    Book.History()->Undo();
    EXPECT_EQ(Sheet->Containers()->Items(0)->Transform()->RotationAngle(), 0);
}

} // namespace

namespace {

// A click on a cell while an object is selected drops the object's
// selection and puts the cell cursor where the click was, at once.
TEST_F(TContainerDrag, AClickOnACellLeavesTheObjectAndMovesTheCellCursor)
{
    Drag(QPointF(150, 125), QPointF(150, 125));
    ASSERT_EQ(Controller()->FocusedContainer(), Shape);
    const TRect far(400, 300, 401, 301);
    TgmSpreadSheetTableViewInfo* layout = Layout();
    int row = -1;
    int column = -1;
    layout->GetCellAtPos(layout->ContentToLayout(far).topLeft().toPoint(), row, column);
    ASSERT_GE(row, 0);
    ASSERT_GE(column, 0);
    Drag(QPointF(400, 300), QPointF(400, 300));
    EXPECT_EQ(Controller()->FocusedContainer(), nullptr);
    EXPECT_EQ(Sheet->Selection()->FocusedRow(), row);
    EXPECT_EQ(Sheet->Selection()->FocusedColumn(), column);
}

} // namespace
