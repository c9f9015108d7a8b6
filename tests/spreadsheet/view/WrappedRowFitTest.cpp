// AutoFit Row Height of wrapped text: the row gets exactly the room the
// sheet's painter needs for the lines it draws, in several fonts and sizes,
// so the last line is never cut off and no empty line is left under it.
#include "LayoutFixture.h"

#include "spreadsheet/model/RowsColumns.h"

namespace {

class TWrappedRowFit : public TLayoutFixture
{
};

TEST_F(TWrappedRowFit, TheFittedRowHoldsEveryLineThePainterDraws)
{
    HideHeaders();
    Host.Client = QRect(0, 0, 800, 3000);
    struct TCase
    {
        const char* Font;
        int Size;
        int Width;
        const char* Text;
    } cases[] = {
        {"DejaVu Sans", 9, 64, "long text that should wrap in the cell"},
        {"Carlito", 11, 64, "long text that should wrap in the cell"},
        {"Carlito", 11, 90, "Длинный текст, который переносится по словам в ячейке"},
        {"Liberation Serif", 14, 80, "several words\nand a hard break in between"},
        {"DejaVu Sans", 20, 120, "big letters wrapping twice or more"},
        {"Carlito", 11, 40, "averyveryverylongword that will not fit"},
    };
    int row = 0;
    for (const TCase& c : cases) {
        TgmSpreadSheetCell* cell = SetText(row, 1, QString::fromUtf8(c.Text));
        cell->Style()->SetWordWrap(true);
        cell->Style()->Font()->SetName(QString::fromLatin1(c.Font));
        cell->Style()->Font()->SetSize(c.Size);
        Sheet->Columns()->CreateItem(1)->SetSize(c.Width);
        Sheet->Rows()->CreateItem(row)->ApplyBestFit();
        TgmSpreadSheetTableViewCellViewInfo* element = Element(row, 1);
        ASSERT_NE(element, nullptr) << c.Text;
        const TRect& text = element->TextBounds();
        const TRect& cellBounds = element->CellBounds();
        EXPECT_LE(text.Bottom, cellBounds.Bottom) << c.Font << ' ' << c.Text << ": the last line is cut off";
        EXPECT_GE(text.Bottom + 1, cellBounds.Bottom) << c.Font << ' ' << c.Text << ": room left under the text";
        Sheet->Columns()->CreateItem(1)->SetSize(64);
        ++row;
    }
}

} // namespace
