// How the cells of a row are stored: pointers stay good whatever is added or
// removed around a cell, walks survive cells deleted under them, cells move
// and shift within and between rows, the display caches live beside the
// cells, and the cell pool gets its slots back.

#include "platform/Exception.h"
#include "support/CellTestFixture.h"

#include "spreadsheet/model/storage/CellPool.h"
#include "spreadsheet/model/base/Exceptions.h"

#include <QRandomGenerator>
#include <atomic>
#include <cstring>
#include <map>
#include <set>
#include <thread>
#include <vector>

namespace {

using CellStorage = TWorkbookTest;

QList<int> Columns(TgmSpreadSheetTableRowCells& ACells, bool AForward = true)
{
    QList<int> columns;
    ACells.ForEach([&columns](TgmSpreadSheetCell* ACell) { columns << ACell->ColumnIndex(); }, AForward);
    return columns;
}

TEST_F(CellStorage, ACellIsSmallAndKeepsItsAddress)
{
    EXPECT_EQ(sizeof(TgmSpreadSheetCell), 24u);
    // A row's record of cells; a row item only for rows with a state of
    // their own.
    EXPECT_EQ(sizeof(TgmSpreadSheetTableRowCells), 16u);
    EXPECT_LE(sizeof(TgmSpreadSheetTableRow), 56u);
    // Cells made in random order, in a row that grows well past its first
    // array, keep the addresses they were made with.
    QRandomGenerator random(23);
    std::map<int, TgmSpreadSheetCell*> made;
    for (int i = 0; i < 600; ++i) {
        const int column = int(random.bounded(2000));
        TgmSpreadSheetCell* cell = Sheet->CreateCell(4, column);
        if (made.count(column)) {
            EXPECT_EQ(made[column], cell);
        }
        made[column] = cell;
        cell->SetAsInteger(column);
    }
    TgmSpreadSheetTableRowCells& cells = (*Sheet->Rows()->RowCells(4));
    ASSERT_EQ(cells.ItemCount(), int(made.size()));
    int position = 0;
    for (const auto& [column, cell] : made) {
        EXPECT_EQ(Sheet->GetCell(4, column), cell);
        EXPECT_EQ(cells.ItemAt(position++), cell);
        EXPECT_EQ(cell->GetAsInteger(), column);
        EXPECT_EQ(cell->Owner(), &cells);
    }
    EXPECT_EQ(cells.FirstIndex(), made.begin()->first);
    EXPECT_EQ(cells.LastIndex(), made.rbegin()->first);
    EXPECT_EQ(cells.First()->Next(), std::next(made.begin())->second);
    EXPECT_EQ(cells.Last()->Prev(), std::prev(made.end(), 2)->second);
    EXPECT_EQ(cells.Last()->Next(), nullptr);
}

TEST_F(CellStorage, WalksGoOnAfterCellsDeletedUnderThem)
{
    for (int column : {1, 3, 5, 7, 9, 11})
        Sheet->CreateCell(0, column);
    TgmSpreadSheetTableRowCells& cells = (*Sheet->Rows()->RowCells(0));
    // Deleting the visited cell and the one after it.
    QList<int> visited;
    cells.ForEach([&](TgmSpreadSheetCell* ACell) {
        visited << ACell->ColumnIndex();
        if (ACell->ColumnIndex() == 3)
            cells.DeleteItem(cells.GetItem(5));
        if (ACell->ColumnIndex() == 7)
            delete ACell;
    });
    EXPECT_EQ(visited, QList<int>({1, 3, 7, 9, 11}));
    EXPECT_EQ(Columns(cells), QList<int>({1, 3, 9, 11}));
    // Backward, deleting every visited cell, with a range.
    visited.clear();
    cells.ForEach(
        [&](TgmSpreadSheetCell* ACell) {
            visited << ACell->ColumnIndex();
            delete ACell;
        },
        2, 10, false);
    EXPECT_EQ(visited, QList<int>({9, 3}));
    EXPECT_EQ(Columns(cells, false), QList<int>({11, 1}));
    EXPECT_EQ(Sheet->GetCell(0, 3), nullptr);
}

TEST_F(CellStorage, CellsMoveAndShiftWithTheirValues)
{
    TgmSpreadSheetCell* a = Sheet->CreateCell(0, 0);
    a->SetAsString("a");
    TgmSpreadSheetCell* b = Sheet->CreateCell(0, 4);
    b->SetAsFloat(2.5);
    a->MoveTo(7, 2);
    EXPECT_EQ(Sheet->GetCell(7, 2), a);
    EXPECT_EQ(Sheet->GetCell(0, 0), nullptr);
    EXPECT_EQ(a->GetAsString(), "a");
    EXPECT_EQ(a->RowIndex(), 7);
    EXPECT_THROW(a->MoveTo(0, 4), EgmSpreadSheetError);
    EXPECT_EQ(a->RowIndex(), 7);

    TgmSpreadSheetTableRowCells& row = (*Sheet->Rows()->RowCells(0));
    Sheet->CreateCell(0, 1);
    row.ShiftIndexes(2, 10);
    EXPECT_EQ(Columns(row), QList<int>({1, 14}));
    EXPECT_EQ(Sheet->GetCell(0, 14), b);
    // A shift onto a cell before the shifted ones, or off the sheet, changes
    // nothing.
    EXPECT_THROW(row.ShiftIndexes(14, -13), EuiArgumentOutOfRange);
    EXPECT_THROW(row.ShiftIndexes(0, 16383), EuiArgumentOutOfRange);
    EXPECT_THROW(b->ShiftIndex(-13), EuiArgumentOutOfRange);
    EXPECT_EQ(Columns(row), QList<int>({1, 14}));
    b->ShiftIndex(-12);
    EXPECT_EQ(Sheet->GetCell(0, 2), b);
    EXPECT_EQ(b->GetAsFloat(), 2.5);
}

TEST_F(CellStorage, DisplayCachesLiveBesideTheCells)
{
    TgmSpreadSheetCell* cell = Sheet->CreateCell(1, 1);
    cell->SetAsFloat(0.5);
    EXPECT_EQ(cell->DisplayValueCache(), nullptr);
    EXPECT_EQ(cell->DisplayText(), "0.5");
    ASSERT_NE(cell->DisplayValueCache(), nullptr);
    cell->SetAsInteger(3);
    EXPECT_EQ(cell->DisplayValueCache(), nullptr);
    EXPECT_EQ(cell->DisplayText(), "3");
    // A deleted cell takes its cache along; a new cell at its address
    // starts without one.
    (*Sheet->Rows()->RowCells(1)).DeleteItem(cell);
    TgmSpreadSheetCell* next = Sheet->CreateCell(1, 2);
    EXPECT_EQ(next->DisplayValueCache(), nullptr);
}

TEST_F(CellStorage, ThePoolGetsItsSlotsBack)
{
    const std::size_t before = gmSpreadSheetCellPool::UsedSlotCount();
    {
        TgmSpreadSheet book;
        TgmSpreadSheetTableView* sheet = book.ActiveSheetAsTable();
        for (int row = 0; row < 300; ++row)
            for (int column = 0; column < 30; ++column)
                sheet->CreateCell(row, column)->SetAsFloat(row + column);
        EXPECT_EQ(gmSpreadSheetCellPool::UsedSlotCount(), before + 9000);
        sheet->ClearCells(TRect(0, 0, 29, 99), TgmSpreadSheetTableViewClearCellsOptions{ccoValues, ccoFreeCellInstances});
        EXPECT_EQ(gmSpreadSheetCellPool::UsedSlotCount(), before + 6000);
    }
    EXPECT_EQ(gmSpreadSheetCellPool::UsedSlotCount(), before);
}

// A row filled left to right keeps its cells as one run; cells made out of
// order and taken from the middle turn it into an array and back. Whatever
// the row holds, it answers in column order, the cells keep their addresses
// and know their row.
TEST_F(CellStorage, ARowKeepsItsCellsInOrderWhateverTheEdits)
{
    std::map<int, TgmSpreadSheetCell*> made;
    auto check = [&](int ARow) {
        TgmSpreadSheetTableRowCells* row = Sheet->Rows()->FindRowCells(ARow);
        ASSERT_NE(row, nullptr);
        TgmSpreadSheetTableRowCells& cells = *row;
        ASSERT_EQ(cells.ItemCount(), int(made.size()));
        int position = 0;
        for (const auto& [column, cell] : made) {
            EXPECT_EQ(cells.ItemAt(position++), cell);
            EXPECT_EQ(cell->ColumnIndex(), column);
            EXPECT_EQ(cell->Owner(), row);
            EXPECT_EQ(cell->RowIndex(), ARow);
            EXPECT_EQ(Sheet->GetCell(ARow, column), cell);
        }
    };
    for (int column = 0; column < 20; ++column)
        made[column] = Sheet->CreateCell(3, column);
    check(3);
    // The ends of a run, then its middle.
    for (int column : {0, 19, 10}) {
        (*Sheet->Rows()->RowCells(3)).DeleteItem(made[column]);
        made.erase(column);
        check(3);
    }
    // Before the first and between two.
    for (int column : {0, 10, 25})
        made[column] = Sheet->CreateCell(3, column);
    check(3);
    // Down to one cell and none, then left to right again.
    QRandomGenerator random(5);
    while (!made.empty()) {
        auto it = std::next(made.begin(), int(random.bounded(int(made.size()))));
        (*Sheet->Rows()->RowCells(3)).DeleteItem(it->second);
        made.erase(it);
        check(3);
    }
    for (int column = 4; column < 9; ++column)
        made[column] = Sheet->CreateCell(3, column);
    check(3);
    // Rows moving down (as inserting rows above does) take their cells along.
    Sheet->Rows()->ShiftIndexes(0, 2);
    check(5);
}

// Random edits over several rows, checked against a plain map.
TEST_F(CellStorage, RandomEditsMatchAPlainMap)
{
    QRandomGenerator random(17);
    std::map<std::pair<int, int>, TgmSpreadSheetCell*> made;
    for (int step = 0; step < 4000; ++step) {
        const int row = int(random.bounded(6));
        const int column = int(random.bounded(40));
        const auto key = std::make_pair(row, column);
        if (random.bounded(3) == 0 && made.count(key)) {
            (*Sheet->Rows()->RowCells(row)).DeleteItem(made[key]);
            made.erase(key);
        } else {
            TgmSpreadSheetCell* cell = Sheet->CreateCell(row, column);
            if (made.count(key)) {
                EXPECT_EQ(made[key], cell);
            }
            made[key] = cell;
        }
    }
    std::map<std::pair<int, int>, TgmSpreadSheetCell*> found;
    Sheet->ForEachCell(TRect(0, 0, 100, 100), [&found](TgmSpreadSheetCell* ACell) {
        found[{ACell->RowIndex(), ACell->ColumnIndex()}] = ACell;
    });
    EXPECT_EQ(found, made);
}

TEST(CellPool, SlotsFollowEachOtherAndRowsHaveNumbers)
{
    TgmSpreadSheetSlotPool pool(24);
    auto* first = static_cast<char*>(pool.AllocateUntouched());
    auto* second = static_cast<char*>(pool.AllocateAfter(first));
    EXPECT_EQ(second, first + 24);
    // A slot taken already is not handed out again.
    void* third = pool.AllocateAfter(first);
    EXPECT_NE(third, second);
    EXPECT_NE(third, first);
    for (void* slot : {static_cast<void*>(first), static_cast<void*>(second), third})
        EXPECT_EQ(pool.SlotOf(pool.IdOf(slot)), slot);
    EXPECT_EQ(pool.UsedSlotCount(), 3u);
    // Thousands of slots over several slabs keep their numbers apart.
    std::vector<void*> slots;
    for (int i = 0; i < 10000; ++i)
        slots.push_back(pool.Allocate());
    EXPECT_GT(pool.SlabCount(), 1u);
    std::set<quint32> ids;
    for (void* slot : slots) {
        ids.insert(pool.IdOf(slot));
        EXPECT_EQ(pool.SlotOf(pool.IdOf(slot)), slot);
    }
    EXPECT_EQ(ids.size(), slots.size());
    for (void* slot : slots)
        pool.Free(slot);
    for (void* slot : {static_cast<void*>(first), static_cast<void*>(second), third})
        pool.Free(slot);
    EXPECT_EQ(pool.UsedSlotCount(), 0u);
    EXPECT_LE(pool.SlabCount(), 1u);
}

// A run of slots taken at once is the run that one request per slot gives,
// slot for slot, whatever the pool went through before: freed slots (given
// back at once or one by one), slabs filled up, runs that cross into
// another slab.
TEST(CellPool, ARunIsWhatOneRequestPerSlotGives)
{
    TgmSpreadSheetSlotPool byRuns(24);
    TgmSpreadSheetSlotPool bySlots(24);
    std::vector<void*> runSlots;
    std::vector<void*> oneSlots;
    QRandomGenerator random(7);
    for (int step = 0; step < 200; ++step) {
        SCOPED_TRACE(step);
        if (!runSlots.empty() && random.bounded(3) == 0) {
            // Some slots given back, the same in both pools: to one at
            // once, to the other one by one.
            std::vector<void*> freed;
            for (int i = 0, n = int(random.bounded(200)); i < n && !runSlots.empty(); ++i) {
                const size_t at = size_t(random.bounded(quint32(runSlots.size())));
                freed.push_back(runSlots[at]);
                bySlots.Free(oneSlots[at]);
                runSlots[at] = runSlots.back();
                runSlots.pop_back();
                oneSlots[at] = oneSlots.back();
                oneSlots.pop_back();
            }
            byRuns.FreeEach(freed.data(), freed.size());
            continue;
        }
        const size_t count = 1 + random.bounded(3000);
        const bool after = !runSlots.empty() && random.bounded(4) != 0;
        const size_t previous = after ? size_t(random.bounded(quint32(runSlots.size()))) : 0;
        std::vector<void*> run(count);
        byRuns.AllocateRun(after ? runSlots[previous] : nullptr, count, run.data());
        const void* last = after ? oneSlots[previous] : nullptr;
        for (size_t i = 0; i < count; ++i) {
            void* slot = last ? bySlots.AllocateAfter(last) : bySlots.AllocateUntouched();
            ASSERT_EQ(byRuns.IdOf(run[i]), bySlots.IdOf(slot)) << i;
            oneSlots.push_back(slot);
            last = slot;
        }
        runSlots.insert(runSlots.end(), run.begin(), run.end());
        ASSERT_EQ(byRuns.UsedSlotCount(), bySlots.UsedSlotCount());
        ASSERT_EQ(byRuns.SlabCount(), bySlots.SlabCount());
    }
    for (void* slot : runSlots)
        byRuns.Free(slot);
    for (void* slot : oneSlots)
        bySlots.Free(slot);
    EXPECT_EQ(byRuns.UsedSlotCount(), 0u);
}

// Slabs made ahead on another thread, while this one takes slots, give the
// slots (numbered alike) that a pool making its own gives; a maker stopped
// early ends, and what it made and the pool did not take goes back.
TEST(CellPool, SlabsMadeAheadOnAnotherThreadGiveTheSameSlots)
{
    TgmSpreadSheetSlotPool ahead(48);
    TgmSpreadSheetSlotPool own(48);
    constexpr size_t Count = 60000;
    std::atomic<bool> stop{false};
    std::thread maker([&] { ahead.MakeSlabsAhead((Count + ahead.SlotsPerSlab() - 1) / ahead.SlotsPerSlab(), &stop); });
    std::vector<void*> aheadSlots, ownSlots;
    for (size_t i = 0; i < Count; ++i) {
        aheadSlots.push_back(ahead.Allocate());
        ownSlots.push_back(own.Allocate());
        std::memset(aheadSlots.back(), int(i % 251), 48);
        ASSERT_EQ(ahead.IdOf(aheadSlots.back()), own.IdOf(ownSlots.back())) << i;
    }
    maker.join();
    ahead.ReleaseSlabsAhead();
    EXPECT_EQ(ahead.SlabCount(), own.SlabCount());
    for (size_t i = 0; i < Count; ++i)
        ASSERT_EQ(static_cast<const unsigned char*>(aheadSlots[i])[47], i % 251) << i;
    // Stopped long before its count, while it waits for the pool.
    std::thread stopped([&] { ahead.MakeSlabsAhead(size_t(1) << 20, &stop); });
    stop = true;
    ahead.WakeSlabsAhead();
    stopped.join();
    ahead.ReleaseSlabsAhead();
    for (void* slot : aheadSlots)
        ahead.Free(slot);
    for (void* slot : ownSlots)
        own.Free(slot);
    EXPECT_EQ(ahead.UsedSlotCount(), 0u);
    EXPECT_LE(ahead.SlabCount(), 1u);
    void* again = ahead.Allocate();
    EXPECT_NE(again, nullptr);
    ahead.Free(again);
}

// Threads that make a batch ahead between other work, all at once, while
// this one takes and frees slots: the slots and their numbers are those a
// pool making its own gives, no more than a few batches wait made, and what
// waits goes back.
TEST(CellPool, BatchesMadeAheadBetweenOtherWorkGiveTheSameSlots)
{
    TgmSpreadSheetSlotPool ahead(24);
    TgmSpreadSheetSlotPool own(24);
    struct TMakers
    {
        std::atomic<bool> Stop{false};
        std::vector<std::thread> Threads;
        void Join()
        {
            Stop = true;
            for (std::thread& thread : Threads)
                if (thread.joinable())
                    thread.join();
        }
        ~TMakers() { Join(); }
    } makers;
    for (int i = 0; i < 3; ++i)
        makers.Threads.emplace_back([&] {
            while (!makers.Stop)
                if (!ahead.MakeSlabBatchAhead())
                    std::this_thread::yield();
        });
    QRandomGenerator random(17);
    std::vector<void*> aheadSlots, ownSlots;
    for (int step = 0; step < 400000; ++step) {
        if (!aheadSlots.empty() && random.bounded(5) == 0) {
            const size_t at = random.bounded(quint32(aheadSlots.size()));
            ahead.Free(aheadSlots[at]);
            own.Free(ownSlots[at]);
            aheadSlots[at] = aheadSlots.back();
            ownSlots[at] = ownSlots.back();
            aheadSlots.pop_back();
            ownSlots.pop_back();
            continue;
        }
        aheadSlots.push_back(aheadSlots.empty() ? ahead.Allocate() : ahead.AllocateAfter(aheadSlots.back()));
        ownSlots.push_back(ownSlots.empty() ? own.Allocate() : own.AllocateAfter(ownSlots.back()));
        std::memset(aheadSlots.back(), int(step % 251), 24);
        std::memset(ownSlots.back(), int(step % 251), 24);
        ASSERT_EQ(ahead.IdOf(aheadSlots.back()), own.IdOf(ownSlots.back())) << step;
        // A few batches at most: a maker that finds fewer than four made
        // makes one more.
        ASSERT_LT(ahead.SlabsMadeAhead(), 80u);
    }
    makers.Join();
    EXPECT_EQ(ahead.SlabCount(), own.SlabCount());
    // On a busy machine the makers may stop short of the limit: filled up
    // to it, the pool makes no more.
    for (int i = 0; i < 100 && ahead.MakeSlabBatchAhead(); ++i) {
    }
    EXPECT_LT(ahead.SlabsMadeAhead(), 80u);
    EXPECT_FALSE(ahead.MakeSlabBatchAhead());
    ahead.ReleaseSlabsAhead();
    EXPECT_EQ(ahead.SlabsMadeAhead(), 0u);
    EXPECT_TRUE(ahead.MakeSlabBatchAhead());
    ahead.ReleaseSlabsAhead();
    // No slot was handed out twice, nor its memory touched by a maker.
    for (size_t i = 0; i < aheadSlots.size(); ++i)
        ASSERT_EQ(std::memcmp(aheadSlots[i], ownSlots[i], 24), 0) << i;
    for (void* slot : aheadSlots)
        ahead.Free(slot);
    for (void* slot : ownSlots)
        own.Free(slot);
    EXPECT_EQ(ahead.UsedSlotCount(), 0u);
}

} // namespace

namespace {

// The first row at or after ARow with a cell in AColumn in a plain map of
// cells, or -1.
int NextRowIn(const std::set<std::pair<int, int>>& ACells, int ARow, int AColumn)
{
    int found = -1;
    for (const auto& [row, column] : ACells)
        if (column == AColumn && row >= ARow && (found < 0 || row < found))
            found = row;
    return found;
}

} // namespace

// The next row with a cell in a column, asked between random edits: cells
// made and deleted, moved between rows, rows shifted down and up, cells
// shifted along their rows. The counts behind the answer are made by the
// first question and must follow every kind of edit.
TEST_F(CellStorage, NextRowWithACellFollowsEveryEdit)
{
    QRandomGenerator random(29);
    std::set<std::pair<int, int>> cells;
    // Rows spread over several blocks and groups of the counts, one at the
    // very end of the sheet.
    auto randomRow = [&random] {
        static const int rows[] = {0, 1, 63, 64, 65, 4095, 4096, 9000, 20000, 1048575};
        return random.bounded(3) == 0 ? rows[random.bounded(int(std::size(rows)))] : int(random.bounded(12000));
    };
    auto check = [&] {
        for (int column = 0; column < 4; ++column)
            for (int row : {0, 1, 64, 4000, 4096, 8191, 11999, 20001, 1048575}) {
                SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(row).arg(column).toStdString());
                EXPECT_EQ(Sheet->Rows()->NextRowWithCell(row, column), NextRowIn(cells, row, column));
            }
        // A walk over two whole columns skips from cell to cell.
        std::vector<std::pair<int, int>> walked;
        Sheet->ForEachCell(TRect(1, 0, 2, gmMaxRowIndex),
                           [&walked](TgmSpreadSheetCell* ACell) { walked.push_back({ACell->RowIndex(), ACell->ColumnIndex()}); });
        std::vector<std::pair<int, int>> expected;
        for (const auto& cell : cells)
            if (cell.second == 1 || cell.second == 2)
                expected.push_back(cell);
        EXPECT_EQ(walked, expected);
    };
    check();
    TgmSpreadSheetTableRows* rows = Sheet->Rows();
    for (int step = 0; step < 600; ++step) {
        const int row = randomRow();
        const int column = int(random.bounded(4));
        switch (random.bounded(8)) {
        case 0:
            if (TgmSpreadSheetCell* cell = Sheet->GetCell(row, column)) {
                cell->Owner()->DeleteItem(cell);
                cells.erase({row, column});
            }
            break;
        case 1: {
            // Moves a cell to a free place.
            const int target = randomRow();
            TgmSpreadSheetCell* cell = Sheet->GetCell(row, column);
            if (cell && !Sheet->GetCell(target, column)) {
                cell->MoveTo(target, column);
                cells.erase({row, column});
                cells.insert({target, column});
            }
            break;
        }
        case 2: {
            // Rows below a point move down by one or up into an empty row.
            const int from = int(random.bounded(12000));
            const int delta = random.bounded(2) ? 1 : -1;
            const int emptied = delta > 0 ? gmMaxRowIndex : from - 1;
            if (from == 0 || rows->GetItem(emptied) || (rows->FindRowCells(emptied) && !rows->FindRowCells(emptied)->IsEmpty()))
                break;
            rows->ShiftIndexes(from, delta);
            std::set<std::pair<int, int>> moved;
            for (const auto& [r, c] : cells)
                moved.insert({r >= from ? r + delta : r, c});
            cells = moved;
            break;
        }
        case 3: {
            // A row's cells from column 1 on move one column to the right.
            TgmSpreadSheetTableRowCells* rowCells = rows->FindRowCells(row);
            if (!rowCells || rowCells->IsEmpty() || rowCells->LastIndex() >= 5)
                break;
            rowCells->ShiftIndexes(1, 1);
            std::set<std::pair<int, int>> moved;
            for (const auto& [r, c] : cells)
                moved.insert({r, r == row && c >= 1 ? c + 1 : c});
            cells = moved;
            break;
        }
        default:
            Sheet->CreateCell(row, column);
            cells.insert({row, column});
            break;
        }
        if (step % 20 == 0)
            check();
    }
    check();
}
