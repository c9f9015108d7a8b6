/*
 * Saves cells to byte arrays and loads them back, to pin down the binary record of a cell: a kind
 * byte, followed by a payload unless the cell is blank. Save and Load wrap a QBuffer in a writer
 * or reader that carries a stream version, and the version decides how a blank record is read and
 * whether a formula record is accepted. Round trips check that values survive, fixed hex strings
 * check the layout itself, and damaged records have to raise. The tests that expect an exception
 * build their own reader instead of calling Load.
 */
#include "platform/Currency.h"
#include "platform/Exception.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "support/CellTestFixture.h"

#include "platform/Stream.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/SharedStrings.h"

#include <QBuffer>

namespace {

using CellStream = TWorkbookTest;

QByteArray Save(const TgmSpreadSheetCell& ACell)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    TuiWriter writer(&buffer, gmSpreadSheetHistoryStreamVersion);
    ACell.SaveToStream(writer);
    return data;
}

// The bytes are taken by value because QBuffer needs an array it may modify.
void Load(TgmSpreadSheetCell& ACell, QByteArray AData, quint32 AVersion = gmSpreadSheetHistoryStreamVersion)
{
    QBuffer buffer(&AData);
    buffer.open(QIODevice::ReadOnly);
    TuiReader reader(&buffer, AVersion);
    ACell.LoadFromStream(reader, nullptr);
    // A load that took too few or too many bytes would make the next record in a longer stream
    // start at the wrong place.
    EXPECT_EQ(buffer.pos(), AData.size()) << "the whole record is read";
}

TEST_F(CellStream, EveryKindRoundTrips)
{
    const std::function<void(TgmSpreadSheetCell&)> setters[] = {
        [](TgmSpreadSheetCell& c) { c.Clear(); },
        [](TgmSpreadSheetCell& c) { c.SetAsBoolean(true); },
        [](TgmSpreadSheetCell& c) { c.SetAsError(ecNUM); },
        [](TgmSpreadSheetCell& c) { c.SetAsCurrency(TCurrency::FromRaw(-98765)); },
        [](TgmSpreadSheetCell& c) { c.SetAsFloat(-1.0 / 3); },
        [](TgmSpreadSheetCell& c) { c.SetAsDateTime(20); },
        [](TgmSpreadSheetCell& c) { c.SetAsInteger(-42); },
        [](TgmSpreadSheetCell& c) { c.SetAsString(QString::fromUtf8("Привет, world")); },
    };
    TgmSpreadSheetCell* source = Cell(0, 0);
    TgmSpreadSheetCell* target = Cell(3, 3);
    for (const auto& set : setters) {
        set(*source);
        SCOPED_TRACE(int(source->DataType()));
        // Gives the target a known other value, so that kind and content must come from the
        // record; the blank case has to clear it.
        target->SetAsInteger(1);
        Load(*target, Save(*source));
        EXPECT_EQ(target->DataType(), source->DataType());
        EXPECT_EQ(target->GetAsVariant(), source->GetAsVariant());
    }
    // A date keeps its serial, the string its table entry.
    source->SetAsDateTime(20);
    Load(*target, Save(*source));
    EXPECT_EQ(target->GetAsDateTime(), 19);
    source->SetAsString("shared");
    Load(*target, Save(*source));
    EXPECT_EQ(target->GetAsSharedString(), source->GetAsSharedString());
}

// Compares exact bytes, because a round trip would still pass if saving and loading changed in the
// same way.
TEST_F(CellStream, RecordLayout)
{
    TgmSpreadSheetCell* cell = Cell(0, 0);
    // A blank cell is its kind byte alone.
    EXPECT_EQ(Save(*cell), QByteArray(1, '\0'));
    cell->SetAsInteger(0x01020304);
    // Kind byte 06, then the value with its low byte first, 04 03 02 01, then six zeros that fill
    // the payload to ten bytes.
    EXPECT_EQ(Save(*cell), QByteArray::fromHex("0604030201000000000000"));
    cell->SetAsBoolean(true);
    EXPECT_EQ(Save(*cell), QByteArray::fromHex("0101000000000000000000"));
}

TEST_F(CellStream, OldBlankRecordsCarryTenBytes)
{
    TgmSpreadSheetCell* cell = Cell(0, 0);
    cell->SetAsFloat(5);
    // Version 8 has the kind byte and ten more, 11 in all. Load's position check fails if only the
    // first is consumed.
    Load(*cell, QByteArray(11, '\0'), 8);
    EXPECT_TRUE(cell->IsEmpty());
    // Filled again, or the cell would be empty already and the second load would prove nothing.
    cell->SetAsFloat(5);
    Load(*cell, QByteArray(1, '\0'), 9);
    EXPECT_TRUE(cell->IsEmpty());
}

TEST_F(CellStream, DamagedRecordsRaise)
{
    TgmSpreadSheetCell* cell = Cell(0, 0);
    const QByteArray cases[] = {
        QByteArray::fromHex("09"),                     // no such kind
        QByteArray::fromHex("0209000000000000000000"), // error code 9
        QByteArray::fromHex("04000000"),               // cut short
    };
    for (const QByteArray& data : cases) {
        SCOPED_TRACE(data.toHex().toStdString());
        QByteArray copy = data;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        TuiReader reader(&buffer, gmSpreadSheetHistoryStreamVersion);
        EXPECT_THROW(cell->LoadFromStream(reader, nullptr), EgmException);
        // A refused error code must not leave the cell marked as an error.
        EXPECT_NE(cell->DataType(), cdtError);
    }
    // A formula record of a stream before version 4 is refused.
    QByteArray formula = QByteArray::fromHex("08");
    QBuffer buffer(&formula);
    buffer.open(QIODevice::ReadOnly);
    TuiReader reader(&buffer, 3);
    EXPECT_THROW(cell->LoadFromStream(reader, nullptr), EgmSpreadSheetFormatError);
}

TEST_F(CellStream, BooleanBytesAreNormalised)
{
    TgmSpreadSheetCell* cell = Cell(0, 0);
    Load(*cell, QByteArray::fromHex("01ff000000000000000000"));
    EXPECT_TRUE(cell->GetAsBoolean());
    // Any nonzero byte such as ff loads as true but is saved as 01, so equal values give equal
    // records.
    EXPECT_EQ(Save(*cell), QByteArray::fromHex("0101000000000000000000"));
}

} // namespace
