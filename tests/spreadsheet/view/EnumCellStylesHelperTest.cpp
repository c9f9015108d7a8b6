// The walk over every style an area of a worksheet shows.
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/styles/DefaultCellStyle.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/EnumCellStylesHelper.h"
#include "spreadsheet/view/FakeCellStyle.h"

#include <QStringList>
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

namespace {

constexpr TColor clRed = 0x0000FF;
constexpr TColor clYellow = 0x00FFFF;
const TRect WholeSheet(0, 0, gmSpreadSheetMaxColumnIndex, gmSpreadSheetMaxRowIndex);

struct EnumCellStylesHelperTest : ::testing::Test
{
    TgmSpreadSheet book;
    TgmSpreadSheetTableView* sheet = book.ActiveSheetAsTable();
    TgmSpreadSheetTableViewEnumCellStylesHelper helper{sheet};

    // "kind row,column" per reported style: kind is cell, row, column,
    // default or fake.
    QStringList Walk(const TRect& AArea)
    {
        QStringList log;
        helper.ProcessArea(AArea, [&](TgmSpreadSheetCellStyle* AStyle, int ARow, int AColumn, const TRect& AProcArea) {
            EXPECT_EQ(AProcArea, gmSpreadSheetValidateArea(AArea));
            QString kind = "cell";
            if (AStyle == book.DefaultCellStyle())
                kind = "default";
            else if (dynamic_cast<TgmSpreadSheetFakeCellStyle*>(AStyle))
                kind = "fake";
            else if (dynamic_cast<TgmSpreadSheetTableItemStyle*>(AStyle))
                kind = ARow < 0 ? "column" : "row";
            log << QStringLiteral("%1 %2,%3").arg(kind).arg(ARow).arg(AColumn);
        });
        return log;
    }
};

TEST_F(EnumCellStylesHelperTest, WholeSheetWithTwoStyledColumns)
{
    sheet->Columns()->CreateItem(1)->Style()->Brush()->SetBackgroundColor(clRed);
    sheet->Columns()->CreateItem(4)->Style()->SetWordWrap(true);

    EXPECT_EQ(Walk(WholeSheet), QStringList({"column -1,1", "column -1,4"}));

    helper.SetEnumDefaultStyles(true);
    EXPECT_EQ(Walk(WholeSheet), QStringList({"column -1,1", "column -1,4", "column -1,1", "column -1,4",
                                             "default -1,-1"}))
        << "the columns do not cover the width of the sheet";
}

TEST_F(EnumCellStylesHelperTest, CellsCoveringTheAreaHideTheStylesBehindThem)
{
    helper.SetEnumDefaultStyles(true);
    sheet->CreateCell(0, 0)->Style()->Font()->SetStyle({fsBold});
    EXPECT_EQ(Walk(TRect(0, 0, 0, 0)), QStringList({"cell 0,0"}));

    // A styled row whose cells cover the area's width shows only them; in
    // the next row, half covered, the empty crossing shows.
    for (int row : {2, 3}) {
        sheet->Rows()->CreateItem(row)->Style()->Brush()->SetBackgroundColor(clYellow);
        sheet->CreateCell(row, 0);
    }
    sheet->CreateCell(2, 1);
    EXPECT_EQ(Walk(TRect(0, 2, 1, 3)), QStringList({"cell 2,0", "cell 2,1", "cell 3,0", "fake 3,1"}));
}

TEST_F(EnumCellStylesHelperTest, CellsRowsAndEmptyCrossingsOfAnArea)
{
    TgmSpreadSheetTableRow* row = sheet->Rows()->CreateItem(2);
    row->Style()->Brush()->SetBackgroundColor(clYellow);
    sheet->Rows()->CreateItem(3)->Style()->Brush()->SetBackgroundColor(clYellow); // same handle as row 2
    sheet->Columns()->CreateItem(1)->SetSize(50);                                 // item without a style
    sheet->CreateCell(0, 0);
    sheet->CreateCell(2, 0);

    const TRect area(0, 0, 2, 3); // A1:C4
    EXPECT_EQ(Walk(area), QStringList({"cell 0,0", "cell 2,0"}));

    helper.SetEnumDefaultStyles(true);
    // Row 0 holds its cell without an item: B1:C1 show the default.
    // Row 2: A3 is a cell, B3 an empty crossing of the yellow row with a
    // plain column (a fake style), C3 has no column item: the row's style
    // shows there. Row 3 shows the same pair and the same row style again:
    // reported once. Rows 0 and 1 have no item, so the default is shown.
    EXPECT_EQ(Walk(area), QStringList({"cell 0,0", "cell 2,0", "fake 2,1", "row 2,-1", "default -1,-1"}));
}

TEST_F(EnumCellStylesHelperTest, PrepareToSaveMakesWhatAChangeMustReach)
{
    helper.PrepareToSave(WholeSheet);
    EXPECT_EQ(sheet->Columns()->ItemCount(), gmSpreadSheetMaxColumnIndex + 1);
    EXPECT_EQ(sheet->Rows()->ItemCount(), 0);

    helper.PrepareToSave(TRect(0, 5, gmSpreadSheetMaxColumnIndex, 6)); // rows 6:7
    EXPECT_EQ(sheet->Rows()->ItemCount(), 2);
    EXPECT_EQ(sheet->GetCell(5, 0), nullptr);

    helper.PrepareToSave(TRect(2, 10, 3, 11)); // C11:D12
    EXPECT_NE(sheet->GetCell(10, 2), nullptr);
    EXPECT_NE(sheet->GetCell(11, 3), nullptr);
    EXPECT_EQ(sheet->Rows()->ItemCount(), 4);
}

TEST_F(EnumCellStylesHelperTest, TheWholeSheetHoldsTheMergeLockUntilTheWalkEnds)
{
    sheet->Columns()->CreateItem(0)->Style()->SetWordWrap(true);
    sheet->Rows()->CreateItem(0)->Style()->SetWordWrap(true);
    int lockSeen = -1;
    EXPECT_THROW(helper.ProcessArea(WholeSheet,
                                    [&](TgmSpreadSheetCellStyle*, int ARow, int, const TRect&) {
                                        lockSeen = sheet->MergeCellStylesLockCount();
                                        if (ARow >= 0)
                                            throw std::runtime_error("stop");
                                    }),
                 std::runtime_error);
    EXPECT_EQ(lockSeen, 1);
    EXPECT_EQ(sheet->MergeCellStylesLockCount(), 0);

    // Part of the sheet: changes of column styles spread as usual.
    helper.ProcessArea(TRect(0, 0, 0, gmSpreadSheetMaxRowIndex), [&](TgmSpreadSheetCellStyle* AStyle, int, int, const TRect&) {
        lockSeen = sheet->MergeCellStylesLockCount();
        AStyle->Brush()->SetBackgroundColor(clRed);
    });
    EXPECT_EQ(lockSeen, 0);
    EXPECT_EQ(sheet->GetCell(0, 0)->StyleHandle()->Brush()->BackgroundColor, clRed);
}

} // namespace
