// Base64: RFC 4648 vectors, white space, padding rules and the streaming encoder.
#include "platform/Base64.h"
#include "platform/Exception.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(Base64, Rfc4648Vectors)
{
    // Lengths 1 to 6 go twice through the three endings: two padding signs, one and none.
    const char* vectors[][2] = {{"f", "Zg=="},     {"fo", "Zm8="},     {"foo", "Zm9v"},
                                {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& v : vectors) {
        EXPECT_EQ(gmBase64BytesToString(v[0]), QLatin1String(v[1]));
        EXPECT_EQ(gmBase64StringToBytes(QString::fromLatin1(v[1])), QByteArray(v[0]));
    }
    // Every byte value, zero and those above 127 included. 256 is 85 * 3 + 1, so the text also
    // ends in padding.
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    EXPECT_EQ(gmBase64StringToBytes(gmBase64BytesToString(all)), all);
}

TEST(Base64, WhiteSpaceIsSkipped)
{
    EXPECT_EQ(gmBase64StringToBytes(u"Zm9v\r\nYmFy\n"), "foobar");
    // White space may split a group of four and even stand between the padding signs.
    EXPECT_EQ(gmBase64StringToBytes(u" Zm 9v\tYg =\n= "), "foob");
}

TEST(Base64, MalformedTextRaises)
{
    // A text that ends within a group is a length error, and a wrong character inside a group is a
    // character error. "YWI==" is a full group and a lone "=", hence the length message.
    struct TCase
    {
        const char16_t* Text;
        const char* Message;
    } cases[] = {
        {u"YQ=", "Bad Base64 char array length"}, {u"YQ=x", "Bad Base64 char"}, {u"YQ===", "Bad Base64 char"},
        {u"Y=Q=", "Bad Base64 char"},            {u"YWJ", "Bad Base64 char array length"},
        {u"YWJjY===", "Bad Base64 char"},         {u"YWI==", "Bad Base64 char array length"},
    };
    for (const TCase& c : cases) {
        try {
            gmBase64StringToBytes(c.Text);
            // Reached only when nothing was raised.
            ADD_FAILURE() << QString::fromUtf16(c.Text).toStdString();
        } catch (const EgmBase64FormatException& e) {
            EXPECT_EQ(e.Message(), c.Message) << QString::fromUtf16(c.Text).toStdString();
        }
    }
    // A character outside the alphabet and an empty text raise a different class from the format
    // errors above.
    EXPECT_THROW(gmBase64StringToBytes(u"YQ*="), EgmBase64ArgumentException);
    EXPECT_THROW(gmBase64StringToBytes(u""), EgmBase64ArgumentException);
    EXPECT_THROW(gmBase64BytesToString(QByteArrayView()), EgmException);
}

// Keeps each WriteChars call as a piece of its own, so the tests see when output is written as
// well as what.
class TTestEncoder : public TgmBase64Encoder
{
public:
    QStringList Pieces;

protected:
    void WriteChars(const char16_t* chars, qsizetype index, qsizetype count) override
    {
        Pieces << QString::fromUtf16(chars + index, count);
    }
};

TEST(Base64, StreamingEncoder)
{
    TTestEncoder e;
    // 57 bytes fill a line of 57 / 3 * 4 = 76 characters. The 58th is held back until Flush, which
    // pads it to "eA==".
    const QByteArray data(58, 'x');
    e.Encode(data, 0, 58);
    ASSERT_EQ(e.Pieces.size(), 1);
    EXPECT_EQ(e.Pieces[0].size(), 76);
    e.Flush();
    ASSERT_EQ(e.Pieces.size(), 2);
    EXPECT_EQ(e.Pieces[1], "eA==");
    // Bytes split over calls give the same text as one call.
    TTestEncoder split;
    split.Encode("fo", 0, 1);
    split.Encode("fo", 1, 1);
    split.Encode("obar", 0, 4);
    split.Flush();
    EXPECT_EQ(split.Pieces.join(QString()), "Zm9vYmFy");
    EXPECT_THROW(split.Encode("abc", -1, 1), EuiArgumentOutOfRange);
    // Index 1 plus count 3 passes the end of three bytes.
    EXPECT_THROW(split.Encode("abc", 1, 3), EuiArgumentOutOfRange);
    EXPECT_THROW(split.Encode(QByteArrayView(), 0, 0), EgmException);
}

} // namespace
