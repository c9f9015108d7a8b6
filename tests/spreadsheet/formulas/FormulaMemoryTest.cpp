// The pool that holds formulas and tokens, alone and under a sheet
// loaded in bulk: objects never overlap, freed places are reused, emptied
// slabs go back, and a loaded sheet's formulas can be edited, undone and
// freed with their sheet.

#include "spreadsheet/model/base/FormulaErrors.h"
#include "support/FormulaTestWorkbook.h"

#include "spreadsheet/formulas/FormulaMemory.h"
#include "spreadsheet/model/io/FormulaAsTextInfo.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/history/HistoryActions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>

namespace {

struct TBlock
{
    unsigned char* Data;
    std::size_t Size;
    unsigned char Mark;
};

bool Intact(const TBlock& ABlock)
{
    for (std::size_t i = 0; i < ABlock.Size; ++i)
        if (ABlock.Data[i] != ABlock.Mark)
            return false;
    return true;
}

TEST(FormulaMemoryPoolTest, ObjectsStayApartAcrossSlabsAndEmptiedSlabsGoBack)
{
    TgmSpreadSheetFormulaMemoryPool pool;
    // Token and formula sizes, one not a multiple of the granularity, and
    // one too large for the pool; enough of each to fill several slabs.
    const std::size_t sizes[] = {80, 96, 101, 168, TgmSpreadSheetFormulaMemoryPool::MaxObjectSize,
                                 TgmSpreadSheetFormulaMemoryPool::MaxObjectSize + 8};
    std::mt19937 random(7);
    std::vector<TBlock> blocks;
    for (int i = 0; i < 60000; ++i) {
        const std::size_t size = sizes[random() % std::size(sizes)];
        auto* data = static_cast<unsigned char*>(pool.Allocate(size));
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(data) % TgmSpreadSheetFormulaMemoryPool::Granularity, 0u);
        const auto mark = static_cast<unsigned char>(i);
        std::memset(data, mark, size);
        blocks.push_back({data, size, mark});
    }
    const std::size_t full = pool.SlabCount();
    EXPECT_GT(full, std::size(sizes) - 1);
    for (const TBlock& block : blocks)
        ASSERT_TRUE(Intact(block));

    // Every other block freed, then as many taken again: the freed places
    // are reused, no new slab is needed and the kept blocks are untouched.
    std::vector<TBlock> kept;
    std::set<unsigned char*> freed;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (i % 2) {
            pool.Release(blocks[i].Data, blocks[i].Size);
            freed.insert(blocks[i].Data);
        } else {
            kept.push_back(blocks[i]);
        }
    }
    int pooled = 0;
    int reused = 0;
    for (std::size_t i = 1; i < blocks.size(); i += 2) {
        auto* data = static_cast<unsigned char*>(pool.Allocate(blocks[i].Size));
        if (blocks[i].Size <= TgmSpreadSheetFormulaMemoryPool::MaxObjectSize) {
            ++pooled;
            reused += freed.count(data) ? 1 : 0;
        }
        std::memset(data, 0xEE, blocks[i].Size);
        kept.push_back({data, blocks[i].Size, 0xEE});
    }
    EXPECT_EQ(reused, pooled);
    EXPECT_EQ(pool.SlabCount(), full);
    for (const TBlock& block : kept)
        ASSERT_TRUE(Intact(block));

    // All freed: each size keeps one slab at most.
    for (const TBlock& block : kept)
        pool.Release(block.Data, block.Size);
    EXPECT_LE(pool.SlabCount(), std::size(sizes) - 1);
    pool.Release(nullptr, 80);
}

TEST(FormulaMemoryPoolTest, ADestroyedPoolGivesBackSlabsStillInUse)
{
    auto pool = std::make_unique<TgmSpreadSheetFormulaMemoryPool>();
    for (int i = 0; i < 30000; ++i)
        std::memset(pool->Allocate(96), 1, 96);
    EXPECT_GE(pool->SlabCount(), 2u);
    pool.reset();
}

// Objects of a run's size come from runs of slots, others as before; runs
// nest, and each gives back the slots it did not hand out, so that a pool
// whose objects are all freed holds as few slabs as without runs.
TEST(FormulaMemoryPoolTest, RunsHandOutSlotsApartAndGiveBackTheRest)
{
    TgmSpreadSheetFormulaMemoryPool pool;
    std::vector<TBlock> blocks;
    auto make = [&](std::size_t ASize) {
        auto* data = static_cast<unsigned char*>(pool.Allocate(ASize));
        const auto mark = static_cast<unsigned char>(blocks.size() * 7 + 1);
        std::memset(data, mark, ASize);
        blocks.push_back({data, ASize, mark});
    };
    {
        TgmSpreadSheetFormulaMemoryPool::TRun outer(pool, 96);
        // Fewer than a run, then across runs and slabs, with other sizes
        // taken between them.
        for (int i = 0; i < 100; ++i)
            make(96);
        {
            TgmSpreadSheetFormulaMemoryPool::TRun inner(pool, 80);
            for (int i = 0; i < 3000; ++i) {
                make(80);
                make(96);
                if (i % 5 == 0)
                    make(168);
            }
            // A run of another pool takes nothing from this one.
            TgmSpreadSheetFormulaMemoryPool other;
            TgmSpreadSheetFormulaMemoryPool::TRun foreign(other, 96);
            make(96);
        }
        for (int i = 0; i < 1000; ++i)
            make(96);
    }
    std::set<unsigned char*> distinct;
    for (const TBlock& block : blocks) {
        ASSERT_TRUE(Intact(block));
        ASSERT_TRUE(distinct.insert(block.Data).second);
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block.Data) % TgmSpreadSheetFormulaMemoryPool::Granularity, 0u);
    }
    for (const TBlock& block : blocks)
        pool.Release(block.Data, block.Size);
    // One kept slab per size, as without runs.
    EXPECT_LE(pool.SlabCount(), 3u);
    // No run left behind: the pool hands out as before.
    make(96);
    pool.Release(blocks.back().Data, 96);
}

// A sheet of formulas as a document load places them: the first of each
// text key parsed, the others copies.
struct TBulkSheet : ::testing::Test
{
    // Enough formulas and tokens to fill several slabs of each size.
    static constexpr int Rows = 20000;

    TBulkSheet()
    {
        W.Book.OptionsBehavior()->SetHistory(true);
        Data = static_cast<TgmSpreadSheetTableView*>(W.Book.AddSheet(QStringLiteral("Data")));
        for (int row = 0; row < Rows; ++row) {
            Data->SetCellValue(row, 0, ecNone, TuiVariant(row));
            Data->SetCellValue(row, 1, ecNone, TuiVariant(2 * row));
        }
        TgmSpreadSheetFormulaAsTextInfoList list(&W.Book);
        list.SetDocumentLoad(true);
        const TRect none(-1, -1, -1, -1);
        for (int row = 0; row < Rows; ++row) {
            const QString r = QString::number(row + 1);
            list.Add(Data->CreateCell(row, 2), QStringLiteral("=A%1+B%1").arg(r), none, false, false);
            list.Add(Data->CreateCell(row, 3), QStringLiteral("=SUM(A%1:C%1)*$B$2").arg(r), none, false, false);
        }
        list.ResolveReferences();
        W.Controller->Calculate();
    }
    QString TextAt(int ARow, int AColumn) const
    {
        TgmSpreadSheetCell* cell = Data->GetCell(ARow, AColumn);
        return cell && cell->IsFormula() ? W.Controller->FormulaText(cell->GetAsFormula()) : QString();
    }
    double ValueAt(int ARow, int AColumn) const
    {
        TuiVariant value;
        TgmSpreadSheetFormulaErrorCode code = ecNone;
        Data->GetCellValue(ARow, AColumn, value, code);
        return code == ecNone ? value.ToDouble() : -1;
    }

    TTestFormulaWorkbook W;
    TgmSpreadSheetTableView* Data = nullptr;
};

TEST_F(TBulkSheet, EditingOneLoadedFormulaIsUndoneAndTheOthersStay)
{
    EXPECT_EQ(TextAt(1499, 2), QStringLiteral("=A1500+B1500"));
    EXPECT_EQ(TextAt(1499, 3), QStringLiteral("=SUM(A1500:C1500)*$B$2"));
    EXPECT_EQ(ValueAt(1499, 3), (1499 + 2998 + 4497) * 2);
    // A loaded formula keeps no typed text: retyping its text changes
    // nothing, another text replaces it.
    TgmSpreadSheetFormula* loaded = Data->GetCell(1499, 2)->GetAsFormula();
    EXPECT_EQ(W.Controller->FormulaSourceText(loaded), QStringLiteral("=A1500+B1500"));
    Data->GetCell(1499, 2)->SetText(QStringLiteral("=A1500+B1500"), true);
    EXPECT_EQ(Data->GetCell(1499, 2)->GetAsFormula(), loaded);
    {
        TgmSpreadSheetHistoryActionScope action(W.Book.History(), &TgmSpreadSheetHistoryEditCellAction::Create);
        Data->GetCell(1499, 2)->SetText(QStringLiteral("=A1500*10"), true);
    }
    W.Controller->AutomaticCalculation();
    EXPECT_EQ(ValueAt(1499, 2), 14990);
    EXPECT_EQ(ValueAt(1499, 3), (1499 + 2998 + 14990) * 2);
    W.Book.History()->Undo(1);
    W.Controller->AutomaticCalculation();
    EXPECT_EQ(TextAt(1499, 2), QStringLiteral("=A1500+B1500"));
    EXPECT_EQ(ValueAt(1499, 3), (1499 + 2998 + 4497) * 2);
    // The neighbours' copies still read their own rows.
    Data->SetCellValue(1500, 0, ecNone, TuiVariant(1));
    W.Controller->AutomaticCalculation();
    EXPECT_EQ(ValueAt(1500, 2), 1 + 3000);
    EXPECT_EQ(ValueAt(1500, 3), (1 + 3000 + 3001) * 2);
    EXPECT_EQ(ValueAt(1498, 3), (1498 + 2996 + 4494) * 2);
}

TEST_F(TBulkSheet, DeletingTheSheetFreesItsFormulasAndOthersReadRefErrors)
{
    W.Sheet->CreateCell(0, 0)->SetText(QStringLiteral("=Data!C3+1"), true);
    W.Controller->AutomaticCalculation();
    EXPECT_EQ(W.ValueAt(0, 0).ToDouble(), 6 + 1);
    const std::size_t loaded = TgmSpreadSheetFormulaMemoryPool::Shared().SlabCount();
    W.Book.DeleteSheet(Data);
    Data = nullptr;
    W.Controller->AutomaticCalculation();
    EXPECT_EQ(W.ValueAt(0, 0).ToString(), QStringLiteral("#REF!"));
    // The sheet's 40,000 formulas and their tokens gave their slabs back
    // (the sanitizer build keeps them on the ordinary heap: no slabs).
    if (loaded > 0) {
        EXPECT_LT(TgmSpreadSheetFormulaMemoryPool::Shared().SlabCount(), loaded - 4);
    }
}

} // namespace
