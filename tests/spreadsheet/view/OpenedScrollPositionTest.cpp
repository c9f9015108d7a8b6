// A file opened in a window shows each sheet where it was scrolled: the
// first cell right of and below the frozen panes is the one the file's pane
// names (openpyxl wrote the fixture), and saving keeps it.
#include "LayoutFixture.h"

#include "spreadsheet/formats/xlsx/XLSXFormat.h"

#include <QBuffer>
#include <QFile>
#include <string>

namespace {

class TOpenedScrollPosition : public TLayoutFixture
{
protected:
    void Open(TgmCustomSpreadSheet& ABook, const QByteArray& ABytes)
    {
        QBuffer stream;
        stream.setData(ABytes);
        stream.open(QIODevice::ReadOnly);
        ABook.LoadFromStream(stream, TgmSpreadSheetXLSXFormat::Class());
    }
    // Shows the sheet and lays it out.
    TgmSpreadSheetTableViewInfo* Show(const char* ACaption)
    {
        Sheet = static_cast<TgmSpreadSheetTableView*>(Book.GetSheetByName(QLatin1String(ACaption)));
        EXPECT_NE(Sheet, nullptr);
        Sheet->SetActive(true);
        return Layout();
    }
    // The cell shown at a point of the client area, as "row,column".
    std::string CellAt(const QPoint& P)
    {
        int row = -1, column = -1;
        Layout()->GetCellAtPos(P, row, column);
        return std::to_string(row) + ',' + std::to_string(column);
    }
    // The first cell of the scrollable part, found on the screen.
    std::string FirstScrollableCellShown()
    {
        const TRect& area = Layout()->ScrollableArea();
        return CellAt(QPoint(area.Left + 2, area.Top + 2));
    }
};

TEST_F(TOpenedScrollPosition, EachSheetShowsTheFirstCellItsPaneNames)
{
    QFile file(QStringLiteral(GM_TEST_DATA_DIR "/xlsx/reader/openpyxl_panes.xlsx"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    Open(Book, file.readAll());

    struct TCase
    {
        const char* Sheet;
        const char* FirstShown; // the first cell of the scrollable part, "row,column"
    };
    const TCase cases[] = {
        {"Both", "9,3"},    // D10 below and right of the frozen B3
        {"Rows", "39,2"},   // C40: no column is frozen, so the sheet is scrolled sideways
        {"Columns", "0,7"}, // H1
        {"Range", "1,2"},   // no single cell: the scrollable part starts after the frozen one
        {"Plain", "0,0"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Sheet);
        Show(c.Sheet);
        EXPECT_EQ(FirstScrollableCellShown(), c.FirstShown);
    }
    // The frozen part itself stays where it is.
    Show("Both");
    const TRect& cells = Layout()->CellsArea();
    EXPECT_EQ(CellAt(QPoint(cells.Left + 2, cells.Top + 2)), "0,0");

    // Saved from the window and opened without one, every sheet keeps it.
    QBuffer saved;
    saved.open(QIODevice::WriteOnly);
    Book.SaveToStream(saved, TgmSpreadSheetXLSXFormat::Class());
    TgmSpreadSheet headless;
    Open(headless, saved.data());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Sheet);
        const TgmSpreadSheetCustomViewViewInfo& layout = *headless.GetSheetByName(QLatin1String(c.Sheet))->ViewInfo();
        EXPECT_EQ(std::to_string(layout.FirstScrollableRow()) + ',' + std::to_string(layout.FirstScrollableColumn()),
                  c.FirstShown);
    }
}

TEST_F(TOpenedScrollPosition, ChangingTheFrozenPartStartsTheScrolledPartAfterIt)
{
    Sheet->FreezePanes(1, 0);
    Layout()->SetFirstScrollableRow(50);
    Layout()->SetFirstScrollableColumn(10);
    EXPECT_EQ(FirstScrollableCellShown(), "50,10");
    // Only the axis whose frozen part changed starts over.
    Sheet->FreezePanes(3, 0);
    EXPECT_EQ(FirstScrollableCellShown(), "4,10");
    Sheet->UnfreezePanes();
    EXPECT_EQ(Layout()->FirstScrollableRow(), 0);
    EXPECT_EQ(Layout()->FirstScrollableColumn(), 0);

    // The same holds for a sheet that no window shows.
    TgmSpreadSheet headless;
    auto* sheet = static_cast<TgmSpreadSheetTableView*>(headless.AddSheet());
    sheet->FreezePanes(1, 0);
    sheet->ViewInfo()->SetFirstScrollableRow(50);
    sheet->ViewInfo()->SetFirstScrollableColumn(10);
    sheet->FreezePanes(3, 0);
    EXPECT_EQ(sheet->ViewInfo()->FirstScrollableRow(), 4);
    EXPECT_EQ(sheet->ViewInfo()->FirstScrollableColumn(), 10);
    // Never inside the frozen part nor past the sheet's end.
    sheet->ViewInfo()->SetFirstScrollableRow(0);
    sheet->ViewInfo()->SetFirstScrollableColumn(20000);
    EXPECT_EQ(sheet->ViewInfo()->FirstScrollableRow(), 4);
    EXPECT_EQ(sheet->ViewInfo()->FirstScrollableColumn(), 16382);
}

} // namespace
