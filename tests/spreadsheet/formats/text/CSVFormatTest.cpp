// CSV files: texts read into cells (quoting, line breaks, blanks, byte
// order marks, what stays text), the bytes written for a small sheet, write
// and read round trips, and a file written by Python's csv module
// (tests/data/csv, made by make_fixtures.py there).

#include "spreadsheet/formats/text/CSVFormat.h"
#include "spreadsheet/formats/text/TextFileFormats.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/io/FormatRegistry.h"
#include "platform/CodePages.h"
#include "support/GlobalFormatSettingsGuard.h"
#include "support/QtPrinters.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Feeds CSV bytes to a workbook and compares the cells that come out, then fills workbooks and
// compares the bytes they are saved as. Load and Save wrap a memory buffer around LoadFromStream
// and SaveToStream with the CSV format class, while Dump flattens the active sheet to one string
// that a check can compare. Put and Sheet fill a book cell by cell. Tests that need a chosen
// encoding or mark build a TgmSpreadSheetCSVWriter themselves and change its settings before
// WriteData. The two stream classes record how a device is read or written.
struct TBook : TgmSpreadSheet
{
    TBook() { gmSpreadSheetInstallFormulaEngine(*this); }
};

// Every cell of the active sheet in order: "A1=s:text" for strings, "=n:7"
// for numbers, separated by spaces; line breaks shown as \n and \r.
QString Dump(TgmSpreadSheet& ABook)
{
    // Cells that were not created leave no entry, so an empty field shows as a gap in the
    // references. The sheet is used without a null check, so the book must have one by now.
    QStringList cells;
    ABook.ActiveSheetAsTable()->ForEachCell([&](TgmSpreadSheetCell* ACell) {
        // Whatever is not cdtString gets the n: mark. A bare 007 therefore dumps as n:7 and a
        // quoted one as s:007, which shows both the type and the value the reader chose.
        QString value = ACell->DataType() == cdtString ? QStringLiteral("s:") + ACell->GetAsString()
                                                        : QStringLiteral("n:") + ACell->GetAsString();
        value.replace(u'\n', QStringLiteral("\\n")).replace(u'\r', QStringLiteral("\\r"));
        cells += ACell->GetReference() + u'=' + value;
    });
    return cells.join(u' ');
}

// An exception from the load passes through to the caller; the tests of failing files depend on
// that.
void Load(TgmSpreadSheet& ABook, const QByteArray& ABytes)
{
    QBuffer buffer;
    buffer.setData(ABytes);
    buffer.open(QIODevice::ReadOnly);
    ABook.LoadFromStream(buffer, TgmSpreadSheetCSVFormat::Class());
}

// Saves with the format's default settings, since this route gives no access to the writer.
QByteArray Save(TgmSpreadSheet& ABook)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ABook.SaveToStream(buffer, TgmSpreadSheetCSVFormat::Class());
    return buffer.data();
}

// Adds a sheet when the book has none, so Put also works on a book nothing was loaded into.
TgmSpreadSheetTableView* Sheet(TgmSpreadSheet& ABook)
{
    if (!ABook.ActiveSheetAsTable())
        ABook.AddSheet();
    return ABook.ActiveSheetAsTable();
}

// Row and column count from zero, row first: (0, 1) is B1. The text goes through SetText, so "12"
// becomes a number and is later written without quotes.
void Put(TgmSpreadSheet& ABook, int ARow, int AColumn, const QString& AText)
{
    Sheet(ABook)->CreateCell(ARow, AColumn)->SetText(AText);
}

TEST(TCSVReader, TextsBecomeCells)
{
    struct TCase
    {
        const char* Text;
        const char* Expected;
    };
    // Blanks beside a separator are dropped, but those at the very start and very end of the text
    // stay: the second case keeps the tab before a and the blank after c. CR, LF and CRLF each end
    // one row, so LF followed by CR ends two and b lands in A3. An empty field makes no cell,
    // quoted or not. Quotes keep 007 a text, and a leading equals sign does not make a formula. A
    // quote left open keeps its quote mark and takes the rest of the text, separators and breaks
    // included.
    const TCase cases[] = {
        {"a, b", "A1=s:a B1=s:b"},
        {"\t a ,\tb\t, c ", "A1=s:\t a B1=s:b C1=s:c "},
        {"a,b\r\n", "A1=s:a B1=s:b"},
        {"a\rb\nc\r\nd", "A1=s:a A2=s:b A3=s:c A4=s:d"},
        {"a\n\rb", "A1=s:a A3=s:b"},
        {"\"a\"\"b\"", "A1=s:a\"b"},
        {"\"\"\"\"", "A1=s:\""},
        {"\"\",x", "B1=s:x"},
        {"a\"\"b", "A1=s:a\"b"},
        {"a,,c", "A1=s:a C1=s:c"},
        {"\"a,b\",\"x\r\ny\"", "A1=s:a,b B1=s:x\\r\\ny"},
        {"\"b\" ,c", "A1=s:b B1=s:c"},
        {"\"1\",1,007,\"007\"", "A1=s:1 B1=n:1 C1=n:7 D1=s:007"},
        {"=1+2,\"=A1\",=SUM(A1)", "A1=s:=1+2 B1=s:=A1 C1=s:=SUM(A1)"},
        {"x,\"abc\ny,z", "A1=s:x B1=s:\"abc\\ny,z"},
        {"\"", ""},
    };
    for (const TCase& c : cases) {
        TBook book;
        Load(book, QByteArray(c.Text));
        EXPECT_EQ(Dump(book), QString::fromUtf8(c.Expected)) << c.Text;
    }
}

// A date-time read from a file shows its day, month and year in the order
// a plain date of the same locale shows them: the default format it gets
// follows the user's locale, not the settings the file was read with.
TEST(TCSVReader, DateTimesShowInTheLocalesDateOrder)
{
    struct TCase
    {
        QLocale Locale;
        const char* Text;
        const char* Date;
        const char* DateTime;
    };
    // The days 15 and 31 cannot be months, so a swapped order could not pass unnoticed.
    const TCase cases[] = {
        {QLocale(QLocale::Russian, QLocale::Russia), "15.01.2024,31.12.2024 13:45:00", "15.01.2024",
         "31.12.2024 13:45:00"},
        {QLocale(QLocale::German, QLocale::Germany), "15.01.2024,31.12.2024 13:45:00", "15.01.2024",
         "31.12.2024 13:45:00"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "15/01/2024,31/12/2024 13:45:00", "15/01/2024",
         "31/12/2024 13:45:00"},
    };
    for (const TCase& c : cases) {
        // Stands before the book and the load, so that reading and showing the cells both run
        // under the case's locale. It lives for one turn of the loop.
        TLocaleGuard locale(c.Locale);
        TBook book;
        Load(book, QByteArray(c.Text));
        TgmSpreadSheetTableView* sheet = book.ActiveSheetAsTable();
        // ASSERT rather than EXPECT, because the cells are dereferenced below. A missing cell ends
        // the whole test, not just this locale.
        ASSERT_NE(sheet->GetCell(0, 0), nullptr) << c.Text;
        ASSERT_NE(sheet->GetCell(0, 1), nullptr) << c.Text;
        EXPECT_EQ(sheet->GetCell(0, 0)->DisplayText(), QString::fromUtf8(c.Date)) << c.Text;
        EXPECT_EQ(sheet->GetCell(0, 1)->DisplayText(), QString::fromUtf8(c.DateTime)) << c.Text;
    }
}

TEST(TCSVReader, AByteOrderMarkPicksTheEncodingElseTheAnsiCodePage)
{
    const QString text = QStringLiteral("жук,1");
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
    };
    // Both UTF-16 forms are built by hand, mark first, so that the expected bytes do not depend on
    // the library's own encoder.
    QByteArray le("\xFF\xFE", 2), be("\xFE\xFF", 2);
    for (const QChar c : text) {
        // Low byte first here, high byte first below: ж is U+0436 and adds 36 04 to one and 04 36
        // to the other.
        le += char(c.unicode() & 0xFF), le += char(c.unicode() >> 8);
        be += char(c.unicode() >> 8), be += char(c.unicode() & 0xFF);
    }
    // The last case has no mark. Its bytes start E6 F3, and F3 cannot continue the sequence E6
    // would open in UTF-8, so they are read through the code page. The expected text needs that
    // page to be 1251.
    const TCase cases[] = {
        {"UTF-8", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
        {"UTF-16LE", le},
        {"UTF-16BE", be},
        {"code page 1251", uiUnicodeToCodePage(1251, text)},
    };
    for (const TCase& c : cases) {
        TBook book;
        Load(book, c.Bytes);
        EXPECT_EQ(Dump(book), QStringLiteral("A1=s:жук B1=n:1")) << c.Name;
    }
}

TEST(TCSVReader, WellFormedUTF8WithoutAMarkReadsAsUTF8)
{
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
        QString Expected;
    };
    const QString names = QStringLiteral("Имя,Город");
    // In code page 1251 the names start C8 EC, which is no UTF-8 sequence. Among the broken cases,
    // D0 98 is a whole И and the D0 after it has no second byte, C0 AF spells a slash in two
    // bytes, and ED A0 80 would be U+D800. Each has to come out exactly as code page 1251 decodes
    // it, with the valid letters before the bad byte decoded that way too.
    const TCase cases[] = {
        {"UTF-8 from another program", names.toUtf8(), QStringLiteral("A1=s:Имя B1=s:Город")},
        {"four-byte sequence", QStringLiteral("a\U0001F600").toUtf8(), QStringLiteral("A1=s:a\U0001F600")},
        {"code page 1251", uiUnicodeToCodePage(1251, names), QStringLiteral("A1=s:Имя B1=s:Город")},
        // One invalid byte, a sequence cut short at the end, an overlong
        // form, an encoded surrogate: the code page, as without the check.
        {"stray byte", QStringLiteral("Имя").toUtf8() + "\xFF", uiCodePageToUnicode(1251, QStringLiteral("Имя").toUtf8() + "\xFF").prepend(QStringLiteral("A1=s:"))},
        {"cut short", QByteArray("\xD0\x98\xD0"), uiCodePageToUnicode(1251, "\xD0\x98\xD0").prepend(QStringLiteral("A1=s:"))},
        {"overlong", QByteArray("\xC0\xAF"), uiCodePageToUnicode(1251, "\xC0\xAF").prepend(QStringLiteral("A1=s:"))},
        {"surrogate", QByteArray("\xED\xA0\x80"), uiCodePageToUnicode(1251, "\xED\xA0\x80").prepend(QStringLiteral("A1=s:"))},
        {"ASCII", QByteArray("abc"), QStringLiteral("A1=s:abc")},
    };
    // After ASCII runs of every length around the check's eight-byte steps.
    for (const TCase& c : cases)
        for (const int run : {0, 1, 7, 8, 9, 15, 16, 17, 31}) {
            TBook book;
            // The run moves the case's bytes across the step boundaries. After seven x the first
            // byte of И is the eighth byte of the file and its second byte falls into the next
            // step.
            Load(book, QByteArray(run, 'x') + c.Bytes);
            QString expected = c.Expected;
            // The run joins the text of the first cell, so it is inserted right behind the "A1=s:"
            // mark. A run of 0 inserts nothing.
            expected.insert(int(qstrlen("A1=s:")), QString(run, u'x'));
            EXPECT_EQ(Dump(book), expected) << c.Name << " after " << run;
        }
}

// A stream that tells the largest block asked of it and can claim a size it
// never holds.
class TWatchedStream : public QBuffer
{
public:
    // A claimed size of -1 means the real one; zero or more replaces it.
    explicit TWatchedStream(const QByteArray& AData, qint64 AClaimedSize = -1) : FClaimedSize(AClaimedSize)
    {
        // The data has to be set before opening, as QBuffer refuses setData on an open buffer.
        setData(AData);
        open(QIODevice::ReadOnly);
    }
    qint64 size() const override { return FClaimedSize >= 0 ? FClaimedSize : QBuffer::size(); }
    // Stays 0 until something is read, which lets a test prove that the data was not touched.
    qint64 LargestRead = 0;

protected:
    qint64 readData(char* AData, qint64 AMaxSize) override
    {
        // Notes the size asked for, not the bytes returned, so a tiny stream is enough to catch an
        // oversized request.
        LargestRead = std::max(LargestRead, AMaxSize);
        return QBuffer::readData(AData, AMaxSize);
    }

private:
    qint64 FClaimedSize;
};

TEST(TCSVReader, TheFileIsReadInBlocksAndOneOverTheLimitFailsBeforeReading)
{
    {
        TBook book;
        TWatchedStream stream(QByteArray("a,1\nb,2\n"));
        book.LoadFromStream(stream, TgmSpreadSheetCSVFormat::Class());
        EXPECT_EQ(Dump(book), QStringLiteral("A1=s:a B1=n:1 A2=s:b B2=n:2"));
        // The stream holds eight bytes, yet no single request may exceed 1 << 20, that is 1048576
        // bytes.
        EXPECT_LE(stream.LargestRead, qint64(1) << 20);
    }
    TBook book;
    Put(book, 0, 0, QStringLiteral("kept"));
    // Claims one byte more than the limit while holding a single byte, so the test needs no huge
    // buffer.
    TWatchedStream huge(QByteArray("x"), gmSpreadSheetCSVMaxFileSize + 1);
    // Written as try and catch instead of EXPECT_THROW because the message is checked as well: it
    // has to name the limit.
    try {
        book.LoadFromStream(huge, TgmSpreadSheetCSVFormat::Class());
        ADD_FAILURE() << "an over-limit file loaded";
    } catch (const EgmSpreadSheetError& AError) {
        EXPECT_TRUE(AError.Message().contains(QString::number(gmSpreadSheetCSVMaxFileSize)))
            << AError.what();
    }
    // The size is checked before the first read and before the sheet is replaced, so the old cell
    // is still there.
    EXPECT_EQ(huge.LargestRead, 0);
    EXPECT_EQ(Dump(book), QStringLiteral("A1=s:kept"));
}

TEST(TCSVReader, EmptyFilesAndBareMarksGiveOneEmptySheet)
{
    for (const QByteArray& bytes : {QByteArray(), QByteArray("\xEF\xBB\xBF")}) {
        TBook book;
        Load(book, bytes);
        // Even with no data the load has to leave a sheet behind; Dump would otherwise dereference
        // null.
        EXPECT_EQ(book.SheetCount(), 1);
        EXPECT_EQ(Dump(book), QString());
    }
}

TEST(TCSVReader, TextBeyondTheSheetFailsAndKeepsTheWorkbook)
{
    TBook book;
    Put(book, 0, 0, QStringLiteral("kept"));
    // 16384 separators put the x at column index 16384, which must lie one past the last column of
    // the sheet.
    QByteArray wide(16384, ',');
    wide += 'x';
    EXPECT_THROW(Load(book, wide), EgmSpreadSheetError);
    // The failure comes in the middle of the data, so this holds only if the old sheet is kept
    // until the new text has been taken in.
    EXPECT_EQ(Dump(book), QStringLiteral("A1=s:kept"));
}

TEST(TCSVReader, AFileWrittenByPythonsCsvModule)
{
    QFile file(QStringLiteral(GM_TEST_DATA_DIR "/csv/python.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TBook book;
    Load(book, file.readAll());
    // Empty fields make no cell: row 4 stops at B4 and row 5 starts at B5. The two blanks after
    // "spaced" end the file's last text and are kept.
    EXPECT_EQ(Dump(book), QStringLiteral("A1=s:name B1=s:value C1=s:note "
                                         "A2=s:plain B2=n:42 C2=s:Строка по-русски "
                                         "A3=s:comma, inside B3=n:-7 C3=s:say \"hi\" "
                                         "A4=s:two\\nlines B4=n:7 "
                                         "B5=s:=1+2 C5=s:spaced  "));
}

TEST(TCSVWriter, ASmallSheetByteForByte)
{
    TBook book;
    Put(book, 0, 0, QStringLiteral("name"));
    Put(book, 0, 1, QStringLiteral("12"));
    Put(book, 0, 2, QStringLiteral("say \"hi\""));
    Put(book, 1, 0, QStringLiteral("a,b"));
    Put(book, 1, 2, QStringLiteral("x\ny"));
    Put(book, 3, 1, QStringLiteral("жук"));
    Put(book, 3, 2, QStringLiteral("-3"));
    // Texts are quoted and inner quotes doubled, numbers stand bare. The missing B2 leaves two
    // separators in a row and the empty third row a bare line break. The LF inside C2 is written
    // as it is, although rows end in CRLF, and no break follows the last row.
    QByteArray expected("\"name\",12,\"say \"\"hi\"\"\"\r\n"
                        "\"a,b\",,\"x\ny\"\r\n"
                        "\r\n"
                        ",\"");
    // Added apart from the literal, since the source text is UTF-8 and the file is expected in
    // code page 1251.
    expected += uiUnicodeToCodePage(1251, QStringLiteral("жук")) + "\",-3";
    EXPECT_EQ(Save(book), expected);
}

TEST(TCSVWriter, TheAreaStartsAtA1AndNoFieldsFollowTheLastCell)
{
    TBook book;
    Put(book, 2, 2, QStringLiteral("5"));
    Put(book, 3, 3, QStringLiteral("6"));
    // C3 is preceded by two empty rows and two separators. Its row stops after the 5, although D4
    // makes the area one column wider.
    EXPECT_EQ(Save(book), QByteArray("\r\n\r\n,,5\r\n,,,6"));
}

TEST(TCSVWriter, WritingKeepsNoDisplayTextOfCellsNeverShown)
{
    // A formatted text per written cell would double the memory of a large
    // sheet for nothing; what the sheet made for showing a cell stays.
    TBook book;
    Put(book, 0, 0, QStringLiteral("1"));
    Put(book, 0, 1, QStringLiteral("text"));
    TgmSpreadSheetCell* shown = Sheet(book)->GetCell(0, 0);
    // Called for its effect: A1 now has a cached display value before the save. B1 must not be
    // asked for its text here, or the last check would fail.
    shown->DisplayText();
    EXPECT_EQ(Save(book), QByteArray("1,\"text\""));
    EXPECT_NE(shown->DisplayValueCache(), nullptr);
    EXPECT_EQ(Sheet(book)->GetCell(0, 1)->DisplayValueCache(), nullptr);
}

TEST(TCSVWriter, TheByteOrderMarkOnlyAtTheStartAndOnlyWhenAsked)
{
    TBook book;
    Put(book, 0, 0, QStringLiteral("1"));
    struct TCase
    {
        const char* Name;
        QByteArray Before;
        bool Preamble;
        QByteArray Expected;
    };
    // Expected is the whole buffer, what stood there before included. The first literal is split
    // before the 1 because a hex escape takes in the hex digits that follow it.
    const TCase cases[] = {
        {"empty stream", QByteArray(), true, QByteArray("\xEF\xBB\xBF" "1")},
        {"stream with data", QByteArray("x"), true, QByteArray("x1")},
        {"not asked", QByteArray(), false, QByteArray("1")},
    };
    for (const TCase& c : cases) {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        // Leaves the position behind the old data, so the writer starts at 0 for an empty stream
        // and at 1 behind the x.
        buffer.write(c.Before);
        TgmSpreadSheetCSVWriter writer(&book, &buffer);
        // Encoding and preamble have to be set before WriteData, which is what puts out the bytes.
        writer.Settings().Encoding = TgmSpreadSheetTextEncoding::UTF8();
        writer.SetWriteEncodingPreamble(c.Preamble);
        writer.WriteData();
        EXPECT_EQ(buffer.data(), c.Expected) << c.Name;
    }
}

// A stream that cannot go back: what is written is appended.
class TSequentialSink : public QIODevice
{
public:
    // Opens itself, so a test can pass it straight to SaveToStream.
    TSequentialSink() { open(QIODevice::WriteOnly); }
    bool isSequential() const override { return true; }
    // Holds the pieces in the order they came. Code page blocks sent out too early would stay at
    // the front and fail the check of the first bytes.
    QByteArray Data;

protected:
    // Has to be defined because it is pure virtual in QIODevice; -1 reports that nothing can be
    // read.
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* AData, qint64 ASize) override
    {
        Data.append(AData, ASize);
        // QIODevice::write takes this as the count written, so the full size tells the writer that
        // nothing is left over.
        return ASize;
    }
};

TEST(TCSVWriter, ACharacterTheCodePageLacksTurnsTheFileToUTF8WithAMark)
{
    // The character that does not fit stands far down, after the writer has
    // already written blocks in the code page.
    TBook source;
    for (int row = 0; row < 3000; ++row)
        Put(source, row, 0, QStringLiteral("жук %1").arg(row));
    // B3000 is the last cell written, which lets the test look for its text at the very end of the
    // bytes.
    Put(source, 2999, 1, QStringLiteral("Ünïcødé ✓"));
    const QString dump = Dump(source);
    // SaveToFile gets just a path, so the CSV format has to be registered before it can be found
    // by the file's extension.
    gmSpreadSheetRegisterTextFormats();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    source.SaveToFile(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TSequentialSink sequential;
    // The file can be rewound and written over, this sink cannot. Both ways have to give a correct
    // file.
    source.SaveToStream(sequential, TgmSpreadSheetCSVFormat::Class());
    for (const QByteArray& bytes : {file.readAll(), sequential.Data}) {
        // After the mark and the opening quote comes D0 B6, ж in UTF-8. The first row has to be in
        // the new encoding too, not just the rows after the odd character.
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF\"\xD0\xB6"));
        EXPECT_TRUE(bytes.endsWith(QStringLiteral("\"Ünïcødé ✓\"").toUtf8()));
        TBook target;
        Load(target, bytes);
        // Compared as a whole: the dumps are long.
        EXPECT_TRUE(Dump(target) == dump);
    }
    // A sheet the code page holds stays in it.
    TBook fits;
    Put(fits, 0, 0, QStringLiteral("жук"));
    // The exact comparison also shows that no mark is written in this case.
    EXPECT_EQ(Save(fits), "\"" + uiUnicodeToCodePage(1251, QStringLiteral("жук")) + "\"");
}

TEST(TCSVWriter, WriteThenReadGivesTheSameCells)
{
    const QStringList texts = {QStringLiteral("plain"),      QStringLiteral("a,b"),     QStringLiteral("q\"uo\"\""),
                               QStringLiteral("cr\rin"),     QStringLiteral("lf\nin"),   QStringLiteral("crlf\r\nin"),
                               QStringLiteral("  blanks  "), QStringLiteral("=1+2"),    QStringLiteral("007"),
                               QStringLiteral("\""),         QStringLiteral("жук ёж"), QStringLiteral("\t")};
    for (const TgmSpreadSheetTextEncoding& encoding :
         {TgmSpreadSheetTextEncoding::Ansi(), TgmSpreadSheetTextEncoding::UTF8(), TgmSpreadSheetTextEncoding::UTF16LE()}) {
        TBook source;
        for (int i = 0; i < texts.size(); ++i) {
            // SetAsString stores the text unparsed, so "007" and "=1+2" stay texts in the source.
            // The twelve texts fill A1:D3.
            Sheet(source)->CreateCell(i / 4, i % 4)->SetAsString(texts[i]);
            // Four turns share a row, so the last number stays: F1 ends as 0, F2 as 4 and F3 as 8.
            // Column E is left empty to put a blank field in each row.
            Sheet(source)->CreateCell(i / 4, 5)->SetAsFloat(i - 3);
        }
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        TgmSpreadSheetCSVWriter writer(&source, &buffer);
        writer.Settings().Encoding = encoding;
        writer.WriteData();
        TBook target;
        Load(target, buffer.data());
        EXPECT_EQ(Dump(target), Dump(source)) << int(encoding.Kind());
    }
}

TEST(TCSVFormat, IsRegisteredForOpenAndSave)
{
    gmSpreadSheetRegisterTextFormats();
    TgmSpreadSheetCustomFormatClass format = nullptr;
    // The capital letters check that the extension is matched without regard to case.
    ASSERT_TRUE(gmSpreadSheetFormatsRepository()->Find(QStringLiteral("data.CSV"), format));
    EXPECT_EQ(format, TgmSpreadSheetCSVFormat::Class());
    EXPECT_TRUE(gmSpreadSheetFormatsRepository()->GetOpenDialogFilter().contains(QStringLiteral("*.csv")));
    EXPECT_TRUE(gmSpreadSheetFormatsRepository()->GetSaveDialogFilter().contains(QStringLiteral("Comma delimited")));
}

} // namespace
