// The cell, row, column, sheet and view commands: where inserting and
// deleting start, the walk after hiding a sheet, frozen panes, merging and
// the enabling of unmerge and of the sheet commands.
#include "ActionFixture.h"

#include "spreadsheet/actions/CellActions.h"
#include "spreadsheet/actions/ViewActions.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/TableViewOptions.h"

namespace {

class CellActionsTest : public TActionFixture
{
protected:
    QString Text(int ARow, int AColumn) const
    {
        // A missing cell and an empty one both read as an empty string, so the tests need not care
        // whether a command removed the cell or cleared it.
        TgmSpreadSheetCell* cell = Sheet->Cells(ARow, AColumn);
        return cell ? cell->GetAsString() : QString();
    }
};

TEST_F(CellActionsTest, InsertingStartsAtTheFocusedCellDeletingAtTheAreasStart)
{
    // A1:F1 hold a to f, so every letter tells which column it came from after a shift.
    for (int column = 0; column < 6; ++column)
        SetText(0, column, QString(QChar(u'a' + column)));
    // C1:E1 with E1 focused.
    Select(TRect(2, 0, 4, 0), 0, 4);
    // The area is three columns wide but the insertion starts at the focus, column index 4: "e"
    // moves from 4 to 7 and "d" at 3 stays. Starting at the area's left, index 2, would have moved
    // "d" as well.
    Make<TgmSpreadSheetInsertColumns>()->trigger();
    EXPECT_EQ(Text(0, 3), QStringLiteral("d"));
    EXPECT_EQ(Text(0, 4), QString()) << "three new columns at E";
    EXPECT_EQ(Text(0, 7), QStringLiteral("e"));
    Book.History()->Undo(1);
    // An ASSERT, since the deletion below counts from the restored row.
    ASSERT_EQ(Text(0, 4), QStringLiteral("e"));

    Select(TRect(2, 0, 4, 0), 0, 4);
    // With the same area and focus, deleting starts at index 2 and removes 2 to 4, so "f" moves
    // from 5 to 2.
    Make<TgmSpreadSheetDeleteColumns>()->trigger();
    EXPECT_EQ(Text(0, 1), QStringLiteral("b"));
    EXPECT_EQ(Text(0, 2), QStringLiteral("f")) << "C to E are gone";

    // Rows the same way down.
    SetText(5, 0, QStringLiteral("r6"));
    Select(TRect(0, 3, 0, 4), 4, 0);
    // Two selected rows insert two rows, so the text moves from row index 5 to 7.
    Make<TgmSpreadSheetInsertRows>()->trigger();
    EXPECT_EQ(Text(7, 0), QStringLiteral("r6"));
}

TEST_F(CellActionsTest, RowsAndColumnsNeedOneArea)
{
    auto* deleteRows = Make<TgmSpreadSheetDeleteRows>();
    SetText(0, 0, QStringLiteral("a"));
    Select(TRect(0, 0, 0, 0));
    // ssCtrl keeps A1 selected and adds A3 as a second, separate area.
    Sheet->Selection()->Add(TRect(0, 2, 0, 2), {ssCtrl});
    // The command refuses by an exception, which the fixture collects in Errors; the text in A1
    // shows that no row was deleted before the refusal.
    deleteRows->trigger();
    ASSERT_EQ(Targets.Errors.size(), 1);
    EXPECT_EQ(Text(0, 0), QStringLiteral("a"));
}

TEST_F(CellActionsTest, HidingASheetActivatesTheNextVisibleOrElseTheNearestBefore)
{
    // Five sheets, the 4th hidden. Hiding the 3rd activates the 5th (the
    // next visible one); hiding the 5th, the 2nd (none after it, and the
    // 4th and 3rd before it are hidden).
    while (Book.SheetCount() < 5)
        Book.AddSheet();
    ASSERT_EQ(Book.SheetCount(), 5);
    Book.Sheets(3)->SetVisible(false);
    auto* hide = Make<TgmSpreadSheetHideSheet>();
    Book.SetActiveSheetIndex(2);
    // Each trigger hides the sheet that the one before it made active, so the three calls form a
    // chain and their order matters.
    hide->trigger();
    EXPECT_FALSE(Book.Sheets(2)->Visible());
    EXPECT_EQ(Book.ActiveSheetIndex(), 4);
    hide->trigger();
    EXPECT_EQ(Book.ActiveSheetIndex(), 1);
    // Two visible sheets are left: one more, then the command is disabled.
    hide->trigger();
    EXPECT_EQ(Book.VisibleSheetCount(), 1);
    EXPECT_FALSE(Enabled(hide));
    EXPECT_FALSE(Enabled(Make<TgmSpreadSheetDeleteSheet>())) << "one visible sheet, though hidden ones exist";
}

TEST_F(CellActionsTest, FreezePanesAboveAndLeftOfTheFocusedCell)
{
    auto* freeze = Make<TgmSpreadSheetFreezePanes>();
    auto* unfreeze = Make<TgmSpreadSheetUnfreezePanes>();
    EXPECT_FALSE(Enabled(unfreeze));
    struct TCase
    {
        int Row, Column, FrozenRow, FrozenColumn;
    };
    // The frozen index is the last frozen row or column, one less than the focused one: focus at
    // row 4, column 2 gives 3 and 1. Row 0 has nothing above it and gives -1, which stands for
    // none and also replaces the 3 of the first case.
    for (const TCase& c : {TCase{4, 2, 3, 1}, TCase{0, 1, -1, 0}}) {
        Select(TRect(c.Column, c.Row, c.Column, c.Row));
        freeze->trigger();
        EXPECT_EQ(Sheet->FrozenRow(), c.FrozenRow) << c.Row << ',' << c.Column;
        EXPECT_EQ(Sheet->FrozenColumn(), c.FrozenColumn) << c.Row << ',' << c.Column;
    }
    // Only column 0 is frozen at this point, which is enough to enable the command.
    EXPECT_TRUE(Enabled(unfreeze));
    unfreeze->trigger();
    EXPECT_EQ(Sheet->FrozenRow(), -1);
    EXPECT_EQ(Sheet->FrozenColumn(), -1);

    // From A1: the middle of the visible window.
    Select(TRect(0, 0, 0, 0));
    // Worked out before the trigger, so the expected values rest on the same window that the
    // command sees.
    const int middleRow = (Sheet->TopRow() + Sheet->BottomRow()) / 2;
    const int middleColumn = (Sheet->LeftColumn() + Sheet->RightColumn()) / 2;
    freeze->trigger();
    EXPECT_EQ(Sheet->FrozenRow(), middleRow);
    EXPECT_EQ(Sheet->FrozenColumn(), middleColumn);
    // Guards the checks above: a middle at row 0 would not show that the window was used.
    EXPECT_GT(middleRow, 0);
}

TEST_F(CellActionsTest, FreezeTopRowOnAScrolledSheet)
{
    // Freezes columns 0 to 2 and no row, so that the command has a frozen column to remove.
    Sheet->FreezePanes(-1, 2);
    Layout()->SetFirstScrollableRow(19);
    ASSERT_EQ(Sheet->TopRow(), 19);
    Make<TgmSpreadSheetFreezeTopRow>()->trigger();
    // The top row is the first one visible, index 19 after the scrolling, not row 0 of the sheet.
    EXPECT_EQ(Sheet->FrozenRow(), 19);
    EXPECT_EQ(Sheet->FrozenColumn(), -1) << "a frozen column goes";
}

TEST_F(CellActionsTest, MergeAcrossAndUnmergeOnlyWhereSomethingIsMerged)
{
    auto* unmerge = Make<TgmSpreadSheetUnmergeCells>();
    Select(TRect(0, 0, 2, 2)); // A1:C3
    EXPECT_FALSE(Enabled(unmerge)) << "nothing is merged";
    Make<TgmSpreadSheetMergeCellsAcross>()->trigger();
    // Three selected rows give three merged areas, each one row high and three columns wide.
    ASSERT_EQ(Sheet->MergedCells()->Count(), 3);
    for (int row = 0; row < 3; ++row)
        EXPECT_NE(Sheet->MergedCells()->FindArea(TRect(0, row, 2, row)), nullptr) << row;
    EXPECT_TRUE(Enabled(unmerge));
    unmerge->trigger();
    EXPECT_EQ(Sheet->MergedCells()->Count(), 0);
    // One undo brings all three areas back, so unmerging them was a single step.
    Book.History()->Undo(1);
    EXPECT_EQ(Sheet->MergedCells()->Count(), 3);

    // Merge and Center keeps and centres the top-left cell.
    Select(TRect(4, 4, 6, 6));
    Make<TgmSpreadSheetMergeCellsAndCenter>()->trigger();
    ASSERT_NE(Sheet->Cells(4, 4), nullptr);
    EXPECT_EQ(Sheet->Cells(4, 4)->Style()->AlignHorz(), ssahCenter);
}

TEST_F(CellActionsTest, ZoomStopsAtItsLimits)
{
    auto* zoomIn = Make<TgmSpreadSheetZoomIn>();
    auto* zoomOut = Make<TgmSpreadSheetZoomOut>();
    // Five below the upper limit, so zooming in must land exactly on 400, where the command turns
    // disabled. Below, 50 goes to 45 and stops in the same way.
    Sheet->Options()->SetZoomFactor(395);
    zoomIn->trigger();
    EXPECT_EQ(Sheet->Options()->ZoomFactor(), 400);
    EXPECT_FALSE(Enabled(zoomIn));
    Sheet->Options()->SetZoomFactor(50);
    zoomOut->trigger();
    EXPECT_EQ(Sheet->Options()->ZoomFactor(), 45);
    EXPECT_FALSE(Enabled(zoomOut));
    Make<TgmSpreadSheetZoomDefault>()->trigger();
    EXPECT_EQ(Sheet->Options()->ZoomFactor(), 100);
}

} // namespace
