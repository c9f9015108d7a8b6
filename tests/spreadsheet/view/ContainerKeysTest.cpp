// A focused floating object and the keyboard: a click focuses the object
// under the mouse, arrows move and resize it, Alt+arrows rotate it, Tab walks
// the objects (comments are skipped), Escape drops the focus, Delete frees
// the object; each key press is one undo step.
#include "ControllerFixture.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "support/QtPrinters.h"
#include "support/ScriptedDialogs.h"

namespace {

// Key presses and clicks are sent to a sheet holding a shape, a comment and a second shape, in
// that order, and the focused object, its bounds, its angle and the undo count are compared. SetUp
// clears the history once the objects exist, so counts start at zero and undoing everything leads
// back to the untouched objects, not to an empty sheet. Most tests focus an object through the
// controller first, since the keys act on the cells when no object has the focus.
class TContainerKeys : public TControllerFixture
{
protected:
    void SetUp() override
    {
        TControllerFixture::SetUp();
        Book.OptionsBehavior()->SetHistory(true);
        First = Add(TRect(100, 100, 200, 150));
        // Placed between the two shapes so that Tab from First has to step over it. It also makes
        // Second the item at index 2.
        Sheet->Containers()->AddCommentContainer(Sheet->CreateCell(0, 0));
        Second = Add(TRect(300, 100, 340, 140));
        Book.History()->Clear();
        Layout();
    }

    TgmSpreadSheetContainer* Add(const TRect& ABounds)
    {
        TgmSpreadSheetContainer* shape = Sheet->Containers()->Add(TgmSpreadSheetShapeContainer::Class());
        shape->Calculator()->UpdateAnchors(ABounds);
        return shape;
    }

    // The bounds before turning: rotating the object leaves them as they are, as the Alt cases
    // below show.
    TRect Bounds(const TgmSpreadSheetContainer* AContainer) const { return AContainer->Calculator()->CalculateBounds(); }

    TgmSpreadSheetContainer* First = nullptr;
    TgmSpreadSheetContainer* Second = nullptr;
};

TEST_F(TContainerKeys, AClickFocusesTheObjectUnderTheMouseAndACellClickDropsIt)
{
    TgmMouseEventRecord record;
    // The conversion takes a rectangle, so the point is wrapped in one a single pixel wide. It
    // lies inside First; the later one at (450, 300) lies in no object.
    record.Point = Layout()->ContentToLayout(TRect(150, 120, 151, 121)).topLeft().toPoint();
    Control->MouseDown(record);
    Control->MouseUp(record);
    EXPECT_EQ(Controller()->FocusedContainer(), First);
    record.Point = Layout()->ContentToLayout(TRect(450, 300, 451, 301)).topLeft().toPoint();
    Control->MouseDown(record);
    Control->MouseUp(record);
    EXPECT_EQ(Controller()->FocusedContainer(), nullptr);
}

TEST_F(TContainerKeys, KeysChangeTheFocusedObjectOneUndoStepEach)
{
    Controller()->SetFocusedContainer(First);
    // The cases build on one another, each starting where the last one ended. Shift+Right widens
    // 100 to 120, 10 on each side, and Shift+Up lowers the height from 50 to 40, 5 on each side,
    // so the centre stays put. Alt+Right turns by 15 degrees.
    const struct
    {
        const char* Keys;
        TRect Expected;
        double Angle;
    } cases[] = {
        {"Right", TRect(101, 100, 201, 150), 0},
        {"Down Down", TRect(101, 102, 201, 152), 0},
        {"Shift+Right", TRect(91, 102, 211, 152), 0},
        {"Shift+Up", TRect(91, 107, 211, 147), 0},
        {"Alt+Right Alt+Right", TRect(91, 107, 211, 147), 30},
        {"Alt+Left", TRect(91, 107, 211, 147), 15},
        {"Alt+Up Shift+Alt+Left", TRect(91, 107, 211, 147), 15},
    };
    int steps = 0;
    for (const auto& c : cases) {
        Press(QString::fromLatin1(c.Keys));
        EXPECT_EQ(Bounds(First), c.Expected) << c.Keys;
        EXPECT_EQ(First->Transform()->RotationAngle(), c.Angle) << c.Keys;
        // Presses are separated by blanks, so "Down Down" counts as two. The table holds ten in
        // all, which leaves eight undo steps.
        steps += QString::fromLatin1(c.Keys).count(QLatin1Char(' ')) + 1;
    }
    // The last two presses changed nothing.
    EXPECT_EQ(Book.History()->UndoActionCount(), steps - 2);
    // The arrows went to the object alone; the cell focus has not moved.
    EXPECT_EQ(FocusName(), QStringLiteral("A1"));
    Book.History()->Undo(Book.History()->UndoActionCount());
    EXPECT_EQ(Bounds(First), TRect(100, 100, 200, 150));
    EXPECT_EQ(First->Transform()->RotationAngle(), 0);
}

TEST_F(TContainerKeys, TabWalksTheObjectsAndSkipsComments)
{
    Controller()->SetFocusedContainer(First);
    Press(QStringLiteral("Tab"));
    EXPECT_EQ(Controller()->FocusedContainer(), Second);
    // Second is the last object, so Tab wraps round to First, and Shift+Tab from First wraps back
    // the other way.
    Press(QStringLiteral("Tab"));
    EXPECT_EQ(Controller()->FocusedContainer(), First);
    Press(QStringLiteral("Shift+Tab"));
    EXPECT_EQ(Controller()->FocusedContainer(), Second);
    Press(QStringLiteral("Esc"));
    EXPECT_EQ(Controller()->FocusedContainer(), nullptr);
    // Without a focused object the keys move the cell focus again.
    Press(QStringLiteral("Right"));
    EXPECT_EQ(FocusName(), QStringLiteral("B1"));
}

TEST_F(TContainerKeys, DeleteFreesTheFocusedObjectAndUndoBringsItBack)
{
    Controller()->SetFocusedContainer(Second);
    Press(QStringLiteral("Delete"));
    EXPECT_EQ(Sheet->Containers()->Count(), 2);
    EXPECT_EQ(Controller()->FocusedContainer(), nullptr);
    Book.History()->Undo();
    ASSERT_EQ(Sheet->Containers()->Count(), 3);
    // Found by index, not through Second, which pointed at the deleted object. Undo puts it back
    // in its old place with its old bounds.
    EXPECT_EQ(Bounds(Sheet->Containers()->Items(2)), TRect(300, 100, 340, 140));
}

TEST_F(TContainerKeys, AHiddenCommentShowsWhileFocused)
{
    TgmSpreadSheetCommentContainer* comment = Sheet->Containers()->FindCommentContainer(0, 0);
    comment->SetVisible(false);
    // Hiding the comment was itself a change, so the flag and the step count are taken afresh
    // after it.
    Book.SetModified(false);
    const int steps = Book.History()->UndoActionCount();
    Controller()->SetFocusedContainer(comment);
    EXPECT_NE(Layout()->FindContainerViewInfo(comment), nullptr);
    // Showing it is the view's business: the document stays as it was.
    EXPECT_FALSE(comment->Visible());
    EXPECT_FALSE(Book.Modified());
    EXPECT_EQ(Book.History()->UndoActionCount(), steps);
    // Moving the focus elsewhere takes the comment out of the layout again, still without marking
    // the book as modified.
    Controller()->SetFocusedContainer(First);
    EXPECT_EQ(Layout()->FindContainerViewInfo(comment), nullptr);
    EXPECT_FALSE(Book.Modified());
}

// Records which object's properties were asked for, and with which page.
class TPropertiesDialogs : public TScriptedDialogs
{
public:
    // Never cleared during the test, so a size that stays at 1 means no further request came.
    std::vector<std::pair<TgmSpreadSheetContainer*, int>> Shown;
    bool ShowContainerCustomizationDialog(TgmSpreadSheetContainer* AContainer, int APage) override
    {
        Shown.emplace_back(AContainer, APage);
        return false;
    }
};

TEST_F(TContainerKeys, ADoubleClickOnAnObjectOpensItsPropertiesAndOnACellTheEditor)
{
    TPropertiesDialogs dialogs;
    Book.SetDialogs(&dialogs);
    // Plays the whole sequence of a double click: a plain press and release, then a second pair
    // marked as double with a click count of 2.
    const auto doubleClick = [this](const QPoint& AContent) {
        TgmMouseEventRecord record;
        record.Point = Layout()->ContentToLayout(TRect(AContent.x(), AContent.y(), AContent.x() + 1,
                                                       AContent.y() + 1)).topLeft().toPoint();
        Control->MouseDown(record);
        Control->MouseUp(record);
        record.Shift.Include(ssDouble);
        record.ClickCount = 2;
        Control->MouseDown(record);
        Control->MouseUp(record);
    };
    doubleClick(QPoint(310, 120));
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].first, Second);
    EXPECT_EQ(dialogs.Shown[0].second, -1);
    EXPECT_FALSE(Controller()->IsEditing());

    doubleClick(QPoint(450, 300));
    EXPECT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_TRUE(Controller()->IsEditing());
    // Leaves the cell editor opened by the last double click before the sheet is protected.
    Press(QStringLiteral("Escape"));

    // A sheet protected against editing objects keeps them as they are.
    Sheet->OptionsProtection()->SetAllowEditContainers(false);
    Sheet->OptionsProtection()->SetProtected(true);
    doubleClick(QPoint(310, 120));
    EXPECT_EQ(dialogs.Shown.size(), 1u);
    // The dialogs object is local to this test while the book belongs to the fixture and outlives
    // it, so the book has to let go of it here.
    Book.SetDialogs(nullptr);
}

} // namespace
