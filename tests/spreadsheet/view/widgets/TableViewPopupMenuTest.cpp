// The context menu of the cells: a right click on the grid builds it for
// the moment of the click, the workbook's event sees it first, its items
// follow the selection and the behaviour options, and they act on the
// sheet as undo steps.
#include "spreadsheet/view/ViewMessages.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/Containers.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/TableItems.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/TableViewController.h"
#include "spreadsheet/view/widgets/SpreadSheetControl.h"
#include "spreadsheet/view/widgets/TableViewPopupMenu.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

using M = TgmSpreadSheetBuiltInTableViewPopupMenu;

// Sends context menu events to a real control and catches the menu in the workbook's popup event,
// which marks it as handled so that nothing opens. The tests then look items up by tag, or trigger
// their actions directly and check the sheet and its undo history. A menu reflects the state at
// the time of its click, so selection, focused object, protection and options are set first and
// the menu is fetched again after a change.
class TTableViewPopupMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests take commands back with Undo, so the history has to be on before any of them
        // runs.
        Book().OptionsBehavior()->SetHistory(true);
        Book().SetDialogs(&Dialogs);
        Control.resize(600, 400);
        Control.show();
        QApplication::processEvents();
        Sheet = Book().ActiveSheetAsTable();
        // A fatal failure in SetUp skips the test body, so the tests use Sheet without checking
        // it.
        ASSERT_NE(Sheet, nullptr);
        // The menu is taken when it is about to show, and not shown.
        Book().OnTableViewContextPopup = [this](TgmSpreadSheetTableView* AView, const QPoint&, bool& AHandled,
                                                IgmSpreadSheetPopupMenu* AMenu) {
            ShownFor = AView;
            // A menu of another kind gives null here, which the tests see as no built-in menu.
            Shown = dynamic_cast<M*>(AMenu);
            AHandled = true;
        };
    }
    void TearDown() override
    {
        // The handler captures this and Dialogs is a member of the fixture, so both are detached
        // while the fixture is still whole.
        Book().OnTableViewContextPopup = nullptr;
        Book().SetDialogs(nullptr);
    }
    TgmSpreadSheet& Book() { return Control.SpreadSheet(); }
    // Replaces the selection by one area and passes its top row and left column along, row first.
    // TRect takes left, top, right, bottom, while CreateCell and Cells take the row first:
    // TRect(3, 0, 5, 9) means columns 3 to 5 of rows 0 to 9.
    void Select(const TRect& AArea)
    {
        Sheet->Selection()->Clear();
        Sheet->Selection()->Add(AArea, {}, AArea.Top, AArea.Left);
    }
    // A right click well inside the grid.
    M* RightClick()
    {
        // Cleared first, so that a click that brings up no menu returns null and not the menu of
        // an earlier click. sendEvent delivers at once, so Shown is already set when it returns.
        Shown = nullptr;
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(250, 150), Control.mapToGlobal(QPoint(250, 150)));
        QApplication::sendEvent(&Control, &event);
        return Shown;
    }
    // Gives the tags in menu order as text, for comparison with a split string. Separators are
    // left out and an item that opens a submenu counts as -1.
    QStringList TopLevelTags(M* AMenu) const
    {
        QStringList tags;
        for (QAction* action : AMenu->Menu()->actions())
            if (!action->isSeparator())
                tags += QString::number(action->menu() ? -1 : action->data().toInt());
        return tags;
    }

    TScriptedDialogs Dialogs;
    TgmSpreadSheetControl Control;
    TgmSpreadSheetTableView* Sheet = nullptr;
    M* Shown = nullptr;
    TgmSpreadSheetTableView* ShownFor = nullptr;
};

TEST_F(TTableViewPopupMenu, RightClickOnTheGridBuildsTheCellMenu)
{
    Select(TRect(1, 1, 2, 2));
    M* menu = RightClick();
    ASSERT_NE(menu, nullptr) << "the cells ask for the built-in cell menu";
    EXPECT_EQ(ShownFor, Sheet);
    // Cut, Copy, Paste, Paste Special..., Merge, Unmerge, Insert..., Delete...,
    // Clear Contents, Insert Comment, Format Cells..., Hyperlink...
    EXPECT_EQ(TopLevelTags(menu), QString("4 3 16 25 14 26 13 5 2 8 11 10").split(u' '));
    EXPECT_EQ(menu->Item(M::tagInsert)->text(), sgmBuiltInPopupMenuInsertDialog.Text());
    EXPECT_TRUE(menu->Item(M::tagCut)->isEnabled());
    EXPECT_TRUE(menu->Item(M::tagMerge)->isEnabled());
    // One tag serves both inserting and editing a comment; the text tells which of the two is
    // offered.
    EXPECT_EQ(menu->Item(M::tagEditComment)->text(), sgmBuiltInPopupMenuInsertComment.Text());
    EXPECT_TRUE(menu->Item(M::tagEditComment)->isEnabled());
    EXPECT_EQ(menu->Item(M::tagHide), nullptr) << "hiding is for whole rows or columns";

    // Whole columns: "Insert" without the dialog, and Hide/Unhide instead
    // of the hyperlink items.
    Select(TRect(1, 0, 2, gmSpreadSheetMaxRowIndex));
    menu = RightClick();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Item(M::tagInsert)->text(), sgmBuiltInPopupMenuInsert.Text());
    EXPECT_TRUE(menu->Item(M::tagHide)->isEnabled());
    EXPECT_EQ(menu->Item(M::tagHyperlink), nullptr);

    // A protected sheet that forbids resizing columns keeps them as they are.
    Sheet->OptionsProtection()->SetProtected(true);
    menu = RightClick();
    EXPECT_FALSE(menu->Item(M::tagHide)->isEnabled());
    EXPECT_FALSE(menu->Item(M::tagFormatCells)->isEnabled());
    // Lifted again so that the next case is decided by the editing option alone.
    Sheet->OptionsProtection()->SetProtected(false);

    // Without editing only the clipboard items stay.
    Book().OptionsBehavior()->SetEditing(false);
    // The selection still covers whole columns from above, so a plain range is chosen again.
    Select(TRect(1, 1, 2, 2));
    menu = RightClick();
    EXPECT_EQ(TopLevelTags(menu), QString("4 3 16 25").split(u' '));
    Book().OptionsBehavior()->SetEditing(true);
}

TEST_F(TTableViewPopupMenu, ItemsActAsUndoSteps)
{
    Sheet->CreateCell(1, 1)->SetAsFloat(5);
    Sheet->CreateCell(2, 2)->SetAsFloat(6);
    Select(TRect(1, 1, 2, 2));
    RightClick()->Item(M::tagClearContents)->trigger();
    // A cleared cell may be gone or may remain empty; either counts as cleared.
    EXPECT_TRUE(Sheet->Cells(1, 1) == nullptr || Sheet->Cells(1, 1)->IsEmpty());
    EXPECT_TRUE(Sheet->Cells(2, 2) == nullptr || Sheet->Cells(2, 2)->IsEmpty());
    // A single undo has to bring the contents back, although the command cleared two cells.
    Book().History()->Undo(1);
    ASSERT_NE(Sheet->Cells(2, 2), nullptr);
    EXPECT_EQ(Sheet->Cells(2, 2)->GetAsFloat(), 6);

    // Hide and Unhide on whole columns and whole rows; columns never made
    // come back visible and one undo takes back one hiding.
    const struct
    {
        TRect Area;
        bool Columns;
    } cases[] = {
        {TRect(3, 0, 5, gmSpreadSheetMaxRowIndex), true},
        {TRect(0, 7, gmSpreadSheetMaxColumnIndex, 8), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Columns ? "columns" : "rows");
        // Both branches are cast to the common base, because the conditional operator needs one
        // type for columns and rows.
        TgmSpreadSheetTableItems* items = c.Columns ? static_cast<TgmSpreadSheetTableItems*>(Sheet->Columns())
                                                    : static_cast<TgmSpreadSheetTableItems*>(Sheet->Rows());
        // The area is read along the axis being hidden: 3 to 5 for the columns, 7 to 8 for the
        // rows.
        const int first = c.Columns ? c.Area.Left : c.Area.Top;
        const int last = c.Columns ? c.Area.Right : c.Area.Bottom;
        Select(c.Area);
        RightClick()->Item(M::tagHide)->trigger();
        for (int i = first; i <= last; ++i)
            EXPECT_FALSE(items->GetItemVisible(i)) << i;
        // The item just past the area, column 6 or row 9, must be untouched.
        EXPECT_TRUE(items->GetItemVisible(last + 1));
        // The selection still spans the hidden items, so the same click offers to show them again.
        RightClick()->Item(M::tagUnhide)->trigger();
        EXPECT_TRUE(items->GetItemVisible(first));
        // The history now holds the hiding and then the unhiding. The first undo therefore hides
        // the items again and the second shows them.
        Book().History()->Undo(1);
        EXPECT_FALSE(items->GetItemVisible(first)) << "undo of the unhiding";
        Book().History()->Undo(1);
        EXPECT_TRUE(items->GetItemVisible(first)) << "undo of the hiding";
    }
}

TEST_F(TTableViewPopupMenu, CommentItemsFollowTheFocusedCell)
{
    TgmSpreadSheetCommentContainer* comment = Sheet->Containers()->AddCommentContainer(Sheet->CreateCell(1, 1));
    // Hidden to begin with, so that the item has to offer showing the comment.
    comment->SetVisible(false);
    // Drops the steps of the preparation, so that each Undo(1) below meets only what a menu item
    // did.
    Book().History()->Clear();
    Select(TRect(1, 1, 1, 1));
    M* menu = RightClick();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Item(M::tagEditComment)->text(), sgmBuiltInPopupMenuEditComment.Text());
    EXPECT_TRUE(menu->Item(M::tagDeleteComment)->isEnabled());
    ASSERT_NE(menu->Item(M::tagShowComment), nullptr);
    EXPECT_EQ(menu->Item(M::tagShowComment)->text(), sgmBuiltInPopupMenuShowComment.Text());
    // Show Comment is one undo step; the item then reads Hide Comment.
    menu->Item(M::tagShowComment)->trigger();
    EXPECT_TRUE(comment->Visible());
    // The text is checked on a newly built menu, after the command has changed the comment.
    EXPECT_EQ(RightClick()->Item(M::tagShowComment)->text(), sgmBuiltInPopupMenuHideComment.Text());
    Book().History()->Undo(1);
    EXPECT_FALSE(comment->Visible());
    RightClick()->Item(M::tagDeleteComment)->trigger();
    EXPECT_EQ(Sheet->Containers()->CommentCount(), 0);
    Book().History()->Undo(1);
    EXPECT_EQ(Sheet->Containers()->CommentCount(), 1);

    // A protected sheet that keeps its objects offers no comment commands.
    Sheet->OptionsProtection()->SetAllowEditContainers(false);
    Sheet->OptionsProtection()->SetProtected(true);
    menu = RightClick();
    EXPECT_EQ(menu->Item(M::tagEditComment), nullptr);
    EXPECT_EQ(menu->Item(M::tagDeleteComment), nullptr);
    // Unlike the edit and delete items, which are absent, this one stays in the menu but is
    // disabled.
    EXPECT_FALSE(menu->Item(M::tagShowComment)->isEnabled());
}

TEST_F(TTableViewPopupMenu, ObjectItemsFollowTheObjectEditingPermission)
{
    // Adds a shape and places it by the given rectangle. New shapes go to the end, so the first
    // one added has index 0 and lies behind the second.
    const auto addShape = [this](const TRect& ABounds) {
        TgmSpreadSheetContainer* shape = Sheet->Containers()->Add(TgmSpreadSheetShapeContainer::Class());
        shape->Calculator()->UpdateAnchors(ABounds);
        return shape;
    };
    TgmSpreadSheetContainer* back = addShape(TRect(10, 10, 60, 60));
    TgmSpreadSheetContainer* front = addShape(TRect(30, 30, 90, 90));
    auto* controller = dynamic_cast<TgmSpreadSheetTableViewController*>(Sheet->Controller());
    ASSERT_NE(controller, nullptr);
    // RightClick always clicks the same point, so it is this focus that turns the cell menu into
    // the object menu.
    controller->SetFocusedContainer(back);
    M* menu = RightClick();
    ASSERT_NE(menu, nullptr);
    // The clipboard tags are the same as in the cell menu, and 5 is Delete in both: there it is
    // meant for cells, here for the focused object.
    EXPECT_EQ(TopLevelTags(menu), QString("4 3 16 25 1 24 5 9 10").split(u' '));
    menu->Item(M::tagBringToFront)->trigger();
    // With two shapes the front is index 1, so the shape moves from 0 to 1 and the undo returns it
    // to 0.
    EXPECT_EQ(back->Index(), 1);
    Book().History()->Undo(1);
    EXPECT_EQ(back->Index(), 0);
    // The menu of an object on a protected sheet.
    const auto protectedMenu = [&](bool AAllowDelete, bool AAllowObjects, TgmSpreadSheetContainer* AFocused) {
        TgmSpreadSheetSheetProtectionOptions* protection = Sheet->OptionsProtection();
        protection->SetAllowDeleteRows(AAllowDelete);
        protection->SetAllowDeleteColumns(AAllowDelete);
        protection->SetAllowEditContainers(AAllowObjects);
        protection->SetProtected(true);
        controller->SetFocusedContainer(AFocused);
        return RightClick();
    };

    // Objects may be edited but rows and columns not deleted: the object's
    // Delete deletes no row or column, so it follows the object permission.
    menu = protectedMenu(false, true, back);
    ASSERT_NE(menu->Item(M::tagDelete), nullptr);
    EXPECT_TRUE(menu->Item(M::tagDelete)->isEnabled());
    menu->Item(M::tagDelete)->trigger();
    EXPECT_EQ(Sheet->Containers()->Count(), 1);
    // With the rear shape deleted, the other one moves down from index 1 to 0.
    EXPECT_EQ(Sheet->Containers()->Items(0), front);
    Book().History()->Undo(1);
    EXPECT_EQ(Sheet->Containers()->Count(), 2);

    // Objects kept by the protection: every object command is off, while
    // rows and columns may be deleted.
    menu = protectedMenu(true, false, front);
    ASSERT_NE(menu->Item(M::tagBringToFront), nullptr);
    for (M::TTag tag : {M::tagBringToFront, M::tagSendToBack, M::tagDelete, M::tagCustomizeObject})
        EXPECT_FALSE(menu->Item(tag)->isEnabled()) << int(tag);
}

TEST_F(TTableViewPopupMenu, ItemsShowTheirPictures)
{
    auto* controller = dynamic_cast<TgmSpreadSheetTableViewController*>(Sheet->Controller());
    ASSERT_NE(controller, nullptr);
    // Cell 1, 1 gets both a link and a comment and a shape is added, so that every state in the
    // table below can be reached just by selecting or focusing.
    Sheet->CreateCell(1, 1)->SetAsString(QStringLiteral("link"));
    Sheet->Hyperlinks()->Add(1, 1)->SetValue(QStringLiteral("https://example.org/"));
    Sheet->Containers()->AddCommentContainer(Sheet->CreateCell(1, 1));
    TgmSpreadSheetContainer* shape = Sheet->Containers()->Add(TgmSpreadSheetShapeContainer::Class());
    shape->Calculator()->UpdateAnchors(TRect(200, 200, 260, 260));
    const struct
    {
        const char* State;
        // Runs just before the click of its own case, not when the table is built. The focused
        // object comes last, since a focus left behind would affect the menus of the cell cases.
        std::function<void()> Prepare;
        std::vector<M::TTag> WithPicture;
        std::vector<M::TTag> WithoutPicture;
    } cases[] = {
        {"a plain range", [&] { Select(TRect(3, 3, 4, 4)); },
         {M::tagCut, M::tagCopy, M::tagPaste, M::tagMerge, M::tagUnmerge, M::tagEditComment, M::tagFormatCells,
          M::tagHyperlink},
         {M::tagPasteSpecialDialog, M::tagInsert, M::tagDelete, M::tagClearContents}},
        {"a cell with a comment and a link", [&] { Select(TRect(1, 1, 1, 1)); },
         {M::tagEditComment, M::tagDeleteComment, M::tagRemoveHyperlink}, {M::tagShowComment, M::tagOpenHyperlink}},
        {"a focused object", [&] { controller->SetFocusedContainer(shape); },
         {M::tagBringToFront, M::tagSendToBack}, {M::tagDelete, M::tagCustomizeObject}},
    };
    for (const auto& c : cases) {
        c.Prepare();
        M* menu = RightClick();
        ASSERT_NE(menu, nullptr) << c.State;
        for (M::TTag tag : c.WithPicture) {
            ASSERT_NE(menu->Item(tag), nullptr) << c.State << " " << int(tag);
            EXPECT_FALSE(menu->Item(tag)->icon().isNull()) << c.State << " " << int(tag);
        }
        for (M::TTag tag : c.WithoutPicture) {
            // An item without a picture must still be in the menu; a missing item is a failure,
            // not an empty icon.
            ASSERT_NE(menu->Item(tag), nullptr) << c.State << " " << int(tag);
            EXPECT_TRUE(menu->Item(tag)->icon().isNull()) << c.State << " " << int(tag);
        }
    }
    // Inserting a comment and editing one show different pictures.
    controller->SetFocusedContainer(nullptr);
    Select(TRect(1, 1, 1, 1));
    // QIcon has no comparison of its own, so both icons are drawn at 16 by 16 and compared as
    // images.
    const QImage edit = RightClick()->Item(M::tagEditComment)->icon().pixmap(16, 16).toImage();
    Select(TRect(3, 3, 3, 3));
    // Cell 3, 3 has no comment, so the same tag stands for inserting here.
    EXPECT_NE(RightClick()->Item(M::tagEditComment)->icon().pixmap(16, 16).toImage(), edit);
}

TEST_F(TTableViewPopupMenu, ARefusedCommandIsShownNotThrown)
{
    // Keeps the text of each message and answers OK at once, so the test can count messages and no
    // window waits for a user.
    class TCountingDialogs : public TScriptedDialogs
    {
    public:
        QStringList Shown;
        TgmMessageDialogResult ShowMessage(QWidget*, const QString& AText, const QString&, TgmMessageDialogKind,
                                           TgmMessageDialogButtons) override
        {
            Shown += AText;
            return mdrOk;
        }
    } dialogs;
    Book().SetDialogs(&dialogs);
    // Two areas cannot be copied.
    Select(TRect(0, 0, 0, 0));
    // Ctrl adds the second area beside the first one, which makes the selection one that cannot be
    // copied.
    Sheet->Selection()->Add(TRect(2, 2, 2, 2), {ssCtrl});
    M* menu = RightClick();
    ASSERT_NE(menu, nullptr);
    menu->Item(M::tagCopy)->trigger();
    // Exactly one message is expected; on failure the collected texts are printed, joined by a
    // bar.
    EXPECT_EQ(dialogs.Shown.size(), 1) << dialogs.Shown.join(u'|').toStdString();
    // The local dialogs object ends with this test, so the fixture's own is put back first.
    Book().SetDialogs(&Dialogs);
}

} // namespace
