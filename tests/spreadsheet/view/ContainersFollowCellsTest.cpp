// Floating objects and comments through inserted, deleted and moved rows and
// columns: where each kind of object ends up, that a comment goes with its
// deleted cell, and that undo and redo give each state back exactly.
#include "ControllerFixture.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/history/HistoryActions.h"
#include "support/QtPrinters.h"

namespace {

class TContainersFollowCells : public TControllerFixture
{
protected:
    void SetUp() override
    {
        TControllerFixture::SetUp();
        Book.OptionsBehavior()->SetHistory(true);
        // Default rows are 20 pixels high: row 5 (index 4) starts at 80.
        OneCell = AddShape(catOneCell, TRect(180, 85, 240, 115));   // in C5, 60 x 30
        TwoCell = AddShape(catTwoCell, TRect(180, 85, 240, 175));   // C5 .. C9
        Absolute = AddShape(catAbsolute, TRect(180, 85, 240, 115));
        Comment = Sheet->Containers()->AddCommentContainer(Sheet->CreateCell(6, 1)); // B7
        Book.History()->Clear();
    }

    TgmSpreadSheetContainer* AddShape(TgmSpreadSheetContainerAnchorType AType, const TRect& ABounds)
    {
        TgmSpreadSheetContainer* shape = Sheet->Containers()->Add(TgmSpreadSheetShapeContainer::Class());
        shape->SetAnchorType(AType);
        shape->Calculator()->UpdateAnchors(ABounds);
        return shape;
    }

    // Every object's bounds and the comments by cell.
    QString Snapshot() const
    {
        QStringList parts;
        TgmSpreadSheetContainers* list = Sheet->Containers();
        for (int i = 0; i < list->Count(); ++i) {
            const TRect r = list->Items(i)->Calculator()->CalculateBounds();
            parts << QStringLiteral("%1:%2,%3,%4,%5").arg(i).arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom);
        }
        list->EnumCommentContainers([&](TgmSpreadSheetCommentContainer* AComment) {
            parts << QStringLiteral("comment R%1C%2").arg(AComment->Cell()->RowIndex() + 1).arg(AComment->Cell()->ColumnIndex() + 1);
            return true;
        });
        return parts.join(u' ');
    }

    // The operation's result, then undo gives the start back and redo the
    // result again.
    void CheckUndoRedo(const std::function<void()>& AOperation)
    {
        const QString before = Snapshot();
        AOperation();
        const QString after = Snapshot();
        Book.History()->Undo();
        EXPECT_EQ(Snapshot(), before);
        Book.History()->Redo();
        EXPECT_EQ(Snapshot(), after);
    }

    TgmSpreadSheetContainer* OneCell = nullptr;
    TgmSpreadSheetContainer* TwoCell = nullptr;
    TgmSpreadSheetContainer* Absolute = nullptr;
    TgmSpreadSheetCommentContainer* Comment = nullptr;
};

TEST_F(TContainersFollowCells, InsertedRowsAboveMoveAnchoredObjectsDown)
{
    CheckUndoRedo([&] { Sheet->InsertCells(TRect(0, 1, gmSpreadSheetMaxColumnIndex, 2), cmShiftRows); });
    EXPECT_EQ(OneCell->Calculator()->CalculateBounds(), TRect(180, 125, 240, 155));
    EXPECT_EQ(TwoCell->Calculator()->CalculateBounds(), TRect(180, 125, 240, 215));
    EXPECT_EQ(Absolute->Calculator()->CalculateBounds(), TRect(180, 85, 240, 115));
    // The comment follows its cell (B7 to B9); its box is absolute.
    EXPECT_EQ(Sheet->Containers()->FindCommentContainer(8, 1), Comment);
    EXPECT_EQ(Sheet->Containers()->FindCommentContainer(6, 1), nullptr);
}

TEST_F(TContainersFollowCells, RowsInsertedInsideATwoCellObjectStretchIt)
{
    CheckUndoRedo([&] { Sheet->InsertCells(TRect(0, 6, gmSpreadSheetMaxColumnIndex, 6), cmShiftRows); });
    EXPECT_EQ(TwoCell->Calculator()->CalculateBounds(), TRect(180, 85, 240, 195));
    EXPECT_EQ(OneCell->Calculator()->CalculateBounds(), TRect(180, 85, 240, 115));
}

TEST_F(TContainersFollowCells, DeletedRowsTakeTheirCommentsAndPullObjectsUp)
{
    CheckUndoRedo([&] { Sheet->DeleteCells(TRect(0, 5, gmSpreadSheetMaxColumnIndex, 6), cmShiftRows); });
    EXPECT_EQ(Sheet->Containers()->CommentCount(), 0);
    EXPECT_EQ(Sheet->Containers()->Count(), 3);
    // Rows 6 and 7 lay inside the two-cell object: it shrinks by 40.
    EXPECT_EQ(TwoCell->Calculator()->CalculateBounds(), TRect(180, 85, 240, 135));
    EXPECT_EQ(OneCell->Calculator()->CalculateBounds(), TRect(180, 85, 240, 115));
}

TEST_F(TContainersFollowCells, DeletingTheAnchorRowMovesAOneCellObjectToTheBoundary)
{
    CheckUndoRedo([&] { Sheet->DeleteCells(TRect(0, 4, gmSpreadSheetMaxColumnIndex, 4), cmShiftRows); });
    // C5 went: the anchor sits at the top of the row that took its place.
    EXPECT_EQ(OneCell->Calculator()->CalculateBounds(), TRect(180, 80, 240, 110));
}

TEST_F(TContainersFollowCells, DeletingEveryRowOfATwoCellObjectFreesIt)
{
    CheckUndoRedo([&] { Sheet->DeleteCells(TRect(0, 3, gmSpreadSheetMaxColumnIndex, 9), cmShiftRows); });
    // The one-cell object moved out of the band; the comment went with B7.
    ASSERT_EQ(Sheet->Containers()->Count(), 2);
    EXPECT_EQ(Sheet->Containers()->Items(0), OneCell);
    EXPECT_EQ(Sheet->Containers()->Items(1), Absolute);
    EXPECT_EQ(OneCell->Calculator()->CalculateBounds(), TRect(180, 60, 240, 90));
}

TEST_F(TContainersFollowCells, ClearingCommentsOfAnAreaIsOneStep)
{
    Sheet->Containers()->AddCommentContainer(Sheet->CreateCell(0, 0));
    Book.History()->Clear();
    CheckUndoRedo([&] {
        TgmSpreadSheetHistoryActionScope action(Book.History(), &TgmSpreadSheetHistoryClearCellsAction::Create);
        Sheet->ClearCells(TRect(0, 0, 3, 10), TgmSpreadSheetTableViewClearCellsOptions{ccoComments});
    });
    EXPECT_EQ(Sheet->Containers()->CommentCount(), 0);
    EXPECT_EQ(Book.History()->UndoActionCount(), 1);
}

} // namespace
