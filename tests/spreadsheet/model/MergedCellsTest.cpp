// Merged areas of a sheet: adding and removing them, finding the area of a
// cell, widening areas, enumeration, undo records, and the clipboard area.
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/ClipboardArea.h"
#include "spreadsheet/model/storage/DynamicItemList.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/references/ReferenceParser.h"
#include "spreadsheet/model/SpreadSheet.h"

#include <gtest/gtest.h>

#include "support/RectPrinter.h"

#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <ostream>
#include <set>


namespace {

// A1-style text of an area, for readable expectations: B2:D4 is (1, 1, 3, 3).
TRect A1(const char* text)
{
    const TRect area = gmSpreadSheetParseAreaReference(QString::fromLatin1(text));
    // A text that does not parse shows up as a negative corner. The check is not fatal, so the bad
    // area is still returned and the message names the text that produced it.
    EXPECT_GE(area.Left, 0) << text;
    return area;
}

// The sheet and the history as the merged-cell list sees them. The history
// keeps the merge commands and can undo them as the history's commands do:
// each toggles between the area it made and the area it took away.
class TFakeMergedSheet : public IgmSpreadSheetMergedCellsOwner, public IgmSpreadSheetMergedCellsHistory
{
public:
    bool Reading = false;
    bool ReadingFromClipboard = false;
    bool HistoryOn = false;
    bool Processing = false;
    // Each begin adds one and each end takes one away, so zero after an operation means the list
    // paired its calls.
    int LockCount = 0;
    int ChangedCount = 0;
    QStringList StyledAreas;
    QStringList Log;
    // The pairs are row first, whereas TRect puts the column first, so {2, 2} is C3 but {0, 2} is
    // C1.
    std::set<std::pair<int, int>> Cells; // existing cells (row, column)
    // GetCellAt hands out this one object for every position in Cells, so a test can tell an
    // existing cell from a missing one but not two existing cells from each other.
    TgmSpreadSheetCell CellObject{nullptr, 0};

    struct TCommand
    {
        // Null for an unmerge. For a merge the cell may have left the list by the time of the
        // undo, so UndoAll looks it up with IndexOf before using it.
        TgmSpreadSheetMergedCell* Cell;
        TRect Area;
        // An empty TRect means there was no area before. It has the same numbers as the single
        // cell A1, which cannot be confused with it because one cell is never merged.
        TRect PrevArea;
    };
    std::vector<TCommand> Commands;
    TgmSpreadSheetMergedCellList* List = nullptr;

    void BeginSheetUpdate() override { ++LockCount; }
    void EndSheetUpdate() override { --LockCount; }
    void MergedCellsChanged() override { ++ChangedCount; }
    bool IsReadingDocument() const override { return Reading; }
    bool IsReadingFromClipboard() const override { return ReadingFromClipboard; }
    void CalculateMergedCellStyle(const TRect& AArea) override { StyledAreas << Text(AArea); }
    TgmSpreadSheetCell* GetCellAt(int ARow, int AColumn) const override
    {
        return Cells.count({ARow, AColumn}) ? const_cast<TgmSpreadSheetCell*>(&CellObject) : nullptr;
    }
    IgmSpreadSheetMergedCellsHistory* GetMergedCellsHistory() const override
    {
        return const_cast<TFakeMergedSheet*>(this);
    }

    // Nothing may be recorded during an undo: UndoAll calls Add and Delete while it walks
    // Commands, and a push_back there would invalidate its iterators.
    bool CanAddCommand() const override { return HistoryOn && !Processing; }
    bool IsProcessing() const override { return Processing; }
    void BeginMergeCellsAction() override { Log << "begin"; }
    void EndMergeCellsAction() override { Log << "end"; }
    // A null cell means that AArea is being removed. Otherwise the cell is about to take AArea and
    // still holds its former area, which is why ACell->Area() can serve as the state to return to.
    void AddMergeCellsCommand(TgmSpreadSheetMergedCell* ACell, const TRect& AArea) override
    {
        if (ACell) {
            Log << "merge " + Text(AArea) + " from " + Text(ACell->Area());
            Commands.push_back({ACell, AArea, ACell->Area()});
        } else {
            Log << "unmerge " + Text(AArea);
            Commands.push_back({nullptr, TRect(), AArea});
        }
    }

    // Undoes every command, the last first.
    void UndoAll()
    {
        Processing = true;
        // The order matters because Add removes whatever it meets. A merge has to be taken back
        // before the areas it displaced return, or the two would collide.
        for (auto it = Commands.rbegin(); it != Commands.rend(); ++it) {
            TCommand& c = *it;
            // A cell that was removed and put back by a later command is a new object, so the
            // recorded pointer no longer matches and the cell is found by its area instead. For an
            // unmerge both lookups find nothing, which leads to the Add below.
            TgmSpreadSheetMergedCell* cell = List->IndexOf(c.Cell) >= 0 ? c.Cell : List->FindArea(c.Area);
            if (c.PrevArea == TRect()) {
                List->Delete(cell);
                c.Cell = nullptr;
            } else if (cell) {
                cell->SetArea(c.PrevArea);
            } else {
                c.Cell = List->Add(c.PrevArea);
            }
            std::swap(c.Area, c.PrevArea);
        }
        Processing = false;
        Commands.clear();
    }

    // Columns come before rows here, so B2:D4 gives "1,1,3,3". The expected log and style strings
    // depend on this order.
    static QString Text(const TRect& r)
    {
        return QStringLiteral("%1,%2,%3,%4").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom);
    }
};

class MergedCellsTest : public ::testing::Test
{
protected:
    MergedCellsTest() { Sheet.List = &List; }

    // Follows the links from First, so the result is in list order, with the newest area last.
    // Tests compare it as a sequence, not as a set.
    std::vector<TRect> Areas() const
    {
        std::vector<TRect> result;
        for (TgmSpreadSheetMergedCell* cell = List.First(); cell; cell = cell->Next())
            result.push_back(cell->Area());
        return result;
    }

    // Must stay declared before List, which receives its address. Members are destroyed in
    // reverse, so the sheet also outlives the list.
    TFakeMergedSheet Sheet;
    TgmSpreadSheetMergedCellList List{&Sheet};
};

TEST_F(MergedCellsTest, AddingRemovesTheAreasItMeets)
{
    List.Add(A1("B2:D4"));
    List.Add(A1("F1:G2"));
    List.Add(A1("C3:E5"));
    // C3:E5 shares C3:D4 with B2:D4, so the older area goes as a whole instead of being trimmed,
    // while F1:G2 is not touched and keeps its place.
    EXPECT_EQ(Areas(), (std::vector<TRect>{A1("F1:G2"), A1("C3:E5")}));
    // Sharing an edge is not meeting.
    List.Add(A1("A1:B2"));
    EXPECT_EQ(List.Count(), 3);
    EXPECT_EQ(Sheet.LockCount, 0);
    EXPECT_GT(Sheet.ChangedCount, 0);
    EXPECT_EQ(Sheet.StyledAreas.last(), "0,0,1,1");
}

TEST_F(MergedCellsTest, IgnoresAreasThatCannotBeMerged)
{
    const TRect ignored[] = {
        TRect(2, 2, 2, 2),                                     // one cell
        TRect(-1, 0, 3, 3),                                    // negative corner
        TRect(0, -2, 3, 3),
        TRect(3, 0, 1, 3),                                     // reversed
        TRect(gmSpreadSheetMaxColumnIndex + 1, 0, gmSpreadSheetMaxColumnIndex + 5, 3), // off the sheet
        TRect(gmSpreadSheetMaxColumnIndex, 5, gmSpreadSheetMaxColumnIndex + 9, 5),     // one cell once clamped
    };
    // Unusable numeric areas are refused quietly with a null result. Neither the count nor the
    // change counter may move, so a refusal must come before any notification.
    for (const TRect& area : ignored)
        EXPECT_EQ(List.Add(area), nullptr);
    EXPECT_EQ(List.Count(), 0);
    EXPECT_EQ(Sheet.ChangedCount, 0);

    // Whole columns are clamped to the sheet.
    TgmSpreadSheetMergedCell* cell = List.Add(QStringLiteral("B:C"));
    // Fatal on purpose, since the next lines dereference the cell.
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->Area(), TRect(1, 0, 2, gmSpreadSheetMaxRowIndex));
    EXPECT_EQ(List.FindCell(gmSpreadSheetMaxRowIndex, 2), cell);
    // Column 3 is D, just right of B:C, so a hit this far down would mean the column bounds were
    // not checked.
    EXPECT_EQ(List.FindCell(700000, 3), nullptr);
    // Text that is no valid reference throws, unlike a numeric area that cannot be merged, which
    // only yields null.
    EXPECT_THROW(List.Add(QStringLiteral("A0:B2")), EgmSpreadSheetError);
    EXPECT_THROW(List.Add(QStringLiteral("not an area")), EgmSpreadSheetError);
}

TEST_F(MergedCellsTest, FindsTheAreaOfACell)
{
    TgmSpreadSheetMergedCell* cell = List.Add(A1("B2:D4"));
    // FindCell takes the row first: (3, 2) is C4, inside B2:D4. Row 4 in the same column, asked
    // for below, is already one past the bottom edge.
    EXPECT_EQ(List.FindCell(3, 2), cell);
    EXPECT_EQ(List.FindCell(3, 2), cell) << "from the cache";
    EXPECT_EQ(List.FindCell(1, 1), cell);
    EXPECT_EQ(List.FindCell(0, 0), nullptr);
    EXPECT_EQ(List.FindCell(4, 2), nullptr);
    EXPECT_EQ(List.FindCell(-1, 2), nullptr);
    EXPECT_EQ(List.CheckCell(2, 3), A1("B2:D4"));
    // Without a merged area the answer is the cell itself as a one-cell area: row 7, column 5
    // becomes TRect(5, 7, 5, 7).
    EXPECT_EQ(List.CheckCell(7, 5), TRect(5, 7, 5, 7));
    EXPECT_EQ(List.ExpandArea(3, 3), A1("B2:D4"));

    // The cache must not answer for an area that has gone.
    List.Delete(cell);
    // Repeats the position that was answered before the deletion, so a stale cached answer would
    // show here as a pointer to a removed cell.
    EXPECT_EQ(List.FindCell(3, 2), nullptr);

    cell = List.Add(A1("C3:D4"));
    Sheet.Cells.insert({2, 2});
    EXPECT_NE(cell->ActiveCell(), nullptr);
    // D3, the top left corner of the new area, is not in Cells, so there is no active cell. This
    // Add also removes C3:D4, so the variable above must not be used afterwards.
    EXPECT_EQ(List.Add(A1("D3:E4"))->ActiveCell(), nullptr);
}

TEST_F(MergedCellsTest, ExpandAreaTakesInEveryAreaItReaches)
{
    struct TCase
    {
        std::vector<const char*> Merged;
        const char* Area;
        const char* Expected;
    };
    // Expansion repeats until nothing more is reached. In the third case A1:C1 meets B1:B3 and
    // grows to A1:C3, which meets C3:D3 and grows to A1:D3, which meets D2:E2 and ends as A1:E3.
    const TCase cases[] = {
        {{"B1:B3"}, "A1:C1", "A1:C3"},           // an area between the edge columns
        {{"B1:B3", "A3:A4"}, "A1:B1", "A1:B4"},  // reached through another area
        {{"B1:B3", "C3:D3", "D2:E2"}, "A1:C1", "A1:E3"},
        {{"B2:C3"}, "D4:E5", "D4:E5"},           // touching only at a corner
        {{"B2:C3"}, "A1:D4", "A1:D4"},           // already inside
        {{"A1:A2", "C1:C2"}, "B1:B1", "B1:B1"},  // neighbours on both sides
    };
    for (const TCase& c : cases) {
        // A fresh list for each case keeps merged areas and cached answers from leaking into the
        // next one.
        TgmSpreadSheetMergedCellList list(&Sheet);
        for (const char* area : c.Merged)
            list.Add(A1(area));
        EXPECT_EQ(list.ExpandArea(A1(c.Area)), A1(c.Expected)) << c.Area;
        EXPECT_EQ(list.ExpandArea(A1(c.Area)), A1(c.Expected)) << c.Area << " from the cache";
    }
    List.Add(A1("B1:B3"));
    // An area with a negative corner comes back unchanged, even though this one covers B1, which
    // belongs to B1:B3.
    EXPECT_EQ(List.ExpandArea(TRect(-1, 0, 2, 0)), TRect(-1, 0, 2, 0));
    // The cache must follow the list.
    EXPECT_EQ(List.ExpandArea(A1("A1:C1")), A1("A1:C3"));
    // Meets the already expanded A1:C3 at C3 but not A1:C1 itself, so the same question now has a
    // larger answer.
    List.Add(A1("C3:D9"));
    EXPECT_EQ(List.ExpandArea(A1("A1:C1")), A1("A1:D9"));
}

TEST_F(MergedCellsTest, DeleteItemsInAreaEnclosedOrMeeting)
{
    // Against A1:C3, B2:C3 lies wholly inside, C1:D1 only overlaps at C1 and F6:G7 is apart. The
    // flag therefore decides the fate of C1:D1 alone.
    for (bool enclosed : {true, false}) {
        TgmSpreadSheetMergedCellList list(&Sheet);
        list.Add(A1("B2:C3"));
        list.Add(A1("C1:D1"));
        list.Add(A1("F6:G7"));
        list.DeleteItemsInArea(A1("A1:C3"), enclosed);
        std::vector<TRect> left;
        list.EnumCells([&](TgmSpreadSheetMergedCell* cell) { left.push_back(cell->Area()); });
        if (enclosed)
            EXPECT_EQ(left, (std::vector<TRect>{A1("C1:D1"), A1("F6:G7")}));
        else
            EXPECT_EQ(left, (std::vector<TRect>{A1("F6:G7")}));
    }
}

TEST_F(MergedCellsTest, EnumeratesEachAreaOnce)
{
    List.Add(A1("E1:F2"));
    List.Add(A1("B2:D4"));
    List.Add(A1("A7:XFD9"));
    List.Add(A1("J11:J1000000"));
    int calls = 0;
    // The queried area spans three rows and three columns, yet its callback must run once, not
    // once for each row or cell it covers.
    List.EnumCells(A1("B2:D4"), [&](TgmSpreadSheetMergedCell* cell) {
        ++calls;
        EXPECT_EQ(cell->Area(), A1("B2:D4"));
    });
    EXPECT_EQ(calls, 1);

    std::vector<TgmSpreadSheetMergedCell*> found;
    List.Extract(A1("A1:J12"), found);
    std::vector<TRect> areas;
    for (TgmSpreadSheetMergedCell* cell : found)
        areas.push_back(cell->Area());
    EXPECT_EQ(areas, (std::vector<TRect>{A1("E1:F2"), A1("B2:D4"), A1("A7:XFD9"), A1("J11:J1000000")}))
        << "in the order they were made";
    // One cell deep inside the tall area, far from both its ends, must still find it.
    EXPECT_TRUE(List.HasItemsInArea(A1("J500000:J500000")));
    EXPECT_FALSE(List.HasItemsInArea(A1("K2:Z5")));
    EXPECT_EQ(List.Items(2)->Area(), A1("A7:XFD9"));
    EXPECT_EQ(List.IndexOf(List.Last()), 3);
    EXPECT_EQ(List.Last()->Prev()->Prev(), List.Items(1));
}

TEST_F(MergedCellsTest, ReadingOverlappingAreasKeepsThemApart)
{
    // A damaged file: the later area wins, as it does when merging by hand.
    Sheet.Reading = true;
    List.Add(A1("A1:C3"));
    List.Add(A1("B2:D4"));
    List.Add(A1("D4:E9"));
    Sheet.Reading = false;
    // B2:D4 displaces A1:C3 and is then displaced by D4:E9 through the shared cell D4. A1:C3 does
    // not return, although it would not overlap the survivor.
    EXPECT_EQ(Areas(), (std::vector<TRect>{A1("D4:E9")}));
    EXPECT_TRUE(Sheet.StyledAreas.isEmpty()) << "a document brings its own styles";
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 6; ++column) {
            int holders = 0;
            List.EnumCells([&](TgmSpreadSheetMergedCell* cell) { holders += cell->Contains(row, column); });
            EXPECT_LE(holders, 1);
        }
    }
}

TEST_F(MergedCellsTest, UndoRecordsPutEveryAreaBack)
{
    List.Add(A1("A1:B2"));
    List.Add(A1("D1:E2"));
    // Switched on only now, so the two areas above leave no commands and UndoAll returns to them,
    // not to an empty list.
    Sheet.HistoryOn = true;
    List.Add(A1("B1:D3"));
    // B1:D3 meets both areas. Their removals are logged from the last one back and before the
    // action begins, and the new cell is recorded while its area is still empty.
    EXPECT_EQ(Sheet.Log, QStringList({"unmerge 3,0,4,1", "unmerge 0,0,1,1", "begin", "merge 1,0,3,2 from 0,0,0,0", "end"}));
    Sheet.UndoAll();
    EXPECT_EQ(Areas(), (std::vector<TRect>{A1("A1:B2"), A1("D1:E2")}));

    Sheet.Log.clear();
    List.Add(A1("G5:H6"));
    // Clear must record a removal for every area. The undo first restores all three and then takes
    // G5:H6 away again, finding it by area because the restored cell is a new object.
    List.Clear();
    EXPECT_EQ(List.Count(), 0);
    EXPECT_EQ(List.FindCell(0, 0), nullptr);
    Sheet.UndoAll();
    std::vector<TRect> areas = Areas();
    // The order in which undo adds the areas again is not under test, so they are sorted by left
    // column, which differs between the two.
    std::sort(areas.begin(), areas.end(), [](const TRect& a, const TRect& b) { return a.Left < b.Left; });
    EXPECT_EQ(areas, (std::vector<TRect>{A1("A1:B2"), A1("D1:E2")}));
    EXPECT_EQ(List.FindCell(1, 4)->Area(), A1("D1:E2"));
    EXPECT_EQ(Sheet.StyledAreas.size(), 4) << "undo brings no new styles";
}

// The row index against a plain walk over the areas, on random merges and
// removals in a small corner of the sheet, with a few very tall areas.
TEST_F(MergedCellsTest, IndexAgreesWithAPlainWalk)
{
    // The fixed seed makes every run repeat the same sequence, so a failure can be reproduced.
    QRandomGenerator random(125);
    // The reference answer. Merged areas never overlap, so the first one that contains the cell is
    // the only one.
    auto plainFind = [&](int row, int column) -> TgmSpreadSheetMergedCell* {
        for (TgmSpreadSheetMergedCell* cell = List.First(); cell; cell = cell->Next())
            if (cell->Contains(row, column))
                return cell;
        return nullptr;
    };
    for (int step = 0; step < 400; ++step) {
        const int left = random.bounded(40), top = random.bounded(60);
        // About one area in eight may reach down hundreds of thousands of rows; the others are one
        // to six rows high.
        const int height = random.bounded(8) == 0 ? random.bounded(500000) : random.bounded(6);
        const TRect area(left, top, left + random.bounded(4), top + height);
        if (random.bounded(5) == 0)
            List.DeleteItemsInArea(area, random.bounded(2) == 0);
        else
            List.Add(area);
        // The full comparison is costly, so it runs only after every twentieth step, 20 times in
        // all.
        if (step % 20 != 19)
            continue;
        // Covers every short area completely: the right edge is at most 39 + 3 = 42 and the bottom
        // at most 59 + 5 = 64. Tall areas are probed at row 400000 below.
        for (int row = 0; row < 70; ++row)
            for (int column = 0; column < 45; ++column)
                ASSERT_EQ(List.FindCell(row, column), plainFind(row, column)) << row << "," << column;
        ASSERT_EQ(List.FindCell(400000, left), plainFind(400000, left));
        const int queryLeft = random.bounded(40), queryTop = random.bounded(60);
        const TRect query(queryLeft, queryTop, queryLeft + random.bounded(10), queryTop + random.bounded(10));
        std::vector<TgmSpreadSheetMergedCell*> found, expected;
        List.Extract(query, found);
        for (TgmSpreadSheetMergedCell* cell = List.First(); cell; cell = cell->Next())
            if (cell->Intersects(query))
                expected.push_back(cell);
        // Compares the order as well as the contents, since Extract must return areas in list
        // order however it finds them.
        ASSERT_EQ(found, expected);
    }
}

TEST(MergedCellsClipboardArea, FollowsItsSheet)
{
    TgmSpreadSheet book;
    TgmSpreadSheetCustomView* sheet = book.AddSheet();
    TgmSpreadSheetClipboardArea clipboard;
    EXPECT_TRUE(clipboard.IsEmpty());
    EXPECT_EQ(clipboard.Area(), TRect(-1, -1, -1, -1));

    sheet->BeginUpdate();
    clipboard.Initialize(sheet, A1("B2:C3"));
    // Read before EndUpdate, while the change made by Initialize is still pending on the sheet.
    EXPECT_TRUE(sheet->Changes().Contains(sscLayout));
    sheet->EndUpdate();
    EXPECT_EQ(clipboard.View(), sheet);
    EXPECT_EQ(clipboard.Area(), A1("B2:C3"));

    clipboard.Reset();
    EXPECT_TRUE(clipboard.IsEmpty());
    EXPECT_EQ(clipboard.Area(), TRect(-1, -1, -1, -1));

    clipboard.Initialize(sheet, A1("A1:A4"));
    book.DeleteSheet(sheet);
    EXPECT_TRUE(clipboard.IsEmpty()) << "a deleted sheet leaves nothing to outline";
    // Resetting once more after the sheet has gone must also work, so the area may not hold on to
    // the deleted sheet.
    clipboard.Reset();
}

} // namespace
