// What the mouse finds over floating objects and comments: a hidden comment
// shows while the mouse rests on its cell (without touching the document),
// an object with a hyperlink shows the follow hint and follows the link on a
// quick click, the sizing cursors turn with the object, and Ctrl+Shift+O
// selects the commented cells. The timers are fired here, never waited for.
#include "ControllerFixture.h"
#include "platform/LinkOpenService.h"
#include "support/RecordingLinks.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/Containers.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/view/CellHintController.h"
#include "spreadsheet/view/ContainerViewInfo.h"

namespace {

// Mouse events go through the control by hand and their effects are read back from handlers,
// timers, the layout and a recording link opener. SetUp answers the questions about pressed keys,
// double-click time and hint pause with lambdas, so the machine's own settings play no part. A
// test builds a record with AtCell or AtLayout, sends it, fires a timer where a wait would end,
// then compares. Held is shared by the records and the keyboard handler, so it has to be set
// before a record is built.
class TContainerHints : public TControllerFixture
{
protected:
    void SetUp() override
    {
        TControllerFixture::SetUp();
        // The tests count undo steps to prove that looking changes nothing, and the dragged case
        // takes its move back with Undo.
        Book.OptionsBehavior()->SetHistory(true);
        Book.Services().SetLinkOpener(&Links);
        // Held is read when the handler is called, so a test can change the keys midway without
        // installing the handler again.
        Control->OnKeyboardState = [this] { return Held; };
        Control->OnDoubleClickTime = [] { return 400; };
        Control->OnHintPause = [] { return 650; };
        Focus("A1");
        Layout();
    }
    // Aims at the middle of the cell, away from its borders. The point's y goes in before its x,
    // the same order CreateCell and IsCellSelected get below.
    TgmMouseEventRecord AtCell(const QString& AReference)
    {
        const QPoint p = Cell(AReference);
        const TRect bounds = Layout()->GetCellBounds(p.y(), p.x());
        return AtLayout(QPoint((bounds.Left + bounds.Right) / 2, (bounds.Top + bounds.Bottom) / 2));
    }
    TgmMouseEventRecord AtLayout(const QPoint& APoint)
    {
        TgmMouseEventRecord record;
        record.Point = APoint;
        // The event carries the same keys that OnKeyboardState reports, so the two sources cannot
        // disagree.
        record.Shift = Held;
        return record;
    }
    // The middle of an object in layout pixels.
    QPoint Middle(const TgmSpreadSheetContainer* AContainer)
    {
        // The calculator works in content coordinates and the mouse records in layout ones, hence
        // the conversion before the centre is taken.
        return Layout()->ContentToLayout(AContainer->Calculator()->CalculateBounds()).center().toPoint();
    }
    // With an empty ALink the shape gets no hyperlink at all. The layout is asked for at the end,
    // before a caller aims the mouse at the new shape.
    TgmSpreadSheetContainer* AddShape(const TRect& ABounds, const QString& ALink = QString())
    {
        TgmSpreadSheetContainer* shape = Sheet->Containers()->Add(TgmSpreadSheetShapeContainer::Class());
        shape->Calculator()->UpdateAnchors(ABounds);
        if (!ALink.isEmpty()) {
            TgmSpreadSheetHyperlink link(Sheet->Hyperlinks());
            link.SetValue(ALink);
            shape->SetHyperlink(&link);
        }
        Layout();
        return shape;
    }
    TgmSpreadSheetCellHintController* Hints() { return Controller()->CellHintController(); }

    TRecordingLinks Links;
    TgmShiftState Held;
};

TEST_F(TContainerHints, AHiddenCommentShowsWhileTheMouseRestsOnItsCell)
{
    TgmSpreadSheetCommentContainer* comment = Sheet->Containers()->AddCommentContainer(Sheet->CreateCell(1, 1));
    comment->SetVisible(false);
    // The flag is cleared and the undo steps counted only after the comment is set up, so the
    // later checks see just what the mouse did.
    Book.SetModified(false);
    const int steps = Book.History()->UndoActionCount();
    QStringList events;
    bool handle = false;
    // AHandled is filled from handle, captured by reference: switching that variable later turns
    // the same handler from a mere listener into one that takes over the display.
    Control->OnCommentShow = [&](TgmSpreadSheetCommentContainer* AComment, bool& AHandled) {
        events += AComment == comment ? QStringLiteral("show") : QStringLiteral("show other");
        AHandled = handle;
    };
    Control->OnCommentHide = [&](TgmSpreadSheetCommentContainer* AComment) {
        events += AComment == comment ? QStringLiteral("hide") : QStringLiteral("hide other");
    };

    Control->MouseMove(AtCell("B2"));
    EXPECT_EQ(Layout()->FindContainerViewInfo(comment), nullptr) << "not before the hint pause";
    ASSERT_TRUE(Hints()->DelayTimer()->IsActive());
    // Firing stands for the end of the pause. The check before it proves that the move itself
    // started the timer.
    Hints()->DelayTimer()->Fire();
    EXPECT_NE(Layout()->FindContainerViewInfo(comment), nullptr);
    // Leaving the cell hides the comment at once; no timer is fired for it.
    Control->MouseMove(AtCell("D4"));
    EXPECT_EQ(Layout()->FindContainerViewInfo(comment), nullptr);
    EXPECT_EQ(events, QStringList({QStringLiteral("show"), QStringLiteral("hide")}));
    // Looking changes nothing of the document.
    EXPECT_FALSE(comment->Visible());
    EXPECT_FALSE(Book.Modified());
    EXPECT_EQ(Book.History()->UndoActionCount(), steps);

    // A handler that shows the comment its own way keeps it out of the sheet.
    events.clear();
    // Once handled, the comment gets no element in the layout, yet the hide event still comes, so
    // the handler can put away what it showed.
    handle = true;
    Control->MouseMove(AtCell("B2"));
    Hints()->DelayTimer()->Fire();
    EXPECT_EQ(Layout()->FindContainerViewInfo(comment), nullptr);
    Control->MouseMove(AtCell("D4"));
    EXPECT_EQ(events, QStringList({QStringLiteral("show"), QStringLiteral("hide")}));

    // A visible comment needs no hint; a comment deleted while its hint
    // waits shows nothing.
    events.clear();
    comment->SetVisible(true);
    Control->MouseMove(AtCell("B2"));
    EXPECT_FALSE(Hints()->DelayTimer()->IsActive());
    comment->SetVisible(false);
    // The comment was hidden again with the mouse already on B2, so the mouse leaves and comes
    // back to start a new wait.
    Control->MouseMove(AtCell("D4"));
    Control->MouseMove(AtCell("B2"));
    // The deletion falls between starting the wait and its end. From here the test looks only at
    // the hint and the event list, no longer at the comment.
    Sheet->Containers()->Delete(comment);
    Hints()->DelayTimer()->Fire();
    EXPECT_FALSE(Hints()->HintVisible());
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(TContainerHints, AnObjectWithAHyperlinkShowsTheHintAndFollowsAQuickClick)
{
    TgmSpreadSheetContainer* shape = AddShape(TRect(200, 100, 300, 160), QStringLiteral("https://example.org/"));
    QStringList shown;
    Control->OnShowCellHint = [&shown](const QString& AText) { shown += AText; };
    Control->MouseMove(AtLayout(Middle(shape)));
    ASSERT_TRUE(Hints()->DelayTimer()->IsActive());
    Hints()->DelayTimer()->Fire();
    ASSERT_EQ(shown.size(), 1);
    // Only the start of the hint is fixed: the link, then a dash. The wording after it is left
    // open.
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("https://example.org/ - "))) << shown[0].toStdString();
    EXPECT_FALSE(shown[0].contains(u'\n')) << "an object is not selected by holding the button";
    EXPECT_EQ(Controller()->GetCursor(AtLayout(Middle(shape)).Point), crHandPoint);

    // Hold fires the click timer between press and release, Ctrl holds the key during both, and
    // Move shifts the object while the button is down. Any one of them is enough to keep the link
    // closed.
    const struct
    {
        const char* Name;
        bool Hold;
        bool Ctrl;
        bool Move;
        bool Follows;
    } cases[] = {
        {"click", false, false, false, true},
        {"held", true, false, false, false},
        {"ctrl", false, true, false, false},
        {"dragged", false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Links.opened.clear();
        // Each case starts with nothing focused, so the focus left by the previous click has no
        // say.
        Controller()->SetFocusedContainer(nullptr);
        Held = c.Ctrl ? TgmShiftState{ssCtrl} : TgmShiftState();
        // Taken once, before any move: press and release happen at the same point even when the
        // shape shifts under it.
        const QPoint p = Middle(shape);
        Control->MouseDown(AtLayout(p));
        if (c.Hold)
            Controller()->ClickTimer()->Fire();
        if (c.Move) {
            shape->BeginChanging();
            // Both edges move by 5, so 200 to 300 becomes 205 to 305: the object is shifted, not
            // resized, and still lies under the mouse at release.
            shape->Calculator()->ChangeBounds(5, 0, 5, 0);
            shape->EndChanging();
        }
        Control->MouseUp(AtLayout(p));
        EXPECT_EQ(Links.opened, c.Follows ? QStringList{QStringLiteral("https://example.org/")} : QStringList());
        if (c.Move) {
            Book.History()->Undo(1);
            Layout();
        }
    }
    // An object without a link keeps the arrow and follows nothing.
    Held = TgmShiftState();
    Links.opened.clear();
    TgmSpreadSheetContainer* plain = AddShape(TRect(400, 300, 460, 340));
    EXPECT_EQ(Controller()->GetCursor(Middle(plain)), crDefault);
    Control->MouseDown(AtLayout(Middle(plain)));
    Control->MouseUp(AtLayout(Middle(plain)));
    EXPECT_TRUE(Links.opened.isEmpty());
    // The click is not lost without a link: it focuses the object as usual.
    EXPECT_EQ(Controller()->FocusedContainer(), plain);
}

TEST_F(TContainerHints, SizingCursorsTurnWithTheObject)
{
    TgmSpreadSheetContainer* shape = AddShape(TRect(200, 100, 300, 160));
    struct TCase
    {
        double Angle;
        TgmCursor Left, TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft;
    };
    // Each 45 degrees moves the cursors one handle along: at 45 the left handle takes what the top
    // left one had at 0. Halves round to the even step, so 67.5 / 45 = 1.5 becomes 2 and gives the
    // row of 90, while 22.5 gives that of 0.
    const TCase cases[] = {
        {0, crSizeWE, crSizeNWSE, crSizeNS, crSizeNESW, crSizeWE, crSizeNWSE, crSizeNS, crSizeNESW},
        {45, crSizeNWSE, crSizeNS, crSizeNESW, crSizeWE, crSizeNWSE, crSizeNS, crSizeNESW, crSizeWE},
        {90, crSizeNS, crSizeNESW, crSizeWE, crSizeNWSE, crSizeNS, crSizeNESW, crSizeWE, crSizeNWSE},
        {-45, crSizeNESW, crSizeWE, crSizeNWSE, crSizeNS, crSizeNESW, crSizeWE, crSizeNWSE, crSizeNS},
        // 22.5 degrees is half a step: it rounds to the even step, 0.
        {22.5, crSizeWE, crSizeNWSE, crSizeNS, crSizeNESW, crSizeWE, crSizeNWSE, crSizeNS, crSizeNESW},
        {67.5, crSizeNS, crSizeNESW, crSizeWE, crSizeNWSE, crSizeNS, crSizeNESW, crSizeWE, crSizeNWSE},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Angle);
        // The angle is set outright, not added to the last one, and the element is looked up again
        // after each change.
        shape->Transform()->SetRotationAngle(c.Angle);
        Layout();
        const TgmSpreadSheetContainerViewInfo* element = Layout()->FindContainerViewInfo(shape);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->GetCursor(chpSizeLeft), c.Left);
        EXPECT_EQ(element->GetCursor(chpSizeTopLeft), c.TopLeft);
        EXPECT_EQ(element->GetCursor(chpSizeTop), c.Top);
        EXPECT_EQ(element->GetCursor(chpSizeTopRight), c.TopRight);
        EXPECT_EQ(element->GetCursor(chpSizeRight), c.Right);
        EXPECT_EQ(element->GetCursor(chpSizeBottomRight), c.BottomRight);
        EXPECT_EQ(element->GetCursor(chpSizeBottom), c.Bottom);
        EXPECT_EQ(element->GetCursor(chpSizeBottomLeft), c.BottomLeft);
        // The rotation handle keeps one cursor whatever the angle.
        EXPECT_EQ(element->GetCursor(chpRotate), crgmSpreadSheetRotate);
    }
}

TEST_F(TContainerHints, CtrlShiftOSelectsTheCommentedCells)
{
    Press(QStringLiteral("Ctrl+Shift+O"));
    EXPECT_EQ(Sheet->Selection()->Count(), 1) << "no comment: the selection stays";
    for (const char* reference : {"C5", "E2", "B2"})
        Sheet->Containers()->AddCommentContainer(Sheet->CreateCell(Cell(reference).y(), Cell(reference).x()));
    Press(QStringLiteral("Ctrl+Shift+O"));
    ASSERT_EQ(Sheet->Selection()->Count(), 3);
    // The comments are added out of sheet order on purpose: the focus lands on B2, the topmost and
    // leftmost of the three, though it came last.
    EXPECT_EQ(FocusName(), "B2");
    for (const char* reference : {"C5", "E2", "B2"})
        EXPECT_TRUE(Sheet->Selection()->IsCellSelected(Cell(reference).y(), Cell(reference).x())) << reference;
}

} // namespace
