// The package access that the XLSX and ODS readers share: parts by name,
// a missing part named in the error, a declared size not trusted.
#include "spreadsheet/formats/ods/ODSReader.h"
#include "spreadsheet/formats/xlsx/XLSXReader.h"
#include "spreadsheet/formats/xml/XmlDocument.h"
#include "spreadsheet/formats/xml/XmlNode.h"
#include "spreadsheet/formats/zip/Zip.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/base/Exceptions.h"

#include "support/ZipPackage.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// Both readers over one package: the base behaves the same under each.
template <typename TReader>
void ExpectPackageAccess(const char* AWhat)
{
    SCOPED_TRACE(AWhat);
    const QByteArray package = gmTestZipPackage({{"mimetype", "text"}, {"folder/part.xml", "<root a=\"1\">x</root>"}});
    QBuffer stream;
    stream.setData(package);
    stream.open(QIODevice::ReadOnly);
    TgmSpreadSheet book;
    TReader reader(&book, &stream);
    EXPECT_TRUE(reader.FileExists("folder/part.xml"));
    EXPECT_TRUE(reader.FileExists("FOLDER/Part.XML"));
    EXPECT_FALSE(reader.FileExists("part.xml"));
    // A relationship target written "./name" names the same part.
    EXPECT_EQ(reader.ReadFile("./mimetype"), QByteArray("text"));
    const std::unique_ptr<TgmXMLDocument> document = reader.ReadXML("folder/part.xml");
    ASSERT_NE(document->Root()->First(), nullptr);
    EXPECT_EQ(document->Root()->First()->Text().ToString(), QStringLiteral("x"));
    try {
        reader.ReadFile("content.xml");
        ADD_FAILURE() << "a missing part read";
    } catch (const EgmSpreadSheetReaderError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("content.xml"))) << e.Message().toStdString();
    }
}

} // namespace

TEST(PackedReader, PartsByNameUnderEveryReader)
{
    ExpectPackageAccess<TgmSpreadSheetXLSXReader>("XLSX");
    ExpectPackageAccess<TgmSpreadSheetODSReader>("ODS");
}
