// Reading a sheet's rows on several threads, each row's plain cells filed
// together, gives what one thread filing cell by cell gives:
// every cell's value, formula text and style after the load and a full
// recalculation, and everything the save writes back, on the project's own
// fixtures and on big generated books (many sheets, formulas with shared
// ones, rich text, dates, errors, merged cells, comments, damaged rows);
// and a load that fails on a worker fails with the same error, leaving the
// previous workbook as it was.
#include "spreadsheet/formats/xlsx/XLSXFormat.h"
#include "spreadsheet/formats/xlsx/XLSXReader.h"
#include "spreadsheet/formats/zip/Zip.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/formulas/FormulaBatchResolver.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/storage/CellPool.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "support/GlobalFormatSettingsGuard.h"
#include "support/Mutator.h"
#include "support/ZipPackage.h"

#include "platform/Exception.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <algorithm>
#include <random>
#include <set>

namespace {

// Sets the reader's thread count, and the fit pass's after the load, for
// the test's span.
struct TReadThreads
{
    explicit TReadThreads(int ACount)
    {
        TgmSpreadSheetXLSXReader::SetReadThreads(ACount);
        TgmSpreadSheetTableRows::SetReadAheadThreads(ACount);
    }
    ~TReadThreads()
    {
        TgmSpreadSheetXLSXReader::SetReadThreads(0);
        TgmSpreadSheetTableRows::SetReadAheadThreads(0);
    }
};

struct TThreadedBook : TgmSpreadSheet
{
    TThreadedBook() { gmSpreadSheetInstallFormulaEngine(*this); }
};

// The cells of a row filed one by one for the test's span.
struct TCellByCell
{
    TCellByCell() { TgmSpreadSheetXLSXReader::SetFileRowsTogether(false); }
    ~TCellByCell() { TgmSpreadSheetXLSXReader::SetFileRowsTogether(true); }
};

// The load's error, empty when it succeeded. On one thread the cells are
// filed one by one, the road the rows filed together are checked against.
QString LoadWithThreads(TgmSpreadSheet& ABook, const QByteArray& APackage, int AThreads, bool AKeyed = true)
{
    TReadThreads threads(AThreads);
    TgmSpreadSheetFormulaBatchResolver::SetKeyTexts(AKeyed);
    struct TKeysBack
    {
        ~TKeysBack() { TgmSpreadSheetFormulaBatchResolver::SetKeyTexts(true); }
    } keysBack;
    std::optional<TCellByCell> cellByCell;
    if (AThreads == 1)
        cellByCell.emplace();
    QBuffer stream;
    stream.setData(APackage);
    stream.open(QIODevice::ReadOnly);
    try {
        ABook.LoadFromStream(stream, TgmSpreadSheetXLSXFormat::Class());
    } catch (const EgmException& E) {
        return E.Message().isEmpty() ? QStringLiteral("(failed)") : E.Message();
    } catch (const std::exception& E) {
        return QString::fromUtf8(E.what());
    }
    return {};
}

// Every cell of every sheet: its place, value, formula text and style.
QStringList CellsOf(TgmSpreadSheet& ABook)
{
    QStringList cells;
    for (int i = 0; i < ABook.SheetCount(); ++i) {
        auto* sheet = dynamic_cast<TgmSpreadSheetTableView*>(ABook.Sheets(i));
        if (!sheet)
            continue;
        cells += QStringLiteral("sheet %1 %2").arg(sheet->Caption()).arg(sheet->MergedCells()->Count());
        sheet->ForEachCell([&](TgmSpreadSheetCell* ACell) {
            const TuiVariant value = ACell->GetAsVariant();
            const TgmSpreadSheetCellStyleHandle* style = ACell->StyleHandle();
            QString text = QStringLiteral("%1,%2 %3 [%4] %5")
                               .arg(ACell->RowIndex())
                               .arg(ACell->ColumnIndex())
                               .arg(int(ACell->DataType()))
                               .arg(ACell->DisplayText())
                               .arg(value.ToString());
            if (ACell->IsFormula())
                text += QStringLiteral(" =") + ABook.FormulaController()->FormulaText(ACell->GetAsFormula());
            if (style && style->Font())
                text += QStringLiteral(" font %1 %2 %3")
                            .arg(style->Font()->Name)
                            .arg(style->Font()->Size)
                            .arg(style->Font()->Style.Contains(fsBold));
            if (style && style->DataFormat())
                text += QStringLiteral(" format ") + style->DataFormat()->FormatCode();
            cells += text;
        });
    }
    return cells;
}

QByteArray SavedPackage(TgmSpreadSheet& ABook)
{
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    ABook.SaveToStream(stream, TgmSpreadSheetXLSXFormat::Class());
    return stream.data();
}

// The saved package's parts but its document properties (which carry the
// time of the save), each as its name and a hash of its bytes.
QStringList Parts(const QByteArray& APackage)
{
    QBuffer stream;
    stream.setData(APackage);
    stream.open(QIODevice::ReadOnly);
    TgmZIPStreamReader zip(&stream);
    QStringList parts;
    for (const TgmZIPFileEntry& entry : zip.Files())
        if (!entry.Name.startsWith("docProps/"))
            parts += QString::fromUtf8(entry.Name) + u' ' +
                     QString::fromLatin1(QCryptographicHash::hash(zip.ExtractToBytes(entry), QCryptographicHash::Sha1).toHex());
    return parts;
}

// Loads the package on one thread and on several (each count of
// AThreads), and compares the books after the load, after a full
// recalculation and as saved; and the progress each load told. Without
// AKeyedSingle the one thread parses every formula text at its own cell.
void ExpectSameOnEveryThreadCount(const QByteArray& APackage, const QString& AName,
                                  std::initializer_list<int> AThreads = {5}, bool AKeyedSingle = true)
{
    SCOPED_TRACE(AName.toStdString());
    TThreadedBook single;
    std::vector<int> singleProgress;
    single.OnProgress = [&](TgmCustomSpreadSheet*, int APercent) { singleProgress.push_back(APercent); };
    const QString singleError = LoadWithThreads(single, APackage, 1, AKeyedSingle);
    single.OnProgress = nullptr;
    for (int threads : AThreads) {
        SCOPED_TRACE(threads);
        // Every cell made ahead and not filed went back to the pool once
        // the book is gone.
        struct TSlotsBack
        {
            std::size_t Before = gmSpreadSheetCellPool::UsedSlotCount();
            ~TSlotsBack() { EXPECT_EQ(gmSpreadSheetCellPool::UsedSlotCount(), Before); }
        } slotsBack;
        TThreadedBook several;
        std::vector<int> progress;
        several.OnProgress = [&](TgmCustomSpreadSheet*, int APercent) { progress.push_back(APercent); };
        EXPECT_EQ(LoadWithThreads(several, APackage, threads), singleError);
        // The cells' pages the parsing threads made ahead and the load did
        // not take went back with the threads.
        EXPECT_EQ(gmSpreadSheetCellPool::Pool().SlabsMadeAhead(), 0u);
        several.OnProgress = nullptr;
        EXPECT_EQ(progress, singleProgress);
        EXPECT_EQ(CellsOf(several), CellsOf(single));
        if (!singleError.isEmpty())
            return;
        // A part two loads on one thread save differently (one that holds
        // fresh identifiers) is not compared.
        TThreadedBook again;
        LoadWithThreads(again, APackage, 1, AKeyedSingle);
        if (AKeyedSingle) {
            const QStringList reference = Parts(SavedPackage(single));
            const QStringList repeated = Parts(SavedPackage(again));
            const QStringList saved = Parts(SavedPackage(several));
            QStringList expected;
            for (const QString& part : reference)
                if (repeated.contains(part))
                    expected += part;
            EXPECT_GT(expected.size(), 3);
            for (const QString& part : expected)
                EXPECT_TRUE(saved.contains(part)) << part.toStdString();
        } else {
            // Formulas parsed one by one do not share their programs, which
            // the writer's runs of copied formulas follow: the saves are
            // compared as read back.
            TThreadedBook savedSingle, savedSeveral;
            EXPECT_EQ(LoadWithThreads(savedSingle, SavedPackage(single), 1), QString());
            EXPECT_EQ(LoadWithThreads(savedSeveral, SavedPackage(several), 1), QString());
            EXPECT_EQ(CellsOf(savedSeveral), CellsOf(savedSingle));
        }
        several.FormulaController()->Calculate();
        again.FormulaController()->Calculate();
        EXPECT_EQ(CellsOf(several), CellsOf(again));
    }
}

constexpr char GeneratedMainNamespaces[] =
    "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// The package parts every generated book has: the content types, the
// relationships, and a workbook of ASheets sheets (AProperties before them)
// with its shared strings and styles named, which the caller adds.
std::vector<std::pair<QByteArray, QByteArray>> GeneratedPackageParts(int ASheets, const QByteArray& AProperties = {})
{
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    std::vector<std::pair<QByteArray, QByteArray>> parts = {
        {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"_rels/.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
                            "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
    };
    QByteArray sheets, relationships = "<Relationships>";
    for (int i = 1; i <= ASheets; ++i) {
        const QByteArray n = QByteArray::number(i);
        sheets += "<sheet name=\"Sheet" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        relationships += "<Relationship Id=\"rId" + n + "\" Type=\"" + rel + "worksheet\" Target=\"worksheets/sheet" +
                         n + ".xml\"/>";
    }
    relationships += "<Relationship Id=\"rIdS\" Type=\"" + rel + "sharedStrings\" Target=\"sharedStrings.xml\"/>"
                     "<Relationship Id=\"rIdT\" Type=\"" + rel + "styles\" Target=\"styles.xml\"/></Relationships>";
    parts.emplace_back("xl/workbook.xml", "<workbook " + QByteArray(GeneratedMainNamespaces) + ">" + AProperties +
                                              "<sheets>" + sheets + "</sheets></workbook>");
    parts.emplace_back("xl/_rels/workbook.xml.rels", relationships);
    return parts;
}

// A workbook of as many sheets as ASheetRows has counts, each of that many rows
// of every kind of cell; ADamage adds rows and cells a damaged file may
// hold.
QByteArray GeneratedBook(const std::vector<int>& ASheetRows, quint32 ASeed, bool ADamage = false)
{
    const int sheetCount = int(ASheetRows.size());
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    const QByteArray main = GeneratedMainNamespaces;
    std::mt19937 random(ASeed);
    auto pick = [&](int AUpTo) { return int(random() % quint32(AUpTo)); };
    std::vector<std::pair<QByteArray, QByteArray>> parts = GeneratedPackageParts(sheetCount);
    QByteArray strings = "<sst " + main + ">";
    for (int i = 0; i < 300; ++i)
        strings += i % 10 == 0 ? "<si><r><rPr><b/></rPr><t>Bold " + QByteArray::number(i) + "</t></r><r><t> rest</t></r></si>"
                               : "<si><t>Text &amp; " + QByteArray::number(i) + "</t></si>";
    parts.emplace_back("xl/sharedStrings.xml", strings + "</sst>");
    parts.emplace_back("xl/styles.xml",
                       "<styleSheet " + main + "><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd\"/>"
                       "</numFmts><fonts><font><sz val=\"11\"/><name val=\"Calibri\"/></font><font><b/><sz val=\"14\"/>"
                       "</font></fonts><fills><fill><patternFill/></fill></fills><borders><border/></borders><cellXfs>"
                       "<xf/><xf fontId=\"1\"/><xf numFmtId=\"164\"/><xf numFmtId=\"10\"/></cellXfs></styleSheet>");
    for (int sheet = 1; sheet <= sheetCount; ++sheet) {
        const QByteArray n = QByteArray::number(sheet);
        const int rowCount = ASheetRows[size_t(sheet - 1)];
        QByteArray rows;
        int sharedIndex = 0;
        for (int row = 1; row <= rowCount; ++row) {
            const QByteArray r = QByteArray::number(row);
            const bool numbered = !ADamage || row % 37 != 0;
            rows += numbered ? "<row r=\"" + r + "\"" : QByteArray("<row");
            if (row % 13 == 0)
                rows += " ht=\"20.5\" customHeight=\"1\"";
            if (row % 29 == 0)
                rows += " outlineLevel=\"1\" hidden=\"1\"";
            if (row % 31 == 0)
                rows += " s=\"1\" customFormat=\"1\"";
            rows += ">";
            for (int column = 0; column < 12; ++column) {
                const QByteArray ref = QByteArray(1, char('A' + column)) + r;
                const QByteArray at = ADamage && pick(50) == 0 ? QByteArray() : " r=\"" + ref + "\"";
                const QByteArray style = pick(4) == 0 ? " s=\"" + QByteArray::number(pick(4)) + "\"" : QByteArray();
                switch (column) {
                case 0:
                case 1:
                    rows += "<c" + at + style + "><v>" + QByteArray::number(pick(100000) / 8.0) + "</v></c>";
                    break;
                case 2:
                    rows += "<c" + at + style + " t=\"s\"><v>" + QByteArray::number(pick(300)) + "</v></c>";
                    break;
                case 3:
                    rows += "<c" + at + " t=\"inlineStr\"><is><r><rPr><i/></rPr><t>In &amp; " + r +
                            "</t></r><r><t xml:space=\"preserve\"> line</t></r></is></c>";
                    break;
                case 4:
                    rows += "<c" + at + " s=\"2\" t=\"d\"><v>20" + QByteArray::number(10 + pick(20)) + "-0" +
                            QByteArray::number(1 + pick(9)) + "-1" + QByteArray::number(pick(10)) + "</v></c>";
                    break;
                case 5: {
                    static const char* const errors[] = {"#DIV/0!", "#N/A", "#REF!", "#VALUE!", "#NAME?"};
                    rows += "<c" + at + " t=\"e\"><v>" + errors[pick(5)] + "</v></c>";
                    break;
                }
                case 6:
                    rows += "<c" + at + " t=\"b\"><v>" + QByteArray::number(pick(2)) + "</v></c>";
                    break;
                case 7:
                    rows += "<c" + at + "><f>A" + r + "*2+B" + r + "</f><v>0</v></c>";
                    break;
                case 8:
                    // A shared formula down blocks of 50 rows.
                    if (row % 50 == 1)
                        rows += "<c" + at + "><f t=\"shared\" ref=\"I" + r + ":I" + QByteArray::number(row + 49) +
                                "\" si=\"" + QByteArray::number(sharedIndex++) + "\">SUM(A" + r + ":B" + r +
                                ")+$A$1</f><v>1</v></c>";
                    else
                        rows += "<c" + at + "><f t=\"shared\" si=\"" + QByteArray::number(sharedIndex - 1) +
                                "\"/><v>1</v></c>";
                    break;
                case 9:
                    rows += "<c" + at + " t=\"str\"><f>IF(A" + r + "&gt;100,\"big\",\"small\")</f><v>x</v></c>";
                    break;
                case 10:
                    rows += "<c" + at + " s=\"3\"><v>" + QByteArray::number(pick(1000) / 1000.0) + "</v></c>";
                    break;
                default:
                    if (sheet > 1 && pick(3) == 0)
                        rows += "<c" + at + "><f>Sheet1!A" + r + "+Sheet" + n + "!B" + r + "</f></c>";
                    break;
                }
            }
            if (ADamage && row % 101 == 0)
                rows += "<c r=\"L" + r + "\"><v>1</v></row><c r=\"M" + r + "\"><v>2</v></c>";
            rows += "</row>";
            if (ADamage && row == rowCount / 3)
                rows += "<c r=\"N" + r + "\"><v>3</v></c>";
            // The rows end early on the first sheet: the rest of the part,
            // rows and all, is read as what follows them.
            if (ADamage && sheet == 1 && row == rowCount / 2)
                rows += "</sheetData>";
        }
        QByteArray part = "<worksheet " + main + "><sheetFormatPr defaultRowHeight=\"15\"/><cols><col min=\"2\" max=\"3\" "
                          "width=\"20\" customWidth=\"1\"/></cols><sheetData>" + rows + "</sheetData>";
        part += "<mergeCells count=\"2\"><mergeCell ref=\"M1:N2\"/><mergeCell ref=\"M" + QByteArray::number(rowCount) +
                ":O" + QByteArray::number(rowCount + 1) + "\"/></mergeCells>";
        part += "<hyperlinks><hyperlink ref=\"A2\" location=\"Sheet1!B3\" display=\"go\"/></hyperlinks>";
        part += "<pageMargins left=\"0.5\" right=\"0.5\" top=\"1\" bottom=\"1\" header=\"0.3\" footer=\"0.3\"/>";
        part += "<legacyDrawing r:id=\"rIdV\"/></worksheet>";
        parts.emplace_back("xl/worksheets/sheet" + n + ".xml", part);
        parts.emplace_back("xl/worksheets/_rels/sheet" + n + ".xml.rels",
                           "<Relationships><Relationship Id=\"rIdC\" Type=\"" + rel + "comments\" Target=\"../comments" +
                               n + ".xml\"/></Relationships>");
        parts.emplace_back("xl/comments" + n + ".xml",
                           "<comments " + main + "><authors><author>Ann</author></authors><commentList><comment ref=\"B2\" "
                           "authorId=\"0\"><text><t>A note on " + n + "</t></text></comment><comment ref=\"C" +
                               QByteArray::number(rowCount - 1) + "\" authorId=\"0\"><text><r><rPr><b/></rPr><t>Late</t></r>"
                               "</text></comment></commentList></comments>");
    }
    return gmTestZipPackage(parts);
}

QByteArray GeneratedBook(int ASheets, int ARows, quint32 ASeed, bool ADamage = false)
{
    return GeneratedBook(std::vector<int>(size_t(ASheets), ARows), ASeed, ADamage);
}

// The package with each part AChange names changed by it.
QByteArray Changed(const QByteArray& APackage,
                   const std::vector<std::pair<QByteArray, std::function<void(QByteArray&)>>>& AChanges)
{
    auto parts = gmTestZipParts(APackage);
    for (auto& [name, data] : parts)
        for (const auto& [changed, change] : AChanges)
            if (name == changed)
                change(data);
    return gmTestZipPackage(parts);
}

// The package with 64 bytes of the named part's packed data overwritten,
// AAt of the way into it.
QByteArray PackedDataDamaged(const QByteArray& APackage, const QByteArray& AName, double AAt)
{
    QBuffer stream;
    stream.setData(APackage);
    stream.open(QIODevice::ReadOnly);
    TgmZIPStreamReader zip(&stream);
    const TgmZIPFileEntry& entry = *zip.Find(AName);
    QByteArray damaged = APackage;
    const qsizetype start = damaged.indexOf(AName) + AName.size();
    damaged.replace(start + qsizetype(double(entry.PackedSize) * AAt), 64, QByteArray(64, '\x55'));
    return damaged;
}

// Each package fails to load, with the same error on one thread as on
// several, and leaves the workbook loaded before as it was.
void ExpectSameFailureOnEveryThreadCount(const std::vector<std::pair<QString, QByteArray>>& APackages)
{
    for (const auto& [name, package] : APackages) {
        SCOPED_TRACE(name.toStdString());
        QString first;
        for (int threads : {1, 2, 4}) {
            SCOPED_TRACE(threads);
            TThreadedBook book;
            book.ActiveSheetAsTable()->CreateCell(0, 0)->SetAsString(QStringLiteral("before"));
            const QString error = LoadWithThreads(book, package, threads);
            EXPECT_FALSE(error.isEmpty());
            // A load that fails gives back the pages made ahead too.
            EXPECT_EQ(gmSpreadSheetCellPool::Pool().SlabsMadeAhead(), 0u);
            if (threads == 1)
                first = error;
            else
                EXPECT_EQ(error, first);
            ASSERT_EQ(book.SheetCount(), 1);
            ASSERT_NE(book.ActiveSheetAsTable()->GetCell(0, 0), nullptr);
            EXPECT_EQ(book.ActiveSheetAsTable()->GetCell(0, 0)->GetAsString(), QStringLiteral("before"));
        }
    }
}

} // namespace

TEST(XLSXThreadedRead, EveryFixtureReadsAsOnOneThread)
{
    QDirIterator files(QStringLiteral(GM_TEST_DATA_DIR), {QStringLiteral("*.xlsx")}, QDir::Files,
                       QDirIterator::Subdirectories);
    int count = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ExpectSameOnEveryThreadCount(file.readAll(), file.fileName());
        ++count;
    }
    EXPECT_GT(count, 20);
}

TEST(XLSXThreadedRead, BigGeneratedBooksReadAsOnOneThread)
{
    // About 2 MB of rows a sheet: each sheet is cut into several pieces.
    ExpectSameOnEveryThreadCount(GeneratedBook(3, 2500, 1), QStringLiteral("three sheets"));
    ExpectSameOnEveryThreadCount(GeneratedBook(1, 6000, 2), QStringLiteral("one big sheet"));
    ExpectSameOnEveryThreadCount(GeneratedBook(2, 4000, 3, true), QStringLiteral("damaged rows"));
}

// Parsing threads hand the plain cells that open a row over ready to file;
// the rows below end that run of cells in every way a row can, and each
// sheet must come out as its cells filed one by one.
TEST(XLSXThreadedRead, RowsWhosePlainCellsComeReadyReadAsCellByCell)
{
    const QByteArray main = GeneratedMainNamespaces;
    std::vector<std::pair<QByteArray, QByteArray>> parts = GeneratedPackageParts(2);
    parts.emplace_back("xl/sharedStrings.xml", "<sst " + main + "><si><t>one</t></si><si><r><rPr><b/></rPr><t>Bold</t>"
                                                                "</r><r><t> rest</t></r></si><si><t>three</t></si></sst>");
    parts.emplace_back("xl/styles.xml", "<styleSheet " + main + "><fonts><font><sz val=\"11\"/></font><font><b/><sz val=\"16\"/>"
                                        "</font></fonts><fills><fill><patternFill/></fill></fills><borders><border/>"
                                        "</borders><cellXfs><xf/><xf fontId=\"1\"/><xf numFmtId=\"10\"/></cellXfs></styleSheet>");
    const QByteArray rows[] = {
        // Styles, a formatted text, blank cells of a type and of a style.
        "<c r=\"A@\" s=\"1\"><v>1.5</v></c><c r=\"B@\" s=\"2\"><v>2</v></c><c r=\"C@\" t=\"s\"><v>1</v></c>"
        "<c r=\"D@\" t=\"s\"/><c r=\"E@\" s=\"1\"/>",
        // Formulas with their values, cells without a reference.
        "<c r=\"A@\"><f>B@*2</f><v>4</v></c><c r=\"B@\"><v>2</v></c><c t=\"s\"><v>0</v></c><c><f>A@+1</f><v>5</v></c>"
        "<c><v>3</v></c>",
        // A column that goes back, then on.
        "<c r=\"C@\"><v>1</v></c><c r=\"B@\"><v>2</v></c><c r=\"D@\"><v>3</v></c>",
        // Values that end the run: a text, a truth value, a date, an error,
        // an inline string, a value that is no number, then plain again.
        "<c r=\"A@\"><v>1</v></c><c r=\"B@\" t=\"str\"><v>x</v></c><c r=\"C@\" t=\"b\"><v>1</v></c>"
        "<c r=\"D@\"><v>2</v></c>",
        "<c r=\"A@\"><v>1</v></c><c r=\"B@\" t=\"inlineStr\"><is><t>in</t></is></c><c r=\"C@\" t=\"e\"><v>#N/A</v></c>"
        "<c r=\"D@\" t=\"d\"><v>2020-01-02</v></c><c r=\"E@\"><v>7</v></c>",
        // The last columns, and an empty row.
        "<c r=\"XFB@\"><v>1</v></c><c><v>2</v></c><c t=\"s\"><v>2</v></c>",
        "",
    };
    for (int sheet = 1; sheet <= 2; ++sheet) {
        QByteArray data = "<worksheet " + main + "><sheetData>";
        for (int row = 1; row <= 400; ++row) {
            const QByteArray r = QByteArray::number(row);
            // The rows of the second sheet come twice now and then: the
            // second time, its cells go after those of the first.
            const int written = sheet == 2 && row % 7 == 0 ? row - 1 : row;
            QByteArray cells = rows[size_t(row) % std::size(rows)];
            cells.replace('@', QByteArray::number(written));
            data += "<row r=\"" + QByteArray::number(written) + "\">" + cells + "</row>";
        }
        parts.emplace_back("xl/worksheets/sheet" + QByteArray::number(sheet) + ".xml", data + "</sheetData></worksheet>");
    }
    ExpectSameOnEveryThreadCount(gmTestZipPackage(parts), QStringLiteral("rows ending their runs"), {2, 5});
}

// Parsing threads also make the cells of a row's run that holds formulas,
// each showing the value kept for it; the load thread then gives every
// formula, the run's first cell's among them, to the cell it was written
// in. The kept values of column D are stale, so a formula read into the
// wrong cell or lost shows as well as one whose value went.
TEST(XLSXThreadedRead, FormulaCellsMadeAheadReadAsOnOneThread)
{
    constexpr int Rows = 8000;
    const QByteArray main = GeneratedMainNamespaces;
    std::vector<std::pair<QByteArray, QByteArray>> parts = GeneratedPackageParts(2);
    parts.emplace_back("xl/sharedStrings.xml", "<sst " + main + "><si><t>one</t></si><si><t>two</t></si></sst>");
    parts.emplace_back("xl/styles.xml", "<styleSheet " + main + "><cellXfs><xf/></cellXfs></styleSheet>");
    // Two pieces of rows, parsed by the threads.
    QByteArray data = "<worksheet " + main + "><sheetData>";
    for (int row = 1; row <= Rows; ++row) {
        const QByteArray r = QByteArray::number(row);
        data += "<row r=\"" + r + "\"><c r=\"A" + r + "\"><f>B" + r + "*2</f><v>" + QByteArray::number(row * 2) +
                "</v></c><c r=\"B" + r + "\"><v>" + r + "</v></c><c r=\"C" + r + "\" t=\"s\"><v>" +
                QByteArray::number(row % 2) + "</v></c><c r=\"D" + r + "\"><f>A" + r + "+B" + r +
                "</f><v>1</v></c><c r=\"E" + r + "\"/></row>";
    }
    parts.emplace_back("xl/worksheets/sheet1.xml", data + "</sheetData></worksheet>");
    // A sheet after it, so that its formulas are placed while that one is
    // read, as a workbook's first sheets' are.
    parts.emplace_back("xl/worksheets/sheet2.xml", "<worksheet " + main + "><sheetData/></worksheet>");
    const QByteArray package = gmTestZipPackage(parts);
    TThreadedBook book;
    ASSERT_EQ(LoadWithThreads(book, package, 3), QString());
    const TgmSpreadSheetCell* cell = book.ActiveSheetAsTable()->GetCell(Rows - 1, 0);
    ASSERT_TRUE(cell && cell->IsFormula());
    EXPECT_EQ(book.FormulaController()->FormulaText(cell->GetAsFormula()), "=B" + QString::number(Rows) + "*2");
    ExpectSameOnEveryThreadCount(package, QStringLiteral("formula cells made ahead"), {4});
}

TEST(XLSXThreadedRead, AFailureInALatePieceFailsTheLoadAsOnOneThread)
{
    // A wrong shared string index, a value that is no number and a row
    // height that is none, deep in a big sheet; and a part whose packed
    // data is cut short.
    const QByteArray good = GeneratedBook(1, 9000, 4);
    const struct
    {
        const char* Name;
        QByteArray From, To;
    } damages[] = {
        {"string index", "<row r=\"8000\">", "<row r=\"8000\"><c r=\"Z8000\" t=\"s\"><v>99999</v></c>"},
        {"number", "<row r=\"7000\">", "<row r=\"7000\"><c r=\"Z7000\" t=\"n\"><v>1x</v></c>"},
        {"row height", "<row r=\"6000\">", "<row r=\"6000\" ht=\"tall\">"},
    };
    std::vector<std::pair<QString, QByteArray>> packages;
    for (const auto& damage : damages)
        packages.emplace_back(QString::fromLatin1(damage.Name),
                              Changed(good, {{"xl/worksheets/sheet1.xml", [&](QByteArray& AData) {
                                                  AData.replace(damage.From, damage.To);
                                              }}}));
    // The packed sheet cut short: the inflater fails part way.
    packages.emplace_back(QStringLiteral("packed data"), PackedDataDamaged(good, "xl/worksheets/sheet1.xml", 0.75));
    ExpectSameFailureOnEveryThreadCount(packages);
}

TEST(XLSXThreadedRead, DamagedSheetsReadAsOnOneThread)
{
    // Random damage anywhere in a big sheet's markup (its rows, their end
    // tags, the end of sheetData, what follows): each thread count gives
    // the same cells, or fails with the same error.
    const auto parts = gmTestZipParts(GeneratedBook(1, 4000, 5));
    const std::vector<QByteArray> tokens = {"</row>", "<row>", "</sheetData>", "<c>", "</c>", "<!--", "-->",
                                            "<![CDATA[", "<v>", "</v>", "t=\"s\"", "r=\"", "<f t=\"shared\" si=\"0\"/>"};
    TFuzzMutator mutator;
    const int rounds = gmFuzzIterations(10);
    for (int round = 0; round < rounds; ++round) {
        auto damaged = parts;
        for (auto& [name, data] : damaged)
            if (name == "xl/worksheets/sheet1.xml")
                data = mutator.Mutate(data, tokens);
        const QByteArray package = gmTestZipPackage(damaged);
        SCOPED_TRACE(round);
        TThreadedBook single, several;
        const QString singleError = LoadWithThreads(single, package, 1);
        EXPECT_EQ(LoadWithThreads(several, package, 4), singleError);
        EXPECT_EQ(CellsOf(several), CellsOf(single));
    }
}

namespace {

// Keys formula texts in stretches of a few records for the test's span, so
// that a small book's formulas are keyed on several threads.
struct TSmallKeyStretches
{
    TSmallKeyStretches() { TgmSpreadSheetFormulaBatchResolver::SetMinimumKeyStretch(7); }
    ~TSmallKeyStretches() { TgmSpreadSheetFormulaBatchResolver::SetMinimumKeyStretch(0); }
};

// A workbook of three sheets whose columns D on hold formulas of many
// shapes, each kept for a random run of rows (so that runs of one shape
// cross the stretches the keying cuts), among shared and array formulas,
// texts that are no good formula, and kept values or none.
QByteArray FormulaShapesBook(int ARows, quint32 ASeed, bool AKeepValues)
{
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    const QByteArray main = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    std::mt19937 random(ASeed);
    auto pick = [&](int AUpTo) { return int(random() % quint32(AUpTo)); };
    const QByteArray names[] = {"Sheet1", "Sheet2", "Sheet 3"};
    std::vector<std::pair<QByteArray, QByteArray>> parts = {
        {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"_rels/.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
                            "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
    };
    QByteArray sheets, relationships = "<Relationships>";
    for (int i = 1; i <= 3; ++i) {
        const QByteArray n = QByteArray::number(i);
        sheets += "<sheet name=\"" + names[i - 1] + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        relationships += "<Relationship Id=\"rId" + n + "\" Type=\"" + rel + "worksheet\" Target=\"worksheets/sheet" +
                         n + ".xml\"/>";
    }
    relationships += "<Relationship Id=\"rIdS\" Type=\"" + rel + "sharedStrings\" Target=\"sharedStrings.xml\"/>"
                     "</Relationships>";
    // A workbook name, and a name of one spelling on two sheets that reads
    // different cells on each: a key holds within its sheet only.
    parts.emplace_back("xl/workbook.xml",
                       "<workbook " + main + "><sheets>" + sheets + "</sheets><definedNames>"
                       "<definedName name=\"Rate\">Sheet1!$B$2</definedName>"
                       "<definedName name=\"Local\" localSheetId=\"0\">Sheet1!$A$1:$A$20</definedName>"
                       "<definedName name=\"Local\" localSheetId=\"1\">Sheet2!$B$1:$B$5</definedName>"
                       "<definedName name=\"Twice\">Sheet1!$A$3*2</definedName>"
                       "</definedNames></workbook>");
    parts.emplace_back("xl/_rels/workbook.xml.rels", relationships);
    parts.emplace_back("xl/sharedStrings.xml", "<sst " + main + "><si><t>apple</t></si><si><t>pear</t></si></sst>");
    // Formula texts at row R (as markup), by shape.
    const std::function<QByteArray(const QByteArray&, int)> shapes[] = {
        [](const QByteArray& R, int) { return "A" + R + "*2+B" + R; },
        [](const QByteArray& R, int) { return "$A$1+A" + R; },
        [](const QByteArray& R, int) { return "A$1*$B" + R + "-B$2"; },
        [](const QByteArray& R, int ARow) { return "SUM(A" + R + ":B" + QByteArray::number(ARow + 5) + ")"; },
        [](const QByteArray& R, int) { return "SUM($A$1:A" + R + ")/COUNT($B$1:$B" + R + ")"; },
        [](const QByteArray& R, int) { return "Sheet2!A" + R + "+'Sheet 3'!B" + R; },
        [](const QByteArray& R, int) { return "Rate*A" + R + "+SUM(Local)+Twice"; },
        [](const QByteArray& R, int) { return "IF(A" + R + "&gt;50,\"big \"\"one\"\"\",\"sm&amp;ll\")"; },
        [](const QByteArray& R, int) { return "ROUND(A" + R + "/7,2)&amp;\"\xc3\xbc\"&amp;C" + R; },
        [](const QByteArray& R, int) { return "#DIV/0!+A" + R; },
        [](const QByteArray& R, int) { return "IFERROR(1/(A" + R + "-A" + R + "),NA())"; },
        [](const QByteArray& R, int) { return "VLOOKUP(A" + R + ",$A$1:$B$40,2,FALSE)"; },
        [](const QByteArray& R, int) { return "SUM(A" + R + ""; },
        [](const QByteArray& R, int) { return "A" + R + "+"; },
        [](const QByteArray& R, int) { return "Nobody+A" + R; },
        [](const QByteArray&, int) { return QByteArray("1+2*3"); },
        [](const QByteArray& R, int) { return "SUM(A:A)-B" + R; },
        [](const QByteArray& R, int) { return "MAX(A" + R + ",B" + R + ",LEN(C" + R + "))"; },
        [](const QByteArray& R, int) { return "A" + R + "&gt;=B" + R + "*-1%"; },
        // The formula above in the first formula column: a chain of
        // formulas, read before the rows below.
        [](const QByteArray&, int ARow) { return ARow > 1 ? "D" + QByteArray::number(ARow - 1) + "+1" : "1"; },
        [](const QByteArray& R, int) { return "Sheet1!XFD" + R + "+A" + R; },
        [](const QByteArray& R, int) { return "SUM(Sheet1:Sheet2!A" + R + ")"; },
    };
    const int shapeCount = int(std::size(shapes));
    for (int sheet = 1; sheet <= 3; ++sheet) {
        QByteArray rows;
        int sharedIndex = 0;
        int sharedLeft = 0;
        std::vector<int> shapeOf(10), runLeft(10, 0);
        std::vector<int> arrayCovers(10, 0);
        for (int row = 1; row <= ARows; ++row) {
            const QByteArray r = QByteArray::number(row);
            rows += "<row r=\"" + r + "\">";
            rows += "<c r=\"A" + r + "\"><v>" + QByteArray::number(pick(100)) + "</v></c>";
            rows += "<c r=\"B" + r + "\"><v>" + QByteArray::number(pick(1000) / 8.0) + "</v></c>";
            rows += "<c r=\"C" + r + "\" t=\"s\"><v>" + QByteArray::number(pick(2)) + "</v></c>";
            for (int column = 3; column < 13; ++column) {
                const int slot = column - 3;
                const QByteArray ref = QByteArray(1, char('A' + column)) + r;
                const QByteArray kept = AKeepValues || pick(20) != 0
                                            ? "<v>" + QByteArray::number(pick(50)) + "</v>"
                                            : QByteArray();
                if (arrayCovers[size_t(slot)] > 0) {
                    --arrayCovers[size_t(slot)];
                    rows += "<c r=\"" + ref + "\"><v>0</v></c>";
                    continue;
                }
                if (column == 12) {
                    // Shared formulas in groups of random length.
                    if (sharedLeft == 0) {
                        sharedLeft = 1 + pick(30);
                        rows += "<c r=\"" + ref + "\"><f t=\"shared\" ref=\"" + ref + ":M" +
                                QByteArray::number(row + sharedLeft - 1) + "\" si=\"" +
                                QByteArray::number(sharedIndex++) + "\">" + shapes[pick(shapeCount)](r, row) + "</f>" +
                                kept + "</c>";
                    } else {
                        rows += "<c r=\"" + ref + "\"><f t=\"shared\" si=\"" + QByteArray::number(sharedIndex - 1) +
                                "\"/>" + kept + "</c>";
                    }
                    --sharedLeft;
                    continue;
                }
                if (column == 11 && pick(25) == 0 && row + 2 <= ARows) {
                    rows += "<c r=\"" + ref + "\"><f t=\"array\" ref=\"" + ref + ":L" + QByteArray::number(row + 2) +
                            "\">A" + r + ":A" + QByteArray::number(row + 2) + "*B" + r + ":B" +
                            QByteArray::number(row + 2) + "</f>" + kept + "</c>";
                    arrayCovers[size_t(slot)] = 2;
                    continue;
                }
                if (runLeft[size_t(slot)] == 0) {
                    shapeOf[size_t(slot)] = pick(shapeCount);
                    runLeft[size_t(slot)] = 1 + pick(60);
                }
                --runLeft[size_t(slot)];
                if (pick(15) == 0) {
                    rows += "<c r=\"" + ref + "\"><v>" + QByteArray::number(pick(9)) + "</v></c>";
                    continue;
                }
                // Now and then a cell of another shape breaks the run.
                const int shape = pick(10) == 0 ? pick(shapeCount) : shapeOf[size_t(slot)];
                const QByteArray type = shape == 7 || shape == 8 ? " t=\"str\"" : QByteArray();
                rows += "<c r=\"" + ref + "\"" + type + "><f>" + shapes[shape](r, row) + "</f>" + kept + "</c>";
            }
            rows += "</row>";
        }
        parts.emplace_back("xl/worksheets/sheet" + QByteArray::number(sheet) + ".xml",
                           "<worksheet " + main + "><sheetData>" + rows + "</sheetData></worksheet>");
    }
    return gmTestZipPackage(parts);
}

// What breaks the run of OwnSheetFormulasBook's formulas that read their
// own sheet alone, two thirds down its second sheet, if anything: formulas
// of a name, of another sheet, a group of shared formulas; or values
// missing now and then on the last sheet.
// The parts of a package of three sheets S1, S2, S3 but the sheets' own,
// with AWorkbookTail (defined names) after the workbook's sheets.
std::vector<std::pair<QByteArray, QByteArray>> ThreeSheetParts(const QByteArray& AWorkbookTail = {})
{
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    std::vector<std::pair<QByteArray, QByteArray>> parts = {
        {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"_rels/.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
                            "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<workbook xmlns:r=\"" + rel.chopped(1) + "\"><sheets>"
                            "<sheet name=\"S1\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"S2\" sheetId=\"2\" r:id=\"rId2\"/>"
                            "<sheet name=\"S3\" sheetId=\"3\" r:id=\"rId3\"/></sheets>" +
                            AWorkbookTail + "</workbook>"},
    };
    QByteArray relationships = "<Relationships>";
    for (int i = 1; i <= 3; ++i)
        relationships += "<Relationship Id=\"rId" + QByteArray::number(i) + "\" Type=\"" + rel +
                         "worksheet\" Target=\"worksheets/sheet" + QByteArray::number(i) + ".xml\"/>";
    parts.emplace_back("xl/_rels/workbook.xml.rels", relationships + "</Relationships>");
    return parts;
}

enum class TOwnSheetBreak { None, Name, OtherSheet, Shared, MissingValues, KeptTexts };

// Three sheets of numbers in A and B and formulas in C and D that read
// nothing but their own rows, as a generated file has them, and the values
// kept for them stale; in E values of the kinds filed one by one (truth
// values, errors, inline texts), which a later sheet's filing puts in
// beside the placing of an earlier sheet's formulas.
QByteArray OwnSheetFormulasBook(int ARows, quint32 ASeed, TOwnSheetBreak ABreak = TOwnSheetBreak::None)
{
    std::vector<std::pair<QByteArray, QByteArray>> parts =
        ThreeSheetParts("<definedNames><definedName name=\"Rate\">S1!$A$2</definedName></definedNames>");
    std::mt19937 random(ASeed);
    const int breakRow = ARows * 2 / 3;
    for (int sheet = 0; sheet < 3; ++sheet) {
        QByteArray rows;
        for (int row = 1; row <= ARows; ++row) {
            const QByteArray r = QByteArray::number(row);
            auto kept = [&] {
                return ABreak == TOwnSheetBreak::MissingValues && sheet == 2 && random() % 10 == 0
                           ? QByteArray()
                           : "<v>" + QByteArray::number(int(random() % 90)) + "</v>";
            };
            QByteArray d = "<f>SUM(A" + r + ":B" + r + ")-C" + r + "</f>";
            if (sheet == 1 && row >= breakRow) {
                // A run of them, whose first would stand for the others.
                if (ABreak == TOwnSheetBreak::Name && row < breakRow + 5)
                    d = "<f>Rate*C" + r + "</f>";
                else if (ABreak == TOwnSheetBreak::OtherSheet && row < breakRow + 5)
                    d = "<f>S3!A" + r + "+C" + r + "</f>";
                else if (ABreak == TOwnSheetBreak::Shared && row == breakRow)
                    d = "<f t=\"shared\" ref=\"D" + r + ":D" + QByteArray::number(row + 20) +
                        "\" si=\"0\">SUM(A" + r + ":B" + r + ")*2</f>";
                else if (ABreak == TOwnSheetBreak::Shared && row <= breakRow + 20)
                    d = "<f t=\"shared\" si=\"0\"/>";
            }
            const bool keptText = ABreak == TOwnSheetBreak::KeptTexts && sheet == 1 && row >= breakRow &&
                                  row < breakRow + 5;
            if (keptText)
                d = "<f>\"n\"&amp;C" + r + "</f><v>n" + QByteArray::number(int(random() % 90)) + "</v>";
            static const char* const plain[] = {"t=\"b\"><v>1</v>", "t=\"e\"><v>#N/A</v>",
                                                "t=\"inlineStr\"><is><t>row</t></is>", "><v>7</v>"};
            rows += "<row r=\"" + r + "\"><c r=\"A" + r + "\"><v>" + QByteArray::number(int(random() % 100)) +
                    "</v></c><c r=\"B" + r + "\"><v>" + QByteArray::number(row + sheet) + "</v></c><c r=\"C" + r +
                    "\"><f>A" + r + "*2+B" + r + "</f>" + kept() + "</c><c r=\"D" + r + "\"" +
                    (keptText ? " t=\"str\">" + d : ">" + d + kept()) + "</c><c r=\"E" + r + "\" " +
                    plain[row % 4] + "</c></row>";
        }
        parts.emplace_back("xl/worksheets/sheet" + QByteArray::number(sheet + 1) + ".xml",
                           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
                               rows + "</sheetData></worksheet>");
    }
    return gmTestZipPackage(parts);
}

// Edits of the book FormulaShapesBook(ARows, ...) gives, after it is loaded
// keyed on several threads and parsed one by one on one thread (whose
// formulas share no program, so that each is filed in the dependency index
// on its own): numbers, formulas and blanks put into the cells the formulas
// read (the names' cells among them) and into formula cells, each followed
// by both books alike, and by what a full recalculation gives; then every
// edit undone, alike in both. A link the load lost or filed at the wrong
// cells shows only here.
// The first cells where two lists of CellsOf differ, empty when none does.
std::string FirstDifferences(const QStringList& AActual, const QStringList& AExpected)
{
    QStringList differences;
    for (qsizetype i = 0; i < std::max(AActual.size(), AExpected.size()) && differences.size() < 6; ++i)
        if (AActual.value(i) != AExpected.value(i))
            differences += AActual.value(i) + QStringLiteral("  but  ") + AExpected.value(i);
    return differences.join(u'\n').toStdString();
}

void ExpectEditsFollowedAsOnOneThread(const QByteArray& APackage, int ARows, quint32 ASeed, int ASteps = 30)
{
    SCOPED_TRACE(QStringLiteral("edits, seed %1").arg(ASeed).toStdString());
    TThreadedBook single, several;
    ASSERT_EQ(LoadWithThreads(single, APackage, 1, false), QString());
    ASSERT_EQ(LoadWithThreads(several, APackage, 5), QString());
    for (TThreadedBook* book : {&single, &several}) {
        book->OptionsBehavior()->SetHistory(true);
        book->FormulaController()->Calculate();
    }
    ASSERT_EQ(FirstDifferences(CellsOf(several), CellsOf(single)), "");
    std::mt19937 random(ASeed);
    auto pick = [&](int AUpTo) { return int(random() % quint32(AUpTo)); };
    // Whether the edit was taken (a cell inside an array formula refuses).
    auto edit = [](TgmSpreadSheet& ABook, int ASheet, int ARow, int AColumn, const QString& AText) {
        auto* sheet = static_cast<TgmSpreadSheetTableView*>(ABook.Sheets(ASheet));
        try {
            sheet->CreateCell(ARow, AColumn)->SetText(AText, true);
        } catch (const EgmException&) {
            return false;
        }
        return true;
    };
    for (int step = 0; step < ASteps; ++step) {
        const int sheet = pick(3);
        // Now and then a cell below the rows, which whole-column reads see.
        const int row = pick(8) == 0 ? ARows + pick(3) : pick(ARows);
        const int column = pick(3) == 0 ? 3 + pick(10) : pick(3);
        QString text;
        switch (pick(6)) {
        case 0:
            text = QStringLiteral("=A%1*3+B%2").arg(pick(ARows) + 1).arg(row + 1);
            break;
        case 1:
            break; // a blank
        case 2:
            text = QStringLiteral("pear");
            break;
        default:
            text = QString::number(pick(2000) / 4.0);
        }
        SCOPED_TRACE(QStringLiteral("step %1: sheet %2 %3,%4 '%5'").arg(step).arg(sheet).arg(row).arg(column).arg(text)
                         .toStdString());
        ASSERT_EQ(edit(several, sheet, row, column, text), edit(single, sheet, row, column, text));
        ASSERT_EQ(FirstDifferences(CellsOf(several), CellsOf(single)), "");
    }
    // What the edits left against what a recalculation from scratch gives.
    const auto expectFresh = [](TgmSpreadSheet& ABook, const char* AWhen) {
        const QStringList followed = CellsOf(ABook);
        ABook.FormulaController()->Calculate();
        EXPECT_EQ(FirstDifferences(followed, CellsOf(ABook)), "") << AWhen;
    };
    expectFresh(several, "after the edits");
    ASSERT_EQ(several.History()->UndoActionCount(), single.History()->UndoActionCount());
    several.History()->Undo(several.History()->UndoActionCount());
    single.History()->Undo(single.History()->UndoActionCount());
    EXPECT_EQ(FirstDifferences(CellsOf(several), CellsOf(single)), "") << "after undo";
    expectFresh(several, "after undo");
}

} // namespace

TEST(XLSXThreadedRead, FormulasKeyedOnSeveralThreadsReadAsOnOneThread)
{
    // Values, formula texts and errors after the load, what a save writes
    // and the values after a full recalculation, keyed on several threads
    // and parsed one by one on one.
    TSmallKeyStretches stretches;
    for (quint32 seed = 1; seed <= 4; ++seed) {
        const QByteArray package = FormulaShapesBook(250, seed, seed % 2 == 0);
        {
            // The bad texts are kept as they are: the load succeeds.
            TThreadedBook book;
            ASSERT_EQ(LoadWithThreads(book, package, 5), QString());
        }
        // Against the road that keys nothing: the copies the keys give are
        // the formulas each text parses to.
        ExpectSameOnEveryThreadCount(package, QStringLiteral("formula shapes, seed %1").arg(seed), {5}, false);
        ExpectEditsFollowedAsOnOneThread(package, 250, seed);
    }
}

TEST(XLSXThreadedRead, FormulasCopiedDownAcrossKeyStretchesSaveAsOnOneThread)
{
    // Two columns of formulas copied down, keyed on several threads in
    // stretches of a few records: each column's formulas share one parse
    // across the stretches, so that a save writes each column as one group
    // of shared formulas, as the book read on one thread does.
    TSmallKeyStretches stretches;
    const QByteArray main = GeneratedMainNamespaces;
    std::vector<std::pair<QByteArray, QByteArray>> parts = GeneratedPackageParts(1);
    parts.emplace_back("xl/sharedStrings.xml", "<sst " + main + "/>");
    parts.emplace_back("xl/styles.xml", "<styleSheet " + main + "><cellXfs><xf/></cellXfs></styleSheet>");
    QByteArray data = "<worksheet " + main + "><sheetData>";
    for (int row = 1; row <= 400; ++row) {
        const QByteArray r = QByteArray::number(row);
        data += "<row r=\"" + r + "\"><c r=\"A" + r + "\"><v>" + r + "</v></c><c r=\"B" + r + "\"><f>A" + r +
                "*2</f><v>" + QByteArray::number(row * 2) + "</v></c><c r=\"C" + r + "\"><f>A" + r + "+B" + r +
                "</f><v>" + QByteArray::number(row * 3) + "</v></c></row>";
    }
    parts.emplace_back("xl/worksheets/sheet1.xml", data + "</sheetData></worksheet>");
    ExpectSameOnEveryThreadCount(gmTestZipPackage(parts), QStringLiteral("formulas across key stretches"), {3});
}

TEST(XLSXThreadedRead, ALaterSheetThatFailsAmongFormulasLeavesTheBookBefore)
{
    // The first sheets' formulas are read when the third sheet fails: the
    // book from before comes back, of formulas or of none, and formulas
    // typed afterwards follow their cells.
    TSmallKeyStretches stretches;
    const QByteArray damaged = Changed(FormulaShapesBook(200, 21, true), {{"xl/worksheets/sheet3.xml", [](QByteArray& AData) {
                                                   AData.replace("<row r=\"150\">", "<row r=\"150\" ht=\"tall\">");
                                               }}});
    QString firstError;
    for (const bool formulasBefore : {false, true})
        for (int threads : {1, 5}) {
            SCOPED_TRACE(QStringLiteral("%1 threads, formulas before: %2").arg(threads).arg(formulasBefore).toStdString());
            TThreadedBook book;
            if (formulasBefore)
                ASSERT_EQ(LoadWithThreads(book, FormulaShapesBook(40, 22, true), 1), QString());
            else
                book.ActiveSheetAsTable()->CreateCell(0, 0)->SetText(QStringLiteral("3"), true);
            book.FormulaController()->Calculate();
            const QStringList before = CellsOf(book);
            const QString error = LoadWithThreads(book, damaged, threads);
            EXPECT_FALSE(error.isEmpty());
            if (firstError.isEmpty())
                firstError = error;
            EXPECT_EQ(error, firstError);
            // As restored, with no calculation after it: the restore point
            // is calculated under the book's own separators, which show in
            // numbers its formulas turn into text.
            ASSERT_EQ(FirstDifferences(CellsOf(book), before), "");
            auto* sheet = book.ActiveSheetAsTable();
            sheet->CreateCell(30, 1)->SetText(QStringLiteral("=A31*2+A5"), true);
            sheet->CreateCell(30, 0)->SetText(QStringLiteral("7"), true);
            sheet->CreateCell(4, 0)->SetText(QStringLiteral("100"), true);
            EXPECT_EQ(sheet->GetCell(30, 1)->GetAsVariant().ToString(), QStringLiteral("114"));
            const QStringList followed = CellsOf(book);
            book.FormulaController()->Calculate();
            EXPECT_EQ(FirstDifferences(followed, CellsOf(book)), "");
        }
}

TEST(XLSXThreadedRead, ManyFormulasReadAsOnOneThread)
{
    // Enough formulas for their records and texts to fill several large
    // blocks, which a thread makes ahead of the sheets on several threads;
    // and for the first sheets' blocks to be filled again by the later
    // sheets' records and texts once theirs went.
    const QByteArray package = OwnSheetFormulasBook(60000, 40);
    TThreadedBook single, several;
    ASSERT_EQ(LoadWithThreads(single, package, 1), QString());
    ASSERT_EQ(LoadWithThreads(several, package, 5), QString());
    EXPECT_EQ(FirstDifferences(CellsOf(several), CellsOf(single)), "");
}

TEST(XLSXThreadedRead, FormulasPlacedWhileLaterSheetsAreReadAsOnOneThread)
{
    // The formulas of a sheet read whole that read its own cells alone are
    // placed while the next sheets are read, groups of shared formulas
    // too. What cannot be placed so (a name or another sheet not read yet,
    // a kept text) leaves it and everything after to the end, in the same
    // order; and a
    // value missing later on takes back the kept values given ahead, since
    // the workbook then calculates every formula.
    TSmallKeyStretches stretches;
    const TOwnSheetBreak breaks[] = {TOwnSheetBreak::None,   TOwnSheetBreak::Name,          TOwnSheetBreak::OtherSheet,
                                     TOwnSheetBreak::Shared, TOwnSheetBreak::MissingValues, TOwnSheetBreak::KeptTexts};
    for (const TOwnSheetBreak what : breaks) {
        SCOPED_TRACE(int(what));
        const QByteArray package = OwnSheetFormulasBook(2000, 50 + quint32(what), what);
        TThreadedBook single, several;
        ASSERT_EQ(LoadWithThreads(single, package, 1), QString());
        ASSERT_EQ(LoadWithThreads(several, package, 5), QString());
        EXPECT_GT(TgmSpreadSheetXLSXFormulaAsTextInfoList::LastPlacedAhead(), 0);
        ASSERT_EQ(FirstDifferences(CellsOf(several), CellsOf(single)), "");
        single.FormulaController()->Calculate();
        several.FormulaController()->Calculate();
        EXPECT_EQ(FirstDifferences(CellsOf(several), CellsOf(single)), "");
    }
    // Placed ahead or at the end alone, on as many threads.
    const QByteArray package = OwnSheetFormulasBook(2000, 60);
    TThreadedBook ahead, atTheEnd;
    ASSERT_EQ(LoadWithThreads(ahead, package, 5), QString());
    TgmSpreadSheetXLSXFormulaAsTextInfoList::SetPlaceAhead(false);
    const QString error = LoadWithThreads(atTheEnd, package, 5);
    TgmSpreadSheetXLSXFormulaAsTextInfoList::SetPlaceAhead(true);
    ASSERT_EQ(error, QString());
    EXPECT_EQ(TgmSpreadSheetXLSXFormulaAsTextInfoList::LastPlacedAhead(), 0);
    EXPECT_EQ(FirstDifferences(CellsOf(ahead), CellsOf(atTheEnd)), "");
    // A few edits: every one compares the whole books.
    ExpectEditsFollowedAsOnOneThread(package, 2000, 61, 5);
    // The last sheet fails after the first one's formulas were placed: the
    // book from before comes back.
    const QByteArray damaged =
        Changed(OwnSheetFormulasBook(2000, 62), {{"xl/worksheets/sheet3.xml", [](QByteArray& AData) {
                                                      AData.replace("<row r=\"1800\">", "<row r=\"1800\" ht=\"tall\">");
                                                  }}});
    TThreadedBook book;
    book.ActiveSheetAsTable()->CreateCell(0, 0)->SetText(QStringLiteral("=1+2"), true);
    const QStringList before = CellsOf(book);
    EXPECT_FALSE(LoadWithThreads(book, damaged, 5).isEmpty());
    EXPECT_EQ(FirstDifferences(CellsOf(book), before), "");
    book.ActiveSheetAsTable()->CreateCell(1, 0)->SetText(QStringLiteral("=A1*2"), true);
    EXPECT_EQ(book.ActiveSheetAsTable()->GetCell(1, 0)->GetAsVariant().ToString(), QStringLiteral("6"));
}

// Three sheets whose formulas are groups of shared formulas, as spreadsheet
// programs save a formula filled down: in C groups of 97 rows led by their
// master, in D formulas of their own; on the second sheet a group whose
// master stands in its middle, and later, on sheet AReadsAnotherSheet (0 is
// the first), one that reads another sheet. The values kept for them are
// stale.
QByteArray SharedGroupsBook(int ARows, quint32 ASeed, int AReadsAnotherSheet = 1)
{
    std::vector<std::pair<QByteArray, QByteArray>> parts = ThreeSheetParts();
    std::mt19937 random(ASeed);
    auto kept = [&] { return "<v>" + QByteArray::number(int(random() % 90)) + "</v>"; };
    // The cell of a group si at row ARow, led by AMaster over AFirst..ALast.
    auto member = [](const QByteArray& AColumn, int ARow, int AFirst, int ALast, int AMaster, int AGroup,
                     const QByteArray& AText) -> QByteArray {
        if (ARow != AMaster)
            return "<f t=\"shared\" si=\"" + QByteArray::number(AGroup) + "\"/>";
        return "<f t=\"shared\" ref=\"" + AColumn + QByteArray::number(AFirst) + ":" + AColumn +
               QByteArray::number(ALast) + "\" si=\"" + QByteArray::number(AGroup) + "\">" + AText + "</f>";
    };
    constexpr int Group = 97;
    const int groups = (ARows + Group - 1) / Group;
    for (int sheet = 0; sheet < 3; ++sheet) {
        QByteArray rows;
        for (int row = 1; row <= ARows; ++row) {
            const QByteArray r = QByteArray::number(row);
            const int first = (row - 1) / Group * Group + 1;
            const QByteArray c = member("C", row, first, std::min(first + Group - 1, ARows), first, (row - 1) / Group,
                                        "A" + r + "*2+B" + r);
            rows += "<row r=\"" + r + "\"><c r=\"A" + r + "\"><v>" + QByteArray::number(int(random() % 100)) +
                    "</v></c><c r=\"B" + r + "\"><v>" + QByteArray::number(row + sheet) + "</v></c><c r=\"C" + r +
                    "\">" + c + kept() + "</c><c r=\"D" + r + "\"><f>SUM(A" + r + ":C" + r + ")-C" + r + "</f>" +
                    kept() + "</c>";
            const int middle = ARows / 5, late = ARows * 3 / 4;
            if (sheet == 1 && row >= middle - 10 && row <= middle + 10)
                rows += "<c r=\"E" + r + "\">" +
                        member("E", row, middle - 10, middle + 10, middle, groups, "C" + r + "-A" + r) + kept() +
                        "</c>";
            if (sheet == AReadsAnotherSheet && row >= late && row <= late + 10)
                rows += "<c r=\"F" + r + "\">" +
                        member("F", row, late, late + 10, late, groups + 1, "S3!A" + r + "+A" + r) + kept() + "</c>";
            rows += "</row>";
        }
        parts.emplace_back("xl/worksheets/sheet" + QByteArray::number(sheet + 1) + ".xml",
                           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
                               rows + "</sheetData></worksheet>");
    }
    return gmTestZipPackage(parts);
}

TEST(XLSXThreadedRead, SharedFormulaGroupsArePlacedAheadAsOnOneThread)
{
    TSmallKeyStretches stretches;
    constexpr int Rows = 800;
    // The group reading another sheet ends the placing ahead, on the second
    // sheet or on the first: then the second sheet's groups wait for the
    // end too.
    for (const int readsAnotherSheet : {1, 0}) {
        SCOPED_TRACE(readsAnotherSheet);
        const QByteArray package = SharedGroupsBook(Rows, 70, readsAnotherSheet);
        TThreadedBook single, several;
        ASSERT_EQ(LoadWithThreads(single, package, 1), QString());
        ASSERT_EQ(LoadWithThreads(several, package, 5), QString());
        // The formulas before that group, groups and all, went in while
        // the next sheet was read.
        EXPECT_GE(TgmSpreadSheetXLSXFormulaAsTextInfoList::LastPlacedAhead(),
                  readsAnotherSheet == 1 ? 2 * Rows : Rows);
        ASSERT_EQ(FirstDifferences(CellsOf(several), CellsOf(single)), "");
        single.FormulaController()->Calculate();
        several.FormulaController()->Calculate();
        EXPECT_EQ(FirstDifferences(CellsOf(several), CellsOf(single)), "");
        ExpectEditsFollowedAsOnOneThread(package, Rows, 71, 5);
    }
}

TEST(XLSXThreadedRead, SheetsReadAheadOfTheOneFiledReadAsOnOneThread)
{
    // While one sheet is filed the next inflates and parses: sheets of
    // very different sizes (one of a piece, one inflated whole with its
    // start, none at all, empty rows), every sheet reading the shared
    // strings and styles and some the sheets before them; damaged rows on
    // every sheet and rows that end early on the first; a part in a code
    // page, which is read whole; rows that end early, well before what
    // follows them (the rows after them, the merged cells); and two sheets
    // of one part.
    const std::vector<int> sizes = {2500, 1, 0, 1500, 30, 2500, 0};
    const QByteArray windowsSheet = "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\n";
    const struct
    {
        const char* Name;
        QByteArray Package;
    } books[] = {
        {"sizes", Changed(GeneratedBook(sizes, 6), {{"xl/worksheets/sheet7.xml",
                                                     [](QByteArray& AData) {
                                                         AData.replace("<sheetData></sheetData>", "<sheetData/>");
                                                     }}})},
        {"damaged rows", GeneratedBook({2000, 200, 2000}, 7, true)},
        {"code page", Changed(GeneratedBook({1500, 2000, 1500}, 8),
                              {{"xl/worksheets/sheet2.xml",
                                [&](QByteArray& AData) {
                                    AData.replace("In &amp; ", "In \xe9 ");
                                    AData.prepend(windowsSheet);
                                }}})},
        {"rows that end early", Changed(GeneratedBook({3000, 1500}, 11), {{"xl/worksheets/sheet1.xml",
                                                                           [](QByteArray& AData) {
                                                                               AData.replace("</sheetData>", "");
                                                                               AData.replace("<row r=\"900\">",
                                                                                             "</sheetData><row r=\"900\">");
                                                                           }}})},
        {"one part twice", Changed(GeneratedBook({1500, 1500, 1500}, 9),
                                   {{"xl/_rels/workbook.xml.rels", [](QByteArray& AData) {
                                         AData.replace("worksheets/sheet3.xml", "worksheets/sheet1.xml");
                                     }}})},
    };
    for (const auto& book : books)
        ExpectSameOnEveryThreadCount(book.Package, QString::fromLatin1(book.Name), {2, 5});
}

TEST(XLSXThreadedRead, ALaterSheetThatFailsFailsTheLoadAsOnOneThread)
{
    // The third of four sheets fails while the second is filed, or as it
    // begins: an error deep in its rows, its packed data cut short in its
    // rows or at its start, its part missing; or the last sheet fails
    // after the others read well.
    const QByteArray good = GeneratedBook(4, 3000, 10);
    auto replaced = [&](const QByteArray& AName, const QByteArray& AFrom, const QByteArray& ATo) {
        return Changed(good, {{AName, [&](QByteArray& AData) { AData.replace(AFrom, ATo); }}});
    };
    ExpectSameFailureOnEveryThreadCount({
        {QStringLiteral("string index"),
         replaced("xl/worksheets/sheet3.xml", "<row r=\"2500\">", "<row r=\"2500\"><c r=\"Z2500\" t=\"s\"><v>999</v></c>")},
        {QStringLiteral("packed rows"), PackedDataDamaged(good, "xl/worksheets/sheet3.xml", 0.6)},
        {QStringLiteral("packed start"), PackedDataDamaged(good, "xl/worksheets/sheet3.xml", 0.0)},
        {QStringLiteral("missing part"), replaced("xl/_rels/workbook.xml.rels", "worksheets/sheet3.xml", "worksheets/none.xml")},
        {QStringLiteral("last sheet"), replaced("xl/worksheets/sheet4.xml", "<row r=\"2999\">", "<row r=\"2999\" ht=\"tall\">")},
    });
}

namespace {

// A workbook of ASheets sheets of ARows rows whose heights follow their
// cells: wrapped texts, numbers and dates in narrow columns, big and small
// fonts, texts of several lines, vertically justified texts, rows of a big
// style holding empty cells of that style (the load drops them before it
// fits the rows), heights of the file's own, hidden rows and merged cells.
// Sheet AFormulaSheet holds formulas whose results wrap where their cached
// values do not, sheet ALinkSheet a hyperlink; ADate1904 sets that date
// system, which the dates shown depend on.
QByteArray FittedRowsBook(int ASheets, int ARows, quint32 ASeed, bool ADate1904, int AFormulaSheet, int ALinkSheet)
{
    const QByteArray main = GeneratedMainNamespaces;
    std::mt19937 random(ASeed);
    auto pick = [&](int AUpTo) { return int(random() % quint32(AUpTo)); };
    std::vector<std::pair<QByteArray, QByteArray>> parts =
        GeneratedPackageParts(ASheets, ADate1904 ? QByteArray("<workbookPr date1904=\"1\"/>") : QByteArray());
    QByteArray strings = "<sst " + main + ">";
    for (int i = 0; i < 60; ++i) {
        const QByteArray n = QByteArray::number(i);
        strings += i % 3 == 0   ? "<si><t>s" + n + "</t></si>"
                   : i % 3 == 1 ? "<si><t>words enough to need more than one line here " + n + "</t></si>"
                                : "<si><t>first line&#10;second line " + n + "</t></si>";
    }
    parts.emplace_back("xl/sharedStrings.xml", strings + "</sst>");
    // 1: wrapped; 2: a big font; 3: wrapped weekday names; 4: a small font,
    // wrapped; 5: justified vertically; 6: wrapped numbers with separators.
    parts.emplace_back(
        "xl/styles.xml",
        "<styleSheet " + main + "><numFmts count=\"1\"><numFmt numFmtId=\"165\" formatCode=\"dddd dddd dddd dddd dddd dddd\"/>"
        "</numFmts><fonts><font><sz val=\"11\"/><name val=\"Calibri\"/></font><font><sz val=\"24\"/>"
        "<name val=\"Calibri\"/></font><font><sz val=\"8\"/><name val=\"Calibri\"/></font></fonts><fills><fill>"
        "<patternFill/></fill></fills><borders><border/></borders><cellXfs><xf/>"
        "<xf applyAlignment=\"1\"><alignment wrapText=\"1\"/></xf><xf fontId=\"1\"/>"
        "<xf numFmtId=\"165\" applyAlignment=\"1\"><alignment wrapText=\"1\"/></xf>"
        "<xf fontId=\"2\" applyAlignment=\"1\"><alignment wrapText=\"1\"/></xf>"
        "<xf applyAlignment=\"1\"><alignment vertical=\"justify\"/></xf>"
        "<xf numFmtId=\"4\" applyAlignment=\"1\"><alignment wrapText=\"1\"/></xf></cellXfs></styleSheet>");
    for (int sheet = 1; sheet <= ASheets; ++sheet) {
        const QByteArray n = QByteArray::number(sheet);
        QByteArray rows;
        for (int row = 1; row <= ARows; ++row) {
            const QByteArray r = QByteArray::number(row);
            rows += "<row r=\"" + r + "\"";
            if (row % 17 == 0)
                rows += " s=\"2\" customFormat=\"1\"";
            if (row % 23 == 0)
                rows += " ht=\"30\" customHeight=\"1\"";
            else if (row % 19 == 0)
                rows += " ht=\"40\"";
            if (row % 41 == 0)
                rows += " hidden=\"1\"";
            rows += ">";
            // Most rows keep to one line of the default font.
            const bool plain = pick(3) != 0;
            for (int column = 0; column < 8; ++column) {
                const QByteArray at = " r=\"" + QByteArray(1, char('A' + column)) + r + "\"";
                if (row % 17 == 0 && column % 2 == 1) {
                    rows += "<c" + at + " s=\"2\"/>";
                    continue;
                }
                if (plain && column == 7 && row % 5 == 0) {
                    // Alone in its row, a date shown as day names.
                    rows += "<c" + at + " s=\"3\"><v>" + QByteArray::number(1 + pick(40000)) + "</v></c>";
                    continue;
                }
                if (plain) {
                    rows += column % 2 == 0 ? "<c" + at + "><v>" + QByteArray::number(pick(100000) / 8.0) + "</v></c>"
                                            : "<c" + at + " t=\"s\"><v>" + QByteArray::number(pick(20) * 3) + "</v></c>";
                    continue;
                }
                static const char* const styles[] = {"0", "1", "2", "4", "5"};
                const QByteArray style = QByteArray(" s=\"") + styles[pick(5)] + "\"";
                switch (pick(5)) {
                case 0:
                    rows += "<c" + at + " s=\"6\"><v>" + QByteArray::number(pick(1000000000) / 100.0, 'f', 2) + "</v></c>";
                    break;
                case 1:
                    rows += "<c" + at + " s=\"3\"><v>" + QByteArray::number(1 + pick(40000)) + "</v></c>";
                    break;
                case 2:
                    rows += "<c" + at + style + " t=\"s\"><v>" + QByteArray::number(pick(60)) + "</v></c>";
                    break;
                case 3:
                    rows += "<c" + at + style + "><v>" + QByteArray::number(pick(100000) / 8.0) + "</v></c>";
                    break;
                default:
                    rows += "<c" + at + style + " t=\"inlineStr\"><is><t>an inline text of several words " + r +
                            "</t></is></c>";
                    break;
                }
            }
            if (sheet == AFormulaSheet && row % 10 == 0)
                rows += "<c r=\"I" + r + "\" s=\"1\" t=\"str\"><f>REPT(\"word \",12)</f><v>x</v></c>";
            rows += "</row>";
        }
        QByteArray part = "<worksheet " + main + "><sheetFormatPr defaultRowHeight=\"15\"/><cols><col min=\"1\" "
                          "max=\"4\" width=\"8\" customWidth=\"1\"/><col min=\"5\" max=\"9\" width=\"14\" "
                          "customWidth=\"1\"/></cols><sheetData>" + rows + "</sheetData>";
        part += "<mergeCells count=\"1\"><mergeCell ref=\"A3:B4\"/></mergeCells>";
        if (sheet == ALinkSheet)
            part += "<hyperlinks><hyperlink ref=\"A5\" location=\"Sheet1!A1\" display=\"go\"/></hyperlinks>";
        parts.emplace_back("xl/worksheets/sheet" + n + ".xml", part + "</worksheet>");
    }
    return gmTestZipPackage(parts);
}

// Every sheet's used area and default row height, and the height of each
// of its rows up to two past the used area.
QStringList RowHeightsOf(TgmSpreadSheet& ABook)
{
    QStringList heights;
    for (int i = 0; i < ABook.SheetCount(); ++i) {
        auto* sheet = dynamic_cast<TgmSpreadSheetTableView*>(ABook.Sheets(i));
        if (!sheet)
            continue;
        const TRect used = sheet->Dimensions();
        heights += QStringLiteral("sheet %1 used %2 %3 %4 %5 default %6")
                       .arg(i)
                       .arg(used.Left)
                       .arg(used.Top)
                       .arg(used.Right)
                       .arg(used.Bottom)
                       .arg(sheet->Rows()->DefaultSize());
        for (qint32 row = 0; row <= used.Bottom + 2; ++row)
            heights += QStringLiteral("%1,%2 %3").arg(i).arg(row).arg(sheet->Rows()->GetItemSize(row));
    }
    return heights;
}

} // namespace

TEST(XLSXThreadedRead, SheetsFinishedWhileOthersAreReadFitTheirRowsAsOnOneThread)
{
    // Sheets done while the next ones are still read are packed and fitted
    // at once, the others after the last: the heights of every row, the used
    // areas and the cells come out as on one thread, with a sheet of
    // formulas and one of hyperlinks among them; in both date systems, and
    // under a locale whose numbers and day names are not the file's (the
    // rows are fitted to what the document shows, not to what the reader
    // reads).
    const struct
    {
        bool Date1904;
        QLocale Locale;
    } cases[] = {{false, QLocale::c()}, {true, QLocale(QLocale::German, QLocale::Germany)}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Locale.name().toStdString());
        TLocaleGuard locale(test.Locale);
        const QByteArray package = FittedRowsBook(5, 2500, test.Date1904 ? 13 : 12, test.Date1904, 2, 4);
        TThreadedBook single;
        ASSERT_EQ(LoadWithThreads(single, package, 1), QString());
        const QStringList heights = RowHeightsOf(single);
        // Rows of every kind were fitted: far from all heights are the
        // default one.
        QStringList kinds;
        for (const QString& row : heights)
            kinds += row.section(u' ', -1);
        kinds.removeDuplicates();
        EXPECT_GT(kinds.size(), 6) << kinds.join(u' ').toStdString();
        for (int threads : {2, 5}) {
            SCOPED_TRACE(threads);
            TThreadedBook several;
            ASSERT_EQ(LoadWithThreads(several, package, threads), QString());
            EXPECT_EQ(FirstDifferences(RowHeightsOf(several), heights), "");
            EXPECT_EQ(FirstDifferences(CellsOf(several), CellsOf(single)), "");
        }
    }
}

TEST(XLSXThreadedRead, FormulasOfRowsAndCellsOutOfOrderLandInTheirCells)
{
    // Rows in a random order, some given twice, their cells in a random
    // order, some written twice, formulas among numbers: every formula
    // lands in the cell it was written for (its text names the cell), on
    // one thread and on several, with the values of one thread.
    TSmallKeyStretches stretches;
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    std::mt19937 random(20261220);
    auto pick = [&](int AUpTo) { return int(random() % quint32(AUpTo)); };
    std::vector<int> rowOrder;
    for (int row = 1; row <= 80; ++row) {
        rowOrder.push_back(row);
        if (pick(6) == 0)
            rowOrder.push_back(row);
    }
    std::shuffle(rowOrder.begin(), rowOrder.end(), random);
    QByteArray rows;
    std::set<std::pair<int, int>> formulas;
    std::set<std::pair<int, int>> written;
    for (const int row : rowOrder) {
        std::vector<int> columns;
        for (int column = 0; column < 26; ++column)
            if (pick(3) != 0)
                columns.push_back(column);
        if (pick(2) == 0)
            std::shuffle(columns.begin(), columns.end(), random);
        if (!columns.empty() && pick(4) == 0)
            columns.insert(columns.begin() + pick(int(columns.size())), columns[size_t(pick(int(columns.size())))]);
        rows += "<row r=\"" + QByteArray::number(row) + "\">";
        for (const int column : columns) {
            const QByteArray ref = QByteArray(1, char('A' + column)) + QByteArray::number(row);
            // A cell written again keeps its kind: a formula of one text.
            const bool formula = (row * 7 + column * 3) % 4 != 0;
            if (!written.insert({row, column}).second && !formula)
                continue;
            if (formula) {
                formulas.insert({row, column});
                rows += "<c r=\"" + ref + "\"><f>" + QByteArray::number(row) + "*1000+" + QByteArray::number(column) +
                        "</f><v>" + QByteArray::number(row * 1000 + column) + "</v></c>";
            } else {
                rows += "<c r=\"" + ref + "\"><v>" + QByteArray::number(pick(100)) + "</v></c>";
            }
        }
        rows += "</row>";
    }
    const QByteArray package = gmTestZipPackage({
        {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"_rels/.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
                            "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<workbook xmlns:r=\"" + rel.chopped(1) +
                                "\"><sheets><sheet name=\"S1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
                                           "worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                     "<sheetData>" + rows + "</sheetData></worksheet>"},
    });
    QStringList oneThread;
    for (const int threads : {1, 5}) {
        SCOPED_TRACE(threads);
        TThreadedBook book;
        ASSERT_EQ(LoadWithThreads(book, package, threads), QString());
        if (threads == 1)
            oneThread = CellsOf(book);
        else
            EXPECT_EQ(FirstDifferences(CellsOf(book), oneThread), "");
        std::set<std::pair<int, int>> found;
        QStringList wrong;
        book.ActiveSheetAsTable()->ForEachCell([&](TgmSpreadSheetCell* ACell) {
            if (!ACell->IsFormula())
                return;
            found.insert({ACell->RowIndex() + 1, ACell->ColumnIndex()});
            const QString expected =
                QStringLiteral("%1*1000+%2").arg(ACell->RowIndex() + 1).arg(ACell->ColumnIndex());
            const QString text = book.FormulaController()->FormulaText(ACell->GetAsFormula());
            if (!text.endsWith(expected))
                wrong += text + QStringLiteral(" at ") + QString::number(ACell->RowIndex()) + u',' +
                         QString::number(ACell->ColumnIndex());
        });
        EXPECT_EQ(wrong.join(u' ').toStdString(), "");
        EXPECT_EQ(found, formulas);
    }
}

namespace {

// Reads the shared strings part as a tree for the test's span.
struct TStringsAsTree
{
    TStringsAsTree() { TgmSpreadSheetXLSXReader::SetStreamSharedStrings(false); }
    ~TStringsAsTree() { TgmSpreadSheetXLSXReader::SetStreamSharedStrings(true); }
};

// The package loads alike with the shared strings read off the markup and
// as a tree: the same error, cells and progress, and the same texts and
// runs written back.
void ExpectStringsAsFromATree(const QByteArray& APackage, const QString& AName)
{
    SCOPED_TRACE(AName.toStdString());
    TThreadedBook streamed, tree;
    std::vector<int> streamedProgress, treeProgress;
    streamed.OnProgress = [&](TgmCustomSpreadSheet*, int APercent) { streamedProgress.push_back(APercent); };
    tree.OnProgress = [&](TgmCustomSpreadSheet*, int APercent) { treeProgress.push_back(APercent); };
    const QString error = LoadWithThreads(streamed, APackage, 1);
    {
        TStringsAsTree asTree;
        ASSERT_EQ(LoadWithThreads(tree, APackage, 1), error);
    }
    streamed.OnProgress = nullptr;
    tree.OnProgress = nullptr;
    EXPECT_EQ(CellsOf(streamed), CellsOf(tree));
    if (!error.isEmpty())
        return;
    // The reading's stages end where they did; within the strings' stage
    // the steps follow the bytes read rather than the texts.
    ASSERT_FALSE(streamedProgress.empty());
    ASSERT_FALSE(treeProgress.empty());
    EXPECT_EQ(streamedProgress.back(), treeProgress.back());
    auto stringsOf = [](TgmSpreadSheet& ABook) {
        for (const auto& [name, data] : gmTestZipParts(SavedPackage(ABook)))
            if (name == "xl/sharedStrings.xml")
                return data;
        return QByteArray();
    };
    EXPECT_EQ(stringsOf(streamed), stringsOf(tree));
}

// A book of one sheet whose cells A1, A2, ... show the shared strings part's
// entries in turn; AStrings goes inside its root as written.
QByteArray StringsBook(const QByteArray& AStrings, int ACount, const QByteArray& ARoot = "sst",
                       const QByteArray& ADeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
{
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    const QByteArray main = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    QByteArray rows;
    for (int i = 0; i < ACount; ++i)
        rows += "<row r=\"" + QByteArray::number(i + 1) + "\"><c r=\"A" + QByteArray::number(i + 1) + "\" t=\"s\"><v>" +
                QByteArray::number(i) + "</v></c></row>";
    const QByteArray prefix = ARoot.contains(':') ? ARoot.first(ARoot.indexOf(':') + 1) : QByteArray();
    const QByteArray declaration =
        prefix.isEmpty() ? main
                         : "xmlns:" + prefix.chopped(1) + "=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    return gmTestZipPackage({
        {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"_rels/.rels",
         "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<workbook " + main + " xmlns:r=\"" + rel.chopped(1) +
                                "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel + "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"" + rel + "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", "<worksheet " + main + "><sheetData>" + rows + "</sheetData></worksheet>"},
        {"xl/sharedStrings.xml", ADeclaration + "<" + ARoot + " " + declaration + ">" + AStrings + "</" + ARoot + ">"},
    });
}

} // namespace

TEST(XLSXThreadedRead, SharedStringsReadOffTheMarkupAsFromATree)
{
    QDirIterator files(QStringLiteral(GM_TEST_DATA_DIR), {QStringLiteral("*.xlsx")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ExpectStringsAsFromATree(file.readAll(), file.fileName());
    }
    // Every form an entry may take: plain, spaces kept or trimmed, line
    // breaks and references, runs, phonetic runs after the text, a text
    // after runs, empty entries, an element that is no entry, a child of
    // another namespace, markup in a CDATA section, upper-case names.
    const QByteArray strings =
        "<si><t>plain</t></si>"
        "<si><t xml:space=\"preserve\">  kept  </t></si>"
        "<si><t>  trimmed\t</t></si>"
        "<si><t>a&amp;b &lt;c&gt; &#x41;&#66; _x0009_ _x005F_x0041_</t></si>"
        "<si><t>line\r\nbreak\rand&#13;return</t></si>"
        "<si><r><t>Bo</t></r><r><rPr><b/><sz val=\"14\"/><color rgb=\"FFFF0000\"/><rFont val=\"Arial\"/></rPr>"
        "<t xml:space=\"preserve\">ld </t></r><r><t>end</t></r></si>"
        "<si><t>base</t><rPh sb=\"0\" eb=\"1\"><t>ふ</t></rPh><phoneticPr fontId=\"0\"/></si>"
        "<si><r><t>run</t></r><t>plain after</t></si>"
        "<si/><si></si><si><t/></si><si><t></t></si>"
        "<extLst><ext uri=\"x\"/></extLst>"
        "<si><x:t xmlns:x=\"urn:other\">other</x:t><t>main</t></si>"
        "<si><t><![CDATA[<not markup> & all]]></t></si>"
        "<SI><T>upper</T></SI>"
        "<si><t>Ünïcødé 😀 текст</t></si>";
    ExpectStringsAsFromATree(StringsBook(strings, 20), QStringLiteral("forms"));
    ExpectStringsAsFromATree(StringsBook(strings, 20, "x:sst"), QStringLiteral("prefixed root"));
    ExpectStringsAsFromATree(
        StringsBook("<x:si><x:t>one</x:t></x:si><x:si><x:r><x:rPr><x:i/></x:rPr><x:t>two</x:t></x:r></x:si>", 2, "x:sst"),
        QStringLiteral("prefixed entries"));
    ExpectStringsAsFromATree(StringsBook("<si><t>no declaration</t></si>", 1, "sst", ""),
                             QStringLiteral("no declaration"));
    ExpectStringsAsFromATree(StringsBook("<si><t>after a mark</t></si><si><r><t>run</t></r></si>", 2, "sst",
                                         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
                             QStringLiteral("byte order mark"));
    QByteArray deep = "<si>";
    for (int i = 0; i < 300; ++i)
        deep += "<r>";
    ExpectStringsAsFromATree(StringsBook(deep + "<t>deep</t>", 1), QStringLiteral("nested too deeply"));
    // Random damage to the part's markup: where a tag itself is broken the
    // rows' reader and the tree part ways, and the texts read off the
    // markup follow the rows' reader; the load still ends in the texts or a
    // clean error.
    const QByteArray part = strings + strings;
    const std::vector<QByteArray> tokens = {"<si>", "</si>", "<t>", "</t>", "<r>", "</r>", "<rPr>", "<b/>", "<!--",
                                            "-->", "<![CDATA[", "]]>", "xml:space=\"preserve\"", "&amp;", "<", ">"};
    TFuzzMutator mutator;
    const int rounds = gmFuzzIterations(60);
    for (int round = 0; round < rounds; ++round)
        gmFuzzExpectCleanOutcome(StringsBook(mutator.Mutate(part, tokens), 40), [](const QByteArray& APackage) {
            TThreadedBook book;
            LoadWithThreads(book, APackage, 1);
            CellsOf(book);
        });
}
