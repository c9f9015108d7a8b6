// Conditional formats through XLSX: every rule kind saved and read back
// equal, the markup other programs rely on, files written by LibreOffice,
// openpyxl and XlsxWriter (tests/data/xlsx/conditional), and damaged ones.
#include "support/RuleSheet.h"

#include "platform/DateTime.h"
#include "platform/Stream.h"
#include "spreadsheet/formats/xlsx/XLSXFormat.h"
#include "spreadsheet/formats/xlsx/XLSXReaderConditionalFormatting.h"
#include "spreadsheet/formats/zip/Zip.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/conditional/ConditionalFormattingIconSet.h"
#include "spreadsheet/model/conditional/ConditionalFormattingRuleRegistry.h"
#include "spreadsheet/model/conditional/ConditionalFormattingScales.h"
#include "spreadsheet/model/conditional/ConditionalFormattingStyleRules.h"
#include "support/ZipPackage.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using TRule = TgmSpreadSheetCustomConditionalFormattingRule;
using TIconSet = TgmSpreadSheetConditionalFormattingRuleIconSet;
using TDataBar = TgmSpreadSheetConditionalFormattingRuleDataBar;

// Builds conditional formatting rules, passes them through XLSX packages in memory and compares
// what comes back. AddEveryKind supplies a fixed list of rules that the round-trip, markup and
// exchange tests share and address by index, so its order is part of their expectations. Rules are
// compared at three depths: as one-line descriptions, as the raw bytes of their binary record, and
// as the XML of the sheet part. Further tests load hand-written damaged markup and files of other
// programs, then check the rules read and, in places, the cells they fill.
QByteArray Body(const TRule& ARule)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TuiWriter writer(&buffer, TRule::StreamVersion);
    ARule.SaveToStream(writer);
    return buffer.data();
}

QByteArray SaveXLSX(TgmCustomSpreadSheet& ABook)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    ABook.SaveToStream(buffer, TgmSpreadSheetXLSXFormat::Class());
    return buffer.data();
}

// The package is taken by value because QBuffer needs a modifiable array. The parameter is that
// array and lives until the load is done.
void LoadCFPackage(TgmCustomSpreadSheet& ABook, QByteArray AData)
{
    QBuffer buffer(&AData);
    buffer.open(QIODevice::ReadOnly);
    ABook.LoadFromStream(buffer, TgmSpreadSheetXLSXFormat::Class());
}

// Part names are compared exactly, letter case included. A missing part is recorded as a failure
// and gives empty bytes, so the caller's own comparisons fail as well.
QByteArray PartOf(const QByteArray& APackage, QByteArrayView AName)
{
    QBuffer buffer;
    buffer.setData(APackage);
    buffer.open(QIODevice::ReadOnly);
    TgmZIPStreamReader zip(&buffer);
    for (const TgmZIPFileEntry& entry : zip.Files())
        if (entry.Name == AName)
            return zip.ExtractToBytes(entry);
    ADD_FAILURE() << "no part " << AName.toByteArray().toStdString();
    return {};
}

[[maybe_unused]] QByteArray CFFixture(const char* AName)
{
    QFile file(QStringLiteral(GM_TEST_DATA_DIR "/xlsx/conditional/") + QLatin1String(AName));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << AName;
    return file.readAll();
}

// The cast is unchecked, so the first sheet has to be a table view, as it is in the packages these
// tests load.
TgmSpreadSheetTableView* FirstSheet(TgmCustomSpreadSheet& ABook)
{
    return static_cast<TgmSpreadSheetTableView*>(ABook.Sheets(0));
}

// The rule sheet of a workbook saved from a TRuleSheet: the last one.
TgmSpreadSheetTableView* LastSheet(TgmCustomSpreadSheet& ABook)
{
    return static_cast<TgmSpreadSheetTableView*>(ABook.Sheets(ABook.SheetCount() - 1));
}

// Part numbers start at 1, so the last of n sheets is looked for in sheetn.xml. This relies on
// parts being numbered in sheet order.
QByteArray LastSheetPart(TgmCustomSpreadSheet& ABook)
{
    return "xl/worksheets/sheet" + QByteArray::number(ABook.SheetCount()) + ".xml";
}

// Rules of every kind with settings away from their defaults.
void AddEveryKind(TRuleSheet& ASheet)
{
    TgmSpreadSheetConditionalFormatting& rules = *ASheet.Rules();
    // Rectangles are left, top, right, bottom, counted from 0: (1, 1, 1, 9) is B2:B10. The first
    // three rules share this area on purpose, so that the markup test can check that they end up
    // in one element.
    auto* cellIs = rules.Add<TgmSpreadSheetConditionalFormattingRuleCellIs>(TRect(1, 1, 1, 9));
    cellIs->SetComparisonOperator(cicoBetween);
    cellIs->SetExpression(QStringLiteral("=1"));
    cellIs->SetExpression2(QStringLiteral("=$A$1*10"));
    // Colours keep red in the lowest byte: 0x0000FF is red, 0xFF0000 blue and 0x00FFFF yellow.
    cellIs->Style()->Brush()->SetBackgroundColor(0x0000FF);
    // The only rule of the list that stops. The LibreOffice comparison relies on it being at index
    // 0.
    cellIs->SetStopIfTrue(true);
    auto* greater = rules.Add<TgmSpreadSheetConditionalFormattingRuleCellIs>(TRect(1, 1, 1, 9));
    greater->SetComparisonOperator(cicoGreaterThan);
    greater->SetExpression(QStringLiteral("=\"text\""));
    greater->Style()->Font()->SetStyle({fsBold});
    auto* expression = rules.Add<TgmSpreadSheetConditionalFormattingRuleExpression>(TRect(1, 1, 1, 9));
    // One reference fixes the column and the other the row, so a wrong shift in either direction
    // would change the rule.
    expression->SetExpression(QStringLiteral("=AND($A2>5,B$1<>\"x\")"));
    expression->Style()->Brush()->SetBackgroundColor(0x00FF00);
    auto* average = rules.Add<TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverage>(TRect(0, 0, 0, 9));
    average->SetComparisonOperator(abacoBelowAverageOnStandardDeviation);
    // Two deviations below the average, which the markup test expects as aboveAverage="0" with
    // stdDev="2".
    average->SetStandardDeviationLevel(2);
    auto* orEqual = rules.Add<TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverage>(TRect(0, 0, 0, 9));
    orEqual->SetComparisonOperator(abacoBelowOrEqualAverage);
    rules.Add<TgmSpreadSheetConditionalFormattingRuleDuplicateValues>(TRect(2, 0, 2, 9));
    rules.Add<TgmSpreadSheetConditionalFormattingRuleUniqueValues>(TRect(2, 0, 2, 9));
    auto* top = rules.Add<TgmSpreadSheetConditionalFormattingRuleTopBottomValues>(TRect(3, 0, 3, 9));
    // Direction, unit and count are all set, which makes this the bottom 25 percent.
    top->SetDirection(tbvdBottom);
    top->SetValueType(tbvvtPercent);
    top->SetValue(25);
    auto* two = rules.Add<TgmSpreadSheetConditionalFormattingRuleTwoColorScale>(TRect(4, 0, 4, 9));
    two->MinValue()->SetColor(0x0000FF);
    two->MaxValue()->SetColor(0xFF0000);
    auto* three = rules.Add<TgmSpreadSheetConditionalFormattingRuleThreeColorScale>(TRect(5, 0, 5, 9));
    // The three stops use a number, a percentile and a formula, so different kinds of threshold
    // text pass through the file. The negative fraction -2.5 checks sign and decimal point as
    // well.
    three->MinValue()->SetValueType(cssvtValue);
    three->MinValue()->SetValue(TuiVariant(-2.5));
    three->MiddleValue()->SetValueType(cssvtPercentile);
    three->MiddleValue()->SetValue(TuiVariant(50));
    three->MaxValue()->SetValueType(cssvtFormula);
    three->MaxValue()->SetValue(TuiVariant(QStringLiteral("=$A$1+1")));
    three->MiddleValue()->SetColor(0x00FFFF);
    // Index 10, hence priority 11 in the file. The markup and LibreOffice tests look this bar up
    // by that position.
    auto* bar = rules.Add<TDataBar>(TRect(6, 0, 6, 9));
    bar->Style().SetAxisPosition(dbapMidpoint);
    bar->Style().SetFillMode(dbfmSolid);
    bar->Style().SetDirection(dbdRightToLeft);
    bar->Style().SetNegativeBarColor(0x0000FF);
    bar->Style().SetPositiveBarBorderColor(0x112233);
    bar->Style().SetPositiveBarColor(0x00AA00);
    bar->Style().SetAxisColor(0x808080);
    bar->SetShowValue(false);
    bar->MaxValue()->SetValueType(cssvtPercent);
    bar->MaxValue()->SetValue(TuiVariant(90));
    // A second bar on the same area with only its colour set, so a bar left almost at its defaults
    // is saved next to a fully changed one.
    auto* plainBar = rules.Add<TDataBar>(TRect(6, 0, 6, 9));
    plainBar->Style().SetPositiveBarColor(0x123456);
    auto* arrows = rules.Add<TIconSet>(TRect(7, 0, 7, 9));
    arrows->SetPresetName(QStringLiteral("4Arrows"));
    arrows->SetOrder(isioReversed);
    // A strict "greater than" threshold. It is written as gte="false" and is the setting that the
    // LibreOffice comparison has to adjust at index 12.
    arrows->IconStops(2)->SetComparisonOperator(isscoGreaterThan);
    arrows->IconStops(1)->SetValueType(cssvtValue);
    arrows->IconStops(1)->SetValue(TuiVariant(7.25));
    auto* mixed = rules.Add<TIconSet>(TRect(8, 0, 8, 4));
    // Gives the rule two areas, I1:I5 and I8:J10, so the list of areas in its extension element is
    // tested too.
    mixed->Areas().Add(TRect(8, 7, 9, 9));
    mixed->SetPresetName(QStringLiteral("5Quarters"));
    mixed->IconStops(0)->SetIconIndex(-1); // no icon for the lowest
    mixed->IconStops(4)->SetIconIndex(0);  // a green arrow of another preset
    mixed->SetShowValue(false);
}

TEST(XLSXConditionalFormatting, EveryKindRoundTrips)
{
    TRuleSheet sheet;
    sheet.PutColumn(0, 0, {1, 2, 3});
    AddEveryKind(sheet);
    // Descriptions and bytes are taken before the save, so the comparison is with the rules as
    // they were set up.
    const QStringList before = DescribeAll(sheet.Sheet);
    std::vector<QByteArray> bodies;
    for (int i = 0; i < sheet.Rules()->RuleCount(); ++i)
        bodies.push_back(Body(*sheet.Rules()->GetRule(i)));
    const QByteArray saved = SaveXLSX(sheet.Book);

    TRuleSheet loaded;
    LoadCFPackage(loaded.Book, saved);
    // The loaded book's own sheets are asked for again, since the rules are on the last sheet of
    // the saved workbook.
    TgmSpreadSheetTableView* read = LastSheet(loaded.Book);
    EXPECT_EQ(DescribeAll(read).join(u'\n').toStdString(), before.join(u'\n').toStdString());
    // Beyond what the lines show: the whole record of the rules without a
    // style (a differential style keeps what it shows, not every byte).
    ASSERT_EQ(read->ConditionalFormatting()->RuleCount(), int(bodies.size()));
    for (int i = 0; i < int(bodies.size()); ++i) {
        const TRule& rule = *read->ConditionalFormatting()->GetRule(i);
        // The byte comparison covers scales, bars and icon sets. Rules with a style are left to
        // the descriptions above.
        if (!dynamic_cast<const TgmSpreadSheetConditionalFormattingRuleStyleBased*>(&rule)) {
            EXPECT_EQ(Body(rule).toHex().toStdString(), bodies[size_t(i)].toHex().toStdString())
                << Describe(rule).toStdString();
        }
    }
    // And saved again, the same markup (identifiers aside).
    auto withoutIds = [](QByteArray AXml) {
        // Cuts away what precedes the first rule element and replaces each braced identifier of 36
        // characters with {id}, so two saves can be compared although their identifiers differ.
        const QString xml = QString::fromUtf8(AXml);
        return xml.mid(xml.indexOf(QStringLiteral("<conditionalFormatting"))).replace(QRegularExpression(QStringLiteral("\\{[0-9A-F-]{36}\\}")), QStringLiteral("{id}"));
    };
    // Saving the loaded book again shows losses that the descriptions don't mention: a setting
    // dropped on reading would be missing from the second markup.
    EXPECT_EQ(withoutIds(PartOf(SaveXLSX(loaded.Book), LastSheetPart(loaded.Book))).toStdString(),
              withoutIds(PartOf(saved, LastSheetPart(sheet.Book))).toStdString());
}

TEST(XLSXConditionalFormatting, MarkupOtherProgramsRead)
{
    TRuleSheet sheet;
    AddEveryKind(sheet);
    const QString xml = QString::fromUtf8(PartOf(SaveXLSX(sheet.Book), LastSheetPart(sheet.Book)));
    // Consecutive rules on equal areas share their element.
    EXPECT_EQ(xml.count(QStringLiteral("<conditionalFormatting sqref=\"B2:B10\">")), 1);
    EXPECT_TRUE(xml.contains(QStringLiteral("<x14:conditionalFormatting")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<xm:sqref>I1:I5 I8:J10</xm:sqref>")));
    // Between: the lower bound first.
    EXPECT_TRUE(xml.contains(QStringLiteral("<formula>1</formula><formula>$A$1*10</formula>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("aboveAverage=\"0\" stdDev=\"2\"")));
    // The number keeps its decimal point, and the formula in the next check is written without its
    // leading equals sign.
    EXPECT_TRUE(xml.contains(QStringLiteral("<cfvo type=\"num\" val=\"-2.5\" />")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<cfvo type=\"formula\" val=\"$A$1+1\" />")));
    // A data bar in both forms, linked by its identifier.
    const QRegularExpression link(QStringLiteral("<x14:id>(\\{[0-9A-F-]{36}\\})</x14:id>"));
    // Takes the first link in the sheet, which belongs to the bar at index 10 because rules are
    // written in order. The captured text includes the braces.
    auto match = link.match(xml);
    ASSERT_TRUE(match.hasMatch());
    // The extension rule must carry the same identifier as the link, otherwise the two halves of
    // the bar can't be joined. Index 10 gives priority 11, as priorities count from 1.
    EXPECT_TRUE(xml.contains(QStringLiteral("<x14:cfRule type=\"dataBar\" priority=\"11\" id=\"%1\">").arg(match.captured(1))));
    // An icon index of -1 has no counterpart in a preset, so it is expected as the NoIcons set
    // with icon 0.
    EXPECT_TRUE(xml.contains(QStringLiteral("cfIcon iconSet=\"NoIcons\" iconId=\"0\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("gte=\"false\"")));
    // The worksheet schema fixes the order of elements, and the extension list has to follow the
    // sheet data.
    EXPECT_TRUE(xml.indexOf(QStringLiteral("<extLst>")) > xml.indexOf(QStringLiteral("</sheetData>")));
}

TEST(XLSXConditionalFormatting, RelativeRuleAppliesToTheSameCells)
{
    // =$A1>5 over B2:B10 asks A4 for B4, before and after a save.
    TRuleSheet sheet;
    // Fills A2:A5 with 1, 9, 9 and 2.
    sheet.PutColumn(0, 1, {1, 9, 9, 2});
    auto* rule = sheet.Rules()->Add<TgmSpreadSheetConditionalFormattingRuleExpression>(TRect(1, 1, 1, 9));
    // The formula is written for the area's first cell, B2, and moves down with the row: B3 asks
    // A3 (9) and B4 asks A4 (9), while B2 and B5 find 1 and 2 and stay unfilled.
    rule->SetExpression(QStringLiteral("=$A2>5"));
    rule->Style()->Brush()->SetBackgroundColor(0x0000FF);
    // B1:B10 is one row larger than the rule's area, so a rule that slipped up by a row could show
    // in B1.
    const TRect area(1, 0, 1, 9);
    EXPECT_EQ(sheet.Filled(area, 0x0000FF), QStringLiteral("B3 B4"));
    TRuleSheet loaded;
    LoadCFPackage(loaded.Book, SaveXLSX(sheet.Book));
    // The helper is pointed at the sheet just read before Filled is asked, so the answer comes
    // from the loaded rule.
    loaded.Sheet = LastSheet(loaded.Book);
    EXPECT_EQ(loaded.Filled(area, 0x0000FF), QStringLiteral("B3 B4"));
}

TEST(XLSXConditionalFormatting, AreaTexts)
{
    struct TCase
    {
        const char* Text;
        const char* Areas;
    };
    // Dollar signs are dropped, spaces separate areas, and a piece that can't be read is skipped
    // without losing its neighbours. XFE lies one column past XFD, the last column of a sheet, so
    // only A1 remains of that text. An empty text gives an empty list.
    const TCase cases[] = {
        {"$A$1:$B$5 D1", "A1:B5;D1"},
        {"C3", "C3"},
        {"A1:B2  junk Z9", "A1:B2;Z9"},
        {"XFE1 A1", "A1"},
        {"", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TgmSpreadSheetXLSXReaderConditionalFormattingParser::ParseAreas(QLatin1String(c.Text)).ToString(),
                  QLatin1String(c.Areas))
            << c.Text;
}

// A package of one sheet holding AConditional after its sheetData, and
// dxfs with one red fill.
QByteArray Package(const QByteArray& AConditional)
{
    // The fragment goes in unescaped and may use the x14 and xm prefixes, which the worksheet
    // element declares. With a single differential style in the package, 0 is the only index that
    // names one.
    return gmTestZipPackage({
        {"[Content_Types].xml",
            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
            "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>"},
        {"_rels/.rels",
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
            "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", gmTestOneSheetWorkbookPart()},
        {"xl/_rels/workbook.xml.rels",
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
            "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
            "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
            "styles\" Target=\"styles.xml\"/></Relationships>"},
        {"xl/styles.xml",
            "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
            "<dxfs count=\"1\"><dxf><fill><patternFill><bgColor rgb=\"FFFF0000\"/></patternFill></fill></dxf></dxfs>"
            "</styleSheet>"},
        {"xl/worksheets/sheet1.xml",
            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\" "
            "xmlns:xm=\"http://schemas.microsoft.com/office/excel/2006/main\">"
            "<sheetData><row r=\"1\"><c r=\"A1\"><v>5</v></c></row></sheetData>" +
                AConditional + "</worksheet>"},
    });
}

TEST(XLSXConditionalFormatting, DamagedAndHostileRules)
{
    struct TCase
    {
        const char* Name;
        // Markup placed after the sheet data as it stands, so a case can hold ordinary rules or an
        // extension list.
        const char* Markup;
        // Shortened descriptions of the expected rules, joined by "|". An empty text means that no
        // rule may remain.
        const char* Expected;
    };
    // Rules are ordered by priority, smallest first: 7 comes before 2000000000, and a rule without
    // a priority follows both. In the second case -4 and "x" don't count as priorities, so the
    // rule with 1 leads and the other two keep their file order.
    const TCase cases[] = {
        // A priority is a number, never a size.
        {"huge priority",
         "<conditionalFormatting sqref=\"A1\"><cfRule type=\"duplicateValues\" dxfId=\"0\" priority=\"2000000000\"/>"
         "<cfRule type=\"uniqueValues\" priority=\"7\"/><cfRule type=\"top10\" rank=\"3\"/></conditionalFormatting>",
         "UniqueValues #0|DuplicateValues #1|TopBottomValues #2"},
        {"negative and junk priorities",
         "<conditionalFormatting sqref=\"A1\"><cfRule type=\"uniqueValues\" priority=\"-4\"/>"
         "<cfRule type=\"duplicateValues\" priority=\"x\"/><cfRule type=\"top10\" priority=\"1\"/>"
         "</conditionalFormatting>",
         "TopBottomValues #0|UniqueValues #1|DuplicateValues #2"},
        // Too few thresholds: the missing stops keep their defaults.
        {"icon set with one cfvo",
         "<conditionalFormatting sqref=\"A1:A5\"><cfRule type=\"iconSet\" priority=\"1\"><iconSet iconSet=\"3Arrows\">"
         "<cfvo type=\"num\" val=\"4\"/></iconSet></cfRule></conditionalFormatting>",
         "IconSet #0 [1 4] [2 33] [2 67]"},
        {"NoIcons preset",
         "<conditionalFormatting sqref=\"A1:A5\"><cfRule type=\"iconSet\" priority=\"1\"><iconSet iconSet=\"NoIcons\">"
         "<cfvo type=\"percent\" val=\"0\"/></iconSet></cfRule></conditionalFormatting>",
         "IconSet #0 [2 0] [2 33] [2 67]"},
        // An extension rule whose identifier names no 2006 rule is a rule
        // of its own.
        {"x14 bar without its 2006 rule",
         "<extLst><ext uri=\"{78C0D931-6437-407d-A8EE-F0AAD7539E65}\"><x14:conditionalFormattings>"
         "<x14:conditionalFormatting><x14:cfRule type=\"dataBar\" id=\"{00000000-0000-0000-0000-000000000001}\">"
         "<x14:dataBar><x14:cfvo type=\"autoMin\"/><x14:cfvo type=\"num\"><xm:f>8</xm:f></x14:cfvo>"
         "</x14:dataBar></x14:cfRule><xm:sqref>A1:A5</xm:sqref></x14:conditionalFormatting>"
         "</x14:conditionalFormattings></ext></extLst>",
         "DataBar #0 [0 ] [1 8]"},
        {"unknown types and scales of one stop",
         "<conditionalFormatting sqref=\"A1\"><cfRule type=\"timePeriod\" priority=\"1\"/>"
         "<cfRule type=\"colorScale\" priority=\"2\"><colorScale><cfvo type=\"min\"/><color rgb=\"FF00FF00\"/>"
         "</colorScale></cfRule></conditionalFormatting>",
         ""},
        {"formula that does not parse",
         "<conditionalFormatting sqref=\"A1\"><cfRule type=\"expression\" priority=\"1\"><formula>1+(</formula>"
         "</cfRule></conditionalFormatting>",
         "Expression #0 f1="},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRuleSheet sheet;
        // Damage inside a rule must not fail the load. The rule is dropped or kept with defaults,
        // and the remaining lines show which.
        ASSERT_NO_THROW(LoadCFPackage(sheet.Book, Package(c.Markup)));
        QStringList lines;
        for (const QString& line : DescribeAll(FirstSheet(sheet.Book))) {
            // The class without its prefix, the index and the parts asked for.
            QString brief = line;
            brief.remove(QStringLiteral("TgmSpreadSheetConditionalFormattingRule"));
            // The style part is optional in the pattern because only rules with a style show a
            // fill and a bold flag.
            brief.remove(QRegularExpression(QStringLiteral(" A1(:A5)? stop=\\S+( fill=\\S+ bold=\\S+)?")));
            // Operators, icons, colours and an empty second formula go too. "[1 4 op0 i0]" becomes
            // "[1 4]": threshold type 1 with value 4.
            brief.remove(QRegularExpression(QStringLiteral(" op\\d i-?\\d+| c[0-9a-f]+| f2=$")));
            lines << brief;
        }
        // Joining an empty list gives an empty text, so a case that expects no rules fails if even
        // one is left.
        EXPECT_EQ(lines.join(u'|').toStdString(), c.Expected);
    }
}

TEST(XLSXConditionalFormatting, BadStyleIndexFailsTheLoadAndKeepsTheWorkbook)
{
    TRuleSheet sheet;
    // The value serves as a witness: finding 42 again after the failed load shows that the book's
    // contents weren't replaced.
    sheet.Put(0, 0, TuiVariant(42));
    const QByteArray bad = Package("<conditionalFormatting sqref=\"A1\"><cfRule type=\"duplicateValues\" dxfId=\"9\" "
                                   "priority=\"1\"/></conditionalFormatting>");
    // The package has one differential style, so index 9 points past the list. Unlike the damaged
    // rules above, this fails the whole load.
    EXPECT_THROW(LoadCFPackage(sheet.Book, bad), EgmSpreadSheetError);
    IgmSpreadSheetCellData* cell = LastSheet(sheet.Book)->GetCellData(0, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetAsFloat(), 42);
}

TEST(XLSXConditionalFormatting, IconsNoPresetHoldsAreSavedAsAPreset)
{
    TRuleSheet sheet;
    auto* icons = sheet.Rules()->Add<TIconSet>(TRect(0, 0, 0, 4));
    icons->SetPresetName(QStringLiteral("3Arrows"));
    // Changes the middle icon only, so the set no longer matches the preset it was given.
    icons->IconStops(1)->SetIconIndex(42); // a star: in no preset
    TRuleSheet loaded;
    ASSERT_NO_THROW(LoadCFPackage(loaded.Book, SaveXLSX(sheet.Book)));
    auto* read = dynamic_cast<TIconSet*>(LastSheet(loaded.Book)->ConditionalFormatting()->GetRule(0));
    ASSERT_NE(read, nullptr);
    // The rule survives as the preset it started from, while the odd icon is not expected back.
    EXPECT_EQ(read->PresetName(), QStringLiteral("3Arrows"));
}

} // namespace

namespace {

// Loads a fixture into a new book and describes the rules of its first sheet in order. The common
// class prefix is removed so the expected lists stay readable.
QStringList FixtureRules(const char* AName)
{
    TRuleSheet sheet;
    LoadCFPackage(sheet.Book, CFFixture(AName));
    QStringList lines = DescribeAll(FirstSheet(sheet.Book));
    for (QString& line : lines)
        line.remove(QStringLiteral("TgmSpreadSheetConditionalFormattingRule"));
    return lines;
}

// Files written by openpyxl and XlsxWriter, and LibreOffice's copies of
// both (tests/data/xlsx/conditional/make_fixtures.py): the rules those
// programs show for them.
TEST(XLSXConditionalFormatting, FilesOfOtherPrograms)
{
    // A line holds the kind, the index, the areas and the stop flag, then the details of that
    // kind. In brackets stand a threshold's type and value, followed by a colour or by an operator
    // and icon: "[2 20 op0 i24]" is 20 percent with icon 24. Comparing whole lists checks order
    // and number of rules as well.
    const QStringList openpyxl = {
        QStringLiteral("Expression #0 B2:B10 stop=0 fill=ff bold=0 f1==$A2>5 f2="),
        QStringLiteral("CellIs #1 C1:C10 stop=0 fill=20000000 bold=1 f1==2 f2==8"),
        QStringLiteral("ThreeColorScale #2 D1:D10 stop=0 [0  c6b69f8] [4 50 c84ebff] [0  c7bbe63]"),
        QStringLiteral("DataBar #3 E1:E10 stop=0 [1 1] [0 ]"),
        QStringLiteral("IconSet #4 F1:F10 stop=0 [2 0 op0 i0] [2 20 op0 i24] [2 40 op0 i1] [2 60 op0 i25] [2 80 op0 i2]"),
        QStringLiteral("TopBottomValues #5 G1:G10 stop=0 fill=ff bold=0"),
        QStringLiteral("AboveOrBelowAverage #6 H1:H10;I1:I3 stop=0 fill=20000000 bold=0"),
        QStringLiteral("DuplicateValues #7 I5:I10 stop=1 fill=ff bold=0"),
    };
    EXPECT_EQ(FixtureRules("openpyxl.xlsx"), openpyxl);
    // LibreOffice keeps all but StopIfTrue.
    QStringList libreOffice = openpyxl;
    // Only the last rule stops, so changing this one line is enough to describe the LibreOffice
    // copy.
    libreOffice.last().replace(QStringLiteral("stop=1"), QStringLiteral("stop=0"));
    EXPECT_EQ(FixtureRules("libreoffice.xlsx"), libreOffice);
    const QStringList xlsxWriter = {
        QStringLiteral("Expression #0 B2:B10 stop=0 fill=cec7ff bold=0 f1==$A2>5 f2="),
        QStringLiteral("DataBar #1 C1:C10 stop=0 [0 ] [0 ]"),
        QStringLiteral("IconSet #2 D1:D10 stop=0 [2 0 op0 i0] [2 33 op0 i1] [2 67 op0 i2]"),
        QStringLiteral("ThreeColorScale #3 E1:E10 stop=0 [0  c6b69f8] [4 50 c84ebff] [0  c7bbe63]"),
        QStringLiteral("CellIs #4 F1:F10 stop=0 fill=cec7ff bold=0 f1==2 f2==8"),
        QStringLiteral("TopBottomValues #5 G1:G10 stop=0 fill=cec7ff bold=0"),
    };
    EXPECT_EQ(FixtureRules("xlsxwriter.xlsx"), xlsxWriter);
    // No rule of this file stops, so the LibreOffice copy must match the same list without
    // adjustment.
    EXPECT_EQ(FixtureRules("libreoffice_x14.xlsx"), xlsxWriter);

    // What the lines leave out.
    for (const char* name : {"openpyxl.xlsx", "libreoffice.xlsx"}) {
        SCOPED_TRACE(name);
        TRuleSheet sheet;
        LoadCFPackage(sheet.Book, CFFixture(name));
        TgmSpreadSheetConditionalFormatting& rules = *FirstSheet(sheet.Book)->ConditionalFormatting();
        // Rules are fetched by the index they have in the list above. The cast and the check after
        // it end the test when another kind stands there, before the pointer is used.
        auto* cellIs = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleCellIs*>(rules.GetRule(1));
        ASSERT_NE(cellIs, nullptr);
        EXPECT_EQ(cellIs->ComparisonOperator(), cicoBetween);
        auto* bar = dynamic_cast<TDataBar*>(rules.GetRule(3));
        ASSERT_NE(bar, nullptr);
        EXPECT_FALSE(bar->ShowValue());
        // With red in the low byte, 0xC68E63 is the colour that a file writes as 638EC6.
        EXPECT_EQ(bar->Style().PositiveBarColor(), TColor(0xC68E63));
        auto* icons = dynamic_cast<TIconSet*>(rules.GetRule(4));
        ASSERT_NE(icons, nullptr);
        EXPECT_EQ(icons->PresetName(), QStringLiteral("5Arrows"));
        EXPECT_EQ(icons->Order(), isioReversed);
        auto* top = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleTopBottomValues*>(rules.GetRule(5));
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->Direction(), tbvdBottom);
        EXPECT_EQ(top->Value(), 3);
        auto* average = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverage*>(rules.GetRule(6));
        ASSERT_NE(average, nullptr);
        EXPECT_EQ(average->ComparisonOperator(), abacoBelowOrEqualAverage);
        // =$A2>5 over B2:B10, with 1 to 10 down column A.
        sheet.Sheet = FirstSheet(sheet.Book);
        // The formula for B2 asks A2, so each cell follows the value in its own row. A6 holds 6,
        // the first value above 5, so filling starts at B6 and runs to B10. B1 is asked about but
        // lies outside the rule.
        EXPECT_EQ(sheet.Filled(TRect(1, 0, 1, 9), 0x0000FF), QStringLiteral("B6 B7 B8 B9 B10"));
    }
    for (const char* name : {"xlsxwriter.xlsx", "libreoffice_x14.xlsx"}) {
        SCOPED_TRACE(name);
        TRuleSheet sheet;
        LoadCFPackage(sheet.Book, CFFixture(name));
        TgmSpreadSheetConditionalFormatting& rules = *FirstSheet(sheet.Book)->ConditionalFormatting();
        // The 2010 bar: its extension completes the 2006 rule.
        auto* bar = dynamic_cast<TDataBar*>(rules.GetRule(1));
        ASSERT_NE(bar, nullptr);
        // This colour and the negative one below are given low byte red as well, so 0xFF0000 is
        // blue.
        EXPECT_EQ(bar->Style().PositiveBarColor(), TColor(0x84C363));
        EXPECT_EQ(bar->Style().NegativeBarColor(), TColor(0xFF0000));
        EXPECT_EQ(bar->Style().FillMode(), dbfmSolid);
        EXPECT_EQ(bar->Style().AxisPosition(), dbapMidpoint);
        // LibreOffice writes no border and no direction.
        const bool libreOffice = QByteArrayView(name).startsWith("libreoffice");
        EXPECT_EQ(bar->Style().PositiveBarBorderColor(), libreOffice ? clNone : TColor(0x0000FF));
        EXPECT_EQ(bar->Style().Direction(), libreOffice ? dbdAuto : dbdRightToLeft);
        auto* icons = dynamic_cast<TIconSet*>(rules.GetRule(2));
        ASSERT_NE(icons, nullptr);
        EXPECT_EQ(icons->PresetName(), QStringLiteral("3Arrows"));
        EXPECT_EQ(icons->Order(), isioReversed);
        auto* top = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleTopBottomValues*>(rules.GetRule(5));
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->ValueType(), tbvvtPercent);
        EXPECT_EQ(top->Value(), 20);
    }
}

// Collects Qt's messages while it lives.
struct TCollectedMessages
{
    // The handler found at construction is kept and put back by the destructor, so collecting ends
    // with the object's scope even when a fatal check leaves the test early. The list is emptied
    // because it outlives each object.
    TCollectedMessages() : Previous(qInstallMessageHandler(&Collect)) { Texts().clear(); }
    ~TCollectedMessages() { qInstallMessageHandler(Previous); }
    // Qt takes a plain function pointer as message handler, so this has to be static and can't
    // reach a particular object.
    static void Collect(QtMsgType, const QMessageLogContext&, const QString& AMessage) { Texts() += AMessage; }
    static QStringList& Texts()
    {
        // One list for the whole program, created on first use, so objects of this type that lived
        // at the same time would share their messages.
        static QStringList texts;
        return texts;
    }
    // Handler that was active before, needed for restoring it.
    QtMessageHandler Previous;
};

// Rule kinds that stand for a formula (tests/data/xlsx/conditional/
// make_kinds.py): openpyxl writes them without one, XlsxWriter with its
// own. Each is kept as the expression rule it stands for, marks the cells
// it marks in those programs, and is saved back.
TEST(XLSXConditionalFormatting, KindsThatStandForAFormula)
{
    // A1:A6 hold 1, nothing, =1/0, "apple pie", "pear" and today's date.
    const std::pair<const char*, const char*> kinds[] = {
        {"LEN(TRIM(A1))=0", "A2"},
        {"LEN(TRIM(A1))>0", "A1 A4 A5 A6"},
        {"ISERROR(A1)", "A3"},
        {"NOT(ISERROR(A1))", "A1 A2 A4 A5 A6"},
        {"ISERROR(SEARCH(\"apple\",A1))", "A1 A2 A3 A5 A6"},
        {"FLOOR(A1,1)=TODAY()", "A6"},
    };
    // Building a rule's formula complains of nothing (it once filled a
    // one-argument formula with two arguments, and Qt warned each time).
    const TCollectedMessages messages;
    // Two files with six kinds each make twelve rounds. Each round loads its own book because it
    // deletes the other rules and would leave nothing for the next kind.
    for (const char* name : {"kinds-openpyxl.xlsx", "kinds-xlsxwriter.xlsx"}) {
        for (int kind = 0; kind < int(std::size(kinds)); ++kind) {
            SCOPED_TRACE(std::string(name) + " " + kinds[kind].first);
            TRuleSheet sheet;
            LoadCFPackage(sheet.Book, CFFixture(name));
            EXPECT_EQ(TCollectedMessages::Texts().join(u'\n'), QString());
            // Cleared after the check, so a message is reported for the round that caused it and
            // doesn't fail the following ones.
            TCollectedMessages::Texts().clear();
            sheet.Sheet = FirstSheet(sheet.Book);
            // The fixture holds the day it was made: today's date is put in
            // its place, so that the rule for today marks it on any day.
            const QDate today = QDate::currentDate();
            double date = 0;
            // Turns the calendar date into the number that a cell holds as its date. The check
            // stops the test if the conversion fails, before the zero could be stored.
            ASSERT_TRUE(uiTryEncodeDate(today.year(), today.month(), today.day(), date));
            ASSERT_NE(sheet.Sheet->GetCell(5, 0), nullptr);
            sheet.Sheet->GetCell(5, 0)->SetAsDateTime(date);
            TgmSpreadSheetConditionalFormatting& rules = *sheet.Rules();
            ASSERT_GE(rules.RuleCount(), int(std::size(kinds)));
            // The table's index is also the rule's index, so the kinds have to stand in the same
            // order in the table and in both fixtures. Extra rules may follow them.
            auto* rule = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleExpression*>(rules.GetRule(kind));
            ASSERT_NE(rule, nullptr);
            EXPECT_EQ(rule->Expression(), u'=' + QString::fromUtf8(kinds[kind].first));
            // That rule alone.
            for (int i = rules.RuleCount() - 1; i >= 0; --i)
                if (i != kind)
                    rules.Remove(rules.GetRule(i));
            // With the other rules gone, a filled cell can only come from this one. For the
            // "apple" rule, the search succeeds in A4 alone, so ISERROR is false there and the
            // other five cells are marked.
            EXPECT_EQ(sheet.Filled(TRect(0, 0, 0, 5), 0x0000FF), QString::fromUtf8(kinds[kind].second));
            // A save writes it back.
            TRuleSheet copy;
            LoadCFPackage(copy.Book, SaveXLSX(sheet.Book));
            // Only the kept rule is left in the book, so both sides describe a single rule with
            // index 0.
            EXPECT_EQ(DescribeAll(FirstSheet(copy.Book)), DescribeAll(FirstSheet(sheet.Book)));
        }
    }
}

// A rule's solid fill with both colours paints its background colour (as
// LibreOffice shows it): yellow here, over a red foreground.
TEST(XLSXConditionalFormatting, RuleFillsPaintTheirBackgroundColour)
{
    TRuleSheet sheet;
    LoadCFPackage(sheet.Book, CFFixture("kinds-openpyxl.xlsx"));
    sheet.Sheet = FirstSheet(sheet.Book);
    // The cells are counted as yellow only if the background colour wins. Painting the foreground
    // would turn them red and leave this list empty.
    EXPECT_EQ(sheet.Filled(TRect(1, 0, 1, 5), 0x00FFFF), QStringLiteral("B1 B2 B3 B4 B5 B6"));
    // One with only the background colour paints it too.
    EXPECT_EQ(sheet.Filled(TRect(0, 1, 0, 1), 0x0000FF), QStringLiteral("A2"));
}

} // namespace

namespace {

// Writes gridmere.xlsx for tests/data/xlsx/conditional/make_fixtures.py,
// which records what openpyxl and LibreOffice read from it; run with
// GM_XLSX_EXPORT_DIR set.
TEST(XLSXConditionalFormatting, WritesFileForOtherPrograms)
{
    // Without the variable the test is skipped, so a normal run writes no file.
    const QString dir = qEnvironmentVariable("GM_XLSX_EXPORT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP();
    TRuleSheet sheet;
    sheet.PutColumn(0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // The exported rules come from the same function that the next two tests use for their
    // expectations. A change there calls for a new export and new recorded results.
    AddEveryKind(sheet);
    QFile file(dir + QStringLiteral("/gridmere.xlsx"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(SaveXLSX(sheet.Book));
}

// What openpyxl read from our file: every rule of the 2006 list with its
// priority, areas, type and formulas (data bars too: their 2006 form).
TEST(XLSXConditionalFormatting, OpenpyxlReadsOurRules)
{
    QFile report(QStringLiteral(GM_TEST_DATA_DIR "/xlsx/conditional/gridmere.openpyxl.txt"));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    TRuleSheet sheet;
    AddEveryKind(sheet);
    QStringList expected;
    // Thirteen names for the rules at index 0 to 12. The fourteenth, the icon set of mixed icons,
    // isn't in this list because the expected report covers only rules in the 2006 form.
    const char* types[] = {"cellIs", "cellIs", "expression", "aboveAverage", "aboveAverage", "duplicateValues",
                           "uniqueValues", "top10", "colorScale", "colorScale", "dataBar", "dataBar", "iconSet"};
    for (int i = 0; i < int(std::size(types)); ++i) {
        TRule& rule = *sheet.Rules()->GetRule(i);
        QStringList formulas;
        // Other kinds have no formula text, so their list stays empty. Formulas lose their leading
        // equals sign, as they stand without it in the file.
        if (auto* expression = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleExpression*>(&rule))
            for (const QString& text : {expression->Expression(), expression->Expression2()})
                if (!text.isEmpty())
                    formulas << text.mid(1);
        // Gives priority, areas, type and formulas, for example "6 C1:C10 duplicateValues" for the
        // rule at index 5. Areas are joined by spaces, as the file writes them.
        expected << QStringLiteral("%1 %2 %3 %4")
                        .arg(i + 1)
                        .arg(rule.Areas().ToString().replace(u';', u' '))
                        .arg(QLatin1String(types[i]))
                        .arg(formulas.join(u'|'));
    }
    // Both sides are trimmed line by line: a rule without formulas leaves a trailing space in the
    // expected text, and the report may carry other line endings.
    QStringList lines = QString::fromUtf8(report.readAll()).trimmed().split(u'\n');
    for (QString& line : lines)
        line = line.trimmed();
    for (QString& line : expected)
        line = line.trimmed();
    EXPECT_EQ(lines, expected);
}

// LibreOffice's copy of our file: the rules it shows are ours, the 2010
// data bars and the icon set of mixed icons included. (It drops StopIfTrue
// and "greater than" thresholds.)
TEST(XLSXConditionalFormatting, LibreOfficeReadsOurRules)
{
    TRuleSheet sheet;
    AddEveryKind(sheet);
    QStringList ours = DescribeAll(sheet.Sheet);
    // The two differences are applied to our own descriptions at fixed places: index 0 is the
    // stopping rule and index 12 the arrows with the strict threshold. Everything else has to
    // match as it is.
    ours[0].replace(QStringLiteral("stop=1"), QStringLiteral("stop=0"));
    ours[12].replace(QStringLiteral("op1"), QStringLiteral("op0"));
    TRuleSheet copy;
    LoadCFPackage(copy.Book, CFFixture("gridmere.libreoffice.xlsx"));
    TgmSpreadSheetTableView* read = LastSheet(copy.Book);
    EXPECT_EQ(DescribeAll(read), ours);
    // Checks the settings that the description lines leave out, on the bar that had its axis, its
    // negative colour and its hidden value set.
    auto* bar = dynamic_cast<TDataBar*>(read->ConditionalFormatting()->GetRule(10));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Style().NegativeBarColor(), TColor(0x0000FF));
    EXPECT_EQ(bar->Style().AxisPosition(), dbapMidpoint);
    EXPECT_FALSE(bar->ShowValue());
}

} // namespace
