#include "platform/Currency.h"
#include "platform/Exception.h"
#include "platform/ExtendedFloat.h"
#include "platform/Stream.h"

#include <QBuffer>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace {

QByteArray StreamHex(const char* text) { return QByteArray::fromHex(text); }

TuiExtendedBytes Extended(const char* hex)
{
    const QByteArray bytes = StreamHex(hex);
    TuiExtendedBytes out{};
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
}

QByteArray ToBytes(const TuiExtendedBytes& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), 10); }

bool SameBits(double a, double b) { return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b); }

// Known layouts of the 80-bit format: significand (little-endian, integer
// bit explicit), then sign and exponent biased by 16383.
TEST(ExtendedFloat, KnownPatterns)
{
    struct Case { double value; const char* hex; } cases[] = {
        {1.0, "0000000000000080ff3f"},
        {-2.0, "000000000000008000c0"},
        {0.5, "0000000000000080fe3f"},
        {0.0, "00000000000000000000"},
        {-0.0, "00000000000000000080"},
        {std::numeric_limits<double>::infinity(), "0000000000000080ff7f"},
        {-std::numeric_limits<double>::infinity(), "0000000000000080ffff"},
        {10.0, "00000000000000a00240"},
        // Smallest double denormal 2^-1074 becomes a normal extended number.
        {std::numeric_limits<double>::denorm_min(), "0000000000000080cd3b"},
        {std::numeric_limits<double>::max(), "00f8ffffffffffff fe43"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        const QByteArray expected = StreamHex(c.hex);
        EXPECT_EQ(ToBytes(uiDoubleToExtended(c.value)).toHex(), expected.toHex());
        EXPECT_TRUE(SameBits(uiExtendedToDouble(Extended(c.hex)), c.value));
    }
}

TEST(ExtendedFloat, RoundTripKeepsEveryDouble)
{
    const double values[] = {0.0, -0.0, 1.0, -1.5, 0.1, 1e308, -1e-308, 3.141592653589793,
                             std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
                             std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
                             -std::numeric_limits<double>::denorm_min(), std::ldexp(0x0.fffffffffffffp0, -1022),
                             std::ldexp(1.0, -1060) * 3.0, std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), 44197.5, 1234567.891011};
    for (double v : values) {
        SCOPED_TRACE(v);
        EXPECT_TRUE(SameBits(uiExtendedToDouble(uiDoubleToExtended(v)), v));
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(uiExtendedToDouble(uiDoubleToExtended(nan))));
    EXPECT_TRUE(std::signbit(uiExtendedToDouble(uiDoubleToExtended(-nan))));
    // A signalling NaN comes back quiet, never as infinity.
    const double snan = std::numeric_limits<double>::signaling_NaN();
    EXPECT_TRUE(std::isnan(uiExtendedToDouble(uiDoubleToExtended(snan))));
}

// Extended values with more precision or range than a double.
TEST(ExtendedFloat, NarrowingRoundsToNearestEven)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { const char* hex; double expected; } cases[] = {
        // 1 + 2^-53 exactly half-way: ties to the even 1.0.
        {"0004000000000080ff3f", 1.0},
        // just above half-way rounds up to 1 + 2^-52.
        {"0104000000000080ff3f", 1.0 + std::ldexp(1.0, -52)},
        // 1 + 3 * 2^-53: half-way from an odd neighbour rounds up.
        {"000c000000000080ff3f", 1.0 + std::ldexp(1.0, -51)},
        // just below half-way rounds down.
        {"ff03000000000080ff3f", 1.0},
        // largest double plus half an ulp: the tie goes up and overflows.
        {"00fcffffffffffff fe43", inf},
        // 2^1024 and the largest extended number overflow.
        {"0000000000000080ff43", inf},
        {"fffffffffffffffffe7f", inf},
        {"fffffffffffffffffeff", -inf},
        // 2^-1075: half of the smallest denormal, ties to even 0.
        {"0000000000000080cc3b", 0.0},
        // 1.5 * 2^-1075 rounds up to the smallest denormal.
        {"00000000000000c0cc3b", std::numeric_limits<double>::denorm_min()},
        // 2^-1080 and an extended denormal underflow to zero, keeping the sign.
        {"0000000000000080c73b", 0.0},
        {"01000000000000000080", -0.0},
        // a double denormal with rounding: (2^52 - 0.5) * 2^-1074 ties to 2^-1022.
        {"00f8ffffffffffff003c", std::numeric_limits<double>::min()},
        // an unnormal (integer bit clear) reads by its value: 0.5 * 2^1 = 1.
        {"00000000000000400040", 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_TRUE(SameBits(uiExtendedToDouble(Extended(c.hex)), c.expected)) << uiExtendedToDouble(Extended(c.hex));
    }
    // Exponent all ones without the integer bit is not a valid infinity.
    EXPECT_TRUE(std::isnan(uiExtendedToDouble(Extended("0000000000000000ff7f"))));
    EXPECT_TRUE(std::isnan(uiExtendedToDouble(Extended("000000000000c0ffff7f"))));
}

TEST(Stream, PrimitivesRoundTripLittleEndian)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    TuiWriter w(&buffer, 13);
    w.WriteBoolean(true);
    w.WriteByte(0xAB);
    w.WriteWord(0x1234);
    w.WriteSmallInt(-2);
    w.WriteInteger(-123456789);
    w.WriteCardinal(0x20534642);
    w.WriteInt64(-0x0102030405060708LL);
    w.WriteSingle(1.5f);
    w.WriteDouble(-0.1);
    w.WriteFloat(1.0);
    w.WriteCurrency(TCurrency::FromRaw(-12345));
    w.WriteRect(TRect(1, -2, 300, 40000));
    w.WritePoint(QPoint(-7, 8));
    w.WriteAnsiString("abc");
    w.WriteWideString(QString());
    EXPECT_EQ(buffer.data().toHex(), StreamHex("01"
                                         "ab"
                                         "3412"
                                         "feff"
                                         "eb32a4f8"
                                         "42465320"
                                         "f8f8f9fafbfcfdfe"
                                         "0000c03f"
                                         "9a9999999999b9bf"
                                         "0000000000000080ff3f"
                                         "c7cfffffffffffff"
                                         "01000000feffffff2c010000409c0000"
                                         "f9ffffff08000000"
                                         "03000000616263"
                                         "00000000").toHex());

    buffer.seek(0);
    TuiReader r(&buffer, 13);
    EXPECT_EQ(r.Version(), 13u);
    EXPECT_TRUE(r.ReadBoolean());
    EXPECT_EQ(r.ReadByte(), 0xAB);
    EXPECT_EQ(r.ReadWord(), 0x1234);
    EXPECT_EQ(r.ReadSmallInt(), -2);
    EXPECT_EQ(r.ReadInteger(), -123456789);
    EXPECT_EQ(r.ReadCardinal(), 0x20534642u);
    EXPECT_EQ(r.ReadInt64(), -0x0102030405060708LL);
    EXPECT_EQ(r.ReadSingle(), 1.5f);
    EXPECT_EQ(r.ReadDouble(), -0.1);
    EXPECT_EQ(r.ReadFloat(), 1.0);
    EXPECT_EQ(r.ReadCurrency(), TCurrency::FromRaw(-12345));
    EXPECT_EQ(r.ReadRect(), TRect(1, -2, 300, 40000));
    EXPECT_EQ(r.ReadPoint(), QPoint(-7, 8));
    EXPECT_EQ(r.ReadAnsiString(), QByteArray("abc"));
    EXPECT_TRUE(r.ReadWideString().isEmpty());
    EXPECT_TRUE(r.AtEnd());
}

TEST(Stream, WideStringKeepsSurrogatePairsAndCountsCodeUnits)
{
    const QString text = QString::fromUtf8("Лист 𝄞 \xF0\x9F\x98\x80");
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    TuiWriter(&buffer).WriteWideString(text);
    const QByteArray& bytes = buffer.data();
    ASSERT_EQ(bytes.size(), 4 + text.size() * 2);
    EXPECT_EQ(bytes.left(4).toHex(), StreamHex("0a000000").toHex()); // 4 + 1 + 2 + 1 + 2 code units
    EXPECT_EQ(bytes.mid(4, 2).toHex(), StreamHex("1b04").toHex());    // "Л" U+041B little-endian
    EXPECT_EQ(bytes.mid(14, 4).toHex(), StreamHex("34d81edd").toHex()); // U+1D11E as D834 DD1E
    buffer.seek(0);
    EXPECT_EQ(TuiReader(&buffer).ReadWideString(), text);
}

TEST(Stream, FileStreamAndCountBackfill)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    TuiWriter w(&file);
    w.WriteInteger(0);
    w.WriteWideString(QStringLiteral("abc"));
    const qint64 end = w.Position();
    w.SetPosition(0);
    w.WriteInteger(42);
    w.SetPosition(end);
    w.WriteByte(7);
    EXPECT_EQ(w.Size(), 4 + 4 + 6 + 1);
    file.seek(0);
    TuiReader r(&file);
    EXPECT_EQ(r.ReadInteger(), 42);
    EXPECT_EQ(r.ReadWideString(), QStringLiteral("abc"));
    r.Skip(1);
    EXPECT_TRUE(r.AtEnd());
}

// A buffered writer must leave the device exactly as a direct one does, and
// report the same position and size at every step, whatever the mix of small
// and large writes and of moves back (into its block or before it) and past
// the end.
TEST(Stream, BufferedWriterWritesWhatADirectOneWrites)
{
    std::mt19937 random(20261220);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        QBuffer direct;
        QBuffer buffered;
        direct.open(QIODevice::ReadWrite);
        buffered.open(QIODevice::ReadWrite);
        // Some rounds start behind bytes already on the device.
        const QByteArray lead(int(random() % 3) * 1000, 'x');
        direct.write(lead);
        buffered.write(lead);
        TuiWriter a(&direct);
        TuiWriter b(&buffered, 0, TuiWriter::wmBuffered);
        for (int step = 0; step < 60; ++step) {
            const quint32 kind = random() % 10;
            if (kind < 6) {
                // Mostly records of a few bytes, now and then more than a block.
                const int size = kind == 0 ? int(random() % 150000) : int(random() % 9);
                QByteArray bytes(size, char(random()));
                if (size > 0)
                    bytes[int(random() % quint32(size))] = char(random());
                a.WriteBytes(bytes);
                b.WriteBytes(bytes);
            } else if (kind < 8) {
                a.WriteInteger(step);
                b.WriteInteger(step);
            } else {
                // Back a little (into the block), far back, or past the end.
                const qint64 size = a.Size();
                const qint64 position = kind == 8 ? std::max<qint64>(0, a.Position() - qint64(random() % 40))
                                                  : qint64(random() % quint32(size + 100));
                a.SetPosition(position);
                b.SetPosition(position);
            }
            ASSERT_EQ(b.Position(), a.Position()) << step;
            ASSERT_EQ(b.Size(), a.Size()) << step;
        }
        b.Flush();
        EXPECT_EQ(buffered.data(), direct.data());
        EXPECT_EQ(buffered.pos(), direct.pos());
    }
}

TEST(Stream, BufferedWriterReportsADeviceThatRefusesItsBlock)
{
    QByteArray target;
    QBuffer device(&target);
    device.open(QIODevice::ReadOnly);
    TuiWriter writer(&device, 0, TuiWriter::wmBuffered);
    // Gathered, not yet written: the failure shows when the block goes.
    writer.WriteInteger(1);
    EXPECT_THROW(writer.Flush(), EuiStreamError);
    EXPECT_TRUE(target.isEmpty());
}

// Every primitive refuses a stream that ends inside it, names it and leaves
// no partial value.
TEST(Stream, TruncatedInputRaisesNamedError)
{
    struct Case { const char* what; int available; std::function<void(TuiReader&)> read; } cases[] = {
        {"Boolean", 0, [](TuiReader& r) { r.ReadBoolean(); }},
        {"Word", 1, [](TuiReader& r) { r.ReadWord(); }},
        {"Integer", 3, [](TuiReader& r) { r.ReadInteger(); }},
        {"Int64", 7, [](TuiReader& r) { r.ReadInt64(); }},
        {"Single", 2, [](TuiReader& r) { r.ReadSingle(); }},
        {"Double", 5, [](TuiReader& r) { r.ReadDouble(); }},
        {"Float", 9, [](TuiReader& r) { r.ReadFloat(); }},
        {"Currency", 4, [](TuiReader& r) { r.ReadCurrency(); }},
        {"Rect", 15, [](TuiReader& r) { r.ReadRect(); }},
        {"Point", 4, [](TuiReader& r) { r.ReadPoint(); }},
        {"Bytes", 3, [](TuiReader& r) { r.ReadBytes(4); }},
        {"Skip", 3, [](TuiReader& r) { r.Skip(4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray data(2 + c.available, '\x01');
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        TuiReader r(&buffer);
        r.ReadWord(); // the failure happens at offset 2
        try {
            c.read(r);
            ADD_FAILURE() << "no error";
        } catch (const EuiStreamError& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.what))) << e.what();
            EXPECT_TRUE(e.Message().contains(QLatin1String("offset 2 "))) << e.what();
        }
    }
}

TEST(Stream, HostileStringCountsAreRefusedBeforeAllocating)
{
    struct Case { const char* hex; } cases[] = {
        {"ffffffff"},          // negative
        {"00000080"},          // most negative
        {"ffffff7f"},          // 2^31-1 characters in an 8-byte stream
        {"030000004100420043"}, // 3 characters, 2.5 present
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        QByteArray data = StreamHex(c.hex);
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_THROW(TuiReader(&buffer).ReadWideString(), EuiStreamError);
    }
    for (const char* hex : {"ffffffff", "0a000000414243"}) {
        QByteArray data = StreamHex(hex);
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_THROW(TuiReader(&buffer).ReadAnsiString(), EuiStreamError) << hex;
    }
}

TEST(Stream, HostileCountOnSequentialDeviceDoesNotAllocateIt)
{
    // A sequential device cannot tell its size: the reader must read what
    // really arrives instead of reserving the declared count.
    struct Sequential : QBuffer
    {
        using QBuffer::QBuffer;
        bool isSequential() const override { return true; }
    };
    QByteArray data = StreamHex("ffffff7f41004200");
    Sequential device(&data);
    device.open(QIODevice::ReadOnly);
    EXPECT_THROW(TuiReader(&device).ReadWideString(), EuiStreamError);
}

} // namespace
