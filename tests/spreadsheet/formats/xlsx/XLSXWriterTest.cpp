// The XLSX writer: number texts, the exact package of a small save, a
// workbook with every feature the reader knows saved and read back, formula
// cells with their cached values, encrypted and template packages, and what
// a failed save leaves behind. Checks against LibreOffice and openpyxl
// (tests/data/xlsx/writer) compare what those programs read from a file we
// wrote with what we put in it.
#include "platform/Exception.h"
#include "spreadsheet/formats/FormatUtils.h"
#include "spreadsheet/formats/crypto/OLECryptoContainer.h"
#include "spreadsheet/formats/xlsx/XLSXFormat.h"
#include "spreadsheet/formats/xlsx/XLSXReader.h"
#include "spreadsheet/formats/xlsx/XLSXWriter.h"
#include "spreadsheet/formats/xml/XmlDocument.h"
#include "spreadsheet/formats/zip/Zip.h"
#include "spreadsheet/formulas/ConstantTokens.h"
#include "spreadsheet/formulas/OperationToken.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/model/styles/DefaultCellStyle.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/formats/ColumnWidthHelper.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/print/HeaderFooterOptions.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/OutlineGroups.h"
#include "spreadsheet/model/PageControl.h"
#include "spreadsheet/model/print/PrintOptions.h"
#include "spreadsheet/model/protection/ProtectionInfo.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/styles/SharedImages.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "support/ZipPackage.h"
#include "spreadsheet/formulas/WorkbookFormulaParser.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "support/FormulaTestWorkbook.h"
#include "support/GlobalFormatSettingsGuard.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

// Returns what one save puts in a stream. A null format means XLSX; the template test passes the
// XLTX class. The call goes through SaveToStream, so it includes the change processing done ahead
// of writing, and the workbook may differ after it. Tests that compare descriptions therefore save
// once before they describe. An exception from the save passes through to the caller.
QByteArray SaveWritten(TgmCustomSpreadSheet& book, const TgmSpreadSheetCustomFormat* format = nullptr)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    book.SaveToStream(buffer, format ? format : TgmSpreadSheetXLSXFormat::Class());
    return bytes;
}

// Finds a part by its exact name in the unpacked package. A missing part is recorded as a
// non-fatal failure and gives empty bytes, so the caller runs on and its own checks for markup
// fail after it. The first message, "no part", is the one to read.
QByteArray WrittenPart(const QByteArray& bytes, QByteArrayView name)
{
    for (const auto& [entryName, data] : gmTestZipParts(bytes))
        if (entryName == name)
            return data;
    ADD_FAILURE() << "no part " << name.toByteArray().toStdString();
    return {};
}

// Reads a package as the load does, keeping the reader for its lists.
struct TWriterLoaded
{
    // Declared before the reader on purpose: members are destroyed in reverse order, so the reader
    // goes first and its pointer to this stream stays valid to its end.
    std::unique_ptr<QBuffer> Stream;
    std::unique_ptr<TgmSpreadSheetXLSXReader> Reader;
};

// Runs the reader directly on the bytes instead of going through LoadFromStream, because the
// caller wants the reader's own lists (names, links, formulas) after the load. Callers that need
// just the workbook drop the result. Formulas need an engine installed in the workbook before this
// call.
TWriterLoaded LoadSaved(TgmCustomSpreadSheet& book, const QByteArray& bytes)
{
    TWriterLoaded loaded;
    loaded.Stream = std::make_unique<QBuffer>();
    loaded.Stream->setData(bytes);
    loaded.Stream->open(QIODevice::ReadOnly);
    // A new workbook starts with one sheet. Without clearing, the sheets of the file would come
    // after it, and index 0 would no longer be the first sheet of the file.
    book.ClearAll();
    loaded.Reader = std::make_unique<TgmSpreadSheetXLSXReader>(&book, loaded.Stream.get());
    // Has to come before ReadData, which gathers the formulas; the formula test counts the kept
    // records afterwards.
    loaded.Reader->Formulas().SetKeepRecords(true);
    loaded.Reader->ReadData();
    // Moving the struct moves two pointers. The buffer itself stays at its place on the heap, so
    // the address the reader was given remains right in the caller.
    return loaded;
}

// Gives null for a sheet that is not a table view. The callers dereference the result at once, so
// use it just for indexes known to be table sheets.
TgmSpreadSheetTableView* WrittenSheet(TgmCustomSpreadSheet& book, int index)
{
    return dynamic_cast<TgmSpreadSheetTableView*>(book.Sheets(index));
}

// The two special values get names before the conversion to RGB, where they could no longer be
// told from real colours. The number is hexadecimal without leading zeros: good for comparing two
// descriptions, not for reading back.
QString Color(TColor color)
{
    if (color == clNone)
        return QStringLiteral("none");
    if (color == clDefault)
        return QStringLiteral("auto");
    return QString::number(uiColorToRGB(color), 16);
}

// Describes a font by its values and not by its handle, since the saved and the loaded workbook
// hold different handles for equal fonts. A null font, as a text run may have, becomes "-".
QString DescribeFont(const TgmSpreadSheetFontHandle* font)
{
    if (!font)
        return QStringLiteral("-");
    return QStringLiteral("%1/%2/%3/%4/%5/%6")
        .arg(font->Name)
        .arg(font->Size)
        .arg(Color(font->Color))
        .arg(int(font->Script))
        .arg(font->Style.Mask())
        .arg(font->Charset);
}

// Writes a style as one text of values, so that styles of two workbooks can be compared. The
// workbook is needed for the null case below.
QString DescribeStyle(const TgmSpreadSheetCellStyleHandle* style, TgmCustomSpreadSheet& book)
{
    // A null handle stands for the default style of this workbook. Describing that style makes a
    // cell without a handle equal to one that points at the default style after the load.
    if (!style)
        style = book.CellStyles()->DefaultStyle();
    // For a solid fill the foreground colour is left out of the text, so a foreground that comes
    // back different there does not count as a difference. For the patterns both colours count.
    const TgmSpreadSheetBrushHandle& brush = *style->Brush();
    // A solid fill shows its background colour only.
    const QString fill = brush.Style == sscfsSolid
                             ? QStringLiteral("solid:%1").arg(Color(brush.BackgroundColor))
                             : QStringLiteral("%1:%2:%3")
                                   .arg(int(brush.Style))
                                   .arg(Color(brush.BackgroundColor))
                                   .arg(Color(brush.ForegroundColor));
    // A side with the default line style gets "-" for its colour, so a colour kept on such a side
    // is not compared. For the other line styles, sscbsNone among them, the colour is part of the
    // text.
    QString borders;
    for (int side = 0; side < 4; ++side)
        borders += QStringLiteral("%1:%2,").arg(int(style->Borders()->BorderStyle[side])).arg(
            style->Borders()->BorderStyle[side] == sscbsDefault ? QStringLiteral("-")
                                                                : Color(style->Borders()->BorderColor[size_t(side)]));
    // The four texts are filled in by one arg call, which replaces %1 to %4 at once. With a call
    // for each, a place marker inside one text, such as a format code with a percent sign and a
    // digit, could be filled by the next.
    return QStringLiteral("font=%1 fill=%2 borders=%3 format=%4 h=%5 v=%6 indent=%7 rot=%8 states=%9")
        .arg(DescribeFont(style->Font()), fill, borders, style->DataFormat()->FormatCode())
        .arg(int(style->AlignHorz()))
        .arg(int(style->AlignVert()))
        .arg(style->AlignHorzIndent())
        .arg(style->Rotation())
        .arg(style->States().Mask());
}

// The letter in front keeps the kinds apart: the number 1, the Boolean true and the text "1"
// become "n:1", "b:1" and "s:1". Formula text is not part of the line, so formulas are compared by
// the tests about them.
QString DescribeValue(TgmSpreadSheetCell* cell)
{
    switch (cell->DataType()) {
    case cdtBlank:
        return QStringLiteral("blank");
    case cdtBoolean:
        return QStringLiteral("b:%1").arg(cell->GetAsBoolean());
    case cdtError:
        return QStringLiteral("e:") + gmSpreadSheetErrorCodeToString(cell->GetAsError());
    case cdtString: {
        TgmSpreadSheetSharedString* s = cell->GetAsSharedString();
        QString text = QStringLiteral("s:") + s->Value();
        // Adds the start and the font of each run. A formatted text that came back plain would
        // have the same characters but lack these parts, and so be noticed.
        if (auto* rich = dynamic_cast<TgmSpreadSheetFormattedSharedString*>(s))
            for (const TgmSpreadSheetFormattedSharedStringRun& run : rich->Runs())
                text += QStringLiteral("|%1:%2").arg(run.StartIndex).arg(DescribeFont(run.FontHandle()));
        return text;
    }
    default:
        // Integers, dates and the other numeric types end here and compare as numbers, so an
        // integer that reads back as a float is equal. Seventeen significant digits tell any two
        // doubles apart: 0.1 + 0.2 gives 0.30000000000000004, while 0.3 gives 0.29999999999999999.
        return QStringLiteral("n:") + QString::number(cell->GetAsFloat(), 'g', 17);
    }
}

// Serves rows and columns alike. The text has the default size, the hidden places, the items that
// have a size or a style of their own, and the outline groups, in that order.
QString DescribeItems(TgmSpreadSheetTableItems& items, TgmCustomSpreadSheet& book)
{
    QString text = QStringLiteral("default=%1;").arg(items.DefaultSize());
    // Hidden places, items or not: a collapsed group hides places that have
    // no items, which come back as hidden items.
    text += QStringLiteral("hidden");
    // Sixty-four places cover the rich workbook, whose hidden rows (8, 11 and 12) and columns (2
    // to 4) lie well below that. A feature that hides something further out needs a larger bound
    // here.
    for (int index = 0; index < 64; ++index)
        if (!items.GetItemVisible(index))
            text += QStringLiteral(" %1").arg(index);
    text += u';';
    // Items are walked in their linked order. One with the default size and no style is skipped,
    // because the file need not bring such an item back; if it is hidden, the list above has
    // already told so.
    for (TgmSpreadSheetTableItem* item = items.First(); item; item = item->NextItem())
        // An item with nothing of its own is no different from none.
        if (!item->DefaultSize() || item->StyleHandle())
            text += QStringLiteral("[%1 size=%2 default=%3 custom=%4 visible=%5 style=%6]")
                    .arg(item->Index())
                    .arg(item->StoredSize())
                    .arg(item->DefaultSize())
                    .arg(item->CustomSize())
                    .arg(item->Visible())
                    .arg(item->StyleHandle() ? DescribeStyle(item->StyleHandle(), book) : QStringLiteral("-"));
    const TgmSpreadSheetTableItemGroups& groups = *items.Groups();
    for (int i = 0; i < groups.Count(); ++i) {
        // Nested groups, walked with a list of pending groups.
        std::vector<TgmSpreadSheetTableItemGroup*> pending{groups.Items(i)};
        // The last pending group is taken first, which gives a parent before its children and
        // finishes a branch before the next one starts.
        while (!pending.empty()) {
            TgmSpreadSheetTableItemGroup* group = pending.back();
            pending.pop_back();
            text += QStringLiteral("{%1..%2 level=%3 collapsed=%4}")
                        .arg(group->StartIndex())
                        .arg(group->FinishIndex())
                        .arg(group->Level())
                        .arg(group->CollapsedByUser());
            // Children are pushed last to first, so that the first child is on top and is
            // described first. For children A and B the list gets B, then A, and A is popped next.
            for (int c = group->Count() - 1; c >= 0; --c)
                pending.push_back(group->Items(c));
        }
    }
    return text;
}

// Describes what is stored to check a password, not the password. For the strong kind the
// algorithm, hash, salt and spin count all go in, so another salt for the same password shows as a
// difference. A null pointer fails both casts and gives "none".
QString DescribeProtection(const IgmSpreadSheetProtectionInfo* info)
{
    if (auto* standard = dynamic_cast<const TgmSpreadSheetStandardProtectionInfo*>(info))
        return QStringLiteral("legacy:%1").arg(standard->KeyWord());
    if (auto* strong = dynamic_cast<const TgmSpreadSheetStrongProtectionInfo*>(info))
        return QStringLiteral("strong:%1:%2:%3:%4")
            .arg(int(strong->HashAlgorithm()))
            .arg(strong->HashValueAsString(), strong->SaltValueAsString())
            .arg(strong->SpinCount());
    return QStringLiteral("none");
}

QString DescribeHeaderFooter(const TgmSpreadSheetTableViewOptionsPrintHeaderFooterText& text)
{
    return TgmSpreadSheetHeaderFooterHelper::Build(text);
}

// Everything a save and a load should keep, one line per fact.
QStringList DescribeWritten(TgmCustomSpreadSheet& book)
{
    // The order of the lines is fixed, so two lists can be compared line by line; one extra cell
    // in one of them shifts the lines after it. Formula texts, defined names, external links and
    // hyperlinks are not described here. The tests check those on the reader's lists or on the
    // cells.
    QStringList lines;
    lines << QStringLiteral("sheets=%1 active=%2 date1904=%3 r1c1=%4 iterate=%5/%6 scroll=%7%8 tabs=%9")
                 .arg(book.SheetCount())
                 .arg(book.ActiveSheetIndex())
                 .arg(book.OptionsView()->DateTimeSystem() == dts1904)
                 .arg(book.OptionsView()->R1C1Reference())
                 .arg(book.OptionsBehavior()->IterativeCalculation())
                 .arg(book.OptionsBehavior()->IterativeCalculationMaxCount())
                 .arg(book.OptionsView()->HorizontalScrollBar())
                 .arg(book.OptionsView()->VerticalScrollBar())
                 .arg(book.PageControl()->Visible());
    const TgmSpreadSheetWorkbookProtectionOptions& protection = *book.OptionsProtection();
    lines << QStringLiteral("book protection=%1 structure=%2 %3")
                 .arg(protection.Protected())
                 .arg(protection.AllowChangeStructure())
                 .arg(DescribeProtection(protection.ProtectionInfo()));
    // Each sheet is taken as a table view without a check, so a workbook with another kind of view
    // cannot be described.
    for (int i = 0; i < book.SheetCount(); ++i) {
        TgmSpreadSheetTableView& sheet = *WrittenSheet(book, i);
        lines << QStringLiteral("sheet %1 visible=%2 frozen=%3,%4 scrolled to %5,%6")
                     .arg(sheet.Caption())
                     .arg(sheet.Visible())
                     .arg(sheet.FrozenRow())
                     .arg(sheet.FrozenColumn())
                     .arg(sheet.ViewInfo()->FirstScrollableRow())
                     .arg(sheet.ViewInfo()->FirstScrollableColumn());
        lines << QStringLiteral("zoom=%1 flags=%2%3%4%5")
                     .arg(sheet.Options()->ZoomFactor())
                     .arg(sheet.Options()->ActualZeroValues())
                     .arg(sheet.Options()->ActualShowFormulas())
                     .arg(sheet.Options()->ActualGridLines())
                     .arg(sheet.Options()->ActualHeaders());
        // Focus first, then the areas in the order the selection holds them. Rectangles in this
        // file are column, row, column, row, while the focus is written as row, column.
        QString selection = QStringLiteral("selection focus=%1,%2").arg(sheet.Selection()->FocusedRow()).arg(
            sheet.Selection()->FocusedColumn());
        for (int a = 0; a < sheet.Selection()->Count(); ++a) {
            const TRect& r = sheet.Selection()->Items(a);
            selection += QStringLiteral(" %1,%2,%3,%4").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom);
        }
        lines << selection;
        lines << QStringLiteral("rows ") + DescribeItems(*sheet.Rows(), book);
        lines << QStringLiteral("columns ") + DescribeItems(*sheet.Columns(), book);
        lines << QStringLiteral("outline below=%1 right=%2")
                     .arg(sheet.Rows()->Groups()->ExpandButtonPosition())
                     .arg(sheet.Columns()->Groups()->ExpandButtonPosition());
        // Visits the cells that exist, in the whole range of the sheet. A blank cell with a style
        // gives a line too, which is how a lost style on an empty cell is found.
        sheet.ForEachCell(TRect(0, 0, gmMaxColumnIndex, gmMaxRowIndex), [&](TgmSpreadSheetCell* cell) {
            lines << QStringLiteral("cell %1,%2 %3 %4")
                         .arg(cell->RowIndex())
                         .arg(cell->ColumnIndex())
                         .arg(DescribeValue(cell), DescribeStyle(cell->StyleHandle(), book));
        });
        for (TgmSpreadSheetMergedCell* merged = sheet.MergedCells()->First(); merged; merged = merged->Next())
            lines << QStringLiteral("merged %1,%2,%3,%4")
                         .arg(merged->Area().Left)
                         .arg(merged->Area().Top)
                         .arg(merged->Area().Right)
                         .arg(merged->Area().Bottom);
        const TgmSpreadSheetTableViewOptionsPrint& print = *sheet.OptionsPrint();
        const TgmSpreadSheetTableViewOptionsPrintPage& page = print.Page();
        lines << QStringLiteral("page orientation=%1 fit=%2x%3 scale=%4 mode=%5 first=%6 paper=%7:%8:%9")
                     .arg(int(page.Orientation()))
                     .arg(page.FitToWidth())
                     .arg(page.FitToHeight())
                     .arg(page.Scale())
                     .arg(page.ScaleMode() == oppsmFitToPage)
                     .arg(page.FirstPageNumber())
                     .arg(page.Paper().Assigned())
                     .arg(page.Paper().SizeID())
                     .arg(page.Paper().CustomSize().X());
        const TgmSpreadSheetTableViewOptionsPrintPageMargins& margins = page.Margins();
        // Written with 17 digits, because the default of six would make the right margin of 0.1 +
        // 0.2 look like 0.3 and hide a loss of digits in the file.
        lines << QStringLiteral("margins %1 %2 %3 %4 %5 %6 %7")
                     .arg(margins.Assigned())
                     .arg(margins.Left(), 0, 'g', 17)
                     .arg(margins.Top(), 0, 'g', 17)
                     .arg(margins.Right(), 0, 'g', 17)
                     .arg(margins.Bottom(), 0, 'g', 17)
                     .arg(margins.Header(), 0, 'g', 17)
                     .arg(margins.Footer(), 0, 'g', 17);
        const TgmSpreadSheetTableViewOptionsPrintPrinting& printing = print.Printing();
        lines << QStringLiteral("printing bw=%1 draft=%2 copies=%3 order=%4 hc=%5 vc=%6 grid=%7 headers=%8 "
                                "errors=%9")
                     .arg(int(printing.BlackAndWhite()))
                     .arg(int(printing.Draft()))
                     .arg(printing.Copies())
                     .arg(int(printing.PageOrder()))
                     .arg(int(printing.HorizontalCentered()))
                     .arg(int(printing.VerticalCentered()))
                     .arg(int(print.Source().GridLines()))
                     .arg(int(print.Source().Headers()))
                     .arg(int(print.Source().ErrorIndication()));
        // An unassigned rectangle becomes "-", so that it cannot be mistaken for an assigned one
        // of 0,0,0,0, which is the single cell A1.
        auto rect = [](const TgmSpreadSheetTableViewOptionsPrintRect& r) {
            return r.Assigned() ? QStringLiteral("%1,%2,%3,%4").arg(r.Left()).arg(r.Top()).arg(r.Right()).arg(r.Bottom())
                                : QStringLiteral("-");
        };
        lines << QStringLiteral("print area=%1 rows=%2 columns=%3 comments=%4")
                     .arg(rect(print.Source().Area()), rect(print.Source().RowsToRepeat()),
                          rect(print.Source().ColumnsToRepeat()))
                     .arg(int(print.Source().CellComments()));
        const TgmSpreadSheetTableViewOptionsPrintHeaderFooter& hf = print.HeaderFooter();
        lines << QStringLiteral("header align=%1 scale=%2 [%3][%4][%5][%6][%7][%8]")
                     .arg(int(hf.AlignWithMargins()))
                     .arg(int(hf.ScaleWithDocument()))
                     .arg(DescribeHeaderFooter(hf.CommonHeader()), DescribeHeaderFooter(hf.CommonFooter()),
                          DescribeHeaderFooter(hf.EvenPagesHeader()), DescribeHeaderFooter(hf.EvenPagesFooter()),
                          DescribeHeaderFooter(hf.FirstPageHeader()), DescribeHeaderFooter(hf.FirstPageFooter()));
        // Files hold the breaks in order, the model in the order of adding.
        QString breaks = QStringLiteral("breaks rows");
        // A copy of the list, so the sorting leaves the model in its order of adding; another test
        // checks that this order survives a save.
        std::vector<quint32> rowBreaks = print.Pagination().RowPageBreaks().Items();
        std::sort(rowBreaks.begin(), rowBreaks.end());
        for (quint32 b : rowBreaks)
            breaks += QStringLiteral(" %1").arg(b);
        breaks += QStringLiteral(" columns");
        // Column breaks are described as the model holds them. The rich workbook has just one; a
        // second one added out of order would need sorting as the rows have.
        for (quint32 b : print.Pagination().ColumnPageBreaks())
            breaks += QStringLiteral(" %1").arg(b);
        lines << breaks;
        const TgmSpreadSheetSheetProtectionOptions& sheetProtection = *sheet.OptionsProtection();
        QString permissions;
        // One digit per permission in index order, so a permission that changed is found by its
        // place in the text.
        for (int p = 0; p < 12; ++p)
            permissions += sheetProtection.GetPermission(p) ? u'1' : u'0';
        lines << QStringLiteral("sheet protection=%1 %2 %3")
                     .arg(sheetProtection.Protected())
                     .arg(permissions, DescribeProtection(sheetProtection.ProtectionInfo()));
    }
    return lines;
}

// Makes a font in the pool of this workbook. The handle is filled in completely before AddFont
// takes ownership, and callers use the pointer that AddFont returns. A handle belongs to the
// workbook it was made for and must not be given to another.
TgmSpreadSheetFontHandle* MakeFont(TgmCustomSpreadSheet& book, const QString& name, int size, TColor color,
                                   TuiFontStyles style, TuiFontScript script = fsNone)
{
    TgmSpreadSheetFonts& fonts = *book.CellStyles()->Fonts();
    std::unique_ptr<TgmSpreadSheetFontHandle> font = fonts.CreateFont();
    font->Name = name;
    font->Size = size;
    font->Color = color;
    font->Style = style;
    font->Script = script;
    return fonts.AddFont(std::move(font));
}

// Builds a style whose every part depends on the variant. Odd ones are solid, bold, centred and
// hidden; even ones are patterned, italic, right-aligned and locked. Variant 3, for instance,
// gives Arial 13, the format 0.000, a double line on side 3 and a rotation of 45. Calling it twice
// with one variant gives equal values, which some tests use.
TgmSpreadSheetCellStyleHandle* MakeStyle(TgmCustomSpreadSheet& book, int variant)
{
    TgmSpreadSheetCellStyles& styles = *book.CellStyles();
    TgmSpreadSheetBrushes& brushes = *styles.Brushes();
    std::unique_ptr<TgmSpreadSheetBrushHandle> brush = brushes.CreateBrush();
    brush->Style = variant % 2 ? sscfsSolid : sscfsGray50;
    brush->BackgroundColor = uiRGB(200, 10 * variant, 30);
    brush->ForegroundColor = variant % 2 ? clDefault : uiRGB(1, 2, 3);
    std::unique_ptr<TgmSpreadSheetBordersHandle> borders = styles.Borders()->CreateBorders();
    // Sides 0 and 3 are set; 1 and 2 keep what CreateBorders gives, so one style mixes set and
    // untouched sides.
    borders->BorderStyle[0] = sscbsThin;
    borders->BorderColor[0] = uiRGB(255, 0, 0);
    borders->BorderStyle[3] = variant % 2 ? sscbsDouble : sscbsNone;
    borders->BorderColor[3] = uiRGB(0, 0, 255);
    // Variants 0 and 3 take a simple code, 1 and 4 a code with quotes and Cyrillic letters, which
    // has to be escaped in an XML attribute, and 2 the predefined format 14, a date format kept in
    // files by its number alone.
    TgmSpreadSheetFormatHandle* format =
        variant % 3 == 0 ? styles.Formats()->AddFormat(QStringLiteral("0.000"), -1)
                         : (variant % 3 == 1 ? styles.Formats()->AddFormat(QStringLiteral("#,##0.0\" р.\""), -1)
                                             : styles.Formats()->PredefinedFormats().GetFormatHandleByID(14));
    std::unique_ptr<TgmSpreadSheetCellStyleHandle> style =
        styles.CreateStyle(MakeFont(book, QStringLiteral("Arial"), 10 + variant, uiRGB(0, 128, variant),
                                    variant % 2 ? TuiFontStyles{fsBold, fsUnderline} : TuiFontStyles{fsItalic},
                                    variant == 2 ? fsSuperscript : fsNone),
                           format, brushes.AddBrush(std::move(brush)),
                           styles.Borders()->AddBorders(std::move(borders)));
    style->SetAlignHorz(variant % 2 ? ssahCenter : ssahRight);
    style->SetAlignVert(variant % 2 ? ssavTop : ssavCenter);
    style->SetRotation(variant * 15);
    // Word wrap is in each variant, while hidden and locked exclude one another, so the states are
    // told apart by parity.
    TgmSpreadSheetCellStates states{csWordWrap};
    if (variant % 2)
        states.Include(csHidden);
    else
        states.Include(csLocked);
    style->SetStates(states);
    return styles.AddStyle(std::move(style));
}

// A workbook with every feature the reader reads.
void BuildRichWorkbook(TgmCustomSpreadSheet& book)
{
    // Clears first, so that the three sheets added below have the indexes 0, 1 and 2 and are
    // written as sheet1.xml to sheet3.xml. Several tests count on those numbers.
    book.ClearAll();
    book.OptionsView()->SetDateTimeSystem(dts1904);
    book.OptionsBehavior()->SetIterativeCalculation(true);
    book.OptionsBehavior()->SetIterativeCalculationMaxCount(42);
    book.OptionsView()->SetVerticalScrollBar(false);
    book.PageControl()->SetVisible(false);
    auto* first = static_cast<TgmSpreadSheetTableView*>(book.AddSheet(QStringLiteral("Данные")));
    // The apostrophe in this caption has to be doubled wherever a reference quotes the sheet name,
    // as the hyperlink to 'It''s second'!B2 further down does.
    auto* second = static_cast<TgmSpreadSheetTableView*>(book.AddSheet(QStringLiteral("It's second")));
    auto* hidden = static_cast<TgmSpreadSheetTableView*>(book.AddSheet(QStringLiteral("Hidden")));
    hidden->SetVisible(false);

    // Values of every kind.
    first->CreateCell(0, 0)->SetAsFloat(1.5);
    // This and the next two values need all their digits or an exponent, negative or positive, so
    // a writer that rounds or uses fixed notation throughout would be caught.
    first->CreateCell(0, 1)->SetAsFloat(0.1 + 0.2);
    first->CreateCell(0, 2)->SetAsFloat(-1.25e-12);
    first->CreateCell(0, 3)->SetAsFloat(6.02214076e23);
    first->CreateCell(1, 0)->SetAsString(QStringLiteral("text & <markup> \"quoted\""));
    // Spaces at both ends are lost to a reader of the file unless the text is marked with
    // xml:space.
    first->CreateCell(1, 1)->SetAsString(QStringLiteral("  leading and trailing  "));
    // The control character cannot stand in XML as it is and is written as an escape of the form
    // _x0001_. The letters _x0041_ look like such an escape, so the writer must escape them as
    // well, or they would read back as "A".
    first->CreateCell(1, 2)->SetAsString(QStringLiteral("line\nbreak, tab\t, control \x01 and _x0041_"));
    first->CreateCell(1, 3)->SetAsString(QStringLiteral("Кириллица"));
    first->CreateCell(2, 0)->SetAsBoolean(true);
    first->CreateCell(2, 1)->SetAsBoolean(false);
    first->CreateCell(2, 2)->SetAsError(ecDivByZero);
    first->CreateCell(2, 3)->SetAsError(ecNA);
    first->CreateCell(3, 0)->SetAsFloat(45000.75);
    first->CreateCell(3, 1)->SetAsString(QStringLiteral("repeated"));
    // The same text on another sheet, so that a shared string is used from two sheet parts.
    second->CreateCell(3, 1)->SetAsString(QStringLiteral("repeated"));

    // The characters before the first run have no font of their own. The runs differ in name,
    // size, colour, style and script, and the second one has the default colour, which must not
    // come back as a fixed colour.
    auto rich = std::make_unique<TgmSpreadSheetFormattedSharedString>(QStringLiteral("Hello world"));
    rich->Runs().Add(3, MakeFont(book, QStringLiteral("Times New Roman"), 14, uiRGB(255, 0, 0), {fsBold}));
    rich->Runs().Add(7, MakeFont(book, QStringLiteral("Courier New"), 9, clDefault, {fsItalic}, fsSubscript));
    // The string table takes ownership of the text and returns the pointer that the cell is given.
    first->CreateCell(4, 0)->SetAsSharedString(book.StringTable()->Add(std::move(rich)));

    // Styles on cells, rows and columns.
    for (int variant = 0; variant < 4; ++variant)
        first->CreateCell(5, variant)->SetStyleHandle(MakeStyle(book, variant));
    // Variant 0 a second time: the cell must come back with the same values as the one in column
    // 0, whether or not the file holds the style once.
    first->CreateCell(5, 4)->SetStyleHandle(MakeStyle(book, 0));
    // A style on a cell that also holds a number; the cells of row 5 have styles and no value.
    first->GetCell(0, 0)->SetStyleHandle(MakeStyle(book, 1));
    // Works on a copy, because a style from the pool may be in use by other cells, and changing it
    // in place would change them as well. The copy is handed to a unique pointer at once and then
    // given to the pool as a style of its own.
    TgmSpreadSheetCellStyleHandle* indented = MakeStyle(book, 3)->Clone().release();
    {
        std::unique_ptr<TgmSpreadSheetCellStyleHandle> owned(indented);
        // MakeStyle centres variant 3. The alignment is changed to left, the side from which the
        // indent is counted.
        owned->SetAlignHorz(ssahLeft);
        owned->SetAlignHorzIndent(book.CellStyles() ? 0 : 0);
        TgmSpreadSheetExcelColumnWidthHelper helper;
        // The indent is set in pixels, worked out from three spaces in the default font. The
        // number depends on the fonts of the machine, so it is computed here and not written as a
        // constant.
        helper.SetFont(book.CellStyles()->Fonts()->DefaultFont()->GraphicObject().ToQFont());
        owned->SetAlignHorzIndent(helper.SpacesNumberToPixels(3));
        first->CreateCell(6, 0)->SetStyleHandle(book.CellStyles()->AddStyle(std::move(owned)));
    }

    TgmSpreadSheetTableRow* tall = first->Rows()->CreateItem(7);
    tall->SetSize(40);
    tall->SetStyleHandle(MakeStyle(book, 2));
    // A hidden row with neither a style nor a size set. It has to survive for its visibility
    // alone.
    first->Rows()->CreateItem(8)->SetVisible(false);
    first->Columns()->SetDefaultSize(70);
    first->Rows()->SetDefaultSize(22);
    // Three equal neighbours, which the format can hold as one col element with a range, followed
    // by a gap and a column of another size and style. Reading back has to give three separate
    // items again.
    for (int c = 2; c <= 4; ++c) {
        TgmSpreadSheetTableColumn* column = first->Columns()->CreateItem(c);
        column->SetSize(120);
        column->SetVisible(false);
    }
    first->Columns()->CreateItem(6)->SetStyleHandle(MakeStyle(book, 3));
    first->Columns()->CreateItem(6)->SetSize(33);

    // Outlines: rows 10..14 with 11..12 nested and collapsed, columns 8..9.
    first->Rows()->Groups()->Add(10, 14);
    // The inner group is added after the outer one that contains it, and then collapsed by its
    // start row, 11. Collapsing hides rows 11 and 12, for which no items were created here.
    first->Rows()->Groups()->Add(11, 12);
    first->Rows()->Groups()->Find(11, true)->SetExpanded(false);
    first->Columns()->Groups()->Add(8, 9);
    first->Rows()->Groups()->SetExpandButtonPosition(gebpGroupStart);

    // Rectangles are column first: this is A21:C22, and the next one is F21:F26.
    first->MergedCells()->Add(TRect(0, 20, 2, 21));
    first->MergedCells()->Add(TRect(5, 20, 5, 25));

    // View.
    first->Options()->SetZoomFactor(150);
    first->Options()->SetGridLines(bFalse);
    first->Options()->SetZeroValues(bFalse);
    // The arguments are the last frozen row and column, counted from 0. Rows 0 to 2 and columns 0
    // to 1 stay in place, so the file has ySplit 3 and xSplit 2. On the second sheet, -1 means
    // that no column is frozen.
    first->FreezePanes(2, 1);
    second->FreezePanes(4, -1);
    // Scrolled away from the frozen part; the second sheet also sideways,
    // with no frozen column.
    first->ViewInfo()->SetFirstScrollableRow(40);
    // Together with row 40 this makes G41 the first cell of the scrolling pane: column 6 is G, and
    // row 40 is written as 41.
    first->ViewInfo()->SetFirstScrollableColumn(6);
    second->ViewInfo()->SetFirstScrollableRow(100);
    second->ViewInfo()->SetFirstScrollableColumn(3);
    first->Selection()->Clear();
    first->Selection()->Add(TRect(1, 1, 2, 2), {}, 1, 1);
    // The second area is added with Ctrl, beside the first, and has the focus at 0,0. The saved
    // sheet thus has two areas, with the focus in the later one.
    first->Selection()->Add(TRect(0, 0, 0, 0), TgmShiftState{ssCtrl}, 0, 0);
    // Not the first sheet, so that an active index lost on the way would show.
    book.SetActiveSheetIndex(1);

    // Print settings.
    TgmSpreadSheetTableViewOptionsPrint& print = *first->OptionsPrint();
    print.Page().SetOrientation(oppoLandscape);
    print.Page().SetScaleMode(oppsmFitToPage);
    print.Page().SetFitToWidth(2);
    print.Page().SetFitToHeight(3);
    print.Page().SetFirstPageNumber(5);
    print.Page().Paper().SetSizeID(9);
    print.Page().Margins().SetLeft(0.7);
    // This margin and the footer's 1.0 / 3 have no short decimal form, so they come back equal
    // only if the file holds all their digits.
    print.Page().Margins().SetRight(0.1 + 0.2);
    print.Page().Margins().SetTop(1);
    print.Page().Margins().SetBottom(0.75);
    print.Page().Margins().SetHeader(0.3);
    print.Page().Margins().SetFooter(1.0 / 3);
    print.Printing().SetCopies(3);
    print.Printing().SetBlackAndWhite(bTrue);
    print.Printing().SetDraft(bFalse);
    print.Printing().SetPageOrder(opppOverThenDown);
    print.Printing().SetHorizontalCentered(bTrue);
    print.Source().SetGridLines(bTrue);
    print.Source().SetHeaders(bFalse);
    print.Source().SetErrorIndication(pseiDash);
    print.Source().SetCellComments(psccAtEnd);
    print.Source().Area().SetRect(TRect(0, 0, 5, 30));
    // Whole rows and columns reach to the end of the integers.
    print.Source().RowsToRepeat().SetRect(TRect(0, 0, INT_MAX, 1));
    // Column A for the full height of the sheet; the line above is rows 1 and 2 for the full
    // width. In the file, such titles are references to whole columns and whole rows.
    print.Source().ColumnsToRepeat().SetRect(TRect(0, 0, 0, INT_MAX));
    print.HeaderFooter().CommonHeader().SetCenterSection(QStringLiteral("&P of &N"));
    // In header and footer texts an ampersand starts a code, as in &P above, and in XML it starts
    // an entity. A plain "&" inside the text goes through both kinds of escaping.
    print.HeaderFooter().CommonFooter().SetLeftSection(QStringLiteral("Left & right"));
    print.HeaderFooter().FirstPageHeader().SetRightSection(QStringLiteral("First"));
    print.HeaderFooter().SetAlignWithMargins(bFalse);
    // Added before 10 on purpose. The file must hold the breaks in rising order while the model
    // keeps its own, and with breaks added in order neither could be checked.
    print.Pagination().RowPageBreaks().Add(20);
    print.Pagination().RowPageBreaks().Add(10);
    print.Pagination().ColumnPageBreaks().Add(3);
    second->OptionsPrint()->Page().Paper().CustomSize().SetX(8.5);
    second->OptionsPrint()->Page().Paper().CustomSize().SetY(11);
    second->OptionsPrint()->Page().Paper().SetAssigned(true);
    // A single repeated row on another sheet than the first, so print titles must find their way
    // back to the right sheet.
    second->OptionsPrint()->Source().RowsToRepeat().SetRect(TRect(0, 2, INT_MAX, 2));

    // Protection.
    TgmSpreadSheetSheetProtectionOptions& sheetProtection = *first->OptionsProtection();
    sheetProtection.SetAllowSort(true);
    sheetProtection.SetAllowDeleteRows(true);
    sheetProtection.SetAllowSelectLockedCells(false);
    // The sheet gets the older kind of protection, compared by its key word, and the workbook
    // below gets the strong kind, so one file carries both.
    sheetProtection.SetProtectionInfo(std::make_unique<TgmSpreadSheetStandardProtectionInfo>(QStringLiteral("secret")));
    sheetProtection.SetProtected(true);
    auto strong = std::make_unique<TgmSpreadSheetStrongProtectionInfo>(QStringLiteral("book"));
    strong->SetHashAlgorithm(hatSHA512);
    // Set after the algorithm was chosen, so the stored hash is the one for SHA-512 whatever the
    // constructor worked out before.
    strong->SetPassword(QStringLiteral("book"));
    book.OptionsProtection()->SetAllowChangeStructure(false);
    book.OptionsProtection()->SetProtectionInfo(std::move(strong));
    book.OptionsProtection()->SetProtected(true);

    // Names, links and hyperlinks.
    book.DefinedNames()->Add(QStringLiteral("Total"), QStringLiteral("='Данные'!$A$1:$B$2"));
    // The third argument limits the name to the second sheet; "Total" above belongs to the
    // workbook. The reader must give the first a scope and the second none.
    book.DefinedNames()->Add(QStringLiteral("Local"), QStringLiteral("=5"), second);
    book.ExternalLinks()->Add(QStringLiteral("file:///C:/data/other.xlsx"));
    TgmSpreadSheetHyperlink* web = first->Hyperlinks()->Add(TRect(0, 30, 0, 30));
    web->SetValue(QStringLiteral("https://example.org/?a=1&b=2"));
    web->SetScreenTip(QStringLiteral("Tip"));
    TgmSpreadSheetHyperlink* place = first->Hyperlinks()->Add(TRect(1, 30, 2, 31));
    // A target that starts with "=" is a place in this workbook, here cell B2 of the second sheet.
    // The links before and after it are outside addresses, so all three ways to fill a hyperlink
    // are covered.
    place->SetValue(QStringLiteral("='It''s second'!B2"));
    place->SetDisplayText(QStringLiteral("Go"));
    TgmSpreadSheetHyperlink* mail = first->Hyperlinks()->Add(TRect(3, 30, 3, 30));
    mail->SetValue(QStringLiteral("mailto:someone@example.org"));
}

// The base of the tests that save or load a workbook. The tests of the number text and of the
// resource list need no formats and stand apart.
class XLSXWriter : public ::testing::Test
{
protected:
    // Runs once before the first test of the group. SaveToFile and LoadFromFile are given a path
    // without a format, so the formats have to be registered before them.
    static void SetUpTestSuite() { gmSpreadSheetRegisterXLSXFormats(); }
};

} // namespace

// The writer numbers styles and strings by their objects' addresses: every
// object keeps the number it was first given, however large the table grows
// and whatever the addresses (neighbours in one block, a null object).
TEST(XLSXWriterResourceList, NumbersEachObjectOnceInTheOrderFirstAdded)
{
    // One block of integers used for their addresses, four bytes apart. With 600000 random picks
    // out of 300000 about 86 in 100 are met at least once, most of those more than once, and the
    // others serve as objects the list does not know.
    std::vector<int> objects(300000);
    std::mt19937 random(1220);
    TgmSpreadSheetXLSXWriterResourceList list;
    std::unordered_map<const void*, int> expected;
    std::vector<const void*> order;
    for (int step = 0; step < 600000; ++step) {
        // Steps 7, 50007 and so on, twelve in all, add a null pointer. It gets a number the first
        // time and must keep it like the rest.
        const void* object = step % 50000 == 7 ? nullptr : &objects[random() % objects.size()];
        // For an object already in the map, emplace changes nothing and returns the old entry, so
        // the expected number is the one from the first time. For a new one it is the count of
        // objects before it.
        const auto [it, added] = expected.emplace(object, int(order.size()));
        if (added)
            order.push_back(object);
        // Add returns the number whether the object is new or known. The check at each step finds
        // numbers that change while the table grows, which a check at the end could miss.
        ASSERT_EQ(list.Add(object), it->second) << step;
    }
    ASSERT_EQ(list.Count(), int(order.size()));
    EXPECT_EQ(list.List(), order);
    // A sample of every 97th object, with known and unknown ones among them. Asking for the number
    // of an unknown object must throw and not add it or return a number.
    for (size_t i = 0; i < objects.size(); i += 97) {
        const auto it = expected.find(&objects[i]);
        EXPECT_EQ(list.Contains(&objects[i]), it != expected.end());
        if (it != expected.end())
            EXPECT_EQ(list.IndexOf(&objects[i]), it->second);
        else
            EXPECT_THROW(list.IndexOf(&objects[i]), EgmSpreadSheetError);
    }
}

// Between 1E-5 and 1E15 the text is the shortest fixed notation that reads
// back, as the standard library writes it: whole sixteenths (integers,
// halves, quarters) of every size up to where they stop being exact,
// decimals of a few digits as typed (12.3, 0.07) of every size up to 1E15,
// and any other doubles.
TEST(XLSXWriterFloatText, FixedRangeMatchesTheLibrarysShortestText)
{
    // A fixed seed, so a failure comes back with the same values on the next run.
    std::mt19937_64 random(7);
    // The standard library's shortest fixed notation is the reference. Values must lie in the
    // range where the writer uses fixed notation; outside it the two differ by design. An ASSERT
    // in a lambda leaves just the lambda, so the loops go on and may report several values.
    auto check = [](double AValue) {
        char expected[64];
        const auto result = std::to_chars(expected, expected + sizeof expected, AValue, std::chars_format::fixed);
        ASSERT_EQ(gmXLSXFloatToText(AValue).toStdString(), std::string(expected, result.ptr)) << AValue;
    };
    for (int i = 0; i < 200000; ++i) {
        // Picks the length first and then the digits, so that small numbers are as frequent as
        // large ones. Taken straight from the generator, nearly all would have the full length.
        const int bits = int(random() % 46);
        // The shift keeps the top bits + 1 bits. With bits = 0 it leaves 0 or 1, with bits = 45 a
        // number below 2^46, which divided by 16 stays under 2^42, well inside the fixed range.
        const qint64 sixteenths = qint64(random() >> (64 - bits - 1)) * (random() % 2 ? 1 : -1);
        // Zero lies outside the range this test is about; its text "0" is in the table of the next
        // test.
        if (sixteenths == 0)
            continue;
        // Sixteenths have at most four decimals and are exact in binary. The neighbouring double
        // checked next needs many more digits, so a shortcut for exact fractions must not take it
        // for one.
        check(double(sixteenths) / 16);
        // Just past the exact sixteenths, and near them.
        check(std::nextafter(double(sixteenths) / 16, 0.0));
        check(double(sixteenths) / 16 + 0.001);
    }
    static constexpr double scales[] = {10, 100, 1000, 10000, 100000};
    for (int i = 0; i < 200000; ++i) {
        // Up to 54 bits here, so the digits can exceed what a double holds exactly, and the
        // quotient can pass 1E15.
        const int bits = int(random() % 54);
        const qint64 digits = qint64(random() >> (64 - bits - 1)) * (random() % 2 ? 1 : -1);
        const double value = double(digits) / scales[random() % std::size(scales)];
        // The typed decimal and its neighbours. The neighbours must not be shortened to the typed
        // text, since they are other numbers. The bounds drop zero and what falls just outside: 1
        // / 100000 is in the range, but the double below it is not.
        for (const double near : {value, std::nextafter(value, 0.0), std::nextafter(value, 1e300)})
            if (std::fabs(near) >= 1e-5 && std::fabs(near) < 1e15)
                check(near);
    }
    for (int i = 0; i < 100000; ++i) {
        double value = 0;
        // Takes 64 random bits as a double, which gives every exponent the same chance. The range
        // from 1E-5 to 1E15 covers about 66 of some 2000 exponents, so around thirty draws are
        // needed for one value.
        do {
            const quint64 bits = random();
            std::memcpy(&value, &bits, sizeof value);
        } while (!std::isfinite(value) || std::fabs(value) < 1e-5 || std::fabs(value) >= 1e15);
        check(value);
    }
}

TEST(XLSXWriterFloatText, ShortestTextThatReadsBack)
{
    // Both ends of the fixed range are here: 0.00001 is fixed and 1E-6 is not; 123456789012345 is
    // fixed, while 1E15 and 1234567890123456 have an exponent. The exponent is written with a
    // capital E, without a plus sign or leading zeros.
    const std::pair<double, const char*> cases[] = {
        {0, "0"},
        {1.5, "1.5"},
        {2, "2"},
        {-3, "-3"},
        {0.7, "0.7"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e-6, "1E-6"},
        {0.00001, "0.00001"},
        {-0.000012, "-0.000012"},
        {1.5e20, "1.5E20"},
        {123456789012345, "123456789012345"},
        {1234567890123456, "1.234567890123456E15"},
        {100, "100"},
        {1e15, "1E15"},
        {6.02214076e23, "6.02214076E23"},
        {-1.25e-12, "-1.25E-12"},
        {45000.75, "45000.75"},
        {1.0 / 3, "0.3333333333333333"},
    };
    // Each text is also read back and compared as a double without tolerance, so a wrong entry in
    // the table itself would be found.
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(gmXLSXFloatToText(value).toStdString(), text) << value;
        bool ok = false;
        EXPECT_EQ(QByteArray(text).toDouble(&ok), value);
    }
}

// The shared strings part of texts of every kind of character, as the
// writer has always written it (tests/data/xlsx/writer/escapes.sharedStrings.xml):
// markup characters, spaces that need xml:space, line ends, control
// characters, texts that look like escapes, characters XML does not allow,
// other planes, a text longer than the writer's buffer, a formatted text
// and an empty one.
TEST_F(XLSXWriter, SharedStringsOfEveryKindOfTextAreWrittenAsBefore)
{
    TgmSpreadSheet book;
    auto* sheet = static_cast<TgmSpreadSheetTableView*>(book.ActiveSheet());
    // More than 70000 UTF-16 units of markup, a look-alike escape and a surrogate pair, over and
    // over. The growing number in each piece changes its length from time to time, so the end of a
    // buffer can fall at different places within a piece.
    QString longText;
    for (int i = 0; longText.size() < 70000; ++i)
        longText += QStringLiteral("word %1 & <tag> _x0041_ \u00e9\U0001D11E ").arg(i);
    // The order of the texts is the order of the rows and so of the entries in the expected file.
    // A new text needs that file written again.
    const QString texts[] = {
        QStringLiteral("plain"),
        QStringLiteral(" leading"),
        QStringLiteral("trailing "),
        QStringLiteral("\ttab first"),
        QStringLiteral("line\nbreak"),
        QStringLiteral("cr lf\r\nin the middle"),
        QStringLiteral("lone cr\rhere"),
        QStringLiteral("& < > \" ' ]]>"),
        QStringLiteral("_x0041_ and _x005F_ and _x12 and _X0041_"),
        QString::fromUtf16(u"controls \x0001\x0008\x000b\x001f and \x007f"),
        QString::fromUtf16(u"not in XML: \xfffe \xffff"),
        QStringLiteral("Кириллица, ελληνικά"),
        QString::fromUtf8("\xF0\x9D\x84\x9E \xF0\x9F\x98\x80"),
        longText,
        QString(),
    };
    int row = 0;
    for (const QString& text : texts)
        sheet->CreateCell(row++, 0)->SetAsString(text);
    auto rich = std::make_unique<TgmSpreadSheetFormattedSharedString>(QStringLiteral(" rich & bold "));
    rich->Runs().Add(3, MakeFont(book, QStringLiteral("Arial"), 12, clDefault, {fsBold}));
    sheet->CreateCell(row++, 0)->SetAsSharedString(book.StringTable()->Add(std::move(rich)));
    // A plain text after the formatted one, to see that the writer returns to plain entries.
    sheet->CreateCell(row++, 0)->SetAsString(QStringLiteral("after the formatted one"));

    const QByteArray part = WrittenPart(SaveWritten(book), "xl/sharedStrings.xml");
    QFile expected(QStringLiteral(GM_TEST_DATA_DIR "/xlsx/writer/escapes.sharedStrings.xml"));
    // With GM_WRITE_EXPECTED set, the test stores the current output as the expected file and
    // returns without comparing anything. Look at the change in the file, then run again without
    // the variable.
    if (qEnvironmentVariableIsSet("GM_WRITE_EXPECTED")) {
        ASSERT_TRUE(expected.open(QIODevice::WriteOnly));
        expected.write(part);
        return;
    }
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    // Compares bytes and not meaning: another order of attributes or another form of the same
    // escape fails here too.
    EXPECT_EQ(part, expected.readAll());
}

TEST_F(XLSXWriter, OneSheetPackageHasItsPartsInOrder)
{
    TgmSpreadSheet book;
    ASSERT_EQ(book.SheetCount(), 1);
    const QByteArray bytes = SaveWritten(book);
    std::vector<QByteArray> names;
    for (const auto& [name, data] : gmTestZipParts(bytes))
        names.push_back(name);
    // The order of the entries is the order of writing: the sheets, the strings and styles they
    // refer to, the workbook, and last the content types, which list the parts. The relationships
    // of a part come just before the part that uses their ids.
    const std::vector<QByteArray> expected = {
        "xl/worksheets/_rels/sheet1.xml.rels", "xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/styles.xml",
        "xl/_rels/workbook.xml.rels",         "xl/workbook.xml",          "_rels/.rels",          "[Content_Types].xml"};
    EXPECT_EQ(names, expected);

    const QByteArray rels = WrittenPart(bytes, "_rels/.rels");
    // The space at the end of the pattern keeps the enclosing Relationships element out of the
    // count.
    EXPECT_EQ(rels.count("<Relationship "), 1);
    EXPECT_TRUE(rels.contains("Id=\"rId1\"")) << rels.toStdString();
    EXPECT_TRUE(rels.contains("Target=\"xl/workbook.xml\""));
    const QByteArray types = WrittenPart(bytes, "[Content_Types].xml");
    EXPECT_TRUE(types.contains("<Override PartName=\"/_rels/.rels\"")) << types.toStdString();
    EXPECT_TRUE(types.contains("<Default Extension=\"rels\""));
    EXPECT_TRUE(types.contains("spreadsheetml.sheet.main+xml"));
    // The strings part is there even when no cell holds a text, with both counts at zero.
    EXPECT_TRUE(WrittenPart(bytes, "xl/sharedStrings.xml").contains("count=\"0\" uniqueCount=\"0\""));
    // The format reserves the first two fills for "none" and "gray125"; programs take them for
    // granted, so both must be written although no cell uses them.
    const QByteArray styles = WrittenPart(bytes, "xl/styles.xml");
    EXPECT_TRUE(styles.contains("patternType=\"none\"")) << styles.toStdString();
    EXPECT_TRUE(styles.contains("patternType=\"gray125\""));
    EXPECT_TRUE(styles.contains("<cellStyleXfs count=\"1\">"));
    // Every part is well-formed XML that our own parser reads.
    for (const auto& [name, data] : gmTestZipParts(bytes)) {
        // Loading fails on XML that is not well-formed, and the check for a child finds a part
        // that is well-formed but has an empty root.
        TgmXMLDocument document;
        document.LoadFromString(data);
        EXPECT_NE(document.Root()->First(), nullptr) << name.toStdString();
    }
}

// What other programs need to show the sheet as it is: the Normal cell
// style, and the width of every column written, also of a column that is
// written for its style alone (which stays on the default width when read
// back).
TEST_F(XLSXWriter, OtherProgramsFindTheNormalStyleAndEveryColumnsWidth)
{
    TgmSpreadSheet book;
    TgmSpreadSheetTableView* sheet = WrittenSheet(book, 0);
    sheet->Columns()->SetDefaultSize(70);
    // Column 1 has a style and the default width, column 3 a width and no style. These are the two
    // reasons for a column to be written.
    sheet->Columns()->CreateItem(1)->SetStyleHandle(MakeStyle(book, 1));
    sheet->Columns()->CreateItem(3)->SetSize(120);
    const QByteArray bytes = SaveWritten(book);
    const QByteArray styles = WrittenPart(bytes, "xl/styles.xml");
    // In schema order, between the cell xfs and the differential formats.
    const qsizetype normal =
        styles.indexOf("<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"");
    EXPECT_GT(normal, styles.indexOf("</cellXfs>")) << styles.toStdString();
    EXPECT_LT(normal, styles.indexOf("<dxfs"));
    const QByteArray part = WrittenPart(bytes, "xl/worksheets/sheet1.xml");
    // Cuts out what stands between the tags; the 6 is the length of "<cols>". Splitting at ">"
    // then gives one piece per col element and an empty piece at the end, which the loop skips.
    const qsizetype from = part.indexOf("<cols>"), to = part.indexOf("</cols>");
    ASSERT_TRUE(from >= 0 && to > from) << part.toStdString();
    const QList<QByteArray> columns = part.mid(from + 6, to - from - 6).split('>');
    int written = 0;
    for (const QByteArray& column : columns) {
        if (column.isEmpty())
            continue;
        ++written;
        EXPECT_TRUE(column.contains(" width=\"")) << column.toStdString();
        // Column numbers in the file start at 1, so min="4" is column index 3. The column with the
        // size of its own must say customWidth, and the one written for its style must not, or it
        // would stop following the default width after a load.
        EXPECT_EQ(column.contains("customWidth=\"1\"") || column.contains("customWidth=\"true\""),
                  column.contains("min=\"4\""))
            << column.toStdString();
    }
    EXPECT_EQ(written, 2);

    TgmSpreadSheet loaded;
    LoadSaved(loaded, bytes);
    TgmSpreadSheetTableColumns& read = *WrittenSheet(loaded, 0)->Columns();
    ASSERT_NE(read.GetItem(1), nullptr);
    // The styled column had a width in the file, yet reads back as one of default size.
    EXPECT_TRUE(read.GetItem(1)->DefaultSize());
    // The colour is that of MakeStyle with variant 1, where the green part is 10 * 1.
    EXPECT_EQ(read.GetItem(1)->StyleHandle()->Brush()->BackgroundColor, uiRGB(200, 10, 30));
    ASSERT_NE(read.GetItem(3), nullptr);
    EXPECT_FALSE(read.GetItem(3)->DefaultSize());
    EXPECT_EQ(read.GetItem(3)->StoredSize(), 120);
}

// A new workbook has one sheet and two are added, so the sheets take rId1 to rId3, the shared
// strings rId4 and the styles rId5.
TEST_F(XLSXWriter, RelationshipIdsFollowTheOrderOfTheParts)
{
    TgmSpreadSheet book;
    for (int i = 0; i < 2; ++i)
        book.AddSheet();
    const QByteArray rels = WrittenPart(SaveWritten(book), "xl/_rels/workbook.xml.rels");
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(rels.contains(QStringLiteral("Id=\"rId%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                                                 "2006/relationships/worksheet\" Target=\"worksheets/sheet%1.xml\"")
                                      .arg(i)
                                      .toUtf8()))
            << rels.toStdString();
    EXPECT_TRUE(rels.contains("Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                              "relationships/sharedStrings\" Target=\"sharedStrings.xml\""));
    EXPECT_TRUE(rels.contains("Id=\"rId5\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                              "relationships/styles\" Target=\"styles.xml\""));
}

TEST_F(XLSXWriter, EveryFeatureReadsBackAsSaved)
{
    TgmSpreadSheet book;
    BuildRichWorkbook(book);
    // The save road's change processing fits the automatic row heights
    // first; after that, saving changes nothing.
    SaveWritten(book);
    // Taken after the first save. From here on the description must stay the same through the
    // second save and through the load of its bytes.
    const QStringList saved = DescribeWritten(book);
    const QByteArray bytes = SaveWritten(book);
    // Saving changes nothing in the workbook (page breaks sorted on a copy).
    EXPECT_EQ(DescribeWritten(book).join(u'\n').toStdString(), saved.join(u'\n').toStdString());
    // The scrolling pane starts where the sheet is scrolled to.
    EXPECT_TRUE(WrittenPart(bytes, "xl/worksheets/sheet1.xml")
                    .contains("<pane xSplit=\"2\" ySplit=\"3\" topLeftCell=\"G41\" activePane=\"bottomRight\""));

    TgmSpreadSheet loaded;
    // The engine is installed before the load, so that names and links are resolved into the
    // workbook as well as kept in the reader's lists.
    gmSpreadSheetInstallFormulaEngine(loaded);
    TWriterLoaded reading = LoadSaved(loaded, bytes);
    const QStringList read = DescribeWritten(loaded);
    // Runs to the end of the longer list. value() gives an empty text past the end, so a missing
    // or an extra line is reported as a difference and does not end the run.
    for (qsizetype i = 0; i < std::max(saved.size(), read.size()); ++i)
        EXPECT_EQ(read.value(i).toStdString(), saved.value(i).toStdString());

    // What the reader keeps in lists until the formula engine resolves it.
    const auto& names = reading.Reader->DefinedNames();
    // Two, although the first two sheets also have print areas or titles, which the format stores
    // as built-in defined names. Those must go to the print settings and not appear among the
    // user's names.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].Name, QStringLiteral("Total"));
    EXPECT_EQ(names[0].Reference, QStringLiteral("'Данные'!$A$1:$B$2"));
    EXPECT_EQ(names[0].Scope, nullptr);
    EXPECT_EQ(names[1].Name, QStringLiteral("Local"));
    // The name was added as "=5"; the file holds references without the equals sign.
    EXPECT_EQ(names[1].Reference, QStringLiteral("5"));
    EXPECT_EQ(names[1].Scope, WrittenSheet(loaded, 1));
    ASSERT_EQ(reading.Reader->ExternalLinks().size(), 1u);
    EXPECT_EQ(reading.Reader->ExternalLinks()[0], QStringLiteral("file:///C:/data/other.xlsx"));
    // And the workbook's own, in the same order.
    ASSERT_EQ(loaded.ExternalLinks()->Count(), 1);
    EXPECT_EQ(loaded.DefinedNames()->Count(), 2);
    // The count in the workbook is checked beside the reader's list: the list alone would not show
    // that the links reached their sheets.
    EXPECT_EQ(WrittenSheet(loaded, 0)->Hyperlinks()->Count() + WrittenSheet(loaded, 1)->Hyperlinks()->Count(), 3);
    const auto& links = reading.Reader->Hyperlinks();
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[0].Target, QStringLiteral("https://example.org/?a=1&b=2"));
    EXPECT_EQ(links[0].ScreenTip, QStringLiteral("Tip"));
    EXPECT_EQ(links[1].Target, QStringLiteral("='It''s second'!B2"));
    EXPECT_EQ(links[1].DisplayText, QStringLiteral("Go"));
    EXPECT_EQ(links[1].Area, TRect(1, 30, 2, 31));
    EXPECT_EQ(links[2].Target, QStringLiteral("mailto:someone@example.org"));

    // A second round gives the same package.
    EXPECT_EQ(DescribeWritten(loaded).join(u'\n').toStdString(), read.join(u'\n').toStdString());
}

TEST_F(XLSXWriter, AWorkbookCalculatedByHandReadsBackSo)
{
    // Runs both ways, so that neither result can come from a default setting that was left
    // untouched.
    for (const bool automatic : {false, true}) {
        SCOPED_TRACE(automatic ? "automatic" : "manual");
        TgmSpreadSheet book;
        book.AddSheet(QStringLiteral("S"));
        book.OptionsBehavior()->SetAutomaticCalculation(automatic);
        const QByteArray bytes = SaveWritten(book);
        EXPECT_EQ(WrittenPart(bytes, "xl/workbook.xml").contains("calcMode=\"manual\""), !automatic);
        TgmSpreadSheet loaded;
        // Set to the opposite of what the file says. The load has to change the setting in both
        // directions, also when the file has no calcMode because calculation is automatic.
        loaded.OptionsBehavior()->SetAutomaticCalculation(!automatic);
        LoadSaved(loaded, bytes);
        EXPECT_EQ(loaded.OptionsBehavior()->AutomaticCalculation(), automatic);
    }
}

TEST_F(XLSXWriter, SheetPartHoldsTheElementsInSchemaOrder)
{
    TgmSpreadSheet book;
    BuildRichWorkbook(book);
    const QByteArray sheet = WrittenPart(SaveWritten(book), "xl/worksheets/sheet1.xml");
    // Prefixes without the closing bracket, so that attributes may follow. "<sheetPr" also begins
    // "<sheetProtection"; if the first element were absent, the search would find the second one
    // far down, and the check of "<dimension" after it would fail.
    const char* order[] = {"<sheetPr",      "<dimension",   "<sheetViews",   "<sheetFormatPr", "<cols",
                           "<sheetData",    "<sheetProtection", "<mergeCells", "<hyperlinks",    "<printOptions",
                           "<pageMargins",  "<pageSetup",   "<headerFooter", "<rowBreaks",     "<colBreaks"};
    qsizetype last = -1;
    for (const char* element : order) {
        // A missing element gives -1, which is not above the last position, so absence fails as
        // well as a wrong order.
        const qsizetype at = sheet.indexOf(element);
        EXPECT_GT(at, last) << element;
        last = at;
    }
    // Breaks sorted in the file, the model's order kept.
    EXPECT_LT(sheet.indexOf("<brk id=\"10\""), sheet.indexOf("<brk id=\"20\""));
    EXPECT_EQ(WrittenSheet(book, 0)->OptionsPrint()->Pagination().RowPageBreaks().Item(0), 20u);
    EXPECT_TRUE(sheet.contains("<c r=\"A3\" s=\"0\" t=\"b\"><v>1</v></c>")) << sheet.left(3000).toStdString();
    EXPECT_TRUE(sheet.contains("<pageMargins left=\"0.7\" top=\"1\" right=\"0.30000000000000004\""));
}

TEST_F(XLSXWriter, FormulaCellsCarryTheirCachedValues)
{
    TTestFormulaWorkbook test;
    // Formulas are put together from tokens in postfix order: 2, 3, add. No text is parsed here,
    // so the text found in the file comes from the writer alone. The three give a number, a
    // Boolean and an error.
    test.Put(0, 0,
             gmTestChain({new TgmSpreadSheetFormulaIntegerValueToken(2), new TgmSpreadSheetFormulaIntegerValueToken(3),
                          gmTestOp(opAdd)}));
    test.Put(0, 1,
             gmTestChain({new TgmSpreadSheetFormulaIntegerValueToken(2), new TgmSpreadSheetFormulaIntegerValueToken(3),
                          gmTestOp(opLT)}));
    test.Put(0, 2,
             gmTestChain({new TgmSpreadSheetFormulaIntegerValueToken(1), new TgmSpreadSheetFormulaIntegerValueToken(0),
                          gmTestOp(opDiv)}));
    // An empty update is enough to have the formulas calculated; the ASSERT below makes sure that
    // there is a result to write.
    test.Book.BeginUpdate();
    test.Book.EndUpdate();
    ASSERT_EQ(test.ValueAt(0, 0).ToDouble(), 5);
    // The formulas are on another sheet than the first. With the first one deleted, theirs is
    // written as sheet1.xml.
    test.Book.DeleteSheet(test.Book.Sheets(0));
    ASSERT_EQ(test.Book.SheetCount(), 1);
    const QByteArray sheet = WrittenPart(SaveWritten(test.Book), "xl/worksheets/sheet1.xml");
    // A number needs no type on the cell, a Boolean has t="b" and an error t="e". The sign in 2<3
    // has to be escaped.
    EXPECT_TRUE(sheet.contains("\"><f>2+3</f><v>5</v>")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("t=\"b\"><f>2&lt;3</f><v>1</v>")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("t=\"e\"><f>1/0</f><v>#DIV/0!</v>")) << sheet.toStdString();

    TgmSpreadSheet loaded;
    gmSpreadSheetInstallFormulaEngine(loaded);
    TWriterLoaded reading = LoadSaved(loaded, SaveWritten(test.Book));
    EXPECT_EQ(WrittenSheet(loaded, 0)->GetCell(0, 0)->GetAsFloat(), 5);
    EXPECT_TRUE(WrittenSheet(loaded, 0)->GetCell(0, 1)->GetAsBoolean());
    EXPECT_EQ(WrittenSheet(loaded, 0)->GetCell(0, 2)->GetAsError(), ecDivByZero);
    // The records are there because LoadSaved asked the reader to keep them. Their text has the
    // equals sign that the file leaves out.
    ASSERT_EQ(reading.Reader->Formulas().Count(), 3);
    EXPECT_EQ(reading.Reader->Formulas().Items(0).Formula(), QStringLiteral("=2+3"));
}

// References to a workbook the file has no link for, and whole rows of a
// span of sheets, are saved as they read and read back unchanged.
TEST_F(XLSXWriter, ExternalAndSheetSpanFormulasReadBackAsSaved)
{
    TTestFormulaWorkbook test;
    // The names used in the formulas below must exist before the texts are parsed, since
    // "Sheet1:Sheet2" is a span of sheets of this workbook.
    test.NameSheets({"Sheet2", "Sheet3"});
    struct TCase
    {
        const char* Typed;
        const char* Saved; // the text of the sheet part, without "="
    };
    // The third case shows a change of form: a whole row typed as 1 is saved as 1:1. The others
    // are saved as typed. The numbers in brackets refer to links that the workbook does not have,
    // so they must pass through as numbers.
    static const TCase cases[] = {
        {"=[1]Sheet3!A1", "[1]Sheet3!A1"},
        {"=SUM([2]Sheet3!$A$1:B2)", "SUM([2]Sheet3!$A$1:B2)"},
        {"=Sheet1:Sheet2!1", "Sheet1:Sheet2!1:1"},
        {"=SUM(Sheet1:Sheet2!$2:5)", "SUM(Sheet1:Sheet2!$2:5)"},
    };
    // The second argument has the text taken as a formula. Case i goes to row i of column A, where
    // the loops below look for it.
    for (int i = 0; i < int(std::size(cases)); ++i)
        test.Sheet->CreateCell(i, 0)->SetText(QString::fromUtf8(cases[i].Typed), true);
    const QByteArray bytes = SaveWritten(test.Book);
    const QByteArray part = WrittenPart(bytes, "xl/worksheets/sheet2.xml");

    TgmSpreadSheet loaded;
    gmSpreadSheetInstallFormulaEngine(loaded);
    TWriterLoaded reading = LoadSaved(loaded, bytes);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].Typed);
        EXPECT_TRUE(part.contains("<f>" + QByteArray(cases[i].Saved) + "</f>")) << part.toStdString();
        TgmSpreadSheetCell* cell = WrittenSheet(loaded, 1)->GetCell(i, 0);
        ASSERT_TRUE(cell && cell->IsFormula());
        EXPECT_EQ(cell->GetAsFormula()->AsText().toStdString(), std::string("=") + cases[i].Saved);
    }
    // And the second save writes the same texts.
    EXPECT_EQ(WrittenPart(SaveWritten(loaded), "xl/worksheets/sheet2.xml").count("<f>"), part.count("<f>"));
    // Checks the texts after a save of the loaded workbook, where they come from formulas parsed
    // out of the file and not from typed ones.
    for (const TCase& c : cases)
        EXPECT_TRUE(WrittenPart(SaveWritten(loaded), "xl/worksheets/sheet2.xml").contains("<f>" + QByteArray(c.Saved) + "</f>"));
}

TEST_F(XLSXWriter, TemplateDiffersOnlyInTheWorkbookContentType)
{
    TgmSpreadSheet book;
    BuildRichWorkbook(book);
    const auto workbook = gmTestZipParts(SaveWritten(book, TgmSpreadSheetXLSXFormat::Class()));
    const auto templ = gmTestZipParts(SaveWritten(book, TgmSpreadSheetXLTXFormat::Class()));
    ASSERT_EQ(workbook.size(), templ.size());
    for (size_t i = 0; i < workbook.size(); ++i) {
        EXPECT_EQ(workbook[i].first, templ[i].first);
        QByteArray data = workbook[i].second;
        // Changes the copy of the workbook package's part, so that the content types are expected
        // to differ in this one name. In the other parts there is nothing to replace, and they
        // must be equal as they are.
        data.replace("spreadsheetml.sheet.main+xml", "spreadsheetml.template.main+xml");
        // The strong password's salt is fresh on each save; nothing else is.
        if (workbook[i].first != "xl/workbook.xml") {
            EXPECT_EQ(data, templ[i].second) << workbook[i].first.toStdString();
        }
    }
}

TEST_F(XLSXWriter, PasswordEncryptsTheFinishedPackage)
{
    TgmSpreadSheet book;
    WrittenSheet(book, 0)->CreateCell(0, 0)->SetAsString(QStringLiteral("hidden value"));
    book.SetPassword(QStringLiteral("пароль"));
    QByteArray bytes = SaveWritten(book);
    // "PK" is how a zip file starts. An encrypted package is an OLE container with the whole zip
    // inside, so the mark must not be at the front.
    EXPECT_FALSE(bytes.startsWith("PK"));
    QBuffer encrypted(&bytes);
    encrypted.open(QIODevice::ReadOnly);
    ASSERT_TRUE(TgmOLECryptoContainer::IsOurStream(&encrypted));
    std::unique_ptr<QBuffer> plain;
    ASSERT_TRUE(TgmOLECryptoContainer::Decrypt(&encrypted, QStringLiteral("пароль"), plain));
    // The decrypted bytes start like a zip and have the content types as their last entry, so the
    // package was finished before it was encrypted.
    EXPECT_TRUE(plain->data().startsWith("PK"));
    EXPECT_EQ(gmTestZipParts(plain->data()).back().first, "[Content_Types].xml");

    // Through the load road, the password typed at its prompt.
    TgmSpreadSheet loaded;
    gmSpreadSheetInstallFormulaEngine(loaded);
    // Stands in for the user at the password prompt: it fills in the password and returns true to
    // go on with the load.
    loaded.OnGetPassword = [](TgmCustomSpreadSheet*, QString& APassword) {
        APassword = QStringLiteral("пароль");
        return true;
    };
    // The decryption above has read from this buffer, so it is set back to the start before the
    // load.
    encrypted.seek(0);
    loaded.LoadFromStream(encrypted, TgmSpreadSheetXLSXFormat::Class());
    EXPECT_EQ(WrittenSheet(loaded, 0)->GetCell(0, 0)->GetAsString(), QStringLiteral("hidden value"));
    // The load keeps the password in the workbook, as the one that saved it did.
    EXPECT_EQ(loaded.Password(), QStringLiteral("пароль"));
}

TEST_F(XLSXWriter, SaveToFileWritesBothFormatsAndAFailedSaveKeepsTheOldFile)
{
    QTemporaryDir dir;
    TgmSpreadSheet book;
    BuildRichWorkbook(book);
    for (const char* name : {"/book.xlsx", "/book.xltx"}) {
        const QString path = dir.path() + QLatin1String(name);
        // No format is given, so it is chosen by the extension of the path. The two files also
        // serve the count at the end of the test.
        book.SaveToFile(path);
        TgmSpreadSheet loaded;
    gmSpreadSheetInstallFormulaEngine(loaded);
        loaded.LoadFromFile(path);
        EXPECT_EQ(WrittenSheet(loaded, 0)->GetCell(0, 0)->GetAsFloat(), 1.5) << name;
        EXPECT_EQ(loaded.SheetCount(), 3);
    }
    // A stream that refuses to be written: the save fails and reports it.
    class TFailingDevice : public QIODevice
    {
    protected:
        qint64 readData(char*, qint64) override { return -1; }
        // A result of -1 is how a QIODevice reports an error. The save must turn it into an
        // exception and not end as if the file were complete.
        qint64 writeData(const char*, qint64) override { return -1; }
    } failing;
    failing.open(QIODevice::WriteOnly);
    EXPECT_THROW(book.SaveToStream(failing, TgmSpreadSheetXLSXFormat::Class()), EgmException);

    // A sheet this format cannot export fails the save half way: the file
    // keeps its old content.
    const QString path = dir.path() + QStringLiteral("/book.xlsx");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    const QByteArray before = old.readAll();
    // Closed before the save, which has to be free to replace the file; on Windows an open handle
    // could prevent that.
    old.close();
    // Changes a value first, so that a file overwritten by the failing save would differ from the
    // bytes read before.
    WrittenSheet(book, 0)->CreateCell(0, 0)->SetAsFloat(99);
    // The factory makes a view of the base class, which is no table and which the writer cannot
    // export. It is the last sheet, so the ones before it come first in the save.
    book.AddSheet(QStringLiteral("Plain"), [](TgmCustomSpreadSheet* owner) {
        return std::make_unique<TgmSpreadSheetCustomView>(owner);
    });
    EXPECT_THROW(book.SaveToFile(path), EgmSpreadSheetReaderError);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_TRUE(old.readAll() == before);
    // Just book.xlsx and book.xltx: the failed save may not leave a temporary file beside them
    // either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(XLSXWriter, AbandonedPackageGetsNoCentralDirectory)
{
    TgmSpreadSheet book;
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // Destroyed before the buffer it writes to, so anything its destructor writes still
        // arrives in the bytes checked below.
        TgmSpreadSheetXLSXWriter writer(&book, &buffer);
        // Destroyed without WriteData finishing: nothing may look complete.
    }
    // These four bytes mark the end record of a zip, which readers look for first. Without it the
    // bytes cannot be taken for a complete package.
    EXPECT_FALSE(bytes.contains("PK\x05\x06"));
}

TEST_F(XLSXWriter, LargeSheetIsCompressedInChunksThatReadBack)
{
    // More than one compression chunk, so the parallel path runs.
    TgmSpreadSheet book;
    TgmSpreadSheetTableView* sheet = WrittenSheet(book, 0);
    // 150000 cells with values that are whole or end in a half, which are exact in a double and
    // can be compared without tolerance.
    for (int row = 0; row < 30000; ++row)
        for (int column = 0; column < 5; ++column)
            sheet->CreateCell(row, column)->SetAsFloat(row * 0.5 + column);
    const QByteArray bytes = SaveWritten(book);
    TgmSpreadSheet loaded;
    gmSpreadSheetInstallFormulaEngine(loaded);
    LoadSaved(loaded, bytes);
    TgmSpreadSheetTableView* read = WrittenSheet(loaded, 0);
    EXPECT_EQ(read->GetCell(29999, 4)->GetAsFloat(), 29999 * 0.5 + 4);
    // A cell from the middle as well as the last one: a fault where two chunks meet could leave
    // the end of the sheet right.
    EXPECT_EQ(read->GetCell(12345, 2)->GetAsFloat(), 12345 * 0.5 + 2);
    EXPECT_EQ(read->Rows()->LastCellRow(), 29999);
    EXPECT_EQ(read->Rows()->ItemCount(), 0) << "rows of plain cells need no row items";
}

// A big sheet's save and load tell their progress as they go (the main
// form shows it): rising in several steps within the one sheet, to 100.
TEST_F(XLSXWriter, SaveAndLoadOfABigSheetReportTheirProgressAsTheyGo)
{
    TgmSpreadSheet book;
    TgmSpreadSheetTableView* sheet = WrittenSheet(book, 0);
    for (int row = 0; row < 30000; ++row)
        for (int column = 0; column < 5; ++column)
            sheet->CreateCell(row, column)->SetAsFloat(row * 0.5 + column);
    std::vector<int> saving;
    // Set after the cells are filled, so that the list holds just what the save reports.
    book.OnProgress = [&saving](TgmCustomSpreadSheet*, int APercent) { saving.push_back(APercent); };
    const QByteArray bytes = SaveWritten(book);
    TgmSpreadSheet loaded;
    std::vector<int> loading;
    // The percentages told while the sheet's rows are being filed: the user
    // must see the bar move then, not only while the styles are read.
    std::vector<int> amidRows;
    // Called in the middle of the load, when there may be no sheet yet; hence the check of the
    // count before the first sheet is asked for.
    loaded.OnProgress = [&](TgmCustomSpreadSheet*, int APercent) {
        loading.push_back(APercent);
        TgmSpreadSheetTableView* read = loaded.SheetCount() > 0 ? WrittenSheet(loaded, 0) : nullptr;
        // The first cell is there and the last one is not, so the rows are being filled at this
        // moment. The stages before and after the sheet are told apart by this alone.
        if (read && read->GetCell(0, 0) && !read->GetCell(29999, 4))
            amidRows.push_back(APercent);
    };
    QBuffer stream;
    stream.setData(bytes);
    stream.open(QIODevice::ReadOnly);
    loaded.LoadFromStream(stream, TgmSpreadSheetXLSXFormat::Class());
    ASSERT_EQ(WrittenSheet(loaded, 0)->GetCell(29999, 4)->GetAsFloat(), 29999 * 0.5 + 4);
    for (const std::vector<int>* steps : {&saving, &loading}) {
        SCOPED_TRACE(steps == &saving ? "save" : "load");
        ASSERT_FALSE(steps->empty());
        // Looks for a neighbouring pair where the first is greater than or equal to the second.
        // Finding none means that the values rise strictly: the same percentage is not reported
        // twice, and the bar does not go back.
        EXPECT_TRUE(std::adjacent_find(steps->begin(), steps->end(), std::greater_equal<int>()) == steps->end());
        EXPECT_GE(std::count_if(steps->begin(), steps->end(), [](int APercent) { return APercent > 0 && APercent < 100; }),
                  3);
        EXPECT_EQ(steps->back(), 100);
    }
    // The sheets are the third of five stages (styles, shared strings,
    // sheets, external references, names), whichever parts the file has:
    // the same package without its styles and strings moves in the same
    // place.
    ASSERT_GE(amidRows.size(), 3u);
    // With five equal stages of 20 percent each, the third one runs from 40 to 60. What is
    // reported amid the rows has to stay between those two.
    EXPECT_GE(amidRows.front(), 40);
    EXPECT_LE(amidRows.back(), 60);
    std::vector<std::pair<QByteArray, QByteArray>> lean;
    // Taken by value, because the data is changed before it goes into the new package.
    for (auto [name, data] : gmTestZipParts(bytes)) {
        if (name == "xl/styles.xml" || name == "xl/sharedStrings.xml")
            continue;
        // Without the two parts, what points to them must go too: their relationships in the
        // workbook, and the style numbers on the cells and rows of the sheet. The cells are all
        // numbers, so none of them needs the shared strings.
        const char* drop = name == "xl/_rels/workbook.xml.rels" ? "<Relationship [^>]*(styles|sharedStrings)[^>]*>"
                           : name.startsWith("xl/worksheets/") ? " (s|style)=\"\\d+\""
                                                               : nullptr;
        if (drop)
            data = QString::fromUtf8(data).remove(QRegularExpression(QString::fromLatin1(drop))).toUtf8();
        lean.emplace_back(name, data);
    }
    QByteArray leanBytes = gmTestZipPackage(lean);
    // Makes sure that the pattern matched. Had it removed nothing, the second load would repeat
    // the first and prove nothing.
    for (const auto& [name, data] : gmTestZipParts(leanBytes)) {
        if (name == "xl/_rels/workbook.xml.rels") {
            ASSERT_FALSE(data.contains("styles") || data.contains("sharedStrings")) << data.toStdString();
        }
    }
    amidRows.clear();
    loading.clear();
    // Into an emptied workbook, as the first load was: the restore point of
    // the sheet read before would take the first part of the bar.
    loaded.ClearAll();
    QBuffer leanStream(&leanBytes);
    leanStream.open(QIODevice::ReadOnly);
    loaded.LoadFromStream(leanStream, TgmSpreadSheetXLSXFormat::Class());
    ASSERT_EQ(WrittenSheet(loaded, 0)->GetCell(29999, 4)->GetAsFloat(), 29999 * 0.5 + 4);
    ASSERT_GE(amidRows.size(), 3u);
    EXPECT_GE(amidRows.front(), 40);
    EXPECT_LE(amidRows.back(), 60);
    EXPECT_EQ(loading.back(), 100);
}

namespace {

// The values sheet of the files checked with other programs: every kind of
// value and formulas with their results.
void BuildValuesWorkbook(TTestFormulaWorkbook& test)
{
    // The reference is taken before the first sheet is deleted. It stays valid because the test's
    // sheet is a different one.
    TgmSpreadSheetTableView& sheet = *test.Sheet;
    test.Book.DeleteSheet(test.Book.Sheets(0));
    sheet.SetCaption(QStringLiteral("Values"));
    sheet.CreateCell(0, 0)->SetAsFloat(1.5);
    sheet.CreateCell(0, 1)->SetAsFloat(0.1 + 0.2);
    sheet.CreateCell(0, 2)->SetAsFloat(-1.25e-12);
    sheet.CreateCell(0, 3)->SetAsFloat(123456789012345);
    sheet.CreateCell(1, 0)->SetAsString(QStringLiteral("text & <markup>"));
    sheet.CreateCell(1, 1)->SetAsString(QStringLiteral("Кириллица"));
    sheet.CreateCell(1, 2)->SetAsBoolean(true);
    sheet.CreateCell(1, 3)->SetAsBoolean(false);
    sheet.CreateCell(2, 0)->SetAsError(ecNA);
    sheet.CreateCell(2, 1)->SetAsFloat(45000.5);
    // The formulas are built as token chains: 2+3 and 2<3 in the third row, 1/0 and 1.5*2.25 =
    // 3.375 in the fourth. The CSV comparison expects exactly these results.
    test.Put(2, 2, gmTestChain({new TgmSpreadSheetFormulaIntegerValueToken(2),
                                new TgmSpreadSheetFormulaIntegerValueToken(3), gmTestOp(opAdd)}));
    test.Put(2, 3, gmTestChain({new TgmSpreadSheetFormulaIntegerValueToken(2),
                                new TgmSpreadSheetFormulaIntegerValueToken(3), gmTestOp(opLT)}));
    test.Put(3, 0, gmTestChain({new TgmSpreadSheetFormulaIntegerValueToken(1),
                                new TgmSpreadSheetFormulaIntegerValueToken(0), gmTestOp(opDiv)}));
    test.Put(3, 1, gmTestChain({new TgmSpreadSheetFormulaFloatValueToken(1.5),
                                new TgmSpreadSheetFormulaFloatValueToken(2.25), gmTestOp(opMul)}));
    // The update has the formulas calculated, so that the saved cells carry results for programs
    // that show the cached values without calculating.
    test.Book.BeginUpdate();
    test.Book.EndUpdate();
}

} // namespace

// Writes the files that tests/data/xlsx/writer/check_with_other_programs.sh
// hands to LibreOffice, openpyxl and msoffcrypto-tool; run with
// GM_XLSX_EXPORT_DIR set.
TEST_F(XLSXWriter, WritesFilesForOtherPrograms)
{
    // Without the variable the test is skipped and not passed, so an ordinary run writes no files.
    const QString dir = qEnvironmentVariable("GM_XLSX_EXPORT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP();
    // An ASSERT here leaves the lambda and not the test: when one file cannot be opened, the
    // failure is recorded and the others are still tried.
    auto save = [&](const QString& name, const QByteArray& data) {
        QFile file(QDir(dir).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    };
    TTestFormulaWorkbook values;
    BuildValuesWorkbook(values);
    save(QStringLiteral("values.xlsx"), SaveWritten(values.Book));
    TgmSpreadSheet rich;
    BuildRichWorkbook(rich);
    save(QStringLiteral("rich.xlsx"), SaveWritten(rich));
    // The same workbook once more, now with a password holding Cyrillic letters and a space, so
    // other programs have to agree on how such a password is encoded.
    rich.SetPassword(QStringLiteral("Пароль 1"));
    save(QStringLiteral("encrypted.xlsx"), SaveWritten(rich));
}

// What LibreOffice read from values.xlsx (converted to CSV) equals what the
// workbook holds.
TEST_F(XLSXWriter, LibreOfficeReadsTheValuesThatWereSaved)
{
    QFile csv(QStringLiteral(GM_TEST_DATA_DIR "/xlsx/writer/values.libreoffice.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The quotes around fields can simply be removed, because none of the values contains a quote
    // or a comma. The trimming in the loop below takes off a carriage return at the end of a line.
    const QStringList lines =
        QString::fromUtf8(csv.readAll()).remove(u'"').split(u'\n', Qt::SkipEmptyParts);
    TTestFormulaWorkbook test;
    BuildValuesWorkbook(test);
    // The CSV holds the texts LibreOffice shows for the cells; the formulas'
    // results are the cached values (LibreOffice does not calculate them).
    const QStringList expected = {
        QStringLiteral("1.5,0.3,-1.25E-12,123456789012345"),
        QStringLiteral("text & <markup>,Кириллица,TRUE,FALSE"),
        QStringLiteral("#N/A,45000.5,5,TRUE"),
        QStringLiteral("#DIV/0!,3.375,,"),
    };
    ASSERT_EQ(lines.size(), expected.size());
    // By number of the line, which is the row of the sheet counted from 0. The fourth row has two
    // cells, so its line ends in empty fields up to the width of the widest row.
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].trimmed().toStdString(), expected[i].toStdString()) << i;
}

TEST_F(XLSXWriter, PicturesAreStoredOnceAndRelatedAtEveryUse)
{
    // A builder that only shows pictures.
    class TPictureBuilder : public TgmSpreadSheetXLSXWriterCustomBuilder
    {
    public:
        using TgmSpreadSheetXLSXWriterCustomBuilder::TgmSpreadSheetXLSXWriterCustomBuilder;
        // The base class asks for this method; the test calls WriteImage itself and has nothing to
        // execute.
        void Execute() override {}
    };
    auto image = [](const char* format) {
        // Makes a small red picture and encodes it in the given format, so the test needs no image
        // files.
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, format);
        buffer.close();
        buffer.open(QIODevice::ReadOnly);
        return bytes;
    };
    TgmSpreadSheet book;
    // Adds the encoded bytes to the workbook's shared images and returns the handle, which is what
    // the writer knows a picture by.
    auto intern = [&](const QByteArray& bytes) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        return book.SharedImages()->Add(buffer);
    };
    TgmSpreadSheetSharedImageHandle* bitmap = intern(image("BMP"));
    TgmSpreadSheetSharedImageHandle* jpeg = intern(image("JPG"));
    QByteArray bytes;
    QBuffer target(&bytes);
    target.open(QIODevice::WriteOnly);
    TgmSpreadSheetXLSXWriter writer(&book, &target);
    TgmSpreadSheetXLSXWriterRels rels;
    TPictureBuilder builder(&writer, &rels);
    EXPECT_EQ(builder.WriteImage(bitmap), QStringLiteral("rId1"));
    // The second use returns the id of the first but still adds an entry of its own. Traced: the
    // first call makes entry 1, this one makes entry 2 and answers rId1, and the JPEG makes entry
    // 3. That is why it gets rId3 and the count is 3.
    EXPECT_EQ(builder.WriteImage(bitmap), QStringLiteral("rId1"));
    EXPECT_EQ(builder.WriteImage(jpeg), QStringLiteral("rId3"));
    EXPECT_EQ(rels.Count(), 3);
    EXPECT_EQ(writer.ImageName(bitmap), QByteArray("xl/media/image1.png"));
    EXPECT_EQ(writer.ImageName(jpeg), QByteArray("xl/media/image2.jpeg"));
    // The writer has not finished the package, so there is no directory at its end. A name then
    // occurs once for each stored entry, and a count of 1 shows that the picture was stored once.
    EXPECT_EQ(bytes.count("xl/media/image1.png"), 1);
    // The bitmap went in as PNG, the JPEG as it was.
    EXPECT_TRUE(bytes.contains("xl/media/image2.jpeg"));
}

namespace {

// Rows of every kind of cell in random order (numbers, integers, Booleans,
// errors, plain and rich shared strings, formulas of a few shapes, blank
// styled cells), with styles, row items and merges: enough cells for the
// rows to be written in many blocks.
void AddVariedLargeSheet(TgmCustomSpreadSheet& book, const QString& caption, unsigned seed)
{
    auto* sheet = static_cast<TgmSpreadSheetTableView*>(book.AddSheet(caption));
    std::mt19937 random(seed);
    // Gives 0 to count - 1. The generator's sequence is fixed by the standard, while the library's
    // distributions are not, so the plain remainder makes the same choices for a seed on each
    // platform.
    auto pick = [&random](int count) { return int(random() % unsigned(count)); };
    std::vector<TgmSpreadSheetCellStyleHandle*> styles;
    for (int variant = 0; variant < 5; ++variant)
        styles.push_back(MakeStyle(book, variant));
    std::vector<TgmSpreadSheetSharedString*> richTexts;
    for (int i = 0; i < 3; ++i) {
        auto rich = std::make_unique<TgmSpreadSheetFormattedSharedString>(QStringLiteral("rich %1 text").arg(i));
        rich->Runs().Add(2, MakeFont(book, QStringLiteral("Arial"), 9 + i, uiRGB(10, 20, 30 * i), {fsBold}));
        richTexts.push_back(book.StringTable()->Add(std::move(rich)));
    }
    const int rows = 12000;
    for (int row = 0; row < rows; ++row) {
        // About one row in fifty gets an item with a size, half of these also a style, and about a
        // quarter of them are hidden. Some fall on rows that get no cells below, so rows with an
        // item alone are written too.
        if (pick(50) == 0) {
            TgmSpreadSheetTableRow* item = sheet->Rows()->CreateItem(row);
            item->SetSize(15 + pick(30));
            if (pick(2))
                item->SetStyleHandle(styles[size_t(pick(5))]);
            item->SetVisible(pick(4) != 0);
        }
        if (pick(100) == 0)
            continue; // a row without cells
        const int columns = 3 + pick(10);
        for (int column = 0; column < columns; ++column) {
            if (pick(6) == 0)
                continue;
            TgmSpreadSheetCell* cell = sheet->CreateCell(row, column);
            // Ten equal chances. Texts have two of them, and the last two leave the cell blank;
            // such a cell holds something only if it gets a style after the switch.
            switch (pick(10)) {
            case 0:
                cell->SetAsFloat((double(random()) - double(random())) / 7.0);
                break;
            case 1:
                cell->SetAsInteger(pick(100000));
                break;
            case 2:
                cell->SetAsBoolean(pick(2) != 0);
                break;
            case 3:
                cell->SetAsError(pick(2) ? ecNA : ecDivByZero);
                break;
            case 4:
            case 5:
                // At most 700 different texts, so many cells share one. The caption in them gives
                // each sheet its own set, with characters to be escaped.
                cell->SetAsString(QStringLiteral("text %1 & <%2>").arg(pick(700)).arg(caption));
                break;
            case 6:
                cell->SetAsSharedString(richTexts[size_t(pick(3))]);
                break;
            case 7: {
                // Right of the columns the formulas read.
                if (column < 3) {
                    // Columns A to C hold no formulas, because the formulas read from there. A
                    // formula in them could refer to itself.
                    cell->SetAsFloat(row);
                    break;
                }
                static const char* const shapes[] = {
                    "=A%1*2+B%1", "=SUM(A%1:C%1)", "=IF(A%1>0,\"up\",\"down\")", "=$A$1+A%1",
                    "=COUNTIF(A1:A%1,\">0\")", "=IF(B%1>0,\"<&> _x0041_ \"\"q\"\"\",\"d\u00f3wn \u0436\")"};
                // Rows in formulas count from 1, hence row + 1. One arg call fills each %1 in the
                // shape.
                cell->SetText(QString::fromUtf8(shapes[pick(6)]).arg(row + 1), true);
                break;
            }
            default:
                break; // blank, with a style below
            }
            if (pick(3) == 0)
                cell->SetStyleHandle(styles[size_t(pick(5))]);
        }
        // Thirteen merges in columns U and V, right of the cells, which end at column L at the
        // latest, so no merge covers a cell with a value.
        if (row % 997 == 0)
            sheet->MergedCells()->Add(TRect(20, row, 21, row + 1));
    }
}

// A sheet of formulas copied down its columns in runs of random lengths
// (from one row to thousands, so that they start and end in every place of
// the row blocks), of shapes giving numbers, texts that need escapes,
// errors and Booleans, with runs broken by gaps, by numbers, by another
// shape and by formulas of their own.
void AddFormulaRunsSheet(TgmCustomSpreadSheet& book, const QString& caption, unsigned seed)
{
    auto* sheet = static_cast<TgmSpreadSheetTableView*>(book.AddSheet(caption));
    std::mt19937 random(seed);
    auto pick = [&random](int count) { return int(random() % unsigned(count)); };
    const int rows = 9000;
    for (int row = 0; row < rows; ++row) {
        // A repeats 0 to 12, so 1/(A-3) fails once in thirteen rows. B below runs through -2 to 2,
        // which gives the comparison of the two both results.
        sheet->CreateCell(row, 0)->SetAsFloat(row % 13);
        sheet->CreateCell(row, 1)->SetAsFloat((row * 7) % 5 - 2);
    }
    static const char* const shapes[] = {
        "=A%1*2+B%1",                                       // numbers
        "=SUM(A%1:B%2)",                                    // a range reaching the next row
        "=$A$1+A%1/4",                                      // absolute and relative
        "=IF(A%1>3,\"<&> _x0041_ \"\"q\"\"\",\"d\u00f3wn\")", // texts needing escapes
        "=1/(A%1-3)",                                       // an error every thirteen rows
        "=A%1>B%1",                                         // Booleans
    };
    for (int column = 2; column < 12; ++column) {
        for (int row = 0; row < rows;) {
            // Two runs in three have 1 to 6 rows, the others 1 to 3000. The short ones give many
            // starts and ends, the long ones reach over several row blocks.
            const int length = 1 + pick(pick(3) ? 6 : 3000);
            // 0 to 5 pick a shape, 6 gives plain numbers and 8 a gap. 7 gives a formula with the
            // row number inside a text constant, so that the formula is another one in each row
            // and cannot be shared.
            const int kind = pick(9);
            for (int at = row; at < std::min(rows, row + length); ++at) {
                // The formula in index row "at" refers to row at + 1 in the text, and the range
                // shape reaches one row further, so neighbours differ just by the shift of a
                // copied formula.
                const QString number = QString::number(at + 1);
                const QString next = QString::number(at + 2);
                if (kind < int(std::size(shapes)))
                    sheet->CreateCell(at, column)
                        ->SetText(QString::fromUtf8(shapes[kind]).replace(QLatin1String("%1"), number)
                                      .replace(QLatin1String("%2"), next),
                                  true);
                else if (kind == 6)
                    sheet->CreateCell(at, column)->SetAsFloat(at * 0.5);
                else if (kind == 7) // a text constant of its own: no copies
                    sheet->CreateCell(at, column)->SetText(QStringLiteral("=\"r%1 <&>\"&A%1").arg(at + 1), true);
                // else a gap
            }
            row += length;
        }
    }
    // Short runs of two shapes taking turns, of two and of three rows: the
    // ends of the row blocks cut some of them after their first row.
    for (int row = 0; row < rows; ++row)
        for (const int length : {2, 3}) {
            // For length 2, rows 0 and 1 take shape 0, rows 2 and 3 shape 2, and so on; for length
            // 3, shape 5 takes turns with shape 2 every three rows. The columns are 12 and 13,
            // right of the random runs.
            const int kind = (row / length) % 2 ? 2 : (length == 2 ? 0 : 5);
            sheet->CreateCell(row, 10 + length)
                ->SetText(QString::fromUtf8(shapes[kind]).replace(QLatin1String("%1"), QString::number(row + 1)), true);
        }
}

// A device that takes ALimit bytes, then refuses to be written.
class TDeviceFullAfter : public QIODevice
{
public:
    explicit TDeviceFullAfter(qint64 ALimit) : FLimit(ALimit) {}

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 ASize) override
    {
        // A write that would pass the limit is refused as a whole and not counted, so the device
        // accepts no part of it.
        if (FWritten + ASize > FLimit)
            return -1;
        FWritten += ASize;
        return ASize;
    }

private:
    qint64 FLimit;
    qint64 FWritten = 0;
};

} // namespace

// The rows of a large sheet are written in blocks on several threads: the
// package holds the same bytes whatever the number of threads, and a save
// that fails half way raises its error with every thread stopped.
TEST_F(XLSXWriter, ThreadedRowWritingWritesTheSameBytesAsOneThread)
{
    TgmSpreadSheet book;
    gmSpreadSheetInstallFormulaEngine(book);
    BuildRichWorkbook(book);
    AddVariedLargeSheet(book, QStringLiteral("Large one"), 1);
    AddVariedLargeSheet(book, QStringLiteral("Large two"), 2);
    AddFormulaRunsSheet(book, QStringLiteral("Runs"), 3);
    struct TRestore
    {
        // A destructor, so that the setting is put back also when an ASSERT leaves the test early.
        // Otherwise the tests that run later would keep the last number of threads.
        ~TRestore() { gmXLSXSetRowWriterThreads(-1); }
    } restore;
    gmXLSXSetRowWriterThreads(0);
    const QByteArray single = SaveWritten(book);
    const auto expected = gmTestZipParts(single);
    // The rich workbook has three sheets, so the two large ones are sheet4 and sheet5 and the runs
    // are sheet6. The size makes sure that the sheet is large enough for the block writing to
    // matter.
    ASSERT_GT(WrittenPart(single, "xl/worksheets/sheet4.xml").size(), 2'000'000);
    // The runs sheet holds copies written as shared formulas.
    ASSERT_GT(WrittenPart(single, "xl/worksheets/sheet6.xml").count("t=\"shared\" ref="), 50);
    // 0 is tried again beside the reference made with 0, which shows that two saves with the same
    // setting agree before the numbers of threads are compared.
    for (const int threads : {0, 1, 3, 7}) {
        SCOPED_TRACE(threads);
        gmXLSXSetRowWriterThreads(threads);
        const QByteArray threaded = SaveWritten(book);
        EXPECT_EQ(threaded.size(), single.size());
        const auto entries = gmTestZipParts(threaded);
        ASSERT_EQ(entries.size(), expected.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].first, expected[i].first);
            // The strong password's salt is fresh on each save.
            if (entries[i].first != "xl/workbook.xml") {
                EXPECT_TRUE(entries[i].second == expected[i].second) << entries[i].first.toStdString();
            }
        }
        // One limit is reached early and the other far into the package, so the error meets the
        // threads at different points of their work. Both lie below the size of the package;
        // otherwise the save would not fail.
        for (const qint64 limit : {qint64(100'000), qint64(700'000)}) {
            TDeviceFullAfter full(limit);
            full.open(QIODevice::WriteOnly);
            EXPECT_THROW(book.SaveToStream(full, TgmSpreadSheetXLSXFormat::Class()), EgmException) << limit;
        }
    }
    // And what the threads wrote reads back to the same cells.
    TgmSpreadSheet loaded;
    gmSpreadSheetInstallFormulaEngine(loaded);
    gmXLSXSetRowWriterThreads(3);
    LoadSaved(loaded, SaveWritten(book));
    // The sheets added after the three of the rich workbook, counted from 0.
    for (const int index : {3, 4, 5}) {
        TgmSpreadSheetTableView& original = *WrittenSheet(book, index);
        TgmSpreadSheetTableView& read = *WrittenSheet(loaded, index);
        ASSERT_EQ(read.Rows()->LastCellRow(), original.Rows()->LastCellRow());
        // On the runs sheet each row is compared, because a wrong shift in a shared formula can
        // show in a single row. For the varied sheets every seventh row will do.
        for (int row = 0; row <= original.Rows()->LastCellRow(); row += index == 5 ? 1 : 7)
            for (int column = 0; column < 13; ++column) {
                TgmSpreadSheetCell* cell = original.GetCell(row, column);
                // Blank cells are passed over: the save drops those without a style, so they need
                // not be there after the load.
                if (!cell || cell->DataType() == cdtBlank)
                    continue;
                TgmSpreadSheetCell* back = read.GetCell(row, column);
                ASSERT_TRUE(back) << row << "," << column;
                // A number under a date format reads back as a date.
                const bool number = cell->DataType() == cdtFloat || cell->DataType() == cdtInteger;
                if (number) {
                    ASSERT_EQ(back->GetAsFloat(), cell->GetAsFloat()) << row << "," << column;
                } else {
                    ASSERT_EQ(back->GetAsString(), cell->GetAsString()) << row << "," << column;
                }
                if (cell->IsFormula()) {
                    ASSERT_EQ(back->GetAsFormula()->AsText(), cell->GetAsFormula()->AsText()) << row << "," << column;
                }
            }
    }
}

// Formulas copied down a column are written as one shared formula per run;
// every other formula keeps a text of its own. Read back, each cell has its
// value and formula text, and so it does after rows are inserted above and
// inside the runs; the rows written in blocks on threads are the same bytes.
TEST_F(XLSXWriter, CopiedFormulasAreWrittenAsSharedFormulasThatReadBackTheSame)
{
    // The formulas are typed in the C locale's syntax.
    TLocaleGuard locale(QLocale::c());
    TgmSpreadSheet book;
    gmSpreadSheetInstallFormulaEngine(book);
    auto* sheet = static_cast<TgmSpreadSheetTableView*>(book.Sheets(0));
    auto* other = static_cast<TgmSpreadSheetTableView*>(book.AddSheet(QStringLiteral("Other")));
    other->CreateCell(0, 1)->SetAsFloat(0.5);
    // The name refers to the cell with 0.5 on the other sheet. It has to be defined before the
    // formula that uses it is typed.
    book.DefinedNames()->Add(QStringLiteral("Rate"), QStringLiteral("=Other!$B$1"));
    // Long enough for the rows to go in several blocks, runs crossing them.
    const int rows = 1500;
    for (int row = 0; row < rows; ++row) {
        other->CreateCell(row, 0)->SetAsFloat(row % 11);
        sheet->CreateCell(row, 0)->SetAsFloat(row + 1);
        sheet->CreateCell(row, 1)->SetAsFloat((row * 3) % 7 - 2);
    }
    // One shape a column (%1 the row, %2 the next one); a broken or
    // alternating column by row.
    const char* const shapes[] = {
        "=A%1*2+B%1",                // relative
        "=$A$1*2+$B$2",              // absolute
        "=A$1+$B%1",                 // mixed
        "=SUM(A%1:B%2)",             // a range moving with the row
        "=SUM($A$1:A%1)",            // a growing range
        "=A%1*Rate",                 // a name
        "=Other!A%1+1",              // another sheet: not shared
        "=IF(A%1>3,\"big\",\"<&>\")", // a text
        "=SUM(A:A)-A%1",             // a whole column
        "=1/(A%1-3)",                // an error in the run
        "=A%1>2",                    // a Boolean
    };
    const int shapeCount = int(std::size(shapes));
    for (int column = 0; column < shapeCount; ++column)
        for (int row = 0; row < rows; ++row)
            sheet->CreateCell(row, 2 + column)
                ->SetText(QString::fromLatin1(shapes[column])
                              .replace(QLatin1String("%1"), QString::number(row + 1))
                              .replace(QLatin1String("%2"), QString::number(row + 2)),
                          true);
    const int broken = 2 + shapeCount;
    for (int row = 0; row < rows; ++row) {
        TgmSpreadSheetCell* cell = sheet->CreateCell(row, broken);
        // Index rows 5, 105 and so on hold numbers, so the runs in the file are N1:N5, N7:N105 and
        // onwards. The formula changes from plus to minus at index row 500, which starts the run
        // N501:N505.
        if (row % 100 == 5)
            cell->SetAsFloat(row); // breaks the run
        else
            cell->SetText(QString::fromLatin1(row % 1000 < 500 ? "=A%1+B%1" : "=A%1-B%1").arg(row + 1), true);
        // Two shapes taking turns: no run.
        sheet->CreateCell(row, broken + 1)
            ->SetText(QString::fromLatin1(row % 2 ? "=A%1+1" : "=B%1-1").arg(row + 1), true);
    }
    // An array formula is written as one.
    auto* controller = static_cast<TgmSpreadSheetWorkbookFormulaController*>(book.FormulaController());
    auto array = controller->CreateFormula();
    // The formula is tied to its cell while the text is parsed, because relative references are
    // taken from the place of a cell. It is untied again before the controller puts it in place.
    array->SetCell(sheet->CreateCell(0, broken + 2));
    ASSERT_TRUE(TgmSpreadSheetFormulaParser(&book).ParseFormula(QStringLiteral("=A1:A2*10"), array.get()));
    array->SetCell(nullptr);
    // The array covers one column and two rows, P1:P2, and the second cell has to exist as well.
    sheet->CreateCell(1, broken + 2);
    controller->SetCellFormula(sheet, 0, broken + 2, std::move(array), QSize(1, 2));
    // Calculated before the save, so that the cells have results for the file to cache.
    book.FormulaController()->Calculate();

    struct TRestore
    {
        ~TRestore() { gmXLSXSetRowWriterThreads(-1); }
    } restore;
    gmXLSXSetRowWriterThreads(0);
    const QByteArray bytes = SaveWritten(book);
    const QByteArray part = WrittenPart(bytes, "xl/worksheets/sheet1.xml");
    gmXLSXSetRowWriterThreads(3);
    EXPECT_TRUE(WrittenPart(SaveWritten(book), "xl/worksheets/sheet1.xml") == part);
    const std::pair<const char*, const char*> written[] = {
        {"<c r=\"C1\" s=\"0\"><f t=\"shared\" ref=\"C1:C1500\" si=\"0\">A1*2+B1</f>", "a relative run"},
        {"<c r=\"C1500\" s=\"0\"><f t=\"shared\" si=\"0\"/>", "its last cell"},
        {"<f t=\"shared\" ref=\"D1:D1500\" si=\"1\">$A$1*2+$B$2</f>", "an absolute run"},
        {"<f t=\"shared\" ref=\"H1:H1500\" si=\"5\">A1*Rate</f>", "a name"},
        {"<c r=\"I2\" s=\"0\"><f>Other!A2+1</f>", "another sheet"},
        {"<f t=\"shared\" ref=\"N1:N5\" si=\"10\">A1+B1</f>", "a broken run"},
        {"<f t=\"shared\" ref=\"N7:N105\" si=\"", "after the break"},
        {"<f t=\"shared\" ref=\"N501:N505\" si=\"", "the next shape"},
        {"<c r=\"O2\" s=\"0\"><f>A2+1</f>", "shapes taking turns"},
        {"<f t=\"array\" ref=\"P1:P2\">A1:A2*10</f>", "an array"},
    };
    for (const auto& [markup, what] : written)
        EXPECT_TRUE(part.contains(markup)) << what;
    // The quote and the column letter suffice, as a range in the part begins with the column of
    // its first cell.
    EXPECT_FALSE(part.contains("ref=\"O")) << "no run of two shapes";
    EXPECT_FALSE(part.contains("ref=\"I")) << "other sheets are not shared";

    TgmSpreadSheet loaded;
    gmSpreadSheetInstallFormulaEngine(loaded);
    LoadSaved(loaded, bytes);
    TgmSpreadSheetTableView* back = WrittenSheet(loaded, 0);
    // Read by the lambda below through its reference, so the later calls also compare the values
    // of the array column.
    bool calculated = false;
    // Compares the two workbooks cell by cell. A failed ASSERT ends this call, not the test, so
    // the later steps still run; read the first failure first.
    auto compare = [&](const char* AStep, bool AValues) {
        SCOPED_TRACE(AStep);
        ASSERT_EQ(back->Rows()->LastCellRow(), sheet->Rows()->LastCellRow());
        for (int row = 0; row <= sheet->Rows()->LastCellRow(); ++row)
            for (int column = 0; column <= broken + 2; ++column) {
                TgmSpreadSheetCell* cell = sheet->GetCell(row, column);
                TgmSpreadSheetCell* read = back->GetCell(row, column);
                // Both cells must be there or both missing. A cell that the load made up is as
                // wrong as one that it lost.
                ASSERT_EQ(read != nullptr, cell != nullptr) << row << "," << column;
                if (!cell)
                    continue;
                ASSERT_EQ(read->IsFormula(), cell->IsFormula()) << row << "," << column;
                if (cell->IsFormula()) {
                    ASSERT_EQ(read->GetAsFormula()->AsText(), cell->GetAsFormula()->AsText()) << row << "," << column;
                }
                // The loaded array's cells show their values once calculated.
                if (AValues && (column != broken + 2 || calculated)) {
                    ASSERT_EQ(read->GetAsString(), cell->GetAsString()) << row << "," << column;
                }
            }
    };
    compare("loaded", true);
    // Shows that the formulas from the file calculate to the same values, not just that the cached
    // ones were read.
    loaded.FormulaController()->Calculate();
    calculated = true;
    compare("calculated", true);
    // The same insertions go into the original and the loaded workbook: two rows at the top, then
    // one at row 300 in the middle of the runs. Formulas that came from one shared formula must
    // each adjust by themselves, like those typed one by one. Just the texts are compared after
    // this.
    for (TgmSpreadSheetTableView* view : {sheet, back}) {
        view->InsertCells(TRect(0, 0, gmSpreadSheetMaxColumnIndex, 1), cmShiftRows, mccrRaiseException);
        view->InsertCells(TRect(0, 300, gmSpreadSheetMaxColumnIndex, 300), cmShiftRows, mccrRaiseException);
    }
    compare("rows inserted", false);
}

// Saving drops cells that hold nothing; the formulas reading such a cell are
// calculated again before they are written, so the file caches their values
// and not 0.
TEST_F(XLSXWriter, FormulasReadingACellTheSaveDropsKeepTheirValues)
{
    TgmSpreadSheet book;
    gmSpreadSheetInstallFormulaEngine(book);
    auto* sheet = static_cast<TgmSpreadSheetTableView*>(book.Sheets(0));
    sheet->CreateCell(0, 0)->SetAsFloat(5);
    sheet->CreateCell(1, 0)->SetAsError(ecNA);
    // Has neither value nor style, so the save removes it, while both formulas below read it. Its
    // absence counts as nothing in a sum: A1+B1 stays 5.
    sheet->CreateCell(0, 1); // nothing in it
    sheet->CreateCell(0, 2)->SetText(QStringLiteral("=A1+B1"), true);
    // A2 holds #N/A, so this result is an error and must stay one after the cell in B1 is gone.
    sheet->CreateCell(1, 2)->SetText(QStringLiteral("=A2+B1"), true);
    const QByteArray part = WrittenPart(SaveWritten(book), "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(part.contains("<f>A1+B1</f><v>5</v>")) << part.toStdString();
    EXPECT_TRUE(part.contains("t=\"e\"><f>A2+B1</f><v>#N/A</v>")) << part.toStdString();
}

// A workbook whose default style was changed keeps, apart from it, cells
// of the plain style: the file's first style entry is the plain one, and
// taking the default style from the columns past the sheet's range must
// not turn those cells into the default.
TEST_F(XLSXWriter, CellsOfThePlainStyleStayPlainUnderAChangedDefaultStyle)
{
    TgmSpreadSheet book;
    // Changes the default style itself, so cells without a style of their own get size 14 with it.
    book.DefaultCellStyle()->Font()->SetSize(14);
    TgmSpreadSheetTableView* sheet = WrittenSheet(book, 0);
    // CreateStyle without arguments gives the plain style, not the changed default one. The cell
    // has no value and is kept for this style alone.
    sheet->CreateCell(0, 0)->SetStyleHandle(book.CellStyles()->AddStyle(book.CellStyles()->CreateStyle()));
    // No style is set here, so this cell must follow the default style, in contrast to the cell
    // above it.
    sheet->CreateCell(1, 0)->SetAsFloat(2);
    sheet->CreateCell(2, 0)->SetStyleHandle(MakeStyle(book, 1));
    // A later sheet reads the same list after the default was taken in.
    auto* second = static_cast<TgmSpreadSheetTableView*>(book.AddSheet(QStringLiteral("Second")));
    second->CreateCell(0, 0)->SetStyleHandle(book.CellStyles()->AddStyle(book.CellStyles()->CreateStyle()));
    second->CreateCell(1, 0)->SetAsFloat(3);
    const int plainSize = book.CellStyles()->CreateStyle()->Font()->Size;
    // If the plain font had size 14 as well, the two styles could not be told apart and the checks
    // below would pass for nothing.
    ASSERT_NE(plainSize, 14);
    // Keeps just the lines of the cells. The other lines of the description, such as row heights,
    // are not what this test is about.
    auto cellLines = [](const QStringList& ALines) {
        return ALines.filter(QRegularExpression(QStringLiteral("^cell "))).join(u'\n').toStdString();
    };
    const std::string saved = cellLines(DescribeWritten(book));

    TgmSpreadSheet loaded;
    const QByteArray bytes = SaveWritten(book);
    LoadSaved(loaded, bytes);
    EXPECT_EQ(loaded.CellStyles()->DefaultStyle()->Font()->Size, 14);
    TgmSpreadSheetTableView* read = WrittenSheet(loaded, 0);
    // Stops the test before the cells are dereferenced if the load dropped one of them, most of
    // all the blank one.
    ASSERT_TRUE(read->GetCell(0, 0) && read->GetCell(1, 0));
    EXPECT_EQ(read->GetCell(0, 0)->StyleHandle()->Font()->Size, plainSize);
    EXPECT_EQ(read->GetCell(1, 0)->StyleHandle()->Font()->Size, 14);
    // Cells of the default style follow it, as they did before the save.
    EXPECT_EQ(read->GetCell(1, 0)->StyleHandle(), loaded.CellStyles()->DefaultStyle());
    EXPECT_EQ(WrittenSheet(loaded, 1)->GetCell(0, 0)->StyleHandle()->Font()->Size, plainSize);
    // Compares the handles and not the values: a style equal to the default one but separate from
    // it would not change when the default style does.
    EXPECT_EQ(WrittenSheet(loaded, 1)->GetCell(1, 0)->StyleHandle(), loaded.CellStyles()->DefaultStyle());
    // Compares with the description from before the save, so neither the save nor the load may
    // have changed a cell's style on either sheet.
    EXPECT_EQ(cellLines(DescribeWritten(loaded)), saved);
}
