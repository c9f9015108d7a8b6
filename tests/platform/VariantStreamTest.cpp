#include "platform/Currency.h"
#include "platform/Exception.h"
#include "platform/VariantStream.h"

#include <QBuffer>
#include <cstring>
#include <gtest/gtest.h>

namespace {

QByteArray Written(const TuiVariant& v)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TuiWriter w(&buffer);
    uiWriteVariant(w, v);
    return buffer.data();
}

TuiVariant ReadFrom(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TuiReader r(&buffer);
    TuiVariant v = uiReadVariant(r);
    EXPECT_TRUE(r.AtEnd());
    return v;
}

// A stream that claims a terabyte but holds only its first bytes, like a
// huge or damaged file that ends early.
class TClaimingDevice : public QIODevice
{
public:
    explicit TClaimingDevice(QByteArray AData) : FData(std::move(AData)) {}
    qint64 size() const override { return qint64(1) << 40; }

protected:
    qint64 readData(char* AData, qint64 AMax) override
    {
        const qint64 n = qBound<qint64>(0, qint64(FData.size()) - pos(), AMax);
        std::memcpy(AData, FData.constData() + pos(), size_t(n));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray FData;
};

TEST(VariantStream, TagsAndPayloads)
{
    const struct
    {
        TuiVariant Value;
        const char* Hex;
    } cases[] = {
        {TuiVariant::Null(), "00"},
        {TuiVariant(), "0d"},
        {TuiVariant(true), "09"},
        {TuiVariant(false), "08"},
        {TuiVariant(5), "0205"},
        {TuiVariant(-1), "02ff"},
        {TuiVariant(300), "032c01"},
        {TuiVariant(70000), "0470110100"},
        {TuiVariant(qint64(1) << 40), "130000000000010000"},
        {TuiVariant(1.0), "050000000000000080ff3f"},
        {TuiVariant(1.5f), "0f0000c03f"},
        {TuiVariant(TCurrency::FromRaw(15000)), "10983a000000000000"},
        {TuiVariant::FromDate(1.0), "11000000000000f03f"},
        {TuiVariant("Ab"), "120200000041006200"},
        {TuiVariant::FromArray({TuiVariant(1), TuiVariant("x")}), "010202020112010000007800"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Written(c.Value).toHex(), QByteArray(c.Hex)) << c.Hex;
        EXPECT_EQ(ReadFrom(QByteArray::fromHex(c.Hex)), c.Value) << c.Hex;
    }
}

TEST(VariantStream, ReadOnlyKindsAndTypes)
{
    // Narrow and long integers read back as Integer and Int64 variants.
    EXPECT_EQ(ReadFrom(Written(TuiVariant::FromByte(200))), TuiVariant(200));
    EXPECT_EQ(ReadFrom(Written(TuiVariant::FromLongWord(4000000000u))), TuiVariant(qint64(4000000000LL)));
    // 8-bit texts are in code page 1251.
    EXPECT_EQ(ReadFrom(QByteArray::fromHex("0603cff0e8")), TuiVariant(QString::fromUtf8("При")));
    EXPECT_EQ(ReadFrom(QByteArray::fromHex("0c0200000041b9")), TuiVariant(QString::fromUtf8("A№")));
    EXPECT_THROW(Written(TuiVariant::FromError(2)), EuiStreamError);
    EXPECT_THROW(Written(TuiVariant::CreateArray2D(1, 1)), EuiStreamError);
}

TEST(VariantStream, HostileRecordsRaise)
{
    const char* cases[] = {
        "07",               // an identifier tag has no place here
        "",                 // nothing
        "04ffff",           // truncated integer
        "0104ffffff7f02",   // count far beyond the data
        "0102ff",           // negative count
        "01120000000000",   // a count that is no integer
        "12ffffff7f",       // string longer than the data
    };
    for (const char* hex : cases)
        EXPECT_THROW(ReadFrom(QByteArray::fromHex(hex)), EuiStreamError) << hex;

    // Arrays nested far deeper than any record needs stop with an error.
    QByteArray deep;
    for (int i = 0; i < 100000; ++i)
        deep += QByteArray::fromHex("010201");
    deep += QByteArray::fromHex("0d");
    EXPECT_THROW(ReadFrom(deep), EuiStreamError);

    // Nested arrays that each claim every byte of a huge stream allocate by
    // what they hold, not by what they declare.
    TClaimingDevice huge(QByteArray::fromHex("01130000000080000000") + QByteArray::fromHex("01130000000080000000"));
    huge.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    TuiReader hugeReader(&huge);
    EXPECT_THROW(uiReadVariant(hugeReader), EuiStreamError);

    QByteArray nested = QByteArray::fromHex("0d");
    for (int i = 0; i < 3; ++i)
        nested.prepend(QByteArray::fromHex("010201"));
    const TuiVariant v = ReadFrom(nested);
    EXPECT_EQ(v.ArrayItem(0).ArrayItem(0).ArrayItem(0), TuiVariant());
    EXPECT_EQ(Written(v), nested);
}

} // namespace
