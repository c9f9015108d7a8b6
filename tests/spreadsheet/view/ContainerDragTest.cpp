// Dragging floating objects with the mouse: a move (Shift keeps one axis,
// Ctrl drops a copy), a corner that keeps a picture's aspect, a handle
// dragged across the opposite edge that flips, a Shift-rotation that snaps
// to 15 degrees; each drag is one undo step, and Escape puts it back.
#include "ControllerFixture.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/view/ContainerDragAndDrop.h"
#include "spreadsheet/view/TableViewInfo.h"
#include "support/QtPrinters.h"

#include <optional>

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
        using TDrag = TgmSpreadSheetContainerDragAndDropObject;
        const TDrag::TResizeOptions options =
            c.KeepAspect ? TDrag::TResizeOptions{TDrag::roKeepAspect} : TDrag::TResizeOptions{};
        const QRectF r = TDrag::ResizedBounds(QRectF(0, 0, 100, 50), c.Part, c.Delta, options, flipX, flipY);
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

namespace {

// A grid of 100 by 20 pixels, the shape again at (100, 100, 200, 150).
class TContainerSnapDrag : public TContainerDrag
{
protected:
    void SetUp() override
    {
        TContainerDrag::SetUp();
        Sheet->Columns()->SetDefaultSize(100);
        Sheet->Rows()->SetDefaultSize(20);
        Shape->Calculator()->UpdateAnchors(TRect(100, 100, 200, 150));
        Book.History()->Clear();
        Layout();
    }
    void Press(const QPointF& AContent)
    {
        TgmMouseEventRecord record;
        record.Shift = Held;
        record.Point = At(AContent);
        Control->MouseDown(record);
    }
    void MoveTo(const QPointF& AContent)
    {
        TgmMouseEventRecord record;
        record.Shift = Held;
        record.Point = At(AContent);
        Control->MouseMove(record);
    }
    void Release(const QPointF& AContent)
    {
        TgmMouseEventRecord record;
        record.Shift = Held;
        record.Point = At(AContent);
        Control->MouseUp(record);
        Layout();
    }
    // A modifier key going down (or up) while the mouse rests.
    void Modifier(int AKey, bool ADown, TgmShiftState AHeld)
    {
        Held = AHeld;
        TgmKeyEventRecord record;
        record.Key = AKey;
        record.Shift = AHeld;
        if (ADown)
            Control->KeyDown(record);
        else
            Control->KeyUp(record);
        Layout();
    }
};

TEST_F(TContainerSnapDrag, SnappingPutsTheNearerCornerOnAGridLine)
{
    struct TCase
    {
        TRect Bounds;
        TRect Snapped;
    };
    const TCase cases[] = {
        // Both corners 10 right of a line: left; the top one nearer above.
        {{110, 105, 210, 155}, {100, 100, 200, 150}},
        // The top-left's 30 beats the bottom-right's 45; the bottom-right's
        // 7 up beats the top-left's 8 down.
        {{130, 112, 245, 167}, {100, 105, 215, 160}},
        // Past a cell's middle the far edge is the nearer one.
        {{170, 100, 290, 120}, {180, 100, 300, 120}},
        // A corner on no cell gives nothing; the other one decides.
        {{-5, -5, 50, 30}, {-55, -15, 0, 20}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TgmSpreadSheetContainerDragAndDropObject::SnapToCells(*Sheet, c.Bounds), c.Snapped)
            << c.Bounds.Left << "," << c.Bounds.Top;
    std::optional<int> dx, dy;
    TgmSpreadSheetContainerDragAndDropObject::CalculateSnapOffset(*Sheet, QPoint(-1, -1), dx, dy);
    EXPECT_FALSE(dx || dy);

    // Through the mouse: Alt moves (113, 106, 213, 156) onto the lines.
    Held = TgmShiftState{ssAlt};
    Drag(QPointF(150, 125), QPointF(163, 131));
    EXPECT_EQ(Bounds(Shape), TRect(100, 110, 200, 160));
    // Alt on the right handle: the dragged edge goes to the nearer line.
    Drag(QPointF(200, 135), QPointF(262, 135));
    EXPECT_EQ(Bounds(Shape), TRect(100, 110, 300, 160));
}

TEST_F(TContainerSnapDrag, CtrlOnAHandleResizesAboutTheCentre)
{
    Drag(QPointF(150, 125), QPointF(150, 125)); // focus
    Held = TgmShiftState{ssCtrl};
    Drag(QPointF(200, 125), QPointF(220, 125));
    EXPECT_EQ(Bounds(Shape), TRect(80, 100, 220, 150));
    Drag(QPointF(150, 150), QPointF(150, 140));
    EXPECT_EQ(Bounds(Shape), TRect(80, 110, 220, 140));
    EXPECT_EQ(Book.History()->UndoActionCount(), 2);
}

TEST_F(TContainerSnapDrag, CtrlDuringAMoveShowsASeeThroughCopyUntilLetGo)
{
    Press(QPointF(150, 125));
    MoveTo(QPointF(150, 150));
    MoveTo(QPointF(150, 175));
    EXPECT_EQ(Bounds(Shape), TRect(100, 150, 200, 200));
    EXPECT_EQ(Controller()->Cursor(At(QPointF(150, 175))), crSizeAll);

    // Ctrl down with the mouse at rest: the object goes back, its copy
    // shows where the mouse took it.
    Modifier(Qt::Key_Control, true, TgmShiftState{ssCtrl});
    EXPECT_EQ(Bounds(Shape), TRect(100, 100, 200, 150));
    const TgmSpreadSheetContainerViewInfo* copy = Layout()->ContainerDragCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Alpha(), gmSpreadSheetContainerDragAlpha);
    EXPECT_EQ(copy->Bounds(), Layout()->ContentToLayout(TRect(100, 150, 200, 200)));
    EXPECT_EQ(Layout()->FindContainerViewInfo(Shape)->Alpha(), 255);
    EXPECT_EQ(Sheet->Containers()->Count(), 1);

    // Let go: the object itself follows again.
    Modifier(Qt::Key_Control, false, TgmShiftState{});
    EXPECT_EQ(Layout()->ContainerDragCopy(), nullptr);
    EXPECT_EQ(Bounds(Shape), TRect(100, 150, 200, 200));

    // Held at the release: the copy is dropped, the object stays, one step.
    Modifier(Qt::Key_Control, true, TgmShiftState{ssCtrl});
    Release(QPointF(150, 175));
    EXPECT_EQ(Layout()->ContainerDragCopy(), nullptr);
    ASSERT_EQ(Sheet->Containers()->Count(), 2);
    EXPECT_EQ(Bounds(Shape), TRect(100, 100, 200, 150));
    EXPECT_EQ(Bounds(Sheet->Containers()->Items(1)), TRect(100, 150, 200, 200));
    EXPECT_EQ(Book.History()->UndoActionCount(), 1);
    Book.History()->Undo();
    EXPECT_EQ(Sheet->Containers()->Count(), 1);
    EXPECT_EQ(Bounds(Sheet->Containers()->Items(0)), TRect(100, 100, 200, 150));
}

TEST_F(TContainerSnapDrag, AResizeDrawsTheObjectSeeThroughAndEscapePutsItBack)
{
    Drag(QPointF(150, 125), QPointF(150, 125)); // focus
    Press(QPointF(200, 125));
    MoveTo(QPointF(230, 125));
    MoveTo(QPointF(240, 125));
    EXPECT_EQ(Layout()->FindContainerViewInfo(Shape)->Alpha(), gmSpreadSheetContainerDragAlpha);
    EXPECT_EQ(Controller()->Cursor(At(QPointF(240, 125))), crSizeWE);
    // Alt pressed at rest snaps the dragged edge at once.
    Modifier(Qt::Key_Alt, true, TgmShiftState{ssAlt});
    EXPECT_EQ(Bounds(Shape), TRect(100, 100, 200, 150));
    Modifier(Qt::Key_Alt, false, TgmShiftState{});
    EXPECT_EQ(Bounds(Shape), TRect(100, 100, 240, 150));
    Modifier(Qt::Key_Escape, true, TgmShiftState{});
    Layout();
    EXPECT_EQ(Bounds(Shape), TRect(100, 100, 200, 150));
    EXPECT_EQ(Layout()->FindContainerViewInfo(Shape)->Alpha(), 255);
    EXPECT_EQ(Book.History()->UndoActionCount(), 0);

    // A drag that comes back to where it began records nothing.
    Press(QPointF(150, 125));
    MoveTo(QPointF(190, 145));
    MoveTo(QPointF(150, 125));
    Release(QPointF(150, 125));
    EXPECT_EQ(Bounds(Shape), TRect(100, 100, 200, 150));
    EXPECT_EQ(Book.History()->UndoActionCount(), 0);
}

} // namespace
