// Rows and columns as the sheet uses them: cells at the crossings, best fit,
// header texts, styles and copies.
#include "platform/Exception.h"
#include "support/TableItemsFakeSheet.h"

#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/model/base/Exceptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class RowsColumnsTest : public TTableItemsFixture
{
protected:
    std::vector<QPoint> Walk(const std::function<void(const std::function<void(TgmSpreadSheetCell*)>&)>& enumerate)
    {
        std::vector<QPoint> cells;
        enumerate([&](TgmSpreadSheetCell* cell) {
            auto* row = static_cast<TgmSpreadSheetTableRowCells*>(cell->Owner())->Row();
            cells.push_back(QPoint(cell->Index(), row->Index()));
        });
        return cells;
    }
};

TEST_F(RowsColumnsTest, CellsAtTheCrossings)
{
    // A cell made through its column makes the row; one made through its row
    // makes the column.
    TgmSpreadSheetCell* b3 = Columns.CreateItem(1)->CreateCell(2);
    EXPECT_EQ(Rows.GetItem(2), nullptr) << "a row of plain cells has no item";
    ASSERT_NE(Rows.CreateItem(2), nullptr);
    EXPECT_EQ(Rows.GetItem(2)->GetCell(1), b3);
    TgmSpreadSheetCell* d3 = Rows.GetItem(2)->CreateCell(3);
    EXPECT_NE(Columns.GetItem(3), nullptr);
    EXPECT_EQ(Columns.GetItem(3)->GetCell(2), d3);
    EXPECT_EQ(Columns.GetItem(3)->GetCell(5), nullptr);
    EXPECT_EQ(Rows.GetItem(2)->CellCount(), 4);
    EXPECT_EQ(Sheet.ChangedCount, 2) << "each new cell reports a change";

    Rows.CreateItem(0)->CreateCell(1);
    Rows.CreateItem(7)->CreateCell(1);
    Sheet.DimensionsBottom = 7;
    EXPECT_EQ(Columns.GetItem(1)->CellCount(), 8);
    EXPECT_EQ(Walk([&](auto proc) { Columns.GetItem(1)->EnumCells(proc); }),
              (std::vector<QPoint>{{1, 0}, {1, 2}, {1, 7}}));
    EXPECT_EQ(Walk([&](auto proc) { Rows.ForEachCell(TRect(1, 0, 3, 2), proc, false); }),
              (std::vector<QPoint>{{3, 2}, {1, 2}, {1, 0}}));

    // Moving a column moves its cells with it.
    Columns.ShiftIndexes(3, 2);
    EXPECT_EQ(Rows.GetItem(2)->GetCell(5), d3);
    EXPECT_EQ(Columns.GetItem(5)->GetCell(2), d3);
    EXPECT_EQ(Rows.GetItem(2)->GetCell(3), nullptr);
}

TEST_F(RowsColumnsTest, BestFit)
{
    // Without cells a row fits to the default height and stays not custom.
    TgmSpreadSheetTableRow* row = Rows.CreateItem(4);
    row->ApplyBestFit();
    EXPECT_EQ(row->Size(), 20);
    EXPECT_FALSE(row->CustomSize());
    EXPECT_EQ(Sheet.ChangedCount, 0);

    Sheet.MeasurerOn = true;
    Sheet.CellSizes[row->CreateCell(0)] = QSize(40, 18);
    Sheet.CellSizes[row->CreateCell(2)] = QSize(130, 33);
    Sheet.CellSizes[Rows.CreateItem(6)->CreateCell(2)] = QSize(90, 12);
    row->ApplyBestFit();
    EXPECT_EQ(row->Size(), 33);
    EXPECT_FALSE(row->CustomSize());
    EXPECT_FALSE(row->DefaultSize());

    // No row is fitted taller than a spreadsheet file lets a row be.
    TgmSpreadSheetTableRow* tall = Rows.CreateItem(9);
    Sheet.CellSizes[tall->CreateCell(0)] = QSize(40, 900);
    tall->ApplyBestFit();
    EXPECT_EQ(tall->Size(), gmMaxFittedRowSize);

    // A small row still gets the default height; a column takes its widest cell.
    EXPECT_EQ(Rows.GetItem(6)->CalculateBestFit(), 20);
    Columns.GetItem(2)->ApplyBestFit();
    Sheet.DimensionsBottom = 6;
    Columns.GetItem(2)->ApplyBestFit();
    EXPECT_EQ(Columns.GetItem(2)->Size(), 130);

    // Hidden items are left alone.
    Columns.GetItem(0)->SetVisible(false);
    Columns.GetItem(0)->ApplyBestFit();
    EXPECT_EQ(Columns.GetItemStoredSize(0), 85);
    EXPECT_FALSE(Columns.GetItem(0)->Visible());
}

TEST_F(RowsColumnsTest, CheckBestFitRefitsDirtyRowsOnly)
{
    Sheet.MeasurerOn = true;
    TgmSpreadSheetTableRow* fitted = Rows.CreateItem(1);
    TgmSpreadSheetTableRow* custom = Rows.CreateItem(2);
    Sheet.CellSizes[fitted->CreateCell(0)] = QSize(10, 40);
    Sheet.CellSizes[custom->CreateCell(0)] = QSize(10, 40);
    custom->SetSize(25);

    Rows.SetBestFitDirty();
    EXPECT_EQ(Rows.BestFitDirtyCount(), 2);
    Sheet.CellAutoHeight = false;
    Rows.CheckBestFit();
    EXPECT_EQ(fitted->Size(), 20);
    Sheet.CellAutoHeight = true;
    Sheet.Processing = true;
    Rows.CheckBestFit();
    EXPECT_EQ(fitted->Size(), 20);
    Sheet.Processing = false;

    Rows.CheckBestFit();
    EXPECT_EQ(fitted->Size(), 40);
    EXPECT_EQ(custom->Size(), 25) << "a height set by hand stays";
    EXPECT_EQ(Rows.BestFitDirtyCount(), 0);
    EXPECT_FALSE(custom->BestFitIsDirty());

    // A style change of a row marks it. A dirty row item that goes leaves
    // the mark to the cells of its row: they are fitted still, and need an
    // item of their height again.
    fitted->BestFitChanged();
    EXPECT_EQ(Rows.BestFitDirtyCount(), 1);
    Rows.DeleteItem(fitted);
    EXPECT_EQ(Rows.BestFitDirtyCount(), 1);
    Rows.CheckBestFit();
    EXPECT_EQ(Rows.BestFitDirtyCount(), 0);
    ASSERT_NE(Rows.GetItem(1), nullptr);
    EXPECT_EQ(Rows.GetItem(1)->Size(), 40);
    // Without cells, nothing is left to fit.
    Rows.GetItem(1)->BestFitChanged();
    Rows.FindRowCells(1)->Clear();
    Rows.DeleteItem(Rows.GetItem(1));
    EXPECT_EQ(Rows.BestFitDirtyCount(), 0);
}

TEST_F(RowsColumnsTest, HeaderTextsAndStates)
{
    EXPECT_EQ(Rows.GetItemText(0), "1");
    EXPECT_EQ(Rows.CreateItem(gmMaxRowIndex)->DisplayText(), "1048576");
    EXPECT_EQ(Columns.GetItemText(0), "A");
    EXPECT_EQ(Columns.GetItemText(27), "AB");
    EXPECT_EQ(Columns.CreateItem(gmMaxColumnIndex)->DisplayText(), "XFD");
    Sheet.R1C1 = true;
    EXPECT_EQ(Columns.GetItemText(27), "28");

    Sheet.SelectedColumns = {3};
    EXPECT_EQ(Columns.GetItemState(3), 2);
    EXPECT_EQ(Columns.GetItemState(4), 0);
    EXPECT_EQ(Rows.GetItemState(3), 0);
}

TEST_F(RowsColumnsTest, ColumnsByName)
{
    EXPECT_EQ(Columns.CreateItem(QStringLiteral("C"))->Index(), 2);
    EXPECT_EQ(Columns.CreateItem(QStringLiteral("xfd"))->Index(), gmMaxColumnIndex);
    for (const char* name : {"", "1A", "XFE", "A1", "C:D"}) {
        try {
            Columns.CreateItem(QString::fromLatin1(name));
            ADD_FAILURE() << name;
        } catch (const EgmSpreadSheetError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("The \"%1\" column index is invalid").arg(name));
        }
    }
    // Indexes outside the sheet are refused by the list.
    EXPECT_THROW(Rows.CreateItem(gmMaxRowIndex + 1), EuiArgumentOutOfRange);
    EXPECT_THROW(Columns.CreateItem(-1), EuiArgumentOutOfRange);
}

TEST_F(RowsColumnsTest, StylesAndCopies)
{
    // Without a workbook the items keep bare counted handles.
    TgmSpreadSheetCellStyles styles;
    std::unique_ptr<TgmSpreadSheetCellStyleHandle> centered = styles.DefaultStyle()->Clone();
    centered->SetAlignHorz(ssahCenter);
    TgmSpreadSheetCellStyleHandle* style = styles.AddStyle(std::move(centered));
    style->AddRef();
    TgmSpreadSheetTableColumn* source = Columns.CreateItem(1);
    source->SetSize(44);
    source->SetVisible(false);
    Sheet.HistoryOn = true;
    source->SetStyleHandle(style);
    source->SetStyleHandle(style);
    EXPECT_EQ(Sheet.Log, QStringList({"style 1"}));
    EXPECT_FALSE(source->IsDefaultStyle());

    // SetItem copies size, flags, visibility and style into a new column.
    TgmSpreadSheetTableItem* copy = static_cast<TgmSpreadSheetTableItem*>(Columns.SetItem(4, *source));
    EXPECT_EQ(copy->StyleHandle(), style);
    EXPECT_FALSE(copy->Visible());
    EXPECT_EQ(Columns.GetItemStoredSize(4), 44);
    EXPECT_EQ(Columns.GetPosition(6), 4 * 85);
    // The source, the copy and this test hold it.
    EXPECT_EQ(style->RefCount(), 3);
    Sheet.LastChangeState.clear();
    Columns.Clear();
    EXPECT_EQ(style->RefCount(), 1);
    style->Release();
}

} // namespace
