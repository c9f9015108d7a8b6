// The rows keep their cells in records of their own: a row holding cells
// has no row item unless it carries a size, a style or a flag, and inserting,
// deleting and moving rows and cells keeps the records, the cells and the
// used area in step.

#include "support/CellTestFixture.h"

#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/RowsColumns.h"

#include <QRandomGenerator>
#include <algorithm>
#include <map>
#include <vector>

namespace {

using CellRows = TWorkbookTest;
using TCellMap = std::map<std::pair<int, int>, TgmSpreadSheetCell*>;

constexpr int LastColumn = gmMaxColumnIndex;

// Cell edits, row inserts and deletes, cells moved between rows, all checked
// against a plain map: every cell found where the map has it, knowing its
// row and column, the walks in both directions, the rows holding cells and
// the used area.
TEST_F(CellRows, RandomEditsAndRowShiftsMatchAPlainMap)
{
    QRandomGenerator random(41);
    TCellMap made;
    TgmSpreadSheetTableRows* rows = Sheet->Rows();
    // Rows at the edges of the record pages and at the end of the sheet.
    auto randomRow = [&random] {
        static const int edges[] = {0, 1, 1023, 1024, 1025, 2047, 2048, 4095, 4096, 1048574, 1048575};
        return random.bounded(4) == 0 ? edges[random.bounded(int(std::size(edges)))] : int(random.bounded(5000));
    };
    auto check = [&] {
        for (const auto& [key, cell] : made) {
            ASSERT_EQ(Sheet->GetCell(key.first, key.second), cell);
            ASSERT_EQ(cell->RowIndex(), key.first);
            ASSERT_EQ(cell->ColumnIndex(), key.second);
            ASSERT_EQ(cell->Owner(), rows->FindRowCells(key.first));
        }
        std::vector<TgmSpreadSheetCell*> forward;
        std::vector<TgmSpreadSheetCell*> backward;
        Sheet->ForEachCell(TRect(0, 0, LastColumn, gmMaxRowIndex),
                           [&forward](TgmSpreadSheetCell* ACell) { forward.push_back(ACell); });
        Sheet->ForEachCell(
            TRect(0, 0, LastColumn, gmMaxRowIndex),
            [&backward](TgmSpreadSheetCell* ACell) { backward.push_back(ACell); }, false);
        std::vector<TgmSpreadSheetCell*> expected;
        for (const auto& entry : made)
            expected.push_back(entry.second);
        ASSERT_EQ(forward, expected);
        std::reverse(expected.begin(), expected.end());
        ASSERT_EQ(backward, expected);
        // The rows holding cells, found from anywhere.
        std::vector<int> cellRows;
        for (const auto& entry : made)
            if (cellRows.empty() || cellRows.back() != entry.first.first)
                cellRows.push_back(entry.first.first);
        EXPECT_EQ(rows->CellRowCount(), int(cellRows.size()));
        for (int row : {0, 1023, 1024, 3000, 1048575}) {
            const auto next = std::lower_bound(cellRows.begin(), cellRows.end(), row);
            EXPECT_EQ(rows->NextCellRow(row), next == cellRows.end() ? -1 : *next);
            const auto prev = std::upper_bound(cellRows.begin(), cellRows.end(), row);
            EXPECT_EQ(rows->PrevCellRow(row), prev == cellRows.begin() ? -1 : *std::prev(prev));
        }
        if (made.empty())
            return;
        int right = 0;
        for (const auto& entry : made)
            right = std::max(right, entry.first.second);
        const TRect used = Sheet->Dimensions();
        EXPECT_EQ(used.Bottom, std::max(made.rbegin()->first.first, rows->LastIndex()));
        EXPECT_EQ(used.Right, right);
    };
    for (int step = 0; step < 1500; ++step) {
        const int row = randomRow();
        const int column = int(random.bounded(12));
        switch (random.bounded(10)) {
        case 0:
        case 1:
            if (const auto found = made.find({row, column}); found != made.end()) {
                found->second->Owner()->DeleteItem(found->second);
                made.erase(found);
            }
            break;
        case 2: {
            const int target = randomRow();
            TgmSpreadSheetCell* cell = Sheet->GetCell(row, column);
            if (cell && !Sheet->GetCell(target, column)) {
                cell->MoveTo(target, column);
                made.erase({row, column});
                made[{target, column}] = cell;
            }
            break;
        }
        case 3: {
            // Rows inserted above a row: what lies below moves down.
            const int count = 1 + int(random.bounded(3));
            try {
                Sheet->InsertCells(TRect(0, row, LastColumn, row + count - 1), cmShiftRows, mccrRaiseException);
            } catch (const EgmSpreadSheetError&) {
                // The last rows hold cells: nothing moved.
                break;
            }
            TCellMap moved;
            for (const auto& [key, cell] : made)
                moved[{key.first >= row ? key.first + count : key.first, key.second}] = cell;
            made = moved;
            break;
        }
        case 4: {
            // Rows deleted: their cells go, what lies below moves up.
            const int count = 1 + int(random.bounded(3));
            const int last = std::min(row + count - 1, gmMaxRowIndex);
            Sheet->DeleteCells(TRect(0, row, LastColumn, last), cmShiftRows, mccrRaiseException);
            TCellMap moved;
            for (const auto& [key, cell] : made)
                if (key.first < row)
                    moved[key] = cell;
                else if (key.first > last)
                    moved[{key.first - (last - row + 1), key.second}] = cell;
            made = moved;
            break;
        }
        default: {
            TgmSpreadSheetCell* cell = Sheet->CreateCell(row, column);
            if (const auto found = made.find({row, column}); found != made.end()) {
                ASSERT_EQ(found->second, cell);
            }
            made[{row, column}] = cell;
            break;
        }
        }
        if (step % 50 == 0)
            check();
    }
    check();
}

// A row gets an item for what it carries itself (a size, a style, a fitted
// height), never for its cells, and packing takes an item back once it
// carries nothing.
TEST_F(CellRows, RowItemsComeAndGoWithTheirOwnState)
{
    TgmSpreadSheetTableRows* rows = Sheet->Rows();
    for (int row = 0; row < 50; ++row)
        Sheet->CreateCell(row, 0)->SetAsInteger(row);
    EXPECT_EQ(rows->ItemCount(), 0);
    EXPECT_EQ(Sheet->Dimensions(), TRect(0, 0, 0, 49));

    // Asked for, a cell's row item is made; packing frees it again.
    TgmSpreadSheetTableRow* item = Sheet->GetCell(5, 0)->Row();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Index(), 5);
    EXPECT_EQ(item->GetCell(0), Sheet->GetCell(5, 0));
    EXPECT_EQ(item->Cells(), Sheet->GetCell(5, 0)->Owner());
    EXPECT_EQ(rows->ItemCount(), 1);
    Sheet->Pack();
    EXPECT_EQ(rows->ItemCount(), 0);
    EXPECT_EQ(Sheet->GetCell(5, 0)->GetAsInteger(), 5);

    // A size keeps the item, the default size lets it go.
    rows->CreateItem(7)->SetSize(40);
    Sheet->Pack();
    ASSERT_NE(rows->GetItem(7), nullptr);
    EXPECT_EQ(rows->GetItemSize(7), 40);
    rows->GetItem(7)->SetDefaultSize(true);
    Sheet->Pack();
    EXPECT_EQ(rows->GetItem(7), nullptr);
    EXPECT_EQ(Sheet->GetCell(7, 0)->GetAsInteger(), 7);

    // A cell that needs more than the default height gives its row an item
    // with the fitted height; the other rows keep none.
    TgmSpreadSheetCell* tall = Sheet->CreateCell(20, 1);
    tall->SetAsString("one two three four five six seven eight nine ten");
    tall->Style()->SetWordWrap(true);
    Sheet->RecalculateBestFit();
    ASSERT_NE(rows->GetItem(20), nullptr);
    EXPECT_GT(rows->GetItemSize(20), rows->DefaultSize());
    EXPECT_EQ(rows->ItemCount(), 1);
    EXPECT_EQ(rows->BestFitDirtyCount(), 0);

    // Rows whose last cell went hold nothing; packing gives an emptied page
    // of records back.
    Sheet->CreateCell(5000, 2)->SetAsInteger(1);
    for (int row = 0; row < 50; ++row)
        Sheet->GetCell(row, 0)->Owner()->DeleteItem(Sheet->GetCell(row, 0));
    Sheet->GetCell(5000, 2)->Owner()->DeleteItem(Sheet->GetCell(5000, 2));
    EXPECT_EQ(rows->CellRowCount(), 1);
    EXPECT_EQ(rows->NextCellRow(0), 20);
    EXPECT_EQ(rows->NextCellRow(21), -1);
    ASSERT_NE(rows->FindRowCells(5000), nullptr);
    Sheet->Pack();
    EXPECT_EQ(rows->FindRowCells(5000), nullptr);
    EXPECT_EQ(Sheet->GetCell(20, 1), tall);
    EXPECT_EQ(Sheet->Dimensions().Bottom, 20);
}

} // namespace
