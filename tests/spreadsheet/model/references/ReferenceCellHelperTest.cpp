/*
 * Covers two ways of storing cell positions and the chain of steps kept by a reference path.
 * Positions are packed into 64-bit keys, or streamed as offsets from an anchor cell so that they
 * can be read back against another anchor. The path tests then add and remove steps at the end of
 * a chain and check its text and its behaviour at great length.
 */
#include "platform/Exception.h"
#include "platform/Stream.h"
#include "spreadsheet/model/references/CellHelper.h"
#include "spreadsheet/formulas/ReferencePath.h"
#include "spreadsheet/model/references/ViewCaption.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

using H = TgmSpreadSheetCellHelper;

TEST(ReferenceCellHelper, Keys)
{
    // The row fills the upper 32 bits and the column is added below it.
    EXPECT_EQ(H::EncodeRef(3, 2), 3 * (qint64(1) << 32) + 2);
    EXPECT_EQ(H::EncodeRef(-1, -1), H::NoCellRef);
    // The pair 7, -3 matters most: a negative column must not disturb the row when the key is
    // taken apart.
    for (const auto& [row, column] : {std::pair{0, 0}, {1048575, 16383}, {-1, -1}, {7, -3}}) {
        int r = 0, c = 0;
        H::DecodeRef(H::EncodeRef(row, column), r, c);
        EXPECT_EQ(r, row);
        EXPECT_EQ(c, column);
    }
    // Keys order by row first, then by column.
    EXPECT_LT(H::EncodeRef(1, 16383), H::EncodeRef(2, 0));
    EXPECT_EQ(H::EncodeRefAsString("Sheet1", 2, 1).toStdString(), "Sheet1.B3");
}

TEST(ReferenceCellHelper, AnchoredPositionsInStreams)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    TuiWriter writer(&buffer);
    H::WriteRef(writer, 7, 5, 2, 3);   // offsets 2 columns, 5 rows
    H::WriteRef(writer, -1, -1, 2, 3); // no cell
    H::WriteRef(writer, 1, 1, 2, 3);   // before the anchor: reads back as no cell
    // Each position is two little-endian 32-bit integers, column offset before row offset. Missing
    // cells and cells before the anchor both become two times -1.
    EXPECT_EQ(buffer.data().toHex().toStdString(),
              "0200000005000000ffffffffffffffffffffffffffffffff");

    buffer.seek(0);
    TuiReader reader(&buffer);
    int row = 0, column = 0;
    // The new anchor is row 10, column 20, so the stored offsets give row 10 + 5 = 15 and column
    // 20 + 2 = 22.
    ASSERT_TRUE(H::ReadRef(reader, 10, 20, row, column));
    EXPECT_EQ(row, 15);
    EXPECT_EQ(column, 22);
    EXPECT_FALSE(H::ReadRef(reader, 10, 20, row, column));
    EXPECT_FALSE(H::ReadRef(reader, 10, 20, row, column));
    // All three positions are used up. The end of the stream must throw, since false already means
    // "no cell".
    EXPECT_THROW(H::ReadRef(reader, 10, 20, row, column), EuiStreamError);
}

TEST(ReferenceCellHelper, DamagedStoredPositionDoesNotWrap)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    TuiWriter writer(&buffer);
    writer.WriteInteger(2147483647);
    writer.WriteInteger(2147483600);
    buffer.seek(0);
    TuiReader reader(&buffer);
    int row = 0, column = 0;
    // Adding the anchor's 1000 to either offset exceeds 32 bits, so both results stop at
    // 2147483647.
    ASSERT_TRUE(H::ReadRef(reader, 1000, 1000, row, column));
    EXPECT_EQ(column, 2147483647);
    EXPECT_EQ(row, 2147483647);
}

struct TSheet : IgmSpreadSheetViewCaption
{
    explicit TSheet(QString caption, bool delimited) : Caption(std::move(caption)), Delimited(delimited) {}
    QString GetCaption() const override { return Caption; }
    bool GetIsCaptionTextDelimited() const override { return Delimited; }
    QString Caption;
    bool Delimited;
};

TEST(ReferencePath, StepsAddRemoveAndText)
{
    const TSheet sheet1("Sheet1", false), other("My Data", true);
    TgmSpreadSheetReferencePath path(&sheet1, 0, 0);
    path.Add(4, 1, &other);
    path.Add(2, 2, &sheet1);
    path.Remove(2, 2, &other); // not the last step: nothing happens
    EXPECT_EQ(path.Count(), 3);
    path.Remove(2, 2, &sheet1);
    EXPECT_EQ(path.Count(), 2);
    path.Remove(0, 0, &sheet1); // the root stays
    // Row 4, column 1 reads B5, and the caption is quoted because its view says it is delimited.
    EXPECT_EQ(path.StepTexts().join(" -> ").toStdString(), "Sheet1!A1 -> 'My Data'!B5");
    // ToString gives the root step alone, while StepTexts lists the whole chain.
    EXPECT_EQ(path.ToString().toStdString(), "Sheet1!A1");
    EXPECT_THROW(path.Step(2), EuiArgumentOutOfRange);
}

TEST(ReferencePath, LongChainsAreCheap)
{
    const TSheet sheet("S", false);
    TgmSpreadSheetReferencePath path(&sheet, 0, 0);
    for (int i = 1; i <= 500000; ++i)
        path.Add(i, 0, &sheet);
    EXPECT_EQ(path.Count(), 500001);
    EXPECT_EQ(path.StepToString(500000).toStdString(), "S!A500001");
    // Runs backwards because Remove acts only on the last step; counting up would remove hardly
    // anything.
    for (int i = 500000; i >= 1; --i)
        path.Remove(i, 0, &sheet);
    EXPECT_EQ(path.Count(), 1);
}

} // namespace
