// The pull parser must read markup exactly as the tree parser does (the
// sheet reader uses one for rows and the other for the rest of the part):
// each case is read by both and compared. Hostile input: deep nesting,
// entity declarations, unclosed markers.
#include "spreadsheet/formats/xml/XmlDocument.h"
#include "spreadsheet/formats/xml/XmlPullParser.h"

#include <QElapsedTimer>

#include <string>

#include <gtest/gtest.h>

namespace {

// The elements and attributes in document order, as "<name a=v>" and "</>".
QByteArray TreeEvents(const QByteArray& AXml)
{
    TgmXMLDocument doc;
    doc.LoadFromString(AXml);
    QByteArray out;
    // An explicit walk: no recursion for deep documents.
    const TgmXMLNode* node = doc.Root()->First();
    while (node) {
        out += '<' + node->Name().ToByteArray();
        for (const TgmXMLNodeAttribute* a = node->Attributes().First(); a; a = a->Next())
            out += ' ' + a->Name().ToByteArray() + '=' + a->Value().ToByteArray();
        out += '>';
        if (node->First()) {
            node = node->First();
            continue;
        }
        while (node) {
            out += "</>";
            if (node->Next()) {
                node = node->Next();
                break;
            }
            node = node->Parent();
            if (node == doc.Root())
                node = nullptr;
        }
    }
    return out;
}

// The parser's elements up to its end, each with its attributes, and "</>"
// for each end tag.
QByteArray EventsUntilTheEnd(TgmXMLPullParser& AParser)
{
    QByteArray out;
    while (AParser.Next() != TgmXMLPullParser::xptEnd) {
        if (AParser.Token() == TgmXMLPullParser::xptEndElement) {
            out += "</>";
            continue;
        }
        out += '<' + AParser.Name().toByteArray();
        for (int i = 0; i < AParser.AttributeCount(); ++i)
            out += ' ' + AParser.AttributeName(i).toByteArray() + '=' + AParser.AttributeValue(i).toByteArray();
        out += '>';
    }
    return out;
}

// With AEnclosing, end tags are matched against the open elements.
QByteArray PullEvents(QByteArray AXml, QByteArrayView AEnclosing = {})
{
    TgmXMLPullParser parser(AXml.data(), AXml.size());
    if (!AEnclosing.isEmpty())
        parser.MatchEndTags(AEnclosing);
    QByteArray out = EventsUntilTheEnd(parser);
    // Elements left open at the end are closed, as in the tree.
    for (int depth = parser.Depth(); depth > 0; --depth)
        out += "</>";
    return out;
}

QByteArray TreeFirstText(const QByteArray& AXml)
{
    TgmXMLDocument doc;
    doc.LoadFromString(AXml);
    return doc.Root()->First() ? doc.Root()->First()->Text().ToByteArray() : QByteArray();
}

QByteArray PullFirstText(QByteArray AXml)
{
    TgmXMLPullParser parser(AXml.data(), AXml.size());
    while (parser.Next() != TgmXMLPullParser::xptEnd)
        if (parser.Token() == TgmXMLPullParser::xptStartElement)
            return parser.ReadElementText().toByteArray();
    return QByteArray();
}

TEST(XmlPullParser, ReadsTagsAsTheTreeParserDoes)
{
    const char* cases[] = {
        "<r a='1' b=2 c><x:b>t</x:c><d/><e q=\"a>b\"/></r>",
        "\xEF\xBB\xBF<?xml version=\"1.0\"?><r><!DOCTYPE z><a/><!-- <b/> --><![CDATA[<c/>]]><d x=\"&lt;&amp;_x0041_\"/></r>",
        "<row r=\"1\" spans=\"1:3\"><c r=\"A1\" s=\"2\" t=\"s\"><v>0</v></c><c r=\"B1\"><f t=\"shared\" ref=\"B1:B9\" "
        "si=\"0\">A1*2</f><v>4</v></c></row>",
        "<a><b><c>unclosed",
        "<a  x = \"1\"\ty='2'\n/>",
        "<a x=\"unterminated><b/></a>",
        // Tags at the edges of the plain form the parser reads in one pass.
        "<r><a x=\"1\"y=\"2\"/><a x=\"1\" y/><a x=\"\"/><a x=\"1\" /><a x=\"1\" x=\"2\"></a><a x=1 y=\"2\"/>"
        "<a x=\"1\" y=\"a=b c\"/><a x=\"1\"/ ></a><a/><a></a></r>",
    };
    for (const char* c : cases)
        EXPECT_EQ(PullEvents(c).toStdString(), TreeEvents(c).toStdString()) << c;

    // A "<" inside a tag ends the reading there (the tree keeps the broken
    // element itself, the pull parser does not).
    EXPECT_EQ(PullEvents("<a><b x=\"1\" <c/></b></a>"), "<a></>");
    // So does a tag cut off at the end of the text, however far it got.
    for (const char* cut : {"<a><b", "<a><b x", "<a><b x=", "<a><b x=\"1", "<a><b x=\"1\"", "<a><b x=\"1\" /"})
        EXPECT_EQ(PullEvents(cut), "<a></>") << cut;
}

namespace {

// Where the whole text's tokens end: the places a piece may end. Past
// the place where the reading ended (at a broken tag), after every ">".
std::vector<qsizetype> TokenEnds(QByteArray AXml)
{
    const QByteArray text = AXml;
    TgmXMLPullParser parser(AXml.data(), AXml.size());
    std::vector<qsizetype> ends;
    qsizetype last = 0;
    while (parser.Next() != TgmXMLPullParser::xptEnd) {
        last = parser.Position() - AXml.constData();
        if (ends.empty() || ends.back() != last)
            ends.push_back(last);
    }
    for (qsizetype i = last; i + 1 < text.size(); ++i)
        if (text[i] == '>')
            ends.push_back(i + 1);
    return ends;
}

// PullEvents with the text handed over in pieces ending at ACuts: each
// next piece is a fresh copy of the bytes not read yet and the new ones.
QByteArray PullEventsInPieces(const QByteArray& AXml, const std::vector<qsizetype>& ACuts)
{
    size_t next = 0;
    qsizetype given = ACuts.empty() ? AXml.size() : ACuts[0];
    QByteArray piece = AXml.first(given);
    TgmXMLPullParser parser(piece.data(), piece.size());
    parser.SetMore([&] {
        if (given == AXml.size())
            return false;
        const qsizetype end = ++next < ACuts.size() ? ACuts[next] : AXml.size();
        QByteArray text = piece.sliced(parser.Position() - piece.constData()) + AXml.sliced(given, end - given);
        given = end;
        piece = std::move(text);
        parser.Continue(piece.data(), piece.size());
        return true;
    });
    QByteArray out = EventsUntilTheEnd(parser);
    // The end stays the end, as readers of nested elements ask again.
    if (parser.Next() != TgmXMLPullParser::xptEnd)
        out += "(read on after the end)";
    for (int depth = parser.Depth(); depth > 0; --depth)
        out += "</>";
    return out;
}

} // namespace

TEST(XmlPullParser, TextInPiecesCutBetweenTagsReadsAsWhole)
{
    const char* cases[] = {
        "\xEF\xBB\xBF<?xml version=\"1.0\"?><r><!DOCTYPE z><a/><!-- <b/> --><![CDATA[<c/>]]><d x=\"&lt;&amp;_x0041_\"/>  </r>",
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>\n <c r=\"B1\"><f>A1*2</f><v>4</v></c></row>",
        "<a xmlns=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"><table-row/><b x=\"1\"/></a><c/>",
        // Reading ends at a broken tag and does not go on in the next piece.
        "<a><b/><b x=\"1\" <c/></b><d/></a>",
    };
    for (const char* c : cases) {
        const QByteArray xml(c);
        const QByteArray whole = PullEvents(xml);
        const std::vector<qsizetype> ends = TokenEnds(xml);
        ASSERT_FALSE(ends.empty()) << c;
        for (const qsizetype end : ends)
            EXPECT_EQ(PullEventsInPieces(xml, {end}).toStdString(), whole.toStdString()) << c << " cut at " << end;
        EXPECT_EQ(PullEventsInPieces(xml, ends).toStdString(), whole.toStdString()) << c << " cut at every tag";
    }
}

TEST(XmlPullParser, MatchedEndTagsRepairDamagedMarkup)
{
    // The text read lies inside an element "root", whose end tag ends it.
    const std::pair<const char*, const char*> cases[] = {
        // A stray end tag is passed over, wherever it stands.
        {"<a><b/></c></a><d/>", "<a><b></></><d></>"},
        {"</x><a/></x><b>1</foo></b>", "<a></><b></>"},
        // An end tag of an outer element closes the elements inside it.
        {"<a><b><c></a><d/>", "<a><b><c></></></><d></>"},
        // Names match without their prefix and ignoring case.
        {"<x:row><c><v>1</V></C></row><e/>", "<x:row><c><v></></></><e></>"},
        // An end tag without a name closes only an element without one.
        {"<a><b></></b></a><c/>", "<a><b></></><c></>"},
        {"<a><x:></></a><c/>", "<a><x:></></><c></>"},
        {"<a><></></a><c/>", "<a><></></><c></>"},
        // The enclosing element's end tag closes everything still open.
        {"<a><b></root><c/>", "<a><b></></></><c></>"},
    };
    for (const auto& [xml, events] : cases)
        EXPECT_EQ(PullEvents(xml, "root").toStdString(), events) << xml;

    // A reader that sees its element's content go on after an outer end
    // tag takes the tag back: the elements it closed are open again.
    {
        QByteArray xml("<row><c></row> <x:v>1</x:v></c></row><e/>");
        TgmXMLPullParser parser(xml.data(), xml.size());
        parser.MatchEndTags("root");
        ASSERT_EQ(parser.Next(), TgmXMLPullParser::xptStartElement);
        ASSERT_EQ(parser.Next(), TgmXMLPullParser::xptStartElement);
        ASSERT_EQ(parser.Next(), TgmXMLPullParser::xptEndElement);
        EXPECT_EQ(parser.Depth(), 1);
        EXPECT_TRUE(parser.ClosesOuterElements());
        bool endTag = true;
        EXPECT_EQ(parser.PeekTagName(endTag), "v");
        EXPECT_FALSE(endTag);
        parser.TakeBackEndTag();
        EXPECT_EQ(parser.Depth(), 2);
        ASSERT_EQ(parser.Next(), TgmXMLPullParser::xptStartElement);
        EXPECT_EQ(parser.ReadElementText(), "1");
        EXPECT_EQ(parser.PeekTagName(endTag), "c");
        EXPECT_TRUE(endTag);
        ASSERT_EQ(parser.Next(), TgmXMLPullParser::xptEndElement);
        EXPECT_EQ(parser.Depth(), 1);
        EXPECT_FALSE(parser.ClosesOuterElements());
        ASSERT_EQ(parser.Next(), TgmXMLPullParser::xptEndElement);
        EXPECT_EQ(parser.Depth(), 0);
        ASSERT_EQ(parser.Next(), TgmXMLPullParser::xptStartElement);
        EXPECT_TRUE(parser.IsElement("e"));
    }

    // Deeper than the names are kept, any end tag closes the innermost.
    const QByteArray deep = QByteArray("<a>").repeated(TgmXMLPullParser::MaxMatchedDepth + 2) + "</zz>";
    QByteArray copy = deep;
    TgmXMLPullParser parser(copy.data(), copy.size());
    parser.MatchEndTags("root");
    while (parser.Next() != TgmXMLPullParser::xptEnd) {
    }
    EXPECT_EQ(parser.Depth(), TgmXMLPullParser::MaxMatchedDepth + 1);
}

TEST(XmlPullParser, ElementTextAsTheTreeParserKeepsIt)
{
    const char* cases[] = {
        "<a>  </a>",
        "<a>\n\t</a>",
        "<a xml:space=\"preserve\">\n\t</a>",
        "<a>x<b>inner</b>y</a>",
        "<a>1<!--c-->2</a>",
        "<a><![CDATA[a<b&amp;]]></a>",
        "<a>a &amp;lt; b</a>",
        "<a>&#65;&#x42;&#x10FFFF;&#300;&#xD800;</a>",
        "<a>_x005F_x0041_ _x0041_ _x0100_</a>",
        "<a>&nbsp;&#;x</a>",
        "<a/>",
        "<a>no end",
    };
    for (const char* c : cases)
        EXPECT_EQ(PullFirstText(c), TreeFirstText(c)) << c;

    // After the text the parser stands at the element's end tag.
    QByteArray xml("<r><a>t<b><c/></b></a><d/></r>");
    TgmXMLPullParser parser(xml.data(), xml.size());
    ASSERT_EQ(parser.Next(), TgmXMLPullParser::xptStartElement);
    ASSERT_EQ(parser.Next(), TgmXMLPullParser::xptStartElement);
    EXPECT_EQ(parser.ReadElementText(), "t");
    EXPECT_EQ(parser.Token(), TgmXMLPullParser::xptEndElement);
    EXPECT_EQ(parser.Depth(), 1);
    ASSERT_EQ(parser.Next(), TgmXMLPullParser::xptStartElement);
    EXPECT_TRUE(parser.IsElement("D"));
}

TEST(XmlPullParser, EntitiesAreNeverDeclaredOrExpanded)
{
    // A billion-laughs declaration and an external entity: both are passed
    // over as markup, and references to them stay as written.
    QByteArray xml("<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                   "<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r><v>&b;&x;</v></r>");
    QByteArray text;
    TgmXMLPullParser parser(xml.data(), xml.size());
    while (parser.Next() != TgmXMLPullParser::xptEnd)
        if (parser.Token() == TgmXMLPullParser::xptStartElement && parser.IsElement("v"))
            text = parser.ReadElementText().toByteArray();
    EXPECT_EQ(text, "&b;&x;");
}

// What a reader sees of the parser after a call: the token, the depth, the
// tag, where reading stands and the text read.
std::string ParserState(TgmXMLPullParser& AParser, const QByteArray& AXml, QByteArrayView AText)
{
    return (QByteArray::number(AParser.Token()) + ' ' + QByteArray::number(AParser.Depth()) + ' ' +
           AParser.Name().toByteArray() + ' ' + QByteArray::number(AParser.TagStart() - AXml.constData()) + ' ' +
           QByteArray::number(AParser.Position() - AXml.constData()) + ' ' +
           QByteArray::number(AParser.ClosesOuterElements()) + " [" + AText.toByteArray() + ']')
        .toStdString();
}

TEST(XmlPullParser, PlainRoadsReadAsTheGeneralCalls)
{
    // The content of a cell; how many of its children and end tag the
    // plain roads take before the general calls must go on.
    struct TCase
    {
        QByteArray Content;
        int Plain;
    };
    const QByteArray deep = QByteArray("<a>").repeated(TgmXMLPullParser::MaxMatchedDepth + 2);
    const TCase cases[] = {
        {"<v>1</v></c></row>", 2},
        {"<f>A1+B1</f><v>3</v></c></row>", 3},
        {"<v>1</v><v>2</v></c></row>", 3},
        {"<v> 1 </v></c></row>", 2},
        {"<v>\n1\t</v></c></row>", 2},
        {"<v>a&amp;b_x0041_&#66;</v></c></row>", 2},
        {"<v></v></c></row>", 2},
        // A cell missing its end tag, and end tags that close more or
        // other elements.
        {"<v>1</v><c r=\"B1\"><v>2</v></c></row>", 1},
        {"<v>1</v></row></c></row>", 1},
        {"<v>1</c><c><v>2</v></c></row>", 0},
        {"<v>1</V></c></row>", 0},
        {"<v>1</v></C></row>", 1},
        // Markup the plain roads leave to the general calls.
        {"<v><![CDATA[<x>]]></v></c></row>", 0},
        {"<v>1<!-- 2 --></v></c></row>", 0},
        {"<x:v>1</x:v></c></row>", 0},
        {"<v xml:space=\"preserve\">\n1</v></c></row>", 0},
        {"<v/></c></row>", 0},
        {" <v>1</v></c></row>", 0},
        {"<v>1</v> </c></row>", 1},
        // Cut off.
        {"<v>1</v></c", 1},
        {"<v>1</v>", 1},
        {"<v>1</", 0},
        {"<v>1", 0},
        // Deeper than end tags are matched.
        {deep + "<c><v>1</v></c>", -1},
    };
    for (const TCase& c : cases) {
        for (const bool matched : {false, true}) {
            SCOPED_TRACE(c.Content.toStdString() + (matched ? " (matched)" : ""));
            const bool nested = c.Plain < 0;
            QByteArray xmlA = "<sheetData><row><c r=\"A1\">" + c.Content;
            QByteArray xmlB = xmlA;
            TgmXMLPullParser plain(xmlA.data(), xmlA.size());
            TgmXMLPullParser general(xmlB.data(), xmlB.size());
            if (matched) {
                plain.MatchEndTags("sheetData");
                general.MatchEndTags("sheetData");
            }
            // On to the (innermost) cell's start tag.
            for (TgmXMLPullParser* parser : {&plain, &general})
                while (parser->Next() != TgmXMLPullParser::xptEnd &&
                       !(parser->IsElement("c") && parser->Token() == TgmXMLPullParser::xptStartElement &&
                         (!nested || parser->Depth() > TgmXMLPullParser::MaxMatchedDepth))) {
                }
            int taken = 0;
            for (;;) {
                QByteArrayView textA, textB;
                if (plain.ReadPlainLeaf('v', textA) || plain.ReadPlainLeaf('f', textA)) {
                    general.Next();
                    textB = general.ReadElementText();
                } else if (plain.ReadPlainEndTag('c')) {
                    general.Next();
                } else {
                    break;
                }
                ++taken;
                ASSERT_EQ(ParserState(plain, xmlA, textA), ParserState(general, xmlB, textB));
                // Taking the end tag back (as a reader may) gives the same
                // too.
                TgmXMLPullParser plainBack = plain;
                TgmXMLPullParser generalBack = general;
                plainBack.TakeBackEndTag();
                generalBack.TakeBackEndTag();
                ASSERT_EQ(ParserState(plainBack, xmlA, {}), ParserState(generalBack, xmlB, {}));
            }
            EXPECT_EQ(taken, nested ? 2 : c.Plain);
            // The rest reads alike, a stray end tag taken back included.
            for (;;) {
                const TgmXMLPullParser::TToken token = plain.Next();
                general.Next();
                ASSERT_EQ(ParserState(plain, xmlA, {}), ParserState(general, xmlB, {}));
                if (token == TgmXMLPullParser::xptEnd)
                    break;
                if (plain.ClosesOuterElements()) {
                    plain.TakeBackEndTag();
                    general.TakeBackEndTag();
                    ASSERT_EQ(ParserState(plain, xmlA, {}), ParserState(general, xmlB, {}));
                }
            }
        }
    }
}

TEST(XmlPullParser, DeepNestingAndUnclosedMarkersCostNoStack)
{
    constexpr int depth = 200000;
    QByteArray xml = QByteArray("<a>").repeated(depth) + "<v>1</v>" + QByteArray("</a>").repeated(depth);
    TgmXMLPullParser parser(xml.data(), xml.size());
    int deepest = 0;
    while (parser.Next() != TgmXMLPullParser::xptEnd)
        deepest = std::max(deepest, parser.Depth());
    EXPECT_EQ(deepest, depth + 1);
    EXPECT_EQ(parser.Depth(), 0);

    // Skipping the outermost element passes the whole nest in one go.
    TgmXMLPullParser skipper(xml.data(), xml.size());
    ASSERT_EQ(skipper.Next(), TgmXMLPullParser::xptStartElement);
    skipper.SkipElement();
    EXPECT_EQ(skipper.Depth(), 0);
    EXPECT_EQ(skipper.Next(), TgmXMLPullParser::xptEnd);

    // Many unclosed comment and CDATA openers read in linear time.
    QByteArray openers = "<r>" + QByteArray("<!--<![CDATA[<a>").repeated(20000);
    QElapsedTimer timer;
    timer.start();
    TgmXMLPullParser unclosed(openers.data(), openers.size());
    while (unclosed.Next() != TgmXMLPullParser::xptEnd) {
    }
    EXPECT_LT(timer.elapsed(), 2000);
}

} // namespace

// Both parsers give names with the prefix the readers match for their
// namespace, whatever prefix the writer declared.
TEST(XmlPullParser, NamesTakeTheUsualPrefixOfTheirNamespace)
{
    const QByteArray drawing = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
    const QByteArray main = "http://schemas.openxmlformats.org/drawingml/2006/main";
    const QByteArray sheet = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray vml = "urn:schemas-microsoft-com:vml";
    const QByteArray office = "urn:schemas-microsoft-com:office:office";
    const QByteArray excel = "urn:schemas-microsoft-com:office:excel";
    const QByteArray ss = "urn:schemas-microsoft-com:office:spreadsheet";
    const std::pair<QByteArray, QByteArray> cases[] = {
        // The default namespace, and a prefix declared where it is used.
        {"<wsDr xmlns=\"" + drawing + "\"><pic><a:blip xmlns:a=\"" + main + "\" a:x=\"1\" y=\"2\"/></pic></wsDr>",
         "<xdr:wsDr xmlns=" + drawing + "><xdr:pic><a:blip xmlns:a=" + main + " a:x=1 y=2></></></>"},
        // One prefix for two namespaces in turn.
        {"<xml><ns0:a xmlns:ns0=\"" + office + "\" xmlns:ns1=\"" + vml + "\" ns1:ext=\"edit\"/><ns0:shape xmlns:ns0=\"" +
             vml + "\"><ns2:Row xmlns:ns2=\"" + excel + "\">0</ns2:Row></ns0:shape></xml>",
         "<xml><o:a xmlns:ns0=" + office + " xmlns:ns1=" + vml + " v:ext=edit></><v:shape xmlns:ns0=" + vml +
             "><x:Row xmlns:ns2=" + excel + "></></></>"},
        // A declaration ends with its element; an inner one hides an outer.
        {"<r xmlns:p=\"" + drawing + "\"><p:a/><p:b xmlns:p=\"" + main + "\"/><p:c/></r><p:d/>",
         "<r xmlns:p=" + drawing + "><xdr:a></><a:b xmlns:p=" + main + "></><xdr:c></></><p:d></>"},
        // The sheet's namespace is matched without a prefix; names in an
        // unknown namespace stay as written.
        {"<x:worksheet xmlns:x=\"" + sheet + "\" xmlns:a=\"urn:other\"><x:c a:y=\"1\" r=\"A1\"/></x:worksheet>",
         "<worksheet xmlns:x=" + sheet + " xmlns:a=urn:other><c a:y=1 r=A1></></>"},
        // The XML Spreadsheet dialect: elements either way, attributes "ss:".
        {"<Workbook xmlns=\"" + ss + "\" xmlns:s=\"" + ss + "\"><s:Worksheet s:Name=\"x\"/><ss:Table/></Workbook>",
         "<Workbook xmlns=" + ss + " xmlns:s=" + ss + "><Worksheet ss:Name=x></><ss:Table></></>"},
    };
    for (const auto& [xml, events] : cases) {
        EXPECT_EQ(TreeEvents(xml).toStdString(), events.toStdString()) << xml.toStdString();
        EXPECT_EQ(PullEvents(xml).toStdString(), events.toStdString()) << xml.toStdString();
        EXPECT_EQ(PullEvents(xml, "root").toStdString(), events.toStdString()) << xml.toStdString();
    }
}
