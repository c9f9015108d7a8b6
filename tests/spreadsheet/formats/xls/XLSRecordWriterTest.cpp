// The record layer of the XLS writer: CONTINUE bands within BIFF8's record
// size, strings and rich-text runs split only where readers expect it and
// read back by the reader's record layer, and records that may not go on
// refused rather than wrapped.

#include "spreadsheet/formats/xls/XLSRecordReader.h"
#include "spreadsheet/formats/xls/XLSRecordWriter.h"
#include "spreadsheet/model/base/Exceptions.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace {

struct TPart
{
    quint16 ID;
    QByteArray Body;
};

std::vector<TPart> Parts(const QByteArray& AStream)
{
    std::vector<TPart> parts;
    for (qsizetype position = 0; position + 4 <= AStream.size();) {
        const quint16 id = qFromLittleEndian<quint16>(AStream.constData() + position);
        const quint16 size = qFromLittleEndian<quint16>(AStream.constData() + position + 2);
        parts.push_back({id, AStream.mid(position + 4, size)});
        position += 4 + size;
    }
    return parts;
}

} // namespace

TEST(XLSRecordWriter, StringsAcrossBandsReadBackWithTheirRuns)
{
    // A string of each length begins at each of several places near a
    // band's end: its header just fits, ends a byte before the edge, or
    // must move to the next band.
    const int lengths[] = {1, 4094, 4095, 4096, 40000};
    const int fills[] = {0, 8182, 8183, 8184, 8187};
    for (int fill : fills) {
        for (int length : lengths) {
            TgmXLSRecordWriter record;
            TgmXLSWriter writer(record);
            record.BeginWrite(0x00FC);
            writer.WriteBlock(QByteArray(fill, 'x').constData(), fill);
            const QString text = QStringLiteral("Жz").repeated(length).left(length);
            const std::vector<TgmXLSStringRun> runs = {{0, 5}, {quint16(length / 2), 6}, {quint16(length - 1), 7}};
            writer.XLS_WriteSharedString(text, runs);
            QByteArray stream;
            record.EndWrite(stream);

            const std::vector<TPart> parts = Parts(stream);
            for (size_t i = 0; i < parts.size(); ++i) {
                EXPECT_LE(parts[i].Body.size(), TgmXLSRecordWriter::RecordLimit) << fill << "/" << length;
                EXPECT_EQ(parts[i].ID, i == 0 ? 0x00FC : 0x003C);
            }
            TgmXLSRecordReader reader(stream);
            ASSERT_TRUE(reader.PrepareRecord());
            reader.Initialize();
            TgmXLSReader fields(reader);
            fields.Skip(fill);
            std::vector<TgmXLSStringRun> read;
            EXPECT_EQ(fields.ReadUnicodeString(&read), text) << fill << "/" << length;
            ASSERT_EQ(read.size(), runs.size());
            for (size_t i = 0; i < runs.size(); ++i) {
                EXPECT_EQ(read[i].FirstChar, runs[i].FirstChar);
                EXPECT_EQ(read[i].FontIndex, runs[i].FontIndex);
            }
            EXPECT_EQ(fields.Remaining(), 0);
        }
    }
}

TEST(XLSRecordWriter, BlocksSplitAndUnsplittableRecordsFail)
{
    const struct
    {
        int Size;
        int Records;
    } cases[] = {{8188, 1}, {8189, 2}, {20000, 3}};
    for (const auto& c : cases) {
        TgmXLSRecordWriter record;
        TgmXLSWriter writer(record);
        record.BeginWrite(0x00EB);
        const QByteArray data(c.Size, 'a');
        writer.WriteBlock(data.constData(), c.Size);
        QByteArray stream;
        record.EndWrite(stream);
        const std::vector<TPart> parts = Parts(stream);
        EXPECT_EQ(int(parts.size()), c.Records) << c.Size;
        QByteArray joined;
        for (const TPart& part : parts)
            joined += part.Body;
        EXPECT_EQ(joined, data);
    }
    // Fixed fields past the limit: an error, and nothing written.
    TgmXLSRecordWriter record;
    TgmXLSWriter writer(record);
    record.BeginWrite(0x00E5);
    writer.WriteBytes(QByteArray(9000, 'b'));
    QByteArray stream;
    EXPECT_THROW(record.EndWrite(stream), EgmSpreadSheetReaderError);
    EXPECT_TRUE(stream.isEmpty());
    // A cancelled record leaves nothing.
    record.BeginWrite(0x0013);
    writer.WriteWord(1);
    record.Cancel();
    record.EndWrite(stream);
    EXPECT_TRUE(stream.isEmpty());
}
