// The XLS writer: a workbook with the features BIFF8 holds saved and read
// back, the record stream's framing (CONTINUE bands, record sizes, the
// order of the globals), encryption with a password, and what a save past
// BIFF8's grid says. tests/data/xls/writer-values.xls is a file of this
// writer and writer-values.csv LibreOffice's reading of it (made by
// check_writer_with_libreoffice.py there).

#include "spreadsheet/formats/ColumnWidthHelper.h"
#include "spreadsheet/formats/xls/XLSFormat.h"
#include "spreadsheet/formats/xls/XLSWriter.h"
#include "spreadsheet/formats/xlsx/XLSXFormat.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/OutlineGroups.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/io/FormulaAsTextInfo.h"
#include "spreadsheet/model/print/HeaderFooterOptions.h"
#include "spreadsheet/model/print/PrintOptions.h"
#include "spreadsheet/model/protection/ProtectionInfo.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "support/ScriptedDialogs.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Saves workbooks with the XLS writer and checks the result from three sides: read back by the
// reader, taken apart into raw records, and compared with readings by other programs kept as CSV
// files. FillWorkbook builds the workbook that several tests share. SaveXLS and LoadWritten pass
// it through a complete file, while WriterWorkbookStream and WriterRecords give the bare records
// for checks of order, size and fields. CellText turns a cell into text so that two books can be
// compared cell by cell. Some tests also write their file to a path from an environment variable,
// from which the stored readings are made anew.
struct TWriterBook : TgmSpreadSheet
{
    // The formula engine has to be there before FillWorkbook or a load creates formulas.
    TWriterBook() { gmSpreadSheetInstallFormulaEngine(*this); }
};

// Gives the complete compound file, as it would lie on disk. For the records alone use
// WriterWorkbookStream.
QByteArray SaveXLS(TgmCustomSpreadSheet& ABook)
{
    gmSpreadSheetRegisterXLSFormats();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ABook.SaveToStream(buffer, TgmSpreadSheetXLSFormat::Class());
    return bytes;
}

// Errors of the reader pass through and fail the calling test. The buffer must be filled before it
// is opened, because setData does nothing on an open QBuffer.
void LoadWritten(TgmCustomSpreadSheet& ABook, const QByteArray& ABytes)
{
    gmSpreadSheetRegisterXLSFormats();
    QBuffer buffer;
    buffer.setData(ABytes);
    buffer.open(QIODevice::ReadOnly);
    ABook.LoadFromStream(buffer, TgmSpreadSheetXLSFormat::Class());
}

// Gives null if the sheet is not a table view. A new book already has a sheet 0, so tests use that
// index without adding one.
TgmSpreadSheetTableView* WrittenSheet(TgmCustomSpreadSheet& ABook, int AIndex)
{
    return dynamic_cast<TgmSpreadSheetTableView*>(ABook.Sheets(AIndex));
}

// The text a cell shows its formula or value by: "=..." for a formula.
QString CellText(TgmCustomSpreadSheet& ABook, int ASheet, int ARow, int AColumn)
{
    TgmSpreadSheetTableView* sheet = WrittenSheet(ABook, ASheet);
    TgmSpreadSheetCell* cell = sheet ? sheet->GetCell(ARow, AColumn) : nullptr;
    if (!cell)
        return QStringLiteral("(none)");
    // For a formula the text is returned and not its result, so equal CellText says nothing about
    // cached values. Tests that care about those call GetCellValue.
    if (cell->IsFormula())
        return ABook.FormulaController()->FormulaText(cell->GetAsFormula());
    TuiVariant value;
    TgmSpreadSheetFormulaErrorCode error = ecNone;
    sheet->GetCellValue(ARow, AColumn, value, error);
    if (error != ecNone)
        return gmSpreadSheetErrorCodeToString(error);
    if (value.IsBoolean())
        return value.BooleanValue() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    // A date is written as its serial number. Seventeen significant digits are enough to tell two
    // different doubles apart, so this comparison is exact, unlike the 15 digits used against the
    // CSV files.
    if (value.IsNumeric() || value.IsDate())
        return QString::number(value.ToDouble(), 'g', 17);
    return value.ToString();
}

// One record of the stream: its number and its body without the four header bytes. A CONTINUE
// stays a record of its own and is not joined to the one before it.
struct TWriterRecord
{
    quint16 ID;
    QByteArray Body;
};

// Walks the stream by its headers, two bytes of number and two of body size, both little-endian. A
// body of 8 bytes moves the position on by 12.
std::vector<TWriterRecord> WriterRecords(const QByteArray& AStream)
{
    std::vector<TWriterRecord> records;
    qsizetype position = 0;
    while (position + 4 <= AStream.size()) {
        const quint16 id = qFromLittleEndian<quint16>(AStream.constData() + position);
        const quint16 size = qFromLittleEndian<quint16>(AStream.constData() + position + 2);
        records.push_back({id, AStream.mid(position + 4, size)});
        position += 4 + size;
    }
    // The walk has to end exactly at the end of the data: a size that is too large carries the
    // position past it, and one to three stray bytes leave it short.
    EXPECT_EQ(position, AStream.size());
    return records;
}

// Runs the writer directly and returns its workbook stream, without the compound file that goes to
// the buffer. WorkbookData is taken after WriteData, which fills it.
QByteArray WriterWorkbookStream(TgmCustomSpreadSheet& ABook)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TgmSpreadSheetXLSWriter writer(&ABook, &buffer);
    writer.WriteData();
    return writer.WorkbookData();
}

// Builds a style that differs from the default in fill, border, font, number format and indent.
// Font, format, brush and borders go into their collections first, because CreateStyle takes the
// handles those return. Ownership of the style moves into the book's styles, and the caller gets a
// plain pointer that it must not delete.
TgmSpreadSheetCellStyleHandle* FilledStyle(TgmCustomSpreadSheet& ABook, TColor AFill, int AIndentLevels)
{
    TgmSpreadSheetCellStyles& styles = *ABook.CellStyles();
    std::unique_ptr<TgmSpreadSheetBrushHandle> brush = styles.Brushes()->CreateBrush();
    brush->Style = sscfsSolid;
    brush->BackgroundColor = AFill;
    std::unique_ptr<TgmSpreadSheetBordersHandle> borders = styles.Borders()->CreateBorders();
    borders->BorderStyle[1] = sscbsMedium;
    borders->BorderColor[1] = uiRGB(0x12, 0x34, 0x56);
    // Cloned from the default font, so bold and red are the sole differences.
    std::unique_ptr<TgmSpreadSheetFontHandle> font = styles.Fonts()->DefaultFont()->Clone();
    font->Style = TuiFontStyles{fsBold};
    font->Color = uiRGB(255, 0, 0);
    std::unique_ptr<TgmSpreadSheetCellStyleHandle> style =
        styles.CreateStyle(styles.Fonts()->AddFont(std::move(font)), styles.Formats()->AddFormat(QStringLiteral("0.000"), -1),
                           styles.Brushes()->AddBrush(std::move(brush)), styles.Borders()->AddBorders(std::move(borders)));
    TgmSpreadSheetExcelColumnWidthHelper helper;
    helper.SetFont(styles.Fonts()->DefaultFont()->GraphicObject().ToQFont());
    style->SetAlignHorz(ssahLeft);
    // The model keeps the indent in pixels and the file in levels. Converting a whole number of
    // levels with the default font gives a pixel value that can come back unchanged.
    style->SetAlignHorzIndent(helper.SpacesNumberToPixels(AIndentLevels));
    return styles.AddStyle(std::move(style));
}

// The shared test workbook. The first two rows of its first sheet are compared with stored
// readings of other programs, so a change to a value or formula there needs those files made anew.
// Further rows hold styles, sizes, groups, a merge and links, at places where they do not overlap.
void FillWorkbook(TgmCustomSpreadSheet& ABook)
{
    auto* data = WrittenSheet(ABook, 0);
    data->SetCaption(QStringLiteral("Данные"));
    // The apostrophe forces references to this sheet to be quoted and the apostrophe doubled, as
    // in 'It''s other'!A1.
    auto* other = static_cast<TgmSpreadSheetTableView*>(ABook.AddSheet(QStringLiteral("It's other")));
    data->CreateCell(0, 0)->SetAsFloat(1.5);
    data->CreateCell(0, 1)->SetAsFloat(-7);
    data->CreateCell(0, 2)->SetAsString(QStringLiteral("Строка"));
    data->CreateCell(0, 3)->SetAsBoolean(true);
    data->CreateCell(0, 4)->SetAsError(ecNA);
    data->CreateCell(0, 5)->SetAsFloat(1e20);
    other->CreateCell(0, 0)->SetAsFloat(21);
    // Pairs of column and formula for the second row. With A1 = 1.5 and B1 = -7 the first gives
    // -5.5 and the second -11; the one on the other sheet gives 21 * 2 = 42. SUM(A:A) takes in the
    // numbers further down column A, so a number added there changes its result too.
    const std::pair<int, const char*> formulas[] = {
        {0, "=A1+B1"},
        {1, "=SUM(A1:B1)*2"},
        {2, "=IF(A1>0,\"yes\",\"no\")"},
        {3, "='It''s other'!A1*2"},
        {4, "=IFERROR(1/0,\"caught\")"},
        {5, "=SUM(Total)+1"},
        {6, "=$A$1&\" \"&C1"},
        {7, "=-A1+2%"},
        {8, "=SUM(A:A)"},
        {9, "=AVERAGE(A1,B1,5)"},
    };
    for (const auto& [column, text] : formulas)
        data->CreateCell(1, column)->SetText(QString::fromUtf8(text), true);
    // The formula in column 5 uses this name before it is added here. Without a third argument the
    // name belongs to the workbook; "Local" below is given the second sheet as its scope.
    ABook.DefinedNames()->Add(QStringLiteral("Total"), QStringLiteral("='Данные'!$A$1:$B$1"));
    ABook.DefinedNames()->Add(QStringLiteral("Local"), QStringLiteral("=5"), other);

    // 40,000 Cyrillic characters need two bytes each, 80,000 in total, so this string alone fills
    // at least ten records of 8,224 bytes.
    data->CreateCell(2, 0)->SetAsString(QStringLiteral("Ж").repeated(40000));
    data->CreateCell(3, 0)->SetAsFloat(3.25);
    // Twenty levels are more than the four bits of an XF record's indent field can hold, which end
    // at 15. The value therefore has to survive by another way than that field; the cell beside
    // it, with 2 levels, covers the plain case.
    data->GetCell(3, 0)->SetStyleHandle(FilledStyle(ABook, uiRGB(0x21, 0x43, 0x65), 20));
    data->CreateCell(3, 1)->SetAsFloat(4);
    data->GetCell(3, 1)->SetStyleHandle(FilledStyle(ABook, uiRGB(255, 0, 0), 2));

    data->Columns()->CreateItem(2)->SetSize(150);
    data->Rows()->CreateItem(5)->SetSize(40);
    data->Rows()->CreateItem(6)->SetVisible(false);
    data->Rows()->Groups()->Add(10, 14);
    data->Columns()->Groups()->Add(8, 9);
    // Row 12 lies inside the group of rows 10 to 14, so grouped rows are tested with a cell among
    // them and not just empty.
    data->CreateCell(12, 0)->SetAsFloat(12);
    data->MergedCells()->Add(TRect(0, 20, 2, 21));
    // Row first, then column, both as the last frozen index: three rows and two columns stay in
    // place.
    data->FreezePanes(2, 1);
    // Row 40 and column 6 lie beyond the frozen part, so the scrolled position differs from where
    // the frozen area ends.
    data->ViewInfo()->SetFirstScrollableRow(40);
    data->ViewInfo()->SetFirstScrollableColumn(6);
    data->Options()->SetZoomFactor(150);

    TgmSpreadSheetTableViewOptionsPrint& print = *data->OptionsPrint();
    print.Page().SetScale(80);
    print.Page().SetFitToWidth(2);
    print.Page().SetFitToHeight(3);
    // Set after the scale and the page counts, so the sheet ends in fit-to-page mode whatever
    // those setters do to the mode. Both a scale and a fit are then present, and the file has to
    // say which of them applies.
    print.Page().SetScaleMode(oppsmFitToPage);
    print.Page().Margins().SetLeft(0.7);
    print.HeaderFooter().CommonHeader().SetCenterSection(QStringLiteral("Отчёт"));
    // The second sheet takes the opposite mode with the same scale, so both states of the fit flag
    // are written.
    other->OptionsPrint()->Page().SetScale(80);
    other->OptionsPrint()->Page().SetScaleMode(oppsmAdjustToScale);

    // Four kinds of target: a web address whose capital letters must survive, a place in the
    // workbook over a 2 by 2 area, a mail address, and a file path with Cyrillic letters.
    TgmSpreadSheetHyperlink* web = data->Hyperlinks()->Add(TRect(0, 30, 0, 30));
    web->SetValue(QStringLiteral("HTTPS://example.org/?a=1"));
    web->SetScreenTip(QStringLiteral("Tip"));
    TgmSpreadSheetHyperlink* place = data->Hyperlinks()->Add(TRect(1, 30, 2, 31));
    place->SetValue(QStringLiteral("='It''s other'!B2"));
    place->SetDisplayText(QStringLiteral("Go"));
    TgmSpreadSheetHyperlink* mail = data->Hyperlinks()->Add(TRect(3, 30, 3, 30));
    mail->SetValue(QStringLiteral("mailto:someone@example.org"));
    TgmSpreadSheetHyperlink* file = data->Hyperlinks()->Add(TRect(4, 30, 4, 30));
    file->SetValue(QStringLiteral("C:\\Отчёты\\год.xls"));

    // Made from the password text itself, so the reader's copy can later be tested with
    // CheckPassword.
    data->OptionsProtection()->SetProtectionInfo(
        std::make_unique<TgmSpreadSheetStandardProtectionInfo>(QStringLiteral("secret")));
    data->OptionsProtection()->SetProtected(true);
    ABook.OptionsBehavior()->SetIterativeCalculation(true);
    ABook.OptionsBehavior()->SetIterativeCalculationMaxCount(42);
}

} // namespace

// The cell loop runs past the filled area on purpose: empty cells give "(none)" in both books, so
// a cell the round trip invents is caught as well as one it loses.
TEST(XLSWriter, WorkbookReadsBackTheSame)
{
    TWriterBook book;
    FillWorkbook(book);
    TWriterBook loaded;
    LoadWritten(loaded, SaveXLS(book));
    ASSERT_EQ(loaded.SheetCount(), 2);
    EXPECT_EQ(WrittenSheet(loaded, 0)->Caption(), QStringLiteral("Данные"));
    EXPECT_EQ(WrittenSheet(loaded, 1)->Caption(), QStringLiteral("It's other"));

    // Every cell the same, values and formula texts alike.
    for (int sheet = 0; sheet < 2; ++sheet)
        for (int row = 0; row < 15; ++row)
            for (int column = 0; column < 12; ++column)
                EXPECT_EQ(CellText(loaded, sheet, row, column), CellText(book, sheet, row, column))
                    << sheet << ":" << row << ":" << column;

    TgmSpreadSheetTableView* data = WrittenSheet(loaded, 0);
    const TgmSpreadSheetCellStyleHandle* filled = data->GetCell(3, 0)->StyleHandle();
    const TgmSpreadSheetCellStyleHandle* original = WrittenSheet(book, 0)->GetCell(3, 0)->StyleHandle();
    // Compared with the style in the source book rather than with literals, so the numbers stay in
    // FilledStyle alone.
    EXPECT_EQ(filled->Brush()->BackgroundColor, original->Brush()->BackgroundColor);
    EXPECT_EQ(filled->Borders()->BorderColor[1], original->Borders()->BorderColor[1]);
    EXPECT_EQ(filled->Borders()->BorderStyle[1], sscbsMedium);
    EXPECT_EQ(filled->Font()->Color, uiRGB(255, 0, 0));
    EXPECT_TRUE(filled->Font()->Style.Contains(fsBold));
    // The 20-level indent: a value cut down to the 15 levels of the XF field would fail here.
    EXPECT_EQ(filled->AlignHorzIndent(), original->AlignHorzIndent());
    EXPECT_EQ(filled->DataFormat()->FormatCode(), QStringLiteral("0.000"));
    EXPECT_EQ(data->GetCell(3, 1)->StyleHandle()->AlignHorzIndent(),
              WrittenSheet(book, 0)->GetCell(3, 1)->StyleHandle()->AlignHorzIndent());

    EXPECT_EQ(data->Columns()->GetItem(2)->Size(), 150);
    EXPECT_EQ(data->Rows()->GetItem(5)->Size(), 40);
    EXPECT_FALSE(data->Rows()->GetItem(6)->Visible());
    // Looked up from row 12 in the middle of the group; the lines after it then check both ends,
    // 10 and 14.
    ASSERT_NE(data->Rows()->Groups()->Find(12, true), nullptr);
    EXPECT_EQ(data->Rows()->Groups()->Find(12, true)->StartIndex(), 10);
    EXPECT_EQ(data->Rows()->Groups()->Find(12, true)->FinishIndex(), 14);
    ASSERT_NE(data->Columns()->Groups()->Find(9, true), nullptr);
    EXPECT_EQ(data->MergedCells()->Count(), 1);
    EXPECT_EQ(data->FrozenRow(), 2);
    EXPECT_EQ(data->FrozenColumn(), 1);
    EXPECT_EQ(data->ViewInfo()->FirstScrollableRow(), 40);
    EXPECT_EQ(data->ViewInfo()->FirstScrollableColumn(), 6);
    EXPECT_EQ(data->Options()->ZoomFactor(), 150);

    const TgmSpreadSheetTableViewOptionsPrintPage& page = data->OptionsPrint()->Page();
    // The scale of 80 was stored as well, so this shows that the mode was kept apart from the
    // numbers.
    EXPECT_EQ(page.ScaleMode(), oppsmFitToPage);
    EXPECT_EQ(page.FitToWidth(), 2u);
    EXPECT_EQ(page.FitToHeight(), 3u);
    EXPECT_DOUBLE_EQ(page.Margins().Left(), 0.7);
    EXPECT_EQ(data->OptionsPrint()->HeaderFooter().CommonHeader().CenterSection(), QStringLiteral("Отчёт"));
    EXPECT_EQ(WrittenSheet(loaded, 1)->OptionsPrint()->Page().Scale(), 80);
    // Asks just that the sheet is not in fit-to-page mode, and leaves open which of the other
    // modes the reader picks.
    EXPECT_NE(WrittenSheet(loaded, 1)->OptionsPrint()->Page().ScaleMode(), oppsmFitToPage);

    // Listed in the order FillWorkbook adds them, because the loop below finds the links by index.
    // An empty Display means that the display text is not checked for that link.
    const struct
    {
        TRect Area;
        QString Value;
        QString Display;
    } links[] = {
        {TRect(0, 30, 0, 30), QStringLiteral("HTTPS://example.org/?a=1"), QString()},
        {TRect(1, 30, 2, 31), QStringLiteral("='It''s other'!B2"), QStringLiteral("Go")},
        {TRect(3, 30, 3, 30), QStringLiteral("mailto:someone@example.org"), QString()},
        {TRect(4, 30, 4, 30), QStringLiteral("C:\\Отчёты\\год.xls"), QString()},
    };
    ASSERT_EQ(data->Hyperlinks()->Count(), 4);
    for (int i = 0; i < 4; ++i) {
        TgmSpreadSheetHyperlink* link = data->Hyperlinks()->GetItem(i);
        EXPECT_EQ(link->Area(), links[i].Area) << i;
        EXPECT_EQ(link->Value(), links[i].Value) << i;
        if (!links[i].Display.isEmpty()) {
            EXPECT_EQ(link->DisplayText(), links[i].Display) << i;
        }
    }
    EXPECT_EQ(data->Hyperlinks()->GetItem(0)->ScreenTip(), QStringLiteral("Tip"));

    EXPECT_TRUE(data->OptionsProtection()->Protected());
    ASSERT_NE(data->OptionsProtection()->ProtectionInfo(), nullptr);
    // The password itself is not kept; what was read back must accept the word the sheet was
    // protected with.
    EXPECT_TRUE(data->OptionsProtection()->ProtectionInfo()->CheckPassword(QStringLiteral("secret")));
    EXPECT_TRUE(loaded.OptionsBehavior()->IterativeCalculation());
    EXPECT_EQ(loaded.OptionsBehavior()->IterativeCalculationMaxCount(), 42);
    // "Local" was added second, so index 1 also checks that the names keep their order. Its scope
    // must point to the sheet of the loaded book, not to that of the source.
    ASSERT_NE(loaded.DefinedNames()->GetItem(1), nullptr);
    EXPECT_EQ(loaded.DefinedNames()->GetItem(1)->Scope(), WrittenSheet(loaded, 1));
}

TEST(XLSWriter, RecordsStayWithinTheirLimits)
{
    TWriterBook book;
    FillWorkbook(book);
    // Strings around a band's size, and rich runs.
    auto* sheet = WrittenSheet(book, 0);
    // Starts below the rows FillWorkbook uses, the last of which is row 31 (indexes 30 and 31 hold
    // links).
    int row = 40;
    for (int length : {1, 4094, 4095, 4096, 9000})
        sheet->CreateCell(row++, 0)->SetAsString(QStringLiteral("ab").repeated(length).left(length));
    const std::vector<TWriterRecord> records = WriterRecords(WriterWorkbookStream(book));
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().ID, 0x0809);
    // Set by the shared-strings record and cleared by the next record that is not a CONTINUE, so
    // continuations of other records are not counted.
    bool inSST = false;
    int continues = 0;
    for (const TWriterRecord& record : records) {
        // 8,224 bytes is the most a BIFF8 record body may hold; the four header bytes are not part
        // of it.
        EXPECT_LE(record.Body.size(), 8224) << std::hex << record.ID;
        if (record.ID == 0x00FC)
            inSST = true;
        else if (record.ID == 0x003C && inSST)
            ++continues;
        else
            inSST = false;
    }
    // The 40,000-character string alone needs at least nine continuations, so this bound leaves
    // room for changes in how strings are split.
    EXPECT_GT(continues, 5);

    // The globals in their order: BOF first, the style tables before the
    // sheets' directory, the strings last.
    std::vector<quint16> globals;
    // Reduces the globals to their order: continuations are skipped and neighbours with the same
    // number become one entry, so the count of fonts or XFs does not matter. The first EOF ends
    // the globals, and the sheets after it are not looked at.
    for (const TWriterRecord& record : records) {
        if (record.ID != 0x003C && (globals.empty() || globals.back() != record.ID))
            globals.push_back(record.ID);
        if (record.ID == 0x000A)
            break;
    }
    // No Password record: the workbook has no protection password.
    const std::vector<quint16> expected = {0x0809, 0x013D, 0x0012, 0x0022, 0x003D, 0x0031, 0x041E,
                                           0x00E0, 0x087C, 0x087D, 0x0293, 0x0092, 0x0085, 0x01AE, 0x0023,
                                           0x0017, 0x0018, 0x01C1, 0x00FC, 0x00FF, 0x000A};
    // An exact comparison: a record newly written to the globals has to be entered in the list at
    // its place, even if readers would ignore it.
    EXPECT_EQ(globals, expected);
}

// The strings are written one after another into one table, so each starts wherever the last one
// ended. "Ж" does not fit into one byte, so strings of two or more characters mix it with a Latin
// letter.
TEST(XLSWriter, LongStringsReadBackAcrossBands)
{
    TWriterBook book;
    auto* sheet = WrittenSheet(book, 0);
    const int lengths[] = {1, 4094, 4095, 4096, 8187, 40000};
    for (int i = 0; i < 6; ++i)
        sheet->CreateCell(i, 0)->SetAsString(QStringLiteral("Жa").repeated(lengths[i]).left(lengths[i]));
    TWriterBook loaded;
    LoadWritten(loaded, SaveXLS(book));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(CellText(loaded, 0, i, 0), CellText(book, 0, i, 0)) << lengths[i];
}

// Checks encryption from both sides: the plain text must be absent from the file, and the reader
// must get it back with the password.
TEST(XLSWriter, PasswordEncryptsAndReopensWithIt)
{
    TWriterBook book;
    FillWorkbook(book);
    book.SetPassword(QStringLiteral("Пароль"));
    // The complete file is kept, since it is searched for plain text, optionally written out, and
    // loaded again below.
    const QByteArray bytes = SaveXLS(book);
    // check_writer_with_libreoffice.py opens this file in LibreOffice with
    // the password.
    if (const QByteArray path = qgetenv("GM_XLS_WRITER_RC4_FIXTURE"); !path.isEmpty()) {
        QFile out(QString::fromLocal8Bit(path));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    // Twelve bytes are the six UTF-16 units of the word. They appear in this form in an
    // unencrypted file on a little-endian machine, so finding them would mean that strings were
    // left in the clear.
    EXPECT_FALSE(bytes.contains(QByteArray::fromRawData(reinterpret_cast<const char*>(u"Строка"), 12)));
    // The stream can still be split into records, because BIFF8 encryption leaves the record
    // headers readable.
    const std::vector<TWriterRecord> records = WriterRecords(WriterWorkbookStream(book));
    ASSERT_GT(records.size(), 2u);
    // FILEPASS comes directly after the BOF, since a reader needs it before it can decrypt what
    // follows.
    EXPECT_EQ(records[1].ID, 0x002F);

    TScriptedDialogs dialogs;
    dialogs.answer = true;
    dialogs.typed = QStringLiteral("Пароль");
    TWriterBook loaded;
    // Set before the load, which asks for the password through these dialogs. They are declared
    // before the book, so they outlive it.
    loaded.SetDialogs(&dialogs);
    LoadWritten(loaded, bytes);
    EXPECT_EQ(CellText(loaded, 0, 0, 2), QStringLiteral("Строка"));
    EXPECT_EQ(CellText(loaded, 0, 1, 3), CellText(book, 0, 1, 3));
    // The typed password is kept in the loaded book, not just used to open the file.
    EXPECT_EQ(loaded.Password(), QStringLiteral("Пароль"));
}

// BIFF8 ends at row 65,536 and column 256, indexes 65535 and 255. One cell lies past the last row
// and one past the last column, so both limits are tested, with a third cell inside the grid that
// has to be saved.
TEST(XLSWriter, CellsPastTheGridAreLeftOut)
{
    // Saved to and read from a file: the format is found by its extension.
    gmSpreadSheetRegisterXLSFormats();
    TWriterBook book;
    auto* sheet = WrittenSheet(book, 0);
    sheet->CreateCell(0, 0)->SetAsFloat(1);
    sheet->CreateCell(70000, 0)->SetAsFloat(2);
    sheet->CreateCell(0, 300)->SetAsFloat(3);
    // The save says so, once, and still writes the rest.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("big.xls"));
    book.SaveToFile(path);
    const QStringList warnings = book.TakeFilerWarnings();
    // The two lost cells share one warning, whose text begins with their number.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.front().startsWith(u'2')) << warnings.front().toStdString();
    // Taking the warnings empties the list, so a second call finds nothing.
    EXPECT_TRUE(book.TakeFilerWarnings().isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TWriterBook loaded;
    LoadWritten(loaded, file.readAll());
    EXPECT_EQ(CellText(loaded, 0, 0, 0), QStringLiteral("1"));
    EXPECT_EQ(WrittenSheet(loaded, 0)->GetCell(70000, 0), nullptr);
    EXPECT_EQ(WrittenSheet(loaded, 0)->GetCell(0, 300), nullptr);
}

// The engine's results in memory are compared with the stored readings, not with the .xls file
// itself. A change to the writer therefore shows here only after the file and its readings are
// made anew.
TEST(XLSWriter, LibreOfficeReadsOurFileTheSame)
{
    // writer-values.csv is LibreOffice's reading of writer-values.xls,
    // which this writer made from FillWorkbook (GM_XLS_WRITER_FIXTURE names
    // where to write it anew).
    TWriterBook book;
    FillWorkbook(book);
    if (const QByteArray path = qgetenv("GM_XLS_WRITER_FIXTURE"); !path.isEmpty()) {
        QFile out(QString::fromLocal8Bit(path));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(SaveXLS(book));
    }
    QFile csv(QStringLiteral(GM_TEST_DATA_DIR "/xls/writer-values.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(u'\n');
    ASSERT_GE(lines.size(), 2);
    // Rows 1 and 2: values, then formula results, as our engine has them.
    const QStringList values = lines[0].split(u',');
    // Splitting at bare commas works as long as no value in these two rows contains one; a text
    // with a comma would shift the columns after it.
    const QStringList results = lines[1].split(u',');
    // Two numbers agree within a relative difference of 1e-9, taken as absolute below 1: for 1.5
    // that allows 1.5e-9. Booleans may be compared with 1 and 0, and other text is compared
    // without regard to case, after the CSV quotes are removed.
    auto sameAs = [](const QString& AOurs, QString ATheirs, bool ABooleansAsNumbers) {
        ATheirs.remove(u'"');
        bool ok1 = false, ok2 = false;
        const double a = AOurs.toDouble(&ok1);
        const double b = ATheirs.toDouble(&ok2);
        // Both sides must parse as numbers; a number against a text falls through to the text
        // comparison and fails there.
        if (ok1 && ok2)
            return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(a));
        // LibreOffice shows every XLS Boolean as a number in a General
        // format: its own saves and Gnumeric's too, whatever the record.
        if (ABooleansAsNumbers && (AOurs == QLatin1String("TRUE") || AOurs == QLatin1String("FALSE")))
            return ATheirs == (AOurs == QLatin1String("TRUE") ? QLatin1String("1") : QLatin1String("0"));
        return AOurs.compare(ATheirs, Qt::CaseInsensitive) == 0;
    };
    auto same = [&](const QString& AOurs, const QString& ATheirs) { return sameAs(AOurs, ATheirs, true); };
    TgmSpreadSheetTableView* sheet = WrittenSheet(book, 0);
    // QStringList::value gives an empty string past the end, so a short line fails the comparison
    // rather than reading out of range.
    for (int column = 0; column < 6; ++column)
        EXPECT_TRUE(same(CellText(book, 0, 0, column), values.value(column)))
            << column << " " << CellText(book, 0, 0, column).toStdString() << " vs " << values.value(column).toStdString();
    // Gnumeric's reading of the same file (writer-values.gnumeric.csv, by
    // ssconvert) shows the Boolean as TRUE.
    QFile gnumeric(QStringLiteral(GM_TEST_DATA_DIR "/xls/writer-values.gnumeric.csv"));
    ASSERT_TRUE(gnumeric.open(QIODevice::ReadOnly));
    const QStringList gnumericValues = QString::fromUtf8(gnumeric.readAll()).split(u'\n').value(0).split(u',');
    EXPECT_EQ(gnumericValues.value(3), QStringLiteral("TRUE"));
    // Here Booleans are compared as words, because this program's reading shows TRUE.
    for (int column = 0; column < 6; ++column)
        EXPECT_TRUE(sameAs(CellText(book, 0, 0, column), gnumericValues.value(column), false))
            << column << " " << CellText(book, 0, 0, column).toStdString() << " vs "
            << gnumericValues.value(column).toStdString();
    // Results are fetched with GetCellValue, because CellText would return the text of these
    // formulas.
    for (int column = 0; column < 10; ++column) {
        TuiVariant value;
        TgmSpreadSheetFormulaErrorCode error = ecNone;
        sheet->GetCellValue(1, column, value, error);
        const QString ours = error != ecNone       ? gmSpreadSheetErrorCodeToString(error)
                             : value.IsNumeric()   ? QString::number(value.ToDouble(), 'g', 15)
                                                   : value.ToString();
        EXPECT_TRUE(same(ours, results.value(column)))
            << column << " " << ours.toStdString() << " vs " << results.value(column).toStdString();
    }
}

// Uses a small workbook so that record counts and field offsets can be stated exactly. Offsets
// count from the start of the body, without the four header bytes.
TEST(XLSWriter, RecordFieldsOfASmallWorkbook)
{
    TWriterBook book;
    auto* sheet = WrittenSheet(book, 0);
    sheet->CreateCell(1, 2)->SetAsFloat(5);
    // Two neighbouring columns of equal width, which the writer is expected to describe with a
    // single record.
    sheet->Columns()->CreateItem(3)->SetSize(100);
    sheet->Columns()->CreateItem(4)->SetSize(100);
    sheet->Rows()->CreateItem(1)->SetSize(30);
    // -1 leaves the columns unfrozen; 3 is the last frozen row, so four rows are frozen.
    sheet->FreezePanes(3, -1);
    sheet->OptionsPrint()->Page().SetScale(80);
    sheet->OptionsPrint()->Page().SetScaleMode(oppsmAdjustToScale);
    // Clears the flag 0x0010 in Window1, which leaves 0x0008 for the horizontal bar and 0x0020 for
    // the tabs, together the 0x0028 expected below.
    book.OptionsView()->SetVerticalScrollBar(false);
    // Groups the bodies by record number in stream order. The first BOF is thus that of the
    // globals and the second that of the sheet.
    std::map<quint16, std::vector<QByteArray>> bodies;
    for (const TWriterRecord& record : WriterRecords(WriterWorkbookStream(book)))
        bodies[record.ID].push_back(record.Body);
    auto word = [](const QByteArray& ABody, int AOffset) { return qFromLittleEndian<quint16>(ABody.constData() + AOffset); };

    // BOF of the globals and of the sheet: BIFF8, their substream types.
    ASSERT_EQ(bodies[0x0809].size(), 2u);
    EXPECT_EQ(word(bodies[0x0809][0], 0), 0x0600);
    EXPECT_EQ(word(bodies[0x0809][0], 2), 0x0005);
    EXPECT_EQ(word(bodies[0x0809][1], 2), 0x0010);
    // Window1: horizontal scroll bar and tabs, no vertical scroll bar.
    EXPECT_EQ(word(bodies[0x003D][0], 8), 0x0028);
    // Window2 of a sheet frozen at row 3: frozen, starting at A1; the Pane
    // holds 4 frozen rows, no frozen columns, the bottom-left pane active.
    EXPECT_TRUE(word(bodies[0x023E][0], 0) & 0x0008);
    EXPECT_EQ(word(bodies[0x023E][0], 2), 0);
    // The fields are the split in columns, the split in rows, the first row of the lower pane, its
    // first column and the active pane. Frozen index 3 means four rows, and the lower pane starts
    // at row index 4.
    const QByteArray& pane = bodies[0x0041][0];
    EXPECT_EQ(word(pane, 0), 0);
    EXPECT_EQ(word(pane, 2), 4);
    EXPECT_EQ(word(pane, 4), 4);
    EXPECT_EQ(word(pane, 8), 2);
    // Setup: scale 80; WsBool without fit to page.
    EXPECT_EQ(word(bodies[0x00A1][0], 2), 80);
    // 0x0100 is the fit-to-page flag; if it were set, the scale of 80 would be ignored.
    EXPECT_FALSE(word(bodies[0x0081][0], 0) & 0x0100);
    // One ColInfo for the two equal columns D:E; every column on the
    // default cell format (XF 15).
    int columnsD = 0;
    // A ColInfo holds its first column at 0, its last at 2 and its cell format at 6. The record
    // that covers column 3 must run from 3 to 4, and none may start at 4, which would describe
    // column E a second time.
    for (const QByteArray& body : bodies[0x007D]) {
        EXPECT_EQ(word(body, 6), 15);
        if (word(body, 0) <= 3 && word(body, 2) >= 3) {
            ++columnsD;
            EXPECT_EQ(word(body, 0), 3);
            EXPECT_EQ(word(body, 2), 4);
        }
        EXPECT_NE(word(body, 0), 4);
    }
    EXPECT_EQ(columnsD, 1);
    // The Row of row 2: 30 pixels are 450 twips, custom height.
    ASSERT_EQ(bodies[0x0208].size(), 1u);
    EXPECT_EQ(word(bodies[0x0208][0], 0), 1);
    // At 96 pixels and 1,440 twips to the inch a pixel is 15 twips, so 30 pixels give 450.
    EXPECT_EQ(word(bodies[0x0208][0], 6), 450);
    // 21 fixed XFs and the default style's own; five FONT records of the
    // default font first.
    EXPECT_EQ(bodies[0x00E0].size(), 22u);
    // The mask keeps the style flag and the parent index and drops the low flags such as locked
    // and hidden. XF 15 is a cell format with parent 0, so nothing remains; XF 0 is a style format
    // without a parent, which gives 0xFFF4.
    EXPECT_EQ(word(bodies[0x00E0][15], 4) & 0xFFF4, 0);
    EXPECT_EQ(word(bodies[0x00E0][0], 4) & 0xFFF4, 0xFFF4);
    ASSERT_GE(bodies[0x0031].size(), 5u);
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(bodies[0x0031][size_t(i)], bodies[0x0031][0]);
    // XFCRC states the count of XFs.
    EXPECT_EQ(word(bodies[0x087C][0], 14), 22);
}

// A column described for its style or its visibility alone came back with
// a width of its own equal to the sheet's default, and no longer followed
// the default when it changed. A width set by hand stays the column's own,
// equal to the default or not.
TEST(XLSWriter, ColumnsKeepWhetherTheirWidthIsTheirOwn)
{
    TWriterBook book;
    auto* sheet = WrittenSheet(book, 0);
    // Widths are stated relative to the default, so the test does not depend on its value.
    const int width = sheet->Columns()->DefaultSize();
    std::unique_ptr<TgmSpreadSheetCellStyleHandle> right = book.CellStyles()->DefaultStyle()->Clone();
    right->SetAlignHorz(ssahRight);
    sheet->Columns()->CreateItem(1)->SetStyleHandle(book.CellStyles()->AddStyle(std::move(right)));
    // The awkward case: a width set by hand that happens to equal the default, so the number alone
    // cannot tell whether it is the column's own.
    sheet->Columns()->CreateItem(2)->SetSize(width);
    sheet->Columns()->CreateItem(3)->SetSize(width + 40);
    sheet->Columns()->CreateItem(4)->SetVisible(false);
    TWriterBook copy;
    LoadWritten(copy, SaveXLS(book));
    TgmSpreadSheetTableColumns& columns = *WrittenSheet(copy, 0)->Columns();
    // Moving the default after the load shows which columns follow it. Columns 1 and 4 must move
    // to width + 11, while 2 and 3 keep width and width + 40.
    columns.SetDefaultSize(width + 11);
    // Shown again before the sizes are read, so that being hidden does not affect the answer.
    columns.GetItem(4)->SetVisible(true);
    struct TCase
    {
        int Column;
        int Size;
    };
    for (const TCase& expected : {TCase{1, width + 11}, TCase{2, width}, TCase{3, width + 40}, TCase{4, width + 11}}) {
        SCOPED_TRACE(expected.Column);
        ASSERT_NE(columns.GetItem(expected.Column), nullptr);
        EXPECT_EQ(columns.GetItem(expected.Column)->Size(), expected.Size);
    }
}

TEST(XLSWriter, BooleansAndErrorsAreBoolErrRecords)
{
    // A Boolean is a BOOLERR cell (value byte, then 0 for a Boolean), an
    // error the same with 1, and a formula's Boolean result the special
    // result of kind 1: the record kinds xlrd and Gnumeric read as TRUE.
    TWriterBook book;
    auto* sheet = WrittenSheet(book, 0);
    sheet->CreateCell(0, 0)->SetAsBoolean(true);
    sheet->CreateCell(0, 1)->SetAsBoolean(false);
    sheet->CreateCell(0, 2)->SetAsError(ecDivByZero);
    sheet->CreateCell(0, 3)->SetText(QStringLiteral("=1=1"), true);
    // Keyed by column, which is enough because the cells are in a single row.
    std::map<int, QByteArray> boolErr, formula;
    for (const TWriterRecord& record : WriterRecords(WriterWorkbookStream(book))) {
        // Cell records hold the row at 0 and the column at 2. Bodies too short for that get -1;
        // for records of other kinds the number means nothing and is not used.
        const int column = record.Body.size() >= 4 ? qFromLittleEndian<quint16>(record.Body.constData() + 2) : -1;
        if (record.ID == 0x0205)
            boolErr[column] = record.Body;
        else if (record.ID == 0x0006)
            formula[column] = record.Body;
        else if (record.ID == 0x0203 || record.ID == 0x027E || record.ID == 0x00BD)
            ADD_FAILURE() << "a number record for column " << column;
    }
    // The value byte and the error flag expected for each column. 0x07 is BIFF's code for division
    // by zero, which the flag 1 marks as an error and not a Boolean.
    const struct
    {
        int Column;
        quint8 Value, IsError;
    } cells[] = {{0, 1, 0}, {1, 0, 0}, {2, 0x07, 1}};
    for (const auto& cell : cells) {
        ASSERT_EQ(boolErr.count(cell.Column), 1u) << cell.Column;
        const QByteArray& body = boolErr[cell.Column];
        // Two bytes each for row, column and cell format, then the value byte and the flag, make
        // eight.
        ASSERT_EQ(body.size(), 8) << cell.Column;
        EXPECT_EQ(quint8(body[6]), cell.Value) << cell.Column;
        EXPECT_EQ(quint8(body[7]), cell.IsError) << cell.Column;
    }
    ASSERT_EQ(formula.count(3), 1u);
    // The cached result takes bytes 6 to 13. 0xFFFF in its last two bytes says that it is not a
    // number; byte 6 then gives the kind, 1 for a Boolean, and byte 8 the value.
    const QByteArray& result = formula[3];
    EXPECT_EQ(quint8(result[6]), 1);
    EXPECT_EQ(quint8(result[8]), 1);
    EXPECT_EQ(qFromLittleEndian<quint16>(result.constData() + 12), 0xFFFF);
    // A formula's result stays inside its own record, with no BOOLERR beside it.
    EXPECT_EQ(boolErr.count(3), 0u);
}

TEST(XLSWriter, FormulasOfEveryKindReadBack)
{
    TWriterBook book;
    auto* sheet = WrittenSheet(book, 0);
    sheet->CreateCell(0, 0)->SetAsFloat(2);
    sheet->CreateCell(0, 1)->SetAsFloat(3);
    // One formula for each kind of token that needs its own handling, among them an unknown
    // function, an array constant, a reference error and the operators for intersection and union.
    // 70000 does not fit into the 16-bit integer token, while 65535 is the largest that does.
    const char* formulas[] = {
        "=FOO(A1,2)",           // a function nobody knows
        "=SUMIFS(A1:B1,A1:B1,\">1\")",
        "=SUM({1,2;3,4})",     // an array constant
        "=70000+65535",        // a number and an integer
        "=#REF!+1",
        "=(A1+B1)*2",
        "=INDEX(A1:B1,1,2)",
        "=TRUE",
        "=A1:B1 A1",           // intersection
        "=SUM((A1,B1))",       // union
    };
    // The ten formulas fill A3 to A12; the array formula goes into columns B and C, so the two do
    // not collide.
    for (int i = 0; i < int(std::size(formulas)); ++i)
        sheet->CreateCell(2 + i, 0)->SetText(QString::fromUtf8(formulas[i]), true);
    // An array formula over B12:C13, placed as a reader places one.
    {
        TgmSpreadSheetFormulaAsTextInfoList list(&book);
        list.Add(sheet->CreateCell(11, 1), QStringLiteral("=A1:B1*2"), TRect(1, 11, 2, 12), false, true);
        list.ResolveReferences();
    }
    // Each cell of the array keeps its own element as its cached result.
    bool found = false;
    for (const TWriterRecord& record : WriterRecords(WriterWorkbookStream(book))) {
        if (record.ID != 0x0006 || qFromLittleEndian<quint16>(record.Body.constData()) != 11 ||
            qFromLittleEndian<quint16>(record.Body.constData() + 2) != 2)
            continue;
        found = true;
        // The record is that of C12, the second column of the array, so its element is B1 * 2 = 3
        // * 2 = 6. A writer that stored the first element everywhere would give 4.
        EXPECT_EQ(qFromLittleEndian<double>(record.Body.constData() + 6), 6.0);
    }
    EXPECT_TRUE(found);
    TWriterBook loaded;
    LoadWritten(loaded, SaveXLS(book));
    // Compared with the text in the source book and not with the literal, so the engine's own way
    // of writing a formula does not matter.
    for (int i = 0; i < int(std::size(formulas)); ++i)
        EXPECT_EQ(CellText(loaded, 0, 2 + i, 0), CellText(book, 0, 2 + i, 0)) << formulas[i];
    for (int row = 11; row <= 12; ++row)
        for (int column = 1; column <= 2; ++column) {
            TgmSpreadSheetCell* cell = WrittenSheet(loaded, 0)->GetCell(row, column);
            ASSERT_NE(cell, nullptr) << row << ":" << column;
            // Nonzero for a member of an array; checked for all four cells, since a reader could
            // restore just the first.
            EXPECT_NE(cell->IsPartOfArrayFormula(), 0) << row << ":" << column;
        }
}

TEST(XLSWriter, ArrayFormulasReadBackWithTheirValuesBeforeAnyCalculation)
{
    // {=A1:B1*2} over A3:B3, with A1 = 2, B1 = 3: 4 and 6.
    TWriterBook book;
    auto* sheet = WrittenSheet(book, 0);
    sheet->CreateCell(0, 0)->SetAsFloat(2);
    sheet->CreateCell(0, 1)->SetAsFloat(3);
    {
        TgmSpreadSheetFormulaAsTextInfoList list(&book);
        list.Add(sheet->CreateCell(2, 0), QStringLiteral("=A1:B1*2"), TRect(0, 2, 1, 2), false, true);
        list.ResolveReferences();
    }
    // Calculated explicitly before saving, so the file has results to carry even when automatic
    // calculation is switched off below.
    book.FormulaController()->Calculate();
    // With automatic calculation off, the values have to come from the file's cached results. The
    // setting itself is saved too, and is checked before the values are read.
    for (const bool automatic : {true, false}) {
        SCOPED_TRACE(automatic);
        book.OptionsBehavior()->SetAutomaticCalculation(automatic);
        TWriterBook loaded;
        LoadWritten(loaded, SaveXLS(book));
        EXPECT_EQ(loaded.OptionsBehavior()->AutomaticCalculation(), automatic);
        EXPECT_EQ(WrittenSheet(loaded, 0)->GetCell(2, 0)->IsPartOfArrayFormula(), 1);
        for (int column = 0; column < 2; ++column) {
            TuiVariant value;
            TgmSpreadSheetFormulaErrorCode error = ecNone;
            WrittenSheet(loaded, 0)->GetCellValue(2, column, value, error);
            EXPECT_EQ(error, ecNone);
            // Column 0 gives 4 and column 1 gives 6, the doubled A1 and B1.
            EXPECT_EQ(value.ToDouble(), 4.0 + 2 * column) << column;
        }
    }
}

TEST(XLSWriter, TemplateAndStrongPasswordProtection)
{
    // Saved to and read from a file: the format is found by its extension.
    gmSpreadSheetRegisterXLSFormats();
    // A template is the same workbook under its own format.
    TWriterBook book;
    WrittenSheet(book, 0)->CreateCell(0, 0)->SetAsFloat(7);
    // A protection known only by its strong hash keeps its Protect record
    // and says its password is lost; one set here carries its legacy key.
    auto strong = std::make_unique<TgmSpreadSheetStrongProtectionInfo>();
    strong->SetHashAlgorithm(hatSHA512);
    // A SHA-512 hash has 64 bytes, so this one has the right length, but no password is known for
    // it. The 16-bit hash of the old format cannot be worked out from it.
    strong->SetHashValue(QByteArray(64, 'x'));
    WrittenSheet(book, 0)->OptionsProtection()->SetProtectionInfo(std::move(strong));
    WrittenSheet(book, 0)->OptionsProtection()->SetProtected(true);
    // Built from the password text, so a legacy hash can be written for it as well.
    book.OptionsProtection()->SetProtectionInfo(
        std::make_unique<TgmSpreadSheetStrongProtectionInfo>(QStringLiteral("book")));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("form.xlt"));
    book.SaveToFile(path);
    // One warning, for the sheet's protection; that of the workbook must not add a second.
    EXPECT_EQ(book.TakeFilerWarnings().size(), 1);
    TWriterBook loaded;
    loaded.LoadFromFile(path);
    EXPECT_EQ(CellText(loaded, 0, 0, 0), QStringLiteral("7"));
    EXPECT_TRUE(WrittenSheet(loaded, 0)->OptionsProtection()->Protected());
    ASSERT_NE(loaded.OptionsProtection()->ProtectionInfo(), nullptr);
    EXPECT_TRUE(loaded.OptionsProtection()->ProtectionInfo()->CheckPassword(QStringLiteral("book")));
}

TEST(XLSWriter, FilesOfOtherProgramsSurviveASave)
{
    // Gnumeric's and LibreOffice's files, read, saved by us and read again:
    // every sheet, every cell the same.
    for (const char* name : {"values.xls", "settings.xls", "libreoffice-settings.xls", "styles-rich.xls"}) {
        QFile file(QStringLiteral(GM_TEST_DATA_DIR "/xls/") + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        TWriterBook first;
        // The first reading is the reference for the second. An error the reader makes both times
        // does not show here; the reader's own tests compare with known values.
        LoadWritten(first, file.readAll());
        TWriterBook second;
        LoadWritten(second, SaveXLS(first));
        ASSERT_EQ(second.SheetCount(), first.SheetCount()) << name;
        for (int sheet = 0; sheet < first.SheetCount(); ++sheet) {
            EXPECT_EQ(WrittenSheet(second, sheet)->Caption(), WrittenSheet(first, sheet)->Caption()) << name;
            const TRect used = WrittenSheet(first, sheet)->Dimensions();
            // Capped at 201 rows and 31 columns to bound the work; cells beyond that are not
            // compared.
            for (int row = 0; row <= std::min(used.Bottom, 200); ++row)
                for (int column = 0; column <= std::min(used.Right, 30); ++column)
                    EXPECT_EQ(CellText(second, sheet, row, column), CellText(first, sheet, row, column))
                        << name << " " << sheet << ":" << row << ":" << column;
            // Merges and links are compared by number here, not by area or target.
            EXPECT_EQ(WrittenSheet(second, sheet)->MergedCells()->Count(), WrittenSheet(first, sheet)->MergedCells()->Count());
            EXPECT_EQ(WrittenSheet(second, sheet)->Hyperlinks()->Count(), WrittenSheet(first, sheet)->Hyperlinks()->Count());
        }
        EXPECT_EQ(second.DefinedNames()->Count(), first.DefinedNames()->Count()) << name;
    }
}

// Functions of the Analysis ToolPak are external names of the add-in under
// their plain names, as other programs write and read them; only functions
// newer than the format carry "_xlfn.". Built-in functions without a
// handler keep their numbers. addin-functions.csv is LibreOffice's reading
// of this workbook as we save it (GM_XLS_ADDIN_FIXTURE names where to write
// the file anew; check_writer_with_libreoffice.py remakes both).
TEST(XLSWriter, AddInFunctionsGoByTheirPlainNames)
{
    // Order matters: the first five are those the engine computes, and the loop at the end treats
    // the rest as functions without a handler. A new formula has to go on its own side of that
    // line, and into the CSV file at the same place.
    const char* const formulas[] = {
        "=QUOTIENT(7,2)", "=EDATE(45000,1)", "=ISEVEN(4)", "=YEARFRAC(45000,45365)", "=IFERROR(1/0,5)",
        "=GCD(12,18)", "=SLN(30000,7500,10)", "=CONFIDENCE(0.05,1,100)", "=TYPE(\"a\")",
    };
    // The engine computes the first five; the others it has no handler for.
    const int computed = 5;
    TWriterBook book;
    TgmSpreadSheetTableView* sheet = WrittenSheet(book, 0);
    for (int column = 0; column < int(std::size(formulas)); ++column)
        sheet->CreateCell(0, column)->SetText(QString::fromLatin1(formulas[column]), true);
    QStringList externalNames;
    for (const TWriterRecord& record : WriterRecords(WriterWorkbookStream(book)))
        if (record.ID == 0x0023 && record.Body.size() >= 8) {
            // An EXTERNNAME body has the name's length in characters at 6, an option byte at 7 and
            // the characters from 8 on. The low bit of the option byte says whether they take two
            // bytes or one.
            const int length = quint8(record.Body[6]);
            const QByteArray text = record.Body.mid(8);
            externalNames.push_back((record.Body[7] & 1)
                                        ? QString::fromUtf16(reinterpret_cast<const char16_t*>(text.constData()),
                                                             std::min<qsizetype>(length, text.size() / 2))
                                        : QString::fromLatin1(text.left(length)));
        }
    // The names must come in the order in which the formulas use them. SLN, CONFIDENCE and TYPE
    // are missing because they are written by their built-in numbers, and IFERROR alone carries
    // the prefix.
    EXPECT_EQ(externalNames, (QStringList{QStringLiteral("QUOTIENT"), QStringLiteral("EDATE"), QStringLiteral("ISEVEN"),
                                          QStringLiteral("YEARFRAC"), QStringLiteral("_xlfn.IFERROR"),
                                          QStringLiteral("GCD")}));
    const QByteArray saved = SaveXLS(book);
    if (const QByteArray path = qgetenv("GM_XLS_ADDIN_FIXTURE"); !path.isEmpty()) {
        QFile out(QString::fromLocal8Bit(path));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(saved);
    }
    TWriterBook loaded;
    LoadWritten(loaded, saved);
    QFile csv(QStringLiteral(GM_TEST_DATA_DIR "/xls/addin-functions.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // Trimmed first, since the newline at the end of the file would otherwise stay in the last
    // value and keep it from comparing equal.
    const QStringList theirs = QString::fromUtf8(csv.readAll()).trimmed().split(u',');
    ASSERT_EQ(theirs.size(), qsizetype(std::size(formulas)));
    TgmSpreadSheetTableView* read = WrittenSheet(loaded, 0);
    for (int column = 0; column < int(std::size(formulas)); ++column) {
        EXPECT_EQ(CellText(loaded, 0, 0, column), QString::fromLatin1(formulas[column])) << column;
        bool numeric = false;
        const double expected = theirs[column].toDouble(&numeric);
        TuiVariant value;
        TgmSpreadSheetFormulaErrorCode error = ecNone;
        read->GetCellValue(0, column, value, error);
        // For these the stored reading has a number while the loaded book shows the name error:
        // the source book had no result to save, unlike a file from a program that computes them.
        if (column >= computed) {
            // LibreOffice computes what the engine cannot.
            EXPECT_TRUE(numeric) << column << " " << theirs[column].toStdString();
            EXPECT_EQ(error, ecName) << column;
            continue;
        }
        ASSERT_EQ(error, ecNone) << column;
        // A Boolean shows as a number in a General format.
        if (value.IsBoolean())
            EXPECT_EQ(theirs[column], value.BooleanValue() ? QStringLiteral("1") : QStringLiteral("0")) << column;
        else
            EXPECT_TRUE(numeric && std::abs(value.ToDouble() - expected) <= 1e-12 * std::max(1.0, std::abs(expected)))
                << column << " " << value.ToDouble() << " vs " << theirs[column].toStdString();
    }
}

// An empty <workbookProtection/> (openpyxl and LibreOffice write one into
// workbooks nobody protected) protects nothing, so the XLS is not encrypted; only a
// locked structure takes the default password, and opens without a prompt.
TEST(XLSWriter, OnlyALockedStructureEncryptsTheFile)
{
    // The workbook is loaded by its file name, so the XLSX format has to be registered for the
    // extension to be recognised.
    gmSpreadSheetRegisterXLSXFormats();
    TWriterBook book;
    book.LoadFromFile(QStringLiteral(GM_TEST_DATA_DIR "/xls/openpyxl-empty-workbook-protection.xlsx"));
    EXPECT_FALSE(book.OptionsProtection()->Protected());
    // Looks for a FILEPASS record, which is present in the stream just when it is encrypted.
    auto encrypted = [](TgmCustomSpreadSheet& ABook) {
        const std::vector<TWriterRecord> records = WriterRecords(WriterWorkbookStream(ABook));
        return std::any_of(records.begin(), records.end(), [](const TWriterRecord& R) { return R.ID == 0x002F; });
    };
    EXPECT_FALSE(encrypted(book));
    // For a look with other readers (xlrd refuses encrypted files).
    if (const QByteArray path = qgetenv("GM_XLS_PROTECTION_FIXTURE"); !path.isEmpty()) {
        QFile out(QString::fromLocal8Bit(path));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(SaveXLS(book));
    }

    // Locks the structure without setting a password, so the file is encrypted with the format's
    // default one.
    book.OptionsBehavior()->SetProtected(true);
    EXPECT_TRUE(encrypted(book));
    TWriterBook loaded;
    // No dialogs are set on this book, so the load has to open the file without a typed password.
    LoadWritten(loaded, SaveXLS(book));
    EXPECT_TRUE(loaded.OptionsProtection()->Protected());
    EXPECT_FALSE(loaded.OptionsProtection()->AllowChangeStructure());
    // A cell's value shows that the contents were decrypted properly, beyond the protection flags
    // being read.
    EXPECT_EQ(CellText(loaded, 0, 0, 0), QStringLiteral("42"));
}
