// Rich-text cells through the workbook's text service: RTF in and out, font
// changes of the cell, measuring.
#include "support/CellTestFixture.h"

#include "spreadsheet/model/FormattedSharedStringCache.h"
#include "spreadsheet/model/FormattedSharedStrings.h"
#include "spreadsheet/model/FormattedTextService.h"

namespace {

using SharedStringRichCell = TWorkbookTest;

const TgmSpreadSheetFormattedTextService& Service()
{
    return gmSpreadSheetFormattedTextService();
}

// RTF sizes are in half-points, so \fs22 is 11 points. Bold ends with its group, which gives three
// runs: "Total ", "42" and " units". The closing \par adds no character to the cell's text.
const QString BoldWordRtf = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Calibri;}}\\f0\\fs22 Total {\\b 42} units\\par}");

TEST_F(SharedStringRichCell, RtfInAndOutKeepsTheRuns)
{
    EXPECT_EQ(&Book.Services().TextService(), &Service()); // the workbook's own
    TgmSpreadSheetCell* cell = Sheet->CreateCell(0, 0);
    ASSERT_TRUE(Service().SetAsRTF(*cell, BoldWordRtf));
    EXPECT_TRUE(Service().IsFormattedTextValue(*cell));
    EXPECT_EQ(cell->GetAsString(), QStringLiteral("Total 42 units"));
    auto* rich = dynamic_cast<TgmSpreadSheetFormattedSharedString*>(cell->GetAsSharedString());
    ASSERT_NE(rich, nullptr);
    ASSERT_EQ(rich->Runs().Count(), 3);
    // Run starts count from 1: "Total " takes positions 1 to 6, so "42" starts at 7.
    EXPECT_EQ(rich->Runs().Items(1).StartIndex, 7);
    EXPECT_TRUE(rich->Runs().Items(1).FontHandle()->Style.Contains(fsBold));
    EXPECT_EQ(Book.FormattedSharedStringCache()->Count(), 1);

    // Its RTF put into another cell gives the very same interned string.
    QString rtf;
    ASSERT_TRUE(Service().GetAsRTF(*cell, rtf, false));
    TgmSpreadSheetCell* copy = Sheet->CreateCell(1, 0);
    ASSERT_TRUE(Service().SetAsRTF(*copy, rtf));
    // Compares pointers, not texts: an equal text with equal runs and fonts must end up as the
    // same shared object.
    EXPECT_EQ(copy->GetAsSharedString(), cell->GetAsSharedString());

    QString none;
    TgmSpreadSheetCell* plain = Sheet->CreateCell(2, 0);
    plain->SetAsString(QStringLiteral("plain"));
    // A plain string isn't turned into RTF; the call returns false instead.
    EXPECT_FALSE(Service().GetAsRTF(*plain, none, false));
    EXPECT_FALSE(Service().IsFormattedTextValue(*plain));
}

TEST_F(SharedStringRichCell, RtfInTheCellsOwnFontOnlyIsStoredOnlyWhenForced)
{
    TgmSpreadSheetCell* cell = Sheet->CreateCell(0, 0);
    cell->SetAsString(QStringLiteral("before"));
    const QString plainRtf = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Calibri;}}\\f0\\fs22 after\\par}");
    // The return value tells whether the RTF was stored. This one says nothing beyond the cell's
    // own font, so the call returns false and the old text stays.
    EXPECT_FALSE(Service().SetAsRTF(*cell, plainRtf));
    EXPECT_EQ(cell->GetAsString(), QStringLiteral("before"));
    EXPECT_FALSE(Service().SetAsRTF(*cell, QStringLiteral("not rtf")));

    // The same RTF with the last argument set to true is stored, and the cell then counts as
    // formatted although its font doesn't differ.
    EXPECT_TRUE(Service().SetAsRTFValue(*cell, plainRtf, true));
    EXPECT_EQ(cell->GetAsString(), QStringLiteral("after"));
    EXPECT_TRUE(Service().IsFormattedTextValue(*cell));
}

TEST_F(SharedStringRichCell, FontChangeOfTheCellKeepsBoldRunsBold)
{
    TgmSpreadSheetCell* cell = Sheet->CreateCell(0, 0);
    TgmSpreadSheetCell* other = Sheet->CreateCell(5, 5);
    ASSERT_TRUE(Service().SetAsRTF(*cell, BoldWordRtf));
    ASSERT_TRUE(Service().SetAsRTF(*other, BoldWordRtf));
    TgmSpreadSheetSharedString* shared = other->GetAsSharedString();
    // Both cells must share one string before the font change, or the later check that the other
    // cell is untouched would prove nothing.
    ASSERT_EQ(cell->GetAsSharedString(), shared);

    cell->Style()->Font()->SetStyle({fsItalic});
    // The string is fetched again because the style change gives this cell a different one. Italic
    // is added to every run checked here, and the bold run keeps its bold.
    auto* rich = dynamic_cast<TgmSpreadSheetFormattedSharedString*>(cell->GetAsSharedString());
    ASSERT_NE(rich, nullptr);
    EXPECT_EQ(rich->Runs().Items(1).FontHandle()->Style, (TuiFontStyles{fsBold, fsItalic}));
    EXPECT_EQ(rich->Runs().Items(0).FontHandle()->Style, TuiFontStyles{fsItalic});
    // The other cell keeps the string as it was.
    EXPECT_EQ(other->GetAsSharedString(), shared);
    EXPECT_EQ(static_cast<TgmSpreadSheetFormattedSharedString*>(shared)->Runs().Items(0).FontHandle()->Style,
              TuiFontStyles{});
}

TEST_F(SharedStringRichCell, ALargeRunMakesTheCellTaller)
{
    TgmSpreadSheetCell* plain = Sheet->CreateCell(0, 0);
    plain->SetAsString(QStringLiteral("Total 42 units"));
    TgmSpreadSheetCell* rich = Sheet->CreateCell(1, 0);
    // \fs48 is 24 points, for "42" alone. The text equals the plain cell's, so any difference in
    // size comes from the formatting.
    ASSERT_TRUE(Service().SetAsRTF(*rich, QStringLiteral("{\\rtf1 Total {\\fs48 42} units}")));
    int plainHeight = 0;
    int richHeight = 0;
    int plainWidth = 0;
    int richWidth = 0;
    Service().MeasureSize(*plain, &plainHeight, &plainWidth);
    Service().MeasureSize(*rich, &richHeight, &richWidth);
    EXPECT_GT(richHeight, plainHeight);
    EXPECT_GT(richWidth, plainWidth);
}

TEST_F(SharedStringRichCell, TypedRtfGivesTheCellItsFirstFont)
{
    TgmSpreadSheetCell* cell = Sheet->CreateCell(0, 0);
    Service().ApplyFontFromRTF(*cell, QStringLiteral("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs28\\i text}"));
    EXPECT_EQ(cell->StyleHandle()->Font()->Name, QStringLiteral("Arial"));
    // \fs28 is in half-points, so the cell's font becomes 14 points.
    EXPECT_EQ(cell->StyleHandle()->Font()->Size, 14);
    EXPECT_TRUE(cell->StyleHandle()->Font()->Style.Contains(fsItalic));
    EXPECT_TRUE(Service().IsFormattedEditValue(QStringLiteral("{\\rtf1 {\\b x}}")));
}

} // namespace
