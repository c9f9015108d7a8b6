// Fixed-width text export: padded columns, merged areas, separators and the
// strings around cells, byte for byte.

#include "spreadsheet/formats/text/TXTFormat.h"
#include "spreadsheet/formats/text/TextFileFormats.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/io/FormatRegistry.h"
#include "platform/CodePages.h"
#include "support/QtPrinters.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// Builds the expected bytes: the mark FF FE, then each UTF-16 unit with its low byte first, so "a"
// becomes 61 00. The length 2 is passed because the mark is raw bytes, not text.
QByteArray UTF16(const QString& AText)
{
    QByteArray result("\xFF\xFE", 2);
    for (const QChar c : AText)
        result += char(c.unicode() & 0xFF), result += char(c.unicode() >> 8);
    return result;
}

// Gives each test a fresh book with one sheet. Put fills cells of that sheet and Write returns the
// exported bytes, so the tests compare whole outputs.
struct TTXTExport : ::testing::Test
{
    TTXTExport() { Book.AddSheet(); }
    void Put(int ARow, int AColumn, const QString& AText)
    {
        Book.ActiveSheetAsTable()->CreateCell(ARow, AColumn)->SetAsString(AText);
    }
    QByteArray Write(const TgmSpreadSheetTXTFormatSettings& ASettings = gmSpreadSheetTXTGlobalSettings())
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        TgmSpreadSheetTXTWriter writer(&Book, &buffer);
        // The settings go in before WriteData, which is what produces the bytes. Without an
        // argument they are the global ones, which the first tests expect to give UTF-16 with a
        // mark.
        writer.Settings() = ASettings;
        writer.WriteData();
        return buffer.data();
    }
    TgmSpreadSheet Book;
};

TEST_F(TTXTExport, ColumnsArePaddedToTheirLongestTextPlusTwo)
{
    Put(0, 0, QStringLiteral("ab"));
    Put(0, 1, QStringLiteral("c"));
    Put(1, 0, QStringLiteral("xyz"));
    // Column A is 3 + 2 = 5 wide and column B 1 + 2 = 3. So "ab" gets three blanks, and the
    // missing B2 still takes its three after "xyz  ". No line break follows the last row.
    EXPECT_EQ(Write(), UTF16(QStringLiteral("ab   c  \r\nxyz     ")));
}

TEST_F(TTXTExport, AMergedTextWidensEachOfItsColumnsByAShare)
{
    Put(0, 0, QStringLiteral("abcdefg"));
    Put(1, 1, QStringLiteral("x"));
    // The area is A1:B1. Seven characters over two columns give 3 each, rounded down, so with the
    // gap both columns take 5. Row 1 is 7 characters, the gap of 2 and 5 blanks for B1, 14 in all;
    // row 2 is 5 blanks, then "x" with 4.
    Book.ActiveSheetAsTable()->MergedCells()->Add(TRect(0, 0, 1, 0));
    // A and B are 3 wide: the long text gets only the gap.
    EXPECT_EQ(Write(), UTF16(QStringLiteral("abcdefg       \r\n     x    ")));
}

TEST_F(TTXTExport, ASeparatorReplacesThePaddingAndStringsWrapEveryPosition)
{
    Put(0, 0, QStringLiteral("ab"));
    Put(0, 1, QStringLiteral("c"));
    Put(1, 0, QStringLiteral("xyz"));
    TgmSpreadSheetTXTFormatSettings settings;
    settings.Separator = QStringLiteral("\t");
    settings.BeginString = QStringLiteral("[");
    settings.EndString = QStringLiteral("]");
    settings.Encoding = TgmSpreadSheetTextEncoding::UTF8();
    // The missing B2 still gets its begin and end strings, giving "[]". The tab stands between
    // positions and not after the last one, and "ab" is no longer padded to the width of "xyz".
    EXPECT_EQ(Write(settings), QByteArray("\xEF\xBB\xBF[ab]\t[c]\r\n[xyz]\t[]"));
}

TEST_F(TTXTExport, ALineBreakInACellDoesNotEndTheRow)
{
    Put(0, 0, QStringLiteral("two\nlines"));
    Put(0, 1, QStringLiteral("b"));
    Put(1, 0, QStringLiteral("cr\r\nlf"));
    Put(1, 1, QStringLiteral("x\ry"));
    TgmSpreadSheetTXTFormatSettings settings;
    settings.Encoding = TgmSpreadSheetTextEncoding::UTF8();
    // Read back: one line per row, the columns still lined up.
    const QStringList lines = QString::fromUtf8(Write(settings).mid(3)).split(QStringLiteral("\r\n"));
    // A break becomes one blank, and CR LF counts as a single break. "two lines" has 9 characters,
    // so column A is 11 wide and "cr lf" gets 6 blanks; column B is 3 + 2 = 5 wide.
    EXPECT_EQ(lines, QStringList({QStringLiteral("two lines  b    "), QStringLiteral("cr lf      x y  ")}));
}

TEST_F(TTXTExport, ACodePageThatLacksACharacterGivesWayToUTF8)
{
    Put(0, 0, QStringLiteral("жук"));
    Put(0, 1, QStringLiteral("✓"));
    TgmSpreadSheetTXTFormatSettings settings;
    settings.Encoding = TgmSpreadSheetTextEncoding::CodePage(1251);
    // One character missing from the code page moves the whole text to UTF-8 with its mark,
    // Cyrillic included. Widths count characters, not bytes: "жук" is 6 bytes here but still gets
    // two blanks.
    EXPECT_EQ(Write(settings), QByteArray("\xEF\xBB\xBF") + QStringLiteral("жук  ✓  ").toUtf8());
    // "ё" exists in 1251, so the same settings now give code page bytes without a mark.
    Book.ActiveSheetAsTable()->GetCell(0, 1)->SetAsString(QStringLiteral("ё"));
    EXPECT_EQ(Write(settings), uiUnicodeToCodePage(1251, QStringLiteral("жук  ё  ")));
}

TEST_F(TTXTExport, IsRegisteredForSaveOnly)
{
    gmSpreadSheetRegisterTextFormats();
    TgmSpreadSheetCustomFormatClass format = nullptr;
    ASSERT_TRUE(gmSpreadSheetFormatsRepository()->Find(QStringLiteral("sheet.txt"), format));
    EXPECT_EQ(format, TgmSpreadSheetTXTFormat::Class());
    EXPECT_TRUE(gmSpreadSheetFormatsRepository()->GetSaveDialogFilter().contains(QStringLiteral("Text Document")));
    // The open filter is searched for the pattern, so the format must not be offered for reading
    // under another title either.
    EXPECT_FALSE(gmSpreadSheetFormatsRepository()->GetOpenDialogFilter().contains(QStringLiteral("*.txt")));
}

} // namespace
