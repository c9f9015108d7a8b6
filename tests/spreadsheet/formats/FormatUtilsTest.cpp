// The helpers the file formats share: measurement texts, header and footer
// section codes, outline levels, print titles, the token tables, the list
// of interned items and the pattern bitmaps.
#include "spreadsheet/formats/FormatUtils.h"
#include "spreadsheet/formats/xlsx/XLSXTags.h"
#include "spreadsheet/model/print/HeaderFooterOptions.h"
#include "spreadsheet/model/OutlineGroups.h"
#include "spreadsheet/model/protection/PasswordHash.h"
#include "spreadsheet/model/print/PrintOptions.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"

#include <QBuffer>
#include <QImage>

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
    // DrawingML dashes: the five styles, then the long and system ones.
    const std::pair<const char*, TgmGPPenStyle> dashes[] = {
        {"dash", gppsDash},           {"DOT", gppsDot},         {"lgDashDotDot", gppsDashDotDot},
        {"sysDash", gppsDash},        {"lgDash", gppsDash},     {"sysDashDot", gppsDashDot},
        {"LGDASHDOT", gppsDashDot},   {"sysDot", gppsDot},      {"sysDashDotDot", gppsDashDotDot},
        {"solid", gppsSolid},         {"dotted", gppsSolid},    {"", gppsSolid},
    };
    for (const auto& [token, style] : dashes)
        EXPECT_EQ(TgmSpreadSheetXLSXHelper::StringToPenStyle(token), style) << token;
    EXPECT_EQ(TgmSpreadSheetXLSXHelper::PenStyleToString(gppsDashDotDot), "lgDashDotDot");
}

TEST(FormatUtils, HashTableItemListHoldsOneReferenceAnEntry)
{
    TgmSpreadSheet book;
    TgmSpreadSheetSharedString* a = book.StringTable()->Add(QStringLiteral("a"));
    TgmSpreadSheetSharedString* b = book.StringTable()->Add(QStringLiteral("b"));
    a->AddRef();
    b->AddRef();
    {
        TgmSpreadSheetHashTableItemList list;
        list.Add(a);
        list.Insert(0, b);
        list.Add(a);
        EXPECT_EQ(list.Items(0), b);
        EXPECT_EQ(a->RefCount(), 3);
        TgmHashTableItem* extracted = list.Extract(2);
        EXPECT_EQ(extracted, a);
        EXPECT_EQ(a->RefCount(), 3); // handed over, not given back
        a->Release();
        list.Delete(0);
        EXPECT_EQ(b->RefCount(), 1);
        EXPECT_EQ(list.Count(), 1);
    } // freeing the list gives back what it still holds
    EXPECT_EQ(a->RefCount(), 1);
    EXPECT_EQ(b->RefCount(), 1);
    a->Release();
    b->Release();
}

namespace {

// The pixels of a pattern texture as text rows: "#" foreground, "." background.
std::vector<std::string> Pixels(const TgmGPBrush& brush, TgmAlphaColor fore)
{
    std::vector<std::string> rows;
    const QImage& image = brush.Texture.Image();
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x)
            row += image.pixel(x, y) == fore ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(FormatUtils, BrushPatterns)
{
    const TgmAlphaColor fore = 0xFF102030, back = 0x80FFFFFF;
    struct TCase
    {
        const char* Name;
        std::vector<std::string> Rows;
    };
    const TCase cases[] = {
        {"XLSX_BRUSHPATTERN_PCT50",
         {"#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#"}},
        {"xlsx_brushpattern_ltUpDiag",
         {"...#...#", "..#...#.", ".#...#..", "#...#...", "...#...#", "..#...#.", ".#...#..", "#...#..."}},
        {"XLSX_BRUSHPATTERN_PCT05",
         {"#.......", "........", "........", "........", "....#...", "........", "........", "........"}},
        {"ODS_BRUSHPATTERN_DIAG", {".#..", "#.#.", "...#", "#.#."}},
        {"ODS_BRUSHPATTERN_CELL", {"..#", "..#", "###"}},
    };
    for (const TCase& c : cases) {
        TgmGPBrush brush;
        gmSpreadSheetLoadBrushPatternFromResource(brush, c.Name, fore, back);
        EXPECT_EQ(brush.Style, gpbsTexture) << c.Name;
        EXPECT_EQ(Pixels(brush, fore), c.Rows) << c.Name;
    }
    // The wide hatch: one foreground pixel a row, from the last column of
    // the top row to the first column of the bottom one.
    TgmGPBrush wide;
    gmSpreadSheetLoadBrushPatternFromResource(wide, "ODS_BRUSHPATTERN_SINGLE_45_WIDE", fore, back);
    const std::vector<std::string> rows = Pixels(wide, fore);
    ASSERT_EQ(rows.size(), 26u);
    for (int y = 0; y < 26; ++y) {
        std::string expected(26, '.');
        expected[size_t(25 - y)] = '#';
        EXPECT_EQ(rows[size_t(y)], expected) << y;
    }
    EXPECT_EQ(wide.Texture.Image().pixel(0, 0), back);

    // A name no pattern has makes the brush clear.
    TgmGPBrush missing;
    gmSpreadSheetLoadBrushPatternFromResource(missing, "XLSX_BRUSHPATTERN_CROSS", fore, back);
    EXPECT_EQ(missing.Style, gpbsClear);
}

TEST(FormatUtils, BrushPatternFromImage)
{
    // Blue 0 is foreground whatever the other channels say.
    QImage source(2, 1, QImage::Format_ARGB32);
    source.setPixel(0, 0, qRgb(255, 255, 0));
    source.setPixel(1, 0, qRgb(0, 0, 1));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    source.save(&buffer, "PNG");
    TgmSmartImage image;
    ASSERT_TRUE(image.LoadFromData(png));

    TgmGPBrush pattern;
    gmSpreadSheetLoadBrushPatternFromImage(pattern, image, 0xFF0000FF, 0xFF00FF00, true);
    EXPECT_EQ(pattern.Style, gpbsTexture);
    EXPECT_EQ(pattern.Texture.Image().pixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(pattern.Texture.Image().pixel(1, 0), 0xFF00FF00u);

    TgmGPBrush texture;
    gmSpreadSheetLoadBrushPatternFromImage(texture, image, 0xFF0000FF, 0xFF00FF00, false);
    EXPECT_EQ(texture.Style, gpbsTexture);
    EXPECT_EQ(texture.Texture.Data(), png);

    TgmGPBrush untouched;
    untouched.Style = gpbsClear;
    gmSpreadSheetLoadBrushPatternFromImage(untouched, TgmSmartImage(), 0xFF0000FF, 0xFF00FF00, true);
    EXPECT_EQ(untouched.Style, gpbsClear);
}
