// Format Cells over cells read from a file another program wrote
// (tests/data/xlsx/formatcells/, made with openpyxl), and the change saved
// and read back.
#include "spreadsheet/dialogs/controllers/CellStyleEditDialogModel.h"
#include "spreadsheet/dialogs/controllers/FormatCellsDialogController.h"
#include "spreadsheet/formats/xlsx/XLSXFormat.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

namespace {

// Each test gets its own workbook, loaded in the constructor. Tests reach it through the active
// sheet and open the dialog's model on an area of that sheet, so no widgets are involved.
struct FormatCellsFileTest : ::testing::Test
{
    TgmSpreadSheet book;

    // The xlsx formats must be registered before a fixture is constructed, because the constructor
    // already loads an xlsx file. GoogleTest runs this once, ahead of the first test of the suite.
    static void SetUpTestSuite() { gmSpreadSheetRegisterXLSXFormats(); }
    static void TearDownTestSuite() { gmSpreadSheetUnregisterXLSXFormats(); }

    FormatCellsFileTest()
    {
        book.LoadFromFile(QStringLiteral(GM_TEST_DATA_DIR "/xlsx/formatcells/formatcells.xlsx"));
    }
    TgmSpreadSheetTableView* Sheet() { return book.ActiveSheetAsTable(); }
    // The controller is given the sheet but no area, so the area has to be in the sheet's
    // selection before Load reads the cells. TRect takes left, top, right, bottom, that is, column
    // before row.
    std::unique_ptr<TgmSpreadSheetCellStyleEditDialogModel> Open(const TRect& AArea)
    {
        Sheet()->Selection()->Add(AArea);
        auto model = std::make_unique<TgmSpreadSheetCellStyleEditDialogModel>(
            std::make_unique<TgmSpreadSheetFormatCellsDialogController>(Sheet()));
        model->Load();
        return model;
    }
};

TEST_F(FormatCellsFileTest, NumberFormatsOfAnotherProgramOpenOnTheirCategory)
{
    struct TCase
    {
        TgmSpreadSheetNumberFormatCategory Category;
        int Decimals; // -1: not shown
    };
    // The position in this table is the zero-based row of the cell in column A. Entry 11, the
    // last, is cell A12 and must open as a number with 3 decimals.
    const TCase cases[] = {{nfcNumber, 2},       {nfcNumber, 0},  {nfcPercentage, 2}, {nfcScientific, 2},
                           {nfcText, -1},        {nfcGeneral, -1}, {nfcDate, -1},     {nfcDate, -1},
                           {nfcTime, -1},        {nfcFraction, -1}, {nfcCustom, -1},  {nfcNumber, 3}};
    for (int row = 0; row < int(std::size(cases)); ++row) {
        // The trace shows the row as the spreadsheet numbers it, one more than the index.
        SCOPED_TRACE(row + 1);
        auto model = Open(TRect(0, row, 0, row));
        EXPECT_EQ(model->Number.Category(), cases[row].Category);
        if (cases[row].Decimals >= 0) {
            EXPECT_EQ(model->Number.DecimalPlaces(), cases[row].Decimals);
        }
    }
}

TEST_F(FormatCellsFileTest, SharedValuesShowAndAnInsideChangeSurvivesSavingAndReading)
{
    auto model = Open(TRect(2, 0, 3, 1)); // C1:D2
    for (auto border : {fcdbLeft, fcdbTop, fcdbRight, fcdbBottom}) {
        const TgmSpreadSheetCellStyleEditDialogBorderInfo& info = *model->Border.Info(border);
        EXPECT_FALSE(info.Undefined()) << int(border);
        EXPECT_EQ(info.Style(), sscbsThick) << int(border);
        EXPECT_EQ(info.Color(), clRed) << int(border);
    }
    // No line is set between the columns yet, so the thin line found there after saving can come
    // only from the inside preset.
    EXPECT_EQ(model->Border.Info(fcdbInsideVertical)->Style(), sscbsDefault);
    EXPECT_EQ(model->Border.LineStyle, sscbsThick) << "the first line shown is preselected";
    EXPECT_EQ(model->Fill.BackgroundColor, clYellow);
    EXPECT_EQ(model->Font.Name, "Arial");
    EXPECT_EQ(model->Font.Size, "12");
    EXPECT_EQ(model->Font.StyleIndex, 2);
    // C1 does not wrap and C2 does, as the last two checks show, so the block has no shared value
    // to display.
    EXPECT_FALSE(model->Alignment.WrapText) << "mixed";

    // Style and colour must be set before the preset is applied, since the preset draws with the
    // line the model holds at that moment.
    model->Border.LineStyle = sscbsThin;
    model->Border.LineColor = clBlue;
    model->Border.ApplyPresetInside();
    model->Save();

    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("saved.xlsx"));
    book.SaveToFile(name);
    // Reading into a second workbook makes the checks depend on what the file holds, not on what
    // the first workbook still has in memory.
    TgmSpreadSheet copy;
    copy.LoadFromFile(name);
    TgmSpreadSheetTableView* sheet = copy.ActiveSheetAsTable();
    // Here the row comes first, the reverse of TRect: borders(0, 2) is C1 and borders(1, 3) is D2.
    auto borders = [&](int ARow, int AColumn) {
        return sheet->GetCellStyleHandle(ARow, AColumn, sheet->GetCell(ARow, AColumn))->Borders();
    };
    // C1 is the top left corner of the block. Its left side is on the outline and stays thick,
    // while its right and bottom sides face other cells of the block and turn thin.
    EXPECT_EQ(borders(0, 2)->BorderStyle[bLeft], sscbsThick);
    EXPECT_EQ(borders(0, 2)->BorderStyle[bRight], sscbsThin);
    EXPECT_EQ(borders(0, 2)->BorderColor[bRight], clBlue);
    EXPECT_EQ(borders(0, 2)->BorderStyle[bBottom], sscbsThin);
    // D2 is the opposite corner, so the sides swap roles: left and top are inside, bottom is on
    // the outline.
    EXPECT_EQ(borders(1, 3)->BorderStyle[bLeft], sscbsThin);
    EXPECT_EQ(borders(1, 3)->BorderStyle[bTop], sscbsThin);
    EXPECT_EQ(borders(1, 3)->BorderStyle[bBottom], sscbsThick);
    EXPECT_TRUE(sheet->GetCellStyleHandle(1, 2, sheet->GetCell(1, 2))->States().Contains(csWordWrap))
        << "the mixed wrap stays per cell";
    EXPECT_FALSE(sheet->GetCellStyleHandle(0, 2, sheet->GetCell(0, 2))->States().Contains(csWordWrap));
}

} // namespace
