// "content.xml" read a piece at a time: whatever the pieces, the workbook
// is the one the part read whole makes (every cell's value, formula and
// style, merged areas, objects, row and column sizes and visibility), on
// LibreOffice's packages of tests/data/ods and on a large sheet built here,
// damaged markup included; a part whose data breaks off after some pieces
// fails the load cleanly.

#include "platform/Exception.h"
#include "spreadsheet/formats/ods/ODSFormat.h"
#include "spreadsheet/formats/ods/ODSReader.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/Containers.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"

#include "support/ODSPackage.h"
#include "support/ZipPackage.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <random>
#include <typeinfo>

namespace {

// Formula cells need the engine in place before the load, so it is installed in the constructor.
struct TPiecesBook : TgmSpreadSheet
{
    TPiecesBook() { gmSpreadSheetInstallFormulaEngine(*this); }
};

// Restores the default piece size however a test ends.
struct TPieceSizeGuard
{
    // The piece size is a static setting of the reader, and zero stands for the default. A
    // destructor also runs when a fatal assertion returns early or an exception passes through.
    ~TPieceSizeGuard() { TgmSpreadSheetODSReader::SetContentPieceSize(0); }
};

// The whole part in one piece: the road of a part read whole.
constexpr qsizetype WholePart = qsizetype(1) << 30;

// The piece size stays set after the return, so callers hold a TPieceSizeGuard.
void LoadInPieces(TgmSpreadSheet& ABook, const QByteArray& ABytes, qsizetype APieceSize)
{
    gmSpreadSheetRegisterODSFormat();
    TgmSpreadSheetODSReader::SetContentPieceSize(APieceSize);
    QBuffer buffer;
    buffer.setData(ABytes);
    buffer.open(QIODevice::ReadOnly);
    ABook.LoadFromStream(buffer, TgmSpreadSheetODSFormat::Class());
}

void ExpectSameStyle(const TgmSpreadSheetCellStyleHandle* AExpected, const TgmSpreadSheetCellStyleHandle* AActual,
                     const std::string& AWhere)
{
    // Compares first whether both handles are null, since a single null one would be dereferenced
    // below. A fatal assertion ends this helper but not its caller.
    ASSERT_EQ(AExpected == nullptr, AActual == nullptr) << AWhere;
    if (!AExpected)
        return;
    EXPECT_EQ(AExpected->AlignHorz(), AActual->AlignHorz()) << AWhere;
    EXPECT_EQ(AExpected->AlignHorzIndent(), AActual->AlignHorzIndent()) << AWhere;
    EXPECT_EQ(AExpected->AlignVert(), AActual->AlignVert()) << AWhere;
    EXPECT_EQ(AExpected->Rotation(), AActual->Rotation()) << AWhere;
    EXPECT_TRUE(AExpected->States() == AActual->States()) << AWhere;
    // The handles belong to two different books, so their parts are compared by content and not by
    // address.
    EXPECT_TRUE(AExpected->Font()->IsEqual(AActual->Font())) << AWhere;
    EXPECT_TRUE(AExpected->Brush()->IsEqual(AActual->Brush())) << AWhere;
    EXPECT_TRUE(AExpected->Borders()->IsEqual(AActual->Borders())) << AWhere;
    EXPECT_TRUE(AExpected->DataFormat()->IsEqual(AActual->DataFormat())) << AWhere;
}

std::vector<TgmSpreadSheetCell*> AllCells(TgmSpreadSheetTableView& ASheet)
{
    std::vector<TgmSpreadSheetCell*> cells;
    // Covers the whole sheet area. The order is that of ForEachCell, and the comparison pairs the
    // cells of both books by their index in this list.
    ASheet.ForEachCell(TRect(0, 0, gmMaxColumnIndex, gmMaxRowIndex),
                       [&cells](TgmSpreadSheetCell* ACell) { cells.push_back(ACell); });
    return cells;
}

void ExpectSameItems(TgmSpreadSheetTableItems& AExpected, TgmSpreadSheetTableItems& AActual, const std::string& AWhere)
{
    ASSERT_EQ(AExpected.Count(), AActual.Count()) << AWhere;
    for (int i = 0; i < AExpected.Count(); ++i) {
        // The size is asked for by index and so is compared even where no item exists; visibility
        // can be compared only on an item.
        ASSERT_EQ(AExpected.GetItemSize(i), AActual.GetItemSize(i)) << AWhere << " " << i;
        TgmSpreadSheetTableItem* expected = AExpected.GetItem(i);
        TgmSpreadSheetTableItem* actual = AActual.GetItem(i);
        ASSERT_EQ(expected == nullptr, actual == nullptr) << AWhere << " " << i;
        if (expected) {
            ASSERT_EQ(expected->Visible(), actual->Visible()) << AWhere << " " << i;
        }
    }
}

// Everything a load makes that the content part carries, book against book.
void ExpectSameBook(TgmSpreadSheet& AExpected, TgmSpreadSheet& AActual, const std::string& AWhat)
{
    // Counts and kinds are fatal checks because the code after them indexes both books in step;
    // plain values are not, so one run can report several differences.
    ASSERT_EQ(AExpected.SheetCount(), AActual.SheetCount()) << AWhat;
    EXPECT_EQ(AExpected.DefinedNames()->Count(), AActual.DefinedNames()->Count()) << AWhat;
    for (int index = 0; index < AExpected.SheetCount(); ++index) {
        auto* expected = dynamic_cast<TgmSpreadSheetTableView*>(AExpected.Sheets(index));
        auto* actual = dynamic_cast<TgmSpreadSheetTableView*>(AActual.Sheets(index));
        ASSERT_NE(expected, nullptr) << AWhat;
        ASSERT_NE(actual, nullptr) << AWhat;
        const std::string where = AWhat + " sheet " + expected->Caption().toStdString();
        EXPECT_EQ(expected->Caption(), actual->Caption()) << where;
        EXPECT_EQ(expected->Visible(), actual->Visible()) << where;
        ExpectSameItems(*expected->Rows(), *actual->Rows(), where + " row");
        ExpectSameItems(*expected->Columns(), *actual->Columns(), where + " column");
        const std::vector<TgmSpreadSheetCell*> expectedCells = AllCells(*expected);
        const std::vector<TgmSpreadSheetCell*> actualCells = AllCells(*actual);
        // Equal counts make it valid to index both lists with the same number.
        ASSERT_EQ(expectedCells.size(), actualCells.size()) << where;
        for (size_t i = 0; i < expectedCells.size(); ++i) {
            TgmSpreadSheetCell& e = *expectedCells[i];
            TgmSpreadSheetCell& a = *actualCells[i];
            // Rows and columns are shown counting from 1, so the first cell reads R1C1.
            const std::string cell = where + " R" + std::to_string(e.RowIndex() + 1) + "C" + std::to_string(e.ColumnIndex() + 1);
            // A different position means that the lists have slipped against each other, and each
            // later pair would differ too, so the comparison stops here.
            ASSERT_EQ(e.RowIndex(), a.RowIndex()) << cell;
            ASSERT_EQ(e.ColumnIndex(), a.ColumnIndex()) << cell;
            EXPECT_EQ(e.DataType(), a.DataType()) << cell;
            EXPECT_TRUE(e.GetAsVariant() == a.GetAsVariant()) << cell;
            EXPECT_EQ(e.DisplayText().toStdString(), a.DisplayText().toStdString()) << cell;
            // Has to hold before the formula texts are read, because GetAsFormula is called on
            // both cells after a check of just one.
            ASSERT_EQ(e.IsFormula(), a.IsFormula()) << cell;
            if (e.IsFormula()) {
                EXPECT_EQ(e.GetAsFormula()->AsText().toStdString(), a.GetAsFormula()->AsText().toStdString()) << cell;
            }
            ExpectSameStyle(e.StyleHandle(), a.StyleHandle(), cell);
        }
        ASSERT_EQ(expected->MergedCells()->Count(), actual->MergedCells()->Count()) << where;
        for (int i = 0; i < expected->MergedCells()->Count(); ++i)
            EXPECT_EQ(expected->MergedCells()->Items(i)->Area(), actual->MergedCells()->Items(i)->Area()) << where;
        ASSERT_EQ(expected->Containers()->Count(), actual->Containers()->Count()) << where;
        for (int i = 0; i < expected->Containers()->Count(); ++i) {
            TgmSpreadSheetContainer* e = expected->Containers()->Items(i);
            TgmSpreadSheetContainer* a = actual->Containers()->Items(i);
            // Applied to dereferenced objects, typeid gives their dynamic type, so a comment and a
            // picture differ even though both are reached through the base pointer.
            EXPECT_EQ(std::string(typeid(*e).name()), std::string(typeid(*a).name())) << where;
            auto* eComment = dynamic_cast<TgmSpreadSheetCommentContainer*>(e);
            auto* aComment = dynamic_cast<TgmSpreadSheetCommentContainer*>(a);
            // Cell positions are compared when both containers are comments that have a cell; in
            // other cases the kind alone is compared.
            if (eComment && aComment && eComment->Cell() && aComment->Cell()) {
                EXPECT_EQ(eComment->Cell()->RowIndex(), aComment->Cell()->RowIndex()) << where;
                EXPECT_EQ(eComment->Cell()->ColumnIndex(), aComment->Cell()->ColumnIndex()) << where;
            }
        }
    }
}

// The load's error message; empty when it succeeded.
std::string TryLoadInPieces(TgmSpreadSheet& ABook, const QByteArray& ABytes, qsizetype APieceSize)
{
    try {
        LoadInPieces(ABook, ABytes, APieceSize);
    } catch (const EgmException& e) {
        // An exception without text becomes "(error)", because an empty result stands for success.
        return e.Message().isEmpty() ? std::string("(error)") : e.Message().toStdString();
    }
    return {};
}

// Loads the package whole and in pieces of each size, and compares: the
// same workbook, or the same error.
void ExpectPiecesReadAsWhole(const QByteArray& APackage, const std::string& AWhat,
                             std::initializer_list<qsizetype> ASizes)
{
    TPieceSizeGuard guard;
    TPiecesBook whole;
    // The whole part is read once and serves as the reference for each size. Its error may be
    // empty or not; the test asks for the same result, not for success.
    const std::string error = TryLoadInPieces(whole, APackage, WholePart);
    for (const qsizetype size : ASizes) {
        TPiecesBook pieces;
        const std::string what = AWhat + " in pieces of " + std::to_string(size);
        EXPECT_EQ(TryLoadInPieces(pieces, APackage, size), error) << what;
        // The books are compared after a failed load too, so what a failure leaves behind must not
        // depend on the piece size either.
        ExpectSameBook(whole, pieces, what);
    }
}

QByteArray PiecesPackage(const QByteArray& AContent)
{
    // The smallest package the tests need: the type, an empty set of common styles and the content
    // under test.
    return gmTestZipPackage({
        {"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
        {"styles.xml", "<office:document-styles " + gmTestODSNamespaces + "><office:styles/></office:document-styles>"},
        {"content.xml", AContent},
    });
}

// A sheet of ARows rows of the kinds of markup a producer writes: styled,
// hidden and repeated rows, numbers, texts with entities and markup,
// formulas, repeated and merged cells with their covered cells, comments,
// groups of rows; then names, a second sheet and the rest to the sheet's
// end. AInsert goes into row AInsertRow's first cell.
QByteArray LargeContent(int ARows, const QByteArray& AInsert = {}, int AInsertRow = -1)
{
    QByteArray rows;
    for (int row = 0; row < ARows; ++row) {
        const QByteArray r = QByteArray::number(row + 1);
        // The group opened here is closed twenty rows later, at remainder 30. ARows therefore must
        // not end between the two: 11 to 30 rows would leave the group open, while 10, 300, 4000
        // and 5000 are fine.
        if (row % 500 == 10)
            rows += "<table:table-row-group>";
        rows += "<table:table-row";
        if (row % 5 == 0)
            rows += " table:style-name=\"ro2\"";
        if (row % 7 == 3)
            rows += " table:visibility=\"collapse\"";
        // Each such row takes two sheet rows, so sheet positions run ahead of the loop counter.
        // Row 0 is one of them, which puts loop row 1 at sheet index 2.
        if (row % 97 == 0)
            rows += " table:number-rows-repeated=\"2\"";
        rows += ">";
        rows += "<table:table-cell office:value-type=\"float\" office:value=\"" + r + "\"><text:p>" + r + "</text:p>";
        // The insert stands inside the first cell, after its paragraph, so markup that hides or
        // fakes a row end is met while the cell is still open.
        if (row == AInsertRow)
            rows += AInsert;
        if (row % 100 == 1)
            rows += "<office:annotation><text:p>note " + r + "</text:p></office:annotation>";
        rows += "</table:table-cell>";
        rows += "<table:table-cell table:style-name=\"" + QByteArray(row % 3 == 0 ? "ce1" : "ce2") +
                "\" office:value-type=\"string\"><text:p>t" + QByteArray::number(row % 13) + " &amp; <text:span>s</text:span>"
                "</text:p><text:p>line 2</text:p></table:table-cell>";
        // The reference uses the loop number, not the sheet row: loop row 1 refers to A2, which is
        // the second copy of row 0. That does no harm, as the tests compare one book with another.
        rows += "<table:table-cell table:formula=\"of:=[.A" + r + "]*2\" office:value-type=\"float\" office:value=\"" +
                QByteArray::number((row + 1) * 2) + "\"><text:p>x</text:p></table:table-cell>";
        rows += "<table:table-cell table:number-columns-repeated=\"3\" office:value-type=\"float\" office:value=\"0.5\"/>";
        // Three single cells and three repeated ones come before it, so the merged cell is at
        // column index 6.
        if (row % 50 == 20)
            rows += "<table:table-cell table:number-columns-spanned=\"2\" table:number-rows-spanned=\"2\" "
                    "office:value-type=\"string\"><text:p>merged</text:p></table:table-cell><table:covered-table-cell/>";
        rows += "</table:table-row>";
        if (row % 500 == 30)
            rows += "</table:table-row-group>";
    }
    // The styles come before the rows that name them. After the rows stand 1040000 repeated empty
    // ones, a name local to the sheet, a second sheet and a name of the workbook, so reading has
    // to carry on correctly after the large table.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content " + gmTestODSNamespaces +
           "><office:automatic-styles>"
           "<style:style style:name=\"co1\" style:family=\"table-column\"><style:table-column-properties "
           "style:column-width=\"1.5in\"/></style:style>"
           "<style:style style:name=\"ro2\" style:family=\"table-row\"><style:table-row-properties "
           "style:row-height=\"0.5in\"/></style:style>"
           "<style:style style:name=\"ce1\" style:family=\"table-cell\"><style:text-properties fo:font-weight=\"bold\"/>"
           "</style:style>"
           "<style:style style:name=\"ce2\" style:family=\"table-cell\"><style:table-cell-properties "
           "fo:background-color=\"#ffcc00\"/></style:style>"
           "</office:automatic-styles><office:body><office:spreadsheet><table:table table:name=\"Big\">"
           "<table:table-column table:style-name=\"co1\"/><table:table-column table:number-columns-repeated=\"2\" "
           "table:visibility=\"collapse\"/>" +
           rows +
           "<table:table-row table:number-rows-repeated=\"1040000\"><table:table-cell "
           "table:number-columns-repeated=\"8\"/></table:table-row>"
           "<table:named-expressions><table:named-range table:name=\"Local\" table:base-cell-address=\"$Big.$A$1\" "
           "table:cell-range-address=\"$Big.$A$1:.$A$3\"/></table:named-expressions></table:table>"
           "<table:table table:name=\"Second\"><table:table-row><table:table-cell office:value-type=\"string\">"
           "<text:p>second</text:p></table:table-cell></table:table-row></table:table>"
           "<table:named-expressions><table:named-range table:name=\"Whole\" table:base-cell-address=\"$Big.$A$1\" "
           "table:cell-range-address=\"$Big.$A$1:.$C$9\"/></table:named-expressions>"
           "</office:spreadsheet></office:body></office:document-content>";
}

} // namespace

TEST(ODSContentPieces, RandomlyDamagedContentReadsInPiecesAsWhole)
{
    // Markup that ends pieces where the reader does not expect it, breaks
    // tags or hides them, put at random places of LibreOffice's content.
    const QByteArray snippets[] = {"</table:table-row>", "<table:table-row>", "</table:table-cell>", "<text:p>",
                                   "</text:p>", "<!-- x -->", "<b x=\"1\" ", "&amp;", "\"", "<", ">",
                                   "</table:table>", "<office:annotation><text:p>n</text:p>"};
    // A fixed seed gives the same mutants on each run. The numbers are reduced with the remainder
    // operator, since the results of the standard distributions may differ between libraries.
    std::mt19937 random(20261219);
    for (const char* name :
         {"features.ods", "objects.libreoffice.ods", "conditional/conditional.ods", "views.ods", "(generated)"}) {
        QFile file(QStringLiteral(GM_TEST_DATA_DIR "/ods/") + QLatin1String(name));
        // The name in parentheses is no file; its package is built here, and the assertion below
        // skips opening it.
        const bool generated = name[0] == '(';
        ASSERT_TRUE(generated || file.open(QIODevice::ReadOnly)) << name;
        const std::vector<std::pair<QByteArray, QByteArray>> parts =
            gmTestZipParts(generated ? PiecesPackage(LargeContent(300)) : file.readAll());
        for (int mutant = 0; mutant < 25; ++mutant) {
            // Each mutant starts from a fresh copy of the parts, so damage does not add up from
            // one mutant to the next.
            std::vector<std::pair<QByteArray, QByteArray>> damaged = parts;
            for (auto& [part, data] : damaged) {
                if (part != "content.xml")
                    continue;
                // The three changes build on one another, and each position is drawn from the size
                // the data has by then.
                for (int change = 0; change < 3; ++change) {
                    const qsizetype at = qsizetype(random() % quint32(data.size()));
                    // About one change in four removes 1 to 20 bytes; the others insert a snippet.
                    // Both can land in the middle of a tag, an entity or a quoted value.
                    if (random() % 4 == 0)
                        data.remove(at, qsizetype(random() % 20 + 1));
                    else
                        data.insert(at, snippets[random() % std::size(snippets)]);
                }
            }
            // Many mutants may be unreadable. That is accepted as long as reading in pieces gives
            // the same error as reading the whole.
            ExpectPiecesReadAsWhole(gmTestZipPackage(damaged), std::string(name) + " mutant " + std::to_string(mutant),
                                    {1, 333});
        }
    }
}

TEST(ODSContentPieces, LibreOfficesPackagesReadInPiecesAsWhole)
{
    QDirIterator files(QStringLiteral(GM_TEST_DATA_DIR "/ods"), {QStringLiteral("*.ods")}, QDir::Files,
                       QDirIterator::Subdirectories);
    int count = 0;
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        // A piece size of 1 forces the earliest possible cuts, while the larger sizes let a piece
        // span more markup.
        ExpectPiecesReadAsWhole(file.readAll(), path.toStdString(), {1, 200, 4096});
        ++count;
    }
    // Without a minimum, a wrong or empty data directory would let the loop run zero times and the
    // test pass.
    EXPECT_GE(count, 10);
}

TEST(ODSContentPieces, LargeSheetsAndDamagedMarkupReadInPiecesAsWhole)
{
    // The last two end pieces where the reader is inside a cell: rows in a
    // drawing's text box, and a row end tag that closes a paragraph.
    const struct
    {
        const char* What;
        QByteArray Insert;
    } cases[] = {
        {"plain", {}},
        {"a comment hiding a row end", "<!-- </table:table-row> -->"},
        {"a processing instruction hiding a row end", "<?pi </table:table-row> ?>"},
        {"rows inside a drawing",
         "<draw:frame svg:width=\"2in\" svg:height=\"1in\" svg:x=\"0in\" svg:y=\"0in\"><draw:text-box>"
         "<table:table table:name=\"Inner\"><table:table-row><table:table-cell/></table:table-row>"
         "<table:table-row><table:table-cell/></table:table-row></table:table></draw:text-box></draw:frame>"},
        {"a row end closing a paragraph", "<text:p>a</table:table-row>b</text:p>"},
    };
    for (const auto& item : cases) {
        // The insert goes halfway down the sheet, so many rows have been read in pieces before it
        // and many must still come out right after it.
        const QByteArray content = LargeContent(5000, item.Insert, 2500);
        // Makes sure that the larger sizes are really put to work: above 2 MiB, pieces of 65536
        // bytes number more than 32.
        ASSERT_GT(content.size(), 2 * (qsizetype(1) << 20)) << item.What;
        ExpectPiecesReadAsWhole(PiecesPackage(content), item.What, {1, 777, 65536, 0});
    }
    // Some of the sheet really is there, in the road read whole too.
    TPieceSizeGuard guard;
    // The comparisons above would also pass for two equally empty books, so known cells are
    // checked here against fixed values.
    TPiecesBook book;
    LoadInPieces(book, PiecesPackage(LargeContent(5000)), 0);
    auto* sheet = dynamic_cast<TgmSpreadSheetTableView*>(book.GetSheetByName(QStringLiteral("Big")));
    ASSERT_NE(sheet, nullptr);
    // The rows written twice are the multiples of 97. From 0 to 4947 there are 52 of them before
    // loop row 4999, which moves it down by 52.
    EXPECT_EQ(sheet->GetCell(4999 + 52, 0)->DisplayText(), QStringLiteral("5000"));
    // Loop row 20 has one doubled row before it, row 0, and so lands at index 21.
    EXPECT_EQ(sheet->GetCell(21, 6)->DisplayText(), QStringLiteral("merged"));
    // One row in 50 starts a merged area, which makes at least 100 in 5000 rows; comments come
    // once in 100 rows, at least 50 in all. The limits leave room without letting a nearly empty
    // sheet pass.
    EXPECT_GE(sheet->MergedCells()->Count(), 50);
    EXPECT_GE(sheet->Containers()->Count(), 50);
    ASSERT_NE(book.GetSheetByName(QStringLiteral("Second")), nullptr);
}

TEST(ODSContentPieces, DataBreakingOffAfterSomePiecesFailsAndKeepsTheWorkbook)
{
    TPieceSizeGuard guard;
    const QByteArray good = PiecesPackage(LargeContent(10, {}, -1));
    QByteArray package = PiecesPackage(LargeContent(4000));
    // The content part's packed data, spoilt near its end: the first
    // pieces inflate and are read before the damage is met.
    const qsizetype header = package.indexOf("content.xml") - 30;
    ASSERT_GT(header, 0);
    // Puts a little-endian 32-bit value together from single bytes. The cast to quint8 keeps a
    // byte above 127 from being sign-extended into the higher bits.
    const auto word = [&package](qsizetype AAt) {
        return quint32(quint8(package[AAt])) | quint32(quint8(package[AAt + 1])) << 8 |
               quint32(quint8(package[AAt + 2])) << 16 | quint32(quint8(package[AAt + 3])) << 24;
    };
    // Offset 26 holds two 16-bit lengths in a row: the low half is the name, 11 bytes for
    // "content.xml", and the high half the extra field.
    const qsizetype nameLength = qsizetype(word(header + 26) & 0xffff);
    const qsizetype extraLength = qsizetype(word(header + 26) >> 16);
    const qsizetype packedSize = qsizetype(word(header + 18));
    // The last tenth of more than 4096 bytes is at least 409 bytes long, so the 64 spoilt bytes
    // stay inside this part's data.
    ASSERT_GT(packedSize, 4096);
    const qsizetype data = header + 30 + nameLength + extraLength;
    // XOR with a value other than zero changes each byte for certain, which writing a fixed value
    // would not.
    for (qsizetype i = packedSize * 9 / 10; i < packedSize * 9 / 10 + 64; ++i)
        package[data + i] = char(package[data + i] ^ 0x5a);
    for (const qsizetype size : {qsizetype(4096), qsizetype(0), WholePart}) {
        TPiecesBook book;
        LoadInPieces(book, good, 0);
        // Has to follow the load of the good package, since LoadInPieces sets the size back to 0
        // for that load.
        TgmSpreadSheetODSReader::SetContentPieceSize(size);
        bool failed = false;
        try {
            QBuffer buffer;
            buffer.setData(package);
            buffer.open(QIODevice::ReadOnly);
            book.LoadFromStream(buffer, TgmSpreadSheetODSFormat::Class());
        } catch (const EgmException& e) {
            // An error without a message does not count; the load must fail with something to show
            // the user.
            failed = !e.Message().isEmpty();
        }
        EXPECT_TRUE(failed) << size;
        // Looked up after the failure, as the sheet has to be the one from the good package.
        auto* sheet = dynamic_cast<TgmSpreadSheetTableView*>(book.GetSheetByName(QStringLiteral("Big")));
        ASSERT_NE(sheet, nullptr) << size;
        // Ten loop rows with row 0 doubled fill eleven sheet rows, so the last index is 10. This
        // check tells the two packages apart, because the first cell reads "1" in both.
        EXPECT_EQ(sheet->Rows()->LastCellRow(), 10);
        EXPECT_EQ(sheet->GetCell(0, 0)->DisplayText(), QStringLiteral("1"));
    }
}
