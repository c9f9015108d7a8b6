// The dependency index against a plain list of what each formula reads:
// random filing, unfiling and refiling of formulas reading cells, areas over
// a few blocks, wide areas and whole columns on three sheets, with lookups of
// single cells, small areas and areas large enough to be scanned.

#include "support/FormulaTestTokens.h"

#include "spreadsheet/formulas/FormulaDependencies.h"
#include "spreadsheet/model/SpreadSheet.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

struct TReference
{
    TgmSpreadSheetCustomView* View;
    TRect Area;
};

class FormulaDependenciesTest : public ::testing::Test
{
protected:
    FormulaDependenciesTest()
    {
        for (int i = 0; i < 3; ++i)
            Views.push_back(Book.AddSheet());
    }

    TRect RandomArea()
    {
        const int kind = Random() % 22;
        const int row = int(Random() % 300);
        const int column = int(Random() % 40);
        if (kind < 13) // a cell, many formulas sharing it
            return TRect(column, row, column, row);
        if (kind < 16) // a few cells
            return TRect(column, row, column + int(Random() % 5), row + int(Random() % 30));
        if (kind < 18) // several blocks
            return TRect(column, row, column + 100, row + 3000);
        if (kind < 20) // a window of up to 256 rows across blocks of 64
            return TRect(column, row, column + int(Random() % 3), row + 60 + int(Random() % 196));
        if (kind < 21) // whole columns, given as the parser gives them
            return TRect(column, 0, column + 2, gmSpreadSheetAllItemsIndex);
        return TRect(60, 0, 70, gmSpreadSheetMaxRowIndex); // too wide for blocks
    }

    void File(TTestFreeFormula* AFormula)
    {
        std::vector<TReference>& references = Filed[AFormula];
        references.clear();
        TgmSpreadSheetFormulaToken* chain = nullptr;
        TgmSpreadSheetFormulaToken* last = nullptr;
        for (int i = int(Random() % 3); i >= 0; --i) {
            const TReference reference{Views[Random() % Views.size()], RandomArea()};
            references.push_back(reference);
            auto* token = new TTestAreaReferenceToken(reference.Area.Top, reference.Area.Left, reference.Area.Bottom,
                                                      reference.Area.Right, reference.View);
            if (!chain)
                chain = token;
            else
                TgmSpreadSheetFormulaToken::Add(last, token);
            last = token;
        }
        AFormula->SetTokens(chain);
        Index.Register(AFormula, Views[0]);
    }

    void Unfile(TTestFreeFormula* AFormula)
    {
        Index.Unregister(AFormula);
        Filed.erase(AFormula);
    }

    void ExpectLookup(TgmSpreadSheetCustomView* AView, const TRect& AArea)
    {
        std::set<TgmSpreadSheetCustomFormula*> expected;
        const TRect area = gmSpreadSheetValidateArea(AArea);
        for (const auto& [formula, references] : Filed)
            for (const TReference& reference : references) {
                TRect common;
                if (reference.View == AView &&
                    gmSpreadSheetIntersectAreas(gmSpreadSheetValidateArea(reference.Area), area, common))
                    expected.insert(formula);
            }
        std::set<TgmSpreadSheetCustomFormula*> found;
        Index.ForEachDependent(AView, AArea, [&found](TgmSpreadSheetCustomFormula* AFormula) {
            found.insert(AFormula);
        });
        EXPECT_EQ(found, expected) << "area " << AArea.Left << "," << AArea.Top << "-" << AArea.Right << ","
                                   << AArea.Bottom;
    }

    void LookUpRandomly(int ACount)
    {
        for (int i = 0; i < ACount; ++i) {
            TgmSpreadSheetCustomView* view = Views[Random() % Views.size()];
            const int row = int(Random() % 320);
            const int column = int(Random() % 80);
            switch (Random() % 5) {
            case 0:
            case 1:
                ExpectLookup(view, TRect(column, row, column, row));
                break;
            case 2:
                ExpectLookup(view, TRect(column, row, column + 3, row + 10));
                break;
            case 3: // a tall change: the blocks of 64 rows are scanned, not listed
                ExpectLookup(view, TRect(column, row, column, row + 70000));
                break;
            default: // more than 4,096 cells: single-cell entries are scanned
                ExpectLookup(view, TRect(column, row, column + 80, row + 200));
            }
        }
    }

    TgmCustomSpreadSheet Book;
    std::vector<TgmSpreadSheetCustomView*> Views;
    TTestFreeController Controller;
    TgmSpreadSheetFormulaDependencies Index;
    std::vector<std::unique_ptr<TTestFreeFormula>> Formulas;
    std::map<TgmSpreadSheetCustomFormula*, std::vector<TReference>> Filed;
    std::mt19937 Random{20261217};
};

TEST_F(FormulaDependenciesTest, FindsWhatAPlainListFindsThroughFilingAndUnfiling)
{
    // Enough formulas for the index to grow several times, then churn that
    // empties and reuses lists, entries and area records.
    for (int i = 0; i < 4000; ++i) {
        Formulas.push_back(std::make_unique<TTestFreeFormula>(&Controller));
        File(Formulas.back().get());
    }
    LookUpRandomly(300);
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 1500; ++i) {
            TTestFreeFormula* formula = Formulas[Random() % Formulas.size()].get();
            if (Random() % 3 == 0) {
                Unfile(formula);
            } else {
                // Edited: unfiled and filed with new references.
                Unfile(formula);
                File(formula);
            }
            EXPECT_EQ(Index.IsRegistered(formula), Filed.count(formula) == 1);
        }
        if (round == 2)
            Index.Reserve(20000);
        LookUpRandomly(150);
    }

    for (const auto& formula : Formulas)
        Unfile(formula.get());
    EXPECT_EQ(Index.EntryCount(), 0);
    LookUpRandomly(50);
}

TEST_F(FormulaDependenciesTest, ClearedIndexForgetsEveryFormulaAndFilesAgain)
{
    for (int i = 0; i < 500; ++i) {
        Formulas.push_back(std::make_unique<TTestFreeFormula>(&Controller));
        File(Formulas.back().get());
    }
    Index.Clear();
    EXPECT_EQ(Index.EntryCount(), 0);
    for (const auto& formula : Formulas)
        EXPECT_FALSE(Index.IsRegistered(formula.get()));
    Filed.clear();
    LookUpRandomly(50);
    for (const auto& formula : Formulas)
        File(formula.get());
    LookUpRandomly(100);
}

} // namespace
