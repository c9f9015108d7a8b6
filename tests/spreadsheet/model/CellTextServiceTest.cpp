#include "support/CellTestFixture.h"

#include "spreadsheet/model/CellTextService.h"

#include "platform/Stream.h"

#include <QBuffer>
#include <QtEndian>

#include <climits>

namespace {

using CellTextService = TWorkbookTest;

struct TSize
{
    int Height = 0;
    int Width = 0;
};

TSize Measure(TgmSpreadSheetCell* ACell)
{
    TSize size;
    gmSpreadSheetTextService(*ACell).MeasureSize(*ACell, &size.Height, &size.Width);
    return size;
}

TEST_F(CellTextService, WiderTextNeedsMoreRoom)
{
    TgmSpreadSheetCell* narrow = Sheet->CreateCell(0, 0);
    narrow->SetAsString("i");
    TgmSpreadSheetCell* wide = Sheet->CreateCell(1, 0);
    wide->SetAsString("WWWWWWWWWWWWWWWWWWWW");
    const TSize small = Measure(narrow);
    const TSize large = Measure(wide);
    EXPECT_GT(large.Width, small.Width);
    EXPECT_GT(large.Width, Sheet->Options()->DefaultColumnWidth());
    EXPECT_EQ(large.Height, small.Height);
    // The insets: 3 left and 2 right around at least one pixel of text.
    EXPECT_GE(small.Width, 3 + 2 + 1);

    // A larger font needs a taller row.
    wide->Style()->Font()->SetSize(24);
    EXPECT_GT(Measure(wide).Height, small.Height);

    // An indent widens the room the text needs.
    narrow->Style()->SetAlignHorzIndent(20);
    EXPECT_EQ(Measure(narrow).Width, small.Width + 20);
}

// A style record keeps its indent as stored, damage included: measuring
// treats one outside what a style can be given as the nearest it can.
TEST_F(CellTextService, StoredIndentOutsideTheRange)
{
    TgmSpreadSheetCell* cell = Sheet->CreateCell(0, 0);
    cell->SetAsString("i");
    const TSize plain = Measure(cell);
    QByteArray record;
    {
        QBuffer out(&record);
        out.open(QIODevice::WriteOnly);
        TuiWriter writer(&out, gmSpreadSheetHistoryStreamVersion);
        cell->StyleHandle()->SaveToStream(writer);
    }
    for (qint32 indent : {INT_MAX, INT_MIN, 251}) {
        SCOPED_TRACE(indent);
        // The indent precedes the rotation and the state byte at the end.
        qToLittleEndian(indent, record.data() + record.size() - 9);
        QBuffer in(&record);
        in.open(QIODevice::ReadOnly);
        TuiReader reader(&in, gmSpreadSheetHistoryStreamVersion);
        TgmSpreadSheetCellStyleHandle* style = Book.CellStyles()->CreateStyleFromStream(reader);
        ASSERT_EQ(style->AlignHorzIndent(), indent);
        cell->SetStyleHandle(style);
        const TSize size = Measure(cell);
        EXPECT_EQ(size.Height, plain.Height);
        EXPECT_EQ(size.Width, plain.Width + (indent > 0 ? TgmSpreadSheetCellStyleHandle::MaxAlignHorzIndent : 0));
    }
}

TEST_F(CellTextService, EmptyCellsNeedOneLineAndNoWidth)
{
    TgmSpreadSheetCell* cell = Sheet->CreateCell(0, 0);
    const TSize size = Measure(cell);
    EXPECT_GT(size.Height, 0);
    EXPECT_EQ(size.Width, 0);
    int width = -1;
    gmSpreadSheetTextService(*cell).MeasureSize(*cell, nullptr, &width);
    EXPECT_EQ(width, 0);
}

TEST_F(CellTextService, WrappedTextGrowsDownward)
{
    TgmSpreadSheetCell* cell = Sheet->CreateCell(0, 0);
    cell->SetAsString("one two three four five six seven eight nine ten");
    const TSize line = Measure(cell);
    cell->Style()->SetWordWrap(true);
    const TSize wrapped = Measure(cell);
    EXPECT_GT(wrapped.Height, 2 * (line.Height - 1));
    // Laid out in the one row that fits, it needs the whole line's width.
    EXPECT_EQ(wrapped.Width, line.Width);

    // Best fit makes the row as tall.
    Sheet->RecalculateBestFit();
    EXPECT_EQ(Sheet->Rows()->GetItemSize(0), wrapped.Height);
}

TEST_F(CellTextService, MergedCellsMeasureOnlyAlongOneCell)
{
    TgmSpreadSheetCell* anchor = Sheet->CreateCell(0, 0);
    anchor->SetAsString("merged");
    Sheet->MergedCells()->Add(TRect(0, 0, 2, 0)); // A1:C1, one row
    int height = 0;
    int width = -1;
    gmSpreadSheetTextService(*anchor).MeasureSize(*anchor, &height, nullptr);
    EXPECT_GT(height, 0);
    gmSpreadSheetTextService(*anchor).MeasureSize(*anchor, nullptr, &width);
    EXPECT_EQ(width, 0);
    TgmSpreadSheetCell* inner = Sheet->CreateCell(0, 1);
    inner->SetAsString("x");
    gmSpreadSheetTextService(*inner).MeasureSize(*inner, &height, nullptr);
    EXPECT_EQ(height, 0);
}

TEST_F(CellTextService, AnotherServiceCanBeInstalled)
{
    struct TFixed : TgmSpreadSheetTextService
    {
        bool IsRTFSupported() const override { return true; }
    } fixed;
    const TgmSpreadSheetTextService plain;
    // The workbook uses the rich-text service unless its services name
    // another; naming none puts it back.
    TgmSpreadSheetServices& services = Book.Services();
    const TgmSpreadSheetTextService* installed = &services.TextService();
    services.SetTextService(&plain);
    EXPECT_FALSE(services.TextService().IsRTFSupported());
    services.SetTextService(&fixed);
    EXPECT_TRUE(services.TextService().IsRTFSupported());
    services.SetTextService(&plain);
    EXPECT_FALSE(services.TextService().IsRTFSupported());
    services.SetTextService(nullptr);
    EXPECT_EQ(&services.TextService(), installed);
}

} // namespace

// Row best fit asks the height alone: an unwrapped text then counts one line
// of its font without being measured, which must agree with the full
// measurement; a wrapped text is still laid out.
TEST_F(CellTextService, HeightAloneAgreesWithFullMeasurement)
{
    TgmSpreadSheetCell* cell = Sheet->CreateCell(0, 0);
    struct TCase
    {
        int Size;
        bool Bold;
        bool Italic;
    } cases[] = {{11, false, false}, {24, true, false}, {8, false, true}, {36, true, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Size);
        cell->SetAsFloat(1234.5);
        cell->Style()->Font()->SetSize(c.Size);
        TuiFontStyles styles;
        if (c.Bold)
            styles.Include(fsBold);
        if (c.Italic)
            styles.Include(fsItalic);
        cell->Style()->Font()->SetStyle(styles);
        int height = 0;
        gmSpreadSheetTextService(*cell).MeasureSize(*cell, &height, nullptr);
        EXPECT_EQ(height, Measure(cell).Height);
        // An empty cell keeps its font's height.
        cell->Clear();
        gmSpreadSheetTextService(*cell).MeasureSize(*cell, &height, nullptr);
        EXPECT_EQ(height, Measure(cell).Height);
    }

    TgmSpreadSheetCell* wrapped = Sheet->CreateCell(1, 0);
    wrapped->SetAsString("many words that cannot fit into one narrow column at all");
    int oneLine = 0;
    gmSpreadSheetTextService(*wrapped).MeasureSize(*wrapped, &oneLine, nullptr);
    wrapped->Style()->SetWordWrap(true);
    int lines = 0;
    gmSpreadSheetTextService(*wrapped).MeasureSize(*wrapped, &lines, nullptr);
    EXPECT_GT(lines, oneLine * 2);
    EXPECT_EQ(lines, Measure(wrapped).Height);
}
