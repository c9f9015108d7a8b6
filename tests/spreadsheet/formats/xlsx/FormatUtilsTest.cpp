// The helpers the file formats share: measurement texts, header and footer
// section codes, outline levels, print titles and the token tables.
#include "spreadsheet/formats/xlsx/FormatUtils.h"
#include "spreadsheet/formats/xlsx/XLSXTags.h"
#include "spreadsheet/model/HeaderFooterOptions.h"
#include "spreadsheet/model/OutlineGroups.h"
#include "spreadsheet/model/PasswordHash.h"
#include "spreadsheet/model/PrintOptions.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"

#include <gtest/gtest.h>

TEST(FormatUtils, MeasurementTextsAndPoints)
{
    // The unit is compared exactly; a text without one measures nothing.
    const std::pair<const char*, double> cases[] = {
        {"10mm", 37.795}, {"2.54cm", 96}, {"72pt", 96}, {"1in", 96}, {"0.5in", 48},
        {"1IN", 0},       {"1 in", 0},    {"5", 0},     {"", 0},     {"mm", 0},
    };
    for (const auto& [text, pixels] : cases)
        EXPECT_NEAR(TgmValueUnitsHelper::ValueToPixelsF(QLatin1String(text)), pixels, 0.001) << text;
    EXPECT_EQ(TgmValueUnitsHelper::ValueToPixels(QStringLiteral("10mm")), 38);
    EXPECT_EQ(TgmValueUnitsHelper::PointsToPixels(11), 15);
    EXPECT_DOUBLE_EQ(TgmValueUnitsHelper::PixelsToPoints(20), 15);
}

TEST(FormatUtils, HeaderAndFooterSectionCodes)
{
    TgmSpreadSheetTableViewOptionsPrintHeaderFooterText text(nullptr, nullptr);
    EXPECT_EQ(TgmSpreadSheetHeaderFooterHelper::Build(text), QString());
    text.SetLeftSection(QStringLiteral("a"));
    text.SetRightSection(QStringLiteral("c"));
    EXPECT_EQ(TgmSpreadSheetHeaderFooterHelper::Build(text), QStringLiteral("&La&Rc"));

    // Each case starts from sections "1", "2", "3": absent codes keep theirs.
    struct TCase
    {
        const char* Text;
        const char* Left;
        const char* Center;
        const char* Right;
    };
    const TCase cases[] = {
        {"&Cmiddle", "1", "middle", "3"},
        {"&Lleft&Rright", "left", "2", "right"},
        // Written in another order, each section still runs to the next code.
        {"&Rr&Ll&Cc", "l", "c", "r"},
        // An escaped ampersand before a code letter starts no section.
        {"&CSmith &&Lee", "1", "Smith &&Lee", "3"},
        // Other codes, an escaped ampersand among them, stay in the text.
        {"x&L&&y", "&&y", "2", "3"},
        {"&L&P of &N&C&\"Arial,Bold\"Title", "&P of &N", "&\"Arial,Bold\"Title", "3"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        TgmSpreadSheetTableViewOptionsPrintHeaderFooterText parsed(nullptr, nullptr);
        parsed.SetLeftSection(QStringLiteral("1"));
        parsed.SetCenterSection(QStringLiteral("2"));
        parsed.SetRightSection(QStringLiteral("3"));
        TgmSpreadSheetHeaderFooterHelper::Parse(parsed, QString::fromUtf8(c.Text));
        EXPECT_EQ(parsed.LeftSection(), QString::fromUtf8(c.Left));
        EXPECT_EQ(parsed.CenterSection(), QString::fromUtf8(c.Center));
        EXPECT_EQ(parsed.RightSection(), QString::fromUtf8(c.Right));
        // What Build writes, Parse reads back.
        TgmSpreadSheetTableViewOptionsPrintHeaderFooterText again(nullptr, nullptr);
        TgmSpreadSheetHeaderFooterHelper::Parse(again, TgmSpreadSheetHeaderFooterHelper::Build(parsed));
        EXPECT_EQ(again.LeftSection(), parsed.LeftSection());
        EXPECT_EQ(again.CenterSection(), parsed.CenterSection());
        EXPECT_EQ(again.RightSection(), parsed.RightSection());
    }
}

TEST(FormatUtils, OutlineLevelsAndPrintTitles)
{
    TgmSpreadSheet book;
    TgmSpreadSheetTableView& sheet = *book.ActiveSheetAsTable();
    TgmSpreadSheetTableItems& rows = *sheet.Rows();
    TgmSpreadSheetOutlineHelper::IncreaseOutlineLevelTo(rows, 4, -1);
    EXPECT_EQ(rows.Groups()->Find(4, true), nullptr);
    // Level 2 (0 is the outermost) on an ungrouped row: three nested groups.
    TgmSpreadSheetOutlineHelper::IncreaseOutlineLevelTo(rows, 4, 2);
    TgmSpreadSheetTableItemGroup* group = rows.Groups()->Find(4, true);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Level(), 2);
    // Raising a range to a level it partly has already adds only what is
    // missing.
    TgmSpreadSheetOutlineHelper::IncreaseOutlineLevelTo(rows, 3, 1, 5);
    EXPECT_EQ(rows.Groups()->Find(4, true)->Level(), 2);
    ASSERT_NE(rows.Groups()->Find(3, true), nullptr);
    EXPECT_EQ(rows.Groups()->Find(3, true)->Level(), 1);

    sheet.SetCaption(QStringLiteral("My Sheet"));
    TgmSpreadSheetTableViewOptionsPrintSource& source = sheet.OptionsPrint()->Source();
    EXPECT_EQ(TgmSpreadSheetPrintAreasHelper::BuildPrintTitlesReference(sheet), QString());
    source.RowsToRepeat().SetRect(TRect(0, 0, 16383, 1));
    EXPECT_EQ(TgmSpreadSheetPrintAreasHelper::BuildPrintTitlesReference(sheet), QStringLiteral("'My Sheet'!1:2"));
    source.ColumnsToRepeat().SetRect(TRect(0, 0, 1, 1048575));
    EXPECT_EQ(TgmSpreadSheetPrintAreasHelper::BuildPrintTitlesReference(sheet),
              QStringLiteral("'My Sheet'!A:B,'My Sheet'!1:2"));

    // Read back from a name's reference as the file formats store it.
    QString caption;
    const std::vector<TRect> areas = TgmSpreadSheetPrintAreasHelper::ParseAreas(
        QStringLiteral("'My Sheet'!$C:$D,'My Sheet'!$3:$4,junk"), caption);
    EXPECT_EQ(caption, QStringLiteral("My Sheet"));
    ASSERT_EQ(areas.size(), 2u);
    TgmSpreadSheetPrintAreasHelper::ImportPrintTitles(sheet, areas);
    EXPECT_EQ(source.ColumnsToRepeat().Rect().Left, 2);
    EXPECT_EQ(source.ColumnsToRepeat().Rect().Right, 3);
    EXPECT_EQ(source.RowsToRepeat().Rect().Top, 2);
    EXPECT_EQ(source.RowsToRepeat().Rect().Bottom, 3);
}

TEST(FormatUtils, TokenTables)
{
    EXPECT_EQ(TgmSpreadSheetXLSXHelper::StringToCellType("inlineStr"), sxctRichText);
    EXPECT_EQ(TgmSpreadSheetXLSXHelper::StringToCellType(""), sxctString);
    EXPECT_EQ(TgmSpreadSheetXLSXHelper::StringToCellType("S"), sxctSharedString);
    EXPECT_EQ(TgmSpreadSheetXLSXHelper::StringToCellType("x"), sxctUnknown);
    // Hash algorithm names are compared exactly.
    EXPECT_EQ(TgmSpreadSheetXLSXHelper::StringToHashAlgorithm("SHA-512"), hatSHA512);
    EXPECT_EQ(TgmSpreadSheetXLSXHelper::StringToHashAlgorithm("sha-512"), hatNone);
    EXPECT_EQ(TgmSpreadSheetXLSXHelper::StringToHashAlgorithm("SHA-1"), hatSHA1);
}
