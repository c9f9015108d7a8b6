// A new merged area's value, style and outer borders, and packing a sheet:
// what is freed and how its undo records join the running operation.

#include "support/CellTestFixture.h"

#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/history/HistoryActions.h"
#include "spreadsheet/model/MergeCellStyleHelper.h"
#include "spreadsheet/model/Options.h"

#include <random>
#include <vector>

namespace {

constexpr TColor Red = 0x0000FF;
constexpr TColor Green = 0x00FF00;

struct MergeAndPack : TWorkbookTest
{
    ~MergeAndPack() override
    {
        for (TgmSpreadSheetCellStyleHandle* style : Held)
            style->Release();
    }

    // An interned style filled with AColor, held for the test's life.
    TgmSpreadSheetCellStyleHandle* Filled(TColor AColor)
    {
        TgmSpreadSheetCellStyles* styles = Book.CellStyles();
        std::unique_ptr<TgmSpreadSheetBrushHandle> brush = styles->Brushes()->CreateBrush();
        brush->BackgroundColor = AColor;
        TgmSpreadSheetCellStyleHandle* style =
            styles->AddStyle(styles->CreateStyle(nullptr, nullptr, styles->Brushes()->AddBrush(std::move(brush))));
        style->AddRef();
        Held.push_back(style);
        return style;
    }
    void Fill(TgmSpreadSheetCell* ACell, TColor AColor) { ACell->Style()->Brush()->SetBackgroundColor(AColor); }
    void SetBorder(TgmSpreadSheetCell* ACell, TuiBorder ASide, TgmSpreadSheetCellBorderStyle AStyle)
    {
        ACell->Style()->Borders(ASide)->SetStyle(AStyle);
    }
    // The fill of a position; "none" without a cell.
    TColor FillAt(int ARow, int AColumn) const
    {
        const TgmSpreadSheetCell* cell = Sheet->GetCell(ARow, AColumn);
        return cell ? cell->StyleHandle()->Brush()->BackgroundColor : clNone;
    }
    TgmSpreadSheetCellBorderStyle BorderAt(int ARow, int AColumn, TuiBorder ASide) const
    {
        const TgmSpreadSheetCell* cell = Sheet->GetCell(ARow, AColumn);
        return cell ? cell->StyleHandle()->Borders()->BorderStyle[ASide] : sscbsNone;
    }
    // Records undo steps into the workbook's own history.
    void UseWorkbookHistory()
    {
        Sheet->SetCellsHistory(dynamic_cast<IgmSpreadSheetCellsHistory*>(Book.History()));
        Book.OptionsBehavior()->SetHistory(true);
    }

    std::vector<TgmSpreadSheetCellStyleHandle*> Held;
};

// The fixture of the value cases: A1 empty (no cell), B2 = 5 filled red with
// thin borders all round, C3 a text.
void FillValueArea(MergeAndPack& ATest)
{
    TgmSpreadSheetCell* b2 = ATest.Sheet->CreateCell(1, 1);
    b2->SetAsInteger(5);
    ATest.Fill(b2, Red);
    for (TuiBorder side : {bLeft, bTop, bRight, bBottom})
        ATest.SetBorder(b2, side, sscbsThin);
    ATest.Sheet->CreateCell(2, 2)->SetAsString("text");
}

TEST_F(MergeAndPack, TheFirstValueMovesToTheActiveCellWithItsStyle)
{
    FillValueArea(*this);
    ASSERT_NE(Sheet->MergedCells()->Add(TRect(0, 0, 2, 2)), nullptr);

    EXPECT_EQ(Sheet->GetCell(0, 0)->GetAsInteger(), 5);
    EXPECT_TRUE(Sheet->GetCell(1, 1)->IsEmpty());
    EXPECT_TRUE(Sheet->GetCell(2, 2)->IsEmpty());
    // Every position of the area shows B2's fill; no edge had one border all
    // along, so no side keeps a border, inside or out.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            SCOPED_TRACE(gmSpreadSheetAreaReferenceToString(TRect(column, row, column, row), false).toStdString());
            EXPECT_EQ(FillAt(row, column), Red);
            for (TuiBorder side : {bLeft, bTop, bRight, bBottom})
                EXPECT_EQ(BorderAt(row, column, side), sscbsDefault);
        }
}

TEST_F(MergeAndPack, AnEdgeKeepsItsBorderOnlyWhenEveryCellAlongItHasIt)
{
    struct TCase
    {
        const char* Name;
        bool MiddleHasBorder;
        TgmSpreadSheetCellBorderStyle ExpectedTop;
    };
    for (const TCase& test : {TCase{"all but one", false, sscbsDefault}, TCase{"all", true, sscbsThin}}) {
        SCOPED_TRACE(test.Name);
        Sheet->MergedCells()->Clear();
        Sheet->ClearCells(TRect(0, 0, 5, 5), {ccoValues, ccoStyles, ccoFreeCellInstances});
        for (int column = 0; column < 3; ++column)
            if (column != 1 || test.MiddleHasBorder)
                SetBorder(Sheet->CreateCell(0, column), bTop, sscbsThin);
            else
                Sheet->CreateCell(0, column);
        // An inner cell with borders of its own loses them.
        TgmSpreadSheetCell* inner = Sheet->CreateCell(1, 1);
        SetBorder(inner, bTop, sscbsMedium);
        SetBorder(inner, bBottom, sscbsMedium);
        Sheet->MergedCells()->Add(TRect(0, 0, 2, 2));

        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(BorderAt(0, column, bTop), test.ExpectedTop);
        EXPECT_EQ(BorderAt(1, 1, bTop), sscbsDefault);
        EXPECT_EQ(BorderAt(1, 1, bBottom), sscbsDefault);
        EXPECT_EQ(BorderAt(2, 1, bBottom), sscbsDefault);
        EXPECT_EQ(BorderAt(0, 0, bLeft), sscbsDefault);
    }
}

TEST_F(MergeAndPack, WithoutValueAndTopLeftCellTheDefaultStyleIsThePattern)
{
    TgmSpreadSheetCell* b2 = Sheet->CreateCell(1, 1);
    Fill(b2, Red);
    Sheet->CreateCell(2, 2);
    Sheet->MergedCells()->Add(TRect(0, 0, 2, 2));
    EXPECT_EQ(Sheet->GetCell(1, 1)->StyleHandle(), Book.CellStyles()->DefaultStyle());
    EXPECT_EQ(Sheet->GetCell(2, 2)->StyleHandle(), Book.CellStyles()->DefaultStyle());
    // Nothing is spread: no cell is made for the other positions.
    EXPECT_EQ(Sheet->GetCell(0, 0), nullptr);
    EXPECT_EQ(Sheet->GetCell(1, 2), nullptr);
}

TEST_F(MergeAndPack, EmptyCellsOfTheNewAreaSurviveItsPack)
{
    // Merging ends with a pack: B2 is empty and shows the default style, but
    // it lies in the new area.
    Sheet->MergedCells()->Add(TRect(5, 5, 6, 6));
    Sheet->CreateCell(1, 1);
    Sheet->CreateCell(0, 0)->SetAsInteger(7);
    ASSERT_EQ(Sheet->MergedCells()->FindCell(1, 1), nullptr);
    Sheet->MergedCells()->Add(TRect(0, 0, 1, 1));
    EXPECT_NE(Sheet->GetCell(1, 1), nullptr);
    EXPECT_EQ(Sheet->GetCell(0, 0)->GetAsInteger(), 7);
}

TEST_F(MergeAndPack, TheActiveCellAloneCanBeThePatternOfTheBorders)
{
    // The spreadsheet XML reader's way: the top-left cell's sides are the
    // outer borders, whatever the other edge cells hold.
    TgmSpreadSheetCell* a1 = Sheet->CreateCell(0, 0);
    for (TuiBorder side : {bLeft, bTop, bRight, bBottom})
        SetBorder(a1, side, sscbsThin);
    Sheet->CreateCell(0, 1);
    TgmSpreadSheetMergedCell* merged = nullptr;
    {
        // Entered as while reading, so that the list does not style it.
        TgmSpreadSheetStates& state = Book.State();
        state.Include(sssReadingFromClipboard);
        merged = Sheet->MergedCells()->Add(TRect(0, 0, 1, 1));
        state.Exclude(sssReadingFromClipboard);
    }
    TgmSpreadSheetTableViewMergeCellStyleHelper::Calculate(merged, true);
    EXPECT_EQ(BorderAt(0, 0, bTop), sscbsThin);
    EXPECT_EQ(BorderAt(0, 1, bTop), sscbsThin);
    EXPECT_EQ(BorderAt(1, 1, bRight), sscbsThin);
    EXPECT_EQ(BorderAt(0, 0, bRight), sscbsDefault);
}

TEST_F(MergeAndPack, AnAreaOfWholeColumnsStylesTheColumns)
{
    // B:D, no value; B1 filled with thin left and right sides is the pattern.
    TgmSpreadSheetCell* b1 = Sheet->CreateCell(0, 1);
    Fill(b1, Red);
    SetBorder(b1, bLeft, sscbsThin);
    SetBorder(b1, bRight, sscbsThin);
    Sheet->CreateCell(7, 3); // D8, empty
    Sheet->MergedCells()->Add(TRect(1, 0, 3, gmSpreadSheetMaxRowIndex));

    for (int column = 1; column <= 3; ++column) {
        SCOPED_TRACE(column);
        TgmSpreadSheetTableColumn* item = Sheet->Columns()->GetItem(column);
        ASSERT_NE(item, nullptr);
        ASSERT_FALSE(item->IsDefaultStyle());
        const TgmSpreadSheetCellStyleHandle* style = item->StyleHandle();
        EXPECT_EQ(style->Brush()->BackgroundColor, Red);
        // No edge of a million rows had its border all along: every left and
        // right side of the columns is reset.
        EXPECT_EQ(style->Borders()->BorderStyle[bLeft], sscbsDefault);
        EXPECT_EQ(style->Borders()->BorderStyle[bRight], sscbsDefault);
    }
    EXPECT_EQ(Sheet->Columns()->GetItem(4), nullptr);
    EXPECT_EQ(FillAt(7, 3), Red);
    // A cell made later in the area shows the columns' style.
    EXPECT_EQ(Sheet->CreateCell(20, 2)->StyleHandle()->Brush()->BackgroundColor, Red);
}

TEST_F(MergeAndPack, AnAreaOfWholeRowsStylesTheRows)
{
    // Rows 2:4 take the value cell's style; the top and bottom sides of the
    // rows are those found along the whole width: none.
    TgmSpreadSheetCell* c3 = Sheet->CreateCell(2, 2);
    c3->SetAsString("x");
    Fill(c3, Green);
    SetBorder(c3, bTop, sscbsThick);
    SetBorder(c3, bBottom, sscbsThick);
    Sheet->MergedCells()->Add(TRect(0, 1, gmSpreadSheetMaxColumnIndex, 3));

    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        TgmSpreadSheetTableRow* item = Sheet->Rows()->GetItem(row);
        ASSERT_NE(item, nullptr);
        ASSERT_FALSE(item->IsDefaultStyle());
        const TgmSpreadSheetCellStyleHandle* style = item->StyleHandle();
        EXPECT_EQ(style->Brush()->BackgroundColor, Green);
        EXPECT_EQ(style->Borders()->BorderStyle[bTop], sscbsDefault);
        EXPECT_EQ(style->Borders()->BorderStyle[bBottom], sscbsDefault);
    }
    EXPECT_EQ(Sheet->GetCell(1, 0)->GetAsString(), "x");
    EXPECT_TRUE(Sheet->GetCell(2, 2)->IsEmpty());
    EXPECT_EQ(Sheet->Rows()->GetItem(4), nullptr);
}

TEST_F(MergeAndPack, UndoingAMergeRestoresValuesAndStyles)
{
    UseWorkbookHistory();
    FillValueArea(*this);
    TgmSpreadSheetHistory* history = Book.History();
    history->Clear();

    Sheet->Selection()->Add(TRect(0, 0, 2, 2));
    Sheet->MergeSelected();
    ASSERT_EQ(Sheet->GetCell(0, 0)->GetAsInteger(), 5);
    EXPECT_EQ(history->UndoActionCount(), 1);

    history->Undo();
    EXPECT_EQ(Sheet->MergedCells()->Count(), 0);
    EXPECT_EQ(Sheet->GetCell(0, 0), nullptr);
    EXPECT_EQ(Sheet->GetCell(1, 1)->GetAsInteger(), 5);
    EXPECT_EQ(Sheet->GetCell(2, 2)->GetAsString(), "text");
    EXPECT_EQ(FillAt(1, 1), Red);
    EXPECT_EQ(BorderAt(1, 1, bTop), sscbsThin);
    EXPECT_EQ(FillAt(2, 2), clDefault);

    history->Redo();
    EXPECT_EQ(Sheet->GetCell(0, 0)->GetAsInteger(), 5);
    EXPECT_TRUE(Sheet->GetCell(1, 1)->IsEmpty());
    EXPECT_EQ(FillAt(2, 2), Red);

    // Whole rows: the rows' styles come back too.
    history->Undo();
    Sheet->Selection()->Add(TRect(0, 1, gmSpreadSheetMaxColumnIndex, 2));
    Sheet->MergeSelected();
    ASSERT_NE(Sheet->Rows()->GetItem(2), nullptr);
    EXPECT_FALSE(Sheet->Rows()->GetItem(2)->IsDefaultStyle());
    history->Undo();
    EXPECT_EQ(Sheet->GetCell(1, 1)->GetAsInteger(), 5);
    EXPECT_EQ(Sheet->GetCell(1, 0), nullptr);
    for (int row = 1; row <= 2; ++row) {
        const TgmSpreadSheetTableRow* item = Sheet->Rows()->GetItem(row);
        EXPECT_TRUE(!item || item->IsDefaultStyle());
    }
}

TEST_F(MergeAndPack, PackFreesWhatCarriesNothing)
{
    TgmSpreadSheetCellStyleHandle* rowStyle = Filled(Red);
    TgmSpreadSheetCellStyleHandle* columnStyle = Filled(Green);
    // Merged first: merging packs too.
    Sheet->CreateCell(6, 4);
    Sheet->CreateCell(6, 5);
    Sheet->MergedCells()->Add(TRect(4, 6, 5, 6)); // E7:F7, empty
    Sheet->Rows()->CreateItem(1)->SetStyleHandle(rowStyle);
    Sheet->Columns()->CreateItem(2)->SetStyleHandle(columnStyle);

    Sheet->CreateCell(1, 1);                                  // B2: its row's style
    Sheet->CreateCell(1, 2)->SetStyleHandle(columnStyle);     // C2: its column's, in a styled row
    Sheet->CreateCell(4, 2);                                  // C5: its column's, in a plain row
    Sheet->CreateCell(5, 0);                                  // A6: the default
    Sheet->CreateCell(6, 0)->SetAsInteger(1);                 // A7: a value
    Fill(Sheet->CreateCell(6, 1), Red);                       // B7: a style of its own
    Sheet->Rows()->CreateItem(8)->SetVisible(false);          // hidden row 9
    Sheet->Rows()->CreateItem(9)->SetSize(40);                // tall row 10
    Sheet->Rows()->CreateItem(10);                            // plain row 11
    Sheet->Columns()->CreateItem(7);                          // plain column H
    Sheet->Pack();

    EXPECT_EQ(Sheet->GetCell(1, 1), nullptr);
    EXPECT_NE(Sheet->GetCell(1, 2), nullptr);
    EXPECT_EQ(Sheet->GetCell(4, 2), nullptr);
    EXPECT_EQ(Sheet->GetCell(5, 0), nullptr);
    EXPECT_NE(Sheet->GetCell(6, 0), nullptr);
    EXPECT_NE(Sheet->GetCell(6, 1), nullptr);
    EXPECT_NE(Sheet->GetCell(6, 4), nullptr);
    EXPECT_NE(Sheet->GetCell(6, 5), nullptr);

    EXPECT_NE(Sheet->Rows()->GetItem(1), nullptr);  // styled
    EXPECT_EQ(Sheet->Rows()->GetItem(4), nullptr);  // its only cell went
    EXPECT_EQ(Sheet->Rows()->GetItem(5), nullptr);
    EXPECT_NE(Sheet->Rows()->GetItem(8), nullptr);
    EXPECT_NE(Sheet->Rows()->GetItem(9), nullptr);
    EXPECT_EQ(Sheet->Rows()->GetItem(10), nullptr);
    EXPECT_NE(Sheet->Columns()->GetItem(0), nullptr); // A7 stays
    EXPECT_NE(Sheet->Columns()->GetItem(2), nullptr); // styled
    EXPECT_NE(Sheet->Columns()->GetItem(1), nullptr); // B7 stays
    EXPECT_EQ(Sheet->Columns()->GetItem(7), nullptr);
    EXPECT_EQ(Sheet->Dimensions(), TRect(0, 0, 5, 9));
}

// A clear packs the cells it cleared and the rows and columns it crossed;
// unused cells elsewhere wait for a whole-sheet pack.
TEST_F(MergeAndPack, AClearPacksOnlyWhatItTouched)
{
    Sheet->CreateCell(0, 0)->SetAsInteger(1);
    Sheet->CreateCell(0, 1)->SetAsInteger(2);
    Sheet->CreateCell(5, 3);                   // empty, elsewhere
    Sheet->Columns()->CreateItem(1);           // plain column B
    Sheet->Columns()->CreateItem(3);           // plain column D, outside
    Sheet->ClearCells(TRect(1, 0, 1, 0), true, false); // B1
    EXPECT_NE(Sheet->GetCell(0, 0), nullptr);
    EXPECT_EQ(Sheet->GetCell(0, 1), nullptr);
    EXPECT_EQ(Sheet->Columns()->GetItem(1), nullptr);
    EXPECT_NE(Sheet->GetCell(5, 3), nullptr);
    EXPECT_NE(Sheet->Columns()->GetItem(3), nullptr);
    EXPECT_EQ(Sheet->Dimensions(), TRect(0, 0, 3, 5));

    // A plain column item stays while another row still has a cell in it.
    Sheet->CreateCell(9, 3)->SetAsInteger(3);
    Sheet->ClearCells(TRect(3, 5, 3, 5), true, false);
    EXPECT_EQ(Sheet->GetCell(5, 3), nullptr);
    EXPECT_NE(Sheet->Columns()->GetItem(3), nullptr);
    EXPECT_EQ(Sheet->Rows()->GetItem(5), nullptr);

    Sheet->Pack();
    EXPECT_EQ(Sheet->Dimensions(), TRect(0, 0, 3, 9));
}

// Merged areas widen the used area as they come; removing one counts again.
// Widening a selection follows a staircase of areas each reached only
// through the one before.
TEST_F(MergeAndPack, MergedAreasWidenTheUsedAreaAndSelections)
{
    for (int i = 0; i < 50; ++i)
        Sheet->MergedCells()->Add(TRect(i, i, i, i + 1));
    EXPECT_EQ(Sheet->Dimensions(), TRect(0, 0, 49, 50));
    EXPECT_EQ(Sheet->MergedCells()->ExpandArea(TRect(0, 0, 49, 0)), TRect(0, 0, 49, 50));
    EXPECT_EQ(Sheet->MergedCells()->ExpandArea(TRect(0, 0, 20, 0)), TRect(0, 0, 20, 21));
    // Reached from the right: the strip to the left is asked too.
    EXPECT_EQ(Sheet->MergedCells()->ExpandArea(TRect(30, 31, 40, 31)), TRect(30, 30, 40, 41));
    Sheet->MergedCells()->Delete(Sheet->MergedCells()->FindCell(50, 49));
    EXPECT_EQ(Sheet->Dimensions(), TRect(0, 0, 48, 49));
}

TEST_F(MergeAndPack, PackJoinsTheRunningAction)
{
    UseWorkbookHistory();
    TgmSpreadSheetHistory* history = Book.History();
    Sheet->CreateCell(0, 0)->SetAsInteger(1);
    Sheet->CreateCell(1, 0)->SetAsInteger(2);
    history->Clear();

    // Inside an open action: one step, and undo brings the freed cell back.
    history->BeginAction<TgmSpreadSheetHistoryClearCellsAction>();
    Sheet->GetCell(0, 0)->Clear();
    Sheet->Pack();
    history->EndAction();
    ASSERT_EQ(Sheet->GetCell(0, 0), nullptr);
    EXPECT_EQ(history->UndoActionCount(), 1);
    history->Undo();
    ASSERT_NE(Sheet->GetCell(0, 0), nullptr);
    EXPECT_EQ(Sheet->GetCell(0, 0)->GetAsInteger(), 1);

    // After a step made outside an action, packing adds to that step instead
    // of making one of its own.
    history->Clear();
    Sheet->GetCell(1, 0)->Clear();
    ASSERT_EQ(history->UndoActionCount(), 1);
    Sheet->Pack();
    EXPECT_EQ(Sheet->GetCell(1, 0), nullptr);
    EXPECT_EQ(history->UndoActionCount(), 1);
    EXPECT_EQ(history->ActionLockCount(), 0);
    history->Undo();
    ASSERT_NE(Sheet->GetCell(1, 0), nullptr);
    EXPECT_EQ(Sheet->GetCell(1, 0)->GetAsInteger(), 2);
}

} // namespace

// The whole-sheet pack counts the cells that stay in each column as it walks
// them, and the used area follows from that count: it must be the count a
// walk of its own gives, whichever cells went. Random sheets of empty,
// valued and styled cells, some in rows that hold no empty cell at all.
TEST_F(MergeAndPack, PackLeavesTheUsedAreaAFreshCountGives)
{
    TgmSpreadSheetCellStyleHandle* red = Filled(Red);
    for (unsigned seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        Sheet = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet(QStringLiteral("Packed %1").arg(seed)));
        const int rows = 1 + int(random() % 40);
        const int columns = 1 + int(random() % 12);
        for (int row = 0; row < rows; ++row) {
            const bool full = random() % 3 == 0;
            for (int column = 0; column < columns; ++column) {
                const unsigned kind = random() % (full ? 2 : 4);
                if (kind == 0)
                    Sheet->CreateCell(row, column)->SetAsInteger(row * columns + column);
                else if (kind == 1)
                    Sheet->CreateCell(row, column)->SetStyleHandle(red);
                else if (kind == 2)
                    Sheet->CreateCell(row, column); // empty: goes
            }
        }
        if (random() % 2)
            Sheet->MergedCells()->Add(TRect(0, rows, 1 + int(random() % 20), rows + 1));
        Sheet->Pack();
        const TRect packed = Sheet->Dimensions();
        std::vector<int> counts;
        for (int column = 0; column < 32; ++column)
            counts.push_back(Sheet->ColumnCellCount(column));
        Sheet->DimensionChanged();
        EXPECT_EQ(Sheet->Dimensions(), packed);
        for (int column = 0; column < 32; ++column)
            EXPECT_EQ(Sheet->ColumnCellCount(column), counts[size_t(column)]) << column;
    }
}
