// The keyboard formatting commands over a sheet's selection.
#include "platform/Exception.h"
#include "spreadsheet/model/styles/CellStylesHelper.h"

#include "support/CellStyleTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// A sheet of style facades, one per cell made by PrepareToSave, that records
// its brackets.
class TFakeSheet : public IgmSpreadSheetCellStylesHelperSheet
{
public:
    // A capital letter opens a bracket and the small one closes it: U for the update, A for the
    // format action. With E for an enumeration, the log shows both order and nesting.
    void BeginUpdate() override { Log += "U"; }
    void EndUpdate() override { Log += "u"; }
    void BeginFormatCellAction() override { Log += "A"; }
    void EndFormatCellAction() override { Log += "a"; }
    std::vector<TRect> GetSelectedAreas() const override { return Areas; }
    // Cell creates what it is asked for, so touching each position is enough. Both ends of the
    // area belong to it.
    void PrepareToSave(const TRect& AArea) override
    {
        for (int row = AArea.Top; row <= AArea.Bottom; ++row)
            for (int column = AArea.Left; column <= AArea.Right; ++column)
                Cell(row, column);
    }
    // Goes row by row and hands over the row before the column. The edit memo is left unused, so
    // each cell is edited by itself.
    void EnumCellStyles(const TRect& AArea, const TgmSpreadSheetCellStyleEnumProcRef& AProc,
                        TgmSpreadSheetCellStyleEditMemo&) override
    {
        Log += "E";
        for (int row = AArea.Top; row <= AArea.Bottom; ++row)
            for (int column = AArea.Left; column <= AArea.Right; ++column)
                AProc(&Cell(row, column), row, column, AArea);
    }
    // Uses find and not Cell, so asking for a focused cell without a style gives no font styles
    // and creates nothing.
    TuiFontStyles GetFocusedCellFontStyle() const override
    {
        const auto found = Cells.find({FocusedRow, FocusedColumn});
        return found == Cells.end() ? TuiFontStyles() : found->second->Font()->Style();
    }

    // Takes the row first, while TRect starts with the column. The facades live on the heap, so a
    // returned reference stays valid when more cells are added.
    TgmSpreadSheetCellStyle& Cell(int ARow, int AColumn)
    {
        std::unique_ptr<TgmSpreadSheetCellStyle>& cell = Cells[{ARow, AColumn}];
        if (!cell)
            cell = std::make_unique<TgmSpreadSheetCellStyle>(&Owner);
        return *cell;
    }

    // The order matters: the cells are destroyed before the owner they point to, and the owner
    // before its table.
    TgmSpreadSheetCellStyles Styles;
    TFakeStyleOwner Owner{&Styles};
    std::map<std::pair<int, int>, std::unique_ptr<TgmSpreadSheetCellStyle>> Cells;
    std::vector<TRect> Areas;
    int FocusedRow = 0;
    int FocusedColumn = 0;
    std::string Log;
};

// The border styles of a cell, left, top, right, bottom, as letters: T thin,
// - default, other styles as their number.
std::string Borders(TgmSpreadSheetCellStyle& AStyle)
{
    std::string result;
    for (TuiBorder side : {bLeft, bTop, bRight, bBottom}) {
        const TgmSpreadSheetCellBorderStyle style = AStyle.Borders(side)->Style();
        result += style == sscbsThin ? 'T' : style == sscbsDefault ? '-' : char('0' + style);
    }
    return result;
}

TEST(CellStylesHelper, OutlineBordersEveryAreaWithoutInnerBorders)
{
    TFakeSheet sheet;
    // The corners are left, top, right, bottom: a block of three by three from row 1, column 1,
    // and the single cell at row 0, column 6.
    sheet.Areas = {TRect(1, 1, 3, 3), TRect(6, 0, 6, 0)};
    // An inner border for the outline command to remove.
    sheet.Cell(2, 2).Borders(bTop)->SetStyle(sscbsDouble);
    TgmSpreadSheetCellStylesHelper::SaveBorder(sheet, true);
    // Both areas share one update and one action, with an enumeration for each.
    EXPECT_EQ(sheet.Log, "UAEEau");

    EXPECT_EQ(Borders(sheet.Cell(1, 1)), "TT--");
    EXPECT_EQ(Borders(sheet.Cell(1, 2)), "-T--");
    EXPECT_EQ(Borders(sheet.Cell(2, 2)), "----"); // the centre has none left
    EXPECT_EQ(Borders(sheet.Cell(3, 3)), "--TT");
    EXPECT_EQ(Borders(sheet.Cell(0, 6)), "TTTT"); // a single cell: all four
    EXPECT_EQ(sheet.Cell(3, 3).Borders(bRight)->Color(), clDefault);
    // With its one border gone the centre is back at the default handle, not at a style that
    // merely looks empty.
    EXPECT_TRUE(sheet.Cell(2, 2).IsDefault());

    sheet.Log.clear();
    sheet.Cell(0, 6).Borders(bLeft)->SetColor(clRed);
    TgmSpreadSheetCellStylesHelper::SaveBorder(sheet, false);
    EXPECT_EQ(Borders(sheet.Cell(0, 6)), "----");
    EXPECT_EQ(sheet.Cell(0, 6).Borders(bLeft)->Color(), clRed); // colours stay
    EXPECT_EQ(Borders(sheet.Cell(1, 1)), "----");
}

TEST(CellStylesHelper, FontStyleFollowsTheFocusedCell)
{
    TFakeSheet sheet;
    // Columns 0 to 2 of row 0. The focus is on the first of them, which decides for all three
    // whether the style is added or removed.
    sheet.Areas = {TRect(0, 0, 2, 0)};
    sheet.Cell(0, 0).Font()->SetStyle({fsBold, fsItalic});
    sheet.Cell(0, 2).Font()->SetStyle({fsUnderline});

    // The focused cell is bold: bold goes from every cell, the rest stays.
    TgmSpreadSheetCellStylesHelper::SaveFontStyle(sheet, fsBold);
    EXPECT_EQ(sheet.Cell(0, 0).Font()->Style(), TuiFontStyles{fsItalic});
    EXPECT_EQ(sheet.Cell(0, 1).Font()->Style(), TuiFontStyles{});
    EXPECT_EQ(sheet.Cell(0, 2).Font()->Style(), TuiFontStyles{fsUnderline});

    // Now it is not: bold comes to every cell.
    TgmSpreadSheetCellStylesHelper::SaveFontStyle(sheet, fsBold);
    // The first call left the focused cell italic only, so this one adds.
    EXPECT_TRUE(sheet.Cell(0, 1).Font()->Style().Contains(fsBold));
    EXPECT_EQ(sheet.Cell(0, 2).Font()->Style(), (TuiFontStyles{fsBold, fsUnderline}));
    // Each command opens and closes its own brackets.
    EXPECT_EQ(sheet.Log, "UAEauUAEau");
}

TEST(CellStylesHelper, NumberFormatsByShortcut)
{
    const struct
    {
        int Format;
        // The built-in format expected for the command, such as 2 for "0.00", 14 for the short
        // date and 9 for "0%". Command 0 comes last, so that the area ends with the default style.
        qint32 ID;
    } cases[] = {{1, 2}, {2, 18}, {3, 14}, {4, 5}, {5, 9}, {6, 11}, {0, 0}};
    TFakeSheet sheet;
    sheet.Areas = {TRect(0, 0, 1, 1)};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Format);
        TgmSpreadSheetCellStylesHelper::SaveNumberFormat(sheet, c.Format);
        EXPECT_EQ(sheet.Cell(1, 1).DataFormat()->FormatCodeID(), c.ID);
        // Opposite corners of the area, which have to share one interned handle.
        EXPECT_EQ(sheet.Cell(0, 0).Handle(), sheet.Cell(1, 1).Handle());
    }
    EXPECT_TRUE(sheet.Cell(0, 0).IsDefault()); // General again: the default style

    sheet.Log.clear();
    // The values next to either end of the range 0 to 6. The empty log shows they are turned down
    // before a bracket is opened.
    for (int format : {-1, 7})
        TgmSpreadSheetCellStylesHelper::SaveNumberFormat(sheet, format);
    EXPECT_EQ(sheet.Log, "");
}

TEST(CellStylesHelper, FailureStillClosesTheActionAndTheUpdate)
{
    class TFailingSheet : public TFakeSheet
    {
    public:
        // Throws before logging an E, so the log holds nothing but the brackets.
        void EnumCellStyles(const TRect&, const TgmSpreadSheetCellStyleEnumProcRef&,
                            TgmSpreadSheetCellStyleEditMemo&) override
        {
            throw EgmException(QStringLiteral("enumeration failed"));
        }
    } sheet;
    sheet.Areas = {TRect(0, 0, 0, 0)};
    EXPECT_THROW(TgmSpreadSheetCellStylesHelper::SaveBorder(sheet, true), EgmException);
    // The brackets close in reverse order, action before update, and the exception still reaches
    // the caller.
    EXPECT_EQ(sheet.Log, "UAau");
}

} // namespace
