// Smoke tests of the package readers against damaged input: the ZIP
// container, the XML parser with the tree walked and written back, Base64
// and XML date-times. Each runs a few thousand seeded mutations of valid
// input; a reader may succeed or raise an exception of the family.
#include "platform/Base64.h"
#include "platform/Exception.h"
#include "spreadsheet/formats/xml/XmlDateTime.h"
#include "spreadsheet/formats/xml/XmlDocument.h"
#include "spreadsheet/formats/zip/Zip.h"

#include "support/Mutator.h"

#include <QBuffer>
#include <QFile>

namespace {

// Feeds mutated and deliberately extreme input to the ZIP reader, the XML parser, the Base64
// decoder and the date-time parser. A test picks one of its valid seeds at random, lets the
// mutator damage it with the help of format-specific tokens, and hands the result with a reading
// function to the outcome check. The reading functions go past parsing: they extract entries, walk
// and copy trees and convert values, so damage that parsing lets through still meets the later
// code. Exceptions of the EgmException family are an accepted end, and the readers catch them
// locally only where the remaining input should still be visited.
QByteArray FuzzFixture(const char* AName)
{
    QFile file(QStringLiteral(GM_TEST_DATA_DIR "/xlsx/") + QString::fromLatin1(AName));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << AName;
    return file.readAll();
}

// Adds an archive made by the project's own writer to the fixture seeds, with a repetitive
// 1560-byte entry, a directory and a short entry.
QByteArray WrittenArchive()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TgmZIPStreamWriter writer(&buffer);
    const QByteArray sheet = QByteArray("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>").repeated(40);
    writer.AddFile("xl/worksheets/sheet1.xml", sheet.constData(), sheet.size());
    writer.AddDirectory("xl/media/");
    writer.AddFile("[Content_Types].xml", "<Types/>", 8);
    // Finish has to come before the bytes are returned, because a ZIP archive ends with its
    // directory, after the entries.
    writer.Finish();
    return bytes;
}

void ReadArchive(const QByteArray& AInput)
{
    // QBuffer needs a modifiable array, and both buffer and reader work on this copy, so it has to
    // outlive them.
    QByteArray copy = AInput;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TgmZIPStreamReader reader(&buffer);
    // Limits an entry to 1,048,576 bytes, so a damaged size field can't demand an enormous
    // extraction.
    reader.SetMaxEntrySize(1 << 20);
    for (const TgmZIPFileEntry& entry : reader.Files()) {
        try {
            const QByteArray data = reader.ExtractToBytes(entry);
            // An extraction that doesn't raise must deliver exactly the number of bytes the entry
            // declares.
            ASSERT_EQ(data.size(), qint64(entry.OriginalSize));
        } catch (const EgmException&) {
            // one damaged entry does not hide the others
        }
    }
    // The answer is ignored: the call only runs the name lookup with a parent step and different
    // letter case over damaged entries.
    reader.Exists("xl/../[content_types].xml");
}

TEST(ReaderFuzz, ZipReader)
{
    const std::vector<QByteArray> seeds = {FuzzFixture("zip-stored.zip"), FuzzFixture("zip-deflated.zip"),
                                           FuzzFixture("zip-descriptor.zip"), FuzzFixture("zip-comment.zip"),
                                           WrittenArchive()};
    // Record signatures of the ZIP format let the mutator plant false records, which random byte
    // changes would seldom form.
    const std::vector<QByteArray> tokens = {"PK\x05\x06", "PK\x01\x02", "PK\x03\x04", QByteArray(22, '\0')};
    TFuzzMutator mutator;
    for (int i = gmFuzzIterations(3000); i > 0; --i)
        gmFuzzExpectCleanOutcome(mutator.Mutate(seeds[size_t(mutator.Below(int(seeds.size())))], tokens),
                                 ReadArchive);
}

// Runs a conversion that may refuse the text with an exception of the family.
void Convert(const std::function<void()>& AConversion)
{
    // Only the family's exceptions are absorbed. Others leave this function and reach the outcome
    // check.
    try {
        AConversion();
    } catch (const EgmException&) {
    }
}

// Reads what a loader reads from every node, without recursion, then
// copies the tree and, when asked (writing is the slow part), writes the
// copy out.
void ReadXml(const QByteArray& AInput, bool AWrite = true)
{
    TgmXMLDocument document;
    document.LoadFromString(AInput);
    // The explicit stack keeps the walk's depth off the call stack, which matters for the test
    // with 200000 nested elements.
    std::vector<TgmXMLNode*> pending = {document.Root()};
    // Refused conversions raise, which is slow: the first nodes are enough.
    for (int converted = 0; !pending.empty(); ++converted) {
        TgmXMLNode* node = pending.back();
        pending.pop_back();
        node->NameWithoutNameScope();
        node->TextAsString();
        for (TgmXMLNode* child = node->First(); child; child = child->Next())
            pending.push_back(child);
        // Children are already pushed at this point, so nodes after the first 32 are still visited
        // and only their conversions are left out.
        if (converted >= 32)
            continue;
        Convert([node] { node->TextAsBoolean(); });
        Convert([node] { node->TextAsDateTime(); });
        for (TgmXMLNodeAttribute* attr = node->Attributes().First(); attr; attr = attr->Next()) {
            attr->ValueAsString();
            Convert([attr] { attr->ValueAsInteger(); });
            Convert([attr] { attr->ValueAsInt64(); });
            Convert([attr] { attr->ValueAsFloat(); });
            Convert([attr] { attr->ValueAsBoolean(); });
            Convert([attr] { attr->ValueAsDateTime(); });
        }
    }
    TgmXMLDocument copy;
    // The copy is made before the write flag is looked at, so copying is exercised in rounds that
    // don't save.
    copy.Root()->Assign(*document.Root());
    if (!AWrite)
        return;
    QByteArray saved;
    QBuffer buffer(&saved);
    buffer.open(QIODevice::WriteOnly);
    copy.SaveToStream(buffer);
}

TEST(ReaderFuzz, XmlParserAndTree)
{
    // The last seed declares windows-1251 and holds bytes that aren't valid UTF-8, so it reads
    // properly only when the declaration is followed.
    const std::vector<QByteArray> seeds = {
        FuzzFixture("escapes.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xml:space=\"preserve\">"
        "<sheetData><row r=\"1\" spans=\"1:2\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><f>SUM(A1)</f><v>2.5E+3</v>"
        "</c></row></sheetData><![CDATA[a<b]]><!-- note --><x a='&amp;&lt;&#x41;&#65;_x0041_' d=\"2020-03-04T05:06:07Z\"/>"
        "</worksheet>",
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?><a b=\"\xC0\">\xC1<c/>\xC2</a>",
    };
    // The tokens open or close constructs at wrong places. "&#x110000;" names a value one above
    // the last Unicode code point, 10FFFF.
    const std::vector<QByteArray> tokens = {"<",   ">",       "</",    "/>",       "<!--",   "-->",   "<![CDATA[",
                                            "]]>", "&",       "&#",    "&#x110000;", "_x",  "\"",    "'",
                                            "=",   "<?xml ", "?>",     "<!DOCTYPE", "<a>",  "xml:space=\"preserve\""};
    TFuzzMutator mutator;
    // One round in four writes its copy: with 1000 rounds, i % 4 == 0 holds 250 times.
    for (int i = gmFuzzIterations(1000); i > 0; --i)
        gmFuzzExpectCleanOutcome(mutator.Mutate(seeds[size_t(mutator.Below(int(seeds.size())))], tokens),
                                 [i](const QByteArray& AInput) { ReadXml(AInput, i % 4 == 0); });
}

TEST(ReaderFuzz, DeeplyNestedXmlLoadsWalksAndFrees)
{
    // Elements that are never closed, 200000 deep. The next input closes its tags properly and
    // nests 100000 deep, so loading, walking, copying, writing and freeing can all meet real
    // depth.
    gmFuzzExpectCleanOutcome(QByteArray("<a>").repeated(200000), [](const QByteArray& AInput) { ReadXml(AInput); });
    gmFuzzExpectCleanOutcome(QByteArray("<a x='1'><b>").repeated(50000) + QByteArray("</b></a>").repeated(50000),
                             [](const QByteArray& AInput) { ReadXml(AInput); });
}

TEST(ReaderFuzz, Base64AndDateTimeTexts)
{
    // Base64 and date-time seeds share one list because each mutated text goes to both parsers; a
    // text foreign to one of them is simply more bad input.
    const std::vector<QByteArray> seeds = {"TWFu", "TWE=", "TQ==", " T W F u\r\nTWE= ", "2020-03-04T05:06:07.008Z",
                                           "1999-12-31T23:59:59-14:00", "0001-01-01", "9999-12-31T24:00:00+99:99"};
    const std::vector<QByteArray> tokens = {"=", "==", "-", "+", ":", "T", "Z", ".", "99999999999"};
    TFuzzMutator mutator;
    for (int i = gmFuzzIterations(5000); i > 0; --i) {
        const QByteArray input = mutator.Mutate(seeds[size_t(mutator.Below(int(seeds.size())))], tokens);
        gmFuzzExpectCleanOutcome(input, [](const QByteArray& AInput) {
            gmBase64StringToBytes(QString::fromLatin1(AInput));
        });
        // The steps after Parse run only for accepted texts: the value is formatted, converted to
        // a date-time and assigned back with its own UTC flag.
        gmFuzzExpectCleanOutcome(input, [](const QByteArray& AInput) {
            TgmXMLDateTime value;
            value.Parse(QString::fromLatin1(AInput));
            value.ToString();
            value.Assign(value.ToDateTime(), value.IsUTC);
        });
    }
}

} // namespace
