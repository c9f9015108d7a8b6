// The worksheet's cells: lookup, creation, enumeration, the used area, frozen
// panes, text arguments, exchanging cells and the search for filled cells.

#include "platform/Currency.h"
#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "support/CellTestFixture.h"

#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"

#include <vector>

namespace {

using Worksheet = TWorkbookTest;

TEST_F(Worksheet, CellsExistOnlyWhereCreated)
{
    EXPECT_EQ(Sheet->GetCell(0, 0), nullptr);
    EXPECT_EQ(Sheet->GetCell(1048575, 16383), nullptr);
    EXPECT_EQ(Sheet->GetCell(-1, 5), nullptr);
    TgmSpreadSheetCell* cell = Sheet->CreateCell(5, 3);
    EXPECT_EQ(Sheet->GetCell(5, 3), cell);
    EXPECT_EQ(Sheet->CreateCell(5, 3), cell);
    EXPECT_EQ(cell->RowIndex(), 5);
    EXPECT_EQ(cell->ColumnIndex(), 3);
    EXPECT_EQ(cell->View(), Sheet);
    EXPECT_EQ(cell->GetReference(), "D6");
    EXPECT_EQ(Sheet->GetCell(5, 2), nullptr);
    EXPECT_EQ(Sheet->GetCell(4, 3), nullptr);
    // TRect takes left, top, right, bottom, so the column comes before the row, the reverse of
    // CreateCell(row, column). The area starts at A1 even though D6 is the only cell, and its
    // right and bottom are inclusive indexes.
    EXPECT_EQ(Sheet->Dimensions(), TRect(0, 0, 3, 5));
    // Creating a cell makes its column item too.
    EXPECT_NE(Sheet->Columns()->GetItem(3), nullptr);
    // Row 1048576 is one past the last. Looking up a cell off the sheet answers null, but creating
    // one there throws.
    EXPECT_THROW(Sheet->CreateCell(1048576, 0), EgmException);
}

TEST_F(Worksheet, CreatingIsRecordedOnlyForNewCells)
{
    StartRecording();
    Sheet->CreateCell(0, 1);
    Sheet->CreateCell(0, 1);
    // The second call finds B1 already there and returns it, so only one entry is logged.
    EXPECT_EQ(Recorder.Log, QStringList({"create B1"}));
}

TEST_F(Worksheet, DimensionsFollowCellsRowsAndMergedAreas)
{
    // An empty sheet answers the same rectangle as one that holds only A1, so this result alone
    // does not show that a cell exists.
    EXPECT_EQ(Sheet->Dimensions(), TRect(0, 0, 0, 0));
    Sheet->MergedCells()->Add(TRect(1, 1, 3, 3));
    EXPECT_EQ(Sheet->Dimensions(), TRect(0, 0, 3, 3));

    Sheet->CreateCell(2, 10)->SetAsInteger(1);
    Sheet->CreateCell(7, 1)->SetAsInteger(2);
    // The right edge and the bottom come from different cells: column 10 from the cell in row 2,
    // row 7 from the cell in column 1.
    EXPECT_EQ(Sheet->Dimensions(), TRect(0, 0, 10, 7));
    // A row item with a size of its own counts for the bottom.
    Sheet->Rows()->CreateItem(20)->SetSize(40);
    EXPECT_EQ(Sheet->Dimensions().Bottom, 20);

    // Freeing the cell of the last column narrows the area.
    Sheet->ClearCells(TRect(10, 2, 10, 2), TgmSpreadSheetTableViewClearCellsOptions{ccoFreeCellInstances});
    EXPECT_EQ(Sheet->GetCell(2, 10), nullptr);
    // With K3 gone the remaining cell is in column 1, so the right edge of 3 comes from the merged
    // area B2:D4. The bottom stays at the sized row 20.
    EXPECT_EQ(Sheet->Dimensions(), TRect(0, 0, 3, 20));

    // Rows that go take the bottom with them, also when the cell of a
    // column left of the last one went first (undoing the cell's creation
    // frees the row made for it).
    Sheet->Rows()->DeleteItem(Sheet->Rows()->GetItem(20));
    EXPECT_EQ(Sheet->Dimensions(), TRect(0, 0, 3, 7));
    TgmSpreadSheetCell* cell = Sheet->GetCell(7, 1);
    // The cell was the only one in row 7, and the row's item goes with it. The bottom then falls
    // back to the merged area's row 3. The cell pointer must not be used after this call.
    cell->Owner()->DeleteItem(cell);
    EXPECT_EQ(Sheet->Rows()->GetItem(7), nullptr) << "a row holding cells needs no item";
    EXPECT_EQ(Sheet->Dimensions(), TRect(0, 0, 3, 3));
}

TEST_F(Worksheet, EnumerationVisitsExistingCellsInOrder)
{
    // QPoint holds the column in x and the row in y, hence the swapped arguments to CreateCell. C1
    // is made before A1, so an enumeration in order of creation would fail the checks below.
    for (const QPoint& p : {QPoint(2, 0), QPoint(0, 0), QPoint(1, 3), QPoint(5, 3), QPoint(3, 9)})
        Sheet->CreateCell(p.y(), p.x());
    const auto visit = [&](const TRect& AArea, bool AForward) {
        QStringList found;
        Sheet->ForEachCell(
            AArea, [&found](TgmSpreadSheetCell* ACell) { found << ACell->GetReference(); }, AForward);
        return found;
    };
    EXPECT_EQ(visit(TRect(0, 0, 16383, 1048575), true), QStringList({"A1", "C1", "B4", "F4", "D10"}));
    // Columns 1 to 4 leave out A1 on the left and F4 on the right, while D10 lies on the last row
    // of the area and is still visited.
    EXPECT_EQ(visit(TRect(1, 0, 4, 9), true), QStringList({"C1", "B4", "D10"}));
    // Going backward reverses the columns within a row as well as the rows, which gives the exact
    // mirror of the forward order.
    EXPECT_EQ(visit(TRect(0, 0, 5, 3), false), QStringList({"F4", "B4", "C1", "A1"}));
    // Whole rows and columns are clamped to the sheet.
    EXPECT_EQ(visit(TRect(0, 3, 2147483647, 3), true), QStringList({"B4", "F4"}));

    QStringList all;
    Sheet->ForEachCell([&all](TgmSpreadSheetCell* ACell) { all << ACell->GetReference(); });
    EXPECT_EQ(all.size(), 5);
    int viaData = 0;
    // The cast picks the interface's overload, whose callback takes IgmSpreadSheetCellData. It
    // must visit the same cells: A1, C1, B4 and F4, with D10 below the area.
    static_cast<IgmSpreadSheetViewData*>(Sheet)->ForEachCell(
        TRect(0, 0, 5, 3), [&viaData](IgmSpreadSheetCellData*) { ++viaData; });
    EXPECT_EQ(viaData, 4);
}

TEST_F(Worksheet, CellValuesForFormulas)
{
    TuiVariant value;
    TgmSpreadSheetFormulaErrorCode error = ecNone;
    // Each point is one step off a different edge, with x as the column and y as the row. The
    // failure comes back through the error argument and not as an exception.
    const QPoint outside[] = {{0, -1}, {0, 1048576}, {-1, 0}, {16384, 0}};
    for (const QPoint& p : outside) {
        Sheet->GetCellValue(p.y(), p.x(), value, error);
        EXPECT_EQ(error, ecRefErr);
    }
    // A place on the sheet without a cell is an empty value and no error. The error variable still
    // holds ecRefErr from the loop, so the call has to write it on success too.
    Sheet->GetCellValue(0, 0, value, error);
    EXPECT_EQ(error, ecNone);
    EXPECT_TRUE(value.IsEmpty());

    IgmSpreadSheetViewData* data = Sheet;
    data->SetCellValue(1, 1, ecNone, TuiVariant(2.5));
    // The error code wins over the value passed with it: the cell reads back as ecDivByZero,
    // although 2.5 came along.
    data->SetCellValue(2, 1, ecDivByZero, TuiVariant(2.5));
    Sheet->GetCellValue(1, 1, value, error);
    EXPECT_EQ(value, TuiVariant(2.5));
    Sheet->GetCellValue(2, 1, value, error);
    EXPECT_EQ(error, ecDivByZero);
    EXPECT_EQ(data->GetCellData(2, 1)->GetAsError(), ecDivByZero);
    EXPECT_EQ(data->GetCellData(3, 1), nullptr);
    EXPECT_EQ(data->GetMaxColumnIndex(), 16383);
    EXPECT_EQ(data->GetMaxRowIndex(), 1048575);
}

TEST_F(Worksheet, NextFilledCellSearch)
{
    for (int column : {2, 7, 12})
        Sheet->CreateCell(4, column);
    IgmSpreadSheetViewData* data = Sheet;
    // Column 0 has no item: the cells of the row are searched.
    EXPECT_EQ(data->GetNextColumnWithNonEmptyCell(4, 0, true), 2);
    EXPECT_EQ(data->GetNextColumnWithNonEmptyCell(4, 13, false), 12);
    // From a column that has an item the next column item answers.
    EXPECT_EQ(data->GetNextColumnWithNonEmptyCell(4, 2, true), 7);
    // When no filled cell lies ahead, the answer is the edge of the sheet: 16383 going forward, 0
    // going back. A caller can't take the returned index as proof that a cell is there.
    EXPECT_EQ(data->GetNextColumnWithNonEmptyCell(4, 12, true), 16383);
    EXPECT_EQ(data->GetNextColumnWithNonEmptyCell(4, 2, false), 0);
    EXPECT_EQ(data->GetNextColumnWithNonEmptyCell(9, 3, true), 16383);

    Sheet->CreateCell(10, 7);
    EXPECT_EQ(data->GetNextRowWithNonEmptyCell(6, 7, true), 10);
    EXPECT_EQ(data->GetNextRowWithNonEmptyCell(6, 7, false), 4);
    // The search starts after the given row, so row 4, which is filled itself, is not its own
    // answer.
    EXPECT_EQ(data->GetNextRowWithNonEmptyCell(4, 7, true), 10);
    EXPECT_EQ(data->GetNextRowWithNonEmptyCell(11, 7, true), 1048575);
    // A row without an item counts as visible; it takes an item to hide it.
    EXPECT_TRUE(data->IsRowVisible(100));
    Sheet->Rows()->CreateItem(100)->SetVisible(false);
    EXPECT_FALSE(data->IsRowVisible(100));
}

TEST_F(Worksheet, TextArgumentsAreCheckedWithTheirMessages)
{
    TgmSpreadSheetCell* cell = Sheet->CreateCell("C7");
    EXPECT_EQ(cell, Sheet->GetCell(6, 2));
    Sheet->ForEachCell(QString("A1:D10"), [](TgmSpreadSheetCell*) {});
    struct TCase
    {
        std::function<void()> Call;
        QString Message;
    };
    // Each call must throw with exactly this text, so the cases also tell apart the messages for a
    // single cell, a cell range and a column. Row numbers in text start at 1, which makes C0
    // invalid, and XFE is one column past the last, index 16383.
    const TCase cases[] = {
        {[&] { Sheet->CreateCell("C0"); }, uiFormat(sgmErrorInvalidCellReference, {"C0"})},
        {[&] { Sheet->CreateCell("A1:B2"); }, uiFormat(sgmErrorInvalidCellReference, {"A1:B2"})},
        {[&] { Sheet->ClearCells(QString("B2:"), true, true); }, uiFormat(sgmErrorInvalidCellsReference, {"B2:"})},
        {[&] { Sheet->FreezeColumns(QString("3")); }, uiFormat(sgmErrorInvalidColumnIndex, {"3"})},
        {[&] { Sheet->FreezePanes(QString("XFE1")); }, uiFormat(sgmErrorInvalidCellReference, {"XFE1"})},
    };
    for (const TCase& c : cases) {
        try {
            c.Call();
            // Reached only when the call returned normally. Without this line a bad argument that
            // was quietly accepted would pass the test.
            ADD_FAILURE() << "no error for " << c.Message.toStdString();
        } catch (const EgmSpreadSheetError& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
    }
    Sheet->FreezeColumns(QString("C"));
    EXPECT_EQ(Sheet->FrozenColumn(), 2);
}

TEST_F(Worksheet, FrozenPanesAreClamped)
{
    EXPECT_EQ(Sheet->FrozenRow(), -1);
    EXPECT_EQ(Sheet->FrozenColumn(), -1);
    // Both indexes lie past the sheet and are limited to its last row and column instead of being
    // refused.
    Sheet->FreezePanes(2000000, 20000);
    EXPECT_EQ(Sheet->FrozenRow(), 1048575);
    EXPECT_EQ(Sheet->FrozenColumn(), 16383);
    Sheet->FreezeRows(3);
    EXPECT_EQ(Sheet->FrozenRow(), 3);
    // Freezing rows alone also releases the columns frozen by the call before.
    EXPECT_EQ(Sheet->FrozenColumn(), -1);
    Sheet->FreezePanes(QString("B3"));
    EXPECT_EQ(Sheet->FrozenRow(), 2);
    EXPECT_EQ(Sheet->FrozenColumn(), 1);
    // The flag is cleared first so that the check at the end can only be met by UnfreezePanes, not
    // by the freezing above.
    Book.SetModified(false);
    Sheet->UnfreezePanes();
    EXPECT_EQ(Sheet->FrozenRow(), -1);
    EXPECT_EQ(Sheet->FrozenColumn(), -1);
    EXPECT_TRUE(Book.Modified());
}

TEST_F(Worksheet, ExchangeMovesValueAndStyleButNotBorders)
{
    TgmSpreadSheetCell* bordered = Sheet->CreateCell(0, 0);
    bordered->Style()->Borders(bBottom)->SetStyle(sscbsThick);
    bordered->SetAsString("text");
    bordered->ReleaseStyleObject();
    TgmSpreadSheetCell* plain = Sheet->CreateCell(5, 0);
    plain->SetAsCurrency(TCurrency::FromInt(3)); // format 7

    Sheet->ExchangeCells(bordered, plain);
    // The value and the number format cross over, but the thick bottom border stays with its
    // place. The two style handles can't simply be swapped here, since each cell needs the other's
    // format together with its own borders.
    EXPECT_EQ(bordered->DataType(), cdtCurrency);
    EXPECT_EQ(FormatID(bordered), 7);
    EXPECT_EQ(bordered->StyleHandle()->Borders()->BorderStyle[bBottom], sscbsThick);
    EXPECT_EQ(plain->GetAsString(), "text");
    EXPECT_EQ(FormatID(plain), 0);
    EXPECT_EQ(plain->StyleHandle()->Borders(), Book.CellStyles()->DefaultStyle()->Borders());

    // Equal borders: each cell ends with the other's old handle.
    TgmSpreadSheetCell* a = Sheet->CreateCell(10, 0);
    TgmSpreadSheetCell* b = Sheet->CreateCell(11, 0);
    a->SetAsCurrency(TCurrency::FromInt(1));
    b->SetAsInteger(2);
    // The handles are taken before the exchange and compared as pointers after it, which proves
    // that the handles themselves changed places.
    TgmSpreadSheetCellStyleHandle* styleA = a->StyleHandle();
    TgmSpreadSheetCellStyleHandle* styleB = b->StyleHandle();
    Sheet->ExchangeCellsAt(10, 0, 11, 0);
    EXPECT_EQ(a->StyleHandle(), styleB);
    EXPECT_EQ(b->StyleHandle(), styleA);
    EXPECT_EQ(b->GetAsCurrency(), TCurrency::FromInt(1));

    // Two empty places stay empty.
    Sheet->ExchangeCellsAt(20, 0, 21, 0);
    EXPECT_EQ(Sheet->GetCell(20, 0), nullptr);
    EXPECT_EQ(Sheet->GetCell(21, 0), nullptr);
}

TEST_F(Worksheet, CellsByPixels)
{
    IgmSpreadSheetTableView* pixels = Sheet;
    const int width = Sheet->Options()->DefaultColumnWidth();
    const int height = Sheet->Options()->DefaultRowHeight();
    // Right and bottom are the pixels where the next cell starts, unlike the inclusive indexes of
    // a cell area.
    EXPECT_EQ(pixels->GetCellAbsoluteBounds(1, 1, false), TRect(width, height, 2 * width, 2 * height));
    Sheet->Columns()->CreateItem(1)->SetSize(100);
    Sheet->MergedCells()->Add(TRect(1, 1, 2, 2));
    // With the last argument true the bounds cover the whole merged area of the cell. Columns 1
    // and 2 take 100 + width pixels after column 0, so the right edge is 2 * width + 100.
    EXPECT_EQ(pixels->GetCellAbsoluteBounds(2, 2, true), TRect(width, height, 2 * width + 100, 3 * height));
    EXPECT_EQ(pixels->GetMergedArea(2, 2), TRect(1, 1, 2, 2));

    int row = -5;
    int column = -5;
    // Column 1 covers the pixels from width to width + 99. This point is its last pixel and the
    // first of row 1; one pixel further right belongs to column 2.
    EXPECT_TRUE(pixels->GetCellAtAbsolutePoint(QPoint(width + 99, height), row, column));
    EXPECT_EQ(column, 1);
    EXPECT_EQ(row, 1);
    EXPECT_TRUE(pixels->GetCellAtAbsolutePoint(QPoint(width + 100, 0), row, column));
    EXPECT_EQ(column, 2);
    EXPECT_EQ(row, 0);
    // A point left of the sheet fails and sets the column to -1, while a point far beyond the last
    // cell succeeds and is limited to that cell.
    EXPECT_FALSE(pixels->GetCellAtAbsolutePoint(QPoint(-1, 5), row, column));
    EXPECT_EQ(column, -1);
    EXPECT_TRUE(pixels->GetCellAtAbsolutePoint(QPoint(100000000, 100000000), row, column));
    EXPECT_EQ(column, 16383);
    EXPECT_EQ(row, 1048575);
    const TRect content = pixels->GetContentBounds();
    // All 16384 columns have the default width except column 1, so its default is taken off and
    // its 100 added.
    EXPECT_EQ(content.Right, 16384 * width + 100 - width);
    EXPECT_EQ(content.Bottom, 1048576 * height);
}

TEST_F(Worksheet, NextVisibleSheet)
{
    auto* second = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet());
    auto* third = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet());
    EXPECT_EQ(Sheet->GetNextVisibleSheet(false), second);
    second->SetVisible(false);
    // The hidden sheet is skipped. True searches toward the first sheet, and when no visible sheet
    // is left in the chosen direction, the sheet answers itself.
    EXPECT_EQ(Sheet->GetNextVisibleSheet(false), third);
    EXPECT_EQ(third->GetNextVisibleSheet(false), third);
    EXPECT_EQ(third->GetNextVisibleSheet(true), Sheet);
    third->SetVisible(false);
    EXPECT_EQ(Sheet->GetNextVisibleSheet(true), Sheet);
}

TEST_F(Worksheet, PrintAreaIsTheWholeSheetUntilSet)
{
    // As long as no area is set, the print area runs to the last column and row, not just to the
    // used cells.
    EXPECT_EQ(Sheet->PrintArea(), TRect(0, 0, 16383, 1048575));
    Sheet->OptionsPrint()->Source().Area().SetRect(TRect(1, 2, 3, 4));
    EXPECT_EQ(Sheet->PrintArea(), TRect(1, 2, 3, 4));
}

TEST_F(Worksheet, ToggleShowFormulas)
{
    EXPECT_FALSE(Sheet->Options()->ActualShowFormulas());
    Sheet->ToggleShowFormulas();
    // The toggle stores an explicit bTrue or bFalse in the option, while ActualShowFormulas
    // answers a plain yes or no.
    EXPECT_EQ(Sheet->Options()->ShowFormulas(), bTrue);
    Sheet->ToggleShowFormulas();
    EXPECT_EQ(Sheet->Options()->ShowFormulas(), bFalse);
}

} // namespace
