// Formulas in cells of a workbook: dependency order, what a change
// recalculates, circular references, iteration, array formulas and long
// chains.

#include "spreadsheet/model/base/FormulaErrors.h"
#include "support/FormulaTestTokens.h"

#include "spreadsheet/formulas/ArrayTokens.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Counts how often the formula holding it is evaluated, per anchor cell.
class TCountingToken : public TgmSpreadSheetFormulaToken
{
public:
    // Keeps a reference to the map rather than a copy, so the counts land where the test clears
    // and compares them.
    explicit TCountingToken(std::map<std::pair<int, int>, int>& ACounts, bool AVolatile = false)
        : FCounts(ACounts), FVolatile(AVolatile)
    {
    }
    void Calculate(TgmSpreadSheetFormulaResult& AResult) override
    {
        // The key is the anchor row and column of the formula owning the token. The entry appears
        // at the first evaluation, so a formula that was not evaluated has no entry at all, and
        // comparing whole maps also proves what was left alone.
        ++FCounts[{Owner()->AnchorRow(), Owner()->AnchorColumn()}];
        // A value has to be left for the addition that Put places after this token. Zero keeps the
        // sum equal to the chain's own value.
        AResult.AddValue(qint32(0));
    }
    // A volatile formula is evaluated in each recalculation, even when nothing it reads has
    // changed.
    bool IsVolatile() const override { return FVolatile; }

private:
    std::map<std::pair<int, int>, int>& FCounts;
    bool FVolatile;
};

// Adds the values of its one argument, as an aggregate would.
class TSumToken : public TgmSpreadSheetFormulaToken
{
public:
    // The argument may be a whole chain. It goes under a holder token, which becomes the first
    // child, and that child is what Calculate walks as one argument.
    explicit TSumToken(TgmSpreadSheetFormulaToken* AArgument)
    {
        auto* holder = new TgmSpreadSheetFormulaToken();
        AddChild(holder, AArgument);
        AddChild(this, holder);
    }
    void Calculate(TgmSpreadSheetFormulaResult& AResult) override
    {
        double sum = 0;
        // The callback is a static function without access to the token, so the running sum
        // travels through the data pointer.
        AResult.ForEach(FChildFirst, &Add, &sum);
        // With an error in the argument no sum is added, and the error stays as the formula's
        // outcome. Disjoint areas therefore show #NULL! and not 0.
        if (AResult.Validate())
            AResult.AddValue(sum);
    }

private:
    static bool Add(const TuiVariant& AValue, bool, TgmSpreadSheetFormulaErrorCode&, void* AData, void*)
    {
        double number = 0;
        // A value that does not convert to a number is passed over and leaves the sum as it is.
        if (AValue.TryToDouble(number))
            *static_cast<double*>(AData) += number;
        // True lets the walk go on to the next value, for a text that was skipped as well.
        return true;
    }
};

// The workbook's controller with the test reference tokens as results of
// the reference operators.
class TTestController : public TgmSpreadSheetWorkbookFormulaController
{
public:
    using TgmSpreadSheetWorkbookFormulaController::TgmSpreadSheetWorkbookFormulaController;
    // The rectangle is handed over as row, column, row, column, so Top comes before Left and
    // Bottom before Right.
    TgmSpreadSheetFormulaToken* CreateReferenceToken(TgmSpreadSheetCustomView* AView, const TRect& AArea) override
    {
        return new TTestAreaReferenceToken(AArea.Top, AArea.Left, AArea.Bottom, AArea.Right, AView);
    }
};

// Gives each test a new workbook with one sheet and the test controller. Rows and columns count
// from zero, row first, so (1, 2) is C2.
class RecalculationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The workbook takes ownership of the controller. The plain pointer the tests use is read
        // back from it below and is valid only as long as the workbook.
        Book.SetFormulaController(std::make_unique<TTestController>(&Book));
        Sheet = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet());
        Controller = static_cast<TgmSpreadSheetWorkbookFormulaController*>(Book.FormulaController());
    }

    // Puts the chain into a cell; with a counter, the chain is followed by
    // a counting token and an addition, so the value stays the chain's.
    TgmSpreadSheetFormula* Put(int ARow, int AColumn, TgmSpreadSheetFormulaToken* AChain, bool ACount = false,
                               const QSize& ASize = QSize(0, 0))
    {
        // Chains are in postfix order, so A1+1 becomes A1, 1, +, 0, +. The counter runs once for
        // each evaluation of the formula.
        if (ACount)
            TgmSpreadSheetFormulaToken::Append(AChain, gmTestChain({new TCountingToken(Counts), gmTestOp(opAdd)}));
        auto formula = Controller->CreateFormula();
        formula->SetTokens(AChain);
        // An empty size makes an ordinary formula. Any array size is width before height, so
        // QSize(3, 1) covers three columns of one row.
        return Controller->SetCellFormula(Sheet, ARow, AColumn, std::move(formula), ASize);
    }
    // CreateCell also serves a position that has no cell yet, whereas the edits through Cells()
    // below need a cell made earlier.
    void SetNumber(int ARow, int AColumn, double AValue) { Sheet->CreateCell(ARow, AColumn)->SetAsFloat(AValue); }
    // An error comes back as its text, such as "#REF!", so a test can compare values and errors in
    // the same way.
    TuiVariant ValueAt(int ARow, int AColumn)
    {
        TuiVariant value;
        TgmSpreadSheetFormulaErrorCode code = ecNone;
        Sheet->GetCellValue(ARow, AColumn, value, code);
        return code == ecNone ? value : TuiVariant(gmSpreadSheetErrorCodeToString(code));
    }
    double NumberAt(int ARow, int AColumn) { return ValueAt(ARow, AColumn).ToDouble(); }

    TgmCustomSpreadSheet Book;
    TgmSpreadSheetTableView* Sheet = nullptr;
    TgmSpreadSheetWorkbookFormulaController* Controller = nullptr;
    std::map<std::pair<int, int>, int> Counts;
};

TEST_F(RecalculationTest, FormulaCellShowsItsResultAndFollowsItsInputs)
{
    SetNumber(0, 0, 2);
    SetNumber(0, 1, 3);
    SetNumber(0, 2, 4);
    // C2 = A1*B1+C1
    Put(1, 2, gmTestChain({gmTestCell(0, 0), gmTestCell(0, 1), gmTestOp(opMul), gmTestCell(0, 2), gmTestOp(opAdd)}));
    Controller->Calculate();
    // 2*3+4 is 10.
    EXPECT_EQ(NumberAt(1, 2), 10);
    EXPECT_EQ(Sheet->Cells(1, 2)->DataType(), cdtFormula);

    // A change processed by the workbook recalculates through the cells.
    Book.BeginUpdate();
    Sheet->Cells(0, 0)->SetAsFloat(5);
    Book.EndUpdate();
    // The change is processed when the update ends, and 5*3+4 is 19.
    EXPECT_EQ(NumberAt(1, 2), 19);

    // Clearing an input is a blank, which reads as 0.
    Book.BeginUpdate();
    Sheet->Cells(0, 2)->Clear();
    Book.EndUpdate();
    // With C1 blank the sum is 5*3+0, which is 15.
    EXPECT_EQ(NumberAt(1, 2), 15);
}

// D1 reaches A1 along two paths, through B1 and through C1. Following each path separately would
// evaluate some cells twice or read one before it is up to date.
TEST_F(RecalculationTest, DiamondComputesEachCellOncePerPass)
{
    SetNumber(0, 0, 1);
    // B1 = A1+1, C1 = A1*2, D1 = B1+C1, each counted.
    Put(0, 1, gmTestChain({gmTestCell(0, 0), new TgmSpreadSheetFormulaIntegerValueToken(1), gmTestOp(opAdd)}), true);
    Put(0, 2, gmTestChain({gmTestCell(0, 0), new TgmSpreadSheetFormulaIntegerValueToken(2), gmTestOp(opMul)}), true);
    Put(0, 3, gmTestChain({gmTestCell(0, 1), gmTestCell(0, 2), gmTestOp(opAdd)}), true);
    // Evaluations made while the formulas were being put in must not count towards the pass under
    // test.
    Counts.clear();
    Controller->Calculate();
    // B1 is 1+1 and C1 is 1*2, so D1 is 4.
    EXPECT_EQ(NumberAt(0, 3), 4);
    EXPECT_EQ(Counts, (std::map<std::pair<int, int>, int>{{{0, 1}, 1}, {{0, 2}, 1}, {{0, 3}, 1}}));

    Counts.clear();
    Book.BeginUpdate();
    Sheet->Cells(0, 0)->SetAsFloat(10);
    Book.EndUpdate();
    // B1 is now 11 and C1 is 20. A D1 calculated before either of them would show a sum with an
    // old value in it.
    EXPECT_EQ(NumberAt(0, 3), 31);
    EXPECT_EQ(Counts, (std::map<std::pair<int, int>, int>{{{0, 1}, 1}, {{0, 2}, 1}, {{0, 3}, 1}}));
}

TEST_F(RecalculationTest, ChangingOneInputRecomputesOnlyItsDependents)
{
    for (int row = 0; row < 50; ++row) {
        SetNumber(row, 0, row);
        Put(row, 1, gmTestChain({gmTestCell(row, 0), new TgmSpreadSheetFormulaIntegerValueToken(1), gmTestOp(opAdd)}),
            true);
    }
    // An area reader and a volatile formula.
    Put(0, 3, gmTestChain({new TTestAreaReferenceToken(10, 0, 12, 0)}), true);
    // The counting token is the whole formula here. Asking Put for a counter as well would count
    // each evaluation twice.
    Put(0, 4, gmTestChain({new TCountingToken(Counts, true)}));
    Controller->Calculate();
    Counts.clear();

    Book.BeginUpdate();
    Sheet->Cells(20, 0)->SetAsFloat(100);
    Book.EndUpdate();
    EXPECT_EQ(NumberAt(20, 1), 101);
    // A21 lies outside A11:A13, so the area reader D1 stays untouched. Only B21 and the volatile
    // E1 are evaluated.
    EXPECT_EQ(Counts, (std::map<std::pair<int, int>, int>{{{20, 1}, 1}, {{0, 4}, 1}}));

    Counts.clear();
    Book.BeginUpdate();
    Sheet->Cells(11, 0)->SetAsFloat(7);
    Book.EndUpdate();
    // A12 lies inside A11:A13, so D1 joins its direct reader B12 and the volatile E1. The value of
    // D1 is not checked, only that it was evaluated.
    EXPECT_EQ(Counts, (std::map<std::pair<int, int>, int>{{{11, 1}, 1}, {{0, 3}, 1}, {{0, 4}, 1}}));
}

TEST_F(RecalculationTest, SelfReferenceReadsZeroAndWarnsOnce)
{
    // A1 = A1+1 without iteration: the workbook's change processing warns.
    Book.BeginUpdate();
    Put(0, 0, gmTestChain({gmTestCell(0, 0), new TgmSpreadSheetFormulaIntegerValueToken(1), gmTestOp(opAdd)}));
    // The warning is thrown as the update ends, after the formula is already in its cell, so the
    // checks below can still read it.
    EXPECT_THROW(Book.EndUpdate(), EgmSpreadSheetCircularReferencesError);
    EXPECT_EQ(NumberAt(0, 0), 0);
    auto* formula = static_cast<TgmSpreadSheetFormula*>(Sheet->Cells(0, 0)->GetAsFormula());
    // The flag tells this 0 apart from a 0 that was properly calculated.
    EXPECT_TRUE(formula->ResultValue()->HasCircularReferences());
    ASSERT_EQ(Controller->CircularReferencePaths().size(), 1u);
    // A path names its starting cell again at the end, so a cell reading itself gives two steps.
    EXPECT_EQ(Controller->CircularReferencePaths()[0]->StepTexts(), (QStringList{"A1", "A1"}));

    // The same circle found again is not reported again.
    Controller->Calculate();
    EXPECT_EQ(Controller->CircularReferencePaths().size(), 1u);
    // The circle is still there and its path is kept, yet a second check does not throw for it.
    EXPECT_NO_THROW(Controller->CheckCircularReferences());
}

TEST_F(RecalculationTest, CircleOfTwoCellsReadsZeroAndKeepsItsNeighboursRight)
{
    SetNumber(5, 5, 7);
    // A1 = B1+1, B1 = A1+1; C1 = F6*2 stays right.
    Book.BeginUpdate();
    Put(0, 0, gmTestChain({gmTestCell(0, 1), new TgmSpreadSheetFormulaIntegerValueToken(1), gmTestOp(opAdd)}));
    Put(0, 1, gmTestChain({gmTestCell(0, 0), new TgmSpreadSheetFormulaIntegerValueToken(1), gmTestOp(opAdd)}));
    Put(0, 2, gmTestChain({gmTestCell(5, 5), new TgmSpreadSheetFormulaIntegerValueToken(2), gmTestOp(opMul)}));
    EXPECT_THROW(Book.EndUpdate(), EgmSpreadSheetCircularReferencesError);
    EXPECT_EQ(NumberAt(0, 0), 0);
    EXPECT_EQ(NumberAt(0, 1), 0);
    // F6 is 7, so C1 is 14. A circle elsewhere in the same pass must not turn an independent
    // formula into 0.
    EXPECT_EQ(NumberAt(0, 2), 14);
    EXPECT_FALSE(Controller->CircularReferencePaths().empty());
    // The throw must not leave the controller marked as calculating.
    EXPECT_FALSE(Controller->CalculationInProcess());
}

TEST_F(RecalculationTest, IterationStopsAtTheLimit)
{
    Controller->SetMaxIterationCount(100);
    Put(0, 0, gmTestChain({gmTestCell(0, 0), new TgmSpreadSheetFormulaIntegerValueToken(1), gmTestOp(opAdd)}));
    Controller->Calculate();
    // The exact number pins the round count: with a limit of 100 the cell ends at 99, so one round
    // more or less in the loop shows up here.
    EXPECT_EQ(NumberAt(0, 0), 99);
    // A circle that iteration is allowed to resolve is not recorded as a circular reference.
    EXPECT_TRUE(Controller->CircularReferencePaths().empty());
}

TEST_F(RecalculationTest, ArrayFormulaFillsItsAreaAndRefusesPartialEdits)
{
    // A1:B2 = {1,2;3,4}*10
    auto* array = new TgmSpreadSheetFormulaArrayToken();
    // Elements are added row by row, and the separator starts the next row.
    array->AddElement(new TgmSpreadSheetFormulaIntegerValueToken(1));
    array->AddElement(new TgmSpreadSheetFormulaIntegerValueToken(2));
    array->AddRowSeparator();
    array->AddElement(new TgmSpreadSheetFormulaIntegerValueToken(3));
    array->AddElement(new TgmSpreadSheetFormulaIntegerValueToken(4));
    Put(0, 0, gmTestChain({array, new TgmSpreadSheetFormulaIntegerValueToken(10), gmTestOp(opMul)}), false,
        QSize(2, 2));
    // D1 = B2+1 reads an element of the array.
    Put(0, 3, gmTestChain({gmTestCell(1, 1), new TgmSpreadSheetFormulaIntegerValueToken(1), gmTestOp(opAdd)}));
    Controller->Calculate();
    EXPECT_EQ(NumberAt(0, 0), 10);
    EXPECT_EQ(NumberAt(0, 1), 20);
    EXPECT_EQ(NumberAt(1, 0), 30);
    EXPECT_EQ(NumberAt(1, 1), 40);
    // B2 holds 4*10, so a reader of an inner cell gets that cell's element, 40, and not the 10 of
    // the anchor.
    EXPECT_EQ(NumberAt(0, 3), 41);
    // The result is a kind and not just yes or no: 2 for a cell inside the area, 1 for the anchor
    // that holds the formula.
    EXPECT_EQ(Sheet->Cells(1, 1)->IsPartOfArrayFormula(), 2);
    EXPECT_EQ(Sheet->Cells(0, 0)->IsPartOfArrayFormula(), 1);
    // A2 belongs to the array, so the edit is refused as a whole and the element below keeps its
    // value.
    EXPECT_THROW(Sheet->Cells(1, 0)->SetText("5"), EgmSpreadSheetCannotChangePartOfArrayError);
    EXPECT_EQ(NumberAt(1, 0), 30);
}

TEST_F(RecalculationTest, ShortArrayRowBroadcastsAsOneRowButNotAsTwo)
{
    // {1,2}+{10;20} gives a 2 x 2 array; {1,2}+{1,2,3} has #N/A third.
    auto row = [](std::initializer_list<int> AValues) {
        auto* array = new TgmSpreadSheetFormulaArrayToken();
        for (int value : AValues)
            array->AddElement(new TgmSpreadSheetFormulaIntegerValueToken(value));
        return array;
    };
    auto* column = new TgmSpreadSheetFormulaArrayToken();
    column->AddElement(new TgmSpreadSheetFormulaIntegerValueToken(10));
    column->AddRowSeparator();
    column->AddElement(new TgmSpreadSheetFormulaIntegerValueToken(20));
    // The single row is repeated downwards and the single column across, giving 1+10 and 2+10
    // above 1+20 and 2+20.
    Put(0, 0, gmTestChain({row({1, 2}), column, gmTestOp(opAdd)}), false, QSize(2, 2));
    // Both operands are one row high, so nothing is repeated along the row. The third column has
    // no partner in {1,2} and becomes #N/A, while the second is still 2+2.
    Put(4, 0, gmTestChain({row({1, 2}), row({1, 2, 3}), gmTestOp(opAdd)}), false, QSize(3, 1));
    Controller->Calculate();
    EXPECT_EQ(NumberAt(0, 0), 11);
    EXPECT_EQ(NumberAt(0, 1), 12);
    EXPECT_EQ(NumberAt(1, 0), 21);
    EXPECT_EQ(NumberAt(1, 1), 22);
    EXPECT_EQ(NumberAt(4, 1), 4);
    EXPECT_EQ(ValueAt(4, 2).ToString(), "#N/A");
}

TEST_F(RecalculationTest, LongChainRecalculatesWithoutDeepRecursion)
{
    // A1 = 1, A(n+1) = A(n)+1 over 500,000 rows. Evaluation follows the
    // chain from an explicit stack: this runs within the sanitizer build's
    // default stack.
    constexpr int length = 500000;
    // One update around all the cells leaves the calculation to its end, instead of starting one
    // for each formula.
    Book.BeginUpdate();
    SetNumber(0, 0, 1);
    for (int row = 1; row < length; ++row)
        Put(row, 0,
            gmTestChain({gmTestCell(row - 1, 0), new TgmSpreadSheetFormulaIntegerValueToken(1), gmTestOp(opAdd)}));
    Book.EndUpdate();
    EXPECT_EQ(NumberAt(length - 1, 0), length);

    Book.BeginUpdate();
    Sheet->Cells(0, 0)->SetAsFloat(10);
    Book.EndUpdate();
    // The last row adds one 499,999 times to 10, which is the length plus 9.
    EXPECT_EQ(NumberAt(length - 1, 0), length + 9);

    // The same chain closed into a circle is found, not followed down the
    // stack.
    Book.BeginUpdate();
    // Replaces the number in A1 with a formula reading the last row, so each cell of the column
    // now depends on itself.
    Put(0, 0, gmTestChain({gmTestCell(length - 1, 0), new TgmSpreadSheetFormulaIntegerValueToken(1), gmTestOp(opAdd)}));
    EXPECT_THROW(Book.EndUpdate(), EgmSpreadSheetCircularReferencesError);
    EXPECT_EQ(NumberAt(length - 1, 0), 0);
    EXPECT_FALSE(Controller->CircularReferencePaths().empty());
}

TEST_F(RecalculationTest, ReferenceOperatorsCombineAreas)
{
    // Each cell fills a different decimal digit, so a sum tells which cells went into it: 11 is A1
    // and C3, while 111 includes B2.
    SetNumber(0, 0, 1);   // A1
    SetNumber(1, 1, 100); // B2
    SetNumber(2, 2, 10);  // C3
    auto area = [](int ARow, int AColumn, int ARow2, int AColumn2) {
        return new TTestAreaReferenceToken(ARow, AColumn, ARow2, AColumn2);
    };
    Book.BeginUpdate();
    // SUM((A1,C3)) adds the two cells, not the rectangle around them.
    Put(0, 5, new TSumToken(gmTestChain({gmTestCell(0, 0), gmTestCell(2, 2), gmTestOp(opUnion)})));
    // SUM(A1:B2 B2:C3) is B2; SUM(A1:C3) through the range operator.
    Put(1, 5, new TSumToken(gmTestChain({area(0, 0, 1, 1), area(1, 1, 2, 2), gmTestOp(opIsect)})));
    // The range operator takes the rectangle around both operands, A1:C3, and so picks up B2,
    // which neither the union nor C3 alone would add.
    Put(2, 5, new TSumToken(gmTestChain({area(0, 0, 1, 1), gmTestCell(2, 2), gmTestOp(opRange)})));
    // Disjoint areas have no intersection; a number is no reference.
    Put(3, 5, new TSumToken(gmTestChain({area(0, 0, 1, 1), area(2, 2, 3, 3), gmTestOp(opIsect)})));
    Put(4, 5, new TSumToken(gmTestChain({gmTestCell(0, 0), new TgmSpreadSheetFormulaIntegerValueToken(1),
                                         gmTestOp(opRange)})));
    Book.EndUpdate();
    EXPECT_EQ(NumberAt(0, 5), 11);
    EXPECT_EQ(NumberAt(1, 5), 100);
    EXPECT_EQ(NumberAt(2, 5), 111);
    EXPECT_EQ(ValueAt(3, 5).ToString(), "#NULL!");
    EXPECT_EQ(ValueAt(4, 5).ToString(), "#REF!");

    // The union follows its cells.
    Book.BeginUpdate();
    Sheet->Cells(2, 2)->SetAsFloat(20);
    Book.EndUpdate();
    // 1+20 is 21. The union must register each of its areas as something the formula depends on,
    // or the edit of C3 would not reach it.
    EXPECT_EQ(NumberAt(0, 5), 21);
}

TEST_F(RecalculationTest, ClearingFormulasLeavesNoDependencies)
{
    for (int row = 0; row < 100; ++row)
        Put(row, 1, gmTestChain({gmTestCell(0, 0), new TgmSpreadSheetFormulaIntegerValueToken(1), gmTestOp(opAdd)}));
    // Count gives the formulas the controller holds, so it must fall to zero as their cells are
    // cleared.
    EXPECT_EQ(Controller->Count(), 100);
    for (int row = 0; row < 100; ++row)
        Sheet->Cells(row, 1)->Clear();
    EXPECT_EQ(Controller->Count(), 0);
    // A1 is the cell all the removed formulas read. Changing it now would bring up any dependency
    // left behind.
    SetNumber(0, 0, 5);
    Controller->CalculateChanged();
    // Nothing may remain marked for calculation once the change is processed, even though no
    // formula was there to receive it.
    EXPECT_FALSE(Controller->NeedsCalculation());
}

} // namespace
