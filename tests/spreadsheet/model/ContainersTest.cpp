// Floating objects: where their anchors put them as rows and columns change,
// their z-order, the comment index, and one undo step per user change.

#include "platform/Exception.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/history/HistoryActions.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Gives each test an empty workbook with history switched on. Building the objects is itself
// recorded, so tests note UndoActionCount after the setup and compare against that.
struct ContainersTest : ::testing::Test
{
    ContainersTest()
    {
        Sheet = Book.ActiveSheetAsTable();
        Book.History()->SetEnabled(true);
    }

    TgmSpreadSheetContainers* List() const { return Sheet->Containers(); }

    // A shape with the given anchor type whose box is ABounds.
    TgmSpreadSheetShapeContainer* AddShape(TgmSpreadSheetContainerAnchorType AType, const TRect& ABounds)
    {
        auto* shape = static_cast<TgmSpreadSheetShapeContainer*>(List()->Add(TgmSpreadSheetShapeContainer::Class()));
        // The batch turns the type and the box into one update. The type is set first, so that
        // UpdateAnchors describes the box with anchors of that type.
        shape->BeginUpdate();
        shape->SetAnchorType(AType);
        shape->Calculator()->UpdateAnchors(ABounds);
        shape->EndUpdate();
        return shape;
    }

    // Works the box out from the anchors and the current row and column sizes, so it shows the
    // effect of any resize made since the object was placed.
    TRect Bounds(const TgmSpreadSheetContainer* AContainer) const { return AContainer->Calculator()->CalculateBounds(); }

    TgmSpreadSheet Book;
    // Belongs to Book and lives as long as it does.
    TgmSpreadSheetTableView* Sheet = nullptr;
};

// Default columns are 85 pixels wide, rows 20 high: C3 starts at (170, 40).
const TRect InC3(175, 45, 275, 95);

// An absolute object ignores the columns. The other two types hang on C3, whose left edge moves
// from 170 to 210, so both edges of the object move by 40 and its width of 100 stays.
TEST_F(ContainersTest, AnchorsFollowAWiderColumnBeforeTheObjectByType)
{
    struct Case
    {
        TgmSpreadSheetContainerAnchorType Type;
        TRect Expected;
    };
    // Column B grows by 40 pixels.
    const Case cases[] = {
        {catAbsolute, InC3},
        {catOneCell, TRect(215, 45, 315, 95)},
        {catTwoCell, TRect(215, 45, 315, 95)},
    };
    for (const Case& c : cases) {
        // Each case needs its own workbook, because the wider column B would otherwise carry over
        // into the next one.
        TgmSpreadSheet book;
        TgmSpreadSheetTableView* sheet = book.ActiveSheetAsTable();
        auto* shape = static_cast<TgmSpreadSheetContainer*>(
            sheet->Containers()->Add(TgmSpreadSheetShapeContainer::Class()));
        shape->SetAnchorType(c.Type);
        shape->Calculator()->UpdateAnchors(InC3);
        ASSERT_EQ(shape->AnchorType(), c.Type);
        EXPECT_EQ(shape->Calculator()->CalculateBounds(), InC3);
        sheet->Columns()->CreateItem(1)->SetSize(125);
        EXPECT_EQ(shape->Calculator()->CalculateBounds(), c.Expected) << int(c.Type);
    }
}

// D spans 255 to 340, and the right edge at 360 lies 20 pixels into E. When D grows by 40, E
// starts at 380, so the two-cell object ends at 400, while the one-cell object keeps its width.
TEST_F(ContainersTest, ATwoCellObjectStretchesWithAColumnInsideIt)
{
    TgmSpreadSheetContainer* two = AddShape(catTwoCell, TRect(175, 45, 360, 95));
    TgmSpreadSheetContainer* one = AddShape(catOneCell, TRect(175, 45, 360, 95));
    // Column D lies under both objects.
    Sheet->Columns()->CreateItem(3)->SetSize(125);
    EXPECT_EQ(Bounds(two), TRect(175, 45, 400, 95));
    EXPECT_EQ(Bounds(one), TRect(175, 45, 360, 95));
}

// Row 1 grows from 20 to 50, which pushes the object down by 30. The second anchor no longer
// follows its cell, but the object must not be squeezed for that: its height stays 50.
TEST_F(ContainersTest, AnUnfixedSecondAnchorKeepsTheSizeWhenRowsAboveGrow)
{
    TgmSpreadSheetContainer* shape = AddShape(catTwoCell, TRect(175, 45, 275, 95));
    shape->AnchorPoint2()->SetFixedToCell(false);
    Sheet->Rows()->CreateItem(0)->SetSize(50);
    EXPECT_EQ(Bounds(shape), TRect(175, 75, 275, 125));
}

// The row is still visible, so the vertical offset of 5 within it counts as before: 40 + 5 = 45.
TEST_F(ContainersTest, AHiddenColumnIgnoresAPositiveOffset)
{
    TgmSpreadSheetContainer* shape = AddShape(catOneCell, InC3);
    Sheet->Columns()->CreateItem(2)->SetVisible(false);
    // C is collapsed at 170: the offset of 5 is not added across it.
    EXPECT_EQ(Bounds(shape).Left, 170);
    EXPECT_EQ(Bounds(shape).Top, 45);
}

// The visible box is 200 x 60 with its centre at (200, 130). Turned by 90 degrees about that
// centre it is 60 x 200 and starts at (200 - 30, 130 - 100) = (170, 30).
TEST_F(ContainersTest, ARotationBy90KeepsTheVisibleBoxAndSwapsTheAnchors)
{
    TgmSpreadSheetContainer* shape = AddShape(catAbsolute, TRect(100, 100, 300, 160));
    shape->Transform()->SetRotationAngle(90);
    EXPECT_EQ(Bounds(shape), TRect(100, 100, 300, 160));
    // The anchors describe the box as it lies on the sheet: 60 x 200 about
    // the same centre.
    EXPECT_EQ(shape->AnchorPoint1()->Offset(), QPoint(170, 30));
    // For an absolute object the second anchor's offset holds the size, not a corner.
    EXPECT_EQ(shape->AnchorPoint2()->Offset(), QPoint(60, 200));
    // 450° is 90° again.
    shape->Transform()->SetRotationAngle(450);
    EXPECT_EQ(Bounds(shape), TRect(100, 100, 300, 160));
}

// The four arguments are changes to left, top, right and bottom. Moving by -30 would put the left
// edge at -20; the object stops at 0 and keeps its width of 50 instead of being cut to 20.
TEST_F(ContainersTest, NudgingPastColumnAStopsAtTheSheetsEdge)
{
    TgmSpreadSheetContainer* shape = AddShape(catOneCell, TRect(10, 10, 60, 40));
    shape->Calculator()->ChangeBounds(-30, 0, -30, 0);
    EXPECT_EQ(Bounds(shape), TRect(0, 10, 50, 40));
}

// One step adds a tenth of the width on each side: 100 grows to 120, from 90 to 210. The picture
// keeps its 2:1 ratio, so its height goes from 50 to 60 and spreads 5 up and 5 down.
TEST_F(ContainersTest, ResizeByStepGrowsSymmetricallyAndKeepsAspectForPictures)
{
    TgmSpreadSheetContainer* shape = AddShape(catAbsolute, TRect(100, 100, 200, 150));
    shape->Calculator()->ResizeByStep(1, 0);
    EXPECT_EQ(Bounds(shape), TRect(90, 100, 210, 150));

    auto* picture = List()->Add(TgmSpreadSheetPictureContainer::Class());
    picture->Calculator()->UpdateAnchors(TRect(100, 100, 200, 150));
    ASSERT_TRUE(picture->KeepsAspectRatio());
    picture->Calculator()->ResizeByStep(1, 0);
    EXPECT_EQ(Bounds(picture), TRect(90, 95, 210, 155));
}

// Index 0 is the back and the highest index the front. A move that leaves the object in its place
// must not add an undo step.
TEST_F(ContainersTest, ZOrderClampsAndRecordsOnlyRealMoves)
{
    TgmSpreadSheetContainer* a = AddShape(catAbsolute, InC3);
    TgmSpreadSheetContainer* b = AddShape(catAbsolute, InC3);
    TgmSpreadSheetContainer* c = AddShape(catAbsolute, InC3);
    const int steps = Book.History()->UndoActionCount();
    c->BringToFront();
    EXPECT_EQ(Book.History()->UndoActionCount(), steps);
    // An index past the end means the last place, so the order becomes b, c, a. With b now at the
    // back, SendToBack has nothing to do and the count rises by this one move alone.
    a->SetIndex(99);
    EXPECT_EQ(a->Index(), 2);
    EXPECT_EQ(List()->Items(0), b);
    b->SendToBack();
    EXPECT_EQ(Book.History()->UndoActionCount(), steps + 1);
    // Undo brings back the whole order a, b, c and not just the place of a.
    Book.History()->Undo();
    EXPECT_EQ(List()->Items(0), a);
    EXPECT_EQ(List()->Items(2), c);
    Book.History()->Redo();
    EXPECT_EQ(List()->Items(2), a);
}

// The case rule has to hold for Cyrillic letters too, not just for ASCII. An empty name finds
// nothing.
TEST_F(ContainersTest, FindByNameIgnoresCaseAndEmptyNames)
{
    TgmSpreadSheetContainer* shape = AddShape(catAbsolute, InC3);
    shape->SetName(QStringLiteral("Рисунок 1"));
    EXPECT_EQ(List()->FindByName(QStringLiteral("рисунок 1")), shape);
    EXPECT_EQ(List()->FindByName(QString()), nullptr);
}

// The box is 130 x 75 and starts 15 pixels to the right of the cell: 170 + 15 = 185. Raising the
// top to 0 moves the box as a whole, so its height is kept.
TEST_F(ContainersTest, ANewCommentSitsBesideItsCellAndNamesTheUser)
{
    TgmSpreadSheetCommentContainer* comment = List()->AddCommentContainer(Sheet->CreateCell(0, 1));
    // B1 spans 85..170 x 0..20: the top is raised to 0, not -10.
    EXPECT_EQ(Bounds(comment), TRect(185, 0, 315, 75));
    EXPECT_FALSE(comment->Author().isEmpty());
    // The text opens with the author's name and a line break, ready for the note to be typed below
    // it.
    EXPECT_EQ(comment->TextBox()->TextAsString(), comment->Author() + QStringLiteral(":\r\n"));
    EXPECT_FALSE(comment->CanFocusViaKeyboard());
    EXPECT_FALSE(comment->CanRotate());
    EXPECT_EQ(List()->FindCommentContainer(0, 1), comment);
}

// The comment index relies on one comment for each cell, and an anchor has to point at a cell of
// its own sheet. Both rules are enforced by throwing, and a refused call must leave everything as
// it was.
TEST_F(ContainersTest, ACellHoldsOneCommentAndAnAnchorStaysOnItsSheet)
{
    TgmSpreadSheetCommentContainer* first = List()->AddCommentContainer(Sheet->CreateCell(1, 1));
    const int count = List()->Count();
    EXPECT_THROW(List()->AddCommentContainer(Sheet->CreateCell(1, 1)), EgmSpreadSheetError);
    // The refused comment must not stay behind in the list as an object without a cell.
    EXPECT_EQ(List()->Count(), count);
    EXPECT_EQ(List()->FindCommentContainer(1, 1), first);
    // A cell a merged area covers holds one too, though a search there
    // finds the area's note (none here).
    Sheet->MergedCells()->Add(TRect(3, 3, 4, 4));
    TgmSpreadSheetCommentContainer* covered = List()->AddCommentContainer(Sheet->CreateCell(4, 4));
    // The search goes by the merged area D4:E5 and not by the covered cell E5, so it misses this
    // comment. FindCellCommentContainer looks at the cell itself, which is how a second comment
    // there is still refused.
    EXPECT_EQ(List()->FindCommentContainer(4, 4), nullptr);
    EXPECT_THROW(List()->AddCommentContainer(Sheet->CreateCell(4, 4)), EgmSpreadSheetError);
    EXPECT_EQ(List()->Count(), count + 1);
    EXPECT_EQ(List()->FindCellCommentContainer(4, 4), covered);

    auto* other = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet(QStringLiteral("Other")));
    EXPECT_THROW(first->AnchorPoint1()->SetCell(other->CreateCell(0, 0)), EgmSpreadSheetError);
    EXPECT_THROW(first->SetCell(other->CreateCell(0, 0)), EgmSpreadSheetError);
    // After both refusals the comment is still bound to B2.
    EXPECT_EQ(first->Cell(), Sheet->GetCell(1, 1));
}

// The order goes by row first: C1 comes before B5 although its column is further right. The start
// cell need not hold a comment.
TEST_F(ContainersTest, FindNextCommentGoesInRowMajorOrder)
{
    TgmSpreadSheetCommentContainer* c1 = List()->AddCommentContainer(Sheet->CreateCell(0, 2));
    TgmSpreadSheetCommentContainer* b5 = List()->AddCommentContainer(Sheet->CreateCell(4, 1));
    EXPECT_EQ(List()->FindNextCommentContainer(1, 1, true), b5);
    EXPECT_EQ(List()->FindNextCommentContainer(1, 1, false), c1);
    // Starting from (-1, -1) takes in the whole sheet, A1 included.
    EXPECT_EQ(List()->FindNextCommentContainer(-1, -1, true), c1);
    // The start cell itself is left out and the search does not wrap round, so nothing follows the
    // last comment.
    EXPECT_EQ(List()->FindNextCommentContainer(4, 1, true), nullptr);
}

// Comment and shape hold the same cell C3 but react differently when it is freed: the comment is
// deleted with it, while the shape turns absolute at its present place.
TEST_F(ContainersTest, ACommentGoesWithItsCell)
{
    TgmSpreadSheetCell* cell = Sheet->CreateCell(2, 2);
    List()->AddCommentContainer(cell);
    TgmSpreadSheetContainer* shape = AddShape(catOneCell, InC3);
    ASSERT_EQ(shape->AnchorPoint1()->Cell(), cell);
    const int steps = Book.History()->UndoActionCount();
    // The open action gathers the removed comment and the shape's new anchors into one undo step.
    Book.History()->BeginAction<TgmSpreadSheetHistoryDeleteCellsAction>();
    delete cell;
    Book.History()->EndAction();
    EXPECT_EQ(List()->Count(), 1);
    EXPECT_EQ(List()->FindCommentContainer(2, 2), nullptr);
    // The shape let go of the cell and stayed where it was.
    EXPECT_EQ(Bounds(shape), InC3);
    EXPECT_EQ(shape->AnchorType(), catAbsolute);
    EXPECT_EQ(Book.History()->UndoActionCount(), steps + 1);
}

TEST_F(ContainersTest, CellsTakenAfterAnEarlierRemovalAreStillLetGo)
{
    // Freeing a cell no object holds is answered from a set of held cells;
    // objects and comments that take cells afterwards must be seen anyway.
    AddShape(catAbsolute, TRect(500, 500, 600, 560));
    // Freeing an unused cell makes the list answer from its set before the next shape takes C3.
    // Without this step the test would not show whether the set is kept up to date.
    delete Sheet->CreateCell(40, 40);
    TgmSpreadSheetContainer* shape = AddShape(catOneCell, InC3);
    TgmSpreadSheetCell* anchor = shape->AnchorPoint1()->Cell();
    ASSERT_NE(anchor, nullptr);
    delete anchor;
    EXPECT_EQ(shape->AnchorPoint1()->Cell(), nullptr);
    EXPECT_EQ(shape->AnchorType(), catAbsolute);
    EXPECT_EQ(Bounds(shape), InC3);

    // An object already held in the set moves to another cell.
    TgmSpreadSheetContainer* moved = AddShape(catOneCell, InC3);
    // Again uses the set while this shape holds C3, so that the move below has to replace a cell
    // already recorded there.
    delete Sheet->CreateCell(41, 41);
    // 200 pixels are ten default rows, so the first anchor moves from C3 to C13.
    const TRect elsewhere(InC3.Left, InC3.Top + 200, InC3.Right, InC3.Bottom + 200);
    moved->Calculator()->UpdateAnchors(elsewhere);
    TgmSpreadSheetCell* movedAnchor = moved->AnchorPoint1()->Cell();
    ASSERT_NE(movedAnchor, nullptr);
    delete movedAnchor;
    EXPECT_EQ(moved->AnchorType(), catAbsolute);
    EXPECT_EQ(Bounds(moved), elsewhere);

    delete Sheet->CreateCell(42, 42);
    TgmSpreadSheetCell* commented = Sheet->CreateCell(7, 7);
    List()->AddCommentContainer(commented);
    delete commented;
    EXPECT_EQ(List()->FindCommentContainer(7, 7), nullptr);
    // The three shapes remain; the comment went with its cell.
    EXPECT_EQ(List()->Count(), 3);
}

// Pack drops cells that carry nothing. F6 and the shape's anchor cells are blank but in use, and
// freeing them would delete the comment and turn the shape absolute.
TEST_F(ContainersTest, PackKeepsTheCellsObjectsUse)
{
    List()->AddCommentContainer(Sheet->CreateCell(5, 5));
    TgmSpreadSheetContainer* shape = AddShape(catTwoCell, InC3);
    Sheet->Pack();
    EXPECT_NE(Sheet->GetCell(5, 5), nullptr);
    EXPECT_EQ(shape->AnchorPoint1()->Cell(), Sheet->GetCell(2, 2));
    EXPECT_EQ(Bounds(shape), InC3);
}

// BeginChanging and EndChanging bracket one user action: the move and the new name between them
// are undone and redone together. The moved box is InC3 shifted by 20 and 10.
TEST_F(ContainersTest, EachUserChangeIsOneUndoStep)
{
    TgmSpreadSheetContainer* shape = AddShape(catOneCell, InC3);
    const int steps = Book.History()->UndoActionCount();
    shape->BeginChanging();
    shape->Calculator()->ChangeBounds(20, 10, 20, 10);
    shape->SetName(QStringLiteral("moved"));
    shape->EndChanging();
    EXPECT_EQ(Book.History()->UndoActionCount(), steps + 1);
    Book.History()->Undo();
    // Fetched from the list again, so the test does not rely on Undo keeping the same object.
    shape = List()->Items(0);
    EXPECT_EQ(Bounds(shape), InC3);
    EXPECT_EQ(shape->Name(), QString());
    Book.History()->Redo();
    EXPECT_EQ(Bounds(List()->Items(0)), TRect(195, 55, 295, 105));
    EXPECT_EQ(List()->Items(0)->Name(), QStringLiteral("moved"));
}

// Deleting frees the comment, so undo has to build a new one from the record. That is why the test
// reads it from the list and leaves the old pointer alone.
TEST_F(ContainersTest, AddingAndDeletingAreUndone)
{
    TgmSpreadSheetCommentContainer* comment = List()->AddCommentContainer(Sheet->CreateCell(3, 3));
    comment->TextBox()->SetTextAsString(QStringLiteral("Примечание"));
    AddShape(catAbsolute, InC3);
    const int steps = Book.History()->UndoActionCount();
    List()->Delete(comment);
    EXPECT_EQ(List()->Count(), 1);
    Book.History()->Undo();
    ASSERT_EQ(List()->Count(), 2);
    // Back at its place in the z-order, bound to its cell, with its text.
    auto* restored = dynamic_cast<TgmSpreadSheetCommentContainer*>(List()->Items(0));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->TextBox()->TextAsString(), QStringLiteral("Примечание"));
    EXPECT_EQ(List()->FindCommentContainer(3, 3), restored);
    // The deletion added one step and undoing it took that step away again.
    EXPECT_EQ(Book.History()->UndoActionCount(), steps);
    // Undoing the creation removes the comment again.
    while (Book.History()->UndoActionCount() > 0)
        Book.History()->Undo();
    // Every step is undone by now, the shape's creation included, and the comment index must be as
    // empty as the list.
    EXPECT_EQ(List()->Count(), 0);
    EXPECT_EQ(List()->FindCommentContainer(3, 3), nullptr);
}

// A hidden object cannot keep the focus, so the sheet's focused index falls back to -1, which
// means none.
TEST_F(ContainersTest, HidingTheFocusedObjectTakesTheFocus)
{
    TgmSpreadSheetContainer* shape = AddShape(catAbsolute, InC3);
    Sheet->SetFocusedContainerIndex(0);
    EXPECT_TRUE(shape->Focused());
    shape->SetVisible(false);
    EXPECT_EQ(Sheet->GetFocusedContainerIndex(), -1);
}

// Four lines do not fit into the height of 20, so the box grows downward from a fixed top left
// corner.
TEST_F(ContainersTest, AutoSizedTextBoxesFollowTheirText)
{
    auto* box = static_cast<TgmSpreadSheetTextBoxContainer*>(List()->Add(TgmSpreadSheetTextBoxContainer::Class()));
    box->SetAnchorType(catTwoCell);
    box->Calculator()->UpdateAnchors(TRect(100, 100, 300, 120));
    box->TextBox()->SetAutoSize(true);
    box->TextBox()->SetTextAsString(QStringLiteral("one\ntwo\nthree\nfour"));
    const TRect grown = Bounds(box);
    EXPECT_EQ(grown.TopLeft(), QPoint(100, 100));
    EXPECT_GT(grown.Height(), 40);
    // Auto-sizing makes a two-cell box one-cell.
    EXPECT_EQ(box->AnchorType(), catOneCell);
    // A move keeps AutoSize; a resize by the handles turns it off.
    box->Calculator()->ChangeBounds(10, 0, 10, 0);
    EXPECT_TRUE(box->TextBox()->AutoSize());
    box->Calculator()->ChangeBounds(0, 0, 0, 30);
    EXPECT_FALSE(box->TextBox()->AutoSize());
}

// Each side is raised to 0 on its own: -3 and -1 become 0, while the 4 is kept.
TEST_F(ContainersTest, ContentOffsetsBelowOneAreStoredAsZero)
{
    auto* box = static_cast<TgmSpreadSheetTextBoxContainer*>(List()->Add(TgmSpreadSheetTextBoxContainer::Class()));
    box->TextBox()->SetContentOffsets(TRect(-3, 0, 4, -1));
    EXPECT_EQ(box->TextBox()->ContentOffsets(), TRect(0, 0, 4, 0));
}

} // namespace
