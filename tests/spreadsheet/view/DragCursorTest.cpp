// The cursor during a drag tells whether a release would drop there: a
// block of cells dragged by its frame shows the move cursor over cells and
// the no-drop cursor where no cell takes it (over the row headers).
#include "ControllerFixture.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/view/HitTest.h"

namespace {

class TDragCursor : public TControllerFixture
{
protected:
    void MouseAt(bool ADown, const QPoint& P)
    {
        TgmMouseEventRecord record;
        record.Point = P;
        if (ADown)
            Control->MouseDown(record);
        else
            Control->MouseMove(record);
    }
};

TEST_F(TDragCursor, AMovedBlockShowsWhereItCannotDrop)
{
    Book.OptionsBehavior()->SetDragMoving(true);
    Sheet->Selection()->Clear();
    Sheet->Selection()->Add(TRect(1, 1, 2, 2), {}, 1, 1);
    const TRect b2 = Layout()->GetCellBounds(1, 1);
    const TRect d2 = Layout()->GetCellBounds(1, 3);
    const int middle = (b2.Top + b2.Bottom) / 2;
    MouseAt(true, QPoint(b2.Left - 1, middle));
    ASSERT_TRUE(Controller()->IsDragAndDropping());
    MouseAt(false, QPoint((d2.Left + d2.Right) / 2, middle));
    EXPECT_EQ(Controller()->Cursor(QPoint(d2.Left, middle)), crSizeAll);
    MouseAt(false, QPoint(2, middle));
    EXPECT_EQ(Controller()->Cursor(QPoint(2, middle)), crNoDrop);
    MouseAt(false, QPoint((d2.Left + d2.Right) / 2, middle));
    EXPECT_EQ(Controller()->Cursor(QPoint(d2.Left, middle)), crSizeAll);
    Press(QStringLiteral("Esc"));
}

} // namespace
