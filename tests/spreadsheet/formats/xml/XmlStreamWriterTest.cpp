// The streaming XML writer: output layout, escaping, namespaces, the checks
// with their messages, and round trips through our parser.
#include "spreadsheet/formats/xml/XmlDocument.h"
#include "spreadsheet/formats/xml/XmlWellFormedWriter.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include "support/QtPrinters.h"

namespace {

// Each test hands a lambda of write events to a TgmXmlWriter and compares the resulting text, or
// the message of the exception raised, with a literal. Write and Message each create a new writer
// over a local string, so no state passes from one call to the next. Tests that need a byte
// device, an explicit Close or the writer's state build the writer themselves. The last test feeds
// the bytes back through TgmXMLDocument and compares the values instead of the markup.
std::unique_ptr<TgmXmlWriterSettings> Settings(const std::function<void(TgmXmlWriterSettings&)>& change = {})
{
    auto s = std::make_unique<TgmXmlWriterSettings>();
    if (change)
        change(*s);
    return s;
}

// Runs the events against a string writer and gives the text.
QString Write(const std::function<void(TgmXmlWriter&)>& events,
              const std::function<void(TgmXmlWriterSettings&)>& change = {})
{
    QString out;
    {
        // The writer lives in its own block so that it is destroyed before the text is returned.
        // Its destructor ends whatever is still open, so reading the string earlier could miss
        // output. The string is declared outside because the writer keeps writing to it until
        // then.
        auto w = TgmXmlWriter::Create(&out, Settings(change));
        events(*w);
    }
    return out;
}

// Gives the message of the first failed check, or "<no error>" when the events all pass, so a
// check that stops firing shows up as a plain mismatch. Only EgmXmlException and its descendants
// are caught; anything else leaves the helper and fails the test.
QString Message(const std::function<void(TgmXmlWriter&)>& events)
{
    QString out;
    auto w = TgmXmlWriter::Create(&out, Settings());
    try {
        events(*w);
    } catch (const EgmXmlException& e) {
        // After any failed check every further event fails too.
        try {
            w->WriteStartElement(QStringLiteral("x"));
            // A non-fatal failure, so the original message is still returned and compared.
            ADD_FAILURE() << "the writer accepted an event after an error";
        } catch (const EgmXmlInvalidOperationException& again) {
            EXPECT_EQ(again.Message(), "The Writer is closed or in error state.");
        }
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

// A writer over a string names no encoding in the declaration, while the one over a byte device in
// the next test adds encoding="utf-8".
const QString kDecl = QStringLiteral("<?xml version=\"1.0\"?>");

TEST(XmlStreamWriter, DeclarationAndEmptyElements)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        auto w = TgmXmlWriter::Create(&buffer);
        w->WriteStartElement(QStringLiteral("a"));
        w->WriteStartElement(QStringLiteral("e"));
        w->WriteEndElement();
        w->WriteStartElement(QStringLiteral("f"));
        // The full form keeps a separate end tag even without content, giving <f></f>, where
        // WriteEndElement gives <e />. An empty string passed to WriteElementString counts as no
        // content too, hence <g />.
        w->WriteFullEndElement();
        w->WriteElementString(QStringLiteral("g"), u"");
        // Freeing the writer ends the open element.
    }
    EXPECT_EQ(bytes, "<?xml version=\"1.0\" encoding=\"utf-8\"?><a><e /><f></f><g /></a>");
}

TEST(XmlStreamWriter, AttributeAndTextEscapes)
{
    const QString s = Write([](TgmXmlWriter& w) {
        w.WriteStartElement(QStringLiteral("r"));
        // Tab and line feed become character references here because a parser turns literal ones
        // in an attribute into spaces. The double quote is escaped as it delimits the value, and
        // the apostrophe can stay.
        w.WriteAttributeString(QStringLiteral("a"), u"\t\n\"'<>&");
        w.WriteAttributeBoolean(QStringLiteral("b"), true);
        // 0.1f has no exact binary form, so its nearest float shows up as 0.100000001490116 at 15
        // significant digits. 0.5f is exact and stays short.
        w.WriteAttributeFloat(QStringLiteral("f"), 0.1f);
        w.WriteAttributeFloat(QStringLiteral("h"), 0.5f);
        w.WriteAttributeInteger(QStringLiteral("i"), -7);
        // In element text both quotes stay as they are, and with the default settings the carriage
        // return and line feed pass through unchanged.
        w.WriteString(u"a\r\nb\"'<>&");
        w.WriteEndElement();
    });
    EXPECT_EQ(s, kDecl + "<r a=\"&#x9;&#xA;&quot;'&lt;&gt;&amp;\" b=\"true\" f=\"0.100000001490116\" h=\"0.5\" i=\"-7\">"
                         "a\r\nb\"'&lt;&gt;&amp;</r>");
    // Parsers turn a literal CR LF into a single LF, so entitizing writes the carriage return as
    // &#xD; to keep it. The line feed needs no such care and stays literal.
    const QString entitized = Write(
        [](TgmXmlWriter& w) { w.WriteElementString(QStringLiteral("r"), u"a\r\nb"); },
        [](TgmXmlWriterSettings& s) { s.NewLineHandling = xnlEntitize; });
    EXPECT_EQ(entitized, kDecl + "<r>a&#xD;\nb</r>");
}

TEST(XmlStreamWriter, InvalidCharactersAndUnderscores)
{
    // U+0001 is not allowed in XML 1.0, and the literal text after it looks just like an encoded
    // character. The two together show whether encoding stays reversible.
    const QString text = QString(QChar(1)) + QStringLiteral("_x0041_");
    auto element = [&](TgmXmlWriter& w) { w.WriteElementString(QStringLiteral("t"), text); };
    // The control character becomes _x0001_, and the underscore that opens the literal _x0041_
    // becomes _x005F_. Without that second step a reader would decode the literal text to "A".
    EXPECT_EQ(Write(element, [](TgmXmlWriterSettings& s) {
                  s.CheckCharacters = false;
                  s.EncodeInvalidXmlCharAsUCS2 = true;
              }),
              kDecl + "<t>_x0001__x005F_x0041_</t>");
    // With checks and encoding both off, the control character is written as a numeric reference
    // and the underscore text is left alone.
    EXPECT_EQ(Write(element, [](TgmXmlWriterSettings& s) { s.CheckCharacters = false; }),
              kDecl + "<t>&#x0001;_x0041_</t>");
    EXPECT_EQ(Message(element), QString(QChar(1)) + ", hexadecimal value 0x0001, is an invalid character.");
    EXPECT_EQ(Message([](TgmXmlWriter& w) {
                  w.WriteStartElement(QStringLiteral("t"));
                  // A high surrogate at the end of the string has no partner, which is reported
                  // differently from the stray low surrogate in the next case.
                  w.WriteString(QString(QChar(0xD800)));
              }),
              "The surrogate pair is invalid. Missing a low surrogate character.");
    EXPECT_EQ(Message([](TgmXmlWriter& w) {
                  w.WriteStartElement(QStringLiteral("t"));
                  w.WriteString(QStringView(u"\xDC00"));
              }),
              "Invalid high surrogate character (0xDC00). A high surrogate character must have a value from range "
              "(0xD800 - 0xDBFF).");
}

TEST(XmlStreamWriter, CDataCommentsAndInstructions)
{
    const QString s = Write([](TgmXmlWriter& w) {
        w.WriteStartElement(QStringLiteral("r"));
        // "]]>" would end the section early, so the writer closes it after "]]" and opens another
        // for ">". A parser joins the two back into the same text.
        w.WriteCData(u"a]]>b");
        // Comments have no escape for "--" or a closing "-", so a space is put in after the
        // hyphen. "x--y-" becomes "x- -y- ", which means the content read back differs. The "?>"
        // in the instruction below is split by a space in the same way.
        w.WriteComment(u"x--y-");
        w.WriteProcessingInstruction(QStringLiteral("pi"), u"a?>b");
        w.WriteRaw(u"<raw/>");
        w.WriteEndElement();
    });
    EXPECT_EQ(s, kDecl + "<r><![CDATA[a]]]]><![CDATA[>b]]><!--x- -y- --><?pi a? >b?><raw/></r>");
}

TEST(XmlStreamWriter, Namespaces)
{
    const QString ns = QStringLiteral("urn:main");
    const QString other = QStringLiteral("urn:other");
    const QString s = Write([&](TgmXmlWriter& w) {
        w.WriteStartElement(QStringLiteral("root"), ns);
        // The default namespace declared on root is already in scope, so child gets neither a
        // prefix nor a declaration of its own.
        w.WriteStartElement(QStringLiteral("child"), ns);
        // A default namespace does not apply to attributes, so the writer has to make up a prefix,
        // p2. Its declaration comes out after the element's attributes.
        w.WriteAttributeString(QStringLiteral("a"), other, u"1");
        // Same local name but no namespace, so this is not a duplicate of p2:a.
        w.WriteAttributeString(QStringLiteral("a"), u"2");
        w.WriteEndElement();
        w.WriteStartElement(QStringLiteral("r"), QStringLiteral("id"), other);
        // The xml prefix is bound by the XML standard itself: an empty namespace is accepted with
        // it and no declaration is written.
        w.WriteStartAttribute(QStringLiteral("xml"), QStringLiteral("space"), QString());
        // The surrounding spaces are dropped from an xml:space value, so "preserve" is what gets
        // checked and written.
        w.WriteString(u" preserve ");
        w.WriteEndAttribute();
        w.WriteEndElement();
        w.WriteEndElement();
    });
    EXPECT_EQ(s.toStdString(), kDecl.toStdString() + "<root xmlns=\"urn:main\"><child p2:a=\"1\" a=\"2\" xmlns:p2=\"urn:other\" />"
                         "<r:id xml:space=\"preserve\" xmlns:r=\"urn:other\" /></root>");
}

TEST(XmlStreamWriter, MisuseMessages)
{
    struct TCase
    {
        const char* Name;
        std::function<void(TgmXmlWriter&)> Events;
        QString Message;
    } cases[] = {
        {"attribute after content",
         [](TgmXmlWriter& w) {
             w.WriteStartElement(QStringLiteral("a"));
             w.WriteString(u"x");
             w.WriteAttributeString(QStringLiteral("b"), u"1");
         },
         "Token ord=7 in state ord=4 would result in an invalid XML document."},
        {"duplicate attribute",
         [](TgmXmlWriter& w) {
             w.WriteStartElement(QStringLiteral("a"));
             w.WriteAttributeString(QStringLiteral("b"), u"1");
             w.WriteAttributeString(QStringLiteral("b"), u"2");
         },
         "\"b\" is a duplicate attribute name."},
        {"duplicate among many attributes",
         [](TgmXmlWriter& w) {
             w.WriteStartElement(QStringLiteral("a"));
             // Adds n0 to n19, so the repeated n3 has to be found far back in the list and not
             // just next to the last attribute.
             for (int i = 0; i < 20; ++i)
                 w.WriteAttributeString(QStringLiteral("n%1").arg(i), u"1");
             w.WriteAttributeString(QStringLiteral("n3"), u"2");
         },
         "\"n3\" is a duplicate attribute name."},
        {"undeclared prefix",
         [](TgmXmlWriter& w) { w.WriteStartElement(QStringLiteral("x"), QStringLiteral("a"), QString()); },
         "Cannot use a prefix with an empty namespace."},
        {"undefined namespace in text",
         [](TgmXmlWriter& w) {
             w.WriteStartElement(QStringLiteral("a"));
             // Unlike an attribute's namespace, one used in a qualified name inside text must
             // already be declared; no prefix is made up for it.
             w.WriteQualifiedName(QStringLiteral("n"), QStringLiteral("urn:none"));
         },
         "The \"urn:none\" namespace is not defined."},
        {"text before the root",
         [](TgmXmlWriter& w) { w.WriteString(u"x"); },
         "Token ord=9 in state ord=0 would result in an invalid XML document. Make sure that the ConformanceLevel "
         "setting is set to ConformanceLevel.Fragment or ConformanceLevel.Auto if you want to write an XML fragment."},
        {"invalid xml:space",
         [](TgmXmlWriter& w) {
             w.WriteStartElement(QStringLiteral("a"));
             w.WriteAttributeString(QStringLiteral("xml"), QStringLiteral("space"), QString(), u"keep");
         },
         "\"keep\" is an invalid xml:space value."},
        {"name starting with a digit",
         [](TgmXmlWriter& w) { w.WriteStartElement(QStringLiteral("1a")); },
         "Invalid name character in \"1a\". The 0 character, hexadecimal value 0x0031, cannot be included in a name."},
        {"empty local name",
         [](TgmXmlWriter& w) { w.WriteStartElement(QString()); },
         "The empty string is not a valid local name."},
        {"redefined prefix",
         [](TgmXmlWriter& w) {
             // The start tag already binds p to urn:1, so a declaration of p with another address
             // on the same element conflicts with it.
             w.WriteStartElement(QStringLiteral("p"), QStringLiteral("a"), QStringLiteral("urn:1"));
             w.WriteAttributeString(QStringLiteral("xmlns"), QStringLiteral("p"), QString(), u"urn:2");
         },
         "The prefix \"p\" cannot be redefined from \"urn:1\" to \"urn:2\" within the same start element tag."},
        {"reserved xml prefix",
         [](TgmXmlWriter& w) {
             w.WriteStartElement(QStringLiteral("xml"), QStringLiteral("a"), QStringLiteral("urn:1"));
         },
         "Prefix \"xml\" is reserved for use by XML and can be mapped only to namespace name "
         "\"http://www.w3.org/XML/1998/namespace&quot\""},
        {"second root",
         [](TgmXmlWriter& w) {
             w.WriteElementString(QStringLiteral("a"), u"");
             w.WriteStartElement(QStringLiteral("b"));
         },
         "Token ord=5 in state ord=7 would result in an invalid XML document. Make sure that the ConformanceLevel "
         "setting is set to ConformanceLevel.Fragment or ConformanceLevel.Auto if you want to write an XML fragment."},
        {"non-white space",
         [](TgmXmlWriter& w) {
             w.WriteStartElement(QStringLiteral("a"));
             // The leading space is acceptable; the x after it makes the call fail.
             w.WriteWhitespace(u" x");
         },
         "Only white space characters should be used."},
        {"bad surrogate entity",
         [](TgmXmlWriter& w) {
             w.WriteStartElement(QStringLiteral("a"));
             w.WriteSurrogateCharEntity(u'a', u'b');
         },
         "The surrogate pair (0x0061, 0x0062) is invalid. A high surrogate character (0xD800 - 0xDBFF) must always "
         "be paired with a low surrogate character (0xDC00 - 0xDFFF)."},
    };
    // Every case runs on a new writer inside Message, so the error state left by one does not
    // affect the next.
    for (const TCase& c : cases)
        EXPECT_EQ(Message(c.Events), c.Message) << c.Name;
}

TEST(XmlStreamWriter, UnclosedElementAtClose)
{
    // Without WriteEndDocumentOnClose the element stays open.
    QString out;
    auto w = TgmXmlWriter::Create(&out, Settings([](TgmXmlWriterSettings& s) { s.WriteEndDocumentOnClose = false; }));
    w->WriteStartElement(QStringLiteral("a"));
    w->WriteString(u"x");
    w->Close();
    EXPECT_EQ(out, kDecl + "<a>x");
    EXPECT_EQ(w->GetWriteState(), xwsClosed);
    // Closing ends the open attribute first: a bad xml:space value fails there.
    QString out2;
    auto w2 = TgmXmlWriter::Create(&out2);
    w2->WriteStartElement(QStringLiteral("a"));
    w2->WriteStartAttribute(QStringLiteral("xml"), QStringLiteral("space"), QString());
    w2->WriteString(u"keep");
    try {
        // The value of xml:space is checked when the attribute ends, not when its text is written,
        // so the error first surfaces in Close. The writer then stays in the error state instead
        // of becoming closed.
        w2->Close();
        FAIL();
    } catch (const EgmXmlArgumentException& e) {
        EXPECT_EQ(e.Message(), "\"keep\" is an invalid xml:space value.");
    }
    EXPECT_EQ(w2->GetWriteState(), xwsError);
    QString out3;
    auto w3 = TgmXmlWriter::Create(&out3);
    // A comment alone is no document: WriteEndDocument throws as no root element was written.
    w3->WriteComment(u"c");
    EXPECT_THROW(w3->WriteEndDocument(), EgmXmlInvalidOperationException);
}

TEST(XmlStreamWriter, FragmentsAndBinary)
{
    const QString s = Write(
        [](TgmXmlWriter& w) {
            // Under xclAuto, text as the first event makes the output a fragment: no declaration
            // is written and two top-level elements are accepted. The same kinds of events fail
            // with default settings in MisuseMessages.
            w.WriteString(u"t");
            w.WriteStartElement(QStringLiteral("a"));
            // The last arguments are offset and count. "abc" gives YWJj and the remaining "d"
            // gives ZA== with padding. WriteBinHex below writes two lower-case digits per byte.
            w.WriteBase64("abcd", 0, 4);
            w.WriteEndElement();
            w.WriteStartElement(QStringLiteral("b"));
            w.WriteBinHex("\x01\xAB", 0, 2);
            w.WriteEndElement();
        },
        [](TgmXmlWriterSettings& s) { s.ConformanceLevel = xclAuto; });
    EXPECT_EQ(s, "t<a>YWJjZA==</a><b>01ab</b>");
}

TEST(XmlStreamWriter, LargeOutputRoundTripsThroughParser)
{
    // Enough text to pass the buffer several times, with escapes, surrogate
    // pairs and non-ASCII text at every offset.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Mixes markup characters, a tab, a character that takes a surrogate pair, Cyrillic, text that
    // looks encoded and the forbidden U+0002.
    const QString text = QString::fromUtf8("a&b<c>\"d'\t\xF0\x9F\x98\x80 Ж _x0041_ ") + QChar(2);
    constexpr int kRows = 5000;
    {
        // U+0002 can only be written with the character check off, and encoding it lets the parser
        // restore it, together with the literal _x0041_.
        auto w = TgmXmlWriter::Create(&buffer, Settings([](TgmXmlWriterSettings& s) {
                                          s.CheckCharacters = false;
                                          s.EncodeInvalidXmlCharAsUCS2 = true;
                                      }));
        w->WriteStartElement(QStringLiteral("sheetData"));
        for (int i = 0; i < kRows; ++i) {
            w->WriteStartElement(QStringLiteral("c"));
            w->WriteAttributeString(QStringLiteral("r"), QStringView(QStringLiteral("A%1").arg(i + 1)));
            w->WriteAttributeString(QStringLiteral("v"), text);
            w->WriteElementString(QStringLiteral("t"), text);
            w->WriteEndElement();
        }
        // Flushing while sheetData is still open must not disturb the output; the end tag follows
        // when the writer is freed, so the bytes are parsed only after this block.
        w->Flush();
    }
    TgmXMLDocument doc;
    doc.LoadFromString(bytes);
    TgmXMLNode* data = doc.Root()->First();
    ASSERT_NE(data, nullptr);
    // The row count is checked first, as the loop below would also pass if rows were missing at
    // the end.
    ASSERT_EQ(data->Count(), kRows);
    int row = 0;
    for (TgmXMLNode* c = data->First(); c; c = c->Next(), ++row) {
        ASSERT_EQ(c->Attributes().GetValueAsString("r"), QStringLiteral("A%1").arg(row + 1));
        ASSERT_EQ(c->Attributes().GetValueAsString("v"), text);
        ASSERT_EQ(c->First()->TextAsString(), text);
    }
}

} // namespace
