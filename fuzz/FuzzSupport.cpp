/*
 * Runs input bytes through a workbook loader or a clipboard paste, and aborts the process on any
 * outcome other than success or an EgmException. Both paths start from the same small known
 * workbook and do their work inside gmFuzzRunExpectingCleanOutcome; after a failure they compare
 * the workbook's text with that of an untouched copy. A single XLSX part is tested by setting the
 * input among fixed default parts, zipping them and sending the package down the same load path.
 * The seed writers save valid starting inputs and do nothing unless GM_FUZZ_SEED_DIR is set.
 * gmFuzzStart has to run first, since it creates the Qt application and registers the XLSX and XLS
 * formats.
 */
#include "FuzzSupport.h"

#include "platform/Exception.h"
#include "spreadsheet/formats/text/TextFileFormats.h"
#include "spreadsheet/formats/xls/XLSFormat.h"
#include "spreadsheet/formats/xlsx/XLSXFormat.h"
#include "spreadsheet/formats/zip/Zip.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/ClipboardData.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/io/FormatRegistry.h"
#include "spreadsheet/view/ClipboardHelper.h"
#include "spreadsheet/view/ViewInfo.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>

#include <cstdio>
#include <cstdlib>
#include <exception>

void gmFuzzStart(int* AArgc, char*** AArgv)
{
    // Qt picks its platform plugin while the QGuiApplication is constructed, so this must be set
    // before that. It replaces any value already in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Formulas and numbers are read the same way on every machine.
    QLocale::setDefault(QLocale::c());
    // Never deleted, so the application lasts as long as the process. Qt keeps using argc and argv
    // after the constructor, so what AArgc and AArgv point to must live as long.
    static QGuiApplication* application = new QGuiApplication(*AArgc, *AArgv);
    (void)application;
    // As the program starts: encrypted packages are opened, not refused.
    gmSpreadSheetRegisterXLSXFormats();
    gmSpreadSheetRegisterXLSFormats();
}

// Unlike assert, this stays in force when NDEBUG is defined. The abort is what makes the fuzzer
// record the current input as a crash.
void gmFuzzCheck(bool ACondition, const char* AWhat)
{
    if (ACondition)
        return;
    fprintf(stderr, "gm_fuzz: %s\n", AWhat);
    abort();
}

// The result answers "did it fail": false when ARun reached its end, true when it threw an
// EgmException. Any other exception ends the process here, so callers handle just these two cases.
bool gmFuzzRunExpectingCleanOutcome(const std::function<void()>& ARun)
{
    try {
        ARun();
        return false;
    } catch (const EgmException& e) {
        // GM_FUZZ_VERBOSE shows the answer when one input is rerun.
        static const bool verbose = !qEnvironmentVariableIsEmpty("GM_FUZZ_VERBOSE");
        // The variable is read once, at the first failure; changing it later in the process has no
        // effect.
        if (verbose)
            fprintf(stderr, "gm_fuzz: failed with %s\n", e.Message().toUtf8().constData());
        return true;
    } catch (const std::exception& e) {
        // std::exception is polymorphic, so typeid names the type actually thrown, in the
        // compiler's own spelling. This handler must stay below the EgmException one, which has to
        // get the first chance at our errors.
        fprintf(stderr, "gm_fuzz: foreign exception %s: %s\n", typeid(e).name(), e.what());
        abort();
    } catch (...) {
        fprintf(stderr, "gm_fuzz: an exception of no known type\n");
        abort();
    }
}

namespace {

// Gives nullptr both for an index past the last sheet and for a sheet that is not a table view,
// since a loaded workbook may hold either. AIndex must not be negative: only the upper end is
// tested.
TgmSpreadSheetTableView* SheetAt(TgmSpreadSheet& ABook, int AIndex)
{
    return AIndex < ABook.SheetCount() ? dynamic_cast<TgmSpreadSheetTableView*>(ABook.Sheets(AIndex)) : nullptr;
}

QString TextAt(TgmSpreadSheetTableView* ASheet, int ARow, int AColumn)
{
    TgmSpreadSheetCell* cell = ASheet ? ASheet->GetCell(ARow, AColumn) : nullptr;
    return cell ? cell->GetAsString() : QStringLiteral("<none>");
}

} // namespace

// The fixed content that failed loads and pastes are measured against. KnownWorkbookText reads
// these same positions, so a cell added or moved here must be changed there too. The first two
// sheets of ABook must be table views, as the pointers are used without a test.
void gmFuzzFillKnownWorkbook(TgmSpreadSheet& ABook)
{
    // The engine goes in before any cell is set, so that it is there when the formula text
    // arrives.
    gmSpreadSheetInstallFormulaEngine(ABook);
    while (ABook.SheetCount() < 2)
        ABook.AddSheet();
    TgmSpreadSheetTableView* first = SheetAt(ABook, 0);
    TgmSpreadSheetTableView* second = SheetAt(ABook, 1);
    first->SetCaption(QStringLiteral("Kept"));
    second->SetCaption(QStringLiteral("Other"));
    first->CreateCell(0, 0)->SetText(QStringLiteral("kept text"));
    // Rows and columns count from zero: (1, 1) is B2, the cell named by the formula put at (2, 2),
    // which is C3. With 42 here that formula comes to 84.
    first->CreateCell(1, 1)->SetText(QStringLiteral("42"));
    first->CreateCell(2, 2)->SetText(QStringLiteral("=B2*2"));
    second->CreateCell(3, 0)->SetText(QStringLiteral("Привет"));
}

namespace {

// What the known workbook shows: sheets, captions and the cells filled.
QString KnownWorkbookText(TgmSpreadSheet& ABook)
{
    // Joins everything into one string so that a single comparison covers it. For the two known
    // sheets it begins "2|Kept|Other|kept text|42|", so an added, lost or renamed sheet changes it
    // as surely as a changed cell.
    QString text = QString::number(ABook.SheetCount());
    for (int i = 0; i < ABook.SheetCount(); ++i)
        text += u'|' + ABook.Sheets(i)->Caption();
    TgmSpreadSheetTableView* first = SheetAt(ABook, 0);
    TgmSpreadSheetTableView* second = SheetAt(ABook, 1);
    // Cells outside these four positions take no part in the comparison.
    for (const QString& cell : {TextAt(first, 0, 0), TextAt(first, 1, 1), TextAt(first, 2, 2), TextAt(second, 3, 0)})
        text += u'|' + cell;
    return text;
}

} // namespace

void gmFuzzCheckKnownWorkbook(TgmSpreadSheet& ABook)
{
    // Built at the first check and never deleted. It goes through the same fill function as the
    // workbook under test, so the expected text follows any change made there.
    static TgmSpreadSheet* known = [] {
        auto* book = new TgmSpreadSheet;
        gmFuzzFillKnownWorkbook(*book);
        return book;
    }();
    // Computed once, since the reference workbook is not touched after it is filled.
    static const QString expected = KnownWorkbookText(*known);
    const QString found = KnownWorkbookText(ABook);
    if (found != expected) {
        fprintf(stderr, "gm_fuzz: a failed load changed the workbook: %s instead of %s\n", found.toUtf8().constData(),
                expected.toUtf8().constData());
        abort();
    }
}

// Loads the bytes over a filled workbook rather than an empty one, so that a load that fails
// halfway has something to damage. What a successful load produced is shown but not compared with
// anything.
void gmFuzzLoadWorkbook(const uint8_t* AData, size_t ASize, const TgmSpreadSheetCustomFormat* AFormat,
                        const QString& APassword)
{
    TgmSpreadSheet book;
    gmFuzzFillKnownWorkbook(book);
    // The handler answers each prompt with the same password and reports it as accepted. It holds
    // its own copy of APassword, and with an empty password it is not installed.
    if (!APassword.isEmpty())
        book.OnGetPassword = [APassword](TgmCustomSpreadSheet*, QString& APrompted) {
            APrompted = APassword;
            return true;
        };
    QBuffer buffer;
    // QBuffer ignores setData while it is open, so the bytes must go in before open.
    buffer.setData(reinterpret_cast<const char*>(AData), qsizetype(ASize));
    buffer.open(QIODevice::ReadOnly);
    // The display pass is inside the guarded run as well: an EgmException thrown while a cell is
    // shown counts as a failure and leads to the comparison below.
    const bool failed = gmFuzzRunExpectingCleanOutcome([&] {
        book.LoadFromStream(buffer, AFormat);
        // What opening shows: every sheet's cells as text.
        for (int i = 0; i < book.SheetCount(); ++i)
            if (TgmSpreadSheetTableView* sheet = SheetAt(book, i))
                sheet->ForEachCell([](TgmSpreadSheetCell* ACell) { ACell->DisplayText(); });
    });
    if (failed)
        gmFuzzCheckKnownWorkbook(book);
}

// Replaces a file of the same name. The folder must already exist, because QFile does not create
// it, and a file that cannot be opened is skipped without a message.
void gmFuzzWriteSeed(const QString& AName, const QByteArray& ABytes)
{
    const QByteArray folder = qgetenv("GM_FUZZ_SEED_DIR");
    if (folder.isEmpty())
        return;
    QFile file(QDir(QString::fromLocal8Bit(folder)).filePath(AName));
    if (file.open(QIODevice::WriteOnly))
        file.write(ABytes);
}

namespace {

// Stands in for a window: a fixed client area of 800 by 600 to lay the view out in, with repaint
// requests and size notices ignored.
class TFuzzHost : public IgmSpreadSheetControlHost
{
public:
    QRect ClientBounds() const override { return QRect(0, 0, 800, 600); }
    void InvalidateRect(const QRect&) override {}
    void BoundsChanged() override {}
};

} // namespace

// Offers the bytes as clipboard data under AFormat's ID and pastes them into the first sheet of
// the known workbook. A failed paste must leave both the cell texts and the number of undo steps
// as they were.
void gmFuzzPasteClipboardPayload(const uint8_t* AData, size_t ASize, const TgmSpreadSheetCustomClipboardFormat& AFormat)
{
    // A static initializer runs once per process, so the formats are registered at the first paste
    // and not again for later inputs.
    static const bool registered = [] {
        gmSpreadSheetRegisterClipboardFormats();
        return true;
    }();
    (void)registered;
    TgmSpreadSheet book;
    gmFuzzFillKnownWorkbook(book);
    // The undo check below depends on this, as it needs a paste to be recorded in the history.
    book.OptionsBehavior()->SetHistory(true);
    TFuzzHost host;
    book.SetHost(&host);
    {
        // The inner block destroys the view and the clipboard before the host is detached from the
        // workbook.
        TgmSpreadSheetViewInfo control(&book);
        TgmSpreadSheetMemoryClipboard clipboard;
        control.SetClipboard(&clipboard);
        clipboard.SetForeignData(AFormat.GetFormatID(),
                                 QByteArray(reinterpret_cast<const char*>(AData), qsizetype(ASize)));
        auto* sheet = static_cast<TgmSpreadSheetTableView*>(book.Sheets(0));
        sheet->SetActive(true);
        sheet->Selection()->Clear();
        // Selects B2, the cell holding 42 that the formula in C3 reads, so a paste that is half
        // applied there shows up in the compared text.
        sheet->Selection()->Add(TRect(1, 1, 1, 1));
        const int undoSteps = book.History()->UndoActionCount();
        const bool failed = gmFuzzRunExpectingCleanOutcome([&] {
            // Caught inside the guarded run, a circular reference neither counts as a failure nor
            // skips the display pass that follows.
            try {
                TgmSpreadSheetTableViewClipboardCommands::PasteFromClipboard(control, *sheet);
            } catch (const EgmSpreadSheetCircularReferencesError&) {
                // A circle the pasted formulas close is the warning of a
                // paste that stands, as when such a formula is typed.
            }
            sheet->ForEachCell([](TgmSpreadSheetCell* ACell) { ACell->DisplayText(); });
        });
        if (failed) {
            gmFuzzCheckKnownWorkbook(book);
            gmFuzzCheck(book.History()->UndoActionCount() == undoSteps, "a failed paste left an undo step");
        }
    }
    // The host is declared after the workbook and so is destroyed before it. Detaching it here
    // keeps the workbook's destructor from seeing a dead pointer.
    book.SetHost(nullptr);
}

// Saves what copying from the known workbook puts on the clipboard in this format. AExtension
// comes without its dot: "csv" would give "known.csv". If Build returns nothing, no seed is
// written.
void gmFuzzWriteClipboardSeed(const TgmSpreadSheetCustomClipboardFormat& AFormat, const char* AExtension)
{
    if (qEnvironmentVariableIsEmpty("GM_FUZZ_SEED_DIR"))
        return;
    TgmSpreadSheet book;
    gmFuzzFillKnownWorkbook(book);
    auto* sheet = static_cast<TgmSpreadSheetTableView*>(book.Sheets(0));
    // This range takes in A1, B2 and C3, the filled cells of the first sheet.
    if (TgmSpreadSheetClipboardDataRef data = AFormat.Build(TRect(0, 0, 3, 3), nullptr, *sheet, ccmCopy)) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        AFormat.SaveToStream(buffer, *data);
        gmFuzzWriteSeed(QStringLiteral("known.") + QLatin1String(AExtension), buffer.data());
    }
}

void gmFuzzWriteKnownWorkbookSeed(const TgmSpreadSheetCustomFormat* AFormat, const char* AExtension)
{
    if (qEnvironmentVariableIsEmpty("GM_FUZZ_SEED_DIR"))
        return;
    TgmSpreadSheet book;
    gmFuzzFillKnownWorkbook(book);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // A format that only reads gives no seed.
    try {
        book.SaveToStream(buffer, AFormat);
    } catch (const EgmException&) {
        // Leaving here also drops whatever the format wrote to the buffer before it failed.
        return;
    }
    gmFuzzWriteSeed(QStringLiteral("known.") + QLatin1String(AExtension), buffer.data());
}

namespace {

// Everything up to the end of sheetData. The s attributes are zero-based indexes into cellXfs of
// the styles part: B2 has s="2", the third entry, whose numFmtId 14 is a built-in date format, so
// its 45000 is a date serial. The x14 and xm prefixes are declared here so that an inserted body
// can use them.
const char* const kXlsxSheetHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\" "
    "xmlns:xm=\"http://schemas.microsoft.com/office/excel/2006/main\">"
    "<sheetData><row r=\"1\"><c r=\"A1\" s=\"1\"><v>1.5</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>text</t></is></c>"
    "<c r=\"C1\" t=\"b\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\"><f>A1*2</f><v>3</v></c>"
    "<c r=\"B2\" s=\"2\"><v>45000</v></c><c r=\"C2\" t=\"e\"><v>#N/A</v></c></row></sheetData>";
// rId1 and rId2 must match the drawing and vmlDrawing entries in sheet1.xml.rels.
const char* const kXlsxSheetTail = "<drawing r:id=\"rId1\"/><legacyDrawing r:id=\"rId2\"/></worksheet>";

// Gives the stock content of one part, or an empty array for a name it does not know. The parts
// refer to each other by path, relationship ID and style index, so a change in one often needs a
// matching change in another.
QByteArray DefaultXlsxPart(QByteArrayView AName)
{
    static const QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                                   "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    static const QByteArray type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // AType is the last piece of the relationship type: "styles" is appended to the common prefix.
    // The values go in unescaped, so they must hold no XML special characters.
    auto relation = [&](const char* AID, const char* AType, const char* ATarget) {
        return "<Relationship Id=\"" + QByteArray(AID) + "\" Type=\"" + type + AType + "\" Target=\"" + ATarget + "\"/>";
    };
    // Part names here start with a slash, while the ZIP entry names in gmFuzzXlsxPackage do not.
    // Parts without an Override, such as the picture and the VML drawing, get their type from the
    // extension.
    if (AName == "[Content_Types].xml")
        return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
               "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
               "<Default Extension=\"png\" ContentType=\"image/png\"/>"
               "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
               "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
               "<Default Extension=\"vml\" ContentType=\"application/vnd.openxmlformats-officedocument.vmlDrawing\"/>"
               "<Override PartName=\"/xl/workbook.xml\" "
               "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
               "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
               "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
               "<Override PartName=\"/xl/styles.xml\" "
               "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
               "<Override PartName=\"/xl/drawings/drawing1.xml\" "
               "ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>"
               "<Override PartName=\"/xl/comments1.xml\" "
               "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml\"/></Types>";
    if (AName == "_rels/.rels")
        return rels + relation("rId1", "officeDocument", "xl/workbook.xml") + "</Relationships>";
    if (AName == "xl/workbook.xml")
        return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
               "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
               "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
               "<sheets><sheet name=\"Read\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    if (AName == "xl/_rels/workbook.xml.rels")
        return rels + relation("rId1", "worksheet", "worksheets/sheet1.xml") + relation("rId2", "styles", "styles.xml") +
               "</Relationships>";
    // dxfId 0 is the only dxf in the styles part. The rule matches values over 1, so A1 with 1.5
    // takes its format.
    if (AName == "xl/worksheets/sheet1.xml")
        return gmFuzzXlsxSheetWith(
            "<conditionalFormatting sqref=\"A1:C2\"><cfRule type=\"cellIs\" dxfId=\"0\" priority=\"1\" "
            "operator=\"greaterThan\"><formula>1</formula></cfRule></conditionalFormatting>");
    // Targets are relative to the folder of the part that owns the relationships: from
    // xl/worksheets, "../comments1.xml" is xl/comments1.xml.
    if (AName == "xl/worksheets/_rels/sheet1.xml.rels")
        return rels + relation("rId1", "drawing", "../drawings/drawing1.xml") +
               relation("rId2", "vmlDrawing", "../drawings/vmlDrawing1.vml") +
               relation("rId3", "comments", "../comments1.xml") + "</Relationships>";
    // The second cellXfs entry, used by A1, joins number format 164, font 1, fill 2 and border 1.
    // With the format 0.000, its 1.5 reads 1.500.
    if (AName == "xl/styles.xml")
        return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
               "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
               "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"0.000\"/></numFmts>"
               "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
               "<font><b/><sz val=\"12\"/><color rgb=\"FFFF0000\"/><name val=\"Arial\"/></font></fonts>"
               "<fills count=\"3\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill>"
               "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFFFFF00\"/></patternFill></fill></fills>"
               "<borders count=\"2\"><border/><border><left style=\"thin\"><color indexed=\"8\"/></left></border></borders>"
               "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
               "<cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
               "<xf numFmtId=\"164\" fontId=\"1\" fillId=\"2\" borderId=\"1\" xfId=\"0\" applyNumberFormat=\"1\"/>"
               "<xf numFmtId=\"14\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/></cellXfs>"
               "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
               "<dxfs count=\"1\"><dxf><font><b/></font><fill><patternFill><bgColor rgb=\"FFFFC7CE\"/></patternFill></fill></dxf></dxfs>"
               "</styleSheet>";
    // The anchor counts from zero, so column 1 and row 2 put the picture at B3. Sizes are in EMU,
    // 9525 to a pixel at 96 dpi, which makes 952500 a side of 100 pixels.
    if (AName == "xl/drawings/drawing1.xml")
        return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
               "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
               "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
               "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
               "<xdr:oneCellAnchor><xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>2</xdr:row>"
               "<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:ext cx=\"952500\" cy=\"952500\"/><xdr:pic><xdr:nvPicPr>"
               "<xdr:cNvPr id=\"2\" name=\"Picture 1\"/><xdr:cNvPicPr/></xdr:nvPicPr><xdr:blipFill>"
               "<a:blip r:embed=\"rId1\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr>"
               "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/>"
               "</xdr:oneCellAnchor></xdr:wsDr>";
    // The default drawing uses only rId1. rId2 is there for a drawing given as input to refer to,
    // and its External mode marks the target as lying outside the package.
    if (AName == "xl/drawings/_rels/drawing1.xml.rels")
        return rels + relation("rId1", "image", "../media/image1.png") +
               "<Relationship Id=\"rId2\" Type=\"" + type + "hyperlink\" Target=\"https://example.org/\" "
               "TargetMode=\"External\"/></Relationships>";
    if (AName == "xl/drawings/vmlDrawing1.vml")
        return "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
               "xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" "
               "o:spt=\"202\" path=\"m,l,21600r21600,l21600,xe\"/><v:shape id=\"_x0000_s1025\" type=\"#_x0000_t202\" "
               "style=\"position:absolute;margin-left:59.25pt;margin-top:1.5pt;width:108pt;height:59.25pt;z-index:1;"
               "visibility:hidden\" fillcolor=\"#ffffe1\"><v:fill color2=\"#ffffe1\"/><v:textbox/>"
               "<x:ClientData ObjectType=\"Note\"><x:MoveWithCells/><x:SizeWithCells/>"
               "<x:Anchor>1, 15, 0, 2, 3, 15, 3, 16</x:Anchor><x:AutoFill>False</x:AutoFill><x:Row>0</x:Row>"
               "<x:Column>0</x:Column></x:ClientData></v:shape></xml>";
    if (AName == "xl/comments1.xml")
        return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
               "<comments xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><authors><author>Author</author>"
               "</authors><commentList><comment ref=\"A1\" authorId=\"0\"><text><r><rPr><b/><sz val=\"9\"/></rPr>"
               "<t>Author:</t></r><r><t xml:space=\"preserve\"> a note</t></r></text></comment></commentList></comments>";
    if (AName == "xl/media/image1.png") {
        // Encoded once and reused, since nearly every package built needs the same picture.
        static const QByteArray png = [] {
            QImage image(4, 4, QImage::Format_RGB32);
            image.fill(Qt::red);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            return bytes;
        }();
        return png;
    }
    // A name added to the list in gmFuzzXlsxPackage without a branch above ends up here and is
    // packed as an empty entry.
    return QByteArray();
}

} // namespace

// Puts ABody between sheetData and the drawing elements, where the worksheet schema expects parts
// such as conditionalFormatting. It is inserted as it stands, so it may be malformed.
QByteArray gmFuzzXlsxSheetWith(const QByteArray& ABody)
{
    return kXlsxSheetHead + ABody + kXlsxSheetTail;
}

// Builds a complete package in which APart holds AData and the other parts hold their defaults.
// APart must equal a listed name exactly, case included; otherwise the package is all defaults and
// AData goes unused.
QByteArray gmFuzzXlsxPackage(const char* APart, const QByteArray& AData)
{
    static const char* const parts[] = {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml",
                                        "xl/_rels/workbook.xml.rels", "xl/worksheets/sheet1.xml",
                                        "xl/worksheets/_rels/sheet1.xml.rels", "xl/styles.xml",
                                        "xl/drawings/drawing1.xml", "xl/drawings/_rels/drawing1.xml.rels",
                                        "xl/drawings/vmlDrawing1.vml", "xl/comments1.xml", "xl/media/image1.png"};
    QByteArray package;
    QBuffer buffer(&package);
    buffer.open(QIODevice::WriteOnly);
    TgmZIPStreamWriter zip(&buffer);
    for (const char* part : parts) {
        const QByteArray data = qstrcmp(part, APart) == 0 ? AData : DefaultXlsxPart(part);
        zip.AddFile(part, data.constData(), data.size());
    }
    // A ZIP archive ends with a directory of its entries, so the writer is finished only after the
    // last part is added and before the bytes are returned.
    zip.Finish();
    return package;
}

void gmFuzzLoadXlsxPart(const uint8_t* AData, size_t ASize, const char* APart)
{
    // fromRawData wraps the input without copying it. That is enough here, because the bytes are
    // needed only until the package has been built.
    const QByteArray package =
        gmFuzzXlsxPackage(APart, QByteArray::fromRawData(reinterpret_cast<const char*>(AData), qsizetype(ASize)));
    gmFuzzLoadWorkbook(reinterpret_cast<const uint8_t*>(package.constData()), size_t(package.size()),
                       TgmSpreadSheetXLSXFormat::Class());
}
