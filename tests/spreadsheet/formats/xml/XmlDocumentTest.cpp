// The XML tree and its forgiving parser: the parser's keep-and-drop rules,
// escaping in both directions, the typed accessors, the writer's layout and
// hostile input (deep nesting, unclosed markers).
#include "platform/Exception.h"
#include "spreadsheet/formats/xml/XmlDocument.h"
#include "spreadsheet/formats/xml/XmlHelper.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <limits>

#include <ostream>

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the global
// namespace beside TgmXMLString and not move into the anonymous one below. Failed comparisons then
// show the quoted text.
void PrintTo(const TgmXMLString& s, std::ostream* os)
{
    *os << '"' << s.ToByteArray().toStdString() << '"';
}

namespace {

// The caller owns the document and must keep it alive for as long as it uses node pointers taken
// from Root(), which is why the tests hold the result in a local.
std::unique_ptr<TgmXMLDocument> Parse(const QByteArray& text)
{
    auto doc = std::make_unique<TgmXMLDocument>();
    doc->LoadFromString(text);
    return doc;
}

QByteArray Save(TgmXMLDocument& doc)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // SaveToStream writes to a device that is already open, so the buffer is opened first.
    buffer.open(QIODevice::WriteOnly);
    doc.SaveToStream(buffer);
    return bytes;
}

QByteArray FirstText(const QByteArray& xml)
{
    auto doc = Parse(xml);
    return doc->Root()->First() ? doc->Root()->First()->Text().ToByteArray() : QByteArray("<none>");
}

// White space made only of spaces is kept, while a run with line breaks and tabs is dropped unless
// xml:space="preserve" is set. Comments stay in the text verbatim, CDATA markers vanish but
// entities inside them are still decoded. Decoding runs once, so "&amp;lt;" becomes "&lt;" and not
// "<". References that name no character, such as the surrogate &#xD800;, stay as written, as do
// unknown entities and _x0100_, whereas &#300; (0x12C) becomes the UTF-8 bytes C4 AC.
TEST(XmlParser, ElementTextRules)
{
    struct TCase
    {
        const char* Xml;
        // A QByteArray because the last row expects a NUL inside the text: six bytes of "&nbsp;",
        // the NUL and "x" make 8, and the explicit length stops the constructor from ending at the
        // NUL.
        QByteArray Text;
    } cases[] = {
        {"<a>  </a>", "  "},
        {"<a>\n\t</a>", ""},
        {"<a xml:space=\"preserve\">\n\t</a>", "\n\t"},
        {"<a xml:space=\"PRESERVE\">  </a>", "  "},
        {"<a>x<b/>y</a>", "x"},
        {"<a>1<!--c-->2</a>", "1<!--c-->2"},
        {"<a><![CDATA[a<b&amp;]]></a>", "a<b&"},
        {"<a>a &amp;lt; b</a>", "a &lt; b"},
        {"<a>&#65;&#x42;&#x10FFFF;&#300;&#xD800;</a>", "AB\xF4\x8F\xBF\xBF\xC4\xAC&#xD800;"},
        {"<a>_x005F_x0041_ _x0041_ _x0100_</a>", "_x0041_ A _x0100_"},
        {"<a>&nbsp;&#;x</a>", QByteArray("&nbsp;\0x", 8)},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FirstText(c.Xml), c.Text) << c.Xml;
}

TEST(XmlParser, TextFollowingAnElementIsKeptBesideTheElementText)
{
    auto doc = Parse("<a>abc<B>def</B>ghi<c/> jk <d/>\n\t</a>");
    TgmXMLNode* a = doc->Root()->First();
    // Asserted, not just expected, because GetItem throws on an index past the end.
    ASSERT_EQ(a->Count(), 3);
    // Text() holds only what comes before the first child. Text after a child belongs to that
    // child as its FollowingText, so "ghi" is found on B and " jk " on c.
    EXPECT_EQ(a->Text().ToByteArray(), "abc");
    EXPECT_EQ(a->GetItem(0)->Text().ToByteArray(), "def");
    EXPECT_EQ(a->GetItem(0)->FollowingText().ToByteArray(), "ghi");
    EXPECT_EQ(a->GetItem(1)->FollowingText().ToByteArray(), " jk ");
    // Indentation is not content.
    EXPECT_TRUE(a->GetItem(2)->FollowingText().IsEmpty());
    EXPECT_TRUE(a->FollowingText().IsEmpty());
    // Written back in place, escaped like element text.
    a->GetItem(1)->SetFollowingText("<&>");
    // The new text replaces " jk ", and nothing stands between <d/> and </a> because the line
    // break and tab there were dropped while parsing.
    EXPECT_TRUE(Save(*doc).contains("<a>abc<B>def</B>ghi<c/>&lt;&amp;&gt;<d/></a>")) << Save(*doc).constData();
}

TEST(XmlParser, TagsAttributesAndStructure)
{
    // One input gathers the oddities the parser tolerates: a byte order mark, single-quoted,
    // unquoted and valueless attributes, a closing tag of the wrong name and a DOCTYPE in the
    // middle of the content.
    auto doc = Parse("\xEF\xBB\xBF<?xml version=\"1.0\"?><r a='1' b=2 c><x:b>t</x:c><d/><!DOCTYPE z><e q=\"a>b\"/></r>");
    TgmXMLNode* r = doc->Root()->First();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(doc->Root()->Count(), 1);
    EXPECT_EQ(r->Name(), "r");
    ASSERT_EQ(r->Attributes().Count(), 3);
    // Attribute lookup ignores case: "A" finds a.
    EXPECT_EQ(r->Attributes().GetValue("A"), "1");
    EXPECT_EQ(r->Attributes().GetValue("b"), "2");
    EXPECT_TRUE(r->HasAttribute("c"));
    // The default is for absent attributes only. An attribute present without a value yields an
    // empty string.
    EXPECT_EQ(r->Attributes().GetValue("c", "dflt"), "");
    // A closing tag of another name closes the open element.
    ASSERT_EQ(r->Count(), 3);
    EXPECT_EQ(r->GetItem(0)->Name(), "x:b");
    EXPECT_EQ(r->GetItem(0)->Text(), "t");
    // The scope includes its colon, so scope and bare name joined give the full name back.
    EXPECT_EQ(r->GetItem(0)->NameScope(), "x:");
    EXPECT_EQ(r->GetItem(0)->NameWithoutNameScope(), "b");
    EXPECT_EQ(r->GetItem(1)->Name(), "d");
    // ">" inside a quoted value ends the value.
    EXPECT_EQ(r->GetItem(2)->Attributes().GetValue("q"), "a");
    // Levels count from the top element, whose children are at level 1.
    EXPECT_EQ(r->GetItem(2)->Level(), 1);
    EXPECT_EQ(r->GetItem(2)->Index(), 2);
    EXPECT_THROW(r->GetItem(3), EuiArgumentOutOfRange);
    TgmXMLNode* found = nullptr;
    // The path starts below the document root, takes one name per level and ignores case, so {"R",
    // "D"} reaches r and then d.
    EXPECT_TRUE(doc->FindChild({"R", "D"}, found));
    EXPECT_EQ(found, r->GetItem(1));
    EXPECT_FALSE(doc->FindChild({"r", "zz"}, found));
}

TEST(XmlParser, BytesMovedInAreParsedInPlace)
{
    QByteArray text("<a x=\"v&amp;w\"><b>text</b></a>");
    // Taken before the move. Moving a QByteArray hands over its heap block, so these two addresses
    // still frame the bytes once the document holds them.
    const char* begin = text.constData();
    const char* end = begin + text.size();
    TgmXMLDocument doc;
    doc.LoadFromBytes(std::move(text));
    const TgmXMLNode* a = doc.Root()->First();
    ASSERT_NE(a, nullptr);
    // The values are views into the very bytes handed over, decoded there.
    const TgmXMLString& value = a->Attributes().Find("x")->Value();
    // Decoding only shortens here, from the 7 bytes of "v&amp;w" to the 3 of "v&w", so the result
    // fits where the source stood.
    EXPECT_EQ(value, TgmXMLString("v&w"));
    EXPECT_TRUE(value.Data() >= begin && value.Data() < end);
    const TgmXMLString& inner = a->First()->Text();
    EXPECT_EQ(inner, TgmXMLString("text"));
    EXPECT_TRUE(inner.Data() >= begin && inner.Data() < end);

    // A shared array is copied first, so the caller's bytes stay as they were.
    const QByteArray shared("<a x=\"&lt;\"/>");
    doc.LoadFromBytes(shared);
    EXPECT_EQ(doc.Root()->First()->Attributes().Find("x")->Value(), TgmXMLString("<"));
    EXPECT_EQ(shared, QByteArray("<a x=\"&lt;\"/>"));
    // Each load replaces the previous tree, and empty input leaves a root with no element.
    doc.LoadFromBytes(QByteArray());
    EXPECT_EQ(doc.Root()->First(), nullptr);
}

TEST(XmlParser, MalformedInputStopsQuietly)
{
    // A "<" inside a tag stops parsing; surplus closing tags end it too.
    auto doc = Parse("<a><b x=\"1\" <c/></b></a>");
    ASSERT_NE(doc->Root()->First(), nullptr);
    // The broken element b itself is kept; only what follows the stray "<" is lost.
    EXPECT_EQ(doc->Root()->First()->Count(), 1);
    doc = Parse("<a/></a></a><b/>");
    // <a/> is already closed, so the first </a> is surplus and <b/> after it is never read.
    EXPECT_EQ(doc->Root()->Count(), 1);
    doc = Parse("<a><b><c>unclosed");
    // Elements still open at the end of input stay in the tree.
    EXPECT_EQ(doc->Root()->First()->First()->First()->Name(), "c");
    // Constructs cut off in the middle, and tags without a proper name, must end the parse without
    // an exception.
    for (const char* junk : {"", "<", "<!--", "<![CDATA[", "<?", "'", "<a b='", "</", "<a =x>", "<>"})
        EXPECT_NO_THROW(Parse(junk)) << junk;
}

TEST(XmlParser, DeclarationEncoding)
{
    auto doc = Parse("<?xml version=\"1.1\" encoding=\"windows-1251\"?><\xC8\xEC\xFF \xE0=\"\xC0&amp;\">\xCF\xF0\xE8</\xC8\xEC\xFF>");
    TgmXMLNode* e = doc->Root()->First();
    // The declared encoding is kept as the document's own, though the values and texts in the tree
    // are now UTF-8.
    EXPECT_EQ(doc->Encoding(), "windows-1251");
    EXPECT_EQ(doc->Version(), "1.1");
    // Names stay raw bytes; values and texts are converted to UTF-8.
    EXPECT_EQ(e->Name(), "\xC8\xEC\xFF");
    // Byte C0 is "А" in windows-1251. The attribute is reached through First() because its name is
    // a raw, unconverted byte.
    EXPECT_EQ(e->Attributes().First()->Value().ToString(), QString::fromUtf8("А&"));
    EXPECT_EQ(e->TextAsString(), QString::fromUtf8("При"));
    doc = Parse("<?xml version=\"1.1\" encoding=\"windows-1251\"?><?pi x?><a>\xC0</a>");
    // A second processing instruction after the declaration puts encoding and version back to
    // their defaults, so the byte C0 in the text below is left unconverted.
    EXPECT_EQ(doc->Encoding(), "UTF-8");
    EXPECT_EQ(doc->Version(), "1.0");
    EXPECT_EQ(doc->Root()->First()->Text(), "\xC0");
}

TEST(XmlHelper, EncodeAndDecode)
{
    // Text that already looks like an escape gets its first underscore written as _x005F_. Without
    // that, reading it back would turn it into "A".
    EXPECT_EQ(TgmXMLHelper::EncodeString(TgmXMLString("_x0041_"), false), "_x005F_x0041_");
    EXPECT_EQ(TgmXMLHelper::EncodeString(TgmXMLString("a\x01" "b"), false), "a_x0001_b");
    // With the flag set, CR and LF each become one space, so CR LF gives two. Without it they are
    // written as character references and survive a round trip, as the next check shows.
    EXPECT_EQ(TgmXMLHelper::EncodeString(TgmXMLString("a\r\nb\t\"'<>&"), true), "a  b&#9;&quot;&apos;&lt;&gt;&amp;");
    EXPECT_EQ(TgmXMLHelper::EncodeString(TgmXMLString("a\r\nb"), false), "a&#13;&#10;b");
    // Only an underscore, x, four hex digits and an underscore count as an escape, so _x12_ needs
    // no protection.
    EXPECT_EQ(TgmXMLHelper::EncodeString(TgmXMLString("_x12_ _xABCD_"), false), "_x12_ _x005F_xABCD_");
    // Everything the encoder writes decodes back to the original bytes.
    QByteArray all;
    // Every byte except NUL, in an order that is not valid UTF-8, so the encoder and decoder may
    // not depend on well-formed text.
    for (int i = 1; i < 256; ++i)
        all.append(char(i));
    all.append("_x0041_ &amp; _x005F_ &#65;");
    const TgmXMLString original(all);
    // The flag is false here because folding line breaks to spaces could not be undone.
    EXPECT_EQ(TgmXMLHelper::DecodeString(TgmXMLHelper::EncodeString(original, false)), original);
    EXPECT_EQ(TgmXMLHelper::DecodeString(TgmXMLString("&amp;lt;")), "&lt;");
}

TEST(XmlHelper, FloatsReadAsTheStandardConversionReadsThem)
{
    // Bit for bit the value std::from_chars gives, on texts near the edges of
    // the fast road (2^53, 19 digits, 22 decimals) and on hard roundings.
    auto expectSame = [](const std::string& text) {
        double expected = 0;
        // from_chars accepts a valid prefix and also "inf" and "nan". The check on ptr therefore
        // demands that the whole text was used, and isfinite rules out the non-numbers. Both 1e400
        // and 1e-400 come back as out of range, so both must be refused.
        const auto res = std::from_chars(text.data(), text.data() + text.size(), expected);
        const bool valid = res.ec == std::errc() && res.ptr == text.data() + text.size() && std::isfinite(expected);
        double value = 12345;
        // ASSERT returns from the lambda only, so the remaining texts are still tried.
        ASSERT_EQ(gmXMLTryStrToFloat(QByteArrayView(text.data(), qsizetype(text.size())), value), valid) << text;
        if (valid) {
            // Bits are compared because == would accept 0.0 for -0.0.
            EXPECT_EQ(std::bit_cast<quint64>(value), std::bit_cast<quint64>(expected)) << text;
        }
    };
    // 9007199254740993 is 2^53 + 1, halfway between two doubles, and must round to the even
    // neighbour 9007199254740992.
    for (const char* text :
         {"0", "-0", "0.0", "-0.0", "1", "0.1", "0.2", "0.3", "100.25", "-3.5", "00.5", "123456789.123456789",
          "9007199254740992", "9007199254740993", "9007199254740991.5", "900719925474099.3", "1234567890123456789",
          "12345678901234567890", "0.0000000000000000000001", "0.00000000000000000000001", "4503599627370497.5",
          "2.2250738585072011", "2.2250738585072014", "1.7976931348623157", "0.30000000000000004",
          "0.1000000000000000055511151231257827", "5.", ".5", "1e3", "-1.25e2", "1e-400", "1e400", "inf", "nan",
          "-", "1.2.3", "1-2", "0x10", "1 2", "", "+", "--1"})
        expectSame(text);
    // Random values written the ways programs write them: shortest, 15 and
    // 17 significant digits, and fixed with few decimals.
    std::mt19937_64 random(18);
    std::uniform_int_distribution<int> exponent(-30, 30);
    std::uniform_real_distribution<double> unit(-10, 10);
    // The longest text comes from "%.6f" near 10 * 10^30: a sign, at most 32 digits, the point and
    // six decimals, 40 characters and a NUL.
    char buffer[64];
    for (int i = 0; i < 20000; ++i) {
        const double number = unit(random) * std::pow(10.0, exponent(random));
        // to_chars writes no terminating NUL, so the string is built from the end pointer it
        // returns.
        const auto end = std::to_chars(buffer, buffer + sizeof(buffer), number).ptr;
        expectSame(std::string(buffer, end));
        // Tiny negative numbers print as "-0.00" with "%.2f", which brings the sign of zero into
        // the test again.
        for (const char* format : {"%.15g", "%.17g", "%.2f", "%.6f"}) {
            std::snprintf(buffer, sizeof(buffer), format, number);
            expectSame(buffer);
        }
    }
    // A sign of its own is taken; white space is not.
    double value = 0;
    // from_chars takes no leading plus, so this form cannot go through expectSame and is checked
    // by itself.
    EXPECT_TRUE(gmXMLTryStrToFloat("+2.5", value));
    EXPECT_EQ(value, 2.5);
    EXPECT_FALSE(gmXMLTryStrToFloat(" 2.5", value));
}

TEST(XmlHelper, BooleansAndNumbers)
{
    // Any of these non-zero integers or spellings of "true" counts as true; text that is neither,
    // like "yes", is false and raises nothing.
    for (const char* t : {"1", "-5", "TRUE", "true"})
        EXPECT_TRUE(TgmXMLHelper::DecodeBoolean(t)) << t;
    for (const char* t : {"yes", "", "0", "false"})
        EXPECT_FALSE(TgmXMLHelper::DecodeBoolean(t)) << t;
    TgmXMLNodeAttribute a(TgmXMLString("x"), TgmXMLString("True"));
    EXPECT_EQ(a.ValueAsInteger(), 1);
    a.SetValue("abc");
    EXPECT_THROW(a.ValueAsInteger(), EgmXMLConvertError);
    EXPECT_THROW(a.ValueAsFloat(), EgmXMLConvertError);
    a.SetValue("-1.25e2");
    EXPECT_DOUBLE_EQ(a.ValueAsFloat(), -125);
    // Numbers carry at most 15 significant digits, so 0.1f widened to double ends at ...1490116.
    // 123456789012345 still fits as plain digits, while 1e15 would need 16 and switches to an
    // exponent. On the small side -0.00001 stays plain and 1.5e-6 does not.
    struct TFloat
    {
        double Value;
        const char* Text;
    } floats[] = {{0.5, "0.5"}, {double(0.1f), "0.100000001490116"}, {1e20, "1E20"}, {1.5e-6, "1.5E-6"},
                  {123456789012345.0, "123456789012345"}, {1e15, "1E15"}, {-0.00001, "-0.00001"}, {100, "100"}};
    for (const TFloat& f : floats)
        EXPECT_EQ(gmXMLFloatToStr(f.Value), f.Text);
    TgmXMLDocument doc;
    TgmXMLNode* n = doc.AddChild("n");
    n->Attributes().SetValueAsInteger("i", 42);
    EXPECT_EQ(n->Attributes().GetValueAsInteger("i", 7), 42);
    n->Attributes().SetValue("i", "x");
    // Through the collection an unreadable number falls back to the default, unlike ValueAsInteger
    // above, which throws.
    EXPECT_EQ(n->Attributes().GetValueAsInteger("i", 7), 7);
    // A three-state value: 0 and 1 are written out, 2 stands for "not given". Reading a missing
    // attribute returns 2, and setting 2 removes the attribute.
    EXPECT_EQ(n->Attributes().GetValueAsDefaultBoolean("missing"), 2);
    n->Attributes().SetValueAsDefaultBoolean("b", 1);
    EXPECT_EQ(n->Attributes().GetValue("b"), "1");
    n->Attributes().SetValueAsDefaultBoolean("b", 2);
    EXPECT_FALSE(n->HasAttribute("b"));
}

TEST(XmlDateTime, ParseAndFormat)
{
    // One object is parsed into repeatedly, so Parse must set each field afresh and leave nothing
    // from the text before.
    TgmXMLDateTime dt;
    dt.Parse(u"2020-03-04");
    EXPECT_EQ(dt.Hour, 0);
    EXPECT_EQ(dt.Day, 4);
    dt.Parse(u"2020-03-04T05:06:07.5");
    // The digits are a decimal fraction of a second: ".5" is 500 ms, not 5.
    EXPECT_EQ(dt.Millisecond, 500);
    dt.Parse(u"2020-03-04T05:06:07Z");
    EXPECT_TRUE(dt.IsUTC);
    EXPECT_EQ(dt.Hour, 5);
    dt.Parse(u"2020-03-04T01:06:07+02:00");
    EXPECT_TRUE(dt.IsUTC);
    // The offset is subtracted to reach UTC: 01:06 at +02:00 is 23:06 on the day before.
    EXPECT_EQ(dt.Day, 3);
    EXPECT_EQ(dt.Hour, 23);
    try {
        dt.Parse(u"2020/03/04");
        // Reached only if Parse did not throw.
        FAIL();
    } catch (const EgmXMLUnexpectedToken& e) {
        EXPECT_EQ(e.Message(), "Unexpected token was founded (\"/\" in \"2020/03/04\")");
    }
    try {
        dt.Parse(u"2020-03");
        FAIL();
    } catch (const EgmXMLUnexpectedToken& e) {
        // Running out of text is reported as an unexpected character number 0.
        EXPECT_EQ(e.Message(), "Unexpected token was founded (\"#0\" in \"2020-03\")");
    }
    dt.Assign(gmXMLEncodeDateTime(2020, 3, 4, 5, 6, 7, 8), false);
    EXPECT_EQ(dt.ToString(), "2020-03-04T05:06:07.008");
    // Dates are days counted from 1899-12-30, so 1900-01-01 is 2 and noon adds one half.
    EXPECT_DOUBLE_EQ(gmXMLEncodeDateTime(1900, 1, 1, 12, 0, 0, 0), 2.5);
    // Parse checks the syntax only. That February has no 30th day comes out in ToDateTime.
    dt.Parse(u"2020-02-30");
    EXPECT_THROW(dt.ToDateTime(), EgmXMLConvertError);
}

// Fields too large for their place are impossible dates, not numbers that
// wrap round into plausible ones, and values outside the calendar refuse.
TEST(XmlDateTime, OversizedFieldsAndValuesAreRefused)
{
    // Cut to 16 bits these would look valid: 67556 - 65536 is 2020, 65537 becomes 1, 65570 becomes
    // 34 and 65536 becomes 0. Parse must still take them without raising; the refusal belongs to
    // ToDateTime.
    for (const char16_t* text : {u"67556-01-01", u"2020-65537-01", u"2020-01-65537", u"2020-01-01T65536:00:00",
                                 u"2020-01-01T00:65570:00", u"2020-01-01T00:00:65536"}) {
        TgmXMLDateTime dt;
        dt.Parse(text);
        EXPECT_THROW(dt.ToDateTime(), EgmXMLConvertError) << QString::fromUtf16(text).toStdString();
    }
    // The last two values are one day outside the calendar on either side: 9999-12-31 is 2958465
    // and 0001-01-01 is -693593.
    for (double value : {1e300, -1e20, std::nan(""), std::numeric_limits<double>::infinity(), 2958466.0, -693594.0}) {
        TgmXMLDateTime dt;
        EXPECT_THROW(dt.Assign(value, false), EgmXMLConvertError) << value;
    }
    TgmXMLDateTime dt;
    // The two ends of the range themselves must still be accepted.
    dt.Assign(gmXMLEncodeDateTime(9999, 12, 31, 23, 59, 59, 999), false);
    EXPECT_EQ(dt.ToString(), "9999-12-31T23:59:59.999");
    dt.Assign(gmXMLEncodeDateTime(1, 1, 1, 0, 0, 0, 0), false);
    EXPECT_EQ(dt.ToString(), "0001-01-01T00:00:00.000");
}

// The form the readers of cell values use: false for every text Parse or
// ToDateTime refuses, with the value left alone.
TEST(XmlDateTime, TryDecodeAnswersInsteadOfRaising)
{
    double value = -1;
    // Spaces and line breaks around the text are ignored.
    EXPECT_TRUE(gmXMLTryDecodeDateTime(" 2024-01-02T12:00:00\n", value));
    EXPECT_DOUBLE_EQ(value, 45293.5);
    EXPECT_TRUE(gmXMLTryDecodeDateTime("2024-01-02", value));
    EXPECT_DOUBLE_EQ(value, 45293);
    for (const char* text : {"", "abc", "2024/01/02", "2024-01", "2024-02-30", "2024-01-02T12:00:00x",
                             "2020-01-01T65536:00:00"}) {
        // Set again for each text, so that a failed call which wrote to the value would show.
        value = -1;
        EXPECT_FALSE(gmXMLTryDecodeDateTime(text, value)) << text;
        EXPECT_EQ(value, -1) << text;
    }
}

// Date cells of worksheets: the shorter forms spreadsheet files write are
// read, a zone offset keeps the clock time as written, and what strict XML
// refuses for them is still refused here (seconds are 1/86400 of a day).
TEST(XmlDateTime, WorksheetSyntaxReadsTheFormsOfDateCells)
{
    // Hour 24 is midnight of the next day, so 2024-12-31T24:00 gives 45658, which is 2025-01-01,
    // but 24:00:01 is refused. 1900 was no leap year, so its February 29 is refused too.
    constexpr double kSecond = 1.0 / 86400;
    const struct {
        const char* Text;
        double Value; // NAN: refused
    } cases[] = {
        {"2024-01-02", 45293},
        {"2024-01-02T12:00:00", 45293.5},
        {"2024-01-02T12:00", 45293.5},
        {"2024-01-02T12", 45293.5},
        {"2024-01-02 12:00:00", 45293.5},
        {"2024-01-02t12:00:00", 45293.5},
        {"2024-01-02T24:00:00", 45294},
        {"2024-01-02T24:00", 45294},
        {"2024-12-31T24:00", 45658},
        {"2024-01-02T12:00:00.5", 45293.5 + 0.5 * kSecond},
        {"2024-01-02T12:00:00,5", 45293.5 + 0.5 * kSecond},
        {"2024-01-02T12:00:00Z", 45293.5},
        {"2024-01-02T12:00Z", 45293.5},
        {"2024-01-02T12:00:00+03:00", 45293.5},
        {"2024-01-02T12:00:00-0130", 45293.5},
        {"2024-01-02T12:00:00+03", 45293.5},
        {"  2024-01-02T12:00:00  ", 45293.5},
        {"1899-12-30", 0},
        {"9999-12-31T23:59:59.999", 2958465 + (86399.999 * kSecond)},
        {"1900-02-29", NAN},
        {"2024-1-2x", NAN},
        {"2024-01-02T", NAN},
        {"12:00:00", NAN},
        {"2024-02-30", NAN},
        {"2024-01-02T24:00:01", NAN},
        {"2024-01-02T25:00:00", NAN},
        {"2024-01-02T12:60:00", NAN},
        {"2024-01-02T12:00:60", NAN},
        {"2024-01-02X12:00", NAN},
        {"2024-01-02T12:00:00 +03:00", NAN},
        {"2024-01-02T12:00:00+3", NAN},
    };
    for (const auto& c : cases) {
        double value = -1;
        const bool read = gmXMLTryDecodeDateTime(c.Text, value, TgmXMLDateTimeSyntax::Worksheet);
        // isnan is needed because NAN compares unequal even to itself.
        if (std::isnan(c.Value)) {
            EXPECT_FALSE(read) << c.Text;
            EXPECT_EQ(value, -1) << c.Text;
        } else {
            EXPECT_TRUE(read) << c.Text;
            // The tolerance of 1e-9 day is about 0.09 ms, fine enough to notice an error of one
            // millisecond.
            EXPECT_NEAR(value, c.Value, 1e-9) << c.Text;
        }
    }
    // Strict XML keeps its own reading of the same texts.
    double value = -1;
    EXPECT_FALSE(gmXMLTryDecodeDateTime("2024-01-02T12:00", value));
    EXPECT_FALSE(gmXMLTryDecodeDateTime("2024-01-02 12:00:00", value));
    EXPECT_FALSE(gmXMLTryDecodeDateTime("2024-01-02T24:00:00", value));
    EXPECT_TRUE(gmXMLTryDecodeDateTime("2024-01-02T12:00:00+03:00", value));
    // Strict reading applies the offset: 12:00 at +03:00 is 09:00 UTC, and 9/24 is 0.375. The
    // worksheet form gave 45293.5 for the same text.
    EXPECT_NEAR(value, 45293.375, 1e-9);
}

TEST(XmlWriter, DeclarationIndentAndEscapes)
{
    TgmXMLDocument doc;
    doc.SetStandalone("yes");
    TgmXMLNode* r = doc.AddChild("r");
    r->Attributes().Add("a", "x\r\ny\t\"<&");
    r->AddChild("e");
    TgmXMLNode* t = r->AddChild("t");
    t->SetText(" padded ");
    t->AddChild("u")->SetText("1<2");
    // Text with spaces at its ends makes the writer add xml:space="preserve" by itself. An element
    // without content closes as <e/>.
    EXPECT_EQ(Save(doc).toStdString(), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                         "<r a=\"x  y&#9;&quot;&lt;&amp;\"><e/><t xml:space=\"preserve\"> padded <u>1&lt;2</u></t></r>");
    doc.SetAutoIndent(true);
    // Each level adds a line break and one tab. No break goes between " padded " and <u>, where it
    // would become part of the text of t.
    EXPECT_EQ(Save(doc).toStdString(), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                         "<r a=\"x  y&#9;&quot;&lt;&amp;\">\r\n\t<e/>\r\n\t<t xml:space=\"preserve\"> padded "
                         "<u>1&lt;2</u>\r\n\t</t>\r\n</r>\r\n");
}

TEST(XmlWriter, RoundTripKeepsEveryByte)
{
    const QString texts[] = {
        QStringLiteral("plain"),
        QStringLiteral("  lead and trail\t"),
        QStringLiteral("line\r\nbreak\nand\rcr"),
        QStringLiteral("<&>\"'"),
        QStringLiteral("_x0041_ _x005F_ &amp;"),
        QString::fromUtf8("Кириллица ü 中文 \xF0\x9F\x98\x80"),
        QString(QChar(1)) + QStringLiteral("ctl") + QChar(31),
    };
    // Each string is stored both as text and as attribute value, since the two follow different
    // rules for line breaks.
    TgmXMLDocument doc;
    TgmXMLNode* root = doc.AddChild("root");
    for (const QString& text : texts) {
        TgmXMLNode* n = root->AddChild("t");
        n->SetTextAsString(text);
        n->Attributes().Add("v", text);
    }
    const QByteArray saved = Save(doc);
    auto back = Parse(saved);
    TgmXMLNode* n = back->Root()->First()->First();
    for (const QString& text : texts) {
        // Stops the test before a missing sibling is dereferenced.
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->TextAsString(), text);
        // Attribute values lose their line breaks to spaces by design.
        QString flat = text;
        flat.replace(u'\r', u' ').replace(u'\n', u' ');
        EXPECT_EQ(n->Attributes().GetValueAsString("v"), flat);
        n = n->Next();
    }
}

// The fixture was written by this writer and its tree dumped by Python's
// xml.etree (with the spreadsheet underscore escapes decoded): reading it
// must give the same tree.
QByteArray DumpTree(TgmXMLNode* root)
{
    QByteArray out;
    TgmXMLNode* n = root->First();
    // Walks the tree in document order without recursion: first child, else next sibling, else up
    // to the nearest ancestor that has one. The root itself is not printed, and neither are
    // following texts.
    while (n) {
        out += "E " + QByteArray::number(n->Level()) + " " + n->Name().ToByteArray() + "\n";
        // Percent-encoding keeps line breaks and other special bytes out of the dump, so each
        // record stays on one line. Spaces are exempt to keep it readable.
        for (TgmXMLNodeAttribute* a = n->Attributes().First(); a; a = a->Next())
            out += "A " + a->Name().ToByteArray() + "=" + a->Value().ToByteArray().toPercentEncoding(" ") + "\n";
        if (!n->Text().IsEmpty())
            out += "T " + n->Text().ToByteArray().toPercentEncoding(" ") + "\n";
        if (n->First()) {
            n = n->First();
            continue;
        }
        // Climbs until a sibling exists. Arriving at the root's own level with none left sets n to
        // null, which ends the outer loop.
        while (n && !n->Next())
            n = n->Parent() == root ? nullptr : n->Parent();
        if (n)
            n = n->Next();
    }
    return out;
}

TEST(XmlWriter, MatchesIndependentParser)
{
    QFile xml(GM_TEST_DATA_DIR "/xlsx/escapes.xml");
    QFile expected(GM_TEST_DATA_DIR "/xlsx/escapes.tree");
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    TgmXMLDocument doc;
    doc.LoadFromStream(xml);
    // The dumps are compared byte for byte, so record order and the final line break matter as
    // well.
    EXPECT_EQ(DumpTree(doc.Root()), expected.readAll());
}

TEST(XmlTree, DeepNestingIsIterative)
{
    // Deep enough that one stack frame per level in parsing, copying, saving or destroying would
    // risk exhausting the stack.
    constexpr int kDepth = 100000;
    QByteArray text;
    for (int i = 0; i < kDepth; ++i)
        text += "<n a=\"1\">";
    // Only the innermost element is closed; the others stay open and must still all be in the
    // tree.
    text += "leaf</n>";
    auto doc = Parse(text);
    TgmXMLNode* n = doc->Root();
    int depth = 0;
    while (n->First()) {
        n = n->First();
        ++depth;
    }
    EXPECT_EQ(depth, kDepth);
    EXPECT_EQ(n->Text(), "leaf");
    TgmXMLDocument copy;
    copy.AddChild("x")->Assign(*doc->Root()->First());
    QByteArray saved = Save(copy);
    EXPECT_TRUE(saved.contains("<n a=\"1\"><n a=\"1\">leaf</n></n>"));
    // The copy began as "x". A full count of "</n>" shows that Assign took over the name along
    // with the content.
    EXPECT_EQ(saved.count("</n>"), kDepth);
    // The source is a child of the target, so Assign must not free the target's old children
    // before it has finished with them.
    doc->Root()->First()->First()->Assign(*doc->Root()->First()->First()->First());
    // Destroying the deep tree is part of the test.
    doc.reset();
}

TEST(XmlParser, UnclosedMarkersStayLinear)
{
    // Each round opens a comment and a CDATA section that never close. Searching to the end for
    // each of the 400,000 markers in 2.6 million bytes would take hundreds of billions of steps.
    QByteArray text = "<a>";
    for (int i = 0; i < 200000; ++i)
        text += "<!--<![CDATA[";
    QElapsedTimer timer;
    timer.start();
    auto doc = Parse(text);
    // A generous limit that separates linear from quadratic time; it does not measure speed.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(doc->Root()->First()->Name(), "a");
}

TEST(XmlTree, PackedNodesWriteTheirBytes)
{
    TgmXMLPackableDocument doc;
    // AddChild returns the base node type. The cast relies on a packable document creating
    // packable nodes.
    TgmXMLPackableNode* a = static_cast<TgmXMLPackableNode*>(doc.AddChild("a"));
    a->AddChild("b")->Attributes().Add("x", 1);
    a->Pack();
    EXPECT_TRUE(a->IsPacked());
    // Packing turns the children into stored bytes, so none can be counted any more, yet saving
    // still writes <b x="1"/>. Changing a packed node raises an exception.
    EXPECT_EQ(a->Count(), 0);
    EXPECT_THROW(a->Attributes().Add("y"), EgmXMLInvalidOperation);
    // An empty version is left out of the declaration, while an empty encoding is written as
    // UTF-8.
    doc.SetVersion("");
    doc.SetEncoding("");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    doc.SaveToStream(buffer);
    EXPECT_EQ(bytes, "<?xml encoding=\"UTF-8\"?>\r\n<a><b x=\"1\"/></a>");
}

} // namespace
