// Cells as plain text on the clipboard: the text a block gives (blanks,
// tabs, quotes and line breaks inside cells), text of other programs pasted
// back (CR LF or LF rows, ANSI bytes), and pastes refused as a whole before
// any cell changes.

#include "spreadsheet/formats/text/TextClipboardFormat.h"
#include "spreadsheet/formats/text/TextFileFormats.h"
#include "spreadsheet/formulas/WorkbookFormulaParser.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/styles/StyleAccessors.h"
#include "spreadsheet/model/styles/CellStyle.h"
#include "spreadsheet/view/ClipboardHelper.h"
#include "support/FormulaTestWorkbook.h"
#include "support/QtPrinters.h"
#include "platform/CodePages.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

namespace {

// Runs the text format without a clipboard: Copy goes from cells to a string, Paste from a string
// to cells, and Dump shows the outcome. Put uses SetText, which turns "1" into a number, while the
// tests call SetAsString where a text must stay exactly as given.
struct TTextClipboard : ::testing::Test
{
    void Put(int ARow, int AColumn, const QString& AText) { W.Sheet->CreateCell(ARow, AColumn)->SetText(AText); }
    QString Copy(const TRect& AArea)
    {
        TgmSpreadSheetClipboardDataRef data =
            TgmSpreadSheetTextClipboardFormat::Instance().Build(AArea, nullptr, *W.Sheet, ccmCopy);
        return TgmSpreadSheetTextClipboardFormat::SaveToString(*data);
    }
    void Paste(const QString& AText, int ARow, int AColumn)
    {
        // QPoint takes x first, so the column comes before the row. The point is the top left cell
        // of the paste.
        TgmSpreadSheetTextClipboardFormat::LoadFromString(AText)->Paste(*W.Sheet, QPoint(AColumn, ARow),
                                                                        gmSpreadSheetPasteOptionsDefault);
    }
    // The cells of the sheet in order: "A1=s:text" or "A1=n:7".
    QString Dump()
    {
        QStringList cells;
        W.Sheet->ForEachCell([&](TgmSpreadSheetCell* ACell) {
            // Empty cells are left out, so a cell created just to carry a style does not change
            // the dump.
            if (ACell->IsEmpty())
                return;
            // The prefix tells the text "007" from the number 7. Whatever is not a string is
            // marked "n:".
            QString value = (ACell->DataType() == cdtString ? QStringLiteral("s:") : QStringLiteral("n:")) +
                            ACell->GetAsString();
            value.replace(u'\n', QStringLiteral("\\n")).replace(u'\r', QStringLiteral("\\r"));
            cells += ACell->GetReference() + u'=' + value;
        });
        return cells.join(u' ');
    }
    TTestFormulaWorkbook W;
};

TEST_F(TTextClipboard, ABlockCopiesAsTabSeparatedRows)
{
    Put(0, 1, QStringLiteral("x"));
    Put(1, 0, QStringLiteral("1"));
    Put(1, 1, QStringLiteral("2"));
    // The next cells cover the quoting rules. A tab or a line break puts the field in quotes;
    // quotes alone are doubled, but the field is not wrapped.
    W.Sheet->CreateCell(1, 2)->SetAsString(QStringLiteral("a\tb"));
    W.Sheet->CreateCell(2, 1)->SetAsString(QStringLiteral("say \"hi\""));
    W.Sheet->CreateCell(2, 2)->SetAsString(QStringLiteral("two\nlines"));
    W.Sheet->CreateCell(3, 0)->SetAsString(QStringLiteral(" padded "));
    // Leading blanks stay, so that pasting puts every value back in its
    // column; the blank last row leaves no line break.
    EXPECT_EQ(Copy(TRect(0, 0, 2, 4)), QStringLiteral("\tx\r\n1\t2\t\"a\tb\"\r\n\tsay \"\"hi\"\"\t\"two\nlines\"\r\n padded "));
    // The area is A2:B2, so C2 stays out of the text and a single row has no line break.
    EXPECT_EQ(Copy(TRect(0, 1, 1, 1)), QStringLiteral("1\t2"));
}

TEST_F(TTextClipboard, CopiedTextPastesBackIntoTheSameCells)
{
    Put(0, 1, QStringLiteral("x"));
    Put(1, 0, QStringLiteral("1"));
    W.Sheet->CreateCell(1, 2)->SetAsString(QStringLiteral("a\tb"));
    W.Sheet->CreateCell(2, 1)->SetAsString(QStringLiteral("say \"hi\""));
    W.Sheet->CreateCell(2, 2)->SetAsString(QStringLiteral("two\nlines"));
    const QString text = Copy(TRect(0, 0, 2, 2));
    // Taken before the cells are deleted. The sheet is emptied so that a paste which writes
    // nothing cannot pass.
    const QString before = Dump();
    W.Sheet->DeleteAllCells();
    Paste(text, 0, 0);
    EXPECT_EQ(Dump(), before);
}

TEST_F(TTextClipboard, TextOfOtherProgramsPastesFromTheDestination)
{
    struct TCase
    {
        const char* Name;
        QString Text;
        const char* Expected;
    };
    // The paste starts at C2. A closing CR LF adds no further cell, and "=1+2" arrives as a string
    // while "1.5" beside it becomes a number.
    const TCase cases[] = {
        {"CR LF rows", QStringLiteral("1\ta\r\n2\tb\r\n"), "C2=n:1 D2=s:a C3=n:2 D3=s:b"},
        {"LF rows", QStringLiteral("1\ta\n2\tb"), "C2=n:1 D2=s:a C3=n:2 D3=s:b"},
        {"an empty field keeps the cell", QStringLiteral("\tz"), "C2=s:old D2=s:z"},
        {"formulas stay text", QStringLiteral("=1+2\t1.5"), "C2=s:=1+2 D2=n:1.5"},
    };
    for (const TCase& c : cases) {
        W.Sheet->DeleteAllCells();
        // C2 is filled before each case, which shows both sides: a value replaces "old", and the
        // empty field before the tab leaves it alone.
        Put(1, 2, QStringLiteral("old"));
        Paste(c.Text, 1, 2);
        EXPECT_EQ(Dump(), QString::fromUtf8(c.Expected)) << c.Name;
    }
}

TEST_F(TTextClipboard, ACellFormattedAsTextKeepsLeadingZeros)
{
    // The format already on the destination cell decides how a field is read. A1 has the text
    // format "@" and keeps "007"; B1 has none set, so the same field becomes 7.
    W.Sheet->CreateCell(0, 0)->Style()->DataFormat()->SetFormatCode(QStringLiteral("@"));
    Paste(QStringLiteral("007\t007"), 0, 0);
    EXPECT_EQ(Dump(), QStringLiteral("A1=s:007 B1=n:7"));
}

TEST_F(TTextClipboard, TheClipboardCarriesUTF8AndTakesAnsiText)
{
    TgmSpreadSheetMemoryClipboard clipboard;
    const TgmSpreadSheetTextClipboardFormat& format = TgmSpreadSheetTextClipboardFormat::Instance();
    format.SaveToClipboard(clipboard, *TgmSpreadSheetTextClipboardFormat::LoadFromString(QStringLiteral("жук\t1")));
    EXPECT_EQ(clipboard.GetData(QStringLiteral("text/plain")), QStringLiteral("жук\t1").toUtf8());
    // In code page 1251 "ё" is the byte B8, which cannot start a UTF-8 sequence. The reader has to
    // notice that and take the bytes as ANSI text.
    clipboard.SetForeignData(QStringLiteral("text/plain"), uiUnicodeToCodePage(1251, QStringLiteral("ёж\t2")));
    ASSERT_TRUE(format.CanLoadFromClipboard(clipboard));
    EXPECT_EQ(TgmSpreadSheetTextClipboardFormat::SaveToString(*format.LoadFromClipboard(clipboard)),
              QStringLiteral("ёж\t2"));
    // Nothing is put on the clipboard for an empty text.
    TgmSpreadSheetMemoryClipboard empty;
    format.SaveToClipboard(empty, *TgmSpreadSheetTextClipboardFormat::LoadFromString(QString()));
    EXPECT_FALSE(empty.HasFormat(QStringLiteral("text/plain")));
}

TEST_F(TTextClipboard, APasteOverLockedOrArrayCellsOrOffTheSheetChangesNothing)
{
    auto array = W.Controller->CreateFormula();
    TgmSpreadSheetFormulaParser(&W.Book).ParseFormula(QStringLiteral("={1,2}"), array.get());
    // The size is width by height, so the array fills two columns of one row.
    W.Controller->SetCellFormula(W.Sheet, 5, 3, std::move(array), QSize(2, 1)); // D6:E6
    Put(4, 0, QStringLiteral("old"));
    // Taken after the array and "old" are in place, so the comparison also notices damage to
    // either.
    const QString before = Dump();
    struct TCase
    {
        const char* Name;
        QString Text;
        int Row;
        int Column;
    };
    // In the first case the second row holds just "e", yet the widest row makes the area four
    // columns wide, which cuts the array in half. In the second the area A5:E6 holds the whole
    // array, but "y" would replace E6 alone. The last starts on the final row, so its second row
    // has no place.
    const TCase cases[] = {
        // No value lands in D6, but the rows together cover A5:D6.
        {"rows of different lengths", QStringLiteral("a\tb\tc\td\r\ne"), 4, 0},
        {"the whole array, one value on it", QStringLiteral("x\r\n\t\t\t\ty"), 4, 0},
        {"one value on an array cell", QStringLiteral("y"), 5, 4},
        {"off the sheet", QStringLiteral("x\r\ny"), gmSpreadSheetMaxRowIndex, 0},
    };
    // In the first two cases the first value would land on "old" in A5, and in the last "x" would
    // still fit on the sheet. A paste that checked cell by cell would leave these behind, and the
    // dump would show them.
    for (const TCase& c : cases) {
        EXPECT_THROW(Paste(c.Text, c.Row, c.Column), EgmException) << c.Name;
        EXPECT_EQ(Dump(), before) << c.Name;
    }

    // A locked cell anywhere in the covered area of a protected sheet.
    W.Sheet->CreateCell(9, 0)->Style()->SetLocked(false);
    // A10 and B10 are unlocked before protection is switched on; the cells below them keep the
    // default lock.
    W.Sheet->CreateCell(9, 1)->Style()->SetLocked(false);
    W.Sheet->OptionsProtection()->SetProtected(true);
    // The text covers A10:B11. "p" would land on an unlocked cell, but row 11 is locked, so
    // nothing may be written.
    EXPECT_THROW(Paste(QStringLiteral("p\r\nq\tr"), 9, 0), EgmException);
    EXPECT_EQ(Dump(), before);
    // The same sheet takes a paste that stays within the two unlocked cells, so the refusal above
    // came from the locks and not from protection as such.
    Paste(QStringLiteral("p\tq"), 9, 0);
    EXPECT_EQ(Dump(), before + QStringLiteral(" A10=s:p B10=s:q"));
}

TEST_F(TTextClipboard, TheClipboardHelperOffersTextAfterTheNativeFormat)
{
    Put(0, 0, QStringLiteral("k"));
    Put(0, 1, QStringLiteral("2"));
    TgmSpreadSheetMemoryClipboard clipboard;
    gmSpreadSheetRegisterClipboardFormats();
    W.Sheet->Selection()->Add(TRect(0, 0, 1, 0));
    TgmSpreadSheetTableViewClipboardHelper::Copy(clipboard, *W.Sheet);
    EXPECT_EQ(clipboard.GetData(QStringLiteral("text/plain")), QByteArray("k\t2"));
    // Another program's text alone.
    clipboard.SetForeignData(QStringLiteral("text/plain"), QByteArray("t\t3"));
    // The selection is the single cell C5 and no area is passed to Paste. The text starts there
    // and runs on into D5, so the selection gives the corner and does not limit the size.
    W.Sheet->Selection()->Add(TRect(2, 4, 2, 4));
    TgmSpreadSheetTableViewClipboardHelper::Paste(clipboard, *W.Sheet, gmSpreadSheetInvalidArea(), ccmNone, QString(),
                                                  gmSpreadSheetPasteOptionsDefault);
    EXPECT_EQ(Dump(), QStringLiteral("A1=s:k B1=n:2 C5=s:t D5=n:3"));
}

} // namespace
