// A floating object dragged with real mouse and key events in the workbook
// control: Alt puts it on the cell grid, Ctrl pressed while the mouse rests
// shows the see-through copy at once and the release drops it, and the
// cursor shows the move.
#include "support/ControlInputFixture.h"

#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/Containers.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/view/ContainerViewInfo.h"

namespace {

// Drags a shape through the control and checks the move preview, the copy preview and the drop.
// Held is the one record of the modifier keys: the view reads it through a callback, and
// Modifiers() turns it into the flags the sent events carry. A test therefore sets Held before it
// sends an event, or the two accounts of the keyboard disagree. Points are given in content
// coordinates, and At() turns them into client points.
class TContainerMouseDrag : public TControlInput
{
protected:
    void SetUp() override
    {
        TControlInput::SetUp();
        Control.SpreadSheet().OptionsBehavior()->SetHistory(true);
        Control.ViewInfo().OnKeyboardState = [this] { return Held; };
        Sheet->Columns()->SetDefaultSize(100);
        Sheet->Rows()->SetDefaultSize(20);
        Shape = Sheet->Containers()->Add(TgmSpreadSheetShapeContainer::Class());
        Shape->Calculator()->UpdateAnchors(TRect(100, 100, 200, 150));
        // Adding the shape above may itself be recorded, so the history is emptied here and the
        // count at the end of the test covers the drag alone.
        Control.SpreadSheet().History()->Clear();
    }
    // The callback reads Held, which is destroyed before the members of the base class, so it is
    // detached while both still exist.
    void TearDown() override { Control.ViewInfo().OnKeyboardState = nullptr; }
    // The client point that shows a content point.
    QPoint At(int AX, int AY) { return Layout()->ContentToLayout(TRect(AX, AY, AX + 1, AY + 1)).topLeft().toPoint(); }
    Qt::KeyboardModifiers Modifiers() const
    {
        Qt::KeyboardModifiers result;
        if (Held.Contains(ssCtrl))
            result |= Qt::ControlModifier;
        if (Held.Contains(ssAlt))
            result |= Qt::AltModifier;
        return result;
    }
    void ModifierKey(QEvent::Type AType, int AKey, TgmShiftState AHeld)
    {
        Held = AHeld;
        QKeyEvent event(AType, AKey, Modifiers());
        QApplication::sendEvent(&Control, &event);
    }
    TRect Bounds(const TgmSpreadSheetContainer* AContainer) const { return AContainer->Calculator()->CalculateBounds(); }

    TgmShiftState Held;
    TgmSpreadSheetContainer* Shape = nullptr;
};

TEST_F(TContainerMouseDrag, AltSnapsToTheGridAndCtrlAtRestShowsTheCopy)
{
    Held = TgmShiftState{ssAlt};
    Mouse(QEvent::MouseButtonPress, At(150, 125), Qt::LeftButton, Modifiers());
    Drag(At(156, 128), Modifiers());
    Drag(At(163, 131), Modifiers());
    // The mouse went 13 right and 6 down, which unsnapped would give a corner at 113, 106. The
    // expected corner is 100, 110, and the size stays 100 by 50.
    EXPECT_EQ(Bounds(Shape), TRect(100, 110, 200, 160));
    EXPECT_EQ(Control.cursor().shape(), Qt::SizeAllCursor);

    ModifierKey(QEvent::KeyPress, Qt::Key_Control, TgmShiftState{ssAlt, ssCtrl});
    Layout();
    EXPECT_EQ(Bounds(Shape), TRect(100, 100, 200, 150)) << "the object waits in its place";
    const TgmSpreadSheetContainerViewInfo* copy = Layout()->ContainerDragCopy();
    ASSERT_NE(copy, nullptr);
    // The copy's bounds are in layout coordinates, so the expected content rectangle is converted
    // before comparing.
    EXPECT_EQ(copy->Bounds(), Layout()->ContentToLayout(TRect(100, 110, 200, 160)));

    Mouse(QEvent::MouseButtonRelease, At(163, 131), Qt::LeftButton, Modifiers());
    Layout();
    ASSERT_EQ(Sheet->Containers()->Count(), 2);
    EXPECT_EQ(Bounds(Sheet->Containers()->Items(1)), TRect(100, 110, 200, 160));
    EXPECT_EQ(Sheet->Containers()->Focused(), Sheet->Containers()->Items(1));
    EXPECT_EQ(Layout()->ContainerDragCopy(), nullptr);
    EXPECT_EQ(Control.SpreadSheet().History()->UndoActionCount(), 1);
}

} // namespace
